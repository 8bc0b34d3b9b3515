// The taper-angle calculator driven through its edits and buttons.
#include "wirecut/forms/AnglCalcDlg.h"

#include "WireCutForms.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(AnglCalcDlg, ComputesAsTypedAndChoosesACaption)
{
    App();
    TAnglCalcDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("共取り角度計算"));
    EXPECT_EQ(dlg.Button1->text(), QString());
    dlg.show();
    dlg.Button1->click(); // nothing computed: nothing chosen
    EXPECT_TRUE(dlg.isVisible());

    dlg.Edit1->setText(QStringLiteral("10"));
    dlg.Edit2->setText(QStringLiteral("0.2"));
    EXPECT_EQ(dlg.Button1->text(), QString()); // an empty clearance is no number yet
    dlg.Edit3->setText(QStringLiteral("0.1"));
    EXPECT_EQ(dlg.Button1->text(), QStringLiteral("0.57293870°"));
    EXPECT_EQ(dlg.Button2->text(), QStringLiteral("0°34′22.6″"));
    dlg.Edit3->setText(QStringLiteral("0"));
    EXPECT_EQ(dlg.Button2->text(), QStringLiteral("1°8′44.7″"));
    dlg.Edit2->setText(QStringLiteral("50000"));
    EXPECT_EQ(dlg.Button1->text(), QString());
    EXPECT_EQ(dlg.Button2->text(), QString());
    dlg.Edit2->setText(QStringLiteral("0.2"));

    dlg.Button2->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.ChosenText(), QStringLiteral("1°8′44.7″"));

    // The edits keep their values; Cancel chooses nothing.
    dlg.show();
    EXPECT_EQ(dlg.Edit1->text(), QStringLiteral("10"));
    dlg.CancelBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.ChosenText(), QStringLiteral("1°8′44.7″"));
}

} // namespace
