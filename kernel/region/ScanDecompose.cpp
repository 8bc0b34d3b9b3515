/*
 * Cuts a region into pieces along horizontal cuts. FindTurningPoints gathers the boundary's
 * turning points, sorted by y and then x. SplitAtTurningPoints casts a +x ray from each turning
 * point to the nearest boundary and joins the two places with a link pair kept on the region's
 * loops. It then orders the links that share a point and traces each piece by crossing cuts and
 * following the boundary. ScanDecomposeEx runs one split on a copy of the region, half-turns every
 * piece, and splits each again with the second mask. It then turns the results back and tags the
 * cut edges by direction. Region links are the shared state, cleared before and after each split.
 */
#include "kernel/region/ScanDecompose.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "kernel/curve/AxisExtremum.h"
#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/KernelMemory.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/LoopLinks.h"
#include "kernel/region/LoopQueries.h"
#include "kernel/region/LoopTransforms.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RayQueries.h"
#include "kernel/region/RecordLists.h"

namespace {

// A zero mask selects every edge; any other mask needs at least one of its bits set on the edge.
bool Masked(const EdgeRecord* e, uint32_t mask)
{
    return mask == 0 || (e->flags & mask) != 0;
}

// Duplicates are looked for only among the current loop's points, from loopStart onward. Returns
// false and adds nothing when the same point is already there. The hit starts equal to the point,
// and the link starts null.
bool AddTurningPoint(std::vector<TurningPoint>& points, size_t loopStart, const Point2D& p, EdgeRecord* edge, const CurveParam& param)
{
    for (size_t i = loopStart; i < points.size(); ++i)
        if (PointsEqual(points[i].point, p))
            return false;
    points.push_back(TurningPoint{p, p, edge, param, nullptr});
    return true;
}

// Y values within KernelEps count as one row, and x then decides. For example, (5, 1) sorts after
// (2, 1 + 1e-12).
bool Before(const TurningPoint& a, const TurningPoint& b)
{
    if (std::fabs(a.point.y - b.point.y) > KernelEps)
        return a.point.y < b.point.y;
    return a.point.x < b.point.x;
}

// A copy of the loop's boundary from one place to another in running order (all round the loop
// when the two places are one).
void CopyBoundary(const LoopRecord* loop, EdgeRecord* fromEdge, const CurveParam& from, EdgeRecord* toEdge, const CurveParam& to,
                  KernelList* out)
{
    // An edge that is not on the loop leaves out unchanged.
    std::vector<EdgeRecord*> edges = EdgesOf(loop);
    size_t n = edges.size();
    size_t i = static_cast<size_t>(std::find(edges.begin(), edges.end(), fromEdge) - edges.begin());
    size_t j = static_cast<size_t>(std::find(edges.begin(), edges.end(), toEdge) - edges.begin());
    if (i >= n || j >= n)
        return;
    // Whether b comes after a in running order: a reversed edge (direction -1) runs with falling
    // parameter.
    auto ahead = [&](const EdgeRecord* e, double a, double b) { return e->direction == -1 ? b < a : b > a; };
    // Only when both places are on one edge and the end is ahead by more than KernelTol does the
    // copy stay on that edge. Otherwise the walk goes all round the loop and meets the edge again.
    bool sameEdgeForward = i == j && ahead(fromEdge, from.t, to.t) && std::fabs(from.t - to.t) > KernelTol;
    size_t k = i;
    // Up to n + 1 steps, so a walk that starts and ends on one edge visits it twice. For example,
    // with n = 3 and i = j = 1, the edges visited are 1, 2, 0 and 1.
    for (size_t step = 0; step <= n; ++step) {
        EdgeRecord* e = edges[k];
        bool first = step == 0;
        bool last = k == j && (step > 0 || sameEdgeForward);
        // Only the first copy is bounded at from, and only the last copy is bounded at to; the
        // edges between are passed with no bounds.
        EdgeRecord* copy = CopyEdgeSpan(e, first ? &from : nullptr, last ? &to : nullptr);
        if (copy != nullptr) {
            // The copies are detached from the source loop and its partner edges so that the new
            // piece holds them alone.
            copy->loop = nullptr;
            copy->partner = nullptr;
            if (AppendItem(out, copy) == nullptr)
                FreeEdge(copy);
        }
        if (last)
            return;
        k = (k + 1) % n;
    }
}

// A straight edge from p to q, flagged EdgeCutTraced so that MarkCutsByDirection can find it
// later. Equal points give null, so no zero-length cut is made.
EdgeRecord* CutEdge(const Point2D& p, const Point2D& q)
{
    if (PointsEqual(p, q))
        return nullptr;
    CurveRecord* line = NewLineCurve(p, q);
    if (line == nullptr)
        return nullptr;
    EdgeRecord* edge = NewEdge(nullptr, line, 1);
    if (edge == nullptr) {
        FreeCurve(line);
        return nullptr;
    }
    edge->flags = EdgeCutTraced;
    return edge;
}

// One piece: from the link across its cut, along the boundary to the next link, across, and so
// on until the walk is back.
LoopRecord* TracePiece(LinkRecord* start, std::set<const LinkRecord*>& departed, int limit)
{
    // Each link the walk leaves is put in departed, so SplitAtTurningPoints never starts another
    // trace from it. The limit stops a walk that never comes back to its start.
    KernelList* edges = NewList();
    if (edges == nullptr)
        return nullptr;
    LinkRecord* current = start;
    for (int guard = 0; guard < limit; ++guard) {
        departed.insert(current);
        LinkRecord* arrive = current->partner;
        if (arrive == nullptr)
            break;
        if (EdgeRecord* cut = CutEdge(current->point, arrive->point))
            if (AppendItem(edges, cut) == nullptr)
                FreeEdge(cut);
        LinkRecord* next = NextLinkOnLoop(arrive);
        if (next == nullptr)
            break;
        // A next link at the same place leaves at once; the arriving link itself is reached
        // again only round the whole loop.
        if (next == arrive || !PointsEqual(next->point, arrive->point))
            CopyBoundary(arrive->edge->loop, arrive->edge, arrive->param, next->edge, next->param, edges);
        current = next;
        if (current == start)
            break;
    }
    // A walk that produced no edges gives no piece.
    if (edges->count == 0) {
        FreeList(edges);
        return nullptr;
    }
    LoopRecord* piece = NewLoop(nullptr, edges);
    if (piece == nullptr) {
        // When the loop cannot be made, its edges and their list are freed here.
        FreeListAndItems(edges, FreeEdge);
        return nullptr;
    }
    // The pieces of joints moved by rounding meet again.
    for (KernelListNode* n = edges->first; n != nullptr && n->next != nullptr; n = n->next)
        JoinEdgeEnds(static_cast<EdgeRecord*>(n->item), static_cast<EdgeRecord*>(n->next->item));
    // The joint from the last edge back to the first closes the loop; a single edge has no such
    // joint.
    if (edges->count > 1)
        JoinEdgeEnds(static_cast<EdgeRecord*>(edges->last->item), static_cast<EdgeRecord*>(edges->first->item));
    // The box and the closed state are recomputed because JoinEdgeEnds may have moved edge ends.
    RefreshLoopBox(piece);
    UpdateLoopClosed(piece);
    return piece;
}

// Swaps the trace flag for a direction flag, chosen by the sign of the start tangent's x. A
// tangent with x exactly zero counts as leftward. It runs after the pieces are turned back, so the
// direction is in the region's own frame.
void MarkCutsByDirection(LoopRecord* piece)
{
    for (EdgeRecord* e : EdgesOf(piece)) {
        if ((e->flags & EdgeCutTraced) == 0)
            continue;
        e->flags &= ~EdgeCutTraced;
        Point2D t;
        if (EdgeStartTangent(e, &t))
            e->flags |= t.x > 0.0 ? EdgeCutRightward : EdgeCutLeftward;
    }
}

// A rotation by cos -1 and sin 0 is 180 degrees about the centre. Applying it twice restores the
// loop, which is how ScanDecomposeEx undoes it.
void HalfTurn(LoopRecord* loop, const Point2D& centre)
{
    RotateLoopCosSin(loop, centre, -1.0, 0.0);
}

// The angle of a cut leaving a loop at its link, turned counter-clockwise from the loop's running
// direction there: the region lies to the left, so a cut runs between 0 (straight on) and pi
// (straight back).
double CutAngle(const LinkRecord* link)
{
    Point2D p;
    Point2D t;
    // The cut's direction, from this link to its partner.
    Point2D c{link->partner->point.x - link->point.x, link->partner->point.y - link->point.y};
    if (!EdgePointAndTangentAt(link->edge, link->param, &p, &t))
        return 0.0;
    // atan2(cross, dot) is the signed angle from the tangent to the cut, in (-pi, pi]. Values
    // below -pi/2 are lifted by 2pi so that a cut just clockwise of straight back sorts past pi.
    // For example, -3 becomes about 3.28.
    double a = std::atan2(CrossProduct(t, c), DotProduct(t, c));
    return a < -0.5 * M_PI ? a + 2.0 * M_PI : a;
}

// Cuts that leave a loop at one point (turning points at one height, one ray passing through the
// other's point) are ordered so that a walk takes the right one: whether it comes along the loop
// or across a cut, the next way out is the first one turning clockwise from where it came, so the
// links at the point run from the cut nearest straight back to the one nearest straight on.
void OrderCutsAtSharedPoints(const RegionRecord* region)
{
    for (LoopRecord* loop : LoopsOf(region)) {
        if (loop->links == nullptr)
            continue;
        // Links at one point are assumed to sit next to each other in the loop's list, so each run
        // of equal points forms a group.
        for (KernelListNode* n = loop->links->first; n != nullptr;) {
            std::vector<KernelListNode*> group{n};
            KernelListNode* m = n->next;
            while (m != nullptr && PointsEqual(static_cast<LinkRecord*>(m->item)->point, static_cast<LinkRecord*>(n->item)->point)) {
                group.push_back(m);
                m = m->next;
            }
            if (group.size() > 1) {
                std::vector<LinkRecord*> links;
                for (KernelListNode* g : group)
                    links.push_back(static_cast<LinkRecord*>(g->item));
                // CutAngle reads the partner, so a group is reordered only when every link in it
                // has one.
                if (std::all_of(links.begin(), links.end(), [](const LinkRecord* l) { return l->partner != nullptr; })) {
                    // The sort puts the largest angle first, and the stable sort keeps list order
                    // for equal angles.
                    std::stable_sort(links.begin(), links.end(),
                                     [](const LinkRecord* a, const LinkRecord* b) { return CutAngle(a) > CutAngle(b); });
                    // Only the items are swapped among the group's nodes, so the list keeps its
                    // length and its nodes.
                    for (size_t i = 0; i < group.size(); ++i)
                        group[i]->item = links[i];
                }
            }
            n = m;
        }
    }
}

} // namespace

void FreeTurningPoint(TurningPoint* point)
{
    KernelFree(point);
}

// Two sources feed the list. The first is y extrema strictly inside an edge, kept when the
// tangent's x sign agrees with the extremum's sense. The second is vertices where the vertical
// direction reverses without a left turn. Each loop's points are removed as duplicates separately.
// The result is copied into kernel-allocated records.
KernelList* FindTurningPoints(const RegionRecord* region, uint32_t mask, int allTurns)
{
    std::vector<TurningPoint> points;
    for (LoopRecord* loop : LoopsOf(region)) {
        size_t loopStart = points.size();
        std::vector<EdgeRecord*> edges = EdgesOf(loop);
        for (size_t i = 0; i < edges.size(); ++i) {
            EdgeRecord* e = edges[i];
            if (e->curve == nullptr || !Masked(e, mask))
                continue;
            // Extremes in y inside the edge.
            OwnedList extrema(NewList());
            if (extrema != nullptr) {
                FindCurveAxisExtrema(e->curve, 1, extrema.get());
                for (KernelListNode* n = extrema->first; n != nullptr; n = n->next) {
                    auto* x = static_cast<AxisExtremum*>(n->item);
                    // Extrema at an edge's own ends are skipped; the vertex test below covers
                    // those places.
                    if (std::fabs(x->t - e->curve->start.t) > KernelTol && std::fabs(x->t - e->curve->end.t) > KernelTol) {
                        CurveParam u;
                        MakeEdgeParam(e, x->t, &u);
                        Point2D p;
                        Point2D t;
                        if (EdgePointAndTangentAt(e, u, &p, &t) && ((x->sense > 0 && t.x > 0.0) || (x->sense < 0 && t.x < 0.0)))
                            AddTurningPoint(points, loopStart, p, e, u);
                    }
                    FreeAxisExtremum(x);
                }
            }
            // The vertex to the next edge.
            bool last = i + 1 == edges.size();
            // An open loop has no vertex after its last edge.
            if (last && !loop->closed)
                continue;
            EdgeRecord* f = edges[last ? 0 : i + 1];
            Point2D t1;
            Point2D t2;
            Point2D p;
            if (!EdgeEndPointAndTangent(e, &p, &t1) || !EdgeStartTangent(f, &t2) || !NormalizeVector(t1, &t1) || !NormalizeVector(t2, &t2))
                continue;
            // One tangent points up or level and the other down or level, within KernelTol. For
            // example, (0.6, 0.8) followed by (0.6, -0.8) flips, and their cross product of -0.96
            // also passes the turn test below.
            bool flips = (t1.y >= -KernelTol && t2.y <= KernelTol) || (t1.y <= KernelTol && t2.y >= -KernelTol);
            // A left turn, with cross product above KernelTol, is not a turning point.
            if (!flips || CrossProduct(t1, t2) > KernelTol)
                continue;
            // Without allTurns, two level tangents give no point when the incoming line runs along
            // -x or the outgoing line runs along +x.
            if (!allTurns && std::fabs(t1.y) <= KernelEps && std::fabs(t2.y) <= KernelEps) {
                if ((t1.x < 0 && e->curve->kind == CurveKindLine) || (t1.x > 0 && f->curve->kind == CurveKindLine))
                    continue;
            }
            // The vertex point is stored at the running start of the following edge.
            AddTurningPoint(points, loopStart, p, f, EdgeRunningStart(f));
        }
    }
    // The stable sort keeps the order of discovery for points in the same place in the sort.
    std::stable_sort(points.begin(), points.end(), Before);
    KernelList* list = NewList();
    if (list == nullptr)
        return nullptr;
    for (const TurningPoint& tp : points) {
        auto* record = static_cast<TurningPoint*>(KernelAlloc(sizeof(TurningPoint)));
        if (record == nullptr || AppendItem(list, record) == nullptr) {
            // A record that was never appended is freed here, and the records already in the list
            // go with it.
            KernelFree(record);
            FreeListAndItems(list, FreeTurningPoint);
            return nullptr;
        }
        *record = tp;
    }
    return list;
}

// Pieces are appended to out, or to a new list when out is null. Region links are cleared at the
// start and cleared again at the end.
KernelList* SplitAtTurningPoints(RegionRecord* region, uint32_t mask, int allTurns, KernelList* out)
{
    if (out == nullptr)
        out = NewList();
    if (out == nullptr || region == nullptr)
        return nullptr;
    OwnedList points(FindTurningPoints(region, mask, allTurns));
    if (points == nullptr)
        return nullptr;
    // With no turning points, the outer loop alone is copied as the only piece.
    if (points->count == 0) {
        LoopRecord* copy = CopyLoopRange(GetRegionOuterLoop(region), nullptr, nullptr);
        if (copy == nullptr)
            return nullptr;
        copy->closed = 1;
        copy->source = nullptr;
        if (AppendItem(out, copy) == nullptr)
            FreeLoop(copy);
        FreeList(points.release());
        return out;
    }
    ClearRegionLinks(region);
    // The cuts.
    const TurningPoint* previous = nullptr;
    Point2D previousHit{0, 0};
    bool hasPreviousHit = false;
    for (KernelListNode* n = points->first; n != nullptr; n = n->next) {
        auto* tp = static_cast<TurningPoint*>(n->item);
        Point2D hit;
        LoopPosition at;
        // The ray leaves the turning point at angle 0, that is along +x.
        bool found = NearestRegionHitOnRay(region, tp->point, 0.0, &hit, &at) != 0;
        // When the ray finds nothing, a point at the previous point's height reuses the previous
        // hit, but only if the nearest place on the region's first loop is that same hit.
        if (!found && previous != nullptr && hasPreviousHit && std::fabs(previous->point.y - tp->point.y) <= KernelEps) {
            hit = previousHit;
            found = NearestPointOnLoop(static_cast<LoopRecord*>(GetFirstItem(region->loops)), hit, true, &at, nullptr);
            found = found && PointsEqual(hit, previousHit);
        }
        previous = tp;
        if (!found)
            continue;
        tp->hit = hit;
        bool coincides = PointsEqual(hit, tp->point);
        Point2D mid;
        MidPoint(tp->point, hit, &mid);
        // A hit equal to the previous one would lay a second cut over the first, so only the first
        // makes a cut.
        bool repeated = hasPreviousHit && PointsEqual(hit, previousHit);
        hasPreviousHit = true;
        previousHit = hit;
        // Nothing lies between the point and its hit, so the middle tells whether the cut runs
        // inside the region: a turning point whose ray leaves the region at once makes none.
        if (coincides || repeated || PointInRegion(region, mid) != PointInside)
            continue;
        tp->link = NewLinkPairWithFlags(tp->edge, tp->param, 8, &tp->point, at.edge, at.param, 8, &hit, true, 0);
    }
    OrderCutsAtSharedPoints(region);
    // The pieces: every cut is crossed once each way.
    std::set<const LinkRecord*> departed;
    // A bound on each trace: 4, plus, for each loop, twice its link count plus 2. For example, one
    // loop with 3 links gives 4 + 6 + 2 = 12 steps.
    int limit = 4;
    for (LoopRecord* loop : LoopsOf(region))
        limit += 2 * (loop->links != nullptr ? loop->links->count : 0) + 2;
    for (KernelListNode* n = points->first; n != nullptr; n = n->next) {
        auto* tp = static_cast<TurningPoint*>(n->item);
        if (tp->link == nullptr)
            continue;
        // A cut borders a piece on each side, so a trace may start from either end. Links already
        // departed belong to pieces that are already traced.
        for (LinkRecord* start : {tp->link, tp->link->partner}) {
            if (start == nullptr || departed.count(start) != 0)
                continue;
            LoopRecord* piece = TracePiece(start, departed, limit);
            if (piece != nullptr && AppendItem(out, piece) == nullptr)
                FreeLoop(piece);
        }
    }
    // Loops that no cut touches are pieces as they are (a region without cuts).
    if (departed.empty()) {
        LoopRecord* copy = CopyLoopRange(GetRegionOuterLoop(region), nullptr, nullptr);
        if (copy != nullptr) {
            copy->closed = 1;
            if (AppendItem(out, copy) == nullptr)
                FreeLoop(copy);
        }
    }
    // The links are removed so that the region is left as it came in, and the turning point
    // records are freed.
    ClearRegionLinks(region);
    FreeListAndItems(points.release(), FreeTurningPoint);
    return out;
}

KernelList* ScanDecomposeEx(const RegionRecord* region, uint32_t maskA, uint32_t maskB, int allTurns, KernelList* out)
{
    if (region == nullptr || GetRegionOuterLoop(region) == nullptr)
        return nullptr;
    // The first pass runs on a copy, so the caller's region is never altered.
    RegionRecord* work = CopyRegion(region);
    if (work == nullptr)
        return nullptr;
    Point2D centre;
    // The centre comes from the original outer loop's box and serves both half-turns, so the
    // second turn exactly undoes the first.
    GetBoxCentre(GetRegionOuterLoop(region)->box, &centre);
    OwnedList first(SplitAtTurningPoints(work, maskA, allTurns, nullptr));
    FreeRegion(work);
    if (first == nullptr)
        return nullptr;
    if (out == nullptr)
        out = NewList();
    if (out == nullptr) {
        FreeListAndItems(first.release(), FreeLoop);
        return nullptr;
    }
    // Only the nodes after this one were appended by this call, so only those pieces are turned
    // back.
    KernelListNode* before = out->last;
    bool ok = true;
    while (first->count > 0) {
        auto* piece = static_cast<LoopRecord*>(first->first->item);
        RemoveFirstNode(first.get());
        HalfTurn(piece, centre);
        RegionRecord* turned = NewRegionFromLoop(piece);
        if (turned == nullptr) {
            FreeLoop(piece);
            ok = false;
            continue;
        }
        // The second pass always uses allTurns 1, whatever the caller passed.
        if (SplitAtTurningPoints(turned, maskB, 1, out) == nullptr)
            ok = false;
        FreeRegion(turned);
    }
    for (KernelListNode* n = before != nullptr ? before->next : out->first; n != nullptr; n = n->next) {
        auto* piece = static_cast<LoopRecord*>(n->item);
        HalfTurn(piece, centre);
        MarkCutsByDirection(piece);
        piece->region = nullptr;
    }
    // Null reports that some piece failed; pieces that did succeed still remain in out.
    if (!ok)
        return nullptr;
    return out;
}

KernelList* ScanDecompose(const RegionRecord* region, uint32_t maskA, uint32_t maskB, KernelList* out)
{
    // The same as ScanDecomposeEx with allTurns set to 1.
    return ScanDecomposeEx(region, maskA, maskB, 1, out);
}
