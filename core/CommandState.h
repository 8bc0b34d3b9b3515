#pragma once
// The home of a command module's working values. A module (the box zoom, the circle commands,
// the rubber bands ...) keeps every value it remembers between events or between runs in one
// plain struct whose members carry their start values, and reaches it only through
// CommandState<T>():
//
//     struct BoxZoomState {
//         double CornerX = 0, CornerY = 0; // the first corner, world millimetres
//     };
//     ...
//     CommandState<BoxZoomState>().CornerX = window.InputX;
//
// The module puts its values back where its rules say (CommandState<T>() = T{}); a value that two
// modules share lives in the struct of one of them and the other reads it there. There is one
// struct of each type in the program; ResetCommandStates() puts every struct that has been used
// back to its start values (the program's reset for tests).
#include <type_traits>

namespace command_state_detail {
void AddReset(void (*reset)());
}

template <class T>
T& CommandState()
{
    static_assert(std::is_default_constructible_v<T> && std::is_copy_assignable_v<T>);
    static T state{};
    static const bool registered = (command_state_detail::AddReset([] { CommandState<T>() = T{}; }), true);
    (void)registered;
    return state;
}

// Every command state back to its start values.
void ResetCommandStates();
