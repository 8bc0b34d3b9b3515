#pragma once
// The look of the tool panel's pages, shared by the units that fill them: buttons labelled with
// their hints in two rows per group, groups apart by a vertical line.
#include <vector>

class QFrame;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;
class QWidget;

inline constexpr int kPanelButtonHeight = 24;

// A text button of a page (name and hint UTF-8; the hint is the label), as wide as its label;
// where a page's buttons do not fit, the labels are shortened in the middle.
QToolButton* AddPanelButton(QWidget* page, const char* name, const char* hint, bool checkable);
// A vertical line between groups of buttons.
QFrame* PanelSeparator(QWidget* parent);
// The widgets of one group in two rows, in their order, the rows as even in width as the order
// allows.
QVBoxLayout* GroupInRows(const std::vector<QWidget*>& widgets);
// The page's row of groups.
QHBoxLayout* PageLayout(QWidget* page);
