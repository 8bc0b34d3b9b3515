#pragma once
// The signals that end a program from outside (SIGTERM: a kill or the system's shutdown; SIGHUP:
// the user's session or terminal ended; SIGINT: Ctrl+C at the terminal) turned into an event of
// the user-interface thread, so that the program ends in order, its work kept, instead of at once.
// The handler itself only writes the signal's number into a pipe; the event loop reads it there.
#include <functional>

class QObject;

// From now on each of those signals calls onSignal(signal number) on the user-interface thread
// while context lives (a signal that comes while it runs is delivered after it); once context is
// gone, they end the program as the system would.
void OnTerminationSignal(QObject* context, std::function<void(int)> onSignal);
