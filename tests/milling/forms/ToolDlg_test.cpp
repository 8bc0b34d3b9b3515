// The tool table editor driven through its controls: the grid, the tool's controls, rows dragged
// with and without Ctrl, copy, and Esc storing like "閉じる".
#include "milling/forms/ToolDlg.h"

#include "MillForms.h"
#include "milling/ToolTable.h"
#include "milling/forms/RowDragGrid.h"

#include <QButtonGroup>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Every test starts from a cleared tool table with exactly two used slots: index 0 (type 8, Dia
// 10) and index 2 (type 3, Dia 12). The drag and copy tests depend on every other row being empty.
// post refers to the shared post record the dialog edits, so stored values are read straight from
// it.
class ToolDlgTest : public MillFormTest {
protected:
    MillPostRecord& post = TheMillPost();

    ToolDlgTest()
    {
        ClearAllTools(post);
        post.Tools[0].ToolType = 8;
        post.Tools[0].Dia = 10;
        post.Tools[2].ToolType = 3;
        post.Tools[2].Dia = 12;
    }

    // Drops row `from` of the grid onto row `to` as a drag of the grid itself would.
    static void Drop(TRowDragGrid* grid, int from, int to, Qt::KeyboardModifiers modifiers, const QMimeData* data = nullptr)
    {
        // With no data given, the grid's own mime data for row from is created and owned here, and
        // freed after the drop. Data passed in stays owned by the caller.
        std::unique_ptr<QMimeData> own(data ? nullptr : grid->MimeForRow(from));
        DropOnRow(grid, to, data ? data : own.get(), modifiers);
    }
};

TEST_F(ToolDlgTest, GridAndControls)
{
    TToolDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("　工具登録"));
    // One row per tool slot. The first column shows the 1-based tool number, so row 9 reads " 10".
    EXPECT_EQ(dlg.StringGrid->rowCount(), 256);
    EXPECT_EQ(dlg.StringGrid->columnCount(), 2);
    EXPECT_EQ(dlg.StringGrid->horizontalHeaderItem(1)->text(), QStringLiteral("　  工具名"));
    EXPECT_EQ(dlg.StringGrid->columnWidth(0), 30);
    EXPECT_EQ(dlg.StringGrid->item(9, 0)->text(), QStringLiteral(" 10"));
    EXPECT_EQ(dlg.ToolType->buttons().size(), 14);
    EXPECT_EQ(dlg.ToolType->button(12)->text(), QStringLiteral("フエイスミル"));
    EXPECT_EQ(dlg.Sync->button(4)->text(), QStringLiteral("OSP(G284)"));
    for (const char* name : {"Dia", "L1", "TCode", "Q2", "S5", "F1", "XYOver", "ZOver", "CopyBtn", "DelBtn",
                             "ToolListWorp", "CloseBtn", "Mat1"})
        EXPECT_NE(dlg.findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;

    // Material names are handed over before show. The check below reads the second entry back from
    // label Mat[1].
    dlg.SetPostEditor("P.MIL", {"SS410", "SKD11", "", "", ""});
    dlg.show();
    // The row name is built from the tool's type and diameter: type 8 with Dia 10 shows "EMR-10",
    // and after Dia is edited to 16 and stored it shows "EMR-16".
    EXPECT_EQ(dlg.StringGrid->Name(0), QStringLiteral("EMR-10"));
    EXPECT_EQ(dlg.StringGrid->currentRow(), 0);
    EXPECT_EQ(dlg.Mat[1]->text(), QStringLiteral("SKD11"));
    EXPECT_EQ(dlg.Edit("Dia")->text(), QStringLiteral("10"));
    EXPECT_TRUE(dlg.ToolType->button(8)->isChecked());

    // Selecting another row stores the shown tool.
    dlg.Edit("Dia")->setText(QStringLiteral("16"));
    dlg.Edit("S1")->setText(QStringLiteral("64000"));
    // Moving the current cell is what commits the edits made on row 0. After the move the controls
    // show tool index 2, whose Dia is 12.
    dlg.StringGrid->setCurrentCell(2, 1);
    EXPECT_EQ(post.Tools[0].Dia, 16);
    EXPECT_EQ(post.Tools[0].S[0], 64000);
    EXPECT_EQ(dlg.StringGrid->Name(0), QStringLiteral("EMR-16"));
    EXPECT_EQ(dlg.Edit("Dia")->text(), QStringLiteral("12"));

    // Esc stores as "閉じる" does.
    dlg.Edit("Dia")->setText(QStringLiteral("13"));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key is sent to the dialog itself. Hiding it also commits the shown row, so Dia 13 lands
    // on index 2.
    QCoreApplication::sendEvent(&dlg, &esc);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(post.Tools[2].Dia, 13);
}

TEST_F(ToolDlgTest, DraggingRows)
{
    TToolDlg dlg;
    // The dialog is sized and scrolled to the top before drops onto rows 0 to 9.
    dlg.resize(900, 700);
    dlg.show();
    dlg.StringGrid->scrollToTop();
    Drop(dlg.StringGrid, 2, 9, Qt::NoModifier); // tool 3 onto the empty row 10: moved
    // A plain move empties the source slot (ToolType 255, blank name), and the current row and
    // controls follow the tool to its new row.
    EXPECT_EQ(post.Tools[2].ToolType, 255);
    EXPECT_EQ(post.Tools[9].Dia, 12);
    EXPECT_EQ(dlg.StringGrid->Name(9), QStringLiteral("REM-12"));
    EXPECT_EQ(dlg.StringGrid->Name(2), QString());
    EXPECT_EQ(dlg.StringGrid->currentRow(), 9);
    EXPECT_EQ(dlg.Edit("Dia")->text(), QStringLiteral("12"));

    Drop(dlg.StringGrid, 9, 4, Qt::ControlModifier); // with Ctrl: copied
    EXPECT_EQ(dlg.StringGrid->Name(9), QStringLiteral("REM-12"));
    EXPECT_EQ(dlg.StringGrid->Name(4), QStringLiteral("REM-12"));

    Drop(dlg.StringGrid, 4, 0, Qt::NoModifier); // onto a used row
    // Row 0 already holds a tool, so the drop is refused with one beep. Only the beep count is
    // checked here.
    EXPECT_EQ(scoped.services.beeps, 1);

    // Data from another grid is refused.
    TToolDlg other;
    // Mime data from a second dialog's grid. Row 6 must stay empty (type 255) after the drop.
    std::unique_ptr<QMimeData> foreign(other.StringGrid->MimeForRow(0));
    Drop(dlg.StringGrid, 0, 6, Qt::NoModifier, foreign.get());
    EXPECT_EQ(post.Tools[6].ToolType, 255);
    dlg.CloseBtn->click();
}

TEST_F(ToolDlgTest, CopyAsksForTheNumber)
{
    TToolDlg dlg;
    dlg.show();
    // The answer "20" is queued before the click. The dialog asks exactly once, offering "2", and
    // copies the current tool (row 0, EMR-10) to row index 19, which is tool number 20.
    scoped.services.texts.push_back(std::string("20"));
    dlg.CopyBtn->click();
    ASSERT_EQ(scoped.services.queries.size(), 1u);
    EXPECT_EQ(scoped.services.queries[0].initial, "2");
    EXPECT_EQ(dlg.StringGrid->Name(19), QStringLiteral("EMR-10"));
    dlg.CloseBtn->click();
}

} // namespace
