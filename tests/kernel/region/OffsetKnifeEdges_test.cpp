// Offsets at knife-edge distances: a rounded rectangle shrunk (or its hole grown) by its corners'
// radius less a hair, where the corners' offsets shrink to arcs at the point tolerance, or by more
// than the relative tolerance of the radius. The answers come from geometry: the offset of a
// w x h rectangle with corners of radius r by d < r is the (w - 2d) x (h - 2d) rectangle with
// corners of radius r - d (an exact area), every point of it lies at the distance from the
// source, and the moved and turned rectangle's offset is the moved and turned offset.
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

using KnifeEdgeOffsets = RegionFixture;

int KnifeEdgeCases(int cases) { return kUnderSanitizers ? std::max(1, cases / 5) : cases; }

// The records' invariants at the tolerance the offset of coordinates up to the given magnitude
// works at (far from the origin, more than the one set).
::testing::AssertionResult ValidateAtMagnitude(const KernelList* regions, double magnitude)
{
    ScopedTolerance used(ToleranceForMagnitude(magnitude));
    return ValidateRegions(regions);
}

Point2D Placed(const Point2D& p, double angle, const Point2D& at)
{
    return Point2D{at.x + std::cos(angle) * p.x - std::sin(angle) * p.y, at.y + std::sin(angle) * p.x + std::cos(angle) * p.y};
}

// A w x h rectangle about the origin with corners of radius r, counter-clockwise, turned by angle
// and moved to `at`.
Contour PlacedRoundedRectangle(double w, double h, double r, double angle, const Point2D& at)
{
    Contour c = RoundedRectangle(-w / 2, -h / 2, w / 2, h / 2, r);
    for (Segment& s : c.segments) {
        s.p0 = Placed(s.p0, angle, at);
        s.p1 = Placed(s.p1, angle, at);
    }
    return c;
}

// The area of a w x h rectangle with corners of radius r (none where r <= 0).
double RoundedRectangleArea(double w, double h, double r)
{
    return w * h - (r > 0.0 ? (4.0 - M_PI) * r * r : 0.0);
}

} // namespace

// Rounded rectangles of 0.01 mm to 100 m, near the origin and 1e5 from it, turned at random,
// shrunk by their corners' radius less a remaining radius swept through the point tolerance (at
// both tolerances), through the relative tolerance of the radius and a little beyond, and past
// the radius by a hair; and the same rectangles as holes in a plate, grown by as much. Every
// offset is made, as one region with the loops it should have, of the exact area (to the
// tolerance along the outline), every point of it at the distance from the source, and the
// rectangle moved and turned gives the same.
TEST_F(KnifeEdgeOffsets, RoundedRectanglesThroughTheirCornersRadius)
{
    std::mt19937 random(TableSeed(11201));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const std::vector<double> scales = {0.01, 1.0, 20.0, 1000.0, 1e5};
    const std::vector<double> eps = {-10, -1.5, -1, -0.5, 0, 0.5, 0.99999, 1, 1.00001, 1.5, 2, 10};
    const std::vector<double> relative = {0.5, 1, 1.6, 2, 2.5, 4};
    int cases = KnifeEdgeCases(5) * TableRounds();
    for (double tolerance : TestTolerances()) {
        ScopedTolerance kept(tolerance);
        for (double scale : scales)
            for (int i = 0; i < cases; ++i) {
                double r = scale * (0.5 + unit(random));
                double w = 2 * r + scale * (1 + 9 * unit(random));
                double h = 2 * r + scale * (1 + 5 * unit(random));
                double angle = i == 0 ? 0.0 : 2 * M_PI * unit(random);
                bool far = i % 2 == 1;
                Point2D at = far ? Point2D{1e5 * (unit(random) - 0.5) * 2, 1e5} : Point2D{scale * unit(random), -scale * unit(random)};
                double angleThere = angle + 0.5 + unit(random);
                Point2D there{-at.y + 3 * scale, at.x - 7 * scale};
                Contour here = PlacedRoundedRectangle(w, h, r, angle, at);
                Contour moved = PlacedRoundedRectangle(w, h, r, angleThere, there);
                double plateSide = std::max(w, h) + 4 * r + 4 * scale;
                // The rectangle as a hole in a square plate about it.
                auto plate = [&](const Contour& hole, double a, const Point2D& p) {
                    double e = plateSide / 2;
                    Contour outer = PolygonContour({Placed({-e, -e}, a, p), Placed({e, -e}, a, p), Placed({e, e}, a, p), Placed({-e, e}, a, p)});
                    return Shape{"plate", {outer, hole.Reversed()}};
                };
                Shape shapes[2][2] = {{Shape{"rectangle", {here}}, Shape{"rectangle", {moved}}},
                                      {plate(here, angle, at), plate(moved, angleThere, there)}};
                // The remaining radii: through the point tolerance, and through the relative
                // tolerance of the radius and beyond.
                std::vector<double> rests;
                for (double k : eps)
                    rests.push_back(k * KernelEps);
                for (double k : relative)
                    rests.push_back(k * KernelTol * r);
                for (double rest : {1e-5, 8e-4, 5e-3})
                    if (rest < 0.1 * r)
                        rests.push_back(rest * scale);
                double magnitude = std::fabs(at.x) + std::fabs(at.y) + plateSide;
                for (double rest : rests) {
                    double d = r - rest;
                    double expected = RoundedRectangleArea(w - 2 * d, h - 2 * d, rest);
                    // Each side may stand off by the point tolerance (and the rounding of the
                    // coordinates far from the origin).
                    double off = 4 * KernelEps + 64 * magnitude * 2.2e-16;
                    double slack = 2 * (w + h) * off + 1e-12 * w * h;
                    for (int holed = 0; holed < 2; ++holed) {
                        double areas[2] = {0, 0};
                        for (int k = 0; k < 2; ++k) {
                            SCOPED_TRACE(testing::Message() << "tolerance " << tolerance << ", " << w << " x " << h << " r " << r << " turned "
                                                            << (k == 0 ? angle : angleThere) << (holed ? " as a hole" : "") << " at "
                                                            << (k == 0 ? at.x : there.x) << " " << (k == 0 ? at.y : there.y)
                                                            << ", remaining radius " << rest);
                            const Shape& shape = shapes[holed][k];
                            KernelList* built = Build(shape.Records());
                            ASSERT_EQ(GetListCount(built), 1);
                            auto* region = static_cast<RegionRecord*>(built->first->item);
                            KernelList* out = Regions();
                            ASSERT_NE(OffsetRegionList(region, holed ? d : -d, nullptr, out), nullptr);
                            ASSERT_TRUE(ValidateAtMagnitude(out, magnitude));
                            ASSERT_EQ(GetListCount(out), 1);
                            auto* result = static_cast<RegionRecord*>(out->first->item);
                            EXPECT_EQ(GetListCount(result->loops), holed ? 2 : 1);
                            double area = RegionListArea(out);
                            // The plate's outline grows by d with round corners; the hole
                            // shrinks to the rectangle above.
                            double want = holed ? RoundedRectangleArea(plateSide + 2 * d, plateSide + 2 * d, d) - expected : expected;
                            EXPECT_NEAR(area, want, slack + 1e-12 * std::fabs(want));
                            areas[k] = area;
                            for (const Point2D& p : SamplePoints(out, 3))
                                EXPECT_NEAR(shape.Distance(p), d, off + 1e-9 * d) << p.x << " " << p.y;
                        }
                        EXPECT_NEAR(areas[0], areas[1], slack);
                    }
                }
                FreeAll();
            }
    }
}

namespace {

// A plate of radius 1 about the origin with a disc island of radius a about its centre and an
// island in the shape of the annulus b..c between the angles t1 and t2, all scaled by s, turned by
// angle about the origin and moved to `at`. Circles are drawn as two half arcs from angle 0.
Shape IslandPlate(double a, double b, double c, double t1, double t2, double s, double angle, const Point2D& at)
{
    auto p = [&](double r, double t) { return Placed({s * r * std::cos(t), s * r * std::sin(t)}, angle, at); };
    auto circle = [&](double r) {
        return Contour{{Arc(p(r, 0), p(r, M_PI), 1.0), Arc(p(r, M_PI), p(r, 0), 1.0)}};
    };
    double q = std::tan((t2 - t1) / 4);
    Contour sector{{Line(p(b, t1), p(c, t1)), Arc(p(c, t1), p(c, t2), q), Line(p(c, t2), p(b, t2)), Arc(p(b, t2), p(b, t1), -q)}};
    return Shape{"island plate", {circle(1.0), circle(a).Reversed(), sector.Reversed()}};
}

// The area of the plate above shrunk by e (s = 1), when the grown islands overlap and the annulus
// reaches in no farther than sqrt((a + e)^2 - e^2), so that all of it within a + e of the centre
// lies in the grown disc; or when they stand 2e apart or more (b >= a + 2e) and merely touch.
double IslandPlateArea(double a, double b, double c, double t1, double t2, double e)
{
    double r = a + e;
    double turn = t2 - t1;
    double plate = M_PI * (1 - e) * (1 - e) - M_PI * r * r;
    if (b >= a + 2 * e)
        return plate - (turn / 2 * (c * c - b * b) + (turn * (b + c) + 2 * (c - b)) * e + M_PI * e * e);
    // The grown annulus beyond the grown disc: the ring of radii r..c + e between the angles, two
    // strips of width e along its ends beyond the disc, and a quarter disc at each outer corner.
    auto strip = [&](double y) { return y / 2 * std::sqrt(r * r - y * y) + r * r / 2 * std::asin(y / r); };
    return plate - (turn / 2 * ((c + e) * (c + e) - r * r) + 2 * (c * e - strip(e)) + M_PI * e * e / 2);
}

} // namespace

// Plates with a disc island and an annular island about the same centre, shrunk by the distance at
// which the grown disc crosses the grown annulus exactly at a joint of its offsets: where the end
// line's offset meets the corner about the inner corner, where the grown disc's two half arcs
// meet, along a shared arc (the islands touching along it), and where the grown islands touch
// along an arc; at 0.01 mm to 100 m, near the origin and 1e5 from it, at both tolerances, and at
// distances a hair either side. Every offset is made, one region whose area is the plate's less
// the union of the grown islands (the islands merged, none of either lost), and the moved and
// turned plate gives the same.
TEST_F(KnifeEdgeOffsets, GrownIslandsCrossingAtJoints)
{
    std::mt19937 random(TableSeed(11202));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double e = 0.08;
    const std::vector<double> scales = {0.01, 1.0, 100.0};
    // A hair either way: of the distance, and of the point tolerance.
    const std::vector<double> hairs = {0.0, 1e-9, -1e-9, 1e-7, -1e-7};
    const std::vector<double> tolerances = {0.1, -0.1, 0.01, -0.01};
    int cases = KnifeEdgeCases(8) * TableRounds();
    for (double tolerance : TestTolerances()) {
        ScopedTolerance kept(tolerance);
        for (double s : scales)
            for (int i = 0; i < cases; ++i) {
                int kind = i % 4;
                double a = 0.1 + 0.3 * unit(random);
                double r = a + e;
                double c = 0.55 + 0.3 * unit(random);
                double t1 = 3 * unit(random);
                double t2 = t1 + 0.5 + 2 * unit(random);
                double b = kind == 0 ? std::sqrt(r * r - e * e) : kind == 1 ? a + 2 * e : kind == 2 ? a : a + (std::sqrt(r * r - e * e) - a) * unit(random);
                if (kind == 3) {
                    // The grown disc's half arcs meet where the end strip's edge crosses it.
                    t1 = std::asin(e / r) + (unit(random) < 0.5 ? 0.0 : M_PI);
                    t2 = t1 + 0.5 + 2 * unit(random);
                }
                c = std::min(std::max(c, b + 0.15), 1 - 2 * e - 0.01);
                double angle = 2 * M_PI * unit(random);
                Point2D at = i % 2 == 1 ? Point2D{1e5, -1e5 * unit(random)} : Point2D{s * unit(random), s * unit(random)};
                double angleThere = angle + 1 + unit(random);
                Point2D there{at.y - 2 * s, -at.x + 5 * s};
                Shape shapes[2] = {IslandPlate(a, b, c, t1, t2, s, angle, at), IslandPlate(a, b, c, t1, t2, s, angleThere, there)};
                double expected = s * s * IslandPlateArea(a, b, c, t1, t2, e);
                double length = s * (2 * M_PI * (1 + a) + (t2 - t1) * (b + c) + 2 * (c - b));
                double magnitude = std::fabs(at.x) + std::fabs(at.y) + 2 * s;
                std::vector<double> distances;
                for (double hair : hairs)
                    distances.push_back(s * e * (1 + hair));
                for (double k : tolerances)
                    distances.push_back(s * e + k * KernelEps);
                for (double d : distances) {
                    double slack = 2 * length * (std::fabs(d - s * e) + 4 * KernelEps + 64 * magnitude * 2.2e-16) + 1e-12 * s * s;
                    double areas[2] = {0, 0};
                    for (int k = 0; k < 2; ++k) {
                        SCOPED_TRACE(testing::Message() << "tolerance " << tolerance << ", kind " << kind << ", a " << a << " b " << b << " c " << c
                                                        << " from " << t1 << " to " << t2 << ", scale " << s << " at " << (k == 0 ? at.x : there.x) << " " << (k == 0 ? at.y : there.y) << ", turned "
                                                        << (k == 0 ? angle : angleThere) << ", by -" << d);
                        KernelList* built = Build(shapes[k].Records());
                        ASSERT_EQ(GetListCount(built), 1);
                        KernelList* out = Regions();
                        ASSERT_NE(OffsetRegionList(static_cast<RegionRecord*>(built->first->item), -d, nullptr, out), nullptr);
                        ASSERT_TRUE(ValidateAtMagnitude(out, magnitude));
                        ASSERT_EQ(GetListCount(out), 1);
                        areas[k] = RegionListArea(out);
                        EXPECT_NEAR(areas[k], expected, slack);
                    }
                    EXPECT_NEAR(areas[0], areas[1], slack);
                }
                FreeAll();
            }
    }
}

// The scalloped sector of the region review, turned and moved near and far, shrunk by distances
// swept a hair either side of the one at which the corners of its cusps meet the offsets of the
// scallops beside them at one point: every offset is made, one region of the area exact geometry
// gives at the three distances the review measured (falling steadily between them by no more than
// the outline's length times the step), its outline at the distance from the sector.
TEST_F(KnifeEdgeOffsets, ScallopedSectorThroughTheCuspsMeeting)
{
    ScopedTolerance kept(1e-6);
    const std::vector<Segment> records = ReviewFixture("../region-review-6/scalloped_sector.txt");
    double length = 0.0;
    for (const Segment& r : records) {
        if (r.letter == 'L') {
            length += std::hypot(r.p1.x - r.p0.x, r.p1.y - r.p0.y);
            continue;
        }
        Point2D c;
        double radius = 0.0;
        ArcCentre(r, &c, &radius);
        length += radius * 4 * std::atan(std::fabs(r.bulge));
    }
    struct Known {
        double d;
        double area;
    };
    const std::vector<Known> known = {{0.45, 10.045122}, {0.5, 6.601064}, {0.55, 3.871352}};
    const std::vector<double> distances = {0.45, 0.499, 0.4999, 0.49999, 0.4999999, 0.5, 0.5000001, 0.50001, 0.5001, 0.501, 0.55};
    const std::vector<std::pair<double, Point2D>> places = {{0.0, {0, 0}}, {1.1, {0, 0}}, {2.5, {100, -50}}, {4.0, {1e5, 1e5}}, {0.7, {-3e4, 2e4}}};
    for (const auto& [angle, at] : places) {
        Shape sector{"scalloped sector", {Contour{}}};
        for (Segment r : records) {
            r.p0 = Placed(r.p0, angle, at);
            r.p1 = Placed(r.p1, angle, at);
            sector.contours[0].segments.push_back(r);
        }
        KernelList* built = Build(sector.Records());
        ASSERT_EQ(GetListCount(built), 1);
        auto* region = static_cast<RegionRecord*>(built->first->item);
        double magnitude = std::fabs(at.x) + std::fabs(at.y) + 110;
        double last = -1.0;
        double lastD = 0.0;
        for (double d : distances) {
            SCOPED_TRACE(testing::Message() << "turned " << angle << " at " << at.x << " " << at.y << ", by -" << d);
            KernelList* out = Regions();
            ASSERT_NE(OffsetRegionList(region, -d, nullptr, out), nullptr);
            ASSERT_TRUE(ValidateAtMagnitude(out, magnitude));
            ASSERT_EQ(GetListCount(out), 1);
            double area = RegionListArea(out);
            for (const Known& k : known)
                if (k.d == d) {
                    EXPECT_NEAR(area, k.area, 1e-6);
                }
            if (last >= 0.0) {
                EXPECT_LT(area, last);
                EXPECT_LE(last - area, (length + 2 * M_PI * d) * (d - lastD) + 1e-9);
            }
            for (const Point2D& p : SamplePoints(out, 3))
                EXPECT_NEAR(sector.Distance(p), d, 1e-5) << p.x << " " << p.y;
            last = area;
            lastD = d;
        }
        FreeAll();
    }
}

// The same plates at 0.01 mm to 100 m, near the origin and 1e5 from it, shrunk by distances
// swept wider about the joint crossings and the touch along an arc (to a few point tolerances and
// 1e-5 of the distance either way), where the crossings lie a hair beside the joints or the grown
// islands overlap by a hair along their arc: an offset may be reported as not made, but one that
// is made has the area of the plate less the union of the grown islands (none of them lost).
TEST_F(KnifeEdgeOffsets, GrownIslandsAreNeverLostSilently)
{
    std::mt19937 random(TableSeed(11203));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double e = 0.08;
    const std::vector<double> scales = {0.01, 1.0, 100.0, 1e5};
    const std::vector<double> relative = {1e-9, -1e-9, 1e-7, -1e-7, 1e-6, -1e-6, 1e-5, -1e-5};
    const std::vector<double> tolerances = {0.5, -0.5, 1.6, -1.6, 3, -3};
    int cases = KnifeEdgeCases(8) * TableRounds();
    int made = 0;
    int offsets = 0;
    for (double tolerance : TestTolerances()) {
        ScopedTolerance kept(tolerance);
        for (double s : scales)
            for (int i = 0; i < cases; ++i) {
                int kind = i % 4;
                double a = 0.1 + 0.3 * unit(random);
                double r = a + e;
                double t1 = kind == 3 ? std::asin(e / r) : 3 * unit(random);
                double t2 = t1 + 0.5 + 2 * unit(random);
                double b = kind == 0 ? std::sqrt(r * r - e * e) : kind == 1 ? a + 2 * e : kind == 2 ? a : a + (std::sqrt(r * r - e * e) - a) * unit(random);
                double c = std::min(std::max(0.55 + 0.3 * unit(random), b + 0.15), 1 - 2 * e - 0.01);
                double angle = 2 * M_PI * unit(random);
                Point2D at = i % 2 == 1 ? Point2D{-1e5 * unit(random), 1e5} : Point2D{s * unit(random), -s * unit(random)};
                Shape plate = IslandPlate(a, b, c, t1, t2, s, angle, at);
                double expected = s * s * IslandPlateArea(a, b, c, t1, t2, e);
                double length = s * (2 * M_PI * (1 + a) + (t2 - t1) * (b + c) + 2 * (c - b));
                double magnitude = std::fabs(at.x) + std::fabs(at.y) + 2 * s;
                double eps = 10 * ToleranceForMagnitude(magnitude + s);
                std::vector<double> distances;
                for (double k : relative)
                    distances.push_back(s * e * (1 + k));
                for (double k : tolerances)
                    distances.push_back(s * e + k * eps);
                KernelList* built = Build(plate.Records());
                ASSERT_EQ(GetListCount(built), 1);
                for (double d : distances) {
                    SCOPED_TRACE(testing::Message() << "tolerance " << tolerance << ", kind " << kind << ", a " << a << " b " << b << " c " << c
                                                    << " from " << t1 << " to " << t2 << ", scale " << s << " at " << at.x << " " << at.y
                                                    << ", turned " << angle << ", by -" << d);
                    KernelList* out = Regions();
                    ++offsets;
                    if (OffsetRegionList(static_cast<RegionRecord*>(built->first->item), -d, nullptr, out) == nullptr)
                        continue;
                    ++made;
                    // Where the islands only touch, their union may lose or keep the hair between.
                    double slack = 2 * length * (std::fabs(d - s * e) + 4 * eps) + 1e-12 * s * s;
                    EXPECT_NEAR(RegionListArea(out), expected, slack);
                }
                FreeAll();
            }
    }
    // Most are made.
    EXPECT_GT(made, offsets * 9 / 10) << made << " of " << offsets;
}
