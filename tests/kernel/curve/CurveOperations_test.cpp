#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveEdit.h"
#include "kernel/curve/CurveIntersect.h"
#include "kernel/curve/CurveOperations.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/LineGeometry.h"
#include "kernel/curve/PolylineCurve.h"
#include "kernel/curve/ScanHit.h"
#include "kernel/curve/Tolerance.h"
#include "tests/kernel/curve/CurveTestSupport.h"

namespace {

struct Operations : CurveFixture {
    CurveRecord* Line(Point2D a, Point2D b) { return Keep(NewLineCurve(a, b)); }
    CurveRecord* Arc(Point2D a, Point2D b, double bulge) { return Keep(NewArcCurveFromBulge(a, b, bulge)); }
    CurveRecord* Circle(Point2D c, double r) { return Keep(NewCircleCurve(c, r)); }
    CurveRecord* Dot(Point2D c) { return Keep(NewCircleCurve(c, 0)); } // a zero-radius arc
};

TEST_F(Operations, RayCrossingsOfLinesArcsAndPoints)
{
    CurveRecord* vertical = Line({0, -1}, {0, 1});
    CurveRecord* horizontal = Line({0, 0}, {10, 0});
    CurveRecord* circle = Circle({0, 0}, 2);
    CurveRecord* upper = Arc({2, 0}, {-2, 0}, 1);
    CurveRecord* dot = Dot({5, 5});
    struct Case {
        const char* what;
        const CurveRecord* curve;
        Point2D p;
        int withSwitch;
        int withoutSwitch;
    } cases[] = {
        {"crossing", vertical, {-1, 0}, 1, 1},
        {"through an end", vertical, {-1, 1}, -2, -2},
        {"right of the line", vertical, {1, 0}, 0, 0},
        {"on the line", vertical, {0, 0.5}, -1, 0},
        {"at an end within eps", vertical, {0, 1 + 1e-12}, -1, 0},
        {"horizontal span along the ray", horizontal, {-1, 0}, -2, -2},
        {"on a horizontal span", horizontal, {5, 0}, -1, 0},
        {"right of everything", horizontal, {11, 0}, 0, 0},
        {"inside a full circle", circle, {0, 1}, 1, 1},
        {"left of a full circle", circle, {-5, 1}, 2, 2},
        {"right of a full circle", circle, {5, 1}, 0, 0},
        {"through the circle's seams", circle, {-5, 0}, -2, -2},
        {"on the circle", circle, {0, -2}, -1, 0},
        {"touching an arc's top", upper, {-5, 2}, 2, 2},
        {"at a point curve", dot, {5, 5}, -1, 0},
        {"a point curve ahead on the ray", dot, {0, 5}, -2, -2},
        {"a point curve behind", dot, {6, 5}, 0, 0},
        {"a point curve above", dot, {0, 4}, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountRayCrossings(c.curve, c.p, true), c.withSwitch) << c.what;
        EXPECT_EQ(CountRayCrossings(c.curve, c.p, false), c.withoutSwitch) << c.what;
    }
    // The same questions along another direction: the ray towards +y from below the line.
    EXPECT_EQ(CountRayCrossingsAtAngle(horizontal, {5, -1}, 0, 1, true), 1);
    EXPECT_EQ(CountRayCrossingsAtAngle(horizontal, {5, 1}, 0, 1, true), 0);
    EXPECT_EQ(CountRayCrossingsAtAngle(circle, {0, 0}, 0, 1, true), 1);
    EXPECT_EQ(CountRayCrossingsAtAngle(dot, {5, 0}, 0, 1, true), -2);
}

// A closed chain of lines and arcs around the origin, as curves and as a fine polygon.
struct Loop {
    std::vector<CurveRecord*> curves;
    std::vector<Point2D> polygon;
};

Loop RandomLoop(std::mt19937& random, Operations& owner)
{
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    std::uniform_real_distribution<double> radius(3, 8);
    std::uniform_real_distribution<double> bulge(-0.4, 0.4);
    std::uniform_real_distribution<double> unit(0, 1);
    Loop loop;
    std::vector<Point2D> corners;
    for (int i = 0; i < 7; ++i) {
        double a = i * 2 * M_PI / 7 + jitter(random);
        double r = radius(random);
        corners.push_back({r * std::cos(a), r * std::sin(a)});
    }
    for (size_t i = 0; i < corners.size(); ++i) {
        const Point2D& p = corners[i];
        const Point2D& q = corners[(i + 1) % corners.size()];
        CurveRecord* c = unit(random) < 0.5 ? owner.Line(p, q) : owner.Arc(p, q, bulge(random));
        if (unit(random) < 0.3)
            ReverseCurve(ReverseCurve(c)); // reversed twice: the same set, another body
        loop.curves.push_back(c);
        for (int k = 0; k < 400; ++k)
            loop.polygon.push_back(At(c, k / 400.0));
    }
    return loop;
}

bool EvenOddInside(const std::vector<Point2D>& polygon, const Point2D& p)
{
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point2D& a = polygon[i];
        const Point2D& b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

double DistanceToPolygon(const std::vector<Point2D>& polygon, const Point2D& p)
{
    double best = HUGE_VAL;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        double t = ProjectPointOnLine(polygon[j], polygon[i], p, nullptr);
        t = std::fmin(1, std::fmax(0, t));
        Point2D f;
        InterpolatePoints(polygon[j], polygon[i], t, &f);
        best = std::fmin(best, Distance2D(f, p));
    }
    return best;
}

TEST_F(Operations, RayCrossingParityAgreesWithEvenOdd)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(-9, 9);
    std::uniform_real_distribution<double> angle(0, 2 * M_PI);
    int checked = 0;
    for (int round = 0; round < 20; ++round) {
        Loop loop = RandomLoop(random, *this);
        for (int i = 0; i < 50; ++i) {
            Point2D p{coordinate(random), coordinate(random)};
            if (DistanceToPolygon(loop.polygon, p) < 0.01)
                continue; // too near the boundary for the sampled polygon to decide
            // Along +x, and along a random direction; a degenerate ray is retried elsewhere.
            for (int ray = 0; ray < 2; ++ray) {
                int total = 0;
                bool degenerate = false;
                double a = ray == 0 ? 0.0 : angle(random);
                for (CurveRecord* c : loop.curves) {
                    int n = ray == 0 ? CountRayCrossings(c, p, true) : CountRayCrossingsAtAngle(c, p, std::cos(a), std::sin(a), true);
                    ASSERT_NE(n, -1);
                    if (n == -2)
                        degenerate = true;
                    total += n;
                }
                if (degenerate)
                    continue;
                EXPECT_EQ(total % 2 == 1, EvenOddInside(loop.polygon, p)) << round << " " << p.x << " " << p.y;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

TEST_F(Operations, SignedAreaOfAStadiumAndOfAPoint)
{
    // Two sides and two half circles, clockwise: minus the rectangle and the disc.
    double area = CurveSignedArea(Line({0, 1}, {4, 1}), nullptr) + CurveSignedArea(Arc({4, 1}, {4, -1}, -1), nullptr) +
                  CurveSignedArea(Line({4, -1}, {0, -1}), nullptr) + CurveSignedArea(Arc({0, -1}, {0, 1}, -1), nullptr);
    EXPECT_NEAR(area, -(8 + M_PI), 1e-14);
    EXPECT_EQ(CurveSignedArea(Dot({3, 4}), nullptr), 0);
}

TEST_F(Operations, RightmostPoints)
{
    CurveRecord* circle = Circle({0, 0}, 2);
    double maximum = 1;
    CurveParam param{};
    ASSERT_TRUE(UpdateCurveRightmost(circle, &maximum, &param));
    EXPECT_EQ(maximum, 2);
    ExpectPoint(At(circle, param.t), 2, 0);
    maximum = 3;
    EXPECT_FALSE(UpdateCurveRightmost(circle, &maximum, &param));

    // The rightmost point of the lower half only: a span from 1 to 2 ends at the seam.
    CurveRecord* lower = Keep(CopyCurveSpanT(circle, 1.2, 1.9));
    maximum = -10;
    ASSERT_TRUE(UpdateCurveRightmost(lower, &maximum, &param));
    ExpectPoint(At(lower, param.t), maximum, At(lower, 1.9).y);
    EXPECT_NEAR(param.t, 1.9, 1e-15);
    EXPECT_EQ(param.seg, 1);

    CurveRecord* dot = Dot({5, 5});
    maximum = 4;
    ASSERT_TRUE(UpdateCurveRightmost(dot, &maximum, &param));
    EXPECT_EQ(maximum, 5);

    CurveRecord* line = Line({0, 0}, {3, 1});
    maximum = 3;
    EXPECT_FALSE(UpdateCurveRightmost(line, &maximum, &param)); // lines need strictly more
    maximum = 2;
    ASSERT_TRUE(UpdateCurveRightmost(line, &maximum, &param));
    EXPECT_EQ(param.t, 1);
    EXPECT_EQ(param.seg, 1);
}

TEST_F(Operations, NormalizingSplitsCirclesAndExplodesPolylines)
{
    KernelList* list = NewList();
    AppendItem(list, NewCircleCurve({0, 0}, 1));
    const Point2D vertices[] = {{0, 0}, {1, 0}, {1, 1}};
    AppendItem(list, NewBulgePolylineCurveFromPoints(vertices, 3));
    AppendItem(list, NewLineCurve({5, 5}, {6, 6}));
    EXPECT_TRUE(NormalizeCurveList(list));
    ASSERT_EQ(GetListCount(list), 5);
    auto* first = static_cast<CurveRecord*>(GetFirstItem(list));
    auto* second = static_cast<CurveRecord*>(GetFirstNode(list)->next->item);
    EXPECT_EQ(first->end.t, 1);
    EXPECT_EQ(first->end.seg, 1); // the seg of an arc parameter is trunc(t)
    EXPECT_NEAR(first->box.ymin, 0, 1e-15); // the upper half
    EXPECT_NEAR(At(second, 0.5).y, -1, 1e-15);
    EXPECT_EQ(static_cast<CurveRecord*>(GetFirstNode(list)->next->next->item)->kind, CurveKindLine);
    EXPECT_FALSE(NormalizeCurveList(list));
    EXPECT_EQ(GetListCount(list), 5);
    FreeListAndItems(list, FreeCurve);
}

TEST_F(Operations, SlotOutlines)
{
    CurveRecord* plus = nullptr;
    CurveRecord* minus = nullptr;
    CurveRecord* startCap = nullptr;
    CurveRecord* endCap = nullptr;
    ASSERT_TRUE(OffsetCurveBothSides(Line({0, 0}, {10, 0}), 1, &plus, &minus, &startCap, &endCap));
    Keep(plus);
    Keep(minus);
    Keep(startCap);
    Keep(endCap);
    ExpectPoint(At(plus, 0), 0, -1);
    ExpectPoint(At(minus, 1), 10, 1);
    ExpectPoint(At(startCap, 0), 0, 1);
    ExpectPoint(At(startCap, 0.5), -1, 0);
    ExpectPoint(At(startCap, 1), 0, -1);
    ExpectPoint(At(endCap, 0), 10, -1);
    ExpectPoint(At(endCap, 0.5), 11, 0);
    // A side that collapses is the curve itself.
    ASSERT_TRUE(OffsetCurveBothSides(Circle({0, 0}, 1), 2, &plus, &minus, &startCap, &endCap));
    Keep(plus);
    Keep(minus);
    Keep(startCap);
    Keep(endCap);
    double r = 0;
    GetArcCurveRadius(plus, &r);
    EXPECT_NEAR(r, 3, 1e-14);
    GetArcCurveRadius(minus, &r);
    EXPECT_NEAR(r, 1, 1e-14);
}

TEST_F(Operations, WalksAlongCurves)
{
    CurveRecord* half = Arc({1, 0}, {-1, 0}, 1);
    CurveRecord* line = Line({0, 0}, {10, 0});
    CurveRecord* circle = Circle({0, 0}, 1);
    const double fromMiddle = 0.5;
    const double fromLower = 1.5;
    struct Case {
        const char* what;
        const CurveRecord* curve;
        const double* start;
        double distance;
        int direction;
        bool reached;
        int seg;
        double t;
    } cases[] = {
        {"quarter of a half circle", half, nullptr, M_PI / 2, 1, true, 0, 0.5},
        {"beyond a half circle", half, nullptr, 4, 1, false, 2, NAN},
        {"backwards on a half circle", half, nullptr, M_PI / 2, -1, true, 0, 0.5},
        {"line within", line, nullptr, 4, 1, true, 1, 0.4},
        {"line beyond", line, nullptr, 12, 1, false, 2, 1.2},
        {"line backwards before the start", line, &fromMiddle, 6, -1, false, 0, -0.1},
        {"line backwards from its end", line, nullptr, 2.5, -1, true, 1, 0.75},
        {"three quarters of a circle", circle, nullptr, 1.5 * M_PI, 1, true, 1, 1.5},
        {"past the end of a circle", circle, &fromLower, M_PI, 1, false, 2, 2},
    };
    for (const Case& c : cases) {
        CurveParam result{};
        EXPECT_EQ(ParamAtDistanceAlongCurve(c.curve, c.start, nullptr, c.distance, c.direction, &result), c.reached) << c.what;
        EXPECT_EQ(result.seg, c.seg) << c.what;
        if (!std::isnan(c.t)) {
            EXPECT_NEAR(result.t, c.t, 1e-9) << c.what;
        }
    }
}

TEST_F(Operations, CornerJoins)
{
    // A line into a quarter arc that starts a little off the line's end: both end at one point,
    // the line stays on its line and the arc keeps its far end and tangent.
    CurveRecord* line = Line({0, 0}, {10, 0});
    CurveRecord* arc = Keep(NewArcCurve({10.2, 5.3}, 5, -M_PI / 2, M_PI / 2, 1));
    Point2D far;
    Point2D farTangent;
    CurveEndPointAndTangent(arc, &far, &farTangent);
    ASSERT_TRUE(JoinCurvesAtCorner(line, 1, arc, 1));
    Point2D lineEnd;
    Point2D arcStart;
    CurveEndPoint(line, &lineEnd);
    CurveStartPoint(arc, &arcStart);
    ExpectPoint(lineEnd, arcStart.x, arcStart.y, 1e-9);
    EXPECT_NEAR(lineEnd.y, 0, 1e-12);
    EXPECT_EQ(arc->start.t, 0);
    EXPECT_EQ(arc->end.t, 1);
    Point2D end;
    Point2D tangent;
    CurveEndPointAndTangent(arc, &end, &tangent);
    ExpectPoint(end, far.x, far.y, 1e-12);
    EXPECT_NEAR(CrossProduct(tangent, farTangent), 0, 1e-9);
    Point2D mid;
    GetCurveMidPoint(arc, &mid);
    EXPECT_GE(mid.x, arc->box.xmin);
    EXPECT_LE(mid.x, arc->box.xmax);
    EXPECT_GE(mid.y, arc->box.ymin);
    EXPECT_LE(mid.y, arc->box.ymax);
    // The new arc meets the line tangentially (the line's direction).
    Point2D startTangent;
    CurveStartTangent(arc, &startTangent);
    EXPECT_NEAR(startTangent.y / VectorLength(startTangent), 0, 1e-6);

    // Two lines crossing near their ends meet at the crossing.
    CurveRecord* a = Line({0, 0}, {10.5, 0});
    CurveRecord* b = Line({10, -0.5}, {10, 10});
    ASSERT_TRUE(JoinCurvesAtCorner(a, 1, b, 1));
    ExpectPoint(At(a, 1), 10, 0);
    ExpectPoint(At(b, 0), 10, 0);
    ExpectPoint(At(b, 1), 10, 10);

    // Nearly parallel lines: the corner shares the distance by the lengths.
    CurveRecord* c = Line({0, 0}, {10, 0});
    CurveRecord* d = Line({10, 0.0001}, {30, 0.0003});
    ASSERT_TRUE(JoinCurvesAtCorner(c, 1, d, 1));
    ExpectPoint(At(c, 1), 0 + 10.0 / 30.0 * 30, 10.0 / 30.0 * 0.0003, 1e-9);

    // Lines that already meet keep their corner however nearly they run back or straight on:
    // the tip of a spike 0.005 high and a vertex 1 off a 10,000 long side stay.
    CurveRecord* tipIn = Line({0, 0}, {10, 0});
    CurveRecord* tipOut = Line({10, 0}, {5, 0.005});
    ASSERT_TRUE(JoinCurvesAtCorner(tipIn, 1, tipOut, 1));
    ExpectPoint(At(tipIn, 1), 10, 0, 1e-12);
    ExpectPoint(At(tipOut, 0), 10, 0, 1e-12);
    CurveRecord* bendIn = Line({0, 0}, {5000, -1});
    CurveRecord* bendOut = Line({5000, -1}, {10000, 0});
    ASSERT_TRUE(JoinCurvesAtCorner(bendIn, 1, bendOut, 1));
    ExpectPoint(At(bendIn, 1), 5000, -1, 1e-9);
    // Ends a little apart on such lines meet halfway.
    CurveRecord* apartIn = Line({0, 0}, {10, 0});
    CurveRecord* apartOut = Line({10, 1e-6}, {5, 0.005});
    ASSERT_TRUE(JoinCurvesAtCorner(apartIn, 1, apartOut, 1));
    ExpectPoint(At(apartIn, 1), 10, 0.5e-6, 1e-12);

    // A joined start (flag -1) works the same; zero-radius arcs refuse.
    CurveRecord* e = Line({10, 0}, {0, 0});
    CurveRecord* f = Line({10, 1}, {10, 10});
    ASSERT_TRUE(JoinCurvesAtCorner(e, -1, f, 1));
    ExpectPoint(At(e, 0), 10, 0);
    ExpectPoint(At(f, 0), 10, 0);
    EXPECT_FALSE(JoinCurvesAtCorner(e, 1, Dot({0, 0}), 1));

    // Two arcs whose joined ends run the same way but do not cross: they still end at one point.
    CurveRecord* g = Arc({0, 0}, {10, 0}, 0.2);
    CurveRecord* h = Arc({10.1, 0.05}, {20, 0}, -0.2);
    ASSERT_TRUE(JoinCurvesAtCorner(g, 1, h, 1));
    Point2D gEnd;
    CurveEndPoint(g, &gEnd);
    ExpectPoint(At(h, 0), gEnd.x, gEnd.y, 1e-9);
    ExpectPoint(At(g, 0), 0, 0, 1e-12);
    ExpectPoint(At(h, 1), 20, 0, 1e-12);

    // A circle cut to the span from its top round the left to its bottom keeps its bottom end
    // and the tangent there, although the span runs onto the lower half.
    CurveRecord* cut = Circle({0, 0}, 1);
    SetCurveSpanT(cut, 0.5, 1.5);
    CurveRecord* top = Line({3, 1.2}, {0.2, 1.05});
    ASSERT_TRUE(JoinCurvesAtCorner(top, 1, cut, 1));
    CurveEndPointAndTangent(cut, &end, &tangent);
    ExpectPoint(end, 0, -1, 1e-12);
    EXPECT_NEAR(tangent.y, 0, 1e-12);
    EXPECT_GT(tangent.x, 0);
    CurveEndPoint(top, &lineEnd);
    CurveStartPoint(cut, &arcStart);
    ExpectPoint(lineEnd, arcStart.x, arcStart.y, 1e-9);
}

// A short piece of a long line far from the origin, joined to a line or an arc that starts a hair
// from its end: the two ends become the very same point and the piece's other end stays exactly
// where it was (the joints of an offset's trimmed pieces then close, and keep closed).
TEST_F(Operations, CornerJoinsOfShortSpansMeetExactly)
{
    std::mt19937 random(83);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        Point2D p{3e4 + 100 * unit(random), -3e4 - 100 * unit(random)};
        double a = 2 * M_PI * unit(random);
        double length = 0.5 + 3 * unit(random);
        CurveRecord* line = Line(p, {p.x + length * std::cos(a), p.y + length * std::sin(a)});
        double from = 0.2 + 0.5 * unit(random);
        double to = from + std::pow(10.0, -2 - 3 * unit(random)); // 1e-5 to 1e-2 of the body
        SetCurveSpanT(line, from, to);
        Point2D fixed;
        Point2D end;
        CurveStartPoint(line, &fixed);
        CurveEndPoint(line, &end);
        // The next curve leaves a little off the end, turning by 0.3 to 2.5 radians.
        double turn = (0.3 + 2.2 * unit(random)) * (unit(random) < 0.5 ? -1 : 1);
        Point2D start{end.x + 1e-9 * (unit(random) - 0.5), end.y + 1e-9 * (unit(random) - 0.5)};
        Point2D far{start.x + 2 * std::cos(a + turn), start.y + 2 * std::sin(a + turn)};
        CurveRecord* next = i % 2 == 0 ? Line(start, far) : Arc(start, far, 0.3 * (unit(random) - 0.5));
        ASSERT_TRUE(JoinCurvesAtCorner(line, 1, next, 1));
        Point2D lineStart;
        Point2D lineEnd;
        Point2D nextStart;
        Point2D nextEnd;
        CurveStartPoint(line, &lineStart);
        CurveEndPoint(line, &lineEnd);
        CurveStartPoint(next, &nextStart);
        CurveEndPoint(next, &nextEnd);
        EXPECT_EQ(lineEnd.x, nextStart.x);
        EXPECT_EQ(lineEnd.y, nextStart.y);
        EXPECT_EQ(lineStart.x, fixed.x);
        EXPECT_EQ(lineStart.y, fixed.y);
        EXPECT_LE(Distance2D(nextEnd, far), 1e-9);
        EXPECT_LE(Distance2D(lineEnd, end), 1e-8);
    }
}

TEST_F(Operations, IntersectionsWithCommonRuns)
{
    CurveRecord* whole = Line({0, 0}, {10, 0});
    struct Case {
        const char* what;
        double a0, a1, b0, b1;
        std::vector<double> params;
        std::vector<int32_t> types;
    } cases[] = {
        {"meeting end to start", 0, 0.5, 0.5, 1, {0.5}, {-2}},
        {"overlapping", 0, 0.7, 0.3, 1, {0.3, 0.7}, {-2, -2}},
        {"apart", 0, 0.3, 0.6, 1, {}, {}},
    };
    for (const Case& c : cases) {
        CurveRecord* a = Keep(CopyCurveSpanT(whole, c.a0, c.a1));
        CurveRecord* b = Keep(CopyCurveSpanT(whole, c.b0, c.b1));
        KernelList* list = NewList();
        ASSERT_EQ(IntersectCurvesWithOverlap(a, b, false, false, list), static_cast<int>(c.params.size())) << c.what;
        int i = 0;
        for (KernelListNode* n = GetFirstNode(list); n != nullptr; n = n->next, ++i) {
            auto* r = static_cast<IntersectionRecord*>(n->item);
            EXPECT_NEAR(r->param1.t, c.params[i], 1e-15) << c.what;
            EXPECT_EQ(r->param2.t, r->param1.t) << c.what;
            EXPECT_EQ(r->type, c.types[i]) << c.what;
        }
        FreeListAndItems(list, FreeIntersection);
    }
    // Collinear lines with their own bodies: a touch, a run, and a crossing.
    KernelList* list = NewList();
    EXPECT_EQ(IntersectCurvesWithOverlap(Line({0, 0}, {1, 0}), Line({1, 0}, {2, 0}), false, false, list), 1);
    EXPECT_EQ(static_cast<IntersectionRecord*>(GetLastItem(list))->type, -1);
    EXPECT_EQ(IntersectCurvesWithOverlap(Line({0, 0}, {2, 0}), Line({3, 0}, {1, 0}), false, false, list), 2);
    EXPECT_EQ(static_cast<IntersectionRecord*>(GetLastItem(list))->type, -2);
    EXPECT_EQ(IntersectCurvesWithOverlap(Line({0, 5}, {2, 7}), Line({0, 7}, {2, 5}), false, false, list), 1);
    EXPECT_EQ(static_cast<IntersectionRecord*>(GetLastItem(list))->type, 1);
    ExpectPoint(static_cast<IntersectionRecord*>(GetLastItem(list))->pt, 1, 6);
    FreeListAndItems(list, FreeIntersection);

    // Disjoint boxes add nothing; arcs on one circle give their run unless told not to.
    list = NewList();
    EXPECT_EQ(IntersectCurvesWithOverlap(Line({0, 0}, {1, 0}), Line({5, 5}, {6, 6}), false, false, list), 0);
    CurveRecord* circle = Circle({0, 0}, 1);
    CurveRecord* quarter = Keep(NewArcCurve({0, 0}, 1, 0.5, 1.0, 1));
    EXPECT_EQ(IntersectCurvesWithOverlap(circle, quarter, false, true, list), 0);
    EXPECT_EQ(IntersectCurvesWithOverlap(circle, quarter, false, false, list), 2);
    EXPECT_EQ(IntersectCurvesWithOverlap(Line({-2, 0.5}, {2, 0.5}), circle, false, false, list), 2);
    FreeListAndItems(list, FreeIntersection);
}

TEST_F(Operations, LinesBarelyApartInDirectionCrossOnlyPastTheirLengthsTimesEps)
{
    // Two lines from one point, the second twice as long and turned by phi off the first: they
    // cross when the first's length times sin(phi) exceeds eps (the second's twice that), and
    // otherwise run together. The turn is taken a little under and over that, and far over it,
    // at several lengths and with both lines turned to where the sums of their sides exceed their
    // lengths.
    for (double length : {1e-3, 1.0, 100.0}) {
        for (double alpha : {0.0, 0.5235987755982988, 0.7853981633974483, 2.0}) {
            for (double k : {0.5, 0.99, 1.01, 1.2, 2.0, 1e3}) {
                double phi = std::asin(k * KernelEps / length);
                Point2D dirA{std::cos(alpha), std::sin(alpha)};
                Point2D dirB{std::cos(alpha + phi), std::sin(alpha + phi)};
                Point2D origin{3, -2};
                CurveRecord* a = Line(origin, {origin.x + length * dirA.x, origin.y + length * dirA.y});
                CurveRecord* b = Line(origin, {origin.x + 2 * length * dirB.x, origin.y + 2 * length * dirB.y});
                KernelList* list = NewList();
                int n = IntersectCurvesWithOverlap(a, b, false, false, list);
                auto* first = static_cast<IntersectionRecord*>(GetFirstItem(list));
                ASSERT_NE(first, nullptr);
                if (k > 1.0) {
                    EXPECT_EQ(n, 1) << length << " " << alpha << " " << k;
                    EXPECT_EQ(first->type, IntersectTransversal) << length << " " << alpha << " " << k;
                } else {
                    EXPECT_EQ(n, 2) << length << " " << alpha << " " << k;
                    EXPECT_EQ(first->type, IntersectRunEnd) << length << " " << alpha << " " << k;
                }
                FreeListAndItems(list, FreeIntersection);
            }
        }
    }
}

TEST_F(Operations, ScanLineHits)
{
    KernelList* buckets[4];
    for (KernelList*& b : buckets)
        b = NewList();
    auto clear = [&]() {
        for (KernelList* b : buckets) {
            for (KernelListNode* n = GetFirstNode(b); n != nullptr; n = n->next)
                FreeScanHit(static_cast<ScanHitRecord*>(n->item));
            ClearList(b);
        }
    };
    auto hit = [&](int k) { return static_cast<ScanHitRecord*>(GetFirstItem(buckets[k])); };
    const Point2D origin{0, 0};
    // Horizontal scan lines y = 0, 1, 2, 3.
    CurveRecord* line = Line({0.5, -0.5}, {0.5, 2});
    EXPECT_EQ(IntersectCurveWithScanLines(line, origin, 1, 0, 1, line, buckets, 4), 3);
    EXPECT_EQ(hit(2)->interior, 0); // through the end
    EXPECT_EQ(hit(1)->interior, 1);
    EXPECT_EQ(hit(1)->param.seg, 1);
    EXPECT_NEAR(hit(1)->param.t, 0.6, 1e-15);
    EXPECT_EQ(hit(1)->curve, line);
    clear();
    EXPECT_EQ(IntersectCurveWithScanLines(Line({0, 1}, {5, 1}), origin, 1, 0, 1, nullptr, buckets, 4), 0); // parallel

    // A circle crossed through its middle (by the vertical lines x = k): one hit on each half;
    // the lines x = 0 and x = 2 touch it at the ends of its halves.
    CurveRecord* circle = Circle({1, 5}, 1);
    EXPECT_EQ(IntersectCurveWithScanLines(circle, origin, 0, -1, 1, circle, buckets, 4), 10);
    ASSERT_EQ(GetListCount(buckets[1]), 2);
    auto* first = static_cast<ScanHitRecord*>(GetFirstItem(buckets[1]));
    auto* second = static_cast<ScanHitRecord*>(GetLastItem(buckets[1]));
    EXPECT_EQ(first->param.seg, 0);
    EXPECT_NEAR(first->param.t, 0.5, 1e-12);
    EXPECT_EQ(first->interior, 1);
    EXPECT_EQ(second->param.seg, 1);
    EXPECT_NEAR(second->param.t, 1.5, 1e-12);
    ExpectPoint(second->point, 1, 4);
    EXPECT_EQ(hit(2)->interior, 0);
    clear();

    // Tangent in the middle of an arc: no hit; tangent at an end: two records with interior 0.
    CurveRecord* top = Arc({1, 1}, {-1, 1}, 1); // upper half of the circle about (0, 1): top at y = 2
    EXPECT_EQ(IntersectCurveWithScanLines(top, origin, 1, 0, 1, top, buckets, 4), 2); // y = 1 at both ends
    EXPECT_EQ(GetListCount(buckets[2]), 0);
    clear();
    CurveRecord* side = Arc({0, 2}, {-1, 1}, std::tan(M_PI / 8)); // a quarter starting at the top
    EXPECT_EQ(IntersectCurveWithScanLines(side, origin, 1, 0, 1, side, buckets, 4), 3);
    ASSERT_EQ(GetListCount(buckets[2]), 2);
    EXPECT_EQ(hit(2)->interior, 0);
    clear();
    // A point curve on a line.
    EXPECT_EQ(IntersectCurveWithScanLines(Dot({4, 3}), origin, 1, 0, 1, nullptr, buckets, 4), 1);
    EXPECT_EQ(GetListCount(buckets[3]), 1);
    clear();
    EXPECT_EQ(IntersectCurveWithScanLines(Dot({4, 2.5}), origin, 1, 0, 1, nullptr, buckets, 4), 0);
    for (KernelList* b : buckets)
        FreeListAndItems(b, FreeScanHit);
}

TEST_F(Operations, MeasuresOfSpans)
{
    CurveRecord* half = Arc({1, 0}, {-1, 0}, 1);
    CurveRecord* line = Line({0, 0}, {3, 4});
    EXPECT_EQ(CurveExtent(line), 5);
    EXPECT_NEAR(CurveExtent(half), 2, 1e-15);
    EXPECT_NEAR(CurveExtent(Arc({1, 0}, {0, 1}, -2.414213562373095)), std::sqrt(2.0) / 2 + 1, 1e-12); // the sagitta wins
    EXPECT_TRUE(IsHorizontalLine(Line({0, 1}, {5, 1 + 1e-12})));
    EXPECT_FALSE(IsHorizontalLine(line));

    // Chord counts: a line is one chord; a half circle of radius 1 within 0.01.
    EXPECT_EQ(CountChordSegments(line, nullptr, nullptr, 0.01), 1);
    int n = CountChordSegments(half, nullptr, nullptr, 0.01);
    EXPECT_GE(n, static_cast<int>(std::ceil(M_PI / (2 * std::acos(1 - 0.01)))));
    EXPECT_LE(n, 2 * static_cast<int>(std::ceil(M_PI / (2 * std::acos(1 - 0.01)))));
    const double to = 2;
    EXPECT_EQ(CountChordSegments(Circle({0, 0}, 1), nullptr, &to, 0.01), 2 * n);
    EXPECT_EQ(CountChordSegments(Dot({0, 0}), nullptr, nullptr, 0.01), 0);
    // Half of the arc needs about half the chords (the span's own chord sets the radius).
    const double mid = 0.5;
    int part = CountChordSegments(half, nullptr, &mid, 0.01);
    EXPECT_LE(std::abs(2 * part - n), 2);

    // Control polygons: the tangents' meeting point, or four points for a half circle.
    Point2D points[4];
    ASSERT_EQ(GetArcControlPolygon(Arc({1, 0}, {0, 1}, std::tan(M_PI / 8)), 3, points), 3);
    ExpectPoint(points[1], 1, 1);
    ASSERT_EQ(GetArcControlPolygon(half, 3, points), 4);
    ExpectPoint(points[1], 1, 1);
    ExpectPoint(points[2], -1, 1);
    EXPECT_EQ(GetArcControlPolygon(line, 3, points), 0);

    // Parallel tangents: the half circle is vertical at both ends, horizontal at its top.
    CurveParam params[4];
    ASSERT_EQ(FindParallelTangentParams(half, 0, params), 1);
    EXPECT_NEAR(params[0].t, 0.5, 1e-12);
    ASSERT_EQ(FindParallelTangentParams(Circle({0, 0}, 1), M_PI / 2, params), 4); // half by half
    EXPECT_NEAR(params[0].t, 0, 1e-12);
    EXPECT_NEAR(params[1].t, 1, 1e-12);
    EXPECT_NEAR(params[2].t, 1, 1e-12);
    EXPECT_EQ(params[2].seg, 1);
    EXPECT_NEAR(params[3].t, 2, 1e-12);
    EXPECT_EQ(FindParallelTangentParams(line, 0, params), 0);
}

TEST_F(Operations, ShortCurvesAndFlattening)
{
    EXPECT_TRUE(IsCurveShorterThan(Line({0, 0}, {1, 0}), 1));
    EXPECT_FALSE(IsCurveShorterThan(Line({0, 0}, {1, 0}), 0.5));
    // Nearly straight arcs either way round count as short; a real arc does not.
    EXPECT_TRUE(IsCurveShorterThan(Arc({0, 0}, {1e-3, 0}, 1e-9), 1));
    EXPECT_TRUE(IsCurveShorterThan(Arc({0, 0}, {1e-3, 0}, -1e-9), 1));
    EXPECT_FALSE(IsCurveShorterThan(Arc({0, 0}, {1e-3, 0}, -0.5), 1));
    // A whole arc whose sagitta is within the tolerance becomes its chord; a part never changes it.
    CurveRecord* shallow = Arc({0, 0}, {1e-3, 0}, 1.5e-8);
    EXPECT_FALSE(IsCurveShorterThan(shallow, 1));
    ASSERT_EQ(shallow->kind, CurveKindLine);
    Point2D s;
    Point2D e;
    CurveStartPoint(shallow, &s);
    CurveEndPoint(shallow, &e);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(e.x, 1e-3);
    CurveRecord* part = Arc({0, 0}, {1e-3, 0}, 3e-8);
    SetCurveSpanT(part, 0, 0.9);
    EXPECT_FALSE(IsCurveShorterThan(part, 1));
    EXPECT_EQ(static_cast<ArcGeometry*>(part->geometry)->arc.bulge, 3e-8);
    EXPECT_FALSE(IsCurveShorterThan(Circle({0, 0}, 1), 10));
    // A piece of a long line next to an end is as long as its span makes it, however small its
    // parameters are (a piece 1.8e-11 long at an end of a 20 long line has them below 1e-12).
    ScopedTolerance fine(1e-12);
    for (double t : {0.0, 1.0 - 9e-13}) {
        CurveRecord* piece = Keep(CopyCurveSpanT(Line({0, 0}, {0, 20}), t, t + 9e-13));
        EXPECT_FALSE(IsCurveShorterThan(piece, 1e-11));
        EXPECT_NEAR(CurveLength(piece), 1.8e-11, 1e-13);
    }
}

TEST_F(Operations, MovingAnEndKeepsTheSpan)
{
    CurveRecord* line = Keep(CopyCurveSpanT(Line({0, 0}, {10, 0}), 0.2, 0.8));
    MoveCurveStart(line, {1, 1});
    ExpectPoint(At(line, 0.2), 1, 1);
    ExpectPoint(At(line, 0.8), 8, 0);
    MoveCurveEnd(line, {9, 1});
    ExpectPoint(At(line, 0.8), 9, 1);
    EXPECT_EQ(line->box.ymin, 1);

    CurveRecord* arc = Keep(CopyCurveSpanT(Arc({1, 0}, {-1, 0}, 1), 0.1, 0.9));
    double bulge = static_cast<ArcGeometry*>(arc->geometry)->arc.bulge;
    Point2D end = At(arc, 0.9);
    MoveCurveStart(arc, {2, 0.5});
    ExpectPoint(At(arc, 0.1), 2, 0.5, 1e-12);
    ExpectPoint(At(arc, 0.9), end.x, end.y, 1e-12);
    EXPECT_EQ(static_cast<ArcGeometry*>(arc->geometry)->arc.bulge, bulge);
}

} // namespace
