// Round islands touching a round wall from inside at one point, all round the wall and most of all
// a hair beside its top and bottom (where a ray along x turns on the wall), and islands whose outer
// arc lies along the wall: at the pockets' tolerance they nest into one region with a hole, whose
// area, point locations and offset are those of the disc less the island, at scales from 0.01 to
// 1000 and far from the origin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "kernel/curve/KernelList.h"
#include "kernel/region/PathParams.h"
#include "kernel/region/PocketDrivers.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/ToolPath.h"
#include "tests/kernel/region/PocketPathCheck.h"
#include "tests/kernel/region/RegionTestSupport.h"
#include "tests/support/Sanitizers.h"

namespace {

using IslandsTouchingWalls = RegionFixture;

Point2D PointOnWall(const Point2D& c, double r, double a)
{
    return Point2D{c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

// The circle about c drawn as `pieces` arcs (a circle record for 1), the first starting at `from`,
// the others at random angles between.
Contour CircleInArcs(std::mt19937& random, const Point2D& c, double r, int pieces, double from)
{
    if (pieces <= 1)
        return Contour{{Circle(c, r)}};
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> cuts{from};
    for (int i = 1; i < pieces; ++i)
        cuts.push_back(from + 2.0 * M_PI * (i + 0.6 * (unit(random) - 0.5)) / pieces);
    Contour contour;
    for (size_t i = 0; i < cuts.size(); ++i) {
        double a = cuts[i];
        double b = i + 1 < cuts.size() ? cuts[i + 1] : from + 2.0 * M_PI;
        contour.segments.push_back(Arc(PointOnWall(c, r, a), PointOnWall(c, r, b), std::tan((b - a) / 4.0)));
    }
    return contour;
}

// Whether p lies in the disc less the island, by the distances alone (p at least `clear` from both
// boundaries): 1 inside, 0 outside, -1 too near a boundary to tell.
int DiscLessIsland(const Point2D& p, const Point2D& wallCentre, double wall, const Contour& island, bool islandEncloses, double clear)
{
    double fromWall = wall - Distance2D(p, wallCentre);
    double fromIsland = island.Distance(p);
    if (std::fabs(fromWall) < clear || fromIsland < clear)
        return -1;
    return fromWall > 0.0 && !islandEncloses ? 1 : 0;
}

// The touching cases: the wall's centre and radius, the island's records and its exact area.
struct IslandTouch {
    Point2D centre;
    double wall;
    Contour outline;
    Contour island;
    double islandArea;
    double scale;
};

// A round island of radius q touching the wall of radius R at angle a (its centre R - q from the
// wall's), drawn as a circle or two to four arcs; or (sector) an island between the wall's radius
// and R - q over the angles a - q / R to a + q / R, its outer arc lying along the wall.
IslandTouch MakeIslandTouch(std::mt19937& random, double scale, const Point2D& centre, double a, bool sector)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double R = 10.0 * scale;
    double q = R * (0.05 + 0.45 * unit(random));
    IslandTouch t{centre, R, CircleInArcs(random, centre, R, 1 + static_cast<int>(random() % 4), 2.0 * M_PI * unit(random)), {}, 0.0,
                scale};
    if (!sector) {
        Point2D c = PointOnWall(centre, R - q, a);
        t.island = CircleInArcs(random, c, q, 1 + static_cast<int>(random() % 4), 2.0 * M_PI * unit(random));
        t.islandArea = M_PI * q * q;
        return t;
    }
    double half = q / R;
    double inner = R - q;
    Point2D p0 = PointOnWall(centre, R, a - half);
    Point2D p1 = PointOnWall(centre, R, a + half);
    Point2D p2 = PointOnWall(centre, inner, a + half);
    Point2D p3 = PointOnWall(centre, inner, a - half);
    double b = std::tan(2.0 * half / 4.0);
    t.island = Contour{{Arc(p0, p1, b), Line(p1, p2), Arc(p2, p3, -b), Line(p3, p0)}};
    t.islandArea = half * (R * R - inner * inner);
    return t;
}

// The region of the case at the pockets' tolerance: one, with the island as its hole, of the
// disc's area less the island's; points of the disc and the island located by the distances; the
// region shrunk by a tool of a twentieth of the wall's radius keeps that far from both, and the
// contour-parallel pocket path in it keeps to it.
void ExpectOneRegionWithAHole(RegionFixture& f, const IslandTouch& t, std::mt19937& random)
{
    std::vector<Segment> records = t.outline.segments;
    records.insert(records.end(), t.island.segments.begin(), t.island.segments.end());
    std::shuffle(records.begin(), records.end(), random);
    SetKernelTolerance(1e-6);
    int status = 0;
    KernelList* regions = f.Build(records, &status, 1e-4);
    EXPECT_GT(status, 0);
    ASSERT_TRUE(ValidateRegions(regions));
    ASSERT_EQ(GetListCount(regions), 1);
    auto* region = static_cast<RegionRecord*>(regions->first->item);
    double area = M_PI * t.wall * t.wall - t.islandArea;
    EXPECT_NEAR(RegionSignedArea(region), area, 1e-6 * t.wall * t.wall);
    // Points over the disc, most of them about the island.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    BoundingBox box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const Point2D& p : t.island.Polygon(16)) {
        box.xmin = std::min(box.xmin, p.x);
        box.ymin = std::min(box.ymin, p.y);
        box.xmax = std::max(box.xmax, p.x);
        box.ymax = std::max(box.ymax, p.y);
    }
    double grow = 0.2 * std::max(box.xmax - box.xmin, box.ymax - box.ymin);
    int located = 0;
    int wrong = 0;
    for (int i = 0; i < 120; ++i) {
        Point2D p = i % 4 == 0 ? PointOnWall(t.centre, t.wall * std::sqrt(unit(random)), 2.0 * M_PI * unit(random))
                               : Point2D{box.xmin - grow + (box.xmax - box.xmin + 2 * grow) * unit(random),
                                         box.ymin - grow + (box.ymax - box.ymin + 2 * grow) * unit(random)};
        // Clear of the boundaries by more than the distance at which a point lies on them.
        int want = DiscLessIsland(p, t.centre, t.wall, t.island, t.island.Encloses(p), std::max(1e-5 * t.wall, 20.0 * KernelEps));
        if (want < 0)
            continue;
        ++located;
        int code = PointInRegion(region, p);
        bool right = code != PointOnBoundary && (code == PointInside) == (want == 1);
        wrong += right ? 0 : 1;
        if (!right)
            ADD_FAILURE() << "point " << p.x << " " << p.y << " located " << code << ", " << t.wall - Distance2D(p, t.centre)
                          << " inside the wall and " << t.island.Distance(p) << " from the island";
    }
    EXPECT_EQ(wrong, 0) << "of " << located << " points located";
    // The tool's room: a twentieth of the wall's radius from the wall and the island.
    double r = 0.05 * t.wall;
    bool failed = true;
    KernelList* room = PocketRegionsOf(f, records, r, &failed);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(ValidateRegions(room));
    double worst = 0.0;
    for (const Point2D& p : SamplePoints(room, 4)) {
        double fromWall = t.wall - Distance2D(p, t.centre);
        double clearance = std::min(fromWall, t.island.Encloses(p) ? -t.island.Distance(p) : t.island.Distance(p));
        worst = std::max(worst, std::fabs(clearance - r));
    }
    EXPECT_LE(worst, 1e-6 * t.wall + 1e-6) << "the room's boundary lies off the tool's radius";
    // The contour-parallel pocket path keeps to the room (never through the island).
    ToolPath* path = CreateToolPath();
    PathParams* params = PocketParams(1.5 * r, r, nullptr);
    EXPECT_EQ(BuildParallelPocketPath(room, params, path), 1);
    EXPECT_TRUE(CheckPocketPath(path, room, 1.5 * r));
    FreePathParams(params);
    FreeToolPath(path);
}

// Touching a hair beside the top or bottom of the wall, at the very top or bottom, and anywhere.
double IslandTouchAngle(std::mt19937& random, int i)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double side = unit(random) < 0.5 ? -1.0 : 1.0;
    double extreme = unit(random) < 0.5 ? 0.5 * M_PI : 1.5 * M_PI;
    switch (i % 4) {
    case 0:
    case 1:
        return extreme + side * std::pow(10.0, -5.0 + 2.7 * unit(random));
    case 2:
        return i % 8 == 2 ? extreme : extreme + side * 0.003;
    default:
        return 2.0 * M_PI * unit(random);
    }
}

TEST_F(IslandsTouchingWalls, TheReviewedIslandIsAHoleOfTheDisc)
{
    // A disc of radius 10 in two arcs and an island of radius 2 touching it 0.001 rad past its top.
    std::vector<Segment> records = {
        Arc({9.55336489125606, 2.9552020666133956}, {-9.553364891256061, -2.955202066613393}, 0.9999999999999999),
        Arc({-9.553364891256061, -2.955202066613393}, {9.55336489125606, 2.9552020666133956}, 0.9999999999999999),
        Arc({1.9920000013333345, 7.999996000000333}, {-2.0079999986666652, 7.999996000000333}, -0.9999999999999999),
        Arc({-2.0079999986666652, 7.999996000000333}, {1.9920000013333345, 7.999996000000333}, -0.9999999999999999),
    };
    SetKernelTolerance(1e-6);
    int status = 0;
    KernelList* regions = Build(records, &status, 1e-4);
    ASSERT_TRUE(ValidateRegions(regions));
    ASSERT_EQ(GetListCount(regions), 1);
    auto* region = static_cast<RegionRecord*>(regions->first->item);
    EXPECT_EQ(region->loops->count, 2);
    EXPECT_NEAR(RegionSignedArea(region), 301.5928947446201, 1e-6);
    EXPECT_EQ(PointInRegion(region, {-0.008, 8.0}), PointOutside);
    EXPECT_EQ(PointInRegion(region, {-0.008, 9.9999}), PointOutside);
    EXPECT_EQ(PointInRegion(region, {0.0, 3.0}), PointInside);
    EXPECT_EQ(PointInRegion(region, {-0.01, 9.999995}), PointOnBoundary);
}

TEST_F(IslandsTouchingWalls, SeededIslandsTouchingAllRoundNestAsHoles)
{
    std::mt19937 random(TableSeed(9421));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int cases = (kUnderSanitizers ? 40 : 240) * TableRounds();
    for (int i = 0; i < cases; ++i) {
        double scale = std::pow(10.0, -2.0 + 5.0 * unit(random));
        Point2D centre = i % 3 == 0 ? Point2D{0.0, 0.0} : Point2D{1e3 * (unit(random) - 0.5) * scale, 1e3 * (unit(random) - 0.5) * scale};
        double a = IslandTouchAngle(random, i);
        bool sector = i % 5 == 4;
        SCOPED_TRACE(testing::Message() << "case " << i << " scale " << scale << " centre " << centre.x << " " << centre.y << " touching at "
                                        << a << (sector ? " along an arc" : ""));
        ExpectOneRegionWithAHole(*this, MakeIslandTouch(random, scale, centre, a, sector), random);
        FreeAll();
    }
}

} // namespace
