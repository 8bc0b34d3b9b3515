// Nesting loops into regions: outlines with the holes they hold.
#include "kernel/region/RegionBuild.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveIntersect.h"
#include "kernel/curve/CurveOperations.h"
#include "kernel/curve/CurveSpanWorkers.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/KernelMemory.h"
#include "kernel/curve/LineGeometry.h"
#include "kernel/curve/PolylineCurve.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/BoxIndex.h"
#include "kernel/region/EdgeReadAhead.h"
#include "kernel/region/IndexedEdges.h"
#include "kernel/region/LoopEditing.h"
#include "kernel/region/PointLocation.h"

namespace {

bool NestEntryBefore(void* pa, void* pb)
{
    const auto* a = static_cast<NestEntry*>(pa);
    const auto* b = static_cast<NestEntry*>(pb);
    if (std::fabs(a->x - b->x) > KernelEps)
        return a->x > b->x;
    double areaA = a->area;
    double areaB = b->area;
    if (std::fabs(std::fabs(areaA) - std::fabs(areaB)) > KernelEps)
        return areaA > areaB;
    // Counter-clockwise loops first; loops alike otherwise keep their order.
    return a->ccw != 0 || b->ccw == 0;
}

// Whether the box holds the other box (within KernelEps).
bool BoxHolds(const BoundingBox& outer, const BoundingBox& inner)
{
    return inner.xmin >= outer.xmin - KernelEps && inner.ymin >= outer.ymin - KernelEps && inner.xmax <= outer.xmax + KernelEps &&
           inner.ymax <= outer.ymax + KernelEps;
}

// Whether a loop lies inside another one (of the given orientation) that it does not cross: the
// middle of the first of its edges that does not lie on the other loop decides, so loops that
// touch at vertices are told apart. A loop lying wholly on the other counts as inside it when
// asked to (so that of two equal loops one holds the other).
bool LoopLiesInside(const LoopRecord* inner, const LoopRecord* outer, bool outerCcw, bool onMeansInside, LoopIndexCache& index)
{
    if (inner->edges == nullptr)
        return false;
    for (KernelListNode* n = inner->edges->first; n != nullptr; n = n->next) {
        Point2D p;
        if (!EdgeMidPoint(static_cast<EdgeRecord*>(n->item), &p))
            continue;
        int code = index.Locate(outer, p);
        if (code == PointInside || code == PointOutside)
            return outerCcw ? code == PointInside : code == PointOutside;
    }
    return onMeansInside;
}
} // namespace

// ---- Regions ----------------------------------------------------------------------------

void OrientOuterLoopFirst(KernelList* loops)
{
    if (loops == nullptr || loops->count == 0)
        return;
    KernelListNode* outer = nullptr;
    double best = 0.0;
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next) {
        double x = LoopRightmostPoint(static_cast<LoopRecord*>(n->item), nullptr);
        if (outer == nullptr || x > best) {
            outer = n;
            best = x;
        }
    }
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next)
        SetLoopOrientation(static_cast<LoopRecord*>(n->item), n == outer);
    MoveNodeToFront(loops, outer);
}

RegionRecord* BuildRegionFromCurves(KernelList* curves, CurveRecord* first, double gap)
{
    KernelList* loops = ChainCurvesIntoLoops(nullptr, curves, first, 0, gap);
    if (loops == nullptr)
        return nullptr;
    if (loops->count == 0) {
        FreeList(loops);
        return nullptr;
    }
    OrientOuterLoopFirst(loops);
    auto* outer = static_cast<LoopRecord*>(loops->first->item);
    LoopIndexCache located;
    KernelListNode* n = loops->first->next;
    while (n != nullptr) {
        KernelListNode* next = n->next;
        auto* loop = static_cast<LoopRecord*>(n->item);
        if (!LoopLiesInside(loop, outer, true, false, located)) {
            RemoveNode(loops, n);
            DissolveLoop(loop, curves);
        }
        n = next;
    }
    RegionRecord* region = NewRegion(loops);
    if (region == nullptr) {
        for (KernelListNode* m = loops->first; m != nullptr; m = m->next)
            DissolveLoop(static_cast<LoopRecord*>(m->item), curves);
        FreeList(loops);
    }
    return region;
}

namespace {

// A loop's signed area and rightmost place as LoopSignedAreaAndRightmost gives them; known when
// they were taken after the last change to the loop.
struct LoopMeasures {
    bool known = false;
    double area = 0.0;
    double x = -HUGE_VAL;
    LoopPosition position{nullptr, CurveParam{0.0, 0}};
};

// MakeNestEntries, with the measures of the loops in the list's order where a caller has them.
KernelList* MakeNestEntriesOf(const KernelList* loops, const std::vector<LoopMeasures>* measures)
{
    KernelList* entries = NewList();
    if (entries == nullptr || loops == nullptr)
        return entries;
    size_t index = 0;
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next, ++index) {
        auto* loop = static_cast<LoopRecord*>(n->item);
        // Open loops and loops thinner than the tolerance bound nothing.
        if (!UpdateLoopClosed(loop))
            continue;
        // One walk for both: a long loop's edges are read once.
        double x = -HUGE_VAL;
        LoopPosition position{nullptr, CurveParam{0.0, 0}};
        double area = 0.0;
        if (measures != nullptr && index < measures->size() && (*measures)[index].known) {
            const LoopMeasures& m = (*measures)[index];
            area = m.area;
            x = m.x;
            position = m.position;
        } else {
            area = LoopSignedAreaAndRightmost(loop, &x, &position);
        }
        int orientation = LoopOrientationOfArea(loop, area);
        if (orientation == LoopUnoriented)
            continue;
        auto* entry = static_cast<NestEntry*>(KernelAlloc(sizeof(NestEntry)));
        if (entry == nullptr)
            continue;
        entry->loop = loop;
        entry->x = x;
        entry->position = position;
        entry->ccw = orientation == LoopCounterClockwise ? 1 : 0;
        entry->topLevel = 0;
        entry->area = area;
        if (AppendItem(entries, entry) == nullptr)
            KernelFree(entry);
    }
    SortList(entries, NestEntryBefore);
    return entries;
}

KernelList* NestLoopsOf(KernelList* loops, KernelList* regions, const std::vector<LoopMeasures>* measures)
{
    if (regions == nullptr)
        regions = NewList();
    if (regions == nullptr || loops == nullptr)
        return regions;
    KernelList* entries = MakeNestEntriesOf(loops, measures);
    if (entries == nullptr)
        return regions;
    std::vector<NestEntry*> order;
    order.reserve(static_cast<size_t>(entries->count));
    for (KernelListNode* n = entries->first; n != nullptr; n = n->next)
        order.push_back(static_cast<NestEntry*>(n->item));
    // Every loop's depth (how many of the others hold it) and the deepest of those, its parent.
    std::vector<BoundingBox> boxes;
    boxes.reserve(order.size());
    for (const NestEntry* e : order)
        boxes.push_back(e->loop->box);
    BoxIndex index(boxes);
    // The entries' orientations are the loops' own (nothing changes a loop before they are all
    // placed), so the questions need not take them again.
    LoopIndexCache located;
    for (const NestEntry* e : order)
        located.Orient(e->loop, e->ccw ? LoopCounterClockwise : LoopClockwise);
    std::vector<int> depth(order.size(), 0);
    std::vector<std::vector<int>> holders(order.size());
    std::vector<int> near;
    for (size_t i = 0; i < order.size(); ++i) {
        index.Overlapping(boxes[i], KernelEps, near);
        for (int j : near) {
            size_t o = static_cast<size_t>(j);
            if (o == i || !BoxHolds(boxes[o], boxes[i]))
                continue;
            if (LoopLiesInside(order[i]->loop, order[o]->loop, order[o]->ccw != 0, i > o, located))
                holders[i].push_back(j);
        }
        depth[i] = static_cast<int>(holders[i].size());
    }
    // Loops at an even depth are outer boundaries, in the order of the entries; a loop at an odd
    // depth is a hole of the deepest loop that holds it.
    std::vector<KernelList*> members(order.size(), nullptr);
    std::unordered_map<const LoopRecord*, bool> taken;
    for (size_t i = 0; i < order.size(); ++i) {
        if (depth[i] % 2 != 0)
            continue;
        members[i] = NewList();
        if (members[i] == nullptr || AppendItem(members[i], order[i]->loop) == nullptr) {
            FreeList(members[i]);
            members[i] = nullptr;
            continue;
        }
        // The entry's orientation is the loop's (SetLoopOrientation's): nothing has changed the
        // loop since its entry was made.
        if (order[i]->ccw == 0)
            ReverseLoop(order[i]->loop);
        taken[order[i]->loop] = true;
    }
    for (size_t i = 0; i < order.size(); ++i) {
        if (depth[i] % 2 == 0)
            continue;
        int parent = -1;
        for (int j : holders[i])
            if (parent < 0 || depth[static_cast<size_t>(j)] > depth[static_cast<size_t>(parent)])
                parent = j;
        KernelList* region = parent >= 0 ? members[static_cast<size_t>(parent)] : nullptr;
        if (region == nullptr)
            continue;
        if (order[i]->ccw != 0)
            ReverseLoop(order[i]->loop);
        if (AppendItem(region, order[i]->loop) != nullptr)
            taken[order[i]->loop] = true;
    }
    for (KernelListNode* n = loops->first; n != nullptr;) {
        KernelListNode* next = n->next;
        if (taken.count(static_cast<const LoopRecord*>(n->item)) != 0)
            RemoveNode(loops, n);
        n = next;
    }
    for (size_t i = 0; i < order.size(); ++i) {
        if (members[i] == nullptr)
            continue;
        RegionRecord* region = NewRegion(members[i]);
        if (region == nullptr || AppendItem(regions, region) == nullptr) {
            if (region != nullptr)
                FreeRegion(region);
            else
                FreeListAndItems(members[i], FreeLoop);
        }
    }
    FreeListAndItems(entries, [](void* entry) { KernelFree(entry); });
    return regions;
}

} // namespace

KernelList* MakeNestEntries(const KernelList* loops)
{
    return MakeNestEntriesOf(loops, nullptr);
}

KernelList* NestLoops(KernelList* loops, KernelList* regions)
{
    return NestLoopsOf(loops, regions, nullptr);
}

KernelList* NestCurvesIntoRegions(KernelList* curves, CurveRecord* first, double gap, KernelList* regions)
{
    bool crowded = false;
    KernelList* loops = ChainLoops(nullptr, curves, first, 0, gap, false, &crowded);
    if (loops == nullptr)
        return nullptr;
    // Every closed loop turned to run counter-clockwise (as SetLoopOrientation does); the walk
    // that tells its orientation takes its rightmost place too, and a loop left as it was keeps
    // both for its nest entry.
    std::vector<LoopMeasures> measures(static_cast<size_t>(loops->count));
    size_t index = 0;
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next, ++index) {
        auto* loop = static_cast<LoopRecord*>(n->item);
        if (!loop->closed)
            continue;
        LoopMeasures& m = measures[index];
        m.area = LoopSignedAreaAndRightmost(loop, &m.x, &m.position);
        if (LoopOrientationOfArea(loop, m.area) == LoopCounterClockwise)
            m.known = true;
        else
            ReverseLoop(loop);
    }
    KernelList* result = nullptr;
    if (!crowded) {
        result = NestLoopsOf(loops, regions, &measures);
    } else {
        // Where curves meet more than two at a vertex, the nesting tells on which side of each
        // curve the material lies; chained again along it, every loop bounds one connected piece
        // (loops that touch a vertex twice come apart there) and the pieces nest anew.
        OwnedList nested(NestLoopsOf(loops, nullptr, &measures));
        OwnedList oriented(NewList());
        if (nested == nullptr || oriented == nullptr)
            return nullptr;
        for (KernelListNode* n = nested->first; n != nullptr; n = n->next) {
            auto* region = static_cast<RegionRecord*>(n->item);
            for (KernelListNode* m = region->loops->first; m != nullptr; m = m->next)
                for (KernelListNode* e = static_cast<LoopRecord*>(m->item)->edges->first; e != nullptr; e = e->next) {
                    auto* edge = static_cast<EdgeRecord*>(e->item);
                    if (edge->direction == -1)
                        ReverseCurve(edge->curve);
                    edge->direction = 1;
                }
            DissolveRegion(region, oriented.get());
        }
        ClearList(nested.get());
        result = regions;
        KernelList* again = ChainLoops(nullptr, oriented.get(), nullptr, 0, gap, true, nullptr);
        if (again != nullptr) {
            result = NestLoops(again, regions);
            for (KernelListNode* n = again->first; n != nullptr; n = n->next)
                DissolveLoop(static_cast<LoopRecord*>(n->item), curves);
            FreeList(again);
        }
        // Curves of loops that no longer closed go back too.
        AppendItemsFrom(curves, oriented.get());
        ClearList(oriented.get());
    }
    // The loops that did not close go back as curves.
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next)
        DissolveLoop(static_cast<LoopRecord*>(n->item), curves);
    FreeList(loops);
    return result;
}
