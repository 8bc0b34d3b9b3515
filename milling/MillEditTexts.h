#pragma once
// What the milling editors and dialogs do with the texts of their controls (UTF-8): stored texts
// go into Shift-JIS slots whole or not at all, numbers are read as the post's fields take them.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The slot's text for a control.
std::string ShownSlot(std::span<const char> slot);
// Stores a typed text into the slot (cut on a character boundary to the slot's room). A text that
// code page 932 cannot hold beeps and leaves the slot as it was: false.
bool StoreTypedSlot(std::span<char> slot, std::string_view utf8);
// The Shift-JIS form of a typed line, or nothing after a beep when code page 932 cannot hold it.
std::optional<std::string> TypedSjis(std::string_view utf8);

// A signed 16-bit field (T, H, D, M numbers, G codes, percentages): a whole number of
// -32768..32767, anything else 0.
std::int16_t Signed16Text(std::string_view text);
// An unsigned 16-bit field (spindle speeds and feeds): a whole number of 0..64000, anything else 0.
std::uint16_t Unsigned16Text(std::string_view text);
