// The patterned-line pen on a recording canvas: dash phases across lines, restarts, solid lines,
// custom cycles, arcs and circles, and the print patterns at 96 pixels per inch.
#include "output/PatternedLinePen.h"
#include "output/PrintPageSetup.h"
#include "platform/base/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

struct Ink {
    int from, to; // x of a horizontal piece
    friend bool operator==(const Ink&, const Ink&) = default;
};

std::vector<Ink> InkAlongX(const RecordingCanvas& c)
{
    std::vector<Ink> out;
    for (const RecordedSegment& s : c.Segments()) out.push_back({s.from.x, s.to.x});
    return out;
}

struct PenOnCanvas {
    RecordingCanvas canvas;
    TZRLine pen;
    explicit PenOnCanvas(int ppi)
    {
        pen.canvas = &canvas;
        pen.PixelsPerInch = ppi;
    }
};

TEST(PatternedLinePen, DashPhaseCarriesAcrossLines)
{
    PenOnCanvas p(100);
    p.pen.SetStyle(lsDash);
    p.pen.MoveTo(0, 0);
    p.pen.LineTo(70, 0);
    EXPECT_EQ(InkAlongX(p.canvas), (std::vector<Ink>{{0, 24}, {32, 56}, {64, 70}}));
    EXPECT_EQ(p.pen.CurrentSegment, 1);
    EXPECT_EQ(p.pen.SegmentPosition, 7);
    p.canvas.Clear();
    p.pen.LineTo(100, 0);
    EXPECT_EQ(InkAlongX(p.canvas), (std::vector<Ink>{{70, 88}, {96, 100}}));
    EXPECT_EQ(p.pen.CurrentSegment, 1);
    EXPECT_EQ(p.pen.SegmentPosition, 5);

    // A MoveTo between the two lines starts the second one with a fresh dash.
    PenOnCanvas q(100);
    q.pen.SetStyle(lsDash);
    q.pen.MoveTo(0, 0);
    q.pen.LineTo(70, 0);
    q.canvas.Clear();
    q.pen.MoveTo(70, 0);
    q.pen.LineTo(100, 0);
    EXPECT_EQ(InkAlongX(q.canvas), (std::vector<Ink>{{70, 94}}));
}

TEST(PatternedLinePen, EmptyLinesSolidStyleAndTheCanvasPen)
{
    PenOnCanvas p(100);
    p.pen.SetStyle(lsDash);
    p.pen.SetWidth(0); // below 1 gives 1
    p.pen.MoveTo(0, 0);
    EXPECT_EQ(p.canvas.PenWidth(), 1);
    EXPECT_EQ(p.canvas.GetPenStyle(), PenStyle::Solid);
    p.pen.LineTo(10, 0);
    const auto phase = std::pair{p.pen.CurrentSegment, p.pen.SegmentPosition};
    p.canvas.Clear();
    p.pen.LineTo(10, 0); // to the current position: nothing, the phase kept
    EXPECT_EQ(p.canvas.InkCount(), 0);
    EXPECT_EQ((std::pair{p.pen.CurrentSegment, p.pen.SegmentPosition}), phase);

    p.pen.SetStyle(lsSolid);
    p.pen.LineTo(100, 0); // one line, the phase untouched
    EXPECT_EQ(InkAlongX(p.canvas), (std::vector<Ink>{{10, 100}}));
    EXPECT_EQ((std::pair{p.pen.CurrentSegment, p.pen.SegmentPosition}), phase);
}

TEST(PatternedLinePen, CustomCycles)
{
    PenOnCanvas p(96);
    const std::array<std::int32_t, 4> values{30, 10, 5, 0};
    p.pen.SetPattern(values); // three taken, the odd last one dropped
    EXPECT_EQ(p.pen.SegmentCount, 2);
    EXPECT_EQ(p.pen.Pattern[1], 29); // Round(28.8)
    EXPECT_EQ(p.pen.Pattern[2], 10); // Round(9.6)
    EXPECT_EQ(p.pen.PatternLength, 39);
    EXPECT_EQ(p.pen.Style, lsCustom);

    // A cycle of a first 0 is empty: its lines come out solid.
    const std::array<std::int32_t, 1> zero{0};
    p.pen.SetPattern(zero);
    EXPECT_EQ(p.pen.SegmentCount, 0);
    p.pen.MoveTo(0, 0);
    p.pen.LineTo(500, 0);
    EXPECT_EQ(InkAlongX(p.canvas), (std::vector<Ink>{{0, 500}}));

    // At most 100 values, even without a terminating 0.
    std::vector<std::int32_t> many(150, 3);
    p.pen.SetPattern(many);
    EXPECT_EQ(p.pen.SegmentCount, 100);
}

TEST(PatternedLinePen, ArcsAndCircles)
{
    PenOnCanvas p(96);
    p.pen.SetStyle(lsSolid);
    p.pen.Arc(0, 0, 100, 1.0, 0.5); // end below start: one chord
    ASSERT_EQ(p.canvas.Segments().size(), 1u);
    EXPECT_EQ(p.canvas.Segments()[0].from, (CanvasPoint{54, -84}));
    EXPECT_EQ(p.canvas.Segments()[0].to, (CanvasPoint{87, -47}));

    p.canvas.Clear();
    p.pen.Circle(7, 9, 0);
    EXPECT_EQ(p.canvas.InkCount(), 360); // every chord of no length
    for (const RecordedSegment& s : p.canvas.Segments()) EXPECT_EQ(s.from, s.to);
    EXPECT_EQ(p.canvas.PenPosition(), (CanvasPoint{7, 9}));
}

TEST(PatternedLinePen, PrintPatternsAtTheDisplayResolution)
{
    TZRLine pen;
    pen.SetLinePattern(PrintLinePattern());
    struct Case {
        TLStyle style;
        std::vector<std::int32_t> cycle;
    };
    const Case cases[] = {
        {lsDash, {23, 12}},
        {lsDot, {4, 8}},
        {lsDashDot, {31, 8, 8, 8}},
        {lsDashDotDot, {31, 8, 8, 8, 8, 8}},
    };
    for (const Case& c : cases) {
        pen.SetStyle(c.style);
        std::vector<std::int32_t> cycle(pen.Pattern.begin() + 1, pen.Pattern.begin() + 1 + pen.SegmentCount);
        EXPECT_EQ(cycle, c.cycle) << int(c.style);
    }
}

} // namespace
