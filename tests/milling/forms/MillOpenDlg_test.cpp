// The milling start dialog driven through its controls.
#include "milling/forms/MillOpenDlg.h"

#include "MillForms.h"
#include "milling/MillPostFile.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

TEST_F(MillFormTest, MillOpenDialogChoosesPostMaterialAndThickness)
{
    auto post = std::make_unique<MillPostRecord>();
    SetMillPostMagic(*post);
    StoreSlotText(post->Mat[0], "SS410");
    StoreSlotText(post->Mat[1], "\x8D\x7C"); // 鋼
    WriteMillPostFile(Path("b.MIL"), *post);
    WriteMillPostFile(Path("a.mil"), *post);
    WriteBytes(Path("x.txt"), "x");

    TMillOpenDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("ＭＩＬＬ開始ダイアログ"));
    dlg.show();
    ASSERT_EQ(dlg.MillPostCombo->count(), 2);
    EXPECT_EQ(dlg.MillPostCombo->itemText(0), QStringLiteral("a.mil"));
    EXPECT_EQ(dlg.MillPostCombo->itemText(1), QStringLiteral("b.MIL"));
    EXPECT_EQ(dlg.MaterialNo->checkedId(), 0);
    EXPECT_EQ(dlg.WorkHeightEdit->text(), QString());

    dlg.MillPostCombo->setCurrentIndex(1);
    emit dlg.MillPostCombo->textActivated(dlg.MillPostCombo->currentText());
    EXPECT_EQ(CamState().CutPostName, "B.MIL");
    EXPECT_EQ(dlg.Materials[1]->text(), QStringLiteral("鋼"));
    dlg.Materials[2]->setChecked(true);
    dlg.WorkHeightEdit->setText(QStringLiteral("20"));
    dlg.OKBtn->click();
    EXPECT_TRUE(dlg.isVisible()); // an empty material: beep
    EXPECT_EQ(scoped.services.beeps, 1);
    dlg.Materials[1]->setChecked(true);
    dlg.WorkHeightEdit->setText(QStringLiteral("1000.01"));
    dlg.OKBtn->click();
    EXPECT_EQ(scoped.services.messages.back().text, "ワークの厚みが範囲外です。");
    dlg.WorkHeightEdit->setText(QStringLiteral("0.1"));
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(CamState().CutCondition, 1);
    EXPECT_EQ(CamState().WorkThickness, 0.1);

    // The next showing starts empty again.
    dlg.show();
    EXPECT_EQ(dlg.Materials[0]->text(), QString());
    EXPECT_EQ(dlg.WorkHeightEdit->text(), QString());
    dlg.CancelBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

// A fresh data root: POST holds no milling post. The dialog says so and where a post is made, and
// offers no blank material.
TEST_F(MillFormTest, NoPostIsExplainedAndNoBlankMaterialShown)
{
    WriteBytes(Path("a.CUT"), "x"); // a wire post is no milling post
    TMillOpenDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.MillPostCombo->count(), 0);
    EXPECT_TRUE(dlg.NoPostNote->isVisible());
    EXPECT_TRUE(dlg.NoPostNote->text().contains(QStringLiteral("ミルポスト編集")));
    for (const QRadioButton* item : dlg.Materials) EXPECT_FALSE(item->isVisible());
    dlg.CancelBtn->click();
}

} // namespace
