/*
 * Runs macro scripts through one script engine, made on first use and kept in the program's run
 * state, and offers scripts the 78 declared functions. RunScript resets the run state, marks the
 * run as going, compiles and runs the text, then closes the run's drawing into one undo group,
 * puts the window's input back to rest and writes the status report. While the script runs, the
 * engine calls ScriptLineCallback before each statement, which lets the host handle pending events
 * and then checks for a stop. When a script uses "SYSTEM", RegisterScriptFunctions gives each
 * declaration the handler of its family, chosen by its index. The host is whichever one is
 * installed, else a static default, and StopScript sets both stop signals.
 */
#include "script/ScriptBridge.h"

#include "engine/CommandEngine.h"
#include "engine/EngineScreen.h"
#include "engine/NeighbourServices.h"
#include "core/CommandState.h"
#include "model/UndoJournal.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"

#include <exception>

namespace {

// The functions of the five families, in registration order.
const char* const kDeclarations[] = {
    // System family.
    "procedure Beep",
    "function Random(i:integer):integer",
    "procedure Randomize",
    "procedure InitEditor(Caption:String)",
    "procedure Writeln(s:string)",
    "function IsNumeric(c:char):boolean",
    "function IntToStrF(s:string, n:integer):string",
    "function StrToFloat(s:string):double",
    "function FloatToStrF(s:string, f:double):string",
    // Math family.
    "function Abs(x:double):double",
    "function Distance(x1:double, y1:double, x2:double, y2:double):double",
    "function PosToAngl(cx:double, cy:double, x:double, Y:double):double",
    "procedure AnglCheck(var sa:double, var ea:double)",
    "function DegToRad(f:double):double",
    "function RadToDeg(f:double):double",
    "function sin(s: double): double",
    "function cos(s: double): double",
    "function tan(s: double): double",
    "function ArcSin(s: double): double",
    "function ArcCos(s: double): double",
    "function ArcTan(s: double): double",
    "function Log(s: double): double",
    "function LineLineCross(L1sx:double, L1sy:double, L1ex:double, L1ey:double, L2sx:double, L2sy:double, L2ex:double, "
    "L2ey:double, var Px:double, var Py:double):Boolean",
    "function LineArcCross(Lx1:double, Ly1:double, Lx2:double, Ly2:double, Cx:double, Cy:double, Cr:double, var "
    "P1x:double, var P1y:double, var P2x:double, var P2y:double):Integer",
    "function ArcArcCross(Cx1:double, Cy1:double, Cr1:double, Cx2:double, Cy2:double, Cr2:double, var P1x:double, var "
    "P1y:double, var P2x:double, var P2y:double):Integer",
    // Drawing family.
    "procedure ActivePage(n:integer)",
    "function GetActivePage:integer",
    "procedure LineType(n:integer)",
    "procedure PenNo(n:integer)",
    "function Point(x:double, y:double):integer",
    "function Line(x1:double, y1:double, x2:double, y2:double):integer",
    "function Circle(x:double, y:double, r:double):integer",
    "function Arc(x:double, y:double, r:double, sa:double, ea:double):integer",
    "function DimHorizon(x1:double, y1:double, x2:double, y2:double, tx:double, ty:double, text:string):integer",
    "function DimVertical(x1:double, y1:double, x2:double, y2:double, tx:double, ty:double, text:string):integer",
    "function DimDistance(x1:double, y1:double, x2:double, y2:double, tx:double, ty:double, text:string):integer",
    "function Symbol(x:double, y:double, a:double, s:double, tx:string):integer",
    "function Text(x:double, y:double, a:double, s:double, tx:string):integer",
    "function ArrowText(ax:double, ay:double, tx:double, ty:double, tx:string):integer",
    "procedure Rotation(x:double, y:double, a:double)",
    "function GetScale:double",
    "function GetDimScale:double",
    "function GetDimParmA:double",
    "function GetDimParmB:double",
    "function GetDimParmC:double",
    "function GetDimParmD:double",
    "function GetDimParmE:double",
    "function GetDimParmF:double",
    "function Erase(id:integer):boolean",
    // Interaction family.
    "procedure Message(s:string)",
    "function MsgBox(s:string):boolean",
    "function OkMsgBox(s:string):boolean",
    "function InputInt(s:string, var i:integer):boolean",
    "function InputFloat(s:string, var v:double):boolean",
    "function InputStr(s:string, var sv:string):boolean",
    "procedure DebInt(v:integer)",
    "procedure DebFloat(v:double)",
    "procedure DebStr(v:string)",
    "function GetPos(var x:double, var y:double):boolean",
    "procedure GetMousePos(var x:double, var y:double)",
    "function Hit(var ty:integer, var d1:double, var d2:double, var d3:double, var d4:double, var d5:double):integer",
    "function GetLineInfo(var x1:double, var y1:double, var x2:double, var y2:double):integer",
    "function GetArcInfo(var x:double, var y:double, var r:double, var sa:double, var ea:double):integer",
    "function ContSeek(var length:integer):integer",
    "function ContInfo(No:integer, var EType:integer, var v1:double, var v2:double, var v3:double, var v4:double, var "
    "v5:double):integer",
    "function GetSysLineType:integer",
    "procedure SetLineType(id:integer; lt:integer)",
    "function GetLineType(id:integer):integer",
    "function GetSysPenNo:integer",
    "procedure SetPenNo(id:integer; pen:integer)",
    // User dialog family.
    "procedure InitDlg",
    "function ShowDlg(width:integer, height:integer, caption:string):boolean",
    "procedure AddLabel(left:integer, top:integer, width:integer, height:integer, text:string)",
    "procedure AddEdit(no:integer, left:integer, top:integer, width:integer, height:integer, ini:string)",
    "function GetDlgText(no:integer):string",
    "procedure AddCheckBox(no:integer, left:integer, top:integer, checked:boolean, text:string)",
    "function CheckBoxChecked(no:integer):boolean",
    "procedure AddImage(left:integer, top:integer, fname:string)",
};

// Where each family begins in kDeclarations.
constexpr std::size_t kMathFirst = 9, kDrawingFirst = 25, kInteractionFirst = 49, kDialogFirst = 70;
// RegisterScriptFunctions picks each function's handler by its index in kDeclarations alone. A
// declaration added to one family shifts every later family's first index, so the constants above
// must move with it, and this count must change as well.
static_assert(std::size(kDeclarations) == 78);

// A function-local static is built at its first call and lives until the program ends. It serves
// whenever no host is installed.
ScriptHost& DefaultHost()
{
    static ScriptHost host;
    return host;
}

// Returns a reference to the stored pointer, so SetScriptHost can assign through it. A null
// pointer means the default host is used.
ScriptHost*& InstalledHost()
{
    static ScriptHost* host = nullptr;
    return host;
}

// The bridge as the engine, the windows and the undo journal see it.
class ScriptBridgeServices final : public ScriptServices {
public:
    // The bridge counts as running for any nonzero flag, which RunScript sets only while the
    // engine compiles and runs.
    bool ScriptRunning() const override { return TheScriptRun().ScriptRunning != 0; }
    // The :: is needed: unqualified, the name would find this member and call itself endlessly
    // instead of the free StopScript.
    void StopScript() override { ::StopScript(); }
};

// Every caller (RunScript, RegisterScriptFunctions, RegisterScriptBridge) gets this same engine.
// The callbacks and the nesting limit are set only once, when it is made.
ScriptEngine& Engine()
{
    ScriptRunState& run = TheScriptRun();
    if (!run.engine) {
        run.engine = std::make_shared<ScriptEngine>();
        run.engine->OnRunLine = &ScriptLineCallback;
        run.engine->OnUses = &RegisterScriptFunctions;
        run.engine->MaxBeginNesting = kScriptMaxBeginNesting;
    }
    return *run.engine;
}

} // namespace

// ---- The host ----

DrawingWindow* ScriptHost::ActiveWindow() { return ActiveDrawingWindow(); }
// The default host has no events. A function that waits for input could never be answered, so it
// stops the run, and a call that does not wait does nothing.
void ScriptHost::ProcessEvents(bool waitForMore)
{
    if (waitForMore) StopScript();
}
void ScriptHost::WaitStarted(std::string_view, std::int32_t, std::int32_t) {}
// Ignores n and lets the screen show the current line type, which the LINETYPE handler has already
// stored in the settings.
void ScriptHost::ShowLineTypeButton(int) { Screen().ShowCurrentLineType(); }
void ScriptHost::ShowPenButton(int) {}
void ScriptHost::EditorInit(const std::string&) {}
void ScriptHost::EditorAppendLine(const std::string&) {}
void ScriptHost::ShowWatch(const std::string& text)
{
    // Script texts are Shift-JIS, so the text is converted to UTF-8 before it reaches the message
    // box.
    Services().MessageBox(SjisToUtf8(text), MsgButtons::Ok, MsgIcon::None, kScriptWatchCaption);
}
void ScriptHost::HideUserDialogControls() {}
bool ScriptHost::ShowUserDialog(UserDialogPool&, int, int, const std::string&) { return false; }
bool ScriptHost::LoadUserDialogImage(PoolImage&) { return false; }

ScriptHost& TheScriptHost()
{
    ScriptHost* host = InstalledHost();
    return host ? *host : DefaultHost();
}

// The host is not owned, so the caller keeps it alive while it is installed. Passing nullptr
// returns to the default host.
void SetScriptHost(ScriptHost* host) { InstalledHost() = host; }

ScriptRunState& TheScriptRun() { return CommandState<ScriptRunState>(); }

// The span views the static table, so it stays valid for the whole program.
std::span<const char* const> ScriptDeclarations() { return kDeclarations; }

// ---- Running ----

bool RunScript(std::string_view text)
{
    ScriptRunState& run = TheScriptRun();
    // A second call that arrives during a run, for example from events handled while a script
    // waits, only beeps. It leaves the running script's state untouched.
    if (run.ScriptRunning) {
        Services().Beep();
        return true;
    }
    ScriptEngine& engine = Engine();
    ScriptHost& host = TheScriptHost();
    // 1-3: a fresh run on the active window.
    run.ScriptDrew = 0;
    run.StatusText.clear();
    run.RotationAngle = 0.0;
    run.LabelCount = 0;
    HideUserDialogPool(TheUserDialogPool());
    host.HideUserDialogControls();
    run.ImageCount = 0;
    run.StopRequested = false;
    run.PageChanged = false;
    // Clears any stop word left in the window by an earlier StopScript, so ScriptLineCallback does
    // not end this run before its first statement.
    if (DrawingWindow* w = host.ActiveWindow()) w->ScriptEvent = -1;
    // Set last, after every reset, so input routing treats window events as script input only once
    // the run's state is fresh.
    run.ScriptRunning = 1;
    // 4: compile, then run; a failure out of the engine ends the run with a box.
    try {
        // When SetText answers false (a compile error), nothing runs, and the engine's error code
        // is read below like any other.
        if (engine.SetText(text)) engine.RunScript();
    } catch (...) {
        Services().MessageBox(kScriptAbortMessage, MsgButtons::Ok, MsgIcon::None, kScriptCaption);
    }
    // 5-6: the run's drawing is one undo group; the window's input back to rest.
    run.ScriptRunning = 0;
    // Looked up again because the active window may have changed while events were handled during
    // the run.
    DrawingWindow* w = host.ActiveWindow();
    if (w) {
        // A new undo group is started only when a drawing function journalled a record in this
        // run.
        if (run.ScriptDrew) NextUndoGroup(*w);
        if (run.PageChanged) {
            Screen().RedrawPage(*w);
            ShowPage(*w);
        }
        SetPrompt(*w, "");
        SetPickMask(*w, 0);
        SetInputFlags(*w, 0);
    }
    // 7: the report.
    run.ErrorCode = engine.GetErrorCode();
    run.ErrorPos = 0;
    run.ErrorLine = run.ErrorColumn = 0;
    // A stop by the user (or the drawing family's full-store stop) counts as a normal end: the
    // engine is cleaned up and true is returned with no error position.
    if (run.ErrorCode == 0 || run.ErrorCode == ScriptErrorCode::UserStop) {
        engine.Cleanup();
        run.StatusText = Utf8ToSjis(run.ErrorCode == 0 ? " 正常終了" : " ユーザーによる停止");
        return true;
    }
    // The status text keeps the leading blank that every status text has, followed by the engine's
    // text for the error code.
    run.StatusText = " " + ErrorToString(run.ErrorCode, engine.GetErrorString());
    run.ErrorPos = engine.GetErrorPos();
    run.ErrorLine = engine.GetErrorLine();
    run.ErrorColumn = engine.GetErrorColumn();
    engine.Cleanup();
    Services().Beep();
    return false;
}

void StopScript()
{
    TheScriptRun().StopRequested = true;
    // StopRequested survives a change of active window. The window's ScriptEvent word is what a
    // function waiting for input sees.
    if (DrawingWindow* w = TheScriptHost().ActiveWindow()) w->ScriptEvent = ScriptErrorCode::UserStop;
}

int ScriptLineCallback(std::size_t)
{
    // Pending events, such as a click on a stop button, run first, so a stop asked for by them
    // takes effect before this statement.
    TheScriptHost().ProcessEvents(false);
    // The position argument is not used. Either stop signal makes the call answer UserStop (255);
    // otherwise it answers 0.
    if (TheScriptRun().StopRequested) return ScriptErrorCode::UserStop;
    DrawingWindow* w = TheScriptHost().ActiveWindow();
    return w && w->ScriptEvent == ScriptErrorCode::UserStop ? ScriptErrorCode::UserStop : 0;
}

int RegisterScriptFunctions(const std::string& unit)
{
    // The unit name must match exactly. Any other unit registers nothing but is still answered
    // with 1.
    if (unit == "SYSTEM") {
        ScriptEngine& engine = Engine();
        for (std::size_t k = 0; k < std::size(kDeclarations); ++k) {
            // Example: k = 8 (FloatToStrF) is below 9 and goes to the system handler, k = 24
            // (ArcArcCross) to math, and k = 25 (ActivePage) to drawing.
            ScriptHandler handler = k < kMathFirst           ? &HandleScriptSystemCall
                                    : k < kDrawingFirst      ? &HandleScriptMathCall
                                    : k < kInteractionFirst  ? &HandleScriptDrawingCall
                                    : k < kDialogFirst       ? &HandleScriptInteractionCall
                                                             : &HandleScriptDialogCall;
            engine.AddFunction(std::move(handler), kDeclarations[k]);
        }
    }
    return 1;
}

void RegisterScriptBridge()
{
    // A static object lives for the whole program, so the pointer stored in Neighbours() stays
    // valid. Engine() makes the engine here, at the program's start.
    static ScriptBridgeServices services;
    Engine();
    Neighbours().script = &services;
}
