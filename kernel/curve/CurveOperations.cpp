#include "kernel/curve/CurveOperations.h"

#include <cmath>
#include <limits>

#include "kernel/curve/AngleFormulas.h"
#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/ArcSpanIntersect.h"
#include "kernel/curve/BulgePolyline.h"
#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveEdit.h"
#include "kernel/curve/CurveIntersect.h"
#include "kernel/curve/CurveSpanWorkers.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/LineGeometry.h"
#include "kernel/curve/PolylineCurve.h"
#include "kernel/curve/Tolerance.h"

namespace {

LineGeometry* OperationLineOf(const CurveRecord* curve)
{
    return static_cast<LineGeometry*>(curve->geometry);
}

ArcGeometry* OperationArcOf(const CurveRecord* curve)
{
    return static_cast<ArcGeometry*>(curve->geometry);
}

bool IsLine(const CurveRecord* curve)
{
    return curve != nullptr && curve->kind == CurveKindLine && curve->geometry != nullptr;
}

bool IsArc(const CurveRecord* curve)
{
    return curve != nullptr && curve->kind == CurveKindArc && curve->geometry != nullptr;
}

bool IsRealArc(const CurveRecord* curve)
{
    return IsArc(curve) && !IsZeroRadiusArc(*OperationArcOf(curve));
}

// An arc span cut into the parts that lie on one half circle each: the body over [a, b] when the
// span stays within it, else the body's part and the complement's part (parameters there are
// reported raised by 1).
struct ArcParts {
    BulgeArc arc[2];
    double from[2];
    double to[2];
    int half[2];
    int count;
};

ArcParts SplitArcSpan(const ArcGeometry& body, double a, double b)
{
    ArcParts parts{};
    BulgeArc complement;
    if (b <= 1.0 + KernelTol || ComplementBulgeArc(body.arc, &complement) == nullptr) {
        parts.arc[0] = body.arc;
        parts.from[0] = a;
        parts.to[0] = b <= 1.0 + KernelTol ? b : 1.0;
        parts.count = 1;
        return parts;
    }
    if (a >= 1.0 - KernelTol) {
        parts.arc[0] = complement;
        parts.from[0] = a - 1.0;
        parts.to[0] = b - 1.0;
        parts.half[0] = 1;
        parts.count = 1;
        return parts;
    }
    parts.arc[0] = body.arc;
    parts.from[0] = a;
    parts.to[0] = 1.0;
    parts.arc[1] = complement;
    parts.from[1] = 0.0;
    parts.to[1] = b - 1.0;
    parts.half[1] = 1;
    parts.count = 2;
    return parts;
}

CurveParam ArcParam(double t)
{
    return CurveParam{t, static_cast<int32_t>(std::trunc(t))};
}

int32_t OperationSegOf(const CurveRecord* curve, double t)
{
    return curve->kind == CurveKindLine ? 1 : static_cast<int32_t>(std::trunc(t));
}

// Ray crossings of a bulge arc over a span. An arc of more than half a turn crowds most of its
// circle into the middle of its parameter, where the two crossings of a ray run together: it is
// counted as its two halves, each of less than half a turn.
int BulgeSpanRayCrossings(const BulgeArc& arc, double a, double b, const Point2D& p, bool onCurve)
{
    if (std::fabs(arc.bulge) <= 1.0)
        return ArcSpanRayCrossings(arc, a, b, p, onCurve);
    BulgeArc halves[2];
    SplitBulgeArcInHalf(arc, &halves[0], &halves[1]);
    const double middle = SweepAtParam(0.5, arc.bulge);
    // The parameter on a half of the point at t on the arc.
    auto onHalf = [&](int k, double t) {
        return ParamAtSweepAngle(SweepAtParam(t, arc.bulge) - (k == 0 ? 0.0 : middle), halves[k].bulge);
    };
    int total = 0;
    for (int k = 0; k < 2; ++k) {
        double from = k == 0 ? a : std::fmax(a, 0.5);
        double to = k == 0 ? std::fmin(b, 0.5) : b;
        if (to < from)
            continue;
        int n = ArcSpanRayCrossings(halves[k], from <= (k == 0 ? 0.0 : 0.5) ? 0.0 : onHalf(k, from),
                                    to >= (k == 0 ? 0.5 : 1.0) ? 1.0 : onHalf(k, to), p, onCurve);
        if (n < 0)
            return n;
        total += n;
    }
    return total;
}

// Ray crossings of an arc body over a span (the dispatcher's box test already done).
int ArcRayCrossings(const ArcGeometry& body, double a, double b, const Point2D& p, bool onCurve)
{
    if (IsZeroRadiusArc(body)) {
        // A single point: on the curve only when p is that point; on the ray further right the
        // ray passes exactly through it and another direction is needed.
        Point2D c;
        GetArcCentre(body, &c);
        if (std::fabs(c.y - p.y) > KernelEps)
            return 0;
        if (std::fabs(c.x - p.x) <= KernelEps)
            return onCurve ? -1 : 0;
        return c.x - p.x > KernelEps ? -2 : 0;
    }
    ArcParts parts = SplitArcSpan(body, a, b);
    int total = 0;
    for (int i = 0; i < parts.count; ++i) {
        int n = BulgeSpanRayCrossings(parts.arc[i], parts.from[i], parts.to[i], p, onCurve);
        if (n < 0)
            return n;
        total += n;
    }
    return total;
}

// The end of a curve's span: the point and the unit tangent there, oriented as asked.
bool SpanEnd(const CurveRecord* curve, bool atStart, Point2D* point, Point2D* unitTangent)
{
    Point2D tangent;
    if (!CurvePointAndTangentAt(curve, atStart ? curve->start : curve->end, point, &tangent))
        return false;
    return NormalizeVector(tangent, unitTangent);
}

// The corner of a line (joined at lineJoinedAtStart, at r) and an arc (joined at arcJoinedAtStart).
Point2D LineArcCorner(const CurveRecord* line, bool lineJoinedAtStart, const Point2D& r, const CurveRecord* arc, bool arcJoinedAtStart)
{
    Point2D q;
    CurvePointAt(line, lineJoinedAtStart ? line->end : line->start, &q);
    Point2D u{r.x - q.x, r.y - q.y};
    if (!NormalizeVector(u, &u))
        return r;
    // Along the arc from the joined end towards the fixed one.
    Point2D p{};
    Point2D tp{};
    Point2D A{};
    Point2D t{};
    SpanEnd(arc, arcJoinedAtStart, &p, &tp);
    SpanEnd(arc, !arcJoinedAtStart, &A, &t);
    if (!arcJoinedAtStart) {
        NegateVector(tp, &tp);
        NegateVector(t, &t);
    }
    auto cost = [&](const Point2D& x) { return Distance2D(x, r) + Distance2D(x, p); };
    if (std::fabs(CrossProduct(tp, u)) > KernelTol) {
        double tl[2], ta[2];
        Point2D points[2];
        int32_t types[2];
        if (IntersectLineArc(*OperationLineOf(line), *OperationArcOf(arc), tl, ta, points, types, nullptr) == 2)
            return cost(points[1]) <= cost(points[0]) ? points[1] : points[0];
    }
    Point2D D{A.x - q.x, A.y - q.y};
    double k = DotProduct(u, D);
    double l = DotProduct(t, D);
    double m = DotProduct(t, u);
    if (std::fabs(m) >= 1.0 - KernelTol)
        return r;
    Point2D x1{q.x + (k + l) / (m + 1.0) * u.x, q.y + (k + l) / (m + 1.0) * u.y};
    Point2D x2{q.x + (k - l) / (1.0 - m) * u.x, q.y + (k - l) / (1.0 - m) * u.y};
    return cost(x2) <= cost(x1) ? x2 : x1;
}

Point2D ArcArcJoinCorner(const CurveRecord* a, bool aJoinedAtStart, const CurveRecord* b, bool bJoinedAtStart)
{
    // Tangents along the path from A into B.
    Point2D p1{};
    Point2D t1{};
    Point2D p2{};
    Point2D t2{};
    SpanEnd(a, aJoinedAtStart, &p1, &t1);
    SpanEnd(b, bJoinedAtStart, &p2, &t2);
    if (aJoinedAtStart)
        NegateVector(t1, &t1);
    if (!bJoinedAtStart)
        NegateVector(t2, &t2);
    auto cost = [&](const Point2D& x) { return Distance2D(x, p1) + Distance2D(x, p2); };
    if (std::fabs(CrossProduct(t1, t2)) > KernelTol) {
        double ta[2], tb[2];
        Point2D points[2];
        int32_t types[2];
        if (IntersectArcArc(*OperationArcOf(a), *OperationArcOf(b), ta, tb, points, types, nullptr) == 2)
            return cost(points[1]) <= cost(points[0]) ? points[1] : points[0];
    }
    if (DotProduct(t1, t2) >= 0.0) {
        bool ccw1 = (GetArcDirection(*OperationArcOf(a)) == 1) != aJoinedAtStart;
        bool ccw2 = (GetArcDirection(*OperationArcOf(b)) == 1) == bJoinedAtStart;
        double r1 = GetArcRadius(*OperationArcOf(a));
        double r2 = GetArcRadius(*OperationArcOf(b));
        Point2D centre;
        GetArcCentre(*OperationArcOf(r1 >= r2 ? a : b), &centre);
        return ArcArcCorner(p1, t1, ccw1, p2, t2, ccw2, centre, r1 >= r2 ? r1 : r2);
    }
    Point2D mid;
    MidPoint(p1, p2, &mid);
    return mid;
}

// The line is drawn anew from its other end, which stays where it is, to the corner, over the
// whole of its body: both ends are then the very points given. Moved with its span kept, a short
// span of a long body would have its ends extrapolated from the body's, by the body's length over
// the span's in rounding steps of the coordinates (far from the origin, some nanometres).
void MoveLineEnd(CurveRecord* line, bool atStart, const Point2D& corner)
{
    LineGeometry* body = OperationLineOf(line);
    Point2D fixed = LineSpanPoint(*body, atStart ? line->end.t : line->start.t);
    body->P0 = atStart ? corner : fixed;
    body->P1 = atStart ? fixed : corner;
    line->start = CurveParam{0.0, 1};
    line->end = CurveParam{1.0, 2};
}

// A whole arc whose bulge has become straight turns into the line of its chord, so that no arc
// without a radius is ever handed on.
void StraightenFlatArc(CurveRecord* curve)
{
    if (!IsArc(curve) || IsZeroRadiusArc(*OperationArcOf(curve)))
        return;
    const BulgeArc& arc = OperationArcOf(curve)->arc;
    if (!IsStraightBulge(arc.bulge) || std::fabs(curve->start.t) > KernelTol || std::fabs(curve->end.t - 1.0) > KernelTol)
        return;
    LineGeometry* line = NewLineGeometry(arc.P0, arc.P1);
    if (line == nullptr)
        return;
    FreeCurveGeometry(curve);
    curve->kind = CurveKindLine;
    curve->geometry = line;
    curve->start = CurveParam{0.0, 1};
    curve->end = CurveParam{1.0, 2};
}

void MoveArcEnd(CurveRecord* arc, bool atStart, const Point2D& corner)
{
    double s = arc->start.t;
    double e = arc->end.t;
    // A span that runs onto the complementary arc becomes one arc of its own first, so that its
    // fixed end is the span's end and not a point of the body's extension.
    Point2D p;
    Point2D q;
    double bulge = 0.0;
    if (e > 1.0 + KernelTol && GetCurveSpanAsBulgeSegment(arc, &p, &q, &bulge)) {
        OperationArcOf(arc)->arc = BulgeArc{p, bulge, q};
        s = 0.0;
        e = 1.0;
    }
    MoveArcKeepingTangent(&OperationArcOf(arc)->arc, s, e, atStart, corner);
}

} // namespace

int CountRayCrossings(const CurveRecord* curve, const Point2D& p, bool onCurve)
{
    if (p.x - KernelEps > curve->box.xmax || p.y - KernelEps > curve->box.ymax || p.y + KernelEps < curve->box.ymin)
        return 0;
    if (IsLine(curve))
        return LineSpanRayCrossings(*OperationLineOf(curve), curve->start.t, curve->end.t, p, onCurve);
    if (IsArc(curve))
        return ArcRayCrossings(*OperationArcOf(curve), curve->start.t, curve->end.t, p, onCurve);
    return 0;
}

int CountRayCrossingsAtAngle(const CurveRecord* curve, const Point2D& p, double cosA, double sinA, bool onCurve)
{
    if (IsLine(curve)) {
        LineGeometry turned;
        RotateLine(*OperationLineOf(curve), p, cosA, -sinA, &turned);
        return LineSpanRayCrossings(turned, curve->start.t, curve->end.t, p, onCurve);
    }
    if (IsArc(curve)) {
        ArcGeometry turned;
        RotateArc(*OperationArcOf(curve), p, cosA, -sinA, &turned);
        return ArcRayCrossings(turned, curve->start.t, curve->end.t, p, onCurve);
    }
    return 0;
}

bool UpdateCurveRightmost(const CurveRecord* curve, double* maximum, CurveParam* param)
{
    if (curve->box.xmax < *maximum)
        return false;
    if (IsLine(curve)) {
        double t = 0.0;
        if (!LineSpanRightmost(*OperationLineOf(curve), curve->start.t, curve->end.t, maximum, &t))
            return false;
        *param = CurveParam{t, 1};
        return true;
    }
    if (!IsArc(curve))
        return false;
    const ArcGeometry& body = *OperationArcOf(curve);
    if (IsZeroRadiusArc(body)) {
        Point2D c;
        GetArcCentre(body, &c);
        *maximum = c.x;
        *param = curve->start;
        return true;
    }
    ArcParts parts = SplitArcSpan(body, curve->start.t, curve->end.t);
    bool found = false;
    for (int i = 0; i < parts.count; ++i) {
        double t = 0.0;
        if (ArcSpanRightmost(parts.arc[i], parts.from[i], parts.to[i], maximum, &t)) {
            *param = ArcParam(t + parts.half[i]);
            found = true;
        }
    }
    return found;
}

int FindParallelTangentParams(const CurveRecord* curve, double theta, CurveParam params[4])
{
    if (!IsRealArc(curve))
        return 0;
    ArcParts parts = SplitArcSpan(*OperationArcOf(curve), curve->start.t, curve->end.t);
    int count = 0;
    for (int i = 0; i < parts.count; ++i) {
        double found[2];
        int n = ArcSpanParallelTangents(parts.arc[i], parts.from[i], parts.to[i], theta, found);
        for (int k = 0; k < n; ++k)
            params[count++] = ArcParam(found[k] + parts.half[i]);
    }
    return count;
}

bool NormalizeCurveList(KernelList* list)
{
    bool changed = false;
    KernelListNode* node = GetFirstNode(list);
    while (node != nullptr) {
        KernelListNode* next = node->next;
        auto* curve = static_cast<CurveRecord*>(node->item);
        if (IsArc(curve) && std::fabs(curve->start.t) <= KernelEps && std::fabs(curve->end.t - 2.0) <= KernelEps) {
            CurveRecord* other = CopyArcCurveComplement(curve);
            if (other != nullptr) {
                if (InsertItemAfter(list, node, other) == nullptr) {
                    FreeCurve(other);
                } else {
                    SetCurveEndT(curve, 1.0);
                    changed = true;
                }
            }
        } else if (curve != nullptr && curve->kind == CurveKindPolyline && curve->geometry != nullptr) {
            int32_t n = GetBulgePolylineVertexCount(curve);
            bool complete = true;
            for (int32_t i = 0; i + 1 < n; ++i) {
                CurveRecord* segment = BulgeSegmentCurve(curve, i);
                if (segment == nullptr)
                    break;
                if (InsertItemBefore(list, node, segment) == nullptr) {
                    FreeCurve(segment);
                    complete = false;
                    break;
                }
            }
            if (complete) {
                FreeCurve(curve);
                RemoveNode(list, node);
            }
            changed = true;
        }
        node = next;
    }
    return changed;
}

void MoveCurveStart(CurveRecord* curve, const Point2D& point)
{
    if (IsLine(curve))
        MoveLineSpanEnd(OperationLineOf(curve), curve->start.t, curve->end.t, true, point);
    else if (IsRealArc(curve) && curve->end.t <= 1.0 + KernelTol)
        MoveArcSpanEnd(&OperationArcOf(curve)->arc, curve->start.t, curve->end.t, true, point);
    RefreshCurveBox(curve);
}

void MoveCurveEnd(CurveRecord* curve, const Point2D& point)
{
    if (IsLine(curve))
        MoveLineSpanEnd(OperationLineOf(curve), curve->start.t, curve->end.t, false, point);
    else if (IsRealArc(curve) && curve->end.t <= 1.0 + KernelTol)
        MoveArcSpanEnd(&OperationArcOf(curve)->arc, curve->start.t, curve->end.t, false, point);
    RefreshCurveBox(curve);
}

double CurveExtent(const CurveRecord* curve)
{
    if (IsLine(curve))
        return LineSpanExtent(*OperationLineOf(curve), curve->start.t, curve->end.t);
    if (!IsArc(curve))
        return -1.0;
    Point2D s;
    Point2D e;
    Point2D m;
    CurveParam mid{(curve->start.t + curve->end.t) / 2.0, 0};
    CurveStartPoint(curve, &s);
    CurveEndPoint(curve, &e);
    CurvePointAt(curve, mid, &m);
    Point2D chordMid;
    MidPoint(s, e, &chordMid);
    double chord = Distance2D(s, e);
    double sagitta = Distance2D(chordMid, m);
    return chord > sagitta ? chord : sagitta;
}

bool IsCurveShorterThan(CurveRecord* curve, double limit)
{
    if (IsLine(curve))
        return LineSpanExtent(*OperationLineOf(curve), curve->start.t, curve->end.t) <= limit;
    if (!IsArc(curve))
        return false;
    ArcGeometry& body = *OperationArcOf(curve);
    if (IsZeroRadiusArc(body))
        return limit >= 0.0; // a single point
    double a = curve->start.t;
    double b = curve->end.t;
    if (b <= 1.0 + KernelTol) {
        // Only a span that is the whole arc may be flattened: the body is shared by the span.
        bool whole = std::fabs(a) <= KernelTol && std::fabs(b - 1.0) <= KernelTol;
        bool shorter = ArcSpanShorterThan(&body.arc, a, b, limit, whole);
        bool straight = IsStraightBulge(body.arc.bulge);
        if (whole)
            StraightenFlatArc(curve);
        if (straight)
            RefreshCurveBox(curve);
        return shorter;
    }
    ArcParts parts = SplitArcSpan(body, a, b);
    for (int i = 0; i < parts.count; ++i)
        if (!ArcSpanShorterThan(&parts.arc[i], parts.from[i], parts.to[i], limit, false))
            return false;
    return true;
}

bool IsHorizontalLine(const CurveRecord* curve)
{
    return IsLine(curve) && std::fabs(OperationLineOf(curve)->P0.y - OperationLineOf(curve)->P1.y) <= KernelEps;
}

bool JoinCurvesAtCorner(CurveRecord* a, int flagA, CurveRecord* b, int flagB)
{
    if (!(IsLine(a) || IsRealArc(a)) || !(IsLine(b) || IsRealArc(b)))
        return false;
    Point2D endA;
    Point2D endB;
    CurvePointAt(a, flagA == -1 ? a->start : a->end, &endA);
    CurvePointAt(b, flagB == 1 ? b->start : b->end, &endB);
    return JoinCurvesAtCorner(a, flagA, b, flagB, endA, endB, true);
}

namespace {

// How much an end of the curve moved by a hair, its other end and the tangent there kept, bends
// the curve for its own bend: nothing for a line; for an arc of radius r and chord c, the change of
// its curvature, 2 move / c², over its curvature, per unit of move.
double BendOfMovedEnd(const CurveRecord* curve)
{
    if (!IsArc(curve))
        return 0.0;
    Point2D p;
    Point2D q;
    if (!CurveStartPoint(curve, &p) || !CurveEndPoint(curve, &q))
        return 0.0;
    double c = Distance2D(p, q);
    return c > 0.0 ? 2.0 * GetArcRadius(*OperationArcOf(curve)) / (c * c) : HUGE_VAL;
}

} // namespace

bool JoinCurvesAtCorner(CurveRecord* a, int flagA, CurveRecord* b, int flagB, const Point2D& endA, const Point2D& endB,
                        bool refreshBoxes)
{
    if (!(IsLine(a) || IsRealArc(a)) || !(IsLine(b) || IsRealArc(b)))
        return false;
    bool aAtStart = flagA == -1; // A's joined end is its start
    bool bAtStart = flagB == 1;  // B's joined end is its start
    // The corner a rule finds is taken only when it lies about as near the two joined ends as they
    // lie to each other; otherwise (lines or arcs so nearly parallel or reversed that the corner
    // runs off) the ends meet halfway, so that a thin spike or a slight bend keeps its place.
    // Ends that meet already (mostly so) are 0 apart, and the corner lies as far from the one as
    // from the other: their distances are taken once.
    const bool meet = endA.x == endB.x && endA.y == endB.y && std::isfinite(endA.x) && std::isfinite(endA.y);
    const double gap = meet ? 0.0 : Distance2D(endA, endB);
    const double reach = 2.0 * gap + KernelEps;
    // Ends a few rounding steps of their coordinates apart meet as well, at the end of the curve
    // that a move would bend the most.
    const double magnitude = std::fmax(std::fmax(std::fabs(endA.x), std::fabs(endA.y)), std::fmax(std::fabs(endB.x), std::fabs(endB.y)));
    const bool touch = !meet && gap <= 8.0 * std::numeric_limits<double>::epsilon() * (magnitude + 1.0);
    auto near = [&](const Point2D& corner) {
        // Ends that meet keep their place: a corner drawn from the curves would move them for
        // nothing. It is found only to the rounding of a short or nearly straight joint, and of
        // the centre of an arc that is all but straight, which lies so far off that the corner
        // strays from the other curve by far more than the ends lie apart; an arc's end moved
        // there with its tangent kept at its other end turns its circle by the move over the
        // square of its sweep (a corner of an offset a few degrees round its vertex would leave
        // the offset's distance by hundreds of times the move).
        if (meet)
            return endA;
        if (touch)
            return BendOfMovedEnd(a) >= BendOfMovedEnd(b) ? endA : endB;
        double fromA = Distance2D(corner, endA);
        if (fromA <= reach && (meet ? fromA : Distance2D(corner, endB)) <= reach)
            return corner;
        Point2D mid;
        MidPoint(endA, endB, &mid);
        return mid;
    };
    if (IsLine(a) && IsLine(b)) {
        // The fixed ends; the joined ones are endA and endB.
        Point2D s1;
        Point2D e2;
        CurvePointAt(a, aAtStart ? a->end : a->start, &s1);
        CurvePointAt(b, bAtStart ? b->end : b->start, &e2);
        Point2D corner = near(LineLineCorner(s1, endA, endB, e2));
        MoveLineEnd(a, aAtStart, corner);
        MoveLineEnd(b, bAtStart, corner);
    } else if (IsLine(a) || IsLine(b)) {
        CurveRecord* line = IsLine(a) ? a : b;
        CurveRecord* arc = IsLine(a) ? b : a;
        bool lineAtStart = IsLine(a) ? aAtStart : bAtStart;
        bool arcAtStart = IsLine(a) ? bAtStart : aAtStart;
        Point2D corner = near(LineArcCorner(line, lineAtStart, IsLine(a) ? endA : endB, arc, arcAtStart));
        MoveLineEnd(line, lineAtStart, corner);
        MoveArcEnd(arc, arcAtStart, corner);
    } else {
        Point2D corner = near(ArcArcJoinCorner(a, aAtStart, b, bAtStart));
        MoveArcEnd(a, aAtStart, corner);
        MoveArcEnd(b, bAtStart, corner);
    }
    for (CurveRecord* c : {a, b}) {
        if (c->kind == CurveKindArc) {
            c->start = CurveParam{0.0, 0};
            c->end = CurveParam{1.0, 0};
            StraightenFlatArc(c);
        }
        if (refreshBoxes)
            RefreshCurveBox(c);
    }
    return true;
}

int GetArcControlPolygon(const CurveRecord* curve, int wanted, Point2D points[4])
{
    if (!IsArc(curve))
        return 0;
    return ArcControlPolygon(OperationArcOf(curve)->arc, wanted, points);
}

int IntersectSpansWithOverlap(const CurveRecord* a, const CurveRecord* b, bool noOverlap, CurveParam pa[4], CurveParam pb[4],
                              Point2D points[4], int32_t types[4])
{
    if (!BoxesOverlap(a->box, b->box))
        return 0;
    double ta[4], tb[4];
    int n = 0;
    if (IsLine(a) && IsLine(b)) {
        n = IntersectLineSpansWithOverlap(*OperationLineOf(a), a->start.t, a->end.t, *OperationLineOf(b), b->start.t, b->end.t, noOverlap, ta, tb,
                                          points, types);
    } else if (IsLine(a) && IsArc(b)) {
        n = IntersectLineArcSpans(*OperationLineOf(a), a->start.t, a->end.t, *OperationArcOf(b), b->start.t, b->end.t, ta, tb, points, types);
    } else if (IsArc(a) && IsLine(b)) {
        n = IntersectLineArcSpans(*OperationLineOf(b), b->start.t, b->end.t, *OperationArcOf(a), a->start.t, a->end.t, tb, ta, points, types);
    } else if (IsArc(a) && IsArc(b)) {
        n = IntersectArcSpans(*OperationArcOf(a), a->start.t, a->end.t, *OperationArcOf(b), b->start.t, b->end.t, noOverlap, ta, tb, points, types);
    } else {
        return -1;
    }
    for (int i = 0; i < n; ++i) {
        pa[i] = CurveParam{ta[i], OperationSegOf(a, ta[i])};
        pb[i] = CurveParam{tb[i], OperationSegOf(b, tb[i])};
    }
    return n;
}

int IntersectCurvesWithOverlap(const CurveRecord* a, const CurveRecord* b, bool, bool noOverlap, KernelList* list)
{
    if (a == b)
        return IntersectCurveWithItself(a, list);
    CurveParam pa[4], pb[4];
    Point2D points[4];
    int32_t types[4];
    int n = IntersectSpansWithOverlap(a, b, noOverlap, pa, pb, points, types);
    if (n < 0)
        return IntersectCurves(a, b, list);
    int added = 0;
    for (int i = 0; i < n; ++i)
        added += AddIntersection(list, pa[i], pb[i], points[i], 0.0, types[i], 0);
    return added;
}

bool OffsetCurveBothSides(const CurveRecord* curve, double d, CurveRecord** plus, CurveRecord** minus, CurveRecord** startCap,
                          CurveRecord** endCap)
{
    *plus = OffsetCurve(curve, d);
    *minus = OffsetCurve(curve, -d);
    if (*plus == nullptr && *minus == nullptr)
        return false;
    if (*plus == nullptr)
        *plus = CopyCurve(curve);
    if (*minus == nullptr)
        *minus = CopyCurve(curve);
    Point2D ps{0, 0}, pe{0, 0}, ms{0, 0}, me{0, 0};
    if (*plus == nullptr || *minus == nullptr || !CurveStartPoint(*plus, &ps) || !CurveEndPoint(*plus, &pe) ||
        !CurveStartPoint(*minus, &ms) || !CurveEndPoint(*minus, &me)) {
        *startCap = nullptr;
        *endCap = nullptr;
        return true;
    }
    *startCap = NewArcCurveFromBulge(ms, ps, 1.0);
    *endCap = NewArcCurveFromBulge(pe, me, 1.0);
    return true;
}

int CountChordSegments(const CurveRecord* curve, const double* from, const double* to, double deviation)
{
    double a = from != nullptr ? *from : 0.0;
    double b = to != nullptr ? *to : 1.0;
    if (std::fabs(b - a) <= KernelTol || IsLine(curve))
        return 1;
    if (!IsArc(curve))
        return 0;
    if (IsZeroRadiusArc(*OperationArcOf(curve)))
        return 0;
    ArcParts parts = SplitArcSpan(*OperationArcOf(curve), a, b);
    int count = 0;
    for (int i = 0; i < parts.count; ++i)
        count += CountArcChordSegments(parts.arc[i], parts.from[i], parts.to[i], deviation);
    return count;
}

bool ParamAtDistanceAlongCurve(const CurveRecord* curve, const double* start, const double* limit, double distance, int direction,
                               CurveParam* result)
{
    bool forward = direction == 1;
    double s = start != nullptr ? *start : (forward ? curve->start.t : curve->end.t);
    double l = limit != nullptr ? *limit : (forward ? curve->end.t : curve->start.t);
    const LineGeometry* line = nullptr;
    LineGeometry chord;
    if (IsLine(curve)) {
        line = OperationLineOf(curve);
    } else if (IsRealArc(curve) && IsStraightBulge(OperationArcOf(curve)->arc.bulge)) {
        chord = LineGeometry{OperationArcOf(curve)->arc.P0, OperationArcOf(curve)->arc.P1};
        line = &chord;
    }
    // 2 beyond the limit, 0 before the start, 1 reached.
    auto classify = [&](double t) {
        if (forward)
            return t > l + KernelTol ? 2 : t < s - KernelTol ? 0 : 1;
        return t > s + KernelTol ? 2 : t < l - KernelTol ? 0 : 1;
    };
    if (line != nullptr) {
        double t = LineParamAtDistance(*line, s, distance, direction);
        *result = CurveParam{t, classify(t)};
        return result->seg == 1;
    }
    if (!IsRealArc(curve)) {
        *result = CurveParam{s, 0};
        return false;
    }
    const ArcGeometry& body = *OperationArcOf(curve);
    Point2D C;
    GetArcCentre(body, &C);
    double r = GetArcRadius(body);
    Point2D P;
    Point2D T;
    ArcPointAndDerivative(body, s, &P, &T);
    if (!(r > 0.0) || !NormalizeVector(T, &T)) {
        *result = CurveParam{s, 0};
        return false;
    }
    double phi = distance / r;
    double sign = forward ? 1.0 : -1.0;
    Point2D target{C.x + std::cos(phi) * (P.x - C.x) + sign * std::sin(phi) * r * T.x,
                   C.y + std::cos(phi) * (P.y - C.y) + sign * std::sin(phi) * r * T.y};
    double t = 0.0;
    if (!ProjectPointOnArcSpan(body, 0.0, 2.0, target, &t, nullptr)) {
        *result = CurveParam{s, 0};
        return false;
    }
    bool ok = true;
    if (forward && t < s - KernelTol) {
        // Past the end of a whole circle.
        ok = std::fabs(t) <= KernelTol;
        t = 2.0;
    } else if (!forward && t > s + KernelTol) {
        ok = std::fabs(t - 2.0) <= KernelTol;
        t = 0.0;
    }
    // A walk that ends on the rest of the circle has left the span: beyond the limit, as a line's.
    int where = classify(t);
    result->t = t;
    if (ok && where == 1) {
        result->seg = static_cast<int32_t>(std::trunc(t));
        return true;
    }
    result->seg = where != 1 ? where : (forward ? 2 : 0);
    return false;
}

int IntersectCurveWithScanLines(const CurveRecord* curve, const Point2D& origin, double cosA, double sinA, double spacing,
                                CurveRecord* owner, KernelList** buckets, int lineCount)
{
    ScanFamily family{origin, cosA, sinA, spacing, lineCount};
    if (IsLine(curve))
        return ScanLineSpan(*OperationLineOf(curve), curve->start.t, curve->end.t, family, owner, buckets);
    if (!IsArc(curve))
        return -1;
    const ArcGeometry& body = *OperationArcOf(curve);
    if (IsZeroRadiusArc(body)) {
        Point2D c;
        GetArcCentre(body, &c);
        return ScanPoint(c, family, owner, buckets);
    }
    ArcParts parts = SplitArcSpan(body, curve->start.t, curve->end.t);
    int hits = 0;
    for (int i = 0; i < parts.count; ++i) {
        int n = ScanArcHalf(parts.arc[i], parts.from[i], parts.to[i], parts.half[i], family, owner, buckets);
        if (n < 0)
            return -1;
        hits += n;
    }
    return hits;
}
