#pragma once
// The entry layer for pocket milling: the caller's loose outline and island curves become closed,
// nested regions. Every operation works on copies of the caller's curves and appends its regions
// to the caller's list.
//
// Status: 1 every curve was used in a closed region, 2 some curves were left over, -1 no closed
// region could be formed, 0 failure.
struct KernelList;

int BuildRegionsFromCurves(const KernelList* curves, const KernelList* islands, double islandDistance, double gap,
                           KernelList* out);
int BuildRegionsFromCurvesMark1(const KernelList* curves, const KernelList* islands, double islandDistance, double gap,
                                KernelList* out);
int BuildRegionsFromCurvesMark2(const KernelList* curves, const KernelList* islands, double islandDistance, double gap,
                                KernelList* out);
// Mark mode 1 or 2 gives every edge that mark; 0 leaves the marks.
int BuildRegionsFromCurvesEx(const KernelList* curves, const KernelList* islands, double islandDistance, double gap, int markMode,
                             KernelList* out);

// Moves the regions to out with the islands (grown by the distance) cut away; 1, or 0 on failure.
int CutIslandsFromRegions(KernelList* regions, const KernelList* islands, double distance, double gap, KernelList* out);
// Copies of the curves (null when a copy fails).
KernelList* CopyCurveList(const KernelList* curves);
