#pragma once
// The entry layer for pocket milling: the caller's loose outline and island curves become closed,
// nested regions. Every operation works on copies of the caller's curves and appends its regions
// to the caller's list.
//
// Status: 1 every curve was used in a closed region, 2 some curves were left over, -1 no closed
// region could be formed, 0 failure.
#include <cstdint>

#include "kernel/curve/Vector2D.h"

struct KernelList;
struct RegionRecord;

int BuildRegionsFromCurves(const KernelList* curves, const KernelList* islands, double islandDistance, double gap,
                           KernelList* out);
int BuildRegionsFromCurvesMark1(const KernelList* curves, const KernelList* islands, double islandDistance, double gap,
                                KernelList* out);
int BuildRegionsFromCurvesMark2(const KernelList* curves, const KernelList* islands, double islandDistance, double gap,
                                KernelList* out);
// Mark mode 1 or 2 gives every edge that mark; 0 leaves the marks.
int BuildRegionsFromCurvesEx(const KernelList* curves, const KernelList* islands, double islandDistance, double gap, int markMode,
                             KernelList* out);

// The regions with the islands (grown by the distance) cut away, appended to out; 1, or 0 on
// failure. Without islands the regions themselves move to out; otherwise they stay with the
// caller.
int CutIslandsFromRegions(KernelList* regions, const KernelList* islands, double distance, double gap, KernelList* out);
// The same for loops: the outer loops of the results go to out; the input list is freed with its
// loops (moved to out without islands). Open loops keep their parts outside the islands.
int CutIslandsFromLoops(KernelList* loops, const KernelList* islands, double distance, double gap, KernelList* out);
// Boundary and island curves chained together (an island curve may close a boundary loop), the
// island runs of each loop offset by the distance and joined to the boundary runs, and the second
// islands cut away.
int BuildPocketRegions(const KernelList* boundary, const KernelList* islands, double distance, int cornerMode,
                       const KernelList* islands2, double distance2, double gap, KernelList* out);
// The curves of both lists (consumed as they become edges) chained into closed loops, each edge
// tagged with its list's tag; the loops nested into regions (appended to out, new when null).
// Curves of edges left over go back to their lists.
KernelList* BuildTaggedRegions(KernelList* curvesA, uint32_t tagA, KernelList* curvesB, uint32_t tagB, double gap, KernelList* out);
KernelList* BuildTaggedLoops(KernelList* curvesA, uint32_t tagA, KernelList* curvesB, uint32_t tagB, double gap, KernelList* out);
// The region offset run by run: pure island runs by the distance with sharp corners, joined to
// the rest by connectors (half circles with the corner mode set). Null when a loop yields nothing.
KernelList* OffsetRegionWithCorners(const RegionRecord* region, double distance, int cornerMode, KernelList* out);
// Closed loops to regions (out regions) and open chains turned to start near the point (out
// chains), both with the islands cut away.
int BuildRegionsAndChains(const KernelList* curves, const KernelList* islands, double distance, const Point2D& point, double gap,
                          KernelList* outRegions, KernelList* outChains);
// Copies of the curves (null when a copy fails).
KernelList* CopyCurveList(const KernelList* curves);
