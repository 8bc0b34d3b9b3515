/*
 * Shows the used pages of a DrawingModel as rows of a three-column grid, and writes the model's
 * CurrentPage and PageShown directly when cells are clicked. RefreshPageList stores the model
 * pointer and rebuilds every row. The click handler reads the page number back from the hidden
 * third column through PageOfRow, because row indices skip unused pages. The event filter turns
 * Enter on the grid into a click on the current row's name. Each change is announced by signals so
 * the drawing window can redraw.
 */
#include "app/PageList.h"

#include "app/KeyboardFocus.h"
#include "model/DrawingModel.h"
#include "model/StringTable.h"
#include "platform/base/Sjis.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QIcon Lamp(const QColor& colour)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::darkGray);
    p.setBrush(colour);
    p.drawEllipse(1, 1, 12, 12);
    return QIcon(pixmap);
}

// The grid of the list. Its name column is far wider than the panel: bringing a clicked or
// selected cell into view scrolls to its row only, so the numbers and the names' beginnings stay
// in sight.
class PageGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    void scrollTo(const QModelIndex& index, ScrollHint hint) override
    {
        // Any scroll request is redirected to column 0 of the same row, so the wide name column
        // never scrolls the view sideways.
        QTableWidget::scrollTo(index.sibling(index.row(), 0), hint);
    }
};
} // namespace

TPageList::TPageList(QWidget* parent) : QWidget(parent)
{
    ViewCheckBox = new QCheckBox(QString::fromUtf8("変更後も表示"), this);
    LeaveKeyboardWithDrawing(ViewCheckBox);
    PageViewGrid = new PageGrid(0, 3, this);
    PageViewGrid->horizontalHeader()->hide();
    PageViewGrid->verticalHeader()->hide();
    PageViewGrid->verticalHeader()->setDefaultSectionSize(21);
    PageViewGrid->setColumnWidth(0, 50);
    PageViewGrid->setColumnWidth(1, 500);
    // The hidden column holds the bare page number as text, which PageOfRow parses.
    PageViewGrid->setColumnHidden(2, true);
    PageViewGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    PageViewGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    PageViewGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PageViewGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PageViewGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PageViewGrid->installEventFilter(this);
    // A click on a row, the empty area below them or a scroll bar chooses or shows pages only: the
    // keyboard stays with the drawing, where typed coordinates and Enter belong.
    LeaveKeyboardWithDrawing(PageViewGrid);
    LeaveKeyboardWithDrawing(PageViewGrid->viewport());
    LeaveKeyboardWithDrawing(PageViewGrid->verticalScrollBar());
    LeaveKeyboardWithDrawing(PageViewGrid->horizontalScrollBar());
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(ViewCheckBox);
    box->addWidget(PageViewGrid, 1);
    connect(PageViewGrid, &QTableWidget::cellClicked, this, &TPageList::PageViewGridClickCell);
}

void TPageList::ClearPageList()
{
    model_ = nullptr;
    PageViewGrid->setRowCount(0);
}

void TPageList::SetImage(int row, bool shown)
{
    // The two icons are built once on the first call and shared by every row.
    static const QIcon hidden = Lamp(Qt::lightGray), lit = Lamp(QColor(255, 200, 0));
    QTableWidgetItem* item = PageViewGrid->item(row, 0);
    if (!item) return;
    item->setIcon(shown ? lit : hidden);
    // The image number is kept in Qt::UserRole next to the icon.
    item->setData(Qt::UserRole, shown ? kShownImage : kHiddenImage);
}

int TPageList::PageOfRow(int row) const
{
    const QTableWidgetItem* item = PageViewGrid->item(row, 2);
    bool ok = false;
    // Returns -1 for a missing cell or text that is not a number.
    const int page = item ? item->text().toInt(&ok) : -1;
    return ok ? page : -1;
}

void TPageList::RefreshPageList(DrawingModel* active)
{
    model_ = active;
    PageViewGrid->clearContents();
    if (!active) {
        PageViewGrid->setRowCount(0);
        return;
    }
    int rows = 0;
    // The used pages are counted first, so the row count is set once before the rows are filled in
    // page order.
    for (std::uint8_t used : active->PageUsed) rows += used ? 1 : 0;
    PageViewGrid->setRowCount(rows);
    int row = 0;
    for (int p = 0; p < static_cast<int>(active->PageUsed.size()); ++p) {
        if (!active->PageUsed[static_cast<std::size_t>(p)]) continue;
        // "%3d" right-aligns the number in three characters, for example "  7".
        PageViewGrid->setItem(row, 0, new QTableWidgetItem(QString::asprintf("%3d", p)));
        SetImage(row, active->PageShown[static_cast<std::size_t>(p)] != 0);
        const std::string& name = GetString(*active, active->Pages[static_cast<std::size_t>(p)].pageName);
        PageViewGrid->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(SjisToUtf8(name))));
        PageViewGrid->setItem(row, 2, new QTableWidgetItem(QString::number(p)));
        ++row;
    }
    // Selects the current page's row. No row is selected when the current page is not in use.
    for (int r = 0; r < rows; ++r) {
        const int page = PageOfRow(r);
        if (page < 0) break;
        if (page == active->CurrentPage) {
            PageViewGrid->selectRow(r);
            break;
        }
    }
}

void TPageList::PageViewGridClickCell(int row, int column)
{
    if (!model_ || row < 0 || row >= PageViewGrid->rowCount()) return;
    const int page = PageOfRow(row);
    // Clicks on the current page's row, or on a page outside 0 to 255, change nothing.
    if (page < 0 || page > 255 || page == model_->CurrentPage) return;
    if (column == 0) {
        auto& shown = model_->PageShown[static_cast<std::size_t>(page)];
        // A click on the image toggles whether another page is shown beside the current one.
        shown = shown ? 0 : 1;
        SetImage(row, shown != 0);
    } else if (column == 1) {
        // Finds the row of the old current page, falling back to row 0 if it is not listed.
        int currentRow = 0;
        for (int r = 0; r < PageViewGrid->rowCount(); ++r)
            if (PageOfRow(r) == model_->CurrentPage) {
                currentRow = r;
                break;
            }
        // With the check box cleared, the old current page is hidden as the new one takes over.
        if (!ViewCheckBox->isChecked()) {
            model_->PageShown[static_cast<std::size_t>(model_->CurrentPage)] = 0;
            SetImage(currentRow, false);
        }
        SetImage(row, true);
        model_->CurrentPage = page;
        model_->PageShown[static_cast<std::size_t>(page)] = 1;
        // currentPageChanged is emitted only for a name click. pageDisplayChanged follows both
        // kinds of click.
        emit currentPageChanged(page);
    } else {
        return;
    }
    emit pageDisplayChanged(model_->CurrentPage);
}

void TPageList::PageViewGridKeyDown(int key)
{
    // currentRow() is -1 when no row is current, and the row check in PageViewGridClickCell then
    // rejects it.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) PageViewGridClickCell(PageViewGrid->currentRow(), 1);
}

bool TPageList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PageViewGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            PageViewGridKeyDown(key);
            // Returning true consumes Enter, so the table does not also act on it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
