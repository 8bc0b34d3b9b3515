#pragma once
// The fillet of a given radius between the nearest ends of two curves.
#include "kernel/curve/CurveRecord.h"

// Rounds the corner at the pair of ends (one of each curve) that lie nearest each other with a
// circle of radius r tangent to both curves. Outputs: the parameters and points of the two
// tangent points and the centre. False when no fillet is found (parallel ends, no convergence).
bool FilletCurveEnds(const CurveRecord* a, const CurveRecord* b, double r, CurveParam* paramA, CurveParam* paramB,
                     Point2D* pointA, Point2D* pointB, Point2D* centre);
