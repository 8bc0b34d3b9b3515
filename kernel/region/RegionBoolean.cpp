#include "kernel/region/RegionBoolean.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveEdit.h"
#include "kernel/curve/CurveIntersect.h"
#include "kernel/curve/CurveOperations.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/KernelMemory.h"
#include "kernel/curve/LineGeometry.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/BoxIndex.h"
#include "kernel/region/EdgeReadAhead.h"
#include "kernel/region/IndexedEdges.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionBuild.h"

namespace {

// The largest coordinate of the regions' boxes.
double Magnitude(const RegionRecord* a, const RegionRecord* b)
{
    double m = 0.0;
    for (const RegionRecord* r : {a, b})
        if (r != nullptr && r->loops != nullptr)
            for (KernelListNode* n = r->loops->first; n != nullptr; n = n->next) {
                const BoundingBox& box = static_cast<LoopRecord*>(n->item)->box;
                m = std::fmax(m, std::fmax(std::fmax(std::fabs(box.xmin), std::fabs(box.xmax)),
                                           std::fmax(std::fabs(box.ymin), std::fabs(box.ymax))));
            }
    return m;
}

struct BoolPiece {
    EdgeRecord* edge;   // the edge of the split region it came from
    CurveRecord* curve; // owned until handed to a result
    uint32_t code;
    // The pieces that are whole edges with no edge of the other region near them, one stretch of
    // consecutive edges of a loop after another, share a number (-1: not such a piece).
    int clearRun;
};

struct ClassificationSet {
    RegionRecord* region;
    std::vector<BoolPiece> pieces; // not classified yet
    std::vector<BoolPiece> inside;
    std::vector<BoolPiece> outside;
    std::vector<BoolPiece> same;
    std::vector<BoolPiece> opposite;

    ~ClassificationSet()
    {
        for (auto* list : {&pieces, &inside, &outside, &same, &opposite})
            for (BoolPiece& p : *list)
                FreeCurve(p.curve);
    }
};

std::vector<LoopRecord*> Loops(const RegionRecord* r)
{
    std::vector<LoopRecord*> out;
    if (r != nullptr && r->loops != nullptr)
        for (KernelListNode* n = r->loops->first; n != nullptr; n = n->next)
            out.push_back(static_cast<LoopRecord*>(n->item));
    return out;
}

std::vector<EdgeRecord*> Edges(const LoopRecord* l)
{
    std::vector<EdgeRecord*> out;
    if (l != nullptr && l->edges != nullptr) {
        out.reserve(static_cast<size_t>(l->edges->count));
        for (KernelListNode* n = l->edges->first; n != nullptr; n = n->next)
            out.push_back(static_cast<EdgeRecord*>(n->item));
    }
    return out;
}

// Rebuilds the edge's curve so that its running start (or end) lies at the point: a line between
// the new ends, an arc through them and the old middle point. The edge then runs forward. Whether
// the curve was rebuilt.
bool MoveEdgeEndpoint(EdgeRecord* e, bool atStart, const Point2D& point)
{
    if (e->curve == nullptr || IsCurveClosed(e->curve))
        return false;
    Point2D s;
    Point2D t;
    Point2D m;
    if (!EdgeStartPoint(e, &s) || !EdgeEndPoint(e, &t) || !EdgeMidPoint(e, &m))
        return false;
    if (atStart)
        s = point;
    else
        t = point;
    if (PointsEqual(s, t))
        return false;
    CurveRecord* curve = e->curve->kind == CurveKindLine ? NewLineCurve(s, t) : NewArcCurveThroughPoints(s, m, t);
    if (curve == nullptr)
        return false;
    FreeCurve(e->curve);
    e->curve = curve;
    e->direction = 1;
    return true;
}

// How CurveLength(curve) compares with a limit (1 longer, -1 shorter), told without its square
// root for a line whose span is 1 long, mostly the whole of its body (its length is then its
// ends' distance, times 1); 0 where only CurveLength can tell.
int CompareCurveLength(const CurveRecord* curve, double limit)
{
    if (curve->kind != CurveKindLine || curve->geometry == nullptr || curve->end.t - curve->start.t != 1.0)
        return 0;
    const auto* line = static_cast<const LineGeometry*>(curve->geometry);
    return CompareDistance(line->P0, line->P1, limit);
}

// A loop's box as RefreshLoopBox makes it, grown from its edges' curves in the loop's order by a
// walk that reads them anyway: good for the loop when the walk has taken every edge, each after
// the last change to its curve.
class LoopBoxWalk {
public:
    void Take(const EdgeRecord* e)
    {
        ++taken_;
        if (e->curve == nullptr)
            return;
        if (!any_)
            CopyBox(e->curve->box, &box_);
        else
            GrowBoxByBox(&box_, e->curve->box);
        any_ = true;
    }
    // The box goes to the loop if every edge was taken; otherwise the loop's edges are walked again.
    void Finish(LoopRecord* loop) const
    {
        if (loop->edges == nullptr || taken_ != loop->edges->count)
            RefreshLoopBox(loop);
        else if (any_)
            CopyBox(box_, &loop->box);
    }

private:
    BoundingBox box_{0, 0, 0, 0};
    bool any_ = false;
    int taken_ = 0;
};

// Asks for the records a walk over a loop's edges (in a vector) reads some places before it comes
// to them, as EdgeReadAhead does along the list: the edge far ahead, the curve of a nearer one
// (its edge was asked for some steps before), the geometry of a nearer one still.
void ReadEdgesAhead(const std::vector<EdgeRecord*>& edges, size_t i)
{
    constexpr size_t Far = 16;
    constexpr size_t Curve = 10;
    constexpr size_t Geometry = 5;
    if (i + Far < edges.size())
        __builtin_prefetch(edges[i + Far]);
    if (i + Curve < edges.size())
        __builtin_prefetch(edges[i + Curve]->curve);
    if (i + Geometry < edges.size() && edges[i + Geometry]->curve != nullptr)
        __builtin_prefetch(edges[i + Geometry]->curve->geometry);
}

// 2. Edges shorter than 100·tol go; their neighbours meet at a corner.
void RemoveTinyEdges(RegionRecord* region)
{
    double limit = 100.0 * KernelTol;
    for (LoopRecord* loop : Loops(region)) {
        // A removal changes the curves of edges already taken: the loop's box is then made anew.
        LoopBoxWalk box;
        bool removed = false;
        KernelListNode* n = loop->edges != nullptr ? loop->edges->first : nullptr;
        // The first walk over the region's records since it was made: they are asked for ahead.
        // A removal frees the walk's own node and changes the curve of the next one only.
        EdgeReadAhead ahead(n, true);
        while (n != nullptr && loop->edges->count > 2) {
            ahead.Step();
            auto* e = static_cast<EdgeRecord*>(n->item);
            KernelListNode* next = n->next;
            box.Take(e);
            int longer = e->curve != nullptr ? CompareCurveLength(e->curve, limit) : 1;
            if (e->curve != nullptr && (longer != 0 ? longer < 0 : CurveLength(e->curve) < limit)) {
                removed = true;
                KernelListNode* before = n->prev != nullptr ? n->prev : (loop->closed ? loop->edges->last : nullptr);
                KernelListNode* after = next != nullptr ? next : (loop->closed ? loop->edges->first : nullptr);
                RemoveNode(loop->edges, n);
                FreeEdge(e);
                if (before != nullptr && after != nullptr && before != after)
                    JoinEdgeEnds(static_cast<EdgeRecord*>(before->item), static_cast<EdgeRecord*>(after->item));
                next = next != nullptr ? next->next : nullptr; // the edge after is not tested again
                ahead.Step();
            }
            n = next;
        }
        if (removed)
            RefreshLoopBox(loop);
        else
            box.Finish(loop);
    }
}

// Whether box b overlaps q (the box index's own test of a candidate).
bool BoxesMeet(const BoundingBox& b, const BoundingBox& q)
{
    return !(b.xmin > q.xmax || q.xmin > b.xmax || b.ymin > q.ymax || q.ymin > b.ymax);
}

bool BoxHoldsBox(const BoundingBox& outer, const BoundingBox& inner)
{
    return inner.xmin >= outer.xmin && inner.xmax <= outer.xmax && inner.ymin >= outer.ymin && inner.ymax <= outer.ymax;
}

BoundingBox GrownBox(const BoundingBox& b, double margin)
{
    return BoundingBox{b.xmin - margin, b.ymin - margin, b.xmax + margin, b.ymax + margin};
}

// For every edge of A and of B, the edges of the other region whose boxes come within a margin
// of its box. The margin exceeds every search box (SearchBox) that the snaps and cuts below grow
// around a point or a box by their tolerances, so the edges the other region's index would find
// for a point or box lying within an edge's box are among that edge's few; each question tests
// them as the index tests its candidates, so the answers are the index's, in the same ascending
// order. The pairs are found through chunks of consecutive edges (a loop's edges lie side by
// side, so a chunk's box is hardly larger than its edges'): chunks whose boxes come within the
// margin of each other, found through a box index of A's chunks, then their edges pair by pair. The lists belong to the two indexes they were made from: they are made again whenever
// either is.
class NearEdges {
public:
    NearEdges(const IndexedEdges& a, const IndexedEdges& b) : a_(a), b_(b) { Make(); }
    NearEdges(const NearEdges&) = delete;
    NearEdges& operator=(const NearEdges&) = delete;

    void Remake() { Make(); }

    // The edges of the other side's index whose boxes overlap the query box grown by the margin,
    // ascending, as that index's Near answers; `edge` is the edge of the side (0: A, 1: B) the
    // query lies on, numbered as in that side's index (-1: none, the index is asked).
    void Near(int side, int edge, const BoundingBox& query, double margin, std::vector<int>& out) const
    {
        const IndexedEdges& self = side == 0 ? a_ : b_;
        const IndexedEdges& targets = side == 0 ? b_ : a_;
        if (!made_ || edge < 0 || edge >= self.Count() || !self.Present(edge) || !BoxHoldsBox(self.Box(edge), query)) {
            targets.Near(query, margin, out);
            return;
        }
        out.clear();
        if (!paired_[side][static_cast<size_t>(edge)])
            return;
        BoundingBox q = SearchBox(query, margin);
        const std::vector<std::pair<int, int>>& pairs = pairs_[side];
        auto k = std::lower_bound(pairs.begin(), pairs.end(), std::pair<int, int>{edge, -1});
        for (; k != pairs.end() && k->first == edge; ++k)
            if (BoxesMeet(targets.Box(k->second), q))
                out.push_back(k->second);
    }

private:
    void Make();

    static constexpr int ChunkEdges = 8;
    const IndexedEdges& a_;
    const IndexedEdges& b_;
    bool made_ = false;
    // Of each side: (its edge, the other side's edge) for every pair, ascending; whether an edge
    // has a pair.
    std::vector<std::pair<int, int>> pairs_[2];
    std::vector<bool> paired_[2];
};

void NearEdges::Make()
{
    made_ = false;
    const IndexedEdges* sides[2] = {&a_, &b_};
    std::vector<BoundingBox> chunks[2];
    std::vector<bool> present[2];
    // The chunks' boxes and their extent; a sum of every coordinate is not finite
    // when one is not (or when they are too large to grid).
    BoundingBox all{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    double sum = 0.0;
    int count = 0;
    for (int side = 0; side < 2; ++side) {
        const IndexedEdges& edges = *sides[side];
        pairs_[side].clear();
        paired_[side].assign(static_cast<size_t>(edges.Count()), false);
        size_t n = (static_cast<size_t>(edges.Count()) + ChunkEdges - 1) / ChunkEdges;
        chunks[side].assign(n, BoundingBox{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL});
        present[side].assign(n, false);
        for (int i = 0; i < edges.Count(); ++i) {
            if (!edges.Present(i))
                continue;
            const BoundingBox& b = edges.Box(i);
            BoundingBox& c = chunks[side][static_cast<size_t>(i / ChunkEdges)];
            c = BoundingBox{std::min(c.xmin, b.xmin), std::min(c.ymin, b.ymin), std::max(c.xmax, b.xmax), std::max(c.ymax, b.ymax)};
            present[side][static_cast<size_t>(i / ChunkEdges)] = true;
            sum += b.xmin + b.xmax + b.ymin + b.ymax;
        }
        for (size_t c = 0; c < n; ++c) {
            if (!present[side][c])
                continue;
            const BoundingBox& b = chunks[side][c];
            all = BoundingBox{std::min(all.xmin, b.xmin), std::min(all.ymin, b.ymin), std::max(all.xmax, b.xmax), std::max(all.ymax, b.ymax)};
            ++count;
        }
    }
    if (!std::isfinite(sum))
        return;
    made_ = true;
    if (count == 0)
        return;
    double reach = std::max(std::max(std::fabs(all.xmin), std::fabs(all.xmax)), std::max(std::fabs(all.ymin), std::fabs(all.ymax)));
    // Twice the widest growth of a search box of the largest tolerance asked below (the snap of
    // the outer loops) about any point or box of either region: the pairs then hold every
    // candidate of either side's questions, whatever the rounding of the grown boxes.
    double tolerance = std::max(100.0 * std::fabs(KernelTol), std::fabs(KernelEps));
    double grow = 2.0 * (tolerance + 1e-9 * (reach + tolerance)) + 1e-300;
    BoxIndex indexA(chunks[0], &present[0]);
    // Each chunk of B grown by the margin against A's chunks, then the edges of the two chunks,
    // pair by pair (the index may give a few chunks more: the edges' own test decides).
    auto pairEdges = [&](size_t ca, size_t cb) {
        int a0 = static_cast<int>(ca) * ChunkEdges;
        int a1 = std::min(a0 + ChunkEdges, a_.Count());
        int b0 = static_cast<int>(cb) * ChunkEdges;
        int b1 = std::min(b0 + ChunkEdges, b_.Count());
        for (int j = b0; j < b1; ++j) {
            if (!b_.Present(j))
                continue;
            BoundingBox q = GrownBox(b_.Box(j), grow);
            for (int i = a0; i < a1; ++i)
                if (a_.Present(i) && BoxesMeet(a_.Box(i), q)) {
                    pairs_[0].emplace_back(i, j);
                    pairs_[1].emplace_back(j, i);
                }
        }
    };
    std::vector<int> found;
    for (size_t cb = 0; cb < chunks[1].size(); ++cb) {
        if (!present[1][cb])
            continue;
        indexA.Overlapping(chunks[1][cb], grow, found);
        for (int ca : found)
            pairEdges(static_cast<size_t>(ca), cb);
    }
    for (int side = 0; side < 2; ++side) {
        std::sort(pairs_[side].begin(), pairs_[side].end());
        for (const auto& p : pairs_[side])
            paired_[side][static_cast<size_t>(p.first)] = true;
    }
}

// The corners of a copy of a loop moved by about the snaps' reach lie that far from the other
// region's, some a rounding step within the reach and some beyond: those that moved would bend the
// edges between them and the others into slivers that cross the other region's edges at a glancing
// angle. The corners go together: when some lie within the reach and others a little beyond it,
// the reach grows to take them all.
struct CornerReach {
    double resolution;
    double tolerance;
    bool within = false;
    bool beyond = false;

    // A corner at p against the starts of the other region's edges found near it.
    void Note(const Point2D& p, const std::vector<int>& candidates, const IndexedEdges& targets)
    {
        double nearest = HUGE_VAL;
        for (int k : candidates) {
            Point2D v;
            if (EdgeStartPoint(targets.Edge(k), &v))
                nearest = std::fmin(nearest, Distance2D(p, v));
        }
        within = within || (nearest > resolution && nearest < tolerance);
        beyond = beyond || (nearest >= tolerance && nearest < 2.0 * tolerance);
    }
    double Reach() const { return within && beyond ? 2.0 * tolerance : tolerance; }
};

// 3. B's outer loop is snapped onto A's outer loop's vertices and edges. A moved end is compared
// further from where it now lies. Whether an edge moved.
bool SnapOuterLoops(const NearEdges& pairs, const IndexedEdges& edgesA, const IndexedEdges& edgesB, RegionRecord* a, RegionRecord* b,
                    double resolution)
{
    double tolerance = 100.0 * KernelTol;
    LoopRecord* outerA = GetRegionOuterLoop(a);
    LoopRecord* outerB = GetRegionOuterLoop(b);
    if (outerA == nullptr || outerB == nullptr)
        return false;
    // The outer loops' edges come first in the regions' indexes: the targets are A's edges
    // numbered below its outer loop's count, after the edge numbered `from`.
    int count = GetLoopEdgeCount(outerA);
    double cornerReach = tolerance;
    double margin = 2.0 * tolerance;
    auto near = [&](int edge, const Point2D& p, int from, std::vector<int>& out) {
        pairs.Near(1, edge, BoundingBox{p.x, p.y, p.x, p.y}, margin, out);
        out.erase(std::lower_bound(out.begin(), out.end(), count), out.end());
        out.erase(out.begin(), std::upper_bound(out.begin(), out.end(), from));
    };
    bool movedAny = false;
    std::vector<int> candidates;
    // The corners of a copy of A's loop go onto A's together.
    {
        int i = 0;
        CornerReach reach{resolution, tolerance};
        for (EdgeRecord* e : Edges(outerB)) {
            int edge = i < edgesB.Count() && edgesB.Edge(i) == e ? i : -1;
            ++i;
            Point2D p;
            if (!EdgeStartPoint(e, &p))
                continue;
            near(edge, p, -1, candidates);
            reach.Note(p, candidates, edgesA);
        }
        cornerReach = reach.Reach();
        margin = cornerReach;
    }
    int number = 0;
    // Each edge is taken into the loop's box once its ends are done: a move changes the moving
    // edge alone.
    LoopBoxWalk box;
    for (EdgeRecord* e : Edges(outerB)) {
        // The edge's number in B's index (-1 if it is not there: the index is asked instead).
        int edge = number < edgesB.Count() && edgesB.Edge(number) == e ? number : -1;
        ++number;
        for (int end = 0; end < 2; ++end) {
            bool atStart = end == 0;
            auto endPoint = [&](Point2D* p) { return atStart ? EdgeStartPoint(e, p) : EdgeEndPoint(e, p); };
            // Each pass (vertices, then edges): the candidates near where the end lies now; after
            // a move, the rest from the end's new place.
            bool fresh = false;
            Point2D p{0, 0};
            for (int pass = 0; pass < 2; ++pass) {
                Point2D here;
                if (!endPoint(&here))
                    continue;
                if (!fresh || here.x != p.x || here.y != p.y) {
                    p = here;
                    near(edge, p, -1, candidates);
                    fresh = true;
                }
                bool again = true;
                while (again) {
                    again = false;
                    for (int i : candidates) {
                        EdgeRecord* f = edgesA.Edge(i);
                        Point2D target;
                        CurveParam u;
                        bool found = pass == 0 ? EdgeStartPoint(f, &target) : EdgeProjectPoint(f, p, &u, &target);
                        // An end goes onto an edge's inside only within the joints' tolerance:
                        // moved farther, the rebuilt edge would run along that edge as near as a
                        // rounding step at one place and a good deal farther at the next, crossing
                        // it twice closer than the pieces can be told apart. An end already on the
                        // edge within the point tolerance stays; one near a corner goes onto it.
                        double reach = pass == 0 ? cornerReach : 0.1 * tolerance;
                        double distance = Distance2D(p, target);
                        if (!found || !(distance < reach) || (pass == 0 ? distance <= resolution : PointsEqual(p, target)))
                            continue;
                        movedAny = MoveEdgeEndpoint(e, atStart, target) || movedAny;
                        Point2D moved;
                        if (endPoint(&moved) && (moved.x != p.x || moved.y != p.y)) {
                            p = moved;
                            near(edge, p, i, candidates);
                            fresh = false; // the rest of this pass only
                            again = true;
                            break;
                        }
                    }
                }
            }
        }
        box.Take(e);
    }
    box.Finish(outerB);
    return movedAny;
}

// 4. The joints of one region (side 0: A, 1: B) are snapped onto the other's vertices and edges
// (every edge of the other region, loop after loop, with an index); every comparison uses the
// joint's place before the step. Whether an edge moved.
bool SnapJoints(RegionRecord* a, int side, const NearEdges& pairs, const IndexedEdges& self, const IndexedEdges& targets, double resolution)
{
    double tolerance = 10.0 * KernelTol;
    bool moved = false;
    std::vector<int> near;
    int number = 0; // the number of the loop's first edge in the region's index
    for (LoopRecord* loop : Loops(a)) {
        std::vector<EdgeRecord*> edges = Edges(loop);
        size_t n = edges.size();
        size_t joints = loop->closed ? n : (n > 0 ? n - 1 : 0);
        // The joints of a copy of a loop moved by about the reach go onto the other region's
        // corners together (as the outer loops' corners do).
        CornerReach reach{resolution, tolerance};
        for (size_t i = 0; i < joints; ++i) {
            Point2D joint;
            if (edges[i] == edges[(i + 1) % n] || !EdgeEndPoint(edges[i], &joint))
                continue;
            int edge = number + static_cast<int>(i);
            if (edge >= self.Count() || self.Edge(edge) != edges[i])
                edge = -1;
            pairs.Near(side, edge, BoundingBox{joint.x, joint.y, joint.x, joint.y}, 2.0 * tolerance, near);
            reach.Note(joint, near, targets);
        }
        const double cornerReach = reach.Reach();
        // The loop's box, good if no edge of it moves (a move changes an edge taken before).
        LoopBoxWalk box;
        bool movedHere = false;
        for (size_t i = 0; i < joints; ++i) {
            ReadEdgesAhead(edges, i);
            EdgeRecord* before = edges[i];
            EdgeRecord* after = edges[(i + 1) % n];
            box.Take(before);
            if (before == after)
                continue;
            Point2D joint;
            if (!EdgeEndPoint(before, &joint))
                continue;
            // Whether the target matched (the joint moved onto it, or lay there already). A joint
            // near a corner goes onto it; one on an edge within the point tolerance stays.
            auto snap = [&](const Point2D& target, bool corner) {
                double distance = Distance2D(joint, target);
                if (!(distance < (corner ? cornerReach : tolerance)))
                    return false;
                if (corner ? distance > resolution : !PointsEqual(joint, target)) {
                    movedHere = MoveEdgeEndpoint(before, false, target) || movedHere;
                    movedHere = MoveEdgeEndpoint(after, true, target) || movedHere;
                }
                return true;
            };
            int edge = number + static_cast<int>(i);
            if (edge >= self.Count() || self.Edge(edge) != before)
                edge = -1;
            pairs.Near(side, edge, BoundingBox{joint.x, joint.y, joint.x, joint.y}, cornerReach, near);
            // A joint at a corner of the other region stays on that corner.
            bool atCorner = false;
            for (int k : near) {
                Point2D v;
                if (EdgeStartPoint(targets.Edge(k), &v) && snap(v, true))
                    atCorner = true;
            }
            for (int k : near) {
                if (atCorner)
                    break;
                CurveParam u;
                Point2D foot;
                if (EdgeProjectPoint(targets.Edge(k), joint, &u, &foot))
                    snap(foot, false);
            }
        }
        number += static_cast<int>(n);
        if (joints < n)
            box.Take(edges[n - 1]);
        if (movedHere)
            RefreshLoopBox(loop);
        else
            box.Finish(loop);
        moved = moved || movedHere;
    }
    return moved;
}

// Where a crossing cuts the first curve. A crossing that the intersection puts at an end of the
// second curve's span (or within its slack beyond it) lies at that end point: where the two curves
// meet there at a small angle (a line along an arc that starts where it ends), the point found on
// the first can lie a good deal short of it, and a piece cut there would have nothing of the
// second to meet.
double CutParam(const CurveRecord* curve, const CurveRecord* other, const IntersectionRecord& record)
{
    double t = record.param2.t;
    if (t > other->start.t && t < other->end.t)
        return record.param1.t;
    Point2D end;
    Point2D here;
    CurveParam at;
    Point2D foot;
    if (!CurvePointAt(other, t <= other->start.t ? other->start : other->end, &end) || !CurvePointAt(curve, record.param1, &here) ||
        Distance2D(here, end) <= KernelEps || !ProjectPointOnCurve(curve, end, &at, &foot) || !(Distance2D(end, foot) <= KernelEps))
        return record.param1.t;
    return at.t;
}

// 5. Every edge of one region (side 0: A, 1: B) cut where it meets the other region (curves
// whose boxes do not overlap do not meet).
void SplitAgainst(ClassificationSet& set, int side, const NearEdges& pairs, const IndexedEdges& self, const IndexedEdges& otherEdges)
{
    OwnedList records(NewList());
    std::vector<int> near;
    std::vector<double> cuts;
    int runs = 0;
    int number = 0; // the edge's number in the region's index
    set.pieces.reserve(static_cast<size_t>(self.Count()));
    for (LoopRecord* loop : Loops(set.region)) {
        bool inRun = false; // the last edge was a clear piece of the current run
        std::vector<EdgeRecord*> edges = Edges(loop);
        for (size_t i = 0; i < edges.size(); ++i) {
            ReadEdgesAhead(edges, i);
            EdgeRecord* e = edges[i];
            int edge = number < self.Count() && self.Edge(number) == e ? number : -1;
            ++number;
            bool follows = inRun;
            inRun = false;
            if (e->curve == nullptr || records == nullptr)
                continue;
            cuts.clear();
            pairs.Near(side, edge, e->curve->box, KernelEps, near);
            bool clear = near.empty();
            for (int k : near) {
                EdgeRecord* f = otherEdges.Edge(k);
                // Every pair is intersected with A's curve first, for the cuts of both: where
                // two curves cross at a glancing angle the crossing found moves along them with
                // the order they are asked in, and the cut of one would lie a good deal from the
                // cut of the other, too far for their pieces to chain.
                if (side == 0)
                    IntersectCurves(e->curve, f->curve, records.get());
                else
                    IntersectCurves(f->curve, e->curve, records.get());
                for (KernelListNode* r = records->first; r != nullptr; r = r->next) {
                    auto* record = static_cast<IntersectionRecord*>(r->item);
                    if (side != 0) {
                        // A crossing is one point, and both curves are cut there. Where two curves
                        // keep within the tolerance of each other along a stretch (copies a hair
                        // apart, or neighbours meeting at a corner at a small angle), a glancing
                        // crossing's point on one may lie a good way along from its point on the
                        // other: B is then cut where A is, at the foot of A's point (a foot a
                        // rounding step beyond an end is that end).
                        Point2D onA;
                        Point2D onB;
                        CurveParam at;
                        Point2D foot;
                        if (CurvePointAt(f->curve, record->param1, &onA) && CurvePointAt(e->curve, record->param2, &onB) &&
                            Distance2D(onA, onB) > KernelEps && ProjectPointOnCurveUnbounded(e->curve, onA, &at, &foot) &&
                            Distance2D(onA, foot) <= KernelEps) {
                            at.t = std::clamp(at.t, e->curve->start.t, e->curve->end.t);
                            record->param2 = at;
                        }
                        std::swap(record->param1, record->param2);
                    }
                    cuts.push_back(CutParam(e->curve, f->curve, *record));
                    FreeIntersection(record);
                }
                ClearList(records.get());
                // An end of the other curve that lies on this one within the point tolerance
                // cuts it there too. Where two boundaries keep that near each other along a
                // stretch (copies a hair apart, crossing at a glancing angle somewhere along it),
                // the pieces of both then begin and end at the same places and pair as one shared
                // stretch, instead of one piece reaching past the other's end by the shift.
                const BoundingBox reach = GrownBox(e->curve->box, KernelEps);
                for (const CurveParam& end : {f->curve->start, f->curve->end}) {
                    Point2D v;
                    CurveParam at;
                    Point2D foot;
                    if (CurvePointAt(f->curve, end, &v) && BoxesMeet(reach, BoundingBox{v.x, v.y, v.x, v.y}) &&
                        ProjectPointOnCurve(e->curve, v, &at, &foot) &&
                        Distance2D(v, foot) <= KernelEps && at.t > e->curve->start.t && at.t < e->curve->end.t)
                        cuts.push_back(at.t);
                }
            }
            std::sort(cuts.begin(), cuts.end());
            cuts.push_back(e->curve->end.t);
            double from = e->curve->start.t;
            for (double cut : cuts) {
                // A cut a rounding step beyond an end of the span cuts nothing.
                double to = std::min(cut, e->curve->end.t);
                if (to <= from)
                    continue;
                CurveRecord* span = CopyCurveSpanT(e->curve, from, to);
                from = to;
                if (span == nullptr)
                    continue;
                int longer = CompareCurveLength(span, KernelTol);
                if (longer != 0 ? longer < 0 : CurveLength(span) <= KernelTol) {
                    FreeCurve(span);
                    continue;
                }
                int run = -1;
                if (clear) {
                    run = follows ? runs : ++runs;
                    inRun = true;
                }
                set.pieces.push_back(BoolPiece{e, span, 0, run});
            }
        }
    }
}

bool PieceTangent(const BoolPiece& p, double t, Point2D* tangent)
{
    CurveParam u{t, 0};
    FixParamSegment(p.curve, &u);
    if (!CurveTangentAt(p.curve, u, tangent))
        return false;
    if (p.edge->direction == -1)
        NegateVector(*tangent, tangent);
    return true;
}

// The point of a piece's curve at a fraction of its parameter span.
bool PiecePointAt(const BoolPiece& p, double fraction, Point2D* point, CurveParam* param = nullptr)
{
    double s = p.curve->start.t;
    double e = p.curve->end.t;
    CurveParam u{fraction <= 0.0 ? s : fraction >= 1.0 ? e : s + fraction * (e - s), 0};
    FixParamSegment(p.curve, &u);
    if (param != nullptr)
        *param = u;
    return CurvePointAt(p.curve, u, point);
}

// Whether the point lies within the distance of the piece's curve, its ends included; `at` the
// parameter of the nearest point found.
bool PieceCurveNear(const BoolPiece& p, const Point2D& point, double within, Point2D ends[2], CurveParam* at)
{
    for (int k = 0; k < 2; ++k)
        if (Distance2D(ends[k], point) <= within) {
            *at = k == 0 ? p.curve->start : p.curve->end;
            return true;
        }
    // The foot has to lie in the piece's own span: beyond it the ends decide.
    double distance = 0.0;
    return ProjectPointOnCurveWithin(p.curve, point, 2.0 * within, at, &distance) && distance <= within &&
           at->t >= p.curve->start.t && at->t <= p.curve->end.t;
}

// The fractions of a piece's span at which two pieces are compared: both ends, the middle and
// the points between (an arc and a curve that keep near it at these five points keep near it
// all along).
const double ShareFractions[5] = {0.0, 1.0, 0.5, 0.25, 0.75};

// Where a piece of one region runs along the other region's boundary within the tolerance, the
// two pieces that lie on each other are one stretch of shared boundary, the same way round or
// the opposite: they are taken as a pair, both into their sets' same or opposite lists, by the
// curves themselves and not by a test point, so that two copies of an edge a rounding step or a
// snap apart, however each is split or which way it runs, are never both inside or both outside.
// Each piece pairs at most once, with the first of the other set's pieces (in their order) that
// keeps within the tolerance of it at every compared point while it keeps as near to that one.
// Pieces of stretches far from the other region have nothing to pair with and are not asked.
void PairSharedPieces(ClassificationSet& setA, ClassificationSet& setB, double within)
{
    if (setA.pieces.empty() || setB.pieces.empty())
        return;
    std::vector<BoundingBox> boxes;
    boxes.reserve(setB.pieces.size());
    for (const BoolPiece& q : setB.pieces)
        boxes.push_back(q.curve->box);
    BoxIndex index(boxes);
    std::vector<bool> pairedA(setA.pieces.size(), false);
    std::vector<bool> pairedB(setB.pieces.size(), false);
    std::vector<int> near;
    // The points of each of B's pieces: its ends when first asked (made 1), the rest when its ends
    // match (made 2); 3 when a point could not be made.
    std::vector<std::array<Point2D, 5>> pointsB(setB.pieces.size());
    std::vector<uint8_t> madeB(setB.pieces.size(), 0);
    auto make = [](const BoolPiece& piece, std::array<Point2D, 5>& points, int from, int to) {
        for (int k = from; k < to; ++k)
            if (!PiecePointAt(piece, ShareFractions[k], &points[static_cast<size_t>(k)]))
                return false;
        return true;
    };
    // Two pieces that keep within the tolerance of each other have their ends within twice it of
    // each other's, one way round or the other: the pieces near the start are asked, and only
    // those whose ends match are compared further.
    double endReach = 2.0 * within;
    bool any = false;
    for (size_t i = 0; i < setA.pieces.size(); ++i) {
        BoolPiece& p = setA.pieces[i];
        if (p.clearRun >= 0)
            continue;
        std::array<Point2D, 5> pointsA;
        if (!make(p, pointsA, 0, 2))
            continue;
        const Point2D& s = pointsA[0];
        index.Overlapping(BoundingBox{s.x, s.y, s.x, s.y}, endReach, near);
        if (near.empty())
            continue;
        std::sort(near.begin(), near.end());
        bool madeA = false;
        CurveParam midA{0.0, 0};
        for (int j : near) {
            size_t jj = static_cast<size_t>(j);
            if (pairedB[jj])
                continue;
            BoolPiece& q = setB.pieces[jj];
            std::array<Point2D, 5>& pq = pointsB[jj];
            if (madeB[jj] == 0)
                madeB[jj] = make(q, pq, 0, 2) ? 1 : 3;
            if (madeB[jj] == 3)
                continue;
            bool ends = (Distance2D(pointsA[0], pq[0]) <= endReach && Distance2D(pointsA[1], pq[1]) <= endReach) ||
                        (Distance2D(pointsA[0], pq[1]) <= endReach && Distance2D(pointsA[1], pq[0]) <= endReach);
            if (!ends)
                continue;
            if (madeB[jj] == 1)
                madeB[jj] = make(q, pq, 2, 5) ? 2 : 3;
            if (!madeA) {
                if (!make(p, pointsA, 3, 5) || !PiecePointAt(p, 0.5, &pointsA[2], &midA))
                    break;
                madeA = true;
            }
            if (madeB[jj] != 2)
                continue;
            Point2D endsA[2] = {pointsA[0], pointsA[1]};
            Point2D endsB[2] = {pq[0], pq[1]};
            bool shared = true;
            CurveParam at;
            CurveParam midOnB{0.0, 0};
            for (int k = 0; k < 5 && shared; ++k) {
                shared = PieceCurveNear(q, pointsA[static_cast<size_t>(k)], within, endsB, &at);
                if (k == 2)
                    midOnB = at;
                shared = shared && PieceCurveNear(p, pq[static_cast<size_t>(k)], within, endsA, &at);
            }
            Point2D t1;
            Point2D t2;
            if (!shared || !PieceTangent(p, midA.t, &t1) || !PieceTangent(q, midOnB.t, &t2))
                continue;
            bool same = DotProduct(t1, t2) > 0.0;
            (same ? setA.same : setA.opposite).push_back(p);
            (same ? setB.same : setB.opposite).push_back(q);
            pairedA[i] = true;
            pairedB[jj] = true;
            any = true;
            break;
        }
    }
    if (!any)
        return;
    auto keepUnpaired = [](std::vector<BoolPiece>& pieces, const std::vector<bool>& paired) {
        size_t kept = 0;
        for (size_t i = 0; i < pieces.size(); ++i)
            if (!paired[i])
                pieces[kept++] = pieces[i];
        pieces.resize(kept);
    };
    keepUnpaired(setA.pieces, pairedA);
    keepUnpaired(setB.pieces, pairedB);
}

// How a piece whose points lie on the other region's boundary runs along it: 1 the same way as
// the edge nearest its middle point m (at parameter `mid` of the piece), -1 the opposite way, 0
// when no edge passes within the distance of m.
int WayAlongBoundary(const BoolPiece& piece, double mid, const Point2D& m, const IndexedEdges& other, double within,
                     std::vector<int>& near)
{
    other.Near(BoundingBox{m.x, m.y, m.x, m.y}, within, near);
    double best = within;
    int way = 0;
    Point2D t1;
    if (!PieceTangent(piece, mid, &t1))
        return 0;
    for (int k : near) {
        EdgeRecord* e = other.Edge(k);
        CurveParam u;
        Point2D foot;
        Point2D t2;
        if (!EdgeProjectPoint(e, m, &u, &foot) || Distance2D(m, foot) > best || !EdgeTangentAt(e, u, &t2))
            continue;
        best = Distance2D(m, foot);
        double dot = DotProduct(t1, t2);
        way = dot > 0.0 ? 1 : dot < 0.0 ? -1 : 0;
    }
    return way;
}

// Where a piece is tested when its first test point lies on the other region's boundary.
const double OtherTestPoints[4] = {0.5, 0.75, 0.15, 0.9};

// 6. Every piece of the set classified against the other region. A piece on the boundary is
// matched with the first unclassified piece of the other set (in its order) whose curve passes
// near its middle; only pieces whose boxes come that near are asked.
void Classify(ClassificationSet& set, ClassificationSet& other, const IndexedEdges& otherRegion)
{
    // The other set's pieces are indexed when the first piece on the boundary asks for them.
    BoxIndex otherPieces;
    bool indexed = false;
    std::vector<bool> taken(other.pieces.size(), false);
    std::vector<int> near;
    std::vector<BoolPiece> pending;
    pending.swap(set.pieces);
    set.inside.reserve(pending.size());
    set.outside.reserve(pending.size());
    // The side of the other region on which the last clear stretch lies. A clear stretch keeps
    // farther than the point tolerance from every edge of the other region (no edge box came
    // within it when the pieces were cut, and the tolerance is lower here), so it never meets
    // the other region's boundary: all of it lies on the side its first piece lies on.
    int runCode = PointUndecided;
    int lastRun = -1;
    for (BoolPiece& piece : pending) {
        double s = piece.curve->start.t;
        double e = piece.curve->end.t;
        int code = PointUndecided;
        if (piece.clearRun >= 0 && piece.clearRun == lastRun) {
            code = runCode;
        } else {
            CurveParam test{s + 0.3275471 * (e - s), 0};
            FixParamSegment(piece.curve, &test);
            Point2D p;
            if (!CurvePointAt(piece.curve, test, &p)) {
                lastRun = -1;
                set.pieces.push_back(piece);
                continue;
            }
            code = otherRegion.Locate(p);
            // A test point on the other boundary of a piece that pairs with none there (it crosses
            // or leaves that boundary, or comes near it at one place): other points of it tell.
            for (size_t k = 0; code == PointOnBoundary && k < std::size(OtherTestPoints); ++k) {
                Point2D q;
                if (PiecePointAt(piece, OtherTestPoints[k], &q))
                    code = otherRegion.Locate(q);
            }
        }
        lastRun = code == PointInside || code == PointOutside ? piece.clearRun : -1;
        runCode = code;
        if (code == PointInside) {
            set.inside.push_back(piece);
        } else if (code == PointOutside) {
            set.outside.push_back(piece);
        } else if (code == PointOnBoundary) {
            double mid = 0.5 * (s + e);
            CurveParam mu{mid, 0};
            FixParamSegment(piece.curve, &mu);
            Point2D m;
            CurvePointAt(piece.curve, mu, &m);
            double within = 200.0 * KernelTol;
            bool matched = false;
            if (!indexed) {
                std::vector<BoundingBox> boxes;
                boxes.reserve(other.pieces.size());
                for (const BoolPiece& o : other.pieces)
                    boxes.push_back(o.curve->box);
                otherPieces = BoxIndex(boxes);
                indexed = true;
            }
            otherPieces.Overlapping(BoundingBox{m.x, m.y, m.x, m.y}, 3.0 * within, near);
            for (size_t k = 0; k < near.size() && !matched; ++k) {
                size_t i = static_cast<size_t>(near[k]);
                if (taken[i])
                    continue;
                CurveParam at;
                double distance = 0.0;
                if (!ProjectPointOnCurveWithin(other.pieces[i].curve, m, within, &at, &distance))
                    continue;
                Point2D t1;
                Point2D t2;
                if (!PieceTangent(piece, mid, &t1) || !PieceTangent(other.pieces[i], at.t, &t2))
                    continue;
                BoolPiece match = other.pieces[i];
                taken[i] = true;
                if (DotProduct(t1, t2) > 0.0) {
                    set.same.push_back(piece);
                    other.same.push_back(match);
                } else {
                    set.opposite.push_back(piece);
                    other.opposite.push_back(match);
                }
                matched = true;
            }
            // A piece on the boundary whose stretch of the other boundary is another piece's
            // already (the two regions were cut at different places along it) is shared
            // boundary all the same, the same way round or the opposite as the other boundary
            // runs by it; one that lies by no edge there takes no part, like an undecided one.
            if (!matched) {
                int way = WayAlongBoundary(piece, mid, m, otherRegion, within, near);
                if (way > 0)
                    set.same.push_back(piece);
                else if (way < 0)
                    set.opposite.push_back(piece);
                else
                    set.pieces.push_back(piece);
            }
        } else {
            set.pieces.push_back(piece);
        }
    }
    // The matched pieces leave the other set's unclassified ones, the rest keep their order.
    std::vector<BoolPiece> rest;
    rest.reserve(other.pieces.size());
    for (size_t i = 0; i < other.pieces.size(); ++i)
        if (!taken[i])
            rest.push_back(other.pieces[i]);
    other.pieces.swap(rest);
}

enum class BooleanKind { Union, Difference, Intersection };

// The signed area that pieces add to the boundary integral of the region they came from, taken
// about a point (the integral of a closed boundary does not depend on it; the point near the
// regions keeps the rounding of far coordinates out), and their length.
struct PieceSums {
    double area = 0.0;
    double length = 0.0;
};

PieceSums SumPieces(const std::vector<BoolPiece>& pieces, const Point2D& about)
{
    PieceSums s;
    for (const BoolPiece& p : pieces) {
        if (p.curve == nullptr)
            continue;
        double a = CurveSignedArea(p.curve, &about);
        s.area += p.edge->direction == -1 ? -a : a;
        s.length += CurveLength(p.curve);
    }
    return s;
}

// The areas of the four parts into which the pieces of both regions cut the plane where the two
// overlap, told by the boundary integrals of the classified pieces alone: A ∩ B, A − B, B − A,
// and the areas of A and of B, whatever pieces were classified or not. The pieces of one region
// lying on the other's boundary the same way round bound A ∩ B and A ∪ B, those the opposite way
// A − B and B − A. `length` is the whole boundary's.
struct BooleanAreas {
    double a = 0.0;
    double b = 0.0;
    double both = 0.0;  // A ∩ B
    double aOnly = 0.0; // A − B
    double bOnly = 0.0; // B − A
    double length = 0.0;
};

BooleanAreas AreasOfPieces(const ClassificationSet& setA, const ClassificationSet& setB, const Point2D& about)
{
    BooleanAreas r;
    PieceSums sums[2][5];
    const ClassificationSet* sets[2] = {&setA, &setB};
    for (int k = 0; k < 2; ++k) {
        const ClassificationSet& s = *sets[k];
        const std::vector<BoolPiece>* lists[5] = {&s.inside, &s.outside, &s.same, &s.opposite, &s.pieces};
        for (int j = 0; j < 5; ++j) {
            sums[k][j] = SumPieces(*lists[j], about);
            r.length += sums[k][j].length;
        }
    }
    auto in = [&](int k) { return sums[k][0].area; };
    auto out = [&](int k) { return sums[k][1].area; };
    auto same = [&](int k) { return sums[k][2].area; };
    auto opposite = [&](int k) { return sums[k][3].area; };
    r.a = in(0) + out(0) + same(0) + opposite(0) + sums[0][4].area;
    r.b = in(1) + out(1) + same(1) + opposite(1) + sums[1][4].area;
    r.both = in(0) + in(1) + 0.5 * (same(0) + same(1));
    r.aOnly = out(0) - in(1) + 0.5 * (opposite(0) - opposite(1));
    r.bOnly = out(1) - in(0) + 0.5 * (opposite(1) - opposite(0));
    return r;
}

// Whether the area of a Boolean's result fits the areas of its inputs, within the band the
// tolerance sweeps along the boundaries: every part of the plane that the pieces bound has no
// negative area (A ∩ B, A − B and B − A), so that max(A, B) <= A ∪ B <= A + B, A ∩ B <= min(A, B)
// and A − B <= A; the parts add up to A and B (A ∪ B + A ∩ B = A + B: no piece that holds area
// took no part); and the regions made of the result's pieces hold the area those pieces bound
// (no loop was lost in the chaining and nesting).
bool AreasAgree(const BooleanAreas& p, BooleanKind kind, double result, double band)
{
    if (!(p.both >= -band && p.aOnly >= -band && p.bOnly >= -band))
        return false;
    if (!(std::fabs(p.both + p.aOnly - p.a) <= band && std::fabs(p.both + p.bOnly - p.b) <= band))
        return false;
    double expected = kind == BooleanKind::Union ? p.both + p.aOnly + p.bOnly : kind == BooleanKind::Difference ? p.aOnly : p.both;
    return std::fabs(result - expected) <= band;
}

// Whether the curves that the chaining gave back close among themselves. They come of loops that
// close but bound no area (a sliver between two crossings of boundaries lying a hair apart,
// thinner than the tolerance), every end of which meets an end of another of them, and of chains
// that did not close. Bits no longer than a gap or two that close nothing are rounding at a
// corner; a longer curve with an end that meets no other is a stretch of boundary missing from
// the result.
bool LeftOverCurvesClose(const KernelList* curves, double gap)
{
    // Slivers leave a few curves; more than this many left over are no slivers.
    if (curves->count > 1000)
        return false;
    std::vector<std::array<Point2D, 2>> ends;
    std::vector<bool> longer;
    for (KernelListNode* n = curves->first; n != nullptr; n = n->next) {
        auto* c = static_cast<CurveRecord*>(n->item);
        std::array<Point2D, 2> e;
        if (!CurvePointAt(c, c->start, &e[0]) || !CurvePointAt(c, c->end, &e[1]))
            return false;
        ends.push_back(e);
        longer.push_back(CurveLength(c) > 2.0 * gap);
    }
    for (size_t i = 0; i < ends.size(); ++i) {
        if (!longer[i])
            continue;
        for (const Point2D& p : ends[i]) {
            bool met = false;
            for (size_t j = 0; j < ends.size() && !met; ++j)
                met = j != i && (Distance2D(p, ends[j][0]) <= gap || Distance2D(p, ends[j][1]) <= gap);
            if (!met)
                return false;
        }
    }
    return true;
}

// One run of a Boolean at the current tolerance, its regions appended to the list. Whether the
// result holds: the pieces of the result closed into loops, and its area agrees with the
// inputs' (AreasAgree).
bool BooleanAttempt(RegionRecord* a, RegionRecord* b, BooleanKind kind, KernelList* out)
{
    ClassificationSet setA;
    ClassificationSet setB;
    setA.region = a;
    setB.region = b;
    // Far from the origin a rounding step of the coordinates outgrows a small tolerance: the
    // tolerance grows with the coordinates, so that points a few rounding steps apart are one.
    double rounding = Magnitude(a, b) * std::numeric_limits<double>::epsilon();
    ScopedTolerance scaled(ToleranceForMagnitude(Magnitude(a, b)));
    RemoveTinyEdges(a);
    RemoveTinyEdges(b);
    // Each region's index, and the lists of the edges near each other, are made again only when
    // a snap has moved some of its edges.
    IndexedEdges edgesA(a);
    IndexedEdges edgesB(b);
    NearEdges pairs(edgesA, edgesB);
    // Points nearer than the classification tells apart are one point already; any farther
    // within the snaps' tolerances are made one.
    double resolution = std::fmax(0.01 * KernelTol, rounding);
    if (SnapOuterLoops(pairs, edgesA, edgesB, a, b, resolution)) {
        edgesB = IndexedEdges(b);
        pairs.Remake();
    }
    if (SnapJoints(a, 0, pairs, edgesA, edgesB, resolution)) {
        edgesA = IndexedEdges(a);
        pairs.Remake();
    }
    // From here on A stays as it is; B after its joints are snapped onto A.
    if (SnapJoints(b, 1, pairs, edgesB, edgesA, resolution)) {
        edgesB = IndexedEdges(b);
        pairs.Remake();
    }
    SplitAgainst(setA, 0, pairs, edgesA, edgesB);
    SplitAgainst(setB, 1, pairs, edgesB, edgesA);
    PairSharedPieces(setA, setB, 10.0 * KernelTol);
    {
        ScopedTolerance lowered(resolution);
        Classify(setA, setB, edgesB);
        Classify(setB, setA, edgesA);
    }
    Point2D about{0.0, 0.0};
    if (LoopRecord* outer = GetRegionOuterLoop(a))
        GetBoxCentre(outer->box, &about);
    BooleanAreas areas = AreasOfPieces(setA, setB, about);
    std::vector<BoolPiece>* parts[3];
    switch (kind) {
    case BooleanKind::Union:
        parts[0] = &setA.outside;
        parts[1] = &setB.outside;
        parts[2] = &setA.same;
        break;
    case BooleanKind::Difference:
        parts[0] = &setA.outside;
        parts[1] = &setB.inside;
        parts[2] = &setA.opposite;
        break;
    default:
        parts[0] = &setA.inside;
        parts[1] = &setB.inside;
        parts[2] = &setA.same;
        break;
    }
    OwnedList curves(NewList());
    if (curves == nullptr)
        return false;
    for (auto* part : parts)
        for (BoolPiece& p : *part)
            if (AppendItem(curves.get(), p.curve) != nullptr)
                p.curve = nullptr;
    double gap = 10.0 * KernelTol;
    int joints = curves->count;
    KernelListNode* before = out->last;
    NestCurvesIntoRegions(curves.get(), nullptr, gap, out);
    bool closed = LeftOverCurvesClose(curves.get(), gap);
    if (!closed) {
        FreeListAndItems(curves.release(), FreeCurve);
        return false;
    }
    FreeListAndItems(curves.release(), FreeCurve);
    double result = 0.0;
    for (KernelListNode* n = before != nullptr ? before->next : out->first; n != nullptr; n = n->next)
        result += RegionSignedArea(static_cast<RegionRecord*>(n->item));
    // What the snaps, the gaps the chaining closes and the loops too small to keep may take off
    // or add along the boundaries; and at every joint of two pieces, whose ends the chaining
    // makes one where they lay up to the gap apart, what the pieces' integral about the point
    // takes for the stretch between them: up to half the gap times the distance from the point.
    // (Two outlines that run all but along each other cross at glancing angles, where the two
    // pieces' ends lie a good part of the gap apart; a hundred thousand such joints add up to
    // more than the band along the boundaries.)
    double reach = 0.0;
    for (const RegionRecord* r : {a, b})
        if (const LoopRecord* outer = GetRegionOuterLoop(r))
            reach = std::fmax(reach, std::sqrt(BoxFarDistanceSquared(outer->box, about)));
    double band = 2.0 * gap * areas.length + 2.0 * KernelEps + 0.5 * gap * reach * joints;
    return AreasAgree(areas, kind, result, band);
}

// A region whose loops bound no area (a flat loop run out and back, or nothing at all) takes no
// part in a Boolean: it adds nothing to a union, takes nothing from a difference, and leaves no
// intersection.
bool BoundsNoArea(const RegionRecord* r)
{
    return r->loops == nullptr || r->loops->count == 0 || LoopsBoundNoArea(r->loops, RegionSignedArea(r));
}

// A result whose pieces do not all close into loops, or whose area does not fit the inputs', is
// no result: a loop that stays open leaves out a stretch of the boundary, and what is left nests
// into wrong regions (holes taken for outlines). Such pieces come of two copies of a boundary
// lying apart by more than the point tolerance but within the snaps' reach, where a snap leaves
// crossings closer together than the pieces can be told apart. The Boolean is run again at ten
// and a hundred times the tolerance (the copies then lie within it, and are one boundary); a
// result that still does not hold is a failure: nothing is appended, and the answer is null.
KernelList* RunBoolean(RegionRecord* a, RegionRecord* b, BooleanKind kind, KernelList* out)
{
    bool made = out == nullptr;
    if (made)
        out = NewList();
    if (out == nullptr || a == nullptr || b == nullptr)
        return out;
    // The tolerance a run works to, grown with the coordinates as each run grows it.
    double tolerance = ToleranceForMagnitude(Magnitude(a, b));
    bool flatA = false;
    bool flatB = false;
    {
        ScopedTolerance scaled(tolerance);
        flatA = BoundsNoArea(a);
        flatB = BoundsNoArea(b);
    }
    auto fail = [&]() -> KernelList* {
        if (made)
            FreeList(out);
        return nullptr;
    };
    if (flatA || flatB) {
        const RegionRecord* kept = nullptr;
        if (kind == BooleanKind::Union)
            kept = flatA ? (flatB ? nullptr : b) : a;
        else if (kind == BooleanKind::Difference && !flatA)
            kept = a;
        if (kept == nullptr)
            return out;
        RegionRecord* copy = CopyRegion(kept);
        if (copy == nullptr)
            return fail();
        if (AppendItem(out, copy) == nullptr) {
            FreeRegion(copy);
            return fail();
        }
        return out;
    }
    for (double factor : {1.0, 10.0, 100.0}) {
        OwnedList attempt(NewList());
        if (attempt == nullptr)
            return fail();
        bool holds = false;
        {
            ScopedTolerance coarser(factor * tolerance);
            holds = BooleanAttempt(a, b, kind, attempt.get());
        }
        if (holds) {
            ConcatLists(out, attempt.get());
            return out;
        }
        FreeListAndItems(attempt.release(), FreeRegion);
    }
    return fail();
}

int EdgeCount(const RegionRecord* r)
{
    int n = 0;
    for (LoopRecord* l : Loops(r))
        n += GetLoopEdgeCount(l);
    return n;
}

} // namespace

KernelList* RegionUnion(RegionRecord* a, RegionRecord* b, KernelList* out)
{
    return RunBoolean(a, b, BooleanKind::Union, out);
}

KernelList* RegionDifference(RegionRecord* a, RegionRecord* b, KernelList* out)
{
    return RunBoolean(a, b, BooleanKind::Difference, out);
}

KernelList* RegionIntersection(RegionRecord* a, RegionRecord* b, KernelList* out)
{
    return RunBoolean(a, b, BooleanKind::Intersection, out);
}

KernelList* MergeOverlappingRegions(KernelList* regions, KernelList* out)
{
    if (out == nullptr)
        out = NewList();
    if (out == nullptr || regions == nullptr)
        return out;
    while (regions->count > 1) {
        SortList(regions, [](void* a, void* b) {
            return EdgeCount(static_cast<RegionRecord*>(a)) <= EdgeCount(static_cast<RegionRecord*>(b));
        });
        auto* r = static_cast<RegionRecord*>(regions->first->item);
        bool merged = false;
        for (KernelListNode* n = regions->first->next; n != nullptr && !merged; n = n->next) {
            auto* s = static_cast<RegionRecord*>(n->item);
            LoopRecord* outerR = GetRegionOuterLoop(r);
            LoopRecord* outerS = GetRegionOuterLoop(s);
            if (outerR == nullptr || outerS == nullptr || !BoxesOverlap(outerR->box, outerS->box))
                continue;
            OwnedList united(NewList());
            if (united == nullptr)
                continue;
            // A union that fails merges nothing: the two stay apart (each still takes its own
            // part in whatever is done with the list).
            int count = RegionUnion(r, s, united.get()) != nullptr ? united->count : 0;
            if (count == 0 || count == 2) {
                FreeListAndItems(united.release(), FreeRegion);
                continue;
            }
            // One region (slivers of rounding beside it are dropped).
            auto* merge = static_cast<RegionRecord*>(united->first->item);
            RemoveFirstNode(united.get());
            FreeListAndItems(united.release(), FreeRegion);
            RemoveNode(regions, n);
            RemoveFirstNode(regions);
            FreeRegion(r);
            FreeRegion(s);
            if (PushItem(regions, merge, true) == nullptr)
                FreeRegion(merge);
            merged = true;
            break;
        }
        if (!merged) {
            RemoveFirstNode(regions);
            if (AppendItem(out, r) == nullptr)
                FreeRegion(r);
        }
    }
    if (regions->count == 1) {
        auto* last = static_cast<RegionRecord*>(regions->first->item);
        RemoveFirstNode(regions);
        if (AppendItem(out, last) == nullptr)
            FreeRegion(last);
    }
    FreeList(regions);
    return out;
}

KernelList* SubtractRegionList(const RegionRecord* a, const KernelList* b, KernelList* out)
{
    bool made = out == nullptr;
    if (made)
        out = NewList();
    if (out == nullptr || a == nullptr)
        return out;
    auto fail = [&](KernelList* current) -> KernelList* {
        FreeListAndItems(current, FreeRegion);
        if (made)
            FreeList(out);
        return nullptr;
    };
    KernelList* current = NewList();
    RegionRecord* copy = CopyRegion(a);
    if (current == nullptr || copy == nullptr || AppendItem(current, copy) == nullptr) {
        FreeRegion(copy);
        return fail(current);
    }
    if (b != nullptr) {
        for (KernelListNode* nb = b->first; nb != nullptr; nb = nb->next) {
            KernelList* next = NewList();
            if (next == nullptr)
                return fail(current);
            for (KernelListNode* nr = current->first; nr != nullptr; nr = nr->next)
                if (RegionDifference(static_cast<RegionRecord*>(nr->item), static_cast<RegionRecord*>(nb->item), next) == nullptr) {
                    FreeListAndItems(next, FreeRegion);
                    return fail(current);
                }
            FreeListAndItems(current, FreeRegion);
            current = next;
        }
    }
    while (current->count > 0) {
        auto* r = static_cast<RegionRecord*>(current->first->item);
        RemoveFirstNode(current);
        if (AppendItem(out, r) == nullptr)
            FreeRegion(r);
    }
    FreeList(current);
    return out;
}

KernelList* SubtractRegions(const RegionRecord* a, const KernelList* b, KernelList* out)
{
    KernelList* copies = NewList();
    if (copies == nullptr)
        return nullptr;
    if (b != nullptr)
        for (KernelListNode* n = b->first; n != nullptr; n = n->next) {
            RegionRecord* copy = CopyRegion(static_cast<RegionRecord*>(n->item));
            if (copy == nullptr || AppendItem(copies, copy) == nullptr) {
                FreeRegion(copy);
                FreeListAndItems(copies, FreeRegion);
                return nullptr;
            }
        }
    KernelList* merged = MergeOverlappingRegions(copies, nullptr);
    out = SubtractRegionList(a, merged, out);
    FreeListAndItems(merged, FreeRegion);
    return out;
}

KernelList* NestLoopsIntoRegions(KernelList* loops, KernelList* out)
{
    if (out == nullptr)
        out = NewList();
    if (out == nullptr || loops == nullptr)
        return out;
    KernelList* entries = MakeNestEntries(loops);
    if (entries == nullptr)
        return out;
    auto entryLoop = [](KernelListNode* n) { return static_cast<NestEntry*>(n->item)->loop; };
    auto dropEntry = [&](KernelListNode* n, bool freeLoop) {
        auto* entry = static_cast<NestEntry*>(n->item);
        if (freeLoop) {
            RemoveItem(loops, entry->loop);
            FreeLoop(entry->loop);
        }
        RemoveNode(entries, n);
        KernelFree(entry);
    };
    // Where the sample points of the entries after one lie against its loop (entries without one
    // are not asked), all answered in one walk over the loop's edges. The entry's orientation is
    // the loop's own: both come of its signed area, and nothing here changes its edges.
    std::vector<KernelListNode*> asked;
    std::vector<Point2D> points;
    std::vector<int> codes;
    auto locateAfter = [&](KernelListNode* node) {
        asked.clear();
        points.clear();
        for (KernelListNode* n = node->next; n != nullptr; n = n->next) {
            Point2D p;
            if (LoopSamplePoint(entryLoop(n), &p, nullptr)) {
                asked.push_back(n);
                points.push_back(p);
            }
        }
        int orientation = static_cast<NestEntry*>(node->item)->ccw ? LoopCounterClockwise : LoopClockwise;
        PointsInLoop(entryLoop(node), orientation, points, codes);
    };
    // Holes with no outer boundary round them go, with everything inside them.
    while (entries->count > 0 && !static_cast<NestEntry*>(entries->first->item)->ccw) {
        locateAfter(entries->first);
        for (size_t i = 0; i < asked.size(); ++i)
            if (codes[i] == PointOutside || codes[i] == PointOnBoundary)
                dropEntry(asked[i], true);
        dropEntry(entries->first, true);
    }
    while (true) {
        KernelListNode* outerNode = nullptr;
        for (KernelListNode* n = entries->first; n != nullptr; n = n->next)
            if (static_cast<NestEntry*>(n->item)->ccw)
                outerNode = n;
        if (outerNode == nullptr)
            break;
        LoopRecord* outer = entryLoop(outerNode);
        KernelList* members = NewList();
        if (members == nullptr || AppendItem(members, outer) == nullptr) {
            FreeList(members);
            break;
        }
        // The members' signed areas summed in their order, as LoopListSignedArea would: the
        // entries' areas are those of the loops, which nothing here changes.
        double area = 0.0;
        area += static_cast<NestEntry*>(outerNode->item)->area;
        locateAfter(outerNode);
        for (size_t i = 0; i < asked.size(); ++i) {
            KernelListNode* n = asked[i];
            LoopRecord* loop = entryLoop(n);
            if ((codes[i] == PointInside || codes[i] == PointOnBoundary) && AppendItem(members, loop) != nullptr) {
                area += static_cast<NestEntry*>(n->item)->area;
                RemoveItem(loops, loop);
                dropEntry(n, false);
            }
        }
        RemoveItem(loops, outer);
        dropEntry(outerNode, false);
        if (area > 0.0 && !LoopsBoundNoArea(members, area)) {
            RegionRecord* region = NewRegion(members);
            if (region == nullptr) {
                FreeListAndItems(members, FreeLoop);
            } else if (AppendItem(out, region) == nullptr) {
                FreeRegion(region);
            }
        } else {
            FreeListAndItems(members, FreeLoop);
        }
    }
    FreeListAndItems(entries, [](void* e) { KernelFree(e); });
    return out;
}
