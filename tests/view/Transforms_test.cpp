// World/screen transforms, the scale setter, scaled sizes, outcodes, the clipper and the
// clip-aware polyline.
#include "ViewFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(ToPixel, TruncatesTowardZeroAndSaturates)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in;
        int out;
    } cases[] = {
        {3.99, 3}, {-3.99, -3}, {0.0, 0}, {2147483646.7, 2147483646}, {1e300, std::numeric_limits<int>::max()},
        {-1e300, std::numeric_limits<int>::min()}, {inf, std::numeric_limits<int>::max()},
        {-inf, std::numeric_limits<int>::min()}, {std::nan(""), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ToPixel(c.in), c.out) << c.in;
}

TEST(WorldToScreen, RoundsHalfAwayFromZeroOnceTruncated)
{
    ViewFixture f;
    SetClientSize(f.view, 800, 600); // centre (400, 300)
    f.view.CentreX = 0;
    f.view.CentreY = 0;
    // x such that x·s is exactly ±0.5, ±2.5, ±3.5 at scale 1.
    struct Case {
        double world;
        int pixel;
    } cases[] = {{3.5 / PixelsPerMillimetre, 4}, {-3.5 / PixelsPerMillimetre, -4}, {2.5 / PixelsPerMillimetre, 3},
                 {-2.5 / PixelsPerMillimetre, -3}, {0.5 / PixelsPerMillimetre, 1}, {-0.5 / PixelsPerMillimetre, -1},
                 {0.0, 0}};
    for (const Case& c : cases) {
        ASSERT_EQ(c.world * PixelsPerMillimetre, c.pixel > 0 ? c.pixel - 0.5 : (c.pixel < 0 ? c.pixel + 0.5 : 0.0));
        EXPECT_EQ(ToPixel(WorldToScreen(f.view, c.world, 0).x), c.pixel) << c.world;
        // y points down on the screen.
        EXPECT_EQ(ToPixel(WorldToScreen(f.view, 0, c.world).y), -c.pixel) << c.world;
    }
}

TEST(WorldToScreen, MapsMillimetresThroughCentreAndOrigin)
{
    ViewFixture f;
    f.view.CentreX = 400;
    EXPECT_EQ(ToPixel(WorldToScreen(f.view, 28.0, 0).x), 500);
    f.view.OriginX = 20;
    f.view.OriginY = -10;
    EXPECT_EQ(ToPixel(WorldToScreen(f.view, 28.0, 0).x), 520);
    EXPECT_EQ(ToPixel(WorldToScreen(f.view, 0, 28.0).y), 300 - 10 - 100);
    EXPECT_DOUBLE_EQ(WorldToScreenExact(f.view, 28.0, 0).x, 520.0);

    const WorldPoint w = ScreenToWorld(f.view, 520, 190);
    EXPECT_NEAR(w.x, 28.0, 1e-12);
    EXPECT_NEAR(w.y, 28.0, 1e-12);
}

TEST(WorldToScreen, PixelSumsAreSixtyFourBit)
{
    ViewFixture f;
    // An origin beyond the 32-bit range, as a deep zoom far from the world origin gives.
    f.view.OriginX = 5'000'000'000LL;
    const WorldPoint w = ScreenToWorld(f.view, 400, 300);
    EXPECT_NEAR(w.x, -5e9 / PixelsPerMillimetre, 1e-3);
    EXPECT_NEAR(WorldToScreenExact(f.view, w.x, 0).x, 400.0, 1e-3);
}

TEST(ScreenToWorldOnGrid, SnapsToNearestPitchHalvesAwayFromZero)
{
    ViewFixture f;
    f.view.GridPitch = 7.0; // 25 pixels per pitch at scale 1
    struct Case {
        int dx, dy;
        double x, y;
    } cases[] = {
        {37, 0, 7, 0}, {38, 0, 14, 0}, {0, 37, 0, -7}, {-37, 0, -7, 0}, {-38, -38, -14, 14},
        {12, 0, 0, 0},                 // 0.48 pitch
        {13, 0, 7, 0},                 // 0.52 pitch
    };
    for (const Case& c : cases) {
        const WorldPoint w = ScreenToWorldOnGrid(f.view, f.view.CentreX + c.dx, f.view.CentreY + c.dy);
        EXPECT_DOUBLE_EQ(w.x, c.x) << c.dx << "," << c.dy;
        EXPECT_DOUBLE_EQ(w.y, c.y) << c.dx << "," << c.dy;
    }
    // Far beyond the 32-bit range the snap still rounds (in floating point).
    f.view.OriginX = -40'000'000'000LL;
    const WorldPoint far = ScreenToWorldOnGrid(f.view, f.view.CentreX, f.view.CentreY);
    EXPECT_DOUBLE_EQ(std::fmod(far.x, 7.0), 0.0);
    EXPECT_NEAR(far.x, 4e10 / PixelsPerMillimetre, 7.0);
}

TEST(SetViewScale, AcceptsTheLimitsAndRefusesBeyondWithABeep)
{
    struct Case {
        double scale;
        int result;
    } cases[] = {{10000, 1}, {10001, 0}, {0.00001, 1}, {0.0000099, 0}, {std::nan(""), 0}, {-1, 0}, {2.5, 1}};
    for (const Case& c : cases) {
        ViewFixture f;
        f.view.OriginX = 13;
        f.view.OriginY = -7;
        EXPECT_EQ(SetViewScale(f.view, c.scale), c.result) << c.scale;
        EXPECT_EQ(f.services.beeps, c.result ? 0 : 1) << c.scale;
        if (!c.result) {
            EXPECT_EQ(f.view.ViewScale, 1.0);
            EXPECT_EQ(f.view.OriginX, 13);
            EXPECT_EQ(f.view.OriginY, -7);
        }
    }
}

TEST(SetViewScale, KeepsTheWorldPointAtTheCentre)
{
    for (double scale : {2.0, 0.37, 10000.0, 0.00001, 1.0}) {
        ViewFixture f;
        f.view.OriginX = 123;
        f.view.OriginY = -456;
        const WorldPoint before = ScreenToWorld(f.view, f.view.CentreX, f.view.CentreY);
        ASSERT_EQ(SetViewScale(f.view, scale), 1);
        const ScreenPoint p = WorldToScreenExact(f.view, before.x, before.y);
        EXPECT_NEAR(p.x, f.view.CentreX, 1.0) << scale;
        EXPECT_NEAR(p.y, f.view.CentreY, 1.0) << scale;
    }
}

TEST(SetViewScale, RefusesAZoomWhoseOriginCannotBeRepresented)
{
    ViewFixture f;
    // A view centred a long way from the world origin at a small scale: zooming in to 10000
    // would need an origin beyond what the transforms hold exactly.
    f.view.ViewScale = 0.001;
    f.view.OriginX = -2'000'000'000'000LL;
    EXPECT_EQ(SetViewScale(f.view, 10000), 0);
    EXPECT_EQ(f.services.beeps, 1);
    EXPECT_EQ(f.view.ViewScale, 0.001);
    EXPECT_EQ(f.view.OriginX, -2'000'000'000'000LL);
    // A zoom that fits (past the 32-bit range) is accepted.
    f.view.OriginX = -2'000'000LL;
    EXPECT_EQ(SetViewScale(f.view, 10000), 1);
    EXPECT_LT(f.view.OriginX, -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()));
}

TEST(UpdateScaledSizes, FollowsTheDimSettingsAndThePageHook)
{
    ViewFixture f;
    Settings().ArrowWidth = 2.5;
    Settings().ArrowHeight = 0.5;
    Settings().DimOutLen = 5.0;
    Settings().DimOverLen = 3.0;
    Settings().DimSpace = 1.0;
    Settings().DimTextShift = 1.5;
    UpdateScaledSizes(f.view, 2.0);
    EXPECT_DOUBLE_EQ(f.view.ScaledArrowWidth, 5.0);
    EXPECT_DOUBLE_EQ(f.view.ScaledArrowHeight, 1.0);
    EXPECT_DOUBLE_EQ(f.view.ScaledDimOutLen, 10.0);
    EXPECT_DOUBLE_EQ(f.view.ScaledDimOverLen, 6.0);
    EXPECT_DOUBLE_EQ(f.view.ScaledDimSpace, 2.0);
    EXPECT_DOUBLE_EQ(f.view.ScaledDimTextShift, 3.0);
    EXPECT_DOUBLE_EQ(f.view.ScaledTextHeight, 6.4);
    // A new page puts them back to factor 1 through the model's hook.
    InitPage(f.view, 3);
    EXPECT_DOUBLE_EQ(f.view.ScaledArrowWidth, 2.5);
    EXPECT_DOUBLE_EQ(f.view.ScaledTextHeight, 3.2);
}

TEST(ViewOutcode, EdgesAreInside)
{
    ViewFixture f; // ViewRect 0, 0, 800, 600
    struct Case {
        double x, y;
        int code;
    } cases[] = {{800, 300, 0}, {0, 0, 0}, {800, 600, 0}, {800.0001, 300, 2}, {-0.1, 300, 1},
                 {400, -1, 4}, {400, 601, 8}, {-1, -1, 5}, {801, 601, 10}};
    for (const Case& c : cases) EXPECT_EQ(ViewOutcode(f.view, c.x, c.y), c.code) << c.x << "," << c.y;
}

TEST(ClipOutcode, WorldBoxWithYUpEdgesInside)
{
    struct { double x, y; int code; } cases[] = {
        {-1, 11, 9}, {5, 5, 0}, {11, -1, 6}, {0, 0, 0}, {10, 10, 0}, {-1, 5, 1}, {5, 11, 8},
    };
    for (auto c : cases) EXPECT_EQ(ClipOutcode(0, 10, 10, 0, c.x, c.y), c.code) << c.x << "," << c.y;
}

TEST(ClipScreenLine, DrawsOnlyTheVisiblePart)
{
    struct Case {
        double x1, y1, x2, y2;
        int result;
        CanvasPoint from, to; // when drawn
    } cases[] = {
        {-50, 10, -10, 500, 0, {}, {}},                     // both ends left of the window
        {-100, 300, 900, 300, 1, {0, 300}, {800, 300}},     // across, outside to outside
        {900, 300, -100, 300, 1, {800, 300}, {0, 300}},     // the same the other way
        {100, 100, 200, 200, 1, {100, 100}, {200, 200}},    // inside
        {400, 300, 400, -300, 1, {400, 300}, {400, 0}},     // leaves through the top
        {-100, -100, 300, 700, 1, {0, 100}, {250, 600}},     // corner to corner through two edges
        {-10, 590, 10, 610, 1, {0, 600}, {0, 600}},         // touches the corner only
        {850, -10, 1000, 700, 0, {}, {}},                   // right of the window
    };
    for (const Case& c : cases) {
        ViewFixture f;
        EXPECT_EQ(ClipScreenLine(f.view, c.x1, c.y1, c.x2, c.y2), c.result) << c.x1 << "," << c.y1;
        const auto segs = f.canvas.Segments();
        if (c.result == 0) {
            EXPECT_EQ(f.canvas.InkCount(), 0);
            continue;
        }
        ASSERT_EQ(segs.size(), 1u);
        // The end being moved may be either; compare as an unordered pair.
        const bool same = segs[0].from == c.from && segs[0].to == c.to;
        const bool swapped = segs[0].from == c.to && segs[0].to == c.from;
        EXPECT_TRUE(same || swapped) << c.x1 << "," << c.y1 << " drew " << segs[0].from.x << "," << segs[0].from.y
                                     << " - " << segs[0].to.x << "," << segs[0].to.y;
    }
}

TEST(ClipScreenLine, RefusesValuesThatAreNotNumbers)
{
    ViewFixture f;
    EXPECT_EQ(ClipScreenLine(f.view, std::nan(""), 10, 20, 20), 0);
    EXPECT_EQ(ClipScreenLine(f.view, 10, 10, std::numeric_limits<double>::infinity(), 20), 0);
    EXPECT_EQ(f.canvas.InkCount(), 0);
}

TEST(PolylineTo, SkipsSegmentsWhoseEndsShareAnOutcodeBit)
{
    ViewFixture f;
    EXPECT_EQ(PolylineTo(f.view, true, -10, 100), 0);  // start, left
    EXPECT_EQ(PolylineTo(f.view, false, -20, 200), 0); // still left: only moves
    EXPECT_EQ(PolylineTo(f.view, false, 100, 200), 1); // into the view: drawn
    EXPECT_EQ(PolylineTo(f.view, false, 900, -50), 1); // out through the corner: drawn unclipped
    EXPECT_EQ(PolylineTo(f.view, false, 950, -90), 0); // right and above again
    const auto segs = f.canvas.Segments();
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_EQ(segs[0].from, (CanvasPoint{-20, 200}));
    EXPECT_EQ(segs[0].to, (CanvasPoint{100, 200}));
    EXPECT_EQ(segs[1].to, (CanvasPoint{900, -50}));
    EXPECT_EQ(f.canvas.PenPosition(), (CanvasPoint{950, -90}));
}

} // namespace
