// Runs zrpost on milling posts as a user would: the dump describes every byte of a loaded post,
// "new MIL" writes what a new post's "保存終了" writes, and the tool and process lists.
#include "milling/MillPostRecord.h"

#include "MillTestSupport.h"
#include "tests/support/DumpRebuild.h"
#include "tests/support/ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

namespace fs = std::filesystem;

// Runs the zrpost binary through RunTool and returns its status, standard output and standard
// error together.
ToolResult Zrpost(const std::vector<std::string>& args) { return RunTool(ZRPOST, args); }

// Dumps a post and parses the tool's standard output as JSON. A failed run or bad JSON records a
// test failure but still returns the object, which is empty when parsing fails.
QJsonObject Dump(const std::string& file)
{
    const ToolResult r = Zrpost({"dump", file});
    EXPECT_EQ(r.status, 0) << file << r.err;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError);
    return doc.object();
}

std::string Rebuild(const QJsonObject& d)
{
    // The bytes start as zeros, and each layout then writes its fields back at their offsets. Any
    // byte the dump leaves out stays zero, so an exact match shows that the dump covers the whole
    // record.
    std::string bytes(kMillPostSize, '\0');
    RebuildFields(d, MillHeaderLayout(), bytes);
    const QJsonArray tools = d.value("tools").toArray();
    const QJsonArray processes = d.value("processes").toArray();
    EXPECT_EQ(tools.size(), kMillTools);
    EXPECT_EQ(processes.size(), kMillProcesses);
    for (int i = 0; i < tools.size(); ++i) {
        // Records are numbered from 1 in array order, and record i is written at the section
        // offset plus i times the record size.
        EXPECT_EQ(tools[i].toObject().value("tool").toInt(), i + 1);
        RebuildFields(tools[i].toObject(), ToolLayout(), bytes, kMillToolsOffset + kToolRecordSize * i);
    }
    for (int i = 0; i < processes.size(); ++i) {
        EXPECT_EQ(processes[i].toObject().value("process").toInt(), i + 1);
        RebuildFields(processes[i].toObject(), ProcessLayout(), bytes, kMillProcessesOffset + kProcessRecordSize * i);
    }
    return bytes;
}

// Splits standard output on newlines and strips trailing spaces from each line. A final newline
// adds no empty last line, while blank lines in between are kept: "a \n\nb\n" gives "a", "", "b".
std::vector<std::string> OutputLines(const ToolResult& r)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < r.out.size()) {
        const std::size_t end = r.out.find('\n', start);
        std::string line = r.out.substr(start, end - start);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
        // When no newline remains, end is npos, substr takes the rest of the text, and the loop
        // ends.
        start = end == std::string::npos ? r.out.size() : end + 1;
    }
    return lines;
}

class MillZrpostTest : public MillTest {};

TEST_F(MillZrpostTest, DumpsTheSampleAndRefusesShortFiles)
{
    const std::string sample = SampleMillBytes();
    WriteBytes(Path("P.MIL"), sample);
    WriteBytes(Path("LONG.MIL"), sample + "xyz");
    WriteBytes(Path("SHORT.MIL"), sample.substr(0, kMillPostSize - 1));
    const QJsonObject d = Dump(Path("P.MIL"));
    // Bytes past kMillPostSize are ignored, so the longer file dumps the same as the exact one.
    EXPECT_EQ(d, Dump(Path("LONG.MIL")));
    const QJsonArray t = d.value("tools").toArray();
    const QJsonArray p = d.value("processes").toArray();
    EXPECT_EQ(d.value("format").toString(), "MIL");
    EXPECT_EQ(d.value("magic").toString(), "5a524d494c20504f53542056342e3000");
    EXPECT_EQ(d.value("ParmA").toArray()[0].toString(), "25");
    EXPECT_EQ(d.value("Mat3").toString(), "41420043");
    EXPECT_EQ(d.value("reserved_1641").toString(), "01");
    EXPECT_EQ(d.value("InitZ").toDouble(), 100);
    EXPECT_EQ(d.value("FloatRound").toInt(), 3); // a stored 0 loads as 3
    EXPECT_EQ(d.value("AtcMode").toInt(), 7);
    EXPECT_EQ(t[14].toObject().value("S5").toInt(), 65535);
    EXPECT_EQ(t[1].toObject().value("Dia").toDouble(), 8.5);
    EXPECT_EQ(t[3].toObject().value("ToolType").toInt(), 255);
    EXPECT_EQ(p[0].toObject().value("reserved_33").toString(), "aa");
    EXPECT_EQ(p[0].toObject().value("ToolNo").toArray(), (QJsonArray{2, 0, 15, 0, 0}));
    EXPECT_EQ(p[1].toObject().value("ToolNo").toArray()[0].toInt(), -1);
    EXPECT_EQ(p[2].toObject().value("Mac").toArray()[0].toString(), "4d31");

    std::string loaded = sample;
    // The dump reports the value as loaded rather than as stored, so the expected record differs
    // from the sample at offset 1715.
    loaded[1715] = 3;
    EXPECT_EQ(Rebuild(d), loaded);

    // A file one byte short fails with status 1, writes nothing to standard output and prefixes
    // its message with "zrpost: ".
    const ToolResult r = Zrpost({"dump", Path("SHORT.MIL")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("zrpost: ", 0), 0u);
    // Each of these command lines is wrong or missing an argument, and each is rejected with
    // status 2.
    for (const auto& args : std::vector<std::vector<std::string>>{{"new", "CUT", "X"}, {"new", "MIL"}, {"tools"}})
        EXPECT_EQ(Zrpost(args).status, 2);
    EXPECT_EQ(Zrpost({"tools", Path("SHORT.MIL")}).status, 1);
}

// Random bytes behind the magic: the dump shows every byte, reals as their doubles.
TEST_F(MillZrpostTest, TheDumpDeterminesTheRecord)
{
    // The fixed seed makes the random record the same on every run.
    std::mt19937 random(5);
    std::string b(kMillPostSize, '\0');
    for (char& c : b) c = static_cast<char>(random());
    // The magic is copied over the random bytes so that the file is still read as a MIL post.
    std::memcpy(b.data(), kMillPostMagic.data(), 16);
    // A fixed 4 here keeps the loaded value equal to the stored byte, so the rebuilt record can
    // equal b exactly.
    b[1715] = 4;
    // Reals that are not numbers are shown as "NaN" without their payload: make them numbers.
    auto tame = [&b](std::size_t at) {
        // Reads the 8 bytes at `at` as a double and writes 1.5 over them with PutLittle only when
        // they hold a NaN.
        double v = 0;
        std::memcpy(&v, b.data() + at, 8);
        if (std::isnan(v)) PutLittle(b, at, 1.5);
    };
    // These are the header's reals, followed by each tool record's reals and the ten reals in each
    // process record, 8 bytes apart from offset 44.
    for (std::size_t at : {1644, 1652, 1660}) tame(at);
    for (int i = 0; i < kMillTools; ++i)
        for (std::size_t off : {4, 12, 20, 28, 52, 60, 88, 96}) tame(kMillToolsOffset + kToolRecordSize * i + off);
    for (int i = 0; i < kMillProcesses; ++i)
        for (std::size_t k = 0; k < 10; ++k) tame(kMillProcessesOffset + kProcessRecordSize * i + 44 + 8 * k);
    WriteBytes(Path("R.MIL"), b);
    // The round trip succeeds only if every random byte appears in the dump and comes back from it
    // unchanged.
    EXPECT_EQ(Rebuild(Dump(Path("R.MIL"))), b);
}

TEST_F(MillZrpostTest, NewPostAndLists)
{
    ASSERT_EQ(Zrpost({"new", "MIL", Path("N.MIL")}).status, 0);
    int status = -1;
    const std::string sum = CaptureCommand("sha256sum " + ShellQuote(Path("N.MIL")), &status);
    // The checksum pins every byte of the new post, not just the fields checked below.
    EXPECT_EQ(sum.substr(0, 64), "d11e676d5b91f0671318b212e0732aa154493899b2040c55d820562ff805f63a");
    const QJsonObject d = Dump(Path("N.MIL"));
    EXPECT_EQ(d.value("ParmB").toArray(), (QJsonArray{"4d3330", "25", "", "", ""}));
    EXPECT_EQ(d.value("ApHight").toDouble(), 5);
    EXPECT_EQ(d.value("tools").toArray()[255].toObject().value("ZOver").toInt(), 100);
    // Writing into a folder that does not exist must make the command fail.
    EXPECT_NE(Zrpost({"new", "MIL", (home.Root() / "NOWHERE" / "N.MIL").string()}).status, 0);

    WriteBytes(Path("P.MIL"), SampleMillBytes());
    const auto tools = OutputLines(Zrpost({"tools", Path("P.MIL")}));
    // The sample gives a title, a blank line, headings between two rules and one row for each tool
    // listed.
    ASSERT_EQ(tools.size(), 20u);
    EXPECT_EQ(tools[0], "           ZRCAD32 POST PROCESSOR TOOL LIST (" + Path("P.MIL") + ")");
    EXPECT_EQ(tools[1], "");
    EXPECT_EQ(tools[3], std::string(96, '-'));
    EXPECT_EQ(tools[14], std::string(96, '-'));
    EXPECT_EQ(tools[5], "002 DRIL-8.5     2   2   0  81  0.00  83  3.00  800  100    0    0    0    0    0    0    0    0");
    EXPECT_EQ(tools[19], "015 REM-12      15  15   0  85  0.00   0  0.00  200   50    0    0    0    0    0    0 65535    0");
    const auto procs = OutputLines(Zrpost({"procs", Path("P.MIL")}));
    // Each process listed gets a name line, a detail line and a rule 71 dashes long.
    ASSERT_EQ(procs.size(), 10u);
    EXPECT_EQ(procs[4], "001 DR8");
    EXPECT_EQ(procs[5], "           01  002  DRIL-8.5     3.00   1.00  1  0");
    EXPECT_EQ(procs[6], std::string(71, '-'));
    EXPECT_EQ(procs[7], "003 TAP");
    EXPECT_EQ(procs[8], "           01  001  EMR-10       2.50   0.00  0  1  M1");
    EXPECT_EQ(procs[9], std::string(71, '-'));
}

} // namespace
