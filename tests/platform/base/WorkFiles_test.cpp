// The work files of one program: the first program to claim a WORK folder uses the files' own
// names, any other program on the same folder (however the folder is spelt) files of its own, and
// the files of ended programs are removed.
#include "platform/base/WorkFiles.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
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

TEST(WorkFileNames, CarryTheProcessBeforeTheExtension)
{
    EXPECT_EQ(ProcessWorkFileName("NCDATA.OUT", 42), "NCDATA.42.OUT");
    EXPECT_EQ(ProcessWorkFileName("NCDATA.$$1", 7), "NCDATA.7.$$1");
    EXPECT_EQ(ProcessOfWorkFileName("NCDATA.42.OUT"), 42);
    EXPECT_EQ(ProcessOfWorkFileName("UNDO.123456789.DAT"), 123456789);
    for (const char* other : {"NCDATA.OUT", "ZRCAD.LCK", ".42.OUT", "A.42", "A.1234567890.DAT", "A.4x.DAT", "A..DAT"})
        EXPECT_EQ(ProcessOfWorkFileName(other), 0) << other;
}

TEST_F(WorkFilesTest, TheFirstProgramUsesTheOwnNamesAndAnotherItsOwnFiles)
{
    EXPECT_TRUE(ClaimWorkFolder(work));
    EXPECT_EQ(WorkFilePath(work, "NCDATA.OUT"), work / "NCDATA.OUT");
    // Another program on the same folder, spelt three ways, while this one holds the claim.
    fs::create_symlink(work, home.Root() / "LINK");
    for (const fs::path& spelling : {work, fs::path(work.string() + "/"), home.Root() / "LINK"}) {
        const int code = InChild([&] {
            const fs::path path = WorkFilePath(spelling, "NCDATA.OUT");
            return ClaimWorkFolder(spelling) || path.filename() != ProcessWorkFileName("NCDATA.OUT", ::getpid()) ? 1 : 0;
        });
        EXPECT_EQ(code, 0) << spelling;
    }
    // Once this program lets go, the next one takes the own names.
    ReleaseWorkFolder();
    EXPECT_EQ(InChild([&] { return ClaimWorkFolder(work) ? 0 : 1; }), 0);
}

TEST_F(WorkFilesTest, FilesOfEndedProgramsAreRemovedAndOwnFilesGoAtTheEnd)
{
    fs::create_directories(work);
    // A program that ended without cleaning up (its number is free again once it is reaped).
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    for (const std::string& name : {ProcessWorkFileName("NCDATA.OUT", gone), ProcessWorkFileName("CTPT.DAT", 1),
                                    std::string("NCDATA.OUT")})
        std::ofstream(work / name) << "x";
    EXPECT_TRUE(ClaimWorkFolder(work));
    EXPECT_FALSE(fs::exists(work / ProcessWorkFileName("NCDATA.OUT", gone)));
    EXPECT_TRUE(fs::exists(work / ProcessWorkFileName("CTPT.DAT", 1))); // process 1 lives
    EXPECT_TRUE(fs::exists(work / "NCDATA.OUT"));

    // A second program's own files go when it lets go of the folder.
    EXPECT_EQ(InChild([&] {
                  std::ofstream(WorkFilePath(work, "PLOT.OUT")) << "x";
                  const bool made = fs::exists(work / ProcessWorkFileName("PLOT.OUT", ::getpid()));
                  ReleaseWorkFolder();
                  return made && !fs::exists(work / ProcessWorkFileName("PLOT.OUT", ::getpid())) ? 0 : 1;
              }),
              0);
}

} // namespace
