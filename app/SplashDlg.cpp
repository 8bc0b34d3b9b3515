/*
 * Paints a fixed-size frameless splash window and shows it centred on the primary screen's
 * available area. The window draws a dark vertical gradient, a large bold title, a smaller
 * subtitle and a border. ShowNow paints at once and runs pending events so the picture appears
 * before start-up goes on.
 */
#include "app/SplashDlg.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

TSplashDlg::TSplashDlg(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashDlg"));
    setFixedSize(310, 160);
}

void TSplashDlg::ShowNow()
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    show();
    repaint();
    // ExcludeUserInputEvents runs the paint and other queued events but leaves mouse and key input
    // queued.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TSplashDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, QColor(24, 48, 96));
    g.setColorAt(1.0, QColor(8, 16, 40));
    p.fillRect(r, g);
    p.setPen(QColor(255, 255, 255));
    QFont big = font();
    big.setPointSize(20);
    big.setBold(true);
    p.setFont(big);
    p.drawText(r.adjusted(0, 20, 0, -70), Qt::AlignCenter, QStringLiteral("ＺＲＣＡＤ"));
    QFont small = font();
    small.setPointSize(10);
    p.setFont(small);
    p.drawText(r.adjusted(0, 90, 0, -30), Qt::AlignCenter, QStringLiteral("ZRCAD5Pro Extension"));
    p.setPen(QColor(160, 176, 208));
    // Shrunk by one pixel on the right and bottom because QPainter's outline of a w x h rectangle
    // covers w+1 x h+1 pixels with a one-pixel pen.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}
