// The program's units working together in one main window, as the program puts them together: the
// tool panels attached, every dialog form created, the engine's screen and the reader's hooks in
// place. Each test drives the window the way a user does and reads back what the user would see.
#include "app/ChildForm.h"
#include "app/DialogRegistry.h"
#include "app/GridDlg.h"
#include "app/KeyActions.h"
#include "app/ListInputDlg.h"
#include "app/PageDlg.h"
#include "app/PageList.h"
#include "app/ToolPanel.h"
#include "app/ToolPanelAttach.h"
#include "app/InputDlg.h"
#include "app/ZrCadForm.h"
#include "app/ZrDialog.h"
#include "app/ZrEditDlg.h"
#include "app/WorkstationMain.h"
#include "app/DrawingFiles.h"
#include "engine/EngineScreen.h"
#include "exchange/forms/CADOpenDialog.h"
#include "engine/CommandEngine.h"
#include "engine/NeighbourServices.h"
#include "core/Settings.h"
#include "model/AddEntity.h"
#include "model/DrawingFile.h"
#include "model/Pages.h"
#include "platform/FileNames.h"
#include "platform/QtUserServices.h"
#include "platform/SingleInstance.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/TestHome.h"
#include "tests/support/WorkstationRun.h"
#include "tests/support/RegistrationGuard.h"
#include "app/CutPanel.h"
#include "app/MillPanel.h"
#include "app/ProgramMillDialogs.h"
#include "milling/MillDialogHost.h"
#include "cam/CamPanelState.h"
#include "core/Texts.h"
#include "engine/ViewCommands.h"
#include "engine/WindowInput.h"
#include "milling/MillPostFile.h"
#include "tests/milling/MillTestSupport.h"
#include "milling/forms/MillOpenDlg.h"
#include "platform/base/ProgramFolders.h"
#include "wirecut/CutPostFile.h"
#include "wirecut/forms/CutOpenDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kSample = std::string(ZR_FIXTURES) + "/drawing/sample.DG4"; // pages 0, 2 and 255

// Runs act on the next modal dialog of type T once it is up (the event loop of its exec() runs
// the check); gives up after a few thousand turns of the loop.
template <class T>
void OnModal(std::function<void(T*)> act)
{
    auto* timer = new QTimer;
    auto turns = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, turns] {
        auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dlg && ++*turns < 5000) return;
        timer->stop();
        timer->deleteLater();
        if (dlg) act(dlg);
    });
    timer->start(0);
}

// A command that records what it is given; at step 0 it asks for a number.
constexpr CommandId kProbeCommand = 0x0E00;
struct ProbeRecord {
    std::vector<int> events;
    double value = 0;
};
ProbeRecord g_probe;
void ProbeCommand(DrawingWindow& w, int event)
{
    g_probe.events.push_back(event);
    g_probe.value = w.InputValue;
    if (w.CommandStep == 0) {
        SetInputFlags(w, InputNumber);
        w.CommandStep = 1;
    }
}

struct IntegrationTest : ::testing::Test {
    QApplication& app = App();
    TestHome home;
    RegistrationGuard registrations;
    ScopedServices user;
    std::unique_ptr<TZrCadForm> form;

    IntegrationTest()
    {
        static const bool attached = (RegisterMainWindowPart(AttachToMainWindow), true);
        (void)attached;
        setenv("XDG_DATA_HOME", (home.Root() / "xdg").c_str(), 1);
        g_probe = {};
        registrations.Command(kProbeCommand, &ProbeCommand);
        Open();
    }
    ~IntegrationTest() override
    {
        Close();
        unsetenv("XDG_DATA_HOME");
    }
    // One run of the program, with its dialogs.
    void Open(const QString& commandLine = QString())
    {
        form = StartWorkstation();
        CreateDialogs(form.get());
        form->SetCommandLineFile(commandLine);
        form->show();
        QCoreApplication::processEvents();
    }
    void Close()
    {
        if (form) {
            for (TChildForm* f : form->DrawingWindows()) f->SetModified(false);
            form->close();
            DestroyDialogs();
        }
        EndWorkstation(form);
    }
    TChildForm* NewDrawing()
    {
        form->FileNewItemClick();
        QCoreApplication::processEvents();
        return form->ActiveChild();
    }
    TChildForm* OpenSample()
    {
        form->OpenDrawingFile(QString::fromStdString(kSample));
        QCoreApplication::processEvents();
        return form->ActiveChild();
    }
    void Activate(TChildForm* f)
    {
        form->MdiArea->setActiveSubWindow(form->SubWindowOf(f));
        QCoreApplication::processEvents();
    }
    // The page numbers the page list shows, from its hidden column.
    std::vector<int> ListedPages() const
    {
        std::vector<int> pages;
        QTableWidget* grid = form->PageList->PageViewGrid;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (QTableWidgetItem* item = grid->item(r, 2)) pages.push_back(item->text().toInt());
        return pages;
    }
    AttachedPanels Panels() const { return AttachedPanelsOf(form.get()); }
    void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(target, &press);
    }
};
} // namespace

// The page manager runs as interrupting function 1 on the page action: it works on the active
// drawing, asks for the copy destination in the list dialog, writes its report into the editor,
// refreshes the page list when closed with 閉じる, and the command then starts again at step 0.
TEST_F(IntegrationTest, PageManagerCopiesAPageReportsAndRefreshesTheMainWindow)
{
    TChildForm* child = OpenSample();
    ASSERT_NE(child, nullptr);
    DrawingWindow& w = child->Window();
    StartCommand(w, kProbeCommand);
    g_probe = {};
    form->PageList->ViewCheckBox->setChecked(true);

    QString listCaption, report, shownPage;
    bool keepShown = false;
    OnModal<TPageDlg>([&](TPageDlg* dlg) {
        keepShown = dlg->PageShowBtn->isChecked();
        shownPage = dlg->PageSelect[0]->text();
        OnModal<TListInputDlg>([&](TListInputDlg* list) {
            listCaption = list->windowTitle();
            list->ComboBox->setEditText("3");
            list->OkBtn->click();
        });
        dlg->Copy->click();
        OnModal<TZrEditDlg>([&](TZrEditDlg* editor) {
            report = editor->Text();
            editor->done(QDialog::Rejected);
        });
        dlg->EditBtn->click();
        dlg->PageShowBtn->setChecked(false);
        dlg->PageDlgClose->click();
    });
    Panels().keys->Page->trigger();

    EXPECT_TRUE(keepShown); // mirrors the page list's check box
    EXPECT_EQ(shownPage, "000");
    EXPECT_EQ(listCaption, QString::fromUtf8("ページ複写先は？"));
    EXPECT_EQ(w.CurrentPage, 3);
    EXPECT_TRUE(child->IsModified());
    EXPECT_TRUE(report.startsWith(QString::fromUtf8("ページレポート「 ") + child->Caption())) << report.toStdString();
    EXPECT_TRUE(report.contains(QString::fromUtf8("\n003  A3"))) << report.toStdString();
    EXPECT_EQ(ListedPages(), (std::vector<int>{0, 2, 3, 255}));
    EXPECT_FALSE(form->PageList->ViewCheckBox->isChecked()); // 閉じる copies the toggle back
    EXPECT_EQ(form->PageBox->text(), "P 3");
    EXPECT_EQ(w.InterruptId, 0);
    EXPECT_EQ(g_probe.events, std::vector<int>{EventStart}); // restarted at step 0
    EXPECT_FALSE(form->PageBtn->isChecked());
}

// The grid dialog runs as interrupting function 2 on GridBtn: OK shows the pitch in the grid box
// and redraws the page; Cancel changes nothing; either way the function ends and the command keeps
// its step.
TEST_F(IntegrationTest, GridDialogSetsThePitchShowsItAndRedraws)
{
    TChildForm* child = NewDrawing();
    ASSERT_NE(child, nullptr);
    DrawingWindow& w = child->Window();
    w.ShowGrid = 0;
    child->RedrawPage(true);
    StartCommand(w, kProbeCommand);
    g_probe = {};

    struct Case {
        const char* text;
        bool ok;
        double pitch;
        const char* box;
    } cases[] = {{"2.5", true, 2.5, "G 2.5"}, {"7", false, 2.5, "G 2.5"}, {"10", true, 10, "G 10"}};
    for (const Case& c : cases) {
        const QImage before = child->Picture().copy();
        OnModal<TGridDlg>([&](TGridDlg* dlg) {
            dlg->ComboBox1->setEditText(QString::fromLatin1(c.text));
            dlg->CheckBox1->setChecked(true);
            (c.ok ? dlg->OkBtn : dlg->BitBtn1)->click();
        });
        form->GridBtn->click();
        EXPECT_EQ(w.GridPitch, c.pitch) << c.text;
        EXPECT_EQ(form->GridBox->text(), QString::fromLatin1(c.box)) << c.text;
        EXPECT_EQ(GridStatusText(w.GridPitch), form->GridBox->text()) << c.text;
        EXPECT_EQ(child->Picture() != before, c.ok) << c.text; // the grid appeared or moved
        EXPECT_EQ(w.InterruptId, 0) << c.text;
        EXPECT_FALSE(form->GridBtn->isChecked()) << c.text;
    }
    EXPECT_TRUE(g_probe.events.empty()); // the command was not restarted
    EXPECT_EQ(w.CommandStep, 1);
}

// Tab and Shift+Tab in a drawing window press the tool-bar button of window move and box zoom, as
// a click on it would; Esc ends the function and releases the button.
TEST_F(IntegrationTest, TabAndShiftTabPressTheirButtons)
{
    TChildForm* child = NewDrawing();
    ASSERT_NE(child, nullptr);
    struct Case {
        Qt::KeyboardModifiers modifiers;
        int id;
        QToolButton* TZrCadForm::*button;
    } cases[] = {{Qt::NoModifier, InterruptWindowMove, &TZrCadForm::WinMoveBtn},
                 {Qt::ShiftModifier, InterruptBoxZoom, &TZrCadForm::BoxZoomBtn}};
    for (const Case& c : cases) {
        QToolButton* button = form.get()->*c.button;
        Key(child, c.modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, c.modifiers);
        EXPECT_EQ(child->Window().InterruptId, c.id);
        EXPECT_TRUE(button->isChecked());
        Key(child, Qt::Key_Escape);
        EXPECT_EQ(child->Window().InterruptId, 0);
        EXPECT_FALSE(button->isChecked());
    }
}

// A drawing closed while box zoom or window move runs in it takes its pressed button with it: after
// the last drawing no tool-bar button stays pressed.
TEST_F(IntegrationTest, ClosingTheLastDrawingReleasesItsPressedButtons)
{
    for (const int key : {Qt::Key_Backtab, Qt::Key_Tab}) {
        TChildForm* child = NewDrawing();
        ASSERT_NE(child, nullptr);
        Key(child, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        ASSERT_NE(child->Window().InterruptId, 0);
        ASSERT_TRUE(form->BoxZoomBtn->isChecked() || form->WinMoveBtn->isChecked());
        form->FileCloseItemClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(form->DrawingWindowCount(), 0);
        EXPECT_FALSE(form->BoxZoomBtn->isChecked()) << key;
        EXPECT_FALSE(form->WinMoveBtn->isChecked()) << key;
    }
}

// The page list follows the active drawing window: filled when a drawing is opened (also the one
// of the command line), refilled on every activation, emptied when the last window closes; and
// choosing a name keeps the numbers in view.
TEST_F(IntegrationTest, PageListFollowsTheActiveWindow)
{
    TChildForm* fresh = NewDrawing();
    EXPECT_EQ(ListedPages(), std::vector<int>{0});
    TChildForm* sample = OpenSample();
    EXPECT_EQ(ListedPages(), (std::vector<int>{0, 2, 255}));
    Activate(fresh);
    EXPECT_EQ(ListedPages(), std::vector<int>{0});
    Activate(sample);
    EXPECT_EQ(ListedPages(), (std::vector<int>{0, 2, 255}));

    QTableWidget* grid = form->PageList->PageViewGrid;
    ASSERT_GT(grid->columnWidth(1), grid->viewport()->width());
    grid->setCurrentCell(1, 1); // what a click on the name of page 2 does to the grid
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);

    form->FileCloseItemClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(ListedPages(), std::vector<int>{0});
    form->FileCloseItemClick();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ListedPages().empty());
    EXPECT_FALSE(form->SaveBtn->isEnabled());

    // The drawing named on the command line is open before the first showing ends.
    Close();
    Open(QString::fromStdString(kSample));
    EXPECT_EQ(form->DrawingWindowCount(), 1);
    EXPECT_EQ(ListedPages(), (std::vector<int>{0, 2, 255}));
}

// LocalPosBtn shows whether the active window has a local origin.
TEST_F(IntegrationTest, LocalPositionButtonFollowsTheActiveWindow)
{
    TChildForm* first = NewDrawing();
    TChildForm* second = NewDrawing();
    first->Window().LocalOriginOn = 1;
    for (TChildForm* f : {first, second, first}) {
        Activate(f);
        EXPECT_EQ(form->LocalPosBtn->isChecked(), f == first);
    }
}

// Without the output services print and plot end at once and their buttons come up again; while a
// plot is being sent, PlotBtn stays down and asks whether to stop it.
TEST_F(IntegrationTest, PrintAndPlotButtonsDoNotStayDown)
{
    TChildForm* child = NewDrawing();
    for (QToolButton* button : {form->PrintBtn, form->PlotBtn}) {
        const int beeps = user.services.beeps;
        button->click();
        EXPECT_FALSE(button->isChecked()) << button->objectName().toStdString();
        EXPECT_EQ(child->Window().InterruptId, 0);
        EXPECT_EQ(user.services.beeps, beeps + 1);
    }
    PlotState().store(1);
    user.services.answers = {MsgResult::No, MsgResult::Yes};
    for (int expected : {1, 2}) {
        form->PlotBtn->click();
        EXPECT_EQ(PlotState().load(), expected);
        EXPECT_TRUE(form->PlotBtn->isChecked());
    }
    ASSERT_FALSE(user.services.messages.empty());
    EXPECT_EQ(user.services.messages.back().text, kPlotStopQuestion);
    PlotState().store(0);
}

// The repeat box delivers the window's repeat value to the command as a typed value.
TEST_F(IntegrationTest, RepeatBoxRepeatsTheValue)
{
    TChildForm* child = NewDrawing();
    DrawingWindow& w = child->Window();
    StartCommand(w, kProbeCommand);
    SetRepeatValue(w, 1, 12.5);
    EXPECT_TRUE(form->RepeatBox->isEnabled());
    EXPECT_EQ(form->RepeatBox->text(), "12.5");
    g_probe = {};
    form->RepeatBox->click();
    EXPECT_EQ(g_probe.events, std::vector<int>{EventStart});
    EXPECT_EQ(g_probe.value, 12.5);
}

// Reading a drawing gives its window the caption and the page list; a read that stopped at the
// element capacity makes the window's next plain save ask first.
TEST_F(IntegrationTest, ReadingGivesTheWindowCaptionPageListAndPartialState)
{
    form->OpenDrawingFile(QString::fromStdString(kSample));
    TChildForm* child = form->ActiveChild();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Caption().toStdString(), kSample);
    EXPECT_EQ(child->windowTitle().toStdString(), kSample);
    EXPECT_EQ(form->PageList->PageViewGrid->rowCount(), 3);
    EXPECT_FALSE(form->FileState(child).PartialRead);
    EXPECT_TRUE(user.services.busyCalls.size() >= 2 && !user.services.busyCalls.back()) << "the busy cursor is off again";

    // Read again in a window of its own once the first has gone (an open file is only brought to
    // the front).
    form->SubWindowOf(child)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Settings().ElementLimit = 5;
    Settings().StringLimit = StringLimitFor(5);
    form->OpenDrawingFile(QString::fromStdString(kSample));
    TChildForm* partial = form->ActiveChild();
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->Window().EntityCount, 5);
    EXPECT_TRUE(form->FileState(partial).PartialRead);
}

// Numeric-pad "/" starts the two-point line: sent to the main window, and pressed in the drawing
// window as X11 delivers it there once the toolkit's shortcuts have not matched it (they see the
// key without its keypad flag). The "/" of the main keyboard is typed into the input box.
TEST_F(IntegrationTest, NumericPadSlashStartsTheTwoPointLine)
{
    TChildForm* child = NewDrawing();
    ASSERT_NE(child, nullptr);
    DrawingWindow& w = child->Window();
    AttachedPanels panels = Panels();
    panels.keys->Update();

    QString typed;
    OnModal<TInputDlg>([&](TInputDlg* box) {
        typed = box->ComboBox->currentText();
        box->reject();
    });
    QKeyEvent slash(QEvent::KeyPress, Qt::Key_Slash, Qt::NoModifier, QStringLiteral("/"));
    QCoreApplication::sendEvent(child, &slash);
    QCoreApplication::processEvents(); // the box opens once the keys on their way have come
    EXPECT_EQ(typed, QStringLiteral("/"));
    EXPECT_EQ(w.CurrentCommand, 0x0000);

    bool boxOpened = false; // a key typed into the drawing would open the input box
    OnModal<TInputDlg>([&](TInputDlg* box) {
        boxOpened = true;
        box->reject();
    });
    struct Case {
        const char* what;
        QWidget* target;
        bool spontaneous;
    } cases[] = {{"sent to the main window", form.get(), false}, {"pressed in the drawing", child, true}};
    for (const Case& c : cases) {
        panels.toolPanel->SetActiveTab(ToolTab::Calc);
        StartCommand(w, 0x0800);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Slash, Qt::KeypadModifier, QStringLiteral("/"));
        if (c.spontaneous) QSpontaneKeyEvent::setSpontaneous(&press);
        QCoreApplication::sendEvent(c.target, &press);
        EXPECT_EQ(w.CurrentCommand, 0x0100) << c.what;
        EXPECT_EQ(panels.toolPanel->ActiveTab(), ToolTab::Line) << c.what;
        EXPECT_TRUE(panels.toolPanel->Button("Line1")->isChecked()) << c.what;
        EXPECT_EQ(form->PromptBox->text(), QString::fromUtf8("始点を入力して下さい。")) << c.what;
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(boxOpened);
}

// With a fresh data root, Save As and File Open make the drawing folder before their dialogs start
// there, instead of falling back to the data root.
TEST_F(IntegrationTest, SaveAsAndOpenStartInTheDrawingFolderTheyMake)
{
    struct RealChoosers {
        QtUserServices qt;
        ScriptedServices& back;
        explicit RealChoosers(ScriptedServices& b) : back(b) { SetServices(&qt); }
        ~RealChoosers() { SetServices(&back); }
    } choosers(user.services);
    const fs::path draw = home.Root() / "DRAW";
    ASSERT_EQ(fs::path(Settings().Dg4Folder), draw);
    ASSERT_NE(NewDrawing(), nullptr);
    for (const bool save : {true, false}) {
        fs::remove_all(draw);
        QString folder;
        OnModal<QFileDialog>([&](QFileDialog* dlg) {
            folder = dlg->directory().absolutePath();
            dlg->reject();
        });
        if (save)
            form->AcSaveAsExecute();
        else
            form->FileOpenItemClick();
        EXPECT_EQ(folder.toStdString(), draw.string()) << (save ? "Save As" : "Open");
        EXPECT_TRUE(fs::is_directory(draw)) << (save ? "Save As" : "Open");
    }
    EXPECT_EQ(form->DrawingWindowCount(), 1);
}

// The program starts without reading its working folder: the dialog forms make their file
// dialogs only when one is opened, not when the forms are made or shown.
TEST_F(IntegrationTest, NoFileDialogIsMadeAtStart)
{
    EXPECT_TRUE(form->findChildren<QFileDialog*>().isEmpty());
    auto* editor = DialogAs<TZrEditDlg>("TZrEditDlg", form.get());
    ASSERT_NE(editor, nullptr);
    editor->SetEditorMode(1);
    editor->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->findChildren<QFileDialog*>().isEmpty());
    QString folder;
    {
        const NextModalAnswer<TZrOpenDialog> answering([&](TZrOpenDialog& d) {
            folder = d.InitialDir;
            d.reject();
        });
        editor->FileOpenClick();
    }
    EXPECT_EQ(folder.toStdString(), Settings().NcFolder);
    EXPECT_EQ(editor->findChildren<QFileDialog*>().size(), 1);
    editor->hide();
}

// The tool panel's bar is as tall as its two rows of buttons need, and new windows cascade inside
// the drawing area.
TEST_F(IntegrationTest, ToolPanelFitsAndNewWindowsCascadeInTheArea)
{
    EXPECT_GE(form->ToolPanel->height(), form->ToolPanel->sizeHint().height());
    EXPECT_GE(form->ToolBar5->height(), form->ToolPanel->geometry().bottom() + 1);
    EXPECT_GE(form->ControlBar1->height(), form->ToolBar5->geometry().bottom() + 1);

    std::vector<QPoint> places;
    for (int i = 0; i < 3; ++i) {
        QMdiSubWindow* sub = form->SubWindowOf(NewDrawing());
        EXPECT_TRUE(form->MdiArea->viewport()->rect().contains(sub->geometry())) << i;
        places.push_back(sub->pos());
    }
    EXPECT_EQ(places[0], QPoint(0, 0));
    EXPECT_LT(places[0].y(), places[1].y());
    EXPECT_LT(places[1].y(), places[2].y());
}

// The program's file choosers leave the overwrite question to the program and start in the nearest
// folder that exists.
TEST(IntegrationChoosers, SaveDoesNotAskTwiceAndMissingFoldersStartAtTheirParent)
{
    App();
    TestHome home;
    QtUserServices services;
    const fs::path missing = home.Root() / "DRAW" / "SUB";
    for (bool save : {true, false}) {
        bool confirms = !save;
        QString folder, name = "x";
        OnModal<QFileDialog>([&](QFileDialog* dlg) {
            confirms = !dlg->testOption(QFileDialog::DontConfirmOverwrite);
            folder = dlg->directory().absolutePath();
            if (auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit")) name = edit->text();
            dlg->reject();
        });
        if (save)
            services.ChooseSaveFile("save", missing.string(), "ZRCAD (*.DG4)", "");
        else
            services.ChooseOpenFile("open", missing.string(), "ZRCAD (*.DG4)");
        EXPECT_EQ(confirms, !save);
        EXPECT_EQ(folder.toStdString(), home.Root().string()) << save;
        EXPECT_EQ(name.toStdString(), "") << save;
    }
}

// A drawing named in Shift-JIS bytes (copied from an older Japanese system) opens from the Open
// dialog, a hand-over and the command line, is saved back under the very same name, and its
// window reads as Japanese.
TEST_F(IntegrationTest, AShiftJisNamedDrawingOpensAndSavesUnderItsOwnName)
{
    const std::string file = (home.Root() / "\x90\x7d\x96\xca sjis.DG4").native(); // "図面 sjis.DG4"
    {
        DrawingModel m(100, StringLimitFor(100));
        InitPage(m, 0);
        for (int i = 0; i < 2; ++i) AddLine(m, false, 0, i, 10, i);
        ASSERT_TRUE(WriteDrawing(m, file));
    }
    const QString readable = QString::fromStdString(home.Root().string()) + QStringLiteral("/図面 sjis.DG4");
    QByteArray argBytes = QByteArray::fromStdString(file);
    char program[] = "zrcad";
    char* argv[] = {program, argBytes.data(), nullptr};
    QString handed;
    ASSERT_EQ(ParseHandOver(EncodeHandOver(PathToQString(file)), handed), HandOverParse::Complete);
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"open dialog",
         [&] {
             const NextModalAnswer<TCADOpenDialog> answering(
                 [&](TCADOpenDialog& d) { ChooseFileIn(d, readable); });
             form->FileOpenItemClick();
         }},
        {"hand-over", [&] { form->ReceiveHandOver(handed); }},
        {"command line", [&] { form->OpenCommandLineFile(CommandLineFile(2, argv)); }},
    };
    int lines = 2;
    for (const auto& [way, open] : ways) {
        open();
        QCoreApplication::processEvents();
        TChildForm* child = form->ActiveChild();
        ASSERT_NE(child, nullptr) << way;
        EXPECT_TRUE(user.services.messages.empty()) << way << ": " << user.services.messages.front().text;
        EXPECT_EQ(child->Window().EntityCount, lines) << way;
        EXPECT_EQ(child->Window().Caption, file) << way;
        EXPECT_EQ(form->SubWindowOf(child)->windowTitle(), readable) << way;

        AddLine(child->Window(), false, 0, 50, 10, 50);
        child->SetModified(true);
        form->UpdateActions();
        form->AcOverWrite->trigger();
        ++lines;
        EXPECT_FALSE(child->IsModified()) << way;
        EXPECT_EQ(ReadBytes(file), EncodeDrawing(child->Window())) << way << ": saved under its own name";
        form->SubWindowOf(child)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    int drawings = 0;
    for (const auto& entry : std::filesystem::directory_iterator(home.Root()))
        drawings += entry.path().extension() == ".DG4" ? 1 : 0;
    EXPECT_EQ(drawings, 1) << "no second file under a name of replacement characters";
}

// File Open and the symbol input go through the main window's open dialog with the file preview:
// its title, folder and filter, and the path chosen in it.
TEST_F(IntegrationTest, FileOpenAndSymbolInputUseThePreviewDialog)
{
    struct Seen {
        QString title, filter, folder, ext;
    };
    std::vector<Seen> seen;
    QString answer = QString::fromStdString(kSample);
    // Each dialog: its title, filter, folder and extension seen, then the answer chosen (or cancelled).
    const std::function<void(TCADOpenDialog&)> record = [&](TCADOpenDialog& d) {
        seen.push_back({d.Title, d.Filter, d.InitialDir, d.DefaultExt});
        if (answer.isEmpty())
            d.reject();
        else
            ChooseFileIn(d, answer);
    };
    std::optional<NextModalAnswer<TCADOpenDialog>> answering;
    answering.emplace(record);
    form->FileOpenItemClick();
    QCoreApplication::processEvents();
    ASSERT_NE(form->ActiveChild(), nullptr);
    EXPECT_EQ(form->ActiveChild()->Window().Caption, kSample);

    answering.emplace(record);
    const std::optional<std::string> symbol = Screen().ChooseSymbolFile(Settings().SymbolFolder,
                                                                        "ＺＲＣＡＤシンボル形式(*.ZRS)|*.ZRS", "ZRS");
    ASSERT_TRUE(symbol);
    EXPECT_EQ(*symbol, kSample);
    answer.clear(); // cancelled
    answering.emplace(record);
    EXPECT_FALSE(Screen().ChooseSymbolFile(Settings().SymbolFolder, "ＺＲＣＡＤシンボル形式(*.ZRS)|*.ZRS", "ZRS"));

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].filter, QString::fromUtf8(kDrawingFilter));
    EXPECT_EQ(seen[0].folder.toStdString(), Settings().Dg4Folder);
    EXPECT_EQ(seen[0].ext, QStringLiteral("DG4"));
    EXPECT_EQ(seen[1].filter, QString::fromUtf8("ＺＲＣＡＤシンボル形式(*.ZRS)|*.ZRS"));
    EXPECT_EQ(seen[1].folder.toStdString(), Settings().SymbolFolder);
    EXPECT_EQ(seen[1].ext, QStringLiteral("ZRS"));
}

// ---- a CAM job keeps to its drawing ----

namespace {

// Posts of the job tests: TEST.MIL (no tool, material S50C, decimal point) and TEST.CUT (condition
// WIRE, block A "<SPEC>", decimal point, G41/G42).
void WriteJobPosts()
{
    fs::create_directories(ProgramFolder(Folder::Post));
    ASSERT_TRUE(WriteMillPostFile((ProgramFolder(Folder::Post) / "TEST.MIL").string(), BaseTestPost("S50C")));
    CutPostRecord cut;
    SetCutPostMagic(cut);
    StoreSlotText(cut.Name[0], "wire");
    StoreSlotText(cut.ParmA[0][0], "<SPEC>");
    StoreSlotText(cut.ParmG[0][0], "M30");
    cut.ParmOfset = 1;
    cut.ParmFloat = 1;
    cut.ParmFloatRound = 3;
    ASSERT_TRUE(WriteCutPostFile((ProgramFolder(Folder::Post) / "TEST.CUT").string(), cut));
}

// The X and Y words of a program, as written.
std::vector<double> XyWords(const std::string& program)
{
    std::vector<double> words;
    for (std::size_t i = 0; i < program.size(); ++i) {
        if (program[i] == '(') i = std::min(program.find(')', i), program.size());
        else if (program[i] == 'X' || program[i] == 'Y') words.push_back(std::strtod(program.c_str() + i + 1, nullptr));
    }
    return words;
}

void AddRectangle(DrawingWindow& w, double x0, double y0, double x1, double y1)
{
    AddLine(w, true, x0, y0, x1, y0);
    AddLine(w, true, x1, y0, x1, y1);
    AddLine(w, true, x1, y1, x0, y1);
    AddLine(w, true, x0, y1, x0, y0);
}

struct JobWindowTest : IntegrationTest {
    TChildForm* a = nullptr; // the job's drawing
    TChildForm* b = nullptr; // another drawing: the sample, and a 40 x 20 rectangle at (1000, 1000)

    JobWindowTest()
    {
        // The CUT and MILL tabs, as the program's start attaches them after the tool panel.
        AttachCutPanel(*form);
        AttachMillPanel(*form);
        InstallProgramMillDialogs(form.get());
        WriteJobPosts();
        b = OpenSample();
        a = NewDrawing();
        AddRectangle(b->Window(), 1000, 1000, 1040, 1020);
    }
    ~JobWindowTest() override { MillDialogs() = MillDialogHost{}; }
    QAbstractButton* Button(const char* name) const { return form->findChild<QAbstractButton*>(QString::fromUtf8(name)); }
    // The machining origin (0, 0), right-clicked in the job's drawing.
    void Origin()
    {
        WindowPointerAt(a->Window(), 0, 0);
        WindowRightButton(a->Window(), false);
    }
    int Refusals() const
    {
        return static_cast<int>(std::count_if(user.services.messages.begin(), user.services.messages.end(),
                                              [](const auto& m) { return m.text == kCamRunningMessage; }));
    }
    // After one way to B: A is still the active drawing and the user has been told once more.
    void ExpectRefused(const char* way, int& refusals)
    {
        QCoreApplication::processEvents();
        EXPECT_EQ(form->ActiveChild(), a) << way;
        EXPECT_EQ(TChildForm::ActiveForm(), a) << way;
        EXPECT_EQ(ActiveDrawingWindow(), &a->Window()) << way;
        EXPECT_EQ(form->DrawingWindowCount(), 2) << way;
        EXPECT_EQ(Refusals(), ++refusals) << way;
    }
    // Every way from A to B during the job.
    void TryEveryWayToB()
    {
        int refusals = Refusals();
        // The window menu's list.
        emit form->WindowMenu->aboutToShow();
        QAction* toB = nullptr;
        for (QAction* item : form->WindowMenu->actions())
            if (item->property("zrWindowList").toBool() && item->text().endsWith(b->ShownCaption())) toB = item;
        ASSERT_NE(toB, nullptr);
        toB->trigger();
        ExpectRefused("window menu", refusals);
        // A click into B, the windows side by side.
        form->WindowTileItemClick();
        QCoreApplication::processEvents();
        const QPoint inB = b->rect().center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, QPointF(inB), QPointF(b->mapToGlobal(inB)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QSpontaneKeyEvent::setSpontaneous(&click);
            QApplication::sendEvent(b, &click);
        }
        ExpectRefused("click", refusals);
        // The keyboard's next window: Ctrl+Tab in the drawing, then Ctrl let go.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
        QSpontaneKeyEvent::setSpontaneous(&tab);
        QApplication::sendEvent(a, &tab);
        QKeyEvent ctrl(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&ctrl);
        QApplication::sendEvent(a, &ctrl);
        ExpectRefused("Ctrl+Tab", refusals);
        form->MdiArea->activateNextSubWindow();
        ExpectRefused("next window", refusals);
        // B's file opened by name, chosen in File Open, handed over, dropped; a new drawing.
        form->OpenDrawingFile(QString::fromStdString(kSample));
        ExpectRefused("open by name", refusals);
        form->ReceiveHandOver(QString::fromStdString(kSample));
        ExpectRefused("hand-over", refusals);
        form->DropFiles({QString::fromStdString(kSample)});
        ExpectRefused("drop", refusals);
        NextModalAnswer<TCADOpenDialog> answering(
            [](TCADOpenDialog& d) { ChooseFileIn(d, QString::fromStdString(kSample)); });
        form->FileOpenItemClick();
        ExpectRefused("file open", refusals);
        form->ReceiveHandOver(QString::fromStdString(home.Root() / "OTHER.DG4"));
        ExpectRefused("hand-over of another file", refusals);
        form->FileNewItemClick();
        ExpectRefused("new drawing", refusals);
        // A pick in B reaches nothing.
        const EntitySlot picked = b->Window().PickedEntity;
        b->Window().PickMask = PickLine;
        WindowLeftButton(b->Window(), 1020, 1000, false, false);
        EXPECT_EQ(b->Window().PickedEntity, picked);
        ExpectRefused("pick", refusals);
    }
    // The job's end: the exit button, the program saved as path; its text.
    std::string Finish(const char* exitButton, const fs::path& path)
    {
        user.services.files.push_back(path.string());
        Button(exitButton)->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(CamState().CamMode, 0);
        EXPECT_EQ(CamJobWindow(), nullptr);
        return ReadBytes(path);
    }
};

} // namespace

// The milling job of an empty drawing A with 輪郭加工 chosen: no way leads to drawing B, nothing of
// B is cut, and the program holds no motion.
TEST_F(JobWindowTest, AMillingJobKeepsToItsDrawingWhicheverWayTheWindowChanges)
{
    Panels().toolPanel->SetActiveTab(ToolTab::Mill);
    OnModal<TMillOpenDlg>([](TMillOpenDlg* d) {
        d->MillPostCombo->setEditText(QStringLiteral("TEST.MIL"));
        d->MillPostComboChange();
        d->WorkHeightEdit->setText(QStringLiteral("10"));
        if (!d->Materials.empty()) d->Materials[0]->setChecked(true);
        d->OKBtn->click();
    });
    Button("MillGoBtn")->click();
    Origin();
    ASSERT_EQ(CamState().CamMode, 2);
    ASSERT_EQ(CamJobWindow(), &a->Window());
    Button("ContBtn")->click();
    EXPECT_EQ(a->Window().CurrentCommand, 0x0A03);
    const std::string prompt = a->Window().Prompt;

    TryEveryWayToB();
    EXPECT_EQ(a->Window().CurrentCommand, 0x0A03);
    EXPECT_EQ(a->Window().Prompt, prompt);
    EXPECT_EQ(b->Window().LocalOriginOn, 0);

    const std::string program = Finish("MillExitBtn", home.Root() / "A.NC");
    EXPECT_NE(program.find("(POST=TEST.MIL FILE=A.NC)"), std::string::npos) << program;
    EXPECT_TRUE(XyWords(program).empty()) << program;
    // With the job over, B can be the active drawing again.
    Activate(b);
    EXPECT_EQ(form->ActiveChild(), b);
}

// The wire-cut job of drawing A (a 200 x 100 rectangle): no way leads to drawing B, and the
// program cuts A's rectangle only.
TEST_F(JobWindowTest, AWireJobKeepsToItsDrawingWhicheverWayTheWindowChanges)
{
    AddRectangle(a->Window(), 0, 0, 200, 100);
    Panels().toolPanel->SetActiveTab(ToolTab::Cut);
    OnModal<TCutOpenDlg>([](TCutOpenDlg* d) {
        d->CutPostCombo->setEditText(QStringLiteral("TEST.CUT"));
        d->CutPostComboChange();
        if (!d->Materials.empty()) d->Materials[0]->setChecked(true);
        d->OKBtn->click();
    });
    Button("CutGoBtn")->click();
    Origin();
    ASSERT_EQ(CamState().CamMode, 1);
    ASSERT_EQ(CamJobWindow(), &a->Window());

    TryEveryWayToB();

    // The rectangle's bottom line (the rectangle in view) and an approach point inside it.
    FitView(a->Window(), 0);
    a->RedrawPage(true);
    WindowLeftButton(a->Window(), 100, 0, false, false);
    WindowPointerAt(a->Window(), 100, 30);
    WindowRightButton(a->Window(), false);
    QCoreApplication::processEvents();
    EXPECT_EQ(CamState().OperationCount, 1);
    const std::string program = Finish("CutExitBtn", home.Root() / "A.NC");
    EXPECT_NE(program.find("(FILE=A.NC)"), std::string::npos) << program;
    const std::vector<double> words = XyWords(program);
    EXPECT_FALSE(words.empty()) << program;
    for (double v : words) EXPECT_TRUE(v >= -1 && v <= 201) << v << "\n" << program;
}
