#pragma once
// Splits a script text (Shift-JIS bytes) into tokens. Comments are { }, (* *) and // to the end
// of the line; strings are 'quoted' ('' is one quote) and #n / #$nn characters written next to
// each other; a double-byte character is stepped over whole inside strings and comments.
// Outside them a byte of 0x80 or above is a bad character.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace script_engine {

enum class Tok : std::uint8_t {
    End,     // end of the text
    Error,   // a lexical fault: code in Token::error
    Ident,
    Integer, // a decimal number within 32 bits, or a $hex number
    Real,    // a number with a point or an exponent, or a decimal integer beyond 32 bits
    String,  // a string or character literal
    Plus, Minus, Star, Slash, Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual,
    LParen, RParen, LBracket, RBracket, Comma, Semicolon, Colon, Assign, Dot, DotDot,
    // Reserved words.
    And, Array, Begin, Case, Const, Div, Do, Downto, Else, EndWord, Except, Finally, For,
    Function, If, Mod, Not, Of, Or, Procedure, Program, Record, Repeat, Then, To, Try, Type,
    Until, Uses, Var, While, Xor,
    // Words and signs of what the language leaves out (classes, pointers, sets, files, units,
    // jumps): refused wherever they stand.
    Refused,
};

struct Token {
    Tok kind = Tok::End;
    std::size_t pos = 0;  // byte offset in the text
    std::string text;     // identifier as written; bytes of a string literal
    std::string key;      // identifier in upper case
    std::int32_t integer = 0;
    double real = 0.0;
    bool bigInteger = false; // a decimal integer literal beyond 2147483647 (a Real)
    int error = 0;
};

// Reads the tokens of a text one by one. After the End token or an Error token it gives that
// token again.
class Lexer {
public:
    explicit Lexer(std::string_view text) : t_(text) {}
    Token Next();

private:
    unsigned char At(std::size_t k) const { return k < t_.size() ? static_cast<unsigned char>(t_[k]) : 0; }
    bool More(std::size_t k) const { return k < t_.size(); }
    std::size_t Step(std::size_t p) const;
    bool SkipSpace(Token& fault);
    Token Read();
    Token Identifier(Token& tok);
    Token Number(Token& tok);
    Token Hex(Token& tok);
    Token Literal(Token& tok);

    std::string_view t_;
    std::size_t p_ = 0;
    bool stopped_ = false;
    Token last_;
};

// The tokens of text, ending with one End token, or with an Error token at the first fault.
std::vector<Token> Tokenize(std::string_view text);

// ASCII upper case of an identifier.
std::string UpperKey(std::string_view name);

// A trail byte of a Shift-JIS double-byte character.
constexpr bool IsSjisTrail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// Line and column (1-based) of a byte offset; a double-byte character is one column.
void LineAndColumn(std::string_view text, std::size_t pos, int& line, int& column);

} // namespace script_engine
