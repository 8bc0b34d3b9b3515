/*
 * Tests loop and region queries on small hand-built shapes: edge and loop flag marks, turn angles
 * and smoothness, positions and lengths along a loop, even division of edges and loops, nearest
 * points between two loops, and interior points and axis extremes. Each test builds its own shapes
 * through the fixture. Tests that loop over TestTolerances call SetKernelTolerance first, so every
 * expectation must hold at each tolerance.
 */
#include <gtest/gtest.h>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/KernelList.h"
#include "kernel/region/LoopQueries.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionBuild.h"
#include "tests/kernel/region/RegionTestSupport.h"

namespace {

using Queries = RegionFixture;

TEST_F(Queries, MarksAndFlags)
{
    RegionRecord* region = Keep(NewBoxRegion(nullptr, 4, 2, 0));
    EdgeRecord* first = GetLoopFirstEdge(GetRegionOuterLoop(region));
    // As the expectations show, the marking calls replace the low bits (0x1 becomes 0x2 and back)
    // and leave the 0x0400 bit alone; the second edge, starting from zero, ends with mark 0x1.
    first->flags = 0x0401;
    MarkRegionEdges2(region);
    EXPECT_EQ(first->flags, 0x0402u);
    MarkRegionEdges1(region);
    EXPECT_EQ(first->flags, 0x0401u);
    EXPECT_EQ(EdgeAt(GetRegionOuterLoop(region), 1)->flags, 0x1u);
    OrRegionEdgeFlags(region, 0x10);
    EXPECT_EQ(FindRegionEdgeWithFlags(region, 0x400), first);
    // Only the first edge carries 0x400, so the first edge lacking it is edge 1.
    EXPECT_EQ(FirstEdgeWithoutFlags(GetRegionOuterLoop(region), 0x400), EdgeAt(GetRegionOuterLoop(region), 1));
    // After OrRegionEdgeFlags every edge of the outer loop has 0x10, so no edge lacks it and
    // nullptr comes back.
    EXPECT_EQ(LastEdgeWithoutFlags(GetRegionOuterLoop(region), 0x10), nullptr);
    ClearRegionEdgeFlags(region);
    EXPECT_EQ(first->flags, 0u);
    OrRegionLoopFlags(region, 0x40);
    EXPECT_EQ(GetRegionOuterLoop(region)->flags & 0x40u, 0x40u);
    ClearRegionLoopFlags(region);
    EXPECT_EQ(GetRegionOuterLoop(region)->flags, 0u);
}

TEST_F(Queries, TurnAnglesAndSmoothness)
{
    LoopRecord* square = Keep(Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    EdgeRecord* at = nullptr;
    EXPECT_NEAR(LoopMinTurnAngle(square, &at), M_PI / 2, 1e-12);
    EXPECT_EQ(at, GetLoopFirstEdge(square));
    // Reversing makes every corner turn the other way, so the smallest value reported rises from
    // π/2 to 3π/2.
    ReverseLoop(square);
    EXPECT_NEAR(LoopMinTurnAngle(square, &at), 3 * M_PI / 2, 1e-12);
    // The sharpest turn at the closing joint reports the last edge.
    LoopRecord* bent = Keep(Polygon({{0, 0}, {10, 0}, {20, 0.5}, {10, 5}}));
    // Starting at edge 1 moves the shallow joint at (10, 0), a turn of atan(0.5 / 10), to the
    // closing joint between the last edge and the first.
    ASSERT_TRUE(RotateLoopStartToEdge(bent, EdgeAt(bent, 1)));
    EXPECT_NEAR(LoopMinTurnAngle(bent, &at), std::atan2(0.5, 10), 1e-12);
    EXPECT_EQ(at, GetLoopLastEdge(bent));
    // Collinear joint, square corner, middle of an edge.
    LoopRecord* straight = Keep(Polygon({{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}}));
    // At t = 1, edge 0 ends at (2, 0), a straight joint, while edge 1 ends at the corner (4, 0); t
    // = 0.5 is mid-edge.
    EXPECT_TRUE(IsPositionSmooth(LoopPosition{EdgeAt(straight, 0), {1, 1}}));
    EXPECT_FALSE(IsPositionSmooth(LoopPosition{EdgeAt(straight, 1), {1, 1}}));
    EXPECT_TRUE(IsPositionSmooth(LoopPosition{EdgeAt(straight, 1), {0.5, 1}}));
    EXPECT_FALSE(IsLoopSmoothClosed(straight));
    LoopRecord* circle = Keep(NewCircleLoop({0, 0}, 3));
    EXPECT_TRUE(IsLoopSmoothClosed(circle));
    Point2D c;
    double r = 0;
    EXPECT_TRUE(IsArcLoop(circle, &c, &r));
    EXPECT_DOUBLE_EQ(r, 3.0);
    EXPECT_FALSE(IsArcLoop(straight, &c, &r));
}

TEST_F(Queries, PositionsAlongALoop)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        LoopRecord* square = Keep(Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
        EdgeRecord* e0 = EdgeAt(square, 0);
        EdgeRecord* e1 = EdgeAt(square, 1);
        // A difference of half the tolerance counts as the same position.
        EXPECT_EQ(CompareLoopPositions(e0, 0.5, e0, 0.5 + 0.5 * KernelTol), 0) << tol;
        EXPECT_EQ(CompareLoopPositions(e0, 0.7, e0, 0.5), 1);
        EXPECT_EQ(CompareLoopPositions(e0, 0.5, e1, 0.5), -1);
        EXPECT_DOUBLE_EQ(LoopLengthBetween(square, nullptr, nullptr), 16.0);
        LoopPosition a{e0, {0.25, 1}};
        LoopPosition b{e1, {0.5, 1}};
        // From (1, 0) on edge 0 to (4, 2) on edge 1: 3 along the bottom plus 2 up gives 5.
        EXPECT_DOUBLE_EQ(LoopLengthBetween(square, &a, &b), 5.0);
        LoopPosition found;
        // Going 4 forward from (1, 0) takes 3 to reach the corner and 1 more up edge 1, which is t
        // = 0.25 of its length 4.
        ASSERT_TRUE(PositionAtDistance(square, &a, nullptr, 4.0, 1, &found));
        EXPECT_EQ(found.edge, e1);
        EXPECT_NEAR(found.param.t, 0.25, 1e-12);
        // The 40 asked for is more than the 16 around the whole loop, so no position is found.
        EXPECT_FALSE(PositionAtDistance(square, &a, nullptr, 40.0, 1, &found));
        LoopPosition back{e1, {0.5, 1}};
        // Going 3 back from (4, 2) takes 2 down to the corner and 1 left along edge 0, to (3, 0),
        // which is t = 0.75.
        ASSERT_TRUE(PositionAtDistance(square, &back, nullptr, 3.0, -1, &found));
        EXPECT_EQ(found.edge, e0);
        EXPECT_NEAR(found.param.t, 0.75, 1e-12);
    }
}

TEST_F(Queries, EvenDivisions)
{
    EdgeRecord* line = NewEdge(nullptr, NewLineCurve({0, 0}, {4, 0}), 1);
    Point2D p[5];
    // Five points on a length of 4 give spacing 1, with both ends included.
    EXPECT_EQ(DivideEdgeEvenly(line, 5, nullptr, nullptr, p, nullptr), 5);
    for (int i = 0; i < 5; ++i)
        ExpectPointNear(p[i], i, 0);
    FreeEdge(line);
    EdgeRecord* dot = NewEdge(nullptr, NewLineCurve({0, 0}, {4, 0}), 1);
    // Setting both span ends to 0.5 shrinks the edge to the single point (2, 0), so all five
    // points fall there.
    SetCurveSpanT(dot->curve, 0.5, 0.5);
    EXPECT_EQ(DivideEdgeEvenly(dot, 5, nullptr, nullptr, p, nullptr), 5);
    for (int i = 0; i < 5; ++i)
        ExpectPointNear(p[i], 2, 0);
    FreeEdge(dot);

    LoopRecord* square = Keep(Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    Point2D q[9];
    LoopPosition at[9];
    // Nine points give eight steps of 2 around the perimeter of 16, so the first and last points
    // are both the start (0, 0).
    ASSERT_EQ(DivideLoopEvenly(square, 9, nullptr, nullptr, q, at), 9);
    Point2D expected[9] = {{0, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}, {2, 4}, {0, 4}, {0, 2}, {0, 0}};
    for (int i = 0; i < 9; ++i)
        ExpectPointNear(q[i], expected[i].x, expected[i].y);
    // One point is the start alone; none asked, none given.
    Point2D one[1] = {{-1, -1}};
    EXPECT_EQ(DivideLoopEvenly(square, 1, nullptr, nullptr, one, nullptr), 1);
    ExpectPointNear(one[0], 0, 0);
    EXPECT_EQ(DivideLoopEvenly(square, 0, nullptr, nullptr, one, nullptr), 0);
    EXPECT_EQ(DivideLoopEvenly(square, -3, nullptr, nullptr, one, nullptr), 0);
    // Between two positions.
    LoopPosition a{EdgeAt(square, 0), {0.5, 1}};
    LoopPosition b{EdgeAt(square, 1), {0.5, 1}};
    // Three points span the 4 from (2, 0) to (4, 2), with spacing 2, so the middle point is the
    // corner.
    ASSERT_EQ(DivideLoopEvenly(square, 3, &a, &b, q, nullptr), 3);
    ExpectPointNear(q[0], 2, 0);
    ExpectPointNear(q[1], 4, 0);
    ExpectPointNear(q[2], 4, 2);
}

TEST_F(Queries, PointNearAnotherLoop)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        RegionRecord* inner = Keep(NewCircleRegion({0, 0}, 10));
        RegionRecord* outer = Keep(NewCircleRegion({0, 0}, 11));
        LoopRecord* a = GetRegionOuterLoop(inner);
        LoopRecord* b = GetRegionOuterLoop(outer);
        ASSERT_EQ(GetLoopEdgeCount(a), 2); // two half circles
        Point2D pa;
        Point2D pb;
        LoopPosition at;
        // The circles are 1 apart, within the 1.5 asked for; the pair found lies at the top of
        // each circle.
        ASSERT_TRUE(FindPointNearLoop(a, b, 1.5, false, &pa, &pb, &at, nullptr)) << tol;
        ExpectPointNear(pa, 0, 10, 1e-6);
        ExpectPointNear(pb, 0, 11, 1e-6);
        EXPECT_EQ(at.edge, GetLoopFirstEdge(a));
        // A distance of 0.5 is less than the gap of 1, so nothing is found.
        EXPECT_FALSE(FindPointNearLoop(a, b, 0.5, false, &pa, &pb, nullptr, nullptr));
    }
    // An edge without extent is passed over instead of being sampled forever.
    KernelList* edges = NewList();
    EdgeRecord* dot = NewEdge(nullptr, NewLineCurve({0, 0}, {4, 0}), 1);
    SetCurveSpanT(dot->curve, 0.5, 0.5);
    AppendItem(edges, dot);
    AppendItem(edges, NewEdge(nullptr, NewLineCurve({0, 5}, {4, 5}), 1));
    LoopRecord* withDot = Keep(NewLoop(nullptr, edges));
    LoopRecord* line = Keep(Polygon({{0, 7}, {4, 7}}));
    Point2D pa;
    // The zero-length edge gives nothing; the edge at y = 5 lies 2 from the line at y = 7, inside
    // 2.5.
    EXPECT_TRUE(FindPointNearLoop(withDot, line, 2.5, false, &pa, nullptr, nullptr, nullptr));
    EXPECT_NEAR(pa.y, 5.0, 1e-12);
    // A distance of 1.0 is less than the gap of 2, so no point is found.
    EXPECT_FALSE(FindPointNearLoop(withDot, line, 1.0, true, &pa, nullptr, nullptr, nullptr));
}

TEST_F(Queries, InteriorPointsAndExtents)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        // The frame's inside is only the band one unit wide between the two squares, so the
        // interior point must land in it; both the region and the shape check this.
        Shape frame{"frame", {RectContour(0, 0, 10, 10), RectContour(1, 1, 9, 9)}};
        KernelList* regions = Build(frame.Records());
        auto* region = static_cast<RegionRecord*>(regions->first->item);
        Point2D p;
        ASSERT_TRUE(RegionInteriorPoint(region, &p));
        EXPECT_EQ(PointInRegion(region, p), PointInside) << p.x << " " << p.y;
        EXPECT_TRUE(frame.Inside(p));
        ASSERT_TRUE(LoopInteriorPoint(GetRegionOuterLoop(region), &p));
        EXPECT_EQ(PointInLoop(GetRegionOuterLoop(region), p), PointInside);
        double v = 0;
        // Axis 1 with direction +1 asks for the largest y, which is 10; axis 0 with direction -1
        // asks for the smallest x, which is 0.
        EXPECT_TRUE(LoopAxisExtreme(GetRegionOuterLoop(region), 1, 1, &v));
        EXPECT_DOUBLE_EQ(v, 10.0);
        EXPECT_TRUE(LoopAxisExtreme(GetRegionOuterLoop(region), 0, -1, &v));
        EXPECT_DOUBLE_EQ(v, 0.0);
        BoundingBox box;
        EXPECT_TRUE(LoopListBox(region->loops, &box));
        EXPECT_DOUBLE_EQ(box.xmax, 10.0);
    }
    LoopRecord* zig = Keep(Polygon({{0, 0}, {2, 2}, {4, 0}, {6, 2}}));
    KernelList* turns = NewList();
    // Along x the loop runs right three times and back once: two changes.
    EXPECT_EQ(CollectAxisTurns(zig, 0, turns), 2);
    FreeListAndItems(turns, FreeAxisTurn);
    turns = NewList();
    // Along y, all four edges alternate up and down, the closing edge included, which gives four
    // changes.
    EXPECT_EQ(CollectAxisTurns(zig, 1, turns), 4);
    FreeListAndItems(turns, FreeAxisTurn);
    Point2D low;
    Point2D high;
    // The lowest x is at (0, 0) and the highest is at (6, 2).
    EXPECT_TRUE(LoopAxisExtremePoints(zig, 0, &low, &high));
    ExpectPointNear(low, 0, 0);
    ExpectPointNear(high, 6, 2);
    // Every edge of the zigzag has extent, so the last edge is the one reported.
    EXPECT_EQ(LastEdgeWithExtent(zig), GetLoopLastEdge(zig));
}

} // namespace
