#pragma once
// Bulge-polyline curves (kind 2): constructors, growth at the last vertex, single segments,
// chains of curves turned into polylines, trimming and offsets. A whole polyline of n vertices
// has the span {0, 0}..{n - 1, n - 2}.
#include <cstdint>

#include "kernel/curve/CurveRecord.h"

struct BulgePolyline;
struct KernelList;

// Accessors: the vertex count (0 for another kind) and segment i (0 <= i < count - 1).
int32_t GetBulgePolylineVertexCount(const CurveRecord* curve);
bool GetBulgePolylineSegment(const CurveRecord* curve, int32_t i, Point2D* start, Point2D* end, double* bulge);
bool GetBulgePolylineSegmentData(const CurveRecord* curve, int32_t i, Point2D* start, Point2D* end, double* bulge);
// Replaces the body by the part between from and to (defaults: the span) and makes the span the
// whole new body. Another kind is returned untouched; null when out of memory.
CurveRecord* TrimBulgePolylineCurve(CurveRecord* curve, const double* from, const double* to);

// Constructors (null when out of memory; nothing is left allocated).
// The vertices are the caller's to fill, and so is the box.
CurveRecord* NewBulgePolylineCurve(int32_t capacity, int32_t count);
CurveRecord* NewBulgePolylineCurveFromPoints(const Point2D* vertices, int32_t n);
// One vertex: span {0, 0}..{0, -1}, box of the point.
CurveRecord* NewBulgePolylineCurveAt(const Point2D& point, int32_t capacity);
CurveRecord* NewSmallBulgePolylineCurveAt(const Point2D& point);

// Growth: one segment from the last vertex; the span and the box follow. Null for another kind
// or when the polyline refuses (nothing changed then).
CurveRecord* AppendArcThroughPointToPolylineCurve(CurveRecord* curve, const Point2D& middle, const Point2D& point);
CurveRecord* AppendArcAboutCentreToPolylineCurve(CurveRecord* curve, const Point2D& point, const Point2D& centre);
CurveRecord* AppendTangentArcToPolylineCurve(CurveRecord* curve, const Point2D& point);
CurveRecord* AppendArcWithStartTangentToPolylineCurve(CurveRecord* curve, const Point2D& point, const Point2D& tangent);
CurveRecord* AppendLineToPolylineCurve(CurveRecord* curve, const Point2D& point);
CurveRecord* AppendTangentLineToPolylineCurve(CurveRecord* curve, const Point2D& point);
CurveRecord* AppendSegmentToPolylineCurve(CurveRecord* curve, const Point2D& p, const Point2D& q, double bulge, double tolerance);
CurveRecord* ClosePolylineCurve(CurveRecord* curve);
CurveRecord* RemoveLastPolylineVertex(CurveRecord* curve);

// Segment i of the span (counted from the span's first segment) as a line or arc curve whose
// span is the part of the segment inside the polyline's span; null past the last one.
CurveRecord* BulgeSegmentCurve(const CurveRecord* curve, int32_t i);
// Appends every segment curve; returns the list (new when null was given).
KernelList* ExplodeBulgePolylineCurve(const CurveRecord* curve, KernelList* list);
// Orders the curves into a chain (in place) and joins them into one polyline curve, stopping at
// the first curve that does not join within the tolerance; null for an empty list.
CurveRecord* PolylineCurveFromCurves(KernelList* curves, double tolerance);
// As above, but a curve that does not join starts a new polyline curve; the polyline curves go
// to the output list (new when null was given).
KernelList* SplitCurvesIntoPolylineCurves(KernelList* curves, double tolerance, KernelList* output);

// Appends the offset pieces of the span as polyline curves; returns the number appended.
int OffsetBulgePolylineCurve(const CurveRecord* curve, double d, KernelList* list);
