#pragma once
// The plot primitives: geometry turned into the commands of the loaded definition's language
// (GP-GL, HP-GL or IP-M) and appended to the plot file of the plot context. They convert
// millimetres to plotter steps, keep track of the selected pen, the selected line-type string
// and the plotter pen's position so that redundant commands are not repeated, and clip
// everything to the paper box. A primitive writes nothing unless its pen equals the pass.
//
// World coordinates are the drawing's millimetres; paper coordinates millimetres on the sheet
// from its lower left corner: paper = (world - frame origin) x drawing scale of the current page.
#include "model/DrawingModel.h"

#include <cstdint>
#include <string_view>

class DrawingView;

// Millimetres to plotter steps, and degrees to tenths: rounded to the nearest, halves upward
// (kept within the 32-bit range; not a number gives 0).
std::int32_t ToPlotterUnits(double mm);
std::int32_t ToTenthDegrees(double degrees);
// floor(v + 0.5) within the 32-bit range; not a number gives 0.
double RoundHalfUp(double v);

// Writes the pen command when the pen differs from the one selected.
void SelectPlotterPen(std::uint8_t pen);
// Write the line-type string of straight lines (L set) or of circles and arcs (C set) when it
// differs from the one selected or another set's string came since. Thick (5) and the types
// without a string of their own (6, 7 and above) select entry 0.
void SelectLineLineType(std::uint8_t type);
void SelectArcLineType(std::uint8_t type);

struct PaperPoint {
    double x = 0, y = 0;
};
PaperPoint WorldToPaper(const DrawingModel& window, double x, double y);
// bit 0 left of the paper box, 1 right, 2 below, 3 above.
std::uint8_t PaperOutcode(double x, double y);

// Paper-space drawing.
void PlotClippedLine(std::uint8_t pen, std::uint8_t type, double x1, double y1, double x2, double y2);
struct PaperBox {
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};
// The box of an arc from start to end, start <= end at most a turn apart (ArcBox).
PaperBox ArcBoundingBox(double cx, double cy, double r, double start, double end);
// An arc known to cross the paper edge, 0 <= start < end <= 2π: the visible sub-arcs.
void PlotClippedArc(std::uint8_t pen, std::uint8_t type, double cx, double cy, double r, double start, double end);
// Any counter-clockwise arc (radians), taken in one turn (ArcInOneTurn): written whole when it
// lies on the paper, else its pieces on either side of angle 0 each written whole or clipped.
void PlotPaperArc(std::uint8_t pen, std::uint8_t type, double cx, double cy, double r, double start, double end);
void PlotPaperCircle(std::uint8_t pen, std::uint8_t type, double cx, double cy, double r);

// World-space drawing.
void PlotLine(const DrawingModel& window, std::uint8_t pen, std::uint8_t type, double x1, double y1, double x2,
              double y2);
void PlotCircle(const DrawingModel& window, std::uint8_t pen, std::uint8_t type, double cx, double cy, double r);
void PlotArc(const DrawingModel& window, std::uint8_t pen, std::uint8_t type, double cx, double cy, double r,
             double start, double end);
// Chords at 5° steps; semi-axes a and b, rotation and parameters in radians.
void PlotEllipse(const DrawingModel& window, std::uint8_t pen, std::uint8_t type, double cx, double cy,
                 double rotation, double a, double b, double start, double end);
// Curve and hatching chains: slot is the chain's first slot on entry and its last on return.
void PlotCurve(const DrawingModel& window, std::uint8_t pen, std::uint8_t type, EntitySlot& slot);
void PlotHatch(const DrawingModel& window, std::uint8_t pen, std::uint8_t type, EntitySlot& slot);
// A placed symbol read from its file (pens and line types from the file); a missing or foreign
// file plots nothing.
void PlotSymbol(const DrawingModel& window, std::string_view sjisName, double x, double y, double angle,
                double scale);
// A text (Shift-JIS) with the lower-left corner of its first cell at the world point, its base
// line at angle, height before the page's drawing and dimension scales: in the stroke font
// (FontType 0) or, in HP-GL only, as a label in the plotter's own font (FontType 1).
void PlotText(const DrawingModel& window, std::uint8_t pen, bool slanted, std::string_view text, double x, double y,
              double angle, double height);
