// The CUT tab under the offscreen platform: its controls, the job's host, the post editor's
// button with a foreign post and a refused new name, and the taper-angle calculator's label.
#include "app/CutPanel.h"

#include "app/ChildForm.h"
#include "app/DialogRegistry.h"
#include "app/ToolPanelAttach.h"
#include "app/ZrCadForm.h"
#include "engine/WindowInput.h"
#include "app/ToolPanel.h"
#include "engine/NeighbourServices.h"
#include "platform/base/ProgramFolders.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/WorkstationRun.h"
#include "wirecut/CutPostRecord.h"
#include "wirecut/WireJob.h"
#include "wirecut/WireJobHost.h"
#include "wirecut/forms/AnglCalcDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct CutPanelFixture : ProgramFixture {
    QApplication& app = App();
    ScopedServices user;
    QWidget window;
    QWidget* page;
    QToolButton* localPos;
    TCutPanel* panel;
    std::vector<QString> shown; // the modal windows that came up (each closed at once)

    CutPanelFixture()
    {
        TheCutPost() = CutPostRecord{};
        page = new QWidget(&window);
        page->setObjectName(QStringLiteral("Cut"));
        localPos = new QToolButton(&window);
        localPos->setObjectName(QStringLiteral("LocalPosBtn"));
        localPos->setCheckable(true);
        panel = new TCutPanel(page, &window);
    }
    ~CutPanelFixture()
    {
        DestroyDialogs();
        TheCutPost() = CutPostRecord{};
    }
    // Any modal window that comes up while fn runs is noted and rejected.
    template <class F>
    void WatchingModals(F fn)
    {
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                shown.push_back(QString::fromUtf8(modal->metaObject()->className()));
                if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
            }
        });
        guard.start(10);
        fn();
    }
    QAbstractButton* Named(const char* name) const { return page->findChild<QAbstractButton*>(QString::fromUtf8(name)); }
};

TEST(CutPanel, ThePageHoldsTheControlsOfTheCutTab)
{
    CutPanelFixture f;
    const std::pair<const char*, const char*> controls[] = {
        {"CutPostEditBtn", "カットポスト編集"}, {"GCodeEditBtn", "コード編集"}, {"CutGoBtn", "カット実行"},
        {"CutCloseBtn", "閉輪郭加工"},         {"CutOpenBtn", "開輪郭加工"},   {"CutSingleBtn", "単要素加工"},
        {"CutHoleBtn", "穴加工"},              {"CutCoreBtn", "コアレス"},     {"Op1Btn", "オプションコード１"},
        {"Op2Btn", "オプションコード２"},       {"CutExitBtn", "カット終了"},   {"CutToLeft", "左折"},
        {"CutToRight", "右折"},                {"CutG41", "G41出力"},          {"CutG42", "Ｇ４２出力"},
        {"CutUndoBtn", "戻る"},                {"AnglBtn", "角度計算"},
    };
    for (const auto& [name, hint] : controls) {
        QAbstractButton* b = f.Named(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(hint)) << name;
    }
    ASSERT_NE(f.page->findChild<QLabel*>(QStringLiteral("AnglLabel")), nullptr);
    // The start state: the job buttons disabled, CutCloseBtn, CutToLeft and CutG41 pressed.
    EXPECT_FALSE(f.Named("CutCloseBtn")->isEnabled());
    EXPECT_TRUE(f.Named("CutCloseBtn")->isChecked());
    EXPECT_FALSE(f.Named("CutExitBtn")->isEnabled());
    EXPECT_TRUE(f.Named("CutGoBtn")->isCheckable());
    EXPECT_TRUE(f.Named("CutToLeft")->isChecked());
    EXPECT_TRUE(f.Named("CutG41")->isChecked());

    // The buttons follow the state the job sets; the side buttons act on the job state.
    f.Named("CutG42")->click();
    EXPECT_EQ(CamState().CamOffsetSide, 0);
    EXPECT_TRUE(f.Named("CutG42")->isChecked());
    EXPECT_FALSE(f.Named("CutG41")->isChecked());
    f.Named("CutG42")->click(); // a pressed one stays pressed
    EXPECT_TRUE(f.Named("CutG42")->isChecked());
    for (CutControl c : CutPanel().JobButtons()) CutPanel().Enable(c, true);
    CutPanel().Notify();
    EXPECT_TRUE(f.Named("Op2Btn")->isEnabled());

    // Without a drawing window the go button beeps and stays released.
    f.Named("CutGoBtn")->click();
    EXPECT_EQ(f.user.services.beeps, 1);
    EXPECT_FALSE(f.Named("CutGoBtn")->isChecked());

    // The host works the main window's local-coordinates button.
    JobHost().SetLocalPosButton(true, false);
    EXPECT_TRUE(f.localPos->isChecked());
    EXPECT_FALSE(f.localPos->isEnabled());
}

TEST(CutPanel, PostEditButtonShowsTheEditorOnlyForALoadedOrConfirmedPost)
{
    CutPanelFixture f;
    const fs::path post = ProgramFolder(Folder::Post);
    std::ofstream(post / "BAD.CUT", std::ios::binary) << std::string(25132, '\0');
    f.user.services.files = {(post / "BAD.CUT").string(), (post / "NEW.CUT").string()};
    f.user.services.answers = {MsgResult::Ok, MsgResult::No}; // the warning's OK, then No
    f.WatchingModals([&] {
        f.Named("CutPostEditBtn")->click();
        f.Named("CutPostEditBtn")->click();
    });
    EXPECT_TRUE(f.shown.empty());
    ASSERT_EQ(f.user.services.messages.size(), 2u);
    EXPECT_EQ(f.user.services.messages[0].text, "ポストのバージョンが異なります。");
    EXPECT_EQ(f.user.services.messages[1].text, (post / "NEW.CUT").string() + "  新規作成ですか。");
    EXPECT_FALSE(fs::exists(post / "NEW.CUT"));
}

TEST(CutPanel, TheChosenTaperAngleGoesIntoTheLabel)
{
    CutPanelFixture f;
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<TAnglCalcDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->Edit1->setText(QStringLiteral("10"));
        dlg->Edit2->setText(QStringLiteral("0.2"));
        dlg->Edit3->setText(QStringLiteral("0.1"));
        dlg->Button1->click();
    });
    f.panel->AnglBtn->click();
    EXPECT_EQ(f.panel->AnglLabel->text(), QStringLiteral("0.57293870°"));
}

// On the program's main window the tab fills the Cut page, and a job started from it takes the
// window's file commands, LocalPosBtn and drawing window; arriving at the tab releases CutGoBtn.
TEST(CutPanel, TheMainWindowsCutTabRunsAJob)
{
    App();
    TestHome home;
    ScopedServices user;
    RegisterMainWindowPart(&AttachToMainWindow);
    RegisterMainWindowPart(&AttachCutPanel);
    std::unique_ptr<TZrCadForm> form = StartWorkstation();
    struct End {
        std::unique_ptr<TZrCadForm>& form;
        ~End()
        {
            EndWorkstation(form);
            DestroyDialogs();
        }
    } end{form};
    form->show();
    TCutPanel* panel = form->Cut->findChild<TCutPanel*>();
    ASSERT_NE(panel, nullptr);
    QAbstractButton* go = panel->Button(CutControl::CutGoBtn);
    TChildForm* child = form->NewDrawingWindow("A.DG4");
    ASSERT_NE(child, nullptr);
    JobHost().RunCutOpenDialog = [](DrawingWindow&) { return true; }; // in place of the dialog
    go->click();
    EXPECT_TRUE(go->isChecked());
    DrawingWindow& w = child->Window();
    w.InputX = 5;
    w.InputY = 5;
    RouteInputEvent(w, EventFreePoint);
    EXPECT_EQ(CamState().CamMode, 1);
    EXPECT_FALSE(go->isChecked());
    EXPECT_FALSE(go->isEnabled());
    EXPECT_TRUE(panel->Button(CutControl::CutExitBtn)->isEnabled());
    EXPECT_FALSE(form->NewBtn->isEnabled());
    EXPECT_TRUE(form->LocalPosBtn->isChecked());
    EXPECT_FALSE(form->LocalPosBtn->isEnabled());
    EXPECT_TRUE(form->SubWindowOf(child)->isMaximized());

    // The save: the dialog runs once the step has returned (here: cancelled), and the job goes on.
    user.services.files = {std::nullopt};
    panel->Button(CutControl::CutExitBtn)->click();
    EXPECT_EQ(w.CommandStep, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.CurrentCommand, 0x0900);
    EXPECT_EQ(CamState().CamMode, 1);
    user.services.files = {(home.Root() / "J.NC").string()};
    panel->Button(CutControl::CutExitBtn)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(CamState().CamMode, 0);
    EXPECT_TRUE(fs::exists(home.Root() / "J.NC"));
    EXPECT_TRUE(form->NewBtn->isEnabled());
    EXPECT_TRUE(form->LocalPosBtn->isEnabled());
    EXPECT_TRUE(go->isEnabled());

    go->setChecked(true);
    CutPanel().Press(CutControl::CutGoBtn, true);
    form->ToolPanel->setCurrentWidget(form->Point);
    if (TToolPanel* tools = AttachedPanelsOf(form.get()).toolPanel) tools->ChooseTab(ToolTab::Cut);
    EXPECT_FALSE(go->isChecked());
    EXPECT_FALSE(CutPanel().Pressed(CutControl::CutGoBtn));
}

} // namespace
