#pragma once
// Glyph outlines of TrueType fonts as the outline text reads them: the metrics of a glyph and its
// outline in the native byte layout, little-endian:
//   for each contour a polygon header {uint32 cb, the bytes of the polygon including the header;
//   uint32 type = 24; FIXED start x; FIXED start y}, then its curve records {uint16 type: 1 line,
//   2 quadratic spline, 3 cubic spline; uint16 n; n points of FIXED x, FIXED y}.
// A FIXED value is an int32 with the integer part in its high 16 bits. Points are pixels of the
// requested size, y up, relative to the pen position on the base line. The service itself
// (FreeType and fontconfig) is NativeGlyphOutline in platform/GlyphOutline.h.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

inline constexpr std::uint32_t GlyphPolygonType = 24;
inline constexpr std::uint16_t GlyphLineRecord = 1;
inline constexpr std::uint16_t GlyphQuadraticRecord = 2;
inline constexpr std::uint16_t GlyphCubicRecord = 3;
inline constexpr std::size_t GlyphPolygonHeaderBytes = 16;

struct FontSpec {
    std::string family;   // UTF-8, as the font dialog gives it (the stored "ＭＳ 明朝" included)
    bool bold = false, italic = false;
    int height = -96;     // pixels; negative: the em height, positive: the cell height (ascent + descent)
    std::string file;     // when not empty: this font file, family/bold/italic are not looked up
    int faceIndex = 0;    // face in `file`
};

struct GlyphMetrics {
    std::uint32_t blackBoxX = 1, blackBoxY = 1; // size of the black box in whole pixels
    std::int32_t originX = 0, originY = 0;      // upper-left corner of the black box, relative to the pen position, y up
    std::int16_t cellIncX = 0, cellIncY = 0;    // advance to the next character, whole pixels
};

struct GlyphOutline {
    GlyphMetrics metrics;
    std::vector<std::uint8_t> native;
};

// Where glyphs come from: NativeGlyphOutline in the program, a fake in tests. nullopt: failure.
using GlyphSource = std::function<std::optional<GlyphOutline>(const FontSpec&, char32_t)>;
