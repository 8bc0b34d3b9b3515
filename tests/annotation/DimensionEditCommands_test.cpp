/*
 * Covers three commands: moving a dimension (0x040c), aligning linear dimensions on a reference
 * (0x040d), and opening the dimension editor (0x040e). The fixture places four dimensions directly
 * into slots 0 to 3 under a unit view. Each test then drives one command through picks and clicks
 * and checks the listed result, the edit and drag state, and the undo group count. Starting
 * another command midway must restore the dimension and open no undo group.
 */
#include "annotation/DimensionEditCommands.h"
#include "annotation/DimensionEntities.h"
#include "model/UndoJournal.h"
#include "tests/annotation/DimensionTestSupport.h"
#include "view/RubberBands.h"
#include "engine/CommandSteps.h"

#include <gtest/gtest.h>

namespace {

// A horizontal dimension of 0..40 placed at (20, -10) in slot 0, a vertical one of 0..30 placed
// at (-10, 15) in slot 1, baseline dimensions of kinds 23 (slot 2) and 24 (slot 3).
class DimensionEditCommandsTest : public ::testing::Test {
protected:
    ReplayFixture r;

    DimensionEditCommandsTest()
    {
        r.Run("view 0 0 1");
        DrawingWindow& w = r.W();
        AddDimensionEntity(w, KindLinearDim, LinearDimensionBody({20, -10}, {0, 0}, {40, 0}, {0, 1}, 40), {"40"});
        AddDimensionEntity(w, KindLinearDim, LinearDimensionBody({-10, 15}, {0, 0}, {0, 30}, {1, 0}, 30), {"30"});
        AddDimensionEntity(w, KindLegacyDim23, BaselineDimensionBody({20, 40}, {20, 30}, 60), {"60"});
        AddDimensionEntity(w, KindLegacyDim24, BaselineDimensionBody({35, 30}, {20, 30}, 25), {"25"});
    }
};

TEST_F(DimensionEditCommandsTest, MoveTakesTheNewPlacementByKind)
{
    EXPECT_EQ(r.Run("start 0x040c"), "prompt: 再配置寸法線を選択して下さい。\n");
    EXPECT_EQ(r.W().PickMask, PickDimension | PickCurrentPageOnly);
    EXPECT_EQ(r.W().InputFlags, 0);
    // No dimension is picked yet, so a bare point input only beeps.
    EXPECT_EQ(r.Run("rclick 0 0"), "beep\n");
    EXPECT_EQ(r.Run("pick 2 20 40"), "prompt: 再配置座標を入力して下さい。\n");
    EXPECT_EQ(r.W().PickMask, PickSnapElements);
    EXPECT_EQ(r.W().InputFlags, InputPoint);
    EXPECT_EQ(r.W().EditedEntity, 2);
    EXPECT_EQ(r.W().DragKind, DragKindDimension);
    const std::int32_t group = UndoJournal().UndoGroupNo;
    r.Run("rclick 50 60");
    // Kind 23 takes only the y of the placement; x stays 20.
    EXPECT_EQ(DimsLine(r, 2), "2 23 at 20 60 point 20 30 d 60 value 60 texts \"60\" - -");
    EXPECT_EQ(r.W().EditedEntity, -1);
    EXPECT_EQ(r.W().DragKind, DragNone);
    r.Run("pick 3 35 30\nrclick 50 60");
    // Kind 24 takes only the x of the placement; y stays 30.
    EXPECT_EQ(DimsLine(r, 3), "3 24 at 50 30 point 20 30 d 25 value 25 texts \"25\" - -");
    // A picked element gives its snap point.
    r.Run("add point 7 8\npick 0 20 -10\npick 4 7.5 8");
    EXPECT_EQ(DimsLine(r, 0), "0 16 at 7 8 p1 0 0 p2 40 0 dir 0 1 value 40 texts \"40\" - -");
    // Three moves, one undo group each. The undo below reverses only the last one.
    EXPECT_EQ(UndoJournal().UndoGroupNo, group + 3);
    r.Run("undo");
    EXPECT_EQ(DimsLine(r, 0), "0 16 at 20 -10 p1 0 0 p2 40 0 dir 0 1 value 40 texts \"40\" - -");
}

TEST_F(DimensionEditCommandsTest, MoveCentresALinearDimensionWhileTheButtonIsDown)
{
    r.Run("set DimSetCenterBtn 1\nstart 0x040c\npick 0 20 -10\nrclick 5 20");
    // The middle of the line is (20, 20); "40" is 2 × 3.2 wide.
    EXPECT_EQ(DimsLine(r, 0), "0 16 at 16.8 20 p1 0 0 p2 40 0 dir 0 1 value 40 texts \"40\" - -");
}

TEST_F(DimensionEditCommandsTest, MoveAbandonedAfterThePick)
{
    const std::int32_t group = UndoJournal().UndoGroupNo;
    const EntityBody before = Body(r.W(), 0);
    r.Run("start 0x040c\npick 0 20 -10");
    EXPECT_EQ(r.W().EditedEntity, 0);
    r.Run("start 0x0400");
    EXPECT_EQ(r.W().EditedEntity, -1);
    EXPECT_EQ(r.W().DragKind, DragNone);
    EXPECT_EQ(Body(r.W(), 0), before);
    // The picked dimension is hidden while it is dragged; abandoning the move shows it again.
    EXPECT_NE(r.W().EntityStates[0] & StateShown, 0u); // drawn again
    EXPECT_EQ(UndoJournal().UndoGroupNo, group);
}

TEST_F(DimensionEditCommandsTest, AlignOnAVerticalReference)
{
    EXPECT_EQ(r.Run("start 0x040d"), "prompt: 整列基準になる寸法線を選択して下さい。\n");
    EXPECT_EQ(r.W().PickMask, PickDimension | PickCurrentPageOnly);
    EXPECT_EQ(r.Run("pick 1 -10 15"), "prompt: 整列する寸法線を選択して下さい。\n");
    // The second pick drops the current-page limit, so a target may lie on another page.
    EXPECT_EQ(r.W().PickMask, PickDimension);
    r.Run("pick 0 20 -10");
    // On the reference's line x = -10, at its old height.
    EXPECT_EQ(DimsLine(r, 0), "0 16 at -10 -10 p1 0 0 p2 40 0 dir 0 1 value 40 texts \"40\" - -");
    // The command stays on its second step, ready for more targets against the same reference.
    EXPECT_EQ(r.W().CommandStep, 2);
}

TEST_F(DimensionEditCommandsTest, AlignTakesOnlyLinearDimensions)
{
    const std::string warning = "warning: " + std::string(kAlignLinearOnlyMessage) + "\n";
    r.Run("start 0x040d");
    // Kind 24 is refused both as the reference and as a target, and no undo group opens.
    EXPECT_EQ(r.Run("pick 3 35 30"), warning);
    EXPECT_EQ(r.W().CommandStep, 1);
    r.Run("pick 0 20 -10");
    const std::int32_t group = UndoJournal().UndoGroupNo;
    EXPECT_EQ(r.Run("pick 3 35 30"), warning);
    EXPECT_EQ(r.W().CommandStep, 2);
    EXPECT_EQ(UndoJournal().UndoGroupNo, group);
}

TEST_F(DimensionEditCommandsTest, AlignOnAReferenceWithoutLength)
{
    DrawingWindow& w = r.W();
    // Slot 4 has both measured points at (0, 0), so it has no length.
    AddDimensionEntity(w, KindLinearDim, LinearDimensionBody({5, 5}, {0, 0}, {0, 0}, {0, 1}, 0), {"0"});
    const EntityBody before = Body(w, 1);
    const std::int32_t group = UndoJournal().UndoGroupNo;
    r.Run("start 0x040d\npick 4 5 5");
    // A reference of zero length makes each target pick beep and leaves the target as it was.
    EXPECT_EQ(r.Run("pick 1 -10 15"), "beep\n");
    EXPECT_EQ(Body(w, 1), before);
    EXPECT_EQ(UndoJournal().UndoGroupNo, group);
    EXPECT_EQ(w.CommandStep, 2);
}

TEST_F(DimensionEditCommandsTest, AlignTwoTargetsOneOnAnotherPage)
{
    DrawingWindow& w = r.W();
    w.CurrentPage = 1;
    AddDimensionEntity(w, KindLinearDim, LinearDimensionBody({60, -30}, {50, 0}, {70, 0}, {0, 1}, 20), {"20"});
    w.CurrentPage = 0;
    AddDimensionEntity(w, KindLinearDim, LinearDimensionBody({0, 5}, {-5, 0}, {5, 0}, {0, 1}, 10), {"10"});
    const std::int32_t group = UndoJournal().UndoGroupNo;
    // Slot 4 is on page 1, and the target step allows any page. Both targets move to the reference
    // height y = -10.
    r.Run("start 0x040d\npick 0 20 -10\npick 4 60 -30\npick 5 0 5");
    EXPECT_EQ(DimsLine(r, 4), "4 16 at 60 -10 p1 50 0 p2 70 0 dir 0 1 value 20 texts \"20\" - -");
    EXPECT_EQ(DimsLine(r, 5), "5 16 at 0 -10 p1 -5 0 p2 5 0 dir 0 1 value 10 texts \"10\" - -");
    // Each aligned target gets its own undo group, so undo reverts only slot 5.
    EXPECT_EQ(UndoJournal().UndoGroupNo, group + 2);
    r.Run("undo");
    EXPECT_EQ(DimsLine(r, 5), "5 16 at 0 5 p1 -5 0 p2 5 0 dir 0 1 value 10 texts \"10\" - -");
    EXPECT_EQ(DimsLine(r, 4), "4 16 at 60 -10 p1 50 0 p2 70 0 dir 0 1 value 20 texts \"20\" - -");
}

TEST_F(DimensionEditCommandsTest, EditShowsTheEditorAndRestarts)
{
    EXPECT_EQ(r.Run("start 0x040e"), "prompt: 編集する寸法線を選択して下さい。\n");
    EXPECT_EQ(r.W().PickMask, PickDimension | PickCurrentPageOnly);
    EXPECT_EQ(r.Run("rclick 1 1"), "beep\n");
    // The editor actions are queued before the pick, and the editor uses them as soon as it is
    // shown.
    r.Run("dimedit text DimText 41\ndimedit ok\npick 0 20 -10");
    // The value text of a linear dimension is read from body offset 40.
    EXPECT_EQ(Text(r.W(), 0, 40), "41");
    EXPECT_NE(r.W().EntityStates[0] & StateShown, 0u);
    // After the editor closes, the command returns to its first step.
    EXPECT_EQ(r.W().CommandStep, 1);
}

} // namespace
