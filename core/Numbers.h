#pragma once
// Numbers as the dialogs and reports show and read them: fixed formats, trimmed decimals, the
// lenient and strict conversions of edit fields, rounding, and the one date format. Every
// conversion is independent of the user's locale. Results are returned by value.
#include <string>
#include <string_view>

// code 0 and 1 "%i", 2 "%02i", 3 "%03i"; any other code "%i" as well.
std::string FormatInteger(int value, int widthCode);
// codes 0..4 give that many decimals, any other code 5.
std::string FormatFixed(double value, int decimalsCode);
// FormatFixed, then TrimTrailingZeros.
std::string FormatFixedTrimmed(double value, int decimalsCode);
// When the text holds '.', removes trailing '0's, and the '.' when it is reached.
void TrimTrailingZeros(std::string& text);
// The leading number of text (0 when none); the value when min <= value <= max, else def.
double ParseRealInRange(std::string_view text, double min, double max, double def);
// The text as a decimal integer, 0 when it is not one or when it is above 64000.
int ParseSmallInt(std::string_view text);
// The leading number of text; 0 outside -32000..32000.
double ParseSmallReal(std::string_view text);
// Rounds to 4 decimals, halves away from zero.
double RoundTo4Decimals(double value);

// The lenient conversion of dialogs: the leading number of the text (blanks before it are
// skipped), 0 when the text starts with no number.
double LenientReal(std::string_view text);
// The strict conversions of dialogs: the whole text (surrounding blanks allowed) must be a
// decimal integer within 32 bits / a finite real.
bool StrictInteger(std::string_view text, int& value);
bool StrictReal(std::string_view text, double& value);
// The messages of the strict conversions: "'<text>' は整数ではありません",
// "'<text>' は浮動小数点数ではありません".
std::string NotIntegerMessage(std::string_view text);
std::string NotRealMessage(std::string_view text);

// ---- Dates ----
// One fixed format, whatever the locale: "yyyy/mm/dd".
std::string FormatDate(int year, int month, int day);
// Parses "yyyy/mm/dd" (one- or two-digit month and day accepted); false when it is no valid date.
bool ParseDate(std::string_view text, int& year, int& month, int& day);
