/*
 * Returns the WireOperationValues instance CommandState holds, shared between the operation
 * commands' steps.
 */
#include "wirecut/WireOperationState.h"

#include "core/CommandState.h"

WireOperationValues& WireOperationState() { return CommandState<WireOperationValues>(); }
