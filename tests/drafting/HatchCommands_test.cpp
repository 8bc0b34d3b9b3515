/*
 * Tests of the hatching command (0x0609), driven by ReplayFixture scripts: a picked boundary
 * element starts a walk that marks its closed contour with StateWork, "key y" adds another contour
 * as an island and "key n" moves on, then the angle and pitch are typed. The hatch is read back as
 * a chain of KindHatch slots holding up to four segments each, stored as floats, where each slot
 * but the last has its chain flag set. The tests check segment geometry and direction, the ranges
 * and remembered values in HatchCommandState, refusals that add nothing and record no undo, and
 * that one undo removes the whole chain.
 */
#include "core/Settings.h"
#include "drafting/HatchCommands.h"
#include "tests/drafting/DraftingTestSupport.h"
#include "view/Colours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// In the order the command asks: boundary element, whether to add an inner contour, angle, pitch;
// the element prompt also follows a finished or refused hatch.
constexpr const char* kHatchElementPrompt = "prompt: ハッチング要素を選択して下さい。\n";
constexpr const char* kHollowPrompt = "prompt: 中抜きをしますか ｙ/ｎ\n";
constexpr const char* kHatchAnglePrompt = "prompt: ハッチング角度を入力して下さい。\n";
constexpr const char* kPitchPrompt = "prompt: ハッチングピッチを入力して下さい。\n";

// Four line commands in slot order bottom, right, top, left, each starting where the previous
// ends, so the sides form one closed loop.
std::string Rectangle(double x1, double y1, double x2, double y2)
{
    auto n = [](double v) { return std::to_string(v); };
    return "add line " + n(x1) + " " + n(y1) + " " + n(x2) + " " + n(y1) + "\n" + "add line " + n(x2) + " " + n(y1) + " " +
           n(x2) + " " + n(y2) + "\n" + "add line " + n(x2) + " " + n(y2) + " " + n(x1) + " " + n(y2) + "\n" +
           "add line " + n(x1) + " " + n(y2) + " " + n(x1) + " " + n(y1) + "\n";
}

// One stored hatch segment from (x1, y1) to (x2, y2).
struct Segment {
    double x1, y1, x2, y2;
};

// The segments of the hatch chain that starts at `first`, slot by slot.
std::vector<Segment> HatchSegments(const DrawingWindow& w, EntitySlot first)
{
    std::vector<Segment> found;
    for (EntitySlot s = first; s < w.EntityCount; ++s) {
        const EntityHeader h = w.EntityHeaders[static_cast<std::size_t>(s)];
        const EntityBody& b = w.EntityBodies[static_cast<std::size_t>(s)];
        // A slot stores its four x1 values at byte 0, y1 at 16, x2 at 32 and y2 at 48, so item i
        // is read at 4i, 16 + 4i, 32 + 4i and 48 + 4i.
        for (int i = 0; i < SlotItemCount(h); ++i)
            found.push_back({BodyFloat(b, 4 * i), BodyFloat(b, 16 + 4 * i), BodyFloat(b, 32 + 4 * i), BodyFloat(b, 48 + 4 * i)});
        // The walk stops after the first slot whose header does not continue the chain, or at
        // EntityCount.
        if (!ChainContinues(h)) break;
    }
    return found;
}

// A rectangle hatched with the answers given: the transcript of the pitch.
std::string HatchRectangle(ReplayFixture& r, const std::string& angle, const std::string& pitch)
{
    // A 40 by 25 rectangle in slots 0 to 3, its bottom side picked at (20, 1), no inner contour;
    // only the pitch transcript is returned.
    r.Run("view 20 12 5\n" + Rectangle(0, 0, 40, 25) + "start 0x0609\npick 0 20 1\nkey n\ntype " + angle);
    return r.Run("type " + pitch);
}

TEST(HatchCommands, RectangleAtFortyFiveDegreesGivesOneSlotOfFourSegmentsFromUpperRightToLowerLeft)
{
    ReplayFixture r;
    EXPECT_EQ(r.Run("view 20 12 5\n" + Rectangle(0, 0, 40, 25) + "start 0x0609"), kHatchElementPrompt);
    EXPECT_EQ(r.Run("pick 0 20 1"), kHollowPrompt);
    // Picking one side marks all four sides of the closed contour.
    EXPECT_EQ(SlotsWith(r.W(), StateWork), (std::vector<EntitySlot>{0, 1, 2, 3}));
    EXPECT_EQ(r.Run("key n"), kHatchAnglePrompt);
    EXPECT_EQ(r.Run("type 45"), kPitchPrompt);
    EXPECT_EQ(r.Run("type 10"), kHatchElementPrompt);
    ASSERT_EQ(r.W().EntityCount, 5);
    const EntityHeader h = r.W().EntityHeaders[4];
    EXPECT_EQ(HeaderKind(h), KindHatch);
    EXPECT_EQ(SlotItemCount(h), 4);
    EXPECT_FALSE(ChainContinues(h));
    const std::vector<Segment> s = HatchSegments(r.W(), 4);
    ASSERT_EQ(s.size(), 4u);
    for (std::size_t k = 0; k < s.size(); ++k) {
        // For 45-degree lines y − x is constant; y − x + 40 spans 0 at (40, 0) to 65 at (0, 25),
        // and a pitch of 10 across the lines is 10√2 ≈ 14.14 in it, giving levels 14.14, 28.28,
        // 42.43, 56.57; a fifth, 70.7, is past 65.
        const double level = 10.0 * std::sqrt(2.0) * static_cast<double>(k + 1);
        EXPECT_NEAR(s[k].y1 - s[k].x1 + 40.0, level, 1e-4) << k;
        EXPECT_NEAR(s[k].y2 - s[k].x2 + 40.0, level, 1e-4) << k;
        EXPECT_GT(s[k].x1, s[k].x2) << k; // from the upper-right end
        for (auto [x, y] : {std::pair{s[k].x1, s[k].y1}, std::pair{s[k].x2, s[k].y2}}) {
            const bool onBoundary = std::fabs(x) < 1e-4 || std::fabs(x - 40) < 1e-4 || std::fabs(y) < 1e-4 ||
                                    std::fabs(y - 25) < 1e-4;
            EXPECT_TRUE(onBoundary) << k << ": " << x << ", " << y;
        }
    }
    // The whole chain goes with one undo.
    r.Run("undo");
    // Only the four rectangle sides are left live.
    EXPECT_EQ(LiveCount(r.W()), 4);
}

TEST(HatchCommands, LinesStopAtAnIslandAndResumeBeyondIt)
{
    ReplayFixture r;
    // A 40 by 24 rectangle and a circle of radius 5 at (20, 12) as an island.
    r.Run("view 20 12 5\n" + Rectangle(0, 0, 40, 24) + "add circle 20 12 5\nstart 0x0609\npick 0 20 1");
    // Answering y asks for the next contour instead of the angle.
    EXPECT_EQ(r.Run("key y"), kHatchElementPrompt);
    EXPECT_EQ(r.Run("pick 4 25 12"), kHollowPrompt);
    // The picked contour is drawn red; (20, 17) is the top of the circle.
    EXPECT_EQ(PixelAt(r.W(), 20, 17), Colour::Red);
    r.Run("key n\ntype 0\ntype 5");
    // Lines at y = 5, 10, 15, 20; the two that meet the circle are cut there.
    const std::vector<Segment> s = HatchSegments(r.W(), 5);
    // Of y = 5, 10, 15, 20 only 10 and 15 lie within 5 of y = 12, so each splits into two: 2 + 2 ×
    // 2 = 6 segments.
    ASSERT_EQ(s.size(), 6u);
    int onCircle = 0;
    for (const Segment& g : s) {
        EXPECT_EQ(g.y1, g.y2);
        EXPECT_GT(g.x1, g.x2);
        const double mid = (g.x1 + g.x2) / 2;
        EXPECT_GT(std::hypot(mid - 20, g.y1 - 12), 5.0); // nothing crosses the island
        for (double x : {g.x1, g.x2}) onCircle += std::fabs(std::hypot(x - 20, g.y1 - 12) - 5) < 1e-4 ? 1 : 0;
    }
    // The two cut lines have two ends each on the circle.
    EXPECT_EQ(onCircle, 4);
}

TEST(HatchCommands, ALineThroughAVertexIsShiftedByAHundredthOfThePitch)
{
    ReplayFixture r;
    // A diamond: the first line (one pitch above the lowest vertex) runs through the side vertices.
    r.Run("view 0 0 5\nadd line 0 -10 10 0\nadd line 10 0 0 10\nadd line 0 10 -10 0\nadd line -10 0 0 -10\n"
          "start 0x0609\npick 0 0 0\nkey n\ntype 0\ntype 10");
    const std::vector<Segment> s = HatchSegments(r.W(), 4);
    ASSERT_EQ(s.size(), 1u);
    // Moved up by 10 / 100 = 0.1, where the diamond's half-width is 10 − 0.1 = 9.9.
    EXPECT_NEAR(s[0].y1, 0.1, 1e-6);
    EXPECT_NEAR(s[0].x1, 9.9, 1e-5);
    EXPECT_NEAR(s[0].x2, -9.9, 1e-5);
}

TEST(HatchCommands, AngleAndPitchLimitsAndTheirLastValues)
{
    struct Case {
        const char* angle;
        const char* pitch;
        // Fresh fixtures start at angle 45 and pitch 10, so a refused value leaves those as the
        // last values.
        std::string transcript; // of the pitch, or of the angle when it is refused
        double lastAngle, lastPitch;
    } cases[] = {
        {"-90", "-5", kHatchElementPrompt, -90, 5},
        {"90", "0.1", kHatchElementPrompt, 90, 0.1},
        {"45", "100", kHatchElementPrompt, 45, 100},
        {"45", "0.09", std::string("warning: ピッチが範囲外です(0.1～100.0)\n"), 45, 10},
        {"45", "100.5", std::string("warning: ピッチが範囲外です(0.1～100.0)\n"), 45, 10},
        {"90.5", "", std::string("warning: 角度が範囲外です。\n"), 45, 10},
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        // An empty pitch marks a case that stops at the refused angle, where the command stays on
        // step 4.
        if (*c.pitch) {
            EXPECT_EQ(HatchRectangle(r, c.angle, c.pitch), c.transcript) << c.angle << " " << c.pitch;
        } else {
            r.Run("view 20 12 5\n" + Rectangle(0, 0, 40, 25) + "start 0x0609\npick 0 20 1\nkey n");
            EXPECT_EQ(r.Run(std::string("type ") + c.angle), c.transcript);
            EXPECT_EQ(r.W().CommandStep, 4);
        }
        EXPECT_EQ(HatchCommandState().lastAngle, c.lastAngle) << c.angle;
        EXPECT_EQ(HatchCommandState().lastPitch, c.lastPitch) << c.pitch;
    }
}

TEST(HatchCommands, APitchWiderThanTheRegionAddsNothingAndRecordsNoUndo)
{
    ReplayFixture r;
    // Angle 0 on a rectangle 25 high: the first line at pitch 30 would lie above the top.
    r.Run("view 20 12 5\n" + Rectangle(0, 0, 40, 25) + "start 0x0609\npick 0 20 1\nkey n\ntype 0");
    const int groups = UndoJournal().UndoGroupNo;
    EXPECT_EQ(r.Run("type 30"), kHatchElementPrompt);
    EXPECT_EQ(r.W().EntityCount, 4);
    EXPECT_EQ(UndoJournal().UndoGroupNo, groups);
}

TEST(HatchCommands, NineSegmentsFillThreeChainedSlotsThatOneUndoRemoves)
{
    ReplayFixture r;
    r.Run("view 20 50 1\n" + Rectangle(0, 0, 40, 95) + "start 0x0609\npick 0 20 1\nkey n\ntype 0\ntype 10");
    // Lines at y = 10 to 90 give 9 segments: slots 4, 5 and 6 with 4, 4 and 1, the chain flag set
    // on all but the last.
    ASSERT_EQ(r.W().EntityCount, 7);
    const int counts[] = {4, 4, 1};
    for (int k = 0; k < 3; ++k) {
        const EntityHeader h = r.W().EntityHeaders[static_cast<std::size_t>(4 + k)];
        EXPECT_EQ(HeaderKind(h), KindHatch);
        EXPECT_EQ(SlotItemCount(h), counts[k]);
        EXPECT_EQ(HeaderChain(h), k < 2 ? 1 : 0);
        EXPECT_EQ(HeaderPage(h), r.W().CurrentPage);
    }
    EXPECT_EQ(HatchSegments(r.W(), 4).size(), 9u);
    r.Run("undo");
    EXPECT_EQ(LiveCount(r.W()), 4);
}

TEST(HatchCommands, AnOpenContourIsRefusedAndTheMarksAlreadySetStay)
{
    ReplayFixture r;
    r.Run("view 0 0 5\nadd circle 0 0 5\nadd line 10 0 20 0\nadd line 20 0 20 10\n"
          "start 0x0609\npick 0 5 0\nkey y");
    // The two lines do not close, so the command warns and goes back to step 1.
    EXPECT_EQ(r.Run("pick 1 15 1"), std::string("warning: 輪郭が切れています。\n") + kHatchElementPrompt);
    EXPECT_EQ(r.W().CommandStep, 1);
    // The circle picked before keeps its mark, so it can still be hatched alone.
    EXPECT_EQ(SlotsWith(r.W(), StateWork), (std::vector<EntitySlot>{0}));
    // The circle alone is hatched.
    r.Run("pick 0 5 0\nkey n\ntype 0\ntype 2");
    // Radius 5 at pitch 2 gives lines at y = −3, −1, 1 and 3, starting in slot 3.
    EXPECT_EQ(HatchSegments(r.W(), 3).size(), 4u);
}

TEST(HatchCommands, FailuresOfTheSweepAndTheCapacityAddNothing)
{
    {   // 16 circles in a row: the first line meets 32 points.
        ReplayFixture r;
        std::string script = "view 75 0 1\n";
        for (int i = 0; i < 16; ++i) script += "add circle " + std::to_string(10 * i) + " 0 3\n";
        script += "start 0x0609\n";
        // Each circle after the first is added as an inner contour with y; n after the last moves
        // on to the angle.
        for (int i = 0; i < 16; ++i) script += "pick " + std::to_string(i) + " " + std::to_string(10 * i) + " 3\nkey " + (i < 15 ? "y\n" : "n\n");
        r.Run(script + "type 0");
        // 32 crossings on one line are more than the sweep takes; nothing is added.
        EXPECT_EQ(r.Run("type 1"), std::string("warning: 交差要素超過\n") + kHatchElementPrompt);
        EXPECT_EQ(r.W().EntityCount, 16);
    }
    {   // A thousand lines.
        ReplayFixture r;
        r.Run("view 0 50 1\n" + Rectangle(0, 0, 1, 100.05) + "start 0x0609\npick 0 0.5 1\nkey n\ntype 0");
        // 1000 lines are over the generation limit; nothing is added.
        EXPECT_EQ(r.Run("type 0.1"), std::string("warning: ハッチング生成数超過\n") + kHatchElementPrompt);
        EXPECT_EQ(r.W().EntityCount, 4);
    }
    for (const bool room : {false, true}) { // 9 segments need 3 slots; the test counts 9 / 4 + 1
        ReplayOptions options;
        // With capacity 7 the four sides and three slots would make exactly 7, and the command
        // refuses; with 8 it goes through.
        options.capacity = 7 + (room ? 1 : 0);
        ReplayFixture r(options);
        r.Run("view 20 50 1\n" + Rectangle(0, 0, 40, 95) + "start 0x0609\npick 0 20 1\nkey n\ntype 0");
        EXPECT_EQ(r.Run("type 10"), (room ? std::string() : std::string("warning: 総要素量を超過します。\n")) + kHatchElementPrompt);
        EXPECT_EQ(r.W().EntityCount, room ? 7 : 4);
    }
}

TEST(HatchCommands, AConstructionLineTypeBecomesDotted)
{
    ReplayFixture r;
    // Line type 6 is the construction type; "answer ok" answers the message box the command shows.
    r.Run("set CurrentLineType 6\nanswer ok");
    const std::string t = HatchRectangle(r, "45", "10");
    EXPECT_NE(t.find("線種が作図線になっているので点線に変更します。"), std::string::npos) << t;
    EXPECT_EQ(Settings().CurrentLineType, LineDotted);
    // The hatch uses the dotted type the current setting was changed to.
    EXPECT_EQ(HeaderLineType(r.W().EntityHeaders[4]), LineDotted);
}

TEST(HatchCommands, EscDuringAWalkAtABranchReturnsToTheElementPrompt)
{
    ReplayFixture r;
    // A T-junction: the walk stops at the branch.
    r.Run("view 0 0 5\nadd line 0 0 10 0\nadd line 10 0 20 0\nadd line 10 0 10 10\nstart 0x0609");
    r.Run("pick 0 5 1");
    // The walk from slot 0 stops at the branch and waits on step 2.
    EXPECT_EQ(r.W().CommandStep, 2);
    EXPECT_EQ(r.Run("key Esc"), kHatchElementPrompt);
    EXPECT_EQ(r.W().CommandStep, 1);
}

} // namespace
