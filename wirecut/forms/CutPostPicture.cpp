/*
 * Draws a fixed sketch of a cut at hard-coded coordinates: the approach and exit as dotted and
 * solid lines, the contour with direction arrows, labelled points A to G, and a red ESC exit arrow
 * from D.
 */
#include "wirecut/forms/CutPostPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Draws the line and then two 8-pixel head strokes from the tip, each turned 25 degrees either
// side of the line pointing back.
void Arrow(QPainter& p, QPointF from, QPointF to)
{
    p.drawLine(from, to);
    const QLineF back(to, from);
    for (double turn : {25.0, -25.0}) {
        QLineF head = back;
        head.setLength(8);
        head.setAngle(back.angle() + turn);
        p.drawLine(head);
    }
}

void Mark(QPainter& p, QPointF at, const char* letter, QPointF labelOffset)
{
    p.drawEllipse(at, 2.5, 2.5);
    p.drawText(at + labelOffset, QString::fromLatin1(letter));
}

} // namespace

TCutPostPicture::TCutPostPicture(QWidget* parent) : QWidget(parent)
{
    // The size is fixed at 220 by 280 so that the hard-coded coordinates always fit.
    setFixedSize(sizeHint());
}

void TCutPostPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    // B, F and E share x = 110, so the approach rises straight up. C and D lie 8 pixels either
    // side of E on the contour's bottom edge, at y = 140.
    const QPointF a(200, 250), b(110, 250), g(20, 250), f(110, 195), e(110, 140), c(118, 140), d(102, 140);
    const QRectF contour(40, 40, 140, 100);

    QPen dotted(Qt::black, 1, Qt::DotLine);
    p.setPen(dotted);
    p.drawLine(a, b);
    p.drawLine(b, g);

    QPen solid(Qt::black, 1.5);
    p.setPen(solid);
    p.drawLine(b, e);
    // The contour, cut counter-clockwise from C back round to D.
    p.drawLine(c, QPointF(contour.right(), contour.bottom()));
    p.drawLine(QPointF(contour.right(), contour.bottom()), contour.topRight());
    p.drawLine(contour.topRight(), contour.topLeft());
    p.drawLine(contour.topLeft(), QPointF(contour.left(), contour.bottom()));
    Arrow(p, QPointF(contour.left(), contour.bottom()), d);
    Arrow(p, QPointF(contour.right(), contour.bottom() - 20), QPointF(contour.right(), contour.top() + 40));

    p.setPen(QPen(Qt::black, 1));
    Mark(p, a, "A", {-4, -8});
    Mark(p, b, "B", {6, -6});
    Mark(p, c, "C", {4, 16});
    Mark(p, d, "D", {-14, 16});
    Mark(p, e, "E", {-4, -8});
    Mark(p, f, "F", {8, 4});
    Mark(p, g, "G", {-4, -8});

    p.setPen(QPen(Qt::red, 1.5));
    Arrow(p, d, QPointF(45, 185));
    p.drawText(QPointF(30, 200), QStringLiteral("ESC"));
}
