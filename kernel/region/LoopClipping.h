#pragma once
// The parts of a loop (open or closed) outside a set of regions, or inside another loop: the
// loop is cut at every crossing, each cut classified by a test point on either side, and the
// stretches on the wanted side chained back into loops.
#include "kernel/region/RegionRecords.h"

struct KernelList;

// The loop's link list is replaced by the links of the operation (ClearLoopLinks frees them).
KernelList* ClipLoopOutsideRegions(LoopRecord* loop, const KernelList* regions, KernelList* out);
KernelList* ClipLoopInsideLoop(LoopRecord* loop, LoopRecord* clip, KernelList* out);
// One merge of two loops that continue each other; 1 when no two loops touch.
int MergeTouchingLoops(KernelList* loops);
