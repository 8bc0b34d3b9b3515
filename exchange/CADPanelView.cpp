// The preview panel's behaviour as plain state: painting, resizing, fitting the view, zooming
// about the centre or the mouse, panning with the middle button, and the position hint.
#include "exchange/CADPanel.h"

#include "platform/base/UserServices.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace {

// Bounds shared by ScaleCalc, AutoScale and the wheel zoom. A scale outside them is never set by
// these methods.
constexpr double kMinScale = 0.00001, kMaxScale = 10000;

// An offset in pixels as the panel keeps it (32 bits; far values held at ±1e9).
std::int32_t Offset(double v) { return PreviewPixel(v); }

// "%.2f" without the locale.
std::string Fixed2(double v)
{
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    // Conversion fails when 64 characters are too few; 1e100 needs more than 100 digits in fixed
    // form, for example. The hint then shows "0.00".
    return ec == std::errc() ? std::string(buf, end) : std::string("0.00");
}

} // namespace

void CADPanel::PaintGrid(Canvas& c)
{
    // The grid pitch is 10 divided by the scale, so at FScale 2 it is 5 world units.
    FGridPitch = 10 / FScale;
    double xmin, ymax, xmax, ymin;
    // The top-left clip corner gives the minimum x and maximum y, and the bottom-right corner the
    // opposite pair.
    GridPos(PreviewPixel(FClipLeft), PreviewPixel(FClipTop), xmin, ymax);
    GridPos(PreviewPixel(FClipRight), PreviewPixel(FClipBottom), xmax, ymin);
    const double p = FGridPitch;
    FPenColor = RgbOf(GridColor);
    SetPenStyle(c, psSolid);
    // Counted steps: a far view must not make x + pitch equal x.
    const auto lines = [&](double from, double to) {
        const double n = std::floor((to - from) / p);
        // Counts lines from the span. From 0 to 25 at pitch 10, floor(2.5) + 1 = 3 lines. Spans of
        // 100000 pitches or more, negative spans and NaN draw nothing.
        return n >= 0 && n < 100000 ? static_cast<int>(n) + 1 : 0;
    };
    const int nx = lines(xmin - p, xmax + p), ny = lines(ymin - p, ymax + p);
    for (int i = 0; i < nx; ++i) {
        const double x = xmin - p + i * p;
        // Positions are computed as from + i × p, so rounding cannot loop forever; this stops a
        // line that would fall past the far edge.
        if (x >= xmax + p) break;
        DispLine(c, x, ymax + p, x, ymin - p);
    }
    for (int i = 0; i < ny; ++i) {
        const double y = ymin - p + i * p;
        if (y >= ymax + p) break;
        DispLine(c, xmin - p, y, xmax + p, y);
    }
}

void CADPanel::Paint(Canvas& canvas)
{
    canvas.SetPenMode(PenMode::Copy);
    // The background is cleared first, then the grid, then records in index order, so later
    // records paint over earlier ones.
    canvas.FillRect(0, 0, ClientWidth, ClientHeight, RgbOf(Color));
    if (ShowGrid) PaintGrid(canvas);
    for (std::int32_t i = 0; i < RecordLength(); ++i) DrawRecord(canvas, i);
}

void CADPanel::Resize(int clientWidth, int clientHeight)
{
    ClientWidth = clientWidth;
    ClientHeight = clientHeight;
    // The clip rectangle is inset by twice the bevel on every side.
    const int inset = 2 * BevelWidth;
    FClipLeft = inset;
    FClipTop = inset;
    FClipRight = clientWidth - inset;
    FClipBottom = clientHeight - inset;
    FCenterX = clientWidth / 2;
    FCenterY = clientHeight / 2 + 2;
    // Refitting is skipped while mouse interaction is enabled, so a user's zoom and pan survive a
    // resize.
    if (!MouseAction) AutoScale();
}

bool CADPanel::ScaleCalc(double newScale)
{
    // The negated range test also rejects NaN. The scale is left unchanged and the user hears a
    // beep.
    if (!(newScale >= kMinScale && newScale <= kMaxScale)) {
        Services().Beep();
        return false;
    }
    double x, y;
    // The world point under the panel centre is found, the scale changes, and the offsets are
    // shifted so that the same world point returns to the centre.
    RealPos(FCenterX, FCenterY, x, y);
    FScale = newScale;
    double X, Y;
    DispPos(x, y, X, Y);
    FOffsetX = Offset(FCenterX - (X - FOffsetX));
    FOffsetY = Offset(FCenterY - (Y - FOffsetY));
    return true;
}

void CADPanel::AutoScale()
{
    // With no records, the current view is kept.
    if (RecordLength() == 0) return;
    // The starting bounds stay in the box. A lone point at x = 2e7 gives xmin = 1e7 and xmax =
    // 2e7, not a zero width.
    double xmin = 1e7, ymin = 1e7, xmax = -1e7, ymax = -1e7;
    auto grow = [&](double x, double y) {
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    };
    auto growPoint = [&](std::int32_t index) {
        const TDPoint p = Pt(index);
        grow(p.X, p.Y);
    };
    constexpr double q = std::numbers::pi / 2;
    for (const TDrawBase& r : FDrawBase) {
        // P1 serves as the centre for circles, arcs and ellipses and is read for every kind.
        const TDPoint c = Pt(r.P1);
        switch (r.Kind) {
        case etPoint:
        case etText: growPoint(r.P1); break;
        case etLine:
            growPoint(r.P1);
            growPoint(r.P2);
            break;
        case etCircle:
            grow(c.X - r.V[0], c.Y - r.V[0]);
            grow(c.X + r.V[0], c.Y + r.V[0]);
            break;
        case etArc: {
            const double rad = r.V[0], s = r.V[1], e = r.V[2];
            grow(c.X + rad * std::cos(s), c.Y + rad * std::sin(s));
            grow(c.X + rad * std::cos(e), c.Y + rad * std::sin(e));
            auto quadrant = [&](double a) {
                if (a < 0) a += 2 * std::numbers::pi;
                // Quadrants are numbered 1 to 4 from angle 0. For example, -π/2 becomes 3π/2 and
                // lands in quadrant 4. An angle of 2π or more gives 5, which the next step caps to
                // 4.
                const double qd = std::trunc(a / q) + 1;
                return std::isfinite(qd) ? static_cast<int>(std::clamp(qd, 1.0, 5.0)) : 1;
            };
            const int qs = std::min(quadrant(s), 4), qe = std::min(quadrant(e), 4);
            if (qs == qe) {
                // Both ends in one quadrant means either a short arc inside it or one that wraps
                // almost a full turn. Over π is taken as the wrap, and the whole circle's box is
                // used.
                if (e - s > std::numbers::pi) {
                    grow(c.X - rad, c.Y - rad);
                    grow(c.X + rad, c.Y + rad);
                }
                break;
            }
            // The axis extremes passed from the start quadrant to the end quadrant.
            const double ext[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}}; // 90°, 180°, 270°, 0°/360°
            // Steps cyclically from the start quadrant, adding the axis point that ends each
            // quadrant passed. From quadrant 4 to 2, k = 4 adds the 0° point and k = 1 adds the
            // 90° point.
            for (int k = qs; k != qe; k = k % 4 + 1) grow(c.X + rad * ext[k - 1][0], c.Y + rad * ext[k - 1][1]);
            break;
        }
        case etElps:
            // The box uses the major radius along x and the minor along y, ignoring rotation and
            // the angle range.
            grow(c.X - r.V[1], c.Y - r.V[2]);
            grow(c.X + r.V[1], c.Y + r.V[2]);
            break;
        case etSolid:
            growPoint(r.P1);
            growPoint(r.P2);
            growPoint(r.P3);
            growPoint(r.P4);
            break;
        case etHatch:
        case etSpln:
            if (r.List >= 0 && static_cast<std::size_t>(r.List) < FPointLists.size())
                for (const TDPoint& p : PointList(r.List)) grow(p.X, p.Y);
            break;
        default: break; // dimensions, arrows, leaders and balloons do not count
        }
    }
    const double w = xmax - xmin, h = ymax - ymin;
    // The drawing is fitted into 28% of the clip size. For a 500 × 400 clip and extents 100 × 50:
    // pw = 140 and ph = 112, the width ratio 0.714 wins, and s = 0.95 × 140 / 100 ≈ 1.33.
    const double pw = (FClipRight - FClipLeft) * 0.28, ph = (FClipBottom - FClipTop) * 0.28;
    // A single point (zero width and height) keeps the old scale but is still centred.
    if (!(w == 0 && h == 0) && pw > 0 && ph > 0) {
        const double s = 0.95 * (h / ph >= w / pw ? ph / h : pw / w);
        if (s >= kMinScale && s <= kMaxScale) FScale = s;
    }
    // The /0.28 factor brings the fitted scale back to pixels per unit. In the example above, k ≈
    // 4.75, so 100 units span about 475 of the 500 pixels.
    const double cx = (xmin + xmax) / 2, cy = (ymin + ymax) / 2, k = FScale / 0.28;
    FOffsetX = Offset(-cx * k);
    FOffsetY = Offset(cy * k - 2);
}

bool CADPanel::MouseMove(int X, int Y, bool middleHeld)
{
    if (!MouseAction) return false;
    double x, y;
    RealPos(X, Y, x, y);
    // The position hint is refreshed on every move while mouse actions are on, whether or not a
    // pan is in progress.
    Hint = "X" + Fixed2(x) + " Y" + Fixed2(y);
    if (!(middleHeld && FPanning)) return false;
    // The offset moves by the pointer's travel since the last event, and that position becomes the
    // reference for the next move.
    FOffsetX = Offset(static_cast<double>(FOffsetX) + (X - FMouseX));
    FOffsetY = Offset(static_cast<double>(FOffsetY) + (Y - FMouseY));
    FMouseX = X;
    FMouseY = Y;
    return true;
}

void CADPanel::MouseDown(PanelButton button, int X, int Y)
{
    if (!MouseAction || button != PanelButton::Middle) return;
    FMouseX = X;
    FMouseY = Y;
    FPanning = true;
}

void CADPanel::MouseUp(PanelButton button)
{
    if (MouseAction && button == PanelButton::Middle) FPanning = false;
}

bool CADPanel::DoMouseWheel(int wheelDelta, int X, int Y, bool inside)
{
    if (!MouseAction) return false;
    // The first call after a zoom only arms the gate and returns false, so wheel events alternate
    // between ignored and zooming. The gate stays armed while the pointer is outside.
    if (!FWheelGate) {
        FWheelGate = true;
        return false;
    }
    if (!inside) return false;
    // The view is shifted so the pointer lies at the centre, ScaleCalc zooms about the centre, and
    // the shift is undone, keeping the point under the pointer in place.
    const int dx = FCenterX - X, dy = FCenterY - Y;
    FOffsetX = Offset(static_cast<double>(FOffsetX) + dx);
    FOffsetY = Offset(static_cast<double>(FOffsetY) + dy);
    // A delta of 0 counts as zooming out.
    const bool zoomIn = wheelDelta >= 1;
    // This only catches a scale already outside the bounds. A step that would leave them (8000 ×
    // 1.5 = 12000) is refused, with a beep, by ScaleCalc.
    if ((!zoomIn && FScale < kMinScale) || (zoomIn && FScale > kMaxScale))
        Services().Beep();
    else
        ScaleCalc(zoomIn ? FScale * 1.5 : FScale / 1.5);
    FOffsetX = Offset(static_cast<double>(FOffsetX) - dx);
    FOffsetY = Offset(static_cast<double>(FOffsetY) - dy);
    FWheelGate = false;
    return true;
}
