/*
 * Checks ArcGeometry bodies: a bulge arc (start point, bulge, end point) plus what the kernel
 * keeps alongside it, built here with the support helpers Body, Circle and At. A body's parameter
 * runs from 0 to 1 over its stored arc, and for a full circle it continues from 1 to 2 over the
 * complement, so a circle is stored as one half. A body of zero radius is flagged and keeps a
 * substitute arc with the requested sweep, while its own measures report its point, zeros or
 * failure. Offsets can collapse a body into such a flagged copy. Projections, axis extrema
 * gathered into a KernelList and the pool-allocated constructors are checked on small circles
 * whose answers follow by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/AxisExtremum.h"
#include "kernel/curve/BoundingBox.h"
#include "kernel/curve/CornerGeometry.h"
#include "kernel/curve/KernelList.h"
#include "tests/kernel/curve/CurveTestSupport.h"

namespace {

TEST(ArcGeometry, HalfCircleMeasures)
{
    // Bulge 1 is the tangent of a quarter of π, so this is a half turn anticlockwise from (1, 0)
    // over (0, 1) to (-1, 0): centre at the origin, radius and curvature 1, sweep and length π.
    ArcGeometry half = Body({1, 0}, 1, {-1, 0});
    EXPECT_NEAR(At(half, 0.5).x, 0, 1e-15);
    EXPECT_NEAR(At(half, 0.5).y, 1, 1e-15);
    Point2D c;
    GetArcCentre(half, &c);
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(GetArcRadius(half), 1);
    EXPECT_NEAR(GetArcSweep(half, 0, 1), M_PI, 1e-15);
    EXPECT_NEAR(ArcSpanLength(half, 0, 1), M_PI, 1e-15);
    double k = 0;
    ASSERT_TRUE(GetArcCurvature(half, &k));
    EXPECT_EQ(k, 1);
}

TEST(ArcGeometry, FullCircleRunsOnTheComplement)
{
    // Radius 2 about the origin. The parameter runs over the stored upper half from 0 to 1 and
    // over the lower complement from 1 to 2. Both t = -1 and t = 3 land on (2, 0).
    ArcGeometry circle = Circle({0, 0}, 2);
    const struct {
        double t, x, y;
    } points[] = {{0, 2, 0}, {0.5, 0, 2}, {1, -2, 0}, {1.5, 0, -2}, {2, 2, 0}, {-1, 2, 0}, {3, 2, 0}};
    for (const auto& p : points) {
        EXPECT_NEAR(At(circle, p.t).x, p.x, 1e-15) << p.t;
        EXPECT_NEAR(At(circle, p.t).y, p.y, 1e-15) << p.t;
    }
    BoundingBox box;
    // The span 0 to 2 is the whole circle, so the box reaches the radius on every side.
    ArcSpanBox(circle, 0, 2, &box);
    EXPECT_EQ(box.xmin, -2);
    EXPECT_EQ(box.ymax, 2);
    // Compared exactly, so the whole span's sweep must come back as 2π with no rounding.
    EXPECT_EQ(GetArcSweep(circle, 0, 2), 2 * 3.141592653589793);
    EXPECT_NEAR(ArcSpanLength(circle, 0, 2), 4 * M_PI, 1e-14);
    // The span 0.5 to 1.5 is half of the 4π circumference, and 1.5 to 2 is a quarter of it.
    EXPECT_NEAR(ArcSpanLength(circle, 0.5, 1.5), 2 * M_PI, 1e-14);
    EXPECT_NEAR(ArcSpanLength(circle, 1.5, 2), M_PI, 1e-14);
}

TEST(ArcGeometry, ZeroRadiusArcsKeepASubstituteBody)
{
    ArcGeometry body;
    // Radius 0 about (3, 4) with a quarter sweep returns 1 and a flagged body. Its substitute arc
    // has chord 1, so its radius is 0.5 / sin(π/4), about 0.707.
    EXPECT_EQ(SetArcFromCentre({3, 4}, 0, 0, M_PI / 2, 1, &body), 1);
    EXPECT_TRUE(IsZeroRadiusArc(body));
    EXPECT_NEAR(BulgeArcRadius(body.arc), 0.5 / std::sin(M_PI / 4), 1e-14);
    Point2D out[3];
    // Evaluated up to the second derivative, the flagged body yields its point (3, 4), and the
    // first derivative checked is zero.
    EvaluateArc(body, 0.3, 2, out);
    EXPECT_NEAR(out[0].x, 3, 1e-14);
    EXPECT_NEAR(out[0].y, 4, 1e-14);
    EXPECT_EQ(out[1].x, 0);
    // Every measure of the flagged body is empty: radius, sweep, direction and length are 0, and
    // curvature reports failure.
    EXPECT_EQ(GetArcRadius(body), 0);
    EXPECT_EQ(GetArcSweep(body, 0, 1), 0);
    EXPECT_EQ(GetArcDirection(body), 0);
    double k = 0;
    EXPECT_FALSE(GetArcCurvature(body, &k));
    EXPECT_EQ(ArcSpanLength(body, 0, 1), 0);
    EXPECT_EQ(SetArcFromCentre({0, 0}, 1, 0, 2 * M_PI, 1, &body), 2); // full circle: a half stored
    EXPECT_NEAR(body.arc.bulge, 1, 1e-15);
    // A sweep short of 2π by only 1e-13 still counts as a full circle and returns 2.
    EXPECT_EQ(SetArcFromCentre({0, 0}, 1, 0, 2 * M_PI - 1e-13, 1, &body), 2);
    // A zero-radius circle is flagged as well; its substitute arc has radius 1.
    SetCircleGeometry({1, 1}, 0, &body);
    EXPECT_TRUE(IsZeroRadiusArc(body));
    EXPECT_NEAR(BulgeArcRadius(body.arc), 1, 1e-15);
}

TEST(ArcGeometry, OffsetsCollapseIntoAFlaggedCopy)
{
    // A quarter turn anticlockwise on the unit circle. An offset of +1 goes outwards to radius 2,
    // while -1 reaches the centre.
    ArcGeometry ccw = Body({1, 0}, std::tan(M_PI / 8), {0, 1});
    ArcGeometry out;
    ASSERT_EQ(OffsetArcGeometry(ccw, 1, &out), 1);
    EXPECT_FALSE(IsZeroRadiusArc(out));
    EXPECT_NEAR(GetArcRadius(out), 2, 1e-14);
    // At radius 0 the result is flagged and keeps the source arc, whose P0 is still (1, 0).
    ASSERT_EQ(OffsetArcGeometry(ccw, -1, &out), 1);
    EXPECT_TRUE(IsZeroRadiusArc(out));
    EXPECT_EQ(out.arc.P0.x, 1); // a copy of the source
    // A flagged body offsets to a real arc about its point: 1 outwards, 0 inwards.
    ArcGeometry grown;
    EXPECT_EQ(OffsetArcGeometry(out, 0.5, &grown), 1);
    EXPECT_NEAR(GetArcRadius(grown), 0.5, 1e-14);
    EXPECT_EQ(OffsetArcGeometry(out, -0.5, &grown), 0);

    // The corner is the place (2, 2) with the directions (1, 0) and (0, 1). Bulge 9 marks out, so
    // a failed offset can be seen to write nothing.
    CornerGeometry corner{{2, 2}, {1, 0}, {0, 1}};
    out.arc.bulge = 9;
    EXPECT_FALSE(OffsetCornerGeometry(corner, 0, &out));
    EXPECT_EQ(out.arc.bulge, 9);
    // An offset of -5 from the corner gives a real arc of radius 5.
    ASSERT_TRUE(OffsetCornerGeometry(corner, -5, &out));
    EXPECT_NEAR(GetArcRadius(out), 5, 1e-14);
}

// An arc of radius 0.2 turning by 0.003 rad, offset towards its centre by all but 5e-9 of its
// radius: near the origin a real arc of that radius; near 3e4, where its ends round by some 4e-12
// and so its radius by 0.2 / 6e-4 times that, a speck shorter than the rounding of its
// coordinates (its radius off by a tenth), which shrinks to a point.
TEST(ArcGeometry, AnOffsetShorterThanTheRoundingOfItsPlaceIsAPoint)
{
    const double r = 0.2;
    const double sweep = 0.003;
    for (Point2D c : {Point2D{0.3, -0.2}, Point2D{30009.3, -30078.4}}) {
        SCOPED_TRACE(c.x);
        Point2D p0{c.x + r * std::cos(0.7), c.y + r * std::sin(0.7)};
        Point2D p1{c.x + r * std::cos(0.7 + sweep), c.y + r * std::sin(0.7 + sweep)};
        ArcGeometry arc = Body(p0, std::tan(sweep / 4), p1);
        ArcGeometry out;
        // Both places keep 5e-9 of radius and still return 1; only the far one comes back flagged.
        ASSERT_EQ(OffsetArcGeometry(arc, -(GetArcRadius(arc) - 5e-9), &out), 1);
        // Only the second centre lies beyond 1e3.
        bool far = c.x > 1e3;
        EXPECT_EQ(IsZeroRadiusArc(out), far);
        if (!far) {
            EXPECT_NEAR(GetArcRadius(out), 5e-9, 1e-13);
        }
    }
}

TEST(ArcGeometry, ProjectionOnSpans)
{
    // On the unit circle, the foot of (0, -5) over the whole span is the bottom, at t = 1.5 on the
    // complement. The point (3, 0) projects to t = 0.
    ArcGeometry circle = Circle({0, 0}, 1);
    double t = 0;
    Point2D foot;
    ASSERT_TRUE(ProjectPointOnArcSpan(circle, 0, 2, {0, -5}, &t, &foot));
    EXPECT_NEAR(t, 1.5, 1e-15);
    ASSERT_TRUE(ProjectPointOnArcSpan(circle, 0, 2, {3, 0}, &t, &foot));
    EXPECT_NEAR(t, 0, 1e-15);
    // The span 0.2 to 0.8 stays on the upper half and never reaches the bottom, so the projection
    // fails.
    EXPECT_FALSE(ProjectPointOnArcSpan(circle, 0.2, 0.8, {0, -5}, &t, &foot));
    ASSERT_TRUE(ProjectPointOnArcSpan(circle, 0.2, 1.4, {0, 0}, &t, &foot)); // the centre: the middle
    // The centre is equally far from every point, so the span's middle is taken: (0.2 + 1.4) / 2 =
    // 0.8.
    EXPECT_NEAR(t, 0.8, 1e-15);
    double distance = 0;
    // (0, -1.1) lies 0.1 outside the bottom, within the limit 0.2, so the span 1 to 2 gives t =
    // 1.5 and distance 0.1. The upper span 0 to 1 does not reach it.
    ASSERT_TRUE(ProjectPointOnArcWithin(circle, 1, 2, {0, -1.1}, 0.2, &t, &distance));
    EXPECT_NEAR(t, 1.5, 1e-14);
    EXPECT_NEAR(distance, 0.1, 1e-14);
    EXPECT_FALSE(ProjectPointOnArcWithin(circle, 0, 1, {0, -1.1}, 0.2, &t, &distance));
}

TEST(ArcGeometry, AxisExtremaWithinTheSpan)
{
    // Radius 2 about (1, 1). With axis argument 1 the full span yields the top and the bottom, and
    // the top's value is 1 + 2 = 3.
    ArcGeometry circle = Circle({1, 1}, 2);
    KernelList* list = NewList();
    EXPECT_EQ(FindArcAxisExtrema(circle, 0, 2, 1, list), 2);
    EXPECT_EQ(FindArcAxisExtrema(circle, 0, 1, 1, list), 1); // only the top on the upper half
    // The last item in the list is the top found by the second call, at t = 0.5, the middle of the
    // upper half.
    auto* top = static_cast<AxisExtremum*>(GetLastItem(list));
    EXPECT_EQ(top->sense, 1);
    EXPECT_EQ(top->value, 3);
    EXPECT_NEAR(top->t, 0.5, 1e-15);
    FreeListAndItems(list, FreeAxisExtremum);
}

TEST(ArcGeometry, ConstructorsFromTheArcPool)
{
    // Through (0, 1) the arc is a half circle, so its bulge is 1. From (1, 0) to (0, 1), arriving
    // along (-1, 0), it is a quarter with bulge tan(π/8).
    ArcGeometry* a = NewArcThroughPoints({1, 0}, {0, 1}, {-1, 0});
    ArcGeometry* b = NewArcToEndTangent({1, 0}, {0, 1}, {-1, 0});
    ArcGeometry* c = NewArcFromTangents({0, 0}, {1, 0}, {2, 0}, {1, 0}); // straight: none
    // A corner arc of radius 0 is returned as a flagged body.
    ArcGeometry* d = NewCornerArcGeometry({0, 0}, 0, {1, 0}, {0, 1});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(c, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(a->arc.bulge, 1, 1e-15);
    EXPECT_NEAR(b->arc.bulge, std::tan(M_PI / 8), 1e-15);
    EXPECT_TRUE(IsZeroRadiusArc(*d));
    // Three bodies are live, and the failed constructor added none. The count of 3 holds only if
    // earlier tests freed all their bodies.
    EXPECT_EQ(ArcPool.live, 3);
    for (ArcGeometry* body : {a, b, d})
        FreeArcGeometry(body);
}

} // namespace
