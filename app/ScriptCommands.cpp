/*
 * Wires the Script tab and the F8/F9 actions of the main window to the script window (TScriptDlg)
 * and the script engine. The constructor installs its own TScriptHost as the program's host, and
 * the destructor removes it only if it is still the one installed. The two actions are enabled
 * only while the tool panel shows its Script page, and are refreshed on every tab change. A run
 * passes ScriptRunBtnClick's checks and then RunLocked, which disables the window's commands
 * around the run and restarts the active window's command afterwards. The Com buttons first load
 * the file their tooltip names, then take the same path.
 */
#include "app/ScriptCommands.h"

#include "app/ChildForm.h"
#include "app/DialogRegistry.h"
#include "app/ScriptDlg.h"
#include "app/ScriptHostQt.h"
#include "app/ToolPanel.h"
#include "app/ToolPanelAttach.h"
#include "app/ZrCadForm.h"
#include "engine/CommandEngine.h"
#include "engine/EngineScreen.h"
#include "engine/SystemReports.h"
#include "core/Folders.h"
#include "model/UndoJournal.h"
#include "platform/QtText.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/UserServices.h"
#include "script/ScriptBridge.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include <filesystem>
#include <system_error>

namespace {

// The edit, load, run and Com handlers beep instead of acting while this is set.
bool Running() { return TheScriptRun().ScriptRunning != 0; }

// The script actions work only while the tool panel shows its script page.
bool ScriptTabShown(TZrCadForm& form)
{
    TToolPanel* panel = AttachedPanelsOf(&form).toolPanel;
    return panel && panel->ActiveTab() == ToolTab::Script;
}

} // namespace

// The object is a child of the form, so Qt deletes it with the form. host_ owns the script host;
// SetScriptHost only registers it.
TScriptCommands::TScriptCommands(TZrCadForm& form) : QObject(&form), form_(form), host_(std::make_unique<TScriptHost>(&form))
{
    setObjectName(QStringLiteral("ScriptCommands"));
    SetScriptHost(host_.get());

    AcScriptWindow = new QAction(ToQString("スクリプト窓"), &form);
    AcScriptWindow->setObjectName(QStringLiteral("AcScriptWindow"));
    AcScriptWindow->setShortcut(QKeySequence(Qt::Key_F8));
    ScriptRun = new QAction(ToQString("スクリプト実行"), &form);
    ScriptRun->setObjectName(QStringLiteral("ScriptRun"));
    ScriptRun->setShortcut(QKeySequence(Qt::Key_F9));
    form.addAction(AcScriptWindow);
    form.addAction(ScriptRun);
    connect(AcScriptWindow, &QAction::triggered, this, &TScriptCommands::AcScriptWindowExecute);
    connect(ScriptRun, &QAction::triggered, this, &TScriptCommands::ScriptRunExecute);
    // Without a tool panel at this point nothing is connected, and ScriptTabShown keeps both
    // actions disabled.
    if (TToolPanel* panel = AttachedPanelsOf(&form).toolPanel) {
        connect(panel, &TToolPanel::ScriptButtonClicked, this, &TScriptCommands::ButtonClicked);
        connect(panel->Tabs(), &QTabWidget::currentChanged, this, [this] {
            AcScriptWindowUpdate();
            ScriptRunUpdate();
        });
    }
    AcScriptWindowUpdate();
    ScriptRunUpdate();

    // The information boxes and the sibling programs.
    connect(form.SystemEnv, &QAction::triggered, this, [] { SystemEnvClick(); });
    // RunEnv and the DEDIZAZ commands get the host's active window as it is at the moment of the
    // click.
    connect(form.RunEnv, &QAction::triggered, this, [this] { RunEnvClick(host_->ActiveWindow()); });
    connect(form.ZERAZE, &QAction::triggered, this, [] { ZERAZEClick(); });
    connect(form.DEDIZAZ, &QAction::triggered, this, [this] { DEDIZAZClick(host_->ActiveWindow(), false); });
    connect(form.DEDIZAZD, &QAction::triggered, this, [this] { DEDIZAZClick(host_->ActiveWindow(), true); });
}

TScriptCommands::~TScriptCommands()
{
    // Clearing only our own host leaves a host installed later in place.
    if (&TheScriptHost() == host_.get()) SetScriptHost(nullptr);
}

TScriptDlg* TScriptCommands::ScriptWindow() const { return DialogAs<TScriptDlg>("TScriptDlg", &form_); }

void TScriptCommands::ButtonClicked(const QString& name)
{
    // Dispatch is by the button's object name. The four script buttons are checked before the Com
    // prefix; "Com12" gives mid(3) = "12" and Com0Click(12), and a non-numeric suffix is ignored.
    if (name == QLatin1String("ScriptEditBtn"))
        ScriptEditBtnClick();
    else if (name == QLatin1String("ScriptRunBtn"))
        ScriptRunBtnClick();
    else if (name == QLatin1String("ScriptStopBtn"))
        ScriptStopBtnClick();
    else if (name == QLatin1String("ScriptLoadBtn"))
        ScriptLoadBtnClick();
    else if (name.startsWith(QLatin1String("Com"))) {
        bool ok = false;
        const int n = name.mid(3).toInt(&ok);
        if (ok) Com0Click(n);
    }
}

// ---- the script window ------------------------------------------------------------------------

// Editing and running never overlap: during a run the window is not shown.
void TScriptCommands::ScriptEditBtnClick()
{
    TScriptDlg* dialog = ScriptWindow();
    // exec is modal, so nothing else runs while the window is open.
    if (Running() || !dialog) {
        Services().Beep();
        return;
    }
    dialog->exec();
}

void TScriptCommands::ScriptLoadBtnClick()
{
    TScriptDlg* dialog = ScriptWindow();
    if (Running() || !dialog) {
        Services().Beep();
        return;
    }
    // The dialog itself asks before discarding edited text.
    dialog->LoadScriptFile();
}

void TScriptCommands::AcScriptWindowExecute() { ScriptEditBtnClick(); }

void TScriptCommands::AcScriptWindowUpdate() { AcScriptWindow->setEnabled(ScriptTabShown(form_)); }

// ---- running ----------------------------------------------------------------------------------

void TScriptCommands::ScriptRunBtnClick()
{
    TScriptDlg* dialog = ScriptWindow();
    // A run needs no script in progress, the script window, an active drawing window and non-empty
    // text.
    if (Running() || !dialog || !form_.ActiveChild() || dialog->Text().isEmpty()) {
        Services().Beep();
        return;
    }
    RunLocked();
}

void TScriptCommands::ScriptRunExecute() { ScriptRunBtnClick(); }

void TScriptCommands::ScriptRunUpdate() { ScriptRun->setEnabled(ScriptTabShown(form_)); }

void TScriptCommands::RunLocked()
{
    TScriptDlg* dialog = ScriptWindow();
    Lock(true);
    // The script runs to completion inside RunScript. After a failure the window is shown modally,
    // at the error if RunScript placed the caret there, while everything is still locked.
    if (!dialog->RunScript()) dialog->exec();
    Lock(false);
    // StartCommand with -1 restarts the active window's command once the commands are unlocked.
    if (TChildForm* child = form_.ActiveChild()) StartCommand(child->Window(), -1);
}

void TScriptCommands::Lock(bool locked)
{
    // Both the menu and its menubar action are toggled, so neither the menu's items nor the title
    // can be used.
    for (QMenu* menu : {form_.FileMenu, form_.TrainMenu, form_.ToolMenu, form_.ViewMenu}) {
        menu->setEnabled(!locked);
        menu->menuAction()->setEnabled(!locked);
    }
    for (QToolButton* b : {form_.NewBtn, form_.OpenBtn, form_.SaveBtn, form_.SpecBtn, form_.PrintBtn, form_.PlotBtn,
                           form_.TrapSaveBtn, form_.TrapLoadBtn, form_.WinMoveBtn, form_.BoxZoomBtn, form_.AllZoomBtn,
                           form_.ViewUndoBtn, form_.ViewRedoBtn, form_.GridBtn, form_.LocalPosBtn, form_.PageBtn})
        if (b) b->setEnabled(!locked);
    if (TToolPanel* panel = AttachedPanelsOf(&form_).toolPanel) {
        // Eighteen buttons: Com0 to Com17. ScriptStopBtn is not in these lists and stays enabled.
        for (int n = 0; n < 18; ++n)
            if (QAbstractButton* b = panel->Button("Com" + std::to_string(n))) b->setEnabled(!locked);
        for (const char* name : {"ScriptEditBtn", "ScriptLoadBtn", "ScriptRunBtn"})
            if (QAbstractButton* b = panel->Button(name)) b->setEnabled(!locked);
    }
    // Undo and redo afterwards only when their journals hold records.
    EngineScreen& screen = form_.EngineView();
    // On unlocking, undo and redo come back only when their journal counts are nonzero.
    screen.SetUndoButton(!locked && UndoJournal().UndoCount != 0);
    screen.SetRedoButton(!locked && UndoJournal().RedoCount != 0);
    // The file commands follow the windows open and the CAM job once the script is done.
    if (!locked) form_.UpdateChildCommands();
}

void TScriptCommands::ScriptStopBtnClick()
{
    // Stopping needs only an active window; it does not check Running.
    if (!form_.ActiveChild()) {
        Services().Beep();
        return;
    }
    StopScript();
}

// ---- the script-file buttons ------------------------------------------------------------------

void TScriptCommands::Com0Click(int n)
{
    TToolPanel* panel = AttachedPanelsOf(&form_).toolPanel;
    QAbstractButton* button = panel ? panel->Button("Com" + std::to_string(n)) : nullptr;
    TScriptDlg* dialog = ScriptWindow();
    if (Running() || !button || !dialog) {
        Services().Beep();
        return;
    }
    // 1-2: a script name (".pas" or ".PAS" in it) of a file in SCRIPT.
    const QString hint = button->toolTip();
    // Only these two spellings pass: "x.Pas" is rejected.
    if (!hint.contains(QLatin1String(".pas")) && !hint.contains(QLatin1String(".PAS"))) {
        Services().Beep();
        return;
    }
    const std::filesystem::path folder = ProgramFolder(Folder::Script);
    const std::string name = ToStdString(hint);
    std::error_code ec;
    std::optional<std::filesystem::path> path = folder / name;
    // A name with '/' is always rejected. Otherwise SCRIPT/name is used if it is a regular file,
    // and failing that FindInFolder searches SCRIPT for it: "draw.pas" tries SCRIPT/draw.pas
    // first.
    if (name.find('/') != std::string::npos || !std::filesystem::is_regular_file(*path, ec)) {
        path = name.find('/') == std::string::npos ? FindInFolder(folder, name) : std::nullopt;
        if (!path || !std::filesystem::is_regular_file(*path, ec)) {
            Services().Beep();
            return;
        }
    }
    // 3-4: the text replaced by the file's, after a question when it was edited.
    if (dialog->Modified() &&
        Services().MessageBox("ファイルが編集されていますが、破棄しますか。", MsgButtons::OkCancel, MsgIcon::Question,
                              kScriptWindowMessageCaption) != MsgResult::Ok)
        return;
    // LoadFile sets the window title to the file's absolute path, which Save later writes to; a
    // failed load stops without running.
    if (!dialog->LoadFile(QString::fromStdString(path->string()))) return;
    // 5: run as the run button does.
    ScriptRunBtnClick();
}

void AttachScriptCommands(TZrCadForm& form)
{
    // The constructor makes the object a direct child of the form, so looking at direct children
    // alone finds it.
    if (form.findChild<TScriptCommands*>(QString(), Qt::FindDirectChildrenOnly)) return;
    new TScriptCommands(form);
}
