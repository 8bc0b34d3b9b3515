#pragma once
// Where a point lies against a loop or region, the nearest point of a loop, signed areas and
// orientation, reversal, and making a closed loop start at a chosen place.
#include <cstdint>
#include <vector>

#include "kernel/region/RegionRecords.h"

class LoopIndexCache;
struct KernelList;
struct KernelListNode;

// Point location codes.
enum : int {
    PointInside = 0,
    PointOutside = 1,
    PointOnBoundary = 2,
    PointUndecided = 3
};

// Orientation codes.
enum : int {
    LoopCounterClockwise = 0,
    LoopClockwise = 1,
    LoopUnoriented = 2 // open, or bounding no area (thinner than KernelEps)
};

// Nearest points.
bool EdgeProjectPoint(const EdgeRecord* edge, const Point2D& p, CurveParam* param, Point2D* foot);
bool EdgeProjectPointMasked(const EdgeRecord* edge, const Point2D& p, uint32_t mask, CurveParam* param, Point2D* foot);
bool EdgeCurvatureAt(const EdgeRecord* edge, const CurveParam& param, double* curvature);
bool NearestPointOnLoop(const LoopRecord* loop, const Point2D& p, bool withEnds, LoopPosition* position, Point2D* point);
// The search of NearestPointOnLoop over some of a loop's edges, in the loop's order, with its
// bound given: with the ends offered, the smallest distance from p to the farthest corner of any
// edge's box (HUGE_VAL without them). The answer is the loop's own when the edges given hold every
// edge whose box lies within bound + KernelEps of p.
bool NearestPointOnEdges(const std::vector<EdgeRecord*>& edges, const Point2D& p, bool withEnds, double bound, LoopPosition* position,
                         Point2D* point);
// The distance from p to the nearest point and to the farthest corner of a box.
double BoxNearDistance(const BoundingBox& box, const Point2D& p);
double BoxFarDistance(const BoundingBox& box, const Point2D& p);
bool NearestPointOnMarkedEdges(const LoopRecord* loop, const Point2D& p, uint32_t mask, bool withEnds, LoopPosition* position,
                               Point2D* point);
double DistanceToLoop(const LoopRecord* loop, const Point2D& p);
KernelListNode* NearestLoopOfList(const KernelList* loops, const Point2D& p, bool withEnds, LoopPosition* position, Point2D* point);
LoopRecord* NearestLoopOfRegion(const RegionRecord* region, const Point2D& p, bool withEnds, LoopPosition* position, Point2D* point);
bool NearestPointOnLoopSpan(const LoopRecord* loop, const LoopPosition& a, const LoopPosition& b, const Point2D& p, bool withEnds,
                            LoopPosition* position, Point2D* point);

// Areas and extremes.
double EdgeSignedArea(const EdgeRecord* edge, const Point2D* origin);
double LoopSignedArea(const LoopRecord* loop);
double LoopListSignedArea(const KernelList* loops);
double RegionSignedArea(const RegionRecord* region);
double LoopRightmostPoint(const LoopRecord* loop, LoopPosition* position);
// LoopSignedArea, with LoopRightmostPoint's answer taken in the same walk over the edges.
double LoopSignedAreaAndRightmost(const LoopRecord* loop, double* rightmost, LoopPosition* position);

// Point location.
int PointInRegion(const RegionRecord* region, const Point2D& p);
int PointInRegionList(const KernelList* regions, const Point2D& p);
int PointInLoop(const LoopRecord* loop, const Point2D& p);
// The same for a loop whose LoopOrientation is known.
int PointInLoopOfOrientation(const LoopRecord* loop, int orientation, const Point2D& p);
// PointInLoop of each point, in one walk over the edges, for a loop whose LoopOrientation is
// known; the codes in the points' order.
void PointsInLoop(const LoopRecord* loop, int orientation, const std::vector<Point2D>& points, std::vector<int>& codes);
LoopRecord* InnerOfTwoLoops(LoopRecord* a, LoopRecord* b);
// The loop's nearest point to p and the cross product of (p - nearest) with the loop's running
// tangent there: positive when p lies right of the travel. False when there is no nearest point.
bool LoopSideAtNearestPoint(const LoopRecord* loop, const Point2D& p, Point2D* nearest, double* cross);
bool LoopSideAtNearestPoint(const LoopRecord* loop, const Point2D& p, Point2D* nearest, double* cross, LoopIndexCache& index);
int PointSideOfLoop(const LoopRecord* loop, const Point2D& p, int mode);

// Whether a closed loop of the signed area (LoopSignedArea) bounds nothing at the tolerance: it is
// thinner than KernelEps, its area over its length a width. A loop wider than that bounds area
// however small it is (a circle of radius 1e-3 at the tolerance 1e-6), and has an orientation.
bool LoopBoundsNoArea(const LoopRecord* loop, double area);
// The same for a region's loops of the summed signed area.
bool LoopsBoundNoArea(const KernelList* loops, double area);

// Orientation and reversal: unoriented for a loop that bounds no area.
int LoopOrientation(const LoopRecord* loop);
// The same for a loop whose LoopSignedArea is known to be a (its edges and box unchanged since).
int LoopOrientationOfArea(const LoopRecord* loop, double a);
void SetLoopOrientation(LoopRecord* loop, bool counterClockwise);
void ReverseLoop(LoopRecord* loop);
void ReverseEdgeList(KernelList* edges);
// ReverseLoop and then NearestPointOnLoop(loop, p, true, position, point), the same answer to the
// bit, with the nearest point's bound drawn in the walk that turns the edges.
bool ReverseLoopFindingNearest(LoopRecord* loop, const Point2D& p, LoopPosition* position, Point2D* point);
void ReverseRegionLoops(RegionRecord* region);
bool OrientOpenLoopFrom(LoopRecord* loop, const Point2D& p);

// Loop starts and splits.
int RotateClosedLoopStart(LoopRecord* loop, const LoopPosition* position);
int RotateLoopStartToNearest(LoopRecord* loop, const Point2D& p, bool withEnds, Point2D* point);
bool RotateLoopStartToEdge(LoopRecord* loop, EdgeRecord* edge);
bool RotateLoopStartToNearestEdge(LoopRecord* loop, const Point2D& p);
int RotateLoopStartToEdgeMiddle(LoopRecord* loop, EdgeRecord* edge, const Point2D* p);
EdgeRecord* SplitEdgeAtPosition(LoopRecord* loop, const LoopPosition& position);
EdgeRecord* SplitEdgeAtNearestPoint(LoopRecord* loop, const Point2D& p, Point2D* point);

// Walking every edge of a region, loop by loop.
struct EdgeWalkState {
    KernelListNode* loopNode;
    KernelListNode* edgeNode;
    bool started;
};
void ResetEdgeWalk(EdgeWalkState* state);
EdgeRecord* NextEdgeOfRegion(const RegionRecord* region, EdgeWalkState* state);
