/*
 * Drives a CAM job on a drawing window: asking for the machining origin, opening the track and NC
 * temporary files, showing the job as open, ending it, and taking the path for saving the NC
 * program. The job state from CamState(), the panel and its host's optional callbacks are shared
 * by every step. AskMachiningOrigin sets CommandStep to 1 so that the chosen point reaches
 * OpenJobFiles. TakeNcSavePath runs in two steps, keyed on CommandStep.
 */
#include "cam/CamJob.h"

#include "cam/CamJobHost.h"
#include "cam/CamOperations.h"
#include "cam/CamPanelState.h"
#include "cam/CamPrompts.h"
#include "cam/NcTempFiles.h"
#include "cam/TrackFile.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "engine/CommandEngine.h"
#include "engine/DrawingWindow.h"
#include "engine/EngineScreen.h"
#include "engine/NeighbourServices.h"
#include "platform/base/UserServices.h"

namespace {

// Host callbacks may be unset; the call is then skipped.
void SetLocalPosButton(const CamJobHost& host, bool pressed, bool enabled)
{
    if (host.SetLocalPosButton) host.SetLocalPosButton(pressed, enabled);
}

void SetFileCommands(const CamJobHost& host, bool enabled)
{
    if (host.SetFileCommands) host.SetFileCommands(enabled);
}

// Releases the Go button of the current tab and notifies the panel so that the change is shown.
void ReleaseGo(CamPanelState& panel)
{
    panel.Press(panel.Tab().go, false);
    panel.Notify();
}

} // namespace

void AskMachiningOrigin(DrawingWindow& w, CamPanelState& panel, bool confirmed)
{
    // A refusal returns to the idle command with Go released; nothing is asked.
    if (!confirmed) {
        ReleaseGo(panel);
        StartCommand(w, IdleCommandId);
        return;
    }
    SetPrompt(w, kOriginPrompt);
    SetPickMask(w, 0x3F);
    SetInputFlags(w, InputPair | InputRightClick | InputCtrlClick);
    SetRepeatValue(w, 0, 0.0);
    w.CommandStep = 1;
}

bool OpenJobFiles(DrawingWindow& w, int event, CamPanelState& panel, bool cutOff)
{
    CamJobState& job = CamState();
    TakeMachiningOrigin(w, event, job);
    // The local origin follows the machining origin. The position button is shown pressed but
    // disabled while the job runs.
    w.LocalOriginOn = 1;
    w.LocalOriginX = job.MachiningOriginX;
    w.LocalOriginY = job.MachiningOriginY;
    SetLocalPosButton(panel.Host(), true, false);
    job.CamPositionX = job.MachiningOriginX;
    job.CamPositionY = job.MachiningOriginY;
    // The track count is reset before the track file is opened and redrawn.
    job.TrackCount = 0;
    OpenTrackFile(w);
    RedrawTracks(w);
    if (OpenNcTempFiles(cutOff)) {
        job.JobWindow = &w;
        return true;
    }
    // On failure the origin, the track file and the Go button are undone, and the tab's start
    // command restarts. JobWindow stays unset.
    ShowWarning(kNcTempCannotCreate);
    ClearJobOrigin(w, panel);
    CloseTrackFile();
    Screen().RedrawPage(w);
    ReleaseGo(panel);
    StartCommand(w, panel.Tab().startCommand);
    return false;
}

void ShowJobOpen(DrawingWindow& w, CamPanelState& panel)
{
    const CamJobHost& host = panel.Host();
    if (host.MaximiseWindow) host.MaximiseWindow(w);
    SetFileCommands(host, false);
    panel.ShowJobStarted();
    panel.Notify();
}

void ClearJobOrigin(DrawingWindow& w, CamPanelState& panel)
{
    w.MillingMode = 0;
    w.LocalOriginOn = 0;
    w.LocalOriginX = 0;
    w.LocalOriginY = 0;
    SetLocalPosButton(panel.Host(), false, true);
}

void EndCamJob(DrawingWindow& w, CamPanelState& panel)
{
    CamJobState& job = CamState();
    ClearJobOrigin(w, panel);
    job.CamMode = 0;
    job.JobWindow = nullptr;
    job.TrackCount = 0;
    // Resets the job so that the next job starts from its first operation, then restores the file
    // commands and returns to idle.
    job.FirstOperationPending = 1;
    CloseTrackFile();
    CloseNcTempFiles();
    SetFileCommands(panel.Host(), true);
    panel.ShowJobEnded();
    panel.Notify();
    Screen().RedrawPage(w);
    StartCommand(w, IdleCommandId);
}

void OfferEndWithoutSave(DrawingWindow& w, CamPanelState& panel)
{
    // Yes ends the job; any other answer returns to the CAM return command with the job still
    // open.
    if (Services().MessageBox(kEndWithoutSaveQuestion, MsgButtons::YesNo, MsgIcon::Question,
                              Settings().MessageCaption) == MsgResult::Yes)
        EndCamJob(w, panel);
    else
        ReturnToCommand(w);
}

void ReturnToCommand(DrawingWindow& w) { StartCommand(w, TheCommandRecord().CamReturnCommand); }

std::optional<std::string> TakeNcSavePath(DrawingWindow& w, int event, CamPanelState& panel, int parmExt)
{
    if (w.CommandStep == 0) {
        // A program with a coordinate the post cannot write is no program: nothing is asked or
        // written, and the job stays open for the operation to be taken back.
        if (NcTempHoldsUnwritable()) {
            ShowWarning(kNcNumberUnwritable);
            ReturnToCommand(w);
            return std::nullopt;
        }
        AskNcSavePath(w, parmExt);
        if (panel.Host().OpenSaveDialogNow) panel.Host().OpenSaveDialogNow(w);
        return std::nullopt;
    }
    // Only step 1 expects the chosen file; other steps do nothing.
    if (w.CommandStep != 1) return std::nullopt;
    if (event != EventFileChosen) {
        Services().Beep();
        return std::nullopt;
    }
    const std::string path = w.InputPath;
    // An empty path or a refused overwrite returns to the command without a path.
    if (path.empty() || NcOverwriteRefused(path)) {
        ReturnToCommand(w);
        return std::nullopt;
    }
    return path;
}
