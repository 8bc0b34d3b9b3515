#pragma once
// What the contour milling operations read of the traced ContourList: the chain's ends, the split
// of a closed chain at the foot of the approach point, whether the approach point keeps the tool
// clear of the outline (the tool plunges to the end depth there), and whether the tool's way in
// and out (the lead arcs and lines) keeps clear of it.
#include "cam/OutlineChecks.h"
#include "drafting/ContourList.h"
#include "view/Transforms.h"

#include <span>
#include <vector>

struct LeadArc;

class DrawingWindow;

// The travel start of the first record and the travel end of the last.
WorldPoint ChainStart();
WorldPoint ChainEnd();

// Makes the closed list start and end at the foot of A on its first record (SplitContourAtPoint)
// and returns that foot. Where the foot lies less than `least` (mm) along that record from one of
// its ends (or beyond it), the list starts and ends `least` from that end instead (at the middle
// of a record not twice as long): the lead meets the outline where it is smooth, and no piece a
// hair long is left between the foot and a joint.
WorldPoint SplitContourAtFoot(DrawingWindow& window, double ax, double ay, double least = 0);

// The least distance from A to any record of the list (lines as segments, arcs within their
// range); a very large number for an empty list.
double ContourDistance(double ax, double ay);

// True when a tool of radius r plunged at A stays clear of the traced outline: A lies more than r
// from every record.
bool ClearOfContour(double ax, double ay, double r);
// The same for a circle with centre (qx, qy) and radius r0.
bool ClearOfCircle(double qx, double qy, double r0, double ax, double ay, double r);

// The point of the circle with centre (qx, qy) and radius r in the direction of A from the centre
// (the top of the circle when A is the centre): where the path round a picked circle starts.
WorldPoint CirclePointToward(double qx, double qy, double r, double ax, double ay);

// The tool centre's way in and out of a block round a closed outline without compensation: the
// line A -> P3 and the lead-in arc to S, then the lead-out arc and the line back to A (withLeadOut),
// or the line S -> A; for the straight way (radius 0) the line A -> S and back.
std::vector<ContourRecord> LeadWay(const LeadArc& arc, bool withLeadOut);
// True when a tool of radius r with its centre along the way stays clear of the outline (touching
// it is clear); false for an empty way.
bool WayClearOf(std::span<const ContourRecord> way, std::span<const ContourRecord> outline, double r);

inline constexpr const char* kToolInterferes = "工具が干渉します。";
// The tool cannot pass a narrow part of the outline to reach what lies beyond it.
inline constexpr const char* kToolCannotPass = "工具の通れない狭い所があります。";
inline constexpr const char* kApproachTooClose = kApproachPointTooClose;
