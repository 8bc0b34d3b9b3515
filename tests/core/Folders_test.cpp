/*
 * Checks that ProgramPath joins the program folder with a subfolder given in backslash form,
 * upper-casing it and using forward slashes, and creates that folder. It also checks that
 * SymbolPath reuses an existing symbol file whose name differs only in case.
 */
#include "core/Folders.h"

#include "core/Settings.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(Folders, ProgramAndSymbolPaths)
{
    TestHome home;
    ResetSettings();
    Settings().ProgramFolder = home.Root().string() + "/";
    EXPECT_EQ(ProgramPath("Draw\\BackUp\\", "A.DG4"), home.Root().string() + "/DRAW/BACKUP/A.DG4");
    // Asking for the path is enough to create the folder on disk.
    EXPECT_TRUE(std::filesystem::is_directory(home.Root() / "DRAW" / "BACKUP"));
    EXPECT_EQ(ProgramPath("script\\"), home.Root().string() + "/SCRIPT/");
    EXPECT_EQ(ProgramPath("", "x.txt"), home.Root().string() + "/x.txt");
    EXPECT_EQ(ProgramPath("WORK", "Undo.Dat"), home.Root().string() + "/WORK/Undo.Dat"); // case kept

    Settings().SymbolFolder = (home.Root() / "SYMBOL").string();
    std::filesystem::create_directories(home.Root() / "SYMBOL");
    std::ofstream(home.Root() / "SYMBOL" / "bolt.zrs") << "x";
    EXPECT_EQ(SymbolPath("BOLT.ZRS"), (home.Root() / "SYMBOL" / "bolt.zrs").string());
    // With no matching file the name is kept as given.
    EXPECT_EQ(SymbolPath("NEW.ZRS"), (home.Root() / "SYMBOL" / "NEW.ZRS").string());
    ResetSettings();
}

} // namespace
