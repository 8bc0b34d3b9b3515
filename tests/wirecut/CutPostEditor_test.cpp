// The post editor's logic: what it shows, what it stores on a condition change and on each save,
// and what a failed load or save leaves.
#include "wirecut/CutPostEditor.h"

#include "tests/support/ScriptedServices.h"
#include "tests/support/TestHome.h"
#include "wirecut/CutPostFile.h"
#include "WireCutTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh home folder, scripted services, a default post record and job state; the
// editor is built over post and job, so tests read what it stores straight from post and the
// chosen condition from job.
class CutPostEditorTest : public ::testing::Test {
protected:
    TestHome home;
    ScopedServices scoped;
    CutPostRecord post;
    CamJobState job;
    // Members are initialised in declaration order, so post and job exist before the editor is
    // built from them, and home exists before folder uses its root.
    CutPostEditor editor{post, job};
    fs::path folder = home.Root() / "POST";

    // Only POST is created; saves under NOWHERE, used by the unwritable-file test, fail because
    // that folder is never made.
    CutPostEditorTest() { fs::create_directories(folder); }

    std::string Path(const char* name) const { return (folder / name).string(); }
    // Reads a saved file back with the magic checked; EXPECT rather than ASSERT lets a failed read
    // report the file name and still return a default record.
    CutPostRecord Saved(const char* name)
    {
        CutPostRecord r;
        EXPECT_EQ(ReadCutPostFile(Path(name), r, true), CutPostLoad::Loaded) << name;
        return r;
    }
    // Keeps only the texts, in the order the services received them, so a test can compare the
    // whole list of shown messages at once.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& m : scoped.services.messages) texts.push_back(m.text);
        return texts;
    }
};

TEST_F(CutPostEditorTest, NewPostSavedAtOnceHoldsTheFallbacks)
{
    // A new post shows its defaults: condition 1 of 10 (index 0), float-round item 1, and a stop
    // length typed as 0, which is outside its range and so is stored as the fallback 1.
    editor.NewCutPost(Path("NEW.CUT"));
    EXPECT_EQ(editor.Caption, Path("NEW.CUT"));
    EXPECT_EQ(editor.No, "条件:1");
    EXPECT_EQ(editor.FloatRoundItem, 1);
    EXPECT_EQ(editor.Real("ParmStopLength"), "0");
    ASSERT_TRUE(editor.OkBtnClick());
    // The file holds exactly one record, kCutPostSize bytes and nothing more.
    EXPECT_EQ(fs::file_size(Path("NEW.CUT")), kCutPostSize);
    const CutPostRecord r = Saved("NEW.CUT");
    const double ok[] = {r.ParmStopLength, r.ParmStartAngl, r.ParmAutoMaxDia, r.ParmApDlt,
                         r.ParmOverCut,    r.ParmCoreHoleSize, r.ParmCoreStep, r.ParmCoreThick};
    // These are the fallbacks in the order of CutPostReals(), whose names label any failing index;
    // float-round item 1 is stored as 3 digits and extension item 0 as 0.
    const double expected[] = {1, 0, 10, 5, 0, 3, 5, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ok[i], expected[i]) << CutPostReals()[i].name;
    EXPECT_EQ(r.ParmFloatRound, 3);
    EXPECT_EQ(r.ParmExt, 0);

    // "別名保存" uses higher lower bounds for three of them.
    editor.NewCutPost(Path("NEW.CUT"));
    // The scripted chooser hands the next queued path to Save As; ASNEW.CUT does not exist yet, so
    // no overwrite question comes.
    scoped.services.files.push_back(Path("ASNEW.CUT"));
    ASSERT_TRUE(editor.SaveAsClick());
    const CutPostRecord s = Saved("ASNEW.CUT");
    EXPECT_EQ(s.ParmOverCut, 1);
    EXPECT_EQ(s.ParmCoreThick, 1);
    EXPECT_EQ(s.ParmCoreHoleSize, 3);
    EXPECT_EQ(s.ParmStopLength, 1);
    // Neither save showed a message, even where a typed value was replaced by its fallback.
    EXPECT_TRUE(scoped.services.messages.empty());
}

// Each row gives the typed text and the value stored. "20" and "1e999" are out of range, and "abc"
// and "" hold no number, so all four store the fallback 1. A leading space and trailing letters
// are read past, giving 10 and 2.5.
TEST_F(CutPostEditorTest, TypedRealsOutsideTheirRangeTakeTheFallback)
{
    struct {
        const char* text;
        double stored;
    } const cases[] = {{"20", 1}, {"abc", 1}, {"0.1", 0.1}, {" 10", 10}, {"2.5mm", 2.5}, {"", 1}, {"1e999", 1}};
    editor.NewCutPost(Path("R.CUT"));
    for (const auto& c : cases) {
        editor.Real("ParmStopLength") = c.text;
        // FullStore(Ok) applies the OK button's ranges; each case reads the result straight from
        // post.
        editor.FullStore(CutPostSave::Ok);
        EXPECT_EQ(post.ParmStopLength, c.stored) << c.text;
    }
    // Other fields have their own ranges and fallbacks: 0.005 is refused for the core step and
    // stored as 5, and 1.5 is refused for the core thickness and stored as 0.1.
    editor.Real("ParmCoreStep") = "0.005";
    editor.Real("ParmCoreThick") = "1.5";
    editor.FullStore(CutPostSave::Ok);
    EXPECT_EQ(post.ParmCoreStep, 5);
    EXPECT_EQ(post.ParmCoreThick, 0.1);
}

// Block lines go one to a slot of 64 usable bytes. The empty middle line takes a slot of its own,
// 70 L's keep 64, and a sixth line has no slot because a condition has five. A two-byte character
// that would end past byte 64 is left out.
TEST_F(CutPostEditorTest, BlocksAreStoredLineByLine)
{
    editor.NewCutPost(Path("B.CUT"));
    const std::string seventy(70, 'L');
    editor.Blocks[0] = "X\n\nY";
    editor.Blocks[1] = seventy + "\n2\n3\n4\n5\nsixth";
    editor.Blocks[2] = std::string(63, 'a') + "あ";
    editor.Name = "鋼材";
    editor.TrackBar = 1;
    // Moving the trackbar stores the shown condition 0 into post and then shows condition 1, which
    // is empty.
    editor.TrackBarChange();
    EXPECT_EQ(SlotText(post.ParmA[0][0]), "X");
    EXPECT_EQ(SlotText(post.ParmA[0][1]), "");
    EXPECT_EQ(SlotText(post.ParmA[0][2]), "Y");
    EXPECT_EQ(SlotText(post.ParmB[0][0]), seventy.substr(0, 64));
    EXPECT_EQ(SlotText(post.ParmB[0][4]), "5");
    EXPECT_EQ(SlotText(post.ParmC[0][0]), std::string(63, 'a'));
    // The name is stored in the slot's byte encoding, so its bytes differ from the typed text.
    EXPECT_EQ(SlotText(post.Name[0]), "\x8D\x7C\x8D\xDE");
    EXPECT_EQ(editor.Blocks[0], "");
    EXPECT_EQ(editor.Name, "");

    // Going back shows what post holds for condition 0, name included.
    editor.TrackBar = 0;
    editor.TrackBarChange();
    EXPECT_EQ(editor.Blocks[0], "X\nY"); // the empty line closes up
    EXPECT_EQ(editor.Name, "鋼材");
}

// The condition buttons store the shown condition, step the trackbar by one, relabel No as index
// plus one and set job.CutCondition to the index. The reals and switches exist once per post, not
// once per condition, so they are not reloaded.
TEST_F(CutPostEditorTest, ConditionButtonsKeepWhatWasTyped)
{
    editor.NewCutPost(Path("C.CUT"));
    editor.Name = "one";
    editor.Blocks[6] = "G-line";
    editor.Real("ParmStopLength") = "2.5";
    editor.Switch("ParmG92") = true;
    editor.RightBtnClick();
    EXPECT_EQ(editor.No, "条件:2");
    EXPECT_EQ(job.CutCondition, 1);
    EXPECT_EQ(editor.Name, "");
    EXPECT_EQ(editor.Blocks[6], "");
    EXPECT_EQ(editor.Real("ParmStopLength"), "2.5"); // options stay as typed until a save
    EXPECT_TRUE(editor.Switch("ParmG92"));
    // Back at condition 0, the name and block stored by the right click are shown again.
    editor.LeftBtnClick();
    EXPECT_EQ(editor.No, "条件:1");
    EXPECT_EQ(editor.Name, "one");
    EXPECT_EQ(editor.Blocks[6], "G-line");

    // At either end the buttons change nothing.
    editor.LeftBtnClick();
    EXPECT_EQ(editor.TrackBar, 0);
    EXPECT_EQ(editor.No, "条件:1");
    // Twelve clicks from index 0 stop at index 9, the last of the ten conditions; the extra clicks
    // change nothing.
    for (int i = 0; i < 12; ++i) editor.RightBtnClick();
    EXPECT_EQ(editor.TrackBar, 9);
    EXPECT_EQ(editor.No, "条件:10");
    EXPECT_EQ(job.CutCondition, 9);
    // A trackbar "change" to where it already is stores nothing.
    editor.Name = "typed";
    editor.TrackBarChange();
    EXPECT_EQ(SlotText(post.Name[9]), "");
}

// Loading resets the job to condition 0 and shows that condition, the reals as text, and the
// switches and combo items from the file.
TEST_F(CutPostEditorTest, LoadShowsThePostAndSavesItBackUnchanged)
{
    const CutPostRecord sample = SamplePost();
    ASSERT_TRUE(WriteCutPostFile(Path("SAMPLE.CUT"), sample));
    // A nonzero condition beforehand makes the reset to 0 visible.
    job.CutCondition = 5;
    ASSERT_TRUE(editor.LoadCutPost(Path("SAMPLE.CUT")));
    EXPECT_EQ(job.CutCondition, 0);
    EXPECT_EQ(editor.Caption, Path("SAMPLE.CUT"));
    EXPECT_EQ(editor.Name, "SKD11 t=20");
    EXPECT_EQ(editor.Blocks[0], "G92X0Y0\nM98P0001");
    EXPECT_EQ(editor.Option2, "M01");
    EXPECT_EQ(editor.Real("ParmStopLength"), "1.5");
    EXPECT_EQ(editor.Real("ParmCoreStep"), "0.05");
    EXPECT_TRUE(editor.Switch("ParmCenterOnly"));
    EXPECT_FALSE(editor.Switch("ParmArcIn"));
    EXPECT_EQ(editor.FloatRoundItem, 2);
    EXPECT_EQ(editor.ExtItem, 2);
    editor.TrackBar = 2;
    editor.TrackBarChange();
    EXPECT_EQ(editor.Name, "鋼 30");
    EXPECT_EQ(editor.Blocks[6], "M02");

    // Nothing was edited, so storing conditions 0 and 2 and all options back must give the
    // sample's bytes again; -1 means no byte differs.
    ASSERT_TRUE(editor.OkBtnClick());
    EXPECT_EQ(FirstDifference(ReadBytes(Path("SAMPLE.CUT")), sample), -1);
}

// There are three refused files: MISSING does not exist, SHORT lacks the record's last byte, and
// OLD has a byte changed inside its 16-byte magic. Each refusal shows exactly one message, beeps
// once, and leaves post, caption and typed name as they were.
TEST_F(CutPostEditorTest, FailedLoadChangesNothing)
{
    const CutPostRecord sample = SamplePost();
    const auto bytes = EncodeCutPost(sample);
    std::string image(bytes.begin(), bytes.end());
    WriteBytes(folder / "SHORT.CUT", image.substr(0, kCutPostSize - 1));
    image[12] = '3';
    WriteBytes(folder / "OLD.CUT", image);
    CutPostRecord zero = sample;
    zero.ParmFloatRound = 0;
    ASSERT_TRUE(WriteCutPostFile(Path("ZERO.CUT"), zero));

    editor.NewCutPost(Path("FIRST.CUT"));
    editor.Name = "typed";
    // Encoded after the typing, while the typed name is not yet in post, so the comparisons below
    // also show that a failed load stored nothing.
    const auto before = EncodeCutPost(post);
    struct {
        const char* name;
        const char* message;
    } const cases[] = {{"MISSING.CUT", "ファイルが開けません。"},
                       {"OLD.CUT", "ポストのバージョンが異なります。"},
                       {"SHORT.CUT", "ポストのバージョンが異なります。"}};
    for (const auto& c : cases) {
        scoped.services.messages.clear();
        // Beeps accumulate across cases, so each load is checked against the count taken just
        // before it.
        const int beeps = scoped.services.beeps;
        EXPECT_FALSE(editor.LoadCutPost(Path(c.name))) << c.name;
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(scoped.services.beeps, beeps + 1);
        EXPECT_EQ(EncodeCutPost(post), before) << c.name;
        EXPECT_EQ(editor.Caption, Path("FIRST.CUT"));
        EXPECT_EQ(editor.Name, "typed");
    }
    // A stored float-round count of 0 is shown as item 1, and post holds 3 after the load.
    ASSERT_TRUE(editor.LoadCutPost(Path("ZERO.CUT")));
    EXPECT_EQ(post.ParmFloatRound, 3);
    EXPECT_EQ(editor.FloatRoundItem, 1);
}

// Values outside what the editor offers still load, but they show as defaults and are stored as
// such by the next full store.
TEST_F(CutPostEditorTest, ValuesTheEditorDoesNotOfferShowAsDefaults)
{
    CutPostRecord odd = SamplePost();
    odd.ParmFloatRound = 9;
    odd.ParmExt = 7;
    odd.ParmG92 = 2; // any byte but 0 is "on"
    odd.ParmStartAngl = std::bit_cast<double>(0x7FF8000000000001ull);
    ASSERT_TRUE(WriteCutPostFile(Path("ODD.CUT"), odd));
    ASSERT_TRUE(editor.LoadCutPost(Path("ODD.CUT")));
    EXPECT_EQ(post.ParmFloatRound, 9); // the load itself keeps what is stored
    EXPECT_EQ(editor.FloatRoundItem, 1);
    EXPECT_EQ(editor.ExtItem, 0);
    EXPECT_TRUE(editor.Switch("ParmG92"));
    // The full store replaces 9 with 3, 7 with 0, and the "on" byte 2 with 1.
    editor.FullStore(CutPostSave::Ok);
    EXPECT_EQ(post.ParmFloatRound, 3);
    EXPECT_EQ(post.ParmExt, 0);
    EXPECT_EQ(post.ParmG92, 1);
    EXPECT_EQ(editor.Real("ParmStartAngl"), "nan");
    EXPECT_EQ(post.ParmStartAngl, 0); // no number reads as 0, which lies in the range
}

// Save As writes to the chosen path as typed, case included, and the caption follows it.
TEST_F(CutPostEditorTest, SaveAsWritesWhereTheUserChose)
{
    editor.NewCutPost(Path("FIRST.CUT"));
    editor.Name = "abc";
    scoped.services.files.push_back(Path("abc.cut"));
    ASSERT_TRUE(editor.SaveAsClick());
    EXPECT_TRUE(fs::exists(folder / "abc.cut"));
    EXPECT_FALSE(fs::exists(folder / "ABC.CUT"));
    EXPECT_EQ(editor.Caption, Path("abc.cut"));
    EXPECT_EQ(SlotText(Saved("abc.cut").Name[0]), "abc");

    // A name without an extension gets ".CUT".
    scoped.services.files.push_back(Path("plain"));
    ASSERT_TRUE(editor.SaveAsClick());
    EXPECT_TRUE(fs::exists(folder / "plain.CUT"));

    // An existing file answered No: nothing written, the caption stays.
    editor.Name = "changed";
    scoped.services.files.push_back(Path("abc.cut"));
    // The file exists, so the overwrite question comes first; the scripted answer No stops the
    // save.
    scoped.services.answers.push_back(MsgResult::No);
    EXPECT_FALSE(editor.SaveAsClick());
    EXPECT_EQ(scoped.services.messages.back().text, Path("abc.cut") + "  上書きしますか？");
    EXPECT_EQ(SlotText(Saved("abc.cut").Name[0]), "abc");
    // The caption keeps the last path saved to, plain.CUT.
    EXPECT_EQ(editor.Caption, Path("plain.CUT"));

    // Cancelled chooser: nothing at all.
    const std::size_t messages = scoped.services.messages.size();
    EXPECT_FALSE(editor.SaveAsClick());
    EXPECT_EQ(scoped.services.messages.size(), messages);
}

// OK stores the fields into post before writing, so after the open failure post still holds the
// typed name.
TEST_F(CutPostEditorTest, UnwritableFileIsReported)
{
    editor.NewCutPost((home.Root() / "NOWHERE" / "X.CUT").string());
    editor.Name = "kept";
    EXPECT_FALSE(editor.OkBtnClick());
    EXPECT_EQ(Messages(), std::vector<std::string>{"ファイルが開けません"});
    EXPECT_EQ(SlotText(post.Name[0]), "kept"); // the post holds what was stored

    // A directory named like a post exists, so Save As asks to overwrite; after Yes the write
    // fails and the caption keeps the earlier path.
    fs::create_directory(folder / "DIR.CUT");
    scoped.services.files.push_back(Path("DIR.CUT"));
    scoped.services.answers.push_back(MsgResult::Yes);
    EXPECT_FALSE(editor.SaveAsClick());
    EXPECT_EQ(scoped.services.messages.back().text, "ファイルが開けません");
    EXPECT_EQ(editor.Caption, (home.Root() / "NOWHERE" / "X.CUT").string());
}

// Items are separated by commas, and "a … b" expands from a to b in steps of b's last decimal
// place: 0.05 … 0.09 steps by 0.01 and 0.1 … 0.3 by 0.1. Items are kept as written ("1.0"), and a
// trailing comma leaves an empty last item.
TEST(CutComboItems, RangesStepByTheirLastDigit)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(CutComboItems("0, 45, 90"), (V{"0", "45", "90"}));
    EXPECT_EQ(CutComboItems("1 … 5"), (V{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(CutComboItems("0.05 … 0.09, 0.1 … 0.3, 1.0, "), (V{"0.05", "0.06", "0.07", "0.08", "0.09", "0.1", "0.2", "0.3", "1.0", ""}));
    const V stop = CutComboItems(CutPostReals()[0].list);
    // The counts fit 0.1 … 0.9 (9 items) followed by 1.0 … 5.0 in steps of 0.1 (41 items), with
    // 1.0 at index 9.
    ASSERT_EQ(stop.size(), 9u + 41u);
    EXPECT_EQ(stop.front(), "0.1");
    EXPECT_EQ(stop[9], "1.0");
    EXPECT_EQ(stop.back(), "5.0");
}

} // namespace
