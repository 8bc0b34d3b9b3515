// Curve lists: chaining, boxes and axis extremes.
#include <cmath>

#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/AxisExtremum.h"
#include "kernel/curve/BulgePolyline.h"
#include "kernel/curve/CurveRecord.h"
#include "kernel/curve/KernelList.h"

// Greedy chaining: the first curve seeds the chain, then each round takes the remaining curve
// whose end point lies nearest the chain's free start S or free end E, pushing it at the back or
// the front. Curves are never reversed; only S and E are updated as if they were. The largest join
// distance and the two curves around it are reported.
KernelList* OrderCurvesIntoChainEx(KernelList* list, CurveEndPointFn startPoint, CurveEndPointFn endPoint, bool endToStartOnly,
                                   KernelList* destination, double* gap, CurveRecord** before, CurveRecord** after)
{
    KernelList* work = list;
    KernelList* ownWork = nullptr;
    // When the output is the input list, its items are first gathered into a separate work list so
    // the destination can be filled while the work list is consumed; if that list cannot be made
    // the input is returned unchanged.
    if (destination == list) {
        ownWork = NewList();
        if (ownWork == nullptr)
            return list;
        ConcatLists(ownWork, list);
        work = ownWork;
    } else if (destination == nullptr) {
        // With no destination a new list is made and returned to the caller.
        destination = NewList();
        if (destination == nullptr)
            return nullptr;
    }
    double largest = 0.0;
    if (gap != nullptr)
        *gap = 0.0;
    // Empty input leaves the gap at 0 and returns the destination as it is.
    if (work == nullptr || work->first == nullptr) {
        FreeList(ownWork);
        return destination;
    }

    auto* first = static_cast<CurveRecord*>(work->first->item);
    Point2D S;
    Point2D E;
    startPoint(first, &S);
    endPoint(first, &E);
    AppendItem(destination, first);
    RemoveNode(work, work->first);

    while (work->first != nullptr) {
        KernelListNode* bestNode = nullptr;
        int bestWay = 0;
        double bestDistance = 0.0;
        Point2D bestS{0.0, 0.0};
        Point2D bestE{0.0, 0.0};
        for (KernelListNode* n = work->first; n != nullptr; n = n->next) {
            auto* c = static_cast<CurveRecord*>(n->item);
            Point2D cs;
            Point2D ce;
            startPoint(c, &cs);
            endPoint(c, &ce);
            // Ways: 0 end to start (append), 1 start to end (prepend), 2 end to end (append
            // reversed), 3 start to start (prepend reversed); endToStartOnly keeps only the first
            // two.
            const double d[4] = {Distance2D(E, cs), Distance2D(S, ce), Distance2D(E, ce), Distance2D(S, cs)};
            int ways = endToStartOnly ? 2 : 4;
            for (int w = 0; w < ways; ++w) {
                // The strict comparison keeps the earliest candidate on ties, in list order and
                // then way order.
                if (bestNode == nullptr || d[w] < bestDistance) {
                    bestNode = n;
                    bestWay = w;
                    bestDistance = d[w];
                    bestS = cs;
                    bestE = ce;
                }
            }
        }
        auto* winner = static_cast<CurveRecord*>(bestNode->item);
        bool atBack = bestWay == 0 || bestWay == 2;
        // The neighbour is read before the push, so it is the curve the winner joins.
        auto* neighbour = static_cast<CurveRecord*>(atBack ? GetLastItem(destination) : GetFirstItem(destination));
        switch (bestWay) {
        case 0: E = bestE; break;
        case 1: S = bestS; break;
        // Joined end to end, the winner's start becomes the new free end: chain ends at (5, 0),
        // curve runs (9, 0) to (5, 0), way 2 wins at distance 0 and E becomes (9, 0).
        case 2: E = bestS; break;
        default: S = bestE; break;
        }
        PushItem(destination, winner, !atBack);
        RemoveNode(work, bestNode);
        // Only a strictly larger join updates the outputs, so before and after stay untouched when
        // every join has length 0.
        if (bestDistance > largest) {
            largest = bestDistance;
            if (gap != nullptr)
                *gap = largest;
            if (before != nullptr)
                *before = neighbour;
            if (after != nullptr)
                *after = winner;
        }
    }
    FreeList(ownWork);
    return destination;
}

double ChainLargestGap(const KernelList* list, CurveEndPointFn startPoint, CurveEndPointFn endPoint, CurveRecord** before,
                       CurveRecord** after)
{
    // Works on a copy so the caller's list order is kept; only the gap and its neighbours are
    // returned.
    KernelList* copy = CopyList(list);
    if (copy == nullptr)
        return 0.0;
    double gap = 0.0;
    // Passing the copy as both input and output takes the internal work-list path, with all four
    // ways allowed.
    OrderCurvesIntoChainEx(copy, startPoint, endPoint, false, copy, &gap, before, after);
    FreeList(copy);
    return gap;
}

bool GetCurveListBox(const KernelList* list, BoundingBox* box)
{
    KernelListNode* n = GetFirstNode(list);
    // An empty list returns false and leaves *box untouched.
    if (n == nullptr)
        return false;
    *box = static_cast<CurveRecord*>(n->item)->box;
    for (n = n->next; n != nullptr; n = n->next)
        GrowBoxByBox(box, static_cast<CurveRecord*>(n->item)->box);
    return true;
}

bool GrowBoxByCurveList(const KernelList* list, BoundingBox* box)
{
    KernelListNode* n = GetFirstNode(list);
    if (n == nullptr)
        return false;
    for (; n != nullptr; n = n->next)
        GrowBoxByBox(box, static_cast<CurveRecord*>(n->item)->box);
    return true;
}

int FindCurveAxisExtrema(const CurveRecord* curve, int axis, KernelList* list)
{
    // Only arcs and polylines with a body have interior extrema; lines and corners report 0 and
    // rely on the end points checked by the caller.
    if (curve->kind == CurveKindArc && curve->geometry != nullptr)
        return FindArcAxisExtrema(*static_cast<const ArcGeometry*>(curve->geometry), curve->start.t, curve->end.t, axis, list);
    if (curve->kind == CurveKindPolyline && curve->geometry != nullptr)
        return FindBulgePolylineAxisExtrema(static_cast<const BulgePolyline*>(curve->geometry), curve->start.t, curve->end.t, axis,
                                            list);
    return 0;
}

bool GetCurveAxisExtreme(const CurveRecord* curve, int axis, int sense, double* value)
{
    // Any sense of 1 or more asks for the maximum; 0 and below ask for the minimum.
    int wanted = sense >= 1 ? 1 : -1;
    bool found = false;
    double best = 0.0;
    auto consider = [&](double v) {
        if (!found || (wanted > 0 ? v > best : v < best)) {
            best = v;
            found = true;
        }
    };
    KernelList* extrema = NewList();
    if (extrema != nullptr) {
        FindCurveAxisExtrema(curve, axis, extrema);
        for (KernelListNode* n = extrema->first; n != nullptr; n = n->next) {
            auto* record = static_cast<AxisExtremum*>(n->item);
            // Extrema of the other sense are skipped, so a minimum never wins a maximum query.
            if (record->sense == wanted)
                consider(record->value);
        }
        FreeListAndItems(extrema, FreeAxisExtremum);
    }
    Point2D p;
    // End points are always candidates, because a span can be cut before its turning point and a
    // line's extremes lie only at its ends.
    if (CurveStartPoint(curve, &p))
        consider(axis == 0 ? p.x : p.y);
    if (CurveEndPoint(curve, &p))
        consider(axis == 0 ? p.x : p.y);
    if (found)
        *value = best;
    // False only when no extremum and neither end point was found; *value is then untouched.
    return found;
}
