#pragma once
// The grid of the tool table and the process list: one row per entry (a number and a name), one
// row selected at a time, and rows dragged onto other rows of the same grid. A drag starts when
// the left button is pressed on a row and the mouse moves; a drop is accepted only from the grid
// itself and reports the two rows and whether Ctrl was held at the drop.
#include <QBoxLayout>
#include <QTableWidget>

#include <span>
#include <string>

class QMimeData;

class TRowDragGrid : public QTableWidget {
    Q_OBJECT
public:
    // rows entries numbered 1..rows in column 0 ("%3d"), names in column 1 headed by nameHeader.
    TRowDragGrid(int rows, const QString& nameHeader, QWidget* parent = nullptr);

    // Shows the names (UTF-8, entry 1 first) and selects row (0-based); RowChosen is not sent.
    void ShowRows(std::span<const std::string> names, int row);
    // The name of entry row (0-based) as shown.
    QString Name(int row) const;

    // What a drag of row carries: this grid and the row. A drop elsewhere is refused.
    QMimeData* MimeForRow(int row) const;

signals:
    // The user selected row (0-based).
    void RowChosen(int row);
    // A row (0-based) was dropped on another row (0-based) of this grid.
    void RowDropped(int from, int to, bool ctrl);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The row a drag of this grid carries, -1 for data from anywhere else.
    int DraggedRow(const QMimeData* data) const;

    bool quiet_ = false; // the grid's own selection changes
    int pressRow_ = -1;
    QPoint pressPos_;
};

// Lays out a table form: grid on the left, page on the right, and hands the grid's choices and
// drops to the form's StringGridSelectCell and DropRow (rows counted from 1, the header being row 0).
template <typename Form>
void LayOutGridForm(Form* form, TRowDragGrid* grid, QLayout* page)
{
    auto* layout = new QHBoxLayout(form);
    layout->addWidget(grid);
    layout->addLayout(page, 1);
    QObject::connect(grid, &TRowDragGrid::RowChosen, form, [form](int row) { form->StringGridSelectCell(row + 1); });
    QObject::connect(grid, &TRowDragGrid::RowDropped, form,
                     [form](int from, int to, bool ctrl) { form->DropRow(from + 1, to + 1, ctrl); });
}
