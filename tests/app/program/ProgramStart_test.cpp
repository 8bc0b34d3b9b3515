// The program's one start: what InitialiseProgram sets up, what ResetProgramState puts back, and a
// data root where the work folder cannot be made.
#include "app/program/ProgramStart.h"

#include "engine/CommandEngine.h"
#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "core/CommandState.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "model/AddEntity.h"
#include "model/UndoJournal.h"
#include "tests/support/ScriptedServices.h"
#include "platform/base/FileLocks.h"
#include "platform/base/SettingsStore.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Remembered {
    int value = 7;
};

TEST(ProgramStart, StartsSettingsRecordJournalAndTheFrameFunctions)
{
    TestHome home;
    ScopedServices user;
    MemorySettingsStore store;
    store.WriteInteger("CONFIG", "Memory", 5000);
    store.WriteReal("CONFIG", "Grid", 2.5);
    ASSERT_TRUE(InitialiseProgram(store));

    const SettingsBlock& cfg = Settings();
    EXPECT_EQ(cfg.ProgramFolder, home.Root().string() + "/");
    EXPECT_EQ(cfg.Grid, 2.5);
    EXPECT_EQ(cfg.ElementLimit, 5000);
    EXPECT_EQ(cfg.StringLimit, 1499) << "5000 times the double 0.3 lies just below 1500 and is cut";
    EXPECT_EQ(cfg.MessageCaption, "ＺＲＣＡＤ システム メッセージ");
    EXPECT_EQ(TheCommandRecord().CurrentCommand, 0x0000);
    EXPECT_EQ(TheCommandRecord().TabLastCommand[4], 0x0500);
    EXPECT_EQ(CamState().CamMode, 0);
    EXPECT_TRUE(fs::is_regular_file(home.Root() / "WORK" / "UNDO.DAT"));
    EXPECT_TRUE(fs::is_regular_file(home.Root() / "WORK" / "REDO.DAT"));
    for (int id : {InterruptPageManager, InterruptGridDialog, InterruptPrint, InterruptPlot, InterruptWindowMove,
                   InterruptBoxZoom, InterruptLocalOrigin})
        EXPECT_NE(FindInterruptHandler(id), nullptr) << id;
    EXPECT_NE(FindCommandHandler(IdleCommandId), nullptr);
    EXPECT_TRUE(user.services.messages.empty());

    // A change recorded in the journal reaches its files when its group ends; the reset forgets
    // everything.
    DrawingWindow w(1000, 299);
    const EntitySlot line = AddLine(w, false, 0, 0, 10, 0);
    EXPECT_EQ(PushUndo(w, UndoAdded, line), 1);
    NextUndoGroup(w);
    EXPECT_EQ(fs::file_size(home.Root() / "WORK" / "UNDO.DAT"), UndoRecordSize);
    CommandState<Remembered>().value = 9;
    Settings().Grid = 1.0;
    TheCommandRecord().CommandStep = 3;
    CamState().CamMode = 2;
    SetActiveDrawingWindow(&w);
    ResetProgramState();
    EXPECT_EQ(Settings().Grid, SettingsBlock{}.Grid);
    EXPECT_EQ(TheCommandRecord().CommandStep, 0);
    EXPECT_EQ(TheCommandRecord().CurrentCommand, IdleCommandId);
    EXPECT_EQ(CamState().CamMode, 0);
    EXPECT_EQ(CommandState<Remembered>().value, 7);
    EXPECT_EQ(ActiveDrawingWindow(), nullptr);
    EXPECT_EQ(UndoJournal().UndoCount, 0);
    EXPECT_NE(FindInterruptHandler(InterruptBoxZoom), nullptr) << "the program's own functions stay entered";
}

TEST(ProgramStart, AWorkFolderThatCannotBeMadeIsNamedAndTheStartGoesOn)
{
    TestHome home;
    ScopedServices user;
    // The data root is a file: no folder can be made below it, whoever runs the test.
    const fs::path root = home.Root() / "root";
    std::ofstream(root) << "not a folder";
    setenv("ZRCAD_HOME", root.c_str(), 1);
    MemorySettingsStore store;
    EXPECT_FALSE(InitialiseProgram(store));
    ASSERT_EQ(user.services.messages.size(), 1u);
    EXPECT_EQ(user.services.messages[0].text, "フォルダを作成できません。\n" + (root / "WORK").string());
    EXPECT_EQ(user.services.messages[0].caption, "ＺＲＣＡＤ システム メッセージ");
    // The program runs on: the engine is connected, only undo is missing.
    EXPECT_NE(FindInterruptHandler(InterruptWindowMove), nullptr);
    EXPECT_EQ(Settings().ProgramFolder, root.string() + "/");
    ResetProgramState();
}

// Journal files that cannot be made (a folder in the way of the journal's name): the start says
// so and runs on without undo; the folder in the way, and the files of another program that holds
// a number of its own, are left as they were.
TEST(ProgramStart, JournalFilesThatCannotBeMadeAreToldAndNothingElseIsTouched)
{
    TestHome home;
    ScopedServices user;
    const fs::path work = home.Root() / "WORK";
    fs::create_directories(work / "UNDO.DAT");
    std::ofstream(work / "NCDATA.1.OUT") << "another program's cut";
    std::ofstream(work / "ZRCAD.1.LCK");
    // That program holds its number while this one starts.
    const int held = ::open((work / "ZRCAD.1.LCK").c_str(), O_RDWR);
    ASSERT_EQ(TryLockFile(held), FileLock::Taken);
    MemorySettingsStore store;
    EXPECT_FALSE(InitialiseProgram(store));
    ASSERT_EQ(user.services.messages.size(), 1u);
    EXPECT_EQ(user.services.messages[0].text, WorkFilesNotCreatedMessage(work.string()));
    ResetProgramState();
    EXPECT_TRUE(fs::is_directory(work / "UNDO.DAT"));
    EXPECT_TRUE(fs::exists(work / "NCDATA.1.OUT"));
    ::close(held);
}

} // namespace
