#pragma once
// The milling post: four NC code blocks, five material names, three heights, the output switches,
// a table of 256 tools and a list of 256 hole-machining processes. A post file (*.MIL) is the
// 111288-byte image of the record, little-endian and unaligned; the program holds one post at a
// time (TheMillPost()), which the start dialog, the editors, the job and every operation share.
//
// Texts are Shift-JIS, NUL-terminated inside fixed slots (65 bytes for code lines and materials,
// 33 for process and macro names). The record keeps every byte it was loaded with (bytes after a
// terminator, reserved bytes, NaN payloads of the reals), so that a post loaded and saved
// unchanged is written back byte for byte.
#include "core/Texts.h"
#include "platform/base/RecordFields.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

inline constexpr std::size_t kMillPostSize = 111288;
inline constexpr std::size_t kMillHeaderSize = 1720;
inline constexpr std::size_t kToolRecordSize = 128;
inline constexpr std::size_t kProcessRecordSize = 300;
inline constexpr int kMillTools = 256;
inline constexpr int kMillProcesses = 256;
inline constexpr int kMillBlockLines = 5;
inline constexpr int kMillMaterials = 5;
inline constexpr int kProcessSteps = 5;
inline constexpr std::uint8_t kEmptyToolType = 255;
// The 16 bytes a milling post file begins with: "ZRMIL POST V4.0" and its NUL.
inline constexpr std::string_view kMillPostMagic{"ZRMIL POST V4.0\0", 16};

using MillSlot = std::array<char, 65>;  // a code line or a material: at most 64 bytes and a NUL
using NameSlot = std::array<char, 33>;  // a process or macro name: at most 32 bytes and a NUL
using MillLines = std::array<MillSlot, kMillBlockLines>;

// One tool; tool number n (1..256) is entry n - 1.
struct ToolRecord {
    std::uint8_t ToolType = 0; // 0 spot drill ... 13 special tool; 255 an empty entry
    std::array<std::uint8_t, 3> Reserved1{};
    double Dia = 0;
    double L1 = 0;     // effective length
    double L2 = 0;     // tip length
    double Change = 0; // depth from which the deep-hole cycle is used
    std::array<std::uint8_t, 2> Reserved36{};
    std::int16_t TCode = 0;
    std::int16_t HCode = 0;
    std::int16_t DCode = 0;
    std::int16_t MCode = 0; // 0 none
    std::int16_t G1 = 0;    // canned cycle of shallow holes
    std::int16_t G2 = 0;    // canned cycle of deep holes
    std::array<std::uint8_t, 2> Reserved50{};
    double Q1 = 0;
    double Q2 = 0;
    std::array<std::uint16_t, kMillMaterials> S{}; // spindle speed of materials 1..5 (S1..S5)
    std::array<std::uint16_t, kMillMaterials> F{}; // feed of materials 1..5 (F1..F5)
    double XYStep = 0;
    double ZStep = 0;
    std::int16_t XYOver = 0; // feed percentages of pocket milling
    std::int16_t ZOver = 0;
    std::uint8_t Sync = 0; // synchronous tapping 0..4
    std::array<std::uint8_t, 19> Reserved109{};
};

// One hole-machining process: a name and up to five steps.
struct ProcessRecord {
    NameSlot ProcName{};
    std::uint8_t Reserved33 = 0;
    std::array<std::int16_t, kProcessSteps> ToolNo{}; // tool number 1..256; anything else: step not used
    std::array<double, kProcessSteps> Rapid{};         // R position above the machining surface
    std::array<double, kProcessSteps> Depth{};         // added to the typed depth; negative: absolute
    std::array<std::uint8_t, kProcessSteps> G99{};     // 1 return to the R point
    std::array<std::uint8_t, kProcessSteps> TopOn{};   // 1 the tip length is not added
    std::array<NameSlot, kProcessSteps> Mac{};         // macro file name (MAC/<name>.MAC)
    std::uint8_t Reserved299 = 0;
};

struct MillPostRecord {
    std::array<std::uint8_t, 16> Magic{};
    MillLines ParmA{}; // start code
    MillLines ParmB{}; // end code
    MillLines ParmC{}; // tool start code ("TOOL" is replaced at assembly)
    MillLines ParmD{}; // tool end code
    std::array<MillSlot, kMillMaterials> Mat{}; // Mat1..Mat5
    std::array<std::uint8_t, 3> Reserved1641{};
    double InitZ = 0;
    double ApHight = 0;
    double StndThick = 0;
    std::array<std::uint8_t, 32> Reserved1668{};
    std::uint8_t Ext = 0; // NC file extension: 0 NC, 1 NCD, 2 DAT, 3 none
    std::array<std::uint8_t, 7> Reserved1701{};
    std::uint8_t FloatOut = 0;
    std::uint8_t ToolOptimize = 0;
    std::uint8_t SeqnNo = 0;
    std::uint8_t AtcMode = 0; // 0 standard, 1 T and M06 together, 2 no tool changer
    std::uint8_t ONo = 0;
    std::uint8_t G43M01 = 0;
    std::uint8_t ROut = 0;
    std::uint8_t FloatRound = 0; // digits after the decimal point: 2, 3 or 4
    std::uint8_t ContROut = 0;
    std::array<std::uint8_t, 3> Reserved1717{};
    std::array<ToolRecord, kMillTools> Tools{};
    std::array<ProcessRecord, kMillProcesses> Processes{};

    MillLines& Block(int b);             // 0 ParmA ... 3 ParmD
    const MillLines& Block(int b) const;
};
inline constexpr int kMillBlocks = 4;

// The program's one milling post, all zero at start.
MillPostRecord& TheMillPost();

// Exactly kMillPostSize bytes to the record and back, field by field.
void DecodeMillPost(std::span<const std::uint8_t, kMillPostSize> bytes, MillPostRecord& record);
std::array<std::uint8_t, kMillPostSize> EncodeMillPost(const MillPostRecord& record);

bool HasMillPostMagic(const MillPostRecord& record);
void SetMillPostMagic(MillPostRecord& record);

// How the bytes are laid out, one row per field in file order, every byte in exactly one row: the
// header (offsets from the start of the file; the tools and processes follow it), one tool and one
// process (offsets from the start of the entry).
std::span<const RecordField> MillHeaderLayout();
std::span<const RecordField> ToolLayout();
std::span<const RecordField> ProcessLayout();
inline constexpr std::size_t kMillToolsOffset = kMillHeaderSize;
inline constexpr std::size_t kMillProcessesOffset = kMillHeaderSize + kMillTools * kToolRecordSize;
