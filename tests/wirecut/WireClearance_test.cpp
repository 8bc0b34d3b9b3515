// Whether the wire fits the outline it is to cut and whether its straight ways in and out keep
// clear of it: dies (the wire inside, on the left of a counter-clockwise outline) and punches.
#include "cam/CompensatedToolPath.h"
#include "cam/SetOffPath.h"
#include "drafting/ContourList.h"
#include "drafting/RecordGeometry.h"
#include "model/Geometry.h"
#include "tests/support/ControlPathRound.h"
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

// The same rectangle with a half-round bay of radius b in the middle of its bottom.
Records Bay(double b)
{
    return {LineRecord(0, 0, 10 - b, 0), ArcRecord(10, 0, b, 10 - b, 0, 10 + b, 0, true), LineRecord(10 + b, 0, 20, 0),
            LineRecord(20, 0, 20, 10), LineRecord(20, 10, 0, 10), LineRecord(0, 10, 0, 0)};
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
        // (corners rounded no larger than the wire are left out, the sides written meeting)
        {"die, fillets r0.05", Rounded(0.05), true, None},
        {"punch, fillets r0.05", Rounded(0.05), false, None},
        {"die, fillets r0.15", Rounded(0.15), true, None},
        {"die, half-round bay r0.1", Bay(0.1), true, ArcTooSmall},
        {"die, half-round bay r0.2", Bay(0.2), true, None},
        {"punch, half-round bay r0.1", Bay(0.1), false, None},
        {"die, fillets r0.2", Rounded(0.2), true, None},
        {"die, slit 0.2", Slit(0.2), true, Narrow},
        {"die, slit 0.29", Slit(0.29), true, Narrow},
        {"die, slit 0.31", Slit(0.31), true, None},
        {"punch, tab 0.2", Slit(0.2), false, None},
        {"die, V-notch 0.2 at its mouth", Polygon({{0, 0}, {20, 0}, {20, 10}, {10.1, 10}, {10, 15}, {9.9, 10}, {0, 10}}),
         true, Narrow},
        // (a step lower than the wire: the wire swings round its top, leaving the step's foot)
        {"die, inside step 0.1", Polygon({{0, 0}, {10, 0}, {10, 0.1}, {20, 0.1}, {20, 10}, {0, 10}}), true, None},
        {"die, inside 0.1 chamfer", Polygon({{0.1, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0.1}}), true, None},
        {"die, inside step 0.2", Polygon({{0, 0}, {10, 0}, {10, 0.2}, {20, 0.2}, {20, 10}, {0, 10}}), true, None},
        {"die, a 0.001 piece in an edge", collinear, true, None},
        // A side split 0.1 from a corner: the control's compensated path of the piece would run back
        // from 0.15 above the bottom to 0.1 (rs274 does so), into the wall: it is left out, the side
        // written whole. Split 0.2 from it, the piece keeps 0.05 of its offset.
        {"die, a side split 0.1 from its corner", Polygon({{0, 0}, {20, 0}, {20, 0.1}, {20, 10}, {0, 10}}), true, None},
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

// Whether the convex counter-clockwise polygon keeps some room at its offset by d inwards: the
// polygon's half-planes, each moved in by d, clipped in turn, leave more than a trace.
bool KeepsRoomWithin(const std::vector<WorldPoint>& corners, double d)
{
    std::vector<WorldPoint> inset = corners;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const WorldPoint a = corners[i], b = corners[(i + 1) % corners.size()];
        const double len = std::hypot(b.x - a.x, b.y - a.y), nx = -(b.y - a.y) / len, ny = (b.x - a.x) / len;
        inset = ClipLeftOf(inset, {a.x + d * nx, a.y + d * ny}, {b.x + d * nx, b.y + d * ny});
    }
    double area = 0;
    for (std::size_t i = 0; i < inset.size(); ++i) {
        const WorldPoint p = inset[i], q = inset[(i + 1) % inset.size()];
        area += p.x * q.y - p.y * q.x;
    }
    return inset.size() >= 3 && area > 1e-12;
}

} // namespace

// Dies of random triangles and convex polygons with corners from 10 to 90 degrees, of every size
// down to where the wire no longer fits, turned and moved far from the origin: the wire is refused
// exactly where the outline's offset by the wire vanishes, never for a sharp corner alone, nor for
// a short side between sharp corners whose offset those corners use up (it is left out); a punch of
// the same outline always fits.
TEST(WireClearance, SharpDieCornersAreRefusedOnlyWhereTheOffsetVanishes)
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
        const bool fits = KeepsRoomWithin(corners, kWireClearance);
        if (shortSide || fits != KeepsRoomWithin(corners, kWireClearance - 0.002) ||
            fits != KeepsRoomWithin(corners, kWireClearance + 0.002))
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
        if (fits == KeepsRoomWithin(corners, kWireClearance - 0.01) &&
            fits == KeepsRoomWithin(corners, kWireClearance + 0.01)) {
            EXPECT_EQ(WirePathFault(apart, true, kWireClearance, true), fits ? WireFault::None : WireFault::Narrow)
                << "die with ends apart, round " << round;
        }
        EXPECT_EQ(WirePathFault(apart, true, kWireClearance, false), WireFault::None) << "punch with ends apart, round " << round;
        (fits ? accepted : refused)++;
    }
    EXPECT_GE(accepted, 200);
    EXPECT_GE(refused, 30);
}

namespace {

// A flower: arcs between corners on a circle of radius `size` about `at`, bulging out (a punch's
// outline) or in (a die's), counter-clockwise, each arc's sagitta the given share of its chord.
// Neighbouring arcs meet at a corner that turns towards the wire.
struct Petal {
    WorldPoint centre;
    double r, from, to; // counter-clockwise from `from` to `to`
};

std::vector<Petal> FlowerPetals(const std::vector<double>& angles, const std::vector<double>& shares, double size,
                                WorldPoint at, bool out)
{
    std::vector<Petal> petals;
    for (std::size_t i = 0; i < angles.size(); ++i) {
        const double a = angles[i], b = angles[(i + 1) % angles.size()];
        const WorldPoint p{at.x + size * std::cos(a), at.y + size * std::sin(a)};
        const WorldPoint q{at.x + size * std::cos(b), at.y + size * std::sin(b)};
        const double chord = std::hypot(q.x - p.x, q.y - p.y), h = shares[i] * chord;
        const double r = (chord * chord / 4 + h * h) / (2 * h);
        // The unit normal of p->q to its left points into the flower.
        const double nx = -(q.y - p.y) / chord, ny = (q.x - p.x) / chord, s = out ? 1.0 : -1.0;
        const WorldPoint c{(p.x + q.x) / 2 + s * nx * (r - h), (p.y + q.y) / 2 + s * ny * (r - h)};
        double from = std::atan2(p.y - c.y, p.x - c.x), to = std::atan2(q.y - c.y, q.x - c.x);
        if (!out) std::swap(from, to);
        while (to <= from) to += kTwoPi;
        petals.push_back({c, r, from, to});
    }
    return petals;
}

// Exact distance from p to the arc of a petal.
double PetalDistance(const Petal& e, WorldPoint p)
{
    double a = std::atan2(p.y - e.centre.y, p.x - e.centre.x);
    while (a < e.from) a += kTwoPi;
    while (a >= e.from + kTwoPi) a -= kTwoPi;
    if (a <= e.to) return std::fabs(std::hypot(p.x - e.centre.x, p.y - e.centre.y) - e.r);
    const auto end = [&](double t) {
        return std::hypot(p.x - e.centre.x - e.r * std::cos(t), p.y - e.centre.y - e.r * std::sin(t));
    };
    return std::min(end(e.from), end(e.to));
}

// Whether beside every petal the wire, `offset` off it on its side (away from its centre: the arcs
// are convex towards the wire), has a place that keeps the offset from the whole outline; the
// places sampled densely along each petal.
bool EveryPetalHasRoom(const std::vector<Petal>& petals, double offset)
{
    for (const Petal& e : petals) {
        bool room = false;
        for (int k = 0; k <= 4000 && !room; ++k) {
            const double t = e.from + (e.to - e.from) * k / 4000;
            const WorldPoint w{e.centre.x + (e.r + offset) * std::cos(t), e.centre.y + (e.r + offset) * std::sin(t)};
            room = true;
            for (const Petal& f : petals) room = room && (&f == &e || PetalDistance(f, w) >= offset);
        }
        if (!room) return false;
    }
    return true;
}

// The most room a flower die leaves the wire: the largest distance from its arcs of a point inside
// it, found on a grid over the flower and refined about the best point.
double MostRoomInside(const Records& outline, const std::vector<Petal>& petals, WorldPoint at, double size)
{
    const auto room = [&](WorldPoint p) {
        if (!PointInsideRecords(outline, p.x, p.y)) return -1.0;
        double least = 1e300;
        for (const Petal& e : petals) least = std::min(least, PetalDistance(e, p));
        return least;
    };
    WorldPoint best = at;
    double most = room(at);
    for (int i = 0; i <= 80; ++i)
        for (int j = 0; j <= 80; ++j) {
            const WorldPoint p{at.x + size * (i / 40.0 - 1), at.y + size * (j / 40.0 - 1)};
            if (const double c = room(p); c > most) most = c, best = p;
        }
    for (double step = size / 40; step > 1e-7; step /= 2)
        for (bool moved = true; moved;) {
            moved = false;
            for (const WorldPoint d : {WorldPoint{step, 0}, WorldPoint{-step, 0}, WorldPoint{0, step}, WorldPoint{0, -step}})
                if (const double c = room({best.x + d.x, best.y + d.y}); c > most)
                    most = c, best = {best.x + d.x, best.y + d.y}, moved = true;
        }
    return most;
}

// Whether the arcs leave each corner on the outline's side (their tangents there keep 0.1 rad of
// the corner's angle between them) and keep well apart (0.5) everywhere but near the corners: the
// outline neither crosses itself nor narrows between its arcs, so the wire, where it has room beside
// every arc, goes round it all.
bool KeepsWide(const std::vector<Petal>& petals, double size, bool out)
{
    for (std::size_t i = 0; i < petals.size(); ++i) {
        // A punch's arcs run counter-clockwise about their centres, a die's clockwise (from `to`
        // down to `from`): the directions into and out of the corner between two of them.
        const Petal &e = petals[i], &f = petals[(i + 1) % petals.size()];
        const double into = out ? e.to + kPi / 2 : e.from - kPi / 2, outOf = out ? f.from + kPi / 2 : f.to - kPi / 2;
        double turn = outOf - into;
        while (turn <= -kPi) turn += kTwoPi;
        while (turn > kPi) turn -= kTwoPi;
        // Counter-clockwise, the corners turn towards the wire: right round a punch, left in a die;
        // near a half turn the arcs cross.
        if ((out ? -turn : turn) < 0 || std::fabs(turn) > kPi - 0.1) return false;
    }
    struct Sample {
        WorldPoint at;
        std::size_t petal;
    };
    std::vector<Sample> samples;
    for (std::size_t i = 0; i < petals.size(); ++i)
        for (int k = 0; k <= 50; ++k) {
            const Petal& e = petals[i];
            const double t = e.from + (e.to - e.from) * k / 50;
            samples.push_back({{e.centre.x + e.r * std::cos(t), e.centre.y + e.r * std::sin(t)}, i});
        }
    const auto corner = [&](const Petal& e, bool end) {
        const double t = end ? e.to : e.from;
        return WorldPoint{e.centre.x + e.r * std::cos(t), e.centre.y + e.r * std::sin(t)};
    };
    const auto nearCorner = [&](WorldPoint p) {
        for (const Petal& e : petals)
            for (const bool end : {false, true})
                if (std::hypot(p.x - corner(e, end).x, p.y - corner(e, end).y) < std::min(1.0, 0.25 * size)) return true;
        return false;
    };
    for (std::size_t a = 0; a < samples.size(); ++a)
        for (std::size_t b = a + 1; b < samples.size(); ++b) {
            if (samples[a].petal == samples[b].petal) continue;
            const WorldPoint p = samples[a].at, q = samples[b].at;
            if (std::hypot(p.x - q.x, p.y - q.y) < 0.5 && !(nearCorner(p) && nearCorner(q))) return false;
        }
    return true;
}

} // namespace

// Punches of flowers (arcs bulging out, meeting at corners that turn towards the wire) and dies of
// flowers turned inside out (arcs bulging into the hole), of every size down to a few tenths of a
// millimetre, near and far: every corner turns towards the wire, so a small petal that has no room
// beside it lies within the corner its neighbours make, and is left out; the wire is refused exactly
// where the die leaves it no room at all. The straight way round a corner from the last place before
// to the first after once ran from stations 0.05 apart, cutting the chord of the next arc's offset
// circle: a false narrow place.
TEST(WireClearance, FlowersOfArcsAreRefusedOnlyWhereTheDieLeavesNoRoom)
{
    // The punch that showed it: eight lines and arcs about 2 mm across, a convex arc of r 0.133
    // between two corners turning 1.45 rad towards the wire (G42, counter-clockwise).
    const auto arc = [](double cx, double cy, double r, double from, double to) {
        return ArcRecord(cx, cy, r, cx + r * std::cos(from), cy + r * std::sin(from), cx + r * std::cos(to),
                         cy + r * std::sin(to), true);
    };
    const Records punch = {
        LineRecord(-17.48357629062518, 2.0188158520454227, -18.69961684335455, 2.4773698747726622),
        LineRecord(-18.69961684335455, 2.4773698747726622, -19.118265186274353, 1.6091689841693193),
        LineRecord(-19.118265186274353, 1.6091689841693193, -18.875662472514872, 1.2962514692204912),
        arc(-18.775119138422117, 1.3742019978296605, 0.127221251923318, -2.482099647863901, -1.534668146431538),
        LineRecord(-18.770523865898557, 1.2470637643537676, -18.095123573702715, 1.271475369897418),
        arc(-18.12023617858098, 1.9662703370802006, 0.6952486528906734, -1.534668146431538, -0.6527555158860672),
        arc(-17.500249120306897, 1.6583074793083608, 0.13284436719560416, -2.1052963777231337, 0.7997853459510011),
        arc(-17.54422390842971, 1.857984283633664, 0.17188637800346732, -0.6527555158860672, 1.2101965385767057),
    };
    EXPECT_EQ(WirePathFault(punch, true, kWireClearance, false), WireFault::None);

    std::mt19937 g(8260);
    std::uniform_real_distribution<double> unit(0, 1);
    int cut = 0, lost = 0;
    for (int round = 0; round < 600; ++round) {
        const bool out = round % 2 == 0;
        const int n = 3 + static_cast<int>(g() % 10);
        std::vector<double> angles, shares;
        const double turn = kTwoPi * unit(g);
        // (some corners close together: a small petal between two large ones may lose its room)
        for (int i = 0; i < n; ++i) angles.push_back(turn + kTwoPi * (i + 0.95 * (unit(g) - 0.5)) / n);
        const double size = std::exp(std::log(0.3) + unit(g) * std::log(40 / 0.3));
        // Now and then a small petal (a chord of 0.05 to 0.6) between two others, which may have no
        // room left beside it.
        if (round % 4 < 3) angles.insert(angles.begin() + 1, angles[0] + std::min(0.05 + 0.55 * unit(g), size) / size);
        // (a die's arcs bulge less, or they would cross at its corners)
        for (std::size_t i = 0; i < angles.size(); ++i) shares.push_back(out ? 0.05 + 0.45 * unit(g) : 0.02 + 0.2 * unit(g));
        const double far = round % 3 == 0 ? 20000 : 10;
        const WorldPoint at{far * (2 * unit(g) - 1), far * (2 * unit(g) - 1)};
        const std::vector<Petal> petals = FlowerPetals(angles, shares, size, at, out);
        // An outline that crosses itself or narrows between its arcs is another matter.
        if (!KeepsWide(petals, size, out)) continue;
        Records outline;
        for (const Petal& e : petals) {
            const WorldPoint p{e.centre.x + e.r * std::cos(e.from), e.centre.y + e.r * std::sin(e.from)};
            const WorldPoint q{e.centre.x + e.r * std::cos(e.to), e.centre.y + e.r * std::sin(e.to)};
            outline.push_back(out ? ArcRecord(e.centre.x, e.centre.y, e.r, p.x, p.y, q.x, q.y, true)
                                  : ArcRecord(e.centre.x, e.centre.y, e.r, q.x, q.y, p.x, p.y, false));
        }
        // Where the die keeps its room only within rounding, the answer may go either way.
        const double room = out ? 1e300 : MostRoomInside(outline, petals, at, size);
        if (std::fabs(room - kWireClearance) < 0.002) continue;
        const bool fits = room > kWireClearance;
        EXPECT_EQ(WirePathFault(outline, true, kWireClearance, !out), fits ? WireFault::None : WireFault::Narrow)
            << (out ? "punch" : "die") << ", round " << round << ", " << angles.size() << " arcs, size " << size;
        cut += fits;
        lost += fits && !EveryPetalHasRoom(petals, kWireClearance);
    }
    EXPECT_GE(cut, 200);
    EXPECT_GE(lost, 10); // with petals without room of their own, left out
}

namespace {

// A punch 5 x 4 whose bottom holds a notch 0.16 wide and 1.1 deep, counter-clockwise: the corner of
// its mouth at x = 2 sharp, the one at x = 2.16 rounded by `fillet` (mirrored: the other way about).
Records NotchWithOneRoundedCorner(double fillet, bool mirrored)
{
    const auto x = [&](double v) { return mirrored ? 5 - v : v; };
    const double f = fillet;
    Records r = {LineRecord(x(0), 0, x(2), 0),
                 LineRecord(x(2), 0, x(2), 1.1),
                 LineRecord(x(2), 1.1, x(2.16), 1.1),
                 LineRecord(x(2.16), 1.1, x(2.16), f),
                 ArcRecord(x(2.16 + f), f, f, x(2.16), f, x(2.16 + f), 0, !mirrored),
                 LineRecord(x(2.16 + f), 0, x(5), 0),
                 LineRecord(x(5), 0, x(5), 4),
                 LineRecord(x(5), 4, x(0), 4),
                 LineRecord(x(0), 4, x(0), 0)};
    if (!mirrored) return r;
    std::reverse(r.begin(), r.end());
    for (ContourRecord& e : r) e = ReversedRecord(e);
    return r;
}

// The control's wire path round the written records (the wire on the right, outside), entered square
// to the middle of the top side from above and left there: none where the control stops.
Records PunchRound(const Records& written, double r)
{
    std::size_t at = 0;
    while (at < written.size() && !(RecordStart(written[at]).y == 4 && RecordEnd(written[at]).y == 4)) ++at;
    if (at == written.size()) return {};
    const double mx = (RecordStart(written[at]).x + RecordEnd(written[at]).x) / 2;
    return ControlPathRound(written, at, {mx, 4 + 3 * r}, false, r, 1);
}

} // namespace

// The wire cannot enter the notch: it swings round the sharp corner of the mouth and comes onto the
// rounded one, touching both at once. The notch is left out and a line written between the two
// corners. The walk that judges the written outline once took the rounded corner's places from the
// line's end on, though the control comes onto them only where the line's set-off meets theirs: it
// stepped back across their circle and found a false narrow place. Travelled either way, for any
// digits; the wire keeps its radius (but for the control's straight joints) and comes within a hair
// of where it touches both corners (within the least run a coarse program writes).
TEST(WireClearance, ANotchWhoseMouthHasOneRoundedCornerIsPassedOver)
{
    const double r = kWireClearance;
    for (const double fillet : {0.12, 0.18, 0.25})
        for (const bool mirrored : {false, true})
            for (const double least : {0.0, 0.01, 0.1}) {
                SCOPED_TRACE(::testing::Message() << "fillet " << fillet << (mirrored ? " mirrored" : "") << " least " << least);
                const Records punch = NotchWithOneRoundedCorner(fillet, mirrored);
                const WirePath written = CompensatedWirePath(punch, true, r, false, least);
                ASSERT_EQ(written.fault, WireFault::None);
                EXPECT_LT(written.records.size(), punch.size()); // the notch left out
                const Records path = PunchRound(written.records, r);
                ASSERT_FALSE(path.empty());
                EXPECT_GT(RecordsDistance(path, punch), r - ControlStraightJointCut(r) - 1e-9);
                // Where the wire touches the sharp corner and the rounded one: r from the corner and
                // r + fillet from the rounding's centre, below the mouth.
                const double sharp = mirrored ? 3 : 2, centre = mirrored ? 5 - 2.16 - fillet : 2.16 + fillet;
                const double d = std::fabs(centre - sharp), far = std::hypot(d, fillet), big = r + fillet;
                const double along = (far * far + r * r - big * big) / (2 * far);
                const double ux = (centre - sharp) / far, uy = fillet / far, h = std::sqrt(r * r - along * along);
                const double side = ux > 0 ? 1 : -1;
                const double touchX = sharp + along * ux + side * h * uy, touchY = along * uy - side * h * ux;
                double nearest = 1e300;
                for (const ContourRecord& e : path) nearest = std::min(nearest, PointRecordDistance(e, touchX, touchY));
                EXPECT_LT(nearest, std::max(0.01, least));
            }
}

// A small star of bulges and bays, the wire outside: in one corner a fillet smaller than the corner
// joins two bulges, and the wire coming off the first stands within its radius of the second before
// it could stand beside the fillet (the fillet's set-off lies wholly within the second bulge's), so
// the two set-offs meet nowhere beside their joint. The fillet is left out, the bulges written
// meeting (or joined by an arc a hair larger than the wire); the wire keeps its radius from the outline as drawn. Travelled either way.
TEST(WireClearance, AFilletHiddenByTheBulgeBesideItIsLeftOut)
{
    const double r = kWireClearance;
    struct Row {
        std::uint8_t kind;
        double g1, g2, g3, g4, g5;
    };
    // Counter-clockwise, a record a row (an arc: centre, radius, start and end angle).
    const Row rows[] = {
        {ContourArcCcw, 0.267083305406, 1.041797787822, 0.965073524708, -0.941688877052, 0.521219098723},
        {ContourArcCcw, 0.565584324567, 0.813429570295, 0.890201952641, 0.921240794199, 2.381587379309},
        {ContourArcCw, -0.095319750018, 1.620502530366, 0.194421794407, 3.828955665451, 4.793006740344},
        {ContourArcCcw, -0.715320221333, 1.879742898629, 0.605828138409, -0.683530435317, 2.058256459039},
        {ContourLine, -0.999080042696, 2.415007409940, -1.719128710385, 1.345574803959, 0.000000000000},
        {ContourArcCcw, -2.245778332182, 1.200467556064, 0.546274599016, -6.014327348229, -3.382121440357},
        {ContourArcCcw, -2.773880984987, 1.157935407843, 0.172680943052, -4.698224394293, -2.836575418374},
        {ContourLine, -2.938591282528, 1.106077660330, -2.621072661917, 0.097576732604, 0.000000000000},
        {ContourLine, -2.621072661917, 0.097576732604, -3.410546935096, -0.921681112381, 0.000000000000},
        {ContourLine, -3.410546935096, -0.921681112381, -2.207701335300, -1.385705514354, 0.000000000000},
        {ContourArcCcw, -2.040419861736, -2.008435586379, 0.644806819134, -4.449958251552, -1.356098932931},
        {ContourArcCw, -1.320338609139, -2.357880033725, 0.646727814564, 0.610114252714, 3.590311821820},
        {ContourLine, -0.790291770716, -1.987330151512, -0.010740999573, -2.349230466827, 0.000000000000},
        {ContourArcCcw, 0.123994139210, -2.059004465651, 0.319976076264, 4.277754615964, 6.139403591882},
        {ContourArcCw, 0.839121410010, -1.860235459933, 0.467549373299, 2.303438859338, 3.692183017247},
        {ContourArcCw, 1.020289419401, -1.584159412546, 0.499031477139, 2.033759863400, 2.997810938292},
        {ContourLine, 0.797421144318, -1.137659527734, 1.423496619900, -0.825156958167, 0.000000000000},
        {ContourArcCcw, 1.314297120268, -0.606383945324, 0.244512089411, -1.107832790190, 0.753816185728},
        {ContourArcCw, 1.251250680723, -0.006643296815, 0.495171323687, 2.569389895172, 5.221427783464},
    };
    Records star;
    for (const Row& w : rows) star.push_back(ContourRecord{w.kind, -1, -1, w.g1, w.g2, w.g3, w.g4, w.g5});
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "clockwise" : "counter-clockwise");
        Records drawn = star;
        if (reversed) {
            std::reverse(drawn.begin(), drawn.end());
            for (ContourRecord& e : drawn) e = ReversedRecord(e);
        }
        const bool left = reversed;
        for (const double least : {0.0, 0.01}) {
            SCOPED_TRACE(::testing::Message() << "least " << least);
            const WirePath written = CompensatedWirePath(drawn, true, r, left, least);
            ASSERT_EQ(written.fault, WireFault::None);
            const ContourRecord& fillet = drawn[reversed ? drawn.size() - 3 : 2];
            EXPECT_EQ(std::find(written.records.begin(), written.records.end(), fillet), written.records.end());
            const SetOffTrim trim = TrimSetOffs(written.records, true, left, r);
            ASSERT_EQ(trim.fault, SetOffTrim::Fault::None);
            Records path;
            for (const SetOff& piece : trim.pieces) path.push_back(TrimmedSetOff(piece));
            EXPECT_GT(RecordsDistance(path, drawn), r - 1e-6);
        }
    }
}
