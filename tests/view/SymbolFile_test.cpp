// The symbol file module: files built byte by byte from the record layout (never with the encoder
// under test) read back as stored, V2 only where it is asked for, the writer's bytes and its
// failure, the placement transform, and the dump.
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SymbolBytes.h"
#include "tests/support/TestHome.h"

#include "view/SymbolFile.h"
#include "view/SymbolFileDump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Written out in full so that the expected angles below are plain arithmetic on π, compared to
// within 1e-12.
constexpr double SymbolPi = 3.141592653589793;

TEST(SymbolFile, ReadsWholeRecordsAsStoredAndKeepsTheRest)
{
    // Each case gives the status, the number of whole records and the number of leftover bytes the
    // parser should report for one byte string.
    struct Case {
        const char* what;
        Bytes bytes;
        SymbolFileStatus status;
        std::size_t records;
        std::size_t rest;
    };
    // A V1 record is 42 bytes, so 41 trailing bytes are one short of a record and stay in rest.
    Bytes oneAndTail = V1Header();
    oneAndTail << Record(0x01, 0x00, {0, 0, 10, 0, 0}) << Bytes(41, 0x55);
    Bytes otherKinds = V1Header();
    otherKinds << Record(0x00, 0, {1, 2, 3, 4, 5}) << Record(0x04, 0, {1, 2, 3, 4, 5}) << Record(0x0F, 0, {1, 2, 3, 4, 5});
    const Case cases[] = {
        {"magic only", Text("ZRSYMBOL V1"), SymbolFileStatus::Ok, 0, 0},
        {"header only, any twelfth byte", Text("ZRSYMBOL V1x"), SymbolFileStatus::Ok, 0, 0},
        {"one record and 41 bytes", oneAndTail, SymbolFileStatus::Ok, 1, 41},
        {"kinds 0, 4, 15", otherKinds, SymbolFileStatus::Ok, 3, 0},
        {"ten bytes", Text("ZRSYMBOL V"), SymbolFileStatus::Foreign, 0, 0},
        {"empty", Bytes{}, SymbolFileStatus::Foreign, 0, 0},
        {"lower case", Text(std::string_view("zrsymbol v1\0", 12)), SymbolFileStatus::Foreign, 0, 0},
    };
    // The records and their stored forms run in parallel, so both sizes must match the same count.
    for (const Case& c : cases) {
        const SymbolFileContents f = ParseSymbolFile(c.bytes);
        EXPECT_EQ(f.status, c.status) << c.what;
        EXPECT_EQ(f.records.size(), c.records) << c.what;
        EXPECT_EQ(f.stored.size(), c.records) << c.what;
        EXPECT_EQ(f.rest.size(), c.rest) << c.what;
        // The header is the first 12 bytes, or all of them when shorter, even for a foreign file:
        // the empty case keeps none and the ten-byte case keeps ten.
        EXPECT_EQ(f.header, Bytes(c.bytes.begin(), c.bytes.begin() + std::min<std::ptrdiff_t>(12, c.bytes.size())))
            << c.what;
    }
    const SymbolFileContents kinds = ParseSymbolFile(otherKinds);
    for (const SymbolRecord& r : kinds.records) EXPECT_FALSE(IsSymbolElement(r.kind));
    // 96 = 12 header bytes + 2 records × 42 bytes.
    EXPECT_EQ(kinds.stored[2].offset, 96u);
}

// The first byte splits into kind (low nibble) and line type (high nibble); only the low nibble of
// the pen byte becomes the pen, while the whole byte is kept in stored.
TEST(SymbolFile, NibblesAreReadAsStored)
{
    Bytes b = V1Header();
    b << Record(0x91, 0xF4, {0, 5, 10, 5, 0}) << Record(0x53, 0x0C, {1, 2, 3, 0.5, 6});
    const SymbolFileContents f = ParseSymbolFile(b);
    ASSERT_EQ(f.records.size(), 2u);
    // 0x91 gives kind 1 and line type 9; 0xF4 gives pen 4.
    EXPECT_EQ(f.records[0], (SymbolRecord{1, 9, 4, {0, 5, 10, 5, 0}}));
    EXPECT_EQ(f.stored[0].penByte, 0xF4);
    EXPECT_EQ(f.records[1], (SymbolRecord{3, 5, 12, {1, 2, 3, 0.5, 6}}));
    // 54 = 12 + 42, the second record's start.
    EXPECT_EQ(f.stored[1].offset, 54u);
}

TEST(SymbolFile, V2IsReadOnlyWhereAskedFor)
{
    Bytes b = V2Header();
    // One V2 record is 4 leading bytes plus 5 doubles, 44 bytes; "xyz" is too short for another
    // and becomes rest.
    b << Bytes{2, 5, 0xAB, 0xCD} << Doubles({1, 2, 3, 0, 0}) << Text("xyz");
    EXPECT_EQ(ParseSymbolFile(b).status, SymbolFileStatus::Foreign);
    // The default accepts V1 only, so the same bytes are foreign without V1AndV2.
    const SymbolFileContents f = ParseSymbolFile(b, SymbolFormats::V1AndV2);
    ASSERT_EQ(f.status, SymbolFileStatus::Ok);
    EXPECT_EQ(f.format, SymbolFormat::V2);
    ASSERT_EQ(f.records.size(), 1u);
    EXPECT_EQ(f.records[0], (SymbolRecord{2, 5, 0, {1, 2, 3, 0, 0}}));
    EXPECT_EQ(f.stored[0].extra, (std::array<std::uint8_t, 2>{0xAB, 0xCD}));
    EXPECT_EQ(f.rest, Text("xyz"));
    // A 44-byte record of V1 is a record and two bytes of rest.
    Bytes v1 = V1Header();
    // The V1 header decides the record size even when V2 is allowed: 44 bytes read as 42 plus 2.
    v1 << Bytes{1, 0, 0xAB, 0xCD} << Doubles({1, 2, 3, 0, 0});
    EXPECT_EQ(ParseSymbolFile(v1, SymbolFormats::V1AndV2).rest.size(), 2u);
}

TEST(SymbolFile, MissingFilesAndFolders)
{
    TestHome home;
    // A missing file, a folder and an empty path all report Missing rather than Foreign.
    EXPECT_EQ(ReadSymbolFile(home.Root() / "NONE.ZRS").status, SymbolFileStatus::Missing);
    EXPECT_EQ(ReadSymbolFile(home.Root()).status, SymbolFileStatus::Missing);
    EXPECT_EQ(ReadSymbolFile(fs::path()).status, SymbolFileStatus::Missing);
    StoreBytes(home.Root() / "A.ZRS", Text("ZRSYMBOL V1"));
    EXPECT_EQ(ReadSymbolFile(home.Root() / "A.ZRS").status, SymbolFileStatus::Ok);
}

TEST(SymbolFile, WritesTheHeaderAndRecordsFieldByField)
{
    TestHome home;
    const fs::path path = home.Root() / "W.ZRS";
    const SymbolRecord records[] = {
        {SymbolLine, 5, 2, {0, 4, 10, 4, 0}},
        {SymbolCircle, 0, 15, {20, 0, 5, 0, SymbolFullCircle}},
        {SymbolArc, 3, 1, {1, 2, 3, 0.25, 1.5}},
    };
    ASSERT_TRUE(WriteSymbolFile(path, records));
    Bytes expected = V1Header();
    // The first byte packs line type above kind: line type 5 over kind 1 gives 0x51, 3 over 3
    // gives 0x33; the full circle is stored as 2π.
    expected << Record(0x51, 2, {0, 4, 10, 4, 0}) << Record(0x02, 15, {20, 0, 5, 0, 6.283185307179586})
             << Record(0x33, 1, {1, 2, 3, 0.25, 1.5});
    EXPECT_EQ(LoadBytes(path), expected);
    EXPECT_EQ(ReadSymbolFile(path).records, std::vector<SymbolRecord>(std::begin(records), std::end(records)));

    // No records still writes the 12-byte header.
    ASSERT_TRUE(WriteSymbolFile(path, {}));
    EXPECT_EQ(LoadBytes(path), V1Header());
    // A path in a folder that does not exist, or a folder itself, makes the write fail.
    EXPECT_FALSE(WriteSymbolFile(home.Root() / "NO" / "X.ZRS", records));
    EXPECT_FALSE(WriteSymbolFile(home.Root(), records));
}

TEST(SymbolFile, AFailedWriteKeepsTheOldFile)
{
    TestHome home;
    const fs::path path = home.Root() / "OLD.ZRS";
    Bytes old = V1Header();
    old << Record(0x01, 0, {0, 0, 10, 0, 0});
    StoreBytes(path, old);
    const std::vector<SymbolRecord> many(10, SymbolRecord{SymbolLine, 0, 0, {0, 0, 1, 1, 0}});
    bool written = true;
    {
        // 12 + 10 × 42 = 432 bytes would be needed, well over the 100-byte limit.
        FileSizeLimit limit(100); // the new file's records cannot all be written
        written = WriteSymbolFile(path, many);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(LoadBytes(path), old);
    // Exactly one entry is left in the folder: the failed write leaves no second file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(home.Root()), fs::directory_iterator()), 1);
}

TEST(SymbolFile, PlacementTransform)
{
    const SymbolRecord line{SymbolLine, 1, 3, {0, 0, 10, 0, 0}};
    const SymbolRecord circle{SymbolCircle, 0, 0, {10, 0, 2, 0, SymbolFullCircle}};
    struct Case {
        const char* what;
        SymbolRecord record;
        SymbolPlacement at;
        std::array<double, 5> expected;
    } cases[] = {
        {"line turned by π/2 and doubled", line, {100, 50, SymbolPi / 2, 2}, {100, 50, 100, 70, 0}},
        {"angle 0 only scales and moves", line, {1, 2, 0, 3}, {1, 2, 31, 2, 0}},
        {"circle: centre, radius; D and E kept", circle, {0, 0, SymbolPi, 0.5}, {-5, 0, 1, 0, SymbolFullCircle}},
        {"arc beyond 2π comes back", {SymbolArc, 0, 0, {0, 0, 1, 5.5, 6.2}}, {0, 0, 1, 1}, {0, 0, 1, 6.5 - 2 * SymbolPi, 7.2 - 2 * SymbolPi}},
        {"arc below -2π comes back", {SymbolArc, 0, 0, {0, 0, 1, -6.0, -5.0}}, {0, 0, -1, 1}, {0, 0, 1, -7 + 2 * SymbolPi, -6 + 2 * SymbolPi}},
        {"arc at angle 0 keeps its angles", {SymbolArc, 0, 0, {0, 0, 1, 5.5, 7.0}}, {0, 0, 0, 1}, {0, 0, 1, 5.5, 7.0}},
        {"another kind unchanged", {5, 0, 0, {1, 2, 3, 4, 5}}, {9, 9, 1, 2}, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        const SymbolRecord r = PlaceSymbolRecord(c.record, c.at);
        for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(r.v[i], c.expected[i], 1e-12) << c.what << " value " << i;
        EXPECT_EQ(r.kind, c.record.kind);
        EXPECT_EQ(r.lineType, c.record.lineType);
        EXPECT_EQ(r.pen, c.record.pen);
    }
}

TEST(SymbolFile, DumpShowsValuesAsStored)
{
    Bytes b = V1Header();
    b << Record(0x11, 0x03, {0, 0, 10, 0, 0}) << Record(0x05, 0x00, {1, 2, 3, 4, 5}) << Bytes(3, 7);
    // The header is written as the hex of its 12 bytes, and rest as the hex of its bytes (three 7s
    // give 070707); a line names four of its five values, and a kind that is no element gets a
    // null element and no fields.
    EXPECT_EQ(DumpSymbolFileJson(ParseSymbolFile(b)),
              "{\n  \"format\":\"V1\",\n  \"header\":\"5a5253594d424f4c20563100\",\n  \"records\":[\n"
              "    {\"index\":0,\"offset\":12,\"kind\":1,\"line_type\":1,\"pen\":3,\"pen_byte\":3,\"extra\":\"\","
              "\"element\":\"line\",\"values\":[0,0,10,0,0],\"fields\":{\"x1\":0,\"y1\":0,\"x2\":10,\"y2\":0}},\n"
              "    {\"index\":1,\"offset\":54,\"kind\":5,\"line_type\":0,\"pen\":0,\"pen_byte\":0,\"extra\":\"\","
              "\"element\":null,\"values\":[1,2,3,4,5],\"fields\":{}}\n  ],\n  \"rest\":\"070707\"\n}\n");
    Bytes arc = V1Header();
    arc << Record(0x03, 0, {1, 2, 3, 0.5, std::nan("")});
    const std::string json = DumpSymbolFileJson(ParseSymbolFile(arc));
    // JSON has no NaN, so an arc's NaN end angle is written as the string "NaN".
    EXPECT_NE(json.find("\"fields\":{\"cx\":1,\"cy\":2,\"r\":3,\"start\":0.5,\"end\":\"NaN\"}"), std::string::npos) << json;
    EXPECT_NE(DumpSymbolFileJson(ParseSymbolFile(Text("ZRSYMBOL V1"))).find("\"records\":[],"), std::string::npos);
}

} // namespace
