// The command engine: starting and restarting commands, the command table, interrupting
// functions and Esc, the prompt colours, the idle command and the automatic backup.
#include "tests/support/EngineFixture.h"

#include "engine/BackupSlots.h"
#include "model/AddEntity.h"
#include "model/DrawingFile.h"
#include "platform/base/ProgramFolders.h"
#include "view/Colours.h"
#include "view/Picking.h"
#include "view/Transforms.h"
#include "tests/support/RegistrationGuard.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A step machine that records what it was called with.
struct Call {
    CommandId command;
    int step;
    int event;
};
std::vector<Call> g_calls;

void EngineRecordingCommand(DrawingWindow& w, int event)
{
    g_calls.push_back({w.CurrentCommand, w.CommandStep, event});
    if (w.CommandStep == 0) {
        SetPrompt(w, " 終点を入力して下さい。");
        SetPickMask(w, PickPoint | PickLine | PickCircle | PickArc);
        SetInputFlags(w, InputPair | InputRightClick);
        w.CommandStep = 1;
    }
}

// The box zoom as an interrupting function that waits at its first corner.
std::vector<int> g_interruptEvents;
void EngineWaitingInterrupt(DrawingWindow& w, int event)
{
    g_interruptEvents.push_back(event);
    if (w.InterruptStep == 0) {
        SetPrompt(w, " 画面拡大対角１を指示して下さい");
        SetInputFlags(w, InputPair | InputRightClick);
        SetPickMask(w, 0);
        w.InterruptStep = 1;
    }
}

struct EngineTest : ::testing::Test {
    EngineFixture f;
    DrawingWindow& w = f.W();
    EngineTest()
    {
        g_calls.clear();
        g_interruptEvents.clear();
        f.registrations.Command(0x0100, &EngineRecordingCommand);
        f.registrations.Interrupt(InterruptBoxZoom, &EngineWaitingInterrupt);
        f.registrations.Interrupt(InterruptLocalOrigin, &EngineWaitingInterrupt);
    }
};

void Untouched(DrawingWindow&, int) {}

struct NoDrafting final : DraftingServices {
    bool WalkActive(DrawingWindow&) override { return false; }
    bool WalkClick(DrawingWindow&) override { return false; }
    bool WalkChoosing(DrawingWindow&) override { return false; }
    void EndWalk(DrawingWindow&) override {}
    void SetTrapLineType(DrawingWindow&) override {}
} g_noDrafting;

// A test that fails while its registrations are in force leaves none of them behind, and what
// was registered before comes back.
TEST(RegistrationGuard, AFailedTestLeavesNoRegistrationBehind)
{
    const CommandHandler idle = FindCommandHandler(IdleCommandId);
    EXPECT_FATAL_FAILURE(
        {
            RegistrationGuard guard;
            guard.Command(0x7F01, &Untouched);
            guard.Command(IdleCommandId, &Untouched);
            guard.Interrupt(77, &Untouched);
            guard.Neighbour(&NeighbourServices::drafting, static_cast<DraftingServices*>(&g_noDrafting));
            ASSERT_EQ(FindCommandHandler(0x7F01), nullptr) << "the command is registered";
        },
        "the command is registered");
    EXPECT_EQ(FindCommandHandler(0x7F01), nullptr);
    EXPECT_EQ(FindCommandHandler(IdleCommandId), idle);
    EXPECT_EQ(FindInterruptHandler(77), nullptr);
    EXPECT_EQ(Neighbours().drafting, nullptr);
}

TEST_F(EngineTest, StartAndRestartDeliverEventZeroAtStepZero)
{
    StartCommand(w, 0x0100);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].step, 0);
    EXPECT_EQ(g_calls[0].event, EventStart);
    EXPECT_EQ(w.CommandStep, 1);
    w.InputPointCount = 5;
    w.ShowPointToolPath = 1;

    StartCommand(w, RestartCommandId);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[1].command, 0x0100); // -1 keeps the running command
    EXPECT_EQ(g_calls[1].step, 0);
    EXPECT_EQ(w.InputPointCount, 0);
    EXPECT_EQ(w.ShowPointToolPath, 0);

    // The command record is one for the program: another window restarts the same command.
    auto other = f.NewWindow();
    StartCommand(*other, RestartCommandId);
    EXPECT_EQ(g_calls.back().command, 0x0100);

    // An id without a handler beeps once when started and drops its events.
    const int beeps = f.user.services.beeps;
    StartCommand(w, 0x0555);
    EXPECT_EQ(w.CurrentCommand, 0x0555);
    EXPECT_EQ(f.user.services.beeps, beeps + 1);
    DispatchCommandEvent(w, EventFreePoint);
    StartCommand(w, RestartCommandId);
    EXPECT_EQ(f.user.services.beeps, beeps + 1);
    EXPECT_EQ(g_calls.size(), 3u);
}

TEST_F(EngineTest, TheKeptPromptComesBackInBlackWhateverItsColour)
{
    struct Case {
        const char* prompt;
        const char* shown;
    } cases[] = {
        {" 終点を入力して下さい。", "終点を入力して下さい。"}, // blue while the command runs
        {"@基準点を選択して下さい。", "基準点を選択して下さい。"}, // green
        {"半径を入力して下さい。", "半径を入力して下さい。"},       // black
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        SetPrompt(w, c.prompt);
        BeginInterrupt(w, InterruptBoxZoom);
        EndInterrupt(w);
        ASSERT_FALSE(f.screen.prompts.empty());
        EXPECT_EQ(f.screen.prompts.back().text, c.shown);
        EXPECT_EQ(f.screen.prompts.back().colour, (Rgb{0, 0, 0}));
    }
}

TEST_F(EngineTest, OneHandlerServesTwoIdsAndTellsThemApartByCurrentCommand)
{
    f.registrations.Command(0x0A07, &EngineRecordingCommand);
    f.registrations.Command(0x0A08, &EngineRecordingCommand);
    StartCommand(w, 0x0A07);
    StartCommand(w, 0x0A08);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].command, 0x0A07);
    EXPECT_EQ(g_calls[1].command, 0x0A08);
}

TEST_F(EngineTest, InterruptKeepsTheCommandAndEscGivesItBack)
{
    StartCommand(w, 0x0100);
    const int flags = w.InputFlags, mask = w.PickMask;
    BeginInterrupt(w, InterruptBoxZoom);
    EXPECT_EQ(w.InterruptId, InterruptBoxZoom);
    EXPECT_EQ(f.screen.LastPrompt(), "画面拡大対角１を指示して下さい");

    // Starting (or restarting) a command while it runs: a beep and nothing else.
    int beeps = f.user.services.beeps;
    StartCommand(w, RestartCommandId);
    EXPECT_EQ(f.user.services.beeps, beeps + 1);
    EXPECT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(w.InterruptId, InterruptBoxZoom);
    // A second interrupting function is refused too.
    BeginInterrupt(w, InterruptLocalOrigin);
    EXPECT_EQ(w.InterruptId, InterruptBoxZoom);

    // Clicks go to the interrupting function, not to the command.
    WindowMouseDown(w, MouseButton::Right, 400, 300, false, false);
    EXPECT_EQ(g_interruptEvents.back(), EventFreePoint);
    EXPECT_EQ(g_calls.size(), 1u);

    WindowKeyDown(w, WindowKey::Escape, false);
    EXPECT_EQ(w.InterruptId, 0);
    EXPECT_EQ(w.InputFlags, flags);
    EXPECT_EQ(w.PickMask, mask);
    ASSERT_FALSE(f.screen.prompts.empty());
    // The prompt comes back as it was shown, without its colour mark: in black.
    EXPECT_EQ(f.screen.prompts.back().text, "終点を入力して下さい。");
    EXPECT_EQ(f.screen.prompts.back().colour, (Rgb{0, 0, 0}));
    EXPECT_EQ(w.SavedPrompt, "終点を入力して下さい。");
    EXPECT_EQ(f.screen.released, std::vector<MainButton>{MainButton::BoxZoomBtn});
    EXPECT_EQ(w.CommandStep, 1); // the command kept its step

    // Esc without an interrupting function changes nothing.
    SetInputFlags(w, InputNumber);
    const std::size_t prompts = f.screen.prompts.size();
    WindowKeyDown(w, WindowKey::Escape, false);
    EXPECT_EQ(w.InputFlags, InputNumber);
    EXPECT_EQ(f.screen.prompts.size(), prompts);
    EXPECT_EQ(f.screen.released.size(), 1u);
}

TEST_F(EngineTest, LocalOriginButtonStaysDownWhileALocalOriginIsInForce)
{
    BeginInterrupt(w, InterruptLocalOrigin);
    w.LocalOriginOn = 1;
    EndInterrupt(w);
    EXPECT_TRUE(f.screen.released.empty());
    BeginInterrupt(w, InterruptLocalOrigin);
    w.LocalOriginOn = 0;
    EndInterrupt(w);
    EXPECT_EQ(f.screen.released, std::vector<MainButton>{MainButton::LocalPosBtn});
}

TEST_F(EngineTest, PromptColours)
{
    struct {
        const char* given;
        const char* shown;
        Rgb colour;
    } rows[] = {
        {" 終点を入力して下さい。", "終点を入力して下さい。", {0, 0, 255}},
        {"@確認して下さい。", "確認して下さい。", {0, 128, 0}},
        {"始点を入力して下さい。", "始点を入力して下さい。", {0, 0, 0}},
        {"", "", {0, 0, 0}},
    };
    for (auto& r : rows) {
        SetPrompt(w, r.given);
        EXPECT_EQ(f.screen.prompts.back().text, r.shown);
        EXPECT_EQ(f.screen.prompts.back().colour, r.colour);
        EXPECT_EQ(w.Prompt, r.given);
    }
}

TEST_F(EngineTest, StatusBoxesAreRewrittenOnlyWhenTheirTextChanges)
{
    ShowGridPitch(w, 2.5);
    ShowGridPitch(w, 10);
    ShowScale(w, 0.123456);
    ShowCursorPosition(w, 1.5, -2);
    ShowCursorPosition(w, 1.5, 7);
    ShowPage(w);
    using S = std::pair<StatusBox, std::string>;
    EXPECT_EQ(f.screen.statuses, (std::vector<S>{{StatusBox::Grid, "G 2.5"}, {StatusBox::Grid, "G 10"},
                                                 {StatusBox::Scale, "S 0.12346"}, {StatusBox::X, "X 1.5"},
                                                 {StatusBox::Y, "Y -2"}, {StatusBox::Y, "Y 7"},
                                                 {StatusBox::Page, "P 0"}}));

    // A newly installed main window has empty boxes: each is written, even with the same text.
    RecordingScreen fresh;
    SetEngineScreen(&fresh);
    ShowGridPitch(w, 10);
    ShowPage(w);
    SetEngineScreen(&f.screen);
    EXPECT_EQ(fresh.statuses, (std::vector<S>{{StatusBox::Grid, "G 10"}, {StatusBox::Page, "P 0"}}));
}

TEST_F(EngineTest, IdleCommandClearsTheStepInputAndRestartsOnAnyEvent)
{
    StartCommand(w, 0x0100);
    SetRepeatValue(w, 1, 2.5);
    EXPECT_EQ(f.screen.repeatText, "2.5");
    StartCommand(w, IdleCommandId);
    EXPECT_EQ(w.PickMask, 0);
    EXPECT_EQ(w.InputFlags, 0);
    EXPECT_EQ(w.RepeatOn, 0);
    EXPECT_FALSE(f.screen.repeatEnabled);
    EXPECT_EQ(f.screen.LastPrompt(), "");
    EXPECT_EQ(w.CommandStep, 1);
    const std::size_t prompts = f.screen.prompts.size();
    DispatchCommandEvent(w, EventFreePoint);
    EXPECT_EQ(f.screen.prompts.size(), prompts + 1); // restarted: step 0 cleared the prompt again
    EXPECT_EQ(w.CommandStep, 1);
}

TEST_F(EngineTest, StartCommandRedrawsThePickedElementAndClearsSolutions)
{
    const EntitySlot hidden = AddLine(w, false, 0, 0, 50, 0);
    const EntitySlot picked = AddLine(w, false, 0, 20, 50, 20);
    w.EditedEntity = hidden;
    w.PickedEntity = picked; // a command that sets EditedEntity apart from the pick
    AddCandidate(w, 1, 0, 0, 10, 10);
    f.canvas.ops.clear();
    StartCommand(w, 0x0100);
    EXPECT_EQ(w.EditedEntity, -1);
    EXPECT_EQ(w.SolutionCount, 0);
    const int pickedRow = static_cast<int>(WorldToScreen(w, 0, 20).y);
    const int hiddenRow = static_cast<int>(WorldToScreen(w, 0, 0).y);
    bool pickedDrawn = false, hiddenDrawn = false;
    for (const RecordedSegment& seg : f.canvas.Segments()) {
        if (seg.mode != PenMode::Copy || seg.from.y != seg.to.y) continue;
        pickedDrawn |= seg.from.y == pickedRow && seg.colour == EntityColor(w, picked);
        hiddenDrawn |= seg.from.y == hiddenRow;
    }
    EXPECT_TRUE(pickedDrawn);
    EXPECT_FALSE(hiddenDrawn);
}

TEST_F(EngineTest, BackupOnEveryAutoSavePlusFirstEventOfEachWindow)
{
    Settings().AutoSave = 64;
    w.Caption = (f.home.Root() / "DRAW" / "PART.DG4").string();
    AddLine(w, false, 0, 0, 10, 10);
    auto other = f.NewWindow();
    other->Caption = "C:\\ZRCAD\\DRAW\\OTHER.DG4"; // an old caption with backslashes
    const fs::path backup = ProgramFolder(Folder::DrawBackup) / "PART.DG4";
    const fs::path otherBackup = ProgramFolder(Folder::DrawBackup) / "OTHER.DG4";
    EXPECT_EQ(ClaimBackupPath(*other), otherBackup.string());

    StartCommand(w, 0x0100); // event 1
    for (int i = 2; i <= 64; ++i) DispatchCommandEvent(w, EventFreePoint);
    for (int i = 1; i <= 64; ++i) DispatchCommandEvent(*other, EventFreePoint);
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_EQ(w.BackupCounter, 64);
    DispatchCommandEvent(w, EventFreePoint); // the 65th event of this window
    ASSERT_TRUE(fs::exists(backup));
    EXPECT_EQ(w.BackupCounter, 0);
    EXPECT_FALSE(fs::exists(otherBackup)); // the other window counts its own events
    DrawingWindow check(1000, 299);
    ASSERT_EQ(ReadDrawing(check, backup.string(), false), 1);
    EXPECT_EQ(check.EntityCount, 1);

    // A backup that cannot be written tells the user and work goes on.
    fs::remove(backup);
    fs::create_directory(backup); // the name is taken by a folder
    for (int i = 1; i <= 65; ++i) DispatchCommandEvent(w, EventFreePoint);
    EXPECT_EQ(w.BackupCounter, 0);
    ASSERT_FALSE(f.user.services.messages.empty());
    EXPECT_EQ(f.user.services.messages.back().text, "自動バックアップの保存に失敗しました！\n" + backup.string());

    // A window without a file name makes no backup.
    w.Caption.clear();
    EXPECT_EQ(ClaimBackupPath(w), "");
}

} // namespace
