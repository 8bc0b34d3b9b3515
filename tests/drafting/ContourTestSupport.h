/*
 * Builds contour records and writes or reads the shared contour list directly, so tests can set up
 * or inspect it without tracing anything.
 */
#pragma once
// Contour lists written and read back directly, for the tests of the list operations and the
// contour offset.
#include "drafting/ContourList.h"

#include <cstdint>
#include <vector>

inline ContourRecord Line(double x1, double y1, double x2, double y2, std::int32_t entity = 0, std::int32_t note = -1)
{
    return {ContourLine, entity, note, x1, y1, x2, y2, 0.0};
}

inline ContourRecord Arc(std::uint8_t kind, double cx, double cy, double r, double start, double end,
                         std::int32_t entity = 0)
{
    return {kind, entity, -1, cx, cy, r, start, end};
}

inline void SetList(const std::vector<ContourRecord>& records)
{
    ContourListRecord& list = ContourList();
    list.ContourCount = static_cast<std::int32_t>(records.size());
    // Only the first records.size() elements are overwritten; older elements past the new count
    // stay in place.
    for (std::size_t i = 0; i < records.size(); ++i) list.ContourElements[i] = records[i];
}

inline std::vector<ContourRecord> GetList()
{
    const ContourListRecord& list = ContourList();
    // Copies only the first ContourCount elements, so stale ones beyond the count never appear in
    // the result.
    return {list.ContourElements.begin(), list.ContourElements.begin() + list.ContourCount};
}
