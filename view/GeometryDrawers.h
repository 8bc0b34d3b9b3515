#pragma once
// One drawer per geometry kind, the screen primitives for circles and arcs, the small reference
// marks and the local-origin mark. Drawers take world millimetres, draw with the canvas pen as
// the caller left it (unless stated) and return 1 when something was visible, else 0; the page
// redraw keeps that answer as the element's "shown" state bit, on which picking relies.
#include "model/DrawingModel.h"
#include "platform/base/Canvas.h"

#include <cstdint>
#include <vector>

class DrawingView;

// ---- screen primitives (pixels; angles in radians, counter-clockwise in world terms) --------

// A whole circle: the platform arc below 2000 pixels radius, a polygon of 2° steps above.
int ScreenCircle(DrawingView& view, double sx, double sy, double r);
// An arc from start to end (start < end): by radius a polyline of 10° steps (below 16 pixels),
// a chord for a sweep below 0.087 rad or the platform arc (below 160), or a polyline of 2° to
// 0.125° steps (160 and above).
int ScreenArc(DrawingView& view, double sx, double sy, double r, double start, double end);

// ---- marks -----------------------------------------------------------------------------------

// A dot about three pixels across in the current pen; 1 when the point is in the view.
int DrawPoint(DrawingView& view, double x, double y);
// A 3 x 3 pixel square outline, pen style set to solid (and left so); only while ShowMarks is 1.
int DrawPointMark(DrawingView& view, double x, double y);
// The red 5 x 5 pixel square of a Ctrl+click intersection, in copy mode.
void MarkIntersectionPoint(DrawingView& view, double x, double y);

// ---- geometry ----------------------------------------------------------------------------------

int DrawLine(DrawingView& view, double x1, double y1, double x2, double y2);
// The four clipped edges of the box of two corners (one line when the corners share x or y).
void DrawRectangle(DrawingView& view, double x1, double y1, double x2, double y2);
int DrawCircle(DrawingView& view, double cx, double cy, double radius);
// Counter-clockwise from start to end, as the entity store keeps arcs.
int DrawArc(DrawingView& view, double cx, double cy, double radius, double start, double end);
// An ellipse or elliptic arc in 5° steps; counts as shown only when its centre mark was drawn.
int DrawEllipse(DrawingView& view, double cx, double cy, double rotation, double a, double b, double start,
                double end);
int DrawEllipse(DrawingView& view, const EntityBody& body);

// The points of the curve chain starting at first: each slot's first count points (at most the
// eight its body holds), the chain followed to its last slot in use.
std::vector<std::pair<float, float>> CurveChainPoints(const DrawingModel& m, EntitySlot first);
// The natural cubic spline (single precision) through the points, 20 steps per span: 20 (n - 1) + 1
// points for n >= 2, the point itself for n = 1.
std::vector<std::pair<float, float>> CurveSplinePoints(const std::vector<std::pair<float, float>>& q);
// The same spline with `resolution` steps per span at the parameters l / resolution, as a curve is
// turned into lines: (n - 1) resolution + 1 points; at resolution 20 the points of the screen up to
// the rounding of the parameter. Nothing for a resolution below 1.
std::vector<std::pair<float, float>> CurveLinePoints(const std::vector<std::pair<float, float>>& q, int resolution);

// Curve and hatching chains: slot is the chain's first slot on entry and its last slot on return.
int DrawCurve(DrawingView& view, EntitySlot& slot);
int DrawHatchChain(DrawingView& view, EntitySlot& slot);

// A placed symbol read from its *.ZRS file (the name is a string index); a missing or foreign
// file shows the name in stroke text instead. Counts as shown when the insertion point is in the
// view (a foreign file: always).
int DrawSymbol(DrawingView& view, std::int32_t nameIndex, Rgb colour, double x, double y, double angle,
               double scale);

// The two axis arrows of the local origin in pixels (Y green, X blue), or with erase set in the
// background colour.
void DrawLocalOriginMark(DrawingView& view, bool erase);
