/*
 * Builds and edits curve records of the polyline kind, whose geometry is a BulgePolyline body.
 * Each record holds a span from start to end as CurveParam values: t is a vertex position and seg
 * is a segment index. It also holds a box. Every edit is forwarded to the body first and then
 * brings the span and the box back in step. BulgeSegmentCurve turns span segments into line or arc
 * curves, and chains of curves are joined into polylines through GetCurveSpanAsBulgeSegment and
 * AppendSegmentToPolylineCurve. Offsets are delegated to OffsetBulgePolyline on the part of the
 * body inside the span.
 */
#include "kernel/curve/PolylineCurve.h"

#include <cmath>

#include "kernel/curve/BoundingBox.h"
#include "kernel/curve/BulgePolyline.h"
#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"

namespace {

BulgePolyline* Body(const CurveRecord* curve)
{
    // The geometry is cast without checking the kind.
    return static_cast<BulgePolyline*>(curve->geometry);
}

bool IsPolylineCurve(const CurveRecord* curve)
{
    return curve != nullptr && curve->kind == CurveKindPolyline && curve->geometry != nullptr;
}

// A record of kind 2 around the body (freed with it on failure).
CurveRecord* WrapPolyline(BulgePolyline* body)
{
    if (body == nullptr)
        return nullptr;
    CurveRecord* curve = NewCurve();
    if (curve == nullptr) {
        FreeBulgePolyline(body);
        return nullptr;
    }
    curve->kind = CurveKindPolyline;
    curve->geometry = body;
    curve->start = CurveParam{0.0, 0};
    // Example: 4 vertices give an end of {3, 2}, where t 3 is the last vertex and seg 2 is the
    // last segment. A single vertex gives {0, -1}.
    curve->end = CurveParam{static_cast<double>(body->count - 1), body->count - 2};
    return curve;
}

// The span and box after one more segment.
CurveRecord* Grown(CurveRecord* curve)
{
    curve->end.t += 1.0;
    curve->end.seg += 1;
    // The box is refreshed from the whole record rather than grown by the new end point, because
    // an arc segment can bulge beyond its end points.
    RefreshCurveBox(curve);
    return curve;
}

bool SpanIsWhole(const CurveRecord* curve)
{
    // Example: with a count of 5, the span is whole when start.t <= KernelTol and end.t >= 4 -
    // KernelTol.
    return curve->start.t <= KernelTol && curve->end.t >= Body(curve)->count - 1 - KernelTol;
}

} // namespace

int32_t GetBulgePolylineVertexCount(const CurveRecord* curve)
{
    return IsPolylineCurve(curve) ? BulgePolylineVertexCount(Body(curve)) : 0;
}

bool GetBulgePolylineSegment(const CurveRecord* curve, int32_t i, Point2D* start, Point2D* end, double* bulge)
{
    return IsPolylineCurve(curve) && GetBulgePolylineSegmentData(curve, i, start, end, bulge);
}

bool GetBulgePolylineSegmentData(const CurveRecord* curve, int32_t i, Point2D* start, Point2D* end, double* bulge)
{
    // Only null is checked here, not the kind. GetBulgePolylineSegment is the checked form.
    return curve != nullptr && GetBulgePolylineSegmentEnds(Body(curve), i, start, end, bulge);
}

CurveRecord* TrimBulgePolylineCurve(CurveRecord* curve, const double* from, const double* to)
{
    if (!IsPolylineCurve(curve))
        return curve;
    // A null bound falls back to the current span, so passing two nulls cuts the body down to
    // exactly its span.
    BulgePolyline* part =
        SubBulgePolyline(Body(curve), from != nullptr ? *from : curve->start.t, to != nullptr ? *to : curve->end.t);
    // On failure the old body, span and box are left as they were.
    if (part == nullptr)
        return nullptr;
    // The old body is freed only after the part has been made from it.
    FreeBulgePolyline(Body(curve));
    curve->geometry = part;
    curve->start = CurveParam{0.0, 0};
    curve->end = CurveParam{static_cast<double>(part->count - 1), part->count - 2};
    RefreshCurveBox(curve);
    return curve;
}

CurveRecord* NewBulgePolylineCurve(int32_t capacity, int32_t count)
{
    return WrapPolyline(NewBulgePolyline(capacity, count));
}

CurveRecord* NewBulgePolylineCurveFromPoints(const Point2D* vertices, int32_t n)
{
    CurveRecord* curve = WrapPolyline(NewBulgePolylineFromPoints(vertices, n));
    if (curve != nullptr)
        RefreshCurveBox(curve);
    return curve;
}

CurveRecord* NewBulgePolylineCurveAt(const Point2D& point, int32_t capacity)
{
    CurveRecord* curve = NewBulgePolylineCurve(capacity, 1);
    if (curve == nullptr)
        return nullptr;
    // The body was made with count 1, so vertex 0 is the only one and it is filled here. The box
    // is set to that point.
    SetFirstVertex(Body(curve), point);
    SetBoxToPoint(&curve->box, point);
    return curve;
}

CurveRecord* NewSmallBulgePolylineCurveAt(const Point2D& point)
{
    // Room for 10 vertices to start with.
    return NewBulgePolylineCurveAt(point, 10);
}

CurveRecord* AppendArcThroughPointToPolylineCurve(CurveRecord* curve, const Point2D& middle, const Point2D& point)
{
    if (!IsPolylineCurve(curve) || AppendArcThroughPoint(Body(curve), middle, point) == nullptr)
        return nullptr;
    return Grown(curve);
}

CurveRecord* AppendArcAboutCentreToPolylineCurve(CurveRecord* curve, const Point2D& point, const Point2D& centre)
{
    if (!IsPolylineCurve(curve) || AppendArcAboutCentre(Body(curve), centre, point) == nullptr)
        return nullptr;
    return Grown(curve);
}

CurveRecord* AppendTangentArcToPolylineCurve(CurveRecord* curve, const Point2D& point)
{
    if (!IsPolylineCurve(curve) || AppendTangentArc(Body(curve), point) == nullptr)
        return nullptr;
    return Grown(curve);
}

CurveRecord* AppendArcWithStartTangentToPolylineCurve(CurveRecord* curve, const Point2D& point, const Point2D& tangent)
{
    if (!IsPolylineCurve(curve) || AppendArcWithStartTangent(Body(curve), point, tangent) == nullptr)
        return nullptr;
    return Grown(curve);
}

CurveRecord* AppendLineToPolylineCurve(CurveRecord* curve, const Point2D& point)
{
    if (!IsPolylineCurve(curve) || AppendLinePoint(Body(curve), point) == nullptr)
        return nullptr;
    curve->end.t += 1.0;
    curve->end.seg += 1;
    // For a straight segment, growing the box by the new end point is enough, because the segment
    // lies within the box of its two ends.
    GrowBoxByPoint(&curve->box, point);
    return curve;
}

CurveRecord* AppendTangentLineToPolylineCurve(CurveRecord* curve, const Point2D& point)
{
    if (!IsPolylineCurve(curve) || AppendTangentLine(Body(curve), point) == nullptr)
        return nullptr;
    return Grown(curve);
}

CurveRecord* AppendSegmentToPolylineCurve(CurveRecord* curve, const Point2D& p, const Point2D& q, double bulge, double tolerance)
{
    if (!IsPolylineCurve(curve) || AppendSegmentMatchingEnd(Body(curve), p, q, bulge, tolerance) == nullptr)
        return nullptr;
    return Grown(curve);
}

CurveRecord* ClosePolylineCurve(CurveRecord* curve)
{
    if (!IsPolylineCurve(curve) || CloseBulgePolyline(Body(curve)) == nullptr)
        return nullptr;
    return Grown(curve);
}

CurveRecord* RemoveLastPolylineVertex(CurveRecord* curve)
{
    if (!IsPolylineCurve(curve) || RemoveLastVertex(Body(curve)) == nullptr)
        return nullptr;
    curve->end.t -= 1.0;
    curve->end.seg -= 1;
    RefreshCurveBox(curve);
    return curve;
}

CurveRecord* BulgeSegmentCurve(const CurveRecord* curve, int32_t i)
{
    if (!IsPolylineCurve(curve) || i < 0)
        return nullptr;
    // Maps the span-relative index to a segment of the body. Example: with start.seg 2, i 1 gives
    // k 3.
    int32_t k = i + curve->start.seg;
    if (k > curve->end.seg)
        return nullptr;
    // A span that ends exactly on vertex k holds nothing of segment k.
    if (k == curve->end.seg && k > curve->start.seg && curve->end.t - k <= KernelTol)
        return nullptr;
    Point2D p;
    Point2D q;
    double b = 0.0;
    if (!GetBulgePolylineSegmentEnds(Body(curve), k, &p, &q, &b))
        return nullptr;
    // A bulge within KernelTol is treated as straight. Anything larger becomes an arc built from
    // the bulge.
    CurveRecord* segment = std::fabs(b) > KernelTol ? NewArcCurveFromBulge(p, q, b) : NewLineCurve(p, q);
    if (segment == nullptr)
        return nullptr;
    // The boxes of the two end pieces stay those of their whole segments.
    if (k == curve->start.seg)
        segment->start.t = curve->start.t - curve->start.seg;
    if (k == curve->end.seg) {
        segment->end.t = curve->end.t - curve->end.seg;
        if (segment->kind == CurveKindLine && segment->end.t < 1.0 - KernelTol)
            segment->end.seg = 1;
    }
    return segment;
}

KernelList* ExplodeBulgePolylineCurve(const CurveRecord* curve, KernelList* list)
{
    if (list == nullptr)
        list = NewList();
    if (list == nullptr)
        return nullptr;
    // The loop stops at the first null from BulgeSegmentCurve. That covers both the end of the
    // span and a failed build. A failed append frees that segment and stops, keeping the segments
    // appended before it.
    for (int32_t i = 0;; ++i) {
        CurveRecord* segment = BulgeSegmentCurve(curve, i);
        if (segment == nullptr)
            break;
        if (AppendItem(list, segment) == nullptr) {
            FreeCurve(segment);
            break;
        }
    }
    return list;
}

CurveRecord* PolylineCurveFromCurves(KernelList* curves, double tolerance)
{
    // The chain is ordered in place, because the input list is also passed as the output.
    OrderCurvesIntoChain(curves, CurveStartPoint, CurveEndPoint, false, curves);
    auto* first = static_cast<CurveRecord*>(GetFirstItem(curves));
    Point2D start;
    if (first == nullptr || !CurveStartPoint(first, &start))
        return nullptr;
    // The polyline starts at the first curve's start point. Each curve, the first included, is
    // then appended as one segment that must join the last vertex within the tolerance.
    CurveRecord* polyline = NewSmallBulgePolylineCurveAt(start);
    if (polyline == nullptr)
        return nullptr;
    for (KernelListNode* n = GetFirstNode(curves); n != nullptr; n = n->next) {
        Point2D p;
        Point2D q;
        double bulge = 0.0;
        // A curve that is not a single segment, or that does not join, ends the loop. The polyline
        // built up to there is still returned.
        if (!GetCurveSpanAsBulgeSegment(static_cast<CurveRecord*>(n->item), &p, &q, &bulge) ||
            AppendSegmentToPolylineCurve(polyline, p, q, bulge, tolerance) == nullptr)
            break;
    }
    return polyline;
}

KernelList* SplitCurvesIntoPolylineCurves(KernelList* curves, double tolerance, KernelList* output)
{
    if (output == nullptr)
        output = NewList();
    if (output == nullptr)
        return nullptr;
    OrderCurvesIntoChain(curves, CurveStartPoint, CurveEndPoint, false, curves);
    CurveRecord* polyline = nullptr;
    // Moves the current polyline into the output and frees it if the append fails. Either way it
    // is cleared, so it is never freed twice.
    auto flush = [&]() {
        if (polyline != nullptr && AppendItem(output, polyline) == nullptr)
            FreeCurve(polyline);
        polyline = nullptr;
    };
    for (KernelListNode* n = GetFirstNode(curves); n != nullptr; n = n->next) {
        auto* curve = static_cast<CurveRecord*>(n->item);
        Point2D p;
        Point2D q;
        double bulge = 0.0;
        if (!GetCurveSpanAsBulgeSegment(curve, &p, &q, &bulge))
            continue; // a whole circle or a corner is no single segment
        if (polyline != nullptr && AppendSegmentToPolylineCurve(polyline, p, q, bulge, tolerance) != nullptr)
            continue;
        flush();
        // The new polyline starts at the curve's own start point p, so its first segment joins at
        // once.
        polyline = NewSmallBulgePolylineCurveAt(p);
        if (polyline == nullptr)
            break;
        if (AppendSegmentToPolylineCurve(polyline, p, q, bulge, tolerance) == nullptr) {
            FreeCurve(polyline);
            polyline = nullptr;
            break;
        }
    }
    // The last polyline is flushed after the loop as well, including after a break.
    flush();
    return output;
}

int OffsetBulgePolylineCurve(const CurveRecord* curve, double d, KernelList* list)
{
    if (!IsPolylineCurve(curve))
        return 0;
    // For a near-zero distance the curve is copied whole, span included, as the single result.
    if (std::fabs(d) <= KernelEps) {
        CurveRecord* copy = CopyCurve(curve);
        if (copy == nullptr)
            return 0;
        if (AppendItem(list, copy) == nullptr) {
            FreeCurve(copy);
            return 0;
        }
        return 1;
    }
    // Only the span is offset: a polyline curve that stands for part of its body offsets that part.
    BulgePolyline* part = nullptr;
    const BulgePolyline* source = Body(curve);
    // The part stays null when the whole body is offset, and is freed after OffsetBulgePolyline
    // has read it.
    if (!SpanIsWhole(curve)) {
        part = SubBulgePolyline(source, curve->start.t, curve->end.t);
        if (part == nullptr)
            return 0;
        source = part;
    }
    KernelList* pieces = OffsetBulgePolyline(source, d);
    FreeBulgePolyline(part);
    if (pieces == nullptr)
        return 0;
    int appended = 0;
    KernelListNode* n = GetFirstNode(pieces);
    for (; n != nullptr; n = n->next) {
        auto* piece = static_cast<BulgePolyline*>(n->item);
        // Clearing the node's item passes the piece's ownership to the record, and WrapPolyline
        // frees the piece itself on failure.
        n->item = nullptr;
        CurveRecord* offset = WrapPolyline(piece);
        if (offset == nullptr) {
            // Stepping past the failed node leaves the loop below to free only the pieces that
            // were never taken.
            n = n->next;
            break;
        }
        RefreshCurveBox(offset);
        if (AppendItem(list, offset) == nullptr) {
            FreeCurve(offset);
            n = n->next;
            break;
        }
        ++appended;
    }
    for (; n != nullptr; n = n->next)
        FreeBulgePolyline(static_cast<BulgePolyline*>(n->item));
    // The pieces have already been taken out or freed, so only the list itself is left to free
    // here.
    FreeList(pieces);
    // This can be fewer than the number of pieces when memory runs out partway.
    return appended;
}
