#pragma once
// Rays and lines against edges, loops and regions: the hits a ray makes, the nearest one ahead,
// the ray crossing counts of point location, and the utilities that make and remove link pairs
// directly.
#include <cstdint>

#include "kernel/curve/CurveIntersect.h"
#include "kernel/region/RegionRecords.h"

struct KernelList;
struct LinkRecord;

// One hit of a ray (or another curve) on an edge; owned by the hit list (FreeRayHit).
// hit.param1 lies on the ray, hit.param2 on the edge's curve; type -2 marks an end point of a
// stretch where the ray runs along the edge.
struct RayHit {
    const void* owner; // the loop the edge belongs to
    EdgeRecord* edge;
    IntersectionRecord hit;
};

void FreeRayHit(RayHit* hit);
void FreeRayHitList(KernelList* hits);
// Sorts hits by their parameter on the ray (stable).
void SortRayHits(KernelList* hits);

// Hits of a ray curve with an edge, kept by the rules of ray queries: on the edge's span taken
// half-open in its running direction, ahead of the ray's origin (with originToo: also at it),
// transversal crossings or (allTypes) any contact, and the ends of a stretch along the edge.
// exact takes the whole bodies (an unbounded ray), otherwise both spans. The count appended.
int HitsWithEdge(const CurveRecord* ray, EdgeRecord* edge, bool allTypes, bool originToo, bool exact, KernelList* out);
int HitsWithEdges(const CurveRecord* ray, const KernelList* edges, bool allTypes, bool originToo, bool exact, KernelList* out);
int HitsWithLoop(const CurveRecord* ray, const LoopRecord* loop, bool allTypes, bool originToo, KernelList* out);
int HitsWithRegion(const CurveRecord* ray, const RegionRecord* region, bool allTypes, bool originToo, KernelList* out);
// Every hit of a curve with the edges of a loop (or loop list) that lies within the edge's span.
int HitsWithLoopEdges(const LoopRecord* loop, const CurveRecord* curve, bool exact, KernelList* out);
int HitsWithLoops(const KernelList* loops, const CurveRecord* curve, bool exact, KernelList* out);
// Intersections of two edges' curves, leaving out the hit at A's running end (skipAEnd) and at
// B's running end (skipBEnd); as RayHits on A.
int EdgePairHits(EdgeRecord* a, EdgeRecord* b, bool skipAEnd, bool skipBEnd, KernelList* out);
int LoopPairHits(const LoopRecord* a, const LoopRecord* b, KernelList* out);
int LoopSelfHits(const LoopRecord* loop, KernelList* out);
// Removes hits lying within 10·KernelTol of the end of one edge and the start of its successor;
// the count removed.
int DropNeighbourEndHits(KernelList* hits, int count);

// The nearest hit ahead of the origin along the angle: 1 with the point and position, 0 none.
int NearestRegionHitOnRay(const RegionRecord* region, const Point2D& origin, double angle, Point2D* point, LoopPosition* position);
int NearestLoopHitOnRay(const LoopRecord* loop, const Point2D& origin, double angle, Point2D* point, LoopPosition* position);

// Crossings of the ray from p towards +x (or along cos, sin) with the edges: the sum, or the
// first negative answer of an edge (-1 p on an edge when onCurve, -2 a degenerate ray).
int LoopRayCrossings(const LoopRecord* loop, const Point2D& p, bool onCurve);
int LoopRayCrossingsAtAngle(const LoopRecord* loop, const Point2D& p, double cosA, double sinA, bool onCurve);
int RegionRayCrossings(const RegionRecord* region, const Point2D& p, bool onCurve);
int RegionRayCrossingsAtAngle(const RegionRecord* region, const Point2D& p, double cosA, double sinA, bool onCurve);

// Link utilities. Placement 1 puts a link first in its loop's list, 2 last; otherwise (ordered)
// it goes to its place along the loop, after the links already at the same place, or (not
// ordered) to the end.
LinkRecord* NewLinkPairWithFlags(EdgeRecord* a, const CurveParam& paramA, uint32_t statusA, const Point2D* pointA, EdgeRecord* b,
                                 const CurveParam& paramB, uint32_t statusB, const Point2D* pointB, bool ordered, int placement);
bool InsertLinkIntoLoop(LoopRecord* loop, LinkRecord* link, bool ordered, int placement);
void RemoveLinkPair(LinkRecord* link);
LinkRecord* NextLinkOnLoop(const LinkRecord* link);
LinkRecord* PrevLinkOnLoop(const LinkRecord* link);
void ClearLoopLinks(LoopRecord* loop);
void ClearRegionLinks(RegionRecord* region);
