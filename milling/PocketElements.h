#pragma once
// The outline and islands a pocket is cut from: the records of the contours and circles the user
// picked, outline first, then the islands, in the order they were collected (the contour list's
// 52-byte record; kinds 1 line, 2 clockwise arc, 3 counter-clockwise arc). The buffer holds 2000
// records, of which at most 1998 are ever kept: a record that brings the count to 1999 empties it.
#include "drafting/ContourList.h"

#include <span>
#include <vector>

inline constexpr int kPocketCapacity = 2000;
inline constexpr int kPocketLimit = 1999; // the count must stay below it

struct PocketElementList {
    int PocketElementCount = 0;
    std::vector<ContourRecord> PocketElements = std::vector<ContourRecord>(kPocketCapacity);
    std::vector<int> contourStarts; // where each contour or circle collected begins: the outline first
};
// The program's one buffer (a command state).
PocketElementList& ThePocketElements();
// Empties the buffer.
void EmptyPocketElements();

// Appends one record; false, with the buffer emptied, when the count reaches the limit.
bool AppendPocketElement(const ContourRecord& record);
// A full circle as two counter-clockwise halves: 0 to π, then π to 2π.
bool AppendPocketCircle(double cx, double cy, double r);
// Every record of the contour list.
bool AppendPocketContour();

// Whether a closed contour may join the buffer as an island: it must lie inside the outline and
// outside every island so far, and meet none of them. A contour that repeats a record of the
// buffer is left to the duplicate check.
enum class IslandFault { None, Crosses, Outside, Overlaps };
IslandFault CheckPocketIsland(std::span<const ContourRecord> island);

// True when two records of the buffer are equal: lines with the same four coordinates in the same
// order, arcs (clockwise or counter-clockwise alike) with the same centre, radius and angles.
bool HasDuplicatePocketElements();

inline constexpr const char* kPocketTooManyElements = "輪郭要素数超過";
inline constexpr const char* kPocketDuplicates = "重複要素があります";
inline constexpr const char* kPocketIslandOutside = "島要素が輪郭の外にあります";
inline constexpr const char* kPocketIslandsOverlap = "島要素が重なっています";
