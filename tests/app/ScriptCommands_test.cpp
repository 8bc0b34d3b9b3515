// The Script tab's commands on the main window: F8 and F9 only on the Script tab, the refusals
// (no window, no text, a running script), the script-file buttons, the lock during a run and the
// state after it, a failed run showing the script window, and the stop while a script waits.
#include "app/ChildForm.h"
#include "app/DialogRegistry.h"
#include "app/ScriptCommands.h"
#include "app/ScriptDlg.h"
#include "app/ToolPanel.h"
#include "app/ToolPanelAttach.h"
#include "app/ZrCadForm.h"
#include "app/ZrEditDlg.h"
#include "engine/CommandEngine.h"
#include "core/Folders.h"
#include "model/UndoJournal.h"
#include "platform/QtText.h"
#include "tests/support/ScriptedServices.h"
#include "script/ScriptBridge.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestHome.h"
#include "tests/support/WorkstationRun.h"
#include "tests/support/RegistrationGuard.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <fstream>
#include <functional>
#include <optional>

namespace {

constexpr CommandId kScriptProbeCommand = 0x7F01;
int probeStarts = 0;
void ScriptProbeCommand(DrawingWindow&, int event)
{
    if (event == 0) ++probeStarts;
}

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct ScriptTab : ::testing::Test {
    TestHome home;
    ScopedServices user;
    ScriptedServices& s = user.services;
    std::unique_ptr<TZrCadForm> form;
    TScriptCommands* commands = nullptr;
    TToolPanel* panel = nullptr;
    int shown = 0;     // modal showings of the script window
    int caretRow = -1; // the caret's row in it at the last showing
    std::optional<EachModalAnswer<TScriptDlg>> answering;

    ScriptTab()
    {
        App();
        RegisterMainWindowPart(&AttachToMainWindow);
        RegisterMainWindowPart(&AttachScriptCommands);
        form = StartWorkstation();
        commands = form->findChild<TScriptCommands*>();
        panel = AttachedPanelsOf(form.get()).toolPanel;
        answering.emplace([this](TScriptDlg& d) {
            ++shown;
            caretRow = d.Edit->CaretRow();
            d.accept();
        });
        form->show();
    }
    ~ScriptTab() override
    {
        EndWorkstation(form);
        DestroyDialogs();
    }
    TScriptDlg& Window() { return *commands->ScriptWindow(); }
    QAbstractButton* Button(const char* name) { return panel->Button(name); }
    void ToScriptTab() { panel->ChooseTab(ToolTab::Script); }
};

} // namespace

TEST_F(ScriptTab, KeysWorkOnlyOnTheScriptTabAndRefuseWithoutAWindowOrText)
{
    Button("ScriptStopBtn")->click(); // the stop without a drawing window beeps
    EXPECT_EQ(s.beeps, 1);
    s.beeps = 0;
    panel->ChooseTab(ToolTab::Line);
    EXPECT_FALSE(commands->ScriptRun->isEnabled());
    EXPECT_FALSE(commands->AcScriptWindow->isEnabled());
    commands->ScriptRun->trigger(); // F9 on the Line tab: nothing
    EXPECT_EQ(s.beeps, 0);
    ToScriptTab();
    EXPECT_TRUE(commands->ScriptRun->isEnabled());
    commands->ScriptRun->trigger(); // no drawing window
    EXPECT_EQ(s.beeps, 1);
    ASSERT_NE(form->NewDrawingWindow("A.DG4"), nullptr); // a new window shows its command's tab
    ToScriptTab();
    commands->ScriptRun->trigger(); // empty text
    EXPECT_EQ(s.beeps, 2);
    commands->AcScriptWindow->trigger();
    EXPECT_EQ(shown, 1);
}

TEST_F(ScriptTab, ScriptFileButtonsNeedAScriptNameAndItsFile)
{
    ASSERT_NE(form->NewDrawingWindow("A.DG4"), nullptr);
    Button("Com0")->setToolTip(QStringLiteral("a.Pas"));
    Button("Com0")->click();
    EXPECT_EQ(s.beeps, 1);
    Button("Com1")->setToolTip(QStringLiteral("missing.pas"));
    Button("Com1")->click();
    EXPECT_EQ(s.beeps, 2);
    Button("Com2")->setToolTip(QString());
    Button("Com2")->click();
    EXPECT_EQ(s.beeps, 3);
    // A file found without regard to case: loaded, the caption its path, and run; an edited text
    // is replaced only after OK.
    std::ofstream(ProgramPath("SCRIPT", "Hello.PAS"), std::ios::binary) << "begin InitEditor('t'); Writeln('hi') end.";
    Button("Com3")->setToolTip(QStringLiteral("hello.PAS"));
    Window().SetText(QStringLiteral("begin end."));
    Window().Edit->insertPlainText(QStringLiteral(" "));
    s.answers.push_back(MsgResult::Cancel);
    Button("Com3")->click();
    EXPECT_EQ(s.messages.back().text, "ファイルが編集されていますが、破棄しますか。");
    EXPECT_EQ(Window().Text(), QStringLiteral(" begin end."));
    Button("Com3")->click();
    EXPECT_EQ(Window().Caption().toStdString(), ProgramPath("SCRIPT", "Hello.PAS"));
    EXPECT_EQ(Window().StatusPanel->text(), ToQString(" 正常終了"));
    EXPECT_EQ(DialogAs<TZrEditDlg>("TZrEditDlg")->Text(), QStringLiteral("hi"));
}

TEST_F(ScriptTab, ARunLocksTheWindowAndRestoresItsCommandAndUndo)
{
    RegistrationGuard guard;
    guard.Command(kScriptProbeCommand, &ScriptProbeCommand);
    TChildForm* child = form->NewDrawingWindow("A.DG4");
    ASSERT_NE(child, nullptr);
    StartCommand(child->Window(), kScriptProbeCommand);
    probeStarts = 0;
    bool lockedDuringRun = false;
    // Once the script waits in GetPos (after its first line): the checks, then the stop.
    std::function<void()> whileWaiting = [&] {
        if (child->Window().EntityCount == 0) {
            QTimer::singleShot(10, form.get(), whileWaiting);
            return;
        }
        lockedDuringRun = !form->NewBtn->isEnabled() && !form->FileMenu->isEnabled() &&
                          !Button("Com5")->isEnabled() && !Button("ScriptRunBtn")->isEnabled() &&
                          Button("ScriptStopBtn")->isEnabled() && !form->UndoBtn->isEnabled();
        // Re-entry while the script runs: F9, F8 and a script-file button beep.
        const int before = s.beeps;
        commands->ScriptRunBtnClick();
        commands->AcScriptWindowExecute();
        commands->Com0Click(0);
        EXPECT_EQ(s.beeps, before + 3);
        Button("ScriptStopBtn")->click();
    };
    QTimer::singleShot(10, form.get(), whileWaiting);
    Window().SetText(QStringLiteral("var x, y: Double; begin Line(0, 0, 5, 5); GetPos(x, y); Line(1, 1, 2, 2) end."));
    const double cpu = CpuSeconds();
    Button("ScriptRunBtn")->click();
    EXPECT_LT(CpuSeconds() - cpu, 0.5); // the wait sleeps in the event loop: no busy polling
    EXPECT_TRUE(lockedDuringRun);
    EXPECT_EQ(Window().StatusPanel->text(), ToQString(" ユーザーによる停止"));
    EXPECT_EQ(child->Window().EntityCount, 1);
    EXPECT_TRUE(form->NewBtn->isEnabled());
    EXPECT_TRUE(form->FileMenu->isEnabled());
    EXPECT_TRUE(Button("ScriptRunBtn")->isEnabled());
    EXPECT_EQ(form->UndoBtn->isEnabled(), UndoJournal().UndoCount != 0);
    EXPECT_EQ(probeStarts, 1); // the window's command restarted
    EXPECT_EQ(shown, 0);
}

TEST_F(ScriptTab, AFailedRunShowsTheScriptWindowAtTheError)
{
    ASSERT_NE(form->NewDrawingWindow("A.DG4"), nullptr);
    Window().SetText(QStringLiteral("begin\n  x := 1\nend."));
    Button("ScriptRunBtn")->click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(caretRow, 1);
    EXPECT_EQ(Window().StatusPanel->text(), ToQString(" 未定義の識別子: x"));
    EXPECT_TRUE(form->NewBtn->isEnabled());
}
