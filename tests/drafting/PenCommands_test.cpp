/*
 * Drives the pen commands started by codes 0x060b, 0x060c and 0x060d through replay scripts. Each
 * test checks the highlight colours on screen, the pen stored in each entity header, the journal
 * and undo. 0x060b shows entities drawn with the current pen in yellow. 0x060c sets the current
 * pen on each picked entity, and 0x060d sets it on every entity sharing the picked one's line type
 * in a single pick. Entities on another page, already deleted, or of a kind a command leaves out
 * are expected to stay as they were.
 */
#include "core/Settings.h"
#include "drafting/PenCommands.h"
#include "tests/drafting/DraftingTestSupport.h"
#include "view/Colours.h"
#include "engine/CommandSteps.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads the pen from the slot's header; at() throws for a slot past the end of the headers.
std::uint8_t PenOf(const DrawingWindow& w, EntitySlot s) { return HeaderPen(w.EntityHeaders.at(static_cast<std::size_t>(s))); }

// The body of a dimension or note whose first two points are (5, 5) and (8, 5).
std::string RawAtFive() { return "0000a0400000a040000000410000a040" + std::string(96, '0'); }

TEST(PenCommands, TheCurrentPenIsHighlightedOnThePage)
{
    ReplayFixture r;
    r.Run("view 0 0 2\nset CurrentPen 3\n"
          "add line -20 -10 -10 -10\n"        // 0 highlighted
          "add circle 10 -10 3\n"             // 1 highlighted
          "add line -20 10 -10 10\n"          // 2 deleted: not
          "add raw 16 " + RawAtFive() + "\n"  // 3 a dimension: not
          "add note 10 10 0 3 A\n"            // 4 a note: highlighted
          "add raw 33 " + RawAtFive() + "\n"  // 5 a leader note: not
          "set CurrentPen 4\nadd line -20 0 -10 0\nset CurrentPen 3\n" // 6 another pen: not
          "page 2\nadd line -20 -10 -10 -10\npage 0\n"             // 7 another page: not
          "start 0x0607\npick 2 -15 10\nstart 0x060b");
    EXPECT_EQ(r.Run("event 1 0 0"), "beep\n");
    // Both answers, "y" here and "n" below, leave the same question showing.
    EXPECT_EQ(r.Run("key y"), "prompt: 現在のペン番号要素強調表示しますか ｙ/ｎ\n");
    // Slot 0, drawn with pen 3 on page 0, is drawn yellow.
    EXPECT_EQ(PixelAt(r.W(), -15, -10), Colour::Yellow);
    int circle = 0;
    // Samples a 2 by 2 box around the circle's right edge at (13, −10) and counts the yellow
    // samples.
    for (double x = 12; x < 14; x += 0.05)
        for (double y = -11; y < -9; y += 0.05) circle += PixelAt(r.W(), x, y) == Colour::Yellow;
    EXPECT_GT(circle, 0);
    // The deleted line is not drawn yellow.
    EXPECT_EQ(PixelAt(r.W(), -15, 10), Colour::White);
    // Slot 6, drawn with pen 4, keeps its black.
    EXPECT_EQ(PixelAt(r.W(), -15, 0), Colour::Black);
    int yellow = 0;
    for (double x = 9; x < 13; x += 0.1)
        for (double y = 9; y < 14; y += 0.1) yellow += PixelAt(r.W(), x, y) == Colour::Yellow;
    EXPECT_GT(yellow, 0) << "the note";
    // The dimension at (5, 5)–(8, 5) was added with pen 3, yet no sample near it is yellow.
    for (double x = 4; x < 9; x += 0.1)
        for (double y = 4; y < 6; y += 0.1) EXPECT_NE(PixelAt(r.W(), x, y), Colour::Yellow) << x << "," << y;
    EXPECT_EQ(r.Run("key n"), "prompt: 現在のペン番号要素強調表示しますか ｙ/ｎ\n");
    // The highlight adds no journal entry, so the one entry is the deletion of slot 2.
    EXPECT_EQ(r.Run("journal"), "journal 1 1\n0 1 2\n"); // only the deletion
}

TEST(PenCommands, AHatchTakesThePenInEverySlotAndUndoRestoresEverySlot)
{
    ReplayFixture r;
    r.Run("view 5 4 2\nadd hatch 0 0 10 0 0 1 10 1 0 2 10 2 0 3 10 3 0 4 10 4\nadd note 0 -5 0 3 N\n"
          "add raw 16 " + RawAtFive() + "\nset CurrentPen 6\nstart 0x060c");
    // Picks are limited to the current page and to these kinds.
    EXPECT_EQ(r.W().PickMask,
              PickLineCircleOrArc | PickEllipse | PickCurve | PickHatch | PickAnnotation | PickCurrentPageOnly);
    r.Run("pick 0 5 0");
    // The hatch fills slots 0 and 1, and one pick sets the pen in both.
    EXPECT_EQ(PenOf(r.W(), 0), 6);
    EXPECT_EQ(PenOf(r.W(), 1), 6);
    r.Run("pick 2 1 -4\npick 3 5 5"); // a note changes, a dimension does not
    EXPECT_EQ(PenOf(r.W(), 2), 6);
    EXPECT_EQ(PenOf(r.W(), 3), 0);
    // The hatch's two slots share one group and the note takes the next group, so the two undos
    // below restore all three slots.
    EXPECT_EQ(r.Run("journal"), "journal 2 3\n0 12 0\n0 12 1\n1 2 2\n");
    r.Run("undo\nundo");
    EXPECT_EQ(PenOf(r.W(), 0), 0);
    EXPECT_EQ(PenOf(r.W(), 1), 0);
    EXPECT_EQ(PenOf(r.W(), 2), 0);
}

TEST(PenCommands, PenByLineTypeSkipsThoseWithTheCurrentPenAndIsOneUndoStep)
{
    ReplayFixture r;
    r.Run("view 0 0 2\nset CurrentLineType 1\n"
          "add line 0 0 10 0\n"                                   // 0 changed
          "add curve 0 5 5 8 10 5 12 6 14 5 16 6 18 5 20 6 22 5\n" // 1-2 changed, a chain of two slots
          "set CurrentPen 5\nadd line 0 -5 10 -5\nset CurrentPen 0\n" // 3 already the pen: skipped
          "set CurrentLineType 2\nadd line 0 -10 10 -10\n"        // 4 another line type: not
          "set CurrentLineType 1\nadd note 0 -15 0 3 N\n"         // 5 not geometry: not
          "page 2\nadd line 0 0 10 0\npage 0\n"                   // 6 another page: not
          "set CurrentPen 5\nstart 0x060d");
    // This is the 0x060c mask without annotations.
    EXPECT_EQ(r.W().PickMask, PickLineCircleOrArc | PickEllipse | PickCurve | PickHatch | PickCurrentPageOnly);
    r.Run("pick 0 5 0");
    // Slot 3 already had pen 5, and it still does.
    for (EntitySlot s : {0, 1, 2, 3}) EXPECT_EQ(PenOf(r.W(), s), 5) << s;
    for (EntitySlot s : {4, 5, 6}) EXPECT_EQ(PenOf(r.W(), s), 0) << s;
    // The changed line is drawn yellow, while the skipped slot 3 stays black.
    EXPECT_EQ(PixelAt(r.W(), 5, 0), Colour::Yellow);
    EXPECT_EQ(PixelAt(r.W(), 5, -5), Colour::Black);
    // There is one group holding slots 0 to 2 only; slot 3, already at pen 5, gets no entry.
    EXPECT_EQ(r.Run("journal"), "journal 1 3\n0 12 0\n0 12 1\n0 12 2\n");
    r.Run("undo");
    for (EntitySlot s : {0, 1, 2}) EXPECT_EQ(PenOf(r.W(), s), 0) << s;
    // Undo leaves slot 3 at the pen it already had.
    EXPECT_EQ(PenOf(r.W(), 3), 5);
}

} // namespace
