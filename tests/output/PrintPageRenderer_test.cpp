// The print page renderer: which elements print and how, the title frame, symbols, ellipses,
// curves, and the dimension geometry shared with the screen.
#include "core/Folders.h"
#include "core/Settings.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "tests/output/PrintTestSupport.h"
#include "view/DimensionDrawers.h"
#include "view/SymbolFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Creates the parent folders first so a fixture can go into a folder that does not exist yet, and
// writes in binary so embedded zero bytes reach the file unchanged.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Returns the eight bytes of v in the host's own byte order, for building raw binary records.
std::string Le(double v)
{
    std::string s(8, '\0');
    std::memcpy(s.data(), &v, 8);
    return s;
}

// Matches a piece in either direction, because the renderer may draw a stroke from either end.
bool HasSegment(const std::vector<RecordedSegment>& segments, CanvasPoint a, CanvasPoint b)
{
    for (const RecordedSegment& s : segments)
        if ((s.from == a && s.to == b) || (s.from == b && s.to == a)) return true;
    return false;
}

TEST(PrintPageRenderer, WhatPrints)
{
    PrintOnRecorder p;
    p.replay.Run("page-record 4 0 0 0 1 1\n"
                 "add point 10 10\n"
                 "set CurrentLineType 6\n"
                 "add line 10 10 100 10\n"
                 "add ellipse 50 50 0 20 10 0 1.5707963267948966\n"
                 "set CurrentLineType 0");
    // Only the construction ellipse reaches the canvas.
    const std::vector<RecordedSegment> s = p.Print();
    // No point and no construction line; the construction ellipse solid (one piece per chord).
    ASSERT_EQ(s.size(), 18u);
    // Each chord is at most 40 device units long, so no piece of the curve is drawn as one long
    // line.
    for (const RecordedSegment& seg : s) EXPECT_LE(SegmentLength(seg), 40.0);
}

TEST(PrintPageRenderer, PagesShownAndHiddenKinds)
{
    PrintOnRecorder p;
    // Page 0 has origin 0 and scale 1; page 1 has origin (100, 0) and scale 2, and "show 0 on"
    // prints page 0 together with it.
    p.replay.Run("page-record 4 0 0 0 1 1\n"
                 "add line 110 10 120 10\n"
                 "page 1\n"
                 "page-record 4 0 100 0 2 1\n"
                 "add line 110 20 120 20\n"
                 "show 0 on\n"
                 "add note 150 50 0 3.2 A\n"
                 "add raw 16 0000704200000c420000a0410000a0410000c8420000a041000000000000803f0000000000005440ffffffffffffffffffffffff000000000000000000000000\n"
                 "set TrueType 0");
    std::vector<RecordedSegment> s = p.Print();
    // Both pages in the current page's transform (origin 100, scale 2).
    EXPECT_TRUE(HasSegment(s, {200, 1900}, {400, 1900}));
    EXPECT_TRUE(HasSegment(s, {200, 1700}, {400, 1700}));
    const std::size_t all = s.size();

    // Hiding dimensions removes the strokes of the raw record, so the count must fall below the
    // full print.
    p.replay.Run("set DimShowBtn 1");
    s = p.Print();
    const std::size_t withoutDimension = s.size();
    EXPECT_LT(withoutDimension, all);
    // Dimensions are shown again and notes hidden, so the count falls again but stays above the
    // count without the dimension.
    p.replay.Run("set DimShowBtn 0\nset TextShowBtn 1");
    s = p.Print();
    EXPECT_LT(s.size(), all);
    EXPECT_GT(s.size(), withoutDimension - 0); // the dimension prints, the note does not
}

TEST(PrintPageRenderer, TitleFrameInPaperMillimetres)
{
    PrintOnRecorder p;
    // A page with origin (100, 50) and scale 0.5 that names F.WK4 as its title frame.
    p.replay.Run("page-record 3 0 100 50 0.5 1 F.WK4");
    // The length is given explicitly so the terminating zero byte is part of the header.
    std::string frame("ZRTITLE V4\0", 11);
    frame += std::string("\x01\x00\x00\x00", 4) + Le(0) + Le(1) + Le(420) + Le(1);
    // The frame is read from the title folder under the name given in the page record.
    WriteBytes(std::filesystem::path(Settings().TitleFolder) / "F.WK4", frame);
    const std::vector<RecordedSegment> s = p.Print();
    // Paper (0, 1) to (420, 1): world (100, 52) to (940, 52), printed 1 mm above the bottom edge.
    ASSERT_EQ(s.size(), 1u);
    // Frame coordinates are paper millimetres and ignore the drawing scale: 420 mm gives 4200
    // units, and y 1 mm gives 2970 − 10 = 2960.
    EXPECT_TRUE(HasSegment(s, {0, 2960}, {4200, 2960}));
    // The page origin falls on the paper's lower-left corner. The extra 0.5 comes from
    // WorldToDevice, and recorded points drop it.
    const DevicePoint corner = WorldToDevice(p.render, 100, 50);
    EXPECT_DOUBLE_EQ(corner.x, 0.5);
    EXPECT_DOUBLE_EQ(corner.y, 2970.5);

    // The older layout: a chain line (10, 20)-(30, 40), two texts and a record no one draws.
    std::filesystem::copy_file(std::string(ZR_FIXTURES) + "/title/OLD_V1.WK4",
                               std::filesystem::path(Settings().TitleFolder) / "OLD.WK4");
    // A landscape page whose title frame uses the older layout.
    p.replay.Run("page-record 4 0 0 0 1 1 OLD.WK4");
    const std::vector<RecordedSegment> old = p.Print();
    ASSERT_GT(old.size(), 1u); // the chain in dashes
    // The chain starts at paper (10, 20), which gives x 10 × 10 = 100 and y 2100 − 20 × 10 = 1900
    // on the landscape sheet.
    EXPECT_EQ(old.front().from, (CanvasPoint{100, 1900}));
    // Only the two text records produce rotated text output; the third record draws nothing.
    EXPECT_EQ(p.canvas.Count(CanvasOp::TextOutRotated), 2);
}

TEST(PrintPageRenderer, Symbols)
{
    PrintOnRecorder p;
    SymbolRecord arc;
    arc.kind = SymbolArc;
    // The arc's start and end angles, 6.0 and 6.2, lie close to a full turn, so turning them by
    // 0.5 must wrap past 2π.
    arc.v = {0, 0, 100, 6.0, 6.2};
    std::filesystem::create_directories(std::filesystem::path(SymbolPath("ROT.ZRS")).parent_path());
    ASSERT_TRUE(WriteSymbolFile(SymbolPath("ROT.ZRS"), std::span<const SymbolRecord>(&arc, 1)));
    WriteBytes(SymbolPath("NEW.ZRS"), std::string("ZRSYMBOL V2\0", 12) + std::string(44, '\0'));
    // The symbol is placed at (100, 100), turned by 0.5 at scale 1.
    p.replay.Run("page-record 3 0 0 0 1 1\nadd symbol ROT.ZRS 100 100 0.5 1");
    p.Print();
    // The arc turned by 0.5 runs from 0.217 to 0.417 rad.
    ASSERT_GE(p.canvas.Count(CanvasOp::MoveTo), 1);
    const CanvasOp& first = *std::find_if(p.canvas.ops.begin(), p.canvas.ops.end(),
                                          [](const CanvasOp& op) { return op.kind == CanvasOp::MoveTo; });
    // 6.0 + 0.5 − 2π ≈ 0.217 rad, the start angle after wrapping into one turn. The first MoveTo
    // is radius 100 mm × 10 = 1000 units from the centre at (1000, 1970).
    const double a = 6.0 + 0.5 - 6.283185307179586;
    EXPECT_NEAR(first.points[0].x, 1000 + 1000 * std::cos(a), 1.0);
    EXPECT_NEAR(first.points[0].y, 2970 - 1000 - 1000 * std::sin(a), 1.0);

    // MISSING.ZRS does not exist. NEW.ZRS has a different header followed by 44 zero bytes.
    p.replay.Run("add symbol MISSING.ZRS 10 10 0.3 2\nadd symbol NEW.ZRS 20 20 0 1");
    p.Print();
    int names = 0;
    for (const CanvasOp& op : p.canvas.ops)
        if (op.kind == CanvasOp::TextOutRotated) {
            ++names;
            EXPECT_EQ(op.escapement, 0);
            EXPECT_EQ(op.fontHeight, 10); // height 1.0
            // The name is anchored at the insertion point (10, 10), which is device (100, 2870).
            EXPECT_EQ(op.points[0], (CanvasPoint{100, 2870}));
        }
    EXPECT_EQ(names, 1); // the missing one's name; the foreign one prints nothing
}

TEST(PrintPageRenderer, EllipsesAndCurves)
{
    PrintOnRecorder p;
    // Semi-axes 50 and 30, swept from 0 to 12° (0.2094 rad).
    p.replay.Run("page-record 3 0 0 0 1 1\nadd ellipse 100 100 0 50 30 0 0.20943951023931953");
    std::vector<RecordedSegment> s = p.Print();
    // The sweep is cut into 5° steps, and the last step is shortened to end exactly at 12°.
    ASSERT_EQ(s.size(), 2u); // 0°, 5° and 12°
    EXPECT_EQ(s[0].to, (CanvasPoint{1498, 1944})); // 5°: (149.81, 102.61)
    EXPECT_EQ(s[1].to, (CanvasPoint{1489, 1908})); // 12°: (148.91, 106.24)

    PrintOnRecorder q;
    q.replay.Run("page-record 3 0 0 0 1 1");
    const double twoX[] = {10, 200}, twoY[] = {10, 10};
    // Two points 190 mm apart.
    AddCurveChain(q.replay.W(), twoX, twoY);
    EXPECT_EQ(q.Print().size(), 20u); // a two-point curve: 20 chords

    PrintOnRecorder c;
    c.replay.Run("page-record 0 0 0 0 1 1");
    std::vector<double> x, y;
    for (int i = 0; i < 201; ++i) {
        x.push_back(10.0 + 5.0 * i);
        y.push_back(i % 2 == 0 ? 100.0 : 140.0);
    }
    AddCurveChain(c.replay.W(), x, y);
    const std::vector<RecordedSegment> chain = c.Print();
    // 200 spans × 20 chords = 4000, so no point of the long chain is dropped or merged.
    EXPECT_EQ(chain.size(), 4000u); // every point of the 201
    EXPECT_EQ(chain.back().to, (CanvasPoint{10100, 7410})); // the last point, (1010, 100)
}

// The strokes the shared dimension geometry hands to its output, in world millimetres.
class StrokeRecorder final : public DimensionOutput {
public:
    struct Stroke {
        double x1, y1, x2, y2;
    };
    std::vector<Stroke> lines;
    std::vector<std::pair<double, double>> texts;
    int marks = 0;
    // Records every stroke and reports success to the shared geometry.
    int Line(double x1, double y1, double x2, double y2) override
    {
        lines.push_back({x1, y1, x2, y2});
        return 1;
    }
    int Arc(double, double, double, double, double) override { return 1; }
    int Circle(double, double, double) override { return 1; }
    int Text(bool, std::string_view, double x, double y, double, double) override
    {
        texts.emplace_back(x, y);
        return 1;
    }
    // Returns the running count, so the test can see how many marks were placed.
    int Mark(double, double) override { return ++marks; }
    // Treats every point as visible, so the geometry never leaves out a stroke.
    bool InView(double, double) override { return true; }
    // Compares within 1e-4 in either direction, because float body values pass through double
    // arithmetic.
    bool Has(double x1, double y1, double x2, double y2) const
    {
        for (const Stroke& s : lines)
            if ((std::fabs(s.x1 - x1) < 1e-4 && std::fabs(s.y1 - y1) < 1e-4 && std::fabs(s.x2 - x2) < 1e-4 &&
                 std::fabs(s.y2 - y2) < 1e-4) ||
                (std::fabs(s.x1 - x2) < 1e-4 && std::fabs(s.y1 - y2) < 1e-4 && std::fabs(s.x2 - x1) < 1e-4 &&
                 std::fabs(s.y2 - y1) < 1e-4))
                return true;
        return false;
    }
};

// Eight floats at byte offsets 0 to 28, then −1 at 40, 44 and 48. Only p0x varies: 20 lies between
// the extension lines at 0 and 50, and −20 lies outside them.
EntityBody LinearBody(float p0x)
{
    EntityBody b;
    const float v[8] = {p0x, 10, 0, 0, 50, 0, 0, 1};
    for (int i = 0; i < 8; ++i) SetBodyFloat(b, 4 * i, v[i]);
    for (int off : {40, 44, 48}) SetBodyInt32(b, off, -1);
    return b;
}

TEST(PrintPageRenderer, LinearDimensionGeometry)
{
    ReplayFixture r;
    // The scaled dimension sizes read below come from the view after this redraw.
    r.Run("redraw");
    const DrawingView& v = r.W();
    const double gap = v.ScaledDimSpace, over = v.ScaledDimOverLen, shift = v.ScaledDimTextShift;
    const EntityHeader h = MakeHeader(KindLinearDim, 0, 0, 0, false);

    StrokeRecorder inside;
    DrawDimensionOrNote(v, inside, h, LinearBody(20));
    // Each extension line starts gap above the measured point and runs past the dimension line at
    // y 10 by over.
    EXPECT_TRUE(inside.Has(0, gap, 0, 10 + over));
    EXPECT_TRUE(inside.Has(50, gap, 50, 10 + over));
    EXPECT_TRUE(inside.Has(0, 10, 50, 10));
    const double a = v.ScaledArrowWidth;
    // With the text between the extension lines, each arrowhead's wing runs from (a, 10 + height)
    // to the tip at the extension line.
    EXPECT_TRUE(inside.Has(a, 10 + v.ScaledArrowHeight, 0, 10)); // heads pointing outward
    ASSERT_EQ(inside.texts.size(), 1u);
    EXPECT_NEAR(inside.texts[0].first, 20, 1e-9);
    EXPECT_NEAR(inside.texts[0].second, 10 + shift, 1e-9);
    EXPECT_EQ(inside.marks, 1);

    StrokeRecorder outside;
    DrawDimensionOrNote(v, outside, h, LinearBody(-20));
    // With the text outside, the dimension line stretches from the text at −20 to ScaledDimOutLen
    // beyond the far extension line.
    EXPECT_TRUE(outside.Has(-20, 10, 50 + v.ScaledDimOutLen, 10));
    EXPECT_TRUE(outside.Has(-a, 10 + v.ScaledArrowHeight, 0, 10)); // heads pointing inward
}

} // namespace
