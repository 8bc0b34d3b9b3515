// The grid dialog: the pitch is accepted from 0.001 to 1000; anything else beeps and keeps the
// dialog open.
#include "app/GridDlg.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/QtTestApp.h"
#include "view/DrawingView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A key pressed and released in widget, as the keyboard sends it.
void Press(QWidget* widget, int key)
{
    const QString text = key == Qt::Key_Escape ? QStringLiteral("\x1b") : QStringLiteral("\r");
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

} // namespace

TEST(GridDlg, PitchRangeAndSwitch)
{
    App();
    ScopedServices scoped;
    DrawingView view(1000, 299);
    view.GridPitch = 2.5;
    view.ShowGrid = 1;
    TGridDlg dlg;
    dlg.SetView(&view);
    struct Case {
        const char* text;
        bool accepted;
    } cases[] = {{"0.001", true}, {"1000", true}, {"0.0009", false}, {"1000.5", false},
                 {"10000", false}, {"abc", false}, {"", false}, {"5mm", false}};
    for (const Case& c : cases) {
        dlg.show();
        EXPECT_EQ(dlg.ComboBox1->currentText(), QString::number(view.GridPitch, 'g', 15));
        const double before = view.GridPitch;
        const int beeps = scoped.services.beeps;
        dlg.ComboBox1->setEditText(QString::fromLatin1(c.text));
        dlg.CheckBox1->setChecked(false);
        dlg.OkBtnClick();
        EXPECT_EQ(dlg.isVisible(), !c.accepted) << c.text;
        EXPECT_EQ(scoped.services.beeps - beeps, c.accepted ? 0 : 1) << c.text;
        EXPECT_EQ(view.GridPitch, c.accepted ? std::stod(c.text) : before) << c.text;
        EXPECT_EQ(view.ShowGrid, c.accepted ? 0 : 1) << c.text;
        dlg.reject();
        view.ShowGrid = 1;
    }
    EXPECT_EQ(GridStatusText(0.5), QStringLiteral("G 0.5"));
    EXPECT_EQ(GridStatusText(10), QStringLiteral("G 10"));
}

// The dialog opened again and again, closed with Esc or confirmed with Enter on what it shows:
// the pitch it shows is the pitch it keeps, whatever the list's own choice was before.
TEST(GridDlg, EnterConfirmsThePitchShownAtEveryOpening)
{
    App();
    ScopedServices scoped;
    DrawingView view(1000, 299);
    view.ShowGrid = 1;
    TGridDlg dlg;
    struct Step {
        double pitch;   // the window's pitch as the dialog opens
        int key;        // the key pressed in the pitch box
        double expected; // the pitch afterwards
    } steps[] = {{10, Qt::Key_Escape, 10}, {10, Qt::Key_Return, 10}, {10, Qt::Key_Escape, 10},
                 {10, Qt::Key_Enter, 10},  {2.5, Qt::Key_Return, 2.5}, {1, Qt::Key_Escape, 1},
                 {100, Qt::Key_Return, 100}, {0.001, Qt::Key_Return, 0.001}, {1000, Qt::Key_Return, 1000}};
    // The list's own choice left on another item than the pitch shown (as a choice from the list
    // at an earlier opening leaves it).
    dlg.ComboBox1->setCurrentIndex(0);
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(n++);
        view.GridPitch = s.pitch;
        bool finished = false;
        QTimer::singleShot(0, &dlg, [&] {
            // The key goes where the keyboard sends it: into the pitch box's text.
            QWidget* box = dlg.ComboBox1->lineEdit();
            EXPECT_EQ(dlg.ComboBox1->currentText(), QString::number(s.pitch, 'g', 15));
            // Whatever makes the box show its list's choice again (a focus change, the list
            // opened and closed) shows the pitch.
            const int chosen = dlg.ComboBox1->currentIndex();
            if (chosen >= 0) {
                EXPECT_EQ(dlg.ComboBox1->itemText(chosen), dlg.ComboBox1->currentText());
            }
            Press(box, s.key);
            finished = !dlg.isVisible();
            if (dlg.isVisible()) dlg.reject();
        });
        const bool accepted = dlg.Execute(view);
        EXPECT_TRUE(finished) << "the key closed the dialog";
        EXPECT_EQ(accepted, s.key != Qt::Key_Escape);
        EXPECT_EQ(view.GridPitch, s.expected);
        EXPECT_EQ(dlg.ComboBox1->count(), 10) << "the list keeps its ten values";
    }
    EXPECT_EQ(scoped.services.beeps, 0);
}
