/*
 * Reads the traced ContourList for the contour operations: the chain's ends, the distance from an
 * approach point to the records, and whether a tool's lead way clears an outline. Only
 * SplitContourAtFoot changes the list. It splits at the foot of A, and when the foot lies too near
 * an end of the original first record it puts the saved count and first record back and splits
 * again at the kept point.
 */
#include "milling/MillContourPaths.h"

#include "drafting/RecordGeometry.h"
#include "drafting/ContourList.h"
#include "milling/MillBlocks.h"
#include "model/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The record at index i of the shared ContourList, read without a range check.
const ContourRecord& Element(int i) { return ContourList().ContourElements[static_cast<std::size_t>(i)]; }

// How far a tool may come into the outline and still count as touching it: far below the NC
// programs' last digit.
constexpr double kClearanceTolerance = 0.0001;

} // namespace

WorldPoint ChainStart() { return RecordStart(Element(0)); }

// The max keeps the last index at 0 when ContourCount is 0, so it never goes negative.
WorldPoint ChainEnd() { return RecordEnd(Element(std::max(ContourList().ContourCount - 1, 0))); }

WorldPoint SplitContourAtFoot(DrawingWindow& w, double ax, double ay, double least)
{
    ContourListRecord& list = ContourList();
    const int n = list.ContourCount;
    const ContourRecord first = Element(0);
    SplitContourAtPoint(w, ax, ay);
    WorldPoint s;
    ContourStartPoint(w, s.x, s.y);
    // A split that did not add exactly one record is kept as it is, and its start is returned.
    if (list.ContourCount != n + 1) return s;
    // FootKeptFromEnds returns s itself when the foot is far enough from both ends of the saved
    // first record; any other point means the split must move.
    const WorldPoint kept = FootKeptFromEnds(first, s, least);
    if (kept.x == s.x && kept.y == s.y) return s;
    // The list as it was, then cut where the foot is kept.
    list.ContourCount = n;
    list.ContourElements[0] = first;
    SplitContourAtPoint(w, kept.x, kept.y);
    ContourStartPoint(w, s.x, s.y);
    return s;
}

double ContourDistance(double ax, double ay)
{
    // Starting at the largest double means an empty list, or one with only other kinds, returns
    // that value.
    double least = std::numeric_limits<double>::max();
    const ContourListRecord& list = ContourList();
    // Records of any kind other than a line or an arc are skipped.
    for (int i = 0; i < list.ContourCount; ++i) {
        const ContourRecord& r = Element(i);
        // A line however short is measured where it lies, never taken as one at no distance.
        if (r.kind == ContourLine)
            least = std::min(least, PointRecordDistance(r, ax, ay));
        else if (r.kind == ContourArcCw || r.kind == ContourArcCcw)
            least = std::min(least, ArcPointDistance(r.g1, r.g2, r.g3, r.g4, r.g5, ax, ay));
    }
    return least;
}

// The test is strictly greater, so A exactly r from a record is not clear; WayClearOf lets
// touching pass.
bool ClearOfContour(double ax, double ay, double r) { return ContourDistance(ax, ay) > r; }

bool ClearOfCircle(double qx, double qy, double r0, double ax, double ay, double r)
{
    // The distance from A to the rim is |distance to centre − r0|, whether A is inside or outside.
    // For example, centre (0,0), r0 10 and A at (3,0) give 7, which is clear for r below 7.
    return std::fabs(PointDistance(qx, qy, ax, ay) - r0) > r;
}

WorldPoint CirclePointToward(double qx, double qy, double r, double ax, double ay)
{
    // A within GeometryTolerance of the centre gives no direction, so the top point (qx, qy+r) is
    // used.
    if (PointDistance(qx, qy, ax, ay) < GeometryTolerance) return {qx, qy + r};
    double ux = 0, uy = 0;
    UnitDirection(qx, qy, ax, ay, &ux, &uy);
    return {qx + r * ux, qy + r * uy};
}

std::vector<ContourRecord> LeadWay(const LeadArc& a, bool withLeadOut)
{
    // A radius of 0 or less is the straight way, line A->S and back, whatever withLeadOut says.
    if (a.radius <= 0) return {LineRecord(a.ax, a.ay, a.sx, a.sy), LineRecord(a.sx, a.sy, a.ax, a.ay)};
    std::vector<ContourRecord> way{LineRecord(a.ax, a.ay, a.p3x, a.p3y),
                                   ArcRecord(a.cx, a.cy, a.radius, a.p3x, a.p3y, a.sx, a.sy, a.counterClockwise)};
    if (withLeadOut) {
        way.push_back(ArcRecord(a.cx, a.cy, a.radius, a.sx, a.sy, a.p4x, a.p4y, a.counterClockwise));
        way.push_back(LineRecord(a.p4x, a.p4y, a.ax, a.ay));
    } else {
        way.push_back(LineRecord(a.sx, a.sy, a.ax, a.ay));
    }
    return way;
}

bool WayClearOf(std::span<const ContourRecord> way, std::span<const ContourRecord> outline, double r)
{
    // The tolerance lets a near touch pass: with r 5, a distance of 4.9999 is still clear.
    return !way.empty() && RecordsDistance(way, outline) >= r - kClearanceTolerance;
}
