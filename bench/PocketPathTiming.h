#pragma once
// Times the pocket paths pocket milling computes for the regions bounded by some curves, shrunk
// by a tool of radius 2 first as pocket milling shrinks them: contour-parallel (every level a full
// region offset) or zigzag (one decomposition, strokes at the pass angle). Takes the curves.
#include <benchmark/benchmark.h>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/KernelList.h"
#include "kernel/region/LoopEditing.h"
#include "kernel/region/LoopQueries.h"
#include "kernel/region/PathParams.h"
#include "kernel/region/PocketDrivers.h"
#include "kernel/region/PocketRegions.h"
#include "kernel/region/RegionOffset.h"
#include "kernel/region/RegionRecords.h"
#include "kernel/region/ToolPath.h"

inline void TimePocketPath(benchmark::State& state, KernelList* curves, double stepOver, bool zigzag, double angle)
{
    KernelList* built = NewList();
    BuildRegionsFromCurves(curves, nullptr, 0.0, 0.0001, built);
    ForEachItem(built, MarkRegionEdges1);
    MergeRegionListEdges(built);
    KernelList* regions = NewList();
    for (KernelListNode* n = built->first; n != nullptr; n = n->next)
        OffsetRegionList(static_cast<RegionRecord*>(n->item), -2.0, nullptr, regions);
    int motions = 0;
    for (auto _ : state) {
        PathParams* params = CreatePathParams();
        SetPathStepOver(params, stepOver);
        SetPathToolRadius(params, 2.0);
        SetPathChainFlag(params, 1);
        SetPathLinkByRadius(params, 0);
        SetPathPassAngle(params, angle);
        ToolPath* path = CreateToolPath();
        int result = zigzag ? BuildZigzagPocketPath(regions, params, path) : BuildParallelPocketPath(regions, params, path);
        motions = GetToolPathMotionCount(path);
        FreeToolPath(path);
        FreePathParams(params);
        if (result != 1) {
            state.SkipWithError("the path failed");
            break;
        }
    }
    state.counters["motions"] = motions;
    FreeListAndItems(regions, FreeRegion);
    FreeListAndItems(built, FreeRegion);
    FreeListAndItems(curves, FreeCurve);
}
