#include "kernel/curve/BulgeArcIntersect.h"

#include <cmath>

#include "kernel/curve/LineGeometry.h"
#include "kernel/curve/NumericSolvers.h"
#include "kernel/curve/Tolerance.h"

namespace {

double ChordL1(const BulgeArc& arc)
{
    return std::fabs(arc.P1.x - arc.P0.x) + std::fabs(arc.P1.y - arc.P0.y);
}

void SineCosine(double b, double* s, double* w)
{
    *s = 2.0 * b / (1.0 + b * b);
    *w = 1.0 - b * *s;
}

bool BulgeNearZeroOrTwo(double d)
{
    d = std::fabs(d);
    return d <= KernelTol || std::fabs(d - 2.0) <= KernelTol;
}

// A root of the Bernstein quadratic k0, k1, k2 that the solver put on an end of the span 0..1
// (within the parameter tolerance of it) where the value there is no zero: on a long arc such a
// step of the parameter is far more than the point tolerance, and the root is taken back by a
// Newton step from the end to where the value vanishes. It may then lie beyond the end: the
// crossing belongs to the curve on the other side of it.
double RootOffAnEnd(double t, double k0, double k1, double k2, double zero)
{
    if (t == 0.0 && std::fabs(k0) > zero && k1 != k0)
        return -k0 / (2.0 * (k1 - k0));
    if (t == 1.0 && std::fabs(k2) > zero && k2 != k1)
        return 1.0 - k2 / (2.0 * (k2 - k1));
    return t;
}

bool NearParameter(double a, double b)
{
    return std::fabs(a - b) <= KernelTol;
}

} // namespace

int IntersectBulgeArcs(const BulgeArc& a, const BulgeArc& b, double ta[2], double tb[2], Point2D points[2], int32_t types[2])
{
    bool aFirst = ChordL1(a) > ChordL1(b);
    const BulgeArc& first = aFirst ? a : b;
    const BulgeArc& second = aFirst ? b : a;
    double n = std::hypot(ChordL1(first), ChordL1(second));
    if (n <= KernelEps)
        return 0;
    const Point2D& A2 = second.P0;
    Point2D u0{(first.P0.x - A2.x) / n, (first.P0.y - A2.y) / n};
    Point2D u1{(first.P1.x - A2.x) / n, (first.P1.y - A2.y) / n};
    Point2D c{(second.P1.x - second.P0.x) / n, (second.P1.y - second.P0.y) / n};
    double s1, w1, s2, w2;
    SineCosine(first.bulge, &s1, &w1);
    SineCosine(second.bulge, &s2, &w2);
    double F = DotProduct(u0, u0);
    double I = DotProduct(u0, u1);
    double J = CrossProduct(u0, u1);
    double K = DotProduct(u1, u1);
    double L = DotProduct(u0, c);
    double M = CrossProduct(u0, c);
    double N = DotProduct(u1, c);
    double O = CrossProduct(u1, c);
    double k0 = s2 * (F - L) + w2 * M;
    double k1 = 0.5 * (s2 * (2.0 * (w1 * I + s1 * J) - w1 * (L + N) + s1 * (O - M)) + w2 * (w1 * (M + O) + s1 * (N - L)));
    double k2 = s2 * (K - N) + w2 * O;

    double roots[2];
    int32_t multiplicities[2];
    // The k are the second circle's equation at points of the first arc, a distance from the
    // circle times the second chord's length, both over n.
    double zero = KernelEps * std::hypot(c.x, c.y) / n;
    int count = SolveBernsteinQuadratic(k0, k1, k2, roots, multiplicities, zero);
    if (count < 0) {
        Point2D ca;
        Point2D cb;
        BulgeArcCentre(a, &ca);
        BulgeArcCentre(b, &cb);
        if (PointsEqual(ca, cb) && std::fabs(BulgeArcRadius(a) - BulgeArcRadius(b)) <= KernelEps)
            return -1;
        return 0;
    }
    int found = 0;
    for (int i = 0; i < count; ++i) {
        double t = RootOffAnEnd(roots[i], k0, k1, k2, zero);
        if (t < 0.0 || t > 1.0)
            continue;
        Point2D p;
        BulgeArcPointAndDerivative(first, t, &p, nullptr);
        double other = 0.0;
        if (!ProjectPointOnBulgeArc(second, p, &other, nullptr))
            continue;
        ta[found] = aFirst ? t : other;
        tb[found] = aFirst ? other : t;
        points[found] = p;
        types[found] = multiplicities[i];
        ++found;
    }
    return found;
}

int IntersectBulgeArcWithLine(const BulgeArc& arc, const LineGeometry& line, double tArc[2], double tLine[2], Point2D points[2],
                              int32_t types[2])
{
    Point2D d;
    if (!NormalizeVectorL1(Point2D{line.P1.x - line.P0.x, line.P1.y - line.P0.y}, &d))
        return 0;
    double s, w;
    SineCosine(arc.bulge, &s, &w);
    Point2D D{arc.P1.x - arc.P0.x, arc.P1.y - arc.P0.y};
    double k0 = CrossProduct(Point2D{arc.P0.x - line.P0.x, arc.P0.y - line.P0.y}, d);
    double k2 = CrossProduct(Point2D{arc.P1.x - line.P0.x, arc.P1.y - line.P0.y}, d);
    double k1 = 0.5 * ((k0 + k2) * w + DotProduct(d, D) * s);
    double roots[2];
    int32_t multiplicities[2];
    // The k are distances from the line times the length of d.
    double zero = KernelEps * std::hypot(d.x, d.y);
    int count = SolveBernsteinQuadratic(k0, k1, k2, roots, multiplicities, zero);
    if (count < 0) {
        LineGeometry chord{arc.P0, arc.P1};
        return OverlapLineLine(chord, 0.0, 1.0, line, 0.0, 1.0, tArc, tLine, points, types);
    }
    int found = 0;
    for (int i = 0; i < count; ++i) {
        double t = RootOffAnEnd(roots[i], k0, k1, k2, zero);
        if (t < -KernelTol || t > 1.0 + KernelTol || (t != roots[i] && (t < 0.0 || t > 1.0)))
            continue;
        Point2D p;
        BulgeArcPointAndDerivative(arc, t, &p, nullptr);
        tArc[found] = t;
        tLine[found] = ProjectPointOnLineGeometry(line, p, nullptr);
        points[found] = p;
        types[found] = multiplicities[i];
        ++found;
    }
    return found;
}

bool IsNewOverlapPoint(const double ta[], const double tb[], int32_t type, int count)
{
    if (type != IntersectTouchPoint)
        return true;
    for (int i = 0; i < count; ++i)
        if (BulgeNearZeroOrTwo(ta[i] - ta[count]) && BulgeNearZeroOrTwo(tb[i] - tb[count]))
            return false;
    return true;
}

int OverlapBulgeArcs(const BulgeArc& a, const BulgeArc& b, double ta[2], double tb[2], Point2D points[2], int32_t types[2])
{
    int n = 0;
    // a's ends on b.
    const Point2D* aEnds[2] = {&a.P0, &a.P1};
    for (int k = 0; k < 2; ++k) {
        double t = 0.0;
        if (!ProjectPointOnBulgeArc(b, *aEnds[k], &t, nullptr))
            continue;
        ta[n] = k;
        tb[n] = t;
        points[n] = *aEnds[k];
        types[n] = (!NearParameter(t, 0.0) && !NearParameter(t, 1.0)) ? IntersectRunEnd : IntersectTouchPoint;
        if (IsNewOverlapPoint(ta, tb, types[n], n))
            ++n;
    }
    if (n == 2 && types[0] == IntersectTouchPoint && types[1] == IntersectTouchPoint) {
        // Both of a's ends are ends of b: the same arc (either way round) is one common run,
        // while two arcs that only share their end points touch twice.
        Point2D mid;
        BulgeArcPointAndDerivative(a, 0.5, &mid, nullptr);
        double t = 0.0;
        if (ProjectPointOnBulgeArc(b, mid, &t, nullptr) && t > KernelTol && t < 1.0 - KernelTol) {
            types[0] = IntersectRunEnd;
            types[1] = IntersectRunEnd;
        }
    }
    if (n < 2) {
        bool ran = false;
        const Point2D* bEnds[2] = {&b.P0, &b.P1};
        for (int k = 0; k < 2 && n < 2; ++k) {
            double t = 0.0;
            if (!ProjectPointOnBulgeArc(a, *bEnds[k], &t, nullptr))
                continue;
            ran = true;
            ta[n] = t;
            tb[n] = k;
            points[n] = *bEnds[k];
            types[n] = (!NearParameter(t, 0.0) && !NearParameter(t, 1.0)) ? IntersectRunEnd : IntersectTouchPoint;
            if (IsNewOverlapPoint(ta, tb, types[n], n))
                ++n;
        }
        if (ran && n == 2 && types[0] == IntersectTouchPoint && types[1] == IntersectTouchPoint && NearParameter(ta[0], 0.0) &&
            NearParameter(tb[0], 0.0) && NearParameter(ta[1], 1.0) && NearParameter(tb[1], 1.0)) {
            types[0] = IntersectRunEnd;
            types[1] = IntersectRunEnd;
        }
    }
    return SortIntersectionArrays(ta, tb, points, types, n);
}
