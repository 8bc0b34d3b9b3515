#pragma once
// The title-frame file (*.WK4): the one reader and writer of the system. The page redraw, the
// title-frame commands and the print, plot, DXF and preview code all go through it.
//
// Layout, little-endian, no padding. Values are millimetres on the paper relative to the frame's
// placement point (as the drawing held them on a page of scale 1 and origin (0, 0)).
// - "ZRTITLE V4" and a NUL (11 bytes), then records to the end of the file: a 4-byte header word
//   as an element's (kind bits 0-7, page 8-15, line type 16-18, pen 19-22, slant 23, bits 24-31
//   as stored) and a body by kind: 1 line 32 bytes (doubles x1, y1, x2, y2); 2 circle and 3 arc
//   40 bytes (doubles cx, cy, r, start, end; a circle holds 0 and 2π); 32 note 20 bytes (floats
//   x, y, angle, height; int32 text index, -1 none) followed, when the index is not -1, by a
//   length byte L (the text length plus its NUL) and L bytes; every other kind has no body.
// - "ZRTITLE V1", the older layout (read only): 11 bytes, then 68-byte records of four head bytes
//   (page; class in the low and subtype in the high nibble; line type bits 0-2, pen 3-6, slant 7;
//   unused) and a 64-byte body. Class 0 subtype 1 is a line (doubles x1, y1, x2, y2), class 2
//   subtype 0 a text (floats x, y, angle, height, the text from body byte 16 up to a NUL); other
//   records are skipped by the drawers.
// Only the first 10 bytes of the magic are compared. The first record that is not wholly in the
// file ends the reading.
#include "model/DrawingModel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char TitleFrameMagicV4[] = "ZRTITLE V4";
inline constexpr char TitleFrameMagicV1[] = "ZRTITLE V1";
inline constexpr std::size_t TitleFrameMagicBytes = 10;
inline constexpr std::size_t TitleFrameHeaderBytes = 11;
inline constexpr std::size_t TitleFrameV1RecordBytes = 68;
inline constexpr std::size_t TitleFrameV1BodyBytes = 64;
inline constexpr std::size_t TitleFrameV1TextOffset = 16;

// The body bytes of a V4 record of the kind header byte: 32, 40, 40, 20 or 0.
std::size_t TitleFrameBodyBytes(std::uint8_t kind);

enum class TitleFrameFormat { V4, V1 };

// One complete record as stored.
struct TitleFrameRecord {
    // What the drawers make of it: V4 kinds 1, 2, 3 and 32, V1 lines and texts; Other is drawn by
    // nobody (a V4 record of another kind, a V1 record of another class or subtype).
    enum Element { Other, Line, Circle, Arc, Text };

    std::size_t offset = 0;  // of the header word in the file
    std::uint32_t header = 0; // V4: the header word; V1: the four head bytes, little-endian
    std::array<std::uint8_t, TitleFrameV1BodyBytes> body{};
    std::size_t bodySize = 0; // V4: 0, 20, 32 or 40; V1: 64
    Element element = Other;
    // Line x1, y1, x2, y2; circle and arc cx, cy, r, start, end; text x, y, angle, height (the
    // stored floats widened exactly).
    std::array<double, 5> v{};
    std::int32_t textIndex = -1;           // a V4 note's stored text index
    std::optional<std::uint8_t> lengthByte; // a V4 note with a text: L
    std::optional<std::string> text;        // a text's bytes up to (not including) the first NUL

    // The header bits both formats keep in the same places.
    int LineType() const { return static_cast<int>((header >> 16) & 7u); }
    int Pen() const { return static_cast<int>((header >> 19) & 15u); }
    bool Slant() const { return ((header >> 23) & 1u) != 0; }
};

enum class TitleFrameStatus {
    Ok,      // a magic matched; records and rest describe the file
    Missing, // the file cannot be opened, or is no regular file
    Foreign, // the first 10 bytes are neither magic (a shorter file included)
};

struct TitleFrameContents {
    TitleFrameStatus status = TitleFrameStatus::Missing;
    TitleFrameFormat format = TitleFrameFormat::V4;
    std::string header;                    // the first 11 bytes (all of a shorter file)
    std::vector<TitleFrameRecord> records; // every complete record in file order
    std::string rest;                      // from the first incomplete record to the end
};

// Walks the records of a whole file: visit is called with each complete record in file order.
// Never throws on any input; keeps no record (the drawers of a large file stay small).
using TitleFrameVisitor = std::function<void(const TitleFrameRecord&)>;
struct TitleFrameScan {
    TitleFrameStatus status = TitleFrameStatus::Missing;
    TitleFrameFormat format = TitleFrameFormat::V4;
    std::size_t restOffset = 0; // where the first incomplete record starts (the size when none)
};
TitleFrameScan ScanTitleFrame(std::span<const std::uint8_t> bytes, const TitleFrameVisitor& visit);

// The bytes of a file; nothing when it cannot be opened or is no regular file.
std::optional<std::vector<std::uint8_t>> ReadTitleFrameBytes(const std::filesystem::path& path);

// Takes a whole file apart, keeping every record (the dump tool, the tests).
TitleFrameContents DecodeTitleFrame(std::span<const std::uint8_t> bytes);
TitleFrameContents ReadTitleFrameFile(const std::filesystem::path& path);

// The V4 file of a page of the drawing: the magic, then one record for every element of the page
// that is not deleted, in slot order, except lines, circles and arcs of line type 6. Header words
// as stored; lines keep their first 32 body bytes, circles and arcs 40, notes 20; every other
// kind is its header word alone. A note's text is the string its index names: when that is empty
// (or the index names none) the note is written with index -1 and no text.
std::string EncodeTitleFrame(const DrawingModel& drawing, int page);
// Writes that file atomically: false, with the target as it was, on any failure.
bool WriteTitleFrameFile(const DrawingModel& drawing, int page, const std::filesystem::path& path);

// The file of a title-frame name as stored in a page (Shift-JIS) in FOLDER TitleFolder of the
// settings, looked up without regard to case when the exact name is absent; empty for an empty
// name.
std::filesystem::path TitleFramePath(std::string_view sjisName);
// The title-frame file a page names; empty when it names none (or a text the table lacks).
std::filesystem::path PageTitleFramePath(const DrawingModel& drawing, int page);
