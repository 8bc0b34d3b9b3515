#include "drafting/CornerCommands.h"
#include "model/Geometry.h"
#include "tests/drafting/DraftingTestSupport.h"
#include "view/Colours.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kView = "view 0 0 1\n";
constexpr const char* kCross = "add line -10 0 10 0\nadd line 0 -10 0 10\n";

TEST(SplitElementCommand, LinesAtAFreePointAndAtElements)
{
    ReplayFixture r;
    r.Run(std::string(kView) + "add line 0 0 10 0\nadd line 20 0 30 0\nadd circle 25 0 3\nadd line 40 -5 40 5");
    EXPECT_EQ(r.Run("start 0x0602\npick 0 5 0"),
              "prompt: 切断する要素を選択して下さい。\nprompt: 切断基準要素を選択して下さい。\n");
    EXPECT_EQ(r.W().PickMask, PickPoint | PickLine | PickCircle | PickArc);
    r.Run("rclick 3 4"); // at the foot of the point
    ASSERT_EQ(r.W().EntityCount, 5);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 4), 0, 0, 3, 0);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 4, 4), 3, 0, 10, 0);
    // At an end, or where the cutter misses: refused, the step stays.
    r.Run("pick 0 1 0");
    EXPECT_EQ(r.Run("rclick 0 4"), "warning: 切断不可能です。\n");
    EXPECT_EQ(r.Run("pick 1 25 0"), "warning: この直線とは平行です。\n");
    EXPECT_EQ(r.Run("pick 2 25 3"), "warning: 切断不可能です。\n"); // the circle lies beyond the piece
    EXPECT_EQ(r.W().EntityCount, 5);
    // A circle cuts a line where it crosses it, at the crossing nearer the click.
    r.Run("start 0x0602\npick 1 21 0\npick 2 28 0.5");
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 1, 4), 20, 0, 28, 0);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 5, 4), 28, 0, 30, 0);
    // One undo step: the second piece goes and the element is whole again.
    r.Run("undo");
    EXPECT_TRUE(IsDeleted(r.W(), 5));
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 1, 4), 20, 0, 30, 0);
}

TEST(SplitElementCommand, ACircleBecomesTwoArcsWithItsTypeAndPen)
{
    ReplayFixture r;
    r.Run(std::string(kView) + "set CurrentLineType 3\nset CurrentPen 5\nadd circle 0 0 10\nset CurrentLineType 0\n"
                               "set CurrentPen 0\nadd point 5 8.660254037844386\nstart 0x0602\npick 0 10 0\npick 1 5 8.66");
    ASSERT_EQ(r.W().EntityCount, 3);
    for (EntitySlot s : {0, 2}) {
        EXPECT_EQ(Kind(r.W(), s), KindArc);
        EXPECT_EQ(HeaderLineType(r.W().EntityHeaders[static_cast<std::size_t>(s)]), 3);
        EXPECT_EQ(HeaderPen(r.W().EntityHeaders[static_cast<std::size_t>(s)]), 5);
    }
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 5), 0, 0, 10, 0, kPi / 3);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 2, 5), 0, 0, 10, kPi / 3, kTwoPi);
    r.Run("undo\nundo");
    EXPECT_EQ(Kind(r.W(), 0), KindCircle);
}

TEST(SplitElementCommand, AFullTableChangesNothing)
{
    ReplayOptions options;
    options.capacity = 2;
    ReplayFixture r(options);
    r.Run(std::string(kView) + kCross);
    EXPECT_EQ(r.Run("start 0x0602\npick 0 5 0\npick 1 0 5"),
              "prompt: 切断する要素を選択して下さい。\nprompt: 切断基準要素を選択して下さい。\nwarning: 要素量超過\n");
    EXPECT_EQ(r.W().EntityCount, 2);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 4), -10, 0, 10, 0);
    EXPECT_EQ(UndoJournal().UndoCount, 0);
}

TEST(CornerCommand, TrimsOrExtendsBothToTheirCorner)
{
    struct Case {
        const char* lines;
        const char* direction;
        std::vector<double> first, second;
    } cases[] = {
        {kCross, "rclick 3 4", {0, 0, 10, 0}, {0, 0, 0, 10}},
        {kCross, "rclick -3 -4", {-10, 0, 0, 0}, {0, -10, 0, 0}},
        {"add line 0 0 5 0\nadd line 10 -5 10 5\n", "rclick 8 2", {0, 0, 10, 0}, {10, 0, 10, 5}}, // extends the short one
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run(std::string(kView) + c.lines + "start 0x0603\npick 0 1 0");
        const std::vector<double> before0 = Doubles(r.W(), 0, 4), before1 = Doubles(r.W(), 1, 4);
        EXPECT_EQ(r.Run("pick 1 10 1"), "prompt: 調整方向を指示して下さい。\n");
        EXPECT_EQ(r.Run("click 1 1"), "beep\n"); // only a right click gives the direction
        r.Run(c.direction);
        EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 4), c.first[0], c.first[1], c.first[2], c.first[3]);
        EXPECT_DOUBLES_NEAR(Doubles(r.W(), 1, 4), c.second[0], c.second[1], c.second[2], c.second[3]);
        r.Run("undo"); // one step for both
        EXPECT_EQ(Doubles(r.W(), 0, 4), before0);
        EXPECT_EQ(Doubles(r.W(), 1, 4), before1);
    }
    // Elements that do not meet: nothing changes, the command starts again.
    ReplayFixture r;
    r.Run(std::string(kView) + "add line 0 0 10 0\nadd circle 0 20 5\nstart 0x0603\npick 0 1 0\npick 1 5 20");
    EXPECT_EQ(r.Run("rclick 3 3"), "prompt: 調整要素１を選択して下さい。\n");
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 4), 0, 0, 10, 0);
    EXPECT_EQ(Kind(r.W(), 1), KindCircle);
}

TEST(ChamferCommand, FourCandidatesAroundACrossingAndTheSizeRange)
{
    ReplayFixture r;
    r.Run(std::string(kView) + kCross + "start 0x0604\npick 0 5 0");
    EXPECT_EQ(r.Run("pick 1 0 5"), "prompt: 面取りの大きさを入力して下さい。\n");
    EXPECT_EQ(r.W().RepeatValue, 10.0);
    EXPECT_EQ(r.Run("type 1000.01"), "warning: 面取り値が範囲外です。\n");
    EXPECT_EQ(r.Run("type 0.00004"), "warning: 面取り値が範囲外です。\n");
    EXPECT_EQ(r.W().CommandStep, 3);
    EXPECT_EQ(r.Run("type 1\ncandidates"), "prompt: 面取り方向を選択して下さい。\ncandidates 4\nline -1 0 0 -1\n"
                                           "line -1 0 0 1\nline 1 0 0 -1\nline 1 0 0 1\n");
    EXPECT_EQ(r.Run("rclick 1 1"), "beep\n"); // the window takes no right click here
    EXPECT_EQ(r.W().SolutionCount, 4);
    EXPECT_EQ(r.Run("event 1 1 1"), "beep\n"); // an event the step does not take: the candidates go, the solutions stay
    EXPECT_EQ(r.W().SolutionCount, 0);
    r.Run("click 0.6 0.6");
    ASSERT_EQ(r.W().EntityCount, 3);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 4), 1, 0, 10, 0);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 1, 4), 0, 1, 0, 10);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 2, 4), 1, 0, 0, 1);
    // One undo step: the elements as picked, and the chamfer goes.
    r.Run("undo");
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 4), -10, 0, 10, 0);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 1, 4), 0, -10, 0, 10);
    EXPECT_TRUE(IsDeleted(r.W(), 2));
    // The sizes at the limits are accepted, and the last one is offered next time.
    for (const char* size : {"1000", "0.00005"}) {
        r.Run("start 0x0604\npick 0 5 0\npick 1 0 5");
        EXPECT_EQ(r.Run(std::string("type ") + size), "prompt: 面取り方向を選択して下さい。\n") << size;
    }
    r.Run("start 0x0604\npick 0 5 0\npick 1 0 5");
    EXPECT_EQ(r.W().RepeatValue, 0.00005);
}

TEST(ChamferCommand, NoSolution)
{
    ReplayFixture r;
    r.Run(std::string(kView) + "add line 0 0 10 0\nadd line 0 5 10 5\nstart 0x0604\npick 0 5 0\npick 1 5 5");
    EXPECT_EQ(r.Run("type 1"), "warning: 面取りは不可能です。\nprompt: 面取り要素１を選択して下さい。\n");
}

TEST(ChamferCommand, LineAndCircle)
{
    ReplayFixture r;
    r.Run(std::string(kView) + "add line -20 0 20 0\nadd circle 0 0 5\nstart 0x0604\npick 0 15 0\npick 1 0 5\ntype 1");
    EXPECT_EQ(r.W().SolutionCount, 8);
    r.Run("click 6 1");
    ASSERT_EQ(r.W().EntityCount, 3);
    const std::vector<double> chamfer = Doubles(r.W(), 2, 4);
    EXPECT_NEAR(chamfer[0], 6, 1e-9);          // on the line, 1 from the crossing (5, 0)
    EXPECT_NEAR(std::hypot(chamfer[2], chamfer[3]), 5, 1e-9);
    EXPECT_GT(chamfer[3], 0);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 4), 6, 0, 20, 0);
    EXPECT_EQ(Kind(r.W(), 1), KindArc);
}

TEST(FilletCommand, TwoLinesAtACorner)
{
    ReplayFixture r;
    EXPECT_EQ(r.Run("view 5 5 5\nadd line 0 0 10 0\nadd line 10 0 10 10\nstart 0x0605\npick 0 5 0\npick 1 10 5\n"
                    "type 2\ncandidates"),
              "prompt: Ｒ取り要素１を選択して下さい。\nprompt: Ｒ取り要素２を選択して下さい。\n"
              "prompt: Ｒ取りの大きさを入力して下さい。\nprompt: Ｒ取り方向を選択して下さい。\n"
              "candidates 4\ncircle 12 -2 2\ncircle 8 2 2\ncircle 8 -2 2\ncircle 12 2 2\n");
    EXPECT_EQ(r.W().RepeatOn, 0);
    r.Run("click 9.4 0.6");
    ASSERT_EQ(r.W().EntityCount, 3);
    // Both long sides kept, cut at the touching points; the arc faces the corner.
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 4), 0, 0, 8, 0);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 1, 4), 10, 2, 10, 10);
    EXPECT_EQ(Kind(r.W(), 2), KindArc);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 2, 5), 8, 2, 2, -kHalfPi, 0);
    // One undo step: both lines as picked, and the arc goes.
    r.Run("undo");
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 4), 0, 0, 10, 0);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 1, 4), 10, 0, 10, 10);
    EXPECT_TRUE(IsDeleted(r.W(), 2));
}

TEST(FilletCommand, CrossingLinesKeepTheArmsOfTheChosenQuadrant)
{
    ReplayFixture r;
    r.Run(std::string(kView) + kCross + "start 0x0605\npick 0 5 0\npick 1 0 5\ntype 2\nclick -2 -4");
    ASSERT_EQ(r.W().EntityCount, 3);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 4), -10, 0, -2, 0);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 1, 4), 0, -10, 0, -2);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 2, 5), -2, -2, 2, 0, kHalfPi);
}

TEST(FilletCommand, RangeAndNoSolution)
{
    ReplayFixture r;
    r.Run(std::string(kView) + "add line 0 0 10 0\nadd line 0 5 10 5\nstart 0x0605\npick 0 5 0\npick 1 5 5");
    EXPECT_EQ(r.Run("type 1000.5"), "warning: Ｒ取り値が範囲外です。\n");
    EXPECT_EQ(r.Run("type 2"), "warning: Ｒ取りは不可能です。\nprompt: Ｒ取り要素１を選択して下さい。\n");
    r.Run("pick 0 5 0\npick 1 5 5");
    EXPECT_EQ(r.W().RepeatValue, 2.0);
}

TEST(FilletCommand, ALineAndACircleTouchAtTheArcEnds)
{
    ReplayFixture r;
    r.Run(std::string(kView) + "add line -20 0 20 0\nadd circle 0 8 5\nstart 0x0605\npick 0 15 0\npick 1 0 3\ntype 2");
    EXPECT_EQ(r.W().SolutionCount, 2); // both above the line, outside the circle
    r.Run("click 5 1");
    ASSERT_EQ(r.W().EntityCount, 3);
    const std::vector<double> arc = Doubles(r.W(), 2, 5);
    const double cx = arc[0], cy = arc[1];
    EXPECT_NEAR(cy, 2, 1e-9);
    EXPECT_NEAR(std::hypot(cx, cy - 8), 7, 1e-9);
    // The line now ends at the arc's touching point below the centre; the circle, now an arc, at
    // the touching point on the line of centres.
    const std::vector<double> line = Doubles(r.W(), 0, 4);
    EXPECT_NEAR(line[0], cx, 1e-9);
    EXPECT_NEAR(line[2], 20, 1e-9);
    EXPECT_EQ(Kind(r.W(), 1), KindArc);
    const std::vector<double> circle = Doubles(r.W(), 1, 5);
    const double touch = std::atan2(cy - 8, cx);
    EXPECT_TRUE(std::fabs(std::remainder(circle[3] - touch, kTwoPi)) < 1e-9 ||
                std::fabs(std::remainder(circle[4] - touch, kTwoPi)) < 1e-9);
}

} // namespace

namespace {

// Whether the drawn pixels (all but the background) join a to b, neighbours by side or corner,
// within the box (x0, y0) .. (x1, y1).
bool PixelsJoin(const QImage& image, QPoint a, QPoint b, int x0, int y0, int x1, int y1)
{
    const QRgb background = qRgb(BackgroundColour().r, BackgroundColour().g, BackgroundColour().b);
    auto drawn = [&](QPoint p) {
        return p.x() >= x0 && p.x() <= x1 && p.y() >= y0 && p.y() <= y1 && p.x() >= 0 && p.y() >= 0 &&
               p.x() < image.width() && p.y() < image.height() && (image.pixel(p) & 0xFFFFFFu) != (background & 0xFFFFFFu);
    };
    if (!drawn(a) || !drawn(b)) return false;
    std::vector<QPoint> open{a};
    std::set<std::pair<int, int>> seen{{a.x(), a.y()}};
    while (!open.empty()) {
        const QPoint p = open.back();
        open.pop_back();
        if (p == b) return true;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint q(p.x() + dx, p.y() + dy);
                if (drawn(q) && seen.insert({q.x(), q.y()}).second) open.push_back(q);
            }
    }
    return false;
}

} // namespace

// Fillets at random places, sizes and view scales: on the screen the arc meets both lines without
// a gap, as the exact geometry does (the arc's extreme points take the lines' pixels).
TEST(FilletCommand, TheArcMeetsBothLinesOnTheScreen)
{
    std::mt19937 random(84);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int n = 0; n < 40; ++n) {
        ReplayFixture r;
        const double scale = 0.5 + 2.5 * unit(random);
        const double k = scale * PixelsPerMillimetre;
        const double R = (8.0 + 140.0 * unit(random)) / k; // 8 .. 148 pixels
        const double L = 2.2 * R;
        const double cx = 3000 + 10 * unit(random), cy = 2000 + 10 * unit(random);
        // The corner at the view's middle.
        const std::string view = "view " + std::to_string(cx - 400 / k) + " " + std::to_string(cy + 300 / k) + " " +
                                 std::to_string(scale) + "\n";
        SCOPED_TRACE(view);
        r.Run(view + "add line " + std::to_string(cx - L) + " " + std::to_string(cy) + " " + std::to_string(cx) + " " +
              std::to_string(cy) + "\nadd line " + std::to_string(cx) + " " + std::to_string(cy) + " " +
              std::to_string(cx) + " " + std::to_string(cy + L) + "\nstart 0x0605\npick 0 " +
              std::to_string(cx - L / 2) + " " + std::to_string(cy) + "\npick 1 " + std::to_string(cx) + " " +
              std::to_string(cy + L / 2) + "\ntype " + std::to_string(R) + "\nclick " + std::to_string(cx - R / 4) +
              " " + std::to_string(cy + R / 4));
        ASSERT_EQ(Kind(r.W(), 2), KindArc);
        for (int pass = 0; pass < 2; ++pass) { // as the fillet left it, then redrawn
            const QImage& image = dynamic_cast<ImageCanvas&>(*r.W().canvas).Image();
            const ScreenPoint a = WorldToScreen(r.W(), cx - L + 1 / k, cy);
            const ScreenPoint b = WorldToScreen(r.W(), cx, cy + L - 1 / k);
            const QPoint pa(ToPixel(a.x), ToPixel(a.y)), pb(ToPixel(b.x), ToPixel(b.y));
            EXPECT_TRUE(PixelsJoin(image, pa, pb, pa.x() - 2, pb.y() - 2, pb.x() + 2, pa.y() + 2)) << "pass " << pass;
            r.Run("redraw");
        }
    }
}
