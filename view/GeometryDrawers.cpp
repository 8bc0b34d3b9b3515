#include "view/GeometryDrawers.h"

#include "core/Folders.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "model/StringTable.h"
#include "view/Colours.h"
#include "view/DrawingView.h"
#include "view/Extents.h"
#include "view/Pens.h"
#include "view/SymbolFile.h"
#include "view/TextDrawing.h"
#include "view/Transforms.h"

#include <algorithm>
#include <cmath>

namespace {

// Most points a polyline of a curve primitive may have: a guard against angles that are not the
// small values the entity store keeps.
constexpr long kMaxPolylineSteps = 1L << 20;

bool BoxOutside(const DrawingView& view, double left, double top, double right, double bottom)
{
    return right < view.ViewRect[0] || left > view.ViewRect[2] || bottom < view.ViewRect[1] || top > view.ViewRect[3];
}

void SquareOutline(Canvas& c, double sx, double sy, double half)
{
    c.MoveTo(ToPixel(sx - half), ToPixel(sy - half));
    c.LineTo(ToPixel(sx + half), ToPixel(sy - half));
    c.LineTo(ToPixel(sx + half), ToPixel(sy + half));
    c.LineTo(ToPixel(sx - half), ToPixel(sy + half));
    c.LineTo(ToPixel(sx - half), ToPixel(sy - half));
}

void SetSolidStyle(Canvas& c) { c.SetPen(c.PenColour(), PenStyle::Solid, c.PenWidth()); }

// Draws on from the pen's point `at` (point 0) through the points 1 .. last that pointAt(k) gives
// on the screen, as PolylineTo draws them all, but taking only the points the picture needs:
// every stride-th point, and a point between two taken ones while their pixels are neither the
// same nor side by side. The caller chooses a stride of about a pixel of the line's length, so
// that the pixels the line passes through stay the same but for the rare pixel a short bend of it
// clips at a corner; a stride of 1 takes every point. PolylineTo's answer for the steps taken;
// `left` is set when a point taken lies in another pixel than (fromX, fromY).
template <typename PointAt>
int ThinnedPolyline(DrawingView& view, ScreenPoint at, long last, long stride, PointAt pointAt, int fromX, int fromY,
                    bool& left)
{
    // The points still to take, the nearest last (left uninitialised: this runs for every span of
    // every curve on the screen).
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
                drawn |= PolylineTo(view, false, nextX, nextY);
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
int ArcPolyline(DrawingView& view, double sx, double sy, double r, double start, double end, double step)
{
    auto point = [&](double a) { return ScreenPoint{sx + r * std::cos(a), sy - r * std::sin(a)}; };
    const ScreenPoint first = point(start);
    PolylineTo(view, true, first.x, first.y);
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
    auto pointAt = [&](long k) { return k < last ? point(start + static_cast<double>(k) * step) : point(end); };
    bool left = false;
    const int drawn = ThinnedPolyline(view, first, last, stride, pointAt, ToPixel(first.x), ToPixel(first.y), left);
    if (left || stride == 1) return drawn;
    // An arc within a pixel's size may still cross the pixel's edge between the points taken.
    PolylineTo(view, true, first.x, first.y);
    return ThinnedPolyline(view, first, last, 1, pointAt, 0, 0, left);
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
            view.canvas->Arc(ToPixel(sx - r), ToPixel(sy - r), ToPixel(sx + r + 0.5), ToPixel(sy + r + 0.5), rx, ry, rx,
                             ry);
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
    if (BoxOutside(view, left, top, right, bottom)) return 0;

    if (r < 16.0) {
        constexpr double step = 10.0 * kDegreesToRadians;
        if (view.FullDetail) return ArcPolyline(view, sx, sy, r, start, end, step);
        // Wholly in the view and within one pixel: every step would start and end on that pixel.
        const double eps = 1e-9 * (1.0 + std::fabs(sx) + std::fabs(sy));
        if (left - eps >= view.ViewRect[0] && right + eps <= view.ViewRect[2] && top - eps >= view.ViewRect[1] &&
            bottom + eps <= view.ViewRect[3] && ToPixel(left - eps) == ToPixel(right + eps) &&
            ToPixel(top - eps) == ToPixel(bottom + eps))
            return 1;
        return ArcPolyline(view, sx, sy, r, start, end, step);
    }
    if (r < 160.0) {
        if (view.canvas) {
            if (std::fabs(end - start) < 0.087) {
                view.canvas->MoveTo(ToPixel(psx), ToPixel(psy));
                view.canvas->LineTo(ToPixel(pex), ToPixel(pey));
            } else {
                view.canvas->Arc(ToPixel(sx - r), ToPixel(sy - r), ToPixel(sx + r + 0.5), ToPixel(sy + r + 0.5),
                                 ToPixel(psx), ToPixel(psy), ToPixel(pex), ToPixel(pey));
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
    if (BoxOutside(view, c.x - reach, c.y - reach, c.x + reach, c.y + reach)) return 0;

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
        const int count = SlotItemCount(h);
        for (int i = 0; i < count; ++i) q.emplace_back(BodyFloat(body, 4 * i), BodyFloat(body, 32 + 4 * i));
    });
}

// Working arrays of the spline, kept between calls so that a redraw of many curves does not
// allocate for each one.
struct SplineWork {
    CurvePoints q;
    std::vector<float> diag, yx, yy, dx, dy;
};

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
    auto rhs = [&](std::size_t i, bool isX) -> float {
        auto v = [&](std::size_t k) { return isX ? q[k].first : q[k].second; };
        if (i == 0) return 3.0f * (v(1) - v(0));
        if (i == n - 1) return 3.0f * (v(n - 1) - v(n - 2));
        return 3.0f * (v(i + 1) - v(i - 1));
    };
    diag[0] = 2.0f;
    yx[0] = rhs(0, true) / diag[0];
    yy[0] = rhs(0, false) / diag[0];
    for (std::size_t i = 1; i < n; ++i) {
        diag[i] = (i == n - 1 ? 2.0f : 4.0f) - 1.0f / diag[i - 1];
        yx[i] = (rhs(i, true) - yx[i - 1]) / diag[i];
        yy[i] = (rhs(i, false) - yy[i - 1]) / diag[i];
    }
    dx[n - 1] = yx[n - 1];
    dy[n - 1] = yy[n - 1];
    for (std::size_t i = n - 1; i-- > 0;) {
        dx[i] = yx[i] - dx[i + 1] / diag[i];
        dy[i] = yy[i] - dy[i + 1] / diag[i];
    }
}

// The steps (n - 1) + 1 points of the spline through q with the tangents of w (n >= 2) into out:
// per span the points at the parameters u(k), k = 0 .. steps - 1 (u(0) = 0 gives the span's first
// point exactly), then the last point. Every intermediate is single precision.
template <typename Parameter>
void SplinePoints(const CurvePoints& q, const SplineWork& w, int steps, Parameter u, CurvePoints& out)
{
    const std::size_t n = q.size();
    const std::vector<float>&dx = w.dx, &dy = w.dy;
    out.clear();
    out.reserve(static_cast<std::size_t>(steps) * (n - 1) + 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const float c3x = 2.0f * (q[i].first - q[i + 1].first) + dx[i] + dx[i + 1];
        const float c3y = 2.0f * (q[i].second - q[i + 1].second) + dy[i] + dy[i + 1];
        const float c2x = -(3.0f * (q[i].first - q[i + 1].first) + 2.0f * dx[i] + dx[i + 1]);
        const float c2y = -(3.0f * (q[i].second - q[i + 1].second) + 2.0f * dy[i] + dy[i + 1]);
        out.push_back(q[i]);
        for (int k = 1; k < steps; ++k) {
            const float t = u(k);
            out.emplace_back(((c3x * t + c2x) * t + dx[i]) * t + q[i].first,
                             ((c3y * t + c2y) * t + dy[i]) * t + q[i].second);
        }
    }
    out.push_back(q[n - 1]);
}

// The screen's parameters: 20 steps of 0.05.
void SplinePoints(const CurvePoints& q, const SplineWork& w, CurvePoints& out)
{
    SplinePoints(q, w, 20, [](int k) { return static_cast<float>(k) * 0.05f; }, out);
}

// The spline through q with the tangents of w drawn as the screen's polyline: per span the points
// at the parameters k × 0.05 (k = 0 .. 19), then the last point; thinned unless `thin` is false.
// True when a point taken lies in another pixel than the first point.
bool DrawSplinePolyline(DrawingView& view, const CurvePoints& q, const SplineWork& w, bool thin)
{
    const std::size_t n = q.size();
    const std::vector<float>&dx = w.dx, &dy = w.dy;
    const double s = PixelsPerWorldUnit(view);
    ScreenPoint at = WorldToScreen(view, q[0].first, q[0].second);
    PolylineTo(view, true, at.x, at.y);
    const int fromX = ToPixel(at.x), fromY = ToPixel(at.y);
    bool left = false;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const float c3x = 2.0f * (q[i].first - q[i + 1].first) + dx[i] + dx[i + 1];
        const float c3y = 2.0f * (q[i].second - q[i + 1].second) + dy[i] + dy[i + 1];
        const float c2x = -(3.0f * (q[i].first - q[i + 1].first) + 2.0f * dx[i] + dx[i + 1]);
        const float c2y = -(3.0f * (q[i].second - q[i + 1].second) + 2.0f * dy[i] + dy[i + 1]);
        long stride = 1;
        if (thin) {
            // The span is no longer than its Bézier control polygon, nor that than the sum of its
            // legs' x and y extents; steps of about a pixel of it.
            const double bx[4] = {q[i].first, q[i].first + dx[i] / 3.0, q[i + 1].first - dx[i + 1] / 3.0, q[i + 1].first};
            const double by[4] = {q[i].second, q[i].second + dy[i] / 3.0, q[i + 1].second - dy[i + 1] / 3.0,
                                  q[i + 1].second};
            double length = 0.0;
            for (int k = 0; k < 3; ++k) length += std::fabs(bx[k + 1] - bx[k]) + std::fabs(by[k + 1] - by[k]);
            const double spanPixels = length * s;
            for (long candidate : {20L, 10L, 5L, 4L, 2L})
                if (spanPixels * static_cast<double>(candidate) <= 20.0) {
                    stride = candidate;
                    break;
                }
        }
        // The point k of the span (20: the next span's first point).
        auto point = [&](long k) {
            if (k == 20) return WorldToScreen(view, q[i + 1].first, q[i + 1].second);
            const float t = static_cast<float>(k) * 0.05f;
            return WorldToScreen(view, ((c3x * t + c2x) * t + dx[i]) * t + q[i].first,
                                 ((c3y * t + c2y) * t + dy[i]) * t + q[i].second);
        };
        ThinnedPolyline(view, at, 20, stride, point, fromX, fromY, left);
        at = point(20);
    }
    return left;
}

// True when every point of the spline through q lies beyond one edge of the view, so that its
// polyline would draw nothing; decided from the points alone (SplineBox), before any tangent is
// solved. The transform is monotone in each axis, so the box's screen corners bound every point's
// pixel coordinates.
bool SplineOutsideView(const DrawingView& view, const CurvePoints& q)
{
    const double s = PixelsPerWorldUnit(view);
    if (!(s > 0.0) || !std::isfinite(s)) return false;
    WorldExtent points{q[0].first, q[0].second, q[0].first, q[0].second};
    for (const auto& [x, y] : q) {
        points.xmin = std::min<double>(points.xmin, x);
        points.xmax = std::max<double>(points.xmax, x);
        points.ymin = std::min<double>(points.ymin, y);
        points.ymax = std::max<double>(points.ymax, y);
    }
    const WorldExtent box = SplineBox(points);
    if (!box.valid) return false;
    const ScreenPoint topLeft = WorldToScreen(view, box.xmin, box.ymax);
    const ScreenPoint bottomRight = WorldToScreen(view, box.xmax, box.ymin);
    return BoxOutside(view, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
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
    if (q.size() >= 2) {
        if (SplineOutsideView(view, q)) {
            // The polyline would only move the pen from point to point: move it to the end at once.
            const ScreenPoint s = WorldToScreen(view, q.back().first, q.back().second);
            PolylineTo(view, true, s.x, s.y);
        } else {
            SplineTangents(q, w);
            // A curve within a pixel's size may still cross the pixel's edge between the points taken.
            if (!DrawSplinePolyline(view, q, w, !view.FullDetail) && !view.FullDetail) DrawSplinePolyline(view, q, w, false);
        }
    }
    // In copy mode a mark on the very pixels of the one before adds nothing.
    const bool skipRepeats = !view.FullDetail && view.canvas && view.canvas->GetPenMode() == PenMode::Copy;
    int shown = 0;
    MarkPixels previous;
    for (const auto& pt : q) {
        if (skipRepeats) {
            const MarkPixels mark = MarkPixelsOf(view, pt.first, pt.second);
            if (mark.drawn && mark == previous) continue;
            previous = mark;
        }
        shown |= DrawPointMark(view, pt.first, pt.second);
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
    const SymbolFileContents file = ReadSymbolFile(SymbolPath(name));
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
