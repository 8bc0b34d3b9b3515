#pragma once
// The wire-cut post: ten cutting conditions, each with a name and the code blocks A to G of five
// lines, two option code blocks, and the switches and values that shape the NC text of a wire-cut
// job. A post file (*.CUT) is the 25132-byte image of the record, little-endian and unaligned;
// the program holds one post at a time (TheCutPost()).
//
// Texts are Shift-JIS, NUL-terminated inside 65-byte slots. The record keeps every byte it was
// loaded with (bytes after a terminator, reserved bytes, NaN payloads of the reals), so that a
// post loaded and saved unchanged is written back byte for byte.
#include "cam/PostTexts.h" // CutSlot
#include "core/Texts.h"
#include "platform/base/RecordFields.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

inline constexpr std::size_t kCutPostSize = 25132;
inline constexpr int kCutConditions = 10;
inline constexpr int kCutBlockLines = 5;
inline constexpr int kCutBlocks = 7;                // A to G
// The 16 bytes a post file begins with: "ZRCUT POST V4.0" and its NUL.
inline constexpr std::string_view kCutPostMagic{"ZRCUT POST V4.0\0", 16};

using CutLines = std::array<CutSlot, kCutBlockLines>;
using CutBlock = std::array<CutLines, kCutConditions>; // [condition][line]

struct CutPostRecord {
    std::array<std::uint8_t, 16> Magic{};
    std::array<CutSlot, kCutConditions> Name{};
    CutBlock ParmA{}, ParmB{}, ParmC{}, ParmD{}, ParmE{}, ParmF{}, ParmG{};
    CutLines Option1{}, Option2{};
    std::array<std::uint8_t, 975> Reserved24066{};
    std::uint8_t ParmArcIn = 0;
    std::uint8_t ParmOfset = 0;
    std::uint8_t ParmSeqence = 0;
    std::uint8_t ParmG92 = 0;
    std::uint8_t ParmFloat = 0;
    std::uint8_t ParmEsc = 0;
    std::uint8_t ParmONo = 0;
    std::uint8_t ParmCenterOnly = 0;
    std::uint8_t Reserved25049 = 0;
    std::uint8_t ParmOfstNoIn = 0;
    std::uint8_t Reserved25051 = 0;
    double ParmStopLength = 0;
    double ParmStartAngl = 0;   // degrees
    double ParmAutoMaxDia = 0;
    double ParmApDlt = 0;
    double ParmOverCut = 0;
    double ParmCoreHoleSize = 0;
    double ParmCoreStep = 0;
    double ParmCoreThick = 0;
    std::array<std::uint8_t, 8> Reserved25116{};
    std::uint8_t ParmCanLocate = 0;
    std::uint8_t ParmDivOut = 0;
    std::uint8_t ParmROut = 0;
    std::uint8_t ParmFloatRound = 0; // digits after the decimal point: 2, 3 or 4
    std::uint8_t ParmRetCancel = 0;
    std::uint8_t ParmExt = 0;        // NC file extension: 0 NC, 1 NCD, 2 DAT, 3 none
    std::uint8_t ParmFirstM01Cancel = 0;
    std::uint8_t Reserved25131 = 0;

    // Block b (0 = A ... 6 = G).
    CutBlock& Block(int b);
    const CutBlock& Block(int b) const;
};

// The program's one post, all zero at start.
CutPostRecord& TheCutPost();

// Exactly kCutPostSize bytes to the record and back, field by field.
CutPostRecord DecodeCutPost(std::span<const std::uint8_t, kCutPostSize> bytes);
std::array<std::uint8_t, kCutPostSize> EncodeCutPost(const CutPostRecord& record);

// Whether the record begins with the magic.
bool HasCutPostMagic(const CutPostRecord& record);
void SetCutPostMagic(CutPostRecord& record);

// How the bytes of the file are laid out: one row per field, in file order, every byte in exactly
// one row. Texts are the slot arrays (Name, the blocks, the options).
using CutFieldType = FieldType;
using CutPostField = RecordField;
std::span<const CutPostField> CutPostLayout();

// Texts as the editor stores them: SlotText and StoreSlotText (core/Texts.h); reals through
// ParseRealInRange.
