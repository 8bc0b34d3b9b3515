#include <gtest/gtest.h>

#include <cmath>

#include "kernel/curve/TangentSolver.h"
#include "tests/kernel/curve/SolverCurves.h"

namespace {

struct Outcome {
    int status;
    double r, cx, cy, t[3];
};

Outcome Solve(const SolverCurve& a, const SolverCurve& b, const SolverCurve& c, double r, double cx, double cy, double t1, double t2,
          double t3, double tolerance = 1e-5)
{
    Outcome run{0, r, cx, cy, {t1, t2, t3}};
    double centre[3] = {cx, cy, 7.0};
    int32_t status = 99;
    run.status = QvCreArc3CrvNw(a, b, c, &run.r, centre, &run.t[0], &run.t[1], &run.t[2], tolerance, &status);
    EXPECT_EQ(status, run.status);
    EXPECT_EQ(centre[2], 7.0); // z is not touched
    run.cx = centre[0];
    run.cy = centre[1];
    return run;
}

TEST(TangentSolver, IncircleOfATriangle)
{
    Outcome run = Solve(Line(0, 0, 4, 0), Line(4, 0, 0, 3), Line(0, 3, 0, 0), 0.8, 1.2, 0.8, 0.3, 0.5, 0.4);
    EXPECT_EQ(run.status, TangentSolved);
    EXPECT_NEAR(run.r, 1.0, 1e-6); // area 6 / half perimeter 6
    EXPECT_NEAR(run.cx, 1.0, 1e-6);
    EXPECT_NEAR(run.cy, 1.0, 1e-6);
    EXPECT_NEAR(run.t[0], 0.25, 1e-6);
    EXPECT_NEAR(run.t[1], 0.6, 1e-6);
    EXPECT_NEAR(run.t[2], 2.0 / 3.0, 1e-6);
}

TEST(TangentSolver, ContactBeyondASegmentReportsOne)
{
    // The escribed circle below the side on y = 0 touches the other two sides on their
    // extensions (t2 = -0.2, t3 = 2).
    Outcome run = Solve(Line(0, 0, 4, 0), Line(4, 0, 0, 3), Line(0, 3, 0, 0), 3.1, 3.1, -2.9, 0.7, -0.25, 1.9);
    EXPECT_EQ(run.status, TangentParamOutside);
    EXPECT_NEAR(run.r, 3.0, 1e-6);
    EXPECT_NEAR(run.cx, 3.0, 1e-6);
    EXPECT_NEAR(run.cy, -3.0, 1e-6);
    EXPECT_NEAR(run.t[1], -0.2, 1e-6);
    EXPECT_NEAR(run.t[2], 2.0, 1e-6);
}

TEST(TangentSolver, CirclesAndAPoint)
{
    // Tangent to two unit circles and passing through a point (a tiny circle): by symmetry the
    // circle about (0, y) through (0, -1)... checked by the residuals.
    SolverCurve a = Circle(-3, 0, 1);
    SolverCurve b = Circle(3, 0, 1);
    SolverCurve p = Circle(0, 4, 5e-8);
    Outcome run = Solve(a, b, p, 2.5, 0, 1.5, 0.0, 0.5, 0.75);
    ASSERT_TRUE(run.status == TangentSolved || run.status == TangentParamOutside) << run.status;
    double d1 = std::hypot(run.cx + 3, run.cy);
    double d3 = std::hypot(run.cx, run.cy - 4);
    EXPECT_NEAR(std::fabs(d1 - run.r), 1.0, 1e-5); // touches the first circle
    EXPECT_NEAR(d3, run.r, 1e-5);
}

TEST(TangentSolver, WithoutConvergenceTheLastIterateIsWrittenBack)
{
    // A tolerance nothing can pass: twenty updates, then -1 with the iterate near the incircle.
    Outcome run = Solve(Line(0, 0, 4, 0), Line(4, 0, 0, 3), Line(0, 3, 0, 0), 0.8, 1.2, 0.8, 0.3, 0.5, 0.4, 0.0);
    EXPECT_EQ(run.status, TangentNotConverged);
    EXPECT_NEAR(run.r, 1.0, 1e-9);
    EXPECT_NEAR(run.t[0], 0.25, 1e-9);
}

TEST(TangentSolver, TheTwentiethUpdateIsNotTestedAgain)
{
    // Circle touching three unit circles: after 19 updates F ≈ 5e-5 (not converged), the 20th
    // lands on R = 3.5 about (2, -1.5); that iterate is written back, still with status -1.
    Outcome run = Solve(Circle(0, 0, 1), Circle(4, 0, 1), Circle(2, 3, 1), 1, 8, -5, 0.25, 0.25, 0.25);
    EXPECT_EQ(run.status, TangentNotConverged);
    EXPECT_NEAR(run.r, 3.5, 1e-9);
    EXPECT_NEAR(run.cx, 2, 1e-9);
    EXPECT_NEAR(run.cy, -1.5, 1e-9);
}

TEST(TangentSolver, ParallelLinesGiveASingularSystem)
{
    Outcome run = Solve(Line(0, 0, 1, 0), Line(0, 1, 1, 1), Line(0, 3, 1, 3), 1, 0.5, 0.5, 0.5, 0.5, 0.5);
    EXPECT_EQ(run.status, TangentSingular);
    EXPECT_EQ(run.r, 1); // the start is the last iterate
}

TEST(TangentSolver, ConvergedNonPositiveRadiusReportsMinusThree)
{
    // Three lines through one point: the only "circle" is the point with radius 0; a start at
    // negative radius converges to R ≤ 0.
    Outcome run = Solve(Line(-1, 0, 1, 0), Line(0, -1, 0, 1), Line(-1, -1, 1, 1), -0.001, 0.0001, 0.0001, 0.5, 0.5, 0.5);
    EXPECT_EQ(run.status, TangentNonPositiveRadius);
}

TEST(TangentSolver, ToleranceComparesSquaredDistances)
{
    // Start exactly on the incircle but 1e-6 off in radius: F ≈ 2·R·1e-6 ≈ 2e-6 < 1e-5 converges at
    // once; with a tolerance of 1e-6 it has to iterate (and still converges).
    SolverCurve a = Line(0, 0, 4, 0);
    SolverCurve b = Line(4, 0, 0, 3);
    SolverCurve c = Line(0, 3, 0, 0);
    Outcome coarse = Solve(a, b, c, 1 + 1e-6, 1, 1, 0.25, 0.6, 2.0 / 3.0);
    EXPECT_EQ(coarse.status, TangentSolved);
    EXPECT_EQ(coarse.r, 1 + 1e-6); // converged before any update
    Outcome fine = Solve(a, b, c, 1 + 1e-6, 1, 1, 0.25, 0.6, 2.0 / 3.0, 1e-7);
    EXPECT_EQ(fine.status, TangentSolved);
    EXPECT_NEAR(fine.r, 1, 1e-9);
}

TEST(GaussJordan, SolvesPivotsAndReportsSingularAndOverflow)
{
    double m[2 * 3] = {0, 2, 4, 3, 1, 5}; // 2y = 4, 3x + y = 5 (needs a row exchange)
    double det = 0;
    ASSERT_EQ(SolveLinearSystemGaussJordan(m, 2, 3, &det, 1e-14), 0);
    EXPECT_DOUBLE_EQ(m[2], 1);
    EXPECT_DOUBLE_EQ(m[5], 2);
    EXPECT_DOUBLE_EQ(det, -6);
    double s[2 * 3] = {1, 2, 3, 2, 4, 6};
    EXPECT_EQ(SolveLinearSystemGaussJordan(s, 2, 3, &det, 1e-14), -1);
    // A determinant that overflows negatively is caught as well.
    double big[2 * 3] = {-1e200, 0, 1, 0, 1e200, 1};
    ASSERT_EQ(SolveLinearSystemGaussJordan(big, 2, 3, &det, 1e-14), 1);
    EXPECT_EQ(det, 0);
    EXPECT_DOUBLE_EQ(big[2], -1e-200);
}

} // namespace
