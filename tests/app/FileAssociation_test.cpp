// The *.DG4 association of the desktop: the quoting of the program path and the two files.
#include "platform/FileAssociation.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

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

TEST(FileAssociation, WritesBothFilesBelowTheUsersDataFolderOnce)
{
    TestHome home;
    ScopedServices user;
    setenv("XDG_DATA_HOME", (home.Root() / "data").c_str(), 1);
    const AssociationFiles files = AssociationPaths();
    EXPECT_EQ(files.desktopFile, home.Root() / "data" / "applications" / "zrcad.desktop");
    EXPECT_EQ(files.mimeFile, home.Root() / "data" / "mime" / "packages" / "zrcad-dg4.xml");

    EXPECT_EQ(RegisterDrawingAssociation("/opt/zr cad/zrcad"), AssociationResult::Written);
    std::ifstream in(files.desktopFile);
    const std::string entry((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(entry.find("Exec=\"/opt/zr cad/zrcad\" %f\n"), std::string::npos);
    EXPECT_NE(entry.find("MimeType=application/x-zrcad-dg4;\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(files.mimeFile));
    EXPECT_EQ(RegisterDrawingAssociation("/opt/zr cad/zrcad"), AssociationResult::Unchanged);
    const auto started = user.services.started.size();
    EXPECT_EQ(RegisterDrawingAssociation("/other/zrcad"), AssociationResult::Written); // moved program
    EXPECT_LE(user.services.started.size(), started + 1); // only the desktop cache, when installed

    // A data folder that cannot be made leaves nothing half written.
    std::ofstream(home.Root() / "blocked") << "x";
    setenv("XDG_DATA_HOME", (home.Root() / "blocked").c_str(), 1);
    EXPECT_EQ(RegisterDrawingAssociation("/opt/zrcad"), AssociationResult::Failed);
    unsetenv("XDG_DATA_HOME");
}
