/*
 * Lays out the tool panel's pages. AddPanelButton makes text buttons as wide as their labels, and
 * TPanelRows places a page's groups left to right, with a sunken vertical line before every group
 * but the first. The layout owns one QLayoutItem per widget and per line, and its QLayout
 * interface (count, itemAt, takeAt) walks them group by group, line first. For a given width,
 * RowsFor picks the fewest rows (two at least) whose total width fits. RowStarts then splits each
 * group into that many runs so that its widest run is as narrow as it can be, and setGeometry
 * places the items from those splits. heightForWidth lets the parent grow the page as rows are
 * added.
 */
#include "app/PanelLayout.h"

#include "app/KeyboardFocus.h"
#include "platform/QtText.h"

#include <QFrame>
#include <QToolButton>
#include <QLayoutItem>

#include <algorithm>
#include <limits>

namespace {

// Room between the buttons of a row, between rows, and on each side of a group's line.
constexpr int kButtonGap = 1;
// kGroupGap goes on both sides of a separator, so a line costs its own width plus 6 pixels.
constexpr int kGroupGap = 3;
// The fewest rows a group takes.
constexpr int kFewestRows = 2;

// A button of the panel: as wide as its label and a small margin, never narrower.
class TPanelButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    // A text-only button with a label is its text's advance plus 4 on each side: a 40-pixel label
    // gives 48 x 24. Icon buttons and empty labels fall back on QToolButton's own hint.
    QSize sizeHint() const override
    {
        if (!TextOnly()) return QToolButton::sizeHint();
        return {fontMetrics().horizontalAdvance(text()) + 2 * kMargin, kPanelButtonHeight};
    }
    // The minimum equals the hint, so a layout that honours minimums cannot squeeze the label.
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    static constexpr int kMargin = 4;
    bool TextOnly() const { return toolButtonStyle() == Qt::ToolButtonTextOnly && !text().isEmpty(); }
};

// Takes the larger of hint and minimum, so neither a label nor a separator's minimum width is cut.
int ItemWidth(const QLayoutItem* item)
{
    return std::max(item->sizeHint().width(), item->minimumSize().width());
}

} // namespace

// The button is made a child of the page but is put in no layout; the caller hands it to
// TPanelRows::AddGroup. Its fixed height matches the row height that HeightFor and setGeometry
// use.
QToolButton* AddPanelButton(QWidget* page, const char* name, const char* hint, bool checkable)
{
    auto* b = new TPanelButton(page);
    b->setObjectName(ToQString(name));
    b->setText(ToQString(hint));
    b->setToolTip(ToQString(hint));
    b->setCheckable(checkable);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFixedHeight(kPanelButtonHeight);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    LeaveKeyboardWithDrawing(b);
    return b;
}

QFrame* PanelSeparator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// ---- TPanelRows ----

TPanelRows::TPanelRows(QWidget* page) : QLayout(page)
{
    // These margins count in WidthFor and HeightFor: two rows are 1 + 1 + 2 * 24 + 1 gap = 51
    // pixels high.
    setContentsMargins(2, 1, 2, 1);
    setSpacing(kButtonGap);
}

// takeAt removes the item from its group, so taking index 0 over and over ends once no item is
// left. Deleting a QWidgetItem leaves its widget alone.
TPanelRows::~TPanelRows()
{
    while (QLayoutItem* item = takeAt(0)) delete item;
}

// Each widget is made a child of the page through addChildWidget and wrapped in a QWidgetItem that
// the layout owns. The line is made only when a group, including one from addItem, already exists.
void TPanelRows::AddGroup(const std::vector<QWidget*>& widgets)
{
    Group group;
    if (!groups_.empty()) {
        QFrame* line = PanelSeparator(parentWidget());
        addChildWidget(line);
        group.separator = new QWidgetItem(line);
    }
    for (QWidget* w : widgets) {
        addChildWidget(w);
        group.items.push_back(new QWidgetItem(w));
    }
    groups_.push_back(std::move(group));
    // Invalidating makes the next geometry pass work out the rows again.
    invalidate();
}

void TPanelRows::addItem(QLayoutItem* item)
{
    // An item added by Qt's own calls (addWidget) is a group of its own, without a line.
    groups_.push_back(Group{{item}, nullptr});
    invalidate();
}

// The count includes one extra per separator, in step with the order itemAt walks.
int TPanelRows::count() const
{
    int n = 0;
    for (const Group& g : groups_) n += static_cast<int>(g.items.size()) + (g.separator ? 1 : 0);
    return n;
}

// The separator takes the first index of its group, through the post-decrement, before the items.
// With group A (2 items, no line) and B (line + 3 items), index 2 gives B's line and index 4 gives
// B.items[1].
QLayoutItem* TPanelRows::itemAt(int index) const
{
    if (index < 0) return nullptr;
    for (const Group& g : groups_) {
        if (g.separator && index-- == 0) return g.separator;
        if (index < static_cast<int>(g.items.size())) return g.items[static_cast<std::size_t>(index)];
        index -= static_cast<int>(g.items.size());
    }
    return nullptr;
}

// The item is erased from whichever group holds it, as a member or as a line. As with any
// QLayout::takeAt, the caller then owns it.
QLayoutItem* TPanelRows::takeAt(int index)
{
    QLayoutItem* item = itemAt(index);
    if (!item) return nullptr;
    for (Group& g : groups_) {
        if (g.separator == item) g.separator = nullptr;
        std::erase(g.items, item);
    }
    invalidate();
    return item;
}

std::vector<std::size_t> TPanelRows::RowStarts(const Group& group, int rows, int* width) const
{
    // The rows as even in width as the order allows: the split of the items into at most `rows`
    // runs whose widest run is the narrowest (the items are few: every split is tried).
    const std::size_t n = group.items.size();
    std::vector<int> widths;
    for (const QLayoutItem* item : group.items) widths.push_back(ItemWidth(item));
    auto runWidth = [&](std::size_t from, std::size_t to) {
        int w = 0;
        for (std::size_t i = from; i < to; ++i) w += widths[i] + (i > from ? kButtonGap : 0);
        return w;
    };
    // The number of runs is clamped to between 1 and the item count, and stays 1 for an empty
    // group. Widths 30, 30 and 60 with rows = 2: the split [30,30][60] has its widest run at 61
    // (the gap counts), while [30][30,60] gives 91, so the starts are {0,2} and the width is 61.
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(std::max(rows, 1)), std::max<std::size_t>(n, 1));
    // best[r][i]: the narrowest widest run of the first i items in r runs; from[r][i] where the
    // last of them begins.
    constexpr int kNone = std::numeric_limits<int>::max();
    // kNone marks a prefix that cannot be split into that many runs; best[0][0] = 0 is the only
    // starting state.
    std::vector<std::vector<int>> best(k + 1, std::vector<int>(n + 1, kNone));
    std::vector<std::vector<std::size_t>> from(k + 1, std::vector<std::size_t>(n + 1, 0));
    best[0][0] = 0;
    for (std::size_t r = 1; r <= k; ++r)
        for (std::size_t i = 1; i <= n; ++i)
            for (std::size_t j = r - 1; j < i; ++j) {
                if (best[r - 1][j] == kNone) continue;
                const int widest = std::max(best[r - 1][j], runWidth(j, i));
                if (widest < best[r][i]) {
                    best[r][i] = widest;
                    from[r][i] = j;
                }
            }
    // Strict < keeps the fewest runs on a tie, so a group uses fewer rows than asked when more
    // rows don't make it narrower. An empty group yields the single start 0 and width 0.
    std::size_t runs = 1;
    for (std::size_t r = 1; r <= k; ++r)
        if (best[r][n] < best[runs][n]) runs = r;
    std::vector<std::size_t> starts;
    // Walks back from the last item through from[] to each run's first index, then reverses the
    // list into order.
    for (std::size_t r = runs, i = n; r > 0; --r) {
        starts.push_back(from[r][i]);
        i = from[r][i];
    }
    std::reverse(starts.begin(), starts.end());
    if (width) *width = n == 0 ? 0 : best[runs][n];
    return starts;
}

// The sum of the margins, each group's narrowest width for that many rows, and each separator with
// its two gaps.
int TPanelRows::WidthFor(int rows) const
{
    const QMargins m = contentsMargins();
    int total = m.left() + m.right();
    for (const Group& g : groups_) {
        int w = 0;
        RowStarts(g, rows, &w);
        total += w;
        if (g.separator) total += ItemWidth(g.separator) + 2 * kGroupGap;
    }
    return total;
}

int TPanelRows::HeightFor(int rows) const
{
    const QMargins m = contentsMargins();
    return m.top() + m.bottom() + rows * kPanelButtonHeight + (rows - 1) * kButtonGap;
}

// Tries every count from 2 up to one less than the largest group's size and returns the first that
// fits; failing that, the largest group gets one item per row. Groups of 3 and 5 items try 2, 3
// and 4, else 5.
int TPanelRows::RowsFor(int width) const
{
    std::size_t most = kFewestRows;
    for (const Group& g : groups_) most = std::max(most, g.items.size());
    for (int rows = kFewestRows; rows < static_cast<int>(most); ++rows)
        if (WidthFor(rows) <= width) return rows;
    return static_cast<int>(most);
}

// Two rows make the widest, flattest arrangement.
QSize TPanelRows::sizeHint() const { return {WidthFor(kFewestRows), HeightFor(kFewestRows)}; }

// The height stays at two rows; the taller heights that more rows need come through
// heightForWidth.
QSize TPanelRows::minimumSize() const
{
    // One item a row: as narrow as the page can be with every label whole.
    std::size_t most = kFewestRows;
    for (const Group& g : groups_) most = std::max(most, g.items.size());
    const int rows = static_cast<int>(most);
    return {WidthFor(rows), HeightFor(kFewestRows)};
}

int TPanelRows::heightForWidth(int width) const { return HeightFor(RowsFor(width)); }

// Rows are chosen from the given width, the same way heightForWidth chose them, so the height the
// parent granted fits. Each separator spans the height of all rows.
void TPanelRows::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const int rows = RowsFor(rect.width());
    const QMargins m = contentsMargins();
    const int top = rect.top() + m.top();
    const int height = HeightFor(rows) - m.top() - m.bottom();
    int x = rect.left() + m.left();
    for (const Group& g : groups_) {
        if (g.separator) {
            x += kGroupGap;
            const int w = ItemWidth(g.separator);
            g.separator->setGeometry(QRect(x, top, w, height));
            x += w + kGroupGap;
        }
        int groupWidth = 0;
        const std::vector<std::size_t> starts = RowStarts(g, rows, &groupWidth);
        for (std::size_t r = 0; r < starts.size(); ++r) {
            const std::size_t end = r + 1 < starts.size() ? starts[r + 1] : g.items.size();
            int rx = x;
            // Row r starts r * 25 pixels below the top (button height plus gap).
            const int ry = top + static_cast<int>(r) * (kPanelButtonHeight + kButtonGap);
            for (std::size_t i = starts[r]; i < end; ++i) {
                const int w = ItemWidth(g.items[i]);
                g.items[i]->setGeometry(QRect(rx, ry, w, kPanelButtonHeight));
                rx += w + kButtonGap;
            }
        }
        // x advances by the group's widest run; shorter rows stay left-aligned within it.
        x += groupWidth;
    }
}

// Reuses the page's TPanelRows if it has one. Otherwise it creates one, which sets itself on the
// page through QLayout's parent constructor.
TPanelRows* PageLayout(QWidget* page)
{
    if (auto* rows = dynamic_cast<TPanelRows*>(page->layout())) return rows;
    return new TPanelRows(page);
}
