#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "kernel/curve/BoundingBox.h"
#include "kernel/region/BoxIndex.h"
#include "kernel/region/PointLocation.h"

namespace {

// The numbers a search must give: every given box that meets the search box, ascending.
std::vector<int> Meeting(const std::vector<BoundingBox>& boxes, const std::vector<bool>& present, const BoundingBox& box, double margin)
{
    BoundingBox q = SearchBox(box, margin);
    std::vector<int> out;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const BoundingBox& b = boxes[i];
        if (present[i] && !(b.xmin > q.xmax || q.xmin > b.xmax || b.ymin > q.ymax || q.ymin > b.ymax))
            out.push_back(static_cast<int>(i));
    }
    return out;
}

BoundingBox Around(double x, double y, double w, double h)
{
    return BoundingBox{x - w / 2, y - h / 2, x + w / 2, y + h / 2};
}

// The boxes of a polygon's edges running round a circle (a thin outline in a wide box).
std::vector<BoundingBox> Ring(int n, double radius)
{
    std::vector<BoundingBox> boxes;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n;
        double b = 2 * M_PI * (i + 1) / n;
        double x0 = radius * std::cos(a), y0 = radius * std::sin(a), x1 = radius * std::cos(b), y1 = radius * std::sin(b);
        boxes.push_back(BoundingBox{std::fmin(x0, x1), std::fmin(y0, y1), std::fmax(x0, x1), std::fmax(y0, y1)});
    }
    return boxes;
}

TEST(BoxIndex, SearchesGiveExactlyTheMeetingBoxesInOrder)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    struct Case {
        const char* name;
        std::vector<BoundingBox> boxes;
    };
    std::vector<Case> cases;
    cases.push_back({"few boxes", {Around(0, 0, 1, 1), Around(0.5, 0.5, 1, 1), Around(5, 5, 1, 2)}});
    cases.push_back({"thin outline", Ring(5000, 100)});
    {
        // An outline with a few boxes spanning it (too big for any cell).
        std::vector<BoundingBox> boxes = Ring(3000, 100);
        for (int i = 0; i < 10; ++i)
            boxes.push_back(Around(0, 0, 20 + 10 * i, 200));
        cases.push_back({"outline and a few big boxes", boxes});
    }
    {
        // More big boxes than a grid keeps aside.
        std::vector<BoundingBox> boxes = Ring(3000, 100);
        for (int i = 0; i < 100; ++i)
            boxes.push_back(Around(-50 + i, 0, 30, 30));
        cases.push_back({"outline and many big boxes", boxes});
    }
    {
        std::vector<BoundingBox> boxes;
        for (int i = 0; i < 4000; ++i)
            boxes.push_back(Around(100 * unit(random), 100 * unit(random), 2 * unit(random), 2 * unit(random)));
        cases.push_back({"filled square", boxes});
    }
    {
        // Points (boxes of no size), some of them on one spot.
        std::vector<BoundingBox> boxes;
        for (int i = 0; i < 1000; ++i)
            boxes.push_back(i % 3 == 0 ? Around(7, 7, 0, 0) : Around(std::round(50 * unit(random)), 10, 0, 0));
        cases.push_back({"points", boxes});
    }
    for (const Case& c : cases) {
        // Every fifth item is left out.
        std::vector<bool> present(c.boxes.size(), true);
        for (size_t i = 0; i < present.size(); i += 5)
            present[i] = false;
        BoxIndex index(c.boxes, &present);
        std::vector<int> found;
        auto check = [&](const BoundingBox& q, double margin) {
            index.Overlapping(q, margin, found);
            ASSERT_EQ(found, Meeting(c.boxes, present, q, margin)) << c.name << " " << q.xmin << " " << q.ymin << " " << q.xmax << " " << q.ymax;
        };
        for (size_t i = 0; i < c.boxes.size(); i += 7) {
            check(c.boxes[i], 0.0);
            check(c.boxes[i], 1e-9);
            check(c.boxes[i], 0.5);
        }
        for (int k = 0; k < 300; ++k) {
            double size = k % 3 == 0 ? 0.0 : k % 3 == 1 ? 0.1 : 30.0;
            check(Around(-120 + 240 * unit(random), -120 + 240 * unit(random), size * unit(random), size * unit(random)), 0.0);
        }
        check(Around(1000, 1000, 1, 1), 0.0);     // far outside
        check(Around(0, 0, 1000, 1000), 0.0);     // everything
        check(Around(0, 100, 1e-3, 1e-3), 10.0);  // a point with a wide margin
        // The candidates of a nearest point: the least farthest corner to the bit, and the boxes
        // within it and the margin, as a scan over all of them measures.
        auto near = [&](const Point2D& p, double margin) {
            double bound = HUGE_VAL;
            for (size_t i = 0; i < c.boxes.size(); ++i)
                if (present[i])
                    bound = std::fmin(bound, BoxFarDistance(c.boxes[i], p));
            std::vector<int> want;
            for (size_t i = 0; i < c.boxes.size(); ++i)
                if (present[i] && !(BoxNearDistance(c.boxes[i], p) > bound + margin))
                    want.push_back(static_cast<int>(i));
            double got = 0.0;
            ASSERT_TRUE(index.NearFarCandidates(p, margin, found, &got)) << c.name;
            ASSERT_EQ(got, bound) << c.name << " " << p.x << " " << p.y;
            ASSERT_EQ(found, want) << c.name << " " << p.x << " " << p.y;
        };
        for (size_t i = 0; i < c.boxes.size(); i += 11)
            near(Point2D{c.boxes[i].xmin, c.boxes[i].ymax}, 1e-11);
        for (int k = 0; k < 300; ++k)
            near(Point2D{-120 + 240 * unit(random), -120 + 240 * unit(random)}, k % 2 == 0 ? 1e-11 : 3.0);
        near(Point2D{1000, -1000}, 1e-11);
    }
}

TEST(BoxIndex, NearestCandidatesAskNothingOfAnEmptyOrUnboundedIndex)
{
    std::vector<int> found{1};
    double bound = 0.0;
    EXPECT_FALSE(BoxIndex().NearFarCandidates(Point2D{0, 0}, 0.0, found, &bound));
    EXPECT_TRUE(found.empty());
    BoxIndex unbounded({Around(0, 0, 1, 1), BoundingBox{0, 0, HUGE_VAL, 1}});
    EXPECT_FALSE(unbounded.NearFarCandidates(Point2D{0, 0}, 0.0, found, &bound));
    BoxIndex finite({Around(0, 0, 1, 1)});
    EXPECT_FALSE(finite.NearFarCandidates(Point2D{NAN, 0}, 0.0, found, &bound));
}

} // namespace

namespace {

// The boxes of the edges of a polyline through the points.
std::vector<BoundingBox> EdgeBoxesOf(const std::vector<std::pair<double, double>>& points)
{
    std::vector<BoundingBox> boxes;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        auto [x0, y0] = points[i];
        auto [x1, y1] = points[i + 1];
        boxes.push_back(BoundingBox{std::fmin(x0, x1), std::fmin(y0, y1), std::fmax(x0, x1), std::fmax(y0, y1)});
    }
    return boxes;
}

// A wavy closed outline round the origin: radius r + a sin(waves t), n edges.
std::vector<BoundingBox> Wavy(int n, double r, double a, int waves, double turn = 0.0)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i <= n; ++i) {
        double t = 2 * M_PI * i / n + turn;
        double rho = r + a * std::sin(waves * t);
        points.emplace_back(rho * std::cos(t), rho * std::sin(t));
    }
    return EdgeBoxesOf(points);
}

// Every pair (i, j) whose boxes the grown box of i meets (with one sequence j from i on), in
// ascending order, as an index of b finds them: what the runs must give.
std::vector<std::pair<int, int>> MeetingPairs(const std::vector<BoundingBox>& a, const std::vector<bool>& presentA,
                                              const std::vector<BoundingBox>& b, const std::vector<bool>& presentB, bool same,
                                              double margin)
{
    BoxIndex index(b, &presentB);
    std::vector<std::pair<int, int>> out;
    std::vector<int> found;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!presentA[i])
            continue;
        index.Overlapping(a[i], margin, found);
        for (int j : found)
            if (!same || static_cast<size_t>(j) >= i)
                out.emplace_back(static_cast<int>(i), j);
    }
    return out;
}

} // namespace

TEST(BoxIndex, RunsGiveExactlyTheMeetingPairsInOrder)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    struct Case {
        const char* name;
        std::vector<BoundingBox> a;
        std::vector<BoundingBox> b; // empty: a with itself
        double margin;
    };
    std::vector<Case> cases;
    cases.push_back({"ring", Ring(4000, 100), {}, 1e-6});
    cases.push_back({"ring, wide margin", Ring(4000, 100), {}, 0.5});
    cases.push_back({"wavy outline", Wavy(10000, 100, 5, 20), {}, 1e-6});
    // Short runs, many of them: the runs are found through an index of their boxes.
    cases.push_back({"many waves", Wavy(20000, 100, 0.5, 200), {}, 1e-3});
    cases.push_back({"wavy and ring crossing", Wavy(6000, 100, 5, 20), Ring(3000, 101), 1e-6});
    cases.push_back({"ring inside ring", Ring(3000, 50), Ring(5000, 100), 1e-6});
    {
        // A spiral of two turns crossing itself nowhere, but running beside itself.
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i <= 6000; ++i) {
            double t = 4 * M_PI * i / 6000;
            points.emplace_back((10 + t) * std::cos(t), (10 + t) * std::sin(t));
        }
        cases.push_back({"spiral", EdgeBoxesOf(points), {}, 0.5});
    }
    {
        // Straight stretches cut into equal steps, a step back at every corner of a star, and
        // edges of no length: boxes that repeat and boxes that stand still.
        std::vector<std::pair<double, double>> points;
        for (int k = 0; k < 5; ++k) {
            double a0 = 2 * M_PI * (2 * k) / 5;
            double a1 = 2 * M_PI * (2 * k + 2) / 5;
            for (int s = 0; s < 200; ++s) {
                double f = s / 200.0;
                double x = 50 * ((1 - f) * std::cos(a0) + f * std::cos(a1));
                double y = 50 * ((1 - f) * std::sin(a0) + f * std::sin(a1));
                points.emplace_back(x, y);
                if (s % 50 == 0)
                    points.emplace_back(x, y);
            }
        }
        points.push_back(points.front());
        cases.push_back({"subdivided star", EdgeBoxesOf(points), {}, 1e-6});
    }
    {
        // Random noise on a ring: runs broken at random places.
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i <= 5000; ++i) {
            double t = 2 * M_PI * i / 5000;
            double rho = 100 + (unit(random) < 0.05 ? unit(random) : 0.0);
            points.emplace_back(rho * std::cos(t), rho * std::sin(t));
        }
        cases.push_back({"noisy ring", EdgeBoxesOf(points), {}, 1e-3});
    }
    for (Case& c : cases) {
        bool same = c.b.empty();
        const std::vector<BoundingBox>& b = same ? c.a : c.b;
        for (bool gaps : {false, true}) {
            // Items without a box belong to no run and are never paired.
            std::vector<bool> presentA(c.a.size(), true);
            std::vector<bool> presentB(b.size(), true);
            if (gaps) {
                for (size_t i = 0; i < presentA.size(); i += 97)
                    presentA[i] = false;
                if (!same)
                    for (size_t i = 3; i < presentB.size(); i += 89)
                        presentB[i] = false;
            }
            const std::vector<bool>& pb = same ? presentA : presentB;
            BoxRuns runsA(c.a, &presentA);
            BoxRuns runsB(b, &pb);
            ASSERT_TRUE(runsA.Pays()) << c.name;
            ASSERT_TRUE(runsB.Pays()) << c.name;
            std::vector<std::pair<int, int>> pairs;
            runsA.NearPairs(same ? runsA : runsB, same, c.margin, pairs);
            EXPECT_EQ(pairs, MeetingPairs(c.a, presentA, b, pb, same, c.margin)) << c.name << (gaps ? " with gaps" : "");
        }
    }
}

TEST(BoxIndex, RunsDoNotPayForJaggedOrUnboundedBoxes)
{
    // Boxes strewn at random turn back at almost every step.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<BoundingBox> strewn;
    for (int i = 0; i < 1000; ++i)
        strewn.push_back(Around(100 * unit(random), 100 * unit(random), unit(random), unit(random)));
    std::vector<BoundingBox> withInfinity = Ring(100, 10);
    withInfinity[40].xmax = HUGE_VAL;
    std::vector<BoundingBox> withNaN = Ring(100, 10);
    withNaN[60].ymin = NAN;
    for (const std::vector<BoundingBox>& boxes : {strewn, withInfinity, withNaN, std::vector<BoundingBox>{}}) {
        BoxRuns runs(boxes);
        EXPECT_FALSE(runs.Pays());
        std::vector<std::pair<int, int>> pairs{{1, 2}};
        runs.NearPairs(runs, true, 1e-6, pairs);
        EXPECT_TRUE(pairs.empty());
    }
}
