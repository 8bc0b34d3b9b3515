/*
 * Exercises bulge-polyline curves on CurveFixture: building from points or by appending lines and
 * tangent arcs, closing, per-segment pieces, trimming, chaining loose curves, translation,
 * offsets, intersections and projection. A curve's start and end are CurveParams. Their t counts
 * vertices, so n vertices span 0..n−1, and their seg names the segment holding that t, or −1 when
 * there is none. Curves handed to the fixture's Keep are not freed in these tests, while curves
 * placed in lists are released with FreeListAndItems.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/BulgePolyline.h"
#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveEdit.h"
#include "kernel/curve/CurveIntersect.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/PolylineCurve.h"
#include "kernel/curve/Tolerance.h"
#include "tests/kernel/curve/CurveTestSupport.h"

namespace {

// Builds a polyline curve through the points with straight segments, as the length 2 of the
// L-shaped chain below shows.
struct PolylineCurves : CurveFixture {
    CurveRecord* Chain(std::vector<Point2D> points)
    {
        return Keep(NewBulgePolylineCurveFromPoints(points.data(), static_cast<int32_t>(points.size())));
    }
};

// The body's vertex array holds three numbers per vertex, and the third is the bulge of the
// segment that leaves that vertex.
BulgePolyline* Body(const CurveRecord* c)
{
    return static_cast<BulgePolyline*>(c->geometry);
}

TEST_F(PolylineCurves, ConstructorsSpansAndGrowth)
{
    CurveRecord* c = Chain({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(c->kind, CurveKindPolyline);
    // Three vertices give t from 0 to 2, and the end lies in the last segment, index 1.
    EXPECT_EQ(c->end.t, 2);
    EXPECT_EQ(c->end.seg, 1);
    EXPECT_EQ(c->box.xmax, 1);
    EXPECT_EQ(GetBulgePolylineVertexCount(c), 3);
    EXPECT_NEAR(CurveLength(c), 2, 1e-15);

    // One vertex and no segment yet, so t is 0 and seg is −1.
    CurveRecord* grown = Keep(NewSmallBulgePolylineCurveAt({0, 0}));
    EXPECT_EQ(grown->end.t, 0);
    EXPECT_EQ(grown->end.seg, -1);
    ASSERT_NE(AppendLineToPolylineCurve(grown, {2, 0}), nullptr);
    // Leaving (2, 0) along +x, the half circle has centre (2, 1) and radius 1, which explains the
    // box's xmax of 3 and the bulge of 1 read below.
    ASSERT_NE(AppendTangentArcToPolylineCurve(grown, {2, 2}), nullptr); // a half circle out to x = 3
    EXPECT_EQ(grown->end.t, 2);
    EXPECT_EQ(grown->end.seg, 1);
    EXPECT_NEAR(grown->box.xmax, 3, 1e-12);
    ASSERT_NE(ClosePolylineCurve(grown), nullptr);
    EXPECT_TRUE(IsCurveClosed(grown));
    // Removing the closing vertex returns the curve to three vertices and an open chain.
    ASSERT_NE(RemoveLastPolylineVertex(grown), nullptr);
    EXPECT_EQ(grown->end.t, 2);
    EXPECT_FALSE(IsCurveClosed(grown));
    CurveRecord* line = Keep(NewLineCurve({0, 0}, {1, 0}));
    EXPECT_EQ(AppendLineToPolylineCurve(line, {2, 0}), nullptr); // another kind

    // Copies own their bodies; the middle of a segment evaluates on it.
    CurveRecord* copy = Keep(CopyCurve(grown));
    EXPECT_NE(copy->geometry, grown->geometry);
    // t = 1.5 is half way along segment 1, at the far point (3, 1) of the half circle.
    ExpectPoint(At(copy, 1.5), 3, 1);
    Point2D s;
    Point2D e;
    double b = 0;
    ASSERT_TRUE(GetBulgePolylineSegment(copy, 1, &s, &e, &b));
    EXPECT_NEAR(b, 1, 1e-14);
    // After the removal only segments 0 and 1 exist, and a line curve has no bulge segments at
    // all.
    EXPECT_FALSE(GetBulgePolylineSegment(copy, 2, &s, &e, &b));
    EXPECT_FALSE(GetBulgePolylineSegment(line, 0, &s, &e, &b));
}

TEST_F(PolylineCurves, SegmentCurvesOfASpan)
{
    CurveRecord* c = Chain({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    Body(c)->vertices[3 * 1 + 2] = 0.5; // segment 1 is an arc
    // The span starts a quarter of the way into segment 1 and ends half way along segment 3, so it
    // touches three of the four segments.
    c->start = CurveParam{1.25, 1};
    c->end = CurveParam{3.5, 3};
    // Piece i is the i-th segment the span touches, and its start.t and end.t cut that segment to
    // the span. At(piece, 0) and At(piece, 1) still give the whole segment's ends: the arc piece
    // runs 0.25..1 yet evaluates to (1, 0) at 0. Index 3 is past the span, so no piece is made.
    struct Case {
        int i;
        bool made;
        uint8_t kind;
        double s, e;
        Point2D p0, p1;
    } cases[] = {
        {0, true, CurveKindArc, 0.25, 1, {1, 0}, {2, 0}},
        {1, true, CurveKindLine, 0, 1, {2, 0}, {3, 0}},
        {2, true, CurveKindLine, 0, 0.5, {3, 0}, {4, 0}},
        {3, false, 0, 0, 0, {}, {}},
    };
    for (const Case& k : cases) {
        CurveRecord* segment = BulgeSegmentCurve(c, k.i);
        ASSERT_EQ(segment != nullptr, k.made) << k.i;
        if (segment == nullptr)
            continue;
        Keep(segment);
        EXPECT_EQ(segment->kind, k.kind);
        EXPECT_DOUBLE_EQ(segment->start.t, k.s);
        EXPECT_DOUBLE_EQ(segment->end.t, k.e);
        ExpectPoint(At(segment, 0), k.p0.x, k.p0.y);
        ExpectPoint(At(segment, 1), k.p1.x, k.p1.y);
    }
    EXPECT_EQ(Keep(BulgeSegmentCurve(c, 2))->end.seg, 1); // a shortened last line piece
    // Explode yields one piece per segment the span touches, the same three as above.
    KernelList* pieces = ExplodeBulgePolylineCurve(c, nullptr);
    EXPECT_EQ(GetListCount(pieces), 3);
    FreeListAndItems(pieces, FreeCurve);
}

TEST_F(PolylineCurves, TrimReplacesTheBody)
{
    CurveRecord* c = Chain({{0, 0}, {1, 0}, {1, 1}});
    double from = 0.5;
    double to = 1.5;
    // Trimming to 0.5..1.5 keeps three vertices, (0.5, 0), (1, 0) and (1, 0.5), and renumbers the
    // range to 0..2. The box shrinks to match.
    ASSERT_EQ(TrimBulgePolylineCurve(c, &from, &to), c);
    EXPECT_EQ(GetBulgePolylineVertexCount(c), 3);
    EXPECT_EQ(c->start.t, 0);
    EXPECT_EQ(c->end.t, 2);
    ExpectPoint(At(c, 0), 0.5, 0);
    EXPECT_EQ(c->box.ymax, 0.5);
    CurveRecord* line = Keep(NewLineCurve({0, 0}, {1, 0}));
    // A curve of another kind comes back as the same pointer.
    EXPECT_EQ(TrimBulgePolylineCurve(line, &from, &to), line);
}

TEST_F(PolylineCurves, ChainsOfCurvesBecomePolylines)
{
    // Out of order and one given end first: chained without reversing the list's curves.
    KernelList* curves = NewList();
    AppendItem(curves, NewLineCurve({2, 0}, {2, 2}));
    AppendItem(curves, NewLineCurve({0, 0}, {2, 0}));
    AppendItem(curves, NewArcCurveFromBulge({0, 2}, {2, 2}, 0.5)); // runs against the chain
    // Ends are joined within 1e-9, giving the chain (0, 0), (2, 0), (2, 2), (0, 2). The arc is
    // stored from (0, 2) to (2, 2), so its segment is walked the other way and carries bulge −0.5.
    CurveRecord* polyline = Keep(PolylineCurveFromCurves(curves, 1e-9));
    ASSERT_EQ(GetBulgePolylineVertexCount(polyline), 4);
    ExpectPoint(At(polyline, 0), 0, 0);
    ExpectPoint(At(polyline, 3), 0, 2);
    Point2D s, e;
    double b = 0;
    GetBulgePolylineSegment(polyline, 2, &s, &e, &b);
    EXPECT_NEAR(b, -0.5, 1e-15);
    FreeListAndItems(curves, FreeCurve);

    // A gap splits the chain.
    curves = NewList();
    AppendItem(curves, NewLineCurve({0, 0}, {1, 0}));
    AppendItem(curves, NewLineCurve({1, 0}, {2, 0}));
    AppendItem(curves, NewLineCurve({5, 0}, {6, 0}));
    AppendItem(curves, NewCircleCurve({9, 9}, 1)); // no single segment: left out
    // The lines (0, 0)–(1, 0)–(2, 0) join into three vertices. The line starting at x = 5 lies
    // past a gap and stands alone with two vertices, and the circle yields nothing.
    KernelList* out = SplitCurvesIntoPolylineCurves(curves, 1e-9, nullptr);
    ASSERT_EQ(GetListCount(out), 2);
    EXPECT_EQ(GetBulgePolylineVertexCount(static_cast<CurveRecord*>(GetFirstItem(out))), 3);
    EXPECT_EQ(GetBulgePolylineVertexCount(static_cast<CurveRecord*>(GetLastItem(out))), 2);
    FreeListAndItems(out, FreeCurve);
    FreeListAndItems(curves, FreeCurve);
    KernelList* empty = NewList();
    EXPECT_EQ(PolylineCurveFromCurves(empty, 1e-9), nullptr);
    FreeList(empty);
}

TEST_F(PolylineCurves, TransformsAndOffsets)
{
    CurveRecord* c = Chain({{0, 0}, {10, 0}, {10, 10}});
    TranslateCurve(c, {1, 2});
    EXPECT_EQ(c->box.xmin, 1);
    EXPECT_EQ(c->box.ymax, 12);
    TranslateCurve(c, {-1, -2});

    KernelList* list = NewList();
    EXPECT_EQ(OffsetCurveToList(c, 0, list), 1); // a copy
    // Distance +1 goes to the right of travel, giving ymin −1 and xmax 11. The outer side of the
    // corner at (10, 0) gains one segment, hence end.t 3 and end.seg 2.
    EXPECT_EQ(OffsetCurveToList(c, 1, list), 1);
    auto* outer = static_cast<CurveRecord*>(GetLastItem(list));
    EXPECT_EQ(outer->start.t, 0);
    EXPECT_EQ(outer->end.t, 3);
    EXPECT_EQ(outer->end.seg, 2);
    EXPECT_NEAR(outer->box.xmax, 11, 1e-12);
    EXPECT_NEAR(outer->box.ymin, -1, 1e-12);
    FreeListAndItems(list, FreeCurve);
    Keep(OffsetCurve(c, -1));

    // Two pieces: OffsetCurve gives nothing, the list both, each starting at {0, 0}.
    CurveRecord* step = Chain({{0, 0}, {10, 0}, {10, 0.5}, {20, 0.5}});
    // The 0.5 step is narrower than the distance 1, so the left offset splits in two, and
    // OffsetCurve, which returns a single curve, gives nullptr.
    EXPECT_EQ(OffsetCurve(step, -1), nullptr);
    list = NewList();
    EXPECT_EQ(OffsetCurveToList(step, -1, list), 2);
    for (KernelListNode* n = GetFirstNode(list); n != nullptr; n = n->next)
        EXPECT_EQ(static_cast<CurveRecord*>(n->item)->start.t, 0);
    FreeListAndItems(list, FreeCurve);

    // A curve standing for part of its body offsets that part only.
    CurveRecord* part = Keep(CopyCurveSpanT(c, 0.5, 1.5));
    list = NewList();
    ASSERT_EQ(OffsetCurveToList(part, -1, list), 1);
    auto* inner = static_cast<CurveRecord*>(GetFirstItem(list));
    ExpectPoint(At(inner, 0), 5, 1);
    Point2D end;
    CurveEndPoint(inner, &end);
    ExpectPoint(end, 9, 5);
    FreeListAndItems(list, FreeCurve);
}

TEST_F(PolylineCurves, IntersectionsAndProjections)
{
    CurveRecord* c = Chain({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}); // closed square
    CurveRecord* line = Keep(NewLineCurve({2, -1}, {2, 5}));
    KernelList* list = NewList();
    // The line x = 2 meets the bottom edge at (2, 0), half way along segment 0, and the top edge
    // at (2, 4). On the line, (2, 0) lies at (0 − (−1)) / 6 = 1/6.
    ASSERT_EQ(IntersectCurves(c, line, list), 2);
    auto* first = static_cast<IntersectionRecord*>(GetFirstItem(list));
    EXPECT_NEAR(first->param1.t, 0.5, 1e-12);
    EXPECT_EQ(first->param1.seg, 0);
    EXPECT_NEAR(first->param2.t, 1.0 / 6, 1e-12);
    FreeListAndItems(list, FreeIntersection);
    // The same pair the other way round: the parameters change places.
    list = NewList();
    ASSERT_EQ(IntersectCurves(line, c, list), 2);
    first = static_cast<IntersectionRecord*>(GetFirstItem(list));
    EXPECT_NEAR(first->param2.t, 0.5, 1e-12);
    EXPECT_NEAR(first->param1.t, 1.0 / 6, 1e-12);
    FreeListAndItems(list, FreeIntersection);

    // A line through the closing vertex is reported once, at the start.
    CurveRecord* diagonal = Keep(NewLineCurve({-1, -1}, {1, 1}));
    list = NewList();
    // (0, 0) is both the start and the end of the closed square, yet only one crossing is reported
    // there.
    ASSERT_EQ(IntersectCurves(c, diagonal, list), 1);
    EXPECT_NEAR(static_cast<IntersectionRecord*>(GetFirstItem(list))->param1.t, 0, 1e-12);
    FreeListAndItems(list, FreeIntersection);

    // A closed chain does not meet itself at its seam; a figure eight meets itself once.
    list = NewList();
    EXPECT_EQ(IntersectCurveWithItself(c, list), 0);
    CurveRecord* eight = Chain({{0, 0}, {2, 2}, {2, 0}, {0, 2}, {0, 0}});
    // Passing the same curve twice finds the crossing at (1, 1) of segments 0 and 2, and counts it
    // once.
    EXPECT_EQ(IntersectCurves(eight, eight, list), 1);
    FreeListAndItems(list, FreeIntersection);

    // A circle crossing a polyline: both halves take part.
    CurveRecord* circle = Keep(NewCircleCurve({2, 0}, 1));
    list = NewList();
    // The unit circle about (2, 0) crosses the bottom edge at x = 1 and x = 3. Each record's point
    // is then checked on both curves at the reported parameters.
    EXPECT_EQ(IntersectCurves(c, circle, list), 2);
    for (KernelListNode* n = GetFirstNode(list); n != nullptr; n = n->next) {
        auto* r = static_cast<IntersectionRecord*>(n->item);
        ExpectPoint(At(circle, r->param2.t), r->pt.x, r->pt.y);
        ExpectPoint(At(c, r->param1.t), r->pt.x, r->pt.y);
    }
    FreeListAndItems(list, FreeIntersection);

    CurveParam param;
    Point2D foot;
    ASSERT_TRUE(ProjectPointOnCurve(c, {5, 3}, &param, &foot));
    // The nearest point to (5, 3) is (4, 3), three quarters along segment 1 from (4, 0) to (4, 4),
    // hence t 1.75.
    EXPECT_NEAR(param.t, 1.75, 1e-15);
    EXPECT_EQ(param.seg, 1);
    double distance = 0;
    ASSERT_TRUE(ProjectPointOnCurveWithin(c, {2, 4.5}, 1, &param, &distance));
    // Within a radius of 1 of (2, 4.5), the top edge (segment 2, from (4, 4) to (0, 4)) is met
    // half way along at (2, 4), which is 0.5 away.
    EXPECT_NEAR(param.t, 2.5, 1e-15);
    EXPECT_NEAR(distance, 0.5, 1e-15);
}

} // namespace
