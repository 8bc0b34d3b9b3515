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
#include "cam/CamOperations.h"
#include "wirecut/CutPanelState.h"
#include "wirecut/CutPostRecord.h"
#include "cam/NcProgramText.h"
#include "cam/NcTempFiles.h"
#include "wirecut/PostBlocks.h"
#include "cam/TrackFile.h"
#include "wirecut/WireJobHost.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kJobBlockA = 0, kBlockG = 6;

void SetLocalPosButton(bool pressed, bool enabled)
{
    if (JobHost().SetLocalPosButton) JobHost().SetLocalPosButton(pressed, enabled);
}

void SetFileCommands(bool enabled)
{
    if (JobHost().SetFileCommands) JobHost().SetFileCommands(enabled);
}

void ClearLocalOrigin(DrawingWindow& w)
{
    w.LocalOriginOn = 0;
    w.LocalOriginX = 0;
    w.LocalOriginY = 0;
    SetLocalPosButton(false, true);
}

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
    job.CamCutToLeft = 1;
    job.CamOffsetSide = 1;
    job.SequenceNumber = 10;
    job.TrackCount = 0;
    job.NcHeaderLines = {};
    ClearCamOperations(job);
}



void ReturnToCommand(DrawingWindow& w)
{
    StartCommand(w, TheCommandRecord().CamReturnCommand);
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

void EndWireJob(DrawingWindow& w)
{
    CamJobState& job = CamState();
    ClearLocalOrigin(w);
    job.CamMode = 0;
    job.TrackCount = 0;
    job.FirstOperationPending = 1;
    CloseTrackFile();
    CloseNcTempFiles();
    SetFileCommands(true);
    CutPanelState& panel = CutPanel();
    for (CutControl c : CutJobButtons()) panel.Enable(c, false);
    panel.Press(CutControl::CutGoBtn, false);
    for (CutControl c : {CutControl::CutPostEditBtn, CutControl::GCodeEditBtn, CutControl::CutGoBtn})
        panel.Enable(c, true);
    NotifyCutPanel();
    Screen().RedrawPage(w);
    StartCommand(w, IdleCommandId);
}

} // namespace

void StartWireJob(DrawingWindow& w, int event)
{
    CutPanelState& panel = CutPanel();
    const WireJobHost& host = JobHost();
    if (w.CommandStep == 0) {
        if (!host.RunCutOpenDialog || !host.RunCutOpenDialog(w)) {
            panel.Press(CutControl::CutGoBtn, false);
            NotifyCutPanel();
            StartCommand(w, IdleCommandId);
            return;
        }
        SetPrompt(w, kOriginPrompt);
        SetPickMask(w, 0x3F);
        SetInputFlags(w, InputPair | InputRightClick | InputCtrlClick);
        SetRepeatValue(w, 0, 0.0);
        w.CommandStep = 1;
        return;
    }
    if (w.CommandStep != 1) return;

    CamJobState& job = CamState();
    const CutPostRecord& post = TheCutPost();
    TakeMachiningOrigin(w, event, job);
    w.LocalOriginOn = 1;
    w.LocalOriginX = job.MachiningOriginX;
    w.LocalOriginY = job.MachiningOriginY;
    SetLocalPosButton(true, false);
    job.CamPositionX = job.MachiningOriginX;
    job.CamPositionY = job.MachiningOriginY;
    OpenTrackFile(w);
    RedrawTracks(w);
    if (!OpenNcTempFiles(post.ParmDivOut != 0)) {
        ShowWarning(kNcTempCannotCreate);
        ClearLocalOrigin(w);
        CloseTrackFile();
        Screen().RedrawPage(w);
        panel.Press(CutControl::CutGoBtn, false);
        NotifyCutPanel();
        StartCommand(w, StartWireJobId);
        return;
    }
    if (host.MaximiseWindow) host.MaximiseWindow(w);
    SetFileCommands(false);
    for (CutControl c : {CutControl::CutPostEditBtn, CutControl::GCodeEditBtn, CutControl::CutGoBtn})
        panel.Enable(c, false);
    panel.Press(CutControl::CutGoBtn, false);
    TakeJobState(job, post);
    panel.Press(CutControl::CutToLeft, true);
    panel.Press(CutControl::CutG41, true);
    for (CutControl c : CutJobButtons()) panel.Enable(c, true);
    panel.Press(CutControl::CutCloseBtn, true);
    NotifyCutPanel();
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
    if (w.CommandStep == 0) {
        AskNcSavePath(w, post.ParmExt);
        if (JobHost().OpenSaveDialogNow) JobHost().OpenSaveDialogNow(w);
        return;
    }
    if (w.CommandStep != 1) return;
    if (event != EventFileChosen) {
        Services().Beep();
        return;
    }
    const std::string path = w.InputPath;
    const bool cutOff = post.ParmDivOut != 0 && NcTempFileOpen(NcProgram::CutOff);
    const std::string cutOffPath = CutOffProgramPath(path, post.ParmExt);
    if (path.empty() || NcOverwriteRefused(path) || (cutOff && NcOverwriteRefused(cutOffPath))) {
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
    if (programs.empty() || !WritePrograms(programs)) {
        ShowWarning(kNcCannotWrite);
        ReturnToCommand(w);
        return;
    }
    EndWireJob(w);
}
