// The preview's view transform, its clipped pixel primitives and the drawing of geometry, texts
// and splines in drawing units.
#include "exchange/CADPanel.h"

#include "model/Geometry.h"
#include "platform/base/SegmentClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
double RoundHalfAway(double x) { return x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5); }

CanvasPoint ToCanvas(double x, double y) { return CanvasPoint{PreviewPixel(x), PreviewPixel(y)}; }

PenStyle CanvasStyle(int style)
{
    // Only the low byte selects the style. 0 and unlisted codes give a solid pen.
    switch (style & 0xFF) {
    case 1: return PenStyle::Dash;
    case 2: return PenStyle::Dot;
    case 3: return PenStyle::DashDot;
    case 4: return PenStyle::DashDotDot;
    case 5: return PenStyle::Null;
    default: return PenStyle::Solid;
    }
}

// The angle step of a circle of R pixels.
double CircleStep(double r)
{
    // Steps shrink as the pixel radius passes each bound, and radii from 12800 up take the
    // smallest step.
    if (r < 16) return 0.3490658503988659;
    if (r < 100) return 0.17453292519943295;
    if (r < 600) return 0.08726646259971647;
    if (r < 1280) return 0.03490658503988659;
    if (r < 6400) return 0.017453292519943295;
    if (r < 12800) return 0.008726646259971648;
    return 0.004363323129985824;
}

// Unit vector from point 1 to point 2; the length (1e-5 in place of 0) is returned.
double Unit(double x1, double y1, double x2, double y2, double& ux, double& uy)
{
    double len = std::hypot(x2 - x1, y2 - y1);
    if (len == 0) len = 1e-5;
    ux = (x2 - x1) / len;
    uy = (y2 - y1) / len;
    return len;
}

} // namespace

int PreviewPixel(double v)
{
    // NaN fails v == v and gives 0. Clamping to ±1e9 keeps the int conversion in range.
    if (!(v == v)) return 0;
    return static_cast<int>(RoundHalfAway(std::clamp(v, -1.0e9, 1.0e9)));
}

void CADPanel::SetDimScale(double ds)
{
    // Every dimension size is a fixed multiple of ds. For example, ds = 2 gives an arrow length of
    // 5, a half width of 1 and a character width of 3.2. The dimension drawing reads these fields,
    // so this runs first.
    FDim.FDimScale = ds;
    FDim.FExtGap = 1.0 * ds;
    FDim.FExtOver = 5.0 * ds;
    FDim.FRunOut = 5.0 * ds;
    FDim.FCharWidth = 1.6 * ds;
    FDim.FTextLift = 0.5 * ds;
    FDim.FArrowHalfWidth = 0.5 * ds;
    FDim.FArrowLength = 2.5 * ds;
}

void CADPanel::DispPos(double x, double y, double& X, double& Y) const
{
    // k is pixels per drawing unit. y is negated because canvas y grows downward, and the result
    // is rounded to whole pixels but kept as a double.
    const double k = FScale / 0.28;
    X = RoundHalfAway(x * k + FCenterX + FOffsetX);
    Y = RoundHalfAway(-y * k + FCenterY + FOffsetY);
}

void CADPanel::RealPos(int X, int Y, double& x, double& y) const
{
    const double k = FScale / 0.28;
    // Inverse of DispPos without the rounding, so a pixel maps to an exact real position.
    x = (static_cast<double>(X) - FCenterX - FOffsetX) / k;
    y = (static_cast<double>(FCenterY) + FOffsetY - Y) / k;
}

void CADPanel::GridPos(int X, int Y, double& x, double& y) const
{
    RealPos(X, Y, x, y);
    // Snaps to the nearest multiple of FGridPitch. For example, a pitch of 5 and x = 12.6 give
    // 2.52, which becomes 3 and then 15.
    x = std::nearbyint(x / FGridPitch) * FGridPitch;
    y = std::nearbyint(y / FGridPitch) * FGridPitch;
}

// Outcode of a pixel point against the clip box. Callers treat 0 as inside, and a nonzero AND of
// two codes as both points beyond one edge.
int CADPanel::Bit4(double X, double Y) const { return BoxOutcode(X, Y, FClipLeft, FClipTop, FClipRight, FClipBottom); }

void CADPanel::SetPenStyle(Canvas& c, int style)
{
    // The pen takes the current FPenColor at width 1, so the colour must be set before the style.
    FPenStyle = CanvasStyle(style);
    c.SetPen(FPenColor, FPenStyle, 1);
}

// ---- pixel primitives -----------------------------------------------------------------------

void CADPanel::DrawPoint(Canvas& c, double X, double Y)
{
    // The point is drawn as a 3×3 pixel square outline, and only when inside the clip box.
    if (Bit4(X, Y) != 0) return;
    const int x = PreviewPixel(X), y = PreviewPixel(Y);
    c.MoveTo(x - 1, y + 1);
    c.LineTo(x - 1, y - 1);
    c.LineTo(x + 1, y - 1);
    c.LineTo(x + 1, y + 1);
    c.LineTo(x - 1, y + 1);
}

void CADPanel::DrawLine(Canvas& c, double X1, double Y1, double X2, double Y2)
{
    // ClipSegmentInBox trims the copies in place and returns false when nothing is visible.
    if (!ClipSegmentInBox(X1, Y1, X2, Y2, FClipLeft, FClipTop, FClipRight, FClipBottom)) return;
    c.MoveTo(PreviewPixel(X1), PreviewPixel(Y1));
    c.LineTo(PreviewPixel(X2), PreviewPixel(Y2));
}

void CADPanel::DrawPoly(Canvas& c, bool first, double X, double Y)
{
    // FLastX and FLastY carry the previous vertex between calls, so a polyline is fed one vertex
    // per call with first set only on its opening vertex.
    if (!first) {
        const int c1 = Bit4(FLastX, FLastY), c2 = Bit4(X, Y);
        // Both vertices beyond one edge: the pen only moves. Both inside: a plain LineTo.
        if (c1 & c2) {
            c.MoveTo(PreviewPixel(X), PreviewPixel(Y));
        } else if (c1 == 0 && c2 == 0) {
            c.LineTo(PreviewPixel(X), PreviewPixel(Y));
        } else {
            double x1 = FLastX, y1 = FLastY, x2 = X, y2 = Y;
            if (ClipSegmentInBox(x1, y1, x2, y2, FClipLeft, FClipTop, FClipRight, FClipBottom)) {
                c.MoveTo(PreviewPixel(x1), PreviewPixel(y1));
                c.LineTo(PreviewPixel(x2), PreviewPixel(y2));
            } else {
                c.MoveTo(PreviewPixel(X), PreviewPixel(Y));
            }
        }
    } else {
        c.MoveTo(PreviewPixel(X), PreviewPixel(Y));
    }
    FLastX = X;
    FLastY = Y;
}

namespace {
bool SquareOutside(const CADPanel& p, double X, double Y, double R)
{
    // Tests the circle's bounding square, so a circle whose square touches the clip box is still
    // walked.
    return X + R < p.FClipLeft || X - R > p.FClipRight || Y + R < p.FClipTop || Y - R > p.FClipBottom;
}
} // namespace

void CADPanel::DrawCircle(Canvas& c, double X, double Y, double R)
{
    if (!(R > 0) || SquareOutside(*this, X, Y, R)) return;
    const double s = CircleStep(R);
    // n steps cover a full turn. The -1e-9 stops an exact division from adding a step, and the
    // last vertex is forced to angle 0 so the outline closes exactly.
    const int n = static_cast<int>(std::ceil(kTwoPi / s - 1e-9));
    for (int i = 0; i <= n; ++i) {
        const double t = i == n ? 0.0 : i * s;
        // Subtracting R·sin makes rising t run counter-clockwise on screen.
        DrawPoly(c, i == 0, X + R * std::cos(t), Y - R * std::sin(t));
    }
}

void CADPanel::DrawArc(Canvas& c, double X, double Y, double R, double start, double end)
{
    if (!(R > 0) || SquareOutside(*this, X, Y, R)) return;
    if (!std::isfinite(start) || !std::isfinite(end)) return;
    // More than a turn retraces the circle: one turn is drawn.
    if (end - start > kTwoPi) end = start + kTwoPi;
    auto at = [&](double t, bool first) { DrawPoly(c, first, X + R * std::cos(t), Y - R * std::sin(t)); };
    // A start not below end draws only the chord between the two angle points.
    if (start >= end) {
        at(start, true);
        at(end, false);
        return;
    }
    const double s = CircleStep(R);
    at(start, true);
    // The loop is capped at 100000 steps. The last vertex is always end itself, even when the step
    // does not divide the span.
    for (int n = 1; n < 100000; ++n) {
        const double t = start + n * s;
        if (t >= end) break;
        at(t, false);
    }
    at(end, false);
}

// ---- drawing units ----------------------------------------------------------------------------

void CADPanel::DispPoint(Canvas& c, double x, double y)
{
    double X, Y;
    DispPos(x, y, X, Y);
    DrawPoint(c, X, Y);
}

void CADPanel::DispLine(Canvas& c, double x1, double y1, double x2, double y2)
{
    double X1, Y1, X2, Y2;
    DispPos(x1, y1, X1, Y1);
    DispPos(x2, y2, X2, Y2);
    DrawLine(c, X1, Y1, X2, Y2);
}

void CADPanel::DispCircle(Canvas& c, double cx, double cy, double r)
{
    double X, Y;
    DispPos(cx, cy, X, Y);
    DrawCircle(c, X, Y, r * FScale / 0.28);
}

void CADPanel::DispArc(Canvas& c, double cx, double cy, double r, double start, double end)
{
    double X, Y;
    DispPos(cx, cy, X, Y);
    DrawArc(c, X, Y, r * FScale / 0.28, start, end);
}

void CADPanel::DispElps(Canvas& c, double cx, double cy, double rotation, double a, double b, double start,
                        double end)
{
    // Unlike DrawArc, start > end draws nothing here. Steps are π/36 in the parameter, capped at
    // 1000, and the last one is clamped to end.
    if (!std::isfinite(start) || !std::isfinite(end) || start > end) return;
    if (end - start > kTwoPi) end = start + kTwoPi; // a longer walk retraces the ellipse
    const double step = std::numbers::pi / 36;
    const double cr = std::cos(rotation), sr = std::sin(rotation);
    bool first = true;
    for (int i = 0; i < 1000; ++i) {
        const double t = std::min(start + i * step, end);
        double x = a * std::cos(t), y = b * std::sin(t);
        // Rotation is applied about the centre before the centre is added.
        if (rotation != 0) {
            const double rx = x * cr - y * sr, ry = x * sr + y * cr;
            x = rx, y = ry;
        }
        double X, Y;
        DispPos(x + cx, y + cy, X, Y);
        DrawPoly(c, first, X, Y);
        first = false;
        if (t >= end) break;
    }
}

void CADPanel::DispSolid(Canvas& c, const TDPoint (&corners)[4])
{
    CanvasPoint pts[4];
    // shared starts with all four bits and ANDs in each corner's code. A nonzero result means
    // every corner is beyond one edge, so nothing is drawn. The fill comes from the brush
    // DrawRecord sets.
    int shared = 15;
    for (int i = 0; i < 4; ++i) {
        double X, Y;
        DispPos(corners[i].X, corners[i].Y, X, Y);
        shared &= Bit4(X, Y);
        pts[i] = ToCanvas(X, Y);
    }
    if (shared) return;
    c.Polygon(pts, 4);
}

void CADPanel::DispHatch(Canvas& c, std::int32_t record)
{
    const std::int32_t list = Record(record).List;
    // A List outside the point lists is skipped. The polygon is drawn only when at least one
    // vertex lies in the clip box.
    if (list < 0 || static_cast<std::size_t>(list) >= FPointLists.size()) return;
    const TArrayDPoint& points = PointList(list);
    std::vector<CanvasPoint> pts;
    pts.reserve(points.size());
    bool inside = false;
    for (const TDPoint& p : points) {
        double X, Y;
        DispPos(p.X, p.Y, X, Y);
        if (Bit4(X, Y) == 0) inside = true;
        pts.push_back(ToCanvas(X, Y));
    }
    if (inside) c.Polygon(pts.data(), static_cast<int>(pts.size()));
}

void CADPanel::DispSpline(Canvas& c, std::int32_t record, bool closed)
{
    const std::int32_t list = Record(record).List;
    if (list < 0 || static_cast<std::size_t>(list) >= FPointLists.size()) return;
    const TArrayDPoint& p = PointList(list);
    const std::size_t n = p.size();
    if (n < 2) return;
    // Closed needs three points to wrap round; a shorter list is drawn open.
    if (n < 3) closed = false;
    std::vector<TDPoint> B;
    std::size_t firstSeg = 0, lastSeg = 0;
    // Each neighbouring pair gets one cubic Bézier. Open lists repeat both ends so that the end
    // segments have neighbours, which gives n-1 segments (n = 3 gives B = p0,p0,p1,p2,p2 and
    // segments 1 and 2). Closed lists wrap two points before and after, which gives n segments,
    // the last from p[n-1] back to p[0].
    if (!closed) {
        B.reserve(n + 2);
        B.push_back(p[0]);
        B.insert(B.end(), p.begin(), p.end());
        B.push_back(p[n - 1]);
        firstSeg = 1;
        lastSeg = n - 1;
    } else {
        B.reserve(n + 5);
        B.push_back(p[n - 2]);
        B.push_back(p[n - 1]);
        B.insert(B.end(), p.begin(), p.end());
        B.push_back(p[0]);
        B.push_back(p[1]);
        B.push_back(p[2]);
        firstSeg = 2;
        lastSeg = n + 1;
    }
    for (std::size_t i = firstSeg; i <= lastSeg; ++i) {
        const TDPoint a = B[i], b = B[i + 1], before = B[i - 1], after = B[i + 2];
        // The controls sit 0.3 chord from each end. The tangent at a follows before→b and the
        // tangent at b follows after→a, and Unit keeps a repeated end from dividing by zero.
        const double h = 0.3 * std::hypot(b.X - a.X, b.Y - a.Y);
        double u1x, u1y, u2x, u2y;
        Unit(before.X, before.Y, b.X, b.Y, u1x, u1y);
        Unit(after.X, after.Y, a.X, a.Y, u2x, u2y);
        const TDPoint c1{a.X + h * u1x, a.Y + h * u1y}, c2{b.X + h * u2x, b.Y + h * u2y};
        double X, Y;
        DispPos(a.X, a.Y, X, Y);
        DrawPoly(c, true, X, Y);
        // Each segment starts its own polyline at a and is sampled at 20 points.
        for (int j = 1; j <= 20; ++j) {
            const double t = j / 20.0, s = 1 - t;
            const double x = s * s * s * a.X + 3 * s * s * t * c1.X + 3 * s * t * t * c2.X + t * t * t * b.X;
            const double y = s * s * s * a.Y + 3 * s * s * t * c1.Y + 3 * s * t * t * c2.Y + t * t * t * b.Y;
            DispPos(x, y, X, Y);
            DrawPoly(c, false, X, Y);
        }
    }
}

void CADPanel::DispText(Canvas& c, double x, double y, double angle, double height, const std::string& text)
{
    if (text.empty()) return;
    double X, Y;
    DispPos(x, y, X, Y);
    const double k = FScale / 0.28;
    // The pixel box runs W along the baseline and H along the normal. Screen y is flipped by
    // negating sin, and the width assumes each character is half as wide as high.
    const double H = k * height, W = static_cast<double>(text.size()) * H / 2;
    const double ux = std::cos(angle), uy = -std::sin(angle);
    const double nx = std::cos(angle + std::numbers::pi / 2), ny = -std::sin(angle + std::numbers::pi / 2);
    const double px[4] = {X, X + H * nx, X + H * nx + W * ux, X + W * ux};
    const double py[4] = {Y, Y + H * ny, Y + H * ny + W * uy, Y + W * uy};
    int shared = 15;
    for (int i = 0; i < 4; ++i) shared &= Bit4(px[i], py[i]);
    if (shared) return;
    const double h = RoundHalfAway(height * FScale / 0.28);
    // A rounded pixel height of 4 to 1000 is written rotated. The escapement is in tenths of a
    // degree, with a negative angle gaining one turn: -π/2 gives 2700.
    if (h > 3 && h < 1001) {
        const double a = angle < 0 ? angle + kTwoPi : angle;
        const double tenths = RoundHalfAway(a * 180 / std::numbers::pi * 10);
        const int escapement = std::isfinite(tenths) ? static_cast<int>(std::fmod(tenths, 3600.0)) : 0;
        c.SetFont("ＭＳ ゴシック", static_cast<int>(h), FFontColor);
        c.TextOutRotated(PreviewPixel(X), PreviewPixel(Y), escapement, TextAnchor::BaseLine, false, text);
        return;
    }
    // Too small or too large to write: its box with both diagonals.
    SetPenStyle(c, psDashDotDot);
    for (int i = 0; i < 4; ++i) DrawLine(c, px[i], py[i], px[(i + 1) % 4], py[(i + 1) % 4]);
    DrawLine(c, px[0], py[0], px[2], py[2]);
    DrawLine(c, px[1], py[1], px[3], py[3]);
}

// ---- records ----------------------------------------------------------------------------------

void CADPanel::DrawRecord(Canvas& c, std::int32_t i)
{
    const TDrawBase& r = Record(i);
    // Pen and font take the record's colour before the style is set, because SetPenStyle reads
    // FPenColor.
    FPenColor = RgbOf(r.Color);
    FFontColor = FPenColor;
    SetPenStyle(c, r.PenStyle);
    const TDPoint p1 = Pt(r.P1), p2 = Pt(r.P2);
    switch (r.Kind) {
    case etPoint: DispPoint(c, p1.X, p1.Y); break;
    case etLine: DispLine(c, p1.X, p1.Y, p2.X, p2.Y); break;
    case etCircle: DispCircle(c, p1.X, p1.Y, r.V[0]); break;
    case etArc: DispArc(c, p1.X, p1.Y, r.V[0], r.V[1], r.V[2]); break;
    case etElps: DispElps(c, p1.X, p1.Y, r.V[0], r.V[1], r.V[2], r.V[3], r.V[4]); break;
    case etSolid: {
        const TDPoint corners[4] = {p1, p2, Pt(r.P3), Pt(r.P4)};
        c.SetBrush(FPenColor, true);
        DispSolid(c, corners);
        c.SetBrush(FPenColor, false);
        break;
    }
    case etHatch:
        c.SetBrush(FPenColor, true);
        DispHatch(c, i);
        c.SetBrush(FPenColor, false);
        break;
    case etSpln: DispSpline(c, i, r.Closed != 0); break;
    case etDim: DispDim(c, r); break;
    case etDimPie: DispDimPie(c, r); break;
    case etDimR: DispDimR(c, r); break;
    case etDimRin: DispDimRin(c, r); break;
    case etDimA: DispDimAngl(c, r); break;
    case etDimCf: DispDimCf(c, r); break;
    case etText: DispText(c, p1.X, p1.Y, r.V[0], r.V[1], r.Text); break;
    case etArrow:
        // Leaders are always solid, whatever the record's pen style.
        SetPenStyle(c, psSolid);
        DispTxArrow(c, r);
        break;
    case etSecAr1:
    case etSecAr2:
    case etSecAr3:
        SetPenStyle(c, psSolid);
        // The kind's offset from etSecAr1 is passed as the lines selector of DispSecAr.
        DispSecAr(c, r, r.Kind - etSecAr1);
        break;
    case etBaln: DispBaln(c, r); break;
    default: break;
    }
}
