#pragma once
// From loose curves to loops and regions: chaining end to end within a gap, closing small gaps,
// orienting and nesting loops into regions (outer boundary counter-clockwise, holes clockwise),
// joining open loops into chains, and the simple shape constructors.
#include <cstdint>

#include "kernel/region/RegionRecords.h"

struct KernelList;
struct KernelListNode;

// Where a curve fits the chain: its start (10) or end (11) meets the tail, its start (0) or
// end (1) meets the head.
enum : int {
    CurveEndDecide = -1,
    CurveStartAtTail = 10,
    CurveEndAtTail = 11,
    CurveStartAtHead = 0,
    CurveEndAtHead = 1
};

// How Distance2D(p, q) compares with a limit (1 farther, -1 nearer), where the squares of the
// distance and of the limit lie further apart than their rounding could carry them (a relative
// millionth, against a few rounding steps of the squares, for a limit whose square neither
// overflows nor underflows); 0 where only Distance2D can tell, or for points not finite.
int CompareDistance(const Point2D& p, const Point2D& q, double limit);

// Chaining and loops. Chained curves leave the curve list and become the edges' curves.
KernelList* ChainCurvesIntoLoops(RegionRecord* region, KernelList* curves, CurveRecord* first, int openMode, double gap);
// ChainCurvesIntoLoops; oriented keeps the curves' directions (each runs with its material on its
// left). *crowded, when given, tells whether some vertex held more than two curve ends.
KernelList* ChainLoops(RegionRecord* region, KernelList* curves, CurveRecord* first, int openMode, double gap, bool oriented,
                       bool* crowded);
LoopRecord* BuildLoopFromCurves(RegionRecord* region, KernelList* curves, CurveRecord* first, double gap);
int ChainCurves(LoopRecord* loop, KernelList* curves, CurveRecord* first, double gap);
KernelListNode* FindNearestCurveEnd(const KernelList* curves, const Point2D& head, const Point2D& tail, Point2D* start,
                                    Point2D* end, double* distance, int* code);
EdgeRecord* AttachCurve(LoopRecord* loop, CurveRecord* curve, Point2D* head, Point2D* tail, const Point2D* start,
                        const Point2D* end, int code, double gap);
EdgeRecord* AttachCurveToLoop(LoopRecord* loop, CurveRecord* curve, double gap);
EdgeRecord* AddCurveAsEdge(LoopRecord* loop, CurveRecord* curve, int32_t direction, uint8_t cornerClass, bool atEnd);
KernelListNode* PushEdge(LoopRecord* loop, EdgeRecord* edge, bool atFront);
// PushEdge at the end without asking whether the loop now closes: for a run of edges whose caller
// asks that once, of the final ends (UpdateLoopClosed).
KernelListNode* AppendEdgeLeavingClosed(LoopRecord* loop, EdgeRecord* edge);
KernelListNode* InsertEdgeAt(LoopRecord* loop, KernelListNode* node, EdgeRecord* edge, bool before);
LoopRecord* BuildLoopFromPolyline(RegionRecord* region, const CurveRecord* polyline);
void DissolveLoop(LoopRecord* loop, KernelList* curves);
void DissolveRegion(RegionRecord* region, KernelList* curves);
// turnEdges false: no edge is turned round to join another (edges whose direction is given, as
// offsets have it).
bool ChainEdgesGreedy(KernelList* edges, double gap, KernelList* out, bool turnEdges = true);
KernelList* ChainCurvesGreedy(KernelList* curves, double gap);

// Gaps.
double CloseLoopGaps(LoopRecord* loop, double gap);
// CloseLoopGaps for a loop this kernel has made of offset curves, whose neighbours mostly meet
// exactly by construction: ends that meet exactly are left as they are, so that no curve is moved
// by the rounding of a corner found again (which remade a tiny arc with a visibly wrong radius).
double CloseOffsetLoopGaps(LoopRecord* loop, double gap);
// CloseOffsetLoopGaps and then ReverseLoop, the edges turned in the walk that closes the gaps.
double CloseOffsetLoopGapsAndReverse(LoopRecord* loop, double gap);
double CloseEdgeListGaps(KernelList* edges, double gap);
double CloseRegionGaps(RegionRecord* region, double gap);
void RemoveShortEdges(KernelList* edges, double length);
int CloseLoopAtCrossing(LoopRecord* loop, double distance);

// One closed loop while loops are nested.
struct NestEntry {
    LoopRecord* loop;
    double x;              // the largest x the loop reaches
    LoopPosition position; // where it reaches it
    uint8_t ccw;
    uint8_t topLevel;
    double area;           // the loop's signed area
};

// Regions.
RegionRecord* BuildRegionFromCurves(KernelList* curves, CurveRecord* first, double gap);
// The curves of loops that do not close go back to the curve list.
KernelList* NestCurvesIntoRegions(KernelList* curves, CurveRecord* first, double gap, KernelList* regions);
void OrientOuterLoopFirst(KernelList* loops);
KernelList* MakeNestEntries(const KernelList* loops);
KernelList* NestLoops(KernelList* loops, KernelList* regions);
KernelList* JoinLoopsIntoChains(KernelList* loops);
KernelList* OpenChainToRegions(const LoopRecord* loop, double* lowestY);
LoopRecord* CopyLoopWithoutClosingLine(const LoopRecord* loop);

// Loop flags of the chain pieces.
constexpr uint32_t EdgeChainSide = 0x2000;
constexpr uint32_t EdgeClosingLine = 0x0200;

// Shapes.
RegionRecord* NewPolygonRegion(const Point2D* points, int n);
LoopRecord* NewPolygonLoop(const Point2D* points, int n);
RegionRecord* NewCircleRegion(const Point2D& centre, double radius);
LoopRecord* NewCircleLoop(const Point2D& centre, double radius);
// The rectangle with corner P0, side a along the angle c and side b across it.
RegionRecord* NewBoxRegion(const Point2D* corner, double a, double b, double c);
LoopRecord* NewBoxLoop(const Point2D& corner, double a, double b, double c);
