// Pieces of a region far smaller than the part but far wider than the tolerance (a few
// thousandths of a millimetre at the pocket's tolerance 1e-6, whose areas lie below 1e-5 mm²)
// are regions like any other: kept by the Booleans and the offsets, and cut by both pocket
// drivers. Where an island's band all but touches the wall's offset in a corner, such a piece is
// the only place the tool can stand to clear the corner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "kernel/curve/KernelList.h"
#include "kernel/region/PocketDrivers.h"
#include "kernel/region/RegionBoolean.h"
#include "tests/kernel/region/PocketPathCheck.h"
#include "tests/kernel/region/TestShapes.h"

namespace {

using SmallPieces = RegionFixture;

// A triangle pocket with its apex up, (±base, 0) to (0, 30), and a round island below the apex
// whose band (the island grown by the inset) passes h below the apex of the wall's offset. The
// tool-centre region has a lens between the offset's two sides and the band: its area and a point
// inside it come from the geometry, turned by `turn` about the origin and moved by (dx, dy).
struct ApexLens {
    double h, turn, dx, dy;
    double base = 20.0;
    double inset = 3.5;
    double island = 4.0;

    Point2D Place(double x, double y) const
    {
        return Point2D{x * std::cos(turn) - y * std::sin(turn) + dx, x * std::sin(turn) + y * std::cos(turn) + dy};
    }
    double Slope() const { return 30.0 / base; }
    double ApexY() const { return 30.0 - inset * std::hypot(base, 30.0) / base; }
    double Band() const { return island + inset; }
    double CentreY() const { return ApexY() - h - Band(); }
    // The island stands inside the wall, clear of its sides and its base, and its band clear of
    // the base's offset or well across it; the lens is ten times the tolerance 1e-5 wide or more.
    bool Fits() const
    {
        if (HalfWidth() < 5e-5)
            return false;
        double side = (Band() + h) * base / std::hypot(base, 30.0) + inset;
        return side > island + 0.1 && CentreY() - island > 0.1 && std::fabs(CentreY() - Band() - inset) > 0.1 &&
               std::fabs(CornerDistance() - Band()) > 0.1;
    }
    // From the island's centre to the corners of the offset's base.
    double CornerDistance() const { return std::hypot((ApexY() - inset) / Slope(), CentreY() - inset); }
    // The lens and the rest of the pocket, which the band cuts in two when it reaches across the
    // base's offset, or covers whole.
    int Regions() const { return CornerDistance() < Band() ? 1 : CentreY() - Band() > inset ? 2 : 3; }
    std::vector<Segment> Records() const
    {
        Contour wall = PolygonContour({Place(-base, 0), Place(base, 0), Place(0, 30)});
        std::vector<Segment> all = wall.segments;
        all.push_back(Circle(Place(0, CentreY()), island));
        return all;
    }
    // The lens: between y = ApexY - Slope |x| above and the band below, out to its crossings ±x1.
    double HalfWidth() const
    {
        double a = h + Band();
        double k = Slope();
        return (k * a - std::sqrt(k * k * a * a - (1.0 + k * k) * (a * a - Band() * Band()))) / (1.0 + k * k);
    }
    double Area() const
    {
        double x1 = HalfWidth();
        const int n = 2000; // Simpson's rule over [-x1, x1], even in x
        double sum = 0.0;
        for (int i = 0; i <= n; ++i) {
            double x = x1 * i / n;
            double f = ApexY() - Slope() * x - CentreY() - std::sqrt(Band() * Band() - x * x);
            sum += f * (i == 0 || i == n ? 1.0 : i % 2 == 1 ? 4.0 : 2.0);
        }
        return 2.0 * sum * x1 / (3.0 * n);
    }
    Point2D Inside() const { return Place(0, ApexY() - 0.5 * h); }
};

// The named cases (areas below 1e-5, a few far from the origin), then seeded ones: bases 8 to 30,
// islands 1.5 to 5, insets of tool 3 and tool 5 with the allowance, h from 3e-5 to 5e-3 where the
// lens is wide enough.
std::vector<ApexLens> Lenses()
{
    std::vector<ApexLens> cases = {
        {0.0005, 0.0, 0.0, 0.0}, {0.002, 0.0, 0.0, 0.0}, {0.0035, 0.0, 0.0, 0.0}, {0.002, 1.1, -14.0, 9.0},
        {0.001, 2.5, 3.0e3, -2.0e3}, {0.003, 4.4, -25.0, -30.0}, {0.0001, 0.7, 5.0, 5.0}, {0.00008, 5.9, 0.0, 0.0},
    };
    std::mt19937 random(TableSeed(8306));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int n = 0; n < 16 * TableRounds();) {
        ApexLens c{3e-5 * std::pow(5e-3 / 3e-5, unit(random)), 2 * M_PI * unit(random), 60 * unit(random) - 30, 60 * unit(random) - 30};
        c.base = 8.0 + 22.0 * unit(random);
        c.island = 1.5 + 3.5 * unit(random);
        c.inset = unit(random) < 0.5 ? 3.5 : 5.5;
        if (c.Fits()) {
            cases.push_back(c);
            ++n;
        }
    }
    return cases;
}

std::string Named(const ApexLens& c)
{
    return "h " + std::to_string(c.h) + " base " + std::to_string(c.base) + " island " + std::to_string(c.island) + " inset " +
           std::to_string(c.inset) + " turned " + std::to_string(c.turn);
}

const RegionRecord* SmallestRegion(const KernelList* regions)
{
    const RegionRecord* least = nullptr;
    for (KernelListNode* n = regions->first; n != nullptr; n = n->next) {
        auto* r = static_cast<const RegionRecord*>(n->item);
        if (least == nullptr || RegionSignedArea(r) < RegionSignedArea(least))
            least = r;
    }
    return least;
}

TEST_F(SmallPieces, PocketOffsetKeepsTheLensBesideTheBand)
{
    std::vector<ApexLens> lenses = Lenses();
    for (size_t i = 0; i < lenses.size(); ++i) {
        const ApexLens& c = lenses[i];
        SCOPED_TRACE(Named(c));
        if (i < 6) {
            EXPECT_LT(c.Area(), 1e-5); // below the point tolerance, read as an area
        }
        KernelList* regions = PocketRegionsOf(*this, c.Records(), c.inset);
        ASSERT_EQ(GetListCount(regions), c.Regions());
        EXPECT_TRUE(ValidateRegions(regions));
        const RegionRecord* lens = SmallestRegion(regions);
        EXPECT_NE(PointInRegion(lens, c.Inside()), PointOutside);
        EXPECT_NEAR(RegionSignedArea(lens), c.Area(), 1e-3 * c.Area());
        EXPECT_EQ(GetListCount(lens->loops), 1);
    }
}

TEST_F(SmallPieces, BothDriversCutTheLens)
{
    for (const ApexLens& c : Lenses()) {
        for (bool parallel : {true, false}) {
            SCOPED_TRACE(Named(c) + (parallel ? " parallel" : " zigzag"));
            KernelList* regions = PocketRegionsOf(*this, c.Records(), c.inset);
            ASSERT_EQ(GetListCount(regions), c.Regions());
            ToolPath* path = CreateToolPath();
            // The start near the offset's lower right corner, unless the band covers it.
            double y = c.inset + 0.3;
            double x = 0.8 * (c.ApexY() - y) / c.Slope();
            Point2D start = c.Place(x, y);
            bool clear = std::hypot(x, y - c.CentreY()) > c.Band() + 0.1;
            PathParams* params = PocketParams(2.0, 3.0, clear ? &start : nullptr);
            EXPECT_EQ((parallel ? BuildParallelPocketPath : BuildZigzagPocketPath)(regions, params, path), 1);
            EXPECT_TRUE(CheckPocketPath(path, regions, 2.0, parallel));
            // The tool stands in the lens: a cut passes within its width of the point inside it.
            EXPECT_LE(DistanceToPath(path, c.Inside()), 2.0 * c.HalfWidth() + c.h);
            FreeToolPath(path);
            FreePathParams(params);
        }
    }
}

// The Booleans at the pocket's tolerance with a triangle of legs 0.002 (area 2e-6): it is a
// region, neither flat nor empty.
TEST_F(SmallPieces, BooleansKeepSmallRegions)
{
    SetKernelTolerance(1e-6);
    const double leg = 0.002;
    const double tiny = 0.5 * leg * leg;
    struct Case {
        const char* what;
        double x, y; // where the triangle's right angle stands; the square is (0, 0) to (10, 10)
        int op;      // 0 union, 1 difference square − triangle, 2 intersection, 3 difference triangle − square
        int regions;
        int loops;
        double area;
    } cases[] = {
        {"union apart", 12.0, 3.0, 0, 2, 2, 100.0 + tiny},
        {"union inside", 4.0, 6.0, 0, 1, 1, 100.0},
        {"difference with a hole", 4.0, 6.0, 1, 1, 2, 100.0 - tiny},
        {"intersection inside", 4.0, 6.0, 2, 1, 1, tiny},
        {"intersection apart", 12.0, 3.0, 2, 0, 0, 0.0},
        {"triangle minus the square apart", 12.0, 3.0, 3, 1, 1, tiny},
        {"triangle minus the square holding it", 4.0, 6.0, 3, 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Point2D corners[] = {{c.x, c.y}, {c.x + leg, c.y}, {c.x, c.y + leg}};
        RegionRecord* triangle = Keep(NewPolygonRegion(corners, 3));
        Point2D box[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        RegionRecord* square = Keep(NewPolygonRegion(box, 4));
        KernelList* out = Regions();
        KernelList* done = c.op == 0   ? RegionUnion(square, triangle, out)
                           : c.op == 1 ? RegionDifference(square, triangle, out)
                           : c.op == 2 ? RegionIntersection(square, triangle, out)
                                       : RegionDifference(triangle, square, out);
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(GetListCount(out), c.regions);
        int loops = 0;
        for (KernelListNode* n = out->first; n != nullptr; n = n->next)
            loops += GetListCount(static_cast<RegionRecord*>(n->item)->loops);
        EXPECT_EQ(loops, c.loops);
        EXPECT_NEAR(RegionListArea(out), c.area, 1e-12 + 1e-9 * c.area);
        EXPECT_TRUE(ValidateRegions(out));
    }
}

} // namespace
