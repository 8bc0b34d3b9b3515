// The text editor window: Shift-JIS files round-trip byte for byte, search and replace, the
// questions before discarding or overwriting, the caret status and printing.
#include "app/ZrDialog.h"
#include "app/ZrEditDlg.h"
#include "tests/app/ReplaceAnswers.h"
#include "core/Settings.h"
#include "platform/QtText.h"
#include "tests/support/ScriptedServices.h"
#include "platform/base/SettingsStore.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QPrinter>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Reads in binary mode so CR LF and raw Shift-JIS bytes compare exactly; a missing file yields an
// empty string because the stream fails at once.
std::string ReadEditedBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is flushed and closed at the end of the statement, so the bytes are on disk
// before the editor opens the file; binary mode keeps CR LF and lone lead bytes as given.
void WriteEditedBytes(const fs::path& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary) << bytes;
}


// Each test gets a fresh home folder, scripted services that record messages and beeps and hand
// out queued answers, and a new editor.
struct EditorTest : ::testing::Test {
    TestHome home;
    ScopedServices scoped;
    // This reference is bound from scoped, so scoped must stay declared above it.
    ScriptedServices& s = scoped.services;
    // Owned by the fixture. The destructor body runs before the members are destroyed, so the
    // editor is deleted while the scripted services still exist.
    TZrEditDlg* dlg;
    EditorTest()
    {
        // The application object must exist before any widget is made, so this comes ahead of
        // creating the editor.
        App();
        ResetSettings();
        // Loading from an in-memory store gives the settings their starting state without touching
        // a settings file on disk.
        MemorySettingsStore store;
        LoadSettings(store);
        dlg = new TZrEditDlg;
    }
    ~EditorTest() override { delete dlg; }
};
} // namespace

// Each fixture must load unmodified and save to a new path with the same bytes as the source.
// ZR_FIXTURES is a compile-time path to the checked-in files.
TEST_F(EditorTest, ShiftJisFilesRoundTripByteForByte)
{
    for (const char* name : {"sjis_crlf.nc", "sjis_mixed.txt"}) {
        SCOPED_TRACE(name);
        const fs::path src = fs::path(ZR_FIXTURES) / "text" / name;
        ASSERT_TRUE(dlg->LoadFromFile(QString::fromStdString(src.string())));
        EXPECT_FALSE(dlg->Modified());
        const fs::path out = home.Root() / name;
        ASSERT_TRUE(dlg->SaveToFile(QString::fromStdString(out.string())));
        EXPECT_EQ(ReadEditedBytes(out), ReadEditedBytes(src));
    }
    // Neither load nor save raised a warning for the two files.
    EXPECT_TRUE(s.messages.empty());
    // The Japanese comment reaches the editor as text (0x5C trail byte of 表 included).
    EXPECT_TRUE(dlg->Text().startsWith(ToQString("(表示テスト)\nG00X1.\nG00Y2.\n（終了）")));
}

TEST_F(EditorTest, EditedCrLfFileKeepsCrLfOnEveryLine)
{
    const fs::path path = home.Root() / "a.nc";
    // Every line ends in CR LF, so the inserted line break must be written the same way.
    WriteEditedBytes(path, "G00X1.\r\nG00Y2.\r\n");
    ASSERT_TRUE(dlg->LoadFromFile(QString::fromStdString(path.string())));
    // The cursor at the end of the first block puts the new line between the two existing ones.
    QTextCursor c(dlg->Editor->document()->findBlockByNumber(0));
    c.movePosition(QTextCursor::EndOfBlock);
    c.insertText(ToQString("\n(穴)"));
    ASSERT_TRUE(dlg->SaveToFile(QString::fromStdString(path.string())));
    // The inserted character is written as its two Shift-JIS bytes, and the new line ends with CR
    // LF like the loaded ones.
    EXPECT_EQ(ReadEditedBytes(path), "G00X1.\r\n(\x8C\x8A)\r\nG00Y2.\r\n");
}

TEST_F(EditorTest, UnreadableOrUnwritableFilesReportAndKeepState)
{
    dlg->SetText(ToQString("keep"));
    const fs::path bad = home.Root() / "bad.txt";
    // The lead byte has no trail byte before the newline, so the decode fails and the load is
    // refused.
    WriteEditedBytes(bad, "ok\n\x81\n"); // a lead byte cut by the line end
    EXPECT_FALSE(dlg->LoadFromFile(QString::fromStdString(bad.string())));
    EXPECT_FALSE(dlg->LoadFromFile(QString::fromStdString((home.Root() / "missing.txt").string())));
    EXPECT_EQ(dlg->Text(), ToQString("keep"));

    dlg->Editor->insertPlainText(ToQString("€")); // not representable in Shift-JIS
    const fs::path target = home.Root() / "t.txt";
    WriteEditedBytes(target, "old");
    // The save fails on the character with no Shift-JIS form, so the old file content and the
    // modified flag must both survive.
    EXPECT_FALSE(dlg->SaveToFile(QString::fromStdString(target.string())));
    EXPECT_EQ(ReadEditedBytes(target), "old");
    EXPECT_TRUE(dlg->Modified());
    // One message each for the two failed loads and the failed save.
    EXPECT_EQ(s.messages.size(), 3u);
}

TEST_F(EditorTest, ReplaceAllEndsAndConfirmationAnswersSteer)
{
    // kAll closes the replace form with its replace-all result, while kOk accepts it, which
    // replaces one match only.
    const int kAll = TZrReplaceDlg::ReplaceAllResult, kOk = QDialog::Accepted;
    struct Case {
        const char* text;
        const char* find;
        const char* replace;
        bool confirm;
        int form; // the replace form's button
        std::vector<ReplaceAnswer> answers;
        const char* expected;
    } cases[] = {
        // Replacing by a text that contains the find text still ends at the end of the text.
        {"a a a", "a", "aa", false, kAll, {}, "aa aa aa"},
        {"X1 X2 X3", "X", "XX", true, kAll, {ReplaceAnswer::Yes, ReplaceAnswer::All}, "XX1 XX2 XX3"},
        {"X1 X2 X3", "X", "Y", true, kAll, {ReplaceAnswer::No}, "X1 X2 X3"},
        {"X1 X2 X3", "X", "Y", true, kAll, {ReplaceAnswer::Yes, ReplaceAnswer::Cancel}, "Y1 X2 X3"},
        {"X1 X2 X3", "X", "Y", true, kOk, {ReplaceAnswer::Yes}, "Y1 X2 X3"}, // OK: one replacement
        {"X1 X2 X3", "X", "Y", false, kOk, {}, "Y1 X2 X3"},
        {"no match", "Q", "R", false, kAll, {}, "no match"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::string(" / ") + c.find);
        dlg->SetText(ToQString(c.text));
        dlg->Editor->moveCursor(QTextCursor::Start);
        dlg->Options.reset();
        // The lambda reads its own copy of the answers through the reference capture, indexed by
        // asked.
        std::vector<ReplaceAnswer> answers = c.answers;
        size_t asked = 0;
        // Both answer hooks live in the loop body: the form hook fills and closes the replace form
        // once, and the question hook answers each confirmation box.
        const NextModalAnswer<TZrReplaceDlg> form([&](TZrReplaceDlg& d) {
            d.FindEdit->setEditText(ToQString(c.find));
            d.ReplaceEdit->setEditText(ToQString(c.replace));
            d.Confirm->setChecked(c.confirm);
            d.done(c.form);
        });
        const EachModalAnswer<QMessageBox> questions([&](QMessageBox& box) {
            EXPECT_EQ(box.text(), ToQString(c.find) + ToQString("  を\n") + ToQString(c.replace) + ToQString(" に 置き換えますか？"));
            // Once the scripted answers run out, every further question is cancelled. For
            // instance, "X1 X2 X3" with Yes then Cancel replaces the first X, stops at the second,
            // and leaves asked at 2.
            const ReplaceAnswer answer = asked < answers.size() ? answers[asked++] : ReplaceAnswer::Cancel;
            box.button(ReplaceAnswerButton(answer))->click();
        });
        dlg->ReplaceExecute();
        EXPECT_EQ(dlg->Text(), ToQString(c.expected));
        // Each scripted answer must be used exactly once, so an unexpected extra or missing
        // question fails the case.
        EXPECT_EQ(asked, answers.size());
    }
}

TEST_F(EditorTest, FindNextNeedsAFindTextAndBeepsAtTheEnd)
{
    dlg->SetText(ToQString("G01 g01 G01"));
    dlg->Editor->moveCursor(QTextCursor::Start);
    // FindNextExecute needs a search text from the find form first; with none it neither selects
    // nor beeps.
    dlg->FindNextExecute(); // empty find text: nothing at all
    EXPECT_EQ(s.beeps, 0);
    EXPECT_FALSE(dlg->Editor->textCursor().hasSelection());

    {
        // The block limits the form hook to the FindFirstExecute call, so the later
        // FindNextExecute calls reuse G01 with case matching and open no form.
        const NextModalAnswer<TZrFindDlg> form([](TZrFindDlg& d) {
            d.FindEdit->setEditText(QStringLiteral("G01"));
            d.MatchCase->setChecked(true);
            d.accept();
        });
        dlg->FindFirstExecute();
    }
    EXPECT_EQ(dlg->Editor->textCursor().selectionStart(), 0);
    dlg->FindNextExecute(); // case matters: skips "g01"
    // In "G01 g01 G01" the matches start at 0 and 8; the "g01" at 4 is skipped.
    EXPECT_EQ(dlg->Editor->textCursor().selectionStart(), 8);
    dlg->FindNextExecute();
    // There is no match after offset 8, so the search beeps once instead of selecting.
    EXPECT_EQ(s.beeps, 1);
}

TEST_F(EditorTest, NewAsksOnlyWhenModifiedAndOnlyYesClears)
{
    for (MsgResult answer : {MsgResult::Yes, MsgResult::No, MsgResult::Cancel}) {
        dlg->SetText(ToQString("G00"));
        dlg->Editor->insertPlainText(ToQString("X1."));
        // Cleared per answer so the count below covers only this FileNewClick.
        s.messages.clear();
        s.answers = {answer};
        dlg->FileNewClick();
        ASSERT_EQ(s.messages.size(), 1u);
        EXPECT_TRUE(s.messages[0].text.ends_with(" 初期化しますか？"));
        EXPECT_EQ(dlg->Text().isEmpty(), answer == MsgResult::Yes);
    }
    dlg->SetText(ToQString("G00"));
    s.messages.clear();
    dlg->FileNewClick(); // unmodified: no question
    EXPECT_TRUE(s.messages.empty());
    // Clearing resets the caption to the default untitled name.
    EXPECT_TRUE(dlg->Caption().endsWith(QStringLiteral("NONAME.TXT")));
}

TEST_F(EditorTest, NcModeStartsEmptyInTheNcFolderEachShowing)
{
    // In mode 1 each showing resets the window, so the second pass checks that the reset is
    // repeated and not done only once.
    dlg->SetEditorMode(1);
    for (int i = 0; i < 2; ++i) {
        dlg->show();
        EXPECT_EQ(dlg->Caption(), QString::fromStdString(Settings().NcFolder + "/NONAME.NC"));
        EXPECT_TRUE(dlg->Text().isEmpty());
        EXPECT_EQ(dlg->StatusPanel0->text(), QStringLiteral("0 : 0"));
        dlg->Editor->insertPlainText(QStringLiteral("M30"));
        // The typed text makes close ask first, and No discards it so the window can hide.
        s.answers = {MsgResult::No}; // discard on close
        dlg->close();
        EXPECT_FALSE(dlg->isVisible());
    }
    // The open dialog in this mode defaults to the NC extension.
    EXPECT_EQ(dlg->OpenDialog().DefaultExt, QStringLiteral("NC"));
}

TEST_F(EditorTest, SaveAsAsksBeforeOverwritingAndShowsThePathAsSpelled)
{
    const fs::path existing = home.Root() / "Prog.nc";
    WriteEditedBytes(existing, "old");
    dlg->SetText(ToQString("new"));
    // Every open dialog shown during the test picks the existing file, standing in for the user.
    const EachModalAnswer<TZrOpenDialog> choosing(
            [&](TZrOpenDialog& d) { ChooseFileIn(d, QString::fromStdString(existing.string())); });
    s.answers = {MsgResult::No};
    dlg->AcSaveAsExecute();
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0].text, existing.string() + "\n上書きしますか");
    EXPECT_EQ(ReadEditedBytes(existing), "old");

    s.answers = {MsgResult::Yes};
    dlg->AcSaveAsExecute();
    // The editor writes to the path under its own spelling, and the caption then shows it
    // unchanged.
    EXPECT_EQ(ReadEditedBytes(existing), "new"); // written under its own spelling
    EXPECT_EQ(dlg->Caption(), QString::fromStdString(existing.string()));
}

TEST_F(EditorTest, SavesUnderANameThatFillsTheFileSystemLimit)
{
    std::string name;
    for (int i = 0; i < 80; ++i) name += "あ";
    // The name is built from multi-byte UTF-8 characters, so the file-system limit applies in
    // bytes rather than in characters.
    const fs::path path = home.Root() / (name + ".NC"); // 242 bytes
    dlg->SetText(ToQString("G00X1."));
    ASSERT_TRUE(dlg->SaveToFile(ToQString(path.string())));
    EXPECT_EQ(ReadEditedBytes(path), "G00X1.");
    EXPECT_TRUE(s.messages.empty());
}

TEST_F(EditorTest, CloseQueryKeepsTheWindowWhenTheSaveFails)
{
    dlg->show();
    // The caption names a file in a missing folder, so any save attempted on close fails.
    dlg->SetCaption(QString::fromStdString((home.Root() / "no-such-folder" / "x.txt").string()));
    dlg->Editor->insertPlainText(ToQString("text"));
    // Yes asks to save, and Ok dismisses the failure warning; the window must stay open because
    // nothing was saved.
    s.answers = {MsgResult::Yes, MsgResult::Ok};
    dlg->ExitClick();
    EXPECT_TRUE(dlg->isVisible());
    s.answers = {MsgResult::Cancel};
    dlg->ExitClick();
    EXPECT_TRUE(dlg->isVisible());
    // No discards the changes, which is the only answer here that lets the window close.
    s.answers = {MsgResult::No};
    dlg->ExitClick();
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(EditorTest, CaretStatusShowsRowAndColumnFromOne)
{
    // Row and column are given from zero and shown from one: (11, 4) becomes row 12, column 5.
    EXPECT_EQ(CaretStatusText(11, 4), ToQString("   12 行:   5 桁"));
    dlg->SetText(ToQString("G00\nG01X10."));
    QTextCursor c(dlg->Editor->document()->findBlockByNumber(1));
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
    dlg->Editor->setTextCursor(c);
    // Block 1 moved right by 3 is row 2, column 4; the panel follows the cursor change without an
    // explicit refresh.
    EXPECT_EQ(dlg->StatusPanel0->text(), ToQString("    2 行:   4 桁"));
}

TEST_F(EditorTest, PrintsTheTextToPdf)
{
    dlg->SetText(ToQString("O0001(テスト)\nG00X0.Y0.\nM30"));
    const fs::path pdf = home.Root() / "out.pdf";
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    dlg->PrintTo(printer);
    ASSERT_TRUE(fs::exists(pdf));
    // Printing went through the PDF printer if the file begins with the PDF header.
    EXPECT_EQ(ReadEditedBytes(pdf).substr(0, 4), "%PDF");
}
