// The geometry drawers on a recording canvas: the circle and arc segment rules, marks, curves,
// ellipses and hatch chains.
#include "ViewFixture.h"

#include "model/Geometry.h"
#include "view/GeometryDrawers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

int SegmentCount(const RecordingCanvas& c) { return static_cast<int>(c.Segments().size()); }

TEST(ScreenCircle, PlatformArcBelow2000PixelsPolygonAbove)
{
    ViewFixture f;
    SetClientSize(f.view, 5000, 5000);
    EXPECT_EQ(ScreenCircle(f.view, 2500, 2500, 1999), 1);
    ASSERT_EQ(f.canvas.Count(CanvasOp::Arc), 1);
    EXPECT_EQ(SegmentCount(f.canvas), 0);
    const CanvasOp& arc = f.canvas.ops.back();
    // Box (sx - r, sy - r) - (sx + r + 1, sy + r + 1): the figure covers sx - r .. sx + r, the
    // pixels lines ending there take; start and end at (sx + r, sy).
    EXPECT_EQ(arc.points[0], (CanvasPoint{501, 501}));
    EXPECT_EQ(arc.points[1], (CanvasPoint{4500, 4500}));
    EXPECT_EQ(arc.points[2], (CanvasPoint{4499, 2500}));
    EXPECT_EQ(arc.points[3], arc.points[2]);

    f.canvas.Clear();
    EXPECT_EQ(ScreenCircle(f.view, 2500, 2500, 2000), 1);
    EXPECT_EQ(f.canvas.Count(CanvasOp::Arc), 0);
    EXPECT_EQ(SegmentCount(f.canvas), 180);
    // The polygon closes on itself.
    const auto segs = f.canvas.Segments();
    EXPECT_EQ(segs.front().from, (CanvasPoint{4500, 2500}));
    EXPECT_EQ(segs.back().to, (CanvasPoint{4500, 2500}));
}

TEST(ScreenCircle, RejectsByTheBoundingBox)
{
    ViewFixture f; // 800 x 600
    struct Case {
        double sx, sy, r;
        int shown;
    } cases[] = {{-100, 300, 99, 0}, {-100, 300, 101, 1}, {400, 700, 99, 0}, {900, 300, 100, 1}, {400, -50, 49, 0}};
    for (const Case& c : cases) EXPECT_EQ(ScreenCircle(f.view, c.sx, c.sy, c.r), c.shown) << c.sx << "," << c.sy;
}

TEST(ScreenArc, SegmentRulesByRadiusAndSweep)
{
    struct Case {
        double r, start, end;
        int arcs, segments;
    } cases[] = {
        {100, 0.0, 0.08, 0, 1},                   // a chord
        {100, 0.0, 0.087, 1, 0},                  // the platform arc
        {15, 0.0, 85 * kDegreesToRadians, 0, 9},      // 10° steps: 0, 10 .. 80, 85
        {200, 0.0, 89 * kDegreesToRadians, 0, 45},    // 2°
        {5000, 0.0, 9.5 * kDegreesToRadians, 0, 10},  // 1°
        {10000, 0.0, 9.75 * kDegreesToRadians, 0, 20}, // 0.5°
        {20000, 0.0, 9.9 * kDegreesToRadians, 0, 40},  // 0.25°
        {30000, 0.0, 9.95 * kDegreesToRadians, 0, 80}, // 0.125°
    };
    for (const Case& c : cases) {
        ViewFixture f;
        f.view.FullDetail = true; // every step, also those within one pixel
        SetClientSize(f.view, 100000, 100000);
        EXPECT_EQ(ScreenArc(f.view, 50000, 50000, c.r, c.start, c.end), 1) << c.r;
        EXPECT_EQ(f.canvas.Count(CanvasOp::Arc), c.arcs) << c.r << " " << c.end;
        EXPECT_EQ(SegmentCount(f.canvas), c.segments) << c.r << " " << c.end;
    }
}

TEST(ScreenArc, BoxIncludesTheExtremePointsTheSweepPasses)
{
    ViewFixture f; // 800 x 600
    // Centre left of the window, radius 100: the ends at ±0.5 rad (sx + 87.8) are off screen and
    // only the rightmost point (sx + r = 5) is inside.
    EXPECT_EQ(ScreenArc(f.view, -95, 300, 100, -0.5, 0.5), 1);
    EXPECT_EQ(f.canvas.Count(CanvasOp::Arc), 1);
    // The same arc turned to the left half sweeps past 180° only, which is off screen.
    f.canvas.Clear();
    EXPECT_EQ(ScreenArc(f.view, -95, 300, 100, kPi - 0.5, kPi + 0.5), 0);
    EXPECT_EQ(f.canvas.InkCount(), 0);
    // A sweep of more than π that starts and ends in one quadrant takes the whole circle's box:
    // both ends are off screen, the rightmost point (sx + r = 0.1) is not.
    EXPECT_EQ(ScreenArc(f.view, -99.9, 300, 100, -0.3, 5.9), 1);
    // An arc whose box lies above the window is rejected.
    EXPECT_EQ(ScreenArc(f.view, 400, -150, 100, kPi + 0.2, 2 * kPi - 0.2), 0);
}

TEST(ScreenArc, PlatformArcRunsFromStartPointToEndPoint)
{
    ViewFixture f;
    ASSERT_EQ(ScreenArc(f.view, 400, 300, 100, 0.0, kHalfPi), 1);
    ASSERT_EQ(f.canvas.Count(CanvasOp::Arc), 1);
    const CanvasOp& arc = f.canvas.ops.back();
    EXPECT_EQ(arc.points[0], (CanvasPoint{300, 200}));
    EXPECT_EQ(arc.points[1], (CanvasPoint{501, 401})); // the figure reaches x 500 and y 400
    EXPECT_EQ(arc.points[2], (CanvasPoint{500, 300})); // start: right of the centre
    EXPECT_EQ(arc.points[3], (CanvasPoint{400, 200})); // end: above it (y down)
}

TEST(DrawPoint, DotAndVisibility)
{
    ViewFixture f;
    EXPECT_EQ(DrawPoint(f.view, 0, 0), 1);
    ASSERT_EQ(f.canvas.Count(CanvasOp::Arc), 1);
    const CanvasOp& dot = f.canvas.ops.back();
    // (400.5, 300.5): box from (sx - 2, sy + 2) to (sx + 1, sy - 1), rays at the centre.
    EXPECT_EQ(dot.points[0], (CanvasPoint{398, 302}));
    EXPECT_EQ(dot.points[1], (CanvasPoint{401, 299}));
    EXPECT_EQ(dot.points[2], (CanvasPoint{400, 300}));
    f.canvas.Clear();
    EXPECT_EQ(DrawPoint(f.view, 1000, 0), 0);
    EXPECT_EQ(f.canvas.InkCount(), 0);
}

TEST(DrawPointMark, OnlyWhileMarksAreShown)
{
    ViewFixture f;
    f.canvas.SetPen({1, 2, 3}, PenStyle::Dot, 2);
    EXPECT_EQ(DrawPointMark(f.view, 0, 0), 1);
    const auto segs = f.canvas.Segments();
    ASSERT_EQ(segs.size(), 4u);
    EXPECT_EQ(segs[0].from, (CanvasPoint{399, 299}));
    EXPECT_EQ(segs[0].to, (CanvasPoint{401, 299}));
    EXPECT_EQ(segs[2].to, (CanvasPoint{399, 301}));
    EXPECT_EQ(segs[3].to, (CanvasPoint{399, 299}));
    EXPECT_EQ(segs[0].style, PenStyle::Solid); // the pen is left solid
    EXPECT_EQ(segs[0].colour, (Rgb{1, 2, 3}));
    EXPECT_EQ(f.canvas.GetPenStyle(), PenStyle::Solid);

    f.canvas.Clear();
    f.view.ShowMarks = 0;
    EXPECT_EQ(DrawPointMark(f.view, 0, 0), 0);
    EXPECT_EQ(f.canvas.InkCount(), 0);
}

TEST(MarkIntersectionPoint, RedSquareInCopyMode)
{
    ViewFixture f;
    f.canvas.SetPenMode(PenMode::Xor);
    MarkIntersectionPoint(f.view, 0, 0);
    const auto segs = f.canvas.Segments();
    ASSERT_EQ(segs.size(), 4u);
    EXPECT_EQ(segs[0].from, (CanvasPoint{398, 298}));
    EXPECT_EQ(segs[1].to, (CanvasPoint{402, 302}));
    EXPECT_EQ(segs[0].mode, PenMode::Copy);
    EXPECT_EQ(segs[0].colour, (Rgb{255, 0, 0}));
}

TEST(DrawRectangle, FourClippedEdgesOrOneLine)
{
    ViewFixture f;
    DrawRectangle(f.view, -10, -10, 10, 10);
    EXPECT_EQ(SegmentCount(f.canvas), 4);
    f.canvas.Clear();
    DrawRectangle(f.view, -10, 5, 10, 5);
    EXPECT_EQ(SegmentCount(f.canvas), 1);
}

TEST(DrawCurve, TwoPointsAreAStraightLineOfTwentySegments)
{
    ViewFixture f;
    f.view.FullDetail = true; // every step, also those within one pixel
    EntityHeader h = MakeHeader(KindCurve, 0, 0, 0, false);
    SetHeaderCount(h, 2);
    EntityBody b;
    SetBodyFloat(b, 0, -20.0f);
    SetBodyFloat(b, 32, -10.0f);
    SetBodyFloat(b, 4, 20.0f);
    SetBodyFloat(b, 36, 10.0f);
    EntitySlot slot = f.Raw(h, b);
    EXPECT_EQ(DrawCurve(f.view, slot), 1);
    EXPECT_EQ(slot, 0);
    const auto segs = f.canvas.Segments();
    ASSERT_EQ(segs.size(), 20u + 2 * 4u); // the polyline and two marks
    for (int i = 0; i < 20; ++i) {
        // Every spline point lies on the straight line y = x / 2 (pixels from the centre).
        const double dx = segs[i].to.x - 400.0, dy = 300.0 - segs[i].to.y;
        EXPECT_NEAR(dy, dx / 2, 1.0) << i;
    }
}

TEST(DrawCurve, OnePointDrawsOnlyItsMark)
{
    ViewFixture f;
    EntityHeader h = MakeHeader(KindCurve, 0, 0, 0, false);
    SetHeaderCount(h, 1);
    EntitySlot slot = f.Raw(h, EntityBody{});
    EXPECT_EQ(DrawCurve(f.view, slot), 1);
    EXPECT_EQ(SegmentCount(f.canvas), 4);
}

TEST(CurveSplinePoints, NaturalSplineThroughItsPoints)
{
    const std::vector<std::pair<float, float>> q{{0, 0}, {10, 10}, {20, 0}, {30, 5}};
    const auto p = CurveSplinePoints(q);
    ASSERT_EQ(p.size(), 20u * 3 + 1);
    for (std::size_t i = 0; i < q.size(); ++i) {
        EXPECT_EQ(p[20 * i], q[i]) << i; // k = 0 of every span, and the last point, exactly
    }
    // The middle of the first span bulges above the chord (the curve rises to the peak).
    EXPECT_GT(p[10].second, 5.0f);
    // Symmetric data gives a symmetric curve.
    const auto s = CurveSplinePoints({{0, 0}, {10, 10}, {20, 0}});
    EXPECT_NEAR(s[10].second, s[30].second, 1e-4);
    EXPECT_NEAR(s[10].first + s[30].first, 20.0f, 1e-4);
}

// Curves wholly beyond an edge are skipped without computing the spline; the skip must not drop a
// curve whose points all lie outside but whose spline swings into the view (the view's left edge
// is at x = -112 mm).
TEST(DrawCurve, OffScreenPointsWithASplineReachingInStillDraw)
{
    auto curve = [](ViewFixture& f, std::vector<std::pair<float, float>> q) {
        EntityHeader h = MakeHeader(KindCurve, 0, 0, 0, false);
        SetHeaderCount(h, static_cast<unsigned>(q.size()));
        EntityBody b;
        for (std::size_t i = 0; i < q.size(); ++i) {
            SetBodyFloat(b, 4 * static_cast<int>(i), q[i].first);
            SetBodyFloat(b, 32 + 4 * static_cast<int>(i), q[i].second);
        }
        f.view.ShowMarks = 0;
        return f.Raw(h, b);
    };
    {
        ViewFixture f;
        const std::vector<std::pair<float, float>> q{{-140, 0}, {-113, 8}, {-113, 16}, {-140, 24}};
        EntitySlot slot = curve(f, q);
        DrawCurve(f.view, slot);
        EXPECT_GT(SegmentCount(f.canvas), 0);
        // Every drawn piece is one of the spline's own steps.
        const auto p = CurveSplinePoints(q);
        for (const auto& seg : f.canvas.Segments()) {
            EXPECT_TRUE(std::any_of(p.begin(), p.end(), [&](const auto& pt) {
                const ScreenPoint s = WorldToScreen(f.view, pt.first, pt.second);
                return CanvasPoint{ToPixel(s.x), ToPixel(s.y)} == seg.to;
            }));
        }
    }
    {
        ViewFixture f;
        EntitySlot slot = curve(f, {{-150, 0}, {-130, 8}, {-130, 16}, {-150, 24}});
        DrawCurve(f.view, slot);
        EXPECT_EQ(SegmentCount(f.canvas), 0);
        // The pen ends at the last point, as after a polyline drawn point by point.
        const ScreenPoint end = WorldToScreen(f.view, -150, 24);
        EXPECT_EQ(f.canvas.PenPosition(), (CanvasPoint{ToPixel(end.x), ToPixel(end.y)}));
    }
}

TEST(DrawCurve, ChainsUseAtMostWhatTheBodyHoldsAndAnyLength)
{
    ViewFixture f;
    f.view.FullDetail = true; // every step, also those within one pixel
    // A chain of 40 slots of 8 points (320 points, more than 200), then
    // a slot whose count field claims 15 points (the body holds 8).
    for (int s = 0; s < 40; ++s) {
        EntityHeader h = MakeHeader(KindCurve, 0, 0, 0, false);
        SetHeaderCount(h, 8);
        SetHeaderChain(h, 1);
        EntityBody b;
        for (int i = 0; i < 8; ++i) {
            SetBodyFloat(b, 4 * i, static_cast<float>(s * 8 + i) * 0.1f - 16.0f);
            SetBodyFloat(b, 32 + 4 * i, 0.0f);
        }
        f.Raw(h, b);
    }
    EntityHeader last = MakeHeader(KindCurve, 0, 0, 0, false);
    SetHeaderCount(last, 15);
    f.Raw(last, EntityBody{});
    EXPECT_EQ(CurveChainPoints(f.view, 0).size(), 328u);
    EntitySlot slot = 0;
    f.view.ShowMarks = 0;
    DrawCurve(f.view, slot);
    EXPECT_EQ(slot, 40);
    EXPECT_EQ(SegmentCount(f.canvas), 20 * 327);
}

TEST(DrawEllipse, OffScreenCentreDrawsButDoesNotCountAsShown)
{
    ViewFixture f;
    // Centre 20 mm left of the window, semi-axes reaching well inside.
    const double cx = -(400.0 + 20.0 * PixelsPerMillimetre) / PixelsPerMillimetre;
    EXPECT_EQ(DrawEllipse(f.view, cx, 0, 0, 100, 50, 0, kTwoPi), 0);
    EXPECT_GT(SegmentCount(f.canvas), 0);
    // Centred: 72 segments of 5° and the centre mark.
    f.canvas.Clear();
    EXPECT_EQ(DrawEllipse(f.view, 0, 0, 0.3, 40, 20, 0, kTwoPi), 1);
    EXPECT_EQ(SegmentCount(f.canvas), 72 + 4);
    // An elliptic arc of 12° ends exactly at its end angle: 5°, then 12° (the 10° point gives way
    // to the end, since 15° would pass it).
    f.canvas.Clear();
    f.view.ShowMarks = 0;
    DrawEllipse(f.view, 0, 0, 0, 40, 40, 0, 12 * kDegreesToRadians);
    const auto segs = f.canvas.Segments();
    ASSERT_EQ(segs.size(), 2u);
    const ScreenPoint end = WorldToScreen(f.view, 40 * std::cos(12 * kDegreesToRadians), 40 * std::sin(12 * kDegreesToRadians));
    EXPECT_EQ(segs.back().to, (CanvasPoint{ToPixel(end.x), ToPixel(end.y)}));
    // Wholly outside: nothing computed, nothing drawn.
    f.canvas.Clear();
    EXPECT_EQ(DrawEllipse(f.view, 1000, 0, 0, 10, 10, 0, kTwoPi), 0);
    EXPECT_EQ(f.canvas.InkCount(), 0);
}

TEST(DrawHatchChain, DrawsEverySegmentOfTheChainClampedToTheBody)
{
    ViewFixture f;
    EntityHeader h = MakeHeader(KindHatch, 0, 0, 0, false);
    SetHeaderCount(h, 2);
    SetHeaderChain(h, 1);
    EntityBody b;
    for (int i = 0; i < 4; ++i) {
        SetBodyFloat(b, 4 * i, -10.0f);
        SetBodyFloat(b, 16 + 4 * i, static_cast<float>(i));
        SetBodyFloat(b, 32 + 4 * i, 10.0f);
        SetBodyFloat(b, 48 + 4 * i, static_cast<float>(i));
    }
    f.Raw(h, b);
    EntityHeader tail = MakeHeader(KindHatch, 0, 0, 0, false);
    SetHeaderCount(tail, 15); // claims more than the four segments a body holds
    f.Raw(tail, b);
    f.Line(0, 0, 1, 1); // not part of the chain
    EntitySlot slot = 0;
    EXPECT_EQ(DrawHatchChain(f.view, slot), 1);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(SegmentCount(f.canvas), 2 + 4);

    // A chain wholly off screen is not visible.
    f.view.OriginX = 100000;
    slot = 0;
    f.canvas.Clear();
    EXPECT_EQ(DrawHatchChain(f.view, slot), 0);
    EXPECT_EQ(f.canvas.InkCount(), 0);
}

TEST(DrawLocalOriginMark, ArrowsInPixelsAndErase)
{
    ViewFixture f;
    f.view.LocalOriginX = 0;
    f.view.LocalOriginY = 0;
    DrawLocalOriginMark(f.view, false);
    const auto segs = f.canvas.Segments();
    ASSERT_EQ(segs.size(), 8u);
    EXPECT_EQ(segs[0].to, (CanvasPoint{400, 283}));
    EXPECT_EQ(segs[0].colour, (Rgb{0, 128, 0}));
    EXPECT_EQ(segs[4].to, (CanvasPoint{417, 300}));
    EXPECT_EQ(segs[4].colour, (Rgb{0, 0, 255}));
    f.canvas.Clear();
    Settings().ScreenColor = 1;
    DrawLocalOriginMark(f.view, true);
    for (const auto& s : f.canvas.Segments()) EXPECT_EQ(s.colour, (Rgb{0, 0, 0}));
}

} // namespace
