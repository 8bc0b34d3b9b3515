#include "cam/SavedProgramCheck.h"

#include "platform/base/Sjis.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>

namespace {

// What one block says that the check reads: its G codes (whole numbers only) and whether it
// names X or Y. Comments, from "(" up to ")" or the end of the line, and two-byte characters are
// never words; a letter's number is the run of digits, signs, points and blanks after it.
struct BlockWords {
    bool motionGiven = false;
    int motion = 0;
    bool on = false, off = false, movesInPlane = false;
};

BlockWords ReadBlock(std::string_view line)
{
    BlockWords b;
    auto numeric = [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == ' ' || c == '\t'; };
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i++];
        if (IsSjisLead(c)) {
            ++i;
            continue;
        }
        if (c == '(') {
            const std::size_t close = line.find(')', i);
            i = close == std::string_view::npos ? line.size() : close + 1;
            continue;
        }
        const char letter = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (letter < 'A' || letter > 'Z') continue;
        std::string run;
        for (; i < line.size() && numeric(line[i]); ++i)
            if (line[i] != ' ' && line[i] != '\t') run += line[i];
        if (letter == 'X' || letter == 'Y') b.movesInPlane = true;
        if (letter != 'G') continue;
        // (the number read without the locale; a leading "+" is no sign)
        const char* first = run.c_str() + (!run.empty() && run[0] == '+' ? 1 : 0);
        double value = 0.0;
        std::from_chars(first, run.c_str() + run.size(), value);
        if (value != std::floor(value)) continue;
        const int code = static_cast<int>(value);
        if (code >= 0 && code <= 3) {
            b.motionGiven = true;
            b.motion = code;
        }
        if (code == 40) b.off = true;
        if (code == 41 || code == 42) b.on = true;
    }
    return b;
}

} // namespace

SavedProgramFault JudgeSavedProgram(std::string_view program)
{
    int motion = 0;
    bool compensated = false;
    int number = 0;
    for (std::size_t start = 0; start < program.size();) {
        std::size_t end = program.find('\n', start);
        if (end == std::string_view::npos) end = program.size();
        const std::string_view line = program.substr(start, end - start);
        start = end + 1;
        ++number;
        const BlockWords b = ReadBlock(line);
        if (b.motionGiven) motion = b.motion;
        if (compensated && !b.off && (b.on || (motion == 0 && b.movesInPlane))) return {number};
        if (b.off) compensated = false;
        if (b.on) compensated = true;
    }
    return {};
}
