#include "drafting/DeleteCommands.h"
#include "tests/drafting/DraftingTestSupport.h"
#include "view/Colours.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The body of a dimension or note (kind 16..37) whose first point is (5, 5), for "add raw".
std::string RawFirstPointAtFive() { return "0000a0400000a040" + std::string(112, '0'); }

TEST(DeleteCommands, OneSlotOfACurveDeletesTheWholeChainAndUndoBringsItBack)
{
    ReplayFixture r;
    r.Run("view 5 0 2\nadd curve 0 0 1 1 2 0 3 1 4 0 5 1 6 0 7 1 8 0 9 1\nadd line 0 -5 5 -5\nstart 0x0607");
    EXPECT_EQ(r.W().PickMask, 0x1FFF); // every kind bit, unnamed ones too, on the current page
    EXPECT_EQ(r.Run("pick 1 9 1"), "prompt: 削除要素を選択して下さい。\n");
    EXPECT_TRUE(IsDeleted(r.W(), 0));
    EXPECT_TRUE(IsDeleted(r.W(), 1));
    EXPECT_EQ(r.Run("journal"), "journal 1 1\n0 1 0\n");
    r.Run("undo");
    EXPECT_EQ(LiveCount(r.W()), 3);
    r.Run("pick 2 2 -5");
    EXPECT_EQ(LiveCount(r.W()), 2);
    EXPECT_TRUE(IsDeleted(r.W(), 2));
}

TEST(DeleteCommands, TheRangeDeleteCatchesByTheKindsRules)
{
    ReplayFixture r;
    r.Run("view 0 0 2\n"
          "add line -5 5 15 5\n"               // 0 crosses the box, both ends outside: caught
          "add symbol S 5 5 0 1\n"             // 1 its placement point inside: caught
          "add symbol S 20 5 0 1\n"            // 2 outside: not
          "add ellipse 5 5 0 30 2 0 6.283185307179586\n" // 3 centre inside: caught
          "add ellipse 20 5 0 18 2 0 6.283185307179586\n" // 4 crosses, centre outside: not
          "add raw 16 " + RawFirstPointAtFive() + "\n" // 5 a dimension by its first point: caught
          "add curve 20 20 5 5 30 20\n"        // 6 a stored point inside: caught
          "add line 200 200 210 210\n"         // 7 not on the screen when drawn: never
          "page 2\nadd line -5 5 15 5\npage 0\n" // 8 another page: never
          "start 0x0608");
    EXPECT_EQ(r.Run("rclick 0 0"), "prompt: 削除範囲２を入力して下さい。\n");
    EXPECT_EQ(r.Run("rclick 0.00005 0.00005"), "beep\n");
    EXPECT_EQ(r.Run("rclick 10 10"), "prompt: 指定要素削除してよいですか ｙ/ｎ\n");
    EXPECT_EQ(SlotsWith(r.W(), StateWork), (std::vector<EntitySlot>{0, 1, 3, 5, 6}));
    EXPECT_EQ(PixelAt(r.W(), -3, 5), Colour::Yellow);
    EXPECT_EQ(r.Run("event 1 0 0"), "beep\n"); // only yes or no now
    r.Run("key y");
    for (EntitySlot s : {0, 1, 3, 5, 6}) EXPECT_TRUE(IsDeleted(r.W(), s)) << s;
    EXPECT_EQ(LiveCount(r.W()), 4);
    EXPECT_EQ(r.Run("journal"), "journal 1 5\n0 11 0\n0 11 1\n0 11 3\n0 11 5\n0 11 6\n");
    r.Run("undo");
    EXPECT_EQ(LiveCount(r.W()), 9);
}

TEST(DeleteCommands, AnsweringNoGivesTheColoursBackAndAnEmptyBoxBeeps)
{
    ReplayFixture r;
    r.Run("view 0 0 2\nadd line -5 5 15 5\nstart 0x0608\nrclick 0 0\nrclick 10 10");
    EXPECT_EQ(PixelAt(r.W(), -3, 5), Colour::Yellow);
    EXPECT_EQ(r.Run("key n"), "prompt: 削除範囲１を入力して下さい。\n");
    EXPECT_EQ(PixelAt(r.W(), -3, 5), Colour::Black);
    EXPECT_EQ(LiveCount(r.W()), 1);
    EXPECT_EQ(r.Run("journal"), "journal 0 0\n");
    EXPECT_EQ(r.Run("rclick 20 20\nrclick 30 30"), "prompt: 削除範囲２を入力して下さい。\nbeep\nprompt: 削除範囲１を入力して下さい。\n");
}

TEST(DeleteCommands, ACaughtChainIsDeletedWhole)
{
    ReplayFixture r;
    r.Run("view 5 4 2\nadd hatch 0 0 10 0 0 1 10 1 0 2 10 2 0 3 10 3 0 4 10 4 0 5 10 5\n"
          "start 0x0608\nrclick -1 4.5\nrclick 11 5.5\nkey y");
    EXPECT_EQ(LiveCount(r.W()), 0);
    EXPECT_EQ(r.Run("journal"), "journal 1 1\n0 11 0\n");
    r.Run("undo");
    EXPECT_EQ(LiveCount(r.W()), 2);
}

} // namespace
