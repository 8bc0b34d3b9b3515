#include "drafting/ContourOffset.h"

#include "core/Messages.h"
#include "drafting/RecordGeometry.h"
#include "model/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr double kTol = GeometryTolerance;
// The first pass and the largest pass of an offset.
constexpr double kFirstPass = 0.01;
constexpr double kLargestPass = 2.0;
// Ends further apart than this get a corner arc (0.00005 before a counter-clockwise arc).
constexpr double kCornerGap = 0.0001;
// A counter-clockwise arc whose new radius falls below this turns inside out.
constexpr double kSmallestOffsetRadius = 0.0001;

struct OffsetPoint {
    double x, y;
};

OffsetPoint OffsetOnCircle(double cx, double cy, double r, double angle) { return {cx + r * std::cos(angle), cy + r * std::sin(angle)}; }

// The direction of P seen from the centre C, in [0, 2π).
double OffsetAngleFromCentre(double cx, double cy, double px, double py)
{
    return PseudoAngleToAngle(PseudoAngleOfDirection(cx, cy, px, py));
}

bool IsOffsetArc(std::uint8_t kind) { return kind == ContourArcCw || kind == ContourArcCcw; }

ContourRecord& ListRecord(int i) { return ContourList().ContourElements[static_cast<std::size_t>(i)]; }

// Appends to the work array; false when it is full.
bool Write(ContourWork& work, const ContourRecord& r)
{
    if (work.size() >= static_cast<std::size_t>(ContourCapacity)) return false;
    work.push_back(r);
    return true;
}

ContourRecord Arc(std::uint8_t kind, double cx, double cy, double r, double start, double end)
{
    ContourRecord a;
    a.kind = kind;
    a.g1 = cx;
    a.g2 = cy;
    a.g3 = r;
    a.g4 = start;
    a.g5 = end;
    return a;
}

bool Degenerate(const ContourRecord& r)
{
    if (r.kind == ContourLine) return PointDistance(r.g1, r.g2, r.g3, r.g4) < kTol;
    if (IsOffsetArc(r.kind)) return std::fabs(r.g5 - r.g4) < kTol;
    return false;
}

// Moves an end of the arc (its start angle g4 or its end angle g5) to the direction of P. A join
// trims or stretches an arc at that end, so the angle moves the short way round from where it was;
// an arc trimmed past its other end is left with no span (Degenerate takes it out) rather than
// running the other way round as all but a whole circle. The end angle stays within one turn.
void MoveArcEnd(ContourRecord& a, double ContourRecord::*end, double angle)
{
    double& moved = a.*end;
    moved = angle + kTwoPi * std::round((moved - angle) / kTwoPi);
    if (a.g5 < a.g4) a.g5 = a.g4;
    if (a.g5 > kTwoPi) {
        a.g4 -= kTwoPi;
        a.g5 -= kTwoPi;
    } else if (a.g5 < 0) {
        a.g4 += kTwoPi;
        a.g5 += kTwoPi;
    }
    NormalizeArcAngles(&a.g4, &a.g5);
}

double AngleOn(const ContourRecord& arc, OffsetPoint p) { return OffsetAngleFromCentre(arc.g1, arc.g2, p.x, p.y); }

void MoveArcStart(ContourRecord& arc, OffsetPoint p) { MoveArcEnd(arc, &ContourRecord::g4, AngleOn(arc, p)); }
void MoveArcFinish(ContourRecord& arc, OffsetPoint p) { MoveArcEnd(arc, &ContourRecord::g5, AngleOn(arc, p)); }

// The points where a line record's line meets an arc record's circle (order along the line).
int LineWithCircle(const ContourRecord& line, const ContourRecord& arc, OffsetPoint& first, OffsetPoint& second)
{
    return IntersectLineCircle(line.g1, line.g2, line.g3, line.g4, arc.g1, arc.g2, arc.g3, &first.x, &first.y, &second.x,
                               &second.y);
}

// The points where two arc records' circles meet; the radius of the second may be negated.
int CircleWithCircle(const ContourRecord& a, const ContourRecord& b, double bRadius, OffsetPoint& first, OffsetPoint& second)
{
    return IntersectCircleCircle(a.g1, a.g2, a.g3, b.g1, b.g2, bRadius, &first.x, &first.y, &second.x, &second.y);
}

// The foot of P strictly inside the line record. FootInsideSegment takes a segment shorter than
// about 0.007 as holding every point; here such a piece is real (the cut at an approach point's foot
// a hair from a corner leaves one), and taking it as crossing every element its line meets would cut
// away the offset up to the farthest of them.
bool InsideLine(const ContourRecord& line, OffsetPoint p)
{
    const double dx = line.g3 - line.g1, dy = line.g4 - line.g2;
    const double squared = dx * dx + dy * dy;
    if (squared <= 0) return false;
    const double t = ((p.x - line.g1) * dx + (p.y - line.g2) * dy) / squared;
    return t > 0.0 && t < 1.0;
}
bool InsideArc(const ContourRecord& arc, OffsetPoint p) { return PseudoAngleInArc(arc.g1, arc.g2, arc.g4, arc.g5, p.x, p.y); }
bool Inside(const ContourRecord& r, OffsetPoint p) { return r.kind == ContourLine ? InsideLine(r, p) : InsideArc(r, p); }

// Whether record B crosses record A at the point the crossing table names for their kinds; the
// point goes to `at` when given.
bool Crosses(const ContourRecord& a, const ContourRecord& b, OffsetPoint* at = nullptr)
{
    if (a.kind == ContourLine && b.kind == ContourLine) {
        OffsetPoint p{};
        const bool crossing = IntersectSegments(a.g1, a.g2, a.g3, a.g4, b.g1, b.g2, b.g3, b.g4, &p.x, &p.y) != 0 &&
                              InsideLine(a, p) && InsideLine(b, p);
        if (crossing && at) *at = p;
        return crossing;
    }
    if (!(a.kind == ContourLine || IsOffsetArc(a.kind)) || !(b.kind == ContourLine || IsOffsetArc(b.kind))) return false;
    OffsetPoint p1{}, p2{};
    int n = 0;
    if (a.kind == ContourLine)
        n = LineWithCircle(a, b, p1, p2);
    else if (b.kind == ContourLine)
        n = LineWithCircle(b, a, p1, p2);
    else
        n = CircleWithCircle(b, a, a.g3, p1, p2);
    if (n != 2) return false; // only a crossing in two points counts
    auto hit = [&](OffsetPoint p) {
        if (!Inside(a, p) || !Inside(b, p)) return false;
        if (at) *at = p;
        return true;
    };
    const bool aCw = a.kind == ContourArcCw, bCw = b.kind == ContourArcCw;
    if (a.kind == ContourLine) return hit(bCw ? p1 : p2);
    if (aCw) {
        if (b.kind == ContourLine) return hit(p2);
        return hit(bCw ? p2 : p1);
    }
    if (b.kind == ContourLine) return hit(p1);
    if (bCw) return hit(p1) || hit(p2);
    return hit(p2);
}

// The remaining passes of an offset by d after `done`: 2 at a time, the last the rest.
double NextPass(double done, double d, bool& last)
{
    last = done + kLargestPass > d;
    return last ? d - done : kLargestPass;
}

} // namespace

int IntersectSegments(double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2, double by2,
                      double* x, double* y)
{
    const double dax = ax2 - ax1, day = ay2 - ay1;
    const double dbx = bx2 - bx1, dby = by2 - by1;
    const double det = dax * dby - day * dbx;
    if (std::fabs(det) < kTol) return 0;
    const double ex = bx1 - ax1, ey = by1 - ay1;
    const double t = (ex * dby - ey * dbx) / det; // along A
    const double u = (ex * day - ey * dax) / det; // along B
    if (t < 0.0 || t > 1.0 || u < 0.0 || u > 1.0) return 0;
    *x = ax1 + t * dax;
    *y = ay1 + t * day;
    return 1;
}

int FindLaterCrossing(const ContourWork& work, int i)
{
    const ContourRecord& a = work[static_cast<std::size_t>(i)];
    for (int j = static_cast<int>(work.size()) - 1; j >= i + 2; --j)
        if (Crosses(a, work[static_cast<std::size_t>(j)])) return j;
    return 0;
}

void AddCornerArc(ContourWork& work, int previousKind, double prevX, double prevY, double nextX, double nextY,
                  double cornerX, double cornerY, double s, int currentKind)
{
    double a1 = OffsetAngleFromCentre(cornerX, cornerY, prevX, prevY);
    double a2 = OffsetAngleFromCentre(cornerX, cornerY, nextX, nextY);
    const double g1 = PseudoAngleOfDirection(cornerX, cornerY, prevX, prevY);
    if (std::fabs(a1 - a2) > kPi) {
        if (std::fabs(a1) < kTol)
            a1 = kTwoPi;
        else if (std::fabs(a2) < kTol)
            a2 = kTwoPi;
        else if (a1 > a2)
            a1 -= kTwoPi;
        else
            a2 -= kTwoPi;
    }
    const double turn = std::fabs(a1 - a2);
    if (turn > kPi - kTol && turn < kPi + kTol) { // the contour turns back on itself
        auto halfTurnBack = [&] {
            a1 -= kPi;
            a2 -= kPi;
            NormalizeArcAngles(&a1, &a2);
        };
        if (previousKind == ContourArcCw || (previousKind == ContourLine && currentKind == ContourArcCw)) {
            if (std::fabs(AngleToPseudoAngle(a1) - g1) > kTol) halfTurnBack();
            if (a1 > a2) std::swap(a1, a2);
        } else if (previousKind == ContourArcCcw || (previousKind == ContourLine && currentKind == ContourArcCcw)) {
            if (std::fabs(AngleToPseudoAngle(a2) - g1) > kTol) halfTurnBack();
            if (a1 < a2) std::swap(a1, a2);
        }
    }
    // Travelled clockwise from P_prev's direction down to P_next's.
    if (a1 > a2) Write(work, Arc(ContourArcCw, cornerX, cornerY, s, a2, a1));
}

bool BuildOffsetContour(ContourWork& work, double s)
{
    work.clear();
    const ContourListRecord& list = ContourList();
    bool havePrevious = false;
    OffsetPoint prev{};
    int previousKind = 0;
    bool full = false;
    auto put = [&](const ContourRecord& r) { full = !Write(work, r) || full; };
    for (int i = 0; i < list.ContourCount && i < ContourCapacity; ++i) {
        ContourRecord r = list.ContourElements[static_cast<std::size_t>(i)];
        if (r.kind == ContourLine) {
            double ux = 0, uy = 0;
            UnitDirection(r.g1, r.g2, r.g3, r.g4, &ux, &uy);
            const double nx = -uy * s, ny = ux * s;
            const OffsetPoint oldStart{r.g1, r.g2};
            r.g1 += nx;
            r.g2 += ny;
            r.g3 += nx;
            r.g4 += ny;
            if (havePrevious && PointDistance(prev.x, prev.y, r.g1, r.g2) > kCornerGap)
                AddCornerArc(work, previousKind, prev.x, prev.y, r.g1, r.g2, oldStart.x, oldStart.y, s, ContourLine);
            put(r);
            prev = {r.g3, r.g4};
            havePrevious = true;
        } else if (r.kind == ContourArcCw) {
            const OffsetPoint corner = OffsetOnCircle(r.g1, r.g2, r.g3, r.g5);
            r.g3 += s;
            const OffsetPoint t = OffsetOnCircle(r.g1, r.g2, r.g3, r.g5);
            if (havePrevious && PointDistance(prev.x, prev.y, t.x, t.y) > kCornerGap)
                AddCornerArc(work, previousKind, prev.x, prev.y, t.x, t.y, corner.x, corner.y, s, ContourArcCw);
            put(r);
            prev = OffsetOnCircle(r.g1, r.g2, r.g3, r.g4);
            havePrevious = true;
        } else if (r.kind == ContourArcCcw) {
            const double e = r.g3 - s;
            const OffsetPoint corner = OffsetOnCircle(r.g1, r.g2, r.g3, r.g4);
            if (std::fabs(e) < kTol) {
                // shrunk to nothing: dropped
            } else if (e < kSmallestOffsetRadius) {
                // It would turn inside out: a corner to its centre in its place.
                if (havePrevious)
                    AddCornerArc(work, ContourLine, prev.x, prev.y, r.g1, r.g2, corner.x, corner.y, s, ContourArcCcw);
                prev = {r.g1, r.g2};
                havePrevious = true;
            } else {
                r.g3 = e;
                const OffsetPoint t = OffsetOnCircle(r.g1, r.g2, e, r.g4);
                if (havePrevious && PointDistance(prev.x, prev.y, t.x, t.y) > kTol)
                    AddCornerArc(work, previousKind, prev.x, prev.y, t.x, t.y, corner.x, corner.y, s, ContourArcCcw);
                put(r);
                prev = OffsetOnCircle(r.g1, r.g2, e, r.g5);
                havePrevious = true;
            }
        }
        previousKind = r.kind;
        if (full || work.size() >= static_cast<std::size_t>(ContourCapacity)) {
            ShowWarning(kContourTooManyRecords);
            return false;
        }
    }
    return true;
}

namespace {

// How much nearer than the pass a crossing may lie to the contour before it and still be on its offset.
constexpr double kLoopSlack = 1e-5;

// How much nearer the whole distance than asked a point of a lasting part may lie to the outline.
constexpr double kPartReachSlack = 1e-4;

double RecordsPointDistance(std::span<const ContourRecord> records, OffsetPoint p)
{
    double least = std::numeric_limits<double>::max();
    for (const ContourRecord& r : records) least = std::min(least, PointRecordDistance(r, p.x, p.y));
    return least;
}

// Whether P lies no nearer than s to the list (the contour before this pass): on its offset.
bool OnPassOffset(OffsetPoint p, double s)
{
    const ContourListRecord& list = ContourList();
    for (int k = 0; k < list.ContourCount; ++k)
        if (PointRecordDistance(list.ContourElements[static_cast<std::size_t>(k)], p.x, p.y) < s - kLoopSlack) return false;
    return true;
}

// The record after i to cut back to: the last later record that crosses it where the offset by s
// of the list (the contour before this pass) really runs, no nearer than s to it; 0 when none does.
// (Where the parts of a notch narrower than the offset vanish, the corner arcs about its lips may
// cross within s of a corner between them, whose own arc then lies outside theirs and must stay:
// the joins trim the three where they meet.) Without s, the last crossing.
int LoopEnd(const ContourWork& work, int i, double s)
{
    const ContourRecord& a = work[static_cast<std::size_t>(i)];
    for (int j = static_cast<int>(work.size()) - 1; j >= i + 2; --j) {
        OffsetPoint p{};
        if (Crosses(a, work[static_cast<std::size_t>(j)], &p) && (s <= 0 || OnPassOffset(p, s))) return j;
    }
    return 0;
}

// Whether the loop between records i and j holds a part of the offset side that lasts to the end of
// the offset: a point a quarter, half or three quarters along a record it drops whole runs along
// the offset by s (no nearer than s to the contour before this pass; the loops that the offset of a
// concave part makes lie nearer throughout), and the point `farther` on to the record's left (away
// from the contour) still lies the whole distance from the outline. A piece of the offset side that
// falls away at this pass but vanishes before the end leaves nothing the tool could reach.
bool LoopHoldsPart(const ContourWork& work, int i, int j, double s, const PartReach& reach)
{
    if (s <= 0) return false;
    for (int k = i + 1; k < j; ++k) {
        const ContourRecord& r = work[static_cast<std::size_t>(k)];
        if (Degenerate(r) || !(r.kind == ContourLine || IsOffsetArc(r.kind))) continue;
        for (double t : {0.25, 0.5, 0.75}) {
            OffsetPoint p{}, left{};
            if (r.kind == ContourLine) {
                p = {r.g1 + (r.g3 - r.g1) * t, r.g2 + (r.g4 - r.g2) * t};
                double ux = 0, uy = 0;
                UnitDirection(r.g1, r.g2, r.g3, r.g4, &ux, &uy);
                left = {-uy, ux};
            } else {
                const double angle = r.g4 + (r.g5 - r.g4) * t;
                p = OffsetOnCircle(r.g1, r.g2, r.g3, angle);
                const double sense = r.kind == ContourArcCcw ? -1.0 : 1.0; // left of the travel: in or out
                left = {sense * std::cos(angle), sense * std::sin(angle)};
            }
            if (!OnPassOffset(p, s)) continue;
            if (reach.outline.empty()) return true;
            const OffsetPoint q{p.x + left.x * reach.farther, p.y + left.y * reach.farther};
            if (RecordsPointDistance(reach.outline, q) > reach.distance - kPartReachSlack) return true;
        }
    }
    return false;
}

} // namespace

bool RemoveOffsetLoops(ContourWork& work, int& partsCutAway, double s, const PartReach& reach)
{
    for (int i = 0; i < static_cast<int>(work.size()); ++i) {
        for (int j = LoopEnd(work, i, s); j != 0; j = LoopEnd(work, i, s)) {
            if (LoopHoldsPart(work, i, j, s, reach)) ++partsCutAway;
            work.erase(work.begin() + (i + 1), work.begin() + j);
        }
    }
    return work.size() >= 2;
}

void JoinLineToPrevious(ContourRecord& previous, ContourRecord& current)
{
    OffsetPoint p1{}, p2{};
    if (previous.kind == ContourLine) {
        if (PointDistance(previous.g3, previous.g4, current.g1, current.g2) < kTol) return;
        double x = 0, y = 0;
        if (!IntersectLineLine(previous.g1, previous.g2, previous.g3, previous.g4, current.g1, current.g2, current.g3,
                               current.g4, &x, &y))
            return;
        previous.g3 = current.g1 = x;
        previous.g4 = current.g2 = y;
    } else if (previous.kind == ContourArcCw) {
        if (LineWithCircle(current, previous, p1, p2) != 2) return;
        current.g1 = p2.x;
        current.g2 = p2.y;
        MoveArcStart(previous, p2);
    } else if (previous.kind == ContourArcCcw) {
        if (LineWithCircle(current, previous, p1, p2) < 1) return;
        current.g1 = p1.x;
        current.g2 = p1.y;
        MoveArcFinish(previous, p1);
    }
}

void JoinCwArcToPrevious(ContourRecord& previous, ContourRecord& current)
{
    OffsetPoint p1{}, p2{};
    if (previous.kind == ContourLine) {
        if (LineWithCircle(previous, current, p1, p2) < 1) return;
        previous.g3 = p1.x;
        previous.g4 = p1.y;
        MoveArcFinish(current, p1);
    } else if (previous.kind == ContourArcCw) {
        if (PointDistance(previous.g1, previous.g2, current.g1, current.g2) < kTol) return;
        if (CircleWithCircle(previous, current, current.g3, p1, p2) < 1) return;
        MoveArcStart(previous, p1);
        MoveArcFinish(current, p1);
    } else if (previous.kind == ContourArcCcw) {
        if (CircleWithCircle(previous, current, -current.g3, p1, p2) != 2) return;
        MoveArcFinish(previous, p2);
        MoveArcFinish(current, p2);
    }
}

void JoinCcwArcToPrevious(ContourRecord& previous, ContourRecord& current)
{
    OffsetPoint p1{}, p2{};
    if (previous.kind == ContourLine) {
        if (LineWithCircle(previous, current, p1, p2) != 2) return;
        previous.g3 = p2.x;
        previous.g4 = p2.y;
        MoveArcStart(current, p2);
    } else if (previous.kind == ContourArcCw) {
        if (CircleWithCircle(current, previous, -previous.g3, p1, p2) < 1) return;
        MoveArcStart(previous, p1);
        MoveArcStart(current, p1);
    } else if (previous.kind == ContourArcCcw) {
        if (PointDistance(previous.g1, previous.g2, current.g1, current.g2) < kTol) return;
        if (CircleWithCircle(previous, current, current.g3, p1, p2) < 1) return;
        MoveArcFinish(previous, p1);
        MoveArcStart(current, p1);
    }
}

namespace {

// How far the join may move the ends of two records that already meet within a hair.
constexpr double kNeighbourReach = 0.01;

// The points where the lines or circles that two line or arc records lie on meet: 0, 1 or 2. Two
// circles are met where they truly cross, however nearly they share a centre and a radius (the
// intersection's tangent band takes such circles for circles touching on the line through their
// centres, a point that may lie anywhere round them).
int CarrierMeetings(const ContourRecord& a, const ContourRecord& b, OffsetPoint (&at)[2])
{
    if (a.kind == ContourLine && b.kind == ContourLine)
        return IntersectLineLine(a.g1, a.g2, a.g3, a.g4, b.g1, b.g2, b.g3, b.g4, &at[0].x, &at[0].y) ? 1 : 0;
    if (a.kind == ContourLine) return LineWithCircle(a, b, at[0], at[1]);
    if (b.kind == ContourLine) return LineWithCircle(b, a, at[0], at[1]);
    const double dx = b.g1 - a.g1, dy = b.g2 - a.g2;
    const double d = std::hypot(dx, dy);
    if (!(d > 0)) return 0;
    const double along = (d * d + (a.g3 - b.g3) * (a.g3 + b.g3)) / (2 * d); // from a's centre towards b's
    const double squared = a.g3 * a.g3 - along * along;
    if (!(squared >= 0)) return 0;
    const double h = std::sqrt(squared), ux = dx / d, uy = dy / d;
    const double mx = a.g1 + along * ux, my = a.g2 + along * uy;
    at[0] = {mx - h * uy, my + h * ux};
    at[1] = {mx + h * uy, my - h * ux};
    return 2;
}

// Where a record's travel ends (or starts) moved to P. An arc's end takes P's direction from its
// centre exactly: the pseudo-angle takes a direction within a hair of the x axis's below it for the
// axis, which would leave the ends of arcs of two centres a hair apart there.
void MoveTravelEnd(ContourRecord& r, OffsetPoint p, bool atStart)
{
    if (r.kind == ContourLine) {
        (atStart ? r.g1 : r.g3) = p.x;
        (atStart ? r.g2 : r.g4) = p.y;
        return;
    }
    // A clockwise arc is travelled from its end angle to its start angle.
    const bool startAngle = (r.kind == ContourArcCw) != atStart;
    MoveArcEnd(r, startAngle ? &ContourRecord::g4 : &ContourRecord::g5, std::atan2(p.y - r.g2, p.x - r.g1));
}

bool JoinsAsNeighbours(const ContourRecord& previous, const ContourRecord& current)
{
    if (!(previous.kind == ContourLine || IsOffsetArc(previous.kind)) || !(current.kind == ContourLine || IsOffsetArc(current.kind)))
        return false;
    const WorldPoint end = RecordEnd(previous), start = RecordStart(current);
    return PointDistance(end.x, end.y, start.x, start.y) <= kCornerGap;
}

// Two records that meet within a hair are the offsets of a joint that turns by less than a corner
// arc needs (or of a drawn joint a hair apart): they meet at the point nearest their ends where
// their lines or circles do, within kNeighbourReach of them, and are left as they are where there
// is none. The choice of the joins by the records' kinds holds for records that cross at an angle;
// where a joint turns a hair, the other point where two circles of nearly one radius meet may lie
// far round them, and a join there ran one record on along the whole of the next.
void JoinNeighbours(ContourRecord& previous, ContourRecord& current)
{
    const WorldPoint end = RecordEnd(previous), start = RecordStart(current);
    const OffsetPoint middle{(end.x + start.x) / 2, (end.y + start.y) / 2};
    OffsetPoint at[2]{};
    const int n = CarrierMeetings(previous, current, at);
    const OffsetPoint* best = nullptr;
    double nearest = kNeighbourReach;
    for (int k = 0; k < n; ++k) {
        const double d = PointDistance(at[k].x, at[k].y, middle.x, middle.y);
        if (d <= nearest) {
            nearest = d;
            best = &at[k];
        }
    }
    if (!best) return;
    MoveTravelEnd(previous, *best, false);
    MoveTravelEnd(current, *best, true);
}

} // namespace

bool JoinOffsetElements(ContourWork& work)
{
    for (int i = 1; i < static_cast<int>(work.size()); ++i) {
        ContourRecord& previous = work[static_cast<std::size_t>(i - 1)];
        ContourRecord& current = work[static_cast<std::size_t>(i)];
        if (JoinsAsNeighbours(previous, current)) {
            JoinNeighbours(previous, current);
        } else {
            switch (current.kind) {
            case ContourLine: JoinLineToPrevious(previous, current); break;
            case ContourArcCw: JoinCwArcToPrevious(previous, current); break;
            case ContourArcCcw: JoinCcwArcToPrevious(previous, current); break;
            default: break;
            }
        }
        // What has become degenerate goes; the loop then steps back by one for each removal.
        if (Degenerate(work[static_cast<std::size_t>(i - 1)])) {
            work.erase(work.begin() + (i - 1));
            --i;
        }
        if (i >= 0 && i < static_cast<int>(work.size()) && Degenerate(work[static_cast<std::size_t>(i)])) {
            work.erase(work.begin() + i);
            --i;
        }
        if (i < 0) i = 0;
    }
    return work.size() > 1;
}

int OffsetContour(DrawingWindow& window, double distance, int* partsCutAway)
{
    (void)window;
    int lost = 0;
    if (partsCutAway) *partsCutAway = 0;
    if (std::fabs(distance) < kTol) return 0;
    ContourListRecord& list = ContourList();
    const ContourWork outline(list.ContourElements.begin(),
                              list.ContourElements.begin() + std::clamp(list.ContourCount, 0, ContourCapacity));
    ContourWork work;
    work.reserve(static_cast<std::size_t>(ContourCapacity));
    double done = 0.0;
    bool last = false;
    for (double step = kFirstPass;; step = NextPass(done, distance, last)) {
        if (!BuildOffsetContour(work, step)) return 0;
        const bool loopsRemoved = RemoveOffsetLoops(work, lost, step, PartReach{outline, distance, distance - done - step});
        if (partsCutAway) *partsCutAway = lost;
        if (!loopsRemoved || !JoinOffsetElements(work)) {
            ShowWarning(kContourOffsetFailed);
            return 0;
        }
        for (std::size_t k = 0; k < work.size(); ++k) {
            ContourRecord& r = list.ContourElements[k];
            const ContourRecord& w = work[k];
            r.kind = w.kind;
            r.g1 = w.g1;
            r.g2 = w.g2;
            r.g3 = w.g3;
            r.g4 = w.g4;
            r.g5 = w.g5;
            if (IsOffsetArc(r.kind)) NormalizeArcAngles(&r.g4, &r.g5);
        }
        list.ContourCount = static_cast<std::int32_t>(work.size());
        done += step;
        if (last || done == distance) return 1;
    }
}

int SplitFirstContourElement()
{
    ContourListRecord& list = ContourList();
    if (list.ContourCount >= ContourCapacity) {
        ShowWarning(kContourTooManyRecords);
        return 0;
    }
    if (list.ContourCount < 1) return 0;
    ContourRecord& first = ListRecord(0);
    if (first.kind != ContourLine && !IsOffsetArc(first.kind)) return 0;
    ContourRecord& copy = ListRecord(list.ContourCount);
    copy = first;
    ++list.ContourCount;
    if (first.kind == ContourLine) {
        double ux = 0, uy = 0;
        const double half = UnitDirection(first.g1, first.g2, first.g3, first.g4, &ux, &uy) / 2.0;
        const double mx = first.g1 + ux * half, my = first.g2 + uy * half;
        first.g1 = copy.g3 = mx;
        first.g2 = copy.g4 = my;
        return 1;
    }
    const double m = first.g4 + std::fabs(first.g5 - first.g4) / 2.0;
    if (first.kind == ContourArcCw)
        first.g5 = copy.g4 = m;
    else
        first.g4 = copy.g5 = m;
    return 1;
}

int MergeSplitElement()
{
    ContourListRecord& list = ContourList();
    if (list.ContourCount < 2) return 0;
    --list.ContourCount;
    ContourRecord& last = ListRecord(list.ContourCount);
    ContourRecord& first = ListRecord(0);
    if (first.kind != last.kind) {
        ShowWarning(kContourOffsetFailed);
        return 0;
    }
    if (first.kind == ContourLine) {
        if (PointDistance(first.g1, first.g2, last.g3, last.g4) > kTol) return 0;
        first.g1 = last.g1;
        first.g2 = last.g2;
        return 1;
    }
    if (!IsOffsetArc(first.kind)) return 0;
    // The halves meet at the first's end angle (clockwise) or start angle (counter-clockwise); a
    // whole turn between the two angles is the same point.
    const bool cw = first.kind == ContourArcCw;
    const double meet = cw ? first.g5 : first.g4;
    const double other = cw ? last.g4 : last.g5;
    const double d = std::fabs(meet - other);
    if (d > kTol) {
        if (std::fabs(d - kTwoPi) >= kTol) {
            ShowWarning(kContourOffsetFailed);
            return 0;
        }
        const double turn = meet > other ? kTwoPi : -kTwoPi;
        last.g4 += turn;
        last.g5 += turn;
    }
    if (std::fabs(meet - (cw ? last.g4 : last.g5)) > kTol) {
        if (cw) ShowWarning(kContourOffsetFailed);
        return 0;
    }
    if (cw)
        first.g5 = last.g5;
    else
        first.g4 = last.g4;
    return 1;
}

namespace {

// Whether a record of the list crosses a later one that is not its neighbour; with `closed` the
// last record is the first one's neighbour too (they meet at the start).
int ListIsSimple(bool closed)
{
    const ContourListRecord& list = ContourList();
    const int n = std::min(std::max(list.ContourCount, 0), ContourCapacity);
    const ContourWork copy(list.ContourElements.begin(), list.ContourElements.begin() + n);
    for (int i = 0; i < n; ++i) {
        const int j = FindLaterCrossing(copy, i);
        if (j == 0) continue;
        if (!closed || i != 0 || j != n - 1) return 0;
        if (FindLaterCrossing(ContourWork(copy.begin(), copy.end() - 1), 0) != 0) return 0;
    }
    return 1;
}

} // namespace

int ContourIsSimple() { return ListIsSimple(false); }

int ClosedContourIsSimple() { return ListIsSimple(true); }
