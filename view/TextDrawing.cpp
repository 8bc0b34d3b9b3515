#include "view/TextDrawing.h"

#include "core/Settings.h"
#include "core/Texts.h"
#include "view/DrawingView.h"
#include "view/StrokeFont.h"
#include "view/Transforms.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double HalfPi = 1.5707963267948966;
constexpr double BoxModeCell = 3.0; // cells of this many pixels or fewer may be drawn as a box

// The text up to its first NUL.
std::string_view UpToNul(std::string_view text)
{
    const auto nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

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
    ForEachStrokeCharacter(text, [&](const std::uint8_t*) { ++n; });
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
    double prevX = 0, prevY = 0;
    ForEachStrokeCharacter(text, [&](const std::uint8_t* glyph) {
        ForEachStrokePair(glyph, [&](const StrokePair& pair) {
            double gx = pair.x;
            const double gy = pair.y;
            if (slant)
                gx = gx + gy * slantFactor;
            double px, py;
            if (orientation == 0) {
                px = sx + gx * u;
                py = sy - gy * u;
            } else if (orientation == 1) {
                px = sx - gy * u;
                py = sy - gx * u;
            } else {
                px = sx + (gx * cosA - gy * sinA) * u;
                py = sy - (gx * sinA + gy * cosA) * u;
            }
            px = Whole(px);
            py = Whole(py);
            if (!pair.penUp)
                ClipScreenLine(view, prevX, prevY, px, py);
            prevX = px;
            prevY = py;
        });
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
