// The user dialog family run from scripts on a replayed session: the pool's placing, counting and
// texts, ShowDlg's layout and answer, and the pictures of AddImage.
#include "platform/base/ProgramFolders.h"
#include "platform/base/Sjis.h"
#include "script/ScriptBridge.h"
#include "tests/support/ReplayFixture.h"
#include "tools/replay/ReplayScriptHost.h"

#include <gtest/gtest.h>

#include <QImage>

#include <fstream>
#include <sstream>
#include <string>

namespace {

class DialogRun {
public:
    // Runs the script with the given dialog answers and other lines; the transcript is kept.
    bool Run(std::string_view utf8Script, std::string_view lines = "")
    {
        std::istringstream in{std::string(lines)};
        std::string line;
        int number = 0;
        while (std::getline(in, line)) host.AddLine(++number, line);
        const bool result = host.Run(Utf8ToSjis(utf8Script));
        transcript = r.TakeWritten();
        return result;
    }
    bool Has(std::string_view line) const
    {
        return ("\n" + transcript).find("\n" + std::string(line) + "\n") != std::string::npos;
    }
    // The script's writeln lines joined with '|'.
    std::string Written() const
    {
        std::string joined, line;
        std::istringstream out(transcript);
        while (std::getline(out, line))
            if (line.rfind("writeln: ", 0) == 0) joined += (joined.empty() ? "" : "|") + line.substr(9);
        return joined;
    }
    static UserDialogPool& Pool() { return TheUserDialogPool(); }

    ReplayFixture r;
    ReplayScriptHost host{r.Session()};
    std::string transcript;
};

std::string U(const std::string& sjis) { return SjisToUtf8(sjis); }

TEST(UserDialog, LabelsCountFromInitDlgAndThePoolEnds)
{
    DialogRun d;
    d.Run("begin AddLabel(1, 2, 3, 4, 'x'); InitDlg; AddLabel(300, 100, 40, 16, '半径'); AddLabel(8, 8, 20, 16, 'b') end.");
    const UserDialogPool& p = DialogRun::Pool();
    EXPECT_EQ(U(p.labels[0].text), "半径");
    EXPECT_EQ(p.labels[0].left, 300);
    EXPECT_TRUE(p.labels[0].visible);
    EXPECT_EQ(p.labels[1].text, "b");
    EXPECT_FALSE(p.labels[2].visible);
    EXPECT_EQ(p.labels[2].text, ""); // InitDlg empties the captions
    EXPECT_EQ(TheScriptRun().LabelCount, 2);
    // A 21st label, an edit number outside 1..20: a beep each, nothing placed. A check box outside
    // 1..10 is ignored without one, and reads unchecked.
    d.Run("var i: Integer; begin InitDlg; for i := 1 to 21 do AddLabel(i, 0, 5, 5, 'l') end.");
    EXPECT_TRUE(d.Has("beep"));
    EXPECT_EQ(p.labels[19].left, 20);
    d.Run("begin AddEdit(0, 1, 1, 1, 1, 'a') end.");
    EXPECT_TRUE(d.Has("beep"));
    d.Run("begin AddEdit(21, 1, 1, 1, 1, 'a') end.");
    EXPECT_TRUE(d.Has("beep"));
    d.Run("begin AddCheckBox(11, 1, 1, True, 'a'); Writeln(IntToStr(Ord(CheckBoxChecked(11)))) end.");
    EXPECT_FALSE(d.Has("beep"));
    EXPECT_EQ(d.Written(), "0");
}

TEST(UserDialog, ShowDlgLaysOutTheDialogAndAnswers)
{
    DialogRun d;
    // OK, then Cancel and the close box (both answer cancel): false, and the run goes on.
    EXPECT_TRUE(d.Run("begin if ShowDlg(300, 200, 'c') then Writeln('ok'); if not ShowDlg(400, 250, 'd') then "
                      "Writeln('no') end.",
                      "dialog ok\ndialog cancel"));
    EXPECT_EQ(d.Written(), "ok|no");
    EXPECT_TRUE(d.Has("dialog: ＺＲＣＡＤスクリプター　c 300x200"));
    EXPECT_TRUE(d.Has("ok 100 168"));
    EXPECT_TRUE(d.Has("cancel 200 168"));
    EXPECT_TRUE(d.Has("ok 200 218"));
    const UserDialogPool& p = DialogRun::Pool();
    EXPECT_EQ(U(p.caption), "ＺＲＣＡＤスクリプター　d");
    EXPECT_EQ(p.bevel.width, 384);
    EXPECT_EQ(p.bevel.height, 200);
    d.Run("begin ShowDlg(300, 200, 'c') end.", "dialog ok");
    EXPECT_EQ(p.bevel.width, 284);
    EXPECT_EQ(p.bevel.height, 150);
    EXPECT_EQ(p.clientWidth, 300);
    // The run start hid the pool: no control is listed.
    EXPECT_FALSE(d.transcript.find("\nedit ") != std::string::npos);
}

TEST(UserDialog, EditsAndCheckBoxesKeepTheirStateAcrossRuns)
{
    DialogRun d;
    d.Run("begin InitDlg; AddEdit(3, 60, 24, 50, 21, ''); AddCheckBox(2, 8, 60, False, 'ab寸'); ShowDlg(300, 200, 'x') "
          "end.",
          "dialog ok edit 3 12.5 check 2 on");
    EXPECT_TRUE(d.Has("edit 3 60 24 50 21 0"));
    EXPECT_TRUE(d.Has("check 2 8 60 45 off ab寸"));
    // A later run: the text typed and the state set stay; an empty ini keeps the text.
    d.Run("begin AddEdit(3, 60, 24, 50, 21, ''); AddCheckBox(2, 8, 60, CheckBoxChecked(2), 'ab寸'); "
          "Writeln(GetDlgText(3) + '|' + GetDlgText(21) + '|' + GetDlgText(0) + '.'); ShowDlg(300, 200, 'x') end.",
          "dialog cancel edit 3 7");
    EXPECT_EQ(d.Written(), "12.5||.");
    EXPECT_TRUE(d.Has("edit 3 60 24 50 21 12.5"));
    EXPECT_TRUE(d.Has("check 2 8 60 45 on ab寸"));
    EXPECT_EQ(DialogRun::Pool().edits[2].text, "7"); // what was typed stays, even after Cancel
    d.Run("begin AddEdit(3, 60, 24, 50, 21, 'ini'); Writeln(GetDlgText(3)) end.");
    EXPECT_EQ(d.Written(), "ini");
}

TEST(UserDialog, ImagesComeFromTheScriptFolder)
{
    DialogRun d;
    const std::filesystem::path folder = ProgramFolder(Folder::Script);
    QImage picture(12, 7, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString((folder / "x.bmp").string()), "BMP"));
    std::ofstream(folder / "bad.bmp") << "not a picture";

    // Missing: the message with the path, the counter kept.
    d.Run("begin AddImage(1, 2, 'none.bmp'); Writeln(IntToStr(1)) end.");
    EXPECT_TRUE(d.Has("box: ファイル " + (folder / "none.bmp").string() + " が見つかりません。"));
    EXPECT_EQ(TheScriptRun().ImageCount, 0);
    // A name leading out of the folder is looked up inside it.
    d.Run("begin AddImage(5, 6, '../x.bmp'); ShowDlg(300, 200, 'p') end.", "dialog ok");
    EXPECT_TRUE(d.Has("image 1 5 6 " + (folder / "x.bmp").string()));
    EXPECT_EQ(TheScriptRun().ImageCount, 1);
    EXPECT_EQ(DialogRun::Pool().images[0].width, 12);
    EXPECT_EQ(DialogRun::Pool().images[0].height, 7);
    // A file that is no picture ends the run.
    EXPECT_FALSE(d.Run("begin AddImage(5, 6, 'bad.bmp'); Writeln('after') end."));
    EXPECT_EQ(d.Written(), "");
    EXPECT_EQ(U(TheScriptRun().StatusText), " 画像を読み込めません: " + (folder / "bad.bmp").string());
}

} // namespace
