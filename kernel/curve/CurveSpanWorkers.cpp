#include "kernel/curve/CurveSpanWorkers.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "kernel/curve/AngleFormulas.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/LineGeometry.h"
#include "kernel/curve/NumericSolvers.h"
#include "kernel/curve/ScanHit.h"
#include "kernel/curve/Tolerance.h"

namespace {

Point2D ArcPoint(const BulgeArc& arc, double t)
{
    Point2D p;
    BulgeArcPointAndDerivative(arc, t, &p, nullptr);
    return p;
}

LineGeometry ChordOf(const BulgeArc& arc)
{
    return LineGeometry{arc.P0, arc.P1};
}

bool NearEnd(double t, double a, double b)
{
    return std::fabs(t - a) <= KernelTol || std::fabs(t - b) <= KernelTol;
}

// The parameter of a point on the arc's circle; false when the point is where the
// parameterisation runs to infinity (the middle of the rest of the circle).
bool ParamOnCircle(const BulgeArc& arc, const Point2D& p, double* t)
{
    double u = 0.0;
    bool inside = ProjectPointOnBulgeArc(arc, p, &u, nullptr);
    if (!inside && u >= -KernelTol && u <= 1.0 + KernelTol)
        return false; // no parameter could be computed
    *t = u;
    return true;
}

int OnCurve(bool onCurve)
{
    return onCurve ? -1 : 0;
}

// True when |d| > |u| * KernelEps and |d| > |v| * KernelEps, told from |x| + |y| >= hypot(x, y)
// alone; false when that bound leaves it open. Where the sums are normal numbers, hypot (within
// far less than the 1/1000 allowed here of its exact value) times eps rounds to no more than the
// sum times 1.001 eps rounds to, as rounding keeps order: a d beyond the latter is beyond the
// former, and the answer is the one the lengths give.
bool ClearlyAcross(double d, const Point2D& u, const Point2D& v)
{
    double su = std::fabs(u.x) + std::fabs(u.y);
    double sv = std::fabs(v.x) + std::fabs(v.y);
    if (!(su > 1e-300) || !(sv > 1e-300))
        return false;
    double eps = 1.001 * KernelEps;
    double ad = std::fabs(d);
    return ad > su * eps && ad > sv * eps;
}

// A line count from a double, kept inside the int range.
int ClampCount(double n)
{
    if (!(n < 1e9))
        return 1000000000;
    return static_cast<int>(n);
}

} // namespace

Point2D LineSpanPoint(const LineGeometry& line, double t)
{
    // A parameter within the point tolerance of an end, measured along the line (a parameter
    // step is the line's length long: on a long line a step of the tolerance reaches farther
    // than the tolerance, and a short piece near an end would have both its ends at that end).
    double extent = std::fmax(std::fabs(line.P1.x - line.P0.x), std::fabs(line.P1.y - line.P0.y));
    if (std::fabs(t) * extent <= KernelTol)
        return line.P0;
    if (std::fabs(t - 1.0) * extent <= KernelTol)
        return line.P1;
    Point2D p;
    InterpolatePoints(line.P0, line.P1, t, &p);
    return p;
}

int LineSpanRayCrossings(const LineGeometry& line, double a, double b, const Point2D& p, bool onCurve)
{
    Point2D S = LineSpanPoint(line, a);
    Point2D E = LineSpanPoint(line, b);
    if (PointsEqual(p, S) || PointsEqual(p, E))
        return OnCurve(onCurve);
    if ((S.y > p.y + KernelEps && E.y > p.y + KernelEps) || (S.y < p.y - KernelEps && E.y < p.y - KernelEps) ||
        (S.x < p.x - KernelEps && E.x < p.x - KernelEps))
        return 0;
    if (std::fabs(E.y - S.y) > KernelEps) {
        double u = (p.y - line.P0.y) / (line.P1.y - line.P0.y);
        if (NearEnd(u, a, b))
            return -2; // the ray passes through an end
        if (u < a || u > b)
            return 0;
        // The point's distance from the line across it, signed by the side the ray meets it on: a
        // nearly horizontal line passes within the tolerance of points far from its crossing.
        double X = line.P0.x + u * (line.P1.x - line.P0.x);
        double across = (X - p.x) * std::fabs(E.y - S.y) / Distance2D(S, E);
        if (across <= -KernelEps)
            return 0;
        if (across < KernelEps)
            return OnCurve(onCurve);
        return 1;
    }
    // A horizontal span at the ray's height.
    if (S.x <= p.x - KernelEps)
        return E.x > p.x - KernelEps ? OnCurve(onCurve) : 0;
    return E.x > p.x - KernelEps ? -2 : OnCurve(onCurve);
}

int ArcSpanRayCrossings(const BulgeArc& arc, double a, double b, const Point2D& p, bool onCurve)
{
    if (IsStraightBulge(arc.bulge))
        return LineSpanRayCrossings(ChordOf(arc), a, b, p, onCurve);
    double bb = arc.bulge;
    double y0 = arc.P0.y - p.y;
    double y1 = arc.P1.y - p.y;
    double f0 = (1.0 + bb * bb) * y0;
    double f1 = 0.5 * (1.0 - bb * bb) * (y0 + y1) - bb * (arc.P1.x - arc.P0.x);
    double f2 = (1.0 + bb * bb) * y1;
    if ((f0 >= KernelEps && f1 >= KernelEps && f2 >= KernelEps) || (f0 <= -KernelEps && f1 <= -KernelEps && f2 <= -KernelEps))
        return 0;
    double roots[2];
    int32_t multiplicities[2];
    // The f are heights above the ray times 1 + bulge².
    int n = SolveBernsteinQuadratic(f0, f1, f2, roots, multiplicities, KernelEps * (1.0 + bb * bb));
    if (n < 0) {
        // The whole (tiny) span lies along the ray's line.
        bool right = ArcPoint(arc, a).x > p.x - KernelEps || ArcPoint(arc, b).x > p.x - KernelEps;
        return right ? -2 : 0;
    }
    // A root where the ray crosses the span once: 1 right of p, 0 left of it, -1 at p (onCurve),
    // -2 through an end of the span.
    auto crossing = [&](double t, double X) {
        if (t < a - KernelTol || t > b + KernelTol)
            return 0;
        if (X - p.x > KernelEps)
            return NearEnd(t, a, b) ? -2 : 1;
        return X - p.x >= -10.0 * KernelEps && onCurve ? -1 : 0;
    };
    int crossings = 0;
    for (int i = 0; i < n; ++i) {
        if (multiplicities[i] == 0)
            break;
        double t = roots[i];
        if (multiplicities[i] == 2) {
            // The ray passes within the tolerance of the arc's top or bottom: where it passes
            // inside the circle its two crossings, however close, lie either side of the top,
            // and a point between them (a hair inside the arc beside its top) has one of them
            // on its right. Each is counted by its own place; a ray that only touches counts the
            // top twice.
            Point2D centre;
            BulgeArcCentre(arc, &centre);
            double radius = BulgeArcRadius(arc);
            double height = std::fabs(p.y - centre.y);
            double gap = radius - height;
            if (gap > 0.0) {
                double half = std::sqrt(gap * (radius + height));
                for (double x : {centre.x - half, centre.x + half}) {
                    double u = 0.0;
                    if (!ParamOnCircle(arc, Point2D{x, p.y}, &u))
                        continue;
                    int k = crossing(u, x);
                    if (k < 0)
                        return k;
                    crossings += k;
                }
                continue;
            }
        }
        if (t < a - KernelTol || t > b + KernelTol)
            continue;
        int k = crossing(t, ArcPoint(arc, t).x);
        if (k < 0)
            return k;
        crossings += k * multiplicities[i];
    }
    return crossings;
}

bool LineSpanRightmost(const LineGeometry& line, double a, double b, double* maximum, double* t)
{
    double xs = LineSpanPoint(line, a).x;
    double xe = LineSpanPoint(line, b).x;
    double x = xs >= xe ? xs : xe;
    if (!(x > *maximum))
        return false;
    *maximum = x;
    *t = xs >= xe ? a : b;
    return true;
}

bool ArcSpanRightmost(const BulgeArc& arc, double a, double b, double* maximum, double* t)
{
    if (IsStraightBulge(arc.bulge))
        return LineSpanRightmost(ChordOf(arc), a, b, maximum, t);
    Point2D centre;
    BulgeArcCentre(arc, &centre);
    Point2D right{centre.x + BulgeArcRadius(arc), centre.y};
    double tr = 0.0;
    double x = 0.0;
    double at = 0.0;
    if (ParamOnCircle(arc, right, &tr) && tr >= a - KernelTol && tr <= b + KernelTol) {
        x = right.x;
        at = tr;
    } else {
        double xs = ArcPoint(arc, a).x;
        double xe = ArcPoint(arc, b).x;
        x = xe >= xs + KernelEps ? xe : xs;
        at = xe >= xs + KernelEps ? b : a;
    }
    if (!(x > *maximum + KernelEps))
        return false;
    *maximum = x;
    *t = at;
    return true;
}

int ArcSpanParallelTangents(const BulgeArc& arc, double a, double b, double theta, double params[2])
{
    Point2D u{std::cos(theta), std::sin(theta)};
    Point2D t0;
    Point2D t1;
    BulgeArcStartTangent(arc, &t0);
    BulgeArcEndTangent(arc, &t1);
    Point2D D{arc.P1.x - arc.P0.x, arc.P1.y - arc.P0.y};
    double roots[2];
    int32_t multiplicities[2];
    // Tangents as long as the chord across a unit direction: a turn within the tolerance.
    double zero = 10.0 * KernelTol * VectorLength(D);
    int n = SolveBernsteinQuadratic(CrossProduct(t0, u), CrossProduct(D, u), CrossProduct(t1, u), roots, multiplicities, zero);
    int count = 0;
    for (int i = 0; i < n && count < 2; ++i) {
        if (multiplicities[i] == 0)
            break;
        if (roots[i] < a - KernelTol || roots[i] > b + KernelTol)
            continue;
        for (int m = 0; m < multiplicities[i] && count < 2; ++m)
            params[count++] = roots[i];
    }
    return count;
}

bool MoveLineSpanEnd(LineGeometry* line, double a, double b, bool atStart, const Point2D& q)
{
    if (std::fabs(b - a) <= KernelTol)
        return false;
    Point2D X = atStart ? q : LineSpanPoint(*line, a);
    Point2D Y = atStart ? LineSpanPoint(*line, b) : q;
    double k = b - a;
    LineGeometry products{{(b * X.x - a * Y.x) / k, (b * X.y - a * Y.y) / k},
                          {((1.0 - a) * Y.x - (1.0 - b) * X.x) / k, ((1.0 - a) * Y.y - (1.0 - b) * X.y) / k}};
    // The differences of products lose digits by 1 / (b - a): a span short against its line (a side
    // of a hair's size cut from a long line) would come apart at its ends. Its ends drawn back from
    // X and on from Y by the step per unit of t keep them within a rounding step of the
    // coordinates; the line whose span ends come back nearer X and Y is taken, the first on a tie.
    Point2D step{(Y.x - X.x) / k, (Y.y - X.y) / k};
    LineGeometry steps{{X.x - a * step.x, X.y - a * step.y}, {Y.x + (1.0 - b) * step.x, Y.y + (1.0 - b) * step.y}};
    auto strays = [&](const LineGeometry& l) {
        return std::fmax(Distance2D(LineSpanPoint(l, a), X), Distance2D(LineSpanPoint(l, b), Y));
    };
    *line = strays(steps) < strays(products) ? steps : products;
    return true;
}

bool MoveArcSpanEnd(BulgeArc* arc, double a, double b, bool atStart, const Point2D& q)
{
    using Complex = std::complex<double>;
    // The point at t is c0(t)·P0 + c1(t)·P1 in complex numbers (the chord's normal is a turn by
    // -90 degrees): solve for the two ends that put the span's ends at the wanted points.
    double bb = arc->bulge;
    double s = 2.0 * bb / (1.0 + bb * bb);
    double w = 1.0 - bb * s;
    auto coefficients = [&](double t, Complex* c0, Complex* c1) {
        double B0 = (1.0 - t) * (1.0 - t);
        double B1 = 2.0 * t * (1.0 - t);
        double B2 = t * t;
        double W = B0 + B2 + w * B1;
        *c0 = Complex(B0 + B1 * w / 2.0, B1 * s / 2.0) / W;
        *c1 = Complex(B2 + B1 * w / 2.0, -B1 * s / 2.0) / W;
    };
    Point2D Xp = atStart ? q : ArcPoint(*arc, a);
    Point2D Yp = atStart ? ArcPoint(*arc, b) : q;
    Complex X(Xp.x, Xp.y);
    Complex Y(Yp.x, Yp.y);
    Complex c0a, c1a, c0b, c1b;
    coefficients(a, &c0a, &c1a);
    coefficients(b, &c0b, &c1b);
    Complex det = c0a * c1b - c1a * c0b;
    if (std::abs(det) <= KernelTol)
        return false;
    Complex P0 = (X * c1b - c1a * Y) / det;
    Complex P1 = (c0a * Y - X * c0b) / det;
    if (std::abs(P1 - P0) <= KernelEps)
        return false;
    arc->P0 = Point2D{P0.real(), P0.imag()};
    arc->P1 = Point2D{P1.real(), P1.imag()};
    return true;
}

bool MoveArcKeepingTangent(BulgeArc* arc, double a, double b, bool moveStart, const Point2D& q)
{
    Point2D fixed;
    Point2D tangent;
    BulgeArcPointAndDerivative(*arc, moveStart ? b : a, &fixed, &tangent);
    if (PointsEqual(fixed, q))
        return false;
    BulgeArc rebuilt;
    if (moveStart) {
        MakeBulgeArcFromStartTangent(fixed, Point2D{-tangent.x, -tangent.y}, q, &rebuilt);
        ReverseBulgeArc(rebuilt, &rebuilt);
    } else {
        MakeBulgeArcFromStartTangent(fixed, tangent, q, &rebuilt);
    }
    *arc = rebuilt;
    return true;
}

double LineSpanExtent(const LineGeometry& line, double a, double b)
{
    return Distance2D(LineSpanPoint(line, a), LineSpanPoint(line, b));
}

bool ArcSpanShorterThan(BulgeArc* arc, double a, double b, double limit, bool flatten)
{
    if (IsStraightBulge(arc->bulge))
        return LineSpanExtent(ChordOf(*arc), a, b) <= limit;
    Point2D pa;
    Point2D pb;
    double beta = 0.0;
    BulgeSubArcParts(*arc, a, b, &pa, &pb, &beta);
    double L = Distance2D(pa, pb);
    if (L > limit)
        return false;
    beta = std::fabs(beta);
    if ((1.0 - beta * beta) * KernelEps >= beta * L)
        return true;
    // A whole arc too shallow to matter becomes its chord.
    if (flatten && beta * L <= 2.0 * KernelEps)
        arc->bulge = 0.0;
    return false;
}

int ArcControlPolygon(const BulgeArc& arc, int wanted, Point2D points[4])
{
    double b = arc.bulge;
    Point2D D{arc.P1.x - arc.P0.x, arc.P1.y - arc.P0.y};
    Point2D N{-D.y, D.x};
    if (wanted == 3 && std::fabs(b) < 1.0 - KernelEps) {
        double k = b / (1.0 - b * b);
        points[0] = arc.P0;
        points[1] = Point2D{(arc.P0.x + arc.P1.x) / 2.0 - k * N.x, (arc.P0.y + arc.P1.y) / 2.0 - k * N.y};
        points[2] = arc.P1;
        return 3;
    }
    double f = (1.0 - b * b) / 4.0;
    double g = b / 2.0;
    points[0] = arc.P0;
    points[1] = Point2D{arc.P0.x + f * D.x - g * N.x, arc.P0.y + f * D.y - g * N.y};
    points[2] = Point2D{arc.P1.x - f * D.x - g * N.x, arc.P1.y - f * D.y - g * N.y};
    points[3] = arc.P1;
    return 4;
}

Point2D LineLineCorner(const Point2D& s1, const Point2D& e1, const Point2D& s2, const Point2D& e2)
{
    const Point2D d1{e1.x - s1.x, e1.y - s1.y};
    const Point2D d2{e2.x - s2.x, e2.y - s2.y};
    Point2D mid;
    MidPoint(e1, s2, &mid);
    Point2D u;
    Point2D v;
    if (!NormalizeVector(d1, &u) || !NormalizeVector(d2, &v))
        return mid;
    double c = CrossProduct(u, v);
    if (std::fabs(c) > KernelTol || DotProduct(u, v) >= 0.0) {
        if (std::fabs(c) > 0.001) {
            double lambda = CrossProduct(Point2D{s2.x - s1.x, s2.y - s1.y}, v) / c;
            return Point2D{s1.x + lambda * u.x, s1.y + lambda * u.y};
        }
        // Nearly parallel: share the corner in proportion to the two lengths.
        double L1 = VectorLength(d1);
        double L2 = VectorLength(d2);
        if (L1 + L2 <= 0.0)
            return mid;
        double k = L1 / (L1 + L2);
        return Point2D{s1.x + k * (e2.x - s1.x), s1.y + k * (e2.y - s1.y)};
    }
    return mid; // antiparallel: they meet halfway between the ends
}

Point2D ArcArcCorner(const Point2D& p1, const Point2D& t1, bool ccw1, const Point2D& p2, const Point2D& t2, bool ccw2,
                     const Point2D& centre, double radius)
{
    Point2D D{p2.x - p1.x, p2.y - p1.y};
    Point2D m{t1.x + t2.x, t1.y + t2.y};
    if (!NormalizeVector(m, &m))
        m = t1;
    Point2D N1 = ccw1 ? Point2D{-t1.y, t1.x} : Point2D{t1.y, -t1.x};
    Point2D N2 = ccw2 ? Point2D{-t2.y, t2.x} : Point2D{t2.y, -t2.x};
    // Two circles, of radius λ tangent to the first arc at p1 and of radius μ tangent to the
    // second at p2, touching from outside with their line of centres across m:
    //   a1·μ + a2·λ + a0 = 0 and K·λ·μ + p·λ + q·μ + r = 0.
    double a1 = DotProduct(m, N2);
    double a2 = -DotProduct(m, N1);
    double a0 = DotProduct(m, D);
    double K = DotProduct(N1, N2) + 1.0;
    double p = DotProduct(D, N1);
    double q = -DotProduct(D, N2);
    double r = -0.5 * VectorLengthSquared(D);
    double lambdas[2];
    double mus[2];
    int solutions = 0;
    double roots[2];
    int32_t multiplicities[2];
    if (std::fabs(a1) > KernelTol || std::fabs(a2) > KernelTol) {
        bool solveLambda = std::fabs(a1) >= std::fabs(a2);
        int n = 0;
        double alpha = 0.0;
        double beta = 0.0;
        if (solveLambda) { // μ = β·λ + α
            beta = -a2 / a1;
            alpha = -a0 / a1;
            n = SolveQuadratic(K * beta, K * alpha + p + q * beta, q * alpha + r, roots, multiplicities);
        } else { // λ = β·μ + α
            beta = -a1 / a2;
            alpha = -a0 / a2;
            n = SolveQuadratic(K * beta, K * alpha + p * beta + q, p * alpha + r, roots, multiplicities);
        }
        for (int i = 0; i < n; ++i) {
            double lambda = solveLambda ? roots[i] : beta * roots[i] + alpha;
            double mu = solveLambda ? beta * roots[i] + alpha : roots[i];
            if (lambda < -KernelTol || mu < -KernelTol || (lambda < KernelTol && mu < KernelTol))
                continue;
            lambdas[solutions] = lambda;
            mus[solutions] = mu;
            ++solutions;
        }
    }
    Point2D mid;
    MidPoint(p1, p2, &mid);
    if (solutions == 0) {
        // Halfway between the ends, put back onto the larger arc's circle.
        Point2D v{mid.x - centre.x, mid.y - centre.y};
        if (!NormalizeVector(v, &v))
            return mid;
        return Point2D{centre.x + radius * v.x, centre.y + radius * v.y};
    }
    Point2D candidates[2];
    for (int i = 0; i < solutions; ++i) {
        double l = lambdas[i];
        double u = mus[i];
        double s = l + u;
        candidates[i] = Point2D{(u * p1.x + l * p2.x + l * u * (N1.x + N2.x)) / s, (u * p1.y + l * p2.y + l * u * (N1.y + N2.y)) / s};
    }
    if (solutions < 2)
        candidates[solutions++] = mid;
    double d0 = Distance2D(candidates[0], p1) + Distance2D(candidates[0], p2);
    double d1 = Distance2D(candidates[1], p1) + Distance2D(candidates[1], p2);
    return d1 < d0 ? candidates[1] : candidates[0];
}

int IntersectLineSpansWithOverlap(const LineGeometry& first, double a, double b, const LineGeometry& second, double c, double d,
                                  bool noOverlap, double t1[2], double t2[2], Point2D points[2], int32_t types[2])
{
    auto pointOn = [](const LineGeometry& line, double t) { return LineSpanPoint(line, t); };
    if (PointsEqual(first.P0, second.P0) && PointsEqual(first.P1, second.P1)) {
        // One line: the common part of the two spans, with the same parameters on both.
        double lo1 = std::min(a, b), hi1 = std::max(a, b);
        double lo2 = std::min(c, d), hi2 = std::max(c, d);
        int n = 0;
        if (std::fabs(hi1 - lo2) <= KernelTol) {
            t1[0] = t2[0] = lo2;
            n = 1;
        } else if (std::fabs(lo1 - hi2) <= KernelTol) {
            t1[0] = t2[0] = lo1;
            n = 1;
        } else if (hi1 < lo2 || hi2 < lo1) {
            return 0;
        } else {
            t1[0] = t2[0] = std::max(lo1, lo2);
            t1[1] = t2[1] = std::min(hi1, hi2);
            n = 2;
        }
        for (int i = 0; i < n; ++i) {
            points[i] = pointOn(first, t1[i]);
            types[i] = IntersectRunEnd;
        }
        return n;
    }
    Point2D u{first.P1.x - first.P0.x, first.P1.y - first.P0.y};
    Point2D v{second.P1.x - second.P0.x, second.P1.y - second.P0.y};
    Point2D w{second.P0.x - first.P0.x, second.P0.y - first.P0.y};
    double D = CrossProduct(u, v);
    // The lines cross where D clears both lengths times eps; the lengths are taken only when the
    // sums of their sides (which they never exceed) do not settle that already.
    double lu = 0.0;
    double lv = 0.0;
    bool crossing = noOverlap || ClearlyAcross(D, u, v);
    if (!crossing) {
        lu = VectorLength(u);
        lv = VectorLength(v);
        crossing = std::fabs(D) > lu * KernelEps && std::fabs(D) > lv * KernelEps;
    }
    if (crossing) {
        if (D == 0.0)
            return 0;
        double s = CrossProduct(w, v) / D;
        double t = CrossProduct(w, u) / D;
        if (!(s > a - KernelTol && s < b + KernelTol) || !(t > c - KernelTol && t < d + KernelTol))
            return 0;
        t1[0] = s;
        t2[0] = t;
        points[0] = Point2D{first.P0.x + s * u.x, first.P0.y + s * u.y};
        types[0] = IntersectTransversal;
        return 1;
    }
    // Parallel: apart, or on one line.
    bool alongU = std::fabs(D) <= lu * KernelEps;
    const Point2D& dir = alongU ? u : v;
    if (std::fabs(CrossProduct(w, dir)) > (alongU ? lu : lv) * KernelEps)
        return 0;
    bool useX = std::fabs(u.x) > std::fabs(u.y);
    bool sameWay = ((useX ? u.x : u.y) > 0.0) == ((useX ? v.x : v.y) > 0.0);
    int n = 0;
    // from: 0 an end of the first span, 1 the second's start, 2 the second's end
    auto offer = [&](double s, double t, int from) {
        if (n == 2)
            return;
        if (n == 1 && std::fabs(s - t1[0]) <= KernelTol) {
            // The run has shrunk to one point: a touch where an end meets an end.
            bool touch = (from == 1 && std::fabs(t1[0] - (sameWay ? b : a)) <= KernelTol) ||
                         (from == 2 && std::fabs(t1[0] - (sameWay ? a : b)) <= KernelTol);
            if (touch)
                types[0] = IntersectTouchPoint;
            return;
        }
        t1[n] = s;
        t2[n] = t;
        points[n] = pointOn(first, s);
        types[n] = IntersectRunEnd;
        ++n;
    };
    for (double s : {a, b}) {
        double t = ProjectPointOnLineGeometry(second, pointOn(first, s), nullptr);
        if (t >= c - KernelTol && t <= d + KernelTol)
            offer(s, t, 0);
    }
    const double ends[2] = {c, d};
    for (int i = 0; i < 2 && n < 2; ++i) {
        double s = ProjectPointOnLineGeometry(first, pointOn(second, ends[i]), nullptr);
        if (s >= a - KernelTol && s <= b + KernelTol)
            offer(s, ends[i], i + 1);
    }
    if (n == 1 && sameWay)
        types[0] = IntersectTouchPoint;
    if (n == 2 && t1[1] < t1[0]) {
        std::swap(t1[0], t1[1]);
        std::swap(t2[0], t2[1]);
        std::swap(points[0], points[1]);
        std::swap(types[0], types[1]);
    }
    return n;
}

double LineParamAtDistance(const LineGeometry& line, double t, double distance, int direction)
{
    double length = Distance2D(line.P0, line.P1);
    double delta = length <= KernelEps ? 0.0 : distance / length;
    return direction == 1 ? t + delta : t - delta;
}

int CountArcChordSegments(const BulgeArc& arc, double a, double b, double deviation)
{
    if (IsStraightBulge(arc.bulge) || !(deviation > 0.0))
        return 1;
    Point2D pa;
    Point2D pb;
    double bulge = 0.0;
    BulgeSubArcParts(arc, a, b, &pa, &pb, &bulge);
    // The chord and the bulge are both those of the span, so that together they give its radius.
    double L = Distance2D(pa, pb);
    if (L <= KernelEps)
        return 1;
    double theta = std::fabs(4.0 * std::atan(bulge));
    double ab = std::fabs(bulge);
    if (deviation / 2.0 >= ab * L)
        return 1 + ClampCount(std::trunc(std::sqrt(L * 0.5 * theta * (1.0 + bulge * bulge) / deviation)));
    double r = std::sqrt(2.0 * deviation * ab / (L * (1.0 + bulge * bulge)));
    double alpha = r > 1.0 ? KernelHalfPi : std::asin(r);
    return 1 + ClampCount(std::trunc(0.5 * theta / alpha));
}

int ScanLineSpan(const LineGeometry& line, double a, double b, const ScanFamily& family, CurveRecord* owner, KernelList** buckets)
{
    Point2D d{family.cosA, family.sinA};
    Point2D u{line.P1.x - line.P0.x, line.P1.y - line.P0.y};
    double m = CrossProduct(d, u);
    if (std::fabs(m) <= KernelEps || !(family.spacing > 0.0) || family.count <= 0)
        return 0;
    double c0 = CrossProduct(d, Point2D{line.P0.x - family.origin.x, line.P0.y - family.origin.y});
    double sa = (c0 + m * a) / family.spacing;
    double sb = (c0 + m * b) / family.spacing;
    double lo = std::floor(std::min(sa, sb) + 1.0 - KernelTol);
    double hi = std::floor(std::max(sa, sb) + KernelTol);
    lo = std::max(lo, 0.0);
    hi = std::min(hi, static_cast<double>(family.count - 1));
    if (hi < lo)
        return 0;
    auto first = static_cast<int>(lo);
    auto last = static_cast<int>(hi);
    double t = (first * family.spacing - c0) / m;
    double step = family.spacing / m;
    int hits = 0;
    for (int k = first; k <= last; ++k, t += step) {
        Point2D p{line.P0.x + t * u.x, line.P0.y + t * u.y};
        uint8_t interior = NearEnd(t, a, b) ? 0 : 1;
        if (AppendScanHit(buckets[k], p, t, 1, owner, interior) == nullptr)
            return -1;
        ++hits;
    }
    return hits;
}

int ScanArcHalf(const BulgeArc& arc, double a, double b, int half, const ScanFamily& family, CurveRecord* owner,
                KernelList** buckets)
{
    if (IsStraightBulge(arc.bulge))
        return ScanLineSpan(ChordOf(arc), a, b, family, owner, buckets);
    if (!(family.spacing > 0.0) || family.count <= 0)
        return 0;
    Point2D d{family.cosA, family.sinA};
    Point2D C;
    BulgeArcCentre(arc, &C);
    double r = BulgeArcRadius(arc);
    double w = family.spacing;
    double D = CrossProduct(d, Point2D{C.x - family.origin.x, C.y - family.origin.y});
    double lo = std::max(std::floor((D - r) / w), 0.0);
    double hi = std::min(std::ceil((D + r) / w), static_cast<double>(family.count - 1));
    if (hi < lo)
        return 0;
    // A line touches the circle where it passes within this of it (half the radius times the
    // tolerance on a circle of a radius below 2): a distance, never a share of the radius, so that
    // a line a hair inside the top of an arc of a huge radius crosses it, far from the top, where
    // the stroke must end.
    const double touch = std::fmin(0.5 * r, 1.0) * KernelTol;
    int records = 0;
    for (auto k = static_cast<int>(lo); k <= static_cast<int>(hi); ++k) {
        double H = D - k * w;
        double gap = r - std::fabs(H);
        if (gap < -touch)
            continue;
        Point2D F{C.x + H * family.sinA, C.y - H * family.cosA};
        bool crossing = gap > touch;
        double h = crossing ? std::sqrt(gap * (r + std::fabs(H))) : 0.0;
        for (int side = 0; side < 2; ++side) {
            double sign = side == 0 ? 1.0 : -1.0;
            Point2D p{F.x + sign * h * d.x, F.y + sign * h * d.y};
            double t = 0.0;
            if (!ParamOnCircle(arc, p, &t))
                continue;
            uint8_t interior = 0;
            if (crossing) {
                if (t < a - KernelTol || t > b + KernelTol)
                    continue;
                interior = t > a + KernelTol && t < b - KernelTol ? 1 : 0;
            } else if (!NearEnd(t, a, b)) {
                continue; // a tangency inside the span is no hit
            }
            if (AppendScanHit(buckets[k], p, t + half, half, owner, interior) == nullptr)
                return -1;
            ++records;
        }
    }
    return records;
}

int ScanPoint(const Point2D& q, const ScanFamily& family, CurveRecord* owner, KernelList** buckets)
{
    if (!(family.spacing > 0.0))
        return 0;
    double f = CrossProduct(Point2D{family.cosA, family.sinA}, Point2D{q.x - family.origin.x, q.y - family.origin.y});
    double k = std::floor(f / family.spacing);
    if (std::fabs(f - k * family.spacing) > KernelTol || k < 0.0 || k > family.count - 1)
        return 0;
    if (AppendScanHit(buckets[static_cast<int>(k)], q, 0.0, 0, owner, 0) == nullptr)
        return -1;
    return 1;
}
