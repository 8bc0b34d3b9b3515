#pragma once
// The drawers of dimensions (kinds 16-24) and notes (note, leader note, arrows, balloon: kinds
// 32-37). Each builds the whole picture (extension lines, dimension lines with their arrowheads,
// texts placed upright beside their line, tolerances at half height) from the stored body, the
// window's scale-dependent sizes and the current page's dimension scale, draws it with the canvas
// pen as the caller set it and returns 1 when the element counts as visible (its main text, or for
// arrows their end point, is in the view), else 0. Coordinates are world millimetres.
#include "model/DrawingModel.h"

class DrawingView;

// ---- entry points ---------------------------------------------------------------------------

// Draws a dimension or note element given by its header word and body: kinds 16-24 and 32-37;
// any other kind draws nothing and returns 0. Does not touch the pen or the state word.
int DrawDimensionOrNote(DrawingView& view, EntityHeader header, const EntityBody& body);
// The same for a slot of the entity store (0 for an invalid slot).
int DrawDimensionOrNote(DrawingView& view, EntitySlot slot);

// Draws a dimension slot (kinds 16-24; any other kind does nothing) and sets its "shown" state
// bit to the result, leaving the other state bits. Does not touch the pen.
int DrawDimension(DrawingView& view, EntitySlot slot);

// ---- one drawer per kind ------------------------------------------------------------------------

int DrawLinearDimension(DrawingView& view, bool slant, const EntityBody& body);             // 16
int DrawChamferDimension(DrawingView& view, bool slant, const EntityBody& body);            // 17
int DrawRadiusDimension(DrawingView& view, bool slant, bool smallRadius, const EntityBody& body); // 18
int DrawDiameterDimension(DrawingView& view, bool slant, const EntityBody& body);           // 19
int DrawAngleDimension(DrawingView& view, bool slant, const EntityBody& body);              // 20
int DrawCoordinateDimension(DrawingView& view, bool slant, const EntityBody& body);         // 21
int DrawDimensionKind22(DrawingView& view, bool slant, int direction, const EntityBody& body); // 22
int DrawDimensionKind23(DrawingView& view, bool slant, const EntityBody& body);             // 23
int DrawDimensionKind24(DrawingView& view, bool slant, const EntityBody& body);             // 24
int DrawNote(DrawingView& view, bool slant, const EntityBody& body);                        // 32
int DrawLeaderNote(DrawingView& view, bool slant, const EntityBody& body);                  // 33
int DrawArrowOneSegment(DrawingView& view, const EntityBody& body);                         // 34
int DrawArrowTwoSegments(DrawingView& view, const EntityBody& body);                        // 35
int DrawArrowThreeSegments(DrawingView& view, const EntityBody& body);                      // 36
int DrawBalloon(DrawingView& view, bool slant, const EntityBody& body);                     // 37

// ---- common pieces ------------------------------------------------------------------------------

// A line from (x1, y1) to (x2, y2) with an arrowhead whose tip is at (x2, y2); the line's
// visibility.
int DrawArrowLine(DrawingView& view, double x1, double y1, double x2, double y2);

struct ReadableAngle {
    double angle = 0; // text direction, never reading upside down
    bool kept = true; // false when the direction P1→P2 was turned by π
};
// The direction of P1→P2 in [0, 2π), turned by π when it lies in (π/2, 3π/2].
ReadableAngle ReadableTextAngle(double x1, double y1, double x2, double y2);
