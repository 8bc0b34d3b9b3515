#pragma once
// The whole headless state of one drawing window: its drawing and view, plus the command input
// state that the running command reads. The drawing window's Qt widget hosts one of these and
// forwards mouse, key and paint events to it; tests create one without any window.
//
// The command record (CurrentCommand, CommandStep, InputValue, InputText ...) is one for the whole
// program: exactly one command runs at a time, and switching windows restarts it in the newly
// activated window (but for a CAM job, which keeps to the window it runs in: CamJobWindow). Each window reaches it through reference members of the same names, so a
// command writes `window.CommandStep = 1` whichever window it runs in. InputX/InputY (the
// current world point) are the window's own (view/DrawingView.h), as are PickMask, PickedEntity,
// EditedEntity and the local origin.
#include "engine/CommandTypes.h"
#include "view/DrawingView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct BackupClaim;

// The points that a command collects one by one (curve input, milling point input).
inline constexpr int MaxInputPoints = 2000;
struct InputPoints {
    std::array<double, MaxInputPoints> x{};
    std::array<double, MaxInputPoints> y{};
};

// The program-wide command record.
struct CommandRecord {
    CommandId CurrentCommand = IdleCommandId; // the running command
    std::int32_t CommandStep = 0;             // its step; 0 = start
    std::array<std::int32_t, 9> TabLastCommand{}; // last command of each palette tab (main window)
    std::int32_t InterruptId = 0;             // running interrupting function, 0 none
    std::int32_t InterruptStep = 0;           // its step
    double InputValue = 0.0;                  // the last typed number (or the repeat value)
    // The last typed text (Shift-JIS bytes, as every text of the drawing; at most 1023 bytes) or
    // the chosen file path converted to Shift-JIS. Commands that open the chosen file use
    // InputPath, the same path as the file system spells it (UTF-8).
    std::string InputText;
    std::string InputPath;
    InputPoints InputPointList;
    std::int16_t InputPointCount = 0;   // points held in InputPointList; 0 after every StartCommand
    std::uint8_t ShowPointToolPath = 0; // the page redraw shows the collected points as a tool path
    CommandId CamReturnCommand = IdleCommandId; // the command that ran when a CAM button was pressed
};
CommandRecord& TheCommandRecord();
// Puts the command record back to its start values (tests; the program starts with them).
void ResetCommandRecord();

// One entry of the view history.
struct ViewUndoEntry {
    std::int64_t originX = 0;
    std::int64_t originY = 0;
    double scale = 1.0;
};
inline constexpr int ViewHistoryDepth = 32; // entries per stack

// A file dialog of the window that commands prepare (file name, folder, filter, default
// extension) before the window runs it for file input. Filter as the system writes it:
// "description|pattern|description|pattern...".
struct WindowFileDialog {
    std::string FileName;
    std::string InitialDir;
    std::string Filter;
    std::string DefaultExt;
    std::string Title;
    // Runs the open (save = false) or save dialog through the platform's services; the chosen
    // path (with DefaultExt appended to a saved name that has no extension) or nothing.
    std::optional<std::string> Execute(bool save) const;
};

class DrawingWindow : public DrawingView {
public:
    DrawingWindow(std::int32_t elementLimit, std::int32_t stringLimit);
    ~DrawingWindow() override; // no longer the active window
    DrawingWindow(const DrawingWindow&) = delete;
    DrawingWindow& operator=(const DrawingWindow&) = delete;

    // ---- the program-wide command record, seen from this window ----------------------------
    CommandId& CurrentCommand;
    std::int32_t& CommandStep;
    std::int32_t& InterruptId;
    std::int32_t& InterruptStep;
    double& InputValue;
    std::string& InputText;
    std::string& InputPath;
    InputPoints& InputPointList;
    std::int16_t& InputPointCount;
    std::uint8_t& ShowPointToolPath;

    // ---- input state of the running step ---------------------------------------------------
    std::int32_t InputFlags = 0;      // what the step accepts (CommandTypes.h)
    std::int32_t SavedInputFlags = 0; // the command's flags kept during an interrupting function
    std::int32_t SavedPickMask = 0;   // the command's pick mask kept during an interrupting function
    std::string Prompt;               // the prompt last set for this window (as given to SetPrompt)
    std::string SavedPrompt;          // the command's prompt as shown (no colour mark), kept during an interrupting function
    std::uint8_t RepeatOn = 0;        // a repeat value is offered
    double RepeatValue = 0.0;         // the value the Space key repeats
    std::int32_t ScriptEvent = -1;    // -1 none; a script's pending input event (0..3); 255 stop
    std::int32_t BackupCounter = 0;   // events delivered since the last automatic backup
    std::shared_ptr<BackupClaim> Backup; // the name its backup is written to (engine/BackupSlots.h)

    // ---- view history and panning ----------------------------------------------------------
    std::array<ViewUndoEntry, 2 * ViewHistoryDepth> ViewHistory{}; // 0..31 undo stack, 32..63 redo stack
    std::int32_t ViewUndoCount = 0;
    std::int32_t ViewRedoCount = 0;
    std::int64_t LastMouseX = 0, LastMouseY = 0; // pixel where middle-button panning last moved
    bool Panning = false;                        // a middle-button pan runs (size-all cursor)
    bool AltArmed = false;                       // Alt was pressed: Left undoes, Right redoes

    // ---- window state ----------------------------------------------------------------------
    std::string Caption;               // the drawing's file path
    std::uint8_t Modified = 0;         // unsaved changes
    std::uint8_t MillingMode = 0;      // a milling job runs in this window: its local origin is the machining origin
    std::array<double, 4> HoleSearchBox{-50000.0, 50000.0, -50000.0, 50000.0}; // x min, x max, y min, y max
    WindowFileDialog OpenDialog;
    WindowFileDialog SaveDialog;

    // The CAM job's overlays (the milling hole-search box, the wire-cut tracks) and the collected
    // input points, all in the job's own window only while a job runs; the milling tool's sweep
    // through the milling services.
    void DrawJobOverlays() override;
    void DrawToolSweep(double x1, double y1, double x2, double y2) override;
};

// The steps of a new drawing window that need no screen, as the window's widget and the replay
// tool both make one: the view scale, grid pitch and grid switch from the settings, the sizes for
// scale 1, an empty view history, a fresh undo journal and no collected points.
void InitialiseDrawingWindow(DrawingWindow& window);

// The drawing window the user works in: the one activated last, nullptr when none is open. The
// drawing window's widget sets it when the window is activated and clears it when it closes; the
// main window's buttons, keys and palettes act on it.
DrawingWindow* ActiveDrawingWindow();
void SetActiveDrawingWindow(DrawingWindow* window);

// The window a DrawingModel belongs to, or nullptr when it is a bare model.
inline DrawingWindow* AsDrawingWindow(DrawingModel& m) { return dynamic_cast<DrawingWindow*>(&m); }

// The screen cursor of a running pan.
inline constexpr int CursorSizeAll = -22;
