#include "cam/SavedProgramCheck.h"

#include "exchange/NcImport.h"
#include "platform/base/Sjis.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace {

// The block without its comments and two-byte characters, whose bytes are never words.
std::string BlockWords(std::string_view line)
{
    std::string block;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (IsSjisLead(line[i])) {
            ++i;
            block += ' ';
            continue;
        }
        block += line[i];
    }
    DropNcComments(block);
    return block;
}

} // namespace

SavedProgramFault JudgeSavedProgram(std::string_view program)
{
    NcState s;
    int motion = 0;
    bool compensated = false;
    int number = 0;
    for (std::size_t start = 0; start < program.size();) {
        std::size_t end = program.find('\n', start);
        if (end == std::string_view::npos) end = program.size();
        const std::string_view line = program.substr(start, end - start);
        start = end + 1;
        ++number;
        ParseNcWords(s, BlockWords(line));
        bool on = false, off = false, movesInPlane = false;
        for (int k = 0; k < s.wordCount; ++k) {
            const NcWord& word = s.words[static_cast<std::size_t>(k)];
            if (word.letter == 'X' || word.letter == 'Y') movesInPlane = true;
            if (word.letter != 'G' || word.value != std::floor(word.value)) continue;
            const int code = static_cast<int>(word.value);
            if (code >= 0 && code <= 3) motion = code;
            if (code == 40) off = true;
            if (code == 41 || code == 42) on = true;
        }
        if (compensated && !off && (on || (motion == 0 && movesInPlane))) return {number};
        if (off) compensated = false;
        if (on) compensated = true;
    }
    return {};
}
