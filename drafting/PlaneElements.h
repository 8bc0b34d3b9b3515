#pragma once
// Plain records of the elements the editing and tangent constructions work on: a line through two
// points, a circle (an arc counts as its full circle) and a point, read from an element's body.
#include "model/EntityStore.h"

#include <cmath>

struct PlanePoint {
    double x = 0, y = 0;
};
struct PlaneLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
struct PlaneCircle {
    double cx = 0, cy = 0, r = 0;
};

inline PlanePoint PointOfBody(const EntityBody& b) { return {BodyDouble(b, 0), BodyDouble(b, 8)}; }
inline PlaneLine LineOfBody(const EntityBody& b)
{
    return {BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16), BodyDouble(b, 24)};
}
inline PlaneCircle CircleOfBody(const EntityBody& b) { return {BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16)}; }

inline bool Finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }
