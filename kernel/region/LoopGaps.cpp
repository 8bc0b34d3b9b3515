// Closing the gaps between the edges of a loop, and a loop at its own crossing.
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

// ---- Gaps -------------------------------------------------------------------------------

namespace {

// IsCurveShorterThan, with a line whose ends lie apart by more than the limit in x or in y
// answered from its ends alone: LineSpanExtent is the hypot of the same two differences, never
// less than the larger of them but for hypot's rounding, which the margin covers (a line on the
// knife edge takes the exact test).
bool IsShortCurve(CurveRecord* curve, double length)
{
    if (curve->kind == CurveKindLine && curve->geometry != nullptr && length >= 0.0) {
        const auto& line = *static_cast<const LineGeometry*>(curve->geometry);
        Point2D a = LineSpanPoint(line, curve->start.t);
        Point2D b = LineSpanPoint(line, curve->end.t);
        double reach = std::fmax(std::fabs(a.x - b.x), std::fabs(a.y - b.y));
        if (reach > length * (1.0 + 0x1p-40))
            return false;
    }
    return IsCurveShorterThan(curve, length);
}

} // namespace

void RemoveShortEdges(KernelList* edges, double length)
{
    if (edges == nullptr)
        return;
    KernelListNode* n = edges->first;
    while (n != nullptr && edges->count > 1) {
        KernelListNode* next = n->next;
        auto* edge = static_cast<EdgeRecord*>(n->item);
        if (edge->curve != nullptr && IsShortCurve(edge->curve, length)) {
            RemoveNode(edges, n);
            FreeEdge(edge);
        }
        n = next;
    }
}

namespace {

// Whether A's running end and B's running start are the very same point.
bool EdgesMeetExactly(const EdgeRecord* a, const EdgeRecord* b)
{
    Point2D end;
    Point2D start;
    return EdgeEndPoint(a, &end) && EdgeStartPoint(b, &start) && end.x == start.x && end.y == start.y;
}

// The box RefreshLoopBox draws (the first curve's box grown by each later one in turn), gathered
// during a walk in which the first and the last edge may still move: the edges between them are
// grown into a box of their own that starts empty, and the three are put together at the end.
// Growing keeps on each side the first of the smallest (largest) values met, so the grouping
// gives the same bits, signed zeros included; a NaN never replaces a side, nor does any value
// replace an empty side wrongly, since the empty side is infinite and only the first edge's box
// is copied.
struct WalkBox {
    BoundingBox middle{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};

    void GrowMiddle(const EdgeRecord* edge)
    {
        if (edge->curve != nullptr)
            GrowBoxByBox(&middle, edge->curve->box);
    }

    // False when the first edge has no curve (RefreshLoopBox then starts at a later one).
    bool Make(const EdgeRecord* first, const EdgeRecord* last, BoundingBox* box) const
    {
        if (first->curve == nullptr)
            return false;
        CopyBox(first->curve->box, box);
        GrowBoxByBox(box, middle);
        if (last != first && last->curve != nullptr)
            GrowBoxByBox(box, last->curve->box);
        return true;
    }
};

// Turns a list's edges round as ReverseEdgeList does, one at a time as a walk in the list's order
// is done with them, the first edge last: an edge takes the joint (corner class with its sides
// swapped, joint parameter, excursion) of the edge finished before it, the first edge that of the
// last, and its node's links are swapped. An edge's joint is read before it is overwritten, and
// the first edge's is left for the second to take until the first is turned at the end. Swapping
// a finished node's links is safe: the walk changes only the nodes from its own on.
class WalkTurn {
public:
    // The edge of a node the walk has finished with; the list's first edge comes through Finish.
    void Turn(const KernelList* edges, KernelListNode* node)
    {
        auto* edge = static_cast<EdgeRecord*>(node->item);
        if (!carried_)
            Carry(static_cast<const EdgeRecord*>(edges->first->item));
        Joint own = JointOf(edge);
        Give(edge, joint_);
        joint_ = own;
        SwapLinks(node);
    }
    // After the walk: the last edge (when it is not the first), then the first, and the list.
    void Finish(KernelList* edges)
    {
        if (edges->first == nullptr)
            return;
        KernelListNode* first = edges->first;
        KernelListNode* last = edges->last;
        if (last != first)
            Turn(edges, last);
        else
            Carry(static_cast<const EdgeRecord*>(first->item));
        Give(static_cast<EdgeRecord*>(first->item), joint_);
        SwapLinks(first);
        edges->first = last;
        edges->last = first;
    }

private:
    struct Joint {
        uint8_t cornerClass;
        CurveParam param;
        Point2D excursion;
    };

    static Joint JointOf(const EdgeRecord* edge) { return Joint{edge->cornerClass, edge->jointParam, edge->excursion}; }

    static void Give(EdgeRecord* edge, const Joint& joint)
    {
        edge->direction = -edge->direction;
        edge->cornerClass = joint.cornerClass == 1 ? 3 : joint.cornerClass == 3 ? 1 : joint.cornerClass;
        edge->jointParam = joint.param;
        edge->excursion = joint.excursion;
    }

    static void SwapLinks(KernelListNode* node)
    {
        KernelListNode* next = node->next;
        node->next = node->prev;
        node->prev = next;
    }

    void Carry(const EdgeRecord* edge)
    {
        joint_ = JointOf(edge);
        carried_ = true;
    }

    Joint joint_{};
    bool carried_ = false;
};

// Takes out the short edges as RemoveShortEdges does and closes each joint in turn, in one walk.
// An edge is tested when the walk comes to it, before the joint to it is closed, and a join moves
// only the two edges of its joint, so every edge is tested as it was before any join and every
// joint is closed between the same two edges, in the same order, as when all short edges go
// first. A curve a join moved gets its box afresh (no join reads boxes) once no later join can
// move it: an edge between the first and the last after its joint with the next one, those two
// after the closing joint. With box given, the box RefreshLoopBox would draw of the edges left
// is made as well; *boxMade tells whether it was. Given turn, the edges are turned round as well,
// each once no later join reads it (joins read directions, never joints), the first and the last
// after the closing joint.
double CloseGaps(KernelList* edges, double gap, bool keepMeetingEnds, BoundingBox* box, bool* boxMade, WalkTurn* turn)
{
    if (boxMade != nullptr)
        *boxMade = false;
    if (edges == nullptr)
        return 0.0;
    double largest = 0.0;
    WalkBox walkBox;
    KernelListNode* before = nullptr; // the last edge kept so far
    bool beforeMoved = false;         // whether its joint with the one before it moved it
    bool firstMoved = false;
    EdgeReadAhead ahead(edges->first, true);
    KernelListNode* n = edges->first;
    while (n != nullptr) {
        ahead.Step();
        KernelListNode* next = n->next;
        auto* edge = static_cast<EdgeRecord*>(n->item);
        if (edges->count > 1 && edge->curve != nullptr && IsShortCurve(edge->curve, KernelEps)) {
            RemoveNode(edges, n);
            FreeEdge(edge);
            n = next;
            continue;
        }
        bool moved = false;
        if (before != nullptr) {
            auto* a = static_cast<EdgeRecord*>(before->item);
            if (!(keepMeetingEnds && EdgesMeetExactly(a, edge)))
                largest = std::fmax(largest, JoinEdgeEnds(a, edge, &moved));
            if (before == edges->first) {
                firstMoved = firstMoved || moved;
            } else {
                if (beforeMoved || moved)
                    RefreshCurveBox(a->curve);
                walkBox.GrowMiddle(a);
                if (turn != nullptr)
                    turn->Turn(edges, before);
            }
        }
        before = n;
        beforeMoved = moved;
        n = next;
    }
    if (edges->first == nullptr)
        return largest;
    auto* first = static_cast<EdgeRecord*>(edges->first->item);
    auto* last = static_cast<EdgeRecord*>(edges->last->item);
    if (first != last) {
        Point2D e;
        Point2D s;
        bool moved = false;
        if (EdgeEndPoint(last, &e) && EdgeStartPoint(first, &s) && !(keepMeetingEnds && e.x == s.x && e.y == s.y) &&
            Distance2D(e, s) <= gap)
            largest = std::fmax(largest, JoinEdgeEnds(last, first, &moved));
        firstMoved = firstMoved || moved;
        if (beforeMoved || moved)
            RefreshCurveBox(last->curve);
    }
    if (firstMoved)
        RefreshCurveBox(first->curve);
    if (box != nullptr && walkBox.Make(first, last, box) && boxMade != nullptr)
        *boxMade = true;
    if (turn != nullptr)
        turn->Finish(edges);
    return largest;
}

// CloseGaps of a loop's edges and, when reverse is set, ReverseLoop after it.
double CloseGapsOfLoop(LoopRecord* loop, double gap, bool keepMeetingEnds, bool reverse)
{
    if (loop == nullptr)
        return 0.0;
    if ((loop->flags & LoopGapsClosed) != 0) {
        if (reverse)
            ReverseLoop(loop);
        return 0.0;
    }
    BoundingBox box;
    bool boxMade = false;
    WalkTurn turn;
    double largest = CloseGaps(loop->edges, gap, keepMeetingEnds, &box, &boxMade, reverse ? &turn : nullptr);
    if (reverse)
        ReverseList(loop->links);
    loop->flags |= LoopGapsClosed;
    if (boxMade)
        loop->box = box;
    else
        RefreshLoopBox(loop);
    return largest;
}

} // namespace

double CloseEdgeListGaps(KernelList* edges, double gap)
{
    return CloseGaps(edges, gap, false, nullptr, nullptr, nullptr);
}

double CloseLoopGaps(LoopRecord* loop, double gap)
{
    return CloseGapsOfLoop(loop, gap, false, false);
}

double CloseOffsetLoopGaps(LoopRecord* loop, double gap)
{
    return CloseGapsOfLoop(loop, gap, true, false);
}

double CloseOffsetLoopGapsAndReverse(LoopRecord* loop, double gap)
{
    return CloseGapsOfLoop(loop, gap, true, true);
}

double CloseRegionGaps(RegionRecord* region, double gap)
{
    double largest = 0.0;
    if (region == nullptr || region->loops == nullptr)
        return 0.0;
    for (KernelListNode* n = region->loops->first; n != nullptr; n = n->next)
        largest = std::fmax(largest, CloseLoopGaps(static_cast<LoopRecord*>(n->item), gap));
    return largest;
}

int CloseLoopAtCrossing(LoopRecord* loop, double distance)
{
    if (loop == nullptr || loop->edges == nullptr || loop->edges->count == 0 || loop->closed)
        return 1;
    Point2D s;
    Point2D e;
    if (!LoopStartPoint(loop, &s) || !LoopEndPoint(loop, &e))
        return loop->closed;
    if (Distance2D(s, e) > distance) {
        loop->closed = 0;
        return 0;
    }
    EdgeRecord* first = GetLoopFirstEdge(loop);
    EdgeRecord* last = GetLoopLastEdge(loop);
    OwnedList records(NewList());
    if (records == nullptr)
        return loop->closed;
    IntersectCurvesRaw(last->curve, first->curve, records.get());
    const IntersectionRecord* best = nullptr;
    double bestSum = 0.0;
    double lastEnd = EdgeRunningEnd(last).t;
    double firstStart = EdgeRunningStart(first).t;
    for (KernelListNode* n = records->first; n != nullptr; n = n->next) {
        const auto* r = static_cast<IntersectionRecord*>(n->item);
        double sum = std::fabs(lastEnd - r->param1.t) + std::fabs(firstStart - r->param2.t);
        if (best == nullptr || sum < bestSum) {
            best = r;
            bestSum = sum;
        }
    }
    bool any = best != nullptr;
    if (best != nullptr && Distance2D(best->pt, s) <= distance && Distance2D(best->pt, e) <= distance) {
        CurveParam onLast = best->param1;
        CurveParam onFirst = best->param2;
        SetEdgeSpan(last, nullptr, &onLast);
        SetEdgeSpan(first, &onFirst, nullptr);
        RefreshLoopBox(loop);
    }
    for (KernelListNode* n = records->first; n != nullptr; n = n->next)
        FreeIntersection(static_cast<IntersectionRecord*>(n->item));
    loop->closed = any ? 1 : 0;
    return loop->closed;
}
