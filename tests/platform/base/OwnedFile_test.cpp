// A file the program owns is never reached through a link: a link at its name, whatever it leads
// to (a file, nothing, a chain), is replaced and its target stays as it was, for every way of
// opening it and for the atomic writer; anything but a regular file is refused at once. A file the
// user names still follows its link.
#include "platform/base/AtomicFile.h"
#include "platform/base/OwnedFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Writes "new" into the owned file at path in each way the program writes its own files.
enum class Writer { Keep, Empty, Stream, Atomic };

bool WriteOwned(const fs::path& path, Writer writer)
{
    if (writer == Writer::Atomic) return WriteFileAtomically(path, "new", FileOwner::Program);
    if (writer == Writer::Stream) {
        std::FILE* f = OpenOwnedStream(path, OwnedOpen::Empty);
        if (!f) return false;
        const bool ok = std::fputs("new", f) >= 0;
        return std::fclose(f) == 0 && ok;
    }
    const OwnedFile file = OpenOwnedFile(path, writer == Writer::Keep ? OwnedOpen::Keep : OwnedOpen::Empty);
    if (file.fd < 0) return false;
    const bool ok = ::pwrite(file.fd, "new", 3, 0) == 3;
    ::close(file.fd);
    return ok;
}

TEST(OwnedFile, ALinkAtItsNameIsReplacedAndItsTargetStays)
{
    TestHome home;
    const fs::path root = home.Root();
    for (const Writer writer : {Writer::Keep, Writer::Empty, Writer::Stream, Writer::Atomic}) {
        const std::string tag = std::to_string(static_cast<int>(writer));
        const fs::path target = root / ("target" + tag), named = root / ("WORK" + tag);
        fs::create_directories(named);
        WriteBytes(target, "keep");
        // A link to a file, a dangling one, a chain, and a relative one.
        fs::create_symlink(target, named / "UNDO.DAT");
        fs::create_symlink(root / ("none" + tag), named / "REDO.DAT");
        fs::create_symlink("UNDO.DAT", named / "NCDATA.OUT");
        fs::create_symlink("../" + target.filename().string(), named / "CTPT.DAT");
        for (const char* name : {"UNDO.DAT", "REDO.DAT", "NCDATA.OUT", "CTPT.DAT"}) {
            ASSERT_TRUE(WriteOwned(named / name, writer)) << tag << " " << name;
            EXPECT_FALSE(fs::is_symlink(named / name)) << tag << " " << name;
            EXPECT_EQ(ReadBytes(named / name), "new") << tag << " " << name;
        }
        EXPECT_EQ(ReadBytes(target), "keep") << tag;
        EXPECT_FALSE(fs::exists(root / ("none" + tag))) << tag;
    }
}

TEST(OwnedFile, OnlyARegularFileOfASingleNameIsOpenedAndEmptiedOnlyWhenAsked)
{
    TestHome home;
    const fs::path root = home.Root();
    ASSERT_EQ(::mkfifo((root / "FIFO").c_str(), 0644), 0);
    fs::create_directory(root / "FOLDER");
    WriteBytes(root / "ELSEWHERE", "keep");
    fs::create_hard_link(root / "ELSEWHERE", root / "HARD");
    for (const char* name : {"FIFO", "FOLDER", "HARD"}) {
        for (const OwnedOpen how : {OwnedOpen::Keep, OwnedOpen::Empty}) {
            const OwnedFile file = OpenOwnedFile(root / name, how);
            EXPECT_EQ(file.fd, -1) << name;
            EXPECT_EQ(file.refusal, std::string(name) == "HARD" ? OwnedRefusal::Link : OwnedRefusal::NotRegular) << name;
        }
        EXPECT_FALSE(WriteOwned(root / name, Writer::Stream)) << name;
    }
    EXPECT_TRUE(fs::is_fifo(root / "FIFO"));
    EXPECT_EQ(ReadBytes(root / "ELSEWHERE"), "keep");

    WriteBytes(root / "OWN", "contents");
    OwnedFile kept = OpenOwnedFile(root / "OWN", OwnedOpen::Keep);
    ASSERT_GE(kept.fd, 0);
    ::close(kept.fd);
    EXPECT_EQ(ReadBytes(root / "OWN"), "contents");
    OwnedFile emptied = OpenOwnedFile(root / "OWN", OwnedOpen::Empty);
    ASSERT_GE(emptied.fd, 0);
    ::close(emptied.fd);
    EXPECT_EQ(ReadBytes(root / "OWN"), "");
}

TEST(OwnedFile, AFileTheUserNamesFollowsItsLink)
{
    TestHome home;
    const fs::path target = home.Root() / "PART.NC", link = home.Root() / "LINK.NC";
    WriteBytes(target, "old");
    fs::create_symlink(target, link);
    ASSERT_TRUE(WriteFileAtomically(link, "user", FileOwner::User));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), "user");
    ASSERT_TRUE(WriteFileAtomically(link, "program", FileOwner::Program));
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), "user");
    EXPECT_EQ(ReadBytes(link), "program");
}

} // namespace
