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

// The Object Pascal conversions. StrToFloat: blanks and control characters around, a sign,
// digits with an optional '.', an optional exponent; false for any other text (the empty one
// too) and for a value beyond the range of a double.
bool ScriptStrToFloat(std::string_view text, double& value);
// StrToInt: blanks and tabs before, none after, a sign, then decimal digits, or hexadecimal ones
// after '$', 'x' or '0x', octal after '&', binary after '%' (up to 32 bits, two's complement);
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

// The Format routine: %[index:][-][width][.precision]type with d, u, x (upper case), f (2
// decimals by default), e (precision significant digits, default 15, exponent with sign and at
// least three digits), g, n (',' between thousands), m (money: as n, then "$"), s and %%. Index,
// width and precision may be '*', which takes the next argument (an Integer); an index places the
// argument that the fields after it go on from; a width below zero counts by its size, a
// precision below zero is none. Halves round away from zero. Returns 0 with the text in out;
// -32759 with the message "書式 'FORMAT' が引数と合いません" in out when a % field does not fit
// its argument, an argument or index is missing, or a field is %p; -32758 when the result would
// pass maxBytes.
int FormatScriptText(std::string_view format, const std::vector<ScriptFormatArg>& args, std::string& out,
                     std::size_t maxBytes = 64u << 20);
