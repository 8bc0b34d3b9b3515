// Inward offsets by distances just short of the one at which a shape vanishes, and Booleans that
// leave as little: the remnant is as small as a hair but real (a tool fits there), so it comes out
// whole, with the area its geometry gives, wherever it lies wider than the kernel's point
// tolerance; a remnant within the tolerance, and an offset past the vanishing distance, give
// nothing and no failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionBoolean.h"
#include "kernel/region/RegionOffset.h"
#include "tests/kernel/region/RegionTestSupport.h"
#include "tests/kernel/region/TestShapes.h"

namespace {

using OffsetRemnants = RegionFixture;

// x - sin x, without the cancellation of small x.
double RemnantSineDeficit(double x)
{
    if (std::fabs(x) > 1e-2)
        return x - std::sin(x);
    double x2 = x * x;
    return x * x2 / 6.0 * (1.0 - x2 / 20.0 * (1.0 - x2 / 42.0));
}

// The area of the lens common to two discs of radius r whose centres lie 2a apart (a < r).
double RemnantLensArea(double r, double a, double rMinusA)
{
    double half = std::sqrt(rMinusA * (r + a)); // half the chord, sqrt(r² - a²)
    double theta = std::atan2(half, a);        // half the angle the chord spans at either centre
    return r * r * RemnantSineDeficit(2.0 * theta);
}

// A shape whose inward offset by `distance` leaves `area` about `centre` (the remnant's middle):
// its depth (the distance at which it vanishes) less the remnant's size.
struct RemnantCase {
    std::string name;
    Shape shape;
    double distance; // negative: inwards
    double area;     // of the exact remnant
    Point2D centre;
};

// A circle of radius `r` in one to four arcs, split at random angles (one: a full circle record).
Contour RemnantSplitCircle(std::mt19937& random, const Point2D& c, double r)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int pieces = 1 + static_cast<int>(random() % 4);
    if (pieces == 1)
        return Contour{{Circle(c, r)}};
    std::vector<double> angles;
    double start = 2 * M_PI * unit(random);
    for (int i = 0; i < pieces; ++i)
        angles.push_back(start + 2 * M_PI * (i + 0.2 + 0.6 * unit(random)) / pieces);
    Contour contour;
    for (int i = 0; i < pieces; ++i) {
        double a0 = angles[static_cast<size_t>(i)];
        double a1 = i + 1 < pieces ? angles[static_cast<size_t>(i) + 1] : angles[0] + 2 * M_PI;
        Point2D p{c.x + r * std::cos(a0), c.y + r * std::sin(a0)};
        Point2D q{c.x + r * std::cos(a1), c.y + r * std::sin(a1)};
        contour.segments.push_back(Arc(p, q, std::tan((a1 - a0) / 4.0)));
    }
    // The last arc ends where the first starts, to the bit.
    contour.segments.back().p1 = contour.segments.front().p0;
    return contour;
}

// One case of the kind, of a size from 0.5 to 5 about `at`, offset to leave a remnant of `hair`
// (the remnant circle's radius, polygon's inradius, lens's half width).
RemnantCase MakeRemnantCase(std::mt19937& random, int kind, const Point2D& at, double hair)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double size = 0.5 + 4.5 * unit(random);
    double turn = 2 * M_PI * unit(random);
    switch (kind) {
    case 0: { // a circle: the remnant a circle of radius r - d
        double d = size - hair;
        double rest = size - d; // exact: d lies within a factor 2 of size
        return RemnantCase{"circle", Shape{"circle", {RemnantSplitCircle(random, at, size)}}, -d, M_PI * rest * rest, at};
    }
    case 1: { // a regular polygon of 3 to 8 sides (a square among them): a polygon of inradius h - d
        int n = 3 + static_cast<int>(random() % 6);
        double circum = size / std::cos(M_PI / n);
        std::vector<Point2D> points;
        for (int i = 0; i < n; ++i)
            points.push_back(Point2D{at.x + circum * std::cos(turn + 2 * M_PI * i / n), at.y + circum * std::sin(turn + 2 * M_PI * i / n)});
        double d = size - hair;
        double rest = size - d;
        return RemnantCase{std::to_string(n) + "-gon", Shape{"polygon", {PolygonContour(points)}}, -d, n * rest * rest * std::tan(M_PI / n), at};
    }
    case 2: { // a lens of two arcs of radius r about centres 2a apart: the lens of radius r - d
        double a = size * (0.2 + 0.6 * unit(random));
        double half = std::sqrt(size * size - a * a);
        Point2D u{std::cos(turn), std::sin(turn)};
        Point2D v{-u.y, u.x};
        Point2D top{at.x + half * v.x, at.y + half * v.y};
        Point2D bottom{at.x - half * v.x, at.y - half * v.y};
        double bulge = std::tan(std::atan2(half, a) / 2.0);
        Contour lens{{Arc(bottom, top, bulge), Arc(top, bottom, bulge)}};
        double d = size - a - hair;
        double r = size - d;
        return RemnantCase{"lens", Shape{"lens", {lens}}, -d, RemnantLensArea(r, a, r - a), at};
    }
    default: { // a square of side 2h with round corners of radius c < h: the square of side 2(h - d)
        double c = size * (0.1 + 0.8 * unit(random));
        Point2D u{std::cos(turn), std::sin(turn)};
        Point2D v{-u.y, u.x};
        auto p = [&](double s, double t) { return Point2D{at.x + s * u.x + t * v.x, at.y + s * u.y + t * v.y}; };
        double e = size - c;
        double k = std::tan(M_PI / 8.0); // a quarter turn
        Contour rounded{{Line(p(-e, -size), p(e, -size)), Arc(p(e, -size), p(size, -e), k), Line(p(size, -e), p(size, e)),
                         Arc(p(size, e), p(e, size), k), Line(p(e, size), p(-e, size)), Arc(p(-e, size), p(-size, e), k),
                         Line(p(-size, e), p(-size, -e)), Arc(p(-size, -e), p(-e, -size), k)}};
        double d = size - hair;
        double rest = size - d;
        return RemnantCase{"rounded square", Shape{"rounded square", {rounded}}, -d, 4 * rest * rest, at};
    }
    }
}

struct RemnantOutcome {
    int regions = 0;
    double area = 0.0;
    bool failed = false;
    bool holdsCentre = false;
};

RemnantOutcome OffsetRemnantShape(RegionFixture& f, const RemnantCase& c)
{
    RemnantOutcome o;
    int status = 0;
    KernelList* built = f.Build(c.shape.Records(), &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(GetListCount(built), 1);
    KernelList* result = f.Regions();
    for (KernelListNode* n = built->first; n != nullptr; n = n->next)
        if (OffsetRegionList(static_cast<RegionRecord*>(n->item), c.distance, nullptr, result) == nullptr)
            o.failed = true;
    EXPECT_TRUE(ValidateRegions(result));
    o.regions = GetListCount(result);
    o.area = RegionListArea(result);
    o.holdsCentre = PointInRegionList(result, c.centre) == PointInside;
    return o;
}

// The kernel's point tolerance for coordinates up to the magnitude, at the test's tolerance.
double RemnantPointTolerance(double magnitude)
{
    return GetKernelEpsRatio() * ToleranceForMagnitude(magnitude);
}

// Where a case lies: near (3e4, -3e4) or at the origin.
Point2D RemnantPlace(std::mt19937& random, bool far)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    if (far)
        return Point2D{30000.0 + 123.456789 * unit(random), -30000.0 - 98.7654321 * unit(random)};
    return Point2D{unit(random) - 0.5, unit(random) - 0.5};
}

TEST_F(OffsetRemnants, OffsetsJustShortOfVanishingLeaveTheExactRemnant)
{
    std::mt19937 random(TableSeed(8307));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int failures = 0;
    for (int i = 0; i < 60 * TableRounds(); ++i) {
        int kind = i % 4;
        Point2D at = RemnantPlace(random, i % 3 == 2);
        for (double tolerance : TestTolerances()) {
            SetKernelTolerance(tolerance);
            // From 20 point tolerances (at 1e-6: 2e-4) to beyond the chaining gap (1e-3 at 1e-6).
            double eps = RemnantPointTolerance(std::max(std::fabs(at.x), std::fabs(at.y)) + 5.0);
            double hair = 20.0 * eps * std::pow(3e-3 / (20.0 * eps), unit(random));
            RemnantCase c = MakeRemnantCase(random, kind, at, hair);
            SCOPED_TRACE(testing::Message() << c.name << " " << i << " at (" << at.x << ", " << at.y << ") by " << c.distance
                                            << " leaving " << hair << " at " << tolerance);
            RemnantOutcome o = OffsetRemnantShape(*this, c);
            // Never nothing with success. At the pockets' tolerance the remnant always comes out;
            // at 1e-12 a circle of arcs whose offsets overlap by a rounding step at their joints
            // may still fail (an honest answer, counted below).
            if (o.failed && tolerance < 1e-9) {
                ++failures;
                continue;
            }
            EXPECT_FALSE(o.failed);
            EXPECT_EQ(o.regions, 1);
            EXPECT_TRUE(o.holdsCentre);
            // The remnant's outline lies within a few point tolerances of where it belongs.
            EXPECT_NEAR(o.area, c.area, 1e-6 * c.area + 20.0 * eps * std::sqrt(c.area));
        }
    }
    EXPECT_LE(failures, 2 * TableRounds());
    SetKernelTolerance(1e-12);
}

TEST_F(OffsetRemnants, RemnantsWithinTheToleranceAndOffsetsPastTheShapeGiveNothing)
{
    std::mt19937 random(TableSeed(8308));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 40 * TableRounds(); ++i) {
        int kind = i % 4;
        Point2D at = RemnantPlace(random, i % 3 == 2);
        for (double tolerance : TestTolerances()) {
            SetKernelTolerance(tolerance);
            double within = ToleranceForMagnitude(std::max(std::fabs(at.x), std::fabs(at.y)) + 5.0);
            // At most the tolerance left, or past the vanishing distance by up to 1e-3 (the chaining
            // gap at 1e-6) and by far more.
            double hair = i % 2 == 0 ? within * unit(random) : -(i % 4 == 1 ? 1e-3 * unit(random) : 0.5 * unit(random));
            RemnantCase c = MakeRemnantCase(random, kind, at, hair);
            SCOPED_TRACE(testing::Message() << c.name << " " << i << " by " << c.distance << " leaving " << hair << " at " << tolerance);
            RemnantOutcome o = OffsetRemnantShape(*this, c);
            EXPECT_FALSE(o.failed);
            EXPECT_EQ(o.regions, 0);
        }
    }
    SetKernelTolerance(1e-12);
}

// A circle whose remnant's radius lies above the tolerance but within the point tolerance (at 1e-6:
// from 1e-6 to 1e-5) is real but finer than the offset draws: the offset fails, or gives the disc;
// it never gives nothing.
TEST_F(OffsetRemnants, CirclesLeavingLessThanThePointToleranceAreNoEmptySuccess)
{
    std::mt19937 random(TableSeed(8310));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    SetKernelTolerance(1e-6);
    for (int i = 0; i < 20 * TableRounds(); ++i) {
        Point2D at = i % 2 == 1 ? Point2D{30000.0 + 123.456789 * unit(random), -30000.0 - 98.7654321 * unit(random)}
                                : Point2D{unit(random) - 0.5, unit(random) - 0.5};
        double hair = KernelTol * (1.5 + 8.5 * unit(random));
        RemnantCase c = MakeRemnantCase(random, 0, at, hair);
        SCOPED_TRACE(testing::Message() << i << " by " << c.distance << " leaving " << hair);
        RemnantOutcome o = OffsetRemnantShape(*this, c);
        if (o.failed)
            continue;
        EXPECT_EQ(o.regions, 1);
        EXPECT_NEAR(o.area, c.area, 1e-3 * c.area);
    }
    SetKernelTolerance(1e-12);
}

// Two discs of radius r whose centres lie 2r - 2h apart meet in a lens of half width h; the first
// less the second leaves the disc less that lens. Near the origin, and near 3e4 at 1e-12.
TEST_F(OffsetRemnants, BooleansOfDiscsAlmostApartKeepTheirHairOfOverlap)
{
    std::mt19937 random(TableSeed(8309));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 24 * TableRounds(); ++i) {
        bool far = i % 2 == 1;
        Point2D at = RemnantPlace(random, far);
        double r = 0.5 + 4.5 * unit(random);
        double turn = 2 * M_PI * unit(random);
        for (double tolerance : TestTolerances()) {
            if (far && tolerance > 1e-9)
                continue;
            SetKernelTolerance(tolerance);
            double eps = RemnantPointTolerance(std::max(std::fabs(at.x), std::fabs(at.y)) + 10.0);
            double hair = 20.0 * eps * std::pow(3e-3 / (20.0 * eps), unit(random));
            double a = r - hair; // half the distance of the centres
            Point2D ca{at.x - a * std::cos(turn), at.y - a * std::sin(turn)};
            Point2D cb{at.x + a * std::cos(turn), at.y + a * std::sin(turn)};
            // Half the distance as the centres lie after rounding, and the half width left.
            double half = 0.5 * Distance2D(ca, cb);
            double lens = RemnantLensArea(r, half, r - half);
            SCOPED_TRACE(testing::Message() << i << " r " << r << " half width " << hair << " at " << tolerance);
            KernelList* da = Build({Circle(ca, r)});
            KernelList* db = Build({Circle(cb, r)});
            ASSERT_EQ(GetListCount(da), 1);
            ASSERT_EQ(GetListCount(db), 1);
            auto* ra = static_cast<RegionRecord*>(da->first->item);
            auto* rb = static_cast<RegionRecord*>(db->first->item);
            KernelList* common = RegionIntersection(ra, rb, Regions());
            ASSERT_TRUE(ValidateRegions(common));
            EXPECT_EQ(GetListCount(common), 1);
            EXPECT_NEAR(RegionListArea(common), lens, 1e-6 * lens + 20.0 * eps * std::sqrt(lens));
            EXPECT_EQ(PointInRegionList(common, at), PointInside);
            KernelList* rest = RegionDifference(ra, rb, Regions());
            ASSERT_TRUE(ValidateRegions(rest));
            EXPECT_EQ(GetListCount(rest), 1);
            EXPECT_NEAR(RegionListArea(rest), M_PI * r * r - lens, 1e-9 * r * r + 20.0 * eps * r);
            EXPECT_NE(PointInRegionList(rest, at), PointInside);
        }
    }
    SetKernelTolerance(1e-12);
}

} // namespace
