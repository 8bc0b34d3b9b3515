// The ends of an open chain the compensated tool cannot reach past a concave joint: taken off, and
// the element before cut back to where the tool keeps its radius from them.
#include "cam/OpenChainEnds.h"

#include "drafting/RecordGeometry.h"
#include "cam/OutlineChecks.h"
#include "cam/UnreachablePieces.h"
#include "model/Geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

struct Pt {
    double x, y;
};

// The distance of p from the segment a-b.
double SegmentGap(Pt p, Pt a, Pt b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// Where the tool stands beside a line record's travel end, set off r to its side.
Pt ToolAtEnd(const ContourRecord& line, bool left, double r)
{
    const double dx = line.g3 - line.g1, dy = line.g4 - line.g2, l = std::hypot(dx, dy), s = left ? 1 : -1;
    return {line.g3 - s * r * dy / l, line.g4 + s * r * dx / l};
}

} // namespace

// A long line between two short lines at joints turning towards the tool (concave) or, now and
// then, away from it, the short ones shorter or longer than a concave joint's cut-back
// r tan(turn / 2), at random places and headings, both sides. A short line is taken off exactly
// where the tool beside its far end would come within its radius of the long line; the long line
// is then cut back to where the tool beside it keeps its radius from everything drawn and stands
// no farther from the short line than the radius; the tool beside the chain's ends is clear.
TEST(OpenChainEnds, ShortEndsPastConcaveJointsAreLeftUncut)
{
    std::mt19937 random(2026121505);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 300; ++trial) {
        const double r = unit(random) < 0.5 ? 3 : 5;
        const bool left = unit(random) < 0.5;
        const double side = left ? 1 : -1;
        const double heading = unit(random) * kTwoPi, x0 = 200 * (unit(random) - 0.5), y0 = 200 * (unit(random) - 0.5);
        const double length = 20 + 20 * unit(random);
        double turns[2], shorts[2];
        for (int k = 0; k < 2; ++k) {
            turns[k] = side * (unit(random) < 0.2 ? -1 : 1) * (0.3 + 1.7 * unit(random)); // a fifth convex
            shorts[k] = unit(random) < 0.3 ? 0.001 + 0.05 * unit(random) : 0.01 + 2 * r * unit(random);
        }
        const auto step = [](Pt p, double h, double l) { return Pt{p.x + l * std::cos(h), p.y + l * std::sin(h)}; };
        const Pt p1{x0, y0}, p0 = step(p1, heading - turns[0] + kPi, shorts[0]), p2 = step(p1, heading, length);
        const Pt p3 = step(p2, heading + turns[1], shorts[1]);
        const std::vector<ContourRecord> drawn{LineRecord(p0.x, p0.y, p1.x, p1.y), LineRecord(p1.x, p1.y, p2.x, p2.y),
                                               LineRecord(p2.x, p2.y, p3.x, p3.y)};
        std::vector<ContourRecord> chain = drawn;
        const std::vector<ContourRecord> uncut = CutBackUnreachableEnds(chain, {}, left, r);
        // Whether the tool beside the short line's far end comes within r of the long line: then
        // it cannot stand beside any of it.
        const bool endOff = SegmentGap(ToolAtEnd(drawn[2], left, r), p1, p2) < r - kTouchDistance;
        const bool startOff = SegmentGap(ToolAtEnd(LineRecord(p1.x, p1.y, p0.x, p0.y), !left, r), p1, p2) < r - kTouchDistance;
        ASSERT_EQ(chain.size(), 3u - endOff - startOff) << trial;
        ASSERT_EQ(uncut.size(), static_cast<std::size_t>(endOff + startOff)) << trial;
        const ContourRecord &first = chain.front(), &last = chain.back();
        const Pt tools[] = {ToolAtEnd(LineRecord(first.g3, first.g4, first.g1, first.g2), !left, r),
                            ToolAtEnd(last, left, r)};
        for (const Pt t : tools) {
            const double least = std::min({SegmentGap(t, p0, p1), SegmentGap(t, p1, p2), SegmentGap(t, p2, p3)});
            EXPECT_GE(least, r - kTouchDistance - 1e-9) << trial;
        }
        // Cut back no farther than needed: the tool beside a cut-back end touches the short line.
        if (endOff) {
            EXPECT_LT(SegmentGap(tools[1], p2, p3), r + 1e-6) << trial;
        }
        if (startOff) {
            EXPECT_LT(SegmentGap(tools[0], p1, p0), r + 1e-6) << trial;
        }
        // The long line keeps its own line.
        const ContourRecord& middle = chain[startOff ? 0 : 1];
        EXPECT_LT(SegmentGap({middle.g1, middle.g2}, p1, p2) + SegmentGap({middle.g3, middle.g4}, p1, p2), 1e-9) << trial;
    }
}

// A record a hair long dropped from the end, turning towards the tool: the end is cut back so
// that the tool keeps its radius from it; turning away, nothing changes.
TEST(OpenChainEnds, DroppedStubsCutTheEndBack)
{
    const double r = 5;
    for (const double turn : {1.0, -1.0}) {
        std::vector<ContourRecord> chain{LineRecord(0, 0, 30, 0)};
        const ContourRecord stub = LineRecord(30, 0, 30 + 0.008 * std::cos(turn), 0.008 * std::sin(turn));
        const std::vector<ContourRecord> dropped{stub};
        EXPECT_TRUE(CutBackUnreachableEnds(chain, dropped, true, r).empty());
        const Pt tool = ToolAtEnd(chain[0], true, r), far{stub.g3, stub.g4};
        if (turn > 0) {
            EXPECT_LT(chain[0].g3, 30 - 0.005) << turn;
            EXPECT_NEAR(std::hypot(tool.x - far.x, tool.y - far.y), r, 1e-6);
        } else {
            EXPECT_EQ(chain[0].g3, 30);
        }
    }
}

// A floor between two legs turning a quarter towards the tool, each leg about the tool's radius
// long (its set-off used up by the corner's cut-back, or all but the printed numbers' least left):
// a leg the tool finds beside it for no more than `least` is left uncut like one it cannot stand
// beside at all, and the floor's tool place at each end keeps the radius from it; a leg with more
// is kept. Without a printed program a leg is kept wherever the tool finds any of it.
TEST(OpenChainEnds, LegsTheToolCanHardlyStandBesideAreLeftUncut)
{
    const double r = 5, least = kPrintedLeast * 0.001;
    struct Case {
        double leg, least;
        bool off;
    };
    for (const Case c : {Case{r - 0.001, least, true}, Case{r, least, true}, Case{r + 0.005, least, true},
                         Case{r + least, least, true}, Case{r + 0.02, least, false}, Case{r + 0.005, 0, false},
                         Case{r - 0.001, 0, true}}) {
        std::vector<ContourRecord> chain{LineRecord(0, c.leg, 0, 0), LineRecord(0, 0, 40, 0), LineRecord(40, 0, 40, c.leg)};
        const std::vector<ContourRecord> drawn = chain;
        const std::vector<ContourRecord> uncut = CutBackUnreachableEnds(chain, {}, true, r, c.least);
        ASSERT_EQ(uncut.size(), c.off ? 2u : 0u) << c.leg << ' ' << c.least;
        if (!c.off) continue;
        ASSERT_EQ(chain.size(), 1u) << c.leg;
        // The tool beside the floor's ends keeps its radius from the legs, and comes no farther off
        // them than the least of the leg it could have stood beside.
        const Pt tools[] = {ToolAtEnd(LineRecord(chain[0].g3, chain[0].g4, chain[0].g1, chain[0].g2), false, r),
                            ToolAtEnd(chain[0], true, r)};
        for (const Pt t : tools) {
            const double gap = std::min(SegmentGap(t, {0, 0}, {0, c.leg}), SegmentGap(t, {40, 0}, {40, c.leg}));
            EXPECT_GE(gap, r - 1e-9) << c.leg;
            EXPECT_LT(gap, r + 1e-6) << c.leg;
        }
    }
}
