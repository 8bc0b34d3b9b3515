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
        if (GetListCount(offset.regions) == 0) return Pass::Nothing;
        const bool beside = PointInRegionList(offset.regions, Point2D{p.x - origin.x, p.y - origin.y}) != (inwards ? PointInside : PointOutside);
        if (beside && !inwards) return Pass::Nothing;
        // The loop nearest P: the boundary of the part of the offset (inwards) or of what lies
        // outside it (outwards) that holds P; its start the point nearest P, where several lie
        // equally near, the one nearest `prefer`.
        const int made = NearestLoopRecords(offset.regions, origin, p, prefer, counterClockwise, kLargestArcPiece, loop, reach);
        if (made == 0) return Pass::Nothing;
        if (made < 0) return Pass::Failed;
        return beside ? Pass::Beside : Pass::Loop;
    } catch (const std::bad_alloc&) {
        return Pass::Failed;
    }
}
