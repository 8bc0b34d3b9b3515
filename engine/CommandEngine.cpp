#include "engine/CommandEngine.h"
#include "engine/BackupSlots.h"

#include "engine/EngineScreen.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/Settings.h"
#include "model/DrawingFile.h"
#include "model/UndoJournal.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/UserServices.h"
#include "view/Colours.h"
#include "view/DrawEntity.h"
#include "view/Picking.h"
#include "view/Redraw.h"
#include "view/RubberBands.h"

#include <array>
#include <map>

namespace {

std::map<CommandId, CommandHandler>& CommandTable()
{
    static std::map<CommandId, CommandHandler> table{{IdleCommandId, &IdleCommand}};
    return table;
}

std::map<int, InterruptHandler>& InterruptTable()
{
    static std::map<int, InterruptHandler> table;
    return table;
}

// Each status box is rewritten only when its text changes; what it shows is kept by the screen
// itself, so a newly installed main window gets every box written.
void ShowStatusText(StatusBox box, const std::string& text)
{
    std::string& shown = Screen().StatusShown[static_cast<std::size_t>(box)];
    if (shown == text) return;
    shown = text;
    Screen().ShowStatus(box, text);
}

// The automatic backup of a window: its drawing written to its own backup in DRAW/BACKUP
// (engine/BackupSlots.h). A failure names the backup and its file, so that it is not taken for a failed save of
// the drawing itself; work goes on.
void WriteBackup(DrawingWindow& w)
{
    const std::string path = ClaimBackupPath(w);
    if (path.empty()) return;
    if (!WriteDrawingSilently(w, path, FileOwner::Program)) ShowWarning(kBackupFailedMessage + path);
}

} // namespace

// ---- The command table ----

void RegisterCommand(CommandId id, CommandHandler handler)
{
    if (handler)
        CommandTable()[id] = handler;
    else
        CommandTable().erase(id);
}

void UnregisterCommand(CommandId id) { CommandTable().erase(id); }

CommandHandler FindCommandHandler(CommandId id)
{
    auto it = CommandTable().find(id);
    if (it != CommandTable().end()) return it->second;
    if (id < 0 || id > 0xFFFF) return nullptr;
    const NeighbourServices& n = Neighbours();
    const CommandProvider* providers[] = {n.annotation, n.wireCut, n.milling};
    for (const CommandProvider* p : providers) {
        if (!p) continue;
        if (CommandHandler h = p->FindCommand(static_cast<std::uint16_t>(id))) return h;
    }
    return nullptr;
}

bool RefuseOutsideCamJob(DrawingWindow& w)
{
    if (!CamJobElsewhere(w)) return false;
    Services().Beep();
    Services().MessageBox(kCamRunningMessage, MsgButtons::Ok, MsgIcon::Error, Settings().MessageCaption);
    return true;
}

void StartCommand(DrawingWindow& w, CommandId id)
{
    if (RefuseOutsideCamJob(w)) return;
    if (w.InterruptId != 0) {
        Services().Beep();
        return;
    }
    if (DraftingServices* walk = Neighbours().drafting; walk && walk->WalkActive(w)) walk->EndWalk(w);
    if (w.SolutionCount > 0) {
        DrawCandidates(w);
        ClearCandidates(w);
    }
    if (id != RestartCommandId) w.CurrentCommand = id;
    w.CommandStep = 0;
    w.InputPointCount = 0;
    w.ShowPointToolPath = 0;
    EndDrag(w);
    if (w.EditedEntity != -1) {
        // The command hid an element while it moved it: the picked element is drawn again in its
        // colour (the commands that hide one set EditedEntity to the picked element).
        w.EditedEntity = -1;
        if (w.canvas) w.canvas->SetPenMode(PenMode::Copy);
        const EntitySlot picked = w.PickedEntity;
        if (picked >= 0 && picked < w.EntityCount) DrawEntity(w, picked, EntityColor(w, picked));
    }
    if (!FindCommandHandler(w.CurrentCommand)) {
        // A command this build does not have: the user hears it when choosing it (a restart, as
        // on every window activation, stays quiet), and its events are dropped.
        if (id != RestartCommandId) Services().Beep();
        return;
    }
    DispatchCommandEvent(w, EventStart);
}

void DispatchCommandEvent(DrawingWindow& w, int event)
{
    if (RefuseOutsideCamJob(w)) return;
    if (w.CandidatesOffered) EndCandidateOffer(w);
    ++w.BackupCounter;
    if (w.BackupCounter > Settings().AutoSave) {
        w.BackupCounter = 0;
        WriteBackup(w);
    }
    // The step's undo group is closed, or a change whose undo records could not be written taken
    // back, once the outermost event's step is done (a handler may start a command, and so
    // dispatch, within its own step).
    if (CommandHandler h = FindCommandHandler(w.CurrentCommand)) {
        const CommandStepScope step;
        h(w, event);
    }
    EndCommandStep(w);
}

void IdleCommand(DrawingWindow& w, int event)
{
    (void)event;
    if (w.CommandStep == 0) {
        SetPrompt(w, "");
        SetPickMask(w, 0);
        SetInputFlags(w, 0);
        SetRepeatValue(w, 0, 0.0);
        w.CommandStep = 1;
        return;
    }
    StartCommand(w, RestartCommandId);
}

// ---- Interrupting functions ----

void RegisterInterrupt(int id, InterruptHandler handler)
{
    if (handler)
        InterruptTable()[id] = handler;
    else
        InterruptTable().erase(id);
}

void UnregisterInterrupt(int id) { InterruptTable().erase(id); }

InterruptHandler FindInterruptHandler(int id)
{
    auto it = InterruptTable().find(id);
    return it == InterruptTable().end() ? nullptr : it->second;
}

void BeginInterrupt(DrawingWindow& w, int id)
{
    if (w.InterruptId != 0 || id == 0) {
        // One interrupting function at a time: a second one would overwrite the command's kept
        // prompt and masks.
        Services().Beep();
        return;
    }
    if (w.DragKind != DragNone) SuspendDrag(w);
    w.SavedInputFlags = w.InputFlags;
    w.SavedPickMask = w.PickMask;
    w.SavedPrompt = PromptShown(w.Prompt).text; // as the prompt line shows it, without its colour mark
    w.InterruptStep = 0;
    w.InterruptId = id;
    DispatchInterrupt(w, EventStart);
}

void DispatchInterrupt(DrawingWindow& w, int event)
{
    if (w.InterruptId == 0) return;
    if (InterruptHandler h = FindInterruptHandler(w.InterruptId))
        h(w, event);
    else
        EndInterrupt(w);
}

void EndInterrupt(DrawingWindow& w)
{
    if (w.InterruptId == 0) return; // nothing runs: the command's state is not touched
    if (w.InterruptDragKind == DragKindBox) EraseInterruptBox(w);
    switch (w.InterruptId) {
    case InterruptPrint: Screen().ReleaseButton(MainButton::PrintBtn); break;
    case InterruptStore: Screen().ReleaseButton(MainButton::TrapSaveBtn); break;
    case InterruptRecall: Screen().ReleaseButton(MainButton::TrapLoadBtn); break;
    case InterruptWindowMove: Screen().ReleaseButton(MainButton::WinMoveBtn); break;
    case InterruptBoxZoom: Screen().ReleaseButton(MainButton::BoxZoomBtn); break;
    case InterruptLocalOrigin:
        if (w.LocalOriginOn == 0) Screen().ReleaseButton(MainButton::LocalPosBtn);
        break;
    default: break;
    }
    w.InputFlags = w.SavedInputFlags;
    w.PickMask = w.SavedPickMask;
    if (w.SuspendedDragKind != DragNone) ResumeDrag(w);
    w.InterruptDragKind = 0;
    w.InterruptId = 0;
    w.InterruptStep = 0;
    SetPrompt(w, w.SavedPrompt);
}

// ---- What a step sets ----

ShownPrompt PromptShown(std::string_view text)
{
    if (!text.empty() && text[0] == ' ') return {std::string(text.substr(1)), Rgb{0, 0, 255}};
    if (!text.empty() && text[0] == '@') return {std::string(text.substr(1)), Rgb{0, 128, 0}};
    return {std::string(text), Rgb{0, 0, 0}};
}

void SetPrompt(DrawingWindow& w, std::string_view text)
{
    w.Prompt = std::string(text);
    const ShownPrompt shown = PromptShown(text);
    Screen().ShowPrompt(shown.text, shown.colour);
}

void SetInputFlags(DrawingWindow& w, std::int32_t flags) { w.InputFlags = flags; }
void SetPickMask(DrawingWindow& w, std::int32_t mask) { w.PickMask = mask; }

void SetRepeatValue(DrawingWindow& w, int on, double value)
{
    w.RepeatOn = on ? 1 : 0;
    if (on) {
        w.RepeatValue = value;
        Screen().SetRepeatBox(true, FormatFixedTrimmed(value, 3));
    } else {
        Screen().SetRepeatBox(false, "");
    }
}

// ---- Status boxes ----

void ShowCursorPosition(DrawingWindow&, double x, double y)
{
    ShowStatusText(StatusBox::X, "X " + FormatFixedTrimmed(x, 3));
    ShowStatusText(StatusBox::Y, "Y " + FormatFixedTrimmed(y, 3));
}

void ShowGridPitch(DrawingWindow&, double pitch) { ShowStatusText(StatusBox::Grid, "G " + FormatFixedTrimmed(pitch, 3)); }
void ShowScale(DrawingWindow&, double scale) { ShowStatusText(StatusBox::Scale, "S " + FormatFixedTrimmed(scale, 5)); }
void ShowPage(DrawingWindow& w) { ShowStatusText(StatusBox::Page, "P " + std::to_string(w.CurrentPage)); }

// ---- The undo journal ----

void ConnectUndoJournal()
{
    UndoHooks& u = UndoJournalHooks();
    u.EraseEntity = [](DrawingModel& m, EntitySlot s) {
        if (DrawingWindow* w = AsDrawingWindow(m)) EraseFromScreen(*w, s);
    };
    u.BeginErasing = [](DrawingModel& m) {
        if (DrawingWindow* w = AsDrawingWindow(m)) OpenEraseBatch(*w);
    };
    u.EndErasing = [](DrawingModel& m) {
        if (DrawingWindow* w = AsDrawingWindow(m)) CloseEraseBatch(*w);
    };
    u.DrawEntity = [](DrawingModel& m, EntitySlot s) {
        if (DrawingWindow* w = AsDrawingWindow(m)) DrawEntity(*w, s, EntityColor(*w, s));
    };
    u.RedrawPage = [](DrawingModel& m) {
        if (DrawingWindow* w = AsDrawingWindow(m)) Screen().RedrawPage(*w);
    };
    u.SetUndoButton = [](bool on) { Screen().SetUndoButton(on); };
    u.SetRedoButton = [](bool on) { Screen().SetRedoButton(on); };
    u.MarkModified = [](DrawingModel& m) {
        if (DrawingWindow* w = AsDrawingWindow(m)) w->Modified = 1;
    };
    u.RestartCommand = [](DrawingModel& m) {
        if (DrawingWindow* w = AsDrawingWindow(m)) StartCommand(*w, RestartCommandId);
    };
    u.ScriptRunning = [] { return ScriptIsRunning(); };
}
