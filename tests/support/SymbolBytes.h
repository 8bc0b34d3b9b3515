#pragma once
// Symbol files (*.ZRS) for tests, built byte by byte from the record layout, never with the
// symbol file module's own encoder: the header, records of byte 0 (kind and line type), byte 1
// (pen) and five little-endian doubles, and raw bytes; files stored and loaded whole.
#include "platform/base/LittleEndian.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

inline Bytes& operator<<(Bytes& b, const Bytes& more)
{
    b.insert(b.end(), more.begin(), more.end());
    return b;
}

inline Bytes Doubles(std::initializer_list<double> values)
{
    Bytes b;
    for (double v : values) {
        std::uint8_t d[8];
        StoreLittleEndian(d, v);
        b.insert(b.end(), d, d + 8);
    }
    return b;
}

// A V1 record: byte 0 (low nibble kind, high nibble line type), byte 1 (pen), five doubles.
inline Bytes Record(std::uint8_t byte0, std::uint8_t byte1, std::initializer_list<double> values)
{
    Bytes b{byte0, byte1};
    return b << Doubles(values);
}

inline Bytes V1Header() { return Text(std::string_view("ZRSYMBOL V1\0", 12)); }
inline Bytes V2Header() { return Text(std::string_view("ZRSYMBOL V2\0", 12)); }

inline void StoreBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes LoadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
