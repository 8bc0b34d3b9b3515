// The milling parameter and hole process dialogs driven through their controls: prepared values,
// colours of the edits, the checks of OK and the numbers written back.
#include "milling/forms/MillInfoDlg.h"
#include "milling/forms/ProcInfoDlg.h"

#include "MillForms.h"
#include "milling/MillJobLabels.h"
#include "milling/ToolTable.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Reads the background colour of an edit's palette; the tests check this colour to see how a value
// is marked.
QColor Base(QLineEdit* edit) { return edit->palette().color(QPalette::Base); }

class InfoDlgsTest : public MillFormTest {
protected:
    MillPostRecord& post = TheMillPost();

    // Tool 1 is type 8 with a 10 mm diameter, shown as EMR-10, with L1 40 and L2 2. Process 3,
    // named EM, uses it in step 0 with a rapid height of 3.
    InfoDlgsTest()
    {
        ClearAllTools(post);
        post.ApHight = 5;
        post.StndThick = 0.5;
        ToolRecord& t = post.Tools[0];
        t.ToolType = 8;
        t.Dia = 10;
        t.L1 = 40;
        t.L2 = 2;
        t.XYStep = 6;
        t.ZStep = 2;
        StoreSlotText(post.Processes[3].ProcName, "EM");
        post.Processes[3].ToolNo = {1, 0, 0, 0, 0};
        post.Processes[3].Rapid[0] = 3;
    }
};

TEST_F(InfoDlgsTest, MillingParameters)
{
    QWidget main;
    main.move(100, 80);
    // Parented to main, the dialog is placed on show 30 to the right of and 30 below main's
    // position.
    TMillInfoDlg dlg(&main);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("ミーリング情報"));
    SetMillJobLabels("P.MIL", "AL", 20);
    // The values are prepared on the shared milling info before show, and showing fills the
    // controls from it. The argument 50 appears as end Z -50, marked yellow.
    TheMillInfo().PrepareMillInfo(0, 50, MillInfoType::Compensated);
    dlg.show();
    EXPECT_EQ(dlg.pos(), main.pos() + QPoint(30, 30));
    EXPECT_EQ(dlg.PostName->text(), QStringLiteral("P.MIL"));
    EXPECT_EQ(dlg.WorkT->text(), QStringLiteral("20"));
    EXPECT_EQ(dlg.ToolInfo->title(), QStringLiteral(" EMR-10 "));
    EXPECT_EQ(dlg.EditEndZ->text(), QStringLiteral("-50"));
    EXPECT_EQ(Base(dlg.EditEndZ), QColor(Qt::yellow));
    // The thickness edit is disabled and takes the application's button colour.
    EXPECT_FALSE(dlg.EditThick->isEnabled());
    EXPECT_EQ(Base(dlg.EditThick), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(Base(dlg.EditRapidZ), QColor(Qt::white));

    dlg.EditEndZ->setText(QStringLiteral("-30")); // typed: the end Z decides
    EXPECT_EQ(Base(dlg.EditEndZ), QColor(Qt::white));
    dlg.EditEndZ->setText(QStringLiteral("10")); // above the R point
    // OK refuses this end Z, so the dialog stays visible and a message is added.
    dlg.OkBtn->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(scoped.services.messages.back().text, "Ｚ終了位置がおかしい");
    dlg.EditEndZ->setText(QStringLiteral("-30"));
    dlg.EditT->setText(QStringLiteral("12"));
    // This time OK accepts and closes the dialog. It writes T 12 to Tools[0].TCode, the end Z of
    // -30 to the milling info and the tool's diameter to the job.
    dlg.OkBtn->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(post.Tools[0].TCode, 12);
    EXPECT_EQ(TheMillInfo().EndZ, -30);
    EXPECT_EQ(CamState().ToolDiameter, 10);
}

TEST_F(InfoDlgsTest, HoleProcess)
{
    TProcInfoDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("行程情報"));
    CamState().WorkThickness = 30;
    CamState().MillingDepth = 10;
    ASSERT_EQ(TheProcInfo().PrepareProcInfo("EM"), 3);
    dlg.show();
    EXPECT_EQ(dlg.ProcName->text(), QStringLiteral("EM"));
    EXPECT_EQ(dlg.Depth->text(), QStringLiteral("10"));
    EXPECT_EQ(dlg.Steps[0].Proc->title(), QStringLiteral(" EMR-10 "));
    EXPECT_EQ(dlg.Steps[0].R->text(), QStringLiteral("3"));
    // With depth 10 and this tool's L2 of 2, the prepared bottom is -12.
    EXPECT_EQ(dlg.Steps[0].Z->text(), QStringLiteral("-12"));
    EXPECT_FALSE(dlg.Steps[1].T->isEnabled());
    // Each step's edits carry object names that end in the step index, so Z4 is step 4's Z edit.
    EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("Z4")), dlg.Steps[4].Z);

    // OK writes H 21 to Tools[0].HCode, and the Z edit's text is kept exactly as typed.
    dlg.Steps[0].H->setText(QStringLiteral("21"));
    dlg.Steps[0].Z->setText(QStringLiteral("-11.5"));
    dlg.OkBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(post.Tools[0].HCode, 21);
    EXPECT_EQ(TheProcInfo().Steps[0].Z.text, "-11.5"); // what the hole output takes
}

} // namespace
