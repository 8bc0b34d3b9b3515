#pragma once
// What the command engine asks of the screen around the drawing windows: the main window's
// prompt line, status boxes, buttons and repeat box, the page redraw, the input box, and the
// services of neighbouring parts (drag previews, the contour walk). The main window installs its
// implementation at start; every member has a harmless default, so the engine runs headless and a
// test overrides only what it watches.
#include "app/engine/DrawingWindow.h"
#include "platform/base/Canvas.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

class DrawingWindow;

// The status boxes of the main window.
enum class StatusBox { X, Y, Grid, Scale, Page };

// Buttons of the main window that the engine presses or releases.
enum class MainButton { PrintBtn, TrapSaveBtn, TrapLoadBtn, WinMoveBtn, BoxZoomBtn, LocalPosBtn };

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
    // Releases a button of an interrupting function.
    virtual void ReleaseButton(MainButton button) { (void)button; }
    // Redraws the window's current page.
    virtual void RedrawPage(DrawingWindow& window) { (void)window; }
    // Shows the input box modally with the text (UTF-8) in its input line. On OK the box has
    // filled InputValue, InputX/InputY or InputText (InputBoxEnter).
    virtual InputBoxResult RunInputBox(DrawingWindow& window, const std::string& text)
    {
        (void)window, (void)text;
        return InputBoxResult::Cancel;
    }
    // Tab (window move, 16) and Shift+Tab (box zoom, 17): the main window presses the button and
    // runs its click handler. The default starts the interrupting function, or beeps while one runs.
    virtual void PressInterruptButton(DrawingWindow& window, int interruptId);
    // The main window's popup menu at the cursor (Applications key), the help contents (F1).
    virtual void ShowPopupMenu(DrawingWindow& window) { (void)window; }
    virtual void ShowHelp() {}
    // The open dialog with preview for a symbol file; the chosen path or nothing. The default asks
    // the platform's file chooser.
    virtual std::optional<std::string> ChooseSymbolFile(const std::string& folder, const std::string& filter,
                                                        const std::string& defaultExt);

    // What each status box of this screen last showed (by StatusBox): the engine rewrites a box
    // only when its text changes.
    std::array<std::string, 5> StatusShown;
};

// The screen in force (a silent default until the program or a test installs one; not owned).
EngineScreen& Screen();
void SetEngineScreen(EngineScreen* screen);

// Services of neighbouring parts that the engine and the window routing call; each may be empty.
struct EngineHooks {
    // Drag previews (rubber bands).
    std::function<void(DrawingWindow&)> EndDrag;          // erase the step's band, pen back to copy, DragKind 0
    std::function<void(DrawingWindow&)> SuspendDrag;      // erase the step's band, keep it in SuspendedDragKind
    std::function<void(DrawingWindow&)> ResumeDrag;       // give it back and draw it at InputX/InputY
    std::function<void(DrawingWindow&)> EraseInterruptBox; // erase the interrupting function's box band
    std::function<void(DrawingWindow&)> MoveDrag;          // the mouse moved: move the band in force
    // The contour walk.
    std::function<bool(DrawingWindow&)> ContourWalkActive;  // a walk runs in this window
    std::function<bool(DrawingWindow&)> ContourWalkClick;   // a left click during the walk; true: event 9
    std::function<bool(DrawingWindow&)> ContourWalkChoosing; // the walk waits for a choice at a branch
    std::function<void(DrawingWindow&)> EndContourWalk;     // end the walk and clear the contour marks
    // Removes pending key messages of the window (the IME key).
    std::function<void(DrawingWindow&)> DropPendingKeys;
};
EngineHooks& Hooks();

// True while a script runs (the script bridge's running flag).
bool ScriptIsRunning();
