/*
 * Converts a post's Shift-JIS slots to the editor's UTF-8 text and back: showing skips empty
 * slots, storing fills slots in order and clears those past the last line.
 */
#include "cam/PostTexts.h"

#include "core/Texts.h"
#include "platform/base/Sjis.h"

#include <vector>

std::string ShownLines(std::span<const CutSlot> slots)
{
    std::string text;
    for (const CutSlot& slot : slots) {
        const std::string line = SlotText(slot);
        // Closing gaps moves text: slots "A", "", "B" show as "A\nB", which StoreLines puts back
        // into slots 0 and 1.
        if (line.empty()) continue;
        if (!text.empty()) text += '\n';
        text += SjisToUtf8(line);
    }
    return text;
}

void StoreLines(std::span<CutSlot> slots, std::string_view text, LineConversion toSjis)
{
    const std::vector<std::string> lines = SplitLines(text);
    for (std::size_t l = 0; l < slots.size(); ++l) {
        if (l >= lines.size()) {
            StoreSlotText(slots[l], {});
        } else if (const std::optional<std::string> sjis = toSjis(lines[l])) {
            StoreSlotText(slots[l], *sjis);
        }
    }
}
