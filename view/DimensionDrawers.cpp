/*
 * Draws dimensions, notes, leader arrows and balloons from an entity's header and body bytes.
 * DrawKind dispatches on the header kind to a drawer that reads points, floats and string indexes
 * at fixed body offsets. The drawer then emits lines, arcs, circles, marks and texts through a
 * DimensionOutput: ScreenDimensionOutput sends them to the window's drawers, and the first
 * DrawDimensionOrNote overload accepts any other output. Lengths come from the view's scaled
 * arrow, extension and text sizes and the current page's dimension scale. DrawDimension stores a
 * drawer's result in the slot's StateShown bit.
 */
#include "view/DimensionDrawers.h"

#include "core/Texts.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "model/StringTable.h"
#include "view/DrawingView.h"
#include "view/GeometryDrawers.h"
#include "view/TextDrawing.h"
#include "view/Transforms.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double HalfPi = 1.5707963267948966;
constexpr double ThreeHalfPi = 4.71238898038469;
// The value text's height; tolerance texts get half of it, and ToleranceTextHeight times the page
// scale also serves as a per-character width below.
constexpr double MainTextHeight = 3.2;
constexpr double ToleranceTextHeight = 1.6;

struct Vec {
    double x = 0, y = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(double s, Vec a) { return {s * a.x, s * a.y}; }

Vec Dir(double angle) { return {std::cos(angle), std::sin(angle)}; }
// The left-hand perpendicular of a direction angle.
Vec Normal(double angle) { return Dir(angle + HalfPi); }

Vec Unit(Vec from, Vec to)
{
    Vec u;
    UnitDirection(from.x, from.y, to.x, to.y, &u.x, &u.y);
    return u;
}
double Distance(Vec a, Vec b) { return PointDistance(a.x, a.y, b.x, b.y); }
double DirectionAngle(Vec from, Vec to) { return PseudoAngleToAngle(PseudoAngleOfDirection(from.x, from.y, to.x, to.y)); }

// A point is two floats at offset and offset + 4, so body offsets 0, 8, 16 and 24 are consecutive
// points.
Vec BodyPoint(const EntityBody& body, int offset)
{
    return {static_cast<double>(BodyFloat(body, offset)), static_cast<double>(BodyFloat(body, offset + 4))};
}

// The drawing window that gives the sizes and texts, and the output the strokes go to.
struct Dim {
    const DrawingView& view;
    DimensionOutput& out;
};

// The text of a string index up to its first NUL; empty for -1.
std::string_view Text(const DrawingView& view, std::int32_t index)
{
    return UpToNul(GetString(view, index));
}

int Line(Dim& g, Vec a, Vec b) { return g.out.Line(a.x, a.y, b.x, b.y); }
int Mark(Dim& g, Vec p) { return g.out.Mark(p.x, p.y); }
int Label(Dim& g, bool slant, std::string_view text, Vec at, double angle, double height)
{
    return g.out.Text(slant, text, at.x, at.y, angle, height);
}
int ArrowLine(Dim& g, double x1, double y1, double x2, double y2);
int Arrow(Dim& g, Vec from, Vec tip) { return ArrowLine(g, from.x, from.y, tip.x, tip.y); }

bool PointInView(Dim& g, Vec p) { return g.out.InView(p.x, p.y); }

// What every dimension drawer reads besides its body.
struct DimContext {
    double c;  // one character cell of a dimension text (ScaledTextHeight)
    double k;  // the current page's dimension scale
};

DimContext Context(const DrawingView& view)
{
    // A current page outside 0..255 falls back to page 0, so the Pages index stays in range.
    const int page = view.CurrentPage >= 0 && view.CurrentPage < 256 ? view.CurrentPage : 0;
    return {view.ScaledTextHeight, view.Pages[static_cast<std::size_t>(page)].dimScale};
}

struct DimTexts {
    std::string_view value, upper, lower;
    // Tolerances count only when both texts are non-empty; a single one is neither reserved nor
    // drawn.
    bool HasTolerances() const { return !upper.empty() && !lower.empty(); }
};

// Three consecutive int32 string indexes: value at valueOffset, upper at +4, lower at +8.
DimTexts Texts(const DrawingView& view, const EntityBody& body, int valueOffset)
{
    return {Text(view, BodyInt32(body, valueOffset)), Text(view, BodyInt32(body, valueOffset + 4)),
            Text(view, BodyInt32(body, valueOffset + 8))};
}

// Width reserved for the value text and, when both are present, the tolerance texts beside it.
// The tolerance part counts bytes of the longer tolerance text.
double DimensionTextWidth(const DimContext& ctx, const DimTexts& t)
{
    // Example: value of 3 stroke characters with c = 3 gives 9; upper of 4 bytes and lower of 5
    // bytes with k = 1 add 5 × 1.6 = 8, for 17.
    double w = StrokeTextLength(t.value) * ctx.c;
    if (t.HasTolerances())
        w += static_cast<double>(std::max(t.upper.size(), t.lower.size())) * ToleranceTextHeight * ctx.k;
    return w;
}

// The same width counted in stroke characters of the tolerance texts too.
double StrokeDimensionTextWidth(const DimContext& ctx, const DimTexts& t)
{
    double w = StrokeTextLength(t.value) * ctx.c;
    if (t.HasTolerances())
        w += std::max(StrokeTextLength(t.upper), StrokeTextLength(t.lower)) * ToleranceTextHeight * ctx.k;
    return w;
}

// The arrowhead strokes with the tip at p and the base at base = p + a·u (H half width).
void HeadStrokes(Dim& g, Vec tip, Vec base, Vec u)
{
    // Both branches draw the same two strokes; HeadsFromEndPoint changes only which is drawn first
    // and the direction each runs.
    const double h = g.view.ScaledArrowHeight;
    if (g.out.HeadsFromEndPoint()) {
        Line(g, tip, {base.x + h * u.y, base.y - h * u.x});
        Line(g, {base.x - h * u.y, base.y + h * u.x}, tip);
        return;
    }
    Line(g, {base.x - h * u.y, base.y + h * u.x}, tip);
    Line(g, tip, {base.x + h * u.y, base.y - h * u.x});
}

// The dimension line between P1 and P2 with its text at T of width w; returns the text angle.
double DimensionLine(Dim& g, Vec p1, Vec p2, Vec t, double w)
{
    // After the swap P1 is the end nearer the text, so the outside branches extend the line from
    // P1's side toward T.
    if (Distance(p1, t) > Distance(p2, t))
        std::swap(p1, p2);
    const ReadableAngle ra = ReadableTextAngle(p1.x, p1.y, p2.x, p2.y);
    const Vec u = Unit(p1, p2);
    const int side = FootSideOfSegment(p1.x, p1.y, p2.x, p2.y, t.x, t.y);
    const double arrow = g.view.ScaledArrowWidth;
    double a;
    // Side 0 keeps the text between the ends: the line spans P1-P2 and a = +arrow puts the heads'
    // bases inside, pointing outward. Otherwise a = -arrow puts the heads outside, pointing
    // inward. The line then runs out to the text, lengthened by w when ReadableTextAngle turned
    // the angle, and a ScaledDimOutLen stub runs past the far end.
    if (side == 0) {
        Line(g, p1, p2);
        a = arrow;
    } else if (side < 0) {
        double d = Distance(p1, t);
        if (!ra.kept)
            d += w;
        Line(g, p1 - d * u, p2 + g.view.ScaledDimOutLen * u);
        a = -arrow;
    } else {
        double d = Distance(p2, t);
        if (!ra.kept)
            d += w;
        Line(g, p1 - g.view.ScaledDimOutLen * u, p2 + d * u);
        a = -arrow;
    }
    HeadStrokes(g, p1, p1 + a * u, u);
    HeadStrokes(g, p2, p2 - a * u, u);
    return ra.angle;
}

// An arrowhead on an arc end E whose base lies along the tangent t from E.
void ArcHead(Dim& g, Vec e, Vec t)
{
    // The base lies ScaledArrowWidth along t from E; the two strokes run from base ±
    // ScaledArrowHeight across t to the tip E.
    const Vec base = e + g.view.ScaledArrowWidth * t;
    const Vec side = g.view.ScaledArrowHeight * Vec{t.y, -t.x};
    Line(g, base + side, e);
    Line(g, base - side, e);
}

void ArcPiece(Dim& g, Vec c, double r, double start, double end)
{
    NormalizeArcAngles(&start, &end);
    g.out.Arc(c.x, c.y, r, start, end);
}

// The dimension arc of an angle about C from a1 to a2 with its text at T of half width w.
void AngleDimensionArc(Dim& g, Vec c, double a1, double a2, Vec t, double w)
{
    // A near-zero radius is forced to a small positive one, so the atan divisions below never
    // divide by zero.
    double r = Distance(c, t);
    if (r < 0.0001)
        r = 0.00005;
    g.out.Arc(c.x, c.y, r, a1, a2);
    const Vec e1 = c + r * Dir(a1);
    const Vec e2 = c + r * Dir(a2);
    const Vec u1 = Unit(c, e1);
    const Vec u2 = Unit(c, e2);
    const Vec ccw1{-u1.y, u1.x}, cw1{u1.y, -u1.x};
    const Vec ccw2{-u2.y, u2.x}, cw2{u2.y, -u2.x};
    if (PseudoAngleInArc(c.x, c.y, a1, a2, t.x, t.y)) {
        // Text inside the angle: heads on the arc, pointing outward.
        ArcHead(g, e1, ccw1);
        ArcHead(g, e2, cw2);
        return;
    }
    // Text outside: the arc runs on to the text on one side and a little past the other end;
    // the heads sit outside the arc's ends, pointing inward.
    const double ext = std::atan(1.5 * g.view.ScaledDimOverLen / r);
    const double tw = std::atan(w / r);
    const double textAngle = DirectionAngle(c, t);
    // Whichever end is nearer the text gets the arc run from it out to the text's far edge; the
    // other end gets only the short overshoot. NormalizeArcAngles orders each pair.
    if (Distance(e1, t) < Distance(e2, t)) {
        ArcPiece(g, c, r, textAngle - tw, a1);
        ArcPiece(g, c, r, a2, a2 + ext);
    } else {
        ArcPiece(g, c, r, a1 - ext, a1);
        ArcPiece(g, c, r, a2, textAngle + tw);
    }
    ArcHead(g, e1, cw1);
    ArcHead(g, e2, ccw2);
}

// The value text at `at` with its tolerances after it (only when both are present).
int ValueWithTolerances(Dim& g, bool slant, const DimContext& ctx, const DimTexts& t, Vec at,
                        double angle, Vec tolerancesAt)
{
    const int shown = Label(g, slant, t.value, at, angle, MainTextHeight);
    if (t.HasTolerances()) {
        // The lower tolerance sits 0.7 k along the left normal and the upper 3.1 k, so they stack
        // beside the value.
        const Vec nu = Normal(angle);
        Label(g, slant, t.lower, tolerancesAt + 0.7 * ctx.k * nu, angle, ToleranceTextHeight);
        Label(g, slant, t.upper, tolerancesAt + 3.1 * ctx.k * nu, angle, ToleranceTextHeight);
    }
    return shown;
}

// ---- common pieces ------------------------------------------------------------------------------

int ArrowLine(Dim& g, double x1, double y1, double x2, double y2)
{
    const Vec p1{x1, y1}, p2{x2, y2};
    const Vec u = Unit(p1, p2);
    // Both head strokes start at the tip (the dimension line's heads draw side, tip, side).
    const Vec base = p2 - g.view.ScaledArrowWidth * u;
    const double h = g.view.ScaledArrowHeight;
    const Vec left{base.x - h * u.y, base.y + h * u.x}, right{base.x + h * u.y, base.y - h * u.x};
    const bool rightFirst = g.out.HeadsFromEndPoint();
    Line(g, p2, rightFirst ? right : left);
    Line(g, p2, rightFirst ? left : right);
    return Line(g, p1, p2);
}

// ---- dimensions -----------------------------------------------------------------------------

int DrawLinearDimension(Dim& g, bool slant, const EntityBody& body)
{
    const DimContext ctx = Context(g.view);
    // Body layout: text point D at 0, measured points A at 8 and B at 16, dimension direction u at
    // 24, and texts from 40.
    const Vec d = BodyPoint(body, 0), a = BodyPoint(body, 8), b = BodyPoint(body, 16), u = BodyPoint(body, 24);
    const DimTexts t = Texts(g.view, body, 40);

    Vec feet[2];
    const Vec measured[2] = {a, b};
    Mark(g, d);
    for (int i = 0; i < 2; ++i) {
        const Vec m = measured[i];
        // s is the signed distance from M to D along u, so the foot is M projected onto the line
        // through D. Example: M = (0,0), D = (5,10), u = (0,1) gives s = 10 and foot (0,10). The
        // extension line then runs from (0, DimSpace) to (0, 10 + DimOverLen); it is skipped when
        // |s| ≤ 0.00005.
        const double s = u.x * (d.x - m.x) + u.y * (d.y - m.y);
        feet[i] = m + s * u;
        if (std::fabs(s) > 0.00005) {
            const double sigma = s > 0 ? 1.0 : -1.0;
            Line(g, m + sigma * g.view.ScaledDimSpace * u, m + (s + sigma * g.view.ScaledDimOverLen) * u);
        }
    }
    const double theta = DimensionLine(g, feet[0], feet[1], d, DimensionTextWidth(ctx, t));
    // The value sits ScaledDimTextShift off the line along its left normal; tolerances start after
    // the value's stroke width along the text angle.
    const Vec textAt = d + g.view.ScaledDimTextShift * Normal(theta);
    const Vec tolerancesAt = d + StrokeTextLength(t.value) * ctx.c * Dir(theta);
    return ValueWithTolerances(g, slant, ctx, t, textAt, theta, tolerancesAt);
}

int DrawChamferDimension(Dim& g, bool slant, const EntityBody& body)
{
    const DimContext ctx = Context(g.view);
    Vec p = BodyPoint(body, 0);
    const Vec a = BodyPoint(body, 8), b = BodyPoint(body, 16), u = BodyPoint(body, 24);
    const std::string_view value = Text(g.view, BodyInt32(body, 40));
    const Vec across{-u.y, u.x};

    Mark(g, p);
    // F becomes the crossing of line AB with the line through P across u.
    Vec f = p; // stays at P when the lines do not cross
    if (Distance(a, b) > 0)
        IntersectLineLine(a.x, a.y, b.x, b.y, p.x, p.y, p.x + across.x, p.y + across.y, &f.x, &f.y);
    // P coinciding with F would leave the arrow without a direction, so it is moved 0.1 across u.
    if (Distance(f, p) < 0.00005)
        p = p + 0.1 * across;

    const ReadableAngle ra = ReadableTextAngle(f.x, f.y, p.x, p.y);
    // When the angle is kept, the arrow's tail is pushed past P by the text's byte width so the
    // shaft runs under the text.
    if (ra.kept)
        Arrow(g, p + static_cast<double>(value.size()) * ctx.c * Unit(f, p), f);
    else
        Arrow(g, p, f);

    // The extension line is drawn from whichever of A or B lies on P's side, from ScaledDimSpace
    // off it to ScaledDimOverLen past F; side 0 draws none.
    const int side = FootSideOfSegment(a.x, a.y, b.x, b.y, p.x, p.y);
    if (side < 0)
        Line(g, a - g.view.ScaledDimSpace * u, f - g.view.ScaledDimOverLen * u);
    else if (side > 0)
        Line(g, b + g.view.ScaledDimSpace * u, f + g.view.ScaledDimOverLen * u);

    return Label(g, slant, value, p + g.view.ScaledDimTextShift * Normal(ra.angle), ra.angle, MainTextHeight);
}

int DrawRadiusDimension(Dim& g, bool slant, bool smallRadius, const EntityBody& body)
{
    const DimContext ctx = Context(g.view);
    Vec p = BodyPoint(body, 0);
    const Vec c = BodyPoint(body, 8);
    const double r = BodyFloat(body, 16), f = BodyFloat(body, 20);
    const std::string_view value = Text(g.view, BodyInt32(body, 32));
    const double textBytes = static_cast<double>(value.size()) * ctx.c;

    // P on the centre would make Unit direction-free, so P is shifted 1 in x.
    if (p.x == c.x && p.y == c.y)
        p.x += 1;
    Mark(g, p);
    ReadableAngle ra;
    // Small radius: the arrow runs from P through the centre to the circle point opposite P.
    // Otherwise it points outward from the centre, or from the offset f along the radius when f is
    // non-zero. If P lies outside the circle, a line joins that start to the circle and a separate
    // arrow runs from P to it.
    if (smallRadius) {
        const Vec u = Unit(p, c);
        const Vec far = c + r * u;
        ra = ReadableTextAngle(far.x, far.y, c.x, c.y);
        Arrow(g, p - (ra.kept ? textBytes : 0.0) * u, far);
    } else {
        const Vec u = Unit(c, p);
        const double d = Distance(c, p);
        const Vec from = f != 0 ? c + f * u : c;
        const Vec onArc = c + r * u;
        ra = ReadableTextAngle(from.x, from.y, onArc.x, onArc.y);
        if (d > r) {
            Line(g, from, onArc);
            Arrow(g, p + (ra.kept ? textBytes : 0.0) * u, onArc);
        } else {
            Arrow(g, from, onArc);
        }
    }
    return Label(g, slant, value, p + g.view.ScaledDimTextShift * Normal(ra.angle), ra.angle, MainTextHeight);
}

int DrawDiameterDimension(Dim& g, bool slant, const EntityBody& body)
{
    const DimContext ctx = Context(g.view);
    const Vec p = BodyPoint(body, 0), c = BodyPoint(body, 8);
    const double r = BodyFloat(body, 16);
    const DimTexts t = Texts(g.view, body, 32);

    Mark(g, p);
    Vec u = Unit(c, p);
    // P at the centre gives no direction, so +x is used; the dimension line spans the diameter
    // through P.
    if (Distance(c, p) < 0.00005)
        u = {1, 0};
    const double theta = DimensionLine(g, c + r * u, c - r * u, p, DimensionTextWidth(ctx, t));
    const Vec textAt = p + g.view.ScaledDimTextShift * Normal(theta);
    const Vec tolerancesAt = p + StrokeTextLength(t.value) * ctx.c * Dir(theta);
    return ValueWithTolerances(g, slant, ctx, t, textAt, theta, tolerancesAt);
}

int DrawAngleDimension(Dim& g, bool slant, const EntityBody& body)
{
    const DimContext ctx = Context(g.view);
    Vec t = BodyPoint(body, 0);
    const Vec c = BodyPoint(body, 8);
    const double a1 = BodyFloat(body, 16), a2 = BodyFloat(body, 20);
    const double e[2] = {BodyFloat(body, 24), BodyFloat(body, 28)};
    const DimTexts texts = Texts(g.view, body, 40);
    const int n = StrokeTextLength(texts.value);

    double r = Distance(c, t);
    const double h = n * ToleranceTextHeight * ctx.k; // half the value text's width
    Mark(g, t);
    // T on the centre is moved 0.1 along the bisector of the two angles so the radius and
    // direction exist.
    if (r < 0.00005) {
        t = t + 0.1 * Dir((a1 + a2) / 2);
        r = Distance(c, t);
    }

    // The text stands across the radius, centred on T and upright.
    const double theta = DirectionAngle(c, t);
    Vec start;
    double textAngle;
    // In the upper half the text starts 1 k outward past T and reads at theta − π/2. Otherwise it
    // starts 2 k inward and reads at theta − 3π/2. Example: T straight above C (theta = π/2) and
    // straight below (theta = 3π/2) both give a horizontal text.
    if (theta < Pi) {
        start = t + 1.0 * ctx.k * Dir(theta) + h * Normal(theta);
        textAngle = theta - HalfPi;
    } else {
        start = t - 2.0 * ctx.k * Dir(theta) + h * Dir(theta - HalfPi);
        textAngle = theta - ThreeHalfPi;
    }

    AngleDimensionArc(g, c, a1, a2, t, n * 0.5 * ctx.c);

    const double angles[2] = {a1, a2};
    for (int i = 0; i < 2; ++i) {
        // Each side's extension line runs along its angle from the measured point's distance e[i]
        // to the arc radius, skipped within 0.2. Example: e = 10, r = 20 draws from 10 + DimSpace
        // to 20 + DimOverLen.
        if (std::fabs(r - e[i]) <= 0.2)
            continue;
        const Vec dir = Dir(angles[i]);
        const bool outward = r - e[i] > 0;
        const double from = outward ? e[i] + g.view.ScaledDimSpace : e[i] - g.view.ScaledDimSpace;
        const double to = outward ? r + g.view.ScaledDimOverLen : r - g.view.ScaledDimOverLen;
        Line(g, c + from * dir, c + to * dir);
    }

    // n / 2 is integer division: 5 stroke characters give 2 cells.
    const Vec tolerancesAt = t + (n / 2) * ctx.c * Dir(textAngle);
    return ValueWithTolerances(g, slant, ctx, texts, start, textAngle, tolerancesAt);
}

int DrawCoordinateDimension(Dim& g, bool slant, const EntityBody& body)
{
    const DimContext ctx = Context(g.view);
    const Vec t = BodyPoint(body, 0), q = BodyPoint(body, 8);
    const std::string_view xText = Text(g.view, BodyInt32(body, 16));
    const std::string_view yText = Text(g.view, BodyInt32(body, 20));

    Arrow(g, t, q);
    const double m = static_cast<double>(xText.size()) * ctx.c;
    // The underline is as wide as the x text's bytes and lies on the side of T away from Q; both
    // texts start at its left end, the x text 4.7 k above T.
    const double textX = q.x > t.x ? t.x - m : t.x;
    Line(g, t, {q.x > t.x ? t.x - m : t.x + m, t.y});
    Label(g, slant, xText, {textX, t.y + 4.7 * ctx.k}, 0.0, MainTextHeight);
    return Label(g, slant, yText, {textX, t.y + g.view.ScaledDimTextShift}, 0.0, MainTextHeight);
}

int DrawDimensionKind22(Dim& g, bool slant, int direction, const EntityBody& body)
{
    // The direction comes from the header's line type; values outside 0..3 draw nothing and return
    // 0.
    if (direction < 0 || direction > 3)
        return 0;
    const DimContext ctx = Context(g.view);
    const Vec p0 = BodyPoint(body, 0), p1 = BodyPoint(body, 8), p2 = BodyPoint(body, 16);
    const double run = BodyFloat(body, 24) * ctx.k;
    const std::string_view value = Text(g.view, BodyInt32(body, 36));
    const double space = g.view.ScaledDimSpace, shift = g.view.ScaledDimTextShift;

    Vec end, from, textAt;
    double angle = 0;
    bool elbow;
    // Directions 0 to 3 run the leg of length run (float at 24 times k) right, up, left and down
    // from P0; the vertical cases use an angle of π/2.
    switch (direction) {
    case 0:
        end = {p0.x + run, p0.y};
        from = {p1.x + space, p1.y};
        textAt = {p0.x, p0.y + shift};
        elbow = p1.y != p0.y;
        break;
    case 1:
        end = {p0.x, p0.y + run};
        from = {p1.x, p1.y + space};
        textAt = {p0.x - shift, p0.y};
        angle = HalfPi;
        elbow = p1.x != p0.x;
        break;
    case 2:
        end = {p0.x - run, p0.y};
        from = {p1.x - space, p1.y};
        textAt = {end.x, p0.y + shift};
        elbow = p1.y != p0.y;
        break;
    default:
        end = {p0.x, p0.y - run};
        from = {p1.x, p1.y - space};
        textAt = {p0.x - shift, end.y};
        angle = HalfPi;
        elbow = p1.x != p0.x;
        break;
    }
    // When P1 is off P0's axis, the line bends through P2 to reach P0; otherwise one straight line
    // goes from P1's spaced start to the end.
    if (elbow) {
        Line(g, from, p2);
        Line(g, p2, p0);
        Line(g, p0, end);
    } else {
        Line(g, from, end);
    }
    return Label(g, slant, value, textAt, angle, MainTextHeight);
}

int DrawDimensionKind23(Dim& g, bool slant, const EntityBody& body)
{
    const DimContext ctx = Context(g.view);
    const double y = BodyFloat(body, 4), x = BodyFloat(body, 8), y2 = BodyFloat(body, 12);
    const DimTexts t = Texts(g.view, body, 36);
    const int n = StrokeTextLength(t.value);
    const double w = StrokeDimensionTextWidth(ctx, t);

    Mark(g, {x, y});
    // The line is vertical at x: from just below y2 down to y, or from just above y2 up through y
    // to y + w so it runs under the vertical text.
    if (y2 >= y)
        Line(g, {x, y2 - g.view.ScaledDimSpace}, {x, y});
    else
        Line(g, {x, y2 + g.view.ScaledDimSpace}, {x, y + w});
    return ValueWithTolerances(g, slant, ctx, t, {x - g.view.ScaledDimTextShift, y}, HalfPi, {x, y + n * ctx.c});
}

int DrawDimensionKind24(Dim& g, bool slant, const EntityBody& body)
{
    const DimContext ctx = Context(g.view);
    const double x = BodyFloat(body, 0), x2 = BodyFloat(body, 8), y = BodyFloat(body, 12);
    const DimTexts t = Texts(g.view, body, 36);
    const int n = StrokeTextLength(t.value);
    const double w = StrokeDimensionTextWidth(ctx, t);

    Mark(g, {x, y});
    // The horizontal counterpart: toward x, or past it to x + w under the text.
    if (x2 >= x)
        Line(g, {x2 - g.view.ScaledDimSpace, y}, {x, y});
    else
        Line(g, {x2 + g.view.ScaledDimSpace, y}, {x + w, y});
    return ValueWithTolerances(g, slant, ctx, t, {x, y + g.view.ScaledDimTextShift}, 0.0, {x + n * ctx.c, y});
}

// ---- notes --------------------------------------------------------------------------------------

int DrawNote(Dim& g, bool slant, const EntityBody& body)
{
    const Vec p = BodyPoint(body, 0);
    Mark(g, p);
    // The note's angle is the float at 8, its height at 12 and its text index at 16.
    return Label(g, slant, Text(g.view, BodyInt32(body, 16)), p, BodyFloat(body, 8), BodyFloat(body, 12));
}

int DrawLeaderNote(Dim& g, bool slant, const EntityBody& body)
{
    const DimContext ctx = Context(g.view);
    const Vec e = BodyPoint(body, 0), a = BodyPoint(body, 8);
    const std::string_view text = Text(g.view, BodyInt32(body, 16));
    Arrow(g, e, a);
    const double m = StrokeTextLength(text) * ctx.c;
    double start;
    // The underline takes the text's stroke width and extends from E away from A, with A level or
    // to the left giving a rightward line; the text starts at its left end.
    if (a.x <= e.x) {
        Line(g, e, {e.x + m, e.y});
        start = e.x;
    } else {
        Line(g, {e.x - m, e.y}, e);
        start = e.x - m;
    }
    return Label(g, slant, text, {start, e.y + g.view.ScaledDimTextShift}, 0.0, MainTextHeight);
}

int DrawArrowOneSegment(Dim& g, const EntityBody& body)
{
    const Vec end = BodyPoint(body, 0), head = BodyPoint(body, 8);
    Arrow(g, end, head);
    // Arrow kinds report 1 when the end point is inside the view rectangle, else 0.
    return PointInView(g, end) ? 1 : 0;
}

int DrawArrowTwoSegments(Dim& g, const EntityBody& body)
{
    const Vec end = BodyPoint(body, 0), head = BodyPoint(body, 8), bend = BodyPoint(body, 16);
    Arrow(g, bend, head);
    Line(g, end, bend);
    return PointInView(g, end) ? 1 : 0;
}

int DrawArrowThreeSegments(Dim& g, const EntityBody& body)
{
    const Vec end = BodyPoint(body, 0), head = BodyPoint(body, 8);
    const Vec bend1 = BodyPoint(body, 16), bend2 = BodyPoint(body, 24);
    Arrow(g, bend1, head);
    Line(g, bend1, bend2);
    Line(g, end, bend2);
    return PointInView(g, end) ? 1 : 0;
}

int DrawBalloon(Dim& g, bool slant, const EntityBody& body)
{
    const DimContext ctx = Context(g.view);
    const Vec o = BodyPoint(body, 0), p = BodyPoint(body, 8);
    const double r = BodyFloat(body, 16);
    const std::string_view text = Text(g.view, BodyInt32(body, 20));

    Arrow(g, o + r * Unit(o, p), p);
    Mark(g, o);
    const int n = StrokeTextLength(text);
    if (n > 0) {
        // The text fills 1.6 r across the centre.
        const double cell = 1.6 * r / n;
        const double height = ctx.k != 0 ? cell / ctx.k : cell;
        Label(g, slant, text, {o.x - 0.8 * r, o.y - cell / 2}, 0.0, height);
    }
    return g.out.Circle(o.x, o.y, r);
}

int DrawKind(Dim& g, EntityHeader header, const EntityBody& body)
{
    // The slant flag goes to every text drawer; arrow kinds take none, and unknown kinds return 0.
    const bool slant = HeaderSlant(header);
    switch (HeaderKind(header)) {
    case KindLinearDim: return DrawLinearDimension(g, slant, body);
    case KindChamferDim: return DrawChamferDimension(g, slant, body);
    case KindRadiusDim: return DrawRadiusDimension(g, slant, HeaderSmallRadius(header), body);
    case KindDiameterDim: return DrawDiameterDimension(g, slant, body);
    case KindAngleDim: return DrawAngleDimension(g, slant, body);
    case KindCoordinateDim: return DrawCoordinateDimension(g, slant, body);
    case KindLegacyDim22: return DrawDimensionKind22(g, slant, HeaderLineType(header), body);
    case KindLegacyDim23: return DrawDimensionKind23(g, slant, body);
    case KindLegacyDim24: return DrawDimensionKind24(g, slant, body);
    case KindNote: return DrawNote(g, slant, body);
    case KindLeaderNote: return DrawLeaderNote(g, slant, body);
    case KindArrow1: return DrawArrowOneSegment(g, body);
    case KindArrow2: return DrawArrowTwoSegments(g, body);
    case KindArrow3: return DrawArrowThreeSegments(g, body);
    case KindBalloon: return DrawBalloon(g, slant, body);
    default: return 0;
    }
}

// The window's own output: the screen drawers in the canvas pen, the reference marks while
// ShowMarks is on, visibility against the view rectangle.
class ScreenDimensionOutput final : public DimensionOutput {
public:
    explicit ScreenDimensionOutput(DrawingView& view) : view_(view) {}
    int Line(double x1, double y1, double x2, double y2) override { return DrawLine(view_, x1, y1, x2, y2); }
    int Arc(double cx, double cy, double r, double start, double end) override
    {
        return DrawArc(view_, cx, cy, r, start, end);
    }
    int Circle(double cx, double cy, double r) override { return DrawCircle(view_, cx, cy, r); }
    int Text(bool slant, std::string_view text, double x, double y, double angle, double height) override
    {
        return DrawEntityText(view_, slant, text, x, y, angle, height);
    }
    int Mark(double x, double y) override { return DrawPointMark(view_, x, y); }
    bool InView(double x, double y) override
    {
        const ScreenPoint s = WorldToScreen(view_, x, y);
        // A zero outcode means the screen point lies inside the view rectangle.
        return ViewOutcode(view_, s.x, s.y) == 0;
    }

private:
    DrawingView& view_;
};

} // namespace

ReadableAngle ReadableTextAngle(double x1, double y1, double x2, double y2)
{
    ReadableAngle r{DirectionAngle({x1, y1}, {x2, y2}), true};
    if (r.angle > HalfPi && r.angle <= ThreeHalfPi) {
        r.angle -= Pi;
        r.kept = false;
    }
    return r;
}

// ---- entry points ---------------------------------------------------------------------------

int DrawDimensionOrNote(const DrawingView& view, DimensionOutput& out, EntityHeader header, const EntityBody& body)
{
    // This overload takes a const view and any output; the screen overloads below need a mutable
    // view for the window's drawers.
    Dim g{view, out};
    return DrawKind(g, header, body);
}

int DrawDimensionOrNote(DrawingView& view, EntityHeader header, const EntityBody& body)
{
    ScreenDimensionOutput out(view);
    return DrawDimensionOrNote(view, out, header, body);
}

int DrawDimensionOrNote(DrawingView& view, EntitySlot slot)
{
    // An invalid slot draws nothing and returns 0.
    if (!ValidSlot(view, slot))
        return 0;
    const auto i = static_cast<std::size_t>(slot);
    return DrawDimensionOrNote(view, view.EntityHeaders[i], view.EntityBodies[i]);
}

int DrawDimension(DrawingView& view, EntitySlot slot)
{
    if (!ValidSlot(view, slot))
        return 0;
    const auto i = static_cast<std::size_t>(slot);
    const std::uint8_t kind = HeaderKind(view.EntityHeaders[i]);
    // Kinds outside KindLinearDim..KindLegacyDim24 return 0 without touching the slot's state.
    if (kind < KindLinearDim || kind > KindLegacyDim24)
        return 0;
    const int shown = DrawDimensionOrNote(view, view.EntityHeaders[i], view.EntityBodies[i]);
    // StateShown mirrors the drawer's result, set when non-zero and cleared otherwise.
    if (shown)
        view.EntityStates[i] |= StateShown;
    else
        view.EntityStates[i] &= ~StateShown;
    return shown;
}
