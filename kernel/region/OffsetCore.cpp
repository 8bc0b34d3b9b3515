#include "kernel/region/OffsetCore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/CornerGeometry.h"
#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveEdit.h"
#include "kernel/curve/CurveIntersect.h"
#include "kernel/curve/CurveOperations.h"
#include "kernel/curve/CurveSpanWorkers.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/EdgeReadAhead.h"
#include "kernel/region/IndexedEdges.h"
#include "kernel/region/LoopLinks.h"
#include "kernel/region/LoopPieces.h"
#include "kernel/region/OffsetCorners.h"
#include "kernel/region/BoxIndex.h"
#include "kernel/region/OffsetOptions.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RayQueries.h"
#include "kernel/region/RecordLists.h"
#include "kernel/region/RegionBuild.h"

namespace {

bool IsCornerEdge(const EdgeRecord* e)
{
    return e != nullptr && e->curve != nullptr && e->curve->kind == CurveKindCorner;
}

bool IsEndCap(const EdgeRecord* e)
{
    return e != nullptr && (e->flags & EdgeEndCap) != 0;
}

// The tangent a left turn's corner leaves along. Where the path reverses on itself (a cusp), the
// tangents lie opposite within the rounding and the sign of their cross product, which the corner's
// arc turns by, is noise: the joint's class says the turn is to the left, and the leaving tangent
// is then taken exactly opposite to the entering one, which the arc takes for a left half turn
// round the tip.
Point2D LeftTurnLeaving(const Point2D& t1, const Point2D& t2)
{
    if (CrossProduct(t1, t2) < 0.0 && DotProduct(t1, t2) < 0.0)
        return Point2D{-t1.x, -t1.y};
    return t2;
}

// A corner edge at the vertex, entering along t1 and leaving along t2.
EdgeRecord* NewCornerEdge(const Point2D& vertex, const Point2D& t1, const Point2D& t2, uint32_t flags)
{
    CurveRecord* corner = NewCornerCurve(vertex, t1, t2);
    if (corner == nullptr)
        return nullptr;
    EdgeRecord* edge = NewEdge(nullptr, corner, 1);
    if (edge == nullptr) {
        FreeCurve(corner);
        return nullptr;
    }
    edge->cornerClass = 2;
    edge->flags = flags;
    return edge;
}

uint32_t CornerMarks(const EdgeRecord* p, const EdgeRecord* e)
{
    if ((p->flags & EdgeMark1) && (e->flags & EdgeMark1))
        return EdgeMark1;
    if ((p->flags & EdgeMark2) || (e->flags & EdgeMark2))
        return EdgeMark2;
    return 0;
}

int Sign(double x)
{
    return x > KernelEps ? 1 : x < -KernelEps ? -1 : 0;
}

// Signed curvature at the parameter, in the running direction.
double RunningCurvature(const EdgeRecord* e, const CurveParam& u)
{
    double k = 0.0;
    if (!EdgeCurvatureAt(e, u, &k))
        return 0.0;
    return e->direction == -1 ? -k : k;
}

// A new chain (an open loop without region) whose source is the source loop's.
LoopRecord* NewChain(const LoopRecord* source)
{
    LoopRecord* chain = NewLoop(nullptr, NewList());
    if (chain == nullptr)
        return nullptr;
    if (chain->edges == nullptr) {
        FreeLoop(chain);
        return nullptr;
    }
    chain->source = const_cast<LoopRecord*>(source->source != nullptr ? source->source : source);
    chain->sourceSerial = source->source != nullptr ? source->sourceSerial : source->serial;
    return chain;
}

// An edge's running ends and, for a line, its unit direction, for an arc its centre and unit
// tangents at its ends (as the joint tests below use them).
struct EdgeEnds {
    Point2D start{0, 0};
    Point2D end{0, 0};
    Point2D unit{0, 0};       // a line's direction; an arc's tangent at its end
    Point2D startUnit{0, 0};  // an arc's tangent at its start (a line's direction)
    Point2D centre{0, 0};     // an arc's centre
    bool ends = false; // start and end found
    bool line = false; // a line with a direction
    bool arc = false;  // an arc of some radius with its centre and tangents
};

// The ends alone (no direction yet).
EdgeEnds EndPointsOf(const EdgeRecord* e)
{
    EdgeEnds r;
    r.ends = EdgeStartPoint(e, &r.start) && EdgeEndPoint(e, &r.end);
    return r;
}

// The direction of a line, from its ends; an arc's centre and the tangents at its ends.
void FindJointDirections(const EdgeRecord* e, EdgeEnds* r)
{
    r->line = r->ends && e->curve->kind == CurveKindLine &&
              NormalizeVector(Point2D{r->end.x - r->start.x, r->end.y - r->start.y}, &r->unit);
    r->startUnit = r->unit;
    if (!r->ends || e->curve->kind != CurveKindArc || e->curve->geometry == nullptr)
        return;
    const auto& body = *static_cast<const ArcGeometry*>(e->curve->geometry);
    if (IsZeroRadiusArc(body))
        return;
    GetArcCentre(body, &r->centre);
    r->arc = EdgeStartTangent(e, &r->startUnit) && NormalizeVector(r->startUnit, &r->startUnit) && EdgeEndTangent(e, &r->unit) &&
             NormalizeVector(r->unit, &r->unit);
}

EdgeEnds EndsOf(const EdgeRecord* e)
{
    EdgeEnds r = EndPointsOf(e);
    FindJointDirections(e, &r);
    return r;
}

// How much of an edge's offset to the right by d > 0 a cut at its joint may take: a line's length;
// for an arc its chord, shrunk as the offset's radius is smaller than its own (nothing where the
// offset loses the arc). The chord is never longer than the arc.
double OffsetRoom(const EdgeEnds& r, double d)
{
    if (!r.ends)
        return 0.0;
    double chord = Distance2D(r.start, r.end);
    if (!r.arc)
        return chord;
    double radius = Distance2D(r.end, r.centre);
    bool leftTurn = CrossProduct(r.unit, Point2D{r.centre.x - r.end.x, r.centre.y - r.end.y}) > 0.0;
    double offsetRadius = leftTurn ? radius + d : radius - d;
    return offsetRadius > 0.0 && radius > 0.0 ? chord * std::min(1.0, offsetRadius / radius) : 0.0;
}

// A circle as it runs through a point: the point, its unit tangent there and its signed curvature
// (positive where it turns left, 0 for a line). Points near that one are measured against it
// without its centre, which for a circle of a huge radius (a line bent by a hair) lies so far away
// that its coordinates, and whatever is measured from them, round by more than the tolerance.
struct RunningCircle {
    Point2D at;
    Point2D tangent;
    double curvature;
};

// The circle of an edge's offset to the right by d at a point of the offset, where the edge runs
// along the tangent: a line stays a line, an arc about a centre on the left grows by d, one about
// a centre on the right shrinks by d. False where the offset loses the arc: where it shrinks to a
// radius within the tolerance, as the arc's own offset does (an arc of all but the distance's
// radius, whose radius rounds a hair above or below it by where it lies, is lost either way).
bool OffsetCircle(const EdgeEnds& r, const Point2D& sourcePoint, const Point2D& at, const Point2D& tangent, double d,
                  RunningCircle* circle)
{
    double k = 0.0;
    if (r.arc) {
        double radius = Distance2D(sourcePoint, r.centre);
        if (!(radius > 0.0))
            return false;
        bool left = CrossProduct(tangent, Point2D{r.centre.x - sourcePoint.x, r.centre.y - sourcePoint.y}) > 0.0;
        k = (left ? 1.0 : -1.0) / radius;
        if (!(radius * (1.0 + k * d) > KernelEps))
            return false;
        k /= 1.0 + k * d;
    }
    *circle = RunningCircle{at, tangent, k};
    return true;
}

// The signed distance of p from the circle (positive on its right) and the unit vector to the
// right of it at p's foot: from w = p - at and the left normal n, (k/2)|w|^2 - w.n is 0 on the
// circle and k(p - centre) = k w - n, both without the centre.
double DistanceFromCircle(const RunningCircle& c, const Point2D& p, Point2D* right)
{
    Point2D w{p.x - c.at.x, p.y - c.at.y};
    Point2D n{-c.tangent.y, c.tangent.x};
    double g = 0.5 * c.curvature * DotProduct(w, w) - DotProduct(w, n);
    Point2D u{c.curvature * w.x - n.x, c.curvature * w.y - n.y};
    double length = std::hypot(u.x, u.y);
    if (right != nullptr)
        *right = length > 0.0 ? Point2D{u.x / length, u.y / length} : Point2D{-n.x, -n.y};
    return 2.0 * g / (1.0 + length);
}

// The crossing, nearest to `from`, of the line from + s t (t a unit vector) with the circle, in a
// form that keeps its digits where the line all but touches the circle and where the circle is
// all but straight: the root nearer 0 of (k/2) s^2 + B s + C = 0, C the circle's (k/2)|w|^2 - w.n
// at `from`. The line's end lies within rounding of the circle there, so a crossing that the
// rounding hides is taken at the nearest approach.
Point2D NearestLineCircleCrossing(const Point2D& from, const Point2D& t, const RunningCircle& circle)
{
    Point2D w{from.x - circle.at.x, from.y - circle.at.y};
    Point2D n{-circle.tangent.y, circle.tangent.x};
    double a = 0.5 * circle.curvature;
    double b = circle.curvature * DotProduct(w, t) - DotProduct(t, n);
    double c = a * DotProduct(w, w) - DotProduct(w, n);
    double disc = b * b - 4.0 * a * c;
    double s = 0.0;
    if (disc < 0.0) {
        s = a != 0.0 ? -b / (2.0 * a) : 0.0;
    } else {
        double q = -0.5 * (b + (b < 0.0 ? -std::sqrt(disc) : std::sqrt(disc)));
        s = q != 0.0 ? c / q : 0.0;
    }
    return Point2D{from.x + s * t.x, from.y + s * t.y};
}

// The crossing of two circles nearest to the first one's point: the crossing of the first one's
// tangent with the second one, taken back onto the first one, until a step moves the point by no
// more than the rounding of its coordinates. Each step keeps its digits where the circles all but
// touch, all but coincide or are all but straight, and leaves an error of the square of the last
// one's times the first one's curvature over twice the sine of the angle at which the circles
// cross: a crossing far along the first one at a glancing angle takes several steps more than one
// close by.
Point2D NearestCirclesCrossing(const RunningCircle& first, const RunningCircle& second)
{
    // A few rounding steps of the coordinates, and of 1 close to the origin.
    double rounding = 8.0 * std::numeric_limits<double>::epsilon() * (std::fmax(std::fabs(first.at.x), std::fabs(first.at.y)) + 1.0);
    Point2D y = first.at;
    Point2D tangent = first.tangent;
    // Far more steps than a crossing takes; where the circles miss each other the steps close in
    // on their nearest approach and may never settle.
    for (int step = 0; step < 64; ++step) {
        Point2D z = NearestLineCircleCrossing(y, tangent, second);
        Point2D right;
        double off = DistanceFromCircle(first, z, &right);
        Point2D next{z.x - off * right.x, z.y - off * right.y};
        double moved = Distance2D(next, y);
        y = next;
        tangent = Point2D{-right.y, right.x};
        if (moved <= rounding)
            break;
    }
    return y;
}

// A right turn between two edges (lines or arcs) offset by d > 0 to the right: where their offsets
// cross, how far that lies back from the end of the first one's offset (*trim) and how far on from
// the start of the second one's (*trimOn; without it *trim is the farther of the two). The two
// differ where an arc's offset all but shrinks to a point: a line's offset glancing along it is
// cut far back, the arc's little. For two lines the crossing lies on the bisector
// P + d (n1 + n2) / (1 + n1.n2) from the joint P (n1, n2 their unit normals to the right),
// d tan(turn / 2) from both ends; for a line and an arc it is the crossing of the line's offset
// with the circle of the arc's offset nearest the line's offset's end; for two arcs that of their
// offsets' circles nearest the first one's end. These forms keep their digits at glancing turns,
// where intersecting the two offsets cannot tell their crossing from a touch. False for other
// joints, for turns so near a reversal that the crossing runs away, and for a crossing that does
// not lie on both offsets, back along the first and on along the second (but for its rounding).
bool ConcaveJoint(const EdgeEnds& p, const EdgeEnds& e, double d, Point2D* x, double* trim, double* trimOn = nullptr)
{
    if (!(p.line || p.arc) || !(e.line || e.arc))
        return false;
    const Point2D& t1 = p.unit;
    const Point2D& t2 = e.startUnit;
    double c = CrossProduct(t1, t2);
    double k = 1.0 + DotProduct(t1, t2);
    if (!(c < -KernelTol) || !(k > 1e-3))
        return false;
    if (p.line && e.line) {
        const Point2D& v = p.end;
        *x = Point2D{v.x + d * (t1.y + t2.y) / k, v.y - d * (t1.x + t2.x) / k};
        *trim = -d * c / k;
        if (trimOn != nullptr)
            *trimOn = *trim;
        return true;
    }
    Point2D a{p.end.x + d * t1.y, p.end.y - d * t1.x};
    Point2D b{e.start.x + d * t2.y, e.start.y - d * t2.x};
    RunningCircle first;
    RunningCircle second;
    bool firstMade = OffsetCircle(p, p.end, a, t1, d, &first);
    bool secondMade = OffsetCircle(e, e.start, b, t2, d, &second);
    if (!firstMade && !secondMade)
        return false;
    if (!firstMade || !secondMade) {
        // An arc whose offset is lost beside a line or another arc: the other one's offset meets
        // the disc of the distance about the lost arc's far end, where the offset of the corner
        // there runs.
        if (!(firstMade ? e.arc : p.arc))
            return false;
        bool lostFirst = !firstMade;
        const EdgeEnds& lost = lostFirst ? p : e;
        // Only an arc all but of the distance's radius, whose offset shrinks to about a point:
        // where the far end's joint is smooth, the line's offset meets the next one's before the
        // disc, by (d - radius)^2 / 2d, which this keeps within the tolerance.
        double shortfall = d - Distance2D(lost.end, lost.centre);
        if (!(shortfall * shortfall <= 2.0 * d * KernelEps))
            return false;
        const Point2D& far = lostFirst ? p.start : e.end;
        const Point2D& from = lostFirst ? b : a;
        Point2D t = lostFirst ? t2 : Point2D{-t1.x, -t1.y};
        Point2D w{far.x - from.x, far.y - from.y};
        double h = std::fabs(CrossProduct(t, w));
        if (!(h < d))
            return false;
        // Where the line, or the tangent of the arc's offset, leaves the disc, measured from the
        // end of the offset at the joint.
        double s = DotProduct(w, t) + std::sqrt((d - h) * (d + h));
        if (!(s > 0.0))
            return false;
        *x = Point2D{from.x + s * t.x, from.y + s * t.y};
        const EdgeEnds& other = lostFirst ? e : p;
        if (other.arc) {
            // The arc's offset leaves the disc a hair off its tangent: the crossing of the two
            // circles nearest that point, the offset's circle drawn from there in the direction
            // it runs away from the joint.
            RunningCircle made;
            if (!OffsetCircle(other, lostFirst ? e.start : p.end, from, lostFirst ? t2 : t1, d, &made))
                return false;
            if (!lostFirst)
                made = RunningCircle{from, t, -made.curvature};
            Point2D right;
            double off = DistanceFromCircle(made, *x, &right);
            RunningCircle near{Point2D{x->x - off * right.x, x->y - off * right.y}, Point2D{-right.y, right.x}, made.curvature};
            Point2D u{x->x - far.x, x->y - far.y};
            double length = std::hypot(u.x, u.y);
            if (!(length > 0.0))
                return false;
            u = Point2D{u.x / length, u.y / length};
            RunningCircle disc{Point2D{far.x + d * u.x, far.y + d * u.y}, Point2D{-u.y, u.x}, 1.0 / d};
            *x = NearestCirclesCrossing(near, disc);
            if (std::fabs(DistanceFromCircle(made, *x, nullptr)) > ChainGap() || std::fabs(Distance2D(*x, far) - d) > ChainGap())
                return false;
            s = Distance2D(from, *x);
        }
        // The crossing lies on the corner about the far end, which turns left into the lost
        // arc's normal there (ending at it before the arc, starting at it after), or within the
        // point tolerance of that normal's end, where the offset beyond a smooth far end starts:
        // else the offset beyond the far end, not its corner, meets the other one's.
        Point2D lostTangent = lostFirst ? p.startUnit : e.unit;
        Point2D normal{lostTangent.y, -lostTangent.x};
        Point2D v{x->x - far.x, x->y - far.y};
        Point2D normalEnd{far.x + d * normal.x, far.y + d * normal.y};
        if (!((lostFirst ? CrossProduct(v, normal) : CrossProduct(normal, v)) > 0.0) && !(Distance2D(*x, normalEnd) <= KernelEps))
            return false;
        *trim = lostFirst ? 0.0 : s;
        if (trimOn != nullptr)
            *trimOn = lostFirst ? s : 0.0;
        else
            *trim = s;
        return true;
    }
    if (p.line)
        *x = NearestLineCircleCrossing(a, t1, second);
    else if (e.line)
        *x = NearestLineCircleCrossing(b, t2, first);
    else
        *x = NearestCirclesCrossing(first, second);
    // Where the offsets cross at the turn's sine c, each lies within the gap of the other over
    // gap / c either side of the crossing: the rounding of the crossing's place along them is
    // allowed as far.
    double slack = ChainGap() / -c;
    if (DotProduct(Point2D{a.x - x->x, a.y - x->y}, t1) < -slack || DotProduct(Point2D{x->x - b.x, x->y - b.y}, t2) < -slack)
        return false;
    // The crossing found lies on both offsets.
    if (std::fabs(DistanceFromCircle(first, *x, nullptr)) > ChainGap() || std::fabs(DistanceFromCircle(second, *x, nullptr)) > ChainGap())
        return false;
    *trim = Distance2D(a, *x);
    if (trimOn != nullptr)
        *trimOn = Distance2D(b, *x);
    else
        *trim = std::max(*trim, Distance2D(b, *x));
    return true;
}

// Cuts the offset made from an edge back to the crossing at its joint, at its running start or
// end: a line's end moves there; an arc keeps its circle and ends at its point nearest the
// crossing (or keeps its end where the crossing's rounding put it beyond), which becomes the point.
void CutOffsetAt(EdgeRecord* edge, bool atStart, Point2D* point)
{
    CurveParam t;
    Point2D foot;
    if (edge->curve->kind == CurveKindArc) {
        if (ProjectPointOnCurve(edge->curve, *point, &t, &foot))
            SetEdgeSpan(edge, atStart ? &t : nullptr, atStart ? nullptr : &t);
        else
            t = atStart ? EdgeRunningStart(edge) : EdgeRunningEnd(edge);
        if (EdgePointAt(edge, t, &foot))
            *point = foot;
        return;
    }
    if (atStart)
        MoveEdgeStart(edge, *point);
    else
        MoveEdgeEnd(edge, *point);
}

// The offsets at a joint cut back: the second one starts at the crossing, and the first one, whose
// end was cut there before, ends where the second one starts (an arc's point).
void CutOffsetStart(EdgeRecord* edge, EdgeRecord* before, Point2D point)
{
    CutOffsetAt(edge, true, &point);
    if (before != nullptr && before->curve->kind == CurveKindLine)
        MoveEdgeEnd(before, point);
}

// Whether an offset made before a lost one is an arc (the corner at the lost arc's far end) that the
// given crossing lies on, within the gap that joins ends.
bool IsCornerOffsetBesideLost(const EdgeRecord* edge, const Point2D& crossing)
{
    CurveParam t;
    Point2D foot;
    return edge->curve->kind == CurveKindArc && ProjectPointOnCurve(edge->curve, crossing, &t, &foot) &&
           Distance2D(foot, crossing) <= ChainGap();
}

// Whether a cut of an edge's offset of the given room fits with the cut at the offset's other end
// (0 where none is made there): the two keep the margin between them, and a lone cut leaves more
// than a rounding. An offset that shrinks to a point (an arc's of the distance's radius) takes no
// cut: it is kept whole, and the crossing counts as its end where it lies within the gap that
// joins ends.
bool CutFits(double cut, double other, double room, double margin)
{
    if (other > 0.0)
        return cut + other < room - margin;
    return cut < room - KernelEps || (room <= KernelEps && cut <= ChainGap());
}

// The offsets at a joint where the second one is kept whole (CutFits): the first one, a line, ends
// where the second one starts.
void JoinWholeOffsetStart(EdgeRecord* edge, EdgeRecord* before)
{
    Point2D start;
    if (before != nullptr && before->curve->kind == CurveKindLine && EdgeStartPoint(edge, &start))
        MoveEdgeEnd(before, start);
}

// Moves the running start (or end) of an offset (its curve whole) to a point a hair away, so that
// it meets the offset beside it at the very point: a line's end, or an arc's end with its bulge
// kept, however short the arc (a corner at a joint that turns by a hair is).
void MoveFreshOffsetEnd(EdgeRecord* edge, bool atStart, const Point2D& point)
{
    CurveRecord* curve = edge->curve;
    if (curve->kind != CurveKindArc || curve->start.t != 0.0 || curve->end.t != 1.0) {
        if (atStart)
            MoveEdgeStart(edge, point);
        else
            MoveEdgeEnd(edge, point);
        return;
    }
    auto* body = static_cast<ArcGeometry*>(curve->geometry);
    if (body->zeroRadius)
        return;
    ((edge->direction == -1) == atStart ? body->arc.P1 : body->arc.P0) = point;
    RefreshCurveBox(curve);
}

// Whether the closing joint of a closed loop may still cut the offset of the loop's first edge
// back: it starts its chain, or the first run of offsets its chain fell apart into, as it was
// made. A run that closed on itself was cut at its own crossing and keeps its start.
bool FirstOffsetStartsItsRun(const EdgeRecord* firstOffset)
{
    return firstOffset != nullptr && firstOffset->loop != nullptr && !firstOffset->loop->closed &&
           GetLoopFirstEdge(firstOffset->loop) == firstOffset;
}

// The joints (the one after list[i] at i, the closing one of a closed loop at the last) where the
// two offsets are cut back to their crossing instead of starting a new chain: a right turn where
// ConcaveJoint finds the crossing, between edges whose offsets keep more room than the margin
// between the cuts at their two ends. A neighbouring joint's cut counts whether or not it is made,
// wherever it fits both of its edges by itself: one that does not is never made, and a joint
// beside it whose offsets, all but tangent, might not be found crossing once apart is still cut.
std::vector<bool> TrimmedJoints(const std::vector<EdgeRecord*>& list, double d, bool closed)
{
    size_t n = list.size();
    std::vector<bool> trimmed(n, false);
    if (n < 2)
        return trimmed;
    std::vector<double> cut(n, 0.0);   // back along the offset of list[i]
    std::vector<double> cutOn(n, 0.0); // on along the offset of the edge after it
    std::vector<bool> candidate(n, false);
    std::vector<double> length(n, 0.0);
    // Each edge's ends serve its length and both of its joints.
    EdgeEnds firstEnds = EndsOf(list[0]);
    EdgeEnds next = firstEnds;
    for (size_t i = 0; i < n; ++i) {
        EdgeEnds here = next;
        length[i] = OffsetRoom(here, d);
        Point2D x;
        if (i + 1 < n) {
            next = EndsOf(list[i + 1]);
            candidate[i] = ConcaveJoint(here, next, d, &x, &cut[i], &cutOn[i]);
        } else if (closed) {
            candidate[i] = ConcaveJoint(here, firstEnds, d, &x, &cut[i], &cutOn[i]);
        }
        if (!candidate[i])
            cut[i] = cutOn[i] = 0.0;
    }
    // Well above the rounding of the crossing and of the edges' ends.
    double margin = 10.0 * ChainGap();
    // Only a cut that fits both of its edges by itself can be made, and only such a cut takes
    // room from its neighbours'.
    std::vector<double> taking(n, 0.0);
    std::vector<double> takingOn(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        size_t after = i + 1 < n ? i + 1 : 0;
        if (candidate[i] && cut[i] < length[i] - margin && cutOn[i] < length[after] - margin) {
            taking[i] = cut[i];
            takingOn[i] = cutOn[i];
        }
    }
    for (size_t i = 0; i < n; ++i) {
        size_t after = i + 1 < n ? i + 1 : 0;
        double before = i > 0 ? takingOn[i - 1] : takingOn[n - 1];
        trimmed[i] = candidate[i] && CutFits(cut[i], before, length[i], margin) && CutFits(cutOn[i], taking[after], length[after], margin);
    }
    return trimmed;
}

double DistanceOf(const KernelList* working, const void* key, double d)
{
    double v = d;
    FindOffsetOverride(working, key, d, &v);
    return v;
}

// Where the offsets of one curve come from: their edges' direction, marks and source. A null
// source stands for a corner that has no record of its own: the first edge made from it is then
// the source of them all (a record and a serial number that no other copy names).
struct OffsetOrigin {
    int32_t direction;
    uint32_t flags;
    EdgeRecord* source;
    RecordSerial sourceSerial;
};

// The offsets of one curve by the signed distance as new edges appended to made; true when the
// curve gave exactly one curve (or a corner its lines). A line, arc or corner gives at most one
// curve, made straight into its edge; only a polyline goes through a list of pieces. A corner
// becomes its arc, or the lines of the arc's control polygon when corners are drawn sharp
// (style 1) or chamfered (other styles but 0).
bool AppendOffsetEdges(const CurveRecord* curve, double signedDelta, int cornerStyle, OffsetOrigin origin,
                       std::vector<EdgeRecord*>& made)
{
    bool ok = true;
    // One offset curve as an edge of the origin's (the curve is freed on failure).
    auto add = [&](CurveRecord* offset) {
        EdgeRecord* edge = NewEdge(nullptr, offset, origin.direction);
        if (edge == nullptr) {
            FreeCurve(offset);
            ok = false;
            return;
        }
        edge->flags = origin.flags;
        if (origin.source == nullptr) {
            origin.source = edge;
            origin.sourceSerial = edge->serial;
        }
        edge->source = origin.source;
        edge->sourceSerial = origin.sourceSerial;
        made.push_back(edge);
    };
    if (curve->kind == CurveKindPolyline) {
        OwnedList curves(NewList());
        if (curves == nullptr)
            return false;
        ok = OffsetCurveToList(curve, signedDelta, curves.get()) == 1;
        while (curves->count > 0) {
            auto* offset = static_cast<CurveRecord*>(curves->first->item);
            RemoveFirstNode(curves.get());
            add(offset);
        }
    } else if (curve->kind == CurveKindCorner && cornerStyle != 0) {
        // The arc OffsetCurve would make, kept on the stack for its control polygon.
        ArcGeometry arc;
        if (curve->geometry == nullptr ||
            !OffsetCornerGeometry(*static_cast<const CornerGeometry*>(curve->geometry), signedDelta, &arc) ||
            IsZeroRadiusArc(arc))
            return false;
        Point2D pts[4];
        int count = ArcControlPolygon(arc.arc, cornerStyle == 1 ? 3 : 4, pts);
        for (int i = 0; i + 1 < count; ++i) {
            if (PointsEqual(pts[i], pts[i + 1]))
                continue;
            CurveRecord* line = NewLineCurve(pts[i], pts[i + 1]);
            if (line == nullptr)
                ok = false;
            else
                add(line);
        }
    } else {
        CurveRecord* offset = OffsetCurve(curve, signedDelta);
        ok = offset != nullptr;
        if (offset != nullptr)
            add(offset);
    }
    return ok;
}

// The offsets of one edge as new edges appended to out, as AppendOffsetEdges makes them, the last
// one taking the edge's corner class (0 on failure); true when the edge gave exactly one curve (or
// a corner its lines).
bool OffsetOneEdge(const EdgeRecord* e, double delta, const OffsetOptions* options, KernelList* out)
{
    std::vector<EdgeRecord*> made;
    OffsetOrigin origin{e->direction, e->flags, e->source != nullptr ? e->source : const_cast<EdgeRecord*>(e),
                        e->source != nullptr ? e->sourceSerial : e->serial};
    int style = options != nullptr ? options->cornerStyle : 0;
    bool ok = AppendOffsetEdges(e->curve, e->direction == -1 ? -delta : delta, style, origin, made);
    for (EdgeRecord* edge : made) {
        if (AppendItem(out, edge) == nullptr) {
            FreeEdge(edge);
            ok = false;
        }
    }
    if (!made.empty() && out->last != nullptr && out->last->item == made.back())
        made.back()->cornerClass = e->cornerClass;
    if (!ok && out->last != nullptr)
        static_cast<EdgeRecord*>(out->last->item)->cornerClass = 0;
    return ok;
}

// Moves the edges of a list into the chain (its box grown by each in turn); whether the chain
// closes is asked once, of its final ends.
void FillChain(LoopRecord* chain, KernelList* edges)
{
    while (edges->count > 0) {
        auto* edge = static_cast<EdgeRecord*>(edges->first->item);
        RemoveFirstNode(edges);
        AppendEdgeLeavingClosed(chain, edge);
    }
    UpdateLoopClosed(chain);
}

// A chain (its list of edges empty) whose offsets, made, fall apart: every run of them joined end
// to end is a loop of its own appended to the result, the last one stays in the chain (appended
// after them, or freed when nothing is left of it). Offsets keep the direction they were made
// in: one a hair long, both of whose ends lie within the tolerance of a run's end, is not turned
// round to join it.
void HandOnFallenApart(LoopRecord* chain, KernelList* made, KernelList* result)
{
    // A speck (the corner at a joint beside a lost edge that turns by a hair) has its ends within
    // the distance that chains ends: it would close on itself as a run of its own, while the
    // offsets on either side of it meet within that distance without it.
    RemoveShortEdges(made, KernelEps);
    std::vector<LoopRecord*> runs;
    while (made->count > 0) {
        OwnedList run(NewList());
        if (run == nullptr)
            break;
        ChainEdgesGreedy(made, KernelEps, run.get(), false);
        LoopRecord* loop = NewLoop(nullptr, nullptr);
        if (loop == nullptr) {
            FreeListAndItems(run.release(), FreeEdge);
            continue;
        }
        loop->edges = NewList();
        FillChain(loop, run.get());
        loop->source = chain;
        loop->sourceSerial = chain->serial;
        runs.push_back(loop);
    }
    if (!runs.empty()) {
        LoopRecord* lastRun = runs.back();
        runs.pop_back();
        FillChain(chain, lastRun->edges);
        FreeLoop(lastRun);
    }
    for (LoopRecord* loop : runs) {
        CloseLoopAtCrossing(loop, 10.0 * KernelEps);
        if (AppendItem(result, loop) == nullptr)
            FreeLoop(loop);
    }
    if (chain->edges->count == 0) {
        FreeLoop(chain);
        return;
    }
    CloseLoopAtCrossing(chain, 10.0 * KernelEps);
    if (AppendItem(result, chain) == nullptr)
        FreeLoop(chain);
}

// The source loop of one offset as its side tests see it: its nearest points come through an
// index of its edges once it has been asked often; the corners of a sharp or chamfered offset.
// The bits of a point, for answers kept by the very point asked.
struct PointBits {
    uint64_t x;
    uint64_t y;
    bool operator==(const PointBits& o) const { return x == o.x && y == o.y; }
};

struct PointBitsHash {
    size_t operator()(const PointBits& p) const { return static_cast<size_t>((p.x * 0x9E3779B97F4A7C15ull) ^ (p.y + (p.x >> 29))); }
};

struct OffsetSource {
    const LoopRecord* loop;
    LoopIndexCache index;
    OffsetCorners& corners;
    // AtDistance's answers so far: one source is asked with one distance and one set of options,
    // and the loop, its index and its corners stay as they are, so a point asked again (the
    // stretch between two links is tested after the one and before the other, at its middle)
    // gets the same answer.
    std::unordered_map<PointBits, int, PointBitsHash> answers;
};

// The test of a round offset: p lies at the distance from the source's nearest point, found (or
// not) at `at`.
int AtRoundDistance(bool found, const LoopPosition& at, const Point2D& n, double d, const OffsetOptions* options, const Point2D& p)
{
    if (!found)
        return 1;
    Point2D tau;
    if (!EdgeTangentAt(at.edge, at.param, &tau) || !NormalizeVector(tau, &tau))
        return 1;
    double g = d;
    GetOverriddenDistance(options, at.edge, d, &g);
    // Nearest to a joint, the point is on the offset's side of the one edge or the other: which
    // one the side test tells (2).
    double t = at.param.t;
    bool atJoint = std::fabs(t - EdgeRunningStart(at.edge).t) <= KernelEps || std::fabs(t - EdgeRunningEnd(at.edge).t) <= KernelEps;
    Point2D expected{n.x + g * tau.y, n.y - g * tau.x};
    if (std::fabs(p.x - expected.x) <= KernelEps && std::fabs(p.y - expected.y) <= KernelEps)
        return atJoint ? 2 : 1;
    // At the distance from a nearest point that does not lie along its normal: a joint, or a point
    // beside one where the distance changes along the edge by no more than its rounding (p all but
    // along the end's normal), so that the nearest point is found only that far from the joint.
    return std::fabs(std::fabs(g) - Distance2D(p, n)) <= KernelTol ? 2 : 0;
}

// IsAtOffsetDistance with the source's nearest point found. With corners drawn sharp or
// chamfered, a point farther than the distance from everything of the source lies on the lines
// of a corner when it lies on the offset's side of the source (for a closed one and d > 0, right
// of it: outside it as PointInLoop tells; for d < 0 left of it, inside); either kind of point is on
// the offset unless a corner polygon covers it.
template <class Locate>
int AtDistanceFrom(bool found, const LoopPosition& at, const Point2D& n, double d, const OffsetOptions* options,
                   OffsetCorners& corners, const Point2D& p, Locate locate)
{
    int round = AtRoundDistance(found, at, n, d, options, p);
    // A point at the distance from a joint of the source lies on its offset only on the offset's
    // side: at the tip of a sliver thinner than twice the distance, a point set off along the
    // one side's normal lies beyond the other side, out of the sliver (the offset's side is right
    // of the source, outside, for d > 0; left of it, inside, for a source tested as it runs again
    // after an offset by d < 0).
    if (round == 2) {
        bool closed = at.edge != nullptr && at.edge->loop != nullptr && at.edge->loop->closed;
        round = !closed || locate() == (d < 0.0 ? PointInside : PointOutside) ? 1 : 0;
    }
    if (corners.Empty() || !found)
        return round;
    if (round == 0) {
        double g = d;
        GetOverriddenDistance(options, at.edge, d, &g);
        if (!(Distance2D(p, n) > std::fabs(g)))
            return 0;
        // The offset's side of a closed source: right of it (outside) for d > 0, left of it
        // (inside) for a source tested as it runs again after an offset by d < 0.
        if (locate() != (d < 0.0 ? PointInside : PointOutside))
            return 0;
    }
    return corners.StrictlyInside(p) ? 0 : 1;
}

int AtDistance(OffsetSource& source, double d, const OffsetOptions* options, const Point2D& p)
{
    PointBits key{0, 0};
    std::memcpy(&key.x, &p.x, sizeof key.x);
    std::memcpy(&key.y, &p.y, sizeof key.y);
    auto known = source.answers.find(key);
    if (known != source.answers.end())
        return known->second;
    LoopPosition at;
    Point2D n;
    bool found = source.index.Nearest(source.loop, p, true, &at, &n);
    int answer = AtDistanceFrom(found, at, n, d, options, source.corners, p, [&]() {
        return source.loop->closed ? source.index.Locate(source.loop, p) : PointOutside;
    });
    source.answers.emplace(key, answer);
    return answer;
}

// A test point within a gap of its link can tell nothing of a crossing at a small angle (the
// stretch has not yet left the distance by eps there). When the stretch runs on over the
// neighbouring edge, the middle of its part of that edge is taken instead: all of it, or up to the
// next link there (a crossing a hair beside a joint leaves no more than that hair on its own edge,
// where the stretch has not yet left the distance either).
void AwayFromLink(const LinkRecord* link, bool after, Point2D* p)
{
    if (Distance2D(*p, link->point) > ChainGap())
        return;
    const LoopRecord* loop = link->edge->loop;
    EdgeRecord* beside = after ? NextEdge(link->edge) : PrevEdge(link->edge);
    KernelListNode* node = loop != nullptr ? LinkNode(link) : nullptr;
    if (beside == nullptr || node == nullptr)
        return;
    const LinkRecord* bound = nullptr;
    for (KernelListNode* n = after ? node->next : node->prev; n != nullptr; n = after ? n->next : n->prev) {
        auto* other = static_cast<const LinkRecord*>(n->item);
        if (!(other->status & LinkDead) && !PointsEqual(other->point, link->point)) {
            bound = other;
            break;
        }
    }
    if (bound != nullptr && bound->edge == link->edge)
        return;
    if (bound == nullptr || bound->edge != beside)
        EdgeMidPoint(beside, p);
    else
        MeanPoint(beside, after ? EdgeRunningStart(beside).t : EdgeRunningEnd(beside).t, bound->param.t, p);
}

// Side class of the stretch before a link in the core: 0 not at the distance, 1 at it.
int BeforeSide(const LinkRecord* link, OffsetSource& source, double d, const OffsetOptions* options)
{
    if (link->status & LinkBeforeInside)
        return 0;
    if (link->status & LinkBeforeOutside)
        return 1;
    EdgeRecord* e = link->edge;
    if (IsEndCap(e))
        return 1;
    if (std::fabs(link->param.t - EdgeRunningStart(e).t) <= KernelEps && IsEndCap(PrevEdge(e)))
        return 1;
    if (std::fabs(link->param.t - EdgeRunningEnd(e).t) <= KernelEps && IsEndCap(NextEdge(e)))
        return 1;
    Point2D p;
    if (!PointBeforeLink(link, &p))
        return 3;
    AwayFromLink(link, false, &p);
    return AtDistance(source, d, options, p);
}

int AfterSide(const LinkRecord* link, OffsetSource& source, double d, const OffsetOptions* options)
{
    if (link->status & LinkAfterInside)
        return 0;
    if (link->status & LinkAfterOutside)
        return 1;
    Point2D p;
    if (!PointAfterLink(link, &p))
        return 3;
    AwayFromLink(link, true, &p);
    return AtDistance(source, d, options, p);
}

// True when the side's test point cannot tell: the two pieces cross at so glancing an angle that
// the point leaves the distance by no more than the rounding there.
bool SideTestCannotTell(const LinkRecord* link, bool after)
{
    Point2D p;
    Point2D ta;
    Point2D tb;
    if (link->partner == nullptr || !(after ? PointAfterLink(link, &p) : PointBeforeLink(link, &p)))
        return false;
    AwayFromLink(link, after, &p);
    if (!EdgeTangentAt(link->edge, link->param, &ta) || !NormalizeVector(ta, &ta) ||
        !EdgeTangentAt(link->partner->edge, link->partner->param, &tb) || !NormalizeVector(tb, &tb))
        return false;
    return Distance2D(p, link->point) * std::fabs(CrossProduct(ta, tb)) <= 10.0 * KernelEps;
}

void SetBefore(LinkRecord* link, int side)
{
    if (side == 0)
        link->status = (link->status & ~LinkPlain) | LinkBeforeInside;
    else if (side == 1)
        link->status = (link->status & ~LinkPlain) | LinkBeforeOutside;
}

void SetAfter(LinkRecord* link, int side)
{
    if (side == 0)
        link->status = (link->status & ~LinkPlain) | LinkAfterInside;
    else if (side == 1)
        link->status = (link->status & ~LinkPlain) | LinkAfterOutside;
}

// Two consecutive chains that meet at a glancing angle (a concave turn too small for a clean
// crossing) overlap only between the second one's start and the first one's end, and touch there
// the same way, often at several points and beside a crossing of the two. Such a meeting is the
// junction of the chains, the first one kept before it and the second one after it: the first of
// them along the first chain is taken, the others go.
void JoinGlancingChains(LoopRecord* first, LoopRecord* second)
{
    Point2D end;
    Point2D start;
    if (first == second || first->links == nullptr || !LoopEndPoint(first, &end) || !LoopStartPoint(second, &start))
        return;
    double reach = Distance2D(end, start) + ChainGap();
    std::vector<LinkRecord*> meetings;
    bool glancing = false;
    for (KernelListNode* n = first->links->first; n != nullptr; n = n->next) {
        auto* link = static_cast<LinkRecord*>(n->item);
        if ((link->status & LinkDead) || link->partner == nullptr || link->partner->edge == nullptr ||
            link->partner->edge->loop != second || Distance2D(link->point, end) > reach ||
            Distance2D(link->point, start) > reach)
            continue;
        meetings.push_back(link);
        glancing = glancing || (link->status & (LinkTouchSameA | LinkTouchSameB)) != 0;
    }
    if (!glancing)
        return;
    meetings.front()->status = LinkBeforeOutside | LinkAfterInside;
    meetings.front()->partner->status = LinkBeforeInside | LinkAfterOutside;
    for (size_t i = 1; i < meetings.size(); ++i)
        MarkLinkDead(meetings[i], true);
}

// Where two common runs of the raw offsets meet end to start at one place, along the same other
// copy, they are one run: the offsets of consecutive collinear edges, or of an edge and the line
// of a sharp corner along it, running along another such pair. The links where they meet go with
// their partners, in whichever order the two runs were linked; a run cut at such a place would be
// kept on a copy in one part and dropped in the next. True when nothing was dropped.
bool DropJoinedOffsetRuns(LoopRecord* loop)
{
    if (loop->links == nullptr)
        return true;
    bool dropped = false;
    std::vector<LinkRecord*> group;
    auto pairUp = [&]() {
        for (LinkRecord* e : group) {
            if ((e->status & LinkDead) || !(e->status & LinkRunEnd) || e->partner == nullptr)
                continue;
            uint32_t start = (e->status & LinkTouchOppB) ? LinkTouchOppA : (e->status & LinkTouchSameB) ? LinkTouchSameA : 0u;
            if (start == 0)
                continue;
            for (LinkRecord* s : group) {
                if (s == e || s == e->partner || (s->status & LinkDead) || !(s->status & LinkRunEnd) || !(s->status & start) ||
                    s->partner == nullptr ||
                    s->partner->edge->loop != e->partner->edge->loop || !PointsEqual(s->partner->point, e->partner->point))
                    continue;
                MarkLinkDead(e, true);
                MarkLinkDead(s, true);
                dropped = true;
                break;
            }
        }
        group.clear();
    };
    for (KernelListNode* n = loop->links->first; n != nullptr; n = n->next) {
        auto* link = static_cast<LinkRecord*>(n->item);
        if (link->status & LinkDead)
            continue;
        if (!group.empty() && CompareLinkOrder(group.back(), link) != 0)
            pairUp();
        group.push_back(link);
    }
    pairUp();
    if (dropped)
        PurgeDeadLinks(loop, true);
    return !dropped;
}

// Which stretches of the raw offsets along common runs are given up. Two copies that run along
// each other the same way are one stretch of the offset: it is kept on the copy first in the list
// of loops (of one loop, the stretch met first), and given up on the others; two copies that run
// along each other opposite ways cancel, and both are given up. Where three or more copies
// overlap, a stretch is kept only on the copy that no other overlapping copy precedes.
struct RunSides {
    bool before = false; // the stretch before the link is given up
    bool after = false;
};

class CommonRuns {
public:
    explicit CommonRuns(const KernelList* loops)
    {
        int index = 0;
        for (KernelListNode* ln = loops->first; ln != nullptr; ln = ln->next)
            order_[static_cast<const LoopRecord*>(ln->item)] = index++;
        for (KernelListNode* ln = loops->first; ln != nullptr; ln = ln->next)
            Walk(static_cast<const LoopRecord*>(ln->item));
    }

    // The sides given up at a link (none for a link in no run).
    RunSides At(const LinkRecord* link) const
    {
        auto found = sides_.find(link);
        return found != sides_.end() ? found->second : RunSides{};
    }

private:
    // +1 at a run's start, -1 at its end, for the runs that give up this copy's stretch.
    int Step(const LinkRecord* link) const
    {
        if (!(link->status & LinkRunEnd) || (link->status & LinkDead) || link->partner == nullptr || link->partner->edge == nullptr)
            return 0;
        bool start = (link->status & (LinkTouchSameA | LinkTouchOppA)) != 0;
        bool end = (link->status & (LinkTouchSameB | LinkTouchOppB)) != 0;
        if (start == end)
            return 0;
        bool opposite = (link->status & (LinkTouchOppA | LinkTouchOppB)) != 0;
        if (!opposite && !PartnerFirst(link))
            return 0;
        return start ? 1 : -1;
    }

    bool PartnerFirst(const LinkRecord* link) const
    {
        const LoopRecord* mine = link->edge->loop;
        const LoopRecord* theirs = link->partner->edge->loop;
        if (mine != theirs) {
            auto a = order_.find(mine);
            auto b = order_.find(theirs);
            return a != order_.end() && b != order_.end() && b->second < a->second;
        }
        return CompareLinkOrder(link->partner, link) == 1;
    }

    void Walk(const LoopRecord* loop)
    {
        if (loop->links == nullptr)
            return;
        // A run across the start of a closed loop ends before it starts in the list: the count
        // starts at what such runs leave open.
        int count = 0;
        int lowest = 0;
        bool any = false;
        for (KernelListNode* n = loop->links->first; n != nullptr; n = n->next) {
            int step = Step(static_cast<const LinkRecord*>(n->item));
            any = any || step != 0;
            count += step;
            lowest = std::min(lowest, count);
        }
        if (!any)
            return;
        count = -lowest;
        for (KernelListNode* n = loop->links->first; n != nullptr; n = n->next) {
            auto* link = static_cast<const LinkRecord*>(n->item);
            if (link->status & LinkDead)
                continue;
            RunSides s;
            s.before = count > 0;
            count += Step(link);
            s.after = count > 0;
            if (s.before || s.after || (link->status & LinkRunEnd))
                sides_[link] = s;
        }
    }

    std::unordered_map<const LoopRecord*, int> order_;
    std::unordered_map<const LinkRecord*, RunSides> sides_;
};

LinkRecord* FirstLiveLink(const LoopRecord* loop)
{
    if (loop->links == nullptr)
        return nullptr;
    for (KernelListNode* n = loop->links->first; n != nullptr; n = n->next)
        if (!(static_cast<LinkRecord*>(n->item)->status & LinkDead))
            return static_cast<LinkRecord*>(n->item);
    return nullptr;
}

LinkRecord* LastLiveLink(const LoopRecord* loop)
{
    if (loop->links == nullptr)
        return nullptr;
    for (KernelListNode* n = loop->links->last; n != nullptr; n = n->prev)
        if (!(static_cast<LinkRecord*>(n->item)->status & LinkDead))
            return static_cast<LinkRecord*>(n->item);
    return nullptr;
}

// Moves a link to another place of its loop, keeping the list in running order.
void MoveLink(LinkRecord* link, EdgeRecord* edge, const CurveParam& param)
{
    LoopRecord* loop = link->edge->loop;
    RemoveItem(loop->links, link);
    link->edge = edge;
    link->param = param;
    EdgePointAt(edge, param, &link->point);
    InsertLinkSorted(loop, link);
}

// The end links of one offset loop.
void AddOffsetEndLinks(LoopRecord* loop, OffsetSource& source, double d, const OffsetOptions* options)
{
    if (loop->edges == nullptr || loop->edges->count == 0)
        return;
    EdgeRecord* f = nullptr;
    for (KernelListNode* n = loop->edges->first; n != nullptr && f == nullptr; n = n->next)
        if (!IsEndCap(static_cast<EdgeRecord*>(n->item)))
            f = static_cast<EdgeRecord*>(n->item);
    EdgeRecord* l = nullptr;
    for (KernelListNode* n = loop->edges->last; n != nullptr && l == nullptr; n = n->prev)
        if (!IsEndCap(static_cast<EdgeRecord*>(n->item)))
            l = static_cast<EdgeRecord*>(n->item);
    if (f == nullptr || l == nullptr)
        return;
    CurveParam fs = EdgeRunningStart(f);
    LinkRecord* first = FirstLiveLink(loop);
    bool firstAtStart = first != nullptr && first->edge == f && std::fabs(first->param.t - fs.t) <= KernelTol;
    // The neighbours in the list (an end cap), not round the start of a closed loop.
    KernelListNode* fNode = FindEdgeNodeIn(loop, f);
    EdgeRecord* beforeF = fNode != nullptr && fNode->prev != nullptr ? static_cast<EdgeRecord*>(fNode->prev->item) : nullptr;
    bool firstBefore = first != nullptr && beforeF != nullptr && first->edge == beforeF &&
                       std::fabs(first->param.t - EdgeRunningEnd(beforeF).t) <= KernelTol;
    if (firstBefore) {
        MoveLink(first, f, fs);
    } else if (!firstAtStart) {
        Point2D p;
        EdgeStartPoint(f, &p);
        NewTypedLink(f, fs, nullptr, nullptr, AtDistance(source, d, options, p) ? 16 : 8, &p);
    }
    CurveParam le = EdgeRunningEnd(l);
    LinkRecord* last = LastLiveLink(loop);
    bool lastAtEnd = last != nullptr && last->edge == l && std::fabs(last->param.t - le.t) <= KernelTol;
    KernelListNode* lNode = FindEdgeNodeIn(loop, l);
    EdgeRecord* afterL = lNode != nullptr && lNode->next != nullptr ? static_cast<EdgeRecord*>(lNode->next->item) : nullptr;
    bool lastAfter = last != nullptr && afterL != nullptr && last->edge == afterL &&
                     std::fabs(last->param.t - EdgeRunningStart(afterL).t) <= KernelTol;
    if (lastAfter) {
        MoveLink(last, l, le);
    } else if (!lastAtEnd) {
        Point2D p;
        EdgeEndPoint(l, &p);
        NewTypedLink(l, le, nullptr, nullptr, AtDistance(source, d, options, p) ? 4 : 2, &p);
    }
}

bool KeepAtDistance(const LinkRecord* r, const LinkRecord* s)
{
    if (LinksOnOnePlace(r, s))
        return false;
    uint32_t a = r->status;
    uint32_t b = s->status;
    // A common run is kept on the copy whose links touch the same way, also where a crossing
    // within the run starts or ends the stretch at the distance.
    return ((a & LinkAfterOutside) && (b & LinkBeforeOutside)) || ((a & LinkAfterOutside) && (b & LinkTouchSameA)) ||
           ((a & LinkTouchSameB) && (b & LinkBeforeOutside)) || ((a & LinkAfterOutside) && (b & LinkTouchOppA)) ||
           ((a & LinkTouchOppB) && (b & LinkBeforeOutside)) || ((a & LinkTouchSameA) && (b & LinkTouchSameB)) ||
           ((a & LinkAfterOutside) && (b & LinkTouchSameB)) || ((a & LinkTouchSameA) && (b & LinkBeforeOutside));
}

bool KeepInsideOthers(const LinkRecord* r, const LinkRecord* s)
{
    if (LinksOnOnePlace(r, s))
        return false;
    uint32_t a = r->status;
    uint32_t b = s->status;
    return ((a & LinkAfterInside) && (b & LinkBeforeInside)) || ((a & LinkTouchOppA) && (b & LinkTouchOppB)) ||
           ((a & LinkTouchOppA) && (b & LinkAfterInside)) || ((a & LinkBeforeInside) && (b & LinkTouchOppB));
}

bool UnitEndTangent(const LoopRecord* loop, Point2D* t)
{
    Point2D p;
    return LoopEndPointAndTangent(loop, &p, t) && NormalizeVector(*t, t);
}

bool UnitStartTangent(const LoopRecord* loop, Point2D* t)
{
    Point2D p;
    return LoopStartPointAndTangent(loop, &p, t) && NormalizeVector(*t, t);
}

} // namespace

KernelList* CopyLoopForOffset(const LoopRecord* loop, double d, const KernelList* overrides, KernelList* working)
{
    if (loop == nullptr || loop->edges == nullptr || loop->edges->count == 0)
        return nullptr;
    KernelList* copies = NewList();
    if (copies == nullptr)
        return nullptr;
    auto fail = [&]() {
        FreeListAndItems(copies, FreeEdge);
        return nullptr;
    };
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
        auto* edge = static_cast<EdgeRecord*>(n->item);
        EdgeRecord* copy = CopyEdge(edge);
        if (copy == nullptr || AppendItem(copies, copy) == nullptr) {
            FreeEdge(copy);
            return fail();
        }
        copy->loop = nullptr;
        OffsetOverride* found = FindOffsetOverride(overrides, edge, d, nullptr);
        if (found != nullptr && working != nullptr)
            AddOffsetOverride(copy, &found->locator, found->distance, working);
    }
    if (loop->closed)
        return copies;
    // End caps turn the offset round the two ends of an open loop.
    EdgeRecord* first = GetLoopFirstEdge(loop);
    EdgeRecord* last = GetLoopLastEdge(loop);
    Point2D p;
    Point2D t;
    Point2D q;
    Point2D u;
    if (!EdgeStartPointAndTangent(first, &p, &t) || !EdgeEndPointAndTangent(last, &q, &u))
        return fail();
    EdgeRecord* startCap = NewCornerEdge(p, Point2D{-t.x, -t.y}, t, EdgeEndCap);
    if (startCap == nullptr || PushItem(copies, startCap, true) == nullptr) {
        FreeEdge(startCap);
        return fail();
    }
    static_cast<EdgeRecord*>(copies->last->item)->cornerClass = 2;
    EdgeRecord* endCap = NewCornerEdge(q, u, Point2D{-u.x, -u.y}, EdgeEndCap);
    if (endCap == nullptr || AppendItem(copies, endCap) == nullptr) {
        FreeEdge(endCap);
        return fail();
    }
    if (working != nullptr) {
        if (OffsetOverride* o = FindOffsetOverride(overrides, first, d, nullptr))
            AddOffsetOverride(startCap, &o->locator, o->distance, working);
        if (OffsetOverride* o = FindOffsetOverride(overrides, last, d, nullptr))
            AddOffsetOverride(endCap, &o->locator, o->distance, working);
    }
    return copies;
}

int ClassifyCorner(EdgeRecord* a, EdgeRecord* b, Point2D* t1Out, Point2D* t2Out)
{
    int cls = CornerClassOf(a, b, t1Out, t2Out);
    a->cornerClass = static_cast<uint8_t>(cls);
    return cls;
}

int CornerClassOf(const EdgeRecord* a, const EdgeRecord* b, Point2D* t1Out, Point2D* t2Out)
{
    if (IsCornerEdge(a) || IsCornerEdge(b))
        return 2;
    Point2D t1 = JointTangent(a, false);
    Point2D t2 = JointTangent(b, true);
    int cls = CornerClassWith(a, b, t1, t2);
    if (t1Out != nullptr)
        *t1Out = t1;
    if (t2Out != nullptr)
        *t2Out = t2;
    return cls;
}

Point2D JointTangent(const EdgeRecord* e, bool atStart)
{
    Point2D t{0, 0};
    if (atStart)
        EdgeStartTangent(e, &t);
    else
        EdgeEndTangent(e, &t);
    NormalizeVector(t, &t);
    return t;
}

int CornerClassWith(const EdgeRecord* a, const EdgeRecord* b, const Point2D& t1, const Point2D& t2)
{
    int cls = 2;
    double c = CrossProduct(t1, t2);
    if (std::fabs(c) >= KernelTol && DotProduct(t1, t2) < 0.0) {
        // All but a reversal: where both edges bend the way that brings them back across each
        // other just past the joint (a cusp whose tip was found a hair beyond the true crossing),
        // they cross over a stretch no thicker than c² / 2|k1 + k2|. Within the tolerance that is
        // no turn of its own: the joint is the cusp, turning the other way by all but a half turn.
        double k = RunningCurvature(a, EdgeRunningEnd(a)) + RunningCurvature(b, EdgeRunningStart(b));
        if (c * k > 0.0 && c * c <= 2.0 * std::fabs(k) * KernelTol)
            return c < 0.0 ? 1 : 3;
    }
    if (c > KernelTol) {
        cls = 1;
    } else if (std::fabs(c) >= KernelTol || DotProduct(t1, t2) >= 0.0) {
        cls = c < -KernelTol ? 3 : 2;
    } else {
        // The path reverses on itself: the curvatures decide.
        double k1 = RunningCurvature(a, EdgeRunningEnd(a));
        double k2 = RunningCurvature(b, EdgeRunningStart(b));
        int s1 = Sign(k1);
        int s2 = Sign(k2);
        if (s1 >= 0 && s2 >= 0)
            cls = 3;
        else if (s1 >= 0 && s2 < 0)
            cls = std::fabs(k2) >= std::fabs(k1) ? 1 : 3;
        else if (s1 < 0 && s2 <= 0)
            cls = 1;
        else
            cls = std::fabs(k2) <= std::fabs(k1) ? 1 : 3;
    }
    return cls;
}

namespace {

bool HasArcGeometry(const EdgeRecord* e)
{
    return e != nullptr && e->curve != nullptr && e->curve->kind == CurveKindArc && e->curve->geometry != nullptr;
}

// Whether the offset of an arc edge by the signed distance is lost: it shrinks to (all but) its
// centre, as the corner of an offset does when offset back.
bool OffsetIsLost(const EdgeRecord* e, double signedDelta)
{
    ArcGeometry offset;
    return OffsetArcGeometry(*static_cast<const ArcGeometry*>(e->curve->geometry), signedDelta, &offset) == 0 ||
           offset.zeroRadius != 0;
}

// How far apart the ends of an arc's offset lie where it shrinks to a point (a radius within the
// point tolerance) but not past it: the gap it leaves between the offsets beside it, which meet
// across it. 0 for other edges, and where the distance reaches past the arc's centre (the offset
// turns inside out, and the offsets beside it cross).
double ShrunkArcGap(const EdgeRecord* e, double signedDelta)
{
    if (!HasArcGeometry(e))
        return 0.0;
    // The offset is the arc scaled about its centre, its chord with it.
    const BulgeArc& whole = static_cast<const ArcGeometry*>(e->curve->geometry)->arc;
    BulgeArc offset;
    OffsetBulgeArc(whole, signedDelta, &offset);
    Point2D chord{whole.P1.x - whole.P0.x, whole.P1.y - whole.P0.y};
    double square = DotProduct(chord, chord);
    double scale = square > 0.0 ? DotProduct(chord, Point2D{offset.P1.x - offset.P0.x, offset.P1.y - offset.P0.y}) / square : 0.0;
    Point2D a;
    Point2D b;
    if (!(scale > 0.0) || !EdgeStartPoint(e, &a) || !EdgeEndPoint(e, &b))
        return 0.0;
    return scale * Distance2D(a, b);
}

// Where two lines' offsets beside a lost arc, the first one ending at the gap and the second one
// starting there, meet: their crossing, found when it lies no farther than reach from either end,
// on along the first one and back along the second one (drawn on across a gap), or, where the
// arc turned inside out by a hair, back along the first one and on along the second one (cut back
// where they overlap).
bool LinesMeetAcrossGap(const EdgeRecord* first, const EdgeRecord* second, double reach, Point2D* x)
{
    Point2D p;
    Point2D q;
    Point2D t1;
    Point2D t2;
    if (first->curve->kind != CurveKindLine || second->curve->kind != CurveKindLine || !EdgeEndPointAndTangent(first, &p, &t1) ||
        !EdgeStartPointAndTangent(second, &q, &t2) || !NormalizeVector(t1, &t1) || !NormalizeVector(t2, &t2))
        return false;
    double c = CrossProduct(t1, t2);
    if (!(std::fabs(c) > KernelTol))
        return false;
    Point2D w{q.x - p.x, q.y - p.y};
    double on = CrossProduct(w, t2) / c;
    double back = -CrossProduct(w, t1) / c;
    if (!(on * back >= 0.0 && std::fabs(on) <= reach && std::fabs(back) <= reach))
        return false;
    *x = Point2D{p.x + on * t1.x, p.y + on * t1.y};
    return true;
}

// How far the tangents at an arc edge's ends may be off through the rounding of its end points: some
// rounding steps over its chord. A corner a few micrometres long far from the origin knows its
// tangents to about a millionth of a radian only.
double TangentRounding(const EdgeRecord* e)
{
    const CurveRecord* curve = e->curve;
    const BulgeArc& whole = static_cast<const ArcGeometry*>(curve->geometry)->arc;
    Point2D a = whole.P0;
    Point2D b = whole.P1;
    if ((curve->start.t != 0.0 || curve->end.t != 1.0) && (!EdgeStartPoint(e, &a) || !EdgeEndPoint(e, &b)))
        return 0.0;
    double magnitude = std::fmax(std::fmax(std::fabs(a.x), std::fabs(a.y)), std::fmax(std::fabs(b.x), std::fabs(b.y)));
    double chord = Distance2D(a, b);
    double rounding = 16.0 * magnitude * std::numeric_limits<double>::epsilon();
    return chord > rounding ? rounding / chord : 1.0;
}

} // namespace

int CornerClassBesideLost(const EdgeRecord* a, const EdgeRecord* b, const Point2D& t1, const Point2D& t2, int cls, double da,
                          double db)
{
    if (cls == 2 || DotProduct(t1, t2) <= 0.0)
        return cls;
    double turn = std::fabs(CrossProduct(t1, t2));
    // The tangents of either edge may be off by their rounding: a tiny arc beside a lost one (the
    // offset of a scallop all but of the distance's radius, beside its cusp's corner offset back)
    // knows its tangent far less well than the lost arc.
    double rounding = std::fmax(HasArcGeometry(a) ? TangentRounding(a) : 0.0, HasArcGeometry(b) ? TangentRounding(b) : 0.0);
    auto lost = [](const EdgeRecord* e, double signedDelta) { return HasArcGeometry(e) && OffsetIsLost(e, signedDelta); };
    if (turn <= rounding && (lost(a, da) || lost(b, db)))
        return 2;
    return cls;
}

KernelList* BuildRawOffsetChains(const LoopRecord* source, KernelList* edges, double d, const KernelList* workingIn,
                                 KernelList* workingOut)
{
    if (edges == nullptr || edges->count == 0) {
        FreeListAndItems(edges, FreeEdge);
        return nullptr;
    }
    std::vector<EdgeRecord*> list;
    for (KernelListNode* n = edges->first; n != nullptr; n = n->next)
        list.push_back(static_cast<EdgeRecord*>(n->item));
    FreeList(edges);
    KernelList* chains = NewList();
    LoopRecord* chain = NewChain(source);
    if (chains == nullptr || chain == nullptr || AppendItem(chains, chain) == nullptr) {
        for (EdgeRecord* e : list)
            FreeEdge(e);
        FreeLoop(chain);
        FreeList(chains);
        return nullptr;
    }
    bool failed = false;
    // Whether a chain closes is asked once it is whole (below).
    auto addTo = [&](LoopRecord* c, EdgeRecord* e) {
        if (AppendEdgeLeavingClosed(c, e) == nullptr) {
            FreeEdge(e);
            failed = true;
        }
    };
    auto startChain = [&](double distance) {
        LoopRecord* next = NewChain(source);
        if (next == nullptr || AppendItem(chains, next) == nullptr) {
            FreeLoop(next);
            failed = true;
            return;
        }
        chain = next;
        if (std::fabs(d - distance) > KernelEps && workingOut != nullptr)
            AddOffsetOverride(chain, nullptr, distance, workingOut);
    };
    if (FindOffsetOverride(workingIn, list[0], d, nullptr) != nullptr && workingOut != nullptr)
        AddOffsetOverride(chain, nullptr, DistanceOf(workingIn, list[0], d), workingOut);
    addTo(chain, list[0]);
    // Where every edge is offset by the one distance, a concave joint whose offsets cross near it
    // keeps its edges in one chain: the pieces beyond the crossing lie within the distance of the
    // other edge, and the offsets are cut there once they are made (OffsetChainEdges).
    std::vector<bool> trimmed =
        workingIn == nullptr ? TrimmedJoints(list, std::fabs(d), source->closed != 0) : std::vector<bool>(list.size(), false);
    // One joint: between p and e (e null for the closing joint of a closed source).
    auto joint = [&](EdgeRecord* p, EdgeRecord* e, EdgeRecord* next, bool trim) {
        double dp = DistanceOf(workingIn, p, d);
        double de = DistanceOf(workingIn, next, d);
        Point2D t1;
        Point2D t2;
        int cls = ClassifyCorner(p, next, &t1, &t2);
        cls = CornerClassBesideLost(p, next, t1, t2, cls, p->direction == -1 ? -std::fabs(dp) : std::fabs(dp),
                                   next->direction == -1 ? -std::fabs(de) : std::fabs(de));
        p->cornerClass = static_cast<uint8_t>(cls);
        EdgeRecord* corner = nullptr;
        if (cls == 1 && std::fabs(dp - de) <= KernelEps) {
            Point2D pe;
            Point2D es;
            EdgeEndPoint(p, &pe);
            EdgeStartPoint(next, &es);
            Point2D mid;
            MidPoint(pe, es, &mid);
            corner = NewCornerEdge(mid, t1, LeftTurnLeaving(t1, t2), CornerMarks(p, next));
            if (corner == nullptr)
                failed = true;
        }
        if (e == nullptr) {
            // The closing joint: its corner ends the last chain, or its offsets are cut back.
            if (cls == 3 && trim)
                p->flags |= EdgeTrimmedJoint;
            if (corner != nullptr) {
                addTo(chain, corner);
                p->cornerClass = 2;
            }
            return;
        }
        if (cls == 3 && trim) {
            p->flags |= EdgeTrimmedJoint;
        } else if (cls == 3 || std::fabs(dp - de) > KernelEps) {
            FreeEdge(corner);
            startChain(de);
        } else if (cls == 1 && corner != nullptr) {
            addTo(chain, corner);
            p->cornerClass = 2;
        }
        addTo(chain, e);
    };
    for (size_t i = 1; i < list.size() && !failed; ++i)
        joint(list[i - 1], list[i], list[i], trimmed[i - 1]);
    if (!failed && source->closed && !list.empty())
        joint(list.back(), nullptr, list.front(), trimmed.back());
    if (failed) {
        FreeListAndItems(chains, FreeLoop);
        return nullptr;
    }
    for (KernelListNode* n = chains->first; n != nullptr; n = n->next)
        UpdateLoopClosed(static_cast<LoopRecord*>(n->item));
    return chains;
}

KernelList* OffsetChainEdges(KernelList* chains, double d, const OffsetOptions* options, const KernelList* working)
{
    if (chains == nullptr)
        return nullptr;
    KernelList* result = NewList();
    if (result == nullptr) {
        FreeListAndItems(chains, FreeLoop);
        return nullptr;
    }
    bool anyFailed = false;
    // A closing joint marked for it (the last edge of the last chain): the offset of the first edge
    // starts at the crossing too. Its ends are read before the first chain gives up its edges.
    EdgeEnds firstEnds;
    EdgeRecord* firstOffset = nullptr;
    const EdgeRecord* lastEdge = nullptr;
    if (chains->count > 0) {
        auto* last = static_cast<LoopRecord*>(chains->last->item);
        lastEdge = last->edges->count > 0 ? GetLoopLastEdge(last) : nullptr;
        if (lastEdge != nullptr && (lastEdge->flags & EdgeTrimmedJoint))
            firstEnds = EndsOf(GetLoopFirstEdge(static_cast<LoopRecord*>(chains->first->item)));
    }
    bool firstChain = true;
    while (chains->count > 0) {
        auto* chain = static_cast<LoopRecord*>(chains->first->item);
        RemoveFirstNode(chains);
        double delta = std::fabs(DistanceOf(working, chain, d));
        OwnedList made(NewList());
        if (made == nullptr) {
            FreeLoop(chain);
            continue;
        }
        bool ok = true;
        // A joint marked for it: the offsets of its two edges end and start at their crossing.
        bool cutPending = false;
        Point2D cut{0, 0};
        EdgeRecord* cutEdge = nullptr; // the offset that ends at `cut`
        // The ends of the edge after a marked joint, kept for that edge's own joint (the edges
        // are only read here; their offsets are new curves).
        const EdgeRecord* endsOwner = nullptr;
        EdgeEnds ends;
        for (KernelListNode* n = chain->edges->first; n != nullptr; n = n->next) {
            auto* e = static_cast<EdgeRecord*>(n->item);
            Point2D x;
            double trim = 0.0;
            bool trimEnd = false;
            if ((e->flags & EdgeTrimmedJoint) && n->next != nullptr) {
                auto* next = static_cast<EdgeRecord*>(n->next->item);
                EdgeEnds here = endsOwner == e ? ends : EndsOf(e);
                ends = EndsOf(next);
                endsOwner = next;
                trimEnd = ConcaveJoint(here, ends, delta, &x, &trim);
            }
            bool closing = (e->flags & EdgeTrimmedJoint) && n->next == nullptr && e == lastEdge && firstOffset != nullptr &&
                           (!anyFailed || FirstOffsetStartsItsRun(firstOffset));
            if (closing)
                trimEnd = ConcaveJoint(endsOwner == e ? ends : EndsOf(e), firstEnds, delta, &x, &trim);
            e->flags &= ~EdgeTrimmedJoint;
            KernelListNode* before = made->last;
            ok = OffsetOneEdge(e, delta, options, made.get()) && ok;
            KernelListNode* first = before != nullptr ? before->next : made->first;
            bool one = first != nullptr && first == made->last;
            // An offset that shrinks to a point is kept whole (CutFits).
            bool whole = one && (cutPending || trimEnd) && OffsetRoom(endsOwner == e ? ends : EndsOf(e), delta) <= KernelEps;
            if (cutPending && one) {
                if (whole)
                    JoinWholeOffsetStart(static_cast<EdgeRecord*>(first->item), cutEdge);
                else
                    CutOffsetStart(static_cast<EdgeRecord*>(first->item), cutEdge, cut);
            }
            cutPending = trimEnd && one;
            if (cutPending) {
                cutEdge = static_cast<EdgeRecord*>(first->item);
                cut = x;
                if (whole)
                    EdgeEndPoint(cutEdge, &cut);
                else
                    CutOffsetAt(cutEdge, false, &cut);
            }
            if (firstChain && n == chain->edges->first && one)
                firstOffset = static_cast<EdgeRecord*>(first->item);
            if (closing && cutPending) {
                CutOffsetStart(firstOffset, cutEdge, cut);
                if (firstOffset->loop != nullptr)
                    RefreshLoopBox(firstOffset->loop);
                cutPending = false;
            }
        }
        firstChain = false;
        // The old edges go; the chain takes the offsets.
        FreeListAndItems(chain->edges, FreeEdge);
        chain->edges = NewList();
        if (chain->edges == nullptr) {
            FreeListAndItems(made.release(), FreeEdge);
            FreeLoop(chain);
            continue;
        }
        if (ok && !anyFailed) {
            FillChain(chain, made.get());
            if (AppendItem(result, chain) == nullptr)
                FreeLoop(chain);
            continue;
        }
        anyFailed = true;
        HandOnFallenApart(chain, made.get(), result);
    }
    FreeList(chains);
    return result;
}

namespace {

// One edge of the source in the walk below, and the joint at its running end. What only a right
// turn needs (a line's direction, its length, where the offsets cross) is found when asked.
struct WalkedEdge {
    const EdgeRecord* edge = nullptr;
    EdgeEnds ends;          // the ends; the direction once `directed`
    bool directed = false;
    double length = -1.0;   // what a cut may take of its offset, once asked (< 0 before)
    Point2D startTangent{0, 0}; // the unit tangent at its start, as the joint before it found it
    bool startKnown = false;
    int cls = 2;            // the joint's class (CornerClassOf) and unit tangents
    Point2D t1{0, 0};
    Point2D t2{0, 0};
    int crossing = -1;      // 1 a right turn of two lines whose offsets cross at x, cut back by
    double cut = 0.0;       // cut from the joint back along this edge's offset (0 elsewhere)
    double cutOn = 0.0;     // and on along the next edge's
    Point2D x{0, 0};
};

const EdgeEnds& DirectedEndsOf(WalkedEdge& w)
{
    if (!w.directed)
        FindJointDirections(w.edge, &w.ends);
    w.directed = true;
    return w.ends;
}

// How much of the edge's offset by d a cut may take (OffsetRoom), once asked.
double LengthOf(WalkedEdge& w, double d)
{
    if (w.length < 0.0)
        w.length = OffsetRoom(DirectedEndsOf(w), d);
    return w.length;
}

} // namespace

EdgeRecord* FirstEdgeWithOffset(const LoopRecord* loop, double d)
{
    const double delta = std::fabs(d);
    auto made = [&](const EdgeRecord* e) { return !HasArcGeometry(e) || !OffsetIsLost(e, e->direction == -1 ? -delta : delta); };
    EdgeRecord* first = nullptr;
    const EdgeRecord* before = loop != nullptr && loop->edges != nullptr && loop->edges->last != nullptr
                                   ? static_cast<const EdgeRecord*>(loop->edges->last->item)
                                   : nullptr;
    for (KernelListNode* n = loop != nullptr && loop->edges != nullptr ? loop->edges->first : nullptr; n != nullptr; n = n->next) {
        auto* e = static_cast<EdgeRecord*>(n->item);
        if (made(e) && made(before))
            return e;
        if (first == nullptr && made(e))
            first = e;
        before = e;
    }
    return first;
}

KernelList* OffsetClosedLoopChains(const LoopRecord* source, double d, const OffsetOptions* options)
{
    if (source == nullptr || source->edges == nullptr || source->edges->count == 0)
        return nullptr;
    KernelList* result = NewList();
    if (result == nullptr)
        return nullptr;
    const double delta = std::fabs(d);
    const int style = options != nullptr ? options->cornerStyle : 0;
    const int32_t n = source->edges->count;
    // The margin of the cuts at a joint's two edges, as TrimmedJoints keeps it.
    const double margin = 10.0 * ChainGap();
    // Every edge has the one distance; a corner is drawn at a left turn only where the distances of
    // its two edges agree, which a distance that is not a number never does.
    const bool sameDistance = std::fabs(d - d) <= KernelEps;
    LoopRecord* chain = NewChain(source);
    bool failed = chain == nullptr;
    bool chainOk = true;  // every offset of the chain so far came out right
    bool anyFailed = false; // a chain before fell apart: every chain after it does too
    std::vector<EdgeRecord*> made;
    // How far the ends of the offsets in `made`, and of the chain's last one, may lie off through
    // the rounding of their source's tangents: a tiny arc's offset by the distance moves its ends
    // along normals known only to its tangents' rounding.
    double madeRounding = 0.0;
    double lastRounding = 0.0;
    // The offsets made, into the chain (the last one's corner class given).
    auto append = [&](bool ok, uint8_t cornerClass) {
        if (!made.empty()) {
            made.back()->cornerClass = cornerClass;
            lastRounding = madeRounding;
        }
        for (EdgeRecord* edge : made) {
            if (!failed && AppendEdgeLeavingClosed(chain, edge) != nullptr)
                continue;
            FreeEdge(edge);
            failed = true;
        }
        made.clear();
        if (!ok) {
            chainOk = false;
            if (chain != nullptr && chain->edges->last != nullptr)
                static_cast<EdgeRecord*>(chain->edges->last->item)->cornerClass = 0;
        }
    };
    // A chain whose offsets are all made goes to the result, whole while every offset so far
    // came out right.
    auto handOn = [&]() {
        LoopRecord* whole = chain;
        chain = nullptr;
        if (chainOk && !anyFailed) {
            UpdateLoopClosed(whole);
            if (AppendItem(result, whole) == nullptr) {
                FreeLoop(whole);
                failed = true;
            }
            return;
        }
        anyFailed = true;
        KernelList* edges = whole->edges;
        whole->edges = NewList();
        if (whole->edges == nullptr) {
            whole->edges = edges;
            FreeLoop(whole);
            failed = true;
            return;
        }
        HandOnFallenApart(whole, edges, result);
        FreeListAndItems(edges, FreeEdge);
    };
    // The last four edges walked: the one whose offsets are made, the one before it and the two
    // after it (their joints tell whether its joint is cut back); the first edge for the closing
    // joint.
    WalkedEdge ring[4];
    auto at = [&](int32_t i) -> WalkedEdge& { return ring[i & 3]; };
    const EdgeRecord* firstEdge = static_cast<const EdgeRecord*>(source->edges->first->item);
    EdgeEnds firstEnds;
    Point2D firstStartTangent{0, 0};
    bool cutPending = false;  // the edge being offset starts at the crossing `cutPoint`
    Point2D cutPoint{0, 0};
    EdgeRecord* cutEdge = nullptr; // the offset that ends at `cutPoint`
    // Classifies the joint after edge i as CornerClassOf does; next is the edge after it, whose
    // tangent found here (false where there is none to find) serves its own joint if it is a line.
    auto classify = [&](int32_t i, const EdgeRecord* next, Point2D* nextStartTangent) {
        WalkedEdge& w = at(i);
        if (IsCornerEdge(w.edge) || IsCornerEdge(next)) {
            w.cls = 2;
            return false;
        }
        w.t1 = w.startKnown && w.edge->curve->kind == CurveKindLine ? w.startTangent : JointTangent(w.edge, false);
        w.t2 = JointTangent(next, true);
        w.cls = CornerClassWith(w.edge, next, w.t1, w.t2);
        w.cls = CornerClassBesideLost(w.edge, next, w.t1, w.t2, w.cls, w.edge->direction == -1 ? -delta : delta,
                                      next->direction == -1 ? -delta : delta);
        *nextStartTangent = w.t2;
        return true;
    };
    // The closing joint, between the last edge and the first, is cut back as the others are; its
    // cut counts at the first edge's joint, so it is found before the walk. The first edge's
    // offset, its joint's cut and its room are kept for it.
    bool closingCrossing = false;
    bool closingFits = false;
    Point2D closingX{0, 0};
    double closingCut = 0.0;
    double closingCutOn = 0.0;
    if (n >= 2) {
        EdgeEnds lastEnds = EndsOf(static_cast<const EdgeRecord*>(source->edges->last->item));
        EdgeEnds firstDirected = EndsOf(firstEdge);
        closingCrossing = ConcaveJoint(lastEnds, firstDirected, delta, &closingX, &closingCut, &closingCutOn);
        closingFits = closingCrossing && closingCut < OffsetRoom(lastEnds, delta) - margin &&
                      closingCutOn < OffsetRoom(firstDirected, delta) - margin;
    }
    if (!closingCrossing)
        closingCut = closingCutOn = 0.0;
    EdgeRecord* firstOffset = nullptr;
    double firstCut = 0.0;
    double firstRoom = 0.0;
    bool firstFits = false;
    // The cut at the joint after edge i, as TrimmedJoints finds it.
    auto cutAt = [&](int32_t i) -> WalkedEdge& {
        WalkedEdge& w = at(i);
        if (w.crossing < 0 && i + 1 == n) {
            w.crossing = closingCrossing ? 1 : 0;
            w.x = closingX;
            w.cut = closingCut;
            w.cutOn = closingCutOn;
        } else if (w.crossing < 0) {
            w.crossing = ConcaveJoint(DirectedEndsOf(w), DirectedEndsOf(at(i + 1)), delta, &w.x, &w.cut, &w.cutOn) ? 1 : 0;
            if (w.crossing == 0)
                w.cut = w.cutOn = 0.0;
        }
        return w;
    };
    // Whether the cut at the joint after edge i fits the room of both of its edges by itself, as
    // TrimmedJoints asks it (for the first edge's joint once its room is known).
    auto fitsAlone = [&](int32_t i) {
        WalkedEdge& w = cutAt(i);
        double roomAfter = i + 1 == n ? firstRoom : LengthOf(at(i + 1), delta);
        return w.crossing == 1 && w.cut < LengthOf(w, delta) - margin && w.cutOn < roomAfter - margin;
    };
    // An edge whose offset is lost where it shrinks to (all but) a point, an arc of a radius a hair
    // below the distance, leaves the offsets on either side of it meeting there: the offset made
    // next (the corner at its joint, or the next edge's) starts at the very point where the
    // chain's last one ends, when it starts within the distance that joins ends (no farther: an
    // arc's offset a little longer lost leaves a gap that is part of the offset's shape), and the
    // two share one point instead of two a rounding apart that fall into runs of their own.
    // An arc that shrinks to a point but not past it leaves a gap as wide as its offset's chord,
    // no wider than twice the point tolerance, which the offsets on either side of it close: two
    // lines run on to their crossing (square, as the corner's true offset is within its radius),
    // others meet at the middle of the gap, each end moved by no more than that radius. Where the
    // arc turns inside out by a hair, two lines are cut back to their crossing as well.
    bool lostPending = false;
    Point2D lostPoint{0, 0};
    double lostRounding = 0.0;
    double lostGap = 0.0;
    auto startAtLost = [&]() {
        if (!lostPending || made.empty())
            return;
        lostPending = false;
        Point2D start;
        if (!EdgeStartPoint(made.front(), &start))
            return;
        double apart = Distance2D(start, lostPoint);
        double rounding = KernelEps + lostRounding + madeRounding;
        auto* last = static_cast<EdgeRecord*>(chain->edges->last->item);
        Point2D x;
        if ((lostGap > 0.0 || apart <= rounding) && LinesMeetAcrossGap(last, made.front(), lostGap + rounding, &x)) {
            // Two lines meet at their crossing, which lies within the point tolerance of the arc
            // they lost: a corner of a rectangle rounded by about the distance stays square.
            MoveEdgeEnd(last, x);
            GrowBoxByPoint(&chain->box, x);
            MoveEdgeStart(made.front(), x);
        } else if (apart <= rounding) {
            MoveFreshOffsetEnd(made.front(), true, lostPoint);
        } else if (apart <= lostGap + rounding) {
            Point2D middle;
            MidPoint(lostPoint, start, &middle);
            MoveFreshOffsetEnd(last, false, middle);
            GrowBoxByPoint(&chain->box, middle);
            MoveFreshOffsetEnd(made.front(), true, middle);
        }
    };
    // After the offsets of edge e were appended: none made, the chain's last offset's end waits
    // for the next one.
    auto noteLost = [&](bool none, const EdgeRecord* e) {
        lostPending = none && !failed && chain != nullptr && chain->edges->last != nullptr &&
                      EdgeEndPoint(static_cast<const EdgeRecord*>(chain->edges->last->item), &lostPoint);
        lostRounding = lastRounding;
        lostGap = lostPending ? ShrunkArcGap(e, e->direction == -1 ? -delta : delta) : 0.0;
    };
    // Makes the offsets of edge i and of the corner at its joint; a right turn that is not cut
    // back ends the chain.
    auto offsetEdge = [&](int32_t i) {
        WalkedEdge& w = at(i);
        bool closing = i + 1 == n;
        const EdgeRecord* next = closing ? firstEdge : at(i + 1).edge;
        const EdgeEnds& nextEnds = closing ? firstEnds : at(i + 1).ends;
        // Whether the joint is cut back decides only at a right turn; there it takes the cuts of
        // the joints on both sides.
        bool trimmed = false;
        if (i == 0 && !closing) {
            firstCut = cutAt(0).cut;
            firstRoom = LengthOf(w, delta);
            firstFits = fitsAlone(0);
        }
        bool closingCuts = firstOffset != nullptr && (!anyFailed || FirstOffsetStartsItsRun(firstOffset));
        if (w.cls == 3 && cutAt(i).crossing == 1 && (!closing || closingCuts)) {
            double before = i > 0 ? (fitsAlone(i - 1) ? cutAt(i - 1).cutOn : 0.0) : (closingFits ? closingCutOn : 0.0);
            double after = closing ? (firstFits ? firstCut : 0.0) : (fitsAlone(i + 1) ? cutAt(i + 1).cut : 0.0);
            double room = closing ? firstRoom : LengthOf(at(i + 1), delta);
            trimmed = CutFits(w.cut, before, LengthOf(w, delta), margin) && CutFits(w.cutOn, after, room, margin);
        }
        bool cutEnd = trimmed;
        const EdgeRecord* e = w.edge;
        OffsetOrigin origin{e->direction, e->flags & ~EdgeTrimmedJoint, e->source != nullptr ? e->source : const_cast<EdgeRecord*>(e),
                            e->source != nullptr ? e->sourceSerial : e->serial};
        madeRounding = HasArcGeometry(e) ? delta * TangentRounding(e) : 0.0;
        bool ok = AppendOffsetEdges(e->curve, e->direction == -1 ? -delta : delta, style, origin, made);
        bool one = made.size() == 1;
        bool none = made.empty();
        // The cut at a joint after an edge whose offset is lost: this offset starts at the
        // crossing, and then where the chain's last one ends.
        if (cutPending && one && cutEdge == nullptr) {
            CutOffsetStart(made.front(), nullptr, cutPoint);
            cutPending = false;
        }
        startAtLost();
        if (cutPending && one) {
            if (LengthOf(w, delta) <= KernelEps)
                JoinWholeOffsetStart(made.front(), cutEdge);
            else
                CutOffsetStart(made.front(), cutEdge, cutPoint);
        }
        // A cut at the joint before a lost offset waits for the next offset made, the corner
        // beyond it: the line's offset was cut where it meets that corner (ConcaveJoint).
        bool carried = cutPending && none && cutEdge != nullptr && w.cls == 1 && sameDistance;
        // The offset before the lost one, cut at its joint with it where it runs into the disc
        // about the lost arc's far end.
        const EdgeRecord* cutBefore = cutPending && none ? cutEdge : nullptr;
        cutPending = carried || (cutEnd && (one || none));
        if (carried) {
        } else if (cutPending && none) {
            cutEdge = nullptr;
            cutPoint = w.x;
            // The offset after a lost one meets the corner before it: that corner is cut back to
            // the crossing as well. The offset before it, cut itself where it runs into the disc
            // about the lost arc's far end, is no such corner: it keeps that cut, as a line's does.
            EdgeRecord* last = chain != nullptr && chain->edges->last != nullptr ? static_cast<EdgeRecord*>(chain->edges->last->item) : nullptr;
            Point2D end;
            if (last != nullptr && last != cutBefore && IsCornerOffsetBesideLost(last, cutPoint) && EdgeEndPoint(last, &end) && Distance2D(end, cutPoint) > KernelEps) {
                CutOffsetAt(last, false, &cutPoint);
                cutEdge = last;
            }
        } else if (cutPending) {
            cutEdge = made.front();
            cutPoint = w.x;
            if (LengthOf(w, delta) <= KernelEps)
                EdgeEndPoint(cutEdge, &cutPoint);
            else
                CutOffsetAt(cutEdge, false, &cutPoint);
        }
        if (i == 0 && one)
            firstOffset = made.front();
        // A cut carried over a lost offset waits for the corner made next, at the closing joint
        // as at any other.
        if (closing && cutPending && !carried) {
            Point2D lastEnd;
            if (cutEdge == nullptr) {
                CutOffsetStart(firstOffset, nullptr, cutPoint);
                if (chain != nullptr && chain->edges->last != nullptr &&
                    EdgeEndPoint(static_cast<const EdgeRecord*>(chain->edges->last->item), &lastEnd) &&
                    Distance2D(lastEnd, cutPoint) <= KernelEps)
                    MoveEdgeStart(firstOffset, lastEnd);
            } else if (firstRoom <= KernelEps) {
                JoinWholeOffsetStart(firstOffset, cutEdge);
            } else {
                CutOffsetStart(firstOffset, cutEdge, cutPoint);
            }
            if (firstOffset->loop != nullptr)
                RefreshLoopBox(firstOffset->loop);
            cutPending = false;
        }
        if (w.cls != 1 || !sameDistance) {
            append(ok, static_cast<uint8_t>(w.cls));
            noteLost(none, e);
            if (w.cls == 3 && !trimmed && !closing && !failed) {
                lostPending = false;
                handOn();
                if (!failed)
                    chain = NewChain(source);
                failed = failed || chain == nullptr;
                chainOk = true;
            }
            return;
        }
        append(ok, 2);
        noteLost(none, e);
        // The corner at the joint, at the middle of the two ends, drawn from its offsets alone.
        Point2D pe = w.ends.end;
        Point2D es = nextEnds.start;
        if (!w.ends.ends)
            EdgeEndPoint(e, &pe);
        if (!nextEnds.ends)
            EdgeStartPoint(next, &es);
        CornerGeometry corner{{0, 0}, w.t1, LeftTurnLeaving(w.t1, w.t2)};
        MidPoint(pe, es, &corner.vertex);
        CurveRecord cornerCurve{CurveKindCorner, &corner, CurveParam{0.0, 0}, CurveParam{1.0, 0}, BoundingBox{}};
        OffsetOrigin cornerOrigin{1, CornerMarks(e, next), nullptr, 0};
        madeRounding = 0.0;
        ok = AppendOffsetEdges(&cornerCurve, delta, style, cornerOrigin, made);
        // A cut carried over a lost offset: the corner starts where the line's offset was cut.
        if (cutPending) {
            if (made.size() == 1 && IsCornerOffsetBesideLost(made.front(), cutPoint)) {
                CutOffsetStart(made.front(), cutEdge, cutPoint);
                lostPending = false;
            }
            cutPending = false;
        }
        startAtLost();
        append(ok, 2);
    };
    int32_t i = 0;
    for (KernelListNode* node = source->edges->first; node != nullptr && !failed; node = node->next, ++i) {
        WalkedEdge& w = at(i);
        w = WalkedEdge{};
        w.edge = static_cast<const EdgeRecord*>(node->item);
        w.ends = EndPointsOf(w.edge);
        if (i == 0)
            firstEnds = w.ends;
        if (i >= 1)
            w.startKnown = classify(i - 1, w.edge, &w.startTangent);
        if (i >= 2)
            offsetEdge(i - 2);
    }
    if (!failed) {
        classify(n - 1, firstEdge, &firstStartTangent);
        for (int32_t k = n >= 2 ? n - 2 : 0; k < n && !failed; ++k)
            offsetEdge(k);
    }
    if (!failed)
        handOn();
    if (failed) {
        for (EdgeRecord* edge : made)
            FreeEdge(edge);
        FreeLoop(chain);
        FreeListAndItems(result, FreeLoop);
        return nullptr;
    }
    return result;
}


int IsAtOffsetDistance(const LoopRecord* source, double d, const OffsetOptions* options, OffsetCorners& corners, const Point2D& p)
{
    LoopPosition at;
    Point2D n;
    bool found = NearestPointOnLoop(source, p, true, &at, &n);
    return AtDistanceFrom(found, at, n, d, options, corners, p, [&]() {
        return source->closed ? PointInLoop(source, p) : PointOutside;
    });
}

int IsAtOffsetDistance(const LoopRecord* source, double d, const OffsetOptions* options, OffsetCorners& corners, const Point2D& p,
                       LoopIndexCache& index)
{
    LoopPosition at;
    Point2D n;
    bool found = index.Nearest(source, p, true, &at, &n);
    return AtDistanceFrom(found, at, n, d, options, corners, p, [&]() {
        return source->closed ? index.Locate(source, p) : PointOutside;
    });
}

int IsAtOffsetDistanceTurningSourceBack(LoopRecord* source, double d, const OffsetOptions* options, OffsetCorners& corners,
                                        const Point2D& p)
{
    LoopPosition at;
    Point2D n;
    bool found = ReverseLoopFindingNearest(source, p, &at, &n);
    return AtDistanceFrom(found, at, n, d, options, corners, p, [&]() {
        return source->closed ? PointInLoop(source, p) : PointOutside;
    });
}

void RemoveOffsetSelfIntersections(const LoopRecord* sourceLoop, double d, const OffsetOptions* options, OffsetCorners& corners,
                                   KernelList* loops)
{
    if (loops == nullptr)
        return;
    OffsetSource source{sourceLoop, {}, corners, {}};
    IntersectLoopsAmong(loops, true, sourceLoop->closed != 0);
    double near = 10.0 * KernelTol;
    for (KernelListNode* ln = loops->first; ln != nullptr; ln = ln->next) {
        auto* loop = static_cast<LoopRecord*>(ln->item);
        bool changed = true;
        while (changed && loop->links != nullptr) {
            changed = false;
            // The loop touching itself at the joint of two consecutive edges: a link on one edge
            // and the next link on the next edge, or on a closed loop its last link and its first,
            // on the last edge and the first.
            auto atJoint = [&](LinkRecord* r, LinkRecord* s) {
                if ((r->status & LinkDead) || (s->status & LinkDead) || r->partner != s)
                    return;
                if (NextEdge(r->edge) != s->edge || Distance2D(r->point, s->point) >= near)
                    return;
                Point2D joint;
                if (EdgeEndPoint(r->edge, &joint) && Distance2D(r->point, joint) < near) {
                    MarkLinkDead(r, true);
                    changed = true;
                }
            };
            for (KernelListNode* n = loop->links->first; n != nullptr && n->next != nullptr; n = n->next)
                atJoint(static_cast<LinkRecord*>(n->item), static_cast<LinkRecord*>(n->next->item));
            if (loop->closed && loop->links->count >= 2)
                atJoint(static_cast<LinkRecord*>(loop->links->last->item), static_cast<LinkRecord*>(loop->links->first->item));
            if (changed)
                PurgeDeadLinks(loop, true);
            if (!DropJoinedOffsetRuns(loop))
                changed = true;
            if (!DropDuplicateLinks(loop))
                changed = true;
        }
    }
    for (KernelListNode* ln = loops->first; ln != nullptr; ln = ln->next) {
        auto* next = ln->next != nullptr ? ln->next : (sourceLoop->closed ? loops->first : nullptr);
        if (next != nullptr)
            JoinGlancingChains(static_cast<LoopRecord*>(ln->item), static_cast<LoopRecord*>(next->item));
    }
    CommonRuns runs(loops);
    for (KernelListNode* ln = loops->first; ln != nullptr; ln = ln->next) {
        auto* loop = static_cast<LoopRecord*>(ln->item);
        if (loop->links == nullptr)
            continue;
        for (KernelListNode* n = loop->links->first; n != nullptr; n = n->next) {
            auto* link = static_cast<LinkRecord*>(n->item);
            if (link->status & LinkDead)
                continue;
            RunSides givenUp = runs.At(link);
            if (link->status & LinkRunEnd) {
                // An end of a common run: a crossing whose sides are those of the stretches
                // beside it, a stretch given up lying off the offset.
                link->status &= ~(LinkRunEnd | LinkTouchSameA | LinkTouchSameB | LinkTouchOppA | LinkTouchOppB | LinkSideBits);
                int a = givenUp.before ? 0 : BeforeSide(link, source, d, options);
                int b = givenUp.after ? 0 : AfterSide(link, source, d, options);
                SetBefore(link, a);
                SetAfter(link, b);
                if (a == b && (a == 0 || a == 1))
                    MarkLinkDead(link, false);
                continue;
            }
            if (link->status & (LinkTouchSameA | LinkTouchSameB)) {
                if (link->partner != nullptr)
                    link->partner->status = (link->status & LinkTouchSameA) ? LinkTouchOppA : LinkTouchOppB;
                continue;
            }
            bool oppA = (link->status & LinkTouchOppA) != 0;
            bool oppB = (link->status & LinkTouchOppB) != 0;
            if (oppA && !oppB) {
                SetBefore(link, BeforeSide(link, source, d, options));
                continue;
            }
            if (oppB && !oppA) {
                SetAfter(link, AfterSide(link, source, d, options));
                continue;
            }
            if (loop->closed && loop->links->count == 1) {
                MarkLinkDead(link, true);
                continue;
            }
            // With corners drawn sharp or chamfered, lines of neighbouring corners can run into
            // each other where the arcs only cross: the sides that a crossing's tangents gave are
            // tested as well (kept where the test cannot tell).
            uint32_t given = link->status & LinkSideBits;
            if (!source.corners.Empty())
                link->status &= ~LinkSideBits;
            int a = BeforeSide(link, source, d, options);
            int b = AfterSide(link, source, d, options);
            bool givenBefore = (given & (LinkBeforeInside | LinkBeforeOutside)) != 0;
            bool givenAfter = (given & (LinkAfterInside | LinkAfterOutside)) != 0;
            if (a == 3 || (!source.corners.Empty() && givenBefore && SideTestCannotTell(link, false)))
                a = (given & LinkBeforeInside) ? 0 : (given & LinkBeforeOutside) ? 1 : 3;
            if (b == 3 || (!source.corners.Empty() && givenAfter && SideTestCannotTell(link, true)))
                b = (given & LinkAfterInside) ? 0 : (given & LinkAfterOutside) ? 1 : 3;
            // Within a stretch that a common run gives up.
            if (givenUp.before)
                a = 0;
            if (givenUp.after)
                b = 0;
            SetBefore(link, a);
            SetAfter(link, b);
            if (a == b && (a == 0 || a == 1))
                MarkLinkDead(link, true);
        }
    }
    for (KernelListNode* ln = loops->first; ln != nullptr; ln = ln->next)
        AddOffsetEndLinks(static_cast<LoopRecord*>(ln->item), source, d, options);
    for (KernelListNode* ln = loops->first; ln != nullptr; ln = ln->next)
        PurgeDeadLinks(static_cast<LoopRecord*>(ln->item), false);
}

bool TakeRawOffsetChain(const LoopRecord* sourceLoop, double d, const OffsetOptions* options, OffsetCorners& corners, KernelList* loops,
                        KernelList* out)
{
    if (loops == nullptr || out == nullptr || loops->count != 1)
        return false;
    auto* chain = static_cast<LoopRecord*>(loops->first->item);
    if (!chain->closed || chain->links != nullptr || chain->edges == nullptr || chain->edges->count == 0)
        return false;
    EdgeRecord* f = GetLoopFirstEdge(chain);
    EdgeRecord* l = GetLoopLastEdge(chain);
    if (IsEndCap(f) || IsEndCap(l) || IsEdgeSpanCollapsed(f) || IsEdgeSpanCollapsed(l))
        return false;
    // The general path: the self-linking finds the chain touching itself at most at its joints,
    // where the joint pass drops it, so the only links are the two end links, and the one piece
    // between them, kept when both ends lie at the distance, becomes the loop.
    OffsetSource source{sourceLoop, {}, corners, {}};
    CurveParam fs = EdgeRunningStart(f);
    CurveParam le = EdgeRunningEnd(l);
    Point2D start;
    Point2D end;
    if (!EdgePointAt(f, fs, &start) || !EdgePointAt(l, le, &end))
        return false;
    if (!AtDistance(source, d, options, start) || !AtDistance(source, d, options, end))
        return true;
    // The piece takes the chain's edges, its two ends set to the links' parameters (the curves'
    // boxes drawn again), and makes a loop whose box starts at its start point.
    BoundingBox fBox = f->curve->box;
    BoundingBox lBox = l->curve->box;
    SetEdgeSpan(f, &fs, nullptr);
    SetEdgeSpan(l, nullptr, &le);
    auto same = [](const BoundingBox& a, const BoundingBox& b) {
        return a.xmin == b.xmin && a.ymin == b.ymin && a.xmax == b.xmax && a.ymax == b.ymax;
    };
    Point2D first;
    if (same(fBox, f->curve->box) && same(lBox, l->curve->box)) {
        if (EdgeStartPoint(f, &first))
            GrowBoxByPoint(&chain->box, first);
    } else {
        chain->box = BoundingBox{0.0, 0.0, 0.0, 0.0};
        if (EdgeStartPoint(f, &first))
            SetBoxToPoint(&chain->box, first);
        for (KernelListNode* n = chain->edges->first; n != nullptr; n = n->next)
            GrowBoxByBox(&chain->box, static_cast<EdgeRecord*>(n->item)->curve->box);
    }
    UpdateLoopClosed(chain);
    if (Distance2D(start, end) <= ChainGap())
        chain->closed = 1;
    // A closed loop of no area is dropped. The chain bounds the convex source swept by the
    // distance, which holds a disc of radius d: from d = 0.001 on it is far wider than KernelEps.
    if (chain->closed && d < 1e-3 && !ChainedLoopBoundsArea(chain, LoopSignedArea(chain), Distance2D(start, end)))
        return true;
    RemoveFirstNode(loops);
    if (AppendItem(out, chain) == nullptr)
        FreeLoop(chain);
    return true;
}

// NewLoop(nullptr, edges) that also sums the edges' signed areas about the given centre in the
// same walk, in the order LoopSignedArea sums them. The box is drawn as NewLoop draws it: from
// the first edge's start, grown by every curve's box in turn.
LoopRecord* NewLoopSummingArea(KernelList* edges, const Point2D& centre, double* area)
{
    LoopRecord* loop = NewLoop(nullptr, nullptr);
    if (loop == nullptr)
        return nullptr;
    loop->edges = edges;
    double sum = 0.0;
    Point2D start;
    if (EdgeStartPoint(static_cast<EdgeRecord*>(edges->first->item), &start))
        SetBoxToPoint(&loop->box, start);
    EdgeReadAhead ahead(edges->first, true);
    for (KernelListNode* n = edges->first; n != nullptr; n = n->next) {
        ahead.Step();
        auto* edge = static_cast<EdgeRecord*>(n->item);
        edge->loop = loop;
        if (edge->curve != nullptr)
            GrowBoxByBox(&loop->box, edge->curve->box);
        sum += EdgeSignedArea(edge, &centre);
    }
    UpdateLoopClosed(loop);
    *area = sum;
    return loop;
}

KernelList* AssembleOffsetLoops(KernelList* loops, KernelList* out)
{
    if (out == nullptr)
        out = NewList();
    if (out == nullptr || loops == nullptr)
        return out;
    OwnedList pieces(NewList());
    if (pieces == nullptr)
        return out;
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next)
        CollectLoopPieces(static_cast<LoopRecord*>(n->item), KeepAtDistance, pieces.get());
    KernelListNode* before = out->last;
    AssembleLoopPieces(pieces.get(), out, true);
    FreeListAndItems(pieces.release(), FreeLoopPiece);
    // Open stretches that continue each other smoothly become one.
    double b = 10.0 * ChainGap();
    KernelListNode* n = before != nullptr ? before->next : out->first;
    while (n != nullptr && n->next != nullptr) {
        auto* a = static_cast<LoopRecord*>(n->item);
        auto* c = static_cast<LoopRecord*>(n->next->item);
        Point2D e;
        Point2D s;
        Point2D te;
        Point2D ts;
        if (!a->closed && !c->closed && LoopEndPoint(a, &e) && LoopStartPoint(c, &s) && Distance2D(e, s) <= b &&
            UnitEndTangent(a, &te) && UnitStartTangent(c, &ts) && std::fabs(CrossProduct(te, ts)) <= b) {
            AppendLoopToLoop(a, c);
            RemoveNode(out, n->next);
            FreeLoop(c);
            continue;
        }
        n = n->next;
    }
    return out;
}

namespace {

bool SameBox(const BoundingBox& b, const BoundingBox& c)
{
    return b.xmin == c.xmin && b.ymin == c.ymin && b.xmax == c.xmax && b.ymax == c.ymax;
}

// What resolving the overlaps makes of loops of which none meets another (no loop has links): each
// loop gets one piece, from its first edge's running start to its last edge's running end; the
// pieces in no hole are kept, and each chains alone (its ends meet) into a new record that takes
// the loop's edges, as NewLoopSummingArea draws it, kept when it bounds some area. The new records
// are made first, their areas summed in the same walk; the holes are then asked through them,
// which answer as the loops would: the same edges, closed, and the same box (so the same area
// about its centre). False, with nothing done, when some loop has links, is open, has a single
// edge (whose piece is copied, not taken), has ends that do not meet, or whose new record's box
// differs from its own.
bool TakeApartLoops(KernelList* loops, KernelList* out)
{
    std::vector<LoopRecord*> list = ItemsOf<LoopRecord>(loops);
    std::vector<LoopPiece> pieces(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        LoopRecord* loop = list[i];
        if ((loop->links != nullptr && loop->links->count > 0) || !loop->closed || loop->edges == nullptr || loop->edges->count < 2)
            return false;
        LoopPiece& piece = pieces[i];
        piece.startEdge = GetLoopFirstEdge(loop);
        piece.endEdge = GetLoopLastEdge(loop);
        if (piece.startEdge == piece.endEdge)
            return false;
        piece.startParam = EdgeRunningStart(piece.startEdge);
        piece.endParam = EdgeRunningEnd(piece.endEdge);
        if (!EdgePointAt(piece.startEdge, piece.startParam, &piece.startPoint) || !EdgePointAt(piece.endEdge, piece.endParam, &piece.endPoint) ||
            Distance2D(piece.startPoint, piece.endPoint) > ChainGap())
            return false;
    }
    std::vector<LoopRecord*> wholes;
    std::vector<double> areas;
    auto giveBack = [&](size_t i) {
        for (KernelListNode* n = list[i]->edges->first; n != nullptr; n = n->next)
            static_cast<EdgeRecord*>(n->item)->loop = list[i];
        wholes[i]->edges = nullptr;
        FreeLoop(wholes[i]);
        wholes[i] = nullptr;
    };
    for (LoopRecord* loop : list) {
        Point2D centre;
        GetBoxCentre(loop->box, &centre);
        double a = 0.0;
        LoopRecord* whole = NewLoopSummingArea(loop->edges, centre, &a);
        if (whole != nullptr) {
            wholes.push_back(whole);
            areas.push_back(a);
        }
        if (whole == nullptr || !SameBox(whole->box, loop->box)) {
            for (size_t i = 0; i < wholes.size(); ++i)
                giveBack(i);
            return false;
        }
        whole->closed = 1;
    }
    std::vector<const LoopRecord*> holes;
    for (size_t i = 0; i < wholes.size(); ++i)
        if (LoopOrientationOfArea(wholes[i], areas[i]) == LoopClockwise)
            holes.push_back(wholes[i]);
    LoopIndexCache index;
    BoxIndex holeBoxes = HoleBoxIndex(holes);
    std::vector<bool> kept(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        kept[i] = PieceOutsideHoles(&pieces[i], holes, holeBoxes, index);
    for (size_t i = 0; i < list.size(); ++i) {
        if (!kept[i]) {
            giveBack(i);
            continue;
        }
        list[i]->edges = nullptr;
        if (!ChainedLoopBoundsArea(wholes[i], areas[i], Distance2D(pieces[i].startPoint, pieces[i].endPoint)) ||
            AppendItem(out, wholes[i]) == nullptr)
            FreeLoop(wholes[i]);
    }
    return true;
}

} // namespace

KernelList* ResolveLoopOverlaps(KernelList* loops, KernelList* out)
{
    if (out == nullptr)
        out = NewList();
    if (out == nullptr || loops == nullptr)
        return out;
    IntersectLoopsAmong(loops, false, false);
    for (KernelListNode* ln = loops->first; ln != nullptr; ln = ln->next) {
        auto* loop = static_cast<LoopRecord*>(ln->item);
        CleanLoopLinks(loop);
    }
    if (TakeApartLoops(loops, out))
        return out;
    LoopIndexCache index; // the loops' edges stay as they are from here on
    for (KernelListNode* ln = loops->first; ln != nullptr; ln = ln->next)
        ClassifyLoopLinks(static_cast<LoopRecord*>(ln->item), index);
    for (KernelListNode* ln = loops->first; ln != nullptr; ln = ln->next) {
        auto* loop = static_cast<LoopRecord*>(ln->item);
        EdgeRecord* first = GetLoopFirstEdge(loop);
        EdgeRecord* last = GetLoopLastEdge(loop);
        if (first == nullptr)
            continue;
        auto detach = [](LinkRecord* link, uint32_t bit) {
            if (link->partner != nullptr) {
                link->partner->partner = nullptr;
                link->partner = nullptr;
            }
            link->status = (link->status & ~(LinkDead | LinkPlain)) | bit;
        };
        // A crossing stands at the loop's start or end where it lies within the point tolerance of
        // it (on a long edge, one a parameter step away may lie far off it).
        LinkRecord* head = loop->links != nullptr && loop->links->count > 0 ? static_cast<LinkRecord*>(loop->links->first->item) : nullptr;
        Point2D start;
        EdgeStartPoint(first, &start);
        if (head != nullptr && head->edge == first && Distance2D(head->point, start) <= KernelEps) {
            detach(head, LinkAfterInside);
        } else {
            NewTypedLink(first, EdgeRunningStart(first), nullptr, nullptr, 8, &start);
        }
        if (loop->links == nullptr || loop->links->count == 0)
            continue;
        LinkRecord* tail = static_cast<LinkRecord*>(loop->links->last->item);
        Point2D end;
        EdgeEndPoint(last, &end);
        if (tail->edge == last && Distance2D(tail->point, end) <= KernelEps && tail != head) {
            detach(tail, LinkBeforeInside);
        } else {
            NewTypedLink(last, EdgeRunningEnd(last), nullptr, nullptr, 2, &end);
        }
    }
    for (KernelListNode* ln = loops->first; ln != nullptr; ln = ln->next)
        PurgeDeadLinks(static_cast<LoopRecord*>(ln->item), true);
    OwnedList pieces(NewList());
    if (pieces == nullptr)
        return out;
    for (KernelListNode* ln = loops->first; ln != nullptr; ln = ln->next)
        CollectLoopPieces(static_cast<LoopRecord*>(ln->item), KeepInsideOthers, pieces.get());
    // What is kept lies in no hole and, when every loop is closed, within an outer boundary: a
    // stretch of a hole that meets no outer boundary (the outline's offset swallowed whole by
    // the grown islands, the cells between them bounded by the islands alone) bounds something
    // only where an outer boundary holds it.
    std::vector<const LoopRecord*> holes;
    std::vector<const LoopRecord*> outers;
    bool allClosed = true;
    for (KernelListNode* ln = loops->first; ln != nullptr; ln = ln->next) {
        auto* loop = static_cast<LoopRecord*>(ln->item);
        int orientation = LoopOrientation(loop);
        index.Orient(loop, orientation);
        allClosed = allClosed && loop->closed;
        if (orientation == LoopClockwise)
            holes.push_back(loop);
        else if (orientation == LoopCounterClockwise)
            outers.push_back(loop);
    }
    std::vector<const LoopRecord*> sortedHoles(holes);
    std::sort(sortedHoles.begin(), sortedHoles.end());
    BoxIndex holeBoxes = HoleBoxIndex(holes);
    KernelListNode* n = pieces->first;
    while (n != nullptr) {
        KernelListNode* next = n->next;
        auto* piece = static_cast<LoopPiece*>(n->item);
        bool ofHole = std::binary_search(sortedHoles.begin(), sortedHoles.end(), piece->startEdge->loop);
        if (!PieceOutsideHoles(piece, holes, holeBoxes, index) || (allClosed && ofHole && !PieceWithinOuters(piece, outers, index))) {
            RemoveNode(pieces.get(), n);
            FreeLoopPiece(piece);
        }
        n = next;
    }
    // The loops' edges are read no more: the pieces may take them.
    AssembleLoopPieces(pieces.get(), out, true);
    FreeListAndItems(pieces.release(), FreeLoopPiece);
    for (KernelListNode* ln = loops->first; ln != nullptr; ln = ln->next)
        ClearLoopLinks(static_cast<LoopRecord*>(ln->item));
    return out;
}
