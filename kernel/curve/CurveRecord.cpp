/*
 * Curve records are pooled, tagged records whose kind selects which geometry body the untyped
 * pointer holds, and nearly every routine switches on that kind and forwards to the body's own
 * routine with the record's start and end parameters. Records come from CurvePool, whose destroy
 * callback releases the body, so returning a record to the pool frees both. Span setters refresh
 * the cached box through RefreshCurveBox, and the t-only setters also rederive seg through
 * FixParamSegment. Point, tangent, angle, midpoint, sampling and offset queries all rest on
 * EvaluateCurve. An arc's span may run past t = 1 onto its complementary arc, up to t = 2 for the
 * whole circle.
 */
#include "kernel/curve/CurveRecord.h"

#include <cmath>
#include <vector>

#include "kernel/curve/AngleFormulas.h"
#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/BulgePolyline.h"
#include "kernel/curve/CornerGeometry.h"
#include "kernel/curve/LineGeometry.h"
#include "kernel/curve/NumericSolvers.h"
#include "kernel/curve/Tolerance.h"

// Destroy callback handed to CurvePool: treats the block as a CurveRecord and releases its
// geometry body.
static void DestroyCurveBlock(void* block)
{
    FreeCurveGeometry(static_cast<CurveRecord*>(block));
}

// Blocks are sized for one CurveRecord and are torn down by DestroyCurveBlock.
ObjectPool CurvePool = {sizeof(CurveRecord), DestroyCurveBlock, 0, 0, nullptr, 0};

namespace {

// These casts are unchecked: callers must already know the kind matches and, except for
// RecordPolyline's pointer, that geometry is non-null.
const LineGeometry& RecordLine(const CurveRecord* curve)
{
    return *static_cast<const LineGeometry*>(curve->geometry);
}

const ArcGeometry& RecordArc(const CurveRecord* curve)
{
    return *static_cast<const ArcGeometry*>(curve->geometry);
}

const BulgePolyline* RecordPolyline(const CurveRecord* curve)
{
    return static_cast<const BulgePolyline*>(curve->geometry);
}

const CornerGeometry& Corner(const CurveRecord* curve)
{
    return *static_cast<const CornerGeometry*>(curve->geometry);
}

// Guard used by every arc accessor: a null record, another kind or a missing body all give false.
bool RecordIsArc(const CurveRecord* curve)
{
    return curve != nullptr && curve->kind == CurveKindArc && curve->geometry != nullptr;
}

} // namespace

void SetCurvePoolSize(int32_t n)
{
    SetPoolCapacity(&CurvePool, n);
}

CurveRecord* AllocCurve()
{
    return static_cast<CurveRecord*>(PoolAlloc(&CurvePool));
}

// A fresh record is a bodyless line with a zero span (start and end both at t = 0), so
// IsCurveClosed reports it closed until a span is set; null when the pool is exhausted.
CurveRecord* NewCurve()
{
    CurveRecord* curve = AllocCurve();
    if (curve != nullptr) {
        curve->kind = CurveKindLine;
        curve->geometry = nullptr;
        curve->box = BoundingBox{0.0, 0.0, 0.0, 0.0};
        curve->start = CurveParam{0.0, 0};
        curve->end = CurveParam{0.0, 0};
    }
    return curve;
}

// Geometry is cleared afterwards, so a second call, or the pool's destroy callback after this,
// does nothing.
void FreeCurveGeometry(CurveRecord* curve)
{
    if (curve == nullptr || curve->geometry == nullptr)
        return;
    switch (curve->kind) {
    case CurveKindLine:
        FreeLineGeometry(static_cast<LineGeometry*>(curve->geometry));
        break;
    case CurveKindArc:
        FreeArcGeometry(static_cast<ArcGeometry*>(curve->geometry));
        break;
    case CurveKindPolyline:
        FreeBulgePolyline(static_cast<BulgePolyline*>(curve->geometry));
        break;
    case CurveKindCorner:
        FreeCornerGeometry(static_cast<CornerGeometry*>(curve->geometry));
        break;
    default:
        break;
    }
    curve->geometry = nullptr;
}

void FreeCurve(CurveRecord* curve)
{
    // The pool frees the geometry (DestroyCurveBlock).
    PoolFree(&CurvePool, curve);
}

// The body is deep-copied per kind, but kind, span and box are copied even when that fails; the
// result is then false with destination geometry null. Source must be non-null.
bool CopyCurveInto(const CurveRecord* source, CurveRecord* destination)
{
    void* body = nullptr;
    switch (source->kind) {
    case CurveKindLine:
        body = CopyLineGeometry(RecordLine(source));
        break;
    case CurveKindArc:
        body = CopyArcGeometry(RecordArc(source));
        break;
    case CurveKindPolyline:
        body = CopyBulgePolyline(static_cast<const BulgePolyline*>(source->geometry));
        break;
    case CurveKindCorner:
        body = CopyCornerGeometry(Corner(source));
        break;
    default:
        break;
    }
    destination->kind = source->kind;
    destination->start = source->start;
    destination->end = source->end;
    destination->box = source->box;
    destination->geometry = body;
    return body != nullptr;
}

CurveRecord* CopyCurve(const CurveRecord* curve)
{
    if (curve == nullptr)
        return nullptr;
    CurveRecord* copy = NewCurve();
    if (copy == nullptr)
        return nullptr;
    // The half-built copy's geometry is null, so returning it to the pool releases nothing else.
    if (!CopyCurveInto(curve, copy)) {
        FreeCurve(copy);
        return nullptr;
    }
    return copy;
}

// seg is the integer part of t, truncated toward zero: t = 1.4 gives 1, t = 0.7 gives 0.
void SetSegFromParam(CurveParam* param)
{
    param->seg = static_cast<int32_t>(std::trunc(param->t));
}

// Lines always get seg 1 whatever t is; arcs and polylines take the integer part of t; corners and
// other kinds keep their seg.
void FixParamSegment(const CurveRecord* curve, CurveParam* param)
{
    switch (curve->kind) {
    case CurveKindLine:
        param->seg = 1;
        break;
    case CurveKindArc:
    case CurveKindPolyline:
        SetSegFromParam(param);
        break;
    default:
        break;
    }
}

// The parameter is stored as given, seg included, with no FixParamSegment and no order check.
CurveRecord* SetCurveStartParam(CurveRecord* curve, const CurveParam& param)
{
    curve->start = param;
    RefreshCurveBox(curve);
    return curve;
}

CurveRecord* SetCurveEndParam(CurveRecord* curve, const CurveParam& param)
{
    curve->end = param;
    RefreshCurveBox(curve);
    return curve;
}

// Refuses with null, leaving the record unchanged, only when the new start would pass the end;
// equal values are allowed.
CurveRecord* SetCurveStartParamChecked(CurveRecord* curve, const CurveParam& param)
{
    if (param.t > curve->end.t)
        return nullptr;
    return SetCurveStartParam(curve, param);
}

CurveRecord* SetCurveEndParamChecked(CurveRecord* curve, const CurveParam& param)
{
    if (param.t < curve->start.t)
        return nullptr;
    return SetCurveEndParam(curve, param);
}

// A null end keeps its current value, and the order check applies only when both are given; the
// box is refreshed even if neither is.
CurveRecord* SetCurveSpan(CurveRecord* curve, const CurveParam* from, const CurveParam* to)
{
    if (from != nullptr && to != nullptr && from->t > to->t)
        return nullptr;
    if (from != nullptr)
        curve->start = *from;
    if (to != nullptr)
        curve->end = *to;
    RefreshCurveBox(curve);
    return curve;
}

CurveRecord* SetCurveStartT(CurveRecord* curve, double t)
{
    curve->start.t = t;
    FixParamSegment(curve, &curve->start);
    RefreshCurveBox(curve);
    return curve;
}

CurveRecord* SetCurveEndT(CurveRecord* curve, double t)
{
    curve->end.t = t;
    FixParamSegment(curve, &curve->end);
    RefreshCurveBox(curve);
    return curve;
}

// A reversed span is rejected before any field is written.
CurveRecord* SetCurveSpanT(CurveRecord* curve, double from, double to)
{
    if (from > to)
        return nullptr;
    curve->start.t = from;
    FixParamSegment(curve, &curve->start);
    curve->end.t = to;
    FixParamSegment(curve, &curve->end);
    RefreshCurveBox(curve);
    return curve;
}

// Both ends are widened by KernelTol but asymmetrically: t = start - KernelTol already counts as
// before (<=), while t = end + KernelTol counts as after (the < fails).
int CompareParamToSpan(const CurveRecord* curve, double t)
{
    if (t <= curve->start.t - KernelTol)
        return -1;
    if (t < curve->end.t + KernelTol)
        return 0;
    return 1;
}

bool IsParamInSpan(const CurveRecord* curve, double t)
{
    return CompareParamToSpan(curve, t) == 0;
}

int CompareCurveParamToSpan(const CurveRecord* curve, const CurveParam& param)
{
    return CompareParamToSpan(curve, param.t);
}

bool IsCurveParamInSpan(const CurveRecord* curve, const CurveParam& param)
{
    return CompareParamToSpan(curve, param.t) == 0;
}

// seg is averaged by integer division and then rederived by FixParamSegment for lines, arcs and
// polylines; a corner keeps the average. Arc span 0.4 to 1.6 gives t = 1.0, seg 1.
void GetCurveMidParam(const CurveRecord* curve, CurveParam* param)
{
    param->t = (curve->start.t + curve->end.t) / 2.0;
    param->seg = (curve->start.seg + curve->end.seg) / 2;
    FixParamSegment(curve, param);
}

// Only lines and arcs are reversed; other kinds come back untouched. A line span [0.2, 0.7]
// becomes [0.3, 0.8].
CurveRecord* ReverseCurve(CurveRecord* curve)
{
    double s = curve->start.t;
    double e = curve->end.t;
    if (curve->kind == CurveKindLine) {
        auto* body = static_cast<LineGeometry*>(curve->geometry);
        ReverseLineGeometry(*body, body);
        curve->start.t = 1.0 - e;
        curve->end.t = 1.0 - s;
    } else if (curve->kind == CurveKindArc) {
        auto* body = static_cast<ArcGeometry*>(curve->geometry);
        BulgeArc complement;
        // Taken only when the span ends past the first half and a complement exists. Span [0.5,
        // 2.0] becomes [0.0, 1.5] with start.seg 0 and end.seg 1; a full circle [0, 2] maps to
        // itself.
        if (e > 1.0 + KernelTol && ComplementBulgeArc(body->arc, &complement) != nullptr) {
            // The span runs onto the complementary arc. The reversed complement (P0 to P1 with
            // bulge -1/b) runs the circle backwards with t' = 2 - t: its own complement is the
            // reversed arc, so the span stays on the circle and a full circle stays closed (for
            // a half circle this is just the negated bulge).
            ReverseBulgeArc(complement, &body->arc);
            curve->start.t = 2.0 - e;
            curve->end.t = 2.0 - s;
            SetSegFromParam(&curve->start);
            // end.seg is 1 only when the new end lies past t = 1 by more than KernelTol.
            curve->end.seg = curve->end.t > 1.0 + KernelTol ? 1 : 0;
        } else {
            ReverseArcGeometry(*body, body);
            curve->start.t = 1.0 - e;
            curve->end.t = 1.0 - s;
        }
    }
    return curve;
}

// A zero-length span counts as closed for every kind. Otherwise an arc is closed when its span
// covers [0, 2] within tolerance, a polyline when its evaluated ends coincide, and lines and
// corners never.
bool IsCurveClosed(const CurveRecord* curve)
{
    if (std::fabs(curve->end.t - curve->start.t) <= KernelTol)
        return true;
    switch (curve->kind) {
    case CurveKindArc:
        return curve->start.t <= KernelTol && curve->end.t >= 2.0 - KernelTol;
    case CurveKindPolyline: {
        Point2D p;
        Point2D q;
        if (!CurveStartPoint(curve, &p) || !CurveEndPoint(curve, &q))
            return false;
        return PointsEqual(p, q);
    }
    default:
        return false;
    }
}

// n is the number of derivatives wanted: out[0] receives the point and out[k] the k-th derivative,
// so out must hold n + 1 entries. The line case cannot fail.
bool EvaluateCurve(const CurveRecord* curve, const CurveParam& param, int n, Point2D* out)
{
    if (curve == nullptr || curve->geometry == nullptr)
        return false;
    switch (curve->kind) {
    case CurveKindLine:
        EvaluateLine(RecordLine(curve), param.t, n, out);
        return true;
    case CurveKindArc:
        return EvaluateArc(RecordArc(curve), param.t, n, out);
    case CurveKindPolyline:
        return EvaluateBulgePolyline(RecordPolyline(curve), param.t, n, out);
    case CurveKindCorner:
        return EvaluateCornerGeometry(Corner(curve), param.t, n, out);
    default:
        return false;
    }
}

bool CurvePointAt(const CurveRecord* curve, const CurveParam& param, Point2D* point)
{
    return EvaluateCurve(curve, param, 0, point);
}

// Corners use their own point-and-tangent routine instead of EvaluateCurve. Either output may be
// null.
bool CurvePointAndTangentAt(const CurveRecord* curve, const CurveParam& param, Point2D* point, Point2D* tangent)
{
    if (curve == nullptr || curve->geometry == nullptr)
        return false;
    if (curve->kind == CurveKindCorner)
        return CornerPointAndTangent(Corner(curve), param.t, point, tangent);
    Point2D out[2];
    if (!EvaluateCurve(curve, param, 1, out))
        return false;
    if (point != nullptr)
        *point = out[0];
    if (tangent != nullptr)
        *tangent = out[1];
    return true;
}

bool CurveTangentAt(const CurveRecord* curve, const CurveParam& param, Point2D* tangent)
{
    return CurvePointAndTangentAt(curve, param, nullptr, tangent);
}

// A failed tangent yields 0, which cannot be told apart from a direction of angle 0.
double CurveDirectionAngleAt(const CurveRecord* curve, const CurveParam& param)
{
    Point2D tangent;
    if (!CurveTangentAt(curve, param, &tangent))
        return 0.0;
    return VectorAngle(tangent);
}

// Start and end helpers evaluate at the record's span ends, not at the body's ends; curve must be
// non-null, as it is read before EvaluateCurve checks it.
bool CurveStartPoint(const CurveRecord* curve, Point2D* point)
{
    return CurvePointAt(curve, curve->start, point);
}

bool CurveStartTangent(const CurveRecord* curve, Point2D* tangent)
{
    return CurveTangentAt(curve, curve->start, tangent);
}

bool CurveStartPointAndTangent(const CurveRecord* curve, Point2D* point, Point2D* tangent)
{
    return CurvePointAndTangentAt(curve, curve->start, point, tangent);
}

double CurveStartAngle(const CurveRecord* curve)
{
    return CurveDirectionAngleAt(curve, curve->start);
}

bool CurveEndPoint(const CurveRecord* curve, Point2D* point)
{
    return CurvePointAt(curve, curve->end, point);
}

bool CurveEndTangent(const CurveRecord* curve, Point2D* tangent)
{
    return CurveTangentAt(curve, curve->end, tangent);
}

bool CurveEndPointAndTangent(const CurveRecord* curve, Point2D* point, Point2D* tangent)
{
    return CurvePointAndTangentAt(curve, curve->end, point, tangent);
}

double CurveEndAngle(const CurveRecord* curve)
{
    return CurveDirectionAngleAt(curve, curve->end);
}

bool GetCurveMidPoint(const CurveRecord* curve, Point2D* point)
{
    CurveParam mid;
    GetCurveMidParam(curve, &mid);
    return CurvePointAt(curve, mid, point);
}

// direction -1 flips the tangent; any other value keeps the direction of travel.
bool GetCurveMidPointAndTangent(const CurveRecord* curve, int direction, Point2D* point, Point2D* tangent)
{
    CurveParam mid;
    GetCurveMidParam(curve, &mid);
    if (!CurvePointAndTangentAt(curve, mid, point, tangent))
        return false;
    if (direction == -1 && tangent != nullptr)
        NegateVector(*tangent, tangent);
    return true;
}

// Arc curvature comes from the body alone, whatever param is; a polyline needs at least two
// vertices; corners report false.
bool GetCurveCurvature(const CurveRecord* curve, const CurveParam& param, double* curvature)
{
    switch (curve->kind) {
    case CurveKindLine:
        *curvature = 0.0;
        return true;
    case CurveKindArc:
        return GetArcCurvature(RecordArc(curve), curvature);
    case CurveKindPolyline:
        if (RecordPolyline(curve)->count < 2)
            return false;
        *curvature = BulgePolylineCurvature(RecordPolyline(curve), param.t);
        return true;
    default:
        return false;
    }
}

// X[0..n+1] hold position and derivatives, and speed s = |X1|. Differentiating s² = X1·X1 k times
// by Leibniz gives sum C(k,j) X(1+j)·X(1+k-j) = sum C(k,j) s(j) s(k-j); the j = 0 and j = k terms
// on the right are 2·s0·s(k), so the others are moved over and the rest divided by 2·s0. For n = 1
// this gives s1 = X1·X2 / s0. A speed at or below KernelTol fails.
bool SpeedDerivatives(const Point2D* X, int n, double* speed)
{
    double s0 = VectorLength(X[1]);
    if (s0 <= KernelTol)
        return false;
    std::vector<double> binomial(static_cast<size_t>((n + 2) * (n + 2)));
    BuildBinomialTable(n + 2, binomial.data());
    auto C = [&](int k, int j) { return binomial[static_cast<size_t>(k * (n + 2) + j)]; };
    speed[0] = s0;
    for (int k = 1; k <= n; ++k) {
        // k-th derivative of s² = X1·X1, solved for s_k.
        double g = 0.0;
        for (int j = 0; j <= k; ++j)
            g += C(k, j) * DotProduct(X[1 + j], X[1 + k - j]);
        for (int j = 1; j < k; ++j)
            g -= C(k, j) * speed[j] * speed[k - j];
        speed[k] = g / (2.0 * s0);
    }
    return true;
}

// N = (y', -x') / s, the derivative turned by -90 degrees. From s·N = that turned X1, Leibniz
// gives sum C(k,j) s(k-j) N(j) = turned X(k+1); N(k) is found by subtracting the earlier terms and
// dividing by s0, so N[0..k-1] must exist first. X1 = (1, 0) with s0 = 1 gives N0 = (0, -1), to
// the right of travel.
bool UnitNormalDerivatives(const Point2D* X, const double* speed, int n, Point2D* N)
{
    double s0 = speed[0];
    if (s0 <= KernelTol)
        return false;
    std::vector<double> binomial(static_cast<size_t>((n + 1) * (n + 1)));
    BuildBinomialTable(n + 1, binomial.data());
    for (int k = 0; k <= n; ++k) {
        double x = X[k + 1].y;
        double y = -X[k + 1].x;
        for (int j = 0; j < k; ++j) {
            double c = binomial[static_cast<size_t>(k * (n + 1) + j)] * speed[k - j];
            x -= c * N[j].x;
            y -= c * N[j].y;
        }
        N[k] = Point2D{x / s0, y / s0};
    }
    return true;
}

// out[k] = X[k] + d·N[k] for orders 0..n; X must hold n + 2 entries, because normals of order n
// need the position's derivative of order n + 1.
bool OffsetPointDerivatives(const Point2D* X, int n, double d, Point2D* out)
{
    std::vector<double> speed(static_cast<size_t>(n + 1));
    std::vector<Point2D> N(static_cast<size_t>(n + 1));
    if (!SpeedDerivatives(X, n, speed.data()) || !UnitNormalDerivatives(X, speed.data(), n, N.data()))
        return false;
    for (int k = 0; k <= n; ++k)
        out[k] = Point2D{X[k].x + d * N[k].x, X[k].y + d * N[k].y};
    return true;
}

bool CurveOffsetPointAt(const CurveRecord* curve, const CurveParam& param, double d, Point2D* point)
{
    return CurveOffsetDerivativesAt(curve, param, 0, d, point);
}

// One more derivative than requested is evaluated, for the normal derivatives.
bool CurveOffsetDerivativesAt(const CurveRecord* curve, const CurveParam& param, int n, double d, Point2D* out)
{
    if (n < 0)
        return false;
    std::vector<Point2D> X(static_cast<size_t>(n + 2));
    if (!EvaluateCurve(curve, param, n + 1, X.data()))
        return false;
    return OffsetPointDerivatives(X.data(), n, d, out);
}

// Needs at least two samples. A null from or to stands for the span end; every sample keeps from's
// seg and only t changes. n = 3 over [0, 1] samples t = 0, 0.5, 1. On failure the points already
// written stay.
bool SampleCurvePoints(const CurveRecord* curve, const CurveParam* from, const double* to, int n, Point2D* points,
                       Point2D* firstTangent, Point2D* lastTangent)
{
    if (n <= 1)
        return false;
    CurveParam p0 = from != nullptr ? *from : curve->start;
    double t1 = to != nullptr ? *to : curve->end.t;
    double step = (t1 - p0.t) / (n - 1);
    for (int i = 0; i < n; ++i) {
        CurveParam p = p0;
        // The last sample takes t1 exactly rather than p0.t + (n-1)·step, which could drift by
        // rounding.
        p.t = i == n - 1 ? t1 : p0.t + i * step;
        Point2D out[2];
        // A derivative is evaluated only where a tangent was asked for, so out[1] is otherwise
        // left unread.
        if (!EvaluateCurve(curve, p, (i == 0 && firstTangent != nullptr) || (i == n - 1 && lastTangent != nullptr) ? 1 : 0, out))
            return false;
        points[i] = out[0];
        if (i == 0 && firstTangent != nullptr)
            *firstTangent = out[1];
        if (i == n - 1 && lastTangent != nullptr)
            *lastTangent = out[1];
    }
    return true;
}

// Corners, other kinds and bodyless records keep whatever box they had.
void RefreshCurveBox(CurveRecord* curve)
{
    if (curve->geometry == nullptr)
        return;
    switch (curve->kind) {
    case CurveKindLine:
        LineSpanBox(RecordLine(curve), curve->start.t, curve->end.t, &curve->box);
        break;
    case CurveKindArc:
        ArcSpanBox(RecordArc(curve), curve->start.t, curve->end.t, &curve->box);
        break;
    case CurveKindPolyline:
        BulgePolylineSpanBox(RecordPolyline(curve), curve->start.t, curve->end.t, &curve->box);
        break;
    default:
        break;
    }
}

// Corners and other kinds report length 0.
double CurveLength(const CurveRecord* curve)
{
    switch (curve->kind) {
    case CurveKindLine:
        return LineSpanLength(RecordLine(curve), curve->start.t, curve->end.t);
    case CurveKindArc:
        return ArcSpanLength(RecordArc(curve), curve->start.t, curve->end.t);
    case CurveKindPolyline:
        return BulgePolylineSpanLength(RecordPolyline(curve), curve->start.t, curve->end.t);
    default:
        return 0.0;
    }
}

bool GetArcCurveCentre(const CurveRecord* curve, Point2D* centre)
{
    if (!RecordIsArc(curve))
        return false;
    GetArcCentre(RecordArc(curve), centre);
    return true;
}

bool GetArcCurveRadius(const CurveRecord* curve, double* radius)
{
    if (!RecordIsArc(curve))
        return false;
    *radius = GetArcRadius(RecordArc(curve));
    return true;
}

bool GetArcCurveDirection(const CurveRecord* curve, int* direction)
{
    if (!RecordIsArc(curve))
        return false;
    *direction = GetArcDirection(RecordArc(curve));
    return true;
}

// Writes to the record: a start.t at or beyond 2 is clamped to 2. A start in (1, 2] is read from
// the complement arc at t - 1; the angle is that of the direction from the centre, and a point at
// the centre gives the angle of a zero vector.
bool GetArcCurveStartAngle(CurveRecord* curve, double* angle)
{
    if (!RecordIsArc(curve))
        return false;
    const ArcGeometry& body = RecordArc(curve);
    Point2D centre;
    GetArcCentre(body, &centre);
    Point2D p;
    if (curve->start.t > 1.0) {
        if (curve->start.t >= 2.0)
            curve->start.t = 2.0;
        BulgeArc complement;
        if (ComplementBulgeArc(body.arc, &complement) == nullptr)
            return false;
        BulgeArcPointAndDerivative(complement, curve->start.t - 1.0, &p, nullptr);
    } else {
        BulgeArcPointAndDerivative(body.arc, curve->start.t, &p, nullptr);
    }
    Point2D v;
    if (!NormalizeVectorL1(Point2D{p.x - centre.x, p.y - centre.y}, &v))
        v = Point2D{0.0, 0.0};
    *angle = PolarAngle(v.y, v.x);
    return true;
}

bool GetArcCurveSweep(const CurveRecord* curve, double* sweep)
{
    if (!RecordIsArc(curve))
        return false;
    *sweep = GetArcSweep(RecordArc(curve), curve->start.t, curve->end.t);
    return true;
}

// Each requested output is filled independently and null ones are skipped; the result is false if
// any part fails, though the others are still written.
bool GetArcCurveGeometry(CurveRecord* curve, Point2D* centre, double* radius, double* startAngle, double* sweep, int* direction)
{
    if (!RecordIsArc(curve))
        return false;
    bool ok = true;
    if (centre != nullptr)
        ok = GetArcCurveCentre(curve, centre) && ok;
    if (radius != nullptr)
        ok = GetArcCurveRadius(curve, radius) && ok;
    if (startAngle != nullptr)
        ok = GetArcCurveStartAngle(curve, startAngle) && ok;
    if (sweep != nullptr)
        ok = GetArcCurveSweep(curve, sweep) && ok;
    if (direction != nullptr)
        ok = GetArcCurveDirection(curve, direction) && ok;
    return ok;
}

double GetArcCurveAngleAtParam(const CurveRecord* curve, double t)
{
    if (!RecordIsArc(curve))
        return 0.0;
    return GetArcAngleAtParam(RecordArc(curve), t);
}

bool GetArcCurveParamAtAngle(const CurveRecord* curve, double theta, CurveParam* param)
{
    if (!RecordIsArc(curve))
        return false;
    // An angle on the complementary half yields t above 1, hence seg 1.
    param->t = BulgeArcParamAtAngle(RecordArc(curve).arc, theta);
    SetSegFromParam(param);
    return true;
}

// Lines delegate; zero-radius arcs are rejected; a span ending within the first half uses
// ArcSpanEnds.
bool GetCurveSpanAsBulgeSegment(const CurveRecord* curve, Point2D* p, Point2D* q, double* bulge)
{
    double s = curve->start.t;
    double e = curve->end.t;
    if (curve->kind == CurveKindLine)
        return LineSpanEnds(RecordLine(curve), s, e, p, q, bulge);
    if (!RecordIsArc(curve) || IsZeroRadiusArc(RecordArc(curve)))
        return false;
    const ArcGeometry& body = RecordArc(curve);
    if (e <= 1.0 + KernelTol)
        return ArcSpanEnds(body, s, e, p, q, bulge);
    // A span that runs onto the complementary half: one arc of the span's sweep, unless the
    // span is the whole circle.
    if (IsCurveClosed(curve))
        return false;
    // Bulge is tan of a quarter of the sweep, signed by direction: a half-circle sweep of pi gives
    // tan(pi/4) = 1, so bulge ±1.
    double sweep = BulgeArcSweep(body.arc, s, e);
    ArcPointAndDerivative(body, s, p, nullptr);
    ArcPointAndDerivative(body, e, q, nullptr);
    *bulge = BulgeArcDirection(body.arc) * std::tan(sweep / 4.0);
    return true;
}

// Same chaining, with the gap and the curves either side of it not reported.
KernelList* OrderCurvesIntoChain(KernelList* list, CurveEndPointFn startPoint, CurveEndPointFn endPoint, bool endToStartOnly,
                                 KernelList* destination)
{
    return OrderCurvesIntoChainEx(list, startPoint, endPoint, endToStartOnly, destination, nullptr, nullptr, nullptr);
}
