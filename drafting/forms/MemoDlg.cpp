/*
 * Builds the fixed-size report dialog in code: a plain text editor with no wrapping and no scroll
 * bars above a single OK button, filled from a Shift-JIS report. Each time it is shown, the dialog
 * centres itself on the primary screen. An event filter on the editor's viewport turns a double
 * click into selecting the word under the cursor.
 */
#include "drafting/forms/MemoDlg.h"

#include "platform/QtText.h"

#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>

TMemoDlg::TMemoDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("MemoDlg"));
    setWindowTitle(ToQString("追憶窓"));
    setFixedSize(222, 190);

    Editor = new QPlainTextEdit(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->setGeometry(10, 8, 199, 150);
    Editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Editor->setTabChangesFocus(false);
    QFont font;
    // The families are tried in order, so a monospaced Japanese face is preferred and generic
    // Monospace is the last fallback.
    font.setFamilies({ToQString("ＭＳ ゴシック"), QStringLiteral("IPAGothic"), ToQString("IPAゴシック"),
                      QStringLiteral("Monospace")});
    font.setPixelSize(13);
    Editor->setFont(font);
    // The filter is installed on the viewport because the mouse events of a QPlainTextEdit arrive
    // at its viewport.
    Editor->viewport()->installEventFilter(this);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(73, 162, 75, 25);
    BitBtn1->setAutoDefault(false);
    // Done(1) makes exec return 1, which Execute passes on.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(1); });

}

void TMemoDlg::SetReport(const std::string& sjisReport)
{
    Editor->clear();
    QString text = SjisToQString(sjisReport);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Editor->setPlainText(text);
}

int TMemoDlg::Execute(const std::string& sjisReport)
{
    SetReport(sjisReport);
    return exec();
}

void TMemoDlg::showEvent(QShowEvent* event)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centring uses the screen's available area and runs before the base class shows the
        // window.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
}

bool TMemoDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Editor->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // The base filter's answer is returned, so the event is not swallowed here; the word is
        // selected from the caret as it stands when the filter runs.
        const bool handled = QDialog::eventFilter(watched, event);
        EditorDblClick();
        return handled;
    }
    return QDialog::eventFilter(watched, event);
}

void TMemoDlg::EditorDblClick()
{
    QTextCursor cursor = Editor->textCursor();
    cursor.select(QTextCursor::WordUnderCursor);
    Editor->setTextCursor(cursor);
}
