#pragma once
// The paper frame and the title frame of a page, and the reader of title-frame files (*.WK4) as
// the screen needs them. A title-frame file holds figures in paper millimetres relative to the
// frame's placement point (the page origin):
// - "ZRTITLE V4": an 11-byte header whose first 10 bytes are the magic, then records of a 4-byte
//   header word (as an element's) and a body by kind: 1 line 32 bytes (doubles x1, y1, x2, y2),
//   2 circle 40 bytes (centre x, y, radius, start, end), 3 arc 40 bytes (the same), 32 note 20
//   bytes (floats x, y, angle, height; int32 text index) followed, when the index is not -1, by a
//   length byte L and L bytes of text (its NUL included); other kinds have no body.
// - "ZRTITLE V1", the older format: 11-byte header, then fixed records of a 4-byte header (byte 1
//   low nibble class, high nibble subtype; byte 2 line type in bits 0-2 and slant in bit 7) and a
//   64-byte body: class 0 subtype 1 a line (doubles x1, y1, x2, y2), class 2 subtype 0 a text
//   (floats x, y, angle, height, the text from byte 16); other records are skipped.
// A short record at the end of a file ends the reading.
#include "model/DrawingModel.h"
#include "platform/base/Canvas.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class DrawingView;

inline constexpr char TitleFrameMagicV4[] = "ZRTITLE V4";
inline constexpr char TitleFrameMagicV1[] = "ZRTITLE V1";
inline constexpr std::size_t TitleFrameMagicBytes = 10;
inline constexpr std::size_t TitleFrameHeaderBytes = 11;

// Paper width and height in millimetres of paper kind 0 (A0) .. 4 (A4); portrait exchanges them.
// Any other kind is taken as A4.
struct PaperExtent {
    double width = 0, height = 0;
};
PaperExtent PaperSizeOf(int paper, bool portrait);

// One figure of a title frame, in paper millimetres relative to the placement point.
struct TitleFigure {
    enum Kind { Line, Circle, Arc, Text } kind = Line;
    int lineType = 0;
    bool slant = false;
    double v[5] = {0, 0, 0, 0, 0}; // line x1, y1, x2, y2; circle/arc cx, cy, r, start, end;
                                   // text x, y, angle, height
    std::string text;              // Shift-JIS, without its NUL
};

enum class TitleFrameStatus { Ok, Missing, Foreign };

struct TitleFrameContents {
    TitleFrameStatus status = TitleFrameStatus::Missing;
    int version = 0; // 1 or 4
    std::vector<TitleFigure> figures;
};

// Reads a title-frame file of either format; never throws.
TitleFrameContents ReadTitleFrame(const std::filesystem::path& path);

// The file of a title-frame name as stored in a page (Shift-JIS) in FOLDER TitleFolder of the
// settings, looked up without regard to case when the exact name is absent; empty for an empty
// name.
std::filesystem::path TitleFramePath(std::string_view sjisName);

// Draws the current page's paper frame (a dotted rectangle of the paper size divided by the
// drawing scale, from the page origin) and then its title frame, in copy mode and in colour. A
// figure at (x, y) of the file is drawn at (x, y) / drawing scale + page origin; a note's height
// is divided by both scales (the text drawer multiplies it by the dimension scale again). A
// missing or foreign file leaves the paper frame only.
void DrawTitleFrame(DrawingView& view, Rgb colour);
