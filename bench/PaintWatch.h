#pragma once
// Shared by the window benchmarks: waiting until a widget has painted.
#include <QApplication>
#include <QEvent>
#include <QObject>

namespace bench {

// Notes when the watched widget has finished a paint.
class PaintWatch final : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// Runs the event loop until the watch saw a paint (and, when given, until done is set), then lets
// that paint finish.
inline void UntilPainted(const PaintWatch& watch, const bool& done = true)
{
    for (int turn = 0; turn < 1000000 && !(watch.painted && done); ++turn) QApplication::processEvents();
    QApplication::processEvents();
}

} // namespace bench
