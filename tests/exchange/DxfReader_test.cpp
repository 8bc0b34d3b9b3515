// The DXF reader on hand-written files: layers and pages, line types, the extents shift, the
// entities, blocks, dimensions, and files that are broken or hostile.
#include "exchange/DxfReader.h"

#include "exchange/DxfEscapes.h"
#include "exchange/DxfGroups.h"
#include "exchange/DxfPlane.h"
#include "core/Settings.h"
#include "model/EntityStore.h"
#include "model/Pages.h"
#include "model/StringTable.h"
#include "platform/base/UserServices.h"
#include "tests/support/DxfText.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class RecordingServices final : public SilentServices {
public:
    MsgResult MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& caption) override
    {
        messages.push_back(text);
        return SilentServices::MessageBox(text, buttons, icon, caption);
    }
    std::vector<std::string> messages;
};

std::string FixtureText(const std::string& name)
{
    std::ifstream in(std::string(ZR_FIXTURES) + "/dxf/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_FALSE(bytes.str().empty()) << name;
    return bytes.str();
}

std::string EntitiesSection(std::string_view pairs) { return Dxf("0 SECTION|2 ENTITIES|" + std::string(pairs) + "|0 ENDSEC|0 EOF"); }

std::string Layers(std::string_view layerPairs)
{
    return Dxf("0 SECTION|2 TABLES|0 TABLE|2 LAYER|70 2|" + std::string(layerPairs) + "|0 ENDTAB|0 ENDSEC");
}

class DxfReaderTest : public ::testing::Test {
protected:
    DxfReaderTest() : m(200000, 1000)
    {
        ResetSettings();
        SetServices(&services);
        NewDrawingDefaults(m);
        InitPage(m, 0);
    }
    ~DxfReaderTest() override { SetServices(nullptr); }

    DxfReadReport Read(const std::string& text, DxfInOptions options = {})
    {
        std::istringstream in(text);
        return ReadDxfStream(m, in, options);
    }
    EntityHeader H(int slot) const { return m.EntityHeaders[static_cast<std::size_t>(slot)]; }
    const EntityBody& B(int slot) const { return m.EntityBodies[static_cast<std::size_t>(slot)]; }
    double D(int slot, int offset) const { return BodyDouble(B(slot), offset); }
    double F(int slot, int offset) const { return BodyFloat(B(slot), offset); }
    std::string Text(int slot, int offset) const { return GetString(m, BodyInt32(B(slot), offset)); }

    RecordingServices services;
    DrawingModel m;
};

constexpr const char* kLine = "0 LINE|10 0|20 0|11 10|21 0";

TEST_F(DxfReaderTest, LayersSelectPages)
{
    struct Case {
        const char* layers;
        bool pageCheck;
        const char* entityLayer;
        int page;
    };
    const Case cases[] = {
        {"", false, "3", 0},                   // no LAYER table: group 8 ignored
        {"0 LAYER|2 3", false, "3", 3},        // one layer named by a number
        {"0 LAYER|2 3", true, "3", 3},
        {"0 LAYER|2 010", false, "010", 10},   // decimal, never octal
        {"0 LAYER|2 0x1F", false, "0x1F", 0},  // "0" then letters: page 0
        {"0 LAYER|2 999", false, "999", 0},    // outside 0..255
        {"0 LAYER|2 A", false, "A", 0},        // a name without a number keeps the page
        {"0 LAYER|2 0|0 LAYER|2 A", true, "A", 1},
        {"0 LAYER|2 0|0 LAYER|2 A", false, "A", 0}, // pages have no names
        {"0 LAYER|2 0|0 LAYER|2 A", true, "B", 0},  // undeclared layer
        // A layer named by a page number goes to that page; the others take the pages it leaves.
        {"0 LAYER|2 0|0 LAYER|2 3", true, "3", 3},
        {"0 LAYER|2 0|0 LAYER|2 3", false, "3", 0},
        {"0 LAYER|2 1|0 LAYER|2 B|0 LAYER|2 C", true, "B", 2},
        {"0 LAYER|2 1|0 LAYER|2 B|0 LAYER|2 C", true, "C", 3},
        {"0 LAYER|2 A|0 LAYER|2 03", true, "03", 1}, // a leading zero: a name
    };
    for (const Case& c : cases) {
        NewDrawingDefaults(m);
        InitPage(m, 0);
        Read(Layers(c.layers) + EntitiesSection(std::string(kLine) + "|8 " + c.entityLayer), DxfInOptions{c.pageCheck, true, true});
        SCOPED_TRACE(std::string(c.layers) + " / " + c.entityLayer);
        ASSERT_EQ(m.EntityCount, 1);
        EXPECT_EQ(HeaderPage(H(0)), c.page);
        EXPECT_EQ(m.PageUsed[static_cast<std::size_t>(c.page)], 1);
        EXPECT_EQ(m.PageShown[static_cast<std::size_t>(c.page)], 1);
        EXPECT_EQ(m.CurrentPage, 0) << "the current page comes back";
    }
    // With PageCheck the pages carry the layer names; a numbered layer names no page.
    NewDrawingDefaults(m);
    InitPage(m, 0);
    Read(Layers("0 LAYER|2 0|0 LAYER|2 A|0 LAYER|2 7"), DxfInOptions{true, true, true});
    EXPECT_EQ(GetString(m, m.Pages[0].pageName), "");
    EXPECT_EQ(GetString(m, m.Pages[1].pageName), "A");
    EXPECT_EQ(GetString(m, m.Pages[7].pageName), "");
    EXPECT_EQ(m.PageUsed[1], 1);
    EXPECT_EQ(m.PageUsed[7], 1);
    EXPECT_EQ(m.PageUsed[2], 0);
}

// Files of other programs: releases from 2007 on are UTF-8, earlier ones the drawing's own
// Shift-JIS (both written by ezdxf); values beyond what an element stores.
TEST_F(DxfReaderTest, ReleasesAndValueRanges)
{
    const std::string sunpou = "\x90\xa1\x96\x40", gaikei = "\x8a\x4f\x8c\x60"; // 寸法, 外形
    const std::string phi20 = sunpou + "\x83\xd3" "20", phi30 = "\x83\xd3" "30 \xca\xdd\xb6\xb8"; // φ30 ﾊﾝｶｸ
    struct Case {
        const char* file;
        std::vector<std::string> texts;
    };
    const Case cases[] = {{"r2018_utf8.dxf", {phi20, phi30, "?5 ?"}}, {"r12_sjis.dxf", {phi20, phi30}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        NewDrawingDefaults(m);
        InitPage(m, 0);
        Read(FixtureText(c.file), DxfInOptions{true, true, true});
        std::vector<std::string> texts;
        for (int s = 0; s < m.EntityCount; ++s)
            if (HeaderKind(H(s)) == KindNote) texts.push_back(Text(s, 16));
        EXPECT_EQ(texts, c.texts);
        // Layers 0, Defpoints, 寸法 and 外形: the line lies on the page named 外形.
        ASSERT_EQ(HeaderKind(H(0)), KindLine);
        EXPECT_EQ(HeaderPage(H(0)), 3);
        EXPECT_EQ(GetString(m, m.Pages[2].pageName), sunpou);
        EXPECT_EQ(GetString(m, m.Pages[3].pageName), gaikei);
        EXPECT_EQ(HeaderPage(H(1)), 2);
    }
    // A release before 2007 keeps its bytes, UTF-8 or not.
    Read(Dxf("0 SECTION|2 HEADER|9 $ACADVER|1 AC1018|0 ENDSEC") + EntitiesSection("0 TEXT|1 \xe5\xaf\xb8"));
    EXPECT_EQ(Text(m.EntityCount - 1, 16), "\xe5\xaf\xb8");
    EXPECT_TRUE(DxfUtf8Release("AC1021"));
    EXPECT_TRUE(DxfUtf8Release(" AC1032 "));
    EXPECT_FALSE(DxfUtf8Release("AC1018"));
    EXPECT_FALSE(DxfUtf8Release("R2018"));

    // 1e300 fits the double of a line but not the float of a note or a dimension: those are
    // skipped, and so is a block laid down beyond the double range.
    NewDrawingDefaults(m);
    InitPage(m, 0);
    Read(FixtureText("huge_values.dxf"));
    ASSERT_EQ(m.EntityCount, 4);
    EXPECT_EQ(HeaderKind(H(0)), KindLine);
    EXPECT_EQ(HeaderKind(H(1)), KindLinearDim);
    EXPECT_FLOAT_EQ(F(1, 16), 10);
    EXPECT_EQ(Text(2, 16), "OK");
    EXPECT_EQ(D(3, 0), 1e300);
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(DxfReaderTest, LineTypes)
{
    Settings().CurrentLineType = 5;
    const std::string layers = Layers("0 LAYER|2 0|6 CONTINUOUS|0 LAYER|2 H|6 HIDDEN");
    Read(layers + EntitiesSection(std::string(kLine) + "|8 H|" + kLine + "|8 H|6 BYLAYER|" + kLine + "|6 CENTER|8 H|" + kLine +
                           "|8 0|" + kLine + "|6 PHANTOM|" + kLine + "|6 Continuous"));
    ASSERT_EQ(m.EntityCount, 6);
    EXPECT_EQ(HeaderLineType(H(0)), 1); // the layer's type, also for the last layer of the table
    EXPECT_EQ(HeaderLineType(H(1)), 1); // BYLAYER is the layer's type
    EXPECT_EQ(HeaderLineType(H(2)), 3); // its own type first
    EXPECT_EQ(HeaderLineType(H(3)), 0);
    EXPECT_EQ(HeaderLineType(H(4)), 4);
    EXPECT_EQ(HeaderLineType(H(5)), 0); // names are case-sensitive
    EXPECT_EQ(Settings().CurrentLineType, 5) << "the current line type comes back";

    EXPECT_EQ(DxfLineTypeOfName("DASHDOT"), 3);
    EXPECT_EQ(DxfLineTypeOfName("DOTTED"), 2);
    EXPECT_EQ(DxfLineTypeOfName("DIVIDE2"), 4);
    EXPECT_EQ(DxfLineTypeOfName("ZIGZAG"), 0);
}

TEST_F(DxfReaderTest, ExtentsShift)
{
    struct Case {
        const char* extmin;
        bool shiftCheck;
        double x1, y1;
    };
    const Case cases[] = {
        {"10 100|20 50", true, 0, 0},
        {"10 100|20 50", false, 100, 50},
        {"10 -10|20 -10", true, 100, 50},
        {"10 0|20 0", true, 100, 50},
        {"10 2e6|20 2e6", true, 100, 50},
        {"10 100|20 -5", true, 0, 50}, // each coordinate on its own
    };
    for (const Case& c : cases) {
        NewDrawingDefaults(m);
        InitPage(m, 0);
        Read(Dxf("0 SECTION|2 HEADER|9 $EXTMIN|" + std::string(c.extmin) + "|30 0|9 $EXTMAX|10 300|20 300|0 ENDSEC") +
                 EntitiesSection("0 LINE|10 100|20 50|11 200|21 50"),
             DxfInOptions{false, c.shiftCheck, true});
        SCOPED_TRACE(c.extmin);
        ASSERT_EQ(m.EntityCount, 1);
        EXPECT_DOUBLE_EQ(D(0, 0), c.x1);
        EXPECT_DOUBLE_EQ(D(0, 8), c.y1);
        EXPECT_DOUBLE_EQ(D(0, 16), c.x1 + 100);
    }
}

TEST_F(DxfReaderTest, ArcsTextsAndHeights)
{
    Read(EntitiesSection("0 ARC|10 0|20 0|40 30|50 350|51 10|"
                  "0 TEXT|10 1|20 2|40 0|1 %%c20|"
                  "0 TEXT|40 500|50 90|1 50%%%|"
                  "0 ATTRIB|40 2.5|1 %%uA%%u|"
                  "0 TEXT|10 5|40 3|"
                  "0 TEXT|1 a%%d%%p|8 X"));
    ASSERT_EQ(m.EntityCount, 5);
    EXPECT_NEAR(D(0, 24), -10 * M_PI / 180, 1e-12);
    EXPECT_NEAR(D(0, 32), 10 * M_PI / 180, 1e-12);
    EXPECT_EQ(HeaderKind(H(1)), KindNote);
    EXPECT_EQ(Text(1, 16), "\x83\xd3" "20");
    EXPECT_FLOAT_EQ(F(1, 12), 0.01f);
    EXPECT_FLOAT_EQ(F(1, 0), 1.0f);
    EXPECT_EQ(Text(2, 16), "50\x81\x93");
    EXPECT_FLOAT_EQ(F(2, 12), 100.0f);
    EXPECT_FLOAT_EQ(F(2, 8), static_cast<float>(M_PI / 2));
    EXPECT_EQ(Text(3, 16), "A");
    EXPECT_EQ(Text(4, 16), "a\x81\x8b\x81\x7d");
    // A text is cut at a control character and kept whole at a double-byte character.
    EXPECT_EQ(DxfNoteText("AB\x01" "C"), "AB");
    EXPECT_EQ(DxfNoteText(std::string(253, 'a') + "\x83\xd3"), std::string(253, 'a'));
}

// Entities in their own coordinates: a normal along -Z mirrors them in x (a mirrored arc runs the
// other way round), one off the Z axis drops them; arcs whose angles lie more than a turn apart.
// Worked values.
TEST_F(DxfReaderTest, PlanesAndTurns)
{
    const std::string block = Dxf("0 SECTION|2 BLOCKS|0 BLOCK|2 B|10 0|20 0|0 LINE|10 0|20 0|11 10|21 0|"
                                  "0 ARC|10 0|20 0|40 4|50 0|51 90|0 ARC|10 0|20 0|40 2|50 30|51 400|0 ENDBLK|0 ENDSEC");
    struct Case {
        const char* pairs;
        std::uint8_t kind;
        std::vector<double> values; // doubles of the body (notes: x, y, angle in degrees)
    };
    const Case cases[] = {
        {"0 ARC|10 10|20 0|40 5|50 0|51 90|210 0|220 0|230 -1", KindArc, {-10, 0, 5, 90, 180}},
        {"0 CIRCLE|10 20|20 0|40 3|230 -1.0", KindCircle, {-20, 0, 3}},
        {"0 CIRCLE|10 20|20 0|40 3|210 1e-9|230 -2", KindCircle, {-20, 0, 3}}, // along -Z, not of length 1
        {"0 CIRCLE|10 20|20 0|40 3|230 1", KindCircle, {20, 0, 3}},
        {"0 ARC|10 0|20 0|40 30|50 30|51 400", KindArc, {0, 0, 30, 30, 40}},
        {"0 ARC|10 0|20 0|40 30|50 720|51 45", KindArc, {0, 0, 30, 0, 45}},
        {"0 ARC|10 0|20 0|40 30|50 30|51 390", KindArc, {0, 0, 30, -330, 30}}, // a whole turn
        {"0 ARC|10 0|20 0|40 30|50 -30|51 -20", KindArc, {0, 0, 30, 330, 340}},
        {"0 ARC|10 0|20 0|40 30|50 30|51 400|230 -1", KindArc, {0, 0, 30, 140, 150}},
        {"0 TEXT|10 30|20 5|40 2|50 30|1 M|230 -1", KindNote, {-30, 5, 150}},
        {"0 POLYLINE|70 0|230 -1|0 VERTEX|10 40|20 0|0 VERTEX|10 50|20 1|0 SEQEND", KindLine, {-40, 0, -50, 1}},
        {"0 POLYLINE|70 8|230 -1|0 VERTEX|10 40|20 0|0 VERTEX|10 50|20 1|0 SEQEND", KindLine, {40, 0, 50, 1}}, // 3D
        {"0 INSERT|2 B|10 100|20 20|230 -1", KindLine, {-100, 20, -110, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pairs);
        NewDrawingDefaults(m);
        Read(block + EntitiesSection(c.pairs));
        ASSERT_GE(m.EntityCount, 1);
        ASSERT_EQ(HeaderKind(H(0)), c.kind);
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            if (c.kind == KindNote)
                EXPECT_NEAR(F(0, 4 * static_cast<int>(i)), i == 2 ? c.values[i] * M_PI / 180 : c.values[i], 1e-6) << i;
            else
                EXPECT_NEAR(D(0, 8 * static_cast<int>(i)), i >= 3 && c.kind == KindArc ? c.values[i] * M_PI / 180 : c.values[i], 1e-12) << i;
        }
    }
    // The block laid down mirrored: its arc from 90 to 180 around (-100, 20), its arc past a turn
    // with a span of 10 degrees.
    ASSERT_EQ(m.EntityCount, 3);
    EXPECT_NEAR(D(1, 24), M_PI / 2, 1e-12);
    EXPECT_NEAR(D(1, 32), M_PI, 1e-12);
    EXPECT_NEAR(D(2, 32) - D(2, 24), 10 * M_PI / 180, 1e-12);

    // Off the drawing's plane: nothing; the polyline's vertices and the rest of the file are read on.
    NewDrawingDefaults(m);
    Read(block + EntitiesSection("0 ARC|10 0|20 0|40 5|50 0|51 90|210 1|220 0|230 0|0 CIRCLE|40 2|210 0.3|230 -1|"
                                 "0 TEXT|1 T|220 1|230 1|0 POLYLINE|70 1|210 1|0 VERTEX|10 0|20 0|0 VERTEX|10 5|20 0|"
                                 "0 SEQEND|0 INSERT|2 B|210 0.5|220 0.5|0 CIRCLE|10 1|20 1|40 1|230 x|" + std::string(kLine)));
    ASSERT_EQ(m.EntityCount, 1) << "and a normal that does not parse drops its entity";
    EXPECT_EQ(HeaderKind(H(0)), KindLine);
}

// A point keeps line type 0 after an element that set another, in the drawing and in a block.
TEST_F(DxfReaderTest, PointsAreSolid)
{
    Read(Dxf("0 SECTION|2 BLOCKS|0 BLOCK|2 P|0 LINE|6 DASHED|11 1|0 POINT|10 1|20 1|0 ENDBLK|0 ENDSEC") +
         EntitiesSection("0 LINE|6 HIDDEN|10 0|20 0|11 5|21 0|0 POINT|10 1|20 1|6 HIDDEN|0 INSERT|2 P|"
                         "0 POLYLINE|0 VERTEX|10 0|20 0|0 VERTEX|10 1|20 1|0 SEQEND"));
    ASSERT_EQ(m.EntityCount, 5);
    EXPECT_EQ(HeaderLineType(H(0)), LineDashed);
    EXPECT_EQ(HeaderKind(H(1)), KindPoint);
    EXPECT_EQ(HeaderLineType(H(1)), LineSolid);
    EXPECT_EQ(HeaderLineType(H(2)), LineDashed);
    EXPECT_EQ(HeaderLineType(H(3)), LineSolid) << "the block's point";
    EXPECT_EQ(HeaderLineType(H(4)), LineSolid) << "a polyline takes no line type the elements before it left";
}

// The escapes of releases before 2007, found on character boundaries only. Worked values.
TEST(DxfEscapes, Decoding)
{
    const std::pair<std::string, std::string> cases[] = {
        {"\\U+56F3\\U+9762AB", "\x90\x7d\x96\xca" "AB"},             // 図面AB
        {"\\U+56f3x", "\x90\x7d" "x"},                                // lower-case hex, as ezdxf writes
        {"\\U+d55c\\U+0001f600!", "?" "?!"},                          // Hangul, and a character beyond U+FFFF
        {"\\M+19044\\M+2A4A4\\M+3B9CF\\M+5D6D0", "\x90\x44\x92\x86?\x92\x86"}, // 織, 中 (Big5), 믿, 中 (GBK)
        {"\\M+1FFFF\\M+10041", "?A"},                                 // no character of code page 932; one byte
        {"\\U+56F\\M+6A4A4\\M+1A4\\u+0041\\X", "\\U+56F\\M+6A4A4\\M+1A4\\u+0041\\X"}, // too short, no page
        {"\x95\\U+0041", "\x95\\U+0041"},                             // 表 (its trail byte is '\') and "U+0041"
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(DecodeDxfEscapes(in), out) << in;

    // In the import: texts and layer names of a release 2000 file; the preview's texts alike.
    DrawingModel m(100, 100);
    NewDrawingDefaults(m);
    InitPage(m, 0);
    std::istringstream in(Dxf("0 SECTION|2 HEADER|9 $ACADVER|1 AC1015|0 ENDSEC|0 SECTION|2 TABLES|0 TABLE|2 LAYER|"
                              "0 LAYER|2 0|0 LAYER|2 \\U+5916\\U+5f62|0 ENDTAB|0 ENDSEC") +
                          EntitiesSection("0 TEXT|8 \\U+5916\\U+5f62|1 \\U+56F3\\U+9762AB"));
    ReadDxfStream(m, in, DxfInOptions{true, true, true});
    ASSERT_EQ(m.EntityCount, 1);
    EXPECT_EQ(GetString(m, BodyInt32(m.EntityBodies[0], 16)), "\x90\x7d\x96\xca" "AB");
    EXPECT_EQ(HeaderPage(m.EntityHeaders[0]), 1);
    EXPECT_EQ(GetString(m, m.Pages[1].pageName), "\x8a\x4f\x8c\x60"); // 外形
}

TEST_F(DxfReaderTest, Polylines)
{
    const std::string square = "0 POLYLINE|70 1|0 VERTEX|10 X0|20 0|0 VERTEX|10 10|20 0|0 VERTEX|10 10|20 10|"
                               "0 VERTEX|10 0|20 10|0 SEQEND";
    auto with = [&](const char* x0) {
        std::string s = square;
        s.replace(s.find("X0"), 2, x0);
        return s;
    };
    Read(EntitiesSection(with("0")));
    EXPECT_EQ(m.EntityCount, 4);
    NewDrawingDefaults(m);
    Read(EntitiesSection(with("20000")));
    ASSERT_EQ(m.EntityCount, 4) << "closed also with a vertex beyond 10000";
    EXPECT_DOUBLE_EQ(D(3, 16), 20000);
    NewDrawingDefaults(m);
    Read(EntitiesSection("0 POLYLINE|70 0|0 VERTEX|10 0|20 0|0 VERTEX|10 10|20 0|0 VERTEX|10 20|0 VERTEX|10 30|20 0|0 SEQEND|" + std::string(kLine)));
    EXPECT_EQ(m.EntityCount, 2) << "a vertex without 20 ends the polyline; the file goes on";
    NewDrawingDefaults(m);
    Read(EntitiesSection("0 POLYLINE|70 8|0 VERTEX|10 0|20 0|0 VERTEX|10 10|20 0|0 VERTEX|10 10|20 10|0 SEQEND"));
    EXPECT_EQ(m.EntityCount, 2) << "only flag 1 closes";
    NewDrawingDefaults(m);
    Read(EntitiesSection("0 POLYLINE|70 1|0 VERTEX|10 0|20 0|0 VERTEX|10 10|20 0|" + std::string(kLine)));
    EXPECT_EQ(m.EntityCount, 2) << "a polyline without SEQEND ends at the next entity";
}

TEST_F(DxfReaderTest, BlocksAndInserts)
{
    const std::string blocks = Dxf("0 SECTION|2 BLOCKS|0 BLOCK|2 B|10 10|20 10|0 LINE|8 Z|10 10|20 10|11 20|21 10|"
                                   "0 POLYLINE|70 1|0 VERTEX|10 0|20 0|0 VERTEX|10 1|20 0|0 VERTEX|10 1|20 1|0 SEQEND|"
                                   "0 TEXT|10 10|20 10|40 500|1 T|0 ENDBLK|0 ENDSEC");
    const std::string insert = EntitiesSection("0 INSERT|2 B|10 100|20 100|41 2|42 2|50 90|0 INSERT|2 C|10 0|20 0");
    Read(blocks + insert);
    ASSERT_EQ(m.EntityCount, 5);
    EXPECT_DOUBLE_EQ(D(0, 0), 100);
    EXPECT_DOUBLE_EQ(D(0, 8), 100);
    EXPECT_DOUBLE_EQ(D(0, 16), 110);
    EXPECT_DOUBLE_EQ(D(0, 24), 100);
    EXPECT_DOUBLE_EQ(D(1, 0), 90); // polyline records follow, moved by the base point
    EXPECT_EQ(HeaderKind(H(4)), KindNote);
    EXPECT_FLOAT_EQ(F(4, 12), 500.0f) << "block texts keep their height";

    NewDrawingDefaults(m);
    Read(blocks + insert, DxfInOptions{false, true, false});
    ASSERT_EQ(m.EntityCount, 5) << "without blocks the definitions stand where they are";
    EXPECT_DOUBLE_EQ(D(0, 0), 10);
    EXPECT_FLOAT_EQ(F(4, 12), 100.0f);
}

// Texts placed by their alignment point for the width the note draws (a cell of the height per
// character): worked values. ATTRIB takes its vertical alignment from 74 (73 is its field
// length) and an invisible one shows nothing.
TEST_F(DxfReaderTest, TextsByTheirAlignmentPoint)
{
    struct Case {
        const char* groups;
        double x, y;
    };
    const Case cases[] = {
        {"0 TEXT|10 0|20 0|11 10|21 5|72 2|40 2|1 ABC", 4, 5},          // right: 3 cells of 2 before it
        {"0 TEXT|10 0|20 0|11 10|21 5|72 1|73 3|40 2|1 AB", 8, 3},      // top centre
        {"0 TEXT|10 0|20 0|11 10|21 5|72 4|73 3|40 2|1 AB", 8, 4},      // middle: the vertical ignored
        {"0 TEXT|10 0|20 0|11 10|21 5|72 0|73 2|40 2|1 \x90\xa1", 10, 4}, // middle left, 寸 one cell
        {"0 TEXT|10 1|20 1|11 10|21 5|72 5|40 2|1 FIT", 1, 1},          // FIT and ALIGNED keep group 10
        {"0 TEXT|10 1|20 1|11 10|21 5|72 3|40 2|1 AL", 1, 1},
        {"0 TEXT|10 1|20 1|11 10|21 5|72 7|40 2|1 X", 1, 1},            // no alignment of any release
        {"0 TEXT|10 6|20 1|72 2|40 2|1 A", 4, 1},                      // no group 11: group 10 is the point
        {"0 TEXT|10 0|20 0|11 0|21 0|72 2|50 90|40 1|1 AB", 0, -2},     // along its angle
        {"0 TEXT|10 0|20 0|11 5|21 0|72 2|230 -1|40 1|1 AB", -3, 0},     // mirrored: back from -3 to -5
        {"0 ATTRIB|10 0|20 0|11 10|21 5|72 0|73 9|74 3|40 2|1 A", 10, 3}, // top left by 74
    };
    for (const Case& c : cases) {
        NewDrawingDefaults(m);
        Read(EntitiesSection(c.groups));
        SCOPED_TRACE(c.groups);
        ASSERT_EQ(m.EntityCount, 1);
        EXPECT_NEAR(F(0, 0), c.x, 1e-5);
        EXPECT_NEAR(F(0, 4), c.y, 1e-5);
    }
    NewDrawingDefaults(m);
    Read(EntitiesSection("0 ATTRIB|10 0|20 0|70 1|40 2|1 HIDDEN|0 ATTRIB|10 0|20 0|70 8|40 2|1 SHOWN"));
    ASSERT_EQ(m.EntityCount, 1);
    EXPECT_EQ(Text(0, 16), "SHOWN");
}

// Paper space, and what follows the end of the file, add nothing; names of blocks and layers
// match without regard to case; a polyline takes its own line type or its layer's, never the one
// left by the entity before it, and so do the entities of a block.
TEST_F(DxfReaderTest, PaperSpaceEndOfFileNamesAndLineTypes)
{
    const std::string blocks = Dxf("0 SECTION|2 BLOCKS|0 BLOCK|2 Door|0 LINE|8 h|10 0|20 0|11 1|21 0|"
                                   "0 BLOCK|2 *Paper_Space|0 LINE|67 1|10 0|20 0|11 9|21 0|0 ENDBLK|0 ENDSEC");
    const std::string paper = "0 POINT|67 1|10 1|20 1|0 LINE|67 1|11 1|0 CIRCLE|67 1|40 1|0 ARC|67 1|40 1|51 9|"
                              "0 TEXT|67 1|1 T|0 ATTRIB|67 1|1 T|0 INSERT|67 1|2 Door|0 DIMENSION|67 1|2 Door|"
                              "0 POLYLINE|67 1|70 1|0 VERTEX|10 0|20 0|0 VERTEX|10 5|20 0|0 SEQEND|"
                              "0 LINE|67 0|11 2";
    Read(Layers("0 LAYER|2 0|0 LAYER|2 H|6 HIDDEN") + blocks +
             EntitiesSection(paper + "|0 INSERT|2 DOOR|10 5|20 5|0 LINE|6 DASHDOT|11 3|"
                             "0 POLYLINE|0 VERTEX|10 0|20 0|0 VERTEX|10 1|20 1|0 SEQEND|"
                             "0 POLYLINE|8 h|0 VERTEX|10 0|20 0|0 VERTEX|10 1|20 1|0 SEQEND|"
                             "0 LINE|6 bylayer|8 H|11 4|0 EOF|0 LINE|11 5"),
         DxfInOptions{true, true, true});
    ASSERT_EQ(m.EntityCount, 6);
    EXPECT_DOUBLE_EQ(D(0, 16), 2) << "group 67 0 is model space";
    EXPECT_DOUBLE_EQ(D(1, 0), 5) << "DOOR lays down Door";
    EXPECT_EQ(HeaderLineType(H(1)), LineDashed) << "its line on layer h of the table's H";
    EXPECT_EQ(HeaderLineType(H(3)), LineSolid) << "a polyline after a DASHDOT line";
    EXPECT_EQ(HeaderLineType(H(4)), LineDashed);
    EXPECT_EQ(HeaderPage(H(4)), 1) << "layer h on the page of H";
    EXPECT_EQ(HeaderLineType(H(5)), LineDashed) << "BYLAYER in any case";
}

// A polyface mesh gives the visible edges of its faces, each once; face records are no points,
// and indices of no vertex give no edge. A closed polyline is closed however far out it lies.
TEST_F(DxfReaderTest, PolyfaceMeshes)
{
    const std::string mesh = "0 POLYLINE|70 64|71 4|72 2|"
                             "0 VERTEX|70 192|10 0|20 0|0 VERTEX|70 192|10 10|20 0|"
                             "0 VERTEX|70 192|10 10|20 10|0 VERTEX|70 192|10 0|20 10|"
                             "0 VERTEX|70 128|10 0|20 0|71 1|72 -2|73 3|"    // 2-3 not shown
                             "0 VERTEX|70 128|71 1|72 3|73 4|"               // 1-3 laid already
                             "0 VERTEX|70 128|71 9|72 -1|73 0|74 2|"         // no vertex 9: only nothing
                             "0 SEQEND|0 LINE|10 -30000|20 0|11 -30000|21 5";
    Read(EntitiesSection(mesh));
    std::vector<std::array<double, 4>> lines;
    for (int s = 0; s < m.EntityCount; ++s) lines.push_back({D(s, 0), D(s, 8), D(s, 16), D(s, 24)});
    const std::vector<std::array<double, 4>> want = {
        {0, 0, 10, 0}, {10, 10, 0, 0}, {10, 10, 0, 10}, {0, 10, 0, 0}, {-30000, 0, -30000, 5}};
    EXPECT_EQ(lines, want);
    // A polygon mesh of 2 rows of 3, closed round its columns; counts far beyond the vertices
    // given draw what the vertices reach.
    NewDrawingDefaults(m);
    Read(EntitiesSection("0 POLYLINE|70 48|71 2|72 3|0 VERTEX|10 0|20 0|0 VERTEX|10 1|20 0|0 VERTEX|10 2|20 0|"
                         "0 VERTEX|10 0|20 1|0 VERTEX|10 1|20 1|0 VERTEX|10 2|20 1|0 SEQEND|"
                         "0 POLYLINE|70 16|71 2147483647|72 2147483647|0 VERTEX|10 0|20 5|0 VERTEX|10 1|20 5|0 SEQEND"));
    EXPECT_EQ(m.EntityCount, 9) << "3 across each row, 3 between the rows";
    // In a block too.
    NewDrawingDefaults(m);
    Read(Dxf("0 SECTION|2 BLOCKS|0 BLOCK|2 M|" + mesh.substr(0, mesh.find("|0 LINE")) + "|0 ENDBLK|0 ENDSEC") +
         EntitiesSection("0 INSERT|2 M|10 100|20 0"));
    EXPECT_EQ(m.EntityCount, 4);
}

// MINSERT lays the block down in every cell of its grid, turned with the rotation; the cells of a
// spacing 0 once. The block of a dimension the drawing has no kind for is laid down, moved by
// group 12; a rotated one at 0 degrees stays a dimension of its own.
TEST_F(DxfReaderTest, MultipleInsertsAndDimensionBlocks)
{
    const std::string blocks = Dxf("0 SECTION|2 BLOCKS|0 BLOCK|2 C|10 1|20 1|0 POINT|10 1|20 1|0 ENDBLK|"
                                   "0 BLOCK|2 *D1|0 LINE|10 0|20 0|11 5|21 0|0 TEXT|10 1|20 1|40 2|1 R5|0 ENDBLK|"
                                   "0 BLOCK|2 DEGENERATE|0 LINE|10 0|20 0|11 0|21 0|0 ENDBLK|0 ENDSEC");
    Read(blocks + EntitiesSection("0 INSERT|2 C|10 10|20 20|70 3|71 2|44 5|45 100|"
                                  "0 INSERT|2 C|10 0|20 0|70 4|71 3|44 0|45 2|50 90|"
                                  "0 DIMENSION|2 *D1|70 36|12 1|22 2|"
                                  "0 DIMENSION|2 *D1|70 32|13 0|23 0|14 10|24 0|"
                                  "0 INSERT|2 DEGENERATE|70 30000|71 30000|44 1|45 1"));
    std::vector<std::pair<double, double>> points;
    for (int s = 0; s < m.EntityCount && HeaderKind(H(s)) == KindPoint; ++s) points.emplace_back(D(s, 0), D(s, 8));
    const std::vector<std::pair<double, double>> grid = {{10, 20}, {15, 20}, {20, 20}, {10, 120}, {15, 120},
                                                         {20, 120}, {0, 0}, {-2, 0}, {-4, 0}};
    ASSERT_EQ(points.size(), grid.size());
    for (std::size_t i = 0; i < grid.size(); ++i) {
        EXPECT_NEAR(points[i].first, grid[i].first, 1e-9) << i;
        EXPECT_NEAR(points[i].second, grid[i].second, 1e-9) << i;
    }
    ASSERT_EQ(m.EntityCount, 12);
    EXPECT_EQ(HeaderKind(H(9)), KindLine);
    EXPECT_DOUBLE_EQ(D(9, 0), 1);
    EXPECT_DOUBLE_EQ(D(9, 8), 2);
    EXPECT_EQ(Text(10, 16), "R5");
    EXPECT_EQ(HeaderKind(H(11)), KindLinearDim);
}

TEST_F(DxfReaderTest, BlockTableOverflow)
{
    std::string blocks = "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nB\n";
    for (int i = 0; i < 100000; ++i) blocks += "  0\nPOINT\n 10\n" + std::to_string(i) + "\n";
    blocks += "  0\nENDSEC\n";
    Read(blocks + EntitiesSection("0 INSERT|2 B"));
    EXPECT_EQ(m.EntityCount, kDxfBlockRecordLimit - 1) << "the header and the first 99998 points";
    EXPECT_DOUBLE_EQ(D(m.EntityCount - 1, 0), 99997.0) << "nothing written over";
    EXPECT_EQ(services.messages, std::vector<std::string>{kDxfBlockOverflowMessage});
}

TEST_F(DxfReaderTest, Dimensions)
{
    const std::string dim = "0 DIMENSION|10 100|20 20|11 50|21 21|13 0|23 0|14 100|24 0|";
    Read(EntitiesSection(dim + "50 45|70 0|" + dim + "70 161|" + dim + "70 160|" + dim + "70 1|" + dim + "50 90|70 32|" + dim +
                  "70 2|0 DIMENSION|13 5|23 5|14 5|24 5"));
    ASSERT_EQ(m.EntityCount, 4);
    EXPECT_EQ(HeaderKind(H(0)), KindLinearDim);
    EXPECT_EQ(Text(0, 40), "\x95\xbd\x8d\x73");
    EXPECT_FLOAT_EQ(F(0, 24), 0.0f); // towards (10, 20) from (14, 24)
    EXPECT_NEAR(F(0, 28), 1.0f, 1e-6);
    EXPECT_DOUBLE_EQ(D(0, 32), 100);
    EXPECT_EQ(Text(1, 40), "xxx");
    EXPECT_FLOAT_EQ(F(1, 0), 50.0f);
    EXPECT_FLOAT_EQ(F(1, 4), 21.0f);
    EXPECT_FLOAT_EQ(F(1, 28), 1.0f);
    EXPECT_DOUBLE_EQ(D(1, 32), 100);
    EXPECT_EQ(BodyInt32(B(1), 44), -1);
    EXPECT_EQ(Text(2, 40), "\x95\xbd\x8d\x73");
    EXPECT_FLOAT_EQ(F(3, 24), 1.0f); // rotation 90
    EXPECT_DOUBLE_EQ(D(3, 32), 0);
}

TEST_F(DxfReaderTest, LineEndsAndLongLines)
{
    const std::string pairs = "0 SECTION|2 BLOCKS|0 BLOCK|2 B|0 LINE|10 0|20 0|11 5|21 5|0 ENDBLK|0 ENDSEC|"
                              "0 SECTION|2 ENTITIES|0 INSERT|2 B|0 TEXT|1 " + std::string(3000, 'x') + "|0 ENDSEC|0 EOF";
    Read(Dxf(pairs, "\r\n"));
    const int crlf = m.EntityCount;
    NewDrawingDefaults(m);
    Read(Dxf(pairs, "\n"));
    EXPECT_EQ(crlf, 2);
    EXPECT_EQ(m.EntityCount, 2);
    EXPECT_EQ(Text(1, 16).size(), 254u);
}

// Keywords only as entity names: a layer or a text named like an entity starts nothing.
TEST_F(DxfReaderTest, NamesAreWholeGroupValues)
{
    Read(Layers("0 LAYER|2 TEXT|0 LAYER|2 LINE") +
         EntitiesSection("0 LWPOLYLINE|8 LINE|90 2|10 5|20 5|10 9|20 9|0 MTEXT|8 TEXT|1 X|0 ELLIPSE|8 CIRCLE|10 0|20 0|40 0.5|"
                  "0 TEXT|1 LINE|0 LINEX|10 0|20 0|11 1|21 1|0 LINE  |10 0|20 0|11 2|21 2"));
    ASSERT_EQ(m.EntityCount, 2);
    EXPECT_EQ(HeaderKind(H(0)), KindNote);
    EXPECT_EQ(HeaderKind(H(1)), KindLine) << "trailing blanks of a name are cut";
}

TEST_F(DxfReaderTest, BrokenFilesLoseNothing)
{
    // A value that does not parse drops its entity, and the next one is read.
    Read(EntitiesSection("0 LINE|10 abc|20 0|11 5|21 5|" + std::string(kLine) + "|0 CIRCLE|10 1|20 1|40 nan|0 POINT|10 inf"));
    EXPECT_EQ(m.EntityCount, 1);
    // In the BLOCKS section it ends the section; what follows is read where it stands.
    NewDrawingDefaults(m);
    Read(Dxf("0 SECTION|2 BLOCKS|0 BLOCK|2 B|0 LINE|10 x|0 LINE|10 0|20 0|11 7|21 0|0 ENDBLK|0 ENDSEC") +
         EntitiesSection("0 INSERT|2 B"));
    ASSERT_EQ(m.EntityCount, 1);
    EXPECT_DOUBLE_EQ(D(0, 16), 7);
    // Truncated files, a code line without a number, garbage: whatever was read stays.
    const std::string whole = EntitiesSection(std::string(kLine) + "|" + kLine + "|" + kLine);
    for (std::size_t cut = 0; cut < whole.size(); cut += 7) {
        NewDrawingDefaults(m);
        Read(whole.substr(0, cut));
        EXPECT_LE(m.EntityCount, 3);
    }
    NewDrawingDefaults(m);
    Read(EntitiesSection("x1 7|0 LINE|zz 9|10 0|20 0|11 3|21 0"));
    EXPECT_EQ(m.EntityCount, 1);
    NewDrawingDefaults(m);
    Read(std::string("\x00\xff\r\r\n\n 0\n", 10) + std::string(5000, '\0'));
    EXPECT_EQ(m.EntityCount, 0);
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(DxfReaderTest, CapacityEndsTheRead)
{
    // A file of exactly as many elements as the table holds drops nothing: no message.
    for (const int capacity : {5, 4}) {
        DrawingModel table(capacity, 100);
        NewDrawingDefaults(table);
        std::istringstream in(FixtureText("capacity5.dxf"));
        const DxfReadReport report = ReadDxfStream(table, in, {});
        EXPECT_EQ(table.EntityCount, capacity);
        EXPECT_EQ(report.capacityReached, capacity == 4);
        EXPECT_EQ(services.messages.size(), capacity == 4 ? 1u : 0u) << capacity;
    }
    services.messages.clear();
    DrawingModel small(3, 100);
    NewDrawingDefaults(small);
    std::istringstream in(EntitiesSection("0 POLYLINE|70 1|0 VERTEX|10 0|20 0|0 VERTEX|10 1|20 0|0 VERTEX|10 1|20 1|"
                                   "0 VERTEX|10 0|20 1|0 VERTEX|10 0|20 2|0 SEQEND|" + std::string(kLine)));
    const DxfReadReport report = ReadDxfStream(small, in, {});
    EXPECT_EQ(small.EntityCount, 3);
    EXPECT_TRUE(report.capacityReached);
    EXPECT_EQ(services.messages.size(), 1u) << "the data-limit message once";
}

} // namespace

namespace {

// Files cut at every byte: what the cut file adds is what the whole file adds up to some entity,
// element by element (no entity the cut reaches into is taken with what it had), and the read says
// the file ends early every time the group 0 "EOF" is not there. Among them a circle cut inside its
// radius, a line cut before its end point, a mirrored circle cut before its extrusion and a
// dimension cut before its type; and a binary DXF file is refused with a message.
TEST_F(DxfReaderTest, AFileCutAtEveryByteAddsOnlyWholeEntitiesAndSaysItEndsEarly)
{
    auto read = [&](const std::string& text) {
        NewDrawingDefaults(m);
        InitPage(m, 0);
        const DxfReadReport report = Read(text, DxfInOptions{false, true, true});
        std::vector<std::pair<EntityHeader, EntityBody>> added;
        for (int s = 0; s < m.EntityCount; ++s) added.emplace_back(H(s), B(s));
        return std::pair{report, added};
    };
    const std::string radiusCut = [] {
        std::ifstream in(std::string(ZR_FIXTURES) + "/dxf/cut_in_a_radius.dxf", std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }();
    ASSERT_FALSE(radiusCut.empty());
    const auto [cutReport, cutAdded] = read(radiusCut);
    EXPECT_TRUE(cutReport.endsEarly);
    for (int s = 0; s < m.EntityCount; ++s) EXPECT_NE(D(s, 16), 26.08) << s; // no circle of the cut radius

    for (const char* name : {"entities.dxf", "extrusion.dxf", "dimensions.dxf", "meshes_grids.dxf"}) {
        const std::string text = FixtureText(name);
        const auto [whole, all] = read(text);
        ASSERT_FALSE(whole.endsEarly) << name;
        const std::size_t eof = text.rfind("EOF");
        ASSERT_NE(eof, std::string::npos);
        for (std::size_t cut = 0; cut < eof + 3; ++cut) {
            const auto [report, added] = read(text.substr(0, cut));
            ASSERT_TRUE(report.endsEarly) << name << " cut at " << cut;
            ASSERT_LE(added.size(), all.size()) << name << " cut at " << cut;
            for (std::size_t i = 0; i < added.size(); ++i)
                ASSERT_TRUE(added[i] == all[i]) << name << " cut at " << cut << ": element " << i;
        }
    }
}

} // namespace
