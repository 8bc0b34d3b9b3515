// The tool table editor's logic: showing and storing a tool, dragging rows, copying, deleting and
// the list through the dialog host.
#include "milling/ToolTableEditor.h"

#include "MillTestSupport.h"
#include "milling/MillDialogHost.h"
#include "milling/ToolTable.h"

#include <gtest/gtest.h>

namespace {

// Tools 1, 3 and 5 are filled and every other tool is cleared. FormShow takes the five material
// labels, three of them empty.
class ToolTableEditorTest : public MillTest {
protected:
    MillPostRecord& post = TheMillPost();
    ToolTableEditor editor{post};

    ToolTableEditorTest()
    {
        ClearAllTools(post);
        post.Tools[0] = Tool(8, 10);
        post.Tools[2] = Tool(3, 12);
        post.Tools[4] = Tool(1, 5);
        editor.FormShow({"SS", "SKD", "", "", ""});
    }
    // Builds a cleared record with the given type and diameter. The cast into the std::int16_t
    // TCode drops any fraction of the diameter.
    static ToolRecord Tool(std::uint8_t type, double dia)
    {
        ToolRecord t;
        ClearTool(t);
        t.ToolType = type;
        t.Dia = dia;
        t.TCode = static_cast<std::int16_t>(dia);
        return t;
    }
};

TEST_F(ToolTableEditorTest, ShowsAndStoresTheSelectedTool)
{
    EXPECT_EQ(editor.Names[0], "EMR-10");
    EXPECT_EQ(editor.Names[1], "");
    EXPECT_EQ(editor.Names[2], "REM-12");
    // Shown() is the index into post.Tools while rows count from 1, so selecting row 3 later gives
    // 2.
    EXPECT_EQ(editor.Shown(), 0);
    EXPECT_EQ(editor.ToolTypeItem, 8);
    EXPECT_EQ(editor.Edit("Dia"), "10");
    // The fixture never set XYOver, so 100 is the value ClearTool leaves in the record.
    EXPECT_EQ(editor.Edit("XYOver"), "100");
    EXPECT_EQ(editor.MatLabels[1], "SKD");

    // Numbers as the fields take them; the label follows when another row is selected.
    editor.Edit("Dia") = "6.35";
    // TCode is std::int16_t, so 40000 lies outside its range and is stored as 0. The same happens
    // to -5 for F1, 40000 for Q1 and 8x for G1. -32768 for HCode and 64000 for S1 are kept.
    editor.Edit("TCode") = "40000";
    editor.Edit("HCode") = "-32768";
    editor.Edit("S1") = "64000";
    editor.Edit("F1") = "-5";
    editor.Edit("Q1") = "40000";
    editor.Edit("G1") = "8x";
    // Selecting another row first stores the edits into the shown tool and then loads tool 3. That
    // is why Dia reads 12 afterwards.
    editor.StringGridSelectCell(3);
    const ToolRecord& t = post.Tools[0];
    EXPECT_EQ(t.Dia, 6.35);
    EXPECT_EQ(t.TCode, 0);
    EXPECT_EQ(t.HCode, -32768);
    EXPECT_EQ(t.S[0], 64000);
    EXPECT_EQ(t.F[0], 0);
    EXPECT_EQ(t.Q1, 0);
    EXPECT_EQ(t.G1, 0);
    EXPECT_EQ(editor.Names[0], "EMR-6.35");
    EXPECT_EQ(editor.Shown(), 2);
    EXPECT_EQ(editor.Edit("Dia"), "12");

    // A type or tapping mode the radio groups do not offer shows none and is kept.
    post.Tools[1].ToolType = 20;
    // Type 20 and Sync 9 match no radio button, so both groups report -1. Closing stores the tool
    // without overwriting either value. With no type prefix, the label is just the diameter, 5.
    post.Tools[1].Sync = 9;
    post.Tools[1].Dia = 5;
    editor.StringGridSelectCell(2);
    EXPECT_EQ(editor.ToolTypeItem, -1);
    EXPECT_EQ(editor.SyncItem, -1);
    editor.CloseBtnClick();
    EXPECT_EQ(post.Tools[1].ToolType, 20);
    EXPECT_EQ(post.Tools[1].Sync, 9);
    EXPECT_EQ(editor.Names[1], "5");
}

TEST_F(ToolTableEditorTest, DraggingOntoEmptyRows)
{
    // Moving row 3 onto empty row 10 sets the source's type to 255, the empty mark. The target
    // takes the tool, and the selection follows to row 10 (index 9).
    editor.DropRow(3, 10, false);
    EXPECT_EQ(post.Tools[2].ToolType, 255);
    EXPECT_EQ(post.Tools[9].Dia, 12);
    EXPECT_EQ(editor.Names[2], "");
    EXPECT_EQ(editor.Names[9], "REM-12");
    EXPECT_EQ(editor.Shown(), 9);
    EXPECT_EQ(editor.Row, 10);

    editor.DropRow(10, 11, true); // Ctrl: copied
    EXPECT_EQ(editor.Names[9], "REM-12");
    EXPECT_EQ(editor.Names[10], "REM-12");

    editor.DropRow(11, 1, false); // onto a used row
    EXPECT_EQ(scoped.services.beeps, 1);
    EXPECT_EQ(post.Tools[0].Dia, 10);
    editor.DropRow(5, 5, false); // onto itself
    EXPECT_EQ(post.Tools[4].Dia, 5);
    // The beep count is still 1, so a drop on the row itself is not handled like a drop on a used
    // row.
    EXPECT_EQ(scoped.services.beeps, 1);
}

TEST_F(ToolTableEditorTest, CopyToATypedNumber)
{
    editor.StringGridSelectCell(3);
    editor.Edit("Dia") = "99"; // not stored yet: the copy takes the tool as stored
    // One scripted answer is used per click. "abc" fails the integer check and "300" is out of
    // range. "7" copies to tool 7, which is Tools[6], and nullopt cancels. Each click asks once,
    // giving four queries.
    scoped.services.texts = {std::string("abc"), std::string("300"), std::string("7"), std::nullopt};
    editor.CopyBtnClick();
    editor.CopyBtnClick();
    editor.CopyBtnClick();
    editor.CopyBtnClick();
    ASSERT_EQ(scoped.services.queries.size(), 4u);
    EXPECT_EQ(scoped.services.queries[0].prompt, "コピー先の番号は？");
    EXPECT_EQ(scoped.services.queries[0].initial, "2"); // the first empty tool
    EXPECT_EQ(Messages(), (std::vector<std::string>{"'abc' は整数ではありません", "入力された番号が範囲外です"}));
    // The copy carries Dia 12 of the stored tool 3, not the 99 still in the edit.
    EXPECT_EQ(post.Tools[6].Dia, 12);
    EXPECT_EQ(editor.Names[6], "REM-12");

    // Tool 1 empty: no free number is searched for, even with other tools empty.
    ClearTool(post.Tools[0]);
    editor.CopyBtnClick();
    EXPECT_EQ(Messages().back(), "空きの番号が検索できませんでした");
    EXPECT_EQ(scoped.services.messages.back().icon, MsgIcon::Error);
    // The query count stays at 4 because the copy stops at the failed search before asking.
    EXPECT_EQ(scoped.services.queries.size(), 4u);
}

TEST_F(ToolTableEditorTest, DeleteAndList)
{
    editor.StringGridSelectCell(5);
    // The first answer, Cancel, keeps tool 5. The second, Ok, clears the tool to type 255 and
    // resets the shown edits, so Dia reads 0.
    scoped.services.answers = {MsgResult::Cancel, MsgResult::Ok};
    editor.DelBtnClick();
    EXPECT_EQ(post.Tools[4].ToolType, 1);
    editor.DelBtnClick();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"工具削除しますか", "工具削除しますか"}));
    EXPECT_EQ(post.Tools[4].ToolType, 255);
    EXPECT_EQ(editor.Names[4], "");
    EXPECT_EQ(editor.Edit("Dia"), "0");

    std::vector<std::string> shown;
    // The list callback of the shared dialog host is replaced so that the lines are captured
    // instead of shown.
    MillDialogs().ShowListText = [&shown](const std::vector<std::string>& lines) { shown = lines; };
    editor.ToolListWorpClick("POST/A.MIL");
    // Restoring the default host drops the lambda that refers to the local shown before the
    // variable goes out of scope.
    MillDialogs() = MillDialogHost{};
    ASSERT_EQ(shown.size(), 4u + 3);
    EXPECT_EQ(shown[0], "           ZRCAD32 POST PROCESSOR TOOL LIST (POST/A.MIL)");
    EXPECT_EQ(shown[6].substr(0, 14), "003 REM-12    ");
}

} // namespace
