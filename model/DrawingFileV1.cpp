// The *.DG1 reader: 68-byte records (a 4-byte old header and a 64-byte old body) converted into
// the elements, texts and page records of the current layouts.
//
// Old header: byte 0 page; byte 1 bits 0-3 class (0 geometry, 1 dimension, 2 annotation, 3 page
// record), bits 4-7 subtype; byte 2 line type (bits 0-2), pen (3-6), slant (7); byte 3 count
// (bits 0-3; for dimensions bits 0-2 are the line type), chain (4), small-radius flag (5), text
// mode of a dimension (6-7: 0 value text, 1 value text and suffix, 2 value text and tolerances).
// Old bodies keep the new geometry layouts; texts are NUL-terminated bytes inside the body.
#include "model/DrawingFileIo.h"
#include "model/EntityStore.h"
#include "model/Pages.h"

#include <algorithm>
#include <cstring>

namespace {

using OldBody = const std::uint8_t*; // 64 bytes

// The NUL-terminated text at offset of an old body. A text that runs to the end of the body
// without its NUL is cut there and marks the file damaged.
std::string_view OldText(DrawingReadState& st, OldBody body, int offset)
{
    const auto* begin = body + offset;
    const auto* end = body + 64;
    const auto* nul = std::find(begin, end, std::uint8_t{0});
    if (nul == end) st.damaged = true;
    return {reinterpret_cast<const char*>(begin), static_cast<std::size_t>(nul - begin)};
}

// The new body: the old one, cut to the stored size of the new kind.
EntityBody CopyBody(OldBody old, std::uint8_t kind)
{
    EntityBody body{};
    std::memcpy(body.bytes.data(), old, static_cast<std::size_t>(StoredBodySize(kind)));
    return body;
}

// A symbol's file is stored by its name below the symbol folder: the text after the first
// "symbol\" or, failing that, the first "SYMBOL\" of the old path, else the whole path.
std::string_view SymbolName(std::string_view path)
{
    for (std::string_view folder : {std::string_view("symbol\\"), std::string_view("SYMBOL\\")}) {
        const std::size_t at = path.find(folder);
        if (at != std::string_view::npos) return path.substr(at + folder.size());
    }
    return path;
}

void ConvertGeometry(DrawingReadState& st, const std::uint8_t* rec)
{
    const std::uint8_t sub = rec[1] >> 4;
    const std::uint8_t b3 = rec[3];
    EntityHeader h = static_cast<EntityHeader>(sub) | static_cast<EntityHeader>(rec[0]) << 8 |
                     static_cast<EntityHeader>(rec[2]) << 16;
    SetHeaderCount(h, b3 & 0x0Fu);
    SetHeaderChain(h, (b3 >> 4) & 1u);
    SetHeaderSmallRadius(h, ((b3 >> 5) & 1u) != 0);
    EntityBody body = CopyBody(rec + 4, sub);
    if (sub == KindSymbol) SetBodyInt32(body, 32, AddFileText(st.m, SymbolName(OldText(st, rec + 4, 32))));
    StoreElement(st, SanitizeHeader(st, h), body);
}

// Where the texts and the value of an old dimension lie.
struct OldDimensionLayout {
    int value = -1;  // value text
    int second = -1; // suffix or lower tolerance
    int upper = -1;  // upper tolerance
    int number = -1; // the double value field, set to 0.0
};

OldDimensionLayout OldDimension(std::uint8_t sub)
{
    switch (sub) {
    case 0:
    case 1:
    case 4: return {32, 48, 56, 32};
    case 2: return {24, -1, -1, 24};
    case 3: return {24, 40, 48, 24};
    case 5: return {16, 32, -1, -1}; // X text, Y text
    case 6:
    case 7:
    case 8: return {28, 44, 52, 28};
    default: return {};
    }
}

void ConvertDimension(DrawingReadState& st, const std::uint8_t* rec)
{
    const std::uint8_t sub = rec[1] >> 4;
    const std::uint8_t b3 = rec[3];
    const int mode = b3 >> 6;
    const auto kind = static_cast<std::uint8_t>(16 + sub);
    EntityHeader h = MakeHeader(kind, rec[0], b3 & 0x07u, (rec[2] >> 3) & 0x0Fu, false);
    SetHeaderSmallRadius(h, sub == 2 && mode != 0);

    OldBody old = rec + 4;
    const OldDimensionLayout at = OldDimension(sub);
    EntityBody body = CopyBody(old, kind);
    if (at.number >= 0) SetBodyDouble(body, at.number, 0.0);

    // The texts in the order of the new fields: value, upper, lower (X, Y for coordinates).
    std::string joined;
    std::string_view texts[3];
    if (sub == 5) {
        texts[0] = OldText(st, old, at.value);
        texts[1] = OldText(st, old, at.second);
    } else if (at.value >= 0) {
        texts[0] = OldText(st, old, at.value);
        if (sub != 2 && mode == 1) {
            joined = std::string(texts[0]) + std::string(OldText(st, old, at.second));
            texts[0] = joined;
        } else if (sub != 2 && mode == 2) {
            texts[1] = OldText(st, old, at.upper);
            texts[2] = OldText(st, old, at.second);
        }
        // Mode 3 has no meaning: the value text alone.
    }
    const auto fields = StringFieldOffsets(kind);
    for (std::size_t i = 0; i < fields.size() && i < 3; ++i) SetBodyInt32(body, fields[i], AddFileText(st.m, texts[i]));
    StoreElement(st, h, body);
}

void ConvertAnnotation(DrawingReadState& st, const std::uint8_t* rec)
{
    const std::uint8_t sub = rec[1] >> 4;
    const std::uint8_t b3 = rec[3];
    const auto kind = static_cast<std::uint8_t>(32 + sub);
    EntityHeader h = static_cast<EntityHeader>(kind) | static_cast<EntityHeader>(rec[0]) << 8 |
                     static_cast<EntityHeader>(rec[2]) << 16;
    SetHeaderCount(h, b3 & 0x0Fu);
    SetHeaderChain(h, (b3 >> 4) & 1u);

    OldBody old = rec + 4;
    EntityBody body = CopyBody(old, kind);
    if (sub == 0 || sub == 1) {
        SetBodyInt32(body, 16, AddFileText(st.m, OldText(st, old, 16)));
    } else if (sub == 5) {
        const std::string_view first = OldText(st, old, 20);
        const std::string_view second = OldText(st, old, 42);
        SetBodyInt32(body, 20, AddFileText(st.m, first));
        SetBodyInt32(body, 24, AddFileText(st.m, second));
    }
    StoreElement(st, SanitizeHeader(st, h), body);
}

// Old page record: byte 0 paper kind (5 = A4 upright), doubles at 1, 9, 17, 25 (origin x, y,
// drawing scale, dimension scale), texts at 33 (title frame) and 46 (page name).
void ConvertPage(DrawingReadState& st, const std::uint8_t* rec)
{
    OldBody old = rec + 4;
    PageRecord page = BlankPageRecord();
    page.pad[0] = page.pad[1] = 0;
    page.paper = old[0] == 5 ? 4 : old[0];
    page.portrait = old[0] == 5 ? 1 : 0;
    page.originX = LoadLittleEndian<double>(old + 1);
    page.originY = LoadLittleEndian<double>(old + 9);
    page.scale = LoadLittleEndian<double>(old + 17);
    page.dimScale = LoadLittleEndian<double>(old + 25);
    page.frameName = AddFileText(st.m, OldText(st, old, 33));
    page.pageName = AddFileText(st.m, OldText(st, old, 46));
    SanitizePageRecord(st, page);
    st.m.Pages[rec[0]] = page;
}

} // namespace

void ReadDg1Records(DrawingReadState& st)
{
    const std::uint64_t recordsStart = st.in.Position();
    const std::int64_t records = CountDg1Records(st.in);
    if (!st.in.Seek(recordsStart)) {
        st.damaged = true;
        return;
    }
    PrepareForRead(st.m, records, records);
    std::uint8_t rec[OldRecordBytes];
    // A last record shorter than 68 bytes is ignored.
    while (st.in.Read(rec, sizeof rec) == sizeof rec) {
        st.m.PageUsed[rec[0]] = 1;
        const int cls = rec[1] & 0x0F;
        if (cls <= 2 && !RoomForElement(st)) return;
        switch (cls) {
        case 0: ConvertGeometry(st, rec); break;
        case 1: ConvertDimension(st, rec); break;
        case 2: ConvertAnnotation(st, rec); break;
        case 3: ConvertPage(st, rec); break;
        default: break; // other classes carry nothing of ours
        }
        if (st.stoppedAtCapacity) return;
    }
}
