// Whether the wire fits the outline it is to cut and whether its straight ways in and out keep
// clear of it: dies (the wire inside, on the left of a counter-clockwise outline) and punches.
#include "drafting/ContourClearance.h"
#include "model/Geometry.h"
#include "wirecut/WireClearance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Records = std::vector<ContourRecord>;

// A closed chain of lines through the points, back to the first.
Records Polygon(const std::vector<WorldPoint>& points)
{
    Records r;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const WorldPoint a = points[i], b = points[(i + 1) % points.size()];
        r.push_back(LineRecord(a.x, a.y, b.x, b.y));
    }
    return r;
}

// The rectangle (0, 0)-(20, 10) counter-clockwise, its corners rounded by r.
Records Rounded(double r)
{
    const double w = 20, h = 10;
    return {LineRecord(r, 0, w - r, 0),
            ArcRecord(w - r, r, r, w - r, 0, w, r, true),
            LineRecord(w, r, w, h - r),
            ArcRecord(w - r, h - r, r, w, h - r, w - r, h, true),
            LineRecord(w - r, h, r, h),
            ArcRecord(r, h - r, r, r, h, 0, h - r, true),
            LineRecord(0, h - r, 0, r),
            ArcRecord(r, r, r, 0, r, r, 0, true)};
}

// The same rectangle with a slit of the given width 5 deep up from the middle of its top.
Records Slit(double width)
{
    const double a = 10 - width / 2, b = 10 + width / 2;
    return Polygon({{0, 0}, {20, 0}, {20, 10}, {b, 10}, {b, 15}, {a, 15}, {a, 10}, {0, 10}});
}

} // namespace

TEST(WireClearance, WireFollowsTheOutlineOnlyWhereItFits)
{
    using enum WireFault;
    Records collinear = Polygon({{0, 0}, {10, 0}, {10.001, 0}, {20, 0}, {20, 10}, {0, 10}});
    // A wavy circle of 1,000 lines, wave 0.5 deep.
    std::vector<WorldPoint> wave;
    for (int i = 0; i < 1000; ++i) {
        const double t = kTwoPi * i / 1000, r = 100 + 0.5 * std::sin(12 * t);
        wave.push_back({r * std::cos(t), r * std::sin(t)});
    }
    const struct Case {
        const char* name;
        Records outline;
        bool die;
        WireFault fault;
    } cases[] = {
        {"sharp die", Polygon({{0, 0}, {20, 0}, {20, 10}, {0, 10}}), true, None},
        {"sharp punch", Polygon({{0, 0}, {20, 0}, {20, 10}, {0, 10}}), false, None},
        {"die, fillets r0.05", Rounded(0.05), true, ArcTooSmall},
        {"punch, fillets r0.05", Rounded(0.05), false, None},
        {"die, fillets r0.15", Rounded(0.15), true, ArcTooSmall},
        {"die, fillets r0.2", Rounded(0.2), true, None},
        {"die, slit 0.2", Slit(0.2), true, Narrow},
        {"die, slit 0.29", Slit(0.29), true, Narrow},
        {"die, slit 0.31", Slit(0.31), true, None},
        {"punch, tab 0.2", Slit(0.2), false, None},
        {"die, V-notch 0.2 at its mouth", Polygon({{0, 0}, {20, 0}, {20, 10}, {10.1, 10}, {10, 15}, {9.9, 10}, {0, 10}}),
         true, Narrow},
        {"die, inside step 0.1", Polygon({{0, 0}, {10, 0}, {10, 0.1}, {20, 0.1}, {20, 10}, {0, 10}}), true, Narrow},
        {"die, inside step 0.2", Polygon({{0, 0}, {10, 0}, {10, 0.2}, {20, 0.2}, {20, 10}, {0, 10}}), true, None},
        {"die, a 0.001 piece in an edge", collinear, true, None},
        {"die, wavy circle of 1,000 lines", Polygon(wave), true, None},
    };
    for (const Case& c : cases) EXPECT_EQ(WirePathFault(c.outline, true, 0.15, c.die), c.fault) << c.name;
    // Without compensation the drawing is the wire's path: nothing to fit.
    EXPECT_EQ(WirePathFault(Rounded(0.05), true, 0, true), WireFault::None);
}

TEST(WireClearance, StraightWaysKeepClearOfTheOutline)
{
    const Records part = Polygon({{0, 0}, {60, 0}, {60, 40}, {0, 40}});
    const struct Case {
        const char* name;
        WorldPoint p, w, on;
        double offset;
        bool clear;
    } cases[] = {
        {"from below the punch to its top", {30, -5}, {30, 39.85}, {30, 40}, 0.15, false},
        {"from above the punch", {30, 45}, {30, 40.15}, {30, 40}, 0.15, true},
        {"0.1 off the die's wall", {15, 0.1}, {15, 0.15}, {15, 0}, 0.15, false},
        {"0.15 off the die's wall", {15, 0.15}, {15, 0.15}, {15, 0}, 0.15, false},
        {"0.2 off the die's wall", {15, 0.2}, {15, 0.15}, {15, 0}, 0.15, true},
        {"along the die's side wall", {0.1, 20}, {0.1, 0.15}, {0.1, 0}, 0.15, false},
        {"uncompensated, across the part", {30, -5}, {30, 40}, {30, 40}, 0, false},
        {"uncompensated, from above", {30, 45}, {30, 40}, {30, 40}, 0, true},
        {"uncompensated, along the side wall", {0.1, 20}, {0.1, 0}, {0.1, 0}, 0, true},
        {"uncompensated, from the outline itself", {30, 40}, {30, 40}, {30, 40}, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(WireWayClear(part, c.p, c.w, c.on, c.offset), c.clear) << c.name;
}

TEST(WireClearance, WirePlacesBesideLinesAndArcs)
{
    const ContourRecord line = LineRecord(0, 0, 10, 0);
    const ContourRecord ccw = ArcRecord(0, 0, 5, 5, 0, 0, 5, true);
    const ContourRecord cw = ArcRecord(0, 0, 5, 0, 5, 5, 0, false);
    const struct Case {
        ContourRecord r;
        bool end, left;
        WorldPoint want;
    } cases[] = {
        {line, false, true, {0, 0.15}}, {line, true, false, {10, -0.15}},
        {ccw, false, true, {4.85, 0}},  {ccw, true, false, {0, 5.15}},
        {cw, false, true, {0, 5.15}},   {cw, true, false, {4.85, 0}},
    };
    for (const Case& c : cases) {
        const WorldPoint p = WirePlace(c.r, c.end, 0.15, c.left);
        EXPECT_NEAR(p.x, c.want.x, 1e-12);
        EXPECT_NEAR(p.y, c.want.y, 1e-12);
    }
    EXPECT_FALSE(WireFitsCircle(0.1, 0.15, true));
    EXPECT_FALSE(WireFitsCircle(0.15, 0.15, true));
    EXPECT_TRUE(WireFitsCircle(0.2, 0.15, true));
    EXPECT_TRUE(WireFitsCircle(0.1, 0.15, false));
}
