// The program's milling dialogs: the six forms are made with the other dialog forms, the dialog
// host shows them modally, and the tool and process lists appear in the text editor.
#include "app/DialogRegistry.h"
#include "app/ProgramMillDialogs.h"
#include "app/ZrEditDlg.h"
#include "milling/MillDialogHost.h"
#include "milling/MillPostRecord.h"
#include "milling/ToolTableEditor.h"
#include "milling/forms/MillInfoDlg.h"
#include "milling/forms/MillOpenDlg.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestHome.h"

#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(ProgramMillDialogs, FormsAndListsOfTheProgram)
{
    App();
    TestHome home;
    ScopedServices scoped;
    QWidget main;
    CreateDialogs(&main);
    for (const char* name : {"TMillInfoDlg", "TMillOpenDlg", "TMillPostDlg", "TProcDlg", "TProcInfoDlg", "TToolDlg"})
        EXPECT_NE(ExistingDialog(name), nullptr) << name;
    InstallProgramMillDialogs(&main);

    // The start dialog, cancelled, and the parameter dialog, confirmed.
    auto* open = qobject_cast<TMillOpenDlg*>(ExistingDialog("TMillOpenDlg"));
    QTimer::singleShot(0, open, [open] { open->CancelBtn->click(); });
    EXPECT_FALSE(MillDialogs().RunMillOpen());
    TheMillPost().Tools[0].Dia = 10;
    TheMillInfo().PrepareMillInfo(0, 5, MillInfoType::Compensated);
    auto* info = qobject_cast<TMillInfoDlg*>(ExistingDialog("TMillInfoDlg"));
    QTimer::singleShot(0, info, [info] { info->OkBtn->click(); });
    EXPECT_TRUE(MillDialogs().RunMillInfo());

    // The tool list in the text editor, in text mode.
    auto* editor = qobject_cast<TZrEditDlg*>(ExistingDialog("TZrEditDlg"));
    QString shown;
    QTimer::singleShot(0, editor, [editor, &shown] {
        shown = editor->Text();
        editor->done(QDialog::Rejected);
    });
    ToolTableEditor tools;
    tools.ToolListWorpClick("POST/A.MIL");
    EXPECT_EQ(editor->EditorMode(), 0);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("           ZRCAD32 POST PROCESSOR TOOL LIST (POST/A.MIL)\n\n NO")));

    MillDialogs() = MillDialogHost{};
    DestroyDialogs();
    TheMillPost() = MillPostRecord{};
}

} // namespace
