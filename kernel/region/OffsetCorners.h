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

    // Draws the polygons now when not yet drawn (takes from the loop all they are drawn from).
    void Draw();
    bool Empty();
    // True when p lies inside a corner polygon by more than a few KernelEps.
    bool StrictlyInside(const Point2D& p);

private:
    // Convex: the vertex, then the two to four points of the lines.
    struct Polygon {
        Point2D points[5];
        int count;
    };
    // A corner not yet drawn: its vertex and the raw tangents of its joint, which turns left.
    struct Sketch {
        Point2D vertex;
        Point2D r1;
        Point2D r2;
    };

    void Collect(const LoopRecord* loop, double d, bool turned);
    static BoundingBox BoxOf(const Polygon& polygon);
    bool DrawCorner(const Point2D& vertex, const Point2D& t1, const Point2D& t2, Polygon* polygon) const;
    bool DrawSketched(const Sketch& joint, Polygon* polygon) const;
    void DrawSketchedAndIndex();

    const LoopRecord* loop_;
    double d_;
    const OffsetOptions* options_;
    double distance_ = 0.0; // of the corners as drawn: |d|
    bool drawn_ = false;
    int empty_ = -1; // Empty's answer once known
    std::vector<Polygon> polygons_;
    std::vector<BoundingBox> boxes_; // of the polygons, in their order
    std::vector<Sketch> joints_;
    // The questions answered by a walk of the boxes and sketches before all is drawn and indexed.
    static constexpr int ScannedQuestions = 16;
    int asked_ = 0;
    bool indexed_ = false;
    BoxIndex index_;
    std::vector<int> near_; // the candidates of the last StrictlyInside
};
