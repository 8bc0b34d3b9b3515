#pragma once
// The page list of the main window: one row per page in use with the shown-state image and the
// page number, the page name, and (hidden) the page number the handlers read. A click on a name
// makes that page current; a click on the image shows or hides the page beside the current one.
#include <QWidget>

class DrawingModel;
class QCheckBox;
class QTableWidget;

class TPageList : public QWidget {
    Q_OBJECT
public:
    // Image numbers of the first column (kept in the cell's Qt::UserRole).
    static constexpr int kHiddenImage = 1;
    static constexpr int kShownImage = 2;

    explicit TPageList(QWidget* parent = nullptr);

    // Rebuilds the list from the active drawing (nullptr: empties it).
    void RefreshPageList(DrawingModel* active);
    void ClearPageList();

    void PageViewGridClickCell(int row, int column);
    void PageViewGridKeyDown(int key);

    QCheckBox* ViewCheckBox;
    QTableWidget* PageViewGrid;

signals:
    // A name was clicked: that page is now the current one (the view is to be fitted to it).
    void currentPageChanged(int page);
    // A page was shown or hidden, or made current: the drawing window takes the focus, shows the
    // page in its status box and redraws.
    void pageDisplayChanged(int page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetImage(int row, bool shown);
    int PageOfRow(int row) const;
    DrawingModel* model_ = nullptr;
};
