/*
 * Checks BulgeArc, an arc held as its two ends and a bulge. The bulge is the tangent of a quarter
 * of the sweep and is positive when the arc runs anticlockwise. Hand cases on the unit quarter
 * circle fix centre, radius, derivatives, length and direction. Seeded random arcs check
 * properties across many shapes, including parameters outside 0 to 1, which continue round the
 * circle. Further tests cover point projection; the constructors from points, tangents, centre and
 * angles; corner and join arcs; sweep, complement, sub- and super-arcs; boxes; offsets and
 * transforms. The near-whole-turn test runs under two tolerances set through ScopedTolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "kernel/curve/BoundingBox.h"
#include "kernel/curve/BulgeArc.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/curve/Transform2D.h"

namespace {

// A quarter turn: π/2 divided by 4 is π/8.
const double Tan8 = std::tan(M_PI / 8); // quarter circle
// Runs anticlockwise from (1, 0) to (0, 1) on the unit circle about the origin.
const BulgeArc Quarter{{1, 0}, Tan8, {0, 1}};

// Returns the point only; the derivative pointer is passed as null.
Point2D At(const BulgeArc& arc, double t)
{
    Point2D p;
    BulgeArcPointAndDerivative(arc, t, &p, nullptr);
    return p;
}

TEST(BulgeArc, QuarterCircleMeasures)
{
    Point2D c;
    BulgeArcCentre(Quarter, &c);
    EXPECT_NEAR(c.x, 0, 1e-15);
    EXPECT_NEAR(c.y, 0, 1e-15);
    EXPECT_NEAR(BulgeArcRadius(Quarter), 1, 1e-15);
    Point2D mid = At(Quarter, 0.5);
    EXPECT_NEAR(mid.x, std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(mid.y, std::sqrt(0.5), 1e-15);
    Point2D d;
    // At the start the derivative is (0, √2): it points along the tangent and has the chord's
    // length √2.
    BulgeArcPointAndDerivative(Quarter, 0, nullptr, &d);
    EXPECT_NEAR(d.x, 0, 1e-15);
    EXPECT_NEAR(d.y, std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(BulgeArcLength(Quarter), M_PI / 2, 1e-15);
    EXPECT_NEAR(BulgeArcCurvature(Quarter), 1, 1e-15);
    EXPECT_EQ(BulgeArcDirection(Quarter), 1);
}

TEST(BulgeArc, LargeArcCentreAndStraightArc)
{
    // Bulge 2 sweeps 4 atan 2, about 253.74°. The radius is the half chord over sin(2 atan 2),
    // 0.7071 / 0.8 = 0.8839, and the centre lies at (0.875, 0.875).
    const BulgeArc big{{1, 0}, 2, {0, 1}};
    Point2D c;
    BulgeArcCentre(big, &c);
    EXPECT_NEAR(c.x, 0.875, 1e-15);
    EXPECT_NEAR(c.y, 0.875, 1e-15);
    EXPECT_NEAR(4 * std::atan(2.0) * 180 / M_PI, 253.74, 0.01);
    // Steps of 0.125 are exact in binary, so the loop reaches t = 1 itself.
    for (double t = 0; t <= 1; t += 0.125)
        EXPECT_NEAR(Distance2D(At(big, t), c), 0.8838834764831844, 1e-14) << t;

    // Bulge 0 is a straight piece. Its centre comes back as the end point (3, 4), its radius as -1
    // and its length as the chord √8, and no arc geometry is given.
    const BulgeArc straight{{1, 2}, 0, {3, 4}};
    BulgeArcCentre(straight, &c);
    EXPECT_EQ(c.x, 3);
    EXPECT_EQ(c.y, 4);
    EXPECT_EQ(BulgeArcRadius(straight), -1);
    EXPECT_NEAR(BulgeArcLength(straight), std::sqrt(8.0), 1e-15);
    EXPECT_FALSE(GetBulgeArcGeometry(straight, nullptr, &c, nullptr, nullptr, nullptr, nullptr));
}

// Random arcs for the property tests: ends in a 200 mm field, bulges of both senses up to 3.
std::vector<BulgeArc> RandomArcs(int n)
{
    // A fixed seed gives the same arcs on every run.
    std::mt19937 rng(12);
    std::uniform_real_distribution<double> coord(-100, 100);
    std::uniform_real_distribution<double> bulge(-3, 3);
    std::vector<BulgeArc> arcs;
    while (static_cast<int>(arcs.size()) < n) {
        BulgeArc a{{coord(rng), coord(rng)}, bulge(rng), {coord(rng), coord(rng)}};
        // Bulges within 0.01 of zero are dropped. The radius grows as the half chord over sin(2
        // atan b), so nearly straight arcs would have very large radii.
        if (std::fabs(a.bulge) > 0.01)
            arcs.push_back(a);
    }
    return arcs;
}

TEST(BulgeArcProperties, PointsLieOnTheCircleAndDerivativesMatchDifferences)
{
    for (const BulgeArc& arc : RandomArcs(200)) {
        Point2D c;
        BulgeArcCentre(arc, &c);
        double r = BulgeArcRadius(arc);
        // -0.7 and 1.6 lie outside the arc and continue round its circle.
        for (double t : {-0.7, 0.0, 0.3, 0.5, 0.9, 1.0, 1.6}) { // also the extended parameter
            Point2D out[3];
            // Order 2 fills the point, the first derivative and the second derivative.
            EvaluateBulgeArc(arc, t, 2, out);
            EXPECT_NEAR(Distance2D(out[0], c), r, 1e-11 * (1 + r));
            // Central differences with h = 1e-5 err by about h², so each derivative is matched
            // relative to its own size.
            const double h = 1e-5;
            Point2D a[2];
            Point2D b[2];
            EvaluateBulgeArc(arc, t - h, 1, a);
            EvaluateBulgeArc(arc, t + h, 1, b);
            double scale = 1 + VectorLength(out[1]);
            EXPECT_NEAR(out[1].x, (b[0].x - a[0].x) / (2 * h), 1e-5 * scale);
            EXPECT_NEAR(out[1].y, (b[0].y - a[0].y) / (2 * h), 1e-5 * scale);
            double scale2 = 1 + VectorLength(out[2]);
            EXPECT_NEAR(out[2].x, (b[1].x - a[1].x) / (2 * h), 1e-4 * scale2);
            EXPECT_NEAR(out[2].y, (b[1].y - a[1].y) / (2 * h), 1e-4 * scale2);
            // The closed form and the homogeneous method agree on the first derivative.
            Point2D d;
            // Only the x part is compared between the closed form and the homogeneous form.
            BulgeArcPointAndDerivative(arc, t, nullptr, &d);
            EXPECT_NEAR(d.x, out[1].x, 1e-9 * scale);
        }
        // Both end tangents have the length of the chord.
        Point2D ts;
        Point2D te;
        BulgeArcStartTangent(arc, &ts);
        BulgeArcEndTangent(arc, &te);
        double chord = Distance2D(arc.P0, arc.P1);
        // The tolerance is relative to the chord.
        EXPECT_NEAR(VectorLength(ts), chord, 1e-12 * chord);
        EXPECT_NEAR(VectorLength(te), chord, 1e-12 * chord);
    }
}

TEST(BulgeArcProperties, ProjectionRoundTripsAndFindsTheRayPoint)
{
    for (const BulgeArc& arc : RandomArcs(200)) {
        Point2D c;
        BulgeArcCentre(arc, &c);
        for (double t : {0.0, 0.2, 0.5, 0.8, 1.0}) {
            Point2D p = At(arc, t);
            // Points on the ray from the centre, inside and outside the circle, project back to t.
            for (double k : {0.3, 1.0, 2.5}) {
                // q lies on the ray from the centre through p, at 0.3, 1 and 2.5 times the radius,
                // so its foot must be p.
                Point2D q{c.x + k * (p.x - c.x), c.y + k * (p.y - c.y)};
                // -9 is never an in-range answer, so a result that was not written fails the
                // check.
                double u = -9;
                Point2D foot;
                ASSERT_TRUE(ProjectPointOnBulgeArc(arc, q, &u, &foot)) << t << " " << k;
                EXPECT_NEAR(u, t, 1e-9);
                EXPECT_NEAR(foot.x, p.x, 1e-9);
                EXPECT_NEAR(foot.y, p.y, 1e-9);
            }
        }
    }
}

// A point a little off the circle near either end of an arc projects onto the circle's point on
// its ray from the centre to a rounding step of the coordinates: the parameter of a point near the
// end is no difference of nearly equal numbers. Two copies of an arc a hair apart, crossing at a
// glancing angle near their ends, then find their crossing at one place.
TEST(BulgeArcProperties, ProjectionNearTheEndsKeepsItsDigits)
{
    std::mt19937 rng(83);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 300; ++i) {
        // Centres lie within ±100, radii run from 0.5 to 20.5, and sweeps from 0.2 to 6.1 rad
        // either way round.
        Point2D c{200 * unit(rng) - 100, 200 * unit(rng) - 100};
        double r = 0.5 + 20 * unit(rng);
        double a0 = 2 * M_PI * unit(rng);
        double sweep = (0.2 + 5.9 * unit(rng)) * (unit(rng) < 0.5 ? -1 : 1);
        if (i % 5 == 0)
            sweep = std::copysign(M_PI, sweep); // half circles, as a full circle's halves
        auto onCircle = [&](double a) { return Point2D{c.x + r * std::cos(a), c.y + r * std::sin(a)}; };
        const BulgeArc arc{onCircle(a0), std::tan(sweep / 4), onCircle(a0 + sweep)};
        // Rounding of a coordinate grows with its size, so 2e-15 of this sum is a few rounding
        // steps.
        const double scale = r + std::fabs(c.x) + std::fabs(c.y);
        // Points at fractions delta and 1 - delta of the sweep sit near each end. They are moved
        // radially by -1e-6, 0 or 1e-6 of the radius.
        for (double delta : {1e-2, 1e-4, 1e-6, 1e-8})
            for (double fraction : {delta, 1.0 - delta})
                for (double off : {-1e-6, 0.0, 1e-6}) {
                    double a = a0 + fraction * sweep;
                    Point2D q{c.x + (1 + off) * r * std::cos(a), c.y + (1 + off) * r * std::sin(a)};
                    double t = -9;
                    Point2D foot;
                    SCOPED_TRACE(testing::Message() << "arc " << i << " at " << fraction << " off " << off);
                    ASSERT_TRUE(ProjectPointOnBulgeArc(arc, q, &t, &foot));
                    Point2D exact = onCircle(a);
                    EXPECT_LE(Distance2D(foot, exact), 2e-15 * scale);
                }
    }
}

TEST(BulgeArc, ProjectionCases)
{
    double t = 0;
    Point2D foot;
    // (2, 2) lies on the ray through the arc's midpoint, so t is 0.5.
    ASSERT_TRUE(ProjectPointOnBulgeArc(Quarter, {2, 2}, &t, &foot));
    EXPECT_NEAR(t, 0.5, 1e-15);
    EXPECT_NEAR(foot.x, std::sqrt(0.5), 1e-15);
    // (5, -1) projects before the start, so the call returns false, yet t is still written.
    EXPECT_FALSE(ProjectPointOnBulgeArc(Quarter, {5, -1}, &t, &foot));
    EXPECT_NEAR(t, -0.146023944051764, 1e-12); // written although outside the arc
    EXPECT_FALSE(ProjectPointOnBulgeArc(Quarter, {0, 0}, &t, nullptr)); // the centre
    double distance = 0;
    // The limit is on |dx| + |dy| (1.586 here); the distance out is Euclidean.
    EXPECT_TRUE(ProjectPointOnBulgeArcWithin(Quarter, {1.5, 1.5}, 1.6, &t, &distance));
    // The foot is (√0.5, √0.5), so |dx| + |dy| = 1.586: it passes the limit 1.6 and fails 1.5. The
    // distance reported is √4.5 - 1.
    EXPECT_NEAR(distance, std::hypot(1.5, 1.5) - 1, 1e-15);
    EXPECT_FALSE(ProjectPointOnBulgeArcWithin(Quarter, {1.5, 1.5}, 1.5, &t, &distance));
}

TEST(BulgeArc, Constructors)
{
    BulgeArc a;
    // A third point at 10° lies on the short anticlockwise way, a quarter turn. One at 225° forces
    // the long way clockwise: a sweep of -3π/2 and bulge -tan(3π/8) = -(1 + √2).
    MakeBulgeArcThroughPoints({1, 0}, {std::cos(M_PI / 18), std::sin(M_PI / 18)}, {0, 1}, &a);
    EXPECT_NEAR(a.bulge, Tan8, 1e-14);
    MakeBulgeArcThroughPoints({1, 0}, {std::cos(1.25 * M_PI), std::sin(1.25 * M_PI)}, {0, 1}, &a);
    EXPECT_NEAR(a.bulge, -1 - std::sqrt(2.0), 1e-13);
    // Starting up along (0, 1) takes the short quarter. Starting down along (0, -1) takes three
    // quarters clockwise.
    ASSERT_NE(MakeBulgeArcFromStartTangent({1, 0}, {0, 1}, {0, 1}, &a), nullptr);
    EXPECT_NEAR(a.bulge, Tan8, 1e-15);
    ASSERT_NE(MakeBulgeArcFromStartTangent({1, 0}, {0, -1}, {0, 1}, &a), nullptr);
    EXPECT_NEAR(a.bulge, -1 - std::sqrt(2.0), 1e-14);
    // The end lies on the start, so no arc is made and the bulge is left at 0.
    EXPECT_EQ(MakeBulgeArcFromStartTangent({1, 0}, {0, 1}, {1, 0}, &a), nullptr);
    EXPECT_EQ(a.bulge, 0);
    // A tangent straight back along the chord would need a whole circle.
    EXPECT_EQ(MakeBulgeArcFromStartTangent({0, 0}, {-1, 0}, {1, 0}, &a), nullptr);
    EXPECT_EQ(a.bulge, 0);

    // Leaving (1, 0) along (0, 1) and arriving at (0, 1) along (-1, 0) gives the same quarter.
    ASSERT_NE(MakeBulgeArcFromTangents({1, 0}, {0, 1}, {0, 1}, {-1, 0}, &a), nullptr);
    EXPECT_NEAR(a.bulge, Tan8, 1e-15);
    EXPECT_EQ(MakeBulgeArcFromTangents({0, 0}, {1, 0}, {2, 0}, {1, 0}, &a), nullptr); // straight

    for (int direction : {1, -1}) {
        // The same ends about the origin give the quarter anticlockwise and the three-quarter arc
        // clockwise.
        MakeBulgeArcFromCentre({1, 0}, {0, 1}, {0, 0}, direction, &a);
        EXPECT_NEAR(a.bulge, direction == 1 ? Tan8 : -1 - std::sqrt(2.0), 1e-14);
    }
    MakeBulgeArcFromCentre({1, 0}, {-1, 0}, {0, 0}, -1, &a); // opposite ends
    // A half turn clockwise has bulge -1.
    EXPECT_NEAR(a.bulge, -1, 1e-15);

    // Centre (1, 1), radius 2, start angle 0, sweep π/2 clockwise: the arc runs from (3, 1) to (1,
    // -1) with bulge -tan(π/8).
    MakeBulgeArcFromAngles({1, 1}, 2, 0, M_PI / 2, -1, &a);
    EXPECT_NEAR(a.P1.x, 1, 1e-15);
    EXPECT_NEAR(a.P1.y, -1, 1e-15);
    EXPECT_NEAR(a.bulge, -Tan8, 1e-15);

    Point2D c;
    // The circle touching the x axis at the origin and passing through (1, 1) has centre (0, 1)
    // and radius 1.
    ASSERT_TRUE(CircleCentreFromPointTangentPoint({0, 0}, {1, 0}, {1, 1}, &c));
    EXPECT_NEAR(c.x, 0, 1e-15);
    EXPECT_NEAR(c.y, 1, 1e-15);
    EXPECT_FALSE(CircleCentreFromPointTangentPoint({0, 0}, {1, 0}, {3, 0}, &c)); // on the tangent
    EXPECT_EQ(CopyBulgeArc(nullptr, &a), nullptr);
}

TEST(BulgeArc, CornerAndJoinArcs)
{
    // Each case turns from t0 to t1, and the bulge is tan(turn / 4). A turn of π/2 gives tan(π/8),
    // -3π/4 gives -tan(3π/16), π gives 1 and no turn gives 0.
    struct Case {
        Point2D t0, t1;
        double bulge;
    } cases[] = {
        {{1, 0}, {0, 1}, Tan8},                                                       // left turn 90°
        {{1, 0}, {std::cos(-0.75 * M_PI), std::sin(-0.75 * M_PI)}, -std::tan(0.75 * M_PI / 4)}, // right turn 135°
        {{1, 0}, {-1, 0}, 1},                                                          // U-turn
        {{2, 0}, {2, 0}, 0},                                                           // straight on
    };
    for (const Case& c : cases) {
        BulgeArc a;
        // In every case the corner arc of radius 1 at (5, 5) starts at (5, 4).
        CornerArc({5, 5}, 1, c.t0, c.t1, &a);
        EXPECT_NEAR(a.bulge, c.bulge, 1e-12);
        EXPECT_NEAR(a.P0.x, 5, 1e-15);
        EXPECT_NEAR(a.P0.y, 4, 1e-15);
        BulgeArc join;
        OffsetJoinArc({5, 5}, {5, 5}, c.t0, c.t1, 1, &join);
        EXPECT_NEAR(join.bulge, c.bulge, 1e-12); // finite at the U-turn as well
    }
}

TEST(BulgeArc, SweepComplementAndSubArcs)
{
    // Bulge 1 is the upper half of the unit circle; the span 0 to 2 covers it and its complement.
    const BulgeArc half{{1, 0}, 1, {-1, 0}};
    EXPECT_EQ(BulgeArcSweep(half, 0, 2), 2 * 3.141592653589793);
    // Sweeps add across t = 1, the seam between the arc and its complement.
    EXPECT_NEAR(BulgeArcSweep(half, 0.25, 1.75), BulgeArcSweep(half, 0.25, 1) + BulgeArcSweep(half, 1, 1.75), 1e-15);
    EXPECT_NEAR(BulgeArcSweep(Quarter, 0, 1), M_PI / 2, 1e-15);

    BulgeArc comp;
    // The complement runs back from (0, 1) to (1, 0) over the other three quarters: bulge
    // tan(3π/8) = 1 + √2.
    ASSERT_NE(ComplementBulgeArc(Quarter, &comp), nullptr);
    EXPECT_NEAR(comp.bulge, 1 + std::sqrt(2.0), 1e-14);
    EXPECT_EQ(comp.P0.y, 1);
    EXPECT_EQ(comp.P1.x, 1);
    BulgeArc straight{{0, 0}, 0, {1, 0}};
    // A straight piece has no complement.
    EXPECT_EQ(ComplementBulgeArc(straight, &straight), nullptr);

    BulgeArc first;
    BulgeArc second;
    // Each half of the quarter sweeps π/4 with bulge tan(π/16); the first half ends at the 45°
    // point.
    SplitBulgeArcInHalf(Quarter, &first, &second);
    EXPECT_NEAR(At(first, 1).x, std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(first.bulge, std::tan(M_PI / 16), 1e-15);
    BulgeArc sub;
    BulgeSubArc(Quarter, 0.25, 0.75, &sub);
    // The middle half shares the quarter's midpoint.
    EXPECT_NEAR(At(sub, 0.5).x, std::sqrt(0.5), 1e-14); // same midpoint
    BulgeArc super;
    // Given the sub-arc and where it sat, the super-arc rebuilds the quarter. An empty range gives
    // nothing.
    ASSERT_NE(BulgeArcSuperArc(sub, 0.25, 0.75, &super), nullptr);
    EXPECT_NEAR(super.bulge, Tan8, 1e-14);
    EXPECT_NEAR(super.P0.x, 1, 1e-14);
    EXPECT_EQ(BulgeArcSuperArc(sub, 0.5, 0.5, &super), nullptr);
    BulgeArc r;
    // Reversing swaps the ends and negates the bulge exactly.
    ReverseBulgeArc(Quarter, &r);
    EXPECT_EQ(r.bulge, -Tan8);
    EXPECT_EQ(r.P0.y, 1);
}

TEST(BulgeArc, BoxesIncludeAxisExtremes)
{
    const BulgeArc big{{1, 0}, 2, {0, 1}}; // centre (0.875, 0.875), radius 0.8839
    BoundingBox box;
    BulgeArcSpanBox(big, 0, 1, &box);
    double r = 0.8838834764831844;
    // From -81.9° round to 171.9° about the centre: through 0° and 90°, not 180° or 270°.
    EXPECT_NEAR(box.xmin, 0, 1e-14);
    EXPECT_NEAR(box.ymin, 0, 1e-14);
    EXPECT_NEAR(box.xmax, 0.875 + r, 1e-14);
    EXPECT_NEAR(box.ymax, 0.875 + r, 1e-14);
    BulgeArcSpanBox(Quarter, 0, 1, &box);
    EXPECT_NEAR(box.xmin, 0, 1e-15);
    EXPECT_NEAR(box.xmax, 1, 1e-15);
    double params[2];
    EXPECT_EQ(BulgeArcAxisExtremeParams(Quarter, 0, params), 1); // the end at (0, 1) is the top
}

TEST(BulgeArcProperties, ArcsNearAWholeTurnKeepTheirBoxesAndTangents)
{
    // Arcs a hair short of a whole turn, near the origin and far from it, either way round, under
    // the default and the pocket tolerance: the box holds the circle's points farthest along each
    // axis that the arc passes (found here by angle), and the arc rebuilt from its start tangent
    // and ends is the same arc.
    std::mt19937 random(8101);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (double tolerance : {1e-12, 1e-6}) {
        ScopedTolerance scoped(tolerance);
        for (double gap : {0.6, 0.01, 2e-3, 2e-4, 2e-5})
            for (int k = 0; k < 12; ++k) {
                // k chooses the radius by k % 3 and the direction by k % 4. Even k puts the centre
                // near the origin; odd k puts it some 2e4 to 4e4 away.
                const double r = k % 3 == 0 ? 0.5 : k % 3 == 1 ? 30.0 : 800.0;
                const Point2D c = k % 2 == 0 ? Point2D{unit(random) * 10, unit(random) * 10}
                                             : Point2D{2e4 * (1 + unit(random)), -1.5e4 * (1 + unit(random))};
                const double start = unit(random) * 2 * M_PI;
                const int direction = k % 4 < 2 ? 1 : -1;
                const double sweep = 2 * M_PI - gap;
                BulgeArc arc;
                MakeBulgeArcFromAngles(c, r, start, sweep, direction, &arc);
                // The wanted box starts from the two ends.
                BoundingBox want{arc.P0.x, arc.P0.y, arc.P0.x, arc.P0.y};
                GrowBoxByPoint(&want, arc.P1);
                for (int q = 0; q < 4; ++q) {
                    // How far round from the start, in the arc's direction, the circle's point at
                    // q quarter turns lies. Adding 8π keeps the argument of fmod positive, so turn
                    // falls in [0, 2π).
                    double turn = std::fmod(direction * (q * M_PI / 2 - start) + 8 * M_PI, 2 * M_PI);
                    if (turn <= sweep)
                        GrowBoxByPoint(&want, Point2D{c.x + r * std::cos(q * M_PI / 2), c.y + r * std::sin(q * M_PI / 2)});
                }
                BoundingBox box;
                BulgeArcSpanBox(arc, 0, 1, &box);
                // The slack scales with the size of the coordinates.
                const double slack = 1e-9 * (r + std::fabs(c.x) + std::fabs(c.y));
                EXPECT_NEAR(box.xmin, want.xmin, slack) << gap << " " << k;
                EXPECT_NEAR(box.ymin, want.ymin, slack) << gap << " " << k;
                EXPECT_NEAR(box.xmax, want.xmax, slack) << gap << " " << k;
                EXPECT_NEAR(box.ymax, want.ymax, slack) << gap << " " << k;
                if (r * gap < 1e-4)
                    continue; // ends that near are one point under the coarser tolerance
                Point2D tangent;
                BulgeArcPointAndDerivative(arc, 0, nullptr, &tangent);
                BulgeArc rebuilt;
                ASSERT_NE(MakeBulgeArcFromStartTangent(arc.P0, tangent, arc.P1, &rebuilt), nullptr) << tolerance << " " << gap << " " << k;
                // Compared as sweeps, 4 atan(bulge), to a millionth of a radian.
                EXPECT_NEAR(4 * std::atan(rebuilt.bulge), 4 * std::atan(arc.bulge), 1e-6) << gap << " " << k;
            }
    }
}

TEST(BulgeArc, OffsetsSignAndCollapse)
{
    BulgeArc out;
    ASSERT_TRUE(OffsetBulgeArc(Quarter, 0.5, &out)); // right of a counter-clockwise arc: outwards
    // The outward offset has radius 1.5 and starts at (1.5, 0).
    EXPECT_NEAR(BulgeArcRadius(out), 1.5, 1e-14);
    EXPECT_NEAR(out.P0.x, 1.5, 1e-15);
    // An inward offset leaving 1e-6 of radius still succeeds; -1.5 would pass the centre, so it
    // fails.
    EXPECT_TRUE(OffsetBulgeArc(Quarter, -1 + 1e-6, &out));
    EXPECT_NEAR(BulgeArcRadius(out), 1e-6, 1e-12);
    EXPECT_FALSE(OffsetBulgeArc(Quarter, -1.5, &out));
    BulgeArc clockwise;
    ReverseBulgeArc(Quarter, &clockwise);
    ASSERT_TRUE(OffsetBulgeArc(clockwise, 0.5, &out)); // right of a clockwise arc: inwards
    EXPECT_NEAR(BulgeArcRadius(out), 0.5, 1e-14);
    BulgeArc scaled;
    // Scaling by 3 about the centre gives radius 3.
    ScaleBulgeArcAboutCentre(Quarter, 3, &scaled);
    EXPECT_NEAR(BulgeArcRadius(scaled), 3, 1e-14);
    EXPECT_TRUE(OffsetBulgeArcFromCentre(Quarter, 2, &scaled));
    EXPECT_FALSE(OffsetBulgeArcFromCentre(clockwise, 2, &scaled));
}

TEST(BulgeArc, Transforms)
{
    BulgeArc out;
    // Negating x reverses the turning sense, so the bulge changes sign and the start moves to (-1,
    // 0).
    AffineTransform2D mirror{-1, 0, 0, 0, 1, 0};
    ASSERT_TRUE(TransformBulgeArc(Quarter, mirror, &out));
    EXPECT_EQ(out.bulge, -Tan8);
    EXPECT_EQ(out.P0.x, -1);
    AffineTransform2D stretch{2, 0, 0, 0, 3, 0};
    // 7 marks out, so the failed stretch can be seen to write nothing.
    out.bulge = 7;
    EXPECT_FALSE(TransformBulgeArc(Quarter, stretch, &out));
    EXPECT_EQ(out.bulge, 7); // nothing written
    // This mirror sends the end (0, 1) to (0, -1) and flips the sign of the bulge.
    MirrorBulgeArc(Quarter, {0, 0}, {0, 1}, &out);
    EXPECT_EQ(out.bulge, -Tan8);
    EXPECT_EQ(out.P1.y, -1);
    // This rotation carries the start from (1, 0) to (0, 1).
    RotateBulgeArc(Quarter, {0, 0}, 0, 1, &out);
    EXPECT_NEAR(out.P0.y, 1, 1e-15);
    ScaleBulgeArc(Quarter, {1, 1}, 2, &out);
    EXPECT_EQ(out.P0.x, 3);
}

} // namespace
