/*
 * Covers the coordinate dimension command (0x0409) and the baseline dimension command (0x040a).
 * The coordinate command keeps its origin, and the baseline command keeps its reference line,
 * while dimension after dimension is placed. Results are read back through DimsLine and raw body
 * fields, and undo groups are counted per placed dimension. A table with no room gives a warning
 * and leaves the command waiting for the next element.
 */
#include "core/Settings.h"
#include "model/UndoJournal.h"
#include "tests/annotation/DimensionTestSupport.h"
#include "engine/CommandSteps.h"

#include <gtest/gtest.h>

namespace {

TEST(CoordinateDimensionCommands, TextsOfEqualWidthFromTheKeptOrigin)
{
    ReplayFixture r;
    r.Run("add point 12.5 3\nadd point -12.5 -3\nadd circle 100 50 5");
    EXPECT_EQ(r.Run("start 0x0409"), "prompt: 寸法原点を入力して下さい。\n");
    EXPECT_EQ(r.W().PickMask, PickPoint | PickCircle | PickArc | PickSymbol | PickEllipse);
    EXPECT_EQ(r.W().InputFlags, InputPoint);
    EXPECT_EQ(r.Run("rclick 0 0"), "prompt: 座標寸法要素を選択して下さい。\n");
    EXPECT_EQ(r.W().InputFlags, InputCtrlClick);
    // A Ctrl+click event at this step only beeps.
    EXPECT_EQ(r.Run("event 1 1 1"), "beep\n");
    r.Run("pick 0 12.5 3\nrclick 30 20");
    // The Y text is padded to the width of the X text, so "3.00" becomes "Y 3.00".
    EXPECT_EQ(DimsLine(r, 3), "3 21 at 30 20 point 12.5 3 texts \"X12.50\" \"Y 3.00\"");
    // The command goes on with the next point from the same origin; a placement on the point
    // moves 0.01 to the right.
    EXPECT_EQ(r.W().CommandStep, 2);
    r.Run("pick 1 -12 -3\nrclick -12.5 -3");
    EXPECT_EQ(DimsLine(r, 4), "4 21 at -12.49 -3 point -12.5 -3 texts \"X-12.50\" \"Y -3.00\"");
    // Picking the circle gives its centre (100, 50) as the dimensioned point.
    r.Run("pick 2 104 50\nrclick 0 0");
    EXPECT_EQ(DimsLine(r, 5), "5 21 at 0 0 point 100 50 texts \"X100.00\" \"Y 50.00\"");
    // Three dimensions were placed, one undo group each.
    EXPECT_EQ(UndoJournal().UndoGroupNo, 3);
}

TEST(CoordinateDimensionCommands, BaselineFromAHorizontalOrVerticalLine)
{
    ReplayFixture r;
    r.Run("add line 0 5 40 5\nadd line 80 0 80 40\nadd line 0 0 10 10\nadd point 20 30");
    EXPECT_EQ(r.Run("start 0x040a"), "prompt: 累進基準直線を選択して下さい。\n");
    // The diagonal line is refused and the command stays on its first step.
    EXPECT_EQ(r.Run("pick 2 5 5"), "warning: 基準直線が水平か垂直でない。\n");
    EXPECT_EQ(r.W().CommandStep, 1);
    EXPECT_EQ(r.Run("event 3 1 1"), "beep\n");
    EXPECT_EQ(r.Run("pick 0 20 5"), "prompt: 累進寸法要素を選択して下さい。\n");
    EXPECT_EQ(r.W().PickMask, PickSnapElements);
    r.Run("pick 3 20 30\nrclick 35 40");
    // A horizontal base line (y = 5) gives kind 24. The text takes y from the point (30), and d =
    // 30 − 5 = 25.
    EXPECT_EQ(DimsLine(r, 4), "4 24 at 35 30 point 20 30 d 25 value 25 texts \"25\" - -");
    // The base line stays: a Ctrl+click point next.
    r.Run("event 3 10 -7.5\nrclick 50 0");
    // The Ctrl+click point (10, -7.5) gives d = 5 − (-7.5) = 12.5.
    EXPECT_EQ(DimsLine(r, 5), "5 24 at 50 -7.5 point 10 -7.5 d 12.5 value 12.5 texts \"12.5\" - -");
    r.Run("start 0x040a\npick 1 80 10\npick 3 20 30\nrclick 35 40");
    // A vertical base line (x = 80) gives kind 23. The text takes x from the point, and d = 80 −
    // 20 = 60.
    EXPECT_EQ(DimsLine(r, 6), "6 23 at 20 40 point 20 30 d 60 value 60 texts \"60\" - -");
    EXPECT_EQ(BodyInt32(Body(r.W(), 6), 16), 0);
    EXPECT_EQ(BodyInt32(Body(r.W(), 6), 20), 0);
}

TEST(CoordinateDimensionCommands, FullTableWarnsAndGoesOn)
{
    ReplayFixture r(WithCapacity(1));
    r.Run("add point 5 5\nstart 0x0409\nrclick 0 0\npick 0 5 5");
    // The placement is refused, nothing is stored, and the command waits for the next element from
    // the same origin.
    EXPECT_EQ(r.Run("rclick 9 9"), "beep\nbox: データ量が設定値を超えました\nprompt: 座標寸法要素を選択して下さい。\n");
    EXPECT_EQ(r.W().EntityCount, 1);
    EXPECT_EQ(r.W().StringCount, 0);
}

} // namespace
