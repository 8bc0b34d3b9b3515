#include <gtest/gtest.h>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/KernelList.h"
#include "kernel/region/LoopEditing.h"
#include "kernel/region/LoopQueries.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionBuild.h"
#include "tests/kernel/region/RegionTestSupport.h"

namespace {

using Editing = RegionFixture;

TEST_F(Editing, CollinearLinesMergeUnlessTheirMarksDiffer)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        RegionRecord* region = Keep(NewPolygonRegion(
            std::vector<Point2D>{{0, 0}, {3, 0}, {6, 0}, {10, 0}, {10, 5}, {0, 5}}.data(), 6));
        MergeCollinearLines(region);
        EXPECT_EQ(GetLoopEdgeCount(GetRegionOuterLoop(region)), 4) << tol;
        EXPECT_TRUE(ValidateRegion(region));
        EXPECT_NEAR(RegionSignedArea(region), 50.0, 1e-9);

        RegionRecord* marked = Keep(NewPolygonRegion(
            std::vector<Point2D>{{0, 0}, {3, 0}, {6, 0}, {10, 0}, {10, 5}, {0, 5}}.data(), 6));
        LoopRecord* loop = GetRegionOuterLoop(marked);
        MarkRegionEdges1(marked);
        EdgeAt(loop, 1)->flags = EdgeMark2;
        MergeCollinearLines(marked);
        EXPECT_EQ(GetLoopEdgeCount(loop), 6);
    }
    // An open chain is not merged across its open ends.
    LoopRecord* open = Keep(Chain({{0, 0}, {5, 0}, {5, 5}, {-3, 5}, {-3, 0}, {-1, 0}}));
    EXPECT_EQ(MergeCollinearLinesOnce(open), 1);
    EXPECT_EQ(GetLoopEdgeCount(open), 5);
    LoopRecord* flat = Keep(Chain({{0, 0}, {5, 0}, {5, 5}, {8, 5}, {8, 0}, {10, 0}, {12, 0}}));
    EXPECT_TRUE(MergeHorizontalLines(flat));
    EXPECT_EQ(GetLoopEdgeCount(flat), 5);
}

struct ArcPair {
    EdgeRecord* a;
    EdgeRecord* b;
};

// Two arcs meeting at the origin; the second leaves at the angle delta from the first's end
// tangent (1, 0).
ArcPair ArcsMeeting(double delta)
{
    CurveRecord* a = NewArcCurveToEndTangent({-5, -2}, {0, 0}, {1, 0});
    CurveRecord* b = NewArcCurveFromStartTangent({0, 0}, {std::cos(delta), std::sin(delta)}, {5, -2});
    return ArcPair{NewEdge(nullptr, a, 1), NewEdge(nullptr, b, 1)};
}

TEST_F(Editing, SmoothingArcJoints)
{
    // A mismatch of 1e-5 rad is no tangent joint at KernelTol 1e-12: the curves stay.
    ArcPair off = ArcsMeeting(1e-5);
    CurveRecord* before = off.a->curve;
    SmoothArcJoint(off.a, off.b);
    EXPECT_EQ(off.a->curve, before);
    FreeEdge(off.a);
    FreeEdge(off.b);
    // Exactly tangent: rebuilt through the same points, one pass.
    ArcPair exact = ArcsMeeting(0.0);
    SmoothArcJoint(exact.a, exact.b);
    Point2D p;
    EdgeStartPoint(exact.a, &p);
    ExpectPointNear(p, -5, -2);
    EdgeEndPoint(exact.a, &p);
    ExpectPointNear(p, 0, 0);
    EdgeEndPoint(exact.b, &p);
    ExpectPointNear(p, 5, -2);
    FreeEdge(exact.a);
    FreeEdge(exact.b);
    // A joint that turns by 1e-3 rad is no tangent joint at KernelTol 1e-6 either, though
    // 1 - cos of the turn is below it: made tangent, the joint would move by half the turn in
    // length and both arcs with it.
    SetKernelTolerance(1e-6);
    ArcPair turning = ArcsMeeting(1e-3);
    before = turning.a->curve;
    CurveRecord* beforeB = turning.b->curve;
    SmoothArcJoint(turning.a, turning.b);
    EXPECT_EQ(turning.a->curve, before);
    EXPECT_EQ(turning.b->curve, beforeB);
    FreeEdge(turning.a);
    FreeEdge(turning.b);
    // Tangent only within the tolerance: the rebuilds end within their bound, the ends stay,
    // the two arcs still meet and the joint moves within the tolerance.
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        double delta = 0.5 * KernelTol;
        ArcPair near = ArcsMeeting(delta);
        SmoothArcJoint(near.a, near.b);
        Point2D end;
        Point2D start;
        EdgeEndPoint(near.a, &end);
        EdgeStartPoint(near.b, &start);
        EXPECT_LE(Distance2D(end, start), KernelEps) << tol;
        EdgeStartPoint(near.a, &p);
        ExpectPointNear(p, -5, -2, 1e-9);
        EdgeEndPoint(near.b, &p);
        ExpectPointNear(p, 5, -2, 1e-9);
        EXPECT_LE(Distance2D(end, Point2D{0, 0}), KernelTol);
        Point2D t1;
        Point2D t2;
        EdgeEndTangent(near.a, &t1);
        EdgeStartTangent(near.b, &t2);
        NormalizeVector(t1, &t1);
        NormalizeVector(t2, &t2);
        EXPECT_LE(Distance2D(t1, t2), KernelTol);
        FreeEdge(near.a);
        FreeEdge(near.b);
    }
}

TEST_F(Editing, MergingRegionEdgesRunsArcsForward)
{
    // A circle of two half arcs, the second given the other way round: chaining runs it
    // backwards, the merge turns its curve.
    KernelList* regions = Build({Arc({5, 0}, {-5, 0}, 1), Arc({5, 0}, {-5, 0}, -1)});
    auto* region = static_cast<RegionRecord*>(regions->first->item);
    EXPECT_EQ(GetLoopLastEdge(GetRegionOuterLoop(region))->direction, -1);
    double area = RegionSignedArea(region);
    MergeRegionListEdges(regions);
    for (KernelListNode* n = GetRegionOuterLoop(region)->edges->first; n != nullptr; n = n->next)
        EXPECT_EQ(static_cast<EdgeRecord*>(n->item)->direction, 1);
    EXPECT_NEAR(RegionSignedArea(region), area, 1e-9);
    EXPECT_NEAR(area, 25 * M_PI, 1e-9);
    EXPECT_TRUE(ValidateRegions(regions));
}

TEST_F(Editing, SplitsAtAxisExtremes)
{
    // Three quarters of a circle from 45 to 315 degrees, run clockwise.
    CurveRecord* arc = NewArcCurve({0, 0}, 2, M_PI / 4, 1.5 * M_PI, 1);
    EdgeRecord* edge = NewEdge(nullptr, arc, -1);
    KernelList* pieces = SplitEdgeAtAxisExtrema(edge, 1);
    ASSERT_NE(pieces, nullptr);
    ASSERT_EQ(GetListCount(pieces), 3);
    Point2D expected[4] = {{std::sqrt(2.0), -std::sqrt(2.0)}, {0, -2}, {0, 2}, {std::sqrt(2.0), std::sqrt(2.0)}};
    int i = 0;
    for (KernelListNode* n = pieces->first; n != nullptr; n = n->next, ++i) {
        auto* piece = static_cast<EdgeRecord*>(n->item);
        EXPECT_LT(piece->curve->start.t, piece->curve->end.t);
        Point2D s;
        Point2D e;
        EdgeStartPoint(piece, &s);
        EdgeEndPoint(piece, &e);
        ExpectPointNear(s, expected[i].x, expected[i].y, 1e-9);
        ExpectPointNear(e, expected[i + 1].x, expected[i + 1].y, 1e-9);
    }
    FreeListAndItems(pieces, FreeEdge);
    FreeEdge(edge);
    // In a loop the pieces replace the edge; a line has no interior extreme.
    RegionRecord* circle = Keep(NewCircleRegion({0, 0}, 3));
    SplitRegionAtAxisExtrema(circle, 0); // the x extremes are the halves' ends
    EXPECT_EQ(GetLoopEdgeCount(GetRegionOuterLoop(circle)), 2);
    SplitRegionAtAxisExtrema(circle, 1);
    EXPECT_EQ(GetLoopEdgeCount(GetRegionOuterLoop(circle)), 4);
    EXPECT_TRUE(ValidateRegion(circle));
    LoopRecord* tilted = Keep(Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    SplitLoopAtDirectionExtrema(tilted, M_PI / 4, 0);
    EXPECT_EQ(GetLoopEdgeCount(tilted), 4);
}

TEST_F(Editing, SplitByMarks)
{
    LoopRecord* loop = Keep(Chain({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}));
    uint32_t marks[5] = {1, 1, 0, 2, 2};
    for (int i = 0; i < 5; ++i)
        EdgeAt(loop, i)->flags = marks[i];
    KernelList* parts = SplitLoopByMarks(loop);
    ASSERT_EQ(GetListCount(parts), 3);
    auto* p0 = static_cast<LoopRecord*>(parts->first->item);
    auto* p1 = static_cast<LoopRecord*>(parts->first->next->item);
    auto* p2 = static_cast<LoopRecord*>(parts->last->item);
    EXPECT_EQ(GetLoopEdgeCount(p0), 2);
    EXPECT_EQ(p0->flags & EdgeMarkBits, EdgeMark1);
    EXPECT_EQ(GetLoopEdgeCount(p1), 1);
    EXPECT_EQ(p1->flags & EdgeMarkBits, 0u);
    EXPECT_EQ(GetLoopEdgeCount(p2), 2);
    EXPECT_EQ(p2->flags & EdgeMarkBits, EdgeMark2);
    FreeListAndItems(parts, FreeLoop);
}

TEST_F(Editing, CopyLoopSpanAcrossTheStart)
{
    LoopRecord* square = Keep(Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    CurveParam half{0.5, 1};
    KernelList* out = NewList();
    EXPECT_EQ(CopyLoopSpan(EdgeAt(square, 2), &half, EdgeAt(square, 0), &half, 0x100, out), 1);
    ASSERT_EQ(GetListCount(out), 3);
    Point2D s;
    Point2D e;
    EdgeStartPoint(static_cast<EdgeRecord*>(out->first->item), &s);
    EdgeEndPoint(static_cast<EdgeRecord*>(out->last->item), &e);
    ExpectPointNear(s, 2, 4);
    ExpectPointNear(e, 2, 0);
    EXPECT_EQ(EdgeAt(square, 3)->flags & 0x100, 0x100u);
    EXPECT_EQ(EdgeAt(square, 2)->flags & 0x100, 0u);
    EXPECT_EQ(EdgeAt(square, 0)->flags & 0x100, 0u);
    // A second copy over the marked edge skips it and says so.
    KernelList* again = NewList();
    EXPECT_EQ(CopyLoopSpan(EdgeAt(square, 2), &half, EdgeAt(square, 0), &half, 0x100, again), 0);
    EXPECT_EQ(GetListCount(again), 2);
    FreeListAndItems(out, FreeEdge);
    FreeListAndItems(again, FreeEdge);
}

TEST_F(Editing, ShortcutsBridgesAndTrims)
{
    LoopRecord* square = Keep(Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    // Cut off the corner (4, 0): from the middle of the bottom to the middle of the right side.
    CurveParam half{0.5, 1};
    ShortcutLoopSpan(square, EdgeAt(square, 0), half, EdgeAt(square, 1), half);
    EXPECT_EQ(GetLoopEdgeCount(square), 5);
    EXPECT_NEAR(LoopSignedArea(square), 14.0, 1e-12);
    EXPECT_TRUE(ValidateLoop(square));

    LoopRecord* gappy = Keep(Chain({{0, 0}, {4, 0}}));
    AppendItem(gappy->edges, NewEdge(gappy, NewLineCurve({4, 1}, {0, 1}), 1));
    BridgeLoopGaps(gappy);
    EXPECT_EQ(GetLoopEdgeCount(gappy), 3);
    EXPECT_TRUE(ValidateLoop(gappy));

    LoopRecord* box = Keep(Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    EdgeRecord* across = NewEdge(nullptr, NewLineCurve({-2, 2}, {6, 2}), 1);
    TrimEdgeStartAtLoop(across, box);
    Point2D s;
    EdgeStartPoint(across, &s);
    ExpectPointNear(s, 4, 2);
    FreeEdge(across);

    KernelList* loops = NewList();
    AppendItem(loops, Chain({{10, 0}, {11, 0}}));
    AppendItem(loops, Chain({{1, 0}, {2, 0}}));
    AppendItem(loops, Chain({{5, 0}, {6, 0}}));
    OrderLoopsByNearestEnds(loops, nullptr);
    Point2D first;
    LoopStartPoint(static_cast<LoopRecord*>(loops->first->next->item), &first);
    ExpectPointNear(first, 5, 0);
    FreeListAndItems(loops, FreeLoop);
}

TEST_F(Editing, FilletsAndExtensions)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        LoopRecord* square = Keep(Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
        EXPECT_TRUE(FilletLoopCorners(square, 1.0)) << tol;
        EXPECT_EQ(GetLoopEdgeCount(square), 8);
        EXPECT_NEAR(LoopSignedArea(square), 12.0 + M_PI, 1e-9);
        EXPECT_TRUE(ValidateLoop(square));
        // Tangent joints take no fillet: the copy is refused.
        EXPECT_EQ(FilletLoopCopy(square, 0.25), nullptr);
        LoopRecord* triangle = Keep(Polygon({{0, 0}, {4, 0}, {0, 4}}));
        LoopRecord* copy = Keep(FilletLoopCopy(triangle, 0.25));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(GetLoopEdgeCount(copy), 6);
        EXPECT_EQ(GetLoopEdgeCount(triangle), 3);
        EXPECT_TRUE(ValidateLoop(copy));
    }
    LoopRecord* line = Keep(Chain({{0, 0}, {1, 0}}));
    EXPECT_TRUE(ExtendOpenLoop(line, 1.0));
    Point2D s;
    Point2D e;
    LoopStartPoint(line, &s);
    LoopEndPoint(line, &e);
    ExpectPointNear(s, -1, 0);
    ExpectPointNear(e, 2, 0);
    LoopRecord* closed = Keep(Polygon({{0, 0}, {4, 0}, {4, 4}}));
    EXPECT_FALSE(ExtendOpenLoop(closed, 1.0));
}

} // namespace
