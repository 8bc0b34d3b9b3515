// The milling post record: its file layout byte for byte and the codec.
#include "milling/MillPostRecord.h"

#include "MillTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Row is one expected layout entry: its name, its byte offset and its width.
struct Row {
    const char* name;
    std::size_t offset, size;
};

// ExpectLayout matches the layout row by row against contiguous expected rows, then checks that
// the last field ends at total. Together these rule out gaps and overlaps.
void ExpectLayout(std::span<const RecordField> layout, std::span<const Row> expected, std::size_t total)
{
    // This is an ASSERT so the loop never indexes past the shorter table. It also keeps back()
    // away from an empty layout.
    ASSERT_EQ(layout.size(), expected.size());
    for (std::size_t i = 0; i < layout.size(); ++i) {
        EXPECT_STREQ(layout[i].name, expected[i].name);
        EXPECT_EQ(layout[i].offset, expected[i].offset) << expected[i].name;
        EXPECT_EQ(layout[i].size, expected[i].size) << expected[i].name;
    }
    EXPECT_EQ(layout.back().offset + layout.back().size, total);
}

TEST(MillPostRecord, LayoutOfTheFile)
{
    // Each offset is the previous offset plus its size, for example ParmA 16 + 325 = ParmB 341.
    // Each Parm block is 5 × 65, five slots the size of one Mat entry. Reserved gaps are named by
    // their start.
    const Row header[] = {
        {"magic", 0, 16},          {"ParmA", 16, 325},        {"ParmB", 341, 325},     {"ParmC", 666, 325},
        {"ParmD", 991, 325},       {"Mat1", 1316, 65},        {"Mat2", 1381, 65},      {"Mat3", 1446, 65},
        {"Mat4", 1511, 65},        {"Mat5", 1576, 65},        {"reserved_1641", 1641, 3}, {"InitZ", 1644, 8},
        {"ApHight", 1652, 8},      {"StndThick", 1660, 8},    {"reserved_1668", 1668, 32}, {"Ext", 1700, 1},
        {"reserved_1701", 1701, 7}, {"FloatOut", 1708, 1},    {"ToolOptimize", 1709, 1}, {"SeqnNo", 1710, 1},
        {"AtcMode", 1711, 1},      {"ONo", 1712, 1},          {"G43M01", 1713, 1},     {"ROut", 1714, 1},
        {"FloatRound", 1715, 1},   {"ContROut", 1716, 1},     {"reserved_1717", 1717, 3},
    };
    // The header ends at 1717 + 3 = 1720, which is where the tool table begins.
    ExpectLayout(MillHeaderLayout(), header, kMillHeaderSize);
    // A tool entry is 109 + 19 = 128 bytes.
    const Row tool[] = {
        {"ToolType", 0, 1}, {"reserved_1", 1, 3}, {"Dia", 4, 8},     {"L1", 12, 8},       {"L2", 20, 8},
        {"Change", 28, 8},  {"reserved_36", 36, 2}, {"TCode", 38, 2}, {"HCode", 40, 2},   {"DCode", 42, 2},
        {"MCode", 44, 2},   {"G1", 46, 2},        {"G2", 48, 2},     {"reserved_50", 50, 2}, {"Q1", 52, 8},
        {"Q2", 60, 8},      {"S1", 68, 2},        {"S2", 70, 2},     {"S3", 72, 2},       {"S4", 74, 2},
        {"S5", 76, 2},      {"F1", 78, 2},        {"F2", 80, 2},     {"F3", 82, 2},       {"F4", 84, 2},
        {"F5", 86, 2},      {"XYStep", 88, 8},    {"ZStep", 96, 8},  {"XYOver", 104, 2},  {"ZOver", 106, 2},
        {"Sync", 108, 1},   {"reserved_109", 109, 19},
    };
    ExpectLayout(ToolLayout(), tool, kToolRecordSize);
    // A process entry is 299 + 1 = 300 bytes.
    const Row process[] = {
        {"ProcName", 0, 33}, {"reserved_33", 33, 1}, {"ToolNo", 34, 10}, {"Rapid", 44, 40}, {"Depth", 84, 40},
        {"G99", 124, 5},     {"TopOn", 129, 5},      {"Mac", 134, 165},  {"reserved_299", 299, 1},
    };
    ExpectLayout(ProcessLayout(), process, kProcessRecordSize);
    EXPECT_EQ(kMillToolsOffset, 1720u);
    // 34488 = 1720 + 256 × 128, so the table holds 256 tools. The remaining 111288 − 34488 = 76800
    // bytes are 256 processes of 300 bytes.
    EXPECT_EQ(kMillProcessesOffset, 34488u);
}

// Fields are read from their own offsets, tools and processes from their entries.
TEST(MillPostRecord, FieldsSitAtTheirOffsets)
{
    const std::string b = SampleMillBytes();
    auto record = std::make_unique<MillPostRecord>();
    // The span has a fixed extent, so DecodeMillPost sees exactly kMillPostSize bytes of the
    // string.
    DecodeMillPost(std::span<const std::uint8_t, kMillPostSize>(reinterpret_cast<const std::uint8_t*>(b.data()),
                                                                 kMillPostSize),
                   *record);
    const MillPostRecord& r = *record;
    EXPECT_TRUE(HasMillPostMagic(r));
    EXPECT_EQ(SlotText(r.ParmA[0]), "%");
    // The slot holds "AB\0C". SlotText stops at the NUL, but the byte after it is still kept in
    // the array.
    EXPECT_EQ(SlotText(r.Mat[2]), "AB");
    EXPECT_EQ(r.Mat[2][3], 'C');
    EXPECT_EQ(r.Reserved1641[0], 1);
    EXPECT_EQ(r.InitZ, 100);
    EXPECT_EQ(r.AtcMode, 7);
    EXPECT_EQ(r.Tools[0].ToolType, 8);
    EXPECT_EQ(r.Tools[1].Dia, 8.5);
    EXPECT_EQ(r.Tools[1].G1, 81);
    EXPECT_EQ(r.Tools[1].G2, 83);
    EXPECT_EQ(r.Tools[1].Q2, 3);
    EXPECT_EQ(r.Tools[14].TCode, 15);
    EXPECT_EQ(r.Tools[14].S[0], 200);
    // The sample puts 65535 at 3588 = 1720 + 14 × 128 + 76, the S[4] of the fifteenth tool. It
    // reads back as unsigned.
    EXPECT_EQ(r.Tools[14].S[4], 65535);
    // Entries the sample did not fill keep the 0xFF type byte it wrote to every tool.
    EXPECT_EQ(r.Tools[2].ToolType, 255);
    EXPECT_EQ(SlotText(r.Processes[0].ProcName), "DR8");
    EXPECT_EQ(r.Processes[0].Reserved33, 0xAA);
    // Process fields sit at 34488 + 300 × n plus the field offset. ToolNo[2] is at 34 + 2 × 2 =
    // 38.
    EXPECT_EQ(r.Processes[0].ToolNo[2], 15);
    EXPECT_EQ(r.Processes[0].Rapid[0], 3);
    EXPECT_EQ(r.Processes[0].G99[0], 1);
    // Offset 334 = 300 + 34 is the first ToolNo of the second process, read as signed.
    EXPECT_EQ(r.Processes[1].ToolNo[0], -1);
    EXPECT_EQ(r.Processes[2].TopOn[0], 1);
    EXPECT_EQ(SlotText(r.Processes[2].Mac[0]), "M1");
    // The third process begins at +600, so Rapid[0] is at 644, TopOn at 729 and Mac at 734.
    EXPECT_EQ(r.Processes[2].Rapid[0], 2.5);
}

// Any 111288 bytes come back unchanged: reserved bytes, bytes after a NUL and NaN payloads.
TEST(MillPostRecord, EveryByteRoundTrips)
{
    // A fixed seed makes any failing byte pattern reproducible.
    std::mt19937 random(7);
    std::string b(kMillPostSize, '\0');
    // Random bytes fill everything, including reserved gaps, bytes after NULs and odd doubles.
    for (char& x : b) x = static_cast<char>(random());
    // This NaN has a non-zero payload, and its exact bits must come back through the double
    // fields.
    const std::uint64_t signallingNan = 0x7FF0000000000123u;
    PutLittle(b, 1644, std::bit_cast<double>(signallingNan));                 // InitZ
    // This offset is the Dia field of tool entry 200.
    PutLittle(b, kMillToolsOffset + 128 * 200 + 4, std::bit_cast<double>(signallingNan)); // a Dia
    const std::span<const std::uint8_t, kMillPostSize> bytes(reinterpret_cast<const std::uint8_t*>(b.data()),
                                                             kMillPostSize);
    auto r = std::make_unique<MillPostRecord>();
    DecodeMillPost(bytes, *r);
    EXPECT_TRUE(std::isnan(r->InitZ));
    const auto again = EncodeMillPost(*r);
    // The check compares bytes, because NaN fields never compare equal as values.
    EXPECT_TRUE(std::equal(again.begin(), again.end(), bytes.begin()));
}

} // namespace
