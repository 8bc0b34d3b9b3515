// The preview panel's view and its painting on a recording canvas: the transform, circles, arcs,
// texts, fills, dimensions and arrows of records added to it, fitting, zooming and panning.
#include "exchange/CADPanel.h"

#include "platform/base/RecordingCanvas.h"
#include "tests/support/ScriptedServices.h"
#include "platform/base/UserServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kViewPi = std::numbers::pi;

class PreviewView : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetServices(&services);
        panel.Resize(404, 304); // clip 2..402 × 2..302, centre (202, 154)
    }
    void TearDown() override { SetServices(nullptr); }
    // The panel painted without its grid; the ink of its records, the background fill left out.
    void PaintRecords()
    {
        canvas.Clear();
        panel.ShowGrid = false;
        panel.Paint(canvas);
        ASSERT_FALSE(canvas.ops.empty());
        ASSERT_EQ(canvas.ops.front().kind, CanvasOp::FillRect);
        canvas.ops.erase(canvas.ops.begin());
    }
    ScriptedServices services;
    CADPanel panel;
    RecordingCanvas canvas{404, 304};
};

TEST_F(PreviewView, TransformAndClip)
{
    double X, Y, x, y;
    panel.DispPos(1, 0, X, Y);
    EXPECT_EQ(X, 202 + 4); // 1 / 0.28 = 3.57 pixels
    EXPECT_EQ(Y, 154);
    panel.FScale = 7.3;
    panel.RealPos(202, 154, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(panel.Bit4(1, 1), 1 | 4);
    EXPECT_EQ(panel.Bit4(403, 303), 2 | 8);
    EXPECT_EQ(panel.Bit4(2, 302), 0);
}

TEST_F(PreviewView, CircleSidesAndArcs)
{
    // At scale 0.28 a millimetre is a pixel: the sides follow the radius in pixels.
    const struct {
        double r;
        int sides;
    } cases[] = {{10, 18}, {50, 36}, {700, 180}};
    panel.Resize(2000, 2000);
    panel.FScale = 0.28;
    for (const auto& c : cases) {
        panel.Clear();
        panel.AddCircle(0, 0, c.r, psSolid, 1, 0, "");
        PaintRecords();
        EXPECT_EQ(canvas.Count(CanvasOp::LineTo), c.sides) << c.r;
    }
    panel.Resize(404, 304);
    panel.Clear();
    panel.AddArc(0, 0, 10, 1.0, 1.0, psSolid, 1, 0, "");
    PaintRecords();
    ASSERT_EQ(canvas.Count(CanvasOp::LineTo), 1);
    EXPECT_EQ(canvas.Segments()[0].from, canvas.Segments()[0].to);
    panel.Clear();
    panel.AddCircle(-302, 254, 50, psSolid, 1, 0, ""); // its square lies wholly outside, round (-100, -100)
    panel.AddCircle(0, 0, 0, psSolid, 1, 0, "");
    PaintRecords();
    EXPECT_EQ(canvas.ops.size(), 0u);
}

TEST_F(PreviewView, TextWrittenOrBoxed)
{
    panel.AddText(0, 0, kViewPi / 2, 3.2, 0, "AB", "");
    PaintRecords();
    ASSERT_EQ(canvas.Count(CanvasOp::TextOutRotated), 1);
    const CanvasOp& t = canvas.ops.back();
    EXPECT_EQ(t.escapement, 900);
    EXPECT_EQ(t.anchor, TextAnchor::BaseLine); // the note's point is the left end of its base line
    EXPECT_EQ(t.fontHeight, 11); // 3.2 / 0.28 = 11.4
    for (double height : {0.84, 1001 * 0.28}) { // 3 and 1001 pixels
        panel.Clear();
        panel.AddText(-1, -1, 0, height, 0, "AB", "");
        PaintRecords();
        EXPECT_EQ(canvas.Count(CanvasOp::TextOutRotated), 0);
        // The box with both diagonals (the large one partly clipped away).
        EXPECT_EQ(canvas.Count(CanvasOp::LineTo), height < 1 ? 6 : 3) << height;
        EXPECT_EQ(canvas.ops.back().style, PenStyle::DashDotDot);
    }
    panel.Clear();
    panel.AddText(0, 0, 0, 3.2, 0, "", "");
    PaintRecords();
    EXPECT_TRUE(canvas.ops.empty());
}

TEST_F(PreviewView, FillsOutsideTheClipDrawNothing)
{
    panel.AddHatch({{1000, 1000}, {1100, 1000}, {1100, 1100}}, 0xFF, "");
    panel.AddSolid(-1000, 0, -900, 0, -900, 10, -1000, 10, 0xFF, "");
    panel.AddHatch({{0, 0}, {1000, 0}, {1000, 1000}}, 0xFF, "");
    PaintRecords();
    EXPECT_EQ(canvas.Count(CanvasOp::Polygon), 1);
}

TEST_F(PreviewView, LinearDimensionHeads)
{
    // Text between the feet: the line joins them and the heads point outward.
    panel.AddDim(20, 10, 0, 0, 40, 0, kViewPi / 2, 9, 9, 0, "", "");
    PaintRecords();
    auto segments = canvas.Segments();
    // Two extension lines, the dimension line, two strokes per head.
    ASSERT_EQ(segments.size(), 2u + 1u + 4u);
    double X0, Y0, X1, Y1;
    panel.DispPos(0, 10, X0, Y0);
    panel.DispPos(40, 10, X1, Y1);
    EXPECT_EQ(segments[2].from.x, X0);
    EXPECT_EQ(segments[2].to.x, X1);
    for (int i : {3, 4}) { // the head at the left foot opens to the right
        EXPECT_EQ(segments[i].from.x, X0);
        EXPECT_EQ(segments[i].to.x, X0 + 9);
    }
    for (int i : {5, 6}) EXPECT_EQ(segments[i].to.x, X1 - 9);

    // Text beyond the right foot: the line runs 5·DS past the left foot to the text point.
    panel.Clear();
    panel.SetDimScale(2);
    panel.AddDim(50, 10, 0, 0, 40, 0, kViewPi / 2, 9, 9, 0, "", "");
    PaintRecords();
    segments = canvas.Segments();
    double Xr, Xt, Xf, Y;
    panel.DispPos(-10, 10, Xr, Y);
    panel.DispPos(50, 10, Xt, Y);
    panel.DispPos(40, 10, Xf, Y);
    ASSERT_EQ(segments.size(), 7u);
    EXPECT_EQ(std::min(segments[2].from.x, segments[2].to.x), Xr);
    EXPECT_EQ(std::max(segments[2].from.x, segments[2].to.x), Xt);
    for (int i : {3, 4}) { // the head at the near foot points inward, from outside
        EXPECT_EQ(segments[i].from.x, Xf);
        EXPECT_EQ(segments[i].to.x, Xf + 18);
    }
}

TEST_F(PreviewView, ArrowsAndBalloons)
{
    // A radius text reads from the left or from below, whichever side of the centre it stands:
    // one pointing left or down is turned by half a turn. A text read outward from the centre has
    // the leader run on under it (its width, 2 × 1.6 mm); a turned one ends the leader at its point.
    const struct {
        double x, y;   // the text point, round the centre (0, 0)
        int escapement; // tenths of a degree
        double fx, fy; // where the leader starts
    } cases[] = {
        {20, 0, 0, 23.2, 0}, {-20, 0, 0, -20, 0}, {0, 20, 900, 0, 23.2}, {0, -20, 900, 0, -20},
        {-20, 20, 3150, -20, 20},
    };
    for (const auto& c : cases) {
        panel.Clear();
        panel.AddDimR(c.x, c.y, 0, 0, 5, 0, 9, 0, "R5", "");
        PaintRecords();
        ASSERT_EQ(canvas.Count(CanvasOp::TextOutRotated), 1) << c.x << " " << c.y;
        EXPECT_EQ(canvas.ops.back().escapement, c.escapement) << c.x << " " << c.y;
        double X, Y;
        panel.DispPos(c.fx, c.fy, X, Y);
        EXPECT_EQ(canvas.Segments().at(0).from, (CanvasPoint{static_cast<int>(X), static_cast<int>(Y)}))
            << c.x << " " << c.y;
    }

    // An arrow of no length points to -x: its head's strokes open towards +x.
    panel.Clear();
    panel.AddTxArrow(0, 0, 0, 0, 9, 0, "", "");
    PaintRecords();
    const auto s = canvas.Segments();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_GT(s[1].to.x, s[1].from.x);
    EXPECT_GT(s[2].to.x, s[2].from.x);

    panel.Clear();
    panel.AddBaln(0, 0, 20, 0, 5, 9, 0, "", "");
    PaintRecords();
    EXPECT_EQ(canvas.Count(CanvasOp::TextOutRotated), 0);
    EXPECT_EQ(canvas.Count(CanvasOp::LineTo), 3 + 36); // the arrow and the circle
}

TEST_F(PreviewView, AutoScaleFitsAndCentres)
{
    panel.Resize(284, 304); // clip 280 wide
    panel.AddLine(0, 0, 100, 0, 0, 1, 0, "");
    panel.AutoScale();
    EXPECT_NEAR(panel.FScale, 0.7448, 1e-12);
    double X, Y;
    panel.DispPos(50, 0, X, Y);
    EXPECT_EQ(X, panel.FCenterX);
    EXPECT_EQ(Y, panel.FCenterY - 2);

    CADPanel dims;
    dims.Resize(284, 304);
    dims.FScale = 3;
    dims.AddDim(50, 10, 0, 0, 100, 0, kViewPi / 2, 9, 9, 0, "", "");
    dims.AutoScale();
    EXPECT_EQ(dims.FScale, 3);
    EXPECT_EQ(dims.FOffsetX, 0);

    CADPanel one;
    one.Resize(284, 304);
    one.AddPoint(28, 0, 0, "");
    one.AutoScale();
    EXPECT_EQ(one.FScale, 1);
    one.DispPos(28, 0, X, Y);
    EXPECT_EQ(X, one.FCenterX);
}

TEST_F(PreviewView, WheelPanAndMouseAction)
{
    panel.FScale = 1;
    EXPECT_FALSE(panel.DoMouseWheel(120, 100, 100, true));
    EXPECT_EQ(panel.FScale, 1);
    EXPECT_TRUE(panel.DoMouseWheel(120, 100, 100, true));
    EXPECT_DOUBLE_EQ(panel.FScale, 1.5);
    double x, y;
    panel.RealPos(100, 100, x, y);
    EXPECT_NEAR(x, (100 - 202) * 0.28, 0.28); // the point under the mouse stays within a pixel

    panel.FScale = 0.000009;
    panel.DoMouseWheel(-120, 100, 100, true);
    panel.DoMouseWheel(-120, 100, 100, true);
    EXPECT_EQ(services.beeps, 1);
    EXPECT_EQ(panel.FScale, 0.000009);
    EXPECT_FALSE(panel.ScaleCalc(20000));
    EXPECT_EQ(services.beeps, 2);

    panel.FScale = 1;
    const int ox = panel.FOffsetX;
    panel.MouseDown(PanelButton::Middle, 50, 50);
    EXPECT_TRUE(panel.MouseMove(60, 50, true));
    EXPECT_EQ(panel.FOffsetX, ox + 10);
    panel.MouseUp(PanelButton::Middle);
    EXPECT_FALSE(panel.MouseMove(70, 50, true));
    panel.FOffsetX = panel.FOffsetY = 0;
    panel.MouseMove(202, 154, false);
    EXPECT_EQ(panel.Hint, "X0.00 Y0.00");

    panel.MouseAction = false;
    panel.AddLine(0, 0, 100, 0, 0, 1, 0, "");
    panel.Resize(284, 304);
    EXPECT_NEAR(panel.FScale, 0.7448, 1e-12);
    EXPECT_FALSE(panel.DoMouseWheel(120, 100, 100, true));
    EXPECT_FALSE(panel.DoMouseWheel(120, 100, 100, true));
    EXPECT_NEAR(panel.FScale, 0.7448, 1e-12);
}

TEST_F(PreviewView, PaintDrawsGridThenRecords)
{
    panel.AddLine(0, 0, 10, 0, psDash, 1, RGBColor(0, 0, 255), "");
    panel.Paint(canvas);
    ASSERT_FALSE(canvas.ops.empty());
    EXPECT_EQ(canvas.ops.front().kind, CanvasOp::FillRect);
    const auto s = canvas.Segments();
    EXPECT_GT(s.size(), 10u);
    EXPECT_EQ(s.front().colour, (Rgb{192, 192, 192}));
    EXPECT_EQ(s.back().colour, (Rgb{0, 0, 255}));
    EXPECT_EQ(s.back().style, PenStyle::Dash);
}

} // namespace
