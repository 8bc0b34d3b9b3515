#pragma once
// Options of an offset: per-edge and per-loop distance overrides and the style of the arcs that
// round the offset's corners.
#include <cstdint>

#include "kernel/curve/Vector2D.h"

struct AffineTransform2D;
struct KernelList;
struct KernelListNode;
struct LoopRecord;

struct OffsetOverride {
    const void* key;  // the EdgeRecord or LoopRecord overridden (not owned); null while only located
    Point2D locator;  // a point near the edge meant, when made without a key
    double distance;  // its sign follows the distance asked for
};

struct OffsetOptions {
    KernelList* overrides; // OffsetOverride records, owned; null when there are none
    uint8_t cornerStyle;   // 0 round arcs; 1 sharp (3-point polygon); other values 4-point polygon
};

OffsetOverride* NewOffsetOverride(const void* key, const Point2D* locator, double distance);
KernelListNode* AddOffsetOverride(const void* key, const Point2D* locator, double distance, KernelList* list);
KernelListNode* AddOffsetOverrideRef(const void* key, const Point2D* locator, double distance, KernelList** list);
void FreeOffsetOverride(OffsetOverride* record);
void FreeOffsetOverrideList(KernelList* list);
// The first override of the key; the distance found (its stored sign for |d| <= KernelEps, else
// d's sign), or d with a null result.
OffsetOverride* FindOffsetOverride(const KernelList* list, const void* key, double d, double* distance);
OffsetOverride* GetOverriddenDistance(const OffsetOptions* options, const void* key, double d, double* distance);
double MaxOffsetDistance(double d, const KernelList* list);
double EffectiveOffsetDistance(double d, const OffsetOptions* options);
void BindOverridesToLoop(const LoopRecord* loop, KernelList* list, double limit);
void MoveOverridePointsToEdgeMids(KernelList* list);
void TransformOverridePoints(KernelList* list, const AffineTransform2D& t);

OffsetOptions* NewOffsetOptions();
OffsetOptions* NewOffsetOptionsWithStyle(OffsetOptions* options, uint8_t style);
void FreeOffsetOptions(OffsetOptions* options);
