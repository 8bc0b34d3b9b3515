/*
 * Covers 2D point helpers: tolerance-based equality and normalising, parallel and side tests,
 * axis-exact angles, rotation, projection and chord frames. It also covers building, composing and
 * fitting affine transforms, and corner geometry. Most checks are exact equalities, so values on
 * an axis must come out without rounding.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/curve/AngleFormulas.h"
#include "kernel/curve/CornerGeometry.h"
#include "kernel/curve/Transform2D.h"
#include "kernel/curve/Vector2D.h"

namespace {

TEST(Vectors, ToleranceTests)
{
    EXPECT_TRUE(PointsEqual({0, 0}, {1e-11, -1e-11})); // a box test: about 1.41·KernelEps apart
    // A gap of 2e-11 on one axis fails while 1e-11 on both axes passes, so each coordinate is
    // compared on its own against a bound between the two.
    EXPECT_FALSE(PointsEqual({0, 0}, {2e-11, 0}));
    Point2D out{5, 5};
    EXPECT_FALSE(NormalizeVector({1e-13, 0}, &out));
    EXPECT_EQ(out.x, 5); // untouched on failure
    EXPECT_FALSE(NormalizeVectorL1({5e-12, 0}, &out));
    ASSERT_TRUE(NormalizeVector({3e200, 4e200}, &out)); // no overflow
    EXPECT_DOUBLE_EQ(out.x, 0.6);
    EXPECT_DOUBLE_EQ(out.y, 0.8);
    // The L1 norm is |−3| + |1| = 4, so x becomes −0.75.
    ASSERT_TRUE(NormalizeVectorL1({-3, 1}, &out));
    EXPECT_DOUBLE_EQ(out.x, -0.75);
    EXPECT_TRUE(AreVectorsParallel({1, 1}, {-2, -2}));
    // A zero vector counts as parallel to any vector.
    EXPECT_TRUE(AreVectorsParallel({0, 0}, {1, 3}));
    EXPECT_FALSE(AreVectorsParallel({1, 1}, {1, 1.001}));
    // Points below the directed line (0, 0)→(1, 0) give 1 and points above give −1. A point only
    // 1e-12 off the line gives 0.
    EXPECT_EQ(SideOfLine({0, -1}, {0, 0}, {1, 0}), 1);
    EXPECT_EQ(SideOfLine({0, 1}, {0, 0}, {1, 0}), -1);
    EXPECT_EQ(SideOfLine({5, 1e-12}, {0, 0}, {1, 0}), 0);
}

TEST(Vectors, AnglesAreExactOnAxesAndCounterClockwise)
{
    EXPECT_EQ(VectorAngle({0, -2}), KernelThreeHalfPi);
    EXPECT_EQ(VectorAngle({0, 0}), 0.0);
    // The angle runs counter-clockwise from the first vector to the second and lies in [0, 2π).
    EXPECT_EQ(AngleBetweenVectors({1, 0}, {0, -1}), KernelThreeHalfPi);
    Point2D p;
    RotatePointAbout({2, 1}, {1, 1}, M_PI / 2, &p);
    EXPECT_NEAR(p.x, 1, 1e-15);
    EXPECT_NEAR(p.y, 2, 1e-15);
    MirrorPointAcrossLine({3, 1}, {0, 0}, {1, 0}, &p);
    EXPECT_EQ(p.x, -3);
    EXPECT_EQ(p.y, 1);
    // The return value is the foot's place along the segment in segment lengths: 3 / 2 = 1.5.
    EXPECT_DOUBLE_EQ(ProjectPointOnLine({0, 0}, {2, 0}, {3, 5}, &p), 1.5);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 0);
    OffsetPointSideways({0, 0}, {1, 0}, 2, &p); // right of +x is -y
    EXPECT_EQ(p.y, -2);
    double u = 0;
    double v = 0;
    // Both coordinates are in chord lengths: the point is 1 along and 1 to the left of a chord of
    // length 2.
    ChordFrameCoordinates({1, 1}, {3, 1}, {2, 2}, &u, &v);
    EXPECT_DOUBLE_EQ(u, 0.5);
    EXPECT_DOUBLE_EQ(v, 0.5); // left of the chord is positive
}

TEST(Vectors, OutputMayAliasAnInput)
{
    Point2D p{1, 2};
    // With 0 and 1, the vector turns a quarter counter-clockwise, (1, 2) to (−2, 1), even when the
    // result is written over its input.
    RotateVector(p, 0, 1, &p);
    EXPECT_EQ(p.x, -2);
    EXPECT_EQ(p.y, 1);
    SubtractVectors(p, p, &p);
    EXPECT_EQ(p.x, 0);
}

TEST(Transforms, ComposeAppliesTheFirstFirst)
{
    AffineTransform2D move;
    AffineTransform2D turn;
    AffineTransform2D both;
    MakeTranslationTransform({1, 0}, &move);
    MakeRotationTransform({0, 0}, M_PI / 2, &turn);
    // The translation applies first, then the rotation: (0, 0) → (1, 0) → (0, 1).
    ComposeTransforms(move, turn, &both);
    Point2D p;
    TransformPoint({0, 0}, both, &p);
    EXPECT_NEAR(p.x, 0, 1e-15);
    EXPECT_NEAR(p.y, 1, 1e-15);
    AppendTransform(&move, turn);
    EXPECT_EQ(move.c, both.c);
    EXPECT_EQ(move.f, both.f);
}

TEST(Transforms, SimilarityAndOrientation)
{
    AffineTransform2D t;
    MakeRotationTransform({3, 4}, 0.7, &t);
    AffineTransform2D scale;
    MakeScalingTransform({0, 0}, 2.5, 2.5, &scale);
    AppendTransform(&t, scale);
    EXPECT_TRUE(IsSimilarityTransform(t));
    EXPECT_TRUE(IsOrientationPreserving(t));
    // This matrix has a negative determinant, so it is still a similarity but reverses
    // orientation.
    AffineTransform2D mirror{-1, 0, 0, 0, 1, 0};
    EXPECT_TRUE(IsSimilarityTransform(mirror));
    EXPECT_FALSE(IsOrientationPreserving(mirror));
    MakeScalingTransform({1, 1}, 2, 3, &t);
    EXPECT_FALSE(IsSimilarityTransform(t));
}

TEST(Transforms, FitRecoversAnAffineMapWithShift)
{
    const AffineTransform2D truth{1.5, -0.5, 2, 0.25, 2, -1};
    const Point2D points[] = {{0, 0}, {1, 0}, {0, 1}, {2, 3}};
    Point2D targets[4];
    for (int i = 0; i < 4; ++i)
        TransformPoint(points[i], truth, &targets[(i + 1) % 4]);
    AffineTransform2D fit;
    ASSERT_TRUE(FitAffineTransform(points, targets, 4, 1, &fit));
    EXPECT_NEAR(fit.a, truth.a, 1e-12);
    EXPECT_NEAR(fit.b, truth.b, 1e-12);
    EXPECT_NEAR(fit.c, truth.c, 1e-12);
    EXPECT_NEAR(fit.e, truth.e, 1e-12);
    const Point2D line[] = {{0, 0}, {1, 1}, {2, 2}};
    // Collinear points leave an affine map undetermined, so the fit fails.
    EXPECT_FALSE(FitAffineTransform(line, line, 3, 0, &fit));
}

TEST(Corners, TangentOnlyAtTheEnds)
{
    CornerGeometry* c = NewCornerGeometry({1, 2}, {1, 0}, {0, 1});
    ASSERT_NE(c, nullptr);
    Point2D out[3] = {{9, 9}, {9, 9}, {9, 9}};
    // Between the ends the call fails, though out[0] still receives the corner point.
    EXPECT_FALSE(EvaluateCornerGeometry(*c, 0.5, 1, out));
    EXPECT_EQ(out[0].x, 1);
    // At parameter 1, the first derivative is the leaving direction and the second derivative is
    // zero.
    ASSERT_TRUE(EvaluateCornerGeometry(*c, 1, 2, out));
    EXPECT_EQ(out[1].y, 1);
    EXPECT_EQ(out[2].x, 0);
    EXPECT_EQ(out[2].y, 0);
    Point2D tangent;
    ASSERT_TRUE(CornerPointAndTangent(*c, 0, nullptr, &tangent));
    EXPECT_EQ(tangent.x, 1);
    CornerGeometry* copy = CopyCornerGeometry(*c);
    EXPECT_EQ(copy->leaving.y, 1);
    FreeCornerGeometry(copy);
    FreeCornerGeometry(c);
    FreeCornerGeometry(nullptr);
}

} // namespace
