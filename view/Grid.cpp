/*
 * Puts a dot on every grid point in the view. The pixel spacing comes from the view scale and grid
 * pitch, the view's corners are snapped to grid points and mapped back to exact screen positions,
 * and the first and last points are moved onto the outermost grid points inside the view before
 * the rows are stepped through.
 */
#include "view/Grid.h"

#include "view/Colours.h"
#include "view/DrawingView.h"
#include "view/Transforms.h"

#include <cmath>

void DrawGrid(DrawingView& view)
{
    const double step = PixelsPerMillimetre * view.ViewScale * view.GridPitch;
    // The negated test also turns away a NaN spacing.
    if (!(step >= 3.0) || !std::isfinite(step)) return;
    const double left = view.ViewRect[0], top = view.ViewRect[1], right = view.ViewRect[2], bottom = view.ViewRect[3];

    const WorldPoint w1 = ScreenToWorldOnGrid(view, static_cast<std::int64_t>(std::trunc(left)),
                                              static_cast<std::int64_t>(std::trunc(top)));
    const WorldPoint w2 = ScreenToWorldOnGrid(view, static_cast<std::int64_t>(std::trunc(right)),
                                              static_cast<std::int64_t>(std::trunc(bottom)));
    ScreenPoint first = WorldToScreenExact(view, w1.x, w1.y);
    ScreenPoint last = WorldToScreenExact(view, w2.x, w2.y);

    // A snapped corner outside the view moves one step in, and one more than a step inside moves
    // one step out, so the dots reach the view's edges.
    if (first.x < left) first.x += step;
    if (first.y < top) first.y += step;
    if (last.x > right) last.x -= step;
    if (last.y > bottom) last.y -= step;
    if (first.x - step > left) first.x -= step;
    if (first.y - step > top) first.y -= step;
    if (last.x + step < right) last.x += step;
    if (last.y + step < bottom) last.y += step;
    // The tenth of a pixel keeps the last dot when the summed steps land exactly on it.
    last.x += 0.1;
    last.y += 0.1;

    if (!view.canvas) return;
    Canvas& c = *view.canvas;
    c.SetPen(GridColour(), PenStyle::Solid, 1);
    // From the first point, adding the step while below the last one; the counts are bounded as
    // well (the view over 3 pixels), so that values too large for the step to move cannot loop.
    const double rows = std::ceil((last.y - first.y) / step) + 1;
    const double cols = std::ceil((last.x - first.x) / step) + 1;
    if (!(rows < 1e6) || !(cols < 1e6)) return;
    long row = 0;
    for (double y = first.y; y < last.y && row < rows; y += step, ++row) {
        const int py = ToPixel(y);
        long col = 0;
        for (double x = first.x; x < last.x && col < cols; x += step, ++col) {
            const int px = ToPixel(x);
            c.MoveTo(px, py);
            c.LineTo(px, py + 1);
        }
    }
}
