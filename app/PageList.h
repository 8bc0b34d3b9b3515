#pragma once
// The page list of the main window: one row per page in use with the shown-state image and the
// page number, the page name, and (hidden) the page number the handlers read. A click on a name
// makes that page current; a click on the image shows or hides the page beside the current one.
#include <QWidget>

#include <functional>

class DrawingModel;
class QCheckBox;
class QTableWidget;

// What the list asks of the main window and the active drawing window; every hook may be empty.
struct PageListHooks {
    std::function<void()> FitView;        // fit the view to the page
    std::function<void()> FocusDrawing;   // keyboard focus to the drawing window
    std::function<void(int)> ShowPage;    // the page status box
    std::function<void(int)> RedrawPage;  // RedrawPage(window, mode)
};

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
    PageListHooks Hooks;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetImage(int row, bool shown);
    int PageOfRow(int row) const;
    DrawingModel* model_ = nullptr;
};
