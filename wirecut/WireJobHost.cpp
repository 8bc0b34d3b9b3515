/*
 * Returns the WireJobHost instance that CommandState holds for that type.
 */
#include "wirecut/WireJobHost.h"

#include "core/CommandState.h"

WireJobHost& JobHost() { return CommandState<WireJobHost>(); }
