// The script window: loading asks first when the text was edited, Save As asks before
// overwriting, Save before any file acts as Save As, find scrolls a hit in the outer fifths to a
// third of the page, replace follows the confirmation answers, a text Shift-JIS cannot hold is
// neither saved nor run, and a failed run puts the caret at the error.
#include "app/ScriptDlg.h"
#include "tests/app/ReplaceAnswers.h"
#include "app/ScriptHighlighter.h"
#include "app/ZrDialog.h"
#include "app/ZrEditDlg.h"
#include "core/Folders.h"
#include "core/Settings.h"
#include "platform/QtText.h"
#include "tests/support/ScriptedServices.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/Sjis.h"
#include "script/ScriptBridge.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestHome.h"

#include <QComboBox>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

struct ScriptWindowTest : ::testing::Test {
    TestHome home;
    ScopedServices scoped;
    ScriptedServices& s = scoped.services;
    TScriptDlg* dlg;
    std::deque<std::optional<QString>> chosen; // the file dialogs' answers (nothing: cancelled)
    std::vector<QString> folders;              // the folders they started in
    ScriptWindowTest()
    {
        App();
        ResetSettings();
        MemorySettingsStore store;
        LoadSettings(store);
        dlg = new TScriptDlg;
        // Each open or save dialog the window runs takes the next answer.
        answering.emplace([this](TZrOpenDialog& d) {
            folders.push_back(d.InitialDir);
            const std::optional<QString> answer = chosen.empty() ? std::nullopt : chosen.front();
            if (!chosen.empty()) chosen.pop_front();
            if (answer)
                ChooseFileIn(d, *answer);
            else
                d.reject();
        });
    }
    std::optional<EachModalAnswer<TZrOpenDialog>> answering;
    ~ScriptWindowTest() override { delete dlg; }
};

} // namespace

TEST_F(ScriptWindowTest, TheWindowAsBuilt)
{
    EXPECT_EQ(dlg->windowTitle(), ToQString("スクリプト窓"));
    EXPECT_EQ(dlg->size(), QSize(648, 500));
    EXPECT_EQ(TScriptHighlighter::ReservedWords().size(), 148u);
    EXPECT_TRUE(dlg->FindText.isEmpty());
}

TEST_F(ScriptWindowTest, LoadingAsksWhenModifiedAndCancelKeepsTheText)
{
    const fs::path file = fs::path(ProgramPath("SCRIPT")) / "a.pas";
    std::ofstream(file, std::ios::binary) << "begin\r\nend.\r\n";
    dlg->SetText(QStringLiteral("x"));
    dlg->Edit->insertPlainText(QStringLiteral("y")); // modified
    s.answers.push_back(MsgResult::Cancel);
    dlg->LoadScriptFile();
    EXPECT_EQ(s.beeps, 1);
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0].text, "スクリプト窓 変更されていますが閉じますか？");
    EXPECT_EQ(s.messages[0].caption, " Quorvane System Message");
    EXPECT_EQ(s.messages[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(dlg->Text(), QStringLiteral("yx"));
    EXPECT_TRUE(folders.empty());
    // OK: the dialog in SCRIPT, the file loaded, the caption its path.
    chosen.push_back(Q(file));
    dlg->LoadScriptFile();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].toStdString(), ProgramPath("SCRIPT"));
    EXPECT_EQ(dlg->Text(), QStringLiteral("begin\nend.\n"));
    EXPECT_FALSE(dlg->Modified());
    EXPECT_EQ(dlg->Caption(), Q(file));
}

TEST_F(ScriptWindowTest, AFifoNamedLikeAScriptIsRefusedAtOnce)
{
    // Opening it would wait for a writer for good; the window says it cannot open it instead.
    const fs::path fifo = fs::path(ProgramPath("SCRIPT")) / "pipe.pas";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    dlg->SetText(QStringLiteral("kept"));
    EXPECT_FALSE(dlg->LoadFile(Q(fifo)));
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0].text, fifo.string() + " を開けません。");
    EXPECT_EQ(dlg->Text(), QStringLiteral("kept"));
}

TEST_F(ScriptWindowTest, SaveAsAsksBeforeOverwritingAndSaveWritesToTheCaption)
{
    const fs::path target = home.Root() / "t.pas";
    std::ofstream(target, std::ios::binary) << "old";
    dlg->SetText(ToQString("begin Writeln('寸') end."));
    // Save before any file: the Save As dialog. Cancelled: nothing.
    chosen.push_back(std::nullopt);
    dlg->SaveItemClick();
    EXPECT_EQ(folders.size(), 1u);
    EXPECT_EQ(ReadBytes(target), "old");
    // Onto an existing file: the question; Cancel saves nothing.
    chosen.push_back(Q(target));
    s.answers.push_back(MsgResult::Cancel);
    dlg->SaveAsItemClick();
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0].text, target.string() + " 上書きしますか。");
    EXPECT_EQ(s.messages[0].caption, " Quorvane System Message");
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(dlg->Caption(), ToQString("スクリプト窓"));
    // OK: written in Shift-JIS, the caption the full path; Save writes there from then on.
    chosen.push_back(Q(target));
    dlg->SaveAsItemClick();
    EXPECT_EQ(ReadBytes(target), Utf8ToSjis("begin Writeln('寸') end."));
    EXPECT_EQ(dlg->Caption(), Q(target));
    dlg->Edit->moveCursor(QTextCursor::End);
    dlg->Edit->insertPlainText(QStringLiteral("\n{x}"));
    dlg->SaveItemClick();
    EXPECT_EQ(ReadBytes(target), Utf8ToSjis("begin Writeln('寸') end.\r\n{x}"));
    EXPECT_FALSE(dlg->Modified());
    EXPECT_EQ(folders.size(), 3u); // Save asked for no file
}

TEST_F(ScriptWindowTest, ATextShiftJisCannotHoldIsNeitherSavedNorRun)
{
    const fs::path target = home.Root() / "u.pas";
    dlg->SetText(ToQString("begin\nWriteln('\u00e9') end."));
    chosen.push_back(Q(target));
    dlg->SaveAsItemClick();
    EXPECT_FALSE(fs::exists(target));
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0].text, "2 行目に Shift-JIS で保存できない文字があります。");
    EXPECT_EQ(s.beeps, 1);
    EXPECT_FALSE(dlg->RunScript());
    EXPECT_EQ(s.beeps, 2);
}

TEST_F(ScriptWindowTest, FindNextNeedsAFindTextAndAHitFarDownScrolls)
{
    QStringList lines;
    for (int i = 0; i < 300; ++i) lines << QStringLiteral("line %1").arg(i);
    lines[150] = QStringLiteral("target");
    lines[160] = QStringLiteral("target");
    dlg->SetText(lines.join(u'\n'));
    dlg->resize(648, 500);
    dlg->show();
    App().processEvents();
    dlg->FindNextClick(); // empty find text: nothing
    EXPECT_EQ(s.beeps, 0);
    EXPECT_FALSE(dlg->Edit->textCursor().hasSelection());

    const int rows = dlg->Edit->VisibleRows();
    ASSERT_GT(rows, 10);
    dlg->FindText = QStringLiteral("target");
    // Below the lower fifth: the top row becomes r - rows / 3.
    EXPECT_TRUE(dlg->FindInScript());
    EXPECT_EQ(dlg->Edit->CaretRow(), 150);
    EXPECT_EQ(dlg->Edit->TopRow(), 150 - rows / 3);
    // A hit in the middle of the page: no scroll.
    const int top = dlg->Edit->TopRow();
    dlg->FindNextClick();
    EXPECT_EQ(dlg->Edit->CaretRow(), 160);
    EXPECT_EQ(dlg->Edit->TopRow(), top);
    // No further hit: a beep.
    dlg->FindNextClick();
    EXPECT_EQ(s.beeps, 1);
    // The wheel: one line per notch.
    dlg->ScrollEditorByWheel(-120);
    EXPECT_EQ(dlg->Edit->TopRow(), top + 1);
    dlg->ScrollEditorByWheel(120);
    EXPECT_EQ(dlg->Edit->TopRow(), top);
    dlg->hide();
}

TEST_F(ScriptWindowTest, ReplaceFollowsTheConfirmationAnswers)
{
    const int kAll = TZrReplaceDlg::ReplaceAllResult, kOk = QDialog::Accepted;
    struct Case {
        bool confirm;
        int form;
        std::vector<ReplaceAnswer> answers;
        const char* expected;
    } cases[] = {
        {false, kOk, {}, "Y1 X2 X3"},                                      // one replacement
        {true, kOk, {ReplaceAnswer::All}, "Y1 Y2 Y3"},                      // All: no more questions
        {true, kOk, {ReplaceAnswer::Yes}, "Y1 X2 X3"},
        {true, kAll, {ReplaceAnswer::Yes, ReplaceAnswer::No}, "Y1 X2 X3"},
        {false, kAll, {}, "Y1 Y2 Y3"},
    };
    for (const Case& c : cases) {
        dlg->SetText(QStringLiteral("X1 X2 X3"));
        dlg->Edit->moveCursor(QTextCursor::Start);
        dlg->SearchOptions.reset();
        std::size_t asked = 0;
        const NextModalAnswer<TZrReplaceDlg> form([&](TZrReplaceDlg& d) {
            d.FindEdit->setEditText(QStringLiteral("X"));
            d.ReplaceEdit->setEditText(QStringLiteral("Y"));
            d.Confirm->setChecked(c.confirm);
            d.done(c.form);
        });
        const EachModalAnswer<QMessageBox> questions([&](QMessageBox& box) {
            EXPECT_EQ(box.text(), ToQString("X  を\nY に 置き換えますか？"));
            const ReplaceAnswer answer = asked < c.answers.size() ? c.answers[asked++] : ReplaceAnswer::Cancel;
            box.button(ReplaceAnswerButton(answer))->click();
        });
        dlg->ReplaceClick();
        EXPECT_EQ(dlg->Text(), QString::fromLatin1(c.expected)) << c.confirm << " " << c.form;
        EXPECT_EQ(asked, c.answers.size());
    }
}

TEST_F(ScriptWindowTest, ARunReportsItsEndAndPlacesTheCaretAtTheError)
{
    dlg->SetText(QStringLiteral("begin\n  Writeln('a')\n  Writeln('b')\nend."));
    EXPECT_FALSE(dlg->RunScript());
    EXPECT_EQ(dlg->StatusPanel->text(), ToQString(" ; が必要です"));
    EXPECT_EQ(dlg->Edit->CaretRow(), 2);
    EXPECT_EQ(dlg->Edit->CaretColumn(), 2);
    dlg->SetText(QStringLiteral("begin end."));
    EXPECT_TRUE(dlg->RunScript());
    EXPECT_EQ(dlg->StatusPanel->text(), ToQString(" 正常終了"));
}
