#pragma once
// The tool table and the process list as rows of a grid that shows each entry's name: what a row
// dragged onto another row does to the entries.
#include "platform/base/UserServices.h"

#include <array>
#include <cstddef>
#include <string>

// Row `from` dropped on row `to` (1-based): onto a row without a name the entry is copied there
// and, unless ctrl is held, the source entry cleared: true. Onto a named row a beep; onto itself
// or outside the table nothing: false.
template <typename Entry, std::size_t N>
bool DropTableEntry(std::array<Entry, N>& entries, const std::array<std::string, N>& names, int from, int to,
                    bool ctrl, void (*clear)(Entry&))
{
    const int n = static_cast<int>(N);
    if (from < 1 || from > n || to < 1 || to > n || from == to) return false;
    if (!names[static_cast<std::size_t>(to - 1)].empty()) {
        Services().Beep();
        return false;
    }
    entries[static_cast<std::size_t>(to - 1)] = entries[static_cast<std::size_t>(from - 1)];
    if (!ctrl) clear(entries[static_cast<std::size_t>(from - 1)]);
    return true;
}
