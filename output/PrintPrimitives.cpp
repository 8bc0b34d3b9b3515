/*
 * Holds the low-level print routines. World-space calls map points to device units through
 * WorldToDevice, then hand them to device-space routines that clip and drive the patterned pen.
 * Lines go through PrintClippedLine. Circles and arcs are chord polylines through PrintPolylineTo,
 * which keeps the previous point in r so the dash pattern runs on across chords. Texts become
 * stroke lines or a canvas font, depending on the settings. SetPrintLineType must run before
 * drawing, because the style and width it sets stay on the pen.
 */
#include "output/PrintPrimitives.h"

#include "core/Settings.h"
#include "core/Texts.h"
#include "model/Geometry.h"
#include "model/Pages.h"
#include "platform/base/SegmentClip.h"
#include "view/DrawingView.h"
#include "view/TextDrawing.h"
#include "view/Transforms.h"

#include <algorithm>
#include <utility>
#include <cmath>
#include <string>

namespace {

constexpr double PrintTwoPi = 6.283185307179586;
// 180 chords per full circle.
constexpr double CircleStep = 0.0349065850398866; // 2°

// Without a drawing, a default page record is used.
PageRecord PrintedPage(const PrintRender& r) { return r.drawing ? CurrentPageRecord(*r.drawing) : PageRecord{}; }

// For example, 2.6 becomes 3.1 and −2.6 becomes −3.1, and cutting those toward zero gives 3 and
// −3.
double AwayFromZero(double v) { return v >= 0.0 ? v + 0.5 : v - 0.5; }

} // namespace

void SetPrintLineType(PrintRender& r, std::uint8_t type)
{
    // The width is set before the switch, so an unknown type keeps its old style but takes the
    // base width.
    const int width = Settings().LineWidth + 1;
    TZRLine& pen = r.ZRLine;
    pen.SetWidth(width);
    switch (type) {
    case 0: pen.SetStyle(lsSolid); break;
    case 1: pen.SetStyle(lsDash); break;
    case 2: pen.SetStyle(lsDot); break;
    case 3: pen.SetStyle(lsDashDot); break;
    case 4: pen.SetStyle(lsDashDotDot); break;
    case 5:
        pen.SetStyle(lsSolid);
        // Type 5 is solid at twice the base width.
        pen.SetWidth(2 * width);
        break;
    default: break;
    }
}

DevicePoint WorldToDevice(const PrintRender& r, double x, double y)
{
    const PageRecord page = PrintedPage(r);
    const double k = r.PageDrawingScale / r.DeviceUnitMm;
    // For example, with scale 1, origin 0 and paper height 2970, the point (10, 10) gives k = 10,
    // so x is 100.5 and y is −100 + 2970 = 2870, pushed to 2870.5.
    DevicePoint d{AwayFromZero((x - page.originX) * k), AwayFromZero(-k * (y - page.originY) + r.PaperHeight)};
    // With DeviceUnitMm 0.1, this adds PrnMoveX device units (tenths of a millimetre). y is
    // subtracted because device y runs down.
    d.x += Settings().PrnMoveX / r.DeviceUnitMm * 0.1;
    d.y -= Settings().PrnMoveY / r.DeviceUnitMm * 0.1;
    return d;
}

std::uint8_t DeviceOutcode(const PrintRender& r, double x, double y)
{
    return static_cast<std::uint8_t>(BoxOutcode(x, y, r.ClipMinX, r.ClipMinY, r.ClipMaxX, r.ClipMaxY));
}

int PrintClippedLine(PrintRender& r, double x1, double y1, double x2, double y2)
{
    // The outcode is taken before clipping, which moves the endpoints.
    const bool offThePaper = DeviceOutcode(r, x1, y1) != 0;
    // A point that is no number (a damaged element) lies nowhere on the paper.
    if (!ClipSegmentInBox(x1, y1, x2, y2, r.ClipMinX, r.ClipMinY, r.ClipMaxX, r.ClipMaxY)) return 0;
    // A line that starts off the paper is drawn from its end on the paper's side back to the edge.
    if (offThePaper) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    r.ZRLine.MoveTo(ToPixel(x1), ToPixel(y1));
    r.ZRLine.LineTo(ToPixel(x2), ToPixel(y2));
    return 1;
}

int PrintPolylineTo(PrintRender& r, double x, double y, bool first)
{
    TZRLine& pen = r.ZRLine;
    if (!std::isfinite(x) || !std::isfinite(y)) return 0; // no number (a damaged element): passed over
    if (first) {
        r.PolylineX = x;
        r.PolylineY = y;
        pen.MoveTo(ToPixel(x), ToPixel(y));
        return 0;
    }
    const double px = r.PolylineX, py = r.PolylineY;
    // The stored point is always the real point, not a clipped one, so the next chord starts from
    // it.
    r.PolylineX = x;
    r.PolylineY = y;
    // Both points beyond the same edge (for example, both to the right) share a bit: the pen only
    // moves and nothing is drawn.
    if ((DeviceOutcode(r, px, py) & DeviceOutcode(r, x, y)) != 0) {
        pen.MoveTo(ToPixel(x), ToPixel(y));
        return 0;
    }
    // A chord that reaches far beyond the paper (a huge circle around it) is drawn only within
    // one paper size of the sheet: the pen walks every dash of what it draws, and the canvas
    // would cut the rest anyway.
    const double marginX = r.ClipMaxX - r.ClipMinX, marginY = r.ClipMaxY - r.ClipMinY;
    const double left = r.ClipMinX - marginX, right = r.ClipMaxX + marginX;
    const double top = r.ClipMinY - marginY, bottom = r.ClipMaxY + marginY;
    const bool inside = px >= left && px <= right && py >= top && py <= bottom && x >= left && x <= right &&
                        y >= top && y <= bottom;
    if (inside) {
        pen.LineTo(ToPixel(x), ToPixel(y));
        return 1;
    }
    double t0 = 0, t1 = 0;
    // A chord that misses the enlarged box entirely only moves the pen.
    if (!ClipSegmentToBox(px, py, x, y, left, top, right, bottom, t0, t1)) {
        pen.MoveTo(ToPixel(x), ToPixel(y));
        return 0;
    }
    // When the chord enters partway, the pen moves to the entry point before drawing.
    if (t0 > 0.0) pen.MoveTo(ToPixel(px + t0 * (x - px)), ToPixel(py + t0 * (y - py)));
    pen.LineTo(ToPixel(px + t1 * (x - px)), ToPixel(py + t1 * (y - py)));
    // When the chord leaves early, the pen moves on to the real end so that the next chord starts
    // there.
    if (t1 < 1.0) pen.MoveTo(ToPixel(x), ToPixel(y));
    return 1;
}

namespace {

bool BoxOffPaper(const PrintRender& r, double left, double top, double right, double bottom)
{
    // True only when the box lies wholly to one side of the paper.
    return right < r.ClipMinX || left > r.ClipMaxX || bottom < r.ClipMinY || top > r.ClipMaxY;
}

double ArcStep(double radius)
{
    constexpr double Degree = 3.141592653589793 / 180.0;
    // Small radii get coarse steps and large ones fine steps, in device units. Radius 100 (10 mm)
    // gives 2° and 180 chords per turn; radius 30000 gives 0.125° and 2880.
    if (radius < 16) return 10 * Degree;
    if (radius < 3200) return 2 * Degree;
    if (radius < 6400) return Degree;
    if (radius < 12800) return 0.5 * Degree;
    if (radius < 25600) return 0.25 * Degree;
    return 0.125 * Degree;
}

} // namespace

int PrintDeviceCircle(PrintRender& r, double cx, double cy, double radius)
{
    // A circle whose bounding box is wholly off the paper is not drawn.
    if (BoxOffPaper(r, cx - radius, cy - radius, cx + radius, cy + radius)) return 0;
    int drawn = 0;
    PrintPolylineTo(r, cx + radius, cy, true);
    for (int k = 1; k * CircleStep < PrintTwoPi; ++k) {
        const double a = k * CircleStep;
        // y is subtracted because device y runs down, so the circle turns counter-clockwise on
        // paper.
        drawn |= PrintPolylineTo(r, cx + radius * std::cos(a), cy - radius * std::sin(a), false);
    }
    // Closes at 2π exactly, back at the start point.
    drawn |= PrintPolylineTo(r, cx + radius * std::cos(PrintTwoPi), cy - radius * std::sin(PrintTwoPi), false);
    return drawn;
}

int PrintDeviceArc(PrintRender& r, double cx, double cy, double radius, double start, double end)
{
    ArcInOneTurn(&start, &end);
    // The box of the arc, the device's y running down.
    double left = 0, right = 0, up = 0, down = 0;
    // The box is taken with y up by negating cy, then negated back for the paper test.
    ArcBox(cx, -cy, radius, start, end, &left, &down, &right, &up);
    if (BoxOffPaper(r, left, -up, right, -down)) return 0;

    const double step = ArcStep(radius);
    const double sx = cx + radius * std::cos(start), sy = cy - radius * std::sin(start);
    int drawn = 0;
    PrintPolylineTo(r, sx, sy, true);
    // For start 0, end π/2 and radius 100, the step is 2°, giving points at 2° to 88° plus the
    // end: 45 chords.
    for (int k = 1; start + k * step < end; ++k) {
        const double a = start + k * step;
        drawn |= PrintPolylineTo(r, cx + radius * std::cos(a), cy - radius * std::sin(a), false);
    }
    drawn |= PrintPolylineTo(r, cx + radius * std::cos(end), cy - radius * std::sin(end), false);
    return drawn;
}

void PrintLine(PrintRender& r, double x1, double y1, double x2, double y2)
{
    const DevicePoint a = WorldToDevice(r, x1, y1), b = WorldToDevice(r, x2, y2);
    PrintClippedLine(r, a.x, a.y, b.x, b.y);
}

void PrintCircle(PrintRender& r, double cx, double cy, double radius)
{
    const DevicePoint c = WorldToDevice(r, cx, cy);
    // The radius is scaled like WorldToDevice's k but not rounded.
    PrintDeviceCircle(r, c.x, c.y, radius * r.PageDrawingScale / r.DeviceUnitMm);
}

void PrintArc(PrintRender& r, double cx, double cy, double radius, double start, double end)
{
    const DevicePoint c = WorldToDevice(r, cx, cy);
    PrintDeviceArc(r, c.x, c.y, radius * r.PageDrawingScale / r.DeviceUnitMm, start, end);
}

void PrintText(PrintRender& r, double x, double y, double angle, double height, bool slanted, std::string_view text)
{
    // Only the setting value 1 selects the font; every other value uses strokes.
    if (Settings().TrueType == 1)
        PrintTrueTypeText(r, x, y, angle, height, slanted, text);
    else
        PrintStrokeText(r, x, y, angle, height, slanted, text);
}

void PrintStrokeText(PrintRender& r, double x, double y, double angle, double height, bool slanted,
                     std::string_view text)
{
    // The height is scaled by the page's dimension scale; a slanted text uses the settings' slant
    // factor.
    const double h = height * PrintedPage(r).dimScale;
    ForEachTextStroke(text, x, y, angle, h, slanted ? Settings().SlantFactor : 0.0,
                      [&r](double x1, double y1, double x2, double y2) { PrintLine(r, x1, y1, x2, y2); });
}

int TextEscapement(double angle)
{
    // For example, −π/2 becomes 3π/2, which gives 2700 tenths.
    if (angle < 0.0) angle += PrintTwoPi;
    const double tenths = std::trunc(angle * 180.0 / 3.141592653589793 * 10.0);
    // The clamp keeps the cast in range, and a non-finite angle gives 0.
    return std::isfinite(tenths) ? static_cast<int>(std::clamp(tenths, -2147483647.0, 2147483647.0)) : 0;
}

void PrintTrueTypeText(PrintRender& r, double x, double y, double angle, double height, bool slanted,
                       std::string_view text)
{
    Canvas* canvas = r.ZRLine.canvas;
    if (!canvas) return;
    // The text is cut at its first NUL, then passed through ToFullWidthText.
    const std::string full = ToFullWidthText(UpToNul(text));
    const DevicePoint at = WorldToDevice(r, x, y);
    // Device-unit height, cut toward zero: dimension scale 1, drawing scale 1 and height 3.5 give
    // 35.
    double h = std::trunc(PrintedPage(r).dimScale * r.PageDrawingScale * height / r.DeviceUnitMm);
    // For example, 0.4 becomes 1 and 2000 becomes 1000.
    h = h >= 1.0 ? std::min(h, 1000.0) : 1.0; // NaN too
    canvas->SetFont(Settings().Font, static_cast<int>(h), Rgb{0, 0, 0});
    canvas->TextOutRotated(ToPixel(at.x), ToPixel(at.y), TextEscapement(angle), TextAnchor::CellBottomLeft, slanted, full);
}
