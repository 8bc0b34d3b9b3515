// Rubber bands: every kind drawn twice restores the picture bit for bit on both backgrounds, moves
// leave exactly one band, and an interrupting function suspends and resumes the band.
#include "RecordedView.h"

#include "core/CommandState.h"
#include "core/Settings.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/Pages.h"
#include "model/StringTable.h"
#include "platform/ImageCanvas.h"
#include "platform/base/RecordingCanvas.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/TestHome.h"
#include "view/Colours.h"
#include "view/RubberBands.h"
#include "view/Transforms.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

namespace {

// A 400 x 300 window at scale 1 on one background with a few elements already drawn, so that
// bands cross ink as well as empty background.
struct Scene {
    // Constructed before the settings and destroyed after them, so the symbol folder pointed below
    // its root exists for the whole scene.
    TestHome home;
    ScopedServices scoped;
    DrawingView w{1000, 299};
    // Made in the constructor body rather than as a member initializer, because BackgroundColour()
    // must be read only after ScreenColor has been set for this scene.
    std::unique_ptr<ImageCanvas> canvas;
    // Slots of existing elements that the dimension, note, arrow and symbol bands drag; each is
    // filled by the constructor.
    EntitySlot dimension = -1, note = -1, arrow = -1, symbol = -1;

    explicit Scene(int screenColor)
    {
        // The reset must come first, or it would overwrite the screen colour and symbol folder set
        // just after it.
        ResetSettings();
        Settings().ScreenColor = screenColor;
        Settings().SymbolFolder = (home.Root() / "SYMBOL").string();
        ResetCommandStates();
        canvas = std::make_unique<ImageCanvas>(400, 300, BackgroundColour());
        w.canvas = canvas.get();
        SetClientSize(w, 400, 300);
        InitPage(w, 0);
        AddLine(w, true, -50, -5, 50, 5);
        AddCircle(w, true, 10, 10, 12);
        EntityBody dim;
        for (auto [off, v] : {std::pair{0, 10.f}, {4, 20.f}, {8, 0.f}, {12, 0.f}, {16, 30.f}, {20, 0.f}, {28, 1.f}})
            SetBodyFloat(dim, off, v);
        SetBodyInt32(dim, 40, -1);
        SetBodyInt32(dim, 44, -1);
        SetBodyInt32(dim, 48, -1);
        dimension = AddDimension(w, KindLinearDim, true, dim);
        EntityBody n;
        SetBodyFloat(n, 0, -30.f);
        SetBodyFloat(n, 4, 20.f);
        SetBodyFloat(n, 12, 5.f);
        // The note's text goes into the string table, and the index AddString returns is stored in
        // the body at offset 16.
        SetBodyInt32(n, 16, AddString(w, "NOTE"));
        note = AddNote(w, KindNote, true, n);
        EntityBody a;
        SetBodyFloat(a, 0, -40.f);
        SetBodyFloat(a, 4, -20.f);
        SetBodyFloat(a, 8, -20.f);
        SetBodyFloat(a, 12, -30.f);
        arrow = AddNote(w, KindArrow1, true, a);
        symbol = AddSymbol(w, "NOSUCH.ZRS", false, 0, 0, 0, 1); // a missing file shows its name
    }
    // copy() takes a deep copy, so the snapshot stays fixed while later drawing changes the canvas
    // image.
    QImage Picture() { return canvas->Image().copy(); }
    // MoveDrag reads the cursor from InputX and InputY, so both are set before the call.
    void MoveTo(double x, double y)
    {
        w.InputX = x;
        w.InputY = y;
        MoveDrag(w);
    }
};

struct BandCase {
    const char* name;
    int kind;
    std::function<void(Scene&)> start; // captures and draws at the anchor (flags 9)
};

// Returns a fresh list on each call; each case is run against its own Scene.
std::vector<BandCase> BandCases()
{
    return {
        {"line", DragKindLine, [](Scene& s) { DragLine(s.w, 9, -20, -10); }},
        {"ortho", DragKindOrthoLine, [](Scene& s) { DragOrthoLine(s.w, 9, -20, -10); }},
        {"box", DragKindBox, [](Scene& s) { DragBox(s.w, 9, -20, -10); }},
        {"construction", DragKindConstructionLine,
         [](Scene& s) {
             s.w.ConstructionAngle = 0.3;
             DragConstructionLine(s.w, 9, -20, -10);
         }},
        {"circle", DragKindCircle, [](Scene& s) { DragCircle(s.w, 9, -5, 0); }},
        {"fixed circle", DragKindFixedCircle, [](Scene& s) { DragFixedCircle(s.w, 9, 8, -20, -10); }},
        {"three-point", DragKindThreePointArc,
         [](Scene& s) {
             // The three-point band takes two calls: the first fixes the first point, and only the
             // second starts the band.
             DragThreePointArc(s.w, 1, -20, 0);
             DragThreePointArc(s.w, 10, 0, 15);
         }},
        {"dimension", DragKindDimension, [](Scene& s) { DragDimension(s.w, 9, s.dimension, 10, 20); }},
        {"note", DragKindNote, [](Scene& s) { DragNote(s.w, 9, s.note, -30, 20); }},
        {"arrow", DragKindArrow, [](Scene& s) { DragArrow(s.w, 9, s.arrow, -20, -30); }},
        {"symbol", DragKindSymbol, [](Scene& s) { DragSymbol(s.w, 9, s.symbol, 0, 0); }},
    };
}

TEST(RubberBands, EveryBandIsRemovedBitForBitOnBothBackgrounds)
{
    for (int screenColor : {0, 1}) {
        for (const BandCase& c : BandCases()) {
            SCOPED_TRACE(std::string(c.name) + (screenColor ? " dark" : " light"));
            // A new scene for each case and background, so ink left by one case cannot hide or
            // cause a difference in another.
            Scene s(screenColor);
            const QImage base = s.Picture();
            c.start(s);
            EXPECT_EQ(s.w.DragKind, c.kind);
            s.MoveTo(15, -12);
            const QImage once = s.Picture();
            // The band must change the picture; otherwise the equality checks that follow would
            // pass even if no band were drawn.
            EXPECT_NE(once, base);
            // A second move to the same point leaves exactly one band.
            s.MoveTo(15, -12);
            EXPECT_EQ(s.Picture(), once);
            EndDrag(s.w);
            EXPECT_EQ(s.Picture(), base);
            EXPECT_EQ(s.w.DragKind, 0);
            // Ending the drag must leave the pen in copy mode, so later ordinary drawing is not
            // inverted.
            EXPECT_EQ(s.canvas->GetPenMode(), PenMode::Copy);
        }
    }
}

TEST(RubberBands, BandIsRedOnEitherBackground)
{
    for (int screenColor : {0, 1}) {
        Scene s(screenColor);
        // The anchor and the end share y = -38, away from the scene's elements, so the sampled
        // pixel shows only the band.
        DragLine(s.w, 9, -50, -38); // far from the drawing
        DragLine(s.w, 12, -20, -38);
        // (-35, -38) lies halfway between the anchor x = -50 and the end x = -20 on the horizontal
        // band.
        const ScreenPoint p = WorldToScreen(s.w, -35, -38);
        EXPECT_EQ(s.canvas->Pixel(static_cast<int>(p.x), static_cast<int>(p.y)), Colour::Red) << screenColor;
    }
}

TEST(RubberBands, OrthogonalTiesAreVerticalAndConstructionLinesEndAtTheFoot)
{
    ScopedServices scoped;
    ResetSettings();
    ResetCommandStates();
    DrawingView w{1000, 299};
    RecordingCanvas canvas(800, 600);
    w.canvas = &canvas;
    SetClientSize(w, 800, 600);
    // The newest recorded segment is the piece of band drawn by the latest call.
    auto lastSegment = [&] { return canvas.Segments().back(); };

    DragOrthoLine(w, 9, 0, 0);
    DragOrthoLine(w, 12, 5, 5); // |dx| = |dy|: vertical
    EXPECT_EQ(lastSegment().from.x, lastSegment().to.x);
    // With dx = 6 and dy = 5 the horizontal part wins, so the band lies flat.
    DragOrthoLine(w, 12, 6, 5);
    EXPECT_EQ(lastSegment().from.y, lastSegment().to.y);

    // From the anchor (0, 0), the cursor (10, 0) projects onto the 45 degree line at 10·cos 45° =
    // 7.07 along it, which is the foot (5, 5).
    w.ConstructionAngle = std::numbers::pi / 4;
    DragConstructionLine(w, 9, 0, 0);
    DragConstructionLine(w, 12, 10, 0);
    const ScreenPoint foot = WorldToScreen(w, 5, 5);
    EXPECT_EQ(lastSegment().to, (CanvasPoint{static_cast<int>(foot.x), static_cast<int>(foot.y)}));
    EXPECT_EQ(lastSegment().mode, PenMode::NotXor);
    EXPECT_EQ(lastSegment().colour, Colour::Red);
}

TEST(RubberBands, CollinearThreePointCircleShowsNothingAndLeavesNoStrayCircle)
{
    Scene s(0);
    const QImage base = s.Picture();
    DragThreePointArc(s.w, 1, -20, 0);
    // With the points (-20, 0) and (20, 0), every cursor position on y = 0 is collinear with them,
    // so no circle exists.
    DragThreePointArc(s.w, 10, 20, 0); // the cursor on the second point
    EXPECT_EQ(s.Picture(), base);
    s.MoveTo(0, 0); // on the line through both points
    EXPECT_EQ(s.Picture(), base);
    // A cursor off the line gives three non-collinear points, so a circle is drawn.
    s.MoveTo(0, 15);
    EXPECT_NE(s.Picture(), base);
    // Back on y = 0: the previous circle must be erased and none drawn in its place.
    s.MoveTo(40, 0);
    EXPECT_EQ(s.Picture(), base);
    EndDrag(s.w);
    EXPECT_EQ(s.Picture(), base);
}

TEST(RubberBands, InterruptingBoxSuspendsTheBandAndGivesItBackAsItself)
{
    struct Case {
        const char* name;
        int kind;
        std::function<void(Scene&)> start;
    };
    const std::vector<Case> cases = {
        {"line", DragKindLine, [](Scene& s) { DragLine(s.w, 9, -20, -10); }},
        {"fixed circle", DragKindFixedCircle, [](Scene& s) { DragFixedCircle(s.w, 9, 6, -20, -10); }},
        {"symbol", DragKindSymbol, [](Scene& s) { DragSymbol(s.w, 9, s.symbol, 0, 0); }},
        {"arrow", DragKindArrow, [](Scene& s) { DragArrow(s.w, 9, s.arrow, -20, -30); }},
    };
    for (int screenColor : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (screenColor ? " dark" : " light"));
            Scene s(screenColor);
            const QImage base = s.Picture();
            c.start(s);
            s.MoveTo(12, 8);
            const QImage withBand = s.Picture();

            // Suspending erases the band and moves its kind from DragKind to SuspendedDragKind, so
            // MoveDrag no longer moves it.
            SuspendDrag(s.w);
            EXPECT_EQ(s.Picture(), base);
            EXPECT_EQ(s.w.DragKind, 0);
            EXPECT_EQ(s.w.SuspendedDragKind, c.kind);

            // The interrupting box keeps its kind in InterruptDragKind, so moves go to the box
            // while the suspended band stays untouched.
            DragBoxInterrupt(s.w, 9, 5, 5);
            EXPECT_EQ(s.w.InterruptDragKind, DragKindBox);
            s.MoveTo(30, 25); // moves the box, not the suspended band
            EXPECT_NE(s.Picture(), base);
            EraseInterruptBox(s.w);
            EXPECT_EQ(s.w.InterruptDragKind, 0);
            EXPECT_EQ(s.Picture(), base);

            // ResumeDrag redraws the band at the current input point; putting it back at (12, 8)
            // lets the picture match the one taken before suspending.
            s.w.InputX = 12; // the current point when the interrupting function ends
            s.w.InputY = 8;
            ResumeDrag(s.w);
            EXPECT_EQ(s.w.DragKind, c.kind);
            EXPECT_EQ(s.w.SuspendedDragKind, 0);
            EXPECT_EQ(s.Picture(), withBand);
            EndDrag(s.w);
            EXPECT_EQ(s.Picture(), base);
        }
    }
}

TEST(RubberBands, EndDragWithoutBandOnlyResetsThePenMode)
{
    ScopedServices scoped;
    ResetCommandStates();
    DrawingView w{1000, 299};
    RecordingCanvas canvas;
    w.canvas = &canvas;
    // The canvas starts in XOR so the test can see EndDrag set it back to copy mode.
    canvas.SetPenMode(PenMode::Xor);
    EndDrag(w);
    EXPECT_TRUE(canvas.ops.empty());
    EXPECT_EQ(canvas.GetPenMode(), PenMode::Copy);
    // Suspending and resuming with no band active must draw nothing either.
    SuspendDrag(w);
    ResumeDrag(w);
    EXPECT_TRUE(canvas.ops.empty());
}

} // namespace
