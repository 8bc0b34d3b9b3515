#include "view/DimensionDrawers.h"

#include "BodyFloats.h"
#include "core/Settings.h"
#include "model/EntityStore.h"
#include "model/StringTable.h"
#include "platform/base/RecordingCanvas.h"
#include "view/DrawingView.h"
#include "view/TextDrawing.h"
#include "view/Transforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;

// A 1000 x 800 window at 10 pixels per millimetre, world origin at the centre (500, 400).
class DimensionDrawersTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetSettings();
        SetClientSize(view, 1000, 800);
        view.ViewScale = 2.8;
        view.canvas = &canvas;
        UpdateScaledSizes(view, 1.0); // arrow 2.5 x 0.5, out 5, over 3, space 1, shift 1, cell 3.2
    }
    void TearDown() override { ResetSettings(); }

    std::int32_t Str(const std::string& s) { return AddString(view, s); }

    CanvasPoint Px(double x, double y) const
    {
        const ScreenPoint p = WorldToScreen(view, x, y);
        return {ToPixel(p.x), ToPixel(p.y)};
    }
    bool Has(double x1, double y1, double x2, double y2) const
    {
        const CanvasPoint a = Px(x1, y1), b = Px(x2, y2);
        for (const RecordedSegment& s : canvas.Segments())
            if ((s.from == a && s.to == b) || (s.from == b && s.to == a))
                return true;
        return false;
    }
    // Draws header + body on a fresh canvas and returns the drawer's result.
    int Draw(std::uint8_t kind, const EntityBody& body, bool smallRadius = false, unsigned lineType = 0)
    {
        canvas.Clear();
        EntityHeader h = MakeHeader(kind, 0, lineType, 0, false);
        SetHeaderSmallRadius(h, smallRadius);
        return DrawDimensionOrNote(view, h, body);
    }

    DrawingView view{1000, 299};
    RecordingCanvas canvas;
};

// Linear dimension: A (0, 0), B (20, 0) measured horizontally (extension direction (0, 1)),
// dimension line through D.
EntityBody Linear(float dx, float dy, std::int32_t value = -1, std::int32_t upper = -1, std::int32_t lower = -1)
{
    EntityBody b = Floats({dx, dy, 0, 0, 20, 0, 0, 1});
    SetBodyInt32(b, 40, value);
    SetBodyInt32(b, 44, upper);
    SetBodyInt32(b, 48, lower);
    return b;
}

} // namespace

TEST_F(DimensionDrawersTest, LinearTextBetweenTheExtensionLines)
{
    Settings().DimOverLen = 1.0;
    UpdateScaledSizes(view, 1.0);
    Draw(KindLinearDim, Linear(10, 10));
    // Extension lines start 1 mm from the measured points and end 1 mm past the dimension line.
    EXPECT_TRUE(Has(0, 1, 0, 11));
    EXPECT_TRUE(Has(20, 1, 20, 11));
    // One line between the feet, heads pointing outward (bases inside).
    EXPECT_TRUE(Has(0, 10, 20, 10));
    EXPECT_TRUE(Has(2.5, 10.5, 0, 10));
    EXPECT_TRUE(Has(0, 10, 2.5, 9.5));
    EXPECT_TRUE(Has(17.5, 10.5, 20, 10));
    EXPECT_TRUE(Has(20, 10, 17.5, 9.5));
}

// Text beyond the second extension line: the line runs from the first foot minus DimOutLen to the
// text point, heads inward. The direction from the text's foot points left, so the text is turned
// and the line runs a further text width past the text point; on the left it stops at the point.
TEST_F(DimensionDrawersTest, LinearTextOutsideRunsTheLineToTheText)
{
    Draw(KindLinearDim, Linear(30, 10));
    EXPECT_TRUE(Has(30, 10, -5, 10));
    EXPECT_FALSE(Has(17.5, 10.5, 20, 10));
    EXPECT_TRUE(Has(22.5, 10.5, 20, 10));
    EXPECT_TRUE(Has(-2.5, 10.5, 0, 10));

    const std::int32_t value = Str("10"); // two cells: 6.4 mm
    Draw(KindLinearDim, Linear(30, 10, value));
    EXPECT_TRUE(Has(36.4, 10, -5, 10));
    Draw(KindLinearDim, Linear(-10, 10, value));
    EXPECT_TRUE(Has(-10, 10, 25, 10));
}

// Tolerances need both texts; the width they reserve counts the bytes of the longer one.
TEST_F(DimensionDrawersTest, LinearTolerances)
{
    const std::int32_t value = Str("10");
    const std::int32_t upper = Str("\x81\x7B" "0.1"); // ＋0.1: 4 characters, 5 bytes
    const std::int32_t lower = Str("-0.1");
    Draw(KindLinearDim, Linear(30, 10, value));
    const auto plain = canvas.Segments().size();

    Draw(KindLinearDim, Linear(30, 10, value, upper, -1));
    EXPECT_EQ(canvas.Segments().size(), plain);
    EXPECT_TRUE(Has(36.4, 10, -5, 10));

    Draw(KindLinearDim, Linear(30, 10, value, upper, lower));
    EXPECT_GT(canvas.Segments().size(), plain);
    EXPECT_TRUE(Has(30 + 6.4 + 5 * 1.6, 10, -5, 10));
}

TEST_F(DimensionDrawersTest, RadiusArrowInsideAndOutsideTheCircle)
{
    auto radius = [](float px, float py, float f, std::int32_t text) {
        EntityBody b = Floats({px, py, 0, 0, 10, f});
        SetBodyInt32(b, 32, text);
        return b;
    };
    // Text point inside the circle: a single arrow from the centre (or from f along the radius).
    Draw(KindRadiusDim, radius(3, 4, 0, -1));
    EXPECT_TRUE(Has(0, 0, 6, 8));
    EXPECT_EQ(canvas.Segments().size(), 3u + 4u); // line, two head strokes, the mark
    Draw(KindRadiusDim, radius(3, 4, 2, -1));
    EXPECT_TRUE(Has(1.2, 1.6, 6, 8));

    // Outside: the radius line plus an arrow from beyond the text (its bytes) to the arc.
    const std::int32_t text = Str("R10");
    Draw(KindRadiusDim, radius(12, 16, 0, text));
    EXPECT_TRUE(Has(0, 0, 6, 8));
    EXPECT_TRUE(Has(12 + 0.6 * 9.6, 16 + 0.8 * 9.6, 6, 8));

    // Small-radius form: the arrow comes from the text side to the far side of the circle.
    Draw(KindRadiusDim, radius(12, 16, 0, -1), true);
    EXPECT_TRUE(Has(12, 16, -6, -8));
}

TEST_F(DimensionDrawersTest, AngleArcInsideAndOutsideTheAngle)
{
    auto angle = [](double textDegrees) {
        const double t = textDegrees * Pi / 180;
        return Floats({static_cast<float>(20 * std::cos(t)), static_cast<float>(20 * std::sin(t)), 0, 0, 0,
                       static_cast<float>(Pi / 2), 20, 20});
    };
    // Angles (degrees, world orientation) of the recorded points 200 pixels from the centre.
    auto arcSpan = [&](double& lo, double& hi) {
        lo = 1e9;
        hi = -1e9;
        const CanvasPoint c = Px(0, 0);
        for (const RecordedSegment& s : canvas.Segments())
            for (CanvasPoint p : {s.from, s.to}) {
                const double dx = p.x - c.x, dy = c.y - p.y;
                if (std::fabs(std::hypot(dx, dy) - 200) > 2)
                    continue;
                double a = std::atan2(dy, dx) * 180 / Pi;
                if (a < -90)
                    a += 360;
                lo = std::min(lo, a);
                hi = std::max(hi, a);
            }
    };
    double lo, hi;
    // Text inside the angle: the arc from 0 to 90 degrees, heads on the arc's inside.
    Draw(KindAngleDim, angle(45));
    arcSpan(lo, hi);
    EXPECT_NEAR(lo, 0, 0.5);
    EXPECT_NEAR(hi, 90, 0.5);
    EXPECT_TRUE(Has(20.5, 2.5, 20, 0));
    EXPECT_TRUE(Has(0, 20, 2.5, 20.5) || Has(2.5, 19.5, 0, 20));

    // Text beyond the end: the arc runs on to the text and a little (atan(1.5 × 3 / 20)) before
    // the start; the heads sit outside both ends.
    Draw(KindAngleDim, angle(110));
    arcSpan(lo, hi);
    EXPECT_NEAR(lo, -std::atan(4.5 / 20) * 180 / Pi, 0.5);
    EXPECT_NEAR(hi, 110, 0.5);
    EXPECT_TRUE(Has(20.5, -2.5, 20, 0) || Has(19.5, -2.5, 20, 0));
    EXPECT_TRUE(Has(-2.5, 20.5, 0, 20) || Has(-2.5, 19.5, 0, 20));

    // Text beyond the start: mirrored.
    Draw(KindAngleDim, angle(-30));
    arcSpan(lo, hi);
    EXPECT_NEAR(lo, -30, 0.5);
    EXPECT_NEAR(hi, 90 + std::atan(4.5 / 20) * 180 / Pi, 0.5);
}

// The coordinate dimension's shelf counts the bytes of the X text; the leader note's counts its
// characters.
TEST_F(DimensionDrawersTest, ShelfWidthsCountBytesOrCharacters)
{
    const std::int32_t fullWidth10 = Str("\x82\x50\x82\x4f"); // １０: 2 characters, 4 bytes
    EntityBody coordinate = Floats({10, 10, 20, 0});
    SetBodyInt32(coordinate, 16, fullWidth10);
    SetBodyInt32(coordinate, 20, fullWidth10);
    Draw(KindCoordinateDim, coordinate);
    EXPECT_TRUE(Has(10, 10, 10 - 4 * 3.2, 10));

    EntityBody coordinateLeft = Floats({10, 10, 0, 0});
    SetBodyInt32(coordinateLeft, 16, fullWidth10);
    Draw(KindCoordinateDim, coordinateLeft);
    EXPECT_TRUE(Has(10, 10, 10 + 4 * 3.2, 10));

    EntityBody leader = Floats({10, 10, 0, 0});
    SetBodyInt32(leader, 16, fullWidth10);
    Draw(KindLeaderNote, leader);
    EXPECT_TRUE(Has(10, 10, 10 + 2 * 3.2, 10));
    EXPECT_TRUE(Has(10, 10, 0, 0)); // the leader, head at the lead-out point
}

TEST_F(DimensionDrawersTest, LegacyElbowDirections)
{
    const std::int32_t value = Str("5");
    EntityBody b = Floats({10, 10, 0, 0, 0, 10, 8});
    SetBodyInt32(b, 36, value);
    for (unsigned code = 4; code <= 7; ++code) {
        EXPECT_EQ(Draw(KindLegacyDim22, b, false, code), 0);
        EXPECT_EQ(canvas.ops.size(), 0u);
    }
    // Code 0: elbow from the measured point to the shelf, shelf g to the right.
    EXPECT_EQ(Draw(KindLegacyDim22, b, false, 0), 1);
    EXPECT_TRUE(Has(1, 0, 0, 10));
    EXPECT_TRUE(Has(0, 10, 10, 10));
    EXPECT_TRUE(Has(10, 10, 18, 10));
    // Code 1 without an elbow (P1.x = P0.x): one straight line.
    EntityBody straight = Floats({10, 10, 10, 0, 0, 10, 8});
    Draw(KindLegacyDim22, straight, false, 1);
    EXPECT_TRUE(Has(10, 1, 10, 18));
}

// Kinds 23 and 24 read their own words (23: Y +4, X +8, Y2 +12; 24: X +0, X2 +8, Y +12); the line
// runs back past the point by the text's width, tolerances counted in characters (＋0.1 is four).
TEST_F(DimensionDrawersTest, LegacyBaselineWordsAndLines)
{
    const std::int32_t value = Str("25"), upper = Str("\x81\x7B" "0.1"), lower = Str("-0.1");
    struct Case {
        std::uint8_t kind;
        float w0, w1, w2, w3;
        bool tolerances;
        double x1, y1, x2, y2; // the expected line
    };
    const Case cases[] = {
        {KindLegacyDim23, 99, 0, 10, 20, false, 10, 19, 10, 0},
        {KindLegacyDim23, 99, 20, 10, 0, false, 10, 1, 10, 26.4},
        {KindLegacyDim23, 99, 20, 10, 0, true, 10, 1, 10, 20 + 6.4 + 4 * 1.6},
        {KindLegacyDim24, 0, 99, 20, 10, false, 19, 10, 0, 10},
        {KindLegacyDim24, 20, 99, 0, 10, false, 1, 10, 26.4, 10},
        {KindLegacyDim24, 20, 99, 0, 10, true, 1, 10, 20 + 6.4 + 4 * 1.6, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " tolerances " << c.tolerances);
        EntityBody b = Floats({c.w0, c.w1, c.w2, c.w3});
        SetBodyInt32(b, 36, value);
        SetBodyInt32(b, 40, c.tolerances ? upper : -1);
        SetBodyInt32(b, 44, c.tolerances ? lower : -1);
        EXPECT_EQ(Draw(c.kind, b), 1);
        EXPECT_TRUE(Has(c.x1, c.y1, c.x2, c.y2));
    }
}

// Both strokes of an arrow line's head start at its tip; the line comes last.
TEST_F(DimensionDrawersTest, ArrowLineStrokesStartAtTheTip)
{
    canvas.Clear();
    Draw(KindArrow1, Floats({0, 0, 20, 0})); // an arrow from (0, 0) to its head at (20, 0)
    const auto segments = canvas.Segments();
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].from, Px(20, 0));
    EXPECT_EQ(segments[0].to, Px(17.5, 0.5));
    EXPECT_EQ(segments[1].from, Px(20, 0));
    EXPECT_EQ(segments[1].to, Px(17.5, -0.5));
    EXPECT_EQ(segments[2].from, Px(0, 0));
    EXPECT_EQ(segments[2].to, Px(20, 0));
}

// A balloon's text fills 1.6 r: three characters of 1.6 r / 3, centred on the centre, whatever the
// page's dimension scale.
TEST_F(DimensionDrawersTest, BalloonTextFillsTheCircle)
{
    view.Pages[0].dimScale = 2.0;
    const std::int32_t text = Str("ABC");
    EntityBody b = Floats({0, 0, 20, 0, 6});
    SetBodyInt32(b, 20, -1);
    SetBodyInt32(b, 24, -1);
    EXPECT_EQ(Draw(KindBalloon, b), 1);
    const auto empty = canvas.Segments();

    SetBodyInt32(b, 20, text);
    Draw(KindBalloon, b);
    const auto withText = canvas.Segments();

    canvas.Clear();
    view.Pages[0].dimScale = 1.0;
    DrawEntityText(view, false, "ABC", -4.8, -1.6, 0, 3.2);
    const auto expected = canvas.Segments();
    ASSERT_EQ(withText.size(), empty.size() + expected.size());
    auto near = [](CanvasPoint a, CanvasPoint b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; };
    int matched = 0;
    for (const RecordedSegment& e : expected)
        for (const RecordedSegment& s : withText)
            if (near(s.from, e.from) && near(s.to, e.to)) {
                ++matched;
                break;
            }
    EXPECT_EQ(matched, static_cast<int>(expected.size()));
}

TEST_F(DimensionDrawersTest, ArrowsCountByTheirEndPoint)
{
    EntityBody three = Floats({-200, 20, 0, 0, 0, 10, 20, 20});
    EXPECT_EQ(Draw(KindArrow3, three), 0); // end point off screen
    EXPECT_TRUE(Has(0, 10, 0, 0));
    EXPECT_TRUE(Has(0, 10, 20, 20));
    EXPECT_TRUE(Has(-50, 20, 20, 20)); // clipped at the left edge (x = -50 mm)
    SetBodyFloat(three, 0, 30);
    EXPECT_EQ(Draw(KindArrow3, three), 1);
}

TEST_F(DimensionDrawersTest, DrawDimensionSetsOnlyTheShownBit)
{
    const std::int32_t value = Str("20");
    const EntitySlot note = AppendSlot(view, MakeHeader(KindNote, 0, 0, 0, false), Floats({0, 0, 0, 3.2}),
                                       StateTrapped);
    const EntitySlot inside = AppendSlot(view, MakeHeader(KindLinearDim, 0, 0, 0, false), Linear(10, 10, value),
                                         StateTrapped);
    const EntitySlot outside = AppendSlot(view, MakeHeader(KindLinearDim, 0, 0, 0, false),
                                          Linear(500, 10, value), StateTrapped | StateShown);
    ASSERT_GE(outside, 0);
    canvas.Clear();
    DrawDimension(view, note);
    EXPECT_TRUE(canvas.ops.empty());
    EXPECT_EQ(view.EntityStates[static_cast<std::size_t>(note)], StateTrapped);

    EXPECT_EQ(DrawDimension(view, inside), 1);
    EXPECT_EQ(view.EntityStates[static_cast<std::size_t>(inside)], StateTrapped | StateShown);
    EXPECT_EQ(DrawDimension(view, outside), 0);
    EXPECT_EQ(view.EntityStates[static_cast<std::size_t>(outside)], StateTrapped);
}
