#include "platform/base/ProgramFolders.h"

#include "platform/base/Sjis.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for the lifetime of the guard.
class EnvGuard {
public:
    EnvGuard(const char* name, const char* value) : name_(name)
    {
        const char* old = std::getenv(name);
        if (old) old_ = old;
        had_ = old != nullptr;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvGuard()
    {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(ProgramFolders, RootsFollowTheEnvironment)
{
    {
        EnvGuard home("ZRCAD_HOME", "/data/zr");
        EnvGuard config("ZRCAD_CONFIG", "/etc/zr.ini");
        EXPECT_EQ(DataRoot(), fs::path("/data/zr"));
        EXPECT_EQ(DataRootFolder(), "/data/zr/");
        EXPECT_EQ(SettingsFilePath(), fs::path("/etc/zr.ini"));
    }
    TestHome folder; // a folder of this user's alone, as a home is
    const std::string u = folder.Root().string();
    EnvGuard noHome("ZRCAD_HOME", nullptr);
    EnvGuard noConfig("ZRCAD_CONFIG", nullptr);
    EnvGuard user("HOME", u.c_str());
    {
        EnvGuard xdgData("XDG_DATA_HOME", "/x/data");
        EnvGuard xdgConfig("XDG_CONFIG_HOME", "/x/config");
        EXPECT_EQ(DataRoot(), fs::path("/x/data/zrcad"));
        EXPECT_EQ(SettingsFilePath(), fs::path("/x/config/zrcad/zrcad.ini"));
    }
    EnvGuard xdgData("XDG_DATA_HOME", nullptr);
    EnvGuard xdgConfig("XDG_CONFIG_HOME", "relative"); // not absolute: ignored
    EXPECT_EQ(DataRoot(), fs::path(u + "/.local/share/zrcad"));
    EXPECT_EQ(SettingsFilePath(), fs::path(u + "/.config/zrcad/zrcad.ini"));
    EXPECT_TRUE(NoHomeMessage().empty());
}

// Without HOME the home is the user database's; a home others may write, another user's, or none
// at all is no home: the data root and settings have no place, and the start says so and stops.
TEST(ProgramFolders, TheHomeIsTheUsersOwnOrThereIsNone)
{
    TestHome folder;
    EnvGuard noHome("ZRCAD_HOME", nullptr);
    EnvGuard noConfig("ZRCAD_CONFIG", nullptr);
    EnvGuard xdgData("XDG_DATA_HOME", nullptr);
    EnvGuard xdgConfig("XDG_CONFIG_HOME", nullptr);
    {
        EnvGuard unset("HOME", nullptr);
        const struct passwd* entry = ::getpwuid(::getuid());
        ASSERT_NE(entry, nullptr);
        struct stat st {};
        if (::stat(entry->pw_dir, &st) == 0 && (st.st_mode & 0022) == 0) {
            EXPECT_EQ(UserHome(), fs::path(entry->pw_dir));
        }
        EXPECT_NE(UserHome(), fs::path("/tmp"));
    }
    const fs::path shared = folder.Root() / "shared", others = folder.Root() / "others";
    fs::create_directory(shared);
    fs::create_directory(others);
    ::chmod(shared.c_str(), 0775);
    ::chmod(others.c_str(), 01777);
    for (const std::string& home : {std::string("/tmp"), shared.string(), others.string(), std::string("relative"),
                                    (folder.Root() / "missing").string()}) {
        EnvGuard user("HOME", home.c_str());
        EXPECT_TRUE(UserHome().empty()) << home;
        EXPECT_TRUE(DataRoot().empty()) << home;
        EXPECT_TRUE(SettingsFilePath().empty()) << home;
        EXPECT_FALSE(NoHomeMessage().empty()) << home;
        // A start whose data root and settings are named needs no home.
        EnvGuard root("ZRCAD_HOME", "/data/zr");
        EnvGuard config("XDG_CONFIG_HOME", "/x/config");
        EXPECT_TRUE(NoHomeMessage().empty()) << home;
    }
}

TEST(ProgramFolders, FixedFoldersHaveOneSpelling)
{
    TestHome home;
    struct { const char* asked; Folder folder; const char* onDisk; } cases[] = {
        {"Draw\\BackUp\\", Folder::DrawBackup, "DRAW/BACKUP"}, {"script\\", Folder::Script, "SCRIPT"},
        {"WORK", Folder::Work, "WORK"}, {"/hpgl/", Folder::Hpgl, "HPGL"}, {"Plotter", Folder::Plotter, "PLOTTER"},
    };
    for (auto c : cases) {
        ASSERT_EQ(FixedFolderByName(c.asked), c.folder) << c.asked;
        EXPECT_STREQ(FolderName(c.folder), c.onDisk);
    }
    EXPECT_EQ(FixedFolderByName("DRAWINGS"), std::nullopt);
    EXPECT_EQ(FixedFolderByName(""), std::nullopt);
    for (Folder f : kAllFolders) {
        fs::path p = ProgramFolder(f);
        EXPECT_EQ(p, home.Root() / FolderName(f));
        EXPECT_TRUE(fs::is_directory(p)) << FolderName(f);
    }
}

// A file dialog's start folder is made only when it is a fixed folder of the data root.
TEST(ProgramFolders, AFixedFolderIsMadeBeforeADialogStartsThere)
{
    TestHome home;
    const fs::path root = home.Root();
    struct Case {
        fs::path asked;
        bool fixed;
        fs::path made; // nothing: no folder is made
    } cases[] = {
        {root / "DRAW", true, root / "DRAW"},
        {root.string() + "/NC/", true, root / "NC"},
        {root / "DRAW" / "BACKUP", true, root / "DRAW" / "BACKUP"},
        {root / "TITLE" / ".." / "SYMBOL", true, root / "SYMBOL"},
        {root / "Dxf", false, {}},         // another spelling is the user's own folder
        {root / "DRAWINGS", false, {}},
        {root / "DRAW" / "SUB", false, {}},
        {root / "ELSE" / "DRAW", false, {}},
        {fs::path(), false, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EnsureFixedFolder(c.asked), c.fixed) << c.asked;
        if (!c.made.empty()) {
            EXPECT_TRUE(fs::is_directory(c.made)) << c.asked;
        }
    }
    for (const char* never : {"Dxf", "DRAWINGS", "DRAW/SUB", "ELSE"}) EXPECT_FALSE(fs::exists(root / never)) << never;
}

TEST(ProgramFolders, StoredNamesAreFoundWithoutRegardToCase)
{
    TestHome home;
    fs::path title = ProgramFolder(Folder::Title);
    std::ofstream(title / "a4frame.wk4") << "x";
    std::ofstream(title / "ＡＢ図枠.WK4") << "x"; // full-width letters
    fs::create_directories(title / "Sub");
    std::ofstream(title / "Sub" / "Inner.WK4") << "x";
    std::ofstream(title / "EXACT.wk4") << "x";
    std::ofstream(title / "exact.wk4") << "x";

    struct { std::string stored; fs::path found; } cases[] = {
        {"A4FRAME.WK4", title / "a4frame.wk4"},
        {Utf8ToSjis("ａｂ図枠.wk4"), title / "ＡＢ図枠.WK4"},
        {"sub\\inner.wk4", title / "Sub" / "Inner.WK4"},
        {"C:\\ZRCAD\\TITLE\\A4Frame.WK4", title / "a4frame.wk4"}, // drive and folders: the last part
        {"exact.wk4", title / "exact.wk4"},                       // the exact name first
        {"NEW.WK4", title / "NEW.WK4"},                           // absent: as it stands
        {"..\\..\\secret", title / "secret"},                     // never out of the folder
    };
    for (const auto& c : cases) EXPECT_EQ(ResolveStoredName(title, c.stored), c.found) << c.stored;
    EXPECT_EQ(FindInFolder(title, "missing.wk4"), std::nullopt);
    EXPECT_EQ(FindInFolder(home.Root() / "nowhere", "a"), std::nullopt);
}

TEST(ProgramFolders, StoredNamesSplitByCharacter)
{
    const std::string hyo = "\x95\x5C"; // 表: its trail byte is a backslash
    EXPECT_EQ(SplitStoredName("A\\" + hyo + "\\B.ZRS"), (std::vector<std::string>{"A", hyo, "B.ZRS"}));
    EXPECT_EQ(SplitStoredName(hyo + ".ZRS"), (std::vector<std::string>{hyo + ".ZRS"}));
    EXPECT_EQ(SplitStoredName("\\\\a//b\\"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(SplitStoredName("").empty());
}

} // namespace
