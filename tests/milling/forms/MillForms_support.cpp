/*
 * Simulates the end of a drag onto a table grid for the form tests. DropOnRow sends an enter, a
 * move and then a drop event to the grid's viewport, all at one point on the target row. The
 * grid's own drop handling therefore runs as it would for a mouse drag, with the given data and
 * keyboard modifiers.
 */
#include "MillForms.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QTableWidget>

void DropOnRow(QTableWidget* grid, int to, const QMimeData* data, Qt::KeyboardModifiers modifiers)
{
    // The point is the centre of the cell in column 1 of row `to`. Column 0 is not used.
    const QPoint at = grid->visualRect(grid->model()->index(to, 1)).center();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(grid->viewport(), &enter);
    QDragMoveEvent move(at, actions, data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(grid->viewport(), &move);
    // The drop carries no mouse button, unlike enter and move. The modifiers go along unchanged,
    // so Qt::ControlModifier reaches the grid as it does when Ctrl is held.
    QDropEvent drop(QPointF(at), actions, data, Qt::NoButton, modifiers);
    QCoreApplication::sendEvent(grid->viewport(), &drop);
}
