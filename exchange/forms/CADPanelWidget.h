#pragma once
// The preview panel as a widget: hosts the plain panel state (exchange/CADPanel.h) and forwards
// its paint, resize, mouse and wheel events; the picture is painted into a backing image. Its
// popup menu offers "AutoScale(&A)"; the position under the mouse is its tooltip.
#include "exchange/CADPanel.h"

#include <QWidget>

class QMenu;

class TCADPanel : public QWidget {
    Q_OBJECT
public:
    explicit TCADPanel(QWidget* parent = nullptr);

    CADPanel& State() { return state_; }
    const CADPanel& State() const { return state_; }
    QMenu* PopupMenu() const { return popup_; }

    // The background colour (the open dialog's panel is white).
    void SetColor(TColor color);
    // Fits the view to the records and paints.
    void AutoScaleToPaint();
    // Saves the panel's picture as a BMP file; false when it cannot be written.
    bool SaveToBmp(const QString& fileName);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CADPanel state_;
    QMenu* popup_ = nullptr;
};
