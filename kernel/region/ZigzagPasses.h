#pragma once
// Zigzag passes of one pocket region: parallel straight strokes at the pass angle, one
// step-over apart at most, joined along the walls, built piece by piece over the region's
// scan decomposition. Each pass is an open loop the tool cuts without lifting.
#include <cstdint>

#include "kernel/region/RegionRecords.h"

struct KernelList;

// The strokes of a piece: entries 2k and 2k+1 are the two ends of stroke k, strokes in line order.
struct ScanSegments {
    int32_t count;
    Point2D* points;
    CurveParam* params;
    EdgeRecord** edges;
};
void FreeScanSegments(ScanSegments* segments);

// The pass list (open loops, new), or null when the region cannot be decomposed or memory runs out.
KernelList* ZigzagPasses(const RegionRecord* region, double stepOver, double toolRadius, double passAngle, const Point2D* start);

// The lines of the family (cos, sin) with the spacing that cross the loop's box: the count, and
// the point of the first line.
int ScanLineLayout(const LoopRecord* loop, const Point2D& origin, double spacing, double cosA, double sinA, Point2D* first);
// The strokes of the loop along the scan lines laid from the origin (the box centre when null).
ScanSegments* LoopScanSegments(const LoopRecord* loop, const Point2D* origin, double spacing, double angle);
// Horizontal strokes at count lines from y0 on with the spacing.
ScanSegments* FittedScanSegments(const LoopRecord* loop, double y0, double spacing, int count);

// Pass assembly: the end point follows the last edge added.
void AddEdgeToPasses(KernelList* passes, Point2D* end, EdgeRecord* edge);
void AddLineToPasses(const Point2D& from, const Point2D& to, KernelList* passes, Point2D* end);
// The boundary of the piece between two places, walked forwards or backwards.
void AddBoundaryConnector(EdgeRecord* a, const CurveParam& pa, EdgeRecord* b, const CurveParam& pb, bool backward, KernelList* passes,
                          Point2D* end);
// Passes that continue each other become one (a pass ending where another ends is turned round).
KernelList* MergeTouchingPasses(KernelList* passes);
// Consecutive arcs of one circle become one arc (never a full circle); collinear lines one line.
void MergeSmoothEdges(RegionRecord* region);

// Edge flag of a connector that follows the boundary.
constexpr uint32_t EdgeConnector = 0x800;
