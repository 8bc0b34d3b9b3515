#include "cam/UnreachablePieces.h"

#include "drafting/RecordGeometry.h"
#include "model/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace {

using Fault = SetOffTrim::Fault;

// How long the set-off of a line written to a point the tool swings round is: a fifth of the tool
// radius, at most 0.2 mm. The tool comes up to a place that far from touching both the neighbour and
// the point (its distance from the point is the hypotenuse of the radius and that length); it stops
// short of the place where it would touch both by about the square of that length over twice the
// radius, and leaves a sliver of about the square of that much over twice the radius.
double BridgeLength(double r) { return std::min(0.2 * r, 0.2); }

Vec2 StartVec(const ContourRecord& r)
{
    const WorldPoint p = RecordStart(r);
    return {p.x, p.y};
}
Vec2 EndVec(const ContourRecord& r)
{
    const WorldPoint p = RecordEnd(r);
    return {p.x, p.y};
}

bool TowardsTool(double turn, bool toolLeft) { return toolLeft ? turn > kTangentCross : turn < -kTangentCross; }
bool AwayFromTool(double turn, bool toolLeft) { return TowardsTool(-turn, toolLeft); }

// The arc's travel start or end moved round its circle, the short way, to p's direction: false where
// that leaves less than kTinyRecordLength of it or more than a whole turn.
bool ArcTravelEndTo(ContourRecord& arc, Vec2 p, bool atEnd)
{
    double& angle = (arc.kind == ContourArcCcw) == atEnd ? arc.g5 : arc.g4;
    angle += std::remainder(std::atan2(p.y - arc.g2, p.x - arc.g1) - angle, kTwoPi);
    const double sweep = arc.g5 - arc.g4;
    return sweep * arc.g3 >= kTinyRecordLength && sweep < kTwoPi;
}

// The record's travel end (or start) moved along its own line or circle to p, which lies on it:
// false where the record would run backwards or grow shorter than kTinyRecordLength.
bool TravelEndTo(ContourRecord& record, Vec2 p, bool atEnd)
{
    if (IsContourArc(record)) return ArcTravelEndTo(record, p, atEnd);
    const Vec2 d = TravelTangent(record, true);
    if (atEnd) {
        if (Dot(p - StartVec(record), d) < kTinyRecordLength) return false;
        record.g3 = p.x, record.g4 = p.y;
    } else {
        if (Dot(EndVec(record) - p, d) < kTinyRecordLength) return false;
        record.g1 = p.x, record.g2 = p.y;
    }
    return true;
}

// The point of the record's line or circle nearest p.
Vec2 FootOnCarrier(const ContourRecord& record, Vec2 p)
{
    if (!IsContourArc(record)) {
        const Vec2 s = StartVec(record), d = TravelTangent(record, true);
        return s + Dot(p - s, d) * d;
    }
    const Vec2 c{record.g1, record.g2}, off = p - c;
    const double l = Length(off);
    return l > 0 ? c + (record.g3 / l) * off : c;
}

// The part of `part` (a record lying on the drawn outline, or beside which the tool runs) that a
// record written along it keeps where its travel end (or start) moves to p: cut back there, or whole
// where p lies beyond it.
ContourRecord PartKept(const ContourRecord& part, Vec2 p, bool atEnd)
{
    ContourRecord cut = part;
    return TravelEndTo(cut, p, atEnd) && RecordLength(cut) < RecordLength(part) ? cut : part;
}

// The part of a neighbour written meeting the other at a corner where the tool stands at `stand`:
// its part so far (a record along it) with that end moved to the foot of that place, drawn out to
// it where it lies beyond (the tool runs beside it up to there).
ContourRecord PartUpTo(const ContourRecord& part, Vec2 stand, bool atEnd)
{
    ContourRecord moved = part;
    return TravelEndTo(moved, FootOnCarrier(part, stand), atEnd) ? moved : part;
}

std::optional<Vec2> NearestOf(const std::vector<Vec2>& points, Vec2 to)
{
    std::optional<Vec2> best;
    for (const Vec2 p : points)
        if (!best || Length(p - to) < Length(*best - to)) best = p;
    return best;
}

// How far (mm) within its radius of a record left out the tool may stand: what rounding leaves of
// distances that should come out equal.
constexpr double kDroppedSlack = 1e-6;

// Where the tool keeps its radius from the records left out.
bool ClearOfDropped(std::span<const ContourRecord> dropped, Vec2 p, double r)
{
    for (const ContourRecord& d : dropped)
        if (PointRecordDistance(d, p.x, p.y) < r - kDroppedSlack) return false;
    return true;
}

// The records written in place of `before`, the piece and `after`.
// (`before` and `after` first and last, each moved along its own line or circle, and between them
// the lines written here, if any; where the tool stands at the corner they now make, when they meet.)
struct Replacement {
    std::vector<ContourRecord> records;
    std::optional<Vec2> stand;
};

// `before` and `after` drawn out or cut back to where their lines or circles cross, the tool then at
// P beside both.
std::optional<Replacement> MeetAtCrossing(const ContourRecord& before, std::span<const ContourRecord> dropped,
                                          const ContourRecord& after, Vec2 p, bool toolLeft, double r)
{
    if (!ClearOfDropped(dropped, p, r)) return {};
    const std::optional<Vec2> x = NearestOf(CarrierCrossings(before, after), 0.5 * (FootOnCarrier(before, p) + FootOnCarrier(after, p)));
    if (!x) return {};
    ContourRecord b = before, a = after;
    // (The joint written there turns towards the tool, which stands at P.)
    if (!TravelEndTo(b, *x, true) || !TravelEndTo(a, *x, false) || !TowardsTool(JointTurn(b, a), toolLeft)) return {};
    return Replacement{{b, a}, p};
}

// How much larger than the tool an arc written between neighbours whose lines or circles do not
// cross is (mm, at least; and a hundredth of the tool radius): the control takes a concave arc only
// where it is larger than the tool, by more than its printed numbers stray.
constexpr double kRoundingOver = 0.01;

// An arc written between `before` and `after` where their lines or circles do not cross, touching
// both, a hair larger than the tool: the tool runs round the hair of its own inside it.
std::optional<Replacement> RoundBetween(const ContourRecord& before, std::span<const ContourRecord> dropped,
                                        const ContourRecord& after, Vec2 p, bool toolLeft, double r)
{
    const double radius = r + std::max(kRoundingOver, 0.01 * r);
    SetOff from, to;
    if (!SetOffOf(before, toolLeft, radius, from) || !SetOffOf(after, toolLeft, radius, to)) return {};
    const std::optional<Vec2> c = NearestOf(CarrierCrossings(from.carrier, to.carrier), p);
    if (!c || Length(*c - p) > radius) return {};
    const Vec2 q = FootOnCarrier(before, *c), e = FootOnCarrier(after, *c);
    ContourRecord b = before, a = after;
    if (!TravelEndTo(b, q, true) || !TravelEndTo(a, e, false)) return {};
    ContourRecord rounding = ArcRecord(c->x, c->y, radius, q.x, q.y, e.x, e.y, toolLeft);
    const double sweep = rounding.g5 - rounding.g4;
    if (sweep * radius < kTinyRecordLength || sweep >= kPi) return {};
    rounding.entity = after.entity;
    // The tool inside it keeps its radius from what is left out.
    const double inner = radius - r;
    for (const double t : {0.0, 0.5, 1.0}) {
        const double angle = rounding.g4 + t * sweep;
        if (!ClearOfDropped(dropped, *c + inner * Vec2{std::cos(angle), std::sin(angle)}, r)) return {};
    }
    return Replacement{{b, rounding, a}, {}};
}

// A line written from `before` to the start V of `after`, where the joint turns away from the tool:
// the tool comes along `before` to T, a hair farther than its radius from V, runs the line's set-off
// (BridgeLength long) to W beside V and swings round V onto `after`.
std::optional<Replacement> BridgeTo(const ContourRecord& before, std::span<const ContourRecord> dropped,
                                    const ContourRecord& after, std::int32_t entity, bool toolLeft, double r)
{
    SetOff along;
    if (!SetOffOf(before, toolLeft, r, along)) return {};
    const Vec2 v = StartVec(after);
    const double share = BridgeLength(r), reach = std::hypot(r, share);
    // T: where the set-off of `before` first comes within `reach` of V.
    const ContourRecord ring{ContourArcCcw, -1, -1, v.x, v.y, reach, 0, kTwoPi};
    std::optional<Vec2> t;
    for (const Vec2 q : CarrierCrossings(along.carrier, ring))
        if (!t || AlongSetOff(along, q) < AlongSetOff(along, *t)) t = q;
    // (Where T lies past an end of `before`, the tool beside it stands beside nothing of it: its set-off
    // is used up, and it is left out in turn.)
    if (!t || !ClearOfDropped(dropped, *t, r)) return {};
    // W: where the line's set-off from T touches the tool's circle about V, V on its far side.
    const double base = std::atan2(t->y - v.y, t->x - v.x), spread = std::acos(r / reach);
    std::optional<Vec2> direction;
    for (const double a : {base + spread, base - spread}) {
        const Vec2 w = v + r * Vec2{std::cos(a), std::sin(a)};
        const Vec2 d = (1.0 / Length(w - *t)) * (w - *t);
        if (Dot(w - v, ToolSide(d, toolLeft)) > 0.5 * r && ClearOfDropped(dropped, w, r)) direction = d;
    }
    if (!direction) return {};
    // Q: where the line through V in that direction meets the line or circle of `before`.
    const ContourRecord bridgeLine = LineRecord(v.x - direction->x, v.y - direction->y, v.x, v.y);
    const std::optional<Vec2> q = NearestOf(CarrierCrossings(bridgeLine, before), FootOnCarrier(before, *t));
    if (!q || Dot(v - *q, *direction) < kTinyRecordLength) return {};
    ContourRecord b = before;
    if (!TravelEndTo(b, *q, true)) return {};
    ContourRecord bridge = LineRecord(q->x, q->y, v.x, v.y);
    bridge.entity = entity;
    if (!TowardsTool(JointTurn(b, bridge), toolLeft) || TowardsTool(JointTurn(bridge, after), toolLeft)) return {};
    return Replacement{{b, bridge, after}, {}};
}

// The same from the end U of `before`, where the joint turns away from the tool, to `after`: the
// three travelled backwards with the tool on the other side.
std::optional<Replacement> BridgeFrom(const ContourRecord& before, std::span<const ContourRecord> dropped,
                                      const ContourRecord& after, std::int32_t entity, bool toolLeft, double r)
{
    std::optional<Replacement> back =
        BridgeTo(ReversedRecord(after), dropped, ReversedRecord(before), entity, !toolLeft, r);
    if (!back) return {};
    return Replacement{{before, ReversedRecord(back->records[1]), ReversedRecord(back->records[0])}, {}};
}

// Leaves out records[k], with the lines written beside it before (a piece left out earlier stands
// there), its nearest drawn neighbours written meeting: false where they cannot be.
bool LeaveOut(std::vector<ContourRecord>& records, std::vector<char>& written, std::vector<ContourRecord>& parts,
              std::size_t k, bool closed, bool toolLeft, double r, bool& firstLeftOut)
{
    const std::size_t n = records.size();
    const auto previous = [&](std::size_t m) { return (m + n - 1) % n; };
    const auto next = [&](std::size_t m) { return (m + 1) % n; };
    // The run left out: k and the written lines either side of it.
    std::size_t first = k, last = k, count = 1;
    while (count + 2 < n && written[previous(first)] && (closed || previous(first) < first)) first = previous(first), ++count;
    while (count + 2 < n && written[next(last)] && (closed || next(last) > last)) last = next(last), ++count;
    if (closed ? n - count < 3 : (first == 0 || last + 1 >= n)) return false;
    const std::size_t i = previous(first), j = next(last);
    if (written[i] || written[j]) return false;
    std::vector<ContourRecord> dropped; // the drawn records of the run
    for (std::size_t m = first;; m = next(m)) {
        if (!written[m]) dropped.push_back(records[m]);
        if (m == last) break;
    }
    const ContourRecord &before = records[i], &after = records[j];
    SetOff from, to;
    if (!SetOffOf(before, toolLeft, r, from) || !SetOffOf(after, toolLeft, r, to)) return false;
    const bool roundU = AwayFromTool(JointTurn(before, records[first]), toolLeft);
    const bool roundV = AwayFromTool(JointTurn(records[last], after), toolLeft);
    // P: where the neighbours' set-offs meet nearest the run, along them from their ends beside it.
    std::optional<Vec2> p;
    const auto away = [&](Vec2 q) { return std::fabs(AlongSetOff(from, q) - from.length) + std::fabs(AlongSetOff(to, q)); };
    for (const Vec2 q : CarrierCrossings(from.carrier, to.carrier))
        if (!p || away(q) < away(*p)) p = q;
    // Where P lies beside a neighbour's line or circle only past its drawn end at a joint that turns
    // away from the tool, the tool should swing round that joint's point instead.
    const double share = BridgeLength(r);
    const bool swingV = roundV && (!p || AlongSetOff(to, *p) < -share);
    const bool swingU = roundU && (!p || AlongSetOff(from, *p) > from.length + share);
    if (swingU && swingV) return false;
    // (Where the tool at P would come within its radius of the point it should swing round, by a
    // hair, it swings round that point after all.)
    const std::int32_t entity = records[k].entity;
    std::optional<Replacement> replacement;
    if (swingV) replacement = BridgeTo(before, dropped, after, entity, toolLeft, r);
    if (swingU) replacement = BridgeFrom(before, dropped, after, entity, toolLeft, r);
    if (!replacement && p) replacement = MeetAtCrossing(before, dropped, after, *p, toolLeft, r);
    if (!replacement && p) replacement = RoundBetween(before, dropped, after, *p, toolLeft, r);
    if (!replacement && roundV && !swingU && !swingV) replacement = BridgeTo(before, dropped, after, entity, toolLeft, r);
    if (!replacement && roundU && !swingU && !swingV) replacement = BridgeFrom(before, dropped, after, entity, toolLeft, r);
    if (!replacement) return false;
    // A note of a record left out goes with the element written after it.
    ContourRecord& end = replacement->records.back();
    for (const ContourRecord& d : dropped)
        if (d.note >= 0 && end.note < 0) end.note = d.note;
    // In index order the places stay in travel order (round the end of a closed outline), and the
    // first record keeps its place unless it is left out.
    const Replacement& with = *replacement;
    const auto inRun = [&](std::size_t m) { return first <= last ? m >= first && m <= last : m >= first || m <= last; };
    std::vector<ContourRecord> out, kept;
    std::vector<char> marks;
    bool middle = false;
    for (std::size_t m = 0; m < n; ++m) {
        if (m == i || m == j) {
            const std::size_t at = m == i ? 0 : with.records.size() - 1;
            const ContourRecord& now = with.records[at];
            out.push_back(now);
            marks.push_back(0);
            kept.push_back(with.stand ? PartUpTo(parts[m], *with.stand, m == i)
                                      : PartKept(parts[m], m == i ? EndVec(now) : StartVec(now), m == i));
        } else if (inRun(m)) {
            if (middle) continue;
            middle = true;
            for (std::size_t q = 1; q + 1 < with.records.size(); ++q) {
                out.push_back(with.records[q]);
                marks.push_back(1);
                kept.push_back(with.records[q]);
            }
        } else {
            out.push_back(records[m]);
            marks.push_back(written[m]);
            kept.push_back(parts[m]);
        }
    }
    firstLeftOut = firstLeftOut || inRun(0);
    records = std::move(out);
    written = std::move(marks);
    parts = std::move(kept);
    return true;
}

} // namespace

PassedOver PassOverUnreachablePieces(std::span<const ContourRecord> outline, bool closed, bool toolLeft, double r)
{
    PassedOver passed{{outline.begin(), outline.end()}, {outline.begin(), outline.end()}, Fault::None, false};
    std::vector<char> written(passed.records.size(), 0);
    if (r <= 0) return passed;
    for (std::size_t tries = 0; tries <= 2 * outline.size() + 4; ++tries) {
        // (Every record cut back past itself is left out, by however little: the control would run it
        // backwards.)
        const SetOffTrim trim = TrimSetOffs(passed.records, closed, toolLeft, r, 0);
        passed.fault = trim.fault;
        if (trim.fault == Fault::None) return passed;
        if (trim.fault != Fault::UsedUp && trim.fault != Fault::ArcTooSmall) return passed;
        if (!LeaveOut(passed.records, written, passed.parts, trim.at, closed, toolLeft, r, passed.firstLeftOut)) {
            // (One cut back past itself by no more than the checks let pass stays as it is.)
            passed.fault = TrimSetOffs(passed.records, closed, toolLeft, r).fault;
            return passed;
        }
    }
    return passed;
}
