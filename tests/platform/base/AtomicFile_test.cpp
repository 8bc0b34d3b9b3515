#include "platform/base/AtomicFile.h"
#include "platform/base/FileLocks.h"

#include "platform/base/CommitJournal.h"
#include "platform/base/TemporaryNames.h"

#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The entries of folder besides the lock file that saves there keep.
int Entries(const fs::path& folder)
{
    int n = 0;
    for (const auto& entry : fs::directory_iterator(folder)) n += entry.path().filename() != FolderLocks::kLockFileName;
    return n;
}

// 80 three-byte characters and an extension: 244 bytes, close to the 255-byte limit of a name.
std::string LongName()
{
    std::string name;
    for (int i = 0; i < 80; ++i) name += "あ";
    return name + ".DG4";
}

TEST(AtomicFile, ATargetWhoseNameNearlyFillsTheLimitIsSaved)
{
    TestHome home;
    const fs::path target = home.Root() / LongName();
    ASSERT_EQ(target.filename().string().size(), 244u);
    AtomicFile file(target);
    ASSERT_TRUE(file.Open());
    // The temporary file lies beside the target under a short name.
    EXPECT_EQ(file.TemporaryPath().parent_path(), home.Root());
    EXPECT_LT(file.TemporaryPath().filename().string().size(), 40u);
    ASSERT_TRUE(file.Write("new bytes"));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(Slurp(target), "new bytes");
    EXPECT_EQ(Entries(home.Root()), 1) << "no temporary file is left behind";
}

TEST(AtomicFile, AFileNotCommittedLeavesTheTargetAndNoTrace)
{
    TestHome home;
    const fs::path target = home.Root() / "A.TXT";
    ASSERT_TRUE(WriteFileAtomically(target, "old"));
    ::chmod(target.c_str(), 0640);
    {
        AtomicFile file(target);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("half"));
    }
    EXPECT_EQ(Slurp(target), "old");
    EXPECT_EQ(Entries(home.Root()), 1);

    ASSERT_TRUE(WriteFileAtomically(target, "new"));
    EXPECT_EQ(Slurp(target), "new");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the new file keeps the old one's permissions";
}

TEST(AtomicFile, FilesCommittedTogetherReplaceAllTheirTargetsOrNone)
{
    TestHome home;
    const fs::path a = home.Root() / "A.NC", b = home.Root() / "B.NC", c = home.Root() / "C.NC";
    ASSERT_TRUE(WriteFileAtomically(a, "old A"));
    ASSERT_TRUE(WriteFileAtomically(c, "old C"));
    auto openAll = [&](std::vector<std::unique_ptr<AtomicFile>>& files) {
        for (const fs::path& p : {a, b, c}) {
            files.push_back(std::make_unique<AtomicFile>(p));
            ASSERT_TRUE(files.back()->Open());
            ASSERT_TRUE(files.back()->Write("new " + p.stem().string()));
        }
    };
    auto pointers = [](const std::vector<std::unique_ptr<AtomicFile>>& files) {
        std::vector<AtomicFile*> out;
        for (const auto& f : files) out.push_back(f.get());
        return out;
    };
    {
        // The last rename fails (its target turned into a folder meanwhile): the two targets
        // already replaced get their old contents back, the new one goes again.
        std::vector<std::unique_ptr<AtomicFile>> files;
        openAll(files);
        fs::remove(c);
        fs::create_directory(c);
        EXPECT_FALSE(CommitTogether(pointers(files)));
        EXPECT_EQ(Slurp(a), "old A");
        EXPECT_FALSE(fs::exists(b));
        EXPECT_TRUE(fs::is_directory(c));
        EXPECT_EQ(Entries(home.Root()), 2) << "nothing left but A.NC and the folder";
        fs::remove(c);
        ASSERT_TRUE(WriteFileAtomically(c, "old C"));
    }
    {
        // One of them was never opened: nothing is replaced.
        std::vector<std::unique_ptr<AtomicFile>> files;
        openAll(files);
        AtomicFile unopened(home.Root() / "D.NC");
        std::vector<AtomicFile*> all = pointers(files);
        all.push_back(&unopened);
        EXPECT_FALSE(CommitTogether(all));
        EXPECT_EQ(Slurp(a), "old A");
        EXPECT_FALSE(fs::exists(b));
        EXPECT_EQ(Slurp(c), "old C");
        EXPECT_EQ(Entries(home.Root()), 2);
    }
    std::vector<std::unique_ptr<AtomicFile>> files;
    openAll(files);
    EXPECT_TRUE(CommitTogether(pointers(files)));
    EXPECT_EQ(Slurp(a), "new A");
    EXPECT_EQ(Slurp(b), "new B");
    EXPECT_EQ(Slurp(c), "new C");
    EXPECT_EQ(Entries(home.Root()), 3) << "no temporary file and no kept old contents are left";
}

TEST(AtomicFile, RefusesTargetsItMustNotReplace)
{
    TestHome home;
    fs::create_directory(home.Root() / "DIR");
    EXPECT_FALSE(WriteFileAtomically(home.Root() / "DIR", "x"));
    EXPECT_FALSE(WriteFileAtomically(home.Root() / "NO" / "X.TXT", "x"));
    EXPECT_FALSE(WriteFileAtomically(fs::path(), "x"));
    const fs::path locked = home.Root() / "LOCKED.TXT";
    ASSERT_TRUE(WriteFileAtomically(locked, "keep"));
    ::chmod(locked.c_str(), 0444);
    if (::geteuid() != 0) {
        EXPECT_FALSE(WriteFileAtomically(locked, "x"));
        EXPECT_EQ(Slurp(locked), "keep");
    }

    // Through a symbolic link the file it points to is replaced; the link stays.
    const fs::path real = home.Root() / "REAL.TXT";
    ASSERT_TRUE(WriteFileAtomically(real, "one"));
    fs::create_symlink(real, home.Root() / "LINK.TXT");
    ASSERT_TRUE(WriteFileAtomically(home.Root() / "LINK.TXT", "two"));
    EXPECT_TRUE(fs::is_symlink(home.Root() / "LINK.TXT"));
    EXPECT_EQ(Slurp(real), "two");
}

TEST(AtomicFile, ASaveThroughADanglingLinkCreatesTheFileItNamesAndKeepsTheLink)
{
    TestHome home;
    fs::create_directory(home.Root() / "PARTS");
    // Absolute, relative, and a chain of two links; the files they name do not exist yet.
    fs::create_symlink(home.Root() / "PARTS" / "A.NC", home.Root() / "A.NC");
    fs::create_symlink("PARTS/B.NC", home.Root() / "B.NC");
    fs::create_symlink("B.NC", home.Root() / "C.NC");
    for (const char* name : {"A.NC", "C.NC"}) ASSERT_TRUE(WriteFileAtomically(home.Root() / name, name)) << name;
    EXPECT_EQ(Slurp(home.Root() / "PARTS" / "A.NC"), "A.NC");
    EXPECT_EQ(Slurp(home.Root() / "PARTS" / "B.NC"), "C.NC");
    for (const char* name : {"A.NC", "B.NC", "C.NC"}) EXPECT_TRUE(fs::is_symlink(home.Root() / name)) << name;
    EXPECT_EQ(Entries(home.Root() / "PARTS"), 2);

    // A link into a folder that is not there, and links that lead round in a circle, save nothing.
    fs::create_symlink(home.Root() / "NONE" / "D.NC", home.Root() / "D.NC");
    fs::create_symlink("F.NC", home.Root() / "E.NC");
    fs::create_symlink("E.NC", home.Root() / "F.NC");
    for (const char* name : {"D.NC", "E.NC"}) {
        EXPECT_FALSE(WriteFileAtomically(home.Root() / name, "x")) << name;
        EXPECT_TRUE(fs::is_symlink(home.Root() / name)) << name;
    }
}

// The id of a process that has ended (a child that exits at once, reaped).
pid_t EndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(AtomicFile, ASaveRemovesWhatKilledSavesLeftInItsFolder)
{
    TestHome home;
    const fs::path other = home.Root() / "OTHER";
    fs::create_directory(other);
    const std::string dead = std::to_string(EndedProcess());
    const std::string alive = std::to_string(::getppid());
    auto put = [](const fs::path& p) { std::ofstream(p) << "half a drawing"; };

    struct Case {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {".zr" + dead + "-0.tmp", true},       // its save was killed
        {".zr" + dead + "-17.tmp", true},
        {".zr" + alive + "-0.tmp", true},      // a process of that number runs, but holds no lock on it
        {".zr0123456789abcdef-4.tmp", true},   // named as saves now name their files
        {".zr0123456789ABCDEF-4.tmp", false},
        {".zr" + dead + "-3.tmp.keep", false}, // not a name a save makes
        {".zr" + dead + "-.tmp", false},
        {".zr-" + dead + "-0.tmp", false},
        {"zr" + dead + "-0.tmp", false},
    };
    for (const Case& c : cases) put(home.Root() / c.name);
    put(other / (".zr" + dead + "-0.tmp"));
    // Written at this moment by a save in another container or on another machine (the lock is
    // held, whatever its number): left alone.
    const fs::path busy = home.Root() / (".zr" + dead + "-5.tmp");
    put(busy);
    const int busyFd = ::open(busy.c_str(), O_WRONLY);
    ASSERT_EQ(TryLockFile(busyFd), FileLock::Taken);
    // A link of that name is no file of ours.
    fs::create_symlink(other / (".zr" + dead + "-0.tmp"), home.Root() / (".zr" + dead + "-9.tmp"));

    ASSERT_TRUE(WriteFileAtomically(home.Root() / "A.DG4", "drawing"));
    for (const Case& c : cases) EXPECT_EQ(fs::exists(home.Root() / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::exists(busy));
    EXPECT_TRUE(fs::is_symlink(home.Root() / (".zr" + dead + "-9.tmp")));
    EXPECT_TRUE(fs::exists(other / (".zr" + dead + "-0.tmp"))) << "only the folder saved into is cleaned";
    ::close(busyFd);

    // A save in progress holds its own file's lock.
    AtomicFile file(home.Root() / "B.DG4");
    ASSERT_TRUE(file.Open());
    const int probe = ::open(file.TemporaryPath().c_str(), O_WRONLY);
    EXPECT_EQ(TryLockFile(probe), FileLock::Held);
    ::close(probe);
}

// What a commit of two files killed part way leaves behind, made by a child process that ends
// there: the new contents beside their targets, the old ones kept, the journal, and the first
// `renamed` new files in place; `lost` removes one new file that was not yet in place (the commit
// cannot be finished, so it is undone).
void LeaveInterruptedCommit(const std::vector<fs::path>& targets, int renamed, bool lost)
{
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<CommitEntry> entries;
        for (const fs::path& target : targets) {
            CommitEntry e{target, TemporaryName(target), {}};
            std::ofstream(e.temp) << "new " << target.filename().string();
            if (fs::exists(target)) {
                e.kept = TemporaryName(target);
                fs::create_hard_link(target, e.kept);
            }
            struct stat st {};
            ::stat(e.temp.c_str(), &st);
            e.device = st.st_dev;
            e.inode = st.st_ino;
            entries.push_back(e);
        }
        CommitJournal journal;
        if (!journal.Write(entries)) ::_exit(1);
        for (int i = 0; i < renamed; ++i) fs::rename(entries[i].temp, entries[i].target);
        if (lost) fs::remove(entries.back().temp);
        ::_exit(0); // killed: the journal stays
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(AtomicFile, ACommitKilledBetweenItsRenamesIsFinishedOrUndoneByTheNextSaveOrStart)
{
    struct Case {
        int renamed;
        bool lost;
        bool atStart; // found through the note in the work folder, not by a save beside it
        const char* expected;
    };
    const Case cases[] = {
        {0, false, false, "new"}, {1, false, false, "new"}, {2, false, false, "new"},
        {1, true, false, "old"},  {0, true, false, "old"},  {1, false, true, "new"},
        {1, true, true, "old"},
    };
    for (const Case& c : cases) {
        TestHome home;
        const fs::path work = home.Root() / "WORK", folder = home.Root() / "NC";
        fs::create_directories(work);
        fs::create_directories(folder);
        const fs::path main = folder / "JOB.NC", cutOff = folder / "JOB2.NC";
        ASSERT_TRUE(WriteFileAtomically(main, "old JOB.NC"));
        ASSERT_TRUE(WriteFileAtomically(cutOff, "old JOB2.NC"));
        SetCommitNotesFolder(work);
        LeaveInterruptedCommit({main, cutOff}, c.renamed, c.lost);
        SetCommitNotesFolder({});
        EXPECT_GT(Entries(folder), 2) << "the kept copies wait for the commit to be settled";

        if (c.atStart)
            RecoverInterruptedCommits(work);
        else
            ASSERT_TRUE(WriteFileAtomically(folder / "OTHER.NC", "x"));
        const std::string label = std::to_string(c.renamed) + (c.lost ? " lost" : "") + (c.atStart ? " start" : "");
        EXPECT_EQ(Slurp(main), std::string(c.expected) + " JOB.NC") << label;
        EXPECT_EQ(Slurp(cutOff), std::string(c.expected) + " JOB2.NC") << label;
        EXPECT_EQ(Entries(folder), c.atStart ? 2 : 3) << label << ": nothing of the commit is left";
        // A save beside the journal leaves its note to the next start, which finds nothing more to do.
        RecoverInterruptedCommits(work);
        EXPECT_EQ(Entries(work), 0) << label;
    }
}

// A journal acts only on its own folder: one found in NC that names a file of another folder
// (directly, through "..", or as the second file of a commit with no link leading there) touches
// nothing, whether it would put new contents in place or take a file back out; the cut-off program
// saved through a link into another folder is still repaired.
TEST(AtomicFile, AJournalNamingAnotherFolderTouchesNothing)
{
    TestHome home;
    const fs::path nc = home.Root() / "NC", other = home.Root() / "V";
    fs::create_directories(nc);
    fs::create_directories(other);
    const fs::path victim = other / "v.nc", job = nc / "JOB.NC";
    auto identity = [](const fs::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return std::pair<std::uint64_t, std::uint64_t>(st.st_dev, st.st_ino);
    };
    auto entry = [&](const fs::path& target, const fs::path& identityOf, const fs::path& temp) {
        const auto [device, inode] = identity(identityOf);
        return CommitEntry{target, target.parent_path() / temp.filename(), {}, device, inode};
    };
    struct Case {
        const char* label;
        bool replace;      // the new contents lie ready beside the victim (finish), else undo it
        bool secondOnly;   // the victim is the second target, the first lies in NC
        bool throughDots;  // named as NC/../V/v.nc
    };
    const Case cases[] = {
        {"undo", false, false, false},      {"finish", true, false, false},   {"undo ..", false, false, true},
        {"finish ..", true, false, true},   {"second, undo", false, true, false}, {"second, finish", true, true, true},
    };
    for (const Case& c : cases) {
        fs::remove_all(nc);
        fs::remove_all(other);
        fs::create_directories(nc);
        fs::create_directories(other);
        std::ofstream(victim) << "victim";
        std::ofstream(job) << "old JOB.NC";
        const fs::path named = c.throughDots ? nc / ".." / "V" / "v.nc" : victim;
        const fs::path ready = other / ".zr00000000000000ff-1.tmp";
        std::ofstream(ready) << "forged";
        std::vector<CommitEntry> entries;
        if (c.secondOnly) entries.push_back(entry(job, job, nc / ".zr00000000000000ff-2.tmp"));
        entries.push_back(entry(named, c.replace ? ready : victim, ready));
        std::ofstream(nc / ".zr00000000000000ff-0.pair", std::ios::binary) << EncodeCommitJournal(entries);

        ASSERT_TRUE(WriteFileAtomically(nc / "OTHER.NC", "x")) << c.label;
        EXPECT_EQ(Slurp(victim), "victim") << c.label;
        EXPECT_EQ(Slurp(ready), "forged") << c.label;
        EXPECT_EQ(Slurp(job), "old JOB.NC") << c.label;
        EXPECT_FALSE(fs::exists(nc / ".zr00000000000000ff-0.pair")) << c.label << ": the journal itself goes";
    }

    // A cut-off program that is a link into the other folder: the commit saved through it is
    // finished (or undone) at the next save into NC.
    for (const bool lost : {false, true}) {
        fs::remove_all(nc);
        fs::create_directories(nc);
        ASSERT_TRUE(WriteFileAtomically(job, "old JOB.NC"));
        ASSERT_TRUE(WriteFileAtomically(victim, "old v.nc"));
        fs::create_symlink("../V/v.nc", nc / "JOB2.NC");
        LeaveInterruptedCommit({job, victim}, 1, lost);
        ASSERT_TRUE(WriteFileAtomically(nc / "OTHER.NC", "x"));
        const std::string expected = lost ? "old" : "new";
        EXPECT_EQ(Slurp(job), expected + " JOB.NC") << lost;
        EXPECT_EQ(Slurp(nc / "JOB2.NC"), expected + " v.nc") << lost;
        EXPECT_TRUE(fs::is_symlink(nc / "JOB2.NC"));
    }
}

TEST(CommitJournalBytes, RoundTripAndRefuseWhatLeadsElsewhere)
{
    const CommitEntry good{"/d/JOB.NC", "/d/.zr12-0.tmp", "/d/.zr12-1.tmp", 3, 4};
    const auto back = DecodeCommitJournal(EncodeCommitJournal({good, {"/d/NEW.NC", "/d/.zr12-2.tmp", {}, 3, 5}}));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0].kept, good.kept);
    EXPECT_EQ((*back)[1].inode, 5u);
    EXPECT_TRUE((*back)[1].kept.empty());

    const std::string bytes = EncodeCommitJournal({good});
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(DecodeCommitJournal(bytes.substr(0, n)).has_value()) << "cut at " << n;
    EXPECT_FALSE(DecodeCommitJournal(bytes + "x").has_value());
    EXPECT_FALSE(DecodeCommitJournal(EncodeCommitJournal({})).has_value());
    const CommitEntry elsewhere[] = {
        {"JOB.NC", ".zr12-0.tmp", {}, 0, 0},              // not absolute
        {"/d/JOB.NC", "/e/.zr12-0.tmp", {}, 0, 0},        // new contents in another folder
        {"/d/JOB.NC", "/d/.zr12-0.tmp", "/d/OTHER.NC", 0, 0}, // kept under a name no save makes
        {"/d/JOB.NC", "/d/PART.NC", {}, 0, 0},
    };
    for (const CommitEntry& e : elsewhere)
        EXPECT_FALSE(DecodeCommitJournal(EncodeCommitJournal({e})).has_value()) << e.target << " " << e.temp;
}

} // namespace
