/*
 * Finds the holes of a region that meet its outer loop or another hole, and draws the region again
 * without them meeting. ResolveMeetingLoops collects the loops, and FindMeetingHoles samples
 * points of loops whose boxes lie close and tests them against one shared LoopIndexCache. The
 * meeting holes are copied as reversed regions and subtracted from a copy of the outer loop. The
 * pieces' loops, with copies of the holes that meet nothing, are then nested into new regions.
 */
#include "kernel/region/MeetingLoops.h"

#include <algorithm>
#include <vector>

#include "kernel/curve/KernelList.h"
#include "kernel/region/IndexedEdges.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionBoolean.h"

namespace {

// The points of an edge at its start and its quarters.
void AddEdgeSamples(const EdgeRecord* e, std::vector<Point2D>& out)
{
    if (e == nullptr || e->curve == nullptr)
        return;
    double s = e->curve->start.t;
    double t = e->curve->end.t;
    for (double f : {0.0, 0.25, 0.5, 0.75}) {
        CurveParam u{s + f * (t - s), 0};
        FixParamSegment(e->curve, &u);
        Point2D p;
        if (CurvePointAt(e->curve, u, &p))
            out.push_back(p);
    }
}

// Requires a non-null edge list, which ResolveMeetingLoops checks for every loop before calling
// this.
std::vector<Point2D> LoopSamples(const LoopRecord* loop)
{
    std::vector<Point2D> points;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next)
        AddEdgeSamples(static_cast<EdgeRecord*>(n->item), points);
    return points;
}

// Whether a point lies within `within` of the loop or on its far side (outside an outer loop,
// inside what a hole bounds). A point beyond a hole's box, grown by `within`, lies on its near side.
bool MeetsLoop(const Point2D& p, const LoopRecord* loop, bool outer, double within, LoopIndexCache& cache)
{
    // Outside the grown box the answer is `outer`: a point beyond the outer loop's box lies
    // outside it, and one beyond a hole's box lies on the region side.
    if (!IsPointInBox(loop->box, p, within))
        return outer;
    LoopPosition position;
    Point2D nearest;
    if (cache.Nearest(loop, p, true, &position, &nearest) && Distance2D(p, nearest) <= within)
        return true;
    // Anything Locate does not report inside counts, under the orientation FindMeetingHoles gave
    // the loop.
    return cache.Locate(loop, p) != PointInside;
}

bool AnyMeets(const std::vector<Point2D>& points, const LoopRecord* loop, bool outer, double within, LoopIndexCache& cache)
{
    for (const Point2D& p : points)
        if (MeetsLoop(p, loop, outer, within, cache))
            return true;
    return false;
}

// Which loops meet another (the outer loop, index 0, is never marked: it stays).
std::vector<bool> FindMeetingHoles(const std::vector<LoopRecord*>& loops, double within)
{
    std::vector<bool> meets(loops.size(), false);
    LoopIndexCache cache;
    // Every loop must be oriented before the first Nearest or Locate on the cache.
    for (LoopRecord* loop : loops)
        cache.Orient(loop, loop == loops[0] ? LoopCounterClockwise : LoopClockwise);
    // Holes against the outer loop: only those near some of its edges, and of the outer loop only
    // those edges.
    IndexedEdges outerEdges(loops[0], LoopCounterClockwise);
    std::vector<int> near;
    std::vector<Point2D> points;
    for (size_t i = 1; i < loops.size(); ++i) {
        near.clear();
        outerEdges.Near(loops[i]->box, within, near);
        if (near.empty())
            continue;
        // The hole's samples are tested first. The outer loop's samples near the hole catch an
        // outer edge that pokes into the hole between the hole's own samples.
        if (AnyMeets(LoopSamples(loops[i]), loops[0], true, within, cache)) {
            meets[i] = true;
            continue;
        }
        points.clear();
        for (int k : near)
            AddEdgeSamples(outerEdges.Edge(k), points);
        meets[i] = AnyMeets(points, loops[i], false, within, cache);
    }
    // Holes against each other: the pairs whose boxes come within `within`, swept along x.
    std::vector<size_t> order;
    for (size_t i = 1; i < loops.size(); ++i)
        order.push_back(i);
    // Boxes are sorted by xmin, so the inner loop can stop at the first box starting beyond a's
    // xmax plus within. For example, with xmax 10 and within 0.5, a box at 10.4 is tested and one
    // at 10.6 ends the scan.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return loops[a]->box.xmin < loops[b]->box.xmin; });
    for (size_t u = 0; u < order.size(); ++u) {
        LoopRecord* a = loops[order[u]];
        for (size_t v = u + 1; v < order.size() && loops[order[v]]->box.xmin <= a->box.xmax + within; ++v) {
            LoopRecord* b = loops[order[v]];
            // A pair already marked on both sides cannot change the result.
            if ((meets[order[u]] && meets[order[v]]) || !BoxesOverlapMargin(a->box, b->box, within))
                continue;
            if (AnyMeets(LoopSamples(a), b, false, within, cache) || AnyMeets(LoopSamples(b), a, false, within, cache)) {
                meets[order[u]] = true;
                meets[order[v]] = true;
            }
        }
    }
    return meets;
}

LoopRecord* CopyClosedLoop(const LoopRecord* loop)
{
    // The copy's closed flag is set from the source loop.
    LoopRecord* copy = CopyLoopRange(loop, nullptr, nullptr);
    if (copy != nullptr)
        copy->closed = loop->closed;
    return copy;
}

// A region of a copy of the loop, turned counter-clockwise when asked.
bool AppendLoopRegion(const LoopRecord* loop, bool turn, KernelList* list)
{
    LoopRecord* copy = CopyClosedLoop(loop);
    if (copy == nullptr)
        return false;
    if (turn)
        ReverseLoop(copy);
    RegionRecord* region = NewRegionFromLoop(copy);
    if (region == nullptr) {
        FreeLoop(copy);
        return false;
    }
    if (AppendItem(list, region) == nullptr) {
        FreeRegion(region);
        return false;
    }
    return true;
}

} // namespace

KernelList* ResolveMeetingLoops(const RegionRecord* region, double within, KernelList* out, bool* resolved)
{
    *resolved = false;
    if (region == nullptr || region->loops == nullptr || region->loops->count < 2)
        return nullptr;
    std::vector<LoopRecord*> loops;
    for (KernelListNode* n = region->loops->first; n != nullptr; n = n->next) {
        auto* loop = static_cast<LoopRecord*>(n->item);
        // Every loop must be closed and have edges, or the region is left alone.
        if (!loop->closed || loop->edges == nullptr || loop->edges->count == 0)
            return nullptr;
        loops.push_back(loop);
    }
    std::vector<bool> meets = FindMeetingHoles(loops, within);
    if (std::find(meets.begin(), meets.end(), true) == meets.end())
        return nullptr;
    *resolved = true;
    OwnedList outer(NewList());
    OwnedList holes(NewList());
    // On failure both lists are released and freed with whatever regions they already hold.
    if (outer == nullptr || holes == nullptr || !AppendLoopRegion(loops[0], false, outer.get())) {
        if (holes != nullptr)
            FreeListAndItems(holes.release(), FreeRegion);
        if (outer != nullptr)
            FreeListAndItems(outer.release(), FreeRegion);
        return nullptr;
    }
    bool ok = true;
    for (size_t i = 1; i < loops.size() && ok; ++i)
        if (meets[i])
            ok = AppendLoopRegion(loops[i], true, holes.get());
    KernelList* pieces = ok ? SubtractRegions(static_cast<RegionRecord*>(outer->first->item), holes.get(), nullptr) : nullptr;
    // The inputs to the subtraction are copies and are freed whatever it returns.
    FreeListAndItems(outer.release(), FreeRegion);
    FreeListAndItems(holes.release(), FreeRegion);
    if (pieces == nullptr)
        return nullptr;
    // The pieces' loops and copies of the holes that meet nothing, nested again.
    OwnedList all(NewList());
    ok = all != nullptr;
    // Every piece is drained and freed. The loops taken out lose their region pointer; after a
    // failed append, the loops still in a piece are freed with it.
    while (pieces->count > 0) {
        auto* piece = static_cast<RegionRecord*>(pieces->first->item);
        RemoveFirstNode(pieces);
        while (ok && piece->loops->count > 0) {
            auto* loop = static_cast<LoopRecord*>(piece->loops->first->item);
            RemoveFirstNode(piece->loops);
            loop->region = nullptr;
            if (AppendItem(all.get(), loop) == nullptr) {
                FreeLoop(loop);
                ok = false;
            }
        }
        FreeRegion(piece);
    }
    FreeList(pieces);
    // Holes that meet nothing keep their shape and are copied unchanged into the set to nest.
    for (size_t i = 1; i < loops.size() && ok; ++i)
        if (!meets[i]) {
            LoopRecord* copy = CopyClosedLoop(loops[i]);
            if (copy == nullptr || AppendItem(all.get(), copy) == nullptr) {
                FreeLoop(copy);
                ok = false;
            }
        }
    if (ok && out == nullptr)
        out = NewList();
    if (ok && out != nullptr)
        NestLoopsIntoRegions(all.get(), out);
    // Whatever `all` still holds after nesting is freed here.
    if (all != nullptr)
        FreeListAndItems(all.release(), FreeLoop);
    // On failure null is returned even when the caller passed `out`.
    return ok ? out : nullptr;
}
