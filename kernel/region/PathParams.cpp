/*
 * Creates, sets, reads and frees PathParams records in memory from KernelAlloc. CreatePathParams
 * zeroes every field and sets the defaults. Each setter goes through Target, so a null record is
 * replaced by a new one that the setter fills and returns, and the caller must keep that returned
 * pointer for the next call. The boundary-curve and override lists are made on the first add and
 * are owned by the record until FreePathParams. Getters read fields directly and need a non-null
 * record.
 */
#include "kernel/region/PathParams.h"

#include "kernel/curve/CurveRecord.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/KernelMemory.h"
#include "kernel/region/OffsetOptions.h"
#include "kernel/region/RegionRecords.h"

namespace {

// The record to store into: the one given, or a new one.
PathParams* Target(PathParams* params)
{
    // Null only when params is null and allocation fails; the setter then stores nothing and
    // returns null.
    return params != nullptr ? params : CreatePathParams();
}

} // namespace

PathParams* CreatePathParams()
{
    // The raw memory is value-initialized before the defaults, so numbers and flags start at zero
    // and both list pointers at null.
    auto* p = static_cast<PathParams*>(KernelAlloc(sizeof(PathParams)));
    if (p == nullptr)
        return nullptr;
    *p = PathParams{};
    // Defaults of 1: the whole Options word makes IsPathLinkByRadius true, and ExtraPoint1Mode 1
    // makes GetPathExtraPoint1 report no point until one is set.
    p->OptionFlag = 1;
    p->Options = 1;
    p->ExtraByte3 = 1;
    p->ExtraCount = 1;
    p->ExtraPoint1Mode = 1;
    p->GapTolerance = ChainGap();
    return p;
}

void FreePathParams(PathParams* params)
{
    if (params == nullptr)
        return;
    // Both owned lists go with their items: curves through FreeCurve, overrides through
    // FreeOffsetOverrideList.
    FreeListAndItems(params->BoundaryCurves, FreeCurve);
    FreeOffsetOverrideList(params->OffsetOverrides);
    KernelFree(params);
}

// Example: SetPathStepOver(SetPathToolRadius(nullptr, 3), 1.5) yields one record with radius 3 and
// step-over 1.5.
PathParams* SetPathToolRadius(PathParams* params, double value)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->ToolRadius = value;
    return p;
}

PathParams* SetPathStepOver(PathParams* params, double value)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->StepOver = value;
    return p;
}

PathParams* SetPathPassAngle(PathParams* params, double value)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->PassAngle = value;
    return p;
}

PathParams* SetPathChainFlag(PathParams* params, uint8_t value)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->ChainFlag = value;
    return p;
}

PathParams* SetPathOptionFlag(PathParams* params, uint8_t value)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->OptionFlag = value;
    return p;
}

// Replaces the ChainGap() default.
PathParams* SetPathGapTolerance(PathParams* params, double value)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->GapTolerance = value;
    return p;
}

PathParams* SetPathExtraByte1(PathParams* params, uint8_t value)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->ExtraByte1 = value;
    return p;
}

PathParams* SetPathExtraByte2(PathParams* params, uint8_t value)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->ExtraByte2 = value;
    return p;
}

PathParams* SetPathExtraByte3(PathParams* params, uint8_t value)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->ExtraByte3 = value;
    return p;
}

PathParams* SetPathExtraByte4(PathParams* params, uint8_t value)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->ExtraByte4 = value;
    return p;
}

PathParams* SetPathExtraByte5(PathParams* params, uint8_t value)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->ExtraByte5 = value;
    return p;
}

PathParams* SetPathExtraByte6(PathParams* params, uint8_t value)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->ExtraByte6 = value;
    return p;
}

PathParams* SetPathExtraValue1(PathParams* params, double value)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->ExtraValue1 = value;
    return p;
}

PathParams* SetPathExtraValue2(PathParams* params, double value)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->ExtraValue2 = value;
    return p;
}

PathParams* SetPathExtraValue3(PathParams* params, double value)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->ExtraValue3 = value;
    return p;
}

PathParams* SetPathExtraValue4(PathParams* params, double value)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->ExtraValue4 = value;
    return p;
}

PathParams* SetPathExtraValue5(PathParams* params, double value)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->ExtraValue5 = value;
    return p;
}

PathParams* SetPathExtraValue6(PathParams* params, double value)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->ExtraValue6 = value;
    return p;
}

PathParams* SetPathExtraValue7(PathParams* params, double value)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->ExtraValue7 = value;
    return p;
}

PathParams* SetPathExtraValue8(PathParams* params, double value)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->ExtraValue8 = value;
    return p;
}

PathParams* SetPathExtraCount(PathParams* params, int32_t value)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->ExtraCount = value;
    return p;
}

PathParams* SetPathExtraInt(PathParams* params, int32_t value)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->ExtraInt = value;
    return p;
}

// A mode other than 3 set after SetPathExtraPoint1 keeps the point but makes GetPathExtraPoint1
// return 0.
PathParams* SetPathExtraPoint1Mode(PathParams* params, uint8_t value)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->ExtraPoint1Mode = value;
    return p;
}

// The point and its flag are set together; BuildParallelPocketPath can later clear the flag if the
// point lies outside a region.
PathParams* SetPathStartPoint(PathParams* params, const Point2D& point)
{
    PathParams* p = Target(params);
    if (p != nullptr) {
        p->StartPoint = point;
        p->HasStartPoint = 1;
    }
    return p;
}

// The old point remains, and GetPathStartPoint still copies it out.
PathParams* ClearPathStartPoint(PathParams* params)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->HasStartPoint = 0;
    return p;
}

// Overwrites the whole Options word, losing bits added by OrPathOptions, so call this before
// OrPathOptions.
PathParams* SetPathLinkByRadius(PathParams* params, uint8_t flag)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->Options = flag != 0 ? 1 : 0;
    return p;
}

// Bit 0 is the one IsPathLinkByRadius tests, so OR-ing an odd value also turns linking by radius
// on.
PathParams* OrPathOptions(PathParams* params, int32_t bits)
{
    PathParams* p = Target(params);
    if (p != nullptr)
        p->Options |= bits;
    return p;
}

PathParams* SetPathExtraPoint1(PathParams* params, const Point2D& point)
{
    PathParams* p = Target(params);
    if (p != nullptr) {
        p->ExtraPoint1 = point;
        p->ExtraPoint1Mode = 3;
    }
    return p;
}

PathParams* SetPathExtraPoint2(PathParams* params, const Point2D& point)
{
    PathParams* p = Target(params);
    if (p != nullptr) {
        p->ExtraPoint2 = point;
        p->HasExtraPoint2 = 1;
    }
    return p;
}

// If the list, the copy or the append fails, the copy is freed and the record is returned as if it
// worked.
PathParams* AddPathBoundaryCurve(PathParams* params, const CurveRecord* curve)
{
    PathParams* p = Target(params);
    if (p == nullptr)
        return nullptr;
    if (p->BoundaryCurves == nullptr)
        p->BoundaryCurves = NewList();
    CurveRecord* copy = CopyCurve(curve);
    if (p->BoundaryCurves == nullptr || copy == nullptr || AppendItem(p->BoundaryCurves, copy) == nullptr)
        FreeCurve(copy);
    return p;
}

// Each curve goes through AddPathBoundaryCurve; params is returned as given, and a null list adds
// nothing.
PathParams* AddPathBoundaryCurves(PathParams* params, const KernelList* curves)
{
    if (curves != nullptr)
        for (KernelListNode* n = curves->first; n != nullptr; n = n->next)
            AddPathBoundaryCurve(params, static_cast<CurveRecord*>(n->item));
    return params;
}

// The list is passed by address so AddOffsetOverrideRef can set it on the record; the new node is
// returned, not the record.
KernelListNode* AddPathOffsetOverride(PathParams* params, const void* edge, const Point2D& locator, double distance)
{
    PathParams* p = Target(params);
    if (p == nullptr)
        return nullptr;
    return AddOffsetOverrideRef(edge, &locator, distance, &p->OffsetOverrides);
}

// Unlike the setters, null params makes no record. Nodes move, so the given list ends empty yet is
// still the caller's to free; if the record's list cannot be made, the overrides stay put.
PathParams* AddPathOffsetOverrides(PathParams* params, KernelList* overrides)
{
    if (params == nullptr || overrides == nullptr || overrides->count == 0)
        return params;
    if (params->OffsetOverrides == nullptr)
        params->OffsetOverrides = NewList();
    if (params->OffsetOverrides != nullptr)
        MoveNodeRange(overrides, nullptr, nullptr, params->OffsetOverrides);
    return params;
}

double GetPathToolRadius(const PathParams* params)
{
    return params->ToolRadius;
}

double GetPathStepOver(const PathParams* params)
{
    return params->StepOver;
}

double GetPathPassAngle(const PathParams* params)
{
    return params->PassAngle;
}

uint8_t GetPathChainFlag(const PathParams* params)
{
    return params->ChainFlag;
}

uint8_t GetPathOptionFlag(const PathParams* params)
{
    return params->OptionFlag;
}

double GetPathGapTolerance(const PathParams* params)
{
    return params->GapTolerance;
}

uint8_t GetPathExtraByte1(const PathParams* params)
{
    return params->ExtraByte1;
}

uint8_t GetPathExtraByte2(const PathParams* params)
{
    return params->ExtraByte2;
}

uint8_t GetPathExtraByte3(const PathParams* params)
{
    return params->ExtraByte3;
}

uint8_t GetPathExtraByte4(const PathParams* params)
{
    return params->ExtraByte4;
}

uint8_t GetPathExtraByte5(const PathParams* params)
{
    return params->ExtraByte5;
}

uint8_t GetPathExtraByte6(const PathParams* params)
{
    return params->ExtraByte6;
}

double GetPathExtraValue1(const PathParams* params)
{
    return params->ExtraValue1;
}

double GetPathExtraValue2(const PathParams* params)
{
    return params->ExtraValue2;
}

double GetPathExtraValue3(const PathParams* params)
{
    return params->ExtraValue3;
}

double GetPathExtraValue4(const PathParams* params)
{
    return params->ExtraValue4;
}

double GetPathExtraValue5(const PathParams* params)
{
    return params->ExtraValue5;
}

double GetPathExtraValue6(const PathParams* params)
{
    return params->ExtraValue6;
}

double GetPathExtraValue7(const PathParams* params)
{
    return params->ExtraValue7;
}

double GetPathExtraValue8(const PathParams* params)
{
    return params->ExtraValue8;
}

int32_t GetPathExtraCount(const PathParams* params)
{
    return params->ExtraCount;
}

uint8_t GetPathExtraPoint1Mode(const PathParams* params)
{
    return params->ExtraPoint1Mode;
}

int32_t GetPathOptions(const PathParams* params)
{
    return params->Options;
}

KernelList* GetPathOffsetOverrides(const PathParams* params)
{
    return params->OffsetOverrides;
}

KernelList* GetPathBoundaryCurves(const PathParams* params)
{
    return params->BoundaryCurves;
}

// The point is written even when the flag is 0, so only the returned flag says whether it counts.
uint8_t GetPathStartPoint(const PathParams* params, Point2D* point)
{
    if (point != nullptr)
        *point = params->StartPoint;
    return params->HasStartPoint;
}

// Other bits of Options do not change the answer.
bool IsPathLinkByRadius(const PathParams* params)
{
    return (params->Options & 1) != 0;
}

// Example: after SetPathExtraPoint1 the mode is 3 and this gives 1; a fresh record has mode 1 and
// gives 0 with a zero point.
int GetPathExtraPoint1(const PathParams* params, Point2D* point)
{
    if (point != nullptr)
        *point = params->ExtraPoint1;
    return params->ExtraPoint1Mode == 3 ? 1 : 0;
}

// As with the start point, the point is copied whatever HasExtraPoint2 says.
uint8_t GetPathExtraPoint2(const PathParams* params, Point2D* point)
{
    if (point != nullptr)
        *point = params->ExtraPoint2;
    return params->HasExtraPoint2;
}
