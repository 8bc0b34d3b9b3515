/*
 * Tests for the curve record layer. They cover building line, circle, arc and corner curves,
 * parameter spans and their setters, reversal, arc accessors, offset derivatives, chaining curve
 * lists, intersection records and point projection. Each test makes curves through the Curves
 * fixture, whose Keep hands every curve to CurveFixture so TearDown frees it after the test; lists
 * from NewList are freed inside the test itself. The tests fix the parameter layout: a line runs t
 * 0 to 1 with seg 1 at its start and 2 at its end, and a full circle runs t 0 to 2 with each unit
 * of t covering half a turn.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveIntersect.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/LineGeometry.h"
#include "tests/kernel/curve/CurveTestSupport.h"

namespace {

// Lines and circles that the test owns.
struct Curves : CurveFixture {
    // Both helpers wrap the kernel constructors in Keep, so a null result fails the test at once
    // and every curve made here is freed in TearDown.
    CurveRecord* Line(Point2D a, Point2D b) { return Keep(NewLineCurve(a, b)); }
    CurveRecord* Circle(Point2D c, double r) { return Keep(NewCircleCurve(c, r)); }
};

TEST_F(Curves, KindIsTheFirstMember)
{
    // The compile-time check pins kind at offset zero, which is what lets the next lines read it
    // through a plain byte pointer to the record.
    static_assert(offsetof(CurveRecord, kind) == 0);
    CurveRecord* line = Line({0, 0}, {1, 0});
    EXPECT_EQ(*reinterpret_cast<uint8_t*>(line), CurveKindLine);
}

TEST_F(Curves, LineSpansAndClosedness)
{
    CurveRecord* line = Line({0, 0}, {4, 0});
    // A fresh line spans t 0 to 1, with seg 1 on the start parameter and seg 2 on the end
    // parameter.
    EXPECT_EQ(line->start.t, 0);
    EXPECT_EQ(line->start.seg, 1);
    EXPECT_EQ(line->end.t, 1);
    EXPECT_EQ(line->end.seg, 2);
    EXPECT_FALSE(IsCurveClosed(line));
    SetCurveSpanT(line, 0.5, 0.5);
    EXPECT_TRUE(IsCurveClosed(line)); // an empty span counts as closed
    // A start past the end (0.7 after 0.6) is refused with nullptr rather than swapped.
    EXPECT_EQ(SetCurveSpanT(line, 0.7, 0.6), nullptr);
    // On the line from (0,0) to (4,0) a span of 0.25 to 1 starts at x = 4 * 0.25 = 1, so the box
    // follows the span and not the whole line; end.seg reads 1 after this call.
    SetCurveSpanT(line, 0.25, 1);
    EXPECT_EQ(line->box.xmin, 1);
    EXPECT_EQ(line->end.seg, 1);
    // Reversal swaps the end points and mirrors the span: 0.25..1 becomes 1-1..1-0.25, that is
    // 0..0.75, so t 0 now gives x 4 and t 0.75 gives x 1.
    ReverseCurve(line);
    EXPECT_EQ(line->start.t, 0);
    EXPECT_EQ(line->end.t, 0.75);
    EXPECT_EQ(At(line, 0).x, 4); // points swapped
    EXPECT_EQ(At(line, 0.75).x, 1); // same point set
}

TEST_F(Curves, CheckedParameterSetters)
{
    CurveRecord* line = Line({0, 0}, {1, 0});
    SetCurveSpanT(line, 0.2, 0.8);
    // A checked start of 0.9 lies past the end at 0.8, so the setter fails and leaves start.t at
    // 0.2.
    EXPECT_EQ(SetCurveStartParamChecked(line, CurveParam{0.9, 1}), nullptr);
    EXPECT_EQ(line->start.t, 0.2);
    // An end of 0.1 before the start fails, while 0.5 succeeds and shrinks the box to x 0.5 on
    // this unit line.
    EXPECT_EQ(SetCurveEndParamChecked(line, CurveParam{0.1, 1}), nullptr);
    EXPECT_NE(SetCurveEndParamChecked(line, CurveParam{0.5, 1}), nullptr);
    EXPECT_EQ(line->box.xmax, 0.5);
    SetCurveEndT(line, 0.8);
    struct {
        double t;
        int expected;
    } cases[] = {{0.2, 0}, {0.2 - 2e-12, -1}, {0.8 + 2e-12, 1}, {0.8 + 0.5e-12, 0}, {0.5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CompareParamToSpan(line, c.t), c.expected) << c.t;
}

TEST_F(Curves, FullCircles)
{
    CurveRecord* circle = Circle({0, 0}, 2);
    // A full circle ends at t 2 on seg 1 and counts as closed without any span call.
    EXPECT_EQ(circle->end.t, 2);
    EXPECT_EQ(circle->end.seg, 1);
    EXPECT_TRUE(IsCurveClosed(circle));
    // t maps to angle pi * t from angle 0, so t 1.5 is three quarters of a turn: (0, -2) on this
    // radius-2 circle.
    EXPECT_NEAR(At(circle, 1.5).y, -2, 1e-15);
    EXPECT_EQ(circle->box.xmin, -2);
    EXPECT_EQ(circle->box.ymax, 2);
    // An end just short of 2 leaves a gap at the seam, so the curve is no longer closed.
    SetCurveEndT(circle, 1.999);
    EXPECT_FALSE(IsCurveClosed(circle));
    double sweep = 0;
    SetCurveEndT(circle, 2);
    ASSERT_TRUE(GetArcCurveSweep(circle, &sweep));
    // The sweep of a full span is compared exactly against the 2 pi literal, not within a
    // tolerance.
    EXPECT_EQ(sweep, 2 * 3.141592653589793);
    // Length of the full circle is 2 * pi * 2 = 4 pi.
    EXPECT_NEAR(CurveLength(circle), 4 * M_PI, 1e-14);

    // A sweep 1e-13 short of a full turn is snapped to a full circle: end at t 2 on seg 1.
    CurveRecord* arc = Keep(NewArcCurve({0, 0}, 1, 0, 2 * M_PI - 1e-13, 1));
    EXPECT_EQ(arc->end.t, 2);
    EXPECT_EQ(arc->end.seg, 1);
}

TEST_F(Curves, ReversingACircleKeepsItClosedAndOnTheCircle)
{
    CurveRecord* circle = Circle({1, 1}, 1);
    // Reversing a full circle keeps the span 0..2 and closedness but turns it clockwise, so t 0.5
    // on the unit circle about (1,1) now reaches its bottom at y 0.
    ReverseCurve(circle);
    EXPECT_EQ(circle->start.t, 0);
    EXPECT_EQ(circle->end.t, 2);
    EXPECT_TRUE(IsCurveClosed(circle));
    EXPECT_NEAR(At(circle, 0.5).y, 0, 1e-15); // now clockwise: through the bottom first
    // A span onto the lower half: the same points, run backwards.
    CurveRecord* span = Circle({0, 0}, 1);
    // Span 0.5..1.5 is the left half, from the top a through the left point mid to the bottom b.
    SetCurveSpanT(span, 0.5, 1.5);
    Point2D a = At(span, 0.5);
    Point2D b = At(span, 1.5);
    Point2D mid = At(span, 1.0);
    // After reversal the span still reads 0.5..1.5, but the start is now b and the end a, with the
    // midpoint unchanged.
    ReverseCurve(span);
    EXPECT_NEAR(span->start.t, 0.5, 1e-15);
    EXPECT_NEAR(span->end.t, 1.5, 1e-15);
    Point2D p;
    CurveStartPoint(span, &p);
    EXPECT_NEAR(p.x, b.x, 1e-15);
    EXPECT_NEAR(p.y, b.y, 1e-15);
    CurveEndPoint(span, &p);
    EXPECT_NEAR(p.y, a.y, 1e-15);
    GetCurveMidPoint(span, &p);
    EXPECT_NEAR(p.x, mid.x, 1e-15);
    Point2D t0;
    Point2D t1;
    CurveStartTangent(span, &t0);
    SetCurveSpanT(span, 0.5, 1.5);
    CurveTangentAt(span, CurveParam{0.5, 0}, &t1);
    EXPECT_LT(t0.x, 0); // leaves the bottom point going left (clockwise)
    // Arcs other than half circles whose span runs onto the complement stay on their circle too.
    for (double bulge : {0.5, -2.0, 0.2}) {
        // Each bulge builds an arc from (1,0) to (0,1); the span 0.25..1.6 runs past t 1 onto the
        // rest of its circle, and reversal must swap the end points and keep the midpoint within
        // 1e-13.
        CurveRecord* arc = Keep(NewArcCurveFromBulge({1, 0}, {0, 1}, bulge));
        SetCurveSpanT(arc, 0.25, 1.6);
        Point2D s;
        Point2D e;
        Point2D m;
        CurveStartPoint(arc, &s);
        CurveEndPoint(arc, &e);
        GetCurveMidPoint(arc, &m);
        ReverseCurve(arc);
        CurveStartPoint(arc, &p);
        ExpectPoint(p, e.x, e.y, 1e-13);
        CurveEndPoint(arc, &p);
        ExpectPoint(p, s.x, s.y, 1e-13);
        GetCurveMidPoint(arc, &p);
        ExpectPoint(p, m.x, m.y, 1e-13);
    }
}

TEST_F(Curves, ArcAccessors)
{
    // Centre (1,2), radius 3, start angle pi/2, sweep pi/2, direction -1 for clockwise.
    CurveRecord* arc = Keep(NewArcCurve({1, 2}, 3, M_PI / 2, M_PI / 2, -1)); // clockwise from the top
    Point2D c;
    double r = 0, start = 0, sweep = 0;
    int direction = 0;
    // GetArcCurveGeometry hands back the values given at construction; for a line it returns
    // false.
    ASSERT_TRUE(GetArcCurveGeometry(arc, &c, &r, &start, &sweep, &direction));
    EXPECT_NEAR(c.x, 1, 1e-14);
    EXPECT_NEAR(r, 3, 1e-14);
    EXPECT_NEAR(start, M_PI / 2, 1e-14);
    EXPECT_NEAR(sweep, M_PI / 2, 1e-14);
    EXPECT_EQ(direction, -1);
    CurveRecord* line = Line({0, 0}, {1, 0});
    EXPECT_FALSE(GetArcCurveGeometry(line, &c, &r, &start, &sweep, &direction));
    CurveRecord* circle = Circle({0, 0}, 1);
    // A start beyond the full span is written back as 2 by GetArcCurveStartAngle, which then
    // reports angle 0, a whole turn from the start.
    circle->start.t = 2.5;
    ASSERT_TRUE(GetArcCurveStartAngle(circle, &start));
    EXPECT_EQ(circle->start.t, 2);
    EXPECT_EQ(start, 0);
    CurveParam p;
    // Angle 3 pi / 2 maps to t = (3 pi / 2) / pi = 1.5 on seg 1.
    ASSERT_TRUE(GetArcCurveParamAtAngle(circle, 1.5 * M_PI, &p));
    EXPECT_NEAR(p.t, 1.5, 1e-14);
    EXPECT_EQ(p.seg, 1);
    Point2D a, b;
    double bulge = 0;
    // Span 0.5..1.5 is the left half circle, so as a bulge segment it has bulge 1 and ends at the
    // bottom (0,-1).
    SetCurveSpanT(circle, 0.5, 1.5);
    ASSERT_TRUE(GetCurveSpanAsBulgeSegment(circle, &a, &b, &bulge));
    EXPECT_NEAR(bulge, 1, 1e-14); // the left half circle from the top to the bottom
    EXPECT_NEAR(b.y, -1, 1e-14);
}

TEST_F(Curves, OffsetPointsAndDerivativesFollowTheOffsetCurve)
{
    CurveRecord* arc = Keep(NewArcCurveFromBulge({3, 0}, {0, 3}, 0.6));
    CurveRecord* line = Line({0, 0}, {2, 1});
    for (CurveRecord* c : {arc, line}) {
        for (double t : {0.1, 0.5, 0.9}) {
            const double d = 0.7;
            Point2D out[3];
            // Order 2 fills out[0] with the offset point, out[1] with its first derivative and
            // out[2] with its second, all on the curve offset by d.
            ASSERT_TRUE(CurveOffsetDerivativesAt(c, CurveParam{t, 0}, 2, d, out));
            Point2D tangent;
            CurveTangentAt(c, CurveParam{t, 0}, &tangent);
            Point2D p = At(c, t);
            double len = VectorLength(tangent);
            EXPECT_NEAR(out[0].x, p.x + d * tangent.y / len, 1e-14); // to the right of travel
            EXPECT_NEAR(out[0].y, p.y - d * tangent.x / len, 1e-14);
            // Central differences with h 1e-5 check each derivative against the one below it at t
            // - h and t + h; the second derivative gets the looser 1e-4 tolerance because it
            // differences an already-differenced value.
            const double h = 1e-5;
            Point2D lo[3], hi[3];
            CurveOffsetDerivativesAt(c, CurveParam{t - h, 0}, 1, d, lo);
            CurveOffsetDerivativesAt(c, CurveParam{t + h, 0}, 1, d, hi);
            EXPECT_NEAR(out[1].x, (hi[0].x - lo[0].x) / (2 * h), 1e-6 * (1 + VectorLength(out[1])));
            EXPECT_NEAR(out[1].y, (hi[0].y - lo[0].y) / (2 * h), 1e-6 * (1 + VectorLength(out[1])));
            EXPECT_NEAR(out[2].x, (hi[1].x - lo[1].x) / (2 * h), 1e-4 * (1 + VectorLength(out[2])));
            EXPECT_NEAR(out[2].y, (hi[1].y - lo[1].y) / (2 * h), 1e-4 * (1 + VectorLength(out[2])));
        }
    }
    // A corner curve yields neither an offset point nor a curvature, and both queries return
    // false.
    CurveRecord* corner = Keep(NewCornerCurve({1, 1}, {1, 0}, {0, 1}));
    Point2D p;
    EXPECT_FALSE(CurveOffsetPointAt(corner, CurveParam{0.5, 0}, 1, &p));
    double k = 0;
    EXPECT_FALSE(GetCurveCurvature(corner, CurveParam{0, 0}, &k));
    ASSERT_TRUE(GetCurveCurvature(arc, CurveParam{0.3, 0}, &k));
    // For this counter-clockwise arc the curvature equals plus one over the radius of its body.
    EXPECT_NEAR(k, 1 / GetArcRadius(*static_cast<ArcGeometry*>(arc->geometry)), 1e-14);
}

TEST_F(Curves, ChainingOrdersWithoutReversing)
{
    // The lines are appended out of order as a, c, b to check that the chain is rebuilt by end
    // points.
    CurveRecord* a = Line({0, 0}, {1, 0});
    CurveRecord* c = Line({2, 0}, {3, 0});
    CurveRecord* b = Line({1, 0}, {2, 0});
    KernelList* list = NewList();
    for (CurveRecord* x : {a, c, b})
        AppendItem(list, x);
    // Passing the same list as input and output orders it in place into a, b, c, each end meeting
    // the next start.
    OrderCurvesIntoChain(list, CurveStartPoint, CurveEndPoint, true, list);
    ASSERT_EQ(GetListCount(list), 3);
    EXPECT_EQ(GetFirstItem(list), a);
    EXPECT_EQ(GetNodeItem(GetSecondNode(list)), b);
    EXPECT_EQ(GetLastItem(list), c);
    FreeList(list);

    // Given end-first, a segment still joins by its end and keeps its direction.
    CurveRecord* backwards = Line({5, 0}, {3.5, 0});
    KernelList* input = NewList();
    for (CurveRecord* x : {a, backwards, c, b})
        AppendItem(input, x);
    double gap = 0;
    CurveRecord* before = nullptr;
    CurveRecord* after = nullptr;
    // With no output list a new chain is returned and the input emptied; the largest gap is 0.5,
    // between c's end at x 3 and backwards' end at x 3.5, with before and after naming the curves
    // on either side.
    KernelList* chain = OrderCurvesIntoChainEx(input, CurveStartPoint, CurveEndPoint, false, nullptr, &gap, &before, &after);
    EXPECT_EQ(GetListCount(input), 0); // consumed
    EXPECT_EQ(GetLastItem(chain), backwards);
    // backwards still starts at x 5, so it joined by its end without being reversed.
    EXPECT_EQ(At(backwards, 0).x, 5);
    EXPECT_DOUBLE_EQ(gap, 0.5);
    EXPECT_EQ(before, c);
    EXPECT_EQ(after, backwards);
    // ChainLargestGap measures the finished chain again and finds the same 0.5 gap.
    EXPECT_DOUBLE_EQ(ChainLargestGap(chain, CurveStartPoint, CurveEndPoint, &before, &after), 0.5);
    BoundingBox box;
    ASSERT_TRUE(GetCurveListBox(chain, &box));
    // The list box covers every curve, so xmax is the 5 at backwards' start; an empty list has no
    // box and returns false.
    EXPECT_EQ(box.xmax, 5);
    FreeList(chain);
    FreeList(input);
    KernelList* empty = NewList();
    EXPECT_FALSE(GetCurveListBox(empty, &box));
    FreeList(empty);
}

TEST_F(Curves, AxisExtremes)
{
    // Radius 2, from angle 0.1 sweeping pi counter-clockwise; axis 1 asks for y, and sign 1 or -1
    // picks the maximum or minimum.
    CurveRecord* arc = Keep(NewArcCurve({0, 0}, 2, 0.1, M_PI, 1));
    double v = 0;
    ASSERT_TRUE(GetCurveAxisExtreme(arc, 1, 1, &v));
    EXPECT_NEAR(v, 2, 1e-14); // the top is inside the span
    ASSERT_TRUE(GetCurveAxisExtreme(arc, 1, -1, &v));
    // The span holds no bottom point, so the minimum is the end angle 0.1 + pi, whose sine is
    // negative while sin(0.1) at the start is positive.
    EXPECT_NEAR(v, 2 * std::sin(0.1 + M_PI), 1e-14); // the lowest end
    CurveRecord* line = Line({0, 0}, {3, -1});
    // Axis 0 with sign 1 is the largest x over the line, its end x 3.
    ASSERT_TRUE(GetCurveAxisExtreme(line, 0, 1, &v));
    EXPECT_EQ(v, 3);
}

TEST_F(Curves, CopiesOwnTheirBodiesAndFailedPolylinesAreNotHandled)
{
    CurveRecord* arc = Keep(NewArcCurveFromBulge({0, 0}, {1, 0}, 0.5));
    // A copy gets its own arc body, so ArcPool.live counts two live bodies.
    CurveRecord* copy = Keep(CopyCurve(arc));
    EXPECT_NE(copy->geometry, arc->geometry);
    EXPECT_EQ(ArcPool.live, 2);
    CurveRecord* corner = Keep(NewCornerCurve({1, 1}, {1, 0}, {0, 1}));
    CurveRecord* cornerCopy = Keep(CopyCurve(corner));
    EXPECT_EQ(cornerCopy->box.xmin, 1);
    // A zero-filled record marked as a polyline has no body, and CurvePointAt reports false
    // instead of evaluating it.
    CurveRecord raw{};
    raw.kind = CurveKindPolyline;
    Point2D p;
    EXPECT_FALSE(CurvePointAt(&raw, CurveParam{0, 0}, &p));
}

TEST_F(Curves, IntersectionsWithinSpansAndTheSeam)
{
    KernelList* list = NewList();
    CurveRecord* a = Line({0, -1}, {0, 1});
    CurveRecord* b = Line({-1, 0}, {1, 0});
    // Two crossing lines give one record of type 1 with seg 1 on both parameters.
    ASSERT_EQ(IntersectCurves(a, b, list), 1);
    auto* r = static_cast<IntersectionRecord*>(GetFirstItem(list));
    EXPECT_EQ(r->param1.seg, 1);
    EXPECT_EQ(r->param2.seg, 1);
    EXPECT_EQ(r->type, 1);
    // Span 0..0.4 of b runs from x -1 to x -0.2, short of x 0, so a no longer meets it; records
    // from every call collect in the same list.
    SetCurveSpanT(b, 0, 0.4);
    EXPECT_EQ(IntersectCurves(a, b, list), 0);

    CurveRecord* circle = Circle({0, 0}, 2);
    CurveRecord* through = Line({0, -3}, {0, 3});
    // The vertical line meets the circle at its top and bottom; the bottom (0,-2) lies on the
    // second half, at t 1.5 above 1.
    ASSERT_EQ(IntersectCurves(through, circle, list), 2);
    r = static_cast<IntersectionRecord*>(GetLastItem(list));
    EXPECT_GT(std::fmax(r->param2.t, static_cast<IntersectionRecord*>(GetLastNode(list)->prev->item)->param2.t), 1);

    CurveRecord* seamCircle = Circle({0, 0}, 2);
    // Span 0.5..2 ends at the seam point (2,0); the line x = 2 touches there once, reported as
    // type 2 at param2.t exactly 2.
    SetCurveSpanT(seamCircle, 0.5, 2);
    CurveRecord* atSeam = Line({2, -1}, {2, 1});
    ASSERT_EQ(IntersectCurves(atSeam, seamCircle, list), 1);
    r = static_cast<IntersectionRecord*>(GetLastItem(list));
    EXPECT_EQ(r->param2.t, 2);
    EXPECT_EQ(r->type, 2);

    CurveRecord* other = Circle({4, 0}, 2);
    // Radius-2 circles about (0,0) and (4,0) touch only at (2,0).
    ASSERT_EQ(IntersectCurves(circle, other, list), 1); // tangent circles
    EXPECT_EQ(static_cast<IntersectionRecord*>(GetLastItem(list))->type, 2);

    CurveRecord* run1 = Line({0, 5}, {2, 5});
    CurveRecord* run2 = Line({1, 5}, {3, 5});
    // Collinear lines sharing x 1..2 give two records of type -2, one at each end of the common
    // run.
    ASSERT_EQ(IntersectCurves(run1, run2, list), 2);
    EXPECT_EQ(static_cast<IntersectionRecord*>(GetLastItem(list))->type, -2);

    double tA[2], tB[2];
    Point2D pts[2];
    int32_t types[2];
    // Intersecting a curve with itself through the array form returns -25 rather than a count.
    EXPECT_EQ(IntersectCurvesToArrays(a, a, tA, tB, pts, types, nullptr), -25);
    FreeListAndItems(list, FreeIntersection);
}

// A tangential contact is one record of type 2 exactly at the touching point, also where it is
// the end of a span: rounding in the circle's centre and radius must not split it into two
// crossings some 1e-8 apart that fall outside the span.
TEST_F(Curves, TangentContactsAtSpanEndsAreKept)
{
    const double b = 0.41421356237309503; // tan(pi/8): a quarter of the unit circle, (1, 0) to (0, 1)
    CurveRecord* quarter = Keep(NewArcCurveFromBulge({1, 0}, {0, 1}, b));
    struct Case {
        const char* what;
        CurveRecord* other;
        Point2D at;
        double tArc;
        double tOther;
    } cases[] = {
        {"line leaving the arc's end", Line({0, 1}, {-1, 1}), {0, 1}, 1, 0},
        {"line through the arc's end", Line({1, 1}, {-1, 1}), {0, 1}, 1, 0.5},
        {"line leaving the arc's start", Line({1, 0}, {1, -1}), {1, 0}, 0, 0},
        {"line ending at the arc's start", Line({1, -2}, {1, 0}), {1, 0}, 0, 1},
        {"circle touching the arc's end from outside", Keep(NewCircleCurve({0, 2}, 1)), {0, 1}, 1, 1.5},
        {"circle touching the arc's end from inside", Keep(NewCircleCurve({0, 0.5}, 0.5)), {0, 1}, 1, 0.5},
        {"circle touching the arc's start", Keep(NewCircleCurve({3, 0}, 2)), {1, 0}, 0, 1},
        {"far from the origin", Line({400, 1}, {-400, 1}), {0, 1}, 1, 0.5},
    };
    // Each case touches the quarter arc at one of its ends, so tArc is 0 or 1 and tOther is where
    // the contact falls on the other curve, such as 1.5 at the bottom of the circle about (0,2).
    for (const Case& c : cases) {
        KernelList* list = NewList();
        ASSERT_EQ(IntersectCurves(quarter, c.other, list), 1) << c.what;
        auto* r = static_cast<IntersectionRecord*>(GetFirstItem(list));
        EXPECT_EQ(r->type, 2) << c.what;
        EXPECT_NEAR(r->pt.x, c.at.x, 1e-15) << c.what;
        EXPECT_NEAR(r->pt.y, c.at.y, 1e-15) << c.what;
        EXPECT_NEAR(r->param1.t, c.tArc, 1e-15) << c.what;
        EXPECT_NEAR(r->param2.t, c.tOther, 1e-15) << c.what;
        FreeListAndItems(list, FreeIntersection);
    }
    // A line that really cuts the circle twice close to a tangent stays two crossings.
    KernelList* list = NewList();
    // The line y = 1 - 1e-9 cuts the unit circle at x = ±sqrt(2e-9), about ±4.5e-5, far enough
    // apart to stay two crossings of type 1.
    ASSERT_EQ(IntersectCurves(Circle({0, 0}, 1), Line({-2, 1 - 1e-9}, {2, 1 - 1e-9}), list), 2);
    EXPECT_EQ(static_cast<IntersectionRecord*>(GetFirstItem(list))->type, 1);
    FreeListAndItems(list, FreeIntersection);
}

TEST_F(Curves, AddIntersectionDropsDuplicatesAndLetsCoincidenceReplace)
{
    KernelList* list = NewList();
    Point2D p{1, 1};
    // The first record is new and adds 1.
    EXPECT_EQ(AddIntersection(list, {0.5, 0}, {0.25, 0}, p, 0, 1, 0), 1);
    // Parameters only 1e-13 apart are a duplicate: nothing is added.
    EXPECT_EQ(AddIntersection(list, {0.5 + 1e-13, 0}, {0.25, 0}, p, 0, 1, 0), 0);
    // A coincident record of type -2 at the same parameters replaces the stored type and point
    // while still adding 0.
    EXPECT_EQ(AddIntersection(list, {0.5, 0}, {0.25, 0}, {2, 2}, 0, -2, 0), 0);
    auto* r = static_cast<IntersectionRecord*>(GetFirstItem(list));
    EXPECT_EQ(r->type, -2);
    EXPECT_EQ(r->pt.x, 2);
    // A tangential record merges within about 1e-7 in t, so 0.5 + 1e-7 still matches.
    EXPECT_EQ(AddIntersection(list, {0.5 + 1e-7, 0}, {0.25, 0}, p, 0, 2, 0), 0); // tangential: √tol wide
    // t 0.6 is a new point and adds a second record.
    EXPECT_EQ(AddIntersection(list, {0.6, 0}, {0.25, 0}, p, 0, 1, 0), 1);
    EXPECT_EQ(GetListCount(list), 2);
    FreeListAndItems(list, FreeIntersection);
}

TEST_F(Curves, ProjectionOntoCurves)
{
    CurveRecord* line = Line({0, 0}, {2, 0});
    CurveParam p;
    Point2D foot;
    // (1,5) drops onto (1,0), halfway along the line.
    EXPECT_TRUE(ProjectPointOnCurve(line, {1, 5}, &p, &foot));
    EXPECT_EQ(p.t, 0.5);
    // (3,5) falls beyond the line's end at t 1.5, so only the unbounded projection succeeds.
    EXPECT_FALSE(ProjectPointOnCurve(line, {3, 5}, &p, &foot));
    EXPECT_TRUE(ProjectPointOnCurveUnbounded(line, {3, 5}, &p, &foot));
    CurveRecord* circle = Circle({0, 0}, 1);
    // (0,-3) projects to the bottom (0,-1) at t 1.5 on seg 1.
    ASSERT_TRUE(ProjectPointOnCurve(circle, {0, -3}, &p, &foot));
    EXPECT_NEAR(p.t, 1.5, 1e-15);
    EXPECT_EQ(p.seg, 1);
    double distance = 0;
    // (0,-1.5) lies 0.5 from the unit circle, inside the 0.6 limit.
    EXPECT_TRUE(ProjectPointOnCurveWithin(circle, {0, -1.5}, 0.6, &p, &distance));
    EXPECT_NEAR(distance, 0.5, 1e-15);
}

} // namespace
