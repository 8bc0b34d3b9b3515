// Bulge polylines: intersections with polylines, lines and arcs, and with themselves.
#include <cmath>

#include "kernel/curve/BulgeArcIntersect.h"
#include "kernel/curve/BulgePolyline.h"
#include "kernel/curve/CurveIntersect.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/LineGeometry.h"
#include "kernel/curve/Tolerance.h"

namespace {

// The arc starts zeroed, and that is what the caller gets if BulgePolylineSegmentAt writes
// nothing.
BulgeArc Segment(const BulgePolyline* body, int32_t i)
{
    BulgeArc arc{};
    BulgePolylineSegmentAt(body, i, &arc);
    return arc;
}

// Gives count - 1, so a polyline with one vertex has none and the loops below do not run.
int32_t Segments(const BulgePolyline* body)
{
    return body == nullptr ? 0 : body->count - 1;
}

} // namespace

// Walks back from the list's tail over at most `recent` records. Callers pass the number they have
// appended so far, so only this run's records are compared. A record whose first or second
// parameter lies within KernelEps of the new one counts as a duplicate. For example, a crossing at
// vertex 3 is found at the end of segment 2 and again at the start of segment 3, both at 3.0.
// Allocation or append failure also returns false, so callers count only stored records.
bool AddPolylineIntersection(double t1, int32_t seg1, double t2, int32_t seg2, const Point2D& point, int32_t type, int recent,
                             KernelList* list)
{
    KernelListNode* node = GetLastNode(list);
    for (int i = 0; i < recent && node != nullptr; ++i, node = node->prev) {
        auto* r = static_cast<IntersectionRecord*>(node->item);
        if (std::fabs(r->param1.t - t1) <= KernelEps || std::fabs(r->param2.t - t2) <= KernelEps) {
            if (type < 0)
                r->type = type;
            return false;
        }
    }
    IntersectionRecord* r = NewIntersection();
    if (r == nullptr)
        return false;
    *r = IntersectionRecord{point, 0.0, CurveParam{t1, seg1}, CurveParam{t2, seg2}, type, 0};
    if (AppendItem(list, r) == nullptr) {
        FreeIntersection(r);
        return false;
    }
    return true;
}

// Local parameters are shifted by the segment index: 0.25 on segment 2 becomes 2.25. A negative
// count from IntersectBulgeArcs sends the pair to OverlapBulgeArcs, whose results are recorded the
// same way.
int IntersectBulgePolylines(const BulgePolyline* a, const BulgePolyline* b, KernelList* list)
{
    if (a == b)
        return SelfIntersectBulgePolyline(a, list);
    int added = 0;
    for (int32_t i = 0; i < Segments(a); ++i) {
        BulgeArc sa = Segment(a, i);
        for (int32_t j = 0; j < Segments(b); ++j) {
            BulgeArc sb = Segment(b, j);
            double ta[2], tb[2];
            Point2D points[2];
            int32_t types[2];
            int n = IntersectBulgeArcs(sa, sb, ta, tb, points, types);
            if (n < 0)
                n = OverlapBulgeArcs(sa, sb, ta, tb, points, types);
            for (int k = 0; k < n; ++k)
                if (AddPolylineIntersection(i + ta[k], i, j + tb[k], j, points[k], types[k], added, list))
                    ++added;
        }
    }
    return added;
}

// Only pairs j > i are tested, so each pair is met once. Neighbouring segments always meet at
// their shared vertex: the end of segment 2 at 3.0 and the start of segment 3 at 3.0. That equal
// pair is skipped.
int SelfIntersectBulgePolyline(const BulgePolyline* body, KernelList* list)
{
    int added = 0;
    for (int32_t i = 0; i < Segments(body); ++i) {
        BulgeArc si = Segment(body, i);
        for (int32_t j = i + 1; j < Segments(body); ++j) {
            double ta[2], tb[2];
            Point2D points[2];
            int32_t types[2];
            int n = IntersectBulgeArcs(si, Segment(body, j), ta, tb, points, types);
            for (int k = 0; k < n; ++k) {
                double t1 = i + ta[k];
                double t2 = j + tb[k];
                if (std::fabs(t2 - t1) <= KernelEps)
                    continue; // the vertex that neighbours share
                if (AddPolylineIntersection(t1, i, t2, j, points[k], types[k], added, list))
                    ++added;
            }
        }
    }
    return added;
}

// The line's parameter is stored as given, with segment index 1.
int IntersectBulgePolylineWithLine(const BulgePolyline* body, const LineGeometry& line, KernelList* list)
{
    int added = 0;
    for (int32_t i = 0; i < Segments(body); ++i) {
        double ta[2], tl[2];
        Point2D points[2];
        int32_t types[2];
        int n = IntersectBulgeArcWithLine(Segment(body, i), line, ta, tl, points, types);
        for (int k = 0; k < n; ++k)
            if (AddPolylineIntersection(i + ta[k], i, tl[k], 1, points[k], types[k], added, list))
                ++added;
    }
    return added;
}

// When the complement cannot be built, only the arc itself is tested. Otherwise the complement's
// parameters are raised by 1, so positions on the whole circle run from 0 to 2.
int IntersectBulgePolylineWithArc(const BulgePolyline* body, const BulgeArc& arc, bool fullCircle, KernelList* list)
{
    BulgeArc complement;
    bool withComplement = fullCircle && ComplementBulgeArc(arc, &complement) != nullptr;
    int added = 0;
    for (int32_t i = 0; i < Segments(body); ++i) {
        BulgeArc segment = Segment(body, i);
        for (int half = 0; half < (withComplement ? 2 : 1); ++half) {
            double ta[2], tb[2];
            Point2D points[2];
            int32_t types[2];
            int n = IntersectBulgeArcs(segment, half == 0 ? arc : complement, ta, tb, points, types);
            for (int k = 0; k < n; ++k)
                if (AddPolylineIntersection(i + ta[k], i, tb[k] + half, half, points[k], types[k], added, list))
                    ++added;
        }
    }
    return added;
}
