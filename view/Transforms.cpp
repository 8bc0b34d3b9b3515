/*
 * Converts between world millimetres and pixels, changes the scale about the window centre, fills
 * the scaled dimension sizes, computes outcodes and draws clipped lines. A pixel position is
 * offset by CentreX/CentreY plus OriginX/OriginY with y flipped, so changing the origin pans and
 * changing ViewScale zooms; SetViewScale adjusts both together. PolylineTo keeps a per-thread
 * remembered point shared through PolylineLast, so a polyline has to begin with a start call
 * before its steps.
 */
#include "view/Transforms.h"

#include "core/Settings.h"
#include "platform/base/UserServices.h"

#include <cmath>
#include <limits>
#include <utility>

WorldPoint ScreenToWorld(const DrawingView& view, std::int64_t px, std::int64_t py)
{
    // Inverse of WorldToScreen without the half-pixel rounding. Example: s = 4 and CentreX +
    // OriginX = 100 turn pixel x 140 into (140 - 100)/4 = 10 mm.
    const double s = PixelsPerWorldUnit(view);
    return {static_cast<double>(px - (view.CentreX + view.OriginX)) / s,
            static_cast<double>((view.CentreY + view.OriginY) - py) / s};
}

namespace {

// Halves away from zero, in floating point (no 32-bit limit).
double RoundHalfAway(double v) { return v >= 0.0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5); }

} // namespace

WorldPoint ScreenToWorldOnGrid(const DrawingView& view, std::int64_t px, std::int64_t py)
{
    const double s = PixelsPerWorldUnit(view);
    const double g = view.GridPitch;
    const double dx = static_cast<double>(px - view.CentreX - view.OriginX);
    const double dy = static_cast<double>(py - view.CentreY - view.OriginY);
    // A zero, negative, NaN or infinite pitch skips snapping and returns the unsnapped point.
    if (!(g > 0.0) || !std::isfinite(g)) return ScreenToWorld(view, px, py);
    // Example: s = 2, g = 5, dx = 25 gives 25/2/5 = 2.5, rounded away from zero to 3, so x = 15;
    // dy = -25 gives y = +15.
    const double x = RoundHalfAway(dx / s / g) * g;
    const double y = -RoundHalfAway(dy / s / g) * g;
    // Negating a zero yields -0.0; this returns +0.0 instead.
    return {x, y == 0.0 ? 0.0 : y};
}

int SetViewScale(DrawingView& view, double scale)
{
    // Written as a negated range test so that a NaN scale is refused as well.
    if (!(scale >= MinViewScale && scale <= MaxViewScale)) {
        Services().Beep();
        return 0;
    }
    // Takes the world point under the window centre before the scale changes, so it can be put
    // back under the centre afterwards.
    const WorldPoint w = ScreenToWorld(view, view.CentreX, view.CentreY);
    const double oldScale = view.ViewScale;
    view.ViewScale = scale;
    const ScreenPoint sp = WorldToScreen(view, w.x, w.y);
    // sp contains the old origin, so it is removed first; the new origin then moves the point's
    // new pixel back onto the centre.
    const double ox = std::trunc(view.CentreX - (sp.x - static_cast<double>(view.OriginX)));
    const double oy = std::trunc(view.CentreY - (sp.y - static_cast<double>(view.OriginY)));
    if (!(std::fabs(ox) <= MaxPixelOrigin) || !(std::fabs(oy) <= MaxPixelOrigin)) {
        // The old scale is restored, so a refused zoom leaves the view untouched.
        view.ViewScale = oldScale;
        Services().Beep();
        return 0;
    }
    view.OriginX = static_cast<std::int64_t>(ox);
    view.OriginY = static_cast<std::int64_t>(oy);
    return 1;
}

void UpdateScaledSizes(DrawingView& view, double factor)
{
    const SettingsBlock& s = Settings();
    view.ScaledArrowWidth = s.ArrowWidth * factor;
    view.ScaledArrowHeight = s.ArrowHeight * factor;
    view.ScaledDimOutLen = s.DimOutLen * factor;
    view.ScaledDimOverLen = s.DimOverLen * factor;
    view.ScaledDimSpace = s.DimSpace * factor;
    view.ScaledDimTextShift = s.DimTextShift * factor;
    // Text height uses a fixed 3.2 rather than a setting.
    view.ScaledTextHeight = 3.2 * factor;
}

int ClipOutcode(double left, double top, double right, double bottom, double x, double y)
{
    int code = 0;
    // Left and right are exclusive (1 or 2); the vertical bits 4 and 8 are added independently.
    if (x < left)
        code = 1;
    else if (x > right)
        code = 2;
    if (y < bottom) code += 4;
    if (y > top) code += 8;
    return code;
}

int ClipScreenLine(DrawingView& view, double x1, double y1, double x2, double y2)
{
    // Every pass moves one end onto an edge, and each end can be moved at most twice (once per
    // axis); the bound only guards against values that are not numbers.
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return 0;
    for (int pass = 0; pass < 8; ++pass) {
        int c1 = ViewOutcode(view, x1, y1);
        int c2 = ViewOutcode(view, x2, y2);
        if (c1 == 0 && c2 == 0) {
            if (view.canvas) {
                view.canvas->MoveTo(ToPixel(x1), ToPixel(y1));
                view.canvas->LineTo(ToPixel(x2), ToPixel(y2));
            }
            return 1;
        }
        // A shared bit means both ends lie beyond the same edge, so no part of the segment is
        // visible.
        if ((c1 & c2) != 0) return 0;
        // After the swap, the end being moved, (x2, y2), is always one that lies outside.
        if (c2 == 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            c2 = c1;
        }
        if (c2 & 1) {
            const double edge = view.ViewRect[0];
            // Slides the end along the segment onto the left edge. x1 is not left of the edge,
            // because the ends share no bit, so x1 - x2 is never zero here.
            y2 += (y1 - y2) * (edge - x2) / (x1 - x2);
            x2 = edge;
        } else if (c2 & 2) {
            const double edge = view.ViewRect[2];
            y2 += (y1 - y2) * (edge - x2) / (x1 - x2);
            x2 = edge;
        } else if (c2 & 4) {
            // ViewOutcode sets bit 4 for sy less than ViewRect[1], so the end is moved onto that
            // edge; y1 lies on the other side, so the division is by a non-zero value.
            const double edge = view.ViewRect[1];
            x2 += (x1 - x2) * (edge - y2) / (y1 - y2);
            y2 = edge;
        } else {
            const double edge = view.ViewRect[3];
            x2 += (x1 - x2) * (edge - y2) / (y1 - y2);
            y2 = edge;
        }
    }
    return 0;
}

PolylinePoint& PolylineLast()
{
    // One remembered point per thread, starting at (0, 0) on first use in that thread.
    thread_local PolylinePoint last;
    return last;
}

int PolylineTo(DrawingView& view, bool start, double sx, double sy)
{
    PolylinePoint& last = PolylineLast();
    if (start) {
        last.x = sx;
        last.y = sy;
        if (view.canvas) view.canvas->MoveTo(ToPixel(sx), ToPixel(sy));
        return 0;
    }
    const bool finite = std::isfinite(sx) && std::isfinite(sy) && std::isfinite(last.x) &&
                        std::isfinite(last.y);
    const int c1 = ViewOutcode(view, last.x, last.y);
    const int c2 = ViewOutcode(view, sx, sy);
    // The previous point's pixel is taken before it is overwritten, for the same-pixel test below.
    const int lastPixelX = ToPixel(last.x), lastPixelY = ToPixel(last.y);
    last.x = sx;
    last.y = sy;
    // For a non-finite point or a shared outcode bit, the pen only moves, so the next step starts
    // from here; the remembered point has already been updated.
    if (!finite || (c1 & c2) != 0) {
        if (view.canvas) view.canvas->MoveTo(ToPixel(sx), ToPixel(sy));
        return 0;
    }
    // A step that starts and ends on one pixel draws nothing: the canvas is not asked (the
    // shortcut of a polyline small on the screen).
    if (view.canvas) {
        const int px = ToPixel(sx), py = ToPixel(sy);
        // FullDetail makes every step reach the canvas, even one that stays within a pixel.
        if (view.FullDetail || px != lastPixelX || py != lastPixelY) view.canvas->LineTo(px, py);
    }
    return 1;
}
