// The milling parameter dialog's logic: the proposals per operation type, the end-Z colour, the
// checks against the tool diameter and the T, H, D, M numbers written back.
#include "milling/MillInfoChoice.h"

#include "MillTestSupport.h"
#include "milling/MillJobLabels.h"
#include "milling/ToolTable.h"

#include <gtest/gtest.h>

namespace {

// Each test starts with every tool slot cleared and slot 4 set up as a type 8 tool of diameter 10
// with L1 40, steps 6 and 2, T 5 and M 8. ApHight 5 and StndThick 0.5 are the post values that the
// rapid Z and the allowance proposals are expected to come from.
class MillInfoChoiceTest : public MillTest {
protected:
    MillPostRecord& post = TheMillPost();
    CamJobState& job = CamState();
    // info is handed the same post record and job state that the tests read, so the numbers
    // OkBtnClick writes back show up in post.Tools and job.
    MillInfoChoice info{post, job};

    MillInfoChoiceTest()
    {
        ClearAllTools(post);
        post.ApHight = 5;
        post.StndThick = 0.5;
        ToolRecord& t = post.Tools[4];
        t.ToolType = 8;
        t.Dia = 10;
        t.L1 = 40;
        t.XYStep = 6;
        t.ZStep = 2;
        t.TCode = 5;
        t.MCode = 8;
    }
};

TEST_F(MillInfoChoiceTest, ProposalsByOperationType)
{
    // With ZLevel -2.5 the expectations give an R point of 2.5, which is the base plus ApHight 5,
    // and an end Z of -12.5, which is the base less the depth of 10 passed in.
    job.ZLevel = -2.5;
    info.PrepareMillInfo(4, 10, MillInfoType::Pocket);
    EXPECT_EQ(info.ToolInfo, " EMR-10 ");
    EXPECT_EQ(info.EditT.text, "5");
    EXPECT_EQ(info.EditM.text, "8");
    EXPECT_EQ(info.EditRapidZ.text, "2.5");
    EXPECT_EQ(info.EditThick.text, "0.5");
    EXPECT_EQ(info.EditXYStep.text, "6");
    EXPECT_EQ(info.EditZStep.text, "2");
    EXPECT_EQ(info.EditEndZ.text, "-12.5");
    EXPECT_EQ(info.EditEndZ.colour, EditColour::Window);
    EXPECT_EQ(info.BaseZ, "-2.5");
    EXPECT_EQ(info.RPointZ, 2.5);
    EXPECT_EQ(info.EndZ, -12.5);

    // For each type, the row says which of the allowance, XY step and Z step edits stays enabled.
    // A disabled edit is expected greyed (ButtonFace) and emptied, while end Z and rapid Z stay
    // enabled for all three types.
    const struct {
        MillInfoType type;
        bool thick, xy, z;
    } cases[] = {{MillInfoType::CentreLine, true, false, false},
                 {MillInfoType::Compensated, false, false, false},
                 {MillInfoType::LinePath, false, false, true}};
    for (const auto& c : cases) {
        info.PrepareMillInfo(4, 10, c.type);
        for (const auto& [edit, enabled] : {std::pair{&info.EditThick, c.thick}, std::pair{&info.EditXYStep, c.xy},
                                           std::pair{&info.EditZStep, c.z}}) {
            EXPECT_EQ(edit->enabled, enabled);
            EXPECT_EQ(edit->colour, enabled ? EditColour::Window : EditColour::ButtonFace);
            EXPECT_EQ(edit->text.empty(), !enabled);
        }
        EXPECT_TRUE(info.EditEndZ.enabled && info.EditRapidZ.enabled);
    }

    // Disabled edits are not checked: a compensated contour is confirmed whatever they would hold.
    info.PrepareMillInfo(4, 10, MillInfoType::Compensated);
    EXPECT_TRUE(info.OkBtnClick());
    // The emptied allowance edit of a compensated contour is read as an allowance of 0.
    EXPECT_EQ(info.FinishAllowance, 0);
}

// Opening compares the depth with the effective length, editing the end Z itself.
TEST_F(MillInfoChoiceTest, EndZColourAndNumbersWrittenBack)
{
    // A depth of 50 goes past the tool's L1 of 40, so end Z opens yellow. Typing -30 turns it
    // white again and -40.01, just past 40, turns it back to yellow.
    info.PrepareMillInfo(4, 50, MillInfoType::CentreLine);
    EXPECT_EQ(info.EditEndZ.colour, EditColour::Yellow);
    info.EditEndZ.text = "-30";
    info.EditEndZChange();
    EXPECT_EQ(info.EditEndZ.colour, EditColour::Window);
    info.EditEndZ.text = "-40.01";
    info.EditEndZChange();
    EXPECT_EQ(info.EditEndZ.colour, EditColour::Yellow);
    info.EditEndZ.text = "-20";

    // An H of 40000 does not fit the 16-bit code and comes back as 0. A D of -32768, the lowest
    // 16-bit value, is kept as typed.
    info.EditT.text = "12";
    info.EditH.text = "40000";
    info.EditD.text = "-32768";
    ASSERT_TRUE(info.OkBtnClick());
    EXPECT_EQ(post.Tools[4].TCode, 12);
    EXPECT_EQ(post.Tools[4].HCode, 0);
    EXPECT_EQ(post.Tools[4].DCode, -32768);
    // Confirming also copies the diameter and the slot of the chosen tool into the job and the
    // dialog.
    EXPECT_EQ(job.ToolDiameter, 10);
    EXPECT_EQ(info.ToolIndex, 4);
    EXPECT_EQ(info.EndZ, -20);
}

TEST_F(MillInfoChoiceTest, ChecksAgainstTheToolDiameter)
{
    // Every row is a pocket with the 10 mm tool. The allowance runs from 0 up to the radius 5, the
    // XY step up to 10 with 0.009 too small, and the Z step up to 20. The end Z may not lie above
    // the R point.
    const struct {
        const char* thick;
        const char* xy;
        const char* z;
        const char* endZ;
        const char* message; // nullptr: accepted
    } cases[] = {
        {"5", "10", "20", "5", nullptr},
        {"5.01", "6", "2", "-10", "仕上げ代の値がおかしい（最大で工具半径まで）"},
        {"-0.1", "6", "2", "-10", "仕上げ代の値がおかしい（最大で工具半径まで）"},
        {"0.5", "10.01", "2", "-10", "ＸＹステップ量がおかしい（最大で工具径まで）"},
        {"0.5", "0.009", "2", "-10", "ＸＹステップ量がおかしい（最大で工具径まで）"},
        {"0.5", "6", "20.01", "-10", "Ｚステップ量がおかしい（最大で工具径×２まで）"},
        {"0.5", "6", "2", "6", "Ｚ終了位置がおかしい"}, // above the R point (5)
        {"9", "0", "0", "6", "仕上げ代の値がおかしい（最大で工具半径まで）"}, // the first failure only
    };
    for (const auto& c : cases) {
        // The messages are cleared so that each row sees only what its own click reported.
        scoped.services.messages.clear();
        info.PrepareMillInfo(4, 10, MillInfoType::Pocket);
        info.EditThick.text = c.thick;
        info.EditXYStep.text = c.xy;
        info.EditZStep.text = c.z;
        info.EditEndZ.text = c.endZ;
        // TCode is reset to 5 and T is typed as 7 each round, so a refused row can be seen to
        // leave the tool record as it was.
        post.Tools[4].TCode = 5;
        info.EditT.text = "7";
        EXPECT_EQ(info.OkBtnClick(), c.message == nullptr) << c.thick << " " << c.xy << " " << c.z << " " << c.endZ;
        if (c.message) {
            EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
            EXPECT_EQ(post.Tools[4].TCode, 5); // nothing written back
        }
    }
}

TEST_F(MillInfoChoiceTest, JobLabels)
{
    // The thickness is stored as text, so 12.5 reads back as "12.5".
    SetMillJobLabels("A.MIL", "鋼材", 12.5);
    EXPECT_EQ(TheMillInfo().PostName, "A.MIL");
    EXPECT_EQ(TheMillInfo().WorkName, "鋼材");
    EXPECT_EQ(TheMillInfo().WorkT, "12.5");
}

} // namespace
