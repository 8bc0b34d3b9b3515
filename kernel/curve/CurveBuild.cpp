/*
 * Builds curve records by pairing a fresh record from NewCurve with a freshly made body, then
 * setting the kind, the parameter span and the bounding box. Arc constructors share one path:
 * NewArcCurveRecord makes a record tagged as an arc, an arc-geometry factory makes the body, and
 * FinishArcCurve either attaches the body or frees whichever half exists. Line, arc and corner
 * records differ in their span codes and in how their box is found.
 */
#include "kernel/curve/CurveBuild.h"

#include <cmath>

#include "kernel/curve/AngleFormulas.h"
#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/CornerGeometry.h"
#include "kernel/curve/LineGeometry.h"
#include "kernel/curve/Tolerance.h"

namespace {

// Sets only the kind; geometry, span and box are left for FinishArcCurve.
CurveRecord* NewArcCurveRecord()
{
    CurveRecord* curve = NewCurve();
    if (curve != nullptr)
        curve->kind = CurveKindArc;
    return curve;
}

// Frees the record when no body was made; otherwise sets the span and the box.
CurveRecord* FinishArcCurve(CurveRecord* curve, ArcGeometry* body, double endParam)
{
    if (curve == nullptr) {
        FreeArcGeometry(body);
        return nullptr;
    }
    if (body == nullptr) {
        FreeCurve(curve);
        return nullptr;
    }
    curve->geometry = body;
    curve->start = CurveParam{0.0, 0};
    // The end's second field is 1 only when endParam passes 1 by more than KernelTol: a circle
    // finished with 2.0 gets {2, 1}, an ordinary arc {1, 0}.
    curve->end = CurveParam{endParam, endParam > 1.0 + KernelTol ? 1 : 0};
    // The box is taken over the whole span 0..endParam, so for a circle it covers both the stored
    // arc and the part past t = 1.
    ArcSpanBox(*body, 0.0, endParam, &curve->box);
    return curve;
}

} // namespace

CurveRecord* NewLineCurve(const Point2D& p0, const Point2D& p1)
{
    CurveRecord* curve = NewCurve();
    if (curve == nullptr)
        return nullptr;
    LineGeometry* body = NewLineGeometry(p0, p1);
    if (body == nullptr) {
        FreeCurve(curve);
        return nullptr;
    }
    curve->kind = CurveKindLine;
    curve->geometry = body;
    // A line runs from P0 at t = 0 to P1 at t = 1, and its box is that of the whole segment.
    curve->start = CurveParam{0.0, 1};
    curve->end = CurveParam{1.0, 2};
    LineSpanBox(*body, 0.0, 1.0, &curve->box);
    return curve;
}

CurveRecord* NewLineCurveFromVector(const Point2D& p, const Point2D& v)
{
    return NewLineCurve(p, Point2D{p.x + v.x, p.y + v.y});
}

CurveRecord* NewLineCurveAtAngle(const Point2D& p, double angle)
{
    // The second point lies GetKernelEpsRatio() along the unit direction (cos, sin); for angle 0
    // and ratio k it is (p.x + k, p.y).
    double k = GetKernelEpsRatio();
    return NewLineCurve(p, Point2D{p.x + k * std::cos(angle), p.y + k * std::sin(angle)});
}

CurveRecord* NewArcCurve(const Point2D& centre, double radius, double startAngle, double sweep, int direction)
{
    CurveRecord* curve = NewArcCurveRecord();
    if (curve == nullptr)
        return nullptr;
    // Starts at 1.0; whatever value NewArcFromCentre leaves here becomes the end parameter and the
    // box span.
    double endParam = 1.0;
    ArcGeometry* body = NewArcFromCentre(centre, radius, startAngle, sweep, direction, &endParam);
    return FinishArcCurve(curve, body, endParam);
}

CurveRecord* NewArcCurveFromBulge(const Point2D& p0, const Point2D& p1, double bulge)
{
    CurveRecord* curve = NewArcCurveRecord();
    if (curve == nullptr)
        return nullptr;
    // Only an allocation failure stops this constructor; otherwise the body is finished with
    // whatever SetArcFromBulge made of the points and bulge.
    ArcGeometry* body = AllocArcGeometry();
    if (body != nullptr)
        SetArcFromBulge(p0, p1, bulge, body);
    return FinishArcCurve(curve, body, 1.0);
}

CurveRecord* NewArcCurveThroughPoints(const Point2D& p0, const Point2D& m, const Point2D& p1)
{
    CurveRecord* curve = NewArcCurveRecord();
    // When the record fails the factory is never called, so no body has to be freed.
    return curve == nullptr ? nullptr : FinishArcCurve(curve, NewArcThroughPoints(p0, m, p1), 1.0);
}

CurveRecord* NewArcCurveFromStartTangent(const Point2D& p0, const Point2D& t0, const Point2D& p1)
{
    CurveRecord* curve = NewArcCurveRecord();
    return curve == nullptr ? nullptr : FinishArcCurve(curve, NewArcFromStartTangent(p0, t0, p1), 1.0);
}

CurveRecord* NewArcCurveToEndTangent(const Point2D& p0, const Point2D& p1, const Point2D& t1)
{
    CurveRecord* curve = NewArcCurveRecord();
    return curve == nullptr ? nullptr : FinishArcCurve(curve, NewArcToEndTangent(p0, p1, t1), 1.0);
}

CurveRecord* NewArcCurveFromTangents(const Point2D& p0, const Point2D& t0, const Point2D& p1, const Point2D& t1)
{
    CurveRecord* curve = NewArcCurveRecord();
    return curve == nullptr ? nullptr : FinishArcCurve(curve, NewArcFromTangents(p0, t0, p1, t1), 1.0);
}

CurveRecord* NewArcCurveFromCentre(const Point2D& centre, const Point2D& p0, const Point2D& p1, int direction)
{
    // Coincident end points give a full circle through p0 rather than an empty arc, so the span
    // becomes {0, 0}..{2, 1}.
    if (PointsEqual(p0, p1))
        return NewCircleCurveThroughPoint(centre, p0);
    CurveRecord* curve = NewArcCurveRecord();
    return curve == nullptr ? nullptr : FinishArcCurve(curve, NewArcFromCentrePoints(p0, p1, centre, direction), 1.0);
}

CurveRecord* CopyArcCurveComplement(const CurveRecord* curve)
{
    if (curve == nullptr || curve->kind != CurveKindArc || curve->geometry == nullptr)
        return nullptr;
    // Reads the source body only after the kind and null checks above.
    const auto& source = *static_cast<const ArcGeometry*>(curve->geometry);
    ArcGeometry complement;
    // The complement is built in a local first; a null result ends here before any record is made.
    if (ComplementArcGeometry(source, &complement) == nullptr)
        return nullptr;
    CurveRecord* copy = NewArcCurveRecord();
    if (copy == nullptr)
        return nullptr;
    // CopyArcGeometry puts the complement on the heap; a null copy makes FinishArcCurve free the
    // record.
    return FinishArcCurve(copy, CopyArcGeometry(complement), 1.0);
}

CurveRecord* NewCornerArcCurve(const Point2D& corner, double radius, const Point2D& t0, const Point2D& t1)
{
    CurveRecord* curve = NewArcCurveRecord();
    return curve == nullptr ? nullptr : FinishArcCurve(curve, NewCornerArcGeometry(corner, radius, t0, t1), 1.0);
}

CurveRecord* NewFlaggedOffsetArcCurve(const Point2D& p, const Point2D& q, const Point2D& tp, const Point2D& tq, double distance)
{
    CurveRecord* curve = NewArcCurveRecord();
    return curve == nullptr ? nullptr : FinishArcCurve(curve, NewFlaggedOffsetArc(p, q, tp, tq, distance), 1.0);
}

CurveRecord* NewCircleCurve(const Point2D& centre, double radius)
{
    CurveRecord* curve = NewArcCurveRecord();
    // Circles pass 2.0 so the end code becomes 1 and the box covers the full turn.
    return curve == nullptr ? nullptr : FinishArcCurve(curve, NewCircleGeometry(centre, radius), 2.0);
}

CurveRecord* NewCircleCurveThroughPoint(const Point2D& centre, const Point2D& p)
{
    CurveRecord* curve = NewArcCurveRecord();
    return curve == nullptr ? nullptr : FinishArcCurve(curve, NewCircleThroughPoint(centre, p), 2.0);
}

CurveRecord* NewCircleCurveDirected(const Point2D& centre, const Point2D& p, int direction)
{
    CurveRecord* curve = NewCircleCurveThroughPoint(centre, p);
    // Direction 1 keeps the circle as built; any other value negates the bulge in place to reverse
    // it.
    if (curve != nullptr && direction != 1)
        NegateArcBulge(static_cast<ArcGeometry*>(curve->geometry));
    return curve;
}

CurveRecord* NewCornerCurve(const Point2D& vertex, const Point2D& entering, const Point2D& leaving)
{
    CurveRecord* curve = NewCurve();
    if (curve == nullptr)
        return nullptr;
    CornerGeometry* body = NewCornerGeometry(vertex, entering, leaving);
    if (body == nullptr) {
        FreeCurve(curve);
        return nullptr;
    }
    curve->kind = CurveKindCorner;
    curve->geometry = body;
    curve->start = CurveParam{0.0, 0};
    curve->end = CurveParam{1.0, 0};
    // A corner occupies a single point, so its box shrinks to the vertex.
    SetBoxToPoint(&curve->box, vertex);
    return curve;
}
