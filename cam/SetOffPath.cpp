#include "cam/SetOffPath.h"

#include "cam/ControlLimits.h"
#include "model/Geometry.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

Vec2 UnitOf(Vec2 a)
{
    const double l = Length(a);
    return l > 0 ? Vec2{a.x / l, a.y / l} : Vec2{};
}
Vec2 LeftOf(Vec2 a) { return {-a.y, a.x}; }
bool IsSetOffLine(const ContourRecord& r) { return r.kind == ContourLine; }
Vec2 EndPointOf(const ContourRecord& r)
{
    const WorldPoint p = RecordEnd(r);
    return {p.x, p.y};
}

} // namespace

Vec2 TravelTangent(const ContourRecord& r, bool atEnd)
{
    if (IsSetOffLine(r)) return UnitOf(Vec2{r.g3 - r.g1, r.g4 - r.g2});
    const bool cw = r.kind == ContourArcCw;
    const double a = (cw != atEnd) ? r.g5 : r.g4; // cw runs from g5 to g4, ccw from g4 to g5
    const Vec2 radial{std::cos(a), std::sin(a)};
    return cw ? Vec2{radial.y, -radial.x} : LeftOf(radial);
}

Vec2 ToolSide(Vec2 tangent, bool toolLeft) { return toolLeft ? LeftOf(tangent) : -1.0 * LeftOf(tangent); }

double JointTurn(const ContourRecord& before, const ContourRecord& after)
{
    const auto cut = [](const ContourRecord& r) { return IsSetOffLine(r) || IsContourArc(r); };
    if (!cut(before) || !cut(after)) return 0;
    const Vec2 tin = TravelTangent(before, true), tout = TravelTangent(after, false);
    return std::atan2(Cross(tin, tout), Dot(tin, tout));
}

bool SetOffOf(const ContourRecord& record, bool toolLeft, double r, SetOff& piece)
{
    ContourRecord c = record;
    if (IsSetOffLine(c)) {
        const Vec2 n = ToolSide(UnitOf(Vec2{c.g3 - c.g1, c.g4 - c.g2}), toolLeft);
        c.g1 += r * n.x, c.g2 += r * n.y, c.g3 += r * n.x, c.g4 += r * n.y;
        piece = {c, Length(Vec2{c.g3 - c.g1, c.g4 - c.g2}), 0, 0};
    } else {
        // The centre lies left of a counter-clockwise travel.
        const bool concave = (c.kind == ContourArcCcw) == toolLeft;
        c.g3 = concave ? c.g3 - r : c.g3 + r;
        if (c.g3 <= kTouchDistance) return false;
        piece = {c, c.g3 * (c.g5 - c.g4), 0, 0};
    }
    piece.to = piece.length;
    return true;
}

double AlongSetOff(const SetOff& piece, Vec2 p)
{
    const ContourRecord& c = piece.carrier;
    if (IsSetOffLine(c)) return Dot(p - Vec2{c.g1, c.g2}, UnitOf(Vec2{c.g3 - c.g1, c.g4 - c.g2}));
    const double span = c.g5 - c.g4;
    double a = std::atan2(p.y - c.g2, p.x - c.g1);
    // The angle counted from the travel start in the travel direction.
    double t = c.kind == ContourArcCcw ? a - c.g4 : c.g5 - a;
    const double low = -(kTwoPi - span) / 2;
    while (t < low) t += kTwoPi;
    while (t >= low + kTwoPi) t -= kTwoPi;
    return t * c.g3;
}

Vec2 SetOffPointAt(const SetOff& piece, double along)
{
    const ContourRecord& c = piece.carrier;
    if (IsSetOffLine(c)) return Vec2{c.g1, c.g2} + along * UnitOf(Vec2{c.g3 - c.g1, c.g4 - c.g2});
    const double angle = c.kind == ContourArcCcw ? c.g4 + along / c.g3 : c.g5 - along / c.g3;
    return {c.g1 + c.g3 * std::cos(angle), c.g2 + c.g3 * std::sin(angle)};
}

ContourRecord TrimmedSetOff(const SetOff& piece)
{
    ContourRecord r = piece.carrier;
    if (IsSetOffLine(r)) {
        const Vec2 s{r.g1, r.g2}, d = UnitOf(Vec2{r.g3 - r.g1, r.g4 - r.g2});
        const Vec2 a = s + piece.from * d, b = s + piece.to * d;
        r.g1 = a.x, r.g2 = a.y, r.g3 = b.x, r.g4 = b.y;
        return r;
    }
    const double a = piece.from / r.g3, b = piece.to / r.g3;
    if (r.kind == ContourArcCcw) {
        const double start = r.g4;
        r.g4 = start + a;
        r.g5 = start + b;
    } else {
        const double start = r.g5;
        r.g5 = start - a;
        r.g4 = start - b;
    }
    return r;
}

// (The slack of a touching test would move a meeting of two carriers that cross at a small angle
// onto the point where they come nearest, up to the square root of the slack times the radius away
// from it: a concave joint that barely turns would seem to meet beyond its pieces.)
std::vector<Vec2> CarrierCrossings(const ContourRecord& a, const ContourRecord& b)
{
    if (IsSetOffLine(a) && IsSetOffLine(b)) {
        const Vec2 p{a.g1, a.g2}, d = Vec2{a.g3, a.g4} - p, q{b.g1, b.g2}, e = Vec2{b.g3, b.g4} - q;
        const double den = Cross(d, e);
        if (std::fabs(den) < 1e-12 * Length(d) * Length(e)) return {};
        return {p + (Cross(q - p, e) / den) * d};
    }
    if (IsSetOffLine(a) || IsSetOffLine(b)) {
        const ContourRecord& line = IsSetOffLine(a) ? a : b;
        const ContourRecord& circle = IsSetOffLine(a) ? b : a;
        const Vec2 p{line.g1, line.g2}, d = UnitOf(Vec2{line.g3 - line.g1, line.g4 - line.g2}), c{circle.g1, circle.g2};
        const Vec2 foot = p + Dot(c - p, d) * d;
        const double off = Length(c - foot), radius = circle.g3;
        if (off > radius) {
            if (off - radius <= kTouchDistance) return {foot};
            return {};
        }
        const double s = std::sqrt((radius - off) * (radius + off));
        return {foot + (-s) * d, foot + s * d};
    }
    const Vec2 c1{a.g1, a.g2}, c2{b.g1, b.g2};
    const double r1 = a.g3, r2 = b.g3, d = Length(c2 - c1);
    if (d < 1e-12) return {};
    const Vec2 u = (1.0 / d) * (c2 - c1);
    const double along = (d * d + r1 * r1 - r2 * r2) / (2 * d);
    const Vec2 m = c1 + along * u;
    const double gap = std::max(d - (r1 + r2), std::fabs(r1 - r2) - d);
    if (gap > 0) {
        if (gap <= kTouchDistance) return {m};
        return {};
    }
    const double h = std::sqrt(std::max(0.0, (r1 - along) * (r1 + along)));
    return {m + h * LeftOf(u), m + (-h) * LeftOf(u)};
}

SetOffTrim TrimSetOffs(std::span<const ContourRecord> records, bool closed, bool toolLeft, double r, double usedUp)
{
    using Fault = SetOffTrim::Fault;
    SetOffTrim trim;
    const std::size_t n = records.size();
    trim.pieces.resize(n);
    std::vector<SetOff>& pieces = trim.pieces;
    const auto fail = [&](Fault fault, std::size_t at) {
        trim.fault = fault;
        trim.at = at;
        return trim;
    };
    for (std::size_t i = 0; i < n; ++i)
        if (!SetOffOf(records[i], toolLeft, r, pieces[i])) return fail(Fault::ArcTooSmall, i);
    // Both parts are cut back to where they meet at a concave joint.
    const std::size_t corners = n == 0 ? 0 : closed ? n : n - 1;
    for (std::size_t i = 0; i < corners; ++i) {
        const std::size_t j = (i + 1) % n;
        const Vec2 tin = TravelTangent(records[i], true), tout = TravelTangent(records[j], false);
        const double turn = toolLeft ? Cross(tin, tout) : -Cross(tin, tout);
        if (turn <= kTangentCross) continue; // smooth or convex
        // The meeting of the two parts nearest the joint.
        const Vec2 v = EndPointOf(records[i]);
        const Vec2 pin = v + r * ToolSide(tin, toolLeft), pout = v + r * ToolSide(tout, toolLeft);
        const Vec2 mid = 0.5 * (pin + pout);
        std::optional<Vec2> meet;
        for (const Vec2 m : CarrierCrossings(pieces[i].carrier, pieces[j].carrier))
            if (!meet || Length(m - mid) < Length(*meet - mid)) meet = m;
        if (!meet) return fail(Fault::NoMeeting, i);
        const double slack = kTouchDistance;
        // Where a joint barely turns, the two parts cross at a hair's angle or touch, and a change
        // of the outline in its last digits (a tangent arc and line as the drawing rounds them)
        // moves their crossing far along them, past the joint as often as short of it. They meet
        // within r tan(turn / 2) short of such a joint: a crossing found up to r tan of the
        // control's corner tolerance past it is that meeting, and cuts nothing back there.
        const bool barely = std::atan2(turn, Dot(tin, tout)) < kControlCornerTolerance;
        const double beyond = barely ? r * std::tan(kControlCornerTolerance) : slack;
        const double end = AlongSetOff(pieces[i], *meet), start = AlongSetOff(pieces[j], *meet);
        // Where such a joint turns by next to nothing, its elements' ends a hair apart or across
        // each other (as the walk joins them, or as a drawing to a few decimals leaves them) move
        // the crossing any distance along the parts: one found farther past the joint is no
        // meeting. The parts pass each other within a hair there and stay whole; whether they keep
        // the radius from the outline is measured on the whole path.
        if (barely && (end > pieces[i].length + beyond || start < -beyond)) continue;
        if (end > pieces[i].length + beyond || start < -beyond) return fail(Fault::NoMeeting, i);
        pieces[i].to = std::min(end, pieces[i].to);
        pieces[j].from = std::max(start, pieces[j].from);
    }
    // (Of several, the one cut back past itself the most: a short piece between two sharp corners
    // may cut its long neighbour back past itself too, which the neighbour beyond would not.)
    std::size_t most = n;
    for (std::size_t k = 0; k < n; ++k)
        if (pieces[k].from > pieces[k].to + usedUp &&
            (most == n || pieces[k].from - pieces[k].to > pieces[most].from - pieces[most].to))
            most = k;
    if (most < n) return fail(Fault::UsedUp, most);
    return trim;
}
