#pragma once
// Small helpers every part of the workstation uses: paths below the program folder, the number
// formats of dialogs and reports, the warning box, half-width/full-width conversion of
// Shift-JIS text, cleaning of imported texts, a busy wait and the outcode of a point against a
// box.
//
// Texts handed in and out of the half/full-width and control-character helpers are Shift-JIS
// bytes; messages and paths are UTF-8. Results are returned by value.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/UserServices.h"

// ---- Paths ----

// ProgramFolder + sub folder + file name. A sub folder naming one of the fixed folders ("WORK",
// "Draw\BackUp\", "script\" ...) is spelt as that folder is on disk; backslashes become '/'.
// The folder is created when absent. The file name is appended as it stands.
std::string ProgramPath(std::string_view subFolder, std::string_view fileName = {});
// The file of a symbol name (Shift-JIS, as stored in a drawing) in SymbolFolder; backslashes in
// the name are separators, and the name is matched without regard to case when the exact name is
// absent.
std::string SymbolPath(std::string_view symbolName);

// ---- Numbers ----

// code 0 "%i", 1 "%1i", 2 "%02i", 3 "%03i"; any other code returns the previous result.
std::string FormatInteger(int value, int widthCode);
// codes 0..4 give that many decimals, any other code 5; locale-independent.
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
// skipped), 0 when the text starts with no number. Locale-independent.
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

// ---- Messages ----

// Beep, then a message box with text (UTF-8), caption MessageCaption, OK and the warning icon.
MsgResult ShowWarning(std::string_view text);

// ---- Half-width and full-width Shift-JIS ----

// 32..126 and 0xA0..0xDF give their full-width Shift-JIS code; anything else is unchanged.
std::uint16_t ToFullWidthChar(std::uint16_t code);
// Two-byte characters copied, each single-byte character replaced by its full-width form (high
// byte first); single bytes without a full-width form are copied as they are.
std::string ToFullWidthText(std::string_view text);
// The first character 32..126, then 0xA0..0xDF, whose full-width form is code; else its low byte.
std::uint8_t ToHalfWidthChar(std::uint16_t code);
// Every two-byte character replaced by ToHalfWidthChar of its code.
void ToHalfWidthText(std::string& text);

// ---- Cleaning texts ----

// Ends the text at its first control character (below 0x20, or 0x7F), stepping over two-byte
// characters.
void CutAtControlChar(std::string& text);
// The characters of source up to, not including, its first control character.
std::string CopyUpToControlChar(std::string_view source);
// Exactly n bytes: the first n bytes of source, padded with NULs when it is shorter.
std::string TruncateMbcs(std::string_view source, std::size_t n);
// n blanks, n limited to 0..255.
std::string Blanks(int n);

// ---- Others ----

void SwapDoubles(double& a, double& b);
// Loops until the millisecond tick count has advanced by at least ms; returns the elapsed ms.
std::uint32_t BusyWait(std::uint32_t ms);
// 1 when x < left, 2 when x > right, plus 4 when y < bottom, 8 when y > top (y grows upwards).
int ClipOutcode(double left, double top, double right, double bottom, double x, double y);
