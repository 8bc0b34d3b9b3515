// The page manager dialog: the rows show the pages, copy through the dialog, closing with
// "閉じる" refreshes the page list while Esc does not, and the details are written back.
#include "app/PageDlg.h"
#include "core/Settings.h"
#include "model/EntityStore.h"
#include "model/Pages.h"
#include "model/StringTable.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestHome.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Pages 0 and 2 are set up, page 2 is given a name and page 0 is current. The dialog's two signals
// are counted. viewCheck refers to the dialog's ShowAfterChange, so writing it writes the dialog's
// flag.
struct PageDlgTest : ::testing::Test {
    QApplication& app = App(); // before any widget
    TestHome home;
    ScopedServices scoped;
    ScriptedServices& s = scoped.services;
    DrawingModel m{1000, 299};
    TPageDlg dlg;
    int listRefreshes = 0, modified = 0;
    bool& viewCheck = dlg.ShowAfterChange;
    PageDlgTest()
    {
        ResetSettings();
        InitPage(m, 0);
        InitPage(m, 2);
        m.Pages[2].pageName = AddString(m, "\x95\x94\x95\x69"); // 部品
        m.CurrentPage = 0;
        dlg.SetDrawing(&m, QStringLiteral("/DRAW/A.DG4"));
        QObject::connect(&dlg, &TPageDlg::pagesChanged, [this] { ++listRefreshes; });
        QObject::connect(&dlg, &TPageDlg::drawingModified, [this] { ++modified; });
    }
};
} // namespace

TEST_F(PageDlgTest, RowsShowNumbersPicturesAndTitles)
{
    // The current page 0 shows HandOn, the unset page 1 shows Null and the set but not current
    // page 2 shows HandOff. Page 2's lamp is on and its name fills its edit box.
    dlg.show();
    EXPECT_EQ(dlg.PageSelect[0]->text(), QStringLiteral("000"));
    EXPECT_EQ(dlg.PageSelect[0]->property("picture").toString(), QStringLiteral("HandOn"));
    EXPECT_EQ(dlg.PageSelect[1]->property("picture").toString(), QStringLiteral("Null"));
    EXPECT_EQ(dlg.PageSelect[2]->property("picture").toString(), QStringLiteral("HandOff"));
    EXPECT_EQ(dlg.DispSwitch[2]->property("picture").toString(), QStringLiteral("LampOn"));
    EXPECT_EQ(dlg.MaskEdit[2]->text(), QString::fromUtf8("部品"));

    // Asking for rows ending at page 255 puts 248 in the first row, so the eight rows show 248
    // through 255.
    dlg.RefreshPageRows(255); // the last rows end at page 255
    EXPECT_EQ(dlg.FirstRowPage, 248);
    EXPECT_EQ(dlg.PageSelect[7]->text(), QStringLiteral("255"));
}

TEST_F(PageDlgTest, CopyThroughTheDialogAndCloseRefreshesTheList)
{
    // With the flag set, the dialog opens with PageShowBtn checked.
    viewCheck = true;
    dlg.show();
    EXPECT_TRUE(dlg.PageShowBtn->isChecked());
    QString askedCaption, proposal;
    QStringList offered;
    // This replaces the question to the user. It records the caption, the proposal and the offered
    // pages, and answers page 3.
    dlg.ChooseDestination = [&](const QString& caption, const QString& p, const QStringList& list) {
        askedCaption = caption;
        proposal = p;
        offered = list;
        return std::optional<QString>(QStringLiteral("3"));
    };
    // One entity is appended so the copy has something to duplicate. Copying page 0 to 3 makes two
    // entities, makes page 3 current, moves the scroll bar to 3 and counts one modification.
    AppendSlot(m, MakeHeader(KindLine, 0, 0, 0, false), EntityBody{});
    dlg.CopyClick();
    EXPECT_EQ(askedCaption, QString::fromUtf8("ページ複写先は？"));
    EXPECT_EQ(proposal, QStringLiteral("1"));
    EXPECT_EQ(offered.size(), 254); // 1..255 but page 2
    EXPECT_EQ(m.CurrentPage, 3);
    EXPECT_EQ(m.EntityCount, 2);
    EXPECT_EQ(dlg.ScrollBar1->value(), 3);
    EXPECT_EQ(modified, 1);

    // The close button emits pagesChanged once and writes the unchecked box back into
    // ShowAfterChange.
    dlg.PageShowBtn->setChecked(false);
    dlg.PageDlgClose->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(listRefreshes, 1);
    EXPECT_FALSE(viewCheck);

    // Esc closes without touching the list or the check box, whatever changed.
    dlg.show();
    dlg.PageShowBtn->setChecked(true);
    dlg.OnlyDispClick();
    dlg.reject();
    EXPECT_EQ(listRefreshes, 1);
    EXPECT_FALSE(viewCheck);
}

TEST_F(PageDlgTest, DetailsAreWrittenToTheCurrentPage)
{
    dlg.show();
    // The choices are paper 4, portrait and scale 0.5. ScaleAnsClick fills the dimension scale,
    // here 2.000 for 0.5.
    dlg.PageSizeRadio->button(4)->click();
    dlg.DirctionRadio->button(1)->click();
    dlg.CB_PScale->setEditText(QStringLiteral("0.5"));
    dlg.ScaleAnsClick();
    EXPECT_EQ(dlg.CB_DScale->currentText(), QStringLiteral("2.000"));
    dlg.EditNote->setText(QString::fromUtf8("組立図"));
    // WriteClick stores these choices and the note in the current page 0, emits drawingModified
    // once and sets PagesChanged.
    dlg.WriteClick();
    const PageRecord& r = m.Pages[0];
    EXPECT_EQ(r.paper, 4);
    EXPECT_EQ(r.portrait, 1);
    EXPECT_EQ(r.scale, 0.5);
    EXPECT_EQ(r.dimScale, 2.0);
    EXPECT_EQ(GetString(m, r.pageName), "\x91\x67\x97\xA7\x90\x7D"); // 組立図 in Shift-JIS
    EXPECT_EQ(modified, 1);
    EXPECT_TRUE(dlg.PagesChanged);
}
