#include "wirecut/CorelessPasses.h"

#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionRecords.h"
#include "model/Geometry.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// An arc of the offset is written in pieces of at most a quarter turn (never a whole circle or a
// half circle, whose end points alone do not fix the arc).
constexpr double kLargestArcPiece = kPi / 2;

// The regions of one offset, freed however the pass ends.
struct OffsetResult {
    KernelList* regions = nullptr;
    ~OffsetResult() { FreeListAndItems(regions, FreeRegion); }
};

} // namespace

CorelessOutline::CorelessOutline(std::span<const ContourRecord> outline) : outline_(outline) {}

CorelessOutline::~CorelessOutline() = default;

int CorelessOutline::Side(WorldPoint p) const { return outline_.Side(p); }

CorelessOutline::Pass CorelessOutline::Loop(double distance, bool inwards, WorldPoint p, WorldPoint prefer,
                                            bool counterClockwise, std::vector<ContourRecord>& loop,
                                            double& reach) const
{
    if (!outline_.Built()) return Pass::Failed;
    const ScopedTolerance tolerance(kOutlineTolerance);
    const WorldPoint origin = outline_.Origin();
    try {
        OffsetResult offset;
        offset.regions = NewList();
        if (!offset.regions) return Pass::Failed;
        if (!outline_.Offset(inwards ? -distance : distance, offset.regions)) return Pass::Failed;
        const Point2D at{p.x - origin.x, p.y - origin.y};
        if (GetListCount(offset.regions) == 0) return Pass::Nothing;
        const bool beside = PointInRegionList(offset.regions, at) != (inwards ? PointInside : PointOutside);
        if (beside && !inwards) return Pass::Nothing;
        // The loop nearest P: the boundary of the part of the offset (inwards) or of what lies
        // outside it (outwards) that holds P.
        LoopRecord* nearest = nullptr;
        double least = 0;
        for (KernelListNode* r = GetFirstNode(offset.regions); r; r = GetNextNode(r)) {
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
        if (!nearest) return Pass::Nothing;
        SetLoopOrientation(nearest, counterClockwise);
        // The start: the point nearest P; where several lie equally near, the one nearest `prefer`.
        LoopPosition start{}, preferred{};
        Point2D q{}, r{};
        if (!NearestPointOnLoop(nearest, at, true, &start, &q)) return Pass::Failed;
        reach = Distance2D(at, q);
        if (NearestPointOnLoop(nearest, Point2D{prefer.x - origin.x, prefer.y - origin.y}, true, &preferred, &r) &&
            Distance2D(at, r) <= reach + 1e-9 * std::max(1.0, reach))
            start = preferred;
        if (!RotateClosedLoopStart(nearest, &start)) return Pass::Failed;
        if (!LoopRecords(nearest, origin, kLargestArcPiece, loop)) return Pass::Failed;
        return beside ? Pass::Beside : Pass::Loop;
    } catch (const std::bad_alloc&) {
        return Pass::Failed;
    }
}
