#include "kernel/region/PocketDrivers.h"

#include <cmath>

#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/LevelTree.h"
#include "kernel/region/PathParams.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionRecords.h"
#include "kernel/region/ToolPath.h"
#include "kernel/region/ZigzagPasses.h"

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

int32_t BuildZigzagRegionPasses(const RegionRecord* region, const PathParams* params, ToolPath* path)
{
    KernelList* passes = ZigzagPasses(region, params->StepOver, params->ToolRadius, params->PassAngle,
                                      params->HasStartPoint ? &params->StartPoint : nullptr);
    if (passes == nullptr)
        return -4;
    // A region that no stroke crosses (narrower than the step-over across the strokes, lying
    // between two of them) is still a place where the tool centre may stand, and what the tool
    // clears there it reaches from nowhere else: it is cut round its outline.
    if (passes->count == 0) {
        LoopRecord* outline = CopyLoopRange(GetRegionOuterLoop(region), nullptr, nullptr);
        if (outline != nullptr) {
            outline->closed = 1;
            if (AppendItem(passes, outline) == nullptr)
                FreeLoop(outline);
        }
    }
    int32_t result = 0;
    while (passes->count > 0) {
        auto* pass = static_cast<LoopRecord*>(passes->first->item);
        RemoveFirstNode(passes);
        result = AppendLoopPass(pass, nullptr, nullptr, path);
        if (result < 1)
            break;
    }
    FreeListAndItems(passes, FreeLoop);
    return result;
}

int32_t BuildZigzagPocketPath(KernelList* regions, PathParams* params, ToolPath* path)
{
    if (regions == nullptr || regions->count == 0)
        return -5;
    if (params == nullptr || path == nullptr || !UsableStepOver(params->StepOver))
        return 0;
    if (params->HasStartPoint && regions->count > 1)
        for (KernelListNode* n = regions->first; n != nullptr; n = n->next)
            if (PointInRegion(static_cast<RegionRecord*>(n->item), params->StartPoint) == PointInside) {
                MoveNodeToFront(regions, n);
                break;
            }
    int32_t result = BuildZigzagRegionPasses(static_cast<RegionRecord*>(regions->first->item), params, path);
    if (result < 1)
        return result;
    uint8_t hadStart = params->HasStartPoint;
    params->HasStartPoint = 0;
    for (KernelListNode* n = regions->first->next; n != nullptr; n = n->next) {
        result = BuildZigzagRegionPasses(static_cast<RegionRecord*>(n->item), params, path);
        if (result < 1)
            return result;
    }
    params->HasStartPoint = hadStart;
    return FinishToolPath(path);
}
