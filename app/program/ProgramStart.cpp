#include "app/program/ProgramStart.h"

#include "annotation/AnnotationCommands.h"
#include "engine/CommandButtons.h"
#include "engine/CommandEngine.h"
#include "engine/EngineScreen.h"
#include "engine/FrameInterrupts.h"
#include "engine/InputBox.h"
#include "engine/NeighbourServices.h"
#include "core/CommandState.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "drafting/DraftingCommands.h"
#include "exchange/ExchangeServices.h"
#include "milling/MillDialogHost.h"
#include "milling/MillPostRecord.h"
#include "milling/MillProvider.h"
#include "model/UndoJournal.h"
#include "output/OutputServices.h"
#include "output/PlotControl.h"
#include "output/PlotHandOver.h"
#include "platform/base/CommitJournal.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/UserServices.h"
#include "platform/base/WorkFiles.h"
#include "script/ScriptBridge.h"
#include "view/Redraw.h"
#include "wirecut/WireCutServices.h"

namespace {

// Each subsystem enters its commands (RegisterCommand) and installs its neighbour services
// (Neighbours()) here, one call per subsystem library.
void RegisterSubsystems()
{
    RegisterDraftingCommands();
    RegisterAnnotationCommands();
    RegisterWireCutCommands();
    RegisterMillingCommands();
    RegisterExchangeServices();
    RegisterScriptBridge();
    RegisterOutputServices();
}

} // namespace

bool InitialiseProgram(SettingsStore& store)
{
    // 1. The settings.
    SettingsBlock& cfg = Settings();
    cfg.MessageCaption = kMessageCaption;
    cfg.ProgramFolder = DataRootFolder();
    cfg.QuickTexts.clear();
    cfg.OutputScale = 1.0;
    LoadSettings(store);
    DeriveRunTimeSwitches(cfg);

    // 2. The command record and the state words.
    CommandRecord& rec = TheCommandRecord();
    rec.CurrentCommand = 0x0000;
    rec.TabLastCommand = {0x0000, 0x0100, 0x0200, 0x0300, 0x0500, 0x0400, 0x0600, 0x0700, 0x0800};
    CamState() = CamJobState{};
    PlotState().store(0);

    // 3. The WORK folder, claimed for this program's work files, and a fresh undo journal.
    bool ok = true;
    const std::filesystem::path work = DataRoot() / FolderName(Folder::Work);
    if (!EnsureFolder(work)) {
        Services().MessageBox(FolderNotCreatedMessage(work.string()), MsgButtons::Ok, MsgIcon::None,
                              cfg.MessageCaption);
        ok = false;
    }
    ClaimWorkFolder(work);
    if (!OpenUndoJournal(work)) {
        // The program runs on without undo, and says so.
        if (ok)
            Services().MessageBox(WorkFilesNotCreatedMessage(work.string()), MsgButtons::Ok, MsgIcon::Warning,
                                  cfg.MessageCaption);
        ok = false;
    }
    // Files saved together (a wire program and its cut-off program) that a killed program left
    // half replaced are made all old or all new; later commits leave their notes here.
    SetCommitNotesFolder(work);
    RecoverInterruptedCommits(work);

    // 4. The engine's connections.
    ConnectUndoJournal();
    RegisterFrameInterrupts();

    // 5. The subsystems.
    RegisterSubsystems();
    return ok;
}

void FinishProgram()
{
    StopPlotter();
    CloseUndoJournal();
    ReleaseWorkFolder();
}

void ResetProgramState()
{
    StopPlotter();
    PlotRequestPoster() = nullptr;
    CloseUndoJournal();
    ReleaseWorkFolder();
    SetCommitNotesFolder({});
    ResetSettings();
    ResetCommandRecord();
    CamState() = CamJobState{};
    PlotState().store(0);
    TheMillPost() = MillPostRecord{};
    MillDialogs() = MillDialogHost{};
    Neighbours() = NeighbourServices{};
    SetScriptHost(nullptr);
    TheUserDialogPool() = UserDialogPool{};
    RedrawOptions() = RedrawSwitches{};
    InputListSources() = InputBoxSources{};
    DimSetCenterDown() = false;
    ResetCommandStates();
    SetActiveDrawingWindow(nullptr);
    SetEngineScreen(nullptr);
}
