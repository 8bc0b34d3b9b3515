/*
 * Replays the chamfer, radius, diameter, small-radius and shortened-extension dimension commands
 * through ReplayFixture scripts. Each test builds circles, arcs, lines and points with add lines,
 * starts a command by its code and feeds it picks, right clicks, typed points and raw events. It
 * then checks the prompts, pick masks and input flags, the dimension as DimsLine prints it, and
 * the undo groups each change makes. Refused input is checked to leave the command at its step.
 */
#include "model/UndoJournal.h"
#include "tests/annotation/DimensionTestSupport.h"
#include "engine/CommandSteps.h"

#include <gtest/gtest.h>

namespace {

TEST(RadiusDimensionCommands, ChamferLegOfAFortyFiveDegreeFace)
{
    ReplayFixture r;
    r.Run("add line 50 20 56 28");
    EXPECT_EQ(r.Run("start 0x0403"), "prompt: 面取り寸法要素を選択してください。\n");
    EXPECT_EQ(r.W().PickMask, PickLine);
    EXPECT_EQ(r.W().InputFlags, 0);
    EXPECT_EQ(r.Run("pick 0 53 24"), "prompt: 寸法配置位置を指示して下さい。\n");
    EXPECT_EQ(r.Run("pick 0 53 24"), "beep\n");
    EXPECT_EQ(r.Run("rclick 60 20"), "prompt: 面取り寸法要素を選択してください。\n");
    EXPECT_EQ(DimsLine(r, 1), "1 17 at 60 20 p1 50 20 p2 56 28 dir 0.6 0.8 value 7.0710678118654755 texts \"C7.07\" - -");
}

TEST(RadiusDimensionCommands, RadiusAndDiameterOfCirclesAndArcs)
{
    ReplayFixture r;
    r.Run("add circle 60 0 10\nadd arc 0 0 2.5 0 1");
    EXPECT_EQ(r.Run("start 0x0404"), "prompt: 半径寸法要素を 選択してください。\n");
    EXPECT_EQ(r.W().PickMask, PickCircleOrArc);
    // Placed exactly on the centre: 1 mm to the right of it.
    r.Run("pick 0 70 0\nrclick 60 0\npick 1 2 1\ntype 5,5");
    EXPECT_EQ(DimsLine(r, 2), "2 18 at 61 0 centre 60 0 r 10 short 0 value 10 small 0 texts \"R10\" - -");
    EXPECT_EQ(DimsLine(r, 3), "3 18 at 5 5 centre 0 0 r 2.5 short 0 value 2.5 small 0 texts \"R2.5\" - -");
    EXPECT_EQ(r.Run("start 0x0407"), "prompt: 直径寸法要素を選択して下さい。\n");
    EXPECT_EQ(r.W().PickMask, PickCircleOrArc);
    r.Run("pick 1 2 1\nrclick 8 0");
    // The arc of radius 2.5 has a diameter of 5.
    EXPECT_EQ(DimsLine(r, 4), "4 19 at 8 0 centre 0 0 r 2.5 short 0 value 5 texts \"φ5\" - -");
    // Three dimensions make three undo groups.
    EXPECT_EQ(UndoJournal().UndoGroupNo, 3);
}

TEST(RadiusDimensionCommands, SmallRadiusFormSwitchesBackAndForth)
{
    ReplayFixture r;
    // This builds a radius dimension of the circle at slot 1 and a dimension from command 0x0400
    // at slot 2.
    r.Run("add circle 60 0 10\nstart 0x0404\npick 0 70 0\nrclick 75 5\nstart 0x0400\nevent 3 0 0\nevent 3 10 0\nrclick 5 5");
    const int groups = UndoJournal().UndoGroupNo;
    EXPECT_EQ(r.Run("start 0x0405"), "prompt: 拡張する半径寸法を選択して下さい。\n");
    EXPECT_EQ(r.W().PickMask, PickDimension);
    EXPECT_EQ(r.W().RepeatOn, 0);
    // Each pick toggles the small-radius flag as its own undo group and stays at step 1.
    r.Run("pick 1 75 5");
    EXPECT_TRUE(HeaderSmallRadius(r.W().EntityHeaders[1]));
    EXPECT_EQ(r.W().CommandStep, 1);
    r.Run("pick 1 75 5");
    EXPECT_FALSE(HeaderSmallRadius(r.W().EntityHeaders[1]));
    EXPECT_EQ(UndoJournal().UndoGroupNo, groups + 2);
    r.Run("undo");
    EXPECT_TRUE(HeaderSmallRadius(r.W().EntityHeaders[1]));
    // A linear dimension is refused and the command waits for another.
    EXPECT_EQ(r.Run("pick 2 5 5"), "warning: 対象は半径寸法のみです。\n");
    EXPECT_EQ(r.W().CommandStep, 1);
    // Events 0 and 3 beep at the pick step.
    EXPECT_EQ(r.Run("event 0\nevent 3 1 1"), "beep\nbeep\n");
}

TEST(RadiusDimensionCommands, ShortenedExtensionInsideTheCircleOnly)
{
    ReplayFixture r;
    r.Run("add circle 60 0 10\nadd point 63 4\nstart 0x0404\npick 0 70 0\nrclick 75 5\nstart 0x0400\n"
          "event 3 0 0\nevent 3 10 0\nrclick 5 5");
    EXPECT_EQ(r.Run("start 0x0406"), "prompt: 補助線短縮半径寸法を選択して下さい。\n");
    EXPECT_EQ(r.Run("pick 3 5 5"), "warning: 対象は半径寸法のみです。\n");
    EXPECT_EQ(r.Run("event 1 1 1"), "beep\n");
    EXPECT_EQ(r.Run("pick 2 75 5"), "prompt: 短縮位置を入力して下さい。\n");
    EXPECT_EQ(r.W().PickMask, PickSnapElements);
    EXPECT_EQ(r.W().InputFlags, InputPoint);
    // On or outside the circle: refused, the step stays.
    EXPECT_EQ(r.Run("rclick 70 0"), "warning: 位置が適切でありません。\n");
    EXPECT_EQ(r.W().CommandStep, 2);
    const int groups = UndoJournal().UndoGroupNo;
    // A snapped point: the picked point element at distance 5.
    EXPECT_EQ(r.Run("pick 1 63 4"), "prompt: 補助線短縮半径寸法を選択して下さい。\n");
    // The point 63,4 lies 5 from the centre 60,0 (3,4 apart), stored at body offset 20.
    EXPECT_EQ(Float(r.W(), 2, 20), 5);
    EXPECT_EQ(UndoJournal().UndoGroupNo, groups + 1);
    // At the centre: 0, the same as none.
    r.Run("pick 2 75 5\nevent 3 60 0");
    // A shortening at the centre stores 0.
    EXPECT_EQ(Float(r.W(), 2, 20), 0);
    r.Run("undo");
    EXPECT_EQ(Float(r.W(), 2, 20), 5);
}

} // namespace
