#pragma once
// Drawing-script lines and read-backs for the note, arrow and balloon tests.
#include "tests/annotation/DimensionTestSupport.h"

#include <initializer_list>
#include <string>

// The line `list` prints for slot, with its line feed ("" when the slot is not listed).
inline std::string ListLine(ReplayFixture& r, EntitySlot slot)
{
    const std::string list = r.Run("list");
    const std::size_t at = list.find("\n" + std::to_string(slot) + " ");
    return at == std::string::npos ? "" : list.substr(at + 1, list.find('\n', at + 1) - at);
}

// An "add raw" line (with its line feed) of an annotation of kind: the floats from offset 0, the
// int32 fields after them, every other byte 0.
inline std::string RawNote(int kind, std::initializer_list<float> floats, std::initializer_list<std::int32_t> ints = {})
{
    EntityBody b;
    int at = 0;
    for (float f : floats) SetBodyFloat(b, (at += 4) - 4, f);
    for (std::int32_t i : ints) SetBodyInt32(b, (at += 4) - 4, i);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string line = "add raw " + std::to_string(kind) + " ";
    for (std::uint8_t byte : b.bytes) {
        line += kDigits[byte >> 4];
        line += kDigits[byte & 15];
    }
    return line + "\n";
}
