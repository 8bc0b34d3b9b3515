#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/LoopQueries.h"
#include "kernel/region/OffsetCore.h"
#include "kernel/region/OffsetOptions.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionBoolean.h"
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

TEST_F(Offsets, OneLoopNestsAsTheGeneralNestingDoes)
{
    // One loop of an offset goes into a region without a search; the general nesting of the same
    // loop gives the same: a region of a counter-clockwise loop, nothing of one thinner than the
    // tolerance, of a clockwise one or of one whose ends do not meet.
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        double w = 0.4 * KernelEps;
        struct Case {
            std::vector<Point2D> points;
            bool open;
            int regions;
        };
        const std::vector<Case> cases = {
            {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false, 1},
            {{{0, 0}, {1000, 0}, {1000, w}}, false, 0},
            {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, false, 0},
            {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 1}}, true, 0},
        };
        for (size_t c = 0; c < cases.size(); ++c) {
            std::vector<KernelList*> made;
            for (bool lone : {true, false}) {
                LoopRecord* loop = cases[c].open ? Chain(cases[c].points) : Polygon(cases[c].points);
                loop->closed = 1;
                KernelList* loops = NewList();
                AppendItem(loops, loop);
                KernelList* out = Regions();
                if (lone)
                    AssembleOffsetRegions(loops, true, out, nullptr);
                else
                    NestLoopsIntoRegions(loops, out);
                FreeListAndItems(loops, FreeLoop);
                made.push_back(out);
            }
            ASSERT_EQ(GetListCount(made[0]), cases[c].regions) << tol << " case " << c;
            ASSERT_EQ(GetListCount(made[1]), cases[c].regions) << tol << " case " << c;
            if (cases[c].regions == 1) {
                EXPECT_EQ(RegionListArea(made[0]), RegionListArea(made[1]));
                EXPECT_TRUE(ValidateRegions(made[0]));
            }
        }
    }
}

TEST_F(Offsets, LoopsThatMeetNoOtherResolveAsTheGeneralPathDoes)
{
    // Loops of which none meets another are kept or dropped whole without links and pieces; two
    // crossing squares far off send the same loops down the general path, which must keep the
    // same of them, in the same order, to the bit. Kept: an outline with its holes; dropped: a
    // hole within a hole, a loop within a hole, a loop of next to no area.
    auto square = [](double x0, double y0, double s, bool clockwise) {
        std::vector<Point2D> p = {{x0, y0}, {x0 + s, y0}, {x0 + s, y0 + s}, {x0, y0 + s}};
        if (clockwise)
            std::reverse(p.begin(), p.end());
        return p;
    };
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        double w = 0.4 * KernelEps;
        struct Case {
            std::vector<std::vector<Point2D>> loops;
            int kept;
        };
        const std::vector<Case> cases = {
            {{square(0, 0, 100, false), square(10, 10, 20, true), square(50, 50, 20, true)}, 3},
            {{square(0, 0, 100, false), square(10, 10, 40, true), square(20, 20, 10, true)}, 2},
            {{square(10, 10, 40, true), square(20, 20, 10, false), square(0, 0, 100, false)}, 2},
            {{square(0, 0, 100, false), {{200, 0}, {201, 0}, {201, w}}}, 1},
        };
        for (size_t c = 0; c < cases.size(); ++c) {
            std::vector<std::vector<LoopRecord*>> made;
            for (bool crossing : {false, true}) {
                KernelList* loops = NewList();
                for (const std::vector<Point2D>& points : cases[c].loops)
                    AppendItem(loops, Polygon(points));
                if (crossing) {
                    AppendItem(loops, Polygon(square(1000, 1000, 10, false)));
                    AppendItem(loops, Polygon(square(1005, 1005, 10, false)));
                }
                KernelList* out = ResolveLoopOverlaps(loops, nullptr);
                FreeListAndItems(loops, FreeLoop);
                std::vector<LoopRecord*> kept;
                for (KernelListNode* n = out->first; n != nullptr; n = n->next)
                    kept.push_back(Keep(static_cast<LoopRecord*>(n->item)));
                FreeList(out);
                made.push_back(kept);
            }
            ASSERT_EQ(made[0].size(), static_cast<size_t>(cases[c].kept)) << tol << " case " << c;
            ASSERT_GT(made[1].size(), made[0].size()) << tol << " case " << c;
            for (size_t k = 0; k < made[0].size(); ++k) {
                EXPECT_EQ(LoopSignedArea(made[0][k]), LoopSignedArea(made[1][k])) << tol << " case " << c << " loop " << k;
                EXPECT_EQ(GetLoopEdgeCount(made[0][k]), GetLoopEdgeCount(made[1][k]));
                EXPECT_EQ(made[0][k]->closed, 1);
                EXPECT_TRUE(ValidateLoop(made[0][k]));
            }
        }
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

// The exact sharp (style 1) or chamfered (style 2) offset of a polygon ring by d, each ring
// offset to the right of its running direction, for distances at which no edge vanishes: where
// the ring opens away from the offset (a left turn for d > 0, a right turn for d < 0) the corner
// is the meeting point of the two offset lines (sharp) or the two points tan(turn / 4) * |d| along
// them from where they leave the arc about the vertex (chamfered); elsewhere the offset lines meet.
std::vector<Point2D> CornerOffsetRing(const std::vector<Point2D>& ring, double d, int style)
{
    std::vector<Point2D> out;
    size_t n = ring.size();
    auto unit = [](const Point2D& a, const Point2D& b) {
        double l = std::hypot(b.x - a.x, b.y - a.y);
        return Point2D{(b.x - a.x) / l, (b.y - a.y) / l};
    };
    for (size_t i = 0; i < n; ++i) {
        const Point2D& p = ring[(i + n - 1) % n];
        const Point2D& v = ring[i];
        const Point2D& q = ring[(i + 1) % n];
        Point2D t1 = unit(p, v);
        Point2D t2 = unit(v, q);
        Point2D a{v.x + d * t1.y, v.y - d * t1.x}; // where the offset of the edge before ends
        Point2D b{v.x + d * t2.y, v.y - d * t2.x}; // where the offset of the edge after begins
        double cross = t1.x * t2.y - t1.y * t2.x;
        bool opens = d > 0 ? cross > 0 : cross < 0;
        if (opens && style == 2) {
            double turn = std::atan2(std::fabs(cross), t1.x * t2.x + t1.y * t2.y);
            double k = std::fabs(d) * std::tan(turn / 4);
            out.push_back(Point2D{a.x + k * t1.x, a.y + k * t1.y});
            out.push_back(Point2D{b.x - k * t2.x, b.y - k * t2.y});
            continue;
        }
        // The meeting point of the lines a + s t1 and b + u t2.
        double s = ((b.x - a.x) * t2.y - (b.y - a.y) * t2.x) / cross;
        out.push_back(Point2D{a.x + s * t1.x, a.y + s * t1.y});
    }
    return out;
}

double RingArea(const std::vector<Point2D>& ring)
{
    double a = 0;
    for (size_t i = 0; i < ring.size(); ++i)
        a += ring[i].x * ring[(i + 1) % ring.size()].y - ring[(i + 1) % ring.size()].x * ring[i].y;
    return a / 2;
}

double DistanceToRing(const std::vector<Point2D>& ring, const Point2D& p)
{
    double best = HUGE_VAL;
    for (size_t i = 0; i < ring.size(); ++i) {
        const Point2D& a = ring[i];
        const Point2D& b = ring[(i + 1) % ring.size()];
        double l2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
        double t = std::clamp(((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / l2, 0.0, 1.0);
        best = std::min(best, std::hypot(p.x - a.x - t * (b.x - a.x), p.y - a.y - t * (b.y - a.y)));
    }
    return best;
}

// One region of lines whose loops are the expected rings (in any order): areas, every expected
// corner among the loop's vertices, every vertex of the loop on the expected ring (the loop may
// split an offset line where a corner's lines begin), all to 1e-6.
::testing::AssertionResult IsRegionOfRings(const KernelList* regions, const std::vector<std::vector<Point2D>>& rings)
{
    if (GetListCount(regions) != 1)
        return ::testing::AssertionFailure() << GetListCount(regions) << " regions";
    auto* region = static_cast<RegionRecord*>(regions->first->item);
    if (GetListCount(region->loops) != static_cast<int>(rings.size()))
        return ::testing::AssertionFailure() << GetListCount(region->loops) << " loops";
    std::vector<bool> used(rings.size(), false);
    for (KernelListNode* n = region->loops->first; n != nullptr; n = n->next) {
        auto* loop = static_cast<LoopRecord*>(n->item);
        std::vector<Point2D> vertices;
        for (KernelListNode* e = loop->edges->first; e != nullptr; e = e->next) {
            auto* edge = static_cast<EdgeRecord*>(e->item);
            if (edge->curve->kind != CurveKindLine)
                return ::testing::AssertionFailure() << "an edge is not a line";
            Point2D v;
            EdgeStartPoint(edge, &v);
            vertices.push_back(v);
        }
        bool matched = false;
        for (size_t r = 0; r < rings.size() && !matched; ++r) {
            if (used[r] || std::fabs(LoopSignedArea(loop) - RingArea(rings[r])) > 1e-6)
                continue;
            bool all = true;
            for (const Point2D& c : rings[r]) {
                double d = HUGE_VAL;
                for (const Point2D& v : vertices)
                    d = std::min(d, std::hypot(v.x - c.x, v.y - c.y));
                all = all && d <= 1e-6;
            }
            for (const Point2D& v : vertices)
                all = all && DistanceToRing(rings[r], v) <= 1e-6;
            if (all)
                used[r] = matched = true;
        }
        if (!matched)
            return ::testing::AssertionFailure() << "a loop of area " << LoopSignedArea(loop) << " matches no expected ring";
    }
    return ::testing::AssertionSuccess();
}

TEST_F(Offsets, SharpAndChamferedCornersOfNonConvexRegions)
{
    std::vector<Point2D> l = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
    std::vector<Point2D> star = {{15.45, -3.92}, {28.48, -8.46}, {31.07, 5.10}, {41.52, 14.12}, {31.07, 23.13}, {28.48, 36.69},
                                 {15.45, 32.15}, {2.41, 36.69}, {-0.17, 23.13}, {-10.62, 14.12}, {-0.17, 5.10}, {2.41, -8.46}};
    std::vector<Point2D> outer = {{0, 0}, {30, 0}, {30, 30}, {0, 30}};
    std::vector<Point2D> island = {{10, 10}, {10, 20}, {20, 20}, {20, 10}}; // clockwise
    std::vector<Point2D> u = {{0, 0}, {30, 0}, {30, 20}, {20, 20}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
    struct Case {
        const char* what;
        std::vector<std::vector<Point2D>> rings; // outer ring first, counter-clockwise
        double d;
        int style;
        std::vector<std::vector<Point2D>> expected; // empty: CornerOffsetRing of every ring
    } cases[] = {
        {"an L grown, sharp", {l}, 1, 1, {}},
        {"an L grown, chamfered", {l}, 1, 2, {}},
        {"an L shrunk, sharp", {l}, -1, 1, {}},
        {"an L shrunk, chamfered", {l}, -1, 2, {}},
        {"a star shrunk, sharp", {star}, -2, 1, {}},
        {"a star shrunk, chamfered", {star}, -2, 2, {}},
        {"a star grown, sharp", {star}, 2, 1, {}},
        {"a star grown, chamfered", {star}, 2, 2, {}},
        {"a square with an island grown, sharp", {outer, island}, 1, 1, {}},
        {"a square with an island grown, chamfered", {outer, island}, 1, 2, {}},
        {"a square with an island shrunk, sharp", {outer, island}, -1, 1, {}},
        {"a square with an island shrunk, chamfered", {outer, island}, -1, 2, {}},
        // The corners at the tops of the arms meet over the slot, their lines along one line.
        {"a U whose slot closes, sharp", {u}, 7, 1, {{{-7, -7}, {37, -7}, {37, 27}, {-7, 27}}}},
    };
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(tol));
            std::vector<Segment> records;
            for (const std::vector<Point2D>& ring : c.rings)
                for (const Segment& s : PolygonContour(ring).segments)
                    records.push_back(s);
            KernelList* regions = Build(records);
            ASSERT_EQ(GetListCount(regions), 1);
            OffsetOptions* options = NewOffsetOptionsWithStyle(nullptr, static_cast<uint8_t>(c.style));
            KernelList* result = Regions();
            OffsetRegionList(static_cast<RegionRecord*>(regions->first->item), c.d, options, result);
            FreeOffsetOptions(options);
            std::vector<std::vector<Point2D>> expected = c.expected;
            if (expected.empty())
                for (const std::vector<Point2D>& ring : c.rings)
                    expected.push_back(CornerOffsetRing(ring, c.d, c.style));
            EXPECT_TRUE(IsRegionOfRings(result, expected));
            EXPECT_TRUE(ValidateRegions(result));
        }
    }
    // The L of the report: area 384 grown by 1 with sharp corners, 224 shrunk.
    EXPECT_NEAR(std::fabs(RingArea(CornerOffsetRing(l, 1, 1))), 384.0, 1e-12);
    EXPECT_NEAR(std::fabs(RingArea(CornerOffsetRing(l, -1, 1))), 224.0, 1e-12);
}

TEST_F(Offsets, HandCheckedShapesOffsetToTheirAreas)
{
    // Areas of the exact offsets (the sharp ones as mitred buffers, no mitre limit reached; the
    // round ones of polygons as buffers of 20,000 segments a quarter circle).
    struct Case {
        const char* file;
        double d;
        int style;
        int regions;
        double area;
    } cases[] = {
        // A circle of two half arcs, the second record running the other way.
        {"r11_circrev.txt", 1, 0, 1, 36 * M_PI},
        {"r11_circrev.txt", 1, 1, 1, 36 * M_PI},
        {"r11_circrev.txt", -1, 0, 1, 16 * M_PI},
        {"r11_circrev.txt", 1e-6, 0, 1, M_PI * (5 + 1e-6) * (5 + 1e-6)},
        {"r11_circrev.txt", -1e-6, 0, 1, M_PI * (5 - 1e-6) * (5 - 1e-6)},
        // A concave heptagon whose sharp spike's mitre reaches over the notch next to it.
        {"r13_hept.txt", 2, 1, 1, 94.72735178813802},
        {"r13_hept.txt", 2, 0, 1, 59.91222217},
        // A mitre of the inward offset runs through the far side and splits the region.
        {"r14_pent.txt", -1, 1, 2, 31.76538120862217},
        {"r14_pent.txt", -1, 0, 1, 35.00880985},
        // A square with a slit 3.8e-8 wide, grown: the corners' arcs meet over the closed slit.
        {"slit38.txt", 1, 0, 1, 140 + M_PI},
        {"slit38.txt", -1, 0, 1, 56 - M_PI / 2 - 5 * 3.8e-8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " by " + std::to_string(c.d) + " style " + std::to_string(c.style));
        KernelList* regions = Build(ReviewFixture(c.file));
        ASSERT_EQ(GetListCount(regions), 1);
        OffsetOptions* options = c.style != 0 ? NewOffsetOptionsWithStyle(nullptr, static_cast<uint8_t>(c.style)) : nullptr;
        KernelList* result = Regions();
        OffsetRegionList(static_cast<RegionRecord*>(regions->first->item), c.d, options, result);
        FreeOffsetOptions(options);
        EXPECT_EQ(GetListCount(result), c.regions);
        EXPECT_NEAR(RegionListArea(result), c.area, 1e-6);
        EXPECT_TRUE(ValidateRegions(result));
        // No arc without a radius: every arc turns about a centre at its radius from its ends.
        for (KernelListNode* r = result->first; r != nullptr; r = r->next) {
            for (KernelListNode* l = static_cast<RegionRecord*>(r->item)->loops->first; l != nullptr; l = l->next) {
                for (KernelListNode* e = static_cast<LoopRecord*>(l->item)->edges->first; e != nullptr; e = e->next) {
                    CurveRecord* curve = static_cast<EdgeRecord*>(e->item)->curve;
                    double radius = 0;
                    if (curve->kind == CurveKindArc && GetArcCurveRadius(curve, &radius)) {
                        EXPECT_GT(radius, 0);
                    }
                }
            }
        }
    }
}

TEST_F(Offsets, RoundCornersKeepTheRadiusOfTheDistance)
{
    // The square with a slit 3.8e-8 wide, grown: the two tiny arcs over the slit's far corners are
    // made meeting the lines beside them exactly and stay as made (or, too flat to tell, become
    // lines). Joining them again moved an end by rounding and remade such an arc from its other end
    // and tangent, which gave one of radius d / 2 in their place.
    for (double d : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(d);
        KernelList* regions = Build(ReviewFixture("slit38.txt"));
        ASSERT_EQ(GetListCount(regions), 1);
        KernelList* result = Regions();
        OffsetRegionList(static_cast<RegionRecord*>(regions->first->item), d, nullptr, result);
        ASSERT_EQ(GetListCount(result), 1);
        EXPECT_TRUE(ValidateRegions(result));
        const LoopRecord* loop = GetRegionOuterLoop(static_cast<RegionRecord*>(result->first->item));
        for (KernelListNode* e = loop->edges->first; e != nullptr; e = e->next) {
            CurveRecord* curve = static_cast<EdgeRecord*>(e->item)->curve;
            double radius = 0;
            if (curve->kind == CurveKindArc && GetArcCurveRadius(curve, &radius)) {
                EXPECT_NEAR(radius, d, 1e-6 * d);
            }
        }
    }
}

// Every edge's kind, running ends and box, bit for bit.
std::vector<double> EdgeBits(const KernelList* regions)
{
    std::vector<double> bits;
    for (KernelListNode* r = regions->first; r != nullptr; r = r->next)
        for (KernelListNode* l = static_cast<RegionRecord*>(r->item)->loops->first; l != nullptr; l = l->next)
            for (KernelListNode* e = static_cast<LoopRecord*>(l->item)->edges->first; e != nullptr; e = e->next) {
                auto* edge = static_cast<EdgeRecord*>(e->item);
                Point2D s;
                Point2D t;
                EdgeStartPoint(edge, &s);
                EdgeEndPoint(edge, &t);
                const BoundingBox& b = edge->curve->box;
                bits.insert(bits.end(), {double(edge->curve->kind), s.x, s.y, t.x, t.y, b.xmin, b.ymin, b.xmax, b.ymax});
            }
    return bits;
}

TEST_F(Offsets, OffsetsLeaveTheirSourceAsItWasAndComeOutAlikeEachTime)
{
    // Lines and arcs, with convex and concave joints, offset both ways in every corner
    // style: the source's edges stay as they were, and offsetting again (on records freed and
    // taken again in another order) gives the same edges bit for bit.
    std::vector<Shape> shapes = {Shape{"rounded rectangle", {RoundedRectangle(0, 0, 14, 8, 2)}}, Star(7, 6.0, 2.5),
                                 Shape{"concave arcs",
                                       {Contour{{Line({0, 0}, {10, 0}), Arc({10, 0}, {10, 8}, 0.4), Arc({10, 8}, {0, 8}, -0.3),
                                                 Line({0, 8}, {0, 0})}}}}};
    for (const Shape& shape : shapes) {
        KernelList* regions = Build(shape.Records());
        ASSERT_EQ(GetListCount(regions), 1) << shape.name;
        auto* region = static_cast<RegionRecord*>(regions->first->item);
        std::vector<double> source = EdgeBits(regions);
        for (double d : {1.5, -0.4}) {
            for (uint8_t style : {0, 1, 2}) {
                SCOPED_TRACE(shape.name + " " + std::to_string(d) + " " + std::to_string(style));
                OffsetOptions* options = NewOffsetOptionsWithStyle(nullptr, style);
                KernelList* first = Regions();
                OffsetRegionList(region, d, options, first);
                KernelList* second = Regions();
                OffsetRegionList(region, d, options, second);
                EXPECT_GE(GetListCount(first), 1);
                EXPECT_TRUE(ValidateRegions(first));
                EXPECT_EQ(EdgeBits(first), EdgeBits(second));
                EXPECT_EQ(EdgeBits(regions), source);
                FreeOffsetOptions(options);
            }
        }
    }
}

// The exact area of the offset of a counter-clockwise polygon by d (inwards for d < 0), corners
// round (style 0) or sharp (1), where no edge vanishes and only neighbouring edges' offsets meet:
// the strips along the edges, and at each corner the sector where the polygon opens away from the
// offset (round) or else the mitre or the strips' overlap, d * d * tan(turn / 2).
double PolygonOffsetArea(const std::vector<Point2D>& p, double d, int style)
{
    double area = 0;
    double perimeter = 0;
    double corners = 0;
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        const Point2D& a = p[(i + n - 1) % n];
        const Point2D& v = p[i];
        const Point2D& b = p[(i + 1) % n];
        area += (v.x * b.y - b.x * v.y) / 2;
        perimeter += std::hypot(b.x - v.x, b.y - v.y);
        double turn = std::atan2((v.x - a.x) * (b.y - v.y) - (v.y - a.y) * (b.x - v.x), (v.x - a.x) * (b.x - v.x) + (v.y - a.y) * (b.y - v.y));
        bool opens = d > 0 ? turn > 0 : turn < 0;
        corners += style == 0 && opens ? turn / 2 : std::tan(turn / 2);
    }
    return area + perimeter * d + d * d * corners;
}

TEST_F(Offsets, WavyOutlinesOfThousandsOfEdgesOffsetIntoOneRegion)
{
    // A wavy outline of n lines offset inwards by 1: the stretches between the raw offsets' many
    // nearly collinear joints close into one loop at any size. (Closing the gaps of a loop joins
    // lines that turn by less than 0.001 at a point of the chord between their far ends, which
    // moves such joints of a fine outline by up to about 3e-5: the area is compared to 1e-3, the
    // points' distance from the outline to 1e-4.)
    struct Case {
        int n;
        double tol;
    } cases[] = {{7750, 1e-12}, {8000, 1e-12}, {9000, 1e-12}, {10000, 1e-12}, {8000, 1e-6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " edges at " + std::to_string(c.tol));
        SetKernelTolerance(c.tol);
        std::vector<Point2D> outline;
        for (int i = 0; i < c.n; ++i) {
            double a = 2 * M_PI * i / c.n;
            double r = 100 + 5 * std::sin(20 * a);
            outline.push_back(Point2D{r * std::cos(a), r * std::sin(a)});
        }
        KernelList* regions = Build(PolygonContour(outline).segments);
        ASSERT_EQ(GetListCount(regions), 1);
        auto* region = static_cast<RegionRecord*>(regions->first->item);
        KernelList* result = Regions();
        OffsetRegionList(region, -1.0, nullptr, result);
        ASSERT_EQ(GetListCount(result), 1);
        EXPECT_TRUE(ValidateRegions(result));
        EXPECT_NEAR(RegionListArea(result), PolygonOffsetArea(outline, -1.0, 0), 1e-3);
        auto* loop = GetRegionOuterLoop(static_cast<RegionRecord*>(result->first->item));
        const LoopRecord* source = GetRegionOuterLoop(region);
        int k = 0;
        for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next, ++k) {
            if (k % 97 != 0)
                continue;
            Point2D p;
            EdgeStartPoint(static_cast<EdgeRecord*>(n->item), &p);
            EXPECT_NEAR(DistanceToLoop(source, p), 1.0, 1e-4) << p.x << " " << p.y;
        }
    }
}


TEST_F(Offsets, ConcaveJointsOfLinesGiveTheExactArea)
{
    // Where the offsets of two lines cross beside their joint, each is cut there: the wavy outline,
    // coarse (turns of a few degrees) and fine (glancing turns), shrunk and grown, and a square
    // whose side bends by 4e-8, give the exact areas, every other record reversed and all shuffled (edges running
    // both ways along their lines). The chamfer of a square is shorter than the cuts at its two
    // ends would take: its offset goes, the square of the shifted sides is left.
    auto wavy = [](int n) {
        std::vector<Point2D> outline;
        for (int i = 0; i < n; ++i) {
            double a = 2 * M_PI * i / n;
            double r = 100 + 5 * std::sin(20 * a);
            outline.push_back(Point2D{r * std::cos(a), r * std::sin(a)});
        }
        return outline;
    };
    std::vector<Point2D> coarse = wavy(300);
    std::vector<Point2D> fine = wavy(10000);
    std::vector<Point2D> bentIn = {{0, 0}, {5, 2e-7}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<Point2D> bentOut = {{0, 0}, {5, -2e-7}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<Point2D> chamfered = {{0, 0}, {10, 0}, {10, 9.9}, {9.9, 10}, {0, 10}};
    struct Case {
        const char* what;
        const std::vector<Point2D>& outline;
        double d;
        double area; // 0: PolygonOffsetArea
    } cases[] = {
        {"coarse wavy", coarse, -1.5, 0},  {"coarse wavy", coarse, 1.5, 0}, {"fine wavy", fine, -1, 0},
        {"fine wavy", fine, 1, 0},         {"bent in", bentIn, 1, 0},       {"bent in", bentIn, -1, 0},
        {"bent out", bentOut, 1, 0},       {"bent out", bentOut, -1, 0},    {"chamfered square", chamfered, -1, 64},
    };
    for (const Case& c : cases) {
        std::vector<Segment> records = PolygonContour(c.outline).segments;
        for (size_t i = 0; i < records.size(); i += 2)
            std::swap(records[i].p0, records[i].p1);
        std::shuffle(records.begin(), records.end(), std::mt19937(3));
        KernelList* regions = Build(records);
        ASSERT_EQ(GetListCount(regions), 1);
        for (int style : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + " by " + std::to_string(c.d) + " style " + std::to_string(style));
            OffsetOptions* options = style != 0 ? NewOffsetOptionsWithStyle(nullptr, static_cast<uint8_t>(style)) : nullptr;
            KernelList* result = Regions();
            OffsetRegionList(static_cast<RegionRecord*>(regions->first->item), c.d, options, result);
            FreeOffsetOptions(options);
            double expected = c.area != 0 ? c.area : PolygonOffsetArea(c.outline, c.d, style);
            EXPECT_EQ(GetListCount(result), 1);
            EXPECT_NEAR(RegionListArea(result), expected, 1e-9 * expected);
            EXPECT_TRUE(ValidateRegions(result));
        }
    }
}

TEST_F(Offsets, SharpInwardOffsetOfAThirtyThousandLineOutline)
{
    // Its concave joints meet at angles so glancing that a test point beside their crossing leaves
    // the distance by less than the rounding: the crossing's own sides hold there, and every
    // stretch is kept (the area is GEOS's mitred buffer of the same polygon).
    const int n = 30000;
    std::vector<Point2D> outline;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n;
        double r = 100 + 5 * std::sin(20 * a);
        outline.push_back(Point2D{r * std::cos(a), r * std::sin(a)});
    }
    KernelList* regions = Build(PolygonContour(outline).segments);
    ASSERT_EQ(GetListCount(regions), 1);
    OffsetOptions* options = NewOffsetOptionsWithStyle(nullptr, 1);
    KernelList* result = Regions();
    OffsetRegionList(static_cast<RegionRecord*>(regions->first->item), -1.0, options, result);
    FreeOffsetOptions(options);
    ASSERT_EQ(GetListCount(result), 1);
    EXPECT_NEAR(RegionListArea(result), 30694.2416036, 1e-3);
    EXPECT_TRUE(ValidateRegions(result));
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
