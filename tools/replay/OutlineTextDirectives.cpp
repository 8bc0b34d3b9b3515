// Outline text and the glyph service behind it.
#include "drafting/OutlineText.h"
#include "platform/GlyphOutline.h"
#include "platform/base/LittleEndian.h"
#include "platform/base/Sjis.h"
#include "tools/replay/DirectiveGroups.h"
#include "tools/replay/Directives.h"
#include "tools/replay/ScriptWords.h"

#include <cstdio>
#include <string>

namespace {

// The largest em the directives take, in pixels.
constexpr long long kMaxEm = 30000;

FontSpec FontOf(const DirectiveCall& c, std::size_t fileWord, std::size_t emWord)
{
    FontSpec font;
    font.file = c.Word(fileWord);
    font.height = -static_cast<int>(c.IntegerIn(emWord, 1, kMaxEm, "em"));
    return font;
}

// outline TEXT FONTFILE EM: the outline-text dialog's OK with that text and font; the new window
// "TTFont" becomes the active window.
void Outline(DirectiveCall& c)
{
    c.Expect(3);
    MakeOutlineText(c.Word(0), FontOf(c, 1, 2), &NativeGlyphOutline);
}

// A FIXED value as the exact decimal of value / 65536 (trailing zeros and a bare point dropped).
std::string FixedText(std::int32_t value)
{
    // value / 65536 exactly: the fraction's 16 binary digits are at most 16 decimal ones.
    const long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    std::string text = (value < 0 ? "-" : "") + std::to_string(magnitude >> 16);
    long long fraction = (magnitude & 0xFFFF) * 152587890625LL; // × 10^16 / 2^16
    if (fraction == 0) return text;
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016lld", fraction);
    std::string f(digits);
    f.erase(f.find_last_not_of('0') + 1);
    return text + "." + f;
}

// "glyph U+XXXX", then "metrics BX BY OX OY IX IY" and per polygon "polygon SX SY" with one line
// per record ("line", "qspline" or "cspline" and its points); "glyph U+XXXX failed" on failure.
std::string GlyphText(char32_t code, const std::optional<GlyphOutline>& glyph)
{
    char name[32];
    std::snprintf(name, sizeof name, "glyph U+%04X", static_cast<unsigned>(code));
    std::string out = name;
    if (!glyph) return out + " failed\n";
    const GlyphMetrics& m = glyph->metrics;
    out += "\nmetrics " + std::to_string(m.blackBoxX) + " " + std::to_string(m.blackBoxY) + " " +
           std::to_string(m.originX) + " " + std::to_string(m.originY) + " " + std::to_string(m.cellIncX) + " " +
           std::to_string(m.cellIncY) + "\n";
    const std::vector<std::uint8_t>& b = glyph->native;
    auto fixedAt = [&](std::size_t at) { return FixedText(LoadLittleEndian<std::int32_t>(b.data() + at)); };
    std::size_t at = 0;
    while (b.size() - at >= GlyphPolygonHeaderBytes) {
        const std::uint32_t cb = LoadLittleEndian<std::uint32_t>(b.data() + at);
        const std::size_t end = cb < GlyphPolygonHeaderBytes ? at + GlyphPolygonHeaderBytes
                                                             : at + std::min<std::size_t>(cb, b.size() - at);
        out += "polygon " + fixedAt(at + 8) + " " + fixedAt(at + 12) + "\n";
        std::size_t p = at + GlyphPolygonHeaderBytes;
        while (end - p >= 4) {
            const std::uint16_t type = LoadLittleEndian<std::uint16_t>(b.data() + p);
            const std::uint16_t n = LoadLittleEndian<std::uint16_t>(b.data() + p + 2);
            p += 4;
            if (end - p < 8 * std::size_t{n}) break;
            out += type == GlyphLineRecord ? "line" : type == GlyphQuadraticRecord ? "qspline"
                                                : type == GlyphCubicRecord         ? "cspline"
                                                                                   : "record " + std::to_string(type);
            for (std::size_t i = 0; i < 2 * std::size_t{n}; ++i, p += 4) out += " " + fixedAt(p);
            out += "\n";
        }
        at = end;
    }
    return out;
}

// glyph FONTFILE EM CHAR: what the glyph service gives for the first character of CHAR.
void Glyph(DirectiveCall& c)
{
    c.Expect(3);
    const std::u32string chars = Utf8ToCodePoints(c.Word(2));
    if (chars.empty()) throw ScriptError("glyph: a character is needed");
    std::string text = GlyphText(chars[0], NativeGlyphOutline(FontOf(c, 0, 1), chars[0]));
    text.pop_back();
    c.session.Out().Line(text);
}

} // namespace

void RegisterOutlineTextDirectives()
{
    AddDirective("outline", &Outline);
    AddDirective("glyph", &Glyph);
}
