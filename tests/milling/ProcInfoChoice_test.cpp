// The hole process dialog's logic: the lookup by name, the R points and hole bottoms of the steps,
// and the T, H, M numbers written back.
#include "milling/ProcInfoChoice.h"

#include "MillTestSupport.h"
#include "milling/MillJobLabels.h"
#include "milling/ToolTable.h"

#include <gtest/gtest.h>

namespace {

// Tools 1 and 2 (Tools[0] and Tools[1]) are 8 mm tools of type 0 and type 1, each with L1 20 and
// L2 3. Process 5, named DR8, uses tool 1 in step 0 and tool 2 in step 3. It uses none in steps 1
// and 4, and the out-of-table number 300 in step 2.
class ProcInfoChoiceTest : public MillTest {
protected:
    MillPostRecord& post = TheMillPost();
    CamJobState& job = CamState();
    // info holds the same post and job the fixture edits, so a later change such as MillingDepth =
    // 18 is what the next PrepareProcInfo reads.
    ProcInfoChoice info{post, job};

    ProcInfoChoiceTest()
    {
        ClearAllTools(post);
        for (int i : {0, 1}) {
            post.Tools[i].ToolType = static_cast<std::uint8_t>(i);
            post.Tools[i].Dia = 8;
            post.Tools[i].L1 = 20;
            post.Tools[i].L2 = 3;
            post.Tools[i].TCode = static_cast<std::int16_t>(i + 1);
        }
        ProcessRecord& p = post.Processes[5];
        StoreSlotText(p.ProcName, "DR8");
        p.ToolNo = {1, 0, 300, 2, 0};
        p.Rapid = {3, 0, 0, 5, 0};
        p.Depth = {1, 0, 0, -5, 0};
        job.WorkThickness = 30;
        job.MillingDepth = 10;
    }
};

// Each row gives ZLevel, thickness, milling depth, depth factor, tip length and tip flag, followed
// by the expected hole bottom. ZLevel 2 and -2 turn the -14 of row one into -12 and -16. A set tip
// flag gives -10 instead of -14.
TEST(ProcessHoleZ, DepthsAndRPoints)
{
    const struct {
        double zl, w, d, factor, tip;
        bool tipFlag;
        double z;
    } cases[] = {
        {0, 20, 10, 1, 3, false, -14},   {0, 20, 18, 1, 3, false, -24},  {0, 20, 10, -5, 3, false, -5},
        {0, 20, 10, -15, 3, false, -10}, {0, 20, 10, 1, 3, true, -10},   {0, 8, 10, -15, 3, false, -11},
        {2, 20, 10, 1, 3, false, -12},   {-2, 20, 10, 1, 3, false, -16}, {-2, 20, 10, -5, 3, false, -7},
    };
    for (const auto& c : cases) {
        CamJobState job;
        job.ZLevel = c.zl;
        job.WorkThickness = c.w;
        job.MillingDepth = c.d;
        EXPECT_EQ(ProcessHoleZ(c.factor, c.tip, c.tipFlag, job), c.z) << c.zl << " " << c.d << " " << c.factor;
    }
    // With ZLevel -2 the expected R point of 1 equals 3 + (-2). With ZLevel -50 the expected value
    // is -30, which is minus the work thickness, not 3 - 50.
    CamJobState job;
    job.ZLevel = -50;
    job.WorkThickness = 30;
    EXPECT_EQ(ProcessRPoint(3, job), -30);
    job.ZLevel = -2;
    EXPECT_EQ(ProcessRPoint(3, job), 1);
}

TEST_F(ProcInfoChoiceTest, FillsTheStepsOfTheNamedProcess)
{
    SetMillJobLabels("P.MIL", "AL", 30);
    // 5 is the slot the fixture named DR8. Tool number 1 in step 0 reads Tools[0], so T shows its
    // TCode 1 and the caption shows its type and diameter.
    ASSERT_EQ(info.PrepareProcInfo("DR8"), 5);
    EXPECT_EQ(info.Depth, "10");
    EXPECT_EQ(info.ProcName, "DR8");
    EXPECT_EQ(TheProcInfo().WorkT, "30");
    const ProcInfoStep& s0 = info.Steps[0];
    EXPECT_EQ(s0.Caption, " SPOT-8 ");
    EXPECT_EQ(s0.T.text, "1");
    EXPECT_EQ(s0.R.text, "3");
    EXPECT_EQ(s0.Z.text, "-14");
    EXPECT_EQ(s0.Z.colour, EditColour::Window);
    for (int k : {1, 2}) { // tool 0 and a number outside the table: empty and disabled
        EXPECT_EQ(info.Steps[k].Caption, "");
        EXPECT_FALSE(info.Steps[k].T.enabled);
        EXPECT_EQ(info.Steps[k].Z.text, "");
        EXPECT_EQ(info.Steps[k].R.colour, EditColour::ButtonFace);
    }
    EXPECT_EQ(info.Steps[3].Caption, " DRIL-8 ");
    EXPECT_EQ(info.Steps[3].Z.text, "-5");

    // A hole deeper than the effective length shows yellow.
    job.MillingDepth = 18;
    // Raising the depth from 10 to 18 moves step 0's bottom from -14 to -22, still 4 below the
    // depth.
    info.PrepareProcInfo("DR8");
    EXPECT_EQ(info.Steps[0].Z.text, "-22");
    EXPECT_EQ(info.Steps[0].Z.colour, EditColour::Yellow);

    // Step 0 uses tool 1 and step 3 uses tool 2, so T and H are written to Tools[0] and M to
    // Tools[1]. The non-numeric H text is stored as 0.
    info.Steps[0].T.text = "11";
    info.Steps[0].H.text = "abc";
    info.Steps[3].M.text = "29";
    EXPECT_TRUE(info.OkBtnClick());
    EXPECT_EQ(post.Tools[0].TCode, 11);
    EXPECT_EQ(post.Tools[0].HCode, 0);
    EXPECT_EQ(post.Tools[1].MCode, 29);
}

TEST_F(ProcInfoChoiceTest, UnknownNamesAreReported)
{
    // The lookup returns -1 and adds one message naming the unknown name.
    EXPECT_EQ(info.PrepareProcInfo("dr8"), -1); // names compare exactly
    EXPECT_EQ(Messages(), std::vector<std::string>{"行程名「dr8」は未登録です"});
    EXPECT_EQ(FindProcessByName("\x8C\x8A", post), -1); // 穴
    EXPECT_EQ(Messages().back(), "行程名「穴」は未登録です");
    EXPECT_EQ(FindProcessByName("DR8", post), 5);
}

} // namespace
