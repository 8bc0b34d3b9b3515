// Discs with holes that share an arc with the wall or with another hole (a wall of no width between
// them), grown and shrunk: the part is what the loops bound, whatever loops it is drawn as, so its
// offset by d holds exactly the points within d of it (grown) or deeper than |d| in it (shrunk).
// The answers come from the same part drawn as one outline, by the exact distance to it, and its
// exact area; the same part drawn as one outline gives the same offset.
#include <gtest/gtest.h>

#include <algorithm>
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

using SharedWallOffsets = RegionFixture;

Point2D Polar(const Point2D& c, double r, double a)
{
    return Point2D{c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

// The arc about c of radius r from angle a to b (counter-clockwise when b > a).
Segment ArcAbout(const Point2D& c, double r, double a, double b)
{
    return Arc(Polar(c, r, a), Polar(c, r, b), std::tan((b - a) / 4.0));
}

// The annular sector r0..r1 x a..b about c, counter-clockwise.
Contour Sector(const Point2D& c, double r0, double r1, double a, double b)
{
    return Contour{{Line(Polar(c, r0, a), Polar(c, r1, a)), ArcAbout(c, r1, a, b), Line(Polar(c, r1, b), Polar(c, r0, b)),
                    ArcAbout(c, r0, b, a)}};
}

// One slot of the disc's holes: the angles, the radii from the inside out (two or three: one
// hole, or two sharing the middle arc), and whether the outermost reaches the wall.
struct Slot {
    double a;
    double b;
    std::vector<double> radii;
    bool notch;
};

// A part: the disc of radius r about c less its slots, drawn as the loops of the kernel's input
// (the wall, every hole on its own) and as the judge's shape (one outline with the notches, and
// a hole for every slot within the wall).
struct Part {
    std::vector<Segment> drawn;
    std::vector<Segment> oneOutline;
    Shape judge;
    double size;
};

Part RandomPart(std::mt19937& random, const Point2D& c, double r)
{
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    int count = std::uniform_int_distribution<int>(1, 4)(random);
    std::vector<Slot> slots;
    double step = 2.0 * M_PI / count;
    double turn = uniform(0.0, 2.0 * M_PI);
    for (int i = 0; i < count; ++i) {
        Slot s;
        s.a = turn + i * step + uniform(0.05, 0.3) * step;
        s.b = turn + (i + 1) * step - uniform(0.05, 0.3) * step;
        int kind = std::uniform_int_distribution<int>(0, 2)(random);
        double r0 = r * uniform(0.5, 0.85);
        double r1 = r0 + (r - r0) * uniform(0.3, 0.7);
        // 0: a notch; 1: a notch drawn as two holes; 2: two holes sharing an arc within the wall.
        s.notch = kind != 2;
        s.radii = kind == 0 ? std::vector<double>{r0, r} : kind == 1 ? std::vector<double>{r0, r1, r}
                                                                     : std::vector<double>{r0, r1, r1 + (r - r1) * uniform(0.3, 0.8)};
        slots.push_back(s);
    }
    Part part;
    part.size = r;
    // The wall as two arcs, and every hole.
    part.drawn = {ArcAbout(c, r, 0.0, M_PI), ArcAbout(c, r, M_PI, 2.0 * M_PI)};
    for (const Slot& s : slots)
        for (size_t k = 0; k + 1 < s.radii.size(); ++k) {
            Contour hole = Sector(c, s.radii[k], s.radii[k + 1], s.a, s.b);
            part.drawn.insert(part.drawn.end(), hole.segments.begin(), hole.segments.end());
        }
    // One outline round the wall and into every notch; the other slots a hole each.
    std::vector<const Slot*> notches;
    for (const Slot& s : slots)
        if (s.notch)
            notches.push_back(&s);
    Contour outline;
    Shape judge;
    if (notches.empty())
        outline.segments = {ArcAbout(c, r, 0.0, M_PI), ArcAbout(c, r, M_PI, 2.0 * M_PI)};
    double from = notches.empty() ? 0.0 : notches.back()->b - 2.0 * M_PI;
    for (const Slot* s : notches) {
        outline.segments.push_back(ArcAbout(c, r, from, s->a));
        outline.segments.push_back(Line(Polar(c, r, s->a), Polar(c, s->radii[0], s->a)));
        outline.segments.push_back(ArcAbout(c, s->radii[0], s->a, s->b));
        outline.segments.push_back(Line(Polar(c, s->radii[0], s->b), Polar(c, r, s->b)));
        from = s->b;
    }
    judge.contours.push_back(outline);
    part.oneOutline = outline.segments;
    for (const Slot& s : slots)
        if (!s.notch) {
            Contour hole = Sector(c, s.radii.front(), s.radii.back(), s.a, s.b);
            judge.contours.push_back(hole);
            part.oneOutline.insert(part.oneOutline.end(), hole.segments.begin(), hole.segments.end());
        }
    part.judge = judge;
    return part;
}

} // namespace

namespace {

// The judge's contours as fine polygons, made once for the many points asked of one part.
struct Enclosure {
    std::vector<std::vector<Point2D>> polygons;

    explicit Enclosure(const Shape& judge)
    {
        for (const Contour& c : judge.contours)
            polygons.push_back(c.Polygon());
    }
    // Inside the material: within an odd number of the contours.
    bool Inside(const Point2D& p) const
    {
        bool inside = false;
        for (const std::vector<Point2D>& poly : polygons)
            for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
                if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
                    p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
                    inside = !inside;
        return inside;
    }
};

// Whether p lies in the part offset by d, by the exact distance to the judge's outline; -1 where
// p lies too near the offset's boundary (or the part's) to tell.
int InOffset(const Shape& judge, const Enclosure& enclosure, double d, const Point2D& p, double margin)
{
    double distance = judge.Distance(p);
    if (std::fabs(distance - std::fabs(d)) < margin || distance < margin)
        return -1;
    bool inside = enclosure.Inside(p);
    return d > 0.0 ? (inside || distance < d ? 1 : 0) : (inside && distance > -d ? 1 : 0);
}

KernelList* OffsetAll(const KernelList* regions, double d, KernelList* out)
{
    for (KernelListNode* n = regions->first; n != nullptr; n = n->next)
        if (OffsetRegionList(static_cast<RegionRecord*>(n->item), d, nullptr, out) == nullptr)
            return nullptr;
    return out;
}

} // namespace

TEST_F(SharedWallOffsets, TheReviewedNotchGrowsAsOneOutline)
{
    SetKernelTolerance(1e-6);
    Point2D c{0.0, 0.0};
    Contour wall{{ArcAbout(c, 100.0, 0.0, M_PI), ArcAbout(c, 100.0, M_PI, 2.0 * M_PI)}};
    Contour island = Sector(c, 90.0, 100.0, 0.2, 0.7);
    std::vector<Segment> records = wall.segments;
    records.insert(records.end(), island.segments.begin(), island.segments.end());
    KernelList* built = Build(records, nullptr, 1e-4);
    ASSERT_EQ(GetListCount(built), 1);
    EXPECT_NEAR(RegionListArea(built), M_PI * 1e4 - 0.25 * (1e4 - 8100.0), 1e-6);
    KernelList* grown = OffsetAll(built, 2.0, Regions());
    ASSERT_NE(grown, nullptr);
    ASSERT_EQ(GetListCount(grown), 1);
    EXPECT_EQ(GetListCount(static_cast<RegionRecord*>(grown->first->item)->loops), 1);
    // The disc of 102 less the notch's part beyond the distance: 32238.44 (as shapely gives it).
    EXPECT_NEAR(RegionListArea(grown), 32238.4421408, 1e-5);
    EXPECT_TRUE(ValidateRegions(grown));
}

TEST_F(SharedWallOffsets, SeededPartsGrowAndShrinkAsDrawnInOneOutline)
{
    for (int round = 0; round < TableRounds(); ++round) {
        std::mt19937 random(TableSeed(1201u + static_cast<unsigned>(round)));
        auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
        for (int i = 0; i < (kUnderSanitizers ? 8 : 24); ++i) {
            double tolerance = TestTolerances()[static_cast<size_t>(i) % TestTolerances().size()];
            SetKernelTolerance(tolerance);
            double r = std::pow(10.0, uniform(-1.0, 3.0));
            double far = i % 3 == 0 ? 1e4 : 0.0;
            Point2D c{uniform(-1.0, 1.0) * r + far, uniform(-1.0, 1.0) * r - far};
            Part part = RandomPart(random, c, r);
            double gap = tolerance > 1e-9 ? 1e-4 * r / 100.0 : -1.0;
            KernelList* drawn = Build(part.drawn, nullptr, gap);
            KernelList* whole = Build(part.oneOutline, nullptr, gap);
            SCOPED_TRACE("case " + std::to_string(i) + " r " + std::to_string(r));
            ASSERT_EQ(GetListCount(drawn), 1);
            ASSERT_EQ(GetListCount(whole), 1);
            double area = part.judge.Area();
            Enclosure enclosure(part.judge);
            // What the tolerance and the rounding of far coordinates may move along the outline.
            double band = 1e-9 * r * r + 50.0 * tolerance * r + 1e-12 * far * r;
            EXPECT_NEAR(RegionListArea(drawn), area, band);
            EXPECT_NEAR(RegionListArea(whole), area, band);
            for (double d : {0.02 * r, -0.02 * r, uniform(0.05, 0.3) * r, -uniform(0.003, 0.05) * r}) {
                SCOPED_TRACE("d " + std::to_string(d));
                KernelList* a = OffsetAll(drawn, d, Regions());
                KernelList* b = OffsetAll(whole, d, Regions());
                ASSERT_NE(a, nullptr);
                ASSERT_NE(b, nullptr);
                EXPECT_TRUE(ValidateRegions(a));
                EXPECT_EQ(GetListCount(a), GetListCount(b));
                EXPECT_NEAR(RegionListArea(a), RegionListArea(b), band);
                int wrong = 0;
                for (int k = 0; k < 300; ++k) {
                    Point2D p{c.x + uniform(-1.0, 1.0) * (r + std::fabs(d)) * 1.05, c.y + uniform(-1.0, 1.0) * (r + std::fabs(d)) * 1.05};
                    int truth = InOffset(part.judge, enclosure, d, p, 1e-6 * r + 20.0 * tolerance);
                    if (truth < 0)
                        continue;
                    int in = PointInRegionList(a, p) == PointInside ? 1 : 0;
                    if (in != truth && ++wrong <= 3)
                        ADD_FAILURE() << "(" << p.x << ", " << p.y << ") in the offset " << in << ", by its distance " << truth << " (" << part.judge.Distance(p) << ")";
                }
                EXPECT_EQ(wrong, 0);
            }
            FreeAll();
        }
    }
}
