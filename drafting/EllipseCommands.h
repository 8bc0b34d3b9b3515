#pragma once
// The ellipse commands of tool group 2: an ellipse by centre, two axis lengths and a placement
// angle, a new placement angle for a picked ellipse, and an ellipse replaced by straight lines.
#include "engine/DrawingWindow.h"
#include "model/DrawingModel.h"

// The working values of the ellipse commands: one set for the program. The last values are
// offered as repeat values.
struct EllipseCommandValues {
    double firstAxis = 10.0;     // EllipseCommand: lengths of the two axes (twice the semi-axes)
    double secondAxis = 5.0;
    double placementAngle = 0.0; // EllipseCommand, degrees
    double rotationAngle = 0.0;  // RotateEllipseCommand, degrees
    int lineCount = 32;          // EllipseToLinesCommand: replaced by every typed value
    double centreX = 0.0, centreY = 0.0; // the running EllipseCommand's centre
    EntitySlot ellipse = -1;             // the picked ellipse
};
EllipseCommandValues& EllipseCommandState();

void EllipseCommand(DrawingWindow& window, int event);         // 0x0206
void RotateEllipseCommand(DrawingWindow& window, int event);   // 0x0207
void EllipseToLinesCommand(DrawingWindow& window, int event);  // 0x0208

void RegisterEllipseCommands();
