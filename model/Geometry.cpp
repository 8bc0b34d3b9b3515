/*
 * Implements the header's geometry on doubles. Lines are carried in the normal form from
 * LineThroughPoints, and the feet, line crossings and construction feet all end in
 * CrossNormalForms, while line-circle crossings work from the base point and direction of
 * LineBaseAndDirection. The segment tests share FootParameter, the projection parameter t of P
 * along P1P2 (0 at P1, 1 at P2). Arc tests turn the arc's ends and the tested direction into
 * pseudo-angles and compare those numbers. The arc-angle helpers shift start and end by whole
 * turns before an arc is stored, boxed or drawn.
 */
#include "model/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

double RoundToInteger(double x)
{
    // Adding ±0.5 and then truncating toward zero in the int32 cast rounds halves away from zero:
    // 2.5 gives 3.0 and 3, and -2.5 gives -3.0 and -3.
    double v = x >= 0 ? x + 0.5 : x - 0.5;
    // The value is expected within the 32-bit range; clamp anything beyond instead of overflowing.
    if (!(v < 2147483648.0)) return x != x ? 0.0 : 2147483647.0;
    if (!(v > -2147483649.0)) return -2147483648.0;
    return static_cast<double>(static_cast<std::int32_t>(v));
}

double DegreesToRadians(double degrees) { return degrees * kDegreesToRadians; }
double RadiansToDegrees(double radians) { return radians * kRadiansToDegrees; }

double PointDistance(double x1, double y1, double x2, double y2)
{
    double dx = x1 - x2, dy = y1 - y2;
    double s = dx * dx + dy * dy;
    // Only the square is tested, before any root: dx = 1e-5 gives s = 1e-10, which is not below
    // the limit, so the distance is 1e-5; dx = 5e-6 gives s = 2.5e-11 and 0.
    if (s < kZeroDistanceLimit) return 0.0;
    return std::sqrt(s);
}

double UnitDirection(double x1, double y1, double x2, double y2, double* ux, double* uy)
{
    double dx = x2 - x1, dy = y2 - y1;
    double len = std::sqrt(dx * dx + dy * dy);
    // Coincident points give dx = dy = 0, so the quotients are 0 instead of 0/0 = NaN, and the
    // returned length is the substitute.
    if (len == 0.0) len = kSubstituteLength;
    *ux = dx / len;
    *uy = dy / len;
    return len;
}

void NearerPoint(double x1, double y1, double x2, double y2, double rx, double ry, double* x, double* y)
{
    double d1 = PointDistance(x1, y1, rx, ry);
    double d2 = PointDistance(x2, y2, rx, ry);
    // Because PointDistance returns 0 below its limit, two candidates that are both within about
    // 1e-5 of R tie, and P2 wins.
    if (d1 >= d2) {
        *x = x2;
        *y = y2;
    } else {
        *x = x1;
        *y = y1;
    }
}

namespace {
// Squared length of P1P2 and the foot parameter of P.
double FootParameter(double x1, double y1, double x2, double y2, double px, double py, double* s)
{
    // With P1(0,0), P2(10,0) and P(4,3): s = 100 and t = 40/100 = 0.4. The tolerance is compared
    // with the squared length, so segments shorter than about 0.00707 count as degenerate.
    double dx = x2 - x1, dy = y2 - y1;
    *s = dx * dx + dy * dy;
    if (*s < GeometryTolerance) return 0.0;
    return ((px - x1) * dx + (py - y1) * dy) / *s;
}
} // namespace

int FootInsideSegment(double x1, double y1, double x2, double y2, double px, double py)
{
    double s;
    double t = FootParameter(x1, y1, x2, y2, px, py, &s);
    if (s < GeometryTolerance) return 1;
    return t > 0.0 && t < 1.0 ? 1 : 0;
}

int FootOnSegment(double x1, double y1, double x2, double y2, double px, double py)
{
    double s;
    double t = FootParameter(x1, y1, x2, y2, px, py, &s);
    if (s < GeometryTolerance) return 0;
    return t >= 0.0 && t <= 1.0 ? 1 : 0;
}

int FootSideOfSegment(double x1, double y1, double x2, double y2, double px, double py)
{
    double s;
    double t = FootParameter(x1, y1, x2, y2, px, py, &s);
    if (s < GeometryTolerance) return 0;
    if (t < 0.0) return -1;
    if (t > 1.0) return 1;
    return 0;
}

double SegmentPointDistance(double x1, double y1, double x2, double y2, double px, double py)
{
    double s;
    double t = FootParameter(x1, y1, x2, y2, px, py, &s);
    if (s < GeometryTolerance) return 0.0;
    double qx, qy;
    // t is clamped to [0, 1] through the end points: for P(12,3) on (0,0)-(10,0), t = 1.2 picks
    // P2, and the distance is sqrt(4 + 9) ≈ 3.606.
    if (t < 0.0) {
        qx = x1;
        qy = y1;
    } else if (t <= 1.0) {
        qx = x1 + t * (x2 - x1);
        qy = y1 + t * (y2 - y1);
    } else {
        qx = x2;
        qy = y2;
    }
    double dx = px - qx, dy = py - qy;
    return std::sqrt(dx * dx + dy * dy);
}

void LineThroughPoints(double x1, double y1, double x2, double y2, double* a, double* b, double* c)
{
    double dx = x2 - x1, dy = y2 - y1;
    double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0) { // no line: a null normal form, which every caller treats as "none"
        *a = *b = *c = 0.0;
        return;
    }
    *a = -dy / len;
    *b = dx / len;
    // From the normal and P1, not from the cross product x1·y2 - x2·y1: far from the origin that
    // product loses the digits a short line's distances are made of.
    *c = -(*a * x1 + *b * y1);
}

double LinePointSignedDistance(double x1, double y1, double x2, double y2, double px, double py)
{
    double a, b, c;
    LineThroughPoints(x1, y1, x2, y2, &a, &b, &c);
    return a * px + b * py + c;
}

void LineBaseAndDirection(double a, double b, double c, double* bx, double* by, double* ux, double* uy)
{
    double n = a * a + b * b;
    if (n == 0.0) {
        *bx = *by = *ux = *uy = 0.0;
        return;
    }
    // The scaling also serves a normal that is not a unit vector: the base -c(a, b)/|n|² is the
    // origin's foot on the line, and the direction (b, -a)/|n| runs from P1 to P2 for a normal
    // made by LineThroughPoints.
    double f = 1.0 / n;
    *bx = -a * c * f;
    *by = -b * c * f;
    double g = std::sqrt(f);
    *ux = b * g;
    *uy = -a * g;
}

int CrossNormalForms(double a1, double b1, double c1, double a2, double b2, double c2, double* x, double* y)
{
    // Cramer's rule. For unit normals, det is the sine of the angle between the lines, so lines
    // within about 0.00005 rad of parallel count as parallel; a null normal gives det 0, so a
    // degenerate line crosses nothing.
    double det = a1 * b2 - a2 * b1;
    if (std::fabs(det) < GeometryTolerance) return 0;
    *x = (b1 * c2 - b2 * c1) / det;
    *y = (a2 * c1 - a1 * c2) / det;
    return 1;
}

int PerpendicularFoot(double x1, double y1, double x2, double y2, double px, double py, double* fx, double* fy)
{
    double a, b, c;
    LineThroughPoints(x1, y1, x2, y2, &a, &b, &c);
    // R is P moved 100 along the unit normal, so PR is the perpendicular through P. When P1 = P2
    // the normal is (0,0), R = P, both forms are null and the result is 0.
    double rx = px + kAuxiliaryDistance * a, ry = py + kAuxiliaryDistance * b;
    double a2, b2, c2;
    LineThroughPoints(px, py, rx, ry, &a2, &b2, &c2);
    return CrossNormalForms(a, b, c, a2, b2, c2, fx, fy);
}

int IntersectLineLine(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                      double* x, double* y)
{
    double a1, b1, c1, a2, b2, c2;
    LineThroughPoints(x1, y1, x2, y2, &a1, &b1, &c1);
    LineThroughPoints(x3, y3, x4, y4, &a2, &b2, &c2);
    return CrossNormalForms(a1, b1, c1, a2, b2, c2, x, y);
}

int ConstructionFoot(double ax, double ay, double angle, double px, double py, double* fx, double* fy)
{
    // Both auxiliary lines are 100 long along unit directions, so for a finite angle neither is
    // degenerate and they meet at right angles.
    const double nx = std::cos(angle + kHalfPi), ny = std::sin(angle + kHalfPi);
    return IntersectLineLine(ax, ay, ax + kAuxiliaryDistance * std::cos(angle),
                             ay + kAuxiliaryDistance * std::sin(angle), px, py, px + kAuxiliaryDistance * nx,
                             py + kAuxiliaryDistance * ny, fx, fy);
}

int CircleFrom3Points(double x1, double y1, double x2, double y2, double x3, double y3, double* cx, double* cy,
                      double* r)
{
    const double ax = x2 - x1, ay = y2 - y1;
    const double bx = x3 - x1, by = y3 - y1;
    const double det = ax * by - bx * ay;
    // The negated comparison also turns away a NaN det. det is twice the signed area of the
    // triangle, and each coordinate of the centre solves the two perpendicular bisectors relative
    // to P1.
    if (!(std::fabs(det) >= GeometryTolerance)) return 0;
    const double k = 0.5 / det;
    const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
    // With P1(0,0), P2(2,0) and P3(0,2): det = 4, k = 0.125 and a2 = b2 = 4, so ox = oy = 1, the
    // centre is (1,1) and r = √2.
    const double ox = (a2 * by - b2 * ay) * k;
    const double oy = (ax * b2 - bx * a2) * k;
    *cx = x1 + ox;
    *cy = y1 + oy;
    *r = std::sqrt(ox * ox + oy * oy);
    return 1;
}

int IntersectLineCircle(double x1, double y1, double x2, double y2, double cx, double cy, double r, double* xa,
                        double* ya, double* xb, double* yb)
{
    double a, b, c, bx, by, ux, uy;
    LineThroughPoints(x1, y1, x2, y2, &a, &b, &c);
    LineBaseAndDirection(a, b, c, &bx, &by, &ux, &uy);
    // m is 1 for a proper line and 0 when P1 = P2, whose null normal form gives a zero direction.
    double m = ux * ux + uy * uy;
    if (m < GeometryTolerance) return 0;
    double qx = cx - bx, qy = cy - by;
    // cr is the centre's distance from the line times sqrt(m), and proj is the position of the
    // centre's foot along the direction, which runs from P1 towards P2; so the point at proj - s
    // comes first.
    double cr = qy * ux - qx * uy;
    // How far the line passes the circle (negative: how deep it crosses it), in millimetres.
    const double gap = std::fabs(cr) / std::sqrt(m) - std::fabs(r);
    if (!(gap <= GeometryTolerance)) return 0;
    double proj = qx * ux + qy * uy;
    if (gap >= -GeometryTolerance) { // touching: the foot of the centre
        *xa = bx + ux * (proj / m);
        *ya = by + uy * (proj / m);
        return 1;
    }
    // The line y = 0 from (0,0) to (10,0) with centre (5,3) and r = 5: cr = 3, gap = -2, proj = 5
    // and disc = 16, so s = 4, giving (1,0) and then (9,0).
    const double disc = r * r * m - cr * cr;
    double s = std::sqrt(disc);
    *xa = bx + ux * ((proj - s) / m);
    *ya = by + uy * ((proj - s) / m);
    *xb = bx + ux * ((proj + s) / m);
    *yb = by + uy * ((proj + s) / m);
    return 2;
}

int IntersectCircleCircle(double x1, double y1, double r1, double x2, double y2, double r2, double* xa, double* ya,
                          double* xb, double* yb)
{
    double ux, uy;
    double d = UnitDirection(x1, y1, x2, y2, &ux, &uy);
    // A d below the tolerance turns away concentric circles; exactly coincident centres give the
    // substitute length 1e-5 from UnitDirection.
    if (d < GeometryTolerance) return 0;
    double ar1 = std::fabs(r1), ar2 = std::fabs(r2);
    if (ar2 + d - ar1 <= GeometryTolerance || ar1 + d - ar2 <= GeometryTolerance) {
        // The point is on circle 1 on the side where an inner touch would be: away from C2 when
        // circle 1 is the smaller one, and towards C2 otherwise.
        if (r1 <= r2) {
            *xa = x1 - ar1 * ux;
            *ya = y1 - ar1 * uy;
        } else {
            *xa = x1 + ar1 * ux;
            *ya = y1 + ar1 * uy;
        }
        return 1;
    }
    if (std::fabs(d - (ar1 + ar2)) <= GeometryTolerance) { // apart or crossing by at most that: touching
        *xa = x1 + ar1 * ux;
        *ya = y1 + ar1 * uy;
        return 1;
    }
    if (d > ar1 + ar2) return 0; // apart by more than GeometryTolerance
    // Crossing by more than GeometryTolerance: the two points where they cross.
    double dx = x2 - x1, dy = y2 - y1;
    double bb = dx * dx + dy * dy; // no less than GeometryTolerance squared (step above)
    double delta = r2 * r2 - r1 * r1;
    // This equals 4·d²·h0², where h0 is the half chord. With C1(0,0), C2(8,0) and r1 = r2 = 5: bb
    // = 64, delta = 0 and disc = 6400 - 4096 = 2304, so h = 48/128 = 0.375 and k = 0.5, giving
    // (4,3) and (4,-3).
    double disc = 2.0 * (r1 * r1 + r2 * r2) * bb - bb * bb - delta * delta;
    if (!std::isfinite(disc)) return 0; // (an infinite radius meets nothing)
    if (disc < 0.0) disc = 0.0;         // (rounding)
    double k = 0.5 - delta / (2.0 * bb);
    double mx = x1 + k * dx, my = y1 + k * dy;
    double h = std::sqrt(disc) / (2.0 * bb);
    *xa = mx - h * dy;
    *ya = my + h * dx;
    *xb = mx + h * dy;
    *yb = my - h * dx;
    return 2;
}

int IntersectCirclesMeeting(double x1, double y1, double r1, double x2, double y2, double r2, double* xa, double* ya,
                            double* xb, double* yb)
{
    double x = 0, y = 0, x2nd = 0, y2nd = 0;
    const int n = IntersectCircleCircle(x1, y1, r1, x2, y2, r2, &x, &y, &x2nd, &y2nd);
    if (n == 0) return 0;
    // A single point from the nested branch lies only on circle 1. With C1(0,0), r1 = 1, C2(0.5,0)
    // and r2 = 5, the point (-1,0) is 1.5 from C2, not 5, so the result is 0.
    if (n == 1 && !(std::fabs(PointDistance(x1, y1, x, y) - std::fabs(r1)) <= GeometryTolerance &&
                    std::fabs(PointDistance(x2, y2, x, y) - std::fabs(r2)) <= GeometryTolerance))
        return 0;
    *xa = x;
    *ya = y;
    if (n == 2) {
        *xb = x2nd;
        *yb = y2nd;
    }
    return n;
}

double AngleToPseudoAngle(double angle)
{
    double a = angle;
    if (a != 0.0 && std::fabs(a) < kZeroAngleLimit) {
        a = 0.0;
    } else {
        // One correction by a whole turn, then negatives are lifted by one more turn. Exactly 2π
        // stays as it is and maps to quadrant 3 with rho = π/2, giving 4.
        if (a < -kTwoPi)
            a += kTwoPi;
        else if (a > kTwoPi)
            a -= kTwoPi;
        if (a < 0.0) a += kTwoPi;
    }
    int q;
    double rho;
    if (a < kHalfPi) {
        q = 0;
        rho = a;
    } else if (a < kPi) {
        q = 1;
        rho = a - kHalfPi;
    } else if (a < kThreeHalfPi) {
        q = 2;
        rho = a - kPi;
    } else {
        q = 3;
        rho = a - kThreeHalfPi;
    }
    // rho/2 lies in [0, π/4), so the fraction lies in [0, 1) and p grows with the angle: π/4 gives
    // tan(π/8) ≈ 0.414, and π/2 gives exactly 1.
    return q + std::tan(rho / 2.0);
}

double PseudoAngleToAngle(double pseudoAngle)
{
    double i = std::trunc(pseudoAngle);
    double f = pseudoAngle - i;
    // An integer part outside 0..3, as for 4 or a negative value, falls through to 0.
    if (i == 0.0 || i == 1.0 || i == 2.0 || i == 3.0) return 2.0 * std::atan(f) + i * kHalfPi;
    return 0.0;
}

namespace {
// Turns t = tan θ into tan(θ/2) without an atan: t = 1 gives √2 - 1 ≈ 0.414. Every caller passes t
// > 0.
double HalfTangent(double t) { return (std::sqrt(t * t + 1.0) - 1.0) / t; }
} // namespace

double PseudoAngleOfDirection(double x1, double y1, double x2, double y2)
{
    double dx = x2 - x1, dy = y2 - y1;
    // In each quadrant, the ratio taken is the tangent of the angle left within that quadrant. A
    // leading component within the tolerance of zero snaps to the quadrant's upper boundary: (0,5)
    // gives 1, and (1, -1e-6) gives 4.
    if (dx >= 0.0 && dy >= 0.0) {
        if (dx > GeometryTolerance) {
            double t = dy / dx;
            return t == 0.0 ? 0.0 : HalfTangent(t);
        }
        return 1.0;
    }
    if (dx < 0.0 && dy >= 0.0) {
        if (dy > GeometryTolerance) return 1.0 + HalfTangent(-dx / dy);
        return 2.0;
    }
    if (dx <= 0.0) { // dy < 0
        if (dx < -GeometryTolerance) return 2.0 + HalfTangent(dy / dx);
        return 3.0;
    }
    // dx > 0, dy < 0
    if (dy < -GeometryTolerance) return 3.0 + HalfTangent(-dx / dy);
    return 4.0;
}

void PointOnCircleAtPseudoAngle(double cx, double cy, double r, double pseudoAngle, double* x, double* y)
{
    double p = pseudoAngle;
    // u and v are r·cos rho and r·sin rho from the half-angle identities, and each quadrant turns
    // (u, v) on by 90°. p = 1.5 gives t = 0.5, u = 0.6r and v = 0.8r, so the point is (cx - 0.8r,
    // cy + 0.6r).
    double t = p - std::trunc(p);
    double k = r / (1.0 + t * t);
    double u = (1.0 - t * t) * k;
    double v = 2.0 * t * k;
    if (p >= 1.0 && p < 2.0) {
        *x = cx - v;
        *y = cy + u;
    } else if (p >= 2.0 && p < 3.0) {
        *x = cx - u;
        *y = cy - v;
    } else if (p >= 3.0 && p < 4.0) {
        *x = cx + v;
        *y = cy - u;
    } else { // p < 1, p = 4 (and anything beyond the range)
        *x = cx + u;
        *y = cy + v;
    }
}

int PseudoAngleInArc(double cx, double cy, double start, double end, double px, double py)
{
    double g = PseudoAngleOfDirection(cx, cy, px, py);
    double s = AngleToPseudoAngle(start), e = AngleToPseudoAngle(end);
    if (e >= s) return s < g && g < e ? 1 : 0;
    // e < s means the range wraps past the positive x axis, where the pseudo-angle goes from 4
    // back to 0. Start 3π/2 (p 3) and end π/2 (p 1) take in p = 0.2.
    return g > s || g < e ? 1 : 0;
}

int PseudoAngleInArcInclusive(double cx, double cy, double start, double end, double px, double py)
{
    double g = PseudoAngleOfDirection(cx, cy, px, py);
    double s = AngleToPseudoAngle(start), e = AngleToPseudoAngle(end);
    if (e >= s) return s <= g && g <= e ? 1 : 0;
    return g >= s || g <= e ? 1 : 0;
}

double ArcPointDistance(double cx, double cy, double r, double start, double end, double px, double py)
{
    // Within the angular range the nearest point lies on the radius through P; outside it, the
    // nearest point is the nearer of the two end points.
    if (PseudoAngleInArc(cx, cy, start, end, px, py) == 1) return std::fabs(PointDistance(cx, cy, px, py) - r);
    double ax, ay, bx, by;
    PointOnCircleAtPseudoAngle(cx, cy, r, AngleToPseudoAngle(start), &ax, &ay);
    PointOnCircleAtPseudoAngle(cx, cy, r, AngleToPseudoAngle(end), &bx, &by);
    double da = std::sqrt((px - ax) * (px - ax) + (py - ay) * (py - ay));
    double db = std::sqrt((px - bx) * (px - bx) + (py - by) * (py - by));
    return da < db ? da : db;
}

void NormalizeArcAngles(double* start, double* end)
{
    if (!std::isfinite(*start) || !std::isfinite(*end)) return;
    if (*start > *end) {
        // Whole turns down, so that the start comes to lie at or below the end within one turn.
        *start -= kTwoPi * std::ceil((*start - *end) / kTwoPi);
        if (*start > *end) *start -= kTwoPi; // (rounding of the quotient)
        if (*start < -kTwoPi) {
            *start += kTwoPi;
            *end += kTwoPi;
        }
    }
    if (*end - *start > kTwoPi) {
        *start += kTwoPi * (std::ceil((*end - *start) / kTwoPi) - 1.0);
        if (*end - *start > kTwoPi) *start += kTwoPi;
    }
}

double AngleFromStart(double angle, double start)
{
    // fmod keeps the sign of angle - start: angle -1 and start 0 give -1, which is lifted to 2π -
    // 1 ≈ 5.283.
    double a = start + std::fmod(angle - start, kTwoPi);
    if (a < start) a += kTwoPi;
    if (!(a < start + kTwoPi)) a = start; // (rounding)
    return a;
}

bool ArcAnglesValid(double start, double end)
{
    return std::isfinite(start) && std::isfinite(end) && start < end && end - start <= kTwoPi && end <= kTwoPi;
}

bool StoredArcAngles(double* start, double* end)
{
    double s = *start, e = *end;
    NormalizeArcAngles(&s, &e);
    // Normalization alone can leave the arc above 2π: start 7 and end 8 lose one turn, becoming ≈
    // 0.717 and ≈ 1.717.
    if (std::isfinite(e) && e > kTwoPi) {
        const double turns = std::ceil((e - kTwoPi) / kTwoPi);
        s -= turns * kTwoPi;
        e -= turns * kTwoPi;
        if (e > kTwoPi) {
            s -= kTwoPi;
            e -= kTwoPi;
        }
    }
    // Equal directions leave start = end after normalization, which fails start < end.
    if (!ArcAnglesValid(s, e)) return false;
    *start = s;
    *end = e;
    return true;
}

void ArcInOneTurn(double* start, double* end)
{
    if (!std::isfinite(*start) || !std::isfinite(*end)) return;
    double sweep = *end - *start;
    if (sweep > kTwoPi)
        sweep = kTwoPi;
    else if (sweep < 0.0)
        sweep = std::min(sweep - std::floor(sweep / kTwoPi) * kTwoPi, kTwoPi);
    double s = std::fmod(*start, kTwoPi);
    if (s < 0.0) s += kTwoPi;
    if (s >= kTwoPi) s = 0.0; // a start just below a whole turn
    *start = s;
    *end = s + sweep;
}

void ArcBox(double cx, double cy, double r, double start, double end, double* xmin, double* ymin, double* xmax,
            double* ymax)
{
    const double sx = cx + r * std::cos(start), sy = cy + r * std::sin(start);
    const double ex = cx + r * std::cos(end), ey = cy + r * std::sin(end);
    *xmin = std::min(sx, ex);
    *xmax = std::max(sx, ex);
    *ymin = std::min(sy, ey);
    *ymax = std::max(sy, ey);
    // The circle's points at the axis directions k·π/2 within start..end: at most five in a turn.
    double k = std::ceil(start / kHalfPi);
    for (int n = 0; n < 5 && k * kHalfPi <= end; ++n, k += 1.0) {
        double px = cx, py = cy;
        // Taking k mod 4 through floor keeps negative k in 0..3: start -0.1 and end 1.6 pass k = 0
        // (+r in x) and k = 1 (+r in y).
        switch (static_cast<int>(k - 4.0 * std::floor(k / 4.0))) {
        case 0: px += r; break;
        case 1: py += r; break;
        case 2: px -= r; break;
        default: py -= r; break;
        }
        *xmin = std::min(*xmin, px);
        *xmax = std::max(*xmax, px);
        *ymin = std::min(*ymin, py);
        *ymax = std::max(*ymax, py);
    }
}
