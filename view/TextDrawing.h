#pragma once
// Drawing texts on the screen: the stroke-font text of drawings (dimension values, notes, leader
// and balloon texts, title-frame notes, names of missing symbols) and small labels in a platform
// font (point numbers).
#include <string_view>

class DrawingView;
struct Rgb;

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
