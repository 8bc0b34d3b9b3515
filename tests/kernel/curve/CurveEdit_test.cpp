/*
 * Exercises the curve-record API: constructors for lines, arcs and circles, offsets to the right
 * of travel, span copies, affine edits and signed areas. Each record a test builds directly goes
 * through the fixture's Keep, so TearDown frees it with FreeCurve. Records placed in a KernelList
 * are freed with that list instead. The randomized cases use fixed seeds, so every run draws the
 * same curves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveEdit.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/LineGeometry.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/curve/Transform2D.h"

namespace {

// Keep returns its argument, so a construction can be wrapped inline. A null result is not kept
// when a test expects one.
struct CurveEdits : ::testing::Test {
    std::vector<CurveRecord*> made;
    CurveRecord* Keep(CurveRecord* c)
    {
        made.push_back(c);
        return c;
    }
    void TearDown() override
    {
        for (CurveRecord* c : made)
            FreeCurve(c);
    }
};

// The caller must pass a record whose geometry is an ArcGeometry, such as an arc constructor gives
// or an offset whose kind was checked as an arc.
double Radius(const CurveRecord* c)
{
    return GetArcRadius(*static_cast<const ArcGeometry*>(c->geometry));
}

TEST_F(CurveEdits, Constructors)
{
    CurveRecord* closed = Keep(NewArcCurve({0, 0}, 1, 0.3, 2 * M_PI, 1));
    // A full-turn sweep ends at t 2 on seg 1. A sweep that falls 1e-13 short of a full turn still
    // counts as closed.
    EXPECT_EQ(closed->end.t, 2);
    EXPECT_EQ(closed->end.seg, 1);
    EXPECT_TRUE(IsCurveClosed(closed));
    CurveRecord* almost = Keep(NewArcCurve({0, 0}, 1, 0.3, 2 * M_PI - 1e-13, 1));
    EXPECT_TRUE(IsCurveClosed(almost));
    CurveRecord* circle = Keep(NewArcCurveFromCentre({0, 0}, {0, 2}, {0, 2}, 1));
    EXPECT_TRUE(IsCurveClosed(circle));
    EXPECT_NEAR(Radius(circle), 2, 1e-15);
    CurveRecord* probe = Keep(NewLineCurveAtAngle({0, 0}, 0));
    Point2D end;
    CurveEndPoint(probe, &end);
    EXPECT_NEAR(end.x, 10, 1e-14);
    // The coarser tolerance holds until the end of this test, so the second probe's end is checked
    // only to 1e-9.
    const ScopedTolerance coarse(1e-6);
    CurveRecord* probe2 = Keep(NewLineCurveAtAngle({0, 0}, 0));
    CurveEndPoint(probe2, &end);
    EXPECT_NEAR(end.x, 10, 1e-9);
    CurveRecord* clockwise = Keep(NewCircleCurveDirected({0, 0}, {1, 0}, -1));
    EXPECT_LT(static_cast<ArcGeometry*>(clockwise->geometry)->arc.bulge, 0);
    // An end point equal to the start yields no arc.
    EXPECT_EQ(NewArcCurveFromStartTangent({0, 0}, {1, 0}, {0, 0}), nullptr);
    CurveRecord* half = Keep(NewArcCurveFromBulge({1, 0}, {-1, 0}, 1));
    // The complement of the upper half circle from (1, 0) to (-1, 0) is the lower half, so its
    // midpoint has y -1.
    CurveRecord* other = Keep(CopyArcCurveComplement(half));
    Point2D mid;
    GetCurveMidPoint(other, &mid);
    EXPECT_NEAR(mid.y, -1, 1e-15);
}

TEST_F(CurveEdits, OffsetsFollowTheRightOfTravel)
{
    CurveRecord* line = Keep(NewLineCurve({0, 0}, {10, 0}));
    CurveRecord* out = Keep(OffsetCurve(line, 1));
    ASSERT_NE(out, nullptr);
    Point2D p;
    CurveStartPoint(out, &p);
    // Right of +x travel is -y, so an offset of 1 puts both the start and the box at y -1.
    EXPECT_EQ(p.y, -1);
    EXPECT_EQ(out->box.ymax, -1);

    // A counter-clockwise arc of radius 2: +1 outwards to 3; -2 collapses.
    CurveRecord* arc = Keep(NewArcCurve({0, 0}, 2, 0, M_PI / 2, 1));
    // On a counter-clockwise arc, right of travel is outwards: radius 2 + 1 = 3. With -2 the
    // radius reaches 0, and with -2.5 it would be negative, so both give null.
    CurveRecord* grown = Keep(OffsetCurve(arc, 1));
    ASSERT_NE(grown, nullptr);
    EXPECT_NEAR(Radius(grown), 3, 1e-14);
    EXPECT_EQ(OffsetCurve(arc, -2), nullptr);
    EXPECT_EQ(OffsetCurve(arc, -2.5), nullptr);
    CurveRecord* shrunk = Keep(OffsetCurve(arc, -1));
    EXPECT_NEAR(Radius(shrunk), 1, 1e-14);
    // On a clockwise arc, right of travel is inwards, so +1 shrinks radius 2 to 1.
    CurveRecord* cw = Keep(NewArcCurve({0, 0}, 2, 0, M_PI / 2, -1));
    CurveRecord* inner = Keep(OffsetCurve(cw, 1));
    EXPECT_NEAR(Radius(inner), 1, 1e-14);

    // A zero offset of a corner gives no curve, while an offset of 5 gives an arc of radius 5.
    CurveRecord* corner = Keep(NewCornerCurve({1, 1}, {1, 0}, {0, 1}));
    EXPECT_EQ(OffsetCurve(corner, 0), nullptr);
    CurveRecord* round = Keep(OffsetCurve(corner, 5));
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->kind, CurveKindArc);
    EXPECT_NEAR(Radius(round), 5, 1e-14);

    KernelList* list = NewList();
    // The return value counts the records appended: 1 for the line, and 0 for the arc, which
    // collapses at radius 2 - 3.
    EXPECT_EQ(OffsetCurveToList(line, 2, list), 1);
    EXPECT_EQ(OffsetCurveToList(arc, -3, list), 0);
    FreeListAndItems(list, FreeCurve);
}

TEST_F(CurveEdits, OffsetsKeepTheirDistance)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> coord(-20, 20);
    std::uniform_real_distribution<double> bulge(-2, 2);
    for (int i = 0; i < 100; ++i) {
        CurveRecord* arc = Keep(NewArcCurveFromBulge({coord(rng), coord(rng)}, {coord(rng), coord(rng)}, bulge(rng)));
        // Arcs with a bulge below 0.01 are skipped.
        if (std::fabs(static_cast<ArcGeometry*>(arc->geometry)->arc.bulge) < 0.01)
            continue;
        // coord / 20 lies in [-1, 1], so d lies in [-0.5, 0.5].
        double d = 0.5 * coord(rng) / 20;
        CurveRecord* off = OffsetCurve(arc, d);
        if (off == nullptr)
            continue;
        Keep(off);
        for (double t : {0.0, 0.3, 1.0}) {
            Point2D expected;
            // The offset must match the source's offset point at the same parameter.
            ASSERT_TRUE(CurveOffsetPointAt(arc, CurveParam{t, 0}, d, &expected));
            Point2D got;
            CurvePointAt(off, CurveParam{t, 0}, &got);
            EXPECT_NEAR(Distance2D(got, expected), 0, 1e-9);
        }
    }
}

TEST_F(CurveEdits, CopiesAndTransforms)
{
    CurveRecord* line = Keep(NewLineCurve({0, 0}, {4, 0}));
    CurveParam a{0.5, 1};
    CurveParam b{0.5 + 1e-12, 1};
    // A span only 1e-12 long is refused.
    EXPECT_EQ(CopyCurveSpan(line, &a, &b), nullptr);
    CurveRecord* part = Keep(CopyCurveSpanT(line, 0.25, 0.75));
    // On the line from x 0 to x 4, t 0.25..0.75 spans x 1..3.
    EXPECT_EQ(part->box.xmin, 1);
    // With reversed bounds, a copy still comes back, spanning the whole line.
    CurveRecord* same = Keep(CopyCurveSpanT(line, 0.75, 0.25)); // returned, span unchanged
    EXPECT_EQ(same->end.t, 1);

    CurveRecord* arc = Keep(NewArcCurveFromBulge({1, 0}, {0, 1}, std::tan(M_PI / 8)));
    AffineTransform2D stretch{2, 0, 0, 0, 1, 0};
    // A non-uniform stretch would make the arc non-circular, so it is refused.
    EXPECT_EQ(TransformCurve(arc, stretch), nullptr);
    AffineTransform2D mirror{-1, 0, 0, 0, 1, 0};
    // The mirror flips the bulge sign and moves the end at (1, 0) to (-1, 0).
    ASSERT_NE(TransformCurve(arc, mirror), nullptr);
    EXPECT_LT(static_cast<ArcGeometry*>(arc->geometry)->arc.bulge, 0);
    EXPECT_NEAR(arc->box.xmin, -1, 1e-15);
    ScaleCurve(arc, {0, 0}, 2);
    EXPECT_NEAR(Radius(arc), 2, 1e-15);
    RotateCurveByAngle(line, {0, 0}, M_PI / 2);
    EXPECT_NEAR(line->box.ymax, 4, 1e-15);
    // The line lies on x = 0 and afterwards starts at x = 2, so this mirror is about the vertical
    // line x = 1.
    MirrorCurve(line, {1, 0}, {1, 0});
    EXPECT_NEAR(line->box.xmin, 2, 1e-15);
    TranslateCurve(line, {1, 1});
    EXPECT_NEAR(line->box.xmin, 3, 1e-15);
}

TEST_F(CurveEdits, SignedAreasOfClosedChains)
{
    // The square, counter-clockwise and clockwise.
    const Point2D square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Each side's signed area, taken with a null origin, sums to +1 counter-clockwise and -1
    // clockwise.
    double ccw = 0;
    double cw = 0;
    for (int i = 0; i < 4; ++i) {
        CurveRecord* side = Keep(NewLineCurve(square[i], square[(i + 1) % 4]));
        ccw += CurveSignedArea(side, nullptr);
        CurveRecord* back = Keep(NewLineCurve(square[(i + 1) % 4], square[i]));
        cw += CurveSignedArea(back, nullptr);
    }
    EXPECT_NEAR(ccw, 1, 1e-15);
    EXPECT_NEAR(cw, -1, 1e-15);
    Point2D origin{7, -3};
    EXPECT_NEAR(CurveSignedArea(Keep(NewCircleCurve({2, 3}, 1)), &origin), M_PI, 1e-14);

    // Sectors of random circles: two radii and the arc, from any origin.
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < 50; ++i) {
        Point2D c{20 * u(rng) - 10, 20 * u(rng) - 10};
        double r = 0.1 + 5 * u(rng);
        double start = 2 * M_PI * u(rng);
        double sweep = 0.01 + 6.2 * u(rng);
        CurveRecord* arc = Keep(NewArcCurve(c, r, start, sweep, 1));
        Point2D p0;
        Point2D p1;
        CurveStartPoint(arc, &p0);
        CurveEndPoint(arc, &p1);
        CurveRecord* in = Keep(NewLineCurve(c, p0));
        CurveRecord* out = Keep(NewLineCurve(p1, c));
        Point2D o{20 * u(rng), 20 * u(rng)};
        // A sector closed by its two radii has area r² · sweep / 2 from any origin. The tolerance
        // grows with r².
        double area = CurveSignedArea(in, &o) + CurveSignedArea(arc, &o) + CurveSignedArea(out, &o);
        EXPECT_NEAR(area, 0.5 * r * r * sweep, 1e-11 * (1 + r * r));
    }
    // A circle cut into spans sums to the whole.
    CurveRecord* circle = Keep(NewCircleCurve({1, 1}, 2));
    double sum = 0;
    const double cuts[] = {0, 0.3, 0.9, 1.0, 1.4, 2.0};
    for (int i = 0; i + 1 < 6; ++i) {
        // Parameters 0..2 cover the whole circle, so the span areas add up to π · 2² = 4π.
        SetCurveSpanT(circle, cuts[i], cuts[i + 1]);
        sum += CurveSignedArea(circle, nullptr);
    }
    EXPECT_NEAR(sum, 4 * M_PI, 1e-13);
}

} // namespace
