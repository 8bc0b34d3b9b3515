#include "cam/OutlineChecks.h"

#include "cam/CompensatedToolPath.h"
#include "cam/SetOffPath.h"
#include "cam/UnreachablePieces.h"
#include "drafting/RecordGeometry.h"
#include "model/Geometry.h"
#include "model/Vec2.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <optional>

namespace {

Vec2 Unit(Vec2 a)
{
    const double l = Length(a);
    return l > 0 ? Vec2{a.x / l, a.y / l} : Vec2{};
}
Vec2 Left(Vec2 a) { return {-a.y, a.x}; }
Vec2 At(WorldPoint p) { return {p.x, p.y}; }

bool IsLine(const ContourRecord& r) { return r.kind == ContourLine; }
bool IsCut(const ContourRecord& r) { return IsLine(r) || IsContourArc(r); }

Vec2 StartOf(const ContourRecord& r) { return At(RecordStart(r)); }
Vec2 EndOf(const ContourRecord& r) { return At(RecordEnd(r)); }


double PointRecordDistance(const ContourRecord& r, Vec2 p) { return PointRecordDistance(r, p.x, p.y); }

// ---- Boxes of records, for the pairs that can come close ----

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Box BoxOf(const ContourRecord& r)
{
    const Vec2 s = StartOf(r), e = EndOf(r);
    Box b{std::min(s.x, e.x), std::min(s.y, e.y), std::max(s.x, e.x), std::max(s.y, e.y)};
    if (!IsContourArc(r)) return b;
    // The arc's extremes along the axes that lie within its range.
    for (int k = 0; k < 4; ++k) {
        const double a = k * kHalfPi;
        double t = a;
        while (t < r.g4) t += kTwoPi;
        while (t >= r.g4 + kTwoPi) t -= kTwoPi;
        if (t > r.g5) continue;
        const double x = r.g1 + r.g3 * std::cos(a), y = r.g2 + r.g3 * std::sin(a);
        b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
    }
    return b;
}

// The records' boxes sorted by their left edge: a query walks them until they start right of it.
class BoxIndex {
public:
    explicit BoxIndex(std::span<const ContourRecord> records)
    {
        boxes_.reserve(records.size());
        for (const ContourRecord& r : records) boxes_.push_back(BoxOf(r));
        order_.resize(boxes_.size());
        std::iota(order_.begin(), order_.end(), 0);
        std::sort(order_.begin(), order_.end(), [&](int a, int b) { return boxes_[a].x0 < boxes_[b].x0; });
    }
    const Box& BoxAt(int i) const { return boxes_[static_cast<std::size_t>(i)]; }
    // Calls visit(j) for every record whose box comes within `margin` of `box`.
    template <typename Visit>
    void Near(const Box& box, double margin, Visit visit) const
    {
        for (const int j : order_) {
            const Box& b = boxes_[static_cast<std::size_t>(j)];
            if (b.x0 > box.x1 + margin) break;
            if (b.x1 < box.x0 - margin || b.y1 < box.y0 - margin || b.y0 > box.y1 + margin) continue;
            visit(j);
        }
    }

private:
    std::vector<Box> boxes_;
    std::vector<int> order_;
};

// ---- Meeting points of the lines and circles the records lie on ----

std::vector<Vec2> LineCircle(Vec2 p, Vec2 q, Vec2 c, double radius)
{
    const Vec2 d = Unit(q - p);
    const Vec2 f = p - c;
    const double b = Dot(f, d), h = b * b - (Dot(f, f) - radius * radius);
    const double slack = 2 * radius * kTouchDistance; // a line that passes this close touches
    if (h < -slack) return {};
    if (h <= slack) return {p + (-b) * d};
    const double s = std::sqrt(h);
    return {p + (-b - s) * d, p + (-b + s) * d};
}

std::vector<Vec2> CircleCircle(Vec2 c1, double r1, Vec2 c2, double r2)
{
    const double d = Length(c2 - c1);
    if (d < 1e-12) return {};
    if (d > r1 + r2 + kTouchDistance || d < std::fabs(r1 - r2) - kTouchDistance) return {};
    const Vec2 u = (1.0 / d) * (c2 - c1);
    const double a = (d * d + r1 * r1 - r2 * r2) / (2 * d);
    const double h2 = r1 * r1 - a * a;
    const Vec2 m = c1 + a * u;
    if (h2 <= 0) return {m};
    const double h = std::sqrt(h2);
    return {m + h * Left(u), m + (-h) * Left(u)};
}

std::vector<Vec2> CarrierMeetings(const ContourRecord& a, const ContourRecord& b)
{
    if (IsLine(a) && IsLine(b)) {
        const Vec2 p{a.g1, a.g2}, d = Vec2{a.g3, a.g4} - p, q{b.g1, b.g2}, e = Vec2{b.g3, b.g4} - q;
        const double den = Cross(d, e);
        if (std::fabs(den) < 1e-12 * Length(d) * Length(e)) return {};
        return {p + (Cross(q - p, e) / den) * d};
    }
    if (IsLine(a)) return LineCircle({a.g1, a.g2}, {a.g3, a.g4}, {b.g1, b.g2}, b.g3);
    if (IsLine(b)) return LineCircle({b.g1, b.g2}, {b.g3, b.g4}, {a.g1, a.g2}, a.g3);
    return CircleCircle({a.g1, a.g2}, a.g3, {b.g1, b.g2}, b.g3);
}


// ---- Whether an outline is simple ----

// Neighbours a and b meet at the joints given: they touch anywhere else, or run back over each
// other from a joint.
bool NeighboursTouch(const ContourRecord& a, const ContourRecord& b, std::span<const Vec2> joints)
{
    const auto nearJoint = [&](Vec2 p, double distance) {
        return std::any_of(joints.begin(), joints.end(), [&](Vec2 j) { return Length(p - j) <= distance; });
    };
    // Running back: an end of one that is no joint lies on the other.
    const auto endOn = [&](const ContourRecord& from, const ContourRecord& on) {
        for (const Vec2 p : {StartOf(from), EndOf(from)})
            if (!nearJoint(p, kTouchDistance) && PointRecordDistance(on, p) <= kTouchDistance) return true;
        return false;
    };
    if (endOn(a, b) || endOn(b, a)) return true;
    // Meeting again away from the joints.
    for (const Vec2 p : CarrierMeetings(a, b))
        if (!nearJoint(p, kTinyRecordLength / 2) && PointRecordDistance(a, p) <= kTouchDistance &&
            PointRecordDistance(b, p) <= kTouchDistance)
            return true;
    return false;
}


std::vector<ContourRecord> WriteCompensatedJoints(std::span<const ContourRecord> outline, bool closed, bool toolLeft,
                                                  double r, double digit, std::vector<bool>& asDrawn);

} // namespace

namespace {

// Where the lines through two line records meet, when they meet within kTinyRecordLength of the
// first one's end and of the second one's start: there both take the gap between them and keep
// their directions. (Moving one line's end onto the other's start turns the line by the gap over
// its length; its offset by a tool r then moves by r times that at its far end, which on a small
// part with a large tool is more than the post's last digit.)
bool LinesMeetNear(const ContourRecord& a, const ContourRecord& b, Vec2& at)
{
    const Vec2 p = EndOf(a), q = StartOf(b);
    const Vec2 u = p - StartOf(a), v = EndOf(b) - q;
    const double lu = Length(u), lv = Length(v);
    if (lu <= 0 || lv <= 0) return false;
    const double turn = Cross(u, v) / (lu * lv);
    if (std::fabs(turn) < 1e-3) return false; // (nearly parallel: they meet far off, if at all)
    at = p + (Cross(q - p, v) / Cross(u, v)) * u;
    return Length(at - p) <= kTinyRecordLength && Length(at - q) <= kTinyRecordLength;
}

// Where the line through a line record meets the circle of an arc record beside it, when it meets
// it within kTinyRecordLength of the line's end at the joint (its start when the line follows the
// arc) and of the arc's end there: there both take the gap between them, the line keeping its
// direction and the arc its circle (for the reason above).
bool LineMeetsArcNear(const ContourRecord& line, const ContourRecord& arc, bool lineFollows, Vec2& at)
{
    const Vec2 p = lineFollows ? StartOf(line) : EndOf(line), q = lineFollows ? EndOf(arc) : StartOf(arc);
    const Vec2 u = Unit(EndOf(line) - StartOf(line)), w = p - Vec2{arc.g1, arc.g2};
    if (Length(u) <= 0) return false;
    const double half = Dot(u, w), c = Dot(w, w) - arc.g3 * arc.g3, disc = half * half - c;
    if (disc < 0) return false;
    // The crossing nearer the joint along the line.
    const double root = std::sqrt(disc), t = std::fabs(-half - root) < std::fabs(-half + root) ? -half - root : -half + root;
    at = p + t * u;
    return Length(at - p) <= kTinyRecordLength && Length(at - q) <= kTinyRecordLength;
}

// How far the line record's end (its start with `atStart`) moves off the line it lies on when it is
// moved to Q. The line turns about its other end, so no point of it moves farther.
double TurnShift(const ContourRecord& line, bool atStart, Vec2 q)
{
    const Vec2 s = StartOf(line), e = EndOf(line), d = e - s;
    const double length = Length(d);
    if (length <= 0) return Length(q - (atStart ? s : e));
    return std::fabs(Cross((1.0 / length) * d, q - (atStart ? s : e)));
}

// Whether neighbours P and N of a short record T, left as P2 and N2 by a fold, keep the outline
// within kTouchDistance of where it was: T's ends lie that near the new neighbours, the new joint
// that near the old records, and a line turned about its far end (an arc keeps its circle) moves
// that little. Farther, the cut beside them moves as far (a line turned to meet the arc beyond a
// riser 0.008 high took the wire 0.006 into the wall; a riser 0.0098 long folded into a concave
// arc's circle took it 0.004 in).
bool FoldKeepsOutline(const ContourRecord& p, const ContourRecord& t, const ContourRecord& n, const ContourRecord& p2,
                      const ContourRecord& n2)
{
    const auto nearNew = [&](Vec2 q) {
        return std::min(PointRecordDistance(p2, q), PointRecordDistance(n2, q)) <= kTouchDistance;
    };
    const Vec2 joint = EndOf(p2);
    const double old = std::min({PointRecordDistance(p, joint), PointRecordDistance(t, joint), PointRecordDistance(n, joint)});
    return nearNew(StartOf(t)) && nearNew(EndOf(t)) && old <= kTouchDistance &&
           (!IsLine(p) || TurnShift(p, false, joint) <= kTouchDistance) &&
           (!IsLine(n) || TurnShift(n, true, StartOf(n2)) <= kTouchDistance);
}

// Moves the arc record's start (or end) of travel along its circle to the direction of P, the short
// way round from where it was.
void MoveArcTravelEnd(ContourRecord& arc, bool atStart, Vec2 p)
{
    double& angle = (arc.kind == ContourArcCw) != atStart ? arc.g4 : arc.g5;
    angle += std::remainder(std::atan2(p.y - arc.g2, p.x - arc.g1) - angle, 2 * kPi);
}

} // namespace

void FoldTinyRecords(std::vector<ContourRecord>& records, bool closed)
{
    const auto setStart = [](ContourRecord& r, Vec2 p) { r.g1 = p.x, r.g2 = p.y; };
    const auto setEnd = [](ContourRecord& r, Vec2 p) { r.g3 = p.x, r.g4 = p.y; };
    std::size_t k = closed ? 1 : 0;
    while (k < records.size() && records.size() > (closed ? 2u : 1u)) {
        const ContourRecord& tiny = records[k];
        if (!IsCut(tiny) || RecordLength(tiny) >= kTinyRecordLength) {
            ++k;
            continue;
        }
        const std::size_t n = records.size();
        const bool end = !closed && (k == 0 || k == n - 1);
        if (!end) {
            ContourRecord& previous = records[k - 1];
            ContourRecord& next = records[(k + 1) % n];
            // The neighbours as each fold would leave them, tried in turn: both taken to where they
            // meet keeping their courses, else one line's end moved onto the other's.
            const Vec2 a = StartOf(tiny), b = EndOf(tiny);
            ContourRecord before = previous, after = next;
            const auto tryFold = [&](int way) {
                before = previous, after = next;
                Vec2 meet{};
                if (way == 0 && IsLine(previous) && IsLine(next) && LinesMeetNear(previous, next, meet)) {
                    setEnd(before, meet);
                    setStart(after, meet);
                } else if (way == 1 && IsLine(previous) && IsContourArc(next) && LineMeetsArcNear(previous, next, false, meet)) {
                    setEnd(before, meet);
                    MoveArcTravelEnd(after, true, meet);
                } else if (way == 2 && IsContourArc(previous) && IsLine(next) && LineMeetsArcNear(next, previous, true, meet)) {
                    setStart(after, meet);
                    MoveArcTravelEnd(before, false, meet);
                } else if (way == 3 && IsLine(previous)) {
                    setEnd(before, b);
                } else if (way == 4 && IsLine(next)) {
                    setStart(after, a);
                } else {
                    return false;
                }
                return FoldKeepsOutline(previous, tiny, next, before, after);
            };
            int way = 0;
            while (way < 5 && !tryFold(way)) ++way;
            if (way == 5) {
                // Between two arcs, or where no fold keeps the outline where it was: kept.
                ++k;
                continue;
            }
            previous = before;
            next = after;
            ContourRecord* taker = way == 2 || way == 4 ? &next : &previous;
            if (taker->note < 0) taker->note = tiny.note;
        }
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(k));
        // The line that took the gap may have become short itself.
        k = k > (closed ? 1u : 0u) ? k - 1 : k;
    }
}

bool PiecesOfOneElement(const ContourRecord& a, const ContourRecord& b)
{
    if (a.kind != b.kind || !IsCut(a) || a.note >= 0 || b.note >= 0) return false;
    const Vec2 joint = EndOf(a);
    if (Length(StartOf(b) - joint) > kPieceDeviation) return false;
    if (IsLine(a)) {
        // Both ends of the joint inside the line from a's start to b's end, and on it.
        const Vec2 s = StartOf(a), e = EndOf(b), d = e - s;
        const double length = Length(d);
        if (length <= 0) return false;
        const Vec2 u = (1.0 / length) * d;
        for (const Vec2 p : {joint, StartOf(b)}) {
            const double along = Dot(p - s, u);
            if (along <= 0 || along >= length || std::fabs(Cross(u, p - s)) > kPieceDeviation) return false;
        }
        return true;
    }
    // One circle, b's ends and middle on it, and the two together less than a whole turn. (A short
    // arc of another circle that meets a's circle at a tangent joint also lies within a hair of it
    // near the joint: joined to a it would carry a's circle past the place where the two circles
    // meet, and the next record, still on its own circle, would start beyond that place.)
    if (b.g5 - b.g4 + a.g5 - a.g4 >= kTwoPi) return false;
    const Vec2 centre{a.g1, a.g2};
    if (Length(Vec2{b.g1, b.g2} - centre) > kPieceDeviation || std::fabs(b.g3 - a.g3) > kPieceDeviation) return false;
    const double middle = (b.g4 + b.g5) / 2;
    for (const Vec2 p : {StartOf(b), EndOf(b), Vec2{b.g1 + b.g3 * std::cos(middle), b.g2 + b.g3 * std::sin(middle)}})
        if (std::fabs(Length(p - centre) - a.g3) > kPieceDeviation) return false;
    return true;
}

void JoinElementPieces(std::vector<ContourRecord>& records, bool closed)
{
    // a followed by b as one record, keeping a's slot, note and circle.
    const auto join = [](ContourRecord& a, const ContourRecord& b) {
        if (IsLine(a)) {
            a.g3 = b.g3, a.g4 = b.g4;
            return;
        }
        // The far end of b seen from a's centre, as far round from a's start as the two sweep.
        const Vec2 far = EndOf(b);
        const double sweep = (a.g5 - a.g4) + (b.g5 - b.g4);
        double angle = std::atan2(far.y - a.g2, far.x - a.g1);
        if (a.kind == ContourArcCcw) {
            const double aim = a.g4 + sweep;
            a.g5 = angle + std::round((aim - angle) / kTwoPi) * kTwoPi;
        } else {
            const double aim = a.g5 - sweep;
            a.g4 = angle + std::round((aim - angle) / kTwoPi) * kTwoPi;
        }
        // As drawn arcs keep their angles: the end within (0, 2π].
        const double turns = std::ceil(a.g5 / kTwoPi) - 1;
        a.g4 -= turns * kTwoPi;
        a.g5 -= turns * kTwoPi;
    };
    // The joints inside each line joined so far: the longer line must still pass them all.
    std::vector<std::vector<Vec2>> joints(records.size());
    const auto passes = [&](std::size_t a, std::size_t b) {
        if (!PiecesOfOneElement(records[a], records[b])) return false;
        if (!IsLine(records[a])) return true; // arcs keep a's circle
        const Vec2 s = StartOf(records[a]), u = Unit(EndOf(records[b]) - s);
        for (const std::vector<Vec2>* run : {&joints[a], &joints[b]})
            for (const Vec2 j : *run)
                if (std::fabs(Cross(u, j - s)) > kPieceDeviation) return false;
        return true;
    };
    const auto take = [&](std::size_t a, std::size_t b) { // b's joints and the new one into a
        joints[a].push_back(EndOf(records[a]));
        joints[a].insert(joints[a].end(), joints[b].begin(), joints[b].end());
        join(records[a], records[b]);
    };
    std::size_t k = 0;
    while (k + 1 < records.size()) {
        if (passes(k, k + 1)) {
            take(k, k + 1);
            records.erase(records.begin() + static_cast<std::ptrdiff_t>(k) + 1);
            joints.erase(joints.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        } else {
            ++k;
        }
    }
    // Across the closing joint: the last record goes into the first, which starts where it started.
    while (closed && records.size() > 2 && passes(records.size() - 1, 0)) {
        const std::size_t last = records.size() - 1;
        const std::int32_t slot = records.front().entity;
        take(last, 0);
        records.front() = records[last];
        records.front().entity = slot;
        joints.front() = joints[last];
        records.pop_back();
        joints.pop_back();
    }
}

void TidyTracedOutline(bool closed)
{
    ContourListRecord& list = ContourList();
    const std::span<const ContourRecord> traced = TracedRecords();
    std::vector<ContourRecord> records(traced.begin(), traced.end());
    JoinElementPieces(records, closed);
    FoldTinyRecords(records, closed);
    std::copy(records.begin(), records.end(), list.ContourElements.begin());
    list.ContourCount = static_cast<std::int32_t>(records.size());
}

bool OutlineIsSimple(std::span<const ContourRecord> outline, bool closed)
{
    const int n = static_cast<int>(outline.size());
    const BoxIndex index(outline);
    for (int i = 0; i < n; ++i) {
        const ContourRecord& a = outline[static_cast<std::size_t>(i)];
        if (!IsCut(a)) continue;
        bool touches = false;
        index.Near(index.BoxAt(i), kTouchDistance, [&](int j) {
            if (touches || j <= i) return;
            const ContourRecord& b = outline[static_cast<std::size_t>(j)];
            if (!IsCut(b)) return;
            const bool follows = j == i + 1, closes = closed && i == 0 && j == n - 1;
            if (follows && closes) { // two records that close on each other
                const Vec2 joints[] = {EndOf(a), StartOf(a)};
                touches = NeighboursTouch(a, b, joints);
            } else if (follows) {
                const Vec2 joint[] = {EndOf(a)};
                touches = NeighboursTouch(a, b, joint);
            } else if (closes) {
                const Vec2 joint[] = {StartOf(a)};
                touches = NeighboursTouch(b, a, joint);
            } else {
                touches = RecordDistance(a, b) <= kTouchDistance;
            }
        });
        if (touches) return false;
    }
    return true;
}

bool TracedOutlineIsSimple(bool closed) { return OutlineIsSimple(TracedRecords(), closed); }

CompensationFault CompensatedPathFault(std::span<const ContourRecord> outline, bool closed, bool toolLeft, double r,
                                       double least)
{
    std::vector<ContourRecord> drawn;
    for (const ContourRecord& rec : outline)
        if (IsCut(rec)) drawn.push_back(rec);
    if (drawn.empty() || r <= 0) return CompensationFault::None;
    // The outline as the program writes it: pieces the tool cannot stand beside left out where
    // their neighbours can be written meeting. Its set-offs, cut back at its concave joints.
    const PassedOver passed = PassOverUnreachablePieces(drawn, closed, toolLeft, r, least);
    switch (passed.fault) {
    case SetOffTrim::Fault::None: break;
    case SetOffTrim::Fault::ArcTooSmall: return CompensationFault::ArcTooSmall;
    case SetOffTrim::Fault::UsedUp:
    case SetOffTrim::Fault::NoMeeting: return CompensationFault::Narrow;
    }
    const std::vector<ContourRecord>& records = passed.records;
    SetOffTrim trim = TrimSetOffs(records, closed, toolLeft, r);
    std::vector<SetOff>& pieces = trim.pieces;
    const std::size_t n = records.size();

    // The path goes round a convex corner on an arc about it. At a joint that barely turns the
    // control does not: where the program writes it as drawn, an arc after it starts where the part
    // before ended, off its own radius, and draws a spiral to its end (kept in `spiral` with its
    // start). Where the program moves such a joint, the tool comes onto the arc's own set-off path.
    std::vector<bool> asDrawn;
    WriteCompensatedJoints(records, closed, toolLeft, r, least / kPrintedLeast, asDrawn);
    std::vector<ContourRecord> path;
    std::vector<std::optional<Vec2>> spiral(n);
    const std::size_t corners = closed ? n : n - 1;
    for (std::size_t i = 0; i < corners; ++i) {
        const std::size_t j = (i + 1) % n;
        const Vec2 tin = TravelTangent(records[i], true), tout = TravelTangent(records[j], false);
        const double turn = toolLeft ? Cross(tin, tout) : -Cross(tin, tout);
        if (std::fabs(turn) <= kTangentCross && Dot(tin, tout) > 0) continue; // smooth
        const Vec2 v = EndOf(records[i]);
        if (IsContourArc(records[j]) && asDrawn[i] && std::fabs(std::atan2(turn, Dot(tin, tout))) < kControlCornerTolerance)
            spiral[j] = v + r * ToolSide(tin, toolLeft);
        if (turn <= kTangentCross) { // convex: round the corner
            const Vec2 p = v + r * ToolSide(tin, toolLeft), q = v + r * ToolSide(tout, toolLeft);
            path.push_back(ArcRecord(v.x, v.y, r, toolLeft ? q.x : p.x, toolLeft ? q.y : p.y, toolLeft ? p.x : q.x,
                                     toolLeft ? p.y : q.y, true));
        }
    }
    for (const SetOff& piece : pieces)
        if (piece.to > piece.from) path.push_back(TrimmedSetOff(piece));

    // Every part of the path keeps r from the whole outline as drawn; a spiral (bounded by the arc of
    // its start's radius) as much as the control takes off at the joints it runs through unrounded.
    const BoxIndex index(drawn);
    const auto keeps = [&](const ContourRecord& p, double least) {
        bool close = false;
        index.Near(BoxOf(p), r, [&](int j) {
            if (!close) close = RecordDistance(p, drawn[static_cast<std::size_t>(j)]) < least;
        });
        return !close;
    };
    for (const ContourRecord& p : path)
        if (!keeps(p, r - 2 * kTouchDistance)) return CompensationFault::Interferes;
    for (std::size_t j = 0; j < n; ++j) {
        if (!spiral[j] || pieces[j].to <= pieces[j].from) continue;
        ContourRecord bound = TrimmedSetOff(pieces[j]);
        bound.g3 = Length(*spiral[j] - Vec2{bound.g1, bound.g2});
        if (!keeps(bound, r - ControlStraightJointCut(r) - 2 * kTouchDistance)) return CompensationFault::Interferes;
    }
    return CompensationFault::None;
}

const char* CompensationRefusal(CompensationFault fault)
{
    switch (fault) {
    case CompensationFault::ArcTooSmall: return kArcSmallerThanTool;
    case CompensationFault::Narrow: return kNarrowerThanTool;
    case CompensationFault::Interferes: return kToolRunsIntoOutline;
    case CompensationFault::None: break;
    }
    return nullptr;
}

namespace {

// Joints that turn by less than this (radians) are written for the control's straight run: its
// corner tolerance, and a margin for the turn it reads from the rounded numbers. Where the control
// takes such a joint as a corner after all, the moved joint keeps the tool as far: round a convex
// one it swings about a point outside the element before, and into a concave one it stops short.
constexpr double kStraightJointTurn = kControlCornerTolerance + 0.01;
// The most (mm) an arc's written start may lie off its circle where its joint is moved onto the
// element before: half of what the control takes as one radius at an arc's start and end.
constexpr double kMovedArcStartOff = 0.0125;



bool WrittenForStraightRun(double turn) { return std::fabs(turn) > kTangentCross && std::fabs(turn) < kStraightJointTurn; }

// The arc with its travel end (or start) moved round its circle to p's angle: false where that
// leaves less than kTinyRecordLength of it.
bool ArcEndNear(ContourRecord& arc, Vec2 p, bool atEnd)
{
    double& angle = (arc.kind == ContourArcCcw) == atEnd ? arc.g5 : arc.g4;
    angle += std::remainder(std::atan2(p.y - arc.g2, p.x - arc.g1) - angle, kTwoPi);
    return (arc.g5 - arc.g4) * arc.g3 >= kTinyRecordLength;
}

// The point of the record's line or circle nearest p: on a line its foot, on a circle the point in
// p's direction.
Vec2 NearestOnCarrier(const ContourRecord& record, Vec2 p)
{
    if (IsLine(record)) {
        const Vec2 s = StartOf(record), d = TravelTangent(record, true);
        return s + Dot(p - s, d) * d;
    }
    const Vec2 c{record.g1, record.g2};
    return c + record.g3 * Unit(p - c);
}

// The record with its travel end moved along its own line or circle to the point p of it: false
// where that leaves less than kTinyRecordLength of it.
bool EndNear(ContourRecord& record, Vec2 p)
{
    if (!IsLine(record)) return ArcEndNear(record, p, true);
    record.g3 = p.x, record.g4 = p.y;
    return Dot(p - StartOf(record), TravelTangent(record, true)) >= kTinyRecordLength;
}

// How far round (radians) the tool standing at `stand` lies before the written start `start` of
// `arc`, seen from its centre along the arc's travel: positive where the tool, running the arc
// from there to its end, turns further than written.
double StraightRunLead(Vec2 stand, Vec2 start, const ContourRecord& arc)
{
    const Vec2 c{arc.g1, arc.g2};
    const double lead = std::remainder(std::atan2(start.y - c.y, start.x - c.x) - std::atan2(stand.y - c.y, stand.x - c.x),
                                       kTwoPi);
    return arc.kind == ContourArcCcw ? lead : -lead;
}

// Where the paths of `before` and `after`, set off by `apart` to the tool's side, meet nearest the
// point `apart` aside of the end of `before`; none where they do not meet within the reach of a
// joint that barely turns, or a concave arc is no larger than `apart`.
std::optional<Vec2> SetOffMeeting(const ContourRecord& before, const ContourRecord& after, bool toolLeft, double apart)
{
    SetOff from, to;
    if (!SetOffOf(before, toolLeft, apart, from) || !SetOffOf(after, toolLeft, apart, to)) return {};
    const Vec2 stand = EndOf(before) + apart * ToolSide(TravelTangent(before, true), toolLeft);
    std::optional<Vec2> meet;
    for (const Vec2 m : CarrierCrossings(from.carrier, to.carrier))
        if (!meet || Length(m - stand) < Length(*meet - stand)) meet = m;
    if (!meet || Length(*meet - stand) > apart * std::tan(kStraightJointTurn)) return {};
    return meet;
}

// The rounding of RoundConcaveArcJoint with a radius of `round` at most.
std::optional<ContourRecord> RoundConcaveArcJointBy(std::vector<ContourRecord>& moves, std::size_t i, std::size_t j,
                                                    bool toolLeft, double r, double round)
{
    ContourRecord before = moves[i], arc = moves[j];
    for (const ContourRecord* record : {&before, &arc})
        if (IsContourArc(*record) && (record->kind == ContourArcCcw) == toolLeft)
            round = std::min(round, 0.5 * (r + record->g3));
    const std::optional<Vec2> centre = SetOffMeeting(before, arc, toolLeft, round);
    if (!centre) return {};
    const Vec2 q = NearestOnCarrier(before, *centre), p = NearestOnCarrier(arc, *centre);
    if (!EndNear(before, q) || !ArcEndNear(arc, p, false)) return {};
    ContourRecord rounding = ArcRecord(centre->x, centre->y, round, q.x, q.y, p.x, p.y, toolLeft);
    const double sweep = rounding.g5 - rounding.g4;
    if (sweep * round < kTinyRecordLength || sweep > kHalfPi) return {};
    rounding.entity = before.entity;
    moves[i] = before;
    moves[j] = arc;
    return rounding;
}

// How long a rounding arc is at least (mm) where it can be: a shorter one, once its ends are
// printed to two places, may point so far off its drawn direction that the control takes its ends
// for corners. It leaves no more than its length times the turn over 8 in the corner.
constexpr double kLeastRoundingLength = 0.3;

// Rounds the concave joint between moves[i] and the arc moves[j] that barely turns by an arc
// touching both, of a radius a half larger than the tool's, or larger where that makes the arc at
// least kLeastRoundingLength long (less where a concave neighbour is smaller): the control, running
// straight through a joint, starts an arc from where the tool stands, and only at a joint with no
// turn does that lie on the arc's set-off circle. Gives back the rounding arc, to be written
// between them, whose ends the two moves now reach; none where an element would grow too short
// (the joint then stays as drawn).
std::optional<ContourRecord> RoundConcaveArcJoint(std::vector<ContourRecord>& moves, std::size_t i, std::size_t j,
                                                  bool toolLeft, double r)
{
    const double turn = std::fabs(JointTurn(moves[i], moves[j]));
    // Where even the tool's rounding would be too short to write, the joint stays as drawn.
    const double usual = 1.5 * r;
    if (usual * turn < kTinyRecordLength) return {};
    for (const double round : {std::max(usual, kLeastRoundingLength / turn), usual}) {
        std::optional<ContourRecord> rounding = RoundConcaveArcJointBy(moves, i, j, toolLeft, r, round);
        if (rounding) return rounding;
    }
    return {};
}

// Moves the joint between moves[i] and moves[j] (drawn as `after`) where the tool, set off from
// the move before, meets the set-off path of the move after. A line after starts there. An arc
// after keeps its centre and starts at that point's angle, its written start off its circle by
// about r (1 - cos turn): the control, running straight through, takes the tool from where it
// stands, on the arc's set-off circle, round to the end; where it takes the joint as a corner after
// all, it swings the tool round outside that circle. That holds at a convex joint: at a concave one
// the control works out the corner (and later the arc's moved end) from the written start as
// though it lay on the circle, so a concave joint into an arc is rounded instead
// (RoundConcaveArcJoint), by the arc given back.
std::optional<ContourRecord> MoveStraightJoint(std::vector<ContourRecord>& moves, std::size_t i, std::size_t j,
                                               const ContourRecord& after, bool toolLeft, double r)
{
    ContourRecord& before = moves[i];
    const double turn = JointTurn(before, after);
    if (!WrittenForStraightRun(turn)) return {};
    if (IsContourArc(after) && (toolLeft ? turn > 0 : turn < 0)) return RoundConcaveArcJoint(moves, i, j, toolLeft, r);
    const std::optional<Vec2> meet = SetOffMeeting(before, after, toolLeft, r);
    if (!meet) return {};
    // The joint the tool stands beside there, on the move before.
    ContourRecord moved = before;
    const Vec2 p = NearestOnCarrier(before, *meet);
    if (!EndNear(moved, p)) return {};
    if (IsLine(after)) {
        if (Length(EndOf(moves[j]) - p) < kTinyRecordLength) return {};
        before = moved;
        moves[j].g1 = p.x, moves[j].g2 = p.y;
        return {};
    }
    // The tool stands off the joint's radius of the arc, on its set-off circle: seen from its centre,
    // it runs round further or less far than written. Where it would stand past the arc's middle,
    // the joint stays as drawn (an arc it runs further round is written in two, see
    // SplitLongRunArcs).
    ContourRecord arc = moves[j];
    const Vec2 c{arc.g1, arc.g2};
    if (std::fabs(Length(p - c) - arc.g3) > kMovedArcStartOff || !ArcEndNear(arc, p, false) ||
        StraightRunLead(*meet, p, arc) < -0.5 * (arc.g5 - arc.g4))
        return {};
    before = moved;
    moves[j] = arc;
    return {};
}

// How far round (radians) the printed numbers may move the tool's place on the set-off circle of
// `arc` from where the exact ones put it, the tool standing r aside of the end of `before`, under a
// post whose last digit is `digit` (0: exact numbers): that end printed up to half a digit off along
// x and y, the arc's centre up to a digit off (as its I and J words, or its R word, give it), and
// the direction the tool is set off square to turned by the two ends' errors over a line's length
// (an arc's radius). Beside a concave arc barely larger than the tool that circle is all but a
// point, and a digit moves the tool's place round it by a wide angle.
double PrintedLeadDrift(const ContourRecord& before, const ContourRecord& arc, bool toolLeft, double r, double digit)
{
    if (digit <= 0) return 0;
    const double point = std::sqrt(0.5) * digit;
    const double span = IsLine(before) ? Length(EndOf(before) - StartOf(before)) : before.g3;
    const double setOff = (arc.kind == ContourArcCcw) == toolLeft ? arc.g3 - r : arc.g3 + r;
    const double drift = point + digit + (span > 0 ? 2 * point * r / span : r);
    return setOff > drift ? drift / setOff : kPi;
}

// Where the tool, running straight into `arc` from where it stands (r aside of the end of the
// move before), turns further round than the arc is written by more than the control lets a held
// arc turn (less the margin for the rounded numbers: the turn it may read off them, or how far
// they may move the tool's place round the arc, PrintedLeadDrift, where that is more), the arc is
// written as two arcs of its circle meeting at its middle: the control runs straight through their
// joint, which does not turn, and takes the second from its written start, so that the move after
// may fix its end. An arc whose halves would be shorter than kLeastRoundingLength stays whole.
void SplitLongRunArcs(std::vector<ContourRecord>& written, bool closed, bool toolLeft, double r, double digit)
{
    const std::size_t n = written.size();
    std::size_t room = n < static_cast<std::size_t>(ContourTraceLimit) ? ContourTraceLimit - n : 0;
    const double turnMargin = kStraightJointTurn - kControlCornerTolerance;
    std::vector<ContourRecord> split;
    for (std::size_t k = 0; k < n; ++k) {
        const ContourRecord& arc = written[k];
        if (k == 0 && !closed) {
            split.push_back(arc);
            continue;
        }
        const ContourRecord& before = written[k == 0 ? n - 1 : k - 1];
        const double sweep = arc.g5 - arc.g4;
        if (room == 0 || !IsContourArc(arc) || std::fabs(JointTurn(before, arc)) >= kStraightJointTurn ||
            0.5 * sweep * arc.g3 < kLeastRoundingLength) {
            split.push_back(arc);
            continue;
        }
        const Vec2 stand = EndOf(before) + r * ToolSide(TravelTangent(before, true), toolLeft);
        const double margin = std::max(turnMargin, PrintedLeadDrift(before, arc, toolLeft, r, digit));
        if (StraightRunLead(stand, EndOf(before), arc) <= kControlSweepSlack - margin) {
            split.push_back(arc);
            continue;
        }
        ContourRecord first = arc, second = arc;
        const double middle = arc.g4 + 0.5 * sweep;
        (arc.kind == ContourArcCcw ? first.g5 : first.g4) = middle;
        (arc.kind == ContourArcCcw ? second.g4 : second.g5) = middle;
        second.note = -1;
        split.push_back(first);
        split.push_back(second);
        --room;
    }
    written = std::move(split);
}

// The moves of CompensatedProgramMoves, printed to `digit` (0: exact), and for each joint (after the
// record of its index) whether it stays as drawn.
std::vector<ContourRecord> WriteCompensatedJoints(std::span<const ContourRecord> outline, bool closed, bool toolLeft,
                                                  double r, double digit, std::vector<bool>& asDrawn)
{
    std::vector<ContourRecord> moves(outline.begin(), outline.end());
    const std::size_t n = moves.size();
    asDrawn.assign(n, true);
    if (r <= 0 || n < 2) return moves;
    // Moving a joint turns the line after it, and with it where the tool stands at that line's end:
    // the joints are taken in the travel's order, from one that turns no line (a joint into an
    // arc, or one that stays as drawn). Where every joint of a closed outline moves a line, the
    // first is taken once more after the last.
    std::size_t first = 0, count = closed ? n : n - 1;
    if (closed) {
        count = n + 1;
        for (std::size_t k = 0; k < n; ++k) {
            const ContourRecord& after = outline[(k + 1) % n];
            if (!IsLine(after) || !WrittenForStraightRun(JointTurn(outline[k], after))) {
                first = k + 1;
                count = n;
                break;
            }
        }
    }
    // The arcs that round joints are written after the move before them, while the list has room.
    std::vector<std::optional<ContourRecord>> rounding(n);
    std::size_t room = n < static_cast<std::size_t>(ContourTraceLimit) ? ContourTraceLimit - n : 0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = (first + k) % n, j = (i + 1) % n;
        if (rounding[i] || (room == 0 && IsContourArc(outline[j]))) continue;
        const ContourRecord was = moves[i];
        rounding[i] = MoveStraightJoint(moves, i, j, outline[j], toolLeft, r);
        if (rounding[i]) --room;
        if (rounding[i] || !(moves[i] == was)) asDrawn[i] = false;
    }
    std::vector<ContourRecord> written;
    for (std::size_t k = 0; k < n; ++k) {
        written.push_back(moves[k]);
        if (rounding[k]) written.push_back(*rounding[k]);
    }
    SplitLongRunArcs(written, closed, toolLeft, r, digit);
    return written;
}

} // namespace

std::vector<ContourRecord> CompensatedProgramMoves(std::span<const ContourRecord> outline, bool closed, bool toolLeft,
                                                   double r, double least)
{
    std::vector<bool> asDrawn;
    const PassedOver passed = PassOverUnreachablePieces(outline, closed, toolLeft, r, least);
    return WriteCompensatedJoints(passed.records, closed, toolLeft, r, least / kPrintedLeast, asDrawn);
}
