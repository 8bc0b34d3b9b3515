#pragma once
// The choice among constructed solutions: each solution record carries the distance of the user's
// click from it, and the records are sorted by that distance so that the first is the one taken.
#include <utility>

// Sorts records[0 .. count - 1] ascending by their `distance` with a bubble sort that swaps
// neighbours only when the first is strictly farther: equal distances keep the order in which the
// solutions were made.
template <class Record>
void SortByDistance(Record* records, int count)
{
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 0; i + 1 < count; ++i) {
            if (records[i].distance > records[i + 1].distance) {
                std::swap(records[i], records[i + 1]);
                swapped = true;
            }
        }
    }
}
