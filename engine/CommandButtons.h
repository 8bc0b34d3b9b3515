#pragma once
// The main window's tool panel as data: its tabs, the command buttons of each tab with their
// hints and command ids, the palette buttons, the interrupting-function buttons and the keyboard
// actions that start commands. The widgets (app/ToolPanel.h, app/Palettes.h, app/KeyActions.h)
// are built from these tables, and the command table can name a command by them.
//
// Beside the tables, the panel's handlers as plain functions of the active drawing window (null
// when none is open), so that their rules run without a window system: the memory of the last
// command of each tab, the tab change and its refusal during a CAM job or a script run, the
// interrupting-function buttons and the checks of the two value dialogs.
#include "engine/CommandTypes.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

class DrawingWindow;

// ---- Tabs ----

// The tabs of the tool panel, in the order they stand.
enum class ToolTab : int { Point, Line, Circle, Symbol, Dim, Text, Edit, Move, Calc, Script, Cut, Mill };
inline constexpr int ToolTabCount = 12;

struct ToolTabSpec {
    ToolTab tab;
    const char* name;    // the control name
    const char* caption; // the tab's caption
    // The tab's place in TabLastCommand (Point, Line, Circle, Symbol, Text, Dim, Edit, Move,
    // Calc), -1 for the tabs without a command memory (Script, Cut, Mill).
    int lastCommandSlot;
    CommandId firstCommand; // TabLastCommand at start (IdleCommandId for the other tabs)
};
std::span<const ToolTabSpec> ToolTabs();
const ToolTabSpec& TabSpec(ToolTab tab);
std::optional<ToolTab> FindToolTab(std::string_view name);

// The command group of an id (group << 8 | index).
constexpr int CommandGroup(CommandId id) { return (id >> 8) & 0xFF; }
constexpr int CommandIndex(CommandId id) { return id & 0xFF; }

// ---- Command buttons ----

struct CommandButtonSpec {
    const char* name;    // the control name
    const char* hint;    // the hint (UTF-8), also the button's label
    CommandId id;        // the command it starts
    ToolTab tab;         // the tab that holds it
    const char* command; // the command's step machine
};
// Every command button of the tool panel, tab by tab in the panel's order, each tab's buttons in
// their order on the tab. The wire-cut and milling operation buttons are listed as well; their
// widgets and handlers belong to the CAM tabs.
std::span<const CommandButtonSpec> CommandButtons();
// The buttons of one tab (empty for Script).
std::span<const CommandButtonSpec> CommandButtonsOf(ToolTab tab);
const CommandButtonSpec* FindCommandButton(CommandId id);
const CommandButtonSpec* FindCommandButton(std::string_view name);

// ---- The memory of the last command per tab ----

// Puts TabLastCommand back to the first command of each tab (the main window's start).
void ResetTabLastCommands();
// The tab's remembered command; IdleCommandId for Script, Cut and Mill.
CommandId TabLastCommand(ToolTab tab);
// Remembers id for the tab (ignored for the tabs without a memory).
void SetTabLastCommand(ToolTab tab, CommandId id);

// ---- Palette and state buttons ----

struct PaletteButtonSpec {
    const char* name; // the control name
    const char* hint; // UTF-8
    int value;        // the value the button sets
};
// Solid .. TempLine: CurrentLineType 0..6.
std::span<const PaletteButtonSpec> LineTypeButtons();
// Pen0 .. Pen8: CurrentPen 0..8.
std::span<const PaletteButtonSpec> PenButtons();
// Exp1 .. Exp1000: DimensionDecimals 0..3.
std::span<const PaletteButtonSpec> DecimalsButtons();
// The popup menu's items for the same values: PopSolid .. PopTempLine, PopPen0 .. PopPen8 and
// PopExp1 .. PopExp1000 (captions in `hint`).
std::span<const PaletteButtonSpec> LineTypePopupItems();
std::span<const PaletteButtonSpec> PenPopupItems();
std::span<const PaletteButtonSpec> DecimalsPopupItems();
inline constexpr const char* kDecimalsPopupCaption = "寸法桁数";

// ---- Interrupting-function buttons ----

struct InterruptButtonSpec {
    const char* name; // the control name
    const char* hint; // UTF-8
    int id;           // the BeginInterrupt id
    bool toggle;      // stays pressed while its function runs
};
// GridBtn, PrintBtn, WinMoveBtn, BoxZoomBtn, LocalPosBtn.
std::span<const InterruptButtonSpec> InterruptButtons();
const InterruptButtonSpec* FindInterruptButton(int id);

// ---- Keyboard actions ----

struct KeyActionSpec {
    const char* name;   // the action
    const char* key;    // the key, as a portable key-sequence text
    ToolTab tab;        // the tab it switches to
    const char* button; // the button it presses
    CommandId id;       // the command it starts
};
// AcDelete, AcOffset, AcModyfy, AcLineType, AcLine2P, AcSymbol.
std::span<const KeyActionSpec> KeyCommandActions();

// ---- Handlers ----

// True while the panel refuses tab changes and keyboard commands: a CAM job runs (CamMode not 0)
// or a script runs.
bool PanelLocked();

// A command button was pressed: the id becomes its tab's last command; with a drawing window,
// a running interrupting function is ended and the command started. Without one the id is only
// remembered.
void CommandButtonClick(DrawingWindow* active, CommandId id);

// The tab change request: refused with a beep while PanelLocked().
bool ToolPanelChanging();
// The tab has changed to `tab`: the tab's last command (IdleCommandId for Script, Cut and Mill)
// is started in the active window, after ending a running interrupting function and any drag
// preview. Without a drawing window nothing happens.
void ToolPanelChange(DrawingWindow* active, ToolTab tab);

// A keyboard action: refused with a beep (false) while PanelLocked(). Otherwise the caller makes
// the action's tab active and presses its button; KeyActionStart (as CommandButtonClick)
// remembers the id for the tab, ends a running interrupting function and starts the command.
bool KeyActionAllowed();
void KeyActionStart(DrawingWindow* active, const KeyActionSpec& action);

// An interrupting-function button was clicked; `pressed` is the button's state after the click
// (always true for the buttons that do not toggle). Returns whether the button stays pressed.
// Without a drawing window or while another function runs: a beep, released. LocalPosBtn
// released by the click instead erases the local-origin mark and puts the local origin back to
// (0, 0).
bool InterruptButtonClick(DrawingWindow* active, int id, bool pressed);

// ---- The two value dialogs ----

struct ValueDialogSpec {
    const char* caption;      // the dialog's caption
    const char* lowerText;    // the bound texts the dialog shows
    const char* upperText;
    double lower, upper;      // the accepted range, bounds included
    std::span<const char* const> items; // the combo box's list
    int openingDecimals = 2;            // decimals of the combo box's text at opening
};
// Note text size (SetTextSize) and dimension-value scale (SetOutScale).
const ValueDialogSpec& NoteTextSizeDialog();
const ValueDialogSpec& OutputScaleDialog();
// The milling reference level Z ("Ｚ基準値設定", -1000..0, no list, three decimals).
const ValueDialogSpec& ZLevelDialog();
// The combo box's text at opening: the value with the dialog's opening decimals (two when none is
// given), trailing zeros cut.
std::string ValueDialogText(double value, int decimals = 2);
// The value of the confirmed text (its leading number, 0 when none), or nothing when it lies
// outside the dialog's range (the caller beeps and keeps the old value).
std::optional<double> AcceptDialogValue(const ValueDialogSpec& dialog, std::string_view text);
// The caption of SetTextSize: the size with one decimal ("25.0").
std::string NoteTextSizeCaption(double size);
// The caption of SetOutScale: two decimals, trailing zeros cut, then "/1" ("1.5/1", "1/1").
std::string OutputScaleCaption(double scale);
// SetOutScale's caption is shown in red while the scale is not exactly 1.
bool OutputScaleMarked(double scale);

// ---- State read by neighbours ----

// The pressed state of DimSetCenterBtn ("寸法センター配置"), which the dimension commands read.
bool& DimSetCenterDown();
