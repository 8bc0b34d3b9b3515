// The replay behind zrcmd: start-up, every directive, the transcript and the failures, run in
// process through the same session the tool uses.
#include "engine/CommandEngine.h"
#include "engine/NeighbourServices.h"
#include "core/Settings.h"
#include "model/EntityStore.h"
#include "model/UndoJournal.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/UserServices.h"
#include "tests/support/ReplayFixture.h"
#include "tests/support/SymbolBytes.h"
#include "tools/replay/Transcript.h"
#include "view/SymbolFileCache.h"
#include "tests/support/RegistrationGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

namespace {

// Drawing file loaded by the start-up test, which expects 27 elements from it and its path as the
// window caption; the symbol test does not use it.
const std::string kSample = std::string(ZR_FIXTURES) + "/drawing/sample.DG4";

// A command that records what reaches it; with the "ask" step it asks a yes/no question.
struct Recorded {
    // The three vectors grow together, one entry per call after step 0, so index i of events,
    // points and shifts describes the same delivery.
    std::vector<int> events;
    std::vector<std::pair<double, double>> points;
    std::vector<bool> shifts;
    // Starts as Cancel and changes only when an EventFileChosen arrives and the question is
    // answered.
    MsgResult answer = MsgResult::Cancel;
};
// Global because Recorder is a plain function registered by pointer and so cannot carry state of
// its own; RecorderTest::SetUp resets it before each test.
Recorded g_recorded;
// The id scripts pass to "start 0x0B00" to run Recorder.
constexpr CommandId kRecorder = 0x0B00;

// Step 0 is the set-up call made when the command starts: it sets the prompt, what may be picked,
// which inputs are accepted and the value a space repeats, then moves to step 1 without recording.
// Every later call appends the event, the input point and the shift state.
void Recorder(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) {
        // The "@green" prompt is what InputDirectivesGoThroughTheWindowsRouting sees echoed as
        // "prompt green: green".
        SetPrompt(w, "@green");
        SetPickMask(w, PickPoint | PickLine | PickCircle | PickArc | PickSymbol | PickEllipse);
        SetInputFlags(w, InputPair | InputRightClick | InputCtrlClick | InputEndKey | InputBackspace);
        // 7.5 is the value InputDirectives checks in InputValue after the "space" directive.
        SetRepeatValue(w, 1, 7.5);
        w.CommandStep = 1;
        return;
    }
    g_recorded.events.push_back(event);
    g_recorded.points.emplace_back(w.InputX, w.InputY);
    g_recorded.shifts.push_back(w.ShiftHeld);
    // Only a chosen file asks. The replay answers from its queue of "answer" lines, so a second
    // "file" with nothing queued fails with "empty answer queue".
    if (event == EventFileChosen) g_recorded.answer = Services().MessageBox("上書きしますか。", MsgButtons::YesNo,
                                                                            MsgIcon::Question);
}

class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before the command is registered, so nothing recorded by an earlier test reaches
        // this one.
        g_recorded = Recorded{};
        registrations.Command(kRecorder, &Recorder);
    }
    RegistrationGuard registrations;
};

TEST(Replay, StartUpMakesOneFittedDrawingWindowInTheIdleCommand)
{
    ReplayOptions options;
    // The capacity becomes the window's ElementLimit. With width 801 and height 601, the centre is
    // 400,300 because the odd sizes halve downwards.
    options.capacity = 1000;
    options.width = 801;
    options.height = 601;
    ReplayFixture r(options);
    DrawingWindow& w = r.W();
    EXPECT_EQ(w.CentreX, 400);
    EXPECT_EQ(w.CentreY, 300);
    EXPECT_EQ(w.ViewRect, (std::array<double, 4>{0, 0, 801, 601}));
    EXPECT_EQ(w.ElementLimit, 1000);
    EXPECT_EQ(w.StringLimit, 299);
    EXPECT_EQ(w.CurrentCommand, IdleCommandId);
    EXPECT_EQ(w.PageUsed[0], 1);
    EXPECT_NE(w.ViewScale, 1.0); // fitted to the paper
    EXPECT_EQ(r.Run("click 0 0"), "beep\n"); // the idle command picks nothing

    ReplayOptions in;
    in.drawing = kSample;
    ReplayFixture s(in);
    EXPECT_EQ(s.W().EntityCount, 27);
    EXPECT_EQ(s.W().Caption, kSample);
    // What was on the first picture can be picked: the shown bits are set.
    EXPECT_NE(s.W().EntityStates[2] & StateShown, 0u);

    in.drawing = "/nonexistent/none.DG4";
    std::ostringstream out;
    {
        TestHome home;
        ReplaySession session(out);
        try {
            session.Start(in);
            ADD_FAILURE() << "started";
        } catch (const ReplayFailure& e) {
            EXPECT_EQ(e.Line(), 0);
        }
    }
    EXPECT_EQ(out.str(), "warning: /nonexistent/none.DG4 が開けません\n");
}

TEST(Replay, ACapacityBelowTheDrawingStopsTheReadWithItsMessage)
{
    ReplayOptions in;
    in.drawing = kSample;
    // A capacity of 3 is below the sample's 27 elements, so the read stops at 3. The message's own
    // line break shows as a literal "\n", because the transcript keeps one item to a line.
    in.capacity = 3;
    std::ostringstream out;
    TestHome home;
    ReplaySession session(out);
    session.Start(in);
    EXPECT_EQ(session.Window().EntityCount, 3);
    EXPECT_NE(out.str().find("warning: 図面要素数が設定より多過ぎるので\\n読み込みを途中で打切ります\n"),
              std::string::npos)
        << out.str();
}

TEST_F(RecorderTest, InputDirectivesGoThroughTheWindowsRouting)
{
    ReplayFixture r;
    // The line and a view at scale 1 come first, so that the clicks at 9 1 land close enough to
    // the line to pick it.
    EXPECT_EQ(r.Run("add line 0 0 10 0\nview 0 0 1\nstart 0x0B00"), "prompt green: green\n");
    r.Run("click 9 1\nshift click 9 1\nrclick 3 4\nshift rclick 5 6\nctrl 20 20\nevent 4 7 8\nspace\n"
          "key End\nkey Backspace\ntype 1,2\nshift pick 0 2 0");
    // There are eleven directives but ten entries. The ctrl click at 20 20 finds nothing to cross
    // and adds no entry. So index 4 is "event 4 7 8" (a raw point at 7,8), and both "space" and
    // "type 1,2" arrive as EventStart.
    EXPECT_EQ(g_recorded.events, (std::vector<int>{EventPicked, EventPicked, EventFreePoint, EventFreePoint,
                                                   EventRawPoint, EventStart, EventEndKey, EventBackspace, EventStart,
                                                   EventPicked}));
    EXPECT_EQ(g_recorded.shifts, (std::vector<bool>{false, true, false, true, false, false, false, false, false, true}));
    EXPECT_EQ(g_recorded.points[2], (std::pair<double, double>{3, 4}));
    EXPECT_EQ(g_recorded.points[4], (std::pair<double, double>{7, 8}));
    EXPECT_EQ(g_recorded.points[8], (std::pair<double, double>{1, 2}));
    EXPECT_EQ(r.W().InputValue, 7.5); // the space repeated the value offered
    EXPECT_FALSE(r.W().ShiftHeld);     // only while the input is delivered
    EXPECT_EQ(r.W().PickedEntity, 0);

    // A Ctrl+click where two elements cross gives their crossing.
    r.Run("add line 5 -5 5 5\nctrl 5.5 0.5");
    EXPECT_EQ(g_recorded.events.back(), EventIntersection);
    EXPECT_EQ(g_recorded.points.back(), (std::pair<double, double>{5, 0}));

    // A typed value with a character outside a number is reported as an input error and delivers
    // nothing.
    EXPECT_EQ(r.Run("type 1,x"), "input-error: 不正な文字が混じっています\n");
    EXPECT_EQ(r.Run("type 10+5,2"), ""); // shown back, then confirmed
    EXPECT_EQ(g_recorded.points.back(), (std::pair<double, double>{15, 2}));
}

TEST_F(RecorderTest, FilesAndQuestions)
{
    ReplayFixture r;
    r.Run("start 0x0B00\nanswer yes");
    EXPECT_EQ(r.Run("file /tmp/図面.DG4"), "ask: 上書きしますか。 -> yes\n");
    EXPECT_EQ(g_recorded.events.back(), EventFileChosen);
    EXPECT_EQ(g_recorded.answer, MsgResult::Yes);
    EXPECT_EQ(r.W().InputPath, "/tmp/図面.DG4");
    EXPECT_EQ(r.W().InputText, "/tmp/\x90\x7d\x96\xca.DG4"); // Shift-JIS
    try {
        r.Run("file /tmp/b.DG4");
        ADD_FAILURE() << "no answer left";
    } catch (const ReplayFailure& e) {
        EXPECT_NE(std::string(e.what()).find("empty answer queue"), std::string::npos);
    }
    // An answer word the queue does not accept fails the script instead of being queued.
    EXPECT_THROW(r.Run("answer maybe"), ReplayFailure);
}

TEST(Replay, ViewPageShowAndLocal)
{
    ReplayFixture r;
    DrawingWindow& w = r.W();
    // OriginX is -round(10 × 2 / 0.28) = -round(71.4) = -71. The Y value, -143, comes from 20 × 2
    // / 0.28 = 142.9.
    r.Run("view 10 -20 2");
    EXPECT_EQ(w.ViewScale, 2.0);
    EXPECT_EQ(w.OriginX, -71); // -round(10 x 2 / 0.28)
    EXPECT_EQ(w.OriginY, -143);
    r.Run("view 0.07 0 1");    // 0.25 pixel: rounds to 0
    EXPECT_EQ(w.OriginX, 0);
    r.Run("view 0.14 -0.14 1"); // half a pixel: away from zero
    EXPECT_EQ(w.OriginX, -1);
    EXPECT_EQ(w.OriginY, -1);
    // A scale of 0 and a scale of 10001 both fail as out of range.
    EXPECT_THROW(r.Run("view 0 0 0"), ReplayFailure);
    EXPECT_THROW(r.Run("view 0 0 10001"), ReplayFailure);
    r.Run("fit");
    EXPECT_NE(w.ViewScale, 1.0);

    // The right click begins the line command's work. Switching to page 3 marks that page used and
    // restarts the command at step 1.
    r.Run("start 0x0100\nrclick 0 0\npage 3");
    EXPECT_EQ(w.CurrentPage, 3);
    EXPECT_EQ(w.PageUsed[3], 1);
    EXPECT_EQ(w.CommandStep, 1); // the command began again
    // The point is added while page 3 is current, so its header carries page 3. Page 0 is hidden
    // and then made current, and becoming current shows it again, while page 3 stays hidden.
    r.Run("add point 1 1\nshow 3 off\nshow 0 off\npage 0");
    EXPECT_EQ(w.CurrentPage, 0);
    EXPECT_EQ(w.PageShown[0], 1);
    EXPECT_EQ(w.PageShown[3], 0);
    EXPECT_EQ(HeaderPage(w.EntityHeaders[0]), 3);
    // Pages run from 0 to 255, the same range ParseIntegerIn checks for "page".
    EXPECT_THROW(r.Run("page 256"), ReplayFailure);
    EXPECT_THROW(r.Run("show 1 maybe"), ReplayFailure);

    r.Run("local 5 6");
    EXPECT_EQ(w.LocalOriginOn, 1);
    EXPECT_EQ(w.LocalOriginX, 5);
    EXPECT_TRUE(r.Session().Screen().pressed.count(MainButton::LocalPosBtn));
    // The point typed as 1,1 is element 1, because element 0 is the page-3 point. It is stored at
    // x = 1 + 5 = 6, so typed input is offset by the local origin 5,6.
    r.Run("start 0x0000\ntype 1,1"); // typed coordinates are local
    EXPECT_EQ(BodyDouble(w.EntityBodies[1], 0), 6);
    r.Run("local off");
    EXPECT_EQ(w.LocalOriginOn, 0);
    EXPECT_FALSE(r.Session().Screen().pressed.count(MainButton::LocalPosBtn));
}

TEST(Replay, SwitchesAndButtons)
{
    ReplayFixture r;
    r.Run("set CurrentLineType 6\nset CurrentPen 8\nset CopyMode 1\nset SlantSwitch 1\nset ScreenColor 1\n"
          "set CamMode 2\nset CamCutToLeft 0");
    EXPECT_EQ(Settings().CurrentLineType, 6);
    EXPECT_EQ(Settings().CurrentPen, 8);
    EXPECT_EQ(Settings().CopyMode, 1);
    EXPECT_EQ(Settings().SlantSwitch, 1);
    EXPECT_EQ(Settings().ScreenColor, 1);
    EXPECT_EQ(CamState().CamMode, 2);
    EXPECT_EQ(CamState().CamCutToLeft, 0);
    // Each line fails on its own: line type 7 is out of range, the setting name is unknown, the
    // value is missing, the button is unknown, and "undo" takes no argument.
    for (const char* bad : {"set CurrentLineType 7", "set Nothing 1", "set CurrentPen", "press Nothing", "undo 1"})
        EXPECT_THROW(r.Run(bad), ReplayFailure) << bad;

    // CAM mode is set back to 0 before drawing. The two typed points then make two undo groups.
    r.Run("set CamMode 0\nstart 0x0000\ntype 1,1\ntype 2,2");
    // Three undos meet only two groups. The button and the directive each take one group back and
    // print a prompt, and the third undo finds nothing and prints nothing, leaving UndoGroupNo at
    // 0.
    EXPECT_EQ(r.Run("press UndoBtn\nundo\nundo"), "prompt: 点座標入力して下さい。\nprompt: 点座標入力して下さい。\n");
    EXPECT_EQ(UndoJournal().UndoGroupNo, 0);
    // Three redos likewise bring back only the two groups, so UndoGroupNo returns to 2.
    r.Run("redo\npress RedoBtn\nredo");
    EXPECT_EQ(UndoJournal().UndoGroupNo, 2);
}

TEST(Replay, AddFormsAndTheEntityList)
{
    ReplayFixture r;
    const std::string out = r.Run(
        "set CurrentLineType 2\nset CurrentPen 5\n"
        "add point 1.5 -2.25\nadd line 0 0 100 50\nadd circle 10 10 5\nadd arc 10 10 5 0.5 2\n"
        "add ellipse 1 2 0.3 20 10 0 3\nadd symbol BOLT.ZRS 3 4 0.25 2\n"
        "add note 10 20 0 3.5 \"a \\\"b\\\"\"\nset SlantSwitch 1\n"
        "add raw 16 " + std::string(64, '0') + "000000000000f03f" + std::string(24, 'f') + std::string(24, '0') + "\n"
        "add raw 34 0000803f00000040000040400000804" + std::string(96, '0') + "0\n"
        "set SlantSwitch 0\nadd curve 0 0 1 0.5 2 1 3 1.5 4 2 5 2.5 6 3 7 3.5 8 4\nadd hatch 0 1 2 3 4 5 6 7\n"
        "add line 0 0 0 0\nlist");
    // The circle is listed as a full arc from 0 to 6.283185307179586. Entries added while
    // SlantSwitch is 1 carry "s" in the sixth column.
    EXPECT_EQ(out,
              "list 12 2\n"
              "0 0 0 2 5 - 1.5 -2.25\n"
              "1 1 0 2 5 - 0 0 100 50\n"
              "2 2 0 2 5 - 10 10 5 0 6.283185307179586\n"
              "3 3 0 2 5 - 10 10 5 0.5 2\n"
              "4 5 0 2 5 - 1 2 0.3 20 10 0 3\n"
              "5 4 0 2 5 - 3 4 0.25 2 \"BOLT.ZRS\"\n"
              "6 32 0 2 5 - 10 20 0 3.5 \"a \\\"b\\\"\"\n"
              "7 16 0 0 5 s " + std::string(64, '0') + "000000000000f03f" + std::string(24, 'f') + " - - -\n"
              "8 34 0 2 5 s 1 2 3 4\n"
              "9 6 0 2 5 c 8 0 0 1 0.5 2 1 3 1.5 4 2 5 2.5 6 3 7 3.5\n"
              "10 6 0 2 5 - 1 8 4\n"
              "11 7 0 2 5 - 2 0 1 2 3 4 5 6 7\n");
    // Every malformed form fails with ReplayFailure and adds nothing: a missing kind, an unknown
    // kind, too few numbers, a raw type or hex length that does not fit, an odd hatch list, and
    // hex that is not hex.
    for (const char* bad : {"add", "add thing 1", "add point 1", "add curve 0 0 1 1", "add raw 9 00", "add raw 16 0",
                            "add hatch 1 2 3", "add raw 16 " "zz"})
        EXPECT_THROW(r.Run(bad), ReplayFailure) << bad;
}

TEST(Replay, TheContourListPrintedAndWritten)
{
    TestHome home;
    ReplayFixture r;
    // With nothing chosen, the contour prints zero counts and no rows.
    EXPECT_EQ(r.Run("contour"), "contour 0 0 0\n");
    // The arc is added at view scale 2, then picked under command 0x0701, giving the one-row
    // contour checked next.
    r.Run("view 0 0 2\nadd arc 1 2 3 0.5 1.5\nstart 0x0701\npick 0 10 10");
    EXPECT_EQ(r.Run("contour"), "contour 1 1 0\n2 0 -1 1 2 3 0.5 1.5\n");
    const std::filesystem::path bin = home.Root() / "c.bin";
    r.Run("contour-bin \"" + bin.string() + "\"");
    // A contour of that single arc writes 52 bytes.
    EXPECT_EQ(std::filesystem::file_size(bin), 52u);
    for (const char* bad : {"contour 1", "contour-bin", "contour-bin /no/such/folder/c.bin"})
        EXPECT_THROW(r.Run(bad), ReplayFailure) << bad;
}

TEST(Replay, TheTranscriptKeepsOneItemALine)
{
    std::ostringstream text;
    Transcript t(text);
    t.Beep();
    t.Warning("w");         // takes the beep before it
    t.Beep();
    t.Box("a\nb\rc");
    t.Ask("q", "no");
    t.Prompt("blue", "p");
    t.Report("one\r\ntwo\r\n");
    t.Beep();
    t.Flush();
    EXPECT_EQ(text.str(), "warning: w\nbeep\nbox: a\\nb\\rc\nask: q -> no\nprompt blue: p\nreport: one\nreport: two\nbeep\n");
    EXPECT_EQ(NumberText(0.1), "0.1");
    EXPECT_EQ(NumberText(0.1f), "0.1");
    // A float widened to double prints every digit it carries, so the float overload must be the
    // one that gives "0.1".
    EXPECT_EQ(NumberText(static_cast<double>(0.1f)), "0.10000000149011612");
}

TEST(Replay, AFullTableShowsTheDataLimitMessageAsABox)
{
    ReplayOptions options;
    options.capacity = 1;
    ReplayFixture r(options);
    // With capacity 1, the second point is refused with a beep and a box, not a warning, and the
    // count stays at 1.
    EXPECT_EQ(r.Run("add point 0 0\nadd point 1 1"), "beep\nbox: データ量が設定値を超えました\n");
    EXPECT_EQ(r.W().EntityCount, 1);
}

TEST(Replay, FailuresNameTheirLine)
{
    ReplayFixture r;
    // Each bad line follows a comment and a blank line, so a reported line above 0 shows that the
    // count includes lines that carry no directive.
    for (const char* bad : {"Start 0x0100", "nothing", "shift list", "shift", "start 0x10000", "click 1", "pick 0 1 1",
                            "key F1", "event 1 2", "type a b"}) {
        try {
            r.Run(std::string("# comment\n\n") + bad);
            ADD_FAILURE() << bad;
        } catch (const ReplayFailure& e) {
            EXPECT_GT(e.Line(), 0) << bad;
        }
    }
    // Command 0x0005 confirmed with "y" deletes element 0, so picking it afterwards fails.
    r.Run("add point 0 0\nstart 0x0005\nkey y");
    EXPECT_THROW(r.Run("pick 0 0 0"), ReplayFailure); // deleted
}

} // namespace

// A page of forty placed symbols of one file keeps the contents read once, however often it is
// redrawn, until the file changes.
TEST(ReplaySymbols, ARedrawReadsEachSymbolFileOnce)
{
    ReplayFixture r;
    const std::filesystem::path folder = ProgramFolder(Folder::Symbol);
    std::filesystem::create_directories(folder);
    Bytes file = V1Header();
    file << Record(0x01, 0, {0, 0, 4, 0, 0});
    StoreBytes(folder / "BOLT.ZRS", file);
    std::string script = "view 0 0 1\n";
    // The forty symbols sit at x = 0, 5, …, 195, all from the same file.
    for (int i = 0; i < 40; ++i) script += "add symbol BOLT.ZRS " + std::to_string(i * 5) + " 0 0 1\n";
    r.Run(script);
    const auto drawn = CachedSymbolFile(folder / "BOLT.ZRS");
    r.Run("redraw\nredraw\nredraw");
    // The cached contents after three redraws equal those cached after the first drawing, so
    // redrawing did not replace them.
    EXPECT_EQ(CachedSymbolFile(folder / "BOLT.ZRS"), drawn);
}
