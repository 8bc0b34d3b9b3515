#pragma once
// The input box's reader of typed values: numbers (optionally a diameter "d25"), coordinate
// pairs, and arithmetic expressions that are evaluated and shown back before they count. Plain
// C++; the Qt dialog only shows what these functions answer.
#include <cstdint>
#include <optional>
#include <string>

// What ParseInput made of a text.
enum ParseOutcome : int {
    ParseRejected = 0,  // refused; error holds the message (empty: nothing asked, Enter does nothing)
    ParseAccepted = 1,  // value (number) or x, y (pair) hold the input
    ParseEvaluated = 2, // an expression was evaluated: text now holds the result to show back
};

// The longest input the box reads as a number or a pair, and the longest number inside an
// expression.
inline constexpr std::size_t MaxNumberInput = 255;
inline constexpr std::size_t MaxExpressionNumber = 31;
// The longest text (bytes) that InputText holds.
inline constexpr std::size_t MaxInputText = 1023;
// Values above this are refused; there is no lower bound.
inline constexpr double MaxInputValue = 100000.0;

// The box's messages, shown in its title.
inline constexpr const char* MsgNoValue = "数値未入力";
inline constexpr const char* MsgBadCharacter = "不正な文字が混じっています";
inline constexpr const char* MsgCommaInNumber = "単項入力なのに \",\" があります";
inline constexpr const char* MsgNoCommaInPair = "２項入力なのに \",\" がありません";
inline constexpr const char* MsgCannotEvaluate = "演算できません";
inline constexpr const char* MsgValueTooLarge = "入力許容値オーバー";

// Evaluates an arithmetic expression of numbers (digits with an optional fraction), + - * / and
// parentheses; '*' and '/' bind tighter, both left-associative; a sign only at the start of an
// expression or just after '('; a divisor of exactly 0 gives 0. Nothing when it cannot be read.
std::optional<double> EvaluateExpression(const std::string& text);

// Reads the text the way the box's flags ask (InputNumber a number, InputPair a pair; a number
// wins when both are set). On ParseEvaluated the text is replaced by the evaluated value(s), and x
// holds the value of a number expression. error receives the message of a refusal.
int ParseInput(std::string& text, std::int32_t inputFlags, double& x, double& value, double& y,
               std::string& error);

// "%.10f" with trailing zeros and a bare point cut, independent of the locale.
std::string FormatEvaluated(double v);
