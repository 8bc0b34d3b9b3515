/*
 * Two-dimensional point and vector arithmetic on Point2D, plus tolerance tests that read KernelEps
 * and KernelTol at each call, so they follow any SetKernelTolerance or ScopedTolerance in force.
 * Every producing function computes both coordinates before Set writes them, so out may be the
 * same record as an input, and returns out for chaining. PointPair records come from KernelAlloc
 * and go back through KernelFree.
 */
#include "kernel/curve/Vector2D.h"

#include <cmath>

#include "kernel/curve/AngleFormulas.h"
#include "kernel/curve/KernelMemory.h"
#include "kernel/curve/Tolerance.h"

static Point2D* Set(Point2D* out, double x, double y)
{
    out->x = x;
    out->y = y;
    return out;
}

Point2D* MakePoint(double x, double y, Point2D* out) { return Set(out, x, y); }
Point2D* ClearPoint(Point2D* out) { return Set(out, 0.0, 0.0); }
Point2D* CopyPoint(const Point2D& p, Point2D* out) { return Set(out, p.x, p.y); }
Point2D* AddVectors(const Point2D& u, const Point2D& v, Point2D* out) { return Set(out, u.x + v.x, u.y + v.y); }
Point2D* SubtractVectors(const Point2D& u, const Point2D& v, Point2D* out) { return Set(out, u.x - v.x, u.y - v.y); }
Point2D* NegateVector(const Point2D& v, Point2D* out) { return Set(out, -v.x, -v.y); }
Point2D* ScaleVector(const Point2D& v, double s, Point2D* out) { return Set(out, s * v.x, s * v.y); }

Point2D* AddScaledVector(const Point2D& p, const Point2D& v, double s, Point2D* out)
{
    return Set(out, p.x + s * v.x, p.y + s * v.y);
}

Point2D* CombineVectors(const Point2D& u, double a, const Point2D& v, double b, Point2D* out)
{
    return Set(out, a * u.x + b * v.x, a * u.y + b * v.y);
}

Point2D* AddTwoScaledVectors(const Point2D& p, const Point2D& u, double a, const Point2D& w, double b, Point2D* out)
{
    return Set(out, p.x + a * u.x + b * w.x, p.y + a * u.y + b * w.y);
}

Point2D* InterpolatePoints(const Point2D& p, const Point2D& q, double t, Point2D* out)
{
    return Set(out, (1.0 - t) * p.x + t * q.x, (1.0 - t) * p.y + t * q.y);
}

Point2D* MidPoint(const Point2D& p, const Point2D& q, Point2D* out)
{
    return Set(out, (p.x + q.x) * 0.5, (p.y + q.y) * 0.5);
}

Point2D* RightPerpendicular(const Point2D& v, Point2D* out) { return Set(out, v.y, -v.x); }

Point2D* OffsetPointSideways(const Point2D& p, const Point2D& v, double s, Point2D* out)
{
    return Set(out, p.x + s * v.y, p.y - s * v.x);
}

double DotProduct(const Point2D& u, const Point2D& v) { return u.x * v.x + u.y * v.y; }
double CrossProduct(const Point2D& u, const Point2D& v) { return u.x * v.y - u.y * v.x; }
double VectorLength(const Point2D& v) { return std::hypot(v.x, v.y); }
double VectorLengthSquared(const Point2D& v) { return v.x * v.x + v.y * v.y; }
double VectorL1Length(const Point2D& v) { return std::fabs(v.x) + std::fabs(v.y); }
double Distance2D(const Point2D& p, const Point2D& q) { return std::hypot(p.x - q.x, p.y - q.y); }

double DistanceSquared(const Point2D& p, const Point2D& q)
{
    double dx = q.x - p.x;
    double dy = q.y - p.y;
    return dx * dx + dy * dy;
}

double ManhattanDistance(const Point2D& p, const Point2D& q) { return std::fabs(p.x - q.x) + std::fabs(p.y - q.y); }

double SineBetweenVectors(const Point2D& u, const Point2D& v)
{
    return CrossProduct(u, v) / (VectorLength(u) * VectorLength(v));
}

double CosineBetweenVectors(const Point2D& u, const Point2D& v)
{
    return DotProduct(u, v) / (VectorLength(u) * VectorLength(v));
}

bool IsZeroVector(const Point2D& v)
{
    return std::fabs(v.x) <= KernelEps && std::fabs(v.y) <= KernelEps;
}

bool PointsEqual(const Point2D& p, const Point2D& q)
{
    return std::fabs(p.x - q.x) <= KernelEps && std::fabs(p.y - q.y) <= KernelEps;
}

bool NormalizeVector(const Point2D& v, Point2D* out)
{
    // The L1 sum pre-scales the components into [−1, 1] before hypot; for (3, 4): s = 7, (3/7,
    // 4/7) has length 5/7, giving (0.6, 0.8). At or below KernelTol the function returns false and
    // leaves out untouched.
    double s = std::fabs(v.x) + std::fabs(v.y);
    if (s <= KernelTol)
        return false;
    double x = v.x / s;
    double y = v.y / s;
    double len = std::hypot(x, y);
    Set(out, x / len, y / len);
    return true;
}

bool NormalizeVectorL1(const Point2D& v, Point2D* out)
{
    double s = std::fabs(v.x) + std::fabs(v.y);
    // Unlike NormalizeVector this gate uses KernelEps; (3, −1) becomes (0.75, −0.25), whose
    // absolute values sum to 1.
    if (s <= KernelEps)
        return false;
    Set(out, v.x / s, v.y / s);
    return true;
}

bool AreVectorsParallel(const Point2D& u, const Point2D& v)
{
    // The bound scales with both L1 lengths, so scaling either vector scales both sides alike and
    // only the directions decide.
    return std::fabs(CrossProduct(u, v)) <= KernelTol * VectorL1Length(u) * VectorL1Length(v);
}

int SideOfLine(const Point2D& p, const Point2D& q, const Point2D& dir)
{
    Point2D d{p.x - q.x, p.y - q.y};
    // h is cross(p − q, dir), positive right of dir: q = (0, 0), dir = (1, 0), p = (0, −1) gives h
    // = 1 and so 1. The KernelEps band is in cross-product units, so it widens in distance as
    // |dir| shrinks.
    double h = CrossProduct(d, dir);
    if (h > KernelEps)
        return 1;
    if (h < -KernelEps)
        return -1;
    return 0;
}

double VectorAngle(const Point2D& v)
{
    Point2D u;
    // A vector too short to normalise gets angle 0.
    if (!NormalizeVector(v, &u))
        return 0.0;
    return PolarAngle(u.y, u.x);
}

double AngleBetweenVectors(const Point2D& u, const Point2D& v)
{
    return PolarAngle(CrossProduct(u, v), DotProduct(u, v));
}

Point2D* RotateVector(const Point2D& v, double c, double s, Point2D* out)
{
    return Set(out, v.x * c - v.y * s, v.x * s + v.y * c);
}

Point2D* RotateVectorByAngle(const Point2D& v, double angle, Point2D* out)
{
    return RotateVector(v, std::cos(angle), std::sin(angle), out);
}

Point2D* RotatePointAboutCosSin(const Point2D& p, const Point2D& centre, double c, double s, Point2D* out)
{
    double dx = p.x - centre.x;
    double dy = p.y - centre.y;
    return Set(out, centre.x + dx * c - dy * s, centre.y + dx * s + dy * c);
}

Point2D* RotatePointAbout(const Point2D& p, const Point2D& centre, double angle, Point2D* out)
{
    return RotatePointAboutCosSin(p, centre, std::cos(angle), std::sin(angle), out);
}

Point2D* MirrorPointAcrossLine(const Point2D& p, const Point2D& q, const Point2D& n, Point2D* out)
{
    // k is −2 times the signed distance of p from the line, which holds only when n has unit
    // length: q = (0, 0), n = (0, 1), p = (3, 2) gives k = −4 and (3, −2).
    double k = -2.0 * ((p.x - q.x) * n.x + (p.y - q.y) * n.y);
    return Set(out, p.x + k * n.x, p.y + k * n.y);
}

double ProjectPointOnLine(const Point2D& a, const Point2D& b, const Point2D& p, Point2D* out)
{
    double dx = b.x - a.x;
    double dy = b.y - a.y;
    // t is 0 at a and 1 at b: a = (0, 0), b = (2, 0), p = (1, 5) gives t = 0.5 and foot (1, 0).
    double t = (dx * (p.x - a.x) + dy * (p.y - a.y)) / (dx * dx + dy * dy);
    if (out != nullptr)
        Set(out, a.x + t * dx, a.y + t * dy);
    return t;
}

void ChordFrameCoordinates(const Point2D& s, const Point2D& p, const Point2D& q, double* u, double* v)
{
    Point2D a{p.x - s.x, p.y - s.y};
    Point2D b{q.x - s.x, q.y - s.y};
    // Dividing by the squared length of a gives u as a fraction of the chord: s = (0, 0), p = (2,
    // 0), q = (1, 1) gives n = 4, u = 0.5, v = 0.5.
    double n = VectorLengthSquared(a);
    *u = DotProduct(a, b) / n;
    *v = CrossProduct(a, b) / n;
}

PointPair* NewPointPair(const Point2D& p, const Point2D& q)
{
    auto* pair = static_cast<PointPair*>(KernelAlloc(sizeof(PointPair)));
    // On allocation failure null comes back and nothing is written.
    if (pair != nullptr) {
        pair->p = p;
        pair->q = q;
    }
    return pair;
}

void FreePointPair(PointPair* pair)
{
    KernelFree(pair);
}
