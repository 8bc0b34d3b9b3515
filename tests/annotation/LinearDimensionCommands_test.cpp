#include "core/Settings.h"
#include "model/UndoJournal.h"
#include "tests/annotation/DimensionTestSupport.h"
#include "engine/CommandSteps.h"

#include <gtest/gtest.h>

namespace {

// The elements of the horizontal and vertical cases: slots 0..6.
constexpr const char* kDrawing = "add line 0 0 0 30\n"  // 0 vertical
                                 "add point 20 50\n"    // 1
                                 "add line 0 0 10 20\n" // 2 sloping
                                 "add circle 60 0 10\n" // 3
                                 "add point 100 0\n"    // 4
                                 "add point 20 10\n"    // 5 below point 1
                                 "add line 0 0 40 0\n"; // 6 horizontal

struct Case {
    const char* steps;
    const char* line; // what `dims` prints for slot 7
};

void RunCases(const char* command, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run(kDrawing);
        r.Run(std::string("start ") + command + "\n" + c.steps);
        EXPECT_EQ(DimsLine(r, 7), c.line) << c.steps;
        EXPECT_EQ(r.W().CommandStep, 1) << c.steps; // restarted
    }
}

TEST(LinearDimensionCommands, HorizontalMeasuredPoints)
{
    RunCases("0x0400",
             {
                 // a horizontal line: its own length
                 {"pick 6 20 0\nrclick 20 -10", "7 16 at 20 -10 p1 0 0 p2 40 0 dir 0 1 value 40 texts \"40\" - -"},
                 // a sloping line picked near its upper end
                 {"pick 2 9 19\npick 4 100 0\nrclick 50 40", "7 16 at 50 40 p1 10 20 p2 100 0 dir 0 1 value 90 texts \"90\" - -"},
                 // a vertical line: the placement's height beside it, its nearer end beyond it; the
                 // point picked second is the first measured point
                 {"pick 0 0 15\npick 1 20 50\nrclick 10 20", "7 16 at 10 20 p1 20 50 p2 0 20 dir 0 1 value 20 texts \"20\" - -"},
                 {"pick 0 0 15\npick 1 20 50\nrclick 10 40", "7 16 at 10 40 p1 20 50 p2 0 30 dir 0 1 value 20 texts \"20\" - -"},
                 {"pick 1 20 50\npick 0 0 15\nrclick 10 20", "7 16 at 10 20 p1 20 50 p2 0 20 dir 0 1 value 20 texts \"20\" - -"},
                 // a circle picked on its left half; with Shift its centre
                 {"pick 3 52 3\npick 4 100 0\nrclick 70 30", "7 16 at 70 30 p1 50 0 p2 100 0 dir 0 1 value 50 texts \"50\" - -"},
                 {"shift pick 3 52 3\npick 4 100 0\nrclick 70 30", "7 16 at 70 30 p1 60 0 p2 100 0 dir 0 1 value 40 texts \"40\" - -"},
                 // the same circle on both sides: its diameter
                 {"pick 3 52 3\npick 3 69 2\nrclick 60 20", "7 16 at 60 20 p1 50 0 p2 70 0 dir 0 1 value 20 texts \"20\" - -"},
                 // Ctrl+click points
                 {"event 3 1.5 2\nevent 3 -3 4\nrclick 0 9", "7 16 at 0 9 p1 1.5 2 p2 -3 4 dir 0 1 value 4.5 texts \"4.5\" - -"},
             });
}

TEST(LinearDimensionCommands, VerticalExchangesTheAxes)
{
    RunCases("0x0401",
             {
                 {"pick 0 0 15\nrclick -10 15", "7 16 at -10 15 p1 0 0 p2 0 30 dir 1 0 value 30 texts \"30\" - -"},
                 {"pick 2 9 19\npick 4 100 0\nrclick 50 40", "7 16 at 50 40 p1 10 20 p2 100 0 dir 1 0 value 20 texts \"20\" - -"},
                 {"pick 6 20 0\npick 1 20 50\nrclick 30 25", "7 16 at 30 25 p1 20 50 p2 30 0 dir 1 0 value 50 texts \"50\" - -"},
                 {"pick 6 20 0\npick 1 20 50\nrclick 50 25", "7 16 at 50 25 p1 20 50 p2 40 0 dir 1 0 value 50 texts \"50\" - -"},
                 {"pick 3 62 -8\npick 1 20 50\nrclick 0 0", "7 16 at 0 0 p1 60 -10 p2 20 50 dir 1 0 value 60 texts \"60\" - -"},
                 {"shift pick 3 62 -8\npick 1 20 50\nrclick 0 0", "7 16 at 0 0 p1 60 0 p2 20 50 dir 1 0 value 50 texts \"50\" - -"},
             });
}

TEST(LinearDimensionCommands, StepsPromptsAndNoDistance)
{
    ReplayFixture r;
    r.Run(kDrawing);
    EXPECT_EQ(r.Run("start 0x0400"), "prompt: 寸法要素１を選択して下さい。\n");
    EXPECT_EQ(r.W().PickMask, PickSnapElements);
    EXPECT_EQ(r.W().InputFlags, InputCtrlClick);
    EXPECT_EQ(r.Run("event 0\nevent 1 3 3"), ""); // ignored
    EXPECT_EQ(r.Run("pick 1 20 50"), "prompt: 寸法要素２を選択して下さい。\n");
    EXPECT_EQ(r.W().PickMask, PickSnapElements);
    EXPECT_EQ(r.Run("pick 5 20 10"), "prompt: 寸法配置位置を指示して下さい。\n");
    EXPECT_EQ(r.W().PickMask, 0);
    EXPECT_EQ(r.W().InputFlags, InputPair | InputRightClick);
    EXPECT_EQ(r.Run("pick 4 100 0"), "beep\n");
    EXPECT_EQ(r.W().CommandStep, 3);
    // Two points on one vertical line.
    EXPECT_EQ(r.Run("rclick 40 30"), "warning: 二つの要素に距離はありません。\nprompt: 寸法要素１を選択して下さい。\n");
    EXPECT_EQ(r.W().EntityCount, 7);
    // The same for the vertical command with two points at one height.
    r.Run("start 0x0401\nevent 3 5 7\nevent 3 9 7");
    EXPECT_EQ(r.Run("type 0,0"), "warning: 二つの要素に距離はありません。\nprompt: 寸法要素１を選択して下さい。\n");
    EXPECT_EQ(r.W().EntityCount, 7);
}

TEST(LinearDimensionCommands, ScaledTextUnscaledValueAndCentring)
{
    ReplayFixture r;
    r.Run("set OutputScale 2\nstart 0x0400\nevent 3 0 0\nevent 3 10 0\nrclick 5 5");
    EXPECT_EQ(DimsLine(r, 0), "0 16 at 5 5 p1 0 0 p2 10 0 dir 0 1 value 10 texts \"20\" - -");
    EXPECT_EQ(UndoJournal().UndoGroupNo, 1);
    // Centred: the text "20" (two cells of 3.2) ends on the middle of the dimension line.
    r.Run("set DimSetCenterBtn 1\nstart 0x0400\nevent 3 0 0\nevent 3 10 0\nrclick 30 5");
    EXPECT_EQ(DimsLine(r, 1), "1 16 at 1.8 5 p1 0 0 p2 10 0 dir 0 1 value 10 texts \"20\" - -");
}

TEST(LinearDimensionCommands, FullTablesRefuseTheDimensionOrItsText)
{
    {
        ReplayFixture r(WithCapacity(2));
        r.Run("add point 0 0\nadd point 10 0\nstart 0x0400\npick 0 0 0\npick 1 10 0");
        EXPECT_EQ(r.Run("rclick 5 5"), "beep\nbox: データ量が設定値を超えました\nprompt: 寸法要素１を選択して下さい。\n");
        EXPECT_EQ(r.W().EntityCount, 2);
        EXPECT_EQ(r.W().StringCount, 0);
        EXPECT_EQ(UndoJournal().UndoGroupNo, 0);
    }
    {
        // Ten elements hold two texts: the second dimension has none.
        ReplayFixture r(WithCapacity(10));
        ASSERT_EQ(r.W().StringLimit, 2);
        r.Run("start 0x0400\nevent 3 0 0\nevent 3 10 0\nrclick 5 5\nevent 3 0 0\nevent 3 20 0");
        EXPECT_EQ(r.Run("rclick 5 9"), "beep\nprompt: 寸法要素１を選択して下さい。\n");
        EXPECT_EQ(DimsLine(r, 1), "1 16 at 5 9 p1 0 0 p2 20 0 dir 0 1 value 20 texts - - -");
        EXPECT_EQ(UndoJournal().UndoGroupNo, 2);
    }
}

// ---- The distance dimension ----

struct DistanceCase {
    const char* drawing;
    const char* steps;
    const char* outcome; // the dims line of the new slot, or the warning
};

TEST(DistanceDimensionCommand, MeasuredPointsByElementClass)
{
    const DistanceCase cases[] = {
        // point and line, the placement beside the line / beyond its end; line first
        {"add point 20 25\nadd line 0 0 40 0", "pick 0 20 25\npick 1 10 0\nrclick 30 12",
         "2 16 at 30 12 p1 20 25 p2 30 0 dir 1 0 value 25 texts \"25\" - -"},
        {"add point 20 25\nadd line 0 0 40 0", "pick 0 20 25\npick 1 10 0\nrclick 50 12",
         "2 16 at 50 12 p1 20 25 p2 40 0 dir 1 0 value 25 texts \"25\" - -"},
        {"add point 20 25\nadd line 0 0 40 0", "pick 1 10 0\npick 0 20 25\nrclick 30 12",
         "2 16 at 30 12 p1 20 25 p2 30 0 dir 1 0 value 25 texts \"25\" - -"},
        {"add point 20 0\nadd line 0 0 40 0", "pick 0 20 0\npick 1 10 0\nrclick 30 12", "warning: 二つの要素に距離はありません。"},
        // two points
        {"add point 0 0\nadd point 30 40", "pick 0 0 0\npick 1 30 40\nrclick 0 40",
         "2 16 at 0 40 p1 0 0 p2 30 40 dir -0.8 0.6 value 50 texts \"50\" - -"},
        // a point at a circle's centre: the radius towards the placement, to the right on the centre
        {"add point 60 0\nadd circle 60 0 10", "pick 0 60 0\npick 1 70 0\nrclick 60 0",
         "2 16 at 60 0 p1 60 0 p2 70 0 dir 0 -1 value 10 texts \"10\" - -"},
        {"add point 60 0\nadd circle 60 0 10", "pick 1 60 10\npick 0 60 0\nrclick 60 30",
         "2 16 at 60 30 p1 60 0 p2 60 10 dir 1 0 value 10 texts \"10\" - -"},
        {"add point 70 0\nadd circle 60 0 10", "pick 0 70 0\npick 1 60 10\nrclick 0 0", "warning: 二つの要素に距離はありません。"},
        // a point outside a circle: to the circle's side nearer the pick
        {"add point 0 0\nadd circle 20 0 5", "pick 0 0 0\npick 1 16 1\nrclick 10 10",
         "2 16 at 10 10 p1 0 0 p2 15 0 dir 0 1 value 15 texts \"15\" - -"},
        // parallel lines of different lengths, measured across the middle of line 1; the
        // measured points follow the placement while it falls on each line
        {"add line 0 10 20 10\nadd line 0 0 40 0", "pick 0 5 10\npick 1 30 0\nrclick 15 30",
         "2 16 at 15 30 p1 15 10 p2 15 0 dir 1 0 value 10 texts \"10\" - -"},
        {"add line 0 10 20 10\nadd line 0 0 40 0", "pick 0 5 10\npick 1 30 0\nrclick 25 30",
         "2 16 at 25 30 p1 20 10 p2 25 0 dir 1 0 value 10 texts \"10\" - -"},
        {"add line 0 0 40 0\nadd line 0 0 0 30", "pick 0 20 0\npick 1 0 15\nrclick 10 10",
         "warning: この直線は平行ではありません。"},
        {"add line 0 0 40 0\nadd line 10 0 30 0", "pick 0 5 0\npick 1 20 0\nrclick 10 10",
         "warning: 二つの要素に距離はありません。"},
        // line and circle, either order
        {"add line 0 0 40 0\nadd circle 20 20 5", "pick 0 5 0\npick 1 20 15\nrclick 25 7",
         "2 16 at 25 7 p1 25 0 p2 20 15 dir 1 0 value 15 texts \"15\" - -"},
        {"add line 0 0 40 0\nadd circle 20 20 5", "pick 1 20 15\npick 0 5 0\nrclick 25 7",
         "2 16 at 25 7 p1 25 0 p2 20 15 dir 1 0 value 15 texts \"15\" - -"},
        // two circles: on the line of centres; concentric along the ray through the placement
        {"add circle 0 0 5\nadd circle 20 0 3", "pick 0 4 1\npick 1 18 0\nrclick 10 5",
         "2 16 at 10 5 p1 5 0 p2 17 0 dir 0 1 value 12 texts \"12\" - -"},
        {"add circle 60 0 3\nadd circle 60 0 5", "pick 0 63 0\npick 1 65 0\nrclick 60 0",
         "2 16 at 60 0 p1 63 0 p2 65 0 dir 0 -1 value 2 texts \"2\" - -"},
        {"add circle 60 0 5\nadd circle 60 0 5", "pick 0 65 0\npick 1 55 0\nrclick 60 20", "warning: 違う要素を選択して下さい。"},
        // a circle picked with Shift counts by its centre
        {"add circle 0 0 5\nadd point 20 0", "shift pick 0 4 1\npick 1 20 0\nrclick 10 5",
         "2 16 at 10 5 p1 0 0 p2 20 0 dir 0 1 value 20 texts \"20\" - -"},
    };
    for (const DistanceCase& c : cases) {
        ReplayFixture r;
        r.Run(c.drawing);
        const std::string transcript = r.Run(std::string("start 0x0402\n") + c.steps);
        if (std::string(c.outcome).rfind("warning: ", 0) == 0) {
            EXPECT_NE(transcript.find(std::string(c.outcome) + "\nprompt: 寸法要素１を選択して下さい。\n"), std::string::npos)
                << c.steps << "\n" << transcript;
            EXPECT_EQ(r.W().EntityCount, 2) << c.steps;
        } else {
            EXPECT_EQ(DimsLine(r, 2), c.outcome) << c.drawing << "\n" << c.steps;
        }
    }
}

TEST(DistanceDimensionCommand, TheSameEntityTwiceIsRefusedOnlyWhenPicked)
{
    ReplayFixture r;
    r.Run("add line 0 0 40 0\nadd point 20 25\nstart 0x0402\npick 0 20 0");
    EXPECT_EQ(r.Run("pick 0 30 0"), "warning: 違う要素を選択して下さい。\n");
    EXPECT_EQ(r.W().CommandStep, 2);
    r.Run("pick 1 20 25\nrclick 30 12");
    ASSERT_EQ(r.W().EntityCount, 3);
    // Element 1 by Ctrl+click: the line may be picked as element 2 whatever was picked before.
    r.Run("event 3 20 25");
    EXPECT_EQ(r.Run("pick 0 30 0"), "prompt: 寸法配置位置を指示して下さい。\n");
    r.Run("rclick 10 12");
    EXPECT_EQ(DimsLine(r, 3), "3 16 at 10 12 p1 20 25 p2 10 0 dir -1 0 value 25 texts \"25\" - -");
}

} // namespace
