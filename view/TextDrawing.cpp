#include "view/TextDrawing.h"

#include "core/Settings.h"
#include "core/Texts.h"
#include "view/DrawingView.h"
#include "view/PenSteps.h"
#include "view/StrokeFont.h"
#include "view/Transforms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

constexpr double HalfPi = 1.5707963267948966;
constexpr double BoxModeCell = 3.0; // cells of this many pixels or fewer may be drawn as a box

double CurrentDimensionScale(const DrawingView& view)
{
    const int page = view.CurrentPage >= 0 && view.CurrentPage < 256 ? view.CurrentPage : 0;
    return view.Pages[static_cast<std::size_t>(page)].dimScale;
}

double Whole(double v) { return static_cast<double>(ToPixel(v)); }

} // namespace

int StrokeTextLength(std::string_view text)
{
    int n = 0;
    ForEachStrokeCode(text, [&](std::uint32_t) { ++n; });
    return n;
}

int DrawEntityText(DrawingView& view, bool slant, std::string_view text, double x, double y, double angle,
                   double height)
{
    text = UpToNul(text);
    const ScreenPoint start = WorldToScreenExact(view, x, y);
    double sx = start.x, sy = start.y;

    double cosA, sinA;
    int orientation; // 0: angle 0, 1: angle π/2, 2: any other
    if (angle == 0.0) {
        cosA = 1.0;
        sinA = 0.0;
        orientation = 0;
    } else if (angle == HalfPi) {
        cosA = 0.0;
        sinA = 1.0;
        orientation = 1;
    } else {
        cosA = std::cos(angle);
        sinA = std::sin(angle);
        orientation = 2;
    }

    const double w = height * view.ViewScale * PixelsPerMillimetre * CurrentDimensionScale(view);
    const double u = w * 0.01;
    const int n = StrokeTextLength(text);
    const int startCode = ViewOutcode(view, sx, sy);

    const double farX = sx + n * w * cosA - w * sinA;
    const double farY = sy - (n * w * sinA + w * cosA);
    if ((startCode & ViewOutcode(view, farX, farY)) != 0)
        return 0;

    if (w <= BoxModeCell && Settings().TextBoxDisp != 0) {
        const double x0 = Whole(sx), y0 = Whole(sy);
        const double x1 = Whole(sx - w * sinA), y1 = Whole(sy - w * cosA);
        const double x2 = Whole(farX), y2 = Whole(farY);
        const double x3 = Whole(sx + n * w * cosA), y3 = Whole(sy - n * w * sinA);
        ClipScreenLine(view, x0, y0, x1, y1);
        ClipScreenLine(view, x1, y1, x2, y2);
        ClipScreenLine(view, x2, y2, x3, y3);
        ClipScreenLine(view, x3, y3, x0, y0);
        return startCode == 0 ? 1 : 0;
    }

    const double slantFactor = slant ? Settings().SlantFactor : 0.0;
    // The pixel of a glyph point drawn from the cell origin (x0, y0).
    auto pixelOf = [&](double x0, double y0, double gx, double gy, double& px, double& py) {
        if (slant)
            gx = gx + gy * slantFactor;
        if (orientation == 0) {
            px = x0 + gx * u;
            py = y0 - gy * u;
        } else if (orientation == 1) {
            px = x0 - gy * u;
            py = y0 - gx * u;
        } else {
            px = x0 + (gx * cosA - gy * sinA) * u;
            py = y0 - (gx * sinA + gy * cosA) * u;
        }
    };
    // The pixels that hold every point of a glyph drawn from the current cell origin: judged from
    // the corners of the glyph's box (the slant and the turn map the box to a parallelogram spanned
    // by them), with room for the rounding of the points in between. False when a corner is not a
    // number.
    struct PixelBox {
        double left, top, right, bottom;
    };
    auto glyphPixels = [&](const StrokeGlyphBounds& box, PixelBox& out) {
        double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
        if (orientation == 0 && !slant) {
            // Upright: the box's own corners, in the order the general case would find them.
            xmin = sx + box.xmin * u, xmax = sx + box.xmax * u;
            ymin = sy - box.ymax * u, ymax = sy - box.ymin * u;
            if (!std::isfinite(xmin) || !std::isfinite(xmax) || !std::isfinite(ymin) || !std::isfinite(ymax))
                return false;
            if (xmin > xmax) std::swap(xmin, xmax);
            if (ymin > ymax) std::swap(ymin, ymax);
            const double eps = 1e-9 * (1.0 + std::fabs(sx) + std::fabs(sy) + std::fabs(w));
            out = {Whole(xmin - eps), Whole(ymin - eps), Whole(xmax + eps), Whole(ymax + eps)};
            return true;
        }
        for (int corner = 0; corner < 4; ++corner) {
            double px, py;
            pixelOf(sx, sy, (corner & 1) ? box.xmax : box.xmin, (corner & 2) ? box.ymax : box.ymin, px, py);
            if (!std::isfinite(px) || !std::isfinite(py))
                return false;
            xmin = corner == 0 ? px : std::min(xmin, px);
            xmax = corner == 0 ? px : std::max(xmax, px);
            ymin = corner == 0 ? py : std::min(ymin, py);
            ymax = corner == 0 ? py : std::max(ymax, py);
        }
        const double eps = 1e-9 * (1.0 + std::fabs(sx) + std::fabs(sy) + std::fabs(w));
        out = {Whole(xmin - eps), Whole(ymin - eps), Whole(xmax + eps), Whole(ymax + eps)};
        return true;
    };
    const bool shortcuts = !view.FullDetail;
    // Unless the view asks for full detail, a text whose every glyph point lies inside the view
    // with room to spare needs no clipping: its strokes go to the canvas in runs. The glyph
    // coordinates (0 .. 127 across and up each cell, sheared by the slant) bound every point.
    auto wellInside = [&] {
        if (!shortcuts || !view.canvas || n == 0) return false;
        const double shear = slant ? 127.0 * slantFactor : 0.0;
        const double gx0 = std::min(0.0, shear), gx1 = (n - 1) * 100.0 + 127.0 + std::max(0.0, shear);
        constexpr double room = 2.0; // pixels, for the rounding of the cells' advance
        for (int corner = 0; corner < 4; ++corner) {
            const double gx = (corner & 1) ? gx1 : gx0, gy = (corner & 2) ? 127.0 : 0.0;
            const double px = sx + (gx * cosA - gy * sinA) * u, py = sy - (gx * sinA + gy * cosA) * u;
            if (!(px >= view.ViewRect[0] + room && px <= view.ViewRect[2] - room && py >= view.ViewRect[1] + room &&
                  py <= view.ViewRect[3] - room))
                return false;
        }
        return true;
    };
    const bool direct = wellInside();
    PenSteps steps(direct ? view.canvas : nullptr);
    double prevX = 0, prevY = 0;
    ForEachStrokeCode(text, [&](std::uint32_t code) {
        const StrokeGlyphEntry& entry = StrokeGlyphEntryOf(code);
        const std::uint8_t* glyph = entry.glyph;
        PixelBox pixels;
        if (glyph && shortcuts) {
            if (entry.box.empty) {
                glyph = nullptr;
            } else if (glyphPixels(entry.box, pixels)) {
                const double wide = pixels.right - pixels.left, high = pixels.bottom - pixels.top;
                if (wide == 0 && high == 0) glyph = nullptr; // every stroke would start and end in one pixel
            }
        }
        if (direct) {
            // Every point lies well inside the view, where a pixel is the point truncated; whether
            // a stroke is drawn is decided without a branch (it is as often one way as the other).
            int lastX = static_cast<int>(prevX), lastY = static_cast<int>(prevY);
            ForEachStrokePair(glyph, [&](const StrokePair& pair) {
                double fx, fy;
                pixelOf(sx, sy, pair.x, pair.y, fx, fy);
                const int px = static_cast<int>(fx), py = static_cast<int>(fy);
                // A stroke that starts and ends in one pixel draws nothing.
                steps.SegmentIf((!pair.penUp) & ((px != lastX) | (py != lastY)), lastX, lastY, px, py);
                lastX = px;
                lastY = py;
            });
            prevX = lastX;
            prevY = lastY;
        } else {
            ForEachStrokePair(glyph, [&](const StrokePair& pair) {
                double px, py;
                pixelOf(sx, sy, pair.x, pair.y, px, py);
                px = Whole(px);
                py = Whole(py);
                // A stroke that starts and ends in one pixel draws nothing.
                if (!pair.penUp && (!shortcuts || px != prevX || py != prevY)) ClipScreenLine(view, prevX, prevY, px, py);
                prevX = px;
                prevY = py;
            });
        }
        sx += w * cosA;
        sy -= w * sinA;
    });
    return startCode == 0 ? 1 : 0;
}

void DrawGothicText(DrawingView& view, int pixelHeight, Rgb colour, double x, double y, std::string_view text)
{
    if (!view.canvas)
        return;
    const ScreenPoint p = WorldToScreenExact(view, x, y);
    if (ViewOutcode(view, p.x, p.y) != 0)
        return;
    Canvas& canvas = *view.canvas;
    canvas.SetFont("ＭＳ ゴシック", pixelHeight, colour);
    canvas.SetBrush(Rgb{}, false); // transparent background
    canvas.TextOut(ToPixel(p.x), ToPixel(p.y - pixelHeight), std::string(UpToNul(text)));
    const Rgb background = Settings().ScreenColor == 1 ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
    canvas.SetBrush(background, true);
}
