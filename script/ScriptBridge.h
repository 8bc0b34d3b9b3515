#pragma once
// The script bridge: runs a macro script on the active drawing window through the script engine
// and offers scripts the drawing system's functions (system, math, drawing, interaction and user
// dialog families). Everything runs on the user-interface thread; while a script waits for a click
// or a typed value it lets the host process the window's events (ScriptHost::ProcessEvents), and the
// drawing window stores those events in its ScriptEvent word instead of dispatching them
// (RouteInputEvent sees the running flag through the ScriptServices installed at start).
//
// Texts handed to and from scripts are Shift-JIS bytes; they are converted to UTF-8 only where
// they reach a message box, a text question or the host.
#include "engine/DrawingWindow.h"
#include "script/UserDialogPool.h"
#include "script/engine/ScriptEngine.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

// What a run needs of the windows around it. Every member has a harmless default, so a run works
// headless; the main window (and the test tool zrscript) install their own.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    // The drawing window the script's functions act on (the active one); nullptr when none.
    virtual DrawingWindow* ActiveWindow();
    // Lets pending window events run. waitForMore: the script waits for input, so the call may
    // block until at least one event has been handled. The default has no events at all: a wait
    // could never be answered, so it asks the run to stop.
    virtual void ProcessEvents(bool waitForMore);
    // A waiting function starts to wait, with its name, pick mask and input flags.
    virtual void WaitStarted(std::string_view name, std::int32_t pickMask, std::int32_t inputFlags);
    // The main window's line-type button n (0..6) / pen button n (0..8) is shown pressed.
    virtual void ShowLineTypeButton(int n);
    virtual void ShowPenButton(int n);
    // The text editor window: caption set and text emptied / one line appended (Shift-JIS); the
    // window is not shown.
    virtual void EditorInit(const std::string& caption);
    virtual void EditorAppendLine(const std::string& text);
    // A value-watch box with the text (Shift-JIS) and an OK button.
    virtual void ShowWatch(const std::string& text);
    // The user dialog (the pool is already hidden / laid out when these are called): every
    // label, edit, check box and image hidden at a run's start; the dialog shown modally from
    // the pool, with width × height and the caption (Shift-JIS), the edits' texts and the check
    // boxes' states written back into the pool as the user left them; true for OK. The default
    // shows nothing and answers Cancel.
    virtual void HideUserDialogControls();
    virtual bool ShowUserDialog(UserDialogPool& pool, int width, int height, const std::string& caption);
    // Reads the picture image.path for AddImage and sizes the image to it; false when the file
    // cannot be read as a picture. The default reads none.
    virtual bool LoadUserDialogImage(PoolImage& image);
};

// The host in force (a default one until another is installed; not owned).
ScriptHost& TheScriptHost();
void SetScriptHost(ScriptHost* host);

// The run state of the script window: one for the program.
struct ScriptRunState {
    std::shared_ptr<ScriptEngine> engine; // made at the program's start (RegisterScriptBridge)
    std::uint8_t ScriptRunning = 0;       // 1 while RunScript runs the engine
    std::int32_t LabelCount = 0;          // user dialog labels placed since InitDlg or run start
    std::int32_t ImageCount = 0;          // user dialog images placed since InitDlg or run start
    std::uint8_t ScriptDrew = 0;          // a drawing function wrote an undo record in this run
    double RotationAngle = 0.0;           // radians; 0 = no rotation of created geometry
    double RotationCentreX = 0.0, RotationCentreY = 0.0;
    // A stop was asked for since the run started (kept even when the window changes).
    bool StopRequested = false;
    // ActivePage changed the current page during the run: the page is redrawn at the end.
    bool PageChanged = false;
    // The status bar's text (Shift-JIS, with its leading blank): " 正常終了" ...
    std::string StatusText;
    // Where the last failed run's error lies: byte offset in the text, 1-based line and column.
    std::size_t ErrorPos = 0;
    int ErrorLine = 0, ErrorColumn = 0;
    int ErrorCode = 0; // the engine's code of the last run (0 normal, 255 stopped)
    // The pseudo-random generator of Random (C's classic generator; seed 1 at start).
    std::uint32_t RandomSeed = 1;
};
ScriptRunState& TheScriptRun();

// Captions of the interaction family's boxes (UTF-8).
inline constexpr const char* kScriptCaption = "ＺＲＣＡＤスクリプター";
inline constexpr const char* kScriptWatchCaption = "ＺＲＣＡＤスクリプター 変数ウオッチ";
// The box of a failure out of the engine.
inline constexpr const char* kScriptAbortMessage = "異常終了";
// The deepest begin … end nesting of a script (the main block is 1).
inline constexpr std::int32_t kScriptMaxBeginNesting = 1000;

// Runs the script text (Shift-JIS) on the active drawing window. True for a normal end or a stop
// (also the capacity stop), false for a compile or run error: the status text then holds the
// engine's text for the error and ErrorPos/ErrorLine/ErrorColumn where it lies. A call while a
// script runs beeps and runs nothing (true).
bool RunScript(std::string_view text);
// Asks the running script to stop: ScriptEvent 255 in the active drawing window and StopRequested.
// The stop takes effect before the next statement, or at once in a waiting function.
void StopScript();
// Called before every statement: lets pending events run, then 255 when a stop was asked for.
int ScriptLineCallback(std::size_t position);
// The engine's OnUses: for "SYSTEM" registers the 78 functions; answers 1 for every unit.
int RegisterScriptFunctions(const std::string& unit);

// The declarations of the drawing system's functions, in their registration order (system, math,
// drawing, interaction, user dialog families).
std::span<const char* const> ScriptDeclarations();

// The handlers of the five families: 0 to go on; the drawing family answers 255 for a full store.
// A name a handler does not know gives 0 and leaves the result unset.
int HandleScriptSystemCall(ScriptCall& call);
int HandleScriptMathCall(ScriptCall& call);
int HandleScriptDrawingCall(ScriptCall& call);
int HandleScriptInteractionCall(ScriptCall& call);
int HandleScriptDialogCall(ScriptCall& call);

// The rotation of created geometry: (x, y) turned about the rotation centre by RotationAngle.
void RotatePoint(double& x, double& y);
// Random(n): 0 for n = 0, else the next pseudo-random value modulo n (C remainder).
std::int32_t ScriptRandomBelow(std::int32_t n);
// Seeds the generator with the current time in seconds.
void ScriptRandomize();

// The program's start: the engine made and set up, the bridge installed as Neighbours().script.
void RegisterScriptBridge();
