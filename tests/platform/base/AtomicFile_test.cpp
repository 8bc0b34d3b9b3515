#include "platform/base/AtomicFile.h"

#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int Entries(const fs::path& folder)
{
    return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}));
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

} // namespace
