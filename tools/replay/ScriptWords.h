#pragma once
// The words of a drawing-script line and the numbers in them. A line is UTF-8; words are
// separated by blanks or tabs; a word in double quotes may hold blanks (inside it \" is a quote
// and \\ a backslash). Numbers are read without any locale.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A script line that cannot be used; the replay reports it with the line's number.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The words of a line; empty for an empty line and for a comment (first non-blank '#').
std::vector<std::string> SplitScriptLine(std::string_view line);

// A decimal real as std::from_chars reads it, the whole word, finite.
double ParseReal(std::string_view word);
// A decimal integer (with an optional '-') or a hexadecimal one with "0x"; the whole word.
long long ParseInteger(std::string_view word);
// ParseInteger within lo..hi; `what` names the value in the message.
long long ParseIntegerIn(std::string_view word, long long lo, long long hi, std::string_view what);
