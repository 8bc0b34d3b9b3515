#pragma once
// The symbol file (*.ZRS): the one place where its bytes are read and written. Every reader (the
// screen drawer, explode, printing, plotting, the exports, the file preview, the dump tool) calls
// ReadSymbolFile, the registration command writes through WriteSymbolFile, and everything that
// puts a placed symbol into the drawing's coordinates uses PlaceSymbolRecord.
//
// V1, the format the program writes: a 12-byte header, "ZRSYMBOL V1" and a NUL (the twelfth byte
// is never compared), then 42-byte records up to the end of the file; no count, no trailer.
//   byte 0   low nibble the kind (1 line, 2 circle, 3 arc), high nibble the line type
//   byte 1   low nibble the pen (the writer stores 0 in the high nibble)
//   2..41    five little-endian doubles A..E: a line x1, y1, x2, y2 (E 0); a circle cx, cy, r
//            (D 0, E 2π); an arc cx, cy, r, start, end angle (radians, counter-clockwise)
// Coordinates are millimetres relative to the symbol's registration origin. A record of any
// other kind is passed over by every reader; fewer than 42 bytes at the end are no record.
//
// V2 ("ZRSYMBOL V2"), read only where a caller asks for it (the file preview and the dump):
// 44-byte records of the kind in byte 0, the line type in byte 1, two further bytes and the five
// doubles from byte 4. Every other reader takes a V2 file as foreign.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

inline constexpr char SymbolFileMagic[] = "ZRSYMBOL V1";
inline constexpr char SymbolFileMagicV2[] = "ZRSYMBOL V2";
inline constexpr std::size_t SymbolMagicBytes = 11; // bytes of the magic that are compared
inline constexpr std::size_t SymbolHeaderBytes = 12;
inline constexpr std::size_t SymbolRecordBytes = 42;
inline constexpr std::size_t SymbolRecordBytesV2 = 44;

inline constexpr std::uint8_t SymbolLine = 1;
inline constexpr std::uint8_t SymbolCircle = 2;
inline constexpr std::uint8_t SymbolArc = 3;

inline constexpr double SymbolFullCircle = 6.283185307179586; // E of a circle record

enum class SymbolFormat : std::uint8_t { V1, V2 };

struct SymbolRecord {
    std::uint8_t kind = 0;     // V1: low nibble of byte 0; V2: byte 0
    std::uint8_t lineType = 0; // V1: high nibble of byte 0 (0..15 as stored); V2: byte 1
    std::uint8_t pen = 0;      // V1: low nibble of byte 1; V2: 0 (the format has none)
    std::array<double, 5> v{}; // A, B, C, D, E
    friend bool operator==(const SymbolRecord&, const SymbolRecord&) = default;
};

// True for the kinds the readers take (line, circle, arc).
constexpr bool IsSymbolElement(std::uint8_t kind) { return kind >= SymbolLine && kind <= SymbolArc; }

// One V1 record: kind and line type in byte 0, the pen in byte 1 (both nibbles masked to 0..15).
std::array<std::uint8_t, SymbolRecordBytes> EncodeSymbolRecord(const SymbolRecord& record);
// Reads one V1 record (42 bytes).
SymbolRecord DecodeSymbolRecord(const std::uint8_t* bytes);
// The V1 header: the magic and a NUL.
std::array<std::uint8_t, SymbolHeaderBytes> SymbolFileHeader();

enum class SymbolFileStatus {
    Ok,      // a magic that was asked for matched
    Missing, // the file cannot be opened (or is no regular file)
    Foreign, // neither magic asked for (a file shorter than 11 bytes included)
};

// A record as it stands in the file, for the dump.
struct StoredSymbolRecord {
    std::size_t offset = 0;              // of the record in the file
    std::uint8_t penByte = 0;            // V1: byte 1 whole; V2: 0
    std::array<std::uint8_t, 2> extra{}; // V2: bytes 2 and 3; V1: 0
};

struct SymbolFileContents {
    SymbolFileStatus status = SymbolFileStatus::Missing;
    SymbolFormat format = SymbolFormat::V1;
    std::vector<std::uint8_t> header;          // the first 12 bytes (all of a shorter file)
    std::vector<SymbolRecord> records;         // every whole record, of any kind, in file order
    std::vector<StoredSymbolRecord> stored;    // the same records as stored (one per record)
    std::vector<std::uint8_t> rest;            // the bytes after the last whole record
};

// Whether a reader takes V2 files besides V1.
enum class SymbolFormats { V1Only, V1AndV2 };

// Reads a symbol file; never throws. Only an Ok file has records.
SymbolFileContents ReadSymbolFile(const std::filesystem::path& path, SymbolFormats formats = SymbolFormats::V1Only);
// The same from the bytes of a file.
SymbolFileContents ParseSymbolFile(std::span<const std::uint8_t> bytes, SymbolFormats formats = SymbolFormats::V1Only);

// Writes a V1 file of the records (header, then each record through EncodeSymbolRecord) through
// the atomic writer: the target is replaced only when every write and the close succeeded. False
// on any failure, the target as it was.
bool WriteSymbolFile(const std::filesystem::path& path, std::span<const SymbolRecord> records);

// Where and how a symbol is placed: the entity's position, angle (radians) and scale.
struct SymbolPlacement {
    double x = 0.0, y = 0.0, angle = 0.0, scale = 1.0;
};

// A line, circle or arc record in the drawing's coordinates: each point (u, v) becomes
// (x + s(u cos a - v sin a), y + s(u sin a + v cos a)), a radius s·r, an arc's angles start + a
// and end + a, then both +2π when the start lies below -2π, or else both -2π when the end lies
// above 2π. With a exactly 0 the points are only scaled and moved and the angles stay as stored.
// A circle keeps D and E, a line E; a record of any other kind comes back unchanged.
SymbolRecord PlaceSymbolRecord(const SymbolRecord& record, const SymbolPlacement& placement);
