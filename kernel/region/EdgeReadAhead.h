#pragma once
// A walk along a long loop's edge list waits for each edge record, then for its curve record (and
// maybe the curve's geometry), in turn: records met for the first time are rarely in the cache.
// EdgeReadAhead asks for them some nodes ahead of the walk so that the reads overlap: the edge
// far ahead, the curve of an edge nearer (whose record was asked for some steps before, so it is
// most likely there by now), and, when wanted, the geometry of a curve nearer still.
//
// It only follows the list's links and reads records of nodes ahead of the walk, so the walk may
// change its own node and those behind it, never one ahead. Prefetching never faults and changes
// nothing that is read.
#include "kernel/curve/KernelList.h"
#include "kernel/region/RegionRecords.h"

class EdgeReadAhead {
public:
    // Starts at the walk's first node (null: nothing to read).
    EdgeReadAhead(const KernelListNode* from, bool withGeometry)
        : far_(from), curve_(from), geometry_(withGeometry ? from : nullptr)
    {
        for (int i = 0; i < FarSteps; ++i)
            Step();
    }
    // Called once for each node the walk moves on by.
    void Step()
    {
        if (far_ != nullptr) {
            far_ = far_->next;
            if (far_ != nullptr)
                __builtin_prefetch(far_->item);
        }
        if (waitCurve_ > 0) {
            --waitCurve_;
        } else if (curve_ != nullptr) {
            curve_ = curve_->next;
            if (curve_ != nullptr)
                __builtin_prefetch(static_cast<const EdgeRecord*>(curve_->item)->curve);
        }
        if (waitGeometry_ > 0) {
            --waitGeometry_;
        } else if (geometry_ != nullptr) {
            geometry_ = geometry_->next;
            const CurveRecord* curve = geometry_ != nullptr ? static_cast<const EdgeRecord*>(geometry_->item)->curve : nullptr;
            if (curve != nullptr)
                __builtin_prefetch(curve->geometry);
        }
    }

private:
    // Nodes ahead of the walk: the edge records at FarSteps, the curves at FarSteps - CurveLag,
    // the geometry at FarSteps - GeometryLag.
    static constexpr int FarSteps = 16;
    static constexpr int CurveLag = 6;
    static constexpr int GeometryLag = 11;
    const KernelListNode* far_;
    const KernelListNode* curve_;
    const KernelListNode* geometry_;
    int waitCurve_ = CurveLag;
    int waitGeometry_ = GeometryLag;
};
