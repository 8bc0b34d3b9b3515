// The value dialog with its range shown: fixed captions, the caller's labels and combo box, OK as
// the default button, and the results of both buttons.
#include "app/InputMinMaxDlg.h"
#include "tests/support/QtTestApp.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(InputMinMaxDlg, ShowsTheCallersRangeAndAnswersWithItsButtons)
{
    App();
    TInputMinMaxDlg dlg;
    EXPECT_EQ(dlg.MinCaption->text(), "Min :");
    EXPECT_EQ(dlg.MaxCaption->text(), "Max :");
    EXPECT_EQ(dlg.CanBtn->text(), QString::fromUtf8("ｷｬﾝｾﾙ"));
    EXPECT_TRUE(dlg.OkBtn->isDefault());

    dlg.setWindowTitle(QString::fromUtf8("文字サイズ"));
    dlg.Min->setText("0.1");
    dlg.Max->setText("100");
    dlg.ComboBox->addItems({"2.5", "3.2"});
    dlg.ComboBox->setEditText("3.2");
    dlg.show();
    EXPECT_EQ(dlg.ComboBox->currentText(), "3.2");
    dlg.OkBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    // Run modally: the cancel button ends the loop with the cancel result.
    QTimer::singleShot(0, &dlg, [&dlg] { dlg.CanBtn->click(); });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_EQ(dlg.ComboBox->currentText(), "3.2"); // the dialog checks nothing and changes nothing
}

// Typing the start of a row gives what was typed ("12" stays 12, not the row 12.8).
TEST(InputMinMaxDlg, ThePrefixOfARowStaysAsTyped)
{
    App();
    TInputMinMaxDlg dlg;
    dlg.ComboBox->addItems({"12.8", "3.2"});
    dlg.ComboBox->setEditText("");
    dlg.show();
    for (QChar c : QStringLiteral("12")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(dlg.ComboBox->lineEdit(), &press);
    }
    EXPECT_EQ(dlg.ComboBox->currentText(), "12");
}

} // namespace
