#include "view/TextDrawing.h"

#include "core/Settings.h"
#include "platform/base/RecordingCanvas.h"
#include "view/DrawingView.h"
#include "view/Transforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double HalfPi = 1.5707963267948966;

class TextDrawingTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetSettings();
        SetClientSize(view, 800, 600); // centre (400, 300)
        view.ViewScale = 1.0;
        view.canvas = &canvas;
    }
    void TearDown() override { ResetSettings(); }

    // The segments drawn by one text call.
    std::vector<RecordedSegment> Draw(const std::string& text, double x = 0, double y = 0, double angle = 0,
                                      double height = 3.2, bool slant = false, int* result = nullptr)
    {
        canvas.Clear();
        const int r = DrawEntityText(view, slant, text, x, y, angle, height);
        if (result)
            *result = r;
        return canvas.Segments();
    }

    DrawingView view{1000, 299};
    RecordingCanvas canvas;
};

std::vector<std::pair<CanvasPoint, CanvasPoint>> Ends(const std::vector<RecordedSegment>& segments)
{
    std::vector<std::pair<CanvasPoint, CanvasPoint>> out;
    for (const RecordedSegment& s : segments)
        out.emplace_back(s.from, s.to);
    return out;
}

} // namespace

// Ａ is pen up (5, 17), strokes to (43, 94) and (81, 17), pen up (18, 43), stroke to (68, 43). At
// height 3.2, scale 1 the cell is 11.43 pixels (u = 0.1143 per unit); the second character starts
// one cell (not a rounded 11 or 12 pixels) to the right.
TEST_F(TextDrawingTest, FullWidthLettersAdvanceByTheCell)
{
    const auto segments = Ends(Draw("\x82\x60\x82\x60")); // ＡＡ
    ASSERT_EQ(segments.size(), 6u);
    const double u = 3.2 * 3.5714285714285711 * 0.01;
    auto px = [&](double cellX, int gx) { return static_cast<int>(400 + cellX + gx * u); };
    auto py = [&](int gy) { return static_cast<int>(300 - gy * u); };
    for (int c = 0; c < 2; ++c) {
        const double cellX = c * 11.428571428571429;
        SCOPED_TRACE(c);
        EXPECT_EQ(segments[3 * c].first, (CanvasPoint{px(cellX, 5), py(17)}));
        EXPECT_EQ(segments[3 * c].second, (CanvasPoint{px(cellX, 43), py(94)}));
        EXPECT_EQ(segments[3 * c + 1].second, (CanvasPoint{px(cellX, 81), py(17)}));
        EXPECT_EQ(segments[3 * c + 2].first, (CanvasPoint{px(cellX, 18), py(43)}));
        EXPECT_EQ(segments[3 * c + 2].second, (CanvasPoint{px(cellX, 68), py(43)}));
    }
    // Neither a whole 11 nor a whole 12 pixel shift: the apex moves from 404 to 416 (12), the
    // crossbar's start from 402 to 413 (11).
    EXPECT_EQ(segments[0].second.x, 404);
    EXPECT_EQ(segments[3].second.x, 416);
    EXPECT_EQ(segments[2].first.x, 402);
    EXPECT_EQ(segments[5].first.x, 413);

    // The page's dimension scale multiplies the cell.
    view.Pages[0].dimScale = 2.0;
    const auto doubled = Ends(Draw("\x82\x60"));
    EXPECT_EQ(doubled[0].second, (CanvasPoint{static_cast<int>(400 + 43 * 2 * u), static_cast<int>(300 - 94 * 2 * u)}));
}

TEST_F(TextDrawingTest, SingleByteLettersDrawAsTheirFullWidthForms)
{
    EXPECT_EQ(Ends(Draw("AB")), Ends(Draw("\x82\x60\x82\x61")));
    EXPECT_EQ(Ends(Draw("1z")), Ends(Draw("\x82\x50\x82\x9a")));
    EXPECT_EQ(Ends(Draw("\xB1")), Ends(Draw("\x83\x41"))); // half-width ｱ as ア
    EXPECT_FALSE(Draw("AB").empty());
}

// At π/2 the text runs upward: glyph x points up the screen, glyph y to the left.
TEST_F(TextDrawingTest, QuarterTurnRunsUpward)
{
    const auto segments = Ends(Draw("\x82\x60\x82\x60", 0, 0, HalfPi));
    ASSERT_EQ(segments.size(), 6u);
    const double u = 3.2 * 3.5714285714285711 * 0.01;
    EXPECT_EQ(segments[0].first, (CanvasPoint{static_cast<int>(400 - 17 * u), static_cast<int>(300 - 5 * u)}));
    EXPECT_EQ(segments[0].second, (CanvasPoint{static_cast<int>(400 - 94 * u), static_cast<int>(300 - 43 * u)}));
    // The second character stands one cell higher.
    EXPECT_EQ(segments[3].first, (CanvasPoint{static_cast<int>(400 - 17 * u),
                                              static_cast<int>(300 - 11.428571428571429 - 5 * u)}));
    // The general path for an angle just off π/2 draws (nearly) the same.
    const auto general = Ends(Draw("\x82\x60\x82\x60", 0, 0, HalfPi + 1e-12));
    ASSERT_EQ(general.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(general[i].second.x, segments[i].second.x, 1);
        EXPECT_NEAR(general[i].second.y, segments[i].second.y, 1);
    }
}

// With the slant flag a point at glyph height y moves right by y × SlantFactor units.
TEST_F(TextDrawingTest, SlantShearsByGlyphHeight)
{
    Settings().SlantFactor = 0.1;
    // Height 28 mm at scale 1: a unit of very nearly one pixel.
    const auto upright = Ends(Draw("\x82\x60", 0, 0, 0, 28.0));
    const auto slanted = Ends(Draw("\x82\x60", 0, 0, 0, 28.0, true));
    ASSERT_EQ(upright.size(), slanted.size());
    EXPECT_NEAR(slanted[0].second.x - upright[0].second.x, 9.4, 1.0);  // apex, y 94
    EXPECT_NEAR(slanted[0].first.x - upright[0].first.x, 1.7, 1.0);    // foot, y 17
    EXPECT_EQ(slanted[0].second.y, upright[0].second.y);
    // Without the flag the setting changes nothing.
    EXPECT_EQ(Ends(Draw("\x82\x60", 0, 0, 0, 28.0, false)), upright);
}

// Codes that draw nothing still advance exactly one cell; a lead byte in the last place (or before
// the terminating NUL) ends the text.
TEST_F(TextDrawingTest, UndrawnCodesAdvanceOneCell)
{
    const auto alone = Ends(Draw("\x82\x60", 3.2, 0)); // Ａ one cell to the right
    const char* prefixes[] = {
        "\x81\x40", // full-width space
        "\x81\x7F", // invalid trail byte
        "\x98\x80", // between level 1 and level 2
        "\xEB\x40", // beyond the covered ranges
        "\x82\x40", // unassigned code
        "\n",       // a control byte has no full-width form
    };
    for (const char* prefix : prefixes) {
        SCOPED_TRACE(testing::PrintToString(std::string(prefix)));
        EXPECT_EQ(Ends(Draw(std::string(prefix) + "\x82\x60")), alone);
    }
    const auto one = Ends(Draw("\x82\x60"));
    EXPECT_EQ(Ends(Draw("\x82\x60\x82")), one);
    EXPECT_EQ(Ends(Draw(std::string("\x82\x60\x82\0\x60", 5))), one);
    EXPECT_EQ(StrokeTextLength("\x82\x60\x82"), 1);
    EXPECT_EQ(StrokeTextLength(std::string("\x82\x60" "A\0B", 5)), 2);
    EXPECT_EQ(StrokeTextLength("\xE0\x40\xFD\x41"), 2);
}

// With TextBoxDisp a cell of 3 pixels or less is drawn as the text's outline box.
TEST_F(TextDrawingTest, SmallTextsBecomeBoxes)
{
    Settings().TextBoxDisp = 1;
    view.ViewScale = 0.2; // 4.2 mm × 0.2 × 3.5714285714285711 = 3.0 pixels exactly
    int result = 0;
    const auto box = Ends(Draw("ABC", 0, 0, 0, 4.2, false, &result));
    EXPECT_EQ(result, 1);
    const std::vector<std::pair<CanvasPoint, CanvasPoint>> expected = {
        {{400, 300}, {400, 297}}, {{400, 297}, {409, 297}}, {{409, 297}, {409, 300}}, {{409, 300}, {400, 300}}};
    EXPECT_EQ(box, expected);

    const auto glyphs = Draw("ABC", 0, 0, 0, 4.2 * 3.01 / 3.0);
    EXPECT_GT(glyphs.size(), 4u);
    Settings().TextBoxDisp = 0;
    EXPECT_GT(Draw("ABC", 0, 0, 0, 4.2).size(), 4u);
}

// The start point decides the result; the far corner decides whether anything is drawn.
TEST_F(TextDrawingTest, VisibilityFollowsTheStartPoint)
{
    const double pixel = 1.0 / 3.5714285714285711; // world millimetres per pixel at scale 1
    int result = -1;
    // Starts 20 pixels left of the view; the second and third cells reach into it.
    auto segments = Draw("\x82\x60\x82\x60\x82\x60", -420 * pixel, 0, 0, 3.2, false, &result);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(segments.empty());
    for (const RecordedSegment& s : segments) {
        EXPECT_GE(s.from.x, 0);
        EXPECT_GE(s.to.x, 0);
    }
    // Wholly left of the view: nothing at all.
    segments = Draw("\x82\x60\x82\x60", -460 * pixel, 0, 0, 3.2, false, &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(segments.empty());
    // In the view.
    Draw("\x82\x60", 0, 0, 0, 3.2, false, &result);
    EXPECT_EQ(result, 1);
}

TEST_F(TextDrawingTest, GothicTextStandsAboveThePoint)
{
    const Rgb magenta{255, 0, 255};
    DrawGothicText(view, 12, magenta, 28.0, 0.0, "12");
    ASSERT_EQ(canvas.Count(CanvasOp::TextOut), 1);
    const CanvasOp& op = canvas.ops.back();
    EXPECT_EQ(op.points[0], (CanvasPoint{500, 288}));
    EXPECT_EQ(op.text, "12");
    EXPECT_EQ(op.fontHeight, 12);
    EXPECT_EQ(op.face, "ＭＳ ゴシック");
    EXPECT_EQ(op.colour, magenta);
    EXPECT_TRUE(canvas.BrushSolid());
    EXPECT_EQ(canvas.BrushColour(), (Rgb{255, 255, 255}));

    Settings().ScreenColor = 1;
    DrawGothicText(view, 12, magenta, 0.0, 0.0, "x");
    EXPECT_EQ(canvas.BrushColour(), (Rgb{0, 0, 0}));

    canvas.Clear();
    DrawGothicText(view, 12, magenta, 1000.0, 0.0, "x"); // outside the view
    EXPECT_EQ(canvas.Count(CanvasOp::TextOut), 0);
}
