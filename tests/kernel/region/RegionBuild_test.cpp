/*
 * Checks how curves become loops and loops become regions. Curves are chained into loops across
 * small gaps. Closing gaps drops short edges and leaves every box bit-identical to a fresh
 * recompute. Loops are ordered and nested into outlines with holes and islands, and open chains
 * are joined, closed at a crossing or turned into regions. Whole builds report a status. Most
 * tests repeat for each value from TestTolerances, setting the kernel tolerance first and reading
 * ChainGap() after it, and several compare two routes to one result byte for byte, so signed zeros
 * and last-bit rounding count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/KernelMemory.h"
#include "kernel/region/LoopQueries.h"
#include "kernel/region/PocketRegions.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionBuild.h"
#include "kernel/region/RegionOffset.h"
#include "tests/kernel/region/RegionTestSupport.h"
#include "tests/kernel/region/TestShapes.h"

namespace {

using Building = RegionFixture;

// Collects the loops into a fresh list in the given order, so a test controls which loop comes
// first; the callers free the list and its loops themselves.
KernelList* LoopList(const std::vector<LoopRecord*>& loops)
{
    KernelList* list = NewList();
    for (LoopRecord* l : loops)
        AppendItem(list, l);
    return list;
}

TEST_F(Building, ShuffledSquareChainsCounterClockwise)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        // Four sides of the 10 x 10 square are given out of order, and two of them point against
        // the loop's eventual direction, so chaining must both reorder and turn curves.
        KernelList* curves = Curves({Line({10, 10}, {0, 10}), Line({0, 0}, {10, 0}), Line({0, 0}, {0, 10}), Line({10, 10}, {10, 0})});
        // Chaining takes the curves out of the input list, which is why the next checks expect the
        // input list to be empty afterwards.
        KernelList* loops = ChainCurvesIntoLoops(nullptr, curves, nullptr, 0, ChainGap());
        ASSERT_EQ(GetListCount(loops), 1) << tol;
        EXPECT_EQ(GetListCount(curves), 0);
        LoopRecord* loop = static_cast<LoopRecord*>(loops->first->item);
        // Forcing counter-clockwise makes the signed area positive, 100 for this square.
        SetLoopOrientation(loop, true);
        EXPECT_EQ(LoopOrientation(loop), LoopCounterClockwise);
        EXPECT_DOUBLE_EQ(LoopSignedArea(loop), 100.0);
        int reversed = 0;
        for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next)
            reversed += static_cast<EdgeRecord*>(n->item)->direction == -1 ? 1 : 0;
        // Walking counter-clockwise from (0,0) to (10,0), (10,10), (0,10) and back, the input
        // lines (10,10)->(10,0) and (0,0)->(0,10) run the wrong way, so exactly these two edges
        // carry direction -1.
        EXPECT_EQ(reversed, 2);
        EXPECT_TRUE(ValidateLoop(loop));
        FreeListAndItems(loops, FreeLoop);
    }
}

TEST_F(Building, GapsWithinTheToleranceCloseOthersDoNot)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        double gap = ChainGap();
        // Half the allowed gap must be closed, and twice the gap (below) must not, which brackets
        // the limit from both sides at every tolerance.
        double small = 0.5 * gap;
        KernelList* curves = Curves({Line({0, 0}, {10, 0}), Line({10 + small, 0}, {10, 10}), Line({10, 10}, {0, 0})});
        KernelList* loops = ChainCurvesIntoLoops(nullptr, curves, nullptr, 0, gap);
        ASSERT_EQ(GetListCount(loops), 1) << tol;
        LoopRecord* loop = static_cast<LoopRecord*>(loops->first->item);
        EXPECT_EQ(loop->closed, 1);
        // Besides making the loop closed, chaining records that it had to close gaps by setting
        // LoopGapsClosed in the loop flags.
        EXPECT_NE(loop->flags & LoopGapsClosed, 0u);
        Point2D e;
        Point2D s;
        EdgeEndPoint(GetLoopFirstEdge(loop), &e);
        EdgeStartPoint(static_cast<EdgeRecord*>(loop->edges->first->next->item), &s);
        // After closing, the first edge's end and the second edge's start coincide to within
        // KernelEps, although the input had a gap of half ChainGap() between them.
        EXPECT_LE(Distance2D(e, s), KernelEps);
        FreeListAndItems(loops, FreeLoop);

        double big = 2.0 * gap;
        curves = Curves({Line({0, 0}, {10, 0}), Line({10 + big, 0}, {10, 10})});
        loops = ChainCurvesIntoLoops(nullptr, curves, nullptr, 0, gap);
        // With a gap of twice the limit, nothing joins: each line stays its own open loop.
        EXPECT_EQ(GetListCount(loops), 2);
        for (LoopRecord* l : LoopsOf(loops))
            EXPECT_EQ(l->closed, 0);
        FreeListAndItems(loops, FreeLoop);
    }
    // Consecutive edges are joined whatever their distance; a wide closing gap is not.
    LoopRecord* loop = Keep(Chain({{0, 0}, {10, 0}}));
    // The appended edge starts at (10,1), 1 away from the previous end at (10,0), and ends at
    // (0,5), 5 away from the loop start at (0,0).
    AppendItem(loop->edges, NewEdge(loop, NewLineCurve({10, 1}, {0, 5}), 1));
    // Consecutive edges are joined even though 1 is far above the 1e-9 limit. The returned 1.0 is
    // that joint's gap, and the wider closing gap of 5 is neither closed nor reflected in it.
    EXPECT_DOUBLE_EQ(CloseEdgeListGaps(loop->edges, 1e-9), 1.0);
    Point2D e;
    Point2D s;
    EdgeEndPoint(GetLoopFirstEdge(loop), &e);
    EdgeStartPoint(GetLoopLastEdge(loop), &s);
    EXPECT_LE(Distance2D(e, s), 1e-12);
    LoopEndPoint(loop, &e);
    // The loop's end stays more than 1 from its start, so the closing joint was not moved.
    EXPECT_GT(Distance2D(e, Point2D{0, 0}), 1.0);
}

// One gap-closing scenario: its raw segments and how many edges must survive closing.
struct GapCase {
    const char* name;
    std::vector<Segment> segments;
    int edgesLeft;
};

// Loops with short edges first, last, several in a row and beside gaps, gaps at every joint, arcs,
// and box sides meeting +0 and -0.
std::vector<GapCase> GapCases()
{
    // tiny sits well below KernelEps, so edges of that length are always dropped. g is half the
    // chain gap, so every gap built from it gets closed. z is negative zero, to build box sides
    // that meet as +0 and -0.
    const double tiny = 0.1 * KernelEps;
    const double g = 0.5 * ChainGap();
    const double z = -0.0;
    return {
        {"short first", {Line({0, 0}, {tiny, 0}), Line({tiny, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0, 0})}, 3},
        {"short last", {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0, 0}), Line({0, 0}, {0, tiny})}, 3},
        {"short in a row at the end, gap at the close",
         {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {g, g}), Line({g, g}, {g, g + tiny}),
          Line({g, g + tiny}, {g + tiny, g + tiny})},
         3},
        {"gaps at every joint",
         {Line({0, 0}, {10, 0}), Line({10 + g, 0}, {10, 10}), Line({10, 10 + g}, {0, 10}), Line({0, 10 - g}, {0, g})}, 4},
        {"arcs with gaps and a short edge",
         {Arc({0, 0}, {10, 0}, -0.3), Line({10, g}, {10, 10}), Line({10, 10}, {10, 10 + tiny}), Arc({10, 10 + tiny}, {0, 10}, 0.2),
          Line({0, 10}, {z, g})},
         4},
        {"signed zeros, first edge moved at the close",
         {Line({0.0, 0.0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {z, 10}), Line({z, 10}, {z, g})}, 4},
        {"signed zeros, last edge moved in the middle",
         {Line({z, z}, {10, z}), Line({10, g}, {10, 10}), Line({10, 10}, {0.0, 10}), Line({0.0, 10}, {z, z})}, 4},
        {"two edges, gap at the close", {Line({0, 0}, {10, 0}), Arc({10, 0}, {g, g}, 0.5)}, 2},
        {"nothing left but one", {Line({0, 0}, {tiny, 0}), Line({tiny, 0}, {tiny, tiny}), Line({tiny, tiny}, {0, 0})}, 1},
    };
}

// Compares the boxes byte for byte rather than with ==, so +0 and -0 count as different and any
// last-bit change is caught.
bool SameBits(const BoundingBox& a, const BoundingBox& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Closing a loop's gaps takes out its short edges wherever they lie, closes every joint, and
// leaves each curve's box and the loop's box bit for bit as drawing them afresh gives, also where
// the first or last edge moves at the closing joint and where the box's sides meet +0 and -0 (the
// first met is kept).
TEST_F(Building, ClosingGapsDropsShortEdgesAnywhereAndLeavesEveryBoxAsDrawnAfresh)
{
    // Every case runs through both the plain and the offset gap closer, and both must satisfy the
    // same checks.
    for (bool offsetLoop : {false, true})
        for (const GapCase& c : GapCases()) {
            SCOPED_TRACE(std::string(c.name) + (offsetLoop ? " (offset)" : ""));
            KernelList* edges = NewList();
            for (const Segment& s : c.segments)
                AppendItem(edges, NewEdge(nullptr, CurveOf(s), 1));
            LoopRecord* loop = Keep(NewLoop(nullptr, edges));
            if (offsetLoop)
                CloseOffsetLoopGaps(loop, ChainGap());
            else
                CloseLoopGaps(loop, ChainGap());
            // The expected count follows from the case: for example "short first" loses its tiny
            // opening edge and keeps 3 sides of the triangle.
            ASSERT_EQ(GetLoopEdgeCount(loop), c.edgesLeft);
            for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
                CurveRecord* curve = static_cast<EdgeRecord*>(n->item)->curve;
                BoundingBox kept = curve->box;
                RefreshCurveBox(curve);
                // The box stored after closing must equal the one RefreshCurveBox computes from
                // the curve as it now stands, bit for bit.
                EXPECT_TRUE(SameBits(kept, curve->box));
                // With one edge left, the wrap-around check would compare the edge with itself, so
                // only its box is checked.
                if (c.edgesLeft == 1)
                    continue;
                Point2D e;
                Point2D s;
                EdgeEndPoint(static_cast<EdgeRecord*>(n->item), &e);
                // For the last edge the successor wraps to the first edge, so the closing joint is
                // checked as well.
                EdgeStartPoint(static_cast<EdgeRecord*>((n->next != nullptr ? n->next : loop->edges->first)->item), &s);
                EXPECT_LE(Distance2D(e, s), 1e-12);
            }
            BoundingBox kept = loop->box;
            RefreshLoopBox(loop);
            // The loop box kept through closing must also match a fresh recompute exactly.
            EXPECT_TRUE(SameBits(kept, loop->box));
        }
}

// Turning the loop round in the walk that closes its gaps leaves every edge, its joint, its curve
// and the lists as closing the gaps and then turning the loop round does, bit for bit; a loop
// whose gaps were closed before is turned all the same.
TEST_F(Building, ClosingGapsWhileTurningRoundEqualsClosingThenTurning)
{
    // Builds a loop whose edges carry distinct per-edge values, so any edge that is dropped, moved
    // or paired with the wrong neighbour's data during reversal shows up as a mismatch.
    auto makeLoop = [this](const GapCase& c) {
        KernelList* edges = NewList();
        int i = 0;
        for (const Segment& s : c.segments) {
            EdgeRecord* edge = NewEdge(nullptr, CurveOf(s), 1);
            // i % 5 keeps the value within the byte-sized field while still varying from edge to
            // edge.
            edge->cornerClass = static_cast<uint8_t>(i % 5);
            edge->jointParam = CurveParam{0.25 * i, i};
            edge->excursion = Point2D{1.0 + i, -2.0 * i};
            AppendItem(edges, edge);
            ++i;
        }
        return Keep(NewLoop(nullptr, edges));
    };
    for (bool closedBefore : {false, true})
        for (const GapCase& c : GapCases()) {
            SCOPED_TRACE(std::string(c.name) + (closedBefore ? " (gaps closed before)" : ""));
            LoopRecord* a = makeLoop(c);
            LoopRecord* b = makeLoop(c);
            // Closing once beforehand makes the compared call see a loop whose gaps are already
            // closed, which must still be reversed identically.
            if (closedBefore) {
                CloseOffsetLoopGaps(a, ChainGap());
                CloseOffsetLoopGaps(b, ChainGap());
            }
            double gapA = CloseOffsetLoopGaps(a, ChainGap());
            ReverseLoop(a);
            double gapB = CloseOffsetLoopGapsAndReverse(b, ChainGap());
            // The returned gaps are compared exactly, not within a tolerance.
            EXPECT_EQ(gapA, gapB);
            ASSERT_EQ(GetLoopEdgeCount(a), GetLoopEdgeCount(b));
            EXPECT_TRUE(SameBits(a->box, b->box));
            EXPECT_EQ(a->flags, b->flags);
            KernelListNode* na = a->edges->first;
            KernelListNode* nb = b->edges->first;
            KernelListNode* prevB = nullptr;
            for (; na != nullptr && nb != nullptr; na = na->next, nb = nb->next) {
                auto* ea = static_cast<EdgeRecord*>(na->item);
                auto* eb = static_cast<EdgeRecord*>(nb->item);
                // Each node's prev pointer is checked against the node visited before it, so the
                // reversed list's back links must be rebuilt correctly, not just its forward
                // order.
                EXPECT_EQ(nb->prev, prevB);
                prevB = nb;
                EXPECT_EQ(ea->direction, eb->direction);
                EXPECT_EQ(ea->cornerClass, eb->cornerClass);
                // The joint parameter is compared by bytes so a sign change of zero counts.
                EXPECT_EQ(std::memcmp(&ea->jointParam.t, &eb->jointParam.t, sizeof ea->jointParam.t), 0);
                EXPECT_EQ(ea->jointParam.seg, eb->jointParam.seg);
                EXPECT_EQ(std::memcmp(&ea->excursion, &eb->excursion, sizeof ea->excursion), 0);
                EXPECT_TRUE(SameBits(ea->curve->box, eb->curve->box));
                Point2D pa[2];
                Point2D pb[2];
                EdgeStartPoint(ea, &pa[0]);
                EdgeEndPoint(ea, &pa[1]);
                EdgeStartPoint(eb, &pb[0]);
                EdgeEndPoint(eb, &pb[1]);
                EXPECT_EQ(std::memcmp(pa, pb, sizeof pa), 0);
            }
            // The list's last pointer must be the final node reached walking forward.
            EXPECT_EQ(b->edges->last, prevB);
            UpdateLoopClosed(b);
            EXPECT_TRUE(ValidateLoop(b));
        }
}

TEST_F(Building, RegionFromCurvesHandsBackWhatLiesOutside)
{
    std::vector<Segment> records;
    for (const Contour& c : {RectContour(0, 0, 10, 10), RectContour(2, 2, 5, 5), RectContour(-12, 0, -10, 2)})
        records.insert(records.end(), c.segments.begin(), c.segments.end());
    KernelList* curves = Curves(records);
    // The 10 x 10 square and the 2..5 square inside it form one region with a hole. The square at
    // x -12..-10 lies outside it and is not used.
    RegionRecord* region = Keep(BuildRegionFromCurves(curves, nullptr, ChainGap()));
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(GetListCount(region->loops), 2);
    // The four lines of the square beside are handed back in the input list.
    EXPECT_EQ(GetListCount(curves), 4); // the square beside
    EXPECT_TRUE(ValidateRegion(region));
    // 100 for the outline minus 9 for the 3 x 3 hole gives 91.
    EXPECT_DOUBLE_EQ(RegionSignedArea(region), 91.0);
}

TEST_F(Building, NestingThreeSquaresGivesTwoRegions)
{
    // Three nested squares are given middle first, so nesting must work out the containment
    // whatever the input order.
    KernelList* loops = LoopList({Polygon({{2, 2}, {8, 2}, {8, 8}, {2, 8}}), Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}),
                                  Polygon({{4, 4}, {6, 4}, {6, 6}, {4, 6}})});
    KernelList* regions = NestLoops(loops, Regions());
    EXPECT_EQ(GetListCount(loops), 0);
    FreeList(loops);
    ASSERT_EQ(GetListCount(regions), 2);
    auto* first = static_cast<RegionRecord*>(regions->first->item);
    auto* second = static_cast<RegionRecord*>(regions->last->item);
    EXPECT_EQ(GetListCount(first->loops), 2);
    // The first region is the outer square with the 2..8 square as its hole: 100 - 36 = 64. The
    // innermost 2 x 2 square becomes a separate region of area 4.
    EXPECT_DOUBLE_EQ(RegionSignedArea(first), 64.0);
    EXPECT_EQ(GetListCount(second->loops), 1);
    EXPECT_DOUBLE_EQ(RegionSignedArea(second), 4.0);
    EXPECT_TRUE(ValidateRegions(regions));
}

// The regions nested straight from curves (whose loops keep the area and rightmost place taken
// while they were turned counter-clockwise) are those of the loops chained, turned and nested
// step by step, to the bit: loops that had to be turned and loops that did not, holes, nested
// islands, arcs, and a chain left open.
TEST_F(Building, NestingCurvesGivesTheRegionsOfTheLoopsTurnedAndNestedStepByStep)
{
    auto square = [](double x0, double y0, double x1, double y1, bool ccw) {
        // Builds the square's four sides counter-clockwise; when ccw is false each side's
        // endpoints are swapped but their order is kept, so the sides run clockwise in reverse
        // sequence.
        std::vector<Segment> s{Line({x0, y0}, {x1, y0}), Line({x1, y0}, {x1, y1}), Line({x1, y1}, {x0, y1}), Line({x0, y1}, {x0, y0})};
        if (!ccw)
            for (Segment& g : s)
                std::swap(g.p0, g.p1);
        return s;
    };
    auto join = [](std::vector<std::vector<Segment>> parts) {
        std::vector<Segment> all;
        for (auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    struct Case {
        const char* what;
        std::vector<Segment> records;
    } cases[] = {
        {"counter-clockwise outline, clockwise hole", join({square(0, 0, 10, 10, true), square(2, 2, 4, 4, false)})},
        {"clockwise outline, counter-clockwise hole", join({square(0, 0, 10, 10, false), square(2, 2, 4, 4, true)})},
        {"hole first, then its outline", join({square(2, 2, 4, 4, true), square(0, 0, 10, 10, false)})},
        {"an island in a hole", join({square(0, 0, 10, 10, true), square(1, 1, 9, 9, true), square(3, 3, 5, 5, false)})},
        {"two apart, one of each way", join({square(0, 0, 1, 1, false), square(5, 0, 7, 3, true)})},
        {"arcs round a square hole",
         join({{Arc({0, 0}, {10, 0}, -0.5), Line({10, 0}, {0, 0})}, square(3, -2, 7, -1, false)})},
        {"a chain left open beside a square", join({square(0, 0, 1, 1, false), {Line({5, 5}, {6, 5}), Line({6, 5}, {6, 7})}})},
    };
    for (const Case& c : cases) {
        // The single-call route builds regions from its own copy of the curves, while the
        // step-by-step route below works on a second copy, so the leftovers of each can be
        // compared.
        KernelList* straight = NestCurvesIntoRegions(Curves(c.records), nullptr, ChainGap(), Regions());
        KernelList* rest = Curves(c.records);
        KernelList* loops = ChainCurvesIntoLoops(nullptr, rest, nullptr, 0, ChainGap());
        ASSERT_NE(loops, nullptr) << c.what;
        for (KernelListNode* n = loops->first; n != nullptr; n = n->next)
            SetLoopOrientation(static_cast<LoopRecord*>(n->item), true);
        KernelList* stepwise = NestLoops(loops, Regions());
        // Any loop NestLoops left in the list is dissolved into rest, so rest ends up holding
        // every curve the step-by-step route did not use.
        for (KernelListNode* n = loops->first; n != nullptr; n = n->next)
            DissolveLoop(static_cast<LoopRecord*>(n->item), rest);
        FreeList(loops);
        ASSERT_NE(straight, nullptr) << c.what;
        ASSERT_EQ(GetListCount(straight), GetListCount(stepwise)) << c.what;
        EXPECT_GT(GetListCount(straight), 0) << c.what;
        for (KernelListNode* r = straight->first, *q = stepwise->first; r != nullptr; r = r->next, q = q->next) {
            auto* a = static_cast<RegionRecord*>(r->item);
            auto* b = static_cast<RegionRecord*>(q->item);
            ASSERT_EQ(GetListCount(a->loops), GetListCount(b->loops)) << c.what;
            for (KernelListNode* m = a->loops->first, *k = b->loops->first; m != nullptr; m = m->next, k = k->next) {
                auto* la = static_cast<LoopRecord*>(m->item);
                auto* lb = static_cast<LoopRecord*>(k->item);
                ASSERT_EQ(GetLoopEdgeCount(la), GetLoopEdgeCount(lb)) << c.what;
                // Loop boxes must match byte for byte, so both routes must give the same
                // orientation and rounding.
                EXPECT_EQ(std::memcmp(&la->box, &lb->box, sizeof(BoundingBox)), 0) << c.what;
                for (int i = 0; i < GetLoopEdgeCount(la); ++i) {
                    EdgeRecord* ea = EdgeAt(la, i);
                    EdgeRecord* eb = EdgeAt(lb, i);
                    Point2D sa, sb, ta, tb;
                    // Both endpoint queries must succeed for every edge before the points are
                    // compared.
                    ASSERT_TRUE(EdgeStartPoint(ea, &sa) && EdgeStartPoint(eb, &sb) && EdgeEndPoint(ea, &ta) && EdgeEndPoint(eb, &tb));
                    EXPECT_EQ(ea->direction, eb->direction) << c.what;
                    EXPECT_EQ(std::memcmp(&sa, &sb, sizeof(Point2D)), 0) << c.what << " edge " << i;
                    EXPECT_EQ(std::memcmp(&ta, &tb, sizeof(Point2D)), 0) << c.what << " edge " << i;
                }
            }
        }
        // Indexing from the end relies on each Curves call being recorded in curveLists in order,
        // making the second-to-last entry the list given to NestCurvesIntoRegions; both routes
        // must leave the same number of curves unused.
        EXPECT_EQ(GetListCount(curveLists[curveLists.size() - 2]), GetListCount(rest)) << c.what;
        EXPECT_TRUE(ValidateRegions(straight)) << c.what;
    }
}

TEST_F(Building, NestOrder)
{
    struct Case {
        const char* what;
        std::vector<Point2D> a;
        bool aCcw;
        std::vector<Point2D> b;
        bool bCcw;
        bool aFirst;
    } cases[] = {
        {"larger counter-clockwise first", {{0, 0}, {10, 0}, {10, 1}, {0, 1}}, true, {{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true, false},
        {"counter-clockwise before clockwise", {{0, 0}, {10, 0}, {10, 1}, {0, 1}}, false, {{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true,
         false},
        {"smaller clockwise first", {{0, 0}, {10, 0}, {10, 1}, {0, 1}}, false, {{0, 0}, {10, 0}, {10, 5}, {0, 5}}, false, true},
        {"equal areas: counter-clockwise first", {{0, 0}, {10, 0}, {10, 2}, {0, 2}}, false, {{5, 5}, {10, 5}, {10, 9}, {5, 9}}, true,
         false},
        {"further right first", {{0, 0}, {11, 0}, {11, 1}, {0, 1}}, false, {{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true, true},
    };
    // The cases show the order MakeNestEntries gives. Counter-clockwise comes before clockwise, a
    // larger counter-clockwise loop before a smaller one, and a smaller clockwise loop before a
    // larger one; with equal areas of 20, the counter-clockwise loop comes first. Reaching further
    // right outranks all of that: the clockwise 11 x 1 strip (right side at x = 11) precedes the
    // counter-clockwise 10 x 5 box (x = 10).
    for (const Case& c : cases) {
        LoopRecord* a = Polygon(c.a);
        LoopRecord* b = Polygon(c.b);
        SetLoopOrientation(a, c.aCcw);
        SetLoopOrientation(b, c.bCcw);
        // b is listed before a, so a coming first can only come from the ordering, not from input
        // order.
        KernelList* loops = LoopList({b, a});
        KernelList* entries = MakeNestEntries(loops);
        ASSERT_EQ(GetListCount(entries), 2) << c.what;
        EXPECT_EQ(static_cast<NestEntry*>(entries->first->item)->loop == a, c.aFirst) << c.what;
        // The entries are freed on their own with KernelFree and the loops separately, so freeing
        // the entries does not free their loops.
        FreeListAndItems(entries, [](void* e) { KernelFree(e); });
        FreeListAndItems(loops, FreeLoop);
    }
}

TEST_F(Building, ChainsOfOpenLoops)
{
    // A->B, C->B and C->D join into A->B->C->D with the second turned round.
    KernelList* loops = LoopList({Chain({{0, 0}, {1, 0}}), Chain({{2, 0}, {1, 0}}), Chain({{2, 0}, {3, 0}})});
    // The middle chain (2,0)->(1,0) is turned round to link (1,0) onto (2,0), giving one chain of
    // three edges from (0,0) to (3,0).
    KernelList* chains = JoinLoopsIntoChains(loops);
    // Only the list is freed here; the loops are not freed through it.
    FreeList(loops);
    ASSERT_EQ(GetListCount(chains), 1);
    LoopRecord* chain = static_cast<LoopRecord*>(chains->first->item);
    EXPECT_EQ(GetLoopEdgeCount(chain), 3);
    Point2D s;
    Point2D e;
    LoopStartPoint(chain, &s);
    LoopEndPoint(chain, &e);
    ExpectPointNear(s, 0, 0);
    ExpectPointNear(e, 3, 0);
    EXPECT_TRUE(ValidateLoop(chain));
    FreeListAndItems(chains, FreeLoop);

    // Ends that overshoot each other close at their crossing.
    LoopRecord* open = Keep(Chain({{-0.1, 0}, {10, 0}, {10, 10}, {0, 10}, {0, -0.1}}));
    // The first and last edges both overshoot by 0.1 and cross at (0,0). With 0.5 allowed, the
    // loop is cut there and closed, and the call returns 1.
    EXPECT_EQ(CloseLoopAtCrossing(open, 0.5), 1);
    LoopStartPoint(open, &s);
    LoopEndPoint(open, &e);
    ExpectPointNear(s, 0, 0);
    ExpectPointNear(e, 0, 0);
    LoopRecord* far = Keep(Chain({{-3, 0}, {10, 0}, {10, 10}, {0, 10}, {0, -3}}));
    // Overshoots of 3 against the same 0.5 leave the loop as it is, and the call returns 0.
    EXPECT_EQ(CloseLoopAtCrossing(far, 0.5), 0);
}

TEST_F(Building, OpenChainsBecomeRegionsAboveTheirLowestPoint)
{
    LoopRecord* vee = Keep(Chain({{0, 4}, {2, 0}, {4, 4}}));
    double y0 = 0;
    // y0 receives the chain's lowest y, which is 0 at the vee's tip (2,0).
    KernelList* regions = OpenChainToRegions(vee, &y0);
    EXPECT_DOUBLE_EQ(y0, 0.0);
    ASSERT_EQ(GetListCount(regions), 2);
    double area = 0;
    for (KernelListNode* n = regions->first; n != nullptr; n = n->next) {
        auto* region = static_cast<RegionRecord*>(n->item);
        EXPECT_TRUE(ValidateRegion(region));
        area += RegionSignedArea(region);
        // A copy without the closing-line edge may not exist, so null is allowed; when a copy is
        // made, no edge flagged EdgeClosingLine may remain in it.
        LoopRecord* trimmed = CopyLoopWithoutClosingLine(GetRegionOuterLoop(region));
        if (trimmed != nullptr) {
            EXPECT_EQ(FindLoopEdgeWithFlags(trimmed, EdgeClosingLine), nullptr);
            FreeLoop(trimmed);
        }
    }
    // The two regions together bound 8.
    EXPECT_DOUBLE_EQ(area, 8.0);
    FreeListAndItems(regions, FreeRegion);
}

TEST_F(Building, Shapes)
{
    // The box loop's edges start at its corners counter-clockwise from the given origin, (1,2) to
    // (5,2), (5,5) and (1,5) for width 4 and height 3.
    LoopRecord* box = Keep(NewBoxLoop({1, 2}, 4, 3, 0));
    Point2D p[4];
    int i = 0;
    for (KernelListNode* n = box->edges->first; n != nullptr; n = n->next)
        EdgeStartPoint(static_cast<EdgeRecord*>(n->item), &p[i++]);
    ExpectPointNear(p[0], 1, 2);
    ExpectPointNear(p[1], 5, 2);
    ExpectPointNear(p[2], 5, 5);
    ExpectPointNear(p[3], 1, 5);
    // Turned by 30 degrees with unequal sides: still a 4 x 2 rectangle.
    double c = M_PI / 6;
    LoopRecord* turned = Keep(NewBoxLoop({0, 0}, 4, 2, c));
    i = 0;
    for (KernelListNode* n = turned->edges->first; n != nullptr; n = n->next)
        EdgeStartPoint(static_cast<EdgeRecord*>(n->item), &p[i++]);
    // Corner 1 is the width 4 along the angle, and corner 3 is the height 2 along the
    // perpendicular (-sin, cos). With unequal sides, a swapped width and height would fail here.
    ExpectPointNear(p[1], 4 * std::cos(c), 4 * std::sin(c));
    ExpectPointNear(p[3], -2 * std::sin(c), 2 * std::cos(c));
    // A zero dot product of the two sides at corner 0 confirms the right angle after turning.
    EXPECT_NEAR(DotProduct(Point2D{p[1].x - p[0].x, p[1].y - p[0].y}, Point2D{p[3].x - p[0].x, p[3].y - p[0].y}), 0.0, 1e-12);
    EXPECT_NEAR(LoopSignedArea(turned), 8.0, 1e-12);
    RegionRecord* region = Keep(NewBoxRegion(nullptr, 4, 2, c));
    EXPECT_NEAR(RegionSignedArea(region), 8.0, 1e-12);
    RegionRecord* circle = Keep(NewCircleRegion({1, 1}, 2));
    // A radius of 2 gives π·2² = 4π.
    EXPECT_NEAR(RegionSignedArea(circle), 4 * M_PI, 1e-12);
    EXPECT_TRUE(ValidateRegion(circle));
}

TEST_F(Building, EntryStatus)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        std::vector<Segment> square = RectContour(0, 0, 10, 10).segments;
        int status = 0;
        // Status 1 means every curve went into regions.
        KernelList* regions = Build(square, &status);
        EXPECT_EQ(status, 1) << tol;
        EXPECT_EQ(GetListCount(regions), 1);
        // A stray line is left over and discarded.
        std::vector<Segment> stray = square;
        stray.push_back(Line({20, 20}, {30, 30}));
        regions = Build(stray, &status);
        // Status 2 means regions were built but a curve was left over, here the stray line.
        EXPECT_EQ(status, 2);
        EXPECT_EQ(GetListCount(regions), 1);
        EXPECT_TRUE(ValidateRegions(regions));
        // A corner gap wider than the gap: no region.
        std::vector<Segment> gappy = {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0, 10}), Line({0, 10}, {0, 0.01})};
        regions = Build(gappy, &status);
        EXPECT_EQ(status, -1);
        EXPECT_EQ(GetListCount(regions), 0);
        // The caller's curves are copied, never consumed, and the marks are given.
        KernelList* curves = Curves(square);
        KernelList* out = Regions();
        EXPECT_EQ(BuildRegionsFromCurvesMark2(curves, nullptr, 0.0, ChainGap(), out), 1);
        EXPECT_EQ(GetListCount(curves), 4);
        auto* region = static_cast<RegionRecord*>(out->first->item);
        // Regions built by the Mark2 variant carry EdgeMark2 in their edges' mark bits.
        EXPECT_EQ(GetLoopFirstEdge(GetRegionOuterLoop(region))->flags & EdgeMarkBits, EdgeMark2);
        // Islands are grown and cut away.
        KernelList* islands = Curves(RectContour(2, 2, 4, 4).segments);
        KernelList* holed = Regions();
        EXPECT_EQ(BuildRegionsFromCurves(curves, islands, 1.0, ChainGap(), holed), 1);
        ASSERT_EQ(GetListCount(holed), 1);
        // The 2 x 2 island grown by 1 with round corners covers 2·2 + 4·2·1 + π·1² = 12 + π, which
        // is 16 - (4 - π): a 4 x 4 square less its four corner squares plus a full disc. The
        // region left is 100 - 12 - π.
        EXPECT_NEAR(RegionListArea(holed), 100 - (16 - (4 - M_PI)), 1e-7);
    }
}

TEST_F(Building, GeneratedShapesBuildExactRegions)
{
    std::mt19937 random(1234);
    std::vector<Shape> shapes = GeneratedShapes(random);
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        for (const Shape& shape : shapes) {
            for (int round = 0; round < 3; ++round) {
                int status = 0;
                // Each shape is built three times from differently shuffled records, so the result
                // must not depend on record order.
                KernelList* regions = Build(Shuffled(shape, random), &status);
                SCOPED_TRACE(shape.name + " at " + std::to_string(tol) + " round " + std::to_string(round));
                EXPECT_EQ(status, 1);
                EXPECT_TRUE(ValidateRegions(regions));
                EXPECT_NEAR(RegionListArea(regions), shape.Area(), 1e-9 * (1 + std::fabs(shape.Area())));
                // Every loop is one of the contours, by its area.
                for (KernelListNode* n = regions->first; n != nullptr; n = n->next)
                    for (LoopRecord* loop : LoopsOf(static_cast<RegionRecord*>(n->item)->loops)) {
                        bool matched = false;
                        for (const Contour& c : shape.contours)
                            matched = matched || std::fabs(std::fabs(LoopSignedArea(loop)) - std::fabs(c.Area())) < 1e-9 * (1 + std::fabs(c.Area()));
                        EXPECT_TRUE(matched) << LoopSignedArea(loop);
                    }
            }
        }
    }
}

TEST_F(Building, PointLocationAgreesWithTheContours)
{
    std::mt19937 random(99);
    std::vector<Shape> shapes = GeneratedShapes(random);
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(shape.name + " at " + std::to_string(tol));
            KernelList* regions = Build(shape.Records());
            // The box starts inverted, so the first GrowBoxByBox replaces it with the first
            // region's box.
            BoundingBox box{1e9, 1e9, -1e9, -1e9};
            for (KernelListNode* n = regions->first; n != nullptr; n = n->next)
                GrowBoxByBox(&box, GetRegionOuterLoop(static_cast<RegionRecord*>(n->item))->box);
            double margin = 1e-3;
            auto expectOff = [&](const Point2D& p, const char* what) {
                // Points within 1e-3 of the true boundary are skipped, since rounding may classify
                // them either way.
                if (shape.Distance(p) < margin)
                    return;
                int want = shape.Inside(p) ? PointInside : PointOutside;
                EXPECT_EQ(PointInRegionList(regions, p), want) << what << " " << p.x << " " << p.y;
            };
            // Random points are drawn from the regions' box padded by 2, so some land outside
            // every region.
            std::uniform_real_distribution<double> ux(box.xmin - 2, box.xmax + 2);
            std::uniform_real_distribution<double> uy(box.ymin - 2, box.ymax + 2);
            for (int i = 0; i < 150; ++i)
                expectOff(Point2D{ux(random), uy(random)}, "random");
            for (const Segment& s : shape.Records()) {
                if (s.letter == 'C') {
                    Point2D top{s.centre.x, s.centre.y + s.radius};
                    EXPECT_EQ(PointInRegionList(regions, top), PointOnBoundary);
                    // A point 1.3 left of the circle's top is at the height where a horizontal
                    // line just grazes the circle, which puts the tangent case to the test.
                    expectOff(Point2D{top.x - 1.3, top.y}, "ray touching a circle");
                    continue;
                }
                // On the boundary: a vertex and a point inside the record.
                EXPECT_EQ(PointInRegionList(regions, s.p0), PointOnBoundary) << s.p0.x << " " << s.p0.y;
                // A point 70% of the way along a line record must lie on the boundary.
                Point2D mid{0.3 * s.p0.x + 0.7 * s.p1.x, 0.3 * s.p0.y + 0.7 * s.p1.y};
                if (s.letter == 'A') {
                    Point2D c;
                    double r;
                    ArcCentre(s, &c, &r);
                    double a0 = std::atan2(s.p0.y - c.y, s.p0.x - c.x);
                    // Under the bulge convention, bulge = tan(sweep/4), so the sweep is
                    // 4·atan(|bulge|), signed by the bulge. The check point lies at 70% of that
                    // sweep on the arc.
                    double sweep = (s.bulge > 0 ? 4.0 : -4.0) * std::atan(std::fabs(s.bulge));
                    mid = Point2D{c.x + r * std::cos(a0 + 0.7 * sweep), c.y + r * std::sin(a0 + 0.7 * sweep)};
                }
                EXPECT_EQ(PointInRegionList(regions, mid), PointOnBoundary) << mid.x << " " << mid.y;
                // Rays through a vertex and along a horizontal edge.
                for (double d : {0.77, 2.31})
                    expectOff(Point2D{s.p0.x - d, s.p0.y}, "ray through a vertex");
                if (s.letter == 'L' && s.p0.y == s.p1.y)
                    expectOff(Point2D{std::min(s.p0.x, s.p1.x) - 1.1, s.p0.y}, "ray along an edge");
            }
        }
    }
}

} // namespace

namespace {

// A thin shape with its exact area and, for convex ones, its exact perimeter.
struct ThinCase {
    const char* name;
    std::vector<Segment> records;
    double area;
    double perimeter; // convex shapes only (0 otherwise): their round offsets are known exactly
};

std::vector<ThinCase> ThinCases()
{
    // A 10 x 10 square with a needle out to (18,5) whose base spans 0.002 at x = 10. The needle
    // adds 0.5·0.002·8 = 0.008, for 100.008 in all.
    std::vector<Segment> spike = PolygonContour({{0, 0}, {10, 0}, {10, 4.999}, {18, 5}, {10, 5.001}, {10, 10}, {0, 10}}).segments;
    // The areas follow from the points: the needle is 0.5·0.002·8 = 0.008. The bump adds a
    // triangle of base 10000 and depth 1 below the square, 5000.
    return {
        {"triangle 10 x 0.005", ReviewFixture("r2_thintri.txt"), 0.025, 10 + 2 * std::hypot(5, 0.005)},
        {"needle 8 x 0.002", PolygonContour({{0, 0}, {8, 0.001}, {0, 0.002}}).segments, 0.008, 2 * std::hypot(8, 0.001) + 0.002},
        {"1-unit bump on a 10,000 square", PolygonContour({{0, 0}, {5000, -1}, {10000, 0}, {10000, 10000}, {0, 10000}}).segments,
         1e8 + 5000, 0},
        {"square with a needle", spike, 100.008, 0},
    };
}

} // namespace

TEST_F(Building, ThinShapesKeepTheirArea)
{
    std::mt19937 random(5);
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        for (const ThinCase& c : ThinCases()) {
            for (int round = 0; round < 4; ++round) {
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(tol) + " round " + std::to_string(round));
                // Round 0 keeps the records in their given order; later rounds shuffle them.
                KernelList* regions = Build(round == 0 ? c.records : Shuffled(Shape{c.name, {Contour{c.records}}}, random));
                ASSERT_EQ(GetListCount(regions), 1);
                EXPECT_TRUE(ValidateRegions(regions));
                // The area must hold to a relative 1e-12, so no sliver of a thin shape may be lost
                // or gained.
                EXPECT_NEAR(RegionListArea(regions), c.area, 1e-12 * c.area);
                if (c.perimeter == 0.0)
                    continue;
                // Grown by 0.1 with round corners: the area plus a band along the perimeter plus a disc.
                KernelList* grown = OffsetRegionList(static_cast<RegionRecord*>(regions->first->item), 0.1, nullptr, Regions());
                ASSERT_EQ(GetListCount(grown), 1);
                // Growing a convex shape by r with round corners adds r times its perimeter plus a
                // disc of πr². With r = 0.1 that is 0.1·perimeter + 0.01π.
                EXPECT_NEAR(RegionListArea(grown), c.area + 0.1 * c.perimeter + M_PI * 0.01, 1e-9);
            }
        }
    }
}
