/*
 * Turns symbol file bytes into SymbolFileContents and records back into V1 bytes, and maps a
 * record into the drawing's coordinates. ReadSymbolFile loads the whole file and hands it to
 * ParseSymbolFile, which picks the format from the magic and then cuts fixed-size records until
 * fewer bytes remain than one record. WriteSymbolFile is the reverse path, built from
 * SymbolFileHeader and EncodeSymbolRecord. PlaceSymbolRecord works on one decoded record and needs
 * no file state.
 */
#include "view/SymbolFile.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <system_error>

namespace {

// The same value as SymbolFullCircle; used to pull placed arc angles back by one turn.
constexpr double TwoPi = 6.283185307179586;

// Only the first SymbolMagicBytes bytes are compared, so the twelfth header byte may hold
// anything; a span shorter than that never matches.
bool HasMagic(std::span<const std::uint8_t> bytes, const char* magic)
{
    return bytes.size() >= SymbolMagicBytes && std::memcmp(bytes.data(), magic, SymbolMagicBytes) == 0;
}

// V2 keeps the line type whole in byte 1, skips bytes 2 and 3 (the parser copies them to
// StoredSymbolRecord::extra), and reads the doubles from byte 4; pen stays 0.
SymbolRecord DecodeSymbolRecordV2(const std::uint8_t* bytes)
{
    SymbolRecord r;
    r.kind = bytes[0];
    r.lineType = bytes[1];
    for (std::size_t i = 0; i < r.v.size(); ++i) r.v[i] = LoadLittleEndian<double>(bytes + 4 + 8 * i);
    return r;
}

} // namespace

std::array<std::uint8_t, SymbolRecordBytes> EncodeSymbolRecord(const SymbolRecord& record)
{
    std::array<std::uint8_t, SymbolRecordBytes> bytes{};
    // Example: kind 3, line type 2 gives 0x23; bits above the low nibble of either value are
    // dropped.
    bytes[0] = static_cast<std::uint8_t>((record.kind & 0x0F) | ((record.lineType & 0x0F) << 4));
    bytes[1] = static_cast<std::uint8_t>(record.pen & 0x0F);
    for (std::size_t i = 0; i < record.v.size(); ++i) StoreLittleEndian(bytes.data() + 2 + 8 * i, record.v[i]);
    return bytes;
}

SymbolRecord DecodeSymbolRecord(const std::uint8_t* bytes)
{
    SymbolRecord r;
    // The pen's high nibble is dropped here, which is why ParseSymbolFile also keeps byte 1 whole
    // as penByte.
    r.kind = bytes[0] & 0x0F;
    r.lineType = static_cast<std::uint8_t>(bytes[0] >> 4);
    r.pen = bytes[1] & 0x0F;
    for (std::size_t i = 0; i < r.v.size(); ++i) r.v[i] = LoadLittleEndian<double>(bytes + 2 + 8 * i);
    return r;
}

std::array<std::uint8_t, SymbolHeaderBytes> SymbolFileHeader()
{
    std::array<std::uint8_t, SymbolHeaderBytes> h{};
    // Byte 11 stays 0 from the value-initialised array, which gives the NUL after the magic.
    std::memcpy(h.data(), SymbolFileMagic, SymbolMagicBytes);
    return h;
}

SymbolFileContents ParseSymbolFile(std::span<const std::uint8_t> bytes, SymbolFormats formats)
{
    SymbolFileContents out;
    // Set before the magic checks so that an early return reports Foreign, while header already
    // holds the leading bytes for the dump.
    out.status = SymbolFileStatus::Foreign;
    const std::size_t headerBytes = std::min(bytes.size(), SymbolHeaderBytes);
    out.header.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(headerBytes));
    // V1 is accepted whatever formats says; only V2 depends on the caller asking for it.
    if (HasMagic(bytes, SymbolFileMagic)) {
        out.format = SymbolFormat::V1;
    } else if (formats == SymbolFormats::V1AndV2 && HasMagic(bytes, SymbolFileMagicV2)) {
        out.format = SymbolFormat::V2;
    } else {
        return out;
    }
    out.status = SymbolFileStatus::Ok;
    const bool v1 = out.format == SymbolFormat::V1;
    const std::size_t size = v1 ? SymbolRecordBytes : SymbolRecordBytesV2;
    // at never exceeds bytes.size(): a magic match needs at least 11 bytes, and headerBytes is
    // capped at the size.
    std::size_t at = headerBytes;
    // Example: 12 + 90 bytes of V1 gives 2 records of 42, and the remaining 6 bytes go to rest.
    const std::size_t count = (bytes.size() - at) / size;
    out.records.reserve(count);
    out.stored.reserve(count);
    // Compares the remaining bytes by subtraction, so the check cannot run past the end of the
    // span.
    for (; bytes.size() - at >= size; at += size) {
        const std::uint8_t* p = bytes.data() + at;
        StoredSymbolRecord s;
        s.offset = at;
        if (v1) {
            s.penByte = p[1];
            out.records.push_back(DecodeSymbolRecord(p));
        } else {
            s.extra = {p[2], p[3]};
            out.records.push_back(DecodeSymbolRecordV2(p));
        }
        out.stored.push_back(s);
    }
    // Whatever is too short to be a record is kept as it stands, so nothing in the file is lost to
    // the dump.
    out.rest.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
    return out;
}

SymbolFileContents ReadSymbolFile(const std::filesystem::path& path, SymbolFormats formats)
{
    try {
        std::error_code ec;
        // A default SymbolFileContents has status Missing, so every early return here reads as a
        // missing file.
        if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return {};
        std::ifstream in(path, std::ios::binary);
        if (!in) return {};
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A failed read reports the file as Missing rather than parsing a partial buffer.
        if (in.bad()) return {};
        return ParseSymbolFile(bytes, formats);
    } catch (const std::exception&) {
        // A file too large to hold is no symbol the program can use.
        return {};
    }
}

bool WriteSymbolFile(const std::filesystem::path& path, std::span<const SymbolRecord> records)
{
    AtomicFile file(path);
    if (!file.Open()) return false;
    const auto header = SymbolFileHeader();
    // The && short-circuits, so after the first failed write no further bytes are written and
    // Commit is never called.
    bool ok = file.Write(header.data(), header.size());
    for (const SymbolRecord& r : records) {
        const auto bytes = EncodeSymbolRecord(r);
        ok = ok && file.Write(bytes.data(), bytes.size());
    }
    return ok && file.Commit();
}

SymbolRecord PlaceSymbolRecord(const SymbolRecord& record, const SymbolPlacement& p)
{
    // Only kinds 1 to 3 are moved; any other record is returned with all its values untouched.
    if (!IsSymbolElement(record.kind)) return record;
    const double a = p.angle, s = p.scale;
    // With an angle of exactly 0, cos and sin are skipped, so the points are only scaled and
    // offset.
    const bool turned = a != 0.0;
    const double c = turned ? std::cos(a) : 1.0, sn = turned ? std::sin(a) : 0.0;
    auto place = [&](double& u, double& v) {
        const double pu = u, pv = v;
        if (turned) {
            u = p.x + s * (pu * c - pv * sn);
            v = p.y + s * (pu * sn + pv * c);
        } else {
            u = p.x + s * pu;
            v = p.y + s * pv;
        }
    };
    // The copy carries kind, line type, pen and the fields not placed below (E of a line, D and E
    // of a circle).
    SymbolRecord out = record;
    place(out.v[0], out.v[1]);
    if (record.kind == SymbolLine) {
        place(out.v[2], out.v[3]);
        return out;
    }
    // Only C is scaled here; the first point was placed above, and for an arc D and E are adjusted
    // just below.
    out.v[2] = record.v[2] * s;
    // Example: start 5.5, end 6.2, a = 1.0 gives 6.5 and 7.2; since the end exceeds 2π, both
    // become about 0.217 and 0.917.
    if (record.kind == SymbolArc && turned) {
        double& start = out.v[3];
        double& end = out.v[4];
        start += a;
        end += a;
        // At most one turn is added or removed, and both angles move together, so the arc's sweep
        // is kept.
        if (start < -TwoPi) {
            start += TwoPi;
            end += TwoPi;
        } else if (end > TwoPi) {
            start -= TwoPi;
            end -= TwoPi;
        }
    }
    return out;
}
