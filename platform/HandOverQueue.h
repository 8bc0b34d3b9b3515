#pragma once
// The paths later starts hand over (SingleInstance::FileHandedOver), kept until the main window
// can open them. The running instance answers a later start as soon as it listens, long before
// its main window is made (the start-up picture alone runs the event loop for half a second), so
// the paths that arrive meanwhile wait here and are opened in the order they came once the window
// takes them; from then on each one is opened as it arrives when the program is idle at its top
// level. A path that arrives while a message box or dialog is open, or while a piece of work lets
// events run (PumpingEvents), waits until the program is back at its top level with nothing open
// (looked at every 50 ms while paths wait): a drawing opened inside a box of a command would
// take over the undo journal that the command is still writing. A path that arrives while the
// program holds its drawings for a piece of work of its own (a CAM job: the window's Ready says
// no) waits in the same way until that work ends, and is then opened.
//
// While the program is ending (its main window asks whether it may close) nothing is taken: a
// later start is told so and keeps its drawing (it runs the workstation itself once this one has
// ended). A path taken before the end began and not yet opened keeps the program running: the
// close is called off and the drawing opened.
#include <QString>

#include <deque>
#include <functional>
#include <memory>

class QTimer;

class SingleInstance;

class HandOverQueue {
public:
    using Opener = std::function<void(const QString& path)>;
    using Ready = std::function<bool(const QString& next)>;

    // From now on every path a later start hands over to channel is taken (Take): the running
    // instance connects this before its event loop first turns.
    void Listen(SingleInstance& channel);
    // A handed-over path (empty: only bring the program to the front): opened now when an opener
    // is set, nothing waits before it and the program is idle at its top level, else kept.
    void Take(const QString& path);
    // From now on paths go to open, those kept so far first, in the order they came; a path that
    // arrives while one is being opened (a message box runs the event loop) waits its turn. An
    // empty opener keeps the paths again (the window is going). ready (may be empty): whether the
    // window can open the next path now; while it says no, that path and those after it wait
    // (looked at again every 50 ms).
    void OpenWith(Opener open, Ready ready = {});
    ~HandOverQueue();
    // The paths kept, oldest first.
    const std::deque<QString>& Waiting() const { return waiting_; }

    // The main window's close begins: later starts are told that the program is ending. False
    // when a path taken before waits to be opened: the close must then be called off (CancelEnd).
    bool BeginEnd();
    // The close was called off: paths are taken again, and those waiting open once the program is
    // back at its top level.
    void CancelEnd();
    // The close goes ahead: nothing more is taken, and the channel stops listening, so that a
    // later start waits for this program to end.
    void FinishEnd();

    // True when no modal box, dialog or popup menu is open and no work lets events run.
    static bool AtTopLevel();

private:
    void Drain();
    void DrainWhenIdle(); // Drain once the program is back at its top level
    bool CanOpen() const; // at the top level, and the window ready for the next path
    static constexpr int kRetryMs = 50;

    SingleInstance* channel_ = nullptr;
    Opener open_;
    Ready ready_;
    std::deque<QString> waiting_;
    bool opening_ = false;
    std::unique_ptr<QTimer> retry_; // runs while paths wait for the top level
};
