/*
 * Builds a tool path over a list of regions in one of two ways, appending motions to the ToolPath
 * and finishing it on success. The parallel driver builds a level tree per region, picks an entry
 * point, moves there and emits the tree. The zigzag driver appends the passes ZigzagPasses makes
 * for each region, then one pass round each of the region's loops. Both return -5 for a null or
 * empty list and 0 for missing params or path or an unusable step-over; a result below 1 from a
 * builder stops the run. Both change params during the run.
 */
#include "kernel/region/PocketDrivers.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/curve/Vector2D.h"
#include "kernel/region/LevelTree.h"
#include "kernel/region/PathParams.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionRecords.h"
#include "kernel/region/ToolPath.h"
#include "kernel/region/ZigzagPasses.h"

namespace {

// Example: 0.5 passes; 0, negatives, NaN and infinities fail.
bool UsableStepOver(double s)
{
    return std::isfinite(s) && s > KernelEps;
}

// Where a region is entered when no start point is used: where its start chain begins, else
// on its outermost loop.
bool ChooseEntry(LevelNode* tree, Point2D* entry)
{
    // Returns false when no entry point is found, and BuildParallelPocketPath then stops with 0.
    if (tree->startLoop != nullptr)
        return StartLoopEntryPoint(tree, entry);
    return RootEntryPoint(tree, entry);
}

// The strokes are joined along the walls on one side only, and a wall between two strokes' ends,
// a narrow place no stroke crosses or a strip beside an island stays where the strokes leave it:
// the tool then runs once round every loop of the region (the outline and each island), so that
// all it leaves beside the walls is what the tool cannot reach. Each loop is entered at its
// point nearest to where the tool stands, the nearest loop first.
int32_t AppendWallPasses(const RegionRecord* region, ToolPath* path)
{
    // Copies are walked, each marked closed, so the region's loops stay untouched; a failed copy
    // frees those already made and gives -4.
    std::vector<LoopRecord*> loops;
    for (KernelListNode* n = region->loops != nullptr ? region->loops->first : nullptr; n != nullptr; n = n->next) {
        LoopRecord* copy = CopyLoopRange(static_cast<const LoopRecord*>(n->item), nullptr, nullptr);
        if (copy == nullptr) {
            for (LoopRecord* l : loops)
                FreeLoop(l);
            return -4;
        }
        copy->closed = 1;
        loops.push_back(copy);
    }
    // A region without loops gives 0, which the zigzag driver treats as a stop.
    int32_t result = loops.empty() ? 0 : 1;
    while (!loops.empty()) {
        Point2D at{};
        const bool standing = GetToolPathLastPoint(path, &at) != 0;
        std::size_t best = 0;
        LoopPosition bestPosition{};
        Point2D bestPoint{};
        double least = 0;
        bool found = false;
        // The tool position is reread after every pass. Example: tool at (0,0), outline 5 away,
        // island 2 away: the island goes first, entered at its nearest point. On an empty path,
        // the first loop left is entered at its own start.
        for (std::size_t i = 0; standing && i < loops.size(); ++i) {
            LoopPosition position{};
            Point2D q{};
            if (!NearestPointOnLoop(loops[i], at, true, &position, &q))
                continue;
            const double d = Distance2D(at, q);
            if (!found || d < least) {
                found = true;
                least = d;
                best = i;
                bestPosition = position;
                bestPoint = q;
            }
        }
        LoopRecord* loop = loops[best];
        loops.erase(loops.begin() + static_cast<std::ptrdiff_t>(best));
        result = found ? AppendLoopPass(loop, &bestPoint, &bestPosition, path) : AppendLoopPass(loop, nullptr, nullptr, path);
        // On failure the loop just taken is freed here, and the others after the loop.
        if (result < 1) {
            FreeLoop(loop);
            break;
        }
    }
    for (LoopRecord* l : loops)
        FreeLoop(l);
    return result;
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
            // Example: a start inside only the first of two regions enters that one there; the
            // second finds it outside, so it and any later regions get ChooseEntry and chain 1.
            int code = PointInRegion(region, params->StartPoint);
            if (code == PointOutside || code == PointUndecided) {
                startUsable = false;
                chain = 1;
            }
        }
        // The tree still gets the start point whenever the caller set it, because
        // params->HasStartPoint changes only at the end.
        LevelNode* tree = BuildLevelTree(region, params->StepOver, params->ToolRadius,
                                         params->HasStartPoint ? &params->StartPoint : nullptr, chain, params->Options);
        if (tree == nullptr) {
            result = 0;
            break;
        }
        // Lacking a start loop, the tree takes the last loop of its deepest first child when
        // chaining or a usable start asks for one.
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
    // Written back even on failure, so a later call sees the dropped start and the forced chain
    // flag.
    params->HasStartPoint = startUsable ? 1 : 0;
    params->ChainFlag = chain;
    return result;
}

// Passes go in list order, then the wall passes; with no passes only the walls run, and no list
// gives -4.
int32_t BuildZigzagRegionPasses(const RegionRecord* region, const PathParams* params, ToolPath* path)
{
    KernelList* passes = ZigzagPasses(region, params->StepOver, params->ToolRadius, params->PassAngle,
                                      params->HasStartPoint ? &params->StartPoint : nullptr);
    if (passes == nullptr)
        return -4;
    int32_t result = 1;
    while (passes->count > 0) {
        auto* pass = static_cast<LoopRecord*>(passes->first->item);
        RemoveFirstNode(passes);
        result = AppendLoopPass(pass, nullptr, nullptr, path);
        if (result < 1)
            break;
    }
    FreeListAndItems(passes, FreeLoop);
    if (result < 1)
        return result;
    return AppendWallPasses(region, path);
}

int32_t BuildZigzagPocketPath(KernelList* regions, PathParams* params, ToolPath* path)
{
    if (regions == nullptr || regions->count == 0)
        return -5;
    if (params == nullptr || path == nullptr || !UsableStepOver(params->StepOver))
        return 0;
    // The first region strictly containing the start is moved to the front of the caller's list,
    // which stays reordered.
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
    // Later regions are built without the start point; the flag is restored once all of them
    // succeed.
    params->HasStartPoint = 0;
    for (KernelListNode* n = regions->first->next; n != nullptr; n = n->next) {
        result = BuildZigzagRegionPasses(static_cast<RegionRecord*>(n->item), params, path);
        if (result < 1)
            return result;
    }
    params->HasStartPoint = hadStart;
    return FinishToolPath(path);
}
