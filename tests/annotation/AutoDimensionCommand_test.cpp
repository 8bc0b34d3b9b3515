/*
 * Covers the automatic dimension command (0x040b) and the helpers it relies on. The script gives
 * an origin and then two box corners. Each point inside the box gets kind-22 dimensions, and the
 * quadrant around the origin decides which way their leaders point. SortAutoDimensionPoints builds
 * the x and y lists. WidenAutoDimensionText and PadAutoDimensionText pad every text to the widest
 * one, using a width kept in DimensionCommandState. Leaders and AutoRun are small helpers: the
 * first reads back leader directions, the second builds the command script.
 */
#include "annotation/AutoDimensionCommand.h"
#include "annotation/DimensionCommands.h"
#include "model/UndoJournal.h"
#include "tests/annotation/DimensionTestSupport.h"
#include "view/RubberBands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

// The leader directions of the drawing's kind-22 dimensions.
std::multiset<int> Leaders(const DrawingWindow& w)
{
    // A multiset, so a point whose two dimensions lead the same way is counted twice.
    std::multiset<int> out;
    for (EntitySlot s = 0; s < w.EntityCount; ++s)
        if (HeaderKind(w.EntityHeaders[static_cast<std::size_t>(s)]) == KindLegacyDim22 && !IsDeleted(w, s))
            out.insert(HeaderLineType(w.EntityHeaders[static_cast<std::size_t>(s)]));
    return out;
}

// The default origin is (0, 0) and the box runs from (-50, -50) to (50, 50).
std::string AutoRun(const std::string& originAndCorners = "rclick 0 0\nrclick -50 -50\nrclick 50 50")
{
    return "start 0x040b\n" + originAndCorners;
}

TEST(AutoDimension, SortKeepsOneEntryPerDistinctCoordinate)
{
    std::vector<AutoDimensionPoint> ys, xs;
    // Equal x values give one x entry, and that entry keeps the lower y. Both y values get
    // entries, sorted ascending.
    SortAutoDimensionPoints({{10, 8}, {10, 5}}, ys, xs);
    ASSERT_EQ(xs.size(), 1u);
    EXPECT_EQ(xs[0].x, 10.0f);
    EXPECT_EQ(xs[0].y, 5.0f); // the lower of the two
    ASSERT_EQ(ys.size(), 2u);
    EXPECT_EQ(ys[0].y, 5.0f);
    EXPECT_EQ(ys[1].y, 8.0f);
    // Magnitudes, ascending; 0.00005 apart counts as distinct, less as one.
    SortAutoDimensionPoints({{-3, -1}, {-1, -2}, {-1.00001f, -4}, {-1.0001f, -3}}, ys, xs);
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_EQ(xs[0].x, 1.00001f); // the run of 1 and 1.00001 ends at its last entry
    EXPECT_EQ(xs[0].y, 2.0f);
    EXPECT_EQ(xs[1].x, 1.0001f);
    EXPECT_EQ(xs[2].x, 3.0f);
    EXPECT_EQ(ys.size(), 4u);
}

TEST(AutoDimension, TextsShareTheWidestWidth)
{
    ReplayFixture r;
    // The width lives in shared command state, so it is reset first to keep earlier tests from
    // leaking in.
    DimensionCommandState().autoTextWidth = 0;
    // "12.50" is five characters, so the shorter " 5.00" is padded to match.
    WidenAutoDimensionText(5, 12.5);
    EXPECT_EQ(PadAutoDimensionText(5), " 5.00");
    EXPECT_EQ(PadAutoDimensionText(12.5), "12.50");
    // "-12.50" widens the shared width to six, and every later text pads to six.
    WidenAutoDimensionText(-12.5, 0);
    EXPECT_EQ(PadAutoDimensionText(5), "  5.00");
    EXPECT_EQ(PadAutoDimensionText(-12.5), "-12.50");
}

TEST(AutoDimension, PointsOnTheAxesBelongToTheirQuadrants)
{
    struct Case {
        const char* point;
        std::multiset<int> leaders;
    };
    // Each point gets one x and one y dimension, hence two leaders. A point on an axis takes the
    // quadrant named in its case.
    const std::vector<Case> cases{
        {"0 5", {LeaderUp, LeaderRight}},   // Q1
        {"0 -5", {LeaderDown, LeaderLeft}}, // Q3
        {"-5 0", {LeaderUp, LeaderLeft}},   // Q2
        {"5 -5", {LeaderDown, LeaderRight}}, // Q4
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run(std::string("view 0 0 1\nadd point ") + c.point + "\n" + AutoRun());
        EXPECT_EQ(Leaders(r.W()), c.leaders) << c.point;
    }
    // A point on the negative y axis: x 0 and the text " 0.00", never minus zero.
    ReplayFixture r;
    r.Run("view 0 0 1\nadd point 0 -4\n" + AutoRun("rclick 0 0\nrclick -10 -10\nrclick 10 10"));
    EXPECT_EQ(DimsLine(r, 1), "1 22 leader 3 at 0 -20 point 0 -4 bend 0 -10 len 16 value 0 texts \" 0.00\" - -");
    // Reads the stored x value to check that it is +0.
    EXPECT_FALSE(std::signbit(Float(r.W(), 1, 8)));
}

TEST(AutoDimension, OriginAndPageScale)
{
    ReplayFixture r;
    r.Run("add point 12 13\nadd point 100 100");
    // Set after the first two points are added, and before the third point and the run.
    r.W().Pages[0].dimScale = 2; // the texts step 10 apart
    // (100, 100) lies outside the box from (0, 0) to (20, 20), so only (12, 13) and (13, 14) are
    // dimensioned, in slots 3 to 6.
    r.Run("add point 13 14\n" + AutoRun("rclick 10 10\nrclick 0 0\nrclick 20 20"));
    // Two points inside; relative to (10, 10): x 2 and 3 up, y 3 and 4 right.
    EXPECT_EQ(DimsLine(r, 3), "3 22 leader 1 at 12 30 point 12 13 bend 12 20 len 12.8 value 2 texts \"2.00\" - -");
    EXPECT_EQ(DimsLine(r, 4), "4 22 leader 1 at 22 30 point 13 14 bend 13 20 len 12.8 value 3 texts \"3.00\" - -");
    EXPECT_EQ(DimsLine(r, 5), "5 22 leader 0 at 30 13 point 12 13 bend 20 13 len 12.8 value 3 texts \"3.00\" - -");
    EXPECT_EQ(DimsLine(r, 6), "6 22 leader 0 at 30 23 point 13 14 bend 20 14 len 12.8 value 4 texts \"4.00\" - -");
}

TEST(AutoDimension, AQuadrantListHoldsAHundredPoints)
{
    ReplayFixture r;
    // A 0.1 view scale with a box up to (2000, 10) puts all 101 points inside.
    std::string script = "view 0 0 0.1\n";
    for (int i = 1; i <= 100; ++i) script += "add point " + std::to_string(i) + " 1\n";
    script += "add point 1000.5 1\n";
    r.Run(script + AutoRun("rclick 0 0\nrclick 0 0\nrclick 2000 10"));
    // 100 x dimensions and one y dimension; the 101st point's text widens every text.
    int dims = 0;
    // Counts the slots after the 101 points, which are 0 to 100.
    for (EntitySlot s = 101; s < r.W().EntityCount; ++s) ++dims;
    EXPECT_EQ(dims, 101);
    // Seven characters, the width of "1000.50".
    EXPECT_EQ(Text(r.W(), 101, 36), "   1.00");
    // Slot 200 is the last x dimension, at the point x = 100. Slot 201 is the single y dimension,
    // since every point has y = 1.
    EXPECT_EQ(Float(r.W(), 200, 8), 100.0f);
}

TEST(AutoDimension, CornersTooCloseKeepTheBox)
{
    ReplayFixture r;
    r.Run("add point 1 1\nstart 0x040b\nrclick 0 0\nrclick 5 5");
    EXPECT_EQ(r.W().DragKind, DragKindBox);
    // A corner 0.00001 from the first is refused. The command stays on the second corner with the
    // box band still drawn.
    EXPECT_EQ(r.Run("rclick 5.00001 5"), "beep\n");
    EXPECT_EQ(r.W().CommandStep, 3);
    EXPECT_EQ(r.W().DragKind, DragKindBox);
    r.Run("rclick -5 -5");
    EXPECT_EQ(r.W().DragKind, DragNone);
    // (1, 1) lies in the accepted box and gets one x and one y dimension.
    EXPECT_EQ(Leaders(r.W()).size(), 2u);
}

TEST(AutoDimension, AWindowWithoutPoints)
{
    ReplayFixture r;
    // The line's end points lie inside the box but are not dimensioned; the only point is outside.
    r.Run("add point 100 100\nadd line 0 0 5 5");
    const std::int32_t group = UndoJournal().UndoGroupNo;
    r.Run(AutoRun("rclick 0 0\nrclick -10 -10\nrclick 10 10"));
    EXPECT_EQ(r.W().EntityCount, 2);
    // No dimensions are made, so no undo group is opened, and the command goes back to its origin
    // prompt.
    EXPECT_EQ(UndoJournal().UndoGroupNo, group);
    EXPECT_EQ(r.W().CommandStep, 1);
    EXPECT_EQ(r.W().Prompt, "自動寸法原点を入力して下さい。");
}

TEST(AutoDimension, AFullTableStopsWithOneWarning)
{
    // Five slots, two taken by points. Four dimensions are needed and only three fit.
    ReplayFixture r(WithCapacity(5));
    r.Run("add point 1 2\nadd point 2 4");
    const std::int32_t group = UndoJournal().UndoGroupNo;
    const std::string out = r.Run(AutoRun("rclick 0 0\nrclick -10 -10\nrclick 10 10"));
    EXPECT_EQ(r.W().EntityCount, 5);
    std::size_t warnings = 0;
    for (std::size_t at = out.find("box: データ量が設定値を超えました"); at != std::string::npos;
         at = out.find("box: データ量が設定値を超えました", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 1u);
    // The dimensions that fit share one undo group, so a single undo removes all of them.
    EXPECT_EQ(UndoJournal().UndoGroupNo, group + 1);
    r.Run("undo");
    EXPECT_EQ(r.Run("dims"), "dims 0\n");
}

} // namespace
