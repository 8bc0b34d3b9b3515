/*
 * Creates, copies, trims and frees the edge, loop and region records the region code works on, and
 * reads points, tangents and offset points off edges and loops in their running direction. Records
 * come from three object pools and each takes its serial from one shared counter. A copy points at
 * the record it was first copied from and keeps that record's serial. An edge with direction -1
 * runs its curve backwards, so every start, end and span helper swaps the curve's ends for it. A
 * loop owns a list of edges, a box grown from their curve boxes and a closed flag recomputed from
 * its start and end points; a region owns a list of loops, the first of which is read as the outer
 * loop, and the Shell frees release only lists and records.
 */
#include "kernel/region/RegionRecords.h"

#include <cmath>

#include "kernel/curve/CurveOperations.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/EdgeReadAhead.h"
#include "kernel/region/LoopLinks.h"

// Multiplier of KernelEps that ChainGap returns; at the default of 100 the gap is 100 times
// KernelEps, and SetGapFactor changes it for every later call.
double GapFactor = 100.0;

namespace {

// Shared by edges, loops and regions, and pre-incremented, so the first serial handed out is 1 and
// the value 0 left in sourceSerial marks a record that is not a copy.
RecordSerial LastSerial = 0;

RecordSerial NextSerial()
{
    return ++LastSerial;
}

// Block hook for the edge pool: it frees the curve an edge holds, through FreeEdgeCurve.
void DestroyEdgeBlock(void* block)
{
    FreeEdgeCurve(static_cast<EdgeRecord*>(block));
}

// Before each link is freed, a partner that still points back at it is cleared, so a link on
// another loop is not left pointing at freed memory; a null list does nothing.
void FreeLinkList(KernelList* links)
{
    if (links == nullptr)
        return;
    for (KernelListNode* n = links->first; n != nullptr; n = n->next) {
        auto* link = static_cast<LinkRecord*>(n->item);
        if (link->partner != nullptr && link->partner->partner == link)
            link->partner->partner = nullptr;
        FreeLink(link);
    }
    FreeList(links);
}

// With first set, the loop box is replaced by the curve's box, otherwise widened by it; an edge
// with no curve leaves the box as it was.
void GrowBoxByEdge(LoopRecord* loop, const EdgeRecord* edge, bool first)
{
    if (edge->curve == nullptr)
        return;
    if (first)
        CopyBox(edge->curve->box, &loop->box);
    else
        GrowBoxByBox(&loop->box, edge->curve->box);
}

} // namespace

// Only the edge pool is given a block function (DestroyEdgeBlock); the loop and region pools get
// none.
ObjectPool EdgePool = {sizeof(EdgeRecord), DestroyEdgeBlock, 0, 0, nullptr, 0};
ObjectPool LoopPool = {sizeof(LoopRecord), nullptr, 0, 0, nullptr, 0};
ObjectPool RegionPool = {sizeof(RegionRecord), nullptr, 0, 0, nullptr, 0};

double GetGapFactor()
{
    return GapFactor;
}

void SetGapFactor(double factor)
{
    GapFactor = factor;
}

// Scales with the factor: doubling GapFactor from 100 to 200 doubles the gap from 100 to 200 times
// KernelEps.
double ChainGap()
{
    return GapFactor * KernelEps;
}

// ---- Edges ------------------------------------------------------------------------------

void SetEdgePoolSize(int32_t n)
{
    SetPoolCapacity(&EdgePool, n);
}

EdgeRecord* AllocEdge()
{
    return static_cast<EdgeRecord*>(PoolAlloc(&EdgePool));
}

// The edge is not put into the loop's list here; only its back pointer is set, and the curve
// becomes the edge's to free (FreeEdgeCurve). No source and a sourceSerial of 0 mark it as an
// original. Returns null when the pool gives no block.
EdgeRecord* NewEdge(LoopRecord* loop, CurveRecord* curve, int32_t direction)
{
    EdgeRecord* edge = AllocEdge();
    if (edge == nullptr)
        return nullptr;
    edge->loop = loop;
    edge->curve = curve;
    edge->source = nullptr;
    edge->partner = nullptr;
    edge->direction = direction;
    edge->flags = 0;
    edge->cornerClass = 0;
    edge->jointParam = CurveParam{0.0, 0};
    edge->excursion = Point2D{0.0, 0.0};
    edge->serial = NextSerial();
    edge->sourceSerial = 0;
    edge->node = nullptr;
    return edge;
}

// Deep-copies the curve, and an edge without one copies as an edge without one. Source always
// names the first original: if A has serial 5, B = CopyEdge(A) and C = CopyEdge(B), both B and C
// have source A and sourceSerial 5. The copy keeps the loop pointer but is in no list, and its
// partner and node start empty.
EdgeRecord* CopyEdge(const EdgeRecord* edge)
{
    if (edge == nullptr)
        return nullptr;
    CurveRecord* curve = nullptr;
    if (edge->curve != nullptr) {
        curve = CopyCurve(edge->curve);
        if (curve == nullptr)
            return nullptr;
    }
    EdgeRecord* copy = NewEdge(edge->loop, curve, edge->direction);
    if (copy == nullptr) {
        FreeCurve(curve);
        return nullptr;
    }
    copy->flags = edge->flags;
    copy->cornerClass = edge->cornerClass;
    copy->jointParam = edge->jointParam;
    copy->excursion = edge->excursion;
    if (edge->source != nullptr) {
        copy->source = edge->source;
        copy->sourceSerial = edge->sourceSerial;
    } else {
        copy->source = const_cast<EdgeRecord*>(edge);
        copy->sourceSerial = edge->serial;
    }
    return copy;
}

// Returns false and changes nothing for null or for an edge that is not a copy; otherwise the edge
// is cut loose from its loop, partner and list node and numbered afresh, so it counts as a new
// record with the same source.
bool RenewEdgeAsCopy(EdgeRecord* edge)
{
    if (edge == nullptr || edge->source == nullptr)
        return false;
    // The fields CopyEdge takes over (curve, direction, flags, corner class, joint parameter,
    // excursion, source and its serial) stay; those NewEdge gives afresh are given here.
    edge->loop = nullptr;
    edge->partner = nullptr;
    edge->serial = NextSerial();
    edge->node = nullptr;
    return true;
}

// Compares only the t fields of the curve's two ends: a span of KernelTol or less, or no curve at
// all, counts as collapsed.
bool IsEdgeSpanCollapsed(const EdgeRecord* edge)
{
    return edge->curve == nullptr || std::fabs(edge->curve->end.t - edge->curve->start.t) <= KernelTol;
}

// from and to are in running order (see SetEdgeSpan). A span that comes out collapsed is freed and
// null is returned, so callers never receive a zero-length edge.
EdgeRecord* CopyEdgeSpan(const EdgeRecord* edge, const CurveParam* from, const CurveParam* to)
{
    EdgeRecord* copy = CopyEdge(edge);
    if (copy == nullptr)
        return nullptr;
    SetEdgeSpan(copy, from, to);
    if (IsEdgeSpanCollapsed(copy)) {
        FreeEdge(copy);
        return nullptr;
    }
    return copy;
}

// For an arc whose requested span starts past the curve's end or ends before its start, the span
// runs across the arc's seam. It is split: the copied piece runs from from to seamEnd and is
// returned, while the edge itself keeps seamStart to to. The piece can be null when that part
// collapses. Any other edge is trimmed in place and returned itself.
EdgeRecord* TrimEdgeAcrossSeam(EdgeRecord* edge, const CurveParam* from, const CurveParam* to)
{
    const CurveRecord* curve = edge->curve;
    if (curve != nullptr && curve->kind == CurveKindArc &&
        ((from != nullptr && from->t > curve->end.t) || (to != nullptr && to->t < curve->start.t))) {
        CurveParam seamEnd{2.0, 2};
        CurveParam seamStart{0.0, 0};
        EdgeRecord* piece = CopyEdgeSpan(edge, from, &seamEnd);
        SetEdgeSpan(edge, &seamStart, to);
        return piece;
    }
    SetEdgeSpan(edge, from, to);
    return edge;
}

// Hands the record back to the pool; the caller must already have taken it out of any list.
void FreeEdge(EdgeRecord* edge)
{
    PoolFree(&EdgePool, edge);
}

// Frees the curve and clears both the curve and the loop pointer; the record itself stays
// allocated.
void FreeEdgeCurve(EdgeRecord* edge)
{
    if (edge == nullptr || edge->curve == nullptr)
        return;
    FreeCurve(edge->curve);
    edge->curve = nullptr;
    edge->loop = nullptr;
}

// For a reversed edge the running start is the curve's end parameter; with any other direction it
// is the curve's start.
CurveParam EdgeRunningStart(const EdgeRecord* edge)
{
    return edge->direction == -1 ? edge->curve->end : edge->curve->start;
}

CurveParam EdgeRunningEnd(const EdgeRecord* edge)
{
    return edge->direction == -1 ? edge->curve->start : edge->curve->end;
}

// ---- Loops ------------------------------------------------------------------------------

LoopRecord* NewLoop(RegionRecord* region, KernelList* edges)
{
    // Takes over the edge list: each edge's loop is set, the box starts at the first edge's start
    // point and grows by every curve box, and the closed flag is computed. A null or empty list
    // leaves a zero box and closed at 0.
    auto* loop = static_cast<LoopRecord*>(PoolAlloc(&LoopPool));
    if (loop == nullptr)
        return nullptr;
    loop->region = region;
    loop->edges = edges;
    loop->links = nullptr;
    loop->source = nullptr;
    loop->box = BoundingBox{0.0, 0.0, 0.0, 0.0};
    loop->closed = 0;
    loop->flags = 0;
    loop->levelNode = nullptr;
    loop->outerLevel = nullptr;
    loop->serial = NextSerial();
    loop->sourceSerial = 0;
    if (edges != nullptr && edges->count > 0) {
        Point2D start;
        if (EdgeStartPoint(static_cast<EdgeRecord*>(edges->first->item), &start))
            SetBoxToPoint(&loop->box, start);
        // Stepped once per node inside the walk, so it keeps pace with n.
        EdgeReadAhead ahead(edges->first, false);
        for (KernelListNode* n = edges->first; n != nullptr; n = n->next) {
            ahead.Step();
            auto* edge = static_cast<EdgeRecord*>(n->item);
            edge->loop = loop;
            GrowBoxByEdge(loop, edge, false);
        }
        UpdateLoopClosed(loop);
    }
    return loop;
}

// Moves every node of edges onto the end of the loop's list, leaving edges empty but still the
// caller's to free. Nothing is joined at the seam between old and new edges. When the loop had no
// edges, its box is first reset to the new first start point. Returns null only when a new list
// cannot be made.
LoopRecord* AppendEdgesToLoop(LoopRecord* loop, KernelList* edges)
{
    if (edges == nullptr || edges->count == 0)
        return loop;
    // Read before a list is created, so a loop with a null list counts as fresh.
    bool fresh = loop->edges == nullptr || loop->edges->count == 0;
    if (loop->edges == nullptr) {
        loop->edges = NewList();
        if (loop->edges == nullptr)
            return nullptr;
    }
    if (fresh) {
        Point2D start;
        if (EdgeStartPoint(static_cast<EdgeRecord*>(edges->first->item), &start))
            SetBoxToPoint(&loop->box, start);
    }
    for (KernelListNode* n = edges->first; n != nullptr; n = n->next) {
        auto* edge = static_cast<EdgeRecord*>(n->item);
        edge->loop = loop;
        GrowBoxByEdge(loop, edge, false);
    }
    MoveNodeRange(edges, nullptr, nullptr, loop->edges);
    UpdateLoopClosed(loop);
    return loop;
}

// Moves all of b's edges onto the end of a. b keeps an empty list and is not freed, so
// FreeLoopShell suits it afterwards. If a already had edges, a's last end is joined to b's first
// start before the move.
LoopRecord* AppendLoopToLoop(LoopRecord* a, LoopRecord* b)
{
    if (b->edges == nullptr || b->edges->count == 0)
        return a;
    if (a->edges == nullptr || a->edges->count == 0) {
        if (a->edges == nullptr) {
            a->edges = NewList();
            if (a->edges == nullptr)
                return nullptr;
        }
        const EdgeRecord* first = GetLoopFirstEdge(b);
        if (first->curve != nullptr)
            CopyBox(first->curve->box, &a->box);
    } else {
        JoinEdgeEnds(GetLoopLastEdge(a), GetLoopFirstEdge(b));
    }
    for (KernelListNode* n = b->edges->first; n != nullptr; n = n->next)
        static_cast<EdgeRecord*>(n->item)->loop = a;
    MoveNodeRange(b->edges, nullptr, nullptr, a->edges);
    // Rebuilt from scratch rather than widened, because the join can move curve ends and shrink a
    // box.
    RefreshLoopBox(a);
    UpdateLoopClosed(a);
    return a;
}

// Copies the edges from first through last inclusive; a null first starts at the head, and a null
// last, or one never reached, runs to the tail. A first that is not in the loop gives a loop with
// no edges. The copy has no region, and its source chain follows the same rule as CopyEdge. Any
// failure frees everything made so far and returns null.
LoopRecord* CopyLoopRange(const LoopRecord* loop, const EdgeRecord* first, const EdgeRecord* last)
{
    KernelList* edges = NewList();
    if (edges == nullptr)
        return nullptr;
    KernelListNode* n = loop->edges != nullptr ? loop->edges->first : nullptr;
    if (first != nullptr)
        while (n != nullptr && n->item != first)
            n = n->next;
    for (; n != nullptr; n = n->next) {
        EdgeRecord* copy = CopyEdge(static_cast<EdgeRecord*>(n->item));
        if (copy == nullptr || AppendItem(edges, copy) == nullptr) {
            FreeEdge(copy);
            FreeListAndItems(edges, FreeEdge);
            return nullptr;
        }
        if (n->item == last)
            break;
    }
    LoopRecord* result = NewLoop(nullptr, edges);
    if (result == nullptr) {
        FreeListAndItems(edges, FreeEdge);
        return nullptr;
    }
    result->flags = loop->flags;
    if (loop->source != nullptr) {
        result->source = loop->source;
        result->sourceSerial = loop->sourceSerial;
    } else {
        result->source = const_cast<LoopRecord*>(loop);
        result->sourceSerial = loop->serial;
    }
    return result;
}

// Trims the loop so that it runs from parameter from on first to parameter to on last, with null
// edges meaning the loop's own first and last, and returns the closed flag. An empty loop returns
// 0.
int TrimLoopEnds(LoopRecord* loop, EdgeRecord* first, const CurveParam* from, EdgeRecord* last, const CurveParam* to)
{
    if (loop == nullptr || loop->edges == nullptr || loop->edges->count == 0)
        return loop != nullptr ? UpdateLoopClosed(loop) : 0;
    KernelList* edges = loop->edges;
    EdgeRecord* a = first != nullptr ? first : GetLoopFirstEdge(loop);
    EdgeRecord* b = last != nullptr ? last : GetLoopLastEdge(loop);
    // 1. Everything before A goes.
    while (edges->first != nullptr && edges->first->item != a) {
        auto* gone = static_cast<EdgeRecord*>(edges->first->item);
        RemoveFirstNode(edges);
        FreeEdge(gone);
    }
    if (edges->first == nullptr)
        return UpdateLoopClosed(loop);
    // 2. A starts at its parameter.
    SetEdgeSpan(a, from, nullptr);
    // a is the head node at this point, so RemoveFirstNode takes it. It is kept when it is also b,
    // so that step 3 trims both of its ends first.
    if (a != b && IsEdgeSpanCollapsed(a)) {
        RemoveFirstNode(edges);
        FreeEdge(a);
    }
    // 3. B ends at its parameter; everything after it goes.
    KernelListNode* nb = FindEdgeNodeIn(loop, b);
    if (nb != nullptr) {
        SetEdgeSpan(b, nullptr, to);
        while (nb->next != nullptr) {
            auto* gone = static_cast<EdgeRecord*>(nb->next->item);
            RemoveNode(edges, nb->next);
            FreeEdge(gone);
        }
        // b is removed when collapsed even when it is the last edge left, which leaves an empty
        // loop.
        if (IsEdgeSpanCollapsed(b)) {
            RemoveNode(edges, nb);
            FreeEdge(b);
        }
    }
    // An emptied loop keeps its old box.
    if (edges->count > 0)
        RefreshLoopBox(loop);
    return UpdateLoopClosed(loop);
}

// Frees the edges, the list, the links and the record. It does not take the loop out of its
// region's list.
void FreeLoop(LoopRecord* loop)
{
    if (loop == nullptr)
        return;
    if (loop->edges != nullptr) {
        // Freeing an edge reads its record and its curve's (the nodes go after the walk).
        EdgeReadAhead ahead(loop->edges->first, false);
        for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
            ahead.Step();
            FreeEdge(static_cast<EdgeRecord*>(n->item));
        }
        FreeList(loop->edges);
    }
    FreeLinkList(loop->links);
    PoolFree(&LoopPool, loop);
}

// Frees the list nodes, links and record but not the edges, for loops whose edges are still held
// elsewhere.
void FreeLoopShell(LoopRecord* loop)
{
    if (loop == nullptr)
        return;
    FreeList(loop->edges);
    FreeLinkList(loop->links);
    PoolFree(&LoopPool, loop);
}

// ---- Regions ----------------------------------------------------------------------------

RegionRecord* NewRegion(KernelList* loops)
{
    // Takes over the loop list and sets each loop's region; value starts at 0.
    auto* region = static_cast<RegionRecord*>(PoolAlloc(&RegionPool));
    if (region == nullptr)
        return nullptr;
    region->loops = loops;
    region->source = nullptr;
    region->value = 0;
    region->serial = NextSerial();
    region->sourceSerial = 0;
    if (loops != nullptr)
        for (KernelListNode* n = loops->first; n != nullptr; n = n->next)
            static_cast<LoopRecord*>(n->item)->region = region;
    return region;
}

// On failure the loop is not freed and stays the caller's.
RegionRecord* NewRegionFromLoop(LoopRecord* loop)
{
    KernelList* loops = NewList();
    if (loops == nullptr)
        return nullptr;
    if (AppendItem(loops, loop) == nullptr) {
        FreeList(loops);
        return nullptr;
    }
    RegionRecord* region = NewRegion(loops);
    if (region == nullptr) {
        FreeList(loops);
        return nullptr;
    }
    return region;
}

// A deep copy: every loop is copied through CopyLoopRange over its whole length, and value is
// carried over. Source and sourceSerial follow the same chain rule as for edges.
RegionRecord* CopyRegion(const RegionRecord* region)
{
    KernelList* loops = NewList();
    if (loops == nullptr)
        return nullptr;
    if (region->loops != nullptr) {
        for (KernelListNode* n = region->loops->first; n != nullptr; n = n->next) {
            LoopRecord* copy = CopyLoopRange(static_cast<LoopRecord*>(n->item), nullptr, nullptr);
            if (copy == nullptr || AppendItem(loops, copy) == nullptr) {
                FreeLoop(copy);
                FreeListAndItems(loops, FreeLoop);
                return nullptr;
            }
        }
    }
    RegionRecord* result = NewRegion(loops);
    if (result == nullptr) {
        FreeListAndItems(loops, FreeLoop);
        return nullptr;
    }
    result->value = region->value;
    if (region->source != nullptr) {
        result->source = region->source;
        result->sourceSerial = region->sourceSerial;
    } else {
        result->source = const_cast<RegionRecord*>(region);
        result->sourceSerial = region->serial;
    }
    return result;
}

// Frees every loop together with its edges; FreeRegionShell below frees only the list and record.
void FreeRegion(RegionRecord* region)
{
    if (region == nullptr)
        return;
    FreeListAndItems(region->loops, FreeLoop);
    PoolFree(&RegionPool, region);
}

void FreeRegionShell(RegionRecord* region)
{
    if (region == nullptr)
        return;
    FreeList(region->loops);
    PoolFree(&RegionPool, region);
}

// The outer loop is taken to be the first in the region's list.
LoopRecord* GetRegionOuterLoop(const RegionRecord* region)
{
    if (region == nullptr || region->loops == nullptr)
        return nullptr;
    return static_cast<LoopRecord*>(GetFirstItem(region->loops));
}

// ---- Edge accessors ---------------------------------------------------------------------

bool EdgePointAt(const EdgeRecord* edge, const CurveParam& param, Point2D* point)
{
    if (edge == nullptr || edge->curve == nullptr)
        return false;
    return EvaluateCurve(edge->curve, param, 0, point);
}

// The tangent is negated for a reversed edge so that it points along the running direction.
bool EdgeTangentAt(const EdgeRecord* edge, const CurveParam& param, Point2D* tangent)
{
    if (edge == nullptr || edge->curve == nullptr)
        return false;
    if (!CurveTangentAt(edge->curve, param, tangent))
        return false;
    if (edge->direction == -1)
        NegateVector(*tangent, tangent);
    return true;
}

bool EdgePointAndTangentAt(const EdgeRecord* edge, const CurveParam& param, Point2D* point, Point2D* tangent)
{
    if (edge == nullptr || edge->curve == nullptr)
        return false;
    if (!CurvePointAndTangentAt(edge->curve, param, point, tangent))
        return false;
    if (edge->direction == -1 && tangent != nullptr)
        NegateVector(*tangent, tangent);
    return true;
}

// Gives the tangent's angle in [0, 2π). A tangent of (1, -1e-12) gives a small negative angle,
// which becomes just under 2π after adding 2π and is then snapped to 0, so tangents pointing in
// the +x direction compare equal. A failed tangent also gives 0.
double EdgeTangentAngleAt(const EdgeRecord* edge, const CurveParam& param)
{
    Point2D t;
    if (!EdgeTangentAt(edge, param, &t) || !NormalizeVector(t, &t))
        return 0.0;
    double a = VectorAngle(t);
    if (a < 0.0)
        a += 2.0 * M_PI;
    if (a >= 2.0 * M_PI - KernelTol)
        return 0.0;
    return a;
}

// d is negated for a reversed edge, so the same d lands on the same side of the running direction
// whichever way the edge uses its curve.
bool EdgeOffsetPointAt(const EdgeRecord* edge, const CurveParam& param, double d, Point2D* point)
{
    if (edge == nullptr || edge->curve == nullptr)
        return false;
    return CurveOffsetPointAt(edge->curve, param, edge->direction == -1 ? -d : d, point);
}

bool EdgeStartPoint(const EdgeRecord* edge, Point2D* point)
{
    return edge != nullptr && edge->curve != nullptr && EdgePointAt(edge, EdgeRunningStart(edge), point);
}

bool EdgeStartTangent(const EdgeRecord* edge, Point2D* tangent)
{
    return edge != nullptr && edge->curve != nullptr && EdgeTangentAt(edge, EdgeRunningStart(edge), tangent);
}

bool EdgeStartPointAndTangent(const EdgeRecord* edge, Point2D* point, Point2D* tangent)
{
    return edge != nullptr && edge->curve != nullptr && EdgePointAndTangentAt(edge, EdgeRunningStart(edge), point, tangent);
}

bool EdgeStartOffsetPoint(const EdgeRecord* edge, double d, Point2D* point)
{
    return edge != nullptr && edge->curve != nullptr && EdgeOffsetPointAt(edge, EdgeRunningStart(edge), d, point);
}

double EdgeStartTangentAngle(const EdgeRecord* edge)
{
    if (edge == nullptr || edge->curve == nullptr)
        return 0.0;
    return EdgeTangentAngleAt(edge, EdgeRunningStart(edge));
}

bool EdgeEndPoint(const EdgeRecord* edge, Point2D* point)
{
    return edge != nullptr && edge->curve != nullptr && EdgePointAt(edge, EdgeRunningEnd(edge), point);
}

bool EdgeEndTangent(const EdgeRecord* edge, Point2D* tangent)
{
    return edge != nullptr && edge->curve != nullptr && EdgeTangentAt(edge, EdgeRunningEnd(edge), tangent);
}

bool EdgeEndPointAndTangent(const EdgeRecord* edge, Point2D* point, Point2D* tangent)
{
    return edge != nullptr && edge->curve != nullptr && EdgePointAndTangentAt(edge, EdgeRunningEnd(edge), point, tangent);
}

bool EdgeEndOffsetPoint(const EdgeRecord* edge, double d, Point2D* point)
{
    return edge != nullptr && edge->curve != nullptr && EdgeOffsetPointAt(edge, EdgeRunningEnd(edge), d, point);
}

double EdgeEndTangentAngle(const EdgeRecord* edge)
{
    if (edge == nullptr || edge->curve == nullptr)
        return 0.0;
    return EdgeTangentAngleAt(edge, EdgeRunningEnd(edge));
}

bool EdgeMidPoint(const EdgeRecord* edge, Point2D* point)
{
    if (edge == nullptr || edge->curve == nullptr)
        return false;
    // The edge direction is passed on to GetCurveMidPointAndTangent along with the curve.
    return GetCurveMidPointAndTangent(edge->curve, edge->direction, point, nullptr);
}

bool EdgeMidPointAndTangent(const EdgeRecord* edge, Point2D* point, Point2D* tangent)
{
    if (edge == nullptr || edge->curve == nullptr)
        return false;
    return GetCurveMidPointAndTangent(edge->curve, edge->direction, point, tangent);
}

// With a position, it records the edge and the curve's mid parameter, then evaluates the point
// there; without one, only the point is produced.
bool EdgeMidPosition(EdgeRecord* edge, Point2D* point, LoopPosition* position)
{
    if (edge == nullptr || edge->curve == nullptr)
        return false;
    if (position == nullptr)
        return EdgeMidPoint(edge, point);
    position->edge = edge;
    GetCurveMidParam(edge->curve, &position->param);
    if (point != nullptr)
        return EdgePointAt(edge, position->param, point);
    return true;
}

bool EdgeMidParam(const EdgeRecord* edge, CurveParam* param)
{
    if (edge == nullptr || edge->curve == nullptr)
        return false;
    GetCurveMidParam(edge->curve, param);
    return true;
}

// End minus start in running order, so a reversed edge gives the opposite vector to its curve's
// chord.
bool EdgeChordVector(const EdgeRecord* edge, Point2D* vector)
{
    Point2D s;
    Point2D e;
    if (!EdgeStartPoint(edge, &s) || !EdgeEndPoint(edge, &e))
        return false;
    SubtractVectors(e, s, vector);
    return true;
}

bool IsEdgeCurveClosed(const EdgeRecord* edge)
{
    return edge != nullptr && edge->curve != nullptr && IsCurveClosed(edge->curve);
}

void FixEdgeParamSegment(const EdgeRecord* edge, CurveParam* param)
{
    if (edge != nullptr && edge->curve != nullptr)
        FixParamSegment(edge->curve, param);
}

// Returns how far a's running end lay from b's start before JoinCurvesAtCorner brings them
// together. If either point cannot be evaluated, 0 is returned and nothing is joined. When
// boxesLeft is given, the last argument passed is false and the call's result is stored there.
double JoinEdgeEnds(EdgeRecord* a, EdgeRecord* b, bool* boxesLeft)
{
    if (boxesLeft != nullptr)
        *boxesLeft = false;
    Point2D end;
    Point2D start;
    if (!EdgeEndPoint(a, &end) || !EdgeStartPoint(b, &start))
        return 0.0;
    // Ends that meet already (mostly so) are 0 apart.
    bool meet = end.x == start.x && end.y == start.y && std::isfinite(end.x) && std::isfinite(end.y);
    double distance = meet ? 0.0 : Distance2D(end, start);
    bool moved = JoinCurvesAtCorner(a->curve, a->direction == -1 ? -1 : 1, b->curve, b->direction == -1 ? -1 : 1, end, start,
                                    boxesLeft == nullptr);
    if (boxesLeft != nullptr)
        *boxesLeft = moved;
    return distance;
}

// from and to are in running order, and a null leaves that end alone. For direction -1, from = p
// and to = q set the curve's start to q and its end to p.
void SetEdgeSpan(EdgeRecord* edge, const CurveParam* from, const CurveParam* to)
{
    if (edge == nullptr || edge->curve == nullptr)
        return;
    const CurveParam* curveStart = edge->direction == -1 ? to : from;
    const CurveParam* curveEnd = edge->direction == -1 ? from : to;
    if (curveStart != nullptr)
        SetCurveStartParam(edge->curve, *curveStart);
    if (curveEnd != nullptr)
        SetCurveEndParam(edge->curve, *curveEnd);
}

// Tries both ends even when the first fails, and returns false if either checked setter returns
// null.
bool SetEdgeSpanChecked(EdgeRecord* edge, const CurveParam* from, const CurveParam* to)
{
    if (edge == nullptr || edge->curve == nullptr)
        return false;
    const CurveParam* curveStart = edge->direction == -1 ? to : from;
    const CurveParam* curveEnd = edge->direction == -1 ? from : to;
    bool ok = true;
    if (curveStart != nullptr && SetCurveStartParamChecked(edge->curve, *curveStart) == nullptr)
        ok = false;
    if (curveEnd != nullptr && SetCurveEndParamChecked(edge->curve, *curveEnd) == nullptr)
        ok = false;
    return ok;
}

// Moves the running start, which is the curve's end on a reversed edge.
void MoveEdgeStart(EdgeRecord* edge, const Point2D& point)
{
    if (edge == nullptr || edge->curve == nullptr)
        return;
    if (edge->direction == -1)
        MoveCurveEnd(edge->curve, point);
    else
        MoveCurveStart(edge->curve, point);
}

void MoveEdgeEnd(EdgeRecord* edge, const Point2D& point)
{
    if (edge == nullptr || edge->curve == nullptr)
        return;
    if (edge->direction == -1)
        MoveCurveStart(edge->curve, point);
    else
        MoveCurveEnd(edge->curve, point);
}

// ---- Loop accessors ---------------------------------------------------------------------

EdgeRecord* GetLoopFirstEdge(const LoopRecord* loop)
{
    if (loop == nullptr || loop->edges == nullptr)
        return nullptr;
    return static_cast<EdgeRecord*>(GetFirstItem(loop->edges));
}

EdgeRecord* GetLoopLastEdge(const LoopRecord* loop)
{
    if (loop == nullptr || loop->edges == nullptr)
        return nullptr;
    return static_cast<EdgeRecord*>(GetLastItem(loop->edges));
}

int32_t GetLoopEdgeCount(const LoopRecord* loop)
{
    return loop != nullptr && loop->edges != nullptr ? loop->edges->count : 0;
}

bool LoopStartPoint(const LoopRecord* loop, Point2D* point)
{
    return EdgeStartPoint(GetLoopFirstEdge(loop), point);
}

bool LoopStartPointAndTangent(const LoopRecord* loop, Point2D* point, Point2D* tangent)
{
    return EdgeStartPointAndTangent(GetLoopFirstEdge(loop), point, tangent);
}

bool LoopStartOffsetPoint(const LoopRecord* loop, double d, Point2D* point)
{
    return EdgeStartOffsetPoint(GetLoopFirstEdge(loop), d, point);
}

bool LoopEndPoint(const LoopRecord* loop, Point2D* point)
{
    return EdgeEndPoint(GetLoopLastEdge(loop), point);
}

bool LoopEndPointAndTangent(const LoopRecord* loop, Point2D* point, Point2D* tangent)
{
    return EdgeEndPointAndTangent(GetLoopLastEdge(loop), point, tangent);
}

bool LoopEndOffsetPoint(const LoopRecord* loop, double d, Point2D* point)
{
    return EdgeEndOffsetPoint(GetLoopLastEdge(loop), d, point);
}

// Closed when start and end lie within KernelEps on each axis separately. If either point cannot
// be evaluated, it returns 0 and leaves the stored flag untouched.
int UpdateLoopClosed(LoopRecord* loop)
{
    Point2D s;
    Point2D e;
    if (!LoopStartPoint(loop, &s) || !LoopEndPoint(loop, &e))
        return 0;
    loop->closed = (std::fabs(s.x - e.x) <= KernelEps && std::fabs(s.y - e.y) <= KernelEps) ? 1 : 0;
    return loop->closed;
}

KernelListNode* FindEdgeNode(const EdgeRecord* edge)
{
    if (edge == nullptr || edge->loop == nullptr || edge->loop->edges == nullptr)
        return nullptr;
    return FindNodeByHint(edge->loop->edges, edge);
}

// An edge whose back pointer names this loop is found through FindEdgeNode; any other edge is
// searched for in the loop's own list.
KernelListNode* FindEdgeNodeIn(const LoopRecord* loop, const EdgeRecord* edge)
{
    if (loop == nullptr || loop->edges == nullptr)
        return nullptr;
    if (edge != nullptr && edge->loop == loop)
        return FindEdgeNode(edge);
    return FindItemNode(loop->edges, edge);
}

// Wraps to the last edge only when the loop is closed, and it recomputes the loop's closed flag as
// it does so.
EdgeRecord* PrevEdge(const EdgeRecord* edge)
{
    KernelListNode* node = FindEdgeNode(edge);
    if (node == nullptr)
        return nullptr;
    if (node->prev != nullptr)
        return static_cast<EdgeRecord*>(node->prev->item);
    if (UpdateLoopClosed(edge->loop))
        return GetLoopLastEdge(edge->loop);
    return nullptr;
}

EdgeRecord* NextEdge(const EdgeRecord* edge)
{
    KernelListNode* node = FindEdgeNode(edge);
    if (node == nullptr)
        return nullptr;
    if (node->next != nullptr)
        return static_cast<EdgeRecord*>(node->next->item);
    if (UpdateLoopClosed(edge->loop))
        return GetLoopFirstEdge(edge->loop);
    return nullptr;
}

// The first edge with a curve sets the box and the rest widen it; unlike NewLoop, no start point
// seeds it. With no curves at all, the old box stays.
void RefreshLoopBox(LoopRecord* loop)
{
    if (loop == nullptr || loop->edges == nullptr || loop->edges->count == 0)
        return;
    bool first = true;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
        auto* edge = static_cast<EdgeRecord*>(n->item);
        if (edge->curve == nullptr)
            continue;
        GrowBoxByEdge(loop, edge, first);
        first = false;
    }
}

// Uses the middle of the first edge that has a curve. If none has one, position names the first
// edge at a zero parameter, the point is whatever LoopStartPoint leaves, and true is still
// returned.
bool LoopSamplePoint(const LoopRecord* loop, Point2D* point, LoopPosition* position)
{
    if (loop == nullptr || loop->edges == nullptr || loop->edges->count == 0)
        return false;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
        LoopPosition here;
        if (EdgeMidPosition(static_cast<EdgeRecord*>(n->item), point, &here)) {
            if (position != nullptr)
                *position = here;
            return true;
        }
    }
    EdgeRecord* first = GetLoopFirstEdge(loop);
    if (position != nullptr) {
        position->edge = first;
        position->param = first->curve != nullptr ? EdgeRunningStart(first) : CurveParam{0.0, 0};
    }
    LoopStartPoint(loop, point);
    return true;
}
