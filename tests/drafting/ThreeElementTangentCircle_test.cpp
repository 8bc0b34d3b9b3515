#include "drafting/ThreeElementTangentCircle.h"
#include "model/Geometry.h"
#include "tests/support/ScriptedServices.h"
#include "tests/drafting/DraftingTestSupport.h"
#include "tests/support/Sanitizers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr const char* kThreeElementView = "view 0 0 1\n";
constexpr const char* kFirstPrompt = "prompt: 接円対象要素１を選択して下さい。\n";

// The candidates on offer as (x, y, r).
std::vector<std::vector<double>> Offered(const DrawingWindow& w)
{
    std::vector<std::vector<double>> out;
    for (int i = 0; i < w.SolutionCount; ++i) {
        const CandidateSolution& c = w.Solutions[static_cast<std::size_t>(i)];
        EXPECT_EQ(c.kind, 2);
        out.push_back({c.d1, c.d2, c.d3});
    }
    return out;
}

TEST(ThreeElementTangentCircle, ATriangleOffersItsEscribedThenItsInscribedCircle)
{
    ReplayFixture r;
    r.Run("view 2 2 5\nadd line 0 0 4 0\nadd line 4 0 0 3\nadd line 0 3 0 0");
    EXPECT_EQ(r.Run("start 0x0202\nevent 1 2 0\npick 0 2 0\npick 1 2 1.5\nevent 3 0 1\npick 2 0 1.5"),
              "prompt: 接円対象要素１を選択して下さい。\nbeep\nprompt: 接円対象要素２を選択して下さい。\n"
              "prompt: 接円対象要素３を選択して下さい。\nbeep\nprompt: 接円を選択して下さい。\n");
    EXPECT_EQ(r.W().PickMask, PickRawPoint);
    EXPECT_EQ(r.W().InputFlags, 0);
    const auto offered = Offered(r.W());
    ASSERT_EQ(offered.size(), 4u);
    EXPECT_DOUBLES_NEAR(offered[0], 6, 6, 6);
    EXPECT_DOUBLES_NEAR(offered[1], -2, 2, 2);
    EXPECT_DOUBLES_NEAR(offered[2], 3, -3, 3);
    EXPECT_DOUBLES_NEAR(offered[3], 1, 1, 1);
    EXPECT_EQ(r.Run("pick 0 2 0"), "beep\n"); // the choice takes only a click
    EXPECT_EQ(r.Run("click 1 2.05"), kFirstPrompt);
    ASSERT_EQ(r.W().EntityCount, 4);
    EXPECT_EQ(Kind(r.W(), 3), KindCircle);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 3, 3), 1, 1, 1);
    EXPECT_EQ(r.W().SolutionCount, 0);
    r.Run("undo");
    EXPECT_TRUE(IsDeleted(r.W(), 3));
}

TEST(ThreeElementTangentCircle, ThreeLinesWithoutATriangle)
{
    struct Case {
        const char* drawing;
        const char* picks;
        const char* warning;
    } cases[] = {
        // three lines through one point
        {"add line -5 0 5 0\nadd line 0 -5 0 5\nadd line -5 -5 5 5", "pick 0 3 0\npick 1 0 3\npick 2 3 3",
         "接円が計算できません。"},
        // two lines on one another and a crossing line
        {"add line 0 0 10 0\nadd line 2 0 8 0\nadd line 5 -5 5 5", "pick 0 1 0\npick 1 7 0\npick 2 5 3",
         "平行線の距離が少な過ぎます。"},
        // the second and third lines on one another (the pair 2-3 is tested before 3-1)
        {"add line 5 -5 5 5\nadd line 0 0 10 0\nadd line 10 0 0 0", "pick 0 5 3\npick 1 1 0\npick 2 7 0",
         "平行線の距離が少な過ぎます。"},
        // three parallel lines
        {"add line 0 0 10 0\nadd line 0 2 10 2\nadd line 10 5 0 5", "pick 0 1 0\npick 1 1 2\npick 2 1 5",
         "全ての線が平行です。"},
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run(std::string(kThreeElementView) + c.drawing + "\nstart 0x0202");
        EXPECT_EQ(r.Run(c.picks), "prompt: 接円対象要素２を選択して下さい。\nprompt: 接円対象要素３を選択して下さい。\n"
                                  "warning: " + std::string(c.warning) + "\n" + kFirstPrompt)
            << c.drawing;
        EXPECT_EQ(r.W().SolutionCount, 0);
        EXPECT_EQ(r.W().EntityCount, 3);
    }
}

TEST(ThreeElementTangentCircle, TwoParallelLinesAndACrossingLineOfferOneCircleOnEachSide)
{
    // Every order of the picks finds the parallel pair: 1-2, 2-3 or 3-1.
    const char* orders[] = {"pick 0 1 0\npick 1 1 4\npick 2 5 3", "pick 2 5 3\npick 0 1 0\npick 1 1 4",
                            "pick 1 1 4\npick 2 5 3\npick 0 1 0"};
    for (const char* picks : orders) {
        ReplayFixture r;
        r.Run(std::string(kThreeElementView) + "add line 0 0 10 0\nadd line 0 4 10 4\nadd line 5 -1 5 5\nstart 0x0202\n" + picks);
        const auto offered = Offered(r.W());
        ASSERT_EQ(offered.size(), 2u) << picks;
        // The crossing line runs up x = 5: -R from it is its right-hand side.
        EXPECT_DOUBLES_NEAR(offered[0], 7, 2, 2);
        EXPECT_DOUBLES_NEAR(offered[1], 3, 2, 2);
    }
}

// How far a circle (x, y, r) is from touching each element: 0 for a line touched within its ends,
// a circle touched from outside or inside, or a point passed through.
double TouchError(const TangentElement& e, const std::vector<double>& c)
{
    switch (e.shape) {
    case TangentElement::Line: {
        const PlaneLine& l = e.line;
        if (FootOnSegment(l.x1, l.y1, l.x2, l.y2, c[0], c[1]) == 0) return 1e9;
        return std::fabs(std::fabs(LinePointSignedDistance(l.x1, l.y1, l.x2, l.y2, c[0], c[1])) - c[2]);
    }
    case TangentElement::Circle: {
        const double d = std::hypot(c[0] - e.circle.cx, c[1] - e.circle.cy);
        return std::min(std::fabs(d - (c[2] + e.circle.r)), std::fabs(d - std::fabs(c[2] - e.circle.r)));
    }
    case TangentElement::Point: return std::fabs(std::hypot(c[0] - e.point.x, c[1] - e.point.y) - c[2]);
    }
    return 1e9;
}

TEST(ThreeElementTangentCircle, NumericSearchOffersCirclesTouchingEveryElement)
{
    struct Case {
        const char* drawing;
        const char* picks;
        std::size_t atLeast;
    } cases[] = {
        // the axes and a point: centres (r, r) with r = 5 -+ sqrt(12)
        {"add line -10 0 10 0\nadd line 0 -10 0 10\nadd point 3 2", "pick 0 5 0\npick 1 0 5\npick 2 3 2", 2},
        {"add line -20 0 20 0\nadd circle 0 10 3\nadd point 6 4", "pick 0 5 0\npick 1 0 13\npick 2 6 4", 2},
        {"add point 6 4\nadd arc 0 10 3 0 1\nadd line -20 0 20 0", "pick 0 6 4\npick 1 3 10\npick 2 5 0", 2},
        {"add circle 0 0 2\nadd circle 8 0 2\nadd circle 4 7 1", "pick 0 2 0\npick 1 6 0\npick 2 4 6", 4},
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run(std::string(kThreeElementView) + c.drawing + "\nstart 0x0202\n" + c.picks);
        const auto offered = Offered(r.W());
        EXPECT_GE(offered.size(), c.atLeast) << c.drawing;
        const auto& elements = ThreeElementTangentState().elements;
        for (const auto& circle : offered) {
            for (const TangentElement& e : elements) {
                EXPECT_LE(TouchError(e, circle), 1e-4) << c.drawing << ": " << circle[0] << " " << circle[1];
                if (e.shape == TangentElement::Circle) {
                    EXPECT_FALSE(std::fabs(circle[0] - e.circle.cx) <= 0.005 &&
                                 std::fabs(circle[1] - e.circle.cy) <= 0.005 &&
                                 std::fabs(circle[2] - e.circle.r) <= 0.005)
                        << "a picked circle is offered";
                }
            }
        }
        for (std::size_t i = 0; i < offered.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_GT(std::fabs(offered[i][2] - offered[j][2]) + std::fabs(offered[i][0] - offered[j][0]) +
                              std::fabs(offered[i][1] - offered[j][1]),
                          0.005);
    }
    // The axes and a point: exactly the two circles.
    ReplayFixture r;
    r.Run(std::string(kThreeElementView) + cases[0].drawing + "\nstart 0x0202\n" + cases[0].picks);
    auto offered = Offered(r.W());
    ASSERT_EQ(offered.size(), 2u);
    if (offered[0][2] > offered[1][2]) std::swap(offered[0], offered[1]);
    const double small = 5 - std::sqrt(12.0), large = 5 + std::sqrt(12.0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(offered[0][static_cast<std::size_t>(k)], small, 1e-4);
        EXPECT_NEAR(offered[1][static_cast<std::size_t>(k)], large, 1e-4);
    }
    r.Run("click 3 1");
    ASSERT_EQ(r.W().EntityCount, 4);
    EXPECT_NEAR(Doubles(r.W(), 3, 3)[2], small, 1e-4);
}

TEST(ThreeElementTangentCircle, ACircleTouchingOnlyALinesExtensionIsNotFound)
{
    // The one circle through (5, 2) and (7, 2) touching the x axis touches it at (6, 0).
    ReplayFixture shortLine;
    shortLine.Run(std::string(kThreeElementView) + "add line 0 0 1 0\nadd point 5 2\nadd point 7 2\nstart 0x0202");
    EXPECT_EQ(shortLine.Run("pick 0 0.5 0\npick 1 5 2\npick 2 7 2"),
              "prompt: 接円対象要素２を選択して下さい。\nprompt: 接円対象要素３を選択して下さい。\n"
              "warning: 接円が計算できません。\n" +
                  std::string(kFirstPrompt));
    ReplayFixture longLine;
    longLine.Run(std::string(kThreeElementView) + "add line 0 0 10 0\nadd point 5 2\nadd point 7 2\nstart 0x0202");
    longLine.Run("pick 0 0.5 0\npick 1 5 2\npick 2 7 2");
    const auto offered = Offered(longLine.W());
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_NEAR(offered[0][0], 6, 1e-4);
    EXPECT_NEAR(offered[0][1], 1.25, 1e-4);
    EXPECT_NEAR(offered[0][2], 1.25, 1e-4);
}

// Seeded figures of three elements (at least one not a line) drawn once at unit size and then
// scaled from 0.001 mm to 1 km, some far from the origin. The figure's size is the larger side of
// the box holding its elements (a line by its ends, a circle by its whole circle); every offered
// circle must touch each element within a ten-millionth of it, a line between its ends, and the
// circles of a scaled figure must be the unit figure's circles scaled.
class SeededFigure {
public:
    explicit SeededFigure(unsigned seed) : random_(seed)
    {
        // The family first: a line and two small circles; then any three shapes.
        const bool lineAndCircles = seed % 3 == 0;
        bool allLines = true;
        for (std::size_t i = 0; i < 3; ++i) {
            const int shape = lineAndCircles ? (i == 0 ? 1 : 2) : static_cast<int>(Uniform(0, 3));
            TangentElement& e = elements[i];
            if (shape == 1 || (i == 2 && allLines && shape != 0 && shape != 2)) {
                const double x = Uniform(-1, 1), y = Uniform(-1, 1), a = Uniform(0, 6.28), l = Uniform(1.5, 4);
                e.shape = TangentElement::Line;
                e.line = {x - l * std::cos(a) / 2, y - l * std::sin(a) / 2, x + l * std::cos(a) / 2, y + l * std::sin(a) / 2};
            } else if (shape == 2) {
                e.shape = TangentElement::Circle;
                e.circle = {Uniform(-1.5, 1.5), Uniform(-1.5, 1.5), Uniform(0.3, 1.2)};
                allLines = false;
            } else {
                e.shape = TangentElement::Point;
                e.point = {Uniform(-1.5, 1.5), Uniform(-1.5, 1.5)};
                allLines = false;
            }
        }
        if (allLines) {
            elements[2].shape = TangentElement::Circle;
            elements[2].circle = {Uniform(-1.5, 1.5), Uniform(-1.5, 1.5), Uniform(0.3, 1.2)};
        }
    }
    // The figure scaled by k about the origin and moved by (dx, dy).
    std::array<TangentElement, 3> Placed(double k, double dx, double dy) const
    {
        std::array<TangentElement, 3> out = elements;
        for (TangentElement& e : out) {
            e.point = {e.point.x * k + dx, e.point.y * k + dy};
            e.line = {e.line.x1 * k + dx, e.line.y1 * k + dy, e.line.x2 * k + dx, e.line.y2 * k + dy};
            e.circle = {e.circle.cx * k + dx, e.circle.cy * k + dy, e.circle.r * k};
        }
        return out;
    }

    std::array<TangentElement, 3> elements;

private:
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
    std::mt19937 random_;
};

double FigureSize(const std::array<TangentElement, 3>& elements)
{
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    auto add = [&](double x, double y, double r) {
        x0 = std::min(x0, x - r);
        y0 = std::min(y0, y - r);
        x1 = std::max(x1, x + r);
        y1 = std::max(y1, y + r);
    };
    for (const TangentElement& e : elements) {
        if (e.shape == TangentElement::Line) {
            add(e.line.x1, e.line.y1, 0);
            add(e.line.x2, e.line.y2, 0);
        } else if (e.shape == TangentElement::Circle) {
            add(e.circle.cx, e.circle.cy, e.circle.r);
        } else {
            add(e.point.x, e.point.y, 0);
        }
    }
    return std::max(x1 - x0, y1 - y0);
}

// How far the circle misses the element, in long double; a line touched beyond its ends (by more
// than `slack`) misses by the distance of the foot from the nearer end.
long double Missing(const TangentElement& e, const TangentCircleRecord& c, long double slack)
{
    using L = long double;
    const L x = c.x, y = c.y, r = c.r;
    switch (e.shape) {
    case TangentElement::Line: {
        const L ux = L(e.line.x2) - e.line.x1, uy = L(e.line.y2) - e.line.y1, length = std::sqrt(ux * ux + uy * uy);
        const L along = ((x - e.line.x1) * ux + (y - e.line.y1) * uy) / length;
        const L across = ((x - e.line.x1) * uy - (y - e.line.y1) * ux) / length;
        const L beyond = std::max(-along, along - length);
        return std::max(std::fabs(std::fabs(across) - r), beyond > slack ? beyond : L(0));
    }
    case TangentElement::Circle: {
        const L d = std::hypot(x - L(e.circle.cx), y - L(e.circle.cy)), cr = e.circle.r;
        return std::min(std::fabs(d - (r + cr)), std::fabs(d - std::fabs(r - cr)));
    }
    case TangentElement::Point: return std::fabs(std::hypot(x - L(e.point.x), y - L(e.point.y)) - r);
    }
    return 1e300L;
}

TEST(ThreeElementTangentCircle, SeededFiguresFromAMicronToAKilometreOfferTheSameCirclesScaled)
{
    const double scales[] = {0.001, 0.01, 0.1, 1.0, 1000.0, 1e6};
    const unsigned figures = kUnderSanitizers ? 3 : 8;
    int offered = 0;
    for (unsigned seed = 1; seed <= figures; ++seed) {
        const SeededFigure figure(seed);
        // A figure may have no circle (one touching a line only beyond its ends): then it has
        // none at every size.
        TangentCircleList unit;
        const TangentCircleOutcome unitOutcome = SearchTangentCircles(figure.Placed(1, 0, 0), &QvCreArc3CrvNw, unit);
        for (const double k : scales) {
            // Near the origin or 1000 sizes from it, in turn; the smallest figures far out as well.
            for (const double far : {seed % 2 ? 0.0 : 1000.0 * k, 12345.0}) {
                if (far == 12345.0 && k > 0.01) continue;
                const auto elements = figure.Placed(k, far, -0.5 * far);
                const double size = FigureSize(elements);
                const double allowed = 1e-7 * size + 1e-13 * std::max(far, size);
                TangentCircleList found;
                const TangentCircleOutcome outcome = SearchTangentCircles(elements, &QvCreArc3CrvNw, found);
                const std::string where = "seed " + std::to_string(seed) + " scale " + std::to_string(k) + " at " +
                                          std::to_string(far);
                ASSERT_EQ(outcome, unitOutcome) << where;
                EXPECT_EQ(found.count, unit.count) << where;
                for (int i = 0; i < found.count; ++i) {
                    const TangentCircleRecord& c = found.items[static_cast<std::size_t>(i)];
                    ++offered;
                    for (const TangentElement& e : elements)
                        EXPECT_LE(Missing(e, c, allowed), allowed) << where << ": " << c.x << " " << c.y << " " << c.r;
                    // One of the unit figure's circles, scaled and moved.
                    bool matched = false;
                    for (int j = 0; j < unit.count && !matched; ++j) {
                        const TangentCircleRecord& u = unit.items[static_cast<std::size_t>(j)];
                        matched = std::fabs(u.x * k + far - c.x) <= 1e-6 * size + 1e-13 * far &&
                                  std::fabs(u.y * k - 0.5 * far - c.y) <= 1e-6 * size + 1e-13 * far &&
                                  std::fabs(u.r * k - c.r) <= 1e-6 * size;
                    }
                    EXPECT_TRUE(matched) << where << ": " << c.x << " " << c.y << " " << c.r;
                }
            }
        }
    }
    EXPECT_GT(offered, 0);
}

// Seeded triangles, and two parallel lines crossed by a third, at every size: the closed form's
// circles touch the three lines (taken whole) within a ten-millionth of the figure's size and
// scale with it.
TEST(ThreeElementTangentCircle, SeededThreeLinesFromAMicronToAKilometre)
{
    std::mt19937 random(112);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    for (int figure = 0; figure < 40; ++figure) {
        const bool parallels = figure % 4 == 3;
        PlaneLine unit[3];
        const double a = uniform(0, 3.14), gap = uniform(0.3, 2), b = a + uniform(0.3, 2.8);
        for (int i = 0; i < 3; ++i) {
            const double angle = parallels ? (i == 2 ? b : a) : a + i * uniform(0.4, 1.4);
            const double x = uniform(-1, 1) + (parallels && i == 1 ? -gap * std::sin(a) : 0.0);
            const double y = uniform(-1, 1) + (parallels && i == 1 ? gap * std::cos(a) : 0.0);
            const double px = parallels && i < 2 ? (i == 0 ? 0.0 : -gap * std::sin(a)) : x;
            const double py = parallels && i < 2 ? (i == 0 ? 0.0 : gap * std::cos(a)) : y;
            unit[i] = {px - 2 * std::cos(angle), py - 2 * std::sin(angle), px + 2 * std::cos(angle), py + 2 * std::sin(angle)};
        }
        TangentCircleList base;
        const TangentCircleOutcome baseOutcome = ThreeLineTangentCircles(unit[0], unit[1], unit[2], base);
        ASSERT_EQ(baseOutcome, TangentCircleOutcome::Found) << figure;
        ASSERT_EQ(base.count, parallels ? 2 : 4) << figure;
        for (const double k : {0.001, 0.01, 1.0, 1000.0, 1e6}) {
            const double far = figure % 2 ? 0.0 : 1000.0 * k;
            PlaneLine lines[3];
            std::array<TangentElement, 3> elements;
            for (int i = 0; i < 3; ++i) {
                const PlaneLine& u = unit[i];
                lines[i] = {u.x1 * k + far, u.y1 * k + far, u.x2 * k + far, u.y2 * k + far};
                elements[static_cast<std::size_t>(i)].shape = TangentElement::Line;
                elements[static_cast<std::size_t>(i)].line = lines[i];
            }
            const double size = FigureSize(elements), allowed = 1e-7 * size + 1e-13 * far;
            TangentCircleList found;
            ASSERT_EQ(ThreeLineTangentCircles(lines[0], lines[1], lines[2], found), TangentCircleOutcome::Found)
                << figure << " at scale " << k;
            ASSERT_EQ(found.count, base.count) << figure << " at scale " << k;
            for (int j = 0; j < found.count; ++j) {
                const TangentCircleRecord& c = found.items[static_cast<std::size_t>(j)];
                const TangentCircleRecord& u = base.items[static_cast<std::size_t>(j)];
                for (const TangentElement& e : elements) {
                    const double miss = std::fabs(
                        std::fabs(LinePointSignedDistance(e.line.x1, e.line.y1, e.line.x2, e.line.y2, c.x, c.y)) - c.r);
                    EXPECT_LE(miss, allowed + 1e-12 * c.r) << figure << " at scale " << k;
                }
                EXPECT_NEAR(c.x, u.x * k + far, 1e-9 * (std::fabs(u.x) + u.r) * k + 1e-13 * far) << figure << " " << k;
                EXPECT_NEAR(c.y, u.y * k + far, 1e-9 * (std::fabs(u.y) + u.r) * k + 1e-13 * far) << figure << " " << k;
                EXPECT_NEAR(c.r, u.r * k, 1e-9 * u.r * k + 1e-13 * far) << figure << " " << k;
            }
        }
    }
}

// Two candidates as near to a click: the one offered first is taken. The triangle is symmetric
// about y = x, so the escribed circles at its legs are mirror images to the bit and a click on
// that line is exactly as near to both.
TEST(ThreeElementTangentCircle, OfTwoCandidatesAsNearTheFirstIsTaken)
{
    ReplayFixture r;
    r.Run("view 2 2 5\nadd line 0 0 0 4\nadd line 0 0 4 0\nadd line 4 0 0 4\nstart 0x0202\n"
          "pick 0 0 2\npick 1 2 0\npick 2 2 2");
    const auto offered = Offered(r.W());
    ASSERT_EQ(offered.size(), 4u);
    ASSERT_EQ(offered[0][0], -offered[2][0]);
    ASSERT_EQ(offered[0][1], -offered[2][1]);
    ASSERT_EQ(offered[0][0], -offered[0][1]);
    ASSERT_EQ(offered[0][2], offered[2][2]);
    r.Run("click -1 -1");
    ASSERT_EQ(r.W().EntityCount, 4);
    EXPECT_EQ(Doubles(r.W(), 3, 3), offered[0]);
}

// The numeric search shows the busy cursor while it runs; finding nothing warns and starts the
// command again.
TEST(ThreeElementTangentCircle, TheSearchShowsTheBusyCursorAndAFailureStartsAgain)
{
    ReplayFixture r;
    r.Run(std::string(kThreeElementView) + "add line 0 0 1 0\nadd point 5 2\nadd point 7 2\nstart 0x0202");
    ScriptedServices recorded;
    {
        UserServices* const before = &Services();
        SetServices(&recorded);
        struct Restore {
            UserServices* services;
            ~Restore() { SetServices(services); }
        } restore{before};
        r.Run("pick 0 0.5 0\npick 1 5 2\npick 2 7 2");
    }
    EXPECT_EQ(recorded.busyCalls, (std::vector<bool>{true, false}));
    ASSERT_EQ(recorded.messages.size(), 1u);
    EXPECT_EQ(recorded.messages[0].text, "接円が計算できません。");
    EXPECT_EQ(r.W().SolutionCount, 0);
    EXPECT_EQ(r.W().CommandStep, 1);
    EXPECT_EQ(r.W().EntityCount, 3);
}

// A solver standing in for the kernel's: it records what each trial of the grid started from and
// answers from a script of results, one per trial (then "not converged"). A call with a tolerance
// tighter than the grid's takes a circle on where it misses an element: it is counted and answers
// "not converged" with the circle unchanged.
struct FakeResult {
    int status;
    double x, y, r;
};
struct FakeSolverLog {
    std::vector<FakeResult> script;
    std::vector<std::vector<double>> starts; // radius, centre x, y, t1, t2, t3
    int polished = 0;
} fake;

int FakeSolver(const SolverCurve&, const SolverCurve&, const SolverCurve&, double* radius, double centre[3], double* t1,
               double* t2, double* t3, double tolerance, int32_t* status)
{
    if (tolerance < 0.00001) {
        ++fake.polished;
        return *status = TangentNotConverged;
    }
    EXPECT_EQ(tolerance, 0.00001);
    const std::size_t call = fake.starts.size();
    fake.starts.push_back({*radius, centre[0], centre[1], *t1, *t2, *t3});
    if (call >= fake.script.size()) {
        *radius += 1.0; // the next trial starts from what this one left
        return *status = TangentNotConverged;
    }
    const FakeResult& f = fake.script[call];
    *radius = f.r;
    centre[0] = f.x;
    centre[1] = f.y;
    return *status = f.status;
}

// The search over the circle (0, 0) r 5, the point (5, 0) on it and the circle again, with the
// fake in place of the kernel's solver. The figure's box is 10 wide about the origin, as the
// search's own frame is, so the fake's circles are the figure's. Every circle touching the circle
// at (5, 0) touches all three: (5 + r, 0) r outside it, (5 - r, 0) r inside.
struct FakeSearch {
    explicit FakeSearch(std::vector<FakeResult> script)
    {
        std::array<TangentElement, 3> elements;
        elements[0].shape = TangentElement::Circle;
        elements[0].circle = PlaneCircle{0, 0, 5};
        elements[1].shape = TangentElement::Point;
        elements[1].point = PlanePoint{5, 0};
        elements[2] = elements[0];
        fake = {};
        fake.script = std::move(script);
        outcome = SearchTangentCircles(elements, &FakeSolver, circles);
    }
    std::vector<std::vector<double>> Found() const
    {
        std::vector<std::vector<double>> out;
        for (int i = 0; i < circles.count; ++i) {
            const TangentCircleRecord& c = circles.items[static_cast<std::size_t>(i)];
            out.push_back({c.x, c.y, c.r});
        }
        return out;
    }
    TangentCircleOutcome outcome = TangentCircleOutcome::Found;
    TangentCircleList circles;
};

TEST(ThreeElementTangentCircle, TheSearchRunsTheWholeGridCarryingRadiusAndCentre)
{
    const FakeSearch run({});
    ASSERT_EQ(fake.starts.size(), 21u * 21u * 21u);
    EXPECT_DOUBLES_NEAR(fake.starts.front(), 10, 0, 0, -0.01, -0.01, -0.01);
    EXPECT_NEAR(fake.starts[1][0], 11, 1e-12); // the radius the first trial left
    EXPECT_NEAR(fake.starts[1][5], 0.04, 1e-12);
    EXPECT_NEAR(fake.starts[21][4], 0.04, 1e-12);
    EXPECT_NEAR(fake.starts[21 * 21][3], 0.04, 1e-12);
    EXPECT_NEAR(fake.starts.back()[3], 0.99, 1e-12);
    EXPECT_NEAR(fake.starts.back()[5], 0.99, 1e-12);
    EXPECT_EQ(run.outcome, TangentCircleOutcome::None);
    EXPECT_STREQ(TangentCircleMessage(run.outcome), "接円が計算できません。");
}

TEST(ThreeElementTangentCircle, TheSearchKeepsDistinctTouchingCirclesOtherThanTheElements)
{
    const FakeSearch run({
        {TangentSolved, -0.004, 0, 5.004},       // the picked circle itself
        {TangentSolved, 5.004, 0, 0.004},        // a vanishing circle on the point
        {TangentParamOutside, 6, 0, 1},          // a parameter outside its element
        {TangentSolved, 6, 2, 3},                // missing the point, and not mended
        {TangentSolved, 10, 0, 5},               // kept
        {TangentSolved, 10.004, 0, 5.004},       // the same circle again
        {TangentSolved, 6, 0, 1},                // kept ...
        {TangentSolved, 7, 0, 2},
        {TangentSolved, 8, 0, 3},
        {TangentSolved, 4, 0, 1},
        {TangentSolved, 3, 0, 2},
        {TangentSolved, 2, 0, 3},
        {TangentSolved, -2, 0, 7},               // the eighth
        {TangentSolved, 9, 0, 4},                // one too many
    });
    EXPECT_EQ(run.outcome, TangentCircleOutcome::Found);
    EXPECT_EQ(fake.polished, 1);
    const auto found = run.Found();
    ASSERT_EQ(found.size(), 8u);
    const double kept[8][3] = {{10, 0, 5}, {6, 0, 1}, {7, 0, 2}, {8, 0, 3}, {4, 0, 1}, {3, 0, 2}, {2, 0, 3}, {-2, 0, 7}};
    for (std::size_t k = 0; k < 8; ++k) EXPECT_DOUBLES_NEAR(found[k], kept[k][0], kept[k][1], kept[k][2]);
}

TEST(ThreeElementTangentCircle, AValueThatIsNotANumberEndsTheSearch)
{
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    const std::vector<FakeResult> scripts[] = {
        {{TangentSolved, 10, 0, 5}, {TangentNotConverged, nan, 0, 1}},
        {{TangentSingular, 0, inf, 1}},
        {{TangentSolved, 0, 0, nan}},
    };
    for (const auto& script : scripts) {
        const FakeSearch run(script);
        EXPECT_EQ(fake.starts.size(), script.size()) << "the search stops at the fault";
        EXPECT_EQ(run.outcome, TangentCircleOutcome::SolverFault);
        EXPECT_STREQ(TangentCircleMessage(run.outcome), "接円計算で失敗しました。");
    }
}

TEST(ThreeElementTangentCircle, SolverDescriptions)
{
    TangentElement line;
    line.shape = TangentElement::Line;
    line.line = {1, 2, 4, 6};
    const SolverCurve l = SolverCurveOf(line);
    EXPECT_EQ(l.kind, 2);
    EXPECT_DOUBLES_NEAR((std::vector<double>{l.P[0], l.P[1], l.P[2], l.U[0], l.U[1], l.U[2]}), 1, 2, 0, 3, 4, 0);

    TangentElement circle;
    circle.shape = TangentElement::Circle;
    circle.circle = {3, -1, 2.5};
    TangentElement point;
    point.point = {7, 8};
    const SolverCurve c = SolverCurveOf(circle), p = SolverCurveOf(point);
    for (const SolverCurve& s : {c, p}) {
        EXPECT_EQ(s.kind, 1);
        EXPECT_DOUBLES_NEAR((std::vector<double>{s.U[0], s.U[1], s.V[0], s.V[1], s.a0, s.a1}), 1, 0, 0, 1, 0,
                            6.278185307179586);
    }
    EXPECT_DOUBLES_NEAR((std::vector<double>{c.P[0], c.P[1], c.r}), 3, -1, 2.5);
    EXPECT_DOUBLES_NEAR((std::vector<double>{p.P[0], p.P[1], p.r * 1e8}), 7, 8, 5);
}

} // namespace
