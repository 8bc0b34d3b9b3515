// The file side of the drawing windows: new captions, the history, the saving rules (checked
// writes, the overwrite question), the database pack and the deletion of backups.
#include "app/DrawingFiles.h"
#include "app/FileHistory.h"
#include "model/EntityStore.h"
#include "model/StringTable.h"
#include "tests/support/ScriptedServices.h"
#include "platform/base/SettingsStore.h"
#include "tests/model/DrawingFileTest.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <sys/resource.h>

namespace fs = std::filesystem;
using namespace drawingfile_test;

namespace {

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, because
// the stream then reads nothing.
std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces any earlier content with exactly these bytes, so a later Slurp can be compared with
// them byte for byte.
void Spit(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// Each test starts with reset settings, a fully built drawing window marked modified, and a fresh
// DrawingFileState. Its OwnedPath starts empty, so the window owns no file until the test sets one
// or a read or save succeeds.
struct DrawingFilesTest : ::testing::Test {
    TestHome home;
    ScopedServices user;
    DrawingWindow window{1000, StringLimitFor(1000)};
    DrawingFileState state;
    DrawingFilesTest()
    {
        // Settings are reset before BuildEverything, so the drawing is built under the default
        // settings.
        ResetSettings();
        BuildEverything(window);
        // The window starts modified, so a test can check whether a save cleared the flag (0) or
        // left it (1).
        window.Modified = 1;
    }
    fs::path Path(const char* name) const { return home.Root() / name; }
    // Any shown message that contains the overwrite question counts. Clear the messages before a
    // step whose question must be absent.
    bool Asked() const
    {
        for (const auto& m : user.services.messages)
            if (m.text.find("上書きしますか") != std::string::npos) return true;
        return false;
    }
};

} // namespace

TEST(UntitledCaption, CountsTheWindowsOpenBeforeIt)
{
    // The number is the count of windows already open plus one: 0 gives UNTITLE1 and 2 gives
    // UNTITLE3, under the given folder.
    EXPECT_EQ(UntitledCaption("/d/DRAW", 0), "/d/DRAW/UNTITLE1.DG4");
    EXPECT_EQ(UntitledCaption("/d/DRAW", 2), "/d/DRAW/UNTITLE3.DG4");
}

TEST(FileHistory, TheEleventhFileDropsTheOldestAndAKnownFileMovesToTheTop)
{
    FileHistory h;
    // Eleven adds into ten places, newest first, leave F11 at place 0 and F2 at place 9; F1 falls
    // off the end.
    for (int n = 1; n <= 11; ++n) h.Add("/d/F" + std::to_string(n) + ".DG4");
    EXPECT_EQ(h.Places[0], "/d/F11.DG4");
    EXPECT_EQ(h.Places[9], "/d/F2.DG4"); // F1 is gone
    for (const auto& p : h.Places) EXPECT_NE(p, "/d/F1.DG4");

    // F8 moves to the top and the three entries above it shift down one place. F7 and the later
    // entries stay where they were, so nothing is dropped.
    h.Add("/d/F8.DG4"); // at place 3
    EXPECT_EQ((std::vector<std::string>(h.Places.begin(), h.Places.begin() + 5)),
              (std::vector<std::string>{"/d/F8.DG4", "/d/F11.DG4", "/d/F10.DG4", "/d/F9.DG4", "/d/F7.DG4"}));
    EXPECT_EQ(h.Places[9], "/d/F2.DG4");

    // The comparison is case-sensitive, so f8 is a new entry at the top and F8 slides to place 1.
    h.Add("/d/f8.DG4"); // case matters: a new entry
    EXPECT_EQ(h.Places[1], "/d/F8.DG4");
}

TEST(FileHistory, PathsAreKeptInFullAndSurviveTheStore)
{
    FileHistory h;
    // Add returns the path it stored: normalized (the sub/.. pair is removed) and made absolute.
    EXPECT_EQ(h.Add("/d/sub/../A.DG4"), "/d/A.DG4");
    EXPECT_TRUE(fs::path(h.Add("rel/B.DG4")).is_absolute());
    // The caption is the accelerator number followed by the path, with each & doubled so that it
    // shows as a literal character.
    EXPECT_EQ(FileHistory::MenuCaption(3, "/d/R&D.DG4"), "&3 /d/R&&D.DG4");

    MemorySettingsStore store;
    h.Save(store);
    // File_9 is the tenth place, and it is written as empty text rather than skipped.
    EXPECT_EQ(store.ReadText("History", "File_9"), std::string()); // empty places are written too
    FileHistory back;
    back.Load(store);
    EXPECT_EQ(back.Places, h.Places);
}

TEST_F(DrawingFilesTest, AFailedSaveKeepsTheWindowModifiedAndTheOldFileIntact)
{
    // Root may write anywhere, so the failures are made by other means: a folder that is a file,
    // and a disk that is full (a file size limit below the drawing's size).
    const fs::path good = Path("GOOD.DG4");
    const std::string old = "the last good copy";
    Spit(good, old);
    Spit(Path("NOTAFOLDER"), "x");

    struct Case {
        const char* what;
        fs::path target;
        bool diskFull;
    };
    // One case uses a target whose parent is a regular file; the other uses the good file under a
    // 512-byte soft size limit.
    for (const Case& c : {Case{"folder is a file", Path("NOTAFOLDER") / "A.DG4", false},
                          Case{"disk full", good, true}}) {
        SCOPED_TRACE(c.what);
        user.services.messages.clear();
        window.Caption = c.target.string();
        state.OwnedPath = c.target.string();
        // Stays zeroed unless the disk-full case fills it with the current limits.
        rlimit saved{};
        if (c.diskFull) {
            // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending
            // the test process.
            std::signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &saved);
            rlimit small = saved;
            // Only the soft limit is lowered, and it is restored after both saves have run.
            small.rlim_cur = 512;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        // Both kinds of save run under the same failure, and neither may clear Modified or change
        // the Caption.
        const SaveOutcome overwrite = OverwriteSave(window, state);
        const SaveOutcome saveAs = SaveDrawingAs(window, state, c.target.string());
        if (c.diskFull) setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_EQ(overwrite, SaveOutcome::Failed);
        EXPECT_EQ(saveAs, SaveOutcome::Failed);
        EXPECT_EQ(window.Modified, 1);
        EXPECT_EQ(window.Caption, c.target.string());
        ASSERT_FALSE(user.services.messages.empty());
        EXPECT_EQ(user.services.messages.back().text, kSaveFailedMessage);
    }
    // After the disk-full attempts the good file still holds its old bytes.
    EXPECT_EQ(Slurp(good), old);
    for (const auto& e : fs::directory_iterator(home.Root())) // no temporary file is left
        EXPECT_TRUE(e.path().filename() == "GOOD.DG4" || e.path().filename() == "NOTAFOLDER") << e.path();
}

TEST_F(DrawingFilesTest, OverwriteAsksOnlyForAFileThisWindowDidNotReadOrWrite)
{
    // An UNTITLE file left from an earlier run under the caption of a new drawing.
    const fs::path earlier = Path("UNTITLE1.DG4");
    Spit(earlier, "an earlier drawing");
    // The file exists, but state.OwnedPath is empty, so this window does not own it.
    window.Caption = earlier.string();
    // The answers are used in order; this single No answers the overwrite question.
    user.services.answers = {MsgResult::No};
    EXPECT_EQ(OverwriteSave(window, state), SaveOutcome::Declined);
    EXPECT_TRUE(Asked());
    EXPECT_EQ(Slurp(earlier), "an earlier drawing");
    EXPECT_EQ(window.Modified, 1);

    user.services.answers = {MsgResult::Yes};
    // After Yes, the file holds exactly EncodeDrawing of the window.
    EXPECT_EQ(OverwriteSave(window, state), SaveOutcome::Saved);
    EXPECT_EQ(window.Modified, 0);
    EXPECT_EQ(Slurp(earlier), EncodeDrawing(window));

    // The window wrote it: the next save asks nothing. A file it read: neither.
    user.services.messages.clear();
    window.Modified = 1;
    // The earlier successful save made the window the file's owner, so no question is asked.
    EXPECT_EQ(OverwriteSave(window, state), SaveOutcome::Saved);
    DrawingWindow reader{1000, StringLimitFor(1000)};
    DrawingFileState readState;
    std::string caption;
    // A successful read returns 1, sets the caption to the path read, and gives the reader
    // ownership of that file.
    ASSERT_EQ(ReadDrawingFile(reader, readState, earlier.string(), caption), 1);
    EXPECT_EQ(caption, earlier.string());
    reader.Modified = 1;
    EXPECT_EQ(OverwriteSave(reader, readState), SaveOutcome::Saved);
    EXPECT_FALSE(Asked());
}

TEST_F(DrawingFilesTest, AFileThatFailedToLoadOrAConvertedDrawingIsNotTheWindowsOwn)
{
    const fs::path broken = Path("BROKEN.DG4");
    Spit(broken, "not a drawing at all");
    std::string caption = "unchanged";
    // A failed read returns 0, leaves the caption alone and grants no ownership, so the overwrite
    // save below asks and is declined.
    EXPECT_EQ(ReadDrawingFile(window, state, broken.string(), caption), 0);
    EXPECT_EQ(caption, "unchanged");
    window.Caption = broken.string();
    window.Modified = 1;
    user.services.answers = {MsgResult::No};
    EXPECT_EQ(OverwriteSave(window, state), SaveOutcome::Declined);
    EXPECT_EQ(Slurp(broken), "not a drawing at all");

    // A *.DG1 drawing is saved under its *.DG4 name, which may be another file.
    const fs::path dg1 = Path("OLD.DG1");
    fs::copy_file(fs::path(ZR_FIXTURES) / "drawing" / "sample.DG1", dg1);
    Spit(Path("OLD.DG4"), "another drawing");
    // Reading a DG1 sets the caption to the same name with .DG4. Only the DG1 was read, so saving
    // over OLD.DG4 must ask first.
    ASSERT_EQ(ReadDrawingFile(window, state, dg1.string(), caption), 1);
    EXPECT_EQ(caption, Path("OLD.DG4").string());
    window.Modified = 1;
    user.services.messages.clear();
    user.services.answers = {MsgResult::No};
    EXPECT_EQ(OverwriteSave(window, state), SaveOutcome::Declined);
    EXPECT_TRUE(Asked());
    EXPECT_EQ(Slurp(Path("OLD.DG4")), "another drawing");
}

TEST_F(DrawingFilesTest, SaveAsAsksBeforeReplacingAndTakesTheNewCaptionOnlyWhenWritten)
{
    const fs::path target = Path("TARGET.DG4");
    Spit(target, "keep me");
    window.Caption = "/somewhere/UNTITLE1.DG4";
    user.services.answers = {MsgResult::No};
    EXPECT_EQ(SaveDrawingAs(window, state, target.string()), SaveOutcome::Declined);
    // The question text is the target path, a newline, then the question.
    EXPECT_EQ(user.services.messages.at(0).text, target.string() + "\n上書きしますか。");
    EXPECT_EQ(window.Caption, "/somewhere/UNTITLE1.DG4");
    EXPECT_EQ(Slurp(target), "keep me");

    // No answer is queued any more, so the default Yes applies.
    EXPECT_EQ(SaveDrawingAs(window, state, target.string()), SaveOutcome::Saved); // default answer Yes
    EXPECT_EQ(window.Caption, target.string());
    EXPECT_EQ(window.Modified, 0);
    // Only a successful Save As takes the new caption and the ownership of the target.
    EXPECT_EQ(state.OwnedPath, target.string());
}

TEST_F(DrawingFilesTest, PackKeepsEveryLiveElementAndDropsTheDeletedOnes)
{
    // More deletions besides the fixture's deleted note: a line and the whole curve chain.
    EntitySlot curve = -1;
    // Marks every line deleted and remembers the slot of the first curve.
    for (EntitySlot s = 0; s < window.EntityCount; ++s) {
        const std::uint8_t kind = HeaderKind(window.EntityHeaders[static_cast<std::size_t>(s)]);
        if (kind == KindLine) SetDeleted(window, s);
        if (kind == KindCurve && curve < 0) curve = s;
    }
    // Deletes the whole chain that starts at that first curve.
    SetChainDeleted(window, curve);
    // The count of surviving elements is what EntityCount must equal after the pack.
    int live = 0;
    for (EntitySlot s = 0; s < window.EntityCount; ++s) live += IsDeleted(window, s) ? 0 : 1;
    // The page view and the pick are set first, to show that a pack keeps the page and clears the
    // pick.
    window.CurrentPage = 2;
    window.PageShown[2] = 1;
    window.PickedEntity = 7;
    // The pack must not change what EncodeDrawing produces, so this snapshot is compared after
    // each pack.
    const std::string before = EncodeDrawing(window);
    const std::int32_t stringsBefore = window.StringCount;

    PackDrawing(window);

    EXPECT_EQ(window.EntityCount, live);
    for (EntitySlot s = 0; s < window.EntityCount; ++s) EXPECT_FALSE(IsDeleted(window, s));
    EXPECT_EQ(EncodeDrawing(window), before); // the same drawing, element for element and text for text
    EXPECT_LT(window.StringCount, stringsBefore); // the deleted note's text is gone
    for (std::int32_t i = 0; i < window.StringCount; ++i) EXPECT_NE(GetString(window, i), "deleted");
    EXPECT_EQ(window.CurrentPage, 2);
    EXPECT_EQ(window.PageShown[2], 1);
    // Packing renumbers the slots, so the picked slot is reset to -1.
    EXPECT_EQ(window.PickedEntity, -1);

    // A second pack changes nothing.
    PackDrawing(window);
    EXPECT_EQ(EncodeDrawing(window), before);
}

TEST_F(DrawingFilesTest, BackupDeletionRemovesTheFilesButNotFoldersOrLinkTargets)
{
    const fs::path backup = Path("BACKUP");
    fs::create_directories(backup / "keep");
    Spit(backup / "A.DG4", "a");
    Spit(backup / "b c.DG4", "b");
    Spit(backup / "keep" / "inner", "i");
    Spit(Path("outside"), "o");
    // A link inside the backup folder that points to a file outside it.
    fs::create_symlink(Path("outside"), backup / "link");

    // Three entries are counted: the two files and the link itself. The subfolder, its file and
    // the link's target stay.
    EXPECT_EQ(DeleteBackupFiles(backup), 3);
    EXPECT_FALSE(fs::exists(backup / "A.DG4"));
    EXPECT_FALSE(fs::exists(backup / "b c.DG4"));
    EXPECT_FALSE(fs::is_symlink(backup / "link"));
    EXPECT_TRUE(fs::exists(backup / "keep" / "inner"));
    EXPECT_EQ(Slurp(Path("outside")), "o");
    // A folder that does not exist gives 0 instead of an error.
    EXPECT_EQ(DeleteBackupFiles(Path("missing")), 0);

    // The backup of an open drawing stays with its owner file; one whose program ended goes.
    Spit(backup / "OPEN.DG4", "o");
    Spit(backup / "ENDED.DG4", "e");
    Spit(backup / "ENDED.DG4.LCK", "/drawings/ENDED.DG4");
    // An exclusive flock held on OPEN.DG4.LCK marks that drawing as open. ENDED.DG4.LCK has no
    // holder.
    const int held = ::open((backup / "OPEN.DG4.LCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Two entries are removed, ENDED.DG4 and its lock file; the held pair stays.
    EXPECT_EQ(DeleteBackupFiles(backup), 2);
    EXPECT_TRUE(fs::exists(backup / "OPEN.DG4"));
    EXPECT_TRUE(fs::exists(backup / "OPEN.DG4.LCK"));
    EXPECT_FALSE(fs::exists(backup / "ENDED.DG4"));
    ::close(held);
}
