/*
 * Answers geometric questions about loops and regions and sets their marks. Sample and interior
 * points come from casting a ray from an edge's midpoint into its left side and keeping the widest
 * inside stretch. Lengths and positions are measured along a loop's edges in list order, and loops
 * and edges can be divided evenly. Turning angles and smoothness are judged at joints, and axis
 * extremes, axis turns, edge and loop flags and an edge's copies by source serial are found. A
 * length is measured by briefly narrowing an edge's curve span and restoring it, so edges are
 * written to while measured. Length, position and division walks follow the edge list and stop at
 * its end, and only the closing-joint checks join the last edge to the first.
 */
#include "kernel/region/LoopQueries.h"

#include <cmath>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveOperations.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/KernelMemory.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RayQueries.h"

namespace {

// True when the edge carries any of the mask's bits, not necessarily all of them; a zero mask
// never matches.
bool Shares(const EdgeRecord* edge, uint32_t mask)
{
    return (edge->flags & mask) != 0;
}

template <class F>
void ForEachEdge(const KernelList* edges, F f)
{
    if (edges == nullptr)
        return;
    for (KernelListNode* n = edges->first; n != nullptr; n = n->next)
        f(static_cast<EdgeRecord*>(n->item));
}

template <class F>
void ForEachLoop(const RegionRecord* region, F f)
{
    if (region == nullptr || region->loops == nullptr)
        return;
    for (KernelListNode* n = region->loops->first; n != nullptr; n = n->next)
        f(static_cast<LoopRecord*>(n->item));
}

template <class F>
void ForEachRegionEdge(const RegionRecord* region, F f)
{
    // Visits edges loop by loop in list order; loops without an edge list are passed over by
    // ForEachEdge.
    ForEachLoop(region, [&](LoopRecord* loop) { ForEachEdge(loop->edges, f); });
}

// Hits of a ray from the middle of the edge into its left side; true with the point of the
// widest stretch inside.
template <class Collect>
bool InteriorFromEdge(const EdgeRecord* edge, Point2D* point, Collect collect)
{
    Point2D p;
    Point2D t;
    if (!EdgeMidPointAndTangent(edge, &p, &t))
        return false;
    // The ray leaves the edge's midpoint at a quarter turn counter-clockwise from the tangent, so
    // it heads to the left of the edge's running direction.
    CurveRecord* ray = NewLineCurveAtAngle(p, VectorAngle(t) + M_PI / 2.0);
    OwnedList hits(NewList());
    if (ray == nullptr || hits == nullptr) {
        FreeCurve(ray);
        return false;
    }
    collect(ray, hits.get());
    // With no hits the point is left untouched; otherwise the hits are sorted along the ray so
    // WidestInsideMidpoint can pair them in order, with the edge midpoint as origin.
    bool found = hits->count > 0;
    if (found) {
        SortRayHits(hits.get());
        WidestInsideMidpoint(hits.get(), &p);
        *point = p;
    }
    // The ray and every hit are freed whether or not a point was found; the list itself is
    // released by OwnedList.
    FreeCurve(ray);
    for (KernelListNode* n = hits->first; n != nullptr; n = n->next)
        FreeRayHit(static_cast<RayHit*>(n->item));
    return found;
}

bool FindPointNearLoopOnEdge(EdgeRecord* edge, const LoopRecord* b, double distance, bool withEnds, double f, Point2D* pointA,
                             Point2D* pointB, LoopPosition* positionA, LoopPosition* positionB)
{
    // An edge without extent is not sampled: the step would be 0.
    if (edge->curve == nullptr || IsEdgeSpanCollapsed(edge))
        return false;
    double s = EdgeRunningStart(edge).t;
    double e = EdgeRunningEnd(edge).t;
    double step = f * (e - s);
    double sign = step > 0.0 ? 1.0 : -1.0;
    double u = withEnds ? s : s + step;
    double limit = withEnds ? e : e - step;
    while (sign * (u - limit) <= KernelTol) {
        CurveParam param{u, 0};
        FixEdgeParamSegment(edge, &param);
        Point2D q;
        Point2D r;
        LoopPosition onB;
        // Outputs are written only for the accepted sample; a failed point or nearest-point query
        // just moves on to the next sample.
        if (EdgePointAt(edge, param, &q) && NearestPointOnLoop(b, q, withEnds, &onB, &r) && Distance2D(q, r) <= distance) {
            if (pointA != nullptr)
                *pointA = q;
            if (pointB != nullptr)
                *pointB = r;
            if (positionA != nullptr)
                *positionA = LoopPosition{edge, param};
            if (positionB != nullptr)
                *positionB = onB;
            return true;
        }
        u += step;
    }
    return false;
}

// The coordinate's travel along an edge, judged by its end points.
int AxisDirection(const EdgeRecord* edge, int axis)
{
    Point2D s;
    Point2D e;
    if (!EdgeStartPoint(edge, &s) || !EdgeEndPoint(edge, &e))
        return -1;
    // Only 1 when the end's coordinate exceeds the start's: an edge flat in that axis, or one
    // whose end points can't be had, counts as -1, the same as falling.
    double d = axis == 0 ? e.x - s.x : e.y - s.y;
    return d > 0.0 ? 1 : -1;
}

// Whether a's end tangent and b's start tangent are parallel as AreVectorsParallel judges; false
// when either tangent can't be had.
bool TangentsParallelAcross(const EdgeRecord* a, const EdgeRecord* b)
{
    Point2D t1;
    Point2D t2;
    return EdgeEndTangent(a, &t1) && EdgeStartTangent(b, &t2) && AreVectorsParallel(t1, t2);
}

// q counts as a copy when its source serial is edge's own serial or the same nonzero source serial
// edge has; a zero source serial never matches, so an edge without a recorded source is a copy of
// nothing.
bool IsCopyOf(const EdgeRecord* q, const EdgeRecord* edge)
{
    if (q->sourceSerial == 0)
        return false;
    return q->sourceSerial == edge->serial || (edge->sourceSerial != 0 && q->sourceSerial == edge->sourceSerial);
}

} // namespace

// ---- Sample and interior points ---------------------------------------------------------

bool FirstMarkedEdgeMidPoint(const LoopRecord* loop, uint32_t mask, Point2D* point, LoopPosition* position)
{
    if (loop == nullptr || loop->edges == nullptr)
        return false;
    // Only the first edge carrying any mask bit is used: if its midpoint fails, false is returned
    // without trying later edges.
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
        auto* edge = static_cast<EdgeRecord*>(n->item);
        if (Shares(edge, mask))
            return EdgeMidPosition(edge, point, position);
    }
    return false;
}

// Picks the edge midpoint closest to p, the earlier edge winning a tie; point and position may
// each be null.
bool NearestEdgeMidPoint(const LoopRecord* loop, const Point2D& p, Point2D* point, LoopPosition* position)
{
    if (loop == nullptr || loop->edges == nullptr || loop->edges->count == 0)
        return false;
    bool found = false;
    double best = 0.0;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
        auto* edge = static_cast<EdgeRecord*>(n->item);
        LoopPosition here;
        Point2D m;
        if (!EdgeMidPosition(edge, &m, &here))
            continue;
        double d = Distance2D(m, p);
        if (!found || d < best) {
            found = true;
            best = d;
            if (point != nullptr)
                *point = m;
            if (position != nullptr)
                *position = here;
        }
    }
    // When no edge yields a midpoint, falls back to the loop's start point, with the position at
    // the first edge's running start, or parameter 0 if that edge has no curve.
    if (!found) {
        EdgeRecord* first = GetLoopFirstEdge(loop);
        if (position != nullptr)
            *position = LoopPosition{first, first->curve != nullptr ? EdgeRunningStart(first) : CurveParam{0.0, 0}};
        return LoopStartPoint(loop, point);
    }
    return true;
}

// Takes p as the ray's origin and the sorted hits as boundary crossings: the stretch from origin
// to the first hit, then those between the 2nd and 3rd, 4th and 5th hits and so on, count as
// inside, and p becomes the midpoint of the widest. Example: hits at t=1, 3, 7 give widths 1 and
// 4, so p moves to the midpoint of the hits at 3 and 7. Ties keep the earlier stretch; a last hit
// without a partner is ignored.
void WidestInsideMidpoint(const KernelList* hits, Point2D* p)
{
    if (hits == nullptr || hits->first == nullptr)
        return;
    const auto* first = static_cast<const RayHit*>(hits->first->item);
    Point2D origin = *p;
    MidPoint(origin, first->hit.pt, p);
    // The first stretch's width is the first hit's ray parameter itself, so the ray's parameter is
    // taken as 0 at its origin.
    double width = std::fabs(first->hit.param1.t);
    for (KernelListNode* n = hits->first->next; n != nullptr && n->next != nullptr; n = n->next->next) {
        const auto* a = static_cast<const RayHit*>(n->item);
        const auto* b = static_cast<const RayHit*>(n->next->item);
        double w = std::fabs(b->hit.param1.t - a->hit.param1.t);
        if (w > width) {
            MidPoint(a->hit.pt, b->hit.pt, p);
            width = w;
        }
    }
}

// Tries the outer loop's edges in list order, casting each ray against the whole region so hole
// crossings split the stretches too; the first edge whose ray hits anything decides the point.
bool RegionInteriorPoint(const RegionRecord* region, Point2D* point)
{
    LoopRecord* outer = GetRegionOuterLoop(region);
    if (outer == nullptr || outer->edges == nullptr)
        return false;
    for (KernelListNode* n = outer->edges->first; n != nullptr; n = n->next) {
        if (InteriorFromEdge(static_cast<EdgeRecord*>(n->item), point,
                             [&](const CurveRecord* ray, KernelList* hits) { HitsWithRegion(ray, region, false, false, hits); }))
            return true;
    }
    return false;
}

// Only one edge is tried, the last with positive extent; if its ray finds nothing the result is
// false without trying other edges.
bool LoopInteriorPoint(const LoopRecord* loop, Point2D* point)
{
    EdgeRecord* edge = LastEdgeWithExtent(loop);
    if (edge == nullptr)
        return false;
    return InteriorFromEdge(edge, point, [&](const CurveRecord* ray, KernelList* hits) { HitsWithLoop(ray, loop, false, false, hits); });
}

bool FindPointNearLoop(const LoopRecord* a, const LoopRecord* b, double distance, bool withEnds, Point2D* pointA, Point2D* pointB,
                       LoopPosition* positionA, LoopPosition* positionB)
{
    if (a == nullptr || a->edges == nullptr || b == nullptr)
        return false;
    // Four passes with f of 0.5, 0.165, about 0.054 and about 0.018 (the next, about 0.006, is
    // below 0.01), each over every edge of a, so coarse samples along all edges come before finer
    // ones.
    for (double f = 0.5; f >= 0.01; f *= 0.33)
        for (KernelListNode* n = a->edges->first; n != nullptr; n = n->next)
            if (FindPointNearLoopOnEdge(static_cast<EdgeRecord*>(n->item), b, distance, withEnds, f, pointA, pointB, positionA,
                                        positionB))
                return true;
    return false;
}

// ---- Lengths and positions --------------------------------------------------------------

double EdgeLengthBetween(EdgeRecord* edge, const CurveParam* from, const CurveParam* to)
{
    if (edge == nullptr || edge->curve == nullptr)
        return 0.0;
    // SetEdgeSpan narrows the edge's own curve to the stretch between from and to; its start, end
    // and box are saved first and put back after measuring, so the edge ends as it was but is
    // written to meanwhile.
    CurveParam start = edge->curve->start;
    CurveParam end = edge->curve->end;
    BoundingBox box = edge->curve->box;
    SetEdgeSpan(edge, from, to);
    double length = CurveLength(edge->curve);
    edge->curve->start = start;
    edge->curve->end = end;
    edge->curve->box = box;
    return length;
}

// Sums from a's edge forwards in list order to b's edge, clipping only those two edges, and does
// not wrap. If b's edge is not reached the sum runs to the last edge, and if a's edge is not in
// the loop the result is 0. A null a starts at the first edge and a null b ends at the last.
double LoopLengthBetween(const LoopRecord* loop, const LoopPosition* a, const LoopPosition* b)
{
    if (loop == nullptr || loop->edges == nullptr)
        return 0.0;
    KernelListNode* n = loop->edges->first;
    if (a != nullptr && a->edge != nullptr)
        while (n != nullptr && n->item != a->edge)
            n = n->next;
    double sum = 0.0;
    for (; n != nullptr; n = n->next) {
        auto* edge = static_cast<EdgeRecord*>(n->item);
        const CurveParam* from = (a != nullptr && edge == a->edge) ? &a->param : nullptr;
        bool last = b != nullptr && edge == b->edge;
        const CurveParam* to = last ? &b->param : nullptr;
        sum += EdgeLengthBetween(edge, from, to);
        if (last)
            break;
    }
    return sum;
}

bool EdgeParamAtDistance(const EdgeRecord* edge, const CurveParam* from, const CurveParam* to, double distance, int sense,
                         CurveParam* param)
{
    if (edge == nullptr || edge->curve == nullptr)
        return false;
    // sense is along the loop; for an edge running against its curve (direction -1) it is flipped
    // so the curve is walked in its own parameter order, and any result other than 1 walks
    // backwards.
    int direction = edge->direction == -1 ? -sense : sense;
    const double* start = from != nullptr ? &from->t : nullptr;
    const double* limit = to != nullptr ? &to->t : nullptr;
    return ParamAtDistanceAlongCurve(edge->curve, start, limit, distance, direction == 1 ? 1 : -1, param);
}

// Walks edges forwards from a's edge when sense is 1, backwards otherwise, without wrapping and
// skipping curveless edges. Without a, the walk starts at the first edge forwards or the last
// backwards. When no parameter is found on an edge, that stretch's length comes off the distance.
// Example forwards with stretches of 3 and 5 and distance 4: the second edge is asked for 1.
// position is written only on success and must not be null.
bool PositionAtDistance(const LoopRecord* loop, const LoopPosition* a, const LoopPosition* b, double distance, int sense,
                        LoopPosition* position)
{
    if (loop == nullptr || loop->edges == nullptr || loop->edges->count == 0)
        return false;
    bool forward = sense == 1;
    KernelListNode* n = forward ? loop->edges->first : loop->edges->last;
    if (a != nullptr && a->edge != nullptr)
        n = FindEdgeNodeIn(loop, a->edge);
    double remaining = distance;
    bool firstEdge = true;
    for (; n != nullptr; n = forward ? n->next : n->prev) {
        auto* edge = static_cast<EdgeRecord*>(n->item);
        if (edge->curve == nullptr)
            continue;
        CurveParam from = forward ? EdgeRunningStart(edge) : EdgeRunningEnd(edge);
        if (firstEdge && a != nullptr && a->edge == edge)
            from = a->param;
        firstEdge = false;
        bool last = b != nullptr && b->edge == edge;
        CurveParam to = forward ? EdgeRunningEnd(edge) : EdgeRunningStart(edge);
        if (last)
            to = b->param;
        CurveParam u;
        if (EdgeParamAtDistance(edge, &from, &to, remaining, forward ? 1 : -1, &u)) {
            position->edge = edge;
            position->param = u;
            FixEdgeParamSegment(edge, &position->param);
            return true;
        }
        // Backwards, to lies before from in curve-running order, so the two are swapped to measure
        // the same stretch.
        remaining -= forward ? EdgeLengthBetween(edge, &from, &to) : EdgeLengthBetween(edge, &to, &from);
        if (last)
            break;
    }
    return false;
}

// Places n positions from a to b (the loop's running start and end when null) spaced equally by
// length: index 0 is the start, n-1 the end, and index k falls k times total/(n-1) along. Returns
// n, or 0 when n is not positive or an end edge has no curve; n of 1 gives only the start. points
// and positions may each be null.
int DivideLoopEvenly(const LoopRecord* loop, int n, const LoopPosition* a, const LoopPosition* b, Point2D* points,
                     LoopPosition* positions)
{
    if (n <= 0 || loop == nullptr || loop->edges == nullptr || loop->edges->count == 0)
        return 0;
    EdgeRecord* firstEdge = a != nullptr && a->edge != nullptr ? a->edge : GetLoopFirstEdge(loop);
    EdgeRecord* lastEdge = b != nullptr && b->edge != nullptr ? b->edge : GetLoopLastEdge(loop);
    if (firstEdge->curve == nullptr || lastEdge->curve == nullptr)
        return 0;
    LoopPosition start = a != nullptr && a->edge != nullptr ? *a : LoopPosition{firstEdge, EdgeRunningStart(firstEdge)};
    LoopPosition end = b != nullptr && b->edge != nullptr ? *b : LoopPosition{lastEdge, EdgeRunningEnd(lastEdge)};
    auto put = [&](int k, const LoopPosition& at) {
        if (positions != nullptr)
            positions[k] = at;
        if (points != nullptr)
            EdgePointAt(at.edge, at.param, &points[k]);
    };
    put(0, start);
    if (n == 1)
        return 1;
    // Example: a total of 10 with n=5 gives step 2.5; on edges of lengths 4 and 6, k=1 lands 2.5
    // into the first edge, then before becomes 4 and k=2 and 3 land 1 and 3.5 into the second.
    double step = LoopLengthBetween(loop, &start, &end) / (n - 1);
    int k = 1;
    double before = 0.0; // length of the loop from A to the current edge's start
    KernelListNode* node = FindEdgeNodeIn(loop, start.edge);
    CurveParam from = start.param;
    while (node != nullptr && k < n - 1) {
        auto* edge = static_cast<EdgeRecord*>(node->item);
        bool last = edge == end.edge;
        CurveParam to = last ? end.param : EdgeRunningEnd(edge);
        double length = EdgeLengthBetween(edge, &from, &to);
        // KernelEps keeps a position that round-off puts just past the edge's end on this edge;
        // when the distance query fails, the position takes the stretch's end.
        while (k < n - 1 && k * step <= before + length + KernelEps) {
            double d = k * step - before;
            CurveParam u;
            if (!EdgeParamAtDistance(edge, &from, &to, d, 1, &u))
                u = to;
            FixEdgeParamSegment(edge, &u);
            put(k++, LoopPosition{edge, u});
        }
        before += length;
        if (last)
            break;
        node = node->next;
        if (node != nullptr && static_cast<EdgeRecord*>(node->item)->curve != nullptr)
            from = EdgeRunningStart(static_cast<EdgeRecord*>(node->item));
    }
    // Round-off can leave an output short; those repeat the end.
    while (k < n - 1)
        put(k++, end);
    put(n - 1, end);
    return n;
}

// The same spacing on one edge between from and to (its running ends when null). Example: length 6
// with n=3 puts the middle point 3 along. A stretch no longer than KernelTol puts every point at
// the start.
int DivideEdgeEvenly(EdgeRecord* edge, int n, const CurveParam* from, const CurveParam* to, Point2D* points, CurveParam* params)
{
    if (n <= 0 || edge == nullptr || edge->curve == nullptr)
        return 0;
    CurveParam s = from != nullptr ? *from : EdgeRunningStart(edge);
    CurveParam e = to != nullptr ? *to : EdgeRunningEnd(edge);
    double length = EdgeLengthBetween(edge, &s, &e);
    auto put = [&](int k, const CurveParam& u) {
        if (params != nullptr)
            params[k] = u;
        if (points != nullptr)
            EdgePointAt(edge, u, &points[k]);
    };
    put(0, s);
    if (n == 1)
        return 1;
    if (length <= KernelTol) {
        for (int k = 1; k < n; ++k)
            put(k, s);
        return n;
    }
    double step = length / (n - 1);
    for (int k = 1; k < n - 1; ++k) {
        CurveParam u;
        if (!EdgeParamAtDistance(edge, &s, &e, step * k, 1, &u))
            u = e;
        FixEdgeParamSegment(edge, &u);
        put(k, u);
    }
    put(n - 1, e);
    return n;
}

int EdgeChordCount(const EdgeRecord* edge, const CurveParam* from, const CurveParam* to, double deviation)
{
    if (edge == nullptr || edge->curve == nullptr)
        return 0;
    // from and to are in running order; for a reversed edge they are swapped so CountChordSegments
    // gets bounds in the curve's own order, a null bound passed as null.
    const CurveParam* a = edge->direction == -1 ? to : from;
    const CurveParam* b = edge->direction == -1 ? from : to;
    return CountChordSegments(edge->curve, a != nullptr ? &a->t : nullptr, b != nullptr ? &b->t : nullptr, deviation);
}

// Returns -1, 0 or 1 for before, same and after. On one edge, parameters within KernelTol are the
// same, and a reversed edge orders by falling t. On distinct edges the result is -1 only when b is
// the edge right after a; any other pair gives 1.
int CompareLoopPositions(const EdgeRecord* a, double ta, const EdgeRecord* b, double tb)
{
    if (a == b) {
        if (std::fabs(ta - tb) <= KernelTol)
            return 0;
        bool after = a->direction == -1 ? ta < tb : ta > tb;
        return after ? 1 : -1;
    }
    return NextEdge(a) == b ? -1 : 1;
}

int CompareLoopPositionRecords(const LoopPosition& a, const LoopPosition& b)
{
    return CompareLoopPositions(a.edge, a.param.t, b.edge, b.param.t);
}

// The segment starts at 0 and FixEdgeParamSegment adjusts it for t on this edge.
void MakeEdgeParam(const EdgeRecord* edge, double t, CurveParam* param)
{
    *param = CurveParam{t, 0};
    FixEdgeParamSegment(edge, param);
}

void MakeEdgePosition(EdgeRecord* edge, double t, LoopPosition* position)
{
    position->edge = edge;
    MakeEdgeParam(edge, t, &position->param);
}

// ---- Angles, smoothness and extents -----------------------------------------------------

double LoopMinTurnAngle(const LoopRecord* loop, EdgeRecord** edge)
{
    // 2π is returned, with *edge untouched, when no joint gives both tangents.
    double best = 2.0 * M_PI;
    if (loop == nullptr || loop->edges == nullptr)
        return best;
    // Measures the angle from a's end tangent to b's start tangent at each joint, the closing
    // joint included for a closed loop, and reports the edge before the smallest; the earlier
    // joint wins a tie.
    auto consider = [&](EdgeRecord* a, EdgeRecord* b) {
        Point2D t1;
        Point2D t2;
        if (!EdgeEndTangent(a, &t1) || !EdgeStartTangent(b, &t2))
            return;
        double angle = AngleBetweenVectors(t1, t2);
        if (angle < best) {
            best = angle;
            if (edge != nullptr)
                *edge = a;
        }
    };
    for (KernelListNode* n = loop->edges->first; n != nullptr && n->next != nullptr; n = n->next)
        consider(static_cast<EdgeRecord*>(n->item), static_cast<EdgeRecord*>(n->next->item));
    if (loop->closed && loop->edges->count > 0)
        consider(GetLoopLastEdge(loop), GetLoopFirstEdge(loop));
    return best;
}

// The smallest corner over all loops, with the edge before it; 2π when no loop has a measurable
// joint.
double RegionMinTurnAngle(const RegionRecord* region, EdgeRecord** edge)
{
    double best = 2.0 * M_PI;
    ForEachLoop(region, [&](LoopRecord* loop) {
        EdgeRecord* at = nullptr;
        double angle = LoopMinTurnAngle(loop, &at);
        if (angle < best) {
            best = angle;
            if (edge != nullptr)
                *edge = at;
        }
    });
    return best;
}

bool IsLoopSmoothClosed(const LoopRecord* loop)
{
    if (loop == nullptr || !loop->closed)
        return false;
    // Only the closing joint, last edge into first, is checked; inner joints are not.
    return TangentsParallelAcross(GetLoopLastEdge(loop), GetLoopFirstEdge(loop));
}

// A position strictly inside an edge is smooth; at the edge's running end the joint with the next
// edge decides, at its running start the joint with the previous one. On an edge short enough that
// both match, the end is checked. With no neighbouring edge there the position is not smooth.
bool IsPositionSmooth(const LoopPosition& position)
{
    const EdgeRecord* edge = position.edge;
    if (edge == nullptr || edge->curve == nullptr)
        return false;
    double u = position.param.t;
    bool atStart = std::fabs(u - EdgeRunningStart(edge).t) <= KernelTol;
    bool atEnd = std::fabs(u - EdgeRunningEnd(edge).t) <= KernelTol;
    if (!atStart && !atEnd)
        return true;
    if (atEnd) {
        EdgeRecord* next = NextEdge(edge);
        return next != nullptr && TangentsParallelAcross(edge, next);
    }
    EdgeRecord* prev = PrevEdge(edge);
    return prev != nullptr && TangentsParallelAcross(prev, edge);
}

// params must hold 4 entries; the count found is returned, 0 when there is no curve.
int EdgeParallelTangentParams(const EdgeRecord* edge, double angle, CurveParam params[4])
{
    if (edge == nullptr || edge->curve == nullptr)
        return 0;
    return FindParallelTangentParams(edge->curve, angle, params);
}

// The union of each loop's stored box; false with box untouched for a null or empty list.
bool LoopListBox(const KernelList* loops, BoundingBox* box)
{
    if (loops == nullptr || loops->count == 0)
        return false;
    bool first = true;
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next) {
        const auto* loop = static_cast<LoopRecord*>(n->item);
        if (first)
            CopyBox(loop->box, box);
        else
            GrowBoxByBox(box, loop->box);
        first = false;
    }
    return true;
}

// sense 1 seeks the greatest value, any other the least. Mask 0 takes every edge, otherwise only
// edges with any mask bit. Edges whose extreme can't be had are skipped, and value is written only
// when one is found.
bool LoopAxisExtremeMasked(const LoopRecord* loop, int axis, int sense, uint32_t mask, double* value)
{
    if (loop == nullptr || loop->edges == nullptr)
        return false;
    bool found = false;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
        auto* edge = static_cast<EdgeRecord*>(n->item);
        if (edge->curve == nullptr || (mask != 0 && !Shares(edge, mask)))
            continue;
        double v;
        if (!GetCurveAxisExtreme(edge->curve, axis, sense, &v))
            continue;
        if (!found || (sense == 1 ? v >= *value : v < *value)) {
            *value = v;
            found = true;
        }
    }
    return found;
}

bool LoopAxisExtreme(const LoopRecord* loop, int axis, int sense, double* value)
{
    return LoopAxisExtremeMasked(loop, axis, sense, 0, value);
}

// Considers only the loop's start point and each edge's start point, so a curve's bulge between
// them is not seen; ties keep the first point found.
bool LoopAxisExtremePoints(const LoopRecord* loop, int axis, Point2D* lowest, Point2D* highest)
{
    Point2D p;
    if (!LoopStartPoint(loop, &p))
        return false;
    Point2D low = p;
    Point2D high = p;
    auto coord = [axis](const Point2D& q) { return axis == 0 ? q.x : q.y; };
    ForEachEdge(loop->edges, [&](EdgeRecord* edge) {
        Point2D s;
        if (!EdgeStartPoint(edge, &s))
            return;
        if (coord(s) < coord(low))
            low = s;
        if (coord(s) > coord(high))
            high = s;
    });
    if (lowest != nullptr)
        *lowest = low;
    if (highest != nullptr)
        *highest = high;
    return true;
}

// Appends an AxisTurn at the end of each edge whose AxisDirection differs from the next edge's,
// the closing joint included for a closed loop of two or more edges, carrying the direction of the
// edge before the turn. Example on axis 0: an edge running right (1) into a vertical one (flat, so
// -1) records a turn. The list owns the turns, freed with FreeAxisTurn, and the return is its
// whole count, earlier items included.
int CollectAxisTurns(const LoopRecord* loop, int axis, KernelList* list)
{
    // With nothing to scan, returns the list's existing count, or 0 without a list.
    if (loop == nullptr || loop->edges == nullptr || list == nullptr)
        return list != nullptr ? list->count : 0;
    auto add = [&](EdgeRecord* a, EdgeRecord* b) {
        int da = AxisDirection(a, axis);
        if (da == AxisDirection(b, axis) || a->curve == nullptr)
            return;
        // A turn that can't be allocated or appended is dropped without reporting it.
        auto* turn = static_cast<AxisTurn*>(KernelAlloc(sizeof(AxisTurn)));
        if (turn == nullptr)
            return;
        turn->edge = a;
        turn->param = CurveParam{EdgeRunningEnd(a).t, 1};
        turn->direction = da;
        if (AppendItem(list, turn) == nullptr)
            KernelFree(turn);
    };
    for (KernelListNode* n = loop->edges->first; n != nullptr && n->next != nullptr; n = n->next)
        add(static_cast<EdgeRecord*>(n->item), static_cast<EdgeRecord*>(n->next->item));
    if (loop->closed && loop->edges->count > 1)
        add(GetLoopLastEdge(loop), GetLoopFirstEdge(loop));
    return list->count;
}

void FreeAxisTurn(AxisTurn* turn)
{
    KernelFree(turn);
}

double EdgeExtent(const EdgeRecord* edge)
{
    // -1 marks an edge without a curve, so a test for positive extent passes it over.
    if (edge == nullptr || edge->curve == nullptr)
        return -1.0;
    return CurveExtent(edge->curve);
}

EdgeRecord* LastEdgeWithExtent(const LoopRecord* loop)
{
    if (loop == nullptr || loop->edges == nullptr)
        return nullptr;
    // Searches from the last edge backwards; null when no edge has positive extent.
    for (KernelListNode* n = loop->edges->last; n != nullptr; n = n->prev) {
        auto* edge = static_cast<EdgeRecord*>(n->item);
        if (EdgeExtent(edge) > 0.0)
            return edge;
    }
    return nullptr;
}

// True when the loop is closed and every edge is an arc whose geometry can be read. centre and
// radius are written edge by edge, so they end as the last edge's; the arcs are not compared with
// each other.
bool IsArcLoop(const LoopRecord* loop, Point2D* centre, double* radius)
{
    if (loop == nullptr || !loop->closed || loop->edges == nullptr || loop->edges->count == 0)
        return false;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
        auto* edge = static_cast<EdgeRecord*>(n->item);
        double start;
        double sweep;
        int direction;
        if (edge->curve == nullptr || edge->curve->kind != CurveKindArc ||
            !GetArcCurveGeometry(edge->curve, centre, radius, &start, &sweep, &direction))
            return false;
    }
    return true;
}

// ---- Flags and marks --------------------------------------------------------------------

void MarkRegionEdges1(RegionRecord* region)
{
    // Clears the EdgeMarkBits, then sets EdgeMark1, keeping the edge's other flags.
    ForEachRegionEdge(region, [](EdgeRecord* e) { e->flags = (e->flags & ~EdgeMarkBits) | EdgeMark1; });
}

void MarkRegionEdges2(RegionRecord* region)
{
    // As above, leaving EdgeMark2 as the edge's only mark.
    ForEachRegionEdge(region, [](EdgeRecord* e) { e->flags = (e->flags & ~EdgeMarkBits) | EdgeMark2; });
}

void ClearRegionEdgeFlags(RegionRecord* region)
{
    // Zeroes every flag bit of each edge, marks and all.
    ForEachRegionEdge(region, [](EdgeRecord* e) { e->flags = 0; });
}

void OrEdgeListFlags(const KernelList* edges, uint32_t bits)
{
    ForEachEdge(edges, [bits](EdgeRecord* e) { e->flags |= bits; });
}

void OrLoopEdgeFlags(LoopRecord* loop, uint32_t bits)
{
    if (loop != nullptr)
        OrEdgeListFlags(loop->edges, bits);
}

void OrLoopListEdgeFlags(const KernelList* loops, uint32_t bits)
{
    if (loops == nullptr)
        return;
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next)
        OrLoopEdgeFlags(static_cast<LoopRecord*>(n->item), bits);
}

void OrRegionEdgeFlags(RegionRecord* region, uint32_t bits)
{
    ForEachRegionEdge(region, [bits](EdgeRecord* e) { e->flags |= bits; });
}

void OrRegionLoopFlags(RegionRecord* region, uint32_t bits)
{
    ForEachLoop(region, [bits](LoopRecord* l) { l->flags |= bits; });
}

void ClearRegionLoopFlags(RegionRecord* region)
{
    // Zeroes every flag bit of each loop; edge flags are untouched.
    ForEachLoop(region, [](LoopRecord* l) { l->flags = 0; });
}

EdgeRecord* FindLoopEdgeWithFlags(const LoopRecord* loop, uint32_t mask)
{
    if (loop == nullptr || loop->edges == nullptr)
        return nullptr;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next)
        if (Shares(static_cast<EdgeRecord*>(n->item), mask))
            return static_cast<EdgeRecord*>(n->item);
    return nullptr;
}

EdgeRecord* FindRegionEdgeWithFlags(const RegionRecord* region, uint32_t mask)
{
    EdgeRecord* found = nullptr;
    // First match in loop order, then edge order; later loops are still visited but not searched
    // once one is found.
    ForEachLoop(region, [&](LoopRecord* loop) {
        if (found == nullptr)
            found = FindLoopEdgeWithFlags(loop, mask);
    });
    return found;
}

EdgeRecord* FirstEdgeWithoutFlags(const LoopRecord* loop, uint32_t mask)
{
    if (loop == nullptr || loop->edges == nullptr)
        return nullptr;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next)
        if (!Shares(static_cast<EdgeRecord*>(n->item), mask))
            return static_cast<EdgeRecord*>(n->item);
    return nullptr;
}

EdgeRecord* LastEdgeWithoutFlags(const LoopRecord* loop, uint32_t mask)
{
    if (loop == nullptr || loop->edges == nullptr)
        return nullptr;
    for (KernelListNode* n = loop->edges->last; n != nullptr; n = n->prev)
        if (!Shares(static_cast<EdgeRecord*>(n->item), mask))
            return static_cast<EdgeRecord*>(n->item);
    return nullptr;
}

// Clears the source links of the region, its loops and their edges. A loop without an edge list
// returns before clearing, so it keeps its own source, and a region without a loop list keeps its
// own too.
void ForgetRegionSources(RegionRecord* region)
{
    if (region == nullptr || region->loops == nullptr)
        return;
    region->source = nullptr;
    region->sourceSerial = 0;
    ForEachLoop(region, [](LoopRecord* loop) {
        if (loop->edges == nullptr)
            return;
        loop->source = nullptr;
        loop->sourceSerial = 0;
        ForEachEdge(loop->edges, [](EdgeRecord* e) {
            e->source = nullptr;
            e->sourceSerial = 0;
        });
    });
}

// The first edge of the loop that IsCopyOf accepts; the searches below go list by list and return
// the first match.
EdgeRecord* FindEdgeCopyInLoop(const EdgeRecord* edge, const LoopRecord* loop)
{
    if (edge == nullptr || loop == nullptr || loop->edges == nullptr)
        return nullptr;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next)
        if (IsCopyOf(static_cast<EdgeRecord*>(n->item), edge))
            return static_cast<EdgeRecord*>(n->item);
    return nullptr;
}

EdgeRecord* FindEdgeCopyInLoopList(const EdgeRecord* edge, const KernelList* loops)
{
    if (loops == nullptr)
        return nullptr;
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next)
        if (EdgeRecord* q = FindEdgeCopyInLoop(edge, static_cast<LoopRecord*>(n->item)))
            return q;
    return nullptr;
}

EdgeRecord* FindEdgeCopyInRegion(const EdgeRecord* edge, const RegionRecord* region)
{
    return region != nullptr ? FindEdgeCopyInLoopList(edge, region->loops) : nullptr;
}

EdgeRecord* FindEdgeCopyInRegionList(const EdgeRecord* edge, const KernelList* regions)
{
    if (regions == nullptr)
        return nullptr;
    for (KernelListNode* n = regions->first; n != nullptr; n = n->next)
        if (EdgeRecord* q = FindEdgeCopyInRegion(edge, static_cast<RegionRecord*>(n->item)))
            return q;
    return nullptr;
}
