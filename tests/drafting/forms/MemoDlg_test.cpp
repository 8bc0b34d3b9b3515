// The report window driven as the user drives it.
#include "drafting/forms/MemoDlg.h"
#include "platform/base/Sjis.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/QtTestApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(MemoDlg, ShowsTheReportLineByLineAndClosesWithOkOrEsc)
{
    App();
    TMemoDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("追憶窓"));
    EXPECT_EQ(dlg.size(), QSize(222, 190));
    // The window is shown modally with the report in it; its modal result is Execute's.
    int shown = 0;
    QString shownText;
    auto answer = [&](TMemoDlg& d) {
        ++shown;
        shownText = d.Editor->toPlainText();
        d.done(7);
    };
    std::optional<NextModalAnswer<TMemoDlg>> answering(std::in_place, answer);
    EXPECT_EQ(dlg.Execute(Utf8ToSjis("周長計算結果\r\n\r\n周長：46.28319\r\n")), 7);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(shownText, QStringLiteral("周長計算結果\n\n周長：46.28319\n"));
    // The next report replaces the text.
    answering.emplace(answer);
    dlg.Execute(Utf8ToSjis("Ｘ：5.00000"));
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(shownText, QStringLiteral("Ｘ：5.00000"));
    answering.reset();

    // Run for real: OK gives 1, Esc closes with 0 (rejected). Should a key or click not close it,
    // the window is ended after a second with 99, so that the test ends and names the fault.
    auto closeLate = [&] { QTimer::singleShot(1000, &dlg, [&] { dlg.done(99); }); };
    QTimer::singleShot(0, &dlg, [&] { dlg.BitBtn1->click(); });
    closeLate();
    EXPECT_EQ(dlg.Execute(Utf8ToSjis("A")), 1);
    QTimer::singleShot(0, &dlg, [&] {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dlg.BitBtn1, &esc);
    });
    closeLate();
    EXPECT_EQ(dlg.Execute(Utf8ToSjis("B")), 0);
    EXPECT_FALSE(dlg.isVisible());
}

TEST(MemoDlg, ADoubleClickSelectsTheWord)
{
    App();
    TMemoDlg dlg;
    dlg.SetReport("Area 143.14159 mm");
    dlg.show();
    QTextCursor at = dlg.Editor->textCursor();
    at.setPosition(7);
    dlg.Editor->setTextCursor(at);
    const QRect r = dlg.Editor->cursorRect();
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(r.center()), dlg.Editor->viewport()->mapToGlobal(QPointF(r.center())),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dlg.Editor->viewport(), &click);
    // The word under the cursor: the digits before the decimal point.
    EXPECT_EQ(dlg.Editor->textCursor().selectedText(), QStringLiteral("143"));
}

} // namespace
