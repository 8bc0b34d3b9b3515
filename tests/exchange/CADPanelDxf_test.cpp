// The preview's DXF reading: layer colours and line types, the palette, entities, blocks expanded
// with scale, paper space, and broken files.
#include "LargestAllocation.h"
#include "exchange/CADPanel.h"
#include "tests/support/DxfText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

namespace {

constexpr double kPi = std::numbers::pi;

std::string Entities(std::string_view body) { return Dxf("0 SECTION|2 ENTITIES|" + std::string(body) + "|0 ENDSEC|0 EOF"); }

std::string Read(CADPanel& p, const std::string& text)
{
    std::istringstream in(text);
    return p.ReadDXFFrom(in);
}

const std::string kLayers = "0 SECTION|2 TABLES|0 TABLE|2 LAYER|0 LAYER|2 BLUE|62 5|6 DASHED|0 LAYER|2 RED|62 3|6 "
                            "CONTINUOUS|0 ENDTAB|0 ENDSEC|";

TEST(PreviewDxf, LayerColourAndLineType)
{
    CADPanel p;
    ASSERT_EQ(Read(p, Dxf(kLayers + "0 SECTION|2 ENTITIES|0 LINE|8 BLUE|10 0|20 0|11 1|21 0|0 LINE|8 BLUE|62 256|6 "
                                   "CENTER|10 0|20 0|11 1|21 0|0 LINE|8 NONE|62 3|10 0|20 0|11 1|21 0|0 LINE|8 NONE|10 "
                                   "0|20 0|11 1|21 0|6 BYLAYER|0 LINE|8 blue|6 ByLayer|10 0|20 0|11 1|21 0|"
                                   "0 ENDSEC|0 EOF")),
              "");
    ASSERT_EQ(p.RecordLength(), 5);
    // BYLAYER in any case and a layer named in another case take the layer's.
    EXPECT_EQ(p.Record(4).Color, RGBColor(0, 0, 255));
    EXPECT_EQ(p.Record(4).PenStyle, psDash);
    EXPECT_EQ(p.Record(0).Color, RGBColor(0, 0, 255));
    EXPECT_EQ(p.Record(0).PenStyle, psDash);
    EXPECT_EQ(p.Record(1).Color, RGBColor(255, 0, 0)); // 256 lies outside the palette
    EXPECT_EQ(p.Record(1).PenStyle, psDashDot);
    // A layer without an entry: only what is still to resolve becomes solid and black.
    EXPECT_EQ(p.Record(2).Color, RGBColor(0, 255, 0));
    EXPECT_EQ(p.Record(3).Color, RGBColor(0, 0, 0));
    EXPECT_EQ(p.Record(3).PenStyle, psSolid);
    EXPECT_EQ(p.QueryLayer(p.Record(0).Layer), "BLUE");
}

TEST(PreviewDxf, PaletteAndLineTypeNames)
{
    const struct {
        int n;
        TColor c;
    } colours[] = {{0, RGBColor(255, 255, 255)}, {7, RGBColor(0, 0, 0)},       {10, RGBColor(255, 0, 0)},
                   {11, RGBColor(255, 127, 127)}, {20, RGBColor(255, 63, 0)},   {21, RGBColor(255, 159, 127)},
                   {101, RGBColor(127, 255, 159)}, {249, RGBColor(76, 38, 47)}, {250, RGBColor(51, 51, 51)},
                   {255, RGBColor(255, 255, 255)}, {-1, 255},                   {256, 255}};
    for (const auto& c : colours) EXPECT_EQ(DxfPaletteColor(c.n), c.c) << c.n;
    const struct {
        const char* name;
        int style;
    } names[] = {{"Continuous", psSolid}, {"hidden2", psDash},  {"DASHDOTDOT", psDashDotDot}, {"DashDot", psDashDot},
                 {"CENTER", psDashDot},   {"DOTX2", psDot},     {"DIVIDE", psDashDot},        {"BYLAYER", psSolid},
                 {"SOLIDDOT", psSolid},   {"PHANTOM", psSolid}};
    for (const auto& n : names) EXPECT_EQ(DxfLineStyle(n.name), n.style) << n.name;
}

TEST(PreviewDxf, PolylinesArcsAndPaperSpace)
{
    CADPanel p;
    ASSERT_EQ(Read(p, Entities("0 POLYLINE|8 A|70 1|0 VERTEX|10 0|20 0|0 VERTEX|10 1|20 0|0 VERTEX|10 1|20 1|0 SEQEND|"
                               "0 POLYLINE|70 0|0 VERTEX|10 0|20 0|0 VERTEX|10 1|20 0|0 VERTEX|10 1|20 1|0 SEQEND|"
                               "0 ARC|10 0|20 0|40 2|50 350|51 370|"
                               "0 CIRCLE|67 1|10 0|20 0|40 1|0 SOLID|67 1|10 0|20 0|11 1|21 0|12 0|22 1|13 1|23 1|"
                               "0 INSERT|67 1|2 *Paper_Space|0 SOLID|10 0|20 0|11 1|21 0|12 0|22 1|13 1|23 1")),
              "");
    ASSERT_EQ(p.RecordLength(), 3 + 2 + 1 + 1);
    double cx, cy, r, s, e;
    ASSERT_TRUE(p.ReadArc(5, cx, cy, r, s, e));
    EXPECT_NEAR(s, -10 * kPi / 180, 1e-12);
    EXPECT_NEAR(e, 10 * kPi / 180, 1e-12);
    // Nothing of paper space is shown; the solid of model space has its corners in the order 1, 2, 4, 3.
    double x[4], y[4];
    ASSERT_TRUE(p.ReadSolid(6, x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3]));
    EXPECT_EQ(x[2], 1);
    EXPECT_EQ(y[2], 1);
    EXPECT_EQ(x[3], 0);
}

TEST(PreviewDxf, InsertScalesPointsButNotRadii)
{
    CADPanel p;
    ASSERT_EQ(Read(p, Dxf("0 SECTION|2 BLOCKS|0 BLOCK|2 B|10 5|20 5|0 CIRCLE|8 Q|62 4|10 6|20 6|40 1|"
                          "0 TEXT|10 5|20 5|40 2|1 T|0 ENDBLK|0 ENDSEC|"
                          "0 SECTION|2 ENTITIES|0 INSERT|2 B|8 INS|10 100|20 200|41 2|42 3|0 INSERT|2 C|10 0|20 0|"
                          "0 ENDSEC|0 EOF")),
              "");
    ASSERT_EQ(p.RecordLength(), 2);
    double cx, cy, r;
    ASSERT_TRUE(p.ReadCircle(0, cx, cy, r));
    EXPECT_EQ(cx, 102);
    EXPECT_EQ(cy, 203);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(p.Record(0).Color, RGBColor(0, 255, 255));
    EXPECT_EQ(p.QueryLayer(p.Record(0).Layer), "INS");
    EXPECT_EQ(p.Record(1).Text, "T");
    EXPECT_EQ(p.Record(1).V[1], 2); // heights are not scaled
}

// A MINSERT in every cell of its grid, turned with its rotation; a DIMENSION by its block, moved by
// group 12; grids and meshes whose counts promise more than the file holds end at once.
TEST(PreviewDxf, GridsDimensionsAndMeshes)
{
    CADPanel p;
    ASSERT_EQ(Read(p, Dxf("0 SECTION|2 BLOCKS|0 BLOCK|2 b|10 0|20 0|0 POINT|10 1|20 0|0 ENDBLK|0 ENDSEC|"
                          "0 SECTION|2 ENTITIES|0 INSERT|2 B|10 10|20 0|70 2|71 2|44 5|45 3|50 90|"
                          "0 DIMENSION|2 B|12 0|22 7|"
                          "0 INSERT|2 NONE|70 2147483647|71 2147483647|44 1|45 1|"
                          "0 POLYLINE|70 16|71 2147483647|72 2147483647|0 VERTEX|10 0|20 0|0 VERTEX|10 1|20 0|0 SEQEND|"
                          "0 ENDSEC|0 EOF")),
              "");
    ASSERT_EQ(p.RecordLength(), 5);
    const double cells[][2] = {{11, 0}, {11, 5}, {8, 0}, {8, 5}, {1, 7}};
    for (int i = 0; i < 5; ++i) {
        double x = 0, y = 0;
        ASSERT_TRUE(p.ReadPoint(i, x, y)) << i;
        EXPECT_NEAR(x, cells[i][0], 1e-12) << i;
        EXPECT_NEAR(y, cells[i][1], 1e-12) << i;
    }
}

// Texts of release 2007 and later are UTF-8 and shown in Shift-JIS; earlier releases keep their bytes.
TEST(PreviewDxf, TextsOfUtf8Releases)
{
    for (const auto& [release, text] : {std::pair<std::string, std::string>{"AC1032", "\x90\xa1\x96\x40?"},
                                        {"AC1015", "\xe5\xaf\xb8\xe6\xb3\x95\xe2\x82\xac"}}) {
        CADPanel p;
        ASSERT_EQ(Read(p, Dxf("0 SECTION|2 HEADER|9 $ACADVER|1 " + release + "|0 ENDSEC|0 SECTION|2 ENTITIES|"
                              "0 TEXT|10 0|20 0|40 2|1 \xe5\xaf\xb8\xe6\xb3\x95\xe2\x82\xac|0 ENDSEC|0 EOF")),
                  "");
        ASSERT_EQ(p.RecordLength(), 1);
        EXPECT_EQ(p.Record(0).Text, text) << release; // 寸法€
    }
}

TEST(PreviewDxf, HatchAndSpline)
{
    CADPanel p;
    std::string spline = "0 SPLINE|70 0";
    for (int i = 0; i < 1000; ++i) spline += "|11 " + std::to_string(i) + "|21 " + std::to_string(i % 3);
    ASSERT_EQ(Read(p, Entities("0 HATCH|10 0|20 0|72 1|10 0|20 0|10 4|20 0|10 4|20 4|10 0|20 4|97 0|10 9|20 9|" + spline +
                               "|0 SPLINE|70 1|11 0|21 0|11 1|21 1|11 0|21 0")),
              "");
    ASSERT_EQ(p.RecordLength(), 3);
    TArrayDPoint pts;
    ASSERT_TRUE(p.ReadHatch(0, pts));
    ASSERT_EQ(pts.size(), 4u);
    EXPECT_EQ(pts[2].X, 4);
    bool closed = false;
    ASSERT_TRUE(p.ReadSpline(1, pts, closed));
    EXPECT_EQ(pts.size(), 1000u);
    ASSERT_TRUE(p.ReadSpline(2, pts, closed));
    EXPECT_EQ(pts.size(), 2u); // the last fit point equal to the first is dropped
    EXPECT_TRUE(closed);
}

// A text of ten million bytes previews in bounded memory and keeps what the import keeps: 254
// bytes, cut on a character boundary.
TEST(PreviewDxf, HugeTextsAreKeptAsTheImportKeepsThem)
{
    std::string text = "\x82\xa0" + std::string(10'000'000, 'x'); // a two-byte character first
    text[253] = '\x82';                                             // one whose second byte is the 255th
    text[254] = '\xa0';
    const std::string file = Entities("0 TEXT|8 " + std::string(1'000'000, 'L') + "|10 1|20 2|40 2.5|1 " + text +
                                      "|0 LINE|10 0|20 0|11 1|21 0");
    CADPanel p;
    std::istringstream in(file);
    std::size_t largest = 0;
    {
        LargestAllocation watch;
        ASSERT_EQ(p.ReadDXFFrom(in), "");
        largest = watch.Bytes();
    }
    // The largest block is the record pool's step (10,000 records), far below the text.
    EXPECT_LT(largest, 2'000'000u) << "no line is held whole";
    ASSERT_EQ(p.RecordLength(), 2);
    EXPECT_EQ(p.Record(0).Text, text.substr(0, 253));
    EXPECT_EQ(p.Record(1).Kind, etLine) << "the entity after the text is read";
}

TEST(PreviewDxf, BrokenFiles)
{
    CADPanel p;
    EXPECT_EQ(Read(p, "abc\r\nSECTION\r\n"), "DXF Syntax Error Line is : 1");
    // A numeric group that holds no number fails at its value line; what came before stays.
    EXPECT_EQ(Read(p, Entities("0 CIRCLE|10 0|20 0|40 1|0 CIRCLE|10 x|20 0|40 1")), "DXF Syntax Error Line is : 16");
    EXPECT_EQ(p.RecordLength(), 1);
    // Groups the preview does not read are never parsed.
    EXPECT_EQ(Read(p, Entities("0 LWPOLYLINE|62 x|0 CIRCLE|10 0|20 0|40 1|999 ?")), "");
    EXPECT_EQ(p.RecordLength(), 1);
    EXPECT_EQ(p.ReadDXF("/nonexistent/a.dxf"), "/nonexistent/a.dxfIs Not Found...");
    EXPECT_EQ(p.RecordLength(), 1); // the store is left as it was
}

} // namespace
