#pragma once
// Shift-JIS (code page 932) text: the encoding of every text inside drawings and other stored
// files. Converted to UTF-8 only where text meets the screen, a Qt widget or a file name. All
// conversions of the system between encodings are these.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// First byte of a two-byte character: 0x81..0x9F and 0xE0..0xFC.
constexpr bool IsSjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
constexpr bool IsSjisLead(char c) { return IsSjisLead(static_cast<unsigned char>(c)); }
// Second byte of a two-byte character: 0x40..0xFC but 0x7F. A lead byte before any other byte
// (a control character among them) starts no character.
constexpr bool IsSjisTrail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }
// The length (1 or 2) of the character that starts at byte i of text: 2 for a lead byte with a
// trail byte after it, else 1.
constexpr std::size_t SjisCharLength(std::string_view text, std::size_t i)
{
    return IsSjisLead(text[i]) && i + 1 < text.size() && IsSjisTrail(static_cast<unsigned char>(text[i + 1])) ? 2 : 1;
}

// Code page 932 to UTF-8. A byte sequence that is no character becomes U+FFFD (a lone lead
// byte at the end included); the conversion never fails.
std::string SjisToUtf8(std::string_view sjis);
// UTF-8 to code page 932. A character that code page 932 lacks (or invalid UTF-8) becomes '?'.
std::string Utf8ToSjis(std::string_view utf8);
// As above, but nothing when any character cannot be converted.
std::optional<std::string> Utf8ToSjisExact(std::string_view utf8);
// Bytes of another code page (an iconv name such as "CP950") to UTF-8. A byte sequence that is no
// character, or a code page the system does not know, becomes U+FFFD.
std::string CodePageToUtf8(std::string_view bytes, const char* codePage);

// Whether the bytes are valid UTF-8.
bool IsValidUtf8(std::string_view text);
// The characters of a UTF-8 text; a byte sequence that is no character becomes U+FFFD.
std::u32string Utf8ToCodePoints(std::string_view utf8);
// One Unicode character (a typed key) as UTF-8; U+FFFD for a value that is no character.
std::string CodePointToUtf8(char32_t c);

// The largest length not above maxBytes that ends on a character boundary of text.
std::size_t SjisCutLength(std::string_view sjis, std::size_t maxBytes);
// The text cut to at most maxBytes bytes on a character boundary.
inline std::string SjisTruncate(std::string_view sjis, std::size_t maxBytes)
{
    return std::string(sjis.substr(0, SjisCutLength(sjis, maxBytes)));
}
// The same for UTF-8 text: the largest length not above maxBytes on a character boundary.
std::size_t Utf8CutLength(std::string_view utf8, std::size_t maxBytes);

// The text with the single-byte letters a-z made upper case; two-byte characters (whose trail
// byte may look like a letter) and half-width katakana are left as they are.
std::string SjisUpperAscii(std::string_view sjis);

// The byte offset of the first occurrence of the single-byte text needle in sjis that begins on a
// character boundary (so a trail byte that looks like '\' or 'M' never starts a match), or npos.
std::size_t SjisFind(std::string_view sjis, std::string_view needle, std::size_t from = 0);
