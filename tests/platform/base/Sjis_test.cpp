#include "platform/base/Sjis.h"

#include <gtest/gtest.h>

namespace {

TEST(Sjis, ConvertsBothWays)
{
    const std::string kanji = "\x90\x7D\x96\xCA"; // 図面
    EXPECT_EQ(SjisToUtf8(kanji), "図面");
    EXPECT_EQ(Utf8ToSjis("図面"), kanji);
    EXPECT_EQ(SjisToUtf8("\x95\x5C"), "表"); // 0x5C as a trail byte
    EXPECT_EQ(SjisToUtf8("\xB1\xB2"), "ｱｲ");   // half-width katakana
    EXPECT_EQ(SjisToUtf8("C:\\A"), "C:\\A");  // the backslash stays a backslash
    EXPECT_EQ(SjisToUtf8(Utf8ToSjis("①髙﨑～")), "①髙﨑～"); // code page 932 extensions
}

TEST(Sjis, BadInputIsReplacedNotLost)
{
    EXPECT_EQ(SjisToUtf8("a\x90"), "a\xEF\xBF\xBD");         // a lead byte cut off at the end
    EXPECT_EQ(SjisToUtf8("a\xFD" "b"), "a\xEF\xBF\xBD" "b"); // a byte that is no character
    EXPECT_EQ(Utf8ToSjis("a😀b"), "a?b");                   // no such character in the code page
    EXPECT_EQ(Utf8ToSjis("a\xC3" "b"), "a?b");               // broken UTF-8
    EXPECT_EQ(Utf8ToSjisExact("a😀b"), std::nullopt);
    EXPECT_EQ(Utf8ToSjisExact("図"), std::optional<std::string>("\x90\x7D"));
}

TEST(Sjis, TypedCharactersBecomeUtf8)
{
    struct { char32_t c; const char* utf8; } cases[] = {
        {U'5', "5"}, {U'é', "é"}, {U'図', "図"}, {U'😀', "😀"}, {0xD800, "\xEF\xBF\xBD"}, {0x110000, "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(CodePointToUtf8(c.c), c.utf8) << static_cast<unsigned>(c.c);
}

TEST(Sjis, Utf8TextsSplitIntoCharacters)
{
    EXPECT_EQ(Utf8ToCodePoints("A永😀"), (std::u32string{U'A', U'永', U'😀'})) << "a character outside the BMP is one";
    EXPECT_EQ(Utf8ToCodePoints(""), std::u32string{});
    EXPECT_EQ(Utf8ToCodePoints("a\xC3" "b"), (std::u32string{U'a', 0xFFFD, U'b'}));
    EXPECT_TRUE(IsValidUtf8("図面"));
    EXPECT_FALSE(IsValidUtf8("\x90\x7D")); // Shift-JIS
}

TEST(Sjis, CutsOnCharacterBoundaries)
{
    const std::string t = "a\x90\x7D" "b\x96\xCA"; // a図b面
    struct { std::size_t max, len; } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 4}, {5, 4}, {6, 6}, {99, 6}};
    for (auto c : cases) EXPECT_EQ(SjisCutLength(t, c.max), c.len) << c.max;
    EXPECT_EQ(SjisTruncate(t, 2), "a");
    EXPECT_EQ(SjisCutLength("a\x8e\r\n", 3), 3u) << "a lead byte before a control character is one byte";
    EXPECT_TRUE(IsSjisLead('\x81'));
    EXPECT_TRUE(IsSjisLead('\xFC'));
    EXPECT_FALSE(IsSjisLead('\xA0'));
    EXPECT_FALSE(IsSjisLead('\x5C'));
    EXPECT_EQ(Utf8CutLength("a図", 3), 1u);
    EXPECT_EQ(Utf8CutLength("a図", 4), 4u);
}

TEST(Sjis, UpperCasesSingleByteLettersOnly)
{
    struct {
        std::string in, out;
    } cases[] = {
        {"sample.cut", "SAMPLE.CUT"},
        {"a\x83\x61z", "A\x83\x61Z"},       // a katakana whose trail byte is 'a'
        {"\x82\x81x", "\x82\x81X"},         // full-width ａ stays full-width lower case
        {"\xB1" "b", "\xB1" "B"},           // half-width katakana untouched
        {"AZ09_@[`{", "AZ09_@[`{"},
        {"q\x90", "Q\x90"},                 // a lone lead byte at the end
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SjisUpperAscii(c.in), c.out) << c.in;
}

} // namespace
