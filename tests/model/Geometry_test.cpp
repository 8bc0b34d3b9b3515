#include "model/Geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr double kEps = 1e-12;

TEST(Geometry, RoundingAndDistances)
{
    struct { double x, r; } rounds[] = {{2.5, 3}, {-2.5, -3}, {-0.4, 0}, {0.49999, 0}, {-1.5, -2}};
    for (auto c : rounds) EXPECT_EQ(RoundToInteger(c.x), c.r) << c.x;

    EXPECT_EQ(PointDistance(1, 1, 1.000009, 1), 0.0);
    EXPECT_NEAR(PointDistance(1, 1, 1.00002, 1), 0.00002, 1e-15);
    EXPECT_EQ(PointDistance(0, 0, 3, 4), 5.0);

    double ux = 9, uy = 9;
    EXPECT_EQ(UnitDirection(2, 3, 2, 3, &ux, &uy), 0.00001);
    EXPECT_EQ(ux, 0.0);
    EXPECT_EQ(uy, 0.0);
    EXPECT_EQ(UnitDirection(0, 0, 0, -2, &ux, &uy), 2.0);
    EXPECT_EQ(uy, -1.0);

    double x, y;
    NearerPoint(0, 0, 10, 0, 5, 1, &x, &y); // a tie takes the second point
    EXPECT_EQ(x, 10);
    NearerPoint(0, 0, 10, 0, 4, 1, &x, &y);
    EXPECT_EQ(x, 0);
}

TEST(Geometry, SegmentFootFamily)
{
    struct Case {
        double px, py;
        int inside, on, side;
        double dist;
    } cases[] = {
        {5, 3, 1, 1, 0, 3},      // over the middle
        {0, 2, 0, 1, 0, 2},      // over P1: on the closed segment, not strictly inside
        {10, -1, 0, 1, 0, 1},    // over P2
        {-3, 4, 0, 0, -1, 5},    // before P1
        {13, 4, 0, 0, 1, 5},     // beyond P2
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FootInsideSegment(0, 0, 10, 0, c.px, c.py), c.inside) << c.px;
        EXPECT_EQ(FootOnSegment(0, 0, 10, 0, c.px, c.py), c.on) << c.px;
        EXPECT_EQ(FootSideOfSegment(0, 0, 10, 0, c.px, c.py), c.side) << c.px;
        EXPECT_NEAR(SegmentPointDistance(0, 0, 10, 0, c.px, c.py), c.dist, kEps) << c.px;
    }
    // A segment whose squared length is below the tolerance.
    EXPECT_EQ(FootInsideSegment(1, 1, 1.005, 1, 7, 7), 1);
    EXPECT_EQ(FootOnSegment(1, 1, 1.005, 1, 7, 7), 0);
    EXPECT_EQ(FootSideOfSegment(1, 1, 1.005, 1, 7, 7), 0);
    EXPECT_EQ(SegmentPointDistance(1, 1, 1.005, 1, 7, 7), 0.0);
}

TEST(Geometry, LineNormalFormAndFeet)
{
    double a, b, c;
    LineThroughPoints(0, 1, 10, 1, &a, &b, &c);
    EXPECT_NEAR(a, 0, kEps);
    EXPECT_NEAR(b, 1, kEps);
    EXPECT_NEAR(c, -1, kEps);
    EXPECT_NEAR(LinePointSignedDistance(0, 1, 10, 1, 5, 4), 3, kEps);  // left
    EXPECT_NEAR(LinePointSignedDistance(0, 1, 10, 1, 5, -1), -2, kEps); // right

    double bx, by, ux, uy;
    LineThroughPoints(3, 0, 3, 5, &a, &b, &c);
    LineBaseAndDirection(a, b, c, &bx, &by, &ux, &uy);
    EXPECT_NEAR(bx, 3, kEps);
    EXPECT_NEAR(by, 0, kEps);
    EXPECT_NEAR(ux, 0, kEps); // from P1 towards P2
    EXPECT_NEAR(uy, 1, kEps);

    double fx = 0, fy = 0;
    EXPECT_EQ(PerpendicularFoot(0, 0, 10, 0, 3, 4, &fx, &fy), 1);
    EXPECT_NEAR(fx, 3, kEps);
    EXPECT_NEAR(fy, 0, kEps);

    // Coincident points make no line; the helpers answer "none" without a trap.
    double x = 7, y = 7;
    EXPECT_EQ(IntersectLineLine(1, 1, 1, 1, 0, 0, 1, 0, &x, &y), 0);
    EXPECT_EQ(PerpendicularFoot(2, 2, 2, 2, 0, 0, &x, &y), 0);
    EXPECT_EQ(x, 7);
}

TEST(Geometry, LineIntersections)
{
    double x = 99, y = 99;
    EXPECT_EQ(IntersectLineLine(0, 0, 10, 0, 5, 5, 5, 1, &x, &y), 1); // unbounded: meets below P4
    EXPECT_NEAR(x, 5, kEps);
    EXPECT_NEAR(y, 0, kEps);
    x = y = 99;
    EXPECT_EQ(IntersectLineLine(0, 0, 10, 0, 0, 1, 10, 1.0001, &x, &y), 0); // sine below the tolerance
    EXPECT_EQ(x, 99);

    double xa, ya, xb = 99, yb = 99;
    EXPECT_EQ(IntersectLineCircle(-10, 0, 10, 0, 0, 0, 5, &xa, &ya, &xb, &yb), 2);
    EXPECT_NEAR(xa, -5, kEps);
    EXPECT_NEAR(xb, 5, kEps);
    EXPECT_EQ(IntersectLineCircle(10, 0, -10, 0, 0, 0, 5, &xa, &ya, &xb, &yb), 2);
    EXPECT_NEAR(xa, 5, kEps);
    EXPECT_NEAR(xb, -5, kEps);
    xb = yb = 99;
    EXPECT_EQ(IntersectLineCircle(-10, 5, 10, 5, 0, 0, 5, &xa, &ya, &xb, &yb), 1); // tangent
    EXPECT_NEAR(xa, 0, 1e-9);
    EXPECT_NEAR(ya, 5, 1e-9);
    EXPECT_EQ(xb, 99);
    xa = 99;
    EXPECT_EQ(IntersectLineCircle(-10, 6, 10, 6, 0, 0, 5, &xa, &ya, &xb, &yb), 0);
    EXPECT_EQ(xa, 99);
}

// A circle of a radius below about 0.007 crossed by a line: the two points on it, not the foot of
// its centre; a line passing it by is no tangent.
TEST(Geometry, SmallCircleAndLine)
{
    double xa = 99, ya = 99, xb = 99, yb = 99;
    ASSERT_EQ(IntersectLineCircle(-1, 0, 1, 0, 0.5, 0, 0.006, &xa, &ya, &xb, &yb), 2); // through the centre
    EXPECT_NEAR(xa, 0.494, 1e-12);
    EXPECT_NEAR(xb, 0.506, 1e-12);
    ASSERT_EQ(IntersectLineCircle(-1, 0.003, 1, 0.003, 0, 0, 0.006, &xa, &ya, &xb, &yb), 2);
    EXPECT_NEAR(std::hypot(xa, ya), 0.006, 1e-12);
    EXPECT_NEAR(std::hypot(xb, yb), 0.006, 1e-12);
    xa = ya = xb = yb = 99;
    EXPECT_EQ(IntersectLineCircle(-1, 0.009, 1, 0.009, 0, 0, 0.006, &xa, &ya, &xb, &yb), 0); // 0.003 past it
    EXPECT_EQ(xa, 99);
    ASSERT_EQ(IntersectLineCircle(-1, 0.006, 1, 0.006, 0, 0, 0.006, &xa, &ya, &xb, &yb), 1); // touching
    EXPECT_NEAR(xa, 0, 1e-12);
    EXPECT_NEAR(ya, 0.006, 1e-12);
    EXPECT_EQ(xb, 99);
}

// Touching is one distance at every size: a line, or a circle, that passes a circle or crosses
// it by at most 0.00005 touches it at one point; farther off it meets nothing, deeper it crosses
// at two. Radii 0.01 to 1e4, near the origin and far from it, lines at seeded slopes.
TEST(Geometry, TouchingIsOneDistanceAtEveryRadius)
{
    struct Gap {
        double gap; // how far apart (negative: how deep they cross)
        int line;   // points of a line at that gap
    } gaps[] = {{1e-7, 1}, {0.00004, 1}, {0.00006, 0}, {0.001, 0}, {-1e-7, 1}, {-0.00004, 1}, {-0.00006, 2}, {-0.001, 2}};
    std::mt19937 g(122);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (double r : {0.01, 0.1, 1.0, 10.0, 100.0, 1000.0, 10000.0}) {
        for (double far : {0.0, 1e5}) {
            for (const Gap& c : gaps) {
                if (-c.gap >= r) continue;
                const double cx = far + unit(g), cy = -far + unit(g), t = unit(g) * 6.283185307179586;
                const double nx = std::cos(t), ny = std::sin(t); // from the centre to the line
                const double d = r + c.gap;
                const double fx = cx + d * nx, fy = cy + d * ny; // the foot of the centre on the line
                double xa = 99, ya = 99, xb = 99, yb = 99;
                const int n = IntersectLineCircle(fx - 50 * ny, fy + 50 * nx, fx + 70 * ny, fy - 70 * nx, cx, cy, r, &xa, &ya, &xb, &yb);
                EXPECT_EQ(n, c.line) << "line: r " << r << " gap " << c.gap << " at " << far;
                if (n == 1) {
                    EXPECT_NEAR(xa, fx, 1e-9 * std::max(1.0, far));
                    EXPECT_NEAR(ya, fy, 1e-9 * std::max(1.0, far));
                }
                for (int i = 0; i < n && n == 2; ++i)
                    EXPECT_NEAR(std::hypot((i ? xb : xa) - cx, (i ? yb : ya) - cy), r, 1e-9 * std::max(1.0, r));
                // A circle of another radius at that gap outside, and one inside at that gap.
                for (double r2 : {0.02, 3.0, 2500.0}) {
                    const int expected = c.gap > 0.00005 ? 0 : (c.gap >= -0.00005 ? 1 : 2);
                    const double outside = r + r2 + c.gap;
                    EXPECT_EQ(IntersectCirclesMeeting(cx, cy, r, cx + outside * nx, cy + outside * ny, r2, &xa, &ya, &xb, &yb),
                              expected)
                        << "outside: r " << r << " r2 " << r2 << " gap " << c.gap << " at " << far;
                    if (r2 >= r || r - r2 <= 0.001) continue;
                    const double inside = r - r2 - c.gap; // circle 2 within circle 1, c.gap from its wall
                    if (inside < 0.001) continue;
                    EXPECT_EQ(IntersectCirclesMeeting(cx, cy, r, cx + inside * nx, cy + inside * ny, r2, &xa, &ya, &xb, &yb),
                              expected)
                        << "inside: r " << r << " r2 " << r2 << " gap " << c.gap << " at " << far;
                }
            }
        }
    }
}

TEST(Geometry, CircleCircleIntersections)
{
    double xa = 99, ya = 99, xb = 99, yb = 99;
    EXPECT_EQ(IntersectCircleCircle(0, 0, 10, 10, 0, 10, &xa, &ya, &xb, &yb), 2);
    EXPECT_NEAR(xa, 5, kEps);
    EXPECT_NEAR(ya, 8.660254037844386, 1e-9); // left of C1->C2 first
    EXPECT_NEAR(xb, 5, kEps);
    EXPECT_NEAR(yb, -8.660254037844386, 1e-9);

    struct Case {
        double x1, y1, r1, x2, y2, r2;
        int n;
        double x, y;
    } cases[] = {
        {0, 0, 10, 1, 0, 2, 1, 10, 0},   // circle 2 inside circle 1: the far point of circle 1
        {0, 0, 2, 1, 0, 10, 1, -2, 0},   // circle 1 inside circle 2: the near point turned away
        {0, 0, 5, 10, 0, 5, 1, 5, 0},    // touching from outside
        {0, 0, 5, 3, 0, 2, 1, 5, 0},     // touching from inside
        {0, 0, 5, 0, 0, 3, 0, 99, 99},   // concentric
        {0, 0, 2, 10, 0, 3, 0, 99, 99},  // apart
        // small circles that cross (one pair with centres 0.005 apart) and small circles apart
        {0, 0, 0.03, 0.05, 0, 0.03, 2, 0.025, 0.016583123951776999},
        {0, 0, 0.05, 0.005, 0, 0.05, 2, 0.0025, 0.04993746088859546},
        {0, 0, 0.02, 0.05, 0, 0.02, 0, 99, 99},
        {0, 0, 1000, 2000.00002, 0, 1000, 1, 1000, 0},                 // large circles a hair apart: touching
        {0, 0, 1000, 1999.999, 0, 1000, 2, 999.9995, 0.9999998749699366}, // large circles that cross by 0.001
    };
    for (const auto& c : cases) {
        xa = ya = xb = yb = 99;
        EXPECT_EQ(IntersectCircleCircle(c.x1, c.y1, c.r1, c.x2, c.y2, c.r2, &xa, &ya, &xb, &yb), c.n) << c.r1 << " " << c.r2;
        EXPECT_NEAR(xa, c.x, 1e-9) << c.r1 << " " << c.r2;
        EXPECT_NEAR(ya, c.y, 1e-9);
        if (c.n < 2) {
            EXPECT_EQ(xb, 99); // never more than asked
        }
        // the points found lie on both circles
        for (int i = 0; i < c.n && c.n == 2; ++i) {
            const double px = i ? xb : xa, py = i ? yb : ya;
            EXPECT_NEAR(std::hypot(px - c.x1, py - c.y1), c.r1, 1e-9 * std::max(1.0, c.r1)) << c.r1;
            EXPECT_NEAR(std::hypot(px - c.x2, py - c.y2), c.r2, 1e-9 * std::max(1.0, c.r2)) << c.r2;
        }
    }
}

TEST(Geometry, CircleThroughThreePoints)
{
    struct Case {
        double x1, y1, x2, y2, x3, y3;
        int found;
        double cx, cy, r;
    } cases[] = {
        {-10, 0, 0, 10, 10, 0, 1, 0, 0, 10},     // clockwise order: the same circle
        {10, 0, 0, 10, -10, 0, 1, 0, 0, 10},     // counter-clockwise
        {1, 1, 4, 5, 1, 5, 1, 2.5, 3, 2.5},      // right angle at (1, 5): centre mid-hypotenuse
        {0, 0, 5, 5, 10, 10, 0, 99, 99, 99},     // collinear
        {3, 4, 3, 4, 7, 1, 0, 99, 99, 99},       // P2 = P1
        {0, 0, 1, 0, 0.5, 0.00004, 0, 99, 99, 99}, // |det| below the tolerance
    };
    for (const auto& c : cases) {
        double cx = 99, cy = 99, r = 99;
        EXPECT_EQ(CircleFrom3Points(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, &cx, &cy, &r), c.found) << c.x1 << "," << c.y1;
        EXPECT_NEAR(cx, c.cx, 1e-9);
        EXPECT_NEAR(cy, c.cy, 1e-9);
        EXPECT_NEAR(r, c.r, 1e-9);
    }
}

TEST(Geometry, ConstructionFootLiesOnTheLineAtRightAngles)
{
    double fx = 0, fy = 0;
    ASSERT_EQ(ConstructionFoot(0, 0, kPi / 6, 10, 10, &fx, &fy), 1);
    EXPECT_NEAR(fx, 11.830127018922193, 1e-9);
    EXPECT_NEAR(fy, 6.830127018922193, 1e-9);
    ASSERT_EQ(ConstructionFoot(2, 3, kHalfPi, -4, 8, &fx, &fy), 1); // vertical line through (2, 3)
    EXPECT_NEAR(fx, 2, 1e-9);
    EXPECT_NEAR(fy, 8, 1e-9);
}

TEST(Geometry, PseudoAngles)
{
    struct { double angle, pseudo; } angles[] = {
        {0, 0}, {kHalfPi, 1}, {kPi, 2}, {-kHalfPi, 3}, {kTwoPi, 4}, {5e-13, 0}, {-5e-13, 0},
        {kPi / 4, std::tan(kPi / 8)}, {kTwoPi + kPi, 2}, {-kTwoPi - kHalfPi, 3},
    };
    for (auto c : angles) EXPECT_NEAR(AngleToPseudoAngle(c.angle), c.pseudo, 1e-15) << c.angle;
    EXPECT_EQ(AngleToPseudoAngle(kTwoPi), 4.0);
    EXPECT_EQ(PseudoAngleToAngle(4), 0.0);
    EXPECT_EQ(PseudoAngleToAngle(-1), 0.0);

    // Round trips over the whole turn.
    for (int i = 0; i < 720; ++i) {
        double a = i * kTwoPi / 720;
        EXPECT_NEAR(PseudoAngleToAngle(AngleToPseudoAngle(a)), a, 1e-12) << i;
        double x, y;
        PointOnCircleAtPseudoAngle(1, 2, 3, AngleToPseudoAngle(a), &x, &y);
        EXPECT_NEAR(x, 1 + 3 * std::cos(a), 1e-12) << i;
        EXPECT_NEAR(y, 2 + 3 * std::sin(a), 1e-12) << i;
        EXPECT_NEAR(PseudoAngleOfDirection(1, 2, x, y), AngleToPseudoAngle(a), 1e-9) << i;
    }

    struct { double dx, dy, pseudo; } directions[] = {
        {1, 0, 0}, {0, 1, 1}, {-1, 0, 2}, {0, -1, 3}, {1, -0.00001, 4}, {0.00004, 1, 1}, {0, 0, 1},
        {-1, 0.00004, 2}, {-0.00004, -1, 3}, {1, 1, std::tan(kPi / 8)}, {-1, -1, 2 + std::tan(kPi / 8)},
    };
    for (auto c : directions) EXPECT_NEAR(PseudoAngleOfDirection(5, 5, 5 + c.dx, 5 + c.dy), c.pseudo, 1e-12) << c.dx << "," << c.dy;
}

TEST(Geometry, ArcRangeAndDistance)
{
    // The right half of a circle: from 3pi/2 through 0 to pi/2.
    const double s = 3 * kHalfPi, e = kHalfPi;
    struct { double px, py; int strict, inclusive; } cases[] = {
        {1, 0, 1, 1}, {-1, 0, 0, 0}, {0, 1, 0, 1}, {0, -1, 0, 1}, {1, 1, 1, 1}, {-1, -1, 0, 0},
    };
    for (auto c : cases) {
        EXPECT_EQ(PseudoAngleInArc(0, 0, s, e, c.px, c.py), c.strict) << c.px << "," << c.py;
        EXPECT_EQ(PseudoAngleInArcInclusive(0, 0, s, e, c.px, c.py), c.inclusive) << c.px << "," << c.py;
    }
    // An arc that does not pass through angle 0.
    EXPECT_EQ(PseudoAngleInArc(0, 0, 0.5, 2.0, 0, 1), 1);
    EXPECT_EQ(PseudoAngleInArc(0, 0, 0.5, 2.0, 1, 0), 0);

    EXPECT_NEAR(ArcPointDistance(0, 0, 5, s, e, 8, 0), 3, kEps);     // radial
    EXPECT_NEAR(ArcPointDistance(0, 0, 5, s, e, -3, 5), 3, 1e-12);  // nearest end (0, 5)
    EXPECT_NEAR(ArcPointDistance(0, 0, 5, s, e, -4, -5), 4, 1e-12); // nearest end (0, -5)
}

TEST(Geometry, NormalizeArcAngles)
{
    struct { double s, e, ns, ne; } cases[] = {
        {350, 10, -10, 10},   // passes through 0
        {10, 350, 10, 350},   // already ordered
        {-350, -400, -710 + 360, -400 + 360}, // start shifted below one turn back
        {-100, 300, -100 + 360, 300},        // more than a turn apart
    };
    for (auto c : cases) {
        double s = DegreesToRadians(c.s), e = DegreesToRadians(c.e);
        NormalizeArcAngles(&s, &e);
        EXPECT_NEAR(RadiansToDegrees(s), c.ns, 1e-9) << c.s << "," << c.e;
        EXPECT_NEAR(RadiansToDegrees(e), c.ne, 1e-9) << c.s << "," << c.e;
    }
}

TEST(Geometry, ArcInOneTurnKeepsTheArcsPoints)
{
    // Stored angles from -4π to 4π: the start in the first turn at the stored start's point, the
    // sweep the turn from start to end counter-clockwise, never more than one.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> angle(-4 * M_PI, 4 * M_PI);
    for (int i = 0; i < 2000; ++i) {
        const double s0 = angle(random), e0 = i % 5 == 0 ? s0 + 2 * M_PI * (i % 3) : angle(random);
        double s = s0, e = e0;
        ArcInOneTurn(&s, &e);
        ASSERT_GE(s, 0.0);
        ASSERT_LT(s, 2 * M_PI);
        ASSERT_GE(e - s, 0.0);
        ASSERT_LE(e - s, 2 * M_PI + 1e-12);
        EXPECT_NEAR(std::cos(s), std::cos(s0), 1e-12);
        EXPECT_NEAR(std::sin(s), std::sin(s0), 1e-12);
        if (e0 - s0 > 2 * M_PI) {
            EXPECT_NEAR(e - s, 2 * M_PI, 1e-12) << s0 << " " << e0; // more than a turn: one turn
        } else {
            EXPECT_NEAR(std::cos(e), std::cos(e0), 1e-12);
            EXPECT_NEAR(std::sin(e), std::sin(e0), 1e-12);
            if (e0 >= s0) {
                EXPECT_NEAR(e - s, e0 - s0, 1e-12);
            }
        }
    }
    double s = std::nan(""), e = 1;
    ArcInOneTurn(&s, &e);
    EXPECT_TRUE(std::isnan(s));
    EXPECT_EQ(e, 1);
}

TEST(Geometry, ArcBoxHoldsEveryPointOfTheArcAndTouchesIt)
{
    std::mt19937_64 random(8);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 500; ++i) {
        const double cx = unit(random) * 100 - 50, cy = unit(random) * 100 - 50;
        const double r = (i % 10 == 0 ? -1 : 1) * (0.1 + unit(random) * 50); // a mirrored radius too
        const double s = (unit(random) * 2 - 1) * 4 * M_PI, e = s + unit(random) * 2 * M_PI;
        double x0, y0, x1, y1;
        ArcBox(cx, cy, r, s, e, &x0, &y0, &x1, &y1);
        double bx0 = 1e9, by0 = 1e9, bx1 = -1e9, by1 = -1e9;
        for (int k = 0; k <= 5000; ++k) {
            const double t = s + (e - s) * k / 5000;
            const double x = cx + r * std::cos(t), y = cy + r * std::sin(t);
            bx0 = std::min(bx0, x), by0 = std::min(by0, y), bx1 = std::max(bx1, x), by1 = std::max(by1, y);
        }
        const double tol = 1e-9 * (1 + std::fabs(r)), sampled = std::fabs(r) * (1 - std::cos(M_PI / 5000)) + tol;
        EXPECT_LE(x0, bx0 + tol);
        EXPECT_LE(y0, by0 + tol);
        EXPECT_GE(x1, bx1 - tol);
        EXPECT_GE(y1, by1 - tol);
        EXPECT_GE(x0, bx0 - sampled);
        EXPECT_GE(y0, by0 - sampled);
        EXPECT_LE(x1, bx1 + sampled);
        EXPECT_LE(y1, by1 + sampled);
    }
}

} // namespace
