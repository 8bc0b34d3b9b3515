#include "platform/QtUserServices.h"
#include "tests/support/QtTestApp.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

namespace {

// Presses the button of the next message box that is shown and records what it showed.
struct BoxAnswer {
    QMessageBox::StandardButton press;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    void Arm()
    {
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->button(press)->click();
        });
    }
};

TEST(QtUserServices, MessageBoxShowsCaptionAndReturnsTheAnswer)
{
    App();
    QtUserServices s;
    struct { MsgButtons buttons; QMessageBox::StandardButton press; MsgResult result; } cases[] = {
        {MsgButtons::Ok, QMessageBox::Ok, MsgResult::Ok},
        {MsgButtons::OkCancel, QMessageBox::Cancel, MsgResult::Cancel},
        {MsgButtons::YesNo, QMessageBox::No, MsgResult::No},
        {MsgButtons::YesNoCancel, QMessageBox::Yes, MsgResult::Yes},
    };
    for (auto c : cases) {
        BoxAnswer answer{c.press, {}, {}};
        answer.Arm();
        EXPECT_EQ(s.MessageBox("保存しますか？", c.buttons, MsgIcon::Question), c.result);
        EXPECT_EQ(answer.title, QString::fromUtf8("ＺＲＣＡＤ システム メッセージ"));
        EXPECT_EQ(answer.text, QString::fromUtf8("保存しますか？"));
        EXPECT_EQ(answer.icon, QMessageBox::Question);
    }
    BoxAnswer answer{QMessageBox::Ok, {}, {}};
    answer.Arm();
    s.MessageBox("x", MsgButtons::Ok, MsgIcon::None, "警告");
    EXPECT_EQ(answer.title, QString::fromUtf8("警告"));
    EXPECT_EQ(answer.icon, QMessageBox::NoIcon);
}

// The text question shows caption, prompt and the proposed text; OK gives the edited text, Cancel
// nothing.
TEST(QtUserServices, AskTextReturnsTheConfirmedText)
{
    App();
    QtUserServices s;
    QString title, label, proposed;
    for (bool ok : {true, false}) {
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            label = box->labelText();
            proposed = box->textValue();
            box->setTextValue(QString::fromUtf8("１２"));
            ok ? box->accept() : box->reject();
        });
        const auto answer = s.AskText("題", "番号は？", "10");
        EXPECT_EQ(title, QString::fromUtf8("題"));
        EXPECT_EQ(label, QString::fromUtf8("番号は？"));
        EXPECT_EQ(proposed, QStringLiteral("10"));
        EXPECT_EQ(answer, ok ? std::optional<std::string>("１２") : std::nullopt);
    }
}

TEST(QtUserServices, StartProgramRefusesWhatCannotStart)
{
    App();
    QtUserServices s;
    EXPECT_FALSE(s.StartProgram("", {}));
    EXPECT_FALSE(s.StartProgram("/nonexistent/zrcad-viewer", {"a b", "; rm -rf x"}));
}

} // namespace
