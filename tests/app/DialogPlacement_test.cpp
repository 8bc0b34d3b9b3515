// Questions and dialogs open over the main window they belong to, centred on it, on a screen
// larger than the window (an offscreen screen of 1600 x 1000 with the window in its middle): the
// post editors' new-post question and the editors themselves, the database pack's question and the
// NC program's overwrite question, each reached as the user reaches it.
#include "app/ChildForm.h"
#include "app/CutPanel.h"
#include "app/DialogRegistry.h"
#include "app/MillPanel.h"
#include "app/ToolPanelAttach.h"
#include "app/ZrCadForm.h"
#include "cam/CamOperations.h"
#include "milling/forms/MillPostDlg.h"
#include "platform/FileDialog.h"
#include "platform/QtUserServices.h"
#include "platform/ScreenFit.h"
#include "platform/base/ProgramFolders.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/ScreenApp.h"
#include "tests/support/WorkstationRun.h"
#include "wirecut/CutPostEditor.h"
#include "wirecut/forms/CutPostDlg.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

// The Qt application on an offscreen screen of 1600 x 1000.
QApplication& LargeScreenApp() { return AppOnScreen(1600, 1000); }

// A modal dialog of type Dialog, once shown and active: its frame is kept, then it is closed with
// close (a button press).
template <typename Dialog>
struct Seen {
    QRect frame;
    bool shown = false;
    NextModalAnswer<Dialog> answer;
    explicit Seen(std::function<void(Dialog&)> close)
        : answer([this, close](Dialog& d) {
              frame = d.frameGeometry();
              shown = true;
              close(d);
          })
    {
    }
};

// Types the name of a file that does not exist yet into the chooser's name box and takes it.
void NameNewFile(TZrFileDialog& dialog, const QString& path)
{
    const QFileInfo file(path);
    dialog.setDirectory(file.absolutePath());
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(file.fileName());
    dialog.accept();
}

void Press(QMessageBox& box, QMessageBox::StandardButton which)
{
    if (QAbstractButton* b = box.button(which)) b->click();
}

// The dialog lies on the screen, centred over the main window (within the title bar's height
// that the window system may add), far from the screen's corner.
void ExpectOverTheWindow(const QRect& dialog, const QWidget& main, const char* what)
{
    SCOPED_TRACE(what);
    const QRect window = main.frameGeometry();
    const QRect screen = main.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(dialog)) << "on the screen";
    EXPECT_LE(std::abs(dialog.center().x() - window.center().x()), 40) << "centred across the window";
    EXPECT_LE(std::abs(dialog.center().y() - window.center().y()), 40) << "centred down the window";
}

struct PlacedWorkstation {
    QApplication& app = LargeScreenApp();
    WorkstationWindow run{&AttachToMainWindow, &AttachCutPanel, &AttachMillPanel};
    QtUserServices boxes{run.form.get()}; // the program's own boxes and choosers
    PlacedWorkstation()
    {
        SetServices(&boxes);
        TZrCadForm& form = *run.form;
        form.resize(1000, 700);
        const QRect screen = form.screen()->availableGeometry();
        form.move(screen.center() - QPoint(form.frameGeometry().width() / 2, form.frameGeometry().height() / 2));
        QCoreApplication::processEvents();
    }
    ~PlacedWorkstation()
    {
        SetServices(&run.user.services);
        DestroyDialogs();
    }
    // True when the screen is larger than the window on every side (as the test needs).
    bool RoomAround() const
    {
        const QRect screen = run.form->screen()->availableGeometry();
        const QRect window = run.form->frameGeometry();
        return screen.width() >= 1600 && screen.height() >= 1000 && screen.contains(window) &&
               window.left() > 100 && window.top() > 100;
    }
    // The path of a post file in POST that does not exist yet.
    static QString NewPost(const char* name)
    {
        const std::filesystem::path folder = ProgramFolder(Folder::Post);
        std::filesystem::create_directories(folder);
        return QString::fromStdString((folder / name).string());
    }
};

TEST(DialogPlacement, PostEditorsAndTheirNewPostQuestionOpenOverTheMainWindow)
{
    PlacedWorkstation placed;
    if (!placed.RoomAround()) GTEST_SKIP() << "needs a process of its own with the large screen (as under CTest)";
    TZrCadForm& form = *placed.run.form;

    {
        SCOPED_TRACE("wire post");
        const QString path = PlacedWorkstation::NewPost("FIRST.CUT");
        NextModalAnswer<TZrFileDialog> choose([&](TZrFileDialog& d) { NameNewFile(d, path); });
        Seen<QMessageBox> question([](QMessageBox& b) { Press(b, QMessageBox::Yes); });
        QString note;
        bool noteShown = false;
        Seen<TCutPostDlg> editor([&](TCutPostDlg& d) {
            note = d.StatusLine->text();
            noteShown = d.StatusLine->isVisible();
            d.CanBtn->click();
        });
        form.Cut->findChild<TCutPanel*>()->Button(CutControl::CutPostEditBtn)->click();
        ASSERT_TRUE(question.shown);
        ASSERT_TRUE(editor.shown);
        ExpectOverTheWindow(question.frame, form, "「新規作成ですか。」 of the wire post");
        ExpectOverTheWindow(editor.frame, form, "the wire post editor");
        // A new post says what its first program lacks.
        EXPECT_TRUE(noteShown);
        EXPECT_EQ(note, QString::fromUtf8(kNewCutPostNote));
    }
    {
        SCOPED_TRACE("milling post");
        const QString path = PlacedWorkstation::NewPost("FIRST.MIL");
        NextModalAnswer<TZrFileDialog> choose([&](TZrFileDialog& d) { NameNewFile(d, path); });
        Seen<QMessageBox> question([](QMessageBox& b) { Press(b, QMessageBox::Yes); });
        Seen<TMillPostDlg> editor([](TMillPostDlg& d) { d.reject(); });
        form.Mill->findChild<TMillPanel*>()->Button(MillControl::MillPostEditBtn)->click();
        ASSERT_TRUE(question.shown);
        ASSERT_TRUE(editor.shown);
        ExpectOverTheWindow(question.frame, form, "「新規作成ですか。」 of the milling post");
        ExpectOverTheWindow(editor.frame, form, "the milling post editor");
    }
}

TEST(DialogPlacement, ThePackAndOverwriteQuestionsOpenOverTheMainWindow)
{
    PlacedWorkstation placed;
    if (!placed.RoomAround()) GTEST_SKIP() << "needs a process of its own with the large screen (as under CTest)";
    TZrCadForm& form = *placed.run.form;
    ASSERT_NE(form.NewDrawingWindow(QStringLiteral("A.DG4")), nullptr);

    Seen<QMessageBox> pack([](QMessageBox& b) { Press(b, QMessageBox::Cancel); });
    form.DataBasePackClick();
    ASSERT_TRUE(pack.shown);
    ExpectOverTheWindow(pack.frame, form, "「データベース圧縮しますか。」");

    // The NC save's question before it replaces a program.
    const std::filesystem::path program = placed.run.home.Root() / "OLD.NC";
    std::ofstream(program) << "%\n";
    Seen<QMessageBox> overwrite([](QMessageBox& b) { Press(b, QMessageBox::Cancel); });
    EXPECT_TRUE(NcOverwriteRefused(program.string()));
    ASSERT_TRUE(overwrite.shown);
    ExpectOverTheWindow(overwrite.frame, form, "「ＮＣﾃﾞｰﾀ更新しますか！」");

    // Shown again after the window has moved: over the window where it is now.
    form.move(form.pos() + QPoint(-150, -60));
    QCoreApplication::processEvents();
    Seen<QMessageBox> again([](QMessageBox& b) { Press(b, QMessageBox::Cancel); });
    form.DataBasePackClick();
    ASSERT_TRUE(again.shown);
    ExpectOverTheWindow(again.frame, form, "the pack question after the window moved");
}

} // namespace
