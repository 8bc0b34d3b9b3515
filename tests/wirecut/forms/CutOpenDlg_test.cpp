// The post and condition selection driven through its controls.
#include "wirecut/forms/CutOpenDlg.h"

#include "WireCutForms.h"
#include "wirecut/CutPostFile.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class CutOpenDlgTest : public WireCutFormTest {
protected:
    CutOpenDlgTest()
    {
        CutPostRecord post;
        SetCutPostMagic(post);
        StoreSlotText(post.Name[0], "SKD11");
        StoreSlotText(post.Name[2], "\x8D\x7C"); // 鋼
        WriteCutPostFile((folder / "sample.cut").string(), post);
        WriteCutPostFile((folder / "B.CUT").string(), CutPostRecord{});
    }
};

TEST_F(CutOpenDlgTest, PickAPostAndANamedCondition)
{
    TCutOpenDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("ＣＵＴ開始ダイアログ"));
    dlg.show();
    ASSERT_EQ(dlg.CutPostCombo->count(), 2);
    EXPECT_EQ(dlg.CutPostCombo->itemText(0), QStringLiteral("B.CUT"));
    EXPECT_EQ(dlg.CutPostCombo->itemText(1), QStringLiteral("sample.cut"));
    EXPECT_EQ(dlg.CutPostCombo->currentText(), QString());
    EXPECT_EQ(dlg.MaterialNo->checkedId(), 0);

    dlg.CutPostCombo->setCurrentIndex(1);
    emit dlg.CutPostCombo->textActivated(dlg.CutPostCombo->currentText());
    EXPECT_EQ(CamState().CutPostName, "SAMPLE.CUT");
    EXPECT_EQ(dlg.Materials[0]->text(), QStringLiteral("SKD11"));
    EXPECT_EQ(dlg.Materials[1]->text(), QString());
    EXPECT_EQ(dlg.Materials[2]->text(), QStringLiteral("鋼"));
    EXPECT_TRUE(dlg.Materials[1]->isHidden()); // an unnamed condition is no choice
    EXPECT_FALSE(dlg.Materials[2]->isHidden());
    EXPECT_TRUE(dlg.NoPostNote->isHidden());
    EXPECT_EQ(SlotText(TheCutPost().Name[0]), "SKD11");

    dlg.Materials[1]->setChecked(true);
    dlg.OKBtn->click();
    EXPECT_TRUE(dlg.isVisible()); // no name: beep, stays
    EXPECT_EQ(scoped.services.beeps, 1);
    dlg.Materials[2]->setChecked(true);
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(CamState().CutCondition, 2);

    // The next showing starts empty again; Cancel changes no condition.
    dlg.show();
    EXPECT_EQ(dlg.Materials[0]->text(), QString());
    dlg.CutPostCombo->setEditText(QStringLiteral("SAMPLE.cut")); // typed, found without regard to case
    emit dlg.CutPostCombo->lineEdit()->editingFinished();
    EXPECT_EQ(dlg.Materials[0]->text(), QStringLiteral("SKD11"));
    dlg.CancelBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(CamState().CutCondition, 2);
}

TEST_F(CutOpenDlgTest, MissingPostWarnsOnOk)
{
    TCutOpenDlg dlg;
    dlg.show();
    dlg.CutPostCombo->setEditText(QStringLiteral("none.cut"));
    dlg.OKBtn->click(); // the typed name is read first: a beep, then the warning and a beep
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(scoped.services.messages.size(), 1u);
    EXPECT_EQ(scoped.services.messages[0].text, "ファイルが開けません。");
    EXPECT_EQ(scoped.services.beeps, 3);
    dlg.reject();
}

// A fresh data root: POST holds no wire post. The dialog says so and where a post is made, and
// offers no blank condition.
TEST_F(WireCutFormTest, NoPostIsExplainedAndNoBlankConditionShown)
{
    TCutOpenDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.CutPostCombo->count(), 0);
    EXPECT_TRUE(dlg.NoPostNote->isVisible());
    EXPECT_TRUE(dlg.NoPostNote->text().contains(QStringLiteral("カットポスト編集")));
    for (const QRadioButton* item : dlg.Materials) EXPECT_FALSE(item->isVisible());
    dlg.OKBtn->click(); // nothing to take: a beep, the dialog stays
    EXPECT_TRUE(dlg.isVisible());
    dlg.CancelBtn->click();

    // A post made meanwhile is offered at the next showing, and the note is gone.
    WriteCutPostFile((folder / "new.CUT").string(), CutPostRecord{});
    dlg.show();
    EXPECT_EQ(dlg.CutPostCombo->count(), 1);
    EXPECT_FALSE(dlg.NoPostNote->isVisible());
    dlg.CancelBtn->click();
}

} // namespace
