#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "kernel/curve/AxisExtremum.h"
#include "kernel/curve/BoundingBox.h"
#include "kernel/curve/BulgePolyline.h"
#include "kernel/curve/CurveIntersect.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/LineGeometry.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/curve/Transform2D.h"
#include "tests/kernel/curve/CurveTestSupport.h"

namespace {

// Owns the polylines a test makes.
struct Polylines : ::testing::Test {
    std::vector<BulgePolyline*> made;
    BulgePolyline* Keep(BulgePolyline* body)
    {
        EXPECT_NE(body, nullptr);
        made.push_back(body);
        return body;
    }
    BulgePolyline* Chain(std::vector<Point2D> points)
    {
        return Keep(NewBulgePolylineFromPoints(points.data(), static_cast<int32_t>(points.size())));
    }
    void TearDown() override
    {
        for (BulgePolyline* body : made)
            FreeBulgePolyline(body);
    }
};

Point2D Vertex(const BulgePolyline* body, int i)
{
    Point2D p{NAN, NAN};
    GetBulgePolylineVertex(body, i, &p, nullptr);
    return p;
}

double Bulge(const BulgePolyline* body, int i)
{
    double b = NAN;
    GetBulgePolylineVertex(body, i, nullptr, &b);
    return b;
}

// The distance from p to the segment's arc (or chord), measured to its circle where p lies in the
// arc's angular range, else to the nearer end.
double DistanceToSegment(const BulgeArc& arc, const Point2D& p)
{
    double best = std::fmin(Distance2D(p, arc.P0), Distance2D(p, arc.P1));
    double t = 0.0;
    Point2D foot;
    if (ProjectPointOnBulgeArc(arc, p, &t, &foot))
        best = std::fmin(best, Distance2D(p, foot));
    return best;
}

double DistanceToPolyline(const BulgePolyline* body, const Point2D& p)
{
    double best = HUGE_VAL;
    for (int i = 0; i + 1 < body->count; ++i) {
        BulgeArc arc;
        BulgePolylineSegmentAt(body, i, &arc);
        best = std::fmin(best, DistanceToSegment(arc, p));
    }
    return best;
}

TEST_F(Polylines, VertexArraysAndGrowth)
{
    EXPECT_EQ(BulgeVertexArrayDoubles(4), 11);
    EXPECT_EQ(BulgeVertexArrayDoubles(0), 0);
    EXPECT_EQ(NewBulgePolyline(2, 3), nullptr); // more vertices than room
    BulgePolyline* body = Keep(NewBulgePolyline(1, 1));
    SetFirstVertex(body, {0, 0});
    for (int i = 1; i <= 12; ++i)
        ASSERT_NE(AppendBulgeVertex(body, {static_cast<double>(i), 0}, i % 2 == 0 ? 0.5 : 0.0), nullptr);
    EXPECT_EQ(body->count, 13);
    EXPECT_GE(body->capacity, 13);
    EXPECT_EQ(Bulge(body, 1), 0.5); // the bulge of the segment ending at vertex 2
    EXPECT_EQ(Bulge(body, 12), 0.0); // the last vertex has none
    BulgePolyline* copy = Keep(CopyBulgePolyline(body));
    EXPECT_NE(copy->vertices, body->vertices);
    ExpectPoint(Vertex(copy, 12), 12, 0);
    EXPECT_EQ(RemoveLastVertex(copy), copy);
    EXPECT_EQ(copy->count, 12);
    BulgePolyline* single = Chain({{3, 4}});
    EXPECT_EQ(RemoveLastVertex(single), nullptr); // at least one vertex stays
    EXPECT_EQ(BulgePolylineVertexCount(single), 1);
}

TEST_F(Polylines, EvaluationAndSpans)
{
    BulgePolyline* L = Chain({{0, 0}, {1, 0}, {1, 1}});
    Point2D out[2];
    ASSERT_TRUE(EvaluateBulgePolyline(L, 1.0, 1, out)); // an inner vertex belongs to the segment before it
    ExpectPoint(out[0], 1, 0);
    ExpectPoint(out[1], 1, 0);
    ASSERT_TRUE(EvaluateBulgePolyline(L, 1.5, 0, out));
    ExpectPoint(out[0], 1, 0.5);
    EXPECT_FALSE(EvaluateBulgePolyline(L, -0.5, 0, out));
    ExpectPoint(out[0], 0, 0);
    EXPECT_NEAR(BulgePolylineSpanLength(L, 0.5, 2.0), 1.5, 1e-15);
    EXPECT_NEAR(BulgePolylineSpanLength(L, 0.25, 0.75), 0.5, 1e-15);
    EXPECT_NEAR(BulgePolylineSpanLength(L, 0.0, 2.0), 2.0, 1e-15);
    BoundingBox box;
    BulgePolylineSpanBox(L, 0.5, 2.0, &box); // the span may end on the last vertex
    EXPECT_EQ(box.xmin, 0.5);
    EXPECT_EQ(box.ymax, 1.0);

    // A half circle bulges out of its chord: the box holds its top.
    BulgePolyline* arc = Chain({{1, 0}, {-1, 0}});
    arc->vertices[2] = 1.0;
    BulgePolylineSpanBox(arc, 0, 1, &box);
    EXPECT_NEAR(box.ymax, 1.0, 1e-15);
    EXPECT_NEAR(BulgePolylineSpanLength(arc, 0, 1), M_PI, 1e-14);
    EXPECT_NEAR(BulgePolylineCurvature(arc, 0.3), 1.0, 1e-14);

    // A single vertex evaluates to itself with zero derivatives.
    BulgePolyline* point = Chain({{2, 3}});
    ASSERT_TRUE(EvaluateBulgePolyline(point, 0.0, 1, out));
    ExpectPoint(out[0], 2, 3);
    ExpectPoint(out[1], 0, 0);
}

TEST_F(Polylines, SubPolylines)
{
    BulgePolyline* L = Chain({{0, 0}, {1, 0}, {1, 1}});
    struct Case {
        double s, t;
        std::vector<Point2D> vertices;
    } cases[] = {
        {0.5, 1.5, {{0.5, 0}, {1, 0}, {1, 0.5}}},
        {1.0 - 1e-13, 2.0, {{1, 0}, {1, 1}}}, // within the tolerance below a vertex: starts on it
        {0.0, 1.0 + 1e-13, {{0, 0}, {1, 0}}},
        {-1.0, 0.25, {{0, 0}, {0.25, 0}}},
        {0.2, 0.4, {{0.2, 0}, {0.4, 0}}},
        {2.0, 3.0, {}},
    };
    for (const Case& c : cases) {
        BulgePolyline* sub = Keep(SubBulgePolyline(L, c.s, c.t));
        ASSERT_EQ(sub->count, static_cast<int32_t>(c.vertices.size())) << c.s << ".." << c.t;
        for (size_t i = 0; i < c.vertices.size(); ++i)
            ExpectPoint(Vertex(sub, static_cast<int>(i)), c.vertices[i].x, c.vertices[i].y, 1e-12);
    }
    // Arcs are cut with their own sub-bulges.
    BulgePolyline* arc = Chain({{1, 0}, {-1, 0}, {-1, -2}});
    arc->vertices[2] = 1.0;
    BulgePolyline* sub = Keep(SubBulgePolyline(arc, 0.0, 0.5));
    EXPECT_NEAR(Bulge(sub, 0), std::tan(M_PI / 8), 1e-14);
    ExpectPoint(Vertex(sub, 1), 0, 1);
}

TEST_F(Polylines, BuildingAtTheLastVertex)
{
    BulgePolyline* body = Chain({{0, 0}, {10, 0}});
    // A tangent arc continuing the line to (10, 10) is a half circle turning left.
    ASSERT_NE(AppendTangentArc(body, {10, 10}), nullptr);
    EXPECT_NEAR(Bulge(body, 1), 1.0, 1e-14);
    // A tangent line continues along the end tangent (pointing back along -x at (10, 10)).
    ASSERT_NE(AppendTangentLine(body, {5, 20}), nullptr);
    ExpectPoint(Vertex(body, 3), 5, 10);
    ASSERT_NE(AppendArcThroughPoint(body, {0, 15}, {5, 20}), nullptr);
    ExpectPoint(Vertex(body, 4), 5, 20);
    ASSERT_NE(CloseBulgePolyline(body), nullptr);
    EXPECT_TRUE(IsBulgePolylineClosed(body));

    // About a centre: the sense that continues the previous segment more smoothly.
    BulgePolyline* turn = Chain({{0, 0}, {10, 0}});
    ASSERT_NE(AppendArcAboutCentre(turn, {10, 5}, {10, 10}), nullptr);
    EXPECT_GT(Bulge(turn, 1), 0); // counter-clockwise continues the +x direction at (10, 0)
    BulgePolyline* back = Chain({{20, 0}, {10, 0}});
    ASSERT_NE(AppendArcAboutCentre(back, {10, 5}, {10, 10}), nullptr);
    EXPECT_LT(Bulge(back, 1), 0);

    // With a start tangent: a degenerate tangent still appends the point as a line.
    BulgePolyline* start = Chain({{1, 0}});
    ASSERT_NE(AppendArcWithStartTangent(start, {0, 1}, {0, 1}), nullptr);
    EXPECT_NEAR(Bulge(start, 0), std::tan(M_PI / 8), 1e-14);
    ASSERT_NE(AppendArcWithStartTangent(start, {0, 2}, {0, 0}), nullptr);
    EXPECT_EQ(Bulge(start, 1), 0.0);
}

TEST_F(Polylines, SegmentsMatchTheLastVertexAtEitherEnd)
{
    struct Case {
        Point2D a, b;
        double bulge;
        bool appended;
        Point2D first, last;
        double lastBulge;
    } cases[] = {
        {{1, 0}, {2, 0}, 0.3, true, {0, 0}, {2, 0}, 0.3},   // a touches the last vertex
        {{2, 0}, {1, 0}, 0.3, true, {0, 0}, {2, 0}, -0.3},  // b touches it: reversed
        {{0, 0}, {-1, 0}, 0.3, true, {1, 0}, {-1, 0}, 0.3}, // the first vertex touches: the only segment turns round
        {{5, 5}, {6, 6}, 0.0, false, {0, 0}, {1, 0}, 0.0},
    };
    for (const Case& c : cases) {
        BulgePolyline* body = Chain({{0, 0}, {1, 0}});
        BulgePolyline* result = AppendSegmentMatchingEnd(body, c.a, c.b, c.bulge, 1e-9);
        EXPECT_EQ(result != nullptr, c.appended);
        ExpectPoint(Vertex(body, 0), c.first.x, c.first.y);
        ExpectPoint(Vertex(body, body->count - 1), c.last.x, c.last.y);
        if (c.appended) {
            EXPECT_EQ(Bulge(body, 1), c.lastBulge);
        }
    }
}

TEST_F(Polylines, ProjectionsAndExtremes)
{
    BulgePolyline* body = Chain({{0, 0}, {4, 0}, {4, 4}});
    double t = 0.0;
    Point2D foot;
    ASSERT_TRUE(ProjectPointOnBulgePolyline(body, 0, 2, {3, 1}, &t, &foot));
    EXPECT_NEAR(t, 0.75, 1e-15); // (3, 0) and (4, 1) are both 1 away: the first met wins
    ASSERT_TRUE(ProjectPointOnBulgePolyline(body, 0, 2, {3, 2}, &t, &foot));
    EXPECT_NEAR(t, 1.5, 1e-15);
    ExpectPoint(foot, 4, 2);
    EXPECT_FALSE(ProjectPointOnBulgePolyline(body, 0, 0.5, {3, 2}, &t, &foot)); // outside the span
    double d = 0.0;
    ASSERT_TRUE(ProjectPointOnBulgePolylineWithin(body, 0, 2, {3, 2}, 5.0, &t, &d));
    EXPECT_NEAR(d, 1.0, 1e-15);
    EXPECT_NEAR(t, 1.5, 1e-15);
    EXPECT_FALSE(ProjectPointOnBulgePolylineWithin(body, 0, 2, {1, 3}, 0.5, &t, &d));

    // Two half circles make a circle: y has one maximum and one minimum, with their true senses.
    BulgePolyline* circle = Chain({{1, 0}, {-1, 0}, {1, 0}});
    circle->vertices[2] = 1.0;
    circle->vertices[5] = 1.0;
    KernelList* list = NewList();
    ASSERT_EQ(FindBulgePolylineAxisExtrema(circle, 0, 2, 1, list), 2);
    auto* top = static_cast<AxisExtremum*>(GetFirstItem(list));
    auto* bottom = static_cast<AxisExtremum*>(GetLastItem(list));
    EXPECT_NEAR(top->t, 0.5, 1e-12);
    EXPECT_NEAR(top->value, 1, 1e-12);
    EXPECT_EQ(top->sense, 1);
    EXPECT_EQ(top->seg, 0);
    EXPECT_NEAR(bottom->t, 1.5, 1e-12);
    EXPECT_EQ(bottom->sense, -1);
    EXPECT_EQ(bottom->seg, 1);
    FreeListAndItems(list, FreeAxisExtremum);
    // x is extreme at the shared vertex (-1, 0): found by both neighbours, recorded once.
    list = NewList();
    EXPECT_EQ(FindBulgePolylineAxisExtrema(circle, 0, 2, 0, list), 3);
    FreeListAndItems(list, FreeAxisExtremum);
}

TEST_F(Polylines, SelfIntersectionsAndDuplicates)
{
    // The open zigzag crosses itself once; the vertices neighbours share are no crossings.
    BulgePolyline* zigzag = Chain({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    KernelList* list = NewList();
    ASSERT_EQ(SelfIntersectBulgePolyline(zigzag, list), 1);
    auto* r = static_cast<IntersectionRecord*>(GetFirstItem(list));
    ExpectPoint(r->pt, 1, 1);
    EXPECT_NEAR(r->param1.t, 0.5, 1e-12);
    EXPECT_NEAR(r->param2.t, 2.5, 1e-12);
    EXPECT_EQ(r->param1.seg, 0);
    EXPECT_EQ(r->param2.seg, 2);
    EXPECT_EQ(r->type, 1);
    FreeListAndItems(list, FreeIntersection);

    // A closed square meets itself only at its closing vertex.
    BulgePolyline* square = Chain({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
    list = NewList();
    ASSERT_EQ(SelfIntersectBulgePolyline(square, list), 1);
    r = static_cast<IntersectionRecord*>(GetFirstItem(list));
    EXPECT_NEAR(r->param1.t, 0, 1e-12);
    EXPECT_NEAR(r->param2.t, 4, 1e-12);
    FreeListAndItems(list, FreeIntersection);

    // A line through the shared vertex of two segments is found by both: one record stays.
    BulgePolyline* corner = Chain({{0, 0}, {1, 0}, {1, 1}});
    LineGeometry line{{0, -1}, {2, 1}};
    list = NewList();
    EXPECT_EQ(IntersectBulgePolylineWithLine(corner, line, list), 1);
    r = static_cast<IntersectionRecord*>(GetFirstItem(list));
    ExpectPoint(r->pt, 1, 0);
    EXPECT_EQ(r->param2.seg, 1);
    // A coincident record passes its type on to the duplicate it meets.
    EXPECT_FALSE(AddPolylineIntersection(1.0, 0, 9.0, 1, {1, 0}, -2, 1, list));
    EXPECT_EQ(r->type, -2);
    EXPECT_EQ(GetListCount(list), 1);
    FreeListAndItems(list, FreeIntersection);
}

TEST_F(Polylines, IntersectionsWithPolylinesAndArcs)
{
    BulgePolyline* a = Chain({{0, 0}, {4, 0}, {4, 4}});
    BulgePolyline* b = Chain({{2, -1}, {2, 1}, {5, 1}});
    KernelList* list = NewList();
    EXPECT_EQ(IntersectBulgePolylines(a, b, list), 2);
    for (KernelListNode* n = GetFirstNode(list); n != nullptr; n = n->next) {
        auto* r = static_cast<IntersectionRecord*>(n->item);
        Point2D pa[1];
        Point2D pb[1];
        EvaluateBulgePolyline(a, r->param1.t, 0, pa);
        EvaluateBulgePolyline(b, r->param2.t, 0, pb);
        ExpectPoint(pa[0], r->pt.x, r->pt.y);
        ExpectPoint(pb[0], r->pt.x, r->pt.y);
    }
    FreeListAndItems(list, FreeIntersection);

    // A full circle through the chain: the lower half reports parameters above 1 with seg 1.
    BulgeArc upper{{3, 0}, 1.0, {-3, 0}};
    BulgePolyline* across = Chain({{0, -5}, {0, 5}});
    list = NewList();
    EXPECT_EQ(IntersectBulgePolylineWithArc(across, upper, false, list), 1);
    FreeListAndItems(list, FreeIntersection);
    list = NewList();
    EXPECT_EQ(IntersectBulgePolylineWithArc(across, upper, true, list), 2);
    auto* low = static_cast<IntersectionRecord*>(GetLastItem(list));
    EXPECT_NEAR(low->pt.y, -3, 1e-12);
    EXPECT_NEAR(low->param1.t, 0.2, 1e-12);
    EXPECT_NEAR(low->param2.t, 1.5, 1e-12);
    EXPECT_EQ(low->param2.seg, 1);
    FreeListAndItems(list, FreeIntersection);
}

TEST_F(Polylines, TransformsMoveVerticesAndKeepOrFlipBulges)
{
    BulgePolyline* body = Chain({{1, 0}, {0, 1}, {0, 2}});
    body->vertices[2] = 0.4;
    TranslateBulgePolyline(body, {1, 1});
    ExpectPoint(Vertex(body, 0), 2, 1);
    ScaleBulgePolyline(body, {2, 1}, 2);
    ExpectPoint(Vertex(body, 1), 0, 3);
    RotateBulgePolyline(body, {0, 0}, 0, 1);
    ExpectPoint(Vertex(body, 0), -1, 2);
    EXPECT_EQ(Bulge(body, 0), 0.4);
    MirrorBulgePolyline(body, {0, 0}, {1, 0});
    ExpectPoint(Vertex(body, 0), 1, 2);
    EXPECT_EQ(Bulge(body, 0), -0.4);
    AffineTransform2D flip{1, 0, 0, 0, -1, 0};
    TransformBulgePolyline(body, flip);
    ExpectPoint(Vertex(body, 0), 1, -2);
    EXPECT_EQ(Bulge(body, 0), 0.4);
}

TEST_F(Polylines, OffsetJoinsCornersAndSplitsWhereJoinsFail)
{
    BulgePolyline* L = Chain({{0, 0}, {10, 0}, {10, 10}});
    // Right of travel is the outer side of this left turn: a round join about the corner.
    KernelList* outer = OffsetBulgePolyline(L, 1.0);
    ASSERT_EQ(GetListCount(outer), 1);
    auto* p = static_cast<BulgePolyline*>(GetFirstItem(outer));
    ASSERT_EQ(p->count, 4);
    ExpectPoint(Vertex(p, 0), 0, -1);
    ExpectPoint(Vertex(p, 1), 10, -1);
    ExpectPoint(Vertex(p, 2), 11, 0);
    ExpectPoint(Vertex(p, 3), 11, 10);
    EXPECT_NEAR(Bulge(p, 1), std::tan(M_PI / 8), 1e-14);
    BulgeArc join;
    BulgePolylineSegmentAt(p, 1, &join);
    Point2D centre;
    BulgeArcCentre(join, &centre);
    ExpectPoint(centre, 10, 0);
    FreeListAndItems(outer, FreeBulgePolyline);

    // The inner side: the offsets are trimmed where they cross.
    KernelList* inner = OffsetBulgePolyline(L, -1.0);
    ASSERT_EQ(GetListCount(inner), 1);
    p = static_cast<BulgePolyline*>(GetFirstItem(inner));
    ASSERT_EQ(p->count, 3);
    ExpectPoint(Vertex(p, 0), 0, 1);
    ExpectPoint(Vertex(p, 1), 9, 1);
    ExpectPoint(Vertex(p, 2), 9, 10);
    FreeListAndItems(inner, FreeBulgePolyline);

    // A closed square offset outwards gets round corners at every vertex, the closing one too.
    BulgePolyline* square = Chain({{0, 0}, {0, 4}, {4, 4}, {4, 0}, {0, 0}}); // clockwise: outside is left
    KernelList* grown = OffsetBulgePolyline(square, -1.0);
    ASSERT_EQ(GetListCount(grown), 1);
    p = static_cast<BulgePolyline*>(GetFirstItem(grown));
    EXPECT_EQ(p->count, 9);
    EXPECT_TRUE(IsBulgePolylineClosed(p));
    int arcs = 0;
    for (int i = 0; i + 1 < p->count; ++i)
        arcs += std::fabs(Bulge(p, i)) > 0 ? 1 : 0;
    EXPECT_EQ(arcs, 4);
    FreeListAndItems(grown, FreeBulgePolyline);

    // A short step that the inner offset cannot join splits the result in two.
    BulgePolyline* step = Chain({{0, 0}, {10, 0}, {10, 0.5}, {20, 0.5}});
    KernelList* pieces = OffsetBulgePolyline(step, -1.0);
    ASSERT_EQ(GetListCount(pieces), 2);
    auto* first = static_cast<BulgePolyline*>(GetFirstItem(pieces));
    auto* second = static_cast<BulgePolyline*>(GetLastItem(pieces));
    EXPECT_EQ(first->count, 2);
    ExpectPoint(Vertex(second, 0), 9, 0);
    FreeListAndItems(pieces, FreeBulgePolyline);

    // A segment that collapses (a clockwise arc of radius 6.25 moved 7 inwards) is skipped.
    BulgePolyline* tight = Chain({{0, 0}, {10, 0}, {0, 0.1}});
    tight->vertices[5] = -2.0;
    KernelList* rest = OffsetBulgePolyline(tight, 7.0);
    ASSERT_EQ(GetListCount(rest), 1);
    p = static_cast<BulgePolyline*>(GetFirstItem(rest));
    EXPECT_EQ(p->count, 2);
    ExpectPoint(Vertex(p, 1), 10, -7);
    FreeListAndItems(rest, FreeBulgePolyline);
}

TEST_F(Polylines, OffsetPiecesKeepTheirDistance)
{
    // Star-shaped chains (open and closed) with gentle arcs and corners that turn well below a
    // half turn either way, offset by less than their segments.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    std::uniform_real_distribution<double> radius(4, 10);
    std::uniform_real_distribution<double> bulge(-0.3, 0.3);
    std::uniform_real_distribution<double> distance(0.05, 0.5);
    for (int round = 0; round < 60; ++round) {
        std::vector<Point2D> points;
        for (int i = 0; i < 6; ++i) {
            double a = i * M_PI / 3 + jitter(random);
            double r = radius(random);
            points.push_back({r * std::cos(a), r * std::sin(a)});
        }
        if (round % 2 == 1)
            points.push_back(points.front());
        BulgePolyline* body = Chain(points);
        for (int i = 0; i + 1 < body->count; ++i)
            body->vertices[3 * i + 2] = bulge(random);
        double d = round % 4 < 2 ? distance(random) : -distance(random);
        KernelList* pieces = OffsetBulgePolyline(body, d);
        ASSERT_GE(GetListCount(pieces), 1);
        bool onePiece = GetListCount(pieces) == 1;
        for (KernelListNode* n = GetFirstNode(pieces); n != nullptr; n = n->next) {
            auto* piece = static_cast<BulgePolyline*>(n->item);
            ASSERT_GE(piece->count, 2);
            for (int i = 0; i + 1 < piece->count; ++i) {
                for (double t : {0.0, 0.3, 0.5, 0.9, 1.0}) {
                    Point2D out[1];
                    EvaluateBulgePolyline(piece, i + t, 0, out);
                    // On the offset of some segment or joint: never farther than |d| ...
                    double gap = DistanceToPolyline(body, out[0]);
                    EXPECT_LT(gap, std::fabs(d) + 1e-9) << round;
                    // ... and, where the joins all succeeded, never nearer either.
                    if (onePiece) {
                        EXPECT_GT(gap, std::fabs(d) - 1e-9) << round << " piece point " << i + t;
                    }
                }
            }
        }
        FreeListAndItems(pieces, FreeBulgePolyline);
    }
}

TEST_F(Polylines, PrintWritesPointsAndBulges)
{
    BulgePolyline* body = Chain({{0, 0}, {1, 2}});
    body->vertices[2] = 0.5;
    char* text = nullptr;
    size_t size = 0;
    std::FILE* stream = open_memstream(&text, &size);
    ASSERT_NE(stream, nullptr);
    PrintBulgePolyline(body, stream);
    std::fclose(stream);
    std::string out(text, size);
    std::free(text);
    EXPECT_EQ(out.rfind("\tPoints:\t\t\t\tBulge:\n\n", 0), 0u) << out;
    EXPECT_NE(out.find("\t\t"), std::string::npos);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;
}

} // namespace
