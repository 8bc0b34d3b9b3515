#pragma once
// The curve commands of tool group 1: entering a curve point by point (a chain of curve slots
// drawn as the natural cubic spline through its points) and replacing a curve by straight lines
// along the same spline.
#include "engine/DrawingWindow.h"
#include "model/DrawingModel.h"

// Most points of one curve.
inline constexpr int MaxCurvePoints = 200;

// The working values of the curve commands: one set for the program.
struct CurveCommandValues {
    int resolution = 10;  // CurveToLinesCommand: lines per span, replaced by every accepted value
    EntitySlot curve = -1; // CurveToLinesCommand: the first slot of the picked curve
};
CurveCommandValues& CurveCommandState();

// Points one by one (typed, clicked, snapped), each numbered on the screen; Backspace takes the
// last one back, End stores the curve (3 to 200 points).
void CurveCommand(DrawingWindow& window, int event);        // 0x010b
// A picked curve of the current page and a resolution (3..20) give the lines; the curve is
// deleted when every line was added.
void CurveToLinesCommand(DrawingWindow& window, int event); // 0x010c

// Adds the lines of the spline through the points of the curve chain starting at first, at
// `resolution` lines per span (pairs closer than 0.0001 give none), with the current line type and
// pen, each recorded for undo (operation 10), and closes the undo group when any was recorded. The
// curve is left as it is. 1 when every line was added; 0 when the entity table filled up on the
// way (the lines added so far stay, their group closed).
int CurveToLines(DrawingWindow& window, EntitySlot first, int resolution);

void RegisterCurveCommands();
