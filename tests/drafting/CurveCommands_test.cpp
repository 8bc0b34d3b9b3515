/*
 * Replays scripted input through ReplayFixture to test two curve commands: entering a curve point
 * by point (start 0x010b) and turning a stored curve into straight lines (start 0x010c). Each test
 * checks the prompt transcript, then the window's entity headers and bodies, the undo journal or
 * the drawn pixels. Points builds the click input, and Header, CurveX and CurveY read back what
 * was stored. A curve longer than eight points is stored as a chain of slots. Conversion replaces
 * the curve with lines at a chosen resolution, as one undo step.
 */
#include "core/Settings.h"
#include "drafting/CurveCommands.h"
#include "tests/drafting/DraftingTestSupport.h"
#include "view/Colours.h"
#include "view/GeometryDrawers.h"
#include "engine/CommandSteps.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Right clicks at (i, i % 3) for i = 0 .. count - 1: no two neighbours equal.
std::string Points(int count)
{
    std::string s;
    // The y value cycles 0, 1, 2 while x climbs by one, so 200 points span x = 0 .. 199 and every
    // coordinate is a small integer.
    for (int i = 0; i < count; ++i) s += "rclick " + std::to_string(i) + " " + std::to_string(i % 3) + "\n";
    return s;
}

// at() is bounds-checked, so a slot that does not exist fails the test with an exception instead
// of reading past the table.
EntityHeader Header(const DrawingWindow& w, EntitySlot s) { return w.EntityHeaders.at(static_cast<std::size_t>(s)); }

// A slot body keeps x of point i at byte offset 4 * i and y at 32 + 4 * i, so it holds eight x
// floats and then eight y floats, which matches the eight points per slot below.
float CurveX(const DrawingWindow& w, EntitySlot s, int i) { return BodyFloat(w.EntityBodies.at(static_cast<std::size_t>(s)), 4 * i); }
float CurveY(const DrawingWindow& w, EntitySlot s, int i)
{
    return BodyFloat(w.EntityBodies.at(static_cast<std::size_t>(s)), 32 + 4 * i);
}

TEST(CurveCommands, ChainsOfThreeEightNineAndTwoHundredPoints)
{
    // A point count that does not divide by eight leaves a short last slot: 9 points give 8 + 1,
    // and 200 give 25 full slots.
    struct Case {
        int points;
        std::vector<int> counts; // points of each slot
    } cases[] = {
        {3, {3}}, {8, {8}}, {9, {8, 1}}, {200, std::vector<int>(25, 8)},
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run("view 100 0 0.1\nset CurrentPen 5\nset CurrentLineType 3\nstart 0x010b\n" + Points(c.points));
        // End stores the chain and starts the command again at point 1.
        EXPECT_EQ(r.Run("key End"), "prompt: 曲線座標[1]を入力して下さい。\n") << c.points;
        const DrawingWindow& w = r.W();
        ASSERT_EQ(w.EntityCount, static_cast<int>(c.counts.size())) << c.points;
        int point = 0;
        for (std::size_t s = 0; s < c.counts.size(); ++s) {
            const EntityHeader h = Header(w, static_cast<EntitySlot>(s));
            EXPECT_EQ(HeaderKind(h), KindCurve);
            EXPECT_EQ(HeaderCount(h), c.counts[s]) << c.points << " slot " << s;
            // Bit 28 is set on every slot but the last, so a reader can tell that the chain goes
            // on; comparing the whole shift also proves no higher bit is set.
            EXPECT_EQ(h >> 28, s + 1 < c.counts.size() ? 1u : 0u) << c.points << " slot " << s; // bit 28 only
            EXPECT_EQ(HeaderLineType(h), 3);
            EXPECT_EQ(HeaderPen(h), 5);
            EXPECT_TRUE(w.EntityStates[s] & StateShown);
            for (int i = 0; i < c.counts[s]; ++i, ++point) {
                // Exact comparison is sound here because small integers are exactly representable
                // as float.
                EXPECT_EQ(CurveX(w, static_cast<EntitySlot>(s), i), static_cast<float>(point));
                EXPECT_EQ(CurveY(w, static_cast<EntitySlot>(s), i), static_cast<float>(point % 3));
            }
        }
        // The pending points are cleared once the chain is stored.
        EXPECT_EQ(w.InputPointCount, 0);
        // One undo record for the chain: undo takes all of it away.
        r.Run("undo");
        EXPECT_EQ(LiveCount(r.W()), 0);
    }
}

TEST(CurveCommands, PointInputRules)
{
    ReplayFixture r;
    EXPECT_EQ(r.Run("start 0x010b"), "prompt: 曲線座標[1]を入力して下さい。\n");
    EXPECT_EQ(r.W().InputFlags, InputPoint | InputBackspace | InputEndKey);
    EXPECT_EQ(r.Run("key Backspace"), "beep\n"); // nothing to take back
    EXPECT_EQ(r.Run("rclick 1 1"), "prompt: 曲線座標[2]を入力して下さい。\n");
    EXPECT_EQ(r.Run("key Backspace"), "prompt: 曲線座標[1]を入力して下さい。\n");
    EXPECT_EQ(r.W().InputPointCount, 0);
    // The second point may repeat the first; from the third on a repeat of the one before beeps.
    EXPECT_EQ(r.Run("rclick 1 1\nrclick 1 1"), "prompt: 曲線座標[2]を入力して下さい。\nprompt: 曲線座標[3]を入力して下さい。\n");
    // With only two points, End warns and keeps them, so input can go on.
    EXPECT_EQ(r.Run("key End"), "warning: 曲線の生成には３点以上必要です。\n");
    EXPECT_EQ(r.Run("rclick 1 1"), "beep\n");
    EXPECT_EQ(r.W().InputPointCount, 2);
    // A typed coordinate counts like a click and becomes the third point.
    EXPECT_EQ(r.Run("type 5,1"), "prompt: 曲線座標[4]を入力して下さい。\n");
    EXPECT_EQ(r.W().EntityCount, 0);
    // A picked element gives its snap point.
    r.Run("add point 7 3\npick 0 7.2 3.1\nkey End");
    ASSERT_EQ(r.W().EntityCount, 2);
    EXPECT_EQ(HeaderCount(Header(r.W(), 1)), 4);
    EXPECT_EQ(CurveX(r.W(), 1, 3), 7.0f);
    EXPECT_EQ(CurveY(r.W(), 1, 3), 3.0f);
}

TEST(CurveCommands, TheTwoHundredAndFirstPointIsRefused)
{
    ReplayFixture r;
    r.Run("view 100 0 0.1\nstart 0x010b\n" + Points(200));
    // The refused click leaves the count at the limit of 200.
    EXPECT_EQ(r.Run("rclick 500 500"), "warning: 曲線構成点は最大２００個です。\n");
    EXPECT_EQ(r.W().InputPointCount, 200);
}

TEST(CurveCommands, PendingPointsAreNumberedAndTheLabelErasedOnBackspace)
{
    ReplayFixture r;
    r.Run("view 0 0 2\nstart 0x010b\nrclick 20 20");
    // The label "1" right of and above the point; Backspace draws it again in the background.
    auto inked = [&] {
        int found = 0;
        // Scans a 3 by 3 square above and to the right of the point at (20, 20) in 0.05 steps.
        for (double x = 20; x <= 23; x += 0.05)
            for (double y = 20; y <= 23; y += 0.05) found += PixelAt(r.W(), x, y) != Colour::White;
        return found;
    };
    EXPECT_GT(inked(), 0);
    r.Run("key Backspace");
    EXPECT_EQ(inked(), 0);
}

TEST(CurveCommands, TheConstructionLineTypeBecomesDotted)
{
    ReplayFixture r;
    // Line type 6 is the construction type; End shows a box and switches both the new curve and
    // the setting to dotted.
    r.Run("set CurrentLineType 6\nstart 0x010b\n" + Points(3));
    EXPECT_EQ(r.Run("key End"),
              "box: 線種が作図線になっているので点線に変更します。\nprompt: 曲線座標[1]を入力して下さい。\n");
    EXPECT_EQ(HeaderLineType(Header(r.W(), 0)), LineDotted);
    EXPECT_EQ(Settings().CurrentLineType, LineDotted);
}

TEST(CurveCommands, ACurveThatDoesNotFitIsNotStoredAndNothingIsRecorded)
{
    // Two lines and a 9-point curve (two slots): it needs room for one element more.
    for (const int capacity : {4, 5}) {
        ReplayOptions options;
        options.capacity = capacity;
        ReplayFixture r(options);
        r.Run("add line 0 0 1 0\nadd line 0 1 1 1\nstart 0x010b\n" + Points(9));
        const std::string transcript = r.Run("key End\njournal");
        // When the chain is refused, nothing is stored or journalled, and the command stays at
        // step 1 with all nine points pending.
        if (capacity == 4) {
            EXPECT_EQ(transcript, "beep\nbox: データ量が設定値を超えました\njournal 0 0\n");
            EXPECT_EQ(r.W().EntityCount, 2);
            EXPECT_EQ(r.W().CommandStep, 1);
            EXPECT_EQ(r.W().InputPointCount, 9);
        } else {
            EXPECT_EQ(transcript, "prompt: 曲線座標[1]を入力して下さい。\njournal 1 1\n0 0 2\n");
            EXPECT_EQ(r.W().EntityCount, 4);
        }
    }
}

TEST(CurveCommands, ResolutionRangeAndTheLinesThroughTheThreePoints)
{
    ReplayFixture r;
    r.Run("view 10 5 2\nadd curve 0 0 10 10 20 0\nstart 0x010c");
    // The offered value is 10 on the first run.
    EXPECT_EQ(r.Run("pick 0 10 10"), "prompt: 分解能を入力して下さい(3～20)\n");
    EXPECT_EQ(r.W().RepeatValue, 10.0);
    EXPECT_EQ(r.Run("type 20.5"), "warning: 分解能の値が範囲外です。\n");
    EXPECT_EQ(r.Run("type 2.9"), "warning: 分解能の値が範囲外です。\n");
    EXPECT_EQ(r.W().CommandStep, 2);
    // Unlike 2.9, the value -3.9 is accepted and taken as a resolution of 3.
    r.Run("type -3.9");
    EXPECT_EQ(CurveCommandState().resolution, 3);
    // Three defining points give two spans of three lines each, so six lines follow the deleted
    // curve in slot 0.
    ASSERT_EQ(r.W().EntityCount, 7);
    EXPECT_TRUE(IsDeleted(r.W(), 0));
    // Six lines end to end; the defining points are ends of lines 0, 3 and 5.
    for (EntitySlot s = 1; s < 7; ++s) {
        EXPECT_EQ(Kind(r.W(), s), KindLine);
        if (s > 1) {
            // Each line starts exactly where the one before ends.
            EXPECT_EQ(Doubles(r.W(), s, 2), (std::vector<double>{Doubles(r.W(), s - 1, 4)[2], Doubles(r.W(), s - 1, 4)[3]}));
        }
    }
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 1, 2), 0, 0);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 4, 2), 10, 10);
    EXPECT_DOUBLES_NEAR((std::vector<double>{Doubles(r.W(), 6, 4)[2], Doubles(r.W(), 6, 4)[3]}), 20, 0);
    // The next run offers the resolution taken.
    r.Run("add curve 0 0 5 5 10 0\npick 7 5 5");
    EXPECT_EQ(r.W().RepeatValue, 3.0);
}

TEST(CurveCommands, LinesTakeTheCurrentLineTypeAndPenAndUndoIsOneStep)
{
    ReplayFixture r;
    // The curve is drawn with line type 1, but the lines must take the type and pen current at
    // conversion.
    r.Run("view 10 5 2\nset CurrentLineType 1\nadd curve 0 0 10 10 20 0\nset CurrentLineType 4\nset CurrentPen 7\n"
          "start 0x010c\npick 0 10 10\ntype 3");
    for (EntitySlot s = 1; s < 7; ++s) {
        EXPECT_EQ(HeaderLineType(r.W().EntityHeaders[static_cast<std::size_t>(s)]), 4);
        EXPECT_EQ(HeaderPen(r.W().EntityHeaders[static_cast<std::size_t>(s)]), 7);
    }
    r.Run("undo");
    EXPECT_EQ(LiveCount(r.W()), 1); // the lines go and the curve is back
    EXPECT_FALSE(IsDeleted(r.W(), 0));
}

TEST(CurveCommands, AConversionStoppedByTheCapacityClosesItsUndoGroup)
{
    ReplayOptions options;
    options.capacity = 6;
    ReplayFixture r(options);
    // Slot 0 is a line and slot 1 the curve, so a capacity of 6 leaves room for only four of the
    // six lines.
    r.Run("view 10 5 2\nadd line 0 -5 20 -5\nadd curve 0 0 10 10 20 0\nstart 0x010c\npick 1 10 10");
    EXPECT_EQ(r.Run("type 3"), "beep\nbox: データ量が設定値を超えました\nprompt: 直線化する曲線を選択して下さい。\n");
    ASSERT_EQ(r.W().EntityCount, 6); // four of the six lines
    EXPECT_FALSE(IsDeleted(r.W(), 1)); // the curve stays
    // The next command's change is a group of its own: undo takes it back alone, then the lines.
    r.Run("set CurrentLineType 2\nstart 0x0606\npick 0 5 -5");
    EXPECT_EQ(HeaderLineType(Header(r.W(), 0)), 2);
    // Only the type change is undone and the four lines stay, which shows the stopped conversion
    // closed its own group.
    r.Run("undo");
    EXPECT_EQ(HeaderLineType(Header(r.W(), 0)), 0);
    EXPECT_EQ(LiveCount(r.W()), 6);
    r.Run("undo");
    EXPECT_EQ(LiveCount(r.W()), 2);
    EXPECT_FALSE(IsDeleted(r.W(), 0));
    EXPECT_FALSE(IsDeleted(r.W(), 1));
    EXPECT_EQ(HeaderLineType(Header(r.W(), 0)), 0);
}

TEST(CurveCommands, AtResolutionTwentyTheLinesRunThroughThePointsOnTheScreen)
{
    // Five points give four spans.
    const std::vector<std::pair<float, float>> q{{0, 0}, {10, 10}, {20, 0}, {35, 7}, {31, -4}};
    const auto screen = CurveSplinePoints(q);
    const auto lines = CurveLinePoints(q, 20);
    // At resolution 20, the line points equal the spline's screen points: 4 × 20 + 1 = 81.
    ASSERT_EQ(lines.size(), screen.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NEAR(lines[i].first, screen[i].first, 1e-4) << i;
        EXPECT_NEAR(lines[i].second, screen[i].second, 1e-4) << i;
    }
    // Each defining point is reproduced exactly, at every 20th index.
    for (std::size_t i = 0; i < q.size(); ++i) EXPECT_EQ(lines[20 * i], q[i]) << i;
    // At resolution 3 the same five points give 4 × 3 + 1 = 13 points.
    EXPECT_EQ(CurveLinePoints(q, 3).size(), 13u);
}

} // namespace
