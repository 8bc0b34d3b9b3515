#pragma once
// The look of the tool panel's pages, shared by the units that fill them: buttons labelled with
// their hints, each as wide as its label; the page's groups of buttons side by side, apart by a
// vertical line, each group in as many rows as the page's width calls for (two at least), so that
// no label is ever cut short: a narrow window gives the panel more rows, a wide one fewer.
#include <QLayout>

#include <vector>

class QFrame;
class QToolButton;
class QWidget;

inline constexpr int kPanelButtonHeight = 24;

// A text button of a page (name and hint UTF-8; the hint is the label), as wide as its label.
QToolButton* AddPanelButton(QWidget* page, const char* name, const char* hint, bool checkable);
// A vertical line between groups of buttons.
QFrame* PanelSeparator(QWidget* parent);

// The layout of a page: its groups in order, left to right.
class TPanelRows final : public QLayout {
public:
    explicit TPanelRows(QWidget* page);
    ~TPanelRows() override;

    // Adds a group of the page's widgets (in their order); from the second group on, a vertical
    // line stands before it.
    void AddGroup(const std::vector<QWidget*>& widgets);
    // The rows the groups take in a page of that width (two at least).
    int RowsFor(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    struct Group {
        std::vector<QLayoutItem*> items;
        QLayoutItem* separator = nullptr; // the line before the group (none before the first)
    };
    // The row each item of the group starts a new row at, for `rows` rows, and the group's width.
    std::vector<std::size_t> RowStarts(const Group& group, int rows, int* width) const;
    int WidthFor(int rows) const;
    int HeightFor(int rows) const;

    std::vector<Group> groups_;
};

// The page's layout (made once).
TPanelRows* PageLayout(QWidget* page);
