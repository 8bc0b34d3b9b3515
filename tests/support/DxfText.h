#pragma once
// DXF files written by hand in tests: each group as "code value", groups separated by '|'.
#include <string>
#include <string_view>

// A DXF text from "code value" lines: "0 LINE|8 A|10 1.5" (values may hold blanks after the first).
inline std::string Dxf(std::string_view pairs, std::string_view eol = "\r\n")
{
    std::string out;
    std::size_t start = 0;
    while (start <= pairs.size()) {
        std::size_t end = pairs.find('|', start);
        if (end == std::string_view::npos) end = pairs.size();
        const std::string_view pair = pairs.substr(start, end - start);
        const std::size_t blank = pair.find(' ');
        std::string code(pair.substr(0, blank));
        code.insert(0, code.size() < 3 ? 3 - code.size() : 0, ' ');
        out += code;
        out += eol;
        out += blank == std::string_view::npos ? std::string_view() : pair.substr(blank + 1);
        out += eol;
        start = end + 1;
    }
    return out;
}
