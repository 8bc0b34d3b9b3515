#pragma once
// The lowest layer of printing: the render state of one printed page, the transform from drawing
// millimetres to device units (0.1 mm, y down from the paper's top edge) with the printer offsets
// of the settings, the line types on the patterned-line pen, clipping to the paper, lines, chord
// polylines for circles and arcs, and texts in the stroke font or a TrueType font. The page
// renderer and the dimension drawers draw everything through the world-space operations here.
#include "output/PatternedLinePen.h"

#include <cstdint>
#include <string_view>

class DrawingView;

// What one rendering needs; filled by the page setup (PrintPageSetup.h) before every page.
struct PrintRender {
    TZRLine ZRLine;                   // the pen; its canvas is the page's
    double ClipMinX = 0, ClipMinY = 0; // the clip box in device units: the whole paper
    double ClipMaxX = 0, ClipMaxY = 0;
    double DeviceUnitMm = 0.1;        // millimetres per device unit
    double PageDrawingScale = 1.0;    // the current page's drawing scale
    double PaperHeight = 0.0;         // paper height in device units (the y flip)
    const DrawingView* drawing = nullptr; // the window printed: its current page, texts and sizes
    // The previous point of PrintPolylineTo (device units).
    double PolylineX = 0, PolylineY = 0;
};

struct DevicePoint {
    double x = 0, y = 0;
};

// The pen's style and width by the drawing's line type: 0 solid, 1 dashed, 2 dotted, 3 chain,
// 4 double chain in LineWidth + 1 units; 5 solid twice as wide; any other type keeps the style.
void SetPrintLineType(PrintRender& r, std::uint8_t type);
// World millimetres to device units, each value pushed half a unit away from zero (the drawing
// calls cut toward zero, which rounds), PrnMoveX to the right and PrnMoveY upwards.
DevicePoint WorldToDevice(const PrintRender& r, double x, double y);
// 2 right of the box, else 1 left of it; plus 4 above its top and 8 below its bottom; 0 inside.
std::uint8_t DeviceOutcode(const PrintRender& r, double x, double y);

// Device-space drawing: 1 when something was drawn.
int PrintClippedLine(PrintRender& r, double x1, double y1, double x2, double y2);
// The chord polyline: first moves the pen there; later points draw from the previous point
// (the pattern continues) unless both lie beyond one edge of the paper (then only a move).
int PrintPolylineTo(PrintRender& r, double x, double y, bool first);
int PrintDeviceCircle(PrintRender& r, double cx, double cy, double radius);
// Counter-clockwise on the paper from start to end (radians), taken in one turn (ArcInOneTurn).
int PrintDeviceArc(PrintRender& r, double cx, double cy, double radius, double start, double end);

// World-space drawing.
void PrintLine(PrintRender& r, double x1, double y1, double x2, double y2);
void PrintCircle(PrintRender& r, double cx, double cy, double radius);
void PrintArc(PrintRender& r, double cx, double cy, double radius, double start, double end);
// A text (Shift-JIS) anchored at the lower-left corner of its first cell, its base line at
// angle, height before the current page's dimension scale: in the stroke font, or with the
// TrueType setting in the printer font.
void PrintText(PrintRender& r, double x, double y, double angle, double height, bool slanted, std::string_view text);
void PrintStrokeText(PrintRender& r, double x, double y, double angle, double height, bool slanted,
                     std::string_view text);
void PrintTrueTypeText(PrintRender& r, double x, double y, double angle, double height, bool slanted,
                       std::string_view text);

// The escapement of a TrueType text: tenths of a degree counter-clockwise, a negative angle
// raised by a whole turn first, cut toward zero.
int TextEscapement(double angle);
