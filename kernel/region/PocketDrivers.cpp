#include "kernel/region/PocketDrivers.h"

#include <cmath>

#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/LevelTree.h"
#include "kernel/region/PathParams.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/ToolPath.h"

namespace {

bool UsableStepOver(double s)
{
    return std::isfinite(s) && s > KernelEps;
}

// Where a region is entered when no start point is used: where its start chain begins, else
// on its outermost loop.
bool ChooseEntry(LevelNode* tree, Point2D* entry)
{
    if (tree->startLoop != nullptr)
        return StartLoopEntryPoint(tree, entry);
    return RootEntryPoint(tree, entry);
}

} // namespace

int32_t BuildParallelPocketPath(KernelList* regions, PathParams* params, ToolPath* path)
{
    if (regions == nullptr || regions->count == 0)
        return -5;
    if (params == nullptr || path == nullptr || !UsableStepOver(params->StepOver))
        return 0;
    bool startUsable = params->HasStartPoint != 0;
    uint8_t chain = params->ChainFlag;
    int32_t result = 0;
    for (KernelListNode* n = regions->first; n != nullptr; n = n->next) {
        auto* region = static_cast<RegionRecord*>(n->item);
        if (startUsable) {
            int code = PointInRegion(region, params->StartPoint);
            if (code == PointOutside || code == PointUndecided) {
                startUsable = false;
                chain = 1;
            }
        }
        LevelNode* tree = BuildLevelTree(region, params->StepOver, params->ToolRadius,
                                         params->HasStartPoint ? &params->StartPoint : nullptr, chain, params->Options);
        if (tree == nullptr) {
            result = 0;
            break;
        }
        if (tree->startLoop == nullptr && (chain != 0 || startUsable)) {
            LevelNode* deepest = DeepestFirstChild(tree);
            LoopRecord* last = deepest != nullptr && deepest->loops != nullptr ? static_cast<LoopRecord*>(GetLastItem(deepest->loops)) : nullptr;
            tree->startLoop = last;
        }
        SetTreeLoopFlags(tree, 0);
        Point2D last;
        bool hasLast = GetToolPathLastPoint(path, &last) != 0;
        Point2D entry = params->StartPoint;
        if (!startUsable && !ChooseEntry(tree, &entry)) {
            FreeLevelTree(tree);
            result = 0;
            break;
        }
        // Only the path's first motion may be a plunge without going up and across to it.
        if (hasLast) {
            PushRetractMotion(path, false, &last);
            PushPositionMotion(path, false, &last, &entry);
        }
        PushPlungeMotion(path, false, &entry);
        result = EmitLevelTreeForParams(tree, params, region, path);
        FreeLevelTree(tree);
        if (result <= 0)
            break;
    }
    if (result > 0)
        FinishToolPath(path);
    params->HasStartPoint = startUsable ? 1 : 0;
    params->ChainFlag = chain;
    return result;
}
