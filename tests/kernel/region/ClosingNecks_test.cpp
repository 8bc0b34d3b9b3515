// Dumbbells shrunk just past the width of their necks (closed by 1e-9 to 1e-3 of the neck): each
// lobe ends in a cusp where the neck closed, the tip found where two arcs of the distance's radius
// about the neck's corners cross all but tangentially. Grown back by the distance, a lobe is the
// square it came of with its corners rounded and a bump where the neck began (its opening), and
// as a hole of a plate the plate's offset holds it grown so. The answers come from the exact area
// of that opening and from the exact distance to the lobe as drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionOffset.h"
#include "tests/kernel/region/RegionTestSupport.h"
#include "tests/support/Sanitizers.h"

namespace {

using ClosingNecks = RegionFixture;

// A w x h square, a neck of half width n and length l from the middle of its right side, and a
// second square of w2 x h2 beyond, turned by a about the origin and moved by m.
struct NeckedSquares {
    double w, h, n, l, w2, h2;
    double a;
    Point2D m;

    Point2D At(double x, double y) const
    {
        return Point2D{m.x + x * std::cos(a) - y * std::sin(a), m.y + x * std::sin(a) + y * std::cos(a)};
    }
    Contour Outline() const
    {
        double y0 = 0.5 * h - n;
        double y1 = 0.5 * h + n;
        double x2 = w + l;
        double b0 = 0.5 * h - 0.5 * h2;
        std::vector<Point2D> p = {At(0, 0),       At(w, 0),       At(w, y0),           At(x2, y0), At(x2, b0), At(x2 + w2, b0),
                                  At(x2 + w2, b0 + h2), At(x2, b0 + h2), At(x2, y1), At(w, y1), At(w, h), At(0, h)};
        return PolygonContour(p);
    }
    // The exact area of the lobe of the w x h square shrunk by e and grown back: the square with
    // its four corners rounded, and the segment of the disc about the cusp beyond the square's side.
    static double Opening(double w, double h, double n, double e)
    {
        double s = std::sqrt(e * e - n * n);
        return w * h - 4.0 * (1.0 - M_PI / 4.0) * e * e + e * e * std::acos(s / e) - s * std::sqrt(e * e - s * s);
    }
};

// The lobe's loop as records (the judge's own distance to it).
Contour ContourOfLoop(const LoopRecord* loop)
{
    Contour c;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
        auto* e = static_cast<EdgeRecord*>(n->item);
        Point2D p;
        Point2D q;
        double bulge = 0.0;
        if (!GetCurveSpanAsBulgeSegment(e->curve, &p, &q, &bulge))
            continue;
        if (e->direction == -1) {
            std::swap(p, q);
            bulge = -bulge;
        }
        c.segments.push_back(bulge == 0.0 ? Line(p, q) : Arc(p, q, bulge));
    }
    return c;
}

} // namespace

TEST_F(ClosingNecks, LobesGrowBackAndHoldAsHoles)
{
    const int kCases = kUnderSanitizers ? 12 : 36;
    int lobes = 0;
    for (int round = 0; round < TableRounds(); ++round) {
        std::mt19937 random(TableSeed(1202u + static_cast<unsigned>(round)));
        auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
        const std::vector<double> closings = {1e-9, 1e-8, 1e-7, 1e-6, 3e-6, 1e-5, 3e-5, 1e-4, 1e-3};
        for (int i = 0; i < kCases; ++i) {
            double tolerance = TestTolerances()[static_cast<size_t>(i) % TestTolerances().size()];
            SetKernelTolerance(tolerance);
            double k = std::pow(10.0, uniform(-0.5, 1.5));
            NeckedSquares b{uniform(8, 14) * k, uniform(8, 14) * k, uniform(0.5, 1.5) * k, uniform(3, 6) * k, uniform(8, 14) * k,
                       uniform(8, 14) * k, i % 4 == 0 ? 0.0 : uniform(0.0, 2.0 * M_PI), Point2D{0.0, 0.0}};
            if (i % 3 == 1)
                b.m = Point2D{uniform(-1.0, 1.0) * 1e4, uniform(-1.0, 1.0) * 1e4};
            double closing = closings[static_cast<size_t>(i) % closings.size()] * b.n;
            double e = b.n + 0.5 * closing;
            SCOPED_TRACE("case " + std::to_string(i) + " neck " + std::to_string(b.n) + " closed by " + std::to_string(closing) + " at " +
                         std::to_string(tolerance));
            KernelList* built = Build(Contour(b.Outline()).segments);
            ASSERT_EQ(GetListCount(built), 1);
            KernelList* shrunk = OffsetRegionList(static_cast<RegionRecord*>(built->first->item), -e, nullptr, Regions());
            ASSERT_NE(shrunk, nullptr);
            ASSERT_EQ(GetListCount(shrunk), 2);
            // The cusp's tip lies where two circles all but touch: the tolerance moves it along them
            // by up to sqrt(e · KernelEps), and the bump's area by twice that times e.
            double band = 4.0 * e * std::sqrt(e * 10.0 * ToleranceForMagnitude(1e4 + 30.0 * k)) + 1e-9 * k * k;
            for (KernelListNode* n = shrunk->first; n != nullptr; n = n->next, ++lobes) {
                auto* lobe = static_cast<RegionRecord*>(n->item);
                bool first = PointInRegion(lobe, b.At(0.5 * b.w, 0.5 * b.h)) == PointInside;
                double exact = first ? NeckedSquares::Opening(b.w, b.h, b.n, e) : NeckedSquares::Opening(b.w2, b.h2, b.n, e);
                KernelList* grown = OffsetRegionList(lobe, e, nullptr, Regions());
                ASSERT_NE(grown, nullptr);
                ASSERT_EQ(GetListCount(grown), 1);
                EXPECT_NEAR(RegionListArea(grown), exact, band);
                // Every point within e of the lobe as drawn, and no other.
                Contour drawn = ContourOfLoop(GetRegionOuterLoop(lobe));
                const BoundingBox& box = GetRegionOuterLoop(lobe)->box;
                int wrong = 0;
                for (int j = 0; j < 200; ++j) {
                    Point2D p{uniform(box.xmin - 1.5 * e, box.xmax + 1.5 * e), uniform(box.ymin - 1.5 * e, box.ymax + 1.5 * e)};
                    double distance = drawn.Distance(p);
                    if (std::fabs(distance - e) < 1e-6 * k + 20.0 * tolerance)
                        continue;
                    bool truth = drawn.Encloses(p) || distance < e;
                    if (truth != (PointInRegionList(grown, p) == PointInside))
                        ++wrong;
                }
                EXPECT_EQ(wrong, 0);
                // As a hole of a plate reaching 3e beyond it, the plate shrunk by e: the rectangle
                // less e all round (its corners stay sharp), less the lobe grown back.
                double mx = 3.0 * e;
                std::vector<Point2D> corners = {{box.xmin - mx, box.ymin - mx}, {box.xmax + mx, box.ymin - mx},
                                                {box.xmax + mx, box.ymax + mx}, {box.xmin - mx, box.ymax + mx}};
                std::vector<Segment> plate = PolygonContour(corners).segments;
                plate.insert(plate.end(), drawn.segments.begin(), drawn.segments.end());
                KernelList* pocket = Build(plate);
                ASSERT_EQ(GetListCount(pocket), 1);
                KernelList* inner = OffsetRegionList(static_cast<RegionRecord*>(pocket->first->item), -e, nullptr, Regions());
                ASSERT_NE(inner, nullptr);
                double frame = (box.xmax - box.xmin + 2.0 * mx - 2.0 * e) * (box.ymax - box.ymin + 2.0 * mx - 2.0 * e);
                EXPECT_NEAR(RegionListArea(inner), frame - exact, band);
            }
            FreeAll();
        }
    }
    EXPECT_EQ(lobes, 2 * kCases * TableRounds());
}
