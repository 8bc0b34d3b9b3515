#pragma once
// The drawers of dimensions (kinds 16-24) and notes (note, leader note, arrows, balloon: kinds
// 32-37). Each builds the whole picture (extension lines, dimension lines with their arrowheads,
// texts placed upright beside their line, tolerances at half height) from the stored body, the
// window's scale-dependent sizes and the current page's dimension scale, draws it with the canvas
// pen as the caller set it and returns 1 when the element counts as visible (its main text, or for
// arrows their end point, is in the view), else 0. Coordinates are world millimetres.
#include "model/DrawingModel.h"

#include <string_view>

class DrawingView;

// What a dimension or note is drawn with, in world millimetres. The window draws through its
// screen drawers (with reference marks and visibility), printing and plotting through their own
// primitives; the geometry of every kind is the same for all of them.
class DimensionOutput {
public:
    virtual ~DimensionOutput() = default;
    virtual int Line(double x1, double y1, double x2, double y2) = 0;
    // Counter-clockwise from start to end (radians).
    virtual int Arc(double cx, double cy, double r, double start, double end) = 0;
    virtual int Circle(double cx, double cy, double r) = 0;
    // A stroke-font text (Shift-JIS) with the lower-left corner of its first cell at (x, y), its
    // base line at angle, height before the current page's dimension scale; slant shears it.
    virtual int Text(bool slant, std::string_view text, double x, double y, double angle, double height) = 0;
    // The small reference mark of a dimension's or note's point.
    virtual int Mark(double x, double y) = 0;
    // Whether the point counts as visible (arrows are shown by their end point).
    virtual bool InView(double x, double y) = 0;
    // The order of an arrowhead's two barbs: false (the screen) draws barb, tip, barb as one
    // stroke run; true (the plot) draws the first barb from the tip outward and the second back
    // toward the tip, and an arrow line's barbs from the tip to the right-hand side first.
    virtual bool HeadsFromEndPoint() const { return false; }
};

// ---- entry points ---------------------------------------------------------------------------

// Draws a dimension or note element given by its header word and body through out: kinds 16-24
// and 32-37 (any other kind draws nothing and returns 0). The sizes (the window's scaled
// dimension sizes), the texts and the dimension scale of the current page come from view.
int DrawDimensionOrNote(const DrawingView& view, DimensionOutput& out, EntityHeader header, const EntityBody& body);

// The same on the window's screen. Does not touch the pen or the state word.
int DrawDimensionOrNote(DrawingView& view, EntityHeader header, const EntityBody& body);
// The same for a slot of the entity store (0 for an invalid slot).
int DrawDimensionOrNote(DrawingView& view, EntitySlot slot);

// Draws a dimension slot (kinds 16-24; any other kind does nothing) and sets its "shown" state
// bit to the result, leaving the other state bits. Does not touch the pen.
int DrawDimension(DrawingView& view, EntitySlot slot);

// ---- common pieces ------------------------------------------------------------------------------

struct ReadableAngle {
    double angle = 0; // text direction, never reading upside down
    bool kept = true; // false when the direction P1→P2 was turned by π
};
// The direction of P1→P2 in [0, 2π), turned by π when it lies in (π/2, 3π/2].
ReadableAngle ReadableTextAngle(double x1, double y1, double x2, double y2);
