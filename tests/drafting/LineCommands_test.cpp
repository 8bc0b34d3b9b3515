/*
 * Tests of the line commands, driven by ReplayFixture scripts of clicks, element picks and typed
 * values, with each command opened by its code. They read the four doubles of a line body (start x
 * and y, end x and y), the transcript, the command step and the undo groups, and cover refused
 * inputs, ends levelled or projected onto a construction direction, ends placed on picked circles,
 * lines and points, and how many undo groups each command makes.
 */
#include "core/Settings.h"
#include "drafting/LineCommands.h"
#include "model/Geometry.h"
#include "tests/drafting/DraftingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(LineCommands, TwoPointLineRefusesAnEndOnItsStart)
{
    ReplayFixture r;
    // An end on the start beeps; the command stays on step 2 and keeps its end prompt.
    EXPECT_EQ(r.Run("start 0x0100\nrclick 0 0\ntype 0,0"),
              "prompt: 始点を入力して下さい。\nprompt: 終点を入力して下さい。\nbeep\n");
    EXPECT_EQ(r.W().CommandStep, 2);
    EXPECT_EQ(r.W().Prompt, "終点を入力して下さい。");
    EXPECT_EQ(r.Run("type 10,5"), "prompt: 始点を入力して下さい。\n");
    ASSERT_EQ(r.W().EntityCount, 1);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 4), 0, 0, 10, 5);
    // One line made, one undo group.
    EXPECT_EQ(UndoJournal().UndoGroupNo, 1);
}

TEST(LineCommands, HorizontalOrVerticalLineEndsByTheLargerOffsetOrOnThePickedElement)
{
    struct Case {
        const char* end;
        std::vector<double> line;
    } cases[] = {
        {"rclick 5 5", {0, 0, 0, 5}},      // |dx| = |dy|: vertical
        {"rclick 6 5", {0, 0, 6, 0}},      // horizontal
        {"rclick 5 -6", {0, 0, 0, -6}},    // vertical, downwards
        {"pick 0 24 3", {0, 0, 25, 0}},    // circle: the crossing nearer the levelled click (24, 0)
        {"pick 0 16 -1", {0, 0, 15, 0}},
        {"pick 1 10 3", {0, 0, 10, 0}},    // a line: its crossing with the levelled line
        {"pick 2 3 40", {0, 0, 0, 50}},    // a point: its position, then levelled
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        // Circle in slot 0, vertical line x = 10 in slot 1, point (1, 50) in slot 2; the line
        // starts at the origin and is stored in slot 3.
        r.Run("add circle 20 0 5\nadd line 10 -5 10 5\nadd point 1 50\nstart 0x0101\nrclick 0 0");
        r.Run(c.end);
        ASSERT_EQ(r.W().EntityCount, 4) << c.end;
        EXPECT_DOUBLES_NEAR(Doubles(r.W(), 3, 4), c.line[0], c.line[1], c.line[2], c.line[3]);
    }
}

TEST(LineCommands, RectangleSidesAreOneUndoStepAndTooShortSidesAreLeftOut)
{
    ReplayFixture r;
    // The two horizontal sides would have zero length and are left out, so only the two vertical
    // sides are stored, one each way.
    r.Run("start 0x0102\nrclick 0 0\nrclick 0 20"); // corners that share x
    ASSERT_EQ(r.W().EntityCount, 2);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 4), 0, 0, 0, 20);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 1, 4), 0, 20, 0, 0);

    r.Run("rclick 10 10\nrclick 50 30");
    ASSERT_EQ(r.W().EntityCount, 6);
    // Sides are stored bottom, right, top, left, each starting at the previous end.
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 2, 4), 10, 10, 50, 10);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 5, 4), 10, 30, 10, 10);
    r.Run("undo");
    // The four sides of the second rectangle are one group, the two of the first another.
    EXPECT_EQ(LiveCount(r.W()), 2); // all four sides at once
    r.Run("undo");
    EXPECT_EQ(LiveCount(r.W()), 0);
}

TEST(LineCommands, CentreLineLengthRangeAndCrosses)
{
    ReplayFixture r;
    EXPECT_EQ(r.Run("start 0x0103"), "prompt: 中心線の長さを入力して下さい。\n");
    // RepeatOn 1 shows the length is offered for the space key.
    EXPECT_EQ(r.W().RepeatOn, 1);
    EXPECT_EQ(r.W().RepeatValue, 0.0); // offered at program start
    struct Case {
        const char* value;
        const char* transcript;
        double length;
    } cases[] = {
        {"1", "prompt: 中心座標を入力して下さい。\n", 1},
        {"10000", "prompt: 中心座標を入力して下さい。\n", 10000},
        {"-5", "prompt: 中心座標を入力して下さい。\n", 5},
        {"0.99", "warning: 長さの値が範囲外です。\n", 5},
        {"10000.1", "warning: 長さの値が範囲外です。\n", 5},
    };
    for (const Case& c : cases) {
        r.Run("start 0x0103");
        EXPECT_EQ(r.Run(std::string("type ") + c.value), c.transcript) << c.value;
        EXPECT_EQ(LineCommandState().centreLineLength, c.length) << c.value;
    }
    r.Run("start 0x0103\nspace"); // the length offered is the last one, 5
    EXPECT_EQ(r.W().CommandStep, 2);
    // Each click adds a cross of two lines centred on it, a half-length of 2.5 each way; the
    // command stays on step 2.
    r.Run("rclick 10 10\nrclick 20 0");
    ASSERT_EQ(r.W().EntityCount, 4);
    EXPECT_EQ(r.W().CommandStep, 2); // still adding crosses
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 4), 7.5, 10, 12.5, 10);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 1, 4), 10, 12.5, 10, 7.5);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 3, 4), 20, 2.5, 20, -2.5);
    r.Run("undo");
    // Each cross is its own group: one undo removes the cross at (20, 0).
    EXPECT_EQ(LiveCount(r.W()), 2);
}

TEST(LineCommands, CircleCentreLinesAreChainLinesOfTheFactorTimesTheDiameter)
{
    ReplayFixture r;
    // A circle of radius 4 at (10, 10) and an arc of radius 2 at the origin; the factor offered
    // first is 1.5.
    r.Run("add circle 10 10 4\nadd arc 0 0 2 0 1\nstart 0x0104");
    EXPECT_EQ(r.W().RepeatValue, 1.5);
    EXPECT_EQ(r.Run("type 0.5"), "warning: 係数値が範囲外です。\n");
    r.Run("space\npick 0 14 10\nrclick 0 0\npick 1 2 0");
    ASSERT_EQ(r.W().EntityCount, 6);
    // 1.5 × diameter 8 = 12, so each centre line runs 6 each side of the centre: 4 to 16.
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 2, 4), 4, 10, 16, 10);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 3, 4), 10, 4, 10, 16);
    // For the arc 1.5 × 4 = 6, from −3 to 3.
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 4, 4), -3, 0, 3, 0);
    EXPECT_EQ(HeaderLineType(r.W().EntityHeaders[2]), LineChain);
    EXPECT_EQ(Settings().CurrentLineType, 0); // given back after the adds
}

TEST(LineCommands, RelativeAngleRange)
{
    struct Case {
        const char* angle;
        bool accepted;
        double theta;
    } cases[] = {{"-90", true, -kHalfPi}, {"90", true, kHalfPi}, {"90.1", false, 0}};
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run("add line 0 0 10 0\nstart 0x0106\npick 0 5 0");
        const std::string out = r.Run(std::string("type ") + c.angle);
        if (!c.accepted) {
            EXPECT_EQ(out, "warning: 角度が範囲外です。\n");
            EXPECT_EQ(r.W().CommandStep, 2);
            continue;
        }
        EXPECT_EQ(out, "prompt: 始点座標を入力して下さい。\n");
        EXPECT_NEAR(r.W().ConstructionAngle, c.theta, 1e-15);
        r.Run("rclick 0 0\nrclick 3 7");
        // The end click (3, 7) is projected onto the vertical construction line through the start,
        // giving (0, 7) for either sign.
        EXPECT_DOUBLES_NEAR(Doubles(r.W(), 1, 4), 0, 0, 0, 7);
    }
}

TEST(LineCommands, ConstructionLineEndsOnTheNearerCrossingAndRefusesAParallelLine)
{
    ReplayFixture r;
    // Angle 0, start at the origin; the end is the crossing of y = 0 with the circle nearer the
    // pick (24, 1), which is x = 25.
    r.Run("add circle 20 0 5\nadd line 0 5 30 5\nadd circle 0 40 3\nstart 0x0105\ntype 0\nrclick 0 0\npick 0 24 1");
    ASSERT_EQ(r.W().EntityCount, 4);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 3, 4), 0, 0, 25, 0);
    r.Run("space\nrclick 0 0\npick 0 16 -1");
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 4, 4), 0, 0, 15, 0);

    // The line y = 5 is parallel to the construction line: a beep, and step 3 waits for another
    // end.
    EXPECT_EQ(r.Run("space\nrclick 0 0\npick 1 10 5"), "prompt: 始点を入力して下さい。\nprompt: 終点を入力して下さい。\nbeep\n");
    EXPECT_EQ(r.W().CommandStep, 3);
    EXPECT_EQ(r.Run("pick 2 0 37"), "beep\n"); // a circle the construction line misses
    EXPECT_EQ(r.W().CommandStep, 3);
    // The refused picks add nothing beyond the two lines.
    EXPECT_EQ(r.W().EntityCount, 5);
}

TEST(LineCommands, ConstructionStartOnAPickedElement)
{
    struct Case {
        const char* pick;
        std::vector<double> line;
    } cases[] = {
        {"pick 0 20 6", {20, 5, 30, 5}},         // circle: the nearer point where a level line touches it
        {"pick 0 20 -6", {20, -5, 30, -5}},
        {"shift pick 0 20 6", {20, 0, 30, 0}},   // with Shift its centre
        {"pick 1 1 -29", {0, -30, 30, -30}},     // a line's nearer end
        {"shift pick 1 1 -29", {5, -30, 30, -30}}, // with Shift its midpoint
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        // Angle 0 with a circle in slot 0 and the line (0, −30)–(10, −30) in slot 1; the end click
        // (30, 0) is levelled to the start's y.
        r.Run("add circle 20 0 5\nadd line 0 -30 10 -30\nstart 0x0105\ntype 0");
        r.Run(c.pick);
        r.Run("rclick 30 0");
        ASSERT_EQ(r.W().EntityCount, 3) << c.pick;
        EXPECT_DOUBLES_NEAR(Doubles(r.W(), 2, 4), c.line[0], c.line[1], c.line[2], c.line[3]);
    }
}

TEST(LineCommands, ParallelAndPerpendicularLinesFollowThePickedLine)
{
    ReplayFixture r;
    // The line runs at 45 degrees; the end click (30, 0) is 10 from the start along x, which is
    // 10/√2 along the line, so the end is (20 + 5, 0 + 5).
    r.Run("add line 0 0 10 10\nstart 0x0107\npick 0 5 5\nrclick 20 0\nrclick 30 0");
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 1, 4), 20, 0, 25, 5);
    r.Run("start 0x0108\npick 0 5 5\nrclick 20 0\nrclick 30 0");
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 2, 4), 20, 0, 25, -5);
    // The perpendicular runs at 135 degrees, where the same click projects to (25, −5).
    EXPECT_NEAR(r.W().ConstructionAngle, 3 * kPi / 4, 1e-12);
}

TEST(LineCommands, MidLineBisectsTheClickedAngle)
{
    ReplayFixture r;
    r.Run("add line -10 0 10 0\nadd line 0 -10 0 10\nadd line -10 3 10 3\nstart 0x010a");
    // Picking the same line twice is refused.
    EXPECT_EQ(r.Run("pick 0 5 0\npick 0 -5 0"), "prompt: 中線対象直線２を選択して下さい。\nwarning: 違う要素を選択して下さい。\n");
    // Slot 2 is parallel to slot 0.
    EXPECT_EQ(r.Run("pick 2 5 3"), "warning: 直線１と直線２は同じか平行です。\n");
    r.Run("pick 1 0 5\nrclick 10 0");
    // Picks at (5, 0) and (0, 5) choose the 45-degree bisector through the crossing (0, 0), and
    // the click (10, 0) projects onto it at (5, 5).
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 3, 4), 0, 0, 5, 5);
    r.Run("pick 0 -5 0\npick 1 0 5\nrclick -10 0");
    // Picks at (−5, 0) and (0, 5) choose the 135-degree bisector, and (−10, 0) projects to (−5,
    // 5).
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 4, 4), 0, 0, -5, 5);
}

TEST(LineCommands, MoveLineEndMovesTheNearerEndAndUndoGivesItBack)
{
    ReplayFixture r;
    EXPECT_EQ(r.Run("add line 0 0 10 0\nstart 0x010d\npick 0 5 0\nrclick 0 0"),
              "prompt: 端点を移動する直線を選択して下さい。\nprompt: 移動先の座標を入力して下さい。\nbeep\n");
    // While the command waits for a position the picked slot is held in EditedEntity; −1 after the
    // move.
    EXPECT_EQ(r.W().EditedEntity, 0);
    r.Run("rclick 10 10"); // half-way: the end point moved
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 4), 0, 0, 10, 10);
    EXPECT_EQ(r.W().EditedEntity, -1);
    r.Run("pick 0 1 1\nrclick -3 0"); // nearer the start: the start moves
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 4), -3, 0, 10, 10);
    // Each move is its own undo group, undone one at a time.
    r.Run("undo");
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 4), 0, 0, 10, 10);
    r.Run("undo");
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 4), 0, 0, 10, 0);
    EXPECT_EQ(r.W().EntityCount, 1);
}

} // namespace
