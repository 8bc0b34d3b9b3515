/*
 * Forwards each Qt event of the widget to the CADPanel state, which does the fitting, drawing and
 * mouse arithmetic. The widget then repaints or sets its cursor and tooltip from what the state
 * returns. The picture is drawn into an ImageCanvas the size of the widget and copied onto it.
 */
#include "exchange/forms/CADPanelWidget.h"

#include "platform/ImageCanvas.h"
#include "platform/QtText.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

TCADPanel::TCADPanel(QWidget* parent) : QWidget(parent)
{
    // Tracking makes move events, and so the position tooltip, arrive without a button held.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    popup_ = new QMenu(this);
    QAction* item = popup_->addAction(QStringLiteral("AutoScale(&A)"));
    item->setObjectName(QStringLiteral("PopUpMenuItem0"));
    connect(item, &QAction::triggered, this, &TCADPanel::AutoScaleToPaint);
}

void TCADPanel::SetColor(TColor color)
{
    state_.Color = color;
    update();
}

void TCADPanel::AutoScaleToPaint()
{
    state_.AutoScale();
    update();
}

bool TCADPanel::SaveToBmp(const QString& fileName) { return grab().save(fileName, "BMP"); }

void TCADPanel::paintEvent(QPaintEvent*)
{
    // A zero-size widget would ask for an empty canvas, so nothing is painted until it has area.
    if (width() <= 0 || height() <= 0) return;
    ImageCanvas canvas(width(), height());
    state_.Paint(canvas);
    QPainter painter(this);
    painter.drawImage(0, 0, canvas.Image());
    // The lowered bevel of the panel.
    painter.setPen(palette().color(QPalette::Mid));
    // The rectangle is shrunk by one so its right and bottom edges land on the last pixel: for a
    // 292-wide panel the outline runs from x 0 to 291.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TCADPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    state_.Resize(width(), height());
}

void TCADPanel::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (state_.MouseMove(p.x(), p.y(), (event->buttons() & Qt::MiddleButton) != 0)) repaint();
    setToolTip(ToQString(state_.Hint));
}

void TCADPanel::mousePressEvent(QMouseEvent* event)
{
    // With MouseAction off, presses do nothing, not even take focus; otherwise any button takes
    // focus but only the middle one reaches MouseDown.
    if (!state_.MouseAction) return;
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::MiddleButton) return;
    const QPoint p = event->position().toPoint();
    state_.MouseDown(PanelButton::Middle, p.x(), p.y());
    setCursor(Qt::SizeAllCursor);
}

void TCADPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (!state_.MouseAction || event->button() != Qt::MiddleButton) return;
    state_.MouseUp(PanelButton::Middle);
    unsetCursor();
}

void TCADPanel::wheelEvent(QWheelEvent* event)
{
    const QPoint p = event->position().toPoint();
    const int delta = event->angleDelta().y();
    // A wheel event with no vertical turn is ignored so that the parent can take it.
    if (delta == 0) {
        event->ignore();
        return;
    }
    if (state_.DoMouseWheel(delta, p.x(), p.y(), rect().contains(p))) repaint();
    event->accept();
}

void TCADPanel::contextMenuEvent(QContextMenuEvent* event) { popup_->popup(event->globalPos()); }
