// The post editor driven through its controls: pages, condition buttons and trackbar, both saves,
// and the main window's way into it (choose a file, confirm a new post, show modally).
#include "wirecut/forms/CutPostDlg.h"

#include "WireCutForms.h"
#include "wirecut/CutPostFile.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// WireCutFormTest provides folder, where posts are written, and scoped.services, the scripted
// beeps, messages, file choices and answers.
class CutPostDlgTest : public WireCutFormTest {
protected:
    // The dialog takes paths as QString, so names are joined to folder and converted here.
    QString Path(const char* name) const { return QString::fromStdString((folder / name).string()); }
    CutPostRecord Saved(const char* name) const
    {
        CutPostRecord r;
        // A file that does not load fails the test, but r is still returned so the caller's checks
        // run.
        EXPECT_EQ(ReadCutPostFile((folder / name).string(), r, true), CutPostLoad::Loaded) << name;
        return r;
    }
};

TEST_F(CutPostDlgTest, ControlsAndPages)
{
    TCutPostDlg dlg;
    // Each control is looked up by its object name; a renamed control fails here.
    for (const char* name : {"PageControl1", "Name", "ParmA", "ParmD", "ParmG", "TrackBar", "LeftBtn", "RightBtn", "No",
                             "Option1", "Option2", "ParmStopLength", "ParmCoreThick", "ParmArcIn",
                             "ParmFirstM01Cancel", "ParmFloatRound", "ParmExt", "SaveAs", "OkBtn", "CanBtn"})
        EXPECT_NE(dlg.findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    ASSERT_EQ(dlg.PageControl1->count(), 3);
    EXPECT_EQ(dlg.PageControl1->tabText(0), QStringLiteral("条件設定"));
    EXPECT_EQ(dlg.PageControl1->tabText(2), QStringLiteral("オプション設定２"));
    EXPECT_EQ(dlg.TrackBar->minimum(), 0);
    // The ten trackbar positions are the ten conditions. Position 1 shows "条件:2".
    EXPECT_EQ(dlg.TrackBar->maximum(), 9);
    EXPECT_EQ(dlg.Check("ParmSeqence")->text(), QStringLiteral("シーケンスＮＯ"));
    QComboBox* angle = dlg.Combo("ParmStartAngl");
    ASSERT_EQ(angle->count(), 3);
    EXPECT_EQ(angle->itemText(1), QStringLiteral("45"));
    QComboBox* step = dlg.Combo("ParmCoreStep");
    EXPECT_EQ(step->itemText(0), QStringLiteral("0.01"));
    EXPECT_EQ(step->itemText(step->count() - 1), QString()); // the blank entry
    EXPECT_EQ(dlg.ParmExt->button(3)->text(), QStringLiteral("無し"));

    // "条件設定" is the page at every showing.
    dlg.show();
    // Leaves the dialog on the last page, to prove that the next show goes back to page 0.
    dlg.PageControl1->setCurrentIndex(2);
    dlg.hide();
    dlg.show();
    EXPECT_EQ(dlg.PageControl1->currentIndex(), 0);
    dlg.hide();
}

TEST_F(CutPostDlgTest, ConditionsThroughButtonsAndTrackBar)
{
    TCutPostDlg dlg;
    dlg.NewCutPost(Path("NEW.CUT"));
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), Path("NEW.CUT"));
    EXPECT_EQ(dlg.No->text(), QStringLiteral("条件:1"));
    dlg.Name->setText(QStringLiteral("鋼材"));
    dlg.Parm[0]->setPlainText(QStringLiteral("X\n\nY"));
    dlg.Combo("ParmStopLength")->setEditText(QStringLiteral("2.5"));
    // The name belongs to one condition, so condition 2 starts empty. ParmStopLength is shared by
    // all conditions and keeps 2.5.
    dlg.RightBtn->click();
    EXPECT_EQ(dlg.No->text(), QStringLiteral("条件:2"));
    EXPECT_EQ(dlg.TrackBar->value(), 1);
    EXPECT_EQ(dlg.Name->text(), QString());
    EXPECT_EQ(dlg.Combo("ParmStopLength")->currentText(), QStringLiteral("2.5"));
    EXPECT_EQ(CamState().CutCondition, 1);
    // Moving the trackbar also switches conditions. Condition 1's edits come back, and its text
    // has lost its blank line.
    dlg.TrackBar->setValue(0); // the trackbar itself
    EXPECT_EQ(dlg.No->text(), QStringLiteral("条件:1"));
    EXPECT_EQ(dlg.Name->text(), QStringLiteral("鋼材"));
    EXPECT_EQ(dlg.Parm[0]->toPlainText(), QStringLiteral("X\nY"));
    // There is no condition before 1: LeftBtn leaves the label at "条件:1".
    dlg.LeftBtn->click();
    EXPECT_EQ(dlg.No->text(), QStringLiteral("条件:1"));

    dlg.OkBtn->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const CutPostRecord r = Saved("NEW.CUT");
    // The name is saved as Shift-JIS bytes: "鋼材" becomes 8D 7C 8D DE.
    EXPECT_EQ(SlotText(r.Name[0]), "\x8D\x7C\x8D\xDE");
    EXPECT_EQ(SlotText(r.ParmA[0][1]), "Y"); // saved as shown: the empty line has closed up
    EXPECT_EQ(r.ParmStopLength, 2.5);
    EXPECT_EQ(r.ParmFloatRound, 3);
}

TEST_F(CutPostDlgTest, NewPostSavedAtOnce)
{
    TCutPostDlg dlg;
    dlg.NewCutPost(Path("NEW.CUT"));
    dlg.show();
    dlg.OkBtn->click();
    // The file is exactly one record long.
    EXPECT_EQ(fs::file_size(folder / "NEW.CUT"), kCutPostSize);
    const CutPostRecord r = Saved("NEW.CUT");
    EXPECT_EQ(r.ParmStopLength, 1);
    EXPECT_EQ(r.ParmAutoMaxDia, 10);
    EXPECT_EQ(r.ParmApDlt, 5);
    EXPECT_EQ(r.ParmOverCut, 0);
    EXPECT_EQ(r.ParmCoreHoleSize, 3);
    EXPECT_EQ(r.ParmCoreStep, 5);
    EXPECT_EQ(r.ParmCoreThick, 0);
    EXPECT_EQ(r.ParmExt, 0);
}

TEST_F(CutPostDlgTest, SaveAsKeepsTheDialogOpen)
{
    TCutPostDlg dlg;
    dlg.NewCutPost(Path("FIRST.CUT"));
    dlg.show();
    dlg.Check("ParmDivOut")->setChecked(true);
    dlg.ParmExt->button(1)->setChecked(true);
    // The scripted file dialog will answer the next save prompt with abc.cut.
    scoped.services.files.push_back(Path("abc.cut").toStdString());
    // Save As writes abc.cut, moves the title to it and keeps the dialog open. FIRST.CUT is never
    // written.
    dlg.SaveAs->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.windowTitle(), Path("abc.cut"));
    const CutPostRecord r = Saved("abc.cut");
    EXPECT_EQ(r.ParmDivOut, 1);
    EXPECT_EQ(r.ParmExt, 1);
    // Save As stores ParmOverCut 1, while OK on a new post (the NewPostSavedAtOnce test) stores 0.
    EXPECT_EQ(r.ParmOverCut, 1);
    EXPECT_FALSE(fs::exists(folder / "FIRST.CUT"));

    // Loading a file that is not a post leaves the title and the controls.
    std::ofstream(folder / "BAD.CUT") << "not a post";
    dlg.Name->setText(QStringLiteral("typed"));
    // A refused load returns false, shows the version message, and keeps the title and the typed
    // name.
    EXPECT_FALSE(dlg.LoadCutPost(Path("BAD.CUT")));
    EXPECT_EQ(dlg.windowTitle(), Path("abc.cut"));
    EXPECT_EQ(dlg.Name->text(), QStringLiteral("typed"));
    EXPECT_EQ(scoped.services.messages.back().text, "ポストのバージョンが異なります。");
    dlg.CanBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(CutPostDlgTest, PostEditButtonStartsANewPostAfterAsking)
{
    TCutPostDlg dlg;
    // The chosen name has no extension; the question and the saved file both use MILD.CUT. The
    // scripted Yes answers that question.
    scoped.services.files.push_back(Path("MILD").toStdString());
    scoped.services.answers.push_back(MsgResult::Yes);
    // A zero-delay timer runs only once EditCutPost's modal loop has started. It then types a name
    // and presses OK from inside that loop.
    QTimer::singleShot(0, &dlg, [&dlg] {
        dlg.Name->setText(QStringLiteral("SS400"));
        dlg.OkBtn->click();
    });
    EXPECT_TRUE(EditCutPost(dlg));
    ASSERT_FALSE(scoped.services.messages.empty());
    EXPECT_EQ(scoped.services.messages.back().text, Path("MILD.CUT").toStdString() + "  新規作成ですか。");
    EXPECT_EQ(SlotText(Saved("MILD.CUT").Name[0]), "SS400");
    // The new post's line says that its programs have no compensation and no decimal points.
    EXPECT_EQ(dlg.StatusLine->text(), QString::fromUtf8(kNewCutPostNote));

    // An existing post opens without a question; No to a new name shows nothing.
    scoped.services.messages.clear();
    // MILD.CUT now exists, so it opens with no question, and its saved name shows in the dialog.
    scoped.services.files.push_back(Path("MILD.CUT").toStdString());
    QTimer::singleShot(0, &dlg, [&dlg] { dlg.CanBtn->click(); });
    // EditCutPost returns true here even though Cancel closes the dialog. It returns false only in
    // the No case below, where nothing is shown.
    EXPECT_TRUE(EditCutPost(dlg));
    EXPECT_TRUE(scoped.services.messages.empty());
    EXPECT_EQ(dlg.Name->text(), QStringLiteral("SS400"));
    EXPECT_TRUE(dlg.StatusLine->text().isEmpty()) << "a post loaded says nothing";
    scoped.services.files.push_back(Path("OTHER.CUT").toStdString());
    // Answering No to a new name returns false and creates no file.
    scoped.services.answers.push_back(MsgResult::No);
    EXPECT_FALSE(EditCutPost(dlg));
    EXPECT_FALSE(fs::exists(folder / "OTHER.CUT"));
}

} // namespace
