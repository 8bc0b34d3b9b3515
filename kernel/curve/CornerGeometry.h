#pragma once
// The body of a corner curve: it stays at its vertex while its direction turns from the
// entering to the leaving tangent.
#include "kernel/curve/Vector2D.h"

struct CornerGeometry {
    Point2D vertex;
    Point2D entering;
    Point2D leaving;
};

CornerGeometry* NewCornerGeometry(const Point2D& vertex, const Point2D& entering, const Point2D& leaving);
CornerGeometry* CopyCornerGeometry(const CornerGeometry& corner);
void FreeCornerGeometry(CornerGeometry* corner);
// out[0..n]: the vertex, the tangent (only at t = 0 or 1, else false), then (0, 0).
bool EvaluateCornerGeometry(const CornerGeometry& corner, double t, int n, Point2D* out);
bool CornerPointAndTangent(const CornerGeometry& corner, double t, Point2D* point, Point2D* tangent);
