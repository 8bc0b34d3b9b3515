/*
 * Drives the point commands started by codes 0x0000 to 0x0006 through replay scripts and checks
 * the point entities they store. PointsFrom and ExpectPoints read every slot from a given one
 * onwards as a point, so a check fails if any other kind is stored there. The tests cover points
 * that are typed, clicked or placed at intersections, points relative to a reference, and
 * intersections of lines, circles and arcs together with their touching tolerance. They also cover
 * definition points, division points, deleting points and highlighting them, along with the undo
 * step each change makes.
 */
#include "drafting/PointCommands.h"
#include "model/Geometry.h"
#include "tests/drafting/DraftingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <sstream>

namespace {

// The points stored from slot `from` on.
std::vector<std::pair<double, double>> PointsFrom(const DrawingWindow& w, EntitySlot from)
{
    // Checks the kind without stopping the test, then keeps the first two doubles as x and y.
    std::vector<std::pair<double, double>> points;
    for (EntitySlot s = from; s < w.EntityCount; ++s) {
        EXPECT_EQ(Kind(w, s), KindPoint);
        const std::vector<double> d = Doubles(w, s, 2);
        points.emplace_back(d[0], d[1]);
    }
    return points;
}

void ExpectPoints(const DrawingWindow& w, EntitySlot from, const std::vector<std::pair<double, double>>& expected)
{
    const auto points = PointsFrom(w, from);
    // The count must match before the per-point checks can index both vectors.
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].first, expected[i].first, 1e-9) << i;
        EXPECT_NEAR(points[i].second, expected[i].second, 1e-9) << i;
    }
}

TEST(PointCommands, PointAtATypedClickedOrIntersectionPoint)
{
    ReplayFixture r;
    // "ctrl 1 1" gives the crossing of the two lines at (0, 0).
    r.Run("add line -5 0 5 0\nadd line 0 -5 0 5\nview 0 0 1\nstart 0x0000\ntype 3,4\nrclick -2 7\nctrl 1 1");
    ExpectPoints(r.W(), 2, {{3, 4}, {-2, 7}, {0, 0}});
    r.Run("undo");
    // Of five entities, one undo removes only the last point, so each point is its own undo step.
    EXPECT_EQ(LiveCount(r.W()), 4);
}

TEST(PointCommands, RelativePointRefusesAZeroOffset)
{
    ReplayFixture r;
    r.Run("add circle 10 10 3\nlocal 100 200\nstart 0x0001");
    // An event with no click or pick behind it is refused.
    EXPECT_EQ(r.Run("event 0"), "beep\n"); // the reference point comes from a click or a pick
    // The pick on the circle makes its centre (10, 10) the reference point, which is why the
    // offset 10,10 below gives 20, 20.
    EXPECT_EQ(r.Run("pick 0 13 10"), "prompt: 相対座標を入力して下さい。\n");
    EXPECT_EQ(r.Run("type 0,0"), "beep\n"); // no offset: the reference point itself
    // After the refusal the command is still waiting for an offset.
    EXPECT_EQ(r.W().CommandStep, 2);
    r.Run("type 10,10"); // the offset as typed, whatever the local origin
    ExpectPoints(r.W(), 1, {{20, 20}});
    // The right-click at (1, 2) becomes the next reference point: (1 − 4, 2 + 0.5) = (−3, 2.5).
    r.Run("rclick 1 2\ntype -4,0.5");
    ExpectPoints(r.W(), 1, {{20, 20}, {-3, 2.5}});
}

TEST(PointCommands, IntersectionPointOfTwoElements)
{
    struct Case {
        const char* picks;
        const char* warning; // nullptr: a point is added
        double x, y;
    } cases[] = {
        {"pick 0 0 0\npick 1 3 0", "円と円 の 交点 接点 は 存在しません。", 0, 0}, // nested, not touching
        {"pick 0 0 0\npick 2 0 0", "円と円 の 交点 接点 は 存在しません。", 0, 0}, // apart
        {"pick 0 0 0\npick 3 0 0", nullptr, 10, 0},                         // touching from inside
        {"pick 4 0 0\npick 0 0 0", nullptr, 0, 10},                         // a tangent line: one point
        {"pick 0 0 0\npick 5 8 6", nullptr, 8, 6},                          // nearer the second click
        {"pick 0 0 0\npick 5 -8 6", nullptr, -8, 6},
        {"pick 5 0 6\npick 6 0 -20", "２つの直線は 同じ か 平行です。", 0, 0},
        {"pick 5 0 6\npick 5 0 6", "２つの直線は 同じ か 平行です。", 0, 0},
        {"pick 6 0 -20\npick 7 0 0", "直線と円 の 交点 接点 は 存在しません。", 0, 0},
        {"pick 8 0 0\npick 7 0 0", nullptr, -30, -60}, // arcs meet where they are missing
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        // Slots 0 to 3 are circles and 4 to 6 are horizontal lines at y = 10, 6 and −20. Slots 7
        // and 8 are arcs of radius 50 whose centres lie 60 apart.
        r.Run("add circle 0 0 10\nadd circle 1 0 2\nadd circle 40 0 3\nadd circle 8 0 2\n"
              "add line -20 10 20 10\nadd line -20 6 20 6\nadd line -20 -20 20 -20\n"
              "add arc 0 -100 50 0.1 0.2\nadd arc -60 -100 50 0.1 0.2\nstart 0x0002");
        const std::string out = r.Run(c.picks);
        if (c.warning) {
            EXPECT_NE(out.find(std::string("warning: ") + c.warning), std::string::npos) << c.picks << "\n" << out;
            // A warning stores nothing and sends the command back to its first step.
            EXPECT_EQ(r.W().EntityCount, 9) << c.picks;
            EXPECT_EQ(r.W().CommandStep, 1);
        } else {
            ExpectPoints(r.W(), 9, {{c.x, c.y}});
        }
    }
}

// A line passing a circle within 0.00005 touches it, at every radius: the intersection point is
// the foot of the centre; 0.00006 clear it meets nothing.
TEST(PointCommands, ALineTouchesACircleWithinOneDistanceAtEveryRadius)
{
    for (double r : {0.01, 1.0, 100.0, 1000.0, 10000.0}) {
        for (double gap : {1e-7, 0.00004, 0.00006}) {
            ReplayFixture r2;
            std::ostringstream script;
            // Seventeen digits keep the gap intact in the script text, even at radius 10000.
            script << std::setprecision(17) << "view 0 " << r << " 1\nadd circle 0 0 " << r << "\nadd line -50 " << r + gap
                   << " 50 " << r + gap << "\nstart 0x0002\npick 1 0 " << r + gap << "\npick 0 0 " << r;
            const std::string out = r2.Run(script.str());
            // Gaps of 1e-7 and 0.00004 give a point at the line's height, while 0.00006 warns at
            // every radius.
            if (gap > 0.00005) {
                EXPECT_NE(out.find("warning: 直線と円 の 交点 接点 は 存在しません。"), std::string::npos) << r << " " << gap;
                EXPECT_EQ(r2.W().EntityCount, 2);
            } else {
                ExpectPoints(r2.W(), 2, {{0, r + gap}});
            }
        }
    }
}

TEST(PointCommands, DefinitionPointsOfLinesArcsAndCurvesAreOneUndoStep)
{
    ReplayFixture r;
    r.Run("add line 1 2 3 4\nadd arc 0 0 2 0 1.5707963267948966\nadd circle 5 5 1\n"
          "add curve 0 0 1 1 2 0 3 1 4 0 5 1 6 0 7 1 8 0 9 1 10 0 11 1\nstart 0x0003");
    // The line gives its two ends; the arc gives its centre, its start (2, 0) and its end (0, 2);
    // the circle gives its centre.
    r.Run("pick 0 1 2\npick 1 2 0\npick 2 6 5");
    ExpectPoints(r.W(), 5, {{1, 2}, {3, 4}, {0, 0}, {2, 0}, {0, 2}, {5, 5}});
    r.Run("pick 3 0 0");
    // The curve's 12 points take slots 11 to 22, running (0, 0), (1, 1) and so on up to (11, 1).
    ASSERT_EQ(r.W().EntityCount, 11 + 12);
    for (int i = 0; i < 12; ++i) EXPECT_DOUBLES_NEAR(Doubles(r.W(), 11 + i, 2), double(i), double(i % 2));
    r.Run("undo");
    EXPECT_EQ(LiveCount(r.W()), 11); // every point of the curve at once
    r.Run("undo\nundo");
    // Two more undos remove the circle's one point and the arc's three, leaving 11 − 4 = 7.
    EXPECT_EQ(LiveCount(r.W()), 7);
}

TEST(PointCommands, DivisionPoints)
{
    ReplayFixture r;
    r.Run("add line 0 0 10 0\nadd circle 0 0 1\nadd arc 0 0 2 0 1.5707963267948966\nstart 0x0004");
    r.Run("pick 0 3 0");
    EXPECT_EQ(r.W().RepeatValue, 2.0);
    r.Run("space\npick 1 1 0\ntype 4\npick 2 2 0\ntype 2");
    const double h = std::sqrt(2.0);
    // The circle split into 4 gives points from (0, 1) round to (1, 0). The quarter arc of radius
    // 2 split into 2 gives its midpoint (√2, √2) and its end (0, 2).
    ExpectPoints(r.W(), 3, {{5, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}, {h, h}, {0, 2}});
    // Slot 7 holds (1, 0), and its y equals the double value of sin 2π rather than 0.
    EXPECT_NEAR(Doubles(r.W(), 7, 2)[1], std::sin(kTwoPi), 1e-15); // the last one at 2π

    struct Case {
        const char* count;
        int taken; // 0: refused
    } cases[] = {{"2.9", 2}, {"-5", 5}, {"1.99", 0}, {"100.5", 0}, {"100", 100}};
    // The typed count must lie between 2 and 100 before it is cut to a whole number, and a minus
    // sign is dropped. So 2.9 takes 2 and −5 takes 5, while 1.99 and 100.5 are refused.
    for (const Case& c : cases) {
        ReplayFixture f;
        f.Run("add line 0 0 10 0\nstart 0x0004\npick 0 1 0");
        const std::string out = f.Run(std::string("type ") + c.count);
        if (c.taken == 0) {
            EXPECT_EQ(out, "warning: 分割個数の値が範囲外です。\n") << c.count;
            // After a refused count the command still waits for a count, with repeat off.
            EXPECT_EQ(f.W().CommandStep, 2);
            EXPECT_EQ(f.W().RepeatOn, 0);
        } else {
            EXPECT_EQ(f.W().EntityCount, c.taken) << c.count; // the line and its n - 1 inner points
            // The count taken is kept in the command state.
            EXPECT_EQ(PointCommandState().divisionCount, c.taken);
        }
    }
}

TEST(PointCommands, DeleteAllPointsOfTheCurrentPageInOneUndoStep)
{
    ReplayFixture r;
    r.Run("add point 1 1\nadd point 2 2\nadd line 0 0 5 5\npage 1\nadd point 3 3\npage 0\nadd point 4 4");
    // The typed point (9, 9) takes slot 5.
    r.Run("start 0x0000\ntype 9,9\nstart 0x0005");
    // Answering "n" deletes nothing.
    EXPECT_EQ(r.Run("key n"), "prompt: 点をすべて削除しますか ｙ/ｎ\n");
    EXPECT_EQ(LiveCount(r.W()), 6);
    r.Run("undo\nstart 0x0005\nkey y"); // the typed point is gone already
    // The points of page 0 in slots 0, 1 and 4 are all deleted in one step.
    EXPECT_EQ(LiveCount(r.W()), 2);
    EXPECT_FALSE(IsDeleted(r.W(), 2)); // the line
    EXPECT_FALSE(IsDeleted(r.W(), 3)); // the point of page 1
    r.Run("undo");
    EXPECT_EQ(LiveCount(r.W()), 5);
    // Undo brings back all three at once, and the undone typed point stays deleted.
    EXPECT_TRUE(IsDeleted(r.W(), 5));
}

TEST(PointCommands, HighlightPointsStoresNothing)
{
    ReplayFixture r;
    r.Run("add point 1 1\nstart 0x0006");
    EXPECT_EQ(r.Run("click 0 0"), "prompt: 点強調表示しますか ｙ/ｎ\n"); // a click answers yes
    EXPECT_EQ(r.W().EntityCount, 1);
    // No undo group was opened.
    EXPECT_EQ(UndoJournal().UndoGroupNo, 0);
    // After the answer, event 1 is refused.
    EXPECT_EQ(r.Run("event 1"), "beep\n");
}

} // namespace
