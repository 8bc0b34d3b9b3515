// The drawing window's routing: a command driven headless by clicks, keys and typed values;
// which input goes where (yes/no, right clicks, masks, scripts, interrupting functions, files);
// the view history, keyboard and wheel zoom, panning and view memories.
#include "tests/support/EngineFixture.h"

#include "engine/InputParser.h"
#include "engine/NeighbourServices.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "view/Transforms.h"
#include "view/DrawingView.h"
#include "engine/CommandTypes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A two-point line as a command step machine: start point, end point, line, undo, restart.
double g_startX, g_startY;
void LineCommand(DrawingWindow& w, int event)
{
    const bool point = event == EventStart || event == EventFreePoint || event == EventRawPoint;
    switch (w.CommandStep) {
    case 0:
        SetPrompt(w, "始点を入力して下さい。");
        SetPickMask(w, PickRawPoint);
        SetInputFlags(w, InputPair | InputRightClick);
        w.CommandStep = 1;
        break;
    case 1:
        if (!point) return Services().Beep();
        g_startX = w.InputX, g_startY = w.InputY;
        SetPrompt(w, " 終点を入力して下さい。");
        w.CommandStep = 2;
        break;
    default:
        if (!point) return Services().Beep();
        if (PushUndo(w, UndoAdded, AddLine(w, false, g_startX, g_startY, w.InputX, w.InputY))) NextUndoGroup(w);
        StartCommand(w, RestartCommandId);
        break;
    }
}

// Records events only.
std::vector<int> g_events;
void EventLog(DrawingWindow&, int event) { g_events.push_back(event); }

struct FakeScript final : ScriptServices {
    bool running = false;
    bool ScriptRunning() const override { return running; }
    void StopScript() override {}
};

struct RoutingTest : ::testing::Test {
    EngineFixture f;
    DrawingWindow& w = f.W();
    FakeScript script;
    RoutingTest()
    {
        g_events.clear();
        f.registrations.Command(0x0100, &LineCommand);
        f.registrations.Command(0x0800, &EventLog);
        f.registrations.Neighbour(&NeighbourServices::script, static_cast<ScriptServices*>(&script));
    }
    // A command that takes whatever the test sets after its start event.
    void StartLog(std::int32_t flags, std::int32_t mask)
    {
        StartCommand(w, 0x0800);
        g_events.clear();
        SetInputFlags(w, flags);
        SetPickMask(w, mask);
    }
};

TEST_F(RoutingTest, ALineCommandDrivenByAClickAndATypedPair)
{
    StartCommand(w, 0x0100);
    EXPECT_EQ(f.screen.LastPrompt(), "始点を入力して下さい。");
    // At scale 1 with the centre at (400, 300), 100 pixels right is 28 mm.
    WindowMouseDown(w, MouseButton::Left, 500, 300, false, false);
    EXPECT_EQ(f.screen.LastPrompt(), "終点を入力して下さい。");
    f.screen.typed.push_back("100,50");
    WindowKeyPress(w, U'1');
    ASSERT_EQ(f.screen.boxOpenedWith, std::vector<std::string>{"1"});
    ASSERT_EQ(w.EntityCount, 1);
    EXPECT_NEAR(BodyDouble(w.EntityBodies[0], 0), 28.0, 1e-9);
    EXPECT_DOUBLE_EQ(BodyDouble(w.EntityBodies[0], 16), 100.0);
    EXPECT_DOUBLE_EQ(BodyDouble(w.EntityBodies[0], 24), 50.0);
    EXPECT_EQ(f.screen.LastPrompt(), "始点を入力して下さい。"); // restarted
    EXPECT_TRUE(f.screen.undoEnabled);

    // Alt then Left undoes, Alt then Right redoes; a plain Left scrolls.
    WindowKeyDown(w, WindowKey::Alt, false);
    WindowKeyDown(w, WindowKey::Left, false);
    EXPECT_TRUE(IsDeleted(w, 0));
    WindowKeyDown(w, WindowKey::Alt, false);
    WindowKeyDown(w, WindowKey::Right, false);
    EXPECT_FALSE(IsDeleted(w, 0));
    const auto origin = w.OriginX;
    WindowKeyDown(w, WindowKey::Left, false);
    EXPECT_FALSE(IsDeleted(w, 0));
    EXPECT_EQ(w.OriginX, origin + Settings().ScrollFac);
}

TEST_F(RoutingTest, WhereClicksAndKeysGo)
{
    constexpr std::int32_t kPickable = PickPoint | PickLine | PickCircle | PickArc;
    struct Row {
        const char* what;
        std::int32_t flags, mask;
        MouseButton button;
        bool ctrl;
        std::vector<int> events;
        int beeps;
    } rows[] = {
        {"yes by the left button", InputYesNo, kPickable, MouseButton::Left, false, {EventYes}, 0},
        {"no by the right button", InputYesNo, kPickable, MouseButton::Right, false, {EventNo}, 0},
        {"right click without InputRightClick beeps", InputPair, kPickable, MouseButton::Right, false, {}, 1},
        {"right click with InputRightClick", InputRightClick, 0, MouseButton::Right, false, {EventFreePoint}, 0},
        {"left click with pick mask 0 beeps", InputRightClick, 0, MouseButton::Left, false, {}, 1},
        {"raw point", 0, PickRawPoint, MouseButton::Left, false, {EventRawPoint}, 0},
        {"nothing to pick beeps", 0, kPickable, MouseButton::Left, false, {}, 1},
        {"Ctrl+click with nothing to cut beeps", InputCtrlClick, kPickable, MouseButton::Left, true, {}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        StartLog(r.flags, r.mask);
        int beeps = f.user.services.beeps;
        WindowMouseDown(w, r.button, 10, 10, false, r.ctrl);
        EXPECT_EQ(g_events, r.events);
        EXPECT_EQ(f.user.services.beeps - beeps, r.beeps);
    }

    // Keys: y/n, End and Backspace only when the step takes them.
    StartLog(InputYesNo, 0);
    for (char32_t c : {U'y', U'N', U'x'}) WindowKeyPress(w, c);
    WindowKeyDown(w, WindowKey::End, false);
    WindowKeyDown(w, WindowKey::Backspace, false);
    EXPECT_EQ(g_events, (std::vector<int>{EventYes, EventNo}));
    StartLog(InputEndKey | InputBackspace, 0);
    WindowKeyDown(w, WindowKey::End, false);
    WindowKeyDown(w, WindowKey::Backspace, false);
    EXPECT_EQ(g_events, (std::vector<int>{EventEndKey, EventBackspace}));
}

TEST_F(RoutingTest, PicksAndIntersections)
{
    AddLine(w, false, -50, 0, 50, 0);
    AddLine(w, false, 10, -50, 10, 50);
    for (EntitySlot s = 0; s < 2; ++s) w.EntityStates[s] |= StateShown;
    w.PageShown[0] = 1;
    StartLog(InputCtrlClick, PickLine);
    // Ctrl+click near the crossing: event 3 at the crossing.
    auto px = static_cast<std::int64_t>(std::lround(10.5 * PixelsPerMillimetre)) + w.CentreX;
    WindowMouseDown(w, MouseButton::Left, px, w.CentreY, false, true);
    ASSERT_EQ(g_events, std::vector<int>{EventIntersection});
    EXPECT_NEAR(w.InputX, 10.0, 1e-9);
    EXPECT_NEAR(w.InputY, 0.0, 1e-9);
    // A plain click far from the crossing picks the horizontal line.
    g_events.clear();
    WindowMouseDown(w, MouseButton::Left, w.CentreX - 100, w.CentreY + 2, false, false);
    EXPECT_EQ(g_events, std::vector<int>{EventPicked});
    EXPECT_EQ(w.PickedEntity, 0);
    // Near the crossing both lines are candidates: a right click moves on, a left click takes it.
    g_events.clear();
    WindowMouseDown(w, MouseButton::Left, px, w.CentreY, false, false);
    ASSERT_EQ(w.CandidatesOffered, 1);
    EXPECT_TRUE(g_events.empty());
    WindowKeyPress(w, U'5'); // a typed key does nothing while candidates are offered
    EXPECT_TRUE(f.screen.boxOpenedWith.empty());
    WindowMouseDown(w, MouseButton::Right, px, w.CentreY, false, false);
    WindowMouseDown(w, MouseButton::Left, px, w.CentreY, false, false);
    EXPECT_EQ(g_events, std::vector<int>{EventPicked});
    EXPECT_EQ(w.CandidatesOffered, 0);
}

TEST_F(RoutingTest, ScriptsTakeClicksAndConfirmedValuesButNotRawPoints)
{
    script.running = true;
    StartLog(InputRightClick | InputNumber, PickRawPoint);
    WindowMouseDown(w, MouseButton::Left, 10, 10, false, false);
    EXPECT_EQ(g_events, std::vector<int>{EventRawPoint}); // raw points go to the command
    EXPECT_EQ(w.ScriptEvent, -1);
    WindowMouseDown(w, MouseButton::Right, 10, 10, false, false);
    EXPECT_EQ(w.ScriptEvent, EventFreePoint);
    // While an event waits for the script, moving the mouse leaves the input point alone.
    const double x = w.InputX;
    WindowMouseMove(w, 300, 300, false, false);
    EXPECT_EQ(w.InputX, x);
    f.screen.typed.push_back("7");
    WindowKeyPress(w, U'7');
    EXPECT_EQ(w.ScriptEvent, EventStart);
    EXPECT_DOUBLE_EQ(w.InputValue, 7);
    EXPECT_EQ(g_events.size(), 1u);
}

TEST_F(RoutingTest, TypedKeysRepeatValueAndTheInputBox)
{
    // No keyboard input: a typed key opens nothing.
    StartLog(0, 0);
    WindowKeyPress(w, U'5');
    WindowKeyDown(w, WindowKey::Kanji, false);
    EXPECT_TRUE(f.screen.boxOpenedWith.empty());

    // Space with a repeat value enters it at once.
    StartLog(InputNumber, 0);
    SetRepeatValue(w, 1, 12.5);
    WindowKeyPress(w, U' ');
    EXPECT_EQ(g_events, std::vector<int>{EventStart});
    EXPECT_DOUBLE_EQ(w.InputValue, 12.5);

    // Without it Space opens the box empty; the Kanji key too. A cancelled box sends nothing.
    SetRepeatValue(w, 0, 0);
    g_events.clear();
    WindowKeyPress(w, U' ');
    WindowKeyDown(w, WindowKey::Kanji, false);
    EXPECT_EQ(f.screen.boxOpenedWith, (std::vector<std::string>{"", ""}));
    EXPECT_TRUE(g_events.empty());

    // A refused value keeps the box's message and sends nothing.
    f.screen.typed.push_back("1,2");
    WindowKeyPress(w, U'1');
    EXPECT_EQ(f.screen.boxErrors, std::vector<std::string>{MsgCommaInNumber});
    EXPECT_TRUE(g_events.empty());
    // An expression is evaluated, shown and confirmed.
    f.screen.typed.push_back("(1+2)*3");
    WindowKeyPress(w, U'(');
    EXPECT_EQ(g_events, std::vector<int>{EventStart});
    EXPECT_DOUBLE_EQ(w.InputValue, 9);
}

TEST_F(RoutingTest, FileInputGivesEventSeven)
{
    StartLog(InputOpenFile, 0);
    w.OpenDialog.Filter = "図面ファイル(*.DG4)|*.DG4";
    f.user.services.files.push_back(std::string("/data/図面/A.DG4"));
    WindowKeyPress(w, U'a');
    EXPECT_EQ(g_events, std::vector<int>{EventFileChosen});
    EXPECT_EQ(w.InputPath, "/data/図面/A.DG4");
    EXPECT_EQ(w.InputText, "/data/\x90\x7d\x96\xca/A.DG4"); // Shift-JIS for the drawing

    // The input box's file button: the save dialog, with the default extension added.
    StartLog(InputTextValue | InputSaveButton, 0);
    w.SaveDialog.DefaultExt = "DG4";
    f.screen.boxResults.push_back(InputBoxResult::Retry);
    f.user.services.files.push_back(std::string("/data/B"));
    WindowKeyPress(w, U'b');
    EXPECT_EQ(g_events, std::vector<int>{EventFileChosen});
    EXPECT_EQ(w.InputPath, "/data/B.DG4");

    // A cancelled dialog sends nothing.
    g_events.clear();
    StartLog(InputSaveFile, 0);
    WindowKeyPress(w, U'c');
    EXPECT_TRUE(g_events.empty());
}

TEST_F(RoutingTest, ViewHistoryHoldsThirtyTwoSteps)
{
    for (int i = 1; i <= 33; ++i) {
        w.OriginX = i;
        PushViewUndo(w);
    }
    EXPECT_EQ(w.ViewUndoCount, 32);
    w.OriginX = 100;
    int beeps = f.user.services.beeps;
    for (int i = 0; i < 32; ++i) ViewUndo(w);
    EXPECT_EQ(f.user.services.beeps, beeps);
    EXPECT_EQ(w.OriginX, 2); // the oldest entry (1) was dropped
    ViewUndo(w);
    EXPECT_EQ(f.user.services.beeps, beeps + 1);
    EXPECT_TRUE(f.user.services.messages.empty());
    for (int i = 0; i < 32; ++i) ViewRedo(w);
    EXPECT_EQ(w.OriginX, 100);
    ViewRedo(w);
    EXPECT_EQ(f.user.services.beeps, beeps + 2);

    // A broken scale in the history is replaced by 1 with the message.
    w.ViewScale = 0.0;
    PushViewUndo(w);
    w.ViewScale = 3.0;
    ViewUndo(w);
    EXPECT_EQ(w.ViewScale, 1.0);
    ASSERT_EQ(f.user.services.messages.size(), 1u);
    EXPECT_EQ(f.user.services.messages[0].text, "Undo 何かへん？");
    EXPECT_EQ(f.user.services.messages[0].caption, "ViewRedo Worninng");
}

TEST_F(RoutingTest, KeyboardAndWheelZoom)
{
    Settings().ZoomFac = 2.0;
    struct {
        WindowKey key;
        double scale;
    } rows[] = {{WindowKey::PageDown, 0.5}, {WindowKey::PageUp, 2.0}};
    for (auto& r : rows) {
        w.ViewScale = 1.0;
        WindowKeyDown(w, r.key, false);
        EXPECT_DOUBLE_EQ(w.ViewScale, r.scale);
    }
    EXPECT_EQ(f.screen.statuses.back(), std::make_pair(StatusBox::Scale, std::string("S 2")));

    // The wheel keeps the world point under the cursor.
    w.ViewScale = 1.0;
    w.OriginX = w.OriginY = 0;
    WorldPoint before = ScreenToWorld(w, 600, 150);
    WindowMouseWheel(w, true, 600, 150, true, true);
    EXPECT_DOUBLE_EQ(w.ViewScale, 2.0);
    WorldPoint after = ScreenToWorld(w, 600, 150);
    EXPECT_NEAR(after.x, before.x, 0.28);
    EXPECT_NEAR(after.y, before.y, 0.28);
    EXPECT_EQ(w.ViewUndoCount, 1);

    int beeps = f.user.services.beeps;
    WindowMouseWheel(w, true, 600, 150, true, false); // outside the client area: nothing
    EXPECT_EQ(f.user.services.beeps, beeps);
    WindowMouseWheel(w, true, 600, 150, false, true); // not the active window: a beep
    EXPECT_EQ(f.user.services.beeps, beeps + 1);
    w.ViewScale = 10000;
    WindowMouseWheel(w, true, 600, 150, true, true); // past the limit: a beep
    EXPECT_EQ(f.user.services.beeps, beeps + 2);
    EXPECT_EQ(w.ViewScale, 10000);
}

TEST_F(RoutingTest, PanningTabAndViewMemories)
{
    WindowMouseDown(w, MouseButton::Middle, 100, 100, false, false);
    EXPECT_EQ(w.ScreenCursor, CursorSizeAll);
    WindowMouseMove(w, 130, 90, true, false);
    EXPECT_EQ(w.OriginX, 30);
    EXPECT_EQ(w.OriginY, -10);
    WindowMouseUp(w, MouseButton::Middle);
    EXPECT_EQ(w.ScreenCursor, CursorDefault);
    ViewUndo(w);
    EXPECT_EQ(w.OriginX, 0);

    // A view memory: store, change, recall.
    w.OriginX = 12;
    w.ViewScale = 4;
    ViewMemory(w, 2, true);
    w.OriginX = 0;
    w.ViewScale = 1;
    ViewMemory(w, 2, false);
    EXPECT_EQ(w.OriginX, 12);
    EXPECT_EQ(w.ViewScale, 4);

    // Tab starts the window move, Shift+Tab the box zoom; Esc ends it and gives the command back
    // its flags.
    StartLog(InputPair, 0);
    WindowKeyDown(w, WindowKey::Tab, true);
    EXPECT_EQ(w.InterruptId, InterruptBoxZoom);
    EXPECT_EQ(w.InputFlags, InputPair | InputRightClick);
    WindowKeyDown(w, WindowKey::Escape, false);
    EXPECT_EQ(w.InterruptId, 0);
    EXPECT_EQ(f.screen.released, std::vector<MainButton>{MainButton::BoxZoomBtn});
    EXPECT_EQ(w.InputFlags, InputPair);
    WindowKeyDown(w, WindowKey::Tab, false);
    EXPECT_EQ(w.InterruptId, InterruptWindowMove);
}

} // namespace
