#include "drafting/TangentCircleCentres.h"

#include "model/Geometry.h"

#include <algorithm>
#include <cmath>

namespace {

struct NormalForm {
    double a = 0, b = 0, c = 0; // a·x + b·y + c: signed distance, positive left of the direction
};
NormalForm NormalFormOf(const PlaneLine& l)
{
    NormalForm n;
    LineThroughPoints(l.x1, l.y1, l.x2, l.y2, &n.a, &n.b, &n.c);
    return n;
}

// The two points B + w and B - w (w = f·(perpendicular of v)); one point B when single.
void AppendPair(CentreList& out, double bx, double by, double wx, double wy, bool single)
{
    if (single) {
        out.Append(bx, by);
        return;
    }
    out.Append(bx + wx, by + wy);
    out.Append(bx - wx, by - wy);
}

// The tolerances follow the size of the figure: a length below kDecide·L counts as 0 when the
// constructions decide between no, one and two centres, and a centre whose circle misses an
// element by more than kTouch·L is not offered (L the largest radius or distance involved). Far
// from the origin the rounding of the coordinates (64 units in the last place of M, the largest
// coordinate magnitude) is allowed for as well.
constexpr double kDecide = 1e-9;
constexpr double kTouch = 1e-7;
constexpr double kCoordinateRounding = 64.0 * 2.220446049250313e-16;

double Magnitude(double x, double y) { return std::max(std::fabs(x), std::fabs(y)); }
double Magnitude(const PlaneLine& l) { return std::max(Magnitude(l.x1, l.y1), Magnitude(l.x2, l.y2)); }

// Lengths below it count as 0 in the decisions about a figure of size L at coordinates up to M.
double DecisionTolerance(double L, double M) { return kDecide * L + kCoordinateRounding * M; }

bool Near(double value, double want, double L, double M)
{
    return std::fabs(value - want) <= kTouch * L + kCoordinateRounding * M;
}

// The circle of radius R about X touches the line, the circle, or passes through the point.
bool TouchesLine(const PlaneLine& l, double x, double y, double R)
{
    const double s = std::fabs(LinePointSignedDistance(l.x1, l.y1, l.x2, l.y2, x, y));
    return Near(s, std::fabs(R), std::max(s, std::fabs(R)), std::max(Magnitude(x, y), Magnitude(l)));
}
bool TouchesCircle(const PlaneCircle& c, double x, double y, double R)
{
    const double d = std::hypot(x - c.cx, y - c.cy), aR = std::fabs(R), r = std::fabs(c.r);
    const double L = std::max({d, aR, r}), M = std::max(Magnitude(x, y), Magnitude(c.cx, c.cy));
    return Near(d, aR + r, L, M) || Near(d, std::fabs(aR - r), L, M);
}
bool PassesThrough(PlanePoint p, double x, double y, double R)
{
    const double d = std::hypot(x - p.x, y - p.y);
    return Near(d, std::fabs(R), std::max(d, std::fabs(R)), std::max(Magnitude(x, y), Magnitude(p.x, p.y)));
}

// Drops the centres from `first` on whose circles do not touch both elements, keeping the order.
template <class Touches>
void KeepTouching(CentreList& out, int first, Touches&& touches)
{
    int kept = first;
    for (int i = first; i < out.count; ++i) {
        const CentreRecord c = out.items[static_cast<std::size_t>(i)];
        if (touches(c.x, c.y)) out.items[static_cast<std::size_t>(kept++)] = c;
    }
    out.count = kept;
}

// The points X with |X - C1| = |rho1| and |X - C2| = |rho2|. The two circles meet when neither
// gap, outer = |rho1| + |rho2| - d nor inner = d - ||rho1| - |rho2||, is negative; a gap within
// the tolerance makes one point on the line of centres, larger ones two, left of C1->C2 first.
// `tested` false: the caller knows the circles meet, and two points are made however close.
void PointsAtTwoDistances(PlanePoint c1, PlanePoint c2, double rho1, double rho2, bool tested, CentreList& out)
{
    const double vx = c2.x - c1.x, vy = c2.y - c1.y;
    const double d = std::hypot(vx, vy), a1 = std::fabs(rho1), a2 = std::fabs(rho2);
    const double tolerance = DecisionTolerance(std::max({a1, a2, d}), std::max(Magnitude(c1.x, c1.y), Magnitude(c2.x, c2.y)));
    if (d <= tolerance || !std::isfinite(d)) return; // concentric
    const double outer = a1 + a2 - d, inner = d - std::fabs(a1 - a2);
    const double gap = std::min(outer, inner);
    if (tested && gap < -tolerance) return;
    const bool single = tested && gap <= tolerance;
    // e = d² - (rho2² - rho1²) puts the foot B on the line of centres; the half chord is
    // sqrt(q) / (2·d) with q = 4·rho1²·d² - e², written as a product of the gaps for accuracy.
    const double d2 = d * d;
    const double e = d2 - (a2 - a1) * (a2 + a1);
    const double q = std::max(0.0, outer * (a1 + a2 + d)) * std::max(0.0, inner * (d + std::fabs(a1 - a2)));
    const double bx = c1.x + vx * e / (2.0 * d2), by = c1.y + vy * e / (2.0 * d2);
    const double f = single ? 0.0 : std::sqrt(q) / (2.0 * d2);
    AppendPair(out, bx, by, -vy * f, vx * f, single);
}

} // namespace

void CentreList::Append(double x, double y)
{
    if (count >= MaxCentres || !Finite(x, y)) return;
    items[static_cast<std::size_t>(count)] = {x, y, 0.0};
    ++count;
}

void TangentCircleCentresLineLine(const PlaneLine& line1, const PlaneLine& line2, double R, CentreList& out)
{
    const NormalForm n1 = NormalFormOf(line1), n2 = NormalFormOf(line2);
    const double det = n2.a * n1.b - n1.a * n2.b;
    if (std::fabs(det) < GeometryTolerance) return;
    const double signs[4][2] = {{-R, -R}, {R, R}, {-R, R}, {R, -R}};
    for (const auto& s : signs) {
        // a1·x + b1·y = s1 - c1 and a2·x + b2·y = s2 - c2; the determinant a1·b2 - a2·b1 = -det.
        const double e1 = s[0] - n1.c, e2 = s[1] - n2.c;
        out.Append((e2 * n1.b - e1 * n2.b) / det, (e1 * n2.a - e2 * n1.a) / det);
    }
}

void CentresOnOffsetLine(const PlaneLine& line, bool left, double R, PlanePoint centre, double rho, CentreList& out)
{
    const NormalForm n = NormalFormOf(line);
    const double offset = left ? R : -R;
    const double above = n.a * centre.x + n.b * centre.y + n.c - offset; // C's signed height over the parallel
    const double h = std::fabs(above), a = std::fabs(rho);
    const double gap = a - h; // the circle of radius rho about C crosses the parallel by this much
    if (gap <= DecisionTolerance(std::max(a, h), std::max(Magnitude(centre.x, centre.y), Magnitude(line)))) return;
    const double bx = centre.x - above * n.a, by = centre.y - above * n.b;
    const double k = std::sqrt(gap * (a + h)) * (left ? 1.0 : -1.0);
    out.Append(bx + k * n.b, by - k * n.a);
    out.Append(bx - k * n.b, by + k * n.a);
}

void TangentCircleCentresLineCircle(const PlaneLine& line, const PlaneCircle& circle, double R, CentreList& out)
{
    const int first = out.count;
    const PlanePoint c{circle.cx, circle.cy};
    CentresOnOffsetLine(line, true, R, c, R + circle.r, out);
    CentresOnOffsetLine(line, false, R, c, R + circle.r, out);
    CentresOnOffsetLine(line, true, R, c, R - circle.r, out);
    CentresOnOffsetLine(line, false, R, c, R - circle.r, out);
    KeepTouching(out, first, [&](double x, double y) { return TouchesLine(line, x, y, R) && TouchesCircle(circle, x, y, R); });
}

void CentresAtTwoDistances(PlanePoint c1, PlanePoint c2, double rho1, double rho2, CentreList& out)
{
    PointsAtTwoDistances(c1, c2, rho1, rho2, true, out);
}

void TangentCircleCentresCircleCircle(const PlaneCircle& circle1, const PlaneCircle& circle2, double R,
                                      CentreList& out)
{
    const PlanePoint c1{circle1.cx, circle1.cy}, c2{circle2.cx, circle2.cy};
    const double r1 = circle1.r, r2 = circle2.r;
    const double d = std::hypot(c2.x - c1.x, c2.y - c1.y);
    const double size = std::max({std::fabs(r1), std::fabs(r2), std::fabs(R), d});
    if (!(d > DecisionTolerance(size, std::max(Magnitude(c1.x, c1.y), Magnitude(c2.x, c2.y))))) return; // concentric
    const int first = out.count;
    CentresAtTwoDistances(c1, c2, R + r1, R + r2, out);
    CentresAtTwoDistances(c1, c2, -R + r1, -R + r2, out);
    CentresAtTwoDistances(c1, c2, R - r1, R + r2, out);
    CentresAtTwoDistances(c1, c2, R + r1, R - r2, out);
    KeepTouching(out, first,
                 [&](double x, double y) { return TouchesCircle(circle1, x, y, R) && TouchesCircle(circle2, x, y, R); });
}

void TangentCircleCentresLinePoint(const PlaneLine& line, PlanePoint point, double R, CentreList& out)
{
    const NormalForm n = NormalFormOf(line);
    const double s = n.a * point.x + n.b * point.y + n.c;
    const double aR = std::fabs(R), M = std::max(Magnitude(point.x, point.y), Magnitude(line));
    // A point on the line is judged against the line's own size as well: R alone may be 0.
    const double onLine = DecisionTolerance(std::max({aR, std::hypot(line.x2 - line.x1, line.y2 - line.y1)}), M);
    if (std::fabs(s) <= onLine) return; // the point lies on the line
    const double nx = s > 0 ? n.a : -n.a, ny = s > 0 ? n.b : -n.b; // towards the point's side
    const double k = std::fabs(s) - R;
    const double gap = aR - std::fabs(k); // the circle of radius R about P crosses the parallel by this much
    const double tolerance = DecisionTolerance(std::max(aR, std::fabs(s)), M);
    if (gap < -tolerance) return;
    const bool single = gap <= tolerance;
    const double bx = point.x - k * nx, by = point.y - k * ny;
    const double f = single ? 0.0 : std::sqrt(gap * (aR + std::fabs(k)));
    const int first = out.count;
    AppendPair(out, bx, by, f * ny, -f * nx, single);
    KeepTouching(out, first, [&](double x, double y) { return TouchesLine(line, x, y, R) && PassesThrough(point, x, y, R); });
}

bool TangentCircleCentresCirclePoint(const PlaneCircle& circle, PlanePoint point, double R, CentreList& out)
{
    const PlanePoint c{circle.cx, circle.cy};
    const double d = std::hypot(c.x - point.x, c.y - point.y), r = std::fabs(circle.r);
    const double M = std::max(Magnitude(c.x, c.y), Magnitude(point.x, point.y));
    if (!(d > DecisionTolerance(std::max({r, std::fabs(R)}), M))) return false;
    if (std::fabs(d - r) <= DecisionTolerance(std::max(d, r), M)) return true; // the point lies on the circle
    const int first = out.count;
    // The points X with |X - P| = R and |X - C| = rho.
    const bool outside = d > r;
    if (outside && 2.0 * R >= d + r) {
        PointsAtTwoDistances(point, c, R, R - r, false, out); // circles enclosing the given one
        PointsAtTwoDistances(point, c, R, R + r, false, out); // circles outside it
    } else {
        PointsAtTwoDistances(point, c, R, outside ? R + r : R - r, true, out);
    }
    KeepTouching(out, first, [&](double x, double y) { return TouchesCircle(circle, x, y, R) && PassesThrough(point, x, y, R); });
    return true;
}

void TangentCircleCentresPointPoint(PlanePoint point1, PlanePoint point2, double R, CentreList& out)
{
    // Only two crossings count: points 2·R apart give none.
    CentreList both;
    PointsAtTwoDistances(point1, point2, R, R, true, both);
    if (both.count != 2) return;
    const int first = out.count;
    for (int i = 0; i < 2; ++i) out.Append(both.items[static_cast<std::size_t>(i)].x, both.items[static_cast<std::size_t>(i)].y);
    KeepTouching(out, first,
                 [&](double x, double y) { return PassesThrough(point1, x, y, R) && PassesThrough(point2, x, y, R); });
}
