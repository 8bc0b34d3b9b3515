/*
 * Exercises the parallel move and copy command and TranslateEntityBody through the replay fixture.
 * Elements are trapped first. CopyMode 0 moves them in place, and CopyMode 1 copies them after
 * asking for a repeat count. The tests check the vector tolerance, the 1 to 256 count, the
 * capacity check made before any copy is written, chain copies into consecutive slots, which slots
 * stay trapped, and that one undo reverses a run. TranslateEntityBody gets bodies whose floats
 * hold their own offsets, so each moved value shows its position.
 */
#include "core/Settings.h"
#include "drafting/MoveCommands.h"
#include "drafting/TransformFrame.h"
#include "model/StringTable.h"
#include "tests/drafting/DraftingTestSupport.h"
#include "view/Colours.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kMovePrompt = "prompt: 平行移動量を入力して下さい。\n";
constexpr const char* kCountPrompt = "prompt: 移動回数を入力して下さい。\n";

// Points lie at x = i with y alternating 0 and 1. Seventeen points fill three chained slots.
std::string CurveThrough(int points)
{
    std::string s = "add curve";
    for (int i = 0; i < points; ++i) s += " " + std::to_string(i) + " " + std::to_string(i % 2);
    return s + "\n";
}

// One line (0,0)-(10,0) trapped, the parallel move started.
void TrappedLine(ReplayFixture& r, int copyMode)
{
    // The pick at (5,0) traps the line, and CopyMode is set before the move command starts.
    r.Run("view 0 0 2\nadd line 0 0 10 0\nstart 0x0702\npick 0 5 0\nset CopyMode " + std::to_string(copyMode) +
          "\nstart 0x0705");
}

TEST(MoveCommands, TheMoveVectorMustReachTheTolerance)
{
    struct Case {
        const char* vector;
        std::string transcript;
        double x1;
    } cases[] = {
        {"type 0.00004,-0.00004", std::string("warning: 移動量が少なすぎます。\n") + kMovePrompt, 0},
        {"type 0.00005,0", kMovePrompt, 0.00005},
        {"type 0,-0.00005", kMovePrompt, 0},
    };
    // The refused vector is about 0.0000566 long, longer than the accepted (0.00005,0), so
    // acceptance goes by the components, not the length. Either way x1 stays 0 unless x moves.
    for (const Case& c : cases) {
        ReplayFixture r;
        TrappedLine(r, 0);
        EXPECT_EQ(r.Run(c.vector), c.transcript) << c.vector;
        EXPECT_EQ(r.W().EntityCount, 1);
        EXPECT_EQ(Doubles(r.W(), 0, 1)[0], c.x1) << c.vector;
    }
}

TEST(MoveCommands, TheRepeatCountIsTruncatedAndLiesWithin1To256)
{
    struct Case {
        const char* count;
        bool accepted;
        int copies;
    } cases[] = {{"256", true, 256}, {"257", false, 0}, {"0.9", false, 0}, {"3.7", true, 3}, {"-2", false, 0}};
    // The count is truncated: 3.7 makes 3 copies, and 0.9 becomes 0 and is refused like 257 and
    // -2. A refusal keeps step 2, and acceptance returns to step 1. Copy k runs from (10k,0) to
    // (10k + 10,0).
    for (const Case& c : cases) {
        ReplayFixture r;
        TrappedLine(r, 1);
        EXPECT_EQ(r.Run("type 10,0"), kCountPrompt);
        EXPECT_EQ(r.Run(std::string("type ") + c.count),
                  c.accepted ? std::string(kMovePrompt) : std::string("warning: 移動回数が範囲外\n"))
            << c.count;
        EXPECT_EQ(r.W().CommandStep, c.accepted ? 1 : 2) << c.count;
        ASSERT_EQ(r.W().EntityCount, 1 + c.copies) << c.count;
        for (int k = 1; k <= c.copies; ++k) EXPECT_DOUBLES_NEAR(Doubles(r.W(), k, 4), 10.0 * k, 0, 10.0 * k + 10, 0);
    }
}

TEST(MoveCommands, ACopyRunThatWouldReachTheLimitWritesNothing)
{
    struct Case {
        int filler;
        bool accepted;
    } cases[] = {{60, false}, {59, true}}; // EntityCount ElementLimit - 30 / - 31 before copying 10 slots 3 times
    // With capacity 100, 10 lines plus 60 points make 70 slots, and 30 copies would reach 100, so
    // the run is refused whole. With 59 points, 69 + 30 = 99 is written as one undo group.
    for (const Case& c : cases) {
        ReplayOptions options;
        options.capacity = 100;
        ReplayFixture r(options);
        std::string script = "view 0 0 2\nset CopyMode 1\n";
        for (int i = 0; i < 10; ++i) script += "add line 0 " + std::to_string(i) + " 10 " + std::to_string(i) + "\n";
        for (int i = 0; i < c.filler; ++i) script += "add point 50 40\n";
        // The box from (-1,-1) to (11,11) traps the ten lines but not the points at (50,40).
        r.Run(script + "start 0x0700\nrclick -1 -1\nrclick 11 11\nstart 0x0705\ntype 0,20");
        const int before = r.W().EntityCount;
        const int groups = UndoJournal().UndoGroupNo;
        EXPECT_EQ(r.Run("type 3"), c.accepted ? std::string(kMovePrompt)
                                                : std::string("warning: 総要素量を超過します。\n") + kMovePrompt);
        EXPECT_EQ(r.W().EntityCount, before + (c.accepted ? 30 : 0));
        EXPECT_EQ(UndoJournal().UndoGroupNo, groups + (c.accepted ? 1 : 0));
        EXPECT_EQ(SlotsWith(r.W(), StateTrapped).size(), 10u); // the sources stay trapped when refused
    }
}

TEST(MoveCommands, AChainIsCopiedIntoConsecutiveSlotsAndOneUndoRemovesTheRun)
{
    ReplayFixture r;
    r.Run("view 10 0 2\nset CopyMode 1\n" + CurveThrough(17) + "start 0x0702\npick 0 0 0\nstart 0x0705\ntype 0,30");
    ASSERT_EQ(r.W().EntityCount, 3);
    r.Run("type 2");
    ASSERT_EQ(r.W().EntityCount, 9);
    // Slots 0 to 2 are copied to 3 to 5 and then 6 to 8. Each copy keeps its header and x values,
    // while y at offset 32 + 4i rises by 30 per series.
    for (EntitySlot s = 0; s < 3; ++s) {
        for (int k = 1; k <= 2; ++k) {
            const EntitySlot copy = s + 3 * k;
            EXPECT_EQ(r.W().EntityHeaders[copy], r.W().EntityHeaders[s]); // kind, count and chain bits
            const EntityBody& a = r.W().EntityBodies[s];
            const EntityBody& b = r.W().EntityBodies[copy];
            const int count = SlotItemCount(r.W().EntityHeaders[s]);
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(BodyFloat(b, 4 * i), BodyFloat(a, 4 * i));
                EXPECT_EQ(BodyFloat(b, 32 + 4 * i), BodyFloat(a, 32 + 4 * i) + 30.0f * k);
            }
        }
    }
    // Only the last series is trapped, on every slot of its chain.
    EXPECT_EQ(SlotsWith(r.W(), StateTrapped), (std::vector<EntitySlot>{6, 7, 8}));
    // One undo removes both series.
    r.Run("undo");
    EXPECT_EQ(LiveCount(r.W()), 3);
}

TEST(MoveCommands, AMoveChangesEveryTrappedSlotInPlaceAndUndoPutsThemBack)
{
    ReplayFixture r;
    // The curve's three slots and the line in slot 3 are trapped, but slot 4 is not.
    r.Run("view 10 0 2\n" + CurveThrough(17) + "add line 0 5 10 5\nadd line 0 9 10 9\nstart 0x0702\npick 0 0 0\n"
          "pick 3 5 5\nstart 0x0705");
    const std::vector<EntityBody> before(r.W().EntityBodies.begin(), r.W().EntityBodies.begin() + 5);
    // In move mode no count is asked, and the line at y 5 moves by (1,2) to (1,7)-(11,7).
    EXPECT_EQ(r.Run("type 1,2"), kMovePrompt);
    EXPECT_EQ(r.W().EntityCount, 5);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 3, 4), 1, 7, 11, 7);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 4, 4), 0, 9, 10, 9); // not trapped
    EXPECT_EQ(BodyFloat(r.W().EntityBodies[2], 0), 17.0f);  // the curve's last slot: point 16 at x 16 + 1
    EXPECT_EQ(SlotsWith(r.W(), StateTrapped), (std::vector<EntitySlot>{0, 3})); // they stay trapped
    EXPECT_EQ(PixelAt(r.W(), 6, 7), Colour::Red);
    r.Run("undo");
    // Undo restores every body exactly, the curve slots included.
    for (EntitySlot s = 0; s < 5; ++s) EXPECT_EQ(r.W().EntityBodies[s], before[s]) << s;
}

TEST(MoveCommands, CopiesShowTheirSeriesAndANoteCopyOwnsItsText)
{
    ReplayFixture r;
    r.Run("view 0 0 2\nset CopyMode 1\nadd line 0 0 10 0\nadd note 0 -10 0 3 ABC\nstart 0x0702\npick 0 5 0\n"
          "pick 1 0 -10\nstart 0x0705\ntype 0,10\ntype 2");
    // Two series by (0,10) fill slots 2 and 3, then 4 and 5, so the note copies are slots 3 and 5.
    ASSERT_EQ(r.W().EntityCount, 6);
    EXPECT_EQ(PixelAt(r.W(), 5, 0), Colour::Black);  // the source, released
    EXPECT_EQ(PixelAt(r.W(), 5, 10), Colour::Black); // the first series in the class colour
    EXPECT_EQ(PixelAt(r.W(), 5, 20), Colour::Red);   // the last series, trapped
    // The int32 at offset 16 is compared as the note's string index. Each copy needs its own entry
    // with the same text, making three strings in all.
    const std::int32_t source = BodyInt32(r.W().EntityBodies[1], 16);
    for (EntitySlot s : {3, 5}) {
        const std::int32_t copy = BodyInt32(r.W().EntityBodies[s], 16);
        EXPECT_NE(copy, source);
        EXPECT_EQ(GetString(r.W(), copy), "ABC");
    }
    EXPECT_EQ(r.W().StringCount, 3);
}

TEST(MoveCommands, OnlyTheTrappedElementsOfThisRunAreCopied)
{
    ReplayFixture r;
    r.Run("view 0 0 2\nset CopyMode 1\nadd line 0 0 10 0\nadd line 0 5 10 5\nstart 0x0702\npick 0 5 0\n"
          "start 0x0705\ntype 0,20\ntype 1\nstart 0x0703\nkey y\nstart 0x0702\npick 1 5 5\nstart 0x0705\ntype 0,-20\n"
          "type 1");
    ASSERT_EQ(r.W().EntityCount, 4);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 2, 4), 0, 20, 10, 20);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 3, 4), 0, -15, 10, -15);
}

TEST(MoveCommands, ElementsOfOtherPagesAndDeletedOnesAreNeverMovedOrCopied)
{
    for (int copyMode : {0, 1}) {
        ReplayFixture r;
        // After page 1, the third line is on the page in hand. All three slots are marked trapped,
        // and slot 1 is also marked deleted.
        r.Run("view 0 0 2\nset CopyMode " + std::to_string(copyMode) +
              "\nadd line 0 0 10 0\nadd line 0 5 10 5\npage 1\nadd line 0 9 10 9\n");
        DrawingWindow& w = r.W();
        for (EntitySlot s : {0, 1, 2}) w.EntityStates[s] |= StateTrapped;
        w.EntityStates[1] |= StateDeleted;
        EXPECT_EQ(r.Run("start 0x0705\ntype 0,1" + std::string(copyMode ? "\ntype 1" : "")),
                  std::string(kMovePrompt) + (copyMode ? kCountPrompt : "") + kMovePrompt);
        // Slot 0, on another page, and slot 1, deleted, keep their coordinates. Only the page-1
        // line moves or is copied, to y 10.
        EXPECT_DOUBLES_NEAR(Doubles(w, 0, 4), 0, 0, 10, 0);
        EXPECT_DOUBLES_NEAR(Doubles(w, 1, 4), 0, 5, 10, 5);
        EXPECT_EQ(w.EntityCount, 3 + copyMode);
        EXPECT_DOUBLES_NEAR(Doubles(w, copyMode ? 3 : 2, 4), 0, 10, 10, 10);
        // Nothing trapped on the page in hand.
        w.EntityStates[copyMode ? 3 : 2] &= ~StateTrapped;
        // With nothing trapped, move mode warns at once, while copy mode still asks for a count.
        EXPECT_EQ(r.Run("start 0x0705\ntype 0,1"), std::string(kMovePrompt) +
                                                       (copyMode ? std::string(kCountPrompt) : std::string()) +
                                                       (copyMode ? "" : "warning: トラップ要素がありません。\n") +
                                                       (copyMode ? "" : kMovePrompt));
    }
}

TEST(MoveCommands, BasePointMoveTakesPointsAndSnapsToPickedElements)
{
    ReplayFixture r;
    r.Run("view 0 0 2\nadd line 0 0 10 0\nadd point 3 4\nstart 0x0702\npick 0 5 0\nstart 0x0706");
    EXPECT_EQ(r.Run("rclick 1 1"), "prompt: 移動先基準座標を入力して下さい。\n");
    // A target base point only 0.00004 from the source is refused, and the source base point is
    // asked for again.
    EXPECT_EQ(r.Run("rclick 1 1.00004"),
              "warning: 移動量が少なすぎます。\nprompt: 移動元基準座標を入力して下さい。\n");
    // The target pick snaps to the point (3,4), so the vector is (2,3) and the line moves to
    // (2,3)-(12,3) with nothing added.
    r.Run("rclick 1 1\npick 1 3 4");
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 4), 2, 3, 12, 3);
    EXPECT_EQ(r.W().EntityCount, 2);
}

TEST(MoveCommands, TranslationMovesThePointsOfEachKindAndNothingElse)
{
    struct Case {
        std::uint8_t kind;
        unsigned count;              // points or segments of a curve or hatch slot
        std::vector<int> floatPairs; // x offsets of float points moved (y at x + 4, or at the offsets below)
        int unchanged;               // a float that stays
    } cases[] = {
        {KindLinearDim, 0, {0, 8, 16}, 24},
        {KindRadiusDim, 0, {0, 8}, 16},
        {KindNote, 0, {0}, 8},
        {KindLeaderNote, 0, {0, 8}, 16},
        {KindArrow3, 0, {0, 8, 16, 24}, 32},
        {KindBalloon, 0, {0, 8}, 16},
    };
    // After a move by (1,2), a moved x at offset a reads a + 1 and its y at a + 4 reads a + 6. The
    // unchanged offset shows where the moved values end.
    for (const Case& c : cases) {
        EntityBody body;
        for (int at = 0; at < 64; at += 4) SetBodyFloat(body, at, static_cast<float>(at));
        TranslateEntityBody(MakeHeader(c.kind, 0, 0, 0, false), body, 1, 2);
        for (int at : c.floatPairs) {
            EXPECT_EQ(BodyFloat(body, at), at + 1.0f) << int(c.kind) << " " << at;
            EXPECT_EQ(BodyFloat(body, at + 4), at + 6.0f) << int(c.kind) << " " << at;
        }
        EXPECT_EQ(BodyFloat(body, c.unchanged), static_cast<float>(c.unchanged)) << int(c.kind);
    }
    // Curve and hatch slots move as many points or segments as their count.
    EntityBody curve;
    EntityHeader h = MakeHeader(KindCurve, 0, 0, 0, false);
    SetHeaderCount(h, 2);
    // With count 2, the second point's x at 4 and y at 36 move, while a third point's x at 8 stays
    // 0.
    TranslateEntityBody(h, curve, 1, 2);
    EXPECT_EQ(BodyFloat(curve, 4), 1.0f);
    EXPECT_EQ(BodyFloat(curve, 36), 2.0f);
    EXPECT_EQ(BodyFloat(curve, 8), 0.0f);
    EntityBody hatch;
    EntityHeader hh = MakeHeader(KindHatch, 0, 0, 0, false);
    SetHeaderCount(hh, 1);
    TranslateEntityBody(hh, hatch, 1, 2);
    // A hatch count of 1 moves x at 0 and 32 and y at 16 and 48, while offsets 4 and 52 stay 0.
    for (auto [at, v] : {std::pair{0, 1.0f}, {16, 2.0f}, {32, 1.0f}, {48, 2.0f}, {4, 0.0f}, {52, 0.0f}})
        EXPECT_EQ(BodyFloat(hatch, at), v) << at;
    // Doubles: a symbol's insertion point moves, its angle and scale stay.
    EntityBody symbol;
    SetBodyDouble(symbol, 16, 0.5);
    // The symbol's doubles at 0 and 8 move to 1 and 2, while the double at 16 keeps 0.5.
    TranslateEntityBody(MakeHeader(KindSymbol, 0, 0, 0, false), symbol, 1, 2);
    EXPECT_DOUBLES_NEAR((std::vector<double>{BodyDouble(symbol, 0), BodyDouble(symbol, 8), BodyDouble(symbol, 16)}), 1,
                        2, 0.5);
}

} // namespace
