#include "app/ZrCadForm.h"

#include "annotation/DimensionCommands.h"
#include "app/ChildForm.h"
#include "app/DialogRegistry.h"
#include "app/PageList.h"
#include "app/SplashDlg.h"
#include "app/ToolPanel.h"
#include "app/ToolPanelAttach.h"
#include "engine/BackupSlots.h"
#include "engine/CommandButtons.h"
#include "engine/CommandEngine.h"
#include "engine/EngineScreen.h"
#include "engine/NeighbourServices.h"
#include "annotation/forms/DimEditDlg.h"
#include "core/Settings.h"
#include "platform/FileAssociation.h"
#include "platform/IniSettingsStore.h"
#include "platform/QtText.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/UserServices.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QSplitter>

#include <algorithm>
#include <vector>

namespace {

std::vector<std::function<void(TZrCadForm&)>>& Parts()
{
    static std::vector<std::function<void(TZrCadForm&)>> parts;
    return parts;
}

std::vector<std::function<std::optional<std::string>()>>& CloseRefusals()
{
    static std::vector<std::function<std::optional<std::string>()>> checks;
    return checks;
}

void StopMessage(const std::string& text)
{
    Services().Beep();
    Services().MessageBox(text, MsgButtons::Ok, MsgIcon::Error, Settings().MessageCaption);
}

constexpr int kFormUpdateIntervalMs = 200;

} // namespace

void RegisterMainWindowPart(std::function<void(TZrCadForm&)> builder) { Parts().push_back(std::move(builder)); }

void RegisterCloseRefusal(std::function<std::optional<std::string>()> check)
{
    CloseRefusals().push_back(std::move(check));
}

// ---- construction ---------------------------------------------------------------------------

TZrCadForm::TZrCadForm() : TZrCadForm(Options{}) {}

TZrCadForm::TZrCadForm(Options options) : options_(std::move(options))
{
    setObjectName(QStringLiteral("ZrCadForm"));
    setWindowTitle(ToQString(kApplicationTitle));
    resize(1024, 768);
    MakeEngineView();
    BuildMenus();
    BuildControlBar();
    BuildPalette();

    BuildFrame();

    connect(MdiArea, &QMdiArea::subWindowActivated, this, &TZrCadForm::ChildActivated);
    auto* idle = new QTimer(this);
    connect(idle, &QTimer::timeout, this, &TZrCadForm::UpdateActions);
    idle->start(kFormUpdateIntervalMs);

    ConnectPageList();
    for (auto& part : Parts()) part(*this);
    AdoptToolMenuItems();

    FormCreate();
    // The dimension edit command shows the dimension text editor, made once with this window.
    DimensionEditorHook() = [form = QPointer<TZrCadForm>(this)](DrawingWindow& w, EntitySlot slot) {
        auto* dlg = DialogAs<TDimEditDlg>("TDimEditDlg", form.data());
        return dlg && dlg->Edit(w, slot);
    };
}

std::unique_ptr<SettingsStore> TZrCadForm::OpenStore() const
{
    if (options_.openStore) return options_.openStore();
    return std::make_unique<IniSettingsStore>();
}

void TZrCadForm::FormCreate()
{
    // 1. The start-up picture.
    std::unique_ptr<TSplashDlg> splash;
    QElapsedTimer splashTime;
    if (options_.splash) {
        splash = std::make_unique<TSplashDlg>();
        splash->ShowNow();
        splashTime.start();
    }
    // The settings, the command record, the work files and the engine's connections are the
    // program's: InitialiseProgram has made them before the main window.
    const SettingsBlock& cfg = Settings();
    // 2. The *.DG4 association; a failure is of no consequence.
    if (options_.registerAssociation)
        RegisterDrawingAssociation(QCoreApplication::applicationFilePath().toStdString());
    // 3. The picture stays at least half a second.
    if (splash) {
        while (splashTime.elapsed() < 500) {
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
            if (splashTime.elapsed() < 500) QThread::msleep(10);
        }
        splash->close();
        splash.reset();
    }
    // 4. The file history.
    {
        std::unique_ptr<SettingsStore> store = OpenStore();
        history_.Load(*store);
        historyLoaded_ = true;
        UpdateFileHistory(QString());
    }
    // 5. The switches the settings give the window's own controls.
    if (cfg.ShowHint == 0) qApp->installEventFilter(this);
    QToolButton* decimals[4] = {Exp1, Exp10, Exp100, Exp1000};
    decimals[std::clamp(cfg.DimensionDecimals, 0, 3)]->setChecked(true);
    if (auto* slant = findChild<QAbstractButton*>(QStringLiteral("TextSlantSwitch")))
        slant->setChecked(cfg.SlantSwitch != 0);
    if (auto* centre = findChild<QAbstractButton*>(QStringLiteral("DimSetCenterBtn")))
        centre->setChecked(cfg.DimSetCenter != 0);
    // 6. The window's size.
    if (cfg.MaxMainWindow) setWindowState(windowState() | Qt::WindowMaximized);

    UpdateChildCommands();
}

// ---- first showing, resizing, closing, destruction -------------------------------------------

void TZrCadForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TZrCadForm::FormShow()
{
    // 1. The Point tab; the palette on the right when so set.
    ToolPanel->setCurrentWidget(Point);
    if (Settings().PalettePos) {
        if (auto* body = qobject_cast<QHBoxLayout*>(Panel1->parentWidget()->layout()->itemAt(1)->layout())) {
            body->removeWidget(Panel1);
            body->addWidget(Panel1);
        }
    }
    // 2. The drawing named on the command line.
    if (!commandLineFile_.isEmpty()) OpenCommandLineFile(commandLineFile_);
    // 3. Files dropped from the desktop.
    setAcceptDrops(true);
    // 5. The tool-bar positions and the page list's width.
    std::unique_ptr<SettingsStore> store = OpenStore();
    auto read = [&](const char* key, int fallback) {
        const std::optional<std::int64_t> v = store->ReadInteger("CONFIG", key);
        return v && *v >= -10000 && *v <= 10000 ? static_cast<int>(*v) : fallback;
    };
    std::array<int, 10> places{};
    for (std::size_t i = 0; i < places.size(); ++i) places[i] = read(kToolBarPlaces[i].key, kToolBarPlaces[i].fallback);
    PlaceToolBars(read("ToolBarHeight", kToolBarHeightDefault), places);
    const int pageWidth = std::max(read("QuickPageWidth", kQuickPageWidthDefault), 0);
    const int total = std::max(CuteSplitter1->width(), pageWidth + 100);
    CuteSplitter1->setSizes({total - pageWidth, pageWidth});
    // 6. The page list: empty, unless the drawing of the command line is open by now.
    if (TChildForm* active = ActiveChild())
        PageList->RefreshPageList(&active->Window());
    else
        PageList->ClearPageList();
    emit DrawingCaptionsChanged();
    // 7. The backups an earlier run left newer than their drawings, once the window is up.
    QTimer::singleShot(0, this, &TZrCadForm::NameKeptBackups);
}

void TZrCadForm::NameKeptBackups()
{
    const std::vector<KeptBackup> kept = KeptBackups((DataRoot() / FolderName(Folder::DrawBackup)).string());
    if (kept.empty()) return;
    std::string text = kKeptBackupsMessage;
    std::size_t shown = 0;
    for (const KeptBackup& k : kept) {
        if (shown++ == kKeptBackupsNamed) {
            text += "\n" + std::to_string(kept.size() - kKeptBackupsNamed) + kMoreKeptBackups;
            break;
        }
        text += "\n" + k.backup + kKeptBackupOf + k.drawing;
    }
    Services().MessageBox(text, MsgButtons::Ok, MsgIcon::Information, Settings().MessageCaption);
}

void TZrCadForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FitToolPanel();
}

bool TZrCadForm::FormCloseQuery()
{
    std::optional<std::string> refusal;
    if (PlotState().load() == 1)
        refusal = kPlotRunningMessage;
    else if (CamState().CamMode != 0)
        refusal = kCamRunningMessage;
    else if (ScriptIsRunning())
        refusal = kScriptRunningMessage;
    else
        for (auto& check : CloseRefusals())
            if (check && (refusal = check())) break;
    if (refusal) {
        StopMessage(*refusal);
        return false;
    }
    return true;
}

bool TZrCadForm::AskToClose()
{
    if (!FormCloseQuery()) return false;
    // Every drawing window asks its question before any of them closes: one refusal keeps them all.
    for (TChildForm* form : DrawingWindows())
        if (!form->FormCloseQuery()) return false;
    return true;
}

void TZrCadForm::CloseAgreedWindows()
{
    for (TChildForm* form : DrawingWindows()) {
        form->AgreeToClose();
        CloseDrawingWindow(form);
    }
}

void TZrCadForm::closeEvent(QCloseEvent* event)
{
    // While the questions are open a later start is told that the program is ending, and keeps
    // its drawing; a drawing handed over before the close began is opened, and the program stays.
    const bool ending = !handOvers_ || handOvers_->BeginEnd();
    if (!endingWithoutQuestions_ &&
        (!ending || !AskToClose() || (handOvers_ && !handOvers_->Waiting().empty()))) {
        if (handOvers_) handOvers_->CancelEnd();
        event->ignore();
        return;
    }
    CloseAgreedWindows();
    if (handOvers_) handOvers_->FinishEnd();
    event->accept();
}

void TZrCadForm::EndWithoutQuestions(int exitCode)
{
    if (!endingWithoutQuestions_) {
        endingWithoutQuestions_ = true;
        // Nothing changed is lost: each changed drawing's backup is written first and kept for the
        // next start, which names it.
        for (TChildForm* form : DrawingWindows())
            if (form->IsModified()) KeepBackupOnTheWayOut(form->Window());
        // A plot being sent stops at the next line.
        int sending = 1;
        PlotState().compare_exchange_strong(sending, 2);
    }
    // The open dialogs and questions are answered with their cancel, the running script is asked
    // to stop; the windows close once nothing of theirs is on the way (or after a while all the
    // same).
    constexpr int kRetries = 100;
    constexpr int kRetryMs = 50;
    if (ScriptIsRunning())
        for (TChildForm* form : DrawingWindows()) form->Window().ScriptEvent = 255;
    if (QWidget* modal = QApplication::activeModalWidget(); (modal || ScriptIsRunning()) && endRetries_ < kRetries) {
        ++endRetries_;
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        else if (modal) modal->close();
        QTimer::singleShot(kRetryMs, this, [this, exitCode] { EndWithoutQuestions(exitCode); });
        return;
    }
    close();
    QCoreApplication::exit(exitCode);
}

TZrCadForm::~TZrCadForm()
{
    if (handOvers_) handOvers_->OpenWith(nullptr);
    DimensionEditorHook() = nullptr;
    FormDestroy();
}

void TZrCadForm::FormDestroy()
{
    if (historyLoaded_) {
        std::unique_ptr<SettingsStore> store = OpenStore();
        history_.Save(*store);
        store->WriteInteger("CONFIG", "ToolBarHeight", ControlBar1->height());
        const QToolBar* bars[5] = {ToolBar1, ToolBar2, ToolBar3, ToolBar4, ToolBar5};
        for (std::size_t i = 0; i < 5; ++i) {
            store->WriteInteger("CONFIG", kToolBarPlaces[2 * i].key, bars[i]->x());
            store->WriteInteger("CONFIG", kToolBarPlaces[2 * i + 1].key, bars[i]->y());
        }
        store->WriteInteger("CONFIG", "QuickPageWidth", std::max(Panel2->width(), 2));
        store->Flush();
    }
    if (qApp) qApp->removeEventFilter(this);
    // Nothing of this window may be called once it is gone.
    if (&Screen() == screen_.get()) SetEngineScreen(nullptr);
    disconnect(MdiArea, nullptr, this, nullptr);
    for (TChildForm* form : DrawingWindows()) disconnect(form, nullptr, this, nullptr);
}

// ---- the control bar ------------------------------------------------------------------------

// ---- drawing windows ------------------------------------------------------------------------

QList<TChildForm*> TZrCadForm::DrawingWindows() const
{
    QList<TChildForm*> forms;
    for (QMdiSubWindow* sub : MdiArea->subWindowList())
        if (auto* form = qobject_cast<TChildForm*>(sub->widget())) forms.push_back(form);
    return forms;
}

int TZrCadForm::DrawingWindowCount() const { return static_cast<int>(DrawingWindows().size()); }

QMdiSubWindow* TZrCadForm::SubWindowOf(const TChildForm* form) const
{
    for (QMdiSubWindow* sub : MdiArea->subWindowList())
        if (sub->widget() == form) return sub;
    return nullptr;
}

TChildForm* TZrCadForm::ActiveChild() const
{
    if (QMdiSubWindow* sub = MdiArea->currentSubWindow())
        if (auto* form = qobject_cast<TChildForm*>(sub->widget())) return form;
    TChildForm* active = TChildForm::ActiveForm();
    return active && SubWindowOf(active) ? active : nullptr;
}

DrawingFileState& TZrCadForm::FileState(TChildForm* form) { return fileStates_[form]; }

TChildForm* TZrCadForm::NewDrawingWindow(const QString& caption)
{
    if (CamState().CamMode != 0) {
        StopMessage(kCamRunningMessage);
        return nullptr;
    }
    auto* form = new TChildForm;
    if (!form->Created()) {
        delete form;
        return nullptr;
    }
    form->SetCaption(caption);
    fileStates_[form] = DrawingFileState{};
    connect(form, &TChildForm::closed, this, &TZrCadForm::ChildClosed);
    connect(form, &TChildForm::activated, this, [this](TChildForm* f) { PageList->RefreshPageList(&f->Window()); });
    QMdiSubWindow* sub = MdiArea->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (form->WantsMaximised()) {
        sub->showMaximized();
    } else {
        const QSize area = MdiArea->viewport()->size();
        sub->resize(std::max(area.width() * 3 / 4, 320), std::max(area.height() * 3 / 4, 240));
        sub->show();
        // New windows cascade from the top-left corner of the area, as long as they fit in it.
        const int step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        const int n = DrawingWindowCount() - 1;
        QPoint at(n * step, n * step);
        if (at.x() + sub->width() > area.width() || at.y() + sub->height() > area.height()) at = QPoint(0, 0);
        sub->move(at);
    }
    MdiArea->setActiveSubWindow(sub);
    if (lastActive_ != form) ChildActivated(sub);
    if (DrawingWindowCount() == 1) {
        // The first window starts the point command, which the panel shows on its tab.
        const CommandId point = CommandButtonsOf(ToolTab::Point).front().id;
        if (TToolPanel* panel = AttachedPanelsOf(this).toolPanel) {
            panel->StartCommandShown(&form->Window(), point);
        } else {
            ToolPanel->setCurrentWidget(Point);
            StartCommand(form->Window(), point);
        }
    }
    emit DrawingWindowCreated(form);
    return form;
}

bool TZrCadForm::RefuseSwitchDuringJob(TChildForm* form)
{
    const DrawingWindow* job = CamJobWindow();
    TChildForm* jobForm = job ? FormOf(*job) : nullptr;
    if (!jobForm || jobForm == form || !SubWindowOf(jobForm)) return false;
    // The job's window comes back once the switch under way is done (a click is still focusing
    // the other window); then the user is told, once for any number of tries meanwhile.
    if (switchRefused_) return true;
    switchRefused_ = true;
    QTimer::singleShot(0, this, [this, back = QPointer<TChildForm>(jobForm)] {
        if (back)
            if (QMdiSubWindow* sub = SubWindowOf(back)) {
                MdiArea->setActiveSubWindow(sub);
                back->setFocus(Qt::OtherFocusReason);
            }
        StopMessage(kCamRunningMessage);
        switchRefused_ = false;
    });
    return true;
}

void TZrCadForm::ChildActivated(QMdiSubWindow* sub)
{
    auto* form = sub ? qobject_cast<TChildForm*>(sub->widget()) : nullptr;
    if (!form || form == lastActive_) return;
    if (RefuseSwitchDuringJob(form)) return;
    if (lastActive_ && SubWindowOf(lastActive_)) lastActive_->FormDeactivate();
    lastActive_ = form;
    form->FormActivate();
    // The local-coordinates button shows whether this window has a local origin.
    LocalPosBtn->setChecked(form->Window().LocalOriginOn != 0);
}

void TZrCadForm::ChildClosed(TChildForm* form, bool last)
{
    fileStates_.erase(form);
    if (lastActive_ == form) {
        // The list shows this drawing until the next window's activation refills it.
        lastActive_ = nullptr;
        PageList->ClearPageList();
    }
    if (QMdiSubWindow* sub = SubWindowOf(form)) sub->deleteLater();
    emit DrawingCaptionsChanged();
    if (last) {
        for (QAction* a : {FileCloseItem, FileSaveItem, FileSaveAsItem, WindowCascadeItem, WindowTileItem,
                           WindowArrangeItem, WindowMinimizeItem})
            a->setEnabled(false);
        for (QToolButton* b : {SaveBtn, PrintBtn, PlotBtn, TrapSaveBtn, TrapLoadBtn}) b->setEnabled(false);
        LocalPosBtn->setChecked(false); // it shows the active drawing's local origin
        PageList->ClearPageList();
        // No drawing is left to take an answer: the last command's request goes with it.
        PromptBox->clear();
    }
}

void TZrCadForm::CloseDrawingWindow(TChildForm* form)
{
    if (QMdiSubWindow* sub = SubWindowOf(form))
        sub->close();
    else
        form->close();
}

// ---- enabling -------------------------------------------------------------------------------

void TZrCadForm::UpdateChildCommands()
{
    const bool any = DrawingWindowCount() > 0;
    const bool free = CamState().CamMode == 0; // no job holds the drawing
    for (QAction* a : {FileSaveItem, FileSaveAsItem, WindowCascadeItem, WindowTileItem, WindowArrangeItem,
                       WindowMinimizeItem})
        a->setEnabled(any);
    FileCloseItem->setEnabled(any && free);
    for (QToolButton* b : {PrintBtn, PlotBtn, TrapSaveBtn, TrapLoadBtn}) b->setEnabled(any && free);
    for (QAction* a : {FileNewItem, FileOpenItem, FileExitItem, DwgItem, HpglOut, NCDataIn}) a->setEnabled(free);
    for (QMenu* m : {Dxf, Bmi, BmiDbl}) m->setEnabled(free);
    for (QToolButton* b : {NewBtn, OpenBtn}) b->setEnabled(free);
    UpdateActions();
    emit DrawingCaptionsChanged();
}

void TZrCadForm::UpdateActions()
{
    TChildForm* active = ActiveChild();
    AcOverWrite->setEnabled(active && active->IsModified());
    SaveBtn->setEnabled(AcOverWrite->isEnabled());
    AcSaveAs->setEnabled(DrawingWindowCount() > 0);
}

// ---- saving and the drawing's files ----------------------------------------------------------

// ---- commands on the active window ----------------------------------------------------------

// ---- window menu, help, small dialogs --------------------------------------------------------

// ---- the page manager and the grid dialog ---------------------------------------------------

TChildForm* TZrCadForm::FormOf(const DrawingModel& model) const
{
    for (TChildForm* form : DrawingWindows())
        if (static_cast<const DrawingModel*>(&form->Window()) == &model) return form;
    return nullptr;
}

QStringList TZrCadForm::DrawingCaptions() const
{
    QStringList captions;
    for (TChildForm* form : DrawingWindows())
        if (fileStates_.count(form)) captions << form->Caption();
    return captions;
}
