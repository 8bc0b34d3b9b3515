#pragma once
// The pocket path drivers: the regions to clear (already offset inwards by the tool radius and
// the allowance), the machining parameters and an empty tool path in; the motions appended.
//
// Results: 1 success; -5 no regions; 0 or a negative code when a region fails (0 also for a
// step-over that is not a finite number greater than KernelEps, refused before anything is
// appended). The caller treats every value other than 1 as failure.
#include <cstdint>

struct KernelList;
struct PathParams;
struct RegionRecord;
struct ToolPath;

int32_t BuildParallelPocketPath(KernelList* regions, PathParams* params, ToolPath* path);
// The region holding the start point is cut first (it moves to the front of the list).
int32_t BuildZigzagPocketPath(KernelList* regions, PathParams* params, ToolPath* path);
int32_t BuildZigzagRegionPasses(const RegionRecord* region, const PathParams* params, ToolPath* path);
