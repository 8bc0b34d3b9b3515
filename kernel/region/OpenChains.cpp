// Open chains: loops joined into chains, and a chain cut into regions.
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

// Joins loops whose ends meet (by PointsEqual) into chains and returns one new loop per chain.
// Each loop joins the first group, in creation order, whose start or end it meets, and is reversed
// if it meets it with the wrong end. Groups grow only at their ends and are never joined to each
// other, so the result follows the input order. The given list's items are freed here; the list
// itself is not.
KernelList* JoinLoopsIntoChains(KernelList* loops)
{
    KernelList* result = NewList();
    if (result == nullptr || loops == nullptr)
        return result;
    std::vector<std::vector<LoopRecord*>> groups;
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next) {
        auto* loop = static_cast<LoopRecord*>(n->item);
        Point2D s;
        Point2D e;
        if (!LoopStartPoint(loop, &s) || !LoopEndPoint(loop, &e)) {
            groups.push_back({loop});
            continue;
        }
        bool placed = false;
        for (auto& group : groups) {
            Point2D f;
            Point2D l;
            if (LoopStartPoint(group.front(), &f)) {
                if (PointsEqual(e, f)) {
                    group.insert(group.begin(), loop);
                    placed = true;
                } else if (PointsEqual(s, f)) {
                    ReverseLoop(loop);
                    group.insert(group.begin(), loop);
                    placed = true;
                }
            }
            // Example: group (0,0)->(1,0) and loop (2,0)->(1,0): the loop misses the front start
            // (0,0), but its end meets the back end (1,0), so it is reversed to (1,0)->(2,0) and
            // appended.
            if (!placed && LoopEndPoint(group.back(), &l)) {
                if (PointsEqual(s, l)) {
                    group.push_back(loop);
                    placed = true;
                } else if (PointsEqual(e, l)) {
                    ReverseLoop(loop);
                    group.push_back(loop);
                    placed = true;
                }
            }
            if (placed)
                break;
        }
        if (!placed)
            groups.push_back({loop});
    }
    // Edges are moved, not copied, so each emptied loop is freed and the joined loop owns the
    // edges; a failed list stops here and later groups give no loop.
    for (auto& group : groups) {
        KernelList* edges = NewList();
        if (edges == nullptr)
            break;
        for (LoopRecord* loop : group) {
            if (loop->edges != nullptr)
                MoveNodeRange(loop->edges, nullptr, nullptr, edges);
            FreeLoop(loop);
        }
        LoopRecord* joined = NewLoop(nullptr, edges);
        if (joined == nullptr) {
            FreeListAndItems(edges, FreeEdge);
            continue;
        }
        if (AppendItem(result, joined) == nullptr)
            FreeLoop(joined);
    }
    return result;
}

namespace {

// Cuts the chain's first piece down to the base line y0 and closes it there.
LoopRecord* CutChainPiece(LoopRecord* chain, double y0)
{
    // Takes edges off the chain's front up to the first that ends within KernelEps of y0, then
    // closes them with side lines down to y0 and a bottom line flagged EdgeClosingLine; the rest
    // stays in the chain for the next call.
    KernelList* edges = NewList();
    if (edges == nullptr)
        return nullptr;
    auto addLine = [&](const Point2D& p, const Point2D& q, uint32_t flags) {
        CurveRecord* line = NewLineCurve(p, q);
        EdgeRecord* edge = line != nullptr ? NewEdge(nullptr, line, 1) : nullptr;
        if (edge == nullptr) {
            FreeCurve(line);
            return;
        }
        edge->flags = flags;
        if (AppendItem(edges, edge) == nullptr)
            FreeEdge(edge);
    };
    Point2D p;
    EdgeStartPoint(GetLoopFirstEdge(chain), &p);
    Point2D base{p.x, y0};
    if (std::fabs(p.y - y0) > KernelEps)
        addLine(base, p, EdgeChainSide);
    Point2D q = p;
    while (chain->edges->count > 0) {
        auto* edge = static_cast<EdgeRecord*>(chain->edges->first->item);
        RemoveFirstNode(chain->edges);
        if (AppendItem(edges, edge) == nullptr) {
            FreeEdge(edge);
            continue;
        }
        EdgeEndPoint(edge, &q);
        // Example: from (0,0) with y0 0, edges up to (1,2) and down to (2,0) stop the piece at q
        // (2,0); no sides are needed and the closing line runs back to (0,0).
        if (std::fabs(q.y - y0) <= KernelEps)
            break;
    }
    Point2D qBase{q.x, y0};
    if (std::fabs(q.y - y0) > KernelEps)
        addLine(q, qBase, EdgeChainSide);
    if (std::fabs(qBase.x - base.x) > KernelEps)
        addLine(qBase, base, EdgeChainSide | EdgeClosingLine);
    LoopRecord* piece = NewLoop(nullptr, edges);
    if (piece == nullptr) {
        FreeListAndItems(edges, FreeEdge);
        return nullptr;
    }
    SetLoopOrientation(piece, true);
    return piece;
}

// The region of the loop appended to the list; where memory runs out the loop (or the region
// holding it) is freed.
void AppendRegionOfLoop(KernelList* regions, LoopRecord* loop)
{
    RegionRecord* region = NewRegionFromLoop(loop);
    if (region == nullptr || AppendItem(regions, region) == nullptr) {
        if (region != nullptr)
            FreeRegion(region);
        else
            FreeLoop(loop);
    }
}

} // namespace

// A closed copy gives one region. An open copy is split, and its lowest y over the start and every
// edge end becomes the base y0, which is also written to lowestY. Pieces are then cut from its
// front until no edge is left.
KernelList* OpenChainToRegions(const LoopRecord* loop, double* lowestY)
{
    if (loop == nullptr)
        return nullptr;
    LoopRecord* copy = CopyLoopRange(loop, nullptr, nullptr);
    if (copy == nullptr)
        return nullptr;
    KernelList* regions = NewList();
    if (regions == nullptr) {
        FreeLoop(copy);
        return nullptr;
    }
    copy->closed = static_cast<uint8_t>(UpdateLoopClosed(copy));
    if (copy->closed) {
        SetLoopOrientation(copy, true);
        AppendRegionOfLoop(regions, copy);
        return regions;
    }
    SplitLoopAtAxisExtrema(copy, 1);
    // Example: start (0,3) and edge ends (2,1) and (4,5) give y0 1; with neither a start nor
    // edges, y0 stays HUGE_VAL.
    double y0 = HUGE_VAL;
    Point2D p;
    if (LoopStartPoint(copy, &p))
        y0 = p.y;
    for (KernelListNode* n = copy->edges->first; n != nullptr; n = n->next)
        if (EdgeEndPoint(static_cast<EdgeRecord*>(n->item), &p))
            y0 = std::fmin(y0, p.y);
    if (lowestY != nullptr)
        *lowestY = y0;
    while (copy->edges->count > 0) {
        LoopRecord* piece = CutChainPiece(copy, y0);
        // A failed piece stops the cutting; edges left in the copy are freed with it.
        if (piece == nullptr)
            break;
        AppendRegionOfLoop(regions, piece);
    }
    FreeLoop(copy);
    return regions;
}

// Copies the loop and removes its first EdgeClosingLine edge, after rotating the copy so that the
// edge after it leads and the chain runs from there; null when no edge is flagged or the copy
// fails.
LoopRecord* CopyLoopWithoutClosingLine(const LoopRecord* loop)
{
    if (loop == nullptr || loop->edges == nullptr)
        return nullptr;
    int index = 0;
    int found = -1;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next, ++index)
        if ((static_cast<EdgeRecord*>(n->item)->flags & EdgeClosingLine) != 0) {
            found = index;
            break;
        }
    if (found < 0)
        return nullptr;
    LoopRecord* copy = CopyLoopRange(loop, nullptr, nullptr);
    if (copy == nullptr)
        return nullptr;
    KernelListNode* flagged = copy->edges->first;
    for (int i = 0; i < found; ++i)
        flagged = flagged->next;
    // Example: [a, closing, b, c] becomes [b, c, a, closing], then [b, c, a]; a flagged last edge
    // wraps to the first node, which keeps the order, and a lone flagged edge leaves an empty
    // copy.
    KernelListNode* after = flagged->next != nullptr ? flagged->next : copy->edges->first;
    if (after != flagged)
        RotateListToNode(copy->edges, after);
    auto* edge = static_cast<EdgeRecord*>(flagged->item);
    RemoveNode(copy->edges, flagged);
    FreeEdge(edge);
    RefreshLoopBox(copy);
    UpdateLoopClosed(copy);
    return copy;
}
