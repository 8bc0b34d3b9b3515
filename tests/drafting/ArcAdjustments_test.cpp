// Arcs given with negative and over-a-turn angles, trimmed and extended by trim/extend, the
// continuous trim and the corner command: every arc stored holds the arc invariant and is the
// exact arc, its ends and sweep worked out here from the circle and the boundary.
#include "model/Geometry.h"
#include "tests/drafting/DraftingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>

namespace arc_adjustments {

constexpr double kTau = 6.283185307179586;

// The window shows x from -140 to 140 and y from -98 to 98.
constexpr const char* kView = "view 0 0 1\n";

struct Arc {
    double cx, cy, r, start, end;
};

struct Point {
    double x, y;
};

std::string Text(std::initializer_list<double> values)
{
    std::ostringstream s;
    s << std::setprecision(17);
    for (double v : values) s << ' ' << v;
    return s.str();
}

double Turned(double a) { return a - kTau * std::floor(a / kTau); } // in [0, 2π)
Point At(const Arc& a, double angle) { return {a.cx + a.r * std::cos(angle), a.cy + a.r * std::sin(angle)}; }
double Distance(Point p, Point q) { return std::hypot(p.x - q.x, p.y - q.y); }
bool Within(double angle, double start, double sweep) { return Turned(angle - start) < sweep; }

// The shortest distance from p to the arc from `start` counter-clockwise through `sweep`.
double ArcDistance(const Arc& a, double start, double sweep, Point p)
{
    if (Within(std::atan2(p.y - a.cy, p.x - a.cx), start, sweep)) return std::fabs(std::hypot(p.x - a.cx, p.y - a.cy) - a.r);
    return std::min(Distance(p, At(a, start)), Distance(p, At(a, start + sweep)));
}

// The arc stored in the slot is valid and is the arc from `start` counter-clockwise through
// `sweep` on the circle of `a`.
void ExpectArc(const DrawingWindow& w, EntitySlot slot, const Arc& a, double start, double sweep, const std::string& trace)
{
    ASSERT_EQ(Kind(w, slot), KindArc) << trace;
    const std::vector<double> d = Doubles(w, slot, 5);
    EXPECT_TRUE(ArcAnglesValid(d[3], d[4])) << trace << ": " << d[3] << " .. " << d[4];
    EXPECT_EQ(d[0], a.cx) << trace;
    EXPECT_EQ(d[1], a.cy) << trace;
    EXPECT_EQ(d[2], a.r) << trace;
    const double tolerance = 1e-9 * std::max(1.0, a.r);
    EXPECT_NEAR(Distance(At(a, d[3]), At(a, start)), 0.0, tolerance) << trace;
    EXPECT_NEAR(d[4] - d[3], sweep, 1e-9) << trace << ": " << d[3] << " .. " << d[4];
}

// A seeded arc with its angles anywhere from two turns below zero up to 2π.
Arc RandomArc(std::mt19937& g)
{
    std::uniform_real_distribution<double> centre(-20.0, 20.0), radius(5.0, 40.0), sweep(0.3, 5.5);
    Arc a{centre(g), centre(g), radius(g), 0.0, 0.0};
    const double s = sweep(g);
    a.start = std::uniform_real_distribution<double>(-2.0 * kTau, kTau - s)(g);
    a.end = a.start + s;
    return a;
}

// A boundary line along a seeded chord of the arc's circle (its ends at psi1 and psi2, at least
// 0.6 rad apart), reaching 20 beyond the circle on both sides; `out` points beyond p1.
struct Chord {
    double psi1, psi2;
    Point p1, p2, out, l1, l2;
};
Chord RandomChord(std::mt19937& g, const Arc& a)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Chord c{};
    c.psi1 = unit(g) * kTau;
    c.psi2 = c.psi1 + 0.6 + unit(g) * (kTau - 1.2);
    c.p1 = At(a, c.psi1);
    c.p2 = At(a, c.psi2);
    const double len = Distance(c.p1, c.p2);
    c.out = {(c.p1.x - c.p2.x) / len, (c.p1.y - c.p2.y) / len};
    c.l1 = {c.p1.x + 20 * c.out.x, c.p1.y + 20 * c.out.y};
    c.l2 = {c.p2.x - 20 * c.out.x, c.p2.y - 20 * c.out.y};
    return c;
}

std::string AddArcLine(const Arc& a) { return "add arc" + Text({a.cx, a.cy, a.r, a.start, a.end}) + "\n"; }

TEST(ArcAdjustments, AnArcExtendedAtItsStartPastZeroKeepsItsEndAndSweep)
{
    // The arc -3 .. -1.5 extended at its start to the line x = 5 (met at -60°): from -60° on
    // counter-clockwise round to -1.5.
    ReplayFixture r;
    r.Run(std::string(kView) + "add arc 0 0 10 -3 -1.5\nadd line 5 -20 5 20\nstart 0x0600");
    r.Run("pick 0" + Text({10 * std::cos(-2.9), 10 * std::sin(-2.9)}));
    EXPECT_EQ(r.Run("pick 1 5 -15"), "prompt: 調整要素を選択して下さい。\n");
    const Arc a{0, 0, 10, -3, -1.5};
    ExpectArc(r.W(), 0, a, -kTau / 6, Turned(-1.5 + kTau / 6), "x = 5");
}

// Trim/extend (0x0600) and the continuous trim (0x0601) of seeded arcs at seeded chords of their
// circles: the end picked moves to the chord's end nearer where the boundary was picked.
TEST(ArcAdjustments, TrimmedAndExtendedArcsAreTheExactArcs)
{
    std::mt19937 g(122);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int checked = 0;
    for (int i = 0; i < 240; ++i) {
        const Arc a = RandomArc(g);
        const double sweep = a.end - a.start;
        const Chord c = RandomChord(g, a);
        const double psi1 = c.psi1;
        const Point p1 = c.p1, d = c.out, l1 = c.l1, l2 = c.l2;
        const Point boundaryPick{p1.x + 5 * d.x, p1.y + 5 * d.y}; // nearer p1
        const bool moveStart = i % 2 == 0;
        const Point pick = At(a, moveStart ? a.start + 0.1 * sweep : a.end - 0.1 * sweep);
        const double newStart = moveStart ? psi1 : a.start;
        const double newSweep = moveStart ? Turned(a.end - psi1) : Turned(psi1 - a.start);
        if (newSweep < 1e-3 || newSweep > kTau - 1e-3) continue;
        const bool continuous = i % 4 >= 2;
        ReplayFixture r;
        const std::string trace = "case " + std::to_string(i) + ":" + Text({a.cx, a.cy, a.r, a.start, a.end, psi1});
        r.Run(std::string(kView) + AddArcLine(a) + "add line" + Text({l1.x, l1.y, l2.x, l2.y}) + "\n");
        if (continuous)
            r.Run("start 0x0601\npick 1" + Text({boundaryPick.x, boundaryPick.y}) + "\npick 0" + Text({pick.x, pick.y}));
        else
            r.Run("start 0x0600\npick 0" + Text({pick.x, pick.y}) + "\npick 1" + Text({boundaryPick.x, boundaryPick.y}));
        ExpectArc(r.W(), 0, a, newStart, newSweep, trace);
        ++checked;
    }
    EXPECT_GT(checked, 200);
}

// The corner command (0x0603) of a seeded arc and line: the corner is the crossing nearer the
// direction click; a corner within the arc keeps the piece nearer the click, one beyond it
// extends the end nearer where the arc was picked.
TEST(ArcAdjustments, ArcsCutToACornerAreTheExactArcs)
{
    std::mt19937 g(1220);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int trimmed = 0, extended = 0;
    for (int i = 0; i < 240; ++i) {
        const Arc a = RandomArc(g);
        const double sweep = a.end - a.start;
        const Chord c = RandomChord(g, a);
        const double psi1 = c.psi1, psi2 = c.psi2;
        const Point p1 = c.p1, p2 = c.p2, l1 = c.l1, l2 = c.l2;
        const Point pick = At(a, a.start + (0.1 + 0.8 * unit(g)) * sweep);
        const double toward = unit(g) * kTau;
        const Point click{a.cx + a.r * (0.7 + 0.6 * unit(g)) * std::cos(toward),
                          a.cy + a.r * (0.7 + 0.6 * unit(g)) * std::sin(toward)};
        // The corner, and the arc the command must leave.
        const double d1 = Distance(click, p1), d2 = Distance(click, p2);
        if (std::fabs(d1 - d2) < 1e-6 * a.r) continue;
        const double corner = d1 <= d2 ? psi1 : psi2;
        double newStart = a.start, newSweep = 0.0;
        const double before = Turned(corner - a.start);
        if (before > 0.0 && before < sweep) {
            const double toBefore = ArcDistance(a, a.start, before, click), toAfter = ArcDistance(a, corner, sweep - before, click);
            if (std::fabs(toBefore - toAfter) < 1e-6 * a.r) continue;
            if (toBefore < toAfter) {
                newSweep = before;
            } else {
                newStart = corner;
                newSweep = sweep - before;
            }
            ++trimmed;
        } else {
            const double toStart = Distance(pick, At(a, a.start)), toEnd = Distance(pick, At(a, a.end));
            if (std::fabs(toStart - toEnd) < 1e-6 * a.r) continue;
            if (toEnd < toStart) {
                newSweep = Turned(corner - a.start);
            } else {
                newStart = corner;
                newSweep = Turned(a.end - corner);
            }
            ++extended;
        }
        if (newSweep < 1e-3 || newSweep > kTau - 1e-3) continue;
        ReplayFixture r;
        const std::string trace = "case " + std::to_string(i) + ":" + Text({a.cx, a.cy, a.r, a.start, a.end, corner});
        r.Run(std::string(kView) + AddArcLine(a) + "add line" + Text({l1.x, l1.y, l2.x, l2.y}) + "\n");
        r.Run("start 0x0603\npick 0" + Text({pick.x, pick.y}) + "\npick 1" + Text({(l1.x + p1.x) / 2, (l1.y + p1.y) / 2}) +
              "\nrclick" + Text({click.x, click.y}));
        ExpectArc(r.W(), 0, a, newStart, newSweep, trace);
    }
    EXPECT_GT(trimmed, 60);
    EXPECT_GT(extended, 60);
}

TEST(ArcAdjustments, StoredArcAnglesKeepTheArcAndHoldTheInvariant)
{
    struct Case {
        double start, end; // counter-clockwise from start to end
        bool stored;
    } cases[] = {
        {5.235987755982989, -1.5, true}, {-1.5, -3.0, true},  {-20.0, -19.0, true}, {7.0, 8.0, true},
        {30.0, 1.0, true},               {1.0, 1.0, false},  {1.0, 1.0 + kTau, true}, {0.0, kTau, true},
        {NAN, 1.0, false},               {0.0, INFINITY, false},
    };
    for (const Case& c : cases) {
        double s = c.start, e = c.end;
        EXPECT_EQ(StoredArcAngles(&s, &e), c.stored) << c.start << " " << c.end;
        if (!c.stored) continue;
        EXPECT_TRUE(ArcAnglesValid(s, e)) << s << " " << e;
        EXPECT_NEAR(std::remainder(s - c.start, kTau), 0.0, 1e-12);
        const double sweep = Turned(c.end - c.start);
        EXPECT_NEAR(e - s, sweep < 1e-9 ? kTau : sweep, 1e-12) << c.start << " " << c.end;
    }
}

} // namespace arc_adjustments
