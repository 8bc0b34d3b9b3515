// Two instances on one data root: while this process holds the undo journal (a workstation with a
// drawing and its history), a zrcmd run on the same data root keeps journal files of its own,
// undoes its own work, removes its files at the end, and leaves this process's journal as it was.
#include "model/EntityStore.h"
#include "model/UndoJournal.h"
#include "platform/base/ProgramFolders.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ReplayFixture.h"
#include "tests/support/ToolRun.h"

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
    for (const auto& entry : fs::directory_iterator(work))
        EXPECT_TRUE(entry.path().filename() == "UNDO.DAT" || entry.path().filename() == "REDO.DAT") << entry.path();

    // This instance's undo takes back its own lines, newest first.
    first.Run("undo");
    EXPECT_FALSE(IsDeleted(first.W(), 0));
    EXPECT_TRUE(IsDeleted(first.W(), 1));
    first.Run("undo");
    EXPECT_TRUE(IsDeleted(first.W(), 0));
}

} // namespace
