#pragma once
// Stand-ins a test enters in place of the program's commands and interrupting functions (through
// the fixture's RegistrationGuard): a command that notes each start and then waits, and an
// interrupting function that notes each start and stays until it is ended. A test clears the
// notes as it begins.
#include "engine/CommandTypes.h"
#include "engine/DrawingWindow.h"
#include "tests/support/RegistrationGuard.h"

#include <vector>

// The command of every start (step 0, EventStart) of RecordingCommand, in order.
inline std::vector<CommandId>& StartedCommands()
{
    static std::vector<CommandId> started;
    return started;
}

inline void RecordingCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0 && event == EventStart) StartedCommands().push_back(w.CurrentCommand);
    w.CommandStep = 1;
}

// The id of every start of WaitingInterrupt, in order.
inline std::vector<int>& StartedInterrupts()
{
    static std::vector<int> started;
    return started;
}

inline void WaitingInterrupt(DrawingWindow& w, int event)
{
    if (event == EventStart && w.InterruptStep == 0) StartedInterrupts().push_back(w.InterruptId);
    w.InterruptStep = 1;
}
