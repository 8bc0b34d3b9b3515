/*
 * Keeps arc bodies, each a BulgeArc plus a zeroRadius flag, in a shared object pool; queries and
 * transforms forward to the bulge-arc routines, and the transforms copy the flag through.
 * Parameters past 1 are mapped onto the complementary half through HalfAt or ComplementBulgeArc,
 * so a full circle spans [0, 2]. A flagged body answers as the single point at its centre, with
 * zero radius, sweep, bulge and direction, while its stored arc keeps a substitute radius so its
 * geometry stays defined. Set functions fill a caller's body; New functions allocate one and
 * return null when allocation or the construction fails.
 */
#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/AngleFormulas.h"

#include <cmath>
#include <limits>

#include "kernel/curve/AxisExtremum.h"
#include "kernel/curve/BoundingBox.h"
#include "kernel/curve/BulgeArcIntersect.h"
#include "kernel/curve/CornerGeometry.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/LineGeometry.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/curve/Transform2D.h"

// Every allocation and free below goes through this one pool; SetArcPoolSize sets its capacity.
ObjectPool ArcPool = {sizeof(ArcGeometry), nullptr, 0, 0, nullptr, 0};

ArcGeometry* AllocArcGeometry()
{
    return static_cast<ArcGeometry*>(PoolAlloc(&ArcPool));
}

void FreeArcGeometry(ArcGeometry* body)
{
    PoolFree(&ArcPool, body);
}

void SetArcPoolSize(int32_t n)
{
    SetPoolCapacity(&ArcPool, n);
}

namespace {

ArcGeometry* NewArc(const BulgeArc& arc, uint8_t flag)
{
    // On a failed allocation the null is passed back and nothing is written.
    ArcGeometry* body = AllocArcGeometry();
    if (body != nullptr) {
        body->arc = arc;
        body->zeroRadius = flag;
    }
    return body;
}

// The half that holds t (clamped to [0, 2]) and the parameter on it. A body without a
// complement (zero bulge) stops at its end point.
BulgeArc HalfAt(const ArcGeometry& body, double t, double* local)
{
    if (t < 0.0)
        t = 0.0;
    if (t > 2.0)
        t = 2.0;
    // Example: t = 1.5 gives local 0.5 on the complement; with no complement, local is pinned to
    // 1, the arc's end point.
    if (t > 1.0) {
        BulgeArc complement;
        if (ComplementBulgeArc(body.arc, &complement) != nullptr) {
            *local = t - 1.0;
            return complement;
        }
        *local = 1.0;
        return body.arc;
    }
    *local = t;
    return body.arc;
}

// The substitute radius of a zero-radius arc.
double SubstituteRadius()
{
    return GetKernelEpsRatio() * 0.1;
}

bool Within(double t, double s, double e)
{
    // Widened by KernelTol at both ends, so a projection landing just outside the span still
    // counts.
    return t >= s - KernelTol && t <= e + KernelTol;
}

} // namespace

ArcGeometry* CopyArcGeometry(const ArcGeometry& body)
{
    return NewArc(body.arc, body.zeroRadius);
}

bool EvaluateArc(const ArcGeometry& body, double t, int n, Point2D* out)
{
    if (n < 0)
        return true;
    // A flagged body stays put: out[0] is its centre and every derivative written is zero. With n
    // < 0 nothing is written, yet true comes back.
    if (body.zeroRadius) {
        BulgeArcCentre(body.arc, &out[0]);
        for (int k = 1; k <= n; ++k)
            out[k] = Point2D{0.0, 0.0};
        return true;
    }
    double local = 0.0;
    BulgeArc half = HalfAt(body, t, &local);
    EvaluateBulgeArc(half, local, n, out);
    return true;
}

bool ArcPointAndDerivative(const ArcGeometry& body, double t, Point2D* point, Point2D* derivative)
{
    double local = 0.0;
    BulgeArc half = HalfAt(body, t, &local);
    BulgeArcPointAndDerivative(half, local, point, derivative);
    // Only the point is replaced by the centre; the derivative still comes from the substitute
    // arc.
    if (body.zeroRadius && point != nullptr)
        BulgeArcCentre(body.arc, point);
    return true;
}

Point2D* GetArcCentre(const ArcGeometry& body, Point2D* point)
{
    return BulgeArcCentre(body.arc, point);
}

double GetArcRadius(const ArcGeometry& body)
{
    return body.zeroRadius ? 0.0 : BulgeArcRadius(body.arc);
}

double GetArcSweep(const ArcGeometry& body, double s, double e)
{
    return body.zeroRadius ? 0.0 : BulgeArcSweep(body.arc, s, e);
}

double GetArcAngleAtParam(const ArcGeometry& body, double t)
{
    return body.zeroRadius ? 0.0 : BulgeArcAngleAtParam(body.arc, t);
}

double GetArcParamAtAngle(const ArcGeometry& body, double theta)
{
    return body.zeroRadius ? 0.0 : BulgeArcParamAtAngle(body.arc, theta);
}

int GetArcDirection(const ArcGeometry& body)
{
    return body.zeroRadius ? 0 : BulgeArcDirection(body.arc);
}

double GetArcBulge(const ArcGeometry& body)
{
    return body.zeroRadius ? 0.0 : body.arc.bulge;
}

bool GetArcCurvature(const ArcGeometry& body, double* value)
{
    // The value is left untouched and false comes back, so callers must check before reading it.
    if (body.zeroRadius)
        return false;
    *value = BulgeArcCurvature(body.arc);
    return true;
}

bool IsZeroRadiusArc(const ArcGeometry& body)
{
    return body.zeroRadius != 0;
}

bool ArcSpanEnds(const ArcGeometry& body, double s, double e, Point2D* p, Point2D* q, double* bulge)
{
    if (body.zeroRadius)
        return false;
    Point2D a;
    Point2D b;
    BulgeArcPointAndDerivative(body.arc, s, &a, nullptr);
    BulgeArcPointAndDerivative(body.arc, e, &b, nullptr);
    if (p != nullptr)
        *p = a;
    if (q != nullptr)
        *q = b;
    if (bulge != nullptr)
        *bulge = SubArcBulge(body.arc.bulge, s, e);
    return true;
}

static double PartLength(const BulgeArc& arc, double s, double e)
{
    BulgeArc part;
    BulgeSubArc(arc, s, e, &part);
    return BulgeArcLength(part);
}

double ArcSpanLength(const ArcGeometry& body, double s, double e)
{
    if (body.zeroRadius)
        return 0.0;
    BulgeArc complement = body.arc;
    bool hasComplement = ComplementBulgeArc(body.arc, &complement) != nullptr;
    // The whole first half needs no sub-arc.
    if (std::fabs(s) <= KernelEps && std::fabs(e - 1.0) <= KernelEps)
        return BulgeArcLength(body.arc);
    // Without a complement the span is clipped at 1, the arc's end.
    if (!hasComplement)
        return PartLength(body.arc, s, e > 1.0 ? 1.0 : e);
    // A full circle is both halves.
    if (std::fabs(s) <= KernelEps && std::fabs(e - 2.0) <= KernelEps)
        return BulgeArcLength(body.arc) + BulgeArcLength(complement);
    // A span crossing 1 is split: s = 0.5, e = 1.5 sums the arc from 0.5 to 1 and the complement
    // from 0 to 0.5.
    if (e >= 1.0 && s <= 1.0)
        return PartLength(body.arc, s, 1.0) + PartLength(complement, 0.0, e - 1.0);
    // A span lying wholly past 1 is measured on the complement, shifted down by 1.
    if (e >= 1.0)
        return PartLength(complement, s - 1.0, e - 1.0);
    return PartLength(body.arc, s, e);
}

void ArcSpanBox(const ArcGeometry& body, double s, double e, BoundingBox* box)
{
    Point2D c;
    if (body.zeroRadius) {
        SetBoxToPoint(box, *BulgeArcCentre(body.arc, &c));
        return;
    }
    // A span inside the first half gets the exact span box.
    if (e <= 1.0 + KernelTol) {
        BulgeArcSpanBox(body.arc, s, e, box);
        return;
    }
    double r = BulgeArcRadius(body.arc);
    // Past the first half the box is the full circle's square of side 2r, not a box fitted to the
    // span. A negative radius falls back to the box of the two end points.
    if (r >= 0.0) {
        BulgeArcCentre(body.arc, &c);
        SetBoxFromCentre(box, &c, 2.0 * r, 2.0 * r);
        return;
    }
    SetBoxToPoint(box, body.arc.P0);
    GrowBoxByPoint(box, body.arc.P1);
}

void ReverseArcGeometry(const ArcGeometry& source, ArcGeometry* destination)
{
    uint8_t flag = source.zeroRadius;
    ReverseBulgeArc(source.arc, &destination->arc);
    destination->zeroRadius = flag;
}

ArcGeometry* ComplementArcGeometry(const ArcGeometry& source, ArcGeometry* destination)
{
    uint8_t flag = source.zeroRadius;
    // On failure null comes back and the destination's flag is not set.
    if (ComplementBulgeArc(source.arc, &destination->arc) == nullptr)
        return nullptr;
    destination->zeroRadius = flag;
    return destination;
}

void NegateArcBulge(ArcGeometry* body)
{
    NegateBulge(&body->arc);
}

int FindArcAxisExtrema(const ArcGeometry& body, double s, double e, int axis, KernelList* list)
{
    // Flagged or non-positive radius yields no extrema.
    double r = GetArcRadius(body);
    if (body.zeroRadius || r <= 0.0)
        return 0;
    Point2D c;
    GetArcCentre(body, &c);
    int count = 0;
    // Probes c + r then c - r along the axis (sense 1 for the maximum, -1 for the minimum): centre
    // (0, 0), r = 2, axis 0 probes (2, 0) and (-2, 0). Only probes that project into the span and
    // that AppendAxisExtremum accepts are counted.
    for (int sense = 1; sense >= -1; sense -= 2) {
        Point2D p = c;
        if (axis == 0)
            p.x += sense * r;
        else
            p.y += sense * r;
        double t = 0.0;
        if (!ProjectPointOnArcSpan(body, s, e, p, &t, nullptr))
            continue;
        double value = axis == 0 ? p.x : p.y;
        if (AppendAxisExtremum(list, t, value, sense))
            ++count;
    }
    return count;
}

bool ProjectPointOnArcSpan(const ArcGeometry& body, double s, double e, const Point2D& p, double* t, Point2D* foot)
{
    // A span past 1 projects onto both halves, shifting complement parameters up by 1, and keeps
    // the foot nearer p.
    if (e > 1.0) {
        bool has1 = false;
        bool has2 = false;
        double t1 = 0.0;
        double t2 = 0.0;
        Point2D f1{0.0, 0.0};
        Point2D f2{0.0, 0.0};
        // Tried only when the span starts inside the first half.
        if (s < 1.0 && ProjectPointOnBulgeArc(body.arc, p, &t1, &f1) && Within(t1, s, e))
            has1 = true;
        BulgeArc complement;
        if (ComplementBulgeArc(body.arc, &complement) != nullptr && ProjectPointOnBulgeArc(complement, p, &t2, &f2) &&
            Within(t2 + 1.0, s, e) && t2 <= 1.0 - KernelTol)
            has2 = true;
        if (has1 && has2) {
            // On a tie the first half's foot is kept.
            if (DistanceSquared(f2, p) < DistanceSquared(f1, p))
                has1 = false;
            else
                has2 = false;
        }
        if (has1) {
            *t = t1;
            if (foot != nullptr)
                *foot = f1;
            return true;
        }
        if (has2) {
            *t = t2 + 1.0;
            if (foot != nullptr)
                *foot = f2;
            return true;
        }
    } else {
        double t1 = 0.0;
        Point2D f1;
        if (ProjectPointOnBulgeArc(body.arc, p, &t1, &f1)) {
            if (!Within(t1, s, e))
                return false;
            *t = t1;
            if (foot != nullptr)
                *foot = f1;
            return true;
        }
    }
    // Reached when no projection was accepted: if p is the centre, every point is equally near, so
    // the span's middle is returned (s = 0, e = 2 gives t = 1); any other point fails.
    Point2D c;
    BulgeArcCentre(body.arc, &c);
    if (!PointsEqual(c, p))
        return false;
    *t = (s + e) / 2.0;
    if (foot != nullptr)
        ArcPointAndDerivative(body, *t, foot, nullptr);
    return true;
}

bool ProjectPointOnArcWithin(const ArcGeometry& body, double s, double e, const Point2D& p, double m, double* t, double* distance)
{
    // A flagged body is its centre: the Manhattan distance gates against m, then the Euclidean
    // distance is reported, with t fixed at 0.5.
    if (body.zeroRadius) {
        Point2D c;
        BulgeArcCentre(body.arc, &c);
        if (ManhattanDistance(c, p) > m)
            return false;
        if (t != nullptr)
            *t = 0.5;
        if (distance != nullptr)
            *distance = Distance2D(c, p);
        return true;
    }
    double param = 0.0;
    double dist = 0.0;
    if (ProjectPointOnBulgeArcWithin(body.arc, p, m, &param, &dist) && Within(param, s, e)) {
        if (t != nullptr)
            *t = param;
        if (distance != nullptr)
            *distance = dist;
        return true;
    }
    BulgeArc complement;
    // The complement is tried only when the span runs past 1 by more than KernelTol.
    if (e > 1.0 + KernelTol && ComplementBulgeArc(body.arc, &complement) != nullptr &&
        ProjectPointOnBulgeArcWithin(complement, p, m, &param, &dist) && Within(param + 1.0, s, e)) {
        if (t != nullptr)
            *t = param + 1.0;
        if (distance != nullptr)
            *distance = dist;
        return true;
    }
    return false;
}

bool CircleCentreFromTangent(const Point2D& p, const Point2D& tangent, const Point2D& q, Point2D* centre)
{
    return CircleCentreFromPointTangentPoint(p, tangent, q, centre);
}

double SetArcFromCentre(const Point2D& centre, double radius, double startAngle, double sweep, int direction, ArcGeometry* body)
{
    double r = radius;
    body->zeroRadius = 0;
    // Written as a negated comparison, so a NaN radius is also flagged. The substitute radius is
    // ε-ratio × 0.05 / max(|sin(sweep/2)|, 0.01), which makes the chord 2r·h come to 0.1 × ratio,
    // matching SubstituteRadius, whenever h ≥ 0.01; a sweep of π gives r = 0.05 × ratio.
    if (!(std::fabs(r) > KernelEps)) {
        body->zeroRadius = 1;
        double h = std::fabs(std::sin(sweep / 2.0));
        r = GetKernelEpsRatio() * 0.05 / (h > 0.01 ? h : 0.01);
    }
    double endParam = 1.0;
    // A sweep within KernelTol of 2π or beyond (or NaN) is stored as the half circle of sweep π,
    // and end parameter 2 tells the caller to run on over the complement.
    if (!(sweep < 2.0 * KernelPi - KernelTol)) {
        endParam = 2.0;
        sweep = KernelPi;
    }
    MakeBulgeArcFromAngles(centre, r, startAngle, sweep, direction, &body->arc);
    return endParam;
}

ArcGeometry* NewArcFromCentre(const Point2D& centre, double radius, double startAngle, double sweep, int direction, double* endParam)
{
    ArcGeometry* body = AllocArcGeometry();
    if (body == nullptr)
        return nullptr;
    double e = SetArcFromCentre(centre, radius, startAngle, sweep, direction, body);
    if (endParam != nullptr)
        *endParam = e;
    return body;
}

void SetArcFromBulge(const Point2D& p0, const Point2D& p1, double b, ArcGeometry* body)
{
    MakeBulgeArc(p0, p1, b, &body->arc);
    // The flag is always cleared, whatever the bulge or the ends.
    body->zeroRadius = 0;
}

void SetCircleGeometry(const Point2D& centre, double radius, ArcGeometry* body)
{
    body->zeroRadius = 0;
    // A radius within KernelEps gives a flagged circle with SubstituteRadius.
    if (std::fabs(radius) <= KernelEps) {
        body->zeroRadius = 1;
        radius = SubstituteRadius();
    }
    MakeCircleHalfArc(centre, radius, &body->arc);
}

ArcGeometry* NewCircleGeometry(const Point2D& centre, double radius)
{
    ArcGeometry* body = AllocArcGeometry();
    if (body != nullptr)
        SetCircleGeometry(centre, radius, body);
    return body;
}

void SetCircleThroughPoint(const Point2D& centre, const Point2D& p, ArcGeometry* body)
{
    // A point on the centre gives a zero radius, so the circle comes back flagged.
    if (PointsEqual(centre, p)) {
        SetCircleGeometry(centre, 0.0, body);
        return;
    }
    MakeCircleHalfArcThroughPoint(centre, p, &body->arc);
    body->zeroRadius = 0;
}

ArcGeometry* NewCircleThroughPoint(const Point2D& centre, const Point2D& p)
{
    ArcGeometry* body = AllocArcGeometry();
    if (body != nullptr)
        SetCircleThroughPoint(centre, p, body);
    return body;
}

ArcGeometry* NewArcThroughPoints(const Point2D& p0, const Point2D& m, const Point2D& p1)
{
    BulgeArc arc;
    MakeBulgeArcThroughPoints(p0, m, p1, &arc);
    return NewArc(arc, 0);
}

ArcGeometry* NewArcFromCentrePoints(const Point2D& p0, const Point2D& p1, const Point2D& centre, int direction)
{
    BulgeArc arc;
    MakeBulgeArcFromCentre(p0, p1, centre, direction, &arc);
    return NewArc(arc, 0);
}

ArcGeometry* NewCornerArcGeometry(const Point2D& corner, double radius, const Point2D& t0, const Point2D& t1)
{
    uint8_t flag = 0;
    // The zero-radius test here uses KernelTol, not the KernelEps used by the circle constructors.
    if (std::fabs(radius) <= KernelTol) {
        flag = 1;
        radius = SubstituteRadius();
    }
    BulgeArc arc;
    CornerArc(corner, radius, t0, t1, &arc);
    return NewArc(arc, flag);
}

ArcGeometry* NewFlaggedOffsetArc(const Point2D& p, const Point2D& q, const Point2D& tp, const Point2D& tq, double distance)
{
    BulgeArc arc;
    OffsetJoinArc(p, q, tp, tq, distance, &arc);
    // This body always comes back flagged.
    return NewArc(arc, 1);
}

ArcGeometry* NewArcFromStartTangent(const Point2D& p0, const Point2D& t0, const Point2D& p1)
{
    BulgeArc arc;
    if (MakeBulgeArcFromStartTangent(p0, t0, p1, &arc) == nullptr)
        return nullptr;
    return NewArc(arc, 0);
}

ArcGeometry* NewArcToEndTangent(const Point2D& p0, const Point2D& p1, const Point2D& t1)
{
    BulgeArc arc;
    // The arc is built backwards from p1 along the reversed end tangent, then reversed, so that t1
    // becomes the tangent at its end p1.
    if (MakeBulgeArcFromStartTangent(p1, Point2D{-t1.x, -t1.y}, p0, &arc) == nullptr)
        return nullptr;
    ReverseBulgeArc(arc, &arc);
    return NewArc(arc, 0);
}

ArcGeometry* NewArcFromTangents(const Point2D& p0, const Point2D& t0, const Point2D& p1, const Point2D& t1)
{
    BulgeArc arc;
    if (MakeBulgeArcFromTangents(p0, t0, p1, t1, &arc) == nullptr)
        return nullptr;
    return NewArc(arc, 0);
}

namespace {

// Whether an arc of the radius and sweep, drawn through ends of coordinates up to the magnitude,
// is a point: its radius lies within the tolerance, or its length within a few rounding steps of
// its coordinates. Such an arc knows its radius only to the rounding of its ends times the radius
// over the chord: far from the origin, the offset of a short arc (the corner of an offset that
// turns by a few degrees) towards its centre by all but its radius is a speck whose radius is
// that rounding's, not the difference of the two.
bool ShrinksToPoint(double radius, double sweep, double magnitude)
{
    // Example: with coordinates up to 1e6, the bound is 4 × 2.2e-16 × 1e6 ≈ 8.9e-10, so any arc
    // shorter than that counts as a point.
    return !(radius > KernelEps) || radius * sweep <= 4.0 * std::numeric_limits<double>::epsilon() * magnitude;
}

} // namespace

// An offset that shrinks to a point comes back flagged.
int OffsetArcGeometry(const ArcGeometry& source, double d, ArcGeometry* destination)
{
    // A flagged source is offset from its centre and comes back unflagged: 1 when
    // OffsetBulgeArcFromCentre reports outward, otherwise 0.
    if (source.zeroRadius) {
        BulgeArc arc = source.arc;
        bool outwards = OffsetBulgeArcFromCentre(arc, d, &destination->arc);
        destination->zeroRadius = 0;
        return outwards ? 1 : 0;
    }
    BulgeArc offset;
    const BulgeArc& a = source.arc;
    // The largest end coordinate sets the rounding scale that ShrinksToPoint compares against.
    double magnitude = std::fmax(std::fmax(std::fabs(a.P0.x), std::fabs(a.P0.y)), std::fmax(std::fabs(a.P1.x), std::fabs(a.P1.y)));
    // The sweep is the source's, 4·atan(bulge), while the radius is the offset's; the two multiply
    // to the offset arc's length.
    if (OffsetBulgeArc(a, d, &offset) && !ShrinksToPoint(BulgeArcRadius(offset), std::fabs(4.0 * std::atan(a.bulge)), magnitude)) {
        destination->arc = offset;
        destination->zeroRadius = 0;
        return 1;
    }
    // When the offset fails or collapses, the source arc is kept but flagged, and 1 is still
    // returned.
    ArcGeometry copy = source;
    *destination = copy;
    destination->zeroRadius = 1;
    return 1;
}

bool OffsetCornerGeometry(const CornerGeometry& corner, double d, ArcGeometry* destination)
{
    // A zero distance makes no corner arc and leaves the destination untouched.
    if (std::fabs(d) <= KernelEps)
        return false;
    CornerArc(corner.vertex, d, corner.entering, corner.leaving, &destination->arc);
    destination->zeroRadius = 0;
    return true;
}

void TranslateArc(const ArcGeometry& source, const Point2D& v, ArcGeometry* destination)
{
    uint8_t flag = source.zeroRadius;
    TranslateBulgeArc(source.arc, v, &destination->arc);
    destination->zeroRadius = flag;
}

void ScaleArc(const ArcGeometry& source, const Point2D& v, double k, ArcGeometry* destination)
{
    uint8_t flag = source.zeroRadius;
    ScaleBulgeArc(source.arc, v, k, &destination->arc);
    destination->zeroRadius = flag;
}

void RotateArc(const ArcGeometry& source, const Point2D& centre, double c, double s, ArcGeometry* destination)
{
    uint8_t flag = source.zeroRadius;
    RotateBulgeArc(source.arc, centre, c, s, &destination->arc);
    destination->zeroRadius = flag;
}

void MirrorArc(const ArcGeometry& source, const Point2D& point, const Point2D& n, ArcGeometry* destination)
{
    uint8_t flag = source.zeroRadius;
    MirrorBulgeArc(source.arc, point, n, &destination->arc);
    destination->zeroRadius = flag;
}

bool TransformArc(const ArcGeometry& source, const AffineTransform2D& t, ArcGeometry* destination)
{
    uint8_t flag = source.zeroRadius;
    // On failure false comes back before the flag is copied.
    if (!TransformBulgeArc(source.arc, t, &destination->arc))
        return false;
    destination->zeroRadius = flag;
    return true;
}
