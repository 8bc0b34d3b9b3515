// The work files of one program: the first program to claim a WORK folder uses the files' own
// names, any other program on the same folder (however the folder is spelt) files of a number it
// holds by a lock, and the files of numbers nobody holds are removed.
#include "platform/base/WorkFiles.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/ClaimOwner.h"
#include "platform/base/DetachedProgram.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct WorkFilesTest : ::testing::Test {
    TestHome home;
    fs::path work = home.Root() / "WORK";
    ~WorkFilesTest() override { ReleaseWorkFolder(); }
};

// Runs body in a child process and returns its exit status (the child's claim ends with it).
template <typename Body>
int InChild(Body body)
{
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WorkFileNames, CarryTheNumberBeforeTheExtension)
{
    EXPECT_EQ(NumberedWorkFileName("NCDATA.OUT", 42), "NCDATA.42.OUT");
    EXPECT_EQ(NumberedWorkFileName("NCDATA.$$1", 7), "NCDATA.7.$$1");
    EXPECT_EQ(NumberOfWorkFileName("NCDATA.42.OUT"), 42);
    EXPECT_EQ(NumberOfWorkFileName("UNDO.123456789.DAT"), 123456789);
    for (const char* other : {"NCDATA.OUT", "ZRCAD.LCK", ".42.OUT", "A.42", "A.1234567890.DAT", "A.4x.DAT", "A..DAT"})
        EXPECT_EQ(NumberOfWorkFileName(other), 0) << other;
}

TEST_F(WorkFilesTest, TheFirstProgramUsesTheOwnNamesAndAnotherItsOwnFiles)
{
    EXPECT_TRUE(ClaimWorkFolder(work));
    EXPECT_EQ(WorkFileNumber(), 0);
    EXPECT_EQ(WorkFilePath(work, "NCDATA.OUT"), work / "NCDATA.OUT");
    // Another program on the same folder, spelt three ways, while this one holds the claim.
    fs::create_symlink(work, home.Root() / "LINK");
    for (const fs::path& spelling : {work, fs::path(work.string() + "/"), home.Root() / "LINK"}) {
        const int code = InChild([&] {
            const fs::path path = WorkFilePath(spelling, "NCDATA.OUT");
            return ClaimWorkFolder(spelling) || WorkFileNumber() != 1 || path.filename() != "NCDATA.1.OUT" ? 1 : 0;
        });
        EXPECT_EQ(code, 0) << spelling;
    }
    // Once this program lets go, the next one takes the own names.
    ReleaseWorkFolder();
    EXPECT_EQ(InChild([&] { return ClaimWorkFolder(work) ? 0 : 1; }), 0);
}

// Numbers are held by locks, not by process numbers: programs alive at once (whatever their
// process numbers) never share one, and the files of a number nobody holds go, however alive a
// process of that number is.
TEST_F(WorkFilesTest, FilesOfEndedProgramsAreRemovedAndOwnFilesGoAtTheEnd)
{
    fs::create_directories(work);
    // Left by programs that ended without cleaning up: one numbered like this process, one like
    // process 1, which runs.
    const long self = static_cast<long>(::getpid());
    for (const std::string& name : {NumberedWorkFileName("NCDATA.OUT", self), NumberedWorkFileName("CTPT.DAT", 1),
                                    NumberedWorkFileName("ZRCAD.LCK", 3), std::string("NCDATA.OUT")})
        std::ofstream(work / name) << "x";
    EXPECT_TRUE(ClaimWorkFolder(work));
    EXPECT_FALSE(fs::exists(work / NumberedWorkFileName("NCDATA.OUT", self)));
    EXPECT_FALSE(fs::exists(work / NumberedWorkFileName("CTPT.DAT", 1)));
    EXPECT_FALSE(fs::exists(work / NumberedWorkFileName("ZRCAD.LCK", 3)));
    EXPECT_TRUE(fs::exists(work / "NCDATA.OUT"));

    // Three more programs at once take numbers 1, 2 and 3; while they run, a claim of the folder
    // removes none of their files; each one's files go when it lets go of the folder.
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 3; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            std::ofstream(WorkFilePath(work, "PLOT.OUT")) << i;
            const fs::path mine = work / NumberedWorkFileName("PLOT.OUT", WorkFileNumber());
            char byte = static_cast<char>('0' + WorkFileNumber());
            (void)!::write(ready[1], &byte, 1);
            (void)!::read(go[0], &byte, 1);
            const bool kept = fs::exists(mine);
            ReleaseWorkFolder();
            ::_exit(kept && !fs::exists(mine) ? 0 : 1);
        }
        children.push_back(child);
    }
    std::string numbers;
    for (int i = 0; i < 3; ++i) {
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        numbers += byte;
    }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, "123");
    ReleaseWorkFolder();
    EXPECT_TRUE(ClaimWorkFolder(work));
    RemoveAbandonedWorkFiles(work);
    for (long n = 1; n <= 3; ++n) EXPECT_TRUE(fs::exists(work / NumberedWorkFileName("PLOT.OUT", n))) << n;
    ASSERT_EQ(::write(go[1], "xxx", 3), 3);
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
}

// A program killed with its numbered files open leaves them; the next program to take its
// number, or to claim the folder, removes them.
TEST_F(WorkFilesTest, AKilledProgramsFilesGoWithTheNextClaim)
{
    EXPECT_TRUE(ClaimWorkFolder(work));
    const pid_t child = ::fork();
    if (child == 0) {
        std::ofstream(WorkFilePath(work, "NCDATA.OUT")) << "x";
        ::kill(::getpid(), SIGKILL);
    }
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(fs::exists(work / "NCDATA.1.OUT"));
    EXPECT_EQ(InChild([&] {
                  const fs::path path = WorkFilePath(work, "CTPT.DAT");
                  return path.filename() == "CTPT.1.DAT" && !fs::exists(work / "NCDATA.1.OUT") ? 0 : 1;
              }),
              0);
}

// The print file of a program that ended goes with its number's other files at the next claim of
// that number, but not while the print program started on it still runs (it holds the file's
// lock), and no program takes that number meanwhile.
TEST_F(WorkFilesTest, PrintFilesOfEndedProgramsGoOnceNoPrintProgramReadsThem)
{
    EXPECT_TRUE(ClaimWorkFolder(work)); // this program keeps the own names: the others take 1
    const fs::path hpgl = home.Root() / "HPGL";
    fs::create_directories(hpgl);
    const fs::path print = hpgl / NumberedWorkFileName(kPrintFileName, 1);
    const fs::path others = hpgl / "PART.1.GL"; // a plot the user saved: never the program's
    std::ofstream(others) << "mine";
    // Program 1 prints with a print program that runs two seconds, and ends without cleaning up.
    ASSERT_EQ(InChild([&] {
                  if (WorkFileNumber() != -1 && WorkFilePath(work, "NCDATA.OUT").filename() != "NCDATA.1.OUT") return 1;
                  std::ofstream(WorkFilePath(work, "NCDATA.OUT")) << "x";
                  if (!WriteFileAtomically(print, "IN;", FileOwner::Program)) return 2;
                  const int hold = HoldForStartedProgram(print);
                  const bool started = StartDetachedProgram("/bin/sleep", {"2"});
                  if (hold >= 0) ::close(hold);
                  return hold >= 0 && started ? 0 : 3;
              }),
              0);
    // The print program still reads: the next program takes another number, so its own print file
    // never overwrites the one being printed; a claim of the folder meanwhile removes the other
    // files of number 1, not its print file.
    EXPECT_EQ(InChild([&] { return WorkFilePath(work, "NCDATA.OUT").filename() == "NCDATA.2.OUT" ? 0 : 1; }), 0);
    EXPECT_FALSE(fs::exists(work / "NCDATA.1.OUT"));
    std::string printed;
    std::getline(std::ifstream(print), printed);
    EXPECT_EQ(printed, "IN;");
    // Once the print program has ended, the next claim of the number takes its file away.
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
        ::usleep(100000);
        EXPECT_EQ(InChild([&] { return WorkFileNumber() == -1 && ClaimWorkFolder(work) ? 1 : 0; }), 0);
        gone = !fs::exists(print);
    }
    EXPECT_TRUE(gone);
    EXPECT_TRUE(fs::exists(others));
}

// A claim names its program; whether that program has ended is judged from the claim and from
// what this program can see itself, never from a lock alone across machines.
TEST(ClaimOwners, AClaimIsJudgedByItsHostBootAndProcess)
{
    const ClaimOwner self = ThisProgram();
    ASSERT_FALSE(self.host.empty());
    ASSERT_FALSE(self.boot.empty());
    ASSERT_TRUE(ProcessRuns(self.process, self.started));
    const auto with = [&](auto change) {
        ClaimOwner owner = self;
        change(owner);
        return ClaimText(owner);
    };
    const std::string ended = with([](ClaimOwner& o) { o.started += 1; }); // this number, a later start
    const std::string otherHost = with([](ClaimOwner& o) { o.host += "-b"; });
    const std::string otherBoot = with([](ClaimOwner& o) { o.boot = "0" + o.boot; });
    const std::string otherSpace = with([](ClaimOwner& o) { o.processSpace += 1; });
    struct Case {
        std::string text;
        ClaimLockState lock;
        bool ended;
    } const cases[] = {
        {ClaimText(self), ClaimLockState::Free, false},   // runs here, its lock not seen (another mount)
        {ended, ClaimLockState::Free, true},
        {ended, ClaimLockState::Unknown, false},          // no locks: nothing of this machine is judged
        {otherHost, ClaimLockState::Free, false},         // another machine's may run whatever the lock
        {otherHost, ClaimLockState::Unknown, false},
        {otherBoot, ClaimLockState::Unknown, true},       // this host before its last start
        {otherSpace, ClaimLockState::Free, true},         // another process space: the lock decides
        {"", ClaimLockState::Free, true},                 // a claim naming nobody: the lock decides
        {"", ClaimLockState::Unknown, false},
        {ClaimText(self).substr(0, 20), ClaimLockState::Unknown, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClaimOfEndedProgram(c.text, c.lock, self), c.ended) << c.text << int(c.lock);
    const auto parsed = ParseClaimText(ClaimText(self));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->host, self.host);
    EXPECT_EQ(parsed->started, self.started);
    for (const char* bad : {"host=a\nboot=b\n", "host=a\nboot=b\nprocess=x\nstarted=1\nspace=1\n", "x"})
        EXPECT_FALSE(ParseClaimText(bad)) << bad;
}

// A claim file another host made, or one this machine's running program made, is not taken over
// though its lock is free here; one this host made before it last started is.
TEST_F(WorkFilesTest, ClaimsOfProgramsThatMayRunAreNotTakenOver)
{
    fs::create_directories(work);
    ClaimOwner other = ThisProgram();
    other.host += "-b";
    std::ofstream(work / "ZRCAD.LCK") << ClaimText(other);
    ClaimOwner before = ThisProgram();
    before.boot = "0" + before.boot;
    std::ofstream(work / "ZRCAD.1.LCK") << ClaimText(before);
    // Number 2's claim names this process, which runs, though nobody holds the claim's lock.
    std::ofstream(work / "ZRCAD.2.LCK") << ClaimText(ThisProgram());
    EXPECT_EQ(InChild([&] {
                  const fs::path path = WorkFilePath(work, "NCDATA.OUT");
                  return path.filename() == "NCDATA.1.OUT" ? 0 : 1;
              }),
              0);
    std::string text;
    std::getline(std::ifstream(work / "ZRCAD.LCK"), text);
    EXPECT_EQ(text, "host=" + other.host);
    EXPECT_TRUE(fs::exists(work / "ZRCAD.2.LCK"));
    // While number 1 is taken by this process, the next program takes 3: 0 is another host's, 2
    // this running process's (by its claim, though nobody holds its lock).
    EXPECT_EQ(WorkFileNumber(), -1);
    EXPECT_FALSE(ClaimWorkFolder(work));
    EXPECT_EQ(WorkFileNumber(), 1);
    EXPECT_EQ(InChild([&] { return WorkFilePath(work, "A.OUT").filename() == "A.3.OUT" ? 0 : 1; }), 0);
}

// Another user's program takes the own names only where it may write the files an ended program
// left under them; the locks and the shared store of other users are no such files (root only).
TEST_F(WorkFilesTest, TheOwnNamesAreTakenOnlyWhereTheirFilesMayBeWritten)
{
    if (::geteuid() != 0) GTEST_SKIP() << "another user needs root";
    fs::create_directories(work);
    fs::permissions(home.Root(), fs::perms::all);
    fs::permissions(work, fs::perms::all);
    const auto rootsFile = [&](const char* name, fs::perms mode) {
        std::ofstream(work / name) << "root's";
        fs::permissions(work / name, mode);
    };
    const auto asNobody = [&](auto body) {
        return InChild([&] { return ::setgid(65534) == 0 && ::setuid(65534) == 0 ? body() : 9; });
    };
    using fs::perms;
    rootsFile("INSTANCE-0.LCK", perms::owner_read | perms::owner_write);
    rootsFile(kSharedStoreFileName, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    EXPECT_EQ(asNobody([&] { return ClaimWorkFolder(work) && WorkFileNumber() == 0 ? 0 : 1; }), 0);
    rootsFile("UNDO.DAT", perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    EXPECT_EQ(asNobody([&] { return !ClaimWorkFolder(work) && WorkFileNumber() == 1 ? 0 : 1; }), 0);
    EXPECT_TRUE(ClaimWorkFolder(work)) << "root may write them";
}

} // namespace
