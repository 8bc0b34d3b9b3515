/*
 * Tests for the arc and line intersection kernels beneath the curve records. They cover bulge arcs
 * given as start point, bulge and end point, ArcGeometry circles and arcs, and span routines that
 * limit both to parameter ranges. The tests fix the results: a count, 0 for none, and -1 where
 * IntersectArcArc or IntersectBulgeArcs sees two identical circles. Result types are 1 for a
 * crossing, 2 for a tangent touch, -2 for each end of a common run and -1 for arcs that meet only
 * at end points. Precision tests cover crossings far from the origin and nearly concentric
 * circles, plus a random check that every result lies on both curves inside both spans.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/ArcSpanIntersect.h"
#include "kernel/curve/BulgeArcIntersect.h"
#include "kernel/curve/LineGeometry.h"
#include "tests/kernel/curve/CurveTestSupport.h"

namespace {

// tan(pi/8) is the bulge of a quarter turn, since the bulge is the tangent of a quarter of the
// sweep.
const double IntersectTan8 = std::tan(M_PI / 8);

TEST(BulgeArcIntersect, ArcAndLine)
{
    const BulgeArc quarter{{1, 0}, IntersectTan8, {0, 1}};
    double tArc[2], tLine[2];
    Point2D points[2];
    int32_t types[2];
    // The diagonal meets the quarter arc at 45 degrees, its midpoint t 0.5; that point (sqrt 0.5,
    // sqrt 0.5) sits sqrt(0.5)/2 = sqrt(2)/4 along the line to (2,2).
    ASSERT_EQ(IntersectBulgeArcWithLine(quarter, LineGeometry{{0, 0}, {2, 2}}, tArc, tLine, points, types), 1);
    EXPECT_NEAR(tArc[0], 0.5, 1e-15);
    EXPECT_NEAR(tLine[0], std::sqrt(2.0) / 4, 1e-15);
    EXPECT_NEAR(points[0].x, std::sqrt(0.5), 1e-15);
    EXPECT_EQ(types[0], 1);
    // Tangent at the arc's midpoint: one result of type 2.
    double s = std::sqrt(0.5);
    // This line runs along (-1,1) through (s,s), square to the radius there, so it only touches;
    // the looser 1e-7 allows for a tangent point being poorly fixed in t.
    ASSERT_EQ(IntersectBulgeArcWithLine(quarter, LineGeometry{{s + 1, s - 1}, {s - 1, s + 1}}, tArc, tLine, points, types), 1);
    EXPECT_EQ(types[0], 2);
    EXPECT_NEAR(tArc[0], 0.5, 1e-7);
    // A straight arc on the line: the overlap of the two segments.
    const BulgeArc chord{{0, 0}, 0, {2, 0}};
    // Bulge 0 makes the arc the chord along x 0..2, and its overlap with the line from x 1 to x 3
    // gives two type -2 ends.
    ASSERT_EQ(IntersectBulgeArcWithLine(chord, LineGeometry{{1, 0}, {3, 0}}, tArc, tLine, points, types), 2);
    EXPECT_EQ(types[0], -2);
}

TEST(BulgeArcIntersect, ArcsOnOneCircle)
{
    const BulgeArc upper{{1, 0}, IntersectTan8, {0, 1}};          // 0° to 90°
    const BulgeArc lower{{-1, 0}, IntersectTan8, {0, -1}};        // 180° to 270°
    const BulgeArc overlapping{{std::sqrt(0.5), std::sqrt(0.5)}, IntersectTan8, {-std::sqrt(0.5), std::sqrt(0.5)}}; // 45° to 135°
    const BulgeArc following{{0, 1}, IntersectTan8, {-1, 0}};     // 90° to 180°
    double ta[2], tb[2];
    Point2D points[2];
    int32_t types[2];
    // Arcs on one circle make IntersectBulgeArcs return -1, and the overlap routine finds no
    // common part between the 0..90 and 180..270 degree arcs.
    EXPECT_EQ(IntersectBulgeArcs(upper, lower, ta, tb, points, types), -1);
    EXPECT_EQ(OverlapBulgeArcs(upper, lower, ta, tb, points, types), 0);

    // upper and overlapping share 45..90 degrees: one end is b's start at 45 degrees and the other
    // is a's end at t 1.
    ASSERT_EQ(OverlapBulgeArcs(upper, overlapping, ta, tb, points, types), 2);
    EXPECT_EQ(types[0], -2);
    EXPECT_EQ(types[1], -2);
    EXPECT_NEAR(ta[1], 1, 1e-15);            // a's end lies inside b
    EXPECT_NEAR(points[0].x, std::sqrt(0.5), 1e-15); // b's start projected onto a

    // following starts where upper ends, at 90 degrees, so they meet at a single touch of type -1.
    ASSERT_EQ(OverlapBulgeArcs(upper, following, ta, tb, points, types), 1);
    EXPECT_EQ(types[0], -1);

    // The same arc, either way round, is one common run.
    BulgeArc reversed;
    ReverseBulgeArc(upper, &reversed);
    for (const BulgeArc& other : {upper, reversed}) {
        ASSERT_EQ(OverlapBulgeArcs(upper, other, ta, tb, points, types), 2);
        EXPECT_EQ(types[0], -2);
        EXPECT_EQ(types[1], -2);
    }
    // Two arcs that only share their end points touch twice.
    BulgeArc rest;
    // The complement covers the rest of the circle and shares only upper's two end points, giving
    // two touches of type -1.
    ComplementBulgeArc(upper, &rest);
    ASSERT_EQ(OverlapBulgeArcs(upper, rest, ta, tb, points, types), 2);
    EXPECT_EQ(types[0], -1);
    EXPECT_EQ(types[1], -1);
}

TEST(ArcIntersect, LineAndCircle)
{
    ArcGeometry circle = Circle({0, 0}, 1);
    double tLine[2], tArc[2];
    Point2D points[2];
    int32_t types[2];
    uint8_t flags[2];
    // The horizontal diameter crosses at (1,0) and (-1,0), angles 0 and pi, so the arc parameters
    // differ by 1.
    ASSERT_EQ(IntersectLineArc(LineGeometry{{-2, 0}, {2, 0}}, circle, tLine, tArc, points, types, flags), 2);
    EXPECT_EQ(types[0], 1);
    EXPECT_EQ(types[1], 1);
    EXPECT_NEAR(std::fabs(tArc[0] - tArc[1]), 1, 1e-15); // t 0 and 1: both ends of the half
    // The line y = 1 touches the top of the circle, angle pi/2, at t 0.5.
    ASSERT_EQ(IntersectLineArc(LineGeometry{{-2, 1}, {2, 1}}, circle, tLine, tArc, points, types, flags), 1);
    EXPECT_EQ(types[0], 2);
    EXPECT_NEAR(tArc[0], 0.5, 1e-15);
    // Through the lower half: parameters above 1.
    ASSERT_EQ(IntersectLineArc(LineGeometry{{0, 0}, {0, -2}}, circle, tLine, tArc, points, types, flags), 2);
    EXPECT_NEAR(std::fmax(tArc[0], tArc[1]), 1.5, 1e-15);
    EXPECT_EQ(IntersectLineArc(LineGeometry{{-2, 3}, {2, 3}}, circle, tLine, tArc, points, types, flags), 0);
}

TEST(ArcIntersect, CircleCircleCases)
{
    double tA[2], tB[2];
    Point2D points[2];
    int32_t types[2];
    uint8_t flags[2];
    ArcGeometry unit = Circle({0, 0}, 1);
    // Unit circles about (0,0) and (2,0) touch at (1,0): angle 0 on the first (t 0) and angle pi
    // on the second (t 1).
    ASSERT_EQ(IntersectArcArc(unit, Circle({2, 0}, 1), tA, tB, points, types, flags), 1); // touching
    EXPECT_EQ(types[0], 2);
    EXPECT_NEAR(points[0].x, 1, 1e-15);
    EXPECT_NEAR(tA[0], 0, 1e-15);
    EXPECT_NEAR(tB[0], 1, 1e-15);
    // An identical circle gives -1; a concentric circle of another radius and a distant circle
    // both give 0; circles one radius apart cross twice.
    EXPECT_EQ(IntersectArcArc(unit, Circle({0, 0}, 1), tA, tB, points, types, flags), -1);
    EXPECT_EQ(IntersectArcArc(unit, Circle({0, 0}, 2), tA, tB, points, types, flags), 0);
    EXPECT_EQ(IntersectArcArc(unit, Circle({5, 0}, 1), tA, tB, points, types, flags), 0);
    ASSERT_EQ(IntersectArcArc(unit, Circle({1, 0}, 1), tA, tB, points, types, flags), 2);
    EXPECT_EQ(flags[0], 0);
}

TEST(ArcIntersect, CrossingsFarFromTheOriginAreKept)
{
    // Radius 400 about the origin and radius 1 about (400.5, 0.3): two crossings whose feet
    // differ by rounding well above the bare KernelEps.
    double tA[2], tB[2];
    Point2D points[2];
    int32_t types[2];
    ArcGeometry big = Circle({0, 0}, 400);
    ArcGeometry small = Circle({400.5, 0.3}, 1);
    // The crossings are checked only by their distance to both centres; flags may be passed as
    // nullptr.
    ASSERT_EQ(IntersectArcArc(big, small, tA, tB, points, types, nullptr), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(std::hypot(points[i].x, points[i].y), 400, 1e-9);
        EXPECT_NEAR(std::hypot(points[i].x - 400.5, points[i].y - 0.3), 1, 1e-9);
    }
}

// Equal circles whose centres lie 1e-10 to 5e-8 apart cross on the line through the middle of
// the centres, square to it, a radius from it (the exact points); either circle first gives the
// same points. Circles within the point tolerance of each other all round overlap.
TEST(ArcIntersect, NearlyConcentricCirclesEitherOrder)
{
    // A fixed seed makes the random directions repeatable.
    std::mt19937 random(2);
    std::uniform_real_distribution<double> turn(0.0, 2.0 * M_PI);
    // One centre near the origin and one at 3e4 show how the rounding grows with the size of the
    // coordinates.
    for (Point2D c : {Point2D{0.3, 0.2}, Point2D{3e4, -3e4}})
        for (double d : {1e-10, 1e-9, 3e-8, 5e-8}) {
            SCOPED_TRACE(::testing::Message() << c.x << " " << d);
            double a = turn(random);
            Point2D c2{c.x + d * std::cos(a), c.y + d * std::sin(a)};
            ArcGeometry one = Circle(c, 4.7);
            ArcGeometry two = Circle(c2, 4.7);
            double tA[2], tB[2], uA[2], uB[2];
            Point2D p[2], q[2];
            int32_t types[2];
            ASSERT_EQ(IntersectArcArc(one, two, tA, tB, p, types, nullptr), 2);
            ASSERT_EQ(IntersectArcArc(two, one, uA, uB, q, types, nullptr), 2);
            // The exact crossings, from the true centres.
            Point2D m{(c.x + c2.x) / 2, (c.y + c2.y) / 2};
            // The half chord follows from Pythagoras: h squared is the radius squared minus (d/2)
            // squared.
            double h = std::sqrt(4.7 * 4.7 - d * d / 4);
            // The exact crossings sit h either side of the centres' midpoint, along the direction
            // (-sin a, cos a) square to the line joining the centres.
            Point2D exact[2] = {{m.x - h * std::sin(a), m.y + h * std::cos(a)}, {m.x + h * std::sin(a), m.y - h * std::cos(a)}};
            // At c.x 3e4 this gives about 3e-11; the position tolerance below then scales it by
            // 4.7/d, which for d 1e-10 is roughly 14.
            double rounding = 1e-15 * (std::fabs(c.x) + 10);
            for (int i = 0; i < 2; ++i) {
                // Each computed point is matched with whichever exact crossing lies nearer.
                const Point2D& e = exact[Distance2D(p[i], exact[0]) < Distance2D(p[i], exact[1]) ? 0 : 1];
                // Along the circles the crossing moves by the centres' rounding over the angle
                // between them.
                EXPECT_NEAR(Distance2D(p[i], e), 0.0, 10 * rounding * 4.7 / d) << i;
                EXPECT_NEAR(std::hypot(p[i].x - c.x, p[i].y - c.y), 4.7, 10 * rounding) << i;
                EXPECT_NEAR(std::hypot(p[i].x - c2.x, p[i].y - c2.y), 4.7, 10 * rounding) << i;
                // Swapping the argument order must give the same points, bit for bit, in reverse
                // order, with the parameters swapped between the two curves.
                EXPECT_EQ(p[i].x, q[1 - i].x);
                EXPECT_EQ(p[i].y, q[1 - i].y);
                EXPECT_EQ(tA[i], uB[1 - i]);
                EXPECT_EQ(tB[i], uA[1 - i]);
            }
        }
    ArcGeometry unit = Circle({1, 1}, 2);
    double tA[2], tB[2];
    Point2D points[2];
    int32_t types[2];
    // A centre and radius both off by 0.3 KernelEps count as the same circle; a centre shift of 3
    // KernelEps brings back two crossings.
    EXPECT_EQ(IntersectArcArc(unit, Circle({1 + 0.3 * KernelEps, 1}, 2 + 0.3 * KernelEps), tA, tB, points, types, nullptr), -1);
    EXPECT_EQ(IntersectArcArc(unit, Circle({1 + 3 * KernelEps, 1}, 2), tA, tB, points, types, nullptr), 2);
}

TEST(ArcSpanIntersect, FullCircleCrossedOnItsSecondHalfEitherOrder)
{
    ArcGeometry circle = Circle({0, 0}, 1);
    // A shallow arc bending below y = -1 from x -2 to x 2, so it can meet the unit circle only on
    // the lower half.
    ArcGeometry arc = Body({-2, -1}, -0.3, {2, -1}); // bends down through y = -1 region
    double ta[4], tb[4];
    Point2D points[4];
    int32_t types[4];
    // Span 0..2 is the whole circle; every crossing has a circle parameter above 1, and swapping
    // the inputs gives the same count with the circle's parameters in tb.
    int n = IntersectArcSpans(circle, 0, 2, arc, 0, 1, false, ta, tb, points, types);
    ASSERT_GT(n, 0);
    for (int i = 0; i < n; ++i)
        EXPECT_GT(ta[i], 1);
    int m = IntersectArcSpans(arc, 0, 1, circle, 0, 2, false, ta, tb, points, types);
    EXPECT_EQ(m, n);
    for (int i = 0; i < m; ++i)
        EXPECT_GT(tb[i], 1);
}

TEST(ArcSpanIntersect, CoCircularSpans)
{
    ArcGeometry circle = Circle({0, 0}, 1);
    double ta[4], tb[4];
    Point2D points[4];
    int32_t types[4];
    EXPECT_EQ(IntersectArcSpans(circle, 0.2, 0.8, circle, 0.5, 1.5, true, ta, tb, points, types), 0);
    // A span against itself overlaps end to end, giving two type -2 results.
    ASSERT_EQ(OverlapArcSpans(circle, 0.2, 0.8, circle, 0.2, 0.8, ta, tb, points, types), 2); // with itself
    EXPECT_EQ(types[0], -2);
    EXPECT_EQ(types[1], -2);
    // The common run is 0.5..0.8: a's end at 0.8 lies inside b and b's start at 0.5 lies inside a.
    ASSERT_EQ(IntersectArcSpans(circle, 0.2, 0.8, circle, 0.5, 1.5, false, ta, tb, points, types), 2);
    EXPECT_NEAR(ta[0], 0.8, 1e-14); // a's end inside b
    EXPECT_NEAR(ta[1], 0.5, 1e-14); // b's start inside a
    ASSERT_EQ(OverlapArcSpans(circle, 0, 2, circle, 0, 2, ta, tb, points, types), 2);
    EXPECT_EQ(types[0], -2);
    // A full circle against span 0.5..1 overlaps exactly on 0.5..1.
    ASSERT_EQ(OverlapArcArc(circle, 0, 2, circle, 0.5, 1, ta, tb, points, types), 2);
    EXPECT_NEAR(ta[0], 0.5, 1e-14);
    EXPECT_NEAR(ta[1], 1, 1e-14);
}

TEST(ArcSpanIntersect, LineThroughAFullCircleAndASpan)
{
    ArcGeometry circle = Circle({0, 0}, 1);
    double tl[2], ta[2];
    Point2D points[2];
    int32_t types[2];
    LineGeometry line{{-2, 0.5}, {2, 0.5}};
    // y = 0.5 crosses the unit circle at x = ±sqrt(0.75), once on each half of the line.
    EXPECT_EQ(IntersectLineArcSpans(line, 0, 1, circle, 0, 2, tl, ta, points, types), 2);
    EXPECT_EQ(IntersectLineArcSpans(line, 0, 0.5, circle, 0, 2, tl, ta, points, types), 1); // left half of the line
    EXPECT_LT(points[0].x, 0);
    // Circle span 0..0.4 covers angles 0 to 72 degrees; the right crossing at 30 degrees (t 1/6)
    // is inside, the left at 150 degrees (t 5/6) is not.
    EXPECT_EQ(IntersectLineArcSpans(line, 0, 1, circle, 0, 0.4, tl, ta, points, types), 1); // only the right crossing
    EXPECT_GT(points[0].x, 0);
}

// Property: every intersection of random arc and line spans lies on both curves and inside both
// spans, whichever kernel computed it.
TEST(IntersectionProperties, PointsLieOnBothCurvesInsideBothSpans)
{
    // A fixed seed keeps the 400 random rounds repeatable.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coord(-50, 50);
    std::uniform_real_distribution<double> bulge(-2.5, 2.5);
    std::uniform_real_distribution<double> unit(0, 1);
    int found = 0;
    for (int round = 0; round < 400; ++round) {
        ArcGeometry a = Body({coord(rng), coord(rng)}, bulge(rng), {coord(rng), coord(rng)});
        // Every third round b is a full circle with span 0..2; otherwise b is a bulge arc with
        // span 0..1.
        ArcGeometry b = round % 3 == 0 ? Circle({coord(rng), coord(rng)}, 1 + 40 * unit(rng))
                                       : Body({coord(rng), coord(rng)}, bulge(rng), {coord(rng), coord(rng)});
        double b0 = 0;
        double b1 = round % 3 == 0 ? 2 : 1;
        // Every sixth round, a subset of the full-circle rounds, b0 is drawn in [0,1) and b1 in
        // [b0 + 1, 2], so the span covers at least half a turn.
        if (round % 6 == 0) {
            b0 = 2 * unit(rng) * 0.5;
            b1 = b0 + 1.0 + unit(rng) * (2.0 - b0 - 1.0);
        }
        // Nearly straight arcs with bulge under 0.01 have huge radii and are skipped; b's bulge is
        // checked only when b is an arc.
        if (std::fabs(a.arc.bulge) < 0.01 || (b1 <= 1 && std::fabs(b.arc.bulge) < 0.01))
            continue;
        Point2D ca, cb;
        GetArcCentre(a, &ca);
        GetArcCentre(b, &cb);
        double ra = GetArcRadius(a);
        double rb = GetArcRadius(b);
        double ta[4], tb[4];
        Point2D points[4];
        int32_t types[4];
        int n = IntersectArcSpans(a, 0, 1, b, b0, b1, false, ta, tb, points, types);
        for (int i = 0; i < n; ++i) {
            ++found;
            // The tolerance grows with the radii as 1e-9 * (1 + ra + rb), and the parameters may
            // stray 1e-12 past the span bounds.
            double scale = 1e-9 * (1 + ra + rb);
            EXPECT_NEAR(Distance2D(points[i], ca), ra, scale);
            EXPECT_NEAR(Distance2D(points[i], cb), rb, scale);
            EXPECT_GE(ta[i], -1e-12);
            EXPECT_LE(ta[i], 1 + 1e-12);
            EXPECT_GE(tb[i], b0 - 1e-12);
            EXPECT_LE(tb[i], b1 + 1e-12);
            EXPECT_NEAR(Distance2D(At(a, ta[i]), points[i]), 0, scale);
            EXPECT_NEAR(Distance2D(At(b, tb[i]), points[i]), 0, scale);
        }
        // A random line against the same b checks the line kernel with the same conditions.
        LineGeometry line{{coord(rng), coord(rng)}, {coord(rng), coord(rng)}};
        double tl[2], tc[2];
        n = IntersectLineArcSpans(line, 0, 1, b, b0, b1, tl, tc, points, types);
        for (int i = 0; i < n; ++i) {
            ++found;
            double scale = 1e-9 * (1 + rb);
            EXPECT_NEAR(Distance2D(points[i], cb), rb, scale);
            EXPECT_GE(tl[i], -1e-12);
            EXPECT_LE(tl[i], 1 + 1e-12);
            EXPECT_GE(tc[i], b0 - 1e-12);
            EXPECT_LE(tc[i], b1 + 1e-12);
            Point2D onLine;
            InterpolatePoints(line.P0, line.P1, tl[i], &onLine);
            EXPECT_NEAR(Distance2D(onLine, points[i]), 0, scale);
            EXPECT_NEAR(Distance2D(At(b, tc[i]), points[i]), 0, scale);
        }
    }
    EXPECT_GT(found, 100); // the test exercised real crossings
}

} // namespace
