#pragma once
// Questions the region and pocket kernels ask of curves: ray crossings, the rightmost point,
// parallel tangents, corner joins, intersections with common runs, slot outlines, chord counts,
// walks along a curve and scan-line hits. Lines and arcs carry the geometry; a full circle is
// answered half by half, a zero-radius arc stands for its centre. (The swept area is
// CurveSignedArea in CurveEdit.h.)
#include <cstdint>

#include "kernel/curve/CurveRecord.h"

struct KernelList;

// The ray from p towards +x: >= 0 crossings, -1 p on the curve (only with onCurve), -2 the ray
// is degenerate for this curve (try another direction). Kinds other than lines and arcs: 0.
int CountRayCrossings(const CurveRecord* curve, const Point2D& p, bool onCurve);
// The same for the ray from p in direction (cos, sin); no box test.
int CountRayCrossingsAtAngle(const CurveRecord* curve, const Point2D& p, double cosA, double sinA, bool onCurve);

// True when the curve reaches further right than the running maximum, which then becomes the
// curve's rightmost x with the parameter where it is reached.
bool UpdateCurveRightmost(const CurveRecord* curve, double* maximum, CurveParam* param);

// Parameters of an arc span where the tangent is parallel to (cos θ, sin θ), ascending (at most
// four); 0 for lines, zero-radius arcs and other kinds.
int FindParallelTangentParams(const CurveRecord* curve, double theta, CurveParam params[4]);

// Splits full circles into two half-circle curves and explodes polyline curves into their
// segment curves, in place; true when anything changed.
bool NormalizeCurveList(KernelList* list);

// Refits a line or arc so that its span starts (ends) at the point while the other end stays.
void MoveCurveStart(CurveRecord* curve, const Point2D& point);
void MoveCurveEnd(CurveRecord* curve, const Point2D& point);

// Lines: the span length; arcs: the larger of the chord and the sagitta; -1 for other kinds.
double CurveExtent(const CurveRecord* curve);
// A line or nearly straight arc within the limit. A whole arc too shallow to matter is flattened
// to its chord (and answers false).
bool IsCurveShorterThan(CurveRecord* curve, double limit);
bool IsHorizontalLine(const CurveRecord* curve);

// Moves A's chosen end (flagA 1 its end, -1 its start) and B's chosen end (flagB 1 its start,
// -1 its end) to one corner point; arcs keep the tangent at their other end and end with the
// span 0..1. False for zero-radius arcs and kinds other than lines and arcs.
bool JoinCurvesAtCorner(CurveRecord* a, int flagA, CurveRecord* b, int flagB);
// The same with the two chosen ends as CurvePointAt gives them (endA of A, endB of B), for a caller
// that has them already; without refreshBoxes the two boxes are left as they were, for a caller
// that joins a curve at both ends and refreshes its box (RefreshCurveBox) after the last join.
bool JoinCurvesAtCorner(CurveRecord* a, int flagA, CurveRecord* b, int flagB, const Point2D& endA, const Point2D& endB,
                        bool refreshBoxes);

// The rational control polygon of an arc (3 points, or 4 when asked for or near a half circle);
// the number written, 0 for other kinds.
int GetArcControlPolygon(const CurveRecord* curve, int wanted, Point2D points[4]);

// Intersections of two spans including their common runs, added with AddIntersection; the
// number of records added. forceTransversal is accepted for the callers and has no effect.
int IntersectCurvesWithOverlap(const CurveRecord* a, const CurveRecord* b, bool forceTransversal, bool noOverlap,
                               KernelList* list);
// The records that IntersectCurvesWithOverlap adds for two different curves, before they are
// added (up to four, in its order, not yet merged where they lie within the tolerance of each
// other); -1 when the curves are not both lines or arcs.
int IntersectSpansWithOverlap(const CurveRecord* a, const CurveRecord* b, bool noOverlap, CurveParam pa[4], CurveParam pb[4],
                              Point2D points[4], int32_t types[4]);

// The outline of a slot of half-width d around the curve: the two offsets (a collapsed side is
// replaced by a copy of the curve) and the two half-circle caps. False (all null) when both
// offsets fail.
bool OffsetCurveBothSides(const CurveRecord* curve, double d, CurveRecord** plus, CurveRecord** minus, CurveRecord** startCap,
                          CurveRecord** endCap);

// Chords that follow the curve between the parameters (defaults 0 and 1) within the deviation.
int CountChordSegments(const CurveRecord* curve, const double* from, const double* to, double deviation);

// Where a walk of the distance along (direction 1) or against (-1) the curve ends. The seg of
// the result is 1 or trunc(t) when reached, 2 beyond the limit, 0 before the start.
bool ParamAtDistanceAlongCurve(const CurveRecord* curve, const double* start, const double* limit, double distance, int direction,
                               CurveParam* result);

// The hits of the scan lines k = 0..lineCount-1 (cross((cos, sin), P - origin) = k·spacing)
// appended to buckets[k] as ScanHitRecords naming the owner; the number of hits, -1 when out of
// memory or for a kind other than line and arc.
int IntersectCurveWithScanLines(const CurveRecord* curve, const Point2D& origin, double cosA, double sinA, double spacing,
                                CurveRecord* owner, KernelList** buckets, int lineCount);
