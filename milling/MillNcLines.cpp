/*
 * Builds and reads the eight-digit keys of the temporary NC lines, and provides the two text
 * helpers the assembly uses: a saturating number reader and a line splitter.
 */
#include "milling/MillNcLines.h"

#include <climits>
#include <cstdio>

std::string MillLineKey(int operation, int tool)
{
    char key[32];
    // Operation 12 and tool 5 give "01210005"; HoleLineKey(12, 3, 5) gives "01203005".
    std::snprintf(key, sizeof key, "%03i10%03i", operation, tool);
    return key;
}

std::string HoleLineKey(int operation, int step, int tool)
{
    char key[32];
    std::snprintf(key, sizeof key, "%03i0%1i%03i", operation, step, tool);
    return key;
}

std::optional<NcLineKeyFields> ParseLineKey(std::string_view line)
{
    if (line.size() < 8) return std::nullopt;
    // A line that is too short, or that has any non-digit among its first eight characters, has no
    // key, so plain text is never taken for a key.
    for (std::size_t i = 0; i < 8; ++i)
        if (line[i] < '0' || line[i] > '9') return std::nullopt;
    auto digits = [&](std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (line[i] - '0');
        return v;
    };
    return NcLineKeyFields{digits(0, 3), digits(3, 1), digits(4, 1), digits(5, 3)};
}

long ParseLong(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int d = text[i] - '0';
        // The check runs before the multiply, so an overlong number returns LONG_MAX or LONG_MIN
        // instead of overflowing.
        if (value > (LONG_MAX - d) / 10) return negative ? LONG_MIN : LONG_MAX;
        value = value * 10 + d;
    }
    return negative ? -value : value;
}

std::vector<std::string> WholeLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Only a line ended by LF loses a CR; a final line without LF keeps its CR, and a text
        // that ends in LF gives no empty last line.
        if (!last && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}
