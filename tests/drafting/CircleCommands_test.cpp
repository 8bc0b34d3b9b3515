/*
 * Replays scripted input through the circle commands, each chosen by the code given to "start",
 * and checks the prompts, warnings and beeps they write and the entities they leave. ReplayFixture
 * holds the drawing. Doubles reads an entity's numbers: a circle or arc gives centre x, centre y,
 * radius, then start and end angles in radians, and an ellipse gives seven numbers, the last two
 * being angles. Values a command offers again depend on earlier runs, so the order of steps within
 * one fixture matters.
 */
#include "drafting/CircleCommands.h"
#include "model/Geometry.h"
#include "tests/drafting/DraftingTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(CircleCommands, RadiusFromAPickedElement)
{
    struct Case {
        const char* centre;
        const char* pick;
        // From the centre (40,0), the circle's centre is 20 away. A click at 31 gives 20 − 10 =
        // 10, and a click at 10 gives 20 + 10 = 30.
        double radius;
    } cases[] = {
        {"rclick 5 2", "pick 0 20 10", 8},   // a line: the circle touches it
        {"rclick 22 0", "pick 1 25 0", 8},   // inside a circle: touching it from inside
        {"rclick 40 0", "pick 1 31 0", 10},  // outside, clicked near: touching from outside
        {"rclick 40 0", "pick 1 10 0", 30},  // outside, clicked far: enclosing it
        {"rclick 40 0", "pick 1 20 0", 10},  // as near to both: touching
        {"rclick 5 2", "pick 2 5 6", 4},     // a point
        {"rclick 40 0", "rclick 40 7", 7},   // a free point
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        // Slots 0 to 2 hold the line, circle and point, so the new circle lands in slot 3. "pick N
        // x y" names a slot and where it was clicked.
        r.Run("add line 0 10 30 10\nadd circle 20 0 10\nadd point 5 6\nstart 0x0200");
        r.Run(c.centre);
        r.Run(c.pick);
        ASSERT_EQ(r.W().EntityCount, 4) << c.pick;
        EXPECT_EQ(Kind(r.W(), 3), KindCircle);
        EXPECT_NEAR(Doubles(r.W(), 3, 3)[2], c.radius, 1e-12) << c.centre << " " << c.pick;
        // The radius just made is the one kept for the next run.
        EXPECT_EQ(CircleCommandState().lastRadius, Doubles(r.W(), 3, 3)[2]);
    }
}

TEST(CircleCommands, NegativeRadiusBeepsAndIsOfferedNextTime)
{
    ReplayFixture r;
    EXPECT_EQ(r.Run("start 0x0200\nrclick 0 0"), "prompt: 中心点を入力して下さい。\nprompt: 半径を入力して下さい。\n");
    EXPECT_EQ(r.W().RepeatValue, 10.0); // the last radius at program start
    // A negative radius is beeped without a warning, and no circle is made.
    EXPECT_EQ(r.Run("type -5"), "beep\n");
    EXPECT_EQ(r.W().CommandStep, 2);
    EXPECT_EQ(r.W().EntityCount, 0);
    r.Run("start 0x0200\nrclick 1 1");
    // The refused value is still what gets offered next time.
    EXPECT_EQ(r.W().RepeatValue, -5.0);
    r.Run("type 0.01");
    ASSERT_EQ(r.W().EntityCount, 1);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 5), 1, 1, 0.01, 0, kTwoPi);
}

TEST(CircleCommands, ThreePointCircle)
{
    ReplayFixture r;
    // A second point equal to the first is beeped and not taken, so (0,0) stays point 1.
    EXPECT_EQ(r.Run("start 0x0203\nrclick 0 0\nrclick 0 0"),
              "prompt: 通過点１を入力して下さい。\nprompt: 通過点２を入力して下さい。\nbeep\n");
    // (0,0), (5,5) and (10,10) are collinear, so the command warns and starts again from point 1.
    EXPECT_EQ(r.Run("rclick 5 5\nrclick 10 10"),
              "prompt: 通過点３を入力して下さい。\nwarning: 三点を通過する円は成立しません。\n"
              "prompt: 通過点１を入力して下さい。\n");
    r.Run("rclick -10 0\nrclick 0 10\nrclick 10 0");
    ASSERT_EQ(r.W().EntityCount, 1);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 3), 0, 0, 10);
}

TEST(CircleCommands, TwoPointArcRadiusAndTheChosenCentre)
{
    ReplayFixture r;
    r.Run("start 0x0204\nrclick 0 0");
    // A zero-length chord is refused, and the start point is kept.
    EXPECT_EQ(r.Run("rclick 0 0"), "warning: 座標値が不正です。\n");
    r.Run("rclick 10 0");
    // 5 is half the chord, 4 is less and −10 is negative. All are refused, so the radius must
    // exceed half the chord.
    for (const char* radius : {"5", "4", "-10"}) {
        EXPECT_EQ(r.Run(std::string("type ") + radius), "warning: 半径の値が不正です。\n") << radius;
        EXPECT_EQ(r.W().CommandStep, 3);
    }
    // The centres are (5, ±√(10² − 5²)) = (5, ±8.660…).
    EXPECT_EQ(r.Run("type 10\ncandidates"),
              "prompt: 円を選択して下さい。\ncandidates 2\ncircle 5 8.660254037844386 10\ncircle 5 -8.660254037844386 10\n");
    EXPECT_EQ(r.Run("rclick 0 0"), "beep\n"); // only a raw click chooses
    r.Run("click 5 20");                      // near the upper circle: the short arc
    ASSERT_EQ(r.W().EntityCount, 1);
    EXPECT_EQ(r.W().SolutionCount, 0);
    // Seen from (5, 8.66), the ends lie at −120° and −60°, stored as 4π/3 and 5π/3, giving a 60°
    // arc.
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 5), 5, 8.660254037844386, 10, 4 * kPi / 3, 5 * kPi / 3);
    r.Run("rclick 0 0\nrclick 10 0\nspace\nclick 5 -20"); // the lower circle: the long arc
    ASSERT_EQ(r.W().EntityCount, 2);
    // Seen from (5, −8.66), the ends lie at 120° and 60°. The arc runs from 2π/3 − 2π up to π/3, a
    // 300° arc, with its start taken a turn lower.
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 1, 5), 5, -8.660254037844386, 10, 2 * kPi / 3 - kTwoPi, kPi / 3);
}

TEST(CircleCommands, ThreePointArcRunsCounterClockwiseFromTheStart)
{
    ReplayFixture r;
    r.Run("start 0x0205\nrclick 10 0\nrclick 0 10\nrclick -10 0"); // counter-clockwise: through M
    r.Run("rclick -10 0\nrclick 0 10\nrclick 10 0");                // clockwise: the other half
    ASSERT_EQ(r.W().EntityCount, 2);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 5), 0, 0, 10, 0, kPi);
    // This arc starts at (−10,0), whose angle π is stored as −π, and runs to 0 through (0,−10),
    // not through the middle point.
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 1, 5), 0, 0, 10, -kPi, 0);
    // Collinear points give a warning and a return to the start-point prompt.
    EXPECT_EQ(r.Run("rclick 0 0\nrclick 1 1\nrclick 2 2"),
              "prompt: 通過点を入力して下さい。\nprompt: 終了点を入力して下さい。\n"
              "warning: 三点を通過する円は成立しません。\nprompt: 開始点を入力して下さい。\n");
}

TEST(CircleCommands, ArcToCircleMakesArcsAndEllipticArcsWhole)
{
    ReplayFixture r;
    // Slot 3 is an arc on page 1. Page 0 is current again when the command runs.
    r.Run("add arc 0 0 5 0 1\nadd ellipse 20 0 0.5 4 2 0 1\nadd arc 40 0 5 0 1\npage 1\nadd arc 60 0 5 0 1\npage 0");
    r.Run("start 0x0209\npick 0 5 0\npick 1 24 0");
    EXPECT_EQ(Kind(r.W(), 0), KindCircle);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 5), 0, 0, 5, 0, kTwoPi);
    EXPECT_EQ(Kind(r.W(), 1), KindEllipse);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 1, 7), 20, 0, 0.5, 4, 2, 0, kTwoPi);
    // Each undo reverts one conversion, the latest first.
    r.Run("undo");
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 1, 7), 20, 0, 0.5, 4, 2, 0, 1);
    r.Run("undo");
    EXPECT_EQ(Kind(r.W(), 0), KindArc);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 5), 0, 0, 5, 0, 1);
    EXPECT_EQ(r.W().PickMask, PickArc | PickEllipse | PickCurrentPageOnly);
}

TEST(CircleCommands, CircleToArcAngles)
{
    struct Case {
        const char* start;
        const char* end; // nullptr: not asked
        const char* transcript;
        int step; // the step afterwards; 0 for a restart
    } cases[] = {
        {"-359.9", "360", "prompt: 円弧終了角度を入力して下さい。\nwarning: 始角と終角の差が大きい。\n"
                          "prompt: 円弧化する円か楕円を選択して下さい。\n", 1},
        {"360", nullptr, "warning: 開始角度の値がおかしい。\n", 2},
        {"0", "360.1", "prompt: 円弧終了角度を入力して下さい。\nwarning: 終了角度の値がおかしい。\n", 3},
        {"10", "10.00005", "prompt: 円弧終了角度を入力して下さい。\nwarning: 始角と終角の差が小さい。\n"
                           "prompt: 円弧化する円か楕円を選択して下さい。\n", 1},
        {"90", "0", "prompt: 円弧終了角度を入力して下さい。\nwarning: 開始角が終角より大きい。\n"
                    "prompt: 円弧化する円か楕円を選択して下さい。\n", 1},
    };
    // The typed angles are in degrees. A start of 360 is refused at once, while an end of 360
    // reaches the difference check. A span of 719.9°, a span of 0.00005°, or a start above the end
    // sends the command back to step 1.
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run("add circle 0 0 5\nstart 0x020a\npick 0 5 0");
        std::string script = std::string("type ") + c.start;
        if (c.end) script += std::string("\ntype ") + c.end;
        EXPECT_EQ(r.Run(script), c.transcript) << c.start;
        EXPECT_EQ(r.W().CommandStep, c.step) << c.start;
        EXPECT_EQ(Kind(r.W(), 0), KindCircle);
    }
    ReplayFixture r;
    r.Run("add circle 0 0 5\nadd ellipse 20 0 0 4 2 0 6.283185307179586\nstart 0x020a");
    // The circle gets −90° to 30°. For the ellipse, two spaces accept the angles offered.
    r.Run("pick 0 5 0\ntype -90\ntype 30\npick 1 24 0\nspace\nspace");
    EXPECT_EQ(Kind(r.W(), 0), KindArc);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 5), 0, 0, 5, -kHalfPi, DegreesToRadians(30));
    EXPECT_EQ(Kind(r.W(), 1), KindEllipse); // the angles offered again are the last ones
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 1, 7), 20, 0, 0, 4, 2, -kHalfPi, DegreesToRadians(30));
    r.Run("undo");
    // Undo restores the ellipse to a whole turn.
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 1, 7), 20, 0, 0, 4, 2, 0, kTwoPi);
}

} // namespace
