#pragma once
// Where a family of scan lines meets a curve: one record per hit, collected in one bucket list
// per scan line. A bucket owns its hits; free them with FreeScanHit.
#include <cstdint>

#include "kernel/curve/CurveRecord.h"

struct KernelList;
struct KernelListNode;

struct ScanHitRecord {
    Point2D point;
    CurveParam param;   // seg 1 for a line; for an arc the half (t raised by it)
    CurveRecord* curve; // the curve the hit lies on (not owned)
    uint8_t interior;   // 1: a true crossing more than KernelTol inside the span; 0 at an end or a tangency
};

ScanHitRecord* NewScanHit(const Point2D& point, double t, int32_t seg, CurveRecord* curve, uint8_t interior);
void FreeScanHit(ScanHitRecord* hit);
// The new node, or null (nothing appended) when out of memory.
KernelListNode* AppendScanHit(KernelList* bucket, const Point2D& point, double t, int32_t seg, CurveRecord* curve, uint8_t interior);
