// Pieces beside a corner that a compensated tool cannot stand beside: left out, their neighbours
// written meeting, and the program the control runs keeps the tool its radius from the drawn outline
// while it reaches where the tool can.
#include "cam/UnreachablePieces.h"

#include "cam/CompensatedToolPath.h"
#include "cam/OutlineChecks.h"
#include "drafting/RecordGeometry.h"
#include "model/Geometry.h"
#include "tests/support/ControlPathRound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

using Records = std::vector<ContourRecord>;

struct At {
    double x, y;
};

// Lines through the points, closed back to the first, counter-clockwise for a tool inside on the left.
Records ClosedChain(std::initializer_list<At> points)
{
    const std::vector<At> p(points);
    Records r;
    for (std::size_t i = 0; i < p.size(); ++i) r.push_back(LineRecord(p[i].x, p[i].y, p[(i + 1) % p.size()].x, p[(i + 1) % p.size()].y));
    return r;
}

// An 80 x 40 plate whose bottom edge is a saw of 20 pieces 4 mm long, turned 0.01 to 0.1 rad from the
// edge, left and right in turn (joints turning 0.02 to 0.2 rad): counter-clockwise from (0, 0).
Records SawPlate(double piece)
{
    std::vector<At> p{{0, 0}};
    const int n = static_cast<int>(std::lround(80 / piece));
    for (int k = 0; k < n; ++k) {
        const double h = (k % 2 == 0 ? 1 : -1) * (0.01 + 0.09 * ((k * 7) % 11) / 10.0);
        p.push_back({p.back().x + piece * std::cos(h), p.back().y + piece * std::sin(h)});
    }
    const double w = p.back().x;
    p.push_back({w, 40});
    p.push_back({0, 40});
    Records r;
    for (std::size_t i = 0; i < p.size(); ++i) r.push_back(LineRecord(p[i].x, p[i].y, p[(i + 1) % p.size()].x, p[(i + 1) % p.size()].y));
    return r;
}

// The control's tool path round the written outline of the drawn one (tool on the left), entered square to
// the middle of the last record written (a long side) from inside and left there: its moves past the way
// in and before the way out, or none where the control stops.
Records ControlRound(const Records& drawn, double r, double least = 0)
{
    return ControlPathRoundFromLast(CompensatedProgramMoves(drawn, true, true, r, least), r);
}

double Nearest(const Records& path, double x, double y) { return PathNearest(path, x, y); }

} // namespace

TEST(UnreachablePieces, AChamferInACornersShadowIsLeftOutAndTheSidesMeet)
{
    // A 60 x 40 plate with a 2 x 2 chamfer at (0, 0), the 10 mm tool inside: each 135-degree corner
    // keeps the tool 2.07 back along the 2.83 chamfer. The sides are written meeting at the corner;
    // the tool stands at (5, 5), 5.66 from the chamfer. A 3.5 chamfer is reachable and kept.
    const Records plate = ClosedChain({{2, 0}, {60, 0}, {60, 40}, {0, 40}, {0, 2}});
    const PassedOver passed = PassOverUnreachablePieces(plate, true, true, 5);
    ASSERT_EQ(passed.fault, SetOffTrim::Fault::None);
    ASSERT_EQ(passed.records.size(), 4u);
    EXPECT_EQ(passed.records[0], LineRecord(0, 0, 60, 0));
    EXPECT_EQ(passed.records[3], LineRecord(0, 40, 0, 0));
    EXPECT_FALSE(passed.firstLeftOut);
    EXPECT_EQ(CompensatedPathFault(plate, true, true, 5), CompensationFault::None);
    const Records path = ControlRound(plate, 5);
    ASSERT_FALSE(path.empty());
    EXPECT_GT(RecordsDistance(path, plate), 5 - 1e-9);
    EXPECT_NEAR(Nearest(path, 5, 5), 0, 1e-9);
    const Records reachable = ClosedChain({{3.5, 0}, {60, 0}, {60, 40}, {0, 40}, {0, 3.5}});
    EXPECT_EQ(PassOverUnreachablePieces(reachable, true, true, 5).records, reachable);
}

TEST(UnreachablePieces, ShortPiecesBesideACornerAndFilletsSmallerThanTheTool)
{
    // The saw's first and last pieces lie within the corners' cut-back: left out, the tool keeps its
    // radius (the control runs the saw's joints straight, up to r (1 - cos 0.05) nearer) and comes into
    // the corners. From outside, or with pieces 8 long, nothing is left out.
    for (const auto& [piece, r] : {std::pair{4.0, 5.0}, std::pair{80.0 / 30, 3.0}}) {
        const Records saw = SawPlate(piece);
        ASSERT_EQ(CompensatedPathFault(saw, true, true, r), CompensationFault::None) << piece;
        const Records path = ControlRound(saw, r);
        ASSERT_FALSE(path.empty()) << piece;
        EXPECT_GT(RecordsDistance(path, saw), r - ControlStraightJointCut(r) - 1e-9) << piece;
        // (into both corners, as near as the saw's slant lets it: within a millimetre of (r, r))
        const WorldPoint right = RecordStart(saw[saw.size() - 2]);
        EXPECT_LT(Nearest(path, r, r), 1) << piece;
        EXPECT_LT(Nearest(path, right.x - r, r), 1) << piece;
        EXPECT_EQ(CompensatedPathFault(saw, true, false, r), CompensationFault::None) << piece;
        EXPECT_EQ(PassOverUnreachablePieces(saw, true, false, r).records, saw) << piece;
    }
    EXPECT_EQ(PassOverUnreachablePieces(SawPlate(8), true, true, 5).records, SawPlate(8));
    // A 40 x 30 plate with corners rounded by 2 and the 10 mm tool inside: the fillets are left out and
    // the sides written to the sharp corners.
    const Records rounded = {LineRecord(2, 0, 38, 0),   ArcRecord(38, 2, 2, 38, 0, 40, 2, true),
                             LineRecord(40, 2, 40, 28), ArcRecord(38, 28, 2, 40, 28, 38, 30, true),
                             LineRecord(38, 30, 2, 30), ArcRecord(2, 28, 2, 2, 30, 0, 28, true),
                             LineRecord(0, 28, 0, 2),   ArcRecord(2, 2, 2, 0, 2, 2, 0, true)};
    EXPECT_EQ(PassOverUnreachablePieces(rounded, true, true, 5).records,
              ClosedChain({{0, 0}, {40, 0}, {40, 30}, {0, 30}}));
}

TEST(UnreachablePieces, TheToolSwingsRoundACornerBesideAPieceItCannotReach)
{
    // A plate whose floor steps up by 1 at x = 20: inside, the 10 mm tool cannot stand beside the step
    // (its concave foot cuts back 5), but touches the step's top corner. A line is written from the floor
    // to that corner: the tool comes along the floor to 0.005 short of where it touches both, runs the
    // line's set-off and swings round the corner, keeping its radius.
    const Records step = ClosedChain({{0, 0}, {20, 0}, {20, 1}, {60, 1}, {60, 40}, {0, 40}});
    const PassedOver passed = PassOverUnreachablePieces(step, true, true, 5);
    ASSERT_EQ(passed.fault, SetOffTrim::Fault::None);
    ASSERT_EQ(passed.records.size(), 6u);
    const ContourRecord& bridge = passed.records[1];
    EXPECT_EQ(RecordEnd(bridge).x, 20);
    EXPECT_EQ(RecordEnd(bridge).y, 1);
    const Records path = ControlRound(step, 5);
    ASSERT_FALSE(path.empty());
    EXPECT_GT(RecordsDistance(path, step), 5 - 1e-9);
    EXPECT_NEAR(Nearest(path, 20, 1) - 5, 0, 1e-9);             // it touches the corner
    EXPECT_NEAR(Nearest(path, 20 - std::sqrt(9.0), 0), 5, 0.001); // and the floor next to it
}

TEST(UnreachablePieces, PlacesNarrowerThanTheToolStayRefused)
{
    using F = CompensationFault;
    const Records notch = ClosedChain({{0, 0}, {18, 0}, {18, 10}, {22, 10}, {22, 0}, {40, 0}, {40, 30}, {0, 30}});
    const Records vNotch = ClosedChain({{0, 0}, {20, 0}, {20, 10}, {10.1, 10}, {10, 15}, {9.9, 10}, {0, 10}});
    const Records bay = {LineRecord(0, 0, 18, 0), ArcRecord(20, 0, 2, 18, 0, 22, 0, true), LineRecord(22, 0, 40, 0),
                         LineRecord(40, 0, 40, 30), LineRecord(40, 30, 0, 30), LineRecord(0, 30, 0, 0)};
    EXPECT_EQ(CompensatedPathFault(notch, true, false, 5), F::Narrow);  // the tool would rest on its mouth
    EXPECT_EQ(CompensatedPathFault(vNotch, true, true, 0.15), F::Narrow);
    EXPECT_EQ(CompensatedPathFault(bay, true, true, 3), F::ArcTooSmall); // a bay, not a corner's fillet
}

TEST(UnreachablePieces, TheWallsOfANotchWithRoundedCornersArePassedOver)
{
    // A plate whose bottom holds a notch 4 wide and 12 deep (its walls longer than the tool), its mouth's corners rounded by r 1, cut
    // from outside (clockwise, the tool on the left) with the 10 mm tool: the tool cannot enter the
    // notch, and rests on the two rounded corners at once. The notch is left out and the corners joined
    // by an arc a hair larger than the tool, which brings the tool where it touches both.
    const Records rounded = {LineRecord(0, 30, 40, 30), LineRecord(40, 30, 40, 0), LineRecord(40, 0, 23, 0),
                             ArcRecord(23, 1, 1, 23, 0, 22, 1, false), LineRecord(22, 1, 22, 12),
                             LineRecord(22, 12, 18, 12), LineRecord(18, 12, 18, 1),
                             ArcRecord(17, 1, 1, 18, 1, 17, 0, false), LineRecord(17, 0, 0, 0), LineRecord(0, 0, 0, 30)};
    EXPECT_EQ(CompensatedPathFault(rounded, true, true, 5), CompensationFault::None);
    const Records path = ControlRound(rounded, 5);
    ASSERT_FALSE(path.empty());
    EXPECT_GT(RecordsDistance(path, rounded), 5 - 1e-9);
    EXPECT_LT(Nearest(path, 20, 1 - std::sqrt(27.0)), 0.1); // where it touches both corners
    // With sharp corners there it would rest on two corners: no program reaches there.
    const Records sharp = ClosedChain({{0, 30}, {40, 30}, {40, 0}, {22, 0}, {22, 12}, {18, 12}, {18, 0}, {0, 0}});
    EXPECT_EQ(CompensatedPathFault(sharp, true, true, 5), CompensationFault::Narrow);
}

TEST(UnreachablePieces, ADentShallowerThanThePrintedNumbersHoldIsPassedOverAlongALine)
{
    // A 10 x 5 plate whose floor dips 6 thousandths between (5, 0) and (5.06, 0): two pieces 30.6
    // thousandths long meeting at a joint that turns 22.6 degrees towards a 0.15 wire inside. Their
    // set-offs keep less than a thousandth each, which a program printed to the thousandth cannot hold
    // (kPrintedLeast of them): the floor is written straight over the dent, the wire keeps its radius
    // from the drawing and stays within the dent's depth of where it could reach.
    const double r = 0.15, least = kPrintedLeast * 0.001;
    const Records dent = ClosedChain({{0, 0}, {5, 0}, {5.03, -0.006}, {5.06, 0}, {10, 0}, {10, 5}, {0, 5}});
    const PassedOver passed = PassOverUnreachablePieces(dent, true, true, r, least);
    ASSERT_EQ(passed.fault, SetOffTrim::Fault::None);
    const Records straight = {LineRecord(0, 0, 5, 0), LineRecord(5, 0, 5.06, 0), LineRecord(5.06, 0, 10, 0),
                              LineRecord(10, 0, 10, 5), LineRecord(10, 5, 0, 5), LineRecord(0, 5, 0, 0)};
    EXPECT_EQ(passed.records, straight);
    const Records path = ControlRound(dent, r);
    ASSERT_FALSE(path.empty());
    EXPECT_GT(RecordsDistance(path, dent), r - 1e-9);
    EXPECT_LT(Nearest(path, 5.03, -0.006), r + 0.006 + 1e-9);
    // Where no printed program is asked for, the dent's pieces are written as drawn; and a dent deeper
    // than the numbers' margin is not passed over.
    EXPECT_EQ(PassOverUnreachablePieces(dent, true, true, r, 0).records, dent);
    const Records deeper = ClosedChain({{0, 0}, {5, 0}, {5.03, -0.011}, {5.06, 0}, {10, 0}, {10, 5}, {0, 5}});
    for (const ContourRecord& written : PassOverUnreachablePieces(deeper, true, true, r, least).records)
        EXPECT_NE(written, LineRecord(5, 0, 5.06, 0));
}

TEST(UnreachablePieces, AnArcBetweenNeighboursThatDoNotCrossBringsTheToolIntoTheCorner)
{
    // A 40 x 30 plate whose right side bulges in round (30, 8), radius 4, above the floor: a fillet of
    // radius 3 joins the floor to the bulge, in a corner of 70.5 degrees where the 10 mm tool inside
    // stands at X (30 - sqrt 72, 5), touching both. The fillet is left out and, the floor's line not
    // meeting the bulge's circle, the two are joined by an arc a hair larger than the tool. Inside
    // it the tool stands off X by the hair over sin 35.3 degrees less the hair: a hair of a hundredth
    // of the radius would leave 0.037 in the corner that the tool could reach. With the program's
    // numbers exact or printed to the thousandth, it keeps its radius and comes within 0.01 of X; the
    // same plate 1.6 x 1.2 for a 0.2 wire, printed to the ten-thousandth, within a thousandth (a hair
    // of 0.01 would leave 0.007).
    struct Case {
        double scale, least, within;
    };
    for (const Case& c : {Case{1, 0, 0.01}, Case{1, kPrintedLeast * 0.001, 0.01},
                          Case{0.04, kPrintedLeast * 0.0001, 0.001}}) {
        const double scale = c.scale, least = c.least, within = c.within;
        const double r = 5 * scale, fx = 30 - std::sqrt(24.0), xx = 30 - std::sqrt(72.0);
        const WorldPoint onBulge{30 + 4 * (fx - 30) / 7, 8 + 4 * (3.0 - 8) / 7};
        const auto s = [&](double v) { return v * scale; };
        const Records plate = {LineRecord(0, 0, s(fx), 0),
                               ArcRecord(s(fx), s(3), s(3), s(fx), 0, s(onBulge.x), s(onBulge.y), true),
                               ArcRecord(s(30), s(8), s(4), s(onBulge.x), s(onBulge.y), s(30), s(12), false),
                               LineRecord(s(30), s(12), s(40), s(12)),
                               LineRecord(s(40), s(12), s(40), s(30)),
                               LineRecord(s(40), s(30), 0, s(30)),
                               LineRecord(0, s(30), 0, 0)};
        ASSERT_EQ(CompensatedPathFault(plate, true, true, r, least), CompensationFault::None) << scale << ' ' << least;
        // The fillet out, the joining arc in (written in two halves where the printed numbers could
        // move the tool's place round its set-off circle, a hair across, too far for the control).
        Records written = CompensatedProgramMoves(plate, true, true, r, least);
        JoinElementPieces(written, true);
        ASSERT_EQ(written.size(), plate.size()) << scale << ' ' << least;
        const Records path = ControlRound(plate, r, least);
        ASSERT_FALSE(path.empty()) << scale << ' ' << least;
        EXPECT_GT(RecordsDistance(path, plate), r - 1e-9) << scale << ' ' << least;
        EXPECT_LT(Nearest(path, s(xx), s(5)), within) << scale << ' ' << least;
    }
}

TEST(UnreachablePieces, TheToolSwingsRoundACornerOntoANeighbourNoLineThroughItReaches)
{
    // Cut from outside (clockwise, the tool on the left): a convex arc (radius 3.056) meets at J a
    // concave one (7.3), which meets a convex arc (2.77) in a corner that uses up the concave arc's
    // set-off. The 10 mm tool should swing round J until it touches the small arc too, at P. A line
    // through J square to P - J passes the small arc's circle by 4.2, so the tool's way from J onto it
    // is written along an arc instead; extending the first arc past J and rounding it onto the small
    // one would keep the tool 2.1 wide of P, leaving material by J that it reaches.
    const double r = 5;
    const WorldPoint from{10.357671134656883, -8.28372359862171}, j{14.585491172677303, -10.888902895609103},
        k{7.972097709850599, -15.81980285326658}, to{10.325076098142166, -19.78287752418149};
    const double lx = 1.1322902400944184, ly = -12.142784021864896;
    const Records part = {LineRecord(lx, ly, from.x, from.y),
                          ArcRecord(11.537, -11.103, 3.056, from.x, from.y, j.x, j.y, false),
                          ArcRecord(14.879, -18.183, 7.3, j.x, j.y, k.x, k.y, true),
                          ArcRecord(7.827, -18.586, 2.77, k.x, k.y, to.x, to.y, false),
                          LineRecord(to.x, to.y, 0, -25),
                          LineRecord(0, -25, -20, -25),
                          LineRecord(-20, -25, -20, ly),
                          LineRecord(-20, ly, lx, ly)};
    const WorldPoint p{15.103847624537673, -15.86196096774286}; // r from J and from the small arc
    for (const double least : {0.0, kPrintedLeast * 0.001}) {
        ASSERT_EQ(CompensatedPathFault(part, true, true, r, least), CompensationFault::None) << least;
        const Records path = ControlRound(part, r, least);
        ASSERT_FALSE(path.empty()) << least;
        EXPECT_GT(RecordsDistance(path, part), r - 1e-9) << least;
        EXPECT_NEAR(Nearest(path, j.x, j.y), r, 1e-6) << least; // it swings round J
        EXPECT_LT(Nearest(path, p.x, p.y), 0.01) << least;      // as far as P
    }
}

TEST(UnreachablePieces, ABayBehindARiserTheToolCannotEnterIsRefusedNotBridged)
{
    // Cut from outside (clockwise, the tool on the left) with the 10 mm tool: the top edge runs to U,
    // dives into a concave arc of radius 6.15 (1.23 tool radii) down to (0, 0), rises back on a
    // riser leaning back to A and runs on up the long edge. A lies 3.4 under the arc's centre: the
    // arc's set-off lies wholly within the radius of the long edge, and the tool that swings round U
    // comes onto A before it reaches the long edge. U and A are 5.7 apart: the tool would rest on
    // both at once, at the bay's mouth, narrower than the tool. Drawing the top edge out to the long
    // edge instead would leave 26 mm2 in the bay, up to 2.4 thick, that the tool reaches: refused.
    const double cx = -0.24627199884058584, cy = 6.1452952064514115, rr = 6.15022788779795;
    const double a0 = -2.935024850370364, a1 = -1.530742874495409;
    const WorldPoint u{cx + rr * std::cos(a0), cy + rr * std::sin(a0)}, v{cx + rr * std::cos(a1), cy + rr * std::sin(a1)};
    const double ax = -1.0269261506690168, ay = 2.5499625958538323, top = 8.940247073155069, bottom = -20.00493268134654;
    const double left = -16.396499886638537, right = 48.45932796768415;
    const Records part = {LineRecord(right, bottom, left, bottom),  LineRecord(left, bottom, left, u.y),
                          LineRecord(left, u.y, u.x, u.y),          ArcRecord(cx, cy, rr, u.x, u.y, v.x, v.y, true),
                          LineRecord(v.x, v.y, ax, ay),             LineRecord(ax, ay, 38.45932796768415, top),
                          LineRecord(38.45932796768415, top, right, top), LineRecord(right, top, right, bottom)};
    for (const double least : {0.0, kPrintedLeast * 0.001})
        EXPECT_EQ(CompensatedPathFault(part, true, true, 5, least), CompensationFault::Narrow) << least;
    // The 6 mm tool passes between U and A: cut, keeping its radius from the part and swinging round U.
    ASSERT_EQ(CompensatedPathFault(part, true, true, 3, kPrintedLeast * 0.001), CompensationFault::None);
    const Records path = ControlRound(part, 3, kPrintedLeast * 0.001);
    ASSERT_FALSE(path.empty());
    EXPECT_GT(RecordsDistance(path, part), 3 - 1e-9);
    EXPECT_NEAR(Nearest(path, u.x, u.y), 3, 1e-6);
}
