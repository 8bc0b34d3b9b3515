/*
 * Tests for the region kernel's edge and loop records: when a loop counts as closed, how edge
 * copies keep their source and joint data, how spans and trims cut edges (also across a circle's
 * seam), how loops join and hand over their edges, and how region copies keep their identity.
 * Loops and regions passed to Keep are freed by the fixture's TearDown; edges made alone, and
 * loops not kept, are freed by the test itself.
 */
#include <gtest/gtest.h>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/LoopQueries.h"
#include "kernel/region/RegionBuild.h"
#include "kernel/region/RegionRecords.h"
#include "tests/kernel/region/RegionTestSupport.h"

namespace {

using Records = RegionFixture;

// A loop is closed when its ends lie within KernelEps on each axis. The near chain ends 0.9·eps
// from its start on both axes and is closed, so its first and last edges link to each other. The
// far chain is 1.1·eps off in y, so it stays open and its end edges have no neighbours.
TEST_F(Records, ClosedRuleAtTheTolerance)
{
    // Each tolerance is set in turn; the fixture's ScopedTolerance restores the one in force
    // before the test.
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        // Read after each SetKernelTolerance so the gaps are measured against the tolerance just
        // set.
        double eps = KernelEps;
        LoopRecord* near = Keep(Chain({{0, 0}, {10, 0}, {10, 10}, {0.9 * eps, 0.9 * eps}}));
        LoopRecord* far = Keep(Chain({{0, 0}, {10, 0}, {10, 10}, {0, 1.1 * eps}}));
        EXPECT_EQ(near->closed, 1) << tol;
        EXPECT_EQ(far->closed, 0) << tol;
        EXPECT_EQ(PrevEdge(GetLoopFirstEdge(near)), GetLoopLastEdge(near));
        EXPECT_EQ(NextEdge(GetLoopLastEdge(near)), GetLoopFirstEdge(near));
        EXPECT_EQ(PrevEdge(GetLoopFirstEdge(far)), nullptr);
        EXPECT_EQ(NextEdge(GetLoopLastEdge(far)), nullptr);
    }
}

// An empty loop is open when made, but UpdateLoopClosed returns 0 without overwriting the field,
// so a value set by hand stays.
TEST_F(Records, EmptyLoopIsOpenAndKeepsItsClosedField)
{
    LoopRecord* loop = Keep(NewLoop(nullptr, NewList()));
    EXPECT_EQ(loop->closed, 0);
    loop->closed = 1;
    EXPECT_EQ(UpdateLoopClosed(loop), 0);
    EXPECT_EQ(loop->closed, 1);
    EXPECT_EQ(GetLoopFirstEdge(loop), nullptr);
}

// A copy of a copy still names the first edge and its serial as its source. Flags, corner class,
// joint parameter and direction are carried over, the partner is not, and each copy gets its own
// curve record.
TEST_F(Records, CopiesNameTheHeadOfTheirChainAndKeepJointData)
{
    EdgeRecord* edge = NewEdge(nullptr, NewLineCurve({0, 0}, {4, 0}), -1);
    edge->flags = 0x41;
    edge->cornerClass = 3;
    edge->jointParam = CurveParam{0.25, 1};
    EdgeRecord* partner = NewEdge(nullptr, NewLineCurve({0, 1}, {4, 1}), 1);
    edge->partner = partner;
    EdgeRecord* copy = CopyEdge(edge);
    EdgeRecord* copyOfCopy = CopyEdge(copy);
    EXPECT_EQ(copy->source, edge);
    EXPECT_EQ(copyOfCopy->source, edge);
    EXPECT_EQ(copyOfCopy->sourceSerial, edge->serial);
    EXPECT_EQ(copyOfCopy->partner, nullptr);
    EXPECT_EQ(copyOfCopy->flags, 0x41u);
    EXPECT_EQ(copyOfCopy->cornerClass, 3);
    EXPECT_EQ(copyOfCopy->jointParam.t, 0.25);
    EXPECT_EQ(copyOfCopy->direction, -1);
    EXPECT_NE(copyOfCopy->curve, edge->curve);
    FreeEdge(copyOfCopy);
    FreeEdge(copy);
    FreeEdge(partner);
    FreeEdge(edge);
}

// A span whose ends lie half a tolerance apart is refused with nullptr. A span from 0.5 to 0.75 on
// the line from x=0 to x=4 gives a piece from x=2 to x=3.
TEST_F(Records, CollapsedSpanCopyIsRefused)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        EdgeRecord* edge = NewEdge(nullptr, NewLineCurve({0, 0}, {4, 0}), 1);
        CurveParam from{0.5, 1};
        CurveParam to{0.5 + 0.5 * KernelTol, 1};
        EXPECT_EQ(CopyEdgeSpan(edge, &from, &to), nullptr) << tol;
        CurveParam wider{0.75, 1};
        EdgeRecord* piece = CopyEdgeSpan(edge, &from, &wider);
        ASSERT_NE(piece, nullptr);
        Point2D s;
        Point2D e;
        EdgeStartPoint(piece, &s);
        EdgeEndPoint(piece, &e);
        EXPECT_DOUBLE_EQ(s.x, 2.0);
        EXPECT_DOUBLE_EQ(e.x, 3.0);
        FreeEdge(piece);
        FreeEdge(edge);
    }
}

// The semicircle runs from (1,0) to (-1,0) over the top, but direction -1 makes (-1,0) its running
// start. So the start tangent points up (angle π/2), and an offset of 0.5 to the right of travel
// lands at (-0.5,0).
TEST_F(Records, ReversedEdgesReadTheirRunningEnds)
{
    EdgeRecord* edge = NewEdge(nullptr, NewArcCurveFromBulge({1, 0}, {-1, 0}, 1), -1);
    Point2D s;
    Point2D e;
    Point2D t;
    EdgeStartPoint(edge, &s);
    EdgeEndPoint(edge, &e);
    EdgeStartTangent(edge, &t);
    ExpectPointNear(s, -1, 0);
    ExpectPointNear(e, 1, 0);
    EXPECT_GT(t.y, 0.0); // running clockwise from (-1, 0) up over the top
    EXPECT_NEAR(EdgeStartTangentAngle(edge), M_PI / 2, 1e-12);
    Point2D right;
    EdgeStartOffsetPoint(edge, 0.5, &right); // to the right of travel: towards the centre
    ExpectPointNear(right, -0.5, 0);
    // A span set in running terms: from the running start to the middle.
    CurveParam mid{0.5, 0};
    // A null start keeps the running start; the end moves to the middle of the arc, (0,1).
    SetEdgeSpan(edge, nullptr, &mid);
    EdgeEndPoint(edge, &e);
    ExpectPointNear(e, 0, 1);
    FreeEdge(edge);
}

TEST_F(Records, AppendLoopToLoopJoinsAndBoxesBoth)
{
    LoopRecord* a = Keep(Chain({{0, 0}, {10, 0}, {10, 10}}));
    LoopRecord* b = Chain({{10, 10}, {0, 10}, {0, 0}});
    EXPECT_EQ(a->closed, 0);
    // The joined loop holds all four edges and is closed, while b is left empty. b was never kept,
    // so the test frees it.
    AppendLoopToLoop(a, b);
    EXPECT_EQ(GetLoopEdgeCount(a), 4);
    EXPECT_EQ(GetLoopEdgeCount(b), 0);
    EXPECT_EQ(a->closed, 1);
    EXPECT_EQ(a->box.xmin, 0);
    EXPECT_EQ(a->box.ymax, 10);
    EXPECT_TRUE(ValidateLoop(a));
    FreeLoop(b);
}

TEST_F(Records, FreeLoopShellLeavesTheEdgesForAnotherLoop)
{
    LoopRecord* a = Chain({{0, 0}, {10, 0}, {10, 10}, {0, 0}});
    KernelList* moved = CopyList(a->edges);
    // Only the loop itself is freed; its edges survive in the copied list and make a new closed
    // loop of three edges.
    FreeLoopShell(a);
    LoopRecord* b = Keep(NewLoop(nullptr, moved));
    EXPECT_EQ(GetLoopEdgeCount(b), 3);
    EXPECT_EQ(b->closed, 1);
    EXPECT_TRUE(ValidateLoop(b));
}

TEST_F(Records, TrimLoopEndsOnOneEdgeTrimsBothEnds)
{
    LoopRecord* loop = Keep(Chain({{0, 0}, {10, 0}, {10, 10}}));
    EdgeRecord* second = static_cast<EdgeRecord*>(loop->edges->last->item);
    CurveParam a{0.2, 1};
    CurveParam b{0.6, 1};
    // Both ends fall on the second edge, from (10,0) to (10,10); parameters 0.2 and 0.6 give
    // (10,2) to (10,6), and the first edge is dropped.
    EXPECT_EQ(TrimLoopEnds(loop, second, &a, second, &b), 0);
    ASSERT_EQ(GetLoopEdgeCount(loop), 1);
    Point2D s;
    Point2D e;
    LoopStartPoint(loop, &s);
    LoopEndPoint(loop, &e);
    ExpectPointNear(s, 10, 2);
    ExpectPointNear(e, 10, 6);
    // A trim that collapses the last edge drops it.
    LoopRecord* other = Keep(Chain({{0, 0}, {10, 0}, {10, 10}}));
    EdgeRecord* last = GetLoopLastEdge(other);
    CurveParam zero{0.0, 1};
    TrimLoopEnds(other, nullptr, nullptr, last, &zero);
    EXPECT_EQ(GetLoopEdgeCount(other), 1);
}

TEST_F(Records, TrimAcrossTheSeamOfACircle)
{
    CurveRecord* circle = NewCircleCurve({0, 0}, 5);
    SetCurveSpanT(circle, 0.25, 1.75);
    EdgeRecord* edge = NewEdge(nullptr, circle, 1);
    CurveParam from{1.8, 1};
    CurveParam to{0.2, 0};
    // From 1.8 to 0.2 crosses the seam. A new piece takes 1.8 up to 2.0, and the edge itself keeps
    // 0.0 to 0.2.
    EdgeRecord* piece = TrimEdgeAcrossSeam(edge, &from, &to);
    ASSERT_NE(piece, nullptr);
    ASSERT_NE(piece, edge);
    EXPECT_DOUBLE_EQ(piece->curve->start.t, 1.8);
    EXPECT_DOUBLE_EQ(piece->curve->end.t, 2.0);
    EXPECT_DOUBLE_EQ(edge->curve->start.t, 0.0);
    EXPECT_DOUBLE_EQ(edge->curve->end.t, 0.2);
    FreeEdge(piece);
    // Within the span it is a plain trim.
    SetCurveSpanT(circle, 0.25, 1.75);
    CurveParam a{0.5, 0};
    CurveParam b{1.5, 1};
    EXPECT_EQ(TrimEdgeAcrossSeam(edge, &a, &b), edge);
    EXPECT_DOUBLE_EQ(edge->curve->start.t, 0.5);
    EXPECT_DOUBLE_EQ(edge->curve->end.t, 1.5);
    FreeEdge(edge);
}

TEST_F(Records, RegionCopiesAndSampling)
{
    RegionRecord* region = Keep(NewBoxRegion(nullptr, 4, 2, 0));
    region->value = 77;
    RegionRecord* copy = Keep(CopyRegion(region));
    EXPECT_EQ(copy->value, 77u);
    EXPECT_EQ(copy->source, region);
    EXPECT_TRUE(ValidateRegion(copy));
    Point2D p;
    LoopPosition at;
    // The sample point is (2,0), the middle of the bottom side of the 4×2 box, on the first edge
    // of the copy's outer loop.
    ASSERT_TRUE(LoopSamplePoint(GetRegionOuterLoop(copy), &p, &at));
    EXPECT_EQ(at.edge, GetLoopFirstEdge(GetRegionOuterLoop(copy)));
    ExpectPointNear(p, 2, 0);
}

// A freed edge's address may be handed to the next edge made; copies of the freed edge must not
// be taken for copies of the new one.
TEST_F(Records, CopyIdentityOutlivesTheSource)
{
    RegionRecord* region = Keep(NewBoxRegion(nullptr, 4, 2, 0));
    RegionRecord* copy = Keep(CopyRegion(region));
    EdgeRecord* original = GetLoopFirstEdge(GetRegionOuterLoop(region));
    EXPECT_EQ(FindEdgeCopyInRegion(original, copy), GetLoopFirstEdge(GetRegionOuterLoop(copy)));
    FreeRegion(region);
    // Removed from the fixture's list so TearDown does not free it a second time.
    regions.erase(regions.begin());
    // New edges, possibly at the freed addresses: none of them has a copy.
    std::vector<EdgeRecord*> fresh;
    for (int i = 0; i < 8; ++i)
        fresh.push_back(NewEdge(nullptr, NewLineCurve({0, 0}, {1, 0}), 1));
    for (EdgeRecord* e : fresh) {
        EXPECT_EQ(FindEdgeCopyInRegion(e, copy), nullptr);
        FreeEdge(e);
    }
}

} // namespace
