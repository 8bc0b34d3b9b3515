/*
 * Checks the curve kernel's numeric helpers, one group per test. The groups are the global
 * tolerance values, axis-exact polar angles, quadratic roots in power and Bernstein form, small
 * linear systems, a circle through three points, the binomial table, bulge and sweep formulas, and
 * bounding-box tests. Only the tolerance test changes shared state, and its ScopedTolerance guard
 * puts that state back when the test ends. Most expectations are exact equalities, so a helper
 * that rounds differently on an axis or at a tolerance edge fails here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/curve/AngleFormulas.h"
#include "kernel/curve/BoundingBox.h"
#include "kernel/curve/NumericSolvers.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/curve/Vector2D.h"

namespace {

// SetKernelTolerance sets KernelTol and derives the other two values from it. KernelEps is the
// tolerance times the ratio in force (10 here, so 1e-6 gives 1e-5), and KernelFineTol is a
// hundredth of the tolerance (1e-8).
TEST(Tolerance, SetKernelToleranceKeepsTheRatioAndRoundTrips)
{
    const ScopedTolerance kept(GetKernelTolerance()); // the ratio changed below goes back too
    SetKernelTolerance(1e-6);
    EXPECT_DOUBLE_EQ(KernelEps, 1e-5);
    EXPECT_DOUBLE_EQ(KernelTol, 1e-6);
    EXPECT_DOUBLE_EQ(KernelFineTol, 1e-8);
    EXPECT_DOUBLE_EQ(GetKernelEpsRatio(), 10.0);
    SetKernelTolerance(1e-12);
    EXPECT_DOUBLE_EQ(KernelEps, 1e-11);
    EXPECT_DOUBLE_EQ(KernelTol, 1e-12);
    EXPECT_DOUBLE_EQ(KernelFineTol, 1e-14);
    // Changing only the ratio derives KernelEps again from the current tolerance: 1e-12 × 100 =
    // 1e-10, while KernelTol stays 1e-12.
    SetKernelEpsRatio(100.0);
    EXPECT_DOUBLE_EQ(KernelEps, 1e-10);
}

// The expected angles match atan2 of the first argument over the second, moved into [0, 2π): (2,
// 0) gives π/2 and (−1, 1) gives −π/4 + 2π = 7π/4. A component of 1e-12 still yields the exact
// axis constant, and (0, 0) gives 0.
TEST(PolarAngle, ExactOnTheAxesAndNeverNegative)
{
    EXPECT_EQ(PolarAngle(0.0, 0.0), 0.0);
    EXPECT_EQ(PolarAngle(1e-12, -5.0), KernelPi);
    EXPECT_EQ(PolarAngle(-3.0, 1e-12), KernelThreeHalfPi);
    EXPECT_EQ(PolarAngle(2.0, 0.0), KernelHalfPi);
    EXPECT_NEAR(PolarAngle(-1.0, 1.0), 7.0 * M_PI / 4.0, 1e-15);
}

// One table row: the three coefficients, the expected root count (−1 when every coefficient is
// negligible), the two expected roots and the multiplicity expected for the first root.
struct QuadraticCase {
    double a, b, c;
    int count;
    double r0, r1;
    int m0;
};

TEST(SolveQuadratic, Table)
{
    const QuadraticCase cases[] = {
        {1, -2, 1, 1, 1, 0, 2},   // double root
        {1, 0, -4, 2, -2, 2, 1},  // b negligible
        {-1, 0, 4, 2, -2, 2, 1},  // negative leading coefficient, still ascending
        {1, -3, 2, 2, 1, 2, 1},   //
        {-2, 6, -4, 2, 1, 2, 1},  //
        {0, 2, -4, 1, 2, 0, 1},   // linear
        {1, 0, 4, 0, 0, 0, 0},    // no real root
        {1, 2, 5, 0, 0, 0, 0},    //
        {3, 0, 0, 1, 0, 0, 2},    // root 0 twice
        {0, 0, 0, -1, 0, 0, 0},   // everything negligible
    };
    for (const auto& c : cases) {
        double roots[2] = {99, 99};
        int32_t m[2] = {9, 9};
        int n = SolveQuadratic(c.a, c.b, c.c, roots, m);
        SCOPED_TRACE(testing::Message() << c.a << "x² + " << c.b << "x + " << c.c);
        // ASSERT ends the whole test on a wrong count, because the root checks below would read
        // slots that hold only sentinels.
        ASSERT_EQ(n, c.count);
        if (n >= 1) {
            EXPECT_NEAR(roots[0], c.r0, 1e-12);
            EXPECT_EQ(m[0], c.m0);
        }
        if (n == 2) {
            EXPECT_NEAR(roots[1], c.r1, 1e-12);
        }
    }
}

// The coefficients are Bernstein weights of a(1−t)² + 2bt(1−t) + ct², the form evaluated below.
// For example, the row {1, −2, 1} expands to 6t² − 6t + 1, whose roots are (3 ± √3)/6.
TEST(SolveBernsteinQuadratic, Table)
{
    const QuadraticCase cases[] = {
        {1, 0, 0, 1, 1, 0, 2},     // (1-t)²
        {0, 1, 0, 2, 0, 1, 1},     // 2t(1-t)
        {0, 0, 1, 1, 0, 0, 2},     // t²
        {1, 0, -1, 1, 0.5, 0, 1},  // (1-t)² - t² = 1 - 2t
        {1, -1, 1, 1, 0.5, 0, 2},  // (1-2t)²: a double root inside
        {1, -2, 1, 2, 0, 0, 1},    // 6t² - 6t + 1
        {1, 1, 1, 0, 0, 0, 0},     // positive everywhere
        {0, 0, 0, -1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        double roots[2] = {99, 99};
        int32_t m[2] = {9, 9};
        int n = SolveBernsteinQuadratic(c.a, c.b, c.c, roots, m, 1e-11);
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b << ", " << c.c);
        ASSERT_EQ(n, c.count);
        // Each root is checked by substituting it back into the polynomial, so the r0 and r1
        // columns are not read in this table.
        for (int i = 0; i < n; ++i) {
            double t = roots[i];
            double value = c.a * (1 - t) * (1 - t) + 2 * c.b * t * (1 - t) + c.c * t * t;
            EXPECT_NEAR(value, 0.0, 1e-12) << "root " << t;
        }
        if (n >= 1) {
            EXPECT_EQ(m[0], c.m0);
        }
        if (n == 2) {
            EXPECT_LT(roots[0], roots[1]);
        }
    }
}

TEST(SmallSystems, Solve2x2SingularLeavesOutputsAndSolve3x3)
{
    double x = 7;
    double y = 8;
    // The equations read a·x + b·y + c = 0 and d·x + e·y + f = 0, as the next system shows. Here
    // 1·4 − 2·2 = 0, so the call returns 0 and x and y keep 7 and 8.
    EXPECT_EQ(Solve2x2(1, 2, 3, 2, 4, 5, 1e-15, &x, &y), 0);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    ASSERT_EQ(Solve2x2(1, 1, -3, 1, -1, -1, 1e-15, &x, &y), 1); // x + y = 3, x - y = 1
    EXPECT_DOUBLE_EQ(x, 2);
    EXPECT_DOUBLE_EQ(y, 1);

    // The solution is (1, 2, 3): 2 + 3 = 5, 2 = 2 and 1 + 9 = 10. The matrix is symmetric, so the
    // check holds in either storage order.
    const double m[9] = {2, 0, 1, 0, 1, 0, 1, 0, 3};
    const double rhs[3] = {5, 2, 10};
    double s[3];
    ASSERT_TRUE(Solve3x3(m, rhs, s));
    EXPECT_NEAR(s[0], 1, 1e-14);
    EXPECT_NEAR(s[1], 2, 1e-14);
    EXPECT_NEAR(s[2], 3, 1e-14);
    const double singular[9] = {1, 2, 3, 2, 4, 6, 0, 1, 1};
    EXPECT_FALSE(Solve3x3(singular, rhs, s));
}

TEST(SmallSystems, CircleThroughThreePoints)
{
    Point2D c;
    double r = 0;
    ASSERT_EQ(CircleThroughThreePoints({1, 0}, {0, 1}, {-1, 0}, 1e-6, &c, &r), 1);
    EXPECT_NEAR(c.x, 0, 1e-15);
    EXPECT_NEAR(c.y, 0, 1e-15);
    EXPECT_NEAR(r, 1, 1e-15);
    EXPECT_EQ(CircleThroughThreePoints({0, 0}, {1, 0}, {2, 0}, 1e-6, &c, &r), 0); // distinct collinear
    // With two points equal, the expected circle has the two distinct points as a diameter: centre
    // (1, 0), radius 1.
    ASSERT_EQ(CircleThroughThreePoints({0, 0}, {0, 0}, {2, 0}, 1e-6, &c, &r), 1); // two coincide
    EXPECT_DOUBLE_EQ(c.x, 1);
    EXPECT_DOUBLE_EQ(r, 1);
}

TEST(Binomial, TableRows)
{
    double t[6 * 6];
    BuildBinomialTable(6, t);
    const double row5[] = {1, 5, 10, 10, 5, 1};
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(t[5 * 6 + j], row5[j]);
    EXPECT_EQ(t[0], 1);
    EXPECT_EQ(t[2 * 6 + 1], 2);
}

TEST(BulgeFormulas, SweepParameterAndSubArcsAgree)
{
    for (double b : {0.2, 0.41421356237309503, 1.0, 2.0, -0.7}) {
        for (double t : {0.1, 0.5, 0.9}) {
            double theta = SweepAtParam(t, b);
            if (b < 0)
                theta -= 2 * M_PI; // clockwise angles come back in [0, 2π)
            EXPECT_NEAR(ParamAtSweepAngle(theta, b), t, 1e-12) << b << " " << t;
        }
        // A sub-arc over the whole range 0..1 keeps the full sweep, and 4·atan of a bulge is its
        // sweep; for example, bulge 1 gives π.
        EXPECT_NEAR(4 * std::atan(SubArcBulge(b, 0, 1)), SweepFromBulge(b), 1e-14);
        EXPECT_NEAR(SubArcBulge(b, 0, 0.5), HalfAngleTangent(b), 1e-15);
    }
    EXPECT_NEAR(SweepAtParam(0.5, 1.0), M_PI / 2, 1e-15);
}

TEST(Values, Helpers)
{
    const double v[] = {1, -5, 3};
    EXPECT_EQ(MaxAbsValue(v, 3), 5);
    EXPECT_EQ(MaxAbsValue(nullptr, 3), 1);
    double lo = 0;
    double hi = 0;
    OrderPair(3, 2, &lo, &hi);
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 3);
    // A gap of 1e-12 still counts as overlap and a gap of 1e-10 does not, so the allowance lies
    // between them.
    EXPECT_TRUE(IntervalsOverlap(0, 1, 1 + 1e-12, 2));
    EXPECT_FALSE(IntervalsOverlap(0, 1, 1 + 1e-10, 2));
}

TEST(BoundingBoxes, TouchingAndNearBoxesOverlap)
{
    BoundingBox a{0, 0, 1, 1};
    BoundingBox b{1, 0, 2, 1};
    BoundingBox c{1 + 1e-11, 0, 2, 1};
    BoundingBox d{1 + 1e-9, 0, 2, 1};
    EXPECT_TRUE(BoxesOverlap(a, b));
    EXPECT_TRUE(BoxesOverlap(a, c));
    EXPECT_FALSE(BoxesOverlap(a, d));
    EXPECT_TRUE(BoxesOverlapWithin(a, d, 1e-8));
    BoundingBox u;
    UnionBoxes(a, d, &u);
    EXPECT_EQ(u.xmax, 2);
    const Point2D pts[] = {{3, 1}, {-1, 2}, {0, -4}};
    BoundingBox box;
    BoxOfPoints(pts, 3, &box);
    EXPECT_EQ(box.xmin, -1);
    EXPECT_EQ(box.ymin, -4);
    EXPECT_EQ(box.xmax, 3);
    EXPECT_EQ(box.ymax, 2);
    // Width 3 − (−1) = 4 plus height 2 − (−4) = 6 gives 10; a null box gives 0.
    EXPECT_EQ(BoxWidthPlusHeight(&box), 10);
    EXPECT_EQ(BoxWidthPlusHeight(nullptr), 0);
    EXPECT_TRUE(IsPointInBox(box, {3.5, 0}, 0.5));
    SetBoxFromCentre(&box, nullptr, -4, 2);
    EXPECT_EQ(box.xmin, -2);
    EXPECT_EQ(box.ymax, 1);
}

} // namespace
