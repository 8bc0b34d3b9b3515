// The process list editor's logic: showing and storing a process, the tool labels of its steps,
// deleting, dragging and the list.
#include "milling/ProcessListEditor.h"

#include "MillTestSupport.h"
#include "milling/MillDialogHost.h"
#include "milling/ProcessTable.h"
#include "milling/ToolTable.h"

#include <gtest/gtest.h>

namespace {

class ProcessListEditorTest : public MillTest {
protected:
    MillPostRecord& post = TheMillPost();
    ProcessListEditor editor{post};

    ProcessListEditorTest()
    {
        ClearAllTools(post);
        post.Tools[0].ToolType = 0;
        post.Tools[0].Dia = 3;
        post.Tools[11].ToolType = 1;
        post.Tools[11].Dia = 8.5;
        ProcessRecord& p = post.Processes[0];
        StoreSlotText(p.ProcName, "DR8");
        p.ToolNo = {1, 12, -1, 0, 0};
        p.Rapid[1] = 2.5;
        p.Depth[1] = -3;
        p.G99[1] = 1;
        StoreSlotText(p.Mac[1], "DEEP");
        editor.FormShow();
    }
};

TEST_F(ProcessListEditorTest, ShowsAndStoresTheSelectedProcess)
{
    EXPECT_EQ(editor.Names[0], "DR8");
    EXPECT_EQ(editor.ToolItems, (std::vector<std::string>{"1", "12"}));
    EXPECT_EQ(editor.ProcName, "DR8");
    EXPECT_EQ(editor.ToolNo[1], "12");
    EXPECT_EQ(editor.ToolName[0], "SPOT-3");
    EXPECT_EQ(editor.ToolName[1], "DRIL-8.5");
    EXPECT_EQ(editor.ToolName[2], ""); // a number outside the table names no tool
    EXPECT_EQ(editor.Rapid[1], "2.5");
    EXPECT_EQ(editor.Depth[1], "-3");
    EXPECT_TRUE(editor.G99[1]);
    EXPECT_EQ(editor.Mac[1], "DEEP");

    // The label follows the typed number; a number the table has not stores 0.
    editor.ToolNo[3] = "300";
    editor.ToolNoChange(3);
    EXPECT_EQ(editor.ToolName[3], "");
    editor.ToolNo[4] = "x";
    editor.ToolNoChange(4);
    EXPECT_EQ(editor.ToolName[4], "");
    editor.ToolNo[0] = "12";
    editor.ToolNoChange(0);
    EXPECT_EQ(editor.ToolName[0], "DRIL-8.5");
    editor.ProcName = std::string(40, 'P');
    editor.Mac[2] = "MACRO";
    editor.StringGridSelectCell(4);
    const ProcessRecord& p = post.Processes[0];
    EXPECT_EQ(p.ToolNo, (std::array<std::int16_t, 5>{12, 12, 0, 0, 0}));
    EXPECT_EQ(SlotText(p.ProcName), std::string(32, 'P'));
    EXPECT_EQ(SlotText(p.Mac[2]), "MACRO");
    EXPECT_EQ(editor.Names[0], std::string(32, 'P'));
    EXPECT_EQ(editor.Shown(), 3);
    EXPECT_EQ(editor.ProcName, "");
}

// Deleting empties the row; another process dragged onto it is copied there (Ctrl) or moved.
TEST_F(ProcessListEditorTest, DeleteThenDragOntoTheEmptyRow)
{
    StoreSlotText(post.Processes[1].ProcName, "TAP");
    editor.FormShow();
    editor.StringGridSelectCell(1);
    scoped.services.answers = {MsgResult::Ok};
    editor.DelBtnClick();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"行程削除しますか"}));
    EXPECT_EQ(editor.Names[0], "");
    EXPECT_EQ(post.Processes[0].ToolNo[0], 0);

    editor.DropRow(2, 1, true);
    EXPECT_EQ(editor.Names[0], "TAP");
    EXPECT_EQ(editor.Names[1], "TAP");
    editor.DropRow(2, 1, false); // onto a named row
    EXPECT_EQ(scoped.services.beeps, 1);
    editor.DropRow(2, 3, false);
    EXPECT_EQ(editor.Names[1], "");
    EXPECT_EQ(editor.Names[2], "TAP");
    EXPECT_EQ(editor.Shown(), 2);

    std::vector<std::string> shown;
    MillDialogs().ShowListText = [&shown](const std::vector<std::string>& lines) { shown = lines; };
    editor.ProcListWorpClick("X");
    MillDialogs() = MillDialogHost{};
    EXPECT_EQ(shown.size(), 4u + 2 * 2);
}

} // namespace
