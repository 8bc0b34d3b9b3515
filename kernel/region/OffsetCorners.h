#pragma once
// The corners of a sharp or chamfered offset. Where the round offset turns about a convex vertex
// of its source on an arc, such an offset runs along the lines of the arc's control polygon
// instead (OffsetOptions' corner style), and so adds to the round offset's area the polygon of the
// vertex and those lines. A stretch of the raw offset belongs to the sharp offset's outline when
// no part of the source lies nearer to it than the distance and it lies inside no such polygon.
//
// The polygons are drawn when first asked for (or by Draw), from the loop as it runs then; one
// offset draws them once and asks them for every test of its result.
#include <vector>

#include "kernel/region/BoxIndex.h"
#include "kernel/region/RegionRecords.h"

struct OffsetOptions;

class OffsetCorners {
public:
    // The corners of the offset of the loop by d (to the right of its running direction; to the
    // left for d < 0) with the options' corner style; none for round corners. The loop and the
    // options must outlive the corners, and the loop must not change before they are drawn.
    OffsetCorners(const LoopRecord* loop, double d, const OffsetOptions* options);

    // Draws the polygons now when not yet drawn.
    void Draw();
    bool Empty()
    {
        Draw();
        return polygons_.empty();
    }
    // True when p lies inside a corner polygon by more than a few KernelEps.
    bool StrictlyInside(const Point2D& p);

private:
    // Convex: the vertex, then the two to four points of the lines.
    struct Polygon {
        Point2D points[5];
        int count;
    };

    void Collect(const LoopRecord* loop, double d, bool turned);

    const LoopRecord* loop_;
    double d_;
    const OffsetOptions* options_;
    bool drawn_ = false;
    std::vector<Polygon> polygons_;
    std::vector<BoundingBox> boxes_; // of the polygons, in their order
    // The questions answered by a walk of the boxes before the index of them is made.
    static constexpr int ScannedQuestions = 16;
    int asked_ = 0;
    BoxIndex index_; // made on the first question past those
    std::vector<int> near_; // the candidates of the last StrictlyInside
};
