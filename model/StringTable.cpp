/*
 * Keeps the drawing's string table. AddString appends a cut text at StringCount, and ReplaceString
 * overwrites an existing entry. Both cut through CutSjis, which first stops at a NUL and then
 * shortens the text on a Shift-JIS boundary.
 */
#include "model/StringTable.h"

#include "core/Texts.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"

#include <new>

std::string_view CutSjis(std::string_view text, std::size_t maxBytes)
{
    text = UpToNul(text);
    if (text.size() <= maxBytes) return text;
    return text.substr(0, SjisCutLength(text, maxBytes));
}

std::int32_t AddString(DrawingModel& m, std::string_view text)
{
    // With StringLimit 100, counts 0 to 98 are stored and count 99 is refused, so at most 99 texts
    // are held.
    if (static_cast<std::int64_t>(m.StringCount) >= static_cast<std::int64_t>(m.StringLimit) - 1) {
        Services().Beep();
        return -1;
    }
    const std::string_view stored = CutSjis(text, MaxStringBytes);
    if (stored.empty() || m.StringCount < 0) return -1;
    const std::int32_t index = m.StringCount;
    const auto i = static_cast<std::size_t>(index);
    // StringCount grows only after the text is stored, so a failed allocation leaves StringCount
    // as it was.
    try {
        if (i < m.Strings.size()) {
            m.Strings[i].assign(stored);
        } else {
            m.Strings.resize(i + 1);
            m.Strings[i].assign(stored);
        }
    } catch (const std::bad_alloc&) {
        Services().Beep();
        return -1;
    }
    ++m.StringCount;
    return index;
}

bool ReplaceString(DrawingModel& m, std::int32_t index, std::string_view text)
{
    if (index < 0 || index >= m.StringCount || static_cast<std::size_t>(index) >= m.Strings.size()) return false;
    m.Strings[static_cast<std::size_t>(index)].assign(CutSjis(text, MaxStringBytes));
    return true;
}
