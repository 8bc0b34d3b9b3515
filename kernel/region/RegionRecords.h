#pragma once
// The region kernel's records: an edge wraps one curve with a running direction, a loop is an
// ordered chain of edges (open or closed), a region is a list of loops of which the first is the
// outer boundary (counter-clockwise) and the others are holes (clockwise).
//
// Ownership: a region owns its loops, a loop its edges and link records, an edge its curve.
// Lists that only collect records own nothing.
//
// Every record carries a serial number that is never reused. A copy names its source by pointer
// (which may dangle once the source is freed) and by the source's serial number; identity tests
// compare serial numbers only, so a freed address handed to a new record is never taken for the
// source.
#include <cstdint>

#include "kernel/curve/BoundingBox.h"
#include "kernel/curve/CurveRecord.h"
#include "kernel/curve/ObjectPool.h"

struct KernelList;
struct KernelListNode;
struct LevelNode;
struct LoopRecord;
struct RegionRecord;

using RecordSerial = uint64_t;

// The curve and the direction, which every walk along a loop reads, lie side by side near the
// record's start, in one cache line of it more often than not.
struct EdgeRecord {
    LoopRecord* loop;           // the loop holding the edge; null when free-standing (not owned)
    CurveRecord* curve;         // owned
    int32_t direction;          // 1 along the curve, -1 against it
    uint32_t flags;             // bits 0 and 1: the edge marks; further bits belong to their users
    EdgeRecord* source;         // head of the chain of copies (not owned, may dangle)
    EdgeRecord* partner;        // matching edge of a cut (not owned)
    uint8_t cornerClass;        // joint at the running end: 0 none, 1 and 3 turns, 2 smooth (4 path code)
    CurveParam jointParam;      // travels with the joint at the running end
    Point2D excursion;          // corner excursion point of a pocket level (cornerClass 4)
    RecordSerial serial;
    RecordSerial sourceSerial;  // serial of source, 0 when there is none
    mutable KernelListNode* node; // hint of the loop's node that holds the edge (see FindEdgeNode)
};

struct LoopRecord {
    RegionRecord* region;       // not owned
    KernelList* edges;          // EdgeRecord, in running order; owned with the edges
    KernelList* links;          // LinkRecord, in running order; owned with the records
    LoopRecord* source;         // not owned, may dangle
    BoundingBox box;
    uint8_t closed;
    uint32_t flags;             // bits 0, 1: run mark; LoopGapsClosed; further bits: path code
    LevelNode* levelNode;       // the pocket level node holding the loop (not owned)
    LoopRecord* outerLevel;     // the next outer pocket level (not owned)
    RecordSerial serial;
    RecordSerial sourceSerial;
};

struct RegionRecord {
    KernelList* loops;          // outer loop first, then the holes; owned with the loops
    RegionRecord* source;       // not owned, may dangle
    uint32_t value;             // the caller's word; never interpreted
    RecordSerial serial;
    RecordSerial sourceSerial;
};

// Loop flag: small gaps already closed.
constexpr uint32_t LoopGapsClosed = 0x2000;

// Edge marks.
constexpr uint32_t EdgeMark1 = 0x1;
constexpr uint32_t EdgeMark2 = 0x2;
constexpr uint32_t EdgeMarkBits = 0x3;

// A place on a loop: an edge and a parameter of the edge's curve.
struct LoopPosition {
    EdgeRecord* edge;
    CurveParam param;
};

// Gap tolerance factor: curves are chained and small gaps closed within GapFactor × KernelEps.
extern double GapFactor;
double GetGapFactor();
void SetGapFactor(double factor);
// GapFactor × KernelEps.
double ChainGap();

extern ObjectPool EdgePool;
extern ObjectPool LoopPool;
extern ObjectPool RegionPool;

// Edges.
void SetEdgePoolSize(int32_t n);
EdgeRecord* AllocEdge();
EdgeRecord* NewEdge(LoopRecord* loop, CurveRecord* curve, int32_t direction);
EdgeRecord* CopyEdge(const EdgeRecord* edge);
// An edge taken out of its loop's list, made what CopyEdge would have made of it, for a caller
// that hands on the edge in place of a copy and frees the loop: a new serial, no loop, partner or
// node hint. Only an edge with a source (a copy's source would be the edge itself); false otherwise.
bool RenewEdgeAsCopy(EdgeRecord* edge);
// Null (nothing left) when the copied span collapses within KernelTol.
EdgeRecord* CopyEdgeSpan(const EdgeRecord* edge, const CurveParam* from, const CurveParam* to);
// A span across the seam of a circle: the piece from `from` to the seam comes back as a new edge
// and the edge runs from the seam to `to`; otherwise the edge is trimmed and returned.
EdgeRecord* TrimEdgeAcrossSeam(EdgeRecord* edge, const CurveParam* from, const CurveParam* to);
void FreeEdge(EdgeRecord* edge);
void FreeEdgeCurve(EdgeRecord* edge);
// True when the edge's curve span is shorter than KernelTol in parameter.
bool IsEdgeSpanCollapsed(const EdgeRecord* edge);
// The curve parameters of the running start and end.
CurveParam EdgeRunningStart(const EdgeRecord* edge);
CurveParam EdgeRunningEnd(const EdgeRecord* edge);

// Loops.
LoopRecord* NewLoop(RegionRecord* region, KernelList* edges);
LoopRecord* AppendEdgesToLoop(LoopRecord* loop, KernelList* edges);
LoopRecord* AppendLoopToLoop(LoopRecord* a, LoopRecord* b);
// Copies of the edges from first (null: the first) through last (null: the end), no wrapping.
// Null (nothing left) when a copy fails.
LoopRecord* CopyLoopRange(const LoopRecord* loop, const EdgeRecord* first, const EdgeRecord* last);
int TrimLoopEnds(LoopRecord* loop, EdgeRecord* first, const CurveParam* from, EdgeRecord* last, const CurveParam* to);
void FreeLoop(LoopRecord* loop);
void FreeLoopShell(LoopRecord* loop);

// Regions.
RegionRecord* NewRegion(KernelList* loops);
RegionRecord* NewRegionFromLoop(LoopRecord* loop);
// Null (nothing left) when a copy fails.
RegionRecord* CopyRegion(const RegionRecord* region);
void FreeRegion(RegionRecord* region);
void FreeRegionShell(RegionRecord* region);
LoopRecord* GetRegionOuterLoop(const RegionRecord* region);

// Edge accessors: true on success, false when the edge or its curve is missing.
bool EdgePointAt(const EdgeRecord* edge, const CurveParam& param, Point2D* point);
bool EdgeTangentAt(const EdgeRecord* edge, const CurveParam& param, Point2D* tangent);
bool EdgePointAndTangentAt(const EdgeRecord* edge, const CurveParam& param, Point2D* point, Point2D* tangent);
double EdgeTangentAngleAt(const EdgeRecord* edge, const CurveParam& param);
bool EdgeOffsetPointAt(const EdgeRecord* edge, const CurveParam& param, double d, Point2D* point);
bool EdgeStartPoint(const EdgeRecord* edge, Point2D* point);
bool EdgeStartTangent(const EdgeRecord* edge, Point2D* tangent);
bool EdgeStartPointAndTangent(const EdgeRecord* edge, Point2D* point, Point2D* tangent);
bool EdgeStartOffsetPoint(const EdgeRecord* edge, double d, Point2D* point);
double EdgeStartTangentAngle(const EdgeRecord* edge);
bool EdgeEndPoint(const EdgeRecord* edge, Point2D* point);
bool EdgeEndTangent(const EdgeRecord* edge, Point2D* tangent);
bool EdgeEndPointAndTangent(const EdgeRecord* edge, Point2D* point, Point2D* tangent);
bool EdgeEndOffsetPoint(const EdgeRecord* edge, double d, Point2D* point);
double EdgeEndTangentAngle(const EdgeRecord* edge);
bool EdgeMidPoint(const EdgeRecord* edge, Point2D* point);
bool EdgeMidPointAndTangent(const EdgeRecord* edge, Point2D* point, Point2D* tangent);
bool EdgeMidPosition(EdgeRecord* edge, Point2D* point, LoopPosition* position);
bool EdgeMidParam(const EdgeRecord* edge, CurveParam* param);
bool EdgeChordVector(const EdgeRecord* edge, Point2D* vector);
bool IsEdgeCurveClosed(const EdgeRecord* edge);
void FixEdgeParamSegment(const EdgeRecord* edge, CurveParam* param);
// Joins A's running end and B's running start at a corner (JoinCurvesAtCorner); the distance the
// ends lay apart. Given boxesLeft, the curves' boxes are left as they were and *boxesLeft tells
// whether the curves were moved (their boxes then to be refreshed by the caller).
double JoinEdgeEnds(EdgeRecord* a, EdgeRecord* b, bool* boxesLeft = nullptr);
void SetEdgeSpan(EdgeRecord* edge, const CurveParam* from, const CurveParam* to);
bool SetEdgeSpanChecked(EdgeRecord* edge, const CurveParam* from, const CurveParam* to);
void MoveEdgeStart(EdgeRecord* edge, const Point2D& point);
void MoveEdgeEnd(EdgeRecord* edge, const Point2D& point);

// Loop accessors.
EdgeRecord* GetLoopFirstEdge(const LoopRecord* loop);
EdgeRecord* GetLoopLastEdge(const LoopRecord* loop);
int32_t GetLoopEdgeCount(const LoopRecord* loop);
bool LoopStartPoint(const LoopRecord* loop, Point2D* point);
bool LoopStartPointAndTangent(const LoopRecord* loop, Point2D* point, Point2D* tangent);
bool LoopStartOffsetPoint(const LoopRecord* loop, double d, Point2D* point);
bool LoopEndPoint(const LoopRecord* loop, Point2D* point);
bool LoopEndPointAndTangent(const LoopRecord* loop, Point2D* point, Point2D* tangent);
bool LoopEndOffsetPoint(const LoopRecord* loop, double d, Point2D* point);
int UpdateLoopClosed(LoopRecord* loop);
EdgeRecord* PrevEdge(const EdgeRecord* edge);
EdgeRecord* NextEdge(const EdgeRecord* edge);
void RefreshLoopBox(LoopRecord* loop);
bool LoopSamplePoint(const LoopRecord* loop, Point2D* point, LoopPosition* position);
// The loop's node of the edge (null when the edge is not in its loop's list), through the edge's
// hint; when the hint is stale, the loop's edges are walked once and every edge's hint renewed.
KernelListNode* FindEdgeNode(const EdgeRecord* edge);
// The node of the edge in the loop's list (null when the loop does not hold it).
KernelListNode* FindEdgeNodeIn(const LoopRecord* loop, const EdgeRecord* edge);
