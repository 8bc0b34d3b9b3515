// Two instances on one data root: while this process holds the undo journal and the work files (a
// workstation with a drawing, its history and a CAM job), a zrcmd run on the same data root keeps
// journal and job files of its own, undoes its own work, removes its files at the end, and leaves
// this process's journal and job as they were.
#include "model/EntityStore.h"
#include "model/UndoJournal.h"
#include "platform/base/FileLocks.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/WorkFiles.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ReplayFixture.h"
#include "tests/support/ToolRun.h"
#include "tests/tools/JobPost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(SharedDataRoot, ASecondInstanceKeepsItsOwnJournal)
{
    ReplayFixture first;
    first.Run("start 0x0100\nrclick 0 0\nrclick 10 0\nrclick 0 5\nrclick 10 5");
    const fs::path work = ProgramFolder(Folder::Work);
    const std::string journal = ReadBytes(work / "UNDO.DAT");
    ASSERT_EQ(journal.size(), 2 * UndoRecordSize);

    const fs::path script = work.parent_path() / "second.txt";
    WriteBytes(script, "start 0x0100\nrclick 100 0\nrclick 110 0\nundo\njournal\nredo\njournal\n");
    const ToolResult second = RunTool(ZRCMD, {script.string(), (work.parent_path() / "second.DG4").string()});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.out.find("journal 0 0\n"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("journal 1 1\n"), std::string::npos) << second.out;

    EXPECT_EQ(ReadBytes(work / "UNDO.DAT"), journal);
    for (const auto& entry : fs::directory_iterator(work)) {
        const fs::path name = entry.path().filename();
        EXPECT_TRUE(name == "UNDO.DAT" || name == "REDO.DAT" || name == "ZRCAD.LCK" || name == FolderLocks::kLockFileName)
            << entry.path();
    }

    // This instance's undo takes back its own lines, newest first.
    first.Run("undo");
    EXPECT_FALSE(IsDeleted(first.W(), 0));
    EXPECT_TRUE(IsDeleted(first.W(), 1));
    first.Run("undo");
    EXPECT_TRUE(IsDeleted(first.W(), 0));
}

// Two wire-cut jobs at once on one data root: each saved program holds its own cut and nothing of
// the other's, whichever saves first.
TEST(SharedDataRoot, TwoJobsNeverMixTheirPrograms)
{
    ReplayFixture first;
    WriteJobPost(false, false);
    first.Run("cutopen JOB.CUT 1\npress CutGoBtn\nrclick 0 0\nwireop 20 0 30 0");

    const fs::path root = DataRoot();
    const fs::path script = root / "second.zrc";
    WriteBytes(script, "cutopen JOB.CUT 1\npress CutGoBtn\nrclick 0 0\nwireop 50 0 60 0\npress CutExitBtn\nfile " +
                           (root / "SECOND.NC").string() + "\n");
    const ToolResult second = RunTool(ZRCMD, {script.string(), (root / "second.DG4").string()});
    ASSERT_EQ(second.status, 0) << second.err;

    first.Run("press CutExitBtn\nfile " + (root / "FIRST.NC").string());
    const std::string mine = ReadBytes(root / "FIRST.NC"), theirs = ReadBytes(root / "SECOND.NC");
    EXPECT_NE(mine.find("X30.0Y0.0"), std::string::npos) << mine;
    EXPECT_EQ(mine.find("X60.0"), std::string::npos) << mine;
    EXPECT_NE(theirs.find("X60.0Y0.0"), std::string::npos) << theirs;
    EXPECT_EQ(theirs.find("X30.0"), std::string::npos) << theirs;
    // The second job's own work files went with it.
    for (const auto& entry : fs::directory_iterator(ProgramFolder(Folder::Work)))
        EXPECT_EQ(NumberOfWorkFileName(entry.path().filename().native()), 0) << entry.path();
}

} // namespace
