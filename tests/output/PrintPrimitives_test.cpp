// The print transform and primitives: the device point of a world point with the printer
// offsets, clipping, line types on the pen, chord steps of circles and arcs, texts.
#include "core/Settings.h"
#include "tests/output/PrintTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintPrimitives, WorldToDeviceAndPrinterOffsets)
{
    PrintOnRecorder p;
    p.replay.Run("page-record 3 0 0 0 1 1");
    PrintRender& r = p.Setup();
    EXPECT_EQ(r.PaperHeight, 2970);
    DevicePoint d = WorldToDevice(r, 10, 10);
    EXPECT_DOUBLE_EQ(d.x, 100.5);
    EXPECT_DOUBLE_EQ(d.y, 2870.5);
    PrintLine(r, 10, 10, 20, 10);
    ASSERT_EQ(p.canvas.Segments().size(), 1u);
    EXPECT_EQ(p.canvas.Segments()[0].from, (CanvasPoint{100, 2870}));

    p.replay.Run("set PrnMoveX 15\nset PrnMoveY 15");
    d = WorldToDevice(r, 10, 10);
    EXPECT_DOUBLE_EQ(d.x, 115.5); // to the right
    EXPECT_DOUBLE_EQ(d.y, 2855.5); // upwards
}

TEST(PrintPrimitives, ClippingToThePaper)
{
    PrintOnRecorder p;
    p.replay.Run("page-record 4 0 0 0 1 1");
    PrintRender& r = p.Setup();
    EXPECT_EQ(DeviceOutcode(r, -1, -1), 1 | 4);
    EXPECT_EQ(DeviceOutcode(r, 3000, 2200), 2 | 8);
    EXPECT_EQ(PrintClippedLine(r, -50, 100, 200, 100), 1);
    ASSERT_EQ(p.canvas.Segments().size(), 1u);
    EXPECT_EQ(p.canvas.Segments()[0].from, (CanvasPoint{200, 100})); // drawn from the inside end
    EXPECT_EQ(p.canvas.Segments()[0].to, (CanvasPoint{0, 100}));
    p.canvas.Clear();
    EXPECT_EQ(PrintClippedLine(r, -50, 100, -10, 900), 0);
    EXPECT_EQ(p.canvas.InkCount(), 0);
}

TEST(PrintPrimitives, LineTypesOnThePen)
{
    PrintOnRecorder p;
    p.replay.Run("set LineWidth 1");
    PrintRender& r = p.Setup();
    struct Case {
        std::uint8_t type;
        TLStyle style;
        int width;
    };
    const Case cases[] = {{0, lsSolid, 2}, {1, lsDash, 2}, {2, lsDot, 2}, {3, lsDashDot, 2},
                          {4, lsDashDotDot, 2}, {5, lsSolid, 4}, {6, lsSolid, 2}, {7, lsSolid, 2}};
    for (const Case& c : cases) {
        SetPrintLineType(r, c.type);
        EXPECT_EQ(r.ZRLine.Style, c.style) << int(c.type);
        EXPECT_EQ(r.ZRLine.LinePenWidth, c.width) << int(c.type);
    }
    SetPrintLineType(r, 3);
    SetPrintLineType(r, 6); // keeps the chain
    EXPECT_EQ(r.ZRLine.Style, lsDashDot);
}

TEST(PrintPrimitives, ChordStepsOfCirclesAndArcs)
{
    PrintOnRecorder p;
    p.replay.Run("page-record 4 0 0 0 1 1");
    PrintRender& r = p.Setup();
    SetPrintLineType(r, 0);
    EXPECT_EQ(PrintDeviceCircle(r, 500, 500, 10), 1);
    EXPECT_EQ(p.canvas.Segments().size(), 180u); // 2° chords, however small
    p.canvas.Clear();
    EXPECT_EQ(PrintDeviceArc(r, 500, 500, 10, 0, 1.5707963267948966), 1);
    EXPECT_EQ(p.canvas.Segments().size(), 9u); // 10° chords
    p.canvas.Clear();
    EXPECT_EQ(PrintDeviceArc(r, 500, 500, 1000, 0, 0.5), 1);
    EXPECT_EQ(p.canvas.Segments().size(), 15u); // 2° chords

    // Start and end in one quadrant: the box is the arc's own, so an arc off the paper whose
    // circle reaches onto it is rejected without a chord.
    p.canvas.Clear();
    EXPECT_EQ(PrintDeviceArc(r, -250, 500, 300, 1.4, 1.5), 0);
    EXPECT_EQ(p.canvas.Count(CanvasOp::MoveTo), 0);
    p.canvas.Clear();
    EXPECT_EQ(PrintDeviceArc(r, -400, 500, 300, 1.4, 1.5), 0); // the circle is off the paper
    EXPECT_EQ(PrintDeviceCircle(r, -400, 500, 300), 0);
    // From the first quadrant to the second: the end points' box and the top, off the paper.
    EXPECT_EQ(PrintDeviceArc(r, -250, 500, 300, 1.4, 3.0), 0);
    EXPECT_EQ(p.canvas.Count(CanvasOp::MoveTo), 0); // all three rejected by their boxes
}

TEST(PrintPrimitives, HugeCirclesStayBounded)
{
    PrintOnRecorder p;
    p.replay.Run("page-record 4 0 0 0 1 1");
    PrintRender& r = p.Setup();
    SetPrintLineType(r, 1);
    EXPECT_EQ(PrintDeviceCircle(r, 1000, 1e9, 1e9 - 1000), 1); // a chord across the paper
    for (const RecordedSegment& s : p.canvas.Segments()) EXPECT_LE(SegmentLength(s), 40.0);
    p.canvas.Clear();
    EXPECT_EQ(PrintDeviceArc(r, 1000, 1000, 500, 0, 1e12), 1); // more than a turn: one turn
    EXPECT_LE(p.canvas.ops.size(), 400u);
}

TEST(PrintPrimitives, StrokeAndTrueTypeTexts)
{
    PrintOnRecorder p;
    p.replay.Run("page-record 4 0 0 0 1 1\nset TrueType 0");
    PrintRender& r = p.Setup();
    SetPrintLineType(r, 0);
    PrintText(r, 10, 10, 0, 3.2, false, "\x82\x60\x82\x60"); // "ＡＡ": two cells
    int maxX = 0, minX = 1 << 30;
    for (const RecordedSegment& s : p.canvas.Segments()) {
        maxX = std::max({maxX, s.from.x, s.to.x});
        minX = std::min({minX, s.from.x, s.to.x});
    }
    EXPECT_GE(minX, 100);
    EXPECT_LE(maxX, 164); // within 6.4 mm of the anchor
    EXPECT_GT(maxX, 150);

    // Slanted: a point at the top of the cell moves right by its height times SlantFactor.
    p.canvas.Clear();
    PrintText(r, 10, 10, 0, 100, false, "\x81\x62"); // "｜", a vertical bar
    const std::vector<RecordedSegment> upright = p.canvas.Segments();
    p.canvas.Clear();
    PrintText(r, 10, 10, 0, 100, true, "\x81\x62");
    const std::vector<RecordedSegment> slanted = p.canvas.Segments();
    ASSERT_FALSE(upright.empty());
    ASSERT_EQ(upright.size(), slanted.size());
    for (std::size_t i = 0; i < upright.size(); ++i) {
        const int rise = -(slanted[i].to.y - slanted[i].from.y); // device y grows downward
        const int lean = (slanted[i].to.x - slanted[i].from.x) - (upright[i].to.x - upright[i].from.x);
        EXPECT_NEAR(lean, rise * Settings().SlantFactor, 2.0) << i;
    }

    p.replay.Run("set TrueType 1");
    p.canvas.Clear();
    PrintText(r, 10, 10, -0.5, 3.2, true, "AB");
    ASSERT_EQ(p.canvas.Count(CanvasOp::TextOutRotated), 1);
    const CanvasOp& t = p.canvas.ops.back();
    EXPECT_EQ(t.escapement, 3313);
    EXPECT_TRUE(t.italic);
    EXPECT_EQ(t.anchor, TextAnchor::CellBottomLeft);
    EXPECT_EQ(t.fontHeight, 32);
    EXPECT_EQ(t.text, "\x82\x60\x82\x61"); // made full width
    EXPECT_EQ(t.points[0], (CanvasPoint{100, 2000}));
    EXPECT_EQ(TextEscapement(0.0), 0);
}

} // namespace
