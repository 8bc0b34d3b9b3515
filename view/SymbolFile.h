#pragma once
// The symbol file (*.ZRS) as its readers need it: a 12-byte header whose first 11 bytes are
// "ZRSYMBOL V1", then 42-byte records to the end of the file. Record: byte 0 low nibble the kind
// (1 line, 2 circle, 3 arc), high nibble the line type; byte 1 the pen; five little-endian doubles
// at offsets 2, 10, 18, 26, 34, relative to the symbol's registration origin (line x1, y1, x2,
// y2; circle centre x, y, radius; arc centre x, y, radius, start angle, end angle).
#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

inline constexpr char SymbolFileMagic[] = "ZRSYMBOL V1"; // 11 bytes compared
inline constexpr std::size_t SymbolMagicBytes = 11;
inline constexpr std::size_t SymbolHeaderBytes = 12;
inline constexpr std::size_t SymbolRecordBytes = 42;

inline constexpr std::uint8_t SymbolLine = 1;
inline constexpr std::uint8_t SymbolCircle = 2;
inline constexpr std::uint8_t SymbolArc = 3;

struct SymbolRecord {
    std::uint8_t kind = 0;     // low nibble of byte 0
    std::uint8_t lineType = 0; // high nibble of byte 0
    std::uint8_t pen = 0;      // byte 1
    std::array<double, 5> v{}; // the five values
    friend bool operator==(const SymbolRecord&, const SymbolRecord&) = default;
};

std::array<std::uint8_t, SymbolRecordBytes> EncodeSymbolRecord(const SymbolRecord& record);
SymbolRecord DecodeSymbolRecord(const std::uint8_t* bytes); // reads 42 bytes
// The 12-byte header: the magic and a NUL.
std::array<std::uint8_t, SymbolHeaderBytes> SymbolFileHeader();

enum class SymbolFileStatus {
    Ok,      // the magic matched; records holds every complete record (of any kind)
    Missing, // the file could not be opened (or is no regular file)
    Foreign, // the first 11 bytes are not the magic (a short file included)
};

struct SymbolFileContents {
    SymbolFileStatus status = SymbolFileStatus::Missing;
    std::vector<SymbolRecord> records; // a short last record is left out
};

// Reads a symbol file; never throws.
SymbolFileContents ReadSymbolFile(const std::filesystem::path& path);

// The file of a symbol name as stored in a drawing (Shift-JIS; backslashes separate folders) in
// the symbol folder of the settings; looked up without regard to case when the exact name is
// absent. Empty for an empty name.
std::filesystem::path SymbolFilePath(std::string_view sjisName);
