// Dimensions, notes, arrows and balloons broken down into DXF lines, arcs, circles and texts as
// they look on paper. Everything goes through the entity writers, always CONTINUOUS; the sizes
// are the writer's (DIM settings times the current page's dimension scale k).
#include "exchange/DxfDimensions.h"

#include "exchange/DxfWriter.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "model/Vec2.h"
#include "model/StringTable.h"
#include "view/DimensionDrawers.h"
#include "view/TextDrawing.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {


// A point is two consecutive 4-byte floats in the body, at offset and offset + 4.
Vec2 At(const EntityBody& b, int offset) { return {BodyFloat(b, offset), BodyFloat(b, offset + 4)}; }
Vec2 UnitDir(double angle) { return {std::cos(angle), std::sin(angle)}; }
// n(θ) is the direction θ turned 90° counter-clockwise.
Vec2 Normal(double angle) { return UnitDir(angle + kHalfPi); } // n(θ)
Vec2 UnitBetween(Vec2 a, Vec2 b)
{
    Vec2 u;
    UnitDirection(a.x, a.y, b.x, b.y, &u.x, &u.y);
    return u;
}
// u turned 90° counter-clockwise.
Vec2 Left(Vec2 u) { return {-u.y, u.x}; }
double PointDist(Vec2 a, Vec2 b) { return PointDistance(a.x, a.y, b.x, b.y); }

// Chars counts characters as stroke text measures them; Bytes counts raw bytes, which the
// tolerances and some text widths use.
int Chars(std::string_view t) { return StrokeTextLength(t); }
double Bytes(std::string_view t) { return static_cast<double>(t.size()); }

void Seg(DxfWriter& w, Vec2 a, Vec2 b) { WriteDxfLine(w, 0, a.x, a.y, b.x, b.y); }
void Text(DxfWriter& w, std::string_view t, Vec2 at, double angle, double height)
{
    WriteDxfText(w, t, at.x, at.y, angle, height);
}

// The value text and the tolerances of a dimension (tolerances only when both exist).
struct DimTexts {
    std::string value, upper, lower;
    bool tolerances = false;
};
// At offset lies the value's string index, at +4 the upper and at +8 the lower tolerance index. -1
// marks a missing one, and one missing tolerance drops both.
DimTexts TextsAt(const DxfWriter& w, const EntityBody& b, int offset)
{
    DimTexts t;
    const std::int32_t u = BodyInt32(b, offset + 4), l = BodyInt32(b, offset + 8);
    t.value = GetString(w.model, BodyInt32(b, offset));
    t.tolerances = u != -1 && l != -1;
    if (t.tolerances) {
        t.upper = GetString(w.model, u);
        t.lower = GetString(w.model, l);
    }
    return t;
}

// Text width W of a dimension: its characters, and the longer tolerance.
double Width(const DxfWriter& w, const DimTexts& t)
{
    // For 5 characters and tolerances of 4 and 6 bytes, the width is 5C + 1.6k × 6.
    double width = Chars(t.value) * w.C;
    if (t.tolerances) width += 1.6 * w.k * std::max(Bytes(t.upper), Bytes(t.lower));
    return width;
}

// An arrowhead at tip whose corners stand at base ± H·normal: two lines from the tip, or (on a
// dimension line) one from the plus corner to the tip and one from the tip to the minus corner.
void Head(DxfWriter& w, Vec2 tip, Vec2 base, Vec2 normal, bool throughTip = false)
{
    // throughTip only reverses the direction the first segment is written in; the shape is the
    // same.
    if (throughTip)
        Seg(w, base + w.H * normal, tip);
    else
        Seg(w, tip, base + w.H * normal);
    Seg(w, tip, base - w.H * normal);
}
// An arrowhead at tip opening along t (the head points against t).
void Head(DxfWriter& w, Vec2 tip, Vec2 t) { Head(w, tip, tip + w.L * t, Left(t)); }

// Value text at D + S·n(θ) and the tolerances after it, as the linear dimension writes them.
void ValueAndTolerances(DxfWriter& w, const DimTexts& t, Vec2 d, double theta)
{
    // The value is 3.2 high and sits S off the line. The tolerances are 1.6 high and start where
    // the value's width ends along θ, the lower 0.7k and the upper 3.1k off the line.
    Text(w, t.value, d + w.S * Normal(theta), theta, 3.2);
    if (!t.tolerances) return;
    const Vec2 e = d + (Chars(t.value) * w.C) * UnitDir(theta);
    Text(w, t.lower, e + (0.7 * w.k) * Normal(theta), theta, 1.6);
    Text(w, t.upper, e + (3.1 * w.k) * Normal(theta), theta, 1.6);
}

} // namespace

void WriteDxfArrowLine(DxfWriter& w, double ax, double ay, double bx, double by)
{
    // The head's tip is at b, its base L back towards a, with corners H to each side; then comes
    // the shaft a–b.
    const Vec2 a{ax, ay}, b{bx, by};
    const Vec2 u = UnitBetween(a, b);
    Head(w, b, b - w.L * u, Left(u));
    Seg(w, a, b);
}

namespace {

void ArrowLine(DxfWriter& w, Vec2 a, Vec2 b) { WriteDxfArrowLine(w, a.x, a.y, b.x, b.y); }

} // namespace

double WriteDxfDimensionLine(DxfWriter& w, double f1x, double f1y, double f2x, double f2y, double dx, double dy,
                             double width)
{
    Vec2 f1{f1x, f1y}, f2{f2x, f2y};
    const Vec2 d{dx, dy};
    // f1 becomes the foot nearer the text point d, so the foot on d's side is f1 in the cases
    // below.
    if (PointDist(f1, d) > PointDist(f2, d)) std::swap(f1, f2);
    const ReadableAngle readable = ReadableTextAngle(f1.x, f1.y, f2.x, f2.y);
    const Vec2 u = UnitBetween(f1, f2);
    const int side = FootSideOfSegment(f1.x, f1.y, f2.x, f2.y, d.x, d.y);
    const Vec2 n = Left(u);
    // When the side test returns 0, the line runs foot to foot and each head has its base inside
    // the segment.
    if (side == 0) { // heads inside, pointing outwards
        Seg(w, f1, f2);
        Head(w, f1, f1 + w.L * u, n, true);
        Head(w, f2, f2 - w.L * u, n, true);
        return readable.angle;
    }
    // When the readable angle is not kept, the line reaches a further text width past d.
    const double turned = readable.kept ? 0.0 : width;
    if (side < 0)
        Seg(w, f1 - (PointDist(f1, d) + turned) * u, f2 + w.E * u);
    else
        Seg(w, f1 - w.E * u, f2 + (PointDist(f2, d) + turned) * u);
    Head(w, f1, f1 - w.L * u, n, true); // heads outside, pointing inwards
    Head(w, f2, f2 + w.L * u, n, true);
    return readable.angle;
}

void WriteDxfAngleArc(DxfWriter& w, double vx, double vy, double a1, double a2, double tx, double ty, double halfWidth)
{
    const Vec2 v{vx, vy}, t{tx, ty};
    double r = PointDist(v, t);
    // A text point on the vertex would give radius 0, so a radius under 0.0001 becomes 0.00005.
    if (r < 0.0001) r = 0.00005;
    WriteDxfArc(w, 0, v.x, v.y, r, a1, a2);
    const Vec2 e1 = v + r * UnitDir(a1), e2 = v + r * UnitDir(a2);
    const Vec2 ccw1 = Left(UnitDir(a1)), ccw2 = Left(UnitDir(a2));
    // When the text direction lies inside the arc's span, the heads sit at both ends with their
    // bodies inside the arc.
    if (PseudoAngleInArc(v.x, v.y, a1, a2, t.x, t.y)) {
        Head(w, e1, ccw1);
        Head(w, e2, -1.0 * ccw2);
        return;
    }
    const double phi = std::atan2(t.y - v.y, t.x - v.x);
    // beta is half the text width as an angle at radius r, and alpha is 1.5·O as an angle.
    const double beta = std::atan(halfWidth / r), alpha = std::atan(1.5 * w.O / r);
    // Outside the span, the arc is extended from the nearer end to the text direction, less beta,
    // and beyond the far end by alpha; the heads then face inwards from outside. For r = 10 and
    // halfWidth = 1, beta = atan 0.1 ≈ 0.0997 rad.
    if (PointDist(t, e1) < PointDist(t, e2)) {
        WriteDxfArc(w, 0, v.x, v.y, r, phi - beta, a2);
        WriteDxfArc(w, 0, v.x, v.y, r, a1, a2 + alpha);
    } else {
        WriteDxfArc(w, 0, v.x, v.y, r, a1 - alpha, a2);
        WriteDxfArc(w, 0, v.x, v.y, r, a1, phi + beta);
    }
    Head(w, e1, -1.0 * ccw1);
    Head(w, e2, ccw2);
}

namespace {

double DimLine(DxfWriter& w, Vec2 f1, Vec2 f2, Vec2 d, double width)
{
    return WriteDxfDimensionLine(w, f1.x, f1.y, f2.x, f2.y, d.x, d.y, width);
}

} // namespace

void WriteDxfLinearDimension(DxfWriter& w, const EntityBody& b)
{
    // The body holds the text point D at 0, the measured points at 8 and 16, the direction U at 24
    // and the texts from 40.
    const Vec2 d = At(b, 0), u = At(b, 24);
    const DimTexts t = TextsAt(w, b, 40);
    Vec2 feet[2];
    for (int i = 0; i < 2; ++i) {
        const Vec2 p = At(b, 8 + 8 * i);
        // Along U from the measured point to the dimension line.
        const double s = u.x * (d.x - p.x) + u.y * (d.y - p.y);
        feet[i] = p + s * u;
        if (std::fabs(s) > GeometryTolerance) {
            if (s > 0)
                Seg(w, p + w.G * u, p + (s + w.O) * u);
            else
                Seg(w, p - w.G * u, p + (s - w.O) * u);
        }
    }
    // The dimension line gets the text width, so it can reach under turned text; the angle it
    // returns orients the texts.
    const double theta = DimLine(w, feet[0], feet[1], d, Width(w, t));
    ValueAndTolerances(w, t, d, theta);
}

void WriteDxfChamferDimension(DxfWriter& w, const EntityBody& b)
{
    Vec2 d = At(b, 0);
    const Vec2 p1 = At(b, 8), p2 = At(b, 16), u = At(b, 24);
    const std::string value = GetString(w.model, BodyInt32(b, 40));
    const Vec2 across = Left(u);
    Vec2 x;
    // X is where the line p1–p2 meets the line through D across U; the factor 100 only makes the
    // second point. Parallel lines write the text alone, readable across U.
    if (!IntersectLineLine(p1.x, p1.y, p2.x, p2.y, d.x, d.y, d.x + 100 * across.x, d.y + 100 * across.y, &x.x, &x.y)) {
        const ReadableAngle r = ReadableTextAngle(0, 0, across.x, across.y);
        Text(w, value, d + w.S * Normal(r.angle), r.angle, 3.2);
        return;
    }
    // D on X would give a zero-length arrow, so D is moved 0.1 across.
    if (PointDist(x, d) < GeometryTolerance) d = d + 0.1 * across;
    const ReadableAngle r = ReadableTextAngle(x.x, x.y, d.x, d.y);
    // When the angle is kept, the arrow's tail starts past D by the value's byte width, so the
    // shaft also runs under the text.
    if (r.kept)
        ArrowLine(w, d + (Bytes(value) * w.C) * UnitBetween(x, d), x);
    else
        ArrowLine(w, d, x);
    // When D's foot falls beyond p1 (-1) or p2 (1), a line along U joins that end, G off it, to O
    // past X. A foot inside draws none.
    const int side = FootSideOfSegment(p1.x, p1.y, p2.x, p2.y, d.x, d.y);
    if (side == -1) Seg(w, p1 - w.G * u, x - w.O * u);
    if (side == 1) Seg(w, p2 + w.G * u, x + w.O * u);
    Text(w, value, d + w.S * Normal(r.angle), r.angle, 3.2);
}

void WriteDxfRadiusDimension(DxfWriter& w, bool smallRadius, const EntityBody& b)
{
    // The body holds the text point p at 0, the center q at 8, the radius at 16, a start offset e
    // at 20 and the string at 32.
    Vec2 p = At(b, 0);
    const Vec2 q = At(b, 8);
    const double r = BodyFloat(b, 16), e = BodyFloat(b, 20);
    const std::string value = GetString(w.model, BodyInt32(b, 32));
    // Equal points would give no direction, so p is moved one unit in x.
    if (p.x == q.x && p.y == q.y) p.x += 1;
    double theta = 0;
    if (smallRadius) {
        // For a small radius, the arrow runs from p (pulled back by the text width when kept)
        // through the center to the far side of the circle, with its tip there.
        const Vec2 u = UnitBetween(p, q);
        const Vec2 far = q + r * u;
        const ReadableAngle ra = ReadableTextAngle(far.x, far.y, q.x, q.y);
        theta = ra.angle;
        ArrowLine(w, p - (ra.kept ? Bytes(value) * w.C : 0.0) * u, far);
    } else {
        const Vec2 u = UnitBetween(q, p);
        const Vec2 from = e != 0 ? q + e * u : q;
        const Vec2 edge = q + r * u;
        const ReadableAngle ra = ReadableTextAngle(from.x, from.y, edge.x, edge.y);
        theta = ra.angle;
        // For a text point outside the circle, a line joins from and the circle edge, and the
        // arrow comes in from beyond p; a text point inside gives one arrow from from to the edge.
        if (PointDist(q, p) > r) {
            Seg(w, from, edge);
            ArrowLine(w, p + (ra.kept ? Bytes(value) * w.C : 0.0) * u, edge);
        } else {
            ArrowLine(w, from, edge);
        }
    }
    Text(w, value, p + w.S * Normal(theta), theta, 3.2);
}

void WriteDxfDiameterDimension(DxfWriter& w, const EntityBody& b)
{
    const Vec2 p = At(b, 0), q = At(b, 8);
    const double r = BodyFloat(b, 16);
    const DimTexts t = TextsAt(w, b, 32);
    // A text point on the center falls back to the x direction. The line spans the diameter
    // through p's direction and gets the text width.
    const Vec2 u = PointDist(q, p) < GeometryTolerance ? Vec2{1, 0} : UnitBetween(q, p);
    const double theta = DimLine(w, q + r * u, q - r * u, p, Width(w, t));
    ValueAndTolerances(w, t, p, theta);
}

void WriteDxfAngleDimension(DxfWriter& w, const EntityBody& b)
{
    // The body holds the text point t at 0, the vertex v at 8, angles at 16 and 20, extension
    // lengths at 24 and 28, and texts from 40.
    Vec2 t = At(b, 0);
    const Vec2 v = At(b, 8);
    const double a1 = BodyFloat(b, 16), a2 = BodyFloat(b, 20);
    const double ext[2] = {BodyFloat(b, 24), BodyFloat(b, 28)};
    const DimTexts texts = TextsAt(w, b, 40);
    // t on v would give radius 0, so t is moved 0.1 along the bisector.
    if (PointDist(v, t) < GeometryTolerance) t = t + 0.1 * UnitDir((a1 + a2) / 2);
    const double r = PointDist(v, t);
    const int chars = Chars(texts.value);
    const double h = chars * 1.6 * w.k;
    double phi = std::atan2(t.y - v.y, t.x - v.x);
    // phi lies in [0, 2π). In the upper half the text turns to phi − 90°, moves out by k and back
    // by h; in the lower half it turns to phi − 270° and moves in by 2k. Both phi = 90° and phi =
    // 270° give θ = 0.
    if (phi < 0) phi += kTwoPi;
    double theta;
    Vec2 start;
    if (phi < kPi) {
        theta = phi - kHalfPi;
        start = t + w.k * UnitDir(phi) + h * UnitDir(phi + kHalfPi);
    } else {
        theta = phi - kThreeHalfPi;
        start = t - (2 * w.k) * UnitDir(phi) + h * UnitDir(phi - kHalfPi);
    }
    WriteDxfAngleArc(w, v.x, v.y, a1, a2, t.x, t.y, 0.5 * chars * w.C);
    const double angles[2] = {a1, a2};
    for (int i = 0; i < 2; ++i) {
        // The extension runs from the stored length to O past the arc on the far side. It is
        // skipped within 0.1 of r.
        if (std::fabs(r - ext[i]) <= 0.1) continue;
        const Vec2 dir = UnitDir(angles[i]);
        Seg(w, v + ext[i] * dir, v + (ext[i] >= r ? r - w.O : r + w.O) * dir);
    }
    Text(w, texts.value, start, theta, 3.2);
    if (!texts.tolerances) return;
    // The tolerances start at t plus half the value's width, with integer halving: 5 characters
    // give 2·C.
    const Vec2 e = t + ((chars / 2) * w.C) * UnitDir(theta);
    Text(w, texts.lower, e + (0.7 * w.k) * Normal(theta), theta, 1.6);
    Text(w, texts.upper, e + (3.1 * w.k) * Normal(theta), theta, 1.6);
}

void WriteDxfCoordinateDimension(DxfWriter& w, const EntityBody& b)
{
    const Vec2 t = At(b, 0), p = At(b, 8);
    const std::string xText = GetString(w.model, BodyInt32(b, 16)), yText = GetString(w.model, BodyInt32(b, 20));
    // The arrow runs from t to p. The shelf runs from t away from p for the x text's byte width,
    // and both texts start at the shelf's left end, x text 4.7k above and y text S above.
    ArrowLine(w, t, p);
    const double width = Bytes(xText) * w.C;
    const double shelf = p.x > t.x ? t.x - width : t.x + width;
    const double from = p.x > t.x ? t.x - width : t.x;
    Seg(w, t, {shelf, t.y});
    Text(w, xText, {from, t.y + 4.7 * w.k}, 0, 3.2);
    Text(w, yText, {from, t.y + w.S}, 0, 3.2);
}

void WriteDxfDimensionKind22(DxfWriter& w, int mode, const EntityBody& b)
{
    // The mode comes from the header's line type field: 0 right, 2 left, 1 up, 3 down. Other
    // values write nothing. g is the body's length times k.
    if (mode < 0 || mode > 3) return;
    const Vec2 p0 = At(b, 0), p1 = At(b, 8), p2 = At(b, 16);
    const double g = BodyFloat(b, 24) * w.k;
    const std::string text = GetString(w.model, BodyInt32(b, 36));
    Vec2 end, from, at;
    double angle = 0;
    bool bent = false;
    switch (mode) {
    case 0:
        end = {p0.x + g, p0.y}, from = {p1.x + w.G, p1.y}, bent = p1.y != p0.y;
        at = {p0.x, p0.y + w.S};
        break;
    case 2:
        end = {p0.x - g, p0.y}, from = {p1.x - w.G, p1.y}, bent = p1.y != p0.y;
        at = {end.x, p0.y + w.S};
        break;
    case 1:
        end = {p0.x, p0.y + g}, from = {p1.x, p1.y + w.G}, bent = p1.x != p0.x;
        at = {p0.x - w.S, p0.y}, angle = kHalfPi;
        break;
    default:
        end = {p0.x, p0.y - g}, from = {p1.x, p1.y - w.G}, bent = p1.x != p0.x;
        at = {p0.x - w.S, end.y}, angle = kHalfPi;
        break;
    }
    // When p1 is not level with p0 in the mode's direction, the line bends from p1 (G off) through
    // p2 and p0 to the end; otherwise one straight line runs.
    if (bent) {
        Seg(w, from, p2);
        Seg(w, p2, p0);
        Seg(w, p0, end);
    } else {
        Seg(w, from, end);
    }
    Text(w, text, at, angle, 3.2);
}

void WriteDxfDimensionKind23(DxfWriter& w, const EntityBody& b)
{
    // The body holds y1 at 4, x at 8, y2 at 12 and texts from 36. The text reads upwards from y1
    // at x − S, and the tolerances follow after its width n.
    const double y1 = BodyFloat(b, 4), x = BodyFloat(b, 8), y2 = BodyFloat(b, 12);
    const DimTexts t = TextsAt(w, b, 36);
    const double n = Chars(t.value) * w.C;
    // The line runs from G off y2 to y1; when y2 is below y1 it reaches y1 plus the full text
    // width instead.
    if (y2 >= y1)
        Seg(w, {x, y2 - w.G}, {x, y1});
    else
        Seg(w, {x, y2 + w.G}, {x, y1 + Width(w, t)});
    Text(w, t.value, {x - w.S, y1}, kHalfPi, 3.2);
    if (!t.tolerances) return;
    Text(w, t.lower, {x - 0.7 * w.k, y1 + n}, kHalfPi, 1.6);
    Text(w, t.upper, {x - 3.1 * w.k, y1 + n}, kHalfPi, 1.6);
}

void WriteDxfDimensionKind24(DxfWriter& w, const EntityBody& b)
{
    // The horizontal counterpart of kind 23, with x1 at 0, x2 at 8, y at 12 and texts from 36; the
    // text reads from x1 at y + S.
    const double x1 = BodyFloat(b, 0), x2 = BodyFloat(b, 8), y = BodyFloat(b, 12);
    const DimTexts t = TextsAt(w, b, 36);
    const double n = Chars(t.value) * w.C;
    if (x2 >= x1)
        Seg(w, {x2 - w.G, y}, {x1, y});
    else
        Seg(w, {x2 + w.G, y}, {x1 + Width(w, t), y});
    Text(w, t.value, {x1, y + w.S}, 0, 3.2);
    if (!t.tolerances) return;
    Text(w, t.lower, {x1 + n, y + 0.7 * w.k}, 0, 1.6);
    Text(w, t.upper, {x1 + n, y + 3.1 * w.k}, 0, 1.6);
}

void WriteDxfLeaderNote(DxfWriter& w, const EntityBody& b)
{
    const Vec2 n = At(b, 0), m = At(b, 8);
    const std::string text = GetString(w.model, BodyInt32(b, 16));
    ArrowLine(w, n, m);
    // The shelf runs the text's width to the right when m is left of or under n, otherwise to the
    // left. The text starts at the shelf's left end.
    const double width = Chars(text) * w.C;
    const double x = m.x <= n.x ? n.x : n.x - width;
    Seg(w, n, {m.x <= n.x ? n.x + width : n.x - width, n.y});
    Text(w, text, {x, n.y + w.S}, 0, 3.2);
}

void WriteDxfArrowOneSegment(DxfWriter& w, const EntityBody& b) { ArrowLine(w, At(b, 0), At(b, 8)); }

void WriteDxfArrowTwoSegments(DxfWriter& w, const EntityBody& b)
{
    const Vec2 end = At(b, 0), head = At(b, 8), bend = At(b, 16);
    // The arrow runs bend–head with its tip at head, plus the plain segment end–bend.
    ArrowLine(w, bend, head);
    Seg(w, end, bend);
}

void WriteDxfArrowThreeSegments(DxfWriter& w, const EntityBody& b)
{
    const Vec2 end = At(b, 0), head = At(b, 8), bend1 = At(b, 16), bend2 = At(b, 24);
    ArrowLine(w, bend1, head);
    Seg(w, bend1, bend2);
    Seg(w, end, bend2);
}

void WriteDxfBalloon(DxfWriter& w, const EntityBody& b)
{
    const Vec2 q = At(b, 0), m = At(b, 8);
    // The body holds the center q at 0, the arrow tip m at 8, the radius at 16 and the string at
    // 20. The arrow leaves the circle on the side towards m.
    const double r = BodyFloat(b, 16);
    const std::string text = GetString(w.model, BodyInt32(b, 20));
    ArrowLine(w, q + r * UnitBetween(q, m), m);
    const int n = Chars(text);
    if (n > 0) {
        // h = 1.6r/n, so for r = 8 and 4 characters h = 3.2 and the text starts at (q.x − 6.4, q.y
        // − 1.6). The height is divided by k when k is non-zero.
        const double h = 1.6 * r / n;
        Text(w, text, {q.x - 0.8 * r, q.y - h / 2}, 0, w.k != 0 ? h / w.k : h);
    }
    WriteDxfCircle(w, 0, q.x, q.y, r);
}

void WriteDxfDimensionOrNote(DxfWriter& w, EntityHeader header, const EntityBody& body)
{
    // Kinds not listed write nothing. A note writes its text at the body's x, y, angle and height,
    // the layout the DWG import also fills.
    switch (HeaderKind(header)) {
    case KindLinearDim: WriteDxfLinearDimension(w, body); break;
    case KindChamferDim: WriteDxfChamferDimension(w, body); break;
    case KindRadiusDim: WriteDxfRadiusDimension(w, HeaderSmallRadius(header), body); break;
    case KindDiameterDim: WriteDxfDiameterDimension(w, body); break;
    case KindAngleDim: WriteDxfAngleDimension(w, body); break;
    case KindCoordinateDim: WriteDxfCoordinateDimension(w, body); break;
    case KindLegacyDim22: WriteDxfDimensionKind22(w, HeaderLineType(header), body); break;
    case KindLegacyDim23: WriteDxfDimensionKind23(w, body); break;
    case KindLegacyDim24: WriteDxfDimensionKind24(w, body); break;
    case KindNote:
        WriteDxfText(w, GetString(w.model, BodyInt32(body, 16)), BodyFloat(body, 0), BodyFloat(body, 4),
                     BodyFloat(body, 8), BodyFloat(body, 12));
        break;
    case KindLeaderNote: WriteDxfLeaderNote(w, body); break;
    case KindArrow1: WriteDxfArrowOneSegment(w, body); break;
    case KindArrow2: WriteDxfArrowTwoSegments(w, body); break;
    case KindArrow3: WriteDxfArrowThreeSegments(w, body); break;
    case KindBalloon: WriteDxfBalloon(w, body); break;
    default: break;
    }
}
