#pragma once
// What the kernel probes share: their two kinds of error, decimal numbers read from the command
// line or a file, words split at blanks, and numbers printed in the probes' output form.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace probe {

// Raised for usage errors: message on stderr, status 2.
struct UsageError {
    std::string message;
};

// Raised for internal failures: message on stderr, status 1.
struct InternalError {
    std::string message;
};

// A finite decimal number, the whole word.
inline double ParseNumber(const std::string& word)
{
    if (word.empty())
        throw UsageError{"'' is not a number"};
    const char* text = word.c_str();
    // Decimal only: strtod would also take hexadecimal and "inf"/"nan".
    const char* digits = text + (text[0] == '+' || text[0] == '-' ? 1 : 0);
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        throw UsageError{"'" + word + "' is not a decimal number"};
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(value))
        throw UsageError{"'" + word + "' is not a finite number"};
    return value;
}

// The words of the text, split at spaces, tabs and line ends.
inline std::vector<std::string> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// The number with 15 significant digits; -0 prints as 0.
inline std::string NumberText(double x)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", x + 0.0);
    return text;
}

} // namespace probe
