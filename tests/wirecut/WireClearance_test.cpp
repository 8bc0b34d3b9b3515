// Whether the wire fits the outline it is to cut and whether its straight ways in and out keep
// clear of it: dies (the wire inside, on the left of a counter-clockwise outline) and punches.
#include "drafting/ContourClearance.h"
#include "model/Geometry.h"
#include "wirecut/WireClearance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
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
        // A side split 0.1 from a corner: the control's compensated path of the piece runs back
        // from 0.15 above the bottom to 0.1 (rs274 does so), into the wall; split 0.2 from it, the
        // piece keeps 0.05 of its offset.
        {"die, a side split 0.1 from its corner", Polygon({{0, 0}, {20, 0}, {20, 0.1}, {20, 10}, {0, 10}}), true, Narrow},
        {"die, a side split 0.2 from its corner", Polygon({{0, 0}, {20, 0}, {20, 0.2}, {20, 10}, {0, 10}}), true, None},
        {"punch, a side split 0.1 from its corner", Polygon({{0, 0}, {20, 0}, {20, 0.1}, {20, 10}, {0, 10}}), false, None},
        {"die, wavy circle of 1,000 lines", Polygon(wave), true, None},
        // Equilateral triangles whose inscribed circles (radius side / 2√3) are 0.152 and 0.148:
        // the wire's offset is a triangle 0.007 a side, which falls between the places tried.
        {"die, triangle of inradius 0.152", Polygon({{0, 0}, {0.5265, 0}, {0.26325, 0.45596}}), true, None},
        {"die, triangle of inradius 0.148", Polygon({{0, 0}, {0.5127, 0}, {0.25635, 0.44401}}), true, Narrow},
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

namespace {

// The polygon clipped by the half-plane left of the line through a and b (Sutherland-Hodgman).
std::vector<WorldPoint> ClipLeftOf(const std::vector<WorldPoint>& poly, WorldPoint a, WorldPoint b)
{
    std::vector<WorldPoint> out;
    const auto side = [&](WorldPoint p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const WorldPoint p = poly[i], q = poly[(i + 1) % poly.size()];
        const double sp = side(p), sq = side(q);
        if (sp >= 0) out.push_back(p);
        if ((sp >= 0) != (sq >= 0)) {
            const double t = sp / (sp - sq);
            out.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
        }
    }
    return out;
}

// Whether every side of the convex counter-clockwise polygon keeps some length at its offset by d
// inwards: the polygon's half-planes, each moved in by d, clipped in turn; each side's moved line
// must bound the result along more than a trace.
bool EverySideKeepsItsOffset(const std::vector<WorldPoint>& corners, double d)
{
    std::vector<WorldPoint> inset = corners;
    std::vector<std::pair<WorldPoint, WorldPoint>> moved;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const WorldPoint a = corners[i], b = corners[(i + 1) % corners.size()];
        const double len = std::hypot(b.x - a.x, b.y - a.y), nx = -(b.y - a.y) / len, ny = (b.x - a.x) / len;
        moved.push_back({{a.x + d * nx, a.y + d * ny}, {b.x + d * nx, b.y + d * ny}});
        inset = ClipLeftOf(inset, moved.back().first, moved.back().second);
    }
    if (inset.size() < 3) return false;
    for (const auto& line : moved) {
        const WorldPoint a = line.first, b = line.second;
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        double along = 0;
        for (std::size_t i = 0; i < inset.size(); ++i) {
            const WorldPoint p = inset[i], q = inset[(i + 1) % inset.size()];
            const auto off = [&](WorldPoint s) { return std::fabs((b.x - a.x) * (s.y - a.y) - (b.y - a.y) * (s.x - a.x)) / len; };
            if (off(p) < 1e-9 && off(q) < 1e-9) along += std::hypot(q.x - p.x, q.y - p.y);
        }
        if (along < 1e-6) return false;
    }
    return true;
}

} // namespace

// Dies of random triangles and convex polygons with corners from 10 to 90 degrees, of every size
// down to where the wire no longer fits, turned and moved far from the origin: the wire is refused
// exactly where the outline's offset by the wire loses a side (or vanishes), never for a sharp
// corner alone; a punch of the same outline always fits.
TEST(WireClearance, SharpDieCornersAreRefusedOnlyWhereTheOffsetLosesASide)
{
    std::mt19937 g(8206), g2(8207);
    std::uniform_real_distribution<double> unit(0, 1), hairs(0, 1);
    int accepted = 0, refused = 0;
    for (int round = 0; round < 600; ++round) {
        // The corners' directions from a centre: a triangle with one corner of 10 to 90 degrees, or
        // a polygon of 4 to 7 corners.
        std::vector<WorldPoint> corners;
        const double size = std::exp(std::log(0.4) + unit(g) * std::log(60 / 0.4));
        if (round % 2 == 0) {
            const double sharp = (10 + 80 * unit(g)) * kPi / 180, other = (kPi - sharp) * (0.2 + 0.6 * unit(g));
            // Base from (0, 0) to (size, 0), the base angles `other` and pi - sharp - other.
            const double third = kPi - sharp - other;
            const double apexDistance = size * std::sin(third) / std::sin(sharp);
            corners = {{0, 0}, {size, 0}, {apexDistance * std::cos(other), apexDistance * std::sin(other)}};
        } else {
            const int n = 4 + static_cast<int>(g() % 4);
            std::vector<double> angles;
            for (int i = 0; i < n; ++i) angles.push_back(kTwoPi * unit(g));
            std::sort(angles.begin(), angles.end());
            const double stretch = 0.1 + 0.9 * unit(g);
            for (const double a : angles) corners.push_back({size * std::cos(a), size * stretch * std::sin(a)});
        }
        const double turn = kTwoPi * unit(g), far = round % 3 == 0 ? 20000 : 10;
        const WorldPoint at{far * (2 * unit(g) - 1), far * (2 * unit(g) - 1)};
        for (WorldPoint& p : corners)
            p = {at.x + p.x * std::cos(turn) - p.y * std::sin(turn), at.y + p.x * std::sin(turn) + p.y * std::cos(turn)};
        // Counter-clockwise, no side shorter than the folding of short elements leaves.
        double area = 0;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const WorldPoint a = corners[i], b = corners[(i + 1) % corners.size()];
            area += a.x * b.y - a.y * b.x;
        }
        if (area < 0) std::reverse(corners.begin(), corners.end());
        bool shortSide = false;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const WorldPoint a = corners[i], b = corners[(i + 1) % corners.size()];
            shortSide = shortSide || std::hypot(b.x - a.x, b.y - a.y) < 0.02;
        }
        // Where a side keeps its offset only within rounding, the answer may go either way.
        const bool fits = EverySideKeepsItsOffset(corners, kWireClearance);
        if (shortSide || fits != EverySideKeepsItsOffset(corners, kWireClearance - 0.002) ||
            fits != EverySideKeepsItsOffset(corners, kWireClearance + 0.002))
            continue;
        const Records outline = Polygon(corners);
        EXPECT_EQ(WirePathFault(outline, true, kWireClearance, true), fits ? WireFault::None : WireFault::Narrow)
            << "die, round " << round << ", " << corners.size() << " corners, size " << size;
        EXPECT_EQ(WirePathFault(outline, true, kWireClearance, false), WireFault::None) << "punch, round " << round;
        // The same with every side's end moved by up to 0.00009, as the walk leaves ends it takes
        // to meet: the punch is cut, and so is the die where it keeps its answer with 0.01 to spare.
        Records apart = outline;
        for (ContourRecord& r : apart) {
            const double a = kTwoPi * hairs(g2), d = 0.00009 * hairs(g2);
            r.g3 += d * std::cos(a);
            r.g4 += d * std::sin(a);
        }
        if (fits == EverySideKeepsItsOffset(corners, kWireClearance - 0.01) &&
            fits == EverySideKeepsItsOffset(corners, kWireClearance + 0.01)) {
            EXPECT_EQ(WirePathFault(apart, true, kWireClearance, true), fits ? WireFault::None : WireFault::Narrow)
                << "die with ends apart, round " << round;
        }
        EXPECT_EQ(WirePathFault(apart, true, kWireClearance, false), WireFault::None) << "punch with ends apart, round " << round;
        (fits ? accepted : refused)++;
    }
    EXPECT_GE(accepted, 200);
    EXPECT_GE(refused, 50);
}
