/*
 * Reads the input box's text as a number, a coordinate pair or an arithmetic expression.
 * ParseInput checks the characters and the length first. For a number it then evaluates an
 * expression or reads the leading number leniently; for a pair it splits the text and reads each
 * part through ReadPart. An evaluated result is written back into the text and reported as
 * ParseEvaluated, so the box can show it and a second Enter reads it as plain numbers.
 */
#include "engine/InputParser.h"

#include "engine/CommandTypes.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

// The leading number of a text as the lenient standard conversion reads it: blanks, a sign,
// digits with an optional fraction; 0 when there is none.
double LenientReal(const std::string& s)
{
    // Only blanks before the sign are skipped. "  -2.5mm" reads -2.5, "abc" and "." read 0, and a
    // value past the double range reads as HUGE_VAL, which callers then refuse as non-finite.
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::string digits;
    bool any = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') digits += s[i++], any = true;
    if (i < s.size() && s[i] == '.') {
        digits += s[i++];
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') digits += s[i++], any = true;
    }
    if (!any) return 0.0;
    double v = 0.0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v, std::chars_format::fixed);
    if (r.ec == std::errc::result_out_of_range) v = HUGE_VAL;
    return negative ? -v : v;
}

bool IsOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/'; }

// An operator after the first character, or a parenthesis anywhere, makes a part an expression
// (so "(5)" is evaluated, not read as 0).
bool IsExpression(const std::string& s)
{
    // A leading sign alone is not an operator: "-5" is read as a plain number, while "5-3" and
    // "(5)" are expressions.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '(' || s[i] == ')') return true;
        if (i > 0 && IsOperator(s[i])) return true;
    }
    return false;
}

// Recursive descent over the tokens of one expression.
class Evaluator {
public:
    // The evaluator keeps a reference to the text, so the text must outlive it; EvaluateExpression
    // keeps the text alive for its single Run.
    explicit Evaluator(const std::string& text) : text_(text) {}

    std::optional<double> Run()
    {
        Next();
        double v = Expression();
        // Leftover tokens make the expression invalid: "(2) 3" stops at the 3 and is refused. An
        // infinite result is refused too.
        if (error_ || token_ != Token::End || !std::isfinite(v)) return std::nullopt;
        return v;
    }

private:
    enum class Token { Number, Additive, Multiplicative, Open, Close, End, Invalid };

    // Reads one token at pos_. A number is digits with an optional fraction and never carries a
    // sign, and any other character becomes Invalid, which Factor turns into an error.
    void Next()
    {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
        if (pos_ >= text_.size()) {
            token_ = Token::End;
            return;
        }
        char c = text_[pos_];
        if (c == '(' || c == ')') {
            token_ = c == '(' ? Token::Open : Token::Close;
            ++pos_;
        } else if (c == '*' || c == '/') {
            token_ = Token::Multiplicative;
            op_ = c;
            ++pos_;
        } else if (c == '+' || c == '-') {
            token_ = Token::Additive;
            op_ = c;
            ++pos_;
        } else if (c >= '0' && c <= '9') {
            std::size_t start = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
            if (pos_ < text_.size() && text_[pos_] == '.') {
                ++pos_;
                while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
            }
            token_ = Token::Number;
            if (pos_ - start > MaxExpressionNumber) {
                error_ = true;
                number_ = 0.0;
                return;
            }
            auto r = std::from_chars(text_.data() + start, text_.data() + pos_, number_, std::chars_format::fixed);
            if (r.ec != std::errc()) error_ = true;
        } else {
            token_ = Token::Invalid;
        }
    }

    double Expression()
    {
        // A sign is allowed only at the start of an expression or right after an opening
        // parenthesis, because Factor re-enters here. So "(-3)" is read, but "2*-3" is an error.
        double sign = 1.0;
        if (token_ == Token::Additive) {
            sign = op_ == '-' ? -1.0 : 1.0;
            Next();
        }
        double v = sign * Term();
        // Additive operators bind left to right: "10-2-3" gives 5.
        while (!error_ && token_ == Token::Additive) {
            char op = op_;
            Next();
            double t = Term();
            v = op == '+' ? v + t : v - t;
        }
        return v;
    }

    double Term()
    {
        // Multiplication and division bind tighter than addition: "2+3*4" gives 14.
        double v = Factor();
        while (!error_ && token_ == Token::Multiplicative) {
            char op = op_;
            Next();
            double f = Factor();
            if (error_) return 0.0;
            // Division by zero gives 0, not an error: "5/0" evaluates to 0.
            if (op == '*')
                v *= f;
            else
                v = f == 0.0 ? 0.0 : v / f;
        }
        return v;
    }

    double Factor()
    {
        if (token_ == Token::Number) {
            double v = number_;
            Next();
            return v;
        }
        if (token_ == Token::Open) {
            Next();
            double v = Expression();
            // A missing closing parenthesis, as in "(1+2", is an error.
            if (token_ != Token::Close) {
                error_ = true;
                return 0.0;
            }
            Next();
            return v;
        }
        error_ = true;
        return 0.0;
    }

    const std::string& text_;
    std::size_t pos_ = 0;
    Token token_ = Token::End;
    char op_ = 0;
    double number_ = 0.0;
    bool error_ = false;
};

// Reads one part of a number or pair input: an expression is evaluated (evaluated set), a plain
// number read leniently and checked against the upper bound.
bool ReadPart(const std::string& part, double& out, bool& evaluated, std::string& error)
{
    // The evaluated flag is only ever set, never cleared, so one evaluated part in a pair makes
    // ParseInput show back both parts.
    if (IsExpression(part)) {
        auto v = EvaluateExpression(part);
        if (!v) {
            error = MsgCannotEvaluate;
            return false;
        }
        out = *v;
        evaluated = true;
        return true;
    }
    out = LenientReal(part);
    if (out > MaxInputValue || !std::isfinite(out)) {
        error = MsgValueTooLarge;
        return false;
    }
    return true;
}

} // namespace

std::optional<double> EvaluateExpression(const std::string& text)
{
    return Evaluator(text).Run();
}

std::string FormatEvaluated(double v)
{
    // Formats in fixed notation with ten decimals, then trims trailing zeros and the point: 2.5
    // gives "2.5" and 14 gives "14". The buffer holds the longest fixed double, and a failed
    // conversion gives an empty string.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 10);
    std::string s(buf, r.ec == std::errc() ? r.ptr : buf);
    if (s.find('.') != std::string::npos) {
        while (s.size() > 1 && s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

int ParseInput(std::string& text, std::int32_t inputFlags, double& x, double& value, double& y, std::string& error)
{
    error.clear();
    std::string s = text;
    bool diameter = false;
    // A leading d or D halves a plain number, so "d10" gives 5. An expression or a pair ignores
    // the mark.
    if (!s.empty() && (s[0] == 'd' || s[0] == 'D')) {
        diameter = true;
        s.erase(0, 1);
    }
    if (s.empty()) {
        error = MsgNoValue;
        return ParseRejected;
    }
    for (char c : s) {
        // Besides the blank, the allowed characters are the ASCII range from '(' to '9':
        // parentheses, the four operators, comma, point and digits.
        if (!(c == ' ' || (c >= 0x28 && c <= 0x39))) {
            error = MsgBadCharacter;
            return ParseRejected;
        }
    }
    // Neither a number nor a pair asked: Enter does nothing (an empty text or a stray character
    // has been refused above all the same).
    if (!(inputFlags & (InputNumber | InputPair))) return ParseRejected;
    if (s.size() > MaxNumberInput) {
        error = MsgValueTooLarge;
        return ParseRejected;
    }

    if (inputFlags & InputNumber) {
        if (s.find(',') != std::string::npos) {
            error = MsgCommaInNumber;
            return ParseRejected;
        }
        bool evaluated = false;
        double v = 0.0;
        if (IsExpression(s)) {
            if (!ReadPart(s, v, evaluated, error)) return ParseRejected;
            x = v;
            // The evaluated number goes to x, not value, and the text becomes its formatted form.
            // The second Enter then reads that text as a plain number into value.
            text = FormatEvaluated(v);
            return ParseEvaluated;
        }
        v = LenientReal(s);
        if (diameter) v /= 2.0;
        value = v;
        if (v > MaxInputValue || !std::isfinite(v)) {
            error = MsgValueTooLarge;
            return ParseRejected;
        }
        return ParseAccepted;
    }

    // A coordinate pair: split at the first comma, else at the first blank.
    std::size_t cut = s.find(',');
    // Without a comma the first blank splits the text: "3 4" gives x 3 and y 4. With a comma, "3,4
    // 5" gives y 4, because the blank inside that part is read leniently.
    if (cut == std::string::npos) cut = s.find(' ');
    if (cut == std::string::npos) {
        error = MsgNoCommaInPair;
        return ParseRejected;
    }
    // Only an empty part is refused; a part of blanks reads leniently as 0.
    std::string first = s.substr(0, cut);
    std::string second = s.substr(cut + 1);
    bool evaluated = false;
    if (first.empty()) {
        error = MsgNoValue;
        return ParseRejected;
    }
    if (!ReadPart(first, x, evaluated, error)) return ParseRejected;
    if (second.empty()) {
        error = MsgNoValue;
        return ParseRejected;
    }
    if (!ReadPart(second, y, evaluated, error)) return ParseRejected;
    // For example, "10,(2+3)" sets x to 10 and y to 5 and shows back "10,5".
    if (evaluated) {
        text = FormatEvaluated(x) + "," + FormatEvaluated(y);
        return ParseEvaluated;
    }
    return ParseAccepted;
}
