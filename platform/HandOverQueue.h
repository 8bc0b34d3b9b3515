#pragma once
// The paths later starts hand over (SingleInstance::FileHandedOver), kept until the main window
// can open them. The running instance answers a later start as soon as it listens, long before
// its main window is made (the start-up picture alone runs the event loop for half a second), so
// the paths that arrive meanwhile wait here and are opened in the order they came once the window
// takes them; from then on each one is opened as it arrives.
#include <QString>

#include <deque>
#include <functional>

class SingleInstance;

class HandOverQueue {
public:
    using Opener = std::function<void(const QString& path)>;

    // From now on every path a later start hands over to channel is taken (Take): the running
    // instance connects this before its event loop first turns.
    void Listen(SingleInstance& channel);
    // A handed-over path (empty: only bring the program to the front): opened now when an opener
    // is set and nothing waits before it, else kept.
    void Take(const QString& path);
    // From now on paths go to open, those kept so far first, in the order they came; a path that
    // arrives while one is being opened (a message box runs the event loop) waits its turn. An
    // empty opener keeps the paths again (the window is going).
    void OpenWith(Opener open);
    // The paths kept, oldest first.
    const std::deque<QString>& Waiting() const { return waiting_; }

private:
    void Drain();

    Opener open_;
    std::deque<QString> waiting_;
    bool opening_ = false;
};
