// Coreless wire cuts of random outlines whose offsets vanish or fall apart (stars, gears with arc
// tips, pluses; turned through any angle, near the origin and far from it) and of plates with
// rounded corners drawn to 6 decimals, cut from inside and from outside, the cut to the left or
// right: every move the program makes keeps the allowance from the outline on the start point's
// side, no pass crosses itself, and the passes reach in to the start hole. The answers come from the outline's own geometry.
#include "cam/NcTempFiles.h"
#include "drafting/ContourList.h"
#include "model/Geometry.h"
#include "platform/base/ProgramFolders.h"
#include "tests/support/ReplayFixture.h"
#include "tests/support/Sanitizers.h"
#include "WireCutTestSupport.h"
#include "wirecut/CorelessOperation.h"
#include "wirecut/CutPostFile.h"
#include "wirecut/CutPostRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace corelesssuite {

struct Pt {
    double x, y;
};

// One element of a drawn outline: a line a-b, or an arc about c of radius r, counter-clockwise
// from angle a0 to a1 (a1 > a0).
struct Element {
    bool arc = false;
    Pt a{}, b{}, c{};
    double r = 0, a0 = 0, a1 = 0;
};

double Dist(Pt p, Pt q) { return std::hypot(p.x - q.x, p.y - q.y); }

double SegmentDistance(Pt p, Pt a, Pt b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, s = dx * dx + dy * dy;
    const double t = s > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / s, 0.0, 1.0) : 0.0;
    return Dist(p, {a.x + t * dx, a.y + t * dy});
}

double ElementDistance(const Element& e, Pt p)
{
    if (!e.arc) return SegmentDistance(p, e.a, e.b);
    double t = std::atan2(p.y - e.c.y, p.x - e.c.x);
    while (t < e.a0) t += kTwoPi;
    if (t <= e.a1) return std::fabs(Dist(p, e.c) - e.r);
    return std::min(Dist(p, {e.c.x + e.r * std::cos(e.a0), e.c.y + e.r * std::sin(e.a0)}),
                    Dist(p, {e.c.x + e.r * std::cos(e.a1), e.c.y + e.r * std::sin(e.a1)}));
}

// The outline: its elements, and a fine polygon of it for the inside test.
struct Outline {
    std::vector<Element> elements;
    std::vector<Pt> ring;

    double Distance(Pt p) const
    {
        double d = 1e300;
        for (const Element& e : elements) d = std::min(d, ElementDistance(e, p));
        return d;
    }
    bool Inside(Pt p) const
    {
        bool in = false;
        for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
            if ((ring[i].y > p.y) != (ring[j].y > p.y) &&
                p.x < ring[j].x + (p.y - ring[j].y) * (ring[i].x - ring[j].x) / (ring[i].y - ring[j].y))
                in = !in;
        return in;
    }
};

// An outline through the corner points, in order; between corners k and k + 1 an arc about
// `centre` (or centres[k] where given) where arcAfter[k] (both corners on it), else a line.
Outline MakeOutline(const std::vector<Pt>& corners, const std::vector<bool>& arcAfter, Pt shapeCentre,
                    const std::vector<Pt>& centres = {})
{
    Outline o;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const Pt a = corners[k], b = corners[(k + 1) % corners.size()];
        Element e;
        e.a = a;
        e.b = b;
        if (!arcAfter.empty() && arcAfter[k]) {
            const Pt centre = centres.empty() ? shapeCentre : centres[k];
            e.arc = true;
            e.c = centre;
            e.r = Dist(a, centre);
            e.a0 = std::atan2(a.y - centre.y, a.x - centre.x);
            e.a1 = std::atan2(b.y - centre.y, b.x - centre.x);
            while (e.a1 <= e.a0) e.a1 += kTwoPi;
            const int n = 64;
            for (int i = 0; i < n; ++i) {
                const double t = e.a0 + (e.a1 - e.a0) * i / n;
                o.ring.push_back({centre.x + e.r * std::cos(t), centre.y + e.r * std::sin(t)});
            }
        } else {
            o.ring.push_back(a);
        }
        o.elements.push_back(e);
    }
    return o;
}

// Random shapes about the origin, then turned by `turn` and moved to `at`.
struct Shape {
    std::vector<Pt> corners;
    std::vector<bool> arcAfter;
    const char* kind;
    std::vector<Pt> centres; // of the arcs, where they are not the shape's centre
};

Shape Star(std::mt19937& g)
{
    std::uniform_real_distribution<double> outer(15, 30), inner(4, 10);
    const int n = std::uniform_int_distribution<int>(5, 9)(g);
    const double ro = outer(g), ri = inner(g);
    Shape s{{}, {}, "star", {}};
    for (int k = 0; k < 2 * n; ++k) {
        const double a = kPi * k / n, r = k % 2 ? ri : ro;
        s.corners.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return s;
}

Shape Gear(std::mt19937& g)
{
    const int n = std::uniform_int_distribution<int>(8, 16)(g);
    const double root = std::uniform_real_distribution<double>(12, 25)(g);
    const double tip = root + std::uniform_real_distribution<double>(3, 8)(g);
    const double pitch = kTwoPi / n, tooth = pitch * std::uniform_real_distribution<double>(0.3, 0.6)(g);
    const double flank = tooth * std::uniform_real_distribution<double>(0.1, 0.3)(g);
    Shape s{{}, {}, "gear", {}};
    for (int k = 0; k < n; ++k) {
        const double a = k * pitch;
        for (const auto& [da, r, arc] : {std::tuple{0.0, root, false}, std::tuple{flank, tip, true},
                                         std::tuple{tooth - flank, tip, false}, std::tuple{tooth, root, false}}) {
            s.corners.push_back({r * std::cos(a + da), r * std::sin(a + da)});
            s.arcAfter.push_back(arc);
        }
    }
    return s;
}

Shape Plus(std::mt19937& g)
{
    std::uniform_real_distribution<double> width(4, 14), length(5, 15);
    const double w = width(g) / 2, l1 = w + length(g), l2 = w + length(g), l3 = w + length(g), l4 = w + length(g);
    return {{{w, -l4}, {w, -w}, {l1, -w}, {l1, w}, {w, w}, {w, l2}, {-w, l2}, {-w, w}, {-l3, w}, {-l3, -w},
             {-w, -w}, {-w, -l4}},
            {},
            "plus",
            {}};
}

// A plate with its corners rounded by fillets tangent to its sides.
Shape RoundedPlate(std::mt19937& g)
{
    std::uniform_real_distribution<double> half(6, 30);
    const double w = half(g), h = half(g);
    const double f = std::min(w, h) * std::uniform_real_distribution<double>(0.2, 0.9)(g);
    Shape s{{}, {}, "rounded plate", {}};
    const Pt corner[] = {{w, -h}, {w, h}, {-w, h}, {-w, -h}}; // counter-clockwise
    for (int k = 0; k < 4; ++k) {
        const Pt c = corner[k], from = corner[(k + 3) % 4], to = corner[(k + 1) % 4];
        const Pt in{(c.x - from.x) / Dist(c, from), (c.y - from.y) / Dist(c, from)};
        const Pt out{(to.x - c.x) / Dist(to, c), (to.y - c.y) / Dist(to, c)};
        const Pt centre{c.x - f * in.x + f * out.x, c.y - f * in.y + f * out.y};
        s.corners.push_back({c.x - f * in.x, c.y - f * in.y});
        s.arcAfter.push_back(true);
        s.centres.push_back(centre);
        s.corners.push_back({c.x + f * out.x, c.y + f * out.y});
        s.arcAfter.push_back(false);
        s.centres.push_back(centre);
    }
    return s;
}

std::string Num(double v, int digits = 9)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

// A move of the program: a straight line, or an arc about c from a to b (counter-clockwise when ccw).
struct Move {
    Pt a, b, c;
    bool arc, ccw;
};

// The moves of the main program's G01, G02 and G03 lines (I and J words, absolute X and Y).
std::vector<Move> ProgramMoves(const std::string& text, Pt& last)
{
    std::vector<Move> moves;
    std::istringstream in(text);
    int mode = 0;
    Pt at{0, 0};
    for (std::string line; std::getline(in, line);) {
        if (line.size() >= 3) line = line.substr(3); // the key
        if (line.rfind("G92", 0) == 0) continue;
        double x = at.x, y = at.y, i = 0, j = 0;
        bool moved = false;
        for (std::size_t k = 0; k < line.size();) {
            const char letter = line[k];
            std::size_t used = 0;
            const double v = std::stod(line.substr(k + 1), &used);
            k += 1 + used;
            if (letter == 'G' && v >= 0 && v <= 3) mode = static_cast<int>(v);
            if (letter == 'X') x = v, moved = true;
            if (letter == 'Y') y = v, moved = true;
            if (letter == 'I') i = v;
            if (letter == 'J') j = v;
        }
        if (!moved) continue;
        if (mode == 1) moves.push_back({at, {x, y}, {}, false, false});
        if (mode == 2 || mode == 3) moves.push_back({at, {x, y}, {at.x + i, at.y + j}, true, mode == 3});
        at = {x, y};
    }
    last = at;
    return moves;
}

// Points along a move, about every 0.02.
std::vector<Pt> Samples(const Move& m)
{
    std::vector<Pt> pts;
    if (!m.arc) {
        const int n = std::max(1, static_cast<int>(Dist(m.a, m.b) / 0.02));
        for (int k = 0; k <= n; ++k)
            pts.push_back({m.a.x + (m.b.x - m.a.x) * k / n, m.a.y + (m.b.y - m.a.y) * k / n});
        return pts;
    }
    const double r = Dist(m.a, m.c), s = std::atan2(m.a.y - m.c.y, m.a.x - m.c.x);
    double e = std::atan2(m.b.y - m.c.y, m.b.x - m.c.x);
    if (m.ccw) {
        while (e <= s) e += kTwoPi;
    } else {
        while (e >= s) e -= kTwoPi;
    }
    const int n = std::max(2, static_cast<int>(std::fabs(e - s) * r / 0.02));
    for (int k = 0; k <= n; ++k) pts.push_back({m.c.x + r * std::cos(s + (e - s) * k / n), m.c.y + r * std::sin(s + (e - s) * k / n)});
    return pts;
}

// A record of a pass as a polyline, about every 0.05 rad along arcs.
std::vector<Pt> RecordPolyline(const ContourRecord& r)
{
    const WorldPoint s = RecordStart(r), e = RecordEnd(r);
    if (r.kind == ContourLine) return {{s.x, s.y}, {e.x, e.y}};
    const int n = std::max(2, static_cast<int>((r.g5 - r.g4) / 0.05));
    std::vector<Pt> pts;
    for (int k = 0; k <= n; ++k) {
        const double t = r.kind == ContourArcCcw ? r.g4 + (r.g5 - r.g4) * k / n : r.g5 - (r.g5 - r.g4) * k / n;
        pts.push_back({r.g1 + r.g3 * std::cos(t), r.g2 + r.g3 * std::sin(t)});
    }
    return pts;
}

double Cross(Pt o, Pt a, Pt b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Segments p1-p2 and q1-q2 cross properly (each strictly beyond a small margin on both sides).
bool Crosses(Pt p1, Pt p2, Pt q1, Pt q2)
{
    const double e = 1e-9;
    const double d1 = Cross(p1, p2, q1), d2 = Cross(p1, p2, q2), d3 = Cross(q1, q2, p1), d4 = Cross(q1, q2, p2);
    return ((d1 > e && d2 < -e) || (d1 < -e && d2 > e)) && ((d3 > e && d4 < -e) || (d3 < -e && d4 > e));
}

// The passes of the scratch file, by pass number.
std::vector<std::vector<ContourRecord>> Passes()
{
    std::ifstream in(CorelessPassFile(), std::ios::binary);
    const std::string bin{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::vector<ContourRecord>> passes;
    for (std::size_t i = 0; i + ContourRecordSize <= bin.size(); i += ContourRecordSize) {
        const ContourRecord r = DecodeContourRecord(reinterpret_cast<const std::uint8_t*>(bin.data() + i));
        if (static_cast<std::size_t>(r.entity) > passes.size()) passes.resize(static_cast<std::size_t>(r.entity));
        passes[static_cast<std::size_t>(r.entity) - 1].push_back(r);
    }
    return passes;
}

} // namespace corelesssuite

TEST(CorelessPasses, RandomOutlinesStayWithinTheAllowanceOnTheStartPointsSide)
{
    using namespace corelesssuite;
    const ProgramPostEmptiedAfter emptied;
    std::mt19937 g(82002);
    std::uniform_real_distribution<double> unit(0, 1);
    int inside = 0, outside = 0;
    for (int round = 0; round < 48; ++round) {
        // Under the sanitizers three rounds of every nine: each kind, near and far, inside and out.
        if (kUnderSanitizers && round / 3 % 3 != 0) continue;
        // The plates are drawn to 6 decimals, as a script or an exchange file gives them: the
        // rounded ends leave each line-fillet joint turning by a hair.
        const bool plate = round >= 36;
        Shape s = plate ? RoundedPlate(g) : round % 3 == 0 ? Star(g) : round % 3 == 1 ? Gear(g) : Plus(g);
        const double turn = kTwoPi * unit(g);
        const double far = round % 2 ? 5000 : 30;
        const Pt at{far * (2 * unit(g) - 1), far * (2 * unit(g) - 1)};
        for (Pt& p : s.corners)
            p = {at.x + p.x * std::cos(turn) - p.y * std::sin(turn), at.y + p.x * std::sin(turn) + p.y * std::cos(turn)};
        for (Pt& c : s.centres)
            c = {at.x + c.x * std::cos(turn) - c.y * std::sin(turn), at.y + c.x * std::sin(turn) + c.y * std::cos(turn)};
        const Outline outline = MakeOutline(s.corners, s.arcAfter, at, s.centres);
        const double step = 0.2 + 0.8 * unit(g), finish = round % 5 == 0 ? 0 : 0.3 * unit(g);
        const double hole = 0.5 + 3 * unit(g);
        const bool fromOutside = round % 4 == 3;
        const bool left = unit(g) < 0.5;

        // The picked line and the start point: the centre, or out beyond the middle of a line.
        std::size_t pick = 0;
        Pt p = at;
        if (fromOutside) {
            for (int tries = 0; tries < 100; ++tries) {
                pick = static_cast<std::size_t>(g() % outline.elements.size());
                const Element& e = outline.elements[pick];
                if (e.arc) continue;
                const double len = Dist(e.a, e.b), d = 3 + 5 * unit(g);
                // The outline runs counter-clockwise: its outside is on the right.
                const Pt q{(e.a.x + e.b.x) / 2 + d * (e.b.y - e.a.y) / len, (e.a.y + e.b.y) / 2 - d * (e.b.x - e.a.x) / len};
                if (!outline.Inside(q) && outline.Distance(q) > step + finish + 0.5) {
                    p = q;
                    break;
                }
            }
            if (outline.Inside(p)) continue;
        } else {
            // The centre, else a point inside far enough from the outline, with a line whose foot
            // from it falls within the line.
            double best = 1e300;
            for (int tries = 0; tries < 200 && best == 1e300; ++tries) {
                const Pt q = tries == 0 ? at : Pt{at.x + 30 * (2 * unit(g) - 1), at.y + 30 * (2 * unit(g) - 1)};
                if (!outline.Inside(q) || outline.Distance(q) < step + finish + 0.5) continue;
                for (std::size_t k = 0; k < outline.elements.size(); ++k) {
                    const Element& e = outline.elements[k];
                    if (e.arc) continue;
                    const double dx = e.b.x - e.a.x, dy = e.b.y - e.a.y;
                    const double t = ((q.x - e.a.x) * dx + (q.y - e.a.y) * dy) / (dx * dx + dy * dy);
                    const double d = SegmentDistance(q, e.a, e.b);
                    if (t > 0.01 && t < 0.99 && d < best) best = d, pick = k, p = q;
                }
            }
            if (best == 1e300) continue;
        }
        const Element& picked = outline.elements[pick];
        (fromOutside ? outside : inside)++;

        std::string drawing = "view " + Num(at.x) + " " + Num(at.y) + " 1\n";
        const int k = plate ? 6 : 9;
        for (const Element& e : outline.elements)
            drawing += e.arc ? "add arc " + Num(e.c.x, k) + " " + Num(e.c.y, k) + " " + Num(e.r, k) + " " + Num(e.a0, k) + " " +
                                   Num(e.a1, k) + "\n"
                             : "add line " + Num(e.a.x, k) + " " + Num(e.a.y, k) + " " + Num(e.b.x, k) + " " + Num(e.b.y, k) + "\n";
        ReplayFixture r;
        WriteTestCutPost();
        const std::string start = r.Run(drawing + "fit\ncutopen T.CUT 1\npress CutGoBtn\nrclick 0 0\n" +
                                        (left ? "" : "press CutToRight\n"));
        const std::string t = r.Run("press CutCoreBtn\ntype " + Num(hole) + "\ntype " + Num(step) + "\ntype " +
                                    Num(finish) + "\npick " + std::to_string(pick) + " " +
                                    Num((picked.a.x + picked.b.x) / 2) + " " + Num((picked.a.y + picked.b.y) / 2) +
                                    "\nrclick " + Num(p.x) + " " + Num(p.y) + "\n");
        const std::string what = std::string(s.kind) + " round " + std::to_string(round) + (fromOutside ? " outside" : " inside");
        ASSERT_EQ(t.find("warning"), std::string::npos) << what << "\n" << t;

        Pt last{};
        const std::vector<Move> moves = ProgramMoves(ReadNcTemp(NcProgram::Main).value_or(""), last);
        ASSERT_GT(moves.size(), 4u) << what;
        EXPECT_LT(Dist(last, p), 0.002) << what << ": the wire does not come back to the start point";
        // Every move keeps the allowance on P's side (less the program's rounding to 0.001).
        double nearestToP = 1e300;
        int faults = 0;
        for (const Move& m : moves)
            for (const Pt q : Samples(m)) {
                if (Dist(q, p) > 1e-3) nearestToP = std::min(nearestToP, Dist(q, p));
                const bool wrongSide = outline.Inside(q) == fromOutside && outline.Distance(q) > 0.002;
                if ((wrongSide || outline.Distance(q) < finish - 0.003) && faults++ < 3)
                    ADD_FAILURE() << what << ": (" << q.x << ", " << q.y << ") is " << outline.Distance(q)
                                  << " from the outline, " << (outline.Inside(q) ? "inside" : "outside");
            }
        // The passes reach in to the start hole: the last comes nearer than the step or the hole.
        EXPECT_LT(nearestToP, std::max(step, hole / 2 - step) + finish + 0.01) << what;

        // Each pass is one closed loop that does not cross itself.
        const auto passes = Passes();
        ASSERT_FALSE(passes.empty()) << what;
        for (std::size_t k = 0; k < passes.size(); ++k) {
            std::vector<Pt> ring;
            const auto& loop = passes[k];
            ASSERT_FALSE(loop.empty()) << what << " pass " << k + 1;
            for (std::size_t i = 0; i < loop.size(); ++i) {
                const WorldPoint e = RecordEnd(loop[i]), n = RecordStart(loop[(i + 1) % loop.size()]);
                EXPECT_LT(PointDistance(e.x, e.y, n.x, n.y), 1e-6) << what << " pass " << k + 1 << " is open";
                const std::vector<Pt> piece = RecordPolyline(loop[i]);
                ring.insert(ring.end(), piece.begin(), piece.end() - 1);
            }
            const std::size_t n = ring.size();
            bool crossed = false;
            for (std::size_t i = 0; i < n && !crossed; ++i)
                for (std::size_t j = i + 2; j < n && !crossed; ++j)
                    if ((j + 1) % n != i && Crosses(ring[i], ring[(i + 1) % n], ring[j], ring[(j + 1) % n])) crossed = true;
            EXPECT_FALSE(crossed) << what << ": pass " << k + 1 << " crosses itself";
        }
    }
    const int rounds = kUnderSanitizers ? 18 : 48; // the rounds run
    EXPECT_GE(inside, 20 * rounds / 48);
    EXPECT_GE(outside, 5 * rounds / 48);
}
