/*
 * Drives the milling job's session commands. StartMillSession asks for the machining origin on
 * step 0; on step 1 it opens the job files, resets the job state and NC format from the post, and
 * starts hole machining. UndoMillOperation takes back the last operation. FinishMillSession judges
 * the assembled program, asks for a save path, writes the program and its two pass files, and ends
 * the job. State is shared through CamState, MillPanel and TheMillPost.
 */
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
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"
#include "cam/CamJob.h"
#include "cam/CamOperations.h"
#include "cam/NcProgramText.h"
#include "cam/NcTempFiles.h"
#include "cam/SavedProgramCheck.h"
#include "cam/TrackFile.h"
#include "cam/CamPrompts.h"
#include "platform/base/WorkFiles.h"

#include <algorithm>
#include <filesystem>

namespace {

// The file-name part of a path or stored name (either separator).
std::string FileNamePart(std::string_view name)
{
    const std::size_t at = name.find_last_of("/\\");
    return std::string(at == std::string_view::npos ? name : name.substr(at + 1));
}

} // namespace

void TakeMillNcFormat()
{
    const MillPostRecord& post = TheMillPost();
    CamJobState& job = CamState();
    // Nonzero post flags become 1; FloatRound is copied as the digit count unchanged.
    job.DecimalPointOutput = post.FloatOut != 0 ? 1 : 0;
    job.RadiusOutput = post.ROut != 0 ? 1 : 0;
    job.NcDigits = post.FloatRound;
}

void StartMillSession(DrawingWindow& w, int event)
{
    MillPanelState& panel = MillPanel();
    if (w.CommandStep == 0) {
        // The confirmation passed is false when no RunMillOpen host is installed.
        AskMachiningOrigin(w, panel, MillDialogs().RunMillOpen && MillDialogs().RunMillOpen());
        return;
    }
    // Steps other than 0 and 1 do nothing.
    if (w.CommandStep != 1) return;
    w.MillingMode = 1;
    // When the files cannot be opened, no job state is reset.
    if (!OpenJobFiles(w, event, panel, false)) return;
    CamJobState& job = CamState();
    job.FirstOperationPending = 1;
    w.InputPointCount = 0;
    w.ShowPointToolPath = 0;
    w.HoleSearchBox = {-100000.0, 100000.0, -100000.0, 100000.0};
    job.CamMode = 2;
    TakeMillNcFormat();
    job.ZLevel = 0;
    panel.zLevelCaption = "Z 0";
    ClearCamOperations(job);
    ShowJobOpen(w, panel);

    const MillPostRecord& post = TheMillPost();
    // CutCondition is clamped so Mat is never indexed outside its kMillMaterials entries.
    const auto material = static_cast<std::size_t>(std::clamp(job.CutCondition, 0, kMillMaterials - 1));
    SetMillJobLabels(SjisToUtf8(FileNamePart(job.CutPostName)), SjisToUtf8(SlotText(post.Mat[material])),
                     job.WorkThickness);
    StartCommand(w, MillHoleId);
}

void UndoMillOperation(DrawingWindow& w)
{
    // When nothing was taken back there is no redraw and no restart.
    if (TakeBackLastOperation(CamState()) == TakenBack::None) return;
    Screen().RedrawPage(w);
    StartCommand(w, RestartCommandId);
}

void FinishMillSession(DrawingWindow& w, int event)
{
    const MillPostRecord& post = TheMillPost();
    // The program read whole as the control reads it, before anything is asked or written.
    if (w.CommandStep == 0) {
        // It is assembled with no O number or names because only the judgement is needed; a
        // missing temp file skips the check.
        const std::optional<std::string> temp = ReadNcTemp(NcProgram::Main);
        if (temp && !JudgeSavedProgram(AssembleMillNc(post, *temp, CamState().OperationActive, std::nullopt, "", "").program)
                          .Clean()) {
            ShowWarning(kCompensationLeftOn);
            ReturnToCommand(w);
            return;
        }
    }
    // Without a chosen path the command returns here.
    const std::optional<std::string> chosen = TakeNcSavePath(w, event, MillPanel(), post.Ext);
    if (!chosen) return;
    const std::string& path = *chosen;
    const std::optional<std::string> temp = ReadNcTemp(NcProgram::Main);
    // The temp file is read again, since step 0's read is not kept; if it cannot be read, ending
    // without saving is offered.
    if (!temp) return OfferEndWithoutSave(w, MillPanel());
    std::optional<std::string> oNumber;
    if (post.ONo) oNumber = Services().AskText(Settings().MessageCaption, kONumberQuestion, "");
    const CamJobState& job = CamState();
    Services().ShowBusy(true);
    const MillNcAssembly nc =
        AssembleMillNc(post, *temp, job.OperationActive, oNumber ? std::optional(Utf8ToSjis(*oNumber)) : std::nullopt,
                       FileNamePart(job.CutPostName), Utf8ToSjis(std::filesystem::path(path).filename().string()));
    // The two passes stay in WORK beside the program for a look at how it was made.
    std::string unwritten;
    // Both pass files are attempted, but only the first one that fails is kept for the warning.
    for (const auto& [name, bytes] : {std::pair{"NCDATA.$$1", &nc.pass1}, std::pair{"NCDATA.$$2", &nc.pass2}}) {
        const std::filesystem::path pass = WorkFilePath(name);
        if (!WriteFileAtomically(pass, *bytes, FileOwner::Program) && unwritten.empty()) unwritten = pass.string();
    }
    // The program gets CRLF line ends; the pass files are written as assembled.
    const bool written = WriteFileAtomically(path, WithCrLf(nc.program));
    Services().ShowBusy(false);
    // A failed program write skips the pass warning, the duplicate T code message and the job end.
    if (!written) return OfferEndWithoutSave(w, MillPanel());
    if (!unwritten.empty()) ShowWarning(unwritten + kCannotSaveSuffix);
    // The messages follow in order, the pass-file warning and then the duplicate T code box,
    // before the job ends.
    if (nc.duplicate)
        Services().MessageBox(kDuplicateTCode, MsgButtons::Ok, MsgIcon::Warning, Settings().MessageCaption);
    EndCamJob(w, MillPanel());
}
