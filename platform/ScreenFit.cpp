#include "platform/ScreenFit.h"

#include <QApplication>
#include <QEvent>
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

class WindowsOnScreen : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            const Qt::WindowType type = widget->windowType();
            if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog) && !widget->isMaximized() &&
                !widget->isFullScreen())
                FitWindowOnScreen(*widget);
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
