/*
 * Maps a two-byte character code to the entry of its stroke glyph. IsStrokeFontCode filters codes
 * by range, and StrokeFontPosition gives the index position. A table built on the first call of
 * StrokeGlyphEntryOf holds, for each position, the glyph pointer, its bounds and its points,
 * decoded once into shared float arrays. Codes that fail either check get an entry left at its
 * defaults.
 */
#include "view/StrokeFont.h"

#include <algorithm>
#include <vector>

bool IsStrokeFontCode(std::uint32_t code)
{
    const std::uint32_t trail = code & 0xFF;
    // The low byte must lie in 0x40-0x7E or 0x80-0xFC; e.g. 0x9900 fails here because its low byte
    // is 0x00.
    if (!((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC)))
        return false;
    if (code >= 0x8140 && code <= 0x9872)
        return true;
    // Codes in the second range are refused inside 0x9FFD-0xE03F.
    return code >= 0x989F && code <= 0xEA9E && !(code >= 0x9FFD && code <= 0xE03F);
}

const std::uint8_t* StrokeGlyph(std::uint32_t code) { return StrokeGlyphEntryOf(code).glyph; }

namespace {

StrokeGlyphBounds BoundsOf(const std::uint8_t* glyph)
{
    StrokeGlyphBounds b;
    bool drawn = false;
    // The minimums start at 0x7F. Pen-up moves widen the bounds too, but only a pen-down pair
    // makes the glyph non-empty.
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
    // The entries of every index position, the empty glyph's for the unassigned ones. Positions
    // that share a glyph share its decoded points.
    struct Table {
        std::vector<StrokeGlyphEntry> entries;
        std::vector<float> x, y;
        std::vector<std::uint8_t> penUp;
    };
    // Built once, on the first call, by a static local initialiser.
    static const Table table = [] {
        Table t;
        t.entries.resize(StrokeFontIndexSize);
        // By byte offset into the glyph data: where that glyph's points start, and how many.
        std::vector<std::int32_t> firstAt(StrokeFontGlyphBytes, -1), pairsAt(StrokeFontGlyphBytes, 0);
        std::vector<std::size_t> offsets(StrokeFontIndexSize, 0);
        // Position 0 is never filled and keeps a default entry.
        for (int position = 1; position < StrokeFontIndexSize; ++position) {
            const std::int32_t offset = StrokeFontIndex[position];
            const bool valid = offset >= 0 && static_cast<std::size_t>(offset) + 2 <= StrokeFontGlyphBytes;
            // An offset below zero, or one with fewer than two bytes left, falls back to the glyph
            // at offset 0.
            const std::size_t at = valid ? static_cast<std::size_t>(offset) : 0;
            const std::uint8_t* glyph = StrokeFontGlyphs + at;
            // Positions that share an offset decode that glyph only once.
            if (firstAt[at] < 0) {
                firstAt[at] = static_cast<std::int32_t>(t.x.size());
                ForEachStrokePair(glyph, [&](const StrokePair& pair) {
                    t.x.push_back(static_cast<float>(pair.x));
                    t.y.push_back(static_cast<float>(pair.y));
                    t.penUp.push_back(pair.penUp ? 1 : 0);
                    ++pairsAt[at];
                });
            }
            offsets[static_cast<std::size_t>(position)] = at;
            t.entries[static_cast<std::size_t>(position)] = {glyph, BoundsOf(glyph)};
        }
        // The arrays are complete now: point every entry at its glyph's points.
        for (std::size_t p = 1; p < t.entries.size(); ++p) {
            StrokeGlyphEntry& e = t.entries[p];
            const std::size_t at = offsets[p];
            const std::size_t first = static_cast<std::size_t>(firstAt[at]);
            e.pairs = pairsAt[at];
            e.x = t.x.data() + first;
            e.y = t.y.data() + first;
            e.penUp = t.penUp.data() + first;
        }
        return t;
    }();
    static const StrokeGlyphEntry none;
    if (!IsStrokeFontCode(code)) return none;
    const int position = StrokeFontPosition(code);
    // Positions outside 1 to StrokeFontIndexSize - 1 also get the default entry.
    if (position <= 0 || position >= StrokeFontIndexSize) return none;
    return table.entries[static_cast<std::size_t>(position)];
}
