#pragma once
// Pieces of the JSON that the test tools print for stored files: bytes as lowercase hex (never
// decoded), doubles as numbers that parse back to the same double, keys.
#include <cstddef>
#include <string>
#include <string_view>

// "hex" of n bytes, quotes included.
void AppendHex(std::string& out, const void* data, std::size_t n);
inline void AppendHex(std::string& out, std::string_view bytes) { AppendHex(out, bytes.data(), bytes.size()); }
// The same without the trailing NUL bytes of the field.
void AppendTrimmedHex(std::string& out, const void* data, std::size_t n);
// The shortest round-trip number; "NaN", "Infinity", "-Infinity" as strings.
void AppendDouble(std::string& out, double v);
// "key":
void AppendKey(std::string& out, const char* key);
