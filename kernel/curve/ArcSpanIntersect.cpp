/*
 * Finds where line spans and arc spans meet, and for two arcs on one circle, the ends of the run
 * they share. IntersectArcSpans first asks the span-filtered crossing kernel. A negative count
 * from it means the arcs lie on one circle; OverlapArcSpans then projects each end of one span
 * onto the other span and keeps each end that lands there, either as a run end or as a touch
 * point.
 */
#include "kernel/curve/ArcSpanIntersect.h"

#include <cmath>
#include <initializer_list>

#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/BulgeArcIntersect.h"
#include "kernel/curve/LineGeometry.h"
#include "kernel/curve/Tolerance.h"

int IntersectLineArcSpans(const LineGeometry& line, double s, double e, const ArcGeometry& arc, double c, double d, double tLine[2],
                          double tArc[2], Point2D points[2], int32_t types[2])
{
    return IntersectLineArcInSpans(line, s, e, arc, c, d, tLine, tArc, points, types);
}

int IntersectArcSpans(const ArcGeometry& a, double a0, double a1, const ArcGeometry& b, double b0, double b1, bool noOverlap,
                      double ta[4], double tb[4], Point2D points[4], int32_t types[4])
{
    int n = IntersectArcArcInSpans(a, a0, a1, b, b0, b1, ta, tb, points, types);
    // A negative count means one circle: there is no crossing point, only a possible shared run,
    // and noOverlap suppresses that run.
    if (n >= 0)
        return n;
    if (noOverlap)
        return 0;
    return OverlapArcSpans(a, a0, a1, b, b0, b1, ta, tb, points, types);
}

bool IsNewArcSpanOverlapPoint(const double ta[], const double tb[], int32_t type, int count)
{
    return IsNewOverlapPoint(ta, tb, type, count);
}

static bool NearSpan(double x, double y)
{
    return std::fabs(x - y) <= KernelTol;
}

int OverlapArcSpans(const ArcGeometry& a, double a0, double a1, const ArcGeometry& b, double b0, double b1, double ta[4],
                    double tb[4], Point2D points[4], int32_t types[4])
{
    bool fullA = NearSpan(a0, 0.0) && NearSpan(a1, 2.0);
    bool fullB = NearSpan(b0, 0.0) && NearSpan(b1, 2.0);
    int n = 0;
    for (double t : {a0, a1}) {
        Point2D p;
        ArcPointAndDerivative(a, t, &p, nullptr);
        double u = 0.0;
        if (!ProjectPointOnArcSpan(b, b0, b1, p, &u, nullptr))
            continue;
        ta[n] = t;
        tb[n] = u;
        points[n] = p;
        // An end of a that lands strictly inside b's span bounds the run, and so does any end when
        // either arc is a whole circle; an end that lands on an end of b is only a touch.
        types[n] = (fullA || fullB || (!NearSpan(u, b0) && !NearSpan(u, b1))) ? IntersectRunEnd : IntersectTouchPoint;
        // n grows only when the entry is new; otherwise the next candidate overwrites this slot.
        if (IsNewArcSpanOverlapPoint(ta, tb, types[n], n))
            ++n;
    }
    // When both arcs are whole circles, a's two ends already give the whole run, so b's ends are
    // not tried.
    if (fullA && fullB && n == 2) {
        if (types[0] == IntersectTouchPoint && types[1] == IntersectTouchPoint && NearSpan(ta[0], a0) && NearSpan(tb[0], b0) &&
            NearSpan(ta[1], a1) && NearSpan(tb[1], b0)) {
            tb[1] = b1;
            types[0] = types[1] = IntersectRunEnd;
        }
        return 2;
    }
    for (double u : {b0, b1}) {
        Point2D p;
        ArcPointAndDerivative(b, u, &p, nullptr);
        double t = 0.0;
        if (!ProjectPointOnArcSpan(a, a0, a1, p, &t, nullptr))
            continue;
        ta[n] = t;
        tb[n] = u;
        points[n] = p;
        types[n] = (fullA || fullB || (t > a0 + KernelTol && t < a1 - KernelTol)) ? IntersectRunEnd : IntersectTouchPoint;
        if (IsNewArcSpanOverlapPoint(ta, tb, types[n], n))
            ++n;
    }
    // Two touches that pair a0 with b0 and a1 with b1 are two spans sharing both ends, so the
    // stretch between them is common and both points mark the run.
    if (n == 2 && types[0] == IntersectTouchPoint && types[1] == IntersectTouchPoint && NearSpan(ta[0], a0) && NearSpan(tb[0], b0) &&
        NearSpan(ta[1], a1) && NearSpan(tb[1], b1))
        types[0] = types[1] = IntersectRunEnd;
    return n;
}
