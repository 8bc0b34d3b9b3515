// The DWG import over drawings built as loader records: the entity conversions, the walk through
// block references (scale, mirror, rotation, arrays, cycles), line types, extrusions, and the
// failures of the loader.
#include "exchange/DwgImport.h"
#include "exchange/ExchangeServices.h"

#include "core/Settings.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "model/Pages.h"
#include "model/StringTable.h"
#include "tests/support/ReplayFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

// Builds a LINE on layer "0" with z = 0; the tests pass "ByBlock", "ByLayer", a name or nothing as
// its line type to steer which rule the import uses to pick one.
DwgEntity LineE(double x1, double y1, double x2, double y2, std::string lineType = "")
{
    DwgEntity e;
    e.type = "LINE";
    e.layer = "0";
    e.lineType = std::move(lineType);
    e.start = {x1, y1, 0};
    e.end = {x2, y2, 0};
    return e;
}

// Angles are given in degrees and stored in radians, so the tests can write 0..90 and compare
// against kHalfPi and kPi after the import.
DwgEntity ArcE(double cx, double cy, double r, double startDegrees, double endDegrees)
{
    DwgEntity e;
    e.type = "ARC";
    e.center = {cx, cy, 0};
    e.radius = r;
    e.startAngle = DegreesToRadians(startDegrees);
    e.endAngle = DegreesToRadians(endDegrees);
    return e;
}

// A circle reuses the arc's centre and radius fields with both angles 0; only the type differs.
DwgEntity CircleE(double cx, double cy, double r)
{
    DwgEntity e = ArcE(cx, cy, r, 0, 0);
    e.type = "CIRCLE";
    return e;
}

DwgEntity TextE(const char* type, double x, double y, double h, const std::string& text)
{
    DwgEntity e;
    e.type = type;
    e.start = {x, y, 0};
    e.height = h;
    e.text = text;
    return e;
}

// A block reference: a negative xScale mirrors the block, and the rotation is in degrees like
// ArcE's; row and column counts stay at their defaults unless a test sets an array.
DwgEntity InsertE(const std::string& name, double x, double y, double sx, double sy, double rotationDegrees)
{
    DwgEntity e;
    e.type = "INSERT";
    e.name = name;
    e.insertion = {x, y, 0};
    e.xScale = sx;
    e.yScale = sy;
    e.rotation = DegreesToRadians(rotationDegrees);
    return e;
}

// Records each path it is asked for and hands back whatever result the test set, so a test can
// check both the import's handling of a result and whether the loader was reached at all.
class FakeLoader final : public DwgLoader {
public:
    DwgLoadResult Load(const std::string& path) override
    {
        paths.push_back(path);
        return result;
    }
    DwgLoadResult result;
    std::vector<std::string> paths;
};

class DwgImportTest : public ::testing::Test {
protected:
    // The loader is installed for the fixture's lifetime and removed in the destructor, so no test
    // leaves the global pointing at a dead object.
    DwgImportTest() { SetDwgLoader(&loader); }
    ~DwgImportTest() override { SetDwgLoader(nullptr); }
    DrawingWindow& W() { return r.W(); }
    EntityHeader H(int s) { return W().EntityHeaders[static_cast<std::size_t>(s)]; }
    // Reads a double at a byte offset of entity s's body; offsets 0, 8, 16, 24 and 32 hold the
    // values the assertions below treat as start x and y, end x and y, and for arcs the start and
    // end angles.
    double D(int s, int offset) { return BodyDouble(W().EntityBodies[static_cast<std::size_t>(s)], offset); }
    double Fl(int s, int offset) { return BodyFloat(W().EntityBodies[static_cast<std::size_t>(s)], offset); }
    // Resets the drawing and page 0 before each import; HostileDrawings imports three times into
    // one fixture and expects each count to start afresh.
    void Import(const DwgDrawing& d)
    {
        NewDrawingDefaults(W());
        InitPage(W(), 0);
        ImportDwgDrawing(W(), d);
    }
    ReplayFixture r;
    FakeLoader loader;
};

TEST_F(DwgImportTest, Entities)
{
    DwgDrawing d;
    DwgEntity solid;
    solid.type = "SOLID";
    solid.corners[0] = {0, 0, 0};
    solid.corners[1] = {1, 0, 0};
    solid.corners[2] = {0, 1, 0};
    solid.corners[3] = {0, 1, 0};
    solid.cornerCount = 4;
    d.entities.push_back(solid);
    DwgEntity poly;
    poly.type = "LWPOLYLINE";
    poly.vertices = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    poly.flag = 512;
    d.entities.push_back(poly);
    poly.flag = 0;
    d.entities.push_back(poly);
    poly.type = "POLYLINE2D";
    poly.flag = 1;
    poly.vertices.resize(1);
    d.entities.push_back(poly);
    d.entities.push_back(TextE("TEXT", 10, 10, 2.5, "AB"));
    d.entities.push_back(TextE("TEXT", 10, 10, 2.5, ""));
    DwgEntity attdef = TextE("ATTDEF", 0, 0, 1, "");
    attdef.tag = "TAG";
    d.entities.push_back(attdef);
    d.entities.push_back(TextE("ATTRIB", 0, 0, 1, "copy of an INSERT's attribute"));
    DwgEntity ellipse;
    ellipse.type = "ELLIPSE";
    d.entities.push_back(ellipse);
    Import(d);
    // The solid gives 3 edges, the polyline with flag 512 gives 4 (with its closing edge), the one
    // with flag 0 gives 3, the one-vertex POLYLINE2D none; the text and the ATTDEF give a note
    // each, while the empty text, the top-level ATTRIB and the bare ELLIPSE give nothing.
    ASSERT_EQ(W().EntityCount, 3 + 4 + 3 + 2);
    EXPECT_EQ(D(2, 16), 0) << "the triangle closes from P4 to P1";
    EXPECT_EQ(D(2, 24), 0);
    EXPECT_EQ(D(6, 0), 0) << "closed: back to the first vertex";
    EXPECT_EQ(D(6, 8), 4);
    EXPECT_EQ(HeaderKind(H(10)), KindNote);
    EXPECT_FLOAT_EQ(Fl(10, 0), 10);
    // The note's y is 10 - 2.5: the point moves down by the text height.
    EXPECT_FLOAT_EQ(Fl(10, 4), 7.5);
    EXPECT_FLOAT_EQ(Fl(10, 12), 2.5);
    EXPECT_EQ(GetString(W(), BodyInt32(W().EntityBodies[10], 16)), "AB");
    EXPECT_EQ(GetString(W(), BodyInt32(W().EntityBodies[11], 16)), "TAG");
}

TEST_F(DwgImportTest, BlocksScaleMirrorAndRotate)
{
    DwgDrawing d;
    d.blocks["ARC"].entities = {ArcE(5, 0, 1, 0, 90)};
    d.blocks["C"].entities = {CircleE(1, 0, 1)};
    d.blocks["L"] = {{1, 1, 0}, {LineE(1, 1, 2, 1)}};
    d.entities = {InsertE("ARC", 0, 0, -1, 1, 0), InsertE("C", 10, 0, 2, 2, 0), InsertE("L", 0, 0, 1, 1, 90)};
    DwgEntity array = InsertE("L", 100, 0, 1, 1, 0);
    array.columnCount = 3;
    array.columnSpacing = 10;
    array.rowCount = 2;
    array.rowSpacing = 5;
    d.entities.push_back(array);
    Import(d);
    // Arc, circle and quarter-turned line, then one line per cell of the 3 × 2 array.
    ASSERT_EQ(W().EntityCount, 3 + 6);
    // Mirrored: the arc from (-5, 1) to (-6, 0) counter-clockwise, 90°..180° about (-5, 0).
    EXPECT_EQ(HeaderKind(H(0)), KindArc);
    EXPECT_NEAR(D(0, 0), -5, 1e-12);
    EXPECT_NEAR(D(0, 24), kHalfPi, 1e-12);
    EXPECT_NEAR(D(0, 32), kPi, 1e-12);
    // Centre (1, 0) scaled by 2 is (2, 0), then moved to the insertion point (10, 0): x = 12.
    EXPECT_DOUBLE_EQ(D(1, 0), 12);
    EXPECT_DOUBLE_EQ(D(1, 16), 2) << "the radius scales with the block";
    // Base point (1, 1): the line's start lands on the insertion point, turned a quarter.
    EXPECT_NEAR(D(2, 0), 0, 1e-12);
    EXPECT_NEAR(D(2, 16), 0, 1e-12);
    EXPECT_NEAR(D(2, 24), 1, 1e-12);
    // The last cell is column 2 and row 1: (100 + 2 × 10, 0 + 1 × 5) = (120, 5).
    EXPECT_NEAR(D(8, 0), 120, 1e-12) << "the last of 3 × 2";
    EXPECT_NEAR(D(8, 8), 5, 1e-12);
}

TEST_F(DwgImportTest, ExtrusionAndRotation)
{
    DwgDrawing d;
    DwgEntity arc = ArcE(5, 0, 1, 0, 90);
    arc.extrusion = {0, 0, -1};
    d.entities.push_back(arc);
    DwgEntity line = LineE(1, 0, 2, 0);
    line.extrusion = {0, 0, 0};
    d.entities.push_back(line);
    d.blocks["T"].entities = {TextE("TEXT", 1, 0, 1, "X"), ArcE(0, 0, 1, 350, 370)};
    d.entities.push_back(InsertE("T", 0, 0, 1, 1, 90));
    Import(d);
    ASSERT_EQ(W().EntityCount, 4);
    // An extrusion of (0, 0, -1) mirrors x exactly as an xScale of -1 does in the test above.
    EXPECT_NEAR(D(0, 0), -5, 1e-12);
    EXPECT_NEAR(D(0, 24), kHalfPi, 1e-12);
    EXPECT_NEAR(D(0, 32), kPi, 1e-12);
    EXPECT_EQ(D(1, 0), 1) << "a zero extrusion counts as up";
    EXPECT_NEAR(Fl(2, 0), 0, 1e-6);
    EXPECT_NEAR(Fl(2, 4), 0, 1e-6) << "y - height after the turn";
    EXPECT_NEAR(Fl(2, 8), kHalfPi, 1e-6);
    // The arc's 350..370° turned by 90° becomes 440..460°, which the assertions expect reduced to
    // 80..100°.
    EXPECT_NEAR(D(3, 24), DegreesToRadians(80), 1e-9);
    EXPECT_NEAR(D(3, 32), DegreesToRadians(100), 1e-9);
}

TEST_F(DwgImportTest, LineTypesAndCycles)
{
    DwgDrawing d;
    d.layers = {{"0", "Continuous"}, {"H", "HIDDEN2"}};
    d.blocks["B"].entities = {LineE(0, 0, 1, 0, "ByBlock"), LineE(0, 0, 2, 0), InsertE("B", 0, 0, 1, 1, 0)};
    d.blocks["B"].entities[1].layer = "H";
    DwgEntity insert = InsertE("B", 0, 0, 1, 1, 0);
    insert.lineType = "Center";
    DwgEntity attrib = TextE("ATTRIB", 3, 3, 1, "A");
    attrib.lineType = "ByBlock";
    insert.attribs = {attrib};
    d.entities = {insert, LineE(0, 0, 3, 0, "dot"), LineE(0, 0, 4, 0, "ByLayer")};
    // A line type other than the import's is set first so the test can see the import leave it as
    // it found it.
    Settings().CurrentLineType = LineThick;
    Import(d);
    // Block B's own line, its line on layer H, the insert's attribute, the "dot" line and the
    // ByLayer line: five, with the self-insert inside B adding none.
    ASSERT_EQ(W().EntityCount, 5) << "the block that inserts itself is laid down once";
    EXPECT_EQ(HeaderLineType(H(0)), LineChain) << "ByBlock: the insert's CENTER";
    // An empty line type on layer H takes that layer's HIDDEN2, which the import maps to dashed.
    EXPECT_EQ(HeaderLineType(H(1)), LineDashed) << "the layer's";
    EXPECT_EQ(HeaderKind(H(2)), KindNote);
    EXPECT_EQ(HeaderLineType(H(2)), LineChain);
    EXPECT_EQ(HeaderLineType(H(3)), LineDotted) << "names are upper-cased";
    EXPECT_EQ(HeaderLineType(H(4)), LineSolid);
    EXPECT_EQ(Settings().CurrentLineType, LineThick) << "restored";
}

TEST_F(DwgImportTest, HostileDrawings)
{
    // Blocks that insert each other many times over (2^40 ways down to a block that is not there):
    // the walk gives up at its visit limit, so the line before them is drawn and the one after not.
    DwgDrawing d;
    for (int i = 0; i < 40; ++i) {
        const std::string next = "B" + std::to_string(i + 1);
        d.blocks["B" + std::to_string(i)].entities = {InsertE(next, 0, 0, 1, 1, 0), InsertE(next, 0, 0, 1, 1, 0)};
    }
    d.entities = {LineE(0, 0, 1, 0), InsertE("B0", 0, 0, 1, 1, 0), LineE(0, 0, 2, 0)};
    Import(d);
    // The walk stops at its visit limit and then draws nothing more, so only the first line (end x
    // = 1) is left.
    ASSERT_EQ(W().EntityCount, 1);
    EXPECT_EQ(D(0, 16), 1);

    // Values no element can hold: an arc whose end angle overflows in degrees, a line to NaN.
    d = DwgDrawing{};
    // Both entities are dropped rather than stored, so the count stays 0.
    d.entities = {ArcE(0, 0, 1, 1e300, 1e308), LineE(0, 0, NAN, 1)};
    Import(d);
    EXPECT_EQ(W().EntityCount, 0);

    // An array of 2^30 x 2^30 cells 10 apart, each a line: laid down along its first row until the
    // table is full at the default 32,000 elements, the last at x = 31,999 x 10.
    d = DwgDrawing{};
    DwgEntity huge = InsertE("X", 0, 0, 1, 1, 0);
    // 2^30 × 2^30 cells would be 2^60 lines; the cap of 32,000 stops the walk inside the first
    // row, so entity 31999 starts at x = 31,999 × 10 = 319,990 and y = 0.
    huge.columnCount = 1 << 30;
    huge.rowCount = 1 << 30;
    huge.columnSpacing = 10;
    huge.rowSpacing = 10;
    d.blocks["X"].entities = {LineE(0, 0, 1, 0)};
    d.entities = {huge};
    Import(d);
    ASSERT_EQ(W().EntityCount, 32000);
    EXPECT_EQ(D(31999, 0), 319990);
    EXPECT_EQ(D(31999, 8), 0);
}

TEST_F(DwgImportTest, LoaderAndFailures)
{
    // A one-byte file beside the DXF folder: it only needs to open, since the fake loader supplies
    // the drawing.
    const std::string path = (std::filesystem::path(Settings().DxfFolder).parent_path() / "a.dwg").string();
    { std::ofstream(path) << "x"; }
    loader.result.ok = true;
    loader.result.drawing.entities = {LineE(0, 0, 1, 0)};
    const std::string out = r.Run("import dwg " + path + "\ncaption\nlist");
    EXPECT_NE(out.find("list 1 0\n0 1 0 0 0 - 0 0 1 0"), std::string::npos) << out;
    // The caption shows the imported drawing under the DWG file's stem with the program's own
    // extension.
    EXPECT_NE(out.find("a.DG4"), std::string::npos) << out;
    EXPECT_EQ(loader.paths, std::vector<std::string>{path});

    // A failed load reports the loader's error text together with the path.
    loader.result = {false, "libredwg error 2048", {}};
    EXPECT_NE(r.Run("import dwg " + path + "\nlist").find("ＤＷＧファイルが読み込めません。\\n" + path + "\\nlibredwg error 2048"),
              std::string::npos);
    EXPECT_NE(r.Run("import dwg " + path + ".none").find("ＤＷＧファイルオープンできません"), std::string::npos);
    // The ".none" path does not exist, so only the two earlier imports reached the loader.
    EXPECT_EQ(loader.paths.size(), 2u) << "a file that does not open never reaches the loader";

    // Errors the reader read past: a damaged file that gave no element is unreadable; one that gave
    // elements imports them, and a file without errors may well be empty.
    struct Case {
        const char* what;
        std::string error;
        std::vector<DwgEntity> entities;
        std::string expected;
    };
    const Case cases[] = {
        {"damaged, nothing read", "libredwg error 69", {},
         "warning: ＤＷＧファイルが読み込めません。\\n" + path + "\\nlibredwg error 69\nlist 0 0\n"},
        {"damaged, a line read", "libredwg error 81", {LineE(0, 0, 1, 0)}, "list 1 0\n"},
        {"an empty drawing", "", {}, "list 0 0\n"},
    };
    for (const Case& c : cases) {
        // Each case is a successful load that still carries an error text; only an error with no
        // entities is reported, as a warning.
        loader.result = {true, c.error, {}};
        loader.result.drawing.entities = c.entities;
        const std::string out = r.Run("import dwg " + path + "\nlist");
        // Only the start of the output is compared, so whatever follows the list line does not
        // matter.
        EXPECT_EQ(out.substr(0, c.expected.size()), c.expected) << c.what << "\n" << out;
    }
}

} // namespace
