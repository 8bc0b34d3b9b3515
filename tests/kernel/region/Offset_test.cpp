#include <gtest/gtest.h>

#include <random>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/KernelList.h"
#include "kernel/region/LoopQueries.h"
#include "kernel/region/OffsetCore.h"
#include "kernel/region/OffsetOptions.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionBuild.h"
#include "kernel/region/RegionOffset.h"
#include "tests/kernel/region/RegionTestSupport.h"
#include "tests/kernel/region/TestShapes.h"

namespace {

using Offsets = RegionFixture;

KernelList* OffsetOf(LoopRecord* loop, double d, const OffsetOptions* options = nullptr)
{
    return OffsetLoop(loop, d, options, nullptr);
}

TEST_F(Offsets, SquareOutwardsWithEachCornerStyle)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        LoopRecord* square = Keep(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
        KernelList* round = OffsetOf(square, 1.0);
        ASSERT_EQ(GetListCount(round), 1) << tol;
        auto* loop = static_cast<LoopRecord*>(round->first->item);
        EXPECT_EQ(CountKind(loop, CurveKindLine), 4);
        EXPECT_EQ(CountKind(loop, CurveKindArc), 4);
        EXPECT_NEAR(LoopSignedArea(loop), 140 + M_PI, 1e-9);
        EXPECT_TRUE(ValidateLoop(loop));
        EXPECT_EQ(loop->source, square);
        FreeListAndItems(round, FreeLoop);
        // Sharp corners: each arc becomes two lines; style 2 three.
        for (uint8_t style : {1, 2}) {
            OffsetOptions* options = NewOffsetOptionsWithStyle(nullptr, style);
            KernelList* sharp = OffsetOf(square, 1.0, options);
            ASSERT_EQ(GetListCount(sharp), 1);
            auto* s = static_cast<LoopRecord*>(sharp->first->item);
            EXPECT_EQ(CountKind(s, CurveKindArc), 0);
            EXPECT_EQ(CountKind(s, CurveKindLine), 4 + 4 * (style == 1 ? 2 : 3));
            if (style == 1) {
                EXPECT_NEAR(LoopSignedArea(s), 144.0, 1e-9);
            }
            EXPECT_TRUE(ValidateLoop(s));
            FreeListAndItems(sharp, FreeLoop);
            FreeOffsetOptions(options);
        }
        // Inwards: a smaller square, and the source keeps its orientation.
        KernelList* inner = OffsetOf(square, -1.0);
        ASSERT_EQ(GetListCount(inner), 1);
        EXPECT_NEAR(LoopSignedArea(static_cast<LoopRecord*>(inner->first->item)), 64.0, 1e-9);
        EXPECT_EQ(LoopOrientation(square), LoopCounterClockwise);
        FreeListAndItems(inner, FreeLoop);
        // d = 0: an exact copy.
        KernelList* same = OffsetOf(square, 0.0);
        ASSERT_EQ(GetListCount(same), 1);
        EXPECT_DOUBLE_EQ(LoopSignedArea(static_cast<LoopRecord*>(same->first->item)), 100.0);
        FreeListAndItems(same, FreeLoop);
    }
}

TEST_F(Offsets, ClockwiseLoopsShrinkToTheRight)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        // A hole offset to the right: the concave corners cut it into four chains.
        LoopRecord* hole = Keep(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
        ReverseLoop(hole);
        KernelList* inner = OffsetOf(hole, 2.0);
        ASSERT_EQ(GetListCount(inner), 1) << tol;
        auto* loop = static_cast<LoopRecord*>(inner->first->item);
        EXPECT_NEAR(LoopSignedArea(loop), -36.0, 1e-9);
        EXPECT_EQ(CountKind(loop, CurveKindLine), 4);
        EXPECT_TRUE(ValidateLoop(loop));
        FreeListAndItems(inner, FreeLoop);
        // A clockwise L whose narrow arm (2 wide) closes: only the broad part is left, with the
        // round bulge that keeps 1.5 from the inner corner (2, 8).
        LoopRecord* ell = Keep(Polygon({{0, 0}, {2, 0}, {2, 8}, {10, 8}, {10, 14}, {0, 14}}));
        ReverseLoop(ell);
        KernelList* result = OffsetOf(ell, 1.5);
        ASSERT_EQ(GetListCount(result), 1);
        auto* broad = static_cast<LoopRecord*>(result->first->item);
        BoundingBox box = broad->box;
        EXPECT_NEAR(box.ymin, 8 + std::sqrt(2.0), 1e-9);
        EXPECT_NEAR(box.xmin, 1.5, 1e-9);
        EXPECT_LT(LoopSignedArea(broad), -21.0);
        EXPECT_GT(LoopSignedArea(broad), -21.1);
        FreeListAndItems(result, FreeLoop);
    }
}

TEST_F(Offsets, OpenPathsAreOffsetToOneSide)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        LoopRecord* path = Keep(Chain({{0, 0}, {10, 0}, {10, 10}}));
        KernelList* result = OffsetOf(path, 1.0);
        ASSERT_EQ(GetListCount(result), 1) << tol;
        auto* loop = static_cast<LoopRecord*>(result->first->item);
        EXPECT_EQ(loop->closed, 0);
        Point2D s;
        Point2D e;
        LoopStartPoint(loop, &s);
        LoopEndPoint(loop, &e);
        ExpectPointNear(s, 0, -1);
        ExpectPointNear(e, 11, 10);
        EXPECT_EQ(FindLoopEdgeWithFlags(loop, EdgeEndCap), nullptr);
        EXPECT_TRUE(ValidateLoop(loop));
        FreeListAndItems(result, FreeLoop);
    }
}

TEST_F(Offsets, CornerClasses)
{
    struct Case {
        const char* what;
        Segment a;
        Segment b;
        int cls;
    } cases[] = {
        {"left turn", Line({0, 0}, {1, 0}), Line({1, 0}, {1, 1}), 1},
        {"right turn", Line({0, 0}, {1, 0}), Line({1, 0}, {1, -1}), 3},
        {"straight on", Line({0, 0}, {1, 0}), Line({1, 0}, {2, 0}), 2},
        {"collinear lines doubling back", Line({0, 0}, {1, 0}), Line({1, 0}, {0, 0}), 3},
        // Doubling back along a half circle: the side it bends to decides.
        {"back along an arc bending left", Line({0, 0}, {1, 0}), Arc({1, 0}, {1, 2}, -1), 1},
        {"back along an arc bending right", Line({0, 0}, {1, 0}), Arc({1, 0}, {1, -2}, 1), 3},
    };
    for (const Case& c : cases) {
        EdgeRecord* a = NewEdge(nullptr, CurveOf(c.a), 1);
        EdgeRecord* b = NewEdge(nullptr, CurveOf(c.b), 1);
        EXPECT_EQ(ClassifyCorner(a, b, nullptr, nullptr), c.cls) << c.what;
        EXPECT_EQ(a->cornerClass, c.cls) << c.what;
        FreeEdge(a);
        FreeEdge(b);
    }
}

TEST_F(Offsets, OverriddenDistances)
{
    LoopRecord* square = Keep(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    EdgeRecord* bottom = GetLoopFirstEdge(square);
    OffsetOptions* options = NewOffsetOptions();
    AddOffsetOverrideRef(bottom, nullptr, 3.0, &options->overrides);
    EXPECT_DOUBLE_EQ(MaxOffsetDistance(-1.0, options->overrides), -3.0);
    EXPECT_DOUBLE_EQ(EffectiveOffsetDistance(1.0, options), 3.0);
    double got = 0;
    EXPECT_NE(FindOffsetOverride(options->overrides, bottom, -1.0, &got), nullptr);
    EXPECT_DOUBLE_EQ(got, -3.0);
    // Within KernelEps of zero the stored sign stays.
    AddOffsetOverrideRef(square, nullptr, -2.0, &options->overrides);
    FindOffsetOverride(options->overrides, square, 0.0, &got);
    EXPECT_DOUBLE_EQ(got, -2.0);
    FindOffsetOverride(options->overrides, GetLoopLastEdge(square), 5.0, &got);
    EXPECT_DOUBLE_EQ(got, 5.0);
    // Inwards by 1, the bottom by 3: a 6 x 8 rectangle from y = 3.
    KernelList* result = OffsetOf(square, -1.0, options);
    ASSERT_EQ(GetListCount(result), 1);
    auto* loop = static_cast<LoopRecord*>(result->first->item);
    EXPECT_NEAR(loop->box.ymin, 3.0, 1e-9);
    EXPECT_NEAR(LoopSignedArea(loop), 8.0 * 6.0, 1e-9);
    FreeListAndItems(result, FreeLoop);
    // Outwards the two distances meet at the corners with a bridge.
    KernelList* grown = OffsetOf(square, 1.0, options);
    ASSERT_EQ(GetListCount(grown), 1);
    auto* big = static_cast<LoopRecord*>(grown->first->item);
    EXPECT_NEAR(big->box.ymin, -3.0, 1e-9);
    EXPECT_NEAR(big->box.xmin, -1.0, 1e-9);
    EXPECT_EQ(big->closed, 1);
    FreeListAndItems(grown, FreeLoop);
    // Two edges with the distances 1 and 2 start two chains and get no corner edge.
    KernelList* overrides = NewList();
    AddOffsetOverride(bottom, nullptr, 2.0, overrides);
    KernelList* work = NewList();
    KernelList* copies = CopyLoopForOffset(square, 1.0, overrides, work);
    KernelList* chains = BuildRawOffsetChains(square, copies, 1.0, work, nullptr);
    ASSERT_NE(chains, nullptr);
    EXPECT_EQ(GetListCount(chains), 2);
    auto* firstChain = static_cast<LoopRecord*>(chains->first->item);
    EXPECT_EQ(GetLoopEdgeCount(firstChain), 1);
    FreeListAndItems(chains, FreeLoop);
    FreeOffsetOverrideList(work);
    FreeOffsetOverrideList(overrides);
    FreeOffsetOptions(options);
}

TEST_F(Offsets, BridgesBetweenDistances)
{
    // A horizontal piece at distance 1 and a vertical one at 2 meeting at a right angle.
    LoopRecord* a = Keep(Chain({{0, -1}, {10, -1}}));
    LoopRecord* b = Keep(Chain({{12, 0}, {12, 10}}));
    EXPECT_EQ(BridgeOffsetPieces(a, b, 1.0, 2.0, nullptr), 1);
    EXPECT_EQ(CountKind(a, CurveKindLine), 2);
    EXPECT_EQ(CountKind(a, CurveKindArc), 1);
    Point2D e;
    LoopEndPoint(a, &e);
    Point2D s;
    LoopStartPoint(b, &s);
    EXPECT_LE(Distance2D(e, s), 1e-9);
    // Equal distances: no bridge.
    LoopRecord* c = Keep(Chain({{0, 0}, {1, 0}}));
    LoopRecord* d = Keep(Chain({{2, 1}, {2, 2}}));
    EXPECT_EQ(BridgeOffsetPieces(c, d, 1.0, 1.0, nullptr), 0);
    // Parallel tangents (a smooth joint between two distances): one straight line.
    LoopRecord* f = Keep(Chain({{0, 0}, {5, 0}}));
    LoopRecord* g = Keep(Chain({{5, 1}, {10, 1}}));
    EXPECT_EQ(BridgeOffsetPieces(f, g, 1.0, 2.0, nullptr), 1);
    EXPECT_EQ(GetLoopEdgeCount(f), 2);
    LoopEndPoint(f, &e);
    ExpectPointNear(e, 5, 1);
    for (KernelListNode* n = f->edges->first; n != nullptr; n = n->next) {
        Point2D p;
        EdgeStartPoint(static_cast<EdgeRecord*>(n->item), &p);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

TEST_F(Offsets, RegionsOffsetAndNest)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        // A frame whose hole grows past the outer boundary leaves nothing.
        KernelList* regions = Build(Shape{"frame", {RectContour(0, 0, 10, 10), RectContour(2, 2, 8, 8)}}.Records());
        auto* frame = static_cast<RegionRecord*>(regions->first->item);
        KernelList* gone = Regions();
        OffsetRegionList(frame, -1.5, nullptr, gone);
        EXPECT_EQ(GetListCount(gone), 0) << tol;
        KernelList* thin = Regions();
        OffsetRegionList(frame, -0.5, nullptr, thin);
        ASSERT_EQ(GetListCount(thin), 1);
        EXPECT_NEAR(RegionListArea(thin), 81.0 - (7.0 * 7.0 - (4 - M_PI) * 0.25), 1e-9);
        EXPECT_TRUE(ValidateRegions(thin));
        // A dumbbell shrunk past half its neck falls apart into its two ends.
        KernelList* bells = Build(Dumbbell().Records());
        KernelList* parts = Regions();
        OffsetRegionList(static_cast<RegionRecord*>(bells->first->item), -1.5, nullptr, parts);
        EXPECT_EQ(GetListCount(parts), 2);
        EXPECT_TRUE(ValidateRegions(parts));
        KernelList* joined = Regions();
        OffsetRegionList(static_cast<RegionRecord*>(bells->first->item), -0.5, nullptr, joined);
        EXPECT_EQ(GetListCount(joined), 1);
        // Only the outer loop: the holes stay as they are.
        KernelList* outerOnly = Regions();
        OffsetRegionOuter(frame, 1.0, nullptr, outerOnly);
        ASSERT_EQ(GetListCount(outerOnly), 1);
        EXPECT_NEAR(RegionListArea(outerOnly), 140 + M_PI - 36.0, 1e-9);
    }
}

TEST_F(Offsets, RepeatedOffsetsAndSlots)
{
    LoopRecord* square = Keep(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    LoopRecord* rings[4];
    EXPECT_EQ(OffsetLoopRepeated(square, -1.0, 4, nullptr, rings), 4);
    EXPECT_NEAR(LoopSignedArea(rings[3]), 16.0, 1e-9);
    for (LoopRecord* r : rings)
        FreeLoop(r);
    LoopRecord* more[8] = {};
    EXPECT_EQ(OffsetLoopRepeated(square, -2.0, 8, nullptr, more), 3);
    for (LoopRecord* r : more)
        FreeLoop(r);
    KernelList* levels[8] = {};
    EXPECT_EQ(OffsetLoopLevels(square, -2.0, 8, nullptr, levels), 3);
    for (KernelList* l : levels)
        FreeListAndItems(l, FreeLoop);
    LoopRecord* slot = Keep(NewSlotLoop({0, 0}, {10, 0}, 1.0));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(GetLoopEdgeCount(slot), 4);
    EXPECT_EQ(slot->closed, 1);
    EXPECT_NEAR(std::fabs(LoopSignedArea(slot)), 20 + M_PI, 1e-9);
    EXPECT_TRUE(ValidateLoop(slot));
}

TEST_F(Offsets, GeneratedShapesOffsetToTheirDistance)
{
    std::mt19937 random(5);
    std::vector<Shape> shapes = OffsetShapes(random);
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        for (const Shape& shape : shapes) {
            KernelList* regions = Build(shape.Records());
            for (double d : {0.7, -0.7, 1.6, -1.6}) {
                SCOPED_TRACE(shape.name + " by " + std::to_string(d) + " at " + std::to_string(tol));
                KernelList* result = Regions();
                for (KernelListNode* n = regions->first; n != nullptr; n = n->next)
                    OffsetRegionList(static_cast<RegionRecord*>(n->item), d, nullptr, result);
                EXPECT_TRUE(ValidateRegions(result));
                if (d > 0) {
                    EXPECT_GE(GetListCount(result), 1);
                }
                for (const Point2D& p : SamplePoints(result)) {
                    EXPECT_NEAR(shape.Distance(p), std::fabs(d), 1e-7) << p.x << " " << p.y;
                    if (shape.Distance(p) > 0.5 * std::fabs(d)) {
                        EXPECT_EQ(shape.Inside(p), d < 0) << p.x << " " << p.y;
                    }
                }
            }
        }
    }
}

TEST_F(Offsets, ConvexPolygonAreaFormulas)
{
    std::vector<Point2D> pts = {{0, 0}, {8, -1}, {12, 4}, {7, 9}, {1, 6}};
    Contour c = PolygonContour(pts);
    double area = c.Area();
    double perimeter = 0;
    double tanSum = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Point2D& p = pts[i];
        const Point2D& q = pts[(i + 1) % pts.size()];
        const Point2D& r = pts[(i + 2) % pts.size()];
        perimeter += std::hypot(q.x - p.x, q.y - p.y);
        double turn = std::atan2(r.y - q.y, r.x - q.x) - std::atan2(q.y - p.y, q.x - p.x);
        turn = std::fmod(turn + 4 * M_PI, 2 * M_PI);
        tanSum += std::tan(turn / 2);
    }
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        for (double d : {0.5, 2.0}) {
            KernelList* regions = Build(c.segments);
            auto* region = static_cast<RegionRecord*>(regions->first->item);
            KernelList* round = Regions();
            OffsetRegionList(region, d, nullptr, round);
            EXPECT_NEAR(RegionListArea(round), area + perimeter * d + M_PI * d * d, 1e-8);
            OffsetOptions* options = NewOffsetOptionsWithStyle(nullptr, 1);
            KernelList* sharp = Regions();
            OffsetRegionList(region, d, options, sharp);
            FreeOffsetOptions(options);
            EXPECT_NEAR(RegionListArea(sharp), area + perimeter * d + d * d * tanSum, 1e-8);
            EXPECT_TRUE(ValidateRegions(sharp));
        }
    }
}

} // namespace
