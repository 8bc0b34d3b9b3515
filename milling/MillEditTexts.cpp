/*
 * Converts control texts between UTF-8 and Shift-JIS slots and reads 16-bit number fields; a text
 * that cannot be converted exactly beeps once.
 */
#include "milling/MillEditTexts.h"

#include "core/Numbers.h"
#include "core/Texts.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"

std::string ShownSlot(std::span<const char> slot) { return SjisToUtf8(SlotText(slot)); }

std::optional<std::string> TypedSjis(std::string_view utf8)
{
    std::optional<std::string> sjis = Utf8ToSjisExact(utf8);
    if (!sjis) Services().Beep();
    return sjis;
}

bool StoreTypedSlot(std::span<char> slot, std::string_view utf8)
{
    const std::optional<std::string> sjis = TypedSjis(utf8);
    // A failed conversion leaves the slot untouched, since TypedSjis has already beeped.
    if (!sjis) return false;
    StoreSlotText(slot, *sjis);
    return true;
}

std::int16_t Signed16Text(std::string_view text)
{
    const int v = ParseSmallInt(text);
    // Values outside -32768..32767 give 0 instead of wrapping.
    return v >= -32768 && v <= 32767 ? static_cast<std::int16_t>(v) : 0;
}

std::uint16_t Unsigned16Text(std::string_view text)
{
    const int v = ParseSmallInt(text);
    // Negative values give 0.
    return v >= 0 ? static_cast<std::uint16_t>(v) : 0;
}
