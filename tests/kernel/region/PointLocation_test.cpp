/*
 * Checks how points are placed against loops and regions: ray crossing counts,
 * inside/outside/boundary codes, orientation and reversal, nearest points, batch and indexed
 * location, and start rotation with edge splits. Each test builds loops through the fixture
 * helpers and hands them to `Keep` or the fixture's lists, so the fixture frees them. Many tests
 * rerun under every kernel tolerance from `TestTolerances`. The indexed, batched and fused queries
 * are checked with exact equality against the plain per-point scans, so they must match them bit
 * for bit, including how ties are broken.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/KernelList.h"
#include "kernel/region/IndexedEdges.h"
#include "kernel/region/LoopLinks.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RayQueries.h"
#include "kernel/region/RegionBuild.h"
#include "tests/kernel/region/RegionTestSupport.h"

namespace {

using Location = RegionFixture;

// A loop of the given line edges in order (they need not meet).
LoopRecord* Edges(const std::vector<std::pair<Point2D, Point2D>>& lines)
{
    // Edges are appended in the order given and no check is made that one ends where the next
    // starts, so a loop with gaps or a single edge can be built.
    KernelList* edges = NewList();
    for (const auto& l : lines)
        AppendItem(edges, NewEdge(nullptr, NewLineCurve(l.first, l.second), 1));
    return NewLoop(nullptr, edges);
}

// A 10 by 10 square with a 4 by 4 hole, one region, so points can be tried in the material, in the
// hole and on either boundary.
TEST_F(Location, SquareWithASquareHole)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        KernelList* regions = Build(Shape{"frame", {RectContour(0, 0, 10, 10), RectContour(3, 3, 7, 7)}}.Records());
        ASSERT_EQ(GetListCount(regions), 1);
        auto* region = static_cast<RegionRecord*>(regions->first->item);
        // The crossing counts along +x: odd in the material, even in the hole, -1 on an edge.
        EXPECT_EQ(RegionRayCrossings(region, {1, 5}, true) % 2, 1);
        EXPECT_EQ(RegionRayCrossings(region, {5, 5}, true) % 2, 0);
        // (3, 5) lies on the hole's left side.
        EXPECT_EQ(RegionRayCrossings(region, {3, 5}, true), -1);
        EXPECT_EQ(RegionRayCrossings(region, {1, 3}, true), -2); // along the hole's bottom edge
        // Several cases sit at the height of a horizontal edge: (1, 3) and (1.5, 7) level with the
        // hole's bottom and top, and (-1, 10) and (5, 10) level with the top of the square. Their
        // rays run along an edge, yet each must still get its plain code; (7, 7) is a corner of
        // the hole.
        struct Case {
            Point2D p;
            int code;
        } cases[] = {
            {{1, 1}, PointInside},   {{5, 5}, PointOutside},   {{0, 5}, PointOnBoundary}, {{3, 5}, PointOnBoundary},
            {{1, 3}, PointInside},   {{1.5, 7}, PointInside},  {{7, 7}, PointOnBoundary}, {{11, 5}, PointOutside},
            {{-1, 10}, PointOutside}, {{5, 10}, PointOnBoundary},
        };
        for (const Case& c : cases)
            EXPECT_EQ(PointInRegion(region, c.p), c.code) << c.p.x << " " << c.p.y << " at " << tol;
        // Against the loops alone: the clockwise hole answers 0 on its material side.
        LoopRecord* outer = GetRegionOuterLoop(region);
        // The hole is taken as the last loop of the region and the outer loop as the one
        // `GetRegionOuterLoop` returns.
        auto* hole = static_cast<LoopRecord*>(region->loops->last->item);
        EXPECT_EQ(PointInLoop(hole, {1, 1}), PointInside);
        EXPECT_EQ(PointInLoop(hole, {5, 5}), PointOutside);
        EXPECT_EQ(PointInLoop(outer, {5, 5}), PointInside);
        EXPECT_EQ(PointInLoop(outer, {15, 5}), PointOutside);
        // Over the whole list of regions the answers match those for the single region.
        EXPECT_EQ(PointInRegionList(regions, {5, 5}), PointOutside);
        EXPECT_EQ(PointInRegionList(regions, {1, 1}), PointInside);
    }
}

TEST_F(Location, Orientation)
{
    LoopRecord* ccw = Keep(Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    EXPECT_EQ(LoopOrientation(ccw), LoopCounterClockwise);
    // Counter-clockwise gives positive area: 4 * 4 = 16.
    EXPECT_DOUBLE_EQ(LoopSignedArea(ccw), 16.0);
    SetLoopOrientation(ccw, false);
    EXPECT_EQ(LoopOrientation(ccw), LoopClockwise);
    EXPECT_TRUE(ValidateLoop(ccw));
    // A closed loop of zero area, and an open loop.
    LoopRecord* flat = Keep(Polygon({{0, 0}, {4, 0}}));
    // Two vertices still make a closed loop, but its area is zero, so it has no orientation.
    EXPECT_EQ(flat->closed, 1);
    EXPECT_EQ(LoopOrientation(flat), LoopUnoriented);
    LoopRecord* open = Keep(Edges({{{0, 0}, {4, 0}}, {{4, 0}, {4, 4}}}));
    EXPECT_EQ(LoopOrientation(open), LoopUnoriented);
    // An open loop has no orientation to set, and its start stays at (0, 0), as the next lines
    // check.
    SetLoopOrientation(open, false);
    Point2D s;
    LoopStartPoint(open, &s);
    ExpectPointNear(s, 0, 0);
    // An open loop turns towards the nearer end; a point equally far leaves it alone.
    EXPECT_FALSE(OrientOpenLoopFrom(open, {2, 2}));
    EXPECT_TRUE(OrientOpenLoopFrom(open, {4, 5}));
    LoopStartPoint(open, &s);
    ExpectPointNear(s, 4, 4);
}

// The triangle (0, 0) -> (4, 0) -> (0, 4) is counter-clockwise. Each edge's `cornerClass` belongs
// to the joint at its end.
TEST_F(Location, ReversalKeepsEachJointsClass)
{
    LoopRecord* loop = Keep(Polygon({{0, 0}, {4, 0}, {0, 4}}));
    std::vector<EdgeRecord*> e;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next)
        e.push_back(static_cast<EdgeRecord*>(n->item));
    ASSERT_EQ(e.size(), 3u);
    e[0]->cornerClass = 1; // joint at (4, 0)
    e[1]->cornerClass = 2; // joint at (0, 4)
    e[2]->cornerClass = 3; // joint at (0, 0)
    // The joint at (4, 0) also carries a parameter. After the reversal it must have moved to e[1]
    // together with its class, as the check of `jointParam.t` below shows.
    e[0]->jointParam = CurveParam{1, 1};
    ReverseLoop(loop);
    // Reversal also reverses the list order, so the old last edge comes first and every edge's
    // direction flips.
    EXPECT_EQ(GetLoopFirstEdge(loop), e[2]);
    EXPECT_EQ(e[0]->direction, -1);
    // Each edge now ends at the joint that its old predecessor ended at.
    EXPECT_EQ(e[1]->cornerClass, 3); // now ends at (4, 0)
    EXPECT_EQ(e[2]->cornerClass, 2); // now ends at (0, 4)
    EXPECT_EQ(e[0]->cornerClass, 1); // now ends at (0, 0)
    EXPECT_EQ(e[1]->jointParam.t, 1);
    Point2D end;
    EdgeEndPoint(e[1], &end);
    ExpectPointNear(end, 4, 0);
    EXPECT_EQ(LoopOrientation(loop), LoopClockwise);
}

// The two edges don't meet. From P = (0, 3), the first edge's start (3, 3) and the foot (0, 0) on
// the second edge are both exactly 3 away. The tie must go to the foot on the second edge.
TEST_F(Location, NearestPointPrefersThePerpendicularOffset)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        // The start of the first edge and the foot on the second lie 3 from P.
        LoopRecord* loop = Keep(Edges({{{3, 3}, {10, 10}}, {{-5, 0}, {5, 0}}}));
        LoopPosition at;
        Point2D q;
        // With ends allowed (`true`), the start of the first edge is a candidate, yet the
        // perpendicular foot still wins.
        ASSERT_TRUE(NearestPointOnLoop(loop, {0, 3}, true, &at, &q));
        ExpectPointNear(q, 0, 0);
        EXPECT_EQ(at.edge, GetLoopLastEdge(loop));
        EXPECT_DOUBLE_EQ(DistanceToLoop(loop, {0, 3}), 3.0);
        LoopRecord* big = Keep(Polygon({{-20, -20}, {20, -20}, {20, 20}, {-20, 20}}));
        LoopRecord* small = Keep(Polygon({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}));
        // The inner loop is returned whichever order the two are passed in.
        EXPECT_EQ(InnerOfTwoLoops(big, small), small);
        EXPECT_EQ(InnerOfTwoLoops(small, big), small);
        // Without ends the first edge offers nothing at all.
        ASSERT_TRUE(NearestPointOnLoop(loop, {0, 3}, false, &at, &q));
        EXPECT_EQ(at.edge, GetLoopLastEdge(loop));
    }
}

TEST_F(Location, IndexedNearestPointIsTheScansToTheBit)
{
    // Outlines whose edges' farthest corners lie far off (long spikes, where many edges are
    // candidates) and one where many edges lie equally near (ties kept by the edges' order).
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Point2D> spikes;
    for (int i = 0; i < 900; ++i) {
        double a = 2 * M_PI * i / 900;
        // Radii vary from 3 to 10, so neighbouring vertices make long thin spikes whose boxes
        // overlap many queries.
        double r = 3 + 7 * unit(random);
        spikes.push_back({r * std::cos(a), r * std::sin(a)});
    }
    std::vector<Point2D> regular;
    for (int i = 0; i < 400; ++i)
        regular.push_back({5 * std::cos(2 * M_PI * i / 400), 5 * std::sin(2 * M_PI * i / 400)});
    for (const auto& points : {spikes, regular}) {
        LoopRecord* loop = Keep(Polygon(points));
        IndexedEdges index(loop);
        auto check = [&](const Point2D& p) {
            LoopPosition want{nullptr, {0, 0}};
            LoopPosition got{nullptr, {0, 0}};
            Point2D q{0, 0};
            Point2D r{0, 0};
            // The index and the scan must agree exactly on the result, the edge, the parameter and
            // the point. Doubles are compared without tolerance, so the index has to break ties in
            // the scan's edge order.
            ASSERT_EQ(index.Nearest(p, true, &got, &r), NearestPointOnLoop(loop, p, true, &want, &q));
            ASSERT_EQ(got.edge, want.edge) << p.x << " " << p.y;
            ASSERT_EQ(got.param.t, want.param.t) << p.x << " " << p.y;
            ASSERT_EQ(got.param.seg, want.param.seg);
            ASSERT_EQ(r.x, q.x);
            ASSERT_EQ(r.y, q.y);
        };
        for (const Point2D& v : points) {
            check(v);
            // Each vertex is queried, and so is a point scaled to 0.99 of it, just inside the
            // vertex.
            check({v.x * 0.99, v.y * 0.99});
        }
        // The square [-12, 12]^2 covers the whole outline, whose radius is at most 10, and some
        // space outside it.
        for (int k = 0; k < 2000; ++k)
            check({-12 + 24 * unit(random), -12 + 24 * unit(random)});
        // The centre of the regular polygon is equally near all 400 edges, the hardest tie. (100,
        // 0) lies far outside.
        check({0, 0});
        check({100, 0});
    }
}

TEST_F(Location, TurningALoopWhileFindingItsNearestPointIsTurningThenFinding)
{
    // Outlines with far-reaching edges (spikes), with many edges equally near its centre (ties
    // kept by the edges' order, which the turn reverses), with arcs, and of a single edge.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Point2D> spikes;
    for (int i = 0; i < 300; ++i) {
        double a = 2 * M_PI * i / 300;
        double r = 3 + 7 * unit(random);
        spikes.push_back({r * std::cos(a), r * std::sin(a)});
    }
    std::vector<Point2D> regular;
    for (int i = 0; i < 120; ++i)
        regular.push_back({5 * std::cos(2 * M_PI * i / 120), 5 * std::sin(2 * M_PI * i / 120)});
    std::vector<std::function<LoopRecord*()>> shapes = {
        [&]() { return Polygon(spikes); },
        [&]() { return Polygon(regular); },
        [&]() {
            // A slot: two half circles and two lines.
            KernelList* edges = NewList();
            for (const Segment& g : {Line({-4, -2}, {4, -2}), Arc({4, -2}, {4, 2}, 1.0), Line({4, 2}, {-4, 2}), Arc({-4, 2}, {-4, -2}, 1.0)})
                AppendItem(edges, NewEdge(nullptr, CurveOf(g), 1));
            return NewLoop(nullptr, edges);
        },
        [&]() { return Edges({{{-3, 1}, {6, 2}}}); },
    };
    for (const auto& make : shapes) {
        // Two identical loops: `a` is reversed and then searched, while `b` goes through the fused
        // call. Their results must match exactly.
        LoopRecord* a = Keep(make());
        LoopRecord* b = Keep(make());
        ASSERT_EQ(GetListCount(a->edges), GetListCount(b->edges));
        // Every joint its own class, parameter and excursion, so that a joint handed to the wrong
        // edge shows.
        int k = 0;
        // `k` restarts for each loop so that both loops get the same marks edge by edge.
        for (LoopRecord* loop : {a, b}) {
            k = 0;
            for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next, ++k) {
                auto* e = static_cast<EdgeRecord*>(n->item);
                e->cornerClass = static_cast<uint8_t>(k % 5);
                e->jointParam = CurveParam{0.25 * k, k % 3};
                e->excursion = {1.0 * k, -2.0 * k};
            }
        }
        // `a` and `b` hold different edge objects, so their edges are compared by position in the
        // list.
        auto indexOf = [](const LoopRecord* loop, const EdgeRecord* edge) {
            int i = 0;
            for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next, ++i)
                if (n->item == edge)
                    return i;
            return -1;
        };
        // (0, 0) is the centre tie of the regular polygon, (100, 0) is far away, and (-4, 2) is a
        // joint of the slot.
        std::vector<Point2D> asked = {{0, 0}, {100, 0}, {0, 1.5}, {-4, 2}};
        for (int i = 0; i < 40; ++i)
            asked.push_back({-12 + 24 * unit(random), -12 + 24 * unit(random)});
        for (const Point2D& p : asked) {
            LoopPosition want{nullptr, {0, 0}};
            LoopPosition got{nullptr, {0, 0}};
            Point2D q{0, 0};
            Point2D r{0, 0};
            // Each iteration reverses `a`, and the fused call reverses `b`, so the two stay in the
            // same state through every iteration.
            ReverseLoop(a);
            bool found = NearestPointOnLoop(a, p, true, &want, &q);
            ASSERT_EQ(ReverseLoopFindingNearest(b, p, &got, &r), found);
            ASSERT_EQ(indexOf(b, got.edge), indexOf(a, want.edge)) << p.x << " " << p.y;
            ASSERT_EQ(got.param.seg, want.param.seg);
            ASSERT_EQ(got.param.t, want.param.t);
            ASSERT_EQ(r.x, q.x);
            ASSERT_EQ(r.y, q.y);
            // Both edge lists are walked in step. The `prev` links, the list's end and `last`, and
            // every joint field must match, so the fused reversal must relink the nodes and move
            // the joint data just as `ReverseLoop` does.
            KernelListNode* m = b->edges->first;
            KernelListNode* before = nullptr;
            for (KernelListNode* n = a->edges->first; n != nullptr; n = n->next, m = m->next) {
                ASSERT_NE(m, nullptr);
                ASSERT_EQ(m->prev, before);
                before = m;
                auto* e = static_cast<EdgeRecord*>(n->item);
                auto* f = static_cast<EdgeRecord*>(m->item);
                ASSERT_EQ(f->direction, e->direction);
                ASSERT_EQ(f->cornerClass, e->cornerClass);
                ASSERT_EQ(f->jointParam.seg, e->jointParam.seg);
                ASSERT_EQ(f->jointParam.t, e->jointParam.t);
                ASSERT_EQ(f->excursion.x, e->excursion.x);
                ASSERT_EQ(f->excursion.y, e->excursion.y);
            }
            ASSERT_EQ(m, nullptr);
            ASSERT_EQ(b->edges->last, before);
        }
    }
}

TEST_F(Location, ManyPointsInOneWalkOrByTheIndexAnswerAsEachAlone)
{
    // Loops of lines and arcs, both ways round, with horizontal edges and vertices at the points'
    // heights (rays along an edge or through a joint: the turned rays decide), and a spike of edges
    // taller than the index's bands.
    std::vector<Point2D> wave;
    for (int i = 0; i < 300; ++i) {
        double a = 2 * M_PI * i / 300;
        // Every seventh vertex sits on radius 10 and the rest follow a ninefold wave. Rounding to
        // quarters below makes many vertices share heights and gives horizontal edges.
        double r = 10 + (i % 7 == 0 ? 0 : std::sin(9 * a));
        wave.push_back({std::round(4 * r * std::cos(a)) / 4, std::round(4 * r * std::sin(a)) / 4});
    }
    Contour rounded{{Line({0, 0}, {8, 0}), Arc({8, 0}, {8, 4}, 1.0), Line({8, 4}, {4, 4}), Arc({4, 4}, {0, 4}, -0.5), Line({0, 4}, {0, 0})}};
    // The built region's loops are added too: its outer loop has arcs, and its hole is a
    // rectangle.
    KernelList* built = Build(Shape{"rounded", {rounded, RectContour(2, 1, 3, 2)}}.Records());
    ASSERT_EQ(GetListCount(built), 1);
    std::vector<Point2D> spike = wave;
    // A single vertex at (0, 40) makes two edges far taller than the rest of the outline.
    // `backwards` traverses the same spiked outline the other way round.
    spike.insert(spike.begin() + 75, Point2D{0, 40});
    std::vector<Point2D> backwards(spike.rbegin(), spike.rend());
    std::vector<LoopRecord*> subjects{Keep(Polygon(wave)), Keep(Polygon(spike)), Keep(Polygon(backwards))};
    for (KernelListNode* n = static_cast<RegionRecord*>(built->first->item)->loops->first; n != nullptr; n = n->next)
        subjects.push_back(static_cast<LoopRecord*>(n->item));
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (LoopRecord* loop : subjects) {
        const BoundingBox& b = loop->box;
        // The points include NaN and infinite coordinates, points beside the box at its lowest and
        // highest heights, and a point a hair above the top.
        std::vector<Point2D> points{{NAN, 0}, {0, INFINITY}, {b.xmax + 1, b.ymin}, {b.xmin - 1, b.ymax}, {b.xmax, b.ymax + 1e-12}};
        for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
            auto* edge = static_cast<EdgeRecord*>(n->item);
            Point2D s;
            Point2D m;
            EdgeStartPoint(edge, &s);
            EdgeMidPoint(edge, &m);
            // For each edge the points are its start (a joint), its midpoint (on the boundary),
            // two points level with the start so that their rays pass through the joint, and a
            // point a hair right of the midpoint.
            points.insert(points.end(), {s, m, {b.xmin - 1, s.y}, {s.x - 0.1, s.y}, {m.x + 1e-13, m.y}});
        }
        for (int k = 0; k < 500; ++k)
            points.push_back({(b.xmin + b.xmax) / 2 + unit(random) * (b.xmax - b.xmin), (b.ymin + b.ymax) / 2 + unit(random) * (b.ymax - b.ymin)});
        int orientation = LoopOrientation(loop);
        std::vector<int> codes;
        PointsInLoop(loop, orientation, points, codes);
        ASSERT_EQ(codes.size(), points.size());
        IndexedEdges index(loop);
        IndexedEdges oriented(loop, orientation);
        LoopIndexCache cache;
        cache.Orient(loop, orientation);
        // The codes are used as indices here, so each must be below 4.
        int kinds[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < points.size(); ++i) {
            int want = PointInLoop(loop, points[i]);
            ASSERT_EQ(codes[i], want) << points[i].x << " " << points[i].y;
            ASSERT_EQ(index.Locate(points[i]), want) << points[i].x << " " << points[i].y;
            ASSERT_EQ(oriented.Locate(points[i]), want);
            ASSERT_EQ(cache.Locate(loop, points[i]), want);
            // Every method must give the answer of `PointInLoop` on its own: the batch walk, the
            // index with and without orientation, and the cache.
            ++kinds[codes[i]];
        }
        EXPECT_GT(kinds[PointInside], 0);
        EXPECT_GT(kinds[PointOutside], 0);
        EXPECT_GT(kinds[PointOnBoundary], 0);
        // The area and the rightmost place, taken in one walk, are those taken apart.
        LoopPosition want{nullptr, {0, 0}};
        LoopPosition got{nullptr, {0, 0}};
        double x = 0.0;
        // The one-walk area and rightmost place are compared exactly against the separate walks.
        EXPECT_EQ(LoopSignedAreaAndRightmost(loop, &x, &got), LoopSignedArea(loop));
        EXPECT_EQ(x, LoopRightmostPoint(loop, &want));
        EXPECT_EQ(got.edge, want.edge);
        EXPECT_EQ(got.param.t, want.param.t);
    }
}

// Edges run bottom, right, top, left, so the third edge is the top edge (10, 10) -> (0, 10).
TEST_F(Location, NearestPointOnASpanOfTheLoop)
{
    LoopRecord* square = Keep(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    EdgeRecord* bottom = GetLoopFirstEdge(square);
    EdgeRecord* top = static_cast<EdgeRecord*>(square->edges->first->next->next->item);
    // From the middle of the top round to the middle of the bottom: the left side only.
    LoopPosition a{top, {0.5, 1}};
    LoopPosition b{bottom, {0.5, 1}};
    LoopPosition at;
    Point2D q;
    // The span holds the second half of the top edge, the left side and the first half of the
    // bottom edge. For (8, 3) the right side at distance 2 lies outside the span, so the nearest
    // point is the end of the span, (5, 0), about 4.24 away.
    ASSERT_TRUE(NearestPointOnLoopSpan(square, a, b, {8, 3}, true, &at, &q));
    ExpectPointNear(q, 5, 0);
    EXPECT_EQ(at.edge, bottom);
    // (2, 5) is 2 from the left side at (0, 5).
    ASSERT_TRUE(NearestPointOnLoopSpan(square, a, b, {2, 5}, true, &at, &q));
    ExpectPointNear(q, 0, 5);
}

TEST_F(Location, RotatingTheStartSplitsAnEdgeAndMovesItsLinks)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        LoopRecord* square = Keep(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
        LoopRecord* other = Keep(Polygon({{0, -5}, {1, -5}, {1, 5}}));
        EdgeRecord* bottom = GetLoopFirstEdge(square);
        EdgeRecord* side = GetLoopFirstEdge(other);
        // Two links sit on the bottom edge at t = 0.3 and t = 0.7, each paired with a link on the
        // other loop.
        NewLinkPairWithFlags(bottom, CurveParam{0.3, 1}, 1, nullptr, side, CurveParam{0.5, 1}, 1, nullptr, true, 0);
        NewLinkPairWithFlags(bottom, CurveParam{0.7, 1}, 1, nullptr, side, CurveParam{0.6, 1}, 1, nullptr, true, 0);
        LoopPosition at{bottom, {0.5, 1}};
        // Splitting the bottom edge at its middle makes five edges, and the closed loop now starts
        // and ends at (5, 0).
        EXPECT_EQ(RotateClosedLoopStart(square, &at), 1);
        EXPECT_EQ(GetLoopEdgeCount(square), 5);
        Point2D s;
        Point2D e;
        LoopStartPoint(square, &s);
        LoopEndPoint(square, &e);
        ExpectPointNear(s, 5, 0);
        ExpectPointNear(e, 5, 0);
        // After the split, the link at t = 0.7 is on the new first edge and the link at t = 0.3 on
        // the new last edge. Their t values are unchanged, and the loop's link list is reordered
        // to follow the new edge order.
        auto* first = static_cast<LinkRecord*>(square->links->first->item);
        auto* last = static_cast<LinkRecord*>(square->links->last->item);
        EXPECT_EQ(first->edge, GetLoopFirstEdge(square));
        EXPECT_DOUBLE_EQ(first->param.t, 0.7);
        EXPECT_EQ(last->edge, GetLoopLastEdge(square));
        EXPECT_DOUBLE_EQ(last->param.t, 0.3);
        EXPECT_TRUE(ValidateLoop(square));
        // At a vertex the start moves without a split; an open loop is refused.
        LoopPosition corner{static_cast<EdgeRecord*>(square->edges->first->next->item), {1, 1}};
        EXPECT_EQ(RotateClosedLoopStart(square, &corner), 1);
        EXPECT_EQ(GetLoopEdgeCount(square), 5);
        LoopStartPoint(square, &s);
        ExpectPointNear(s, 10, 10);
        LoopRecord* open = Keep(Edges({{{0, 0}, {4, 0}}}));
        LoopPosition mid{GetLoopFirstEdge(open), {0.5, 1}};
        // Only closed loops can be rotated. Splitting the open loop at that position returns
        // nullptr as well.
        EXPECT_EQ(RotateClosedLoopStart(open, &mid), 0);
        EXPECT_EQ(SplitEdgeAtPosition(open, mid), nullptr);
    }
}

TEST_F(Location, SplitsAndStartsAtNearestPlaces)
{
    LoopRecord* square = Keep(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    Point2D q;
    // (10.5, 4) has its foot at (10, 4) on the right side, which is split there.
    EdgeRecord* piece = SplitEdgeAtNearestPoint(square, {10.5, 4}, &q);
    ASSERT_NE(piece, nullptr);
    ExpectPointNear(q, 10, 4);
    EXPECT_EQ(GetLoopEdgeCount(square), 5);
    EXPECT_TRUE(ValidateLoop(square));
    // The nearest point to (11, 11) is the vertex (10, 10), so there is nothing to split.
    EXPECT_EQ(SplitEdgeAtNearestPoint(square, {11, 11}, &q), nullptr); // at a vertex
    EXPECT_EQ(RotateLoopStartToNearest(square, {5, -1}, true, &q), 1);
    Point2D s;
    LoopStartPoint(square, &s);
    ExpectPointNear(s, 5, 0);
    Point2D nearLeft{0, 6};
    // The point (0, 6) picks the left side, and the start goes to that edge's middle (0, 5), not
    // to the foot (0, 6).
    EXPECT_EQ(RotateLoopStartToEdgeMiddle(square, nullptr, &nearLeft), 1);
    LoopStartPoint(square, &s);
    ExpectPointNear(s, 0, 5);
    EXPECT_TRUE(ValidateLoop(square));
}

TEST_F(Location, WalksEveryEdgeOfARegionAndSidesOfALoop)
{
    KernelList* regions = Build(Shape{"frame", {RectContour(0, 0, 10, 10), RectContour(3, 3, 7, 7)}}.Records());
    auto* region = static_cast<RegionRecord*>(regions->first->item);
    EdgeWalkState walk;
    ResetEdgeWalk(&walk);
    int count = 0;
    // The walk yields the four outer edges and the four hole edges, then keeps returning nullptr
    // once it is exhausted.
    while (NextEdgeOfRegion(region, &walk) != nullptr)
        ++count;
    EXPECT_EQ(count, 8);
    EXPECT_EQ(NextEdgeOfRegion(region, &walk), nullptr);
    LoopRecord* outer = GetRegionOuterLoop(region);
    EXPECT_EQ(PointSideOfLoop(outer, {5, -1}, 3), 1);  // right of the bottom edge, outside
    EXPECT_EQ(PointSideOfLoop(outer, {5, 1}, 3), -1);  // left, inside
    EXPECT_EQ(PointSideOfLoop(outer, {5, 0}, 3), 0);
    // The same inside point answers 1 when the last argument is 1 and -1 when it is 2.
    EXPECT_EQ(PointSideOfLoop(outer, {5, 1}, 1), 1);
    EXPECT_EQ(PointSideOfLoop(outer, {5, 1}, 2), -1);
    LoopPosition at;
    // The rightmost x of the outer loop is its right side, x = 10.
    EXPECT_DOUBLE_EQ(LoopRightmostPoint(outer, &at), 10.0);
}

} // namespace
