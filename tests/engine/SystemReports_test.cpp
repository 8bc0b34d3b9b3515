// The information boxes and the sibling programs: the texts, the program lookup, the plot file
// written before the print program starts, and what happens when either is missing or fails.
#include "engine/NeighbourServices.h"
#include "engine/SystemReports.h"
#include "core/Folders.h"
#include "core/Settings.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Fake output services. Each plot file path is recorded, and `succeeds` decides what the write
// returns, so a failed write can be played. Every call is expected to ask for the plain plot
// format only.
class FakeOutput final : public OutputServices {
public:
    bool succeeds = true;
    std::vector<std::string> written;
    void StartPlotter(DrawingWindow&) override {}
    bool WritePlotFile(DrawingWindow&, const std::string& path, bool hpglOnly) override
    {
        EXPECT_TRUE(hpglOnly);
        written.push_back(path);
        return succeeds;
    }
    void ShowPrintPreview(DrawingWindow&) override {}
    void PrintPage(DrawingWindow&) override {}
};

// Makes a one-line shell script in a folder it creates if needed, with mode 0755 or 0644, so the
// lookup can be shown both an executable and a plain file. It returns the script's path.
fs::path Executable(const fs::path& folder, const std::string& name, bool executable = true)
{
    fs::create_directories(folder);
    std::ofstream(folder / name) << "#!/bin/sh\n";
    ::chmod((folder / name).c_str(), executable ? 0755 : 0644);
    return folder / name;
}

// For the fixture's lifetime, the recording output fake is installed as the neighbour output
// service. S() reaches the scripted user services, which count beeps and record messages and
// started programs.
struct SiblingFixture : EngineFixture {
    FakeOutput output;
    SiblingFixture() { registrations.Neighbour(&NeighbourServices::output, static_cast<OutputServices*>(&output)); }
    ScriptedServices& S() { return user.services; }
};

TEST(SystemReports, SystemInformationText)
{
    // The byte figures are shown divided by 1,000,000 (8000000000 gives 8000MByte). Usage is
    // (8000000000 − 2000000000) / 8000000000 = 75 %.
    EXPECT_EQ(SystemInformationText({"h1", "Debian GNU/Linux 12 (bookworm)", 6, 1, 0, 8000000000, 2000000000}),
              "システム情報\n\nコンピューター名 : h1\nOS : Debian GNU/Linux 12 (bookworm)\nメジャーバージョン : 6\n"
              "マイナーバージョン : 1\nビルド : 0\n物理メモリ(総) : 8000MByte\n物理メモリ(残) : 2000MByte\n"
              "メモリ使用度 : 75 %");
    // Unknown facts: no OS name, no memory figures (never a division by zero).
    const std::string unknown = SystemInformationText({});
    EXPECT_NE(unknown.find("OS : 不明\n"), std::string::npos);
    EXPECT_NE(unknown.find("メモリ使用度 : 0 %"), std::string::npos);
    // This computer's facts are read: its host name, and its memory as /proc/meminfo gives it in kB.
    const SystemFacts here = ReadSystemFacts();
    char host[256] = {};
    // Passing one byte less than the buffer keeps its last byte zero, so the name always ends.
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(here.computerName, host);
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    while (meminfo >> key >> kib && key != "MemTotal:") meminfo.ignore(256, '\n');
    ASSERT_GT(kib, 0u);
    EXPECT_EQ(here.totalMemory, kib * 1024);
    EXPECT_LE(here.availableMemory, here.totalMemory);
}

TEST(SystemReports, FactsFromTheSystemFiles)
{
    // The quotes are stripped from PRETTY_NAME. "6.1.0-18-amd64" gives 6, 1, 0. The kB figures are
    // multiplied by 1024, so 7812500 becomes 8,000,000,000 and 1953125 becomes 2,000,000,000; a
    // trailing \r does not stop the read.
    const SystemFacts d = ParseSystemFacts("NAME=x\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "6.1.0-18-amd64",
                                           "MemTotal:  7812500 kB\r\nMemFree: 1 kB\nMemAvailable:   1953125 kB\n");
    EXPECT_EQ(d.osName, "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(d.major, 6);
    EXPECT_EQ(d.minor, 1);
    EXPECT_EQ(d.build, 0);
    EXPECT_EQ(d.totalMemory, 8000000000u);
    EXPECT_EQ(d.availableMemory, 2000000000u);
    // Two numbers, single quotes, no memory lines; figures that do not fit are held back.
    const SystemFacts e = ParseSystemFacts("PRETTY_NAME='Alpine'", "5.15-rc", "MemTotal: kB\n");
    EXPECT_EQ(e.osName, "Alpine");
    EXPECT_EQ(e.major, 5);
    EXPECT_EQ(e.minor, 15);
    EXPECT_EQ(e.build, 0);
    EXPECT_EQ(e.totalMemory, 0u);
    // A number stops growing at its ninth digit, a kB figure at its sixteenth (9,999,999,999,999,999
    // kB = 10,239,999,999,999,998,976 bytes, below 2^64): nothing wraps round.
    const SystemFacts f = ParseSystemFacts("", "99999999999999999999.1", "MemTotal: 999999999999999999999999 kB");
    EXPECT_EQ(f.major, 999'999'999);
    EXPECT_EQ(f.minor, 1);
    EXPECT_EQ(f.totalMemory, 10'239'999'999'999'998'976u);
}

TEST(SystemReports, RunStatusWithAndWithoutAWindow)
{
    EngineFixture f;
    // Without a window the use lines read "Non Active Window" and every undo and redo count is 0.
    const std::string none = RunStatusText(nullptr);
    EXPECT_EQ(none, "稼動状況\n\nGetMemory : 32000\r\nGetString : 9599\r\nUseMemory : Non Active Window\r\n"
                    "UseStrings : Non Active Window\r\nUndo : 0\r\nUndoMax : 0\r\nRedo : 0\r\nRedoMax : 0\r\n");
    f.W().EntityCount = 3;
    f.W().StringCount = 2;
    // The same report appears in an information box, with the window's entity and string counts.
    RunEnvClick(&f.W());
    ASSERT_EQ(f.user.services.messages.size(), 1u);
    EXPECT_NE(f.user.services.messages[0].text.find("UseMemory : 3\r\nUseStrings : 2\r\n"), std::string::npos);
    EXPECT_EQ(f.user.services.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(f.user.services.messages[0].caption, Settings().MessageCaption);
}

TEST(SystemReports, SiblingProgramsAreFoundOnlyAsExecutablesOfAnAbsoluteFolder)
{
    EngineFixture f;
    const fs::path dir = f.home.Root() / "zv";
    // An empty folder setting finds nothing.
    EXPECT_FALSE(FindSiblingProgram("", kViewerProgram));
    EXPECT_FALSE(FindSiblingProgram(dir.string(), kViewerProgram)); // no such folder
    Executable(dir, "zeraze.exe", false);
    EXPECT_FALSE(FindSiblingProgram(dir.string(), kViewerProgram)); // not executable
    fs::remove(dir / "zeraze.exe");
    const fs::path bare = Executable(dir, "ZeRaze");
    // When only the bare name exists, it is taken. In the next steps a name ending in .exe in any
    // case beats the bare name, and the exact name beats both.
    EXPECT_EQ(FindSiblingProgram(dir.string(), kViewerProgram), bare);
    const fs::path any = Executable(dir, "zeraze.EXE");
    EXPECT_EQ(FindSiblingProgram(dir.string(), kViewerProgram), any);
    const fs::path exact = Executable(dir, "ZeRaze.exe");
    EXPECT_EQ(FindSiblingProgram(dir.string(), kViewerProgram), exact);
    EXPECT_FALSE(FindSiblingProgram("zv", kViewerProgram)); // relative: never the current folder's
    fs::create_directories(dir / "sub" / "DEDIZAZ.EXE");
    // A folder carrying the program's name is not taken as the program.
    EXPECT_FALSE(FindSiblingProgram((dir / "sub").string(), kPrintProgram)); // a folder of that name
}

TEST(SystemReports, PaperSwitches)
{
    PageRecord page;
    const struct {
        int paper, portrait;
        std::vector<std::string> args;
    } cases[] = {
        {0, 0, {"p.GL", "/A0"}}, {3, 1, {"p.GL", "/A3R"}}, {4, 0, {"p.GL", "/A4"}}, {5, 0, {"p.GL"}}, {9, 1, {"p.GL"}},
    };
    // Paper 0 gives /A0, paper 4 gives /A4, and portrait adds R (3 gives /A3R). Papers 5 and 9 add
    // no switch.
    for (const auto& c : cases) {
        page.paper = static_cast<std::uint8_t>(c.paper);
        page.portrait = static_cast<std::uint8_t>(c.portrait);
        EXPECT_EQ(PrintProgramArguments("p.GL", page), c.args) << c.paper;
    }
}

TEST(SystemReports, TheViewerStartsWithoutArgumentsOrWarns)
{
    SiblingFixture f;
    // With no folder set, there is a warning and nothing is started.
    ZERAZEClick();
    ASSERT_EQ(f.S().messages.size(), 1u);
    EXPECT_EQ(f.S().messages[0].text, kViewerNotConfigured);
    EXPECT_TRUE(f.S().started.empty());
    const fs::path program = Executable(f.home.Root() / "zv", "ZeRaze.exe");
    Settings().ZeRazeFolder = (f.home.Root() / "zv").string();
    ZERAZEClick();
    ASSERT_EQ(f.S().started.size(), 1u);
    // The viewer gets its own path and no arguments.
    EXPECT_EQ(f.S().started[0], std::vector<std::string>{program.string()});
    // A start that fails is told.
    f.S().startSucceeds = false;
    ZERAZEClick();
    EXPECT_EQ(f.S().messages.back().text, program.string() + " を起動できません。");
}

TEST(SystemReports, ThePrintProgramGetsTheFreshPlotFileAndThePaper)
{
    SiblingFixture f;
    // No window: a beep. Not configured: the warning, nothing written.
    DEDIZAZClick(nullptr, false);
    EXPECT_EQ(f.S().beeps, 1);
    DEDIZAZClick(&f.W(), false);
    EXPECT_EQ(f.S().messages.at(0).text, kPrintProgramNotConfigured);
    EXPECT_TRUE(f.output.written.empty());

    const fs::path program = Executable(f.home.Root() / "pp", "DEDIZAZ.EXE");
    Settings().DeDizazFolder = (f.home.Root() / "pp").string();
    f.W().Pages[0].paper = 3;
    f.W().Pages[0].portrait = 1;
    // The plot file lives in the HPGL folder and is written again before each start. The true flag
    // adds /P after the paper switch.
    const std::string plot = ProgramPath("HPGL", "DEDIZAZ.GL");
    DEDIZAZClick(&f.W(), true);
    DEDIZAZClick(&f.W(), false);
    ASSERT_EQ(f.S().started.size(), 2u);
    EXPECT_EQ(f.S().started[0], (std::vector<std::string>{program.string(), plot, "/A3R", "/P"}));
    EXPECT_EQ(f.S().started[1], (std::vector<std::string>{program.string(), plot, "/A3R"}));
    EXPECT_EQ(f.output.written, (std::vector<std::string>{plot, plot}));
    // The plot file could not be written: nothing started.
    f.output.succeeds = false;
    DEDIZAZClick(&f.W(), true);
    EXPECT_EQ(f.S().started.size(), 2u);
}

} // namespace
