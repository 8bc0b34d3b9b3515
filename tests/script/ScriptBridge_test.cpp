// The script bridge driven as the user drives it: scripts run on the replayed drawing window, their
// waits answered by clicks, picks, typed values and the stop command routed as the window routes
// them (RouteInputEvent), questions answered by the scripted services.
#include "engine/WindowInput.h"
#include "model/EntityStore.h"
#include "model/StringTable.h"
#include "model/UndoJournal.h"
#include "tests/support/ScriptedServices.h"
#include "platform/base/Sjis.h"
#include "script/ScriptBridge.h"
#include "tests/support/ReplayFixture.h"
#include "tools/replay/ReplayScriptHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A replayed session with a script host. Setup lines (drawing-script directives) run at once or
// queue as the script's events; Run returns the script's writeln lines joined with '|'.
class BridgeRun {
public:
    // The options go to the replay fixture; AFullStoreStopsEvenAQuery gives a capacity of 2 so two
    // points fill the entity store.
    explicit BridgeRun(const ReplayOptions& options = {}) : r(options) {}

    // Setup lines go to the host numbered from 1 before the run, the UTF-8 script is converted to
    // Shift-JIS for the host, and what the fixture wrote becomes transcript, which Has searches.
    std::string Run(std::string_view utf8Script, std::string_view lines = "")
    {
        std::istringstream in{std::string(lines)};
        std::string line;
        int number = 0;
        while (std::getline(in, line)) host.AddLine(++number, line);
        result = host.Run(Utf8ToSjis(utf8Script));
        transcript = r.TakeWritten();
        std::string joined;
        std::istringstream out(transcript);
        // Only lines beginning "writeln: " count; their 9-character prefix is cut and the rest
        // joined with '|', so writeln lines a and b give "a|b" and a run that writes none gives
        // "".
        while (std::getline(out, line))
            if (line.rfind("writeln: ", 0) == 0) joined += (joined.empty() ? "" : "|") + line.substr(9);
        return joined;
    }
    bool Has(std::string_view line) const
    {
        // A newline put before the transcript and around the sought text makes the match
        // whole-line: "beep" finds a line "beep" but not "beeps", and the last line matches only
        // if the transcript ends with a newline.
        return ("\n" + transcript).find("\n" + std::string(line) + "\n") != std::string::npos;
    }
    DrawingWindow& W() { return r.W(); }

    // r is declared before host because members are built in declaration order and host's
    // initializer reads r.Session().
    ReplayFixture r;
    ReplayScriptHost host{r.Session()};
    // This is false until the first Run, then what the host's last run returned: a stopped run
    // gives true, one ending on an error false.
    bool result = false;
    std::string transcript;
};

EntityHeader Header(const DrawingWindow& w, EntitySlot s) { return w.EntityHeaders[static_cast<std::size_t>(s)]; }

TEST(ScriptBridge, ErrorsReportTheirTextAndPlace)
{
    BridgeRun b;
    b.Run("begin\n  Writeln('a')\n  Writeln('b')\nend.");
    EXPECT_FALSE(b.result);
    EXPECT_EQ(SjisToUtf8(TheScriptRun().StatusText), " ; が必要です");
    EXPECT_EQ(TheScriptRun().ErrorLine, 3);
    EXPECT_EQ(TheScriptRun().ErrorColumn, 3);
    EXPECT_EQ(TheScriptRun().ErrorPos, 23u);
    EXPECT_TRUE(b.Has("beep"));
    EXPECT_FALSE(TheScriptRun().ScriptRunning);
    // A failure raised by a host function is a run error the script can catch.
    EXPECT_EQ(b.Run("var r: Double; begin try r := StrToFloat('1,5') except Writeln('caught') end;"
                    " r := StrToFloat('x') end."),
              "caught");
    // The first StrToFloat failure is inside try and is caught; the second, at column 84, is not,
    // and it ends the run.
    EXPECT_TRUE(b.Has("end: error -32759 1:84"));
    EXPECT_EQ(SjisToUtf8(TheScriptRun().StatusText), " 'x' は正しい実数ではありません");
    EXPECT_EQ(b.Run("begin Writeln(IntToStrF('%s', 1)) end."), "");
    EXPECT_TRUE(b.Has("status: 書式 '%s' が引数と合いません"));
    // The shifts are refused as the other words the language does not take.
    b.Run("var i: Integer; begin i := 1 shl 3 end.");
    EXPECT_FALSE(b.result);
    EXPECT_EQ(SjisToUtf8(TheScriptRun().StatusText), " コマンドはサポートされません");
    EXPECT_EQ(TheScriptRun().ErrorColumn, 30);
}

TEST(ScriptBridge, StopsWhileWaitingAndBeforeARun)
{
    BridgeRun b;
    // Stop while GetPos waits: false at once, the run ends at the next statement.
    EXPECT_EQ(b.Run("var x, y: Double; begin if GetPos(x, y) then Writeln('point'); Writeln('after') end.", "stop"),
              "");
    EXPECT_TRUE(b.result);
    EXPECT_TRUE(b.Has("end: stopped"));
    EXPECT_EQ(SjisToUtf8(TheScriptRun().StatusText), " ユーザーによる停止");
    // A stop with no run: the next run starts afresh.
    StopScript();
    // A stop with no run leaves the window's script event at 255, and the following run is not
    // affected.
    EXPECT_EQ(b.W().ScriptEvent, 255);
    EXPECT_EQ(b.Run("begin Writeln('ran') end."), "ran");
    EXPECT_TRUE(b.Has("end: normal"));
    // No event left for a wait: the run stops.
    EXPECT_EQ(b.Run("var x, y: Double; begin GetPos(x, y); Writeln('no') end."), "");
    EXPECT_TRUE(b.Has("stop: no event left"));
}

TEST(ScriptBridge, ARunsDrawingIsOneUndoGroupEvenAfterAnError)
{
    BridgeRun b;
    // i - i is 0, so the div raises after the three drawing calls; the error does not take them
    // back.
    EXPECT_EQ(b.Run("var i: Integer; begin Point(1, 1); Line(0, 0, 10, 0); Circle(5, 5, 2); i := 1 div (i - i) end."),
              "");
    EXPECT_FALSE(b.result);
    ASSERT_EQ(b.W().EntityCount, 3);
    EXPECT_EQ(UndoJournal().UndoGroupNo, 1);
    // One group holds one record per drawn entity, so the single undo below deletes all three.
    EXPECT_EQ(UndoJournal().UndoCount, 3);
    b.r.Run("undo");
    for (EntitySlot s = 0; s < 3; ++s) EXPECT_TRUE(IsDeleted(b.W(), s)) << s;
    EXPECT_EQ(UndoJournal().UndoGroupNo, 0);
}

TEST(ScriptBridge, SystemAndMathFunctions)
{
    BridgeRun b;
    // Worked values: the diagonals of the 10 by 10 square cross at 5,5. The line y = 3 meets the
    // circle of centre (3, 3) and radius 5 at x = -2 and 8, which are 10 apart. Concentric circles
    // never meet. Circles of radius 5 with centres 10 apart touch once, at x = 5. Angles are in
    // degrees, so cos(60) is 0.5. A zero-length direction gives 90.
    EXPECT_EQ(b.Run("var x, y, x2, y2: Double; n: Integer; begin"
                    " Writeln(IntToStr(Random(0)) + ' ' + IntToStr(Random(1)));"
                    " if not LineLineCross(0, 0, 10, 0, 0, 5, 10, 5, x, y) then Writeln('parallel');"
                    " if LineLineCross(0, 0, 10, 10, 0, 10, 10, 0, x, y) then Writeln(FloatToStr(x) + ',' + FloatToStr(y));"
                    " n := LineArcCross(-10, 3, 10, 3, 3, 3, 5, x, y, x2, y2);"
                    " Writeln(IntToStr(n) + ' ' + FloatToStr(Distance(x, y, x2, y2)));"
                    " Writeln(IntToStr(ArcArcCross(0, 0, 10, 0, 0, 2, x, y, x2, y2)) + ' ' +"
                    "   IntToStr(ArcArcCross(0, 0, 5, 10, 0, 5, x, y, x2, y2)) + ' ' + FloatToStr(x));"
                    " Writeln(FloatToStr(PosToAngl(0, 0, 0, -1)) + ' ' + FloatToStr(PosToAngl(0, 0, 1, 0)) + ' ' +"
                    "   FloatToStr(PosToAngl(0, 0, -1, 0)) + ' ' + FloatToStr(PosToAngl(2, 2, 2, 2)));"
                    " x := 350; y := 10; AnglCheck(x, y); Writeln(FloatToStrF('%.9f', x) + ' ' + FloatToStrF('%.9f', y));"
                    " Writeln(FloatToStr(cos(60)) + ' ' + FloatToStr(ArcCos(0)) + ' ' + FloatToStr(RadToDeg(Pi)) + ' ' +"
                    "   FloatToStr(Abs(-2)) + ' ' + FloatToStr(Log(1)));"
                    " if IsNumeric('7') and not IsNumeric('a') then Writeln('digits')"
                    " end."),
              "0 0|parallel|5,5|2 10|0 1 5|270 0 180 90|-10.000000000 10.000000000|0.5 90 180 2 0|digits");
    // Random draws from C's classic generator, seeded with 1 at start.
    ScriptRunState& run = TheScriptRun();
    // Reseeding with 1 restarts the sequence: the first draw below 32768 is 16838, and the second,
    // 5758, is taken modulo the negative bound with C's % operator.
    run.RandomSeed = 1;
    EXPECT_EQ(ScriptRandomBelow(32768), 16838);
    EXPECT_EQ(ScriptRandomBelow(-10), 5758 % -10);
}

TEST(ScriptBridge, DrawingFunctionsRefuseDegenerateInput)
{
    BridgeRun b;
    // A drawing call returns the new entity's slot, or -1 when refused. The eight degenerate calls
    // are refused, and only the empty-text Text and the ArrowText with text draw, at slots 0 and
    // 1.
    EXPECT_EQ(b.Run("begin Writeln(IntToStr(Line(0, 0, 0.00004, 0)) + ' ' + IntToStr(Circle(0, 0, 0.00001)) + ' ' +"
                    " IntToStr(Text(0, 0, 0, 0.005, 'a')) + ' ' + IntToStr(Text(0, 0, 0, 150, 'a')) + ' ' +"
                    " IntToStr(Symbol(0, 0, 0, 1, '')) + ' ' + IntToStr(ArrowText(0, 0, 0.001, 0, 'a')) + ' ' +"
                    " IntToStr(ArrowText(0, 0, 5, 5, '')) + ' ' + IntToStr(DimVertical(0, 0, 5, 0.0005, 1, 1, 'x')) + ' ' +"
                    " IntToStr(Text(1, 2, 90, 3.5, '')) + ' ' + IntToStr(ArrowText(0, 0, 5, 5, 'n'))) end."),
              "-1 -1 -1 -1 -1 -1 -1 -1 0 1");
    const DrawingWindow& w = b.W();
    ASSERT_EQ(w.EntityCount, 2);
    const EntityBody& note = w.EntityBodies[0];
    EXPECT_EQ(HeaderKind(Header(w, 0)), KindNote);
    // In the note's body, offset 16 holds the string index, here -1; offset 0 holds x, offset 8
    // the angle and offset 12 the height.
    EXPECT_EQ(BodyInt32(note, 16), -1); // a note without text
    EXPECT_FLOAT_EQ(BodyFloat(note, 0), 1.0f);
    // The 90 given to Text is stored as π/2, so angles are kept in radians.
    EXPECT_FLOAT_EQ(BodyFloat(note, 8), static_cast<float>(M_PI / 2));
    EXPECT_FLOAT_EQ(BodyFloat(note, 12), 3.5f);
    const EntityBody& leader = w.EntityBodies[1];
    EXPECT_EQ(HeaderKind(Header(w, 1)), KindLeaderNote);
    EXPECT_FLOAT_EQ(BodyFloat(leader, 0), 5.0f); // the note at (tx, ty), the leader from (ax, ay)
    EXPECT_FLOAT_EQ(BodyFloat(leader, 8), 0.0f);
    EXPECT_EQ(GetString(w, BodyInt32(leader, 16)), "n");
}

TEST(ScriptBridge, PagesLineTypesPensAndQueries)
{
    BridgeRun b;
    // ActivePage(300) leaves the page at 0. Line type 7 and pen 9 are refused, so the system
    // values stay 3 and 5, and the line is drawn with them.
    EXPECT_EQ(b.Run("begin ActivePage(300); Writeln(IntToStr(GetActivePage)); LineType(3); PenNo(5); LineType(7);"
                    " PenNo(9); Writeln(IntToStr(GetSysLineType) + ' ' + IntToStr(GetSysPenNo)); Line(0, 0, 1, 0);"
                    " Writeln(FloatToStr(GetScale) + ' ' + FloatToStr(GetDimParmA) + ' ' + FloatToStr(GetDimParmF));"
                    " ActivePage(2); Writeln(IntToStr(GetActivePage)) end."),
              "0|3 5|1 2.5 1|2");
    const DrawingWindow& w = b.W();
    EXPECT_EQ(HeaderLineType(Header(w, 0)), 3);
    EXPECT_EQ(HeaderPen(Header(w, 0)), 5);
    EXPECT_EQ(w.CurrentPage, 2);
    EXPECT_TRUE(w.PageUsed[2] && w.PageShown[2]);
    // Changing the page empties the journal (the line's record with it).
    EXPECT_EQ(UndoJournal().UndoCount, 0);
}

TEST(ScriptBridge, EraseOnlyWhatTheCurrentPageShows)
{
    BridgeRun b;
    // This draws lines at slot 0 on page 0 and slot 1 on page 1; the replay then adds a curve at
    // slot 2 and a hatch at slot 3.
    b.Run("begin Line(0, 0, 10, 0); ActivePage(1); Line(0, 0, 10, 0) end.");
    b.r.Run("add curve 0 0 5 5 10 0\nadd hatch 0 0 1 1");
    b.W().Modified = 0;
    // Slot 0 lies on a page not shown, slots 2 and 3 are refused as well, and 9 and -1 name no
    // entity, so each call gives 0 and nothing marks the drawing modified.
    EXPECT_EQ(b.Run("begin Writeln(IntToStr(Ord(Erase(0))) + IntToStr(Ord(Erase(2))) + IntToStr(Ord(Erase(3))) +"
                    " IntToStr(Ord(Erase(9))) + IntToStr(Ord(Erase(-1)))) end."),
              "00000");
    EXPECT_EQ(b.W().Modified, 0);
    EXPECT_EQ(b.Run("begin Writeln(IntToStr(Ord(Erase(1)))); Writeln(IntToStr(Ord(Erase(1)))) end."), "1|1");
    EXPECT_TRUE(IsDeleted(b.W(), 1));
    EXPECT_EQ(b.W().Modified, 1); // no undo record, but closing asks before the change is lost
    EXPECT_EQ(UndoJournal().UndoCount, 1); // the first run's line on page 1
}

TEST(ScriptBridge, AFullStoreStopsEvenAQuery)
{
    ReplayOptions options;
    options.capacity = 2;
    BridgeRun b(options);
    // Two points fill the two-entity store, and the run then stops at the GetScale query instead
    // of failing: 'no' is never written and the result is true.
    EXPECT_EQ(b.Run("var s: Double; begin Point(0, 0); Point(1, 1); s := 7; s := GetScale; Writeln('no') end."), "");
    EXPECT_TRUE(b.result);
    EXPECT_TRUE(b.Has("end: stopped"));
    EXPECT_EQ(b.W().EntityCount, 2);
    EXPECT_EQ(UndoJournal().UndoGroupNo, 1); // what was drawn is one group
}

TEST(ScriptBridge, WaitsTakeClicksPicksAndTypedPoints)
{
    BridgeRun b;
    b.r.Run("add line 0 0 100 0\nadd circle 50 50 10\nadd symbol S 20 20 0 1\nadd arc 0 0 30 0 1");
    const char* script =
        "var x, y, d1, d2, d3, d4, d5: Double; ty, n: Integer; begin"
        " GetPos(x, y); Writeln(FloatToStr(x) + ' ' + FloatToStr(y));"
        " GetMousePos(x, y); Writeln(FloatToStr(x) + ' ' + FloatToStr(y));"
        " GetPos(x, y); Writeln(FloatToStr(x) + ' ' + FloatToStr(y));"
        " GetPos(x, y); Writeln(FloatToStr(x) + ' ' + FloatToStr(y));"
        " d1 := 9; ty := 7; n := Hit(ty, d1, d2, d3, d4, d5); Writeln(IntToStr(n) + ' ' + IntToStr(ty) + ' ' + FloatToStr(d1));"
        " n := GetArcInfo(x, y, d1, d2, d3); Writeln(IntToStr(n) + ' ' + FloatToStr(d2) + ' ' + FloatToStr(d3));"
        " n := GetLineInfo(x, y, d1, d2); Writeln(IntToStr(n) + ' ' + FloatToStr(d1));"
        " n := Hit(ty, d1, d2, d3, d4, d5); Writeln(IntToStr(n) + ' ' + IntToStr(ty) + ' ' + FloatToStr(d5))"
        " end.";
    // The waits take the events in the order they reach them; in the last result, 57.2957795130823
    // is 180/π, one radian written in degrees.
    EXPECT_EQ(b.Run(script, "pick 0 30 2\ntype 3,4\nrclick 7 8\npick 2 20 20\n"
                            "rclick 1 1\npick 1 50 60\npick 0 1 0\npick 3 30 1"),
              "0 0|0 0|3 4|7 8|-1 7 0|1 0 360|0 100|3 3 57.2957795130823");
    // The right click during Hit is refused (no right clicks asked for) and the wait goes on.
    EXPECT_TRUE(b.Has("wait: Hit 0x3f 0x0"));
    EXPECT_TRUE(b.Has("wait: GetArcInfo 0xc 0x0"));
    EXPECT_TRUE(b.Has("wait: GetLineInfo 0x2 0x0"));
    EXPECT_TRUE(b.Has("beep"));
    // The run's end puts the window's input back to rest.
    EXPECT_EQ(b.W().PickMask, 0);
    EXPECT_EQ(b.W().InputFlags, 0);
}

TEST(ScriptBridge, ContourSeekAndInfo)
{
    BridgeRun b;
    b.r.Run("add circle 50 50 10\nadd line 0 0 10 0\nadd line 10 0 10 10\nadd line 10 10 0 0");
    // The pick on the circle (slot 0) gives a one-element contour, and ContInfo(len), one past the
    // end, returns -1. The pick near the first line walks the triangle and gives three elements of
    // type 1.
    EXPECT_EQ(b.Run("var n, len, et, k: Integer; v1, v2, v3, v4, v5: Double; begin"
                    " n := ContSeek(len); Writeln(IntToStr(n) + ' ' + IntToStr(len));"
                    " n := ContInfo(0, et, v1, v2, v3, v4, v5);"
                    " Writeln(IntToStr(n) + ' ' + IntToStr(et) + ' ' + FloatToStr(v1) + ' ' + FloatToStr(v2) + ' ' +"
                    "   FloatToStr(v3) + ' ' + FloatToStr(v4) + ' ' + FloatToStr(v5));"
                    " Writeln(IntToStr(ContInfo(len, et, v1, v2, v3, v4, v5)) + ' ' + IntToStr(et));"
                    " n := ContSeek(len); Writeln(IntToStr(n) + ' ' + IntToStr(len));"
                    " for k := 0 to len - 1 do begin ContInfo(k, et, v1, v2, v3, v4, v5); Writeln(IntToStr(et)) end"
                    " end.",
                    "pick 0 60 50\npick 1 5 -1"),
              "3 1|0 4 50 50 10 0 360|-1 4|2 3|1|1|1");
}

TEST(ScriptBridge, ContourSeekWaitsForTheChoiceAtABranch)
{
    BridgeRun b;
    // A T: the walk from the first line meets two ways on at (10, 0).
    b.r.Run("add line 0 0 10 0\nadd line 10 0 10 10\nadd line 10 0 20 0");
    // The pick starts the walk on the first line; the click at (10, 6) lies on the upward line, so
    // the contour has two elements.
    EXPECT_EQ(b.Run("var n, len: Integer; begin n := ContSeek(len); Writeln(IntToStr(n) + ' ' + IntToStr(len)) end.",
                    "pick 0 5 1\nclick 10 6"),
              "1 2");
    // A stop at the branch ends the walk: result 0.
    EXPECT_EQ(b.Run("var n, len: Integer; begin n := ContSeek(len); Writeln(IntToStr(n)) end.", "pick 0 5 1\nstop"),
              "");
    EXPECT_TRUE(b.Has("end: stopped"));
}

TEST(ScriptBridge, BoxesAndInputBoxes)
{
    BridgeRun b;
    // The setup answers are taken in order. The cancelled box makes MsgBox give 0. 70000, 12x and
    // the cancelled box each fail and leave i unchanged. 1.5e is refused and 2.25 taken. The
    // quoted text keeps its space.
    EXPECT_EQ(b.Run("var i: Integer; v: Double; s: string; begin"
                    " Writeln(IntToStr(Ord(MsgBox('続けますか'))) + IntToStr(Ord(OkMsgBox('済'))));"
                    " i := 3; if not InputInt('n', i) then Writeln('no ' + IntToStr(i));"
                    " if InputInt('n', i) then Writeln('yes ' + IntToStr(i));"
                    " if not InputInt('n', i) then Writeln('no ' + IntToStr(i));"
                    " if not InputInt('n', i) then Writeln('cancel ' + IntToStr(i));"
                    " v := 1; if not InputFloat('v', v) then Writeln('no ' + FloatToStr(v));"
                    " if InputFloat('v', v) then Writeln('yes ' + FloatToStr(v));"
                    " if InputStr('s', s) then Writeln('[' + s + ']');"
                    " Message('見て'); DebInt(-4); DebFloat(0.1 + 0.2); DebStr('文字'); InitEditor('出力')"
                    " end.",
                    "answer cancel\nbox-text 70000\nbox-text -5\nbox-text 12x\nbox-cancel\n"
                    "box-text 1.5e\nbox-text 2.25\nbox-text \"寸法 A\""),
              "01|no 3|yes -5|no -5|cancel -5|no 1|yes 2.25|[寸法 A]");
    EXPECT_TRUE(b.Has("ask: 続けますか -> cancel"));
    EXPECT_TRUE(b.Has("query: ＺＲＣＡＤスクリプター | n -> =70000"));
    EXPECT_TRUE(b.Has("box: 済"));
    EXPECT_TRUE(b.Has("prompt green: 見て"));
    EXPECT_TRUE(b.Has("watch: -4"));
    EXPECT_TRUE(b.Has("watch: 0.3"));
    EXPECT_TRUE(b.Has("watch: 文字"));
    EXPECT_TRUE(b.Has("editor-init: 出力"));
}

TEST(ScriptBridge, LineTypeAndPenOfExistingElements)
{
    BridgeRun b;
    b.r.Run("add point 1 1\nadd line 0 0 10 0");
    b.W().Modified = 0;
    // Slot 0 is a point: setting its type and pen does nothing, and GetLineType gives -1, as for
    // the empty slot 5. The line keeps type 0 because 7 is refused.
    EXPECT_EQ(b.Run("begin SetLineType(0, 2); SetPenNo(0, 4); SetLineType(1, 7); SetPenNo(1, 9);"
                    " Writeln(IntToStr(GetLineType(0)) + ' ' + IntToStr(GetLineType(1)) + ' ' + IntToStr(GetLineType(5))) end."),
              "-1 0 -1");
    EXPECT_EQ(Header(b.W(), 0), b.W().EntityHeaders[0]);
    EXPECT_EQ(HeaderLineType(Header(b.W(), 0)), 0);
    EXPECT_EQ(b.W().Modified, 0);
    EXPECT_EQ(b.Run("begin SetLineType(1, 2); SetPenNo(1, 4); Writeln(IntToStr(GetLineType(1))) end."), "2");
    EXPECT_EQ(HeaderPen(Header(b.W(), 1)), 4);
    // Accepted changes mark the drawing modified but add no undo record.
    EXPECT_EQ(b.W().Modified, 1);
    EXPECT_EQ(UndoJournal().UndoCount, 0);
}

TEST(ScriptBridge, UndoKeysAndASecondRunAreRefusedWhileAScriptRuns)
{
    BridgeRun b;
    b.r.Run("add line 0 0 10 0");
    // An earlier group in the journal.
    b.Run("begin Point(5, 5) end.");
    ASSERT_EQ(UndoJournal().UndoGroupNo, 1);
    // A host that presses Alt, Left, Alt, Right and starts a second run during the wait.
    class Keys final : public ScriptHost {
    public:
        explicit Keys(DrawingWindow& w) : w_(w) {}
        DrawingWindow* ActiveWindow() override { return &w_; }
        void ProcessEvents(bool wait) override
        {
            // Only a waiting call presses the keys; a poll without wait passes through untouched.
            if (!wait) return;
            WindowKeyDown(w_, WindowKey::Alt, false);
            WindowKeyDown(w_, WindowKey::Left, false);
            WindowKeyDown(w_, WindowKey::Alt, false);
            WindowKeyDown(w_, WindowKey::Right, false);
            // The nested run draws nothing: EntityCount ends at 3, the line and two points.
            nested = RunScript("begin Point(9, 9) end.");
            // The stop ends the outer wait, so the outer RunScript returns, and it returns true
            // since a stop is no error.
            StopScript();
        }
        bool nested = false;

    private:
        DrawingWindow& w_;
    } keys(b.W());
    // Keys now answers the waits. It is reset to null once RunScript returns, so nothing reaches
    // this stack object after the test.
    SetScriptHost(&keys);
    ScopedServices services;
    EXPECT_TRUE(RunScript("var x, y: Double; begin Point(1, 2); GetPos(x, y) end."));
    SetScriptHost(nullptr);
    EXPECT_EQ(services.services.beeps, 3);
    EXPECT_TRUE(keys.nested);
    EXPECT_EQ(b.W().EntityCount, 3);
    // Group 2 with two records: the outer run's Point was added to the journal, and the key
    // presses undid nothing.
    EXPECT_EQ(UndoJournal().UndoGroupNo, 2);
    EXPECT_EQ(UndoJournal().UndoCount, 2);
}

} // namespace
