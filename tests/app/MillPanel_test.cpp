// The MILL tab under the offscreen platform: its controls and their start state, the Z reference
// dialog and the NC editor's button.
#include "app/MillPanel.h"

#include "app/DialogRegistry.h"
#include "app/InputMinMaxDlg.h"
#include "app/ZrEditDlg.h"
#include "engine/NeighbourServices.h"
#include "milling/MillJobHost.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/QtTestApp.h"
#include "wirecut/CutPanelState.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Builds a window holding a page named "Mill", makes the dialogs on the window and then builds the
// panel on that page. Named searches only the page's children by object name and returns null for
// a control that is not there. The destructor destroys the dialogs again.
struct MillPanelFixture : ProgramFixture {
    QApplication& app = App();
    // The beeps the panel makes are counted in user.services.beeps, which the tests read to tell a
    // refused action.
    ScopedServices user;
    QWidget window;
    QWidget* page;
    TMillPanel* panel;

    MillPanelFixture()
    {
        page = new QWidget(&window);
        page->setObjectName(QStringLiteral("Mill"));
        CreateDialogs(&window);
        panel = new TMillPanel(page, &window);
    }
    ~MillPanelFixture() { DestroyDialogs(); }
    QAbstractButton* Named(const char* name) const { return page->findChild<QAbstractButton*>(QString::fromUtf8(name)); }
};

TEST(MillPanel, ThePageHoldsTheControlsOfTheMillTab)
{
    MillPanelFixture f;
    // Each pair is a button's object name and the tooltip it must carry. A missing button stops
    // the test at the ASSERT_NE.
    const std::pair<const char*, const char*> controls[] = {
        {"MillPostEditBtn", "ミルポスト編集"}, {"MillCodeEditBtn", "コード編集"}, {"MillGoBtn", "ミル実行"},
        {"HandHoleBtn", "穴加工"},             {"AutoHoleBtn", "自動穴加工"},   {"AutoArearBtn", "自動穴範囲指定"},
        {"ContBtn", "輪郭加工"},               {"ContOfstBtn", "輪郭加工補正付"}, {"OpenContOfstBtn", "開輪郭加工補正付"},
        {"LineContBtn", "線加工"},             {"PockBtn", "渦巻きポケット"},   {"ZigzagBtn", "ジグザグポケット"},
        {"MouseMillBtn", "マウスミル"},        {"MillExitBtn", "ミル終了"},     {"MillToLeft", "左折"},
        {"MillToRight", "右折"},               {"MillG41", "G41出力"},          {"MillG42", "Ｇ４２出力"},
        {"MillUndoBtn", "戻る"},               {"ZLevelBtn", "Ｚ基準"},
    };
    for (const auto& [name, hint] : controls) {
        QAbstractButton* b = f.Named(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(hint)) << name;
    }
    // The job buttons start disabled. The preset choices are hand hole, left direction and G41, Go
    // can be toggled, and the Z button shows the starting level 0.
    for (MillControl c : MillPanel().JobButtons()) EXPECT_FALSE(f.panel->Button(c)->isEnabled());
    EXPECT_TRUE(f.Named("HandHoleBtn")->isChecked());
    EXPECT_TRUE(f.Named("MillToLeft")->isChecked());
    EXPECT_TRUE(f.Named("MillG41")->isChecked());
    EXPECT_TRUE(f.Named("MillGoBtn")->isCheckable());
    EXPECT_EQ(f.Named("ZLevelBtn")->text(), QStringLiteral("Z 0"));

    // G42 sets CamOffsetSide to 0 in the shared CAM state. The two side buttons act as a pair, so
    // G41 is released.
    f.Named("MillG42")->click();
    EXPECT_EQ(CamState().CamOffsetSide, 0);
    EXPECT_TRUE(f.Named("MillG42")->isChecked());
    EXPECT_FALSE(f.Named("MillG41")->isChecked());

    // Without a drawing window the go button beeps and stays released.
    f.Named("MillGoBtn")->click();
    EXPECT_EQ(f.user.services.beeps, 1);
    EXPECT_FALSE(f.Named("MillGoBtn")->isChecked());
}

// The direction and side are the job's: what one tab sets, the other shows.
TEST(MillPanel, DirectionAndSideShowTheJobsSwitchesOnBothTabs)
{
    MillPanelFixture f;
    // These calls change the job's switches from the wire-cut side, and ShowState copies them onto
    // this tab. A click here travels back the other way: CamCutToLeft becomes 1, the cut panel's
    // direction buttons follow, and its G42 stays pressed.
    CutToRightClick();
    CutG42Click();
    f.panel->ShowState();
    EXPECT_TRUE(f.Named("MillToRight")->isChecked());
    EXPECT_FALSE(f.Named("MillToLeft")->isChecked());
    EXPECT_TRUE(f.Named("MillG42")->isChecked());
    f.Named("MillToLeft")->click();
    EXPECT_EQ(CamState().CamCutToLeft, 1);
    EXPECT_TRUE(CutPanel().Pressed(CutControl::CutToLeft));
    EXPECT_FALSE(CutPanel().Pressed(CutControl::CutToRight));
    EXPECT_TRUE(CutPanel().Pressed(CutControl::CutG42));
}

TEST(MillPanel, ZLevelDialogAcceptsTheRangeOnly)
{
    MillPanelFixture f;
    // answer queues a zero-delay timer that runs inside the dialog's modal loop, checks the title,
    // the minimum of -1000.0 and the empty list, types the text and accepts. After the click
    // returns, answer gives back the button's label.
    auto answer = [&](const char* text) {
        QTimer::singleShot(0, [text] {
            auto* dlg = qobject_cast<TInputMinMaxDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Ｚ基準値設定"));
            EXPECT_EQ(dlg->Min->text(), QStringLiteral("-1000.0"));
            EXPECT_EQ(dlg->ComboBox->count(), 0);
            dlg->ComboBox->setEditText(QString::fromUtf8(text));
            dlg->accept();
        });
        f.Named("ZLevelBtn")->click();
        return f.Named("ZLevelBtn")->text().toStdString();
    };
    // -1000 and 0 are accepted, but 0.5 and -1001 lie outside and beep once each. The label keeps
    // the last accepted Z 0, so two beeps are counted.
    EXPECT_EQ(answer("-1000"), "Z -1000");
    EXPECT_EQ(answer("0"), "Z 0");
    EXPECT_EQ(answer("0.5"), "Z 0");
    EXPECT_EQ(answer("-1001"), "Z 0");
    EXPECT_EQ(f.user.services.beeps, 2);
    // An accepted -12.345 is stored in CamState().ZLevel and is shown with all three decimals.
    EXPECT_EQ(answer("-12.345"), "Z -12.345");
    EXPECT_EQ(CamState().ZLevel, -12.345);
    // The next opening shows the level with three decimals.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<TInputMinMaxDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->ComboBox->currentText(), QStringLiteral("-12.345"));
        dlg->reject();
    });
    // Rejecting the reopened dialog leaves ZLevel as it was.
    f.Named("ZLevelBtn")->click();
    EXPECT_EQ(CamState().ZLevel, -12.345);
}

TEST(MillPanel, CodeEditButtonReleasesGoAndShowsTheNcEditor)
{
    MillPanelFixture f;
    // Go is pressed in the shared mill state, and ShowState makes the button show it. The code
    // edit click then opens the editor modally in mode 1, not the 2 that Ctrl+E uses. Once the
    // editor closes, Go is released.
    MillPanel().Press(MillControl::MillGoBtn, true);
    f.panel->ShowState();
    int mode = -1;
    QTimer::singleShot(0, [&mode] {
        auto* editor = qobject_cast<TZrEditDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        mode = editor->EditorMode();
        editor->close();
    });
    f.Named("MillCodeEditBtn")->click();
    EXPECT_EQ(mode, 1);
    EXPECT_FALSE(f.Named("MillGoBtn")->isChecked());
}

} // namespace
