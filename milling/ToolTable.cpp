/*
 * Provides the tool table's text helpers: resetting entries, the short label built from a per-type
 * prefix and the diameter, and the tool list. The list pads Shift-JIS byte strings into fixed
 * columns and converts each finished row to UTF-8.
 */
#include "milling/ToolTable.h"

#include "core/Numbers.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/Sjis.h"

namespace {

// One prefix for each tool type value 0..13, in the order of kToolTypeItems. ToolDisplayName
// indexes this array by ToolType.
constexpr const char* kPrefixes[kToolTypes] = {"SPOT-", "DRIL-", "TAP-", "REM-",  "BOR-",  "BORF-", "CHMF-",
                                               "ZMIL-", "EMR-",  "EMF-", "BALL-", "SMIL-", "FMIL-", "EXT-"};

std::string Int(long value, std::size_t width) { return PadLeft(std::to_string(value), width); }
std::string Fixed2(double value, std::size_t width) { return PadLeft(FormatFixed(value, 2), width); }

} // namespace

std::string PadRight(std::string_view text, std::size_t width)
{
    std::string out(text);
    // Padding counts bytes, and longer text is kept whole. Example: PadRight("DRIL-8.5", 10)
    // appends two blanks.
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

std::string PadLeft(std::string_view text, std::size_t width)
{
    std::string out(text);
    if (out.size() < width) out.insert(0, width - out.size(), ' ');
    return out;
}

void ClearTool(ToolRecord& tool)
{
    tool.ToolType = kEmptyToolType;
    tool.Dia = tool.L1 = tool.L2 = tool.Change = tool.Q1 = tool.Q2 = tool.XYStep = tool.ZStep = 0;
    tool.TCode = tool.HCode = tool.DCode = tool.MCode = tool.G1 = tool.G2 = 0;
    tool.S.fill(0);
    tool.F.fill(0);
    // The feed percentages reset to 100 rather than 0.
    tool.XYOver = tool.ZOver = 100;
    tool.Sync = 0;
}

void ClearAllTools(MillPostRecord& post)
{
    for (ToolRecord& tool : post.Tools) ClearTool(tool);
}

std::string ToolDisplayName(int index, const MillPostRecord& post)
{
    if (index < 0 || index >= kMillTools) return {};
    const ToolRecord& tool = post.Tools[index];
    if (tool.ToolType == kEmptyToolType) return {};
    const std::string dia = RealToText(tool.Dia);
    // A type of 14..254 has no prefix and shows the diameter alone. Example: type 1 with Dia 8.5
    // gives "DRIL-8.5".
    return tool.ToolType < kToolTypes ? kPrefixes[tool.ToolType] + dia : dia;
}

std::vector<std::string> MillToolListLines(std::string_view caption, const MillPostRecord& post)
{
    std::vector<std::string> lines;
    lines.push_back("           ZRCAD32 POST PROCESSOR TOOL LIST (" + std::string(caption) + ")");
    lines.emplace_back();
    lines.push_back(" NO    SPEC      T   H   M  G1  Q1    G2  Q2    S1   F1   S2   F2   S3   F3   S4   F4   S5   F5");
    const std::string rule(96, '-');
    lines.push_back(rule);
    int last = -1;
    // The list ends at the last entry that holds a tool. With every entry empty, only the title,
    // heads and rule are produced.
    for (int i = 0; i < kMillTools; ++i)
        if (post.Tools[i].ToolType != kEmptyToolType) last = i;
    for (int i = 0; i <= last; ++i) {
        const ToolRecord& t = post.Tools[i];
        // Empty entries below the last one are still listed, with a blank label and zeros.
        std::string line = FormatInteger(i + 1, 3) + " " + PadRight(ToolDisplayName(i, post), 10);
        for (long v : {long{t.TCode}, long{t.HCode}, long{t.MCode}, long{t.G1}}) line += " " + Int(v, 3);
        line += " " + Fixed2(t.Q1, 5) + " " + Int(t.G2, 3) + " " + Fixed2(t.Q2, 5);
        for (int m = 0; m < kMillMaterials; ++m) line += " " + Int(t.S[m], 4) + " " + Int(t.F[m], 4);
        lines.push_back(SjisToUtf8(line));
        // The rule follows the tools numbered 10, 20 and so on, counted by entry number.
        if ((i + 1) % 10 == 0) lines.push_back(rule);
    }
    return lines;
}
