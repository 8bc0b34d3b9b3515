// The grid dialog: the pitch is accepted from 0.001 to 1000; anything else beeps and keeps the
// dialog open.
#include "app/GridDlg.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/QtTestApp.h"
#include "view/DrawingView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <gtest/gtest.h>

namespace {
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
