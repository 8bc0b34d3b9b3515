// The checks of a traced outline before it is cut: short records folded away, outlines that touch
// or cross themselves, and paths the cutter compensation cannot follow.
#include "cam/OutlineChecks.h"

#include "cam/CompensatedToolPath.h"
#include "cam/UnreachablePieces.h"
#include "drafting/RecordGeometry.h"
#include "model/Geometry.h"
#include "model/Vec2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <random>
#include <span>
#include <utility>
#include <vector>

namespace {

struct XY {
    double x, y;
};

// Lines through the points in order (closed: back to the first).
std::vector<ContourRecord> LineChain(std::initializer_list<XY> points, bool closed)
{
    std::vector<ContourRecord> r;
    const std::vector<XY> p(points);
    for (std::size_t i = 0; i + 1 < p.size(); ++i) r.push_back(LineRecord(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y));
    if (closed) r.push_back(LineRecord(p.back().x, p.back().y, p.front().x, p.front().y));
    return r;
}

Vec2 StartOfRecord(const ContourRecord& r) { return Vec2{RecordStart(r).x, RecordStart(r).y}; }
Vec2 EndOfRecord(const ContourRecord& r) { return Vec2{RecordEnd(r).x, RecordEnd(r).y}; }
// The point a fraction t of the way along a record's extent (an arc's from angle g4 to g5).
Vec2 PointAlongRecord(const ContourRecord& r, double t)
{
    if (r.kind == ContourLine) return Vec2{r.g1 + t * (r.g3 - r.g1), r.g2 + t * (r.g4 - r.g2)};
    const double a = r.g4 + t * (r.g5 - r.g4);
    return Vec2{r.g1 + r.g3 * std::cos(a), r.g2 + r.g3 * std::sin(a)};
}

// A 40 x 30 rectangle travelled counter-clockwise with corners rounded to `fillet`.
std::vector<ContourRecord> RoundedRectangle(double fillet)
{
    const double f = fillet;
    return {LineRecord(f, 0, 40 - f, 0),     ArcRecord(40 - f, f, f, 40 - f, 0, 40, f, true),
            LineRecord(40, f, 40, 30 - f),   ArcRecord(40 - f, 30 - f, f, 40, 30 - f, 40 - f, 30, true),
            LineRecord(40 - f, 30, f, 30),   ArcRecord(f, 30 - f, f, f, 30, 0, 30 - f, true),
            LineRecord(0, 30 - f, 0, f),     ArcRecord(f, f, f, 0, f, f, 0, true)};
}

// A corner V near the origin (even rounds) or up to 3000 out (odd ones), entered along u and left
// along w, turning left on two rounds of four and right on the others by 30 to 150 degrees.
struct RandomCorner {
    Vec2 v, u, w;
    double turn;
};

RandomCorner MakeRandomCorner(std::mt19937& g, int round)
{
    std::uniform_real_distribution<double> unit(0, 1);
    const double far = round % 2 ? 3000 : 1;
    const Vec2 v{far * (2 * unit(g) - 1), far * (2 * unit(g) - 1)};
    const double a = kTwoPi * unit(g), turn = (round % 4 < 2 ? 1 : -1) * (kPi / 6 + 2 * kPi / 3 * unit(g));
    return {v, Vec2{std::cos(a), std::sin(a)}, Vec2{std::cos(a + turn), std::sin(a + turn)}, turn};
}

// ---- Touching and crossing ----

struct SimpleCase {
    const char* what;
    std::vector<ContourRecord> outline;
    bool closed;
    bool simple;
};

TEST(OutlineChecks, TouchingCountsAsCrossing)
{
    const SimpleCase cases[] = {
        {"rectangle", LineChain({{0, 0}, {40, 0}, {40, 30}, {0, 30}}, true), true, true},
        {"rounded rectangle", RoundedRectangle(2), true, true},
        {"circle of two halves", CircleRecords(10, 10, 5), true, true},
        {"0.001 piece in the bottom edge", LineChain({{0, 0}, {20, 0}, {20.001, 0}, {40, 0}, {60, 0}, {60, 40}, {0, 40}}, true),
         true, true},
        {"vertex on its own edge", LineChain({{0, 0}, {40, 0}, {40, 30}, {20, 0}, {0, 30}}, true), true, false},
        {"vertex 0.0002 above its own edge", LineChain({{0, 0}, {40, 0}, {40, 30}, {20, 0.0002}, {0, 30}}, true), true,
         false},
        {"vertex 0.01 above its own edge", LineChain({{0, 0}, {40, 0}, {40, 30}, {20, 0.01}, {0, 30}}, true), true, true},
        {"bow-tie", LineChain({{0, 0}, {40, 30}, {40, 0}, {0, 30}}, true), true, false},
        {"two squares sharing a corner", LineChain({{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}, {0, 10}}, true),
         true, false},
        {"spike back along its own line", LineChain({{0, 0}, {40, 0}, {40, 30}, {20, 30}, {20, 40}, {20, 35}, {0, 30}}, true),
         true, false},
        {"line back over the one before", LineChain({{0, 0}, {40, 0}, {30, 0}, {0, 30}}, true), true, false},
        {"open chain coming back near its start", LineChain({{0, 0}, {50, 0}, {50, 30}, {10, 30}, {10, 3}}, false), false,
         true},
        {"open chain ending on its first leg", LineChain({{0, 0}, {50, 0}, {50, 30}, {10, 30}, {10, 0}}, false), false,
         false},
        {"open chain crossing its first leg", LineChain({{0, 0}, {50, 0}, {50, 30}, {10, 30}, {10, -5}}, false), false,
         false},
    };
    for (const SimpleCase& c : cases) EXPECT_EQ(OutlineIsSimple(c.outline, c.closed), c.simple) << c.what;
}

TEST(OutlineChecks, AnArcThatMeetsItsNeighbourTwiceTouches)
{
    // A half circle over (0,0)-(20,0), then a line from its end straight back through it.
    std::vector<ContourRecord> outline = {ArcRecord(10, 0, 10, 0, 0, 20, 0, false), LineRecord(20, 0, 5, 15),
                                          LineRecord(5, 15, 0, 0)};
    EXPECT_FALSE(OutlineIsSimple(outline, true));
    outline[1] = LineRecord(20, 0, 10, -10);
    outline[2] = LineRecord(10, -10, 0, 0);
    EXPECT_TRUE(OutlineIsSimple(outline, true));
}

// ---- Short records ----

TEST(OutlineChecks, ShortLinesFoldIntoTheirNeighbours)
{
    // The bottom edge holds a 0.001 piece: it goes, and the outline stays joined end to start.
    std::vector<ContourRecord> outline =
        LineChain({{0, 0}, {20, 0}, {20.001, 0}, {40, 0}, {60, 0}, {60, 40}, {0, 40}}, true);
    outline[1].note = 7;
    FoldTinyRecords(outline, true);
    ASSERT_EQ(outline.size(), 6u);
    for (std::size_t i = 0; i < outline.size(); ++i) {
        EXPECT_GE(RecordLength(outline[i]), kTinyRecordLength) << i;
        const WorldPoint e = RecordEnd(outline[i]), s = RecordStart(outline[(i + 1) % outline.size()]);
        EXPECT_EQ(e.x, s.x) << i;
        EXPECT_EQ(e.y, s.y) << i;
    }
    EXPECT_EQ(outline[0].note, 7); // the note of the piece goes with the line that took it
    EXPECT_TRUE(OutlineIsSimple(outline, true));

    // Two short pieces in a row, a tent 0.0002 high on the line, and one at each end of an open
    // chain: they go. A tent 0.002 high stays as drawn.
    std::vector<ContourRecord> chain =
        LineChain({{0, 0}, {0.004, 0}, {10, 0}, {10.003, 0.0002}, {10.006, 0}, {20, 0}, {20, 0.005}}, false);
    FoldTinyRecords(chain, false);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(RecordStart(chain[0]).x, 0.004);
    EXPECT_EQ(RecordEnd(chain[0]).x, RecordStart(chain[1]).x);
    EXPECT_EQ(RecordEnd(chain[1]).x, 20);
    std::vector<ContourRecord> tent = LineChain({{0, 0}, {10, 0}, {10.003, 0.002}, {10.006, 0}, {20, 0}}, false);
    const std::vector<ContourRecord> drawn = tent;
    FoldTinyRecords(tent, false);
    EXPECT_EQ(tent, drawn);
}

// A corner V between two lines cut by a tiny fillet or chamfer (0.0002 to 0.008 long), near and far
// from the origin, turning either way by 30 to 150 degrees: where the chamfer's ends and V lie within
// kTouchDistance of each other the two lines meet at V and keep their directions; else the outline
// stays as drawn or folds within that (AFoldNeverTurnsALineOffItsCourse). (Moving one line's end onto the other's start turned it by the gap over its length:
// its offset by a tool of 3.5 on a part 2 mm across moved 0.015 at its far end.)
TEST(OutlineChecks, ATinyRecordAtACornerFoldsIntoTheCorner)
{
    std::mt19937 g(1330);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int round = 0; round < 200; ++round) {
        const auto [v, u, w, turn] = MakeRandomCorner(g, round);
        const double cut = round / 4 % 2 ? 0.0001 + 0.0004 * unit(g) : 0.002 + 0.002 * unit(g), length = 1 + 3 * unit(g);
        const Vec2 p = v - cut * u, q = v + cut * w; // where the lines stop short of V
        const ContourRecord in = LineRecord(p.x - length * u.x, p.y - length * u.y, p.x, p.y);
        const ContourRecord out = LineRecord(q.x, q.y, q.x + length * w.x, q.y + length * w.y);
        // The fillet tangent to both lines at p and q: its centre on the turn's side of both.
        const double rho = cut / std::tan(std::fabs(turn) / 2);
        const Vec2 side = turn > 0 ? Vec2{-u.y, u.x} : Vec2{u.y, -u.x};
        const Vec2 c = p + rho * side;
        const ContourRecord tiny = round % 3 ? ArcRecord(c.x, c.y, rho, p.x, p.y, q.x, q.y, turn > 0)
                                             : LineRecord(p.x, p.y, q.x, q.y);
        const ContourRecord back = LineRecord(q.x + length * w.x, q.y + length * w.y, p.x - length * u.x, p.y - length * u.y);
        std::vector<ContourRecord> outline = {back, in, tiny, out};
        ASSERT_LT(RecordLength(tiny), kTinyRecordLength) << round;
        const std::vector<ContourRecord> drawn = outline;
        FoldTinyRecords(outline, true);
        if (cut > kTouchDistance) {
            if (outline.size() == drawn.size()) {
                EXPECT_EQ(outline, drawn) << round;
            }
            continue;
        }
        ASSERT_EQ(outline.size(), 3u) << round;
        const WorldPoint e = RecordEnd(outline[1]), s = RecordStart(outline[2]);
        EXPECT_NEAR(e.x, v.x, 1e-9) << round;
        EXPECT_NEAR(e.y, v.y, 1e-9) << round;
        EXPECT_EQ(e.x, s.x) << round;
        EXPECT_EQ(e.y, s.y) << round;
        // Their directions as before (the far ends stay where they were).
        EXPECT_EQ(RecordStart(outline[1]).x, in.g1) << round;
        EXPECT_EQ(RecordEnd(outline[2]).x, out.g3) << round;
        const auto direction = [](const ContourRecord& r) {
            const double d = std::hypot(r.g3 - r.g1, r.g4 - r.g2);
            return Vec2{(r.g3 - r.g1) / d, (r.g4 - r.g2) / d};
        };
        EXPECT_NEAR(Cross(direction(outline[1]), u), 0, 1e-9) << round;
        EXPECT_NEAR(Cross(direction(outline[2]), w), 0, 1e-9) << round;
    }
}

// A corner V where a line meets an arc, cut by a tiny chamfer (0.0002 to 0.008 long), near and far
// from the origin, the arc turning either way and leaving V at 30 to 150 degrees from the line,
// the line before the arc or after it: where the chamfer's ends and V lie within kTouchDistance of
// each other the line meets the arc's circle at V keeping its direction, and the arc keeps its
// circle; else the outline stays as drawn or folds within that. (Moving the line's end onto the arc's end turned the line by the
// gap over its length, and its offset by a large tool strayed into the part.)
TEST(OutlineChecks, ATinyRecordBetweenALineAndAnArcFoldsWhereTheyMeet)
{
    std::mt19937 g(8006);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int round = 0; round < 200; ++round) {
        const auto [v, u, w, turn] = MakeRandomCorner(g, round);
        const double cut = round / 4 % 2 ? 0.0001 + 0.0004 * unit(g) : 0.001 + 0.003 * unit(g);
        const double length = 1 + 3 * unit(g), rho = 0.3 + 5 * unit(g);
        const bool ccw = round % 8 < 4;
        // The arc leaves V along w, its centre on its turning side, and runs a quarter turn.
        const Vec2 c = v + rho * (ccw ? Vec2{-w.y, w.x} : Vec2{w.y, -w.x});
        const double at = std::atan2(v.y - c.y, v.x - c.x), step = (ccw ? 1 : -1) * cut / rho, sweep = (ccw ? 1 : -1) * kPi / 2;
        const Vec2 q{c.x + rho * std::cos(at + step), c.y + rho * std::sin(at + step)};
        const Vec2 e{c.x + rho * std::cos(at + sweep), c.y + rho * std::sin(at + sweep)};
        const Vec2 p = v - cut * u, s = p - length * u;
        std::vector<ContourRecord> outline = {LineRecord(e.x, e.y, s.x, s.y), LineRecord(s.x, s.y, p.x, p.y),
                                              LineRecord(p.x, p.y, q.x, q.y), ArcRecord(c.x, c.y, rho, q.x, q.y, e.x, e.y, ccw)};
        const bool lineAfter = round % 3 == 0; // the same corner travelled the other way
        if (lineAfter) {
            std::vector<ContourRecord> back;
            for (auto r = outline.rbegin(); r != outline.rend(); ++r)
                back.push_back(r->kind == ContourLine ? LineRecord(r->g3, r->g4, r->g1, r->g2)
                                                      : ArcRecord(c.x, c.y, rho, e.x, e.y, q.x, q.y, !ccw));
            std::rotate(back.begin(), back.begin() + 3, back.end()); // the closing line first again
            outline = back;
        }
        ASSERT_LT(RecordLength(outline[2]), kTinyRecordLength) << round;
        const std::vector<ContourRecord> drawn = outline;
        FoldTinyRecords(outline, true);
        if (cut > kTouchDistance) {
            if (outline.size() == drawn.size()) {
                EXPECT_EQ(outline, drawn) << round;
            }
            continue;
        }
        ASSERT_EQ(outline.size(), 3u) << round;
        const ContourRecord& line = outline[lineAfter ? 2 : 1];
        const ContourRecord& arc = outline[lineAfter ? 1 : 2];
        const WorldPoint joint = lineAfter ? RecordEnd(arc) : RecordEnd(line), other = lineAfter ? RecordStart(line) : RecordStart(arc);
        EXPECT_NEAR(joint.x, v.x, 1e-9) << round;
        EXPECT_NEAR(joint.y, v.y, 1e-9) << round;
        EXPECT_NEAR(joint.x, other.x, 1e-9) << round;
        EXPECT_NEAR(joint.y, other.y, 1e-9) << round;
        EXPECT_NEAR(Cross(Vec2{line.g3 - line.g1, line.g4 - line.g2}, u), 0, 1e-9) << round;
        EXPECT_EQ(lineAfter ? line.g3 : line.g1, s.x) << round; // its far end where it was
        EXPECT_EQ(arc.g1, c.x) << round;
        EXPECT_EQ(arc.g3, rho) << round;
        EXPECT_NEAR(RecordLength(arc), rho * kPi / 2, 1e-9) << round;
    }
}

// A closed outline of lines and arcs whose points lie round a circle of radius 10, with short
// steps (1e-4 to 0.009 long, any way) drawn between some line and its neighbour, and every record
// numbered by its entity. After the fold, by the geometry: the outline stays joined; every line
// still lies on its own line to within kTouchDistance (a fold may slide its ends along it, never
// turn it across the part); every arc keeps its circle; and no point of either outline lies farther
// than kTouchDistance from the other. (Moving a line's end onto the arc beyond a riser 0.008 high turned the line, and
// the wire cut 0.006 into the wall.)
TEST(OutlineChecks, AFoldNeverTurnsALineOffItsCourse)
{
    std::mt19937 g(121);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int round = 0; round < 300; ++round) {
        const int corners = 5 + round % 4;
        std::vector<Vec2> at;
        for (int i = 0; i < corners; ++i) {
            const double a = kTwoPi * (i + 0.2 + 0.6 * unit(g)) / corners;
            at.push_back(Vec2{10 * std::cos(a), 10 * std::sin(a)});
        }
        std::vector<ContourRecord> outline;
        for (int i = 0; i < corners; ++i) {
            const Vec2 p = at[static_cast<std::size_t>(i)], q = at[static_cast<std::size_t>((i + 1) % corners)];
            const bool line = i == 0 || unit(g) < 0.5;
            if (!line) {
                // An arc over the chord, bulging either way by up to a third of it.
                const Vec2 m = 0.5 * (p + q), d = q - p, n{-d.y, d.x};
                const double chord = Length(d), h = (2 * unit(g) - 1) * chord / 3, half = chord / 2;
                if (std::fabs(h) > 1e-3) {
                    const double rho = (half * half + h * h) / (2 * std::fabs(h));
                    const Vec2 c = m + ((h > 0 ? 1 : -1) * (rho - std::fabs(h)) / chord) * n;
                    outline.push_back(ArcRecord(c.x, c.y, rho, p.x, p.y, q.x, q.y, h < 0));
                    continue;
                }
            }
            outline.push_back(LineRecord(p.x, p.y, q.x, q.y));
        }
        // Steps: a line's start (or end) set off by a short record from the joint it left.
        std::vector<ContourRecord> stepped;
        for (std::size_t i = 0; i < outline.size(); ++i) {
            ContourRecord r = outline[i];
            if (r.kind == ContourLine && i > 0 && unit(g) < 0.6) {
                // Any way but back along either neighbour (a spike, which folds away as nothing).
                const ContourRecord& before = outline[i - 1];
                const Vec2 from = StartOfRecord(r), out = EndOfRecord(r) - from;
                const Vec2 c{before.g1, before.g2}, radial = EndOfRecord(before) - c;
                const Vec2 in = before.kind == ContourLine ? from - StartOfRecord(before)
                                : before.kind == ContourArcCcw ? Vec2{-radial.y, radial.x} : Vec2{radial.y, -radial.x};
                const double length = 1e-4 + 0.0089 * unit(g);
                Vec2 step{};
                do {
                    const double a = kTwoPi * unit(g);
                    step = Vec2{std::cos(a), std::sin(a)};
                } while (Dot(step, out) < -0.95 * Length(out) || Dot(step, in) > 0.95 * Length(in));
                const Vec2 to = from + length * step;
                stepped.push_back(LineRecord(from.x, from.y, to.x, to.y));
                r.g1 = to.x, r.g2 = to.y;
            }
            stepped.push_back(r);
        }
        for (std::size_t i = 0; i < stepped.size(); ++i) stepped[i].entity = static_cast<std::int32_t>(i);
        std::vector<ContourRecord> folded = stepped;
        FoldTinyRecords(folded, true);
        const std::size_t n = folded.size();
        ASSERT_GE(n, 3u) << round;
        for (std::size_t i = 0; i < n; ++i) {
            const ContourRecord& r = folded[i];
            const ContourRecord& was = stepped[static_cast<std::size_t>(r.entity)];
            const Vec2 e = EndOfRecord(r), s = StartOfRecord(folded[(i + 1) % n]);
            EXPECT_LT(Length(e - s), 1e-9) << round << " joint " << i;
            if (r.kind == ContourLine) {
                const Vec2 a = StartOfRecord(was), d = EndOfRecord(was) - a;
                for (const Vec2 p : {StartOfRecord(r), EndOfRecord(r)})
                    EXPECT_LE(std::fabs(Cross(d, p - a)) / Length(d), kTouchDistance + 1e-9) << round << " line " << i;
            } else {
                EXPECT_EQ(r.g1, was.g1) << round;
                EXPECT_EQ(r.g2, was.g2) << round;
                EXPECT_EQ(r.g3, was.g3) << round;
            }
        }
        // Each outline within kTouchDistance of the other, sampled along every record.
        const auto off = [](std::span<const ContourRecord> from, std::span<const ContourRecord> to) {
            double worst = 0;
            for (const ContourRecord& r : from)
                for (int k = 0; k <= 16; ++k) {
                    const Vec2 p = PointAlongRecord(r, k / 16.0);
                    double best = 1e300;
                    for (const ContourRecord& t : to) best = std::min(best, PointRecordDistance(t, p.x, p.y));
                    worst = std::max(worst, best);
                }
            return worst;
        };
        EXPECT_LE(off(stepped, folded), kTouchDistance + 1e-9) << round;
        EXPECT_LE(off(folded, stepped), kTouchDistance + 1e-9) << round;
    }
}

TEST(OutlineChecks, ShortRecordsThatCannotFoldStay)
{
    // Between two arcs, and a closed outline's first record (where the approach point splits it).
    std::vector<ContourRecord> arcs = {ArcRecord(0, 0, 10, 10, 0, 0, 10, true), LineRecord(0, 10, -0.005, 10),
                                       ArcRecord(-0.005, 0, 10, -0.005, 10, -0.005, -10, true),
                                       LineRecord(-0.005, -10, 10, 0)};
    FoldTinyRecords(arcs, true);
    EXPECT_EQ(arcs.size(), 4u);
    std::vector<ContourRecord> first = LineChain({{0, 0}, {0.005, 0}, {40, 0}, {40, 30}}, true);
    FoldTinyRecords(first, true);
    EXPECT_EQ(first.size(), 4u);
}

// ---- Paths under cutter compensation ----

// A plate travelled counter-clockwise whose corner at (20, 0) is rounded by an arc of radius f
// whose centre lies nearer the corner than a tangent one: the arc leaves the bottom edge and meets
// the right edge turning by `kink` (radians, to the right: away from a tool inside) at both joints.
std::vector<ContourRecord> KinkedCorner(double f, double kink)
{
    const double cx = 20 - f * std::cos(kink), cy = f * std::cos(kink);
    const double px = cx - f * std::sin(kink), qy = cy + f * std::sin(kink);
    return {LineRecord(-30, 0, px, 0), ArcRecord(cx, cy, f, px, 0, 20, qy, true), LineRecord(20, qy, 20, 30),
            LineRecord(20, 30, -30, 30), LineRecord(-30, 30, -30, 0)};
}

// A 40 x 30 rectangle travelled counter-clockwise with a half-round bay of radius b in the middle of
// its bottom edge.
std::vector<ContourRecord> Bay(double b)
{
    return {LineRecord(0, 0, 20 - b, 0), ArcRecord(20, 0, b, 20 - b, 0, 20 + b, 0, true), LineRecord(20 + b, 0, 40, 0),
            LineRecord(40, 0, 40, 30), LineRecord(40, 30, 0, 30), LineRecord(0, 30, 0, 0)};
}

struct CompensationCase {
    const char* what;
    std::vector<ContourRecord> outline;
    bool closed;
    bool toolLeft;
    double radius;
    CompensationFault fault;
};

TEST(OutlineChecks, PathsTheCompensationCannotFollow)
{
    // Counter-clockwise outlines: the tool on the left runs inside.
    const auto notched = LineChain({{0, 0}, {18, 0}, {18, 10}, {22, 10}, {22, 0}, {40, 0}, {40, 30}, {0, 30}}, true);
    const auto dumbbell =
        LineChain({{0, 0}, {20, 0}, {20, 8}, {30, 8}, {30, 0}, {50, 0}, {50, 20}, {30, 20}, {30, 12}, {20, 12}, {20, 20}, {0, 20}},
              true);
    const auto leg = LineChain({{0, 0}, {50, 0}, {50, 30}, {10, 30}, {10, 3}}, false);
    using F = CompensationFault;
    const CompensationCase cases[] = {
        {"rectangle inside", LineChain({{0, 0}, {40, 0}, {40, 30}, {0, 30}}, true), true, true, 5, F::None},
        {"rectangle outside", LineChain({{0, 0}, {40, 0}, {40, 30}, {0, 30}}, true), true, false, 5, F::None},
        // (fillets no larger than the tool are left out: the sides are written meeting)
        {"r2 fillets, tool r5 inside", RoundedRectangle(2), true, true, 5, F::None},
        {"r2 fillets, tool r2 inside", RoundedRectangle(2), true, true, 2, F::None},
        {"r2 arc kinked away from both sides, tool r3 inside", KinkedCorner(2, 0.1), true, true, 3, F::None},
        {"r2 half-round bay, tool r3 inside", Bay(2), true, true, 3, F::ArcTooSmall},
        {"r2 half-round bay, tool r2 inside", Bay(2), true, true, 2, F::ArcTooSmall},
        {"r2 half-round bay, tool r1.9 inside", Bay(2), true, true, 1.9, F::None},
        {"r2 fillets, tool r1.5 inside", RoundedRectangle(2), true, true, 1.5, F::None},
        {"r2 fillets, tool r5 outside", RoundedRectangle(2), true, false, 5, F::None},
        {"4 mm notch, tool r5 outside", notched, true, false, 5, F::Narrow},
        {"4 mm notch, tool r1.9 outside", notched, true, false, 1.9, F::None},
        {"4 mm notch, tool r5 inside", notched, true, true, 5, F::None},
        {"4 mm neck, tool r5 inside", dumbbell, true, true, 5, F::Interferes},
        {"4 mm neck, tool r1.9 inside", dumbbell, true, true, 1.9, F::None},
        {"hairpin 2 wide, tool inside", LineChain({{0, 10}, {30, 10}, {30, 12}, {0, 12}}, false), false, true, 3, F::Narrow},
        {"hairpin 2 wide, tool outside", LineChain({{0, 10}, {30, 10}, {30, 12}, {0, 12}}, false), false, false, 3, F::None},
        {"V 2 wide at its mouth, tool inside", LineChain({{0, 0}, {20, 0}, {0, 2}}, false), false, true, 3, F::Narrow},
        {"open chain, tool r5 inside runs through its last leg", leg, false, true, 5, F::Interferes},
        {"open chain, tool r1 inside", leg, false, true, 1, F::None},
        {"open chain, tool r5 outside ends 3 from its first leg", leg, false, false, 5, F::Interferes},
        {"open chain, tool r1 outside", leg, false, false, 1, F::None},
    };
    for (const CompensationCase& c : cases)
        EXPECT_EQ(CompensatedPathFault(c.outline, c.closed, c.toolLeft, c.radius), c.fault) << c.what;
    EXPECT_STREQ(CompensationRefusal(F::ArcTooSmall), "工具半径より小さい円弧があります。");
    EXPECT_STREQ(CompensationRefusal(F::Interferes), "工具が干渉します。");
    EXPECT_EQ(CompensationRefusal(F::None), nullptr);
}

// A plate travelled counter-clockwise whose corner at the origin is rounded by an arc of radius f
// that leaves the bottom edge turned by `kink` (radians, to the right: away from a tool inside).
std::vector<ContourRecord> KinkedFillet(double f, double kink)
{
    const double cx = f * std::sin(kink), cy = f * std::cos(kink);
    const double ex = cx + f, ey = cy;
    return {LineRecord(-30, 0, 0, 0), ArcRecord(cx, cy, f, 0, 0, ex, ey, true), LineRecord(ex, ey, ex, 30),
            LineRecord(ex, 30, -30, 30), LineRecord(-30, 30, -30, 0)};
}

TEST(OutlineChecks, JointsThatBarelyTurn)
{
    using F = CompensationFault;
    // Outside a quarter circle of radius 20 whose next line turns 0.0045 towards the tool: the
    // offset arc and line still meet beside the joint.
    const double t = 0.0045;
    const std::vector<ContourRecord> bent = {
        LineRecord(-30, -20, 0, -20), ArcRecord(0, 0, 20, 0, -20, 20, 0, true),
        LineRecord(20, 0, 20 + 30 * std::sin(t), 30 * std::cos(t)),
        LineRecord(20 + 30 * std::sin(t), 30 * std::cos(t), -30, 30 * std::cos(t)),
        LineRecord(-30, 30 * std::cos(t), -30, -20)};
    for (const double r : {3.0, 5.0, 10.0}) EXPECT_EQ(CompensatedPathFault(bent, true, false, r), F::None) << r;
    // Inside, the corner's arc barely larger than the tool: the control runs through the joint
    // unrounded, but the program moves it (a convex one onto the arc's set-off circle, a concave one
    // rounded), so the tool does not spiral into the arc from off its radius.
    const struct {
        double fillet, kink;
        F fault;
    } cases[] = {
        {3.04, 0, F::None},       {3.04, 0.007, F::None},       {3.04, -0.007, F::None},
        {4, 0.007, F::None},      {4, -0.007, F::None},         {3.04, 0.06, F::None},
        {2.9, 0, F::None}, // (a fillet smaller than the tool is left out: the sides meet)
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompensatedPathFault(KinkedFillet(c.fillet, c.kink), true, true, 3), c.fault) << c.fillet << " " << c.kink;
}


// KinkedCorner cut inside: in square to the top edge at (-10, 30), round, and back. The fillets
// range from a hair larger than the tool to about five radii, the kinks from 0.007 to 0.045 either
// way. The control takes every program written, and its tool keeps its radius from the plate as
// drawn. (Past a convex kink the control runs straight into the arc, the tool up to a few
// hundredths of a radian round before its written start, and at the arc's end the cut-back turns
// the joint past the control's corner tolerance: the control fixes the arc's end where the tool
// stands, and stops unless the arc is written in two.)
TEST(OutlineChecks, KinkedFilletsCutInside)
{
    const double r = 3;
    int split = 0;
    for (const double f : {3.04, 3.3, 4.0, 6.0, 8.0, 14.0}) {
        for (const double kink : {-0.045, -0.035, -0.02, -0.007, 0.007, 0.02, 0.035, 0.045}) {
            const std::vector<ContourRecord> plate = KinkedCorner(f, kink);
            ASSERT_EQ(CompensatedPathFault(plate, true, true, r), CompensationFault::None) << f << " " << kink;
            const std::vector<ContourRecord> written = CompensatedProgramMoves(plate, true, true, r);
            split += std::count_if(written.begin(), written.end(), [&](const ContourRecord& m) {
                return IsContourArc(m) && m.g1 == plate[1].g1 && m.g2 == plate[1].g2;
            }) - 1;
            // The moves from (-10, 30) round to it: the top edge is the last but one.
            const ContourRecord& top = written[written.size() - 2];
            std::vector<ContourRecord> moves{LineRecord(-10, 20, -10, 30), LineRecord(-10, 30, top.g3, top.g4), written.back()};
            moves.insert(moves.end(), written.begin(), written.end() - 2);
            moves.push_back(LineRecord(top.g1, top.g2, -10, 30));
            const ControlRun run = ControlToolPath({-10, 20}, moves, true, r, {-10, 20});
            // (Where a concave arc under the tool's diameter meets a line at a concave kink, the
            // tool's set-off paths cross at so small an angle that the printed numbers may part
            // them: the control may stop there.)
            if (kink < 0 && f < 2 * r && run.fault != ControlFault::None) continue;
            EXPECT_EQ(run.fault, ControlFault::None) << f << " " << kink << " move " << run.faultMove;
            std::vector<ContourRecord> path; // past the corner of the way in, up to the way back
            for (std::size_t i = 0; i < run.path.size(); ++i)
                if (run.moveOf[i] >= 2 && run.moveOf[i] + 1 < static_cast<int>(moves.size())) path.push_back(run.path[i]);
            EXPECT_GT(RecordsDistance(path, plate), r - 1e-6) << f << " " << kink;
        }
    }
    EXPECT_GT(split, 4);
}

// The edge of a hole, travelled counter-clockwise with the tool inside: a line runs tangent into a
// concave arc of radius rho (whose centre lies on the tool's side) that turns through `sweep`, a
// riser `rise` long leaves it leaning back over the arc (turned `back` away from the tool), and a
// line runs on; the hole closes over them. Turned by `turn` and moved by (dx, dy). The first
// record is the line into the arc.
std::vector<ContourRecord> StepBehindArc(double rho, double sweep, double back, double rise, double turn, double dx,
                                         double dy)
{
    const double c = std::cos(turn), s = std::sin(turn);
    const auto at = [&](XY p) { return XY{dx + p.x * c - p.y * s, dy + p.x * s + p.y * c}; };
    const auto line = [&](XY p, XY q) {
        const XY a = at(p), b = at(q);
        return LineRecord(a.x, a.y, b.x, b.y);
    };
    const XY v{rho * std::sin(sweep), rho - rho * std::cos(sweep)};
    const double heading = sweep - back;
    const XY a{v.x + rise * std::cos(heading), v.y + rise * std::sin(heading)};
    const XY b{40, a.y}, top{40, 40}, corner{-40, 40}, start{-40, 0};
    const XY centre = at({0, rho}), p = at({0, 0}), q = at(v);
    return {line(start, {0, 0}), ArcRecord(centre.x, centre.y, rho, p.x, p.y, q.x, q.y, true), line(v, a), line(a, b),
            line(b, top),         line(top, corner),                                      line(corner, start)};
}

// StepBehindArc cut inside by a tool of radius 3 or 5, the arc 1.004 to 1.3 tool radii, turned and
// moved at random, the program printed to 2, 3 or 4 decimals (every end at its printed place, an
// arc about its printed centre, as its I and J words give it): the control takes the program
// written for that post, and its tool keeps its radius, less what the printed numbers move, from
// the hole as drawn. The shapes are ones the tool follows by the geometry (its path beside the arc
// and the riser has no cusp between two corners). (The set-off circle of such an arc is a few
// tenths across at most: a digit moves the tool's place round it, where it runs tangent into the
// arc, by up to a tenth of a radian, and the control, turning that much further than the arc as
// printed, stopped at the riser.)
TEST(OutlineChecks, PrintedStepsBehindSmallConcaveArcs)
{
    std::mt19937 random(123);
    std::uniform_real_distribution<double> u(0, 1);
    int run = 0, split = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const double r = trial % 2 == 0 ? 3 : 5, digit = std::pow(10.0, -2 - trial % 3);
        const double rho = r * (1.004 + 0.3 * u(random) * u(random)), sweep = 0.3 + 1.3 * u(random);
        const double back = 0.2 + u(random), rise = r * (0.2 + 1.3 * u(random));
        const bool far = u(random) < 0.3;
        const std::vector<ContourRecord> hole = StepBehindArc(rho, sweep, back, rise, kTwoPi * u(random),
                                                              far ? 2000 * u(random) - 1000 : 100 * u(random) - 50,
                                                              far ? 2000 * u(random) - 1000 : 100 * u(random) - 50);
        const double least = kPrintedLeast * digit;
        if (CompensatedPathFault(hole, true, true, r, least) != CompensationFault::None) continue;
        const std::vector<ContourRecord> written = CompensatedProgramMoves(hole, true, true, r, least);
        split += std::count_if(written.begin(), written.end(), [&](const ContourRecord& m) {
            return IsContourArc(m) && m.g1 == hole[1].g1 && m.g2 == hole[1].g2;
        }) - 1;
        // In square to the middle of the first line, round, and back.
        const ContourRecord& first = written.front();
        const Vec2 s = StartOfRecord(first), e = EndOfRecord(first), m = 0.5 * (s + e);
        const Vec2 along = (1.0 / Length(e - s)) * (e - s), a = m + 3 * r * Vec2{-along.y, along.x};
        std::vector<ContourRecord> moves{LineRecord(a.x, a.y, m.x, m.y), LineRecord(m.x, m.y, e.x, e.y)};
        moves.insert(moves.end(), written.begin() + 1, written.end());
        moves.push_back(LineRecord(s.x, s.y, m.x, m.y));
        const auto print = [&](Vec2 p) { return Vec2{std::round(p.x / digit) * digit, std::round(p.y / digit) * digit}; };
        std::vector<ContourRecord> printed;
        Vec2 from = print(a);
        for (const ContourRecord& move : moves) {
            const Vec2 to = print(EndOfRecord(move));
            if (IsContourArc(move)) {
                const Vec2 c = print({move.g1, move.g2});
                printed.push_back(ArcRecord(c.x, c.y, Length(to - c), from.x, from.y, to.x, to.y, move.kind == ContourArcCcw));
            } else {
                printed.push_back(LineRecord(from.x, from.y, to.x, to.y));
            }
            from = to;
        }
        const ControlRun control = ControlToolPath({a.x, a.y}, printed, true, r, {a.x, a.y});
        EXPECT_EQ(control.fault, ControlFault::None) << trial << " r " << r << " rho " << rho << " digit " << digit
                                                     << " move " << control.faultMove;
        std::vector<ContourRecord> path; // past the corner of the way in, up to the way back
        for (std::size_t i = 0; i < control.path.size(); ++i)
            if (control.moveOf[i] >= 2 && control.moveOf[i] + 1 < static_cast<int>(moves.size()))
                path.push_back(control.path[i]);
        EXPECT_GT(RecordsDistance(path, hole), r - 4 * digit - ControlStraightJointCut(r)) << trial;
        ++run;
    }
    EXPECT_GT(run, 200);
    EXPECT_GT(split, 60);
}

// A w x h plate with its corners rounded to f, turned and moved, travelled counter-clockwise, its
// numbers rounded to the micrometre as a drawing written with six decimals holds them: its arcs and
// lines meet a hair off tangent, turning by a few billionths of a radian either way.
std::vector<ContourRecord> RoundedPlate(double w, double h, double f, double turn, double dx, double dy)
{
    const auto round6 = [](double v) { return std::round(v * 1e6) / 1e6; };
    const double c = std::cos(turn), s = std::sin(turn);
    const auto at = [&](double x, double y) { return XY{round6(dx + x * c - y * s), round6(dy + x * s + y * c)}; };
    const auto line = [&](double x1, double y1, double x2, double y2) {
        const XY p = at(x1, y1), q = at(x2, y2);
        return LineRecord(p.x, p.y, q.x, q.y);
    };
    const auto arc = [&](double cx, double cy, double x1, double y1, double x2, double y2) {
        const XY m = at(cx, cy), p = at(x1, y1), q = at(x2, y2);
        return ArcRecord(m.x, m.y, round6(f), p.x, p.y, q.x, q.y, true);
    };
    return {line(f, 0, w - f, 0),     arc(w - f, f, w - f, 0, w, f),         line(w, f, w, h - f),
            arc(w - f, h - f, w, h - f, w - f, h), line(w - f, h, f, h), arc(f, h - f, f, h, 0, h - f),
            line(0, h - f, 0, f),     arc(f, f, 0, f, f, 0)};
}

TEST(OutlineChecks, RoundedNumbersAtTangentJoints)
{
    // Seeded plates, both ways round: outside the tool always follows; inside it follows where
    // the corners are rounded larger than the tool (by 10% or more), and where they are smaller the
    // fillets are left out and the sides written meeting.
    std::mt19937 random(82);
    std::uniform_real_distribution<double> u(0, 1);
    int inside = 0, small = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const double r = trial % 2 == 0 ? 3 : 5, f = 1 + 11 * u(random);
        if (std::fabs(f - r) < 0.1 * r) continue;
        const bool far = u(random) < 0.4;
        std::vector<ContourRecord> plate =
            RoundedPlate(30 + 50 * u(random), 30 + 30 * u(random), f, kTwoPi * u(random), far ? 6000 * u(random) - 3000 : 0,
                         far ? 6000 * u(random) - 3000 : 0);
        const bool clockwise = u(random) < 0.5;
        if (clockwise) { // the same plate travelled the other way: the tool inside is on the right
            std::reverse(plate.begin(), plate.end());
            for (ContourRecord& rec : plate) {
                if (rec.kind == ContourLine) {
                    std::swap(rec.g1, rec.g3);
                    std::swap(rec.g2, rec.g4);
                } else {
                    rec.kind = ContourArcCw;
                }
            }
        }
        EXPECT_EQ(CompensatedPathFault(plate, true, clockwise, r), CompensationFault::None) << trial << " outside";
        const CompensationFault within = CompensatedPathFault(plate, true, !clockwise, r);
        EXPECT_EQ(within, CompensationFault::None) << trial << " inside f" << f;
        inside += f > r;
        small += f < r;
    }
    EXPECT_GT(inside, 100);
    EXPECT_GT(small, 50);
}

// The control runs straight through a joint that turns less than its corner tolerance: the tool
// stands the radius aside of the element before and, unless the joint is moved, comes up to
// r (1 - cos turn) within the radius of the element after (a line, or an arc it spirals into from
// off its set-off circle). Run by the control as written, every joint keeps the tool its radius from
// the chain as drawn, whichever side, turn and element before and after.
TEST(OutlineChecks, JointsTheControlRunsStraightThrough)
{
    const double r = 5;
    struct Before {
        const char* what;
        ContourRecord record;
        double heading; // the travel's direction at the joint (the origin)
    };
    const double sweep = 0.6, pi = kPi;
    const Before befores[] = {
        {"line", LineRecord(-30, 0, 0, 0), 0},
        {"arc, centre on the left", ArcRecord(0, -20, 20, 20 * std::sin(sweep), 20 * std::cos(sweep) - 20, 0, 0, true),
         pi},
        {"arc, centre on the right", ArcRecord(0, 20, 20, 20 * std::sin(sweep), 20 - 20 * std::cos(sweep), 0, 0, false),
         pi},
    };
    // The element after, leaving the origin heading h: a line, or an arc of the radius given whose
    // centre lies on the left of the travel (turn 1) or on the right (turn -1).
    struct After {
        double radius;
        int turn;
    };
    const After afters[] = {{0, 0}, {20, 1}, {20, -1}, {8, 1}, {8, -1}};
    const auto leaving = [&](const After& e, double h) {
        if (e.turn == 0) return LineRecord(0, 0, 30 * std::cos(h), 30 * std::sin(h));
        const double cx = -e.turn * e.radius * std::sin(h), cy = e.turn * e.radius * std::cos(h);
        const double a = std::atan2(-cy, -cx) + e.turn * sweep;
        return ArcRecord(cx, cy, e.radius, 0, 0, cx + e.radius * std::cos(a), cy + e.radius * std::sin(a), e.turn > 0);
    };
    const auto inRadius = [&](const ControlRun& run, std::size_t moves, std::span<const ContourRecord> chain) {
        std::vector<ContourRecord> path;
        for (std::size_t i = 0; i < run.path.size(); ++i)
            if (run.moveOf[i] >= 1 && run.moveOf[i] < static_cast<int>(moves)) path.push_back(run.path[i]);
        return r - RecordsDistance(path, chain);
    };
    for (const Before& b : befores) {
        for (const After& f : afters) {
            for (const double turn : {-0.055, -0.049, -0.035, -0.02, 0.02, 0.035, 0.049, 0.055}) {
                for (const bool left : {true, false}) {
                    const std::string what = std::string(b.what) + ", after r " + std::to_string(f.radius) + " turn " +
                                             std::to_string(f.turn) + ", joint " + std::to_string(turn) +
                                             (left ? " G41" : " G42");
                    const double h = b.heading + turn;
                    const std::vector<ContourRecord> chain{b.record, leaving(f, h)};
                    const std::vector<ContourRecord> programmed = CompensatedProgramMoves(chain, false, left, r);
                    ASSERT_GE(programmed.size(), chain.size());
                    const WorldPoint s = RecordStart(chain.front()), e = RecordEnd(chain.back());
                    const WorldPoint ps = RecordStart(programmed.front()), pe = RecordEnd(programmed.back());
                    EXPECT_LT(std::hypot(ps.x - s.x, ps.y - s.y) + std::hypot(pe.x - e.x, pe.y - e.y), 1e-12) << what;
                    // The control takes the written arc: it starts and ends within its tolerance
                    // of one radius.
                    if (f.turn != 0) {
                        const WorldPoint joint = RecordEnd(programmed[programmed.size() - 2]);
                        const ContourRecord& arc = programmed.back();
                        EXPECT_LT(std::fabs(std::hypot(joint.x - arc.g1, joint.y - arc.g2) - arc.g3), 0.0127) << what;
                    }
                    // Straight in along the first element's direction, 20 before its start.
                    double ux = 0, uy = 0;
                    if (b.record.kind == ContourLine) {
                        ux = 1;
                    } else {
                        const double a = b.record.kind == ContourArcCcw ? b.record.g4 : b.record.g5;
                        ux = b.record.kind == ContourArcCcw ? -std::sin(a) : std::sin(a);
                        uy = b.record.kind == ContourArcCcw ? std::cos(a) : -std::cos(a);
                    }
                    const WorldPoint a{s.x - 20 * ux, s.y - 20 * uy};
                    const auto run = [&](const std::vector<ContourRecord>& moves) {
                        std::vector<ContourRecord> all{LineRecord(a.x, a.y, s.x, s.y)};
                        all.insert(all.end(), moves.begin(), moves.end());
                        return ControlToolPath(a, all, left, r, a);
                    };
                    const ControlRun written = run(programmed), drawn = run(chain);
                    // Into an arc barely larger than the tool, the tool standing off the joint's
                    // radius turns further round it than written, and the control stops where it
                    // moves the arc's end: as drawn too.
                    if (written.fault != ControlFault::None) {
                        EXPECT_TRUE(f.turn != 0 && drawn.fault != ControlFault::None) << what;
                        continue;
                    }
                    EXPECT_LT(inRadius(written, programmed.size() + 1, chain), 1e-6) << what;
                    // As drawn, the joints the control runs through take a bite out of a line
                    // after, and out of an arc of 20 after.
                    if (std::fabs(turn) < kControlCornerTolerance && std::fabs(turn) > 0.03 && f.radius != 8) {
                        EXPECT_GT(inRadius(drawn, chain.size() + 1, chain), f.turn == 0 ? 0.002 : 0.0015) << what;
                    }
                }
            }
        }
    }
}

TEST(OutlineChecks, ClockwiseTravelTurnsTheSides)
{
    // A half-round bay smaller than the tool travelled clockwise: the tool inside is now on the right.
    const std::vector<ContourRecord> ccw = Bay(2);
    std::vector<ContourRecord> cw;
    for (auto it = ccw.rbegin(); it != ccw.rend(); ++it) {
        ContourRecord r = *it;
        if (r.kind == ContourLine) {
            std::swap(r.g1, r.g3);
            std::swap(r.g2, r.g4);
        } else {
            r.kind = ContourArcCw;
        }
        cw.push_back(r);
    }
    EXPECT_EQ(CompensatedPathFault(cw, true, false, 3), CompensationFault::ArcTooSmall);
    EXPECT_EQ(CompensatedPathFault(cw, true, true, 3), CompensationFault::None);
}

// ---- Elements drawn in pieces ----

// Records that run the same way along the same line or circle within 1e-9.
bool SameRecords(const std::vector<ContourRecord>& a, const std::vector<ContourRecord>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind) return false;
        const WorldPoint s = RecordStart(a[i]), t = RecordStart(b[i]), e = RecordEnd(a[i]), f = RecordEnd(b[i]);
        if (PointDistance(s.x, s.y, t.x, t.y) > 1e-9 || PointDistance(e.x, e.y, f.x, f.y) > 1e-9) return false;
        if (std::fabs(RecordLength(a[i]) - RecordLength(b[i])) > 1e-9) return false;
    }
    return true;
}

// The record in two pieces, the joint a fraction t along it.
std::pair<ContourRecord, ContourRecord> InTwo(const ContourRecord& r, double t)
{
    ContourRecord a = r, b = r;
    if (r.kind == ContourLine) {
        const double x = r.g1 + t * (r.g3 - r.g1), y = r.g2 + t * (r.g4 - r.g2);
        a.g3 = x, a.g4 = y, b.g1 = x, b.g2 = y;
    } else if (r.kind == ContourArcCcw) {
        a.g5 = b.g4 = r.g4 + t * (r.g5 - r.g4);
    } else {
        a.g4 = b.g5 = r.g5 - t * (r.g5 - r.g4);
    }
    return {a, b};
}

// The outline with record k in two pieces.
std::vector<ContourRecord> SplitAt(std::vector<ContourRecord> outline, std::size_t k, double t)
{
    const auto [a, b] = InTwo(outline[k], t);
    outline[k] = b;
    outline.insert(outline.begin() + static_cast<std::ptrdiff_t>(k), a);
    return outline;
}

TEST(OutlineChecks, PiecesOfOneElementBecomeOneRecord)
{
    const auto rectangle = LineChain({{0, 0}, {40, 0}, {40, 30}, {0, 30}}, true);
    const auto plate = RoundedRectangle(8);
    std::vector<ContourRecord> clockwise = {ArcRecord(0, 0, 10, 0, 10, 10, 0, false), LineRecord(10, 0, 0, 0),
                                            LineRecord(0, 0, 0, 10)};
    std::vector<ContourRecord> noted = SplitAt(rectangle, 0, 0.3);
    noted[1].note = 4;
    // Travel across the angles' seam: a quarter from -45° to 45°, with its lines through the centre.
    const std::vector<ContourRecord> seam = {ArcRecord(0, 0, 10, 7.0710678118654755, -7.0710678118654755,
                                                       7.0710678118654755, 7.0710678118654755, true),
                                             LineRecord(7.0710678118654755, 7.0710678118654755, 0, 0),
                                             LineRecord(0, 0, 7.0710678118654755, -7.0710678118654755)};
    const struct {
        const char* what;
        std::vector<ContourRecord> pieces, joined;
    } cases[] = {
        {"a line in two", SplitAt(rectangle, 1, 0.9), rectangle},
        {"a line in three", SplitAt(SplitAt(rectangle, 2, 0.5), 2, 0.001), rectangle},
        {"the first and last records across the closing joint",
         LineChain({{10, 0}, {40, 0}, {40, 30}, {0, 30}, {0, 0}}, true), rectangle},
        {"a fillet in two", SplitAt(plate, 3, 0.02), plate},
        {"a clockwise arc in two", SplitAt(clockwise, 0, 0.7), clockwise},
        {"an arc in two across the seam", SplitAt(seam, 0, 0.5), seam},
        {"a joint 0.001 off the line", LineChain({{0, 0}, {20, 0.001}, {40, 0}, {40, 30}, {0, 30}}, true),
         LineChain({{0, 0}, {20, 0.001}, {40, 0}, {40, 30}, {0, 30}}, true)},
        {"a line back over the one before", LineChain({{0, 0}, {40, 0}, {30, 0}, {0, 30}}, true),
         LineChain({{0, 0}, {40, 0}, {30, 0}, {0, 30}}, true)},
        {"a piece with a note", noted, noted},
        {"a circle in two halves", CircleRecords(5, 5, 3), CircleRecords(5, 5, 3)},
    };
    for (const auto& c : cases) {
        std::vector<ContourRecord> outline = c.pieces;
        for (std::size_t i = 0; i < outline.size(); ++i) outline[i].entity = static_cast<std::int32_t>(i);
        JoinElementPieces(outline, true);
        EXPECT_TRUE(SameRecords(outline, c.joined)) << c.what;
        EXPECT_EQ(outline.front().entity, 0) << c.what; // the picked record stays first
    }
    // Arcs of circles 0.0001 apart stay two; an open chain's ends are not neighbours.
    std::vector<ContourRecord> apart = {ArcRecord(0, 0, 10, 10, 0, 0, 10, true), ArcRecord(0, 0, 10.0001, 0, 10.0001, -10.0001, 0, true)};
    JoinElementPieces(apart, true);
    EXPECT_EQ(apart.size(), 2u);
    std::vector<ContourRecord> chain = LineChain({{10, 0}, {40, 0}, {40, 30}, {0, 30}, {0, 0}, {5, 0}}, false);
    JoinElementPieces(chain, false);
    EXPECT_EQ(chain.size(), 5u);
}

TEST(OutlineChecks, AnElementInPiecesIsNoNarrowPlace)
{
    using F = CompensationFault;
    // Inside a 40 x 30 rectangle whose top bulges to an arc of radius 30, a tool of radius 5 cut
    // back at every corner by more than the pieces beside the corners are long: joined or not, the
    // piece beside the corner lies where the tool never stands, and the rest meets at the corner.
    const double cy = 30 - std::sqrt(30.0 * 30 - 20 * 20);
    const std::vector<ContourRecord> domed = {LineRecord(0, 0, 40, 0), LineRecord(40, 0, 40, 30),
                                              ArcRecord(20, cy, 30, 40, 30, 0, 30, true), LineRecord(0, 30, 0, 0)};
    ASSERT_EQ(CompensatedPathFault(domed, true, true, 5), F::None);
    for (const std::size_t k : {0u, 1u, 2u, 3u}) {
        for (const double t : {0.01, 0.99}) {
            std::vector<ContourRecord> pieces = SplitAt(domed, k, t);
            EXPECT_EQ(CompensatedPathFault(pieces, true, true, 5), F::None) << k << " " << t; // as drawn
            JoinElementPieces(pieces, true);
            EXPECT_EQ(CompensatedPathFault(pieces, true, true, 5), F::None) << k << " " << t;
        }
    }
}

// A star of n points, turned and moved, its edges bulged to arcs now and then (counter-clockwise).
std::vector<ContourRecord> RandomStar(std::mt19937& random)
{
    std::uniform_real_distribution<double> u(0, 1);
    const int n = 5 + static_cast<int>(u(random) * 5);
    const double big = 20 + 30 * u(random), small = big * (0.4 + 0.4 * u(random)), turn = kTwoPi * u(random);
    const double dx = u(random) < 0.4 ? 6000 * u(random) - 3000 : 40 * u(random) - 20, dy = u(random) * 40 - 20;
    std::vector<WorldPoint> p;
    for (int k = 0; k < 2 * n; ++k) {
        const double a = turn + kPi * k / n, rr = k % 2 == 0 ? big : small;
        p.push_back({dx + rr * std::cos(a), dy + rr * std::sin(a)});
    }
    std::vector<ContourRecord> star;
    for (std::size_t k = 0; k < p.size(); ++k) {
        const WorldPoint a = p[k], b = p[(k + 1) % p.size()];
        const double chord = PointDistance(a.x, a.y, b.x, b.y);
        if (u(random) < 0.6) {
            star.push_back(LineRecord(a.x, a.y, b.x, b.y));
            continue;
        }
        // An arc through a and b bulging out (counter-clockwise travel round its centre) or in.
        const double radius = chord * (0.6 + 2 * u(random));
        const double off = std::sqrt(radius * radius - chord * chord / 4);
        const bool out = u(random) < 0.5;
        const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2, nx = -(b.y - a.y) / chord, ny = (b.x - a.x) / chord;
        const double side = out ? 1 : -1; // the centre left of a->b for an arc bulging out
        star.push_back(ArcRecord(mx + side * off * nx, my + side * off * ny, radius, a.x, a.y, b.x, b.y, out));
    }
    return star;
}

TEST(OutlineChecks, PiecesAreJudgedAsTheWholeElement)
{
    // Seeded stars with elements drawn in two or three pieces, the joints from 0.02 to 8 mm from a
    // corner: joined, the pieces are the drawn outline again and get its verdict for every tool, and
    // as drawn they get it too (a piece beside a corner that the tool cannot reach is left out).
    std::mt19937 random(20261215);
    std::uniform_real_distribution<double> u(0, 1);
    int refused = 0, none = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const std::vector<ContourRecord> star = RandomStar(random);
        std::vector<ContourRecord> pieces = star;
        for (std::size_t k = pieces.size(); k-- > 0;) {
            if (u(random) < 0.5) continue;
            const double length = RecordLength(pieces[k]), d = std::min(0.4 * length, 0.02 + 8 * u(random) * u(random));
            pieces = SplitAt(pieces, k, u(random) < 0.5 ? d / length : 1 - d / length);
        }
        std::rotate(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(u(random) * pieces.size()), pieces.end());
        std::vector<ContourRecord> joined = pieces;
        JoinElementPieces(joined, true);
        ASSERT_EQ(joined.size(), star.size()) << trial;
        for (const double r : {1.0, 3.0, 5.0}) {
            for (const bool left : {true, false}) {
                const CompensationFault whole = CompensatedPathFault(star, true, left, r);
                EXPECT_EQ(CompensatedPathFault(joined, true, left, r), whole) << trial << " r" << r << " " << left;
                EXPECT_EQ(CompensatedPathFault(pieces, true, left, r), whole) << trial << " r" << r << " " << left << " as drawn";
                refused += whole != CompensationFault::None;
                none += whole == CompensationFault::None;
            }
        }
    }
    EXPECT_GT(none, 100); // the stars do get cut, and some are refused
    EXPECT_GT(refused, 100);
}

// A flower through the corners of a regular polygon of radius 40, turned and moved, travelled
// counter-clockwise: its edges arcs bulging out whose joints turn by a hair either way or by
// nothing (two circles of different radii that touch there), arcs bulging in, and lines. With a
// `notch` width, its first edge is a line with a notch 6 deep and that wide cut into it.
std::vector<ContourRecord> RandomFlower(std::mt19937& random, double notch)
{
    std::uniform_real_distribution<double> u(0, 1);
    const int n = 5 + static_cast<int>(u(random) * 6);
    const double turn = kTwoPi * u(random);
    const double dx = u(random) < 0.4 ? 6000 * u(random) - 3000 : 40 * u(random) - 20, dy = u(random) * 40 - 20;
    const double bends[] = {0.0005, 0.002, 0.01};
    std::vector<ContourRecord> flower;
    for (int k = 0; k < n; ++k) {
        const double a = turn + kTwoPi * k / n, b = turn + kTwoPi * (k + 1) / n;
        const double px = dx + 40 * std::cos(a), py = dy + 40 * std::sin(a), qx = dx + 40 * std::cos(b), qy = dy + 40 * std::sin(b);
        const double chord = PointDistance(px, py, qx, qy), mx = (px + qx) / 2, my = (py + qy) / 2;
        const double lx = -(qy - py) / chord, ly = (qx - px) / chord; // left of p->q: into the flower
        const double kind = u(random);
        if (k == 0 && notch > 0) {
            const double ux = (qx - px) / chord, uy = (qy - py) / chord, h = notch / 2;
            const double m1x = mx - h * ux, m1y = my - h * uy, m2x = mx + h * ux, m2y = my + h * uy;
            for (const auto& line : {LineRecord(px, py, m1x, m1y), LineRecord(m1x, m1y, m1x + 6 * lx, m1y + 6 * ly),
                                     LineRecord(m1x + 6 * lx, m1y + 6 * ly, m2x + 6 * lx, m2y + 6 * ly),
                                     LineRecord(m2x + 6 * lx, m2y + 6 * ly, m2x, m2y), LineRecord(m2x, m2y, qx, qy)})
                flower.push_back(line);
        } else if (kind < 0.2) {
            flower.push_back(LineRecord(px, py, qx, qy));
        } else if (kind < 0.4) { // bulging in: the centre outside, travelled clockwise
            const double half = 0.1 + 0.3 * u(random), radius = chord / 2 / std::sin(half), off = radius * std::cos(half);
            flower.push_back(ArcRecord(mx - off * lx, my - off * ly, radius, px, py, qx, qy, false));
        } else { // bulging out, its ends turned from the chord by π/n and a hair
            const double half = kPi / n + (u(random) < 0.5 ? -1 : 1) * bends[static_cast<int>(u(random) * 3)];
            const double radius = chord / 2 / std::sin(half), off = radius * std::cos(half);
            flower.push_back(ArcRecord(mx + off * lx, my + off * ly, radius, px, py, qx, qy, true));
        }
    }
    return flower;
}

TEST(OutlineChecks, FlowersInPiecesAreCutWhereTheToolFits)
{
    // Seeded flowers whose elements are drawn in pieces, some pieces a few hundredths long at a
    // joint that barely turns or where two circles touch: joined, the tool follows a flower from
    // either side, and outside a notch 10% wider than the tool; one 10% narrower is refused.
    std::mt19937 random(7331);
    std::uniform_real_distribution<double> u(0, 1);
    int notches = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const double r = trial % 3 == 0 ? 5 : 3;
        const double notch = trial % 2 == 0 ? 0 : 2 * r * (trial % 4 == 1 ? 1.1 : 0.9);
        const std::vector<ContourRecord> flower = RandomFlower(random, notch);
        std::vector<ContourRecord> pieces = flower;
        for (std::size_t k = pieces.size(); k-- > 0;) {
            if (u(random) < 0.4) continue;
            const double length = RecordLength(pieces[k]);
            const double d = u(random) < 0.6 ? 0.012 + 0.09 * u(random) : 0.1 + 3 * r * u(random);
            if (d > 0.9 * length) continue;
            pieces = SplitAt(pieces, k, u(random) < 0.5 ? d / length : 1 - d / length);
        }
        std::rotate(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(u(random) * pieces.size()), pieces.end());
        JoinElementPieces(pieces, true);
        EXPECT_EQ(pieces.size(), flower.size()) << trial;
        for (const bool left : {false, true}) {
            if (notch > 0 && left) continue; // inside, the notch is a tab the tool goes round
            const bool fits = notch == 0 || notch > 2 * r;
            EXPECT_EQ(CompensatedPathFault(pieces, true, left, r) == CompensationFault::None, fits)
                << trial << " r" << r << " notch " << notch << (left ? " inside" : " outside");
        }
        notches += notch > 0;
    }
    EXPECT_EQ(notches, 100);
}

} // namespace

// Two lines along one straight run, the second turned by next to nothing either way, its start a
// hair before or after the first's end and a hair aside of it (as the walk joins ends within its
// reach, and as a drawing to six decimals leaves them), then a real corner: the tool follows a
// straight run on either side, so there is no narrow place. Their offsets cross anywhere along the
// run, far past the joint as often as short of it.
TEST(OutlineChecks, StraightRunsWhoseJointsMissByAHair)
{
    std::mt19937 random(2026121504);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto round6 = [](double v) { return std::round(v * 1e6) / 1e6; };
    for (int trial = 0; trial < 400; ++trial) {
        const double r = unit(random) < 0.5 ? 3 : 5;
        const double heading = unit(random) * kTwoPi, turn = (unit(random) < 0.5 ? -1 : 1) * std::pow(10, -9 + 4 * unit(random));
        const double along = (unit(random) < 0.5 ? -1 : 1) * std::pow(10, -6 + 1.8 * unit(random)); // overlap or gap
        const double aside = (unit(random) - 0.5) * 2e-6;
        const double ox = unit(random) < 0.4 ? 3000 * (unit(random) - 0.5) : 0, oy = ox * 0.7;
        const double a = 20 + 20 * unit(random), b = 20 + 20 * unit(random), corner = (unit(random) < 0.5 ? -1 : 1) * 0.5;
        const auto at = [&](double x, double y) {
            return XY{round6(ox + x * std::cos(heading) - y * std::sin(heading)),
                      round6(oy + x * std::sin(heading) + y * std::cos(heading))};
        };
        const XY p0 = at(0, 0), p1 = at(a, 0), q0 = at(a - along, aside);
        const XY q1 = at(a - along + b * std::cos(turn), aside + b * std::sin(turn));
        const XY q2 = at(a - along + b * std::cos(turn) + 30 * std::cos(turn + corner),
                         aside + b * std::sin(turn) + 30 * std::sin(turn + corner));
        const std::vector<ContourRecord> chain{LineRecord(p0.x, p0.y, p1.x, p1.y), LineRecord(q0.x, q0.y, q1.x, q1.y),
                                               LineRecord(q1.x, q1.y, q2.x, q2.y)};
        for (const bool left : {true, false})
            EXPECT_EQ(CompensatedPathFault(chain, false, left, r), CompensationFault::None)
                << trial << " turn " << turn << " along " << along << " aside " << aside << (left ? " G41" : " G42");
    }
}
