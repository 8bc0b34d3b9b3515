/*
 * Turns Shift-JIS script text into tokens, one per call of Lexer::Next. Next calls Read, which
 * first runs SkipSpace over blanks and comments, records the token's start offset and then hands
 * over by the first byte to Identifier, Number, Hex or Literal, or to its own punctuation switch.
 * The reading position p_ is the only state these steps share, and each step moves it past what it
 * has taken. Once an End or Error token has come out, Next keeps it and gives it back on every
 * later call. Tokenize collects that stream into a vector, and LineAndColumn turns a token's byte
 * offset into a line and column for messages.
 */
#include "script/engine/ScriptLexer.h"

#include "platform/base/Sjis.h"
#include "script/engine/ScriptErrors.h"

#include <charconv>
#include <string_view>
#include <unordered_map>

namespace script_engine {

namespace {

// Keys are upper case, so a lookup must go through UpperKey first. The table is built once, on the
// first call. Words mapped to Tok::Refused still come out as tokens, so whatever reads them
// decides how to reject them.
const std::unordered_map<std::string, Tok>& Words()
{
    static const std::unordered_map<std::string, Tok> words = {
        {"AND", Tok::And}, {"ARRAY", Tok::Array}, {"BEGIN", Tok::Begin}, {"CASE", Tok::Case},
        {"CONST", Tok::Const}, {"DIV", Tok::Div}, {"DO", Tok::Do}, {"DOWNTO", Tok::Downto},
        {"ELSE", Tok::Else}, {"END", Tok::EndWord}, {"EXCEPT", Tok::Except}, {"FINALLY", Tok::Finally},
        {"FOR", Tok::For}, {"FUNCTION", Tok::Function}, {"IF", Tok::If}, {"MOD", Tok::Mod},
        {"NOT", Tok::Not}, {"OF", Tok::Of}, {"OR", Tok::Or}, {"PROCEDURE", Tok::Procedure},
        {"PROGRAM", Tok::Program}, {"RECORD", Tok::Record}, {"REPEAT", Tok::Repeat}, {"THEN", Tok::Then},
        {"TO", Tok::To}, {"TRY", Tok::Try}, {"TYPE", Tok::Type}, {"UNTIL", Tok::Until},
        {"USES", Tok::Uses}, {"VAR", Tok::Var}, {"WHILE", Tok::While}, {"XOR", Tok::Xor},
        // Classes, pointers, sets, files, units and jumps.
        {"WITH", Tok::Refused}, {"CLASS", Tok::Refused}, {"OBJECT", Tok::Refused},
        {"CONSTRUCTOR", Tok::Refused}, {"DESTRUCTOR", Tok::Refused}, {"INHERITED", Tok::Refused},
        {"PROPERTY", Tok::Refused}, {"IS", Tok::Refused}, {"AS", Tok::Refused}, {"NIL", Tok::Refused},
        {"SET", Tok::Refused}, {"IN", Tok::Refused}, {"RAISE", Tok::Refused}, {"GOTO", Tok::Refused},
        {"LABEL", Tok::Refused}, {"FILE", Tok::Refused}, {"UNIT", Tok::Refused},
        {"INTERFACE", Tok::Refused}, {"IMPLEMENTATION", Tok::Refused}, {"ASM", Tok::Refused},
        // Shifts.
        {"SHL", Tok::Refused}, {"SHR", Tok::Refused},
    };
    return words;
}

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Gives -1 for any byte that is not a hex digit, and the digit loops in Hex and Literal stop on
// that.
int HexValue(unsigned char c)
{
    if (IsDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

// Steps over one character at p: two bytes for a lead byte with its trail byte.
std::size_t Lexer::Step(std::size_t p) const
{
    // A lead byte at the very end, or one followed by a byte that is not a trail byte, moves only
    // one byte. Moving over the pair keeps a trail byte such as '}' (0x7D lies within the trail
    // range) from being taken as the end of a comment.
    if (IsSjisLead(At(p)) && More(p + 1) && IsSjisTrail(At(p + 1))) return p + 2;
    return p + 1;
}

namespace {
Token FaultToken(int code, std::size_t pos)
{
    Token tok;
    tok.kind = Tok::Error;
    tok.error = code;
    tok.pos = pos;
    return tok;
}

} // namespace

// Skips blanks and comments; false with fault set when a comment is not closed.
bool Lexer::SkipSpace(Token& fault)
{
    // The loop repeats because blanks and comments may come one after another. Every byte up to '
    // ' counts as blank, control bytes included.
    for (;;) {
        while (More(p_) && At(p_) <= ' ') ++p_;
        if (!More(p_)) return true;
        unsigned char c = At(p_);
        if (c == '{') {
            std::size_t start = p_;
            std::size_t q = p_ + 1;
            while (More(q) && At(q) != '}') q = Step(q);
            // The text ended before a '}': the fault points at the opening brace, not at the end
            // of the text.
            if (!More(q)) {
                fault = FaultToken(ScriptErrorCode::BadComment, start);
                return false;
            }
            p_ = q + 1;
        } else if (c == '(' && At(p_ + 1) == '*' && More(p_ + 1)) {
            std::size_t start = p_;
            std::size_t q = p_ + 2;
            while (More(q) && !(At(q) == '*' && More(q + 1) && At(q + 1) == ')')) q = Step(q);
            if (!More(q)) {
                fault = FaultToken(ScriptErrorCode::BadComment, start);
                return false;
            }
            p_ = q + 2;
        } else if (c == '/' && More(p_ + 1) && At(p_ + 1) == '/') {
            std::size_t q = p_ + 2;
            while (More(q) && At(q) != '\n') q = Step(q);
            p_ = q;
        } else {
            return true;
        }
    }
}

Token Lexer::Next()
{
    // From here on p_ no longer moves, so a caller that reads past the end keeps getting the same
    // End or Error.
    if (stopped_) return last_;
    Token tok = Read();
    if (tok.kind == Tok::End || tok.kind == Tok::Error) {
        stopped_ = true;
        last_ = tok;
    }
    return tok;
}

Token Lexer::Read()
{
    Token fault;
    if (!SkipSpace(fault)) return fault;
    Token tok;
    // The offset is taken after skipping blanks and comments, so it points at the token's first
    // byte.
    tok.pos = p_;
    if (!More(p_)) {
        tok.kind = Tok::End;
        return tok;
    }
    unsigned char c = At(p_);
    if (IsLetter(c)) return Identifier(tok);
    if (IsDigit(c)) return Number(tok);
    if (c == '$') return Hex(tok);
    if (c == '\'' || c == '#') return Literal(tok);
    auto one = [&](Tok kind, std::size_t len) {
        tok.kind = kind;
        p_ += len;
        return tok;
    };
    // At the end of the text d is 0, so the two-character checks below fail and the one-character
    // token is chosen.
    unsigned char d = More(p_ + 1) ? At(p_ + 1) : 0;
    switch (c) {
    case '+': return one(Tok::Plus, 1);
    case '-': return one(Tok::Minus, 1);
    case '*': return one(Tok::Star, 1);
    case '/': return one(Tok::Slash, 1);
    case '=': return one(Tok::Equal, 1);
    case '<':
        if (d == '>') return one(Tok::NotEqual, 2);
        if (d == '=') return one(Tok::LessEqual, 2);
        return one(Tok::Less, 1);
    case '>':
        if (d == '=') return one(Tok::GreaterEqual, 2);
        return one(Tok::Greater, 1);
    case '(': return one(Tok::LParen, 1);
    case ')': return one(Tok::RParen, 1);
    case '[': return one(Tok::LBracket, 1);
    case ']': return one(Tok::RBracket, 1);
    case ',': return one(Tok::Comma, 1);
    case ';': return one(Tok::Semicolon, 1);
    case ':':
        if (d == '=') return one(Tok::Assign, 2);
        return one(Tok::Colon, 1);
    case '.':
        if (d == '.') return one(Tok::DotDot, 2);
        return one(Tok::Dot, 1);
    case '^':
    case '@': return one(Tok::Refused, 1); // pointers
    // Any other byte, including every byte of 0x80 or above outside strings and comments, is a
    // BadCharacter fault at that byte.
    default: return FaultToken(ScriptErrorCode::BadCharacter, p_);
    }
}

// Takes letters, digits and '_'. For example "begin" and "Begin" both give the key "BEGIN" and so
// Tok::Begin, while text keeps the spelling as written.
Token Lexer::Identifier(Token& tok)
{
    std::size_t q = p_;
    while (More(q) && (IsLetter(At(q)) || IsDigit(At(q)))) ++q;
    tok.text = std::string(t_.substr(p_, q - p_));
    tok.key = UpperKey(tok.text);
    p_ = q;
    auto w = Words().find(tok.key);
    tok.kind = w != Words().end() ? w->second : Tok::Ident;
    return tok;
}

Token Lexer::Number(Token& tok)
{
    std::size_t q = p_;
    while (More(q) && IsDigit(At(q))) ++q;
    bool real = false;
    // A point counts only when a digit follows it, so "1..5" gives Integer, DotDot, Integer and
    // "1." gives Integer, Dot.
    if (More(q + 1) && At(q) == '.' && IsDigit(At(q + 1))) {
        real = true;
        ++q;
        while (More(q) && IsDigit(At(q))) ++q;
    }
    // An 'e' counts as an exponent only when digits follow it, after an optional sign. In "2e+"
    // the position stays on the 'e', which then fails the letter check below.
    if (More(q) && (At(q) == 'e' || At(q) == 'E')) {
        std::size_t e = q + 1;
        if (More(e) && (At(e) == '+' || At(e) == '-')) ++e;
        if (More(e) && IsDigit(At(e))) {
            real = true;
            q = e;
            while (More(q) && IsDigit(At(q))) ++q;
        }
    }
    std::string digits(t_.substr(p_, q - p_));
    p_ = q;
    // A number directly followed by a letter, as in "12abc", is a SyntaxError at the letter.
    if (More(p_) && IsLetter(At(p_))) return FaultToken(ScriptErrorCode::SyntaxError, p_);
    if (!real) {
        // A decimal integer: within 32 bits an Integer, beyond a Real.
        std::int64_t v = 0;
        bool big = false;
        // The loop stops as soon as the value passes the 32-bit maximum, so the 64-bit value
        // cannot overflow. For example "2147483648" sets big and is then read in full as a Real.
        for (char ch : digits) {
            v = v * 10 + (ch - '0');
            if (v > 2147483647) {
                big = true;
                break;
            }
        }
        if (!big) {
            tok.kind = Tok::Integer;
            tok.integer = static_cast<std::int32_t>(v);
            return tok;
        }
        tok.bigInteger = true;
    }
    tok.kind = Tok::Real;
    // Digits, '.' and an exponent only; read without the process locale.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), tok.real);
    // A value beyond double range, such as "1e999", is OutOfRange at the number's start.
    if (ec != std::errc() || end != digits.data() + digits.size()) return FaultToken(ScriptErrorCode::OutOfRange, tok.pos);
    return tok;
}

// Takes up to eight hex digits after '$', and a ninth gives a SyntaxError at the '$'. The value is
// read as 32 bits with a sign, so "$FFFFFFFF" is -1. A '$' with no digits is a BadCharacter.
Token Lexer::Hex(Token& tok)
{
    std::size_t q = p_ + 1;
    std::uint64_t v = 0;
    int n = 0;
    while (More(q) && HexValue(At(q)) >= 0) {
        v = v * 16 + static_cast<std::uint64_t>(HexValue(At(q)));
        ++q;
        if (++n > 8) return FaultToken(ScriptErrorCode::SyntaxError, p_);
    }
    if (n == 0) return FaultToken(ScriptErrorCode::BadCharacter, p_);
    p_ = q;
    tok.kind = Tok::Integer;
    tok.integer = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return tok;
}

// 'text', #n and #$n written without blanks between them.
Token Lexer::Literal(Token& tok)
{
    // Pieces are joined while the next byte is a quote or '#', so 'a'#13#10'b' is one String of
    // four bytes. A blank between pieces ends the literal.
    std::string bytes;
    for (;;) {
        unsigned char c = At(p_);
        if (!More(p_)) break;
        if (c == '\'') {
            std::size_t start = p_;
            std::size_t q = p_ + 1;
            for (;;) {
                // A quoted piece may not cross a line break or the end of the text: BadString at
                // its opening quote.
                if (!More(q) || At(q) == '\n' || At(q) == '\r') return FaultToken(ScriptErrorCode::BadString, start);
                if (At(q) == '\'') {
                    // A doubled quote inside the piece stands for one quote: 'it''s' gives it's.
                    if (More(q + 1) && At(q + 1) == '\'') {
                        bytes += '\'';
                        q += 2;
                        continue;
                    }
                    ++q;
                    break;
                }
                std::size_t next = Step(q);
                bytes.append(t_.substr(q, next - q));
                q = next;
            }
            p_ = q;
        } else if (c == '#') {
            std::size_t start = p_;
            std::size_t q = p_ + 1;
            int value = 0;
            int n = 0;
            if (More(q) && At(q) == '$') {
                ++q;
                // The loop stops once the value passes 255, so a long digit run cannot overflow.
                // "#256" is then a BadString, and so is a '#' or "#$" with no digits (n is 0).
                while (More(q) && HexValue(At(q)) >= 0 && value <= 255) {
                    value = value * 16 + HexValue(At(q++));
                    ++n;
                }
            } else {
                while (More(q) && IsDigit(At(q)) && value <= 255) {
                    value = value * 10 + (At(q++) - '0');
                    ++n;
                }
            }
            if (n == 0 || value > 255) return FaultToken(ScriptErrorCode::BadString, start);
            bytes += static_cast<char>(value);
            p_ = q;
        } else {
            break;
        }
    }
    tok.kind = Tok::String;
    tok.text = std::move(bytes);
    return tok;
}



std::vector<Token> Tokenize(std::string_view text)
{
    Lexer lexer(text);
    std::vector<Token> out;
    for (;;) {
        out.push_back(lexer.Next());
        if (out.back().kind == Tok::End || out.back().kind == Tok::Error) return out;
    }
}

// Only a to z change. Bytes of 0x80 and above stay as they are, so double-byte characters are left
// untouched.
std::string UpperKey(std::string_view name)
{
    std::string key(name);
    for (char& ch : key)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return key;
}

void LineAndColumn(std::string_view text, std::size_t pos, int& line, int& column)
{
    // An offset past the end is taken as the end. Lines are counted by the '\n' bytes before pos,
    // and the column by the characters from the line's start, where a lead byte with its trail
    // byte counts once. For example, for 'c' on a line that starts with one double-byte character
    // and then 'c', the column is 2.
    if (pos > text.size()) pos = text.size();
    line = 1;
    std::size_t start = 0;
    for (std::size_t k = 0; k < pos; ++k)
        if (text[k] == '\n') {
            ++line;
            start = k + 1;
        }
    column = 1;
    std::size_t k = start;
    while (k < pos) {
        auto c = static_cast<unsigned char>(text[k]);
        if (IsSjisLead(c) && k + 1 < text.size() && IsSjisTrail(static_cast<unsigned char>(text[k + 1])))
            k += 2;
        else
            ++k;
        ++column;
    }
}

} // namespace script_engine
