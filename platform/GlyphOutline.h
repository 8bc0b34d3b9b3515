#pragma once
// The glyph-outline service over FreeType and fontconfig: the outline of one character of a
// TrueType font in the native layout of platform/base/GlyphOutline.h, unhinted (the font's design
// scaled exactly, the same on every machine).
#include "platform/base/GlyphOutline.h"

#include <optional>
#include <string>
#include <string_view>

class QFont;

// The outline and metrics of the character in the font; nullopt when no font file is found, the
// glyph is no outline, or FreeType fails. A character the font lacks gives its glyph 0. A glyph
// without contours (a space) gives an empty outline with the origin (0, 0) and a 1 x 1 black box.
std::optional<GlyphOutline> NativeGlyphOutline(const FontSpec& font, char32_t code);

// The font file and face index fontconfig matches to a family (the stored names "ＭＳ 明朝" and
// "ＭＳ ゴシック" stand for IPA Mincho and IPA Gothic), bold and italic; nothing when none.
struct FontFace {
    std::string file;
    int index = 0;
};
std::optional<FontFace> MatchFontFace(std::string_view family, bool bold, bool italic);

// A font chosen in the font dialog as a FontSpec: its family, weight and slant, and its point
// size as an em of round(points × 96 / 72) pixels (a font given in pixels keeps them).
FontSpec FontSpecOf(const QFont& font);
