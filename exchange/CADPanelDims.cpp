// The preview's drawing of dimensions, leaders, arrows and balloons: lines, arcs, arrowheads and
// texts whose sizes all follow the dimension scale.
#include "exchange/CADPanel.h"

#include "model/Geometry.h"
#include "model/Vec2.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <numbers>

namespace {

double Dist(Vec2 a, Vec2 b) { return std::hypot(b.x - a.x, b.y - a.y); }
// Unit vector at an angle in radians measured counter-clockwise from +x; for example, Dir(kPi / 2)
// is (0, 1).
Vec2 Dir(double angle) { return {std::cos(angle), std::sin(angle)}; }

// Unit vector from a to b (a zero length divides by 1e-5).
Vec2 UnitOf(Vec2 a, Vec2 b)
{
    double len = Dist(a, b);
    if (len == 0) len = 1e-5;
    return {(b.x - a.x) / len, (b.y - a.y) / len};
}

// -1 when the foot of p on the line a-b lies before a, 1 beyond b, else 0 (0 also for a segment
// whose squared length is below 0.00005).
int FootSide(Vec2 a, Vec2 b, Vec2 p)
{
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    if (len2 < GeometryTolerance) return 0;
    // t is the position of p's foot along a-b, scaled so that a is 0 and b is 1. For example, a =
    // (0,0), b = (10,0) and p = (12,3) give t = 120 / 100 = 1.2, so the result is 1.
    const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
    return t < 0 ? -1 : t > 1 ? 1 : 0;
}

double DirectionOf(Vec2 c, Vec2 p)
{
    // atan2 returns (-π, π], and a negative angle gains a full turn so that results lie in [0,
    // 2π). A point straight below c gives -π/2 and then 3π/2.
    double a = std::atan2(p.y - c.y, p.x - c.x);
    if (a < 0) a += 2 * kPi;
    return a;
}

} // namespace

// Estimated width is the byte count times FCharWidth. A character stored in several bytes
// therefore adds several widths.
double CADPanel::TextWidth(const std::string& text) const { return static_cast<double>(text.size()) * FDim.FCharWidth; }

// A head with its tip at T pointing along (ux, uy); strokeAngle is the direction of a type-10 stroke.
void CADPanel::DrawHead(Canvas& c, double tx, double ty, double ux, double uy, int type, double strokeAngle)
{
    // n is u turned a quarter turn counter-clockwise. The base sits FArrowLength behind the tip,
    // and a and b lie FArrowHalfWidth to either side of it, so t-a-b is the arrowhead triangle
    // with its body behind the tip.
    const Vec2 t{tx, ty}, u{ux, uy}, n{-uy, ux};
    const Vec2 base = t - FDim.FArrowLength * u;
    const Vec2 a = base + FDim.FArrowHalfWidth * n, b = base - FDim.FArrowHalfWidth * n;
    // Types 4 and 7 draw a dot of radius 0.6 × dim scale at the tip, 6 a filled triangle, 9 two
    // open strokes, 11 a closed outline and 10 one oblique stroke. Any other type draws nothing.
    switch (type) {
    case 4:
    case 7: DispCircle(c, tx, ty, 0.6 * FDim.FDimScale); break;
    case 6: {
        // Canvas::Polygon takes pixels, so each corner goes through DispPos and PreviewPixel here
        // instead of the clipped DispLine path.
        CanvasPoint pts[3];
        const Vec2 corners[3] = {t, a, b};
        for (int i = 0; i < 3; ++i) {
            double X, Y;
            DispPos(corners[i].x, corners[i].y, X, Y);
            pts[i] = CanvasPoint{PreviewPixel(X), PreviewPixel(Y)};
        }
        // The brush is filled only for this polygon and is set back to hollow so that later shapes
        // are not filled.
        c.SetBrush(FPenColor, true);
        c.Polygon(pts, 3);
        c.SetBrush(FPenColor, false);
        break;
    }
    case 9:
    case 11:
        DispLine(c, t.x, t.y, a.x, a.y);
        DispLine(c, t.x, t.y, b.x, b.y);
        if (type == 11) DispLine(c, a.x, a.y, b.x, b.y);
        break;
    case 10: {
        // d is half the arrow length along strokeAngle, so the stroke is FArrowLength long and
        // centred on the tip.
        const Vec2 d = (FDim.FArrowLength / 2) * Dir(strokeAngle);
        DispLine(c, tx - d.x, ty - d.y, tx + d.x, ty + d.y);
        break;
    }
    default: break;
    }
}

void CADPanel::DispArrow(Canvas& c, double x1, double y1, double x2, double y2, int type)
{
    // The shaft is drawn first, then a head at (x2, y2) pointing away from (x1, y1). A shaft
    // shorter than GeometryTolerance keeps the fallback direction (-1, 0).
    DispLine(c, x1, y1, x2, y2);
    Vec2 u{-1, 0};
    if (Dist({x1, y1}, {x2, y2}) >= GeometryTolerance) u = UnitOf({x1, y1}, {x2, y2});
    // acos(ux) lies in [0, π] whatever the sign of uy, so shafts along (0,1) and (0,-1) both get a
    // stroke at 3π/4. A shaft along +x gets π/4.
    DrawHead(c, x2, y2, u.x, u.y, type, std::acos(std::clamp(u.x, -1.0, 1.0)) + kPi / 4);
}

bool CADPanel::DimVector(double x1, double y1, double x2, double y2, double& angle)
{
    // An angle above π/2 up to 3π/2 loses half a turn and returns false, so text never runs upside
    // down. For example, π becomes 0 with false, while π/4 stays π/4 with true.
    angle = PseudoAngleToAngle(PseudoAngleOfDirection(x1, y1, x2, y2));
    if (angle > kPi / 2 && angle <= 3 * kPi / 2) {
        angle -= kPi;
        return false;
    }
    return true;
}

double CADPanel::DispDblArrow(Canvas& c, double x1, double y1, double x2, double y2, double tx, double ty,
                              double gap, int arrow1, int arrow2)
{
    Vec2 p1{x1, y1}, p2{x2, y2};
    const Vec2 t{tx, ty};
    // p1 becomes the end nearer the text point t, and the arrow types swap with it. After this, a
    // foot of t outside the segment can only lie before p1, because the nearer end is also the
    // nearer end along the line.
    if (Dist(t, p1) > Dist(t, p2)) {
        std::swap(p1, p2);
        std::swap(arrow1, arrow2);
    }
    double a = 0;
    const bool readable = DimVector(p1.x, p1.y, p2.x, p2.y, a);
    const Vec2 u = UnitOf(p1, p2);
    double m = FDim.FArrowLength;
    // Text between the ends: only the segment is drawn, and m stays positive so the heads sit
    // inside with their tips at the ends.
    if (FootSide(p1, p2, t) == 0) {
        DispLine(c, p1.x, p1.y, p2.x, p2.y);
    } else {
        // The line reaches back to about t. When DimVector flipped the angle, the text runs from t
        // away from p1, so gap (the text width from the callers) is added to reach under it.
        const double d = Dist(t, p1) + (readable ? 0.0 : gap);
        const Vec2 from = p1 - d * u, to = p2 + FDim.FRunOut * u;
        DispLine(c, from.x, from.y, to.x, to.y);
        // Text outside: the line also runs FRunOut past p2, and the negative m turns both heads so
        // they point inward with their bodies outside.
        m = -FDim.FArrowLength;
    }
    // Heads outward (m > 0) or inward (m < 0): the tip at the end, the base m along the line.
    const double sign = m > 0 ? 1.0 : -1.0;
    DrawHead(c, p1.x, p1.y, -sign * u.x, -sign * u.y, arrow1, a + kPi / 4);
    DrawHead(c, p2.x, p2.y, sign * u.x, sign * u.y, arrow2, a + kPi / 4);
    // Returns the readable angle so callers can orient and lift the text along it.
    return a;
}

void CADPanel::DispArcArrow(Canvas& c, double cx, double cy, double start, double end, double tx, double ty,
                            double gap, int arrow1, int arrow2)
{
    const Vec2 C{cx, cy}, T{tx, ty};
    // The radius comes from the text point. Under 0.01 it is replaced by GeometryTolerance so that
    // a zero radius is never drawn.
    double R = Dist(T, C);
    if (R < 0.01) R = GeometryTolerance;
    DispArc(c, cx, cy, R, start, end);
    const Vec2 S = C + R * Dir(start), E = C + R * Dir(end);
    const Vec2 tS = Dir(start + kPi / 2), tE = Dir(end + kPi / 2); // counter-clockwise tangents
    // Text inside the angle range: the tips point outward along the tangents, with the bodies
    // inside the arc.
    if (PseudoAngleInArc(cx, cy, start, end, tx, ty)) {
        DrawHead(c, S.x, S.y, -tS.x, -tS.y, arrow1, start - kPi / 4);
        DrawHead(c, E.x, E.y, tE.x, tE.y, arrow2, end - kPi / 4);
        return;
    }
    // e and g are the run-out and gap turned into angles at radius R. For example, R = 50 and
    // FRunOut = 5 give e ≈ 0.0997.
    const double e = std::atan(FDim.FRunOut / R), g = std::atan(gap / R), theta = DirectionOf(C, T);
    double s1, e1, s2, e2;
    // Text nearer the end: the arc gets a run-out before start and is continued from end to the
    // text direction plus the gap. Otherwise the mirror case applies. The heads then point inward.
    if (Dist(T, S) >= Dist(T, E)) {
        s1 = start - e, e1 = start, s2 = end, e2 = theta + g;
    } else {
        s1 = theta - g, e1 = start, s2 = end, e2 = end + e;
    }
    NormalizeArcAngles(&s1, &e1);
    NormalizeArcAngles(&s2, &e2);
    DispArc(c, cx, cy, R, s1, e1);
    DispArc(c, cx, cy, R, s2, e2);
    DrawHead(c, S.x, S.y, tS.x, tS.y, arrow1, start - kPi / 4);
    DrawHead(c, E.x, E.y, -tE.x, -tE.y, arrow2, end - kPi / 4);
}

void CADPanel::DispDim(Canvas& c, const TDrawBase& r)
{
    const Vec2 p1{Pt(r.P1).X, Pt(r.P1).Y};
    // V[0] is the direction of the extension lines. Each measured point is moved along u until its
    // u-coordinate equals P1's, so the dimension line passes through P1 perpendicular to u.
    const Vec2 u = Dir(r.V[0]);
    Vec2 q[2];
    const std::int32_t measured[2] = {r.P2, r.P3};
    for (int i = 0; i < 2; ++i) {
        const Vec2 p{Pt(measured[i]).X, Pt(measured[i]).Y};
        // Example: u = (0,1), P1 = (5,10) and p = (0,0) give o = 10 and q = (0,10). The extension
        // line then runs from (0, ds) to (0, 10 + 5ds).
        const double o = (p1.x - p.x) * u.x + (p1.y - p.y) * u.y;
        q[i] = p + o * u;
        // No extension line is drawn for a point already on the dimension line. sg sends FExtGap
        // and FExtOver the way o points.
        if (std::fabs(o) > GeometryTolerance) {
            const double sg = o > 0 ? 1.0 : -1.0;
            const Vec2 from = p + (FDim.FExtGap * sg) * u, to = p + (o + FDim.FExtOver * sg) * u;
            DispLine(c, from.x, from.y, to.x, to.y);
        }
    }
    // P1 is the text point, and the text width is the gap used when the text reads reversed.
    const double a = DispDblArrow(c, q[0].x, q[0].y, q[1].x, q[1].y, p1.x, p1.y, TextWidth(r.Text), r.Arrow1, r.Arrow2);
    // The text sits FTextLift to the left of its reading direction at 3.2 × dim scale high.
    const Vec2 at = p1 + FDim.FTextLift * Dir(a + kPi / 2);
    DispText(c, at.x, at.y, a, 3.2 * FDim.FDimScale, r.Text);
}

void CADPanel::DispDimPie(Canvas& c, const TDrawBase& r)
{
    const Vec2 p1{Pt(r.P1).X, Pt(r.P1).Y}, p2{Pt(r.P2).X, Pt(r.P2).Y};
    // P2 is the centre and V[0] the radius. The diameter line runs through the centre toward the
    // text point P1, and coincident points fall back to horizontal.
    const double rad = r.V[0];
    Vec2 u{1, 0};
    if (Dist(p1, p2) >= GeometryTolerance) u = UnitOf(p2, p1);
    const Vec2 a1 = p2 + rad * u, a2 = p2 - rad * u;
    const double a = DispDblArrow(c, a1.x, a1.y, a2.x, a2.y, p1.x, p1.y, TextWidth(r.Text), r.Arrow1, r.Arrow2);
    const Vec2 at = p1 + FDim.FTextLift * Dir(a + kPi / 2);
    DispText(c, at.x, at.y, a, 3.2 * FDim.FDimScale, r.Text);
}

void CADPanel::DispDimR(Canvas& c, const TDrawBase& r)
{
    Vec2 p1{Pt(r.P1).X, Pt(r.P1).Y};
    const Vec2 p2{Pt(r.P2).X, Pt(r.P2).Y};
    // Coincident text point and centre would give no direction, so P1 is moved one unit in x.
    if (p1.x == p2.x && p1.y == p2.y) p1.x += 1;
    const Vec2 u = UnitOf(p1, p2);
    // e lies on the circle of radius V[0] on the far side of the centre from P1, so the leader
    // crosses the centre.
    const Vec2 e = p2 + r.V[0] * u;
    double a = 0;
    const bool readable = DimVector(e.x, e.y, p2.x, p2.y, a);
    // With readable text, the leader starts a text width further back from P1 so that it runs
    // under the text.
    const Vec2 from = readable ? p1 - TextWidth(r.Text) * u : p1;
    DispArrow(c, from.x, from.y, e.x, e.y, r.Arrow1);
    const Vec2 at = p1 + FDim.FTextLift * Dir(a + kPi / 2);
    DispText(c, at.x, at.y, a, 3.2 * FDim.FDimScale, r.Text);
}

void CADPanel::DispDimRin(Canvas& c, const TDrawBase& r)
{
    Vec2 p1{Pt(r.P1).X, Pt(r.P1).Y};
    const Vec2 p2{Pt(r.P2).X, Pt(r.P2).Y};
    if (p1.x == p2.x && p1.y == p2.y) p1.x += 1;
    const Vec2 u = UnitOf(p2, p1);
    const double d = Dist(p1, p2), rad = r.V[0], w = r.V[1];
    // u points from centre P2 toward P1. The line starts at w along u when V[1] is positive,
    // otherwise at the centre, and rp is the circle point facing P1.
    const Vec2 s = w > 0 ? p2 + w * u : p2, rp = p2 + rad * u;
    double a = 0;
    const bool readable = DimVector(s.x, s.y, rp.x, rp.y, a);
    // Text outside the circle: a plain line runs to rp, and a leader from the text (lengthened
    // under readable text) points inward at rp. Otherwise an arrow points outward from s to rp.
    if (rad < d) {
        DispLine(c, s.x, s.y, rp.x, rp.y);
        const Vec2 from = readable ? p1 + TextWidth(r.Text) * u : p1;
        DispArrow(c, from.x, from.y, rp.x, rp.y, r.Arrow1);
    } else {
        DispArrow(c, s.x, s.y, rp.x, rp.y, r.Arrow1);
    }
    const Vec2 at = p1 + FDim.FTextLift * Dir(a + kPi / 2);
    DispText(c, at.x, at.y, a, 3.2 * FDim.FDimScale, r.Text);
}

void CADPanel::DispDimCf(Canvas& c, const TDrawBase& r)
{
    Vec2 p1{Pt(r.P1).X, Pt(r.P1).Y};
    const Vec2 p2{Pt(r.P2).X, Pt(r.P2).Y}, p3{Pt(r.P3).X, Pt(r.P3).Y};
    const Vec2 u = UnitOf(p2, p3), n{-u.y, u.x};
    const Vec2 x = p2 + ((p1.x - p2.x) * u.x + (p1.y - p2.y) * u.y) * u; // the foot of P1 on the line
    // A text point on the line itself is moved 0.1 along the normal so the leader keeps a
    // direction.
    if (Dist(p1, x) < GeometryTolerance) p1 = p1 + 0.1 * n;
    double a = 0;
    const bool readable = DimVector(x.x, x.y, p1.x, p1.y, a);
    const Vec2 from = readable ? p1 + TextWidth(r.Text) * UnitOf(x, p1) : p1;
    DispArrow(c, from.x, from.y, x.x, x.y, r.Arrow1);
    // A foot outside P2-P3 gets an extension line from the nearer end, starting FExtGap past it
    // and reaching FExtOver beyond the foot.
    const int side = FootSide(p2, p3, p1);
    if (side < 0) {
        const Vec2 e1 = p2 - FDim.FExtGap * u, e2 = x - FDim.FExtOver * u;
        DispLine(c, e1.x, e1.y, e2.x, e2.y);
    } else if (side > 0) {
        const Vec2 e1 = p3 + FDim.FExtGap * u, e2 = x + FDim.FExtOver * u;
        DispLine(c, e1.x, e1.y, e2.x, e2.y);
    }
    const Vec2 at = p1 + FDim.FTextLift * Dir(a + kPi / 2);
    DispText(c, at.x, at.y, a, 3.2 * FDim.FDimScale, r.Text);
}

void CADPanel::DispDimAngl(Canvas& c, const TDrawBase& r)
{
    Vec2 t{Pt(r.P1).X, Pt(r.P1).Y};
    const Vec2 ctr{Pt(r.P2).X, Pt(r.P2).Y};
    // P1 is the text point and P2 the centre. V[0] and V[1] are the start and end angles, and V[2]
    // and V[3] are the extension radii at those angles.
    const double start = r.V[0], end = r.V[1], ds = FDim.FDimScale;
    const double h = TextWidth(r.Text) / 2;
    double R = Dist(t, ctr);
    if (R < GeometryTolerance) {
        t = t + 0.1 * Dir(start + (end - start) / 2);
        R = Dist(t, ctr);
    }
    const double theta = DirectionOf(ctr, t);
    Vec2 at;
    double textAngle = 0;
    // Upper half: the text runs clockwise along the arc, ds outside it. Lower half: it runs
    // counter-clockwise, 2ds inside. In both cases it starts h back so that it is centred on t.
    // For example, θ = π/2 gives horizontal text over t.
    if (theta < kPi) {
        at = t + ds * Dir(theta) + h * Dir(theta + kPi / 2);
        textAngle = theta - kPi / 2;
    } else {
        at = t - (2 * ds) * Dir(theta) + h * Dir(theta - kPi / 2);
        textAngle = theta - 3 * kPi / 2;
    }
    DispArcArrow(c, ctr.x, ctr.y, start, end, t.x, t.y, h, r.Arrow1, r.Arrow2);
    const double exts[2][2] = {{start, r.V[2]}, {end, r.V[3]}};
    for (const auto& ex : exts) {
        const double angle = ex[0], ext = ex[1];
        // An extension line is drawn only when the text radius and V[2] or V[3] differ by more
        // than 0.2. It starts ds from that radius and overshoots the arc by FExtOver. For example,
        // R = 30, ext = 50 and ds = 1 give a line from 49 to 25.
        if (!(std::fabs(R - ext) > 0.2)) continue;
        const double from = R <= ext ? ext - ds : ext + ds;
        const double to = ext >= R ? R - FDim.FExtOver : R + FDim.FExtOver;
        const Vec2 a = ctr + from * Dir(angle), b = ctr + to * Dir(angle);
        DispLine(c, a.x, a.y, b.x, b.y);
    }
    DispText(c, at.x, at.y, textAngle, 3.2 * ds, r.Text);
}

void CADPanel::DispTxArrow(Canvas& c, const TDrawBase& r)
{
    const Vec2 p1{Pt(r.P1).X, Pt(r.P1).Y}, p2{Pt(r.P2).X, Pt(r.P2).Y};
    DispArrow(c, p1.x, p1.y, p2.x, p2.y, r.Arrow1);
    // Text gets a horizontal underline at P1 on the side away from the head. A head to the left or
    // straight up or down puts the text right of P1, otherwise it ends at P1.
    if (r.Text.empty()) return;
    const double tw = TextWidth(r.Text);
    if (p2.x <= p1.x) {
        DispLine(c, p1.x, p1.y, p1.x + tw, p1.y);
        DispText(c, p1.x, p1.y + FDim.FTextLift, 0, 3.2 * FDim.FDimScale, r.Text);
    } else {
        DispLine(c, p1.x, p1.y, p1.x - tw, p1.y);
        DispText(c, p1.x - tw, p1.y + FDim.FTextLift, 0, 3.2 * FDim.FDimScale, r.Text);
    }
}

// Arrows with one (lines 0), two (1) or three (2) lines: P1 end, P2 head, P3 and P4 the bends.
void CADPanel::DispSecAr(Canvas& c, const TDrawBase& r, int lines)
{
    // All four points are read whatever lines is. Any value from 2 up takes the three-line path.
    const TDPoint p1 = Pt(r.P1), p2 = Pt(r.P2), p3 = Pt(r.P3), p4 = Pt(r.P4);
    switch (lines) {
    case 0: DispArrow(c, p1.X, p1.Y, p2.X, p2.Y, r.Arrow1); break;
    case 1:
        DispLine(c, p1.X, p1.Y, p3.X, p3.Y);
        DispArrow(c, p3.X, p3.Y, p2.X, p2.Y, r.Arrow1);
        break;
    default:
        DispLine(c, p1.X, p1.Y, p4.X, p4.Y);
        DispLine(c, p4.X, p4.Y, p3.X, p3.Y);
        DispArrow(c, p3.X, p3.Y, p2.X, p2.Y, r.Arrow1);
        break;
    }
}

void CADPanel::DispBaln(Canvas& c, const TDrawBase& r)
{
    const Vec2 p1{Pt(r.P1).X, Pt(r.P1).Y}, p2{Pt(r.P2).X, Pt(r.P2).Y};
    const double rad = r.V[0];
    // The leader starts on the balloon's circle, in the direction of P2.
    const Vec2 from = p1 + rad * UnitOf(p1, p2);
    DispArrow(c, from.x, from.y, p2.x, p2.y, r.Arrow1);
    if (!r.Text.empty()) {
        // Height shares 2.8 radii among the characters, and the text is vertically centred 0.7
        // radius left of the centre. For example, rad = 5 and "12" give a height of 7 starting at
        // (x - 3.5, y - 3.5).
        const double height = 2.8 * rad / static_cast<double>(r.Text.size());
        DispText(c, p1.x - 0.7 * rad, p1.y - height / 2, 0, height, r.Text);
    }
    DispCircle(c, p1.x, p1.y, rad);
}
