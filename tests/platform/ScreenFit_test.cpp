// Windows open with their frame on the screen: placed off its edges or larger than it.
#include "platform/ScreenFit.h"
#include "tests/support/QtTestApp.h"

#include <QDialog>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(ScreenFit, FramesAreMovedAndShrunkOntoTheAvailableArea)
{
    const QRect screen(0, 40, 1600, 960); // a panel above
    struct Case {
        const char* what;
        QRect frame;
        QSize minimum;
        QRect want;
    };
    const Case cases[] = {
        {"inside stays", {100, 100, 400, 300}, {0, 0}, {100, 100, 400, 300}},
        {"above the top", {100, -250, 400, 300}, {0, 0}, {100, 40, 400, 300}},
        {"past the bottom right", {1500, 900, 400, 300}, {0, 0}, {1200, 700, 400, 300}},
        {"left of the screen", {-30, 100, 400, 300}, {0, 0}, {0, 100, 400, 300}},
        {"taller than the screen", {30, 30, 500, 1180}, {0, 0}, {30, 40, 500, 960}},
        {"cannot shrink: top stays on", {30, -100, 500, 1180}, {500, 1100}, {30, 40, 500, 1100}},
        {"wider and taller", {-10, -10, 2000, 1200}, {0, 0}, {0, 40, 1600, 960}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FrameOnScreen(c.frame, screen, c.minimum), c.want);
    }
}

TEST(ScreenFit, ADialogShownAboveTheScreenOpensWithItsTitleBarOnIt)
{
    KeepWindowsOnScreen(App());
    const QRect available = App().primaryScreen()->availableGeometry();
    QDialog dialog;
    dialog.resize(300, 200);
    dialog.move(available.left() + 50, available.top() - 400);
    dialog.show();
    EXPECT_GE(dialog.frameGeometry().top(), available.top());
    dialog.hide();

    // Taller than the screen: shrunk to it, title bar on the screen.
    QDialog tall;
    tall.resize(300, available.height() * 2);
    tall.move(available.topLeft() + QPoint(30, 30));
    tall.show();
    EXPECT_GE(tall.frameGeometry().top(), available.top());
    EXPECT_LE(tall.frameGeometry().bottom(), available.bottom());
    tall.hide();
}

// A dialog that nobody placed opens centred over the window it belongs to, at each showing over
// where that window is now, and on the screen where the window stands at its edge.
TEST(ScreenFit, ADialogNobodyPlacedOpensCentredOverItsWindow)
{
    KeepWindowsOnScreen(App());
    const QRect available = App().primaryScreen()->availableGeometry();
    QWidget window;
    window.resize(400, 300);
    window.move(available.topLeft() + QPoint(200, 150));
    window.show();
    QDialog dialog(&window);
    dialog.resize(200, 100);
    const auto centredOver = [&] {
        const QPoint off = dialog.frameGeometry().center() - window.frameGeometry().center();
        return std::abs(off.x()) <= 40 && std::abs(off.y()) <= 40;
    };
    dialog.show();
    EXPECT_TRUE(centredOver()) << "first showing";
    dialog.hide();
    window.move(available.topLeft() + QPoint(20, 40));
    dialog.show();
    EXPECT_TRUE(centredOver()) << "after the window moved";
    dialog.hide();

    // Taller than the screen: shrunk onto it.
    QDialog tall(&window);
    tall.resize(200, available.height() * 2);
    tall.show();
    EXPECT_TRUE(available.contains(tall.frameGeometry()));
    tall.hide();
}

} // namespace
