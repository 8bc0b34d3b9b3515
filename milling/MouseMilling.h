#pragma once
// Free-path milling (command 0x0A09, MouseMillBtn): the user enters the tool path point by point
// (typed coordinates, right clicks, intersections, or the snap points of picked points, circles and
// symbols) and the screen shows the tool-width path as it grows; Backspace takes the last point
// back, End writes the path as one tool block: positioning at the first point, depth passes along
// the points with a retract and return to the first point between passes. The command then starts
// again at the tool number. The path holds at most 2000 points: a further point beeps and is not
// taken.
#include "engine/CommandTypes.h"

class DrawingWindow;

void MouseMillCommand(DrawingWindow& window, int event);

// The block for the window's collected points; CamPosition ends at the last point. Returns
// whether every line was written.
bool WriteMouseMillNc(DrawingWindow& window);
