// Bulge polylines: the offset of a chain into one or more polylines.
#include <cmath>

#include "kernel/curve/BulgeArcIntersect.h"
#include "kernel/curve/BulgePolyline.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"

namespace {

BulgeArc OffsetSegment(const BulgePolyline* body, int32_t i)
{
    BulgeArc arc{};
    BulgePolylineSegmentAt(body, i, &arc);
    return arc;
}

Point2D Vertex(const BulgePolyline* body, int32_t i)
{
    Point2D p{0.0, 0.0};
    GetBulgePolylineVertex(body, i, &p, nullptr);
    return p;
}

// The turn at the source vertex V between the end e of the offset so far and the start q of the
// next offset segment, scaled by the offset distance.
double CornerTurn(const Point2D& V, const Point2D& e, const Point2D& q, double d)
{
    Point2D ev{e.x - V.x, e.y - V.y};
    Point2D qv{q.x - V.x, q.y - V.y};
    return CrossProduct(ev, qv) / (d * d);
}

double CornerDot(const Point2D& V, const Point2D& e, const Point2D& q)
{
    return DotProduct(Point2D{e.x - V.x, e.y - V.y}, Point2D{q.x - V.x, q.y - V.y});
}

// Trims the last segment of the polyline and the next offset arc at their crossing.
int TrimLastSegment(BulgePolyline* polyline, BulgeArc* next)
{
    BulgeArc last;
    if (!GetBulgePolylineLastSegment(polyline, &last))
        return -3;
    int result = TrimArcsAtIntersection(&last, next);
    if (result == 1)
        SetBulgePolylineSegment(polyline, polyline->count - 2, last);
    return result;
}

// Offsets the chain from vertex a into the polyline; returns the number of source vertices
// consumed before the next polyline has to start (0 when not even the first segment fitted).
int32_t OffsetChainInto(const BulgePolyline* body, int32_t a, double d, BulgePolyline* polyline)
{
    int32_t n = body->count;
    for (int32_t r = 0; a + r < n - 1; ++r) {
        BulgeArc source = OffsetSegment(body, a + r);
        BulgeArc o;
        if (!OffsetBulgeArc(source, d, &o))
            continue; // the segment collapses
        if (polyline->count < 2) {
            // Nothing stored yet (the first segment, or all before it collapsed).
            SetFirstVertex(polyline, o.P0);
            if (AppendBulgeArc(polyline, &o) == nullptr)
                return r;
            continue;
        }
        Point2D V = source.P0;
        Point2D e;
        BulgePolylineLastPoint(polyline, &e);
        Point2D q = o.P0;
        double C = CornerTurn(V, e, q, d);
        bool meet = CornerDot(V, e, q) > 0.0;
        if (std::fabs(C) <= KernelTol && meet) {
            if (AppendBulgeArc(polyline, &o) == nullptr)
                return r + 1;
            continue;
        }
        if (std::fabs(C) > KernelTol) {
            bool concave = (C > 0.0) != (d > 0.0);
            if (concave) {
                int trim = TrimLastSegment(polyline, &o);
                if (trim == 0 || trim == -2)
                    return r + 1;
                if (trim != 1)
                    return r;
            } else if (AppendTangentArc(polyline, q) == nullptr) {
                return r + 1;
            }
        } else if (TrimLastSegment(polyline, &o) != 1 && AppendTangentArc(polyline, q) == nullptr) {
            return r + 1; // the offsets turn back: neither a trim nor a cap joins them
        }
        if (AppendBulgeArc(polyline, &o) == nullptr)
            return r + 1;
    }
    // The closing corner of a closed chain.
    Point2D V = Vertex(body, a);
    if (PointsEqual(V, Vertex(body, n - 1)) && polyline->count >= 3) {
        Point2D e;
        Point2D q;
        BulgePolylineLastPoint(polyline, &e);
        BulgePolylineFirstPoint(polyline, &q);
        double C = CornerTurn(V, e, q, d);
        if (std::fabs(C) > KernelTol) {
            if ((C > 0.0) != (d > 0.0)) {
                BulgeArc last;
                BulgeArc first = OffsetSegment(polyline, 0);
                GetBulgePolylineLastSegment(polyline, &last);
                if (TrimArcsAtIntersection(&last, &first) == 1) {
                    SetBulgePolylineSegment(polyline, polyline->count - 2, last);
                    SetBulgePolylineSegment(polyline, 0, first);
                }
            } else {
                AppendArcAboutCentre(polyline, V, q);
            }
        }
    }
    return n - a;
}

} // namespace

int TrimArcsAtIntersection(BulgeArc* previous, BulgeArc* next)
{
    double tp[2], tn[2];
    Point2D points[2];
    int32_t types[2];
    int n = IntersectBulgeArcs(*previous, *next, tp, tn, points, types);
    if (n <= 0)
        return -3;
    int chosen = 0;
    if (n == 2) {
        int laterOnPrevious = tp[1] > tp[0] ? 1 : 0;
        int earlierOnNext = tn[1] < tn[0] ? 1 : 0;
        if (laterOnPrevious != earlierOnNext)
            return 0;
        chosen = laterOnPrevious;
    }
    double u = tp[chosen];
    double v = tn[chosen];
    if (u <= KernelTol)
        return -1;
    if (v >= 1.0 - KernelTol)
        return -2;
    BulgeArc p = *previous;
    BulgeArc q = *next;
    BulgeSubArc(p, 0.0, u, previous);
    BulgeSubArc(q, v, 1.0, next);
    return 1;
}

KernelList* OffsetBulgePolyline(const BulgePolyline* body, double d)
{
    KernelList* result = NewList();
    if (result == nullptr || body == nullptr)
        return result;
    if (std::fabs(d) <= KernelEps) {
        BulgePolyline* copy = CopyBulgePolyline(body);
        if (copy != nullptr && AppendItem(result, copy) == nullptr)
            FreeBulgePolyline(copy);
        return result;
    }
    int32_t n = body->count;
    int32_t a = 0;
    while (a < n - 1) {
        BulgePolyline* polyline = NewBulgePolyline(3 * (n - a) / 2, 1);
        if (polyline == nullptr)
            break;
        BulgeArc first = OffsetSegment(body, a);
        Point2D tangent;
        BulgeArcStartTangent(first, &tangent);
        Point2D start = first.P0;
        if (NormalizeVector(tangent, &tangent))
            OffsetPointSideways(first.P0, tangent, d, &start);
        SetFirstVertex(polyline, start);
        int32_t c = OffsetChainInto(body, a, d, polyline);
        a += c;
        if (polyline->count >= 2) {
            if (AppendItem(result, polyline) == nullptr) {
                FreeBulgePolyline(polyline);
                break;
            }
        } else {
            FreeBulgePolyline(polyline); // nothing of this piece survived
        }
        if (c == 0)
            break;
    }
    return result;
}
