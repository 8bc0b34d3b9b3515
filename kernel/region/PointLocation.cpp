#include "kernel/region/PointLocation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "kernel/curve/CurveEdit.h"
#include "kernel/curve/CurveIntersect.h"
#include "kernel/curve/CurveOperations.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/BoxIndex.h"
#include "kernel/region/EdgeReadAhead.h"
#include "kernel/region/IndexedEdges.h"
#include "kernel/region/LoopLinks.h"
#include "kernel/region/RayQueries.h"

namespace {

// The running best of a nearest-point search.
struct NearestBest {
    bool found = false;
    double distance = 0.0;
    double along = 0.0; // tangential component of P - F
    LoopPosition position{nullptr, {0.0, 0}};
    Point2D point{0.0, 0.0};
};

void Offer(NearestBest& best, EdgeRecord* edge, const CurveParam& u, const Point2D& foot, const Point2D& p)
{
    double d = Distance2D(p, foot);
    if (best.found && d > best.distance + KernelEps)
        return;
    Point2D t{0.0, 0.0};
    double c = 0.0;
    if (EdgeTangentAt(edge, u, &t) && NormalizeVector(t, &t)) {
        Point2D off;
        SubtractVectors(p, foot, &off);
        c = DotProduct(off, t);
    }
    if (best.found && d >= best.distance - KernelEps && std::fabs(best.along) <= std::fabs(c))
        return;
    best.found = true;
    best.distance = d;
    best.along = c;
    best.position = LoopPosition{edge, u};
    best.point = foot;
}

void OfferEdge(NearestBest& best, EdgeRecord* edge, const Point2D& p, bool withEnds)
{
    if (edge->curve == nullptr)
        return;
    // An edge whose box lies farther than the best so far offers nothing that could be taken.
    if (best.found && BoxNearDistance(edge->curve->box, p) > best.distance + KernelEps)
        return;
    CurveParam u;
    Point2D foot;
    if (EdgeProjectPoint(edge, p, &u, &foot))
        Offer(best, edge, u, foot, p);
    if (withEnds) {
        CurveParam s = EdgeRunningStart(edge);
        CurveParam e = EdgeRunningEnd(edge);
        if (EdgePointAt(edge, s, &foot))
            Offer(best, edge, s, foot, p);
        if (EdgePointAt(edge, e, &foot))
            Offer(best, edge, e, foot, p);
    }
}

bool Report(const NearestBest& best, LoopPosition* position, Point2D* point)
{
    if (!best.found)
        return false;
    if (position != nullptr)
        *position = best.position;
    if (point != nullptr)
        *point = best.point;
    return true;
}

// Parity answer for a crossing count n >= 0: inside when n mod 2 equals k.
int ParityAnswer(int n, int k)
{
    return (n % 2) == k ? PointInside : PointOutside;
}

template <class Straight, class Turned>
int LocateByRays(const Point2D& p, int k, Straight straight, Turned turned)
{
    int n = straight(p);
    if (n == -1)
        return PointOnBoundary;
    if (n >= 0)
        return ParityAnswer(n, k);
    for (double s = M_PI / 2.0; s > KernelTol; s *= 0.51) {
        for (double a = s; a < 2.0 * M_PI - KernelTol; a += s) {
            n = turned(p, std::cos(a), std::sin(a));
            if (n == -1)
                return PointOnBoundary;
            if (n >= 0)
                return ParityAnswer(n, k);
        }
    }
    return PointUndecided;
}

bool LinkBeforeParam(const LinkRecord* link, const EdgeRecord* edge, double u)
{
    return edge->direction == -1 ? link->param.t > u : link->param.t < u;
}

// The loop's link list begins with the first link on the first edge or, when it has none, on
// the earliest following edge that has one.
void RotateLinksToFirstEdge(LoopRecord* loop)
{
    if (loop->links == nullptr || loop->links->count < 2 || loop->edges == nullptr)
        return;
    for (KernelListNode* e = loop->edges->first; e != nullptr; e = e->next) {
        for (KernelListNode* l = loop->links->first; l != nullptr; l = l->next) {
            if (static_cast<LinkRecord*>(l->item)->edge != e->item)
                continue;
            RotateListToNode(loop->links, l);
            return;
        }
    }
}

// The edges a nearest-point walk keeps, each with its box's near distance.
using NearCandidates = std::vector<std::pair<EdgeRecord*, double>>;

// One step of the walk that draws the bound of a nearest-point search with the ends offered: the
// bound shrinks to the farthest corner of the edge's box, and the edge is kept unless its box lies
// beyond the bound drawn so far (an edge without a curve is always kept).
void DrawBoundAndKeep(EdgeRecord* edge, const Point2D& p, double& bound, NearCandidates& near)
{
    const CurveRecord* c = edge->curve;
    if (c == nullptr) {
        near.emplace_back(edge, 0.0);
        return;
    }
    double far = BoxFarDistance(c->box, p);
    if (far < bound)
        bound = far;
    double distance = BoxNearDistance(c->box, p);
    if (!(distance > bound + KernelEps))
        near.emplace_back(edge, distance);
}

} // namespace

// ---- Nearest points ---------------------------------------------------------------------

bool EdgeProjectPoint(const EdgeRecord* edge, const Point2D& p, CurveParam* param, Point2D* foot)
{
    if (edge == nullptr || edge->curve == nullptr)
        return false;
    return ProjectPointOnCurve(edge->curve, p, param, foot);
}

bool EdgeProjectPointMasked(const EdgeRecord* edge, const Point2D& p, uint32_t mask, CurveParam* param, Point2D* foot)
{
    if (edge == nullptr || (edge->flags & mask) == 0)
        return false;
    return EdgeProjectPoint(edge, p, param, foot);
}

bool EdgeCurvatureAt(const EdgeRecord* edge, const CurveParam& param, double* curvature)
{
    if (edge == nullptr || edge->curve == nullptr)
        return false;
    return GetCurveCurvature(edge->curve, param, curvature);
}

double BoxNearDistance(const BoundingBox& b, const Point2D& p)
{
    return std::sqrt(BoxNearDistanceSquared(b, p));
}

double BoxFarDistance(const BoundingBox& b, const Point2D& p)
{
    return std::sqrt(BoxFarDistanceSquared(b, p));
}

bool NearestPointOnLoop(const LoopRecord* loop, const Point2D& p, bool withEnds, LoopPosition* position, Point2D* point)
{
    if (loop == nullptr || loop->edges == nullptr)
        return false;
    if (!withEnds) {
        NearestBest best;
        for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next)
            OfferEdge(best, static_cast<EdgeRecord*>(n->item), p, false);
        return Report(best, position, point);
    }
    // With the ends offered, the nearest point lies no farther than the farthest corner of any
    // edge's box (the bound): edges whose boxes lie beyond it are passed over. One walk draws the
    // bound and keeps, in the loop's order, each edge whose box does not lie beyond the bound as
    // drawn so far; the bound only shrinks, so every edge within the final bound is kept, and
    // those are offered in the loop's order as a walk with the final bound offers them.
    double bound = HUGE_VAL;
    NearCandidates near;
    EdgeReadAhead ahead(loop->edges->first, false);
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
        ahead.Step();
        DrawBoundAndKeep(static_cast<EdgeRecord*>(n->item), p, bound, near);
    }
    NearestBest best;
    for (const auto& [edge, distance] : near) {
        if (edge->curve != nullptr && distance > bound + KernelEps)
            continue;
        OfferEdge(best, edge, p, true);
    }
    return Report(best, position, point);
}

bool NearestPointOnEdges(const std::vector<EdgeRecord*>& edges, const Point2D& p, bool withEnds, double bound, LoopPosition* position,
                         Point2D* point)
{
    NearestBest best;
    for (EdgeRecord* edge : edges) {
        if (edge->curve != nullptr && BoxNearDistance(edge->curve->box, p) > bound + KernelEps)
            continue;
        OfferEdge(best, edge, p, withEnds);
    }
    return Report(best, position, point);
}

bool NearestPointOnMarkedEdges(const LoopRecord* loop, const Point2D& p, uint32_t mask, bool withEnds, LoopPosition* position,
                               Point2D* point)
{
    if (loop == nullptr || loop->edges == nullptr)
        return false;
    NearestBest best;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
        auto* edge = static_cast<EdgeRecord*>(n->item);
        if ((edge->flags & mask) != 0)
            OfferEdge(best, edge, p, withEnds);
    }
    return Report(best, position, point);
}

double DistanceToLoop(const LoopRecord* loop, const Point2D& p)
{
    Point2D q;
    if (!NearestPointOnLoop(loop, p, true, nullptr, &q))
        return -1.0;
    return Distance2D(p, q);
}

KernelListNode* NearestLoopOfList(const KernelList* loops, const Point2D& p, bool withEnds, LoopPosition* position, Point2D* point)
{
    if (loops == nullptr)
        return nullptr;
    KernelListNode* bestNode = nullptr;
    double bestDistance = 0.0;
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next) {
        LoopPosition here;
        Point2D q;
        if (!NearestPointOnLoop(static_cast<LoopRecord*>(n->item), p, withEnds, &here, &q))
            continue;
        double d = Distance2D(p, q);
        if (bestNode == nullptr || d < bestDistance) {
            bestNode = n;
            bestDistance = d;
            if (position != nullptr)
                *position = here;
            if (point != nullptr)
                *point = q;
        }
    }
    return bestNode;
}

LoopRecord* NearestLoopOfRegion(const RegionRecord* region, const Point2D& p, bool withEnds, LoopPosition* position, Point2D* point)
{
    if (region == nullptr)
        return nullptr;
    KernelListNode* n = NearestLoopOfList(region->loops, p, withEnds, position, point);
    return n != nullptr ? static_cast<LoopRecord*>(n->item) : nullptr;
}

bool NearestPointOnLoopSpan(const LoopRecord* loop, const LoopPosition& a, const LoopPosition& b, const Point2D& p, bool withEnds,
                            LoopPosition* position, Point2D* point)
{
    if (loop == nullptr || loop->edges == nullptr || a.edge == nullptr || b.edge == nullptr)
        return false;
    KernelListNode* na = FindEdgeNodeIn(loop, a.edge);
    KernelListNode* nb = FindEdgeNodeIn(loop, b.edge);
    if (na == nullptr || nb == nullptr)
        return false;
    NearestBest best;
    // On one edge with B not before A, the span is that edge between the two.
    bool oneEdge = na == nb && (a.edge->direction == -1 ? b.param.t <= a.param.t : b.param.t >= a.param.t);
    KernelListNode* n = na;
    for (int guard = 0; guard <= loop->edges->count + 1; ++guard) {
        auto* edge = static_cast<EdgeRecord*>(n->item);
        bool first = n == na && guard == 0;
        bool last = n == nb && (oneEdge || guard > 0);
        EdgeRecord* piece = CopyEdgeSpan(edge, first ? &a.param : nullptr, last ? &b.param : nullptr);
        if (piece != nullptr) {
            NearestBest local;
            OfferEdge(local, piece, p, withEnds);
            if (local.found) {
                local.position.edge = edge;
                if (!best.found || local.distance < best.distance - KernelEps ||
                    (local.distance <= best.distance + KernelEps && std::fabs(local.along) < std::fabs(best.along)))
                    best = local;
            }
            FreeEdge(piece);
        }
        if (last)
            break;
        n = n->next != nullptr ? n->next : loop->edges->first;
    }
    return Report(best, position, point);
}

// ---- Areas and extremes -----------------------------------------------------------------

double EdgeSignedArea(const EdgeRecord* edge, const Point2D* origin)
{
    if (edge == nullptr || edge->curve == nullptr)
        return 0.0;
    double a = CurveSignedArea(edge->curve, origin);
    return edge->direction == -1 ? -a : a;
}

double LoopSignedArea(const LoopRecord* loop)
{
    if (loop == nullptr || loop->edges == nullptr)
        return 0.0;
    Point2D centre;
    GetBoxCentre(loop->box, &centre);
    double sum = 0.0;
    EdgeReadAhead ahead(loop->edges->first, true);
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
        ahead.Step();
        sum += EdgeSignedArea(static_cast<EdgeRecord*>(n->item), &centre);
    }
    return sum;
}

double LoopListSignedArea(const KernelList* loops)
{
    double sum = 0.0;
    if (loops == nullptr)
        return 0.0;
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next)
        sum += LoopSignedArea(static_cast<LoopRecord*>(n->item));
    return sum;
}

double RegionSignedArea(const RegionRecord* region)
{
    return region != nullptr ? LoopListSignedArea(region->loops) : 0.0;
}

double LoopRightmostPoint(const LoopRecord* loop, LoopPosition* position)
{
    EdgeRecord* first = GetLoopFirstEdge(loop);
    Point2D s;
    if (first == nullptr || !EdgeStartPoint(first, &s))
        return -HUGE_VAL;
    double x = s.x;
    LoopPosition best{first, EdgeRunningStart(first)};
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
        auto* edge = static_cast<EdgeRecord*>(n->item);
        CurveParam u;
        if (edge->curve != nullptr && UpdateCurveRightmost(edge->curve, &x, &u))
            best = LoopPosition{edge, u};
    }
    if (position != nullptr)
        *position = best;
    return x;
}

double LoopSignedAreaAndRightmost(const LoopRecord* loop, double* rightmost, LoopPosition* position)
{
    *rightmost = -HUGE_VAL;
    if (loop == nullptr || loop->edges == nullptr)
        return 0.0;
    EdgeRecord* first = GetLoopFirstEdge(loop);
    Point2D s;
    bool extremes = first != nullptr && EdgeStartPoint(first, &s);
    double x = extremes ? s.x : -HUGE_VAL;
    LoopPosition best{first, extremes ? EdgeRunningStart(first) : CurveParam{0.0, 0}};
    Point2D centre;
    GetBoxCentre(loop->box, &centre);
    double sum = 0.0;
    EdgeReadAhead ahead(loop->edges->first, true);
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
        ahead.Step();
        auto* edge = static_cast<EdgeRecord*>(n->item);
        sum += EdgeSignedArea(edge, &centre);
        CurveParam u;
        if (extremes && edge->curve != nullptr && UpdateCurveRightmost(edge->curve, &x, &u))
            best = LoopPosition{edge, u};
    }
    *rightmost = x;
    if (extremes && position != nullptr)
        *position = best;
    return sum;
}

// ---- Point location ---------------------------------------------------------------------

int PointInRegion(const RegionRecord* region, const Point2D& p)
{
    return LocateByRays(
        p, 1, [&](const Point2D& q) { return RegionRayCrossings(region, q, true); },
        [&](const Point2D& q, double c, double s) { return RegionRayCrossingsAtAngle(region, q, c, s, true); });
}

int PointInRegionList(const KernelList* regions, const Point2D& p)
{
    if (regions == nullptr)
        return PointOutside;
    for (KernelListNode* n = regions->first; n != nullptr; n = n->next) {
        int code = PointInRegion(static_cast<RegionRecord*>(n->item), p);
        if (code == PointInside || code == PointOnBoundary)
            return code;
    }
    return PointOutside;
}

int PointInLoop(const LoopRecord* loop, const Point2D& p)
{
    return PointInLoopOfOrientation(loop, LoopOrientation(loop), p);
}

int PointInLoopOfOrientation(const LoopRecord* loop, int orientation, const Point2D& p)
{
    int k = orientation == LoopCounterClockwise ? 1 : 0;
    return LocateByRays(
        p, k, [&](const Point2D& q) { return LoopRayCrossings(loop, q, true); },
        [&](const Point2D& q, double c, double s) { return LoopRayCrossingsAtAngle(loop, q, c, s, true); });
}

void PointsInLoop(const LoopRecord* loop, int orientation, const std::vector<Point2D>& points, std::vector<int>& codes)
{
    codes.assign(points.size(), PointOutside);
    // The points by height (a point not finite is asked alone), so that each edge finds the few
    // whose rays its box can reach.
    std::vector<double> heights;
    std::vector<size_t> order;
    for (size_t i = 0; i < points.size(); ++i)
        if (std::isfinite(points[i].x) && std::isfinite(points[i].y))
            order.push_back(i);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return points[a].y < points[b].y; });
    heights.reserve(order.size());
    for (size_t i : order)
        heights.push_back(points[i].y);
    // Each point's crossings summed in edge order as LoopRayCrossings sums them: a negative count
    // ends the sum and is its answer.
    std::vector<int> sums(points.size(), 0);
    if (!order.empty() && loop != nullptr && loop->edges != nullptr) {
        // CountRayCrossings passes over a curve whose box lies more than KernelEps above, below
        // or left of the point, by those very sums; they grow with the point's coordinates, so
        // the points it does not pass over by height are one run of the sorted heights, and a box
        // that every point passes over is known by the lowest, the highest and the leftmost.
        double eps = KernelEps;
        double lowest = heights.front();
        double highest = heights.back();
        double leftmost = HUGE_VAL;
        for (size_t i : order)
            leftmost = std::fmin(leftmost, points[i].x);
        EdgeReadAhead ahead(loop->edges->first, false);
        for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
            ahead.Step();
            const CurveRecord* curve = static_cast<EdgeRecord*>(n->item)->curve;
            if (curve == nullptr)
                continue;
            const BoundingBox& b = curve->box;
            if (leftmost - eps > b.xmax || lowest - eps > b.ymax || highest + eps < b.ymin)
                continue;
            auto from = std::partition_point(heights.begin(), heights.end(), [&](double y) { return y + eps < b.ymin; });
            auto to = std::partition_point(from, heights.end(), [&](double y) { return !(y - eps > b.ymax); });
            for (auto j = from; j != to; ++j) {
                size_t i = order[static_cast<size_t>(j - heights.begin())];
                if (sums[i] < 0)
                    continue;
                int k = CountRayCrossings(curve, points[i], true);
                sums[i] = k < 0 ? k : sums[i] + k;
            }
        }
    }
    int k = orientation == LoopCounterClockwise ? 1 : 0;
    for (size_t i : order) {
        if (sums[i] == -1)
            codes[i] = PointOnBoundary;
        else if (sums[i] >= 0)
            codes[i] = ParityAnswer(sums[i], k);
        else
            codes[i] = PointInLoopOfOrientation(loop, orientation, points[i]); // a degenerate ray: the turned rays decide
    }
    for (size_t i = 0; i < points.size(); ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            codes[i] = PointInLoopOfOrientation(loop, orientation, points[i]);
}

LoopRecord* InnerOfTwoLoops(LoopRecord* a, LoopRecord* b)
{
    Point2D p;
    if (LoopSamplePoint(a, &p, nullptr) && PointInLoop(b, p) == PointInside)
        return a;
    if (LoopSamplePoint(b, &p, nullptr) && PointInLoop(a, p) == PointInside)
        return b;
    return nullptr;
}

bool LoopSideAtNearestPoint(const LoopRecord* loop, const Point2D& p, Point2D* nearest, double* cross)
{
    LoopIndexCache index;
    return LoopSideAtNearestPoint(loop, p, nearest, cross, index);
}

bool LoopSideAtNearestPoint(const LoopRecord* loop, const Point2D& p, Point2D* nearest, double* cross, LoopIndexCache& index)
{
    LoopPosition at;
    Point2D f;
    if (!index.Nearest(loop, p, true, &at, &f))
        return false;
    Point2D t;
    if (!EdgeTangentAt(at.edge, at.param, &t))
        return false;
    Point2D off;
    SubtractVectors(p, f, &off);
    *nearest = f;
    *cross = CrossProduct(off, t);
    return true;
}

int PointSideOfLoop(const LoopRecord* loop, const Point2D& p, int mode)
{
    if (mode == 1)
        return 1;
    if (mode == 2)
        return -1;
    if (mode != 3)
        return 0;
    Point2D f;
    double c;
    if (!LoopSideAtNearestPoint(loop, p, &f, &c) || std::fabs(c) <= KernelEps)
        return 0;
    return c > 0.0 ? 1 : -1;
}

// ---- Orientation and reversal -----------------------------------------------------------

namespace {

// Whether loops of the summed signed area are thinner than the tolerance: the area over the
// length is a width (a quarter of a thin triangle's height, half a thin strip's width, half a
// circle's radius). The length is summed only when the edges could be long enough for it.
template <typename EachLoop>
bool ThinnerThanTolerance(double area, EachLoop each)
{
    double reach = 0.0;
    each([&](const LoopRecord* loop) {
        const BoundingBox& b = loop->box;
        if (loop->edges != nullptr)
            reach += 4.0 * std::hypot(b.xmax - b.xmin, b.ymax - b.ymin) * static_cast<double>(loop->edges->count);
    });
    if (4.0 * std::fabs(area) > KernelEps * reach)
        return false;
    double length = 0.0;
    each([&](const LoopRecord* loop) {
        if (loop->edges != nullptr)
            for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
                const auto* edge = static_cast<EdgeRecord*>(n->item);
                if (edge->curve != nullptr)
                    length += CurveLength(edge->curve);
            }
    });
    return 4.0 * std::fabs(area) <= KernelEps * length;
}

} // namespace

bool LoopBoundsNoArea(const LoopRecord* loop, double area)
{
    return ThinnerThanTolerance(area, [&](auto visit) { visit(loop); });
}

bool LoopsBoundNoArea(const KernelList* loops, double area)
{
    return ThinnerThanTolerance(area, [&](auto visit) {
        if (loops != nullptr)
            for (KernelListNode* n = loops->first; n != nullptr; n = n->next)
                visit(static_cast<const LoopRecord*>(n->item));
    });
}

int LoopOrientation(const LoopRecord* loop)
{
    if (loop == nullptr || !loop->closed || loop->edges == nullptr)
        return LoopUnoriented;
    return LoopOrientationOfArea(loop, LoopSignedArea(loop));
}

int LoopOrientationOfArea(const LoopRecord* loop, double a)
{
    if (loop == nullptr || !loop->closed || loop->edges == nullptr)
        return LoopUnoriented;
    if (LoopBoundsNoArea(loop, a))
        return LoopUnoriented;
    return a > 0.0 ? LoopCounterClockwise : LoopClockwise;
}

void SetLoopOrientation(LoopRecord* loop, bool counterClockwise)
{
    if (loop == nullptr || !loop->closed)
        return;
    if ((LoopOrientation(loop) == LoopCounterClockwise) != counterClockwise)
        ReverseLoop(loop);
}

// One walk in the list's present order turns each node round and each edge with it. An edge's
// joint (corner class, joint parameter, excursion) lies at its running end, which after the turn
// is the joint of the edge that ran before it: each edge takes over the joint of the one before
// (the first that of the last), with the turn's sides swapped. The joint handed on is read before
// the walk overwrites it.
static_assert(offsetof(EdgeRecord, excursion) + sizeof(Point2D) - offsetof(EdgeRecord, direction) <= 64,
              "the fields an edge's turn touches span at most two cache lines");

namespace {

// The joint an edge hands on to the next one the walk turns, starting with the last edge's.
struct JointCarry {
    uint8_t cls;
    CurveParam param;
    Point2D excursion;

    explicit JointCarry(const EdgeRecord* last) : cls(last->cornerClass), param(last->jointParam), excursion(last->excursion) {}
    // Turns the edge round, gives it the joint carried and takes its own joint on.
    void Turn(EdgeRecord* edge)
    {
        uint8_t ownClass = edge->cornerClass;
        CurveParam ownParam = edge->jointParam;
        Point2D ownExcursion = edge->excursion;
        edge->direction = -edge->direction;
        edge->cornerClass = cls == 1 ? 3 : cls == 3 ? 1 : cls;
        edge->jointParam = param;
        edge->excursion = excursion;
        cls = ownClass;
        param = ownParam;
        excursion = ownExcursion;
    }
};

// The edge records some nodes ahead are asked for early: met for the first time in a long loop
// they are rarely in the cache. Only the list's links ahead are followed, never changed.
constexpr int TurnReadAhead = 12;

// The fields a turn reads and writes (direction to excursion) lie in one stretch of the record no
// longer than a cache line: on the lines of its first and last byte.
void PrefetchTurnFields(const KernelListNode* ahead)
{
    const auto* record = static_cast<const EdgeRecord*>(ahead->item);
    __builtin_prefetch(&record->direction, 1);
    __builtin_prefetch(reinterpret_cast<const char*>(&record->excursion + 1) - 1, 1);
}

void SwapEnds(KernelList* list)
{
    KernelListNode* first = list->first;
    list->first = list->last;
    list->last = first;
}

} // namespace

void ReverseEdgeList(KernelList* edges)
{
    if (edges == nullptr || edges->count == 0)
        return;
    JointCarry carry(static_cast<const EdgeRecord*>(edges->last->item));
    KernelListNode* ahead = edges->first;
    for (int i = 0; i < TurnReadAhead && ahead != nullptr; ++i)
        ahead = ahead->next;
    for (KernelListNode* n = edges->first; n != nullptr;) {
        if (ahead != nullptr) {
            PrefetchTurnFields(ahead);
            ahead = ahead->next;
        }
        KernelListNode* next = n->next;
        n->next = n->prev;
        n->prev = next;
        carry.Turn(static_cast<EdgeRecord*>(n->item));
        n = next;
    }
    SwapEnds(edges);
}

// The walk that turns the edges also reads each curve's box for the nearest point's bound: the
// bound is the least far distance of all boxes, whatever order they come in, and an edge within
// the final bound is within every bound drawn before it, so the edges kept in the turning walk's
// order, read backwards and filtered by the final bound, are offered in the turned loop's order
// exactly as NearestPointOnLoop offers them. They are offered only once every edge is turned.
bool ReverseLoopFindingNearest(LoopRecord* loop, const Point2D& p, LoopPosition* position, Point2D* point)
{
    if (loop == nullptr || loop->edges == nullptr || loop->edges->count == 0) {
        ReverseLoop(loop);
        return NearestPointOnLoop(loop, p, true, position, point);
    }
    KernelList* edges = loop->edges;
    JointCarry carry(static_cast<const EdgeRecord*>(edges->last->item));
    // The curves are asked for nearer than the edges, whose records were asked for some steps before.
    constexpr int CurveAhead = TurnReadAhead / 2;
    KernelListNode* ahead = edges->first;
    for (int i = 0; i < TurnReadAhead && ahead != nullptr; ++i)
        ahead = ahead->next;
    KernelListNode* curveAhead = edges->first;
    for (int i = 0; i < CurveAhead && curveAhead != nullptr; ++i)
        curveAhead = curveAhead->next;
    double bound = HUGE_VAL;
    NearCandidates near;
    for (KernelListNode* n = edges->first; n != nullptr;) {
        if (ahead != nullptr) {
            PrefetchTurnFields(ahead);
            ahead = ahead->next;
        }
        if (curveAhead != nullptr) {
            __builtin_prefetch(static_cast<const EdgeRecord*>(curveAhead->item)->curve);
            curveAhead = curveAhead->next;
        }
        KernelListNode* next = n->next;
        n->next = n->prev;
        n->prev = next;
        auto* edge = static_cast<EdgeRecord*>(n->item);
        carry.Turn(edge);
        n = next;
        DrawBoundAndKeep(edge, p, bound, near);
    }
    SwapEnds(edges);
    ReverseList(loop->links);
    NearestBest best;
    for (auto it = near.rbegin(); it != near.rend(); ++it) {
        if (it->first->curve != nullptr && it->second > bound + KernelEps)
            continue;
        OfferEdge(best, it->first, p, true);
    }
    return Report(best, position, point);
}

void ReverseLoop(LoopRecord* loop)
{
    if (loop == nullptr)
        return;
    ReverseEdgeList(loop->edges);
    ReverseList(loop->links);
}

void ReverseRegionLoops(RegionRecord* region)
{
    if (region == nullptr || region->loops == nullptr)
        return;
    for (KernelListNode* n = region->loops->first; n != nullptr; n = n->next)
        ReverseLoop(static_cast<LoopRecord*>(n->item));
}

bool OrientOpenLoopFrom(LoopRecord* loop, const Point2D& p)
{
    if (loop == nullptr || loop->closed)
        return false;
    Point2D s;
    Point2D e;
    if (!LoopStartPoint(loop, &s) || !LoopEndPoint(loop, &e))
        return false;
    if (Distance2D(p, e) < Distance2D(p, s)) {
        ReverseLoop(loop);
        return true;
    }
    return false;
}

// ---- Loop starts and splits -------------------------------------------------------------

int RotateClosedLoopStart(LoopRecord* loop, const LoopPosition* position)
{
    if (loop == nullptr || loop->edges == nullptr || loop->edges->count == 0 || !loop->closed)
        return 0;
    if (position == nullptr || position->edge == nullptr)
        return 1;
    EdgeRecord* e = position->edge;
    KernelListNode* node = FindEdgeNodeIn(loop, e);
    if (node == nullptr || e->curve == nullptr)
        return 0;
    double u = position->param.t;
    KernelListNode* chosen;
    if (std::fabs(u - EdgeRunningEnd(e).t) <= KernelTol) {
        if (node->next == nullptr)
            return 1;
        chosen = node->next;
    } else if (std::fabs(u - EdgeRunningStart(e).t) <= KernelTol) {
        chosen = node;
    } else {
        EdgeRecord* copy = CopyEdge(e);
        if (copy == nullptr)
            return 0;
        CurveParam at = position->param;
        SetEdgeSpan(copy, nullptr, &at);
        if (InsertItemBefore(loop->edges, node, copy) == nullptr) {
            FreeEdge(copy);
            return 0;
        }
        copy->loop = loop;
        if (copy->cornerClass == 4)
            copy->cornerClass = 2;
        SetEdgeSpan(e, &at, nullptr);
        if (loop->links != nullptr)
            for (KernelListNode* l = loop->links->first; l != nullptr; l = l->next) {
                auto* link = static_cast<LinkRecord*>(l->item);
                if (link->edge == e && LinkBeforeParam(link, e, u))
                    link->edge = copy;
            }
        chosen = node;
    }
    RotateListToNode(loop->edges, chosen);
    RotateLinksToFirstEdge(loop);
    return 1;
}

int RotateLoopStartToNearest(LoopRecord* loop, const Point2D& p, bool withEnds, Point2D* point)
{
    LoopPosition at;
    if (!NearestPointOnLoop(loop, p, withEnds, &at, point))
        return 0;
    return RotateClosedLoopStart(loop, &at);
}

bool RotateLoopStartToEdge(LoopRecord* loop, EdgeRecord* edge)
{
    if (loop == nullptr || loop->edges == nullptr)
        return false;
    KernelListNode* node = FindEdgeNodeIn(loop, edge);
    if (node == nullptr)
        return false;
    RotateListToNode(loop->edges, node);
    return true;
}

bool RotateLoopStartToNearestEdge(LoopRecord* loop, const Point2D& p)
{
    LoopPosition at;
    if (!NearestPointOnLoop(loop, p, false, &at, nullptr))
        return false;
    return RotateLoopStartToEdge(loop, at.edge);
}

int RotateLoopStartToEdgeMiddle(LoopRecord* loop, EdgeRecord* edge, const Point2D* p)
{
    if (loop == nullptr || loop->edges == nullptr || loop->edges->count == 0)
        return 0;
    if (edge == nullptr) {
        edge = GetLoopFirstEdge(loop);
        if (p != nullptr) {
            double bestDistance = 0.0;
            EdgeRecord* best = nullptr;
            for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
                auto* candidate = static_cast<EdgeRecord*>(n->item);
                Point2D m;
                if (!EdgeMidPoint(candidate, &m))
                    continue;
                double d = Distance2D(m, *p);
                if (best == nullptr || d < bestDistance) {
                    best = candidate;
                    bestDistance = d;
                }
            }
            if (best != nullptr)
                edge = best;
        }
    }
    if (edge->curve == nullptr)
        return 0;
    LoopPosition at{edge, CurveParam{(edge->curve->start.t + edge->curve->end.t) / 2.0, 0}};
    FixEdgeParamSegment(edge, &at.param);
    return RotateClosedLoopStart(loop, &at);
}

EdgeRecord* SplitEdgeAtPosition(LoopRecord* loop, const LoopPosition& position)
{
    if (loop == nullptr || !loop->closed || loop->edges == nullptr || position.edge == nullptr || position.edge->curve == nullptr)
        return nullptr;
    EdgeRecord* e = position.edge;
    double u = position.param.t;
    if (std::fabs(u - e->curve->start.t) <= KernelTol || std::fabs(u - e->curve->end.t) <= KernelTol)
        return nullptr;
    KernelListNode* node = FindEdgeNodeIn(loop, e);
    if (node == nullptr)
        return nullptr;
    EdgeRecord* copy = CopyEdge(e);
    if (copy == nullptr)
        return nullptr;
    CurveParam at = position.param;
    SetEdgeSpan(copy, nullptr, &at);
    if (InsertItemBefore(loop->edges, node, copy) == nullptr) {
        FreeEdge(copy);
        return nullptr;
    }
    copy->loop = loop;
    SetEdgeSpan(e, &at, nullptr);
    return copy;
}

EdgeRecord* SplitEdgeAtNearestPoint(LoopRecord* loop, const Point2D& p, Point2D* point)
{
    LoopPosition at;
    if (!NearestPointOnLoop(loop, p, true, &at, point))
        return nullptr;
    return SplitEdgeAtPosition(loop, at);
}

// ---- Region edge walk -------------------------------------------------------------------

void ResetEdgeWalk(EdgeWalkState* state)
{
    state->loopNode = nullptr;
    state->edgeNode = nullptr;
    state->started = false;
}

EdgeRecord* NextEdgeOfRegion(const RegionRecord* region, EdgeWalkState* state)
{
    if (region == nullptr || region->loops == nullptr)
        return nullptr;
    if (!state->started) {
        state->started = true;
        state->loopNode = region->loops->first;
        state->edgeNode = nullptr;
    } else if (state->loopNode == nullptr) {
        return nullptr;
    } else if (state->edgeNode != nullptr) {
        state->edgeNode = state->edgeNode->next;
        if (state->edgeNode != nullptr)
            return static_cast<EdgeRecord*>(state->edgeNode->item);
        state->loopNode = state->loopNode->next;
    }
    while (state->loopNode != nullptr) {
        auto* loop = static_cast<LoopRecord*>(state->loopNode->item);
        if (loop->edges != nullptr && loop->edges->first != nullptr) {
            state->edgeNode = loop->edges->first;
            return static_cast<EdgeRecord*>(state->edgeNode->item);
        }
        state->loopNode = state->loopNode->next;
    }
    state->edgeNode = nullptr;
    return nullptr;
}
