// The tool panel's rules without widgets: the memory of the last command per tab, the tab change
// and its refusal during a CAM job, the interrupting-function buttons, and the checks of the text
// size and scale dialogs. (Every drafting button is driven through the widgets in
// tests/app/ToolPanel_test.cpp.)
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingCommand.h"

#include "engine/CommandButtons.h"
#include "engine/NeighbourServices.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct PanelLogicTest : ::testing::Test {
    EngineFixture f;
    DrawingWindow& w = f.W();
    PanelLogicTest()
    {
        StartedCommands().clear();
        StartedInterrupts().clear();
        ResetTabLastCommands();
        for (CommandId id : {0x0102, 0x0204, 0x0400, 0x0408, 0x0500, 0x0607, 0xFFFF})
            f.registrations.Command(id, &RecordingCommand);
        f.registrations.Interrupt(InterruptGridDialog, &WaitingInterrupt);
        f.registrations.Interrupt(InterruptWindowMove, &WaitingInterrupt);
    }
    int Beeps() const { return f.user.services.beeps; }
};

// Each drafting tab's memory starts at the first button on that tab, and the record keeps the
// memories in the order Point, Line, Circle, Symbol, Text, Dim, Edit, Move, Calc, while the tabs
// stand Dim before Text; the script and CAM tabs remember nothing.
TEST_F(PanelLogicTest, TabsStartWithTheirFirstButtonsInTheMemoryOrder)
{
    const ToolTab memoryOrder[] = {ToolTab::Point, ToolTab::Line, ToolTab::Circle, ToolTab::Symbol, ToolTab::Text,
                                   ToolTab::Dim,   ToolTab::Edit, ToolTab::Move,   ToolTab::Calc};
    for (std::size_t slot = 0; slot < std::size(memoryOrder); ++slot) {
        const ToolTab tab = memoryOrder[slot];
        ASSERT_FALSE(CommandButtonsOf(tab).empty());
        const CommandId first = CommandButtonsOf(tab).front().id;
        EXPECT_EQ(TabLastCommand(tab), first) << TabSpec(tab).name;
        EXPECT_EQ(TheCommandRecord().TabLastCommand[slot], first) << TabSpec(tab).name;
    }
    for (ToolTab t : {ToolTab::Script, ToolTab::Cut, ToolTab::Mill}) EXPECT_EQ(TabLastCommand(t), IdleCommandId);
}

TEST_F(PanelLogicTest, AButtonPressedWithoutADrawingIsRememberedForTheTab)
{
    CommandButtonClick(nullptr, 0x0204); // Circle5 with no drawing open
    EXPECT_TRUE(StartedCommands().empty());
    EXPECT_EQ(Beeps(), 0);
    // A drawing is opened; another tab, then back to Circle.
    ToolPanelChange(&w, ToolTab::Line);
    ToolPanelChange(&w, ToolTab::Circle);
    ASSERT_FALSE(StartedCommands().empty());
    EXPECT_EQ(StartedCommands().back(), 0x0204);
    EXPECT_EQ(w.CurrentCommand, 0x0204);
}

TEST_F(PanelLogicTest, ReturningToATabRestartsItsOwnLastCommand)
{
    CommandButtonClick(&w, 0x0408); // Dim9
    ToolPanelChange(&w, ToolTab::Text);
    ToolPanelChange(&w, ToolTab::Dim);
    EXPECT_EQ(StartedCommands(), (std::vector<CommandId>{0x0408, 0x0500, 0x0408}));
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
    EXPECT_EQ(StartedCommands().back(), 0x0102);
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
    EXPECT_EQ(StartedCommands().back(), 0x0607);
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

// The rules of the panel's table: a command id is the tab's group (Point 0x00, Line 0x01 ... Calc
// 0x08, Cut 0x09, Mill 0x0A) and an index, one button per id and per name, and after the
// program's start every button starts a command the program has entered. (Each button's widget,
// hint and command are checked on the panels themselves: tests/app/ToolPanel_test.cpp,
// CutPanel_test.cpp, MillPanel_test.cpp.)
TEST(CommandButtonTable, IdsByTabAndEveryButtonStartsAnEnteredCommand)
{
    const std::pair<ToolTab, int> groups[] = {
        {ToolTab::Point, 0x00}, {ToolTab::Line, 0x01}, {ToolTab::Circle, 0x02}, {ToolTab::Symbol, 0x03},
        {ToolTab::Dim, 0x04},   {ToolTab::Text, 0x05}, {ToolTab::Edit, 0x06},   {ToolTab::Move, 0x07},
        {ToolTab::Calc, 0x08},  {ToolTab::Cut, 0x09},  {ToolTab::Mill, 0x0A},
    };
    std::size_t buttons = 0;
    for (const auto& [tab, group] : groups) {
        for (const CommandButtonSpec& b : CommandButtonsOf(tab)) {
            EXPECT_EQ(b.tab, tab) << b.name;
            EXPECT_EQ(CommandGroup(b.id), group) << b.name;
        }
        buttons += CommandButtonsOf(tab).size();
    }
    EXPECT_TRUE(CommandButtonsOf(ToolTab::Script).empty());
    EXPECT_EQ(CommandButtons().size(), buttons);
    // The job buttons: each CAM tab starts with its job's start (index 0x0F) and ends with its end.
    EXPECT_EQ(CommandButtonsOf(ToolTab::Cut).front().id, 0x090F);
    EXPECT_STREQ(CommandButtonsOf(ToolTab::Cut).back().name, "CutExitBtn");
    EXPECT_EQ(CommandButtonsOf(ToolTab::Mill).front().id, 0x0A0F);
    EXPECT_STREQ(CommandButtonsOf(ToolTab::Mill).back().name, "MillExitBtn");

    std::set<std::string> names;
    for (const CommandButtonSpec& b : CommandButtons()) {
        EXPECT_TRUE(names.insert(b.name).second) << b.name;
        EXPECT_EQ(FindCommandButton(b.id), &b) << b.name;
        EXPECT_EQ(FindCommandButton(b.name), &b) << b.name;
    }

    EngineFixture f; // the program started: the subsystems have entered their commands
    for (const CommandButtonSpec& b : CommandButtons())
        EXPECT_NE(FindCommandHandler(b.id), nullptr) << b.name << " starts " << b.command;
}

} // namespace
