// The DXF option dialogs and the exchange menu of the main window, offscreen.
#include "exchange/forms/DxfInOpDlg.h"
#include "exchange/forms/DxfOutOpDlg.h"

#include "app/ChildForm.h"
#include "app/DialogRegistry.h"
#include "app/ZrCadForm.h"
#include "engine/CommandEngine.h"
#include "core/Folders.h"
#include "exchange/DxfReader.h"
#include "exchange/DxfWriter.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestHome.h"
#include "tests/support/WorkstationRun.h"
#include "tests/support/RegistrationGuard.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>

namespace {

// Starts a workstation with its dialogs and a shown main form. The scripted services supply the
// file list that answers file prompts and count beeps. Members are built in declaration order, and
// the destructor ends the workstation before the members go.
struct ExchangeMenuTest : ::testing::Test {
    QApplication& app = App();
    TestHome home;
    RegistrationGuard registrations;
    ScopedServices user;
    std::unique_ptr<TZrCadForm> form;

    ExchangeMenuTest()
    {
        form = StartWorkstation();
        CreateDialogs(form.get());
        form->show();
        QCoreApplication::processEvents();
    }
    ~ExchangeMenuTest() override
    {
        // Clearing the modified flag on every drawing window first means closing the form meets no
        // unsaved drawing.
        for (TChildForm* f : form->DrawingWindows()) f->SetModified(false);
        form->close();
        DestroyDialogs();
        EndWorkstation(form);
    }
    // Presses a button of the modal dialog that the next call shows.
    static void PressWhenShown(QPushButton* button) { QTimer::singleShot(0, button, &QPushButton::click); }
};

TEST_F(ExchangeMenuTest, OptionDialogsShowAndKeepTheirBoxes)
{
    auto* in = DialogAs<TDxfInOpDlg>("TDxfInOpDlg", form.get());
    auto* out = DialogAs<TDxfOutOpDlg>("TDxfOutOpDlg", form.get());
    ASSERT_TRUE(in && out);
    EXPECT_EQ(in->windowTitle(), QStringLiteral("ＤＸＦ入力オプション"));
    EXPECT_EQ(out->windowTitle(), QStringLiteral("ＤＸＦ出力オプション"));
    EXPECT_EQ(in->PageCheck->text(), QStringLiteral("レイヤを展開する"));
    EXPECT_EQ(out->AllPageCheck->text(), QStringLiteral("全ページを出力する"));
    EXPECT_EQ(in->CancelBtn->text(), QStringLiteral("キャンセル"));
    EXPECT_FALSE(in->PageCheck->isChecked());
    EXPECT_TRUE(in->ShiftCheck->isChecked());
    EXPECT_TRUE(in->BlockCheck->isChecked());
    for (QCheckBox* box : {out->DrawCheck, out->DimCheck, out->TextCheck, out->TitleCheck}) EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(out->AllPageCheck->isChecked());

    // OK keeps the boxes for the next showing; Cancel drops what was changed.
    QTimer::singleShot(0, [in] {
        in->PageCheck->setChecked(true);
        in->OKBtn->click();
    });
    // OK returns 1 here, and the ticked box reaches the stored input options.
    EXPECT_EQ(in->exec(), 1);
    EXPECT_TRUE(DxfInOptionState().PageCheck);
    QTimer::singleShot(0, [out] {
        out->DimCheck->setChecked(false);
        out->CancelBtn->click();
    });
    // Cancel returns 2, and the stored output options keep the box ticked.
    EXPECT_EQ(out->exec(), 2);
    EXPECT_TRUE(DxfOutOptionState().DimCheck);
    // Showing the dialog again loads the kept options, so the box is still ticked.
    in->show();
    EXPECT_TRUE(in->PageCheck->isChecked());
    in->hide();
}

TEST_F(ExchangeMenuTest, DxfInAndOut)
{
    const std::string path = (home.Root() / "Part-1.dxf").string();
    // Space-padded group codes with LF line ends, holding one LINE from (0, 0) to (10, 0).
    std::ofstream(path) << "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n0\n 20\n0\n 11\n10\n 21\n0\n  0\nENDSEC\n  0\nEOF\n";
    auto* in = DialogAs<TDxfInOpDlg>("TDxfInOpDlg", form.get());
    // The next file prompt answers with this path.
    user.services.files = {path};
    // Cancelling the option dialog stops the import, so no window opens.
    PressWhenShown(in->CancelBtn);
    form->DxfInClick();
    EXPECT_EQ(form->DrawingWindowCount(), 0);

    user.services.files = {path};
    PressWhenShown(in->OKBtn);
    form->DxfInClick();
    ASSERT_EQ(form->DrawingWindowCount(), 1);
    TChildForm* child = form->ActiveChild();
    // The imported drawing takes the DXF's base name with the DG4 extension, in the program's DRAW
    // folder.
    EXPECT_EQ(child->Caption().toStdString(), ProgramPath("DRAW", "Part-1.DG4"));
    EXPECT_EQ(child->Window().EntityCount, 1);

    // The export writes the active window after its dialog's OK.
    const std::string target = (home.Root() / "out.dxf").string();
    auto* out = DialogAs<TDxfOutOpDlg>("TDxfOutOpDlg", form.get());
    user.services.files = {target};
    PressWhenShown(out->OKBtn);
    form->DxfOutClick();
    // A DXF file opens with group code 0, so the first token shows the export wrote the file.
    std::ifstream written(target);
    std::string first;
    written >> first;
    EXPECT_EQ(first, "0");
}

TEST_F(ExchangeMenuTest, ExportsBeepWithoutAWindow)
{
    // Beeps are counted from this point, so only the two exports below are measured.
    const int beeps = user.services.beeps;
    form->DxfOutClick();
    form->BmiOutClick();
    // With no drawing window each export beeps once and asks for no file, so the scripted file
    // list stays empty.
    EXPECT_EQ(user.services.beeps, beeps + 2);
    EXPECT_TRUE(user.services.files.empty());
}

} // namespace
