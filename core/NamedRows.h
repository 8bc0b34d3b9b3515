#pragma once
// Tables of named rows (the fields an editor shows, with their control names): the row of a name.
#include <span>
#include <string_view>

// The index of the first row whose name is name, -1 when no row has it.
template <typename Row, std::size_t N>
int IndexOfNamedRow(std::span<const Row, N> rows, std::string_view name)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (name == rows[i].name) return static_cast<int>(i);
    return -1;
}
