#pragma once
// Cutting a region into pieces that every horizontal line crosses in one interval at most: at
// every turning point of the boundary a straight cut runs along +x to the nearest boundary; a
// half-turn and a second pass cut at the turning points of the other kind.
#include <cstdint>

#include "kernel/region/RegionRecords.h"

struct KernelList;
struct LinkRecord;

// Edge flags of the pieces: a cut while pieces are traced, then a cut by direction.
constexpr uint32_t EdgeCutTraced = 0x200;
constexpr uint32_t EdgeCutLeftward = 0x8;   // start tangent along -x
constexpr uint32_t EdgeCutRightward = 0x10; // start tangent along +x

struct TurningPoint {
    Point2D point;
    Point2D hit;      // where its cut ends
    EdgeRecord* edge; // the edge it lies on
    CurveParam param;
    LinkRecord* link; // its cut, or null
};

// The pieces (closed counter-clockwise loops, appended to out, new when null); null on failure.
KernelList* ScanDecompose(const RegionRecord* region, uint32_t maskA, uint32_t maskB, KernelList* out);
KernelList* ScanDecomposeEx(const RegionRecord* region, uint32_t maskA, uint32_t maskB, int allTurns, KernelList* out);
KernelList* SplitAtTurningPoints(RegionRecord* region, uint32_t mask, int allTurns, KernelList* out);
// The turning points sorted by y, then x (free with FreeTurningPoint).
KernelList* FindTurningPoints(const RegionRecord* region, uint32_t mask, int allTurns);
void FreeTurningPoint(TurningPoint* point);
