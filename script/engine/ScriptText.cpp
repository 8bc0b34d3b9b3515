/*
 * Turns numbers into text and text into numbers for scripts, and fills in format strings. Doubles
 * are first rounded half away from zero into a Decimal, either to a count of significant digits
 * (RoundSignificant) or to a count of decimals (RoundFixed). Both go through RoundAt, which takes
 * its digits from printf. FixedText, GeneralText and ExponentText then lay out those digits.
 * ScriptStrToFloat checks the syntax itself before from_chars converts the number, and
 * ScriptStrToInt reads its own base prefixes. FormatScriptText walks %-fields, takes arguments in
 * order or by index, and uses the same Decimal layout for reals.
 */
#include "script/engine/ScriptText.h"

#include "platform/base/Sjis.h"
#include "script/engine/ScriptErrors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// A decimal number rounded half away from zero: value = d1.d2d3... × 10^exponent.
struct Decimal {
    // exponent is the power of ten of the first digit.
    std::string digits = "0"; // no leading zero unless the value is zero
    int exponent = 0;
    bool negative = false;
    bool IsZero() const { return digits == "0"; }
};

// The first `count` significant digits of a > 0 (correctly rounded by printf) and the exponent.
void PrintDigits(double a, int count, std::string& digits, int& exponent)
{
    // "%.*e" with precision count - 1 prints exactly count significant digits. The 32 extra bytes
    // leave room for the sign, point and exponent, and only the digits before 'e' are kept.
    std::vector<char> buf(static_cast<std::size_t>(count) + 32);
    std::snprintf(buf.data(), buf.size(), "%.*e", count - 1, a);
    digits.clear();
    const char* p = buf.data();
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    exponent = std::atoi(p + 1);
}

// a > 0 rounded half away from zero to `keep` significant digits (keep may be 0 or less: then
// only a carry leaves a digit).
Decimal RoundAt(double a, int keep)
{
    Decimal d;
    // A negative keep means the value lies below the last place kept, for example 0.0001 with two
    // decimals, so it gives zero.
    if (keep < 0) return d;
    std::string digits;
    int e = 0;
    PrintDigits(a, keep + 20, digits, e);
    // The twenty digits after the cut decide, unless they look like a tie: then the exact
    // expansion (at most 767 significant digits for a double) decides.
    std::string_view tail(digits);
    tail.remove_prefix(static_cast<std::size_t>(keep));
    // The twenty extra digits are themselves rounded by printf, so a tail of "50…0" or "49…9" may
    // hide a value just below or just above one half.
    bool tie = (tail[0] == '4' && tail.find_first_not_of('9', 1) == std::string_view::npos) ||
               (tail[0] == '5' && tail.find_first_not_of('0', 1) == std::string_view::npos);
    if (tie) PrintDigits(a, keep + 800, digits, e);
    // The cut is on the magnitude: a first dropped digit of 5 or more rounds up.
    bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        // The carry runs through the nines. "999" rounded up becomes "1000" with the exponent one
        // higher, one digit more than kept, which RoundSignificant trims.
        int k = keep - 1;
        while (k >= 0 && digits[static_cast<std::size_t>(k)] == '9') digits[static_cast<std::size_t>(k--)] = '0';
        if (k >= 0) {
            ++digits[static_cast<std::size_t>(k)];
        } else {
            digits.insert(digits.begin(), '1');
            ++e;
        }
    }
    std::size_t first = digits.find_first_not_of('0');
    // The digits are empty only when keep was 0 and nothing carried, so the value rounded to zero.
    if (first == std::string::npos) return d; // rounded to zero
    d.digits = digits.substr(first);
    d.exponent = e;
    return d;
}

int ExponentOf(double a)
{
    std::string digits;
    int e = 0;
    // Rounding to 20 digits first means a value whose digits would carry there reports the
    // exponent after the carry.
    PrintDigits(a, 20, digits, e);
    return e;
}

Decimal RoundSignificant(double v, int significant)
{
    double a = std::fabs(v);
    Decimal d;
    if (a == 0.0) return d;
    d = RoundAt(a, significant);
    // A carry (9.99 → 10.0) leaves one digit too many.
    if (static_cast<int>(d.digits.size()) > significant) d.digits.resize(static_cast<std::size_t>(significant));
    d.negative = v < 0 && !d.IsZero();
    return d;
}

Decimal RoundFixed(double v, int decimals)
{
    double a = std::fabs(v);
    Decimal d;
    if (a == 0.0) return d;
    int e = ExponentOf(a);
    // e + 1 + decimals digits reach down to the 10^-decimals place. For example 1234.567 with 2
    // decimals gives e = 3, keep = 6, digits "123457" and so 1234.57.
    d = RoundAt(a, e + 1 + decimals);
    d.negative = v < 0 && !d.IsZero();
    return d;
}

// The digit of the 10^k place.
char DigitAt(const Decimal& d, int k)
{
    // For example, digits "123" with exponent 1 (12.3): k = 1 gives '1', k = -1 gives '3', and k =
    // -2 gives '0'.
    int index = d.exponent - k;
    if (d.IsZero() || index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
    return d.digits[static_cast<std::size_t>(index)];
}

std::string FixedText(const Decimal& d, int decimals, bool thousands)
{
    std::string out;
    if (d.negative) out += '-';
    // Values below 1 still print a single integer digit, as in "0.05".
    int top = d.IsZero() ? 0 : std::max(d.exponent, 0);
    for (int k = top; k >= 0; --k) {
        out += DigitAt(d, k);
        // For example 1234567 has exponent 6 and gives "1,234,567", with commas after the 10^6 and
        // 10^3 places.
        if (thousands && k > 0 && k % 3 == 0) out += ',';
    }
    if (decimals > 0) {
        out += '.';
        for (int k = -1; k >= -decimals; --k) out += DigitAt(d, k);
    }
    return out;
}

std::string ExponentText(int e, bool plus, int minDigits)
{
    std::string digits = std::to_string(std::abs(e));
    while (static_cast<int>(digits.size()) < minDigits) digits.insert(digits.begin(), '0');
    // A minus sign is always written and a plus sign only on request. For example (5, true, 3)
    // gives "E+005".
    return std::string("E") + (e < 0 ? "-" : plus ? "+" : "") + digits;
}

// Trailing zeros cut; fixed inside the range, else mantissa and exponent.
std::string GeneralText(const Decimal& d, int fixedBelow, int minExponentDigits)
{
    if (d.IsZero()) return "0";
    std::string digits = d.digits;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    Decimal t = d;
    t.digits = digits;
    int e = d.exponent;
    // Exponents from -5 up to fixedBelow - 1 print in fixed form with just enough decimals. For
    // example digits "125" with exponent -2 get 3 - 1 + 2 = 4 decimals, giving "0.0125". With
    // fixedBelow 15, exponent 20 gives "1.25E20".
    if (e >= -5 && e < fixedBelow) return FixedText(t, std::max(0, static_cast<int>(digits.size()) - 1 - e), false);
    std::string out = d.negative ? "-" : "";
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    return out + ExponentText(e, false, minExponentDigits);
}

std::string NonFinite(double v)
{
    if (std::isnan(v)) return "NAN";
    return v < 0 ? "-INF" : "INF";
}

std::string_view Trim(std::string_view t)
{
    while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ') t.remove_prefix(1);
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ') t.remove_suffix(1);
    return t;
}

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// Money (%m) is written with the default currency settings: the amount with ',' between
// thousands and two decimals unless a precision is given, the currency after it, a minus sign
// before it.
constexpr const char* kCurrencyString = "$";

} // namespace

std::string ScriptFloatToStr(double v)
{
    if (!std::isfinite(v)) return NonFinite(v);
    // Uses 15 significant digits, fixed form up to exponent 14 and no padding of the exponent. For
    // example 0.1 gives "0.1" and 1e15 gives "1E15".
    return GeneralText(RoundSignificant(v, 15), 15, 0);
}

bool ScriptStrToFloat(std::string_view text, double& value)
{
    std::string_view t = Trim(text);
    std::size_t k = 0;
    bool negative = false;
    // Leading and trailing blanks are trimmed, but there is no hex and no INF or NAN, because the
    // mantissa needs at least one digit.
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) negative = t[k++] == '-';
    std::size_t start = k;
    std::size_t mantissaDigits = 0;
    // The power of ten of the first digit that is not 0, before the exponent: overflow and
    // underflow are told apart by the number's magnitude, not by how it is written.
    std::int64_t leading = 0, integerDigits = 0;
    bool nonZero = false;
    while (k < t.size() && IsDigitChar(t[k])) {
        if (t[k] != '0' && !nonZero) nonZero = true, leading = integerDigits;
        ++k, ++mantissaDigits, ++integerDigits;
    }
    // For example, in "00120.5" the first nonzero digit is at index 2 of 5 integer digits, so
    // leading = 5 - 1 - 2 = 2. In ".003" it is -3.
    if (nonZero) leading = integerDigits - 1 - leading;
    if (k < t.size() && t[k] == '.') {
        ++k;
        for (std::int64_t place = -1; k < t.size() && IsDigitChar(t[k]); ++k, ++mantissaDigits, --place)
            if (t[k] != '0' && !nonZero) nonZero = true, leading = place;
    }
    if (mantissaDigits == 0) return false;
    std::int64_t exponent = 0;
    if (k < t.size() && (t[k] == 'e' || t[k] == 'E')) {
        ++k;
        bool negativeExponent = false;
        if (k < t.size() && (t[k] == '+' || t[k] == '-')) negativeExponent = t[k++] == '-';
        std::size_t digits = 0;
        for (; k < t.size() && IsDigitChar(t[k]); ++k, ++digits)
            exponent = std::min<std::int64_t>(exponent * 10 + (t[k] - '0'), 1000000000);
        if (digits == 0) return false;
        if (negativeExponent) exponent = -exponent;
    }
    if (k != t.size()) return false;
    std::string number(t.substr(start));
    // ".5" becomes "0.5", so the text from_chars reads starts with a digit.
    if (number[0] == '.') number.insert(number.begin(), '0');
    double v = 0.0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
    if (ec == std::errc::result_out_of_range) {
        // For example "1e400" has leading + exponent = 400 and is refused, while "1e-400" becomes
        // 0.
        if (leading + exponent >= 0) return false; // beyond the largest double
        v = 0.0;                                   // below the smallest: zero
    } else if (ec != std::errc() || end != number.data() + number.size()) {
        return false;
    }
    value = negative ? -v : v;
    return true;
}

bool ScriptStrToInt(std::string_view text, std::int32_t& value)
{
    std::size_t k = 0;
    while (k < text.size() && (text[k] == ' ' || text[k] == '\t')) ++k;
    bool negative = false;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) negative = text[k++] == '-';
    int base = 10;
    if (k < text.size()) {
        char c = text[k];
        if (c == '$' || c == 'x' || c == 'X') {
            base = 16;
            ++k;
        } else if (c == '0' && k + 1 < text.size() && (text[k + 1] == 'x' || text[k + 1] == 'X')) {
            base = 16;
            k += 2;
        } else if (c == '&') {
            base = 8;
            ++k;
        } else if (c == '%') {
            base = 2;
            ++k;
        }
    }
    // Decimal numbers up to 2147483648 (with a minus sign), the others up to 32 bits.
    const std::int64_t most = base == 10 ? 2147483648LL : 0xFFFFFFFFLL;
    std::int64_t v = 0;
    std::size_t digits = 0;
    for (; k < text.size(); ++k, ++digits) {
        char c = text[k];
        // Any byte that is not a digit maps to 99, which is above every base, so it fails.
        int d = IsDigitChar(c) ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : 99;
        if (d >= base) return false;
        v = v * base + d;
        if (v > most) return false;
    }
    if (digits == 0) return false;
    if (base != 10) {
        auto u = static_cast<std::uint32_t>(v);
        // Non-decimal values wrap as 32 bits, so "$FFFFFFFF" is -1 and "-$1" is -1 too.
        if (negative) u = 0u - u;
        value = static_cast<std::int32_t>(u);
        return true;
    }
    if (negative) v = -v;
    if (v > 2147483647LL) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

std::string ScriptNotRealMessage(std::string_view text)
{
    // The text stands between quotes, followed by the message converted to Shift-JIS.
    return "'" + std::string(text) + Utf8ToSjis("' は正しい実数ではありません");
}

std::string ScriptNotIntegerMessage(std::string_view text)
{
    return "'" + std::string(text) + Utf8ToSjis("' は正しい整数ではありません");
}

// Returns 0 with the text in out. On an argument mismatch, out holds a message and Failure is
// returned. When the result would pass maxBytes, out is emptied and OutOfMemory is returned.
int FormatScriptText(std::string_view format, const std::vector<ScriptFormatArg>& args, std::string& out,
                     std::size_t maxBytes)
{
    using Kind = ScriptFormatArg::Kind;
    auto mismatch = [&] {
        out = Utf8ToSjis("書式 '") + std::string(format) + Utf8ToSjis("' が引数と合いません");
        return ScriptErrorCode::Failure;
    };
    std::string result;
    std::size_t next = 0; // the argument a field without an index takes
    std::size_t k = 0;
    // A number written in the format, capped so that a huge one cannot overflow, or for '*' the
    // next argument, which must be an Integer; false when there is none such.
    auto count = [&](std::size_t& p, std::int64_t& n) {
        n = 0;
        if (p < format.size() && format[p] == '*') {
            ++p;
            if (next >= args.size() || args[next].kind != Kind::Integer) return false;
            n = args[next++].integer;
            return true;
        }
        while (p < format.size() && IsDigitChar(format[p])) {
            if (n < 1000000000) n = n * 10 + (format[p] - '0');
            ++p;
        }
        return true;
    };
    while (k < format.size()) {
        char c = format[k];
        if (c != '%') {
            result += c;
            ++k;
            continue;
        }
        std::size_t p = k + 1;
        if (p < format.size() && format[p] == '%') {
            result += '%';
            k = p + 1;
            continue;
        }
        // %[index:][-][width][.precision]type; index, width and precision may be '*'. An index
        // places the argument the fields after it go on from.
        std::size_t q = p;
        while (q < format.size() && IsDigitChar(format[q])) ++q;
        // A run of digits or a single '*' followed by ':' is an index. count then reads it again
        // from p. For example "%1:s %s" with arguments a, b, c gives "b c".
        if (q == p && q < format.size() && format[q] == '*') ++q;
        if (q < format.size() && format[q] == ':') {
            std::int64_t index = 0;
            if (!count(p, index)) return mismatch();
            if (index < 0 || index >= static_cast<std::int64_t>(args.size())) return mismatch();
            next = static_cast<std::size_t>(index);
            p = q + 1;
        }
        bool left = false;
        if (p < format.size() && format[p] == '-') {
            left = true;
            ++p;
        }
        std::int64_t widthValue = 0;
        if (!count(p, widthValue)) return mismatch();
        // A width below zero counts by its size; a precision below zero is none.
        auto width = static_cast<std::size_t>(widthValue < 0 ? -widthValue : widthValue);
        bool hasPrecision = false;
        std::size_t precision = 0;
        if (p < format.size() && format[p] == '.') {
            ++p;
            std::int64_t value = 0;
            if (!count(p, value)) return mismatch();
            hasPrecision = value >= 0;
            precision = hasPrecision ? static_cast<std::size_t>(value) : 0;
        }
        if (p >= format.size()) return mismatch(); // no type
        char type = format[p];
        // Type letters are case-insensitive.
        if (type >= 'A' && type <= 'Z') type = static_cast<char>(type - 'A' + 'a');
        k = p + 1;
        if (next >= args.size()) return mismatch();
        const ScriptFormatArg& arg = args[next++];
        // This check comes before the field is built, so a huge width or zero-padding is never
        // allocated.
        if (width > maxBytes || precision > maxBytes) {
            out.clear();
            return ScriptErrorCode::OutOfMemory;
        }
        std::string field;
        switch (type) {
        case 'd':
        case 'u':
        case 'x': {
            if (arg.kind != Kind::Integer) return mismatch();
            std::string digits;
            bool negative = false;
            if (type == 'x') {
                char buf[16];
                // The 32-bit pattern in upper-case hex, so -1 gives "FFFFFFFF".
                std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(static_cast<std::uint32_t>(arg.integer)));
                digits = buf;
            } else if (type == 'u') {
                digits = std::to_string(static_cast<std::uint32_t>(arg.integer));
            } else {
                negative = arg.integer < 0;
                // The negation is done in 64 bits so that -2147483648 has a positive form.
                digits = std::to_string(negative ? -static_cast<std::int64_t>(arg.integer) : arg.integer);
            }
            // The precision pads with zeros after the sign: "%.5d" of -42 gives "-00042".
            if (hasPrecision && digits.size() < precision) digits.insert(0, precision - digits.size(), '0');
            field = (negative ? "-" : "") + digits;
            break;
        }
        case 'f':
        case 'n':
        case 'm':
        case 'e':
        case 'g': {
            if (arg.kind != Kind::Real) return mismatch();
            double v = arg.real;
            if (!std::isfinite(v)) {
                field = NonFinite(v);
            } else if (type == 'f' || type == 'n' || type == 'm') {
                // Decimals default to 2 and are capped at 18, and n and m add thousands commas.
                // For example "%.1n" of 1234.56 gives "1,234.6".
                int decimals = hasPrecision ? static_cast<int>(std::min<std::size_t>(precision, 18)) : 2;
                field = FixedText(RoundFixed(v, decimals), decimals, type != 'f');
            } else if (type == 'e') {
                // The digit count defaults to 15 and is held between 1 and 18, with a signed
                // exponent of at least three digits. For example "%.3e" of 1234.5 gives
                // "1.23E+003".
                int digits = hasPrecision ? static_cast<int>(std::clamp<std::size_t>(precision, 1, 18)) : 15;
                Decimal d = RoundSignificant(v, digits);
                std::string m = d.IsZero() ? std::string(static_cast<std::size_t>(digits), '0') : d.digits;
                m.resize(static_cast<std::size_t>(digits), '0');
                field = d.negative ? "-" : "";
                field += m[0];
                if (digits > 1) field += "." + m.substr(1);
                field += ExponentText(d.IsZero() ? 0 : d.exponent, true, 3);
            } else {
                int digits = hasPrecision ? static_cast<int>(std::clamp<std::size_t>(precision, 1, 18)) : 15;
                // The fixed form is used below an exponent equal to the digit count.
                field = GeneralText(RoundSignificant(v, digits), digits, 3);
            }
            if (type == 'm') field += kCurrencyString;
            break;
        }
        case 's': {
            if (arg.kind != Kind::String && arg.kind != Kind::Char) return mismatch();
            field = arg.text;
            // With a precision, a longer text is cut to the length SjisCutLength gives for that
            // precision.
            if (hasPrecision && field.size() > precision) field.resize(SjisCutLength(field, precision));
            break;
        }
        default: return mismatch(); // %p (there are no pointers) or an unknown type
        }
        // The width counts bytes. The field is padded with spaces on the left, or on the right
        // with '-'.
        if (field.size() < width) {
            std::size_t pad = width - field.size();
            if (left)
                field.append(pad, ' ');
            else
                field.insert(0, pad, ' ');
        }
        if (result.size() + field.size() > maxBytes) {
            out.clear();
            return ScriptErrorCode::OutOfMemory;
        }
        result += field;
    }
    if (result.size() > maxBytes) {
        out.clear();
        return ScriptErrorCode::OutOfMemory;
    }
    out = std::move(result);
    return 0;
}
