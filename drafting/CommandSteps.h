#pragma once
// The step helpers are the engine's, shared by every subsystem's commands; beside them the one
// step of drafting's commands that walk a contour.
#include "engine/CommandSteps.h"

#include <cstdint>
#include <string_view>

// Steps 0 to 2 of a command that walks a contour from a picked line or arc. Step 0 asks prompt
// with pickMask; step 1 starts the walk at the pick (StartContour: a refusal, shown with its
// message, asks for the pick again; a circle or an event other than a pick beeps); step 2 takes
// the walk's end: Esc restarts the command, a walk whose result is below minimumResult shows
// refusal and restarts it. True at the end of a walk the command takes (ContourList() holds the
// contour); false while the command waits for its next event.
bool TraceContour(DrawingWindow& window, int event, std::string_view prompt, std::int32_t pickMask, int minimumResult,
                  std::string_view refusal);
