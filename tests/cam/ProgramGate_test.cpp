// The gate every program passes before it is written: arcs the control runs far short of or past
// what was meant, and moves through the drawn elements to keep clear of.
#include "cam/ProgramGate.h"

#include "cam/NcWords.h"
#include "drafting/RecordGeometry.h"
#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "model/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Records = std::vector<ContourRecord>;

class ProgramGateTest : public ::testing::Test {
protected:
    DrawingWindow w{100, 29};
    ProgramGateTest()
    {
        CamState() = CamJobState{};
        CamState().DecimalPointOutput = 1;
        CamState().NcDigits = 3;
    }
    ~ProgramGateTest() override { CamState() = CamJobState{}; }
};

// A wire die of one small circle entered from its centre by an arc lead-in that meets it tangent
// (the lead's centre halfway out), the wire 0.15 inside on the left: the circle as one arc from the
// lead's end round to it, or in three pieces.
Records CircleDie(WorldPoint c, double r, double theta, bool mirrored, bool pieces)
{
    const double s = mirrored ? -1 : 1; // mirrored: the same die traced the other way
    const WorldPoint e{c.x + r * std::cos(theta), c.y + r * std::sin(theta)};
    const double h = r / 2, ux = std::cos(theta), uy = std::sin(theta);
    const WorldPoint m{c.x + h * ux, c.y + h * uy};
    const double nx = s * uy, ny = -s * ux;
    const WorldPoint a{m.x + std::sqrt(3.0) / 2 * h * ux + h / 2 * nx, m.y + std::sqrt(3.0) / 2 * h * uy + h / 2 * ny};
    Records moves{LineRecord(c.x, c.y, a.x, a.y), ArcRecord(m.x, m.y, h, a.x, a.y, e.x, e.y, !mirrored)};
    if (!pieces) {
        ContourRecord whole = ArcRecord(c.x, c.y, r, e.x, e.y, e.x, e.y, !mirrored);
        moves.push_back(whole);
        return moves;
    }
    WorldPoint at = e;
    for (int k = 1; k <= 3; ++k) {
        const double angle = theta + s * k * kTwoPi / 3;
        const WorldPoint to = k == 3 ? e : WorldPoint{c.x + r * std::cos(angle), c.y + r * std::sin(angle)};
        moves.push_back(ArcRecord(c.x, c.y, r, at.x, at.y, to.x, to.y, !mirrored));
        at = to;
    }
    return moves;
}

TEST_F(ProgramGateTest, AWholeCircleTheControlRunsAsASliverIsCaught)
{
    struct Case {
        WorldPoint c;
        double r, theta;
        bool mirrored;
    } cases[] = {
        {{-15.826644721373617, 25.064931400580157}, 1.0161330816763183, kPi / 4, false},
        {{-15.826644721373617, 25.064931400580157}, 1.0161330816763183, kPi / 4, true},
        {{10000.3, -9999.7}, 1.0161330816763183, kPi / 4 + 0.0001, false},
        {{3.21, 4.56}, 0.7312, kHalfPi - 0.0003, false},
    };
    int slivers = 0;
    for (const Case& k : cases) {
        for (const bool pieces : {false, true}) {
            const Records moves = CircleDie(k.c, k.r, k.theta, k.mirrored, pieces);
            GatedProgram p;
            p.from = p.back = k.c;
            p.moves = moves;
            p.radius = 0.15;
            p.toolLeft = !k.mirrored;
            p.besideTool = {2, static_cast<int>(moves.size()) - 1};
            const GateVerdict v = JudgeProgram(w, p);
            if (pieces) {
                EXPECT_TRUE(v.Clean()) << k.c.x << " fault " << static_cast<int>(v.fault) << " at " << v.move;
            } else if (!v.Clean()) {
                // Written as one arc, the circle is run whole only where the printed lead meets it
                // exactly; else the gate refuses it.
                EXPECT_EQ(v.fault, GateFault::ArcRunsShort) << k.c.x;
                EXPECT_EQ(v.move, 2);
                ++slivers;
            }
        }
    }
    EXPECT_GT(slivers, 0); // (the first case is the job that left a hole uncut)
}

TEST_F(ProgramGateTest, PlainMovesKeepTheirClearanceAndArcsRunAsWritten)
{
    const Records line{LineRecord(0, -10, 0, 10)};
    const Records across{LineRecord(-1, 0, 1, 0)}, beside{LineRecord(4, -1, 4, 1)}, near{LineRecord(2.9, -1, 2.9, 1)};
    GatedProgram p;
    p.moves = line;
    p.clearance = 3;
    p.judged = {{0, 0}};
    for (const auto& [edges, clean] : {std::pair{across, false}, std::pair{beside, true}, std::pair{near, false}}) {
        p.keepClear = edges;
        const GateVerdict v = JudgeProgram(w, p);
        EXPECT_EQ(v.Clean(), clean);
        if (!clean) {
            EXPECT_EQ(v.fault, GateFault::ThroughDrawn);
        }
    }
    p.judged = {}; // not held to it
    p.keepClear = across;
    EXPECT_TRUE(JudgeProgram(w, p).Clean());
    // Without a clearance, only a move through the element counts.
    p.judged = {{0, 0}};
    p.clearance = 0;
    p.keepClear = near;
    EXPECT_TRUE(JudgeProgram(w, p).Clean());
    p.keepClear = across;
    EXPECT_EQ(JudgeProgram(w, p).fault, GateFault::ThroughDrawn);
    // A whole circle started at its top passes within the clearance of a line below it.
    const Records round{ArcRecord(0, 0, 10, 0, 10, 0, 10, true)}, below{LineRecord(-1, -11, 1, -11)};
    GatedProgram circle;
    circle.moves = round;
    circle.keepClear = below;
    circle.clearance = 3;
    circle.judged = {{0, 0}};
    EXPECT_EQ(JudgeProgram(w, circle).fault, GateFault::ThroughDrawn);
    // A whole circle, and half of one, run as written.
    const Records whole{ArcRecord(0, 0, 5, 5, 0, 5, 0, true)}, half{ArcRecord(0, 0, 5, 5, 0, -5, 0, false)};
    GatedProgram arcs;
    for (const Records* moves : {&whole, &half}) {
        arcs.moves = *moves;
        EXPECT_TRUE(JudgeProgram(w, arcs).Clean());
    }
}

} // namespace
