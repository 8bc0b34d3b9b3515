/*
 * Appends pieces of JSON to a caller's string: raw bytes as quoted lowercase hex, doubles as
 * shortest round-trip numbers with non-finite values as quoted names, and object keys with their
 * colon.
 */
#include "platform/base/JsonText.h"

#include <charconv>
#include <cmath>
#include <cstdint>

void AppendHex(std::string& out, const void* data, std::size_t n)
{
    static constexpr char digits[] = "0123456789abcdef";
    const auto* p = static_cast<const std::uint8_t*>(data);
    const std::size_t at = out.size();
    // This makes room for two digits per byte plus both quotes, so n = 3 grows out by 8
    // characters.
    out.resize(at + 2 * n + 2);
    char* q = out.data() + at;
    *q++ = '"';
    for (std::size_t i = 0; i < n; ++i) {
        *q++ = digits[p[i] >> 4];
        *q++ = digits[p[i] & 0x0F];
    }
    *q = '"';
}

void AppendTrimmedHex(std::string& out, const void* data, std::size_t n)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (n > 0 && p[n - 1] == 0) --n;
    AppendHex(out, p, n);
}

void AppendDouble(std::string& out, double v)
{
    if (std::isnan(v)) {
        out += "\"NaN\"";
    } else if (std::isinf(v)) {
        out += v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    } else {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, r.ptr);
    }
}

void AppendKey(std::string& out, const char* key)
{
    out.push_back('"');
    out += key;
    out += "\":";
}
