#pragma once
// The built-in stroke font: the vector glyphs of every text that belongs to a drawing (dimension
// values, notes, title-frame notes ...), shared by the screen, the printer, the plotter and the
// symbol writer.
//
// Two read-only tables, generated at build time:
// - StrokeFontIndex: 10592 byte offsets into the glyph data, one per double-byte Shift-JIS code
//   position (see StrokeFontPosition); unassigned codes and invalid trail bytes point to 0.
// - StrokeFontGlyphs: runs of two-byte pairs (b0, b1). x = b0 & 0x7F, y = b1 & 0x7F in 1/100 of
//   the character cell (x 0..95, y 0..100, y up from the base line); b1 bit 7 = pen up (move
//   without drawing); b0 bit 7 = the glyph's last pair. Every glyph starts pen-up. Offset 0 is the
//   empty glyph 0x80 0x80.
#include <cstddef>
#include <cstdint>

inline constexpr int StrokeFontIndexSize = 10592;
extern const std::int32_t StrokeFontIndex[StrokeFontIndexSize];
extern const std::uint8_t StrokeFontGlyphs[];
extern const std::size_t StrokeFontGlyphBytes;

// Index position of a double-byte code (lead × 256 + trail): code − 0x813F up to 0xA000,
// code − 0xC13F above (the lead bytes 0xE0.. follow 0x9F). Meaningful only for codes that
// StrokeGlyph accepts.
constexpr int StrokeFontPosition(std::uint32_t code)
{
    return static_cast<int>(code <= 0xA000 ? code - 0x813F : code - 0xC13F);
}

// True for a code the font covers: in 0x8140..0x9872 or 0x989F..0xEA9E without 0x9FFD..0xE03F,
// with a valid Shift-JIS trail byte (0x40..0x7E, 0x80..0xFC).
bool IsStrokeFontCode(std::uint32_t code);

// The first pair of the glyph of a double-byte code, or nullptr when the code is not covered
// (nothing is drawn for it; the text still advances one cell). Unassigned codes give the empty
// glyph.
const std::uint8_t* StrokeGlyph(std::uint32_t code);

// The box of all points of a glyph (pen-up points too), in 1/100 of the cell; empty for a glyph
// without strokes.
struct StrokeGlyphBounds {
    std::uint8_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    bool empty = true;
};
// A code's glyph (as StrokeGlyph gives it) with its bounds and its pairs decoded, from a table
// made once for the whole font: the screen's text drawer judges every character by its box and
// walks the points as plain arrays (x[i], y[i], penUp[i] for i < pairs; none for a code the font
// does not cover).
struct StrokeGlyphEntry {
    const std::uint8_t* glyph = nullptr;
    StrokeGlyphBounds box;
    int pairs = 0;
    const float* x = nullptr;
    const float* y = nullptr;
    const std::uint8_t* penUp = nullptr; // 1: a move without drawing
};
const StrokeGlyphEntry& StrokeGlyphEntryOf(std::uint32_t code);

struct StrokePair {
    int x = 0;
    int y = 0;
    bool penUp = false;
    bool last = false;
};

inline StrokePair DecodeStrokePair(const std::uint8_t* pair)
{
    return {pair[0] & 0x7F, pair[1] & 0x7F, (pair[1] & 0x80) != 0, (pair[0] & 0x80) != 0};
}

// Calls f(StrokePair) for each pair of a glyph (as returned by StrokeGlyph), first to last.
template <class F>
void ForEachStrokePair(const std::uint8_t* glyph, F&& f)
{
    if (!glyph)
        return;
    for (;; glyph += 2) {
        const StrokePair pair = DecodeStrokePair(glyph);
        f(pair);
        if (pair.last)
            break;
    }
}
