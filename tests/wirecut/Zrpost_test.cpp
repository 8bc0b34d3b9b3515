// Runs zrpost as a user would: its JSON describes every byte of a loaded post, refused files give
// one line on stderr and nothing on stdout, and a wrong command line exits with 2.
#include "wirecut/CutPostEditor.h"
#include "wirecut/CutPostFile.h"

#include "tests/support/ScriptedServices.h"
#include "tests/support/DumpRebuild.h"
#include "tests/support/TestHome.h"
#include "tests/support/ToolRun.h"
#include "WireCutTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>

namespace {

namespace fs = std::filesystem;

ToolResult Zrpost(const std::vector<std::string>& args) { return RunTool(ZRPOST, args); }

QJsonObject Dump(const fs::path& file)
{
    const ToolResult r = Zrpost({"dump", file.string()});
    EXPECT_EQ(r.status, 0) << file << r.err;
    EXPECT_EQ(r.err, "");
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out;
    return doc.object();
}

std::string Hex(const QJsonValue& v) { return v.toString().toStdString(); }

// Starts from an all-zero record of kCutPostSize bytes, so any byte RebuildFields does not write
// from the dump stays zero.
std::string Rebuild(const QJsonObject& d)
{
    std::string bytes(kCutPostSize, '\0');
    RebuildFields(d, CutPostLayout(), bytes);
    return bytes;
}

// Each test gets a fresh TestHome, and every file it writes goes under that root.
class ZrpostTest : public ::testing::Test {
protected:
    TestHome home;
    fs::path dir = home.Root();
};

TEST_F(ZrpostTest, DumpsEveryFieldAndRefusesOtherFiles)
{
    // Name slots are 65 bytes apart from offset 16, so name 2 starts at 81 and name 10 at 16 + 9 *
    // 65 = 601.
    std::string b(kCutPostSize, '\0');
    std::memcpy(b.data(), "ZRCUT POST V4.0", 16);
    std::memcpy(b.data() + 16, "AB", 2);
    // The bytes after the NUL are stored too, and the dump must keep them: "41420043", not "4142".
    std::memcpy(b.data() + 81, "AB\0C", 4);
    std::memset(b.data() + 601, 'A', 65);   // name 10 fills its slot
    std::memcpy(b.data() + 1576, "G90", 3); // ParmA, condition 3, line 5
    // No named field covers this byte; it must still appear in the dump, as "reserved_24066".
    b[24066] = 1;
    b[25045] = 2;
    b[25129] = 7;
    // Writes the double least significant byte first, the order the dump reads reals in.
    auto putReal = [&b](std::size_t at, double v) {
        const auto u = std::bit_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i) b[at + i] = static_cast<char>(u >> (8 * i));
    };
    // JSON has no number for NaN or infinity, so these two come back as the strings "NaN" and
    // "-Infinity".
    putReal(25052, std::nan(""));
    putReal(25100, 0.1);
    putReal(25108, -HUGE_VAL);
    WriteBytes(dir / "P.CUT", b);
    // LONG carries three extra bytes after the record and must dump exactly like P, so bytes past
    // kCutPostSize are ignored. SHORT lacks one byte, OLD has a different version in its magic,
    // and MIL has another magic and is far longer; all three must be refused.
    WriteBytes(dir / "LONG.CUT", b + "xyz");
    WriteBytes(dir / "SHORT.CUT", b.substr(0, kCutPostSize - 1));
    // The 15 characters plus b from offset 15 keep the record at its full size, with the NUL that
    // ends the magic.
    WriteBytes(dir / "OLD.CUT", "ZRCUT POST V3.0" + b.substr(15));
    WriteBytes(dir / "MIL.CUT", std::string("ZRMILL POST V4\0\0", 16) + b.substr(16) + std::string(90000, '\0'));

    const QJsonObject d = Dump(dir / "P.CUT");
    EXPECT_EQ(d, Dump(dir / "LONG.CUT"));
    EXPECT_EQ(d.value("format").toString(), "CUT");
    EXPECT_EQ(Hex(d.value("magic")), "5a5243555420504f53542056342e3000");
    const QJsonArray names = d.value("Name").toArray();
    ASSERT_EQ(names.size(), 10);
    EXPECT_EQ(Hex(names[0]), "4142");
    EXPECT_EQ(Hex(names[1]), "41420043");
    EXPECT_EQ(Hex(names[2]), "");
    std::string a65;
    for (int i = 0; i < 65; ++i) a65 += "41";
    EXPECT_EQ(Hex(names[9]), a65);
    EXPECT_EQ(Hex(d.value("ParmA").toArray()[2].toArray()[4]), "473930");
    EXPECT_EQ(Hex(d.value("reserved_24066")), "01");
    EXPECT_EQ(d.value("ParmFloat").toInt(), 2);
    EXPECT_EQ(d.value("ParmExt").toInt(), 7);
    EXPECT_EQ(d.value("ParmFloatRound").toInt(), 3); // a stored 0 loads as 3
    EXPECT_EQ(d.value("ParmStopLength").toString(), "NaN");
    EXPECT_EQ(d.value("ParmCoreStep").toDouble(), 0.1);
    EXPECT_EQ(d.value("ParmCoreThick").toString(), "-Infinity");

    // The three bad files and one that does not exist must all give status 1, nothing on stdout
    // and exactly one stderr line.
    for (const char* refused : {"SHORT.CUT", "OLD.CUT", "MIL.CUT", "MISSING.CUT"}) {
        const ToolResult r = Zrpost({"dump", (dir / refused).string()});
        EXPECT_EQ(r.status, 1) << refused;
        EXPECT_EQ(r.out, "") << refused;
        // An rfind at position 0 tests only whether stderr starts with "zrpost: ".
        EXPECT_EQ(r.err.rfind("zrpost: ", 0), 0u) << refused << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << refused;
    }
    // The usage errors here are no arguments, dump without a file, an unknown command and an extra
    // argument.
    for (const auto& args : std::vector<std::vector<std::string>>{{}, {"dump"}, {"show", "P.CUT"}, {"dump", "a", "b"}}) {
        const ToolResult r = Zrpost(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
    }
}

// Every byte of the record is in the dump: the file can be made again from it.
TEST_F(ZrpostTest, TheDumpDeterminesTheRecord)
{
    // The fixed seed makes the same three random records on every run.
    std::mt19937 random(11);
    for (int round = 0; round < 3; ++round) {
        std::string b(kCutPostSize, '\0');
        // Only the low byte of each 32-bit draw is kept.
        for (char& c : b) c = static_cast<char>(random());
        // The real magic makes the random record load instead of being refused.
        std::memcpy(b.data(), kCutPostMagic.data(), 16);
        b[25127] = static_cast<char>(1 + round); // a digit count the load does not change
        const fs::path file = dir / ("R" + std::to_string(round) + ".CUT");
        WriteBytes(file, b);
        const std::string rebuilt = Rebuild(Dump(file));
        for (const CutPostField& f : CutPostLayout()) {
            if (f.type == CutFieldType::F64) {
                std::uint64_t u = 0;
                // Rebuilds the stored value from its eight bytes, highest byte first, to find out
                // whether it is a NaN.
                for (int i = 7; i >= 0; --i) u = u << 8 | static_cast<std::uint8_t>(b[f.offset + i]);
                if (std::isnan(std::bit_cast<double>(u))) continue; // shown as "NaN", payload not kept
            }
            EXPECT_EQ(rebuilt.substr(f.offset, f.size), b.substr(f.offset, f.size)) << f.name;
        }
    }
}

// The stored sample: its dump is pinned (Japanese texts as Shift-JIS hex, a text with bytes after
// its NUL, a reserved byte, digits 4, extension DAT).
TEST_F(ZrpostTest, SampleFixture)
{
    const std::string fixtures = ZR_FIXTURES;
    const QJsonObject d = Dump(fixtures + "/post/SAMPLE.CUT");
    const std::string expected = ReadBytes(fixtures + "/post/SAMPLE.CUT.json");
    // The dump is compared with the pinned JSON as parsed objects, so key order and whitespace in
    // the .json file do not matter.
    EXPECT_EQ(d, QJsonDocument::fromJson(QByteArray::fromStdString(expected)).object());
    EXPECT_EQ(Hex(d.value("Name").toArray()[2]), "8d7c8dde20743d3330"); // 鋼材 t=30
    // Rebuilding the whole record, not field by field, also checks that every byte of the sample
    // is covered by some field.
    EXPECT_EQ(Rebuild(d), ReadBytes(fixtures + "/post/SAMPLE.CUT"));
}

// A new post saved at once with "保存終了" holds the fallbacks of that button.
TEST_F(ZrpostTest, NewPostSavedAtOnce)
{
    ScopedServices scoped;
    CutPostRecord post;
    CamJobState job;
    CutPostEditor editor(post, job);
    editor.NewCutPost((dir / "NEW.CUT").string());
    // OkBtnClick returns true once the new post is saved; the test stops here if it is not.
    ASSERT_TRUE(editor.OkBtnClick());
    const QJsonObject d = Dump(dir / "NEW.CUT");
    const std::pair<const char*, double> reals[] = {
        {"ParmStopLength", 1}, {"ParmStartAngl", 0},    {"ParmAutoMaxDia", 10}, {"ParmApDlt", 5},
        {"ParmOverCut", 0},    {"ParmCoreHoleSize", 3}, {"ParmCoreStep", 5},    {"ParmCoreThick", 0}};
    for (const auto& [key, value] : reals) EXPECT_EQ(d.value(key).toDouble(-1), value) << key;
    EXPECT_EQ(d.value("ParmFloatRound").toInt(), 3);
    EXPECT_EQ(d.value("ParmExt").toInt(), 0);
    EXPECT_EQ(Hex(d.value("magic")), "5a5243555420504f53542056342e3000");
}

} // namespace
