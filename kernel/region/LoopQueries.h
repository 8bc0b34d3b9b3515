#pragma once
// Questions asked of a loop: points on and inside it, lengths and positions along it, evenly
// spaced points, turns and extents, and the edge and loop flag words (the edge marks).
#include <cstdint>

#include "kernel/region/RegionRecords.h"

struct KernelList;

// Sample and interior points.
bool FirstMarkedEdgeMidPoint(const LoopRecord* loop, uint32_t mask, Point2D* point, LoopPosition* position);
bool NearestEdgeMidPoint(const LoopRecord* loop, const Point2D& p, Point2D* point, LoopPosition* position);
bool RegionInteriorPoint(const RegionRecord* region, Point2D* point);
bool LoopInteriorPoint(const LoopRecord* loop, Point2D* point);
// The widest stretch inside along a ray from p: hits sorted along the ray.
void WidestInsideMidpoint(const KernelList* hits, Point2D* p);
bool FindPointNearLoop(const LoopRecord* a, const LoopRecord* b, double distance, bool withEnds, Point2D* pointA, Point2D* pointB,
                       LoopPosition* positionA, LoopPosition* positionB);

// Lengths and positions.
double EdgeLengthBetween(EdgeRecord* edge, const CurveParam* from, const CurveParam* to);
double LoopLengthBetween(const LoopRecord* loop, const LoopPosition* a, const LoopPosition* b);
bool EdgeParamAtDistance(const EdgeRecord* edge, const CurveParam* from, const CurveParam* to, double distance, int sense,
                         CurveParam* param);
bool PositionAtDistance(const LoopRecord* loop, const LoopPosition* a, const LoopPosition* b, double distance, int sense,
                        LoopPosition* position);
// n points evenly spaced by length from A (or the start) to B (or the end), the ends included;
// the number written (0 for n <= 0, only A for n = 1).
int DivideLoopEvenly(const LoopRecord* loop, int n, const LoopPosition* a, const LoopPosition* b, Point2D* points,
                     LoopPosition* positions);
int DivideEdgeEvenly(EdgeRecord* edge, int n, const CurveParam* from, const CurveParam* to, Point2D* points, CurveParam* params);
int EdgeChordCount(const EdgeRecord* edge, const CurveParam* from, const CurveParam* to, double deviation);
int CompareLoopPositions(const EdgeRecord* a, double ta, const EdgeRecord* b, double tb);
int CompareLoopPositionRecords(const LoopPosition& a, const LoopPosition& b);
void MakeEdgeParam(const EdgeRecord* edge, double t, CurveParam* param);
void MakeEdgePosition(EdgeRecord* edge, double t, LoopPosition* position);

// Angles, smoothness and extents.
double LoopMinTurnAngle(const LoopRecord* loop, EdgeRecord** edge);
double RegionMinTurnAngle(const RegionRecord* region, EdgeRecord** edge);
bool IsLoopSmoothClosed(const LoopRecord* loop);
bool IsPositionSmooth(const LoopPosition& position);
int EdgeParallelTangentParams(const EdgeRecord* edge, double angle, CurveParam params[4]);
bool LoopListBox(const KernelList* loops, BoundingBox* box);
bool LoopAxisExtreme(const LoopRecord* loop, int axis, int sense, double* value);
bool LoopAxisExtremeMasked(const LoopRecord* loop, int axis, int sense, uint32_t mask, double* value);
bool LoopAxisExtremePoints(const LoopRecord* loop, int axis, Point2D* lowest, Point2D* highest);

// A change of the direction in which one coordinate travels, at the end of an edge.
struct AxisTurn {
    EdgeRecord* edge;
    CurveParam param;  // the edge's running end, seg 1
    int32_t direction; // 1 increasing before the turn, -1 not increasing
};
// Appends AxisTurn records (free them with FreeAxisTurn); the list's count.
int CollectAxisTurns(const LoopRecord* loop, int axis, KernelList* list);
void FreeAxisTurn(AxisTurn* turn);
double EdgeExtent(const EdgeRecord* edge);
EdgeRecord* LastEdgeWithExtent(const LoopRecord* loop);
bool IsArcLoop(const LoopRecord* loop, Point2D* centre, double* radius);

// Flags and marks.
void MarkRegionEdges1(RegionRecord* region);
void MarkRegionEdges2(RegionRecord* region);
void ClearRegionEdgeFlags(RegionRecord* region);
void OrEdgeListFlags(const KernelList* edges, uint32_t bits);
void OrLoopEdgeFlags(LoopRecord* loop, uint32_t bits);
void OrLoopListEdgeFlags(const KernelList* loops, uint32_t bits);
void OrRegionEdgeFlags(RegionRecord* region, uint32_t bits);
void OrRegionLoopFlags(RegionRecord* region, uint32_t bits);
void ClearRegionLoopFlags(RegionRecord* region);
EdgeRecord* FindLoopEdgeWithFlags(const LoopRecord* loop, uint32_t mask);
EdgeRecord* FindRegionEdgeWithFlags(const RegionRecord* region, uint32_t mask);
EdgeRecord* FirstEdgeWithoutFlags(const LoopRecord* loop, uint32_t mask);
EdgeRecord* LastEdgeWithoutFlags(const LoopRecord* loop, uint32_t mask);
void ForgetRegionSources(RegionRecord* region);
// A copy of the edge (by serial number: q copied from the edge, or from the edge's own source).
EdgeRecord* FindEdgeCopyInLoop(const EdgeRecord* edge, const LoopRecord* loop);
EdgeRecord* FindEdgeCopyInRegion(const EdgeRecord* edge, const RegionRecord* region);
EdgeRecord* FindEdgeCopyInLoopList(const EdgeRecord* edge, const KernelList* loops);
EdgeRecord* FindEdgeCopyInRegionList(const EdgeRecord* edge, const KernelList* regions);
