/*
 * Turns a drawing window's mouse, wheel and key input into command events, and keeps its pan, view
 * history and view memories. Input events go through RouteInputEvent, which stores them for a
 * running script, else gives them to the interrupting function, else to the command; answers, walk
 * clicks and chosen files go straight to DispatchCommandEvent. Both history stacks share the one
 * ViewHistory array: undo entries from index 0 counted by ViewUndoCount, redo entries from index
 * ViewHistoryDepth counted by ViewRedoCount. Scroll, pan, wheel zoom, Home and memory recall push
 * the view before changing it; the PageUp/PageDown zoom does not.
 */
#include "engine/WindowInput.h"

#include "engine/CommandEngine.h"
#include "engine/EngineScreen.h"
#include "engine/InputBox.h"
#include "engine/NeighbourServices.h"
#include "core/Settings.h"
#include "model/UndoJournal.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"
#include "view/GeometryDrawers.h"
#include "view/Picking.h"
#include "view/RubberBands.h"
#include "view/Transforms.h"

#include <cmath>

namespace {

// Given to ChooseSymbolFile with the symbol folder; the part after "|" is the file pattern.
constexpr const char* kSymbolFilter = "ＺＲＣＡＤシンボル形式(*.ZRS)|*.ZRS";

void Redraw(DrawingWindow& w) { Screen().RedrawPage(w); }

void InputBeep() { Services().Beep(); }

void Warn(const char* text, const char* caption)
{
    Services().MessageBox(text, MsgButtons::Ok, MsgIcon::Warning, caption);
}

// A chosen file: the path as the file system spells it, and in the drawing's encoding.
void TakeChosenFile(DrawingWindow& w, const std::string& path)
{
    // InputPath keeps the path as given, while InputText gets it converted from UTF-8 to Shift-JIS
    // and cut to 1023 bytes; both are set before the event so the command can read either.
    w.InputPath = path;
    w.InputText = SjisTruncate(Utf8ToSjis(path), 1023);
    DispatchCommandEvent(w, EventFileChosen);
}

void RunFileDialog(DrawingWindow& w, bool save)
{
    const WindowFileDialog& dialog = save ? w.SaveDialog : w.OpenDialog;
    // An empty optional from Execute means nothing is delivered to the command.
    if (auto path = dialog.Execute(save)) TakeChosenFile(w, *path);
}

ViewUndoEntry CurrentView(const DrawingWindow& w) { return {w.OriginX, w.OriginY, w.ViewScale}; }

void TakeView(DrawingWindow& w, const ViewUndoEntry& e)
{
    w.OriginX = e.originX;
    w.OriginY = e.originY;
    w.ViewScale = e.scale;
}

// Pushes onto the stack that starts at `base` holding `count` entries; a full stack drops its
// oldest entry.
void PushOnStack(DrawingWindow& w, int base, std::int32_t& count, const ViewUndoEntry& e)
{
    // With a full stack the entries move down one, base+0 is lost and count drops to depth-1. The
    // new entry then lands at base+depth-1, so count is never above ViewHistoryDepth afterwards.
    if (count >= ViewHistoryDepth) {
        for (int i = 1; i < ViewHistoryDepth; ++i) w.ViewHistory[base + i - 1] = w.ViewHistory[base + i];
        count = ViewHistoryDepth - 1;
    }
    w.ViewHistory[base + count] = e;
    ++count;
}

// Takes the newest entry of one stack into the view after keeping the view on the other.
void StepViewHistory(DrawingWindow& w, bool undo)
{
    // The counts are references, so PushOnStack and the decrement below change the window's own
    // counters. Undo reads the stack at base 0 and keeps the view on the one at ViewHistoryDepth;
    // redo does the reverse.
    std::int32_t& from = undo ? w.ViewUndoCount : w.ViewRedoCount;
    std::int32_t& to = undo ? w.ViewRedoCount : w.ViewUndoCount;
    const int fromBase = undo ? 0 : ViewHistoryDepth;
    const int toBase = undo ? ViewHistoryDepth : 0;
    if (from == 0) {
        InputBeep();
        return;
    }
    // A count outside 1..ViewHistoryDepth warns and leaves both stacks and the view as they are.
    if (from < 1 || from > ViewHistoryDepth) {
        Warn("何かへん？", undo ? "ViewUndo Worninng" : "ViewRedo Worninng");
        return;
    }
    // The current view is kept before the entry is taken, so an undo followed by a redo comes back
    // to it.
    PushOnStack(w, toBase, to, CurrentView(w));
    --from;
    ViewUndoEntry e = w.ViewHistory[fromBase + from];
    // The negated comparison also catches NaN. A scale below 0.00005, NaN or infinite is replaced
    // by 1.0 after a beep and a warning, and the stored origin is still taken.
    if (!(e.scale >= 0.00005) || !std::isfinite(e.scale)) {
        InputBeep();
        Warn(undo ? "Undo 何かへん？" : "Redo 何かへん？", "ViewRedo Worninng");
        e.scale = 1.0;
    }
    TakeView(w, e);
    ShowScale(w, w.ViewScale);
    Redraw(w);
}

void Zoom(DrawingWindow& w, bool in)
{
    const double factor = Settings().ZoomFac;
    // SetViewScale decides. With ZoomFac 1.25 and scale 1, in asks for 1.25 and out asks for 0.8;
    // a refused scale shows and redraws nothing.
    if (SetViewScale(w, in ? w.ViewScale * factor : w.ViewScale / factor)) {
        ShowScale(w, w.ViewScale);
        Redraw(w);
    }
}

void Scroll(DrawingWindow& w, std::int64_t dx, std::int64_t dy)
{
    // dx and dy are pixels added to the pixel origin, pushed first so the scroll can be undone.
    PushViewUndo(w);
    w.OriginX += dx;
    w.OriginY += dy;
    Redraw(w);
}

// What the input box gave back.
void DeliverInputBox(DrawingWindow& w, InputBoxResult result)
{
    switch (result) {
    case InputBoxResult::Ok: RouteInputEvent(w, EventStart); break;
    // Retry opens a dialog in place of the box: the open dialog when InputOpenButton is set, else
    // the save dialog. Any other result delivers nothing.
    case InputBoxResult::Retry: RunFileDialog(w, !(w.InputFlags & InputOpenButton)); break;
    default: break;
    }
}

} // namespace

void RouteInputEvent(DrawingWindow& w, int event)
{
    // A running script only gets the event stored in ScriptEvent; nothing is dispatched now.
    if (ScriptIsRunning())
        w.ScriptEvent = event;
    else if (w.InterruptId != 0)
        DispatchInterrupt(w, event);
    else
        DispatchCommandEvent(w, event);
}

void OpenInputBox(DrawingWindow& w, const std::string& text) { DeliverInputBox(w, Screen().RunInputBox(w, text)); }

void WindowRightButton(DrawingWindow& w, bool shift)
{
    HeldShift press(w, shift);
    // The first rule that applies wins: a yes/no question takes No, offered candidates advance, a
    // command not taking right clicks beeps.
    if (w.InputFlags & InputYesNo) {
        DispatchCommandEvent(w, EventNo);
    } else if (w.CandidatesOffered) {
        NextCandidate(w);
    } else if (!(w.InputFlags & InputRightClick)) {
        InputBeep();
    } else {
        RouteInputEvent(w, EventFreePoint); // at the point of the last mouse move
    }
}

void WindowLeftButton(DrawingWindow& w, double x, double y, bool shift, bool ctrl)
{
    if (RefuseOutsideCamJob(w)) return; // nothing is picked in a drawing the job does not cut
    HeldShift press(w, shift);
    w.InputX = x;
    w.InputY = y;
    // The drafting service may be absent (null). When it is there with a walk active, the click
    // goes to the walk and no other rule runs.
    DraftingServices* walk = Neighbours().drafting;
    if (walk && walk->WalkActive(w)) {
        // A walk that a script started ends without telling the command.
        if (walk->WalkClick(w) && !ScriptIsRunning()) DispatchCommandEvent(w, EventWalkClick);
    } else if (w.InputFlags & InputYesNo) {
        DispatchCommandEvent(w, EventYes);
    } else if (w.CandidatesOffered) {
        AcceptCandidate(w);
        RouteInputEvent(w, EventPicked);
    } else if (ctrl && (w.InputFlags & InputCtrlClick)) {
        // Ctrl+click counts only when the command asks for it. A failed intersection pick sends
        // nothing and does not beep.
        if (PickIntersection(w, x, y)) {
            MarkIntersectionPoint(w, w.InputX, w.InputY);
            RouteInputEvent(w, EventIntersection);
        }
    } else if (w.PickMask == 0) {
        InputBeep();
    } else if (w.PickMask & PickRawPoint) {
        DispatchCommandEvent(w, EventRawPoint);
    } else if (PickEntity(w, x, y)) {
        RouteInputEvent(w, EventPicked);
    }
}

void WindowPointerAt(DrawingWindow& w, double x, double y)
{
    w.InputX = x;
    w.InputY = y;
    ShowCursorPosition(w, x, y);
    MoveDrag(w);
}

void WindowMouseDown(DrawingWindow& w, MouseButton button, std::int64_t px, std::int64_t py, bool shift, bool ctrl)
{
    if (button == MouseButton::Middle) {
        // The view is pushed once at the press, so one undo returns to the view before the whole
        // pan. EditedEntity is reset to -1.
        PushViewUndo(w);
        w.Panning = true;
        SetScreenCursor(w, CursorSizeAll);
        w.LastMouseX = px;
        w.LastMouseY = py;
        w.EditedEntity = -1;
        return;
    }
    if (button == MouseButton::Right) {
        WindowRightButton(w, shift);
        return;
    }
    // A left press uses the exact world point, while mouse moves snap to the grid unless Shift is
    // held.
    const WorldPoint p = ScreenToWorld(w, px, py);
    WindowLeftButton(w, p.x, p.y, shift, ctrl);
}

void WindowMouseMove(DrawingWindow& w, std::int64_t px, std::int64_t py, bool middleHeld, bool shift)
{
    if (middleHeld && w.Panning) {
        // The origin follows the pixel delta since the last move: from (100, 50) to (110, 45) it
        // moves by +10, -5.
        w.OriginX += px - w.LastMouseX;
        w.OriginY += py - w.LastMouseY;
        w.LastMouseX = px;
        w.LastMouseY = py;
        Redraw(w);
        return;
    }
    // While a script event waits in ScriptEvent, moves leave InputX/InputY at the delivered point.
    if (ScriptIsRunning() && w.ScriptEvent != -1) return;
    const WorldPoint p = shift ? ScreenToWorld(w, px, py) : ScreenToWorldOnGrid(w, px, py);
    WindowPointerAt(w, p.x, p.y);
}

void WindowMouseUp(DrawingWindow& w, MouseButton)
{
    // Any button release ends a pan.
    if (!w.Panning) return;
    w.Panning = false;
    SetScreenCursor(w, CursorDefault);
}

void WindowMouseWheel(DrawingWindow& w, bool awayFromUser, std::int64_t px, std::int64_t py, bool active,
                      bool overClient)
{
    // An inactive window beeps; a wheel step outside the client area is ignored quietly.
    if (!active) {
        InputBeep();
        return;
    }
    if (!overClient) return;
    const double factor = Settings().ZoomFac;
    // A scale already past the limit in the wheel's direction beeps at once.
    if (awayFromUser ? w.ViewScale > MaxViewScale : w.ViewScale < MinViewScale) {
        InputBeep();
        return;
    }
    const double scale = awayFromUser ? w.ViewScale * factor : w.ViewScale / factor;
    if (!(scale >= MinViewScale && scale <= MaxViewScale)) {
        InputBeep(); // the scale setter would refuse: keep the history clean
        return;
    }
    PushViewUndo(w);
    // Keep the world point under the cursor: move it to the centre, zoom about the centre, move back.
    const std::int64_t dx = w.CentreX - px, dy = w.CentreY - py;
    // Centre (400, 300) with the cursor at (500, 300) gives dx = -100. The origin shifts by -100,
    // the zoom happens about the centre, and +100 moves the point back under the cursor.
    w.OriginX += dx;
    w.OriginY += dy;
    const int accepted = SetViewScale(w, scale);
    w.OriginX -= dx;
    w.OriginY -= dy;
    if (accepted) {
        ShowScale(w, w.ViewScale);
        Redraw(w);
    }
}

void WindowKeyDown(DrawingWindow& w, WindowKey key, bool shift)
{
    if (key == WindowKey::Alt) {
        // Alt only arms the flag. The next key reads it, and the flag is cleared at the end
        // whatever that key was.
        w.AltArmed = true;
        return;
    }
    const bool alt = w.AltArmed;
    // ScrollFac pixels, doubled with Shift: ScrollFac 50 scrolls 50, or 100 with Shift.
    const std::int64_t step = static_cast<std::int64_t>(Settings().ScrollFac) * (shift ? 2 : 1);
    DraftingServices* walk = Neighbours().drafting;
    switch (key) {
    case WindowKey::Backspace:
        if (w.InputFlags & InputBackspace) DispatchCommandEvent(w, EventBackspace);
        break;
    case WindowKey::End:
        if (w.InputFlags & InputEndKey) DispatchCommandEvent(w, EventEndKey);
        break;
    case WindowKey::Tab:
        Screen().PressInterruptButton(w, shift ? InterruptBoxZoom : InterruptWindowMove);
        break;
    case WindowKey::Escape:
        // Escape first ends a walk that is choosing, telling the command unless a script runs.
        // Failing that it cancels offered candidates, else it ends the interrupting function.
        if (walk && walk->WalkChoosing(w)) {
            walk->EndWalk(w);
            if (!ScriptIsRunning()) DispatchCommandEvent(w, EventWalkEscape);
        } else if (w.CandidatesOffered) {
            CancelCandidates(w);
        } else {
            EndInterrupt(w);
        }
        break;
    case WindowKey::PageUp: Zoom(w, true); break;
    case WindowKey::PageDown: Zoom(w, false); break;
    case WindowKey::Home:
        PushViewUndo(w);
        // Home always pushes and redraws; only Shift+Home moves the origin to (0, 0).
        if (shift) w.OriginX = w.OriginY = 0;
        Redraw(w);
        break;
    case WindowKey::Left:
        // While a script runs its records are an open group: undo and redo are refused as the
        // disabled buttons refuse them.
        if (alt && ScriptIsRunning())
            InputBeep();
        else if (alt)
            UndoGroup(w);
        else
            Scroll(w, step, 0);
        break;
    case WindowKey::Right:
        if (alt && ScriptIsRunning())
            InputBeep();
        else if (alt)
            RedoGroup(w);
        else
            Scroll(w, -step, 0);
        break;
    case WindowKey::Up: Scroll(w, 0, step); break;
    case WindowKey::Down: Scroll(w, 0, -step); break;
    case WindowKey::Applications: Screen().ShowPopupMenu(w); break;
    case WindowKey::F1: Screen().ShowHelp(); break;
    case WindowKey::ImeProcess:
    case WindowKey::Kanji:
        if (key == WindowKey::ImeProcess) Screen().DropPendingKeys(w);
        // The box opens empty only when the command asks for a typed value and is neither offering
        // candidates nor asking for a symbol name.
        if (!w.CandidatesOffered && !(w.InputFlags & InputSymbolName) && w.InputFlags != 0) OpenInputBox(w, "");
        break;
    default: break;
    }
    w.AltArmed = false;
}

bool KeyOpensInputBox(const DrawingWindow& w, char32_t ch)
{
    // Control characters and DEL never open the box, and neither does the space that repeats a
    // value. File, yes/no and symbol-name input each take the key as their own answer.
    if (ch < 0x20 || ch == 0x7F || (ch == U' ' && w.RepeatOn) || w.CandidatesOffered) return false;
    return w.InputFlags != 0 && (w.InputFlags & (InputOpenFile | InputSaveFile | InputYesNo | InputSymbolName)) == 0;
}

void WindowKeyPress(DrawingWindow& w, char32_t ch)
{
    if (KeyOpensInputBox(w, ch)) {
        // A space opens the box empty; any other character becomes its first text.
        OpenInputBox(w, ch == U' ' ? std::string() : CodePointToUtf8(ch));
        return;
    }
    if (ch < 0x20 || ch == 0x7F) return; // not printable
    if (ch == U' ' && w.RepeatOn) {
        // The repeated value is delivered as event 0, as a value confirmed in the box would be.
        w.InputValue = w.RepeatValue;
        RouteInputEvent(w, EventStart);
        return;
    }
    if (w.CandidatesOffered) return;
    const std::int32_t flags = w.InputFlags;
    // When a file is asked for, any printable key opens the dialog. Yes/no takes only y or n in
    // either case, and the symbol chooser's empty answer is dropped.
    if (flags & InputOpenFile) {
        RunFileDialog(w, false);
    } else if (flags & InputSaveFile) {
        RunFileDialog(w, true);
    } else if (flags & InputYesNo) {
        if (ch == U'y' || ch == U'Y') DispatchCommandEvent(w, EventYes);
        else if (ch == U'n' || ch == U'N') DispatchCommandEvent(w, EventNo);
    } else if (flags & InputSymbolName) {
        if (auto path = Screen().ChooseSymbolFile(Settings().SymbolFolder, kSymbolFilter, "ZRS"))
            if (!path->empty()) TakeChosenFile(w, *path);
    }
}

void DeliverChosenFile(DrawingWindow& w, const std::string& path) { TakeChosenFile(w, path); }

// ---- View history ----

void PushViewUndo(DrawingWindow& w)
{
    // A count outside 0..ViewHistoryDepth warns and pushes nothing.
    if (w.ViewUndoCount < 0 || w.ViewUndoCount > ViewHistoryDepth) {
        Warn("何かへん？", "Worninng");
        return;
    }
    PushOnStack(w, 0, w.ViewUndoCount, CurrentView(w));
}

void ViewUndo(DrawingWindow& w) { StepViewHistory(w, true); }
void ViewRedo(DrawingWindow& w) { StepViewHistory(w, false); }

void ViewMemory(DrawingWindow& w, int slot, bool store)
{
    // Slots outside Views are ignored quietly; storing keeps the origin as double with no check.
    if (slot < 0 || slot >= static_cast<int>(w.Views.size())) return;
    ViewSlot& v = w.Views[static_cast<std::size_t>(slot)];
    if (store) {
        v = ViewSlot{static_cast<double>(w.OriginX), static_cast<double>(w.OriginY), w.ViewScale};
        return;
    }
    // A slot read from a file may hold anything: take it only when it is a usable view.
    if (!(v.scale >= MinViewScale && v.scale <= MaxViewScale) || !(std::fabs(v.originX) <= MaxPixelOrigin) ||
        !(std::fabs(v.originY) <= MaxPixelOrigin)) {
        InputBeep();
        return;
    }
    PushViewUndo(w);
    // The origin goes back to whole pixels, truncated toward zero: 12.7 gives 12 and -12.7 gives
    // -12.
    w.OriginX = static_cast<std::int64_t>(std::trunc(v.originX));
    w.OriginY = static_cast<std::int64_t>(std::trunc(v.originY));
    w.ViewScale = v.scale;
    ShowScale(w, w.ViewScale);
    Redraw(w);
}
