/*
 * Splits an ASCII DXF stream into code/value pairs and parses the numbers and names found in them.
 * Next reads two lines through ReadLine, which keeps at most DxfLineKeep bytes of each line and
 * counts lines. A pushed-back pair is returned before any new read. Rewind resets the counters,
 * the cut state and the stream, so a second pass starts clean. The free functions trim, parse and
 * upper-case values the way the readers compare them.
 */
#include "exchange/DxfGroups.h"

#include "platform/base/Sjis.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

std::string_view SkipBlanks(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
}

} // namespace

bool DxfGroupReader::ReadLine(std::string& line, bool& lineEnded)
{
    line.clear();
    lineEnded = false;
    // The line is read a piece at a time; what lies beyond DxfLineKeep bytes is read past.
    std::array<char, 4096> piece;
    bool extracted = false;
    for (;;) {
        // getline stops at LF or after piece.size() - 1 bytes, whichever comes first.
        in_.getline(piece.data(), static_cast<std::streamsize>(piece.size()));
        const auto n = static_cast<std::size_t>(in_.gcount());
        extracted = extracted || n > 0;
        // A piece that filled the buffer without finding an LF sets failbit with n equal to 4095;
        // the loop then clears the stream and reads on.
        const bool full = in_.fail() && !in_.eof() && n + 1 == piece.size();
        const bool ended = !in_.fail() && !in_.eof(); // the LF was taken (and counted in n)
        // When the LF was taken, gcount counts it, so it is left out of the stored bytes.
        const std::size_t stored = ended ? n - 1 : n;
        if (line.size() < DxfLineKeep) line.append(piece.data(), std::min(stored, DxfLineKeep - line.size()));
        lineEnded = ended;
        if (!full) break;
        in_.clear(); // a piece filled the buffer: the line goes on
    }
    // A line with nothing at all extracted is the end of the stream; an empty line still counts,
    // because its LF is extracted.
    if (!extracted) return false;
    ++lines_;
    // Only one trailing CR is dropped, so a CR LF line reads like an LF line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool DxfGroupReader::Next(DxfGroup& group)
{
    if (pushed_) {
        group = std::move(*pushed_);
        pushed_.reset();
        return true;
    }
    std::string codeLine;
    bool ended = false;
    if (!ReadLine(codeLine, ended)) return false;
    // A code line with no LF after it means the file ended mid-group; no pair is returned.
    if (!ended) {
        cut_ = true;
        return false;
    }
    // lines_ has just counted the code line, so the group carries the code line's number rather
    // than the value line's.
    group.line = lines_;
    const std::optional<int> code = DxfInteger(codeLine);
    group.code = code ? *code : DxfNoCode;
    // A complete code line without a value line keeps its code in cutAfterCode_, so a reader can
    // still tell whether an entity ended at a group 0.
    if (!ReadLine(group.value, ended)) {
        cut_ = true;
        cutAfterCode_ = group.code;
        return false;
    }
    group.cut = !ended;
    cut_ = cut_ || group.cut;
    return true;
}

void DxfGroupReader::PushBack(const DxfGroup& group) { pushed_ = group; }

void DxfGroupReader::Rewind()
{
    pushed_.reset();
    lines_ = 0;
    cut_ = false;
    cutAfterCode_ = DxfNoCode;
    // clear() drops the fail and end-of-file states left by the first pass; otherwise the seek
    // would not take effect.
    in_.clear();
    in_.seekg(0);
}

std::string_view DxfName(std::string_view value)
{
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    return value;
}

std::optional<double> DxfReal(std::string_view value)
{
    std::string_view s = SkipBlanks(value);
    // from_chars accepts neither leading blanks nor a '+', so both are removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // from_chars also parses "inf" and "nan", which the isfinite check turns away; a value out of
    // range fails through ec.
    if (ec != std::errc() || end == s.data() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> DxfInteger(std::string_view value)
{
    std::string_view s = SkipBlanks(value);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    if (ec != std::errc() || end == s.data()) return std::nullopt;
    return v;
}

std::string DxfNameKey(std::string_view name)
{
    std::string key(DxfName(name));
    // The loop steps by whole characters, so a trail byte that happens to be an ASCII lowercase
    // byte is not changed.
    for (std::size_t i = 0; i < key.size(); i += SjisCharLength(key, i))
        if (key[i] >= 'a' && key[i] <= 'z') key[i] = static_cast<char>(key[i] - 'a' + 'A');
    return key;
}

bool DxfUtf8Release(std::string_view acadver)
{
    const std::string_view name = DxfName(SkipBlanks(acadver));
    // For "AC1021", the digits after "AC" give 1021 and the result is true; "AC1018" gives false.
    if (name.size() < 3 || name.substr(0, 2) != "AC") return false;
    const std::optional<int> release = DxfInteger(name.substr(2));
    return release && *release >= 1021;
}
