#pragma once
// What the curve operations compute for a line span [a, b] of a line body and for an arc span
// [a, b] inside one half circle (a bulge arc over its own 0..1). The operations on curve records
// dispatch here; full circles are split into their halves before.
#include <cstdint>

#include "kernel/curve/BulgeArc.h"

struct KernelList;
struct LineGeometry;
struct CurveRecord;

// The scan-line family: line k (0 <= k < count) holds the points P with
// cross(direction, P - origin) = k·spacing.
struct ScanFamily {
    Point2D origin;
    double cosA;
    double sinA;
    double spacing;
    int count;
};

// The point of a line span end: a parameter within KernelTol of 0 or 1 gives the stored point.
Point2D LineSpanPoint(const LineGeometry& line, double t);

// Ray from p towards +x: the number of crossings, -1 on the curve (only with onCurve), -2 when
// the ray is degenerate for this span (another direction is needed).
int LineSpanRayCrossings(const LineGeometry& line, double a, double b, const Point2D& p, bool onCurve);
int ArcSpanRayCrossings(const BulgeArc& arc, double a, double b, const Point2D& p, bool onCurve);

// The rightmost point of the span replaces a running maximum when it lies further right (a line
// strictly, an arc by more than KernelEps); t receives its parameter.
bool LineSpanRightmost(const LineGeometry& line, double a, double b, double* maximum, double* t);
bool ArcSpanRightmost(const BulgeArc& arc, double a, double b, double* maximum, double* t);

// Parameters in the span where the tangent is parallel to (cos θ, sin θ), ascending, each as
// often as its multiplicity; the count.
int ArcSpanParallelTangents(const BulgeArc& arc, double a, double b, double theta, double params[2]);

// Refits the body so that the span keeps its parameters while one end moves to q and the other
// stays. False (nothing changed) for a degenerate span.
bool MoveLineSpanEnd(LineGeometry* line, double a, double b, bool atStart, const Point2D& q);
bool MoveArcSpanEnd(BulgeArc* arc, double a, double b, bool atStart, const Point2D& q);
// Rebuilds the arc from its fixed span end and the tangent there to q (the new arc runs over
// 0..1 in the old direction). False when q is the fixed end.
bool MoveArcKeepingTangent(BulgeArc* arc, double a, double b, bool moveStart, const Point2D& q);

double LineSpanExtent(const LineGeometry& line, double a, double b);
// A nearly straight arc span whose chord is within the limit; a shallow whole arc that fails
// only by its sagitta is flattened to its chord when flatten is set.
bool ArcSpanShorterThan(BulgeArc* arc, double a, double b, double limit, bool flatten);
// 3 or 4 rational control points (4 when asked for or when the arc is near a half circle).
int ArcControlPolygon(const BulgeArc& arc, int wanted, Point2D points[4]);

// The corner where two line spans are joined: the first's end meets the second's start
// (s1 -> e1, then s2 -> e2).
Point2D LineLineCorner(const Point2D& s1, const Point2D& e1, const Point2D& s2, const Point2D& e2);
// The corner between two arcs whose joined ends have tangents pointing the same way: p1, t1 the
// first's joined end and unit tangent, ccw1 its turning sense along the path; likewise the second.
Point2D ArcArcCorner(const Point2D& p1, const Point2D& t1, bool ccw1, const Point2D& p2, const Point2D& t2, bool ccw2,
                     const Point2D& centre, double radius);

// Two line spans with their common run: up to two records (parameters, points, types).
int IntersectLineSpansWithOverlap(const LineGeometry& first, double a, double b, const LineGeometry& second, double c, double d,
                                  bool noOverlap, double t1[2], double t2[2], Point2D points[2], int32_t types[2]);

double LineParamAtDistance(const LineGeometry& line, double t, double distance, int direction);
int CountArcChordSegments(const BulgeArc& arc, double a, double b, double deviation);

// Scan-line hits of a line span and of one half of an arc (half index 0 or 1), appended to the
// buckets; the number of hits, -1 when a record cannot be made.
int ScanLineSpan(const LineGeometry& line, double a, double b, const ScanFamily& family, CurveRecord* owner,
                 KernelList** buckets);
int ScanArcHalf(const BulgeArc& arc, double a, double b, int half, const ScanFamily& family, CurveRecord* owner,
                KernelList** buckets);
int ScanPoint(const Point2D& q, const ScanFamily& family, CurveRecord* owner, KernelList** buckets);
