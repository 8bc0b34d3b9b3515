// zrdg frame-dump run as a user would: the JSON it prints for title-frame files of both layouts,
// damaged and truncated ones, and the files it refuses.
#include "DrawingFileTest.h"

#include "model/TitleFrameFile.h"
#include "tests/support/TestHome.h"
#include "tests/support/ToolRun.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <fstream>
#include <numbers>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace drawingfile_test;

// Fixture folder comes from the ZR_FIXTURES build macro; each WK4 fixture has a .json file holding
// the dump expected for it.
const std::string kFixtures = std::string(ZR_FIXTURES) + "/title/";

// Reads the whole file in binary mode, so bytes are compared unchanged; a file that cannot be
// opened gives an empty string.
std::string SlurpDump(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Outputs are compared as parsed JSON, so layout and whitespace do not matter; a parse failure is
// reported with the text that failed.
QJsonDocument Parse(const std::string& text)
{
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc;
}

TEST(TitleFrameDump, DescribesFilesOfBothLayoutsAsStored)
{
    for (const char* name : {"FRAME.WK4", "KINDS.WK4", "DAMAGED.WK4", "TRUNCATED.WK4", "OLD_V1.WK4"}) {
        SCOPED_TRACE(name);
        const ToolResult r = RunTool(ZRDG, {"frame-dump", kFixtures + name});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(Parse(r.out), Parse(SlurpDump(kFixtures + name + ".json")));
    }
}

TEST(TitleFrameDump, TheFixtureFrameIsWhatTheProgramWritesForItsPage)
{
    auto m = NewModel();
    InitPage(*m, 0);
    Append(*m, MakeHeader(KindLine, 0, 0, 3, false), Body({{16, 100}}));
    Append(*m, MakeHeader(KindLine, 0, 5, 0, false), Body({{24, 50}}));
    Append(*m, MakeHeader(KindCircle, 0, 0, 0, false), Body({{0, 50}, {8, 25}, {16, 10}, {32, 2 * std::numbers::pi}}));
    EntityBody note{};
    Floats(note, 0, {10, 10, 0, 3.5f});
    SetBodyInt32(note, 16, AddString(*m, "A"));
    Append(*m, MakeHeader(KindNote, 0, 0, 0, true), note);
    // The encoded page must match FRAME.WK4 byte for byte, which ties the fixture the dump tests
    // read to the program's own writer.
    EXPECT_EQ(EncodeTitleFrame(*m, 0), SlurpDump(kFixtures + "FRAME.WK4"));
}

TEST(TitleFrameDump, RefusesWhatIsNoTitleFrameFile)
{
    TestHome home;
    const fs::path symbol = home.Root() / "S.ZRS", shortFile = home.Root() / "SHORT.WK4";
    std::ofstream(symbol, std::ios::binary) << std::string("ZRSYMBOL V1\0", 12);
    std::ofstream(shortFile, std::ios::binary) << "ZRTITLE V";
    // Four refusals: a file whose magic is a symbol file's, one that ends inside the title magic,
    // a path that does not exist, and a directory. Each must give status 1, no output, and an
    // error starting with "zrdg: <path>: ".
    for (const fs::path& p : {symbol, shortFile, home.Root() / "NONE.WK4", home.Root()}) {
        const ToolResult r = RunTool(ZRDG, {"frame-dump", p.string()});
        EXPECT_EQ(r.status, 1) << p;
        EXPECT_EQ(r.out, "") << p;
        EXPECT_EQ(r.err.rfind("zrdg: " + p.string() + ": ", 0), 0u) << r.err;
    }
    // A missing file argument is a usage error, which gives status 2 and not 1.
    EXPECT_EQ(RunTool(ZRDG, {"frame-dump"}).status, 2);
}

} // namespace
