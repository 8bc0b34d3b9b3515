#include "drafting/TrapCommands.h"
#include "tests/drafting/DraftingTestSupport.h"
#include "view/Colours.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The body of a dimension or note (kind 16..37) whose first point is (5, 5), for "add raw".
std::string RawTrapPointAtFive() { return "0000a0400000a040" + std::string(112, '0'); }

std::string TrapCurveThrough(int points, double y)
{
    std::string s = "add curve";
    for (int i = 0; i < points; ++i) s += " " + std::to_string(i) + " " + std::to_string(y + (i % 2));
    return s + "\n";
}

TEST(TrapCommands, WindowTrapCrossesLinesCirclesArcsCurvesAndHatchingAndTestsOthersByOnePoint)
{
    ReplayFixture r;
    r.Run("view 0 0 2\n"
          "add line -5 5 15 5\n"             // 0 crosses, both ends outside: trapped
          "add circle 5 5 20\n"              // 1 around the window: not
          "add ellipse 20 5 0 18 2 0 6.283185307179586\n" // 2 crosses, centre outside: not
          "add point 5 5\n"                  // 3 trapped
          "add line 50 30 60 40\n"           // 4 not
          "add circle 12 5 3\n"              // 5 its sample at angle π lies inside: trapped
          "add arc 12 5 3 0 1\n"             // 6 none of its samples inside: not
          "add curve 20 20 5 5 30 20\n"      // 7 a stored point inside: trapped
          "add hatch -5 -1 15 -1 -5 2 15 2\n" // 8 its second segment crosses: trapped
          "add note 5 5 0 3 A\n"             // 9 trapped by its insertion point
          "add raw 16 " + RawTrapPointAtFive() + "\n" // 10 a dimension by its first point: trapped
          "add note 20 20 0 3 B\n"           // 11 not
          "add symbol S 20 5 0 1\n"          // 12 its insertion point outside: not
          "start 0x0700");
    EXPECT_EQ(r.Run("rclick 0 0"), "prompt: トラップ範囲２を入力して下さい\n");
    EXPECT_EQ(r.Run("rclick 0 0.00009"), "beep\n"); // corners too close: asked again
    EXPECT_EQ(r.W().CommandStep, 2);
    EXPECT_EQ(r.Run("rclick 10 10"), "prompt: トラップ範囲１を入力して下さい\n");
    EXPECT_EQ(SlotsWith(r.W(), StateTrapped), (std::vector<EntitySlot>{0, 3, 5, 7, 8, 9, 10}));
    EXPECT_EQ(PixelAt(r.W(), -3, 5), Colour::Red);
}

TEST(TrapCommands, WindowTrapBeepsWhenItCatchesNothingAndSkipsWhatWasOffTheScreen)
{
    struct Case {
        const char* corners;
        const char* transcript;
        std::vector<EntitySlot> trapped;
    } cases[] = {
        {"rclick 0.5 -10\nrclick 1.5 10", "prompt: トラップ範囲２を入力して下さい\nprompt: トラップ範囲１を入力して下さい\n", {0}},
        // Between two stored points of the curve: nothing inside.
        {"rclick 0.2 -10\nrclick 0.8 10", "prompt: トラップ範囲２を入力して下さい\nbeep\nprompt: トラップ範囲１を入力して下さい\n", {}},
        // The line far away was not on the screen when last drawn.
        {"rclick 150 150\nrclick 250 250", "prompt: トラップ範囲２を入力して下さい\nbeep\nprompt: トラップ範囲１を入力して下さい\n", {}},
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run("view 0 0 2\nadd curve 0 0 1 1 2 0 3 1\nadd line 200 200 210 210\nstart 0x0700");
        EXPECT_EQ(r.Run(c.corners), c.transcript) << c.corners;
        EXPECT_EQ(SlotsWith(r.W(), StateTrapped), c.trapped) << c.corners;
    }
}

TEST(TrapCommands, ToggleTwiceGivesTheNormalColourBackAndReleaseKeepsOtherPages)
{
    ReplayFixture r;
    r.Run("view 0 0 2\nadd line 0 0 10 0\nstart 0x0702");
    r.Run("pick 0 5 0");
    EXPECT_EQ(SlotsWith(r.W(), StateTrapped), std::vector<EntitySlot>{0});
    EXPECT_EQ(PixelAt(r.W(), 5, 0), Colour::Red);
    EXPECT_EQ(r.Run("pick 0 5 0"), ""); // still at the same step
    EXPECT_TRUE(SlotsWith(r.W(), StateTrapped).empty());
    EXPECT_EQ(PixelAt(r.W(), 5, 0), Colour::Black);

    // Page 2 has a trapped line; page 1 is current when the marks are released.
    r.Run("page 2\nadd line 0 10 10 10\nstart 0x0702\npick 1 5 10\npage 1\nadd line 0 20 10 20\npick 2 5 20");
    ASSERT_EQ(SlotsWith(r.W(), StateTrapped), (std::vector<EntitySlot>{1, 2}));
    EXPECT_EQ(r.Run("start 0x0703\nkey n"), "prompt: トラップ解除しますか ｙ/ｎ\nprompt: トラップ解除しますか ｙ/ｎ\n");
    EXPECT_EQ(SlotsWith(r.W(), StateTrapped).size(), 2u);
    r.Run("key y");
    EXPECT_EQ(SlotsWith(r.W(), StateTrapped), std::vector<EntitySlot>{1});
}

TEST(TrapCommands, DeletingTrappedElementsIsOneUndoStep)
{
    ReplayFixture r;
    r.Run("view 10 0 2\n" + TrapCurveThrough(17, 0) + "add line 0 10 10 10\nadd line 0 20 10 20\n");
    ASSERT_EQ(r.W().EntityCount, 5); // a curve in three slots, then two lines
    r.Run("start 0x0702\npick 0 0 0\npick 3 5 10");
    EXPECT_EQ(r.Run("start 0x0704\nkey y"), "prompt: トラップ要素削除しますか ｙ/ｎ\nprompt: トラップ要素削除しますか ｙ/ｎ\n");
    EXPECT_EQ(LiveCount(r.W()), 1);
    EXPECT_TRUE(SlotsWith(r.W(), StateTrapped).empty());
    r.Run("undo");
    EXPECT_EQ(LiveCount(r.W()), 5);
    EXPECT_EQ(r.Run("start 0x0704\nkey y"),
              "prompt: トラップ要素削除しますか ｙ/ｎ\nwarning: トラップ対象要素が検索出来ません\n"
              "prompt: トラップ要素削除しますか ｙ/ｎ\n");
    EXPECT_EQ(LiveCount(r.W()), 5);
}

} // namespace
