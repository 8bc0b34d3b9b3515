/*
 * Checks integer and fixed-point formatting by a code, trailing-zero trimming, lenient and strict
 * parsing with their range rules and error messages, rounding to four decimals, and
 * slash-separated dates.
 */
#include "core/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Numbers, FormatInteger)
{
    // The code is a minimum digit count filled with leading zeros: 7 with 3 gives 007, while 1234
    // with 3 keeps all four digits.
    EXPECT_EQ(FormatInteger(7, 3), "007");
    EXPECT_EQ(FormatInteger(1234, 3), "1234");
    EXPECT_EQ(FormatInteger(5, 2), "05");
    EXPECT_EQ(FormatInteger(-5, 0), "-5");
    EXPECT_EQ(FormatInteger(42, 1), "42");
    // An unknown code formats plainly: nothing of an earlier call is handed back.
    EXPECT_EQ(FormatInteger(5, 9), "5");
    EXPECT_EQ(FormatInteger(-12, -1), "-12");
}

TEST(Numbers, FormatFixedAndTrim)
{
    // Codes 0 to 4 give that many decimals, 7 gives five and -1 prints 1.23456 in full; 0.125 with
    // 2 gives 0.12, not 0.13.
    struct { double v; int code; const char* fixed; const char* trimmed; } cases[] = {
        {2.0, 7, "2.00000", "2"},     {2.5, 3, "2.500", "2.5"},      {10, 3, "10.000", "10"},
        {0.0004, 3, "0.000", "0"},    {-1.25, 3, "-1.250", "-1.25"}, {100, 0, "100", "100"},
        {1.23456, -1, "1.23456", "1.23456"}, {0.125, 2, "0.12", "0.12"}, {3.14159, 4, "3.1416", "3.1416"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFixed(c.v, c.code), c.fixed) << c.v;
        EXPECT_EQ(FormatFixedTrimmed(c.v, c.code), c.trimmed) << c.v;
    }
    // Zeros go only after a point, and then the bare point too, so 100 keeps its zeros.
    struct { const char* in; const char* out; } trims[] = {
        {"1.500", "1.5"}, {"2.000", "2"}, {"10.0", "10"}, {"100", "100"}, {"0.0", "0"}, {"", ""},
    };
    for (const auto& c : trims) {
        std::string t = c.in;
        TrimTrailingZeros(t);
        EXPECT_EQ(t, c.out) << c.in;
    }
}

TEST(Numbers, Parsing)
{
    // Anything that is not wholly an in-range integer reads as 0, blanks around it aside: 64000
    // passes, 64001 does not, and the lower bound reaches past -70000.
    struct { const char* text; int v; } ints[] = {
        {"64000", 64000}, {"64001", 0}, {"-70000", -70000}, {"abc", 0}, {"12x", 0}, {" 12 ", 12}, {"", 0},
        {"99999999999", 0},
    };
    for (auto c : ints) EXPECT_EQ(ParseSmallInt(c.text), c.v) << c.text;

    // Reals read their leading number, so 12.5mm gives 12.5 and 1e gives 1, and -32000 and 32000
    // are both inside the range.
    struct { const char* text; double v; } reals[] = {
        {"-32000.0001", 0}, {"-32000", -32000}, {"32000", 32000}, {"32001", 0}, {"12.5mm", 12.5}, {"x1", 0},
        {"  -.5", -0.5}, {"1e3", 1000}, {"1e", 1},
    };
    for (auto c : reals) EXPECT_EQ(ParseSmallReal(c.text), c.v) << c.text;

    EXPECT_EQ(ParseRealInRange("5", 0, 10, 7), 5);
    EXPECT_EQ(ParseRealInRange("10", 0, 10, 7), 10);
    EXPECT_EQ(ParseRealInRange("10.5", 0, 10, 7), 7);
    EXPECT_EQ(ParseRealInRange("none", 1, 10, 7), 7); // 0 is below the range
    // Overflow gives infinity here, where StrictReal rejects the same text.
    EXPECT_EQ(LenientReal("1e999"), HUGE_VAL);

    int i = 0;
    double d = 0;
    EXPECT_TRUE(StrictInteger(" -12 ", i));
    EXPECT_EQ(i, -12);
    EXPECT_FALSE(StrictInteger("1.5", i));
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

TEST(Numbers, RoundTo4Decimals)
{
    // Rounds to the nearest ten-thousandth, with the same result mirrored for negative values.
    EXPECT_NEAR(RoundTo4Decimals(1.23456), 1.2346, 1e-12);
    EXPECT_NEAR(RoundTo4Decimals(-1.23456), -1.2346, 1e-12);
    EXPECT_NEAR(RoundTo4Decimals(2.00004), 2.0, 1e-12);
    EXPECT_EQ(RoundTo4Decimals(0), 0);
    EXPECT_NEAR(RoundTo4Decimals(1e9 + 0.12345), 1e9 + 0.1235, 1e-5); // beyond 32 bits after scaling
}

TEST(Numbers, Dates)
{
    EXPECT_EQ(FormatDate(2024, 3, 5), "2024/03/05");
    int y, m, d;
    // Month and day need no leading zero, and February 29 passes only in a leap year.
    EXPECT_TRUE(ParseDate("2024/3/5", y, m, d));
    EXPECT_EQ(y * 10000 + m * 100 + d, 20240305);
    EXPECT_TRUE(ParseDate("2024/02/29", y, m, d));
    for (const char* bad : {"2023/02/29", "2024-03-05", "2024/13/01", "03/05/2024", "2024/03/05x", ""})
        EXPECT_FALSE(ParseDate(bad, y, m, d)) << bad;
}

} // namespace
