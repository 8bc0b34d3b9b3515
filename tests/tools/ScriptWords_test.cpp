/*
 * Tests the script-reading words used by the replay. SplitScriptLine splits a line on spaces and
 * tabs, drops blank and comment lines, and handles quoted words with backslash escapes. ParseReal
 * and ParseInteger read numbers strictly, and ParseIntegerIn also checks a range. Each rejected
 * input throws ScriptError.
 */
#include "tools/replay/ScriptWords.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptWords, WordsQuotesAndComments)
{
    using Words = std::vector<std::string>;
    struct Case {
        const char* line;
        Words words;
    } cases[] = {
        {"click 1 2", {"click", "1", "2"}},
        {"  \tclick\t1   2  \r", {"click", "1", "2"}},
        {"", {}},
        {"   ", {}},
        {"# a comment", {}},
        {"   # indented comment", {}},
        {"type a#b", {"type", "a#b"}},
        {"type \"10 20\"", {"type", "10 20"}},
        {"add note 0 0 0 3 \"say \\\"hi\\\" \\\\ bye\"", {"add", "note", "0", "0", "0", "3", "say \"hi\" \\ bye"}},
        {"type \"\"", {"type", ""}},
        {"file \"/tmp/図面 1.DG4\"", {"file", "/tmp/図面 1.DG4"}},
    };
    // A "#" starts a comment only where a word would begin, so "a#b" stays one word. An empty
    // quoted word survives as "".
    for (const Case& c : cases) EXPECT_EQ(SplitScriptLine(c.line), c.words) << c.line;

    // An unclosed quote, text next to a quote, an escape other than a quote or backslash, and a
    // trailing backslash are all errors.
    for (const char* bad : {"type \"open", "type \"a\"b", "type a\"b\"", "type \"a\\n\"", "type \"a\\"})
        EXPECT_THROW(SplitScriptLine(bad), ScriptError) << bad;
}

TEST(ScriptWords, NumbersWithoutLocale)
{
    EXPECT_EQ(ParseReal("10"), 10.0);
    EXPECT_EQ(ParseReal("-0.5"), -0.5);
    EXPECT_EQ(ParseReal("1e3"), 1000.0);
    EXPECT_EQ(ParseReal("8.660254037844386"), 8.660254037844386);
    // A leading plus, a comma, trailing text, nan, inf, hex and a leading space are all rejected.
    for (const char* bad : {"", "+1", "1,5", "1.5x", "nan", "inf", "0x10", " 1"})
        EXPECT_THROW(ParseReal(bad), ScriptError) << bad;

    EXPECT_EQ(ParseInteger("0x0204"), 0x0204);
    EXPECT_EQ(ParseInteger("0XfF"), 255);
    EXPECT_EQ(ParseInteger("-1"), -1);
    EXPECT_EQ(ParseInteger("260"), 260);
    // Hex takes 0x or 0X. A value too large to fit is rejected, not wrapped.
    for (const char* bad : {"", "-", "0x", "1.0", "12a", "0x-1", "--1", "99999999999999999999"})
        EXPECT_THROW(ParseInteger(bad), ScriptError) << bad;
    // The bounds are inclusive: 255 passes for 0 to 255 and 256 fails.
    EXPECT_THROW(ParseIntegerIn("256", 0, 255, "page"), ScriptError);
    EXPECT_EQ(ParseIntegerIn("255", 0, 255, "page"), 255);
}

} // namespace
