/*
 * Tests the INI settings store: values go in through WriteInteger, WriteReal and WriteText, Flush
 * writes the file, and a fresh store on the same path reads them back. The cases cover a folder
 * that must first be created, a hand-edited file, the default file path, and the global Settings
 * round trip. They also cover texts holding each byte from 1 to 127 or bytes that are not UTF-8,
 * and paths that are a FIFO or a folder, where Flush returns false. Each test makes its files
 * under a TestHome root.
 */
#include "platform/IniSettingsStore.h"

#include "core/Settings.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes, so the tests can check the written text with its CR LF line
// ends.
std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(IniSettingsStore, ValuesSurviveAFreshStore)
{
    TestHome home;
    fs::path file = home.Root() / "cfg" / "zrcad.ini"; // the folder does not exist yet
    {
        // Flush creates the missing cfg folder as it writes; closing the block ends this store
        // before a new one reads the file back.
        IniSettingsStore s(file);
        s.WriteInteger("CONFIG", "Memory", 50000);
        s.WriteReal("DIM", "ArrowWidth", 0.1 + 0.2);
        s.WriteText("PRINTER", "Font", "ＭＳ ゴシック");
        s.WriteText("FOLDER", "ZeRazeFolder", "C:\\Program Files\\ZERAZE");
        s.WriteText("TEXT", "QuickText0", "R5, C1; 2 \"x\" = y");
        s.WriteText("TEXT", "QuickText1", "");
        ASSERT_TRUE(s.Flush());
    }
    std::string text = ReadFile(file);
    EXPECT_NE(text.find("[CONFIG]"), std::string::npos);
    EXPECT_NE(text.find("Memory=50000"), std::string::npos);

    IniSettingsStore s(file);
    EXPECT_EQ(s.ReadInteger("CONFIG", "Memory"), 50000);
    // Exact equality: the real is written with enough digits that 0.1 + 0.2, which is not 0.3 as a
    // double, reads back as the very same double.
    EXPECT_EQ(s.ReadReal("DIM", "ArrowWidth"), 0.1 + 0.2);
    EXPECT_EQ(s.ReadText("PRINTER", "Font"), "ＭＳ ゴシック");
    EXPECT_EQ(s.ReadText("FOLDER", "ZeRazeFolder"), "C:\\Program Files\\ZERAZE");
    EXPECT_EQ(s.ReadText("TEXT", "QuickText0"), "R5, C1; 2 \"x\" = y");
    // An empty value reads back as an empty string, while a key never written gives nullopt.
    EXPECT_EQ(s.ReadText("TEXT", "QuickText1"), std::string());
    EXPECT_EQ(s.ReadText("TEXT", "QuickText2"), std::nullopt);
    s.Remove("CONFIG", "Memory");
    EXPECT_FALSE(s.Contains("CONFIG", "Memory"));
}

TEST(IniSettingsStore, HandEditedFile)
{
    TestHome home;
    fs::path file = home.Root() / "zrcad.ini";
    // Spaces around the equals sign and LF-only line ends are accepted.
    std::ofstream(file) << "[CONFIG]\nMemory = 999\nScale=0.25\n[TEXT]\nQuickTextCount=1\nQuickText0=a, b\n";
    IniSettingsStore s(file);
    EXPECT_EQ(s.ReadInteger("CONFIG", "Memory"), 999);
    EXPECT_EQ(s.ReadReal("CONFIG", "Scale"), 0.25);
    EXPECT_EQ(s.ReadText("TEXT", "QuickText0"), "a, b");
}

TEST(IniSettingsStore, DefaultFileAndSettingsRoundTrip)
{
    TestHome home;
    ScopedServices ui;
    // Settings() is shared global state, so it is reset before the save, between the save and the
    // load, and after, to keep other tests from seeing these values.
    ResetSettings();
    {
        IniSettingsStore s; // ZRCAD_CONFIG
        EXPECT_EQ(s.File(), home.Root() / "zrcad.ini");
        Settings().PaperSize = 4;
        Settings().Grid = 2.54;
        ASSERT_TRUE(SaveSettings(s));
    }
    ResetSettings();
    IniSettingsStore s;
    LoadSettings(s);
    EXPECT_EQ(Settings().PaperSize, 4);
    EXPECT_EQ(Settings().Grid, 2.54);
    // Loading a well-formed file reports nothing through the scripted services.
    EXPECT_TRUE(ui.services.messages.empty());
    ResetSettings();
}

TEST(IniSettingsStore, EveryTextReadsBackAsItWasWritten)
{
    TestHome home;
    std::string longName;
    for (int i = 0; i < 80; ++i) longName += "あ";
    // 80 copies of a three-byte UTF-8 character give 240 bytes, plus 4 for ".ini".
    const fs::path file = home.Root() / (longName + ".ini"); // a 244-byte name
    std::vector<std::string> texts = {
        "",  " lead", "trail ", "a;b", "a,b", "k=v", "\"q\"", "back\\slash\\", "@at", "@@two", "@Invalid()",
        "tab\there", "line\r\nbreak", std::string("nul\0" "1", 5), "\x01" "af", "bell\a", "#hash", "[sect]",
        "ＭＳ ゴシック", "C:\\Program Files\\ZERAZE", "%41", "\x7F" "7",
        // File names that are not UTF-8 (the history of a Shift-JIS named drawing).
        "/d/\x90\x7d\x96\xca sjis.DG4", "\x90" "ab", "\xff", "\xE3\x81" "1", "あ\x82\xa0",
    };
    // Each byte from 1 to 127 is put at both ends of a text, so every ASCII control character and
    // sign is tried where trimming or quoting would act.
    for (int c = 1; c < 128; ++c) texts.push_back(std::string(1, static_cast<char>(c)) + "x" + std::string(1, static_cast<char>(c)));
    {
        IniSettingsStore s(file);
        for (std::size_t i = 0; i < texts.size(); ++i) s.WriteText("TEXT", "QuickText" + std::to_string(i), texts[i]);
        s.WriteText("Other Section", "Name With Blanks", "kept");
        ASSERT_TRUE(s.Flush());
    }
    const std::string written = ReadFile(file);
    EXPECT_NE(written.find("[TEXT]\r\n"), std::string::npos) << "lines end with CR LF";
    IniSettingsStore s(file);
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(s.ReadText("TEXT", "QuickText" + std::to_string(i)), texts[i]) << i;
    EXPECT_EQ(s.ReadText("Other Section", "Name With Blanks"), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(home.Root()), fs::directory_iterator{}), 1)
        << "no temporary file is left behind";
}

TEST(IniSettingsStore, IsReadByItsOwnBytesAndOnlyFromARegularFile)
{
    TestHome home;
    // In a folder whose name is not UTF-8 (Shift-JIS "図面"): read, and written back in its place.
    const fs::path folder = home.Root() / "\x90\x7d\x96\xca";
    fs::create_directories(folder);
    const fs::path file = folder / "zrcad.ini";
    std::ofstream(file) << "[CONFIG]\nMemory=999\n";
    {
        IniSettingsStore s(file);
        EXPECT_EQ(s.ReadInteger("CONFIG", "Memory"), 999);
        s.WriteInteger("CONFIG", "Scale", 2);
        EXPECT_TRUE(s.Flush());
    }
    const IniSettingsStore again(file);
    // Memory survives a Flush that only added Scale, so the file is rewritten with all its values
    // at its own non-UTF-8 path.
    EXPECT_EQ(again.ReadInteger("CONFIG", "Memory"), 999) << "the file was written over";
    EXPECT_EQ(again.ReadInteger("CONFIG", "Scale"), 2);

    // A FIFO (opening it would wait for a writer for good) is passed over at once: every value
    // takes its default, and the FIFO is never replaced.
    const fs::path fifo = home.Root() / "fifo.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    IniSettingsStore s(fifo);
    EXPECT_EQ(s.ReadInteger("CONFIG", "Memory"), std::nullopt);
    s.WriteInteger("CONFIG", "Memory", 1);
    EXPECT_FALSE(s.Flush());
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(IniSettingsStore, UnwritableFileFails)
{
    TestHome home;
    // A folder where the file should go makes the write fail, and Flush reports this with false.
    fs::create_directories(home.Root() / "taken" / "zrcad.ini"); // a folder where the file belongs
    IniSettingsStore s(home.Root() / "taken" / "zrcad.ini");
    s.WriteInteger("CONFIG", "Memory", 1);
    EXPECT_FALSE(s.Flush());
}

} // namespace
