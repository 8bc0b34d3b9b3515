/*
 * Edits the edge lists of loops, in place or in copies. Arc joints are smoothed, line runs merged,
 * edges split at their extremes, and spans copied, moved or cut short. Edges are also trimmed at
 * crossings and ordered by nearest ends, gaps are bridged, and corners and ends are filleted or
 * extended. Walks over the edge list save the next node before they insert or remove. Most finish
 * with RefreshLoopBox and, where the chain can change, UpdateLoopClosed. Single-pass merges are
 * wrapped in repeating calls because one pass steps past each merged pair.
 */
#include "kernel/region/LoopEditing.h"

#include <cmath>

#include "kernel/curve/AxisExtremum.h"
#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveEdit.h"
#include "kernel/curve/CurveFillet.h"
#include "kernel/curve/CurveIntersect.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/EdgeReadAhead.h"
#include "kernel/region/LoopQueries.h"
#include "kernel/region/LoopTransforms.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RayQueries.h"

namespace {

// Null edges and edges without a curve count as neither arc nor line.
bool IsArcEdge(const EdgeRecord* e)
{
    return e != nullptr && e->curve != nullptr && e->curve->kind == CurveKindArc;
}

bool IsLineEdge(const EdgeRecord* e)
{
    return e != nullptr && e->curve != nullptr && e->curve->kind == CurveKindLine;
}

// An edge running against its curve gets the curve reversed and direction 1. The arcs
// SmoothArcJoint builds from running start, middle and end points can then replace the curve
// directly.
void MakeForward(EdgeRecord* e)
{
    if (e->direction == -1) {
        ReverseCurve(e->curve);
        e->direction = 1;
    }
}

// S is a's running end. t1 is a's unit tangent there and t2 is b's unit start tangent. The result
// is false when any read or normalisation fails.
bool JointTangents(const EdgeRecord* a, const EdgeRecord* b, Point2D* s, Point2D* t1, Point2D* t2)
{
    return EdgeEndPointAndTangent(a, s, t1) && EdgeStartTangent(b, t2) && NormalizeVector(*t1, t1) && NormalizeVector(*t2, t2);
}

// A joint is tangent when its unit tangents differ by no more than the tolerance: the smoothing
// below moves the joint by half that difference, so the loop's geometry stays within the tolerance.
bool TangentJoint(const Point2D& t1, const Point2D& t2)
{
    return std::hypot(t2.x - t1.x, t2.y - t1.y) <= KernelTol;
}

bool SameXY(const Point2D& p, const Point2D& q)
{
    return std::fabs(p.x - q.x) <= KernelEps && std::fabs(p.y - q.y) <= KernelEps;
}

uint32_t Marks(const EdgeRecord* e)
{
    return e->flags & EdgeMarkBits;
}

// A new forward line edge of the loop.
EdgeRecord* NewLineEdge(LoopRecord* loop, const Point2D& p, const Point2D& q, uint32_t flags)
{
    CurveRecord* line = NewLineCurve(p, q);
    if (line == nullptr)
        return nullptr;
    EdgeRecord* edge = NewEdge(loop, line, 1);
    if (edge == nullptr) {
        FreeCurve(line);
        return nullptr;
    }
    edge->flags = flags;
    return edge;
}

// The caller must already hold any neighbouring node it still needs, since the edge is freed.
void RemoveEdgeNode(LoopRecord* loop, KernelListNode* node)
{
    auto* edge = static_cast<EdgeRecord*>(node->item);
    RemoveNode(loop->edges, node);
    FreeEdge(edge);
}

void FreeExtrema(KernelList* list)
{
    FreeListAndItems(list, FreeAxisExtremum);
}

// Ends the edge's running span at the parameter (start: starts it there).
void SetRunningEnd(EdgeRecord* e, const CurveParam& u)
{
    SetEdgeSpan(e, nullptr, &u);
}

void SetRunningStart(EdgeRecord* e, const CurveParam& u)
{
    SetEdgeSpan(e, &u, nullptr);
}

// True when the copy's curve parameters match the edge's at both ends within KernelTol: the copy
// was not trimmed, so the whole edge was taken.
bool CoversRunningSpan(const EdgeRecord* copy, const EdgeRecord* edge)
{
    return std::fabs(copy->curve->start.t - edge->curve->start.t) <= KernelTol &&
           std::fabs(copy->curve->end.t - edge->curve->end.t) <= KernelTol;
}

// On an edge with direction -1, smaller parameters come later; for example, After(e, 0.2, 0.7) is
// true there.
bool After(const EdgeRecord* e, double a, double b)
{
    return e->direction == -1 ? a < b : a > b;
}

} // namespace

// ---- Merging and smoothing --------------------------------------------------------------

void MergeRegionListEdges(const KernelList* regions)
{
    // Smooths arc joints in every region; no edges are joined or removed.
    if (regions == nullptr)
        return;
    for (KernelListNode* n = regions->first; n != nullptr; n = n->next)
        SmoothRegionArcJoints(static_cast<RegionRecord*>(n->item));
}

void SmoothRegionArcJoints(RegionRecord* region)
{
    if (region == nullptr || region->loops == nullptr)
        return;
    for (KernelListNode* n = region->loops->first; n != nullptr; n = n->next)
        SmoothLoopArcJoints(static_cast<LoopRecord*>(n->item));
}

// Each neighbouring pair is smoothed in list order; the last-to-first joint is smoothed only on a
// closed loop. The box is refreshed because rebuilt arcs change the curves.
void SmoothLoopArcJoints(LoopRecord* loop)
{
    if (loop == nullptr || loop->edges == nullptr || loop->edges->count == 0)
        return;
    for (KernelListNode* n = loop->edges->first; n != nullptr && n->next != nullptr; n = n->next)
        SmoothArcJoint(static_cast<EdgeRecord*>(n->item), static_cast<EdgeRecord*>(n->next->item));
    if (loop->closed)
        SmoothArcJoint(GetLoopLastEdge(loop), GetLoopFirstEdge(loop));
    RefreshLoopBox(loop);
}

void SmoothArcJoint(EdgeRecord* a, EdgeRecord* b)
{
    // Both edges must be arcs. They are made forward before the tangent test, so a call on a
    // non-tangent joint can still reverse curves.
    if (!IsArcEdge(a) || !IsArcEdge(b))
        return;
    MakeForward(a);
    MakeForward(b);
    Point2D s;
    Point2D t1;
    Point2D t2;
    if (!JointTangents(a, b, &s, &t1, &t2) || !TangentJoint(t1, t2))
        return;
    if (a == b)
        return; // a single arc closing on itself has no second curve to move
    // Each rebuild moves the joint to M = S + (t2 - t1)/2 and passes both arcs through it. A
    // rebuild that does not bring the joint closer is not made; so is one whose arcs cannot be
    // built, and at most SmoothArcJointLimit are made.
    double d = 1.0;
    for (int i = 0; i < SmoothArcJointLimit && KernelTol < d; ++i) {
        if (!JointTangents(a, b, &s, &t1, &t2) || !TangentJoint(t1, t2))
            return;
        // Example: S = (10, 0) with t2 − t1 = (0, 0.0002) gives M = (10, 0.0001), so next is
        // 0.0001.
        Point2D m{0.5 * (s.x - t1.x) + 0.5 * (s.x + t2.x), 0.5 * (s.y - t1.y) + 0.5 * (s.y + t2.y)};
        double next = Distance2D(s, m);
        // d starts at 1, so the first rebuild is never measured against a previous one.
        if (i > 0 && next >= d)
            return;
        Point2D aStart;
        Point2D aMid;
        Point2D bMid;
        Point2D bEnd;
        if (!EdgeStartPoint(a, &aStart) || !EdgeMidPoint(a, &aMid) || !EdgeMidPoint(b, &bMid) || !EdgeEndPoint(b, &bEnd))
            return;
        // Each arc keeps its far end and its middle point and gets M as the shared end, so the two
        // meet exactly at M. The old curves are freed only once both new ones are arcs, so a
        // failure leaves the edges as they were.
        CurveRecord* newA = NewArcCurveThroughPoints(aStart, aMid, m);
        CurveRecord* newB = NewArcCurveThroughPoints(m, bMid, bEnd);
        if (newA == nullptr || newB == nullptr || newA->kind != CurveKindArc || newB->kind != CurveKindArc) {
            FreeCurve(newA);
            FreeCurve(newB);
            return;
        }
        FreeCurve(a->curve);
        FreeCurve(b->curve);
        a->curve = newA;
        b->curve = newB;
        d = next;
    }
}

bool MergeLinePair(EdgeRecord* a, EdgeRecord* b)
{
    // Joins line b into line a when a's end q lies, within KernelEps, on the line through a's
    // start p and b's end r. a is then stretched to r and keeps only the flags both had; the
    // caller removes b. A pair marked EdgeMark1 alone and EdgeMark2 alone is never joined, nor one
    // whose outer ends meet. Example: a from (0,0) to (5,0) and b from (5,0) to (9,0) give a from
    // (0,0) to (9,0).
    if (!IsLineEdge(a) || !IsLineEdge(b))
        return false;
    if ((Marks(a) == EdgeMark1 && Marks(b) == EdgeMark2) || (Marks(a) == EdgeMark2 && Marks(b) == EdgeMark1))
        return false;
    Point2D p;
    Point2D q;
    Point2D r;
    if (!EdgeStartPoint(a, &p) || !EdgeEndPoint(a, &q) || !EdgeEndPoint(b, &r))
        return false;
    if (SameXY(p, r))
        return false;
    Point2D foot;
    ProjectPointOnLine(p, r, q, &foot);
    if (!SameXY(foot, q))
        return false;
    MoveEdgeEnd(a, r);
    a->flags &= b->flags;
    return true;
}

int MergeCollinearLinesOnce(LoopRecord* loop)
{
    // Returns 0 after any merge and 1 when none, the reverse of MergeHorizontalLinesOnce. After a
    // merge the walk resumes past the removed edge without testing the grown edge again, so runs
    // of three lines need another pass.
    if (loop == nullptr || loop->edges == nullptr)
        return 1;
    bool merged = false;
    KernelListNode* n = loop->edges->first;
    while (n != nullptr && n->next != nullptr) {
        auto* a = static_cast<EdgeRecord*>(n->item);
        auto* b = static_cast<EdgeRecord*>(n->next->item);
        if (MergeLinePair(a, b)) {
            KernelListNode* after = n->next->next;
            RemoveEdgeNode(loop, n->next);
            merged = true;
            n = after;
        } else {
            n = n->next;
        }
    }
    // The first edge is absorbed by the last, so the loop then starts where the old first edge
    // ended.
    if (loop->closed && loop->edges->count > 1) {
        EdgeRecord* last = GetLoopLastEdge(loop);
        EdgeRecord* first = GetLoopFirstEdge(loop);
        if (last != first && MergeLinePair(last, first)) {
            RemoveEdgeNode(loop, loop->edges->first);
            merged = true;
        }
    }
    if (merged)
        RefreshLoopBox(loop);
    return merged ? 0 : 1;
}

void MergeCollinearLines(RegionRecord* region)
{
    if (region == nullptr || region->loops == nullptr)
        return;
    for (KernelListNode* n = region->loops->first; n != nullptr; n = n->next)
        while (MergeCollinearLinesOnce(static_cast<LoopRecord*>(n->item)) == 0) {
        }
}

bool MergeHorizontalLinesOnce(LoopRecord* loop)
{
    // Replaces two neighbouring lines whose three points share one y within KernelEps with a new
    // line from a's start to b's end, carrying either's flags. Returns true when any pair merged.
    // The pair across a closed loop's end is not tried.
    if (loop == nullptr || loop->edges == nullptr)
        return false;
    bool merged = false;
    KernelListNode* n = loop->edges->first;
    while (n != nullptr && n->next != nullptr) {
        auto* a = static_cast<EdgeRecord*>(n->item);
        auto* b = static_cast<EdgeRecord*>(n->next->item);
        Point2D as;
        Point2D ae;
        Point2D be;
        if (IsLineEdge(a) && IsLineEdge(b) && EdgeStartPoint(a, &as) && EdgeEndPoint(a, &ae) && EdgeEndPoint(b, &be) &&
            std::fabs(as.y - ae.y) <= KernelEps && std::fabs(ae.y - be.y) <= KernelEps) {
            // The new line goes in before a. b is then removed before a, because b's node is
            // reached through a's. A failed allocation ends the pass with the merges made so far.
            EdgeRecord* joined = NewLineEdge(loop, as, be, a->flags | b->flags);
            if (joined == nullptr)
                return merged;
            KernelListNode* after = n->next->next;
            InsertItemBefore(loop->edges, n, joined);
            RemoveEdgeNode(loop, n->next);
            RemoveEdgeNode(loop, n);
            merged = true;
            n = after;
        } else {
            n = n->next;
        }
    }
    if (merged) {
        RefreshLoopBox(loop);
        UpdateLoopClosed(loop);
    }
    return merged;
}

bool MergeHorizontalLines(LoopRecord* loop)
{
    bool any = false;
    while (MergeHorizontalLinesOnce(loop))
        any = true;
    return any;
}

// ---- Splitting --------------------------------------------------------------------------

KernelList* SplitEdgeAtAxisExtrema(const EdgeRecord* edge, int axis)
{
    // Copies the edge into pieces cut at the interior extremes of its curve along the axis, in
    // running order. k extremes give up to k + 1 pieces. The edge itself is not changed. Null
    // means no interior extreme was found or no piece was copied, and callers then keep the edge.
    if (edge == nullptr || edge->curve == nullptr)
        return nullptr;
    OwnedList extrema(NewList());
    if (extrema == nullptr)
        return nullptr;
    FindCurveAxisExtrema(edge->curve, axis, extrema.get());
    // Interior extremes only, in running order.
    KernelListNode* n = extrema->first;
    while (n != nullptr) {
        KernelListNode* next = n->next;
        auto* x = static_cast<AxisExtremum*>(n->item);
        // An extreme within KernelEps of the curve's start or end would only give an empty end
        // piece.
        if (std::fabs(x->t - edge->curve->start.t) <= KernelEps || std::fabs(x->t - edge->curve->end.t) <= KernelEps) {
            FreeAxisExtremum(x);
            RemoveNode(extrema.get(), n);
        }
        n = next;
    }
    if (extrema->count == 0)
        return nullptr;
    bool forward = edge->direction != -1;
    // Sorting descending on a reversed edge keeps the cuts in running order. Example: extremes at
    // t = 0.3 and 0.7 with direction -1 give pieces running start–0.7, 0.7–0.3 and 0.3–running
    // end.
    SortListWithData(
        extrema.get(),
        [](void* a, void* b, void* user) {
            bool fwd = *static_cast<bool*>(user);
            double ta = static_cast<AxisExtremum*>(a)->t;
            double tb = static_cast<AxisExtremum*>(b)->t;
            return fwd ? ta <= tb : ta >= tb;
        },
        &forward);
    KernelList* pieces = NewList();
    if (pieces == nullptr) {
        FreeExtrema(extrema.release());
        return nullptr;
    }
    CurveParam prev;
    bool havePrev = false;
    // The walk goes one step past the last extreme, so that the final piece reaches the running
    // end. A piece that fails to copy is left out.
    for (KernelListNode* x = extrema->first;; x = x->next) {
        CurveParam next;
        if (x != nullptr)
            MakeEdgeParam(edge, static_cast<AxisExtremum*>(x->item)->t, &next);
        EdgeRecord* piece = CopyEdgeSpan(edge, havePrev ? &prev : nullptr, x != nullptr ? &next : nullptr);
        if (piece != nullptr && AppendItem(pieces, piece) == nullptr)
            FreeEdge(piece);
        if (x == nullptr)
            break;
        prev = next;
        havePrev = true;
    }
    FreeExtrema(extrema.release());
    if (pieces->count == 0) {
        FreeList(pieces);
        return nullptr;
    }
    return pieces;
}

void SplitLoopEdgesAtAxisExtrema(LoopRecord* loop, int axis, uint32_t mask)
{
    // A mask of 0 splits every edge; otherwise only edges with one of its bits are split. Pieces
    // go in before the edge's node and the edge is then removed. The saved next node keeps the new
    // pieces from being visited again.
    if (loop == nullptr || loop->edges == nullptr)
        return;
    KernelListNode* n = loop->edges->first;
    while (n != nullptr) {
        KernelListNode* next = n->next;
        auto* edge = static_cast<EdgeRecord*>(n->item);
        if (mask == 0 || (edge->flags & mask) != 0) {
            KernelList* pieces = SplitEdgeAtAxisExtrema(edge, axis);
            if (pieces != nullptr) {
                for (KernelListNode* p = pieces->first; p != nullptr; p = p->next) {
                    auto* piece = static_cast<EdgeRecord*>(p->item);
                    piece->loop = loop;
                    InsertItemBefore(loop->edges, n, piece);
                }
                // Only the list shell is freed; the pieces now belong to the loop.
                FreeList(pieces);
                RemoveEdgeNode(loop, n);
            }
        }
        n = next;
    }
    RefreshLoopBox(loop);
}

void SplitLoopAtAxisExtrema(LoopRecord* loop, int axis)
{
    SplitLoopEdgesAtAxisExtrema(loop, axis, 0);
}

void SplitRegionAtAxisExtrema(RegionRecord* region, int axis)
{
    if (region == nullptr || region->loops == nullptr)
        return;
    for (KernelListNode* n = region->loops->first; n != nullptr; n = n->next)
        SplitLoopAtAxisExtrema(static_cast<LoopRecord*>(n->item), axis);
}

void SplitLoopAtDirectionExtrema(LoopRecord* loop, double angle, uint32_t mask)
{
    // The loop is turned by -angle about its box centre, split at its extremes along axis 1 and
    // turned back about that same centre. The cuts thus fall at the extremes along axis 1 turned
    // by the angle.
    if (loop == nullptr || loop->edges == nullptr)
        return;
    Point2D centre;
    GetBoxCentre(loop->box, &centre);
    RotateLoop(loop, centre, -angle);
    SplitLoopEdgesAtAxisExtrema(loop, 1, mask);
    RotateLoop(loop, centre, angle);
}

KernelList* SplitLoopByMarks(const LoopRecord* loop)
{
    // Copies the loop into new loops, one per run of neighbouring edges sharing the run's first
    // mark; EdgeMark1 wins when both are set. An unmarked edge forms a piece alone. A piece's
    // source names the loop's own source when it has one, so pieces of pieces lead back to the
    // first loop. The walk does not wrap round a closed loop. Example: marks 1, 1, none, 2, 2 give
    // pieces [1,1], [none] and [2,2].
    KernelList* result = NewList();
    if (result == nullptr || loop == nullptr || loop->edges == nullptr)
        return result;
    KernelListNode* n = loop->edges->first;
    while (n != nullptr) {
        auto* first = static_cast<EdgeRecord*>(n->item);
        uint32_t bit = (first->flags & EdgeMark1) ? EdgeMark1 : (first->flags & EdgeMark2) ? EdgeMark2 : 0;
        KernelList* edges = NewList();
        if (edges == nullptr)
            break;
        do {
            EdgeRecord* copy = CopyEdge(static_cast<EdgeRecord*>(n->item));
            if (copy != nullptr && AppendItem(edges, copy) == nullptr)
                FreeEdge(copy);
            n = n->next;
        } while (bit != 0 && n != nullptr && (static_cast<EdgeRecord*>(n->item)->flags & bit) != 0);
        LoopRecord* piece = NewLoop(nullptr, edges);
        if (piece == nullptr) {
            FreeListAndItems(edges, FreeEdge);
            break;
        }
        piece->flags = bit;
        piece->source = const_cast<LoopRecord*>(loop->source != nullptr ? loop->source : loop);
        piece->sourceSerial = loop->source != nullptr ? loop->sourceSerial : loop->serial;
        if (AppendItem(result, piece) == nullptr) {
            FreeLoop(piece);
            break;
        }
    }
    return result;
}

// ---- Copying, trimming and reordering ---------------------------------------------------

// Starts the copy of a span's edge at `from` and ends it at `to` (either null: as it is); false when
// nothing of it is left.
static bool TrimSpanEnds(EdgeRecord* copy, const CurveParam* from, const CurveParam* to)
{
    if (from != nullptr) {
        SetRunningStart(copy, *from);
        if (IsEdgeSpanCollapsed(copy))
            return false;
    }
    if (to != nullptr) {
        SetRunningEnd(copy, *to);
        if (IsEdgeSpanCollapsed(copy))
            return false;
    }
    return true;
}

int CopyLoopSpan(EdgeRecord* a, const CurveParam* pa, EdgeRecord* b, const CurveParam* pb, uint32_t bits, KernelList* out)
{
    // Appends to `out` loopless copies of the edges from pa on a to pb on b, walking forward round
    // their loop. A null a means the first edge's running start, a null b the last edge's running
    // end, and a null parameter that edge's own end. Returns 0 on unusable input, or when the span
    // passes an edge already carrying any of `bits`.
    LoopRecord* loop = b != nullptr ? b->loop : (a != nullptr ? a->loop : nullptr);
    if (loop == nullptr || loop->edges == nullptr || loop->edges->count == 0 || out == nullptr)
        return 0;
    if (b == nullptr) {
        b = GetLoopLastEdge(loop);
        pb = nullptr;
    }
    // 1. An empty span.
    if (a == b && pa != nullptr && pb != nullptr && std::fabs(pa->t - pb->t) <= KernelTol && !IsEdgeCurveClosed(a))
        return 1;
    // 2. One edge wrapping onto itself.
    if (loop->edges->count == 1 && a == b && pa != nullptr && pb != nullptr && After(a, pa->t, pb->t)) {
        // One piece runs from pa to the running end and one from the running start to pb; a gets
        // the bits when either is made.
        EdgeRecord* head = CopyEdgeSpan(a, pa, nullptr);
        if (head != nullptr) {
            AppendItem(out, head);
            a->flags |= bits;
        }
        EdgeRecord* tail = CopyEdgeSpan(a, nullptr, pb);
        if (tail != nullptr) {
            AppendItem(out, tail);
            a->flags |= bits;
        }
        return 1;
    }
    // 3. The walk.
    int result = 1;
    KernelListNode* start = a != nullptr ? FindEdgeNodeIn(loop, a) : loop->edges->first;
    if (start == nullptr)
        return 0;
    if (a == nullptr) {
        a = static_cast<EdgeRecord*>(start->item);
        pa = nullptr;
    }
    // With A = B and a after b, the span runs round the loop back into A.
    bool wrapsIntoA = a == b && pa != nullptr && pb != nullptr && After(a, pa->t, pb->t);
    bool wrapped = false;
    KernelListNode* n = start;
    // Up to count + 2 steps are taken, enough to start on A, go all the way round and end on A
    // again.
    for (int guard = 0; guard <= loop->edges->count + 1; ++guard) {
        auto* edge = static_cast<EdgeRecord*>(n->item);
        bool onA = edge == a && !wrapped;
        bool onB = edge == b && (!wrapsIntoA || wrapped);
        // Meeting A again when it is not the end means the walk has gone all the way round.
        if (edge == a && wrapped && !onB)
            break;
        // A middle edge already carrying a bit belongs to an earlier span. It is not copied and
        // the result becomes 0, but the walk goes on.
        if (!onA && !onB && (edge->flags & bits) != 0) {
            result = 0;
        } else {
            EdgeRecord* copy = CopyEdge(edge);
            if (copy == nullptr)
                return result;
            if (!TrimSpanEnds(copy, onA ? pa : nullptr, onB ? pb : nullptr)) {
                FreeEdge(copy);
            } else {
                copy->loop = nullptr;
                if (AppendItem(out, copy) == nullptr) {
                    FreeEdge(copy);
                    return result;
                }
                // Only an edge copied whole, and its partner, gets the bits. A trimmed end edge
                // stays free for a later span that takes its other part.
                if (CoversRunningSpan(copy, edge)) {
                    edge->flags |= bits;
                    if (edge->partner != nullptr)
                        edge->partner->flags |= bits;
                }
            }
        }
        if (onB)
            break;
        if (n->next != nullptr) {
            n = n->next;
        } else {
            n = loop->edges->first;
            wrapped = true;
        }
    }
    return result;
}

void AdoptAppendedEdge(LoopRecord* loop, EdgeRecord* edge)
{
    // NewLoop's box: from the first edge's start point, grown by each curve's box in turn.
    edge->loop = loop;
    if (loop->edges->first->item == edge) {
        loop->box = BoundingBox{0.0, 0.0, 0.0, 0.0};
        Point2D start;
        if (EdgeStartPoint(edge, &start))
            SetBoxToPoint(&loop->box, start);
    }
    if (edge->curve != nullptr)
        GrowBoxByBox(&loop->box, edge->curve->box);
}

int TakeLoopSpan(EdgeRecord* a, const CurveParam* pa, EdgeRecord* b, const CurveParam* pb, bool takeA, bool takeB, LoopRecord* into,
                 RunningArea* area)
{
    // Fills `into` with the span from pa on a forward to pb on b, a different edge of the same
    // loop. The walk does not wrap, so it stops at the list's end if b is not ahead. Edges with a
    // source are moved out of the loop with their node after RenewEdgeAsCopy; a and b are moved
    // only when takeA or takeB allow. Other edges are copied. With `area`, each taken edge's
    // signed area about area->centre is added to area->sum. Returns 0 only on bad input.
    LoopRecord* loop = b != nullptr ? b->loop : nullptr;
    if (loop == nullptr || a == b || a->loop != loop || loop->edges == nullptr || into == nullptr || into->edges == nullptr)
        return 0;
    KernelList* out = into->edges;
    // The walk of CopyLoopSpan from A forwards to B: neither an empty span nor one wrapping onto
    // its start (the two ends are different edges, B after A), and no marks to stop at. A taken
    // edge moves with its node; the nodes ahead stay as they are, which the read-ahead needs.
    KernelListNode* n = FindEdgeNodeIn(loop, a);
    EdgeReadAhead ahead(n, false);
    while (n != nullptr) {
        // Read before the node may move to `into`, so the walk stays in the source loop.
        KernelListNode* next = n->next;
        ahead.Step();
        auto* edge = static_cast<EdgeRecord*>(n->item);
        bool onA = edge == a;
        bool onB = edge == b;
        if (edge->curve != nullptr && edge->curve->geometry == nullptr)
            return 1; // a copy would fail here
        if (edge->curve != nullptr)
            __builtin_prefetch(edge->curve->geometry); // the new loop's area is summed next
        if (edge->source != nullptr && (onA ? takeA : onB ? takeB : true)) {
            RenewEdgeAsCopy(edge);
            if (TrimSpanEnds(edge, onA ? pa : nullptr, onB ? pb : nullptr)) {
                // The moved edge leaves the source loop. One that trims to nothing is removed and
                // freed instead.
                MoveNodeToEndOf(loop->edges, n, out);
                edge->node = n;
                AdoptAppendedEdge(into, edge);
                if (area != nullptr)
                    area->sum += EdgeSignedArea(edge, &area->centre);
            } else {
                RemoveNode(loop->edges, n);
                FreeEdge(edge);
            }
        } else {
            EdgeRecord* copy = CopyEdge(edge);
            if (copy == nullptr)
                return 1;
            if (!TrimSpanEnds(copy, onA ? pa : nullptr, onB ? pb : nullptr)) {
                FreeEdge(copy);
            } else {
                copy->loop = nullptr;
                if (AppendItem(out, copy) == nullptr) {
                    FreeEdge(copy);
                    return 1;
                }
                AdoptAppendedEdge(into, copy);
                if (area != nullptr)
                    area->sum += EdgeSignedArea(copy, &area->centre);
            }
        }
        if (onB)
            break;
        n = next;
    }
    return 1;
}

int TrimClosedLoopToRange(LoopRecord* loop, EdgeRecord* a, const CurveParam* pa, EdgeRecord* b, const CurveParam* pb)
{
    // On a closed loop the start is first turned to a's running start, so the loop begins at a
    // before TrimLoopEnds cuts it to the range. Open loops are trimmed as they are.
    if (loop == nullptr)
        return 0;
    if (loop->closed && a != nullptr && a->curve != nullptr) {
        LoopPosition at{a, EdgeRunningStart(a)};
        RotateClosedLoopStart(loop, &at);
    }
    return TrimLoopEnds(loop, a, pa, b, pb);
}

void ShortcutLoopSpan(LoopRecord* loop, EdgeRecord* a, const CurveParam& pa, EdgeRecord* b, const CurveParam& pb)
{
    // Replaces the stretch running forward from pa on a to pb on b with a line from the point at
    // pa to the point at pb. The line carries a's flags and is left out when the points coincide
    // within KernelEps. Edges wholly inside the stretch are freed, and an end edge left with a
    // collapsed span is removed.
    if (loop == nullptr || loop->edges == nullptr || a == nullptr || b == nullptr)
        return;
    KernelListNode* na = FindEdgeNodeIn(loop, a);
    KernelListNode* nb = FindEdgeNodeIn(loop, b);
    if (na == nullptr || nb == nullptr)
        return;
    Point2D pA;
    Point2D pB;
    if (!EdgePointAt(a, pa, &pA) || !EdgePointAt(b, pb, &pB))
        return;
    bool needLine = std::fabs(pA.x - pB.x) > KernelEps || std::fabs(pA.y - pB.y) > KernelEps;
    auto insertLineAfter = [&](KernelListNode* node) {
        if (!needLine)
            return;
        EdgeRecord* line = NewLineEdge(loop, pA, pB, a->flags);
        if (line != nullptr && InsertItemAfter(loop->edges, node, line) == nullptr)
            FreeEdge(line);
    };
    auto dropIfCollapsed = [&](EdgeRecord* e) {
        KernelListNode* node = FindEdgeNodeIn(loop, e);
        if (node != nullptr && IsEdgeSpanCollapsed(e))
            RemoveEdgeNode(loop, node);
    };
    if (a == b) {
        if (!After(a, pa.t, pb.t)) {
            // The part after B becomes an edge of its own behind the line.
            EdgeRecord* rest = CopyEdgeSpan(a, &pb, nullptr);
            if (rest != nullptr) {
                rest->loop = loop;
                if (InsertItemAfter(loop->edges, na, rest) == nullptr)
                    FreeEdge(rest);
            }
            SetRunningEnd(a, pa);
            insertLineAfter(na);
            dropIfCollapsed(a);
        } else {
            // Everything but the stretch from b to a goes; the line closes it.
            for (KernelListNode* n = loop->edges->first; n != nullptr;) {
                KernelListNode* next = n->next;
                if (n != na)
                    RemoveEdgeNode(loop, n);
                n = next;
            }
            SetEdgeSpan(a, &pb, &pa);
            insertLineAfter(na);
        }
    } else {
        // aFirst tells whether a's node comes before b's in the list.
        bool aFirst = false;
        for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
            if (n == na) {
                aFirst = true;
                break;
            }
            if (n == nb)
                break;
        }
        if (aFirst) {
            for (KernelListNode* n = na->next; n != nullptr && n != nb;) {
                KernelListNode* next = n->next;
                RemoveEdgeNode(loop, n);
                n = next;
            }
            SetRunningEnd(a, pa);
            SetRunningStart(b, pb);
            insertLineAfter(na);
        } else {
            // b comes first, so the stretch runs over the list's end. Everything before b and
            // after a goes, and the line after a leads back to b's new start, so the loop begins
            // at pB.
            while (loop->edges->first != nb)
                RemoveEdgeNode(loop, loop->edges->first);
            while (loop->edges->last != na)
                RemoveEdgeNode(loop, loop->edges->last);
            SetRunningStart(b, pb);
            SetRunningEnd(a, pa);
            insertLineAfter(na);
        }
        dropIfCollapsed(a);
        dropIfCollapsed(b);
    }
    RefreshLoopBox(loop);
    UpdateLoopClosed(loop);
}

namespace {

void TrimEdgeAtLoop(EdgeRecord* edge, const LoopRecord* loop, bool start)
{
    // Cuts the curve at a crossing with the loop: for the start the latest crossing, for the end
    // the earliest. Only crossings more than KernelTol inside the curve's parameter range count,
    // and start and end are the curve's own whatever the edge's direction. Example: crossings at
    // 0.2, 0.5 and 0.9 on a curve from 0 to 1 give a start of 0.9 or an end of 0.2; with none, the
    // edge is unchanged.
    if (edge == nullptr || edge->curve == nullptr || loop == nullptr)
        return;
    OwnedList hits(NewList());
    if (hits == nullptr)
        return;
    HitsWithLoopEdges(loop, edge->curve, false, hits.get());
    double s = edge->curve->start.t;
    double e = edge->curve->end.t;
    bool found = false;
    CurveParam best{0.0, 0};
    for (KernelListNode* n = hits->first; n != nullptr; n = n->next) {
        const CurveParam& u = static_cast<RayHit*>(n->item)->hit.param1;
        if (!(u.t > s + KernelTol && u.t < e - KernelTol))
            continue;
        if (!found || (start ? u.t > best.t : u.t < best.t)) {
            best = u;
            found = true;
        }
    }
    for (KernelListNode* n = hits->first; n != nullptr; n = n->next)
        FreeRayHit(static_cast<RayHit*>(n->item));
    if (!found)
        return;
    FixParamSegment(edge->curve, &best);
    if (start)
        SetCurveStartParam(edge->curve, best);
    else
        SetCurveEndParam(edge->curve, best);
}

template <class Ends>
void OrderByNearestEnds(KernelList* list, const Point2D* point, Ends ends)
{
    // Orders items greedily by swapping them between nodes. From `point`, or from the first item's
    // end when point is null (that item stays first), the remaining item whose start is nearest
    // moves to the next place, and its end becomes the current point. Items are never reversed and
    // ties keep the earlier item. Unreadable items are passed over, and the order stops when none
    // of the rest can be read. Example: from (0,0), a start at (1,1) beats one at (5,0).
    if (list == nullptr || list->count < 2)
        return;
    Point2D current;
    KernelListNode* from = list->first;
    if (point != nullptr) {
        current = *point;
    } else {
        Point2D s;
        if (!ends(from->item, &s, &current))
            return;
        from = from->next;
    }
    for (; from != nullptr; from = from->next) {
        KernelListNode* best = nullptr;
        double bestDistance = 0.0;
        Point2D bestEnd{0.0, 0.0};
        for (KernelListNode* n = from; n != nullptr; n = n->next) {
            Point2D s;
            Point2D e;
            if (!ends(n->item, &s, &e))
                continue;
            double d = Distance2D(current, s);
            if (best == nullptr || d < bestDistance) {
                best = n;
                bestDistance = d;
                bestEnd = e;
            }
        }
        if (best == nullptr)
            return;
        if (best != from)
            SwapNodeItems(best, from);
        current = bestEnd;
    }
}

} // namespace

void TrimEdgeStartAtLoop(EdgeRecord* edge, const LoopRecord* loop)
{
    TrimEdgeAtLoop(edge, loop, true);
}

void TrimEdgeEndAtLoop(EdgeRecord* edge, const LoopRecord* loop)
{
    TrimEdgeAtLoop(edge, loop, false);
}

void OrderLoopsByNearestEnds(KernelList* loops, const Point2D* point)
{
    OrderByNearestEnds(loops, point, [](void* item, Point2D* s, Point2D* e) {
        auto* loop = static_cast<LoopRecord*>(item);
        return LoopStartPoint(loop, s) && LoopEndPoint(loop, e);
    });
}

void OrderEdgesByNearestEnds(KernelList* edges, const Point2D* point)
{
    OrderByNearestEnds(edges, point, [](void* item, Point2D* s, Point2D* e) {
        auto* edge = static_cast<EdgeRecord*>(item);
        return EdgeStartPoint(edge, s) && EdgeEndPoint(edge, e);
    });
}

void BridgeLoopGaps(LoopRecord* loop)
{
    // Inserts a flagless line wherever an edge's end misses the next start by more than KernelEps
    // on either axis. The walk then steps onto the new line, so its own joint is not tested. The
    // gap from the last edge to the first is not bridged. Example: an end at (3,4) and a next
    // start at (3,4.5) get a line between them.
    if (loop == nullptr || loop->edges == nullptr)
        return;
    for (KernelListNode* n = loop->edges->first; n != nullptr && n->next != nullptr; n = n->next) {
        Point2D e;
        Point2D s;
        if (!EdgeEndPoint(static_cast<EdgeRecord*>(n->item), &e) || !EdgeStartPoint(static_cast<EdgeRecord*>(n->next->item), &s))
            continue;
        if (std::fabs(e.x - s.x) <= KernelEps && std::fabs(e.y - s.y) <= KernelEps)
            continue;
        EdgeRecord* line = NewLineEdge(loop, e, s, 0);
        if (line == nullptr)
            continue;
        KernelListNode* inserted = InsertItemAfter(loop->edges, n, line);
        if (inserted == nullptr) {
            FreeEdge(line);
            continue;
        }
        n = inserted;
    }
    RefreshLoopBox(loop);
    UpdateLoopClosed(loop);
}

LoopRecord* CopyLoopBridgingGaps(const LoopRecord* loop)
{
    // Works on a full copy, so the loop is unchanged; null when copying fails.
    LoopRecord* copy = CopyLoopRange(loop, nullptr, nullptr);
    if (copy != nullptr)
        BridgeLoopGaps(copy);
    return copy;
}

// ---- Corners and ends -------------------------------------------------------------------

EdgeRecord* FilletEdgePair(EdgeRecord* a, EdgeRecord* b, double radius)
{
    // Rounds the corner where a ends and b starts. a is cut back to ta and b to tb, then the arc
    // starts at pa along a's tangent there and ends at pb. The callers insert the new edge into
    // the list themselves. Returns null when any step fails.
    if (a == nullptr || b == nullptr || a->curve == nullptr || b->curve == nullptr)
        return nullptr;
    CurveParam ta;
    CurveParam tb;
    Point2D pa;
    Point2D pb;
    Point2D centre;
    if (!FilletCurveEnds(a->curve, b->curve, radius, &ta, &tb, &pa, &pb, &centre))
        return nullptr;
    if (!SetEdgeSpanChecked(a, nullptr, &ta) || !SetEdgeSpanChecked(b, &tb, nullptr))
        return nullptr;
    Point2D tangent;
    if (!EdgeTangentAt(a, ta, &tangent))
        return nullptr;
    CurveRecord* arc = NewArcCurveFromStartTangent(pa, tangent, pb);
    if (arc == nullptr)
        return nullptr;
    EdgeRecord* edge = NewEdge(a->loop, arc, 1);
    if (edge == nullptr)
        FreeCurve(arc);
    return edge;
}

bool FilletLoopCorners(LoopRecord* loop, double radius)
{
    // Fillets each neighbouring pair, and on a closed loop the last-to-first joint. next is saved
    // before the insertion, so the walk moves to the original neighbour, not the new arc. A failed
    // corner makes the result false, but the other corners are still rounded.
    if (loop == nullptr || loop->edges == nullptr || loop->edges->count == 0)
        return false;
    bool ok = true;
    bool closed = loop->closed;
    KernelListNode* n = loop->edges->first;
    while (n != nullptr && n->next != nullptr) {
        KernelListNode* next = n->next;
        EdgeRecord* fillet = FilletEdgePair(static_cast<EdgeRecord*>(n->item), static_cast<EdgeRecord*>(next->item), radius);
        if (fillet == nullptr || InsertItemAfter(loop->edges, n, fillet) == nullptr) {
            FreeEdge(fillet);
            ok = false;
        }
        n = next;
    }
    // The closing fillet joins the list's end to its start, so it is appended after the last edge.
    if (closed && loop->edges->count > 1) {
        KernelListNode* last = loop->edges->last;
        EdgeRecord* fillet = FilletEdgePair(static_cast<EdgeRecord*>(last->item), GetLoopFirstEdge(loop), radius);
        if (fillet == nullptr || AppendItem(loop->edges, fillet) == nullptr) {
            FreeEdge(fillet);
            ok = false;
        }
    }
    RefreshLoopBox(loop);
    UpdateLoopClosed(loop);
    return ok;
}

LoopRecord* FilletLoopCopy(const LoopRecord* loop, double radius)
{
    // The closed flag is copied from the loop. A copy with any failed corner is freed, so a
    // returned copy has every corner filleted.
    LoopRecord* copy = CopyLoopRange(loop, nullptr, nullptr);
    if (copy == nullptr)
        return nullptr;
    copy->closed = loop->closed;
    if (!FilletLoopCorners(copy, radius)) {
        FreeLoop(copy);
        return nullptr;
    }
    return copy;
}

bool ExtendLoopStart(LoopRecord* loop, double d)
{
    // Prepends a line of length d running into the start along its tangent, from s − d·t to s;
    // closed loops are refused. Example: start (2,3), tangent (1,0) and d = 0.5 give a line from
    // (1.5,3) to (2,3).
    if (loop == nullptr || loop->closed)
        return false;
    Point2D s;
    Point2D t;
    if (!LoopStartPointAndTangent(loop, &s, &t) || !NormalizeVector(t, &t))
        return false;
    Point2D from{s.x - d * t.x, s.y - d * t.y};
    EdgeRecord* line = NewLineEdge(loop, from, s, 0);
    if (line == nullptr)
        return false;
    if (PushItem(loop->edges, line, true) == nullptr) {
        FreeEdge(line);
        return false;
    }
    GrowBoxByBox(&loop->box, line->curve->box);
    UpdateLoopClosed(loop);
    return true;
}

bool ExtendLoopEnd(LoopRecord* loop, double d)
{
    // Appends a line of length d leaving the end along its tangent, from e to e + d·t.
    if (loop == nullptr || loop->closed)
        return false;
    Point2D e;
    Point2D t;
    if (!LoopEndPointAndTangent(loop, &e, &t) || !NormalizeVector(t, &t))
        return false;
    Point2D to{e.x + d * t.x, e.y + d * t.y};
    EdgeRecord* line = NewLineEdge(loop, e, to, 0);
    if (line == nullptr)
        return false;
    if (AppendItem(loop->edges, line) == nullptr) {
        FreeEdge(line);
        return false;
    }
    GrowBoxByBox(&loop->box, line->curve->box);
    UpdateLoopClosed(loop);
    return true;
}

bool ExtendOpenLoop(LoopRecord* loop, double d)
{
    // Both ends are tried even when the start fails; the result is true only when both were
    // extended.
    bool start = ExtendLoopStart(loop, d);
    bool end = ExtendLoopEnd(loop, d);
    return start && end;
}
