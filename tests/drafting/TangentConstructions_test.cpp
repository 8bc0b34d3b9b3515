// The constructions behind the tangent circles, the tangent lines, the chamfer and the fillet:
// how many solutions each case gives, in which order, and that every solution touches what it
// should.
#include "drafting/CornerGeometry.h"
#include "drafting/TangentCircleCentres.h"
#include "drafting/TangentLines.h"
#include "model/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kNear = 1e-9;

double SignedDistance(const PlaneLine& l, double x, double y)
{
    return LinePointSignedDistance(l.x1, l.y1, l.x2, l.y2, x, y);
}
double Distance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

// A circle of radius R about X touches the line / circle / passes through the point.
bool TouchesLine(const PlaneLine& l, double x, double y, double R)
{
    return std::fabs(std::fabs(SignedDistance(l, x, y)) - std::fabs(R)) < 1e-7;
}
bool TouchesCircle(const PlaneCircle& c, double x, double y, double R)
{
    const double d = Distance(c.cx, c.cy, x, y);
    return std::fabs(d - (R + c.r)) < 1e-7 || std::fabs(d - std::fabs(R - c.r)) < 1e-7;
}
bool Through(PlanePoint p, double x, double y, double R) { return std::fabs(Distance(p.x, p.y, x, y) - R) < 1e-7; }

std::vector<PlanePoint> Centres(const CentreList& list)
{
    std::vector<PlanePoint> v;
    for (int i = 0; i < list.count; ++i) v.push_back({list.items[static_cast<std::size_t>(i)].x, list.items[static_cast<std::size_t>(i)].y});
    return v;
}

void ExpectPlanePoints(const std::vector<PlanePoint>& actual, const std::vector<PlanePoint>& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, kNear) << what << " #" << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, kNear) << what << " #" << i;
    }
}

TEST(TangentCircleCentres, TwoLinesGiveTheFourAnglesInTheirOrder)
{
    // Line 1 runs down the y axis (its left is +x), line 2 along the x axis (its left is +y): the
    // signed distances (s1, s2) are the centre's coordinates.
    CentreList out;
    TangentCircleCentresLineLine({0, 10, 0, -10}, {-10, 0, 10, 0}, 2, out);
    ExpectPlanePoints(Centres(out), {{-2, -2}, {2, 2}, {-2, 2}, {2, -2}}, "crossing");
    CentreList parallel;
    TangentCircleCentresLineLine({0, 0, 10, 0}, {0, 5, -10, 5}, 2, parallel);
    EXPECT_EQ(parallel.count, 0);
}

TEST(TangentCircleCentres, EveryCaseTouchesBothElements)
{
    const PlaneLine axis{-20, 0, 20, 0};
    struct Case {
        const char* what;
        std::function<void(CentreList&)> build;
        int count;
        std::function<bool(double, double)> touches;
    } cases[] = {
        {"line and crossing circle", [&](CentreList& o) { TangentCircleCentresLineCircle(axis, {0, 0, 5}, 1, o); }, 8,
         [&](double x, double y) { return TouchesLine(axis, x, y, 1) && TouchesCircle({0, 0, 5}, x, y, 1); }},
        // The gap between the line and the circle is 2R: the one circle that fits lies exactly at
        // the limit and is not offered; with a smaller R two circles fit.
        {"line and circle at the limit", [&](CentreList& o) { TangentCircleCentresLineCircle(axis, {0, 6, 5}, 0.5, o); }, 0,
         nullptr},
        {"line and circle apart", [&](CentreList& o) { TangentCircleCentresLineCircle(axis, {0, 6, 5}, 1, o); }, 2,
         [&](double x, double y) { return TouchesLine(axis, x, y, 1) && TouchesCircle({0, 6, 5}, x, y, 1); }},
        {"two separate circles, large R",
         [&](CentreList& o) { TangentCircleCentresCircleCircle({0, 0, 2}, {10, 0, 3}, 20, o); }, 8,
         [&](double x, double y) { return TouchesCircle({0, 0, 2}, x, y, 20) && TouchesCircle({10, 0, 3}, x, y, 20); }},
        {"concentric circles", [&](CentreList& o) { TangentCircleCentresCircleCircle({0, 0, 2}, {0, 0, 5}, 1, o); }, 0,
         nullptr},
        {"point 4 from a line, R 1", [&](CentreList& o) { TangentCircleCentresLinePoint(axis, {3, 4}, 1, o); }, 0, nullptr},
        {"point 2R from a line", [&](CentreList& o) { TangentCircleCentresLinePoint(axis, {3, 4}, 2, o); }, 1,
         [&](double x, double y) { return TouchesLine(axis, x, y, 2) && Through({3, 4}, x, y, 2); }},
        {"point below a line", [&](CentreList& o) { TangentCircleCentresLinePoint(axis, {3, -1}, 2, o); }, 2,
         [&](double x, double y) { return y < 0 && TouchesLine(axis, x, y, 2) && Through({3, -1}, x, y, 2); }},
        {"point on its line", [&](CentreList& o) { TangentCircleCentresLinePoint(axis, {3, 0}, 2, o); }, 0, nullptr},
        {"point outside a circle, small R",
         [&](CentreList& o) { TangentCircleCentresCirclePoint({0, 0, 5}, {8, 0}, 2, o); }, 2,
         [&](double x, double y) { return TouchesCircle({0, 0, 5}, x, y, 2) && Through({8, 0}, x, y, 2); }},
        {"point outside a circle, large R: both families",
         [&](CentreList& o) { TangentCircleCentresCirclePoint({0, 0, 5}, {8, 0}, 7, o); }, 4,
         [&](double x, double y) { return TouchesCircle({0, 0, 5}, x, y, 7) && Through({8, 0}, x, y, 7); }},
        {"point inside a circle", [&](CentreList& o) { TangentCircleCentresCirclePoint({0, 0, 5}, {2, 0}, 3, o); }, 2,
         [&](double x, double y) { return TouchesCircle({0, 0, 5}, x, y, 3) && Through({2, 0}, x, y, 3); }},
        {"point on its circle", [&](CentreList& o) { TangentCircleCentresCirclePoint({0, 0, 5}, {5, 0}, 3, o); }, 0,
         nullptr},
        {"two points closer than 2R", [&](CentreList& o) { TangentCircleCentresPointPoint({-3, 0}, {3, 0}, 5, o); }, 2,
         [&](double x, double y) { return Through({-3, 0}, x, y, 5) && Through({3, 0}, x, y, 5); }},
        {"two points 2R apart", [&](CentreList& o) { TangentCircleCentresPointPoint({-5, 0}, {5, 0}, 5, o); }, 0, nullptr},
        {"two points beyond 2R", [&](CentreList& o) { TangentCircleCentresPointPoint({-6, 0}, {6, 0}, 5, o); }, 0, nullptr},
    };
    for (const Case& c : cases) {
        CentreList out;
        c.build(out);
        EXPECT_EQ(out.count, c.count) << c.what;
        for (const PlanePoint& p : Centres(out)) EXPECT_TRUE(c.touches(p.x, p.y)) << c.what << " " << p.x << " " << p.y;
    }
}

TEST(TangentCircleCentres, OrderOfTheTwoPointAndOffsetConstructions)
{
    CentreList points;
    TangentCircleCentresPointPoint({-3, 0}, {3, 0}, 5, points);
    ExpectPlanePoints(Centres(points), {{0, 4}, {0, -4}}, "left of P1->P2 first");
    // Left parallel: along the line's direction first; right parallel: against it.
    CentreList offset;
    CentresOnOffsetLine({0, 0, 10, 0}, true, 3, {0, 0}, 5, offset);
    CentresOnOffsetLine({0, 0, 10, 0}, false, 3, {0, 0}, 5, offset);
    ExpectPlanePoints(Centres(offset), {{4, 3}, {-4, 3}, {-4, -3}, {4, -3}}, "offset lines");
}

TEST(TangentCircleCentres, TwoCirclesInTheOrderOfTheFourFamilies)
{
    // Outside both, enclosing both, enclosing the first only, enclosing the second only; in each
    // family the centre left of C1->C2 first.
    CentreList out;
    TangentCircleCentresCircleCircle({0, 0, 2}, {10, 0, 3}, 20, out);
    ASSERT_EQ(out.count, 8);
    const double toFirst[4] = {22, 18, 18, 22}, toSecond[4] = {23, 17, 23, 17};
    for (int k = 0; k < 4; ++k) {
        for (int side = 0; side < 2; ++side) {
            const CentreRecord& c = out.items[static_cast<std::size_t>(2 * k + side)];
            EXPECT_NEAR(Distance(c.x, c.y, 0, 0), toFirst[k], 1e-9) << k;
            EXPECT_NEAR(Distance(c.x, c.y, 10, 0), toSecond[k], 1e-9) << k;
            EXPECT_EQ(c.y > 0, side == 0) << k;
        }
    }
}

TEST(TangentCircleCentres, PointAtTheCentreAndAFullList)
{
    CentreList out;
    EXPECT_FALSE(TangentCircleCentresCirclePoint({1, 1, 5}, {1, 1}, 2, out));
    EXPECT_EQ(out.count, 0);
    for (int i = 0; i < 10; ++i) out.Append(i, i);
    out.Append(NAN, 0);
    EXPECT_EQ(out.count, MaxCentres);
    CentreList nan;
    nan.Append(0, INFINITY);
    EXPECT_EQ(nan.count, 0);
}

// The issue's figures at two sizes: circles of radii 2 and 1.5 with centres 3 apart, R 1, scaled
// by 0.01 and 0.001 and placed far from the origin. Six circles of radius R touch both.
TEST(TangentCircleCentres, SmallCirclesGiveTheirSixTouchingCircles)
{
    for (double scale : {0.01, 0.001, 1.0, 1000.0}) {
        for (double far : {0.0, 5000.0, -123456.789}) {
            const PlaneCircle a{far, far, 2 * scale}, b{far + 3 * scale, far, 1.5 * scale};
            const double R = scale;
            CentreList out;
            TangentCircleCentresCircleCircle(a, b, R, out);
            EXPECT_EQ(out.count, 6) << scale << " at " << far;
            for (const PlanePoint& p : Centres(out)) {
                for (const PlaneCircle& c : {a, b}) {
                    const double d = Distance(c.cx, c.cy, p.x, p.y);
                    EXPECT_LE(std::min(std::fabs(d - (R + c.r)), std::fabs(d - std::fabs(R - c.r))), 1e-9 * scale + 1e-11)
                        << scale << " at " << far;
                }
            }
        }
    }
}

// Seeded figures of every size from 0.001 to 10,000 mm, some far from the origin. The number of
// circles each case has is counted in long double from the circles of radius R ± r that their
// centres lie on; every offered circle must touch both elements. Figures within a hair of the
// count changing (a tangency) are left out: their count is a matter of rounding.
class Figure {
public:
    explicit Figure(unsigned seed) : random_(seed) {}
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
    unsigned Pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(random_); }

private:
    std::mt19937 random_;
};

using Long = long double;

// 2 when the circles of radii a1 and a2 about centres d apart cross, 0 when apart or nested; -1
// when the case lies within `hair` of touching.
int CrossingCount(Long d, Long a1, Long a2, Long hair)
{
    const Long gap = std::min(a1 + a2 - d, d - std::fabs(a1 - a2));
    if (std::fabs(gap) <= hair || a1 <= hair || a2 <= hair) return -1;
    return gap > 0 ? 2 : 0;
}

TEST(TangentCircleCentres, SeededFiguresAtEverySize)
{
    int checked = 0, skipped = 0;
    for (unsigned seed = 1; seed <= 4000; ++seed) {
        Figure f(seed);
        const double scale = std::pow(10.0, f.Uniform(-3, 4));
        const double farness[3] = {0.0, 1000.0 * scale, 1000.0};
        const double tx = farness[f.Pick(3)] * f.Uniform(-1, 1), ty = farness[f.Pick(3)] * f.Uniform(-1, 1);
        auto at = [&](double u, double v) { return PlanePoint{tx + u * scale, ty + v * scale}; };
        const double R = f.Uniform(0.1, 3) * scale;
        const PlanePoint p1 = at(f.Uniform(-2, 2), f.Uniform(-2, 2)), p2 = at(f.Uniform(-2, 2), f.Uniform(-2, 2));
        const PlaneCircle c1{p1.x, p1.y, f.Uniform(0.1, 2) * scale}, c2{p2.x, p2.y, f.Uniform(0.1, 2) * scale};
        const double angle = f.Uniform(0, kTwoPi);
        const PlaneLine line{p2.x, p2.y, p2.x + 5 * scale * std::cos(angle), p2.y + 5 * scale * std::sin(angle)};
        const Long M = std::max({std::fabs(tx), std::fabs(ty), scale});
        const Long hair = 1e-6L * scale + 1e-12L * M, allowed = 1e-7L * scale + 1e-13L * M;
        const Long LR = R;
        auto dist = [](PlanePoint a, PlanePoint b) { return std::hypot(Long(a.x) - b.x, Long(a.y) - b.y); };
        auto lineDist = [&](PlanePoint x) {
            const Long ux = std::cos(Long(angle)), uy = std::sin(Long(angle));
            return std::fabs((Long(x.x) - line.x1) * uy - (Long(x.y) - line.y1) * ux);
        };
        auto touchesCircle = [&](const PlaneCircle& c, PlanePoint x) {
            const Long d = dist({c.cx, c.cy}, x);
            return std::min(std::fabs(d - (LR + c.r)), std::fabs(d - std::fabs(LR - c.r))) <= allowed;
        };
        auto through = [&](PlanePoint p, PlanePoint x) { return std::fabs(dist(p, x) - LR) <= allowed; };
        auto touchesLine = [&](PlanePoint x) { return std::fabs(lineDist(x) - LR) <= allowed; };

        CentreList out;
        int expected = 0;
        bool ambiguous = false;
        auto add = [&](int n) {
            if (n < 0) ambiguous = true;
            else expected += n;
        };
        std::function<bool(PlanePoint)> touches;
        const unsigned kind = seed % 5;
        const Long d = dist(p1, p2);
        switch (kind) {
        case 0: // two circles: the four families of centre distances R ± r1, R ± r2
            TangentCircleCentresCircleCircle(c1, c2, R, out);
            for (Long s1 : {1.0L, -1.0L})
                for (Long s2 : {1.0L, -1.0L})
                    add(CrossingCount(d, std::fabs(LR + s1 * c1.r), std::fabs(LR + s2 * c2.r), hair));
            if (d <= hair) ambiguous = true;
            touches = [&](PlanePoint x) { return touchesCircle(c1, x) && touchesCircle(c2, x); };
            break;
        case 1: { // a circle and a line through p2: on each parallel at R, distances R ± r from C1
            TangentCircleCentresLineCircle(line, c1, R, out);
            const Long s = (Long(p1.x) - line.x1) * std::sin(Long(angle)) - (Long(p1.y) - line.y1) * std::cos(Long(angle));
            for (Long side : {1.0L, -1.0L})
                for (Long rho : {LR + c1.r, std::fabs(LR - c1.r)}) {
                    const Long h = std::fabs(s - side * LR);
                    if (std::fabs(rho - h) <= hair) ambiguous = true;
                    else if (rho > h) expected += 2;
                }
            touches = [&](PlanePoint x) { return touchesLine(x) && touchesCircle(c1, x); };
            break;
        }
        case 2: // a circle and a point: |X - P| = R with |X - C| = R + r or |R - r|
            TangentCircleCentresCirclePoint(c2, p1, R, out);
            if (std::fabs(d - c2.r) <= hair) {
                ambiguous = true;
                break;
            }
            for (Long rho : {LR + c2.r, std::fabs(LR - c2.r)}) add(CrossingCount(d, LR, rho, hair));
            touches = [&](PlanePoint x) { return touchesCircle(c2, x) && through(p1, x); };
            break;
        case 3: { // a line and a point: two circles when the point lies between 0 and 2R from it
            TangentCircleCentresLinePoint(line, p1, R, out);
            const Long s = lineDist(p1);
            if (std::fabs(s) <= hair || std::fabs(s - 2 * LR) <= hair) ambiguous = true;
            else if (s < 2 * LR) expected = 2;
            touches = [&](PlanePoint x) { return touchesLine(x) && through(p1, x); };
            break;
        }
        default: // two points closer than 2R
            TangentCircleCentresPointPoint(p1, p2, R, out);
            if (std::fabs(d - 2 * LR) <= hair || d <= hair) ambiguous = true;
            else if (d < 2 * LR) expected = 2;
            touches = [&](PlanePoint x) { return through(p1, x) && through(p2, x); };
            break;
        }
        if (ambiguous) {
            ++skipped;
            continue;
        }
        ++checked;
        EXPECT_EQ(out.count, expected) << "seed " << seed << " kind " << kind << " scale " << scale;
        for (const PlanePoint& x : Centres(out))
            EXPECT_TRUE(touches(x)) << "seed " << seed << " kind " << kind << " scale " << scale << " at " << x.x << " " << x.y;
    }
    EXPECT_GT(checked, 20 * skipped);
}

TEST(TangentLines, PointAndCircle)
{
    TangentLineList out;
    TangentsPointCircle(0, 0, 10, 0, 5, out);
    ASSERT_EQ(out.count, 2);
    EXPECT_NEAR(out.items[0].x2, 7.5, kNear);
    EXPECT_NEAR(out.items[0].y2, 4.330127018922193, kNear);
    EXPECT_NEAR(out.items[1].y2, -4.330127018922193, kNear);
    EXPECT_EQ(out.items[0].x1, 0.0);

    TangentLineList on; // a point on the circle: the tangent at it, about 100 to either side
    TangentsPointCircle(10, 0, 0, 0, 10, on);
    ASSERT_EQ(on.count, 1);
    EXPECT_NEAR(on.items[0].x1, 10, kNear);
    EXPECT_NEAR(on.items[0].x2, 10, kNear);
    EXPECT_NEAR(std::fabs(on.items[0].y1 - on.items[0].y2), 200, kNear);

    TangentLineList none;
    TangentsPointCircle(1, 1, 0, 0, 10, none); // inside
    TangentsPointCircle(0, 0, 0, 0, 10, none); // at the centre
    EXPECT_EQ(none.count, 0);
}

TEST(TangentLines, CommonTangentsOfTwoCircles)
{
    struct Case {
        const char* what;
        PlaneCircle a, b;
        int count;
    } cases[] = {
        {"separate", {0, 0, 2}, {10, 0, 3}, 4},
        {"touching outside: outer ones only", {0, 0, 2}, {5, 0, 3}, 2},
        {"crossing: outer ones only", {0, 0, 2}, {4, 0, 3}, 2},
        {"small inside large", {0, 0, 10}, {2, 0, 3}, 0},
        {"concentric", {0, 0, 2}, {0, 0, 5}, 0},
    };
    for (const Case& c : cases) {
        TangentLineList out;
        const double signs[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
        for (const auto& s : signs) CommonTangent(c.a.cx, c.a.cy, s[0] * c.a.r, c.b.cx, c.b.cy, s[1] * c.b.r, out);
        ASSERT_EQ(out.count, c.count) << c.what;
        for (int i = 0; i < out.count; ++i) {
            const TangentLineRecord& l = out.items[static_cast<std::size_t>(i)];
            const PlaneLine line{l.x1, l.y1, l.x2, l.y2};
            EXPECT_TRUE(TouchesLine(line, c.a.cx, c.a.cy, c.a.r)) << c.what << " #" << i;
            EXPECT_TRUE(TouchesLine(line, c.b.cx, c.b.cy, c.b.r)) << c.what << " #" << i;
            EXPECT_NEAR(Distance(l.x1, l.y1, c.a.cx, c.a.cy), c.a.r, kNear) << "starts on circle 1";
            EXPECT_NEAR(Distance(l.x2, l.y2, c.b.cx, c.b.cy), c.b.r, kNear) << "ends on circle 2";
        }
    }
    // Equal signs are outer tangents: both circles on one side of the line.
    TangentLineList outer;
    CommonTangent(0, 0, 2, 10, 0, 3, outer);
    const PlaneLine l{outer.items[0].x1, outer.items[0].y1, outer.items[0].x2, outer.items[0].y2};
    EXPECT_GT(SignedDistance(l, 0, 0) * SignedDistance(l, 10, 0), 0);
}

std::vector<std::vector<double>> Chamfers(const ChamferSolutionList& list)
{
    std::vector<std::vector<double>> v;
    for (int i = 0; i < list.count; ++i) {
        const ChamferSolution& s = list.items[static_cast<std::size_t>(i)];
        v.push_back({s.x1, s.y1, s.x2, s.y2});
    }
    return v;
}

void ExpectChamfers(const ChamferSolutionList& list, const std::vector<std::vector<double>>& expected, const char* what)
{
    const auto actual = Chamfers(list);
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i)
        for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(actual[i][k], expected[i][k], kNear) << what << " #" << i;
}

TEST(ChamferSolutions, TwoLines)
{
    ChamferSolutionList out;
    ChamferSolutionsLineLine({-10, 0, 10, 0}, {0, -10, 0, 10}, 1, out);
    ExpectChamfers(out, {{-1, 0, 0, -1}, {-1, 0, 0, 1}, {1, 0, 0, -1}, {1, 0, 0, 1}}, "right angle");
    ChamferSolutionList parallel;
    ChamferSolutionsLineLine({0, 0, 10, 0}, {0, 1, 10, 1}, 1, parallel);
    EXPECT_EQ(parallel.count, 0);
    // Kd so small that it only touches each line: the one point each call returned.
    ChamferSolutionList tiny;
    ChamferSolutionsLineLine({-10, 0, 10, 0}, {0, -10, 0, 10}, 0.00005, tiny);
    EXPECT_EQ(tiny.count, 1);
}

TEST(ChamferSolutions, LineAndCircle)
{
    // Crossing: eight, about X1 = (-5, 0) first.
    ChamferSolutionList crossing;
    ChamferSolutionsLineCircle({-10, 0, 10, 0}, {0, 0, 5}, 1, crossing);
    ASSERT_EQ(crossing.count, 8);
    EXPECT_NEAR(crossing.items[0].x1, -6, kNear);
    EXPECT_NEAR(crossing.items[4].x1, 4, kNear);
    for (const auto& c : Chamfers(crossing)) {
        EXPECT_NEAR(c[1], 0, kNear);                           // first end on the line
        EXPECT_NEAR(Distance(c[2], c[3], 0, 0), 5, kNear);     // second on the circle
    }
    // Touching from above, the line running right: turned so that the circle lies on its right,
    // then the pairs on one side and the other of the touching point (0, 5).
    ChamferSolutionList touching;
    ChamferSolutionsLineCircle({-10, 5, 10, 5}, {0, 0, 5}, 1, touching);
    ASSERT_EQ(touching.count, 2);
    EXPECT_NEAR(touching.items[0].x1, -1, kNear); // A1 met first along the line
    EXPECT_LT(touching.items[0].x2, 0);
    EXPECT_NEAR(touching.items[1].x1, 1, kNear);
    EXPECT_GT(touching.items[1].x2, 0);
    // The circle on the line's left: the line is turned first, so the pairs do not change.
    ChamferSolutionList turned;
    ChamferSolutionsLineCircle({10, 5, -10, 5}, {0, 0, 5}, 1, turned);
    ExpectChamfers(turned, Chamfers(touching), "turned line");
    // The same with the circle first: the ends change places.
    ChamferSolutionList circleFirst;
    ChamferSolutionsCircleLine({0, 0, 5}, {-10, 5, 10, 5}, 1, circleFirst);
    ASSERT_EQ(circleFirst.count, 2);
    EXPECT_NEAR(circleFirst.items[0].x2, -1, kNear);
    EXPECT_NEAR(circleFirst.items[0].x1, touching.items[0].x2, kNear);
    ChamferSolutionList missing;
    ChamferSolutionsLineCircle({-10, 6, 10, 6}, {0, 0, 5}, 1, missing);
    EXPECT_EQ(missing.count, 0);
    // Kd larger than the circle's diameter holds the whole circle: no point on it.
    ChamferSolutionList large;
    ChamferSolutionsLineCircle({-10, 5, 10, 5}, {0, 0, 5}, 11, large);
    EXPECT_EQ(large.count, 0);
}

TEST(ChamferSolutions, TwoCircles)
{
    struct Case {
        const char* what;
        PlaneCircle a, b;
        int count;
    } cases[] = {
        {"crossing", {0, 0, 5}, {6, 0, 5}, 8},
        {"touching outside", {0, 0, 5}, {10, 0, 5}, 2},
        {"apart", {0, 0, 5}, {20, 0, 5}, 0},
        {"nested, not touching", {0, 0, 10}, {1, 0, 2}, 0},
    };
    for (const Case& c : cases) {
        ChamferSolutionList out;
        ChamferSolutionsCircleCircle(c.a, c.b, 1, out);
        EXPECT_EQ(out.count, c.count) << c.what;
        for (const auto& s : Chamfers(out)) {
            EXPECT_NEAR(Distance(s[0], s[1], c.a.cx, c.a.cy), c.a.r, kNear) << c.what;
            EXPECT_NEAR(Distance(s[2], s[3], c.b.cx, c.b.cy), c.b.r, kNear) << c.what;
        }
    }
    // Touching: each chamfer joins points on one side of the line of centres.
    ChamferSolutionList touching;
    ChamferSolutionsCircleCircle({0, 0, 5}, {10, 0, 5}, 1, touching);
    for (const auto& s : Chamfers(touching)) EXPECT_GT(s[1] * s[3], 0);
}

TEST(CornerGeometry, CornerPoints)
{
    struct Case {
        const char* what;
        PlanePoint corner;
        PlanePoint expected;
    } cases[] = {
        {"line crossing a circle, nearer the reference", CornerPointLineCircle({4, 1}, {0, 0, 5}, {-10, 0, 10, 0}), {5, 0}},
        {"line missing a circle: the foot of the centre", CornerPointLineCircle({0, 0}, {0, 9, 5}, {-10, 0, 10, 0}), {0, 0}},
        {"circles crossing", CornerPointCircleCircle({3, -9}, {0, 0, 5}, {6, 0, 5}), {3, -4}},
        {"circles apart: the middle of the gap", CornerPointCircleCircle({0, 0}, {0, 0, 2}, {10, 0, 4}), {4, 0}},
        {"first inside the second", CornerPointCircleCircle({0, 0}, {1, 0, 2}, {0, 0, 10}), {6.5, 0}},
        {"second inside the first", CornerPointCircleCircle({0, 0}, {0, 0, 10}, {1, 0, 2}), {6.5, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.corner.x, c.expected.x, kNear) << c.what;
        EXPECT_NEAR(c.corner.y, c.expected.y, kNear) << c.what;
    }
}

TEST(CornerGeometry, FilletTouchingPoints)
{
    const PlanePoint foot = TouchingPointOnLine({3, 7}, {0, 0, 10, 0});
    EXPECT_NEAR(foot.x, 3, kNear);
    EXPECT_NEAR(foot.y, 0, kNear);
    // Outside the circle: the facing point; enclosing it: the far point.
    const PlanePoint outside = TouchingPointOnCircle({0, 7}, 2, {0, 0, 5});
    EXPECT_NEAR(outside.y, 5, kNear);
    const PlanePoint enclosing = TouchingPointOnCircle({0, 3}, 8, {0, 0, 5});
    EXPECT_NEAR(enclosing.y, -5, kNear);
    // Far from the origin, with a large radius, the point still lies on the circle, R from the centre.
    const PlaneCircle big{1.0e6, -2.0e6, 5000};
    const PlanePoint c{1.0e6 + 6000, -2.0e6 + 8000}; // 10000 from the big circle's centre
    const PlanePoint t = TouchingPointOnCircle(c, 5000, big);
    EXPECT_NEAR(Distance(t.x, t.y, big.cx, big.cy), big.r, 1e-6);
    EXPECT_NEAR(Distance(t.x, t.y, c.x, c.y), 5000, 1e-6);
    const PlanePoint away = PointTowardOnCircle({0, 0}, -2, {3, 4});
    EXPECT_NEAR(away.x, -1.2, kNear);
    EXPECT_NEAR(away.y, -1.6, kNear);
}

} // namespace
