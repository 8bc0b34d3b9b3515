#include "view/StrokeFont.h"

bool IsStrokeFontCode(std::uint32_t code)
{
    const std::uint32_t trail = code & 0xFF;
    if (!((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC)))
        return false;
    if (code >= 0x8140 && code <= 0x9872)
        return true;
    return code >= 0x989F && code <= 0xEA9E && !(code >= 0x9FFD && code <= 0xE03F);
}

const std::uint8_t* StrokeGlyph(std::uint32_t code)
{
    if (!IsStrokeFontCode(code))
        return nullptr;
    const int position = StrokeFontPosition(code);
    if (position <= 0 || position >= StrokeFontIndexSize)
        return nullptr;
    const std::int32_t offset = StrokeFontIndex[position];
    if (offset < 0 || static_cast<std::size_t>(offset) + 2 > StrokeFontGlyphBytes)
        return StrokeFontGlyphs; // the empty glyph
    return StrokeFontGlyphs + offset;
}
