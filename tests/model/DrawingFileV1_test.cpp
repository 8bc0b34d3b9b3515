// The *.DG1 conversion, and the committed sample files with their dumps.
#include "DrawingFileTest.h"

#include "tests/support/ScriptedServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace drawingfile_test;
namespace fs = std::filesystem;

namespace {

// Reads the 32-bit string index stored at byte off of a converted body and looks it up in the
// model's string table, so a text field can be compared directly with a literal.
std::string V1Text(const DrawingModel& m, const EntityBody& b, int off) { return GetString(m, BodyInt32(b, off)); }

// Builds a fresh model and, at construction, reads into it a DG1 image built from the given old
// records under the name OLD.DG1. H and B then give the converted header and body of a slot.
struct Loaded {
    std::unique_ptr<DrawingModel> m = NewModel();
    DrawingReadResult r;
    explicit Loaded(const std::vector<OldRecord>& records) { r = Read(*m, Dg1File(records), "OLD.DG1"); }
    const EntityHeader& H(int slot) const { return m->EntityHeaders[slot]; }
    const EntityBody& B(int slot) const { return m->EntityBodies[slot]; }
};

} // namespace

// Loads the shared sample records and checks that geometry keeps its body bytes while the old
// header bits are moved into the new header layout.
TEST(DrawingFileV1, GeometryKeepsItsBodyAndMovesTheHeaderBits)
{
    ScopedServices s;
    Loaded d(SampleOldRecords());
    ASSERT_TRUE(d.r.ok);
    EXPECT_EQ(d.r.format, DrawingFormat::DG1);
    EXPECT_FALSE(d.r.damaged);

    // Line: page 0, line type 3, pen 1, slant, old flag 0x20 into bit 30.
    EXPECT_EQ(d.H(0), 0x1u | 0u << 8 | 3u << 16 | 1u << 19 | 1u << 23 | 1u << 30);
    // The line body is copied unchanged, so the double at byte 24 still holds the sample's 40.
    EXPECT_EQ(BodyDouble(d.B(0), 24), 40.0);
    // Symbol on page 1: the path below the symbol folder becomes a text; bytes past 36 are clear.
    EXPECT_EQ(d.H(1), 0x4u | 1u << 8 | 1u << 19);
    EXPECT_EQ(V1Text(*d.m, d.B(1), 32), "BOLT.ZRS");
    EXPECT_EQ(BodyInt32(d.B(1), 36), 0);
    // Curve chain: count 8 with the chain bit, then count 2.
    EXPECT_EQ(HeaderCount(d.H(2)), 8);
    EXPECT_EQ(HeaderChain(d.H(2)), 1);
    EXPECT_EQ(HeaderCount(d.H(3)), 2);
    EXPECT_EQ(HeaderChain(d.H(3)), 0);
    // The float at 36 of the second curve record also comes through the conversion unchanged.
    EXPECT_EQ(BodyFloat(d.B(3), 36), 6.0f);

    // A path is cut after its last folder spelt symbol or SYMBOL. A nested folder below it stays
    // in the name, and a later match wins over an earlier one. A mixed-case Symbol folder is not
    // matched, so that path is kept whole.
    const std::pair<std::string, std::string> symbols[] = {
        {"C:\\ZRCAD\\symbol\\BOLT.ZRS", "BOLT.ZRS"},
        {"D:\\CAD\\SYMBOL\\SUB\\NUT.ZRS", "SUB\\NUT.ZRS"},
        {"SYMBOL\\A\\symbol\\B.ZRS", "B.ZRS"},
        {"E:\\Symbol\\C.ZRS", "E:\\Symbol\\C.ZRS"},
        {"", ""},
    };
    for (const auto& [path, name] : symbols) {
        // Each path is loaded as a one-record file with the path at 32, so the only string in the
        // table is the converted name.
        Loaded one({OldRecord(0, 0, 4).Text(32, path)});
        EXPECT_EQ(V1Text(*one.m, one.B(0), 32), name) << path;
        // An empty path stores no string at all: the field holds -1 rather than an index of an
        // empty text.
        if (name.empty()) {
            EXPECT_EQ(BodyInt32(one.B(0), 32), -1);
        }
    }
}

// Dimension texts are chosen by the mode held in the top two bits of the old fourth header byte:
// 0x00, 0x40, 0x80 and 0xC0 are modes 0 to 3.
TEST(DrawingFileV1, DimensionTextsFollowTheTextMode)
{
    ScopedServices s;
    struct Case {
        const char* name;
        OldRecord rec;
        // The new kind the old record converts to, which also selects the field offsets checked
        // below.
        std::uint8_t kind;
        int valueAt; // the cleared double value
        std::vector<std::string> texts; // value, upper, lower ("" = -1)
        // Expected state of the small-radius header bit, which is set only by radius dimensions in
        // modes 1 and 2.
        bool smallRadius;
    };
    // Builds the same old linear dimension for every mode, with value text 100, suffix H7 and
    // tolerance +0.2, so only b3 changes between rows.
    const auto linear = [](std::uint8_t b3) {
        return OldRecord(0, 1, 0, 0x10, b3).Double(32, 99).Text(32, "100").Text(48, "H7").Text(56, "+0.2");
    };
    // In mode 2 the old text at the higher offset becomes the upper tolerance and the lower offset
    // becomes the lower one. For example, diameter -0.1 at 40 and +0.1 at 48 give upper +0.1 and
    // lower -0.1. In mode 1 the suffix is joined, as in 100H7.
    const Case cases[] = {
        {"mode 0", linear(0x00), 16, 32, {"100", "", ""}, false},
        {"mode 1 joins the suffix", linear(0x40), 16, 32, {"100H7", "", ""}, false},
        {"mode 2 takes both tolerances", linear(0x80), 16, 32, {"100", "+0.2", "H7"}, false},
        {"mode 3 keeps the value text only", linear(0xC0), 16, 32, {"100", "", ""}, false},
        {"chamfer", OldRecord(0, 1, 1, 0, 0x80).Text(32, "C1").Text(48, "b").Text(56, "a"), 17, 32, {"C1", "a", "b"}, false},
        {"angle", OldRecord(0, 1, 4, 0, 0x40).Text(32, "30").Text(48, "\x81\x8b"), 20, 32, {"30\x81\x8b", "", ""}, false},
        {"radius, mode 0", OldRecord(0, 1, 2, 0, 0x00).Text(24, "R5"), 18, 24, {"R5", "", ""}, false},
        {"radius, mode 1: value only, small form", OldRecord(0, 1, 2, 0, 0x40).Text(24, "R5").Text(40, "x").Text(48, "y"), 18, 24, {"R5", "", ""}, true},
        {"radius, mode 2: value only, small form", OldRecord(0, 1, 2, 0, 0x80).Text(24, "R5").Text(40, "x").Text(48, "y"), 18, 24, {"R5", "", ""}, true},
        {"diameter, mode 2", OldRecord(0, 1, 3, 0, 0x80).Text(24, "D8").Text(40, "-0.1").Text(48, "+0.1"), 19, 24, {"D8", "+0.1", "-0.1"}, false},
        {"coordinate", OldRecord(0, 1, 5, 0, 0xC0).Text(16, "X1").Text(32, "Y2"), 21, -1, {"X1", "Y2"}, false},
        {"legacy 23, mode 1", OldRecord(0, 1, 7, 0, 0x40).Text(28, "5").Text(44, "mm"), 23, 28, {"5mm", "", ""}, false},
        {"legacy 24, mode 2", OldRecord(0, 1, 8, 0, 0x80).Text(28, "5").Text(44, "lo").Text(52, "up"), 24, 28, {"5", "up", "lo"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded d({c.rec});
        // Every old record here converts to exactly one entity.
        ASSERT_EQ(d.m->EntityCount, 1);
        const EntityHeader h = d.H(0);
        EXPECT_EQ(HeaderKind(h), c.kind);
        EXPECT_EQ(HeaderSmallRadius(h), c.smallRadius);
        // Line type comes from the low three bits of old byte 3 and pen from bits 3 to 6 of old
        // byte 2. For every row here, slant and count come out cleared.
        EXPECT_EQ(HeaderLineType(h), c.rec.header[3] & 7);
        EXPECT_EQ(HeaderPen(h), (c.rec.header[2] >> 3) & 15);
        EXPECT_FALSE(HeaderSlant(h));
        EXPECT_EQ(HeaderCount(h), 0);
        if (c.valueAt >= 0) {
            // The stored numeric value is zeroed, so only the text fields carry the dimension's
            // value. The coordinate row has no such double and skips this check.
            EXPECT_EQ(BodyDouble(d.B(0), c.valueAt), 0.0);
        }
        const auto fields = StringFieldOffsets(c.kind);
        ASSERT_EQ(fields.size(), c.texts.size());
        // Texts are appended to the table in field order starting from 0. For example, mode 2
        // gives value 0, upper 1 and lower 2, while mode 1 adds only index 0.
        std::int32_t next = 0;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::int32_t index = BodyInt32(d.B(0), fields[i]);
            if (c.texts[i].empty()) {
                EXPECT_EQ(index, -1) << i;
            } else {
                EXPECT_EQ(index, next++) << "texts are added in field order";
                EXPECT_EQ(GetString(*d.m, index), c.texts[i]);
            }
        }
        // Texts that a mode drops, such as H7 and +0.2 in mode 0, are never added, so the table
        // holds just the used ones.
        EXPECT_EQ(d.m->StringCount, next);
    }
}

TEST(DrawingFileV1, AnnotationsPagesAndOtherRecords)
{
    ScopedServices s;
    Loaded d(SampleOldRecords());
    // Note: line type 3 and slant from byte 2; its text at 16.
    const EntityHeader note = d.H(7);
    EXPECT_EQ(HeaderKind(note), KindNote);
    EXPECT_EQ(HeaderLineType(note), 3);
    EXPECT_TRUE(HeaderSlant(note));
    // The note's float at 12 is kept unchanged.
    EXPECT_EQ(BodyFloat(d.B(7), 12), 3.5f);
    EXPECT_EQ(V1Text(*d.m, d.B(7), 16), "NOTE");
    // Balloon: texts at 20 and 42 become the fields at 20 and 24.
    EXPECT_EQ(HeaderKind(d.H(8)), KindBalloon);
    // The balloon's float at 16 is kept unchanged.
    EXPECT_EQ(BodyFloat(d.B(8), 16), 4.0f);
    EXPECT_EQ(V1Text(*d.m, d.B(8), 20), "12");
    EXPECT_EQ(V1Text(*d.m, d.B(8), 24), "B");
    // The nine sample records yield nine entities, so the page record is not counted as one.
    EXPECT_EQ(d.m->EntityCount, 9);

    // Page record: paper 5 is A4 upright.
    const PageRecord& p0 = d.m->Pages[0];
    // The old paper code 5 becomes paper 4 with portrait set. Origins, both scales and both names
    // come over as given.
    EXPECT_EQ(p0.paper, 4);
    EXPECT_EQ(p0.portrait, 1);
    EXPECT_EQ(p0.originX, -10.0);
    EXPECT_EQ(p0.originY, -20.0);
    EXPECT_EQ(p0.scale, 2.0);
    EXPECT_EQ(p0.dimScale, 1.5);
    EXPECT_EQ(GetString(*d.m, p0.frameName), "A4TATE.WK4");
    EXPECT_EQ(GetString(*d.m, p0.pageName), "MAIN");
    // Pages 1 (symbol) and 3 (a record of an unknown class) are used; none but 0 is shown.
    for (int p = 0; p < 5; ++p) {
        // Pages 2 and 4 get no record in the sample and stay unused.
        EXPECT_EQ(d.m->PageUsed[p], p != 2 && p != 4 ? 1 : 0) << p;
        EXPECT_EQ(d.m->PageShown[p], p == 0 ? 1 : 0) << p;
    }

    // A last record shorter than 68 bytes is ignored without a word.
    s.services.messages.clear();
    auto m = NewModel();
    std::string bytes = Dg1File({OldRecord(0, 0, 0).Double(0, 1)});
    // 67 bytes copied from offset 130 form a trailing partial record one byte short of the 68 a
    // record needs.
    bytes += bytes.substr(130, 67);
    const DrawingReadResult r = Read(*m, bytes, "OLD.DG1");
    // Only the complete record is loaded, and the partial tail neither marks the read damaged nor
    // raises a message.
    EXPECT_EQ(m->EntityCount, 1);
    EXPECT_FALSE(r.damaged);
    EXPECT_TRUE(s.services.messages.empty());
}

TEST(DrawingFileV1, CaptionOfAConvertedDrawingNamesADg4File)
{
    ScopedServices s;
    auto m = NewModel();
    const std::string bytes = Dg1File(SampleOldRecords());
    DrawingReadResult r;
    // Passing true asks for a caption, and a converted DG1 is named as the DG4 it would be saved
    // as. The folder and base name keep their case while the extension becomes upper case.
    ReadDrawingFromMemory(*m, Bytes(bytes), "/home/u/DRAW/part.dg1", true, &r);
    EXPECT_EQ(r.caption, "/home/u/DRAW/part.DG4");
    ReadDrawingFromMemory(*m, Bytes(bytes), "/home/u/DRAW/PART.DG1", true, &r);
    EXPECT_EQ(r.caption, "/home/u/DRAW/PART.DG4");
}

// The committed samples are what the helpers build, and load to their committed dumps. Set
// ZRCAD_UPDATE_FIXTURES=1 to write them afresh after a deliberate change.
TEST(DrawingFileV1, CommittedSamplesLoadToTheirDumps)
{
    ScopedServices s;
    auto everything = NewModel();
    BuildEverything(*everything);
    // The DG4 sample is the encoding of the full model. The DG1 sample uses the sample records and
    // a view block whose first slot is 10, 20, 0.5, with the other slots empty.
    const std::pair<std::string, std::string> samples[] = {
        {"sample.DG4", EncodeDrawing(*everything)},
        {"sample.DG1", Dg1File(SampleOldRecords(), ViewBlock{ViewSlot{10, 20, 0.5}, {}, {}, {}, {}})},
    };
    const fs::path dir = fs::path(ZR_FIXTURES) / "drawing";
    // Any value of the variable, even 0, turns on rewriting, because only its presence is tested.
    const bool update = std::getenv("ZRCAD_UPDATE_FIXTURES") != nullptr;
    for (const auto& [name, bytes] : samples) {
        SCOPED_TRACE(name);
        // The dump is taken from the freshly built bytes, not from the committed file, so a
        // changed reader shows up as a dump mismatch.
        const std::string dump = DumpOf(bytes);
        if (update) {
            // In update mode the fixtures are rewritten before being read back, so the comparisons
            // below pass against what was just written.
            std::ofstream(dir / name, std::ios::binary) << bytes;
            std::ofstream(dir / (name + ".json"), std::ios::binary) << dump;
        }
        std::ifstream file(dir / name, std::ios::binary);
        std::ifstream json(dir / (name + ".json"), std::ios::binary);
        // A missing fixture or dump stops this sample rather than comparing with empty text.
        ASSERT_TRUE(file && json);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), bytes);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(json), {}), dump);
    }
}
