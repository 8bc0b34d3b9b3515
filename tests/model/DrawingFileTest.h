/*
 * Builds drawings and files for the drawing-file tests. NewModel sizes the string table from the
 * element limit. Read and DumpOf feed bytes straight to ReadDrawingFromMemory. BuildEverything
 * fills a model through AppendSlot, bypassing the adding functions' checks, so it can hold chains,
 * deleted notes and unknown kinds. OldRecord and Dg1File assemble old-format bytes: a 9-character
 * tag, a NUL, the encoded view block, then 68-byte records.
 */
#pragma once
// Shared helpers of the drawing-file tests: drawings with every element kind, texts, pages and
// chains; reading from bytes; and a builder of old *.DG1 files.
#include "core/Settings.h"
#include "model/DrawingFile.h"
#include "model/DrawingFileDump.h"
#include "model/EntityStore.h"
#include "model/Pages.h"
#include "model/StringTable.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace drawingfile_test {

inline std::unique_ptr<DrawingModel> NewModel(std::int32_t elementLimit = 1000)
{
    // The string-table limit is derived from the element limit by StringLimitFor.
    return std::make_unique<DrawingModel>(elementLimit, StringLimitFor(elementLimit));
}

inline std::span<const std::uint8_t> Bytes(const std::string& s)
{
    // A view of the string's bytes, not a copy. It is valid only while the string lives and is
    // unchanged.
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Reads bytes into m; returns the result.
inline DrawingReadResult Read(DrawingModel& m, const std::string& bytes, const std::string& path = "test.DG4")
{
    DrawingReadResult r;
    ReadDrawingFromMemory(m, Bytes(bytes), path, false, &r);
    return r;
}

// Dump of bytes as loaded into a fresh drawing with capacity n.
inline std::string DumpOf(const std::string& bytes, std::int32_t n = 1000)
{
    auto m = NewModel(n);
    const DrawingReadResult r = Read(*m, bytes);
    // The dump uses the format the read reported.
    return DumpDrawingJson(*m, r.format);
}

inline EntityBody Body(std::initializer_list<std::pair<int, double>> doubles)
{
    // Starts from a zeroed body, then writes each double at its byte offset.
    EntityBody b{};
    for (auto [off, v] : doubles) SetBodyDouble(b, off, v);
    return b;
}

inline void Floats(EntityBody& b, int offset, std::initializer_list<float> values)
{
    // Consecutive floats, 4 bytes apart, starting at offset.
    for (float v : values) {
        SetBodyFloat(b, offset, v);
        offset += 4;
    }
}

// Stores the slot directly as shown, with none of the geometry or capacity checks of the adding
// functions.
inline EntitySlot Append(DrawingModel& m, EntityHeader h, const EntityBody& b) { return AppendSlot(m, h, b, StateShown); }

// A drawing with every element kind, texts of 1, 200 and 254 bytes, named pages 0, 2 and 255,
// a curve chain of three slots and a hatch chain of two, a deleted note, an unused kind and a
// filled document block and view memories.
inline void BuildEverything(DrawingModel& m)
{
    InitPage(m, 0);
    m.Pages[0].frameName = AddString(m, "A3YOKO.WK4");
    m.Pages[0].pageName = AddString(m, "\x8e\xe5\x90\x7d"); // "主図" in Shift-JIS
    InitPage(m, 2);
    m.Pages[2].paper = 4;
    m.Pages[2].portrait = 1;
    m.Pages[2].originX = -120.5;
    m.Pages[2].scale = 0.5;
    m.Pages[2].dimScale = 2.0;
    m.Pages[2].pageName = AddString(m, "P2");
    InitPage(m, 255);
    // A 254-byte name is the longest a text can be: its length byte, counting the NUL, is 255.
    m.Pages[255].frameName = AddString(m, std::string(254, 'F'));
    m.CurrentPage = 0;

    // Line type 3, pen 5, no slant, on the given page.
    const auto h = [](std::uint8_t kind, std::uint8_t page = 0) { return MakeHeader(kind, page, 3, 5, false); };
    Append(m, h(KindPoint), Body({{0, 1.5}, {8, -2.25}}));
    Append(m, h(KindLine, 2), Body({{0, 0}, {8, 0}, {16, 100}, {24, 50}}));
    // The circle ends at 2π, as the adding function stores it.
    Append(m, h(KindCircle), Body({{0, 10}, {8, 10}, {16, 5}, {24, 0}, {32, 6.283185307179586}}));
    Append(m, h(KindArc), Body({{0, 10}, {8, 10}, {16, 5}, {24, 0.5}, {32, 2.0}}));
    EntityBody sym = Body({{0, 3}, {8, 4}, {16, 0.25}, {24, 2}});
    SetBodyInt32(sym, 32, AddString(m, "BOLT.ZRS"));
    Append(m, h(KindSymbol), sym);
    Append(m, h(KindEllipse), Body({{0, 1}, {8, 2}, {16, 0.3}, {24, 20}, {32, 10}, {40, 0}, {48, 3.0}}));

    // A curve of 8 + 8 + 3 points and a hatching of 4 + 2 segments.
    for (int slot = 0; slot < 3; ++slot) {
        EntityBody b{};
        for (int i = 0; i < 8; ++i) {
            SetBodyFloat(b, 4 * i, static_cast<float>(slot * 8 + i));
            SetBodyFloat(b, 32 + 4 * i, static_cast<float>(i) * 0.5f);
        }
        EntityHeader hc = h(KindCurve);
        SetHeaderCount(hc, slot < 2 ? 8 : 3);
        SetHeaderChain(hc, slot < 2 ? 1 : 0);
        Append(m, hc, b);
    }
    for (int slot = 0; slot < 2; ++slot) {
        EntityBody b{};
        // Sixteen floats per hatch slot, with counts 4 and 2.
        for (int i = 0; i < 16; ++i) SetBodyFloat(b, 4 * i, static_cast<float>(slot * 100 + i));
        EntityHeader hh = h(KindHatch, 2);
        SetHeaderCount(hh, slot == 0 ? 4 : 2);
        SetHeaderChain(hh, slot == 0 ? 1 : 0);
        Append(m, hh, b);
    }

    // Dimensions: value, upper and lower texts (some absent).
    for (std::uint8_t kind : {KindLinearDim, KindChamferDim, KindAngleDim}) {
        EntityBody b{};
        Floats(b, 0, {1, 2, 3, 4, 5, 6, 0, 1});
        SetBodyDouble(b, 32, 42.5);
        SetBodyInt32(b, 40, AddString(m, "42.5"));
        // The chamfer dimension leaves both the upper and lower texts at -1.
        SetBodyInt32(b, 44, kind == KindChamferDim ? -1 : AddString(m, "+0.1"));
        SetBodyInt32(b, 48, kind == KindChamferDim ? -1 : AddString(m, "-0.05"));
        Append(m, MakeHeader(kind, 0, 0, 2, true), b);
    }
    for (std::uint8_t kind : {KindRadiusDim, KindDiameterDim}) {
        EntityBody b{};
        Floats(b, 0, {1, 2, 3, 4, 5, 0});
        SetBodyDouble(b, 24, 5);
        SetBodyInt32(b, 32, AddString(m, kind == KindRadiusDim ? "R5" : "\x83\xd3" "10"));
        SetBodyInt32(b, 36, -1);
        SetBodyInt32(b, 40, -1);
        EntityHeader hd = MakeHeader(kind, 0, 0, 2, false);
        // The small-radius flag is set for the radius dimension only.
        SetHeaderSmallRadius(hd, kind == KindRadiusDim);
        Append(m, hd, b);
    }
    {
        EntityBody b{};
        Floats(b, 0, {7, 8, 9, 10});
        SetBodyInt32(b, 16, AddString(m, "X9"));
        SetBodyInt32(b, 20, AddString(m, "Y10"));
        Append(m, MakeHeader(KindCoordinateDim, 0, 0, 2, false), b);
    }
    for (std::uint8_t kind : {KindLegacyDim22, KindLegacyDim23, KindLegacyDim24}) {
        EntityBody b{};
        Floats(b, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9});
        SetBodyInt32(b, 36, AddString(m, "L" + std::to_string(kind)));
        SetBodyInt32(b, 40, -1);
        SetBodyInt32(b, 44, AddString(m, "lo"));
        Append(m, MakeHeader(kind, 0, 2, 2, false), b);
    }

    // Notes: one with a 200-byte text, one deleted, then a leader note.
    {
        EntityBody b{};
        Floats(b, 0, {10, 20, 0, 3.5f});
        SetBodyInt32(b, 16, AddString(m, std::string(200, 'N')));
        Append(m, h(KindNote), b);
        // Reuses b with a new text. The returned slot is marked deleted right after it is
        // appended.
        SetBodyInt32(b, 16, AddString(m, "deleted"));
        SetDeleted(m, Append(m, h(KindNote), b));
        SetBodyInt32(b, 16, AddString(m, "x"));
        Append(m, h(KindLeaderNote), b);
    }
    for (std::uint8_t kind : {KindArrow1, KindArrow2, KindArrow3}) {
        EntityBody b{};
        Floats(b, 0, {1, 2, 3, 4, 5, 6, 7, 8});
        Append(m, h(kind), b);
    }
    {
        EntityBody b{};
        Floats(b, 0, {1, 2, 3, 4, 6});
        SetBodyInt32(b, 20, AddString(m, "1"));
        SetBodyInt32(b, 24, -1);
        Append(m, h(KindBalloon), b);
    }
    // A kind that no layout knows keeps only its header.
    Append(m, MakeHeader(9, 0, 0, 0, false), Body({{0, 99}}));

    SetDocumentText(m.Document.Title, "Bracket");
    SetDocumentText(m.Document.Author, "\x8e\x52\x93\x63"); // "山田"
    m.Document.Created = 45000.5;
    m.Document.Updated = 45001.25;
    SetDocumentText(m.Document.Memo, "line 1\r\nline 2");
    m.Views[0] = {120.0, -40.0, 0.5};
    m.Views[3] = {-7.75, 3.0, 2.0};
}

// ---- old *.DG1 files ----------------------------------------------------------------------------

struct OldRecord {
    std::uint8_t header[4]{};
    std::uint8_t body[64]{};

    OldRecord(std::uint8_t page, int cls, int subtype, std::uint8_t b2 = 0, std::uint8_t b3 = 0)
    {
        header[0] = page;
        // Class in the low nibble, subtype in the high nibble. Class 1 with subtype 5 gives 0x51.
        header[1] = static_cast<std::uint8_t>((cls & 0x0F) | (subtype << 4));
        header[2] = b2;
        header[3] = b3;
    }
    OldRecord& Text(int offset, const std::string& text)
    {
        // Also writes the terminating NUL, so offset + text size must stay below 64.
        std::memcpy(body + offset, text.data(), text.size());
        body[offset + static_cast<int>(text.size())] = 0;
        return *this;
    }
    OldRecord& Double(int offset, double v)
    {
        StoreLittleEndian(body + offset, v);
        return *this;
    }
    OldRecord& Float(int offset, float v)
    {
        StoreLittleEndian(body + offset, v);
        return *this;
    }
    OldRecord& Byte(int offset, std::uint8_t v)
    {
        body[offset] = v;
        return *this;
    }
};

inline std::string Dg1File(const std::vector<OldRecord>& records, const ViewBlock& views = ViewBlock{})
{
    // Nine tag bytes and a NUL precede the view block.
    std::string out("ZRDRAW V1", 9);
    out.push_back('\0');
    const auto v = EncodeViewBlock(views);
    out.append(reinterpret_cast<const char*>(v.data()), v.size());
    for (const OldRecord& r : records) {
        out.append(reinterpret_cast<const char*>(r.header), 4);
        out.append(reinterpret_cast<const char*>(r.body), 64);
    }
    return out;
}

// A small old drawing with one record of each kind of conversion.
inline std::vector<OldRecord> SampleOldRecords()
{
    std::vector<OldRecord> r;
    r.push_back(OldRecord(0, 3, 0).Byte(0, 5).Double(1, -10).Double(9, -20).Double(17, 2).Double(25, 1.5).Text(33, "A4TATE.WK4").Text(46, "MAIN"));
    r.push_back(OldRecord(0, 0, 1, 0x8B, 0x20).Double(0, 0).Double(8, 0).Double(16, 30).Double(24, 40));
    r.push_back(OldRecord(1, 0, 4, 0x08).Double(0, 5).Double(8, 6).Double(16, 0).Double(24, 1).Text(32, "C:\\ZRCAD\\symbol\\BOLT.ZRS"));
    r.push_back(OldRecord(0, 0, 6, 0, 0x18).Float(0, 1).Float(32, 2));
    r.push_back(OldRecord(0, 0, 6, 0, 0x02).Float(0, 3).Float(4, 4).Float(32, 5).Float(36, 6));
    r.push_back(OldRecord(0, 1, 0, 0x10, 0x81).Float(0, 1).Float(4, 2).Text(32, "100").Text(48, "-0.1").Text(56, "+0.2"));
    r.push_back(OldRecord(0, 1, 2, 0x10, 0x40).Float(16, 5).Text(24, "R5"));
    r.push_back(OldRecord(0, 1, 5, 0x10, 0x00).Float(0, 7).Text(16, "X7").Text(32, "Y8"));
    r.push_back(OldRecord(0, 2, 0, 0x83, 0x00).Float(0, 10).Float(12, 3.5f).Text(16, "NOTE"));
    r.push_back(OldRecord(0, 2, 5, 0x00, 0x00).Float(16, 4).Text(20, "12").Text(42, "B"));
    // Nothing is added by this record, but it still marks page 3 as used.
    r.push_back(OldRecord(3, 7, 0)); // a class that carries nothing: page 3 is used all the same
    return r;
}

} // namespace drawingfile_test
