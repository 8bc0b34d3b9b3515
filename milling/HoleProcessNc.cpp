/*
 * Writes the NC text of one hole operation. Every step of the process that names a known tool gets
 * a tool block: header, rapid to the first position, length offset, spindle and M words. A macro
 * step then inlines a macro file at each position. Any other step writes one canned-cycle line
 * followed by bare X/Y lines. Each block ends with a cycle cancel and the end code. All cycle
 * steps are checked first, so a zero G code refuses the whole operation. Each step writes into its
 * own MillNcSink, flushed at the end of the step, and CamPosition follows the holes.
 */
#include "milling/HoleProcessNc.h"

#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/Texts.h"
#include "milling/MillBlocks.h"
#include "milling/MillNcLines.h"
#include "milling/MillPostRecord.h"
#include "milling/ProcInfoChoice.h"
#include "milling/ToolTable.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/Sjis.h"
#include "cam/NcProgramText.h"
#include "cam/NcWords.h"
#include "cam/TrackFile.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string Printf(const char* format, long value)
{
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The canned cycle of one step: its G text and Q value for the step's depth.
struct Cycle {
    std::string g;
    double q = 0;
    bool invalid = false; // the tool's G code for the depth is 0
};

Cycle CycleOf(const ToolRecord& tool, double z)
{
    // The step's depth chooses the cycle: at or past the tool's Change depth it takes G2 and Q2,
    // otherwise G1 and Q1; e.g. Change 20 and Z -25 take G2.
    const bool deep = std::fabs(z) >= tool.Change;
    const int code = deep ? tool.G2 : tool.G1;
    Cycle c{Printf("%02li", code), deep ? tool.Q2 : tool.Q1, false};
    // Tap tools with Sync 3 or 4 get a fixed cycle text and are never marked invalid, whatever
    // their G code.
    if (tool.ToolType == 2 && tool.Sync == 3) return {"84.2", c.q, false};
    if (tool.ToolType == 2 && tool.Sync == 4) return {"284", c.q, false};
    c.invalid = code == 0;
    return c;
}

// Step k's edits of the process dialog, which supply the step's R and Z.
const ProcInfoStep& StepEdits(int k) { return TheProcInfo().Steps[static_cast<std::size_t>(k)]; }

} // namespace

void WriteNcMacro(MillNcSink& sink, std::string_view sjisName)
{
    // The macro is looked up by name plus ".MAC" in the macro folder.
    const std::filesystem::path path = ResolveStoredName(ProgramFolder(Folder::Mac), std::string(sjisName) + ".MAC");
    std::error_code ec;
    std::ifstream in;
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    std::ostringstream text;
    // An empty file is not streamed, and it then writes no lines.
    if (in.is_open() && in.peek() != std::ifstream::traits_type::eof()) text << in.rdbuf();
    // A file that is missing or cannot be read writes one error comment line in place of the
    // macro.
    if (!in.is_open() || in.bad()) {
        sink.Line('$', "(ERROR MACRO " + NcCommentText(SjisUpperAscii(sjisName)) + " NOT FOUND)");
        return;
    }
    for (const std::string& line : WholeLines(text.str())) sink.Line('$', line);
}

HoleNcResult WriteHoleProcessNc(DrawingWindow& w, int processIndex)
{
    CamJobState& job = CamState();
    const MillPostRecord& post = TheMillPost();
    // A bad index or an empty position list is refused before any check or line is written.
    if (processIndex < 0 || processIndex >= kMillProcesses || w.InputPointCount < 1) return HoleNcResult::Refused;
    const ProcessRecord& process = post.Processes[static_cast<std::size_t>(processIndex)];
    const auto count = static_cast<std::size_t>(std::min<int>(w.InputPointCount, MaxInputPoints));
    const InputPoints& p = w.InputPointList;

    // A cycle with G code 0 would rapid to the hole's bottom: nothing is written.
    for (int k = 0; k < kProcessSteps; ++k) {
        const int index = ToolIndexOfNumber(process.ToolNo[static_cast<std::size_t>(k)]);
        // Steps without a known tool and macro steps write no cycle, so they are not checked.
        if (index < 0 || process.Mac[static_cast<std::size_t>(k)][0] != '\0') continue;
        // Z is parsed from the same edit as in the write loop, so the check judges the cycle that
        // would be written.
        if (CycleOf(post.Tools[static_cast<std::size_t>(index)], ParseSmallReal(StepEdits(k).Z.text)).invalid) {
            ShowWarning(kInvalidCycleCode);
            return HoleNcResult::Refused;
        }
    }

    // Rapids are drawn magenta at Z level 0 and red at any other level.
    const std::uint32_t rapidColour = job.ZLevel == 0 ? kMillMagenta : kMillRed;
    bool ok = true;
    for (int k = 0; k < kProcessSteps; ++k) {
        const auto ks = static_cast<std::size_t>(k);
        const int toolNo = process.ToolNo[ks];
        const int index = ToolIndexOfNumber(toolNo);
        // A step with no known tool writes no block.
        if (index < 0) continue;
        const ToolRecord& tool = post.Tools[static_cast<std::size_t>(index)];
        MillNcSink sink(HoleLineKey(job.OperationCount, k, toolNo));
        WriteToolHeader(sink, index);
        // Each block first rapids to the first position.
        sink.Line('$', "G90G00X" + NcX(w, p.x[0]) + "Y" + NcY(w, p.y[0]));
        WriteLengthOffset(w, sink, index);
        sink.Line('$', Printf("S%li", ToolSpeed(tool)));
        const bool tap = tool.ToolType == 2;
        // For tap tools, Sync chooses the spindle line: 1 writes M29, 2 writes M135, 3 and 4 write
        // M03 as a '$' line. Every other case writes M03 tagged '{'.
        if (tap && tool.Sync == 1)
            sink.Line('$', "M29");
        else if (tap && tool.Sync == 2)
            sink.Line('$', "M135");
        else if (tap && (tool.Sync == 3 || tool.Sync == 4))
            sink.Line('$', "M03");
        else
            sink.Line('{', "M03");
        if (tool.MCode != 0) sink.Line('{', Printf("M%02li", tool.MCode));

        const std::string macro = SlotText(process.Mac[ks]);
        if (!macro.empty()) {
            // In a macro step the first track starts at the machining origin; each position then
            // gets an absolute move followed by the whole macro text.
            AddTrack(w, TrackRapid, rapidColour, job.MachiningOriginX, job.MachiningOriginY, p.x[0], p.y[0], 0);
            job.CamPositionX = p.x[0];
            job.CamPositionY = p.y[0];
            for (std::size_t i = 0; i < count; ++i) {
                sink.Line('$', "G90X" + NcX(w, p.x[i]) + "Y" + NcY(w, p.y[i]));
                AddTrack(w, TrackRapid, rapidColour, job.CamPositionX, job.CamPositionY, p.x[i], p.y[i], 0);
                WriteNcMacro(sink, macro);
                job.CamPositionX = p.x[i];
                job.CamPositionY = p.y[i];
            }
        } else {
            const double z = ParseSmallReal(StepEdits(k).Z.text);
            const double r = ParseSmallReal(StepEdits(k).R.text);
            const Cycle cycle = CycleOf(tool, z);
            // The single cycle line carries G98 or G99, the cycle, R, Z and the feed, and acts at
            // the first position, which the tool is already over; the other positions follow as
            // bare X/Y lines.
            std::string line = Printf("G%li", process.G99[ks] ? 99 : 98) + "G" + cycle.g + "R" + FormatNcNumber(w, r) +
                               "Z" + FormatNcNumber(w, z) + Printf("F%li", ToolFeed(tool));
            // Q is written only when it is positive.
            if (cycle.q > 0) line += "Q" + FormatNcNumber(w, cycle.q);
            sink.Line('$', line);
            // A hole is drawn red when Z reaches the work thickness or the Z level is not 0; e.g.
            // with thickness 10, Z -10 counts as through.
            const bool through = z <= -job.WorkThickness || job.ZLevel != 0;
            const std::uint32_t holeColour = through ? kMillRed : kMillMagenta;
            const double radius = tool.Dia / 2;
            AddTrack(w, TrackRapid, rapidColour, job.MachiningOriginX, job.MachiningOriginY, p.x[0], p.y[0], 0);
            AddTrack(w, TrackDottedCircle, holeColour, p.x[0], p.y[0], radius, 0, 0);
            job.CamPositionX = p.x[0];
            job.CamPositionY = p.y[0];
            for (std::size_t i = 1; i < count; ++i) {
                sink.Line('$', "X" + NcX(w, p.x[i]) + "Y" + NcY(w, p.y[i]));
                AddTrack(w, TrackRapid, rapidColour, job.CamPositionX, job.CamPositionY, p.x[i], p.y[i], 0);
                AddTrack(w, TrackDottedCircle, holeColour, p.x[i], p.y[i], radius, 0, 0);
                job.CamPositionX = p.x[i];
                job.CamPositionY = p.y[i];
            }
        }
        // The cycle cancel and return to the initial Z are written after macro steps as well.
        sink.Line('$', "G80Z" + FormatNcNumber(w, post.InitZ));
        for (const MillSlot& end : post.ParmD)
            if (end[0] != '\0') sink.Line('}', SlotText(end));
        // A failed flush marks the result, but the remaining steps are still written.
        if (!sink.Flush()) ok = false;
    }
    return ok ? HoleNcResult::Written : HoleNcResult::WriteFailed;
}
