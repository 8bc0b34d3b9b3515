#pragma once
// The tangent constructions of the Line and Circle tabs: the circle of a typed radius touching two
// elements (lines, circles or arcs, points), and the line touching circles (the tangents from a
// point, the common tangents of two circles, or the line between two points). Every solution is
// offered as a candidate when there is more than one; the click nearest to one takes it.
#include "engine/DrawingWindow.h"
#include "drafting/TangentCircleCentres.h"
#include "drafting/TangentLines.h"

// An element a tangent construction works on: a point (a Ctrl+click point, a point element or a
// symbol's insertion point), a line, or a circle (an arc counts as its full circle).
struct TangentElement {
    enum Shape { Point, Line, Circle } shape = Point;
    PlanePoint point;
    PlaneLine line;
    PlaneCircle circle;
};
// The element of an event: the picked element (event 2) or the Ctrl+click point (event 3).
TangentElement TangentElementOf(const DrawingWindow& window, int event);

// The working values of the tangent commands: one set for the program.
struct TangentCommandValues {
    TangentElement first, second;
    double radius = 0.0;   // TangentCircleCommand: the radius typed for the running choice
    CentreList centres;    // TangentCircleCommand: the centres offered
    TangentLineList lines; // TangentLineCommand: the lines offered
};
TangentCommandValues& TangentCommandState();

// The centres of the circles of radius R touching both elements, in the order they are offered.
// False when a point lies at a circle's centre (the command warns of it).
bool TangentCircleCentres(const TangentElement& first, const TangentElement& second, double R, CentreList& out);
// The tangent lines of two elements (points and circles), in the order they are offered.
void TangentLinesOf(const TangentElement& first, const TangentElement& second, TangentLineList& out);

void TangentLineCommand(DrawingWindow& window, int event);   // 0x0109
void TangentCircleCommand(DrawingWindow& window, int event); // 0x0201

void RegisterTangentCommands(); // 0x0109, 0x0201 and the three-element tangent circle 0x0202
