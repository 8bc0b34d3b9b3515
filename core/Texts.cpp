/*
 * Converts Shift-JIS text between half-width and full-width forms and cleans texts at control
 * characters. It also handles fixed-size NUL-padded fields and slots, runs of blanks, and line
 * splitting. The two tables map single bytes to two-byte codes by offset. ToFullWidthChar reads
 * them directly, and ToHalfWidthChar searches them in reverse. The text functions walk character
 * by character through the Sjis helpers, so the trail byte of a two-byte character is never
 * treated as a character of its own.
 */
#include "core/Texts.h"

#include "platform/base/Sjis.h"

#include <algorithm>
#include <array>

namespace {
// Full-width Shift-JIS forms of ASCII 32..126.
constexpr std::array<std::uint16_t, 95> kFullAscii{
    0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166, 0x8169, 0x816A, 0x8196, 0x817B, 0x8143,
    0x817C, 0x8144, 0x815E, 0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256, 0x8257, 0x8258,
    0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197, 0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265,
    0x8266, 0x8267, 0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E, 0x826F, 0x8270, 0x8271, 0x8272,
    0x8273, 0x8274, 0x8275, 0x8276, 0x8277, 0x8278, 0x8279, 0x816D, 0x818F, 0x816E, 0x814F, 0x8151, 0x8165,
    0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287, 0x8288, 0x8289, 0x828A, 0x828B, 0x828C, 0x828D,
    0x828E, 0x828F, 0x8290, 0x8291, 0x8292, 0x8293, 0x8294, 0x8295, 0x8296, 0x8297, 0x8298, 0x8299, 0x829A,
    0x816F, 0x8162, 0x8170, 0x8150};
// Full-width forms of the half-width katakana bytes 0xA0..0xDF.
constexpr std::array<std::uint16_t, 64> kFullKana{
    0x8140, 0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8383,
    0x8385, 0x8387, 0x8362, 0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E, 0x8350,
    0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A,
    0x836B, 0x836C, 0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E, 0x8380, 0x8381, 0x8382,
    0x8384, 0x8386, 0x8388, 0x8389, 0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B};
} // namespace

// The single byte is the table index plus the range start, so byte 0x41 reads kFullAscii[0x41 -
// 32]; codes in neither range come back unchanged.
std::uint16_t ToFullWidthChar(std::uint16_t code)
{
    if (code >= 32 && code <= 126) return kFullAscii[code - 32];
    if (code >= 0xA0 && code <= 0xDF) return kFullKana[code - 0xA0];
    return code;
}

std::string ToFullWidthText(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // A lead byte as the last byte has no partner, so it falls through and is converted or
        // copied as a single byte.
        if (IsSjisLead(c) && i + 1 < text.size()) {
            out += text[i];
            out += text[++i];
            continue;
        }
        std::uint16_t w = ToFullWidthChar(c);
        // Values outside both ranges come back unchanged from ToFullWidthChar, which is how bytes
        // with no full-width form are recognised.
        if (w == c) { // no full-width form: the byte as it is
            out += static_cast<char>(c);
            continue;
        }
        out += static_cast<char>(w >> 8);
        out += static_cast<char>(w & 0xFF);
    }
    return out;
}

// A linear search, so the first matching byte wins: the ASCII range is searched before the kana
// range, and the lowest byte within each.
std::uint8_t ToHalfWidthChar(std::uint16_t code)
{
    for (int c = 32; c <= 126; ++c)
        if (kFullAscii[c - 32] == code) return static_cast<std::uint8_t>(c);
    for (int c = 0xA0; c <= 0xDF; ++c)
        if (kFullKana[c - 0xA0] == code) return static_cast<std::uint8_t>(c);
    // A code found in neither table yields only its low byte, so the text shrinks by one byte and
    // the high byte is lost.
    return static_cast<std::uint8_t>(code & 0xFF);
}

void ToHalfWidthText(std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsSjisLead(c) && i + 1 < text.size()) {
            // Every two-byte character becomes one byte, so the result is never longer than the
            // input.
            std::uint16_t code = static_cast<std::uint16_t>(c << 8 | static_cast<unsigned char>(text[i + 1]));
            out += static_cast<char>(ToHalfWidthChar(code));
            ++i;
            continue;
        }
        out += static_cast<char>(c);
    }
    text = std::move(out);
}

// ---- Cleaning texts ----

namespace {
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

std::size_t FirstControl(std::string_view t)
{
    // Advancing by SjisCharLength means only first bytes of characters are tested, so a trail byte
    // is never taken for a control character.
    for (std::size_t i = 0; i < t.size(); i += SjisCharLength(t, i))
        if (IsControl(static_cast<unsigned char>(t[i]))) return i;
    return t.size();
}
} // namespace

void CutAtControlChar(std::string& text) { text.resize(FirstControl(text)); }

std::string ControlCharsToBlanks(std::string_view text)
{
    std::string out(text);
    for (std::size_t i = 0; i < out.size();) {
        const std::size_t n = SjisCharLength(out, i);
        const unsigned char c = static_cast<unsigned char>(out[i]);
        // A lead byte is seen alone only when SjisCharLength gives it length 1, meaning it starts
        // no character; blanking it keeps the byte count unchanged.
        if (n == 1 && (IsControl(c) || IsSjisLead(c))) out[i] = ' ';
        i += n;
    }
    return out;
}

std::string CopyUpToControlChar(std::string_view source) { return std::string(source.substr(0, FirstControl(source))); }

std::string TruncateMbcs(std::string_view source, std::size_t n)
{
    std::string out(source.substr(0, n));
    // Padding is needed when source is shorter than n: "ab" with n = 4 gives "ab" followed by two
    // NULs.
    out.resize(n, '\0');
    return out;
}

std::string Blanks(int n)
{
    // The count is clamped to 0..255: -3 gives an empty string and 300 gives 255 blanks.
    if (n < 0) n = 0;
    if (n > 255) n = 255;
    return std::string(static_cast<std::size_t>(n), ' ');
}

std::string SlotText(std::span<const char> slot)
{
    const auto end = std::find(slot.begin(), slot.end(), '\0');
    return std::string(slot.begin(), end);
}

void StoreSlotText(std::span<char> slot, std::string_view sjis)
{
    if (slot.empty()) return;
    const std::size_t room = slot.size() - 1;
    const std::size_t n = SjisCutLength(sjis, room);
    // Clearing the slot before copying removes any bytes left over from a longer earlier text. An
    // 8-byte slot given "abc" holds abc and four NULs, and its eighth byte is left as it was.
    std::fill(slot.begin(), slot.begin() + static_cast<std::ptrdiff_t>(room), '\0');
    std::copy_n(sjis.begin(), n, slot.begin());
}

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        // Text after the last '\n' is always pushed, so "a\nb\n" gives "a", "b" and "".
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            return lines;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string_view UpToNul(std::string_view text)
{
    const std::size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}
