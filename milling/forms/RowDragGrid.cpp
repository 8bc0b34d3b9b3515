/*
 * Implements the two-column entry grid. The constructor fills the numbers and empty name cells,
 * and ShowRows refreshes the names without reporting its own selection. The mouse handlers turn a
 * left-button press followed by movement into a QDrag whose data names this grid and the pressed
 * row. The drag and drop handlers decode that data and emit RowDropped. Qt's built-in item
 * dragging is switched off, so only these handlers start drags.
 */
#include "milling/forms/RowDragGrid.h"

#include "platform/QtText.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>

namespace {

// A MIME type private to the grid, so DraggedRow refuses any drop that does not carry it.
const QString kMime = QStringLiteral("application/x-zrcad-grid-row");

} // namespace

TRowDragGrid::TRowDragGrid(int rows, const QString& nameHeader, QWidget* parent) : QTableWidget(rows, 2, parent)
{
    setHorizontalHeaderLabels({QString(), nameHeader});
    verticalHeader()->hide();
    setColumnWidth(0, 30);
    setColumnWidth(1, 125);
    horizontalHeader()->setStretchLastSection(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    for (int r = 0; r < rows; ++r) {
        // Width 3 right-aligns the number, so row 0 shows "  1".
        setItem(r, 0, new QTableWidgetItem(QStringLiteral("%1").arg(r + 1, 3)));
        setItem(r, 1, new QTableWidgetItem);
    }
    // The lambda takes only the new row. It is -1 when no cell is current. quiet_ stops the signal
    // while ShowRows moves the selection itself.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!quiet_ && row >= 0) emit RowChosen(row);
    });
}

void TRowDragGrid::ShowRows(std::span<const std::string> names, int row)
{
    quiet_ = true;
    for (int r = 0; r < rowCount() && r < static_cast<int>(names.size()); ++r) {
        const QString name = ToQString(names[static_cast<std::size_t>(r)]);
        // Only names that differ are rewritten, and names beyond the row count are ignored.
        if (QTableWidgetItem* cell = item(r, 1); cell && cell->text() != name) cell->setText(name);
    }
    setCurrentCell(row, 1);
    quiet_ = false;
}

QString TRowDragGrid::Name(int row) const
{
    const QTableWidgetItem* cell = item(row, 1);
    return cell ? cell->text() : QString();
}

QMimeData* TRowDragGrid::MimeForRow(int row) const
{
    auto* data = new QMimeData;
    // The id is this grid's address in hex, a colon and the row, e.g. "<address>:4" for row 4.
    // DraggedRow compares the address to recognise its own drags.
    const QString id = QString::number(reinterpret_cast<quintptr>(this), 16) + QLatin1Char(':') + QString::number(row);
    data->setData(kMime, id.toLatin1());
    return data;
}

int TRowDragGrid::DraggedRow(const QMimeData* data) const
{
    if (!data || !data->hasFormat(kMime)) return -1;
    const QStringList parts = QString::fromLatin1(data->data(kMime)).split(QLatin1Char(':'));
    if (parts.size() != 2 || parts[0] != QString::number(reinterpret_cast<quintptr>(this), 16)) return -1;
    bool ok = false;
    const int row = parts[1].toInt(&ok);
    // A row that does not parse or lies outside the grid gives -1, the same as foreign data.
    return ok && row >= 0 && row < rowCount() ? row : -1;
}

void TRowDragGrid::mousePressEvent(QMouseEvent* event)
{
    QTableWidget::mousePressEvent(event);
    // pressRow_ becomes -1 for another button or for a press below the last row (rowAt gives -1),
    // which keeps mouseMoveEvent from starting a drag.
    pressRow_ = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint().y()) : -1;
    pressPos_ = event->position().toPoint();
}

void TRowDragGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QTableWidget::mouseMoveEvent(event);
        return;
    }
    // Moving with the button held drags the pressed row; it never selects the rows passed over.
    if (pressRow_ < 0 || (event->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance())
        return;
    const int row = pressRow_;
    // Cleared before the drag so one press starts at most one drag.
    pressRow_ = -1;
    auto* drag = new QDrag(this);
    drag->setMimeData(MimeForRow(row));
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

void TRowDragGrid::dragEnterEvent(QDragEnterEvent* event)
{
    if (DraggedRow(event->mimeData()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TRowDragGrid::dragMoveEvent(QDragMoveEvent* event)
{
    // Accepted only over a row, so the empty area below the last row refuses the drop.
    if (DraggedRow(event->mimeData()) >= 0 && rowAt(event->position().toPoint().y()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TRowDragGrid::dropEvent(QDropEvent* event)
{
    const int from = DraggedRow(event->mimeData());
    const int to = rowAt(event->position().toPoint().y());
    if (from < 0 || to < 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Ctrl is read from the drop event's modifiers, that is, as held when the row is released.
    emit RowDropped(from, to, (event->modifiers() & Qt::ControlModifier) != 0);
}
