#include "drafting/TrimCommands.h"
#include "model/Geometry.h"
#include "tests/drafting/DraftingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>

namespace {

// The window shows x from -140 to 140 and y from -98 to 98 (1000 x 700 pixels at scale 1).
constexpr const char* kTrimView = "view 0 0 1\n";

TEST(TrimCommands, LineToALineBoundaryByWhereItWasPicked)
{
    struct Case {
        const char* line;
        const char* pick;
        std::vector<double> result;
    } cases[] = {
        {"add line 0 0 100 0", "pick 0 20 0", {30, 0, 100, 0}},   // before the middle: the second end stays
        {"add line 0 0 100 0", "pick 0 70 0", {0, 0, 30, 0}},     // past the middle: the first end stays
        {"add line 0 0 100 0", "pick 0 50 0", {0, 0, 30, 0}},     // exactly the middle: the second end moves
        {"add line 0 0 20 0", "pick 0 5 0", {30, 0, 20, 0}},      // extended: the first end moves out
        // The first end far outside the window: the visible piece runs from x = -140 to 100, so a
        // pick at -30 lies before its middle (stored ends would put it past theirs).
        {"add line -1000 0 100 0", "pick 0 -30 0", {30, 0, 100, 0}},
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run(std::string(kTrimView) + c.line + "\nadd line 30 -10 30 10\nstart 0x0600");
        EXPECT_EQ(r.Run(c.pick), "prompt: 調整基準要素を選択して下さい。\n");
        EXPECT_EQ(r.Run("pick 1 30 5"), "prompt: 調整要素を選択して下さい。\n") << c.pick;
        EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 4), c.result[0], c.result[1], c.result[2], c.result[3]);
    }
}

TEST(TrimCommands, PointBoundariesAndMisses)
{
    ReplayFixture r;
    r.Run(std::string(kTrimView) + "add line 0 0 100 0\nadd circle 50 20 5\nadd line 0 5 100 5\nstart 0x0600\npick 0 20 0");
    // A free point: the foot of the perpendicular.
    r.Run("rclick 30 7");
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 4), 30, 0, 100, 0);
    // A circle that the line misses: the element stays, another boundary may be indicated.
    r.Run("pick 0 90 0");
    EXPECT_EQ(r.Run("pick 1 50 15"), "warning: 調整不可能です。\n");
    EXPECT_EQ(r.W().CommandStep, 2);
    EXPECT_EQ(r.Run("pick 2 50 5"), "warning: この 直線 は 平行 で す。\n");
    // With Shift the circle stands for its centre.
    r.Run("shift pick 1 50 15");
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 4), 30, 0, 50, 0);
    EXPECT_EQ(r.W().CommandStep, 1);
}

TEST(TrimCommands, CirclesBecomeArcs)
{
    struct Case {
        const char* element;
        const char* pick;
        const char* boundary;
        std::uint8_t kind;
        std::vector<double> angles; // empty: the warning, nothing changed
    } cases[] = {
        {"add circle 0 0 10", "pick 0 0 10", "pick 1 5 15", KindArc, {kPi / 3, kTwoPi}},    // picked above
        {"add circle 0 0 10", "pick 0 -10 0", "pick 1 5 15", KindArc, {kPi / 3, kTwoPi}},   // level with the centre
        {"add circle 0 0 10", "pick 0 0 -10", "pick 1 5 15", KindArc, {0, kPi / 3}},        // picked below
        {"add circle 0 0 10", "pick 0 0 -10", "pick 1 5 -15", KindArc, {0, 5 * kPi / 3}},   // the lower crossing
        {"add circle 0 0 10", "pick 0 0 10", "pick 2 0 30", KindCircle, {}},                // a line that misses it
        {"add circle 0 0 10", "pick 0 0 10", "pick 3 3 0", KindCircle, {}},                 // a circle nested in it
        {"add arc 0 0 10 0 1", "pick 0 6.2 7.8", "pick 1 5 15", KindArc, {0, kPi / 3}},     // an arc extended at its end
        {"add arc 0 0 10 0 1", "pick 0 9.5 3", "pick 1 5 15", KindArc, {kPi / 3 - kTwoPi, 1}}, // at its start: round the other way
        {"add circle 0 0 10", "pick 0 0 10", "pick 4 -20 10", KindArc, {kPi, kTwoPi}},      // a touching circle: the touching point
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run(std::string(kTrimView) + c.element +
              "\nadd line 5 -20 5 20\nadd line -20 30 20 30\nadd circle 1 0 2\nadd circle -20 0 10\nstart 0x0600");
        r.Run(c.pick);
        const std::string out = r.Run(c.boundary);
        EXPECT_EQ(Kind(r.W(), 0), c.kind) << c.pick << " " << c.boundary;
        if (c.angles.empty()) {
            EXPECT_EQ(out, "warning: 調整不可能です。\n");
            continue;
        }
        EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 5), 0, 0, 10, c.angles[0], c.angles[1]);
    }
}

// A line passing a circle boundary within 0.00005 is adjusted to the touching point, at every
// radius; 0.00006 clear it cannot be adjusted.
TEST(TrimCommands, ALineTouchesACircleBoundaryWithinOneDistanceAtEveryRadius)
{
    for (double r : {0.01, 1.0, 100.0, 1000.0, 10000.0}) {
        for (double gap : {1e-7, 0.00004, 0.00006}) {
            ReplayFixture f;
            std::ostringstream script;
            script << std::setprecision(17) << "view 0 " << r << " 1\nadd line 10 " << r + gap << " 50 " << r + gap
                   << "\nadd circle 0 0 " << r << "\nstart 0x0600\npick 0 15 " << r + gap << "\npick 1 0 " << r;
            const std::string out = f.Run(script.str());
            if (gap > 0.00005) {
                EXPECT_NE(out.find("warning: 調整不可能です。\n"), std::string::npos) << r << " " << gap;
                EXPECT_DOUBLES_NEAR(Doubles(f.W(), 0, 4), 10, r + gap, 50, r + gap);
            } else {
                EXPECT_DOUBLES_NEAR(Doubles(f.W(), 0, 4), 0, r + gap, 50, r + gap);
            }
        }
    }
}

TEST(TrimCommands, UndoRestoresACircle)
{
    ReplayFixture r;
    r.Run(std::string(kTrimView) + "add circle 0 0 10\nadd line 5 -20 5 20\nstart 0x0600\npick 0 0 10\npick 1 5 15\nundo");
    EXPECT_EQ(Kind(r.W(), 0), KindCircle);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 5), 0, 0, 10, 0, kTwoPi);
}

TEST(TrimCommands, ContinuousTrim)
{
    ReplayFixture r;
    r.Run(std::string(kTrimView) +
          "add line 30 -50 30 50\nadd line 0 0 100 0\nadd line 0 10 100 10\nadd line 0 20 20 20\nadd point 5 5");
    EXPECT_EQ(r.Run("start 0x0601\nrclick 1 1\npick 0 30 5"),
              "prompt: 連続調整基準要素を選択して下さい。\nbeep\nprompt: 調整要素を選択して下さい。\n");
    // Right clicks and points change nothing and do not beep; every element is its own undo step.
    EXPECT_EQ(r.Run("rclick 40 40\npick 4 5 5\npick 1 20 0\npick 2 80 10\npick 3 10 20\nrclick 1 1"), "");
    EXPECT_EQ(r.W().CommandStep, 2);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 1, 4), 30, 0, 100, 0);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 2, 4), 0, 10, 30, 10);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 3, 4), 0, 20, 30, 20);
    r.Run("undo");
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 3, 4), 0, 20, 20, 20);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 2, 4), 0, 10, 30, 10);
    r.Run("undo");
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 2, 4), 0, 10, 100, 10);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 1, 4), 30, 0, 100, 0);
    r.Run("undo");
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 1, 4), 0, 0, 100, 0);
}

TEST(TrimCommands, WrongEventsBeep)
{
    ReplayFixture r;
    r.Run(std::string(kTrimView) + "add line 0 0 100 0\nstart 0x0600");
    EXPECT_EQ(r.Run("rclick 5 5"), "beep\n"); // step 1 takes only picks (flags 0: a right click beeps)
    EXPECT_EQ(r.W().CommandStep, 1);
}

TEST(TrimCommands, VisibleEndsOfLinesAndArcs)
{
    ReplayFixture r;
    r.Run(kTrimView);
    const DrawingWindow& w = r.W();
    EXPECT_EQ(NearerVisibleLineEnd(w, -1000, 0, 100, 0, -30, 0), 0);
    EXPECT_EQ(NearerVisibleLineEnd(w, -1000, 0, 100, 0, -10, 0), 1);
    EXPECT_EQ(NearerVisibleLineEnd(w, 100, 0, -1000, 0, -30, 0), 1); // the ends exchanged
    EXPECT_EQ(NearerVisibleLineEnd(w, 200, 0, 300, 0, 250, 0), 0);   // wholly outside
    // The right half of a circle of radius 120 shows between the top and bottom borders
    // (angles -0.955 .. 0.955): a pick at angle -0.2 is nearer the lower visible end although it
    // lies past the middle of the stored arc.
    const double r120 = 120;
    auto at = [&](double a) { return std::pair{r120 * std::cos(a), r120 * std::sin(a)}; };
    const auto [lx, ly] = at(-0.2);
    EXPECT_EQ(NearerVisibleArcEnd(w, 0, 0, r120, -kHalfPi, kHalfPi, lx, ly), 0);
    const auto [hx, hy] = at(0.2);
    EXPECT_EQ(NearerVisibleArcEnd(w, 0, 0, r120, -kHalfPi, kHalfPi, hx, hy), 1);
    // A wholly visible arc: the stored ends decide.
    EXPECT_EQ(NearerVisibleArcEnd(w, 0, 0, 10, 0, kPi, 9, 1), 0);
    EXPECT_EQ(NearerVisibleArcEnd(w, 0, 0, 10, 0, kPi, -9, 1), 1);
}

} // namespace
