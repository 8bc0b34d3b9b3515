#pragma once
// Whether a point suits a line, circle or arc as the approach point of a wire or a tool: a line's
// when the foot of its perpendicular falls strictly inside the segment; a circle's when it lies
// more than 0.00005 off the circle (inside or outside); an arc's when its direction from the
// centre lies strictly inside the arc's angular range. The wire cut also takes a point within
// 0.00005 of an arc's centre (the contour is then entered at the arc's middle); the milling side
// does not. Callers pass lines, circles and arcs only; other kinds are refused.
#include "model/DrawingModel.h"

class DrawingWindow;

// The wire cut's test (the coreless operation's start point): 1 acceptable, else 0.
int IsValidApproachPoint(DrawingWindow& window, EntitySlot entity, double x, double y);
// The milling test: the same, but a point at an arc's centre is refused.
int IsPointOnEntity(DrawingWindow& window, EntitySlot entity, double x, double y);

// The closed contour's test: 1 acceptable as it is; 0 not; -1 for a point in an arc's opposite
// range (its directions turned by half a turn, tested strictly), acceptable through the substitute
// point: the centre plus half the radius in the direction from the point towards the centre.
int ResolveApproachPoint(DrawingWindow& window, EntitySlot entity, double x, double y, double& substituteX,
                         double& substituteY);
