/*
 * Implements the line curve: pooled allocation of line bodies, evaluation, projection, offset,
 * span measures, transforms and intersection. The geometry works from the two end points, with t =
 * 0 at P0, t = 1 at P1 and unbounded beyond. Each transform builds its result in a local copy
 * before writing, so destination may be the source itself. For collinear lines
 * IntersectLineGeometries returns -1, and the common run is then found by OverlapLineLine, whose
 * records SortIntersectionArrays orders.
 */
#include "kernel/curve/LineGeometry.h"

#include <cmath>
#include <utility>

#include "kernel/curve/BoundingBox.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/curve/Transform2D.h"

ObjectPool LinePool = {sizeof(LineGeometry), nullptr, 0, 0, nullptr, 0};

LineGeometry* AllocLineGeometry()
{
    return static_cast<LineGeometry*>(PoolAlloc(&LinePool));
}

void FreeLineGeometry(LineGeometry* body)
{
    PoolFree(&LinePool, body);
}

void SetLinePoolSize(int32_t n)
{
    SetPoolCapacity(&LinePool, n);
}

LineGeometry* NewLineGeometry(const Point2D& p0, const Point2D& p1)
{
    // When the pool gives no block, null is returned and nothing is written.
    LineGeometry* body = AllocLineGeometry();
    if (body != nullptr)
        SetLineGeometry(p0, p1, body);
    return body;
}

void SetLineGeometry(const Point2D& p0, const Point2D& p1, LineGeometry* body)
{
    body->P0 = p0;
    body->P1 = p1;
}

LineGeometry* CopyLineGeometry(const LineGeometry& body)
{
    return NewLineGeometry(body.P0, body.P1);
}

void EvaluateLine(const LineGeometry& body, double t, int n, Point2D* out)
{
    // out needs n + 1 entries: out[0] gets the point, out[1] the constant derivative P1 - P0, and
    // every higher derivative of a line is zero. A negative n writes nothing.
    if (n < 0)
        return;
    LinePointAndDerivative(body, t, &out[0], n >= 1 ? &out[1] : nullptr);
    for (int k = 2; k <= n; ++k)
        out[k] = Point2D{0.0, 0.0};
}

void LinePointAndDerivative(const LineGeometry& body, double t, Point2D* point, Point2D* derivative)
{
    if (point != nullptr)
        InterpolatePoints(body.P0, body.P1, t, point);
    if (derivative != nullptr)
        SubtractVectors(body.P1, body.P0, derivative);
}

double ProjectPointOnLineGeometry(const LineGeometry& body, const Point2D& p, Point2D* foot)
{
    Point2D D{body.P1.x - body.P0.x, body.P1.y - body.P0.y};
    double t = 0.0;
    // t = (p - P0)·D / |D|²; e.g. P0 = (0,0), P1 = (2,0), p = (1,5) gives t = 2 / 4 = 0.5 and foot
    // (1,0). A zero D leaves t at 0.
    if (!IsZeroVector(D))
        t = ((p.x - body.P0.x) * D.x + (p.y - body.P0.y) * D.y) / VectorLengthSquared(D);
    if (foot != nullptr)
        AddScaledVector(body.P0, D, t, foot);
    return t;
}

bool ProjectPointOnLineWithin(const LineGeometry& body, double s, double e, const Point2D& p, double m, double* t, double* distance)
{
    Point2D D{body.P1.x - body.P0.x, body.P1.y - body.P0.y};
    double param = ProjectPointOnLineGeometry(body, p, nullptr);
    double major = std::fabs(D.x) > std::fabs(D.y) ? std::fabs(D.x) : std::fabs(D.y);
    // The distance m becomes parameter slack through the larger coordinate extent of D, which is
    // at most |D|; e.g. D = (4,3), m = 0.2 gives 0.05, admitting s - 0.05 to e + 0.05. A zero D
    // gives no slack.
    double slack = major > 0.0 ? m / major : 0.0;
    if (param < s - slack || param > e + slack)
        return false;
    Point2D foot;
    AddScaledVector(body.P0, D, param, &foot);
    // Measured to the foot on the unbounded line, not to a clamped span end.
    double dist = Distance2D(foot, p);
    if (dist > m)
        return false;
    if (t != nullptr)
        *t = param;
    if (distance != nullptr)
        *distance = dist;
    return true;
}

void OffsetLineGeometry(const LineGeometry& source, double d, LineGeometry* destination)
{
    Point2D D{source.P1.x - source.P0.x, source.P1.y - source.P0.y};
    Point2D u = D;
    NormalizeVector(D, &u);
    // Built in r first so that destination may be &source; the transforms below do the same.
    LineGeometry r;
    OffsetPointSideways(source.P0, u, d, &r.P0);
    OffsetPointSideways(source.P1, u, d, &r.P1);
    *destination = r;
}

double LineSpanLength(const LineGeometry& body, double s, double e)
{
    // Scales with e - s, so it is negative when e < s.
    return Distance2D(body.P0, body.P1) * (e - s);
}

void ReverseLineGeometry(const LineGeometry& source, LineGeometry* destination)
{
    LineGeometry r{source.P1, source.P0};
    *destination = r;
}

bool LineSpanEnds(const LineGeometry& body, double s, double e, Point2D* p, Point2D* q, double* bulge)
{
    Point2D a;
    Point2D b;
    InterpolatePoints(body.P0, body.P1, s, &a);
    InterpolatePoints(body.P0, body.P1, e, &b);
    if (p != nullptr)
        *p = a;
    if (q != nullptr)
        *q = b;
    if (bulge != nullptr)
        *bulge = 0.0;
    return true;
}

void LineSpanBox(const LineGeometry& body, double s, double e, BoundingBox* box)
{
    Point2D a;
    Point2D b;
    LineSpanEnds(body, s, e, &a, &b, nullptr);
    SetBoxToPoint(box, a);
    GrowBoxByPoint(box, b);
}

void TranslateLine(const LineGeometry& source, const Point2D& v, LineGeometry* destination)
{
    LineGeometry r;
    AddVectors(source.P0, v, &r.P0);
    AddVectors(source.P1, v, &r.P1);
    *destination = r;
}

void ScaleLine(const LineGeometry& source, const Point2D& v, double k, LineGeometry* destination)
{
    LineGeometry r;
    AddScaledVector(v, source.P0, k, &r.P0);
    AddScaledVector(v, source.P1, k, &r.P1);
    *destination = r;
}

void RotateLine(const LineGeometry& source, const Point2D& centre, double c, double s, LineGeometry* destination)
{
    LineGeometry r;
    RotatePointAboutCosSin(source.P0, centre, c, s, &r.P0);
    RotatePointAboutCosSin(source.P1, centre, c, s, &r.P1);
    *destination = r;
}

void MirrorLine(const LineGeometry& source, const Point2D& point, const Point2D& n, LineGeometry* destination)
{
    LineGeometry r;
    MirrorPointAcrossLine(source.P0, point, n, &r.P0);
    MirrorPointAcrossLine(source.P1, point, n, &r.P1);
    *destination = r;
}

void TransformLine(const LineGeometry& source, const AffineTransform2D& t, LineGeometry* destination)
{
    LineGeometry r;
    TransformPoint(source.P0, t, &r.P0);
    TransformPoint(source.P1, t, &r.P1);
    *destination = r;
}

int IntersectLineGeometries(const LineGeometry& a, const LineGeometry& b, double* tA, double* tB, Point2D* point, int32_t* type,
                            uint8_t* flag)
{
    Point2D DA{a.P1.x - a.P0.x, a.P1.y - a.P0.y};
    Point2D DB{b.P1.x - b.P0.x, b.P1.y - b.P0.y};
    Point2D w{b.P0.x - a.P0.x, b.P0.y - a.P0.y};
    if (flag != nullptr)
        *flag = 0;
    double g = CrossProduct(DA, DB);
    // Parallel when the cross product is small against the product of the L1 lengths. Collinear
    // lines then give -1, merely parallel ones 0, and tA, tB, point and type stay unwritten.
    if (std::fabs(g) <= VectorL1Length(DA) * KernelTol * VectorL1Length(DB)) {
        if (std::fabs(CrossProduct(w, DA)) <= VectorL1Length(DA) * KernelEps)
            return -1;
        return 0;
    }
    // Cramer's rule on P0A + tA·DA = P0B + tB·DB; e.g. A (0,0)-(2,0) and B (1,-1)-(1,1) give g =
    // 4, tA = 2 / 4 = 0.5, tB = 0.5 and the point (1,0).
    double ta = CrossProduct(w, DB) / g;
    *tA = ta;
    *tB = CrossProduct(w, DA) / g;
    if (point != nullptr)
        AddScaledVector(a.P0, DA, ta, point);
    *type = IntersectTransversal;
    return 1;
}

int IntersectLineGeometriesInSpans(const LineGeometry& a, double sA, double eA, const LineGeometry& b, double sB, double eB,
                                   double* tA, double* tB, Point2D* point, int32_t* type)
{
    int n = IntersectLineGeometries(a, b, tA, tB, point, type, nullptr);
    if (n != 1)
        return n;
    // Each span is widened by KernelTol; parallel and collinear results pass through unchanged.
    if (*tA < sA - KernelTol || *tA > eA + KernelTol || *tB < sB - KernelTol || *tB > eB + KernelTol)
        return 0;
    return 1;
}

namespace {

// Appends to the caller's four parallel arrays; OverlapLineLine adds at most two records, so each
// array needs room for two.
struct OverlapRecords {
    double* tA;
    double* tB;
    Point2D* points;
    int32_t* types;
    int n = 0;

    void Add(const Point2D& p, double a, double b, int32_t type)
    {
        tA[n] = a;
        tB[n] = b;
        points[n] = p;
        types[n] = type;
        ++n;
    }
};

bool HasLength(const Point2D& p, const Point2D& q)
{
    return std::fabs(p.x - q.x) > KernelEps || std::fabs(p.y - q.y) > KernelEps;
}

} // namespace

int OverlapLineLine(const LineGeometry& A, double a, double b, const LineGeometry& B, double c, double d, double tA[],
                    double tB[], Point2D points[], int32_t types[])
{
    Point2D qa;
    Point2D qb;
    Point2D pc;
    Point2D pd;
    InterpolatePoints(A.P0, A.P1, a, &qa);
    InterpolatePoints(A.P0, A.P1, b, &qb);
    InterpolatePoints(B.P0, B.P1, c, &pc);
    InterpolatePoints(B.P0, B.P1, d, &pd);
    // sameWay tells whether the spans run the same way along A's dominant axis; it decides at
    // which end of A a lone touching point must sit.
    bool alongX = std::fabs(qb.x - qa.x) > std::fabs(qb.y - qa.y);
    bool sameWay = alongX ? (qb.x - qa.x) * (pd.x - pc.x) > 0.0 : (qb.y - qa.y) * (pd.y - pc.y) > 0.0;
    bool lengthA = HasLength(qa, qb);
    bool lengthB = HasLength(pc, pd);
    OverlapRecords r{tA, tB, points, types};

    if (lengthA && lengthB) {
        // Each end of A whose foot on B lies within c..d, with no tolerance, ends the common run.
        double t = ProjectPointOnLineGeometry(B, qa, nullptr);
        if (c <= t && t <= d)
            r.Add(qa, a, t, IntersectRunEnd);
        t = ProjectPointOnLineGeometry(B, qb, nullptr);
        if (c <= t && t <= d)
            r.Add(qb, b, t, IntersectRunEnd);
        // B's ends, the one at c first; a second record at A's parameter of the first is either
        // the single touching point or a duplicate.
        const Point2D* ends[2] = {&pc, &pd};
        const double endParams[2] = {c, d};
        for (int k = 0; k < 2 && r.n < 2; ++k) {
            t = ProjectPointOnLineGeometry(A, *ends[k], nullptr);
            if (!(a <= t && t <= b))
                continue;
            r.Add(*ends[k], t, endParams[k], IntersectRunEnd);
            if (r.n == 2 && std::fabs(tA[0] - tA[1]) <= KernelTol) {
                // Same direction: B's end at c touches A at b and its end at d at a; opposite
                // directions swap these. E.g. A (0,0)-(1,0) and B (1,0)-(2,0), both over 0..1: qb
                // and pc both give tA = 1 = b, so one touch point is returned.
                double touchEnd = (k == 0) == sameWay ? b : a;
                if (std::fabs(tA[0] - touchEnd) <= KernelTol) {
                    types[0] = IntersectTouchPoint;
                    return 1;
                }
                // Away from the touching end the second record repeats the first; it is dropped
                // and B's other end is tried.
                --r.n;
            }
        }
        if (r.n == 1 && sameWay)
            types[0] = IntersectTouchPoint;
        return SortIntersectionArrays(tA, tB, points, types, r.n);
    }
    if (lengthA) {
        // B is a point here; it is recorded when its foot on A falls within a..b, with no check of
        // its distance from A.
        double t = ProjectPointOnLineGeometry(A, pc, nullptr);
        if (a <= t && t <= b)
            r.Add(pc, t, c, IntersectRunEnd);
        return r.n;
    }
    if (lengthB) {
        double t = ProjectPointOnLineGeometry(B, qa, nullptr);
        if (c <= t && t <= d)
            r.Add(qa, a, t, IntersectRunEnd);
        return r.n;
    }
    if (PointsEqual(qa, pc))
        r.Add(qa, a, c, IntersectRunEnd);
    return r.n;
}

// Bubble sort on tA that carries tB, points and types along; the strict comparison keeps equal tA
// in their order.
int SortIntersectionArrays(double tA[], double tB[], Point2D points[], int32_t types[], int count)
{
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = 0; i + 1 < count; ++i) {
            if (tA[i] > tA[i + 1]) {
                std::swap(tA[i], tA[i + 1]);
                std::swap(tB[i], tB[i + 1]);
                std::swap(points[i], points[i + 1]);
                std::swap(types[i], types[i + 1]);
                swapped = true;
            }
        }
    }
    return count;
}
