/*
 * Turns a closed run of line and arc records into one kernel region, shifted so that the middle of
 * its box is the kernel's origin. It then offsets that region and turns the loops of the result
 * back into records in drawing coordinates. The constructor builds the region once, under the
 * outline tolerance. Side, OffsetLoops and OffsetLoopFrom each set that tolerance again before
 * they use the kernel. Offset does not set it, so its callers must. The kernel lists each step
 * creates are freed before it returns.
 */
#include "drafting/OutlineRegion.h"

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveRecord.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/LoopEditing.h"
#include "kernel/region/PocketRegions.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionOffset.h"
#include "kernel/region/RegionRecords.h"
#include "model/Geometry.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The gap within which the outline's records are taken to meet.
constexpr double kOutlineChainGap = 0.0001;

// The regions of one offset, freed however the caller ends.
struct RegionList {
    // The list is made when the holder is made, and the destructor frees it with its regions on
    // every return or exception.
    KernelList* regions = NewList();
    ~RegionList() { FreeListAndItems(regions, FreeRegion); }
};

} // namespace

// Arcs are split into equal pieces, and every record is shifted by `by` from kernel to drawing
// coordinates; an edge without a curve, or with a curve that is neither a line nor an arc, gives
// false.
bool LoopRecords(const LoopRecord* loop, WorldPoint by, double largestArc, std::vector<ContourRecord>& records)
{
    records.clear();
    for (KernelListNode* n = GetFirstNode(loop->edges); n; n = GetNextNode(n)) {
        const auto* edge = static_cast<const EdgeRecord*>(GetNodeItem(n));
        if (!edge || !edge->curve) return false;
        if (edge->curve->kind == CurveKindLine) {
            Point2D a{}, b{};
            if (!EdgeStartPoint(edge, &a) || !EdgeEndPoint(edge, &b)) return false;
            ContourRecord r;
            r.kind = ContourLine;
            r.g1 = a.x + by.x;
            r.g2 = a.y + by.y;
            r.g3 = b.x + by.x;
            r.g4 = b.y + by.y;
            records.push_back(r);
            continue;
        }
        Point2D centre{};
        double radius = 0, start = 0, sweep = 0;
        int turn = 1;
        if (edge->curve->kind != CurveKindArc || !GetArcCurveGeometry(edge->curve, &centre, &radius, &start, &sweep, &turn))
            return false;
        // The travel: from angle a0 by the signed sweep (positive counter-clockwise).
        const double turned = turn >= 0 ? sweep : -sweep;
        // For an edge run backwards, the walk starts at the far end of the arc (start plus the
        // signed sweep) and turns the other way.
        const double a0 = edge->direction >= 0 ? start : start + turned;
        const double travel = edge->direction >= 0 ? turned : -turned;
        // The 1e-9 keeps exact multiples from gaining a piece: a travel of 3.0 with a largestArc
        // of 1.5 gives 2 pieces, and a travel of 3.5 gives ceil(2.33) = 3 pieces of about 1.167.
        const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(travel) / largestArc - 1e-9)));
        for (int i = 0; i < pieces; ++i) {
            const double from = a0 + travel * i / pieces, piece = travel / pieces;
            double low = piece > 0 ? from : from + piece;
            // Example: a low angle of 4.0 gives floor(7.14 / 6.28) = 1, so low becomes 4.0 − 2π ≈
            // −2.28; g5 may then exceed π.
            const double shift = std::floor((low + kPi) / kTwoPi) * kTwoPi; // the low angle into [-π, π)
            low -= shift;
            ContourRecord r;
            // Whatever the direction, g4 holds the lower angle and g5 the higher; the kind alone
            // records the turn.
            r.kind = piece > 0 ? ContourArcCcw : ContourArcCw;
            r.g1 = centre.x + by.x;
            r.g2 = centre.y + by.y;
            r.g3 = radius;
            r.g4 = low;
            r.g5 = low + std::fabs(piece);
            records.push_back(r);
        }
    }
    return !records.empty();
}

int NearestLoopRecords(KernelList* regions, WorldPoint origin, WorldPoint p, WorldPoint prefer, bool counterClockwise,
                       double largestArc, std::vector<ContourRecord>& loop, double& reach)
{
    // P is moved into kernel coordinates, and the nearest loop is chosen by the distance to its
    // nearest point; on a tie the first loop found is kept.
    const Point2D at{p.x - origin.x, p.y - origin.y};
    LoopRecord* nearest = nullptr;
    double least = 0;
    for (KernelListNode* r = GetFirstNode(regions); r; r = GetNextNode(r)) {
        const auto* region = static_cast<const RegionRecord*>(GetNodeItem(r));
        for (KernelListNode* l = GetFirstNode(region->loops); l; l = GetNextNode(l)) {
            auto* candidate = static_cast<LoopRecord*>(GetNodeItem(l));
            Point2D q{};
            if (!candidate || !candidate->closed || !NearestPointOnLoop(candidate, at, true, nullptr, &q)) continue;
            const double d = Distance2D(at, q);
            if (!nearest || d < least) {
                nearest = candidate;
                least = d;
            }
        }
    }
    if (!nearest) return 0;
    // The loop is oriented first, and the start positions below are then taken on the loop as it
    // is oriented.
    SetLoopOrientation(nearest, counterClockwise);
    LoopPosition start{}, preferred{};
    Point2D q{}, r{};
    if (!NearestPointOnLoop(nearest, at, true, &start, &q)) return -1;
    reach = Distance2D(at, q);
    // The point nearest `prefer` replaces the start only when it is as near to P as the nearest
    // point, within a relative 1e-9.
    if (NearestPointOnLoop(nearest, Point2D{prefer.x - origin.x, prefer.y - origin.y}, true, &preferred, &r) &&
        Distance2D(at, r) <= reach + 1e-9 * std::max(1.0, reach))
        start = preferred;
    if (!RotateClosedLoopStart(nearest, &start)) return -1;
    return LoopRecords(nearest, origin, largestArc, loop) ? 1 : -1;
}

// The origin is the middle of the box of the records' end points (an arc's bulge is not counted).
// For example, records spanning x from 1000 to 1010 give an origin x of 1005, and the kernel sees
// −5 to 5. With no records, the origin stays at zero.
OutlineRegion::OutlineRegion(std::span<const ContourRecord> outline)
{
    if (!outline.empty()) {
        double xmin = 1e300, ymin = 1e300, xmax = -1e300, ymax = -1e300;
        for (const ContourRecord& r : outline)
            for (const WorldPoint q : {RecordStart(r), RecordEnd(r)}) {
                xmin = std::min(xmin, q.x);
                xmax = std::max(xmax, q.x);
                ymin = std::min(ymin, q.y);
                ymax = std::max(ymax, q.y);
            }
        origin_ = {(xmin + xmax) / 2, (ymin + ymax) / 2};
    }
    const ScopedTolerance tolerance(kOutlineTolerance);
    const double ox = origin_.x, oy = origin_.y;
    KernelList* curves = NewList();
    KernelList* built = NewList();
    try {
        for (const ContourRecord& r : outline) {
            CurveRecord* curve = nullptr;
            if (r.kind == ContourLine)
                curve = NewLineCurve(Point2D{r.g1 - ox, r.g2 - oy}, Point2D{r.g3 - ox, r.g4 - oy});
            else if (IsContourArc(r))
                curve = NewArcCurve(Point2D{r.g1 - ox, r.g2 - oy}, r.g3, r.g4, r.g5 - r.g4, 1);
            // A curve that could not be appended is freed here, because the list would not free
            // it.
            if (curve && !AppendItem(curves, curve)) FreeCurve(curve);
        }
        const int status = BuildRegionsFromCurves(curves, nullptr, 0.0, kOutlineChainGap, built);
        // Only a build that succeeds and gives exactly one region is kept; otherwise region_ stays
        // null and Built is false.
        if (status == 1 && GetListCount(built) == 1) {
            MergeRegionListEdges(built);
            region_ = static_cast<RegionRecord*>(GetFirstItem(built));
            // The node is removed so that freeing `built` below leaves the kept region alone.
            RemoveFirstNode(built);
        }
    } catch (const std::bad_alloc&) {
        FreeRegion(region_);
        region_ = nullptr;
    }
    // Both work lists are freed on success, on a failed build and after an allocation failure.
    FreeListAndItems(curves, FreeCurve);
    FreeListAndItems(built, FreeRegion);
}

OutlineRegion::~OutlineRegion() { FreeRegion(region_); }

int OutlineRegion::Side(WorldPoint p) const
{
    if (!region_) return -1;
    const ScopedTolerance tolerance(kOutlineTolerance);
    // Any result other than inside or outside, including a point on the boundary, gives −1.
    switch (PointInRegion(region_, Point2D{p.x - origin_.x, p.y - origin_.y})) {
    case PointInside: return 1;
    case PointOutside: return 0;
    default: return -1;
    }
}

bool OutlineRegion::Offset(double grow, KernelList* regions) const
{
    if (!region_ || !regions) return false;
    // A near-zero distance copies the region; if that copy cannot be appended, it is freed so that
    // the caller's list holds nothing half-made.
    if (std::fabs(grow) < GeometryTolerance) {
        RegionRecord* copy = CopyRegion(region_);
        if (!copy || !AppendItem(regions, copy)) {
            FreeRegion(copy);
            return false;
        }
        return true;
    }
    return OffsetRegionList(region_, grow, nullptr, regions) != nullptr;
}

bool OutlineRegion::OffsetLoops(double grow, double largestArc, std::vector<std::vector<ContourRecord>>& loops) const
{
    loops.clear();
    const ScopedTolerance tolerance(kOutlineTolerance);
    try {
        RegionList offset;
        if (!Offset(grow, offset.regions)) return false;
        for (KernelListNode* r = GetFirstNode(offset.regions); r; r = GetNextNode(r)) {
            const auto* region = static_cast<const RegionRecord*>(GetNodeItem(r));
            bool outer = true;
            // The first loop of each region is taken as its outer loop and turned
            // counter-clockwise; every later loop is a hole and is turned clockwise.
            for (KernelListNode* l = GetFirstNode(region->loops); l; l = GetNextNode(l), outer = false) {
                auto* loop = static_cast<LoopRecord*>(GetNodeItem(l));
                if (!loop || !loop->closed) return false;
                SetLoopOrientation(loop, outer);
                std::vector<ContourRecord> records;
                if (!LoopRecords(loop, origin_, largestArc, records)) return false;
                loops.push_back(std::move(records));
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
        loops.clear();
        return false;
    }
}

bool OutlineRegion::OffsetLoopFrom(double grow, WorldPoint p, WorldPoint prefer, bool counterClockwise,
                                   double largestArc, std::vector<ContourRecord>& loop, int& loops) const
{
    loop.clear();
    loops = 0;
    const ScopedTolerance tolerance(kOutlineTolerance);
    try {
        RegionList offset;
        if (!Offset(grow, offset.regions)) return false;
        for (KernelListNode* r = GetFirstNode(offset.regions); r; r = GetNextNode(r))
            loops += GetListCount(static_cast<const RegionRecord*>(GetNodeItem(r))->loops);
        double reach = 0;
        // A result of 0 (nothing left to offset) still returns true, with no records; only a
        // kernel failure (−1) returns false.
        return NearestLoopRecords(offset.regions, origin_, p, prefer, counterClockwise, largestArc, loop, reach) >= 0;
    } catch (const std::bad_alloc&) {
        loop.clear();
        return false;
    }
}
