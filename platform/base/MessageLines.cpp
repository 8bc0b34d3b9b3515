#include "platform/base/MessageLines.h"

#include "platform/base/Sjis.h"

#include <algorithm>

namespace {

bool IsBlank(char32_t c) { return c == U' ' || c == U'\u3000' || c == U'\t'; }

// Japanese marks that end a phrase: a line may end after them.
bool EndsPhrase(char32_t c) { return std::u32string_view(U"、。，．！？」』）】〕〉》］｝").find(c) != std::u32string_view::npos; }

// Marks that must not begin a line (the ASCII ones end a line only before a blank: "PART.DG4"
// stays whole).
bool NoLineStart(char32_t c)
{
    return EndsPhrase(c) || std::u32string_view(U"：；・ーぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々〜…‥,.!?:;)]}")
                                    .find(c) != std::u32string_view::npos;
}

bool OpensBracket(char32_t c) { return std::u32string_view(U"「『（【〔〈《［｛([{").find(c) != std::u32string_view::npos; }

// Whether a line may end between a and the b that follows it.
bool BreakBetween(char32_t a, char32_t b)
{
    if (NoLineStart(b) || OpensBracket(a) || IsBlank(b)) return false;
    return IsBlank(a) || EndsPhrase(a) || a == U'/' || a == U'\\' || OpensBracket(b);
}

std::string Utf8Of(std::u32string_view text)
{
    std::string out;
    for (char32_t c : text) out += CodePointToUtf8(c);
    return out;
}

std::u32string_view TrimBlanks(std::u32string_view s)
{
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

} // namespace

std::vector<std::string> MessageLines(std::string_view utf8, int maxWidth,
                                      const std::function<int(std::string_view)>& widthOf)
{
    const std::u32string text = Utf8ToCodePoints(utf8);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        // One of the message's own lines, filled word by word.
        std::u32string line;
        std::size_t word = start;
        for (std::size_t i = start; i < end; ++i) {
            if (i + 1 < end && !BreakBetween(text[i], text[i + 1])) continue;
            const std::u32string_view piece(text.data() + word, i + 1 - word);
            std::u32string longer = line + std::u32string(piece);
            if (!line.empty() && widthOf(Utf8Of(TrimBlanks(longer))) > maxWidth) {
                lines.push_back(Utf8Of(TrimBlanks(line)));
                std::size_t from = 0;
                while (from < piece.size() && IsBlank(piece[from])) ++from;
                longer = std::u32string(piece.substr(from));
            }
            line = std::move(longer);
            word = i + 1;
        }
        lines.push_back(Utf8Of(TrimBlanks(line)));
        start = end + 1;
    }
    return lines;
}
