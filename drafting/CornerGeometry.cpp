/*
 * Builds candidate chamfers and corner and touching points from plane lines and circles. Each
 * chamfer routine intersects the two elements and centres a circle of radius d on each meeting
 * point (Kd). It then intersects that circle with each element again and hands the point pairs to
 * ChamferSolutionList::Append, which caps and filters them. A Meeting carries each intersection
 * call's count and points between these steps, so a pair is only formed from points a call
 * returned.
 */
#include "drafting/CornerGeometry.h"

#include "model/Geometry.h"

#include <cmath>
#include <utility>

namespace {

// The points an intersection call returned (0, 1 or 2), in its order.
struct Meeting {
    // Number of valid entries in at, 0 to 2; entries at and beyond it are not to be read.
    int count = 0;
    PlanePoint at[2];
};

Meeting MeetLineCircle(const PlaneLine& l, const PlaneCircle& c)
{
    Meeting m;
    // The routine's return value is taken as the number of points it wrote, in its order; the
    // pairing below depends on that order.
    m.count = IntersectLineCircle(l.x1, l.y1, l.x2, l.y2, c.cx, c.cy, c.r, &m.at[0].x, &m.at[0].y, &m.at[1].x,
                                  &m.at[1].y);
    return m;
}

Meeting MeetCircles(const PlaneCircle& c1, const PlaneCircle& c2)
{
    Meeting m;
    m.count = IntersectCirclesMeeting(c1.cx, c1.cy, c1.r, c2.cx, c2.cy, c2.r, &m.at[0].x, &m.at[0].y, &m.at[1].x,
                                      &m.at[1].y);
    return m;
}

// The chamfer circle has centre x and radius d, so where it meets an element lies at distance d
// from the corner.
PlaneCircle Kd(PlanePoint x, double d) { return {x.x, x.y, d}; }

// A chamfer from a[i] to b[j], when both calls returned those points.
void Pair(const Meeting& a, int i, const Meeting& b, int j, ChamferSolutionList& out)
{
    // An index at or beyond a call's count is a point that does not exist: a tangent Kd gives
    // count 1, and every pair using index 1 on that side is skipped.
    if (i < a.count && j < b.count) out.Append(a.at[i].x, a.at[i].y, b.at[j].x, b.at[j].y);
}

// (A1,B1), (A1,B2), (A2,B1), (A2,B2).
void AllPairs(const Meeting& a, const Meeting& b, ChamferSolutionList& out)
{
    // i before j gives up to four chamfers per corner; with two corners the crossing cases reach
    // eight, the list's capacity.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) Pair(a, i, b, j, out);
}

// A line and a circle in either order; circleFirst puts each chamfer's first end on the circle.
void LineAndCircle(PlaneLine line, const PlaneCircle& circle, double d, bool circleFirst, ChamferSolutionList& out)
{
    const Meeting x = MeetLineCircle(line, circle);
    // One meeting point is a single corner, so only two chamfers, one on each side of it, instead
    // of four pairs per crossing.
    if (x.count == 1) {
        // Touching: the line is turned so that the circle lies on its right, which makes A1 and
        // B1 (and A2 and B2) lie on one side of the touching point.
        if (LinePointSignedDistance(line.x1, line.y1, line.x2, line.y2, circle.cx, circle.cy) > 0) {
            // Reversing the ends flips the sign of the distance, so afterwards the centre's signed
            // distance is zero or negative whichever way the line was drawn.
            std::swap(line.x1, line.x2);
            std::swap(line.y1, line.y2);
        }
        const Meeting onLine = MeetLineCircle(line, Kd(x.at[0], d));
        const Meeting onCircle = MeetCircles(circle, Kd(x.at[0], d));
        const Meeting& a = circleFirst ? onCircle : onLine;
        const Meeting& b = circleFirst ? onLine : onCircle;
        // Same-index pairs only; (A1,B2) and (A2,B1) are not produced in the touching case.
        Pair(a, 0, b, 0, out);
        Pair(a, 1, b, 1, out);
        return;
    }
    // No meeting point runs no pass and adds nothing; two run one pass per corner, X1 before X2.
    for (int k = 0; k < x.count; ++k) {
        const Meeting onLine = MeetLineCircle(line, Kd(x.at[k], d));
        const Meeting onCircle = MeetCircles(circle, Kd(x.at[k], d));
        AllPairs(circleFirst ? onCircle : onLine, circleFirst ? onLine : onCircle, out);
    }
}

PlanePoint Nearer(const Meeting& m, PlanePoint reference)
{
    // A single point needs no choice; with two, NearerPoint picks by distance to reference. Both
    // callers pass only a Meeting with count above zero.
    if (m.count == 1) return m.at[0];
    PlanePoint p;
    NearerPoint(m.at[0].x, m.at[0].y, m.at[1].x, m.at[1].y, reference.x, reference.y, &p.x, &p.y);
    return p;
}

} // namespace

void ChamferSolutionList::Append(double x1, double y1, double x2, double y2)
{
    // A full list or a non-finite end drops the chamfer without notice, so count never exceeds
    // MaxChamferSolutions.
    if (count >= MaxChamferSolutions || !Finite(x1, y1) || !Finite(x2, y2)) return;
    ChamferSolution& s = items[static_cast<std::size_t>(count)];
    // The slot is reset first because only the ends are set here; refX, refY and distance from an
    // earlier use would otherwise remain.
    s = ChamferSolution{};
    s.x1 = x1;
    s.y1 = y1;
    s.x2 = x2;
    s.y2 = y2;
    ++count;
}

void ChamferSolutionsLineLine(const PlaneLine& first, const PlaneLine& second, double d, ChamferSolutionList& out)
{
    PlanePoint x;
    // When no crossing point is reported the list is left unchanged.
    if (!IntersectLineLine(first.x1, first.y1, first.x2, first.y2, second.x1, second.y1, second.x2, second.y2, &x.x,
                           &x.y))
        return;
    AllPairs(MeetLineCircle(first, Kd(x, d)), MeetLineCircle(second, Kd(x, d)), out);
}

void ChamferSolutionsLineCircle(const PlaneLine& first, const PlaneCircle& second, double d, ChamferSolutionList& out)
{
    LineAndCircle(first, second, d, false, out);
}

void ChamferSolutionsCircleLine(const PlaneCircle& first, const PlaneLine& second, double d, ChamferSolutionList& out)
{
    // The arguments are swapped into LineAndCircle's order and circleFirst puts each chamfer's
    // first end back on the circle given first.
    LineAndCircle(second, first, d, true, out);
}

void ChamferSolutionsCircleCircle(const PlaneCircle& first, const PlaneCircle& second, double d,
                                  ChamferSolutionList& out)
{
    const Meeting x = MeetCircles(first, second);
    if (x.count == 1) {
        const Meeting a = MeetCircles(first, Kd(x.at[0], d)), b = MeetCircles(second, Kd(x.at[0], d));
        // Touching circles pair across indices, (A1,B2) and (A2,B1), unlike the line case's
        // same-index pairs, and with no reorientation step.
        Pair(a, 0, b, 1, out);
        Pair(a, 1, b, 0, out);
        return;
    }
    for (int k = 0; k < x.count; ++k)
        AllPairs(MeetCircles(first, Kd(x.at[k], d)), MeetCircles(second, Kd(x.at[k], d)), out);
}

PlanePoint CornerPointLineCircle(PlanePoint reference, const PlaneCircle& circle, const PlaneLine& line)
{
    const Meeting m = MeetLineCircle(line, circle);
    if (m.count > 0) return Nearer(m, reference);
    return TouchingPointOnLine({circle.cx, circle.cy}, line);
}

PlanePoint CornerPointCircleCircle(PlanePoint reference, const PlaneCircle& first, const PlaneCircle& second)
{
    const Meeting m = MeetCircles(first, second);
    if (m.count > 0) return Nearer(m, reference);
    double ux, uy;
    // h is the centre distance and (ux, uy) the unit direction from the first centre to the
    // second.
    const double h = UnitDirection(first.cx, first.cy, second.cx, second.cy, &ux, &uy);
    const double r1 = std::fabs(first.r), r2 = std::fabs(second.r);
    if (h > r1 + r2) { // apart: the middle of the gap between them
        // Example: first at (0,0) radius 1, second at (10,0) radius 2: h 10, gap 7, k = 1 + 3.5 =
        // 4.5, giving (4.5,0), midway between the edges at 1 and 8.
        const double k = r1 + (h - r1 - r2) / 2.0;
        return {first.cx + k * ux, first.cy + k * uy};
    }
    // One inside the other: the middle of the narrowest gap, where they come nearest.
    const double w = (std::fabs(r1 - r2) - h) / 2.0;
    // w is half the narrowest gap. First inside second: the point lies beyond the first circle,
    // away from the second centre. Example: second at (0,0) radius 10, first at (2,0) radius 3: h
    // 2, w 2.5, u (-1,0), point (2 + 5.5, 0) = (7.5,0), midway between the edges at 5 and 10.
    if (r1 <= r2) return {first.cx - (r1 + w) * ux, first.cy - (r1 + w) * uy};
    // Second inside first: measured from the second centre along u, that is away from the first
    // centre.
    return {second.cx + (r2 + w) * ux, second.cy + (r2 + w) * uy};
}

PlanePoint PointTowardOnCircle(PlanePoint centre, double radius, PlanePoint target)
{
    double ux, uy;
    // The distance UnitDirection returns is not needed; a negative radius steps along -u.
    UnitDirection(centre.x, centre.y, target.x, target.y, &ux, &uy);
    return {centre.x + radius * ux, centre.y + radius * uy};
}

PlanePoint TouchingPointOnLine(PlanePoint centre, const PlaneLine& line)
{
    const double dx = line.x2 - line.x1, dy = line.y2 - line.y1;
    const double s = dx * dx + dy * dy;
    // A zero-length line has no direction, so its single point is returned.
    if (s == 0.0) return {line.x1, line.y1};
    // t is the unclamped projection parameter, so the foot may lie beyond the ends. Example: line
    // (0,0)-(4,0), centre (1,3): s 16, t 0.25, foot (1,0).
    const double t = ((centre.x - line.x1) * dx + (centre.y - line.y1) * dy) / s;
    return {line.x1 + t * dx, line.y1 + t * dy};
}

PlanePoint TouchingPointOnCircle(PlanePoint centre, double R, const PlaneCircle& circle)
{
    double ux, uy;
    // u points from the circle's centre toward the fillet centre, and h is their distance.
    const double h = UnitDirection(circle.cx, circle.cy, centre.x, centre.y, &ux, &uy);
    if (ux == 0.0 && uy == 0.0) ux = 1.0; // concentric: any point of the circle
    const double r = std::fabs(circle.r);
    const PlanePoint facing{circle.cx + r * ux, circle.cy + r * uy}; // |h - r| from the centre
    const PlanePoint beyond{circle.cx - r * ux, circle.cy - r * uy}; // h + r from the centre
    // Takes the end whose distance to the fillet centre is nearer R, facing on a tie. Example:
    // circle radius 5 at the origin, centre (8,0): R 3 gives facing (5,0) at distance 3; R 13
    // gives beyond (-5,0) at 13.
    return std::fabs(std::fabs(h - r) - R) <= std::fabs(h + r - R) ? facing : beyond;
}
