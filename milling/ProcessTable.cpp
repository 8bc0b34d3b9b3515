/*
 * Resets process entries to the unused state and renders the named processes as a fixed-column
 * text list. Each process line and step line is assembled in Shift-JIS bytes, so PadRight and
 * PadLeft count bytes. The line is converted to UTF-8 only as it is pushed.
 */
#include "milling/ProcessTable.h"

#include "core/Numbers.h"
#include "milling/ToolTable.h"
#include "platform/base/Sjis.h"

void ClearProcess(ProcessRecord& process)
{
    process.ProcName.fill('\0');
    process.ToolNo.fill(0);
    process.Rapid.fill(0);
    process.Depth.fill(0);
    process.G99.fill(0);
    process.TopOn.fill(0);
    for (NameSlot& mac : process.Mac) mac.fill('\0');
}

void ClearAllProcesses(MillPostRecord& post)
{
    for (ProcessRecord& process : post.Processes) ClearProcess(process);
}

std::vector<std::string> MillProcessListLines(std::string_view caption, const MillPostRecord& post)
{
    std::vector<std::string> lines;
    lines.push_back("    ZRCAD32 POST PROCESSOR PROCESS LIST (" + std::string(caption) + ")");
    lines.emplace_back();
    lines.push_back(" NO  NAME SEQ   T     SPEC        R     FAC  G99 ∇ MACRO");
    const std::string rule(71, '-');
    lines.push_back(rule);
    for (int i = 0; i < kMillProcesses; ++i) {
        const ProcessRecord& p = post.Processes[i];
        const std::string name = SlotText(p.ProcName);
        // Unnamed entries are skipped, but the listed number is the entry's own, so gaps in the
        // numbering remain.
        if (name.empty()) continue;
        lines.push_back(SjisToUtf8(FormatInteger(i + 1, 3) + " " + PadRight(name, 20)));
        for (int k = 0; k < kProcessSteps; ++k) {
            const int tool = ToolIndexOfNumber(p.ToolNo[k]);
            // This is a break, not a continue: steps after the first step without a tool are not
            // listed, even if they name one.
            if (tool < 0) break;
            const std::string line = "           " + FormatInteger(k + 1, 2) + "  " + FormatInteger(p.ToolNo[k], 3) +
                                     "  " + PadRight(ToolDisplayName(tool, post), 10) + "  " +
                                     PadLeft(FormatFixed(p.Rapid[k], 2), 5) + "  " +
                                     PadLeft(FormatFixed(p.Depth[k], 2), 5) + "  " + std::to_string(p.G99[k]) + "  " +
                                     std::to_string(p.TopOn[k]) + "  " + PadRight(SlotText(p.Mac[k]), 20);
            lines.push_back(SjisToUtf8(line));
        }
        lines.push_back(rule);
    }
    return lines;
}
