#pragma once
// Offsets of loops and regions by a signed distance (positive to the right of the running
// direction: a counter-clockwise outer boundary grows, a clockwise hole shrinks), with optional
// per-edge and per-loop overrides, and the results nested back into regions.
#include "kernel/region/RegionRecords.h"

class OffsetCorners;
struct KernelList;
struct OffsetOptions;

// The results appended to out (created when null); null when the offset core fails, or when a
// closed loop offset away from what it bounds gives nothing. A closed loop's spikes (lines run out
// and back along themselves) bound nothing and are left out of its offset.
KernelList* OffsetLoop(LoopRecord* loop, double d, const OffsetOptions* options, KernelList* out);
KernelList* OffsetLoopList(const KernelList* loops, double d, const OffsetOptions* options, KernelList* out);
// One region; the results are regions appended to out (created when null).
KernelList* OffsetRegionList(RegionRecord* region, double d, const OffsetOptions* options, KernelList* out);
KernelList* OffsetRegions(const KernelList* regions, double d, const OffsetOptions* options, KernelList* out);
KernelList* OffsetRegionOuter(RegionRecord* region, double d, const OffsetOptions* options, KernelList* out);
// loops[0] a copy, loops[i] one offset of loops[i - 1]; n, or the index where an offset gave
// nothing, or minus that index when several pieces came out and none was parallel.
int OffsetLoopRepeated(LoopRecord* loop, double d, int n, const OffsetOptions* options, LoopRecord** loops);
// levels[0] holds a copy, levels[i] the offsets of levels[i - 1]; the number of levels before
// the first empty one.
int OffsetLoopLevels(LoopRecord* loop, double d, int n, const OffsetOptions* options, KernelList** levels);
LoopRecord* PickParallelOffsetPiece(KernelList* loops, const LoopRecord* source, double d);
LoopRecord* NewSlotLoop(const Point2D& p, const Point2D& q, double d);

// A result of the offset of the source by d is kept when it starts on that offset; the corners are
// those of the source by d (OffsetCorners).
bool KeepOffsetLoop(const LoopRecord* source, const LoopRecord* result, double d, const OffsetOptions* options, OffsetCorners& corners);
void DropOpenLoops(KernelList* loops);
KernelList* MoveOpenLoopsToRegions(KernelList* loops, KernelList* regions);
// The offset loops (freed) resolved and nested into regions appended to out; the loops of the
// second list are nested as they are.
KernelList* AssembleOffsetRegions(KernelList* loops, bool closed, KernelList* out, KernelList* second);
// The length of loops' outlines and their turns away from the inside as they run (right turns,
// in radians): of arcs, and at the corners between edges, each corner's turn also kept apart.
// They bound what a region loses when it shrinks: no more than the length times the distance,
// and a sector of the distance's radius for every such turn.
struct OutlineMeasures {
    double length = 0.0;
    double inwardArcTurn = 0.0;
    double inwardCornerTurn = 0.0;
    double largestCornerTurn = 0.0;
    int corners = 0;
};
void AddLoopOutlineMeasures(const LoopRecord* loop, OutlineMeasures* measures);
void JoinOffsetPieces(KernelList* pieces, bool closed, double d, const OffsetOptions* options, const KernelList* overrides);
int BridgeOffsetPieces(LoopRecord* a, LoopRecord* b, double da, double db, const OffsetOptions* options);
