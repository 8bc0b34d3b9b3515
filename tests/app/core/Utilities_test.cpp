/*
 * Exercises the text helpers that work on Shift-JIS byte strings: number formatting, trimming and
 * range-checked parsing, date checks, full- and half-width conversion, cuts at control characters,
 * clip outcodes, and folder paths built from the global Settings. Expectations with Japanese text
 * are written in UTF-8 and turned into Shift-JIS bytes through Sj, so they compare in the encoding
 * the helpers take. The warning and path tests read shared state: ScopedServices records what the
 * user would see, and Settings holds the folders, so the path test resets it before and after.
 */
#include "app/core/Utilities.h"

#include "app/core/Settings.h"
#include "platform/base/ScriptedServices.h"
#include "platform/base/Sjis.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

// Builds the expected Shift-JIS bytes from a readable UTF-8 literal instead of spelling out byte
// escapes.
std::string Sj(const char* utf8) { return Utf8ToSjis(utf8); }

// The second argument is a minimum digit count: 7 with 3 pads to "007", while 1234 with 3 keeps
// all four digits and is never cut.
TEST(Utilities, FormatInteger)
{
    EXPECT_EQ(FormatInteger(7, 3), "007");
    EXPECT_EQ(FormatInteger(1234, 3), "1234");
    EXPECT_EQ(FormatInteger(5, 2), "05");
    EXPECT_EQ(FormatInteger(-5, 0), "-5");
    EXPECT_EQ(FormatInteger(42, 1), "42");
    // This and the next expectation depend on the call before returning "42", so reordering or
    // inserting calls above them changes their result.
    EXPECT_EQ(FormatInteger(5, 9), "42"); // an unknown code gives the previous text
    EXPECT_EQ(FormatInteger(5, -1), "42");
}

TEST(Utilities, FormatFixedAndTrim)
{
    // The code is the number of decimals. With -1 the value keeps its digits, and 0.125 is exact
    // in binary, so "0.12" shows this tie going to the even digit rather than up.
    struct { double v; int code; const char* fixed; const char* trimmed; } cases[] = {
        {2.0, 7, "2.00000", "2"},     {2.5, 3, "2.500", "2.5"},      {10, 3, "10.000", "10"},
        {0.0004, 3, "0.000", "0"},    {-1.25, 3, "-1.250", "-1.25"}, {100, 0, "100", "100"},
        {1.23456, -1, "1.23456", "1.23456"}, {0.125, 2, "0.12", "0.12"}, {3.14159, 4, "3.1416", "3.1416"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFixed(c.v, c.code), c.fixed) << c.v;
        EXPECT_EQ(FormatFixedTrimmed(c.v, c.code), c.trimmed) << c.v;
    }
    struct { const char* in; const char* out; } trims[] = {
        {"1.500", "1.5"}, {"2.000", "2"}, {"10.0", "10"}, {"100", "100"}, {"0.0", "0"}, {"", ""},
    };
    for (const auto& c : trims) {
        std::string t = c.in;
        TrimTrailingZeros(t);
        EXPECT_EQ(t, c.out) << c.in;
    }
}

TEST(Utilities, Parsing)
{
    struct { const char* text; int v; } ints[] = {
        {"64000", 64000}, {"64001", 0}, {"-70000", -70000}, {"abc", 0}, {"12x", 0}, {" 12 ", 12}, {"", 0},
        {"99999999999", 0},
    };
    for (auto c : ints) EXPECT_EQ(ParseSmallInt(c.text), c.v) << c.text;

    struct { const char* text; double v; } reals[] = {
        {"-32000.0001", 0}, {"-32000", -32000}, {"32000", 32000}, {"32001", 0}, {"12.5mm", 12.5}, {"x1", 0},
        {"  -.5", -0.5}, {"1e3", 1000}, {"1e", 1},
    };
    for (auto c : reals) EXPECT_EQ(ParseSmallReal(c.text), c.v) << c.text;

    // Both bounds are inclusive, and any value outside them or any text that fails to parse gives
    // the default, here 7.
    EXPECT_EQ(ParseRealInRange("5", 0, 10, 7), 5);
    EXPECT_EQ(ParseRealInRange("10", 0, 10, 7), 10);
    EXPECT_EQ(ParseRealInRange("10.5", 0, 10, 7), 7);
    EXPECT_EQ(ParseRealInRange("none", 1, 10, 7), 7); // 0 is below the range
    // LenientReal lets an overflow through as HUGE_VAL, whereas StrictReal below rejects the same
    // text.
    EXPECT_EQ(LenientReal("1e999"), HUGE_VAL);

    int i = 0;
    double d = 0;
    EXPECT_TRUE(StrictInteger(" -12 ", i));
    EXPECT_EQ(i, -12);
    EXPECT_FALSE(StrictInteger("1.5", i));
    // 3000000000 is over the 32-bit int maximum of 2147483647, so it fails instead of wrapping.
    EXPECT_FALSE(StrictInteger("3000000000", i));
    EXPECT_FALSE(StrictInteger("", i));
    EXPECT_TRUE(StrictReal("1.25", d));
    EXPECT_EQ(d, 1.25);
    EXPECT_FALSE(StrictReal("1.2.3", d));
    EXPECT_FALSE(StrictReal("abc", d));
    EXPECT_FALSE(StrictReal("1e999", d));
    EXPECT_EQ(NotIntegerMessage("x"), "'x' は整数ではありません");
    EXPECT_EQ(NotRealMessage("x"), "'x' は浮動小数点数ではありません");
}

TEST(Utilities, RoundTo4Decimals)
{
    EXPECT_NEAR(RoundTo4Decimals(1.23456), 1.2346, 1e-12);
    EXPECT_NEAR(RoundTo4Decimals(-1.23456), -1.2346, 1e-12);
    EXPECT_NEAR(RoundTo4Decimals(2.00004), 2.0, 1e-12);
    EXPECT_EQ(RoundTo4Decimals(0), 0);
    // 1e9 scaled by 1e4 is 1e13, about 2300 times 2^32, so the rounding cannot pass through a
    // 32-bit integer.
    EXPECT_NEAR(RoundTo4Decimals(1e9 + 0.12345), 1e9 + 0.1235, 1e-5); // beyond 32 bits after scaling
}

TEST(Utilities, Dates)
{
    EXPECT_EQ(FormatDate(2024, 3, 5), "2024/03/05");
    int y, m, d;
    // Month and day may be unpadded, and the packed check y*10000+m*100+d turns 2024/3/5 into
    // 20240305.
    EXPECT_TRUE(ParseDate("2024/3/5", y, m, d));
    EXPECT_EQ(y * 10000 + m * 100 + d, 20240305);
    EXPECT_TRUE(ParseDate("2024/02/29", y, m, d));
    // 2023 is not a leap year, so its 29 February fails where 2024's passed; other separators,
    // other field orders, trailing text and empty input fail too.
    for (const char* bad : {"2023/02/29", "2024-03-05", "2024/13/01", "03/05/2024", "2024/03/05x", ""})
        EXPECT_FALSE(ParseDate(bad, y, m, d)) << bad;
}

TEST(Utilities, ShowWarning)
{
    ScopedServices s;
    // One call gives exactly one beep and one Ok-only warning box with the system caption, and
    // returns Ok.
    EXPECT_EQ(ShowWarning("保存に失敗しました！"), MsgResult::Ok);
    EXPECT_EQ(s.services.beeps, 1);
    ASSERT_EQ(s.services.messages.size(), 1u);
    EXPECT_EQ(s.services.messages[0].text, "保存に失敗しました！");
    EXPECT_EQ(s.services.messages[0].caption, "ＺＲＣＡＤ システム メッセージ");
    EXPECT_EQ(s.services.messages[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(s.services.messages[0].icon, MsgIcon::Warning);
}

TEST(Utilities, FullAndHalfWidth)
{
    // Every character of both tables goes to full width and back.
    for (int c = 32; c <= 126; ++c) EXPECT_EQ(ToHalfWidthChar(ToFullWidthChar(static_cast<std::uint16_t>(c))), c) << c;
    // Half-width kana 0xA1 to 0xDF round-trip like printable ASCII 32 to 126.
    for (int c = 0xA1; c <= 0xDF; ++c) EXPECT_EQ(ToHalfWidthChar(ToFullWidthChar(static_cast<std::uint16_t>(c))), c) << c;
    EXPECT_EQ(ToFullWidthChar(0xA0), 0x8140);
    // 0xA0 and the space both map to the same full-width blank, so the way back can only give one
    // of them.
    EXPECT_EQ(ToHalfWidthChar(0x8140), ' '); // the blank wins over 0xA0
    struct { std::uint16_t half, full; } table[] = {
        {'"', 0x8168}, {'\'', 0x8166}, {'\\', 0x818F}, {'`', 0x8165}, {'~', 0x8150}, {'A', 0x8260},
        {'0', 0x824F}, {0xA6, 0x8392}, {0xB1, 0x8341}, {0xDD, 0x8393}, {0xDE, 0x814A}, {0xDF, 0x814B},
        {0x7F, 0x7F}, {0x1F, 0x1F}, {0xE0, 0xE0},
    };
    // Bytes outside both tables (0x7F, 0x1F, 0xE0) come back unchanged.
    for (auto c : table) EXPECT_EQ(ToFullWidthChar(c.half), c.full) << c.half;
    // A double-byte code with no half-width form returns its low byte.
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
    // The loop must stop before a lead byte with no trail, or it would read past the end.
    t = "ab\x88"; // a lead byte cut off at the end
    ToHalfWidthText(t);
    EXPECT_EQ(t, "ab\x88");
}

TEST(Utilities, ControlCharacters)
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
    EXPECT_EQ(CopyUpToControlChar("plain"), "plain");
    EXPECT_EQ(TruncateMbcs("abcdef", 3), "abc");
    // TruncateMbcs returns exactly n bytes, padding a short input with NULs.
    EXPECT_EQ(TruncateMbcs("ab", 4), std::string("ab\0\0", 4));
    // Blanks clamps to 255 and gives an empty string for a negative count.
    EXPECT_EQ(Blanks(300), std::string(255, ' '));
    EXPECT_EQ(Blanks(3), "   ");
    EXPECT_EQ(Blanks(-2), "");
}

TEST(Utilities, OutcodeSwapAndWait)
{
    struct { double x, y; int code; } cases[] = {
        {-1, 11, 9}, {5, 5, 0}, {11, -1, 6}, {0, 0, 0}, {10, 10, 0}, {-1, 5, 1}, {5, 11, 8},
    };
    // With the window from 0 to 10 on both axes, the bits are 1 for left, 2 for right, 4 for below
    // and 8 for above. So (-1, 11) gives 1+8 = 9 and (11, -1) gives 2+4 = 6, and points on the
    // border count as inside.
    for (auto c : cases) EXPECT_EQ(ClipOutcode(0, 10, 10, 0, c.x, c.y), c.code) << c.x << "," << c.y;
    double a = 1, b = 2;
    SwapDoubles(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    EXPECT_LT(BusyWait(0), 1000u);
}

TEST(Utilities, ProgramAndSymbolPaths)
{
    TestHome home;
    ResetSettings();
    Settings().ProgramFolder = home.Root().string() + "/";
    // Backslashes become slashes and folder parts are upper-cased under ProgramFolder, and the
    // call also creates the folders, as checked next.
    EXPECT_EQ(ProgramPath("Draw\\BackUp\\", "A.DG4"), home.Root().string() + "/DRAW/BACKUP/A.DG4");
    EXPECT_TRUE(std::filesystem::is_directory(home.Root() / "DRAW" / "BACKUP"));
    EXPECT_EQ(ProgramPath("script\\"), home.Root().string() + "/SCRIPT/");
    EXPECT_EQ(ProgramPath("", "x.txt"), home.Root().string() + "/x.txt");
    EXPECT_EQ(ProgramPath("WORK", "Undo.Dat"), home.Root().string() + "/WORK/Undo.Dat"); // case kept

    Settings().SymbolFolder = (home.Root() / "SYMBOL").string();
    std::filesystem::create_directories(home.Root() / "SYMBOL");
    std::ofstream(home.Root() / "SYMBOL" / "bolt.zrs") << "x";
    // An existing file matched without regard to case comes back in its own spelling; with no
    // match the name stays as asked.
    EXPECT_EQ(SymbolPath("BOLT.ZRS"), (home.Root() / "SYMBOL" / "bolt.zrs").string());
    EXPECT_EQ(SymbolPath("NEW.ZRS"), (home.Root() / "SYMBOL" / "NEW.ZRS").string());
    // Settings is global, so the folders set here are cleared to keep later tests independent.
    ResetSettings();
}

} // namespace
