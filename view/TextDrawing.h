#pragma once
// Drawing texts on the screen: the stroke-font text of drawings (dimension values, notes, leader
// and balloon texts, title-frame notes, names of missing symbols) and small labels in a platform
// font (point numbers).
#include "core/Texts.h"
#include "view/StrokeFont.h"

#include <cmath>
#include <cstdint>
#include <string_view>

class DrawingView;
struct Rgb;

// A byte that begins a two-byte character of the stroke text: 0x81..0x9F and 0xE0..0xFF.
constexpr bool IsStrokeLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || c >= 0xE0; }

// The character walk of every stroke text: ForEachStrokeCode calls character(code) once for each
// character of text, left to right, with its double-byte code; ForEachStrokeCharacter calls
// character(glyph) with the glyph of that code (StrokeGlyph; nullptr for a code the font does
// not cover, which draws nothing but still takes its cell). A lead byte (IsStrokeLeadByte) and
// the byte after it are one two-byte code; any other byte is its full-width form
// (ToFullWidthChar). The text ends at its first NUL, and a lead byte in the last place ends it.
// ForEachStrokeByteOrCode is the same walk handing single bytes to byte(c) as they are.
template <class Byte, class Code>
void ForEachStrokeByteOrCode(std::string_view text, Byte&& byte, Code&& code)
{
    for (std::size_t i = 0; i < text.size() && text[i] != '\0';) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsStrokeLeadByte(c)) {
            if (i + 1 >= text.size() || text[i + 1] == '\0') break;
            code(static_cast<std::uint32_t>(c) << 8 | static_cast<unsigned char>(text[i + 1]));
            i += 2;
        } else {
            byte(c);
            i += 1;
        }
    }
}
template <class F>
void ForEachStrokeCode(std::string_view text, F&& character)
{
    ForEachStrokeByteOrCode(
        text, [&](unsigned char c) { character(static_cast<std::uint32_t>(ToFullWidthChar(c))); }, character);
}
template <class F>
void ForEachStrokeCharacter(std::string_view text, F&& character)
{
    ForEachStrokeCode(text, [&](std::uint32_t code) { character(StrokeGlyph(code)); });
}

// The strokes of a stroke text in world millimetres, as the symbol writer turns a note into lines:
// (x, y) is the lower-left corner of the first cell, angle the direction of the base line
// (radians), height the cell size (any page scale already applied), slantFactor the shear of a
// slanted text (0 for none). A glyph point (gx, gy) becomes P + height/100 · (gx' cos a - gy sin a,
// gx' sin a + gy cos a) with gx' = gx + gy · slantFactor, P the cell's corner, which moves on by
// height along the angle after each character. Calls stroke(x1, y1, x2, y2) for every stroke
// (glyph moves give none).
template <class F>
void ForEachTextStroke(std::string_view text, double x, double y, double angle, double height, double slantFactor,
                       F&& stroke)
{
    const double c = std::cos(angle), s = std::sin(angle), u = 0.01 * height;
    double px = x, py = y, qx = 0.0, qy = 0.0;
    ForEachStrokeCharacter(text, [&](const std::uint8_t* glyph) {
        ForEachStrokePair(glyph, [&](const StrokePair& pair) {
            const double gx = pair.x + pair.y * slantFactor, gy = pair.y;
            const double wx = px + u * (gx * c - gy * s), wy = py + u * (gx * s + gy * c);
            if (!pair.penUp) stroke(qx, qy, wx, wy);
            qx = wx;
            qy = wy;
        });
        px += height * c;
        py += height * s;
    });
}

// Number of characters of a Shift-JIS text as the stroke text lays it out: a double-byte
// character (lead byte 0x81..0x9F or 0xE0..0xFF) counts once, any other byte once; the text ends
// at its first NUL, and a lead byte in the last place ends it too. A text of n characters is n
// cells wide and one cell high.
int StrokeTextLength(std::string_view text);

// Draws text (Shift-JIS, ends at the end of the view or its first NUL) with the stroke font in the
// canvas pen as the caller set it. (x, y) is the lower-left corner of the first character cell in
// world millimetres, angle the direction of the base line (radians, counter-clockwise), height
// the cell size in millimetres before the current page's dimension scale. slant shears the
// glyphs by Settings().SlantFactor. Cells of 3 pixels or less are drawn as the text's outline box
// when Settings().TextBoxDisp is set. Returns 1 when the start point is in the view, else 0
// (a text whose tail reaches into the view is still drawn).
int DrawEntityText(DrawingView& view, bool slant, std::string_view text, double x, double y, double angle,
                   double height);

// Writes text (Shift-JIS) in the platform font "ＭＳ ゴシック" of pixelHeight pixels in colour, on
// a transparent background, with its top-left corner one pixel height above the point (x, y)
// (world millimetres, no half-pixel shift); nothing when the point is outside the view. Leaves
// the brush solid in the background colour.
void DrawGothicText(DrawingView& view, int pixelHeight, Rgb colour, double x, double y, std::string_view text);
