// Distances between contour records, the point-inside test over a run of records, records made
// from points, and the self-crossing test of a closed contour as traced.
#include "drafting/RecordGeometry.h"
#include "drafting/ContourOffset.h"
#include "model/Geometry.h"
#include "tests/drafting/ContourTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(RecordGeometry, RecordDistances)
{
    const ContourRecord upper = Arc(ContourArcCcw, 0, 0, 5, 0, kPi); // the upper half of a circle
    struct Case {
        const char* what;
        ContourRecord a, b;
        double distance;
    } cases[] = {
        {"lines crossing", Line(0, 0, 10, 10), Line(0, 10, 10, 0), 0},
        {"lines meeting end to end", Line(0, 0, 10, 0), Line(10, 0, 10, 5), 0},
        {"parallel lines", Line(0, 0, 10, 0), Line(0, 2, 10, 2), 2},
        {"a line short of another", Line(0, 0, 10, 0), Line(5, 1, 5, 5), 1},
        {"collinear lines apart", Line(0, 0, 1, 0), Line(3, 0, 5, 0), 2},
        {"a line through the arc", Line(-10, 1, 10, 1), upper, 0},
        {"a line beside the arc's missing half", Line(-10, -1, 10, -1), upper, 1},
        {"a line above the arc", Line(-10, 6, 10, 6), upper, 1},
        {"a line touching the arc", Line(-10, 5, 10, 5), upper, 0},
        {"a line ending short of the arc", Line(0, 9, 0, 7), upper, 2},
        {"crossing arcs", upper, Arc(ContourArcCw, 6, 0, 5, 0, kPi), 0},
        {"arcs side by side", upper, Arc(ContourArcCcw, 20, 0, 5, 0, kPi), 10},
        {"concentric arcs", upper, Arc(ContourArcCcw, 0, 0, 7, kHalfPi, kPi), 2},
        {"an arc inside another", Arc(ContourArcCcw, 0, 0, 10, 0, kPi), Arc(ContourArcCcw, 0, 1, 2, 0, kPi), 7},
        {"arcs touching inside", Arc(ContourArcCcw, 0, 0, 10, 0, kPi), Arc(ContourArcCcw, 0, 7, 3, 0, kPi), 0},
        {"a 0.001 line far from a line", Line(20, 0, 20.001, 0), Line(40, 0, 60, 0), 19.999},
        {"a 0.001 line far from an arc", Line(20, 0, 20.001, 0), Arc(ContourArcCcw, 30, 20, 5, 0, kTwoPi),
         std::hypot(9.999, 20) - 5},
        {"a 0.001 line across an arc", Line(0, 4.9995, 0, 5.0005), upper, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(RecordDistance(c.a, c.b), c.distance, 1e-9) << c.what;
        EXPECT_NEAR(RecordDistance(c.b, c.a), c.distance, 1e-9) << c.what << " (the other way)";
    }
    EXPECT_GT(RecordDistance(Line(0, 0, 1, 0), ContourRecord{}), 1e300); // a removed record is nowhere
    const std::vector<ContourRecord> square{Line(0, 0, 10, 0), Line(10, 0, 10, 10), Line(10, 10, 0, 10),
                                            Line(0, 10, 0, 0)};
    const std::vector<ContourRecord> island{Arc(ContourArcCcw, 5, 5, 2, 0, kPi), Arc(ContourArcCcw, 5, 5, 2, kPi, kTwoPi)};
    EXPECT_NEAR(RecordsDistance(square, island), 3, 1e-9);
}

TEST(RecordGeometry, PointsInsideARunOfRecords)
{
    // An L: the square 0..10 without its upper right quarter.
    const std::vector<ContourRecord> l{Line(0, 0, 10, 0), Line(10, 0, 10, 5), Line(10, 5, 5, 5), Line(5, 5, 5, 10),
                                       Line(5, 10, 0, 10), Line(0, 10, 0, 0)};
    const std::vector<ContourRecord> circle{Arc(ContourArcCcw, 0, 0, 5, 0, kPi), Arc(ContourArcCcw, 0, 0, 5, kPi, kTwoPi)};
    struct Case {
        const std::vector<ContourRecord>* loop;
        double x, y;
        bool inside;
    } cases[] = {
        {&l, 2, 2, true},      {&l, 8, 2, true},     {&l, 2, 8, true},   {&l, 8, 8, false},
        {&l, 15, 2, false},    {&l, -1, 5, false},   {&l, 4.9, 9.9, true}, {&circle, 1, 1, true},
        {&circle, 0, 4.9, true}, {&circle, 4, 4, false}, {&circle, -6, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(PointInsideRecords(*c.loop, c.x, c.y), c.inside) << c.x << " " << c.y;
}

TEST(RecordGeometry, LeadRecords)
{
    const ContourRecord ccw = ArcRecord(0, 0, 2, 2, 0, 0, 2, true);
    EXPECT_EQ(ccw.kind, ContourArcCcw);
    EXPECT_NEAR(ccw.g4, 0, 1e-12);
    EXPECT_NEAR(ccw.g5, kHalfPi, 1e-12);
    // Clockwise from (0, 2) to (2, 0): the same quarter, travelled the other way.
    const ContourRecord cw = ArcRecord(0, 0, 2, 0, 2, 2, 0, false);
    EXPECT_EQ(cw.kind, ContourArcCw);
    EXPECT_NEAR(cw.g4, 0, 1e-12);
    EXPECT_NEAR(cw.g5, kHalfPi, 1e-12);
    EXPECT_EQ(LineRecord(1, 2, 3, 4), Line(1, 2, 3, 4, -1));
}

// A closed contour as traced: its last record meets its first at the start, and only a crossing of
// two records that are not neighbours counts.
TEST(RecordGeometry, ClosedContoursThatCrossThemselves)
{
    SetList({Line(0, 0, 40, 30), Line(40, 30, 40, 0), Line(40, 0, 0, 30), Line(0, 30, 0, 0)}); // a bow-tie
    EXPECT_EQ(ClosedContourIsSimple(), 0);
    SetList({Line(0, 0, 60, 0), Line(60, 0, 60, 40), Line(60, 40, 0, 40), Line(0, 40, 0, 0)});
    EXPECT_EQ(ClosedContourIsSimple(), 1);
    SetList({Arc(ContourArcCcw, 0, 0, 5, 0, kPi), Arc(ContourArcCcw, 0, 0, 5, kPi, kTwoPi)});
    EXPECT_EQ(ClosedContourIsSimple(), 1);
    // A slot with round ends: the arcs meet the lines end to end only.
    SetList({Line(0, 0, 10, 0), Arc(ContourArcCcw, 10, 4, 4, -kHalfPi, kHalfPi), Line(10, 8, 0, 8),
             Arc(ContourArcCcw, 0, 4, 4, kHalfPi, 3 * kHalfPi)});
    EXPECT_EQ(ClosedContourIsSimple(), 1);
    // The last line crosses the second: a figure of eight.
    SetList({Line(0, 0, 10, 0), Line(10, 0, 0, 10), Line(0, 10, 10, 10), Line(10, 10, 0, 0)});
    EXPECT_EQ(ClosedContourIsSimple(), 0);
    SetList({});
    EXPECT_EQ(ClosedContourIsSimple(), 1);
}

} // namespace
