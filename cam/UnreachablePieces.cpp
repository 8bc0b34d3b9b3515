#include "cam/UnreachablePieces.h"

#include "drafting/RecordGeometry.h"
#include "model/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace {

using Fault = SetOffTrim::Fault;

// How far (mm) along a neighbour the tool may stop short of the place where it would touch both the
// neighbour and a point it should swing round: where it would stop shorter by more (meeting the
// neighbour on the other side of the point), a line is written to the point, and the tool comes along
// the neighbour to this much short of that place, runs the line's set-off and swings round the point.
constexpr double kSwingShort = 0.005;
// The line's set-off is at least this long (mm): from a place a hair from touching both.
constexpr double kLeastSwingRun = 0.02;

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

// The part of a neighbour whose set-off the tool leaves (or comes onto) at `stand`, at a joint that
// turns towards it: its part so far (a record along it) with that end moved to the foot of that
// place, drawn out to it where it lies beyond (the tool runs beside it up to there).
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
// Of a record left out for its thin set-off (what the program's rounded numbers could use up), the
// tool may come within its radius by this much of the post's last digit where its neighbours meet:
// less than the printed numbers can place the tool, while the record kept would leave the control a
// set-off arc whose ends, as printed, may fall together.
constexpr double kThinDroppedDigits = 0.1;

// Where the tool keeps its radius from the records left out (but for `slack`).
bool ClearOfDropped(std::span<const ContourRecord> dropped, Vec2 p, double r, double slack = kDroppedSlack)
{
    for (const ContourRecord& d : dropped)
        if (PointRecordDistance(d, p.x, p.y) < r - slack) return false;
    return true;
}

// The records written in place of `before`, the piece and `after`.
// (`before` and `after` first and last, each moved along its own line or circle, and between them
// the lines written here, if any. Where the tool last stands beside `before` and first beside `after`
// where that lies short of the record's end (at a joint that turns towards the tool: the corner they
// make when they meet, or a line's set-off crossing theirs), and the parts of the lines between that
// it runs beside where they are not whole.)
struct Replacement {
    std::vector<ContourRecord> records;
    std::optional<Vec2> leaves, reaches;
    std::vector<ContourRecord> between;
};

// `before` and `after` drawn out or cut back to where their lines or circles cross, the tool then at
// P beside both (within `slack` of its radius from the records left out).
std::optional<Replacement> MeetAtCrossing(const ContourRecord& before, std::span<const ContourRecord> dropped,
                                          const ContourRecord& after, Vec2 p, bool toolLeft, double r, double slack)
{
    if (!ClearOfDropped(dropped, p, r, slack)) return {};
    const std::optional<Vec2> x = NearestOf(CarrierCrossings(before, after), 0.5 * (FootOnCarrier(before, p) + FootOnCarrier(after, p)));
    if (!x) return {};
    ContourRecord b = before, a = after;
    // (The joint written there turns towards the tool, which stands at P.)
    if (!TravelEndTo(b, *x, true) || !TravelEndTo(a, *x, false) || !TowardsTool(JointTurn(b, a), toolLeft)) return {};
    return Replacement{{b, a}, p, p, {}};
}

// How much larger than the tool an arc written between neighbours whose lines or circles do not cross
// is (mm): at least kHairDigits of the post's last digit (the control takes a concave arc only where
// it is larger than the tool, by more than its printed numbers stray; kRoundingOver where no printed
// program is asked for), at most kRoundingOver or a hundredth of the tool radius, whichever is more.
// Inside the arc the tool stands off the corner where it would touch both neighbours by the hair over
// the sine of half the corner's angle, less the hair: the least hair the control runs as printed is
// written.
constexpr double kRoundingOver = 0.01;
constexpr double kHairDigits = 3;

// How far the control may set the tool off from its place beside the record's end, in the post's
// last digits the printed numbers stray by: the end itself, and the direction the control sets the
// tool off along, turned by a digit over the arc's radius (the tool's place by the set-off's radius
// over the arc's: much more beside a small arc the tool runs outside of) or over the line's length.
double EndSway(const ContourRecord& record, bool toolLeft, double r)
{
    SetOff along;
    if (IsContourArc(record) && SetOffOf(record, toolLeft, r, along)) return 1 + along.carrier.g3 / record.g3;
    return 1 + r / std::max(RecordLength(record), kTinyRecordLength);
}

// An arc written between `before` and `after` where their lines or circles do not cross, touching
// both, `hair` larger than the tool: the tool runs round the hair of its own inside it. The control
// runs the tool's arc about the arc's centre from where it set the tool off the end of `before`: it
// must come out within a digit of the hair's radius, where the post's last digit is `digit`. None
// where it does not (`need` then the least hair it would, where that is what fails).
std::optional<Replacement> RoundBy(const ContourRecord& before, std::span<const ContourRecord> dropped,
                                   const ContourRecord& after, Vec2 p, bool toolLeft, double r, double digit,
                                   double hair, double& need)
{
    need = 0;
    const double radius = r + hair;
    SetOff from, to;
    if (!SetOffOf(before, toolLeft, radius, from) || !SetOffOf(after, toolLeft, radius, to)) return {};
    const std::optional<Vec2> c = NearestOf(CarrierCrossings(from.carrier, to.carrier), p);
    if (!c || Length(*c - p) > radius) return {};
    const Vec2 q = FootOnCarrier(before, *c), e = FootOnCarrier(after, *c);
    ContourRecord b = before, a = after;
    if (!TravelEndTo(b, q, true) || !TravelEndTo(a, e, false)) return {};
    // (Set off by d, the tool stands sqrt(h^2 + d^2) from the centre, about d^2 / 2h more than h.)
    const double sway = digit * std::max(EndSway(b, toolLeft, r), EndSway(a, toolLeft, r));
    if (sway * sway > 2 * digit * hair) {
        need = sway * sway / (2 * digit);
        return {};
    }
    ContourRecord rounding = ArcRecord(c->x, c->y, radius, q.x, q.y, e.x, e.y, toolLeft);
    const double sweep = rounding.g5 - rounding.g4;
    if (sweep * radius < kTinyRecordLength || sweep >= kPi) return {};
    rounding.entity = after.entity;
    // The tool inside it keeps its radius from what is left out.
    for (const double t : {0.0, 0.5, 1.0}) {
        const double angle = rounding.g4 + t * sweep;
        if (!ClearOfDropped(dropped, *c + hair * Vec2{std::cos(angle), std::sin(angle)}, r)) return {};
    }
    return Replacement{{b, rounding, a}, {}, {}, {}};
}

// RoundBy with the least hair that holds: the least the printed numbers allow, else the least the
// control runs from the neighbours' ends, else the most.
std::optional<Replacement> RoundBetween(const ContourRecord& before, std::span<const ContourRecord> dropped,
                                        const ContourRecord& after, Vec2 p, bool toolLeft, double r, double digit)
{
    const double most = std::max(kRoundingOver, 0.01 * r);
    double hair = std::min(most, digit > 0 ? kHairDigits * digit : kRoundingOver);
    for (;;) {
        double need = 0;
        if (std::optional<Replacement> round = RoundBy(before, dropped, after, p, toolLeft, r, digit, hair, need))
            return round;
        if (hair >= most) return {};
        // (The neighbours' ends move with the hair, and their sway a little: a tenth more than found.)
        hair = need > hair && 1.1 * need < most ? 1.1 * need : most;
    }
}

// Where along the set-off `piece` it first comes within `radius` of c (the last where `first` is
// false): none where it does not.
std::optional<double> TouchAlong(const SetOff& piece, Vec2 c, double radius, bool first)
{
    const ContourRecord ring{ContourArcCcw, -1, -1, c.x, c.y, radius, 0, kTwoPi};
    std::optional<double> at;
    for (const Vec2 q : CarrierCrossings(piece.carrier, ring)) {
        const double a = AlongSetOff(piece, q);
        if (!at || (first ? a < *at : a > *at)) at = a;
    }
    return at;
}

// How large the arcs ArcBridgeTo tries are, in tool radii, the straightest first.
constexpr double kBridgeArcRadii[] = {2, 1.5, 1.25, 1.1};

// Where the line BridgeTo would write from `before` to V, the start of `after`, meets neither the
// line nor the circle of `before`: an arc from a point Q of that line or circle to V, which it
// reaches going the line's way (the line touches it there), so that the tool, swinging round V,
// leaves it at W as it would leave the line. Its set-off crosses that of `before` at X, within the
// run of T; the tool comes along `before` to X and runs the arc's set-off from there to W (half the
// run at least). Tried from the largest arc down, curving either way; none where no arc meets
// `before` there, or the tool would stand inside an arc no larger than itself, X or the way from X to
// W comes within the radius of what is left out, or the joints do not turn as a swing round V needs.
std::optional<Replacement> ArcBridgeTo(const ContourRecord& before, std::span<const ContourRecord> dropped,
                                       const ContourRecord& after, std::int32_t entity, bool toolLeft, double r,
                                       Vec2 t, Vec2 v, Vec2 direction, double run)
{
    const Vec2 side = ToolSide(direction, toolLeft);
    SetOff along;
    if (!SetOffOf(before, toolLeft, r, along)) return {};
    for (const double size : kBridgeArcRadii) {
        for (const double s : {size * r, -size * r}) {
            // (The centre lies on the normal at V, on the tool's side where s > 0.)
            const Vec2 c = v + s * side;
            const bool ccw = (s > 0) == toolLeft;
            const ContourRecord circle{ContourArcCcw, -1, -1, c.x, c.y, std::fabs(s), 0, kTwoPi};
            const ContourRecord setOff{ContourArcCcw, -1, -1, c.x, c.y, std::fabs(s) + (s > 0 ? -r : r), 0, kTwoPi};
            const std::optional<Vec2> x = NearestOf(CarrierCrossings(along.carrier, setOff), t);
            if (!x || Length(*x - t) > run || !ClearOfDropped(dropped, *x, r) ||
                AlongSetOff(along, *x) > along.length + 1e-9)
                continue;
            for (const Vec2 q : CarrierCrossings(circle, before)) {
                ContourRecord arc = ArcRecord(c.x, c.y, std::fabs(s), q.x, q.y, v.x, v.y, ccw);
                arc.entity = entity;
                const double sweep = arc.g5 - arc.g4;
                if (sweep * arc.g3 < kTinyRecordLength || sweep >= kPi ||
                    Dot(TravelTangent(arc, true), direction) < 1 - 1e-9)
                    continue;
                SetOff piece;
                if (!SetOffOf(arc, toolLeft, r, piece)) continue;
                const double fromX = AlongSetOff(piece, *x);
                if (fromX < -1e-9 || piece.length - fromX < 0.5 * run) continue;
                bool clear = true;
                for (const double f : {0.25, 0.5, 0.75, 1.0})
                    clear = clear && ClearOfDropped(dropped, SetOffPointAt(piece, fromX + f * (piece.length - fromX)), r);
                ContourRecord b = before;
                if (!clear || !TravelEndTo(b, q, true) || !TowardsTool(JointTurn(b, arc), toolLeft) ||
                    TowardsTool(JointTurn(arc, after), toolLeft))
                    continue;
                // (The tool leaves `before` at X and runs beside the arc from X's foot on.)
                return Replacement{{b, arc, after}, x, {}, {PartUpTo(arc, *x, false)}};
            }
        }
    }
    return {};
}

// A line written from `before` to the start V of `after`, where the joint turns away from the tool:
// the tool comes along `before` to T, a hair farther than its radius from V, runs the line's set-off
// to W beside V and swings round V onto `after`. Where `before` was drawn out past a drawn joint
// that turns away from the tool (`corner`), T lies no farther than kSwingShort past that joint: past
// it the tool would swing round neither that joint nor V, and leave what lies between.
std::optional<Replacement> BridgeTo(const ContourRecord& before, std::span<const ContourRecord> dropped,
                                    const ContourRecord& after, std::int32_t entity, bool toolLeft, double r,
                                    double least, std::optional<Vec2> corner = {})
{
    SetOff along;
    if (!SetOffOf(before, toolLeft, r, along)) return {};
    const Vec2 v = StartVec(after);
    // T: kSwingShort back along the set-off of `before` from where it first comes within r of V, or
    // where it first comes within reach of a set-off kLeastSwingRun (and twice `least`) long,
    // whichever lies farther back.
    const std::optional<double> touch = TouchAlong(along, v, r, true);
    if (!touch) return {};
    std::optional<Vec2> t = SetOffPointAt(along, *touch - kSwingShort);
    const double run = std::max(kLeastSwingRun, 2 * least);
    if (Length(*t - v) < std::hypot(r, run)) {
        const std::optional<double> from = TouchAlong(along, v, std::hypot(r, run), true);
        t = from ? std::optional<Vec2>(SetOffPointAt(along, *from)) : std::nullopt;
    }
    // (Where T lies past an end of `before`, the tool beside it stands beside nothing of it: its set-off
    // is used up, and it is left out in turn.)
    if (!t || !ClearOfDropped(dropped, *t, r)) return {};
    if (corner && AlongSetOff(along, *t) > AlongSetOff(along, *corner) + kSwingShort) return {};
    const double reach = Length(*t - v);
    // W: where the line's set-off from T touches the tool's circle about V, V on its far side.
    const double base = std::atan2(t->y - v.y, t->x - v.x), spread = std::acos(r / reach);
    std::optional<Vec2> direction;
    for (const double a : {base + spread, base - spread}) {
        const Vec2 w = v + r * Vec2{std::cos(a), std::sin(a)};
        const Vec2 d = (1.0 / Length(w - *t)) * (w - *t);
        if (Dot(w - v, ToolSide(d, toolLeft)) > 0.5 * r && ClearOfDropped(dropped, w, r)) direction = d;
    }
    if (!direction) return {};
    // (The tool keeps its radius from what is left out all the way from T to W.)
    const double length = std::sqrt(std::max(0.0, reach * reach - r * r));
    const ContourRecord toW = LineRecord(t->x, t->y, t->x + length * direction->x, t->y + length * direction->y);
    for (const ContourRecord& d : dropped)
        if (RecordDistance(toW, d) < r - kDroppedSlack) return {};
    // Q: where the line through V in that direction meets the line or circle of `before`. (Where it
    // does not, an arc leaving `before` takes the tool the same way.)
    const ContourRecord bridgeLine = LineRecord(v.x - direction->x, v.y - direction->y, v.x, v.y);
    const std::optional<Vec2> q = NearestOf(CarrierCrossings(bridgeLine, before), FootOnCarrier(before, *t));
    if (!q) return ArcBridgeTo(before, dropped, after, entity, toolLeft, r, *t, v, *direction, run);
    if (Dot(v - *q, *direction) < kTinyRecordLength) return {};
    ContourRecord b = before;
    if (!TravelEndTo(b, *q, true)) return {};
    ContourRecord bridge = LineRecord(q->x, q->y, v.x, v.y);
    bridge.entity = entity;
    if (!TowardsTool(JointTurn(b, bridge), toolLeft) || TowardsTool(JointTurn(bridge, after), toolLeft)) return {};
    // (The tool leaves `before` at T and runs beside the line from T's foot on.)
    const Vec2 foot = *t - r * ToolSide(*direction, toolLeft);
    return Replacement{{b, bridge, after}, t, {}, {LineRecord(foot.x, foot.y, v.x, v.y)}};
}

// The same from the end U of `before`, where the joint turns away from the tool, to `after`: the
// three travelled backwards with the tool on the other side.
std::optional<Replacement> BridgeFrom(const ContourRecord& before, std::span<const ContourRecord> dropped,
                                      const ContourRecord& after, std::int32_t entity, bool toolLeft, double r,
                                      double least, std::optional<Vec2> corner = {})
{
    std::optional<Replacement> back =
        BridgeTo(ReversedRecord(after), dropped, ReversedRecord(before), entity, !toolLeft, r, least, corner);
    if (!back) return {};
    return Replacement{{before, ReversedRecord(back->records[1]), ReversedRecord(back->records[0])},
                       {},
                       back->leaves,
                       {ReversedRecord(back->between[0])}};
}

// The least and greatest distance (mm) of the record's points from the line through u, measured
// against `side` (a unit normal of the line): negative on that side.
std::pair<double, double> DepthBeyond(const ContourRecord& record, Vec2 u, Vec2 side)
{
    const auto depth = [&](Vec2 p) { return -Dot(p - u, side); };
    double least = std::min(depth(StartVec(record)), depth(EndVec(record)));
    double most = std::max(depth(StartVec(record)), depth(EndVec(record)));
    if (IsContourArc(record)) {
        // (An arc comes nearest and goes farthest where its radius runs along the normal.)
        const Vec2 c{record.g1, record.g2};
        for (const double sign : {1.0, -1.0}) {
            const Vec2 toward = sign * side;
            double past = std::remainder(std::atan2(toward.y, toward.x) - record.g4, kTwoPi);
            if (past < 0) past += kTwoPi;
            if (past <= record.g5 - record.g4) {
                least = std::min(least, depth(c + record.g3 * toward));
                most = std::max(most, depth(c + record.g3 * toward));
            }
        }
    }
    return {least, most};
}

// A line written from U, the end of `before`, to V, the start of `after`, where both joints turn away
// from the tool (and the line's joints with them do not turn towards it): the tool swings round U,
// runs the line's set-off and swings round V. Only where what is left out lies wholly beyond the line
// from the tool, no farther from it than `least` (pieces a few of the last digit deep, which the
// printed numbers cannot hold): the tool, beside the line, keeps its radius from them and leaves no
// more than that of what it could reach.
std::optional<Replacement> SwingRoundBoth(const ContourRecord& before, std::span<const ContourRecord> dropped,
                                          const ContourRecord& after, std::int32_t entity, bool toolLeft, double r,
                                          double least)
{
    const Vec2 u = EndVec(before), v = StartVec(after);
    const double length = Length(v - u);
    if (least <= 0 || length < std::max(kLeastSwingRun, 2 * least)) return {};
    ContourRecord chord = LineRecord(u.x, u.y, v.x, v.y);
    chord.entity = entity;
    if (TowardsTool(JointTurn(before, chord), toolLeft) || TowardsTool(JointTurn(chord, after), toolLeft)) return {};
    const Vec2 side = ToolSide((1.0 / length) * (v - u), toolLeft);
    for (const ContourRecord& d : dropped) {
        const auto [nearest, farthest] = DepthBeyond(d, u, side);
        if (nearest < -kDroppedSlack || farthest > least) return {};
    }
    // (The tool swinging round U and V keeps its radius from them too.)
    SetOff from, to, onto;
    if (!SetOffOf(before, toolLeft, r, from) || !SetOffOf(chord, toolLeft, r, to) || !SetOffOf(after, toolLeft, r, onto))
        return {};
    const Vec2 swings[][3] = {{u, SetOffPointAt(from, from.length) - u, SetOffPointAt(to, 0) - u},
                              {v, SetOffPointAt(to, to.length) - v, SetOffPointAt(onto, 0) - v}};
    for (const auto& [at, a, b] : swings) {
        const double turn = std::remainder(std::atan2(b.y, b.x) - std::atan2(a.y, a.x), kTwoPi);
        for (const double t : {0.25, 0.5, 0.75}) {
            const double angle = std::atan2(a.y, a.x) + t * turn;
            if (!ClearOfDropped(dropped, at + r * Vec2{std::cos(angle), std::sin(angle)}, r)) return {};
        }
    }
    return Replacement{{before, chord, after}, {}, {}, {}};
}

// One record of the outline as it is being written.
struct Writing {
    ContourRecord record;          // as written
    ContourRecord part;            // the part of it the tool runs beside (PassedOver::parts)
    bool drawn = true;             // false for a line or arc written between two neighbours
    Vec2 start, end;               // where its joints with its drawn neighbours lie
    bool roundStart = false, roundEnd = false; // whether those joints turn away from the tool
    bool stays = false;            // thin, but not to be left out
};

// The record with its travel end (or start) moved back to the joint at p, where it lies off it.
ContourRecord EndingAt(const ContourRecord& record, Vec2 p, bool atEnd)
{
    ContourRecord moved = record;
    if (Length((atEnd ? EndVec(record) : StartVec(record)) - p) > 1e-12 && !TravelEndTo(moved, p, atEnd)) return record;
    return moved;
}

// Leaves out outline[from..to] (`before` and `after` more records round k, travel order), with the
// lines written beside them before (a piece left out earlier stands there), their nearest drawn
// neighbours written meeting: false where they cannot be. With `thin` (k is left out for its thin
// set-off) the tool meeting them at a crossing may come within its radius of the run by a tenth of
// the post's last digit (kThinDroppedDigits).
bool LeaveOut(std::vector<Writing>& outline, std::size_t k, std::size_t more, std::size_t moreAfter, bool closed,
              bool toolLeft, double r, double least, bool thin, bool& firstLeftOut)
{
    const double slack = thin ? std::max(kDroppedSlack, kThinDroppedDigits * least / kPrintedLeast) : kDroppedSlack;
    const std::size_t n = outline.size();
    const auto previous = [&](std::size_t m) { return (m + n - 1) % n; };
    const auto next = [&](std::size_t m) { return (m + 1) % n; };
    // The run left out: k, `more` records before it and `moreAfter` after it, and the written lines
    // either side.
    std::size_t first = k, last = k, count = 1;
    for (std::size_t q = 0; q < more && count + 2 < n && (closed || previous(first) < first); ++q) first = previous(first), ++count;
    for (std::size_t q = 0; q < moreAfter && count + 2 < n && (closed || next(last) > last); ++q) last = next(last), ++count;
    while (count + 2 < n && !outline[previous(first)].drawn && (closed || previous(first) < first)) first = previous(first), ++count;
    while (count + 2 < n && !outline[next(last)].drawn && (closed || next(last) > last)) last = next(last), ++count;
    if (closed ? n - count < 3 : (first == 0 || last + 1 >= n)) return false;
    const std::size_t i = previous(first), j = next(last);
    if (!outline[i].drawn || !outline[j].drawn) return false;
    std::vector<ContourRecord> dropped; // the drawn records of the run
    for (std::size_t m = first;; m = next(m)) {
        if (outline[m].drawn) dropped.push_back(outline[m].record);
        if (m == last) break;
    }
    const ContourRecord &before = outline[i].record, &after = outline[j].record;
    SetOff from, to;
    if (!SetOffOf(before, toolLeft, r, from) || !SetOffOf(after, toolLeft, r, to)) return false;
    // The drawn joints at the run's ends (a neighbour drawn out past its joint before keeps it):
    // U at the end of `before`, V at the start of `after`, and the neighbours ending there.
    const Vec2 u = outline[i].end, v = outline[j].start;
    const bool roundU = outline[i].roundEnd, roundV = outline[j].roundStart;
    const ContourRecord beforeAtU = EndingAt(before, u, true), afterAtV = EndingAt(after, v, false);
    // P: where the neighbours' set-offs meet nearest the run, along them from their ends beside it,
    // a place clear of the run before one that is not (two circles' set-offs cross on both sides of
    // the line through their centres, one of them beyond the run).
    std::optional<Vec2> p;
    const auto away = [&](Vec2 q) { return std::fabs(AlongSetOff(from, q) - from.length) + std::fabs(AlongSetOff(to, q)); };
    const auto better = [&](Vec2 q) {
        const bool clear = ClearOfDropped(dropped, q, r, slack), clearP = ClearOfDropped(dropped, *p, r, slack);
        return clear != clearP ? clear : away(q) < away(*p);
    };
    for (const Vec2 q : CarrierCrossings(from.carrier, to.carrier))
        if (!p || better(q)) p = q;
    // The tool at P should stand where it touches a neighbour and the point of a joint that turns
    // away from the tool, or at most kSwingShort short of there along the neighbour: where it would
    // stop shorter, or the neighbour's set-off would run within the radius of the point before P
    // (after it, for the neighbour after), it swings round that point instead.
    // (A place that touches the point but comes within the radius of the element beyond it is none.)
    const auto shortOf = [&](const SetOff& piece, Vec2 c, bool first, const ContourRecord& beyond) {
        const std::optional<double> touch = TouchAlong(piece, c, r, first);
        if (!touch) return false;
        const Vec2 place = SetOffPointAt(piece, *touch);
        const double by = first ? *touch - AlongSetOff(piece, *p) : AlongSetOff(piece, *p) - *touch;
        return PointRecordDistance(beyond, place.x, place.y) >= r - kDroppedSlack && (by > kSwingShort || by < -1e-9);
    };
    const bool swingV = roundV && (!p || shortOf(from, v, true, afterAtV));
    const bool swingU = roundU && (!p || shortOf(to, u, false, beforeAtU));
    // (Where the tool at P would come within its radius of the point it should swing round, by a
    // hair, it swings round that point after all.)
    const std::int32_t entity = outline[k].record.entity;
    std::optional<Replacement> replacement;
    const std::optional<Vec2> cornerU = roundU ? std::optional<Vec2>(u) : std::nullopt;
    const std::optional<Vec2> cornerV = roundV ? std::optional<Vec2>(v) : std::nullopt;
    if (!(swingU && swingV)) {
        if (swingV) replacement = BridgeTo(before, dropped, afterAtV, entity, toolLeft, r, least, cornerU);
        if (swingU) replacement = BridgeFrom(beforeAtU, dropped, after, entity, toolLeft, r, least, cornerV);
        // (Where the tool should swing round a point and no bridge takes it there, meeting the
        // neighbours at P would keep it short of that point and leave what lies between, which it
        // reaches: the run then stays, and the checks refuse it.)
        if (!swingU && !swingV && p) {
            replacement = MeetAtCrossing(before, dropped, after, *p, toolLeft, r, slack);
            if (!replacement) replacement = RoundBetween(before, dropped, after, *p, toolLeft, r, least / kPrintedLeast);
        }
        if (!replacement && roundV && !swingU && !swingV)
            replacement = BridgeTo(before, dropped, afterAtV, entity, toolLeft, r, least, cornerU);
        if (!replacement && roundU && !swingU && !swingV)
            replacement = BridgeFrom(beforeAtU, dropped, after, entity, toolLeft, r, least, cornerV);
    }
    // (Between two joints that turn away from the tool, a dent shallower than the printed numbers
    // can hold is passed over along a line.)
    if (!replacement && roundU && roundV)
        replacement = SwingRoundBoth(beforeAtU, dropped, afterAtV, entity, toolLeft, r, least);
    if (!replacement) return false;
    // A note of a record left out goes with the element written after it.
    ContourRecord& end = replacement->records.back();
    for (const ContourRecord& d : dropped)
        if (d.note >= 0 && end.note < 0) end.note = d.note;
    // In index order the places stay in travel order (round the end of a closed outline), and the
    // first record keeps its place unless it is left out.
    const Replacement& with = *replacement;
    const auto inRun = [&](std::size_t m) { return first <= last ? m >= first && m <= last : m >= first || m <= last; };
    std::vector<Writing> out;
    bool middle = false;
    for (std::size_t m = 0; m < n; ++m) {
        if (m == i || m == j) {
            Writing w = outline[m];
            w.record = with.records[m == i ? 0 : with.records.size() - 1];
            const std::optional<Vec2>& stand = m == i ? with.leaves : with.reaches;
            w.part = stand ? PartUpTo(w.part, *stand, m == i)
                           : PartKept(w.part, m == i ? EndVec(w.record) : StartVec(w.record), m == i);
            out.push_back(w);
        } else if (inRun(m)) {
            if (middle) continue;
            middle = true;
            for (std::size_t q = 1; q + 1 < with.records.size(); ++q) {
                const ContourRecord& line = with.records[q];
                const ContourRecord& part = q - 1 < with.between.size() ? with.between[q - 1] : line;
                out.push_back({line, part, false, StartVec(line), EndVec(line), false, false, false});
            }
        } else {
            out.push_back(outline[m]);
        }
    }
    firstLeftOut = firstLeftOut || inRun(0);
    outline = std::move(out);
    return true;
}

// How many places along a record's set-off InShadow looks at, at most and at least.
constexpr int kShadowPlacesMost = 96, kShadowPlacesLeast = 8;

// Whether the tool never stands beside the inside of `part` (the drawn part of one record of
// `drawn`): every place of its set-off, its ends apart, lies within the radius of another record as
// drawn (nearer than its own), so that the tool standing there would be in the part. Looked at in
// places at most a fiftieth of the radius apart, as many as kShadowPlacesMost. A concave arc no
// larger than the tool has no set-off: the tool stands beside none of it (an arc at a tip drawn as
// two arcs of nearly one circle, their joint turned a hair, is left out whole, as one arc would be).
bool InShadow(std::span<const ContourRecord> drawn, const ContourRecord& part, bool toolLeft, double r)
{
    SetOff along;
    if (!SetOffOf(part, toolLeft, r, along)) return IsContourArc(part);
    // (Only the records within the radius of some place of the set-off count: those within the radius
    // and half its length of its middle.)
    const Vec2 middle = SetOffPointAt(along, 0.5 * along.length);
    std::vector<ContourRecord> near;
    for (const ContourRecord& d : drawn)
        if (PointRecordDistance(d, middle.x, middle.y) < r + 0.5 * along.length) near.push_back(d);
    const int places = std::clamp(static_cast<int>(std::ceil(along.length / (0.02 * r))), kShadowPlacesLeast,
                                  kShadowPlacesMost);
    for (int q = 0; q < places; ++q) {
        const Vec2 place = SetOffPointAt(along, (q + 0.5) / places * along.length);
        if (std::none_of(near.begin(), near.end(), [&](const ContourRecord& d) {
                return PointRecordDistance(d, place.x, place.y) < r - kDroppedSlack;
            }))
            return false;
    }
    return true;
}

// The runs tried round a record that cannot be left out alone: how many records before it and
// after it go with it.
constexpr std::pair<std::size_t, std::size_t> kRunsTried[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};

} // namespace

PassedOver PassOverUnreachablePieces(std::span<const ContourRecord> outline, bool closed, bool toolLeft, double r,
                                      double least)
{
    PassedOver passed{{outline.begin(), outline.end()}, {outline.begin(), outline.end()}, Fault::None, false};
    const std::size_t n = outline.size();
    if (r <= 0 || n == 0) return passed;
    std::vector<Writing> writing;
    for (std::size_t k = 0; k < n; ++k) {
        const ContourRecord& record = outline[k];
        const bool hasBefore = closed || k > 0, hasAfter = closed || k + 1 < n;
        writing.push_back({record, record, true, StartVec(record), EndVec(record),
                           hasBefore && AwayFromTool(JointTurn(outline[(k + n - 1) % n], record), toolLeft),
                           hasAfter && AwayFromTool(JointTurn(record, outline[(k + 1) % n]), toolLeft), false});
    }
    const auto give = [&](Fault fault) {
        passed.records.clear();
        passed.parts.clear();
        for (const Writing& w : writing) {
            passed.records.push_back(w.record);
            passed.parts.push_back(w.part);
        }
        passed.fault = fault;
        return passed;
    };
    for (std::size_t tries = 0; tries <= 2 * n + 4; ++tries) {
        std::vector<ContourRecord> records;
        for (const Writing& w : writing) records.push_back(w.record);
        // (Every record cut back past itself is left out, by however little: the control would run it
        // backwards.)
        SetOffTrim trim = TrimSetOffs(records, closed, toolLeft, r, 0);
        bool thin = false;
        for (std::size_t k = 0; trim.fault == Fault::None && k < writing.size(); ++k) {
            const SetOff& piece = trim.pieces[k];
            if (writing[k].drawn && !writing[k].stays && piece.to - piece.from < least &&
                (closed || (k > 0 && k + 1 < writing.size()))) {
                trim.fault = Fault::UsedUp;
                trim.at = k;
                thin = true;
            }
        }
        if (trim.fault == Fault::None) return give(Fault::None);
        // Where the set-offs at a joint that turns towards the tool meet nowhere beside it, one of
        // the two records may be one beside which the tool never stands (a fillet in a corner whose
        // set-off lies wholly within the radius of the arc beyond it): that one is left out.
        if (trim.fault == Fault::NoMeeting) {
            const std::size_t after = (trim.at + 1) % writing.size();
            const auto hidden = [&](std::size_t q) {
                return writing[q].drawn && InShadow(outline, writing[q].part, toolLeft, r);
            };
            if (!hidden(trim.at)) {
                if (!hidden(after)) return give(trim.fault);
                trim.at = after;
            }
            trim.fault = Fault::UsedUp;
        }
        if (trim.fault != Fault::UsedUp && trim.fault != Fault::ArcTooSmall) return give(trim.fault);
        // Where the record's neighbours cannot be written meeting, a neighbour beside which the tool
        // never stands either (a short piece beside the corner too, the walls of a notch narrower than
        // the tool) is left out with it.
        bool left = false;
        const std::size_t now = writing.size();
        std::optional<bool> withBefore, withAfter;
        const auto goesWith = [&](std::size_t q, std::optional<bool>& known) {
            if (!known) known = writing[q].drawn && InShadow(outline, writing[q].part, toolLeft, r);
            return *known;
        };
        for (const auto& [more, moreAfter] : kRunsTried) {
            if ((more > 0 && !goesWith((trim.at + now - 1) % now, withBefore)) ||
                (moreAfter > 0 && !goesWith((trim.at + 1) % now, withAfter)))
                continue;
            if ((left = LeaveOut(writing, trim.at, more, moreAfter, closed, toolLeft, r, least, thin, passed.firstLeftOut)))
                break;
        }
        if (!left && thin) {
            writing[trim.at].stays = true; // (a thin one that cannot be left out stays)
            continue;
        }
        // (One cut back past itself by no more than the checks let pass stays as it is.)
        if (!left) return give(TrimSetOffs(records, closed, toolLeft, r).fault);
    }
    return give(Fault::UsedUp);
}
