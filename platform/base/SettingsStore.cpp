/*
 * Gives SettingsStore its typed reads and writes by converting to and from text with charconv,
 * which ignores the locale, and backs MemorySettingsStore with a map. Every typed read goes
 * through the virtual ReadRaw, so an absent value and one that fails to parse both come back
 * empty.
 */
#include "platform/base/SettingsStore.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {
// Leading spaces and tabs are dropped, and trailing carriage returns and line feeds go as well, so
// a value read with its line ending still parses.
std::string_view TrimBlanks(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r' || t.back() == '\n')) t.remove_suffix(1);
    return t;
}
} // namespace

std::string RealToText(double value)
{
    // to_chars without a format gives the shortest text that reads back as the same double, so 0.1
    // becomes "0.1"; 64 bytes hold any double.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::optional<std::int64_t> ParseIntegerText(std::string_view text)
{
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A digit must follow the sign, so texts such as "", "-" or "+-5" are refused.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    std::uint64_t magnitude = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (r.ptr != text.data() + text.size()) return std::nullopt;
    constexpr std::uint64_t maxPos = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // Out-of-range magnitudes clamp: "99999999999999999999" reads as the int64 maximum, or as the
    // minimum with a minus sign, and "-9223372036854775808" also reaches the minimum through this
    // branch.
    if (r.ec == std::errc::result_out_of_range || magnitude > maxPos) {
        return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    return negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
}

std::optional<double> ParseRealText(std::string_view text)
{
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    // Only plain decimal notation: digits, one point, an exponent.
    char c0 = text.front() == '-' && text.size() > 1 ? text[1] : text.front();
    // This refuses texts that from_chars would still accept, such as inf or nan, and it also
    // refuses a lone "-".
    if (!((c0 >= '0' && c0 <= '9') || c0 == '.')) return std::nullopt;
    double value = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool SettingsStore::Contains(std::string_view section, std::string_view key) const
{
    return ReadRaw(section, key).has_value();
}

std::optional<std::int64_t> SettingsStore::ReadInteger(std::string_view section, std::string_view key) const
{
    auto raw = ReadRaw(section, key);
    if (!raw) return std::nullopt;
    return ParseIntegerText(*raw);
}

std::optional<double> SettingsStore::ReadReal(std::string_view section, std::string_view key) const
{
    auto raw = ReadRaw(section, key);
    if (!raw) return std::nullopt;
    return ParseRealText(*raw);
}

void SettingsStore::WriteInteger(std::string_view section, std::string_view key, std::int64_t value)
{
    WriteRaw(section, key, std::to_string(value));
}

void SettingsStore::WriteReal(std::string_view section, std::string_view key, double value)
{
    WriteRaw(section, key, RealToText(value));
}

std::optional<std::string> MemorySettingsStore::ReadRaw(std::string_view section, std::string_view key) const
{
    auto it = values.find(Key(std::string(section), std::string(key)));
    if (it == values.end()) return std::nullopt;
    return it->second;
}

void MemorySettingsStore::WriteRaw(std::string_view section, std::string_view key, std::string_view text)
{
    // Every call is counted, including one that stores the same text again.
    ++writes;
    values[Key(std::string(section), std::string(key))] = std::string(text);
}

void MemorySettingsStore::Remove(std::string_view section, std::string_view key)
{
    values.erase(Key(std::string(section), std::string(key)));
}
