#include "drafting/ContourList.h"
#include "drafting/ContourTracer.h"
#include "model/AddEntity.h"
#include "tests/drafting/DraftingTestSupport.h"
#include "view/Colours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr const char* kRectangle = "view 20 10 2\n"
                                   "add line 0 0 40 0\n"
                                   "add line 40 0 40 20\n"
                                   "add line 40 20 0 20\n"
                                   "add line 0 20 0 0\n";

// A line that ends at the junction (10, 0), where a line straight on (slot 1) and one going up
// (slot 2) continue; the way up turns back down to the far end of the straight one.
constexpr const char* kJunction = "view 10 5 4\n"
                                  "add line 0 0 10 0\n"
                                  "add line 10 0 20 0\n"
                                  "add line 10 0 10 10\n"
                                  "add line 10 10 20 10\n"
                                  "add line 20 10 20 0\n";

constexpr const char* kBranchPrompt = "prompt: 進行要素を選択して下さい <中止=ESC>\n";
constexpr const char* kPickPrompt = "prompt: 輪郭トラップ開始要素を選択して下さい\n";

TEST(ContourTracer, ThePickPointLiesLeftOfTheTravelOrRightDuringARightHandCut)
{
    struct Case {
        const char* setup;
        const char* pick;
        const char* contour;
    } cases[] = {
        {"", "pick 0 20 1",
         "contour 4 2 0\n1 0 -1 0 0 40 0 0\n1 1 -1 40 0 40 20 0\n1 2 -1 40 20 0 20 0\n1 3 -1 0 20 0 0 0\n"},
        {"", "pick 0 20 -1",
         "contour 4 2 0\n1 0 -1 40 0 0 0 0\n1 3 -1 0 0 0 20 0\n1 2 -1 0 20 40 20 0\n1 1 -1 40 20 40 0 0\n"},
        {"", "pick 0 20 0", // on the line counts as its left
         "contour 4 2 0\n1 0 -1 0 0 40 0 0\n1 1 -1 40 0 40 20 0\n1 2 -1 40 20 0 20 0\n1 3 -1 0 20 0 0 0\n"},
        {"set CamMode 1\nset CamCutToLeft 0\n", "pick 0 20 1",
         "contour 4 2 0\n1 0 -1 40 0 0 0 0\n1 3 -1 0 0 0 20 0\n1 2 -1 0 20 40 20 0\n1 1 -1 40 20 40 0 0\n"},
        {"set CamMode 0\nset CamCutToLeft 0\n", "pick 0 20 1", // no job: the switch is not read
         "contour 4 2 0\n1 0 -1 0 0 40 0 0\n1 1 -1 40 0 40 20 0\n1 2 -1 40 20 0 20 0\n1 3 -1 0 20 0 0 0\n"},
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run(std::string(kRectangle) + c.setup + "start 0x0701");
        EXPECT_EQ(r.Run(c.pick), kPickPrompt) << c.pick; // the walk ended at once and the command restarted
        EXPECT_EQ(r.Run("contour"), c.contour) << c.setup << c.pick;
        EXPECT_TRUE(SlotsWith(r.W(), StateContourA | StateContourB).empty());
    }
}

TEST(ContourTracer, AnArcTravelsClockwiseWhenPickedFromOutside)
{
    struct Case {
        const char* setup;
        const char* pick;
        const char* contour;
    } cases[] = {
        {"", "pick 0 0 20", "contour 1 1 0\n2 0 -1 0 0 10 0 1.5 \n"},
        {"", "pick 0 1 1", "contour 1 1 0\n3 0 -1 0 0 10 0 1.5 \n"},
        {"set CamMode 2\nset CamCutToLeft 0\n", "pick 0 0 20", "contour 1 1 0\n3 0 -1 0 0 10 0 1.5 \n"},
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run(std::string("view 0 0 2\nadd arc 0 0 10 0 1.5\n") + c.setup + "start 0x0701\n" + c.pick);
        std::string expected = c.contour;
        expected.erase(expected.find(" \n"), 1);
        EXPECT_EQ(r.Run("contour"), expected) << c.setup << c.pick;
    }
    ReplayFixture r;
    r.Run("view 0 0 2\nadd arc 0 0 10 0 1.5\nstart 0x0701");
    EXPECT_EQ(r.Run("pick 0 10 0"), "warning: アプローチ点が円弧の円周上にあるので、変更して下さい。\n");
    EXPECT_EQ(r.W().CommandStep, 1); // the pick is asked again
    EXPECT_EQ(ContourWalk().ContourWalkActive, 0);
}

TEST(ContourTracer, ABranchOffersItsElementsInYellowAndFollowsTheClickedOne)
{
    ReplayFixture r;
    r.Run(std::string(kJunction) + "start 0x0701");
    EXPECT_EQ(r.Run("pick 0 5 1"), kBranchPrompt);
    EXPECT_EQ(ContourWalk().ContourWalkActive, 3);
    EXPECT_EQ(SlotsWith(r.W(), StateContourB), (std::vector<EntitySlot>{1, 2}));
    EXPECT_EQ(SlotsWith(r.W(), StateContourA), (std::vector<EntitySlot>{0}));
    EXPECT_EQ(PixelAt(r.W(), 15, 0), Colour::Yellow);
    EXPECT_EQ(PixelAt(r.W(), 10, 5), Colour::Yellow);
    EXPECT_EQ(PixelAt(r.W(), 5, 0), Colour::Red);

    // The click lies nearer the way up; the straight line is never offered again, so the walk
    // ends open where the way up comes back down onto its far end.
    EXPECT_EQ(r.Run("click 11 6"), kPickPrompt);
    EXPECT_EQ(r.Run("contour"), "contour 4 1 0\n1 0 -1 0 0 10 0 0\n1 2 -1 10 0 10 10 0\n1 3 -1 10 10 20 10 0\n"
                                "1 4 -1 20 10 20 0 0\n");
    EXPECT_TRUE(SlotsWith(r.W(), StateContourA | StateContourB).empty());
    EXPECT_EQ(PixelAt(r.W(), 15, 0), Colour::Black); // the one not taken is shown as it was
    EXPECT_EQ(SlotsWith(r.W(), StateTrapped), (std::vector<EntitySlot>{0, 2, 3, 4}));
}

TEST(ContourTracer, OnlyTheFirstEightElementsAtAPointAreOffered)
{
    ReplayFixture r;
    std::string script = "view 10 0 4\nadd line 0 0 10 0\n";
    for (int i = 0; i < 9; ++i) {
        const double a = -1.2 + 0.3 * i;
        script += "add line 10 0 " + std::to_string(10 + 8 * std::cos(a)) + " " + std::to_string(8 * std::sin(a)) + "\n";
    }
    r.Run(script + "start 0x0701");
    EXPECT_EQ(r.Run("pick 0 5 1"), kBranchPrompt);
    EXPECT_EQ(SlotsWith(r.W(), StateContourB), (std::vector<EntitySlot>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(ContourTracer, AWalkEndsOpenAtAGapTheAppendCannotBridge)
{
    struct Case {
        const char* elements;
        const char* contour;
    } cases[] = {
        {"add line 0 0 10 0\nadd line 10.0003 0 20 0", "contour 1 1 0\n1 0 -1 0 0 10 0 0\n"},
        {"add line 0 0 10 0\nadd line 10.00005 0 20 0", "contour 2 1 0\n1 0 -1 0 0 10 0 0\n1 1 -1 10.00005 0 20 0 0\n"},
        {"add line 0 0 10 0", "contour 1 1 0\n1 0 -1 0 0 10 0 0\n"},
        // Ends meet only within a Manhattan distance below 0.0005: 0.0003 + 0.0003 is too far.
        {"add line 0 0 10 0\nadd line 10.0003 0.0003 20 0", "contour 1 1 0\n1 0 -1 0 0 10 0 0\n"},
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run(std::string("view 10 0 4\n") + c.elements + "\nstart 0x0701\npick 0 5 1");
        EXPECT_EQ(r.Run("contour"), c.contour) << c.elements;
    }
}

TEST(ContourTracer, EscAtABranchEndsTheWalkWithoutAResult)
{
    ReplayFixture r;
    r.Run(std::string(kRectangle) + "start 0x0701\npick 0 20 1\nstart 0x0703\nkey y\n"); // a closed walk: result 2
    ASSERT_EQ(ContourWalk().ContourWalkResult, 2);
    r.Run(std::string("add line 0 -30 10 -30\nadd line 10 -30 20 -30\nadd line 10 -30 10 -20\nstart 0x0701\n") +
          "pick 4 5 -29");
    ASSERT_EQ(ContourWalk().ContourWalkActive, 3);
    EXPECT_EQ(r.Run("key Esc"), kPickPrompt); // event 10: the command starts again
    EXPECT_EQ(ContourWalk().ContourWalkActive, 0);
    EXPECT_EQ(ContourWalk().ContourWalkResult, 2);
    EXPECT_TRUE(SlotsWith(r.W(), StateContourA | StateContourB).empty());
    EXPECT_TRUE(SlotsWith(r.W(), StateTrapped).empty()); // released before, and nothing trapped by the walk

    // Choosing another command at a branch ends the walk as well.
    r.Run("pick 4 5 -29");
    ASSERT_EQ(ContourWalk().ContourWalkActive, 3);
    r.Run("start 0x0100");
    EXPECT_EQ(ContourWalk().ContourWalkActive, 0);
    EXPECT_TRUE(SlotsWith(r.W(), StateContourA | StateContourB).empty());
    EXPECT_EQ(r.Run("click 5 -10"), "beep\n"); // a click picks again (nothing there)
}

TEST(ContourTracer, LinesTakeTheLeaderNoteTouchingThemButNeverTheFirstRecord)
{
    ReplayFixture r;
    r.Run("view 10 5 4\nadd line 0 0 10 0\nadd line 10 0 10 10\nadd line 10 10 20 10\n");
    DrawingWindow& w = r.W();
    auto leader = [&](float lx, float ly) {
        EntityBody b;
        for (auto [at, v] : {std::pair{0, lx + 3.0f}, {4, ly + 3.0f}, {8, lx}, {12, ly}}) SetBodyFloat(b, at, v);
        SetBodyInt32(b, 16, -1);
        return AddNote(w, KindLeaderNote, true, b);
    };
    leader(5.0f, 0.0f);      // slot 3: on the start element
    leader(10.02f, 5.0f);    // slot 4: 0.02 from the second line: too far
    leader(10.005f, 6.0f);   // slot 5: 0.005 from it
    leader(15.0f, 10.004f);  // slot 6: on the third line
    ASSERT_EQ(StartContour(w, 0, 5, 1, 1), 1);
    BeginContourWalk(w);
    RunPostedContourStep(w);
    const ContourListRecord& list = ContourList();
    ASSERT_EQ(list.ContourCount, 3);
    EXPECT_EQ(list.ContourElements[0].note, -1);
    EXPECT_EQ(list.ContourElements[1].note, 5);
    EXPECT_EQ(list.ContourElements[2].note, 6);

    ASSERT_EQ(StartContour(w, 0, 5, 1, 0), 1); // the switch off: no notes
    BeginContourWalk(w);
    RunPostedContourStep(w);
    EXPECT_EQ(list.ContourElements[1].note, -1);
}

TEST(ContourTracer, ElementsOffTheScreenAreNotFollowed)
{
    ReplayFixture r;
    // The right side of the rectangle (x = 40) lies beyond the window's right edge.
    r.Run(std::string(kRectangle) + "view -40 10 2\nstart 0x0701\npick 0 20 1");
    EXPECT_EQ(r.Run("contour"), "contour 1 1 0\n1 0 -1 0 0 40 0 0\n");
}

TEST(ContourTracer, RefusesCirclesOtherKindsAndTooManyCandidates)
{
    ReplayFixture r;
    r.Run("view 0 0 2\nadd circle 0 0 5\nadd point 1 1\n");
    DrawingWindow& w = r.W();
    EXPECT_EQ(StartContour(w, 0, 0, 0, 0), -1);
    EXPECT_EQ(StartContour(w, 1, 0, 0, 0), 0);
    EXPECT_EQ(r.Run("start 0x0701\npick 0 9 0"), std::string(kPickPrompt) + "beep\n");

    ReplayFixture many;
    DrawingWindow& m = many.W();
    many.Run("view 0 0 0.25");
    for (int i = 0; i < 20000; ++i) AddLine(m, true, -300 + 0.03 * i, 0, -300 + 0.03 * i, 10);
    EXPECT_EQ(StartContour(m, 0, 0, 0, 0), 1); // 19999 others
    ClearContourMarks(m);
    AddLine(m, true, 0, 20, 5, 20);
    EXPECT_EQ(many.Run("start 0x0701\npick 0 -301 5"),
              std::string(kPickPrompt) + "warning: 輪郭 対象要素 が 多すぎます。\n");
    EXPECT_TRUE(SlotsWith(m, StateContourA).empty()); // a refused trace marks nothing
    EXPECT_EQ(many.W().CommandStep, 1);
}

TEST(ContourTracer, AChainOf9999RecordsEndsTheWalkAsFailed)
{
    ReplayFixture r;
    DrawingWindow& w = r.W();
    r.Run("view 50 0 2");
    for (int i = 0; i < 10000; ++i) AddLine(w, true, 0.01 * i, 0.01 * (i % 2), 0.01 * (i + 1), 0.01 * ((i + 1) % 2));
    EXPECT_EQ(r.Run("start 0x0701\npick 0 0 1"), std::string(kPickPrompt) +
                                                         "warning: 輪郭構成要素が多すぎます。\n"
                                                         "warning: 輪郭が異常です\n" +
                                                         kPickPrompt);
    EXPECT_EQ(ContourList().ContourCount, 9999);
    EXPECT_EQ(ContourWalk().ContourWalkResult, 0);
    EXPECT_TRUE(SlotsWith(w, StateTrapped).empty());
}

} // namespace
