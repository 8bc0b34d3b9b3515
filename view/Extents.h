#pragma once
// How far an element reaches on the screen, told from its body without drawing it: the page
// redraw uses it to pass over the elements that lie wholly outside the view, and the drawers to
// tell the elements whose whole figure lies within one pixel.
#include "model/DrawingModel.h"

class DrawingView;

// The view rectangle in world millimetres (y up), widened by the few pixels that a drawer may set
// beyond the points of its figure (marks, the dot of a point, a two-pixel pen) and by the rounding
// of the transform. Not valid for a scale that is not a positive number.
// With it, what the dimensions and notes may add to their points that depends on the view and the
// current page alone, worked out once for a redraw.
struct ViewWindow {
    double left = 0, bottom = 0, right = 0, top = 0;
    double dimScale = 1.0; // of the current page
    double slant = 1.0;    // 1 + the slant factor
    double textCell = 0.0; // the largest cell of a dimension's text
    double dimSizes = 0.0; // arrowheads, extension lines, spaces and text shift, scaled
    bool valid = false;
};
ViewWindow VisibleWindow(const DrawingView& view);
// The same for a rectangle of the window in pixels (left, top, right, bottom).
ViewWindow PixelWindow(const DrawingView& view, double left, double top, double right, double bottom);

// True when the element that starts at first certainly sets no pixel in the view and counts as not
// shown: the box that holds every pixel its drawer may set (its defining points, widened by what
// the drawer adds to them: arrowheads, extension and dimension lines, texts) lies wholly outside
// the window (VisibleWindow of the view). False whenever that cannot be told from the body alone
// (placed symbols, chamfer dimensions, values that are not finite): the drawer then decides.
bool EntityOutsideView(const DrawingView& view, const ViewWindow& window, EntitySlot first);

// A box in world millimetres; valid false when it could not be formed.
struct WorldExtent {
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    bool valid = true;
};

// The box of a curve's defining points widened so that it holds the whole natural spline through
// them (and its single-precision evaluation); not valid for values near the single-precision limit.
WorldExtent SplineBox(const WorldExtent& points);
