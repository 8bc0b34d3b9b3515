/*
 * Splits a drawing-script line into words and reads numbers from those words, throwing ScriptError
 * with the offending word quoted. SplitScriptLine walks the line once by index. Blanks separate
 * words, a '#' as the first non-blank turns the whole line into a comment, and a double-quoted
 * word is copied with its escapes undone. Each number reader uses std::from_chars, so the whole
 * word must be consumed and no locale is involved. ParseIntegerIn adds a range check on top of
 * ParseInteger.
 */
#include "tools/replay/ScriptWords.h"

#include <charconv>
#include <cmath>

namespace {

// The carriage return counts as a blank, so a line from a CRLF file leaves no stray '\r' on its
// last word.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Quoted(std::string_view word) { return "\"" + std::string(word) + "\""; }

} // namespace

std::vector<std::string> SplitScriptLine(std::string_view line)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n && Blank(line[i])) ++i;
    // Only a '#' before any word makes a comment; a '#' later in the line is an ordinary character
    // of a word.
    if (i < n && line[i] == '#') return words;
    while (i < n) {
        if (Blank(line[i])) {
            ++i;
            continue;
        }
        std::string word;
        // A pair of quotes with nothing between them gives an empty word, which an unquoted word
        // can never be.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    if (i >= n || (line[i] != '"' && line[i] != '\\'))
                        throw ScriptError("a backslash in a quoted word must be followed by \" or \\");
                    word += line[i++];
                } else {
                    word += c;
                }
            }
            if (!closed) throw ScriptError("a quoted word is not closed");
            // A closing quote followed directly by another character, as in "ab"c, is rejected, so
            // a quoted word always ends at a blank or at the line's end.
            if (i < n && !Blank(line[i])) throw ScriptError("a quoted word must be followed by a blank");
        } else {
            while (i < n && !Blank(line[i])) {
                if (line[i] == '"') throw ScriptError("a quote inside a word");
                word += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

double ParseReal(std::string_view word)
{
    double value = 0.0;
    const char* first = word.data();
    const char* last = first + word.size();
    // std::from_chars takes no leading '+', so "+1" fails; "inf" and "nan" parse but then fail the
    // isfinite check.
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || !std::isfinite(value)) throw ScriptError("not a number: " + Quoted(word));
    return value;
}

long long ParseInteger(std::string_view word)
{
    std::string_view digits = word;
    bool negative = false;
    if (!digits.empty() && digits.front() == '-') {
        negative = true;
        digits.remove_prefix(1);
    }
    int base = 10;
    // The prefix needs at least one digit after it: "0x" alone stays base 10, reads "0" and fails
    // at the 'x'. "-0x1F" gives -31.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    unsigned long long magnitude = 0;
    const char* first = digits.data();
    const char* last = first + digits.size();
    const auto [end, ec] = std::from_chars(first, last, magnitude, base);
    // Capping the magnitude at 2^62 keeps both the cast and the negation in range:
    // 0x4000000000000000 is accepted, and one more is not. An empty word or a lone '-' fails
    // through digits.empty().
    if (digits.empty() || ec != std::errc() || end != last || magnitude > (1ULL << 62))
        throw ScriptError("not an integer: " + Quoted(word));
    const long long value = static_cast<long long>(magnitude);
    return negative ? -value : value;
}

long long ParseIntegerIn(std::string_view word, long long lo, long long hi, std::string_view what)
{
    // The check is inclusive: with lo 0 and hi 6, "6" passes and "7" throws a message naming what,
    // the range and the word.
    const long long value = ParseInteger(word);
    if (value < lo || value > hi)
        throw ScriptError(std::string(what) + " out of range " + std::to_string(lo) + ".." + std::to_string(hi) + ": " +
                          Quoted(word));
    return value;
}
