/*
 * Reads and formats numbers independently of the locale: every real is read by LeadingReal, which
 * scans the decimal syntax by hand and hands just that span to std::from_chars. The lenient
 * conversions stop at the first character that is not part of a number, while the strict ones
 * demand that the scan cover the whole trimmed text. Integers and dates are formatted with
 * snprintf, fixed decimals with std::to_chars.
 */
#include "core/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace {

// Only space, tab, CR and LF count as blanks; other whitespace, such as a form feed, stays and
// stops a number.
std::string_view SkipBlanks(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\r' || t.front() == '\n'))
        t.remove_prefix(1);
    return t;
}

std::string_view TrimBlanks(std::string_view t)
{
    t = SkipBlanks(t);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r' || t.back() == '\n'))
        t.remove_suffix(1);
    return t;
}

// The leading decimal number of t: its value and its length (0 when none). Accepts a sign,
// digits with an optional point, and an exponent.
std::size_t LeadingReal(std::string_view t, double& value)
{
    std::size_t i = 0;
    // One sign at most; digits may stand on either side of the point, so "5." and ".5" both count,
    // but a lone "." or "-" gives length 0 because no digit was seen.
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return 0;
    // An exponent counts only when a digit follows it: in "2e" or "2e+" the scan stops before the
    // 'e', giving the value 2 with length 1.
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        std::size_t expDigits = 0;
        while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j, ++expDigits;
        if (expDigits > 0) i = j;
    }
    std::string_view num = t.substr(0, i);
    // std::from_chars rejects a leading '+', so it is dropped from the span handed over, while the
    // returned length still counts it.
    if (!num.empty() && num.front() == '+') num.remove_prefix(1);
    double v = 0;
    auto r = std::from_chars(num.data(), num.data() + num.size(), v);
    // from_chars leaves the value unset on a range error, so one is chosen here: "1e999" gives
    // HUGE_VAL, "-1e999" gives -HUGE_VAL, and a '-' after the exponent marker, as in "1e-999",
    // gives 0.
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond the range of a double: the sign decides; far below it: 0.
        bool negative = !num.empty() && num.front() == '-';
        bool tiny = num.find_first_of("eE") != std::string_view::npos &&
                    num.find('-', num.find_first_of("eE")) != std::string_view::npos;
        v = tiny ? 0.0 : (negative ? -HUGE_VAL : HUGE_VAL);
    } else if (r.ec != std::errc()) {
        return 0;
    }
    value = v;
    return i;
}
} // namespace

std::string FormatInteger(int value, int widthCode)
{
    char buf[32];
    switch (widthCode) {
    // Zero padding to at least two or three digits: 7 with code 3 gives "007", while 12345 keeps
    // all its digits.
    case 2: std::snprintf(buf, sizeof buf, "%02i", value); break;
    case 3: std::snprintf(buf, sizeof buf, "%03i", value); break;
    default: std::snprintf(buf, sizeof buf, "%i", value); break;
    }
    return buf;
}

std::string FormatFixed(double value, int decimalsCode)
{
    // Negative codes also fall to 5 decimals; 1.5 with code 2 gives "1.50".
    int decimals = decimalsCode >= 0 && decimalsCode <= 4 ? decimalsCode : 5;
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return std::string(); // cannot happen: 400 bytes hold every double
    return std::string(buf, r.ptr);
}

std::string FormatFixedTrimmed(double value, int decimalsCode)
{
    std::string text = FormatFixed(value, decimalsCode);
    TrimTrailingZeros(text);
    return text;
}

void TrimTrailingZeros(std::string& text)
{
    if (text.find('.') == std::string::npos) return;
    // Zeros are popped until another digit or the point: "2.500" becomes "2.5", and "3.000"
    // becomes "3" once the point goes; "100" has no point and keeps its zeros.
    while (text.size() > 1 && text.back() == '0') {
        text.pop_back();
        if (text.back() == '.') {
            text.pop_back();
            return;
        }
    }
}

double LenientReal(std::string_view text)
{
    double v = 0;
    // Anything after the number is ignored, so "12.5mm" gives 12.5 and "mm" gives 0; an
    // overflowing number comes back as plus or minus HUGE_VAL.
    if (LeadingReal(SkipBlanks(text), v) == 0) return 0.0;
    return v;
}

double ParseRealInRange(std::string_view text, double min, double max, double def)
{
    double v = LenientReal(text);
    // Text with no number reads as 0 and is then range-tested like any value, so it yields 0 only
    // when min <= 0 <= max, else def.
    return min <= v && v <= max ? v : def;
}

bool StrictInteger(std::string_view text, int& value)
{
    // After trimming, one '+' is removed and a second fails; from_chars must consume every
    // remaining character, so "12x" and "1.0" fail, and a value beyond int fails with a range
    // error.
    std::string_view t = TrimBlanks(text);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty() || t.front() == '+') return false;
    int v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
    value = v;
    return true;
}

bool StrictReal(std::string_view text, double& value)
{
    std::string_view t = TrimBlanks(text);
    double v = 0;
    std::size_t n = LeadingReal(t, v);
    // The scan must cover the trimmed text exactly and give a finite value: "1e999" fails instead
    // of becoming infinity, and "1.5e" fails because the bare 'e' is left unscanned.
    if (n == 0 || n != t.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

std::string NotIntegerMessage(std::string_view text)
{
    return "'" + std::string(text) + "' は整数ではありません";
}

std::string NotRealMessage(std::string_view text)
{
    return "'" + std::string(text) + "' は浮動小数点数ではありません";
}

int ParseSmallInt(std::string_view text)
{
    int v = 0;
    if (!StrictInteger(text, v)) return 0;
    // The limit is tested on the parsed value: "64000" is kept, "64001" gives 0.
    return v > 64000 ? 0 : v;
}

double ParseSmallReal(std::string_view text)
{
    double v = LenientReal(text);
    // Both bounds are inclusive; an overflow to infinity falls outside them and gives 0.
    return -32000.0 <= v && v <= 32000.0 ? v : 0.0;
}

double RoundTo4Decimals(double value)
{
    // Half a unit of the fourth decimal is added away from zero, then the value is truncated
    // towards zero: 1.23456 becomes 1.23461, times 10000 is 12346.1, truncated to 12346, giving
    // 1.2346. The final product with 0.0001 may differ from the exact decimal in its last bits.
    double v = value >= 0 ? value + 0.00005 : value - 0.00005;
    return std::trunc(v * 10000.0) * 0.0001;
}

// ---- Dates ----

std::string FormatDate(int year, int month, int day)
{
    char buf[32];
    // The year is padded to four digits and the month and day to two; the values are not
    // range-checked here.
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", year, month, day);
    return buf;
}

bool ParseDate(std::string_view text, int& year, int& month, int& day)
{
    std::string_view t = TrimBlanks(text);
    int parts[3] = {0, 0, 0};
    // Three digit runs split by single slashes: the year takes one to four digits, the month and
    // day one or two, so from_chars cannot overflow; signs, inner blanks and a missing or extra
    // part fail.
    for (int k = 0; k < 3; ++k) {
        std::size_t len = 0;
        while (len < t.size() && t[len] >= '0' && t[len] <= '9') ++len;
        if (len == 0 || len > (k == 0 ? 4u : 2u)) return false;
        std::from_chars(t.data(), t.data() + len, parts[k]);
        t.remove_prefix(len);
        if (k < 2) {
            if (t.empty() || t.front() != '/') return false;
            t.remove_prefix(1);
        }
    }
    if (!t.empty()) return false;
    int y = parts[0], m = parts[1], d = parts[2];
    if (y < 1 || m < 1 || m > 12 || d < 1) return false;
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A year divisible by 100 is a leap year only when it is also divisible by 400; the outputs
    // are written only after every check passes.
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    int maxDay = kDays[m - 1] + (m == 2 && leap ? 1 : 0);
    if (d > maxDay) return false;
    year = y;
    month = m;
    day = d;
    return true;
}
