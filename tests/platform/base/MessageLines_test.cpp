// The lines of a message: breaks between words, after Japanese punctuation and path separators,
// before opening brackets; never inside a word, never before a closing mark.
#include "platform/base/MessageLines.h"
#include "platform/base/Sjis.h"

#include <gtest/gtest.h>

namespace {

// A fixed-pitch measure: one unit for an ASCII character, two for any other.
int FixedPitch(std::string_view utf8)
{
    int width = 0;
    for (char32_t c : Utf8ToCodePoints(utf8)) width += c < 0x80 ? 1 : 2;
    return width;
}

TEST(MessageLines, BreakOnlyBetweenWordsAndAfterPunctuation)
{
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"この図面はファイルが壊れていたため、読み込めた部分しか読み込んでいません。", 40,
         {"この図面はファイルが壊れていたため、", "読み込めた部分しか読み込んでいません。"}},
        {"Cannot create WORK directory at this place", 16, {"Cannot create", "WORK directory", "at this place"}},
        // A path breaks after its separators; the message's own line end stays; a word wider
        // than the line stands whole.
        {"/home/user/drawings/part.DG4\n上書きしますか。", 12,
         {"/home/user/", "drawings/", "part.DG4", "上書きしますか。"}},
        // A closing mark never begins a line.
        {"読み込んでいません。」とのこと", 18, {"読み込んでいません。」", "とのこと"}},
        {"ファイル「部品」を開けません。", 10, {"ファイル", "「部品」", "を開けません。"}},
        {"保存しますか？", 100, {"保存しますか？"}},
        {"", 10, {""}},
        {"行1\n\n行3\n", 10, {"行1", "", "行3", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(MessageLines(c.text, c.width, FixedPitch), c.lines) << c.text;
}

} // namespace
