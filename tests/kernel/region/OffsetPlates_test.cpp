// Notched plates with every corner rounded by a tangent fillet, drawn to 6 decimals as a drawing
// keeps them, shrunk at every tolerance near the origin and far from it: the rounding turns the
// joints of the lines and fillets by a hair either way, and a fillet smaller than the distance
// loses its offset. The answers come from the outline: every point of the offset lies at the
// distance from the drawn records, inside them, and the moved plate's offset is the moved offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/RegionOffset.h"
#include "tests/kernel/region/RegionTestSupport.h"
#include "tests/kernel/region/TestShapes.h"
#include "tests/support/Sanitizers.h"

namespace {

using FilletedPlates = RegionFixture;

// The corners of a w x h plate (30-70 x 30-60) with rectangular notches cut into its bottom and
// top sides, counter-clockwise from the origin.
std::vector<Point2D> NotchedPlateCorners(std::mt19937& random)
{
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(std::min(a, b), std::max(a, b))(random); };
    double w = uniform(30, 70);
    double h = uniform(30, 60);
    std::vector<Point2D> pts = {{0, 0}};
    for (double x = 0;;) {
        x += uniform(8, 18);
        double width = uniform(7, 14);
        if (x + width > w - 8)
            break;
        double depth = uniform(4, h * 0.3);
        pts.insert(pts.end(), {{x, 0}, {x, depth}, {x + width, depth}, {x + width, 0}});
        x += width;
    }
    pts.insert(pts.end(), {{w, 0}, {w, h}});
    for (double x = w;;) {
        x -= uniform(8, 18);
        double width = uniform(7, 14);
        if (x - width < 8)
            break;
        double depth = uniform(4, h * 0.3);
        pts.insert(pts.end(), {{x, h}, {x, h - depth}, {x - width, h - depth}, {x - width, h}});
        x -= width;
    }
    pts.push_back({0, h});
    return pts;
}

double SixDecimals(double v)
{
    return std::round(v * 1e6) / 1e6;
}

// The plate's records, every corner rounded by a fillet touching both of its sides (one in ten
// left sharp) of radius up to 5, turned by a random angle and moved to `at`, drawn to 6 decimals:
// a line by its rounded ends, an arc by its rounded centre, radius and angles.
Shape FilletedPlate(std::mt19937& random, const Point2D& at)
{
    std::vector<Point2D> pts = NotchedPlateCorners(random);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double turnBy = 2 * M_PI * unit(random);
    auto place = [&](const Point2D& p) {
        return Point2D{at.x + std::cos(turnBy) * p.x - std::sin(turnBy) * p.y, at.y + std::sin(turnBy) * p.x + std::cos(turnBy) * p.y};
    };
    struct Fillet {
        Point2D a, b, centre;
        double r, turn;
    };
    size_t n = pts.size();
    std::vector<Fillet> fillets;
    for (size_t i = 0; i < n; ++i) {
        const Point2D& p0 = pts[(i + n - 1) % n];
        const Point2D& p = pts[i];
        const Point2D& p1 = pts[(i + 1) % n];
        double lu = Distance2D(p0, p);
        double lv = Distance2D(p, p1);
        Point2D u{(p.x - p0.x) / lu, (p.y - p0.y) / lu};
        Point2D v{(p1.x - p.x) / lv, (p1.y - p.y) / lv};
        double turn = std::atan2(u.x * v.y - u.y * v.x, u.x * v.x + u.y * v.y);
        double r = 0.5 + (std::min(lu, lv) * 0.45 - 0.5) * unit(random);
        if (unit(random) >= 0.9)
            r = 0.0;
        r = std::min(r, 5.0);
        double t = r * std::tan(std::fabs(turn) / 2);
        Point2D a{p.x - u.x * t, p.y - u.y * t};
        Point2D b{p.x + v.x * t, p.y + v.y * t};
        Point2D left = turn > 0 ? Point2D{-u.y, u.x} : Point2D{u.y, -u.x};
        fillets.push_back({a, b, {a.x + left.x * r, a.y + left.y * r}, r, turn});
    }
    Contour c;
    auto rounded = [](const Point2D& p) { return Point2D{SixDecimals(p.x), SixDecimals(p.y)}; };
    for (size_t i = 0; i < n; ++i) {
        const Fillet& f = fillets[i];
        if (f.r > 0) {
            Point2D centre = rounded(place(f.centre));
            double radius = SixDecimals(f.r);
            double start = std::atan2(f.a.y - f.centre.y, f.a.x - f.centre.x) + turnBy;
            double s = SixDecimals(f.turn > 0 ? start : start + f.turn);
            double e = SixDecimals(f.turn > 0 ? start + f.turn : start);
            Point2D from{centre.x + radius * std::cos(s), centre.y + radius * std::sin(s)};
            Point2D to{centre.x + radius * std::cos(e), centre.y + radius * std::sin(e)};
            double bulge = std::tan((e - s) / 4);
            c.segments.push_back(f.turn > 0 ? Arc(from, to, bulge) : Arc(to, from, -bulge));
        }
        c.segments.push_back(Line(rounded(place(f.b)), rounded(place(fillets[(i + 1) % n].a))));
    }
    return Shape{"filleted plate", {c}};
}

} // namespace

// Shrunk by 3 to 6, where the fillets of radius below the distance lose their offsets and the
// joints the rounding turns towards the offset are cut back beside them.
TEST_F(FilletedPlates, ShrunkPlatesLieAtTheDistanceNearAndFar)
{
    std::mt19937 random(TableSeed(8501));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double fars[] = {30.0, 5000.0, 30000.0};
    int offsets = 0;
    // (Under the sanitizers 15 plates.)
    const int plates = kUnderSanitizers ? 15 : 40;
    for (int i = 0; i < plates * TableRounds(); ++i) {
        double far = fars[i % 3];
        Point2D at{far * (2 * unit(random) - 1), far * (2 * unit(random) - 1)};
        Shape plate = FilletedPlate(random, at);
        double d = 3 + 3 * unit(random);
        Point2D moved{1234.5 + 10 * unit(random), -987.25 - 10 * unit(random)};
        const std::vector<Segment> records = plate.Records();
        double a = std::fabs(plate.contours[0].Area());
        for (double tolerance : {1e-12, 1e-9, 1e-6}) {
            SCOPED_TRACE(testing::Message() << "plate " << i << " at " << at.x << " " << at.y << " by -" << d << " at tolerance "
                                            << tolerance);
            SetKernelTolerance(tolerance);
            // The drawing's records meet within a few millionths.
            KernelList* here = Build(records, nullptr, 1e-4);
            KernelList* there = Build(MovedRecords(records, moved.x, moved.y), nullptr, 1e-4);
            ASSERT_EQ(GetListCount(here), 1);
            ASSERT_EQ(GetListCount(there), 1);
            KernelList* shrunk = Regions();
            KernelList* shrunkThere = Regions();
            EXPECT_NE(OffsetRegionList(static_cast<RegionRecord*>(here->first->item), -d, nullptr, shrunk), nullptr);
            EXPECT_NE(OffsetRegionList(static_cast<RegionRecord*>(there->first->item), -d, nullptr, shrunkThere), nullptr);
            EXPECT_TRUE(ValidateRegions(shrunk));
            EXPECT_TRUE(ValidateRegions(shrunkThere));
            // A plate at least 30 wide with notches at most 30 % of its height deep keeps a core.
            EXPECT_GE(GetListCount(shrunk), 1);
            EXPECT_EQ(GetListCount(shrunkThere), GetListCount(shrunk));
            double area = RegionListArea(shrunk);
            EXPECT_LE(area, a);
            EXPECT_NEAR(RegionListArea(shrunkThere), area, 1e-6 * a);
            // The ends closed by the building move by a few millionths at most.
            for (const Point2D& p : SamplePoints(shrunk, 3)) {
                EXPECT_NEAR(plate.Distance(p), d, 1e-5) << p.x << " " << p.y;
                EXPECT_TRUE(plate.Inside(p)) << p.x << " " << p.y;
            }
            ++offsets;
            FreeAll();
        }
    }
    EXPECT_EQ(offsets, 3 * plates * TableRounds());
    SetKernelTolerance(1e-12);
}
