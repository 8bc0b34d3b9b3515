#pragma once
// The view commands: three interrupting functions that run on top of the current command (window
// move, box zoom, local origin) and FitView, which frames the current page. Wheel and key zoom,
// panning, the view history and the view memories are the window's own input handling
// (WindowInput.h).
//
// The interrupting functions are stepped with the event code and keep their step in
// InterruptStep; each ends through the engine's EndInterrupt, which gives the command back its
// prompt, masks and band. They change the window's OriginX, OriginY, ViewScale and local origin
// only.
#include "engine/DrawingWindow.h"
#include "model/DrawingFile.h"

// Interrupting function 16 (WinMoveBtn, Tab): the clicked point becomes the window centre. A point
// so far away that no pixel origin can hold it beeps and leaves the view as it is.
void WindowMoveFunction(DrawingWindow& window, int event);
// Interrupting function 17 (BoxZoomBtn, Shift+Tab): a two-corner box is enlarged to fill the
// window. A box under one pixel wide or high beeps and waits for another second corner; when the
// scale setter refuses the new scale (or the box lies beyond any pixel origin) the view stays as it
// was.
void BoxZoomFunction(DrawingWindow& window, int event);
// Interrupting function 18 (LocalPosBtn): sets the local origin from a typed or clicked point or a
// picked element's snap point; the point (0, 0) releases the button instead.
void LocalOriginFunction(DrawingWindow& window, int event);

// Frames the paper of the current page (2.5 mm added to each side of the paper size) together
// with every element of the page, with a 2 % margin, and shows the scale. The scale is kept within
// the limits of SetViewScale; with an empty client area nothing changes. flag has no effect; the
// caller redraws.
void FitView(DrawingWindow& window, int flag);

// After a drawing was read into the window (DrawingReadResult::view): the window takes the view the
// drawing was saved with (the scale kept within the limits of SetViewScale), then FitView frames
// the current page. The caller redraws.
void ShowStoredView(DrawingWindow& window, const StoredView& view);
