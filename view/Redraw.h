#pragma once
// The page redraw: the whole picture of a drawing window in one pass. Background, the paper and
// title frame of the current page, the grid, the elements of the other shown pages (dimmed) and
// of the current page (in full colour, with selection and contour marks), the local-origin mark,
// the overlays of the window above (CAM job, collected input points), the running rubber band and the offered
// candidates. Every element drawn records in its "shown" state bit whether it was visible, which
// is what picking relies on.
#include "view/DrawingView.h"

#include <cstddef>

// The screen cursor while a direct redraw runs.
inline constexpr int CursorHourglass = -11;

// Switches of the main window that the redraw reads.
struct RedrawSwitches {
    bool DimensionsHidden = false; // DimShowBtn down: dimensions are neither drawn nor pickable
    bool NotesHidden = false;      // TextShowBtn down: notes are neither drawn nor pickable
};
RedrawSwitches& RedrawOptions();

// Redraws everything on the window's canvas. The symbol files of placed symbols are looked up
// afresh (ForgetSymbolPaths): a redraw lists the symbol folder at most once. The canvas of a drawing window is its off-screen
// backing image, which the window shows in one copy, so the picture never flickers; direct only
// shows the busy cursor while drawing (explicit redraws after view and page changes), the paint
// handler and panning pass false.
void RedrawPage(DrawingView& view, bool direct);

// Paints the box of the window (clipped to it) as the page redraw paints it there, leaving out the
// element that starts at leaveOut (-1: none): background, frames, grid, the elements that reach
// into it, marks, overlays, the rubber band and the candidates; no pixel outside the box changes.
// The elements drawn take their shown bits from the drawing, the others keep theirs.
void RedrawBox(DrawingView& view, const ScreenBox& box, EntitySlot leaveOut = -1);

// The box of the pixels the element that starts at slot sets when it is drawn (a curve's or a
// hatching's whole chain), clipped to the window; empty when it sets none there.
ScreenBox ElementScreenBox(DrawingView& view, EntitySlot slot);

// Takes the element that starts at slot off the screen: its box is painted again from the
// drawing without it, so that what lay beneath it (the paper frame, other elements, the grid)
// shows again. While an erase batch is open only the box is kept (the element is then deleted or
// changed before the batch closes).
void EraseFromScreen(DrawingView& view, EntitySlot slot);
// An erase batch: the elements erased while it is open are painted over in one pass, the box of
// them all, when the last open batch closes (many elements changed at once cost one pass).
void OpenEraseBatch(DrawingView& view);
void CloseEraseBatch(DrawingView& view);
class EraseBatch {
public:
    explicit EraseBatch(DrawingView& view) : view_(view) { OpenEraseBatch(view_); }
    ~EraseBatch() { CloseEraseBatch(view_); }
    EraseBatch(const EraseBatch&) = delete;
    EraseBatch& operator=(const EraseBatch&) = delete;

private:
    DrawingView& view_;
};

// The elements of the page redraw (steps 5 and 6) without background, frames or overlays: the
// other shown pages dimmed, then the current page. Sets or clears the shown bit of each slot.
// A large drawing has its slots sorted (which elements to draw, on which page pass) on several
// cores, and many elements to draw are drawn on several cores into recordings that are then played
// on the canvas in slot order: the canvas gets the very calls of drawing them one after another.
void RedrawEntities(DrawingView& view);
// The same with the slots sorted in `parts` runs and the elements drawn in `parts` pieces at once
// (tests): the picture and the shown bits do not depend on it.
void RedrawEntities(DrawingView& view, int parts);

// The collected input points (count of them in x and y): with showToolPath the tool outline between
// consecutive points (magenta, DrawToolSweep), then the number of each point in 12-pixel magenta
// text.
void DrawCollectedPoints(DrawingView& view, const double* x, const double* y, std::size_t count, bool showToolPath);

// The dotted box of the milling auto-hole range (x min, x max, y min, y max) in the inverting
// mode; the pen is left in copy mode.
void DrawHoleSearchBox(DrawingView& view, const double box[4]);
