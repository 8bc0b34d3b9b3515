#include <gtest/gtest.h>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveRecord.h"
#include "kernel/curve/KernelList.h"
#include "kernel/region/LoopQueries.h"
#include "kernel/region/PocketRegions.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionBuild.h"
#include "tests/kernel/region/RegionTestSupport.h"

namespace {

using PocketRegions = RegionFixture;

TEST_F(PocketRegions, IslandsAreGrownAndCutAway)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        KernelList* square = Curves(RectContour(0, 0, 20, 20).segments);
        KernelList* island = Curves({Circle({10, 10}, 3)});
        for (double d : {2.0, -2.0}) {
            KernelList* out = Regions();
            EXPECT_EQ(BuildRegionsFromCurves(square, island, d, ChainGap(), out), 1) << tol;
            ASSERT_EQ(GetListCount(out), 1);
            auto* region = static_cast<RegionRecord*>(out->first->item);
            ASSERT_EQ(GetListCount(region->loops), 2);
            EXPECT_NEAR(RegionSignedArea(region), 400 - 25 * M_PI, 1e-7);
            EXPECT_TRUE(ValidateRegion(region, 10 * KernelTol));
        }
        // An island over the boundary: the outline follows the grown island.
        KernelList* edgeIsland = Curves(RectContour(15, 5, 25, 10).segments);
        KernelList* out = Regions();
        EXPECT_EQ(BuildRegionsFromCurves(square, edgeIsland, 1.0, ChainGap(), out), 1);
        ASSERT_EQ(GetListCount(out), 1);
        auto* region = static_cast<RegionRecord*>(out->first->item);
        EXPECT_EQ(GetListCount(region->loops), 1);
        // The grown island is [14, 26] x [4, 11] with round corners; two of them lie inside.
        EXPECT_NEAR(RegionSignedArea(region), 400 - (6 * 7 - 2 * (1 - M_PI / 4)), 1e-7);
        EXPECT_NEAR(GetRegionOuterLoop(region)->box.xmax, 20.0, 1e-9);
    }
}

TEST_F(PocketRegions, AnOutlineOfNearlyAWholeCircleHoldsItsIsland)
{
    // A round plate with a flat a hair wide (an arc a hair short of a whole turn and its chord) and
    // a round island, built as pocket milling builds them: one region, the island its hole.
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        for (double alpha : {0.3, 0.01, 0.005, 0.001, 0.0005}) {
            const double r = 30;
            KernelList* curves = NewList();
            curveLists.push_back(curves);
            AppendItem(curves, NewCircleCurve(Point2D{5, 8}, 3));
            AppendItem(curves, NewArcCurve(Point2D{0, 0}, r, -M_PI / 2 + alpha, 2 * M_PI - 2 * alpha, 1));
            AppendItem(curves, NewLineCurve(Point2D{-r * std::sin(alpha), -r * std::cos(alpha)},
                                            Point2D{r * std::sin(alpha), -r * std::cos(alpha)}));
            KernelList* out = Regions();
            EXPECT_EQ(BuildRegionsFromCurves(curves, nullptr, 0.0, 0.0001, out), 1) << tol << " " << alpha;
            ASSERT_EQ(GetListCount(out), 1) << tol << " " << alpha;
            auto* region = static_cast<RegionRecord*>(out->first->item);
            EXPECT_EQ(GetListCount(region->loops), 2) << tol << " " << alpha;
            const double flat = 0.5 * r * r * (2 * alpha - std::sin(2 * alpha));
            EXPECT_NEAR(RegionSignedArea(region), M_PI * r * r - flat - 9 * M_PI, 1e-6) << tol << " " << alpha;
            EXPECT_EQ(PointInRegion(region, Point2D{5, 8}), PointOutside) << tol << " " << alpha;
            EXPECT_EQ(PointInRegion(region, Point2D{0, 0}), PointInside) << tol << " " << alpha;
            EXPECT_EQ(PointInRegion(region, Point2D{-20, -10}), PointInside) << tol << " " << alpha;
            EXPECT_EQ(PointInRegion(region, Point2D{0, -30.5}), PointOutside) << tol << " " << alpha;
        }
    }
}

TEST_F(PocketRegions, IslandCurvesClosingTheBoundary)
{
    // Three sides of the pocket and, as an island curve, its left side: the island run is
    // offset into the pocket and joined to the boundary by connectors.
    for (int cornerMode : {0, 1}) {
        KernelList* boundary = Curves({Line({0, 0}, {20, 0}), Line({20, 0}, {20, 10}), Line({20, 10}, {0, 10})});
        KernelList* islands = Curves({Line({0, 10}, {0, 0})});
        KernelList* out = Regions();
        EXPECT_EQ(BuildPocketRegions(boundary, islands, -2.0, cornerMode, nullptr, 0.0, ChainGap(), out), 1) << cornerMode;
        ASSERT_EQ(GetListCount(out), 1);
        auto* region = static_cast<RegionRecord*>(out->first->item);
        LoopRecord* loop = GetRegionOuterLoop(region);
        EXPECT_EQ(loop->closed, 1);
        EXPECT_EQ(CountKind(loop, CurveKindArc), cornerMode == 0 ? 0 : 2);
        EXPECT_NEAR(loop->box.xmin, cornerMode == 0 ? 0.0 : 0.0, 1.0 + 1e-9);
        int mark2 = 0;
        for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next)
            mark2 += (static_cast<EdgeRecord*>(n->item)->flags & EdgeMark2) ? 1 : 0;
        EXPECT_EQ(mark2, 3); // two connectors and the offset island side
        if (cornerMode == 0) {
            EXPECT_NEAR(RegionSignedArea(region), 180.0, 1e-9);
        }
        EXPECT_EQ(GetListCount(boundary), 3); // the caller's curves stay
    }
    // A distance within KernelEps copies the region.
    RegionRecord* box = Keep(NewBoxRegion(nullptr, 4, 2, 0));
    KernelList* copy = OffsetRegionWithCorners(box, 1e-12, 0, Regions());
    ASSERT_EQ(GetListCount(copy), 1);
    EXPECT_DOUBLE_EQ(RegionSignedArea(static_cast<RegionRecord*>(copy->first->item)), 8.0);
}

TEST_F(PocketRegions, TaggedLoopsAndChains)
{
    KernelList* a = Curves(RectContour(0, 0, 10, 10).segments);
    KernelList* b = Curves({Line({20, 0}, {30, 0})});
    KernelList* loops = BuildTaggedLoops(a, 1, b, 2, ChainGap(), nullptr);
    ASSERT_EQ(GetListCount(loops), 1);
    EXPECT_EQ(GetListCount(a), 0);
    EXPECT_EQ(GetListCount(b), 1); // the open line went back to its list
    FreeListAndItems(loops, FreeLoop);

    // Closed loops become regions, open chains turn to start near the point; islands are cut.
    std::vector<Segment> records = RectContour(0, 0, 10, 10).segments;
    records.push_back(Line({30, 0}, {20, 0}));
    records.push_back(Line({20, 5}, {30, 5}));
    KernelList* curves = Curves(records);
    KernelList* island = Curves(RectContour(24, -1, 26, 6).segments);
    KernelList* regions = Regions();
    KernelList* chains = NewList();
    EXPECT_EQ(BuildRegionsAndChains(curves, island, 0.5, Point2D{19, 0}, ChainGap(), regions, chains), 1);
    EXPECT_EQ(GetListCount(regions), 1);
    EXPECT_EQ(GetListCount(chains), 4); // each line cut in two by the island
    for (KernelListNode* n = chains->first; n != nullptr; n = n->next) {
        Point2D s;
        LoopStartPoint(static_cast<LoopRecord*>(n->item), &s);
        EXPECT_TRUE(s.x < 24 || s.x > 26);
    }
    FreeListAndItems(chains, FreeLoop);
}

} // namespace
