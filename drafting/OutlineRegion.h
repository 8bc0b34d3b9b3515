#pragma once
// The region a closed run of contour records bounds, built in the region kernel, and its offsets
// as runs of records again: the one offset of a closed outline that the contour offset command and
// the CAM passes round an outline share. The offset by d is the part grown (or shrunk) by a disc of
// d, whatever the outline's joints: loops that part, close or vanish come out as they are.
//
// The region is built about the middle of the outline's box, so that its offsets keep their
// precision far from the drawing's origin; records come in and go out in drawing coordinates.
#include "drafting/ContourList.h"
#include "view/Transforms.h"

#include <span>
#include <vector>

struct LoopRecord;
struct RegionRecord;
struct KernelList;

class OutlineRegion {
public:
    // The region bounded by the closed run of records (lines and arcs in travel order).
    explicit OutlineRegion(std::span<const ContourRecord> outline);
    ~OutlineRegion();
    OutlineRegion(const OutlineRegion&) = delete;
    OutlineRegion& operator=(const OutlineRegion&) = delete;

    // False when the records do not close into one region.
    bool Built() const { return region_ != nullptr; }
    const RegionRecord* Region() const { return region_; }
    // The shift from the kernel's coordinates to the drawing's.
    WorldPoint Origin() const { return origin_; }
    // Where P lies: 1 inside the outline, 0 outside, -1 on it (or no region built).
    int Side(WorldPoint p) const;

    // The regions of the offset by `grow` (negative: shrunk), appended to `regions` (a new list,
    // which the caller frees with its regions); false when the kernel fails. A distance below the
    // geometry tolerance gives a copy of the region. Called inside the outline's tolerance
    // (ScopedTolerance(kOutlineTolerance)), as everything read from the result must be.
    bool Offset(double grow, KernelList* regions) const;

    // Every loop of the offset by `grow` as records (arcs in pieces of at most `largestArc`
    // radians), outer loops counter-clockwise and holes clockwise: true; false when the kernel
    // fails or gives a curve other than a line or an arc. Nothing left gives true and no loops.
    bool OffsetLoops(double grow, double largestArc, std::vector<std::vector<ContourRecord>>& loops) const;

    // The offset by `grow` as one pass round it: the loop of it nearest P as records (arcs in
    // pieces of at most `largestArc` radians), counter-clockwise or clockwise, running from its
    // point nearest P (of points equally near, the one nearest `prefer`) round to that point, and
    // in `loops` how many loops the offset has. False when the kernel fails; nothing left gives
    // true, no records and no loops.
    bool OffsetLoopFrom(double grow, WorldPoint p, WorldPoint prefer, bool counterClockwise, double largestArc,
                        std::vector<ContourRecord>& loop, int& loops) const;

private:
    RegionRecord* region_ = nullptr;
    WorldPoint origin_{};
};

// The kernel's tolerance while an outline's region is built, offset and asked where a point lies: a
// drawing's ends, rounded to a few decimals, leave its line-arc joints turning by a hair, and the
// offsets must take those joints as smooth, not fail at them.
inline constexpr double kOutlineTolerance = 1e-6;

// The records of a closed loop of lines and arcs in its running order, moved by `by`, each arc in
// pieces of at most `largestArc` radians; false for another curve.
bool LoopRecords(const LoopRecord* loop, WorldPoint by, double largestArc, std::vector<ContourRecord>& records);

// Of the loops of `regions` (in the kernel's coordinates, `origin` being where their origin lies in
// the drawing), the one nearest P, turned counter-clockwise or clockwise, as records (arcs in pieces
// of at most `largestArc` radians) from its point nearest P (of points equally near, the one nearest
// `prefer`) round to that point; `reach` gets P's distance from it. 1 made, 0 no loop, -1 when the
// kernel fails. Called inside the outline's tolerance.
int NearestLoopRecords(KernelList* regions, WorldPoint origin, WorldPoint p, WorldPoint prefer, bool counterClockwise,
                       double largestArc, std::vector<ContourRecord>& loop, double& reach);
