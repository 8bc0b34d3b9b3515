#include "view/Grid.h"

#include "view/Colours.h"
#include "view/DrawingView.h"
#include "view/Transforms.h"

#include <cmath>

void DrawGrid(DrawingView& view)
{
    const double step = PixelsPerMillimetre * view.ViewScale * view.GridPitch;
    if (!(step >= 3.0) || !std::isfinite(step)) return;
    const double left = view.ViewRect[0], top = view.ViewRect[1], right = view.ViewRect[2], bottom = view.ViewRect[3];

    const WorldPoint w1 = ScreenToWorldOnGrid(view, static_cast<std::int64_t>(std::trunc(left)),
                                              static_cast<std::int64_t>(std::trunc(top)));
    const WorldPoint w2 = ScreenToWorldOnGrid(view, static_cast<std::int64_t>(std::trunc(right)),
                                              static_cast<std::int64_t>(std::trunc(bottom)));
    ScreenPoint first = WorldToScreenExact(view, w1.x, w1.y);
    ScreenPoint last = WorldToScreenExact(view, w2.x, w2.y);

    if (first.x < left) first.x += step;
    if (first.y < top) first.y += step;
    if (last.x > right) last.x -= step;
    if (last.y > bottom) last.y -= step;
    if (first.x - step > left) first.x -= step;
    if (first.y - step > top) first.y -= step;
    if (last.x + step < right) last.x += step;
    if (last.y + step < bottom) last.y += step;
    last.x += 0.1;
    last.y += 0.1;

    if (!view.canvas) return;
    Canvas& c = *view.canvas;
    c.SetPen(GridColour(), PenStyle::Solid, 1);
    // Each row and column is stepped from its start by multiplication, so that long rows do not
    // drift; the counts are bounded by the view size over 3 pixels.
    const long rows = static_cast<long>(std::ceil((last.y - first.y) / step)) + 1;
    const long cols = static_cast<long>(std::ceil((last.x - first.x) / step)) + 1;
    for (long j = 0; j < rows; ++j) {
        const double y = first.y + static_cast<double>(j) * step;
        if (!(y < last.y)) break;
        const int py = ToPixel(y);
        for (long i = 0; i < cols; ++i) {
            const double x = first.x + static_cast<double>(i) * step;
            if (!(x < last.x)) break;
            const int px = ToPixel(x);
            c.MoveTo(px, py);
            c.LineTo(px, py + 1);
        }
    }
}
