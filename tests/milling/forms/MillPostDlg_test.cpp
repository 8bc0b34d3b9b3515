// The milling post editor driven through its controls: the defaults of a new post, both saves,
// the way into the tool and process forms, and the main window's way into the editor.
#include "milling/forms/MillPostDlg.h"

#include "MillForms.h"
#include "milling/MillPostFile.h"
#include "milling/forms/ProcDlg.h"
#include "milling/forms/ToolDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class MillPostDlgTest : public MillFormTest {
protected:
    std::unique_ptr<MillPostRecord> Saved(const char* name) const
    {
        auto r = std::make_unique<MillPostRecord>();
        EXPECT_EQ(ReadMillPostFile(Path(name), *r), MillPostLoad::Loaded) << name;
        return r;
    }
};

TEST_F(MillPostDlgTest, ControlsOfANewPost)
{
    TMillPostDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("ミーリングポスト編集"));
    for (const char* name : {"ParmA", "ParmD", "Mat1", "Mat5", "InitZ", "ApHight", "StndThick", "FloatOut",
                             "ContROut", "AtcMode", "FloatRound", "Ext", "ToolBtn", "ProcBtn", "SaveAs",
                             "SaveEndBtn", "CanBtn"})
        EXPECT_NE(dlg.findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(dlg.Check("G43M01")->text(), QStringLiteral("G43でM01を付ける"));
    EXPECT_EQ(dlg.AtcMode->button(1)->text(), QStringLiteral("Ｔ＆Ｍ０６同時"));
    EXPECT_EQ(dlg.Ext->button(3)->text(), QStringLiteral("無し"));

    dlg.NewMillPost(QPath("N.MIL"));
    EXPECT_EQ(dlg.windowTitle(), QPath("N.MIL"));
    EXPECT_EQ(dlg.Parm[1]->toPlainText(), QStringLiteral("M30\n%"));
    EXPECT_EQ(dlg.Mat[4]->text(), QStringLiteral("FC250"));
    EXPECT_EQ(dlg.Real("InitZ")->text(), QStringLiteral("100.0"));
    EXPECT_TRUE(dlg.Check("SeqnNo")->isChecked());
    EXPECT_EQ(dlg.FloatRound->checkedId(), 1);
    dlg.show();
    dlg.Mat[0]->setText(QStringLiteral("鋼材"));
    dlg.Parm[0]->setPlainText(QStringLiteral("%\n\nO100"));
    dlg.Check("ROut")->setChecked(true);
    dlg.Ext->button(2)->setChecked(true);
    dlg.SaveEndBtn->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const auto r = Saved("N.MIL");
    EXPECT_EQ(SlotText(r->Mat[0]), "\x8D\x7C\x8D\xDE");
    EXPECT_EQ(SlotText(r->ParmA[2]), "O100");
    EXPECT_EQ(r->ROut, 1);
    EXPECT_EQ(r->Ext, 2);
}

// "別名保存" keeps the editor open under the new title; "終了" then writes nothing.
TEST_F(MillPostDlgTest, SaveAsAndLeave)
{
    TMillPostDlg dlg;
    dlg.NewMillPost(QPath("FIRST.MIL"));
    dlg.show();
    scoped.services.files.push_back(Path("new.mil"));
    dlg.SaveAs->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.windowTitle(), QPath("new.mil"));
    const std::string saved = ReadBytes(Path("new.mil"));
    EXPECT_EQ(saved.size(), kMillPostSize);
    dlg.Real("InitZ")->setText(QStringLiteral("300"));
    dlg.CanBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(ReadBytes(Path("new.mil")), saved);
    EXPECT_FALSE(fs::exists(Path("FIRST.MIL")));
    EXPECT_EQ(dlg.Real("InitZ")->text(), QStringLiteral("300")); // the edits stay in the controls
}

// The tool and process buttons show the sibling forms of the main window with the editor's title
// and material names.
TEST_F(MillPostDlgTest, ToolAndProcessButtons)
{
    QWidget main;
    auto* dlg = new TMillPostDlg(&main);
    auto* tools = new TToolDlg(&main);
    auto* procs = new TProcDlg(&main);
    dlg->NewMillPost(QPath("N.MIL"));
    dlg->Mat[2]->setText(QStringLiteral("チタン"));
    QString label;
    QTimer::singleShot(0, tools, [tools, &label] {
        label = tools->Mat[2]->text();
        tools->CloseBtn->click();
    });
    dlg->ToolBtn->click();
    EXPECT_EQ(label, QStringLiteral("チタン"));
    bool shown = false;
    QTimer::singleShot(0, procs, [procs, &shown] {
        shown = procs->isVisible();
        procs->CloseBtn->click();
    });
    dlg->ProcBtn->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(main.findChildren<TToolDlg*>().size(), 1);
}

// The main window's way in: after No to a new post the editor is shown without a file, and
// "保存終了" then asks for one.
TEST_F(MillPostDlgTest, EditingAfterNoAsksWhereToSave)
{
    TMillPostDlg dlg;
    dlg.NewMillPost(QPath("OLD.MIL"));
    scoped.services.files.push_back(Path("NO.MIL"));
    scoped.services.answers.push_back(MsgResult::No);
    scoped.services.files.push_back(std::nullopt); // the save chooser, cancelled
    bool stillOpen = false;
    QTimer::singleShot(0, &dlg, [&dlg, &stillOpen] {
        dlg.SaveEndBtn->click();
        stillOpen = dlg.isVisible();
        dlg.CanBtn->click();
    });
    EXPECT_TRUE(EditMillPost(dlg));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("ミーリングポスト編集"));
    EXPECT_FALSE(fs::exists(Path("OLD.MIL")));
    EXPECT_FALSE(fs::exists(Path("NO.MIL")));
}

} // namespace
