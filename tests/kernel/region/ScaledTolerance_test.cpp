// Booleans of shapes a rounding step apart, far from the origin, or meeting within the tolerance:
// the tolerance follows the size of the coordinates, the areas add up, and no result holds a
// region of no area or a loop of one edge.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/curve/KernelList.h"
#include "kernel/region/RegionBoolean.h"
#include "kernel/region/RegionOffset.h"
#include "tests/kernel/region/RegionTestSupport.h"

namespace {

using ScaledTolerance = RegionFixture;

// Shapes of this file are lists of corners.

std::vector<Point2D> Moved(std::vector<Point2D> points, double dx, double dy)
{
    for (Point2D& p : points)
        p = Point2D{p.x + dx, p.y + dy};
    return points;
}

std::vector<Point2D> Turned(std::vector<Point2D> points, const Point2D& centre, double angle)
{
    double c = std::cos(angle);
    double s = std::sin(angle);
    for (Point2D& p : points) {
        double x = p.x - centre.x;
        double y = p.y - centre.y;
        p = Point2D{centre.x + c * x - s * y, centre.y + s * x + c * y};
    }
    return points;
}

// What one Boolean gives: its number of regions and their area (a count below 0 is not checked).
struct Expected {
    int regions;
    double area;
};

struct ScaleCase {
    const char* name;
    double tolerance;
    std::vector<Point2D> a;
    std::vector<Point2D> b;
    Expected united;
    Expected common;
    Expected cut; // A less B
};

std::vector<ScaleCase> ScaleCases()
{
    const std::vector<Point2D> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<Point2D> pentagon = {{0, 0}, {7, 1}, {9, 6}, {3, 9}, {-2, 4}};
    const double far = 1e5;
    const std::vector<Point2D> farSquare = Moved(square, far, far);
    const std::vector<Point2D> tip = {{10 - 1e-6, 5}, {20, 0}, {20, 10}};
    return {
        {"square and itself turned 1e-8 about a corner", 1e-12, square, Turned(square, {0, 0}, 1e-8), {1, 100 + 1e-6}, {1, 100 - 1e-6},
         {2, 1e-6}},
        {"square and itself turned 1e-8 about its middle", 1e-12, square, Turned(square, {5, 5}, 1e-8), {1, 100 + 5e-7},
         {1, 100 - 5e-7}, {4, 5e-7}},
        {"pentagon and itself shifted 3e-11", 1e-12, pentagon, Moved(pentagon, 3e-11, -3e-11), {1, 63}, {1, 63}, {-1, 0}},
        {"pentagon near 1e5 and itself shifted 3e-11", 1e-12, Moved(pentagon, far, far), Moved(pentagon, far + 3e-11, far), {1, 63},
         {1, 63}, {-1, 0}},
        {"overlapping squares near 1e5", 1e-12, farSquare, Moved(square, far + 5, far + 3), {1, 165}, {1, 35}, {1, 65}},
        {"squares near 1e5 sharing a side", 1e-12, farSquare, Moved(square, far + 10, far), {1, 200}, {0, 0}, {1, 100}},
        {"squares near 1e5 meeting at a corner", 1e-12, farSquare, Moved(square, far + 10, far + 10), {2, 200}, {0, 0}, {1, 100}},
        {"square and a pentagon near 1e5", 1e-12, farSquare, Moved(pentagon, far + 0.123, far + 0.456), {1, -1}, {1, -1}, {-1, -1}},
        {"tip 1e-6 inside at a tolerance of 1e-6", 1e-6, square, tip, {2, 150.000005}, {0, 0}, {1, 100}},
        {"tip 1e-6 outside at a tolerance of 1e-6", 1e-6, square, Moved(tip, 2e-6, 0), {2, 150.000005}, {0, 0}, {1, 100}},
        {"tip 1e-6 inside a side's middle", 1e-6, square, Turned(tip, {5, 5}, M_PI / 2), {2, 150.000005}, {0, 0}, {1, 100}},
    };
}

TEST_F(ScaledTolerance, BooleansOfNearAndFarShapes)
{
    for (const ScaleCase& c : ScaleCases()) {
        SCOPED_TRACE(c.name);
        SetKernelTolerance(c.tolerance);
        KernelList* la = Build(PolygonContour(c.a).segments);
        KernelList* lb = Build(PolygonContour(c.b).segments);
        ASSERT_EQ(GetListCount(la), 1);
        ASSERT_EQ(GetListCount(lb), 1);
        auto* a = static_cast<RegionRecord*>(la->first->item);
        auto* b = static_cast<RegionRecord*>(lb->first->item);
        double areaA = RegionSignedArea(a);
        double areaB = RegionSignedArea(b);
        double area[3];
        using Operation = KernelList* (*)(RegionRecord*, RegionRecord*, KernelList*);
        const Operation operations[3] = {RegionUnion, RegionIntersection, RegionDifference};
        const Expected expected[3] = {c.united, c.common, c.cut};
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            KernelList* out = operations[k](Keep(CopyRegion(a)), Keep(CopyRegion(b)), Regions());
            EXPECT_TRUE(ValidateRegions(out, 10 * KernelTol));
            area[k] = RegionListArea(out);
            if (expected[k].regions >= 0) {
                EXPECT_EQ(GetListCount(out), expected[k].regions);
            }
            if (expected[k].area >= 0) {
                EXPECT_NEAR(area[k], expected[k].area, 1e-12 * expected[k].area + 1e-9);
            }
        }
        // Within the tolerance of the coordinates the areas add up.
        double slack = 1e-9 * (areaA + areaB) + 20.0 * c.tolerance;
        EXPECT_NEAR(area[0] + area[1], areaA + areaB, slack);
        EXPECT_NEAR(area[2] + area[1], areaA, slack);
    }
}

TEST_F(ScaledTolerance, HoledSquareFarFromTheOriginKeepsItsHoleWhenOffset)
{
    std::vector<Segment> records = PolygonContour(Moved({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 5e4, 5e4)).segments;
    std::vector<Segment> hole = PolygonContour(Moved({{3, 3}, {3, 7}, {7, 7}, {7, 3}}, 5e4, 5e4)).segments;
    records.insert(records.end(), hole.begin(), hole.end());
    const double corners = 0.25 - M_PI / 16; // what round corners leave out at a distance of 0.5
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        SCOPED_TRACE(tol);
        KernelList* built = Build(records);
        ASSERT_EQ(GetListCount(built), 1);
        for (auto [d, area] : {std::pair{0.5, 121 - 4 * corners - 9}, {-0.5, 81 - 25 + 4 * corners}}) {
            KernelList* out = OffsetRegionList(static_cast<RegionRecord*>(built->first->item), d, nullptr, Regions());
            ASSERT_EQ(GetListCount(out), 1) << d;
            EXPECT_EQ(GetListCount(static_cast<RegionRecord*>(out->first->item)->loops), 2) << d;
            EXPECT_NEAR(RegionListArea(out), area, 1e-6) << d;
            EXPECT_TRUE(ValidateRegions(out));
        }
    }
}

} // namespace

namespace {

// The area two discs of radius r share when their rims reach h into each other, in long double:
// the segment r²(2θ - sin 2θ)/2 of each, its half chord from h(2r - h) without cancellation.
double LensArea(double r, double h)
{
    long double R = r;
    long double H = h;
    long double a = std::sqrt(H * (2 * R - H));
    long double angle = 2 * std::atan2(a, R - H);
    return static_cast<double>(R * R * (angle - std::sin(angle)));
}

} // namespace

// Discs (two half arcs each, or a full circle), a half disc and a box that overlap a disc by a
// sliver meet it at a shallow angle; far from the origin the coordinates are large beside the sliver, and the crossings
// must still be found as two, not taken for one touch.
TEST_F(ScaledTolerance, DiscsOverlappingBySliversNearAndFar)
{
    const double r = 2.789;
    const double disc = M_PI * r * r;
    struct Place {
        double x;
        double y;
    };
    for (const Place& at : {Place{0, 0}, Place{30050, -30041}, Place{-29999.3, 30001.7}}) {
        for (double tol : {1e-6, 1e-12}) {
            for (double h : {1e-2, 3e-3, 1e-3, 5e-4, 1e-4}) {
                SCOPED_TRACE(::testing::Message() << "at " << at.x << "," << at.y << " tol " << tol << " h " << h);
                SetKernelTolerance(tol);
                const double ca = at.x - (r - h);
                const double cb = at.x + (r - h);
                const Point2D a0{ca + r, at.y};
                const Point2D a1{ca - r, at.y};
                const std::vector<Segment> halves = {Arc(a0, a1, 1), Arc(a1, a0, 1)};
                const std::vector<Segment> upper = {Arc(a0, a1, 1), Line(a1, a0)};
                const std::vector<Segment> circleB = {Circle({cb, at.y}, r)};
                const std::vector<Segment> halvesB = {Arc({cb - r, at.y}, {cb + r, at.y}, 1), Arc({cb + r, at.y}, {cb - r, at.y}, 1)};
                const double lens = LensArea(r, h);
                // A box whose side reaches h into the disc cuts off half a lens.
                const double side = cb - r + h;
                const std::vector<Segment> box =
                    PolygonContour({{side - 5, at.y - 4}, {side, at.y - 4}, {side, at.y + 4}, {side - 5, at.y + 4}}).segments;
                struct Pair {
                    const char* name;
                    std::vector<Segment> a;
                    std::vector<Segment> b;
                    double areaA;
                    double common;
                };
                const Pair pairs[] = {
                    {"disc and disc", halves, halvesB, disc, lens},
                    {"disc and circle", halves, circleB, disc, lens},
                    {"half disc and disc", upper, halvesB, disc / 2, lens / 2},
                    {"box and disc", box, halvesB, 40, lens / 2},
                };
                for (const Pair& p : pairs) {
                    SCOPED_TRACE(p.name);
                    KernelList* la = Build(p.a);
                    KernelList* lb = Build(p.b);
                    ASSERT_EQ(GetListCount(la), 1);
                    ASSERT_EQ(GetListCount(lb), 1);
                    auto* a = static_cast<RegionRecord*>(la->first->item);
                    auto* b = static_cast<RegionRecord*>(lb->first->item);
                    using Operation = KernelList* (*)(RegionRecord*, RegionRecord*, KernelList*);
                    const std::pair<Operation, double> runs[] = {{RegionIntersection, p.common},
                                                                 {RegionUnion, p.areaA + disc - p.common},
                                                                 {RegionDifference, p.areaA - p.common}};
                    for (const auto& [operation, area] : runs) {
                        KernelList* out = operation(Keep(CopyRegion(a)), Keep(CopyRegion(b)), Regions());
                        EXPECT_TRUE(ValidateRegions(out, 10 * KernelTol));
                        EXPECT_EQ(GetListCount(out), 1);
                        EXPECT_NEAR(RegionListArea(out), area, 1e-3 * p.common);
                    }
                }
            }
        }
    }
}
