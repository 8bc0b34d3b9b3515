/*
 * Keeps the one pocket element buffer, a command state, and checks what is put into it. Contours
 * enter through AppendContour, which notes each one's start index in contourStarts and then
 * appends its records one by one through AppendPocketElement. A failure there empties the whole
 * buffer, start list included. CheckPocketIsland reads the start indices to split the buffer back
 * into outline and islands, and HasDuplicatePocketElements compares every pair of records.
 */
#include "milling/PocketElements.h"

#include "core/CommandState.h"
#include "drafting/RecordGeometry.h"
#include "drafting/ContourList.h"
#include "model/Geometry.h"

#include <algorithm>
#include <cstddef>

namespace {


// Lines with the same four coordinates in the same order; arcs, either way round, with the same
// centre, radius and angles.
bool Duplicates(const ContourRecord& a, const ContourRecord& b)
{
    const bool lines = a.kind == ContourLine && b.kind == ContourLine;
    if (!lines && !(IsContourArc(a) && IsContourArc(b))) return false;
    // Arcs also compare g5. A clockwise and a counter-clockwise arc with equal values count as
    // duplicates, while a line never matches an arc.
    return a.g1 == b.g1 && a.g2 == b.g2 && a.g3 == b.g3 && a.g4 == b.g4 && (lines || a.g5 == b.g5);
}

// The records of collected contour k.
std::span<const ContourRecord> Contour(const PocketElementList& list, std::size_t k)
{
    // A contour runs to the next contour's start, or to the record count for the last one. The max
    // keeps the length from going negative.
    const int end = k + 1 < list.contourStarts.size() ? list.contourStarts[k + 1] : list.PocketElementCount;
    const int start = list.contourStarts[k];
    return {list.PocketElements.data() + start, static_cast<std::size_t>(std::max(end - start, 0))};
}

// Appends the records of one contour, noting where it begins.
bool AppendContour(std::span<const ContourRecord> records)
{
    PocketElementList& list = ThePocketElements();
    // The start is noted before the records go in, so each entry of contourStarts is the buffer
    // index of that contour's first record.
    list.contourStarts.push_back(list.PocketElementCount);
    for (const ContourRecord& r : records)
        if (!AppendPocketElement(r)) return false;
    return true;
}

} // namespace

PocketElementList& ThePocketElements() { return CommandState<PocketElementList>(); }

void EmptyPocketElements()
{
    PocketElementList& list = ThePocketElements();
    list.PocketElementCount = 0;
    list.contourStarts.clear();
}

bool AppendPocketElement(const ContourRecord& record)
{
    PocketElementList& list = ThePocketElements();
    // A count out of range empties the buffer instead of storing the record.
    if (list.PocketElementCount < 0 || list.PocketElementCount >= kPocketLimit) {
        EmptyPocketElements();
        return false;
    }
    list.PocketElements[static_cast<std::size_t>(list.PocketElementCount++)] = record;
    // Reaching the limit also empties the buffer. With 1998 records held, the next is stored at
    // index 1998, the count becomes 1999, and everything is dropped, so at most 1998 records stay.
    if (list.PocketElementCount >= kPocketLimit) {
        EmptyPocketElements();
        return false;
    }
    return true;
}

bool AppendPocketCircle(double cx, double cy, double r) { return AppendContour(CircleRecords(cx, cy, r)); }

bool AppendPocketContour() { return AppendContour(TracedRecords()); }

bool HasDuplicatePocketElements()
{
    const PocketElementList& list = ThePocketElements();
    for (int i = 0; i < list.PocketElementCount; ++i)
        for (int j = i + 1; j < list.PocketElementCount; ++j)
            if (Duplicates(list.PocketElements[static_cast<std::size_t>(i)], list.PocketElements[static_cast<std::size_t>(j)]))
                return true;
    return false;
}

IslandFault CheckPocketIsland(std::span<const ContourRecord> island)
{
    const PocketElementList& list = ThePocketElements();
    // An empty buffer means the contour is the outline itself, and nothing is checked.
    if (list.PocketElementCount <= 0 || list.contourStarts.empty() || island.empty()) return IslandFault::None;
    const std::span<const ContourRecord> all(list.PocketElements.data(), static_cast<std::size_t>(list.PocketElementCount));
    // A contour that shares a record with the buffer passes here and is caught later by the
    // duplicate check.
    for (const ContourRecord& r : island)
        for (const ContourRecord& s : all)
            if (Duplicates(r, s)) return IslandFault::None;
    // Touching or crossing any record already held, within the geometry tolerance, is refused
    // before containment is tested.
    if (RecordsDistance(island, all) <= GeometryTolerance) return IslandFault::Crosses;
    // Apart from all of them: one point of each tells inside from outside.
    const WorldPoint p = RecordStart(island.front());
    // Contour 0 is the outline, and the island's start point must lie inside it.
    if (!PointInsideRecords(Contour(list, 0), p.x, p.y)) return IslandFault::Outside;
    for (std::size_t k = 1; k < list.contourStarts.size(); ++k) {
        const std::span<const ContourRecord> other = Contour(list, k);
        if (other.empty()) continue;
        const WorldPoint q = RecordStart(other.front());
        // Overlap in either direction is refused: the new island inside an earlier island, or that
        // island inside the new one.
        if (PointInsideRecords(other, p.x, p.y) || PointInsideRecords(island, q.x, q.y)) return IslandFault::Overlaps;
    }
    return IslandFault::None;
}
