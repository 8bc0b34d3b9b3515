#include "view/TextDrawing.h"

#include "core/Settings.h"
#include "core/Texts.h"
#include "view/DrawingView.h"
#include "view/PenSteps.h"
#include "view/StrokeFont.h"
#include "view/Transforms.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr double TextHalfPi = 1.5707963267948966;
constexpr double BoxModeCell = 3.0; // cells of this many pixels or fewer may be drawn as a box

double CurrentDimensionScale(const DrawingView& view)
{
    const int page = view.CurrentPage >= 0 && view.CurrentPage < 256 ? view.CurrentPage : 0;
    return view.Pages[static_cast<std::size_t>(page)].dimScale;
}

double Whole(double v) { return static_cast<double>(ToPixel(v)); }

// The glyph entry of a single byte: its full-width form's, from a table made once.
const StrokeGlyphEntry* SingleByteEntry(unsigned char c)
{
    static const std::array<const StrokeGlyphEntry*, 256> entries = [] {
        std::array<const StrokeGlyphEntry*, 256> all{};
        for (int b = 0; b < 256; ++b) all[static_cast<std::size_t>(b)] = &StrokeGlyphEntryOf(ToFullWidthChar(static_cast<std::uint16_t>(b)));
        return all;
    }();
    return entries[c];
}

} // namespace

int StrokeTextLength(std::string_view text)
{
    int n = 0;
    ForEachStrokeCode(text, [&](std::uint32_t) { ++n; });
    return n;
}

namespace {

// How the glyph coordinates of one text map to pixels: a point (gx, gy) of the cell at (x0, y0) is
// sheared by slantFactor when slanted, then turned by the angle and scaled by u.
struct TextTurn {
    double u, cosA, sinA, slantFactor;
    int orientation; // 0: angle 0, 1: angle π/2, 2: any other
    bool slant;
};

// The pixel of a glyph point drawn from the cell origin (x0, y0).
template <int Orientation, bool Slant>
void PointPixel(const TextTurn& t, double x0, double y0, double gx, double gy, double& px, double& py)
{
    if constexpr (Slant) gx = gx + gy * t.slantFactor;
    if constexpr (Orientation == 0) {
        px = x0 + gx * t.u;
        py = y0 - gy * t.u;
    } else if constexpr (Orientation == 1) {
        px = x0 - gy * t.u;
        py = y0 - gx * t.u;
    } else {
        px = x0 + (gx * t.cosA - gy * t.sinA) * t.u;
        py = y0 - (gx * t.sinA + gy * t.cosA) * t.u;
    }
}

void PointPixel(const TextTurn& t, double x0, double y0, double gx, double gy, double& px, double& py)
{
    if (t.slant) gx = gx + gy * t.slantFactor;
    switch (t.orientation) {
    case 0: PointPixel<0, false>(t, x0, y0, gx, gy, px, py); break;
    case 1: PointPixel<1, false>(t, x0, y0, gx, gy, px, py); break;
    default: PointPixel<2, false>(t, x0, y0, gx, gy, px, py); break;
    }
}

constexpr int ChunkPairs = 64; // glyph points a text well inside the view judges at once

// The pixels (truncated) of count glyph points (gx, gy) drawn from the cell origin (x0, y0), in a
// loop of plain arithmetic the compiler runs on several points at once.
template <int Orientation, bool Slant>
void TruncatedPixels(const TextTurn& t, const float* gxs, const float* gys, int count, double x0, double y0, int* px,
                     int* py)
{
    const TextTurn turn = t; // in registers, whatever the stores below may touch
    for (int i = 0; i < count; ++i) {
        double fx, fy;
        PointPixel<Orientation, Slant>(turn, x0, y0, gxs[i], gys[i], fx, fy);
        px[i] = static_cast<int>(fx);
        py[i] = static_cast<int>(fy);
    }
}

// Whether every point of a glyph drawn from (x0, y0) truncates to one pixel, judged from the corners
// of its box (the slant and the turn map the box to a parallelogram spanned by them) with eps of
// room for the rounding of the points in between. For points well inside the view.
template <int Orientation, bool Slant>
bool InOnePixel(const TextTurn& t, const StrokeGlyphBounds& box, double x0, double y0, double eps)
{
    double px[4], py[4];
    for (int corner = 0; corner < 4; ++corner)
        PointPixel<Orientation, Slant>(t, x0, y0, (corner & 1) ? box.xmax : box.xmin, (corner & 2) ? box.ymax : box.ymin,
                                       px[corner], py[corner]);
    const double xmin = std::min(std::min(px[0], px[1]), std::min(px[2], px[3]));
    const double xmax = std::max(std::max(px[0], px[1]), std::max(px[2], px[3]));
    const double ymin = std::min(std::min(py[0], py[1]), std::min(py[2], py[3]));
    const double ymax = std::max(std::max(py[0], py[1]), std::max(py[2], py[3]));
    return (static_cast<int>(xmin - eps) == static_cast<int>(xmax + eps)) &
           (static_cast<int>(ymin - eps) == static_cast<int>(ymax + eps));
}

// The glyphs of a text whose every point lies well inside the view, where a pixel is the point
// truncated, to the canvas in runs of steps. (x0, y0) is the first cell's origin, (dx, dy) the
// step from cell to cell. The glyphs whose points all lie in one pixel draw nothing (every stroke
// would start and end in it): a run of cells is judged first and the others listed, then drawn,
// each a run of its points' pixels and then their strokes (the strokes that leave their pixel).
template <int Orientation, bool Slant>
void DrawGlyphsInView(PenSteps& steps, const TextTurn& t, const StrokeGlyphEntry* const* entries, int n, double x0,
                      double y0, double dx, double dy, double eps)
{
    constexpr int Run = 64;
    int lastX = 0, lastY = 0;
    for (int k0 = 0; k0 < n; k0 += Run) {
        const int cells = std::min(Run, n - k0);
        const StrokeGlyphEntry* kept[Run];
        double keptX[Run], keptY[Run];
        int m = 0;
        for (int k = k0; k < k0 + cells; ++k) {
            const StrokeGlyphEntry& entry = *entries[k];
            kept[m] = &entry;
            keptX[m] = x0;
            keptY[m] = y0;
            m += static_cast<int>((entry.pairs > 0) & !entry.box.empty &&
                                  !InOnePixel<Orientation, Slant>(t, entry.box, x0, y0, eps));
            x0 += dx;
            y0 -= dy;
        }
        for (int j = 0; j < m; ++j) {
            const StrokeGlyphEntry& entry = *kept[j];
            for (int first = 0; first < entry.pairs; first += ChunkPairs) {
                const int count = std::min(ChunkPairs, entry.pairs - first);
                // px[i + 1], py[i + 1]: the pixel of point i; px[0], py[0]: where the pen is.
                int px[ChunkPairs + 1], py[ChunkPairs + 1];
                px[0] = lastX;
                py[0] = lastY;
                TruncatedPixels<Orientation, Slant>(t, entry.x + first, entry.y + first, count, keptX[j], keptY[j],
                                                    px + 1, py + 1);
                const std::uint8_t* penUp = entry.penUp + first;
                std::uint64_t strokes = 0; // bit i: a stroke to point i that leaves its pixel
                for (int i = 0; i < count; ++i)
                    strokes |= static_cast<std::uint64_t>((penUp[i] == 0) & ((px[i + 1] != px[i]) | (py[i + 1] != py[i])))
                               << i;
                PenStep* const room = steps.Room(2 * count);
                PenStep* out = room;
                for (; strokes != 0; strokes &= strokes - 1) {
                    const int i = std::countr_zero(strokes);
                    out[0] = {px[i], py[i], false};
                    out[1] = {px[i + 1], py[i + 1], true};
                    out += 2;
                }
                steps.Taken(static_cast<int>(out - room));
                lastX = px[count];
                lastY = py[count];
            }
        }
    }
}

using DrawGlyphsInViewFn = void (*)(PenSteps&, const TextTurn&, const StrokeGlyphEntry* const*, int, double, double,
                                    double, double, double);

DrawGlyphsInViewFn DrawGlyphsInViewFor(int orientation, bool slant)
{
    switch (orientation) {
    case 0: return slant ? DrawGlyphsInView<0, true> : DrawGlyphsInView<0, false>;
    case 1: return slant ? DrawGlyphsInView<1, true> : DrawGlyphsInView<1, false>;
    default: return slant ? DrawGlyphsInView<2, true> : DrawGlyphsInView<2, false>;
    }
}

} // namespace

int DrawEntityText(DrawingView& view, bool slant, std::string_view text, double x, double y, double angle,
                   double height)
{
    const ScreenPoint start = WorldToScreenExact(view, x, y);
    double sx = start.x, sy = start.y;

    double cosA, sinA;
    int orientation; // 0: angle 0, 1: angle π/2, 2: any other
    if (angle == 0.0) {
        cosA = 1.0;
        sinA = 0.0;
        orientation = 0;
    } else if (angle == TextHalfPi) {
        cosA = 0.0;
        sinA = 1.0;
        orientation = 1;
    } else {
        cosA = std::cos(angle);
        sinA = std::sin(angle);
        orientation = 2;
    }

    // The characters' glyph entries, looked up once (a text has no more characters than bytes).
    std::array<const StrokeGlyphEntry*, 64> few;
    std::vector<const StrokeGlyphEntry*> many;
    const StrokeGlyphEntry** entries = few.data();
    if (text.size() > few.size()) {
        many.resize(text.size());
        entries = many.data();
    }
    int n = 0;
    ForEachStrokeByteOrCode(
        text, [&](unsigned char c) { entries[n++] = SingleByteEntry(c); },
        [&](std::uint32_t code) { entries[n++] = &StrokeGlyphEntryOf(code); });

    const double w = height * view.ViewScale * PixelsPerMillimetre * CurrentDimensionScale(view);
    const double u = w * 0.01;
    const int startCode = ViewOutcode(view, sx, sy);

    const double farX = sx + n * w * cosA - w * sinA;
    const double farY = sy - (n * w * sinA + w * cosA);
    if ((startCode & ViewOutcode(view, farX, farY)) != 0)
        return 0;
    const int result = startCode == 0 ? 1 : 0;

    if (w <= BoxModeCell && Settings().TextBoxDisp != 0) {
        const double x0 = Whole(sx), y0 = Whole(sy);
        const double x1 = Whole(sx - w * sinA), y1 = Whole(sy - w * cosA);
        const double x2 = Whole(farX), y2 = Whole(farY);
        const double x3 = Whole(sx + n * w * cosA), y3 = Whole(sy - n * w * sinA);
        ClipScreenLine(view, x0, y0, x1, y1);
        ClipScreenLine(view, x1, y1, x2, y2);
        ClipScreenLine(view, x2, y2, x3, y3);
        ClipScreenLine(view, x3, y3, x0, y0);
        return result;
    }

    const double slantFactor = slant ? Settings().SlantFactor : 0.0;
    const TextTurn turn{u, cosA, sinA, slantFactor, orientation, slant};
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
    if (wellInside()) {
        // Every cell origin lies in the view: room for the rounding from its largest coordinate.
        const double eps = 1e-9 * (1.0 + std::max(std::fabs(view.ViewRect[0]), std::fabs(view.ViewRect[2])) +
                                   std::max(std::fabs(view.ViewRect[1]), std::fabs(view.ViewRect[3])) + std::fabs(w));
        PenSteps steps(view.canvas);
        DrawGlyphsInViewFor(orientation, slant)(steps, turn, entries, n, sx, sy, w * cosA, w * sinA, eps);
        return result;
    }

    // The pixels that hold every point of a glyph drawn from the current cell origin: judged from
    // the corners of the glyph's box (the slant and the turn map the box to a parallelogram spanned
    // by them), with room for the rounding of the points in between. False when a corner is not a
    // number.
    struct PixelBox {
        double left, top, right, bottom;
    };
    auto glyphPixels = [&](const StrokeGlyphBounds& box, PixelBox& out) {
        double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
        for (int corner = 0; corner < 4; ++corner) {
            double px, py;
            PointPixel(turn, sx, sy, (corner & 1) ? box.xmax : box.xmin, (corner & 2) ? box.ymax : box.ymin, px, py);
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
    double prevX = 0, prevY = 0;
    for (int k = 0; k < n; ++k) {
        const StrokeGlyphEntry& entry = *entries[k];
        int pairs = entry.pairs;
        if (pairs > 0 && shortcuts) {
            PixelBox pixels;
            if (entry.box.empty)
                pairs = 0;
            else if (glyphPixels(entry.box, pixels) && pixels.right == pixels.left && pixels.bottom == pixels.top)
                pairs = 0; // every stroke would start and end in one pixel
        }
        for (int i = 0; i < pairs; ++i) {
            double px, py;
            PointPixel(turn, sx, sy, entry.x[i], entry.y[i], px, py);
            px = Whole(px);
            py = Whole(py);
            // A stroke that starts and ends in one pixel draws nothing.
            if (!entry.penUp[i] && (!shortcuts || px != prevX || py != prevY)) ClipScreenLine(view, prevX, prevY, px, py);
            prevX = px;
            prevY = py;
        }
        sx += w * cosA;
        sy -= w * sinA;
    }
    return result;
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
