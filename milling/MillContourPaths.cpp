#include "milling/MillContourPaths.h"

#include "drafting/ContourClearance.h"
#include "drafting/ContourList.h"
#include "milling/MillBlocks.h"
#include "model/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const ContourRecord& Element(int i) { return ContourList().ContourElements[static_cast<std::size_t>(i)]; }

// How far a tool may come into the outline and still count as touching it: far below the NC
// programs' last digit.
constexpr double kClearanceTolerance = 0.0001;

// The point `d` along a record from its travel start.
WorldPoint PointAlong(const ContourRecord& r, double d)
{
    if (r.kind == ContourLine) {
        double ux = 0, uy = 0;
        UnitDirection(r.g1, r.g2, r.g3, r.g4, &ux, &uy);
        return {r.g1 + d * ux, r.g2 + d * uy};
    }
    const double angle = r.kind == ContourArcCcw ? r.g4 + d / r.g3 : r.g5 - d / r.g3;
    return {r.g1 + r.g3 * std::cos(angle), r.g2 + r.g3 * std::sin(angle)};
}

} // namespace

WorldPoint ChainStart() { return RecordStart(Element(0)); }

WorldPoint ChainEnd() { return RecordEnd(Element(std::max(ContourList().ContourCount - 1, 0))); }

WorldPoint SplitContourAtFoot(DrawingWindow& w, double ax, double ay, double least)
{
    ContourListRecord& list = ContourList();
    const int n = list.ContourCount;
    const ContourRecord first = Element(0);
    SplitContourAtPoint(w, ax, ay);
    WorldPoint s;
    ContourStartPoint(w, s.x, s.y);
    const double length = RecordLength(first);
    least = std::min(least, length / 2);
    if (least <= 0 || list.ContourCount != n + 1) return s;
    // How far along the record the foot lies (a line's foot may lie on it beyond an end).
    const WorldPoint from = RecordStart(first), to = RecordEnd(first);
    double along = PointDistance(s.x, s.y, from.x, from.y);
    if (first.kind == ContourLine) {
        double ux = 0, uy = 0;
        UnitDirection(from.x, from.y, to.x, to.y, &ux, &uy);
        along = (s.x - from.x) * ux + (s.y - from.y) * uy;
    } else if (PointDistance(s.x, s.y, to.x, to.y) < least) {
        along = length - PointDistance(s.x, s.y, to.x, to.y);
    }
    if (along >= least && along <= length - least) return s;
    // The list as it was, then cut `least` from the nearer end.
    list.ContourCount = n;
    list.ContourElements[0] = first;
    const WorldPoint p = PointAlong(first, along < least ? least : length - least);
    SplitContourAtPoint(w, p.x, p.y);
    ContourStartPoint(w, s.x, s.y);
    return s;
}

double ContourDistance(double ax, double ay)
{
    double least = std::numeric_limits<double>::max();
    const ContourListRecord& list = ContourList();
    for (int i = 0; i < list.ContourCount; ++i) {
        const ContourRecord& r = Element(i);
        if (r.kind == ContourLine)
            least = std::min(least, SegmentPointDistance(r.g1, r.g2, r.g3, r.g4, ax, ay));
        else if (r.kind == ContourArcCw || r.kind == ContourArcCcw)
            least = std::min(least, ArcPointDistance(r.g1, r.g2, r.g3, r.g4, r.g5, ax, ay));
    }
    return least;
}

bool ClearOfContour(double ax, double ay, double r) { return ContourDistance(ax, ay) > r; }

bool ClearOfCircle(double qx, double qy, double r0, double ax, double ay, double r)
{
    return std::fabs(PointDistance(qx, qy, ax, ay) - r0) > r;
}

WorldPoint CirclePointToward(double qx, double qy, double r, double ax, double ay)
{
    if (PointDistance(qx, qy, ax, ay) < GeometryTolerance) return {qx, qy + r};
    double ux = 0, uy = 0;
    UnitDirection(qx, qy, ax, ay, &ux, &uy);
    return {qx + r * ux, qy + r * uy};
}

std::vector<ContourRecord> LeadWay(const LeadArc& a, bool withLeadOut)
{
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
    return !way.empty() && RecordsDistance(way, outline) >= r - kClearanceTolerance;
}
