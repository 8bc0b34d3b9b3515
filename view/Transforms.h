#pragma once
// The one mapping between world millimetres (y up) and window pixels (y down), the scale setter,
// the scale-dependent dimension sizes, the view rectangle's outcodes, the line clipper and the
// clip-aware polyline that every drawer goes through.
#include "view/DrawingView.h"

#include <cstdint>
#include <limits>

struct ScreenPoint {
    double x = 0, y = 0;
};
struct WorldPoint {
    double x = 0, y = 0;
};

// The display scale limits of SetViewScale.
inline constexpr double MinViewScale = 0.00001;
inline constexpr double MaxViewScale = 10000.0;
// The largest pixel origin a zoom may produce: beyond it the transforms lose whole pixels.
inline constexpr double MaxPixelOrigin = 4503599627370496.0; // 2^52

// The one conversion of a double to a canvas pixel: truncation toward zero, saturated to the int
// range; NaN gives 0.
inline int ToPixel(double v)
{
    constexpr double lo = static_cast<double>(std::numeric_limits<int>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<int>::max());
    if (v > lo && v < hi) return static_cast<int>(v); // truncates toward zero
    if (v <= lo) return std::numeric_limits<int>::min();
    if (v >= hi) return std::numeric_limits<int>::max();
    return 0; // NaN
}

// s = ViewScale × PixelsPerMillimetre.
inline double PixelsPerWorldUnit(const DrawingView& view) { return view.ViewScale * PixelsPerMillimetre; }

// World to screen, rounded half away from zero once truncated: 0.5 is added to a value >= 0 and
// subtracted from a negative one. The view's scale and origin are read once, for the loops over
// many points.
struct ScreenMapping {
    double s, ox, oy;
    explicit ScreenMapping(const DrawingView& view)
        : s(PixelsPerWorldUnit(view)), ox(static_cast<double>(view.CentreX + view.OriginX)),
          oy(static_cast<double>(view.CentreY + view.OriginY))
    {
    }
    ScreenPoint operator()(double x, double y) const
    {
        const double sx = x * s + ox;
        const double sy = -y * s + oy;
        // The half pixel is chosen before it is added (the same sums), so that loops of these
        // need no branch.
        return {sx + (sx >= 0.0 ? 0.5 : -0.5), sy + (sy >= 0.0 ? 0.5 : -0.5)};
    }
};
inline ScreenPoint WorldToScreen(const DrawingView& view, double x, double y) { return ScreenMapping(view)(x, y); }
// The same without the half-pixel shift (the grid, texts).
inline ScreenPoint WorldToScreenExact(const DrawingView& view, double x, double y)
{
    const ScreenMapping map(view);
    return {x * map.s + map.ox, -y * map.s + map.oy};
}
// Pixel to world.
WorldPoint ScreenToWorld(const DrawingView& view, std::int64_t px, std::int64_t py);
// Pixel to world, snapped to the grid pitch (rounded in floating point, halves away from zero).
WorldPoint ScreenToWorldOnGrid(const DrawingView& view, std::int64_t px, std::int64_t py);

// 1 accepted, 0 refused with a beep: a scale outside MinViewScale..MaxViewScale, or one whose new
// origin would pass MaxPixelOrigin. Keeps the world point under the window centre where it is;
// neither redraws nor pushes the view history.
int SetViewScale(DrawingView& view, double scale);

// Fills the seven scaled sizes from the DIM settings times factor.
void UpdateScaledSizes(DrawingView& view, double factor);

// 0 inside (edges included); 1 left, 2 right, plus 4 above the top, 8 below the bottom of ViewRect.
inline int ViewOutcode(const DrawingView& view, double sx, double sy)
{
    int code = 0;
    if (sx < view.ViewRect[0])
        code = 1;
    else if (sx > view.ViewRect[2])
        code = 2;
    if (sy < view.ViewRect[1])
        code += 4;
    else if (sy > view.ViewRect[3])
        code += 8;
    return code;
}

// The outcode of a world point against a world box (y grows upwards, so top >= bottom): 1 when
// x < left, 2 when x > right, plus 4 when y < bottom, 8 when y > top; 0 inside (edges included).
int ClipOutcode(double left, double top, double right, double bottom, double x, double y);

// Draws the segment between two pixel points clipped to ViewRect (Cohen-Sutherland); 1 drawn,
// 0 wholly outside.
int ClipScreenLine(DrawingView& view, double x1, double y1, double x2, double y2);

// The clip-aware polyline: start set remembers the point and moves the pen there (returns 0);
// otherwise draws from the pen to the point unless the remembered point and this one share an
// outcode bit (then only moves), returns 1 when drawn. The point becomes the remembered one.
int PolylineTo(DrawingView& view, bool start, double sx, double sy);
// The remembered point of the clip-aware polyline on the screen: where PolylineTo and the drawers
// that stand in for it left it. Kept for each thread, as every thread that draws draws a polyline
// of its own.
struct PolylinePoint {
    double x = 0, y = 0;
};
PolylinePoint& PolylineLast();
