// The view commands: window move, box zoom (with its degenerate and refused cases), local origin,
// run through the engine as the buttons run them; and FitView's frame for the paper sizes.
#include "tests/support/EngineFixture.h"

#include "engine/ViewCommands.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/Pages.h"
#include "view/RubberBands.h"
#include "view/Transforms.h"
#include "engine/CommandSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

// An 800 x 600 window at scale 1 with page 0 current.
struct ViewCommandsTest : ::testing::Test, EngineFixture {
    DrawingWindow& w = W();

    ViewCommandsTest() { InitPage(w, 0); }

    // The world point under a pixel.
    void At(int px, int py)
    {
        const WorldPoint p = ScreenToWorld(w, px, py);
        w.InputX = p.x;
        w.InputY = p.y;
    }
    bool Prompted(const std::string& text) const
    {
        return std::any_of(screen.prompts.begin(), screen.prompts.end(),
                           [&](const RecordingScreen::Prompt& p) { return p.text == text; });
    }
    // The view the last PushViewUndo kept, as "x,y"; empty when nothing was pushed.
    std::string Pushed() const
    {
        if (w.ViewUndoCount == 0) return {};
        const ViewUndoEntry& e = w.ViewHistory[static_cast<std::size_t>(w.ViewUndoCount - 1)];
        return std::to_string(e.originX) + "," + std::to_string(e.originY);
    }
    bool ScaleShown() const
    {
        return std::any_of(screen.statuses.begin(), screen.statuses.end(),
                           [](const auto& s) { return s.first == StatusBox::Scale; });
    }
    bool Running() const { return w.InterruptId != InterruptNone; }
};

TEST_F(ViewCommandsTest, WindowMovePutsTheClickedPointAtTheCentre)
{
    w.OriginX = 7;
    BeginInterrupt(w, InterruptWindowMove);
    EXPECT_EQ(screen.LastPrompt(), "画面中心位置を指示して下さい");
    EXPECT_EQ(screen.prompts.back().colour, (Rgb{0, 0, 255}));
    EXPECT_EQ(w.InputFlags, InputPair | InputRightClick);
    EXPECT_EQ(w.PickMask, 0);
    At(500, 300); // 100 pixels right of the centre
    DispatchInterrupt(w, EventFreePoint);
    EXPECT_EQ(w.OriginX, 7 - 100);
    EXPECT_EQ(w.OriginY, 0);
    EXPECT_EQ(Pushed(), "7,0");
    EXPECT_FALSE(Running());
    EXPECT_GT(canvas.InkCount(), 0); // redrawn
}

TEST_F(ViewCommandsTest, BoxZoomTakesTheSmallerFactorAndCentresTheBox)
{
    BeginInterrupt(w, InterruptBoxZoom);
    EXPECT_TRUE(Prompted("画面拡大対角１を指示して下さい"));
    At(100, 100);
    DispatchInterrupt(w, EventFreePoint);
    EXPECT_TRUE(Prompted("画面拡大対角２を指示して下さい"));
    EXPECT_EQ(w.InterruptDragKind, DragKindBox);
    EXPECT_EQ(w.InterruptStep, 2);
    // Half as wide as the window and a quarter as high: the scale doubles.
    At(500, 250);
    const WorldPoint centre = ScreenToWorld(w, 300, 175);
    DispatchInterrupt(w, EventFreePoint);
    EXPECT_DOUBLE_EQ(w.ViewScale, 2.0);
    EXPECT_EQ(w.InterruptDragKind, 0);
    const ScreenPoint c = WorldToScreen(w, centre.x, centre.y);
    EXPECT_NEAR(c.x, 400, 3); // whole-pixel origins, doubled by the zoom
    EXPECT_NEAR(c.y, 300, 3);
    EXPECT_EQ(Pushed(), "0,0");
    EXPECT_TRUE(ScaleShown());
    EXPECT_FALSE(Running());
    EXPECT_EQ(user.services.beeps, 0);
}

TEST_F(ViewCommandsTest, DegenerateBoxBeepsAndWaitsForAnotherCorner)
{
    BeginInterrupt(w, InterruptBoxZoom);
    At(100, 100);
    DispatchInterrupt(w, EventFreePoint);
    for (auto [px, py] : {std::pair{100, 300}, {300, 100}, {100, 100}}) {
        At(px, py);
        DispatchInterrupt(w, EventFreePoint);
        EXPECT_EQ(w.InterruptStep, 2);
    }
    // Under one pixel in height (the second corner a fraction of a pixel off) is degenerate too.
    const WorldPoint p = ScreenToWorld(w, 300, 100);
    w.InputX = p.x;
    w.InputY = p.y + 0.4 / PixelsPerMillimetre;
    DispatchInterrupt(w, EventFreePoint);
    EXPECT_EQ(w.InterruptStep, 2);
    EXPECT_EQ(user.services.beeps, 4);
    EXPECT_EQ(w.ViewScale, 1.0);
    EXPECT_EQ(w.InterruptDragKind, DragKindBox); // the box still follows the cursor
    EXPECT_TRUE(Running());
}

TEST_F(ViewCommandsTest, RefusedScaleKeepsTheViewAsItWas)
{
    w.ViewScale = 9000;
    w.OriginX = 12;
    w.OriginY = -30;
    BeginInterrupt(w, InterruptBoxZoom);
    At(100, 100);
    DispatchInterrupt(w, EventFreePoint);
    At(300, 200);
    DispatchInterrupt(w, EventFreePoint);
    EXPECT_EQ(user.services.beeps, 1);
    EXPECT_EQ(w.ViewScale, 9000);
    EXPECT_EQ(w.OriginX, 12);
    EXPECT_EQ(w.OriginY, -30);
    EXPECT_EQ(Pushed(), ""); // nothing to undo
    EXPECT_EQ(w.InterruptDragKind, 0);
    EXPECT_FALSE(Running());
}

TEST_F(ViewCommandsTest, PointsBeyondAnyPixelOriginBeepAndLeaveTheViewAlone)
{
    // A point typed relative to a local origin taken from a damaged element may lie anywhere.
    struct Case {
        const char* what;
        int function;
        int steps; // events before the far point
    } cases[] = {
        {"window move", InterruptWindowMove, 1},
        {"box zoom", InterruptBoxZoom, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int beeps = user.services.beeps;
        w.OriginX = 12;
        w.OriginY = -30;
        BeginInterrupt(w, c.function);
        At(100, 100);
        for (int i = 1; i < c.steps; ++i) DispatchInterrupt(w, EventFreePoint);
        w.InputX = 1e300;
        w.InputY = -1e300;
        DispatchInterrupt(w, EventFreePoint);
        EXPECT_EQ(user.services.beeps, beeps + 1);
        EXPECT_EQ(w.OriginX, 12);
        EXPECT_EQ(w.OriginY, -30);
        EXPECT_EQ(w.ViewScale, 1.0);
        EXPECT_EQ(Pushed(), "");
        EXPECT_EQ(w.InterruptDragKind, 0);
        EXPECT_FALSE(Running());
    }
}

TEST_F(ViewCommandsTest, LocalOriginTakesPointsAndSnapPointsAndZeroReleasesTheButton)
{
    BeginInterrupt(w, InterruptLocalOrigin);
    EXPECT_EQ(w.PickMask, PickPoint | PickLine | PickCircle | PickArc | PickSymbol | PickEllipse);
    EXPECT_EQ(w.PickMask, PickSnapElements);
    EXPECT_EQ(w.InputFlags, InputPair | InputRightClick | InputCtrlClick);
    w.InputX = 5;
    w.InputY = 6;
    DispatchInterrupt(w, EventRawPoint); // not an event it takes: keeps waiting
    EXPECT_EQ(w.LocalOriginOn, 0);
    DispatchInterrupt(w, EventFreePoint);
    EXPECT_EQ(w.LocalOriginOn, 1);
    EXPECT_EQ(w.LocalOriginX, 5);
    EXPECT_EQ(w.LocalOriginY, 6);
    EXPECT_GT(canvas.InkCount(), 0); // the mark
    EXPECT_FALSE(Running());
    EXPECT_TRUE(screen.released.empty()) << "the button stays down while the origin is in force";

    // A picked circle gives its centre.
    w.PickedEntity = AddCircle(w, false, 20, 30, 4);
    BeginInterrupt(w, InterruptLocalOrigin);
    DispatchInterrupt(w, EventPicked);
    EXPECT_EQ(w.LocalOriginX, 20);
    EXPECT_EQ(w.LocalOriginY, 30);

    BeginInterrupt(w, InterruptLocalOrigin);
    w.InputX = 0;
    w.InputY = 0;
    DispatchInterrupt(w, EventStart);
    EXPECT_EQ(screen.released, (std::vector<MainButton>{MainButton::LocalPosBtn}));
    EXPECT_EQ(w.LocalOriginOn, 1); // left as it was
    EXPECT_EQ(w.LocalOriginX, 20);
}

// FitView in the 800 x 600 pixel window, 224 x 168 mm at scale 1 (0.28 mm a pixel): the box takes
// 98 % of the side that decides, and the origins put the box centre (cx, cy) at the pixel origin
// -cx x scale / 0.28 across and cy x scale / 0.28 - 2 down, each truncated toward zero.
TEST_F(ViewCommandsTest, FitViewFramesThePaperWithItsMargin)
{
    struct Case {
        std::uint8_t paper, portrait;
        double scale;
        std::int64_t originX, originY;
    };
    const Case cases[] = {
        // A4 landscape, 299.5 x 212.5 mm: the width decides, 224 / 299.5 x 0.98; the centre
        // (149.75, 106.25) gives -392 (the box's 784 pixels about the middle) and 278.13 - 2.
        {4, 0, 0.732954924874791, -392, 276},
        // A3 portrait, 299.5 x 422.5 mm: the height decides, 168 / 422.5 x 0.98; the centre
        // (149.75, 211.25) gives -208.41 and 294 - 2 (588 pixels about the middle).
        {3, 1, 0.389680473372781, -208, 292},
        // A0 landscape, 1191.5 x 843.5 mm: the width decides, 224 / 1191.5 x 0.98; the centre
        // (595.75, 421.75) gives -392 and 277.51 - 2.
        {0, 0, 0.184238355014687, -392, 275},
    };
    for (int flag : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "paper " << int(c.paper) << " flag " << flag);
            w.Pages[0].paper = c.paper;
            w.Pages[0].portrait = c.portrait;
            FitView(w, flag);
            EXPECT_NEAR(w.ViewScale, c.scale, 1e-14);
            EXPECT_EQ(w.OriginX, c.originX);
            EXPECT_EQ(w.OriginY, c.originY);
        }
    }
    EXPECT_TRUE(ScaleShown());
}

TEST_F(ViewCommandsTest, FitViewTakesElementsOfTheCurrentPageOnly)
{
    w.Pages[0].paper = 4;
    // An arc over the top of a circle about (400, 0): its highest point is (400, 50).
    AddArc(w, false, 400, 0, 50, std::numbers::pi / 4, 3 * std::numbers::pi / 4);
    AddLine(w, false, -100, -20, 0, 0);
    const EntitySlot deleted = AddPoint(w, false, 0, 5000);
    SetDeleted(w, deleted);
    InitPage(w, 1);
    AddPoint(w, false, -9000, -9000); // on page 1
    w.CurrentPage = 0;
    FitView(w, 0);
    // Box: x from -100 to 400 + 50 cos 45° = 435.3553, y from -20 to the paper's 212.5, so
    // 535.3553 x 232.5 mm: the width decides, 224 / 535.3553 x 0.98 = 0.4100454; the centre
    // (167.6777, 96.25) gives -245.555 and 140.953 - 2.
    EXPECT_NEAR(w.ViewScale, 0.410045410933453, 1e-14);
    EXPECT_EQ(w.OriginX, -245);
    EXPECT_EQ(w.OriginY, 138);
}

TEST_F(ViewCommandsTest, FitViewLeavesAnEmptyWindowAloneAndClampsTheScale)
{
    SetClientSize(w, 0, 0);
    w.ViewScale = 3;
    w.OriginX = 9;
    FitView(w, 0);
    EXPECT_EQ(w.ViewScale, 3);
    EXPECT_EQ(w.OriginX, 9);
    EXPECT_FALSE(ScaleShown());

    SetClientSize(w, 800, 600);
    w.Pages[0].scale = 1e9; // a paper frame of a few nanometres
    FitView(w, 0);
    EXPECT_EQ(w.ViewScale, MaxViewScale);
    w.Pages[0].scale = 1e-12; // one of thousands of kilometres
    FitView(w, 0);
    EXPECT_EQ(w.ViewScale, MinViewScale);
}

} // namespace
