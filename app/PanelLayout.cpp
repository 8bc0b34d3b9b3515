#include "app/PanelLayout.h"

#include "platform/QtText.h"

#include <QBoxLayout>
#include <QFrame>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

#include <algorithm>
#include <numeric>

namespace {

// The buttons are labelled with their hints, in two rows per tab: a text label says what a
// button does without a picture to learn.
constexpr int kRows = 2;

// A button of the panel: as wide as its label and a small margin; where a tab's buttons do not
// fit the width of the tool bar, the labels are shortened with an ellipsis in the middle, so that
// labels that begin alike ("コピー有り", "コピー無し") stay apart (the hint shows the whole
// text).
class TPanelButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    QSize sizeHint() const override
    {
        if (!TextOnly()) return QToolButton::sizeHint();
        return {fontMetrics().horizontalAdvance(text()) + 2 * kMargin, kPanelButtonHeight};
    }
    QSize minimumSizeHint() const override
    {
        if (!TextOnly()) return QToolButton::minimumSizeHint();
        const int shortest = fontMetrics().horizontalAdvance(QStringLiteral("\u6F22\u2026")) + 2 * kMargin;
        return {std::min(shortest, sizeHint().width()), kPanelButtonHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        if (TextOnly())
            option.text = fontMetrics().elidedText(option.text, Qt::ElideMiddle, std::max(width() - 4, 0));
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }

private:
    static constexpr int kMargin = 3;
    bool TextOnly() const { return toolButtonStyle() == Qt::ToolButtonTextOnly && !text().isEmpty(); }
};

} // namespace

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
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A vertical line between groups of buttons.
QFrame* PanelSeparator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Lays out the buttons of one group in kRows rows, in their order, each row as wide as its own
// buttons, the rows as even in width as the order allows.
QVBoxLayout* GroupInRows(const std::vector<QWidget*>& widgets)
{
    std::vector<int> widths;
    for (QWidget* w : widgets) widths.push_back(w->sizeHint().width());
    const int total = std::accumulate(widths.begin(), widths.end(), 0);
    std::size_t split = widgets.size();
    int best = total;
    for (std::size_t k = 1, first = 0; k < widgets.size(); ++k) {
        first += static_cast<std::size_t>(widths[k - 1]);
        const int widest = std::max(static_cast<int>(first), total - static_cast<int>(first));
        if (widest < best) {
            best = widest;
            split = k;
        }
    }
    auto* rows = new QVBoxLayout;
    rows->setSpacing(1);
    for (int r = 0; r < kRows; ++r) {
        auto* row = new QHBoxLayout;
        row->setSpacing(1);
        const std::size_t from = r == 0 ? 0 : split;
        const std::size_t to = r == 0 ? split : widgets.size();
        for (std::size_t i = from; i < to; ++i) row->addWidget(widgets[i]);
        row->addStretch(1);
        rows->addLayout(row);
    }
    return rows;
}

QHBoxLayout* PageLayout(QWidget* page)
{
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(3);
    return layout;
}
