// Ovals whose tips are arcs as large as the tool, flanked by arcs a few hundredths larger, every
// joint turned a hair: beside such a flank the tool's set-off arc is a few thousandths long, and the
// printed numbers may bring its ends together, where the control takes it for a whole turn.
#include "cam/UnreachablePieces.h"

#include "cam/CompensatedToolPath.h"
#include "cam/OutlineChecks.h"
#include "drafting/RecordGeometry.h"
#include "model/Geometry.h"
#include "tests/support/ControlPathRound.h"
#include "tests/support/Sanitizers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace {

using Records = std::vector<ContourRecord>;

constexpr double kDigit = 0.001; // the post's last digit

// Arcs one after another from p heading h, counter-clockwise, of the radii and sweeps given, each
// joint turned by the next of `kinks`; p and h are left at the end.
void AppendArcs(Records& out, WorldPoint& p, double& h, const std::vector<double>& radii,
                const std::vector<double>& sweeps, std::mt19937& rng, double kink)
{
    std::uniform_int_distribution<int> sign(0, 1);
    for (std::size_t k = 0; k < radii.size(); ++k) {
        h += sign(rng) ? kink : -kink;
        const double rho = radii[k];
        const double cx = p.x - rho * std::sin(h), cy = p.y + rho * std::cos(h);
        const double a0 = std::atan2(p.y - cy, p.x - cx), a1 = a0 + sweeps[k];
        const WorldPoint e{cx + rho * std::cos(a1), cy + rho * std::sin(a1)};
        out.push_back(ArcRecord(cx, cy, rho, p.x, p.y, e.x, e.y, true));
        p = e;
        h += sweeps[k];
    }
}

// An oval travelled counter-clockwise from the middle of its top line's end: a tip at either end,
// an arc of the tool's radius r in two pieces, between flanks of arcs e and e + 0.05 larger, then
// 0.35, 0.6, 1 and 2 mm; the bottom and top lines between the tips. The top line comes last.
Records TipOval(std::mt19937& rng, double r, double e, double tipSweep, WorldPoint at, double kink)
{
    const std::vector<double> flank{2, 1, 0.6, 0.35, r + e + 0.05, r + e};
    const double side = (kPi - tipSweep) / 2;
    const std::vector<double> share{0.3, 0.25, 0.2, 0.12, 0.08, 0.05};
    std::vector<double> radii, sweeps;
    for (std::size_t k = 0; k < flank.size(); ++k) radii.push_back(flank[k]), sweeps.push_back(side * share[k]);
    radii.push_back(r), sweeps.push_back(0.45 * tipSweep);
    radii.push_back(r), sweeps.push_back(0.55 * tipSweep);
    for (std::size_t k = flank.size(); k-- > 0;) radii.push_back(flank[k]), sweeps.push_back(side * share[k]);
    Records oval;
    WorldPoint p = at;
    double h = kPi;
    AppendArcs(oval, p, h, radii, sweeps, rng, kink);
    const WorldPoint bottom = p;
    p = {bottom.x + 3, bottom.y};
    oval.push_back(LineRecord(bottom.x, bottom.y, p.x, p.y));
    h = 0;
    AppendArcs(oval, p, h, radii, sweeps, rng, kink);
    oval.push_back(LineRecord(p.x, p.y, at.x, at.y));
    return oval;
}

// The outline travelled the other way round, its top line still last.
Records Reversed(const Records& outline)
{
    Records out;
    for (std::size_t k = outline.size() - 1; k-- > 0;) out.push_back(ReversedRecord(outline[k]));
    out.push_back(ReversedRecord(outline.back()));
    return out;
}

double Printed(double v) { return std::round(v / kDigit) * kDigit; }

// The written moves as the control reads them printed: every end at its printed place, an arc about
// its centre as printed (its I and J words the printed centre less the printed start).
Records AsPrinted(const Records& written)
{
    Records out;
    for (const ContourRecord& m : written) {
        const WorldPoint s = RecordStart(m), e = RecordEnd(m);
        const WorldPoint ps{Printed(s.x), Printed(s.y)}, pe{Printed(e.x), Printed(e.y)};
        if (!IsContourArc(m)) {
            out.push_back(LineRecord(ps.x, ps.y, pe.x, pe.y));
            continue;
        }
        const double cx = Printed(m.g1), cy = Printed(m.g2);
        out.push_back(ArcRecord(cx, cy, std::hypot(pe.x - cx, pe.y - cy), ps.x, ps.y, pe.x, pe.y, m.kind == ContourArcCcw));
    }
    return out;
}

// The signed angle an arc about c turns from p to q the way given (a whole turn where q lies at p).
double Travel(WorldPoint c, WorldPoint p, WorldPoint q, bool ccw)
{
    double t = std::atan2(q.y - c.y, q.x - c.x) - std::atan2(p.y - c.y, p.x - c.x);
    if (ccw) {
        while (t <= 0) t += kTwoPi;
    } else {
        while (t >= 0) t -= kTwoPi;
    }
    return t;
}

} // namespace

TEST(SetOffArcEnds, ArcsJustLargerThanTheToolNeverEndWhereTheyStartAsPrinted)
{
    // Inside ovals placed at random (so that every number prints differently) with a tool of r 0.15
    // and a post of three decimals, the control, reading the written program as printed, runs the
    // whole outline; none of its arcs has ends it may take for one point or turns round further than
    // written by a half turn or more (a whole circle the drawing does not have); it keeps the tool's
    // radius from the outline (less two digits, as far as the rounded numbers stray, and what it takes off at the joints it runs through) and
    // reaches into either tip, whose arc is as large as the tool, to within a few digits of its centre.
    const double r = 0.15, least = kPrintedLeast * kDigit;
    std::mt19937 rng(20261216);
    std::uniform_real_distribution<double> excess(0.03, 0.06), tip(0.2, 0.5), place(0, 50);
    const int ovals = kUnderSanitizers ? 30 : 120;
    for (int n = 0; n < ovals; ++n) {
        const double e = excess(rng), tipSweep = tip(rng);
        const WorldPoint at{place(rng), place(rng)};
        const double kink = n % 2 == 0 ? 1e-7 : 1e-6;
        const Records ccw = TipOval(rng, r, e, tipSweep, at, kink);
        for (const bool left : {true, false}) {
            const Records outline = left ? ccw : Reversed(ccw);
            const std::string what = "oval " + std::to_string(n) + " excess " + std::to_string(e) + (left ? " G41" : " G42");
            ASSERT_EQ(CompensatedPathFault(outline, true, left, r, least), CompensationFault::None) << what;
            const Records printed = AsPrinted(CompensatedProgramMoves(outline, true, left, r, least));
            // In square to the middle of the top line from 3r inside, round, and out there.
            const ContourRecord& top = printed.back();
            const WorldPoint s = RecordStart(top), t = RecordEnd(top), m{(s.x + t.x) / 2, (s.y + t.y) / 2};
            const double l = std::hypot(t.x - s.x, t.y - s.y), side = left ? 1 : -1;
            const WorldPoint a{m.x - side * 3 * r * (t.y - s.y) / l, m.y + side * 3 * r * (t.x - s.x) / l};
            Records moves{LineRecord(a.x, a.y, m.x, m.y), LineRecord(m.x, m.y, t.x, t.y)};
            moves.insert(moves.end(), printed.begin(), printed.end() - 1);
            moves.push_back(LineRecord(s.x, s.y, m.x, m.y));
            const ControlRun run = ControlToolPath(a, moves, left, r, a);
            ASSERT_EQ(run.fault, ControlFault::None) << what << " at move " << run.faultMove;
            Records path;
            for (std::size_t i = 0; i < run.path.size(); ++i) {
                const int move = run.moveOf[i];
                if (move < 1 || move + 1 >= static_cast<int>(moves.size())) continue;
                path.push_back(run.path[i]);
                const ContourRecord& written = moves[static_cast<std::size_t>(move)];
                if (!IsContourArc(written) || run.path[i].g1 != written.g1 || run.path[i].g2 != written.g2) continue;
                // The tool's arc about the written arc's centre, from where it starts to where it ends.
                const ContourRecord& arc = run.path[i];
                const WorldPoint from = RecordStart(arc), to = RecordEnd(arc);
                const bool turnsCcw = written.kind == ContourArcCcw;
                const WorldPoint ws = RecordEnd(moves[static_cast<std::size_t>(move) - 1]), we = RecordEnd(written);
                const double sweep = std::fabs(Travel({written.g1, written.g2}, ws, we, turnsCcw));
                EXPECT_GE(std::hypot(to.x - from.x, to.y - from.y), kControlOnePoint) << what << " move " << move;
                EXPECT_LT(std::fabs(Travel({arc.g1, arc.g2}, from, to, turnsCcw)), sweep + kPi)
                    << what << " move " << move;
            }
            EXPECT_GT(RecordsDistance(path, outline), r - ControlStraightJointCut(r) - 2 * kDigit) << what;
            // The tips' centres: the ends of the left and right tip arcs' first pieces' circles.
            for (const std::size_t k : {std::size_t{6}, std::size_t{21}}) {
                const ContourRecord& tipArc = ccw[k];
                EXPECT_LT(PathNearest(path, tipArc.g1, tipArc.g2), 5 * kDigit) << what << " tip " << k;
            }
        }
    }
}
