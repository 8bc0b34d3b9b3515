// Line-type pens, the colour rules of elements on both backgrounds, the grid and DrawEntity's
// dispatch by kind.
#include "ViewFixture.h"

#include "view/Colours.h"
#include "view/DimensionDrawers.h"
#include "view/DrawEntity.h"
#include "view/Grid.h"
#include "view/Pens.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The canvas is put in NotXor mode before the loop, so each case checks that SetLinePen sets
// style, width and colour but leaves the mode alone. Among these eight line types, only type 5
// gets a two-pixel pen; types 6 and 7 come back dotted and solid.
TEST(SetLinePen, StyleAndWidthByLineTypeModeUnchanged)
{
    ViewFixture f;
    struct Case {
        int lineType;
        PenStyle style;
        int width;
    } cases[] = {{0, PenStyle::Solid, 1},      {1, PenStyle::Dash, 1}, {2, PenStyle::Dot, 1},
                 {3, PenStyle::DashDot, 1},    {4, PenStyle::DashDotDot, 1}, {5, PenStyle::Solid, 2},
                 {6, PenStyle::Dot, 1},        {7, PenStyle::Solid, 1}};
    f.canvas.SetPenMode(PenMode::NotXor);
    for (const Case& c : cases) {
        SetLinePen(f.view, c.lineType, {1, 2, 3});
        EXPECT_EQ(f.canvas.GetPenStyle(), c.style) << c.lineType;
        EXPECT_EQ(f.canvas.PenWidth(), c.width) << c.lineType;
        EXPECT_EQ(f.canvas.PenColour(), (Rgb{1, 2, 3}));
        EXPECT_EQ(f.canvas.GetPenMode(), PenMode::NotXor);
    }
}

// Each case gives the expected colour on the dark and on the light background. The page 1 entries
// show that the other-page colours win over both selection and line type 6: a selected
// construction line on page 1 stays {0, 128, 128} on dark.
TEST(EntityColor, ByClassPageSelectionAndLineTypeOnBothBackgrounds)
{
    struct Case {
        const char* what;
        std::uint8_t kind;
        int page;
        int lineType;
        EntityState state;
        Rgb dark, light;
    } cases[] = {
        {"line", KindLine, 0, 0, 0, {0, 255, 255}, {0, 0, 0}},
        {"selected line", KindLine, 0, 0, StateTrapped, {255, 0, 0}, {255, 0, 0}},
        {"construction line", KindLine, 0, 6, 0, {255, 0, 255}, {255, 0, 255}},
        {"selected construction line", KindLine, 0, 6, StateTrapped, {255, 0, 0}, {255, 0, 0}},
        {"construction point", KindPoint, 0, 6, 0, {255, 0, 255}, {255, 0, 255}},
        {"symbol", KindSymbol, 0, 0, 0, {0, 255, 0}, {0, 128, 0}},
        {"curve", KindCurve, 0, 0, 0, {0, 0, 255}, {64, 255, 255}},
        {"hatching", KindHatch, 0, 0, 0, {0, 0, 255}, {64, 255, 255}},
        {"dimension", KindRadiusDim, 0, 0, 0, {255, 255, 255}, {0, 0, 255}},
        {"note", KindBalloon, 0, 0, 0, {255, 255, 255}, {0, 0, 255}},
        {"other page: arc", KindArc, 1, 0, 0, {0, 128, 128}, {192, 192, 192}},
        {"other page: selected construction line", KindLine, 1, 6, StateTrapped, {0, 128, 128}, {192, 192, 192}},
        {"other page: symbol", KindSymbol, 1, 0, 0, {0, 128, 0}, {192, 220, 192}},
        {"other page: hatching", KindHatch, 1, 0, 0, {0, 0, 128}, {128, 255, 255}},
        {"other page: note", KindNote, 1, 0, 0, {128, 128, 128}, {0, 128, 255}},
    };
    // The dark pass runs first, then light. A fresh fixture per case keeps one case's appended
    // slot out of the next.
    for (int dark : {1, 0}) {
        for (const Case& c : cases) {
            ViewFixture f;
            Settings().ScreenColor = dark;
            const EntitySlot s = AppendSlot(f.view, MakeHeader(c.kind, static_cast<std::uint8_t>(c.page), c.lineType, 0, false),
                                            EntityBody{}, c.state);
            EXPECT_EQ(EntityColor(f.view, s), dark ? c.dark : c.light) << c.what << (dark ? " dark" : " light");
        }
    }
}

TEST(RedrawColor, ContourMarksOverrideForLinesAndArcs)
{
    struct Case {
        std::uint8_t kind;
        int lineType;
        EntityState state;
        Rgb colour;
    } cases[] = {
        {KindLine, 0, StateContourA, {255, 0, 0}},
        {KindArc, 6, StateContourB | StateTrapped, {255, 255, 0}}, // yellow even when selected
        {KindCircle, 0, StateContourB, {0, 0, 0}},                 // circles carry no contour colour
        {KindLine, 6, StateTrapped, {255, 0, 0}},
        {KindPoint, 6, 0, {0, 0, 0}},                              // points are drawn as line type 0
    };
    for (const Case& c : cases) {
        ViewFixture f;
        const EntitySlot s = AppendSlot(f.view, MakeHeader(c.kind, 0, c.lineType, 0, false), EntityBody{}, c.state);
        EXPECT_EQ(RedrawColor(f.view, s), c.colour) << int(c.kind) << " " << c.state;
    }
    // A contour-A line on page 4 gets the other-page grey rather than contour red, and its
    // highlight colour is {128, 128, 0}.
    ViewFixture f;
    const EntitySlot other = AppendSlot(f.view, MakeHeader(KindLine, 4, 0, 0, false), EntityBody{}, StateContourA);
    EXPECT_EQ(RedrawColor(f.view, other), (Rgb{192, 192, 192}));
    EXPECT_EQ(HighlightColor(f.view, other), (Rgb{128, 128, 0}));
}

TEST(DrawGrid, DotsAtEveryPitchInsideTheView)
{
    for (int dark : {0, 1}) {
        ViewFixture f;
        Settings().ScreenColor = dark;
        SetClientSize(f.view, 100, 100); // centre (50, 50)
        f.view.GridPitch = 7.0;          // 25 pixels at scale 1
        f.view.OriginX = 10;
        f.view.OriginY = 10;
        DrawGrid(f.view);
        const auto segs = f.canvas.Segments();
        ASSERT_EQ(segs.size(), 16u); // 10, 35, 60, 85 across and down
        std::set<int> xs, ys;
        for (const auto& s : segs) {
            // Every dot is a one-pixel vertical segment in white on dark or black on light.
            EXPECT_EQ(s.to.x, s.from.x);
            EXPECT_EQ(s.to.y, s.from.y + 1);
            EXPECT_EQ(s.colour, dark ? (Rgb{255, 255, 255}) : (Rgb{0, 0, 0}));
            // This snaps each dot to its 25-pixel column starting at 10, allowing one pixel of
            // rounding below it. A dot at 34 gives 35 / 25 * 25 + 10 = 35, and one at 9 gives 10;
            // four distinct values then mean four columns and four rows.
            xs.insert((s.from.x + 1) / 25 * 25 + 10);
            ys.insert((s.from.y + 1) / 25 * 25 + 10);
        }
        EXPECT_EQ(xs.size(), 4u);
        EXPECT_EQ(ys.size(), 4u);
    }
}

TEST(DrawGrid, TheColumnOfTheWorldOriginIsWhereAnElementAtZeroIs)
{
    // Scale 1, pitch 10 (35.714 pixels), 800 x 600: the dots are stepped from the first one by
    // adding the pitch, so the column of world x = 0 falls on pixel 400 as a line at x = 0 does.
    ViewFixture f;
    f.view.GridPitch = 10.0;
    DrawGrid(f.view);
    std::set<int> xs, ys;
    for (const auto& s : f.canvas.Segments()) {
        xs.insert(s.from.x);
        ys.insert(s.from.y);
    }
    const ScreenPoint origin = WorldToScreen(f.view, 0, 0);
    EXPECT_EQ(static_cast<int>(origin.x), 400);
    // Pixel 399 must be absent, so the column really sits at 400 rather than one pixel to its
    // left.
    EXPECT_TRUE(xs.count(400)) << "x = 0";
    EXPECT_FALSE(xs.count(399));
    EXPECT_TRUE(ys.count(300)) << "y = 0";
    // 800 / 35.714 is 22.4 and 600 / 35.714 is 16.8, so with the column fixed at 400 the view
    // holds 23 columns and 17 rows.
    EXPECT_EQ(xs.size(), 23u); // 800 / 35.714 columns
    EXPECT_EQ(ys.size(), 17u);
}

TEST(DrawGrid, NothingBelowThreePixels)
{
    ViewFixture f;
    SetClientSize(f.view, 100, 100);
    // 10 mm gives 35.714 pixels, so 0.8 mm gives 2.86; below the three-pixel limit the grid draws
    // nothing.
    f.view.GridPitch = 0.8; // 2.86 pixels
    DrawGrid(f.view);
    EXPECT_EQ(f.canvas.InkCount(), 0);
    f.view.GridPitch = 0.85; // 3.04 pixels
    DrawGrid(f.view);
    // At 3.04 pixels a 100-pixel view holds about 33 × 33 ≈ 1089 dots, hence more than 1000.
    EXPECT_GT(f.canvas.InkCount(), 1000);
}

TEST(DrawEntity, DispatchesByKindInCopyModeWithTheLineTypePen)
{
    ViewFixture f;
    Settings().CurrentLineType = 1;
    // The canvas is left in Xor, so the Copy mode seen on the segment shows that DrawEntity sets
    // the mode itself.
    f.canvas.SetPenMode(PenMode::Xor);
    const EntitySlot line = f.Line(-10, 0, 10, 0);
    // A return of 1 means the element was drawn within the view.
    EXPECT_EQ(DrawEntity(f.view, line, {9, 9, 9}), 1);
    ASSERT_EQ(f.canvas.Segments().size(), 1u);
    EXPECT_EQ(f.canvas.Segments()[0].style, PenStyle::Dash);
    EXPECT_EQ(f.canvas.Segments()[0].mode, PenMode::Copy);
    EXPECT_EQ(f.canvas.Segments()[0].colour, (Rgb{9, 9, 9}));

    // Points are solid whatever their line type.
    f.canvas.Clear();
    EXPECT_EQ(DrawEntity(f.view, f.Point(0, 0), {9, 9, 9}), 1);
    EXPECT_EQ(f.canvas.ops.back().style, PenStyle::Solid);

    // A note: the solid pen and the note drawer's answer.
    EntityBody note;
    SetBodyFloat(note, 12, 3.0f);
    SetBodyInt32(note, 16, -1);
    // Only the body fields at offsets 12 and 16 are filled. Line type 3 is given in the header so
    // the solid pen seen afterwards must come from DrawEntity, not from the line type.
    const EntitySlot n = f.Raw(MakeHeader(KindNote, 0, 3, 0, false), note);
    f.canvas.Clear();
    const int shown = DrawEntity(f.view, n, {9, 9, 9});
    EXPECT_EQ(f.canvas.GetPenStyle(), PenStyle::Solid);
    // The note's result must equal the dimension drawer's answer for the same slot.
    EXPECT_EQ(shown, DrawDimensionOrNote(f.view, n));

    // Kinds the system does not draw.
    f.canvas.Clear();
    // Kind 9 and slot 999 (well past the slots appended here) must both return 0 and leave no ink.
    EXPECT_EQ(DrawEntity(f.view, f.Raw(MakeHeader(9, 0, 0, 0, false), EntityBody{}), {9, 9, 9}), 0);
    EXPECT_EQ(DrawEntity(f.view, 999, {9, 9, 9}), 0);
    EXPECT_EQ(f.canvas.InkCount(), 0);
}

} // namespace
