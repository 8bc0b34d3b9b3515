// Offsets whose answers come from geometry and invariants: the hand-checked cases (a glancing
// crossing near an arc's end at the pockets' tolerance, an outline far from the origin, the
// collinear mitre lines of a comb's teeth, a pocket round an island), and seeded random shapes
// whose offset moved far away is the offset moved, and rectilinear shapes whose sharp offsets are
// rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/OffsetOptions.h"
#include "kernel/region/PathParams.h"
#include "kernel/region/PocketDrivers.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionOffset.h"
#include "kernel/region/ToolPath.h"
#include "tests/kernel/region/PocketPathCheck.h"
#include "tests/kernel/region/RegionTestSupport.h"
#include "tests/kernel/region/TestShapes.h"

namespace {

using OffsetInvariants = RegionFixture;

// The records of a curve file of the third review (tests/fixtures/region-review-3).
std::vector<Segment> ThirdReviewFixture(const std::string& name)
{
    return ReviewFixture("../region-review-3/" + name);
}

// What an offset of every region built from the records gave: regions and their area; failed
// when an offset reported failure.
struct OffsetOutcome {
    int regions = 0;
    double area = 0.0;
    bool failed = false;
    bool built = false;
};

OffsetOutcome OffsetRecords(RegionFixture& f, const std::vector<Segment>& records, double d, uint8_t style)
{
    OffsetOutcome o;
    int status = 0;
    KernelList* built = f.Build(records, &status);
    o.built = status > 0 && GetListCount(built) > 0;
    OffsetOptions* options = style != 0 ? NewOffsetOptionsWithStyle(nullptr, style) : nullptr;
    KernelList* result = f.Regions();
    for (KernelListNode* n = built->first; n != nullptr; n = n->next)
        if (OffsetRegionList(static_cast<RegionRecord*>(n->item), d, options, result) == nullptr)
            o.failed = true;
    FreeOffsetOptions(options);
    EXPECT_TRUE(ValidateRegions(result));
    o.regions = GetListCount(result);
    o.area = RegionListArea(result);
    return o;
}

// ---- The hand-checked cases -------------------------------------------------------------------

TEST_F(OffsetInvariants, HandCheckedCasesGiveTheirExactAreas)
{
    struct Case {
        const char* file;
        double tolerance;
        double d;
        uint8_t style;
        double dx, dy; // the records moved by this much first
        int regions;
        double area;
        double within; // the area is not checked when 0
    };
    // The glancing offset's area is that of the outline grown by d (the outline's area, its
    // length times d, the corner discs, less the overlaps at its concave joints); the keyhole's
    // is bounded by the inner arc of radius R - 1.8 and the arcs of radius 1.8 about the ends of
    // its big arc, which touch it: 1.130444382039624 (the same at the origin); the comb grown by d
    // with sharp corners is its 3.5 x 5 bounding rectangle grown by d.
    std::vector<Case> cases = {
        {"glance.txt", 1e-6, 0.0018517761572859226, 0, 0, 0, 1, 17.683864, 2e-6},
        {"glance.txt", 1e-6, -0.0018517761572859226, 0, 0, 0, 1, 0, 0},
        {"far_keyhole.txt", 1e-12, -1.8, 0, 0, 0, 1, 1.130444382039624, 1e-9},
        {"far_keyhole.txt", 1e-12, -1.8, 0, -20000, 30000, 1, 1.130444382039624, 1e-9},
        {"far_keyhole.txt", 1e-6, -1.8, 0, 0, 0, 1, 1.130444382039624, 1e-6},
    };
    for (double d : {0.8, 0.9, 1.0, 1.1, 1.25, 1.3, 1.4})
        for (double tolerance : TestTolerances())
            cases.push_back(Case{"comb.txt", tolerance, d, 1, 0, 0, 1, (3.5 + 2 * d) * (5 + 2 * d), 1e-9});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " by " + std::to_string(c.d) + " at " + std::to_string(c.tolerance) + " moved by " +
                     std::to_string(c.dx));
        SetKernelTolerance(c.tolerance);
        OffsetOutcome o = OffsetRecords(*this, MovedRecords(ThirdReviewFixture(c.file), c.dx, c.dy), c.d, c.style);
        ASSERT_TRUE(o.built);
        EXPECT_FALSE(o.failed);
        EXPECT_EQ(o.regions, c.regions);
        if (c.within > 0) {
            EXPECT_NEAR(o.area, c.area, c.within);
        }
    }
    SetKernelTolerance(1e-12);
}

// ---- Pockets round islands ------------------------------------------------------------------

// Every point of material that a tool of radius r centred in the regions can reach lies within r
// of a cut of the path: the points of the regions, and those of the material within r of them.
void ExpectReachableMaterialCut(const Shape& shape, const KernelList* regions, const ToolPath* path, double r, std::mt19937& random)
{
    BoundingBox box{1e300, 1e300, -1e300, -1e300};
    for (KernelListNode* n = regions->first; n != nullptr; n = n->next)
        GrowBoxByBox(&box, GetRegionOuterLoop(static_cast<RegionRecord*>(n->item))->box);
    std::uniform_real_distribution<double> ux(box.xmin - r, box.xmax + r);
    std::uniform_real_distribution<double> uy(box.ymin - r, box.ymax + r);
    int checked = 0;
    int uncut = 0;
    for (int i = 0; i < 3000; ++i) {
        Point2D p{ux(random), uy(random)};
        if (!shape.Inside(p) || shape.Distance(p) < 1e-6)
            continue;
        // Reachable: in a region, or clearly within r of one (the boundary's own rounding aside).
        bool reachable = PointInRegionList(regions, p) == PointInside;
        if (!reachable) {
            double nearest = HUGE_VAL;
            for (KernelListNode* n = regions->first; n != nullptr; n = n->next)
                for (KernelListNode* l = static_cast<RegionRecord*>(n->item)->loops->first; l != nullptr; l = l->next)
                    nearest = std::min(nearest, DistanceToLoop(static_cast<LoopRecord*>(l->item), p));
            reachable = nearest < 0.98 * r;
        }
        if (!reachable)
            continue;
        ++checked;
        if (DistanceToPath(path, p) > r + 1e-6 && ++uncut <= 3)
            ADD_FAILURE() << "material left at " << p.x << " " << p.y << ", " << DistanceToPath(path, p) << " from the path";
    }
    EXPECT_GT(checked, 100);
    EXPECT_EQ(uncut, 0);
}

// The contour-parallel pocket as pocket milling runs it: regions offset in by r, passes, checks.
void CheckParallelPocket(RegionFixture& f, const Shape& shape, double r, double step, std::mt19937& random,
                         double allowance = 0.0, const Point2D* start = nullptr)
{
    KernelList* regions = PocketRegionsOf(f, shape.Records(), r + allowance);
    ASSERT_GT(GetListCount(regions), 0);
    ToolPath* path = CreateToolPath();
    PathParams* params = PocketParams(step, r, start);
    EXPECT_EQ(BuildParallelPocketPath(regions, params, path), 1);
    EXPECT_TRUE(CheckPocketPath(path, regions, step));
    ExpectReachableMaterialCut(shape, regions, path, r, random);
    FreePathParams(params);
    FreeToolPath(path);
}

TEST_F(OffsetInvariants, ParallelPocketsCutRoundTheirIslands)
{
    std::mt19937 random(8301);
    {
        SCOPED_TRACE("island_pocket.txt");
        std::vector<Segment> records = ThirdReviewFixture("island_pocket.txt");
        // Two circles of two half arcs each: the larger the outline, the other the island.
        Point2D island;
        Point2D outline;
        double islandRadius = 0.0;
        double outlineRadius = 0.0;
        ArcCentre(records[0], &island, &islandRadius);
        ArcCentre(records[1], &outline, &outlineRadius);
        ASSERT_GT(outlineRadius, islandRadius);
        Shape shape{"circle with an island", {Contour{{Circle(outline, outlineRadius)}}, Contour{{Circle(island, islandRadius)}}}};
        CheckParallelPocket(*this, shape, 0.21638986645951339, 0.13435370817466316, random);
    }
    {
        SCOPED_TRACE("suite 1413");
        Shape shape{"circle, two squares and a circle",
                    {Contour{{Circle({-18.895, 27.469}, 37.3137)}},
                     PolygonContour({{-10.876, 21.678}, {-10.625, 26.583}, {-15.529, 26.834}, {-15.780, 21.930}}),
                     PolygonContour({{-41.215, 29.840}, {-38.908, 21.838}, {-30.906, 24.145}, {-33.213, 32.147}}),
                     Contour{{Circle({3.974, 25.919}, 2.040)}}}};
        Point2D start{1.862, 45.985};
        CheckParallelPocket(*this, shape, 5.0, 5.0, random, 0.5, &start);
    }
    // Circles and squares with an island off their middle, the step below the radius.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 20; ++i) {
        double outer = 2.0 + 3.0 * unit(random);
        double island = outer * (0.3 + 0.35 * unit(random));
        double room = outer - island;
        double shift = room * (0.1 + 0.6 * unit(random));
        double angle = 2 * M_PI * unit(random);
        Point2D c{5 * unit(random), 5 * unit(random)};
        Point2D ic{c.x + shift * std::cos(angle), c.y + shift * std::sin(angle)};
        double r = room * (0.05 + 0.2 * unit(random));
        double step = r * (0.4 + 0.55 * unit(random));
        Contour outline = i % 3 == 2 ? RectContour(c.x - outer, c.y - outer, c.x + outer, c.y + outer) : Contour{{Circle(c, outer)}};
        Contour hole = i % 2 == 1 ? RectContour(ic.x - island * 0.7, ic.y - island * 0.7, ic.x + island * 0.7, ic.y + island * 0.7)
                                  : Contour{{Circle(ic, island)}};
        Shape shape{"outline with an island", {outline, hole}};
        if (i % 4 == 3) {
            // A second island on the other side, clear of the first.
            double second = 0.5 * (room - shift) * (0.4 + 0.5 * unit(random));
            Point2D sc{c.x - (shift + island + second + 0.5 * r) * std::cos(angle), c.y - (shift + island + second + 0.5 * r) * std::sin(angle)};
            if (Distance2D(sc, c) + second < outer - 2.5 * r)
                shape.contours.push_back(Contour{{Circle(sc, second)}});
        }
        SCOPED_TRACE(testing::Message() << "case " << i << ": outline " << outer << ", island " << island << " off by " << shift
                                        << ", r " << r << ", step " << step);
        CheckParallelPocket(*this, shape, r, step, random);
    }
    // Pockets as the milling jobs draw them: a circle or a turned square with one to three circle
    // and square islands that stand nearer one another and the wall than the tool's width, a start
    // point among them, the allowance of the milling dialog. Every link between passes keeps out
    // of the islands' bands (CheckPocketPath).
    for (int i = 0; i < 48; ++i) {
        double outer = 15 + 20 * unit(random);
        double r = i % 2 == 0 ? 3.0 : 5.0;
        double keep = r + 0.5;
        double step = r * (0.6 + 0.4 * unit(random));
        double turn = 2 * M_PI * unit(random);
        auto turned = [&](double size, Point2D at, double angle) {
            std::vector<Point2D> corners;
            for (int k = 0; k < 4; ++k)
                corners.push_back(Point2D{at.x + size * std::sqrt(2.0) * std::cos(angle + M_PI / 4 + k * M_PI / 2),
                                          at.y + size * std::sqrt(2.0) * std::sin(angle + M_PI / 4 + k * M_PI / 2)});
            return PolygonContour(corners);
        };
        Shape shape{"milling job", {i % 3 == 2 ? turned(outer / std::sqrt(2.0), {0, 0}, turn) : Contour{{Circle({0, 0}, outer)}}}};
        std::vector<std::pair<Point2D, double>> placed; // centre and the radius of the circle round the island
        double wall = i % 3 == 2 ? outer / std::sqrt(2.0) : outer;
        for (int n = 1 + i % 3, tries = 0; static_cast<int>(placed.size()) < n && tries < 400; ++tries) {
            double size = 1.5 + 6.5 * unit(random);
            bool square = unit(random) < 0.5;
            double round = square ? size * std::sqrt(2.0) : size;
            double gap = keep * (0.3 + 2.2 * unit(random));
            Point2D at{wall * (2 * unit(random) - 1), wall * (2 * unit(random) - 1)};
            if (Distance2D(at, {0, 0}) + round + gap > wall)
                continue;
            if (std::any_of(placed.begin(), placed.end(),
                            [&](const auto& p) { return Distance2D(p.first, at) < p.second + round + gap; }))
                continue;
            placed.push_back({at, round});
            shape.contours.push_back(square ? turned(size, at, 2 * M_PI * unit(random)) : Contour{{Circle(at, size)}});
        }
        Point2D start{0, 0};
        bool room = false;
        for (int tries = 0; tries < 400 && !room; ++tries) {
            start = Point2D{wall * (2 * unit(random) - 1), wall * (2 * unit(random) - 1)};
            room = shape.Inside(start) && shape.Distance(start) > keep + 0.3;
        }
        if (!room) // the islands leave the tool no room
            continue;
        SCOPED_TRACE(testing::Message() << "job " << i << ": outline " << outer << ", " << placed.size() << " islands, r " << r
                                        << ", step " << step << ", start " << start.x << " " << start.y);
        CheckParallelPocket(*this, shape, r, step, random, 0.5, &start);
    }
    SetKernelTolerance(1e-12);
}

// ---- Moved shapes -------------------------------------------------------------------------

// n points round the origin, the i-th at an angle of (i + up to `turn`) / n of a turn and a
// distance from r to r + spread.
std::vector<Point2D> PointsRound(std::mt19937& random, int n, double turn, double r, double spread)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Point2D> points;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * (i + turn * unit(random)) / n;
        double distance = r + spread * unit(random);
        points.push_back(Point2D{distance * std::cos(a), distance * std::sin(a)});
    }
    return points;
}

// A star-shaped outline of 5 to 12 corners, every other side an arc of a small bulge when asked.
Shape StarOutline(std::mt19937& random, bool arcs)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Contour c = PolygonContour(PointsRound(random, 5 + static_cast<int>(random() % 8), 0.3, 3.0, 4.0));
    if (arcs)
        for (size_t i = 0; i < c.segments.size(); i += 2)
            c.segments[i] = Arc(c.segments[i].p0, c.segments[i].p1, 0.3 * (2 * unit(random) - 1));
    return Shape{arcs ? "arc outline" : "polygon", {c}};
}

TEST_F(OffsetInvariants, OffsetOfAMovedShapeIsTheMovedOffset)
{
    std::mt19937 random(TableSeed(8302));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int compared = 0;
    for (int i = 0; i < 60 * TableRounds(); ++i) {
        Shape shape = i % 4 == 3   ? Shape{"circle", {Contour{{Circle({unit(random), unit(random)}, 1.0 + 5.0 * unit(random))}}}}
                      : i % 8 == 6 ? Dumbbell()
                                   : StarOutline(random, i % 2 == 1);
        double d = (0.1 + 2.0 * unit(random)) * (i % 3 == 0 ? 1.0 : -1.0);
        uint8_t style = static_cast<uint8_t>(i % 5 == 4 ? 1 : 0);
        // Near 3e4, by amounts that are no round numbers.
        double dx = 30000.0 + 123.456789 * unit(random);
        double dy = -30000.0 - 98.7654321 * unit(random);
        for (double tolerance : TestTolerances()) {
            SCOPED_TRACE(testing::Message() << shape.name << " " << i << " by " << d << " style " << int(style) << " at " << tolerance);
            SetKernelTolerance(tolerance);
            OffsetOutcome here = OffsetRecords(*this, shape.Records(), d, style);
            OffsetOutcome there = OffsetRecords(*this, MovedRecords(shape.Records(), dx, dy), d, style);
            if (!here.built || here.failed)
                continue; // a shape the generator drew crossing itself
            ++compared;
            EXPECT_FALSE(there.failed);
            EXPECT_EQ(there.regions, here.regions);
            // A rounding step of the far coordinates, over the outline.
            double band = 1e3 * std::max(tolerance, 16 * 4e4 * 2.2e-16) * (1.0 + std::fabs(here.area));
            EXPECT_NEAR(there.area, here.area, band);
            if (shape.name == "circle") {
                double r = shape.contours[0].segments[0].radius + d;
                EXPECT_EQ(here.regions, r > 0 ? 1 : 0);
                EXPECT_NEAR(here.area, r > 0 ? M_PI * r * r : 0.0, 1e-6);
            }
            if (shape.name == "dumbbell") {
                // Two 10 x 10 squares and a neck 2 high: the neck goes at distances beyond 1.
                EXPECT_EQ(here.regions, d < -1.0 ? 2 : 1);
            }
        }
    }
    EXPECT_GT(compared, 80);
    SetKernelTolerance(1e-12);
}

// An arc outline near 3e4 shrunk with sharp corners: a corner's line is cut by the offsets of
// the arcs beside it to a piece half a micrometre long, whose joints, closed far from the origin,
// meet as exactly as they do at the origin.
TEST_F(OffsetInvariants, SharpInwardOffsetFarAwayClosesItsJoints)
{
    const std::vector<Segment> far = {
        Arc({30105.364056001126, -29999.574333884811}, {30104.89935323799, -29997.108935148903}, 0.12437407090952676),
        Line({30104.89935323799, -29997.108935148903}, {30101.501083137049, -29996.82299996123}),
        Arc({30101.501083137049, -29996.82299996123}, {30099.566398280745, -29993.232535442032}, -0.12063052651803217),
        Line({30099.566398280745, -29993.232535442032}, {30097.41537439176, -29996.079244275978}),
        Arc({30097.41537439176, -29996.079244275978}, {30094.727028880206, -29997.914616010548}, -0.26621030409098229),
        Line({30094.727028880206, -29997.914616010548}, {30094.551125765131, -30000.831905387491}),
        Arc({30094.551125765131, -30000.831905387491}, {30095.085806433122, -30003.488699239962}, 0.088960728484379012),
        Line({30095.085806433122, -30003.488699239962}, {30097.474485907973, -30005.433649339109}),
        Arc({30097.474485907973, -30005.433649339109}, {30099.952173710735, -30004.266620037713}, -0.26990628412914558),
        Line({30099.952173710735, -30004.266620037713}, {30101.700318269628, -30002.705817735859}),
        Arc({30101.700318269628, -30002.705817735859}, {30104.890283664627, -30002.608028673898}, 0.26174020704336504),
        Line({30104.890283664627, -30002.608028673898}, {30105.364056001126, -29999.574333884811}),
    };
    SetKernelTolerance(1e-12);
    OffsetOutcome there = OffsetRecords(*this, far, -2.0539303589300717, 1);
    OffsetOutcome here = OffsetRecords(*this, MovedRecords(far, -30100.0, 30000.0), -2.0539303589300717, 1);
    ASSERT_TRUE(here.built && !here.failed);
    EXPECT_FALSE(there.failed);
    EXPECT_EQ(there.regions, here.regions);
    EXPECT_NEAR(there.area, here.area, 1e-6);
}

// A convex outline of n corners whose every other side is an arc that meets the next side at a
// glancing angle: its end tangent a fraction of a degree to three degrees off the next side's,
// to either side.
Shape GlancingOutline(std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int n = 6 + static_cast<int>(random() % 6);
    Contour c = PolygonContour(PointsRound(random, n, 0.2, 4.0, 0.5));
    for (int i = 0; i + 1 < n; i += 2) {
        const Segment& s = c.segments[static_cast<size_t>(i)];
        const Segment& next = c.segments[static_cast<size_t>(i + 1)];
        double chord = std::atan2(s.p1.y - s.p0.y, s.p1.x - s.p0.x);
        double turn = std::remainder(std::atan2(next.p1.y - next.p0.y, next.p1.x - next.p0.x) - chord, 2 * M_PI);
        double off = (0.003 + 0.05 * unit(random)) * (random() % 2 == 0 ? 1.0 : -1.0);
        // An arc's end tangent leaves its chord by half its sweep, 2 atan(bulge).
        c.segments[static_cast<size_t>(i)] = Arc(s.p0, s.p1, std::tan(0.5 * (turn - off)));
    }
    return Shape{"glancing outline", {c}};
}

TEST_F(OffsetInvariants, SmallOffsetsOfArcOutlinesStayOneRegion)
{
    // Offsets far below the size of the outline's features (a glancing crossing of the offsets
    // near an arc's end) leave one region between the bounds of its outline: grown by d, no
    // less than its area and no more than its area, its length times d and a disc of radius d;
    // shrunk by d, no more than its area and no less than that less its length times d and a
    // sector of radius d at every record.
    std::mt19937 random(TableSeed(8304));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int compared = 0;
    for (int i = 0; i < 80 * TableRounds(); ++i) {
        Shape shape = i % 4 == 3 ? StarOutline(random, true) : GlancingOutline(random);
        double a = shape.contours[0].Area();
        double length = ContourLength(shape.contours[0]);
        double n = static_cast<double>(shape.contours[0].segments.size());
        double d = std::pow(10.0, -4.0 + 2.0 * unit(random)) * (i % 2 == 0 ? 1.0 : -1.0);
        for (double tolerance : TestTolerances()) {
            SCOPED_TRACE(testing::Message() << "outline " << i << " by " << d << " at " << tolerance);
            SetKernelTolerance(tolerance);
            OffsetOutcome o = OffsetRecords(*this, shape.Records(), d, 0);
            if (!o.built || std::fabs(a) < 1.0 || CrossesItself(shape.contours[0]))
                continue;
            ++compared;
            EXPECT_FALSE(o.failed);
            EXPECT_EQ(o.regions, 1);
            double e = std::fabs(d);
            double slack = 1e-6 * (1.0 + length);
            if (d > 0) {
                EXPECT_GE(o.area, std::fabs(a) - slack);
                EXPECT_LE(o.area, std::fabs(a) + length * e + M_PI * e * e + slack);
            } else {
                EXPECT_LE(o.area, std::fabs(a) + slack);
                EXPECT_GE(o.area, std::fabs(a) - length * e - M_PI * e * e * (n + 1) - slack);
            }
        }
    }
    EXPECT_GT(compared, 120);
    SetKernelTolerance(1e-12);
}

// ---- Joints cut back to their crossing -----------------------------------------------------

// Outlines whose offsets are cut back to the crossing of two arcs' offsets at a joint turning
// towards them, found by the seeded table of moved shapes: an outline of arcs and lines grown by
// about 1.94 near 3e4, whose closing joint (two arcs turning by 0.06 rad) needs more steps to
// its crossing than a joint close by, and one shrunk by a hair at the origin, whose closing joint
// meets an arc all but straight (a bulge of 1.9e-6: a circle of radius some 6e5), whose cut ends
// lie apart by its rounding. Each offset is one closed region at the origin and moved, within the
// bounds of the outline's area, length and distance.
TEST_F(OffsetInvariants, JointsOfArcsCutBackCloseNearAndFar)
{
    struct Case {
        const char* what;
        std::vector<Segment> records;
        double d;
        Point2D far;
    };
    const std::vector<Case> cases = {
        {"grown near 3e4",
         {
             Arc({4.1665225202730998, 0.015223193975750901}, {3.7442398282400666, 2.4130256590387105}, 0.16893107692395151),
             Line({3.7442398282400666, 2.4130256590387105}, {1.9511899951892229, 5.9710375709344676}),
             Arc({1.9511899951892229, 5.9710375709344676}, {-1.0436837479544794, 3.7191596839546905}, -0.096091652468189487),
             Line({-1.0436837479544794, 3.7191596839546905}, {-4.2532330699127714, 4.0485879621139009}),
             Arc({-4.2532330699127714, 4.0485879621139009}, {-5.8633494727994062, 1.6898895473540385}, -0.16051123368765147),
             Line({-5.8633494727994062, 1.6898895473540385}, {-4.8539473480697346, -1.488954153616062}),
             Arc({-4.8539473480697346, -1.488954153616062}, {-3.5398886564048411, -5.22503196396449}, -0.25542495994564063),
             Line({-3.5398886564048411, -5.22503196396449}, {-0.10599406949498989, -4.9285712542307918}),
             Arc({-0.10599406949498989, -4.9285712542307918}, {2.7867776408458087, -4.3454595749346652}, -0.082107196938548635),
             Line({2.7867776408458087, -4.3454595749346652}, {5.2600041975113125, -2.3269118683397791}),
             Arc({5.2600041975113125, -2.3269118683397791}, {4.1665225202730998, 0.015223193975750901}, -0.2751356777296689),
         },
         1.9366657227185178,
         {30010.189231641296, -30070.373985156952}},
        {"shrunk by a hair beside an all but straight arc",
         {
             Arc({5.8863752447519708, 1.1002806540706891}, {4.580816903878536, 4.7285777003679366}, 0.28260238291636713),
             Line({4.580816903878536, 4.7285777003679366}, {-0.042091450172638149, 6.1434420655125068}),
             Arc({-0.042091450172638149, 6.1434420655125068}, {-2.7257802408564076, 4.0459206514162682}, -0.10781158395635562),
             Line({-2.7257802408564076, 4.0459206514162682}, {-4.7254384639989002, 1.0499096410978568}),
             Arc({-4.7254384639989002, 1.0499096410978568}, {-3.2716934394600927, -1.3315512031256183}, 0.1185281872659069),
             Line({-3.2716934394600927, -1.3315512031256183}, {-1.6494131284562461, -3.7725763081547319}),
             Arc({-1.6494131284562461, -3.7725763081547319}, {1.1030066460675634, -3.5998928555985552}, -0.033879788868734696),
             Line({1.1030066460675634, -3.5998928555985552}, {2.6465229273916053, -1.8915098773029351}),
             Arc({2.6465229273916053, -1.8915098773029351}, {5.8863752447519708, 1.1002806540706891}, -1.9067144385709332e-06),
         },
         -0.00022132170163552067,
         {30061.5, -30049.25}},
    };
    SetKernelTolerance(1e-12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Contour outline{c.records};
        const double a = outline.Area();
        const double length = ContourLength(outline);
        const double e = std::fabs(c.d);
        OffsetOutcome here = OffsetRecords(*this, c.records, c.d, 0);
        OffsetOutcome there = OffsetRecords(*this, MovedRecords(c.records, c.far.x, c.far.y), c.d, 0);
        ASSERT_TRUE(here.built && there.built);
        EXPECT_FALSE(here.failed);
        EXPECT_FALSE(there.failed);
        EXPECT_EQ(here.regions, 1);
        EXPECT_EQ(there.regions, 1);
        EXPECT_NEAR(there.area, here.area, 1e-6);
        if (c.d > 0) {
            EXPECT_GE(here.area, a);
            EXPECT_LE(here.area, a + length * e + M_PI * e * e);
        } else {
            EXPECT_LE(here.area, a);
            EXPECT_GE(here.area, a - length * e - M_PI * e * e * static_cast<double>(c.records.size() + 1));
        }
    }
}

// A star-shaped outline of arcs bowing out and in: every other joint turns by a small angle
// (0.003 to 0.1 rad, either way) as the first arc's end tangent leaves the next arc's start
// tangent (or, where the first would take too much of a circle, a line meets the arc), the others
// by what the corners give; now and then an arc is all but straight (a bulge of 1e-7 to 1e-4: a
// circle of up to some 1e6 times the chord's radius).
Shape GlancingArcStar(std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int n = 6 + 2 * static_cast<int>(random() % 3);
    Contour c = PolygonContour(PointsRound(random, n, 0.3, 3.0, 4.0));
    auto chord = [](const Segment& s) { return std::atan2(s.p1.y - s.p0.y, s.p1.x - s.p0.x); };
    for (int i = 0; i < n; i += 2) {
        Segment& first = c.segments[static_cast<size_t>(i)];
        Segment& second = c.segments[static_cast<size_t>(i + 1)];
        double sign = unit(random) < 0.5 ? -1.0 : 1.0;
        double bulge = unit(random) < 0.25 ? std::pow(10.0, -7.0 + 3.0 * unit(random)) : 0.02 + 0.25 * unit(random);
        second = Arc(second.p0, second.p1, sign * bulge);
        // An arc's tangent leaves its chord by half its sweep, 2 atan(bulge), at either end.
        double off = (0.003 + 0.1 * unit(random)) * (unit(random) < 0.5 ? -1.0 : 1.0);
        double secondStart = chord(second) - 2.0 * std::atan(second.bulge);
        double half = 0.5 * std::remainder(secondStart - off - chord(first), 2 * M_PI);
        // Where that would take more than a fifth of a circle the side stays a line.
        if (std::fabs(half) < 0.4)
            first = Arc(first.p0, first.p1, std::tan(half));
    }
    return Shape{"glancing arc star", {c}};
}

// The largest turn at a joint of the contour (radians, either way): an arc's tangent leaves its
// chord by 2 atan(bulge) at either end.
double SharpestTurn(const Contour& c)
{
    auto direction = [](const Segment& s, bool atEnd) {
        double chord = std::atan2(s.p1.y - s.p0.y, s.p1.x - s.p0.x);
        double half = s.letter == 'A' ? 2.0 * std::atan(s.bulge) : 0.0;
        return atEnd ? chord + half : chord - half;
    };
    double sharpest = 0.0;
    size_t n = c.segments.size();
    for (size_t i = 0; i < n; ++i)
        sharpest = std::max(sharpest, std::fabs(std::remainder(direction(c.segments[(i + 1) % n], false) -
                                                                  direction(c.segments[i], true), 2 * M_PI)));
    return sharpest;
}

// The offset of such an outline, cut back to the crossing of the arcs' offsets at the joints that
// turn towards it, closes wherever it stands: at the origin and moved near 3e4 or 700 (where the
// tolerance grows with the coordinates, or not yet), it is the same regions of the same area,
// within the bounds of the outline's area, length and distance. The crossing of two circles
// meeting at a glancing angle is found by steps whose error squares at each; one taken before it
// settled lay off the second circle by more than the point tolerance far out, and the two cut
// ends of a circle of a huge radius lay apart by its rounding.
TEST_F(OffsetInvariants, GlancingArcJointsCutBackCloseNearAndFar)
{
    std::mt19937 random(TableSeed(8411));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int compared = 0;
    for (int i = 0; i < 40 * TableRounds(); ++i) {
        Shape shape = GlancingArcStar(random);
        // Joints that all but turn back (a spike or a slit) are another family.
        if (SharpestTurn(shape.contours[0]) > 2.5)
            continue;
        const std::vector<Segment> records = shape.Records();
        double a = shape.contours[0].Area();
        double length = ContourLength(shape.contours[0]);
        double n = static_cast<double>(records.size());
        double d = (0.2 + 2.3 * unit(random)) * (i % 2 == 0 ? 1.0 : -1.0);
        uint8_t style = static_cast<uint8_t>(i % 3 == 2 ? 1 : 0);
        Point2D far = i % 4 == 3 ? Point2D{700.0 + 12.3456789 * unit(random), -700.0 - 9.87654321 * unit(random)}
                                 : Point2D{30000.0 + 123.456789 * unit(random), -30000.0 - 98.7654321 * unit(random)};
        for (double tolerance : TestTolerances()) {
            SCOPED_TRACE(testing::Message() << shape.name << " " << i << " by " << d << " style " << int(style) << " at " << tolerance
                                            << " moved to " << far.x << " " << far.y);
            SetKernelTolerance(tolerance);
            // An outline the generator drew crossing itself has no offset of its own.
            if (CrossesItself(shape.contours[0]))
                continue;
            // Its region has its area, but for the sliver of an arc the tolerance takes as its
            // chord (a bulge within a quarter of it).
            KernelList* built = Build(records);
            ASSERT_EQ(GetListCount(built), 1);
            EXPECT_NEAR(RegionListArea(built), a, 1e-9 * (1.0 + a) + length * length * tolerance);
            ++compared;
            OffsetOutcome here = OffsetRecords(*this, records, d, style);
            OffsetOutcome there = OffsetRecords(*this, MovedRecords(records, far.x, far.y), d, style);
            EXPECT_FALSE(here.failed);
            EXPECT_FALSE(there.failed);
            EXPECT_EQ(there.regions, here.regions);
            double band = 1e3 * std::max(tolerance, 16 * 4e4 * 2.2e-16) * (1.0 + std::fabs(here.area));
            EXPECT_NEAR(there.area, here.area, band);
            double e = std::fabs(d);
            if (d > 0) {
                EXPECT_EQ(here.regions, 1);
                EXPECT_GE(here.area, a - band);
                if (style == 0) {
                    EXPECT_LE(here.area, a + length * e + M_PI * e * e + band);
                }
            } else {
                EXPECT_LE(here.area, a + band);
                if (style == 0) {
                    EXPECT_GE(here.area, a - length * e - M_PI * e * e * (n + 1) - band);
                }
            }
            FreeAll();
        }
    }
    EXPECT_GT(compared, 40 * TableRounds());
    SetKernelTolerance(1e-12);
}

// The largest distance from |d| of the radius of an arc of the offset regions about a vertex of
// the outline (within 1e-7 of it and of |d|): a corner of the offset, which offset back by d
// shrinks to its vertex.
double WorstCornerRadius(const KernelList* regions, const std::vector<Segment>& records, double d)
{
    double worst = 0.0;
    for (KernelListNode* r = regions->first; r != nullptr; r = r->next)
        for (KernelListNode* l = static_cast<RegionRecord*>(r->item)->loops->first; l != nullptr; l = l->next)
            for (KernelListNode* n = static_cast<LoopRecord*>(l->item)->edges->first; n != nullptr; n = n->next) {
                const CurveRecord* curve = static_cast<EdgeRecord*>(n->item)->curve;
                if (curve->kind != CurveKindArc)
                    continue;
                const auto& body = *static_cast<const ArcGeometry*>(curve->geometry);
                Point2D c;
                GetArcCentre(body, &c);
                double off = std::fabs(GetArcRadius(body) - std::fabs(d));
                for (const Segment& s : records)
                    if (std::hypot(s.p0.x - c.x, s.p0.y - c.y) < 1e-7 && off < 1e-7)
                        worst = std::max(worst, off);
            }
    return worst;
}

// An offset offset back by the same distance: grown then shrunk (a closing) the outline's region
// is no smaller than the outline's own, shrunk then grown (an opening) no larger; both lie within
// the band the distance sweeps along the outline of what the first offset fills in or cuts away,
// and each is one region of the outline's when the first offset is.
TEST_F(OffsetInvariants, AnOffsetOffsetBackClosesOrOpensTheOutline)
{
    std::mt19937 random(TableSeed(8412));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int compared = 0;
    for (int i = 0; i < 30 * TableRounds(); ++i) {
        Shape shape = i % 2 == 0 ? GlancingArcStar(random) : StarOutline(random, true);
        double d = 0.2 + 1.3 * unit(random);
        Point2D at = i % 3 == 2 ? Point2D{30000.0 + 123.456789 * unit(random), -30000.0 - 98.7654321 * unit(random)} : Point2D{0, 0};
        if (SharpestTurn(shape.contours[0]) > 2.5 || CrossesItself(shape.contours[0]))
            continue;
        const std::vector<Segment> records = MovedRecords(shape.Records(), at.x, at.y);
        double a = std::fabs(shape.contours[0].Area());
        for (double tolerance : TestTolerances()) {
            SCOPED_TRACE(testing::Message() << shape.name << " " << i << " by " << d << " at " << tolerance << " near " << at.x);
            SetKernelTolerance(tolerance);
            double slack = 1e3 * std::max(tolerance, 16 * 4e4 * 2.2e-16) * (1.0 + a);
            for (double first : {d, -d}) {
                KernelList* built = Build(records);
                ASSERT_EQ(GetListCount(built), 1);
                KernelList* once = Regions();
                ASSERT_NE(OffsetRegionList(static_cast<RegionRecord*>(built->first->item), first, nullptr, once), nullptr);
                // Near the origin the corners keep the distance to some rounding steps of their
                // short chords.
                if (at.x == 0.0) {
                    EXPECT_LE(WorstCornerRadius(once, records, first), 1e-10) << "by " << first;
                }
                KernelList* back = Regions();
                bool failed = false;
                for (KernelListNode* n = once->first; n != nullptr; n = n->next)
                    failed = OffsetRegionList(static_cast<RegionRecord*>(n->item), -first, nullptr, back) == nullptr || failed;
                EXPECT_FALSE(failed) << "back from " << first;
                EXPECT_TRUE(ValidateRegions(back));
                double area = RegionListArea(back);
                if (first > 0) {
                    EXPECT_EQ(GetListCount(back), 1);
                    EXPECT_GE(area, a - slack);
                    EXPECT_LE(area, RegionListArea(once) + slack);
                } else {
                    EXPECT_LE(area, a + slack);
                    EXPECT_GE(area, RegionListArea(once) - slack);
                    if (GetListCount(once) == 1) {
                        EXPECT_EQ(GetListCount(back), 1);
                    }
                }
                ++compared;
            }
            FreeAll();
        }
    }
    EXPECT_GT(compared, 40 * TableRounds());
    SetKernelTolerance(1e-12);
}

// Outlines whose offset by d, offset back by -d, closes (d > 0) or opens (d < 0) them: the offset
// of the offset is made, one region, a closing no smaller than the outline and an opening no
// larger. Stars whose joints beside all but straight arcs (bulges of 2.5e-7 to 9e-5) turn by some
// degrees near the origin: the joint of such an arc's offset with a corner of the offset, whose
// ends already meet, is not moved to a crossing drawn through the arc's far-off centre, so the
// corner keeps radius |d| about its vertex and offset back shrinks to it again (a corner there a
// few microns long, shrunk to its vertex, leaves beside it a corner of a hair, which the offsets
// on either side of it pass over). Outlines of arcs
// and lines near 3e4, whose corners turning by a few degrees know their radii only to some 1e-9:
// offset back, such a corner leaves a speck of that radius, a point.
// An outline far from the origin whose grown offset has a corner a few micrometres long (its
// joint turns by 7e-6 rad): shrunk back, the corner shrinks to its vertex, and the tangents at its
// ends, known there only to the rounding of its ends over its chord, do not make joints of their own.
TEST_F(OffsetInvariants, AShortCornerFarAwayShrinksBackToItsVertex)
{
    const std::vector<Segment> records = {
        Arc({30096.569783901185, -30055.19594111538}, {30095.929529260859, -30051.335221949277}, 0.24724340988096014),
        Line({30095.929529260859, -30051.335221949277}, {30091.582595443339, -30050.746347698117}),
        Arc({30091.582595443339, -30050.746347698117}, {30088.620899423859, -30051.740475583792}, -0.14696999220052534),
        Line({30088.620899423859, -30051.740475583792}, {30085.037421057619, -30053.621591139301}),
        Arc({30085.037421057619, -30053.621591139301}, {30086.439434166816, -30057.560282202121}, 0.011127197476894923),
        Line({30086.439434166816, -30057.560282202121}, {30090.262237239844, -30058.153313075414}),
        Arc({30090.262237239844, -30058.153313075414}, {30092.506713627485, -30059.082482684724}, 0.0015407670625329217),
        Line({30092.506713627485, -30059.082482684724}, {30096.322560496112, -30058.659075611791}),
        Arc({30096.322560496112, -30058.659075611791}, {30096.569783901185, -30055.19594111538}, -0.12523013490667262),
    };
    const double d = 0.58635786247691679;
    SetKernelTolerance(1e-12);
    KernelList* built = Build(records);
    ASSERT_EQ(GetListCount(built), 1);
    double a = RegionListArea(built);
    KernelList* once = Regions();
    ASSERT_NE(OffsetRegionList(static_cast<RegionRecord*>(built->first->item), d, nullptr, once), nullptr);
    ASSERT_EQ(GetListCount(once), 1);
    KernelList* back = Regions();
    EXPECT_NE(OffsetRegionList(static_cast<RegionRecord*>(once->first->item), -d, nullptr, back), nullptr);
    EXPECT_TRUE(ValidateRegions(back));
    EXPECT_EQ(GetListCount(back), 1);
    // Grown then shrunk, the outline comes back with its concave joints filled in by the distance.
    EXPECT_GE(RegionListArea(back), a - 1e-6);
    EXPECT_LE(RegionListArea(back), a + 1e-3);
    FreeAll();
}

TEST_F(OffsetInvariants, OffsetsOffsetBackCloseOrOpenTheirOutlines)
{
    struct Case {
        std::vector<Segment> records;
        double d;
        double corners; // how far the corners' radii may lie from |d| (not checked when 0)
    };
    const std::vector<Case> cases = {
        {{Arc({6.6895087429959998, 1.1480385064295293}, {4.0741572782511142, 3.3053566468129065}, 0.29646573168630802),
          Arc({4.0741572782511142, 3.3053566468129065}, {0.68224143792867686, 3.029396185538658}, 0.071576087142521727),
          Line({0.68224143792867686, 3.029396185538658}, {-2.6182110391696458, 4.7728912865958995}),
          Arc({-2.6182110391696458, 4.7728912865958995}, {-3.4445888793581925, 1.7006556705174316}, 6.5480848412118964e-05),
          Arc({-3.4445888793581925, 1.7006556705174316}, {-3.7111173117055127, -0.4815991704574426}, 0.18274436759833601),
          Arc({-3.7111173117055127, -0.4815991704574426}, {-3.3053277477880019, -2.8722715204640639}, -3.69178685078363e-05),
          Arc({-3.3053277477880019, -2.8722715204640639}, {-1.2976164001393391, -4.2880383600657437}, 0.24113046677181171),
          Arc({-1.2976164001393391, -4.2880383600657437}, {1.8826388167012928, -5.5443200142230795}, -0.13839557784820755),
          Arc({1.8826388167012928, -5.5443200142230795}, {3.2647544932616359, -1.7143047526351065}, -0.16660921455743721),
          Arc({3.2647544932616359, -1.7143047526351065}, {6.6895087429959998, 1.1480385064295293}, -0.057857407801768235)},
         1.0315168018179468, 1e-12},
        {{Line({5.6401353330939363, 0.78692126688674269}, {4.8967856352823249, 4.3771810679412306}),
          Arc({4.8967856352823249, 4.3771810679412306}, {0.90968092135609036, 4.4689272745569815}, 9.1981896461911227e-05),
          Arc({0.90968092135609036, 4.4689272745569815}, {-1.7820690542117117, 5.3727862130323274}, 0.13965007014814035),
          Arc({-1.7820690542117117, 5.3727862130323274}, {-5.990168566967812, 3.500569878622783}, 0.2543959399715699),
          Arc({-5.990168566967812, 3.500569878622783}, {-4.0811488581001161, -0.077454294015587191}, -0.24200505588156102),
          Arc({-4.0811488581001161, -0.077454294015587191}, {-4.1504494065110915, -3.023860723149745}, 3.8395298042286849e-05),
          Line({-4.1504494065110915, -3.023860723149745}, {-1.1469660685327394, -4.4689763630367398}),
          Arc({-1.1469660685327394, -4.4689763630367398}, {1.7156650593419696, -3.2017167813229581}, 6.8721770781333529e-05),
          Line({1.7156650593419696, -3.2017167813229581}, {4.4355576681331872, -2.1442329080126679}),
          Arc({4.4355576681331872, -2.1442329080126679}, {5.6401353330939363, 0.78692126688674269}, -0.25755750970060687)},
         0.71106503832692258, 1e-12},
        {{Arc({3.1102249477230117, 0.65623178608004673}, {1.9407321324253937, 2.9812320732875559}, 0.12840998190346278),
          Arc({1.9407321324253937, 2.9812320732875559}, {-0.8142266608353157, 6.0454091815039144}, 2.0713501418321733e-05),
          Arc({-0.8142266608353157, 6.0454091815039144}, {-2.8530094951865519, 2.1922365266088644}, -0.15210907183160688),
          Arc({-2.8530094951865519, 2.1922365266088644}, {-4.9117940162929834, -0.27975246859623426}, -3.0965512274996226e-05),
          Line({-4.9117940162929834, -0.27975246859623426}, {-3.7012836541241243, -5.8153611375928342}),
          Arc({-3.7012836541241243, -5.8153611375928342}, {0.86891271569112805, -3.8119567764356828}, -0.25404694697421976),
          Line({0.86891271569112805, -3.8119567764356828}, {5.5738878849139084, -3.5590402272403323}),
          Arc({5.5738878849139084, -3.5590402272403323}, {3.1102249477230117, 0.65623178608004673}, 2.5348940079327968e-07)},
         1.4985798265291173, 1e-12},
        {{Line({3.2560904675334412, 1.0267939831384179}, {1.7337145975834507, 3.4442326644284709}),
          Arc({1.7337145975834507, 3.4442326644284709}, {-3.7054998766449292, 3.4180681519930758}, -0.23698624638687033),
          Line({-3.7054998766449292, 3.4180681519930758}, {-4.1150543222647356, -0.65595890948071844}),
          Arc({-4.1150543222647356, -0.65595890948071844}, {-1.5577700036085131, -3.208054849645781}, -0.2501449711520139),
          Line({-1.5577700036085131, -3.208054849645781}, {4.5913107754685196, -4.5217611463775294}),
          Arc({4.5913107754685196, -4.5217611463775294}, {3.2560904675334412, 1.0267939831384179}, 0.16450547051981559)},
         0.7491600789733277, 1e-12},
        {{Arc({30009.678270443521, -30078.438511415923}, {30009.132372833883, -30075.048085180308}, -0.015221939237085634),
          Line({30009.132372833883, -30075.048085180308}, {30006.06071021481, -30072.528902141603}),
          Arc({30006.06071021481, -30072.528902141603}, {30003.016545846611, -30076.053548042088}, 0.07257778704551554),
          Line({30003.016545846611, -30076.053548042088}, {30002.931496363864, -30078.761504708011}),
          Arc({30002.931496363864, -30078.761504708011}, {30002.751732808487, -30083.73299922538}, 0.26250676321417171),
          Line({30002.751732808487, -30083.73299922538}, {30007.556248824319, -30084.64948792131}),
          Arc({30007.556248824319, -30084.64948792131}, {30010.406480248173, -30082.156535639908}, -0.059355095766656762),
          Line({30010.406480248173, -30082.156535639908}, {30009.678270443521, -30078.438511415923})},
         0.2158770605393418, 0},
        {{Arc({30026.444110437402, -30041.863381181189}, {30027.201379001766, -30038.920499404598}, 0.094153160424209625),
          Line({30027.201379001766, -30038.920499404598}, {30023.766476441608, -30037.892535076542}),
          Arc({30023.766476441608, -30037.892535076542}, {30021.065096254551, -30038.082742424365}, 0.20891135137881561),
          Line({30021.065096254551, -30038.082742424365}, {30019.358282808236, -30039.433506442729}),
          Arc({30019.358282808236, -30039.433506442729}, {30017.349447714409, -30040.68223578727}, 0.042341966824490207),
          Line({30017.349447714409, -30040.68223578727}, {30015.941169657566, -30042.930995214487}),
          Arc({30015.941169657566, -30042.930995214487}, {30016.609616738926, -30045.38478867837}, 0.21282836152437695),
          Line({30016.609616738926, -30045.38478867837}, {30019.745142354688, -30045.931761411772}),
          Arc({30019.745142354688, -30045.931761411772}, {30021.469965838216, -30046.500277091196}, -0.27317733151133322),
          Line({30021.469965838216, -30046.500277091196}, {30024.581857211011, -30047.283049205689}),
          Arc({30024.581857211011, -30047.283049205689}, {30025.167870704172, -30044.584406296282}, -0.14604020642583093),
          Line({30025.167870704172, -30044.584406296282}, {30026.444110437402, -30041.863381181189})},
         1.3742587253628715, 0},
    };
    SetKernelTolerance(1e-12);
    for (const Case& c : cases)
        for (double first : {c.d, -c.d}) {
            SCOPED_TRACE(testing::Message() << "by " << first << " from " << c.records[0].p0.x);
            double a = std::fabs(Contour{c.records}.Area());
            double slack = 1e3 * std::max(1e-12, 16 * std::fabs(c.records[0].p0.x) * 2.2e-16) * (1.0 + a);
            KernelList* built = Build(c.records);
            ASSERT_EQ(GetListCount(built), 1);
            KernelList* once = Regions();
            ASSERT_NE(OffsetRegionList(static_cast<RegionRecord*>(built->first->item), first, nullptr, once), nullptr);
            ASSERT_EQ(GetListCount(once), 1);
            if (c.corners > 0) {
                EXPECT_LE(WorstCornerRadius(once, c.records, first), c.corners);
            }
            KernelList* back = Regions();
            EXPECT_NE(OffsetRegionList(static_cast<RegionRecord*>(once->first->item), -first, nullptr, back), nullptr);
            EXPECT_TRUE(ValidateRegions(back));
            ASSERT_EQ(GetListCount(back), 1);
            double area = RegionListArea(back);
            if (first > 0) {
                EXPECT_GE(area, a - slack);
                EXPECT_LE(area, RegionListArea(once) + slack);
            } else {
                EXPECT_LE(area, a + slack);
                EXPECT_GE(area, RegionListArea(once) - slack);
            }
            FreeAll();
        }
}

// ---- Rectilinear shapes with sharp corners --------------------------------------------------

// A w x h bar with slots of width below 2d cut into its sides: grown by d with sharp corners,
// the slots close and the outline is the bar's rectangle grown by d.
Shape SlottedBar(std::mt19937& random, double w, double h, double d)
{
    std::uniform_int_distribution<int> count(1, 3);
    std::uniform_int_distribution<int> eighths(1, 7);
    // Slots from the top and the bottom at multiples of 1/8 along the bar, gaps in sixteenths
    // below 2d, depths below half the height.
    std::vector<Point2D> top;
    std::vector<Point2D> bottom;
    auto slots = [&](std::vector<Point2D>& out) {
        int n = count(random);
        double at = 0.5;
        for (int k = 0; k < n && at + 1.0 < w - 0.5; ++k) {
            double x = at + eighths(random) / 8.0;
            double gap = std::min(2 * d - 1.0 / 16, (1 + random() % 6) / 16.0);
            double depth = h * (1 + random() % 3) / 8.0;
            if (x + gap > w - 0.25)
                break;
            out.push_back(Point2D{x, depth});
            out.push_back(Point2D{x + gap, depth});
            at = x + gap + 0.25;
        }
    };
    slots(top);
    slots(bottom);
    std::vector<Point2D> pts = {{0, 0}};
    for (size_t k = 0; k < bottom.size(); k += 2) {
        pts.push_back({bottom[k].x, 0});
        pts.push_back({bottom[k].x, bottom[k].y});
        pts.push_back({bottom[k + 1].x, bottom[k + 1].y});
        pts.push_back({bottom[k + 1].x, 0});
    }
    pts.push_back({w, 0});
    pts.push_back({w, h});
    for (size_t k = top.size(); k >= 2; k -= 2) {
        pts.push_back({top[k - 1].x, h});
        pts.push_back({top[k - 1].x, h - top[k - 1].y});
        pts.push_back({top[k - 2].x, h - top[k - 2].y});
        pts.push_back({top[k - 2].x, h});
    }
    pts.push_back({0, h});
    return Shape{"slotted bar", {PolygonContour(pts)}};
}

TEST_F(OffsetInvariants, SharpOffsetsOfRectilinearShapesAreRectangles)
{
    std::mt19937 random(TableSeed(8303));
    for (int i = 0; i < 40 * TableRounds(); ++i) {
        double w = 3.0 + (random() % 24) / 4.0;
        double h = 2.0 + (random() % 16) / 4.0;
        double d = (3 + random() % 13) / 8.0;
        Shape bar = SlottedBar(random, w, h, d);
        // A bar with one to three pairs of notches, one from the top and one from the bottom
        // over the same stretch, each leaving a neck exactly 2e high: shrunk by e with sharp
        // corners, the parts between the notches are rectangles, the necks' offsets running
        // along each other.
        double e = (1 + random() % 4) / 8.0;
        double H = 1.0 + 4 * e + (random() % 8) / 4.0;
        int pairs = 1 + static_cast<int>(random() % 3);
        std::vector<Point2D> lower = {{0, 0}};
        std::vector<Point2D> upper;
        double x = 0.0;
        double parts = 0.0;
        for (int k = 0; k < pairs; ++k) {
            double a = x + 1.0 + 2 * e + (random() % 8) / 4.0;
            double b = a + 0.5 + (random() % 8) / 4.0;
            double low = (H - 2 * e) * (1 + random() % 3) / 4.0;
            double high = low + 2 * e;
            parts += a - x - 2 * e;
            lower.insert(lower.end(), {{a, 0}, {a, low}, {b, low}, {b, 0}});
            upper.insert(upper.begin(), {{b, H}, {b, high}, {a, high}, {a, H}});
            x = b;
        }
        double W = x + 1.0 + 2 * e + (random() % 8) / 4.0;
        parts += W - x - 2 * e;
        lower.insert(lower.end(), {{W, 0}, {W, H}});
        lower.insert(lower.end(), upper.begin(), upper.end());
        lower.push_back({0, H});
        Shape notched{"notched bar", {PolygonContour(lower)}};
        double halves = parts * (H - 2 * e);
        for (double tolerance : TestTolerances())
            for (Point2D at : {Point2D{0, 0}, Point2D{30000.125, -29999.875}}) {
                SCOPED_TRACE(testing::Message() << "case " << i << " at " << tolerance << " near " << at.x);
                SetKernelTolerance(tolerance);
                OffsetOutcome grown = OffsetRecords(*this, MovedRecords(bar.Records(), at.x, at.y), d, 1);
                EXPECT_FALSE(grown.failed);
                EXPECT_EQ(grown.regions, 1);
                EXPECT_NEAR(grown.area, (w + 2 * d) * (h + 2 * d), 1e-6);
                OffsetOutcome split = OffsetRecords(*this, MovedRecords(notched.Records(), at.x, at.y), -e, 1);
                EXPECT_FALSE(split.failed);
                EXPECT_EQ(split.regions, pairs + 1);
                EXPECT_NEAR(split.area, halves, 1e-6);
            }
    }
    SetKernelTolerance(1e-12);
}

// Outlines of lines and arcs whose joints barely turn, as an outline drawn to a few decimals
// leaves them: every joint of a slot or a rounded rectangle (its corners whole, or each in two
// arcs) is moved by a random small step, so that it turns by 1e-9 to 1e-2 rad one way or the
// other. The offset by s (outwards s > 0) of such an outline is one region whose area is
// A + P s + pi s^2 (A and P the outline's own area and length): the joints that turn towards
// the offset lose a sliver of only s^2 (tan(a/2) - a/2) for a turn a. The same outline moved
// has the same offset.
TEST_F(OffsetInvariants, JointsTurningByASmallAngleOffsetAsSmoothOnes)
{
    std::mt19937 random(TableSeed(8407));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto between = [&](double a, double b) { return a + (b - a) * unit(random); };
    int checked = 0;
    for (int i = 0; i < 90 * TableRounds(); ++i) {
        int kind = i % 3;
        double w = between(10.0, 40.0);
        double h = between(10.0, 40.0);
        double r = kind == 0 ? h / 2.0 : between(1.0, std::min(w, h) / 3.0);
        Contour outline;
        if (kind == 0) {
            outline = Contour{{Line({0, 0}, {w, 0}), Arc({w, 0}, {w, h}, 1.0), Line({w, h}, {0, h}), Arc({0, h}, {0, 0}, 1.0)}};
        } else {
            outline = RoundedRectangle(0, 0, w, h, r);
            if (kind == 2) {
                // Each corner in two arcs, meeting at its middle.
                std::vector<Segment> split;
                for (const Segment& seg : outline.segments) {
                    if (seg.letter != 'A') {
                        split.push_back(seg);
                        continue;
                    }
                    Point2D c;
                    double radius = 0.0;
                    ArcCentre(seg, &c, &radius);
                    Point2D mid{(seg.p0.x + seg.p1.x) / 2.0 - c.x, (seg.p0.y + seg.p1.y) / 2.0 - c.y};
                    double k = radius / std::hypot(mid.x, mid.y);
                    Point2D m{c.x + k * mid.x, c.y + k * mid.y};
                    double b = std::tan(M_PI / 16.0);
                    split.push_back(Arc(seg.p0, m, b));
                    split.push_back(Arc(m, seg.p1, b));
                }
                outline.segments = split;
            }
        }
        // Each joint moved by a random step: the records beside it turn by about the step over
        // their length.
        double largest = 0.0;
        size_t n = outline.segments.size();
        for (size_t k = 0; k < n; ++k) {
            Segment& before = outline.segments[(k + n - 1) % n];
            Segment& after = outline.segments[k];
            double turn = std::pow(10.0, between(-9.0, -2.0));
            largest = std::max(largest, turn);
            double reach = std::min(Distance2D(before.p0, before.p1), Distance2D(after.p0, after.p1));
            double a = between(0.0, 2.0 * M_PI);
            Point2D moved{after.p0.x + turn * reach * std::cos(a), after.p0.y + turn * reach * std::sin(a)};
            before.p1 = moved;
            after.p0 = moved;
        }
        double area = outline.Area();
        double length = ContourLength(outline);
        double narrowest = kind == 0 ? r : std::min(r, std::min(w, h) / 2.0);
        double s = i % 2 == 0 ? between(0.05, 5.0) : -between(0.05, 0.8 * narrowest);
        double dx = between(-500.0, 500.0);
        double dy = between(-500.0, 500.0);
        for (double tolerance : {1e-12, 1e-9, 1e-6}) {
            SCOPED_TRACE(testing::Message() << "outline " << i << " kind " << kind << " " << w << " x " << h << " r " << r << " by "
                                            << s << " at " << tolerance);
            SetKernelTolerance(tolerance);
            double band = 1e-7 * (1.0 + area) + 100.0 * tolerance * length + s * s * largest * largest * largest;
            OffsetOutcome here = OffsetRecords(*this, outline.segments, s, 0);
            OffsetOutcome there = OffsetRecords(*this, MovedRecords(outline.segments, dx, dy), s, 0);
            ASSERT_TRUE(here.built);
            EXPECT_FALSE(here.failed);
            EXPECT_FALSE(there.failed);
            EXPECT_EQ(here.regions, 1);
            EXPECT_EQ(there.regions, 1);
            EXPECT_NEAR(here.area, area + length * s + M_PI * s * s, band);
            EXPECT_NEAR(there.area, here.area, band);
            ++checked;
            FreeAll();
        }
    }
    EXPECT_EQ(checked, 270 * TableRounds());
    SetKernelTolerance(1e-12);
}

} // namespace
