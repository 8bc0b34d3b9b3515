// The *.DG4 association of the desktop: the quoting of the program path and the two files.
#include "platform/FileAssociation.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(DesktopExecQuote, QuotesWhatTheShellAndTheEntryWouldReadOtherwise)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"/usr/bin/zrcad", R"("/usr/bin/zrcad")"},
        {"/opt/my cad/zrcad", R"("/opt/my cad/zrcad")"},
        {"/a\"b", R"("/a\\"b")"},
        {"/a$b`c", R"("/a\\$b\\`c")"},
        {"/a\\b", R"("/a\\\\b")"},
        {"/50%/zrcad", R"("/50%%/zrcad")"},
    };
    for (const Case& c : cases) {
        std::string q;
        ASSERT_TRUE(DesktopExecQuote(c.in, q)) << c.in;
        EXPECT_EQ(q, c.out) << c.in;
    }
    std::string q;
    EXPECT_FALSE(DesktopExecQuote("/a\nExec=evil", q));
    EXPECT_EQ(DesktopEntryText("/a\nb"), "");
}

// Stand-ins for the desktop's cache tools in a folder of the test's own, which becomes the whole
// search path, so that what is started does not hang on what the computer has installed.
namespace {
void CacheTools(const fs::path& bin)
{
    fs::create_directories(bin);
    for (const char* name : {"update-mime-database", "update-desktop-database"}) {
        std::ofstream(bin / name) << "#!/bin/sh\n";
        fs::permissions(bin / name, fs::perms::owner_all);
    }
}
} // namespace

TEST(FileAssociation, WritesBothFilesBelowTheUsersDataFolderOnce)
{
    TestHome home;
    ScopedServices user;
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    const fs::path data = home.Root() / "data", bin = home.Root() / "bin";
    CacheTools(bin);
    setenv("PATH", bin.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const AssociationFiles files = AssociationPaths();
    EXPECT_EQ(files.desktopFile, data / "applications" / "zrcad.desktop");
    EXPECT_EQ(files.mimeFile, data / "mime" / "packages" / "zrcad-dg4.xml");

    // Both files are new: both caches are refreshed.
    EXPECT_EQ(RegisterDrawingAssociation("/opt/zr cad/zrcad"), AssociationResult::Written);
    std::ifstream in(files.desktopFile);
    const std::string entry((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(entry.find("Exec=\"/opt/zr cad/zrcad\" %f\n"), std::string::npos);
    EXPECT_NE(entry.find("MimeType=application/x-zrcad-dg4;\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(files.mimeFile));
    using Starts = std::vector<std::vector<std::string>>;
    EXPECT_EQ(user.services.started,
              (Starts{{(bin / "update-mime-database").string(), (data / "mime").string()},
                      {(bin / "update-desktop-database").string(), (data / "applications").string()}}));
    // Nothing changed: nothing written, nothing started.
    EXPECT_EQ(RegisterDrawingAssociation("/opt/zr cad/zrcad"), AssociationResult::Unchanged);
    EXPECT_EQ(user.services.started.size(), 2u);
    // The program moved: only the desktop entry and its cache.
    EXPECT_EQ(RegisterDrawingAssociation("/other/zrcad"), AssociationResult::Written);
    EXPECT_EQ(user.services.started.size(), 3u);
    EXPECT_EQ(user.services.started.back(),
              (std::vector<std::string>{(bin / "update-desktop-database").string(), (data / "applications").string()}));
    // Without the cache tools the files are still written.
    setenv("PATH", (home.Root() / "empty").c_str(), 1);
    EXPECT_EQ(RegisterDrawingAssociation("/opt/zrcad"), AssociationResult::Written);
    EXPECT_EQ(user.services.started.size(), 3u);

    // A data folder that cannot be made leaves nothing half written.
    std::ofstream(home.Root() / "blocked") << "x";
    setenv("XDG_DATA_HOME", (home.Root() / "blocked").c_str(), 1);
    EXPECT_EQ(RegisterDrawingAssociation("/opt/zrcad"), AssociationResult::Failed);
    unsetenv("XDG_DATA_HOME");
    setenv("PATH", path.c_str(), 1);
}
