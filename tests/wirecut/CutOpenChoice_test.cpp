// The post and condition selection that begins a wire-cut job.
#include "wirecut/CutOpenChoice.h"

#include "engine/InputBox.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/TestHome.h"
#include "WireCutTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh home folder with a POST folder under it, scripted services (messages and
// beeps), and a choice built on `post` and `job`, so what the choice does shows up in those two
// members.
class CutOpenChoiceTest : public ::testing::Test {
protected:
    TestHome home;
    ScopedServices scoped;
    CutPostRecord post = OtherPost();
    CamJobState job;
    // Members are built in declaration order, so `post` and `job` must stay above this line: the
    // choice takes them in its constructor.
    CutOpenChoice choice{post, job};
    fs::path folder = home.Root() / "POST";

    CutOpenChoiceTest() { fs::create_directories(folder); }
    // Encodes the record and writes it under the given name in the POST folder, as a post file the
    // choice can list and load.
    void Write(const char* name, const CutPostRecord& r)
    {
        const auto b = EncodeCutPost(r);
        WriteBytes(folder / name, std::string(b.begin(), b.end()));
    }
};

// Only regular files with a .cut extension, in any case, are listed, sorted by name ("a.cut"
// before "b.CUT"); the text file and the directory named like a post are skipped. Showing the form
// also clears the left-over text, the material index and every condition name.
TEST_F(CutOpenChoiceTest, ListsThePostFilesOfPost)
{
    Write("b.CUT", SamplePost());
    Write("a.cut", SamplePost());
    WriteBytes(folder / "notes.txt", "x");
    fs::create_directory(folder / "dir.cut");
    choice.PostText = "left over";
    choice.MaterialIndex = 4;
    choice.FormShow();
    EXPECT_EQ(choice.PostFiles, (std::vector<std::string>{"a.cut", "b.CUT"}));
    EXPECT_EQ(choice.PostText, "");
    EXPECT_EQ(choice.MaterialIndex, 0);
    for (const auto& m : choice.Materials) EXPECT_EQ(m, "");
}

// With no post loaded, OK shows one message, beeps twice, returns false and leaves the job's
// condition at zero.
TEST_F(CutOpenChoiceTest, EmptyFolderOffersNothingAndOkBeeps)
{
    choice.FormShow();
    EXPECT_TRUE(choice.PostFiles.empty());
    EXPECT_FALSE(choice.OKBtnClick());
    ASSERT_EQ(scoped.services.messages.size(), 1u);
    EXPECT_EQ(scoped.services.messages[0].text, "ファイルが開けません。");
    EXPECT_EQ(scoped.services.beeps, 2); // the warning's and the empty condition's
    EXPECT_EQ(job.CutCondition, 0);
}

// Choosing a post stores its name upper-cased in the job, copies the file's record into `post`
// byte for byte and fills the condition names from it. An unnamed condition (index 1) is refused
// with a beep and the job keeps 7 until a named one (index 2) is accepted.
TEST_F(CutOpenChoiceTest, ChoosingAPostOffersItsNamedConditions)
{
    Write("sample.cut", SamplePost());
    job.CutCondition = 7;
    choice.FormShow();
    choice.PostText = "sample.cut";
    choice.CutPostComboChange();
    EXPECT_EQ(job.CutPostName, "SAMPLE.CUT");
    EXPECT_EQ(FirstDifference(std::string(reinterpret_cast<const char*>(EncodeCutPost(post).data()), kCutPostSize),
                              SamplePost()),
              -1);
    EXPECT_EQ(choice.Materials[0], "SKD11 t=20");
    EXPECT_EQ(choice.Materials[1], "");
    EXPECT_EQ(choice.Materials[2], "鋼 30");
    EXPECT_EQ(scoped.services.beeps, 0);

    choice.MaterialIndex = 1; // no name: beep, stays open
    EXPECT_FALSE(choice.OKBtnClick());
    EXPECT_EQ(scoped.services.beeps, 1);
    EXPECT_EQ(job.CutCondition, 7);
    choice.MaterialIndex = 2;
    EXPECT_TRUE(choice.OKBtnClick());
    EXPECT_EQ(job.CutCondition, 2);
    EXPECT_TRUE(scoped.services.messages.empty());
}

TEST_F(CutOpenChoiceTest, NamesAreFoundWithoutRegardToCase)
{
    Write("Sample.Cut", SamplePost());
    choice.PostText = "SAMPLE.CUT";
    choice.CutPostComboChange();
    EXPECT_EQ(choice.Materials[0], "SKD11 t=20");
    choice.MaterialIndex = 0;
    EXPECT_TRUE(choice.OKBtnClick());
    EXPECT_TRUE(scoped.services.messages.empty());
}

// A changed version byte in the magic still loads. A file one byte short, or a missing one, leaves
// `post` as it was and clears all names, with one beep each, yet the job still takes the typed
// name.
TEST_F(CutOpenChoiceTest, OtherVersionsAreReadButShortFilesAreNot)
{
    CutPostRecord old = SamplePost();
    old.Magic[12] = '3';
    Write("OLD.CUT", old);
    choice.PostText = "OLD.CUT";
    choice.CutPostComboChange();
    EXPECT_EQ(choice.Materials[0], "SKD11 t=20");
    EXPECT_EQ(scoped.services.beeps, 0);

    const auto before = EncodeCutPost(post);
    const auto b = EncodeCutPost(OtherPost());
    WriteBytes(folder / "SHORT.CUT", std::string(b.begin(), b.end() - 1));
    for (const char* name : {"SHORT.CUT", "MISSING.CUT"}) {
        choice.PostText = name;
        choice.CutPostComboChange();
        EXPECT_EQ(EncodeCutPost(post), before) << name;
        for (const auto& m : choice.Materials) EXPECT_EQ(m, "") << name;
    }
    EXPECT_EQ(scoped.services.beeps, 2);
    EXPECT_EQ(job.CutPostName, "MISSING.CUT");
}

TEST_F(CutOpenChoiceTest, LongNamesAreCutOnACharacterBoundary)
{
    // 63 ASCII bytes and a two-byte character: the name keeps the 63 bytes, the file its name.
    const std::string name = std::string(60, 'p') + ".cuあ";
    choice.PostText = name;
    choice.CutPostComboChange();
    EXPECT_EQ(job.CutPostName, std::string(60, 'P') + ".CU");
    // Here the 60 bytes and the two-byte character fit, so the character is kept whole rather than
    // dropped.
    const std::string longer = std::string(60, 'q') + "あ";
    choice.PostText = longer;
    choice.CutPostComboChange();
    EXPECT_EQ(job.CutPostName, std::string(60, 'Q') + "\x82\xA0");
}

// Installs the source the input box reads condition names from, then checks that it gives slot 3
// of the program's post. Setting it back to null afterwards keeps it out of later tests.
TEST(CutConditionNames, TheInputBoxListsTheProgramPost)
{
    const ProgramPostEmptiedAfter emptied;
    InstallCutConditionNames();
    StoreSlotText(TheCutPost().Name[3], "\x8D\x7C");
    const auto names = InputListSources().CutConditionNames();
    EXPECT_EQ(names[3], "\x8D\x7C");
    EXPECT_EQ(names[0], "");
    InputListSources().CutConditionNames = nullptr;
}

} // namespace
