#include "view/StrokeFont.h"

#include <algorithm>
#include <vector>

bool IsStrokeFontCode(std::uint32_t code)
{
    const std::uint32_t trail = code & 0xFF;
    if (!((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC)))
        return false;
    if (code >= 0x8140 && code <= 0x9872)
        return true;
    return code >= 0x989F && code <= 0xEA9E && !(code >= 0x9FFD && code <= 0xE03F);
}

const std::uint8_t* StrokeGlyph(std::uint32_t code) { return StrokeGlyphEntryOf(code).glyph; }

namespace {

StrokeGlyphBounds BoundsOf(const std::uint8_t* glyph)
{
    StrokeGlyphBounds b;
    bool drawn = false;
    b.xmin = b.ymin = 0x7F;
    ForEachStrokePair(glyph, [&](const StrokePair& p) {
        drawn = drawn || !p.penUp;
        b.xmin = std::min<std::uint8_t>(b.xmin, static_cast<std::uint8_t>(p.x));
        b.xmax = std::max<std::uint8_t>(b.xmax, static_cast<std::uint8_t>(p.x));
        b.ymin = std::min<std::uint8_t>(b.ymin, static_cast<std::uint8_t>(p.y));
        b.ymax = std::max<std::uint8_t>(b.ymax, static_cast<std::uint8_t>(p.y));
    });
    b.empty = !drawn;
    return b;
}

} // namespace

const StrokeGlyphEntry& StrokeGlyphEntryOf(std::uint32_t code)
{
    // The entries of every index position, the empty glyph's for the unassigned ones.
    static const std::vector<StrokeGlyphEntry> entries = [] {
        std::vector<StrokeGlyphEntry> all(StrokeFontIndexSize);
        for (int position = 1; position < StrokeFontIndexSize; ++position) {
            const std::int32_t offset = StrokeFontIndex[position];
            const std::uint8_t* glyph = offset < 0 || static_cast<std::size_t>(offset) + 2 > StrokeFontGlyphBytes
                                            ? StrokeFontGlyphs
                                            : StrokeFontGlyphs + offset;
            all[static_cast<std::size_t>(position)] = {glyph, BoundsOf(glyph)};
        }
        return all;
    }();
    static const StrokeGlyphEntry none;
    if (!IsStrokeFontCode(code)) return none;
    const int position = StrokeFontPosition(code);
    if (position <= 0 || position >= StrokeFontIndexSize) return none;
    return entries[static_cast<std::size_t>(position)];
}
