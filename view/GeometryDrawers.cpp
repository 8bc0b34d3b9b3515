#include "view/GeometryDrawers.h"

#include "core/Folders.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "model/StringTable.h"
#include "view/Colours.h"
#include "view/DrawingView.h"
#include "view/Extents.h"
#include "view/PenSteps.h"
#include "view/Pens.h"
#include "view/SymbolFile.h"
#include "view/SymbolFileCache.h"
#include "view/TextDrawing.h"
#include "view/Transforms.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

// Most points a polyline of a curve primitive may have: a guard against angles that are not the
// small values the entity store keeps.
constexpr long kMaxPolylineSteps = 1L << 20;

// The canvas box of a circle of the screen (centre, radius in pixels): its figure covers the
// pixels from trunc(sx - r) to trunc(sx + r) and trunc(sy - r) to trunc(sy + r), the box's right
// and bottom edges left out. Lines take their pixels by the same truncation, so an arc meets a
// line touching it at its extreme point on the line's own pixel.
struct CircleBox {
    int left, top, right, bottom;
};
CircleBox CircleBoxOf(double sx, double sy, double r)
{
    const auto after = [](int v) { return v < std::numeric_limits<int>::max() ? v + 1 : v; };
    return {ToPixel(sx - r), ToPixel(sy - r), after(ToPixel(sx + r)), after(ToPixel(sy + r))};
}

bool ViewBoxOutside(const DrawingView& view, double left, double top, double right, double bottom)
{
    return right < view.ViewRect[0] || left > view.ViewRect[2] || bottom < view.ViewRect[1] || top > view.ViewRect[3];
}

void SquareOutline(PenSteps& steps, double sx, double sy, double half)
{
    steps.MoveTo(ToPixel(sx - half), ToPixel(sy - half));
    steps.LineTo(ToPixel(sx + half), ToPixel(sy - half));
    steps.LineTo(ToPixel(sx + half), ToPixel(sy + half));
    steps.LineTo(ToPixel(sx - half), ToPixel(sy + half));
    steps.LineTo(ToPixel(sx - half), ToPixel(sy - half));
}

void SquareOutline(Canvas& c, double sx, double sy, double half)
{
    PenSteps steps(&c);
    SquareOutline(steps, sx, sy, half);
}

void SetSolidStyle(Canvas& c) { c.SetPen(c.PenColour(), PenStyle::Solid, c.PenWidth()); }

// Draws on from the pen's point `at` (point 0) through the points 1 .. last that pointAt(k) gives
// on the screen, each by stepTo(x, y) (PolylineTo's step or the like), but taking only the points
// the picture needs: every stride-th point, and a point between two taken ones while their pixels
// are neither the same nor side by side. The caller chooses a stride of about a pixel of the
// line's length, so that the pixels the line passes through stay the same but for the rare pixel a
// short bend of it clips at a corner; a stride of 1 takes every point. The steps' answers or-ed;
// `left` is set when a point taken lies in another pixel than (fromX, fromY).
template <typename PointAt, typename StepTo>
int ThinnedPolyline(ScreenPoint at, long last, long stride, PointAt pointAt, StepTo stepTo, int fromX, int fromY,
                    bool& left)
{
    // The points still to take, the nearest last (left uninitialised: this runs for every arc on
    // the screen).
    constexpr int kDepth = 64; // halving a stride below 2^63 never nests deeper
    long pendingK[kDepth];
    double pendingX[kDepth], pendingY[kDepth];
    int top = 0, drawn = 0;
    long from = 0;
    auto push = [&](long k) {
        const ScreenPoint p = pointAt(k);
        pendingK[top] = k;
        pendingX[top] = p.x;
        pendingY[top] = p.y;
        ++top;
    };
    stride = std::clamp(stride, 1L, std::max(last, 1L));
    for (long k = std::min(stride, last); last > 0; k = std::min(k + stride, last)) {
        push(k);
        while (top > 0) {
            const long nextK = pendingK[top - 1];
            const double nextX = pendingX[top - 1], nextY = pendingY[top - 1];
            const int px = ToPixel(nextX), py = ToPixel(nextY);
            const long long dx = static_cast<long long>(px) - ToPixel(at.x);
            const long long dy = static_cast<long long>(py) - ToPixel(at.y);
            if (std::llabs(dx) + std::llabs(dy) <= 1 || nextK - from == 1) {
                drawn |= stepTo(nextX, nextY);
                left = left || px != fromX || py != fromY;
                at = {nextX, nextY};
                from = nextK;
                --top;
            } else {
                push(from + (nextK - from) / 2);
            }
        }
        if (k == last) break;
    }
    return drawn;
}

// The polyline of an arc: start, start + step, ... while below end, then end. Unless the view asks
// for full detail, steps much shorter than a pixel are thinned.
// `first` and `final` are its points at start and end, as the caller may have them already. An
// arc well inside the view (no step needs clipping) goes to the canvas in runs of the steps that
// leave their pixel, as PolylineTo would draw it.
int ArcPolyline(DrawingView& view, double sx, double sy, double r, double start, double end, double step,
                ScreenPoint first, ScreenPoint final, bool inside = false)
{
    auto point = [&](double a) { return ScreenPoint{sx + r * std::cos(a), sy - r * std::sin(a)}; };
    // The end is point `last`, the first step that reaches it.
    long last = 1;
    if (start + step < end) {
        const double estimate = (end - start) / step;
        last = std::isfinite(estimate) ? static_cast<long>(std::clamp(estimate, 1.0, double(kMaxPolylineSteps))) : 1;
        while (last > 1 && !(start + static_cast<double>(last - 1) * step < end)) --last;
        while (last < kMaxPolylineSteps && start + static_cast<double>(last) * step < end) ++last;
    }
    const double stepPixels = std::fabs(r * step);
    const long stride =
        view.FullDetail || !(stepPixels > 0.0) ? 1 : static_cast<long>(std::min(1.0 / stepPixels, 1e6));
    auto pointAt = [&](long k) { return k < last ? point(start + static_cast<double>(k) * step) : final; };
    // Every stride-th point first; an arc within a pixel's size may still cross the pixel's edge
    // between the points taken, and is then taken again point by point.
    auto draw = [&](auto moveTo, auto stepTo) {
        moveTo(first);
        bool left = false;
        const int drawn = ThinnedPolyline(first, last, stride, pointAt, stepTo, ToPixel(first.x), ToPixel(first.y), left);
        if (left || stride == 1) return drawn;
        moveTo(first);
        return ThinnedPolyline(first, last, 1, pointAt, stepTo, 0, 0, left);
    };
    if (!inside || view.FullDetail || !view.canvas)
        return draw([&](ScreenPoint p) { PolylineTo(view, true, p.x, p.y); },
                    [&](double x, double y) { return PolylineTo(view, false, x, y); });
    PixelPath path(view.canvas);
    const int drawn = draw([&](ScreenPoint p) { path.Start(ToPixel(p.x), ToPixel(p.y)); },
                           [&](double x, double y) {
                               path.To(ToPixel(x), ToPixel(y));
                               return 1;
                           });
    PolylineLast() = {final.x, final.y};
    return drawn;
}

int ArcPolyline(DrawingView& view, double sx, double sy, double r, double start, double end, double step)
{
    return ArcPolyline(view, sx, sy, r, start, end, step, {sx + r * std::cos(start), sy - r * std::sin(start)},
                       {sx + r * std::cos(end), sy - r * std::sin(end)});
}

// The pixels of the square of a point mark: drawn false when the mark is not drawn at all.
struct MarkPixels {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool drawn = false;
    friend bool operator==(const MarkPixels&, const MarkPixels&) = default;
};

MarkPixels MarkPixelsOf(const DrawingView& view, double x, double y)
{
    const ScreenPoint p = WorldToScreen(view, x, y);
    if (view.ShowMarks != 1 || ViewOutcode(view, p.x, p.y) != 0 || !std::isfinite(p.x) || !std::isfinite(p.y))
        return {};
    return {ToPixel(p.x - 1.0), ToPixel(p.y - 1.0), ToPixel(p.x + 1.0), ToPixel(p.y + 1.0), true};
}

// The small square marking a point in the view; 1 when it was drawn, 0 when outside the view.
int SquareMark(DrawingView& view, double x, double y)
{
    const ScreenPoint p = WorldToScreen(view, x, y);
    if (ViewOutcode(view, p.x, p.y) != 0 || !std::isfinite(p.x) || !std::isfinite(p.y)) return 0;
    if (view.canvas) {
        SetSolidStyle(*view.canvas);
        SquareOutline(*view.canvas, p.x, p.y, 1.0);
    }
    return 1;
}

} // namespace

int ScreenCircle(DrawingView& view, double sx, double sy, double r)
{
    if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(r)) return 0;
    r = std::fabs(r);
    if (sx + r < view.ViewRect[0] || sx - r > view.ViewRect[2] || sy + r < view.ViewRect[1] ||
        sy - r > view.ViewRect[3])
        return 0;
    if (r < 2000.0) {
        if (view.canvas) {
            const int rx = ToPixel(sx + r), ry = ToPixel(sy);
            const CircleBox box = CircleBoxOf(sx, sy, r);
            view.canvas->Arc(box.left, box.top, box.right, box.bottom, rx, ry, rx, ry);
        }
        return 1;
    }
    return ArcPolyline(view, sx, sy, r, 0.0, kTwoPi, 2.0 * kDegreesToRadians);
}

int ScreenArc(DrawingView& view, double sx, double sy, double r, double start, double end)
{
    if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(r) || !std::isfinite(start) ||
        !std::isfinite(end))
        return 0;
    r = std::fabs(r);
    // The arc lies in its circle's box: a circle wholly outside the view rejects it at once.
    if (sx + r < view.ViewRect[0] || sx - r > view.ViewRect[2] || sy + r < view.ViewRect[1] ||
        sy - r > view.ViewRect[3])
        return 0;
    const double psx = sx + r * std::cos(start), psy = sy - r * std::sin(start);
    const double pex = sx + r * std::cos(end), pey = sy - r * std::sin(end);
    double left = std::min(psx, pex), right = std::max(psx, pex);
    double top = std::min(psy, pey), bottom = std::max(psy, pey);

    auto quadrant = [](double a) {
        if (a < 0.0) a += kTwoPi;
        const double q = std::trunc(a * 2.0 / kPi + 1.0);
        return static_cast<int>(std::clamp(q, 1.0, 4.0));
    };
    const int qs = quadrant(start), qe = quadrant(end);
    if (qs != qe) {
        // Widen by the circle's extreme point at each axis direction the sweep passes.
        for (int q = qs; q != qe; q = q % 4 + 1) {
            switch (q) {
            case 1: top = sy - r; break;      // 90°
            case 2: left = sx - r; break;     // 180°
            case 3: bottom = sy + r; break;   // 270°
            default: right = sx + r; break;   // 0°
            }
        }
    } else if (std::fabs(end - start) > kPi) {
        left = sx - r;
        right = sx + r;
        top = sy - r;
        bottom = sy + r;
    }
    if (ViewBoxOutside(view, left, top, right, bottom)) return 0;

    if (r < 16.0) {
        constexpr double step = 10.0 * kDegreesToRadians;
        const ScreenPoint first{psx, psy}, final{pex, pey};
        if (view.FullDetail) return ArcPolyline(view, sx, sy, r, start, end, step, first, final);
        // Wholly in the view and within one pixel: every step would start and end on that pixel.
        const double eps = 1e-9 * (1.0 + std::fabs(sx) + std::fabs(sy));
        if (left - eps >= view.ViewRect[0] && right + eps <= view.ViewRect[2] && top - eps >= view.ViewRect[1] &&
            bottom + eps <= view.ViewRect[3] && ToPixel(left - eps) == ToPixel(right + eps) &&
            ToPixel(top - eps) == ToPixel(bottom + eps))
            return 1;
        const bool inside = left - 1.0 > view.ViewRect[0] && right + 1.0 < view.ViewRect[2] &&
                            top - 1.0 > view.ViewRect[1] && bottom + 1.0 < view.ViewRect[3];
        return ArcPolyline(view, sx, sy, r, start, end, step, first, final, inside);
    }
    if (r < 160.0) {
        if (view.canvas) {
            if (std::fabs(end - start) < 0.087) {
                view.canvas->MoveTo(ToPixel(psx), ToPixel(psy));
                view.canvas->LineTo(ToPixel(pex), ToPixel(pey));
            } else {
                const CircleBox box = CircleBoxOf(sx, sy, r);
                view.canvas->Arc(box.left, box.top, box.right, box.bottom, ToPixel(psx), ToPixel(psy), ToPixel(pex),
                                 ToPixel(pey));
            }
        }
        return 1;
    }
    double stepDegrees = 0.125;
    if (r < 3200.0)
        stepDegrees = 2.0;
    else if (r < 6400.0)
        stepDegrees = 1.0;
    else if (r < 12800.0)
        stepDegrees = 0.5;
    else if (r < 25600.0)
        stepDegrees = 0.25;
    return ArcPolyline(view, sx, sy, r, start, end, stepDegrees * kDegreesToRadians);
}

int DrawPoint(DrawingView& view, double x, double y)
{
    const ScreenPoint p = WorldToScreen(view, x, y);
    if (ViewOutcode(view, p.x, p.y) != 0 || !std::isfinite(p.x) || !std::isfinite(p.y)) return 0;
    if (view.canvas) {
        const int cx = ToPixel(p.x), cy = ToPixel(p.y);
        view.canvas->Arc(ToPixel(p.x - 2), ToPixel(p.y + 2), ToPixel(p.x + 1), ToPixel(p.y - 1), cx, cy, cx, cy);
    }
    return 1;
}

int DrawPointMark(DrawingView& view, double x, double y)
{
    if (view.ShowMarks != 1) return 0;
    return SquareMark(view, x, y);
}

void MarkIntersectionPoint(DrawingView& view, double x, double y)
{
    if (!view.canvas) return;
    const ScreenPoint p = WorldToScreen(view, x, y);
    view.canvas->SetPenMode(PenMode::Copy);
    view.canvas->SetPen(Colour::Red, PenStyle::Solid, 1);
    SquareOutline(*view.canvas, p.x, p.y, 2.0);
}

int DrawLine(DrawingView& view, double x1, double y1, double x2, double y2)
{
    const ScreenPoint a = WorldToScreen(view, x1, y1);
    const ScreenPoint b = WorldToScreen(view, x2, y2);
    return ClipScreenLine(view, a.x, a.y, b.x, b.y);
}

void DrawRectangle(DrawingView& view, double x1, double y1, double x2, double y2)
{
    const ScreenPoint a = WorldToScreen(view, x1, y1);
    const ScreenPoint b = WorldToScreen(view, x2, y2);
    if (ToPixel(a.x) == ToPixel(b.x) || ToPixel(a.y) == ToPixel(b.y)) {
        ClipScreenLine(view, a.x, a.y, b.x, b.y);
        return;
    }
    ClipScreenLine(view, a.x, a.y, b.x, a.y);
    ClipScreenLine(view, b.x, a.y, b.x, b.y);
    ClipScreenLine(view, b.x, b.y, a.x, b.y);
    ClipScreenLine(view, a.x, b.y, a.x, a.y);
}

int DrawCircle(DrawingView& view, double cx, double cy, double radius)
{
    const ScreenPoint c = WorldToScreen(view, cx, cy);
    return ScreenCircle(view, c.x, c.y, radius * PixelsPerWorldUnit(view));
}

int DrawArc(DrawingView& view, double cx, double cy, double radius, double start, double end)
{
    const ScreenPoint c = WorldToScreen(view, cx, cy);
    return ScreenArc(view, c.x, c.y, radius * PixelsPerWorldUnit(view), start, end);
}

int DrawEllipse(DrawingView& view, double cx, double cy, double rotation, double a, double b, double start,
                double end)
{
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(rotation) || !std::isfinite(a) ||
        !std::isfinite(b) || !std::isfinite(start) || !std::isfinite(end))
        return 0;
    // Reject by the box of the whole ellipse before computing points.
    const ScreenPoint c = WorldToScreen(view, cx, cy);
    const double reach = std::max(std::fabs(a), std::fabs(b)) * PixelsPerWorldUnit(view);
    if (ViewBoxOutside(view, c.x - reach, c.y - reach, c.x + reach, c.y + reach)) return 0;

    constexpr double step = 0.08726646259971647; // 5°
    const double limit = end + 0.00005;
    const double cosR = std::cos(rotation), sinR = std::sin(rotation);
    auto point = [&](double t, bool first) {
        double px, py;
        if (rotation != 0.0) {
            px = cx + a * std::cos(t) * cosR - b * std::sin(t) * sinR;
            py = cy + a * std::cos(t) * sinR + b * std::sin(t) * cosR;
        } else {
            px = cx + a * std::cos(t);
            py = cy + b * std::sin(t);
        }
        const ScreenPoint s = WorldToScreen(view, px, py);
        PolylineTo(view, first, s.x, s.y);
    };
    point(start, true);
    double t = start + step;
    for (long k = 0; k < kMaxPolylineSteps; ++k) {
        const bool last = t + step > limit;
        if (last) t = end;
        point(t, false);
        if (last) break;
        t += step;
    }
    return DrawPointMark(view, cx, cy);
}

int DrawEllipse(DrawingView& view, const EntityBody& body)
{
    return DrawEllipse(view, BodyDouble(body, 0), BodyDouble(body, 8), BodyDouble(body, 16), BodyDouble(body, 24),
                       BodyDouble(body, 32), BodyDouble(body, 40), BodyDouble(body, 48));
}

namespace {

using CurvePoints = std::vector<std::pair<float, float>>;

// The points of a curve chain appended to q (which is emptied first).
void GatherChainPoints(const DrawingModel& m, EntitySlot first, CurvePoints& q)
{
    q.clear();
    ForEachChainSlot(m, first, [&](EntitySlot s) {
        const EntityHeader h = m.EntityHeaders[static_cast<std::size_t>(s)];
        if (HeaderKind(h) != KindCurve) return;
        const EntityBody& body = m.EntityBodies[static_cast<std::size_t>(s)];
        const std::size_t at = q.size(), count = static_cast<std::size_t>(SlotItemCount(h));
        q.resize(at + count);
        for (std::size_t i = 0; i < count; ++i) {
            q[at + i].first = BodyFloat(body, static_cast<int>(4 * i));
            q[at + i].second = BodyFloat(body, static_cast<int>(32 + 4 * i));
        }
    });
}

// Working arrays of the spline, kept between calls so that a redraw of many curves does not
// allocate for each one.
struct SplineWork {
    CurvePoints q;
    std::vector<float> diag, yx, yy, dx, dy;
};

// The diagonal of the eliminated tangent system: 2, then 4 - 1 / the one before, the last row
// 2 - 1 / the one before. It depends only on the row (and for the last row on the count), so the
// rows of the curves up to this many points are made once.
constexpr std::size_t kCachedDiagonal = 4096;
const std::vector<float>& TangentDiagonal()
{
    static const std::vector<float> diag = [] {
        std::vector<float> d(kCachedDiagonal);
        d[0] = 2.0f;
        for (std::size_t i = 1; i < d.size(); ++i) d[i] = 4.0f - 1.0f / d[i - 1];
        return d;
    }();
    return diag;
}

// Tangents D of the natural spline with uniform parameter through q (n >= 2), x and y apart:
// forward elimination of the tridiagonal system, then back substitution, all in single precision.
void SplineTangents(const CurvePoints& q, SplineWork& w)
{
    const std::size_t n = q.size();
    w.diag.resize(n);
    w.yx.resize(n);
    w.yy.resize(n);
    w.dx.resize(n);
    w.dy.resize(n);
    std::vector<float>&diag = w.diag, &yx = w.yx, &yy = w.yy, &dx = w.dx, &dy = w.dy;
    if (n <= kCachedDiagonal) {
        const std::vector<float>& rows = TangentDiagonal();
        std::copy(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(n - 1), diag.begin());
    } else {
        diag[0] = 2.0f;
        for (std::size_t i = 1; i + 1 < n; ++i) diag[i] = 4.0f - 1.0f / diag[i - 1];
    }
    diag[n - 1] = 2.0f - 1.0f / diag[n - 2];
    yx[0] = 3.0f * (q[1].first - q[0].first) / diag[0];
    yy[0] = 3.0f * (q[1].second - q[0].second) / diag[0];
    for (std::size_t i = 1; i + 1 < n; ++i) {
        yx[i] = (3.0f * (q[i + 1].first - q[i - 1].first) - yx[i - 1]) / diag[i];
        yy[i] = (3.0f * (q[i + 1].second - q[i - 1].second) - yy[i - 1]) / diag[i];
    }
    yx[n - 1] = (3.0f * (q[n - 1].first - q[n - 2].first) - yx[n - 2]) / diag[n - 1];
    yy[n - 1] = (3.0f * (q[n - 1].second - q[n - 2].second) - yy[n - 2]) / diag[n - 1];
    dx[n - 1] = yx[n - 1];
    dy[n - 1] = yy[n - 1];
    for (std::size_t i = n - 1; i-- > 0;) {
        dx[i] = yx[i] - dx[i + 1] / diag[i];
        dy[i] = yy[i] - dy[i + 1] / diag[i];
    }
}

// The cubic of span i of the spline through q with the tangents of w, evaluated in single
// precision as the screen, the printer, the plotter and the curve commands all take it.
struct SpanCubic {
    float x0, y0, dx0, dy0, c2x, c2y, c3x, c3y;

    SpanCubic(const CurvePoints& q, const SplineWork& w, std::size_t i)
        : x0(q[i].first), y0(q[i].second), dx0(w.dx[i]), dy0(w.dy[i]),
          c2x(-(3.0f * (q[i].first - q[i + 1].first) + 2.0f * w.dx[i] + w.dx[i + 1])),
          c2y(-(3.0f * (q[i].second - q[i + 1].second) + 2.0f * w.dy[i] + w.dy[i + 1])),
          c3x(2.0f * (q[i].first - q[i + 1].first) + w.dx[i] + w.dx[i + 1]),
          c3y(2.0f * (q[i].second - q[i + 1].second) + w.dy[i] + w.dy[i + 1])
    {
    }
    std::pair<float, float> At(float t) const
    {
        return {((c3x * t + c2x) * t + dx0) * t + x0, ((c3y * t + c2y) * t + dy0) * t + y0};
    }
    // The screen's parameter of step k: k × 0.05.
    static float Step(int k) { return static_cast<float>(k) * 0.05f; }
};

// The steps (n - 1) + 1 points of the spline through q with the tangents of w (n >= 2) into out:
// per span the points at the parameters u(k), k = 0 .. steps - 1 (u(0) = 0 gives the span's first
// point exactly), then the last point. Every intermediate is single precision.
template <typename Parameter>
void SplinePoints(const CurvePoints& q, const SplineWork& w, int steps, Parameter u, CurvePoints& out)
{
    const std::size_t n = q.size();
    out.clear();
    out.reserve(static_cast<std::size_t>(steps) * (n - 1) + 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const SpanCubic span(q, w, i);
        out.push_back(q[i]);
        for (int k = 1; k < steps; ++k) out.push_back(span.At(u(k)));
    }
    out.push_back(q[n - 1]);
}

// The screen's parameters: 20 steps of 0.05.
void SplinePoints(const CurvePoints& q, const SplineWork& w, CurvePoints& out)
{
    SplinePoints(q, w, 20, SpanCubic::Step, out);
}

// The spline through q with the tangents of w drawn as the screen's polyline through the clip-aware
// PolylineTo: per span the points at the parameters k × 0.05 (k = 0 .. 19), then the last point.
void DrawSplinePolyline(DrawingView& view, const CurvePoints& q, const SplineWork& w)
{
    const std::size_t n = q.size();
    const ScreenPoint first = WorldToScreen(view, q[0].first, q[0].second);
    PolylineTo(view, true, first.x, first.y);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const SpanCubic span(q, w, i);
        for (int k = 1; k < 20; ++k) {
            const auto [x, y] = span.At(SpanCubic::Step(k));
            const ScreenPoint p = WorldToScreen(view, x, y);
            PolylineTo(view, false, p.x, p.y);
        }
        const ScreenPoint p = WorldToScreen(view, q[i + 1].first, q[i + 1].second);
        PolylineTo(view, false, p.x, p.y);
    }
}

// How far the spline through q strays from the box of its points: each row of the tangent
// system's diagonal exceeds the sum of the others in it by at least one, so no tangent is larger
// than the largest right-hand side 3 (q1 - q0), 3 (qi+1 - qi-1), 3 (qn-1 - qn-2), and a span's
// control points lie within a third of a tangent of its ends. The box of its ends widened so far
// in each axis (and by far more than the single-precision solve and evaluation can stray) holds
// the span. Not valid for points near the single-precision limit, where the solve may overflow.
struct SplineBounds {
    WorldExtent points; // the box of the points
    double x = 0, y = 0; // the widening in each axis
};

SplineBounds BoundsOfSpline(const CurvePoints& q)
{
    // One pass over the points in their own single precision: the differences' rounding lies far
    // within the margin below.
    const std::size_t n = q.size();
    float xmin = q[0].first, xmax = xmin, ymin = q[0].second, ymax = ymin;
    float rx = std::max(std::fabs(q[1].first - q[0].first), std::fabs(q[n - 1].first - q[n - 2].first));
    float ry = std::max(std::fabs(q[1].second - q[0].second), std::fabs(q[n - 1].second - q[n - 2].second));
    float unfinite = 0.0f; // stays 0 while every point is finite
    for (std::size_t i = 0; i < n; ++i) {
        const float x = q[i].first, y = q[i].second;
        xmin = std::min(xmin, x), xmax = std::max(xmax, x);
        ymin = std::min(ymin, y), ymax = std::max(ymax, y);
        unfinite += (x - x) + (y - y);
    }
    for (std::size_t i = 1; i + 1 < n; ++i) {
        rx = std::max(rx, std::fabs(q[i + 1].first - q[i - 1].first));
        ry = std::max(ry, std::fabs(q[i + 1].second - q[i - 1].second));
    }
    SplineBounds b;
    b.points = {xmin, ymin, xmax, ymax};
    const WorldExtent& p = b.points;
    const double reach = std::max({std::fabs(p.xmin), std::fabs(p.xmax), std::fabs(p.ymin), std::fabs(p.ymax)});
    const double margin = 1e-5 * (reach + 10.0 * (double{rx} + ry));
    b.x = rx + margin;
    b.y = ry + margin;
    b.points.valid = unfinite == 0.0f && SplineBox(p).valid;
    return b;
}

// The pixels a curve's point marks set or surround: the square of each mark with the point's own
// pixel, as a mask over a window of 32 x 32 pixels; not valid when the points spread wider.
class MarkCover {
public:
    explicit MarkCover(const std::vector<CanvasPoint>& points)
    {
        if (points.empty()) return;
        int right = points[0].x, bottom = points[0].y;
        left_ = points[0].x;
        top_ = points[0].y;
        for (const CanvasPoint& p : points) {
            left_ = std::min(left_, p.x), right = std::max(right, p.x);
            top_ = std::min(top_, p.y), bottom = std::max(bottom, p.y);
        }
        if (right - left_ > 29 || bottom - top_ > 29) return;
        --left_, --top_;
        height_ = bottom - top_ + 2;
        for (const CanvasPoint& p : points)
            for (int y = p.y - 1; y <= p.y + 1; ++y) rows_[static_cast<std::size_t>(y - top_)] |= 7u << (p.x - 1 - left_);
        valid_ = true;
    }
    // Every pixel from (x0, y0) to (x1, y1) is covered.
    bool Covers(int x0, int y0, int x1, int y1) const
    {
        if (!valid_ || x0 < left_ || y0 < top_ || x1 >= left_ + 32 || y1 >= top_ + 32 || x1 < x0 || y1 < y0)
            return false;
        const std::uint32_t span = x1 - x0 >= 31 ? ~0u : ((1u << (x1 - x0 + 1)) - 1u) << (x0 - left_);
        for (int y = y0; y <= y1; ++y)
            if ((rows_[static_cast<std::size_t>(y - top_)] & span) != span) return false;
        return true;
    }

    bool Valid() const { return valid_; }
    // Draws the squares of the marks of these points (the ones it was made from) as the runs of
    // pixels their outlines set in each row: in copy mode and one pixel wide, the pixels the
    // squares drawn one by one set.
    void DrawMarks(PenSteps& steps, const std::vector<CanvasPoint>& points) const
    {
        std::array<std::uint32_t, 32> outline{};
        for (const CanvasPoint& p : points) {
            const int x = p.x - 1 - left_, y = p.y - top_;
            outline[static_cast<std::size_t>(y - 1)] |= 7u << x;
            outline[static_cast<std::size_t>(y)] |= 5u << x;
            outline[static_cast<std::size_t>(y + 1)] |= 7u << x;
        }
        for (int y = 0; y < height_; ++y) {
            std::uint32_t bits = outline[static_cast<std::size_t>(y)];
            while (bits != 0) {
                const int start = std::countr_zero(bits);
                const int run = std::countr_one(bits >> start);
                steps.Segment(left_ + start, top_ + y, left_ + start + run, top_ + y);
                bits &= run + start >= 32 ? 0u : ~0u << (start + run);
            }
        }
    }

private:
    int left_ = 0, top_ = 0;
    int height_ = 0; // the rows the marks reach
    std::array<std::uint32_t, 32> rows_{};
    bool valid_ = false;
};

// Whether the span with the control points p (on the screen, well inside the view) lies within the
// pixels the marks cover: judged from the box of its control points widened by `margin`, then from
// those of its halves and quarters (de Casteljau). The parameters 0.5, 0.25 and 0.75 are among the
// screen's, so every step of the polyline lies within one of the parts.
bool SpanCovered(const MarkCover& cover, const std::array<ScreenPoint, 4>& p, double margin, int depth)
{
    const double left = std::min(std::min(p[0].x, p[3].x), std::min(p[1].x, p[2].x)) - margin;
    const double right = std::max(std::max(p[0].x, p[3].x), std::max(p[1].x, p[2].x)) + margin;
    const double top = std::min(std::min(p[0].y, p[3].y), std::min(p[1].y, p[2].y)) - margin;
    const double bottom = std::max(std::max(p[0].y, p[3].y), std::max(p[1].y, p[2].y)) + margin;
    if (cover.Covers(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)))
        return true;
    if (depth == 0) return false;
    auto mid = [](ScreenPoint a, ScreenPoint b) { return ScreenPoint{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}; };
    const ScreenPoint p01 = mid(p[0], p[1]), p12 = mid(p[1], p[2]), p23 = mid(p[2], p[3]);
    const ScreenPoint l2 = mid(p01, p12), r1 = mid(p12, p23), m = mid(l2, r1);
    return SpanCovered(cover, {p[0], p01, l2, m}, margin, depth - 1) &&
           SpanCovered(cover, {m, r1, p23, p[3]}, margin, depth - 1);
}

// The spline's polyline for a spline that lies well inside the view, where no step needs
// clipping: the steps that leave their pixel go to the canvas in runs. `points` are the pixels of
// q. Each span is judged first from the box of its Bézier control points, which holds the span
// (widened by far more than the single-precision evaluation can stray):
// - a span within the pixel it starts from would only step from that pixel to itself: nothing is
//   drawn for it;
// - with `cover`, the curve's point marks are drawn over the polyline afterwards in its colour, and
//   a span within the pixels they cover (SpanCovered) is drawn as the step to its end alone: every
//   pixel the span would set is set by a mark but for the points' own pixels, which that step sets
//   as well whenever the curve goes on from them;
// - any other span takes all its points, as the polyline does.
// Leaves the clip-aware polyline at the last point.
void DrawSplineInside(DrawingView& view, const CurvePoints& q, const SplineWork& w, const SplineBounds& bounds,
                      const std::vector<ScreenPoint>& screen, const std::vector<CanvasPoint>& points,
                      const MarkCover* cover)
{
    const std::size_t n = q.size();
    const std::vector<float>&dx = w.dx, &dy = w.dy;
    const ScreenMapping map(view);
    const double third = map.s / 3.0;
    // Far more than the evaluation can stray, for every span: its points and tangents are no
    // larger than the bounds allow.
    const WorldExtent& box = bounds.points;
    const double reach = std::max({std::fabs(box.xmin), std::fabs(box.xmax), std::fabs(box.ymin), std::fabs(box.ymax)});
    const double margin = 1e-5 * map.s * (4.0 * reach + 12.0 * std::max(bounds.x, bounds.y));
    PixelPath path(view.canvas);
    path.Start(points[0].x, points[0].y);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const ScreenPoint at = screen[i], end = screen[i + 1];
        // The control points on the screen (y down), all well inside the view as the span is.
        const double ax = at.x + dx[i] * third, ay = at.y - dy[i] * third;
        const double bx = end.x - dx[i + 1] * third, by = end.y + dy[i + 1] * third;
        const int x0 = static_cast<int>(std::min(std::min(at.x, end.x), std::min(ax, bx)) - margin);
        const int x1 = static_cast<int>(std::max(std::max(at.x, end.x), std::max(ax, bx)) + margin);
        const int y0 = static_cast<int>(std::min(std::min(at.y, end.y), std::min(ay, by)) - margin);
        const int y1 = static_cast<int>(std::max(std::max(at.y, end.y), std::max(ay, by)) + margin);
        const CanvasPoint next = points[i + 1];
        if ((x0 == x1 && y0 == y1) || (cover && (cover->Covers(x0, y0, x1, y1) ||
                                                 SpanCovered(*cover, {at, {ax, ay}, {bx, by}, end}, margin, 2)))) {
            path.To(next.x, next.y);
            continue;
        }
        // The span's pixels first (well inside the view a pixel is the point truncated), in a loop
        // free of branches, then the steps between them.
        const SpanCubic span(q, w, i);
        std::array<int, 20> px, py;
        for (int k = 1; k < 20; ++k) {
            const auto [x, y] = span.At(SpanCubic::Step(k));
            const ScreenPoint p = map(x, y);
            px[static_cast<std::size_t>(k)] = static_cast<int>(p.x);
            py[static_cast<std::size_t>(k)] = static_cast<int>(p.y);
        }
        for (std::size_t k = 1; k < 20; ++k) path.To(px[k], py[k]);
        path.To(next.x, next.y);
    }
    path.Flush();
    PolylineLast() = {screen[n - 1].x, screen[n - 1].y};
}

// A marked curve well inside the view whose every span lies within the pixels its marks cover is
// drawn as the steps from point to point (see DrawSplineInside), judged before any tangent is
// solved from its bounds. False, having drawn nothing, when a span may leave the covered pixels.
// `pixels` are the points' pixels without consecutive repeats.
bool DrawCoveredCurve(DrawingView& view, const SplineBounds& bounds, const std::vector<ScreenPoint>& screen,
                      const std::vector<CanvasPoint>& pixels, const MarkCover& cover)
{
    const std::size_t n = screen.size();
    const ScreenMapping map(view);
    const double wx = bounds.x * map.s, wy = bounds.y * map.s;
    // The box of all the points so widened holds every span's: one look at it often settles all.
    // The transform is monotone: the points' box on the screen is that of the box's corners.
    const WorldExtent& p = bounds.points;
    const ScreenPoint topLeft = map(p.xmin, p.ymax), bottomRight = map(p.xmax, p.ymin);
    const bool all = cover.Covers(ToPixel(topLeft.x - wx), ToPixel(topLeft.y - wy), ToPixel(bottomRight.x + wx),
                                  ToPixel(bottomRight.y + wy));
    for (std::size_t i = 0; i + 1 < n && !all; ++i) {
        const ScreenPoint at = screen[i], end = screen[i + 1];
        if (!cover.Covers(ToPixel(std::min(at.x, end.x) - wx), ToPixel(std::min(at.y, end.y) - wy),
                          ToPixel(std::max(at.x, end.x) + wx), ToPixel(std::max(at.y, end.y) + wy)))
            return false;
    }
    PenSteps steps(view.canvas);
    steps.MoveTo(pixels[0].x, pixels[0].y);
    for (std::size_t i = 1; i < pixels.size(); ++i) steps.LineTo(pixels[i].x, pixels[i].y);
    steps.Flush();
    PolylineLast() = {screen[n - 1].x, screen[n - 1].y};
    return true;
}

// Where the spline through q (two points or more) lies against the view, decided from its bounds
// before any tangent is solved: wholly beyond one edge of it (its polyline would draw nothing),
// well inside it (no step needs clipping), or neither. The transform is monotone in each axis, so
// the screen corners of the widened box bound every pixel of the spline.
enum class SplinePlace { Outside, Inside, Across };

SplinePlace PlaceOfSpline(const DrawingView& view, const SplineBounds& bounds)
{
    const double s = PixelsPerWorldUnit(view);
    if (!(s > 0.0) || !std::isfinite(s) || !bounds.points.valid) return SplinePlace::Across;
    const WorldExtent& p = bounds.points;
    const ScreenPoint topLeft = WorldToScreen(view, p.xmin - bounds.x, p.ymax + bounds.y);
    const ScreenPoint bottomRight = WorldToScreen(view, p.xmax + bounds.x, p.ymin - bounds.y);
    if (ViewBoxOutside(view, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y)) return SplinePlace::Outside;
    if (topLeft.x > view.ViewRect[0] + 1.0 && bottomRight.x < view.ViewRect[2] - 1.0 &&
        topLeft.y > view.ViewRect[1] + 1.0 && bottomRight.y < view.ViewRect[3] - 1.0)
        return SplinePlace::Inside;
    return SplinePlace::Across;
}

} // namespace

std::vector<std::pair<float, float>> CurveChainPoints(const DrawingModel& m, EntitySlot first)
{
    CurvePoints q;
    GatherChainPoints(m, first, q);
    return q;
}

std::vector<std::pair<float, float>> CurveSplinePoints(const std::vector<std::pair<float, float>>& q)
{
    CurvePoints out;
    const std::size_t n = q.size();
    if (n == 0) return out;
    if (n == 1) {
        out.push_back(q[0]);
        return out;
    }
    SplineWork w;
    SplineTangents(q, w);
    SplinePoints(q, w, out);
    return out;
}

std::vector<std::pair<float, float>> CurveLinePoints(const std::vector<std::pair<float, float>>& q, int resolution)
{
    CurvePoints out;
    const std::size_t n = q.size();
    if (n == 0 || resolution < 1) return out;
    if (n == 1) {
        out.push_back(q[0]);
        return out;
    }
    SplineWork w;
    SplineTangents(q, w);
    const float m = static_cast<float>(resolution);
    SplinePoints(q, w, resolution, [m](int l) { return static_cast<float>(l) / m; }, out);
    return out;
}

int DrawCurve(DrawingView& view, EntitySlot& slot)
{
    if (!ValidSlot(view, slot)) return 0;
    const EntitySlot first = slot;
    slot = ChainLast(view, first);
    thread_local SplineWork w;
    const CurvePoints& q = w.q;
    GatherChainPoints(view, first, w.q);
    // The points on the screen and their pixels, when the curve lies well inside the view.
    thread_local std::vector<ScreenPoint> screen;
    thread_local std::vector<CanvasPoint> points, distinct; // distinct: without consecutive repeats
    bool inside = false;
    MarkCover cover({}); // of the marks, for a marked curve well inside the view
    if (q.size() >= 2) {
        const SplineBounds bounds = BoundsOfSpline(q);
        const SplinePlace place = PlaceOfSpline(view, bounds);
        if (place == SplinePlace::Outside) {
            // The polyline would only move the pen from point to point: move it to the end at once.
            const ScreenPoint s = WorldToScreen(view, q.back().first, q.back().second);
            PolylineTo(view, true, s.x, s.y);
        } else if (place == SplinePlace::Inside && !view.FullDetail && view.canvas) {
            inside = true;
            const std::size_t n = q.size();
            screen.resize(n);
            points.resize(n);
            const ScreenMapping map(view);
            for (std::size_t i = 0; i < n; ++i) {
                const ScreenPoint p = map(q[i].first, q[i].second);
                screen[i].x = p.x;
                screen[i].y = p.y;
                points[i].x = static_cast<int>(p.x); // well inside: truncated
                points[i].y = static_cast<int>(p.y);
            }
            // Whether a point shares the pixel of the one before is as often true as not: no branch.
            distinct.resize(n);
            distinct[0] = points[0];
            std::size_t m = 1;
            for (std::size_t i = 1; i < n; ++i) {
                distinct[m] = points[i];
                m += static_cast<std::size_t>(int{points[i].x != points[i - 1].x} | int{points[i].y != points[i - 1].y});
            }
            distinct.resize(m);
            // The marks are drawn below in the pen's colour, in copy mode and one pixel wide; a mark
            // on the pixel of the one before adds nothing.
            const bool marked = view.ShowMarks == 1 && view.canvas->GetPenMode() == PenMode::Copy &&
                                view.canvas->PenWidth() == 1;
            cover = marked ? MarkCover(distinct) : MarkCover({});
            if (!marked || !DrawCoveredCurve(view, bounds, screen, distinct, cover)) {
                SplineTangents(q, w);
                DrawSplineInside(view, q, w, bounds, screen, points, marked ? &cover : nullptr);
            }
        } else {
            SplineTangents(q, w);
            DrawSplinePolyline(view, q, w);
        }
    }
    if (view.ShowMarks != 1) return 0;
    // In copy mode a mark on the very pixels of one drawn just before adds nothing.
    const bool skipRepeats = !view.FullDetail && view.canvas && view.canvas->GetPenMode() == PenMode::Copy;
    if (!skipRepeats) {
        int shown = 0;
        for (const auto& pt : q) shown |= DrawPointMark(view, pt.first, pt.second);
        return shown;
    }
    SetSolidStyle(*view.canvas);
    PenSteps steps(view.canvas);
    if (inside && cover.Valid()) {
        cover.DrawMarks(steps, distinct);
        return 1;
    }
    int shown = 0;
    constexpr int kRecent = 8;
    MarkPixels recent[kRecent];
    int next = 0;
    for (std::size_t k = 0; k < q.size(); ++k) {
        // Well inside the view every point's mark is drawn (MarkPixelsOf) and its square follows
        // from its pixel.
        const MarkPixels mark = inside ? MarkPixels{points[k].x - 1, points[k].y - 1, points[k].x + 1, points[k].y + 1, true}
                                       : MarkPixelsOf(view, q[k].first, q[k].second);
        if (!mark.drawn) continue;
        shown = 1;
        if (std::find(std::begin(recent), std::end(recent), mark) != std::end(recent)) continue;
        recent[next] = mark;
        next = (next + 1) % kRecent;
        steps.MoveTo(mark.left, mark.top);
        steps.LineTo(mark.right, mark.top);
        steps.LineTo(mark.right, mark.bottom);
        steps.LineTo(mark.left, mark.bottom);
        steps.LineTo(mark.left, mark.top);
    }
    return shown;
}

int DrawHatchChain(DrawingView& view, EntitySlot& slot)
{
    if (!ValidSlot(view, slot)) return 0;
    const EntitySlot first = slot;
    slot = ChainLast(view, first);
    int shown = 0;
    ForEachChainSlot(view, first, [&](EntitySlot s) {
        const EntityHeader h = view.EntityHeaders[static_cast<std::size_t>(s)];
        if (HeaderKind(h) != KindHatch) return;
        const EntityBody& body = view.EntityBodies[static_cast<std::size_t>(s)];
        const int count = SlotItemCount(h);
        for (int i = 0; i < count; ++i)
            shown |= DrawLine(view, BodyFloat(body, 4 * i), BodyFloat(body, 16 + 4 * i), BodyFloat(body, 32 + 4 * i),
                              BodyFloat(body, 48 + 4 * i));
    });
    return shown;
}

int DrawSymbol(DrawingView& view, std::int32_t nameIndex, Rgb colour, double x, double y, double angle, double scale)
{
    const std::string& name = GetString(view, nameIndex);
    const std::shared_ptr<const SymbolFileContents> cached = CachedSymbolFile(SymbolPath(name));
    const SymbolFileContents& file = *cached;
    auto drawName = [&] {
        if (view.canvas) view.canvas->SetPen(colour, PenStyle::Solid, view.canvas->PenWidth());
        DrawEntityText(view, false, name, x, y, 0.0, 1.0);
    };
    if (file.status == SymbolFileStatus::Foreign) {
        drawName();
        return 1;
    }
    if (file.status == SymbolFileStatus::Missing) {
        drawName();
    } else {
        const SymbolPlacement placement{x, y, angle, scale};
        for (const SymbolRecord& record : file.records) {
            if (!IsSymbolElement(record.kind)) continue;
            const SymbolRecord r = PlaceSymbolRecord(record, placement);
            SetLinePen(view, r.lineType, colour);
            if (r.kind == SymbolLine)
                DrawLine(view, r.v[0], r.v[1], r.v[2], r.v[3]);
            else if (r.kind == SymbolCircle)
                DrawCircle(view, r.v[0], r.v[1], r.v[2]);
            else
                DrawArc(view, r.v[0], r.v[1], r.v[2], r.v[3], r.v[4]);
        }
    }
    return SquareMark(view, x, y);
}

void DrawLocalOriginMark(DrawingView& view, bool erase)
{
    if (!view.canvas) return;
    const ScreenPoint o = WorldToScreen(view, view.LocalOriginX, view.LocalOriginY);
    const double sx = o.x, sy = o.y;
    view.canvas->SetPen(erase ? BackgroundColour() : Colour::OriginYArrow, PenStyle::Solid, 1);
    ClipScreenLine(view, sx, sy, sx, sy - 17);
    ClipScreenLine(view, sx - 3, sy - 17, sx, sy - 30);
    ClipScreenLine(view, sx + 3, sy - 17, sx, sy - 30);
    ClipScreenLine(view, sx - 3, sy - 17, sx + 3, sy - 17);
    view.canvas->SetPen(erase ? BackgroundColour() : Colour::OriginXArrow, PenStyle::Solid, 1);
    ClipScreenLine(view, sx, sy, sx + 17, sy);
    ClipScreenLine(view, sx + 17, sy - 3, sx + 30, sy);
    ClipScreenLine(view, sx + 17, sy + 3, sx + 30, sy);
    ClipScreenLine(view, sx + 17, sy - 3, sx + 17, sy + 3);
}
