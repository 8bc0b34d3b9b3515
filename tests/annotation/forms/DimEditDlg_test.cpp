/*
 * Exercises the dimension edit dialog on a diameter dimension in slot 0. Prepare loads the stored
 * texts into the fields, and the buttons then edit those fields. Esc leaves the entity body and
 * string table as they were. OK writes the edited texts back as new strings, and a text with no
 * Shift-JIS form makes OK beep and keeps the dialog open.
 */
#include "annotation/DimensionEntities.h"
#include "annotation/forms/DimEditDlg.h"
#include "model/EntityStore.h"
#include "model/StringTable.h"
#include "model/UndoJournal.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/ReplayFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Reads the string whose table index is stored as an int32 at the given offset of slot 0's body;
// the checks below find the text at 32, the upper limit at 36 and the lower limit at 40.
std::string TextAt(const DrawingWindow& w, int offset) { return GetString(w, BodyInt32(w.EntityBodies[0], offset)); }

TEST(DimEditDlg, EditsTheTextsOfADiameterDimension)
{
    App();
    ReplayFixture r;
    DrawingWindow& w = r.W();
    AddDimensionEntity(w, KindDiameterDim, RadiusDimensionBody({45, 0}, {60, 0}, 12.5, 0, 25), {"\x83\xD3" "25"});
    // These snapshots let the Esc case prove that nothing changed, and the OK case prove that
    // strings were added without opening a new undo group.
    const EntityBody before = w.EntityBodies[0];
    const std::int32_t strings = w.StringCount;
    const std::int32_t group = UndoJournal().UndoGroupNo;
    // Cleared so that the later check for 1 shows the flag was set by OK.
    w.Modified = 0;
    ScopedServices scoped;

    TDimEditDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("寸法編集"));
    EXPECT_TRUE(dlg.OkBtn->isDefault());
    dlg.Prepare(w, 0);
    dlg.show();
    EXPECT_EQ(dlg.DimText->text(), QString::fromUtf8("φ25"));
    EXPECT_TRUE(dlg.DimText->font().bold());
    EXPECT_FALSE(dlg.DimExt->isEnabled());
    EXPECT_EQ(dlg.DimExt->palette().color(QPalette::Disabled, QPalette::Base), QColor(192, 192, 192));
    EXPECT_TRUE(dlg.HiLimit->isEnabled());
    EXPECT_EQ(dlg.RealData->text(), QStringLiteral("25.00000"));
    EXPECT_FALSE(dlg.RealData->isEnabled());
    EXPECT_EQ(dlg.focusWidget(), dlg.DimText);
    EXPECT_TRUE(dlg.DimTextAdd->isChecked());
    EXPECT_EQ(dlg.PieDel->toolTip(), QString::fromUtf8("φ消す"));
    EXPECT_EQ(dlg.PieDel->focusPolicy(), Qt::NoFocus);

    // PieDel drops the φ prefix and hands focus back to the text field, as the check at 308 shows.
    dlg.PieDel->click();
    EXPECT_EQ(dlg.DimText->text(), QStringLiteral("25"));
    EXPECT_EQ(dlg.focusWidget(), dlg.DimText);
    // The later fit button replaces the earlier one: after H7 then h6, the text ends in h6 and the
    // limits become +0 and -0.013.
    dlg.H7->click();
    dlg.SmallH6->click();
    EXPECT_EQ(dlg.DimText->text(), QStringLiteral("25h6"));
    EXPECT_EQ(dlg.HiLimit->text(), QStringLiteral("+0"));
    EXPECT_EQ(dlg.LoLimit->text(), QStringLiteral("-0.013"));
    // With focus in a limit field, OutAdd only beeps; the text and the limit stay as they were.
    dlg.HiLimit->setFocus();
    dlg.OutAdd->click();
    EXPECT_EQ(scoped.services.beeps, 1);
    EXPECT_EQ(dlg.DimText->text(), QStringLiteral("25h6"));
    EXPECT_EQ(dlg.HiLimit->text(), QStringLiteral("+0"));

    // Esc: nothing changes.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &esc);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(w.EntityBodies[0], before);
    EXPECT_EQ(w.StringCount, strings);

    // OK after H7 (the text shows again as stored).
    dlg.Prepare(w, 0);
    dlg.show();
    EXPECT_EQ(dlg.DimText->text(), QString::fromUtf8("φ25"));
    dlg.PieDel->click();
    dlg.H7->click();
    dlg.OkBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(TextAt(w, 32), "25H7");
    EXPECT_EQ(TextAt(w, 36), "+0.021");
    EXPECT_EQ(TextAt(w, 40), "-0");
    EXPECT_EQ(w.StringCount, strings + 2);
    EXPECT_EQ(w.Modified, 1);
    EXPECT_EQ(UndoJournal().UndoGroupNo, group);

    // A typed text Shift-JIS cannot hold: OK beeps and the dialog stays open.
    const EntityBody stored = w.EntityBodies[0];
    dlg.Prepare(w, 0);
    dlg.show();
    // An emoji has no Shift-JIS encoding.
    dlg.DimText->setText(QString::fromUtf8("😀"));
    dlg.OkBtn->click();
    EXPECT_EQ(scoped.services.beeps, 2);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(w.EntityBodies[0], stored);
    EXPECT_EQ(TextAt(w, 32), "25H7");
    dlg.reject();
}

} // namespace
