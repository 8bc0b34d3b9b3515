/*
 * Works with circular arcs kept as two ends and a bulge b, the tangent of a quarter of the signed
 * sweep (sweep = 4·atan b, positive counterclockwise). The formulas go through ArcTerms: the sine
 * s and cosine w of half the sweep, and the chord. Points follow a rational quadratic with end
 * weights 1 and middle weight w. Arcs are built from three points, tangents, a centre or angles,
 * and are then projected onto, cut, reversed, complemented (the rest of the circle, bulge 1/b),
 * bounded, offset and transformed.
 */
#include "kernel/curve/BulgeArc.h"

#include <cmath>
#include <utility>
#include <vector>

#include "kernel/curve/AngleFormulas.h"
#include "kernel/curve/BoundingBox.h"
#include "kernel/curve/NumericSolvers.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/curve/Transform2D.h"

namespace {

// The quantities every formula of a bulge arc uses.
struct ArcTerms {
    double b;
    double s; // sine of half the sweep
    double w; // cosine of half the sweep, the middle weight
    double dx;
    double dy;
    double mx;
    double my;
};

ArcTerms Terms(const BulgeArc& arc)
{
    ArcTerms k;
    k.b = arc.bulge;
    // s = 2b/(1+b²) and w = 1 − b·s = (1−b²)/(1+b²) are the sine and cosine of 2·atan b, half the
    // sweep; b = 1, a half circle, gives s = 1 and w = 0.
    k.s = 2.0 * k.b / (1.0 + k.b * k.b);
    k.w = 1.0 - k.b * k.s;
    k.dx = arc.P1.x - arc.P0.x;
    k.dy = arc.P1.y - arc.P0.y;
    k.mx = (arc.P0.x + arc.P1.x) / 2.0;
    k.my = (arc.P0.y + arc.P1.y) / 2.0;
    return k;
}

double Chord(const ArcTerms& k)
{
    return std::hypot(k.dx, k.dy);
}

} // namespace

bool IsStraightBulge(double b)
{
    // For small b, 4b is close to the sweep in radians, so an arc turning by at most KernelTol
    // counts as straight.
    return std::fabs(4.0 * b) <= KernelTol;
}

bool BulgeArcPointAndDerivative(const BulgeArc& arc, double t, Point2D* point, Point2D* derivative)
{
    ArcTerms k = Terms(arc);
    double B0 = (1.0 - t) * (1.0 - t);
    double B1 = 2.0 * t * (1.0 - t);
    double B2 = t * t;
    // Bernstein terms with weights 1, w, 1 over a middle control point already multiplied by w, so
    // W is the weight sum. With P0 = (0,0), P1 = (2,0), b = 1 and t = 0.5, W = 0.5 and the point
    // is (1, −1), the middle of a counterclockwise half circle about (1, 0).
    double W = B0 + B2 + k.w * B1;
    if (point != nullptr) {
        double hx = k.w * k.mx + (k.s / 2.0) * k.dy;
        double hy = k.w * k.my - (k.s / 2.0) * k.dx;
        point->x = (B0 * arc.P0.x + B2 * arc.P1.x + B1 * hx) / W;
        point->y = (B0 * arc.P0.y + B2 * arc.P1.y + B1 * hy) / W;
    }
    if (derivative != nullptr) {
        // Derivative of the quotient, over W²; at t = 0 it reduces to (w·dx + s·dy, w·dy − s·dx),
        // the start tangent below.
        double C = B1 + k.w * (B0 + B2);
        double g = k.s * (B2 - B0);
        double W2 = W * W;
        double x = (k.dx * C - k.dy * g) / W2;
        double y = (k.dy * C + k.dx * g) / W2;
        derivative->x = x;
        derivative->y = y;
    }
    return true;
}

void BulgeArcWeightedMiddlePoint(const BulgeArc& arc, HomogeneousPoint* out)
{
    ArcTerms k = Terms(arc);
    *out = HomogeneousPoint{k.w * k.mx + (k.s / 2.0) * k.dy, k.w * k.my - (k.s / 2.0) * k.dx, k.w};
}

void BulgeArcHomogeneousControlPoints(const BulgeArc& arc, HomogeneousPoint out[3])
{
    out[0] = HomogeneousPoint{arc.P0.x, arc.P0.y, 1.0};
    BulgeArcWeightedMiddlePoint(arc, &out[1]);
    out[2] = HomogeneousPoint{arc.P1.x, arc.P1.y, 1.0};
}

// For n < 0, nothing is written. Orders up to 1 come from the closed form. Higher orders rewrite
// the homogeneous control points in powers of t, as A0 + A1·t + A2·t², for
// HomogeneousQuadraticDerivatives; RationalDerivatives then writes the result into out.
int EvaluateBulgeArc(const BulgeArc& arc, double t, int n, Point2D* out)
{
    if (n < 0)
        return 1;
    if (n <= 1) {
        BulgeArcPointAndDerivative(arc, t, &out[0], n == 1 ? &out[1] : nullptr);
        return 1;
    }
    HomogeneousPoint h[3];
    BulgeArcHomogeneousControlPoints(arc, h);
    HomogeneousPoint A0 = h[0];
    HomogeneousPoint A1{2.0 * (h[1].x - h[0].x), 2.0 * (h[1].y - h[0].y), 2.0 * (h[1].w - h[0].w)};
    HomogeneousPoint A2{h[2].x - 2.0 * h[1].x + h[0].x, h[2].y - 2.0 * h[1].y + h[0].y, h[2].w - 2.0 * h[1].w + h[0].w};
    std::vector<HomogeneousPoint> H(static_cast<size_t>(n + 1));
    HomogeneousQuadraticDerivatives(A0, A1, A2, t, n, H.data());
    RationalDerivatives(H.data(), n, out);
    return 1;
}

Point2D* BulgeArcStartTangent(const BulgeArc& arc, Point2D* out)
{
    ArcTerms k = Terms(arc);
    // The chord rotated back by half the sweep (w and s are that angle's cosine and sine), kept as
    // long as the chord; the end tangent turns it forward instead.
    return MakePoint(k.w * k.dx + k.s * k.dy, k.w * k.dy - k.s * k.dx, out);
}

Point2D* BulgeArcEndTangent(const BulgeArc& arc, Point2D* out)
{
    ArcTerms k = Terms(arc);
    return MakePoint(k.w * k.dx - k.s * k.dy, k.w * k.dy + k.s * k.dx, out);
}

Point2D* BulgeArcCentre(const BulgeArc& arc, Point2D* out)
{
    // A straight bulge has no centre, so P1 is returned.
    if (IsStraightBulge(arc.bulge))
        return CopyPoint(arc.P1, out);
    ArcTerms k = Terms(arc);
    // The centre is the chord middle plus f × (−dy, dx), with f = (1 − b²)/(4b). For P0 = (0,0),
    // P1 = (2,0) and b = 0.5, f = 0.375 and the centre is (1, 0.75), which is 1.25 from each end.
    double f = (1.0 - k.b * k.b) / (4.0 * k.b);
    return MakePoint(k.mx - f * k.dy, k.my + f * k.dx, out);
}

double BulgeArcRadius(const BulgeArc& arc)
{
    // −1 marks a straight bulge. Otherwise the radius is chord/(2·|s|); for example, chord 2 and b
    // = 0.5 give 2/1.6 = 1.25.
    if (IsStraightBulge(arc.bulge))
        return -1.0;
    ArcTerms k = Terms(arc);
    return Chord(k) * (1.0 + k.b * k.b) / (4.0 * std::fabs(k.b));
}

double BulgeArcLength(const BulgeArc& arc)
{
    ArcTerms k = Terms(arc);
    if (IsStraightBulge(k.b))
        return Chord(k);
    return Chord(k) * (1.0 + k.b * k.b) * std::atan(k.b) / k.b;
}

double BulgeArcCurvature(const BulgeArc& arc)
{
    ArcTerms k = Terms(arc);
    double chord = Chord(k);
    if (chord <= KernelEps)
        return 0.0;
    // Signed: 1/radius carrying the sign of b, or 0 for a chord within the point tolerance.
    return 4.0 * k.b / ((1.0 + k.b * k.b) * chord);
}

int BulgeArcDirection(const BulgeArc& arc)
{
    return arc.bulge > 0.0 ? 1 : -1;
}

double GetBulge(const BulgeArc& arc)
{
    return arc.bulge;
}

double BulgeArcSweep(const BulgeArc& arc, double u, double v)
{
    double b = arc.bulge;
    // Parameters 0..1 cover the arc and 0..2 the whole circle; the first two cases give those
    // spans exactly, and a span inside 0..1 takes the sweep of its sub-arc bulge.
    if (std::fabs(u) <= KernelTol && std::fabs(v - 1.0) <= KernelTol)
        return std::fabs(4.0 * std::atan(b));
    if (std::fabs(u) <= KernelTol && std::fabs(v - 2.0) <= KernelTol)
        return KernelTwoPi;
    if (v <= 1.0)
        return std::fabs(4.0 * std::atan(SubArcBulge(b, u, v)));
    if (u >= 1.0)
        return std::fabs(4.0 * std::atan(SubArcBulge(b, u - 1.0, v - 1.0)));
    return std::fabs(4.0 * std::atan(SubArcBulge(b, u, 1.0)) + 4.0 * std::atan(SubArcBulge(b, 0.0, v - 1.0)));
}

double BulgeArcAngleAtParam(const BulgeArc& arc, double t)
{
    // Past 1, the angle is taken on the complement (bulge 1/b) at t − 1.
    if (t <= 1.0)
        return SweepAtParam(t, arc.bulge);
    return SweepAtParam(t - 1.0, 1.0 / arc.bulge);
}

double BulgeArcParamAtAngle(const BulgeArc& arc, double theta)
{
    double a = 4.0 * std::atan(arc.bulge);
    // An angle beyond the arc's own sweep, 4·atan b, lies on the complement, whose parameter is
    // shifted by 1.
    if (theta > a)
        return ParamAtSweepAngle(theta - a, 1.0 / arc.bulge) + 1.0;
    return ParamAtSweepAngle(theta, arc.bulge);
}

bool GetBulgeArcGeometry(const BulgeArc& arc, Point2D* centre, Point2D* end, double* radius, double* startAngle, double* sweep,
                         int* direction)
{
    // end is written first, even for a straight bulge; that case then returns false and leaves the
    // other outputs untouched.
    if (end != nullptr)
        *end = arc.P1;
    if (IsStraightBulge(arc.bulge))
        return false;
    Point2D c;
    BulgeArcCentre(arc, &c);
    if (centre != nullptr)
        *centre = c;
    double r = BulgeArcRadius(arc);
    if (radius != nullptr)
        *radius = r;
    if (r < 0.0)
        return false;
    if (startAngle != nullptr)
        *startAngle = VectorAngle(Point2D{arc.P0.x - c.x, arc.P0.y - c.y});
    if (sweep != nullptr)
        *sweep = 4.0 * std::atan(arc.bulge);
    if (direction != nullptr)
        *direction = BulgeArcDirection(arc);
    return true;
}

void GetBulgeArcEnds(const BulgeArc& arc, Point2D* p0, Point2D* p1, double* bulge)
{
    if (p0 != nullptr)
        *p0 = arc.P0;
    if (p1 != nullptr)
        *p1 = arc.P1;
    if (bulge != nullptr)
        *bulge = arc.bulge;
}

bool ProjectPointOnBulgeArc(const BulgeArc& arc, const Point2D& q, double* t, Point2D* foot)
{
    ArcTerms k = Terms(arc);
    double u = 0.0;
    double v = 0.0;
    // Returns false with t written when the parameter falls outside 0..1 by more than KernelTol.
    // Returns false with t = 0.5 when m is near zero and q is the centre or d is not near zero. On
    // NaN, returns false with t untouched. For a b = 1 arc with chord-frame coordinates u = 0.5
    // and v = −0.5: f = 0, d = 0.5, e = 0.5, m = 1, so t = 0.5.
    ChordFrameCoordinates(arc.P0, arc.P1, q, &u, &v);
    double d = k.w * u - k.s * v;
    double f = u - 0.5;
    // e² = d² - 2wdf + f² = (d - wf)² + (sf)², as a sum of squares (w² + s² = 1).
    double e = std::hypot(d - k.w * f, k.s * f);
    if (std::isnan(e))
        return false;
    if (e * e <= KernelTol)
        e = 0.0;
    double m = d - f + e;
    // Past the chord's middle e and f nearly cancel in m: there t = d / m is taken as
    // (e + f) / (e + f + d - 2wf), whose terms e + (d - wf) and (1 - w)f add without cancelling,
    // so that a point near the arc's end keeps its parameter to a rounding step.
    double past = e + (d - k.w * f) + k.b * k.s * f;
    double param = 0.0;
    if (f > 0.0 && past > KernelTol) {
        param = (e + f) / past;
    } else if (std::fabs(m) > KernelTol) {
        param = d / m;
    } else {
        Point2D c;
        BulgeArcCentre(arc, &c);
        if (std::fabs(d) > KernelTol || PointsEqual(q, c)) {
            *t = 0.5;
            return false;
        }
        param = 1.0 / (1.0 - k.w);
    }
    *t = param;
    if (param < -KernelTol || param > 1.0 + KernelTol)
        return false;
    if (foot != nullptr)
        BulgeArcPointAndDerivative(arc, param, foot, nullptr);
    return true;
}

bool ProjectPointOnBulgeArcWithin(const BulgeArc& arc, const Point2D& q, double limit, double* t, double* distance)
{
    double param = 0.0;
    Point2D foot;
    if (!ProjectPointOnBulgeArc(arc, q, &param, &foot))
        return false;
    // The limit is tested in the L1 norm (|dx| + |dy|), while distance reports the Euclidean one;
    // t and distance are written only on success.
    if (std::fabs(foot.x - q.x) + std::fabs(foot.y - q.y) > limit)
        return false;
    if (t != nullptr)
        *t = param;
    if (distance != nullptr)
        *distance = Distance2D(foot, q);
    return true;
}

BulgeArc* MakeBulgeArc(const Point2D& p0, const Point2D& p1, double b, BulgeArc* out)
{
    *out = BulgeArc{p0, b, p1};
    return out;
}

BulgeArc* MakeStraightBulgeArc(const Point2D& p0, const Point2D& p1, BulgeArc* out)
{
    return MakeBulgeArc(p0, p1, 0.0, out);
}

BulgeArc* MakeCircleHalfArc(const Point2D& centre, double r, BulgeArc* out)
{
    // Runs from angle 0 to π counterclockwise about the centre (bulge 1), passing centre + (0, r).
    return MakeBulgeArc(Point2D{centre.x + r, centre.y}, Point2D{centre.x - r, centre.y}, 1.0, out);
}

BulgeArc* MakeCircleHalfArcThroughPoint(const Point2D& centre, const Point2D& p, BulgeArc* out)
{
    return MakeBulgeArc(p, Point2D{2.0 * centre.x - p.x, 2.0 * centre.y - p.y}, 1.0, out);
}

BulgeArc* MakeBulgeArcFromAngles(const Point2D& centre, double r, double a, double sweep, int direction, BulgeArc* out)
{
    Point2D p0{centre.x + r * std::cos(a), centre.y + r * std::sin(a)};
    // Any direction other than 1 runs clockwise, with end angle a − sweep and the bulge
    // tan(sweep/4) negated.
    double e = direction == 1 ? a + sweep : a - sweep;
    Point2D p1{centre.x + r * std::cos(e), centre.y + r * std::sin(e)};
    double b = std::tan(sweep / 4.0);
    return MakeBulgeArc(p0, p1, direction == 1 ? b : -b, out);
}

BulgeArc* MakeBulgeArcThroughPoints(const Point2D& p0, const Point2D& m, const Point2D& p1, BulgeArc* out)
{
    double b = 0.0;
    if (!PointsEqual(p0, p1)) {
        double u = 0.0;
        double v = 0.0;
        ChordFrameCoordinates(p0, p1, m, &u, &v);
        if (std::fabs(v) > KernelTol) {
            // With m at chord-frame coordinates (u, v), b = −v/(√(v² + c²) + c) where c = u(1 − u)
            // − v². For example, u = 0.5 and v = −0.5 give c = 0 and b = 1, a half circle.
            // Coincident ends, or m within KernelTol of the chord line, leave b = 0.
            double c = u * (1.0 - u) - v * v;
            b = -v / (std::sqrt(v * v + c * c) + c);
        }
    }
    return MakeBulgeArc(p0, p1, b, out);
}

BulgeArc* MakeBulgeArcFromStartTangent(const Point2D& p0, const Point2D& tangent, const Point2D& p1, BulgeArc* out)
{
    // out is set to the straight arc first, so it holds that arc even when nullptr is returned.
    MakeBulgeArc(p0, p1, 0.0, out);
    if (PointsEqual(p0, p1) || IsZeroVector(tangent))
        return nullptr;
    Point2D D{p1.x - p0.x, p1.y - p0.y};
    double lengths = VectorLength(D) * VectorLength(tangent);
    double dot = DotProduct(D, tangent);
    double cross = CrossProduct(D, tangent);
    // The tangent of half the turn from the tangent to the chord, sin / (1 + cos), or (1 - cos) / sin
    // where the tangent points back along the chord (an arc of nearly a whole turn), which keeps
    // its digits there.
    if (dot >= 0.0) {
        // Gives −tan of half the angle from the chord to the tangent. For D = (2,0) and tangent
        // (0,−1): lengths 2, dot 0, cross −2, so the bulge is 1.
        out->bulge = -cross / (lengths + dot);
        return out;
    }
    // A tangent pointing straight back along the chord asks for a whole circle: no arc.
    if (std::fabs(cross) <= KernelTol * lengths)
        return nullptr;
    out->bulge = -(lengths - dot) / cross;
    return out;
}

// Tangent of half the angle of (x, y) from the x axis, using the reversed vector when x < 0 so the
// half angle stays within a quarter turn; it is 0 when y is within KernelEps or x = 0.
double AcuteHalfAngleTangent(double x, double y)
{
    if (std::fabs(y) <= KernelEps)
        return 0.0;
    double r = std::sqrt(x * x + y * y);
    if (r <= KernelEps)
        return 1.0;
    if (x > 0.0)
        return (r - x) / y;
    if (x < 0.0)
        return (-x - r) / y;
    return 0.0;
}

BulgeArc* MakeBulgeArcFromTangents(const Point2D& p0, const Point2D& t0, const Point2D& p1, const Point2D& t1, BulgeArc* out)
{
    MakeBulgeArc(p0, p1, 0.0, out);
    Point2D D{p1.x - p0.x, p1.y - p0.y};
    if (IsZeroVector(D))
        return nullptr;
    Point2D u0;
    Point2D u1;
    if (!NormalizeVectorL1(t0, &u0) || !NormalizeVectorL1(t1, &u1))
        return nullptr;
    // Each end's tangent makes half the sweep with the chord, so each e is a candidate bulge and
    // their mean is used. For example, bulge 0.5 on chord (2,0) has tangents (1.2, −1.6) and (1.2,
    // 1.6), with L1 units (0.43, ∓0.57), and each gives e = 0.5. An e near zero, meaning a tangent
    // along the chord, fails.
    double e0 = AcuteHalfAngleTangent(DotProduct(u0, D), CrossProduct(u0, D));
    if (std::fabs(e0) <= KernelTol)
        return nullptr;
    double e1 = AcuteHalfAngleTangent(DotProduct(D, u1), CrossProduct(D, u1));
    if (std::fabs(e1) <= KernelTol)
        return nullptr;
    out->bulge = (e0 + e1) / 2.0;
    return out;
}

BulgeArc* MakeBulgeArcFromCentre(const Point2D& p0, const Point2D& p1, const Point2D& centre, int direction, BulgeArc* out)
{
    Point2D ra{p0.x - centre.x, p0.y - centre.y};
    Point2D rb{p1.x - centre.x, p1.y - centre.y};
    double na = VectorLengthSquared(ra);
    double nb = VectorLengthSquared(rb);
    // When the ends lie at unequal distances from the centre, only p0's radius is used. Its
    // tangent is turned counterclockwise for direction 1, and the arc is fitted from that start
    // tangent; if no fit exists, b = 0.
    if (std::fabs(na - nb) > KernelEps) {
        Point2D tangent = direction == 1 ? Point2D{-ra.y, ra.x} : Point2D{ra.y, -ra.x};
        Point2D unit;
        if (!NormalizeVectorL1(tangent, &unit))
            unit = tangent;
        if (MakeBulgeArcFromStartTangent(p0, unit, p1, out) == nullptr)
            out->bulge = 0.0;
        return out;
    }
    double e = DotProduct(ra, rb);
    Point2D middle;
    // Opposite radii form a half circle, so the middle is ra turned a quarter turn in the asked
    // direction.
    if (std::fabs(na + e) <= KernelTol * na) {
        middle = direction == 1 ? Point2D{centre.x - ra.y, centre.y + ra.x} : Point2D{centre.x + ra.y, centre.y - ra.x};
    } else {
        // |k(ra + rb)|² = k²·2(na + e) = na, so centre + k(ra + rb) lies on the circle midway. k
        // is negated when the short way round (the sign of the cross product) is not the asked
        // direction, which picks the middle of the long way.
        double k = std::sqrt(na * 0.5 / (na + e));
        if ((CrossProduct(ra, rb) > 0.0) != (direction == 1))
            k = -k;
        middle = Point2D{centre.x + k * (ra.x + rb.x), centre.y + k * (ra.y + rb.y)};
    }
    return MakeBulgeArcThroughPoints(p0, middle, p1, out);
}

// Tangent of a quarter of the turn between two unit vectors; a U-turn gives +1.
static double QuarterTurnTangent(const Point2D& t0, const Point2D& t1)
{
    double c = DotProduct(t0, t1);
    double sn = CrossProduct(t0, t1);
    // A quarter turn (c = 0, sn = 1) gives 1/(1 + √2) = tan 22.5°; a U-turn (c = −1, sn = 0) gives
    // 2/2 = 1.
    if (c >= 0.0)
        return sn / ((1.0 + c) + std::sqrt(2.0 * (1.0 + c)));
    double sigma = sn >= 0.0 ? 1.0 : -1.0;
    return sigma * (std::sqrt(2.0 * (1.0 - c)) - std::fabs(sn)) / (1.0 - c);
}

BulgeArc* CornerArc(const Point2D& vertex, double d, const Point2D& T0, const Point2D& T1, BulgeArc* out)
{
    return OffsetJoinArc(vertex, vertex, T0, T1, d, out);
}

BulgeArc* OffsetJoinArc(const Point2D& p, const Point2D& q, const Point2D& T0, const Point2D& T1, double d, BulgeArc* out)
{
    Point2D t0 = T0;
    Point2D t1 = T1;
    NormalizeVector(T0, &t0);
    NormalizeVector(T1, &t1);
    // Each end moves d along the right-hand normal (t.y, −t.x) of its unit tangent, and the bulge
    // follows the turn from t0 to t1.
    Point2D p0{p.x + d * t0.y, p.y - d * t0.x};
    Point2D p1{q.x + d * t1.y, q.y - d * t1.x};
    return MakeBulgeArc(p0, p1, QuarterTurnTangent(t0, t1), out);
}

bool CircleCentreFromPointTangentPoint(const Point2D& p, const Point2D& d, const Point2D& q, Point2D* centre)
{
    if (PointsEqual(p, q) || IsZeroVector(d))
        return false;
    Point2D e{q.x - p.x, q.y - p.y};
    double g = VectorLengthSquared(e);
    double m = g * VectorLengthSquared(d);
    double h = DotProduct(e, d);
    // o = 2·(e × d)², which is zero when q lies on the tangent line through p. For p = (0,0), d =
    // (1,0) and q = (0,2): g = 4, m = 4, h = 0, o = 8, so the centre is (0,1).
    double o = 2.0 * (m - h * h);
    if (std::fabs(o) <= KernelTol)
        return false;
    centre->x = p.x + (m / o) * e.x - (g * h / o) * d.x;
    centre->y = p.y + (m / o) * e.y - (g * h / o) * d.y;
    return true;
}

BulgeArc* CopyBulgeArc(const BulgeArc* source, BulgeArc* destination)
{
    if (source == nullptr || destination == nullptr)
        return nullptr;
    *destination = *source;
    return destination;
}

BulgeArc* BulgeSubArc(const BulgeArc& arc, double u, double v, BulgeArc* out)
{
    Point2D pu;
    Point2D pv;
    double b = 0.0;
    BulgeSubArcParts(arc, u, v, &pu, &pv, &b);
    return MakeBulgeArc(pu, pv, b, out);
}

bool BulgeSubArcParts(const BulgeArc& arc, double u, double v, Point2D* pu, Point2D* pv, double* bulge)
{
    Point2D a;
    Point2D c;
    BulgeArcPointAndDerivative(arc, u, &a, nullptr);
    BulgeArcPointAndDerivative(arc, v, &c, nullptr);
    *bulge = SubArcBulge(arc.bulge, u, v);
    *pu = a;
    *pv = c;
    return true;
}

void SplitBulgeArcInHalf(const BulgeArc& arc, BulgeArc* first, BulgeArc* second)
{
    Point2D mid;
    BulgeArcPointAndDerivative(arc, 0.5, &mid, nullptr);
    double half = HalfAngleTangent(arc.bulge);
    Point2D p0 = arc.P0;
    Point2D p1 = arc.P1;
    MakeBulgeArc(p0, mid, half, first);
    MakeBulgeArc(mid, p1, half, second);
}

BulgeArc* BulgeArcSuperArc(const BulgeArc& arc, double u, double v, BulgeArc* out)
{
    if (std::fabs(v - u) <= KernelTol)
        return nullptr;
    // Builds the arc of which this one is the span u..v; its parameters 0 and 1 sit at −u/(v − u)
    // and (1 − u)/(v − u) on this arc. For example, u = 0.25 and v = 0.75 give −0.5 and 1.5.
    return BulgeSubArc(arc, -u / (v - u), (1.0 - u) / (v - u), out);
}

BulgeArc* ReverseBulgeArc(const BulgeArc& arc, BulgeArc* out)
{
    // Traces the same points from P1 back to P0: the ends are swapped and the bulge negated.
    BulgeArc r{arc.P1, -arc.bulge, arc.P0};
    *out = r;
    return out;
}

BulgeArc* ComplementBulgeArc(const BulgeArc& arc, BulgeArc* out)
{
    // Gives the rest of the circle, from P1 on to P0 in the same sense, since 4·atan(1/b) and
    // 4·atan b add up to a whole turn (for example, b = 0.5 and 2). A straight bulge gets its ends
    // swapped, keeps out's bulge, and returns nullptr.
    BulgeArc r{arc.P1, arc.bulge, arc.P0};
    bool straight = IsStraightBulge(arc.bulge);
    if (!straight)
        r.bulge = 1.0 / arc.bulge;
    out->P0 = r.P0;
    out->P1 = r.P1;
    if (straight)
        return nullptr;
    out->bulge = r.bulge;
    return out;
}

void NegateBulge(BulgeArc* arc)
{
    arc->bulge = -arc->bulge;
}

int BulgeArcAxisExtremeParams(const BulgeArc& arc, int axis, double params[2])
{
    // The points of the circle farthest along the axis either way, where the arc passes them: found
    // by angle, not from the tangents' roots, which run together as the arc nears a whole turn (its
    // parameter then crowds most of the circle into the middle of the span).
    if (IsStraightBulge(arc.bulge))
        return 0;
    Point2D c;
    BulgeArcCentre(arc, &c);
    const double sweep = 4.0 * std::atan(arc.bulge);
    const double start = std::atan2(arc.P0.y - c.y, arc.P0.x - c.x);
    const double slack = 10.0 * KernelTol;
    int count = 0;
    for (double side : {0.0, KernelPi}) {
        // Axis 0 seeks the angles 0 and π, and axis 1 seeks π/2 and 3π/2. turn is the angle from
        // the start to that target, in the arc's own sense, reduced to 0..2π.
        double turn = (axis == 0 ? side : side + KernelPi / 2.0) - start;
        if (sweep < 0.0)
            turn = -turn;
        turn = std::fmod(turn, KernelTwoPi);
        if (turn < 0.0)
            turn += KernelTwoPi;
        // A turn just short of a whole turn is a point just before the start, so it becomes
        // negative and falls within the slack.
        if (turn > KernelTwoPi - slack)
            turn -= KernelTwoPi;
        if (turn < -slack || turn > std::fabs(sweep) + slack)
            continue;
        // Within the slack beyond either end, the parameter is the end itself; at most two results
        // are returned, sorted.
        double t = turn <= 0.0 ? 0.0 : turn >= std::fabs(sweep) ? 1.0 : ParamAtSweepAngle(std::copysign(turn, sweep), arc.bulge);
        params[count++] = std::fmin(1.0, std::fmax(0.0, t));
    }
    if (count == 2 && params[1] < params[0])
        std::swap(params[0], params[1]);
    return count;
}

void GrowBoxByBulgeArcSpan(const BulgeArc& arc, double u, double v, BoundingBox* box)
{
    Point2D p;
    // Only v's point and the extremes are added, so the box must already hold u's point, as
    // BulgeArcSpanBox sets it.
    BulgeArcPointAndDerivative(arc, v, &p, nullptr);
    GrowBoxByPoint(box, p);
    if (IsStraightBulge(arc.bulge))
        return;
    // The extremes as the circle has them: evaluated from the parameter, a point in the crowded
    // middle of an arc of nearly a whole turn would lose digits.
    Point2D c;
    BulgeArcCentre(arc, &c);
    const double r = BulgeArcRadius(arc);
    for (int axis = 0; axis < 2; ++axis) {
        double params[2];
        int n = BulgeArcAxisExtremeParams(arc, axis, params);
        for (int i = 0; i < n; ++i) {
            if (params[i] >= u - KernelTol && params[i] <= v + KernelTol) {
                BulgeArcPointAndDerivative(arc, params[i], &p, nullptr);
                if (axis == 0)
                    p = Point2D{p.x < c.x ? c.x - r : c.x + r, c.y};
                else
                    p = Point2D{c.x, p.y < c.y ? c.y - r : c.y + r};
                GrowBoxByPoint(box, p);
            }
        }
    }
}

void BulgeArcSpanBox(const BulgeArc& arc, double u, double v, BoundingBox* box)
{
    Point2D p;
    BulgeArcPointAndDerivative(arc, u, &p, nullptr);
    SetBoxToPoint(box, p);
    GrowBoxByBulgeArcSpan(arc, u, v, box);
}

bool OffsetBulgeArc(const BulgeArc& arc, double d, BulgeArc* out)
{
    ArcTerms k = Terms(arc);
    if (IsZeroVector(Point2D{k.dx, k.dy}))
        return false;
    double chord = Chord(k);
    // e equals d/(2r) with the sign of b. For chord 2, b = 1 (r = 1) and d = −1, e = −0.5, which
    // the final test rejects because the offset falls onto the centre.
    double kk = k.w * d / chord;
    double e = k.s * d / chord;
    BulgeArc r;
    // Each end moves d along the right-hand normal of its own tangent, which at P0 is (w·dy −
    // s·dx, −w·dx − s·dy)/chord; the bulge stays, and out is written even when false is returned.
    r.P0 = Point2D{arc.P0.x + (kk * k.dy - e * k.dx), arc.P0.y + (-kk * k.dx - e * k.dy)};
    r.P1 = Point2D{arc.P1.x + (kk * k.dy + e * k.dx), arc.P1.y + (-kk * k.dx + e * k.dy)};
    r.bulge = arc.bulge;
    *out = r;
    // The offset keeps its arc while it shrinks by less than the relative tolerance, and however
    // much it shrinks while its radius (the chord's over the sine of half the sweep, times what
    // the offset leaves of it) stays above the point tolerance: a large corner offset back to all
    // but its radius is an arc of its own, not a point.
    return e > KernelTol - 0.5 || (e > -0.5 && chord * (1.0 + 2.0 * e) > 2.0 * KernelEps * std::fabs(k.s));
}

BulgeArc* ScaleBulgeArcAboutCentre(const BulgeArc& arc, double d, BulgeArc* out)
{
    Point2D c;
    BulgeArcCentre(arc, &c);
    // With x = d/r, the ends land |d| from the centre, on the far side of it for negative d; the
    // bulge is kept.
    double x = d / BulgeArcRadius(arc);
    BulgeArc r;
    r.P0 = Point2D{(1.0 - x) * c.x + x * arc.P0.x, (1.0 - x) * c.y + x * arc.P0.y};
    r.P1 = Point2D{(1.0 - x) * c.x + x * arc.P1.x, (1.0 - x) * c.y + x * arc.P1.y};
    r.bulge = arc.bulge;
    *out = r;
    return out;
}

bool OffsetBulgeArcFromCentre(const BulgeArc& arc, double d, BulgeArc* out)
{
    // Scales to radius d, with the sign flipped for a clockwise arc; returns true only when that
    // signed value is positive.
    double signedD = arc.bulge > 0.0 ? d : -d;
    ScaleBulgeArcAboutCentre(arc, signedD, out);
    return signedD > 0.0;
}

BulgeArc* TranslateBulgeArc(const BulgeArc& arc, const Point2D& v, BulgeArc* out)
{
    *out = BulgeArc{Point2D{arc.P0.x + v.x, arc.P0.y + v.y}, arc.bulge, Point2D{arc.P1.x + v.x, arc.P1.y + v.y}};
    return out;
}

BulgeArc* ScaleBulgeArc(const BulgeArc& arc, const Point2D& offset, double k, BulgeArc* out)
{
    *out = BulgeArc{Point2D{k * arc.P0.x + offset.x, k * arc.P0.y + offset.y}, arc.bulge,
                    Point2D{k * arc.P1.x + offset.x, k * arc.P1.y + offset.y}};
    return out;
}

BulgeArc* RotateBulgeArc(const BulgeArc& arc, const Point2D& centre, double c, double s, BulgeArc* out)
{
    // A rotation keeps the sense of turn, so the bulge stays.
    BulgeArc r = arc;
    RotatePointAboutCosSin(arc.P0, centre, c, s, &r.P0);
    RotatePointAboutCosSin(arc.P1, centre, c, s, &r.P1);
    *out = r;
    return out;
}

BulgeArc* MirrorBulgeArc(const BulgeArc& arc, const Point2D& q, const Point2D& n, BulgeArc* out)
{
    BulgeArc r = arc;
    MirrorPointAcrossLine(arc.P0, q, n, &r.P0);
    MirrorPointAcrossLine(arc.P1, q, n, &r.P1);
    // A reflection reverses the sense of turn, hence the negated bulge.
    r.bulge = -arc.bulge;
    *out = r;
    return out;
}

bool TransformBulgeArc(const BulgeArc& arc, const AffineTransform2D& t, BulgeArc* out)
{
    // Only similarity transforms keep circles as circles, and out is untouched on false;
    // orientation-reversing transforms negate the bulge.
    if (!IsSimilarityTransform(t))
        return false;
    BulgeArc r = arc;
    TransformPoint(arc.P0, t, &r.P0);
    TransformPoint(arc.P1, t, &r.P1);
    r.bulge = IsOrientationPreserving(t) ? arc.bulge : -arc.bulge;
    *out = r;
    return true;
}
