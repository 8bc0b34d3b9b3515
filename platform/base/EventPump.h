#pragma once
// Lets a long operation on the user-interface thread (an import reading block after block) keep
// the windows painted: PumpEvents hands pending paint and timer events to the toolkit, at most
// once every 20 ms, and never user input, so a click cannot start another command or close the
// window being filled. Without an installed pump (tests, tools) it does nothing.
using EventPumpFunction = void (*)();

// Installs the toolkit's pump (nullptr removes it).
void SetEventPump(EventPumpFunction pump);
void PumpEvents();

// Marks the time a piece of work on the user-interface thread lets the toolkit run events (this
// pump, a script waiting for input, a dialog's progress): the program is then not idle at its top
// level, and whatever may only happen there (opening a handed-over drawing) waits.
class PumpingScope {
public:
    PumpingScope();
    ~PumpingScope();
    PumpingScope(const PumpingScope&) = delete;
    PumpingScope& operator=(const PumpingScope&) = delete;
};
bool PumpingEvents();
