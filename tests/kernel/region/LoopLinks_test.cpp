#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/KernelList.h"
#include "kernel/region/LoopLinks.h"
#include "kernel/region/RayQueries.h"
#include "kernel/region/RegionBuild.h"
#include "tests/kernel/region/RegionTestSupport.h"

namespace {

using Links = RegionFixture;

TEST_F(Links, JointsOfALoopWithItselfMakeNoLinks)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        LoopRecord* square = Keep(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
        EXPECT_EQ(IntersectLoopPair(square, square, 0, false, nullptr), 0) << tol;
        EXPECT_EQ(LinksOf(square).size(), 0u);
        // A figure eight crosses itself once: one pair on the same loop.
        LoopRecord* eight = Keep(Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}}));
        EXPECT_EQ(IntersectLoopPair(eight, eight, 0, false, nullptr), 1);
        std::vector<LinkRecord*> links = LinksOf(eight);
        ASSERT_EQ(links.size(), 2u);
        EXPECT_EQ(links[0]->partner, links[1]);
        ExpectPointNear(links[0]->point, 5, 5);
        EXPECT_TRUE(ValidateLoop(eight));
        // Two raw offset lines of a fine wavy outline that turn by next to nothing: the
        // intersection finds a run of 1e-13 between them, which is their joint, not a run of the
        // loop with itself.
        KernelList* edges = NewList();
        AppendItem(edges, NewEdge(nullptr, NewLineCurve({69.703159152276157, -68.842739112928157}, {69.703467464188577, -68.951249669020285}), 1));
        AppendItem(edges, NewEdge(nullptr, NewLineCurve({69.703467464188563, -68.951249669020171}, {69.703776507668849, -69.060017700850821}), 1));
        LoopRecord* flat = Keep(NewLoop(nullptr, edges));
        EXPECT_EQ(IntersectLoopPair(flat, flat, 0, false, nullptr), 0) << tol;
        EXPECT_EQ(LinksOf(flat).size(), 0u);
    }
}

TEST_F(Links, CrossingsAreClassifiedByTheTurnOfTheOtherLoop)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        LoopRecord* a = Keep(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
        LoopRecord* b = Keep(Polygon({{5, 5}, {15, 5}, {15, 15}, {5, 15}}));
        EXPECT_EQ(IntersectLoopPair(a, b, 0, false, nullptr), 2);
        std::vector<LinkRecord*> onA = LinksOf(a);
        ASSERT_EQ(onA.size(), 2u);
        // A runs up its right side from outside B into it at (10, 5) ...
        ExpectPointNear(onA[0]->point, 10, 5);
        EXPECT_EQ(onA[0]->status, LinkBeforeOutside | LinkAfterInside);
        EXPECT_EQ(onA[0]->partner->status, LinkBeforeInside | LinkAfterOutside);
        // ... and leaves it along its top at (5, 10).
        ExpectPointNear(onA[1]->point, 5, 10);
        EXPECT_EQ(onA[1]->status, LinkBeforeInside | LinkAfterOutside);
        EXPECT_TRUE(ValidateLoop(a));
        EXPECT_TRUE(ValidateLoop(b));
    }
}

TEST_F(Links, PlainDuplicateGivesWayToAClassifiedLink)
{
    LoopRecord* a = Keep(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    LoopRecord* b = Keep(Polygon({{5, 5}, {15, 5}, {15, 15}, {5, 15}}));
    EdgeRecord* right = static_cast<EdgeRecord*>(a->edges->first->next->item);
    EdgeRecord* bottom = GetLoopFirstEdge(b);
    CurveParam pa{0.5, 1};
    CurveParam pb{0.5, 1};
    LinkRecord* plain = NewTypedLink(right, pa, bottom, &pb, 1, nullptr);
    LinkRecord* classified = NewTypedLink(right, pa, bottom, &pb, 8, nullptr);
    LinkRecord* plainPartner = plain->partner;
    EXPECT_EQ(LinksOf(a).size(), 2u);
    EXPECT_FALSE(DropDuplicateLinks(a));
    std::vector<LinkRecord*> left = LinksOf(a);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], classified);
    // The partner of the dropped link stays on B without a partner.
    EXPECT_EQ(plainPartner->partner, nullptr);
    EXPECT_TRUE(DropDuplicateLinks(a));
    EXPECT_TRUE(ValidateLoop(a));
    EXPECT_TRUE(ValidateLoop(b));
}

TEST_F(Links, CommonRunsAndRunsThatMeet)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        // B runs along A's right side from y = 2 to y = 8.
        LoopRecord* a = Keep(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
        LoopRecord* b = Keep(Polygon({{10, 2}, {20, 2}, {20, 8}, {10, 8}}));
        IntersectLoopPair(a, b, 0, false, nullptr);
        // The run's two ends (B's corners on A's side also cross A there), marked as a run's.
        LinkRecord* runStart = nullptr;
        LinkRecord* runEnd = nullptr;
        for (LinkRecord* l : LinksOf(a)) {
            if (l->status == (LinkTouchOppA | LinkRunEnd))
                runStart = l;
            if (l->status == (LinkTouchOppB | LinkRunEnd))
                runEnd = l;
        }
        ASSERT_NE(runStart, nullptr) << tol;
        ASSERT_NE(runEnd, nullptr) << tol;
        ExpectPointNear(runStart->point, 10, 2);
        ExpectPointNear(runEnd->point, 10, 8);
        EXPECT_EQ(runStart->partner->status, LinkTouchOppB | LinkRunEnd);
        EXPECT_EQ(runEnd->partner->status, LinkTouchOppA | LinkRunEnd);
        EXPECT_TRUE(ValidateLoop(a));

        // A clockwise E travels the same stretch of A's side the same way, upwards: both loops
        // meet the run's start (0x20) before its end (0x40).
        LoopRecord* e = Keep(Polygon({{10, 2}, {10, 8}, {20, 8}, {20, 2}}));
        LoopRecord* f = Keep(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
        IntersectLoopPair(f, e, 0, false, nullptr);
        for (const LoopRecord* loop : {f, e}) {
            std::vector<uint32_t> kinds;
            for (LinkRecord* l : LinksOf(loop))
                if (l->status & (LinkTouchSameA | LinkTouchSameB))
                    kinds.push_back(l->status & (LinkTouchSameA | LinkTouchSameB));
            EXPECT_EQ(kinds, (std::vector<uint32_t>{LinkTouchSameA, LinkTouchSameB})) << tol;
        }
        for (LinkRecord* l : LinksOf(f))
            if (l->status == (LinkTouchSameA | LinkRunEnd))
                ExpectPointNear(l->point, 10, 2);

        // C runs along A's right side on two edges that meet at (10, 5): the run ending there
        // and the one starting there lose their junction links.
        LoopRecord* c = Keep(Polygon({{10, 2}, {20, 2}, {20, 8}, {10, 8}, {10, 5}}));
        LoopRecord* d = Keep(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
        IntersectLoopPair(d, c, 0, false, nullptr);
        auto atJunction = [](const LoopRecord* loop) {
            int n = 0;
            for (LinkRecord* l : LinksOf(loop))
                n += PointsEqual(l->point, Point2D{10, 5}) ? 1 : 0;
            return n;
        };
        EXPECT_EQ(atJunction(d), 2);
        EXPECT_EQ(atJunction(c), 2);
        // On C the run ending at its vertex comes first: the pass there finds the pair and
        // removes the partners on D with it.
        EXPECT_FALSE(DropJoinedRuns(c));
        EXPECT_TRUE(DropJoinedRuns(c));
        EXPECT_TRUE(DropJoinedRuns(d));
        EXPECT_EQ(atJunction(d), 0);
        EXPECT_EQ(atJunction(c), 0);
        EXPECT_TRUE(ValidateLoop(c));
        EXPECT_TRUE(ValidateLoop(d));
    }
}

TEST_F(Links, LinksAmongTheLoopsOfAChain)
{
    // Three open pieces of one chain: their shared ends are chain joints, not crossings; the
    // first and last piece cross once, at (20/3, 0).
    auto segment = [](Point2D p, Point2D q) {
        KernelList* edges = NewList();
        AppendItem(edges, NewEdge(nullptr, NewLineCurve(p, q), 1));
        return NewLoop(nullptr, edges);
    };
    LoopRecord* p1 = Keep(segment({0, 0}, {10, 0}));
    LoopRecord* p2 = Keep(segment({10, 0}, {10, 10}));
    LoopRecord* p3 = Keep(segment({10, 10}, {5, -5}));
    KernelList* chain = NewList();
    AppendItem(chain, p1);
    AppendItem(chain, p2);
    AppendItem(chain, p3);
    IntersectLoopsAmong(chain, false, false);
    FreeList(chain);
    std::vector<LinkRecord*> on1 = LinksOf(p1);
    ASSERT_GE(on1.size(), 1u);
    bool crossing = false;
    for (LinkRecord* l : on1)
        crossing = crossing || (std::fabs(l->point.x - 20.0 / 3.0) < 1e-9 && std::fabs(l->point.y) < 1e-9 && l->partner != nullptr && l->partner->edge->loop == p3);
    EXPECT_TRUE(crossing);
    // The joint of p1 and p2 is marked as a chain end, not as a plain crossing.
    for (LinkRecord* l : on1) {
        if (PointsEqual(l->point, Point2D{10, 0})) {
            EXPECT_EQ(l->status & LinkPlain, 0u);
        }
    }
    EXPECT_TRUE(ValidateLoop(p1));
}

TEST_F(Links, PurgeWithPartnersEmptiesBothLoops)
{
    LoopRecord* a = Keep(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    LoopRecord* b = Keep(Polygon({{5, 5}, {15, 5}, {15, 15}, {5, 15}}));
    IntersectLoopPair(a, b, 0, false, nullptr);
    for (LinkRecord* l : LinksOf(a))
        MarkLinkDead(l, false);
    PurgeDeadLinks(a, true);
    EXPECT_EQ(LinksOf(a).size(), 0u);
    EXPECT_EQ(LinksOf(b).size(), 0u);
    // Link utilities: a pair made directly, walked and removed.
    EdgeRecord* e = GetLoopFirstEdge(a);
    EdgeRecord* f = GetLoopFirstEdge(b);
    LinkRecord* one = NewLinkPairWithFlags(e, CurveParam{0.7, 1}, 8, nullptr, f, CurveParam{0.5, 1}, 8, nullptr, true, 0);
    LinkRecord* two = NewLinkPairWithFlags(e, CurveParam{0.2, 1}, 8, nullptr, f, CurveParam{0.1, 1}, 8, nullptr, true, 0);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(LinksOf(a).front(), two);
    EXPECT_EQ(NextLinkOnLoop(two), one);
    EXPECT_EQ(NextLinkOnLoop(one), two); // cyclic on a closed loop
    EXPECT_EQ(PrevLinkOnLoop(two), one);
    RemoveLinkPair(one);
    EXPECT_EQ(LinksOf(a).size(), 1u);
    EXPECT_EQ(LinksOf(b).size(), 1u);
    ClearLoopLinks(a);
    EXPECT_EQ(a->links, nullptr);
    EXPECT_EQ(LinksOf(b)[0]->partner, nullptr);
}

} // namespace

namespace {

// A star of many points crossing itself: the linking pass over the loop's index finds every
// crossing once and puts the links in order along the loop (by edge, then along the edge).
TEST_F(Links, LinksOfAManyPointedStarComeInLoopOrder)
{
    for (int points : {101, 333}) {
        std::vector<Point2D> vertices;
        for (int i = 0; i < points; ++i) {
            double a = 2 * M_PI * (2 * i % points) / points;
            vertices.push_back(Point2D{100 * std::cos(a), 100 * std::sin(a)});
        }
        LoopRecord* star = Keep(Polygon(vertices));
        EXPECT_EQ(IntersectLoopPair(star, star, 0, false, nullptr), points);
        std::vector<EdgeRecord*> edges = EdgesOf(star);
        std::vector<LinkRecord*> links = LinksOf(star);
        ASSERT_EQ(links.size(), 2u * points);
        size_t lastPlace = 0;
        double lastT = -HUGE_VAL;
        for (LinkRecord* link : links) {
            size_t place = static_cast<size_t>(std::find(edges.begin(), edges.end(), link->edge) - edges.begin());
            ASSERT_LT(place, edges.size());
            ASSERT_GE(place, lastPlace);
            double t = link->edge->direction == -1 ? -link->param.t : link->param.t;
            if (place == lastPlace) {
                EXPECT_GT(t, lastT) << points << " " << place;
            }
            lastPlace = place;
            lastT = t;
            ASSERT_NE(link->partner, nullptr);
            EXPECT_NE(link->partner->edge, link->edge);
        }
        EXPECT_TRUE(ValidateLoop(star));
    }
}

} // namespace

namespace {

// A square of side 2 about a point, as 4 edges or with every side cut into `per` edges.
std::vector<Point2D> SquareAbout(const Point2D& c, int per)
{
    std::vector<Point2D> corners = {{c.x - 1, c.y - 1}, {c.x + 1, c.y - 1}, {c.x + 1, c.y + 1}, {c.x - 1, c.y + 1}};
    std::vector<Point2D> points;
    for (int side = 0; side < 4; ++side) {
        const Point2D& a = corners[static_cast<size_t>(side)];
        const Point2D& b = corners[static_cast<size_t>((side + 1) % 4)];
        for (int k = 0; k < per; ++k) {
            double t = static_cast<double>(k) / per;
            points.push_back(Point2D{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
    }
    return points;
}

// A short loop beside a long one is linked through the long one's blocks of edges; a finely cut
// copy of the short loop, too long for that, goes through the index of every edge. Both find the
// same crossings on the long loop, in its order, wherever the short loop lies: at the loop's
// start, across a block's end, within a block, well inside, and with a corner inside the boxes of
// the long loop's edges but not reaching them.
TEST_F(Links, AShortLoopBesideALongOneFindsTheCrossingsOfItsEdgeIndex)
{
    const int n = 4096;
    std::vector<Point2D> circle;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n;
        circle.push_back(Point2D{100 * std::cos(a), 100 * std::sin(a)});
    }
    struct Case {
        double vertex; // where along the circle, in vertices from its start
        double radius; // the square's centre's distance from the circle's centre
        size_t crossings;
    };
    std::vector<Case> cases = {{0, 100, 2}, {64, 100, 2}, {127.5, 100, 2}, {3000, 90, 0}, {512, 99.99 - M_SQRT2, 0}};
    // Across the ends of many blocks.
    for (double v = 5.3; v < n; v += 61.7)
        cases.push_back(Case{v, 100, 2});
    LoopRecord* longLoop = Keep(Polygon(circle));
    for (const Case& c : cases) {
        double a = 2 * M_PI * c.vertex / n;
        Point2D centre{c.radius * std::cos(a), c.radius * std::sin(a)};
        std::vector<std::vector<Point2D>> found;
        for (int per : {1, 40}) {
            LoopRecord* square = Keep(Polygon(SquareAbout(centre, per)));
            IntersectLoopPair(longLoop, square, 0, false, nullptr);
            std::vector<Point2D> points;
            for (LinkRecord* link : LinksOf(longLoop))
                points.push_back(link->point);
            EXPECT_EQ(points.size(), c.crossings) << c.vertex << " " << per;
            EXPECT_EQ(LinksOf(square).size(), c.crossings) << c.vertex << " " << per;
            found.push_back(points);
            ClearLoopLinks(longLoop);
            ClearLoopLinks(square);
        }
        ASSERT_EQ(found[0].size(), found[1].size()) << c.vertex;
        for (size_t k = 0; k < found[0].size(); ++k)
            ExpectPointNear(found[0][k], found[1][k].x, found[1][k].y);
    }
}

} // namespace
