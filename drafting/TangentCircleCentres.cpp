#include "drafting/TangentCircleCentres.h"

#include "model/Geometry.h"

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
    const double q = rho * rho - above * above;
    if (q <= GeometryTolerance) return;
    const double bx = centre.x - above * n.a, by = centre.y - above * n.b;
    const double k = std::sqrt(q) * (left ? 1.0 : -1.0);
    out.Append(bx + k * n.b, by - k * n.a);
    out.Append(bx - k * n.b, by + k * n.a);
}

void TangentCircleCentresLineCircle(const PlaneLine& line, const PlaneCircle& circle, double R, CentreList& out)
{
    const PlanePoint c{circle.cx, circle.cy};
    CentresOnOffsetLine(line, true, R, c, R + circle.r, out);
    CentresOnOffsetLine(line, false, R, c, R + circle.r, out);
    CentresOnOffsetLine(line, true, R, c, R - circle.r, out);
    CentresOnOffsetLine(line, false, R, c, R - circle.r, out);
}

void CentresAtTwoDistances(PlanePoint c1, PlanePoint c2, double rho1, double rho2, CentreList& out)
{
    const double vx = c2.x - c1.x, vy = c2.y - c1.y;
    const double d2 = vx * vx + vy * vy;
    if (d2 < GeometryTolerance) return; // concentric
    const double e = d2 - (rho2 * rho2 - rho1 * rho1);
    const double q = 4.0 * rho1 * rho1 * d2 - e * e;
    if (q <= -0.0000000005) return;
    const double bx = c1.x + vx * e / (2.0 * d2), by = c1.y + vy * e / (2.0 * d2);
    const double f = q < GeometryTolerance ? 0.0 : std::sqrt(q) / (2.0 * d2);
    AppendPair(out, bx, by, -vy * f, vx * f, q < GeometryTolerance);
}

void TangentCircleCentresCircleCircle(const PlaneCircle& circle1, const PlaneCircle& circle2, double R,
                                      CentreList& out)
{
    const double vx = circle2.cx - circle1.cx, vy = circle2.cy - circle1.cy;
    if (vx * vx + vy * vy < GeometryTolerance) return; // concentric
    const PlanePoint c1{circle1.cx, circle1.cy}, c2{circle2.cx, circle2.cy};
    const double r1 = circle1.r, r2 = circle2.r;
    CentresAtTwoDistances(c1, c2, R + r1, R + r2, out);
    CentresAtTwoDistances(c1, c2, -R + r1, -R + r2, out);
    CentresAtTwoDistances(c1, c2, R - r1, R + r2, out);
    CentresAtTwoDistances(c1, c2, R + r1, R - r2, out);
}

void TangentCircleCentresLinePoint(const PlaneLine& line, PlanePoint point, double R, CentreList& out)
{
    const NormalForm n = NormalFormOf(line);
    const double s = n.a * point.x + n.b * point.y + n.c;
    if (std::fabs(s) < GeometryTolerance) return; // the point lies on the line
    const double nx = s > 0 ? n.a : -n.a, ny = s > 0 ? n.b : -n.b; // towards the point's side
    const double k = std::fabs(s) - R;
    const double u = R * R - k * k;
    if (u < -GeometryTolerance) return;
    const double bx = point.x - k * nx, by = point.y - k * ny;
    const double f = u < GeometryTolerance ? 0.0 : std::sqrt(u);
    AppendPair(out, bx, by, f * ny, -f * nx, u < GeometryTolerance);
}

bool TangentCircleCentresCirclePoint(const PlaneCircle& circle, PlanePoint point, double R, CentreList& out)
{
    const double vx = circle.cx - point.x, vy = circle.cy - point.y;
    const double d2 = vx * vx + vy * vy;
    if (d2 < GeometryTolerance) return false;
    const double d = std::sqrt(d2), r = circle.r;
    if (std::fabs(d - r) < GeometryTolerance) return true; // the point lies on the circle
    // The points X with |X - P| = R and |X - C| = rho.
    auto family = [&](double rho, bool tested) {
        const double e = d2 - (rho * rho - R * R);
        double q = 4.0 * R * R * d2 - e * e;
        if (tested && q < -GeometryTolerance) return;
        const bool single = tested && q < GeometryTolerance;
        if (q < 0.0) q = 0.0; // rounding below zero where no test is made
        const double bx = point.x + vx * e / (2.0 * d2), by = point.y + vy * e / (2.0 * d2);
        const double f = single ? 0.0 : std::sqrt(q) / (2.0 * d2);
        AppendPair(out, bx, by, -vy * f, vx * f, single);
    };
    const bool outside = d > r;
    if (outside && 2.0 * R >= d + r) {
        family(R - r, false); // circles enclosing the given one
        family(R + r, false); // circles outside it
    } else {
        family(outside ? R + r : R - r, true);
    }
    return true;
}

void TangentCircleCentresPointPoint(PlanePoint point1, PlanePoint point2, double R, CentreList& out)
{
    double xa, ya, xb, yb;
    if (IntersectCircleCircle(point1.x, point1.y, R, point2.x, point2.y, R, &xa, &ya, &xb, &yb) != 2) return;
    out.Append(xa, ya);
    out.Append(xb, yb);
}
