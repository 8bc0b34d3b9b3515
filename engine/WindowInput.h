#pragma once
// How a drawing window turns the user's mouse and keyboard input into command events, and its
// view history, view memories and pan. Plain functions of the window state: the window's Qt
// widget calls them from its event handlers (after ignoring presses outside the client area and
// letting a press on an unfocused window only focus it); tests call them directly.
//
// Events 1, 2 and 3 (and a value confirmed in the input box, event 0) go to a running script
// (stored in ScriptEvent), else to a running interrupting function, else to the command; events
// 4, 5, 6, 7 and 9 always go to the command.
#include "engine/DrawingWindow.h"

#include <cstdint>
#include <string>

enum class MouseButton { Left, Right, Middle };

// The keys the window acts on.
enum class WindowKey {
    Alt, Backspace, End, Tab, Escape, PageUp, PageDown, Home, Left, Right, Up, Down,
    Applications, F1, ImeProcess, Kanji, Other,
};

// A mouse press at pixel (px, py).
void WindowMouseDown(DrawingWindow& window, MouseButton button, std::int64_t px, std::int64_t py, bool shift,
                     bool ctrl);
// The mouse moved to (px, py); middleHeld while the middle button is down.
void WindowMouseMove(DrawingWindow& window, std::int64_t px, std::int64_t py, bool middleHeld, bool shift);

// The same rules at a world point, for callers that know the point exactly (a replayed drawing
// script). The left button: InputX/InputY = (x, y), then the first rule that applies (contour
// walk, yes/no, offered candidates, Ctrl+click intersection, empty mask, raw point, pick). In a
// window other than the running CAM job's nothing is picked (RefuseOutsideCamJob).
void WindowLeftButton(DrawingWindow& window, double x, double y, bool shift, bool ctrl);
// The right button at the point of the last move: no, next candidate, beep, or event 1.
void WindowRightButton(DrawingWindow& window, bool shift);
// The cursor is at world point (x, y): InputX/InputY, the X/Y boxes and the rubber band follow.
void WindowPointerAt(DrawingWindow& window, double x, double y);
// A mouse button was released.
void WindowMouseUp(DrawingWindow& window, MouseButton button);
// One wheel step at (px, py): away from the user (awayFromUser) zooms in. active: the window is
// the active one; overClient: the cursor is over its client area.
void WindowMouseWheel(DrawingWindow& window, bool awayFromUser, std::int64_t px, std::int64_t py, bool active,
                      bool overClient);
// A key went down.
void WindowKeyDown(DrawingWindow& window, WindowKey key, bool shift);
// A printable character was typed (Unicode code point).
void WindowKeyPress(DrawingWindow& window, char32_t ch);
// Whether that character, typed now, opens the input box (the window asks for a value typed
// into it, and the character is not the repeat key nor an answer of its own).
bool KeyOpensInputBox(const DrawingWindow& window, char32_t ch);

// Opens the input box with text (UTF-8) as the Kanji key and a typed key do, and delivers what it
// gave.
void OpenInputBox(DrawingWindow& window, const std::string& text);

// Shift as carried by the input being delivered (DrawingView::ShiftHeld), for the time this
// object lives; the state before is put back afterwards.
class HeldShift {
public:
    HeldShift(DrawingWindow& window, bool shift) : window_(window), before_(window.ShiftHeld)
    {
        window.ShiftHeld = shift;
    }
    ~HeldShift() { window_.ShiftHeld = before_; }
    HeldShift(const HeldShift&) = delete;
    HeldShift& operator=(const HeldShift&) = delete;

private:
    DrawingWindow& window_;
    bool before_;
};

// A file chosen in a dialog of the window: InputPath takes the path (InputText the same in the
// drawing's encoding), then event 7 goes to the command. An empty path stands for Cancel.
void DeliverChosenFile(DrawingWindow& window, const std::string& path);

// Delivers event 0..3 as the window routes input: to the script, the interrupting function or the
// command.
void RouteInputEvent(DrawingWindow& window, int event);

// ---- View history ----
// Stores the view on the undo stack (a full stack drops its oldest entry); the redo stack stays.
void PushViewUndo(DrawingWindow& window);
// Back to the previous view (beep when there is none); the current view goes on the redo stack.
void ViewUndo(DrawingWindow& window);
// Forward again (beep when there is nothing to redo).
void ViewRedo(DrawingWindow& window);
// View memory slot 0..4: store keeps the view; recall pushes the history and takes it.
void ViewMemory(DrawingWindow& window, int slot, bool store);
