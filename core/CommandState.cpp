/*
 * Keeps the reset callbacks that CommandState<T>() registers, one per state type, and runs them
 * all in registration order.
 */
#include "core/CommandState.h"

#include <vector>

namespace {
std::vector<void (*)()>& Resets()
{
    static std::vector<void (*)()> resets;
    return resets;
}
} // namespace

namespace command_state_detail {
void AddReset(void (*reset)()) { Resets().push_back(reset); }
} // namespace command_state_detail

void ResetCommandStates()
{
    for (void (*reset)() : Resets()) reset();
}
