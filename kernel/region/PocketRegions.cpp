/*
 * Turns the caller's loose outline and island curves into closed, nested regions, and open chains,
 * for pocketing, always working on copies or on lists the caller hands over. Curves are nested or
 * chained into loops and regions, optionally marked, and BuildRegionsFromCurvesEx,
 * BuildPocketRegions and BuildRegionsAndChains finish by subtracting islands grown by GrownIslands
 * through CutIslandsFromRegions or CutIslandsFromLoops. For BuildPocketRegions, TaggedLoops and
 * GrowTaggedLoop give boundary edges EdgeMark1 and island edges EdgeMark2. OffsetRegionWithCorners
 * then cuts each loop into runs by mark, offsets only the pure island runs, bridges them with
 * connector edges and rejoins everything into chains.
 */
#include "kernel/region/PocketRegions.h"

#include <cmath>
#include <vector>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveOperations.h"
#include "kernel/curve/CurveRecord.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/LoopClipping.h"
#include "kernel/region/LoopQueries.h"
#include "kernel/region/OffsetCore.h"
#include "kernel/region/OffsetOptions.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RayQueries.h"
#include "kernel/region/RegionBoolean.h"
#include "kernel/region/RegionBuild.h"
#include "kernel/region/RegionOffset.h"
#include "kernel/region/RegionRecords.h"

namespace {

// Keeps the items' order; if an append fails it stops, and the rest stay in from, so the caller
// still owns and frees them.
void MoveAll(KernelList* from, KernelList* to)
{
    while (from->count > 0) {
        void* item = from->first->item;
        if (AppendItem(to, item) == nullptr)
            return;
        RemoveFirstNode(from);
    }
}

// The islands as regions grown by the distance, every edge carrying mark 1; null on failure.
KernelList* GrownIslands(const KernelList* islands, double distance, double gap)
{
    KernelList* copies = CopyCurveList(islands);
    if (copies == nullptr)
        return nullptr;
    KernelList* regions = NestCurvesIntoRegions(copies, nullptr, gap, nullptr);
    // NestCurvesIntoRegions takes the copies it uses; the ones it leaves are freed here.
    FreeListAndItems(copies, FreeCurve);
    if (regions == nullptr)
        return nullptr;
    KernelList* grown = NewList();
    if (grown == nullptr) {
        FreeListAndItems(regions, FreeRegion);
        return nullptr;
    }
    for (KernelListNode* n = regions->first; n != nullptr; n = n->next)
        if (OffsetRegionList(static_cast<RegionRecord*>(n->item), std::fabs(distance), nullptr, grown) == nullptr) {
            FreeListAndItems(regions, FreeRegion);
            FreeListAndItems(grown, FreeRegion);
            return nullptr;
        }
    FreeListAndItems(regions, FreeRegion);
    for (KernelListNode* n = grown->first; n != nullptr; n = n->next)
        OrRegionEdgeFlags(static_cast<RegionRecord*>(n->item), EdgeMark1);
    return grown;
}

bool HasIslands(const KernelList* islands)
{
    return islands != nullptr && islands->count > 0;
}

// One closed loop grown from the first remaining edge by the nearest-end rule; null when the
// edges run out before it closes (its edges then go to the leftovers).
LoopRecord* GrowTaggedLoop(std::vector<EdgeRecord*>& edges, std::vector<EdgeRecord*>& leftovers, double gap)
{
    LoopRecord* loop = NewLoop(nullptr, NewList());
    if (loop == nullptr || loop->edges == nullptr) {
        FreeLoop(loop);
        return nullptr;
    }
    // The first remaining edge seeds the loop: head is the loop's start point and tail its end
    // point, and each added edge moves one of them.
    EdgeRecord* first = edges.front();
    edges.erase(edges.begin());
    PushEdge(loop, first, false);
    Point2D head;
    Point2D tail;
    EdgeStartPoint(first, &head);
    EdgeEndPoint(first, &tail);
    while (!edges.empty()) {
        size_t best = 0;
        double bestDistance = 0.0;
        int bestCase = 0;
        for (size_t i = 0; i < edges.size(); ++i) {
            Point2D s;
            Point2D e;
            if (!EdgeStartPoint(edges[i], &s) || !EdgeEndPoint(edges[i], &e))
                continue;
            // Four ways to attach an edge: case 0 its start at the tail (appended as is), 1 its
            // end at the tail (reversed, appended), 2 its start at the head (reversed, prepended),
            // 3 its end at the head (prepended as is). The nearest wins, with ties going to the
            // lower case and the earlier edge.
            double d = Distance2D(s, tail);
            int c = 0;
            double x = Distance2D(e, tail);
            if (x < d) {
                d = x;
                c = 1;
            }
            x = Distance2D(s, head);
            if (x < d) {
                d = x;
                c = 2;
            }
            x = Distance2D(e, head);
            if (x < d) {
                d = x;
                c = 3;
            }
            if (i == 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
                bestCase = c;
            }
        }
        // Growth stops once the loop's own gap is no wider than the nearest candidate's. For
        // example, head (0,0) and tail (0,0.05) with the nearest free end 2 away stop here,
        // because 0.05 <= 2.
        if (Distance2D(head, tail) <= bestDistance)
            break;
        EdgeRecord* e = edges[best];
        edges.erase(edges.begin() + static_cast<long>(best));
        // A reversed edge then runs on from the tail, or into the head.
        if (bestCase == 1 || bestCase == 2)
            e->direction = -e->direction;
        // Cases 2 and 3 extend the front and move the head; cases 0 and 1 extend the back and move
        // the tail.
        bool atFront = bestCase >= 2;
        PushEdge(loop, e, atFront);
        if (atFront)
            EdgeStartPoint(e, &head);
        else
            EdgeEndPoint(e, &tail);
    }
    // A loop of two tags starts where the tags change.
    if (loop->edges->count > 1) {
        auto tagOf = [](const KernelListNode* n) { return static_cast<EdgeRecord*>(n->item)->flags & EdgeMarkBits; };
        // Example: tags A,A,B,B,A share A at the two ends, so the list rotates to the first B and
        // becomes B,B,A,A,A, with each tag forming one contiguous stretch.
        if ((tagOf(loop->edges->first) & tagOf(loop->edges->last)) != 0)
            for (KernelListNode* n = loop->edges->first->next; n != nullptr; n = n->next)
                if ((tagOf(n) & tagOf(n->prev)) == 0) {
                    RotateListToNode(loop->edges, n);
                    break;
                }
    }
    // Gaps up to gap are closed before closure is judged, so a loop within tolerance counts as
    // closed.
    CloseLoopGaps(loop, gap);
    UpdateLoopClosed(loop);
    if (loop->closed)
        return loop;
    // The edges of an unclosed loop now belong to leftovers, so only the loop shell is freed.
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next)
        leftovers.push_back(static_cast<EdgeRecord*>(n->item));
    FreeLoopShell(loop);
    return nullptr;
}

// Tagged closed loops; the curves of edges that close no loop go back to their lists.
std::vector<LoopRecord*> TaggedLoops(KernelList* curvesA, uint32_t tagA, KernelList* curvesB, uint32_t tagB, double gap)
{
    std::vector<EdgeRecord*> edges;
    for (auto [curves, tag] : {std::pair{curvesA, tagA}, std::pair{curvesB, tagB}}) {
        if (curves == nullptr)
            continue;
        NormalizeCurveList(curves);
        // Each curve becomes an edge and leaves its list, so both lists are consumed. If NewEdge
        // fails, the rest of that list stays in it.
        while (curves->count > 0) {
            auto* curve = static_cast<CurveRecord*>(curves->first->item);
            EdgeRecord* edge = NewEdge(nullptr, curve, 1);
            if (edge == nullptr)
                break;
            edge->flags |= tag;
            RemoveFirstNode(curves);
            edges.push_back(edge);
        }
    }
    std::vector<LoopRecord*> loops;
    std::vector<EdgeRecord*> leftovers;
    // Every call removes at least the seed edge, so this loop ends.
    while (!edges.empty()) {
        LoopRecord* loop = GrowTaggedLoop(edges, leftovers, gap);
        if (loop != nullptr) {
            SetLoopOrientation(loop, true);
            loops.push_back(loop);
        }
    }
    for (EdgeRecord* e : leftovers) {
        // An edge without a tagA bit goes back to curvesB.
        KernelList* home = (e->flags & tagA) != 0 ? curvesA : curvesB;
        // A curve handed back is detached first, so freeing the edge leaves it to its list. If the
        // append fails, the curve stays on the edge.
        if (home != nullptr && e->curve != nullptr && AppendItem(home, e->curve) != nullptr)
            e->curve = nullptr;
        // The loop shell this edge pointed to is already freed.
        e->loop = nullptr;
        FreeEdge(e);
    }
    return loops;
}

// Open loops: one per run of edges sharing a mark bit with the run's first edge.
std::vector<LoopRecord*> CutIntoRuns(LoopRecord* loop)
{
    std::vector<LoopRecord*> runs;
    // Example: marks 1,1,2,3,1 give runs [1,1] (flags 1), [2,3] (flags 2) and [1]. An edge with no
    // mark bits forms a run by itself.
    while (loop->edges->count > 0) {
        auto* first = static_cast<EdgeRecord*>(loop->edges->first->item);
        uint32_t marks = first->flags & EdgeMarkBits;
        KernelList* edges = NewList();
        // On failure, the edges not yet taken stay in loop, and the caller's FreeLoop frees them.
        if (edges == nullptr)
            break;
        while (loop->edges->count > 0) {
            auto* e = static_cast<EdgeRecord*>(loop->edges->first->item);
            if (e != first && (e->flags & marks) == 0)
                break;
            RemoveFirstNode(loop->edges);
            AppendItem(edges, e);
        }
        LoopRecord* run = NewLoop(nullptr, edges);
        if (run == nullptr) {
            FreeListAndItems(edges, FreeEdge);
            break;
        }
        run->flags = marks;
        runs.push_back(run);
    }
    return runs;
}

LoopRecord* ConnectorLoop(const Point2D& p, const Point2D& q, int cornerMode)
{
    // A bulge of 1 makes the arc a half circle from p to q.
    CurveRecord* curve = cornerMode != 0 ? NewArcCurveFromBulge(p, q, 1.0) : NewLineCurve(p, q);
    if (curve == nullptr)
        return nullptr;
    EdgeRecord* edge = NewEdge(nullptr, curve, 1);
    KernelList* edges = NewList();
    if (edge == nullptr || edges == nullptr || AppendItem(edges, edge) == nullptr) {
        if (edge == nullptr)
            FreeCurve(curve);
        FreeEdge(edge);
        FreeList(edges);
        return nullptr;
    }
    // Connectors carry mark 2, the same mark the offset island pieces get below.
    edge->flags = EdgeMark2;
    return NewLoop(nullptr, edges);
}

// The runs of one loop of a pocket region with its island runs offset; false when nothing came
// out of the loop or an island run could not be offset.
bool LoopRuns(const LoopRecord* source, bool outer, double distance, int cornerMode, KernelList* out)
{
    LoopRecord* loop = CopyLoopRange(source, nullptr, nullptr);
    if (loop == nullptr)
        return false;
    // The closed flag comes from the source, so the wrap-around corner below is checked only for
    // closed loops.
    loop->closed = source->closed;
    KernelList* edges = loop->edges;
    if (outer) {
        // Where two runs of different marks meet at a right-hand turn, both edges take mark 1.
        bool changed = true;
        // Passes repeat until nothing changes, because relabelling a pair can make it differ from
        // its other neighbour.
        while (changed) {
            changed = false;
            for (KernelListNode* n = edges->first; n != nullptr; n = n->next) {
                // In a closed loop the last edge pairs with the first; a one-edge loop pairs with
                // itself and is skipped.
                KernelListNode* m = n->next != nullptr ? n->next : (loop->closed ? edges->first : nullptr);
                if (m == nullptr || m == n)
                    continue;
                auto* a = static_cast<EdgeRecord*>(n->item);
                auto* b = static_cast<EdgeRecord*>(m->item);
                if ((a->flags & b->flags & EdgeMarkBits) != 0)
                    continue;
                if (ClassifyCorner(a, b, nullptr, nullptr) == 3) {
                    a->flags = (a->flags & ~EdgeMarkBits) | EdgeMark1;
                    b->flags = (b->flags & ~EdgeMarkBits) | EdgeMark1;
                    changed = true;
                }
            }
        }
    } else {
        bool anyMark1 = FindLoopEdgeWithFlags(loop, EdgeMark1) != nullptr;
        bool anyMark2 = FindLoopEdgeWithFlags(loop, EdgeMark2) != nullptr;
        // For an inner loop, only one made wholly of island edges (mark 2, no mark 1) keeps mark
        // 2. Any loop with a boundary edge loses mark 2 everywhere and is passed through unoffset.
        uint32_t clear = (anyMark1 || !anyMark2) ? EdgeMark2 : EdgeMark1;
        for (KernelListNode* n = edges->first; n != nullptr; n = n->next)
            static_cast<EdgeRecord*>(n->item)->flags &= ~clear;
    }
    std::vector<LoopRecord*> runs = CutIntoRuns(loop);
    FreeLoop(loop);
    bool any = false;
    bool failed = false;
    OffsetOptions* options = NewOffsetOptionsWithStyle(nullptr, 1);
    for (LoopRecord* run : runs) {
        // Only pure island runs are offset; every other run, including connectors' mark-1 mixes
        // and unmarked runs, goes to out as it is.
        bool island = (run->flags & EdgeMark2) != 0 && (run->flags & EdgeMark1) == 0;
        // After a failure the remaining runs are still freed, since nothing more is given.
        if (failed) {
            FreeLoop(run);
            continue;
        }
        if (!island) {
            any = AppendItem(out, run) != nullptr || any;
            continue;
        }
        Point2D s;
        Point2D e;
        // The end points are read before offsetting; they tell an open run from one that closes on
        // itself.
        LoopStartPoint(run, &s);
        LoopEndPoint(run, &e);
        UpdateLoopClosed(run);
        OwnedList pieces(NewList());
        // An island run that cannot be offset leaves the loop without it: nothing of the loop is
        // given then, never the loop with a stretch missing.
        if (pieces == nullptr || OffsetLoop(run, distance, options, pieces.get()) == nullptr) {
            failed = true;
            FreeLoop(run);
            continue;
        }
        for (KernelListNode* n = pieces->first; n != nullptr; n = n->next) {
            auto* piece = static_cast<LoopRecord*>(n->item);
            for (KernelListNode* m = piece->edges->first; m != nullptr; m = m->next) {
                auto* edge = static_cast<EdgeRecord*>(m->item);
                // Every offset piece is re-marked 2, whatever marks the offset gave it.
                edge->flags = (edge->flags & ~EdgeMarkBits) | EdgeMark2;
            }
        }
        // For an open run, for example s (0,0) and e (5,0), out gets a connector from s to the
        // first piece's start, then the pieces, then a connector from the last piece's end to e,
        // in that path order.
        bool apart = std::fabs(s.x - e.x) > KernelEps || std::fabs(s.y - e.y) > KernelEps;
        if (apart && pieces->count > 0) {
            Point2D ps;
            Point2D pe;
            LoopStartPoint(static_cast<LoopRecord*>(pieces->first->item), &ps);
            LoopEndPoint(static_cast<LoopRecord*>(pieces->last->item), &pe);
            if (LoopRecord* c = ConnectorLoop(s, ps, cornerMode))
                any = AppendItem(out, c) != nullptr || any;
            MoveAll(pieces.get(), out);
            if (LoopRecord* c = ConnectorLoop(pe, e, cornerMode))
                any = AppendItem(out, c) != nullptr || any;
        } else {
            any = any || pieces->count > 0;
            MoveAll(pieces.get(), out);
        }
        // Items left in pieces are only those whose move failed; they are freed with the list.
        FreeListAndItems(pieces.release(), FreeLoop);
        FreeLoop(run);
    }
    FreeOffsetOptions(options);
    // True only when some run reached out and no island run failed.
    return any && !failed;
}

} // namespace

KernelList* CopyCurveList(const KernelList* curves)
{
    KernelList* copies = NewList();
    // A null input gives an empty list, not null.
    if (copies == nullptr || curves == nullptr)
        return copies;
    for (KernelListNode* n = curves->first; n != nullptr; n = n->next) {
        CurveRecord* copy = CopyCurve(static_cast<CurveRecord*>(n->item));
        // On failure the unappended copy and every earlier copy are freed.
        if (copy == nullptr || AppendItem(copies, copy) == nullptr) {
            FreeCurve(copy);
            FreeListAndItems(copies, FreeCurve);
            return nullptr;
        }
    }
    return copies;
}

int CutIslandsFromRegions(KernelList* regions, const KernelList* islands, double distance, double gap, KernelList* out)
{
    if (regions == nullptr || out == nullptr)
        return 0;
    // Without islands the caller's list is left empty, unless an append fails.
    if (!HasIslands(islands)) {
        MoveAll(regions, out);
        return 1;
    }
    KernelList* grown = GrownIslands(islands, distance, gap);
    if (grown == nullptr)
        return 0;
    // A difference that fails makes the whole cut fail: a region missing from the pocket is never
    // a pocket with less to cut.
    bool failed = false;
    // The walk stops at the first failed subtraction. Regions already subtracted leave their
    // results in out, and the input regions are not changed.
    for (KernelListNode* n = regions->first; n != nullptr && !failed; n = n->next)
        failed = SubtractRegionList(static_cast<RegionRecord*>(n->item), grown, out) == nullptr;
    FreeListAndItems(grown, FreeRegion);
    return failed ? 0 : 1;
}

int CutIslandsFromLoops(KernelList* loops, const KernelList* islands, double distance, double gap, KernelList* out)
{
    if (loops == nullptr || out == nullptr)
        return 0;
    if (!HasIslands(islands)) {
        // Without islands the loops move and the list record is freed, so the input is consumed in
        // every case.
        MoveAll(loops, out);
        FreeList(loops);
        return 1;
    }
    KernelList* grown = GrownIslands(islands, distance, gap);
    if (grown == nullptr) {
        FreeListAndItems(loops, FreeLoop);
        return 0;
    }
    bool failed = false;
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next) {
        auto* loop = static_cast<LoopRecord*>(n->item);
        if (!loop->closed) {
            // An open chain keeps its parts outside the islands.
            ClipLoopOutsideRegions(loop, grown, out);
            ClearLoopLinks(loop);
            continue;
        }
        LoopRecord* copy = CopyLoopRange(loop, nullptr, nullptr);
        // The region takes the copy. If the region can't be made, only the copy is freed, and this
        // loop is dropped without failing the cut.
        RegionRecord* region = copy != nullptr ? NewRegionFromLoop(copy) : nullptr;
        if (region == nullptr) {
            FreeLoop(copy);
            continue;
        }
        copy->closed = 1;
        OwnedList results(NewList());
        // A failed subtraction ends the walk; later loops are dropped when the list is freed.
        if (results == nullptr || SubtractRegionList(region, grown, results.get()) == nullptr) {
            FreeRegion(region);
            failed = true;
            break;
        }
        FreeRegion(region);
        for (KernelListNode* m = results->first; m != nullptr; m = m->next) {
            auto* r = static_cast<RegionRecord*>(m->item);
            // Only the outer loop of each result is kept. It is unlinked from the region's list
            // and its region pointer cleared, so FreeRegion leaves it; the result's other loops go
            // with the region.
            LoopRecord* outer = GetRegionOuterLoop(r);
            if (outer != nullptr) {
                RemoveFirstNode(r->loops);
                outer->region = nullptr;
                if (AppendItem(out, outer) == nullptr)
                    FreeLoop(outer);
            }
            FreeRegion(r);
        }
    }
    FreeListAndItems(grown, FreeRegion);
    FreeListAndItems(loops, FreeLoop);
    return failed ? 0 : 1;
}

int BuildRegionsFromCurvesEx(const KernelList* curves, const KernelList* islands, double islandDistance, double gap, int markMode,
                             KernelList* out)
{
    if (out == nullptr)
        return 0;
    KernelList* copies = CopyCurveList(curves);
    if (copies == nullptr)
        return 0;
    KernelList* regions = NestCurvesIntoRegions(copies, nullptr, gap, nullptr);
    // Status -1 when no closed region forms; both lists are freed first.
    if (regions == nullptr || regions->count == 0) {
        FreeList(regions);
        FreeListAndItems(copies, FreeCurve);
        return -1;
    }
    if (markMode == 1)
        ForEachItem(regions, MarkRegionEdges1);
    else if (markMode == 2)
        ForEachItem(regions, MarkRegionEdges2);
    // Curves the nesting did not use remain in copies and make the status 2.
    bool leftOver = copies->count > 0;
    FreeListAndItems(copies, FreeCurve);
    int cut = CutIslandsFromRegions(regions, islands, islandDistance, gap, out);
    // Without islands the regions moved to out, so this frees an empty list.
    FreeListAndItems(regions, FreeRegion);
    // A failure code from the cut is passed through as it is; otherwise the status is 1 or 2.
    if (cut <= 0)
        return cut;
    return leftOver ? 2 : 1;
}

int BuildRegionsFromCurves(const KernelList* curves, const KernelList* islands, double islandDistance, double gap, KernelList* out)
{
    return BuildRegionsFromCurvesEx(curves, islands, islandDistance, gap, 0, out);
}

int BuildRegionsFromCurvesMark1(const KernelList* curves, const KernelList* islands, double islandDistance, double gap,
                                KernelList* out)
{
    return BuildRegionsFromCurvesEx(curves, islands, islandDistance, gap, 1, out);
}

int BuildRegionsFromCurvesMark2(const KernelList* curves, const KernelList* islands, double islandDistance, double gap,
                                KernelList* out)
{
    return BuildRegionsFromCurvesEx(curves, islands, islandDistance, gap, 2, out);
}

KernelList* BuildTaggedLoops(KernelList* curvesA, uint32_t tagA, KernelList* curvesB, uint32_t tagB, double gap, KernelList* out)
{
    std::vector<LoopRecord*> loops = TaggedLoops(curvesA, tagA, curvesB, tagB, gap);
    if (out == nullptr)
        out = NewList();
    // If out could not be made, every loop is freed and null is returned.
    for (LoopRecord* loop : loops)
        if (out == nullptr || AppendItem(out, loop) == nullptr)
            FreeLoop(loop);
    return out;
}

KernelList* BuildTaggedRegions(KernelList* curvesA, uint32_t tagA, KernelList* curvesB, uint32_t tagB, double gap, KernelList* out)
{
    OwnedList loops(BuildTaggedLoops(curvesA, tagA, curvesB, tagB, gap, nullptr));
    // When no loops list came back, out is returned unchanged.
    if (loops == nullptr)
        return out;
    // NestLoops takes the loops it nests; the rest are freed here.
    out = NestLoops(loops.get(), out);
    FreeListAndItems(loops.release(), FreeLoop);
    return out;
}

KernelList* OffsetRegionWithCorners(const RegionRecord* region, double distance, int cornerMode, KernelList* out)
{
    if (out == nullptr)
        out = NewList();
    if (out == nullptr || region == nullptr || region->loops == nullptr)
        return out;
    // A distance within KernelEps yields a plain copy of the region.
    if (std::fabs(distance) <= KernelEps) {
        RegionRecord* copy = CopyRegion(region);
        if (copy != nullptr && AppendItem(out, copy) == nullptr)
            FreeRegion(copy);
        return out;
    }
    OwnedList runs(NewList());
    if (runs == nullptr)
        return out;
    // The region's first loop is treated as the outer one, with the right-turn re-marking; every
    // later loop is treated as inner.
    bool outer = true;
    for (KernelListNode* n = region->loops->first; n != nullptr; n = n->next) {
        if (!LoopRuns(static_cast<LoopRecord*>(n->item), outer, distance, cornerMode, runs.get())) {
            // One loop yielding nothing aborts the whole region with null; out is left as it was,
            // since nothing is appended before the join.
            FreeListAndItems(runs.release(), FreeLoop);
            return nullptr;
        }
        outer = false;
    }
    OwnedList loops(JoinLoopsIntoChains(runs.get()));
    // Only the list record is freed; the runs now belong to the chains.
    FreeList(runs.release());
    if (loops == nullptr)
        return out;
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next)
        UpdateLoopClosed(static_cast<LoopRecord*>(n->item));
    NestLoops(loops.get(), out);
    FreeListAndItems(loops.release(), FreeLoop);
    return out;
}

int BuildPocketRegions(const KernelList* boundary, const KernelList* islands, double distance, int cornerMode,
                       const KernelList* islands2, double distance2, double gap, KernelList* out)
{
    if (out == nullptr)
        return 0;
    KernelList* a = CopyCurveList(boundary);
    KernelList* b = CopyCurveList(islands);
    if (a == nullptr || b == nullptr) {
        FreeListAndItems(a, FreeCurve);
        FreeListAndItems(b, FreeCurve);
        return 0;
    }
    OwnedList tagged(BuildTaggedRegions(a, EdgeMark1, b, EdgeMark2, gap, nullptr));
    // Status 2 when curves of either list were left over from the tagging and went back to a or b.
    int success = (a->count > 0 || b->count > 0) ? 2 : 1;
    FreeListAndItems(a, FreeCurve);
    FreeListAndItems(b, FreeCurve);
    // Status -1 when no closed region formed; the holder frees tagged.
    if (tagged == nullptr || tagged->count == 0)
        return -1;
    OwnedList offset(NewList());
    if (offset == nullptr)
        return 0;
    for (KernelListNode* n = tagged->first; n != nullptr; n = n->next)
        if (OffsetRegionWithCorners(static_cast<RegionRecord*>(n->item), distance, cornerMode, offset.get()) == nullptr) {
            FreeListAndItems(tagged.release(), FreeRegion);
            FreeListAndItems(offset.release(), FreeRegion);
            return 0;
        }
    FreeListAndItems(tagged.release(), FreeRegion);
    // The second islands are cut from the offset regions with their own distance.
    int cut = CutIslandsFromRegions(offset.get(), islands2, distance2, gap, out);
    FreeListAndItems(offset.release(), FreeRegion);
    return cut <= 0 ? cut : success;
}

int BuildRegionsAndChains(const KernelList* curves, const KernelList* islands, double distance, const Point2D& point, double gap,
                          KernelList* outRegions, KernelList* outChains)
{
    KernelList* copies = CopyCurveList(curves);
    if (copies == nullptr)
        return 0;
    KernelList* loops = ChainCurvesIntoLoops(nullptr, copies, nullptr, 0, gap);
    if (loops == nullptr || loops->count == 0) {
        FreeList(loops);
        FreeListAndItems(copies, FreeCurve);
        return -1;
    }
    bool leftOver = copies->count > 0;
    FreeListAndItems(copies, FreeCurve);
    OwnedList open(NewList());
    for (KernelListNode* n = loops->first; n != nullptr;) {
        KernelListNode* next = n->next;
        auto* loop = static_cast<LoopRecord*>(n->item);
        // Open loops move to open, so the nesting sees only closed ones. If open was not made or
        // an append fails, the open loop stays in loops.
        if (!loop->closed && open != nullptr && AppendItem(open.get(), loop) != nullptr)
            RemoveNode(loops, n);
        n = next;
    }
    int result = 1;
    if (outRegions != nullptr) {
        for (KernelListNode* n = loops->first; n != nullptr; n = n->next)
            SetLoopOrientation(static_cast<LoopRecord*>(n->item), true);
        OwnedList regions(NestLoops(loops, nullptr));
        if (regions != nullptr) {
            int cut = CutIslandsFromRegions(regions.get(), islands, distance, gap, outRegions);
            FreeListAndItems(regions.release(), FreeRegion);
            // A failure from the region cut becomes the result.
            if (cut <= 0)
                result = cut;
        }
    }
    FreeListAndItems(loops, FreeLoop);
    if (outChains != nullptr && open != nullptr) {
        for (KernelListNode* n = open->first; n != nullptr; n = n->next)
            OrientOpenLoopFrom(static_cast<LoopRecord*>(n->item), point);
        // CutIslandsFromLoops consumes the released list, so the holder no longer owns it.
        int cut = CutIslandsFromLoops(open.release(), islands, distance, gap, outChains);
        // A failure from the regions is kept over one from the chains.
        if (cut <= 0 && result > 0)
            result = cut;
    }
    // When no chains were asked for, the open loops are freed here.
    FreeListAndItems(open.release(), FreeLoop);
    if (result <= 0)
        return result;
    // Success is 2 when chaining left curves unused, otherwise 1.
    return leftOver ? 2 : 1;
}
