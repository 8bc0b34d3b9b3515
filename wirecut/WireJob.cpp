#include "wirecut/WireJob.h"

#include "engine/CommandEngine.h"
#include "engine/EngineScreen.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "model/Geometry.h"
#include "engine/NeighbourServices.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"
#include "view/Snap.h"
#include "cam/CamJob.h"
#include "cam/CamOperations.h"
#include "wirecut/CutPanelState.h"
#include "wirecut/CutPostRecord.h"
#include "cam/NcProgramText.h"
#include "cam/NcTempFiles.h"
#include "cam/SavedProgramCheck.h"
#include "wirecut/PostBlocks.h"
#include "cam/TrackFile.h"
#include "wirecut/WireJobHost.h"
#include "wirecut/WireLeftInWork.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kJobBlockA = 0, kBlockG = 6;

// The job state at its start, from the post as it is now.
void TakeJobState(CamJobState& job, const CutPostRecord& post)
{
    auto on = [](std::uint8_t v) { return static_cast<std::uint8_t>(v != 0 ? 1 : 0); };
    job.FirstOperationPending = 1;
    job.SecondFirstOperationPending = 1;
    job.CamMode = 1;
    job.ArcLeadIn = on(post.ParmArcIn);
    job.OffsetOutput = on(post.ParmOfset);
    job.SequenceOutput = on(post.ParmSeqence);
    job.G92Output = on(post.ParmG92);
    job.DecimalPointOutput = on(post.ParmFloat);
    job.RadiusOutput = on(post.ParmROut);
    job.NcDigits = post.ParmFloatRound;
    job.StopLength = post.ParmStopLength;
    job.AutoMaxDiameter = post.ParmAutoMaxDia;
    job.CorelessHoleDiameter = post.ParmCoreHoleSize;
    job.CorelessStep = post.ParmCoreStep;
    job.CorelessFinish = post.ParmCoreThick;
    job.StartAngle = DegreesToRadians(post.ParmStartAngl);
    job.AutoHolesDone = 0;
    job.SequenceNumber = 10;
    job.NcHeaderLines = {};
    ClearCamOperations(job);
}

// The condition's name upper-cased in the post itself, byte for byte before its terminator.
void UpperCaseConditionName(CutSlot& slot)
{
    const std::string upper = SjisUpperAscii(SlotText(slot));
    std::memcpy(slot.data(), upper.data(), upper.size());
}

// One program: block A with the header, an empty line, the active lines of its temporary file,
// block G.
std::string AssembleProgram(DrawingWindow& w, const std::string& tempText, bool cancelFirstM01)
{
    std::string text;
    const NcSink sink = NcSink::Text(text);
    WritePostBlock(w, kJobBlockA, sink);
    sink.Line("");
    for (const std::string& line : CopyActiveNcLines(tempText, CamState().OperationActive, cancelFirstM01))
        sink.Line(line);
    WritePostBlock(w, kBlockG, sink);
    return text;
}

// Writes every program through a temporary file of its own folder; the programs replace their
// files together, all of them or none.
bool WritePrograms(const std::vector<std::pair<std::string, std::string>>& programs)
{
    std::vector<std::unique_ptr<AtomicFile>> files;
    std::vector<AtomicFile*> written;
    for (const auto& [path, text] : programs) {
        files.push_back(std::make_unique<AtomicFile>(path));
        if (!files.back()->Open() || !files.back()->Write(text)) return false;
        written.push_back(files.back().get());
    }
    return CommitTogether(written);
}

// Whether the programs the save would write, their active operations' lines read one after the
// other as the control reads them, keep the compensation within each operation
// (JudgeSavedProgram). Blocks A and G, which go round them, are left out: their prompt lines are
// asked as they are written.
bool SavedProgramsClean()
{
    for (const NcProgram program : {NcProgram::Main, NcProgram::CutOff}) {
        if (!NcTempFileOpen(program)) continue;
        const std::optional<std::string> temp = ReadNcTemp(program);
        if (!temp) continue;
        std::string text;
        for (const std::string& line : CopyActiveNcLines(*temp, CamState().OperationActive, false))
            text += line + '\n';
        if (!JudgeSavedProgram(text).Clean()) return false;
    }
    return true;
}

} // namespace

void StartWireJob(DrawingWindow& w, int event)
{
    CutPanelState& panel = CutPanel();
    if (w.CommandStep == 0) {
        const WireJobHost& host = JobHost();
        AskMachiningOrigin(w, panel, host.RunCutOpenDialog && host.RunCutOpenDialog(w));
        return;
    }
    if (w.CommandStep != 1) return;
    const CutPostRecord& post = TheCutPost();
    if (!OpenJobFiles(w, event, panel, post.ParmDivOut != 0)) return;
    TakeJobState(CamState(), post);
    ShowJobOpen(w, panel);
    StartCommand(w, WireClosedContourId);
}

void UndoOperation(DrawingWindow& w)
{
    CamJobState& job = CamState();
    const TakenBack left = TakeBackLastOperation(job);
    if (left == TakenBack::None) return;
    if (left == TakenBack::NoneLeft) {
        // Nothing active is left: the next operation is again the first of both programs.
        job.FirstOperationPending = 1;
        job.SecondFirstOperationPending = 1;
    }
    Screen().RedrawPage(w);
    StartCommand(w, RestartCommandId);
}

void SaveWireNc(DrawingWindow& w, int event)
{
    CutPostRecord& post = TheCutPost();
    // An operation that follows one leaving the wire threaded in the work would drag it through
    // the work: nothing is asked or written, and the job stays open for it to be taken back.
    if (w.CommandStep == 0 && WireDraggedToLaterOperation(CamState())) {
        ShowWarning(kWireLeftInWork);
        ReturnToCommand(w);
        return;
    }
    if (w.CommandStep == 0 && !SavedProgramsClean()) {
        ShowWarning(kCompensationLeftOn);
        ReturnToCommand(w);
        return;
    }
    const std::optional<std::string> chosen = TakeNcSavePath(w, event, CutPanel(), post.ParmExt);
    if (!chosen) return;
    const std::string& path = *chosen;
    const bool cutOff = post.ParmDivOut != 0 && NcTempFileOpen(NcProgram::CutOff);
    const std::string cutOffPath = CutOffProgramPath(path, post.ParmExt);
    if (cutOff && NcOverwriteRefused(cutOffPath)) {
        ReturnToCommand(w);
        return;
    }

    CamJobState& job = CamState();
    CutSlot& condition = post.Name[static_cast<std::size_t>(std::clamp(job.CutCondition, 0, kCutConditions - 1))];
    UpperCaseConditionName(condition);
    job.NcHeaderLines[0] = NcFileLine(path);
    job.NcHeaderLines[1] = NcPostLine(job.CutPostName, SlotText(condition));
    job.NcHeaderLines[2] = NcLengthLine(TotalCutLength());
    std::vector<std::pair<std::string, std::string>> programs;
    const std::optional<std::string> mainTemp = ReadNcTemp(NcProgram::Main);
    if (mainTemp) programs.emplace_back(path, AssembleProgram(w, *mainTemp, post.ParmFirstM01Cancel != 0));
    if (mainTemp && cutOff) {
        // The cut-off program has the same header: its file line names the main program.
        if (const std::optional<std::string> cutOffTemp = ReadNcTemp(NcProgram::CutOff))
            programs.emplace_back(cutOffPath, AssembleProgram(w, *cutOffTemp, false));
        else
            programs.clear();
    }
    if (programs.empty() || !WritePrograms(programs)) return OfferEndWithoutSave(w, CutPanel());
    EndCamJob(w, CutPanel());
}
