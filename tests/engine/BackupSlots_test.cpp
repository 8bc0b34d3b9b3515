// Each drawing's backup is its own: drawings of one name in two folders, a second program with a
// drawing of the same name (a process truly there), and a backup that a program left newer than
// its drawing each keep theirs; the next start finds the backups that are newer than their
// drawings, and only those.
#include "engine/BackupSlots.h"
#include "model/AddEntity.h"
#include "model/DrawingFile.h"
#include "platform/base/ProgramFolders.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct BackupTest : ::testing::Test {
    EngineFixture f;
    fs::path Folder() const { return ProgramFolder(Folder::DrawBackup); }
    std::string Drawing(const char* folder, const char* name) const
    {
        fs::create_directories(f.home.Root() / folder);
        return (f.home.Root() / folder / name).string();
    }
    static int Elements(const std::string& path)
    {
        DrawingWindow check(1000, 299);
        if (ReadDrawing(check, path, false) != 1) return -1;
        return check.EntityCount;
    }
};

TEST_F(BackupTest, DrawingsOfOneNameInTwoFoldersEachKeepTheirOwn)
{
    DrawingWindow& a = f.W();
    auto b = f.NewWindow();
    a.Caption = Drawing("A", "PART.DG4");
    b->Caption = Drawing("B", "PART.DG4");
    AddLine(a, false, 0, 0, 10, 10);
    for (int i = 0; i < 2; ++i) AddLine(*b, false, 0, i, 10, i);
    ASSERT_TRUE(KeepBackupOnTheWayOut(a));
    ASSERT_TRUE(KeepBackupOnTheWayOut(*b));
    EXPECT_EQ(ClaimBackupPath(a), (Folder() / "PART.DG4").string());
    EXPECT_EQ(ClaimBackupPath(*b), (Folder() / "PART~2.DG4").string());
    EXPECT_EQ(Elements(ClaimBackupPath(a)), 1);
    EXPECT_EQ(Elements(ClaimBackupPath(*b)), 2);
}

TEST_F(BackupTest, ASecondProgramWithTheSameNewDrawingNameWritesAnotherBackup)
{
    DrawingWindow& w = f.W();
    w.Caption = Drawing("DRAW", "UNTITLE1.DG4");
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) { // the other program: its UNTITLE1 claimed and held until told to end
        auto mine = f.NewWindow();
        mine->Caption = w.Caption;
        const bool ok = ClaimBackupPath(*mine) == (Folder() / "UNTITLE1.DG4").string();
        char c = ok ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(done[0], &c, 1);
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    AddLine(w, false, 0, 0, 10, 10);
    ASSERT_TRUE(KeepBackupOnTheWayOut(w));
    EXPECT_EQ(ClaimBackupPath(w), (Folder() / "UNTITLE1~2.DG4").string());
    (void)!::write(done[1], "x", 1);
    int status = 0;
    ::waitpid(other, &status, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
    // Both programs ended (the other's backup never written): this program's kept backup is the
    // one named at the next start.
    w.Backup.reset();
    const std::vector<KeptBackup> kept = KeptBackups(Folder().string());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].backup, (Folder() / "UNTITLE1~2.DG4").string());
}

TEST_F(BackupTest, AKeptBackupStaysUntilItsDrawingIsSavedAfterIt)
{
    const std::string drawing = Drawing("DRAW", "PART.DG4");
    {
        auto killed = f.NewWindow(); // a program that ended without its answer
        killed->Caption = drawing;
        AddLine(*killed, false, 0, 0, 10, 10);
        ASSERT_TRUE(KeepBackupOnTheWayOut(*killed));
    }
    const std::string kept = (Folder() / "PART.DG4").string();
    std::vector<KeptBackup> found = KeptBackups(Folder().string());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].backup, kept);
    EXPECT_EQ(found[0].drawing, drawing);

    // The next window of that name writes beside it, and closing with its answer lets go.
    DrawingWindow& w = f.W();
    w.Caption = drawing;
    EXPECT_EQ(ClaimBackupPath(w), (Folder() / "PART~2.DG4").string());
    ASSERT_TRUE(WriteDrawingSilently(w, ClaimBackupPath(w), FileOwner::Program));
    EXPECT_EQ(KeptBackups(Folder().string()).size(), 1u) << "a running window's backup is not named";
    w.Backup.reset();
    EXPECT_FALSE(fs::exists(Folder() / "PART~2.DG4.LCK"));
    EXPECT_EQ(KeptBackups(Folder().string()).size(), 1u) << "a backup let go is not named";
    EXPECT_EQ(Elements(kept), 1);

    // The drawing saved after the backup: nothing is kept, and the name is taken again.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(WriteDrawingSilently(w, drawing));
    EXPECT_TRUE(KeptBackups(Folder().string()).empty());
    w.Backup.reset();
    EXPECT_EQ(ClaimBackupPath(w), kept);
}

} // namespace
