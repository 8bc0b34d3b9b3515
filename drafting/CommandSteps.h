#pragma once
// The step helpers are the engine's, shared by every subsystem's commands.
#include "engine/CommandSteps.h"
