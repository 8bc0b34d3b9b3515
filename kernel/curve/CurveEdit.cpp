/*
 * Works on curve records by dispatching on their kind to line, arc, polyline or corner geometry
 * functions. Copy helpers duplicate a record with CopyCurve and then narrow its span with the
 * record setters. Transforms change a body in place and then call RefreshCurveBox so the box
 * follows the new shape. Offsets fill a caller's record, build a new one or append to a list, with
 * polylines sent to their own list offsetter. CurveSignedArea sums a triangle part and a circular
 * segment part for each arc piece, splitting spans that pass t = 1 onto the complementary arc.
 */
#include "kernel/curve/CurveEdit.h"

#include <cmath>

#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/BulgePolyline.h"
#include "kernel/curve/CornerGeometry.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/LineGeometry.h"
#include "kernel/curve/PolylineCurve.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/curve/Transform2D.h"

namespace {

// These casts do not check the kind; every caller tests curve->kind first.
LineGeometry* LineOf(CurveRecord* curve)
{
    return static_cast<LineGeometry*>(curve->geometry);
}

ArcGeometry* ArcOf(CurveRecord* curve)
{
    return static_cast<ArcGeometry*>(curve->geometry);
}

BulgePolyline* PolylineOf(CurveRecord* curve)
{
    return static_cast<BulgePolyline*>(curve->geometry);
}

} // namespace

CurveRecord* CopyCurveFromParam(const CurveRecord* curve, const CurveParam& param)
{
    CurveRecord* copy = CopyCurve(curve);
    // The setter's result is returned, so a refused parameter gives null.
    return copy != nullptr ? SetCurveStartParam(copy, param) : nullptr;
}

CurveRecord* CopyCurveToParam(const CurveRecord* curve, const CurveParam& param)
{
    CurveRecord* copy = CopyCurve(curve);
    return copy != nullptr ? SetCurveEndParam(copy, param) : nullptr;
}

CurveRecord* CopyCurveSpan(const CurveRecord* curve, const CurveParam* from, const CurveParam* to)
{
    double s = from != nullptr ? from->t : curve->start.t;
    double e = to != nullptr ? to->t : curve->end.t;
    // A span shorter than KernelEps, for example 0.3 to 0.3, is refused before any copy is made.
    if (std::fabs(e - s) <= KernelEps)
        return nullptr;
    CurveRecord* copy = CopyCurve(curve);
    if (copy == nullptr)
        return nullptr;
    if (SetCurveSpan(copy, from, to) == nullptr) {
        // A refused span frees the copy so nothing stays allocated.
        FreeCurve(copy);
        return nullptr;
    }
    return copy;
}

CurveRecord* CopyCurveFromT(const CurveRecord* curve, double t)
{
    CurveRecord* copy = CopyCurve(curve);
    return copy != nullptr ? SetCurveStartT(copy, t) : nullptr;
}

CurveRecord* CopyCurveToT(const CurveRecord* curve, double t)
{
    CurveRecord* copy = CopyCurve(curve);
    return copy != nullptr ? SetCurveEndT(copy, t) : nullptr;
}

CurveRecord* CopyCurveSpanT(const CurveRecord* curve, double from, double to)
{
    CurveRecord* copy = CopyCurve(curve);
    if (copy != nullptr)
        SetCurveSpanT(copy, from, to);
    return copy;
}

CurveRecord* TranslateCurve(CurveRecord* curve, const Point2D& v)
{
    // Corners and any other kind skip the body change but still get their box refreshed.
    if (curve->kind == CurveKindLine)
        TranslateLine(*LineOf(curve), v, LineOf(curve));
    else if (curve->kind == CurveKindArc)
        TranslateArc(*ArcOf(curve), v, ArcOf(curve));
    else if (curve->kind == CurveKindPolyline)
        TranslateBulgePolyline(PolylineOf(curve), v);
    RefreshCurveBox(curve);
    return curve;
}

CurveRecord* RotateCurve(CurveRecord* curve, const Point2D& centre, double c, double s)
{
    if (curve->kind == CurveKindLine)
        RotateLine(*LineOf(curve), centre, c, s, LineOf(curve));
    else if (curve->kind == CurveKindArc)
        RotateArc(*ArcOf(curve), centre, c, s, ArcOf(curve));
    else if (curve->kind == CurveKindPolyline)
        RotateBulgePolyline(PolylineOf(curve), centre, c, s);
    RefreshCurveBox(curve);
    return curve;
}

CurveRecord* RotateCurveByAngle(CurveRecord* curve, const Point2D& centre, double angle)
{
    return RotateCurve(curve, centre, std::cos(angle), std::sin(angle));
}

CurveRecord* ScaleCurve(CurveRecord* curve, const Point2D& centre, double k)
{
    // Scaling about a centre maps x to k·x + (1 − k)·centre, so lines and arcs take v = (1 −
    // k)·centre with factor k; for centre (2, 0) and k = 3, v = (−4, 0) and (2, 0) maps to 6 − 4 =
    // 2, staying fixed. Polylines take the centre directly.
    Point2D v{(1.0 - k) * centre.x, (1.0 - k) * centre.y};
    if (curve->kind == CurveKindLine)
        ScaleLine(*LineOf(curve), v, k, LineOf(curve));
    else if (curve->kind == CurveKindArc)
        ScaleArc(*ArcOf(curve), v, k, ArcOf(curve));
    else if (curve->kind == CurveKindPolyline)
        ScaleBulgePolyline(PolylineOf(curve), centre, k);
    RefreshCurveBox(curve);
    return curve;
}

CurveRecord* MirrorCurve(CurveRecord* curve, const Point2D& point, const Point2D& n)
{
    if (curve->kind == CurveKindLine)
        MirrorLine(*LineOf(curve), point, n, LineOf(curve));
    else if (curve->kind == CurveKindArc)
        MirrorArc(*ArcOf(curve), point, n, ArcOf(curve));
    else if (curve->kind == CurveKindPolyline)
        MirrorBulgePolyline(PolylineOf(curve), point, n);
    RefreshCurveBox(curve);
    return curve;
}

CurveRecord* TransformCurve(CurveRecord* curve, const AffineTransform2D& t)
{
    if (curve->kind == CurveKindLine) {
        TransformLine(*LineOf(curve), t, LineOf(curve));
    } else if (curve->kind == CurveKindArc) {
        // A refused arc transform returns null without refreshing the box.
        if (!TransformArc(*ArcOf(curve), t, ArcOf(curve)))
            return nullptr;
    } else if (curve->kind == CurveKindPolyline) {
        TransformBulgePolyline(PolylineOf(curve), t);
    }
    RefreshCurveBox(curve);
    return curve;
}

bool OffsetCurveInto(const CurveRecord* curve, double d, CurveRecord* destination)
{
    if (curve->geometry == nullptr)
        return false;
    switch (curve->kind) {
    case CurveKindLine:
        // The record is copied first, then its line body is overwritten by the offset of the
        // source body.
        if (!CopyCurveInto(curve, destination))
            return false;
        OffsetLineGeometry(*static_cast<const LineGeometry*>(curve->geometry), d, LineOf(destination));
        RefreshCurveBox(destination);
        return true;
    case CurveKindArc: {
        if (!CopyCurveInto(curve, destination))
            return false;
        // A zero result from the arc offsetter fails, and so does an offset that shrinks the
        // radius to nothing; the box is refreshed before that last test.
        if (OffsetArcGeometry(*static_cast<const ArcGeometry*>(curve->geometry), d, ArcOf(destination)) == 0)
            return false;
        RefreshCurveBox(destination);
        return !IsZeroRadiusArc(*ArcOf(destination));
    }
    case CurveKindCorner: {
        // A corner offsets into an arc around its vertex, so the destination becomes an arc with a
        // new body and span {0, 0}..{1, 0}.
        ArcGeometry* body = AllocArcGeometry();
        if (body == nullptr)
            return false;
        destination->kind = CurveKindArc;
        destination->geometry = body;
        destination->start = CurveParam{0.0, 0};
        destination->end = CurveParam{1.0, 0};
        const Point2D& vertex = static_cast<const CornerGeometry*>(curve->geometry)->vertex;
        if (!OffsetCornerGeometry(*static_cast<const CornerGeometry*>(curve->geometry), d, body)) {
            // On failure the body is left as a zero-radius arc at the vertex with its box there,
            // so the destination is still a complete record even though false is returned.
            body->arc = BulgeArc{vertex, 0.0, vertex};
            body->zeroRadius = 1;
            SetBoxToPoint(&destination->box, vertex);
            return false;
        }
        RefreshCurveBox(destination);
        return !IsZeroRadiusArc(*body);
    }
    default:
        return false;
    }
}

CurveRecord* OffsetCurve(const CurveRecord* curve, double d)
{
    if (curve->kind == CurveKindPolyline) {
        // Only an offset that stays in one piece is one curve.
        KernelList* pieces = NewList();
        if (pieces == nullptr)
            return nullptr;
        CurveRecord* result = nullptr;
        // A polyline offset may split; only when the offsetter reports 1 and the list holds one
        // piece is that piece kept, and the list is freed without it.
        if (OffsetCurveToList(curve, d, pieces) == 1 && GetListCount(pieces) == 1) {
            result = static_cast<CurveRecord*>(GetFirstItem(pieces));
            FreeList(pieces);
        } else {
            FreeListAndItems(pieces, FreeCurve);
        }
        return result;
    }
    CurveRecord* result = NewCurve();
    if (result == nullptr)
        return nullptr;
    if (!OffsetCurveInto(curve, d, result)) {
        FreeCurve(result);
        return nullptr;
    }
    return result;
}

int OffsetCurveToList(const CurveRecord* curve, double d, KernelList* list)
{
    if (curve->kind == CurveKindPolyline)
        return OffsetBulgePolylineCurve(curve, d, list);
    // Non-polylines give at most one curve; if appending fails that curve is freed and 0 returned.
    CurveRecord* offset = OffsetCurve(curve, d);
    if (offset == nullptr)
        return 0;
    if (AppendItem(list, offset) == nullptr) {
        FreeCurve(offset);
        return 0;
    }
    return 1;
}

namespace {

// Area between the chord and the arc of a bulge (signed: positive for counter-clockwise).
double SegmentArea(double chord, double bulge)
{
    if (IsStraightBulge(bulge))
        return 0.0;
    // The bulge is tan(φ/4), so φ = 4·atan(bulge) and r = chord·(1 + b²)/(4|b|); bulge 1 is a
    // semicircle with φ = π and r = chord/2, giving ½(c/2)²·π, half the disc. The sign of φ
    // carries the direction.
    double phi = 4.0 * std::atan(bulge);
    double r = chord * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge));
    double f = 0.0;
    // Below 1e-3 radians the series replaces φ − sin φ.
    if (std::fabs(phi) < 1e-3) {
        double p2 = phi * phi;
        f = phi * p2 / 6.0 * (1.0 - p2 / 20.0 * (1.0 - p2 / 42.0)); // φ - sin φ without cancellation
    } else {
        f = phi - std::sin(phi);
    }
    return 0.5 * r * r * f;
}

// Swept area of the part [a, b] (within [0, 1]) of a bulge arc.
double BulgeSpanArea(const BulgeArc& arc, double a, double b, const Point2D& o)
{
    BulgeArc part;
    BulgeSubArc(arc, a, b, &part);
    Point2D pa{part.P0.x - o.x, part.P0.y - o.y};
    Point2D pb{part.P1.x - o.x, part.P1.y - o.y};
    // Triangle from the origin to the sub-arc's ends, plus the circular segment between its chord
    // and the arc.
    return 0.5 * CrossProduct(pa, pb) + SegmentArea(Distance2D(part.P0, part.P1), part.bulge);
}

} // namespace

double CurveSignedArea(const CurveRecord* curve, const Point2D* origin)
{
    Point2D o = origin != nullptr ? *origin : Point2D{0.0, 0.0};
    double a = curve->start.t;
    double b = curve->end.t;
    if (curve->geometry == nullptr)
        return 0.0;
    if (curve->kind == CurveKindLine) {
        const auto& line = *static_cast<const LineGeometry*>(curve->geometry);
        Point2D p0{line.P0.x - o.x, line.P0.y - o.y};
        Point2D p1{line.P1.x - o.x, line.P1.y - o.y};
        // On a line cross(P − O, P') is constant, so the integral over [a, b] is (b −
        // a)/2·cross(P0 − O, P1 − O); O at the origin, P0 (1, 0), P1 (0, 1) over [0, 1] gives 0.5.
        return 0.5 * (b - a) * CrossProduct(p0, p1);
    }
    if (curve->kind != CurveKindArc)
        return 0.0;
    const auto& body = *static_cast<const ArcGeometry*>(curve->geometry);
    if (IsZeroRadiusArc(body))
        return 0.0;
    // Parameters up to 1 lie on the stored arc; past 1 they run onto the complement, whose own
    // parameter is t − 1.
    if (b <= 1.0 + KernelTol)
        return BulgeSpanArea(body.arc, a, b, o);
    BulgeArc complement;
    if (ComplementBulgeArc(body.arc, &complement) == nullptr)
        return BulgeSpanArea(body.arc, a, 1.0, o);
    if (a >= 1.0 - KernelTol)
        return BulgeSpanArea(complement, a - 1.0, b - 1.0, o);
    // A span crossing t = 1 is split there: the stored arc from a to 1, then the complement from 0
    // to b − 1.
    return BulgeSpanArea(body.arc, a, 1.0, o) + BulgeSpanArea(complement, 0.0, b - 1.0, o);
}
