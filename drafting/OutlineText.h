#pragma once
// Outline text: the characters of a text traced in a TrueType font as straight lines in a new
// drawing window "TTFont", so that the letters appear hollow. The outline-text dialog runs it on
// OK; the glyphs come from the platform's glyph service (a fake in tests).
#include "platform/base/GlyphOutline.h"

#include <cstdint>
#include <string_view>

inline constexpr const char* kOutlineTextCaption = "TTFont";

// The integer parts of two FIXED values (the value shifted right by 16: toward minus infinity).
void FixedToCoordinates(std::int32_t fx, std::int32_t fy, double& x, double& y);

enum class OutlineTextResult {
    Done,     // every character was traced: the dialog closes
    Stopped,  // an empty text, a refused window, a glyph that failed or a record of another type:
              // the dialog stays open (lines already added stay)
};

// The work of the dialog's OK: beeps on an empty text; opens the new window through the engine's
// screen (nothing more when it is refused), initialises its page 0 and adds the lines of every
// character with AddLine, one pen position after the other. The first character's pen position
// is its glyph origin; each character moves it by its cell increment. Quadratic spans become 5
// lines each; a polygon whose last point is not its start gets a closing line. A glyph the
// service cannot give beeps and stops; a curve record of another type than 1 or 2 stops silently.
OutlineTextResult MakeOutlineText(std::string_view utf8Text, const FontSpec& font, const GlyphSource& glyphs);
