#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/KernelMemory.h"
#include "kernel/region/LoopClipping.h"
#include "kernel/region/LoopLinks.h"
#include "kernel/region/LoopPieces.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RayQueries.h"
#include "kernel/region/RegionBuild.h"
#include "tests/kernel/region/RegionTestSupport.h"

namespace {

using Pieces = RegionFixture;

TEST_F(Pieces, SideSearchClassifiesPlainCrossings)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        LoopRecord* a = Keep(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
        LoopRecord* b = Keep(Polygon({{5, 5}, {15, 5}, {15, 15}, {5, 15}}));
        IntersectLoopPair(a, b, 0, false, nullptr);
        for (LoopRecord* l : {a, b})
            for (LinkRecord* link : LinksOf(l))
                link->status = LinkPlain;
        ClassifyLoopLinks(a);
        ClassifyLoopLinks(b);
        std::vector<LinkRecord*> onA = LinksOf(a);
        ASSERT_EQ(onA.size(), 2u) << tol;
        // Entering B at (10, 5), leaving it at (5, 10); B's links carry the mirrored sides.
        EXPECT_EQ(onA[0]->status, LinkBeforeOutside | LinkAfterInside);
        EXPECT_EQ(onA[1]->status, LinkBeforeInside | LinkAfterOutside);
        EXPECT_EQ(onA[0]->partner->status, LinkBeforeInside | LinkAfterOutside);
        EXPECT_EQ(onA[1]->partner->status, LinkBeforeOutside | LinkAfterInside);
        // Test points lie on the stretches between the links.
        Point2D p;
        ASSERT_TRUE(PointAfterLink(onA[0], &p));
        ExpectPointNear(p, 10, 10);
        ASSERT_TRUE(PointBeforeLink(onA[0], &p));
        ExpectPointNear(p, 10, 2.5);
    }
}

TEST_F(Pieces, ALoneLinkGoesWithItsPartner)
{
    LoopRecord* a = Keep(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    LoopRecord* b = Keep(Polygon({{5, 5}, {15, 5}, {15, 15}, {5, 15}}));
    CurveParam onB{0.5, 1};
    NewTypedLink(GetLoopFirstEdge(a), CurveParam{0.5, 1}, GetLoopFirstEdge(b), &onB, 1, nullptr);
    ASSERT_EQ(LinksOf(a).size(), 1u);
    ClassifyLinkSides(a->links->first);
    EXPECT_NE(LinksOf(a)[0]->status & LinkDead, 0u);
    EXPECT_NE(LinksOf(b)[0]->status & LinkDead, 0u);
}

TEST_F(Pieces, PiecesChainIntoLoops)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        // Two halves of a square, the second starting just within the gap of the first's end.
        LoopRecord* lower = Keep(Chain({{0, 10}, {0, 0}, {10, 0}, {10, 10}}));
        double g = 0.5 * ChainGap();
        LoopRecord* upper = Keep(Chain({{10, 10 + g}, {0, 10 + g}}));
        KernelList* pieces = NewList();
        for (LoopRecord* l : {lower, upper}) {
            auto* piece = static_cast<LoopPiece*>(KernelAlloc(sizeof(LoopPiece)));
            EdgeRecord* first = GetLoopFirstEdge(l);
            EdgeRecord* last = GetLoopLastEdge(l);
            *piece = LoopPiece{first, EdgeRunningStart(first), last, EdgeRunningEnd(last), {}, {}};
            EdgeStartPoint(first, &piece->startPoint);
            EdgeEndPoint(last, &piece->endPoint);
            AppendItem(pieces, piece);
        }
        KernelList* loops = AssembleLoopPieces(pieces, nullptr);
        EXPECT_EQ(GetListCount(pieces), 0);
        FreeList(pieces);
        ASSERT_EQ(GetListCount(loops), 1) << tol;
        auto* loop = static_cast<LoopRecord*>(loops->first->item);
        EXPECT_EQ(loop->closed, 1);
        EXPECT_EQ(GetLoopEdgeCount(loop), 4);
        FreeListAndItems(loops, FreeLoop);
        // A closed loop without area is dropped.
        LoopRecord* there = Keep(Chain({{0, 0}, {5, 0}}));
        LoopRecord* back = Keep(Chain({{5, 0}, {0, 0}}));
        pieces = NewList();
        for (LoopRecord* l : {there, back}) {
            auto* piece = static_cast<LoopPiece*>(KernelAlloc(sizeof(LoopPiece)));
            EdgeRecord* e = GetLoopFirstEdge(l);
            *piece = LoopPiece{e, EdgeRunningStart(e), e, EdgeRunningEnd(e), {}, {}};
            EdgeStartPoint(e, &piece->startPoint);
            EdgeEndPoint(e, &piece->endPoint);
            AppendItem(pieces, piece);
        }
        loops = AssembleLoopPieces(pieces, nullptr);
        FreeList(pieces);
        EXPECT_EQ(GetListCount(loops), 0);
        FreeList(loops);
    }
}

// A closed loop chained of pieces is kept when its area is more than eps, whether its area is
// gathered as the pieces come (about the centre of the first piece's loop's box, when the new
// loop's box has the same centre) or taken again afterwards (when it has not), and whether the
// pieces take their loops' edges or copy them.
TEST_F(Pieces, ChainedLoopsWithoutAreaAreDroppedWhateverBoxTheirFirstPieceCameFrom)
{
    // A piece runs over edges first to last of loop `from` (0: the thin triangle's base and
    // beyond, 1: its other two sides).
    struct Span {
        int from;
        int first;
        int last;
    };
    struct Case {
        const char* name;
        double height; // of the triangle (0, 0) (10, 0) (5, h): its area is 5h
        std::vector<Span> spans;
        int kept;
    };
    const double eps = KernelEps;
    const std::vector<Case> cases = {
        {"base first, its loop reaches farther", 0.1 * eps, {{0, 0, 0}, {1, 0, 1}}, 0},
        {"base first, its loop reaches farther, area above eps", 4.0 * eps, {{0, 0, 0}, {1, 0, 1}}, 1},
        {"sides first, their loop's box is the triangle's", 0.1 * eps, {{1, 0, 1}, {0, 0, 0}}, 0},
        {"sides first, area above eps", 4.0 * eps, {{1, 0, 1}, {0, 0, 0}}, 1},
        {"there and back", 0.0, {{1, 0, 1}, {0, 0, 0}}, 0},
    };
    for (const Case& c : cases)
        for (bool fromFreed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fromFreed ? " (taken)" : " (copied)"));
            double h = c.height;
            LoopRecord* loops[2] = {Chain({{0, 0}, {10, 0}, {20, 0}}), Chain({{10, 0}, {5, h}, {0, 0}})};
            KernelList* pieces = NewList();
            for (const Span& span : c.spans) {
                auto* piece = static_cast<LoopPiece*>(KernelAlloc(sizeof(LoopPiece)));
                EdgeRecord* a = EdgeAt(loops[span.from], span.first);
                EdgeRecord* b = EdgeAt(loops[span.from], span.last);
                *piece = LoopPiece{a, EdgeRunningStart(a), b, EdgeRunningEnd(b), {}, {}};
                EdgeStartPoint(a, &piece->startPoint);
                EdgeEndPoint(b, &piece->endPoint);
                AppendItem(pieces, piece);
            }
            KernelList* made = AssembleLoopPieces(pieces, nullptr, fromFreed);
            EXPECT_EQ(GetListCount(pieces), 0);
            FreeList(pieces);
            ASSERT_EQ(GetListCount(made), c.kept);
            for (KernelListNode* n = made->first; n != nullptr; n = n->next) {
                auto* loop = static_cast<LoopRecord*>(n->item);
                EXPECT_EQ(loop->closed, 1);
                EXPECT_EQ(GetLoopEdgeCount(loop), 3);
                EXPECT_NEAR(LoopSignedArea(loop), 5.0 * h, 1e-3 * h);
            }
            FreeListAndItems(made, FreeLoop);
            FreeLoop(loops[0]);
            FreeLoop(loops[1]);
        }
}

TEST_F(Pieces, ClippingAgainstRegions)
{
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        KernelList* regions = Build(RectContour(0, 0, 10, 10).segments);
        // A line across the square: the parts outside it.
        LoopRecord* line = Keep(Chain({{-5, 5}, {15, 5}}));
        KernelList* outside = ClipLoopOutsideRegions(line, regions, nullptr);
        ASSERT_EQ(GetListCount(outside), 2) << tol;
        double length = 0;
        for (KernelListNode* n = outside->first; n != nullptr; n = n->next) {
            Point2D s;
            Point2D e;
            LoopStartPoint(static_cast<LoopRecord*>(n->item), &s);
            LoopEndPoint(static_cast<LoopRecord*>(n->item), &e);
            length += Distance2D(s, e);
            EXPECT_EQ(PointInRegionList(regions, s) != PointInside, true);
        }
        EXPECT_NEAR(length, 10.0, 1e-9);
        FreeListAndItems(outside, FreeLoop);
        // The region's loops come back without links.
        EXPECT_EQ(GetRegionOuterLoop(static_cast<RegionRecord*>(regions->first->item))->links, nullptr);
        // A path that only touches the square's corner is not cut there.
        LoopRecord* touch = Keep(Chain({{5, 15}, {10, 10}, {15, 15}}));
        KernelList* whole = ClipLoopOutsideRegions(touch, regions, nullptr);
        ASSERT_EQ(GetListCount(whole), 1);
        EXPECT_EQ(GetLoopEdgeCount(static_cast<LoopRecord*>(whole->first->item)), 2);
        FreeListAndItems(whole, FreeLoop);
        // A closed loop around the square is kept whole; one inside it gives nothing.
        LoopRecord* around = Keep(Polygon({{-1, -1}, {11, -1}, {11, 11}, {-1, 11}}));
        KernelList* ring = ClipLoopOutsideRegions(around, regions, nullptr);
        ASSERT_EQ(GetListCount(ring), 1);
        EXPECT_NEAR(LoopSignedArea(static_cast<LoopRecord*>(ring->first->item)), 144.0, 1e-9);
        FreeListAndItems(ring, FreeLoop);
        LoopRecord* within = Keep(Polygon({{1, 1}, {2, 1}, {2, 2}}));
        KernelList* none = ClipLoopOutsideRegions(within, regions, nullptr);
        EXPECT_EQ(GetListCount(none), 0);
        FreeList(none);
        // Inside another loop: the middle of the line.
        LoopRecord* square = Keep(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
        KernelList* inside = ClipLoopInsideLoop(line, square, nullptr);
        ASSERT_EQ(GetListCount(inside), 1);
        Point2D s;
        Point2D e;
        LoopStartPoint(static_cast<LoopRecord*>(inside->first->item), &s);
        LoopEndPoint(static_cast<LoopRecord*>(inside->first->item), &e);
        ExpectPointNear(s, 0, 5);
        ExpectPointNear(e, 10, 5);
        EXPECT_EQ(square->links, nullptr);
        FreeListAndItems(inside, FreeLoop);
        ClearLoopLinks(line);
        ClearLoopLinks(touch);
        ClearLoopLinks(around);
        ClearLoopLinks(within);
    }
}

TEST_F(Pieces, TouchingLoopsMergeOnePairAtATime)
{
    LoopRecord* a = Chain({{0, 0}, {1, 0}});
    LoopRecord* b = Chain({{1, 0}, {2, 0}});
    LoopRecord* c = Chain({{-1, 0}, {0, 0}});
    KernelList* loops = NewList();
    AppendItem(loops, a);
    AppendItem(loops, b);
    AppendItem(loops, c);
    EXPECT_EQ(MergeTouchingLoops(loops), 0);
    EXPECT_EQ(MergeTouchingLoops(loops), 0);
    EXPECT_EQ(MergeTouchingLoops(loops), 1);
    ASSERT_EQ(GetListCount(loops), 1);
    auto* merged = static_cast<LoopRecord*>(loops->first->item);
    EXPECT_EQ(GetLoopEdgeCount(merged), 3);
    Point2D s;
    Point2D e;
    LoopStartPoint(merged, &s);
    LoopEndPoint(merged, &e);
    ExpectPointNear(s, -1, 0);
    ExpectPointNear(e, 2, 0);
    EXPECT_TRUE(ValidateLoop(merged));
    FreeListAndItems(loops, FreeLoop);
}

// Pieces of loops that are freed right after take the loops' edges where no other piece needs
// them; what they make is what copies make, edge for edge, serials drawn in the same order.
TEST_F(Pieces, PiecesOfFreedLoopsMakeWhatCopiesMake)
{
    // A piece from edge a at fraction fa of its span to edge b at fraction fb.
    struct Span {
        int a;
        double fa;
        int b;
        double fb;
    };
    const std::vector<std::vector<Span>> cases = {
        {{0, 0.0, 7, 1.0}},                                                     // the whole loop
        {{0, 0.5, 3, 0.5}, {3, 0.5, 5, 0.25}, {6, 0.2, 6, 0.8}, {6, 0.9, 7, 1.0}}, // shared ends, one edge
        {{1, 0.0, 2, 1.0}, {4, 0.3, 5, 0.7}},                                   // apart
        {{2, 0.5, 4, 0.5}, {5, 0.6, 5, 0.4}},                                   // the last runs round the loop
        {{4, 0.2, 5, 0.5}, {1, 0.0, 2, 1.0}},                                   // not in the loop's order
    };
    auto at = [](EdgeRecord* e, double f) {
        double t = EdgeRunningStart(e).t + f * (EdgeRunningEnd(e).t - EdgeRunningStart(e).t);
        CurveParam u{t, static_cast<int32_t>(std::trunc(t))};
        FixEdgeParamSegment(e, &u);
        return u;
    };
    LoopRecord* outline = Keep(Polygon({{0, 0}, {4, -1}, {8, 0}, {9, 4}, {8, 8}, {4, 9}, {0, 8}, {-1, 4}}));
    for (size_t c = 0; c < cases.size(); ++c) {
        std::vector<KernelList*> made;
        for (bool fromFreed : {false, true}) {
            LoopRecord* loop = CopyLoopRange(outline, nullptr, nullptr);
            ASSERT_NE(loop, nullptr);
            loop->closed = 1;
            KernelList* pieces = NewList();
            for (const Span& span : cases[c]) {
                auto* piece = static_cast<LoopPiece*>(KernelAlloc(sizeof(LoopPiece)));
                EdgeRecord* a = EdgeAt(loop, span.a);
                EdgeRecord* b = EdgeAt(loop, span.b);
                *piece = LoopPiece{a, at(a, span.fa), b, at(b, span.fb), {}, {}};
                EdgePointAt(a, piece->startParam, &piece->startPoint);
                EdgePointAt(b, piece->endParam, &piece->endPoint);
                AppendItem(pieces, piece);
            }
            made.push_back(AssembleLoopPieces(pieces, nullptr, fromFreed));
            FreeList(pieces);
            FreeLoop(loop);
        }
        ASSERT_EQ(GetListCount(made[0]), GetListCount(made[1])) << c;
        for (KernelListNode *m = made[0]->first, *n = made[1]->first; m != nullptr; m = m->next, n = n->next) {
            auto* copied = static_cast<LoopRecord*>(m->item);
            auto* taken = static_cast<LoopRecord*>(n->item);
            ASSERT_EQ(GetLoopEdgeCount(copied), GetLoopEdgeCount(taken)) << c;
            EXPECT_EQ(copied->closed, taken->closed) << c;
            // Both loops are what NewLoop makes of their edges.
            for (LoopRecord* made : {copied, taken}) {
                LoopRecord* fresh = NewLoop(nullptr, CopyList(made->edges));
                const BoundingBox& f = fresh->box;
                const BoundingBox& m = made->box;
                EXPECT_TRUE(f.xmin == m.xmin && f.ymin == m.ymin && f.xmax == m.xmax && f.ymax == m.ymax) << c;
                EXPECT_EQ(fresh->closed, made->closed) << c;
                ForEachItemWith(made->edges, [](void* e, void* loop) { static_cast<EdgeRecord*>(e)->loop = static_cast<LoopRecord*>(loop); }, made);
                FreeLoopShell(fresh);
            }
            RecordSerial firstCopied = GetLoopFirstEdge(copied)->serial;
            RecordSerial firstTaken = GetLoopFirstEdge(taken)->serial;
            for (int i = 0; i < GetLoopEdgeCount(copied); ++i) {
                EdgeRecord* x = EdgeAt(copied, i);
                EdgeRecord* y = EdgeAt(taken, i);
                Point2D xs, xe, ys, ye;
                EdgeStartPoint(x, &xs);
                EdgeEndPoint(x, &xe);
                EdgeStartPoint(y, &ys);
                EdgeEndPoint(y, &ye);
                EXPECT_TRUE(xs.x == ys.x && xs.y == ys.y && xe.x == ye.x && xe.y == ye.y) << c << " edge " << i;
                EXPECT_EQ(x->direction, y->direction);
                EXPECT_EQ(x->flags, y->flags);
                EXPECT_EQ(x->source, y->source);
                EXPECT_EQ(x->sourceSerial, y->sourceSerial);
                EXPECT_EQ(y->loop, taken);
                EXPECT_EQ(y->partner, nullptr);
                KernelListNode* node = FindEdgeNode(y);
                EXPECT_TRUE(node != nullptr && node->item == y && node->list == taken->edges) << c << " edge " << i;
                EXPECT_EQ(x->serial - firstCopied, y->serial - firstTaken) << c << " edge " << i;
            }
        }
        for (KernelList* list : made)
            FreeListAndItems(list, FreeLoop);
    }
}

// A piece is kept unless its midpoint lies within a hole (a clockwise loop) other than its own
// loop; points off a hole's box and points in the box but outside the hole alike are kept.
TEST_F(Pieces, PiecesWithinHolesAreDropped)
{
    struct Case {
        Point2D mid;
        bool kept;
    };
    const std::vector<Case> cases = {
        {{2, 2}, false},   // within the hole
        {{3.5, 8}, false}, // within its upright arm
        {{7, 7}, true},    // in the hole's box, in its notch
        {{10, 2}, true},   // on the hole's edge
        {{10.5, 2}, true}, // just off its box
        {{20, 20}, true},  // far off
        {{-3, 5}, true},   // off its box where a ray along +x crosses the hole twice
    };
    for (double tol : TestTolerances()) {
        SetKernelTolerance(tol);
        KernelList* loops = NewList();
        // An L-shaped hole, clockwise.
        AppendItem(loops, Keep(Polygon({{0, 0}, {0, 10}, {4, 10}, {4, 4}, {10, 4}, {10, 0}})));
        AppendItem(loops, Keep(Polygon({{-5, -5}, {15, -5}, {15, 15}, {-5, 15}})));
        for (const Case& c : cases) {
            LoopRecord* own = Keep(Chain({{c.mid.x - 0.25, c.mid.y}, {c.mid.x + 0.25, c.mid.y}}));
            EdgeRecord* e = GetLoopFirstEdge(own);
            LoopPiece piece{e, EdgeRunningStart(e), e, EdgeRunningEnd(e), {}, {}};
            EXPECT_EQ(PieceOutsideHoles(&piece, loops), c.kept) << tol << " at " << c.mid.x << ", " << c.mid.y;
        }
        FreeList(loops);
    }
}

} // namespace
