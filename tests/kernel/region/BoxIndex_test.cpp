#include <gtest/gtest.h>

#include <cmath>
#include <random>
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
