// Inward offsets where what is left is bounded by the grown islands alone, and slivers offset
// past half their width. The answers come from geometry: a cell between four square corners
// grown by d is the square of the gap less four quarter discs (an exact area), a sliver has no
// point deeper than half its width, and a moved plate's offset is the moved offset.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/RegionOffset.h"
#include "tests/kernel/region/RegionTestSupport.h"
#include "tests/support/Sanitizers.h"

namespace {

using IslandCells = RegionFixture;
using Slivers = RegionFixture;

// The area of a square of side g less the discs of radius r about its four corners, for
// g / 2 < r < g / sqrt(2): the discs overlap along the sides and leave the middle.
double CellBetweenCorners(double g, double r)
{
    double h = g / 2;
    double x0 = std::sqrt(r * r - h * h);
    auto f = [&](double x) { return (x * std::sqrt(r * r - x * x) + r * r * std::asin(x / r)) / 2; };
    return 4 * (h * h - x0 * h - f(h) + f(x0));
}

Point2D Turned(const Point2D& p, double angle, const Point2D& at)
{
    return Point2D{at.x + std::cos(angle) * p.x - std::sin(angle) * p.y, at.y + std::sin(angle) * p.x + std::cos(angle) * p.y};
}

// A plate whose wall stands w from an n x n grid of unit squares g apart, turned by angle about
// the origin and moved to `at`.
Shape GridPlate(int n, double g, double w, double angle, const Point2D& at)
{
    auto square = [&](double x0, double y0, double x1, double y1) {
        std::vector<Point2D> pts = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (Point2D& p : pts)
            p = Turned(p, angle, at);
        return PolygonContour(pts);
    };
    double span = n + (n - 1) * g;
    Shape plate{"grid plate", {square(-w, -w, span + w, span + w)}};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            plate.contours.push_back(square(i * (1 + g), j * (1 + g), i * (1 + g) + 1, j * (1 + g) + 1));
    return plate;
}

// The number of seeded cases: fewer where the tests run under the sanitizers.
int SeededCases(int cases) { return kUnderSanitizers ? std::max(1, cases / 5) : cases; }

} // namespace

// The wall hugs the grid so closely that its own offset lies wholly within the grown islands:
// only the cells between four corners are left, (n - 1)^2 of them, each of the exact area.
TEST_F(IslandCells, CellsBoundedByTheIslandsAloneAreKept)
{
    struct Case {
        int n;
        double g, w, d;
    };
    // The first two: a plate of four islands by 0.4, and a 3 x 3 grid by 0.3.
    std::vector<Case> cases = {{2, 0.77, 0.35, 0.4}, {3, 0.575, 0.25, 0.3}, {4, 0.6, 0.3, 0.35}, {5, 1.2, 0.6, 0.7}};
    std::mt19937 random(TableSeed(10501));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < SeededCases(100) * TableRounds(); ++i) {
        // A gap that closes the channels (g < 2d) but leaves the middle of each cell (g > d sqrt 2),
        // a wall close enough that the channels' mouths and the wall's corners close as well.
        double d = 0.1 + 2 * unit(random);
        double g = d * (1.45 + 0.5 * unit(random));
        double room = std::sqrt(d * d - g * g / 4);
        double w = d + (2 * unit(random) - 1) * 0.9 * std::min(room, d * (1 - 1 / std::sqrt(2.0)));
        cases.push_back({2 + static_cast<int>(unit(random) * 4), g, w, d});
    }
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        double angle = k < 4 ? 0.0 : 2 * M_PI * std::uniform_real_distribution<double>(0, 1)(random);
        Point2D at = k < 4 ? Point2D{0, 0} : Point2D{std::uniform_real_distribution<double>(-500, 500)(random), 0.0};
        double cell = CellBetweenCorners(c.g, c.d);
        int cells = (c.n - 1) * (c.n - 1);
        for (double tolerance : TestTolerances()) {
            SCOPED_TRACE(testing::Message() << "case " << k << ": " << c.n << " x " << c.n << " gap " << c.g << " wall " << c.w
                                            << " by -" << c.d << " turned " << angle << " at tolerance " << tolerance);
            SetKernelTolerance(tolerance);
            Shape plate = GridPlate(c.n, c.g, c.w, angle, at);
            KernelList* built = Build(plate.Records());
            ASSERT_EQ(GetListCount(built), 1);
            KernelList* out = Regions();
            ASSERT_NE(OffsetRegionList(static_cast<RegionRecord*>(built->first->item), -c.d, nullptr, out), nullptr);
            EXPECT_TRUE(ValidateRegions(out));
            EXPECT_EQ(GetListCount(out), cells);
            EXPECT_NEAR(RegionListArea(out), cells * cell, 1e-7 * (1 + cells * cell));
            // Every cell lies deeper than d in the material.
            for (KernelListNode* n = out->first; n != nullptr; n = n->next) {
                auto* region = static_cast<RegionRecord*>(n->item);
                Point2D p;
                ASSERT_TRUE(LoopSamplePoint(GetRegionOuterLoop(region), &p, nullptr));
                EXPECT_GE(plate.Distance(p), c.d - 1e-6);
                EXPECT_TRUE(plate.Inside(p));
            }
            FreeAll();
        }
    }
}

// The grid offset by less than half its gap keeps the channels: one region round the islands,
// of the exact area of the plate less its outline's length times d, with its corners' discs.
TEST_F(IslandCells, ChannelsThatStayOpenKeepOneRegion)
{
    std::mt19937 random(TableSeed(10502));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < SeededCases(60) * TableRounds(); ++i) {
        int n = 2 + static_cast<int>(unit(random) * 3);
        double g = 0.5 + unit(random);
        double w = 0.5 + unit(random);
        double d = std::min(g, w) * (0.1 + 0.35 * unit(random));
        double angle = 2 * M_PI * unit(random);
        SCOPED_TRACE(testing::Message() << n << " x " << n << " gap " << g << " wall " << w << " by -" << d << " turned " << angle);
        Shape plate = GridPlate(n, g, w, angle, {0, 0});
        KernelList* built = Build(plate.Records());
        ASSERT_EQ(GetListCount(built), 1);
        KernelList* out = Regions();
        ASSERT_NE(OffsetRegionList(static_cast<RegionRecord*>(built->first->item), -d, nullptr, out), nullptr);
        EXPECT_TRUE(ValidateRegions(out));
        ASSERT_EQ(GetListCount(out), 1);
        // The wall moves in by d (a square, its corners stay sharp); every island grows by d with
        // quarter discs at its corners.
        double side = n + (n - 1) * g + 2 * w - 2 * d;
        double island = 1 + 4 * d + M_PI * d * d;
        EXPECT_NEAR(RegionListArea(out), side * side - n * n * island, 1e-8 * side * side);
        EXPECT_EQ(GetListCount(static_cast<RegionRecord*>(out->first->item)->loops), 1 + n * n);
        FreeAll();
    }
}

// Slivers 100 long and 1e-4 to 1e-2 wide at odd angles: parallelograms, rectangles and lenses.
// Offset inwards by more than half the width nothing is left; by less, a parallelogram keeps the
// parallelogram of its sides moved in.
TEST_F(Slivers, NothingIsLeftPastHalfTheWidth)
{
    std::mt19937 random(TableSeed(10503));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    struct Case {
        char kind; // 'P' parallelogram, 'L' lens
        double width, slant, angle, past;
    };
    // The two of the review: 0.0005 wide, offset by 0.000375.
    std::vector<Case> cases = {{'P', 0.0005, 0.3, 0.0, 0.75}, {'L', 0.0005, 0.0, 0.0, 0.75}};
    for (int i = 0; i < SeededCases(200) * TableRounds(); ++i)
        cases.push_back({unit(random) < 0.6 ? 'P' : 'L', std::pow(10.0, -4 + 2 * unit(random)), unit(random) < 0.3 ? 0.0 : 2 * unit(random) - 1,
                         2 * M_PI * unit(random), 0.51 + 0.6 * unit(random)});
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        Point2D at{-300 + 600 * unit(random), -300 + 600 * unit(random)};
        std::vector<Segment> records;
        double length = 100;
        if (c.kind == 'P') {
            std::vector<Point2D> pts = {{0, 0}, {length, 0}, {length + c.slant, c.width}, {c.slant, c.width}};
            for (Point2D& p : pts)
                p = Turned(p, c.angle, at);
            records = PolygonContour(pts).segments;
        } else {
            // Two arcs through the tips, each bulging by half the width.
            double bulge = c.width / length;
            Point2D a = Turned({0, 0}, c.angle, at);
            Point2D b = Turned({length, 0}, c.angle, at);
            records = {Arc(a, b, -bulge), Arc(b, a, -bulge)};
        }
        for (double tolerance : TestTolerances()) {
            SCOPED_TRACE(testing::Message() << "case " << k << ": " << c.kind << " " << c.width << " wide, slant " << c.slant
                                            << ", turned " << c.angle << " at " << at.x << " " << at.y << ", by " << c.past << " of the width, at tolerance " << tolerance);
            SetKernelTolerance(tolerance);
            KernelList* built = Build(records);
            // At the coarse tolerance the thinnest slivers at an angle are no region at all.
            if (tolerance > 1e-9 && GetListCount(built) == 0 && c.width < 1e-3) {
                FreeAll();
                continue;
            }
            ASSERT_EQ(GetListCount(built), 1);
            auto* region = static_cast<RegionRecord*>(built->first->item);
            KernelList* out = Regions();
            EXPECT_NE(OffsetRegionList(region, -c.past * c.width, nullptr, out), nullptr);
            EXPECT_EQ(GetListCount(out), 0) << "area " << RegionListArea(out);
            if (c.kind == 'P' && c.width > 1000 * tolerance) {
                // A quarter of the width in: every side moves in by d, so the pairs of sides stand
                // 2 d nearer, and the parallelogram keeps its angles (its area is the distance
                // between one pair times the other pair's length, the distance over the sine).
                double d = 0.25 * c.width;
                double end = std::hypot(c.slant, c.width);
                double between = length * c.width / end;
                double inner = (c.width - 2 * d) * (between - 2 * d) * end / c.width;
                KernelList* shrunk = Regions();
                EXPECT_NE(OffsetRegionList(region, -d, nullptr, shrunk), nullptr);
                EXPECT_EQ(GetListCount(shrunk), 1);
                EXPECT_NEAR(RegionListArea(shrunk), inner, 1e-6 * inner);
            }
            FreeAll();
        }
    }
}

namespace {

struct ArcSweeps : RegionFixture {
    // The region a shape builds, when it builds exactly one.
    RegionRecord* OneRegion(const Shape& shape)
    {
        KernelList* built = Build(shape.Records());
        return GetListCount(built) == 1 ? static_cast<RegionRecord*>(built->first->item) : nullptr;
    }

    // The offsets of a region and of its moved copy by d into new lists: both made, the first
    // one valid, and as many regions, at least one, in each.
    ::testing::AssertionResult OffsetBoth(RegionRecord* here, RegionRecord* there, double d, KernelList*& out, KernelList*& outThere)
    {
        out = Regions();
        outThere = Regions();
        if (OffsetRegionList(here, d, nullptr, out) == nullptr || OffsetRegionList(there, d, nullptr, outThere) == nullptr)
            return ::testing::AssertionFailure() << "no offset";
        if (!ValidateRegions(out))
            return ::testing::AssertionFailure() << "an invalid offset";
        if (GetListCount(out) < 1 || GetListCount(outThere) != GetListCount(out))
            return ::testing::AssertionFailure() << GetListCount(out) << " and " << GetListCount(outThere) << " regions";
        return ::testing::AssertionSuccess();
    }
};

// A sector of radius r0 whose round side is scalloped by `count` arcs of radius r and sweep s
// (bulging out when s > 0, in when s < 0) on chords of the circle, the first from (r0, 0);
// turned by angle about the origin and moved to `at`. Its outline's length is returned as well.
Shape ScallopedSector(double r0, int count, double r, double s, double angle, const Point2D& at, double* length)
{
    double chord = 2 * r * std::sin(std::fabs(s) / 2);
    double step = 2 * std::asin(chord / (2 * r0));
    Contour c;
    Point2D o = Turned({0, 0}, angle, at);
    Point2D first = Turned({r0, 0}, angle, at);
    c.segments.push_back(Line(o, first));
    Point2D p = first;
    for (int k = 1; k <= count; ++k) {
        Point2D q = Turned({r0 * std::cos(k * step), r0 * std::sin(k * step)}, angle, at);
        c.segments.push_back(Arc(p, q, std::tan(s / 4)));
        p = q;
    }
    c.segments.push_back(Line(p, o));
    *length = 2 * r0 + count * r * std::fabs(s);
    return Shape{"scalloped sector", {c}};
}

} // namespace

// Scalloped sectors offset inwards at distances swept finely across the scallops' radius, where
// the offsets of the arcs bulging out shrink to points and those of the cusps between them touch:
// every offset is made and lies deeper than the distance in the material, its area falls as the
// distance grows and by no more than the outline's length times the step, and the moved sector's
// offset is the moved offset.
TEST_F(ArcSweeps, OffsetsAcrossTheScallopsRadius)
{
    std::mt19937 random(TableSeed(10504));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < SeededCases(12) * TableRounds(); ++i) {
        double r = i == 0 ? 0.5 : 0.2 + unit(random);
        double s = i == 0 ? 2 * M_PI / 3 : (unit(random) < 0.7 ? 1 : -1) * (0.5 + 2.6 * unit(random));
        int count = i == 0 ? 113 : 20 + static_cast<int>(unit(random) * 100);
        // Chords that keep the scallops on less than three quarters of a turn.
        double chord = 2 * r * std::sin(std::fabs(s) / 2);
        double r0 = std::max(chord * count / 4.0, 10.0 + 30 * unit(random));
        double angle = 2 * M_PI * unit(random);
        Point2D at{-100 + 200 * unit(random), -100 + 200 * unit(random)};
        Point2D moved{321.25, -77.5};
        double length = 0.0;
        Shape sector = ScallopedSector(r0, count, r, s, angle, at, &length);
        Shape there = ScallopedSector(r0, count, r, s, angle, {at.x + moved.x, at.y + moved.y}, &length);
        RegionRecord* region = OneRegion(sector);
        RegionRecord* regionThere = OneRegion(there);
        ASSERT_NE(region, nullptr);
        ASSERT_NE(regionThere, nullptr);
        double before = RegionSignedArea(region);
        double last = -1.0;
        double lastD = 0.0;
        for (double f : {-1e-2, -1e-3, -1e-4, -1e-5, 0.0, 1e-5, 1e-4, 1e-3, 1e-2}) {
            double d = r * (1 + f);
            SCOPED_TRACE(testing::Message() << "sector " << i << ": radius " << r0 << ", " << count << " arcs of r " << r << " sweep " << s
                                            << ", turned " << angle << " at " << at.x << " " << at.y << ", by -" << d);
            KernelList* out = nullptr;
            KernelList* outThere = nullptr;
            ASSERT_TRUE(OffsetBoth(region, regionThere, -d, out, outThere));
            double area = RegionListArea(out);
            EXPECT_NEAR(RegionListArea(outThere), area, 1e-7 * before);
            EXPECT_LT(area, before);
            if (last >= 0.0) {
                EXPECT_LE(area, last + 1e-9 * before);
                EXPECT_LE(last - area, (length + 2 * M_PI * d) * (d - lastD) + 1e-9 * before);
            }
            for (KernelListNode* n = out->first; n != nullptr; n = n->next) {
                Point2D p;
                ASSERT_TRUE(LoopSamplePoint(GetRegionOuterLoop(static_cast<RegionRecord*>(n->item)), &p, nullptr));
                EXPECT_TRUE(sector.Inside(p));
                EXPECT_GE(sector.Distance(p), d - 1e-7);
            }
            last = area;
            lastD = d;
        }
        FreeAll();
    }
}

// Sectors whose round side is a row of 113 semicircular (or third-turn) scallops of radius 0.5,
// offset inwards at distances within a hair of the scallops' radius, at the initial tolerance and
// at the pocket's. There the offsets of the scallops shrink to points, those of the line beside
// the first and last one run past them at a glancing angle, and the corners of the cusps touch
// each other: every offset is made, lies deeper than the distance in the material, loses area
// steadily as the distance grows, and the moved and turned sector's offset is the moved offset.
TEST_F(ArcSweeps, OffsetsAtTheScallopsRadiusAtEveryTolerance)
{
    const double r = 0.5;
    const std::vector<double> radii = {1000.0, 150.0, 110.0, 230.0};
    const std::vector<double> band = {-1e-2, -1e-3, -1e-4, -1e-6, -1e-7, 0.0, 1e-7, 1e-6, 4e-6, 1e-5, 1e-4, 1e-3, 1e-2};
    // Every sector; under the sanitizers the first one alone, at the pocket's tolerance.
    const int sectors = SeededCases(10) == 10 ? 1000 : 1;
    int made = 0;
    for (auto t = TestTolerances().rbegin(); t != TestTolerances().rend(); ++t) {
        double tolerance = *t;
        ScopedTolerance kept(tolerance);
        for (size_t k = 0; k < radii.size(); ++k) {
            for (double s : {M_PI, 2 * M_PI / 3}) {
                double r0 = radii[k];
                if (made++ >= sectors)
                    continue;
                double angle = 0.3 + k;
                Point2D at{1.5, -2.5};
                Point2D moved{-321.25, 77.5};
                double length = 0.0;
                Shape sector = ScallopedSector(r0, 113, r, s, angle, at, &length);
                Shape there = ScallopedSector(r0, 113, r, s, angle + 2 * M_PI, {at.x + moved.x, at.y + moved.y}, &length);
                // Built into one region each.
                RegionRecord* region = OneRegion(sector);
                RegionRecord* regionThere = OneRegion(there);
                ASSERT_TRUE(region != nullptr && regionThere != nullptr);
                double before = RegionSignedArea(region);
                double last = -1.0;
                double lastD = 0.0;
                for (double f : band) {
                    double d = r * (1 + f);
                    SCOPED_TRACE(testing::Message() << "tolerance " << tolerance << ", sector of radius " << r0 << ", sweep " << s << ", by -" << d);
                    KernelList* out = nullptr;
                    KernelList* outThere = nullptr;
                    ASSERT_TRUE(OffsetBoth(region, regionThere, -d, out, outThere));
                    double area = RegionListArea(out);
                    // One region; at the initial tolerance specks of no area may stand beside it.
                    RegionRecord* result = nullptr;
                    for (KernelListNode* n = out->first; n != nullptr; n = n->next) {
                        auto* piece = static_cast<RegionRecord*>(n->item);
                        if (result == nullptr || RegionSignedArea(piece) > RegionSignedArea(result))
                            result = piece;
                    }
                    EXPECT_LT(area - RegionSignedArea(result), 1e-9);
                    // The offset's rounding: the tolerance along the outline.
                    double slack = 1e-9 * before + 10 * tolerance * length;
                    EXPECT_NEAR(RegionListArea(outThere), area, slack);
                    EXPECT_LT(area, before);
                    // What the offset loses lies within the outline's length times the distance.
                    EXPECT_GE(area, before - (length + 2 * M_PI * d) * d - slack);
                    if (last >= 0.0) {
                        EXPECT_LE(area, last + slack);
                        EXPECT_LE(last - area, (length + 2 * M_PI * d) * (d - lastD) + slack);
                    }
                    Point2D p;
                    ASSERT_TRUE(LoopSamplePoint(GetRegionOuterLoop(result), &p, nullptr));
                    EXPECT_TRUE(sector.Inside(p));
                    EXPECT_GE(sector.Distance(p), d - 1e-7 - 10 * tolerance);
                    // Near the first cusp, where the line's offset meets the scallops': a point
                    // lies in the offset exactly when it lies deeper than the distance.
                    for (double x : {0.3, 0.7, 1.1, 1.6})
                        for (double y : {0.2, 0.45, 0.55, 0.8, 1.2, 1.7}) {
                            Point2D q = Turned({r0 - x, y}, angle, at);
                            double depth = sector.Inside(q) ? sector.Distance(q) : -1.0;
                            if (std::fabs(depth - d) > 1e-6 + 10 * tolerance) {
                                EXPECT_EQ(PointInRegion(result, q) == PointInside, depth > d) << x << " " << y;
                            }
                        }
                    last = area;
                    lastD = d;
                }
                FreeAll();
            }
        }
    }
}

// Scalloped sectors offset inwards by d and grown back by d' a hair either side of d, the radius
// of the corners the inward offset draws at the cusps: what comes back lies inside the sector and
// at least d - d' deep in it, every point of its outline within d' of the inward offset's region,
// its area grows with d' and stays below the sector's, and the moved sector gives the moved result.
TEST_F(ArcSweeps, GrowsBackNearTheCornersRadius)
{
    std::mt19937 random(TableSeed(10505));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Under the sanitizers the corners' very radius alone.
    const std::vector<double> band = kUnderSanitizers ? std::vector<double>{0.0} : std::vector<double>{-1e-2, -1e-4, -1e-6, -1e-7, 0.0};
    // Ten sectors; under the sanitizers the first one alone.
    for (int i = 0; i < (kUnderSanitizers ? 1 : 10) * TableRounds(); ++i) {
        double r = 0.3 + unit(random);
        double s = (unit(random) < 0.7 ? 1 : -1) * (i % 2 == 0 ? M_PI : 0.5 + 2.6 * unit(random));
        int count = 20 + static_cast<int>(unit(random) * 100);
        double chord = 2 * r * std::sin(std::fabs(s) / 2);
        double r0 = std::max(chord * count / 4.0, 10.0 + 30 * unit(random));
        double angle = 2 * M_PI * unit(random);
        Point2D at{-100 + 200 * unit(random), -100 + 200 * unit(random)};
        Point2D moved{321.25, -77.5};
        // About the scallops' radius, or well past it.
        double d = r * (unit(random) < 0.5 ? 1 + 1e-6 * (2 * unit(random) - 1) : 0.3 + 1.5 * unit(random));
        double tolerance = TestTolerances()[i % TestTolerances().size()];
        ScopedTolerance kept(tolerance);
        double length = 0.0;
        Shape sector = ScallopedSector(r0, count, r, s, angle, at, &length);
        Shape there = ScallopedSector(r0, count, r, s, angle, {at.x + moved.x, at.y + moved.y}, &length);
        RegionRecord* region = OneRegion(sector);
        RegionRecord* regionThere = OneRegion(there);
        ASSERT_TRUE(region != nullptr && regionThere != nullptr);
        double before = RegionSignedArea(region);
        SCOPED_TRACE(testing::Message() << "sector " << i << ": radius " << r0 << ", " << count << " arcs of r " << r << " sweep " << s << ", turned "
                                        << angle << " at " << at.x << " " << at.y << ", in by " << d << " at tolerance " << tolerance);
        KernelList* in = nullptr;
        KernelList* inThere = nullptr;
        ASSERT_TRUE(OffsetBoth(region, regionThere, -d, in, inThere));
        double last = -1.0;
        for (double f : band) {
            double back = d * (1 + f);
            SCOPED_TRACE(testing::Message() << "out by " << back);
            double slack = 1e-9 * before + 10 * tolerance * (length + 2 * M_PI * d);
            KernelList* out = Regions();
            KernelList* outThere = Regions();
            bool made = true;
            for (KernelListNode* n = in->first; n != nullptr; n = n->next)
                made = OffsetRegionList(static_cast<RegionRecord*>(n->item), back, nullptr, out) != nullptr && made;
            for (KernelListNode* n = inThere->first; n != nullptr; n = n->next)
                made = OffsetRegionList(static_cast<RegionRecord*>(n->item), back, nullptr, outThere) != nullptr && made;
            ASSERT_TRUE(made);
            EXPECT_TRUE(ValidateRegions(out));
            double area = RegionListArea(out);
            EXPECT_NEAR(RegionListArea(outThere), area, slack);
            EXPECT_LT(area, before + slack);
            EXPECT_GE(area, RegionListArea(in) - slack);
            if (last >= 0.0) {
                EXPECT_GE(area, last - slack);
            }
            last = area;
            // Every edge's start: inside the sector, at least d - d' deep in it, within d' of
            // the inward offset's region.
            for (KernelListNode* n = out->first; n != nullptr; n = n->next) {
                auto* grown = static_cast<RegionRecord*>(n->item);
                for (KernelListNode* ln = grown->loops->first; ln != nullptr; ln = ln->next) {
                    auto* loop = static_cast<LoopRecord*>(ln->item);
                    for (KernelListNode* en = loop->edges->first; en != nullptr; en = en->next) {
                        Point2D p;
                        ASSERT_TRUE(EdgeStartPoint(static_cast<EdgeRecord*>(en->item), &p));
                        double depth = sector.Inside(p) ? sector.Distance(p) : -sector.Distance(p);
                        EXPECT_GE(depth, d - back - 1e-7 - 10 * tolerance) << p.x << " " << p.y;
                        double near = HUGE_VAL;
                        for (KernelListNode* m = in->first; m != nullptr; m = m->next) {
                            auto* inner = static_cast<RegionRecord*>(m->item);
                            if (PointInRegion(inner, p) == PointInside)
                                near = 0.0;
                            for (KernelListNode* il = inner->loops->first; il != nullptr; il = il->next)
                                near = std::fmin(near, DistanceToLoop(static_cast<LoopRecord*>(il->item), p));
                        }
                        EXPECT_LE(near, back + 1e-7 + 10 * tolerance) << p.x << " " << p.y;
                    }
                }
            }
        }
        FreeAll();
    }
}
