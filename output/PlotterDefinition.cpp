/*
 * Reads the plotter definition file and applies it to the shared plot context from Plotting(). The
 * bytes are split into lines, keyword lines set the language, step and line-type strings, and the
 * initialisation and paper blocks go out through PlotWrite. LoadPlotterDefinition must run first
 * in a plot-file run. WritePlotterExit reads the file again at the end, only for its exit block.
 */
#include "output/PlotterDefinition.h"

#include "core/Messages.h"
#include "core/Settings.h"
#include "model/Pages.h"
#include "output/PlotContext.h"
#include "output/PlotPrimitives.h"
#include "platform/base/FileHead.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/UserServices.h"

#include <algorithm>
#include <optional>

namespace {

// A longer line is split here, and its rest starts a new line; a rest that begins with '#' is then
// read as a keyword line.
constexpr std::size_t MaxLineChars = 255;    // one read of a line
constexpr std::size_t KeywordLineChars = 36; // a keyword line is cut after this many characters
constexpr std::size_t MaxDefinitionBytes = 16u << 20;
constexpr char DefinitionEtx = '\x03';
constexpr char Esc = '\x1b';

// Two blanks in a row end the line: the rest is a comment.
void CutAtTwoBlanks(std::string& line)
{
    const std::size_t at = line.find("  ");
    // The rest is replaced by a line feed, so the line still ends in one: "PU;  pen up\n" becomes
    // "PU;\n".
    if (at != std::string::npos) line = line.substr(0, at) + "\n";
}

// '[' to ESC (blocks only) and '$' to ETX.
void ControlCodes(std::string& line, bool escapes)
{
    for (char& c : line) {
        if (c == '$') c = DefinitionEtx;
        else if (escapes && c == '[') c = Esc;
    }
}

void KeywordLine(PlotContext& ctx, std::string line)
{
    // The new line feed keeps the line ended: a 40-character line keeps 36 characters plus "\n".
    if (line.size() > KeywordLineChars) line = line.substr(0, KeywordLineChars) + "\n";
    CutAtTwoBlanks(line);
    ControlCodes(line, false);
    const std::string_view l = line;
    if (l.starts_with("#COMMAND=")) {
        // Skips the 9 characters of "#COMMAND="; a name other than the three leaves the language
        // as it was.
        const std::string_view rest = l.substr(9);
        static constexpr std::string_view names[] = {"GP-GL", "HP-GL", "IP-M"};
        for (std::uint8_t i = 0; i < 3; ++i)
            if (rest.starts_with(names[i])) {
                ctx.language = i;
                break;
            }
        return;
    }
    // This is a substring match, so "#GDU=0.125" would also give 0.1 at the next test.
    if (l.find("#GDU=0.025") != std::string_view::npos) {
        ctx.unit = 0.025;
        return;
    }
    if (l.find("#GDU=0.1") != std::string_view::npos) {
        ctx.unit = 0.1;
        return;
    }
    static constexpr std::string_view sets = "LCS";
    // Matches "#xLTd=" with x one of L, C, S and d from 0 to 4. The string stored is everything
    // after '=', line feed included, with '$' made ETX but '[' left as it is.
    if (l.size() >= 6 && l[0] == '#' && sets.find(l[1]) != std::string_view::npos && l.substr(2, 2) == "LT" &&
        l[4] >= '0' && l[4] <= '4' && l[5] == '=') {
        std::array<std::string, 5>& set =
            l[1] == 'L' ? ctx.lineStrings : (l[1] == 'C' ? ctx.circleStrings : ctx.spareStrings);
        set[static_cast<std::size_t>(l[4] - '0')] = std::string(l.substr(6));
    }
}

// Writes the lines after the first that begins with opener up to the next keyword line (or, for
// the exit block, to the end); blocks other than paper blocks are cut at two blanks and get their
// control codes.
std::string Block(const std::vector<std::string>& lines, std::string_view opener, bool toEnd, bool literal)
{
    std::string out;
    auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(opener); });
    if (it == lines.end()) return out;
    for (++it; it != lines.end(); ++it) {
        std::string line = *it;
        // A block ends at the next line beginning with '#' unless it runs to the end; the exit
        // block takes later keyword lines as literal text.
        if (!toEnd && !line.empty() && line[0] == '#') break;
        if (!literal) {
            CutAtTwoBlanks(line);
            ControlCodes(line, true);
        }
        // Drops lines that are only a line feed, such as blank lines or "  note\n" after the cut.
        if (line.size() > 1) out += line;
    }
    return out;
}

std::optional<std::string> DefinitionBytes()
{
    const auto bytes = ReadFileHead(PlotterDefinitionPath().string(), MaxDefinitionBytes);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

struct PaperLimits {
    double longSide, shortSide;
};
constexpr PaperLimits PaperTable[5] = {{1184, 836}, {836, 589}, {589, 415}, {415, 292}, {292, 205}};

} // namespace

std::vector<std::string> PlotterDefinitionLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        // Only a CR directly before an LF is dropped; a lone CR stays in the line.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') c = bytes[++i];
        line += c;
        if (c == '\n' || line.size() == MaxLineChars) lines.push_back(std::move(line)), line.clear();
    }
    if (!line.empty()) lines.push_back(line + "\n");
    return lines;
}

std::filesystem::path PlotterDefinitionPath()
{
    const std::filesystem::path folder = ProgramFolder(Folder::Plotter);
    const std::string& name = Settings().PlotterFile;
    // When the file is not found the composed path is still returned, so the message can name it.
    if (const auto found = FindInFolder(folder, name)) return *found;
    return folder / name;
}

void SetPlotPaperBox(const PageRecord& page)
{
    PlotContext& ctx = Plotting();
    ctx.xmin = ctx.ymin = 5.0;
    // The minimum corner is set to 5 mm even when the paper size is invalid and the maximum is
    // left unchanged.
    if (page.paper > 4) return;
    const PaperLimits& p = PaperTable[page.paper];
    ctx.xmax = page.portrait != 0 ? p.shortSide : p.longSide;
    ctx.ymax = page.portrait != 0 ? p.longSide : p.shortSide;
}

void ApplyPlotterDefinition(std::string_view bytes, int paperSize)
{
    PlotContext& ctx = Plotting();
    // Reset before the keywords, so any type the file leaves undefined writes "ERROR".
    for (auto* set : {&ctx.lineStrings, &ctx.circleStrings, &ctx.spareStrings}) set->fill("ERROR\n");
    const std::vector<std::string> lines = PlotterDefinitionLines(bytes);
    for (const std::string& line : lines)
        if (line[0] == '#') KeywordLine(ctx, line);
    PlotWrite(Block(lines, "#INIT", false, false));
    if (paperSize >= 0 && paperSize <= 4) {
        const std::string opener = "#A" + std::to_string(paperSize);
        // Paper blocks are copied literally: no blank cut and no control-code substitution.
        PlotWrite(Block(lines, opener, false, true));
    }
}

std::string MissingDefinitionMessage()
{
    // Which file the settings name and the folder it is looked for in, so that a fresh install
    // knows what to put where.
    const std::string& name = Settings().PlotterFile;
    return "[" + PlotterDefinitionPath().string() + "] が見つかりません\nプロッター定義ファイル「" +
           (name.empty() ? std::string("（未設定）") : name) + "」を " + ProgramFolder(Folder::Plotter).string() +
           " に置くか、設定のプロッター定義ファイル名を変えて下さい。";
}

bool LoadPlotterDefinition(const DrawingModel& window, bool forHpglFile)
{
    PlotContext& ctx = Plotting();
    // Clearing the selections forces the first pen and line-type commands of the run to be
    // written.
    ctx.selectedPen = ctx.selectedL = ctx.selectedC = ctx.selectedS = PlotNothingSelected;
    const PageRecord page = CurrentPageRecord(window);
    // The paper box is set before the read, so it is set even when the file is missing.
    SetPlotPaperBox(page);
    const std::optional<std::string> bytes = DefinitionBytes();
    if (!bytes) {
        ShowWarning(MissingDefinitionMessage());
        return false;
    }
    ApplyPlotterDefinition(*bytes, page.paper);
    ctx.penX = ctx.penY = 0.0;
    ctx.penLifted = false;
    // The language is checked only after the initialisation and paper blocks have been written.
    if (forHpglFile && ctx.language != PlotHpGl) {
        Services().MessageBox("プロッター定義ファイルがＨＰ－ＧＬと違います\n出力を中止します。", MsgButtons::Ok,
                              MsgIcon::Error, Settings().MessageCaption);
        return false;
    }
    return true;
}

std::string PlotterExitBlock(std::string_view bytes) { return Block(PlotterDefinitionLines(bytes), "#EXIT", true, false); }

void WritePlotterExit(const DrawingModel&)
{
    // This goes through SelectPlotterPen, so nothing is written when pen 0 is already selected.
    SelectPlotterPen(0);
    if (const std::optional<std::string> bytes = DefinitionBytes()) PlotWrite(PlotterExitBlock(*bytes));
}
