#include "wirecut/CorelessPasses.h"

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
constexpr double kCorelessChainGap = 0.0001;
// The kernel's tolerance while the region is built, offset and asked where a point lies (the one the
// pocket paths work at): a drawing's ends, rounded to a few decimals, leave its line-arc joints
// turning by a hair, and the offsets must take those joints as smooth, not fail at them.
constexpr double kCorelessTolerance = 1e-6;
// An arc of the offset is written in pieces of at most a quarter turn (never a whole circle or a
// half circle, whose end points alone do not fix the arc).
constexpr double kLargestArcPiece = kPi / 2;

// The regions of one offset, freed however the pass ends.
struct OffsetResult {
    KernelList* regions = nullptr;
    ~OffsetResult() { FreeListAndItems(regions, FreeRegion); }
};

// The records of a closed loop of lines and arcs in its running order, moved by `by`; false for
// another curve.
bool LoopRecords(const LoopRecord* loop, WorldPoint by, std::vector<ContourRecord>& records)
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
        const double a0 = edge->direction >= 0 ? start : start + turned;
        const double travel = edge->direction >= 0 ? turned : -turned;
        const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(travel) / kLargestArcPiece - 1e-9)));
        for (int i = 0; i < pieces; ++i) {
            const double from = a0 + travel * i / pieces, piece = travel / pieces;
            double low = piece > 0 ? from : from + piece;
            const double shift = std::floor((low + kPi) / kTwoPi) * kTwoPi; // the low angle into [-π, π)
            low -= shift;
            ContourRecord r;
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

} // namespace

CorelessOutline::CorelessOutline(std::span<const ContourRecord> outline)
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
    const ScopedTolerance tolerance(kCorelessTolerance);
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
            if (curve && !AppendItem(curves, curve)) FreeCurve(curve);
        }
        const int status = BuildRegionsFromCurves(curves, nullptr, 0.0, kCorelessChainGap, built);
        if (status == 1 && GetListCount(built) == 1) {
            MergeRegionListEdges(built);
            region_ = static_cast<RegionRecord*>(GetFirstItem(built));
            RemoveFirstNode(built);
        }
    } catch (const std::bad_alloc&) {
        FreeRegion(region_);
        region_ = nullptr;
    }
    FreeListAndItems(curves, FreeCurve);
    FreeListAndItems(built, FreeRegion);
}

CorelessOutline::~CorelessOutline() { FreeRegion(region_); }

int CorelessOutline::Side(WorldPoint p) const
{
    if (!region_) return -1;
    const ScopedTolerance tolerance(kCorelessTolerance);
    switch (PointInRegion(region_, Point2D{p.x - origin_.x, p.y - origin_.y})) {
    case PointInside: return 1;
    case PointOutside: return 0;
    default: return -1;
    }
}

CorelessOutline::Pass CorelessOutline::Loop(double distance, bool inwards, WorldPoint p, WorldPoint prefer,
                                            bool counterClockwise, std::vector<ContourRecord>& loop,
                                            double& reach) const
{
    if (!region_) return Pass::Failed;
    const ScopedTolerance tolerance(kCorelessTolerance);
    try {
        OffsetResult offset;
        offset.regions = NewList();
        if (!offset.regions) return Pass::Failed;
        if (distance < GeometryTolerance) {
            RegionRecord* copy = CopyRegion(region_);
            if (!copy || !AppendItem(offset.regions, copy)) {
                FreeRegion(copy);
                return Pass::Failed;
            }
        } else if (!OffsetRegionList(region_, inwards ? -distance : distance, nullptr, offset.regions)) {
            return Pass::Failed;
        }
        const Point2D at{p.x - origin_.x, p.y - origin_.y};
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
        if (NearestPointOnLoop(nearest, Point2D{prefer.x - origin_.x, prefer.y - origin_.y}, true, &preferred, &r) &&
            Distance2D(at, r) <= reach + 1e-9 * std::max(1.0, reach))
            start = preferred;
        if (!RotateClosedLoopStart(nearest, &start)) return Pass::Failed;
        if (!LoopRecords(nearest, origin_, loop)) return Pass::Failed;
        return beside ? Pass::Beside : Pass::Loop;
    } catch (const std::bad_alloc&) {
        return Pass::Failed;
    }
}
