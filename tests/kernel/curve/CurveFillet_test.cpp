#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveFillet.h"

namespace {

struct Fillet {
    bool found = false;
    CurveParam ta{}, tb{};
    Point2D pa{}, pb{}, centre{};
};

Fillet RunFillet(const CurveRecord* a, const CurveRecord* b, double r)
{
    Fillet f;
    f.found = FilletCurveEnds(a, b, r, &f.ta, &f.tb, &f.pa, &f.pb, &f.centre);
    return f;
}

// The fillet touches the curve at the reported point: the point is the curve's point at the
// reported parameter, at the radius from the centre, and the radius there is normal to the curve.
void ExpectTangentAt(const CurveRecord* c, const CurveParam& t, const Point2D& p, const Point2D& centre, double r)
{
    Point2D out[2];
    ASSERT_TRUE(EvaluateCurve(c, t, 1, out));
    EXPECT_NEAR(out[0].x, p.x, 1e-9);
    EXPECT_NEAR(out[0].y, p.y, 1e-9);
    EXPECT_NEAR(Distance2D(p, centre), r, 1e-9);
    Point2D radius{centre.x - p.x, centre.y - p.y};
    EXPECT_NEAR(DotProduct(radius, out[1]) / VectorLength(out[1]), 0, 1e-9);
}

struct FilletCurves {
    std::vector<CurveRecord*> made;
    CurveRecord* Keep(CurveRecord* c)
    {
        made.push_back(c);
        return c;
    }
    ~FilletCurves()
    {
        for (CurveRecord* c : made)
            FreeCurve(c);
    }
};

TEST(FilletCurveEnds, CornersOfLinesAndArcs)
{
    FilletCurves k;
    struct Case {
        const char* what;
        CurveRecord* a;
        CurveRecord* b;
        double r;
        bool found;
        Point2D centre;
    } cases[] = {
        {"right angle", k.Keep(NewLineCurve({0, 0}, {10, 0})), k.Keep(NewLineCurve({10, 0}, {10, 10})), 1, true, {9, 1}},
        {"parallel", k.Keep(NewLineCurve({0, 0}, {10, 0})), k.Keep(NewLineCurve({0, 1}, {10, 1})), 1, false, {}},
        {"45 degrees", k.Keep(NewLineCurve({0, 0}, {10, 0})), k.Keep(NewLineCurve({10, 0}, {20, 10})), 1, true,
         {10 - std::tan(M_PI / 8), 1}},
        {"meeting start to start", k.Keep(NewLineCurve({10, 0}, {0, 0})), k.Keep(NewLineCurve({10, 0}, {10, 10})), 1, true,
         {9, 1}},
        {"meeting end to end", k.Keep(NewLineCurve({0, 0}, {10, 0})), k.Keep(NewLineCurve({10, 10}, {10, 0})), 1, true, {9, 1}},
        {"apart by a gap", k.Keep(NewLineCurve({0, 0}, {9.5, 0})), k.Keep(NewLineCurve({10, 0.5}, {10, 10})), 1, true, {9, 1}},
        {"line and circle", k.Keep(NewCircleCurve({0, 0}, 5)), k.Keep(NewLineCurve({5, 0}, {10, 0})), 1, true,
         {std::sqrt(35.0), 1}},
        {"zero radius", k.Keep(NewLineCurve({0, 0}, {10, 0})), k.Keep(NewLineCurve({10, 0}, {10, 10})), 0, false, {}},
    };
    for (const Case& c : cases) {
        Fillet f = RunFillet(c.a, c.b, c.r);
        ASSERT_EQ(f.found, c.found) << c.what;
        if (!f.found)
            continue;
        EXPECT_NEAR(f.centre.x, c.centre.x, 1e-9) << c.what;
        EXPECT_NEAR(f.centre.y, c.centre.y, 1e-9) << c.what;
        ExpectTangentAt(c.a, f.ta, f.pa, f.centre, c.r);
        ExpectTangentAt(c.b, f.tb, f.pb, f.centre, c.r);
    }
    // The right angle's tangent points lie one radius from the corner.
    Fillet f = RunFillet(cases[0].a, cases[0].b, 1);
    EXPECT_NEAR(f.ta.t, 0.9, 1e-12);
    EXPECT_NEAR(f.tb.t, 0.1, 1e-12);
}

TEST(FilletCurveEnds, ArcsAtACorner)
{
    FilletCurves k;
    // A line into a counter-clockwise arc, and two arcs: the fillet lies inside the corner and
    // touches the arc's circle from inside or outside at the radius.
    CurveRecord* line = k.Keep(NewLineCurve({0, 0}, {10, 0}));
    CurveRecord* arc = k.Keep(NewArcCurveFromBulge({10, 0}, {0, 10}, 0.5));
    Fillet f = RunFillet(line, arc, 1);
    ASSERT_TRUE(f.found);
    Point2D c;
    double R = 0;
    GetArcCurveCentre(arc, &c);
    GetArcCurveRadius(arc, &R);
    EXPECT_NEAR(Distance2D(f.centre, c), R - 1, 1e-9);
    EXPECT_NEAR(f.centre.y, 1, 1e-9);
    ExpectTangentAt(line, f.ta, f.pa, f.centre, 1);
    ExpectTangentAt(arc, f.tb, f.pb, f.centre, 1);

    CurveRecord* first = k.Keep(NewArcCurveFromBulge({0, 0}, {10, 0}, -0.3));
    CurveRecord* second = k.Keep(NewArcCurveFromBulge({10, 0}, {10, 10}, 0.3));
    f = RunFillet(first, second, 0.5);
    ASSERT_TRUE(f.found);
    ExpectTangentAt(first, f.ta, f.pa, f.centre, 0.5);
    ExpectTangentAt(second, f.tb, f.pb, f.centre, 0.5);
}

TEST(FilletCurveEnds, LineAndArcCornerInEveryDirectionAndOrder)
{
    // The corner (0, 0) between the x axis and an arc of radius 2.5 about (-1.5, 2) that leaves
    // it upwards and bends away from the line. The fillet inside the corner stands r above the
    // line and touches the arc's circle from outside, both tangent points on the curves; for
    // larger r the arc's end tangent alone leads far past the arc, and the circles that touch
    // the line's extension or the arc's circle from inside also exist.
    FilletCurves k;
    CurveRecord* lines[] = {k.Keep(NewLineCurve({10, 0}, {0, 0})), k.Keep(NewLineCurve({0, 0}, {10, 0}))};
    CurveRecord* arcs[] = {k.Keep(NewArcCurveFromBulge({0, 0}, {0, 4}, 0.5)), k.Keep(NewArcCurveFromBulge({0, 4}, {0, 0}, -0.5))};
    for (double r : {0.5, 1.0, 1.3, 1.5, 2.0, 2.4}) {
        Point2D centre{-1.5 + std::sqrt((2.5 + r) * (2.5 + r) - (2 - r) * (2 - r)), r};
        for (CurveRecord* line : lines) {
            for (CurveRecord* arc : arcs) {
                for (bool lineFirst : {true, false}) {
                    CurveRecord* a = lineFirst ? line : arc;
                    CurveRecord* b = lineFirst ? arc : line;
                    Fillet f = RunFillet(a, b, r);
                    SCOPED_TRACE(testing::Message() << "r " << r << " line " << (line == lines[0] ? "in" : "out") << " arc "
                                                    << (arc == arcs[0] ? "out" : "in") << (lineFirst ? " line first" : " arc first"));
                    ASSERT_TRUE(f.found);
                    EXPECT_NEAR(f.centre.x, centre.x, 1e-9);
                    EXPECT_NEAR(f.centre.y, centre.y, 1e-9);
                    ExpectTangentAt(a, f.ta, f.pa, f.centre, r);
                    ExpectTangentAt(b, f.tb, f.pb, f.centre, r);
                    for (double t : {f.ta.t, f.tb.t}) {
                        EXPECT_GE(t, -1e-9);
                        EXPECT_LE(t, 1 + 1e-9);
                    }
                }
            }
        }
    }
}

TEST(FilletCurveEnds, RandomCornersGiveTangentCircles)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> turn(0.35, 2.8); // about 20 to 160 degrees either way
    std::uniform_real_distribution<double> unit(0, 1);
    int tried = 0;
    int found = 0;
    for (int round = 0; round < 200; ++round) {
        FilletCurves k;
        double heading = 2 * M_PI * unit(random);
        double angle = turn(random) * (unit(random) < 0.5 ? -1 : 1);
        Point2D corner{20 * unit(random) - 10, 20 * unit(random) - 10};
        double length = 5 + 10 * unit(random);
        Point2D start{corner.x - length * std::cos(heading), corner.y - length * std::sin(heading)};
        Point2D end{corner.x + length * std::cos(heading + angle), corner.y + length * std::sin(heading + angle)};
        CurveRecord* a = k.Keep(NewLineCurve(start, corner));
        CurveRecord* b = round % 2 == 0 ? k.Keep(NewLineCurve(corner, end))
                                        : k.Keep(NewArcCurveFromBulge(corner, end, 0.4 * unit(random) - 0.2));
        double r = 0.2 + unit(random);
        Fillet f = RunFillet(a, b, r);
        ++tried;
        if (!f.found)
            continue;
        ++found;
        ExpectTangentAt(a, f.ta, f.pa, f.centre, r);
        ExpectTangentAt(b, f.tb, f.pb, f.centre, r);
        // Inside the corner: the tangent points lie on the curves.
        EXPECT_GE(f.ta.t, -1e-9);
        EXPECT_LE(f.ta.t, 1 + 1e-9);
        EXPECT_GE(f.tb.t, -1e-9);
        EXPECT_LE(f.tb.t, 1 + 1e-9);
    }
    EXPECT_EQ(found, tried);
}

} // namespace
