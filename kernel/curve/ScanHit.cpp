/*
 * Allocates scan-hit records with KernelAlloc and appends them to a bucket list.
 */
#include "kernel/curve/ScanHit.h"

#include "kernel/curve/KernelList.h"
#include "kernel/curve/KernelMemory.h"

ScanHitRecord* NewScanHit(const Point2D& point, double t, int32_t seg, CurveRecord* curve, uint8_t interior)
{
    auto* hit = static_cast<ScanHitRecord*>(KernelAlloc(sizeof(ScanHitRecord)));
    // On allocation failure null is returned and nothing is written.
    if (hit != nullptr)
        *hit = ScanHitRecord{point, CurveParam{t, seg}, curve, interior};
    return hit;
}

void FreeScanHit(ScanHitRecord* hit)
{
    KernelFree(hit);
}

KernelListNode* AppendScanHit(KernelList* bucket, const Point2D& point, double t, int32_t seg, CurveRecord* curve, uint8_t interior)
{
    ScanHitRecord* hit = NewScanHit(point, t, seg, curve, interior);
    if (hit == nullptr)
        return nullptr;
    KernelListNode* node = AppendItem(bucket, hit);
    // When the append fails the hit is freed, so a null result leaves nothing allocated.
    if (node == nullptr)
        FreeScanHit(hit);
    return node;
}
