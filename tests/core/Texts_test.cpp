#include "core/Texts.h"

#include "platform/base/Sjis.h"

#include <gtest/gtest.h>

namespace {

std::string Sj(const char* utf8) { return Utf8ToSjis(utf8); }

TEST(Texts, FullAndHalfWidth)
{
    // Every character of both tables goes to full width and back.
    for (int c = 32; c <= 126; ++c) EXPECT_EQ(ToHalfWidthChar(ToFullWidthChar(static_cast<std::uint16_t>(c))), c) << c;
    for (int c = 0xA1; c <= 0xDF; ++c) EXPECT_EQ(ToHalfWidthChar(ToFullWidthChar(static_cast<std::uint16_t>(c))), c) << c;
    EXPECT_EQ(ToFullWidthChar(0xA0), 0x8140);
    EXPECT_EQ(ToHalfWidthChar(0x8140), ' '); // the blank wins over 0xA0
    struct { std::uint16_t half, full; } table[] = {
        {'"', 0x8168}, {'\'', 0x8166}, {'\\', 0x818F}, {'`', 0x8165}, {'~', 0x8150}, {'A', 0x8260},
        {'0', 0x824F}, {0xA6, 0x8392}, {0xB1, 0x8341}, {0xDD, 0x8393}, {0xDE, 0x814A}, {0xDF, 0x814B},
        {0x7F, 0x7F}, {0x1F, 0x1F}, {0xE0, 0xE0},
    };
    for (auto c : table) EXPECT_EQ(ToFullWidthChar(c.half), c.full) << c.half;
    EXPECT_EQ(ToHalfWidthChar(0x889F), 0x9F); // a kanji keeps its second byte

    // The table agrees with the code page: the full-width forms of letters and digits.
    EXPECT_EQ(ToFullWidthText("A1z"), Sj("Ａ１ｚ"));
    EXPECT_EQ(ToFullWidthText(Sj("寸法") + "\xB1\x01"), Sj("寸法ア") + "\x01"); // no form: the byte stays
    EXPECT_EQ(ToFullWidthText("\xDE"), Sj("゛"));

    std::string t = Sj("１２．５");
    ToHalfWidthText(t);
    EXPECT_EQ(t, "12.5");
    t = Sj("ａ＊（Ｘ）");
    ToHalfWidthText(t);
    EXPECT_EQ(t, "a*(X)");
    t = Sj("アイ寸");
    ToHalfWidthText(t);
    EXPECT_EQ(t, std::string("\xB1\xB2") + Sj("寸").substr(1));
    t = "ab\x88"; // a lead byte cut off at the end
    ToHalfWidthText(t);
    EXPECT_EQ(t, "ab\x88");
}

TEST(Texts, ControlCharacters)
{
    // 0x5C-like and control-looking trail bytes belong to their character.
    const std::string kanji = Sj("表"); // 0x95 0x5C
    std::string t = kanji + "ab\tcd";
    CutAtControlChar(t);
    EXPECT_EQ(t, kanji + "ab");
    t = "abc\x7F" "d";
    CutAtControlChar(t);
    EXPECT_EQ(t, "abc");
    EXPECT_EQ(CopyUpToControlChar("abc\tdef"), "abc");
    EXPECT_EQ(CopyUpToControlChar("ab\x8e\ncd"), "ab\x8e") << "a line end is never a trail byte";
    // Written into a line: control characters and lead bytes that start no character are blanks.
    const std::pair<std::string, std::string> blanks[] = {
        {"a\r\nb\x7f", "a  b "}, {kanji + "\t", kanji + " "}, {"x\x8e", "x "}, {"\x8e\n\x8e", "   "},
        {std::string("\0\x81\x40", 3), " \x81\x40"}, {"\xb1\xa0", "\xb1\xa0"}};
    for (const auto& [in, out] : blanks) EXPECT_EQ(ControlCharsToBlanks(in), out);
    EXPECT_EQ(CopyUpToControlChar("plain"), "plain");
    EXPECT_EQ(TruncateMbcs("abcdef", 3), "abc");
    EXPECT_EQ(TruncateMbcs("ab", 4), std::string("ab\0\0", 4));
    EXPECT_EQ(Blanks(300), std::string(255, ' '));
    EXPECT_EQ(Blanks(3), "   ");
    EXPECT_EQ(Blanks(-2), "");
}

} // namespace
