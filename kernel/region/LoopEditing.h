#pragma once
// Tidying and editing loops in place: exact joints between tangent arcs, merged runs of
// collinear lines, splits where an edge turns in an axis or where the marks change, span copies,
// shortcuts, trims, fillets and extensions.
#include <cstdint>

#include "kernel/region/RegionRecords.h"

struct KernelList;

// Merging and smoothing.
void MergeRegionListEdges(const KernelList* regions);
void SmoothRegionArcJoints(RegionRecord* region);
void SmoothLoopArcJoints(LoopRecord* loop);
void SmoothArcJoint(EdgeRecord* a, EdgeRecord* b);
// At most this many rebuilds of one joint.
constexpr int SmoothArcJointLimit = 16;
void MergeCollinearLines(RegionRecord* region);
int MergeCollinearLinesOnce(LoopRecord* loop);
bool MergeLinePair(EdgeRecord* a, EdgeRecord* b);
bool MergeHorizontalLines(LoopRecord* loop);
bool MergeHorizontalLinesOnce(LoopRecord* loop);

// Splitting.
KernelList* SplitEdgeAtAxisExtrema(const EdgeRecord* edge, int axis);
void SplitLoopEdgesAtAxisExtrema(LoopRecord* loop, int axis, uint32_t mask);
void SplitLoopAtAxisExtrema(LoopRecord* loop, int axis);
void SplitRegionAtAxisExtrema(RegionRecord* region, int axis);
void SplitLoopAtDirectionExtrema(LoopRecord* loop, double angle, uint32_t mask);
KernelList* SplitLoopByMarks(const LoopRecord* loop);

// Copying, trimming and reordering.
int CopyLoopSpan(EdgeRecord* a, const CurveParam* pa, EdgeRecord* b, const CurveParam* pb, uint32_t bits, KernelList* out);
// CopyLoopSpan(a, pa, b, pb, 0, into->edges) of a span from A to an edge B after it in its loop's
// list (no wrapping round the list's end), for a caller that frees the loop right after and reads
// no more of the span: the edges between A and B, and A (B) when takeA (takeB), go to the list
// themselves (RenewEdgeAsCopy) instead of copies; an edge without a source still goes as a copy.
// Every edge added becomes the loop's (AdoptAppendedEdge). Null pa or pb leave those ends as they are.
// Given area, each edge added adds its signed area about area->centre to area->sum.
struct RunningArea {
    Point2D centre;
    double sum;
};
int TakeLoopSpan(EdgeRecord* a, const CurveParam* pa, EdgeRecord* b, const CurveParam* pb, bool takeA, bool takeB, LoopRecord* into,
                 RunningArea* area = nullptr);
// An edge appended to the loop's list becomes the loop's: its loop is set and the loop's box grown
// by it, so that a loop whose edges were all adopted in the list's order is what NewLoop makes of
// its list (less its closed flag: UpdateLoopClosed).
void AdoptAppendedEdge(LoopRecord* loop, EdgeRecord* edge);
int TrimClosedLoopToRange(LoopRecord* loop, EdgeRecord* a, const CurveParam* pa, EdgeRecord* b, const CurveParam* pb);
void ShortcutLoopSpan(LoopRecord* loop, EdgeRecord* a, const CurveParam& pa, EdgeRecord* b, const CurveParam& pb);
void TrimEdgeStartAtLoop(EdgeRecord* edge, const LoopRecord* loop);
void TrimEdgeEndAtLoop(EdgeRecord* edge, const LoopRecord* loop);
void OrderLoopsByNearestEnds(KernelList* loops, const Point2D* point);
void OrderEdgesByNearestEnds(KernelList* edges, const Point2D* point);
void BridgeLoopGaps(LoopRecord* loop);
LoopRecord* CopyLoopBridgingGaps(const LoopRecord* loop);

// Corners and ends.
EdgeRecord* FilletEdgePair(EdgeRecord* a, EdgeRecord* b, double radius);
bool FilletLoopCorners(LoopRecord* loop, double radius);
LoopRecord* FilletLoopCopy(const LoopRecord* loop, double radius);
bool ExtendLoopStart(LoopRecord* loop, double d);
bool ExtendLoopEnd(LoopRecord* loop, double d);
bool ExtendOpenLoop(LoopRecord* loop, double d);
