#include "milling/MillJob.h"

#include "engine/CommandEngine.h"
#include "engine/DrawingWindow.h"
#include "engine/EngineScreen.h"
#include "engine/NeighbourServices.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/Texts.h"
#include "milling/MillDialogHost.h"
#include "milling/MillJobHost.h"
#include "milling/MillJobLabels.h"
#include "milling/MillNcAssembly.h"
#include "milling/MillPanelState.h"
#include "milling/MillPostRecord.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"
#include "cam/CamOperations.h"
#include "cam/NcProgramText.h"
#include "cam/NcTempFiles.h"
#include "cam/TrackFile.h"
#include "cam/CamPrompts.h"

#include <algorithm>
#include <filesystem>

namespace {

using M = MillControl;

void SetLocalPosButton(bool pressed, bool enabled)
{
    if (MillHost().SetLocalPosButton) MillHost().SetLocalPosButton(pressed, enabled);
}

void SetFileCommands(bool enabled)
{
    if (MillHost().SetFileCommands) MillHost().SetFileCommands(enabled);
}

// Milling mode and the local origin off, LocalPosBtn back.
void LeaveMillingMode(DrawingWindow& w)
{
    w.MillingMode = 0;
    w.LocalOriginOn = 0;
    w.LocalOriginX = 0;
    w.LocalOriginY = 0;
    SetLocalPosButton(false, true);
}



void ReturnToCommand(DrawingWindow& w) { StartCommand(w, TheCommandRecord().CamReturnCommand); }

// The file-name part of a path or stored name (either separator).
std::string FileNamePart(std::string_view name)
{
    const std::size_t at = name.find_last_of("/\\");
    return std::string(at == std::string_view::npos ? name : name.substr(at + 1));
}

void EndMillJob(DrawingWindow& w)
{
    CamJobState& job = CamState();
    LeaveMillingMode(w);
    job.CamMode = 0;
    job.TrackCount = 0;
    job.FirstOperationPending = 1;
    CloseTrackFile();
    CloseNcTempFiles();
    SetFileCommands(true);
    MillPanelState& panel = MillPanel();
    for (M c : MillOperationButtons()) panel.Enable(c, false);
    panel.Press(M::MillGoBtn, false);
    for (M c : {M::MillPostEditBtn, M::MillCodeEditBtn, M::MillGoBtn}) panel.Enable(c, true);
    NotifyMillPanel();
    Screen().RedrawPage(w);
    StartCommand(w, IdleCommandId);
}

} // namespace

void TakeMillNcFormat()
{
    const MillPostRecord& post = TheMillPost();
    CamJobState& job = CamState();
    job.DecimalPointOutput = post.FloatOut != 0 ? 1 : 0;
    job.RadiusOutput = post.ROut != 0 ? 1 : 0;
    job.NcDigits = post.FloatRound;
}

void StartMillSession(DrawingWindow& w, int event)
{
    MillPanelState& panel = MillPanel();
    if (w.CommandStep == 0) {
        if (!MillDialogs().RunMillOpen || !MillDialogs().RunMillOpen()) {
            panel.Press(M::MillGoBtn, false);
            NotifyMillPanel();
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
    TakeMachiningOrigin(w, event, job);
    w.MillingMode = 1;
    SetLocalPosButton(true, false);
    w.LocalOriginOn = 1;
    w.LocalOriginX = job.MachiningOriginX;
    w.LocalOriginY = job.MachiningOriginY;
    job.CamPositionX = job.MachiningOriginX;
    job.CamPositionY = job.MachiningOriginY;
    job.TrackCount = 0;
    OpenTrackFile(w);
    RedrawTracks(w);
    if (!OpenNcTempFiles(false)) {
        ShowWarning(kNcTempCannotCreate);
        LeaveMillingMode(w);
        CloseTrackFile();
        Screen().RedrawPage(w);
        panel.Press(M::MillGoBtn, false);
        NotifyMillPanel();
        StartCommand(w, StartMillSessionId);
        return;
    }
    for (M c : {M::MillPostEditBtn, M::MillCodeEditBtn, M::MillGoBtn}) panel.Enable(c, false);
    panel.Press(M::MillGoBtn, false);
    job.FirstOperationPending = 1;
    w.InputPointCount = 0;
    w.ShowPointToolPath = 0;
    w.HoleSearchBox = {-100000.0, 100000.0, -100000.0, 100000.0};
    job.CamMode = 2;
    panel.Press(M::MillToLeft, true);
    job.CamCutToLeft = 1;
    panel.Press(M::MillG41, true);
    job.CamOffsetSide = 1;
    TakeMillNcFormat();
    job.ZLevel = 0;
    panel.zLevelCaption = "Z 0";
    ClearCamOperations(job);
    if (MillHost().MaximiseWindow) MillHost().MaximiseWindow(w);
    SetFileCommands(false);
    for (M c : MillOperationButtons()) panel.Enable(c, true);
    panel.Press(M::HandHoleBtn, true);
    NotifyMillPanel();

    const MillPostRecord& post = TheMillPost();
    const auto material = static_cast<std::size_t>(std::clamp(job.CutCondition, 0, kMillMaterials - 1));
    SetMillJobLabels(SjisToUtf8(FileNamePart(job.CutPostName)), SjisToUtf8(SlotText(post.Mat[material])),
                     job.WorkThickness);
    StartCommand(w, MillHoleId);
}

void UndoMillOperation(DrawingWindow& w)
{
    if (TakeBackLastOperation(CamState()) == TakenBack::None) return;
    Screen().RedrawPage(w);
    StartCommand(w, RestartCommandId);
}

void FinishMillSession(DrawingWindow& w, int event)
{
    const MillPostRecord& post = TheMillPost();
    if (w.CommandStep == 0) {
        AskNcSavePath(w, post.Ext);
        if (MillHost().OpenSaveDialogNow) MillHost().OpenSaveDialogNow(w);
        return;
    }
    if (w.CommandStep != 1) return;
    if (event != EventFileChosen) {
        Services().Beep();
        return;
    }
    const std::string path = w.InputPath;
    if (path.empty() || NcOverwriteRefused(path)) {
        ReturnToCommand(w);
        return;
    }
    const std::optional<std::string> temp = ReadNcTemp(NcProgram::Main);
    if (!temp) {
        ShowWarning(kNcCannotWrite);
        ReturnToCommand(w);
        return;
    }
    std::optional<std::string> oNumber;
    if (post.ONo) oNumber = Services().AskText(Settings().MessageCaption, kONumberQuestion, "");
    const CamJobState& job = CamState();
    Services().ShowBusy(true);
    const MillNcAssembly nc =
        AssembleMillNc(post, *temp, job.OperationActive, oNumber ? std::optional(Utf8ToSjis(*oNumber)) : std::nullopt,
                       FileNamePart(job.CutPostName), Utf8ToSjis(std::filesystem::path(path).filename().string()));
    // The two passes stay in WORK beside the program for a look at how it was made.
    const std::filesystem::path work = ProgramFolder(Folder::Work);
    std::string unwritten;
    for (const auto& [name, bytes] : {std::pair{"NCDATA.$$1", &nc.pass1}, std::pair{"NCDATA.$$2", &nc.pass2}})
        if (!WriteFileAtomically(work / name, *bytes) && unwritten.empty()) unwritten = (work / name).string();
    const bool written = WriteFileAtomically(path, WithCrLf(nc.program));
    Services().ShowBusy(false);
    if (!written) {
        ShowWarning(kNcCannotWrite);
        ReturnToCommand(w);
        return;
    }
    if (!unwritten.empty()) ShowWarning(unwritten + kWorkFileCannotWrite);
    if (nc.duplicate)
        Services().MessageBox(kDuplicateTCode, MsgButtons::Ok, MsgIcon::Warning, Settings().MessageCaption);
    EndMillJob(w);
}
