#pragma once
// The line commands of tool group 1: two-point lines, horizontal or vertical lines, rectangles,
// centre-line crosses, centre lines over circles, lines at an absolute or relative angle,
// parallel and perpendicular lines, bisectors of two lines, and moving one end of a line.
#include "engine/DrawingWindow.h"
#include "model/DrawingModel.h"

// The working values of the line commands: one set for the program, kept between events and
// between runs of a command.
struct LineCommandValues {
    double startX = 0.0, startY = 0.0; // start point or first corner of the running command
    double centreLineLength = 0.0;     // CentreLineCommand, replaced by every accepted length
    double centreLineFactor = 1.5;     // CircleCentreLinesCommand: lines are factor x diameter long
    double relativeAngle = 0.0;        // RelativeAngleLineCommand, degrees
    // MidLineCommand: the first line, its body, the click that picked it, the crossing of the two.
    EntitySlot midFirstLine = -1;
    EntityBody midFirstBody{};
    double midClickX = 0.0, midClickY = 0.0;
    double midCrossX = 0.0, midCrossY = 0.0;
    // MoveLineEndCommand: the line, and which end moves (0 the end point, 1 the start point).
    EntitySlot movingLine = -1;
    int movingEnd = 0;
};
LineCommandValues& LineCommandState();

void TwoPointLineCommand(DrawingWindow& window, int event);            // 0x0100
void HorizontalVerticalLineCommand(DrawingWindow& window, int event);  // 0x0101
void RectangleCommand(DrawingWindow& window, int event);               // 0x0102
void CentreLineCommand(DrawingWindow& window, int event);              // 0x0103
void CircleCentreLinesCommand(DrawingWindow& window, int event);       // 0x0104
void AngleLineCommand(DrawingWindow& window, int event);               // 0x0105
void RelativeAngleLineCommand(DrawingWindow& window, int event);       // 0x0106
void ParallelLineCommand(DrawingWindow& window, int event);            // 0x0107
void PerpendicularLineCommand(DrawingWindow& window, int event);       // 0x0108
void MidLineCommand(DrawingWindow& window, int event);                 // 0x010a
void MoveLineEndCommand(DrawingWindow& window, int event);             // 0x010d

// The point a construction-line command takes for the picked element: a line's end nearer the
// click (a tie takes the end point), with Shift its midpoint; on a circle or arc, without Shift
// the nearer to the click of the two points where a line in the direction ConstructionAngle
// touches the full circle (a tie takes the second), with Shift its centre; a point, symbol or
// ellipse its position. Other kinds leave (x, y) unchanged.
void ConstructionSnapPoint(DrawingWindow& window, double& x, double& y);

// Puts the command table entries of these commands in place.
void RegisterLineCommands();
