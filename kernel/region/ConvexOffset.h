#pragma once
// The shape of a loop whose offset cannot cross itself: a closed loop offset to the side every
// joint turns away from and every arc bends away from, the tangent turning once round. Its raw
// offset chain is the offset as it is; nothing of it needs to be found crossing or cut away.
#include "kernel/region/RegionRecords.h"

struct OffsetOptions;

// True when the loop, as it runs, is closed and convex to the left (every joint a left turn or
// straight, every arc bending left, the tangent turning once round), free of anything unusual (a
// gap, a zero tangent, a joint turning back on itself, an edge or corner too short to keep apart
// from its neighbours' neighbours), and the offset by d > 0 to its right takes one distance for
// every edge: then the raw offset is one closed chain that meets itself only at its joints.
bool OffsetIsRawChain(const LoopRecord* loop, double d, const OffsetOptions* options);

