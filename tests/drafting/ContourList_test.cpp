#include "drafting/ContourList.h"
#include "model/Geometry.h"
#include "tests/drafting/ContourTestSupport.h"
#include "tests/drafting/DraftingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(ContourList, RecordIsFiftyTwoLittleEndianBytesAndReadsBack)
{
    ASSERT_EQ(ContourRecordSize, 52u);
    const ContourRecord r{ContourArcCw, 0x01020304, -1, 1.5, -2.0, 3.25, 0.5, 6.0};
    const auto bytes = EncodeContourRecord(r);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[1] | bytes[2] | bytes[3], 0); // nothing between the kind and the entity
    EXPECT_EQ(bytes[4], 0x04);
    EXPECT_EQ(bytes[7], 0x01);
    EXPECT_EQ(bytes[8] & bytes[9] & bytes[10] & bytes[11], 0xFF); // note -1
    // g1 = 1.5 at byte 12: 0x3FF8000000000000, little-endian.
    EXPECT_EQ(bytes[18], 0xF8);
    EXPECT_EQ(bytes[19], 0x3F);
    // g5 = 6.0 at byte 44: 0x4018000000000000.
    EXPECT_EQ(bytes[51], 0x40);
    EXPECT_EQ(bytes[50], 0x18);
    EXPECT_EQ(DecodeContourRecord(bytes.data()), r);
}

TEST(ContourList, StartPointByKind)
{
    ReplayFixture f;
    struct Case {
        ContourRecord first;
        double x, y;
    } cases[] = {
        {Line(1, 2, 3, 4), 1, 2},
        {Arc(ContourArcCw, 0, 0, 2, 0, kHalfPi), 0, 2},  // travelled from its end angle
        {Arc(ContourArcCcw, 0, 0, 2, 0, kHalfPi), 2, 0}, // from its start angle
    };
    for (const Case& c : cases) {
        SetList({c.first});
        double x = -1, y = -1;
        ContourStartPoint(f.W(), x, y);
        EXPECT_NEAR(x, c.x, 1e-12);
        EXPECT_NEAR(y, c.y, 1e-12);
    }
}

TEST(ContourList, ReverseSwapsOrderEndsAndArcKindsAndTwiceRestores)
{
    ReplayFixture f;
    const std::vector<ContourRecord> original{Line(0, 0, 10, 0, 5, 40), Arc(ContourArcCcw, 10, 5, 5, -kHalfPi, kHalfPi, 6),
                                              Line(10, 10, 0, 0, 7, -1)};
    SetList(original);
    ReverseContour(f.W());
    const std::vector<ContourRecord> reversed = GetList();
    ASSERT_EQ(reversed.size(), 3u);
    EXPECT_EQ(reversed[0], Line(0, 0, 10, 10, 7, 40)); // the note stays at its position
    EXPECT_EQ(reversed[1], Arc(ContourArcCw, 10, 5, 5, -kHalfPi, kHalfPi, 6));
    EXPECT_EQ(reversed[2], Line(10, 0, 0, 0, 5, -1));
    ReverseContour(f.W());
    EXPECT_EQ(GetList(), original);
}

TEST(ContourList, SplitAtPointCutsTheFirstRecordAndItsCopy)
{
    ReplayFixture f;
    SetList({Line(0, 0, 10, 0, 1), Line(10, 0, 0, 5, 2), Line(0, 5, 0, 0, 3)});
    SplitContourAtPoint(f.W(), 4, 3);
    const std::vector<ContourRecord> l = GetList();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0], Line(4, 0, 10, 0, 1));
    EXPECT_EQ(l[3], Line(0, 0, 4, 0, 1));

    struct ArcCase {
        std::uint8_t kind;
        double px, py;
        double firstStart, firstEnd, copyStart, copyEnd;
    } arcs[] = {
        // Counter-clockwise: the first record starts at the cut, the copy ends there.
        {ContourArcCcw, 0, 7, kHalfPi, kPi, 0, kHalfPi},
        // Clockwise (travelled from its end angle): the first record ends at the cut.
        {ContourArcCw, 0, 7, 0, kHalfPi, kHalfPi, kPi},
        // The point on the centre: half-way round.
        {ContourArcCcw, 0, 0, kHalfPi, kPi, 0, kHalfPi},
    };
    for (const ArcCase& c : arcs) {
        SetList({Arc(c.kind, 0, 0, 5, 0, kPi)});
        SplitContourAtPoint(f.W(), c.px, c.py);
        const std::vector<ContourRecord> a = GetList();
        ASSERT_EQ(a.size(), 2u);
        EXPECT_NEAR(a[0].g4, c.firstStart, 1e-12);
        EXPECT_NEAR(a[0].g5, c.firstEnd, 1e-12);
        EXPECT_NEAR(a[1].g4, c.copyStart, 1e-12);
        EXPECT_NEAR(a[1].g5, c.copyEnd, 1e-12);
    }
    // A direction beyond the end angle is taken one turn lower (an arc through angle 0).
    SetList({Arc(ContourArcCcw, 0, 0, 5, -kHalfPi, kHalfPi)});
    SplitContourAtPoint(f.W(), 5, -5);
    EXPECT_NEAR(ContourList().ContourElements[0].g4, -kPi / 4, 1e-12);
}

// A foot nearer an end than `least` (or beyond it) goes `least` along from that end, to the middle
// of a record not twice as long; a foot far enough from both stays.
TEST(ContourList, FootKeptFromEndsGoesLeastFromTheNearerEnd)
{
    const double r = 10, quarter = r * kHalfPi; // the arcs: a quarter circle about the origin
    const auto onArc = [&](double along, bool ccw) {
        const double a = ccw ? along / r : kHalfPi - along / r;
        return WorldPoint{r * std::cos(a), r * std::sin(a)};
    };
    struct Case {
        const char* name;
        ContourRecord record;
        WorldPoint foot;
        double least;
        WorldPoint kept;
    } cases[] = {
        {"line, a hair after its start", Line(0, 0, 10, 0), {0.004, 0}, 0.05, {0.05, 0}},
        {"line, a hair before its end", Line(0, 0, 10, 0), {9.999, 0}, 0.05, {9.95, 0}},
        {"line, beyond its end", Line(10, 0, 0, 0), {-0.02, 0}, 0.05, {0.05, 0}},
        {"line, far enough from both", Line(0, 0, 10, 0), {0.05, 0}, 0.05, {0.05, 0}},
        {"line shorter than twice least", Line(0, 0, 0.06, 0), {0.001, 0}, 0.05, {0.03, 0}},
        {"no least", Line(0, 0, 10, 0), {0.001, 0}, 0, {0.001, 0}},
        {"ccw arc, a hair after its start", Arc(ContourArcCcw, 0, 0, r, 0, kHalfPi), onArc(0.003, true), 0.3,
         onArc(0.3, true)},
        {"ccw arc, a hair before its end", Arc(ContourArcCcw, 0, 0, r, 0, kHalfPi), onArc(quarter - 0.01, true), 0.3,
         onArc(quarter - 0.3, true)},
        {"cw arc, a hair after its start", Arc(ContourArcCw, 0, 0, r, 0, kHalfPi), onArc(0.01, false), 0.3,
         onArc(0.3, false)},
        {"cw arc, past its end", Arc(ContourArcCw, 0, 0, r, 0, kHalfPi), onArc(quarter + 0.01, false), 0.3,
         onArc(quarter - 0.3, false)},
        {"ccw arc, its middle", Arc(ContourArcCcw, 0, 0, r, 0, kHalfPi), onArc(7, true), 0.3, onArc(7, true)},
    };
    for (const Case& c : cases) {
        const WorldPoint kept = FootKeptFromEnds(c.record, c.foot, c.least);
        EXPECT_NEAR(kept.x, c.kept.x, 1e-9) << c.name;
        EXPECT_NEAR(kept.y, c.kept.y, 1e-9) << c.name;
    }
}

TEST(ContourList, PointInContourCountsStrictCrossingsOnly)
{
    ReplayFixture f;
    // A square with a half-circle bulge on its right side.
    SetList({Line(0, 0, 10, 0), Arc(ContourArcCcw, 10, 5, 5, -kHalfPi, kHalfPi), Line(10, 10, 0, 10), Line(0, 10, 0, 0)});
    struct Case {
        double x, y;
        int inside;
    } cases[] = {
        {5, 5, 1}, {12, 5, 1}, {-1, 5, 0}, {16, 5, 0}, {5, 12, 0}, {5, -20, 0},
        {15, -20, 0}, // straight below the bulge's tangent point: no crossing
    };
    for (const Case& c : cases) EXPECT_EQ(IsPointInContour(f.W(), c.x, c.y), c.inside) << c.x << "," << c.y;

    // Two lines meeting at a vertex: the test segment through the vertex crosses neither.
    SetList({Line(0, 0, 5, 5), Line(5, 5, 10, 0)});
    EXPECT_EQ(IsPointInContour(f.W(), 5, 1), 0);
    EXPECT_EQ(IsPointInContour(f.W(), 2, 1), 1);
}

} // namespace
