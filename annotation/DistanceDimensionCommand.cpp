// The distance dimension: the true distance between two picked elements as a linear dimension
// whose extension lines run along the measured direction.
#include "annotation/DimensionEntities.h"
#include "annotation/DimensionSteps.h"
#include "annotation/DimensionValues.h"
#include "annotation/LinearDimensionCommands.h"
#include "engine/CommandSteps.h"
#include "core/Messages.h"
#include "model/Geometry.h"

#include <cmath>

namespace {

// Below this a distance is no distance, and two lines whose normals differ more are not parallel.
constexpr double kLeastDistance = 0.001;

enum DistanceError { NoError = 0, NotParallel = 1, SameCircle = 2, NoDistance = 3 };

struct Segment {
    WorldPoint a, b;
};
struct Circle {
    WorldPoint c;
    double r;
};

// The running measurement: the two measured points, the value, the extension direction D with
// the signed distance of the placement from the last oriented direction, and the error.
struct Measure {
    WorldPoint q;
    WorldPoint p1, p2;
    double value = 0;
    WorldPoint d{0, 0};
    double side = 0;
    int error = NoError;

    // D := the unit normal of A->B on the placement's side (the right-hand one when the
    // placement lies on the line through A and B).
    void Orient(WorldPoint a, WorldPoint b)
    {
        double ux = 0, uy = 0;
        UnitDirection(a.x, a.y, b.x, b.y, &ux, &uy);
        side = LinePointSignedDistance(a.x, a.y, b.x, b.y, q.x, q.y);
        d = side > 0 ? WorldPoint{-uy, ux} : WorldPoint{uy, -ux};
    }
    // From the point f of the line, after an Orient across it: the placement projected onto the
    // line when that falls inside it, else the line's end nearer to the placement.
    WorldPoint Slide(WorldPoint f, const Segment& line) const
    {
        if (FootInsideSegment(line.a.x, line.a.y, line.b.x, line.b.y, q.x, q.y))
            return {f.x + std::fabs(side) * d.x, f.y + std::fabs(side) * d.y};
        WorldPoint n;
        NearerPoint(line.a.x, line.a.y, line.b.x, line.b.y, q.x, q.y, &n.x, &n.y);
        return n;
    }
};

double Distance(WorldPoint a, WorldPoint b) { return PointDistance(a.x, a.y, b.x, b.y); }

// Of the two points where the line through a and the circle's centre meets the circle, the one
// nearer to the pick point.
WorldPoint Ray(WorldPoint a, const Circle& circle, WorldPoint pick)
{
    double ux = 0, uy = 0;
    UnitDirection(a.x, a.y, circle.c.x, circle.c.y, &ux, &uy);
    if (ux == 0 && uy == 0) ux = 1;
    WorldPoint n;
    NearerPoint(circle.c.x - circle.r * ux, circle.c.y - circle.r * uy, circle.c.x + circle.r * ux,
                circle.c.y + circle.r * uy, pick.x, pick.y, &n.x, &n.y);
    return n;
}

// (1, 0) when the two points coincide, else the unit direction from a to b.
WorldPoint DirectionOrRight(WorldPoint a, WorldPoint b)
{
    if (Distance(a, b) < GeometryTolerance) return {1, 0};
    WorldPoint u;
    UnitDirection(a.x, a.y, b.x, b.y, &u.x, &u.y);
    return u;
}

void PointToPoint(Measure& m, WorldPoint p, WorldPoint p2)
{
    m.p1 = p;
    m.p2 = p2;
    m.value = Distance(p, p2);
    m.Orient(p, p2);
}

// P1 the point, P2 on the line.
void PointToLine(Measure& m, WorldPoint p, const Segment& line)
{
    m.p1 = p;
    const double d = LinePointSignedDistance(line.a.x, line.a.y, line.b.x, line.b.y, p.x, p.y);
    if (std::fabs(d) < kLeastDistance) {
        m.error = NoDistance;
        return;
    }
    double ux = 0, uy = 0;
    UnitDirection(line.a.x, line.a.y, line.b.x, line.b.y, &ux, &uy);
    const WorldPoint foot{p.x + d * uy, p.y - d * ux};
    m.Orient(p, foot);
    m.p2 = m.Slide(foot, line);
    m.value = std::fabs(d);
}

// P1 the point, P2 on the circle.
void PointToCircle(Measure& m, WorldPoint p, const Circle& circle, WorldPoint pick)
{
    m.p1 = p;
    const double s = Distance(p, circle.c);
    if (std::fabs(s - circle.r) < kLeastDistance) {
        m.error = NoDistance;
        return;
    }
    if (s >= GeometryTolerance) {
        m.p2 = Ray(p, circle, pick);
    } else {
        const WorldPoint u = DirectionOrRight(p, m.q);
        m.p2 = {p.x + circle.r * u.x, p.y + circle.r * u.y};
    }
    m.value = Distance(m.p1, m.p2);
    m.Orient(m.p1, m.p2);
}

void LineToLine(Measure& m, const Segment& l1, const Segment& l2)
{
    double a1, b1, c1, a2, b2, c2;
    LineThroughPoints(l1.a.x, l1.a.y, l1.b.x, l1.b.y, &a1, &b1, &c1);
    LineThroughPoints(l2.a.x, l2.a.y, l2.b.x, l2.b.y, &a2, &b2, &c2);
    if (std::fabs(a1 * b2 - a2 * b1) > kLeastDistance) {
        m.error = NotParallel;
        return;
    }
    // The lines' distance between the feet of the origin's perpendicular on them.
    if (PointDistance(-a1 * c1, -b1 * c1, -a2 * c2, -b2 * c2) < kLeastDistance) {
        m.error = NoDistance;
        return;
    }
    // Measured across the middle of line 1.
    const WorldPoint mid{(l1.a.x + l1.b.x) / 2.0, (l1.a.y + l1.b.y) / 2.0};
    const double pa = b1, pb = -a1, pc = a1 * mid.y - b1 * mid.x;
    WorldPoint f1 = mid, f2 = mid;
    CrossNormalForms(a1, b1, c1, pa, pb, pc, &f1.x, &f1.y);
    CrossNormalForms(a2, b2, c2, pa, pb, pc, &f2.x, &f2.y);
    m.value = Distance(f1, f2);
    m.Orient(f1, f2);
    m.p1 = m.Slide(f1, l1);
    m.p2 = m.Slide(f2, l2);
}

// P1 on the line, P2 on the circle.
void LineToCircle(Measure& m, const Segment& line, const Circle& circle, WorldPoint pick)
{
    double ux = 0, uy = 0;
    UnitDirection(line.a.x, line.a.y, line.b.x, line.b.y, &ux, &uy);
    const WorldPoint t{circle.c.x + circle.r * uy, circle.c.y - circle.r * ux};
    m.p2 = Ray(t, circle, pick);
    m.p1 = m.p2;
    IntersectLineLine(m.p2.x, m.p2.y, circle.c.x, circle.c.y, line.a.x, line.a.y, line.b.x, line.b.y, &m.p1.x,
                      &m.p1.y);
    m.value = Distance(m.p1, m.p2);
    if (m.value >= kLeastDistance) {
        m.Orient(m.p1, m.p2);
        m.p1 = m.Slide(m.p1, line);
    }
}

void CircleToCircle(Measure& m, const Circle& k1, WorldPoint pick1, const Circle& k2, WorldPoint pick2)
{
    const double dx = std::fabs(k1.c.x - k2.c.x), dy = std::fabs(k1.c.y - k2.c.y), dr = std::fabs(k1.r - k2.r);
    if (dx < GeometryTolerance && dy < GeometryTolerance && dr < GeometryTolerance) {
        m.error = SameCircle;
        return;
    }
    if (dx >= GeometryTolerance || dy >= GeometryTolerance) {
        m.p1 = Ray(k2.c, k1, pick1);
        m.p2 = Ray(k1.c, k2, pick2);
        m.value = Distance(m.p1, m.p2);
    } else {
        // Concentric: along the ray from the centre through the placement (to the right when the
        // placement is the centre).
        const WorldPoint u = DirectionOrRight(k1.c, m.q);
        m.p1 = {k1.c.x + k1.r * u.x, k1.c.y + k1.r * u.y};
        m.p2 = {k2.c.x + k2.r * u.x, k2.c.y + k2.r * u.y};
        m.value = dr;
    }
    m.Orient(m.p1, m.p2);
}

Segment SegmentOf(const DimensionElement& e) { return {LineStart(e), LineEnd(e)}; }
Circle CircleOf(const DimensionElement& e) { return {FirstPoint(e), ElementRadius(e)}; }

// The measured points, value and direction of the two elements for the placement q.
Measure MeasureDistance(const DimensionElement& e1, const DimensionElement& e2, WorldPoint q)
{
    Measure m;
    m.q = q;
    const bool line1 = e1.kind == KindLine, line2 = e2.kind == KindLine;
    const bool circle1 = IsCircleLike(e1.kind), circle2 = IsCircleLike(e2.kind);
    const bool point1 = !line1 && !circle1, point2 = !line2 && !circle2;
    if (point1 && point2)
        PointToPoint(m, FirstPoint(e1), FirstPoint(e2));
    else if (point1 && line2)
        PointToLine(m, FirstPoint(e1), SegmentOf(e2));
    else if (line1 && point2)
        PointToLine(m, FirstPoint(e2), SegmentOf(e1));
    else if (point1 && circle2)
        PointToCircle(m, FirstPoint(e1), CircleOf(e2), PickedAt(e2));
    else if (circle1 && point2)
        PointToCircle(m, FirstPoint(e2), CircleOf(e1), PickedAt(e1));
    else if (line1 && line2)
        LineToLine(m, SegmentOf(e1), SegmentOf(e2));
    else if (line1 && circle2)
        LineToCircle(m, SegmentOf(e1), CircleOf(e2), PickedAt(e2));
    else if (circle1 && line2)
        LineToCircle(m, SegmentOf(e2), CircleOf(e1), PickedAt(e1));
    else
        CircleToCircle(m, CircleOf(e1), PickedAt(e1), CircleOf(e2), PickedAt(e2));
    return m;
}

const char* ErrorMessage(int error)
{
    switch (error) {
    case NotParallel: return "この直線は平行ではありません。";
    case SameCircle: return kOtherElementMessage;
    default: return kNoDistanceMessage;
    }
}

} // namespace

void DistanceDimensionCommand(DrawingWindow& w, int event)
{
    DimensionPick& pick = DimensionPickState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "寸法要素１を選択して下さい。", PickSnapElements, InputCtrlClick);
        w.CommandStep = 1;
        return;
    case 1:
        if (!TakeDimensionElement(w, 1, event)) return;
        SetPrompt(w, "寸法要素２を選択して下さい。");
        w.CommandStep = 2;
        return;
    case 2:
        if (event == EventPicked && pick.entity1 != -1 && w.PickedEntity == pick.entity1) {
            ShowWarning(kOtherElementMessage);
            return;
        }
        if (!TakeDimensionElement(w, 2, event)) return;
        AskPlacement(w);
        w.CommandStep = 3;
        return;
    case 3: {
        WorldPoint q;
        if (!TakePlacement(w, event, q)) return;
        for (DimensionElement& e : pick.element) {
            if (IsCircleLike(e.kind) && e.shift) {
                const WorldPoint c = FirstPoint(e);
                MakeBarePoint(e, c.x, c.y);
            }
        }
        const Measure m = MeasureDistance(pick.element[0], pick.element[1], q);
        if (m.error == NoError && m.value >= kLeastDistance) {
            const EntityBody body = LinearDimensionBody(q, m.p1, m.p2, m.d, m.value);
            AddDimensionEntity(w, KindLinearDim, body, {FormatDimensionValue(m.value, true)});
        } else {
            ShowWarning(ErrorMessage(m.error));
        }
        Restart(w);
        return;
    }
    }
    Beep();
}
