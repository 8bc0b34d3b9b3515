// The replay's wire-cut directives: the post dialog's showings, the CUT tab's buttons, the test
// operation, the job's and the panel's state lines, and the text questions' queue.
#include "platform/base/ProgramFolders.h"
#include "tests/support/ReplayFixture.h"
#include "tests/tools/JobPost.h"
#include "wirecut/CutPostFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::string ExpectFailure(ReplayFixture& r, const std::string& script)
{
    try {
        r.Run(script);
    } catch (const ReplayFailure& e) {
        return e.what();
    }
    ADD_FAILURE() << script;
    return {};
}

TEST(WireCutReplay, AJobWithTheCutOffProgram)
{
    ReplayFixture r;
    WriteJobPost(true, true);
    EXPECT_EQ(r.Run("press CutExitBtn"), "disabled: CutExitBtn\n");
    EXPECT_NE(ExpectFailure(r, "wireop 0 0 1 0").find("no wire-cut job"), std::string::npos);
    EXPECT_NE(ExpectFailure(r, "press CutGoBtn").find("empty cutopen queue"), std::string::npos);
    EXPECT_EQ(r.Run("cutopen job.cut 2\npress CutGoBtn"), "beep\ncutopen: cancel\nprompt: \n"); // item 2 has no name

    r.Run("cutopen JOB.CUT 1\npress CutGoBtn\nrclick 5 5\npress CutG42\nbox-text A-0.2");
    EXPECT_EQ(r.Run("wireop 5 5 15 5\ncamstate"),
              "query: ＮＣ文挿入しますか？ | ANGLE -> =A-0.2\ncam 1 1 0 15 5 10 0\n");
    EXPECT_NE(ExpectFailure(r, "wireop 15 5 15 15").find("empty answer queue: ANGLE"), std::string::npos);
    EXPECT_EQ(r.Run("cutpanel"),
              "cutpanel CutPostEditBtn=dr GCodeEditBtn=dr CutGoBtn=dr CutCloseBtn=ep CutOpenBtn=er CutSingleBtn=er "
              "CutHoleBtn=er CutCoreBtn=er Op1Btn=er Op2Btn=er CutExitBtn=er CutToLeft=ep CutToRight=er CutG41=er "
              "CutG42=ep CutUndoBtn=er LocalPosBtn=dp files=d\n");
    const fs::path nc = DataRoot() / "NC" / "JOB1.NC";
    fs::create_directories(nc.parent_path());
    r.Run("press CutExitBtn\nfile " + nc.string());
    // The operation cut short by the script error never ended: not saved, not counted.
    EXPECT_EQ(r.Run("camstate"), "cam 0 1 1 15 5 10 0\n");
    std::ifstream in(nc.parent_path() / "JOB12.NC", std::ios::binary);
    const std::string cutOff((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(cutOff, "\r\nG90G00X0.0Y0.0\r\nA0.2\r\nG01X10.0Y0.0\r\n\r\nM30\r\n");
}

TEST(WireCutReplay, TextAnswers)
{
    ReplayFixture r;
    r.Run("box-text \"a b\"\nbox-cancel");
    EXPECT_EQ(r.Session().User().texts.size(), 2u);
    EXPECT_EQ(r.Session().User().texts.front(), "a b");
    EXPECT_EQ(r.Session().User().texts.back(), std::nullopt);
    EXPECT_THROW(r.Run("box-text"), ReplayFailure);
    EXPECT_THROW(r.Run("cutopen a 11"), ReplayFailure);
    EXPECT_THROW(r.Run("cutopen"), ReplayFailure);
}

} // namespace

// A post of two digits without a decimal point cannot write a coordinate of 1e300 mm: the NC save
// refuses with a message and writes nothing; once the operation is taken back, the job saves.
TEST(WireCutReplay, ACoordinateThePostCannotWriteStopsTheSave)
{
    ReplayFixture r;
    CutPostRecord p;
    SetCutPostMagic(p);
    StoreSlotText(p.Name[0], "cut");
    StoreSlotText(p.ParmG[0][0], "M30");
    p.ParmFloat = 0;
    p.ParmFloatRound = 2;
    ASSERT_TRUE(WriteCutPostFile((ProgramFolder(Folder::Post) / "FAR.CUT").string(), p));
    const fs::path nc = DataRoot() / "NC" / "FAR.NC";
    fs::create_directories(nc.parent_path());

    r.Run("cutopen FAR.CUT 1\npress CutGoBtn\nrclick 0 0\nwireop 0 0 1e300 0");
    const std::string refused = r.Run("press CutExitBtn");
    EXPECT_NE(refused.find("warning: ポストの桁数で書けない座標があります。"), std::string::npos) << refused;
    EXPECT_TRUE(fs::is_empty(nc.parent_path()));
    EXPECT_EQ(r.Run("camstate").substr(0, 6), "cam 1 ") << "the job stays open";

    r.Run("answer yes\npress CutUndoBtn\nwireop 0 0 12.345 0\npress CutExitBtn\nfile " + nc.string());
    std::ifstream in(nc, std::ios::binary);
    const std::string program((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(program.find("G01X12350Y0\r\n"), std::string::npos) << program;
}
