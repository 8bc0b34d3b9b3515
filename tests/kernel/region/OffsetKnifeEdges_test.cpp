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
                            ASSERT_TRUE(ValidateRegions(out));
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
