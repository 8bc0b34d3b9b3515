// What the drawing window adds to the page redraw: the milling job's hole-search box, the
// collected input points of the command record and their tool path through the milling services.
#include "tests/support/EngineFixture.h"

#include "engine/NeighbourServices.h"
#include "model/Pages.h"
#include "view/Colours.h"
#include "view/GeometryDrawers.h"
#include "view/Redraw.h"

#include <gtest/gtest.h>

namespace {

// Fake milling services that keep the five values of each tool sweep flat in one list and also
// draw the sweep as a plain line, so the canvas shows it. The other members return nothing.
struct SweepingMilling final : MillingServices {
    std::vector<double> sweeps; // x1, y1, x2, y2, r of each sweep
    CommandHandler FindCommand(std::uint16_t) const override { return nullptr; }
    void DrawToolSweep(DrawingWindow& w, double x1, double y1, double x2, double y2, double r) override
    {
        // Five values go in per sweep, so a whole redraw can be checked against one vector such as
        // {1, 1, 4, 5, 3}.
        sweeps.insert(sweeps.end(), {x1, y1, x2, y2, r});
        DrawLine(w, x1, y1, x2, y2);
    }
    // The sweep radius of 3 expected below is half of this diameter.
    double ToolDiameter() const override { return 6; }
    void UndoMillOperation(DrawingWindow&) override {}
    std::uint8_t ToolType(int) const override { return 0; }
    std::string ToolDisplayName(int) const override { return {}; }
    std::string ProcessName(int) const override { return {}; }
};

struct DrawingWindowTest : ::testing::Test, EngineFixture {
    DrawingWindow& w = W();
    // Page 0 is set up before each test so that RedrawPage has a page to draw.
    DrawingWindowTest() { InitPage(w, 0); }
    // Counts the dotted segments drawn in the hole-search-box colour. The box's four sides give 4.
    int YellowDots() const
    {
        int n = 0;
        for (const RecordedSegment& s : canvas.Segments())
            if (s.colour == Colour::HoleSearchBox && s.style == PenStyle::Dot) ++n;
        return n;
    }
};

TEST_F(DrawingWindowTest, HoleSearchBoxOnlyWhileAMillingJobRuns)
{
    w.HoleSearchBox = {-30, 30, -20, 20};
    for (std::uint16_t mode : {0, 1, 2}) {
        CamState().CamMode = mode;
        canvas.Clear();
        RedrawPage(w, false);
        // Only CamMode 2 draws the box, as four dotted sides. Modes 0 and 1 draw none of it.
        EXPECT_EQ(YellowDots(), mode == 2 ? 4 : 0) << mode;
    }
}

TEST_F(DrawingWindowTest, CollectedPointsAndTheirToolPath)
{
    SweepingMilling milling;
    registrations.Neighbour(&NeighbourServices::milling, static_cast<MillingServices*>(&milling));
    w.InputPointList.x[0] = 1;
    w.InputPointList.y[0] = 1;
    w.InputPointList.x[1] = 4;
    w.InputPointList.y[1] = 5;
    w.InputPointCount = 2;
    RedrawPage(w, false);
    int numbers = 0;
    // There is one point number per collected point, so two points give 2.
    for (const CanvasOp& op : canvas.ops) numbers += op.kind == CanvasOp::TextOut && op.colour == Colour::PointNumber;
    EXPECT_EQ(numbers, 2);
    EXPECT_TRUE(milling.sweeps.empty()) << "no tool path unless asked";

    // With this flag the redraw asks the milling services for a sweep between consecutive points:
    // here from (1,1) to (4,5) with radius 3.
    w.ShowPointToolPath = 1;
    RedrawPage(w, false);
    EXPECT_EQ(milling.sweeps, (std::vector<double>{1, 1, 4, 5, 3}));
    // The pen is left in Copy mode after the path is drawn.
    EXPECT_EQ(canvas.GetPenMode(), PenMode::Copy);
}

} // namespace
