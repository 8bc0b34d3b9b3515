// Contours that touch at shared vertices: regions built from their records and Booleans of them
// give the same areas, region counts and point locations whatever the order and direction of the
// records, at the initial tolerance and at the one pocket milling sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "kernel/curve/KernelList.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionBoolean.h"
#include "kernel/region/RegionOffset.h"
#include "tests/kernel/region/RegionTestSupport.h"
#include "tests/kernel/region/TestShapes.h"

namespace {

using Touching = RegionFixture;

// A test point and the location code PointInRegionList must return for it.
struct Probe {
    Point2D point;
    int code;
};

// One case: its records, the total area and region count the build must give, and probes whose
// answers must not change with the order of the records.
struct TouchCase {
    const char* name;
    std::vector<Segment> records;
    double area;
    int regions;
    std::vector<Probe> probes;
};

// a is taken by value, so the caller's vector is untouched. The result holds a's records followed
// by b's.
std::vector<Segment> Join(std::vector<Segment> a, const std::vector<Segment>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The segments of the closed polygon through the points, in the order given.
std::vector<Segment> Ring(const std::vector<Point2D>& points)
{
    return PolygonContour(points).segments;
}

std::vector<TouchCase> BuildCases()
{
    // The expected areas follow from the coordinates. Two holes touching at a vertex: the 6 by 6
    // square is 36, and the triangles (1,1),(3,1),(3,3) and (3,3),(5,5),(3,5) are 2 each. Island
    // touching its hole's corner: 100 less the 6 by 6 hole, plus the triangle (2,2),(5,3),(3,5),
    // whose shoelace sum is 8, so its area is 4. Triangle on a square's corner: the added triangle
    // is 6 of the 106. The hole touching the outline leaves 8 − 2 = 6, split at (0,2) and (4,2)
    // into two regions.
    return {
        {"triangular hole touching the square's corner", ReviewFixture("r1_touchhole.txt"), 14.5, 1,
         {{{1, 1}, PointOutside}, {{3, 3}, PointInside}, {{0.2, 0.05}, PointInside}, {{0, 0}, PointOnBoundary}}},
        {"two circles touching at one point", Join(ReviewFixture("r5_cA.txt"), ReviewFixture("r5_cB.txt")), 50 * M_PI, 2,
         {{{0, 0}, PointInside}, {{10, 0}, PointInside}, {{5, 0}, PointOnBoundary}, {{5, 0.5}, PointOutside}}},
        {"triangle on a square's corner", Join(ReviewFixture("sq10.txt"), Ring({{10, 10}, {14, 12}, {12, 14}})), 106, 2,
         {{{5, 5}, PointInside}, {{12, 12}, PointInside}, {{10.2, 11}, PointOutside}, {{10, 10}, PointOnBoundary}}},
        {"hole touching the outline at two vertices", Join(Ring({{0, 2}, {2, 0}, {4, 2}, {2, 4}}), Ring({{0, 2}, {4, 2}, {2, 3}})), 6, 2,
         {{{2, 1}, PointInside}, {{2, 2.5}, PointOutside}, {{2, 3.5}, PointInside}, {{4, 2}, PointOnBoundary}}},
        {"two holes touching at a vertex",
         Join(Ring({{0, 0}, {6, 0}, {6, 6}, {0, 6}}), Join(Ring({{1, 1}, {3, 1}, {3, 3}}), Ring({{3, 3}, {5, 5}, {3, 5}}))), 36 - 2 - 2, 1,
         {{{2.5, 1.5}, PointOutside}, {{3.5, 4.5}, PointOutside}, {{1.5, 2.5}, PointInside}, {{3, 3}, PointOnBoundary}}},
        {"island touching its hole's corner",
         Join(Ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), Join(Ring({{2, 2}, {8, 2}, {8, 8}, {2, 8}}), Ring({{2, 2}, {5, 3}, {3, 5}}))),
         100 - 36 + 4, 2, {{{3.3, 3.3}, PointInside}, {{2.3, 3.5}, PointOutside}, {{1, 1}, PointInside}, {{2, 2}, PointOnBoundary}}},
    };
}

// The records in the order of the permutation, every third one turned round (which ones changes
// with the round).
std::vector<Segment> Ordered(const std::vector<Segment>& records, const std::vector<int>& order, int round)
{
    std::vector<Segment> out;
    for (size_t i = 0; i < order.size(); ++i) {
        Segment s = records[static_cast<size_t>(order[i])];
        // Positions where i + round is a multiple of 3 are flipped, so the flipped set shifts each
        // round. Round 0 flips 0, 3, 6; round 1 flips 2, 5; round 2 flips 1, 4. Swapping the ends
        // and negating the bulge keeps the same curve run the other way. Records whose letter is
        // 'C' are never flipped.
        if ((static_cast<int>(i) + round) % 3 == 0 && s.letter != 'C') {
            std::swap(s.p0, s.p1);
            s.bulge = -s.bulge;
        }
        out.push_back(s);
    }
    return out;
}

// Every order of up to seven records, or 2,000 random orders of more.
template <class Visit>
void ForEachOrder(size_t n, Visit visit)
{
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // next_permutation starting from the sorted 0..n-1 visits each of the n! orders once, for
    // example 5040 for seven records. Round counts up with them, so the same order is never paired
    // with the same flips twice in a row.
    if (n <= 7) {
        int round = 0;
        do
            visit(order, round++);
        while (std::next_permutation(order.begin(), order.end()));
        return;
    }
    // The fixed seed makes the random orders repeat from run to run. Each shuffle starts from the
    // previous one's result.
    std::mt19937 random(17);
    for (int round = 0; round < 2000; ++round) {
        std::shuffle(order.begin(), order.end(), random);
        visit(order, round);
    }
}

TEST_F(Touching, RegionsAreTheSameInEveryRecordOrder)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        for (const TouchCase& c : BuildCases()) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(tol));
            // After more than three failing orders, the remaining visits return at once, so a
            // broken case does not flood the output.
            int failures = 0;
            ForEachOrder(c.records.size(), [&](const std::vector<int>& order, int round) {
                if (failures > 3)
                    return;
                KernelList* regions = Build(Ordered(c.records, order, round));
                // The area is compared relative to the expected value, within 1e-9 of it.
                // ValidateRegions runs only when the count and area already match.
                bool good = GetListCount(regions) == c.regions && std::fabs(RegionListArea(regions) - c.area) < 1e-9 * c.area &&
                            ValidateRegions(regions);
                for (const Probe& p : c.probes)
                    good = good && PointInRegionList(regions, p.point) == p.code;
                if (!good) {
                    ++failures;
                    ADD_FAILURE() << "round " << round << ": " << GetListCount(regions) << " regions of area " << RegionListArea(regions);
                }
                // Frees what this visit built and drops the last entries of the fixture's
                // regionLists and curveLists. This keeps thousands of orders from piling up until
                // teardown. Regions are freed before the curves.
                FreeListAndItems(regions, FreeRegion);
                regionLists.pop_back();
                FreeListAndItems(curveLists.back(), FreeCurve);
                curveLists.pop_back();
            });
        }
    }
}

// One Boolean case: the two operands' records, the operation, and the area and region count of its
// result.
struct BooleanTouchCase {
    const char* name;
    std::vector<Segment> a;
    std::vector<Segment> b;
    // Takes the two operand regions and the list to fill, and returns that list. Regions() is
    // passed as the output list.
    KernelList* (*operation)(RegionRecord*, RegionRecord*, KernelList*);
    double area;
    int regions;
};

// Holed is 100 less the 5 by 5 hole, so 75. Minus the square 7..9, which touches the hole only at
// (7,7), it is 75 − 4 = 71. Minus the square 5..7, which lies wholly in the hole, it stays 75. The
// union with 6..8 gains only the 1 by 1 outside the hole, giving 76. The quadrilateral is 6.5 and
// the triangle 1, leaving 5.5. The triangle meets x = 1 at (1,2) and the side from (2,0) to (4,4)
// at (3,2), which splits the rest in two.
std::vector<BooleanTouchCase> BooleanCases()
{
    std::vector<Segment> square = ReviewFixture("sq10.txt");
    std::vector<Segment> triangle = ReviewFixture("r6_tri.txt");
    std::vector<Segment> holed = Join(Ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), Ring({{2, 2}, {2, 7}, {7, 7}, {7, 2}}));
    return {
        {"circles touching, union", ReviewFixture("r5_cA.txt"), ReviewFixture("r5_cB.txt"), RegionUnion, 50 * M_PI, 2},
        {"square and a triangle on its corner, union", square, triangle, RegionUnion, 108, 1},
        {"the same the other way round", triangle, square, RegionUnion, 108, 1},
        {"triangle minus the square", triangle, square, RegionDifference, 8, 2},
        {"triangle and the square, intersection", triangle, square, RegionIntersection, 2, 1},
        {"holed square minus a square on the hole's corner", holed, Ring({{7, 7}, {9, 7}, {9, 9}, {7, 9}}), RegionDifference, 71, 1},
        {"holed square minus a square in the hole's corner", holed, Ring({{5, 5}, {7, 5}, {7, 7}, {5, 7}}), RegionDifference, 75, 1},
        {"holed square and a square across the hole's corner, union", holed, Ring({{6, 6}, {8, 6}, {8, 8}, {6, 8}}), RegionUnion, 76, 1},
        {"quadrilateral minus a triangle touching two sides", Ring({{1, 0}, {2, 0}, {4, 4}, {1, 3}}), Ring({{1, 2}, {3, 2}, {3, 3}}),
         RegionDifference, 5.5, 2},
    };
}

TEST_F(Touching, BooleansAreTheSameInEveryRecordOrder)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        for (const BooleanTouchCase& c : BooleanCases()) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(tol));
            int failures = 0;
            // Every order of A's records against B's in a few orders, or random orders of both.
            std::mt19937 random(3);
            ForEachOrder(c.a.size(), [&](const std::vector<int>& orderA, int round) {
                // Operands with more than seven records take random orders, and only the first 200
                // of them are used.
                if (failures > 3 || (c.a.size() > 7 && round >= 200))
                    return;
                std::vector<int> orderB(c.b.size());
                std::iota(orderB.begin(), orderB.end(), 0);
                std::shuffle(orderB.begin(), orderB.end(), random);
                KernelList* la = Build(Ordered(c.a, orderA, round));
                // round + 1 makes B's flipped positions differ from A's in the same visit.
                KernelList* lb = Build(Ordered(c.b, orderB, round + 1));
                // Each operand must build to a single region, because the operation takes one
                // record per side.
                ASSERT_EQ(GetListCount(la), 1);
                ASSERT_EQ(GetListCount(lb), 1);
                KernelList* out = c.operation(static_cast<RegionRecord*>(la->first->item), static_cast<RegionRecord*>(lb->first->item), Regions());
                if (GetListCount(out) != c.regions || std::fabs(RegionListArea(out) - c.area) > 1e-9 * c.area || !ValidateRegions(out)) {
                    ++failures;
                    ADD_FAILURE() << "round " << round << ": " << GetListCount(out) << " regions of area " << RegionListArea(out);
                }
            });
        }
    }
}

// An island as far from two sides of its wall as twice the offset: offset inwards, the grown island
// meets the shrunk wall along whole sides (a square) or at points (a circle), and the corner
// between them is cut off but for a joint of no width. The offset does not fail, whatever the
// order and direction of the records (and so wherever the loops start), nor when the whole is
// turned and moved, and leaves the wall's inside less the grown island, corner and all.
struct MeetingOffsetCase {
    const char* name;
    std::vector<Segment> records;
    // Area expected after offsetting by −0.5. The shrunk wall is 3 by 3, so 9. The grown square
    // island is 1 + 4 × 0.5 + π × 0.25 ≈ 3.79 (side strips and quarter-circle corners). The round
    // island grows to area π.
    double area;
    std::vector<Probe> probes;
};

TEST_F(Touching, OffsetsWhereTheGrownIslandMeetsTheShrunkWall)
{
    const std::vector<Segment> wall = Ring({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    // (1.5, 1.5) is the island's centre. (1.5, 1.02) lies inside the grown island but outside the
    // original one. (0.55, 0.55) sits in the corner the existing comment describes, so it must
    // stay inside.
    const std::vector<Probe> probes = {{{0.55, 0.55}, PointInside}, {{3, 3}, PointInside}, {{1.5, 1.5}, PointOutside},
                                       {{1.5, 1.02}, PointOutside}};
    const std::vector<MeetingOffsetCase> cases = {
        {"square island", Join(wall, Ring({{1, 1}, {2, 1}, {2, 2}, {1, 2}})), 9 - (1 + 4 * 0.5 + M_PI * 0.25), probes},
        {"round island", Join(wall, {Circle({1.5, 1.5}, 0.5)}), 9 - M_PI, probes},
    };
    std::mt19937 random(TableSeed(29));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        for (const MeetingOffsetCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(tol));
            int failures = 0;
            ForEachOrder(c.records.size(), [&](const std::vector<int>& order, int round) {
                // Visits stop after 400 rounds. A case with at most five records has only 120
                // orders, so all of them run.
                if (failures > 3 || round >= 400)
                    return;
                // Every other round turned and moved: the probes go with it.
                const bool moved = round % 2 == 1;
                // The angle and the shift, up to ±300 on each axis, come from the seeded
                // generator, so they repeat from run to run.
                const double turn = moved ? 2 * M_PI * unit(random) : 0.0;
                const Point2D by = moved ? Point2D{-300 + 600 * unit(random), -300 + 600 * unit(random)} : Point2D{0, 0};
                auto place = [&](const Point2D& p) {
                    return Point2D{p.x * std::cos(turn) - p.y * std::sin(turn) + by.x, p.x * std::sin(turn) + p.y * std::cos(turn) + by.y};
                };
                std::vector<Segment> records = Ordered(c.records, order, round);
                for (Segment& s : records) {
                    s.p0 = place(s.p0);
                    s.p1 = place(s.p1);
                    // Centres move with the ends so arcs stay consistent. The bulge is unchanged
                    // because a rotation keeps the turning sense.
                    s.centre = place(s.centre);
                }
                KernelList* built = Build(records);
                ASSERT_EQ(GetListCount(built), 1);
                KernelList* out = OffsetRegionList(static_cast<RegionRecord*>(built->first->item), -0.5, nullptr, Regions());
                // Unlike the builds, the offset area is checked against an absolute 1e-6.
                bool good = out != nullptr && std::fabs(RegionListArea(out) - c.area) < 1e-6 && ValidateRegions(out);
                for (const Probe& p : c.probes)
                    good = good && PointInRegionList(out, place(p.point)) == p.code;
                if (!good) {
                    ++failures;
                    ADD_FAILURE() << "round " << round << (out == nullptr ? ": the offset failed"
                                                                          : ": " + std::to_string(GetListCount(out)) + " regions of area " +
                                                                                std::to_string(RegionListArea(out)));
                }
            });
        }
    }
}

} // namespace
