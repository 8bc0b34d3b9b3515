// The page list: rows of the pages in use, switching pages by the name and showing or hiding by
// the image.
#include "app/PageList.h"
#include "core/Settings.h"
#include "model/Pages.h"
#include "model/StringTable.h"
#include "tests/support/QtTestApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Fixture: a model with pages 0, 3 and 10 set up, only page 0 shown and current, and the list
// filled from it before each test.
struct PageListTest : ::testing::Test {
    QApplication& app = App(); // before any widget
    DrawingModel m{1000, 299};
    TPageList list;
    // Counts pageDisplayChanged emissions, so a click that changes nothing must leave it at 0.
    int redraws = 0;
    PageListTest()
    {
        ResetSettings();
        for (int p : {0, 3, 10}) InitPage(m, p);
        m.Pages[3].pageName = AddString(m, "DETAIL");
        // Clears every shown flag first, so row 0 gets the shown image and the other rows the
        // hidden one.
        m.PageShown.fill(0);
        m.PageShown[0] = 1;
        m.CurrentPage = 0;
        QObject::connect(&list, &TPageList::pageDisplayChanged, [this](int) { ++redraws; });
        list.RefreshPageList(&m);
    }
    // A row's image is read from column 0's UserRole data, not from its icon.
    int Image(int row) { return list.PageViewGrid->item(row, 0)->data(Qt::UserRole).toInt(); }
};
} // namespace

TEST_F(PageListTest, OneRowPerUsedPage)
{
    ASSERT_EQ(list.PageViewGrid->rowCount(), 3);
    // Rows follow page order 0, 3, 10, so row 1 is page 3; column 0 pads the number to three
    // characters.
    EXPECT_EQ(list.PageViewGrid->item(1, 0)->text(), QStringLiteral("  3"));
    EXPECT_EQ(list.PageViewGrid->item(1, 1)->text(), QStringLiteral("DETAIL"));
    EXPECT_EQ(list.PageViewGrid->item(2, 2)->text(), QStringLiteral("10"));
    EXPECT_EQ(Image(0), TPageList::kShownImage);
    EXPECT_EQ(Image(1), TPageList::kHiddenImage);
    list.ClearPageList();
    EXPECT_EQ(list.PageViewGrid->rowCount(), 0);
}

TEST_F(PageListTest, ClicksSwitchAndToggle)
{
    list.PageViewGridClickCell(0, 1); // the current page's name: nothing at all
    list.PageViewGridClickCell(0, 0); // the current page's image: not hidden
    EXPECT_EQ(redraws, 0);
    EXPECT_TRUE(m.PageShown[0]);

    for (bool keep : {true, false}) {
        // Reset and refresh on each pass, because the previous pass switched to page 3 and may
        // have hidden page 0.
        m.CurrentPage = 0;
        m.PageShown.fill(0);
        m.PageShown[0] = 1;
        list.RefreshPageList(&m);
        list.ViewCheckBox->setChecked(keep);
        list.PageViewGridClickCell(1, 1);
        EXPECT_EQ(m.CurrentPage, 3);
        EXPECT_EQ(m.PageShown[0] != 0, keep);
        EXPECT_EQ(Image(0) == TPageList::kShownImage, keep);
    }
    list.PageViewGridClickCell(2, 0);
    EXPECT_TRUE(m.PageShown[10]);
    EXPECT_EQ(Image(2), TPageList::kShownImage);

    // Return acts on the current cell's row, here switching to page 10.
    list.PageViewGrid->setCurrentCell(2, 0);
    list.PageViewGridKeyDown(Qt::Key_Return);
    EXPECT_EQ(m.CurrentPage, 10);
}
