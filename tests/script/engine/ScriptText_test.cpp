// Numbers as script texts: the FloatToStr form, the Format routine and the conversions, which
// registered functions share with the engine.
#include "platform/base/Sjis.h"
#include "script/engine/ScriptText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

TEST(ScriptText, FloatToStrForms)
{
    struct { double v; const char* text; } cases[] = {
        {0.0, "0"}, {-0.0, "0"}, {1.0, "1"}, {-2.5, "-2.5"}, {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"}, {1e20, "1E20"}, {1e-6, "1E-6"}, {1e-5, "0.00001"}, {1.5e-7, "1.5E-7"},
        {123456789012345.0, "123456789012345"}, {999999999999999.4, "999999999999999"}, {999999999999999.9, "1E15"},
        {1e15, "1E15"}, {-1.23456789012345678e-300, "-1.23456789012346E-300"}, {5e-324, "4.94065645841247E-324"},
        {1.7976931348623157e308, "1.79769313486232E308"}, {0.5, "0.5"}, {100.0, "100"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"}, {INFINITY, "INF"}, {-INFINITY, "-INF"},
    };
    for (auto c : cases) EXPECT_EQ(ScriptFloatToStr(c.v), c.text) << c.v;
}

std::string Format(const char* format, std::vector<ScriptFormatArg> args, int expectCode = 0)
{
    std::string out;
    EXPECT_EQ(FormatScriptText(format, args, out), expectCode) << format;
    return SjisToUtf8(out);
}

ScriptFormatArg Int(std::int32_t v)
{
    ScriptFormatArg a;
    a.integer = v;
    return a;
}

ScriptFormatArg Real(double v)
{
    ScriptFormatArg a;
    a.kind = ScriptFormatArg::Kind::Real;
    a.real = v;
    return a;
}

TEST(ScriptText, FormatRoundsHalvesAwayFromZeroOnTheExactValue)
{
    // 0.125 and 2.5 are exact halves; 1.005 and 2.675 lie just below theirs as doubles.
    EXPECT_EQ(Format("%.2f %.0f %.0f %.2f %.2f %.1f", {Real(0.125), Real(2.5), Real(-2.5), Real(1.005), Real(2.675), Real(0.05)}),
              "0.13 3 -3 1.00 2.67 0.1");
    EXPECT_EQ(Format("%.3e %.3e %.1e %e", {Real(1.125), Real(1.0005), Real(-9.96), Real(0.0)}),
              "1.13E+000 1.00E+000 -1E+001 0.00000000000000E+000");
    EXPECT_EQ(Format("%.2f %.2f %.3f", {Real(9.995), Real(0.004), Real(1e300)}).substr(0, 12), "9.99 0.00 10");
    EXPECT_EQ(Format("%.2f", {Real(99.995)}), "100.00"); // 99.9950000000000045…: above the half
    EXPECT_EQ(Format("%n %.0n %n", {Real(-1234567.891), Real(999.5), Real(12.0)}), "-1,234,567.89 1,000 12.00");
    EXPECT_EQ(Format("%g %g %.2g %g %g", {Real(123456789.123456789), Real(0.00001), Real(123456789.0), Real(-0.5), Real(0.0)}),
              "123456789.123457 0.00001 1.2E008 -0.5 0");
    EXPECT_EQ(Format("%f %e %g", {Real(NAN), Real(INFINITY), Real(-INFINITY)}), "NAN INF -INF");
}

TEST(ScriptText, FormatIntegersStringsAndLayout)
{
    ScriptFormatArg s;
    s.kind = ScriptFormatArg::Kind::String;
    s.text = Utf8ToSjis("寸法ab");
    ScriptFormatArg c;
    c.kind = ScriptFormatArg::Kind::Char;
    c.text = "z";
    EXPECT_EQ(Format("%d|%5d|%-5d|%.4d|%-6.3d|%x|%X|%.8x|%u|%d", {Int(-12), Int(42), Int(42), Int(-7), Int(5), Int(-1), Int(171),
                                                                   Int(255), Int(-2), Int(-2147483647 - 1)}),
              "-12|   42|42   |-0007|005   |FFFFFFFF|AB|000000FF|4294967294|-2147483648");
    EXPECT_EQ(Format("%s|%8s|%-3s|%.3s|%.2s|%s%%", {s, s, c, s, s, c}), "寸法ab|  寸法ab|z  |寸|寸|z%");
    EXPECT_EQ(Format("no arguments %% at all", {}), "no arguments % at all");
    EXPECT_EQ(Format("%D %F", {Int(1), Real(1)}), "1 1.00");
}

ScriptFormatArg Text(const char* utf8)
{
    ScriptFormatArg a;
    a.kind = ScriptFormatArg::Kind::String;
    a.text = Utf8ToSjis(utf8);
    return a;
}

TEST(ScriptText, FormatIndexesStarsAndMoney)
{
    // An index places the argument the next fields go on from; '*' takes an Integer argument.
    EXPECT_EQ(Format("%1:s-%0:s-%1:s", {Text("a"), Text("b")}), "b-a-b");
    EXPECT_EQ(Format("[%*d][%.*f]", {Int(5), Int(42), Int(2), Real(3.14159)}), "[   42][3.14]");
    EXPECT_EQ(Format("%0:s%1:s%0:s%s|%01:s|%:s", {Text("a"), Text("b")}), "abab|b|a");
    EXPECT_EQ(Format("%*:*d|%1:-*d|%*.*s", {Int(1), Int(4), Int(7), Int(3), Int(2), Text("xyz")}), "   7|7   | xy");
    // A width below zero counts by its size, a precision below zero is none (Free Pascal's %f then
    // turns to an exponent and its %s to nothing).
    EXPECT_EQ(Format("%*d|%-*d|%.*f|%.*s|%.*d", {Int(-4), Int(1), Int(-3), Int(2), Int(-1), Real(2.5), Int(-2), Text("ab"),
                                                 Int(-5), Int(9)}),
              "   1|2  |2.50|ab|9");
    // Money: thousands, two decimals unless a precision is given, "$" after, halves away from zero
    // (0.0005 lies just above its half as a double; Free Pascal writes 0.000$).
    EXPECT_EQ(Format("%m|%m|%.0m|%.3m|%10.1m|%-8m|%M|%m", {Real(1234.5), Real(-1234.5), Real(1234.5), Real(0.0005),
                                                           Real(-2.25), Real(0.125), Real(-0.001), Real(INFINITY)}),
              "1,234.50$|-1,234.50$|1,235$|0.001$|     -2.3$|0.13$   |0.00$|INF$");
}

TEST(ScriptText, FormatRefusesWhatDoesNotFit)
{
    ScriptFormatArg b;
    b.kind = ScriptFormatArg::Kind::Boolean;
    struct {
        const char* format;
        std::vector<ScriptFormatArg> args;
    } cases[] = {
        {"%d", {Real(1.5)}}, {"%f", {Int(1)}}, {"%s", {Real(1.5)}}, {"%x", {Real(1.5)}}, {"%m", {Int(1)}},
        {"%d %d", {Int(1)}}, {"%s", {b}}, {"%p", {Int(1)}}, {"%y", {Int(1)}},
        // No type: Free Pascal writes nothing for a last '%' and blanks for "%*".
        {"%", {Int(1)}}, {"ab%", {Int(1)}}, {"%5", {Int(1)}}, {"%*", {Int(6)}}, {"%-", {Text("a")}},
        // An index beyond the arguments, or fields going on past them after one (Free Pascal wraps
        // an index beyond 32 bits), '-' before an index, '*' of no Integer.
        {"%2:d", {Int(1), Int(2)}}, {"%1:s %s", {Text("a"), Text("b")}}, {"%4294967297:s", {Text("a"), Text("b")}},
        {"%*:s", {Int(-1), Text("a")}}, {"%-1:5s", {Text("a"), Text("b")}}, {"%*d", {Real(2.5), Int(42)}},
        {"%.*f", {Text("a"), Real(1)}}, {"%*d", {Int(3)}},
    };
    for (const auto& c : cases) {
        std::string message = Format(c.format, c.args, -32759);
        EXPECT_EQ(message, std::string("書式 '") + c.format + "' が引数と合いません");
    }
    std::string out = "kept?";
    EXPECT_EQ(FormatScriptText("%100d", {Int(1)}, out, 50), -32758);
    EXPECT_EQ(FormatScriptText("%*d", {Int(100), Int(1)}, out, 50), -32758);
    EXPECT_EQ(FormatScriptText("%*d", {Int(-2147483647 - 1), Int(1)}, out, 1u << 20), -32758);
    EXPECT_EQ(FormatScriptText("%s%s", {Int(1)}, out, 50), -32759);
    EXPECT_EQ(FormatScriptText("%99999999999999999999d", {Int(1)}, out, 1u << 20), -32758);
}

TEST(ScriptText, Conversions)
{
    // As Free Pascal's StrToFloat reads them, but for the texts it takes where there is no number:
    // "." (0), "1e+" (1), "inf" and "nan", and a text with a NUL (read up to it).
    struct { const char* text; bool ok; double v; } reals[] = {
        {"12", true, 12.0}, {" -1.5 ", true, -1.5}, {"12 ", true, 12.0}, {"\t3\r\n", true, 3.0}, {"+.5", true, 0.5},
        {"5.", true, 5.0}, {"1e3", true, 1000.0}, {"1.5E-2", true, 0.015}, {"1e-400", true, 0.0}, {"", false, 0},
        {"12x", false, 0}, {" ", false, 0}, {"1,5", false, 0}, {".", false, 0}, {"e5", false, 0}, {"1e", false, 0},
        {"1e+", false, 0}, {"1e400", false, 0}, {"--1", false, 0}, {"0x10", false, 0}, {"$10", false, 0},
        {"nan", false, 0}, {"inf", false, 0}, {"1 2", false, 0}, {"- 1", false, 0},
    };
    for (auto c : reals) {
        double v = -99.0;
        EXPECT_EQ(ScriptStrToFloat(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.v) << c.text;
        }
    }
    EXPECT_FALSE([] { double v = 0; return ScriptStrToFloat(std::string("1.5\0x", 5), v); }());
    // As Free Pascal's StrToInt reads them, but for the numbers it wraps round past 32 bits and a
    // text with a NUL, which it reads up to the NUL.
    struct { const char* text; bool ok; std::int32_t v; } ints[] = {
        {"12", true, 12}, {" -3", true, -3}, {"\t 5", true, 5}, {"+7", true, 7}, {"007", true, 7}, {"-0", true, 0},
        {"$1F", true, 31}, {"x1f", true, 31}, {"X1F", true, 31}, {"0x10", true, 16}, {"0X1f", true, 31},
        {"-$10", true, -16}, {"-x10", true, -16}, {"+$ff", true, 255}, {"$000000001", true, 1},
        {"$FFFFFFFF", true, -1}, {"-$FFFFFFFF", true, 1}, {"-$80000000", true, -2147483647 - 1}, {"&17", true, 15},
        {"&37777777777", true, -1}, {"%101", true, 5}, {"%11111111111111111111111111111111", true, -1},
        {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
        {"12 ", false, 0}, {" -3 ", false, 0}, {"\n3", false, 0}, {"1 2", false, 0}, {"- 5", false, 0},
        {"", false, 0}, {"1.5", false, 0}, {"12x", false, 0}, {"$", false, 0}, {"x", false, 0}, {"0x", false, 0},
        {"$-1", false, 0}, {"0x-1", false, 0}, {"$ 1", false, 0}, {"&8", false, 0}, {"%2", false, 0}, {"%", false, 0},
        {"1_000", false, 0}, {"2147483648", false, 0}, {"-2147483649", false, 0}, {"$100000000", false, 0},
        {"&40000000000", false, 0}, {"%111111111111111111111111111111111", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (auto c : ints) {
        std::int32_t v = -99;
        EXPECT_EQ(ScriptStrToInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.v) << c.text;
        }
    }
    EXPECT_FALSE([] { std::int32_t v = 0; return ScriptStrToInt(std::string("12\0", 3), v); }());
    EXPECT_EQ(SjisToUtf8(ScriptNotRealMessage("12x")), "'12x' は正しい実数ではありません");
    EXPECT_EQ(SjisToUtf8(ScriptNotIntegerMessage("1.5")), "'1.5' は正しい整数ではありません");
}

// Past a double's range a number fails when it is too large and reads as 0 when too small, told by
// the number's value, however many zeros stand before or after the point: 1 followed by n zeros
// and e10^x is 10^(n + x); 0. followed by n zeros, 1 and e10^x is 10^(x - n - 1).
TEST(ScriptText, StrToFloatTellsOverflowFromUnderflowByTheValue)
{
    int failed = 0, zero = 0;
    for (int n : {0, 5, 300, 320, 330, 400, 1000}) {
        for (int x : {-1400, -700, -400, -340, -330, -320, -5, 0, 5, 300, 330, 400, 700, 1400}) {
            for (int form = 0; form < 2; ++form) {
                const std::string zeros(static_cast<std::size_t>(n), '0');
                const std::string text = (form == 0 ? "1" + zeros : "0." + zeros + "1") + "e" + std::to_string(x);
                const int power = form == 0 ? n + x : x - n - 1;
                double v = -99.0;
                const bool read = ScriptStrToFloat(text, v);
                if (power > 308) {
                    EXPECT_FALSE(read) << n << " zeros, form " << form << ", e" << x;
                    ++failed;
                } else if (power < -324) {
                    EXPECT_TRUE(read && v == 0.0) << n << " zeros, form " << form << ", e" << x << ": " << v;
                    ++zero;
                } else if (power >= -300) {
                    ASSERT_TRUE(read) << n << " zeros, form " << form << ", e" << x;
                    EXPECT_NEAR(std::log10(v), power, 1e-12) << n << " zeros, form " << form << ", e" << x;
                }
            }
        }
    }
    EXPECT_GT(failed, 20);
    EXPECT_GT(zero, 20);
    // The texts of the first report, a sign, a huge exponent and a zero with one.
    struct { std::string text; bool ok; double v; } cases[] = {
        {"1" + std::string(330, '0') + "e-5", false, 0}, {"0." + std::string(330, '0') + "1", true, 0.0},
        {"-0." + std::string(330, '0') + "1", true, 0.0}, {"-1" + std::string(330, '0'), false, 0},
        {"1e99999999999999999999", false, 0}, {"1e-99999999999999999999", true, 0.0},
        {"0e99999999999999999999", true, 0.0}, {"000.000e400", true, 0.0}, {"123.456e-330", true, 0.0},
        {std::string(400, '0') + "1e308", true, 1e308},
    };
    for (const auto& c : cases) {
        double v = -99.0;
        EXPECT_EQ(ScriptStrToFloat(c.text, v), c.ok) << c.text.substr(0, 40);
        if (c.ok) {
            EXPECT_EQ(v, c.v) << c.text.substr(0, 40);
        }
    }
}

} // namespace
