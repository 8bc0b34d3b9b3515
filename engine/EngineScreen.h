#pragma once
// What the command engine asks of the screen around the drawing windows: the main window's
// prompt line, status boxes, buttons and repeat box, the page redraw, the input box and the
// dialogs of the page manager and the grid. The program installs the main window's screen when
// it has made the main window; every member has a harmless default, so the engine runs headless
// and a test overrides only what it watches.
#include "engine/DrawingWindow.h"
#include "platform/base/Canvas.h"

#include <array>
#include <optional>
#include <string>

class DrawingWindow;

// The status boxes of the main window.
enum class StatusBox { X, Y, Grid, Scale, Page };

// Buttons of the main window that the engine presses or releases.
enum class MainButton { PrintBtn, PlotBtn, TrapSaveBtn, TrapLoadBtn, WinMoveBtn, BoxZoomBtn, LocalPosBtn };

// The modal results of the input box.
enum class InputBoxResult { Ok = 1, Cancel = 2, Retry = 4 };

class EngineScreen {
public:
    virtual ~EngineScreen() = default;

    // The prompt line: the text (UTF-8, its colour mark already removed) in the colour.
    virtual void ShowPrompt(const std::string& text, Rgb colour) { (void)text, (void)colour; }
    // A status box's new text.
    virtual void ShowStatus(StatusBox box, const std::string& text) { (void)box, (void)text; }
    // The repeat box: enabled with the value's text, or disabled and empty.
    virtual void SetRepeatBox(bool enabled, const std::string& text) { (void)enabled, (void)text; }
    virtual void SetUndoButton(bool enabled) { (void)enabled; }
    virtual void SetRedoButton(bool enabled) { (void)enabled; }
    // Releases a button of an interrupting function; PressButton shows it pressed.
    virtual void ReleaseButton(MainButton button) { (void)button; }
    virtual void PressButton(MainButton button) { (void)button; }
    // Redraws the window's current page.
    virtual void RedrawPage(DrawingWindow& window) { (void)window; }
    // Shows the input box modally with the text (UTF-8) in its input line. On OK the box has
    // filled InputValue, InputX/InputY or InputText (InputBoxEnter).
    virtual InputBoxResult RunInputBox(DrawingWindow& window, const std::string& text)
    {
        (void)window, (void)text;
        return InputBoxResult::Cancel;
    }
    // Moves the mouse pointer to the client pixel (px, py) of the window (a command that puts the
    // pointer on what it is about to move). Where the platform does not let a program move the
    // pointer nothing moves.
    virtual void MovePointer(DrawingWindow& window, int px, int py) { (void)window, (void)px, (void)py; }
    // Tab (window move, 16) and Shift+Tab (box zoom, 17): the main window presses the button and
    // runs its click handler. The default starts the interrupting function, or beeps while one runs.
    virtual void PressInterruptButton(DrawingWindow& window, int interruptId);
    // The main window's popup menu at the cursor (Applications key), the help contents (F1).
    virtual void ShowPopupMenu(DrawingWindow& window) { (void)window; }
    virtual void ShowHelp() {}
    // The IME key: removes the window's pending key presses.
    virtual void DropPendingKeys(DrawingWindow& window) { (void)window; }
    // Interrupting functions 1 and 2: the page manager and the grid dialog shown modally for the
    // window (the function ends when they return). Nothing is shown without a main window.
    virtual void RunPageManager(DrawingWindow& window) { (void)window; }
    virtual void RunGridDialog(DrawingWindow& window) { (void)window; }
    // A new drawing window with the caption, made the active one (the main window's
    // NewDrawingWindow); nullptr when it is refused (a CAM job runs, the window could not be
    // made). Without a main window no window is made.
    virtual DrawingWindow* NewDrawingWindow(const std::string& caption)
    {
        (void)caption;
        return nullptr;
    }
    // The open dialog with preview for a symbol file; the chosen path or nothing. The default asks
    // the platform's file chooser.
    virtual std::optional<std::string> ChooseSymbolFile(const std::string& folder, const std::string& filter,
                                                        const std::string& defaultExt);
    // The report window: shows the text (Shift-JIS, lines separated by CR LF) modally, in place
    // of what it showed before. Reached through ShowReport below, which keeps the last report.
    virtual void ShowReportWindow(const std::string& sjisText) { (void)sjisText; }
    // The palette shows the button of CurrentLineType pressed (a command changed the line type).
    virtual void ShowCurrentLineType() {}

    // What each status box of this screen last showed (by StatusBox): the engine rewrites a box
    // only when its text changes.
    std::array<std::string, 5> StatusShown;
};

// The screen in force (a silent default until the program or a test installs one; not owned).
EngineScreen& Screen();
void SetEngineScreen(EngineScreen* screen);

// The report window of the measurement commands. ShowReport keeps the text as the last report
// and shows it (Screen().ShowReportWindow); ShowLastReport shows the last report again (the main
// window's 追憶窓 item), an empty window before the first report.
void ShowReport(const std::string& sjisText);
void ShowLastReport();
const std::string& LastReport();

// True while a script runs (the script bridge's running flag).
bool ScriptIsRunning();
