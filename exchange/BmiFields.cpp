/*
 * Converts numbers between doubles and the BMI text forms: the 12-column single-precision field of
 * sign, ".dddddd", E and a two-digit exponent, and the 23-character double-precision real with a
 * three-digit exponent. Both writers go through ScientificDigits, which rounds with std::to_chars
 * and splits the result into its digits and decimal exponent. The readers go the other way:
 * ParseBmiNumber takes a sign, digits with one point and an optional exponent within a width,
 * after BmiFieldAt or BmiIntegerAt has cut the field out of a card by 1-based columns. Line type
 * codes and the line reader shared by all readers follow.
 */
#include "exchange/Bmi.h"
#include "exchange/BmiFiles.h"


#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Mantissa digits and decimal exponent of |value| rounded to `digits` significant digits:
// value = d.ddddd × 10^exponent.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// to_chars with digits-1 places after the point gives "1.23450e+03" for 1234.5 at 6 digits, so
// digits is "123450" and exponent 3; a rounding carry, as 9.9999996 to "1.00000e+01", is already
// in the exponent.
Decimal ScientificDigits(double magnitude, int digits)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, digits - 1);
    const std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    Decimal d;
    const std::size_t e = s.find('e');
    for (char c : s.substr(0, e))
        if (c >= '0' && c <= '9') d.digits += c;
    // from_chars accepts no leading '+', hence the skip over it.
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), d.exponent);
    return d;
}

std::string TwoDigits(int n) { return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}; }

} // namespace

std::string FormatBmiField(double value)
{
    static const std::string zero = " .000000E+00";
    if (!std::isfinite(value) || value == 0) return zero;
    const Decimal d = ScientificDigits(std::fabs(value), 6);
    // A result made only of zero digits is written as zero too.
    if (d.digits.find_first_not_of('0') == std::string::npos) return zero;
    // ".dddddd" moves the point one place: the exponent rises by one and keeps the sign it had,
    // so 0.5 (5.0E-01) becomes .500000E-00.
    const char expSign = d.exponent < 0 ? '-' : '+';
    // E.g. 1234.5 has exponent 3 and is written .123450E+04; 0.05 has exponent -2 and is written
    // .500000E-01.
    const int exponent = std::abs(d.exponent + 1);
    const char sign = value < 0 ? '-' : ' ';
    // Magnitudes too small for two exponent digits become zero; too large ones are clamped to the
    // largest field, keeping their sign.
    if (expSign == '-' && exponent > 99) return zero;
    if (expSign == '+' && exponent > 99) return std::string(1, sign) + ".999999E+99";
    return std::string(1, sign) + "." + d.digits + "E" + expSign + TwoDigits(exponent);
}

// True exactly when FormatBmiField writes .999999E+99 in place of the value; values written as
// zero for being too small are not counted.
bool BmiFieldClamps(double value)
{
    if (!std::isfinite(value) || value == 0) return false;
    return ScientificDigits(std::fabs(value), 6).exponent + 1 > 99;
}

std::string FormatBmwReal(double value)
{
    // Non-finite values are written as zero; -0 gets a '+', as value != 0 is false for it.
    if (!std::isfinite(value)) value = 0;
    const Decimal d = ScientificDigits(std::fabs(value), 16);
    const int e = std::abs(d.exponent);
    std::string out(1, std::signbit(value) && value != 0 ? '-' : '+');
    // E.g. 1 gives "+1.000000000000000E+000" and -0.0025 gives "-2.500000000000000E-003".
    out += d.digits.substr(0, 1) + "." + d.digits.substr(1) + "E" + (d.exponent < 0 ? '-' : '+');
    out += static_cast<char>('0' + e / 100 % 10);
    out += TwoDigits(e % 100);
    return out;
}

std::optional<double> ParseBmiNumber(std::string_view text, std::size_t width)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // The width counts from the first non-blank character.
    text = text.substr(i, width);
    std::string number;
    std::size_t p = 0;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        if (text[p] == '-') number += '-';
        ++p;
    }
    bool digits = false, point = false;
    for (; p < text.size(); ++p) {
        const char c = text[p];
        if (c >= '0' && c <= '9') digits = true;
        else if (c == '.' && !point) point = true;
        else break;
        number += c;
    }
    // E.g. "-.25E+02x" gives -25, while "1.5E" or "1.5E+" keeps 1.5, as the exponent is used only
    // when digits follow; "+" or "." alone gives nothing.
    if (!digits) return std::nullopt;
    if (p < text.size() && (text[p] == 'E' || text[p] == 'e')) {
        std::size_t q = p + 1;
        std::string exponent = "e";
        if (q < text.size() && (text[q] == '+' || text[q] == '-')) exponent += text[q++];
        const std::size_t digitsStart = q;
        while (q < text.size() && text[q] >= '0' && text[q] <= '9') exponent += text[q++];
        if (q > digitsStart) number += exponent;
    }
    double value = 0;
    const char* begin = number.data();
    const auto r = std::from_chars(begin, begin + number.size(), value);
    // Out-of-range text such as 1E999 gives no value rather than infinity.
    if (r.ec == std::errc::result_out_of_range) return std::nullopt;
    if (r.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> BmiFieldAt(std::string_view card, int column)
{
    // column is 1-based and the field 12 columns wide, so column 17 covers characters 17-28.
    const std::size_t at = static_cast<std::size_t>(column - 1);
    if (at >= card.size()) return std::nullopt;
    const std::string_view field = card.substr(at, 12);
    // The blanks of a field belong to it: a field of blanks does not reach into the next one.
    const std::size_t first = field.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    return ParseBmiNumber(field.substr(first));
}

std::optional<int> BmiIntegerAt(std::string_view card, int first, int last)
{
    // Columns first to last, 1-based and inclusive; from_chars stops at the first non-digit, so
    // "12ab" reads 12.
    const std::size_t at = static_cast<std::size_t>(first - 1);
    if (at >= card.size()) return std::nullopt;
    std::string_view f = card.substr(at, static_cast<std::size_t>(last - first + 1));
    while (!f.empty() && (f.front() == ' ' || f.front() == '\t')) f.remove_prefix(1);
    bool negative = false;
    if (!f.empty() && (f.front() == '+' || f.front() == '-')) {
        negative = f.front() == '-';
        f.remove_prefix(1);
    }
    // As %d reads: one sign at most, then digits; a value beyond int is refused.
    if (f.empty() || f.front() < '0' || f.front() > '9') return std::nullopt;
    // A long long holds 2147483648, the digits of INT_MIN, before the sign is applied, so INT_MIN
    // still reads.
    long long value = 0;
    const auto r = std::from_chars(f.data(), f.data() + f.size(), value);
    if (r.ec != std::errc()) return std::nullopt;
    if (negative) value = -value;
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

// ---- shared by the four BMI routines ----

char BmiLineTypeCode(int lineType)
{
    // The two switches are inverses for the four patterned types; every other type is written as
    // '0' and every unknown code is read as solid.
    switch (lineType) {
    case LineDashed: return '3';
    case LineDotted: return '4';
    case LineChain: return '5';
    case LineDoubleChain: return '6';
    default: return '0';
    }
}

int LineTypeOfBmiCode(char code)
{
    switch (code) {
    case '3': return LineDashed;
    case '4': return LineDotted;
    case '5': return LineChain;
    case '6': return LineDoubleChain;
    default: return LineSolid;
    }
}

std::string BmiLeft(std::string_view text, std::size_t width)
{
    std::string out(text);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

bool ReadBmiLine(std::istream& in, std::string& line, bool& whole)
{
    if (!std::getline(in, line)) return false;
    whole = !in.eof(); // getline stopped at a line end, not at the end of the stream
    // Drops the CR of a CR LF line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool ReadBmiLine(std::istream& in, std::string& line)
{
    bool whole = true;
    return ReadBmiLine(in, line, whole);
}

