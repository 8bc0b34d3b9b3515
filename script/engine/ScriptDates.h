#pragma once
// Dates and times of scripts: a Double counting days since 1899-12-30, the time of day as its
// fraction (for a negative value the date part counts back and the fraction still counts
// forward from midnight). Years 1 to 9999.
#include <cstdint>
#include <string>
#include <string_view>

namespace script_engine {

bool EncodeScriptDate(std::int32_t year, std::int32_t month, std::int32_t day, double& value);
bool EncodeScriptTime(std::int32_t hour, std::int32_t minute, std::int32_t second, std::int32_t ms, double& value);
// False for a value outside years 1 to 9999 (or not finite).
bool DecodeScriptDate(double value, int& year, int& month, int& day);
void DecodeScriptTime(double value, int& hour, int& minute, int& second, int& ms);
// The same day (or the month's last) n months later, the time kept.
bool IncScriptMonth(double value, std::int32_t months, double& result);
// y, yy (two digits), yyyy; m, mm; d, dd; h, hh; n, nn (minutes; m and mm right after an hour
// field too); s, ss; 'quoted' and "quoted" text as it stands; any other character (a
// double-byte one whole) as it stands. False for a date out of range.
bool FormatScriptDateTime(std::string_view format, double value, std::string& out);
// The clock, local time.
double ScriptNow();

std::string InvalidDateMessage();
std::string InvalidTimeMessage();

} // namespace script_engine
