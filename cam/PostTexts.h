#pragma once
// What the post editors (wire-cut and milling) share: the code blocks, five 65-byte Shift-JIS
// slots shown in a multi-line control as UTF-8 text, and the radio items both offer.
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// One text of a post: at most 64 bytes and a NUL.
inline constexpr std::size_t kCutSlotSize = 65;
inline constexpr std::size_t kCutSlotText = 64;
using CutSlot = std::array<char, kCutSlotSize>;

// The radio items of the digit count ("２桁 (0.01)" ...) and of the NC file extension.
inline constexpr const char* kFloatRoundItems[] = {"２桁 (0.01)", "３桁 (0.001)", "４桁 (0.0001)"};
inline constexpr const char* kExtItems[] = {"*.NC", "*.NCD", "*.DAT", "無し"};

// The non-empty slots, one line each: empty slots between lines close up.
std::string ShownLines(std::span<const CutSlot> slots);

// Line k of the control's text into slot k (at most 64 bytes, cut on a character boundary): lines
// after the last slot are dropped, missing ones leave empty slots. toSjis converts a line; when it
// gives nothing the slot keeps what it held.
using LineConversion = std::optional<std::string> (*)(std::string_view utf8);
void StoreLines(std::span<CutSlot> slots, std::string_view text, LineConversion toSjis);
