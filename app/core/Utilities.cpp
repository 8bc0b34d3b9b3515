/*
 * Implements the shared helpers: program paths, number formatting and parsing, dates, the warning
 * box, half/full-width Shift-JIS conversion, control-character cleaning, a busy wait and a clip
 * outcode. The real-number parsers all go through LeadingReal, so lenient and strict conversion
 * agree on what a number looks like, while StrictInteger relies on std::from_chars alone.
 * FormatInteger keeps its last result in g_integerText, and an unknown width code returns that
 * result. The two width tables are indexed directly by ToFullWidthChar and searched linearly by
 * ToHalfWidthChar, so both directions share one mapping.
 */
#include "app/core/Utilities.h"

#include "app/core/Settings.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/Sjis.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <system_error>

// ---- Paths ----

std::string ProgramPath(std::string_view subFolder, std::string_view fileName)
{
    // An empty ProgramFolder setting falls back to the data root, so paths resolve before the
    // settings are loaded.
    std::string base = Settings().ProgramFolder.empty() ? DataRootFolder() : Settings().ProgramFolder;
    if (base.back() != '/') base += '/';
    std::string sub;
    // A recognised fixed folder name is replaced by that folder's spelling on disk; any other name
    // is normalised by hand below.
    if (auto fixed = FixedFolderByName(subFolder)) {
        sub = std::string(FolderName(*fixed)) + "/";
    } else {
        // Backslashes become '/', leading slashes are dropped and one trailing slash is added, so
        // "\Draw\X" gives "Draw/X/".
        for (char c : subFolder) sub += c == '\\' ? '/' : c;
        while (!sub.empty() && sub.front() == '/') sub.erase(sub.begin());
        if (!sub.empty() && sub.back() != '/') sub += '/';
    }
    std::string path = base + sub;
    // The folder is created only when a sub folder was given, so ProgramPath("", "a.txt") just
    // appends the name to the base and creates nothing.
    if (!sub.empty()) EnsureFolder(path);
    if (!fileName.empty()) path += fileName;
    return path;
}

std::string SymbolPath(std::string_view symbolName)
{
    return ResolveStoredName(Settings().SymbolFolder, symbolName).string();
}

// ---- Numbers ----

namespace {
// Shared by every FormatInteger call; holds the text of the last successful format.
std::string g_integerText;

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
    // std::from_chars rejects a leading '+', so the sign is only stepped over here and stripped
    // again before conversion.
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    }
    // At least one digit is needed on either side of the point: ".5" is accepted as 0.5, while "."
    // or "-" alone give length 0.
    if (digits == 0) return 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        std::size_t expDigits = 0;
        while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j, ++expDigits;
        // The exponent is taken only when digits follow it, so "1e" has length 1 and "1e+" leaves
        // the 'e' unread.
        if (expDigits > 0) i = j;
    }
    std::string_view num = t.substr(0, i);
    if (!num.empty() && num.front() == '+') num.remove_prefix(1);
    double v = 0;
    auto r = std::from_chars(num.data(), num.data() + num.size(), v);
    // Out of range is classified from the text: a '-' after the exponent marks underflow, so
    // "1e-400" gives 0, "1e400" gives HUGE_VAL and "-1e400" gives -HUGE_VAL.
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
    case 0:
    case 1:
        std::snprintf(buf, sizeof buf, "%i", value);
        break;
    case 2:
        std::snprintf(buf, sizeof buf, "%02i", value);
        break;
    case 3:
        std::snprintf(buf, sizeof buf, "%03i", value);
        break;
    default:
        // An unknown code does not format: FormatInteger(7, 2) gives "07", and a following
        // FormatInteger(5, 9) returns "07" again.
        return g_integerText;
    }
    g_integerText = buf;
    return g_integerText;
}

std::string FormatFixed(double value, int decimalsCode)
{
    // Any code outside 0..4, negative ones included, means 5 decimals; std::to_chars keeps the
    // decimal point independent of the locale.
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
    // Without a point, zeros are significant, so "100" stays unchanged.
    if (text.find('.') == std::string::npos) return;
    // "12.500" becomes "12.5"; "3.000" loses its zeros and then the point, giving "3".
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
    // Blanks before the number are skipped and any text after it is ignored: "  12.5mm" gives
    // 12.5, "abc" gives 0.
    if (LeadingReal(SkipBlanks(text), v) == 0) return 0.0;
    return v;
}

double ParseRealInRange(std::string_view text, double min, double max, double def)
{
    double v = LenientReal(text);
    // A text without a number gives 0, which is still checked against the range, so with min 1 it
    // yields def.
    return min <= v && v <= max ? v : def;
}

bool StrictInteger(std::string_view text, int& value)
{
    std::string_view t = TrimBlanks(text);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    // After one '+' has been removed, a second one is rejected here, because from_chars would
    // otherwise fail on it and "++5" must not pass.
    if (t.empty() || t.front() == '+') return false;
    int v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole trimmed text must be consumed and fit an int: "12x" and "99999999999" both fail.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
    value = v;
    return true;
}

bool StrictReal(std::string_view text, double& value)
{
    std::string_view t = TrimBlanks(text);
    double v = 0;
    std::size_t n = LeadingReal(t, v);
    // The number must fill the trimmed text and be finite: "1e" stops after 1 and fails, and
    // "1e400" becomes infinite and fails.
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
    // Only the upper bound is checked, so negative integers pass; 64001 or a non-integer gives 0.
    return v > 64000 ? 0 : v;
}

double ParseSmallReal(std::string_view text)
{
    double v = LenientReal(text);
    return -32000.0 <= v && v <= 32000.0 ? v : 0.0;
}

double RoundTo4Decimals(double value)
{
    // Half a unit of the fourth decimal is added away from zero before truncation: 1.23456 becomes
    // 1.23461, then 12346.1 truncates to 12346, giving 1.2346.
    double v = value >= 0 ? value + 0.00005 : value - 0.00005;
    return std::trunc(v * 10000.0) * 0.0001;
}

// ---- Dates ----

std::string FormatDate(int year, int month, int day)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", year, month, day);
    return buf;
}

bool ParseDate(std::string_view text, int& year, int& month, int& day)
{
    std::string_view t = TrimBlanks(text);
    int parts[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        std::size_t len = 0;
        while (len < t.size() && t[len] >= '0' && t[len] <= '9') ++len;
        // The year takes 1 to 4 digits, month and day 1 or 2, so a five-digit year or an empty
        // part fails before any range check.
        if (len == 0 || len > (k == 0 ? 4u : 2u)) return false;
        std::from_chars(t.data(), t.data() + len, parts[k]);
        t.remove_prefix(len);
        if (k < 2) {
            if (t.empty() || t.front() != '/') return false;
            t.remove_prefix(1);
        }
    }
    // Anything after the day, such as a trailing slash, makes the text invalid.
    if (!t.empty()) return false;
    int y = parts[0], m = parts[1], d = parts[2];
    if (y < 1 || m < 1 || m > 12 || d < 1) return false;
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule: a year divisible by 100 but not by 400 is not a leap year, so February
    // keeps 28 days.
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    int maxDay = kDays[m - 1] + (m == 2 && leap ? 1 : 0);
    if (d > maxDay) return false;
    year = y;
    month = m;
    day = d;
    return true;
}

// ---- Messages ----

MsgResult ShowWarning(std::string_view text)
{
    // The beep sounds before the box appears, since MessageBox is modal.
    Services().Beep();
    return Services().MessageBox(std::string(text), MsgButtons::Ok, MsgIcon::Warning, Settings().MessageCaption);
}

// ---- Half-width and full-width ----

namespace {
// Full-width Shift-JIS forms of ASCII 32..126.
constexpr std::array<std::uint16_t, 95> kFullAscii{
    0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166, 0x8169, 0x816A, 0x8196, 0x817B, 0x8143,
    0x817C, 0x8144, 0x815E, 0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256, 0x8257, 0x8258,
    0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197, 0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265,
    0x8266, 0x8267, 0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E, 0x826F, 0x8270, 0x8271, 0x8272,
    0x8273, 0x8274, 0x8275, 0x8276, 0x8277, 0x8278, 0x8279, 0x816D, 0x818F, 0x816E, 0x814F, 0x8151, 0x8165,
    0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287, 0x8288, 0x8289, 0x828A, 0x828B, 0x828C, 0x828D,
    0x828E, 0x828F, 0x8290, 0x8291, 0x8292, 0x8293, 0x8294, 0x8295, 0x8296, 0x8297, 0x8298, 0x8299, 0x829A,
    0x816F, 0x8162, 0x8170, 0x8150};
// Full-width forms of the half-width katakana bytes 0xA0..0xDF.
constexpr std::array<std::uint16_t, 64> kFullKana{
    0x8140, 0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8383,
    0x8385, 0x8387, 0x8362, 0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E, 0x8350,
    0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A,
    0x836B, 0x836C, 0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E, 0x8380, 0x8381, 0x8382,
    0x8384, 0x8386, 0x8388, 0x8389, 0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B};
} // namespace

std::uint16_t ToFullWidthChar(std::uint16_t code)
{
    // Indexed by offset into the tables, so a code is mapped only when it falls in one of the two
    // ranges.
    if (code >= 32 && code <= 126) return kFullAscii[code - 32];
    if (code >= 0xA0 && code <= 0xDF) return kFullKana[code - 0xA0];
    return code;
}

std::string ToFullWidthText(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The two bytes of a double-byte character are copied as a pair, so its trail byte is
        // never taken as a single character; a lead byte at the very end is treated as a single
        // byte.
        if (IsSjisLead(c) && i + 1 < text.size()) {
            out += text[i];
            out += text[++i];
            continue;
        }
        std::uint16_t w = ToFullWidthChar(c);
        // ToFullWidthChar returns its input unchanged when there is no full-width form, which is
        // how unmapped bytes are detected.
        if (w == c) { // no full-width form: the byte as it is
            out += static_cast<char>(c);
            continue;
        }
        out += static_cast<char>(w >> 8);
        out += static_cast<char>(w & 0xFF);
    }
    return out;
}

std::uint8_t ToHalfWidthChar(std::uint16_t code)
{
    // The ASCII table is searched first, so a code found in both tables maps to the ASCII
    // character.
    for (int c = 32; c <= 126; ++c)
        if (kFullAscii[c - 32] == code) return static_cast<std::uint8_t>(c);
    for (int c = 0xA0; c <= 0xDF; ++c)
        if (kFullKana[c - 0xA0] == code) return static_cast<std::uint8_t>(c);
    // A code in neither table collapses to its low byte, so each double-byte character becomes
    // exactly one byte.
    return static_cast<std::uint8_t>(code & 0xFF);
}

void ToHalfWidthText(std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsSjisLead(c) && i + 1 < text.size()) {
            std::uint16_t code = static_cast<std::uint16_t>(c << 8 | static_cast<unsigned char>(text[i + 1]));
            out += static_cast<char>(ToHalfWidthChar(code));
            ++i;
            continue;
        }
        out += static_cast<char>(c);
    }
    text = std::move(out);
}

// ---- Cleaning texts ----

namespace {
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

std::size_t FirstControl(std::string_view t)
{
    for (std::size_t i = 0; i < t.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(t[i]);
        // The trail byte of a double-byte character is skipped and never tested as a control
        // character.
        if (IsSjisLead(c) && i + 1 < t.size()) {
            ++i;
            continue;
        }
        if (IsControl(c)) return i;
    }
    return t.size();
}
} // namespace

void CutAtControlChar(std::string& text) { text.resize(FirstControl(text)); }

std::string CopyUpToControlChar(std::string_view source) { return std::string(source.substr(0, FirstControl(source))); }

std::string TruncateMbcs(std::string_view source, std::size_t n)
{
    std::string out(source.substr(0, n));
    // Pads with NULs up to n: "abc" with n 5 gives "abc" followed by two NULs; a longer source is
    // cut at exactly n bytes.
    out.resize(n, '\0');
    return out;
}

std::string Blanks(int n)
{
    if (n < 0) n = 0;
    if (n > 255) n = 255;
    return std::string(static_cast<std::size_t>(n), ' ');
}

// ---- Others ----

void SwapDoubles(double& a, double& b)
{
    double t = a;
    a = b;
    b = t;
}

namespace {
std::uint32_t TickCount()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace

std::uint32_t BusyWait(std::uint32_t ms)
{
    std::uint32_t start = TickCount();
    std::uint32_t elapsed = 0;
    do {
        // The unsigned subtraction stays correct when the millisecond counter wraps around; the
        // loop returns at least ms, and for ms 0 after a single reading.
        elapsed = TickCount() - start;
    } while (elapsed < ms);
    return elapsed;
}

int ClipOutcode(double left, double top, double right, double bottom, double x, double y)
{
    int code = 0;
    // x sets at most one of 1 and 2; points on an edge count as inside, so a point left of the box
    // and above it gives 1 + 8 = 9.
    if (x < left)
        code = 1;
    else if (x > right)
        code = 2;
    if (y < bottom) code += 4;
    if (y > top) code += 8;
    return code;
}
