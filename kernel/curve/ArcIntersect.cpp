// Line-arc and arc-arc intersection kernels of arc bodies (whole circles, parameters 0..2).
#include <cmath>
#include <initializer_list>
#include <limits>

#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/BulgeArcIntersect.h"
#include "kernel/curve/LineGeometry.h"
#include "kernel/curve/Tolerance.h"

namespace {

double ArcRadiusOrNone(const ArcGeometry& body)
{
    return body.zeroRadius ? 0.0 : BulgeArcRadius(body.arc);
}

bool NearZeroOrTwo(double d)
{
    d = std::fabs(d);
    return d <= KernelTol || std::fabs(d - 2.0) <= KernelTol;
}

double Magnitude(std::initializer_list<double> values)
{
    double scale = 1.0;
    for (double v : values)
        scale = std::fmax(scale, std::fabs(v));
    return scale;
}

// A depth of crossing (how far a line or circle reaches into a circle) that is rounding alone:
// the distances it is computed from carry errors of some rounding steps of the largest number,
// and the square root that turns the depth into the half-distance of the two crossing points
// blows such an error up. A depth below that, or below the fine tolerance, is a tangential
// contact (a double root). The rounding part grows with the coordinates, the tolerance does not:
// a tolerance times the coordinates would take a real crossing far from the origin for a touch.
double RoundingDepth(std::initializer_list<double> values)
{
    return std::fmax(KernelFineTol, 64.0 * std::numeric_limits<double>::epsilon() * Magnitude(values));
}

bool Agree(const Point2D& p, const Point2D& q, double tolerance)
{
    return std::fabs(p.x - q.x) <= tolerance && std::fabs(p.y - q.y) <= tolerance;
}

} // namespace

// Mean of two parameters of one point, across the seam of a full circle.
double CircleParamMean(double p0, double p1)
{
    if (p1 < 0.5 && p0 > 1.5)
        return p1;
    if (p0 < 0.5 && p1 > 1.5)
        return p0;
    return (p0 + p1) / 2.0;
}

int IntersectLineArc(const LineGeometry& line, const ArcGeometry& arc, double tLine[2], double tArc[2], Point2D points[2],
                     int32_t types[2], uint8_t flags[2])
{
    Point2D C;
    GetArcCentre(arc, &C);
    double r = ArcRadiusOrNone(arc);
    Point2D F;
    ProjectPointOnLineGeometry(line, C, &F);
    Point2D D{line.P1.x - line.P0.x, line.P1.y - line.P0.y};
    double h = Distance2D(F, C);
    if (r - h < -KernelEps)
        return 0;
    double depth = r - h;
    if (depth <= RoundingDepth({C.x, C.y, r, line.P0.x, line.P0.y, line.P1.x, line.P1.y}))
        depth = 0.0; // tangent: both candidates are the foot
    double q = depth > 0.0 ? std::sqrt(r * r - h * h) / VectorLength(D) : 0.0;
    Point2D X[2] = {{F.x + q * D.x, F.y + q * D.y}, {F.x - q * D.x, F.y - q * D.y}};
    int n = 0;
    if (Distance2D(X[0], X[1]) > KernelEps) {
        for (int i = 0; i < 2; ++i) {
            points[i] = X[i];
            types[i] = IntersectTransversal;
            if (flags != nullptr)
                flags[i] = r - h < KernelEps ? 1 : 0;
        }
        n = 2;
    } else {
        MidPoint(X[0], X[1], &points[0]);
        types[0] = IntersectTangential;
        if (flags != nullptr)
            flags[0] = 0;
        n = 1;
    }
    for (int i = 0; i < n; ++i) {
        tLine[i] = ProjectPointOnLineGeometry(line, points[i], nullptr);
        double t = 0.0;
        ProjectPointOnArcSpan(arc, 0.0, 2.0, points[i], &t, nullptr);
        tArc[i] = t;
    }
    return n;
}

int IntersectLineArcInSpans(const LineGeometry& line, double ls, double le, const ArcGeometry& arc, double as, double ae,
                            double tLine[2], double tArc[2], Point2D points[2], int32_t types[2])
{
    int n = 0;
    if (as < -KernelTol || ae > 1.0 + KernelTol)
        n = IntersectLineArc(line, arc, tLine, tArc, points, types, nullptr);
    else
        n = IntersectBulgeArcWithLine(arc.arc, line, tArc, tLine, points, types);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (tLine[i] < ls - KernelTol || tLine[i] > le + KernelTol || tArc[i] < as - KernelTol || tArc[i] > ae + KernelTol)
            continue;
        tLine[kept] = tLine[i];
        tArc[kept] = tArc[i];
        points[kept] = points[i];
        types[kept] = types[i];
        ++kept;
    }
    return kept;
}

// Arc-arc intersections when a zero-radius arc takes part: the generic kernel on the bodies and
// their complements.
static int IntersectFlaggedArcs(const ArcGeometry& a, const ArcGeometry& b, double tA[2], double tB[2], Point2D points[2],
                                int32_t types[2], uint8_t flags[2])
{
    BulgeArc halvesA[2] = {a.arc, a.arc};
    BulgeArc halvesB[2] = {b.arc, b.arc};
    bool hasA[2] = {true, ComplementBulgeArc(a.arc, &halvesA[1]) != nullptr};
    bool hasB[2] = {true, ComplementBulgeArc(b.arc, &halvesB[1]) != nullptr};
    const int pairs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    int n = 0;
    for (const auto& pair : pairs) {
        int i = pair[0];
        int j = pair[1];
        if (!hasA[i] || !hasB[j])
            continue;
        double ta[2], tb[2];
        Point2D p[2];
        int32_t ty[2];
        int found = IntersectBulgeArcs(halvesA[i], halvesB[j], ta, tb, p, ty);
        for (int k = 0; k < found && n < 2; ++k) {
            if (i == 1 && !(ta[k] > KernelTol && ta[k] < 1.0 - KernelTol))
                continue;
            if (j == 1 && !(tb[k] > KernelTol && tb[k] < 1.0 - KernelTol))
                continue;
            tA[n] = ta[k] + i;
            tB[n] = tb[k] + j;
            points[n] = p[k];
            types[n] = ty[k];
            if (flags != nullptr)
                flags[n] = 0;
            ++n;
        }
    }
    return n;
}

int IntersectArcArc(const ArcGeometry& a, const ArcGeometry& b, double tA[2], double tB[2], Point2D points[2], int32_t types[2],
                    uint8_t flags[2])
{
    if (a.zeroRadius || b.zeroRadius)
        return IntersectFlaggedArcs(a, b, tA, tB, points, types, flags);
    Point2D C1;
    Point2D C2;
    GetArcCentre(a, &C1);
    GetArcCentre(b, &C2);
    double r1 = BulgeArcRadius(a.arc);
    double r2 = BulgeArcRadius(b.arc);
    Point2D D{C2.x - C1.x, C2.y - C1.y};
    double d = std::hypot(D.x, D.y);
    double dr = r1 - r2;
    // Circles that keep within the point tolerance of each other all round (centres and radii a
    // rounding step or a snap apart) are one circle: they overlap, they do not cross.
    if (d + std::fabs(dr) <= KernelEps)
        return -1;
    if (d == 0.0)
        return 0;
    // Two circles through both ends of each other's arc cross at those two points and nowhere
    // else: they are taken as they are, where the formula below would place them by the rounding
    // of two nearly equal circles.
    const Point2D endsA[2] = {a.arc.P0, a.arc.P1};
    const Point2D endsB[2] = {b.arc.P0, b.arc.P1};
    auto same = [](const Point2D& p, const Point2D& q) { return p.x == q.x && p.y == q.y; };
    if (!same(endsA[0], endsA[1])) {
        for (int flip = 0; flip < 2; ++flip)
            if (same(endsA[0], endsB[flip]) && same(endsA[1], endsB[1 - flip])) {
                for (int i = 0; i < 2; ++i) {
                    tA[i] = i;
                    tB[i] = flip == 0 ? i : 1 - i;
                    points[i] = endsA[i];
                    types[i] = IntersectTransversal;
                    if (flags != nullptr)
                        flags[i] = 0;
                }
                return 2;
            }
    }
    // Feet computed at some distance from the origin carry rounding in proportion to the size
    // of the numbers: the agreement test allows that rounding, or the point tolerance where it
    // is larger, but never the tolerance times the coordinates, which far from the origin would
    // merge the two crossings of circles that meet at a shallow angle into one touch.
    const double rounding = 4096.0 * std::numeric_limits<double>::epsilon();
    double tolerance = std::fmax(KernelEps, rounding * Magnitude({C1.x, C1.y, C2.x, C2.y, r1, r2}));

    // The crossings lie on the chord through the foot F, measured from the middle of the centres
    // by (r1² - r2²) / 2d, half of it (r1+r2-d)(r1+r2+d)(d-r1+r2)(d+r1-r2) / 4d² long squared:
    // products of sums and differences of the data, without the cancellation of r²/d² terms
    // when the centres lie close, and the same numbers whichever circle comes first.
    Point2D u{D.x / d, D.y / d};
    double s = r1 + r2;
    double along = dr * s / (2.0 * d);
    double h2 = ((s - d) * (s + d)) * ((d - dr) * (d + dr)) / (4.0 * d * d);
    // A depth of crossing within rounding is a tangential contact, but for circles about nearly
    // the same centre: there the crossings lie far apart (a radius from the foot) however near
    // the circles keep, and are taken as they come.
    double depth = std::fmin(s - d, d - std::fabs(dr));
    if (depth <= RoundingDepth({C1.x, C1.y, C2.x, C2.y, r1, r2}) && d > 1e-6 * s)
        h2 = 0.0; // tangent: both candidates are the foot on the line of centres
    double f = h2 > 0.0 ? std::sqrt(h2) : 0.0;
    Point2D F{0.5 * (C1.x + C2.x) + along * u.x, 0.5 * (C1.y + C2.y) + along * u.y};
    Point2D candidates[2] = {{F.x - f * u.y, F.y + f * u.x}, {F.x + f * u.y, F.y - f * u.x}};
    int n = 0;
    for (const Point2D& candidate : candidates) {
        double ta = 0.0;
        double tb = 0.0;
        Point2D fa;
        Point2D fb;
        if (!ProjectPointOnArcSpan(a, 0.0, 2.0, candidate, &ta, &fa) || !ProjectPointOnArcSpan(b, 0.0, 2.0, candidate, &tb, &fb))
            continue;
        if (!Agree(fa, fb, tolerance))
            continue;
        tA[n] = ta;
        tB[n] = tb;
        MidPoint(fa, fb, &points[n]);
        types[n] = IntersectTransversal;
        if (flags != nullptr)
            flags[n] = 0;
        ++n;
    }
    if (n == 2 && Agree(points[0], points[1], tolerance)) {
        MidPoint(points[0], points[1], &points[0]);
        tA[0] = CircleParamMean(tA[0], tA[1]);
        tB[0] = CircleParamMean(tB[0], tB[1]);
        types[0] = IntersectTangential;
        n = 1;
    }
    if (n == 2 && flags != nullptr) {
        if (std::fabs(d - r1 - r2) <= KernelEps || std::fabs(d - r1 + r2) <= KernelEps || std::fabs(d + r1 - r2) <= KernelEps)
            flags[0] = flags[1] = 1;
    }
    return n;
}

int IntersectArcArcInSpans(const ArcGeometry& a, double as, double ae, const ArcGeometry& b, double bs, double be, double tA[2],
                           double tB[2], Point2D points[2], int32_t types[2])
{
    int n = 0;
    if (as < -KernelTol || ae > 1.0 + KernelTol || bs < -KernelTol || be > 1.0 + KernelTol)
        n = IntersectArcArc(a, b, tA, tB, points, types, nullptr);
    else
        n = IntersectBulgeArcs(a.arc, b.arc, tA, tB, points, types);
    if (n < 0)
        return n;
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (tA[i] < as - KernelTol || tA[i] > ae + KernelTol || tB[i] < bs - KernelTol || tB[i] > be + KernelTol)
            continue;
        tA[kept] = tA[i];
        tB[kept] = tB[i];
        points[kept] = points[i];
        types[kept] = types[i];
        ++kept;
    }
    return kept;
}

int OverlapArcArc(const ArcGeometry& A, double a, double b, const ArcGeometry& B, double c, double d, double tA[4], double tB[4],
                  Point2D points[4], int32_t types[4])
{
    bool fullA = std::fabs(a) <= KernelTol && std::fabs(b - 2.0) <= KernelTol;
    bool fullB = std::fabs(c) <= KernelTol && std::fabs(d - 2.0) <= KernelTol;
    int n = 0;
    auto keep = [&](double ta, double tb, const Point2D& p, int32_t type) {
        if (type == IntersectTouchPoint) {
            for (int i = 0; i < n; ++i)
                if (NearZeroOrTwo(tA[i] - ta) && NearZeroOrTwo(tB[i] - tb))
                    return;
        }
        tA[n] = ta;
        tB[n] = tb;
        points[n] = p;
        types[n] = type;
        ++n;
    };
    for (double ta : {a, b}) {
        Point2D p;
        ArcPointAndDerivative(A, ta, &p, nullptr);
        double tb = 0.0;
        if (!ProjectPointOnArcSpan(B, c, d, p, &tb, nullptr))
            continue;
        bool inner = std::fabs(tb - c) > KernelTol && std::fabs(tb - d) > KernelTol;
        keep(ta, tb, p, fullA || fullB || inner ? IntersectRunEnd : IntersectTouchPoint);
    }
    if (!(fullA && fullB && n == 2)) {
        for (double tb : {c, d}) {
            Point2D p;
            ArcPointAndDerivative(B, tb, &p, nullptr);
            double ta = 0.0;
            if (!ProjectPointOnArcSpan(A, a, b, p, &ta, nullptr))
                continue;
            bool inner = std::fabs(ta - a) > KernelTol && std::fabs(ta - b) > KernelTol;
            keep(ta, tb, p, fullA || fullB || inner ? IntersectRunEnd : IntersectTouchPoint);
        }
        if (n == 2 && types[0] == IntersectTouchPoint && types[1] == IntersectTouchPoint && std::fabs(tA[0] - a) <= KernelTol &&
            std::fabs(tB[0] - c) <= KernelTol && std::fabs(tA[1] - b) <= KernelTol && std::fabs(tB[1] - d) <= KernelTol)
            types[0] = types[1] = IntersectRunEnd;
    }
    return SortIntersectionArrays(tA, tB, points, types, n);
}
