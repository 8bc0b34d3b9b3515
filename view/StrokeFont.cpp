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

struct GlyphBox {
    std::int32_t offset;
    StrokeGlyphBounds bounds;
};

} // namespace

StrokeGlyphBounds StrokeGlyphBox(const std::uint8_t* glyph)
{
    // The bounds of every glyph the index points to, by offset.
    static const std::vector<GlyphBox> boxes = [] {
        std::vector<std::int32_t> offsets(StrokeFontIndex, StrokeFontIndex + StrokeFontIndexSize);
        offsets.push_back(0);
        std::sort(offsets.begin(), offsets.end());
        offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
        std::vector<GlyphBox> all;
        for (std::int32_t offset : offsets)
            if (offset >= 0 && static_cast<std::size_t>(offset) + 2 <= StrokeFontGlyphBytes)
                all.push_back({offset, BoundsOf(StrokeFontGlyphs + offset)});
        return all;
    }();
    if (!glyph) return {};
    const std::ptrdiff_t offset = glyph - StrokeFontGlyphs;
    const auto it = std::lower_bound(boxes.begin(), boxes.end(), offset,
                                     [](const GlyphBox& b, std::ptrdiff_t o) { return b.offset < o; });
    if (it != boxes.end() && it->offset == offset) return it->bounds;
    return BoundsOf(glyph);
}
