/*
 * Tests that drive the ellipse commands through ReplayFixture scripts, where "start" opens a
 * command by its code, "rclick", "pick" and "type" answer its steps, and each Run returns the
 * prompts, warnings and beeps it caused. They check which typed values each step takes, the step
 * the window is left on, the body doubles stored (read here as centre x and y, angle in radians,
 * two semi-axes, start and end parameter), the values offered again through RepeatValue, and the
 * undo of each change. The split command (0x0208) replaces an ellipse or elliptic arc with line
 * segments in one undo group.
 */
#include "core/Settings.h"
#include "drafting/EllipseCommands.h"
#include "model/Geometry.h"
#include "tests/drafting/DraftingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Each case uses a fresh fixture and reaches its step by clicking a centre and, for later steps,
// typing 10 and 5. The bounds are open: 0.01 is refused and 0.0101 taken, 100000 refused and 99999
// taken, and both plus and minus 180 degrees are refused.
TEST(EllipseCommands, AxisAndAngleRanges)
{
    struct Case {
        int step; // 2: first axis, 3: second axis, 4: placement angle
        const char* value;
        bool accepted;
    } cases[] = {
        {2, "0.01", false},  {2, "0.0101", true}, {2, "99999", true},   {2, "100000", false}, {2, "-5", false},
        {3, "0.01", false},  {3, "0.0101", true}, {3, "100000", false}, {3, "20", true}, // may exceed the first
        {4, "180", false},   {4, "-180", false},  {4, "179.9", true},   {4, "-179.9", true},
    };
    // Indexed by step, so entries 0 and 1 are never read.
    const char* warnings[] = {"", "", "長軸径の値がおかしい。", "短軸径の値がおかしい。", "配置角度の値がおかしい。"};
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run("start 0x0206\nrclick 1 2");
        if (c.step > 2) r.Run("type 10");
        if (c.step > 3) r.Run("type 5");
        const std::string transcript = r.Run(std::string("type ") + c.value);
        if (c.accepted) {
            EXPECT_EQ(transcript.find("warning"), std::string::npos) << c.step << " " << c.value;
            // An accepted angle at step 4 makes the ellipse and the command goes back to step 1
            // for the next centre; other steps move on by one.
            EXPECT_EQ(r.W().CommandStep, c.step == 4 ? 1 : c.step + 1) << c.step << " " << c.value;
        } else {
            // A refused value prints exactly one warning line and leaves the step as it was, so
            // the same question is asked again.
            EXPECT_EQ(transcript, std::string("warning: ") + warnings[c.step] + "\n") << c.step << " " << c.value;
            EXPECT_EQ(r.W().CommandStep, c.step) << c.value;
        }
    }
}

TEST(EllipseCommands, CentreAxesAndAngleMakeTheEllipseAndAreOfferedAgain)
{
    ReplayFixture r;
    // On a fresh fixture the first axis offered is 10, the second 5 and the angle 0.
    EXPECT_EQ(r.Run("start 0x0206\nrclick 3 4"), "prompt: 楕円中心点を入力して下さい。\nprompt: 長軸径を入力して下さい。\n");
    EXPECT_EQ(r.W().RepeatValue, 10.0);
    EXPECT_EQ(r.Run("type 12"), "prompt: 短軸径を入力して下さい。\n");
    EXPECT_EQ(r.W().RepeatValue, 5.0);
    EXPECT_EQ(r.Run("type 5"), "prompt: 配置角度を入力して下さい。\n");
    EXPECT_EQ(r.W().RepeatValue, 0.0);
    r.Run("type 30");
    ASSERT_EQ(r.W().EntityCount, 1);
    EXPECT_EQ(Kind(r.W(), 0), KindEllipse);
    // Typed axes are stored halved: 12 and 5 become 6 and 2.5, 30 degrees is stored in radians,
    // and a whole ellipse runs from parameter 0 to kTwoPi.
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 7), 3, 4, DegreesToRadians(30), 6, 2.5, 0, kTwoPi);
    // A second ellipse offers the answers of the first at each step (12, 5, 30), not the
    // fresh-fixture values.
    r.Run("start 0x0206\nrclick 0 0");
    EXPECT_EQ(r.W().RepeatValue, 12.0);
    r.Run("type 10");
    EXPECT_EQ(r.W().RepeatValue, 5.0);
    r.Run("type 5");
    EXPECT_EQ(r.W().RepeatValue, 30.0);
    r.Run("undo");
    EXPECT_EQ(LiveCount(r.W()), 0);
}

TEST(EllipseCommands, RotationIsAbsoluteAndUndone)
{
    ReplayFixture r;
    r.Run("add ellipse 0 0 0.2 10 5 0 6.283185307179586\nstart 0x0207");
    // Typed input before an ellipse is picked prints nothing.
    EXPECT_EQ(r.Run("type 30"), "") << "only a pick is taken";
    EXPECT_EQ(r.Run("pick 0 10 0"), "prompt: 配置角度を入力して下さい。\n");
    EXPECT_EQ(r.W().RepeatValue, 0.0);
    EXPECT_EQ(r.Run("type 180"), "warning: 配置角度の値がおかしい。\n");
    // The picked ellipse is rotated to 30 degrees, then picked again, so the offered angle is that
    // 30.
    r.Run("type 30\npick 0 10 0");
    EXPECT_EQ(r.W().RepeatValue, 30.0);
    r.Run("type 30");
    // Typing 30 again leaves it at 30 degrees rather than 60.
    EXPECT_NEAR(Doubles(r.W(), 0, 3)[2], DegreesToRadians(30), 1e-15);
    r.Run("undo");
    // Each rotation is its own undo group: the first undo restores the 30 of the first rotation,
    // the second the original 0.2 radians.
    EXPECT_NEAR(Doubles(r.W(), 0, 3)[2], DegreesToRadians(30), 1e-15);
    r.Run("undo");
    EXPECT_EQ(Doubles(r.W(), 0, 3)[2], 0.2);
}

TEST(EllipseCommands, AWholeEllipseIntoTenLinesWithItsLineTypeAndPen)
{
    ReplayFixture r;
    // The ellipse is added with line type 3 and pen 9, then the current settings are changed, to
    // show the lines copy the ellipse rather than the settings.
    r.Run("set CurrentLineType 3\nset CurrentPen 9\nadd ellipse 5 5 0.5 10 4 0 6.283185307179586\n"
          "set CurrentLineType 1\nset CurrentPen 2\nstart 0x0208");
    EXPECT_EQ(r.Run("pick 0 10 0"), "prompt: 分割数を入力して下さい。\n");
    EXPECT_EQ(r.W().RepeatValue, 32.0);
    r.Run("type 10");
    // Slot 0 is deleted and the ten lines are appended in slots 1 to 10.
    ASSERT_EQ(r.W().EntityCount, 11);
    EXPECT_TRUE(IsDeleted(r.W(), 0));
    const double c = std::cos(0.5), s = std::sin(0.5);
    // Point at parameter t: the axis point (10 cos t, 4 sin t) rotated by 0.5 radians about the
    // centre (5, 5); at t = 0 it is (5 + 10 cos 0.5, 5 + 10 sin 0.5).
    auto at = [&](double t) {
        return std::vector<double>{5 + 10 * std::cos(t) * c - 4 * std::sin(t) * s, 5 + 10 * std::cos(t) * s + 4 * std::sin(t) * c};
    };
    for (EntitySlot line = 1; line <= 10; ++line) {
        const std::vector<double> v = Doubles(r.W(), line, 4);
        // Line k runs from parameter 2π(k−1)/10 to 2πk/10; the last end is taken at kTwoPi itself
        // so it meets the first start.
        const auto from = at(kTwoPi / 10 * (line - 1)), to = at(line == 10 ? kTwoPi : kTwoPi / 10 * line);
        EXPECT_DOUBLES_NEAR(v, from[0], from[1], to[0], to[1]);
        EXPECT_EQ(HeaderLineType(r.W().EntityHeaders[static_cast<std::size_t>(line)]), 3);
        EXPECT_EQ(HeaderPen(r.W().EntityHeaders[static_cast<std::size_t>(line)]), 9);
    }
    EXPECT_EQ(Settings().CurrentLineType, 1);
    EXPECT_EQ(Settings().CurrentPen, 2);
    // One undo takes the lines away and brings the ellipse back.
    r.Run("undo");
    EXPECT_EQ(LiveCount(r.W()), 1);
    EXPECT_FALSE(IsDeleted(r.W(), 0));
}

TEST(EllipseCommands, LineCountsAreKeptAlsoWhenRefused)
{
    ReplayFixture r;
    r.Run("add ellipse 0 0 0 10 5 0 6.283185307179586\nstart 0x0208\npick 0 10 0");
    EXPECT_EQ(r.Run("type 9.9"), "warning: 分割数が範囲外です。（１０～３６０）\n");
    EXPECT_EQ(r.W().CommandStep, 2);
    r.Run("start 0x0208\npick 0 10 0");
    // The refused 9.9 comes back as the offer 9.
    EXPECT_EQ(r.W().RepeatValue, 9.0);
    EXPECT_EQ(r.Run("type 361"), "warning: 分割数が範囲外です。（１０～３６０）\n");
    r.Run("type -360.5");
    // −360.5 is taken as 360 lines, so with the ellipse there are 361 slots, the ellipse deleted.
    EXPECT_EQ(r.W().EntityCount, 361);
    EXPECT_EQ(LiveCount(r.W()), 360);
}

TEST(EllipseCommands, AnEllipticArcEndsAtItsEndAngleAndANullSweepStays)
{
    ReplayFixture r;
    // The second ellipse sweeps only 1 to 1.00001; the first, an arc from 1 to 2.5, is split into
    // 12 lines in slots 2 to 13.
    r.Run("add ellipse 0 0 0 10 5 1 2.5\nadd ellipse 0 20 0 10 5 1 1.00001\nstart 0x0208\npick 0 0 0\ntype 12");
    ASSERT_EQ(r.W().EntityCount, 14);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 2, 2), 10 * std::cos(1.0), 5 * std::sin(1.0));
    EXPECT_DOUBLES_NEAR((std::vector<double>{Doubles(r.W(), 13, 4)[2], Doubles(r.W(), 13, 4)[3]}), 10 * std::cos(2.5),
                        5 * std::sin(2.5));
    // Splitting the near-empty arc beeps and returns to the element prompt; the journal still
    // holds only the first split, one group of 13 records, the first for slot 0 and one for each
    // of slots 2 to 13.
    EXPECT_EQ(r.Run("pick 1 0 20\ntype 10\njournal"), "prompt: 分割数を入力して下さい。\nbeep\nprompt: 分解する楕円を選択して下さい。\n"
                                                      "journal 1 13\n0 1 0\n0 10 2\n0 10 3\n0 10 4\n0 10 5\n0 10 6\n0 10 7\n"
                                                      "0 10 8\n0 10 9\n0 10 10\n0 10 11\n0 10 12\n0 10 13\n");
    EXPECT_FALSE(IsDeleted(r.W(), 1));
    EXPECT_EQ(r.W().EntityCount, 14);
}

} // namespace
