#pragma once
// The corners of a sharp or chamfered offset. Where the round offset turns about a convex vertex
// of its source on an arc, such an offset runs along the lines of the arc's control polygon
// instead (OffsetOptions' corner style), and so adds to the round offset's area the polygon of the
// vertex and those lines. A stretch of the raw offset belongs to the sharp offset's outline when
// no part of the source lies nearer to it than the distance and it lies inside no such polygon.
#include <vector>

#include "kernel/region/BoxIndex.h"
#include "kernel/region/RegionRecords.h"

struct OffsetOptions;

class OffsetCorners {
public:
    // The corners of the offset of the loop by d (to the right of its running direction; to the
    // left for d < 0) with the options' corner style; none for round corners.
    OffsetCorners(const LoopRecord* loop, double d, const OffsetOptions* options);

    bool Empty() const { return polygons_.empty(); }
    // True when p lies inside a corner polygon by more than a few KernelEps.
    bool StrictlyInside(const Point2D& p) const;

private:
    void Collect(const LoopRecord* loop, double d, const OffsetOptions* options);

    std::vector<std::vector<Point2D>> polygons_; // each convex: the vertex, then the lines' points
    BoxIndex index_;
};
