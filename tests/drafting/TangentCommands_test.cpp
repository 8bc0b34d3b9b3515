#include "drafting/CircleCommands.h"
#include "drafting/TangentCommands.h"
#include "model/Geometry.h"
#include "tests/drafting/DraftingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr const char* kTangentView = "view 0 0 1\n";

TEST(TangentCircleCommand, CrossingLinesGiveFourCentresInTheirOrder)
{
    ReplayFixture r;
    // The first line runs down the y axis, the second along the x axis.
    r.Run(std::string(kTangentView) + "add line 0 10 0 -10\nadd line -10 0 10 0");
    EXPECT_EQ(r.Run("start 0x0201\npick 0 0 5\npick 1 5 0"),
              "prompt: 接円対象要素１を選択して下さい。\nprompt: 接円対象要素２を選択して下さい。\n"
              "prompt: 半径を入力して下さい。\n");
    EXPECT_EQ(r.W().RepeatValue, CircleCommandState().lastRadius);
    EXPECT_EQ(r.Run("type 2\ncandidates"), "prompt: 接円を選択して下さい。\ncandidates 4\ncircle -2 -2 2\n"
                                           "circle 2 2 2\ncircle -2 2 2\ncircle 2 -2 2\n");
    EXPECT_EQ(CircleCommandState().lastRadius, 2.0);
    EXPECT_EQ(r.Run("rclick 0 0"), "beep\n");
    r.Run("click -2 3.9");
    ASSERT_EQ(r.W().EntityCount, 3);
    EXPECT_EQ(r.W().SolutionCount, 0);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 2, 3), -2, 2, 2);
    r.Run("undo");
    EXPECT_TRUE(IsDeleted(r.W(), 2));
}

TEST(TangentCircleCommand, CasesWithoutACircle)
{
    struct Case {
        const char* drawing;
        const char* picks;
        const char* radius;
    } cases[] = {
        {"add line 0 0 10 0\nadd line 0 5 10 5", "pick 0 5 0\npick 1 5 5", "2"},             // parallel lines
        {"add circle 0 0 2\nadd circle 0 0 5", "pick 0 2 0\npick 1 5 0", "1"},                // concentric circles
        {"add point -5 0\nadd point 5 0", "pick 0 -5 0\npick 1 5 0", "5"},                    // 2R apart
        {"add line 0 0 10 0\nadd point 4 0", "pick 0 2 0\npick 1 4 0", "3"},                  // a point on its line
        {"add circle 0 0 5\nadd point 0 5", "pick 0 5 0\npick 1 0 5", "3"},                   // a point on its circle
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run(std::string(kTangentView) + c.drawing + "\nstart 0x0201\n" + c.picks);
        EXPECT_EQ(r.Run(std::string("type ") + c.radius),
                  "warning: 接円 は 存在しません。\nprompt: 接円対象要素１を選択して下さい。\n")
            << c.picks;
        EXPECT_EQ(r.W().EntityCount, 2);
    }
    // A point at a circle's centre is said first.
    ReplayFixture r;
    r.Run(std::string(kTangentView) + "add circle 0 0 5\nadd point 0 0\nstart 0x0201\npick 0 5 0\npick 1 0 0");
    EXPECT_EQ(r.Run("type 3"), "warning: 点 と 中心点 が 一致しています。\nwarning: 接円 は 存在しません。\n"
                               "prompt: 接円対象要素１を選択して下さい。\n");
}

TEST(TangentCircleCommand, AClickAsNearToTwoTakesTheFirstMade)
{
    ReplayFixture r;
    r.Run(std::string(kTangentView) + "add point -3 0\nadd point 3 0\nstart 0x0201\npick 0 -3 0\npick 1 3 0\ntype 5");
    EXPECT_EQ(r.W().SolutionCount, 2);
    r.Run("click 0 0"); // 1 from both circles
    ASSERT_EQ(r.W().EntityCount, 3);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 2, 3), 0, 4, 5);
}

TEST(TangentCircleCommand, OneCentreIsStoredAtOnceAndCtrlClickPointsCount)
{
    ReplayFixture r;
    // Two Ctrl+click points: the crossings of the x axis with two vertical lines; the line
    // through the point 2R away gives one centre.
    r.Run(std::string(kTangentView) + "add line -20 0 20 0\nadd line -3 -10 -3 10\nadd line 3 -10 3 10\nadd line -20 4 20 4");
    r.Run("start 0x0201\nctrl -3 0.5\npick 3 10 4\ntype 2");
    ASSERT_EQ(r.W().EntityCount, 5);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 4, 3), -3, 2, 2);
    EXPECT_EQ(r.Run("rclick 1 1"), "beep\n"); // step 1 takes picks and Ctrl+clicks only
}

TEST(TangentLineCommand, PointsAndCircles)
{
    struct Case {
        const char* drawing;
        const char* picks;
        int candidates; // 0: none, 1: stored at once
    } cases[] = {
        {"add point 0 0\nadd circle 10 0 5", "pick 0 0 0\npick 1 15 0", 2},
        {"add circle 10 0 5\nadd point 0 0", "pick 0 15 0\npick 1 0 0", 2},        // either order
        {"add symbol A.ZRS 0 0 0 1\nadd circle 10 0 5", "pick 0 0 0\npick 1 15 0", 2}, // a symbol's insertion point
        {"add circle 0 0 2\nadd circle 10 0 3", "pick 0 2 0\npick 1 13 0", 4},     // separate
        {"add circle 0 0 2\nadd circle 5 0 3", "pick 0 -2 0\npick 1 8 0", 2},      // touching outside
        {"add circle 0 0 10\nadd circle 2 0 3", "pick 0 10 0\npick 1 5 0", 0},     // one inside the other
        {"add point 0 0\nadd circle 0 0 3", "pick 0 0 0\npick 1 3 0", 0},          // a point at the centre
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run(std::string(kTangentView) + c.drawing + "\nstart 0x0109");
        const std::string out = r.Run(c.picks);
        if (c.candidates == 0) {
            EXPECT_NE(out.find("warning: 接線 は 存在しません。\n"), std::string::npos) << c.picks;
            EXPECT_EQ(r.W().EntityCount, 2);
        } else {
            EXPECT_EQ(r.W().SolutionCount, c.candidates) << c.drawing;
            EXPECT_EQ(r.W().CommandStep, 3);
        }
    }
}

TEST(TangentLineCommand, TheClickNearerAOneTakesIt)
{
    ReplayFixture r;
    r.Run(std::string(kTangentView) + "add point 0 0\nadd circle 10 0 5\nstart 0x0109\npick 0 0 0\npick 1 15 0");
    EXPECT_EQ(r.Run("pick 1 15 0"), "beep\n");
    r.Run("click 4 -3");
    ASSERT_EQ(r.W().EntityCount, 3);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 2, 4), 0, 0, 7.5, -4.330127018922193);
    // Half-way between the two: the first made.
    r.Run("pick 0 0 0\npick 1 15 0\nclick 8 0");
    ASSERT_EQ(r.W().EntityCount, 4);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 3, 4), 0, 0, 7.5, 4.330127018922193);
}

TEST(TangentLineCommand, CtrlClickPointsOnAndOffCircles)
{
    ReplayFixture r;
    r.Run(std::string(kTangentView) + "add circle 0 0 10\nadd line -20 0 50 0\nadd line 30 -10 30 10\nadd line 40 -10 40 10");
    // A point on the circle: the tangent at it, about 200 long, stored at once.
    r.Run("start 0x0109\nctrl 10 0.5\npick 0 0 10");
    ASSERT_EQ(r.W().EntityCount, 5);
    const std::vector<double> tangent = Doubles(r.W(), 4, 4);
    EXPECT_NEAR(tangent[0], 10, 1e-9);
    EXPECT_NEAR(tangent[2], 10, 1e-9);
    EXPECT_NEAR(std::fabs(tangent[1] - tangent[3]), 200, 1e-9);
    // Two Ctrl+click points: the line between them at once, in their order.
    r.Run("ctrl 40 0.5\nctrl 30 -0.5");
    ASSERT_EQ(r.W().EntityCount, 6);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 5, 4), 40, 0, 30, 0);
    r.Run("undo");
    EXPECT_TRUE(IsDeleted(r.W(), 5));
}

} // namespace
