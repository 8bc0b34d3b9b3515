/*
 * Tests offset copy, copying from another page, contour copy and the trapped line type change
 * through the replay fixture. Offset copy takes a distance, then a picked element, and places the
 * copy on the side of the click. The page copies bring elements from another page onto the page in
 * hand and refuse elements already on it. Checks cover the distance range and its repeat value,
 * radius limits, note text ownership, whole-or-nothing chain copies near capacity, and which kinds
 * the line type change reaches, each case reversed by one undo.
 */
#include "core/Settings.h"
#include "drafting/OffsetCopyCommands.h"
#include "model/StringTable.h"
#include "tests/drafting/DraftingTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kCopyDistancePrompt = "prompt: オフセット量を入力して下さい。\n";
constexpr const char* kCopyElementPrompt = "prompt: オフセット要素を選択して下さい。\n";
constexpr const char* kCopyPrompt = "prompt: コピー要素を選択して下さい。\n";
constexpr const char* kContourPrompt = "prompt: 輪郭コピー開始要素を選択して下さい。\n";
constexpr const char* kRangeWarning = "warning: オフセット量が範囲外です(0～100000)\n";
constexpr const char* kThisPage = "warning: 実行ページの要素です。\n";

TEST(OffsetCopyCommands, ALineIsOffsetToTheSideOfTheClick)
{
    struct Case {
        const char* click;
        double y;
    } cases[] = {{"5 1", 2}, {"5 -1", -2}, {"15 0", 2}, {"-3 0", 2}};
    // A click above or below the line picks the side. Clicks at (15,0) and (-3,0), on the line's
    // extension, go to the +y side.
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run("view 0 0 2\nadd line 0 0 10 0\nstart 0x070a");
        EXPECT_EQ(r.Run("type 2"), kCopyElementPrompt);
        EXPECT_EQ(r.Run(std::string("pick 0 ") + c.click), kCopyDistancePrompt) << c.click;
        ASSERT_EQ(r.W().EntityCount, 2);
        EXPECT_DOUBLES_NEAR(Doubles(r.W(), 1, 4), 0, c.y, 10, c.y);
        r.Run("undo");
        EXPECT_EQ(LiveCount(r.W()), 1);
    }
}

TEST(OffsetCopyCommands, CirclesAndArcsGrowOrShrinkByTheSideOfTheClick)
{
    struct Case {
        const char* element;
        const char* distance;
        const char* click;
        double radius; // 0: refused
    } cases[] = {
        {"circle 0 0 5", "2", "8 0", 7},       {"circle 0 0 5", "2", "5 0", 7},
        {"circle 0 0 5", "2", "1 0", 3},       {"circle 0 0 5", "5", "1 0", 0},
        {"arc 0 0 5 0 1.5", "2", "1 1", 3},    {"arc 0 0 5 0 1.5", "4.99996", "1 1", 0},
        {"arc 0 0 5 0 1.5", "4.99991", "1 1", 0}, {"arc 0 0 5 0 1.5", "4.999", "1 1", 0.001},
    };
    // Radius 5 offset by 2 becomes 7 for a click outside or on the circle and 3 for a click
    // inside, while offset 5 inside would leave 0 and is refused. For the arc, 4.99996 and 4.99991
    // would leave 0.00004 and 0.00009 and are refused, while 4.999 leaves 0.001.
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run(std::string("view 0 0 2\nadd ") + c.element + "\nstart 0x070a\ntype " + c.distance);
        const std::string out = r.Run(std::string("pick 0 ") + c.click);
        if (c.radius == 0) {
            EXPECT_EQ(out, std::string("warning: 半径 が 負になります。\n") + kCopyDistancePrompt) << c.element;
            EXPECT_EQ(r.W().EntityCount, 1);
            continue;
        }
        ASSERT_EQ(r.W().EntityCount, 2) << c.element << " " << c.distance << " " << out;
        EXPECT_EQ(Kind(r.W(), 1), Kind(r.W(), 0));
        const std::vector<double> source = Doubles(r.W(), 0, 5), result = Doubles(r.W(), 1, 5);
        EXPECT_NEAR(result[2], c.radius, 1e-9) << c.element;
        // The doubles after the radius are copied unchanged.
        EXPECT_EQ(result[3], source[3]);
        EXPECT_EQ(result[4], source[4]);
    }
}

TEST(OffsetCopyCommands, TheOffsetDistanceLiesWithin0001To100000AndIsOfferedAgain)
{
    struct Case {
        const char* value;
        bool accepted;
    } cases[] = {{"0.0005", false}, {"0", false}, {"-2", false}, {"0.001", true}, {"100000", true}};
    // The distance starts at 10. Values from 0.001 to 100000 move to step 2, and the rest warn and
    // stay at step 1. After a pick, RepeatOn is 1 and RepeatValue holds the typed value.
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run("view 0 0 2\nadd line 0 0 10 0\nstart 0x070a");
        EXPECT_EQ(r.W().RepeatValue, 10.0);
        EXPECT_EQ(r.Run(std::string("type ") + c.value), c.accepted ? kCopyElementPrompt : kRangeWarning) << c.value;
        EXPECT_EQ(r.W().CommandStep, c.accepted ? 2 : 1);
        if (!c.accepted) continue;
        r.Run("pick 0 5 1");
        EXPECT_EQ(r.W().RepeatOn, 1);
        EXPECT_EQ(r.W().RepeatValue, std::atof(c.value));
    }
}

TEST(OffsetCopyCommands, TheOffsetTakesTheCurrentLineTypeAndLeavesTheSource)
{
    ReplayFixture r;
    r.Run("view 0 0 2\nset CurrentLineType 2\nadd line 0 0 10 0\nset CurrentLineType 4\nstart 0x070a\ntype 1\n"
          "pick 0 5 1");
    // The copy takes line type 4, current when the command runs, while the source keeps 2 and its
    // coordinates.
    EXPECT_EQ(HeaderLineType(r.W().EntityHeaders[0]), 2);
    EXPECT_EQ(HeaderLineType(r.W().EntityHeaders[1]), 4);
    EXPECT_DOUBLES_NEAR(Doubles(r.W(), 0, 4), 0, 0, 10, 0);
}

TEST(OffsetCopyCommands, ANoteCopiedFromAnotherPageOwnsItsText)
{
    ReplayFixture r;
    r.Run("view 0 0 2\npage 2\nadd note 3 4 0 2.5 ABC\nadd symbol S.ZRS 1 1 0 1\npage 0\nstart 0x070c");
    EXPECT_EQ(r.Run("pick 0 3 4"), kCopyPrompt);
    DrawingWindow& w = r.W();
    ASSERT_EQ(w.EntityCount, 3);
    EXPECT_EQ(HeaderPage(w.EntityHeaders[2]), 0);
    // Outside the masked bits the headers match, and the copy's page reads 0.
    EXPECT_EQ(w.EntityHeaders[2] & ~0xFF00u, w.EntityHeaders[0] & ~0xFF00u);
    // The note copy gets a new string index holding the same text.
    const std::int32_t source = BodyInt32(w.EntityBodies[0], 16), copy = BodyInt32(w.EntityBodies[2], 16);
    EXPECT_NE(copy, source);
    EXPECT_EQ(GetString(w, copy), "ABC");
    EXPECT_EQ(BodyFloat(w.EntityBodies[2], 0), 3.0f);
    EXPECT_EQ(BodyFloat(w.EntityBodies[2], 4), 4.0f);
    // Apart from StateShown, the copy has no state bits, so it is not trapped.
    EXPECT_EQ(w.EntityStates[2] & ~StateShown, 0u);
    // A symbol's copy refers to the same name entry.
    r.Run("pick 1 1 1");
    ASSERT_EQ(w.EntityCount, 4);
    EXPECT_EQ(w.EntityBodies[3], w.EntityBodies[1]);
    r.Run("undo");
    // One undo removes only the symbol copy.
    EXPECT_EQ(LiveCount(w), 3);
}

TEST(OffsetCopyCommands, AnElementOfTheCurrentPageIsNotCopied)
{
    ReplayFixture r;
    r.Run("view 0 0 2\nadd line 0 0 10 0\nstart 0x070c");
    // A line on the page in hand warns and leaves step 1 with nothing copied, and a right click
    // beeps.
    EXPECT_EQ(r.Run("pick 0 5 0"), kThisPage);
    EXPECT_EQ(r.W().CommandStep, 1);
    EXPECT_EQ(r.W().EntityCount, 1);
    EXPECT_EQ(r.Run("rclick 5 0"), "beep\n");
}

TEST(OffsetCopyCommands, AChainIsCopiedWholeOrNotAtAll)
{
    std::string curve = "add curve";
    for (int i = 0; i < 17; ++i) curve += " " + std::to_string(i) + " " + std::to_string(i % 2);
    // With capacity 50, the page-1 curve and the points leave freeSlots slots free. Two free slots
    // cannot hold the three-slot chain, so nothing is written and no undo group or record is
    // added. Three free slots take it exactly.
    for (int freeSlots : {2, 3}) {
        ReplayOptions options;
        options.capacity = 50;
        ReplayFixture r(options);
        std::string script = "view 8 0 2\npage 1\n" + curve + "\npage 0\n";
        for (int i = 3; i < 50 - freeSlots; ++i) script += "add point 1 1\n";
        r.Run(script + "start 0x070c");
        const int before = r.W().EntityCount;
        const std::int32_t groups = UndoJournal().UndoGroupNo, records = UndoJournal().UndoCount;
        const std::string out = r.Run("pick 0 0 0");
        if (freeSlots == 2) {
            EXPECT_EQ(out, "beep\nbox: データ量が設定値を超えました\n" + std::string(kCopyPrompt));
            EXPECT_EQ(r.W().EntityCount, before);
            EXPECT_EQ(UndoJournal().UndoGroupNo, groups);
            EXPECT_EQ(UndoJournal().UndoCount, records);
            continue;
        }
        ASSERT_EQ(r.W().EntityCount, before + 3);
        // Each copy equals its source except for the page, which is set to 0.
        for (EntitySlot s = 0; s < 3; ++s) {
            EntityHeader h = r.W().EntityHeaders[s];
            SetHeaderPage(h, 0);
            EXPECT_EQ(r.W().EntityHeaders[before + s], h);
            EXPECT_EQ(r.W().EntityBodies[before + s], r.W().EntityBodies[s]);
        }
        r.Run("undo");
        EXPECT_EQ(LiveCount(r.W()), before);
    }
}

TEST(OffsetCopyCommands, AContourOfAnotherPageIsCopiedElementByElement)
{
    ReplayFixture r;
    r.Run("view 5 5 5\npage 1\nadd line 0 0 10 0\nadd line 10 0 10 10\nadd line 10 10 0 10\nadd line 0 10 0 0\n"
          "add line 20 20 30 30\npage 0\nshow 1 on\nredraw\nstart 0x070d");
    // Picking below the bottom edge walks the four square lines of page 1 and copies them to slots
    // 5 to 8 on page 0, leaving out the line from (20,20).
    EXPECT_EQ(r.Run("pick 0 5 -1"), kContourPrompt);
    DrawingWindow& w = r.W();
    ASSERT_EQ(w.EntityCount, 9);
    std::vector<EntityBody> copied, sources;
    for (EntitySlot s = 5; s < 9; ++s) {
        EXPECT_EQ(HeaderPage(w.EntityHeaders[s]), 0);
        copied.push_back(w.EntityBodies[s]);
    }
    for (EntitySlot s = 0; s < 4; ++s) sources.push_back(w.EntityBodies[s]);
    // Every source body appears among the copies, in any order.
    for (const EntityBody& b : sources) EXPECT_NE(std::find(copied.begin(), copied.end(), b), copied.end());
    r.Run("undo");
    EXPECT_EQ(LiveCount(w), 5);
    // The contour of the current page is refused after the walk.
    r.Run("add line 0 0 5 5\nadd line 5 5 0 5\nadd line 0 5 0 0");
    // The triangle lies on the page in hand, so the pick on its edge warns and prompts again.
    EXPECT_EQ(r.Run("pick 9 3 2"), std::string(kThisPage) + kContourPrompt);
}

TEST(OffsetCopyCommands, TheTrappedLineTypeChangesGeometryOnly)
{
    for (int lineType : {6, 3}) {
        ReplayFixture r;
        const std::string zeros(128, '0');
        // The slots are a line, circle, arc, curve, hatch, note, raw slot and an untrapped line,
        // and only the first seven are trapped.
        r.Run("view 5 5 2\nadd line 0 0 10 0\nadd circle 5 5 2\nadd arc 5 5 4 0 1\nadd curve 0 0 1 1 2 0\n"
              "add hatch 0 0 1 1\nadd note 1 1 0 2.5 N\nadd raw 16 " + zeros + "\nadd line 0 9 10 9");
        DrawingWindow& w = r.W();
        for (EntitySlot s = 0; s < 7; ++s) w.EntityStates[s] |= StateTrapped;
        Settings().CurrentLineType = lineType;
        const std::int32_t groups = UndoJournal().UndoGroupNo;
        r.Run("start 0x0705\npress TrapLineType");
        // Line, circle and arc take either type, curve and hatch take 3 but not 6, and the rest
        // keep 0.
        for (EntitySlot s : {0, 1, 2}) EXPECT_EQ(HeaderLineType(w.EntityHeaders[s]), lineType) << s;
        for (EntitySlot s : {3, 4}) EXPECT_EQ(HeaderLineType(w.EntityHeaders[s]), lineType == 6 ? 0 : lineType) << s;
        for (EntitySlot s : {5, 6, 7}) EXPECT_EQ(HeaderLineType(w.EntityHeaders[s]), 0) << s;
        EXPECT_EQ(SlotsWith(w, StateTrapped).size(), 7u);
        // Trap states stay, and one undo group reverses every slot.
        EXPECT_EQ(UndoJournal().UndoGroupNo, groups + 1);
        r.Run("undo");
        for (EntitySlot s = 0; s < 8; ++s) EXPECT_EQ(HeaderLineType(w.EntityHeaders[s]), 0) << s;
    }
}

TEST(OffsetCopyCommands, TheTrappedLineTypeChangesTheFirstSlotOfAChainOnly)
{
    ReplayFixture r;
    std::string curve = "add curve";
    for (int i = 0; i < 17; ++i) curve += " " + std::to_string(i) + " " + std::to_string(i % 2);
    r.Run("view 8 0 2\n" + curve);
    DrawingWindow& w = r.W();
    for (EntitySlot s = 0; s < 3; ++s) w.EntityStates[s] |= StateTrapped; // as a copy run leaves a chain
    Settings().CurrentLineType = 1;
    r.Run("press TrapLineType");
    // Only slot 0 of the chain changes, with a single undo record.
    EXPECT_EQ(HeaderLineType(w.EntityHeaders[0]), 1);
    EXPECT_EQ(HeaderLineType(w.EntityHeaders[1]), 0);
    EXPECT_EQ(HeaderLineType(w.EntityHeaders[2]), 0);
    EXPECT_EQ(UndoJournal().UndoCount, 1);
}

} // namespace
