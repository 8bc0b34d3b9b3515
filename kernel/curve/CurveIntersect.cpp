/*
 * Finds where line, arc and bulge-polyline curve records meet and records each meeting as an
 * IntersectionRecord in a KernelList, merging records that fall at the same pair of parameters
 * through AddIntersection. IntersectCurves is the span-checked entry point: a box test, then
 * IntersectCurvesRaw on the whole bodies, then records outside either span are dropped. A -1 from
 * the raw step, which the header gives for collinear lines or co-circular arcs, is handled by the
 * overlap routines instead. Polylines are intersected into a private list so that their closed
 * seams can be trimmed before the results join the caller's list. The projection functions map a
 * point onto the same three kinds of curve.
 */
#include "kernel/curve/CurveIntersect.h"

#include <cmath>
#include <utility>

#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/BulgePolyline.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/KernelMemory.h"
#include "kernel/curve/LineGeometry.h"
#include "kernel/curve/Tolerance.h"

namespace {

const LineGeometry& Line(const CurveRecord* curve)
{
    return *static_cast<const LineGeometry*>(curve->geometry);
}

const ArcGeometry& Arc(const CurveRecord* curve)
{
    return *static_cast<const ArcGeometry*>(curve->geometry);
}

// A line's parameter always carries segment 1; on an arc or polyline the segment is the integer
// part, so t = 1.3 gives segment 1 and t = 0.7 gives segment 0.
int32_t SegOf(const CurveRecord* curve, double t)
{
    return curve->kind == CurveKindLine ? 1 : static_cast<int32_t>(std::trunc(t));
}

// A circle span that ends at 2 but starts after 0 reports its seam as 2.
void MoveSeamParams(const CurveRecord* curve, double t[], int n)
{
    // Example: for a span [0.5, 2.0] the seam is at both 0 and 2, and a hit found at t = 0 becomes
    // 2.0, which then falls inside the span rather than before its start.
    if (curve->kind != CurveKindArc || !(curve->end.t >= 2.0 - KernelTol) || !(curve->start.t > KernelTol))
        return;
    for (int i = 0; i < n; ++i)
        if (std::fabs(t[i]) <= KernelEps)
            t[i] = 2.0;
}

const BulgePolyline* Polyline(const CurveRecord* curve)
{
    return static_cast<const BulgePolyline*>(curve->geometry);
}

bool IsPolyline(const CurveRecord* curve)
{
    return curve->geometry != nullptr && curve->kind == CurveKindPolyline;
}

// A polyline (first) against a line, an arc or a polyline, appended to the list.
int IntersectPolylineWith(const CurveRecord* polyline, const CurveRecord* other, KernelList* list)
{
    if (other->geometry == nullptr)
        return 0;
    switch (other->kind) {
    case CurveKindLine:
        return IntersectBulgePolylineWithLine(Polyline(polyline), Line(other), list);
    case CurveKindArc:
        if (IsZeroRadiusArc(Arc(other)))
            return 0;
        // The last argument tells the polyline routine whether the arc's span runs past parameter
        // 1, onto the complementary arc.
        return IntersectBulgePolylineWithArc(Polyline(polyline), Arc(other).arc, other->end.t > 1.0 + KernelTol, list);
    case CurveKindPolyline:
        return IntersectBulgePolylines(Polyline(polyline), Polyline(other), list);
    default:
        return 0;
    }
}

int IntersectWithPolyline(const CurveRecord* a, const CurveRecord* b, KernelList* list)
{
    // A fresh list holds only this pair's records, so the swap, the seam trimming and the final
    // count touch nothing already in the caller's list.
    KernelList* found = NewList();
    if (found == nullptr)
        return 0;
    int n = 0;
    if (IsPolyline(a)) {
        n = IntersectPolylineWith(a, b, found);
    } else {
        // The polyline routine always puts the polyline first, so when b is the polyline the
        // parameters are swapped back to keep param1 on a.
        n = IntersectPolylineWith(b, a, found);
        SwapIntersectionParams(found, n);
    }
    // A closed polyline meets itself at its start and end, so a crossing there would be reported
    // twice; the copy at the end parameter is dropped on the side that polyline occupies.
    if (IsPolyline(a) && IsCurveClosed(a))
        n -= RemoveSeamIntersections(a->end, 1, found, n);
    if (IsPolyline(b) && IsCurveClosed(b))
        n -= RemoveSeamIntersections(b->end, 2, found, n);
    // The count is read back from the list after trimming, instead of being kept as a running
    // difference.
    n = GetListCount(found);
    ConcatLists(list, found);
    FreeList(found);
    return n;
}

bool IsLineOrArc(const CurveRecord* curve)
{
    return curve->geometry != nullptr && (curve->kind == CurveKindLine || curve->kind == CurveKindArc);
}

bool ProjectPointOnPolylineSpan(const CurveRecord* curve, const Point2D& p, CurveParam* param, Point2D* foot)
{
    double t = 0.0;
    if (!ProjectPointOnBulgePolyline(Polyline(curve), curve->start.t, curve->end.t, p, &t, foot))
        return false;
    if (param != nullptr)
        *param = CurveParam{t, static_cast<int32_t>(std::trunc(t))};
    return true;
}

// The foot of p on a line's carrier, an arc's circle (where the arc projection finds one) or a
// polyline's span; param and foot are written whenever there is a foot. With inSpan, a line or
// arc foot also has to lie in the curve's span.
bool ProjectPointOnCurveBody(const CurveRecord* curve, const Point2D& p, bool inSpan, CurveParam* param, Point2D* foot)
{
    if (curve->geometry == nullptr)
        return false;
    Point2D f;
    if (curve->kind == CurveKindLine) {
        double t = ProjectPointOnLineGeometry(Line(curve), p, &f);
        if (param != nullptr)
            *param = CurveParam{t, 1};
        if (foot != nullptr)
            *foot = f;
        // A line's foot is first found on its infinite carrier, so param and foot are set even
        // when the span test then fails; the span test allows KernelTol of slack at each end.
        return !inSpan || (t >= curve->start.t - KernelTol && t <= curve->end.t + KernelTol);
    }
    if (curve->kind == CurveKindArc) {
        double t = 0.0;
        if (!ProjectPointOnArcSpan(Arc(curve), curve->start.t, curve->end.t, p, &t, &f))
            return false;
        if (param != nullptr)
            *param = CurveParam{t, static_cast<int32_t>(std::trunc(t))};
        if (foot != nullptr)
            *foot = f;
        // Unlike the line test, the arc test allows no tolerance beyond the span's ends.
        return !inSpan || (curve->start.t <= t && t <= curve->end.t);
    }
    // The polyline projection is always limited to the span, whatever inSpan says.
    if (curve->kind == CurveKindPolyline)
        return ProjectPointOnPolylineSpan(curve, p, param, foot);
    return false;
}

} // namespace

IntersectionRecord* NewIntersection()
{
    return static_cast<IntersectionRecord*>(KernelAlloc(sizeof(IntersectionRecord)));
}

void FreeIntersection(IntersectionRecord* record)
{
    KernelFree(record);
}

int AddIntersection(KernelList* list, const CurveParam& p1, const CurveParam& p2, const Point2D& point, double distance,
                    int32_t type, uint8_t flag)
{
    // Only records already in the list are compared, newest first, and the first one that matches
    // within the window decides the outcome.
    for (KernelListNode* n = GetLastNode(list); n != nullptr; n = n->prev) {
        auto* r = static_cast<IntersectionRecord*>(n->item);
        // The window grows with the higher type of the two records: KernelTol for types up to 1
        // (negative types included), its square root for type 2, and its m-th root above that.
        int32_t m = type > r->type ? type : r->type;
        double f = KernelTol;
        if (m == 2)
            f = std::sqrt(KernelTol);
        else if (m > 2)
            f = std::pow(KernelTol, 1.0 / m);
        if (std::fabs(r->param1.t - p1.t) > f || std::fabs(r->param2.t - p2.t) > f)
            continue;
        // The existing record stays unless the new one has a smaller distance; a coincident record
        // (negative type) replaces a crossing (positive type) whatever the distances.
        if ((type >= 0 || r->type <= 0) && distance >= r->dist)
            return 0;
        r->pt = point;
        r->dist = distance;
        r->param1 = p1;
        r->param2 = p2;
        r->type = type;
        return 0;
    }
    // No match: the new record is appended; an allocation or append failure also yields 0, exactly
    // as a merge does.
    IntersectionRecord* r = NewIntersection();
    if (r == nullptr)
        return 0;
    *r = IntersectionRecord{point, distance, p1, p2, type, flag};
    if (AppendItem(list, r) == nullptr) {
        FreeIntersection(r);
        return 0;
    }
    return 1;
}

int IntersectCurvePairArrays(const CurveRecord* a, const CurveRecord* b, double tA[2], double tB[2], Point2D points[2],
                             int32_t types[2], uint8_t flags[2])
{
    // The same curve twice and any kind other than line or arc are refused with the codes the
    // header names.
    if (a == b)
        return -25;
    if (!IsLineOrArc(a) || !IsLineOrArc(b))
        return -4;
    if (a->kind == CurveKindLine && b->kind == CurveKindLine) {
        uint8_t flag = 0;
        // For two lines the flag is written only when a single point was found.
        int n = IntersectLineGeometries(Line(a), Line(b), &tA[0], &tB[0], &points[0], &types[0], &flag);
        if (n == 1 && flags != nullptr)
            flags[0] = flag;
        return n;
    }
    if (a->kind == CurveKindLine)
        return IntersectLineArc(Line(a), Arc(b), tA, tB, points, types, flags);
    // The line-arc routine takes the line first, so when a is the arc its parameter arrays are
    // passed swapped, and tA still belongs to a.
    if (b->kind == CurveKindLine)
        return IntersectLineArc(Line(b), Arc(a), tB, tA, points, types, flags);
    return IntersectArcArc(Arc(a), Arc(b), tA, tB, points, types, flags);
}

int IntersectCurvesToArrays(const CurveRecord* a, const CurveRecord* b, double tA[2], double tB[2], Point2D points[2],
                            int32_t types[2], uint8_t flags[2])
{
    // The box test is skipped for a == b so that the -25 code still reaches the caller.
    if (a != b && !BoxesOverlap(a->box, b->box))
        return 0;
    int n = IntersectCurvePairArrays(a, b, tA, tB, points, types, flags);
    if (n <= 0)
        return n;
    // Points outside either span by more than KernelTol are removed by compacting the arrays in
    // place, keeping their order; negative codes were already returned unchanged above.
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (tA[i] < a->start.t - KernelTol || tA[i] > a->end.t + KernelTol || tB[i] < b->start.t - KernelTol ||
            tB[i] > b->end.t + KernelTol)
            continue;
        tA[kept] = tA[i];
        tB[kept] = tB[i];
        points[kept] = points[i];
        types[kept] = types[i];
        if (flags != nullptr)
            flags[kept] = flags[i];
        ++kept;
    }
    return kept;
}

int IntersectCurveWithItself(const CurveRecord* curve, KernelList* list)
{
    if (!IsPolyline(curve))
        return 0; // only bulge polylines cross themselves
    int n = SelfIntersectBulgePolyline(Polyline(curve), list);
    // A closed chain meets itself at its start: the record at its end duplicates the start.
    // Its first segment comes first in every pair, so the seam shows on the second side.
    if (IsCurveClosed(curve))
        n -= RemoveSeamIntersections(curve->end, 2, list, n);
    return n;
}

int IntersectCurvesRaw(const CurveRecord* a, const CurveRecord* b, KernelList* list)
{
    if (a == b)
        return IntersectCurveWithItself(a, list);
    if (IsPolyline(a) || IsPolyline(b))
        return IntersectWithPolyline(a, b, list);
    if (!IsLineOrArc(a) || !IsLineOrArc(b))
        return 0;
    double tA[2] = {0.0, 0.0};
    double tB[2] = {0.0, 0.0};
    Point2D points[2];
    int32_t types[2] = {0, 0};
    uint8_t flags[2] = {0, 0};
    int n = IntersectCurvePairArrays(a, b, tA, tB, points, types, flags);
    // Negative codes, such as -1 for collinear lines or co-circular arcs, pass through so that
    // IntersectCurves can turn to the overlap routines.
    if (n < 0)
        return n;
    MoveSeamParams(a, tA, n);
    // Two hits on an arc are put in increasing order of a's parameter, which was moved off the
    // seam just before; b's seam move follows afterwards, so it does not affect this order.
    if (a->kind == CurveKindArc && n == 2 && tA[0] > tA[1]) {
        std::swap(tA[0], tA[1]);
        std::swap(tB[0], tB[1]);
        std::swap(points[0], points[1]);
        std::swap(types[0], types[1]);
        std::swap(flags[0], flags[1]);
    }
    MoveSeamParams(b, tB, n);
    // Merged records are not counted, so added can be smaller than n.
    int added = 0;
    for (int i = 0; i < n; ++i)
        added += AddIntersection(list, CurveParam{tA[i], SegOf(a, tA[i])}, CurveParam{tB[i], SegOf(b, tB[i])}, points[i], 0.0,
                                 types[i], flags[i]);
    return added;
}

int OverlapLineCurves(const CurveRecord* a, const CurveRecord* b, KernelList* list)
{
    double tA[2], tB[2];
    Point2D points[2];
    int32_t types[2];
    // The overlap routine works within both spans and returns at most two points, for example the
    // ends of a shared run; line parameters always use segment 1.
    int n = OverlapLineLine(Line(a), a->start.t, a->end.t, Line(b), b->start.t, b->end.t, tA, tB, points, types);
    int added = 0;
    for (int i = 0; i < n; ++i)
        added += AddIntersection(list, CurveParam{tA[i], 1}, CurveParam{tB[i], 1}, points[i], 0.0, types[i], 0);
    return added;
}

int OverlapArcCurves(const CurveRecord* a, const CurveRecord* b, KernelList* list)
{
    double tA[4], tB[4];
    Point2D points[4];
    int32_t types[4];
    // Two co-circular arc spans can share up to two runs, so up to four points are returned.
    int n = OverlapArcArc(Arc(a), a->start.t, a->end.t, Arc(b), b->start.t, b->end.t, tA, tB, points, types);
    int added = 0;
    for (int i = 0; i < n; ++i)
        added += AddIntersection(list, CurveParam{tA[i], SegOf(a, tA[i])}, CurveParam{tB[i], SegOf(b, tB[i])}, points[i], 0.0,
                                 types[i], 0);
    return added;
}

int IntersectCurves(const CurveRecord* a, const CurveRecord* b, KernelList* list)
{
    if (a == b)
        return IntersectCurveWithItself(a, list);
    if (!BoxesOverlap(a->box, b->box))
        return 0;
    int n = IntersectCurvesRaw(a, b, list);
    // Only a line-line pair or an arc-arc pair has an overlap routine; any other pair that returns
    // -1 reports nothing.
    if (n == -1) {
        if (a->kind == CurveKindLine && b->kind == CurveKindLine)
            return OverlapLineCurves(a, b, list);
        if (a->kind == CurveKindArc && b->kind == CurveKindArc)
            return OverlapArcCurves(a, b, list);
        return 0;
    }
    if (n <= 0)
        return 0;
    int kept = n;
    KernelListNode* node = GetLastNode(list);
    // The records this call added are the last n nodes, so the walk goes back from the tail and
    // stops after n; a record that an addition merged into earlier in the list is not checked
    // again.
    for (int i = 0; i < n && node != nullptr; ++i) {
        // prev is taken before the node may be removed, so the walk can go on after the removal.
        KernelListNode* prev = node->prev;
        auto* r = static_cast<IntersectionRecord*>(node->item);
        if (r->param1.t < a->start.t - KernelTol || r->param1.t > a->end.t + KernelTol || r->param2.t < b->start.t - KernelTol ||
            r->param2.t > b->end.t + KernelTol) {
            FreeIntersection(r);
            RemoveNode(list, node);
            --kept;
        }
        node = prev;
    }
    return kept;
}

void SwapIntersectionParams(KernelList* list, int n)
{
    KernelListNode* node = GetLastNode(list);
    // Only the last n records, those just added, are swapped; earlier records in the list are left
    // as they were.
    for (int i = 0; i < n && node != nullptr; ++i, node = node->prev) {
        auto* r = static_cast<IntersectionRecord*>(node->item);
        std::swap(r->param1, r->param2);
    }
}

int RemoveSeamIntersections(const CurveParam& end, int which, KernelList* list, int n)
{
    int removed = 0;
    KernelListNode* node = GetLastNode(list);
    for (int i = 0; i < n && node != nullptr; ++i) {
        KernelListNode* prev = node->prev;
        auto* r = static_cast<IntersectionRecord*>(node->item);
        const CurveParam& p = which == 1 ? r->param1 : r->param2;
        // Only positive types, crossings and tangencies, are removed; coincident records at the
        // seam stay. Example: with end {3.0, 3}, a record whose chosen parameter is {3.0, 3} is
        // freed, while one at {0.0, 0} on the same point stays.
        if (r->type > 0 && p.seg == end.seg && std::fabs(p.t - end.t) <= KernelTol) {
            FreeIntersection(r);
            RemoveNode(list, node);
            ++removed;
        }
        node = prev;
    }
    return removed;
}

bool ProjectPointOnCurve(const CurveRecord* curve, const Point2D& p, CurveParam* param, Point2D* foot)
{
    return ProjectPointOnCurveBody(curve, p, true, param, foot);
}

bool ProjectPointOnCurveUnbounded(const CurveRecord* curve, const Point2D& p, CurveParam* param, Point2D* foot)
{
    return ProjectPointOnCurveBody(curve, p, false, param, foot);
}

bool ProjectPointOnCurveWithin(const CurveRecord* curve, const Point2D& p, double maxDistance, CurveParam* param, double* distance)
{
    if (curve->geometry == nullptr)
        return false;
    double t = 0.0;
    // The distance is written by the kind-specific routine; a line's parameter uses segment 1, and
    // an arc's or polyline's takes the integer part of t.
    if (curve->kind == CurveKindLine) {
        if (!ProjectPointOnLineWithin(Line(curve), curve->start.t, curve->end.t, p, maxDistance, &t, distance))
            return false;
        if (param != nullptr)
            *param = CurveParam{t, 1};
        return true;
    }
    if (curve->kind == CurveKindArc) {
        if (!ProjectPointOnArcWithin(Arc(curve), curve->start.t, curve->end.t, p, maxDistance, &t, distance))
            return false;
        if (param != nullptr)
            *param = CurveParam{t, static_cast<int32_t>(std::trunc(t))};
        return true;
    }
    if (curve->kind == CurveKindPolyline) {
        if (!ProjectPointOnBulgePolylineWithin(Polyline(curve), curve->start.t, curve->end.t, p, maxDistance, &t, distance))
            return false;
        if (param != nullptr)
            *param = CurveParam{t, static_cast<int32_t>(std::trunc(t))};
        return true;
    }
    return false;
}

// Returns null when allocation fails; a record is released with FreePointRecord.
Point2D* NewPointRecord(double x, double y)
{
    auto* p = static_cast<Point2D*>(KernelAlloc(sizeof(Point2D)));
    if (p != nullptr)
        *p = Point2D{x, y};
    return p;
}

void FreePointRecord(Point2D* point)
{
    KernelFree(point);
}
