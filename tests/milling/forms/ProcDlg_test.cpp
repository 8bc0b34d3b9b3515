// The process list editor driven through its controls: the grid, the steps' tool combos and
// labels, the notes, delete and a drag onto the emptied row.
#include "milling/forms/ProcDlg.h"

#include "MillForms.h"
#include "milling/ToolTable.h"
#include "milling/forms/RowDragGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Tool 1 is type 0 with 3 mm, labelled SPOT-3, and tool 5 is type 2 with 6 mm, labelled TAP-6.
// Process 0, named TAP6, uses tools 1 and 5. Process 1, named SPOT, has a name only.
class ProcDlgTest : public MillFormTest {
protected:
    MillPostRecord& post = TheMillPost();

    ProcDlgTest()
    {
        ClearAllTools(post);
        post.Tools[0].ToolType = 0;
        post.Tools[0].Dia = 3;
        post.Tools[4].ToolType = 2;
        post.Tools[4].Dia = 6;
        StoreSlotText(post.Processes[0].ProcName, "TAP6");
        post.Processes[0].ToolNo = {1, 5, 0, 0, 0};
        StoreSlotText(post.Processes[1].ProcName, "SPOT");
    }
};

TEST_F(ProcDlgTest, StepsNotesAndRows)
{
    TProcDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("　行程登録ダイアログ"));
    EXPECT_EQ(dlg.StringGrid->horizontalHeaderItem(1)->text(), QStringLiteral("　  行程名"));
    // Per-step controls are found by object names that end in the step index, 0 to 4.
    for (const char* name : {"ProcName", "ToolNo0", "ToolName4", "Rapid2", "Depth3", "G990", "G994", "TopOn1", "Mac4",
                             "DelBtn", "ProcListWorp", "CloseBtn"})
        EXPECT_NE(dlg.findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    bool note = false;
    for (QLabel* label : dlg.findChildren<QLabel*>())
        note |= label->text() == QStringLiteral("注3.マクロが付いている時は固定サイクルは無視されます。");
    EXPECT_TRUE(note);

    dlg.show();
    EXPECT_EQ(dlg.StringGrid->Name(0), QStringLiteral("TAP6"));
    // The combo offers only the tool numbers present in the table, 1 and 5.
    ASSERT_EQ(dlg.ToolNo[0]->count(), 2);
    EXPECT_EQ(dlg.ToolNo[0]->itemText(1), QStringLiteral("5"));
    EXPECT_EQ(dlg.ToolNo[1]->currentText(), QStringLiteral("5"));
    EXPECT_EQ(dlg.ToolName[1]->text(), QStringLiteral("TAP-6"));
    EXPECT_TRUE(dlg.ToolName[1]->isReadOnly());

    // The label follows the combo; "300" names no tool and stores 0.
    dlg.ToolNo[2]->setEditText(QStringLiteral("1"));
    // Typing into step 2's combo updates its label at once. Nothing is stored until another row is
    // selected.
    EXPECT_EQ(dlg.ToolName[2]->text(), QStringLiteral("SPOT-3"));
    dlg.ToolNo[3]->setEditText(QStringLiteral("300"));
    EXPECT_EQ(dlg.ToolName[3]->text(), QString());
    dlg.G99[2]->setChecked(true);
    // Moving to row 2 first stores process 0: step 2 now holds tool 1, step 3's 300 is stored as
    // 0, and G99 of step 2 is 1. SPOT is then loaded into the controls.
    dlg.StringGrid->setCurrentCell(1, 1);
    EXPECT_EQ(post.Processes[0].ToolNo, (std::array<std::int16_t, 5>{1, 5, 1, 0, 0}));
    EXPECT_EQ(post.Processes[0].G99[2], 1);
    EXPECT_EQ(dlg.ProcName->text(), QStringLiteral("SPOT"));

    // Deleted, the row is empty and takes another process dragged onto it.
    scoped.services.answers.push_back(MsgResult::Ok);
    // The scripted Ok confirms the delete of the selected SPOT row.
    dlg.DelBtn->click();
    EXPECT_EQ(dlg.StringGrid->Name(1), QString());
    // MimeForRow(0) gives the data a drag of row 0 would carry. With Ctrl held it is copied, so
    // row 0 keeps TAP6 and the current row moves to the target.
    std::unique_ptr<QMimeData> data(dlg.StringGrid->MimeForRow(0));
    DropOnRow(dlg.StringGrid, 1, data.get(), Qt::ControlModifier);
    EXPECT_EQ(dlg.StringGrid->Name(1), QStringLiteral("TAP6"));
    EXPECT_EQ(dlg.StringGrid->Name(0), QStringLiteral("TAP6"));
    EXPECT_EQ(dlg.StringGrid->currentRow(), 1);
    // Closing through this button ends the dialog as accepted.
    dlg.CloseBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

} // namespace
