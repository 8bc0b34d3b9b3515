/*
 * Turns the "\U+" and "\M+" escapes of a Shift-JIS DXF text into Shift-JIS characters.
 * DecodeDxfEscapes walks the text one Shift-JIS character at a time. At a backslash followed by a
 * letter and '+', it asks UnicodeEscape or MultiByteEscape, which read their digits through
 * EscapeHexValue and return the replacement bytes with the escape's length, so the walk can jump
 * past the escape. An escape either helper rejects is copied unchanged, character by character.
 */
#include "exchange/DxfEscapes.h"

#include "platform/base/Sjis.h"

#include <array>
#include <optional>

namespace {

// The value of count hex digits at text[at], or nothing when there are fewer.
std::optional<unsigned long> EscapeHexValue(std::string_view text, std::size_t at, std::size_t count)
{
    // Checked before any digit is read, so a short escape at the end of the text never reads past
    // it.
    if (at + count > text.size()) return std::nullopt;
    unsigned long value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        // Both letter cases count as hex digits; any other byte rejects the whole escape.
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<unsigned long>(digit);
    }
    return value;
}

// "\U+XXXX" (or eight digits beyond U+FFFF) at text[at]: the character in Shift-JIS and the length
// of the escape.
std::optional<std::pair<std::string, std::size_t>> UnicodeEscape(std::string_view text, std::size_t at)
{
    // The digits start after the three bytes of "\U+".
    const std::optional<unsigned long> four = EscapeHexValue(text, at + 3, 4);
    if (!four) return std::nullopt;
    // With eight digits, the value is used only when the first four are at most 0010. For example,
    // "\U+0001F600" gives one character and length 11, while "\U+0041" gives length 7.
    if (*four <= 0x10)
        if (const std::optional<unsigned long> eight = EscapeHexValue(text, at + 3, 8))
            return std::pair{Utf8ToSjis(CodePointToUtf8(static_cast<char32_t>(*eight))), std::size_t{11}};
    return std::pair{Utf8ToSjis(CodePointToUtf8(static_cast<char32_t>(*four))), std::size_t{7}};
}

// "\M+nXXXX" at text[at]: the character in Shift-JIS and the length of the escape.
std::optional<std::pair<std::string, std::size_t>> MultiByteEscape(std::string_view text, std::size_t at)
{
    static constexpr std::array<const char*, 5> codePages{"CP932", "CP950", "CP949", "JOHAB", "CP936"};
    const std::optional<unsigned long> page = EscapeHexValue(text, at + 3, 1);
    const std::optional<unsigned long> code = EscapeHexValue(text, at + 4, 4);
    // The page digit must lie in 1..5 to index codePages; 0 or 6..F rejects the escape.
    if (!page || !code || *page < 1 || *page > codePages.size()) return std::nullopt;
    std::string bytes;
    // A code above 0xFF is written high byte first, so 0x8140 gives the bytes 0x81 then 0x40; a
    // code up to 0xFF gives one byte.
    if (*code > 0xFF) bytes += static_cast<char>(*code >> 8);
    bytes += static_cast<char>(*code & 0xFF);
    // Pages 2..5 are converted through UTF-8. The length 8 is "\M+", one page digit and four code
    // digits.
    if (*page != 1) return std::pair{Utf8ToSjis(CodePageToUtf8(bytes, codePages[*page - 1])), std::size_t{8}};
    // The drawing's own code page: the bytes themselves when they are one character.
    const auto first = static_cast<unsigned char>(bytes[0]);
    // Page 1 bytes are kept as they are only when they form one Shift-JIS character: one byte in
    // the single-byte ranges tested here, or a pair that IsSjisLead and IsSjisTrail accept.
    const bool single = bytes.size() == 1 && (first < 0x80 || (first >= 0xA1 && first <= 0xDF));
    const bool pair = bytes.size() == 2 && IsSjisLead(first) && IsSjisTrail(static_cast<unsigned char>(bytes[1]));
    return std::pair{single || pair ? bytes : std::string("?"), std::size_t{8}};
}

} // namespace

std::string DecodeDxfEscapes(std::string_view sjis)
{
    // Without a backslash there is nothing to decode, so the text is copied unchanged.
    if (sjis.find('\\') == std::string_view::npos) return std::string(sjis);
    std::string out;
    out.reserve(sjis.size());
    std::size_t i = 0;
    while (i < sjis.size()) {
        // Because i always advances by whole characters, a backslash here is never the trail byte
        // of a double-byte character.
        if (sjis[i] == '\\' && i + 2 < sjis.size() && sjis[i + 2] == '+') {
            std::optional<std::pair<std::string, std::size_t>> escape;
            if (sjis[i + 1] == 'U') escape = UnicodeEscape(sjis, i);
            if (sjis[i + 1] == 'M') escape = MultiByteEscape(sjis, i);
            if (escape) {
                out += escape->first;
                i += escape->second;
                continue;
            }
        }
        // A rejected escape goes this way too: only its backslash is copied, and the rest follows
        // as plain text.
        const std::size_t length = SjisCharLength(sjis, i);
        out.append(sjis.substr(i, length));
        i += length;
    }
    return out;
}
