/*
 * Converts between calendar dates, times of day and the script's Double date value, and formats
 * such a value as text. EncodeScriptDate and DecodeScriptDate go through DaysFromCivil and
 * CivilFromDays, which count days from 1970-01-01, and shift by kEpochOffset into the script's day
 * count. Split separates the whole days from the fraction, which DecodeScriptTime turns into
 * milliseconds. IncScriptMonth and FormatScriptDateTime decode the value first and fail when its
 * year leaves 1 to 9999, and ScriptNow encodes the local clock through the same encoders.
 */
#include "script/engine/ScriptDates.h"

#include "platform/base/Sjis.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace script_engine {

namespace {
constexpr std::int64_t kEpochOffset = 25569; // 1899-12-30 is 25569 days before 1970-01-01
constexpr double kMsPerDay = 86400000.0;

bool IsLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// Expects m in 1 to 12, which the callers check first; only February depends on the year, e.g.
// 1900 is not leap (divisible by 100) while 2000 is.
int DaysInMonth(std::int64_t y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d)
{
    // March is taken as the first month so the leap day falls at the end of a year: January and
    // February count toward the year before, e.g. 2000-01-15 gives y 1999.
    y -= m <= 2;
    // Rounds toward minus infinity so negative years fall into the right 400-year era of 146097
    // days.
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yoe = y - era * 400;
    // Day within the March-based year: (153 * mp + 2) / 5 is the number of days before month mp,
    // e.g. 0 for March and 31 for April.
    std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day count from 0000-03-01 to 1970-01-01, so 1970-01-01 yields 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, int& m, int& d)
{
    // Inverse of DaysFromCivil: rebases z to 0000-03-01, finds the era and the year within it (the
    // divisions by 1460, 36524 and 146096 take out the leap days), then the March-based month and
    // day, and finally moves January and February to the next year.
    z += 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t doe = z - era * 146097;
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = yoe + era * 400;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y += m <= 2;
}

// The date part and the time fraction of a value.
bool Split(double value, std::int64_t& days, double& fraction)
{
    // Non-finite values and magnitudes above 3.0e6 fail, which keeps the cast to std::int64_t
    // defined.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6) return false;
    double whole = std::trunc(value);
    days = static_cast<std::int64_t>(whole);
    // Truncates toward zero and keeps the remainder positive: -1.25 gives days -1 and fraction
    // 0.25, so the time counts forward from midnight for negative values too.
    fraction = std::fabs(value - whole);
    return true;
}
} // namespace

bool EncodeScriptDate(std::int32_t year, std::int32_t month, std::int32_t day, double& value)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
    // Worked value: 1970-01-01 gives 0 + 25569 = 25569, and 1899-12-30 gives 0.
    value = static_cast<double>(DaysFromCivil(year, month, day) + kEpochOffset);
    return true;
}

bool EncodeScriptTime(std::int32_t hour, std::int32_t minute, std::int32_t second, std::int32_t ms, double& value)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || ms < 0 || ms > 999)
        return false;
    // Milliseconds of the day over 86400000, e.g. 12:00:00.000 gives 43200000 / 86400000 = 0.5.
    value = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + ms) / kMsPerDay;
    return true;
}

bool DecodeScriptDate(double value, int& year, int& month, int& day)
{
    std::int64_t days = 0;
    double fraction = 0.0;
    if (!Split(value, days, fraction)) return false;
    std::int64_t y = 0;
    // Subtracting kEpochOffset turns the script's day count back into days since 1970-01-01.
    CivilFromDays(days - kEpochOffset, y, month, day);
    if (y < 1 || y > 9999) return false;
    year = static_cast<int>(y);
    return true;
}

void DecodeScriptTime(double value, int& hour, int& minute, int& second, int& ms)
{
    std::int64_t days = 0;
    double fraction = 0.0;
    std::int64_t total = 0;
    // A value that Split rejects decodes as 00:00:00.000.
    if (Split(value, days, fraction)) total = std::llround(fraction * kMsPerDay);
    // Rounding can reach a whole day, e.g. a fraction of 0.9999999999 gives 86400000 ms; holding
    // it at 23:59:59.999 keeps hour below 24.
    if (total >= 86400000) total = 86399999;
    hour = static_cast<int>(total / 3600000);
    minute = static_cast<int>(total / 60000 % 60);
    second = static_cast<int>(total / 1000 % 60);
    ms = static_cast<int>(total % 1000);
}

bool IncScriptMonth(double value, std::int32_t months, double& result)
{
    int year = 0, month = 0, day = 0;
    if (!DecodeScriptDate(value, year, month, day)) return false;
    // Months counted from year 0, so the addition carries across years: 2024-01-31 plus 1 gives
    // total 24289, then y 2024 and m 2.
    std::int64_t total = static_cast<std::int64_t>(year) * 12 + (month - 1) + months;
    // Floor division keeps m within 1 to 12 when total is negative.
    std::int64_t y = total >= 0 ? total / 12 : (total - 11) / 12;
    int m = static_cast<int>(total - y * 12) + 1;
    if (y < 1 || y > 9999) return false;
    // The day is clipped to the target month: in the example 31 becomes 29 for February 2024.
    int d = std::min(day, DaysInMonth(y, m));
    double date = 0.0;
    // Cannot fail here, since y was range-checked and d clipped to the month.
    EncodeScriptDate(static_cast<std::int32_t>(y), m, d, date);
    double fraction = std::fabs(value - std::trunc(value));
    // Reapplies the time fraction with the sign of the date, so Split on the result gives back the
    // same fraction.
    result = date >= 0 ? date + fraction : date - fraction;
    return true;
}

bool FormatScriptDateTime(std::string_view format, double value, std::string& out)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    if (!DecodeScriptDate(value, year, month, day)) return false;
    DecodeScriptTime(value, hour, minute, second, ms);
    // Writes v in decimal, padded to two digits only when pad is set: 5 gives "5" or "05".
    auto two = [](int v, bool pad) {
        std::string t = std::to_string(v);
        if (pad && t.size() < 2) t.insert(t.begin(), '0');
        return t;
    };
    std::string result;
    // Set by an h field so that a following m or mm prints minutes; literal text between them
    // leaves it set, so in "hh:mm" the mm is minutes, while any other field clears it.
    bool afterHour = false;
    std::size_t k = 0;
    while (k < format.size()) {
        unsigned char c = static_cast<unsigned char>(format[k]);
        // A Shift-JIS lead byte and the byte after it are copied as one character, so a trail byte
        // is never read as a field letter.
        if (IsSjisLead(c) && k + 1 < format.size()) {
            result.append(format.substr(k, 2));
            k += 2;
            continue;
        }
        if (c == '\'' || c == '"') {
            // Scans to the matching quote, stepping over double-byte characters; an unclosed quote
            // copies the rest of the format and k passes the end.
            std::size_t end = k + 1;
            while (end < format.size() && format[end] != static_cast<char>(c)) {
                end += IsSjisLead(static_cast<unsigned char>(format[end])) && end + 1 < format.size() ? 2 : 1;
            }
            result.append(format.substr(k + 1, std::min(end, format.size()) - k - 1));
            k = end + 1;
            continue;
        }
        auto low = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
        char lower = low(static_cast<char>(c));
        std::size_t run = 1;
        while (k + run < format.size() && low(format[k + run]) == lower) ++run;
        switch (lower) {
        case 'y':
            // y and yy give the last two digits; three or more letters give the year padded to
            // four digits, e.g. 987 becomes 0987.
            if (run <= 2) {
                result += two(year % 100, true);
            } else {
                std::string t = std::to_string(year);
                result += std::string(4 - std::min<std::size_t>(4, t.size()), '0') + t;
            }
            afterHour = false;
            break;
        case 'm':
            result += two(afterHour ? minute : month, run >= 2);
            afterHour = false;
            break;
        case 'd':
            result += two(day, run >= 2);
            afterHour = false;
            break;
        case 'h':
            result += two(hour, run >= 2);
            afterHour = true;
            break;
        case 'n':
            result += two(minute, run >= 2);
            afterHour = false;
            break;
        case 's':
            result += two(second, run >= 2);
            afterHour = false;
            break;
        default:
            // Any other character is copied together with its repeats.
            result.append(format.substr(k, run));
            break;
        }
        k += run;
    }
    out = std::move(result);
    return true;
}

double ScriptNow()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm local{};
    localtime_r(&ts.tv_sec, &local);
    double date = 0.0, time = 0.0;
    EncodeScriptDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date);
    // tm_sec can be 60 at a leap second, which the time encoder refuses; the milliseconds come
    // from tv_nsec and so lie in 0 to 999.
    EncodeScriptTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), static_cast<std::int32_t>(ts.tv_nsec / 1000000), time);
    return date + time;
}

std::string InvalidDateMessage() { return Utf8ToSjis("日付が正しくありません"); }
std::string InvalidTimeMessage() { return Utf8ToSjis("時刻が正しくありません"); }

} // namespace script_engine
