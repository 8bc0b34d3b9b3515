/*
 * Runs the main window's file handling: new drawings, Open, the recent-file menu, files from the
 * command line, files dropped on the window, files handed over from outside, Save As, overwrite,
 * pack and backup deletion. Every route that opens a path first asks WindowShowing, which compares
 * the path with the ShownPath kept per form in fileStates_, and only activates that window when it
 * matches. Otherwise a new drawing window is made, ReadInto loads the file and sets the caption,
 * and the history menu and child commands are brought up to date. The history entries live in
 * history_ and are mirrored into the HistoryItems actions by UpdateFileHistory.
 */
#include "app/ZrCadForm.h"

#include "app/ChildForm.h"
#include "app/PageList.h"
#include "engine/CommandEngine.h"
#include "engine/NeighbourServices.h"
#include "core/Settings.h"
#include "model/Pages.h"
#include "model/UndoJournal.h"
#include "platform/FileNames.h"
#include "platform/QtText.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/UserServices.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiSubWindow>
#include <QUrl>
#include <QMdiArea>
#include <QMimeData>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A drawing that is not there: the message alone, without a beep.
void FileNotFoundMessage()
{
    Services().MessageBox(kFileNotFoundMessage, MsgButtons::Ok, MsgIcon::Error, Settings().MessageCaption);
}

} // namespace

// Forms without an entry in fileStates_ are skipped; the first form whose shown path names the
// same drawing file is returned, or null when none does.
TChildForm* TZrCadForm::WindowShowing(const QString& path) const
{
    const std::string file = PathFromQString(path);
    for (TChildForm* form : DrawingWindows()) {
        const auto state = fileStates_.find(form);
        if (state != fileStates_.end() && SameDrawingFile(state->second.ShownPath, file)) return form;
    }
    return nullptr;
}

bool TZrCadForm::ActivateWindowShowing(const QString& path)
{
    TChildForm* form = WindowShowing(path);
    if (!form) return false;
    // True is returned even when no sub-window is found, so callers still treat the file as open
    // and do not make a second window for it.
    if (QMdiSubWindow* sub = SubWindowOf(form)) MdiArea->setActiveSubWindow(sub);
    return true;
}

// The caption changes only on a successful read, but the page list is refreshed and the page
// redrawn either way, so a failed read still shows whatever the window holds.
bool TZrCadForm::ReadInto(TChildForm* form, const QString& path)
{
    std::string caption;
    const int ok = ReadDrawingFile(form->Window(), FileState(form), PathFromQString(path), caption);
    if (ok) form->SetCaption(PathToQString(caption));
    PageList->RefreshPageList(&form->Window());
    form->RedrawPage(true);
    return ok != 0;
}

void TZrCadForm::FileNewItemClick()
{
    // The untitled caption is built from the drawing folder and the number of drawing windows
    // already open.
    const std::string caption = UntitledCaption(Settings().Dg4Folder, DrawingWindowCount());
    TChildForm* form = NewDrawingWindow(PathToQString(caption));
    if (!form) return;
    InitPage(form->Window(), 0);
    form->RedrawPage(true);
    PageList->RefreshPageList(&form->Window());
    UpdateChildCommands();
}

void TZrCadForm::FileOpenItemClick()
{
    const SettingsBlock& cfg = Settings();
    std::string path;
    // With exchange services present the chooser with the file preview is used, otherwise the
    // plain open dialog; an empty result from either means the user cancelled.
    if (ExchangeServices* exchange = Neighbours().exchange) {
        path = exchange->ChooseDrawingWithPreview("", cfg.Dg4Folder, kDrawingFilter, "DG4");
    } else if (auto chosen = Services().ChooseOpenFile(kOpenDrawingTitle, cfg.Dg4Folder, kDrawingFilter)) {
        path = *chosen;
    }
    if (path.empty()) return;
    std::error_code ec;
    // The error_code overload never throws; an error while checking counts as the file not being
    // there.
    if (!fs::exists(fs::path(path), ec)) {
        FileNotFoundMessage();
        return;
    }
    const QString p = PathToQString(path);
    // When the file is already shown its window comes to the front and the history menu is left as
    // it was.
    if (ActivateWindowShowing(p)) return;
    TChildForm* form = NewDrawingWindow(p);
    if (!form) return;
    ReadInto(form, p);
    UpdateFileHistory(p);
    UpdateChildCommands();
}

// An empty path gets the same not-found message as a missing file.
void TZrCadForm::OpenDrawingFile(const QString& path)
{
    std::error_code ec;
    if (path.isEmpty() || !fs::exists(fs::path(PathFromQString(path)), ec)) {
        FileNotFoundMessage();
        return;
    }
    if (ActivateWindowShowing(path)) return;
    TChildForm* form = NewDrawingWindow(path);
    if (!form) return;
    ReadInto(form, path);
    UpdateFileHistory(path);
    UpdateChildCommands();
}

void TZrCadForm::History0Click(int n)
{
    // Out-of-range slot numbers and empty slots are ignored.
    if (n < 0 || n >= kHistoryPlaces) return;
    const QString place = PathToQString(history_.Places[static_cast<std::size_t>(n)]);
    if (place.isEmpty()) return;
    if (ActivateWindowShowing(place)) return;
    OpenDrawingFile(place);
}

// All items are hidden first so a slot that has become empty does not keep its old text. An empty
// path adds nothing and only rebuilds the menu; HistoryItems must hold at least kHistoryPlaces
// actions.
void TZrCadForm::UpdateFileHistory(const QString& path)
{
    for (QAction* item : HistoryItems) item->setVisible(false);
    if (!path.isEmpty()) history_.Add(PathFromQString(path));
    for (int n = 0; n < kHistoryPlaces; ++n) {
        const std::string& place = history_.Places[static_cast<std::size_t>(n)];
        if (place.empty()) continue;
        QAction* item = HistoryItems[static_cast<std::size_t>(n)];
        item->setText(TextForDisplay(FileHistory::MenuCaption(n, place)));
        item->setVisible(true);
    }
}

// No existence check is made here: the page is set up before the read, so the window has a page
// even if reading fails, and the history gains the path only on success.
void TZrCadForm::OpenCommandLineFile(const QString& path)
{
    if (path.isEmpty() || ActivateWindowShowing(path)) return;
    TChildForm* form = NewDrawingWindow(path);
    if (!form) return;
    InitPage(form->Window(), 0);
    if (ReadInto(form, path)) UpdateFileHistory(path);
    UpdateChildCommands();
}

void TZrCadForm::DropFiles(const QStringList& paths)
{
    for (const QString& name : paths) {
        if (ActivateWindowShowing(name)) continue;
        TChildForm* form = NewDrawingWindow(name);
        if (!form) continue;
        InitPage(form->Window(), 0);
        // A drop is handled per file: one failure does not stop the rest.
        if (ReadInto(form, name)) {
            UpdateFileHistory(name);
        } else {
            // The modified flag is cleared before closing so the failed window is closed as a
            // drawing with no unsaved changes.
            form->SetModified(false);
            CloseDrawingWindow(form);
        }
    }
    UpdateChildCommands();
}

// The main window comes to the front on every hand-over, including an empty path or a file that is
// already open.
void TZrCadForm::ReceiveHandOver(const QString& path)
{
    if (!path.isEmpty() && !ActivateWindowShowing(path)) {
        if (TChildForm* form = NewDrawingWindow(path)) {
            InitPage(form->Window(), 0);
            ReadInto(form, path);
        }
        UpdateChildCommands();
    }
    BringToFront();
}

// Only a pointer to the queue is kept, so the queue has to live at least as long as this form.
void TZrCadForm::OpenHandOvers(HandOverQueue& queue)
{
    handOvers_ = &queue;
    // A CAM job holds its drawing: a drawing handed over meanwhile opens once the job has ended (a
    // start without one brings the window to the front at once).
    queue.OpenWith([this](const QString& path) { ReceiveHandOver(path); },
                   [](const QString& next) { return next.isEmpty() || CamState().CamMode == 0; });
}

void TZrCadForm::BringToFront()
{
    // Only the minimised flag is removed; the other state flags are kept and the window is marked
    // active.
    if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TZrCadForm::dragEnterEvent(QDragEnterEvent* event)
{
    // Any drag carrying URLs is accepted here; non-local ones are filtered out when the drop
    // arrives.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TZrCadForm::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile()) continue;
        // The name's own bytes, which need not be UTF-8.
        const QByteArray name = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        paths.push_back(PathToQString(name.toStdString()));
    }
    // A drop with no local files is left unaccepted and opens nothing.
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    DropFiles(paths);
}

void TZrCadForm::AcSaveAsExecute()
{
    TChildForm* form = ActiveChild();
    if (!form) return;
    auto chosen =
        Services().ChooseSaveFile(kSaveDrawingTitle, Settings().Dg4Folder, kDrawingFilter, std::string());
    // A cancelled dialog or an empty name saves nothing.
    if (!chosen || chosen->empty()) return;
    fs::path path(*chosen);
    // An extension is added only when there is none: "plan" becomes "plan.DG4", while "plan.dxf"
    // keeps its own.
    if (!path.has_extension()) path += ".DG4";
    // Caption, modified flag, history and the captions signal change only when the save reports
    // Saved.
    if (SaveDrawingAs(form->Window(), FileState(form), path.string()) != SaveOutcome::Saved) return;
    form->SetCaption(PathToQString(path.string()));
    form->SetModified(false);
    UpdateFileHistory(PathToQString(path.string()));
    UpdateActions();
    emit DrawingCaptionsChanged();
}

// An unmodified drawing, or no active window, means nothing is written.
void TZrCadForm::AcOverWriteExecute()
{
    TChildForm* form = ActiveChild();
    if (!form || !form->IsModified()) return;
    // A new drawing goes to the drawing folder, made when it is not there yet.
    const fs::path target(form->Window().Caption);
    // The test compares path elements, not folders on disk: with an empty drawing folder setting
    // no folder is ever made.
    if (!Settings().Dg4Folder.empty() && target.parent_path() == fs::path(Settings().Dg4Folder))
        EnsureFolder(target.parent_path());
    if (OverwriteSave(form->Window(), FileState(form)) == SaveOutcome::Saved) form->SetModified(false);
    UpdateActions();
}

void TZrCadForm::DataBasePackClick()
{
    TChildForm* form = ActiveChild();
    // Packing is refused with a beep while an interrupt function is running in the window.
    if (!form || form->Window().InterruptId != 0) {
        Services().Beep();
        return;
    }
    if (Services().MessageBox(kPackQuestion, MsgButtons::OkCancel, MsgIcon::Question, Settings().MessageCaption) !=
        MsgResult::Ok)
        return;
    DrawingWindow& w = form->Window();
    PackDrawing(w);
    form->SetModified(true);
    // The pack is not an undoable step: the undo journal is reset right after it and the window is
    // marked modified.
    ResetUndo(w);
    PageList->RefreshPageList(&w);
    ShowPage(w);
    // The current command is restarted so it does not go on working with the drawing as it was
    // before the pack.
    StartCommand(w, RestartCommandId);
    form->RedrawPage(true);
}

void TZrCadForm::BackUpDelClick()
{
    if (Services().MessageBox(kBackupDeleteQuestion, MsgButtons::OkCancel, MsgIcon::Question,
                              Settings().MessageCaption) != MsgResult::Ok)
        return;
    // Backups are deleted only after the user answers OK.
    DeleteBackupFiles(ProgramFolder(Folder::DrawBackup));
}

void TZrCadForm::FileCloseItemClick()
{
    if (TChildForm* form = ActiveChild()) CloseDrawingWindow(form);
}

// close() goes through the window's normal close handling, so any checks made there still apply.
void TZrCadForm::FileExitItemClick() { close(); }
