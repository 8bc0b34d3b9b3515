/*
 * Reads and writes title-frame files. ScanTitleFrame checks the magic and hands each complete
 * record to a visitor through ScanVersion4 or ScanVersion1. DecodeTitleFrame and
 * ReadTitleFrameFile collect those records with the header and trailing bytes. EncodeTitleFrame
 * builds a V4 file from the elements of one page, and WriteTitleFrameFile stores it. The scanners
 * never let at pass the file size, so every size - at subtraction stays non-negative.
 */
#include "model/TitleFrameFile.h"

#include "core/Settings.h"
#include "model/EntityStore.h"
#include "model/StringTable.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/LittleEndian.h"
#include "platform/base/ProgramFolders.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Byte offset of the int32 text index within a V4 note body, after its four floats.
constexpr std::size_t kNoteTextIndexOffset = 16;

// A field of text bytes up to its first NUL.
std::string UpToNul(const std::uint8_t* p, std::size_t n)
{
    const std::uint8_t* end = std::find(p, p + n, std::uint8_t{0});
    return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
}

void TakeDoubles(TitleFrameRecord& r, int count)
{
    // Needs 8 * count body bytes: 32 for a line's four values, 40 for the five of a circle or arc.
    for (int i = 0; i < count; ++i) r.v[static_cast<std::size_t>(i)] = LoadLittleEndian<double>(r.body.data() + 8 * i);
}

void TakeFloats(TitleFrameRecord& r)
{
    // Four floats at body bytes 0, 4, 8 and 12, each widened to double.
    for (int i = 0; i < 4; ++i) r.v[static_cast<std::size_t>(i)] = LoadLittleEndian<float>(r.body.data() + 4 * i);
}

// The records of a V4 file from `at`; returns where the first incomplete record starts.
std::size_t ScanVersion4(std::span<const std::uint8_t> b, std::size_t at, const TitleFrameVisitor& visit)
{
    // At least a header word must remain; fewer than 4 trailing bytes stay as the rest.
    while (b.size() - at >= 4) {
        TitleFrameRecord r;
        r.offset = at;
        r.header = LoadLittleEndian<std::uint32_t>(b.data() + at);
        const std::uint8_t kind = HeaderKind(r.header);
        std::size_t next = at + 4;
        r.bodySize = TitleFrameBodyBytes(kind);
        // A body cut short ends the scan at this record's header, so the record becomes part of
        // the rest.
        if (b.size() - next < r.bodySize) break;
        std::copy_n(b.data() + next, r.bodySize, r.body.data());
        next += r.bodySize;
        switch (kind) {
        case KindLine:
            r.element = TitleFrameRecord::Line;
            TakeDoubles(r, 4);
            break;
        case KindCircle:
        case KindArc:
            r.element = kind == KindCircle ? TitleFrameRecord::Circle : TitleFrameRecord::Arc;
            TakeDoubles(r, 5);
            break;
        case KindNote:
            r.element = TitleFrameRecord::Text;
            TakeFloats(r);
            r.textIndex = LoadLittleEndian<std::int32_t>(r.body.data() + kNoteTextIndexOffset);
            // Only a note with an index other than -1 has a length byte and text. Example: a note
            // header at 11 has its body at 15..34, a length byte 6 at 35 and text bytes 36..41, so
            // the next record starts at 42.
            if (r.textIndex != -1) {
                // A missing length byte or a short text makes the whole note incomplete, so its
                // header offset is returned.
                if (next >= b.size()) return at;
                const std::uint8_t length = b[next];
                if (b.size() - next - 1 < length) return at;
                r.lengthByte = length;
                r.text = UpToNul(b.data() + next + 1, length);
                next += 1 + std::size_t{length};
            }
            break;
        // Any other kind keeps element Other with an empty body; only its header word is read.
        default:
            break;
        }
        visit(r);
        at = next;
    }
    return at;
}

std::size_t ScanVersion1(std::span<const std::uint8_t> b, std::size_t at, const TitleFrameVisitor& visit)
{
    while (b.size() - at >= TitleFrameV1RecordBytes) {
        TitleFrameRecord r;
        r.offset = at;
        r.header = LoadLittleEndian<std::uint32_t>(b.data() + at);
        r.bodySize = TitleFrameV1BodyBytes;
        std::copy_n(b.data() + at + 4, TitleFrameV1BodyBytes, r.body.data());
        const int cls = b[at + 1] & 0x0F;
        const int subtype = b[at + 1] >> 4;
        if (cls == 0 && subtype == 1) {
            r.element = TitleFrameRecord::Line;
            TakeDoubles(r, 4);
        } else if (cls == 2 && subtype == 0) {
            r.element = TitleFrameRecord::Text;
            TakeFloats(r);
            // The text is taken from body byte 16 to the body's end, 48 bytes, stopping at the
            // first NUL. Records that match neither test stay Other with the whole body kept.
            r.text = UpToNul(r.body.data() + TitleFrameV1TextOffset, TitleFrameV1BodyBytes - TitleFrameV1TextOffset);
        }
        visit(r);
        at += TitleFrameV1RecordBytes;
    }
    return at;
}

void Put(std::string& out, const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); }

} // namespace

std::size_t TitleFrameBodyBytes(std::uint8_t kind)
{
    switch (kind) {
    case KindLine: return 32;
    case KindCircle:
    case KindArc: return 40;
    case KindNote: return 20;
    default: return 0;
    }
}

TitleFrameScan ScanTitleFrame(std::span<const std::uint8_t> bytes, const TitleFrameVisitor& visit)
{
    TitleFrameScan scan;
    scan.status = TitleFrameStatus::Foreign;
    if (bytes.size() < TitleFrameMagicBytes) return scan;
    // Only the first 10 bytes are compared, so the byte after the magic may hold anything.
    const bool v4 = std::memcmp(bytes.data(), TitleFrameMagicV4, TitleFrameMagicBytes) == 0;
    const bool v1 = std::memcmp(bytes.data(), TitleFrameMagicV1, TitleFrameMagicBytes) == 0;
    if (!v4 && !v1) return scan;
    scan.status = TitleFrameStatus::Ok;
    scan.format = v4 ? TitleFrameFormat::V4 : TitleFrameFormat::V1;
    // Records start at byte 11. A file of exactly 10 bytes starts at its end, gives no records and
    // has a restOffset of 10.
    const std::size_t start = std::min(bytes.size(), TitleFrameHeaderBytes);
    scan.restOffset = v4 ? ScanVersion4(bytes, start, visit) : ScanVersion1(bytes, start, visit);
    return scan;
}

TitleFrameContents DecodeTitleFrame(std::span<const std::uint8_t> bytes)
{
    TitleFrameContents c;
    // The header is taken even for a Foreign file, whose records and rest then stay empty.
    c.header.assign(reinterpret_cast<const char*>(bytes.data()), std::min(bytes.size(), TitleFrameHeaderBytes));
    const TitleFrameScan scan = ScanTitleFrame(bytes, [&c](const TitleFrameRecord& r) { c.records.push_back(r); });
    c.status = scan.status;
    c.format = scan.format;
    if (scan.status == TitleFrameStatus::Ok)
        c.rest.assign(reinterpret_cast<const char*>(bytes.data()) + scan.restOffset, bytes.size() - scan.restOffset);
    return c;
}

std::optional<std::vector<std::uint8_t>> ReadTitleFrameBytes(const std::filesystem::path& path)
{
    std::error_code ec;
    // The error_code overload reports a missing path as false instead of throwing.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TitleFrameContents ReadTitleFrameFile(const std::filesystem::path& path)
{
    const auto bytes = ReadTitleFrameBytes(path);
    // No bytes gives default contents, whose status is Missing.
    return bytes ? DecodeTitleFrame(*bytes) : TitleFrameContents{};
}

std::string EncodeTitleFrame(const DrawingModel& m, int page)
{
    std::string out(TitleFrameMagicV4, TitleFrameMagicBytes);
    // The NUL completes the 11-byte header that ScanTitleFrame skips.
    out.push_back('\0');
    for (EntitySlot s = 0; s < m.EntityCount; ++s) {
        const EntityHeader h = m.EntityHeaders[static_cast<std::size_t>(s)];
        if (HeaderPage(h) != page || IsDeleted(m, s)) continue;
        const std::uint8_t kind = HeaderKind(h);
        const bool figure = kind == KindLine || kind == KindCircle || kind == KindArc;
        if (figure && HeaderLineType(h) == LineConstruction) continue;

        std::uint8_t word[4];
        StoreLittleEndian(word, h);
        Put(out, word, sizeof word);
        // A copy, so rewriting a note's index below leaves the drawing untouched.
        std::array<std::uint8_t, 64> body = m.EntityBodies[static_cast<std::size_t>(s)].bytes;
        if (kind != KindNote) {
            Put(out, body.data(), TitleFrameBodyBytes(kind));
            continue;
        }
        const std::int32_t index = LoadLittleEndian<std::int32_t>(body.data() + kNoteTextIndexOffset);
        // Cutting to 254 bytes keeps the length byte, which counts the text plus its NUL, within
        // 255: the text "AB" is written as 3, 'A', 'B', 0.
        const std::string_view text = index == -1 ? std::string_view{} : CutSjis(GetString(m, index), MaxStringBytes);
        // An empty or missing text is stored as index -1, so a reader expects no length byte after
        // this body.
        if (text.empty()) StoreLittleEndian(body.data() + kNoteTextIndexOffset, std::int32_t{-1});
        Put(out, body.data(), TitleFrameBodyBytes(kind));
        if (text.empty()) continue;
        out.push_back(static_cast<char>(text.size() + 1));
        out += text;
        out.push_back('\0');
    }
    return out;
}

bool WriteTitleFrameFile(const DrawingModel& drawing, int page, const std::filesystem::path& path)
{
    return WriteFileAtomically(path, EncodeTitleFrame(drawing, page));
}

std::filesystem::path TitleFramePath(std::string_view sjisName)
{
    if (sjisName.empty()) return {};
    return ResolveStoredName(std::filesystem::path(Settings().TitleFolder), sjisName);
}

std::filesystem::path PageTitleFramePath(const DrawingModel& m, int page)
{
    // Both indexes are bounded like GetString's, so a page naming -1 or an index the table lacks
    // yields an empty path.
    if (page < 0 || page >= static_cast<int>(m.Pages.size())) return {};
    const std::int32_t name = m.Pages[static_cast<std::size_t>(page)].frameName;
    if (name < 0 || name >= m.StringCount || name >= static_cast<std::int32_t>(m.Strings.size())) return {};
    return TitleFramePath(m.Strings[static_cast<std::size_t>(name)]);
}
