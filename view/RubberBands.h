#pragma once
// Rubber bands: the preview of what a command step would create follows the cursor, drawn with an
// inverting pen (exclusive-or on the dark background, not-exclusive-or on the light one) so that
// drawing the same picture twice restores the screen. Moving a band erases it at its last
// position and draws it at the new one; the drawing itself is never redrawn for it.
//
// Every band function takes the window, flags (combinable), sometimes a slot or a radius, and a
// world point (x, y):
//   1 capture: take the anchor (or the slot) and set DragKind to the band's kind
//   2 second anchor (three-point circle only)
//   4 erase: draw the band again at its last drawn position
//   8 draw: draw the band for the point and keep it as the last position
// A step starts its band with flags 9 at the anchor; each mouse move sends 12; the step ends it
// with EndDrag before it stores its result.
//
// The anchors and last positions are kept per band kind for the whole program (only the active
// window shows a band, and the window keeps its band kinds: DragKind, InterruptDragKind,
// SuspendedDragKind); they survive EndDrag and are overwritten by the next capture.
#include "model/DrawingModel.h"
#include "view/DrawingView.h"

enum DragKinds : int {
    DragNone = 0,
    DragKindLine = 1,
    DragKindOrthoLine = 2,
    DragKindBox = 3,
    DragKindConstructionLine = 4,
    DragKindCircle = 5,
    DragKindFixedCircle = 6,
    DragKindThreePointArc = 7,
    DragKindDimension = 8,
    DragKindNote = 9,
    DragKindArrow = 10,
    DragKindSymbol = 11,
    DragKindToolStroke = 12,
};

inline constexpr int DragCapture = 1;
inline constexpr int DragSecondAnchor = 2;
inline constexpr int DragErase = 4;
inline constexpr int DragDraw = 8;

// 1: a line from the anchor to the point.
void DragLine(DrawingView& window, int flags, double x, double y);
// 2: a horizontal or vertical line from the anchor towards the point (vertical when |dx| <= |dy|).
void DragOrthoLine(DrawingView& window, int flags, double x, double y);
// 3: the box of the anchor and the point.
void DragBox(DrawingView& window, int flags, double x, double y);
// 4: from the anchor to the foot of the point on the line through the anchor in the window's
// ConstructionAngle.
void DragConstructionLine(DrawingView& window, int flags, double x, double y);
// 5: the circle about the anchor through the point.
void DragCircle(DrawingView& window, int flags, double x, double y);
// 6: a circle of the given radius about the point.
void DragFixedCircle(DrawingView& window, int flags, double radius, double x, double y);
// 7: the circle through two anchors and the point. Flag 1 takes the first anchor only (no kind,
// no drawing); flag 2 the second and the kind. Collinear points draw nothing (and the next erase
// draws nothing either).
void DragThreePointArc(DrawingView& window, int flags, double x, double y);
// 8, 9: a copy of the dimension (kinds 16-24) or note (32-37) in slot with its first point moved
// to the point. 10: a copy of the note, leader or arrow with its second point (the arrowhead or
// lead-out point) moved to the point. The stored element is never touched.
void DragDimension(DrawingView& window, int flags, EntitySlot slot, double x, double y);
void DragNote(DrawingView& window, int flags, EntitySlot slot, double x, double y);
void DragArrow(DrawingView& window, int flags, EntitySlot slot, double x, double y);
// 11: the symbol placed in slot, drawn at the point with its angle and scale.
void DragSymbol(DrawingView& window, int flags, EntitySlot slot, double x, double y);
// 12: the outline of the milling tool swept from the anchor to the point (magenta).
void DragToolStroke(DrawingView& window, int flags, double x, double y);
// The box band of an interrupting function (the zoom window): as DragBox with state of its own;
// capture sets InterruptDragKind to 3.
void DragBoxInterrupt(DrawingView& window, int flags, double x, double y);

// Erases the step's band (if any), sets the pen mode to copy and DragKind to 0.
void EndDrag(DrawingView& window);
// An interrupting function starts: the step's band is erased and kept in SuspendedDragKind.
void SuspendDrag(DrawingView& window);
// The interrupting function ended: the kept band comes back at the current point (the arrow band
// at its last position).
void ResumeDrag(DrawingView& window);
// InterruptDragKind 0.
void ClearInterruptBand(DrawingView& window);
// Erases the interrupting function's box band (when shown) and clears it.
void EraseInterruptBox(DrawingView& window);

// The mouse moved to InputX/InputY: the band in force is moved there (the interrupting function's
// box while it shows one, else the step's band).
void MoveDrag(DrawingView& window);
// After a fresh picture: the band in force is drawn once more at the current point, so that the
// next erase stays in step.
void RedrawDrag(DrawingView& window);

