/*
 * Distances between contour records of kind line (endpoints g1,g2 and g3,g4) and arc (centre
 * g1,g2, radius g3, counter-clockwise extent g4 to g5), chosen by pair in RecordDistance. A pair
 * that meets gives 0. Otherwise the least of the end-point distances and of the points inside
 * both, where a distance can be least without touching an end. PointInsideRecords counts crossings
 * of a fixed ray by parity. The last three functions build records from points for the callers.
 */
#include "drafting/RecordGeometry.h"

#include "model/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The distance of any record of another kind, so std::min passes over it whenever a real distance
// exists.
constexpr double kFarAway = std::numeric_limits<double>::max();

struct Point {
    double x = 0, y = 0;
};

// Only the line kind; arcs of both turns are recognised by IsContourArc.
bool IsClearanceLine(const ContourRecord& r) { return r.kind == ContourLine; }

Point ArcPoint(const ContourRecord& arc, double angle)
{
    return {arc.g1 + arc.g3 * std::cos(angle), arc.g2 + arc.g3 * std::sin(angle)};
}

// The direction of (x, y) from the arc's centre lies within its extent, ends included.
bool WithinArc(const ContourRecord& arc, double x, double y)
{
    // The direction is brought into [g4, g4 + 2π) and compared with g5. Example: g4 = 3π/2, g5 =
    // 5π/2, direction 0 becomes 2π, which is ≤ 5π/2, so it lies within the arc.
    double a = std::atan2(y - arc.g2, x - arc.g1);
    while (a < arc.g4) a += kTwoPi;
    while (a >= arc.g4 + kTwoPi) a -= kTwoPi;
    return a <= arc.g5;
}

// Where the foot of P falls along the segment (0 at its start, 1 at its end; 0 for a segment of no
// length). However short the segment, it is measured as it is.
double FootAlong(const ContourRecord& s, Point p)
{
    const double dx = s.g3 - s.g1, dy = s.g4 - s.g2, squared = dx * dx + dy * dy;
    // The value is not clamped: LineArc uses it raw to tell whether a point lies on the segment.
    return squared > 0 ? ((p.x - s.g1) * dx + (p.y - s.g2) * dy) / squared : 0.0;
}

double SegmentDistance(const ContourRecord& s, Point p)
{
    // Clamping to [0, 1] takes the nearest point of the segment itself, so past either end the
    // distance is measured to that end.
    const double t = std::clamp(FootAlong(s, p), 0.0, 1.0);
    return std::hypot(p.x - (s.g1 + t * (s.g3 - s.g1)), p.y - (s.g2 + t * (s.g4 - s.g2)));
}

double ArcDistance(const ContourRecord& a, Point p) { return ArcPointDistance(a.g1, a.g2, a.g3, a.g4, a.g5, p.x, p.y); }

double ClearanceCross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

double LineLine(const ContourRecord& a, const ContourRecord& b)
{
    const double d1 = ClearanceCross(a.g3 - a.g1, a.g4 - a.g2, b.g1 - a.g1, b.g2 - a.g2);
    const double d2 = ClearanceCross(a.g3 - a.g1, a.g4 - a.g2, b.g3 - a.g1, b.g4 - a.g2);
    const double d3 = ClearanceCross(b.g3 - b.g1, b.g4 - b.g2, a.g1 - b.g1, a.g2 - b.g2);
    const double d4 = ClearanceCross(b.g3 - b.g1, b.g4 - b.g2, a.g3 - b.g1, a.g4 - b.g2);
    // Both segments must have their other's ends strictly on opposite sides. Touching or collinear
    // pairs fall to the end-point distances, which give 0 when an end lies on the other segment.
    if (((d1 < 0 && d2 > 0) || (d1 > 0 && d2 < 0)) && ((d3 < 0 && d4 > 0) || (d3 > 0 && d4 < 0))) return 0;
    // Segments that do not cross are nearest at an end of one of them, so four end-point distances
    // are enough.
    return std::min({SegmentDistance(a, {b.g1, b.g2}), SegmentDistance(a, {b.g3, b.g4}),
                     SegmentDistance(b, {a.g1, a.g2}), SegmentDistance(b, {a.g3, a.g4})});
}

double LineArc(const ContourRecord& line, const ContourRecord& arc)
{
    double xa = 0, ya = 0, xb = 0, yb = 0;
    // The line is intersected as an infinite line with the full circle; meets keeps only points on
    // the segment and within the arc's extent.
    const int n = IntersectLineCircle(line.g1, line.g2, line.g3, line.g4, arc.g1, arc.g2, arc.g3, &xa, &ya, &xb, &yb);
    const auto meets = [&](double x, double y) {
        const double t = FootAlong(line, {x, y});
        return t >= 0.0 && t <= 1.0 && WithinArc(arc, x, y);
    };
    if ((n >= 1 && meets(xa, ya)) || (n == 2 && meets(xb, yb))) return 0;
    double least = std::min({ArcDistance(arc, {line.g1, line.g2}), ArcDistance(arc, {line.g3, line.g4}),
                             SegmentDistance(line, ArcPoint(arc, arc.g4)), SegmentDistance(line, ArcPoint(arc, arc.g5))});
    // Inside both: the arc's points where its radius stands at right angles to the line.
    const double normal = std::atan2(line.g3 - line.g1, -(line.g4 - line.g2));
    // Both sides of the centre are tried, and a point counts only when it lies within the arc's
    // extent.
    for (const double angle : {normal, normal + kPi}) {
        const Point p = ArcPoint(arc, angle);
        if (WithinArc(arc, p.x, p.y)) least = std::min(least, SegmentDistance(line, p));
    }
    return least;
}

double ArcArc(const ContourRecord& a, const ContourRecord& b)
{
    double xa = 0, ya = 0, xb = 0, yb = 0;
    const int n = IntersectCirclesMeeting(a.g1, a.g2, a.g3, b.g1, b.g2, b.g3, &xa, &ya, &xb, &yb);
    const auto meets = [&](double x, double y) { return WithinArc(a, x, y) && WithinArc(b, x, y); };
    if ((n >= 1 && meets(xa, ya)) || (n == 2 && meets(xb, yb))) return 0;
    double least = std::min({ArcDistance(a, ArcPoint(b, b.g4)), ArcDistance(a, ArcPoint(b, b.g5)),
                             ArcDistance(b, ArcPoint(a, a.g4)), ArcDistance(b, ArcPoint(a, a.g5))});
    // Inside both: points on the line of the centres.
    if (PointDistance(a.g1, a.g2, b.g1, b.g2) > 0) {
        // Concentric arcs skip this, because their centres give no direction; on the line through
        // two centres the circles are nearest or farthest.
        const double centres = std::atan2(b.g2 - a.g2, b.g1 - a.g1);
        for (const double angle : {centres, centres + kPi}) {
            const Point p = ArcPoint(a, angle);
            if (WithinArc(a, p.x, p.y)) least = std::min(least, ArcDistance(b, p));
        }
    }
    return least;
}

// The ray's direction: at an angle no drawing's vertices line up on, so that it passes through
// none of them and touches no arc.
constexpr double kRayAngle = 0.5163;

// The crossings of the ray from P with a record.
int RayCrossings(const ContourRecord& r, double px, double py)
{
    // One fixed direction for every record, so the crossings of the whole run add up along one
    // ray.
    const double dx = std::cos(kRayAngle), dy = std::sin(kRayAngle);
    if (IsClearanceLine(r)) {
        const double ex = r.g3 - r.g1, ey = r.g4 - r.g2;
        const double denominator = ClearanceCross(dx, dy, ex, ey);
        // A line parallel to the ray is never counted as crossed.
        if (denominator == 0) return 0;
        const double t = ClearanceCross(r.g1 - px, r.g2 - py, ex, ey) / denominator;
        const double s = ClearanceCross(r.g1 - px, r.g2 - py, dx, dy) / denominator;
        // t > 0 is ahead of the point; s in [0, 1) counts a shared end of two joined lines once,
        // at the start of the second.
        return t > 0 && s >= 0 && s < 1 ? 1 : 0;
    }
    if (!IsContourArc(r)) return 0;
    const double fx = px - r.g1, fy = py - r.g2;
    const double b = fx * dx + fy * dy;
    // The discriminant of |F + tD|² = r² with unit D; a ray that only touches the circle (0) is
    // not counted.
    const double discriminant = b * b - (fx * fx + fy * fy - r.g3 * r.g3);
    if (discriminant <= 0) return 0;
    int count = 0;
    for (const double t : {-b - std::sqrt(discriminant), -b + std::sqrt(discriminant)})
        if (t > 0 && WithinArc(r, px + t * dx, py + t * dy)) ++count;
    return count;
}

} // namespace

double RecordDistance(const ContourRecord& a, const ContourRecord& b)
{
    // The line-arc pair is handled by one function, with the arguments swapped when the arc comes
    // first.
    if (IsClearanceLine(a) && IsClearanceLine(b)) return LineLine(a, b);
    if (IsClearanceLine(a) && IsContourArc(b)) return LineArc(a, b);
    if (IsContourArc(a) && IsClearanceLine(b)) return LineArc(b, a);
    if (IsContourArc(a) && IsContourArc(b)) return ArcArc(a, b);
    return kFarAway;
}

double PointRecordDistance(const ContourRecord& r, double x, double y)
{
    if (IsClearanceLine(r)) return SegmentDistance(r, {x, y});
    if (IsContourArc(r)) return ArcDistance(r, {x, y});
    return kFarAway;
}

double RecordsDistance(std::span<const ContourRecord> a, std::span<const ContourRecord> b)
{
    // If either run is empty, the result stays kFarAway.
    double least = kFarAway;
    for (const ContourRecord& r : a)
        for (const ContourRecord& s : b) least = std::min(least, RecordDistance(r, s));
    return least;
}

bool PointInsideRecords(std::span<const ContourRecord> loop, double x, double y)
{
    int crossings = 0;
    for (const ContourRecord& r : loop) crossings += RayCrossings(r, x, y);
    // An odd count of crossings means inside: a ray from an inside point leaves a closed run once
    // more than it enters.
    return crossings % 2 == 1;
}

std::vector<ContourRecord> CircleRecords(double cx, double cy, double r)
{
    // Two halves, so that each record keeps an extent of less than a full turn.
    return {{ContourArcCcw, -1, -1, cx, cy, r, 0, kPi}, {ContourArcCcw, -1, -1, cx, cy, r, kPi, kTwoPi}};
}

ContourRecord LineRecord(double x1, double y1, double x2, double y2)
{
    return {ContourLine, -1, -1, x1, y1, x2, y2, 0};
}

ContourRecord ArcRecord(double cx, double cy, double r, double fx, double fy, double tx, double ty,
                        bool counterClockwise)
{
    double from = std::atan2(fy - cy, fx - cx), to = std::atan2(ty - cy, tx - cx);
    // A clockwise arc swaps its ends, so that from..to is still its counter-clockwise extent.
    // Example: centre (0,0), (1,0) to (0,1) clockwise: from = π/2, to = 0 grows to 2π, the
    // three-quarter arc.
    if (!counterClockwise) std::swap(from, to);
    while (to <= from) to += kTwoPi;
    // The kind keeps the direction of travel; the extent is always counter-clockwise with to >
    // from.
    return {counterClockwise ? ContourArcCcw : ContourArcCw, -1, -1, cx, cy, r, from, to};
}
