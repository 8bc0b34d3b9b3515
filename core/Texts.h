#pragma once
// Shift-JIS texts of drawings and stored files: half-width and full-width forms, cleaning of
// imported texts at control characters, fixed-length fields and runs of blanks. Texts handed in
// and out are Shift-JIS bytes; results are returned by value or changed in place as stated.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// 32..126 and 0xA0..0xDF give their full-width Shift-JIS code; anything else is unchanged.
std::uint16_t ToFullWidthChar(std::uint16_t code);
// Two-byte characters copied, each single-byte character replaced by its full-width form (high
// byte first); single bytes without a full-width form are copied as they are.
std::string ToFullWidthText(std::string_view text);
// The first character 32..126, then 0xA0..0xDF, whose full-width form is code; else its low byte.
std::uint8_t ToHalfWidthChar(std::uint16_t code);
// Every two-byte character replaced by ToHalfWidthChar of its code.
void ToHalfWidthText(std::string& text);

// The text up to, not including, its first NUL (the stored texts are NUL-padded).
std::string_view UpToNul(std::string_view text);

// Ends the text at its first control character (below 0x20, or 0x7F), stepping over two-byte
// characters.
void CutAtControlChar(std::string& text);
// The characters of source up to, not including, its first control character.
std::string CopyUpToControlChar(std::string_view source);
// A copy for a line of a text file: every control character (below 0x20, and 0x7F) and every lead
// byte that starts no character (at the end, or before a byte that cannot follow it) becomes a
// blank; two-byte characters and the length are kept.
std::string ControlCharsToBlanks(std::string_view text);
// Exactly n bytes: the first n bytes of source, padded with NULs when it is shorter.
std::string TruncateMbcs(std::string_view source, std::size_t n);
// n blanks, n limited to 0..255.
std::string Blanks(int n);

// ---- Fixed text slots of stored records (NUL-terminated, zero-padded) ----

// The text of a slot: its bytes before the first NUL, never past the slot.
std::string SlotText(std::span<const char> slot);
// Stores sjis into the slot: at most size - 1 bytes cut on a character boundary, the rest of the
// first size - 1 bytes NUL; the slot's last byte is left as it is.
void StoreSlotText(std::span<char> slot, std::string_view sjis);

// The lines of a multi-line control's text, split at each '\n' (an empty text is one empty line).
std::vector<std::string> SplitLines(std::string_view text);
