// The tool panel's rules without widgets: the memory of the last command per tab, the tab change
// and its refusal during a CAM job, the interrupting-function buttons, and the checks of the text
// size and scale dialogs. (Every drafting button is driven through the widgets in
// tests/app/ToolPanel_test.cpp.)
#include "tests/support/EngineFixture.h"

#include "engine/CommandButtons.h"
#include "engine/NeighbourServices.h"

#include <gtest/gtest.h>

namespace {

std::vector<CommandId> g_started; // the command of every start (step 0, event 0)

void RecordingCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0 && event == EventStart) g_started.push_back(w.CurrentCommand);
    w.CommandStep = 1;
}

// An interrupting function that stays until it is ended.
void WaitingInterrupt(DrawingWindow& w, int) { w.InterruptStep = 1; }

struct PanelLogicTest : ::testing::Test {
    EngineFixture f;
    DrawingWindow& w = f.W();
    PanelLogicTest()
    {
        g_started.clear();
        ResetTabLastCommands();
        for (CommandId id : {0x0102, 0x0204, 0x0400, 0x0408, 0x0500, 0x0607, 0xFFFF})
            f.registrations.Command(id, &RecordingCommand);
        f.registrations.Interrupt(InterruptGridDialog, &WaitingInterrupt);
        f.registrations.Interrupt(InterruptWindowMove, &WaitingInterrupt);
    }
    int Beeps() const { return f.user.services.beeps; }
};

TEST_F(PanelLogicTest, TabsStartWithTheirFirstCommandsInTheMemoryOrder)
{
    // TabLastCommand is kept in the order Point, Line, Circle, Symbol, Text, Dim, Edit, Move,
    // Calc, while the tabs stand Dim before Text.
    const std::array<std::int32_t, 9> expected{0x0000, 0x0100, 0x0200, 0x0300, 0x0500, 0x0400, 0x0600, 0x0700, 0x0800};
    EXPECT_EQ(TheCommandRecord().TabLastCommand, expected);
    EXPECT_EQ(TabLastCommand(ToolTab::Dim), 0x0400);
    EXPECT_EQ(TabLastCommand(ToolTab::Text), 0x0500);
    for (ToolTab t : {ToolTab::Script, ToolTab::Cut, ToolTab::Mill}) EXPECT_EQ(TabLastCommand(t), IdleCommandId);
}

TEST_F(PanelLogicTest, AButtonPressedWithoutADrawingIsRememberedForTheTab)
{
    CommandButtonClick(nullptr, 0x0204); // Circle5 with no drawing open
    EXPECT_TRUE(g_started.empty());
    EXPECT_EQ(Beeps(), 0);
    // A drawing is opened; another tab, then back to Circle.
    ToolPanelChange(&w, ToolTab::Line);
    ToolPanelChange(&w, ToolTab::Circle);
    ASSERT_FALSE(g_started.empty());
    EXPECT_EQ(g_started.back(), 0x0204);
    EXPECT_EQ(w.CurrentCommand, 0x0204);
}

TEST_F(PanelLogicTest, ReturningToATabRestartsItsOwnLastCommand)
{
    CommandButtonClick(&w, 0x0408); // Dim9
    ToolPanelChange(&w, ToolTab::Text);
    ToolPanelChange(&w, ToolTab::Dim);
    EXPECT_EQ(g_started, (std::vector<CommandId>{0x0408, 0x0500, 0x0408}));
    // The script and CAM tabs stop the command.
    ToolPanelChange(&w, ToolTab::Cut);
    EXPECT_EQ(w.CurrentCommand, IdleCommandId);
    EXPECT_EQ(TabLastCommand(ToolTab::Dim), 0x0408);
}

TEST_F(PanelLogicTest, ACommandButtonEndsARunningInterruptingFunction)
{
    EXPECT_TRUE(InterruptButtonClick(&w, InterruptWindowMove, true));
    EXPECT_EQ(w.InterruptId, InterruptWindowMove);
    // Grid dialog running: a second interrupting button beeps and stays released.
    EXPECT_FALSE(InterruptButtonClick(&w, InterruptPrint, true));
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(w.InterruptId, InterruptWindowMove);
    // Line3 ends it and starts the rectangle command; the engine released the button.
    CommandButtonClick(&w, 0x0102);
    EXPECT_EQ(w.InterruptId, 0);
    EXPECT_EQ(g_started.back(), 0x0102);
    EXPECT_EQ(f.screen.released, (std::vector<MainButton>{MainButton::WinMoveBtn}));
    EXPECT_EQ(Beeps(), 1);
}

TEST_F(PanelLogicTest, InterruptButtonsWithoutAWindowOrWithAFunctionThatEndsAtOnce)
{
    EXPECT_FALSE(InterruptButtonClick(nullptr, InterruptBoxZoom, true));
    EXPECT_EQ(Beeps(), 1);
    // The grid button never stays down, even while its dialog runs.
    EXPECT_FALSE(InterruptButtonClick(&w, InterruptGridDialog, true));
    EXPECT_EQ(w.InterruptId, InterruptGridDialog);
    EndInterrupt(w);
    // Printing has no handler here: the function ends at once and the button is not left down.
    EXPECT_FALSE(InterruptButtonClick(&w, InterruptPrint, true));
    EXPECT_EQ(w.InterruptId, 0);
}

TEST_F(PanelLogicTest, ReleasingLocalPosLeavesLocalCoordinates)
{
    w.LocalOriginOn = 1;
    w.LocalOriginX = 12.5;
    w.LocalOriginY = -3.0;
    f.canvas.ops.clear();
    EXPECT_FALSE(InterruptButtonClick(&w, InterruptLocalOrigin, false));
    EXPECT_EQ(w.LocalOriginOn, 0);
    EXPECT_EQ(w.LocalOriginX, 0.0);
    EXPECT_EQ(w.LocalOriginY, 0.0);
    EXPECT_EQ(w.InterruptId, 0); // no function was started
    EXPECT_FALSE(f.canvas.ops.empty()); // the mark was erased
}

TEST_F(PanelLogicTest, ACamJobLocksTabsAndKeyboardCommands)
{
    EXPECT_TRUE(ToolPanelChanging());
    EXPECT_TRUE(KeyActionAllowed());
    EXPECT_EQ(Beeps(), 0);
    CamState().CamMode = 1;
    EXPECT_FALSE(ToolPanelChanging());
    EXPECT_FALSE(KeyActionAllowed());
    EXPECT_EQ(Beeps(), 2);
}

TEST_F(PanelLogicTest, KeyActionRemembersItsCommandForItsTab)
{
    const KeyActionSpec* del = nullptr;
    for (const KeyActionSpec& a : KeyCommandActions())
        if (std::string_view(a.name) == "AcDelete") del = &a;
    ASSERT_NE(del, nullptr);
    BeginInterrupt(w, InterruptGridDialog);
    KeyActionStart(&w, *del);
    EXPECT_EQ(w.InterruptId, 0);
    EXPECT_EQ(g_started.back(), 0x0607);
    EXPECT_EQ(TabLastCommand(ToolTab::Edit), 0x0607);
}

TEST(ValueDialogs, RangesCaptionsAndMarks)
{
    const ValueDialogSpec& size = NoteTextSizeDialog();
    const ValueDialogSpec& scale = OutputScaleDialog();
    struct Case {
        const ValueDialogSpec* dialog;
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {&size, "0.05", std::nullopt}, {&size, "0.1", 0.1},  {&size, "25", 25.0},   {&size, "2000", 2000.0},
        {&size, "2000.5", std::nullopt}, {&size, "abc", std::nullopt}, {&size, "4.8mm", 4.8},
        {&scale, "0.5", 0.5},          {&scale, "0.01", 0.01}, {&scale, "100", 100.0}, {&scale, "100.01", std::nullopt},
        {&scale, "0.009", std::nullopt}, {&scale, "", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(AcceptDialogValue(*c.dialog, c.text), c.value) << c.text;

    EXPECT_EQ(NoteTextSizeCaption(25.0), "25.0");
    EXPECT_EQ(NoteTextSizeCaption(3.2), "3.2");
    EXPECT_EQ(OutputScaleCaption(0.5), "0.5/1");
    EXPECT_EQ(OutputScaleCaption(1.5), "1.5/1");
    EXPECT_EQ(OutputScaleCaption(1.0), "1/1");
    EXPECT_TRUE(OutputScaleMarked(0.5));
    EXPECT_FALSE(OutputScaleMarked(1.0));
    EXPECT_EQ(ValueDialogText(3.2), "3.2");
    EXPECT_EQ(ValueDialogText(1.0), "1");
}

// The wire-cut and milling operation buttons are kept in the same table for the CAM tabs.
TEST(CommandButtonTable, CamOperationButtons)
{
    struct Row {
        const char* name;
        const char* hint;
        CommandId id;
    };
    const Row cut[] = {
        {"CutGoBtn", "カット実行", 0x090F},      {"CutCloseBtn", "閉輪郭加工", 0x0900},
        {"CutOpenBtn", "開輪郭加工", 0x0901},    {"CutSingleBtn", "単要素加工", 0x0902},
        {"CutHoleBtn", "穴加工", 0x0903},        {"CutCoreBtn", "コアレス", 0x0904},
        {"Op1Btn", "オプションコード１", 0x0905}, {"Op2Btn", "オプションコード２", 0x0906},
        {"CutExitBtn", "カット終了", 0x0907},
    };
    const Row mill[] = {
        {"MillGoBtn", "ミル実行", 0x0A0F},         {"HandHoleBtn", "穴加工", 0x0A00},
        {"AutoHoleBtn", "自動穴加工", 0x0A01},     {"AutoArearBtn", "自動穴範囲指定", 0x0A02},
        {"ContBtn", "輪郭加工", 0x0A03},           {"ContOfstBtn", "輪郭加工補正付", 0x0A04},
        {"OpenContOfstBtn", "開輪郭加工補正付", 0x0A05}, {"LineContBtn", "線加工", 0x0A06},
        {"PockBtn", "渦巻きポケット", 0x0A07},     {"ZigzagBtn", "ジグザグポケット", 0x0A08},
        {"MouseMillBtn", "マウスミル", 0x0A09},    {"MillExitBtn", "ミル終了", 0x0A0A},
    };
    auto check = [](ToolTab tab, std::span<const Row> rows) {
        auto table = CommandButtonsOf(tab);
        ASSERT_EQ(table.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_STREQ(table[i].name, rows[i].name);
            EXPECT_STREQ(table[i].hint, rows[i].hint);
            EXPECT_EQ(table[i].id, rows[i].id) << rows[i].name;
        }
    };
    check(ToolTab::Cut, cut);
    check(ToolTab::Mill, mill);
    EXPECT_TRUE(CommandButtonsOf(ToolTab::Script).empty());
    // Every id is unique across the panel.
    for (const CommandButtonSpec& b : CommandButtons()) EXPECT_EQ(FindCommandButton(b.id), &b) << b.name;
}

} // namespace
