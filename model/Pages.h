#pragma once
// Pages, the document information and the state of a new drawing window.
//
// Page 0 is the main drawing; a drawing has 256 pages, each with its PageRecord and the flags
// PageUsed and PageShown. The byte layouts below are those of the drawing file.
#include "model/DrawingModel.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int PageCount = 256;
inline constexpr std::size_t PageRecordBytes = 44;
inline constexpr std::size_t DocumentBlockBytes = 1024;
inline constexpr std::size_t ViewBlockBytes = 120;

// Paper kind and portrait flag of a paper-size setting: 0..4 give that kind in landscape, 5 gives A4
// (kind 4) portrait; any other value gives A3 landscape, the setting's default.
struct PaperChoice {
    std::uint8_t paper;
    std::uint8_t portrait;
};
PaperChoice PaperFromSetting(int paperSize);

// The record of a page of a new window: paper 0, landscape, origin (0, 0), both scales 1.0, no
// title frame and no name.
PageRecord BlankPageRecord();

// The record of the current page; a blank one when CurrentPage lies outside 0..255.
PageRecord CurrentPageRecord(const DrawingModel& m);

// Puts the drawing in the state of a new drawing window: every page record blank, every PageUsed
// and PageShown 0, CurrentPage 0, EntityCount 0, StringCount 0, the document block all zero,
// every view memory {0, 0, 1.0}. Keeps the arrays' memory.
void NewDrawingDefaults(DrawingModel& m);

// Makes page a fresh page and the current one: paper kind and portrait flag from the setting
// PaperSize, origin (0, 0), both scales 1.0, both names -1; calls RecomputeScaledSizes(1.0); sets
// PageUsed and PageShown of the page and CurrentPage. Neither clears nor redraws entities. Does
// nothing for a page outside 0..255.
void InitPage(DrawingModel& m, int page);

// ---- file layouts (little-endian, field by field) ---------------------------------------------

// 0 paper, 1 portrait, 2-3 not used (kept), 4 origin x, 12 origin y, 20 scale, 28 dimension
// scale (doubles), 36 title-frame name, 40 page name (int32).
std::array<std::uint8_t, PageRecordBytes> EncodePageRecord(const PageRecord& page);
PageRecord DecodePageRecord(const std::uint8_t* bytes); // reads 44 bytes

// 0 title[64], 64 author[32], 96 created, 104 updated (doubles), 112 memo[512], 624 reserved[400].
std::array<std::uint8_t, DocumentBlockBytes> EncodeDocumentBlock(const DocumentBlock& doc);
DocumentBlock DecodeDocumentBlock(const std::uint8_t* bytes); // reads 1024 bytes

// Five slots of {origin x, origin y, scale}, doubles.
std::array<std::uint8_t, ViewBlockBytes> EncodeViewBlock(const ViewBlock& views);
ViewBlock DecodeViewBlock(const std::uint8_t* bytes); // reads 120 bytes

// ---- document texts ---------------------------------------------------------------------------

// The text of a NUL-terminated field (all of it when it has no NUL).
template <std::size_t N>
std::string DocumentText(const std::array<char, N>& field)
{
    std::size_t n = 0;
    while (n < N && field[n] != '\0') ++n;
    return std::string(field.data(), n);
}

// Stores text in a field, cut to N - 1 bytes on a Shift-JIS character boundary, and fills the
// rest of the field with NULs.
void SetDocumentText(char* field, std::size_t fieldSize, std::string_view text);
template <std::size_t N>
void SetDocumentText(std::array<char, N>& field, std::string_view text)
{
    SetDocumentText(field.data(), N, text);
}
