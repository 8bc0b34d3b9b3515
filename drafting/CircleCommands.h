#pragma once
// The circle and arc commands of tool group 2: circles by centre and radius and through three
// points, arcs through two points with a radius and through three points, and the two commands
// that make an arc (or elliptic arc) whole and cut a circle (or ellipse) to an arc.
#include "engine/DrawingWindow.h"
#include "model/DrawingModel.h"

// The working values of the circle commands: one set for the program.
struct CircleCommandValues {
    // The last radius: offered when a radius is asked, replaced by every radius the commands work
    // out (also one that is then refused). The tangent-circle command shares it.
    double lastRadius = 10.0;
    double lastStartAngle = 0.0; // CircleToArcCommand, degrees; replaced by each value in range
    double lastEndAngle = 0.0;
    // Points of the running command: start (or first), passing (or second) and end point, centre.
    double x1 = 0.0, y1 = 0.0;
    double x2 = 0.0, y2 = 0.0;
    double centreX = 0.0, centreY = 0.0;
    // TwoPointArcCommand: the radius and the two centres offered for choice.
    double radius = 0.0;
    double centre1X = 0.0, centre1Y = 0.0, centre2X = 0.0, centre2Y = 0.0;
    // CircleToArcCommand: the element and the start angle accepted (degrees).
    EntitySlot element = -1;
    double startAngle = 0.0;
};
CircleCommandValues& CircleCommandState();

void CircleCommand(DrawingWindow& window, int event);            // 0x0200
void ThreePointCircleCommand(DrawingWindow& window, int event);  // 0x0203
void TwoPointArcCommand(DrawingWindow& window, int event);       // 0x0204
void ThreePointArcCommand(DrawingWindow& window, int event);     // 0x0205
void ArcToCircleCommand(DrawingWindow& window, int event);       // 0x0209
void CircleToArcCommand(DrawingWindow& window, int event);       // 0x020a

void RegisterCircleCommands();
