#pragma once
// Bulge polylines: a chain of vertices joined by straight segments and circular arcs. Vertex i
// is the triple (x, y, bulge), the bulge belonging to the segment from vertex i to vertex i + 1;
// the last vertex has no bulge slot, so an array for c vertices holds 3c - 1 doubles and the
// five doubles from vertex i are the bulge arc of segment i.
//
// The polyline parameter runs from 0 at vertex 0 to n - 1 at the last of n vertices; within
// segment k it is k plus the segment's own bulge-arc parameter. A parameter exactly on an inner
// vertex belongs to the segment before it.
#include <cstdint>
#include <cstdio>

#include "kernel/curve/BulgeArc.h"

struct AffineTransform2D;
struct BoundingBox;
struct KernelList;
struct LineGeometry;

// The first three fields of a polyline: a further part of the chain.
struct BulgePolylinePiece {
    double* vertices;
    int32_t count;
    int32_t capacity;
};

struct BulgePolyline {
    double* vertices;   // 3·capacity - 1 doubles (owned), null for capacity 0
    int32_t count;      // vertices in use
    int32_t capacity;   // vertices the array can hold
    KernelList* pieces; // BulgePolylinePiece list continuing the chain; null in every polyline made here
};

// The number of doubles of a vertex array for the capacity (0 for none).
int32_t BulgeVertexArrayDoubles(int32_t capacity);

// Creation, copy, release (null when memory is exhausted or the counts are impossible).
BulgePolyline* NewBulgePolyline(int32_t capacity, int32_t count);
// Straight segments through the points.
BulgePolyline* NewBulgePolylineFromPoints(const Point2D* points, int32_t n);
BulgePolyline* CopyBulgePolyline(const BulgePolyline* body);
void FreeBulgePolyline(BulgePolyline* body);
// Makes room for extra vertices (capacity count + extra + 10 when short); null when the array
// cannot grow (the polyline is then unchanged).
BulgePolyline* ReserveBulgePolylineVertices(BulgePolyline* body, int32_t extra);

// Queries. Segments are read and written as copies.
int32_t BulgePolylineVertexCount(const BulgePolyline* body);
bool GetBulgePolylineVertex(const BulgePolyline* body, int32_t i, Point2D* point, double* bulge);
bool BulgePolylineSegmentAt(const BulgePolyline* body, int32_t i, BulgeArc* segment);
// Writes the ends and the bulge of segment i (vertices i and i + 1).
bool SetBulgePolylineSegment(BulgePolyline* body, int32_t i, const BulgeArc& segment);
bool GetBulgePolylineSegmentEnds(const BulgePolyline* body, int32_t i, Point2D* start, Point2D* end, double* bulge);
bool GetBulgePolylineSegmentGeometry(const BulgePolyline* body, int32_t i, Point2D* centre, Point2D* end, double* radius,
                                     double* startAngle, double* sweep, int* direction);
bool GetBulgePolylineLastSegment(const BulgePolyline* body, BulgeArc* segment);
bool BulgePolylineFirstPoint(const BulgePolyline* body, Point2D* point);
bool BulgePolylineLastPoint(const BulgePolyline* body, Point2D* point);
bool IsBulgePolylineClosed(const BulgePolyline* body);

// The segment that holds t (clamped to the first and last segment) and the local parameter.
int32_t LocateBulgeSegment(const BulgePolyline* body, double t, double* local);

// Evaluation: a negative t is evaluated at 0 and answers false; a single vertex gives itself
// with zero derivatives.
bool EvaluateBulgePolyline(const BulgePolyline* body, double t, int n, Point2D* out);
bool BulgePolylinePointAndTangent(const BulgePolyline* body, double t, Point2D* point, Point2D* tangent);
double BulgePolylineCurvature(const BulgePolyline* body, double t);

// Span operations over s <= t.
double BulgePolylineSpanLength(const BulgePolyline* body, double s, double t);
void BulgePolylineSpanBox(const BulgePolyline* body, double s, double t, BoundingBox* box);
void GrowBoxByLastSegment(const BulgePolyline* body, BoundingBox* box);
// Appends AxisExtremum records (sense +1 maximum, -1 minimum); the count, -1 when out of memory.
int FindBulgePolylineAxisExtrema(const BulgePolyline* body, double s, double t, int axis, KernelList* list);
bool ProjectPointOnBulgePolyline(const BulgePolyline* body, double s, double t, const Point2D& point, double* param,
                                 Point2D* foot);
bool ProjectPointOnBulgePolylineWithin(const BulgePolyline* body, double s, double t, const Point2D& point, double limit,
                                       double* param, double* distance);
// The part between s and t as a new polyline (count 0 when the range holds no segment).
BulgePolyline* SubBulgePolyline(const BulgePolyline* body, double s, double t);

// Building at the last vertex. Each returns the body, or null when nothing could be stored.
BulgePolyline* AppendBulgeVertex(BulgePolyline* body, const Point2D& point, double bulge);
BulgePolyline* AppendBulgeArc(BulgePolyline* body, const BulgeArc* arc);
BulgePolyline* AppendLinePoint(BulgePolyline* body, const Point2D& point);
BulgePolyline* AppendArcThroughPoint(BulgePolyline* body, const Point2D& middle, const Point2D& point);
BulgePolyline* AppendArcWithStartTangent(BulgePolyline* body, const Point2D& point, const Point2D& tangent);
BulgePolyline* AppendTangentArc(BulgePolyline* body, const Point2D& point);
BulgePolyline* AppendTangentLine(BulgePolyline* body, const Point2D& point);
BulgePolyline* AppendArcAboutCentre(BulgePolyline* body, const Point2D& centre, const Point2D& point);
// Adds a→b at whichever end touches the last vertex within the limit (see the source).
BulgePolyline* AppendSegmentMatchingEnd(BulgePolyline* body, const Point2D& a, const Point2D& b, double bulge, double limit);
BulgePolyline* RemoveLastVertex(BulgePolyline* body);
BulgePolyline* CloseBulgePolyline(BulgePolyline* body);
void SetFirstVertex(BulgePolyline* body, const Point2D& point);

// Transforms in place.
void TranslateBulgePolyline(BulgePolyline* body, const Point2D& v);
void ScaleBulgePolyline(BulgePolyline* body, const Point2D& centre, double k);
void RotateBulgePolyline(BulgePolyline* body, const Point2D& centre, double cosA, double sinA);
void MirrorBulgePolyline(BulgePolyline* body, const Point2D& point, const Point2D& unitNormal);
// Bulges are kept for an orientation-preserving transform and negated otherwise; no similarity
// test is made.
void TransformBulgePolyline(BulgePolyline* body, const AffineTransform2D& t);

// Intersections: IntersectionRecords appended to the list (polyline parameters with their
// segment indices); each returns the number appended.
int IntersectBulgePolylines(const BulgePolyline* a, const BulgePolyline* b, KernelList* list);
int SelfIntersectBulgePolyline(const BulgePolyline* body, KernelList* list);
int IntersectBulgePolylineWithLine(const BulgePolyline* body, const LineGeometry& line, KernelList* list);
// With fullCircle set the rest of the circle takes part too (parameters raised by 1, seg 1).
int IntersectBulgePolylineWithArc(const BulgePolyline* body, const BulgeArc& arc, bool fullCircle, KernelList* list);
// A record near one of the last `recent` records (first or second parameter within KernelEps)
// is a duplicate: nothing is appended, a negative type is passed on to it, false.
bool AddPolylineIntersection(double t1, int32_t seg1, double t2, int32_t seg2, const Point2D& point, int32_t type, int recent,
                             KernelList* list);

// The offset of the chain by d (to the right of travel for d > 0): a new list of polylines,
// split where a join fails; null when out of memory.
KernelList* OffsetBulgePolyline(const BulgePolyline* body, double d);
// 1 trimmed, 0 ambiguous, -1 the whole previous arc would go, -2 the whole next arc would go,
// -3 no intersection.
int TrimArcsAtIntersection(BulgeArc* previous, BulgeArc* next);

void PrintBulgePolyline(const BulgePolyline* body, std::FILE* stream);
