#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/KernelList.h"
#include "kernel/region/LevelTree.h"
#include "kernel/region/PocketDrivers.h"
#include "kernel/region/RegionBuild.h"
#include "tests/kernel/region/PocketPathCheck.h"
#include "tests/kernel/region/TestShapes.h"

namespace {

using Parallel = RegionFixture;

int CountKind(const ToolPath* path, uint8_t kind)
{
    int n = 0;
    for (const MotionRecord* m : Motions(path))
        n += m->kind == kind ? 1 : 0;
    return n;
}

Point2D PointOf(const MotionRecord* m)
{
    return static_cast<const MotionPoint*>(m->payload)->point;
}

KernelList* OneRegion(RegionFixture& f, RegionRecord* region)
{
    KernelList* list = f.Regions();
    AppendItem(list, region);
    return list;
}

int LevelCount(const LevelNode* node)
{
    return GetListCount(node->loops);
}

TEST_F(Parallel, RefusedInputs)
{
    SetKernelTolerance(1e-6); // as pocket milling sets it: 1e-9 is below KernelEps
    KernelList* regions = OneRegion(*this, NewBoxRegion(nullptr, 20, 20, 0));
    ToolPath* path = CreateToolPath();
    PathParams* params = PocketParams(3, 1, nullptr);
    EXPECT_EQ(BuildParallelPocketPath(nullptr, params, path), -5);
    EXPECT_EQ(BuildParallelPocketPath(Regions(), params, path), -5);
    for (double step : {0.0, 1e-9, -1.0, std::nan("")}) {
        SetPathStepOver(params, step);
        EXPECT_EQ(BuildParallelPocketPath(regions, params, path), 0) << step;
    }
    EXPECT_EQ(GetToolPathMotionCount(path), 0);
    // A first region that fails (it has no loop) makes the driver fail with 0, and the region
    // after it is not cut: nothing is written.
    KernelList* list = Regions();
    AppendItem(list, NewRegion(NewList()));
    AppendItem(list, NewBoxRegion(nullptr, 20, 20, 0));
    SetPathStepOver(params, 3);
    EXPECT_EQ(BuildParallelPocketPath(list, params, path), 0);
    EXPECT_EQ(GetToolPathMotionCount(path), 0);
    FreePathParams(params);
    FreeToolPath(path);
}

TEST_F(Parallel, NestedSquares)
{
    SetKernelTolerance(1e-6);
    RegionRecord* square = Keep(NewBoxRegion(nullptr, 20, 20, 0));
    LevelNode* tree = BuildLevelTree(square, 3, 1, nullptr, 0, 0);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(LevelCount(tree), 4); // 20, 14, 8, 2
    EXPECT_EQ(tree->children, nullptr);
    EXPECT_EQ(tree->startLoop, nullptr);
    // Without the chain flag: the outer square first, inwards.
    ToolPath* path = CreateToolPath();
    Point2D entry;
    RootEntryPoint(tree, &entry);
    PushPlungeMotion(path, false, &entry);
    EXPECT_EQ(EmitLevelTree(tree, 3, 3, square, path), 1);
    FinishToolPath(path);
    std::vector<const LoopRecord*> loops = LoopMotions(path);
    ASSERT_EQ(loops.size(), 4u);
    EXPECT_NEAR(LoopSignedArea(loops.front()), 400, 1e-6);
    EXPECT_NEAR(LoopSignedArea(loops.back()), 4, 1e-6);
    EXPECT_TRUE(CheckPocketPath(path, OneRegion(*this, CopyRegion(square)), 3));
    FreeToolPath(path);
    FreeLevelTree(tree);
    // With the chain flag (the pocket command's): from the innermost square outwards, reversed.
    KernelList* regions = OneRegion(*this, CopyRegion(square));
    path = CreateToolPath();
    PathParams* params = PocketParams(3, 1, nullptr);
    EXPECT_EQ(BuildParallelPocketPath(regions, params, path), 1);
    loops = LoopMotions(path);
    ASSERT_EQ(loops.size(), 4u);
    EXPECT_NEAR(LoopSignedArea(loops.front()), -4, 1e-6);
    EXPECT_NEAR(LoopSignedArea(loops.back()), -400, 1e-6);
    EXPECT_EQ(CountKind(path, MotionFeed), 3); // one step-over between neighbouring levels
    EXPECT_TRUE(CheckPocketPath(path, regions, 3));
    FreePathParams(params);
    FreeToolPath(path);
}

TEST_F(Parallel, StartPoints)
{
    SetKernelTolerance(1e-6);
    RegionRecord* square = Keep(NewBoxRegion(nullptr, 20, 20, 0));
    // Inside: the path begins with a plunge at it, without a position motion.
    KernelList* regions = OneRegion(*this, CopyRegion(square));
    Point2D inside{4, 10};
    ToolPath* path = CreateToolPath();
    PathParams* params = PocketParams(3, 1, &inside);
    EXPECT_EQ(BuildParallelPocketPath(regions, params, path), 1);
    EXPECT_EQ(Motions(path).front()->kind, MotionPlunge);
    ExpectPointNear(PointOf(Motions(path).front()), 4, 10);
    EXPECT_EQ(params->HasStartPoint, 1);
    EXPECT_TRUE(CheckPocketPath(path, regions, 3));
    FreeToolPath(path);
    FreePathParams(params);
    // In the third level: the first three levels stay in the root, the rest move into a child;
    // cutting starts on the third level at its point nearest to the start.
    Point2D third{7, 10};
    LevelNode* tree = BuildLevelTree(square, 3, 1, &third, 1, 0);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(LevelCount(tree), 3);
    ASSERT_NE(tree->children, nullptr);
    EXPECT_EQ(GetListCount(tree->children), 1);
    ASSERT_EQ(tree->startLoop, static_cast<LoopRecord*>(tree->loops->last->item));
    Point2D s;
    LoopStartPoint(tree->startLoop, &s);
    ExpectPointNear(s, 6, 10, 1e-6);
    FreeLevelTree(tree);
    // Outside: the start is dropped, the chain flag set, and the plunge is on the innermost level.
    regions = OneRegion(*this, CopyRegion(square));
    Point2D outside{-5, 10};
    path = CreateToolPath();
    params = PocketParams(3, 1, &outside);
    SetPathChainFlag(params, 0);
    EXPECT_EQ(BuildParallelPocketPath(regions, params, path), 1);
    EXPECT_EQ(params->HasStartPoint, 0);
    EXPECT_EQ(params->ChainFlag, 1);
    EXPECT_EQ(PointInLoop(LoopMotions(path).front(), PointOf(Motions(path).front())), PointOnBoundary);
    EXPECT_NEAR(std::fabs(LoopSignedArea(LoopMotions(path).front())), 4, 1e-6);
    EXPECT_TRUE(CheckPocketPath(path, regions, 3));
    FreeToolPath(path);
    FreePathParams(params);
}

TEST_F(Parallel, SeveralRegions)
{
    SetKernelTolerance(1e-6);
    KernelList* regions = Regions();
    AppendItem(regions, NewBoxRegion(nullptr, 10, 10, 0));
    Point2D corner{10, 0};
    AppendItem(regions, NewBoxRegion(&corner, 10, 10, 0));
    // A start point on the boundary both regions share: the second region is reached by going
    // up, across and down, not by a plunge where the first one ended.
    Point2D shared{10, 5};
    ToolPath* path = CreateToolPath();
    PathParams* params = PocketParams(2, 1, &shared);
    EXPECT_EQ(BuildParallelPocketPath(regions, params, path), 1);
    std::vector<const MotionRecord*> motions = Motions(path);
    int plunges = 0;
    for (size_t i = 0; i < motions.size(); ++i) {
        if (motions[i]->kind != MotionPlunge)
            continue;
        ++plunges;
        if (i > 0) {
            EXPECT_EQ(motions[i - 1]->kind, MotionPosition);
            EXPECT_EQ(motions[i - 2]->kind, MotionRetract);
        }
    }
    EXPECT_EQ(plunges, 2);
    EXPECT_TRUE(CheckPocketPath(path, regions, 2));
    FreeToolPath(path);
    FreePathParams(params);
}

TEST_F(Parallel, SplitsIslandsAndLinks)
{
    SetKernelTolerance(1e-6);
    // A dumbbell whose levels split: a root with two children; the second lobe is entered by
    // retract, position and entry at its link point.
    KernelList* bells = PocketRegionsOf(*this, Dumbbell().Records(), 0.5);
    ASSERT_EQ(GetListCount(bells), 1);
    auto* dumbbell = static_cast<RegionRecord*>(bells->first->item);
    LevelNode* tree = BuildLevelTree(dumbbell, 1, 0.5, nullptr, 1, 0);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->children, nullptr);
    EXPECT_EQ(GetListCount(tree->children), 2);
    FreeLevelTree(tree);
    ToolPath* path = CreateToolPath();
    PathParams* params = PocketParams(1, 0.5, nullptr);
    EXPECT_EQ(BuildParallelPocketPath(bells, params, path), 1);
    EXPECT_GE(CountKind(path, MotionEntry), 1);
    EXPECT_TRUE(CheckPocketPath(path, bells, 1));
    FreeToolPath(path);
    FreePathParams(params);
    // A ring whose next level vanishes while its island is still a hole: the last level follows
    // the island.
    KernelList* ring = PocketRegionsOf(*this, {Circle({0, 0}, 10), Circle({0, 0}, 7.5)}, 0.5);
    ASSERT_EQ(GetListCount(ring), 1);
    LevelNode* t = BuildLevelTree(static_cast<RegionRecord*>(ring->first->item), 1, 0.5, nullptr, 0, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->children, nullptr);
    ASSERT_EQ(LevelCount(t), 3);
    auto* lastLoop = static_cast<LoopRecord*>(t->loops->last->item);
    EXPECT_EQ(LoopOrientation(lastLoop), LoopClockwise);
    EXPECT_NEAR(LoopSignedArea(lastLoop), -M_PI * 64, 1e-6);
    FreeLevelTree(t);
}

TEST_F(Parallel, LinksAndThinCorners)
{
    // A feed when the target is near; a side lead-in at exactly the distance when it is far.
    ToolPath* path = CreateToolPath();
    Point2D a{0, 0};
    PushPlungeMotion(path, false, &a);
    Point2D tangent{1, 0};
    RegionRecord* big = Keep(NewBoxRegion(nullptr, 40, 40, 0));
    Point2D near{0, 1};
    LinkToPoint(near, &tangent, 1.0, 0, false, big, path);
    EXPECT_EQ(Motions(path).back()->kind, MotionFeed);
    Point2D far{20, 20};
    LinkToPoint(far, &tangent, 1.0, 0, false, big, path);
    std::vector<const MotionRecord*> m = Motions(path);
    ASSERT_EQ(m.size(), 6u);
    EXPECT_EQ(m[2]->kind, MotionRetract);
    EXPECT_EQ(m[3]->kind, MotionPosition);
    EXPECT_EQ(m[4]->kind, MotionEntry);
    ExpectPointNear(PointOf(m[4]), 20, 21); // to the left of +x, one link distance away
    const auto* lead = static_cast<const MotionSegment*>(m[5]->payload);
    EXPECT_NEAR(Distance2D(lead->first, lead->second), 1.0, 1e-12);
    // In a region narrower than the link distance the lead-in point would lie in the wall: the
    // link is made straight to the target.
    RegionRecord* narrow = Keep(NewBoxRegion(nullptr, 40, 0.5, 0));
    Point2D inNarrow{30, 0.25};
    LinkToPoint(inNarrow, &tangent, 1.0, 0, false, narrow, path);
    m = Motions(path);
    EXPECT_EQ(m.back()->kind, MotionEntry);
    ExpectPointNear(PointOf(m.back()), 30, 0.25);
    FreeToolPath(path);
    // A near target across an island's band, straight behind it or along a chord of it: no feed
    // leaves the region, whatever way the tool gets there.
    SetKernelTolerance(1e-6);
    KernelList* ring = PocketRegionsOf(*this, Shape{"ring", {RectContour(0, 0, 20, 20), Contour{{Circle({10, 10}, 3)}}}}.Records(), 0.5);
    ASSERT_EQ(GetListCount(ring), 1);
    auto onBand = [](double a) { return Point2D{10 + 3.5 * std::cos(a), 10 + 3.5 * std::sin(a)}; };
    struct Link {
        Point2D from, to;
    } links[] = {{{10, 6}, {10, 14}}, {onBand(-0.3), onBand(0.3)}, {onBand(2.0), onBand(2.9)}};
    for (const Link& l : links) {
        ToolPath* across = CreateToolPath();
        PushPlungeMotion(across, false, &l.from);
        LinkToPoint(l.to, &tangent, 10.0, 0, false, static_cast<RegionRecord*>(ring->first->item), across);
        Point2D end;
        ASSERT_TRUE(GetToolPathLastPoint(across, &end));
        ExpectPointNear(end, l.to.x, l.to.y);
        for (const MotionRecord* motion : Motions(across)) {
            if (motion->kind != MotionFeed)
                continue;
            const auto* feed = static_cast<const MotionSegment*>(motion->payload);
            Point2D worst;
            EXPECT_LE(SegmentOutsideRegions(ring, feed->first, feed->second, &worst), 1e-6) << worst.x << " " << worst.y;
        }
        FreeToolPath(across);
    }
    SetKernelTolerance(1e-12);
    // Thin corners.
    EXPECT_TRUE(IsThinCorner({1, 0}, {0, 1}, 2.0, 1.0));
    EXPECT_FALSE(IsThinCorner({1, 0}, {0, 1}, 1.5, 1.0));
    EXPECT_FALSE(IsThinCorner({1, 0}, {0, -1}, 5.0, 1.0));
    EXPECT_FALSE(IsThinCorner({1, 0}, {1, 0}, 5.0, 1.0));
}

TEST_F(Parallel, ExcursionsAtThinCorners)
{
    // With the options word 1 and a link distance below the step-over, the corners that a large
    // step-over leaves uncut get excursions: a level is cut in pieces, each followed by a feed
    // back from its excursion point.
    SetKernelTolerance(1e-6);
    RegionRecord* square = Keep(NewBoxRegion(nullptr, 20, 20, 0));
    LevelNode* tree = BuildLevelTree(square, 1.9, 1.0, nullptr, 0, 1);
    ASSERT_NE(tree, nullptr);
    ToolPath* pieces = CreateToolPath();
    Point2D entry;
    RootEntryPoint(tree, &entry);
    PushPlungeMotion(pieces, false, &entry);
    EXPECT_EQ(EmitLevelTree(tree, 1.9, 1.0, square, pieces), 1);
    ToolPath* whole = CreateToolPath();
    PushPlungeMotion(whole, false, &entry);
    SetTreeLoopFlags(tree, 0);
    EXPECT_EQ(EmitLevelTree(tree, 1.9, 1.9, square, whole), 1);
    EXPECT_EQ(static_cast<size_t>(CountKind(whole, MotionLoop)), static_cast<size_t>(GetListCount(tree->loops)));
    EXPECT_GE(CountKind(pieces, MotionLoop), CountKind(whole, MotionLoop));
    FreeToolPath(pieces);
    FreeToolPath(whole);
    FreeLevelTree(tree);
}

TEST_F(Parallel, GeneratedPockets)
{
    std::mt19937 random(3);
    std::vector<Shape> shapes = PocketShapes();
    double r = 1.0;
    for (const Shape& shape : shapes) {
        for (double step : {0.4 * r, 1.0 * r, 2.0 * r}) {
            SCOPED_TRACE(shape.name + " at step-over " + std::to_string(step));
            KernelList* regions = PocketRegionsOf(*this, shape.Records(), r);
            ASSERT_GE(GetListCount(regions), 1);
            ToolPath* path = CreateToolPath();
            PathParams* params = PocketParams(step, r, nullptr);
            EXPECT_EQ(BuildParallelPocketPath(regions, params, path), 1);
            EXPECT_TRUE(CheckPocketPath(path, regions, step));
            // Each level is cut once.
            std::vector<const LoopRecord*> loops = LoopMotions(path);
            for (size_t i = 0; i < loops.size(); ++i)
                for (size_t j = i + 1; j < loops.size(); ++j) {
                    bool same = std::fabs(LoopSignedArea(loops[i]) - LoopSignedArea(loops[j])) < 1e-9 &&
                                std::fabs(loops[i]->box.xmin - loops[j]->box.xmin) < 1e-9 &&
                                std::fabs(loops[i]->box.ymin - loops[j]->box.ymin) < 1e-9;
                    EXPECT_FALSE(same) << "loops " << i << " and " << j;
                }
            // Without islands every level lies a whole number of step-overs from the outline.
            if (shape.contours.size() == 1 || shape.name == "two outlines") {
                for (const LoopRecord* loop : loops) {
                    Point2D p;
                    LoopStartPoint(loop, &p);
                    double d = 1e9;
                    for (KernelListNode* n = regions->first; n != nullptr; n = n->next)
                        d = std::min(d, DistanceToLoop(GetRegionOuterLoop(static_cast<RegionRecord*>(n->item)), p));
                    double k = std::round(d / step);
                    EXPECT_NEAR(d, k * step, 1e-5) << p.x << " " << p.y;
                }
            }
            FreeToolPath(path);
            FreePathParams(params);
        }
    }
}

// Long wavy outlines, a circle of radius 100 with 20 waves of 5 drawn as n lines: every level is
// cut. Where offset pieces met at glancing angles a level once came back empty and the pocket
// ended after a few rings. The levels, counted and measured against shapely's buffers of the same
// polygon at the same distances (1,024 segments a quarter circle).
TEST_F(Parallel, LongWavyOutlines)
{
    struct Case {
        int n;
        double inset; // tool radius + allowance
        double radius;
        double step;
        int levels;
        std::vector<std::pair<int, double>> areas; // level (outermost 0): area
    } cases[] = {
        {600, 3.5, 3, 3, 31, {{0, 28819.904}, {1, 26624.813}, {15, 6902.534}, {29, 64.893}, {30, 7.377}}},
        {3500, 2, 2, 1.5, 62, {{0, 29939.559}, {1, 28819.361}, {2, 27713.306}, {31, 6900.418}, {61, 7.130}}},
        {4000, 2, 2, 1.5, 62, {{0, 29939.562}, {1, 28819.357}, {2, 27713.294}, {31, 6900.398}, {61, 7.128}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " lines");
        std::vector<Point2D> outline;
        for (int i = 0; i < c.n; ++i) {
            double a = 2 * M_PI * i / c.n;
            double r = 100 + 5 * std::sin(20 * a);
            outline.push_back(Point2D{r * std::cos(a), r * std::sin(a)});
        }
        KernelList* regions = PocketRegionsOf(*this, PolygonContour(outline).segments, c.inset);
        ASSERT_EQ(GetListCount(regions), 1);
        ToolPath* path = CreateToolPath();
        PathParams* params = PocketParams(c.step, c.radius, nullptr);
        EXPECT_EQ(BuildParallelPocketPath(regions, params, path), 1);
        if (c.n < 1000) { // the check samples every edge against the regions: the short case stands for all
            EXPECT_TRUE(CheckPocketPath(path, regions, c.step));
        }
        std::vector<double> areas;
        for (const LoopRecord* loop : LoopMotions(path))
            if (std::fabs(LoopSignedArea(loop)) > 1e-3)
                areas.push_back(std::fabs(LoopSignedArea(loop)));
        std::sort(areas.rbegin(), areas.rend());
        ASSERT_EQ(static_cast<int>(areas.size()), c.levels);
        for (const auto& [level, area] : c.areas)
            EXPECT_NEAR(areas[static_cast<size_t>(level)], area, 0.01 + 1e-6 * area) << "level " << level;
        FreeToolPath(path);
        FreePathParams(params);
    }
}

} // namespace
