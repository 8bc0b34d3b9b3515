// Picking: the tolerance, the filters, candidates and their cycling, the flash, Ctrl+click
// intersections, snap points, the box test, candidate solutions and trim/extend in place.
#include "ViewFixture.h"

#include "model/Geometry.h"
#include "view/Colours.h"
#include "view/Picking.h"
#include "view/Snap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The flash colour: a picked element is first drawn in it, then drawn again in its own colour.
constexpr Rgb kYellow{255, 255, 0};
// The flash colour used instead of yellow when the picked element lies on a page other than the
// current one, page 0.
constexpr Rgb kOlive{128, 128, 0};

// The colours in which whole figures were drawn, in order (one per pen colour change).
std::vector<Rgb> DrawColours(const RecordingCanvas& c)
{
    // Consecutive ops of one colour collapse into one entry, so ops drawn yellow, yellow, black
    // give {yellow, black}. MoveTo ops draw nothing, so they are skipped and never start a new
    // entry.
    std::vector<Rgb> out;
    for (const CanvasOp& op : c.ops) {
        if (op.kind == CanvasOp::MoveTo) continue;
        if (out.empty() || !(out.back() == op.colour)) out.push_back(op.colour);
    }
    return out;
}

// The tolerance is in world units and scales inversely with ViewScale: doubling the scale halves
// 4.48 to 2.24. The later distance cases lean on the 4.48 at the fixture's default scale.
TEST(PickTolerance, SixteenPixelsAtTheScale)
{
    ViewFixture f;
    EXPECT_NEAR(PickTolerance(f.view), 4.48, 1e-12);
    f.view.ViewScale = 2.0;
    EXPECT_NEAR(PickTolerance(f.view), 2.24, 1e-12);
}

// The line lies on y = 0, so a click 4.0 above it is inside the 4.48 tolerance. The element is
// flashed: drawn yellow, a 350 wait, then drawn in its own colour, with no beep and no candidate
// list.
TEST(PickEntity, OneElementIsPickedAndFlashed)
{
    ViewFixture f;
    f.view.PickMask = PickLine;
    const EntitySlot line = f.Line(-50, 0, 50, 0);
    EXPECT_EQ(PickEntity(f.view, 10, 4.0), 1);
    EXPECT_EQ(f.view.PickedEntity, line);
    EXPECT_EQ(f.waits, std::vector<int>{350});
    EXPECT_EQ(DrawColours(f.canvas), (std::vector<Rgb>{kYellow, EntityColor(f.view, line)}));
    EXPECT_EQ(f.services.beeps, 0);
    EXPECT_EQ(f.view.CandidatesOffered, 0);
    // Just beyond the tolerance: a beep and nothing picked.
    f.view.PickedEntity = -1;
    // 4.49 is just past the 4.48 tolerance: nothing is picked, PickedEntity keeps -1 and one beep
    // sounds.
    EXPECT_EQ(PickEntity(f.view, 10, 4.49), 0);
    EXPECT_EQ(f.view.PickedEntity, -1);
    EXPECT_EQ(f.services.beeps, 1);
}

TEST(PickEntity, FiltersByMaskPageStateAndEditedElement)
{
    // Each case starts from a fresh fixture with one line at slot 0 and changes a single filter
    // against the "plain" case: the mask, the element's page, whether that page is shown, the
    // state word, or whether it is the edited element.
    struct Case {
        const char* what;
        std::int32_t mask;
        int page;          // page of the element
        bool pageShown;    // PageShown of that page
        EntityState state; // state word
        bool edited;
        int picked;
    } cases[] = {
        {"plain", PickLine, 0, true, StateShown, false, 1},
        {"mask without lines", PickCircle, 0, true, StateShown, false, 0},
        {"other shown page", PickLine, 2, true, StateShown, false, 1},
        {"other page, current page only", PickLine | PickCurrentPageOnly, 2, true, StateShown, false, 0},
        {"page not shown", PickLine, 2, false, StateShown, false, 0},
        {"not shown when last drawn", PickLine, 0, true, 0, false, 0},
        {"deleted", PickLine, 0, true, StateShown | StateDeleted, false, 0},
        {"being moved", PickLine, 0, true, StateShown, true, 0},
    };
    for (const Case& c : cases) {
        ViewFixture f;
        f.view.PickMask = c.mask;
        const EntitySlot line = f.Line(-50, 0, 50, 0);
        SetHeaderPage(f.view.EntityHeaders[0], static_cast<std::uint8_t>(c.page));
        // PageShown is indexed by page number, so this switches the visibility of the element's
        // own page, not of page 0.
        f.view.PageShown[static_cast<std::size_t>(c.page)] = c.pageShown ? 1 : 0;
        f.view.EntityStates[0] = c.state;
        if (c.edited) f.view.EditedEntity = line;
        EXPECT_EQ(PickEntity(f.view, 0, 1), c.picked) << c.what;
        EXPECT_EQ(f.services.beeps, c.picked ? 0 : 1) << c.what;
        // A pick on another page is flashed in olive rather than yellow.
        if (c.picked && c.page != 0) {
            EXPECT_EQ(DrawColours(f.canvas).front(), kOlive) << c.what;
        }
    }
}

TEST(PickEntity, DistanceRulesByKind)
{
    struct Case {
        const char* what;
        double x, y; // the click
        int picked;
    } cases[] = {
        // A point at (0, 0): it must lie in the pick box and within T (4.48).
        {"point inside", 3.0, 3.0, 1},
        {"point in the box corner, farther than T", 4.0, 4.0, 0},
    };
    for (const Case& c : cases) {
        ViewFixture f;
        f.view.PickMask = PickPoint;
        f.Point(0, 0);
        EXPECT_EQ(PickEntity(f.view, c.x, c.y), c.picked) << c.what;
    }

    // Circle: the distance to the rim; arc: only near its rim and its span.
    ViewFixture f;
    f.view.PickMask = PickCircle | PickArc;
    const EntitySlot circle = f.Circle(0, 0, 20);
    // (23, 0) lies 3 outside a rim of radius 20, inside the tolerance.
    ASSERT_EQ(PickEntity(f.view, 23, 0), 1);
    EXPECT_EQ(f.view.PickedEntity, circle);
    EXPECT_EQ(PickEntity(f.view, 0, 0), 0); // the centre is 20 from the rim
    const EntitySlot arc = f.Arc(100, 0, 20, 0, kHalfPi);
    // (114, 14) lies about 19.8 from the centre (100, 0), so 0.2 from the rim, at 45 degrees,
    // inside the span 0..pi/2.
    ASSERT_EQ(PickEntity(f.view, 100 + 14, 14), 1);
    EXPECT_EQ(f.view.PickedEntity, arc);
    // (80, -2) lies about 20.1 from the centre, close enough to the rim, but at about 186 degrees,
    // outside the span 0..pi/2.
    EXPECT_EQ(PickEntity(f.view, 100 - 20, -2), 0); // on the circle, outside the span
}

TEST(PickEntity, NearParallelLinesAreOfferedNearestFirstAndCycle)
{
    ViewFixture f;
    f.view.PickMask = PickLine;
    const EntitySlot lower = f.Line(-50, 0, 50, 0);
    const EntitySlot upper = f.Line(-50, 1, 50, 1);
    std::vector<int> cursors;
    f.view.CursorChanged = [&](int c) { cursors.push_back(c); };

    // The click is 0.7 from the lower line and 0.3 from the upper one, both inside the tolerance.
    // Several hits give no event and no beep; instead a candidate list is offered, sorted nearest
    // first. LastCandidate is the index of the last entry, so two candidates give 1.
    EXPECT_EQ(PickEntity(f.view, 0, 0.7), 0); // several: no event
    EXPECT_EQ(f.services.beeps, 0);
    EXPECT_EQ(f.view.CandidatesOffered, 1);
    EXPECT_EQ(f.view.LastCandidate, 1);
    EXPECT_EQ(f.view.CurrentCandidate, 0);
    EXPECT_EQ(f.view.Candidates[0], upper); // 0.3 away
    EXPECT_EQ(f.view.Candidates[1], lower);
    // While candidates are offered, the cursor switches to the help cursor. The current candidate
    // is drawn yellow without the flash wait.
    EXPECT_EQ(cursors, std::vector<int>{CursorHelp});
    EXPECT_TRUE(f.waits.empty());
    EXPECT_EQ(DrawColours(f.canvas), std::vector<Rgb>{kYellow});

    NextCandidate(f.view);
    EXPECT_EQ(f.view.CurrentCandidate, 1);
    EXPECT_EQ(f.services.beeps, 0);
    // Stepping past LastCandidate returns to index 0 and beeps.
    NextCandidate(f.view); // wraps to the first with a beep
    EXPECT_EQ(f.view.CurrentCandidate, 0);
    EXPECT_EQ(f.services.beeps, 1);

    f.canvas.Clear();
    // Accepting takes the current candidate, index 0, which is the upper line. It closes the list,
    // restores the default cursor and draws the element in its own colour.
    AcceptCandidate(f.view);
    EXPECT_EQ(f.view.PickedEntity, upper);
    EXPECT_EQ(f.view.CandidatesOffered, 0);
    EXPECT_EQ(cursors.back(), CursorDefault);
    EXPECT_EQ(DrawColours(f.canvas), std::vector<Rgb>{EntityColor(f.view, upper)});
}

TEST(PickEntity, EqualDistancesKeepSlotOrderAndTheScanStopsAt128)
{
    ViewFixture f;
    f.view.PickMask = PickPoint;
    // Points alternate between y = 1 and y = -1, so every one lies 1 from the click at the origin.
    // The tie keeps slot order, and only 128 candidates (indices 0..127) are gathered out of 130.
    for (int i = 0; i < 130; ++i) f.Point(0, i % 2 ? 1.0 : -1.0);
    EXPECT_EQ(PickEntity(f.view, 0, 0), 0);
    EXPECT_EQ(f.view.LastCandidate, 127);
    for (int i = 0; i < 128; ++i) EXPECT_EQ(f.view.Candidates[static_cast<std::size_t>(i)], i);
    // Esc takes the highlighted candidate without an event.
    CancelCandidates(f.view);
    EXPECT_EQ(f.view.PickedEntity, 0);
    EXPECT_EQ(f.view.CandidatesOffered, 0);
}

TEST(PickEntity, ChainsAreCandidatesByTheirFirstSlot)
{
    ViewFixture f;
    f.view.PickMask = PickCurve | PickHatch;
    f.Point(0, 0); // not pickable with this mask
    // A chain is a head slot whose header holds count 2 and chain 1, followed by a tail slot. The
    // click lands near the tail's point, yet the head slot is reported as the pick.
    EntityHeader h = MakeHeader(KindCurve, 0, 0, 0, false);
    SetHeaderCount(h, 2);
    SetHeaderChain(h, 1);
    EntityBody b;
    SetBodyFloat(b, 0, 100.0f);
    SetBodyFloat(b, 4, 110.0f);
    const EntitySlot curve = f.Raw(h, b);
    EntityHeader tail = MakeHeader(KindCurve, 0, 0, 0, false);
    SetHeaderCount(tail, 1);
    EntityBody tb;
    SetBodyFloat(tb, 0, 200.0f);
    f.Raw(tail, tb);
    EXPECT_EQ(PickEntity(f.view, 201, 1), 1); // near the second slot's point
    EXPECT_EQ(f.view.PickedEntity, curve);

    // Without the curve bit the whole chain is skipped, the scan goes on after it.
    f.view.PickMask = PickLine;
    const EntitySlot line = f.Line(195, -5, 205, -5);
    EXPECT_EQ(PickEntity(f.view, 201, -3), 1);
    EXPECT_EQ(f.view.PickedEntity, line);
}

TEST(PickEntity, DimensionsAndNotesByTheirFirstPoint)
{
    ViewFixture f;
    EntityBody b;
    SetBodyFloat(b, 0, 30.0f);
    SetBodyFloat(b, 4, 40.0f);
    const EntitySlot dim = f.Raw(MakeHeader(KindLinearDim, 0, 0, 0, false), b);
    // The dimension's first point (30, 40) is sqrt(2) from the click. The annotation bit alone
    // does not select dimensions, so only PickDimension picks it.
    f.view.PickMask = PickAnnotation;
    EXPECT_EQ(PickEntity(f.view, 31, 41), 0);
    f.view.PickMask = PickDimension;
    EXPECT_EQ(PickEntity(f.view, 31, 41), 1);
    EXPECT_EQ(f.view.PickedEntity, dim);
}

TEST(PickIntersection, NeedsTwoElementsThatMeet)
{
    struct Case {
        const char* what;
        int figures; // 1 a single line, 2 crossing lines, 3 parallel lines, 4 line and circle
        double x, y;
        int result;
        double ix, iy;
    } cases[] = {
        {"a single line", 1, 0, 0, 0, 0, 0},
        // The lines (0,0)-(10,0) and (14,-10)-(14,-2): their crossing (14, 0) lies beyond both ends.
        {"crossing beyond the ends", 2, 12, -1, 1, 14, 0},
        {"parallel lines", 3, 0, 0.5, 0, 0, 0},
        // The line y = 0 and the circle of radius 5 at the origin: of (-5, 0) and (5, 0) the one
        // nearer the click.
        {"line and circle", 4, 4, 1, 1, 5, 0},
    };
    for (const Case& c : cases) {
        ViewFixture f;
        // The mask is 0, yet the intersection is still found, because PickIntersection does not
        // consult it. The result goes to InputX and InputY. On failure they keep the -99 set
        // below, and a beep sounds.
        f.view.PickMask = 0; // the pick mask does not apply
        switch (c.figures) {
        case 1: f.Line(-10, 0, 10, 0); break;
        case 2:
            f.Line(0, 0, 10, 0);
            f.Line(14, -10, 14, -2);
            break;
        case 3:
            f.Line(-10, 0, 10, 0);
            f.Line(-10, 1, 10, 1);
            break;
        case 4:
            f.Circle(0, 0, 5);
            f.Line(-10, 0, 10, 0);
            break;
        }
        // -99 marks "not written", checked in the failure branch.
        f.view.InputX = f.view.InputY = -99;
        EXPECT_EQ(PickIntersection(f.view, c.x, c.y), c.result) << c.what;
        EXPECT_EQ(f.services.beeps, c.result ? 0 : 1) << c.what;
        if (c.result) {
            EXPECT_NEAR(f.view.InputX, c.ix, 1e-9) << c.what;
            EXPECT_NEAR(f.view.InputY, c.iy, 1e-9) << c.what;
        } else {
            EXPECT_EQ(f.view.InputX, -99) << c.what;
        }
    }
}

TEST(PickIntersection, TriesTheNextNearestWhenTheNearestPairMisses)
{
    ViewFixture f;
    // From the click (1, 0.5) the lines are 0.5, 1.5 and 2 away. The nearest pair is parallel and
    // has no crossing, so the next nearest line is tried with the nearest one and meets it at (3,
    // 0).
    f.Line(-10, 0, 10, 0);   // nearest
    f.Line(-10, 2, 10, 2);   // parallel to it
    f.Line(3, -10, 3, 10);   // crosses it at (3, 0)
    EXPECT_EQ(PickIntersection(f.view, 1, 0.5), 1);
    EXPECT_NEAR(f.view.InputX, 3, 1e-9);
    EXPECT_NEAR(f.view.InputY, 0, 1e-9);
}

TEST(EntitySnapPoint, CharacteristicPointByKind)
{
    struct Case {
        const char* what;
        int kind; // 0 point, 1 line, 2 circle, 3 arc, 16 dimension
        bool shift;
        double inputX, inputY;
        double x, y;
    } cases[] = {
        {"point", 0, false, 0, 0, 5, 6},
        {"line, nearer the start", 1, false, -9, 0, -10, 0},
        {"line, nearer the end", 1, false, 9, 0, 10, 4},
        {"line, a tie takes the end", 1, false, 0, 2, 10, 4},
        {"line with Shift: midpoint", 1, true, -9, 0, 0, 2},
        {"circle: centre", 2, false, 100, 100, 1, 2},
        {"arc, nearer the end", 3, false, 0, 20, 0, 10},
        {"arc, a tie takes the start", 3, false, 5, 0, 0, -10},
        {"arc with Shift: centre", 3, true, 10, 0, 0, 0},
        {"dimension: unchanged", 16, false, 0, 0, -7, -7},
    };
    for (const Case& c : cases) {
        ViewFixture f;
        EntitySlot slot = -1;
        switch (c.kind) {
        case 0: slot = f.Point(5, 6); break;
        case 1: slot = f.Line(-10, 0, 10, 4); break;
        case 2: slot = f.Circle(1, 2, 3); break;
        case 3: slot = f.Arc(0, 0, 10, -kHalfPi, kHalfPi); break;
        default: slot = f.Raw(MakeHeader(KindLinearDim, 0, 0, 0, false), EntityBody{}); break;
        }
        f.view.PickedEntity = slot;
        f.view.InputX = c.inputX;
        f.view.InputY = c.inputY;
        f.view.ShiftHeld = c.shift;
        // x and y start at -7 so that a kind without a snap point, such as the dimension, shows up
        // as left unchanged.
        double x = -7, y = -7;
        EntitySnapPoint(f.view, x, y);
        EXPECT_NEAR(x, c.x, 1e-12) << c.what;
        EXPECT_NEAR(y, c.y, 1e-12) << c.what;
    }
}

TEST(SegmentTouchesBox, AnyPartInsideCounts)
{
    // Top is greater than bottom: the box spans y 0..10 with y growing upward.
    const WorldBox box{0, 10, 10, 0}; // left, top, right, bottom
    struct Case {
        double x1, y1, x2, y2;
        int touches;
    } cases[] = {
        {2, 2, 3, 3, 1},       // inside
        {-5, 5, 15, 5, 1},     // across
        {-5, -5, -1, 20, 0},   // left of it
        {-5, 5, 5, -5, 1},     // through the lower left corner point
        {-5, 6, 6, -5, 1},     // cuts the lower left corner
        {-5, 3, 3, -5, 0},     // passes the corner outside
        {10, 10, 20, 20, 1},   // touches the corner (edges count as inside)
        {5, 15, 5, 10, 1},     // ends on the top edge
        {11, -1, 20, 20, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegmentTouchesBox(c.x1, c.y1, c.x2, c.y2, box), c.touches) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

TEST(PickOutcode, AgainstTheLastPickBox)
{
    ViewFixture f;
    f.view.PickMask = PickLine;
    // The pick leaves a box around (0, 0) of half-size about the 4.48 tolerance, and the outcodes
    // are taken against that box. -5 lies outside it on both axes. Each side outside sets its own
    // bit, so left and above give 9, right and below give 6.
    PickEntity(f.view, 0, 0);
    EXPECT_EQ(PickOutcode(f.view, 0, 0), 0);
    EXPECT_EQ(PickOutcode(f.view, -5, 5), 9);
    EXPECT_EQ(PickOutcode(f.view, 5, -5), 6);
}

TEST(CandidateSolutions, AtMostEightDrawnInTheInvertingPen)
{
    for (int dark : {0, 1}) {
        ViewFixture f;
        Settings().ScreenColor = dark;
        // Nine candidates of alternating kinds are added, but only eight are kept. The eight kept
        // are four of each kind, drawn as four arcs and four segments.
        for (int i = 0; i < 9; ++i) AddCandidate(f.view, i % 2 ? 2 : 1, i, 0, i + 5, 5);
        EXPECT_EQ(f.view.SolutionCount, 8);
        DrawCandidates(f.view);
        EXPECT_EQ(f.canvas.Count(CanvasOp::Arc), 4);
        EXPECT_EQ(f.canvas.Segments().size(), 4u);
        for (const CanvasOp& op : f.canvas.ops) {
            if (op.kind == CanvasOp::MoveTo) continue;
            // The pen inverts against the background: Xor on a dark screen, NotXor on a light one,
            // always red. Clearing the candidates returns the canvas to Copy mode.
            EXPECT_EQ(op.mode, dark ? PenMode::Xor : PenMode::NotXor);
            EXPECT_EQ(op.colour, (Rgb{255, 0, 0}));
        }
        ClearCandidates(f.view);
        EXPECT_EQ(f.view.SolutionCount, 0);
        EXPECT_EQ(f.canvas.GetPenMode(), PenMode::Copy);
    }
}

// Returns the body by value. The reference bound to the result at the check below keeps that
// temporary alive for the loop body.
EntityBody LineBody(const DrawingView& v, EntitySlot s) { return v.EntityBodies[static_cast<std::size_t>(s)]; }

TEST(TrimOrExtendLine, CutsExtendsOrLeavesTooShortLinesAlone)
{
    struct Case {
        const char* what;
        double qx, qy, px, py;
        double x1, y1, x2, y2;
    } cases[] = {
        {"cut, keep the end side", 8, 1, 5, 0, 5, 0, 10, 0},
        {"cut, keep the start side", 1, 1, 5, 0, 0, 0, 5, 0},
        {"extend the end", 0, 0, 15, 0, 0, 0, 15, 0},
        {"extend the start", 0, 0, -4, 0, -4, 0, 10, 0},
        // Cutting so that less than 0.00005 would remain: unchanged.
        {"below the tolerance", 0, 0, 0.00004, 0, 0, 0, 10, 0},
    };
    for (const Case& c : cases) {
        ViewFixture f;
        const EntitySlot line = f.Line(0, 0, 10, 0);
        // The untouched tail of the body travels with it.
        EntityBody body = LineBody(f.view, line);
        // 1234 is written only into the body passed in; after a change it appears in the stored
        // body, which shows the passed body is what gets written back.
        SetBodyInt32(body, 40, 1234);
        EXPECT_EQ(TrimOrExtendLine(f.view, line, c.qx, c.qy, c.px, c.py, body), 1) << c.what;
        const EntityBody& now = LineBody(f.view, line);
        EXPECT_NEAR(BodyDouble(now, 0), c.x1, 1e-12) << c.what;
        EXPECT_NEAR(BodyDouble(now, 8), c.y1, 1e-12) << c.what;
        EXPECT_NEAR(BodyDouble(now, 16), c.x2, 1e-12) << c.what;
        EXPECT_NEAR(BodyDouble(now, 24), c.y2, 1e-12) << c.what;
        const bool changed = std::string(c.what) != "below the tolerance";
        EXPECT_EQ(BodyInt32(now, 40), changed ? 1234 : 0) << c.what;
        // Taken off by painting its box again from the drawing (the background first), then drawn
        // in its own colour.
        const std::vector<Rgb> colours = DrawColours(f.canvas);
        ASSERT_GE(colours.size(), 2u) << c.what;
        // The old line is removed by repainting its box from the drawing, starting with the white
        // background, and is then redrawn in its own colour.
        EXPECT_EQ(colours.front(), (Rgb{255, 255, 255})) << c.what;
        EXPECT_EQ(colours.back(), EntityColor(f.view, line)) << c.what;
    }
}

TEST(TrimOrExtendArc, CutsExtendsAndKeepsAHundredthOfADegree)
{
    const double deg = kDegreesToRadians;
    struct Case {
        const char* what;
        bool circle;
        double start, end; // the arc (ignored for a circle)
        // Angles are placed on the radius-10 circle. Offsets 24 and 32 of the arc body hold the
        // start and end angles in radians.
        double qAngle, rAngle, pAngle;
        double newStart, newEnd;
    } cases[] = {
        {"cut, keep start..a", false, 0, 90 * deg, 10 * deg, 0, 45 * deg, 0, 45 * deg},
        {"cut, keep a..end", false, 0, 90 * deg, 80 * deg, 0, 45 * deg, 45 * deg, 90 * deg},
        {"extend the end", false, 0, 90 * deg, 0, 80 * deg, 120 * deg, 0, 120 * deg},
        {"extend the start past 0", false, 10 * deg, 90 * deg, 0, 20 * deg, 350 * deg, -10 * deg, 90 * deg},
        {"extend the end past 0", false, 270 * deg, 350 * deg, 0, 340 * deg, 20 * deg, -90 * deg, 20 * deg},
        {"a circle becomes an arc", true, 0, 0, 30 * deg, 0, 90 * deg, 0, 90 * deg},
    };
    for (const Case& c : cases) {
        ViewFixture f;
        const EntitySlot slot = c.circle ? f.Circle(0, 0, 10) : f.Arc(0, 0, 10, c.start, c.end);
        auto at = [](double a) { return std::pair{10 * std::cos(a), 10 * std::sin(a)}; };
        const auto [qx, qy] = at(c.qAngle);
        const auto [rx, ry] = at(c.rAngle);
        const auto [px, py] = at(c.pAngle);
        EXPECT_EQ(TrimOrExtendArc(f.view, slot, qx, qy, rx, ry, px, py, f.view.EntityBodies[static_cast<std::size_t>(slot)]), 1)
            << c.what;
        const EntityBody& now = f.view.EntityBodies[static_cast<std::size_t>(slot)];
        EXPECT_EQ(HeaderKind(f.view.EntityHeaders[static_cast<std::size_t>(slot)]), KindArc) << c.what;
        EXPECT_NEAR(BodyDouble(now, 24), c.newStart, 1e-9) << c.what;
        EXPECT_NEAR(BodyDouble(now, 32), c.newEnd, 1e-9) << c.what;
    }
}

TEST(TrimOrExtendArc, CoincidingAnglesLeaveAHundredthOfADegree)
{
    ViewFixture f;
    // Extending the start of the arc 10°..90° to its own end direction.
    const EntitySlot slot = f.Arc(0, 0, 10, 10 * kDegreesToRadians, kHalfPi);
    const double rx = 10 * std::cos(10 * kDegreesToRadians), ry = 10 * std::sin(10 * kDegreesToRadians);
    // r marks the start (10 degrees) and p the end direction (90 degrees), so the new start
    // coincides with the end. The end is then pushed 0.01 degree past the start, so the arc is
    // never empty.
    TrimOrExtendArc(f.view, slot, 0, 0, rx, ry, 0, 10, f.view.EntityBodies[static_cast<std::size_t>(slot)]);
    const EntityBody& now = f.view.EntityBodies[static_cast<std::size_t>(slot)];
    // a = 90° lies on the arc's end, not strictly inside: the start moves there.
    EXPECT_NEAR(BodyDouble(now, 24), kHalfPi, 1e-12);
    EXPECT_NEAR(BodyDouble(now, 32) - BodyDouble(now, 24), 0.01 * kDegreesToRadians, 1e-12);
}

TEST(DrawAddedEntity, AddFunctionsDrawAtOnceAndKeepTheShownBit)
{
    ViewFixture f;
    // Passing true draws each line at once. The line inside the view gets StateShown and is the
    // one black segment drawn in Copy mode. The line at x = 1000 lies outside the view, draws
    // nothing and keeps the bit clear.
    const EntitySlot in = AddLine(f.view, true, -10, 0, 10, 0);
    const EntitySlot out = AddLine(f.view, true, 1000, 0, 1010, 0);
    EXPECT_NE(f.view.EntityStates[static_cast<std::size_t>(in)] & StateShown, 0u);
    EXPECT_EQ(f.view.EntityStates[static_cast<std::size_t>(out)] & StateShown, 0u);
    ASSERT_EQ(f.canvas.Segments().size(), 1u);
    EXPECT_EQ(f.canvas.Segments()[0].colour, (Rgb{0, 0, 0}));
    EXPECT_EQ(f.canvas.Segments()[0].mode, PenMode::Copy);
}

} // namespace
