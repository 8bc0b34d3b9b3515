/*
 * Tests of the line-type change (0x0606) and slant toggle (0x060a) commands: each reads the pick
 * mask the command sets, changes a header field of the picked element and redraws it, and the
 * journal script line prints the undo groups and records written. A hatch chain takes the new type
 * on every slot in one group; refusals write no record and leave Modified unset.
 */
#include "core/Settings.h"
#include "drafting/LineTypeCommands.h"
#include "tests/drafting/DraftingTestSupport.h"
#include "view/Colours.h"
#include "engine/CommandSteps.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::uint8_t LineTypeOf(const DrawingWindow& w, EntitySlot s) { return HeaderLineType(w.EntityHeaders.at(static_cast<std::size_t>(s))); }

// A hatching of nine segments: three slots.
const char* kHatch = "add hatch 0 0 10 0 0 1 10 1 0 2 10 2 0 3 10 3 0 4 10 4 0 5 10 5 0 6 10 6 0 7 10 7 0 8 10 8\n";

TEST(LineTypeCommands, OneElementTakesTheCurrentLineType)
{
    ReplayFixture r;
    r.Run("view 0 0 2\nadd line 0 0 10 0\nset CurrentLineType 6\nstart 0x0606");
    // The line-type change accepts lines, circles, arcs, ellipses, curves and hatches on the
    // current page only.
    EXPECT_EQ(r.W().PickMask, PickLineCircleOrArc | PickEllipse | PickCurve | PickHatch | PickCurrentPageOnly);
    // A click on empty space beeps.
    EXPECT_EQ(r.Run("rclick 1 1"), "beep\n");
    // One group of one record for slot 0.
    EXPECT_EQ(r.Run("pick 0 5 0\njournal"), "prompt: 線種変更要素を選択して下さい。\njournal 1 1\n0 2 0\n");
    EXPECT_EQ(LineTypeOf(r.W(), 0), LineConstruction);
    EXPECT_EQ(PixelAt(r.W(), 5, 0), Colour::Magenta); // drawn again in its new colour
    EXPECT_EQ(r.W().Modified, 1);
    r.Run("undo");
    EXPECT_EQ(LineTypeOf(r.W(), 0), 0);
}

TEST(LineTypeCommands, AHatchRefusesTheConstructionTypeAndChangesAsAWholeOtherwise)
{
    ReplayFixture r;
    r.Run(std::string("view 5 4 2\n") + kHatch + "set CurrentLineType 6\nstart 0x0606");
    // Reset so the refusal can be shown to leave it unset.
    r.W().Modified = 0;
    // A hatch cannot take the construction type: a box message, no record, and the command stays
    // on step 1.
    EXPECT_EQ(r.Run("pick 0 5 0\njournal"), "box: 曲線とハッチングは作図線への変更は出来ません。\njournal 0 0\n");
    EXPECT_EQ(r.W().CommandStep, 1);
    EXPECT_EQ(r.W().Modified, 0);
    for (EntitySlot s = 0; s < 3; ++s) EXPECT_EQ(LineTypeOf(r.W(), s), 0);

    r.Run("set CurrentLineType 4\npick 0 5 0");
    for (EntitySlot s = 0; s < 3; ++s) EXPECT_EQ(LineTypeOf(r.W(), s), 4) << s;
    // One record per slot, one group: one undo gives every slot back.
    EXPECT_EQ(r.Run("journal"), "journal 1 3\n0 12 0\n0 12 1\n0 12 2\n");
    r.Run("undo");
    for (EntitySlot s = 0; s < 3; ++s) EXPECT_EQ(LineTypeOf(r.W(), s), 0) << s;
}

TEST(LineTypeCommands, SlantTogglesBackAndRefusesArrowsAndGeometry)
{
    ReplayFixture r;
    // A note, an arrow of one line (kind 34) and a line.
    r.Run("view 0 0 2\nadd note 0 0 0 3 AB\nadd raw 34 0000000000002041" + std::string(112, '0') +
          "\nadd line 0 -5 10 -5\nstart 0x060a");
    // The slant toggle accepts only dimensions and annotations.
    EXPECT_EQ(r.W().PickMask, PickDimension | PickAnnotation);
    const bool before = HeaderSlant(r.W().EntityHeaders[0]);
    EXPECT_EQ(r.Run("pick 0 1 1"), "");
    EXPECT_NE(HeaderSlant(r.W().EntityHeaders[0]), before);
    // A second pick turns it back and prints nothing, so the command stays on the same step.
    EXPECT_EQ(r.Run("pick 0 1 1"), "") << "the step stays";
    EXPECT_EQ(HeaderSlant(r.W().EntityHeaders[0]), before);
    EXPECT_EQ(r.Run("pick 1 0 5"), "warning: 矢印にはスラントする文字がありません。\n");
    EXPECT_EQ(r.Run("pick 2 5 -5"), "warning: スラント文字できるのは寸法と注記だけです。\n");
    EXPECT_EQ(r.W().CommandStep, 1);
    // Two toggles, two groups.
    EXPECT_EQ(r.Run("journal"), "journal 2 2\n0 2 0\n1 2 0\n");
    r.Run("undo");
    EXPECT_NE(HeaderSlant(r.W().EntityHeaders[0]), before);
}

} // namespace
