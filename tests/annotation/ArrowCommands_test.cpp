// Arrows and balloons: the order of their stored points, arrowheads on elements, balloon
// diameters and texts, and moving an arrowhead with the pointer put on it.
#include "tests/annotation/NoteTestSupport.h"

#include "annotation/NoteCommands.h"
#include "model/UndoJournal.h"
#include "view/RubberBands.h"
#include "engine/CommandSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// True when every body byte from offset on is zero.
bool ZeroFrom(const DrawingWindow& w, EntitySlot slot, std::size_t offset)
{
    const auto& bytes = Body(w, slot).bytes;
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.end(), [](auto b) { return b == 0; });
}

TEST(ArrowCommands, ArrowsStoreTheEndPointFirstAndTheBendsInOrder)
{
    struct Case {
        const char* start;
        std::string prompts; // after the arrowhead
        const char* points;
        std::string listed;
        std::size_t zeroFrom;
    };
    const Case cases[] = {
        {"0x0503", "prompt: 終了位置を入力して下さい。\n", "rclick 30 20", "0 34 0 0 0 - 30 20 0 0", 16},
        {"0x0504", "prompt: 折れ位置を入力して下さい。\nprompt: 終了位置を入力して下さい。\n",
         "rclick 10 0\nrclick 30 20", "0 35 0 0 0 - 30 20 0 0 10 0", 24},
        {"0x0505",
         "prompt: 折れ位置１を入力して下さい。\nprompt: 折れ位置２を入力して下さい。\nprompt: 終了位置を入力して下さい。\n",
         "rclick 10 0\nrclick 10 10\nrclick 30 20", "0 36 0 0 0 - 30 20 0 0 10 0 10 10", 32},
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        DrawingWindow& w = r.W();
        EXPECT_EQ(r.Run(std::string("start ") + c.start), "prompt: 引き出し位置を入力して下さい。\n");
        EXPECT_EQ(w.PickMask, PickSnapElements);
        EXPECT_EQ(w.InputFlags, InputPoint);
        EXPECT_EQ(r.Run(std::string("rclick 0 0\n") + c.points),
                  c.prompts + "prompt: 引き出し位置を入力して下さい。\n")
            << c.start;
        EXPECT_EQ(r.Run("list"), "list 1 0\n" + c.listed + "\n") << c.start;
        EXPECT_TRUE(ZeroFrom(w, 0, c.zeroFrom)) << c.start;
        EXPECT_EQ(UndoJournal().UndoGroupNo, 1);
        EXPECT_EQ(w.CommandStep, 1);
    }
}

TEST(ArrowCommands, ArrowheadOnAPickedElement)
{
    ReplayFixture r;
    r.Run("add circle 0 0 5\nadd line 0 0 10 0\nstart 0x0503\npick 0 0 8\nrclick 30 20\n"
          "start 0x0503\npick 1 3 5\npick 0 9 0");
    // The arrowhead where the element is touched; the end point by the point input rule.
    const std::string list = r.Run("list");
    EXPECT_NE(list.find("\n2 34 0 0 0 - 30 20 0 5\n"), std::string::npos) << list;
    EXPECT_NE(list.find("\n3 34 0 0 0 - "), std::string::npos) << list;
    EXPECT_EQ(Float(r.W(), 3, 8), 3.0f);
    EXPECT_EQ(Float(r.W(), 3, 12), 0.0f);
}

TEST(ArrowCommands, BalloonDiameters)
{
    struct Case {
        const char* value;
        bool accepted;
    };
    const Case cases[] = {{"0.05", true}, {"300", true}, {"0.04", false}, {"300.1", false}, {"-10", false}};
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run("start 0x0506\nrclick 0 0\nrclick 10 0");
        EXPECT_EQ(r.W().InputFlags, InputNumber);
        const std::string out = r.Run(std::string("type ") + c.value);
        if (c.accepted) {
            EXPECT_EQ(out, "prompt: バルーン文字を入力してください。\n") << c.value;
            EXPECT_EQ(r.W().InputFlags, InputTextValue | InputQuickTexts);
            EXPECT_EQ(r.W().RepeatOn, 0);
        } else {
            EXPECT_EQ(out, "warning: バルーン直径が範囲外\\n（３００以内）\n") << c.value;
            EXPECT_EQ(r.W().CommandStep, 3) << c.value;
        }
    }
}

TEST(ArrowCommands, BalloonStoresHalfTheDiameterAndOffersItAgain)
{
    ReplayFixture r;
    DrawingWindow& w = r.W();
    r.Run("start 0x0506\nrclick 0 -20\nrclick 10 -20");
    EXPECT_EQ(w.RepeatOn, 1);
    EXPECT_EQ(w.RepeatValue, 10.0); // the first offer
    r.Run("type 12");
    EXPECT_EQ(r.Run("space"), "warning: 無効な文字列です。\n");
    EXPECT_EQ(r.Run("type " + std::string(255, 'X')), "warning: バルーン文字数は２５５文字までです。\n");
    EXPECT_EQ(r.Run("rclick 0 0"), "beep\n");
    r.Run("type 7");
    EXPECT_EQ(r.Run("list"), "list 1 1\n0 37 0 0 0 - 10 -20 0 -20 6 \"7\" -\n");
    EXPECT_TRUE(ZeroFrom(w, 0, 28));
    r.Run("rclick 0 0\nrclick 5 5");
    EXPECT_EQ(w.RepeatValue, 12.0);
    // The diameter command offers it too and keeps what it takes.
    r.Run("start 0x0507\npick 0 10 -20");
    EXPECT_EQ(w.RepeatValue, 12.0);
    r.Run("type 20");
    EXPECT_EQ(Float(w, 0, 16), 10.0f);
    r.Run("start 0x0506\nrclick 0 0\nrclick 5 5");
    EXPECT_EQ(w.RepeatValue, 20.0);
    r.Run("undo");
    EXPECT_EQ(Float(w, 0, 16), 6.0f);
}

TEST(ArrowCommands, BalloonWithAFullStringTableHasNoText)
{
    ReplayFixture r(WithCapacity(4)); // no texts at all
    r.Run("start 0x0506\nrclick 0 0\nrclick 10 0\ntype 10");
    EXPECT_EQ(r.Run("type 1"), "beep\nprompt: 引き出し位置を入力して下さい。\n");
    EXPECT_EQ(r.Run("list"), "list 1 0\n0 37 0 0 0 - 10 0 0 0 5 - -\n");
}

TEST(ArrowCommands, FullEntityTableRestarts)
{
    ReplayFixture r(WithCapacity(1));
    r.Run("add point 50 50\nstart 0x0505\nrclick 0 0\nrclick 1 0\nrclick 1 1");
    EXPECT_EQ(r.Run("rclick 2 2"), "beep\nbox: データ量が設定値を超えました\nprompt: 引き出し位置を入力して下さい。\n");
    EXPECT_EQ(r.W().EntityCount, 1);
}

TEST(ArrowCommands, BalloonDiameterPicksOnlyBalloons)
{
    ReplayFixture r;
    r.Run("add note 0 0 0 3.2 A\nstart 0x0507");
    EXPECT_EQ(r.W().PickMask, PickAnnotation | PickCurrentPageOnly);
    EXPECT_EQ(r.Run("pick 0 0 0"), "warning: バルーンのみ対象です。\n");
    EXPECT_EQ(r.Run("rclick 0 0"), "beep\n");
    EXPECT_EQ(r.W().CommandStep, 1);
}

TEST(ArrowCommands, MoveArrowhead)
{
    ReplayFixture r;
    DrawingWindow& w = r.W();
    r.Run("view 0 0 1\nadd note 0 0 0 3.2 A\nstart 0x0502\nrclick 0 0\nrclick 20 10\ntype L\n"
          "start 0x0504\nrclick 0 0\nrclick 10 0\nrclick 30 20\nstart 0x0508");
    EXPECT_EQ(r.Run("pick 0 0 0"), "warning: 矢印ではありません。\n");
    // A leader: the pointer to its lead-out point, the band follows, the note stays.
    EXPECT_EQ(r.Run("pick 1 0 0"), "pointer: 500 350\nprompt: 移動先を入力してください。\n");
    EXPECT_EQ(w.DragKind, DragKindArrow);
    EXPECT_EQ(w.EditedEntity, 1);
    EXPECT_EQ(r.Run("rclick 20 10"), "beep\n"); // onto its note position
    r.Run("rclick -5 0");
    EXPECT_EQ(ListLine(r, 1), "1 33 0 0 0 - 20 10 -5 0 \"L\"\n");
    EXPECT_EQ(w.EditedEntity, -1);
    // A two-line arrow: not onto its bend, onto its end point.
    r.Run("pick 2 0 0");
    EXPECT_EQ(r.Run("rclick 10 0"), "beep\n");
    EXPECT_EQ(w.CommandStep, 2);
    r.Run("rclick 30 20");
    EXPECT_EQ(ListLine(r, 2), "2 35 0 0 0 - 30 20 30 20 10 0\n");
    r.Run("undo");
    EXPECT_EQ(Float(w, 2, 8), 0.0f);
}

TEST(ArrowCommands, CommandChangedAfterARefusedArrowheadDrawsTheArrowAgain)
{
    ReplayFixture r;
    DrawingWindow& w = r.W();
    r.Run(RawNote(35, {30, 20, 0, 0, 10, 0}) + "add point 10 0\nstart 0x0508\npick 0 0 0");
    EXPECT_EQ(r.Run("pick 1 10 0"), "beep\n"); // the point lies on the bend
    EXPECT_EQ(w.PickedEntity, 0);
    r.Run("start 0x0500");
    EXPECT_EQ(w.EditedEntity, -1);
    EXPECT_EQ(w.DragKind, DragNone);
    EXPECT_EQ(Float(w, 0, 8), 0.0f);
}

TEST(ArrowCommands, PointerKeptInTheWindow)
{
    ReplayFixture r;
    r.Run("view 0 0 1\n" + RawNote(34, {0, 0, -1200, 1200}) + "start 0x0508");
    // Arrowhead (-1200, 1200): far left and above the window.
    EXPECT_EQ(r.Run("pick 0 0 0"), "pointer: 0 0\nprompt: 移動先を入力してください。\n");
}

} // namespace
