/*
 * Drives the modal Qt dialogs that QtUserServices opens. A zero-delay single-shot timer is queued
 * before each blocking call, fires inside the dialog's own event loop, records what the dialog
 * shows and then presses a button, accepts or rejects. The tests check caption, text, icon and
 * returned answer of message boxes, the line breaking of long questions, the text prompt, and
 * StartProgram's refusals. The timer must be queued before the call, because the call returns only
 * once the dialog is closed.
 */
#include "platform/QtUserServices.h"
#include "tests/support/QtTestApp.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

namespace {

// Presses the button of the next message box that is shown and records what it showed.
struct BoxAnswer {
    // This must be one of the buttons the box was opened with, since it is looked up and clicked.
    QMessageBox::StandardButton press;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    void Arm()
    {
        // A zero delay runs the lambda at the next event loop pass, which is the modal box's own.
        // The lambda captures this, so the BoxAnswer must outlive the box.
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
        // Title and text start empty and icon stays NoIcon until the timer fills them.
        BoxAnswer answer{c.press, {}, {}};
        answer.Arm();
        EXPECT_EQ(s.MessageBox("保存しますか？", c.buttons, MsgIcon::Question), c.result);
        // No caption was passed, so the default title is expected.
        EXPECT_EQ(answer.title, QString::fromUtf8("ＺＲＣＡＤ システム メッセージ"));
        EXPECT_EQ(answer.text, QString::fromUtf8("保存しますか？"));
        EXPECT_EQ(answer.icon, QMessageBox::Question);
    }
    BoxAnswer answer{QMessageBox::Ok, {}, {}};
    answer.Arm();
    // The fourth argument replaces the default caption, and MsgIcon::None is expected to show as
    // NoIcon.
    s.MessageBox("x", MsgButtons::Ok, MsgIcon::None, "警告");
    EXPECT_EQ(answer.title, QString::fromUtf8("警告"));
    EXPECT_EQ(answer.icon, QMessageBox::NoIcon);
}

// A long question goes onto new lines between words and after Japanese punctuation: the box shows
// the lines as they are (it does not break them again), "ません。" stays whole.
TEST(QtUserServices, ALongQuestionWrapsAfterPunctuationNeverInsideAWord)
{
    App();
    QtUserServices s;
    // A path without spaces and two long sentences with 、 and 。, joined by two explicit line
    // breaks.
    const std::string question =
        "/home/zrcad/図面/加工部品/ダイプレート/DP-2024-0815-上型.DG4"
        "\nこの図面はファイルが壊れていたため、読み込めた部分しか読み込んでいません。\n"
        "上書きすると読み込めなかった部分は失われます。上書きしますか。";
    QString shown;
    bool wraps = true;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // qt_msgbox_label is the object name Qt gives the box's text label.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        shown = label->text();
        wraps = label->wordWrap();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(s.MessageBox(question, MsgButtons::YesNo, MsgIcon::Question), MsgResult::No);
    // With word wrap off, the label shows exactly the line breaks the service put in.
    EXPECT_FALSE(wraps) << shown.toStdString();
    const QStringList lines = shown.split(QLatin1Char('\n'));
    // Two explicit breaks give three lines, so more than three proves at least one break was
    // added.
    EXPECT_GT(lines.size(), 3);
    // Nothing lost or added but line ends; each line ends where a line may end.
    EXPECT_EQ(QString(shown).remove(QLatin1Char('\n')).toStdString(),
              QString::fromStdString(question).remove(QLatin1Char('\n')).toStdString());
    // Each line must end with a slash, 、, 。 or the path's .DG4. For example, "…いません。" ends with 。,
    // so ません。 is never split.
    for (const QString& line : lines) {
        const QChar last = line.back();
        EXPECT_TRUE(QStringLiteral("/、。").contains(last) || line.endsWith(QStringLiteral(".DG4"))) << line.toStdString();
    }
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
            // The text is changed before closing, so an OK answer returns "１２" and not the
            // proposed "10".
            box->setTextValue(QString::fromUtf8("１２"));
            ok ? box->accept() : box->reject();
        });
        const auto answer = s.AskText("題", "番号は？", "10");
        EXPECT_EQ(title, QString::fromUtf8("題"));
        EXPECT_EQ(label, QString::fromUtf8("番号は？"));
        EXPECT_EQ(proposed, QStringLiteral("10"));
        // Cancel gives nullopt even though the text was edited.
        EXPECT_EQ(answer, ok ? std::optional<std::string>("１２") : std::nullopt);
    }
}

TEST(QtUserServices, StartProgramRefusesWhatCannotStart)
{
    App();
    QtUserServices s;
    // Both an empty program and a missing one must return false. The arguments, one with a space
    // and one with shell syntax, do not change that.
    EXPECT_FALSE(s.StartProgram("", {}));
    EXPECT_FALSE(s.StartProgram("/nonexistent/zrcad-viewer", {"a b", "; rm -rf x"}));
}

} // namespace
