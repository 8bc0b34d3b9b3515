#include "cam/CompensatedToolPath.h"

#include "drafting/RecordGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Moves = std::vector<ContourRecord>;

// A 60 x 40 rectangle from S on its bottom edge, travelled clockwise (the outside on the left).
Moves RectangleFrom(double sx)
{
    return {LineRecord(sx, 0, 0, 0), LineRecord(0, 0, 0, 40), LineRecord(0, 40, 60, 40), LineRecord(60, 40, 60, 0),
            LineRecord(60, 0, sx, 0)};
}

Moves With(Moves head, const Moves& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Straight in along y = h (leftwards) onto a circle of radius 12 about the origin, then once round it
// counter-clockwise: the tool runs inside on the left.
Moves InCircle12(double h)
{
    const double x = -std::sqrt(144 - h * h), from = std::atan2(h, x) + 2 * M_PI;
    return {LineRecord(10, h, x, h), {ContourArcCcw, -1, -1, 0, 0, 12, from, from + 2 * M_PI}};
}

bool Near(WorldPoint p, double x, double y) { return std::hypot(p.x - x, p.y - y) < 1e-9; }

} // namespace

// Programs that LinuxCNC's rs274 refuses, and where.
TEST(CompensatedToolPath, WhereTheControlStops)
{
    using F = ControlFault;
    const struct {
        const char* what;
        WorldPoint from;
        Moves moves;
        bool left;
        F fault;
        int move;
    } cases[] = {
        // Straight in 3 from a corner: the first edge, set off, would have to run backwards.
        {"near a corner", {3, -6}, With({LineRecord(3, -6, 3, 0)}, RectangleFrom(3)), true, F::CornerUnreached, 1},
        {"far from it", {30, -6}, With({LineRecord(30, -6, 30, 0)}, RectangleFrom(30)), true, F::None, -1},
        {"entry as long as the radius", {30, -5}, With({LineRecord(30, -5, 30, 0)}, RectangleFrom(30)), true,
         F::EntryTooShort, 0},
        // Inside a circle of radius 6 with a tool of radius 5: the entry, set off, misses the arc.
        {"circle r6", {0.3, 0}, {LineRecord(0.3, 0, 6, 0), {ContourArcCcw, -1, -1, 0, 0, 6, 0, 2 * M_PI}}, true,
         F::CornerUnreached, 1},
        {"circle r4", {-2, 0}, {LineRecord(-2, 0, 4, 0), {ContourArcCcw, -1, -1, 0, 0, 4, 0, 2 * M_PI}}, true,
         F::ArcInsideTool, 1},
        // Inside a circle of radius 12, the entry 2 below its centre: set off, it only touches the
        // arc set off (radius 7), and the control stops. It takes the corner once they cross, by
        // 0.005 as by 0.00001 (rs274, the entry 1.99999 below).
        {"circle r12, entry touching", {10, -2}, InCircle12(-2), true, F::CornerUnreached, 1},
        {"circle r12, entry crossing by 0.005", {10, -1.995}, InCircle12(-1.995), true, F::None, -1},
        {"circle r12, entry crossing", {10, -1.95}, InCircle12(-1.95), true, F::None, -1},
    };
    for (const auto& c : cases) {
        const ControlRun run = ControlToolPath(c.from, c.moves, c.left, 5, c.from);
        EXPECT_EQ(run.fault, c.fault) << c.what;
        EXPECT_EQ(run.faultMove, c.move) << c.what;
    }
}

TEST(CompensatedToolPath, TheToolCentrePath)
{
    // Straight in square to the bottom edge: the tool meets the edge set off r past S (a cusp of
    // the edge stays uncut), rounds the convex corners and comes back r short of S, then leaves.
    const WorldPoint a{30, -10};
    const ControlRun run = ControlToolPath(a, With({LineRecord(30, -10, 30, 0)}, RectangleFrom(30)), true, 5, a);
    ASSERT_EQ(run.fault, ControlFault::None);
    EXPECT_TRUE(Near(run.ends[0], 25, -5));
    EXPECT_TRUE(Near(run.starts[2], -5, 0)); // after the arc round (0, 0)
    EXPECT_TRUE(Near(run.ends[5], 30, -5));
    EXPECT_EQ(run.path.size(), 11u); // the entry, 5 edges, 4 corner arcs and the way back
    EXPECT_EQ(run.moveOf.back(), 6);
    EXPECT_NEAR(RecordsDistance(std::vector(run.path.begin() + 1, run.path.end() - 1), RectangleFrom(30)), 5, 1e-9);
    // On the right of the travel the tool runs inside.
    const ControlRun inside = ControlToolPath(a, With({LineRecord(30, -10, 30, 0)}, RectangleFrom(30)), false, 5, a);
    ASSERT_EQ(inside.fault, ControlFault::None);
    EXPECT_TRUE(Near(inside.ends[5], 30, 5));
}

// A 30-degree lead-in arc onto (20, 0) from an approach point d below it, the edge then run to the
// left: centre a quarter of the way up, radius 0.75 d; the tool of radius 5 on the left. Below 11.9
// the entry line, set off, passes wide of the arc's set-off circle. Up to about 15 it meets that
// circle past the tool's place at S, and the tool goes nearly once round it (as rs274 does: at 12
// it runs straight to (16.8739, -6.5045), then 308.6 degrees about (20, -9) to (20, -5)).
TEST(CompensatedToolPath, LeadInArcs)
{
    const struct {
        double d;
        bool taken;
        double sweep; // of the tool's arc, degrees
    } cases[] = {{7, false, 0}, {11.8, false, 0}, {12, true, 308.6}, {20, true, 4.72}};
    for (const auto& c : cases) {
        const double d = c.d, rho = 0.375 * d, cy = -0.75 * d, p3x = 20 + rho, p3y = cy + std::sqrt(3.0) * rho;
        const Moves moves{LineRecord(20, -d, p3x, p3y), ArcRecord(20, cy, 0.75 * d, p3x, p3y, 20, 0, true),
                          LineRecord(20, 0, -10, 0)};
        const ControlRun run = ControlToolPath({20, -d}, moves, true, 5, {-10, -d});
        EXPECT_EQ(run.fault == ControlFault::None, c.taken) << d;
        if (!c.taken) continue;
        EXPECT_TRUE(Near(run.ends[1], 20, -5)) << d;
        ASSERT_EQ(run.path[1].kind, ContourArcCcw);
        EXPECT_NEAR((run.path[1].g5 - run.path[1].g4) * 180 / M_PI, c.sweep, 0.1) << d;
        EXPECT_TRUE(Near(run.ends[2], -10, -5)) << d;
    }
}

// Along y = 0 to (10, 0), then clockwise round an arc of radius 6 whose start turns `kink` to the
// left of the line, and off at a convex corner, the tool of radius 3 on the right, inside the arc.
// The control runs straight into the arc: the tool starts it r below (10, 0), round the arc before
// its programmed start by about the kink, and at the corner fixes its end where it stands. rs274
// (millimetres) stops there once the tool turns more than 0.0254 rad further than programmed: with
// this drawing it runs at a kink of 0.0254 (0.02538 further) and stops at 0.0255 (0.02548 further).
// Where the arc starts past the tool, the tool turns less far and the control runs on.
TEST(CompensatedToolPath, HeldArcStartedBeforeItsStart)
{
    const struct {
        double kink;
        bool taken;
    } cases[] = {{-0.045, true}, {0, true}, {0.02, true}, {0.0254, true}, {0.0255, false}, {0.03, false}, {0.045, false}};
    for (const auto& c : cases) {
        const double radius = 6, cx = 10 + radius * std::sin(c.kink), cy = -radius * std::cos(c.kink);
        const double end = std::atan2(-cy, 10 - cx) - 0.6, ex = cx + radius * std::cos(end), ey = cy + radius * std::sin(end);
        const double away = end - M_PI / 2 + 0.3, fx = ex + 10 * std::cos(away), fy = ey + 10 * std::sin(away);
        const Moves moves{LineRecord(-5, 5, 0, 0), LineRecord(0, 0, 10, 0), ArcRecord(cx, cy, radius, 10, 0, ex, ey, false),
                          LineRecord(ex, ey, fx, fy)};
        const ControlRun run = ControlToolPath({-5, 5}, moves, false, 3, {fx + 5, fy + 5});
        EXPECT_EQ(run.fault, c.taken ? ControlFault::None : ControlFault::CornerUnreached) << c.kink;
        if (!c.taken) {
            EXPECT_EQ(run.faultMove, 2) << c.kink;
        }
    }
}

// Concave kinks just over the corner tolerance between an arc of radius R about the origin and a
// line, the tool of radius 3 on the left (inside a counter-clockwise arc, outside a clockwise
// one): the line leaves the arc's end (R, 0), or comes into its start there, turned `kink` towards
// the tool. The set-off line and set-off circle then pass within R (1 - cos kink) of touching.
// LinuxCNC's rs274 (millimetres), run on these programs, takes every such corner where the two
// meet, down to gaps of 0.0001 mm, and stops only where the tool would have to run back past the
// start of the held move (the smallest arcs inside, at the larger kinks).
TEST(CompensatedToolPath, ConcaveKinksWhereTheSetOffMovesJustMeet)
{
    const struct {
        bool arcFirst, inside;
        double radius, kink;
        bool taken;
    } cases[] = {
        {true, true, 6, 0.051, true},     {true, true, 3.5, 0.06, true},   {true, true, 8, 0.0505, true},
        {true, false, 0.5, 0.055, true},  {true, false, 0.1, 0.06, true},  {true, false, 4, 0.051, true},
        {true, true, 3.02, 0.06, false},  {true, true, 3.2, 0.2, false},   {false, true, 4, 0.0505, true},
        {false, true, 3.05, 0.07, true},  {false, false, 0.1, 0.1, true},  {false, false, 2, 0.0505, true},
        {false, true, 3.02, 0.2, false},
    };
    for (const auto& c : cases) {
        const double r = c.radius, turn = c.inside ? 1 : -1; // the arc's travel: counter-clockwise inside
        const WorldPoint p{r, 0};
        Moves moves;
        WorldPoint from{}, back{};
        if (c.arcFirst) {
            // The arc from -0.6 rad (0.6 inside) to (r, 0), a line into its start, the line out turned.
            const double a0 = -0.6 * turn;
            const WorldPoint p0{r * std::cos(a0), r * std::sin(a0)};
            const double tx = -std::sin(a0) * turn, ty = std::cos(a0) * turn;
            const WorldPoint s{p0.x - 15 * tx, p0.y - 15 * ty};
            from = {s.x - 10 * tx, s.y - 10 * ty};
            const double out = std::atan2(turn, 0) + c.kink;
            const WorldPoint q{p.x + 20 * std::cos(out), p.y + 20 * std::sin(out)};
            back = {q.x + 20 * std::cos(out), q.y + 20 * std::sin(out)};
            moves = {LineRecord(from.x, from.y, s.x, s.y), LineRecord(s.x, s.y, p0.x, p0.y),
                     ArcRecord(0, 0, r, p0.x, p0.y, p.x, p.y, c.inside), LineRecord(p.x, p.y, q.x, q.y)};
        } else {
            // A line turned into the arc's start, the arc on to 0.6 rad, and a tangent line out.
            const double in = std::atan2(turn, 0) - c.kink;
            const WorldPoint s{p.x - 15 * std::cos(in), p.y - 15 * std::sin(in)};
            from = {s.x - 10 * std::cos(in), s.y - 10 * std::sin(in)};
            const double a1 = 0.6 * turn;
            const WorldPoint q{r * std::cos(a1), r * std::sin(a1)};
            const double tx = -std::sin(a1) * turn, ty = std::cos(a1) * turn;
            const WorldPoint o{q.x + 20 * tx, q.y + 20 * ty};
            back = {o.x + 20 * tx, o.y + 20 * ty};
            moves = {LineRecord(from.x, from.y, s.x, s.y), LineRecord(s.x, s.y, p.x, p.y),
                     ArcRecord(0, 0, r, p.x, p.y, q.x, q.y, c.inside), LineRecord(q.x, q.y, o.x, o.y)};
        }
        const ControlRun run = ControlToolPath(from, moves, true, 3, back);
        EXPECT_EQ(run.fault, c.taken ? ControlFault::None : ControlFault::CornerUnreached)
            << (c.arcFirst ? "arc into line" : "line into arc") << (c.inside ? " inside " : " outside ") << c.radius
            << " kink " << c.kink;
    }
}

// A line, an arc 0.04 larger than the tool of radius 3 (the tool inside it) and a tangent line out,
// joints the control runs straight through: the tool's arc runs from where the line's set-off ends
// to the arc's own set-off end. Where those two ends lie nearer than the control can tell apart, it
// may run a whole circle the program does not have; where the line, turned a hair, sets the tool
// past the arc's end, the control runs all but a whole turn round to it (which the printed
// program's check refuses), and short of its start, a little further than written.
TEST(CompensatedToolPath, SetOffArcWhoseEndsTheControlMayTakeForOnePoint)
{
    const struct {
        double sweep, kink;
        bool asOne;
    } cases[] = {
        {0.004, 0, true},      // ends 0.00016 apart
        {0.01, 0, false},      // 0.0004 apart
        {0.3, -0.0067, false}, // the line turned right: the tool set on 0.02 past the arc's end
        {0.3, 0.0067, false},  // turned left: 0.02 short of its start
    };
    const double r = 3, rho = 3.04;
    for (const auto& c : cases) {
        // The arc about the origin, counter-clockwise from -pi/2 (the tool inside it, on the left).
        const double a1 = -M_PI / 2 + c.sweep;
        const WorldPoint p{0, -rho}, q{rho * std::cos(a1), rho * std::sin(a1)};
        const WorldPoint s{p.x - 20 * std::cos(c.kink), p.y - 20 * std::sin(c.kink)};
        const WorldPoint from{s.x, s.y + 10};
        const WorldPoint o{q.x - 20 * std::sin(a1), q.y + 20 * std::cos(a1)};
        const Moves moves{LineRecord(from.x, from.y, s.x, s.y), LineRecord(s.x, s.y, p.x, p.y),
                          ArcRecord(0, 0, rho, p.x, p.y, q.x, q.y, true), LineRecord(q.x, q.y, o.x, o.y)};
        const ControlRun run = ControlToolPath(from, moves, true, r, {o.x - 10, o.y});
        if (c.asOne) {
            EXPECT_EQ(run.fault, ControlFault::ArcEndsAsOne) << c.sweep << " " << c.kink;
            EXPECT_EQ(run.faultMove, 2);
            continue;
        }
        ASSERT_EQ(run.fault, ControlFault::None) << c.sweep << " " << c.kink;
        // The tool's arc from the line's set-off end round to the arc's set-off end.
        const double set = std::atan2(p.y + r * std::cos(c.kink), p.x - r * std::sin(c.kink));
        const double turn = std::fmod(a1 - set + 4 * M_PI, 2 * M_PI);
        for (std::size_t i = 0; i < run.path.size(); ++i) {
            if (run.moveOf[i] == 2) {
                EXPECT_NEAR(run.path[i].g5 - run.path[i].g4, turn, 1e-9) << c.kink;
            }
        }
    }
}
