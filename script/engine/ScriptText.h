#pragma once
// Numbers as script texts: the FloatToStr form, the Format routine and the text-to-number
// conversions, shared by the engine's built-in functions and by registered functions that format
// or read numbers the same way. '.' is the decimal point whatever the process locale.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// 15 significant digits with trailing zeros cut; fixed when 1e-5 <= |v| < 1e15, else a mantissa,
// 'E' and the exponent without '+' or leading zeros: 0.3, 1E20, 1E-6, 1.5E-7. "NAN", "INF", "-INF".
std::string ScriptFloatToStr(double v);

// Blanks around, a sign, digits with an optional '.', an optional exponent; the empty text is
// 0.0. False for any other text and for a value beyond the range of a double.
bool ScriptStrToFloat(std::string_view text, double& value);
// Blanks around, a sign, decimal digits or $hex / 0x hex (up to 8 digits, two's complement);
// false for anything else and for a decimal value beyond 32 bits.
bool ScriptStrToInt(std::string_view text, std::int32_t& value);

// The run-error texts of the conversions (Shift-JIS; text is quoted in them).
std::string ScriptNotRealMessage(std::string_view text);
std::string ScriptNotIntegerMessage(std::string_view text);

// One argument of the Format routine.
struct ScriptFormatArg {
    enum class Kind : std::uint8_t { Integer, Real, String, Char, Boolean };
    Kind kind = Kind::Integer;
    std::int32_t integer = 0;
    double real = 0.0;
    std::string text; // String, or the one byte of a Char
    bool boolean = false;
};

// The Format routine: %[-][width][.precision]type with d, u, x (upper case), f (2 decimals by
// default), e (precision significant digits, default 15, exponent with sign and at least three
// digits), g, n (',' between thousands), s and %%. Halves round away from zero. Returns 0 with
// the text in out; -32759 with the message "書式 'FORMAT' が引数と合いません" in out when a
// % field does not fit its argument, an argument is missing, or a field uses an index, '*', %m or
// %p; -32758 when the result would pass maxBytes.
int FormatScriptText(std::string_view format, const std::vector<ScriptFormatArg>& args, std::string& out,
                     std::size_t maxBytes = 64u << 20);
