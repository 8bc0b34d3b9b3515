#pragma once
// The code blocks of the post editors (wire-cut and milling): five 65-byte Shift-JIS slots shown
// in a multi-line control as UTF-8 text.
#include "wirecut/CutPostRecord.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

// The non-empty slots, one line each: empty slots between lines close up.
std::string ShownLines(std::span<const CutSlot> slots);

// Line k of the control's text into slot k (at most 64 bytes, cut on a character boundary): lines
// after the last slot are dropped, missing ones leave empty slots. toSjis converts a line; when it
// gives nothing the slot keeps what it held.
using LineConversion = std::optional<std::string> (*)(std::string_view utf8);
void StoreLines(std::span<CutSlot> slots, std::string_view text, LineConversion toSjis);
