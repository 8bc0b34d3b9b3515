#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveRecord.h"
#include "kernel/curve/KernelList.h"
#include "kernel/region/LoopTransforms.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionBoolean.h"
#include "kernel/region/RegionBuild.h"
#include "tests/kernel/region/RegionTestSupport.h"
#include "tests/kernel/region/TestShapes.h"

namespace {

using Booleans = RegionFixture;

RegionRecord* Box(double x0, double y0, double x1, double y1)
{
    Point2D p[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    return NewPolygonRegion(p, 4);
}

struct Outcome {
    int count;
    double area;
};

template <class Op>
Outcome Apply(Op op, RegionRecord* a, RegionRecord* b)
{
    KernelList* out = op(a, b, nullptr);
    Outcome o{GetListCount(out), RegionListArea(out)};
    EXPECT_TRUE(ValidateRegions(out, 10 * KernelTol));
    FreeListAndItems(out, FreeRegion);
    return o;
}

TEST_F(Booleans, SquaresOverlappingTouchingAndNested)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        RegionRecord* a = Keep(Box(0, 0, 1, 1));
        RegionRecord* b = Keep(Box(0.5, 0, 1.5, 1));
        Outcome u = Apply(RegionUnion, a, b);
        Outcome i = Apply(RegionIntersection, a, b);
        Outcome d = Apply(RegionDifference, a, b);
        EXPECT_EQ(u.count, 1) << tol;
        EXPECT_NEAR(u.area, 1.5, 1e-12);
        EXPECT_EQ(i.count, 1);
        EXPECT_NEAR(i.area, 0.5, 1e-12);
        EXPECT_EQ(d.count, 1);
        EXPECT_NEAR(d.area, 0.5, 1e-12);
        // Sharing one side: the shared pieces run opposite ways.
        RegionRecord* c = Keep(Box(1, 0, 2, 1));
        Outcome side = Apply(RegionUnion, a, c);
        EXPECT_EQ(side.count, 1);
        EXPECT_NEAR(side.area, 2.0, 1e-12);
        EXPECT_EQ(Apply(RegionIntersection, a, c).count, 0);
        // An island inside: a hole in the difference, nothing new in the union.
        RegionRecord* island = Keep(NewCircleRegion({0.5, 0.5}, 0.2));
        KernelList* holed = RegionDifference(a, island, Regions());
        ASSERT_EQ(GetListCount(holed), 1);
        auto* r = static_cast<RegionRecord*>(holed->first->item);
        EXPECT_EQ(GetListCount(r->loops), 2);
        EXPECT_NEAR(RegionSignedArea(r), 1 - 0.04 * M_PI, 1e-12);
        EXPECT_TRUE(ValidateRegion(r));
        Outcome same = Apply(RegionUnion, a, island);
        EXPECT_EQ(same.count, 1);
        EXPECT_NEAR(same.area, 1.0, 1e-12);
    }
}

TEST_F(Booleans, NearVerticesSnapAndTinyEdgesGo)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        double near = 50 * KernelTol;
        RegionRecord* a = Keep(Box(0, 0, 1, 1));
        Point2D pb[4] = {{1 + near, 1 - near}, {2, 1}, {2, 2}, {1, 2}};
        RegionRecord* b = Keep(NewPolygonRegion(pb, 4));
        KernelList* out = RegionUnion(a, b, Regions());
        EXPECT_EQ(GetListCount(out), 2) << tol; // they meet at one point only
        EXPECT_TRUE(ValidateRegions(out, 10 * KernelTol));
        // B's corner now sits on A's corner.
        bool snapped = false;
        for (KernelListNode* n = GetRegionOuterLoop(b)->edges->first; n != nullptr; n = n->next) {
            Point2D s;
            EdgeStartPoint(static_cast<EdgeRecord*>(n->item), &s);
            snapped = snapped || PointsEqual(s, Point2D{1, 1});
        }
        EXPECT_TRUE(snapped);
        // An edge shorter than 100·tol disappears and its neighbours meet.
        Point2D pc[5] = {{0, 0}, {1, 0}, {1, 1}, {20 * KernelTol, 1}, {0, 1}};
        RegionRecord* c = Keep(NewPolygonRegion(pc, 5));
        ASSERT_EQ(GetLoopEdgeCount(GetRegionOuterLoop(c)), 5);
        RegionRecord* far = Keep(Box(5, 5, 6, 6));
        Apply(RegionUnion, c, far);
        EXPECT_EQ(GetLoopEdgeCount(GetRegionOuterLoop(c)), 4);
        EXPECT_TRUE(ValidateRegion(c));
    }
}

// An edge goes when its length is below 100·tol, to the last bit: lengths far from the limit and
// lengths within rounding steps of it on either side (the shape's own build moves the tiny edge's
// end by a few, so the length each shape holds is what decides).
TEST_F(Booleans, TinyEdgesGoBelowTheLimitOnly)
{
    std::vector<double> factors{0.5, 1.0, 2.0};
    for (double step = 1e-3; step > 1e-16; step /= 10) {
        factors.push_back(1.0 - step);
        factors.push_back(1.0 + step);
    }
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        double limit = 100.0 * KernelTol;
        int kept = 0;
        int gone = 0;
        for (double factor : factors) {
            Point2D p[5] = {{0, 0}, {1, 0}, {1, 1}, {limit * factor, 1}, {0, 1}};
            RegionRecord* shape = Keep(NewPolygonRegion(p, 5));
            LoopRecord* outer = GetRegionOuterLoop(shape);
            ASSERT_EQ(GetLoopEdgeCount(outer), 5);
            double shortest = HUGE_VAL;
            for (KernelListNode* n = outer->edges->first; n != nullptr; n = n->next)
                shortest = std::fmin(shortest, CurveLength(static_cast<EdgeRecord*>(n->item)->curve));
            bool goes = shortest < limit;
            (goes ? gone : kept) += 1;
            RegionRecord* far = Keep(Box(5, 5, 6, 6));
            Apply(RegionUnion, shape, far);
            EXPECT_EQ(GetLoopEdgeCount(GetRegionOuterLoop(shape)), goes ? 4 : 5) << tol << " " << factor << " " << shortest;
        }
        EXPECT_GT(kept, 1) << tol;
        EXPECT_GT(gone, 1) << tol;
    }
}

TEST_F(Booleans, ToleranceIsRestored)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        double eps = KernelEps;
        double t = KernelTol;
        double fine = KernelFineTol;
        RegionRecord* a = Keep(Box(0, 0, 1, 1));
        RegionRecord* b = Keep(Box(0.5, 0.5, 2, 2));
        Apply(RegionUnion, a, b);
        EXPECT_EQ(KernelEps, eps);
        EXPECT_EQ(KernelTol, t);
        EXPECT_EQ(KernelFineTol, fine);
        // A Boolean that gives nothing (a loop of no area) restores it as well.
        Point2D flat[3] = {{0, 0}, {1, 0}, {2, 0}};
        RegionRecord* line = Keep(NewPolygonRegion(flat, 3));
        if (line != nullptr)
            Apply(RegionIntersection, a, line);
        EXPECT_EQ(KernelEps, eps);
        EXPECT_EQ(KernelTol, t);
        EXPECT_EQ(KernelFineTol, fine);
    }
}

// A region of no area (a flat loop, out and back) takes no part: the other region is the union
// and the difference, and nothing is the intersection, each a result and not a failure.
TEST_F(Booleans, RegionsThatBoundNoAreaTakeNoPart)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        Point2D flat[4] = {{-1, 0}, {0.5, 0}, {3, 0}, {0.5, 0}};
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(::testing::Message() << "flat loop " << k << " at " << tol);
            RegionRecord* a = Keep(Box(0, 0, 1, 1));
            RegionRecord* line = Keep(NewPolygonRegion(flat, k == 0 ? 3 : 4));
            if (line == nullptr)
                continue;
            struct Row {
                KernelList* (*op)(RegionRecord*, RegionRecord*, KernelList*);
                RegionRecord* first;
                RegionRecord* second;
                int count;
            };
            for (const Row& row : {Row{RegionUnion, a, line, 1}, Row{RegionUnion, line, a, 1}, Row{RegionDifference, a, line, 1},
                                   Row{RegionDifference, line, a, 0}, Row{RegionIntersection, a, line, 0}, Row{RegionIntersection, line, a, 0}}) {
                KernelList* out = row.op(row.first, row.second, Regions());
                ASSERT_NE(out, nullptr);
                EXPECT_EQ(out->count, row.count);
                EXPECT_NEAR(RegionListArea(out), row.count, 1e-12);
                EXPECT_TRUE(ValidateRegions(out));
            }
        }
    }
}

// A result that cannot be made is a failure (null, nothing appended to the caller's list), never
// a list with nothing or part of the result in it. Here B's outline lacks the side that lies in
// A: its union with A does not need that side, its intersection with A and A less it do.
TEST_F(Booleans, AResultThatCannotBeMadeIsAFailure)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        auto openBar = [&]() {
            RegionRecord* b = Keep(Box(2, 1, 6, 2));
            LoopRecord* outer = GetRegionOuterLoop(b);
            auto* last = static_cast<EdgeRecord*>(outer->edges->last->item);
            RemoveNode(outer->edges, outer->edges->last);
            FreeEdge(last);
            outer->closed = 0;
            return b;
        };
        KernelList* out = Regions();
        EXPECT_EQ(RegionUnion(Keep(Box(0, 0, 4, 3)), openBar(), out), out);
        EXPECT_EQ(out->count, 1);
        EXPECT_NEAR(RegionListArea(out), 14.0, 1e-9);
        for (auto op : {RegionIntersection, RegionDifference}) {
            KernelList* kept = Regions();
            AppendItem(kept, Box(10, 10, 11, 11));
            EXPECT_EQ(op(Keep(Box(0, 0, 4, 3)), openBar(), kept), nullptr) << tol;
            EXPECT_EQ(kept->count, 1);
            EXPECT_EQ(op(Keep(Box(0, 0, 4, 3)), openBar(), nullptr), nullptr);
        }
        // A difference that fails makes the subtraction of a list fail, nothing appended.
        KernelList* islands = Regions();
        AppendItem(islands, openBar());
        regions.pop_back(); // the list owns it
        KernelList* rest = Regions();
        EXPECT_EQ(SubtractRegionList(Keep(Box(0, 0, 4, 3)), islands, rest), nullptr);
        EXPECT_EQ(rest->count, 0);
    }
}

TEST_F(Booleans, MergingAndSubtractingLists)
{
    KernelList* list = NewList();
    RegionRecord* first = Box(0, 0, 2, 2);
    RegionRecord* second = Box(10, 10, 11, 11);
    RegionRecord* third = Box(1, 1, 3, 3);
    AppendItem(list, first);
    AppendItem(list, second);
    AppendItem(list, third);
    KernelList* merged = MergeOverlappingRegions(list, Regions());
    ASSERT_EQ(GetListCount(merged), 2);
    bool secondKept = false;
    double area = 0;
    for (KernelListNode* n = merged->first; n != nullptr; n = n->next) {
        secondKept = secondKept || n->item == second;
        area += RegionSignedArea(static_cast<RegionRecord*>(n->item));
    }
    EXPECT_TRUE(secondKept);
    EXPECT_NEAR(area, 1 + 7, 1e-12);
    // A square minus two overlapping squares and one beside: the islands merge first.
    RegionRecord* plate = Keep(Box(0, 0, 10, 10));
    KernelList* holes = Regions();
    AppendItem(holes, Box(2, 2, 5, 5));
    AppendItem(holes, Box(4, 4, 6, 6));
    AppendItem(holes, Box(20, 20, 21, 21));
    KernelList* result = SubtractRegions(plate, holes, Regions());
    ASSERT_EQ(GetListCount(result), 1);
    EXPECT_NEAR(RegionListArea(result), 100 - (9 + 4 - 1), 1e-12);
    EXPECT_EQ(GetListCount(holes), 3); // the caller's islands stay
    EXPECT_NEAR(RegionSignedArea(plate), 100.0, 1e-12);
    EXPECT_TRUE(ValidateRegions(result));
}

TEST_F(Booleans, NestingOffsetLoops)
{
    KernelList* loops = NewList();
    Point2D big[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    Point2D hole[4] = {{2, 2}, {2, 8}, {8, 8}, {8, 2}};
    Point2D island[4] = {{4, 4}, {6, 4}, {6, 6}, {4, 6}};
    Point2D stray[4] = {{20, 0}, {20, 5}, {25, 5}, {25, 0}}; // a hole with nothing round it
    Point2D inStray[4] = {{21, 1}, {22, 1}, {22, 2}, {21, 2}};
    for (Point2D* p : {big, hole, island, stray, inStray})
        AppendItem(loops, NewPolygonLoop(p, 4));
    KernelList* regions = NestLoopsIntoRegions(loops, Regions());
    EXPECT_EQ(GetListCount(regions), 2);
    EXPECT_NEAR(RegionListArea(regions), 100 - 36 + 4, 1e-12);
    EXPECT_TRUE(ValidateRegions(regions));
    EXPECT_EQ(GetListCount(loops), 0);
    FreeList(loops);
}

TEST_F(Booleans, AreasAddUp)
{
    std::mt19937 random(11);
    std::vector<Shape> shapes = OffsetShapes(random);
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        for (size_t i = 0; i + 1 < shapes.size(); ++i) {
            const Shape& sa = shapes[i];
            const Shape& sb = shapes[i + 1];
            SCOPED_TRACE(sa.name + " and " + sb.name + " at " + std::to_string(tol));
            KernelList* la = Build(sa.Records());
            KernelList* lb = Build(sb.Records());
            if (GetListCount(la) != 1 || GetListCount(lb) != 1)
                continue;
            auto* a = static_cast<RegionRecord*>(la->first->item);
            auto* b = static_cast<RegionRecord*>(lb->first->item);
            // Move B onto A's middle, turned a little.
            BoundingBox boxA = GetRegionOuterLoop(a)->box;
            BoundingBox boxB = GetRegionOuterLoop(b)->box;
            Point2D ca;
            Point2D cb;
            GetBoxCentre(boxA, &ca);
            GetBoxCentre(boxB, &cb);
            TranslateRegion(b, Point2D{ca.x - cb.x + 1.3, ca.y - cb.y + 0.7});
            RotateRegion(b, ca, 0.37);
            double areaA = RegionSignedArea(a);
            double areaB = RegionSignedArea(b);
            auto copyA = [&] { return Keep(CopyRegion(a)); };
            auto copyB = [&] { return Keep(CopyRegion(b)); };
            Outcome u = Apply(RegionUnion, copyA(), copyB());
            Outcome n = Apply(RegionIntersection, copyA(), copyB());
            Outcome d = Apply(RegionDifference, copyA(), copyB());
            EXPECT_NEAR(u.area + n.area, areaA + areaB, 1e-7 * (areaA + areaB));
            EXPECT_NEAR(d.area + n.area, areaA, 1e-7 * areaA);
            EXPECT_GE(u.count, 1);
        }
    }
}

// Long stretches of edges far from the other region take the side of their first piece: wavy
// outlines of many edges, one moved across the other, with and without rows of round islands (a
// whole island is one such stretch, inside or outside the other region).
TEST_F(Booleans, WavyOutlinesWithIslands)
{
    auto shape = [](Point2D shift, Point2D islandShift, bool islands) {
        KernelList* loops = NewList();
        std::vector<Point2D> outline;
        for (int i = 0; i < 600; ++i) {
            double a = 2 * M_PI * i / 600;
            double r = 100 + 5 * std::sin(20 * a);
            outline.push_back(Point2D{shift.x + r * std::cos(a), shift.y + r * std::sin(a)});
        }
        AppendItem(loops, NewPolygonLoop(outline.data(), static_cast<int>(outline.size())));
        if (islands)
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    Point2D ring[16];
                    for (int k = 0; k < 16; ++k) {
                        double a = -2 * M_PI * k / 16;
                        ring[k] = Point2D{islandShift.x - 18 + 12 * i + 3 * std::cos(a), islandShift.y - 18 + 12 * j + 3 * std::sin(a)};
                    }
                    AppendItem(loops, NewPolygonLoop(ring, 16));
                }
        KernelList* regions = NestLoopsIntoRegions(loops, NewList());
        EXPECT_EQ(GetListCount(regions), 1);
        auto* region = static_cast<RegionRecord*>(regions->first->item);
        RemoveFirstNode(regions);
        FreeList(regions);
        FreeList(loops);
        return region;
    };
    struct Case {
        bool islands;
        Point2D shiftB;
        Point2D islandsB;
        int differences; // crescents of the outline, and of every island pair or island of B
    };
    // B's islands cross A's, or lie apart from them (whole islands in the other's material).
    for (const Case& c : {Case{false, {1.3, 0.65}, {0, 0}, 9}, Case{true, {1.3, 0.65}, {1.3, 0.65}, 9 + 16},
                          Case{true, {-1.3, -0.65}, {6, 6}, 9 + 16}}) {
        SCOPED_TRACE(::testing::Message() << c.islands << " " << c.shiftB.x << " " << c.islandsB.x);
        RegionRecord* a = Keep(shape(Point2D{0, 0}, Point2D{0, 0}, c.islands));
        RegionRecord* b = Keep(shape(c.shiftB, c.islandsB, c.islands));
        double areaA = RegionSignedArea(a);
        double areaB = RegionSignedArea(b);
        Outcome u = Apply(RegionUnion, Keep(CopyRegion(a)), Keep(CopyRegion(b)));
        Outcome n = Apply(RegionIntersection, Keep(CopyRegion(a)), Keep(CopyRegion(b)));
        Outcome d = Apply(RegionDifference, Keep(CopyRegion(a)), Keep(CopyRegion(b)));
        EXPECT_EQ(u.count, 1);
        EXPECT_EQ(n.count, 1);
        EXPECT_EQ(d.count, c.differences);
        EXPECT_NEAR(u.area + n.area, areaA + areaB, 1e-9 * areaA);
        EXPECT_NEAR(d.area + n.area, areaA, 1e-9 * areaA);
    }
}

} // namespace
