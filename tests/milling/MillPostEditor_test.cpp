// The milling post editor's logic: what it stores, what a load or a new post shows, and what
// each save writes (or leaves).
#include "milling/MillPostEditor.h"

#include "MillTestSupport.h"
#include "milling/MillPostFile.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class MillPostEditorTest : public MillTest {
protected:
    MillPostRecord& post = TheMillPost();
    MillPostEditor editor{post};

    std::unique_ptr<MillPostRecord> Saved(const char* name) const
    {
        auto r = std::make_unique<MillPostRecord>();
        EXPECT_EQ(ReadMillPostFile(Path(name), *r), MillPostLoad::Loaded) << name;
        return r;
    }
};

TEST_F(MillPostEditorTest, StoresBlocksMaterialsAndReals)
{
    editor.NewMillPost(Path("A.MIL"));
    editor.Blocks[0] = "G90\n\nG17";
    editor.Blocks[1] = std::string(70, 'X') + "\nA\nB\nC\nD\nE";
    editor.Mat[0] = std::string(63, 'M') + "あ";
    editor.Real("ApHight") = "abc";
    editor.Real("InitZ") = "0.5";
    editor.Real("StndThick") = "200";
    editor.StoreMillPostDialog();
    EXPECT_TRUE(HasMillPostMagic(post));
    EXPECT_EQ(SlotText(post.ParmA[0]), "G90");
    EXPECT_EQ(SlotText(post.ParmA[1]), "");
    EXPECT_EQ(SlotText(post.ParmA[2]), "G17");
    EXPECT_EQ(SlotText(post.ParmB[0]), std::string(64, 'X'));
    EXPECT_EQ(SlotText(post.ParmB[4]), "D"); // lines after the fifth are dropped
    EXPECT_EQ(SlotText(post.Mat[0]), std::string(63, 'M')); // no half character
    EXPECT_EQ(post.ApHight, 100);
    EXPECT_EQ(post.InitZ, 100);
    EXPECT_EQ(post.StndThick, 0.5);

    // The empty line closes up when the post is shown again.
    ASSERT_TRUE(editor.SaveEndBtnClick());
    MillPostEditor again{post};
    ASSERT_EQ(again.OpenMillPost(Path("A.MIL")), 1);
    EXPECT_EQ(again.Blocks[0], "G90\nG17");
    EXPECT_EQ(again.Real("StndThick"), "0.5");
    EXPECT_EQ(again.Caption, Path("A.MIL"));
}

// A text code page 932 cannot hold beeps and leaves its slot as it was.
TEST_F(MillPostEditorTest, TextsWithoutShiftJisAreNotStored)
{
    editor.NewMillPost(Path("A.MIL"));
    editor.StoreMillPostDialog();
    editor.Mat[1] = "€uro😀";
    editor.Blocks[3] = "G91\n😀";
    editor.StoreMillPostDialog();
    EXPECT_EQ(SlotText(post.Mat[1]), "SKD11");
    EXPECT_EQ(SlotText(post.ParmD[0]), "G91");
    EXPECT_EQ(SlotText(post.ParmD[1]), "");
    EXPECT_EQ(scoped.services.beeps, 2);
}

TEST_F(MillPostEditorTest, NewPostShowsTheDefaultsAndClearsTheTables)
{
    post.Tools[3].ToolType = 2;
    StoreSlotText(post.Processes[7].ProcName, "OLD");
    post.Reserved1668[0] = 9;
    editor.Switch("ContROut") = true;
    editor.NewMillPost(Path("N.MIL"));
    EXPECT_EQ(editor.Blocks, (std::array<std::string, 4>{"%", "M30\n%", "M06\nTOOL", "G91G00G30Y0Z0M19"}));
    EXPECT_EQ(editor.Mat, (std::array<std::string, 5>{"SS410", "SKD11", "SUS304", "AL", "FC250"}));
    EXPECT_EQ(editor.Reals, (std::array<std::string, 3>{"100.0", "5.0", "0.5"}));
    EXPECT_TRUE(editor.Switch("FloatOut") && editor.Switch("ToolOptimize") && editor.Switch("SeqnNo"));
    EXPECT_FALSE(editor.Switch("ONo") || editor.Switch("G43M01") || editor.Switch("ROut"));
    EXPECT_TRUE(editor.Switch("ContROut")); // untouched
    EXPECT_EQ(editor.FloatRoundItem, 1);
    EXPECT_EQ(post.Tools[3].ToolType, 255);
    EXPECT_EQ(SlotText(post.Processes[7].ProcName), "");
    ASSERT_TRUE(editor.SaveEndBtnClick());
    const auto saved = Saved("N.MIL");
    EXPECT_EQ(saved->ContROut, 1);
    EXPECT_EQ(saved->Reserved1668[0], 9); // reserved bytes are written as held
    EXPECT_EQ(saved->FloatRound, 3);
}

TEST_F(MillPostEditorTest, FailedLoads)
{
    const std::string sample = SampleMillBytes();
    WriteBytes(Path("SHORT.MIL"), sample.substr(0, kMillPostSize - 1));
    std::string old = sample;
    old[14] = '3';
    WriteBytes(Path("OLD.MIL"), old);
    editor.NewMillPost(Path("FIRST.MIL"));
    editor.Mat[0] = "typed";

    EXPECT_EQ(editor.OpenMillPost(Path("MISSING.MIL")), -1);
    EXPECT_EQ(editor.Caption, Path("FIRST.MIL"));
    EXPECT_EQ(editor.Mat[0], "typed");
    for (const char* name : {"SHORT.MIL", "OLD.MIL"}) {
        editor.Mat[0] = "typed";
        EXPECT_EQ(editor.OpenMillPost(Path(name)), 0) << name;
        EXPECT_EQ(editor.Caption, Path(name));
        EXPECT_EQ(editor.SavePath, Path(name));
        EXPECT_EQ(editor.Mat[0], "SS410") << name; // a new post under that name
    }
    EXPECT_EQ(Messages(), (std::vector<std::string>{"ファイルが開けません", "バージョンが違います", "バージョンが違います"}));
}

// A post loaded and saved unchanged is written back byte for byte; odd stored values show as the
// editor's first items.
TEST_F(MillPostEditorTest, LoadedPostSavesUnchanged)
{
    const std::string fixture = std::string(ZR_FIXTURES) + "/post/SAMPLE.MIL";
    fs::copy_file(fixture, Path("S.MIL"));
    ASSERT_EQ(editor.OpenMillPost(Path("S.MIL")), 1);
    EXPECT_EQ(editor.Mat[0], "鋼材");
    EXPECT_EQ(editor.Blocks[0], "%\nO1000");
    EXPECT_EQ(editor.Real("ApHight"), "5");
    EXPECT_EQ(editor.FloatRoundItem, 2);
    EXPECT_EQ(editor.ExtItem, 2);
    EXPECT_EQ(editor.AtcModeItem, 1);
    ASSERT_TRUE(editor.SaveEndBtnClick());
    EXPECT_EQ(ReadBytes(Path("S.MIL")), ReadBytes(fixture));

    WriteBytes(Path("ODD.MIL"), SampleMillBytes()); // AtcMode 7, digit count 0
    ASSERT_EQ(editor.OpenMillPost(Path("ODD.MIL")), 1);
    EXPECT_EQ(editor.AtcModeItem, 0);
    EXPECT_EQ(editor.FloatRoundItem, 1);
}

TEST_F(MillPostEditorTest, SaveAsThenSaveEnd)
{
    editor.NewMillPost(Path("A.MIL"));
    editor.ForgetSavePath();
    EXPECT_EQ(editor.Caption, "ミーリングポスト編集");
    // Without a file "保存終了" asks for one; cancelled, the editor stays open and writes nothing.
    EXPECT_FALSE(editor.SaveEndBtnClick());
    EXPECT_FALSE(fs::exists(Path("A.MIL")));

    scoped.services.files.push_back(Path("new.mil"));
    ASSERT_TRUE(editor.SaveAsClick());
    EXPECT_EQ(editor.Caption, Path("new.mil"));
    const std::string first = ReadBytes(Path("new.mil"));
    ASSERT_TRUE(editor.SaveEndBtnClick()); // now to the file saved as
    EXPECT_EQ(ReadBytes(Path("new.mil")), first);
    editor.Real("InitZ") = "250";
    scoped.services.files.push_back(Path("other.mil"));
    ASSERT_TRUE(editor.SaveAsClick());
    ASSERT_TRUE(editor.SaveEndBtnClick());
    EXPECT_EQ(ReadBytes(Path("other.mil")).size(), kMillPostSize);
    EXPECT_EQ(Saved("other.mil")->InitZ, 250);
    EXPECT_EQ(Saved("new.mil")->InitZ, 100);

    // Replacing an existing file is confirmed first; No writes nothing.
    scoped.services.files.push_back(Path("new.mil"));
    scoped.services.answers.push_back(MsgResult::No);
    EXPECT_FALSE(editor.SaveAsClick());
    EXPECT_EQ(scoped.services.messages.back().text, Path("new.mil") + "  上書きしますか？");
    EXPECT_EQ(Saved("new.mil")->InitZ, 100);
    EXPECT_EQ(editor.Caption, Path("other.mil"));

    // A file that cannot be written: its message, and "保存終了" still closes.
    fs::create_directory(Path("D.MIL"));
    scoped.services.files.push_back(Path("D.MIL"));
    EXPECT_FALSE(editor.SaveAsClick());
    EXPECT_EQ(scoped.services.messages.back().text, "ファイルが開けません");
    MillPostEditor blocked{post};
    blocked.NewMillPost(Path("D.MIL"));
    EXPECT_TRUE(blocked.SaveEndBtnClick());
    EXPECT_EQ(scoped.services.messages.back().text, "保存に失敗しました");
}

// The main window's way in: a chosen file is loaded, a new name started after Yes, and after No
// the editor is shown without a file to save to.
TEST_F(MillPostEditorTest, OpeningForEditing)
{
    WriteBytes(Path("P.MIL"), SampleMillBytes());
    EXPECT_FALSE(OpenMillPostForEditing(editor)); // cancelled
    scoped.services.files.push_back(Path("P.MIL"));
    ASSERT_TRUE(OpenMillPostForEditing(editor));
    EXPECT_EQ(editor.SavePath, Path("P.MIL"));
    EXPECT_EQ(editor.Blocks[0], "%");

    scoped.services.files.push_back(Path("NEW"));
    ASSERT_TRUE(OpenMillPostForEditing(editor));
    EXPECT_EQ(scoped.services.messages.back().text, Path("NEW.MIL") + "  新規作成ですか。");
    EXPECT_EQ(editor.SavePath, Path("NEW.MIL"));

    scoped.services.files.push_back(Path("NO.MIL"));
    scoped.services.answers.push_back(MsgResult::No);
    ASSERT_TRUE(OpenMillPostForEditing(editor));
    EXPECT_EQ(editor.SavePath, "");
    EXPECT_EQ(editor.Caption, "ミーリングポスト編集");
    EXPECT_EQ(editor.Blocks[0], "%"); // the controls as they were
}

} // namespace
