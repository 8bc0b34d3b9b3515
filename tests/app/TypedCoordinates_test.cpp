// What a person types reaches the drawing: after a click on any button of the left palette, the
// tool bars, the tool panel or the page list, a coordinate typed and confirmed with Enter puts the point; keys typed briskly as the
// input box opens all arrive in the box, and keys typed after the Enter that closed it go on to
// the drawing.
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
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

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
void Click(QWidget* w)
{
    QWindow* window = w->window()->windowHandle();
    const QPointF at = QPointF(w->mapTo(w->window(), QPoint(w->width() / 2, w->height() / 2)));
    for (const auto& [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
                                        std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}}) {
        QMouseEvent e(type, at, at, window->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&e);
        QApplication::sendEvent(window, &e);
    }
}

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
