#include "kernel/region/PocketRegions.h"

#include "kernel/curve/CurveRecord.h"
#include "kernel/curve/KernelList.h"
#include "kernel/region/LoopQueries.h"
#include "kernel/region/RegionBuild.h"
#include "kernel/region/RegionRecords.h"

KernelList* CopyCurveList(const KernelList* curves)
{
    KernelList* copies = NewList();
    if (copies == nullptr || curves == nullptr)
        return copies;
    for (KernelListNode* n = curves->first; n != nullptr; n = n->next) {
        CurveRecord* copy = CopyCurve(static_cast<CurveRecord*>(n->item));
        if (copy == nullptr || AppendItem(copies, copy) == nullptr) {
            FreeCurve(copy);
            FreeListAndItems(copies, FreeCurve);
            return nullptr;
        }
    }
    return copies;
}

int CutIslandsFromRegions(KernelList* regions, const KernelList* islands, double /*distance*/, double /*gap*/, KernelList* out)
{
    if (regions == nullptr || out == nullptr)
        return 0;
    if (islands != nullptr && islands->count > 0)
        return 0; // islands are cut by the Booleans, which are not part of this kernel yet
    while (regions->count > 0) {
        void* region = regions->first->item;
        if (AppendItem(out, region) == nullptr)
            return 0;
        RemoveFirstNode(regions);
    }
    return 1;
}

int BuildRegionsFromCurvesEx(const KernelList* curves, const KernelList* islands, double islandDistance, double gap, int markMode,
                             KernelList* out)
{
    if (out == nullptr)
        return 0;
    KernelList* copies = CopyCurveList(curves);
    if (copies == nullptr)
        return 0;
    KernelList* regions = NestCurvesIntoRegions(copies, nullptr, gap, nullptr);
    if (regions == nullptr || regions->count == 0) {
        FreeList(regions);
        FreeListAndItems(copies, FreeCurve);
        return -1;
    }
    if (markMode == 1)
        ForEachItem(regions, MarkRegionEdges1);
    else if (markMode == 2)
        ForEachItem(regions, MarkRegionEdges2);
    bool leftOver = copies->count > 0;
    FreeListAndItems(copies, FreeCurve);
    int cut = CutIslandsFromRegions(regions, islands, islandDistance, gap, out);
    FreeListAndItems(regions, FreeRegion);
    if (cut <= 0)
        return cut;
    return leftOver ? 2 : 1;
}

int BuildRegionsFromCurves(const KernelList* curves, const KernelList* islands, double islandDistance, double gap, KernelList* out)
{
    return BuildRegionsFromCurvesEx(curves, islands, islandDistance, gap, 0, out);
}

int BuildRegionsFromCurvesMark1(const KernelList* curves, const KernelList* islands, double islandDistance, double gap,
                                KernelList* out)
{
    return BuildRegionsFromCurvesEx(curves, islands, islandDistance, gap, 1, out);
}

int BuildRegionsFromCurvesMark2(const KernelList* curves, const KernelList* islands, double islandDistance, double gap,
                                KernelList* out)
{
    return BuildRegionsFromCurvesEx(curves, islands, islandDistance, gap, 2, out);
}
