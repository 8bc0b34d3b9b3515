// Small convex fillets under cutter compensation, as the control runs their printed words: the tool
// keeps its radius from the drawn lines and fillet, within a few of the post's last digit.
#include "cam/NcWords.h"
#include "cam/CompensatedToolPath.h"
#include "drafting/RecordGeometry.h"
#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "milling/CompensatedLeads.h"
#include <string>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr double kTurn = 6.283185307179586;

struct Point {
    double x, y;
};

Point Printed(DrawingWindow& w, Point p)
{
    const CamJobState& job = CamState();
    return {PrintedNcNumber(w, p.x - job.MachiningOriginX) + job.MachiningOriginX,
            PrintedNcNumber(w, p.y - job.MachiningOriginY) + job.MachiningOriginY};
}

class CompensatedFilletsTest : public ::testing::Test {
protected:
    DrawingWindow w{100, 29};
    ~CompensatedFilletsTest() override { CamState() = CamJobState{}; }
};

// Two lines meeting at a random angle, anywhere near or far from the origin, rounded by a fillet of
// r 0.005 to 1, the tool (r 0.15 to 10) outside it. The program runs in along the first line
// (switching the compensation on there), the first line, the fillet's blocks as the NC words print
// them and the second line, each from its printed numbers; the control's tool-centre path of the
// lines and the fillet keeps within three of the last digit of the tool radius from the drawn
// lines and fillet. Posts of R and I/J words, 2, 3 and 4 digits, with and without the point.
TEST_F(CompensatedFilletsTest, ToolKeepsClearOfSmallFillets)
{
    std::mt19937 random(2026);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int refused = 0;
    for (int n = 0; n < 6000; ++n) {
        CamState() = CamJobState{};
        CamState().NcDigits = 2 + n % 3;
        CamState().DecimalPointOutput = (n / 3) % 2;
        const bool radiusWords = (n / 6) % 2 == 1;
        CamState().RadiusOutput = radiusWords ? 1 : 0;
        CamState().MachiningOriginX = n % 5 == 0 ? 13.7 : 0;
        const double digit = NcLastDigit(w);
        const double far = n % 4 < 2 ? 1.0 : 800.0;
        const Point corner{far * (2 * unit(random) - 1), far * (2 * unit(random) - 1)};
        const double r = std::exp(std::log(0.005) + unit(random) * std::log(200.0));
        const double tool = std::exp(std::log(0.15) + unit(random) * std::log(10 / 0.15));
        const double heading = kTurn * unit(random), bend = 0.2 + 2.7 * unit(random);
        const bool left = unit(random) < 0.5; // the path turns left: the tool outside it is on the right
        const double side = left ? 1 : -1, out = heading + side * bend;
        const double t = r * std::tan(bend / 2), length = 2 + tool;
        const Point d0{std::cos(heading), std::sin(heading)}, d1{std::cos(out), std::sin(out)};
        const Point t0{corner.x - t * d0.x, corner.y - t * d0.y}, t1{corner.x + t * d1.x, corner.y + t * d1.y};
        const Point c{t0.x - side * r * d0.y, t0.y + side * r * d0.x};
        const Point a{t0.x - length * d0.x, t0.y - length * d0.y}, b{t1.x + length * d1.x, t1.y + length * d1.y};
        const Point from{a.x - (2 * tool + 1) * d0.x, a.y - (2 * tool + 1) * d0.y};
        const std::vector<ContourRecord> drawn{LineRecord(a.x, a.y, t0.x, t0.y),
                                               ArcRecord(c.x, c.y, r, t0.x, t0.y, t1.x, t1.y, left),
                                               LineRecord(t1.x, t1.y, b.x, b.y)};
        const Point pf = Printed(w, from), pa = Printed(w, a), p0 = Printed(w, t0), p1 = Printed(w, t1),
                    pb = Printed(w, b);
        std::vector<ContourRecord> moves{LineRecord(pf.x, pf.y, pa.x, pa.y), LineRecord(pa.x, pa.y, p0.x, p0.y)};
        const NcArcMove fillet{t0.x, t0.y, t1.x, t1.y, c.x, c.y, r, bend, !left};
        for (const NcPrintedMotion& m : ArcPrintedMotions(w, fillet, radiusWords, {tool, !left})) {
            if (m.arc)
                moves.push_back(ArcRecord(m.cx, m.cy, std::hypot(m.ex - m.cx, m.ey - m.cy), m.sx, m.sy, m.ex, m.ey, left));
            else
                moves.push_back(LineRecord(m.sx, m.sy, m.ex, m.ey));
        }
        moves.push_back(LineRecord(p1.x, p1.y, pb.x, pb.y));
        const ControlRun run = ControlToolPath({pf.x, pf.y}, moves, !left, tool, {pf.x, pf.y});
        // A fillet no printed form of which keeps the tool out, or one the control stops at, is
        // refused.
        if (CompensatedArcInterferes(w, fillet, radiusWords, {tool, !left})) {
            // The open chain's milling refuses it, however it is come onto.
            const char* refusal = CompensatedOpenEntryRefusal(w, {from.x, from.y}, drawn, {drawn, {}}, !left, tool);
            EXPECT_EQ(std::string(refusal ? refusal : ""), "工具が干渉します。") << n;
            ++refused;
            continue;
        }
        if (run.fault != ControlFault::None) {
            ++refused;
            continue;
        }
        std::vector<ContourRecord> cut;
        for (std::size_t i = 0; i < run.path.size(); ++i)
            if (run.moveOf[i] >= 1 && run.moveOf[i] < static_cast<int>(moves.size())) cut.push_back(run.path[i]);
        EXPECT_GE(RecordsDistance(cut, drawn), tool - 3 * digit)
            << n << " r " << r << " tool " << tool << " digits " << int(CamState().NcDigits) << " point "
            << int(CamState().DecimalPointOutput) << " R " << radiusWords << " bend " << bend;
    }
    EXPECT_LT(refused, 600);
}

} // namespace
