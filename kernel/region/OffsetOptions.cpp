/*
 * Holds the per-edge offset distances: each record is keyed by an edge pointer or, with a null
 * key, placed by a locator point until BindOverridesToLoop gives it the nearest edge.
 * FindOffsetOverride then matches records by key and gives back their distance with the sign of
 * the requested d. The options own their override list, and FreeOffsetOptions frees it together
 * with its records.
 */
#include "kernel/region/OffsetOptions.h"

#include <cmath>

#include "kernel/curve/KernelList.h"
#include "kernel/curve/KernelMemory.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/curve/Transform2D.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionRecords.h"

OffsetOverride* NewOffsetOverride(const void* key, const Point2D* locator, double distance)
{
    auto* record = static_cast<OffsetOverride*>(KernelAlloc(sizeof(OffsetOverride)));
    if (record == nullptr)
        return nullptr;
    record->key = key;
    record->locator = Point2D{0.0, 0.0};
    // The locator is kept only for a record without a key; a keyed record starts with (0, 0).
    if (key == nullptr && locator != nullptr)
        record->locator = *locator;
    record->distance = distance;
    return record;
}

KernelListNode* AddOffsetOverride(const void* key, const Point2D* locator, double distance, KernelList* list)
{
    if (list == nullptr)
        return nullptr;
    OffsetOverride* record = NewOffsetOverride(key, locator, distance);
    if (record == nullptr)
        return nullptr;
    KernelListNode* node = AppendItem(list, record);
    // If the append fails the record is freed here, so the caller gets null and owns nothing.
    if (node == nullptr)
        KernelFree(record);
    return node;
}

KernelListNode* AddOffsetOverrideRef(const void* key, const Point2D* locator, double distance, KernelList** list)
{
    // If NewList fails, *list stays null and AddOffsetOverride returns null.
    if (*list == nullptr)
        *list = NewList();
    return AddOffsetOverride(key, locator, distance, *list);
}

void FreeOffsetOverride(OffsetOverride* record)
{
    KernelFree(record);
}

void FreeOffsetOverrideList(KernelList* list)
{
    FreeListAndItems(list, FreeOffsetOverride);
}

OffsetOverride* FindOffsetOverride(const KernelList* list, const void* key, double d, double* distance)
{
    if (list != nullptr) {
        for (KernelListNode* n = list->first; n != nullptr; n = n->next) {
            auto* record = static_cast<OffsetOverride*>(n->item);
            // A null key never matches, so records not yet bound are skipped; among duplicate keys
            // the first one in the list wins.
            if (record->key != key || key == nullptr)
                continue;
            if (distance != nullptr) {
                // With d within KernelEps of zero the stored distance keeps its own sign;
                // otherwise its size takes d's sign (d = -2 with a stored 3 gives -3).
                if (std::fabs(d) <= KernelEps)
                    *distance = record->distance;
                else
                    *distance = d > 0.0 ? std::fabs(record->distance) : -std::fabs(record->distance);
            }
            return record;
        }
    }
    // With no match the caller's d is used unchanged.
    if (distance != nullptr)
        *distance = d;
    return nullptr;
}

OffsetOverride* GetOverriddenDistance(const OffsetOptions* options, const void* key, double d, double* distance)
{
    if (options == nullptr) {
        if (distance != nullptr)
            *distance = d;
        return nullptr;
    }
    return FindOffsetOverride(options->overrides, key, d, distance);
}

double MaxOffsetDistance(double d, const KernelList* list)
{
    // Takes the largest size among d and every override, with d's sign: d = 1 and overrides -4 and
    // 2 give 4. For d near zero, m keeps the sign of the largest value.
    double m = d;
    if (list != nullptr)
        for (KernelListNode* n = list->first; n != nullptr; n = n->next) {
            double v = static_cast<OffsetOverride*>(n->item)->distance;
            if (std::fabs(v) > std::fabs(m))
                m = v;
        }
    if (d > KernelEps)
        return std::fabs(m);
    if (d < -KernelEps)
        return -std::fabs(m);
    return m;
}

double EffectiveOffsetDistance(double d, const OffsetOptions* options)
{
    return options != nullptr ? MaxOffsetDistance(d, options->overrides) : d;
}

void BindOverridesToLoop(const LoopRecord* loop, KernelList* list, double limit)
{
    if (list == nullptr)
        return;
    for (KernelListNode* n = list->first; n != nullptr; n = n->next) {
        auto* record = static_cast<OffsetOverride*>(n->item);
        // Only unbound records are placed, and only when the nearest loop point is within limit in
        // Manhattan distance; any other record stays keyless and never matches.
        if (record->key != nullptr)
            continue;
        LoopPosition at;
        Point2D q;
        if (NearestPointOnLoop(loop, record->locator, true, &at, &q) && ManhattanDistance(q, record->locator) <= limit)
            record->key = at.edge;
    }
}

void MoveOverridePointsToEdgeMids(KernelList* list)
{
    if (list == nullptr)
        return;
    for (KernelListNode* n = list->first; n != nullptr; n = n->next) {
        auto* record = static_cast<OffsetOverride*>(n->item);
        if (record->key != nullptr)
            EdgeMidPoint(static_cast<const EdgeRecord*>(record->key), &record->locator);
    }
}

void TransformOverridePoints(KernelList* list, const AffineTransform2D& t)
{
    if (list == nullptr)
        return;
    for (KernelListNode* n = list->first; n != nullptr; n = n->next) {
        auto* record = static_cast<OffsetOverride*>(n->item);
        // Every locator is moved, including those of records that already have keys.
        TransformPoint(record->locator, t, &record->locator);
    }
}

OffsetOptions* NewOffsetOptions()
{
    auto* options = static_cast<OffsetOptions*>(KernelAlloc(sizeof(OffsetOptions)));
    if (options == nullptr)
        return nullptr;
    options->overrides = nullptr;
    options->cornerStyle = 0;
    return options;
}

OffsetOptions* NewOffsetOptionsWithStyle(OffsetOptions* options, uint8_t style)
{
    // Allocates fresh options when none are passed; the result is null if that allocation fails.
    if (options == nullptr)
        options = NewOffsetOptions();
    if (options != nullptr)
        options->cornerStyle = style;
    return options;
}

void FreeOffsetOptions(OffsetOptions* options)
{
    if (options == nullptr)
        return;
    FreeOffsetOverrideList(options->overrides);
    KernelFree(options);
}
