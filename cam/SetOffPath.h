#pragma once
// The tool-centre path beside the lines and arcs of an outline: each record set off by the tool
// radius to the tool's side, and cut back where it meets its neighbours' set-offs at the joints that
// turn towards the tool. What the compensated path's checks and the pieces a program passes over
// are worked out from.
#include "cam/OutlineTolerances.h"
#include "drafting/ContourList.h"
#include "model/Vec2.h"

#include <cstddef>
#include <span>
#include <vector>

// Two directions whose unit vectors' cross product stays within this make a joint that does not
// turn.
inline constexpr double kTangentCross = 1e-9;

// The direction of travel at the record's start or end.
Vec2 TravelTangent(const ContourRecord& record, bool atEnd);
// The unit normal of a direction on the tool's side: its left when toolLeft.
Vec2 ToolSide(Vec2 tangent, bool toolLeft);
// The turn from `before` into `after` at their joint (radians, to the left positive); 0 unless both
// are lines or arcs.
double JointTurn(const ContourRecord& before, const ContourRecord& after);

// One record's part of the tool-centre path: the record moved r to the tool's side, cut back where
// it meets its neighbours' parts. Positions along it are lengths from its untrimmed start.
struct SetOff {
    ContourRecord carrier; // the untrimmed set-off record
    double length = 0;     // its length
    double from = 0, to = 0;
};

// The record moved r to the tool's side (left of the travel when toolLeft), whole: false for a
// concave arc whose radius does not exceed r.
bool SetOffOf(const ContourRecord& record, bool toolLeft, double r, SetOff& piece);
// Where p lies along the piece, as a length from its untrimmed start; an arc's positions outside the
// piece are taken the shorter way round from its ends.
double AlongSetOff(const SetOff& piece, Vec2 p);
// The point of the piece's line or circle at a position along it.
Vec2 SetOffPointAt(const SetOff& piece, double along);
// The piece between its two positions, as a record.
ContourRecord TrimmedSetOff(const SetOff& piece);

// Where the lines or circles two records lie on meet, exactly: a line and a circle or two circles
// that pass each other within kTouchDistance count as touching where they come nearest.
std::vector<Vec2> CarrierCrossings(const ContourRecord& a, const ContourRecord& b);

// The set-offs of a run of records (lines and arcs; with `closed` the last and first are neighbours
// too), cut back at the joints that turn towards the tool: convex joints, round which the tool
// swings, cut nothing back. Where that fails, the fault and the record it lies with: a concave arc
// no larger than the tool (ArcTooSmall), a record whose set-off its neighbours' cut-backs use up
// (UsedUp: cut back past itself by more than `slack`, the one cut back the most), or a joint after
// the record `at` whose set-offs meet nowhere beside it (NoMeeting).
struct SetOffTrim {
    enum class Fault { None, ArcTooSmall, UsedUp, NoMeeting };
    Fault fault = Fault::None;
    std::size_t at = 0;
    std::vector<SetOff> pieces;
};
SetOffTrim TrimSetOffs(std::span<const ContourRecord> records, bool closed, bool toolLeft, double r,
                       double slack = kTouchDistance);
