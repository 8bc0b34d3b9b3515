#pragma once
// Constructors of curve records. Every constructor returns a new record owning a new body, or
// null (nothing left allocated).
#include "kernel/curve/CurveRecord.h"

// Lines: span {0, 1}..{1, 2}.
CurveRecord* NewLineCurve(const Point2D& p0, const Point2D& p1);
CurveRecord* NewLineCurveFromVector(const Point2D& p, const Point2D& v);
// A probing segment of length GetKernelEpsRatio() along the angle.
CurveRecord* NewLineCurveAtAngle(const Point2D& p, double angle);

// Arcs: span {0, 0}..{1, 0}, or {2, 1} for a full circle. Direction 1 is counter-clockwise.
CurveRecord* NewArcCurve(const Point2D& centre, double radius, double startAngle, double sweep, int direction);
CurveRecord* NewArcCurveFromBulge(const Point2D& p0, const Point2D& p1, double bulge);
CurveRecord* NewArcCurveThroughPoints(const Point2D& p0, const Point2D& m, const Point2D& p1);
CurveRecord* NewArcCurveFromStartTangent(const Point2D& p0, const Point2D& t0, const Point2D& p1);
CurveRecord* NewArcCurveToEndTangent(const Point2D& p0, const Point2D& p1, const Point2D& t1);
CurveRecord* NewArcCurveFromTangents(const Point2D& p0, const Point2D& t0, const Point2D& p1, const Point2D& t1);
CurveRecord* NewArcCurveFromCentre(const Point2D& centre, const Point2D& p0, const Point2D& p1, int direction);
CurveRecord* CopyArcCurveComplement(const CurveRecord* curve);
CurveRecord* NewCornerArcCurve(const Point2D& corner, double radius, const Point2D& t0, const Point2D& t1);
CurveRecord* NewFlaggedOffsetArcCurve(const Point2D& p, const Point2D& q, const Point2D& tp, const Point2D& tq, double distance);
CurveRecord* NewCircleCurve(const Point2D& centre, double radius);
CurveRecord* NewCircleCurveThroughPoint(const Point2D& centre, const Point2D& p);
CurveRecord* NewCircleCurveDirected(const Point2D& centre, const Point2D& p, int direction);

// Corners: span {0, 0}..{1, 0}, box of the vertex.
CurveRecord* NewCornerCurve(const Point2D& vertex, const Point2D& entering, const Point2D& leaving);
