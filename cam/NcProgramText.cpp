/*
 * Builds the text pieces of a saved NC program. CopyActiveNcLines filters a temporary file's lines
 * by their three-digit key and splits them at backslashes; the path and dialog helpers pick by
 * parmExt, taking 0 for any value outside 0..3; the header lines pass the user's text through
 * NcCommentText.
 */
#include "cam/NcProgramText.h"

#include "platform/base/ProgramFolders.h"
#include "platform/base/Sjis.h"

#include <charconv>
#include <filesystem>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::vector<std::string> CopyActiveNcLines(std::string_view text, std::span<const std::uint8_t> active,
                                           bool cancelFirstM01)
{
    std::vector<std::string> lines;
    bool m01Pending = cancelFirstM01;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() < 3 || !IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[2])) continue;
        // The key's three digits give the operation number: "042G01X1" belongs to operation 42.
        const std::size_t n = static_cast<std::size_t>((line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0'));
        if (n >= active.size() || active[n] != 1) continue;
        std::string_view rest = line.substr(3);
        // Each backslash ends one NC line; the part after the last one is handled below, so the
        // M01 test sees only that part.
        for (std::size_t cut; (cut = SjisFind(rest, "\\")) != std::string_view::npos;) {
            lines.emplace_back(rest.substr(0, cut));
            rest.remove_prefix(cut + 1);
        }
        // Only the first such last part is left out; the parts before its backslashes are already
        // in the lines.
        if (m01Pending && SjisFind(rest, "M01") != std::string_view::npos) {
            m01Pending = false;
            continue;
        }
        lines.emplace_back(rest);
    }
    return lines;
}

std::string CutOffProgramPath(const std::string& mainPath, int parmExt)
{
    static constexpr const char* kSuffix[] = {"2.NC", "2.NCD", "2.DAT", "2"};
    std::filesystem::path p(mainPath);
    p.replace_extension();
    // Any parmExt outside 0..3 takes index 0: "job/A.NC" with 7 gives "job/A2.NC".
    return p.string() + kSuffix[parmExt >= 0 && parmExt <= 3 ? parmExt : 0];
}

NcSaveChoice NcSaveDialogChoice(int parmExt)
{
    static constexpr NcSaveChoice kChoices[] = {
        {"ＮＣコードファイル(*.NC)|*.NC|全てのファイル(*.*)|*.*", "NC"},
        {"ＮＣコードファイル(*.NCD)|*.NCD|全てのファイル(*.*)|*.*", "NCD"},
        {"ＮＣコードファイル(*.DAT)|*.DAT|全てのファイル(*.*)|*.*", "DAT"},
        {"全てのファイル(*.*)|*.*", ""},
    };
    return kChoices[parmExt >= 0 && parmExt <= 3 ? parmExt : 0];
}

std::string NcCommentText(std::string_view sjis)
{
    std::string text(sjis);
    // Stepping by SjisCharLength keeps the second byte of a two-byte character from being tested.
    for (std::size_t i = 0; i < text.size(); i += SjisCharLength(text, i)) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '(')
            text[i] = '[';
        else if (c == ')')
            text[i] = ']';
        else if (c == ';' || c == '%' || c < 0x20 || c == 0x7F)
            text[i] = '_';
    }
    return text;
}

std::string NcFileLine(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    // Only the file-name part goes in, converted to Shift-JIS and upper-cased before its comment
    // characters are replaced.
    return "(FILE=" + NcCommentText(SjisUpperAscii(Utf8ToSjis(name))) + ")";
}

std::string NcPostLine(std::string_view postName, std::string_view condition)
{
    const std::vector<std::string> parts = SplitStoredName(postName);
    // An empty name list gives an empty post name, and the line reads "(POST= condition)".
    return "(POST=" + NcCommentText(parts.empty() ? std::string() : parts.back()) + " " + NcCommentText(condition) +
           ")";
}

std::string NcLengthLine(double length)
{
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, length, std::chars_format::fixed, 3);
    // A failed conversion prints 0.000 instead.
    std::string number = ec == std::errc() ? std::string(buffer, end) : std::string("0.000");
    // Padded on the right to seven characters: 12.5 gives "12.500" and one space, "(LENG=12.500
    // )".
    if (number.size() < 7) number.append(7 - number.size(), ' ');
    return "(LENG=" + number + ")";
}
