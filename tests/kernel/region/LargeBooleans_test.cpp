// Union and intersection of wavy outlines of 1,000 to 60,000 arcs, joined all but tangentially,
// with copies of themselves turned half a pitch: the two outlines run all but along each other and
// cross at glancing angles twice an arc. The answers come from the waves themselves (a point well
// inside either outline is in the union, well inside both in the intersection) and from the
// identities of the areas: A ∪ B + A ∩ B = A + B, A ∩ B <= A, B <= A ∪ B.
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
#include "tests/kernel/region/RegionTestSupport.h"
#include "tests/support/Sanitizers.h"

namespace {

using LargeBooleans = RegionFixture;

// The radius R + a sin(k θ) about c.
struct WaveOutline {
    Point2D c;
    double r;
    double a;
    int k;

    double Radius(double theta) const { return r + a * std::sin(k * theta); }
    Point2D At(double theta) const { return Point2D{c.x + Radius(theta) * std::cos(theta), c.y + Radius(theta) * std::sin(theta)}; }
    // n arcs through the points at n even angles from `turn`, each sweeping the mean of the
    // turns of the chords at its two ends.
    Contour Arcs(int n, double turn) const
    {
        std::vector<Point2D> p;
        for (int i = 0; i < n; ++i)
            p.push_back(At(turn + 2.0 * M_PI * i / n));
        auto direction = [&](int i) {
            const Point2D& u = p[static_cast<size_t>((i + n) % n)];
            const Point2D& v = p[static_cast<size_t>((i + 1 + n) % n)];
            return std::atan2(v.y - u.y, v.x - u.x);
        };
        Contour contour;
        for (int i = 0; i < n; ++i) {
            double before = std::remainder(direction(i) - direction(i - 1), 2.0 * M_PI);
            double after = std::remainder(direction(i + 1) - direction(i), 2.0 * M_PI);
            contour.segments.push_back(Arc(p[static_cast<size_t>(i)], p[static_cast<size_t>((i + 1) % n)], std::tan(0.125 * (before + after))));
        }
        return contour;
    }
    // 1 well inside, 0 well outside, -1 near the wave (the arcs keep within the margin of it).
    int Side(const Point2D& q, double margin) const
    {
        double rho = std::hypot(q.x - c.x, q.y - c.y);
        double gap = Radius(std::atan2(q.y - c.y, q.x - c.x)) - rho;
        return gap > margin ? 1 : gap < -margin ? 0 : -1;
    }
};

} // namespace

TEST_F(LargeBooleans, TurnedCopiesOfManyArcs)
{
    std::mt19937 random(TableSeed(1204u));
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    std::vector<int> sizes = {1000, 1000, 10000, 10000};
    // And one as the review drew it (radius 100, 20 waves of 5), whose joints' gaps added up to
    // more than the area check's band.
    if (!kUnderSanitizers)
        sizes.push_back(55000);
    for (int n : sizes) {
        double scale = std::pow(10.0, uniform(-1.0, 1.0));
        WaveOutline wave{Point2D{uniform(-1.0, 1.0) * 100.0 * scale, uniform(-1.0, 1.0) * 100.0 * scale}, 100.0 * scale,
                         uniform(2.0, 8.0) * scale, static_cast<int>(uniform(5.0, 30.0))};
        if (n == 55000)
            wave = WaveOutline{Point2D{0.0, 0.0}, 100.0, 5.0, 20};
        SCOPED_TRACE(std::to_string(n) + " arcs at scale " + std::to_string(scale));
        KernelList* a = Build(wave.Arcs(n, 0.0).segments);
        KernelList* b = Build(wave.Arcs(n, M_PI / n).segments);
        ASSERT_EQ(GetListCount(a), 1);
        ASSERT_EQ(GetListCount(b), 1);
        auto* ra = static_cast<RegionRecord*>(a->first->item);
        auto* rb = static_cast<RegionRecord*>(b->first->item);
        double areaA = RegionSignedArea(ra);
        double areaB = RegionSignedArea(rb);
        EXPECT_NEAR(areaA, wave.Arcs(n, 0.0).Area(), 1e-9 * areaA);
        KernelList* both = RegionIntersection(ra, rb, Regions());
        KernelList* either = RegionUnion(ra, rb, Regions());
        ASSERT_NE(both, nullptr);
        ASSERT_NE(either, nullptr);
        EXPECT_EQ(GetListCount(both), 1);
        EXPECT_EQ(GetListCount(either), 1);
        double inter = RegionListArea(both);
        double uni = RegionListArea(either);
        double band = 1e-9 * areaA;
        EXPECT_NEAR(uni + inter, areaA + areaB, band);
        EXPECT_LE(inter, std::min(areaA, areaB) + band);
        EXPECT_GE(uni, std::max(areaA, areaB) - band);
        // The arcs keep within a thousandth of the wave's size of it, and the copy with them.
        double margin = 1e-3 * (wave.r + wave.a * wave.k);
        int wrong = 0;
        for (int i = 0; i < 200; ++i) {
            double theta = uniform(0.0, 2.0 * M_PI);
            double rho = wave.Radius(theta) + uniform(-3.0, 3.0) * wave.a;
            Point2D q{wave.c.x + rho * std::cos(theta), wave.c.y + rho * std::sin(theta)};
            int side = wave.Side(q, margin);
            if (side < 0)
                continue;
            wrong += (PointInRegionList(both, q) == PointInside) != (side == 1) ? 1 : 0;
            wrong += (PointInRegionList(either, q) == PointInside) != (side == 1) ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0);
        FreeAll();
    }
}
