#include "platform/ScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

QRect FrameOnScreen(QRect frame, QRect available, QSize minimum)
{
    const int width = std::max(std::min(frame.width(), available.width()), minimum.width());
    const int height = std::max(std::min(frame.height(), available.height()), minimum.height());
    int left = std::min(frame.left(), available.right() + 1 - width);
    int top = std::min(frame.top(), available.bottom() + 1 - height);
    left = std::max(left, available.left());
    top = std::max(top, available.top());
    return {left, top, width, height};
}

namespace {

// The frame's width on each side: as the window system framed it, else a title bar of the style's
// height (a window not yet mapped has no frame of its own yet).
QMargins FrameMargins(const QWidget& window)
{
    QMargins margins;
    if (const QWindow* handle = window.windowHandle()) margins = handle->frameMargins();
    if (margins.isNull() && !(window.windowFlags() & Qt::FramelessWindowHint))
        margins.setTop(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window));
    return margins;
}

constexpr const char* kScrollName = "screenFitScroll";

// The dialog's controls moved into a scroll area that fills the dialog: the dialog can then be made
// as small as the screen, its controls reached by scrolling. Nothing changes where it was done.
void ScrollDialogContents(QDialog& dialog)
{
    if (dialog.findChild<QScrollArea*>(QLatin1String(kScrollName), Qt::FindDirectChildrenOnly)) return;
    const QSize whole = dialog.size().expandedTo(dialog.minimumSizeHint()).expandedTo(dialog.minimumSize());
    const QList<QWidget*> children = dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    auto* page = new QWidget;
    const bool laidOut = dialog.layout() != nullptr;
    if (laidOut) page->setLayout(dialog.layout()); // the layout takes its controls along
    for (QWidget* child : children) {
        if (child->isWindow()) continue;
        const bool hidden = child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide);
        if (child->parentWidget() != page) child->setParent(page); // placed without a layout: kept where it is
        if (!hidden) child->show();
    }
    if (!laidOut) page->setMinimumSize(whole);
    auto* scroll = new QScrollArea(&dialog);
    scroll->setObjectName(QLatin1String(kScrollName));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    dialog.setMinimumSize(0, 0);
    dialog.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    page->show();
    scroll->show();
    // Room for the scroll bar that runs down beside the controls.
    dialog.resize(whole + QSize(dialog.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &dialog), 0));
}

// The dialog cannot be made small enough for the screen's available area as it is laid out.
bool TooLargeFor(const QDialog& dialog, const QRect& available)
{
    if (qobject_cast<const QMessageBox*>(&dialog)) return false; // lays itself out for its text
    const QSize minimum = dialog.minimumSizeHint().expandedTo(dialog.minimumSize()).grownBy(FrameMargins(dialog));
    return minimum.width() > available.width() || minimum.height() > available.height();
}

class WindowsOnScreen : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type when = event->type();
        if ((when == QEvent::Show || when == QEvent::ShowToParent) && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            const Qt::WindowType type = widget->windowType();
            if (!widget->isWindow() || (type != Qt::Window && type != Qt::Dialog) || widget->isMaximized() ||
                widget->isFullScreen())
                return QObject::eventFilter(watched, event);
            // A dialog that nobody placed is placed by its own show, centred over the window it
            // belongs to (this filter sees the show before the dialog does: a move here would
            // count as a place of its own and leave it where it was made, at the screen's corner).
            // Every dialog is fitted once it has placed itself; one placed over its window is
            // placed so again at its next showing.
            auto* asDialog = qobject_cast<QDialog*>(widget);
            const bool dialog = asDialog != nullptr;
            if (dialog && widget->screen() && TooLargeFor(*asDialog, widget->screen()->availableGeometry()))
                ScrollDialogContents(*asDialog);
            if (when == QEvent::Show) {
                if (!dialog || widget->testAttribute(Qt::WA_Moved)) FitWindowOnScreen(*widget);
            } else if (dialog) {
                const bool placedOverItsWindow = !widget->testAttribute(Qt::WA_Moved);
                FitWindowOnScreen(*widget);
                if (placedOverItsWindow) widget->setAttribute(Qt::WA_Moved, false);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void FitWindowOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen) return;
    const QMargins margins = FrameMargins(window);
    const QRect client = window.geometry();
    const QRect frame = client.marginsAdded(margins);
    const QSize minimum = window.minimumSizeHint().expandedTo(window.minimumSize()).grownBy(margins);
    const QRect fitted = FrameOnScreen(frame, screen->availableGeometry(), minimum);
    if (fitted == frame) return;
    const QRect inside = fitted.marginsRemoved(margins);
    if (inside.size() != client.size()) window.resize(inside.size());
    // A window's position is its frame's.
    window.move(fitted.topLeft());
}

void KeepWindowsOnScreen(QApplication& app)
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    app.installEventFilter(new WindowsOnScreen(&app));
}
