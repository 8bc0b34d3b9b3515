// What a person types reaches the drawing: after a click on any button of the left palette, the
// tool bars, the tool panel or anywhere in the page list, a coordinate typed and confirmed with
// Enter puts the point; keys typed briskly as the input box opens all arrive in the box, and keys
// typed after the Enter that closed it go on to the drawing.
#include "app/ChildForm.h"
#include "app/DialogRegistry.h"
#include "app/InputDlg.h"
#include "app/PageList.h"
#include "app/ToolPanelAttach.h"
#include "app/ZrCadForm.h"
#include "model/EntityStore.h"
#include "tests/support/WorkstationRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TypedCoordinatesTest : ::testing::Test, WorkstationWindow {
    TypedCoordinatesTest() : WorkstationWindow({AttachToMainWindow}) { CreateDialogs(form.get()); }
    ~TypedCoordinatesTest() override
    {
        for (TChildForm* f : form->DrawingWindows()) f->SetModified(false);
        form->close();
        DestroyDialogs();
    }

    DrawingWindow& Active() { return form->ActiveChild()->Window(); }
    // The points of the active drawing, in their order.
    std::vector<std::pair<double, double>> Points()
    {
        std::vector<std::pair<double, double>> points;
        const DrawingWindow& w = Active();
        for (EntitySlot s = 0; s < w.EntityCount; ++s)
            if (HeaderKind(w.EntityHeaders[static_cast<std::size_t>(s)]) == KindPoint) {
                const EntityBody& body = w.EntityBodies[static_cast<std::size_t>(s)];
                points.emplace_back(BodyDouble(body, 0), BodyDouble(body, 8));
            }
        return points;
    }
};

// A click of the left button in the middle of w as the window system gives it: to w's window, which
// hands it to the widget there and moves the keyboard focus as the widgets' focus rules say.
void ClickAt(QWidget* w, QPoint local)
{
    QWindow* window = w->window()->windowHandle();
    const QPointF at = QPointF(w->mapTo(w->window(), local));
    for (const auto& [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
                                        std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}}) {
        QMouseEvent e(type, at, at, window->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&e);
        QApplication::sendEvent(window, &e);
    }
}

void Click(QWidget* w) { ClickAt(w, QPoint(w->width() / 2, w->height() / 2)); }

// The key press of one character ('\r': Enter).
std::unique_ptr<QKeyEvent> KeyOf(QChar c)
{
    int key = Qt::Key_unknown;
    if (c == QLatin1Char('\r')) key = Qt::Key_Return;
    else if (c.isDigit()) key = Qt::Key_0 + c.digitValue();
    else if (c == QLatin1Char(',')) key = Qt::Key_Comma;
    else if (c == QLatin1Char('.')) key = Qt::Key_Period;
    else if (c == QLatin1Char('-')) key = Qt::Key_Minus;
    auto e = std::make_unique<QKeyEvent>(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QSpontaneKeyEvent::setSpontaneous(e.get());
    return e;
}

// Typed on the keyboard: each key to the widget that holds the keyboard then (the active window
// when none does).
void Type(const QString& keys)
{
    for (QChar c : keys) {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        if (to) QApplication::sendEvent(to, KeyOf(c).get());
    }
}

// Closes an input box left open (a key it waited for was lost), so that a failing test ends.
struct BoxWatch {
    QTimer timer;
    int closed = 0;
    BoxWatch()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<TInputDlg*>(w); box && box->isVisible()) {
                    ++closed;
                    box->reject();
                }
        });
        timer.start(3000);
    }
};

// Lets the events typed so far run their course (the input box opens and closes in it).
void Settle()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

TEST_F(TypedCoordinatesTest, ACoordinateTypedAfterAClickOnAPaletteOrToolBarButtonPutsThePoint)
{
    form->FileNewItemClick();
    QCoreApplication::processEvents();
    ASSERT_NE(form->ActiveChild(), nullptr);
    ASSERT_EQ(Active().CurrentCommand, 0x0000); // the point command
    BoxWatch watch;

    std::vector<QAbstractButton*> buttons;
    for (QAbstractButton* b : form->Panel1->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(form.get())) buttons.push_back(b);
    ASSERT_GE(buttons.size(), 27u); // line types, the two toggles, decimals, pens, V1-V5
    for (const char* name : {"WinMoveBtn", "BoxZoomBtn", "AllZoomBtn", "ViewUndoBtn", "ViewRedoBtn", "Point1"})
        if (auto* b = form->findChild<QAbstractButton*>(QString::fromLatin1(name))) buttons.push_back(b);
    buttons.push_back(form->PageList->ViewCheckBox);

    double x = 10;
    for (QAbstractButton* b : buttons) {
        const std::string name = b->objectName().toStdString();
        form->activateWindow(); // as the window manager gives the keyboard back when the box closes
        Settle();
        Click(form->ActiveChild()); // the drawing holds the keyboard
        Settle();
        ASSERT_EQ(QApplication::focusWidget(), form->ActiveChild()) << name;
        Click(b);
        Settle();
        if (Active().InterruptId != 0) { // a tool-bar function started: Esc ends it, as the user would
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(QApplication::focusWidget(), &esc);
        }
        EXPECT_EQ(QApplication::focusWidget(), form->ActiveChild()) << name << " took the keyboard";
        const std::size_t before = Points().size();
        Type(QString::number(x) + QStringLiteral(",150\r"));
        Settle();
        const auto points = Points();
        ASSERT_EQ(points.size(), before + 1) << "typed after a click on " << name;
        EXPECT_EQ(points.back(), std::make_pair(x, 150.0)) << name;
        x += 10;
    }
    EXPECT_EQ(watch.closed, 0);
}

// The page list leaves the keyboard with the drawing: after a click on the current page's row
// (which changes nothing), on the empty area below the rows or on a scroll bar's arrows, a
// coordinate typed and confirmed with Enter puts the point.
TEST_F(TypedCoordinatesTest, ACoordinateTypedAfterAClickInThePageListPutsThePoint)
{
    form->FileNewItemClick();
    QCoreApplication::processEvents();
    ASSERT_NE(form->ActiveChild(), nullptr);
    BoxWatch watch;
    QTableWidget* grid = form->PageList->PageViewGrid;
    QWidget* area = grid->viewport();
    DrawingWindow& w = Active();
    auto usePages = [&](int count) {
        for (int p = 0; p < count; ++p) w.PageUsed[static_cast<std::size_t>(p)] = 1;
        form->PageList->RefreshPageList(&w);
        Settle();
    };
    struct Target {
        const char* what;
        QWidget* widget;
        std::function<QPoint()> at;
    };
    auto cellOfPage0 = [&](int column) { return grid->visualRect(grid->model()->index(0, column)).center(); };
    const std::vector<Target> fewPages = {
        {"the current page's name", area, [&] { return cellOfPage0(1); }},
        {"the current page's image", area, [&] { return cellOfPage0(0); }},
        {"the empty area below the rows", area, [&] { return QPoint(20, area->height() - 4); }},
    };
    QScrollBar* down = grid->verticalScrollBar();
    QScrollBar* across = grid->horizontalScrollBar();
    const std::vector<Target> manyPages = {
        {"the lower arrow of the vertical scroll bar", down, [&] { return QPoint(down->width() / 2, down->height() - 3); }},
        {"the upper arrow of the vertical scroll bar", down, [&] { return QPoint(down->width() / 2, 3); }},
        {"the right arrow of the horizontal scroll bar", across, [&] { return QPoint(across->width() - 3, across->height() / 2); }},
        {"the left arrow of the horizontal scroll bar", across, [&] { return QPoint(3, across->height() / 2); }},
        {"the vertical scroll bar's track", down, [&] { return QPoint(down->width() / 2, down->height() * 3 / 4); }},
    };

    double x = 10;
    auto clickThenType = [&](const Target& t) {
        form->activateWindow();
        Settle();
        Click(form->ActiveChild());
        Settle();
        ASSERT_EQ(QApplication::focusWidget(), form->ActiveChild()) << t.what;
        const std::vector<std::uint8_t> shown(w.PageShown.begin(), w.PageShown.end());
        const int value = down->value();
        ClickAt(t.widget, t.at());
        Settle();
        EXPECT_EQ(QApplication::focusWidget(), form->ActiveChild()) << t.what << " took the keyboard";
        EXPECT_EQ(w.CurrentPage, 0) << t.what;
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), w.PageShown.begin())) << t.what;
        if (t.widget == down && std::string(t.what).find("lower") != std::string::npos) {
            EXPECT_GT(down->value(), value) << "the arrow scrolls the list";
        }
        const std::size_t before = Points().size();
        Type(QString::number(x) + QStringLiteral(",150\r"));
        Settle();
        const auto points = Points();
        ASSERT_EQ(points.size(), before + 1) << "typed after a click on " << t.what;
        EXPECT_EQ(points.back(), std::make_pair(x, 150.0)) << t.what;
        x += 10;
    };

    usePages(2);
    ASSERT_LT(grid->rowViewportPosition(1) + grid->rowHeight(1) + 8, area->height()) << "no empty area below the rows";
    for (const Target& t : fewPages) clickThenType(t);
    usePages(60);
    ASSERT_GT(down->maximum(), 0) << "the list does not scroll";
    for (const Target& t : manyPages) clickThenType(t);
    EXPECT_EQ(watch.closed, 0);
}

// Keys typed faster than the box opens: all of them are delivered to the drawing window before
// any of them is handled there. The box gets every character, in order; what follows the Enter
// that closes it opens the next box, and the last point ends in the box still open.
TEST_F(TypedCoordinatesTest, KeysTypedAsTheInputBoxOpensAllArriveInOrder)
{
    form->FileNewItemClick();
    QCoreApplication::processEvents();
    TChildForm* child = form->ActiveChild();
    ASSERT_NE(child, nullptr);
    BoxWatch watch;
    QString left; // the text of the box open at the end, once it waits for more
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<TInputDlg*>(QApplication::activeModalWidget());
        if (!box || Points().size() < 2) return;
        left = box->ComboBox->currentText();
        box->reject();
    });
    poll.start(20);
    for (QChar c : QStringLiteral("20,20\r35.5,-7\r12,3"))
        QCoreApplication::postEvent(child, KeyOf(c).release());
    for (int i = 0; i < 200 && left.isEmpty() && watch.closed == 0; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_EQ(Points(), (std::vector<std::pair<double, double>>{{20, 20}, {35.5, -7}}));
    EXPECT_EQ(left, QStringLiteral("12,3"));
    EXPECT_EQ(watch.closed, 0);
}

// Keys the window system still delivers to the box after an Enter closed it (the keyboard comes
// back to the drawing a moment later) go on to the drawing: they open the next box.
TEST_F(TypedCoordinatesTest, KeysThatReachTheClosedBoxGoOnToTheDrawing)
{
    form->FileNewItemClick();
    QCoreApplication::processEvents();
    TChildForm* child = form->ActiveChild();
    ASSERT_NE(child, nullptr);
    BoxWatch watch;
    for (QChar c : QStringLiteral("5,5\r")) QCoreApplication::postEvent(child, KeyOf(c).release());
    Settle();
    auto* box = DialogAs<TInputDlg>("TInputDlg", form.get());
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(box->isVisible());
    for (QChar c : QStringLiteral("7,8\r")) QApplication::sendEvent(box->ComboBox, KeyOf(c).get());
    Settle();
    EXPECT_EQ(Points(), (std::vector<std::pair<double, double>>{{5, 5}, {7, 8}}));
    EXPECT_EQ(watch.closed, 0);
}

} // namespace
