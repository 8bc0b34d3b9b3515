// The page redraw: which elements are drawn in which colour and order, the shown bits that picking
// relies on, the overlays, and the rubber band that stays in step across a redraw.
#include "RecordedView.h"

#include "core/CommandState.h"
#include "core/Settings.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/Pages.h"
#include "platform/ImageCanvas.h"
#include "platform/base/RecordingCanvas.h"
#include "tests/support/ScriptedServices.h"
#include "view/Colours.h"
#include "view/Redraw.h"
#include "view/RubberBands.h"
#include "view/Transforms.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// 800 x 600 at scale 1 on a recording canvas, light background, page 0 current.
struct RedrawTest : ::testing::Test, RecordedView {
    RedrawTest() { RedrawOptions() = RedrawSwitches{}; }
    ~RedrawTest() override { RedrawOptions() = RedrawSwitches{}; }

    // A horizontal line at height y (world), on page, with line type and state bits.
    EntitySlot Line(double y, int page = 0, unsigned lineType = 0, EntityState state = 0)
    {
        EntityBody b;
        SetBodyDouble(b, 0, -20);
        SetBodyDouble(b, 8, y);
        SetBodyDouble(b, 16, 20);
        SetBodyDouble(b, 24, y);
        return AppendSlot(w, MakeHeader(KindLine, static_cast<std::uint8_t>(page), lineType, 0, false), b, state);
    }
    // The first segment drawn on screen row of world height y, with its op index.
    std::optional<std::pair<std::size_t, RecordedSegment>> SegmentAt(double y) const
    {
        const int row = static_cast<int>(WorldToScreen(w, 0, y).y);
        const auto segs = canvas.Segments();
        for (std::size_t i = 0; i < segs.size(); ++i)
            if (segs[i].from.y == row && segs[i].to.y == row && segs[i].from.x != segs[i].to.x) return {{i, segs[i]}};
        return std::nullopt;
    }
    bool Shown(EntitySlot s) const { return (w.EntityStates[static_cast<std::size_t>(s)] & StateShown) != 0; }
};

TEST_F(RedrawTest, ColoursFollowPageSelectionLineTypeAndContourMarks)
{
    InitPage(w, 1);
    w.CurrentPage = 0;
    struct Case {
        const char* name;
        double y;
        int page;
        unsigned lineType;
        EntityState state;
        Rgb colour;
        PenStyle style;
    };
    const Case cases[] = {
        {"plain", 10, 0, 0, 0, Colour::Black, PenStyle::Solid},
        {"construction", 20, 0, 6, 0, Colour::Magenta, PenStyle::Dot},
        {"selected construction", 30, 0, 6, StateTrapped, Colour::Red, PenStyle::Dot},
        {"contour mark 1", 40, 0, 0, StateContourA, Colour::Red, PenStyle::Solid},
        {"selected, contour mark 2", 50, 0, 1, StateTrapped | StateContourB, Colour::Yellow, PenStyle::Dash},
        {"other page", 60, 1, 5, StateTrapped, Colour::Silver, PenStyle::Solid},
    };
    std::vector<EntitySlot> added;
    for (const Case& c : cases) added.push_back(Line(c.y, c.page, c.lineType, c.state));
    RedrawPage(w, true);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        auto seg = SegmentAt(cases[i].y);
        ASSERT_TRUE(seg);
        EXPECT_EQ(seg->second.colour, cases[i].colour);
        EXPECT_EQ(seg->second.style, cases[i].style);
        EXPECT_TRUE(Shown(added[i]));
    }
    // The other pages lie underneath: drawn before every element of the current page.
    EXPECT_LT(SegmentAt(60)->first, SegmentAt(10)->first);
    EXPECT_EQ(SegmentAt(60)->second.width, 2); // its own line type: thick
}

TEST_F(RedrawTest, HiddenPagesDeletedAndMovedElementsAreLeftOut)
{
    InitPage(w, 1);
    w.PageShown[1] = 0;
    w.CurrentPage = 0;
    const EntitySlot hiddenPage = Line(10, 1, 0, StateShown);
    const EntitySlot deleted = Line(20, 0, 0, StateDeleted | StateShown);
    const EntitySlot moved = Line(30, 0, 0, StateShown);
    const EntitySlot offScreen = Line(500, 0, 0, StateShown);
    const EntitySlot undrawnKind = AppendSlot(w, MakeHeader(8, 0, 0, 0, false), EntityBody{}, StateShown);
    w.EditedEntity = moved;
    RedrawPage(w, true);
    EXPECT_FALSE(SegmentAt(10));
    EXPECT_FALSE(SegmentAt(20));
    EXPECT_FALSE(SegmentAt(30));
    EXPECT_TRUE(Shown(hiddenPage)); // pages not shown keep their bits
    EXPECT_TRUE(Shown(moved));      // the moved element keeps its bit
    EXPECT_TRUE(Shown(undrawnKind));
    EXPECT_FALSE(Shown(offScreen)); // not visible: cannot be picked
    (void)deleted;

    // A current page whose shown flag is 0 is not drawn at all.
    w.EditedEntity = -1;
    w.PageShown[0] = 0;
    canvas.Clear();
    RedrawPage(w, true);
    EXPECT_FALSE(SegmentAt(30));
}

TEST_F(RedrawTest, HiddenDimensionsAreNeitherDrawnNorPickableUntilShownAgain)
{
    EntityBody n;
    SetBodyFloat(n, 0, 0.f);
    SetBodyFloat(n, 4, 0.f);
    SetBodyInt32(n, 16, -1);
    EntityBody d;
    SetBodyFloat(d, 0, 10.f);
    SetBodyFloat(d, 4, 20.f);
    SetBodyFloat(d, 16, 30.f);
    SetBodyFloat(d, 28, 1.f);
    for (int off : {40, 44, 48}) SetBodyInt32(d, off, -1);
    const EntitySlot dim = AddDimension(w, KindLinearDim, false, d);
    const EntitySlot note = AddNote(w, KindArrow1, false, n);

    // Dimensions and notes share their colour: count their ink.
    auto blueInk = [&] {
        canvas.Clear();
        RedrawPage(w, false);
        int n = 0;
        for (const RecordedSegment& s : canvas.Segments()) n += s.colour == Colour::Blue;
        return n;
    };
    const int all = blueInk();
    RedrawOptions().DimensionsHidden = true;
    const int notesOnly = blueInk();
    EXPECT_FALSE(Shown(dim));
    EXPECT_TRUE(Shown(note));
    EXPECT_GT(notesOnly, 0);
    EXPECT_LT(notesOnly, all);
    RedrawOptions().NotesHidden = true;
    EXPECT_EQ(blueInk(), 0);
    EXPECT_FALSE(Shown(note));

    RedrawOptions() = RedrawSwitches{};
    EXPECT_EQ(blueInk(), all);
    EXPECT_TRUE(Shown(dim));
    EXPECT_TRUE(Shown(note));
}

// A view whose window above draws one overlay: a blue dot at the origin, and a tool sweep that
// records its ends.
struct OverlayView : DrawingView {
    OverlayView() : DrawingView(1000, 299) {}
    int overlays = 0;
    std::vector<double> sweeps;
    void DrawJobOverlays() override
    {
        ++overlays;
        canvas->SetPen(Colour::Blue, PenStyle::Solid, 1);
        canvas->MoveTo(1, 1);
        canvas->LineTo(2, 1);
    }
    void DrawToolSweep(double x1, double y1, double x2, double y2) override { sweeps.insert(sweeps.end(), {x1, y1, x2, y2}); }
};

TEST_F(RedrawTest, OverlaysComeAfterTheOriginMarkAndBeforeTheBand)
{
    OverlayView v;
    v.canvas = &canvas;
    v.ViewScale = 1.0;
    SetClientSize(v, 800, 600);
    InitPage(v, 0);
    v.LocalOriginOn = 1;
    DragLine(v, DragCapture | DragDraw, 0, 0);
    canvas.Clear();
    RedrawPage(v, true);
    EXPECT_EQ(v.overlays, 1);
    std::size_t origin = 0, overlay = 0, band = 0;
    const auto segs = canvas.Segments();
    for (std::size_t i = 0; i < segs.size(); ++i) {
        if (segs[i].colour == Colour::OriginYArrow) origin = i;
        if (segs[i].colour == Colour::Blue && segs[i].from.y == 1) overlay = i;
        if (segs[i].colour == Colour::Red) band = i;
    }
    EXPECT_LT(origin, overlay);
    EXPECT_LT(overlay, band);

    // The background fills the whole picture first; the pen ends in copy mode.
    ASSERT_FALSE(canvas.ops.empty());
    EXPECT_EQ(canvas.ops.front().kind, CanvasOp::FillRect);
    EXPECT_EQ(canvas.ops.front().colour, Colour::White);
    EXPECT_EQ(canvas.GetPenMode(), PenMode::Copy);
    EndDrag(v);
}

TEST_F(RedrawTest, CollectedPointsAndTheHoleSearchBox)
{
    OverlayView v;
    v.canvas = &canvas;
    v.ViewScale = 1.0;
    SetClientSize(v, 800, 600);
    const double x[] = {1, 2, 5}, y[] = {1, 2, 3};
    DrawCollectedPoints(v, x, y, 3, false);
    std::vector<std::string> numbers;
    for (const CanvasOp& op : canvas.ops)
        if (op.kind == CanvasOp::TextOut) {
            numbers.push_back(op.text);
            EXPECT_EQ(op.colour, Colour::PointNumber);
            EXPECT_EQ(op.fontHeight, 12);
        }
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(v.sweeps.empty());
    DrawCollectedPoints(v, x, y, 3, true); // with the tool path: one sweep between neighbours
    EXPECT_EQ(v.sweeps, (std::vector<double>{1, 1, 2, 2, 2, 2, 5, 3}));

    // The hole-search box: dotted yellow in the inverting mode, the pen back in copy mode.
    canvas.Clear();
    const double box[4] = {-30, 30, -20, 20};
    DrawHoleSearchBox(v, box);
    int boxEdges = 0;
    for (const RecordedSegment& s : canvas.Segments())
        if (s.colour == Colour::Yellow && s.style == PenStyle::Dot && s.mode == PenMode::NotXor) ++boxEdges;
    EXPECT_EQ(boxEdges, 4);
    EXPECT_EQ(canvas.GetPenMode(), PenMode::Copy);
}

TEST_F(RedrawTest, DirectRedrawShowsTheBusyCursorAndGivesTheCursorBack)
{
    std::vector<int> cursors;
    w.CursorChanged = [&](int c) { cursors.push_back(c); };
    RedrawPage(w, true);
    EXPECT_EQ(cursors, (std::vector<int>{CursorHourglass, CursorDefault}));
    cursors.clear();
    RedrawPage(w, false);
    EXPECT_TRUE(cursors.empty());
}

// A large drawing's slots are sorted in runs on several threads: wherever the runs are cut (within
// chains of curves and hatchings too, and within chains a damaged file may hold), the same elements
// are drawn in the same order and keep the same shown bits as when one run takes every slot.
TEST_F(RedrawTest, SlotsSortedInRunsDrawTheSameAsInOne)
{
    InitPage(w, 1);
    w.CurrentPage = 0;
    auto chainSlot = [&](std::uint8_t kind, double y, bool goesOn) {
        EntityHeader h = MakeHeader(kind, 0, 0, 0, false);
        SetHeaderCount(h, 2);
        SetHeaderChain(h, goesOn ? 1u : 0u);
        EntityBody b;
        for (int i = 0; i < 2; ++i) { // curve points, or one hatch segment's ends
            SetBodyFloat(b, 4 * i, static_cast<float>(-30 + 60 * i));
            SetBodyFloat(b, 32 + 4 * i, static_cast<float>(y + 3 * i));
        }
        return AppendSlot(w, h, b, StateShown);
    };
    for (int i = 0; i < 40; ++i) {
        const double y = -290 + 15 * i;
        Line(y, i % 3 == 0 ? 1 : 0, static_cast<unsigned>(i % 4), StateShown);
        for (int k = 0; k < i % 4; ++k) chainSlot(i % 2 ? KindCurve : KindHatch, y + 1, k + 1 < i % 4);
        Line(y + 700, 0, 0, StateShown); // outside the view
        Line(y + 2, 0, 0, StateDeleted | StateShown);
        AddCircle(w, false, 5 * i - 100, y + 4, 3);
        // A damaged chain: a line slot whose chain bit goes on within a curve's chain, and a
        // stray chain bit on a line outside any chain.
        if (i % 5 == 0) {
            chainSlot(KindCurve, y + 5, true);
            EntityHeader h = MakeHeader(KindLine, 0, 0, 0, false);
            SetHeaderChain(h, 1);
            EntityBody b;
            SetBodyDouble(b, 0, -10), SetBodyDouble(b, 8, y + 6), SetBodyDouble(b, 16, 10), SetBodyDouble(b, 24, y + 6);
            AppendSlot(w, h, b, StateShown);
            Line(y + 7, 0, 0, StateShown); // the chain's last slot
            AppendSlot(w, h, b, StateShown);
        }
    }
    const std::vector<EntityState> before = w.EntityStates;
    auto redraw = [&](int parts) {
        w.EntityStates = before;
        canvas.Clear();
        RedrawEntities(w, parts);
        return std::pair{canvas.ops, w.EntityStates};
    };
    const auto [oneOps, oneStates] = redraw(1);
    ASSERT_GT(oneOps.size(), 200u);
    for (int parts : {2, 3, 4, 5, 7, 9, static_cast<int>(w.EntityCount)}) { // the last: a run per slot
        const auto [ops, states] = redraw(parts);
        EXPECT_EQ(states, oneStates) << parts;
        ASSERT_EQ(ops.size(), oneOps.size()) << parts;
        for (std::size_t i = 0; i < ops.size(); ++i) {
            ASSERT_EQ(ops[i].kind, oneOps[i].kind) << parts << " op " << i;
            ASSERT_EQ(ops[i].points, oneOps[i].points) << parts << " op " << i;
            ASSERT_EQ(ops[i].colour, oneOps[i].colour) << parts << " op " << i;
        }
    }
}

TEST(RedrawBand, BandRedrawnOnceKeepsTheNextEraseInStepOnBothBackgrounds)
{
    for (int screenColor : {0, 1}) {
        ScopedServices scoped;
        ResetSettings();
        ResetCommandStates();
        Settings().ScreenColor = screenColor;
        DrawingView w{1000, 299};
        ImageCanvas canvas(300, 200, BackgroundColour());
        w.canvas = &canvas;
        w.ViewScale = 1.0;
        SetClientSize(w, 300, 200);
        InitPage(w, 0);
        AddLine(w, false, -30, -10, 30, 10);
        RedrawPage(w, false);
        const QImage clean = canvas.Image().copy();

        DragLine(w, 9, -20, 5);
        w.InputX = 25;
        w.InputY = -15;
        MoveDrag(w);
        const QImage withBand = canvas.Image().copy();
        RedrawPage(w, false); // a fresh picture with the band drawn once more
        EXPECT_EQ(canvas.Image(), withBand) << screenColor;
        EndDrag(w);
        EXPECT_EQ(canvas.Image(), clean) << screenColor;
    }
}

} // namespace
