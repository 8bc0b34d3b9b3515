#pragma once
// The string table of a drawing: the texts (Shift-JIS bytes) that dimension, note, symbol and
// page records refer to by index, -1 meaning none. Texts are only appended; deleting an entity
// leaves its texts in the table. A text holds at most 254 bytes, the most the drawing file's
// length byte can carry: longer texts are cut on a Shift-JIS character boundary, and a text is
// also cut at its first NUL byte (texts are C strings in every file).
#include "model/DrawingModel.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t MaxStringBytes = 254;

// The longest prefix of text of at most maxBytes bytes that ends on a Shift-JIS character
// boundary (a lead byte is never separated from its trail byte) and before the first NUL.
std::string_view CutSjis(std::string_view text, std::size_t maxBytes);

// Stores text at index StringCount and returns the index. -1 with a beep when StringCount >=
// StringLimit - 1 (tested first, so at most M - 1 texts are ever stored); -1 without a beep for
// an empty text (after the cut).
std::int32_t AddString(DrawingModel& m, std::string_view text);

// The text of index; the empty text for -1 and for any index outside 0 .. StringCount - 1. The
// reference stays valid until the table changes. Inline: the redraw asks it of every dimension
// and note.
inline const std::string& GetString(const DrawingModel& m, std::int32_t index)
{
    static const std::string empty;
    if (index < 0 || index >= m.StringCount || static_cast<std::size_t>(index) >= m.Strings.size()) return empty;
    return m.Strings[static_cast<std::size_t>(index)];
}

// Replaces the text of an existing entry in place (cut as AddString cuts; an empty text leaves an
// empty entry). False, changing nothing, for an index outside 0 .. StringCount - 1.
bool ReplaceString(DrawingModel& m, std::int32_t index, std::string_view text);
