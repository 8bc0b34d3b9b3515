// Notes and leader notes: text inputs with their limits and quotes, where a leader touches an
// element, angles, moving, the sizes of one and of all notes, and the text change through the
// input box with its undo.
#include "tests/annotation/NoteTestSupport.h"

#include "annotation/NoteCommands.h"
#include "core/Settings.h"
#include "model/UndoJournal.h"
#include "view/RubberBands.h"
#include "engine/CommandSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Prompt lines the replay prints when a note command asks for its text and for its placing point;
// several tests below compare whole transcripts against them.
constexpr const char* kTextPromptLine = "prompt: 注記文字を入力してください。\n";
constexpr const char* kPositionPromptLine = "prompt: 注記配置座標を入力して下さい。\n";

// Each case uses a fresh fixture in which command 0x0500 takes the point 5,6 and then tries one
// text input. 254 bytes is the longest text accepted: the note is added and the command asks for a
// position again. 255 bytes, a blank text and a right click at the text step are refused, with no
// element added and step 2 kept.
TEST(NoteCommands, NoteTextInputs)
{
    struct Case {
        const char* what;
        std::string input;
        std::string transcript; // empty: the note is added and the command begins again
    };
    const Case cases[] = {
        {"254 bytes", "type " + std::string(254, 'A'), ""},
        {"255 bytes", "type " + std::string(255, 'A'), "warning: 注記文字数は２５５文字までです。\n"},
        {"empty", "space", "warning: 無効な文字列です。\n"},
        {"a right click", "rclick 0 0", "beep\n"},
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        DrawingWindow& w = r.W();
        // Step 1 takes a point, with snapping to elements.
        EXPECT_EQ(r.Run("start 0x0500"), kPositionPromptLine);
        EXPECT_EQ(w.PickMask, PickSnapElements);
        EXPECT_EQ(w.InputFlags, InputPoint);
        // The right click gives the position, and step 2 then takes typed or quick texts or a
        // picked annotation to quote.
        EXPECT_EQ(r.Run("rclick 5 6"), kTextPromptLine);
        EXPECT_EQ(w.PickMask, PickAnnotation);
        EXPECT_EQ(w.InputFlags, InputTextValue | InputQuickTexts);
        const std::string out = r.Run(c.input);
        // For a refusal the transcript is the whole output, and the command waits at the text step
        // with nothing added.
        if (!c.transcript.empty()) {
            EXPECT_EQ(out, c.transcript) << c.what;
            EXPECT_EQ(w.CommandStep, 2) << c.what;
            EXPECT_EQ(w.EntityCount, 0) << c.what;
            continue;
        }
        EXPECT_EQ(out, kPositionPromptLine) << c.what;
        ASSERT_EQ(w.EntityCount, 1) << c.what;
        // Only the 254-byte case gets here, so the listed text is that one; the note stands at the
        // clicked 5,6 with angle 0 and size 3.2.
        EXPECT_EQ(r.Run("list"), "list 1 1\n0 32 0 0 0 - 5 6 0 3.2 \"" + std::string(254, 'A') + "\"\n");
        // One added note makes one undo group.
        EXPECT_EQ(UndoJournal().UndoGroupNo, 1);
    }
}

// At the text step a picked element is quoted only if it is a note with a text. Slot 1, made by
// command 0x0503, is refused as not a note, and slot 2 is refused as an invalid string; both keep
// step 2. Picking the leader at slot 0 copies LEAD into a new note at 40,40.
TEST(NoteCommands, QuotesOnlyNotesWithText)
{
    ReplayFixture r;
    DrawingWindow& w = r.W();
    // Slot 0 is a leader with the text LEAD and the note position 20,10; slot 2 is a kind-32 note
    // whose int32 field after its four floats is -1.
    r.Run("start 0x0502\nrclick 0 0\nrclick 20 10\ntype LEAD\n"
          "start 0x0503\nrclick 0 0\nrclick 5 5\n" +
          RawNote(32, {1, 1, 0, 3.2f}, {-1}));
    ASSERT_EQ(w.EntityCount, 3);
    r.Run("start 0x0500\nrclick 40 40");
    EXPECT_EQ(r.Run("pick 1 0 0"), "warning: 引用出来るのは注記のみです。\n");
    EXPECT_EQ(r.Run("pick 2 1 1"), "warning: 無効な文字列です。\n");
    EXPECT_EQ(w.CommandStep, 2);
    r.Run("pick 0 20 10");
    EXPECT_EQ(ListLine(r, 3), "3 32 0 0 0 - 40 40 0 3.2 \"LEAD\"\n");
}

// Command 0x0502 asks for the lead-out point, then the note position, then the text. The kind-33
// leader lists its note position 20,10 before its lead-out point 0,0, and once the leader is added
// the command goes back to step 1.
TEST(NoteCommands, LeaderStoresTheNotePositionFirst)
{
    ReplayFixture r;
    EXPECT_EQ(r.Run("start 0x0502"), "prompt: 引き出し位置を入力して下さい。\n");
    EXPECT_EQ(r.Run("rclick 0 0"), kPositionPromptLine);
    EXPECT_EQ(r.Run("rclick 20 10"), kTextPromptLine);
    r.Run("type XY");
    EXPECT_EQ(r.Run("list"), "list 1 1\n0 33 0 0 0 - 20 10 0 0 \"XY\"\n");
    EXPECT_EQ(r.W().CommandStep, 1);
}

// EntityTouchPoint gives where a leader from a given point meets an element, and false for a note.
// On a line it gives the foot of the perpendicular from either side, so 3,5 and 3,-5 both give
// 3,0. On a circle or arc it gives the point on the radius toward the given point, even outside
// the arc's span. A point element gives itself, and a line with coincident ends gives its start.
TEST(NoteCommands, TouchPoints)
{
    ReplayFixture r;
    DrawingWindow& w = r.W();
    r.Run("add line 0 0 10 0\nadd circle 0 0 5\nadd arc 0 0 5 0 1\nadd point 7 8\nadd line 2 3 4 5\n"
          "add note 0 0 0 3.2 A");
    // A line whose ends coincide (no add function makes one).
    SetBodyDouble(w.EntityBodies[4], 16, 2.0);
    // With the start at 2,3, writing 2 and 3 at offsets 16 and 24 makes the ends coincide, so case
    // 4 expects 2,3 back.
    SetBodyDouble(w.EntityBodies[4], 24, 3.0);
    struct Case {
        EntitySlot slot;
        double px, py;
        bool found;
        double x, y;
    };
    const Case cases[] = {
        {0, 3, 5, true, 3, 0},  {0, 3, -5, true, 3, 0}, {1, 10, 0, true, 5, 0},
        {1, 0, 8, true, 0, 5},  {2, -9, 0, true, -5, 0}, // an arc: also outside its span
        {3, 50, 50, true, 7, 8}, {4, 9, 9, true, 2, 3}, {5, 1, 1, false, -1, -1},
    };
    for (const Case& c : cases) {
        // Starting at -1 lets the note case check that a false result leaves x and y untouched.
        double x = -1, y = -1;
        EXPECT_EQ(EntityTouchPoint(w, c.slot, c.px, c.py, x, y), c.found) << c.slot;
        EXPECT_NEAR(x, c.x, 1e-12) << c.slot << " " << c.px;
        EXPECT_NEAR(y, c.y, 1e-12) << c.slot << " " << c.py;
    }
    // Picked as a lead-out point: stored without a negative zero.
    r.Run("start 0x0502\npick 0 3 5\nrclick 20 10\ntype A");
    // The leader lists its note position 20,10, then the touch point 3,0 found from the pick at
    // 3,5 on the line.
    EXPECT_EQ(ListLine(r, 6), "6 33 0 0 0 - 20 10 3 0 \"A\"\n");
}

// Command 0x050b refuses ±360 and anything beyond with its own warning. The angled note 0x0501
// accepts ±360 and refuses only beyond it. An accepted angle moves on to step 2, and a refused one
// keeps step 1.
TEST(NoteCommands, AngleRanges)
{
    struct Case {
        const char* start;
        const char* value;
        bool accepted;
        const char* warning;
    };
    const Case cases[] = {
        {"0x050b", "359.9", true, ""},
        {"0x050b", "360", false, "warning: 設定角度が範囲外です。\n"},
        {"0x050b", "-360", false, "warning: 設定角度が範囲外です。\n"},
        {"0x0501", "360", true, ""},
        {"0x0501", "-360.5", false, "warning: 角度設定範囲は ±360.0度です。\n"},
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        r.Run(std::string("start ") + c.start);
        const std::string out = r.Run(std::string("type ") + c.value);
        EXPECT_EQ(r.W().CommandStep, c.accepted ? 2 : 1) << c.start << " " << c.value;
        if (!c.accepted) {
            EXPECT_EQ(out, c.warning) << c.start << " " << c.value;
        }
    }
    // The changed angle is kept even when refused, and offered again.
    ReplayFixture r;
    r.Run("start 0x050b\ntype 400\nstart 0x050b");
    // 400 was refused, yet the restarted command offers it as its repeat value.
    EXPECT_EQ(r.W().RepeatValue, 400.0);
}

// An angle typed once serves every note of the run. After the first note the command returns to
// step 2 for a position, not to the angle. Both notes store 90 degrees as pi/2 radians at body
// offset 8, each note is its own undo group, and a restart offers the angle in degrees.
TEST(NoteCommands, AngledNotesKeepTheirAngle)
{
    ReplayFixture r;
    DrawingWindow& w = r.W();
    r.Run("start 0x0501");
    // The angle step starts by offering a repeat value of 0.
    EXPECT_EQ(w.RepeatOn, 1);
    EXPECT_EQ(w.RepeatValue, 0.0);
    EXPECT_EQ(r.Run("type 90"), kPositionPromptLine);
    r.Run("rclick 1 1\ntype A");
    EXPECT_EQ(w.CommandStep, 2);
    EXPECT_EQ(r.Run("rclick 2 2"), kTextPromptLine);
    r.Run("type B");
    ASSERT_EQ(w.EntityCount, 2);
    for (EntitySlot s : {0, 1}) EXPECT_FLOAT_EQ(Float(w, s, 8), 1.5707963f);
    EXPECT_EQ(UndoJournal().UndoGroupNo, 2);
    r.Run("start 0x0501");
    EXPECT_NEAR(w.RepeatValue, 90.0, 1e-5);
}

TEST(NoteCommands, FullEntityTable)
{
    // The plain note begins again, the angled note returns to its position step.
    for (const bool angled : {false, true}) {
        // With a capacity of 1 the point fills the element table, so the note cannot be added.
        ReplayFixture r(WithCapacity(1));
        DrawingWindow& w = r.W();
        r.Run(angled ? "add point 0 0\nstart 0x0501\ntype 10" : "add point 0 0\nstart 0x0500");
        r.Run("rclick 5 5");
        // Both commands answer the refusal with a beep and the box, then ask for a position again.
        EXPECT_EQ(r.Run("type A"), std::string("beep\nbox: データ量が設定値を超えました\n") + kPositionPromptLine) << angled;
        EXPECT_EQ(w.CommandStep, angled ? 2 : 1) << angled;
        EXPECT_EQ(w.EntityCount, 1) << angled;
        // The refused note's text is not left in the string table.
        EXPECT_EQ(w.StringCount, 0) << angled;
    }
}

// Command 0x050c moves only the first point of a note. The balloon's 50,0 goes to 60,10 while its
// 40,0 stays, and the leader's note position 20,10 goes to 30,30 while its lead-out 0,0 stays.
// Each pick starts a note drag, each move is one undo group, and undo puts the leader back at 20.
TEST(NoteCommands, MoveTakesTheFirstPoint)
{
    ReplayFixture r;
    DrawingWindow& w = r.W();
    // A kind-37 balloon with five floats and a kind-33 leader with four, each with -1 in its int32
    // fields.
    r.Run(RawNote(37, {50, 0, 40, 0, 5}, {-1, -1}) + RawNote(33, {20, 10, 0, 0}, {-1}));
    EXPECT_EQ(r.Run("start 0x050c\npick 0 50 0"),
              "prompt: 再配置注記を選択して下さい。\nprompt: 再配置座標を入力して下さい。\n");
    EXPECT_EQ(w.EditedEntity, 0);
    EXPECT_EQ(w.DragKind, DragKindNote);
    r.Run("rclick 60 10\npick 1 20 10\nrclick 30 30");
    EXPECT_EQ(r.Run("list"), "list 2 0\n0 37 0 0 0 - 60 10 40 0 5 - -\n1 33 0 0 0 - 30 30 0 0 -\n");
    EXPECT_EQ(w.EditedEntity, -1);
    EXPECT_EQ(UndoJournal().UndoGroupNo, 2);
    r.Run("undo");
    EXPECT_EQ(Float(w, 1, 0), 20.0f);
}

// Starting another command mid-drag ends the drag: no element is edited, the note is marked shown
// again and it stays at 0,0.
TEST(NoteCommands, CommandChangedDuringAMoveDrawsTheElementAgain)
{
    ReplayFixture r;
    DrawingWindow& w = r.W();
    r.Run("add note 0 0 0 3.2 A\nstart 0x050c\npick 0 0 0");
    EXPECT_EQ(w.EditedEntity, 0);
    r.Run("start 0x0500");
    EXPECT_EQ(w.EditedEntity, -1);
    EXPECT_EQ(w.DragKind, DragNone);
    EXPECT_NE(w.EntityStates[0] & StateShown, 0u);
    EXPECT_EQ(Float(w, 0, 0), 0.0f);
}

// NoteTextSize accepts 0.1 to 2000 inclusive; a value outside that range makes the replay throw
// and keeps the last accepted size.
TEST(NoteCommands, NoteTextSizeOfTheRun)
{
    ReplayFixture r;
    r.Run("set NoteTextSize 0.1\nset NoteTextSize 2000");
    EXPECT_EQ(Settings().NoteTextSize, 2000.0);
    EXPECT_THROW(r.Run("set NoteTextSize 0.09"), ReplayFailure);
    EXPECT_THROW(r.Run("set NoteTextSize 2000.5"), ReplayFailure);
    EXPECT_EQ(Settings().NoteTextSize, 2000.0);
}

// Command 0x050a sets a picked note's size at offset 12 to NoteTextSize and stays at step 1.
// Command 0x050b sets the picked note's angle, 30 degrees as 0.5235988 radians at offset 8, and
// stays at step 2. Both commands refuse the kind-34 element. Each change is its own undo group, so
// one undo reverts only the angle.
TEST(NoteCommands, SizeAndAngleOfOneNote)
{
    ReplayFixture r;
    DrawingWindow& w = r.W();
    r.Run("add note 0 0 0 3.2 A\n" + RawNote(34, {1, 1, 0, 0}) + "set NoteTextSize 5\nstart 0x050a");
    // Only annotations of the current page can be picked.
    EXPECT_EQ(w.PickMask, PickAnnotation | PickCurrentPageOnly);
    EXPECT_EQ(r.Run("pick 1 0 0"), "warning: 文字サイズ変更できるのは注記のみです。\n");
    r.Run("pick 0 0 0");
    EXPECT_EQ(Float(w, 0, 12), 5.0f);
    EXPECT_EQ(w.CommandStep, 1); // further notes
    r.Run("start 0x050b\ntype 30");
    EXPECT_EQ(r.Run("pick 1 0 0"), "warning: 角度変更できるのは注記のみです。\n");
    r.Run("pick 0 0 0");
    EXPECT_FLOAT_EQ(Float(w, 0, 8), 0.52359878f);
    EXPECT_EQ(w.CommandStep, 2);
    EXPECT_EQ(UndoJournal().UndoGroupNo, 2);
    r.Run("undo");
    EXPECT_EQ(Float(w, 0, 8), 0.0f);
    EXPECT_EQ(Float(w, 0, 12), 5.0f);
}

// Command 0x050d asks yes or no. An answer of n changes nothing and returns to step 1. An answer
// of y sets every note on the current page to NoteTextSize as one undo group, notes outside the
// view included, while a note on another page keeps its size.
TEST(NoteCommands, AllSizes)
{
    ReplayFixture r;
    DrawingWindow& w = r.W();
    r.Run("add note 0 0 0 3.2 A\nadd note 5000 5000 0 3.2 B\nadd note 1 1 0 3.2 C\nadd point 0 0\n"
          "set NoteTextSize 5");
    // Slot 2 is moved to page 1, so the change must skip it.
    SetHeaderPage(w.EntityHeaders[2], 1);
    // Because slot 1 is not drawn, its change shows that undrawn notes are resized too.
    ASSERT_EQ(w.EntityStates[1] & StateShown, 0u); // far outside the view
    EXPECT_EQ(r.Run("start 0x050d"), "prompt: 注記サイズすべて変更しますか ｙ/ｎ\n");
    EXPECT_EQ(w.InputFlags, InputYesNo);
    r.Run("key n");
    EXPECT_EQ(w.CommandStep, 1);
    EXPECT_EQ(Float(w, 0, 12), 3.2f);
    // This is the group number before the y answer, which must add exactly one group.
    const std::int32_t group = UndoJournal().UndoGroupNo;
    r.Run("key y");
    EXPECT_EQ(Float(w, 0, 12), 5.0f);
    EXPECT_EQ(Float(w, 1, 12), 5.0f);
    EXPECT_EQ(Float(w, 2, 12), 3.2f);
    EXPECT_EQ(UndoJournal().UndoGroupNo, group + 1);
    r.Run("undo");
    EXPECT_EQ(Float(w, 0, 12), 3.2f);
    EXPECT_EQ(Float(w, 1, 12), 3.2f);
}

// Command 0x0509 opens an input box showing the picked note's text, and box-text sets the answer
// the box returns. A balloon takes at most 10 bytes and a note 254, and an empty answer for a
// leader is refused. A kind-34 element is refused outright.
TEST(NoteCommands, TextChangeLimits)
{
    struct Case {
        const char* what;
        std::string add;
        std::string answer;
        std::string transcript; // after the pick's prompt and box line; empty: changed
    };
    const Case cases[] = {
        {"balloon 10 bytes", RawNote(37, {0, 0, 10, 0, 5}, {-1, -1}), std::string(10, 'B'), ""},
        {"balloon 11 bytes", RawNote(37, {0, 0, 10, 0, 5}, {-1, -1}), std::string(11, 'B'),
         "warning: バルーン文字数は１０文字までです。\n"},
        {"note 254 bytes", "add note 0 0 0 3.2 A\n", std::string(254, 'N'), ""},
        {"note 255 bytes", "add note 0 0 0 3.2 A\n", std::string(255, 'N'),
         "warning: 寸法文字数は２５５文字までです。\n"},
        {"leader empty", RawNote(33, {0, 0, 5, 5}, {-1}), "\"\"", "warning: 無効な文字列です。\n"},
    };
    for (const Case& c : cases) {
        ReplayFixture r;
        DrawingWindow& w = r.W();
        r.Run(c.add + "start 0x0509\nbox-text " + c.answer);
        const std::string out = r.Run("pick 0 0 0");
        const std::string picked = "prompt: 更新文字を入力してください。\ninput-box: ";
        // An rfind at position 0 checks that the output begins with the prompt and the opening of
        // the box line.
        ASSERT_EQ(out.rfind(picked, 0), 0u) << c.what << out;
        const std::uint8_t kind = HeaderKind(w.EntityHeaders[0]);
        // The text field follows the floats: after a balloon's five floats it sits at 20, after
        // the other kinds' four at 16.
        const int field = kind == KindBalloon ? 20 : 16;
        if (c.transcript.empty()) {
            EXPECT_EQ(Text(w, 0, field), c.answer) << c.what;
            EXPECT_EQ(w.CommandStep, 1) << c.what;
            EXPECT_EQ(w.InputFlags, 0) << c.what;
        } else {
            // This skips the box line, which shows the old text, and compares only what follows
            // it.
            EXPECT_EQ(out.substr(out.find('\n', picked.size()) + 1), c.transcript) << c.what;
            EXPECT_EQ(w.InputFlags, InputTextValue | InputQuickTexts) << c.what; // step 1 as it was left
            // Only the note from add note had a string, and a refused text adds none.
            EXPECT_EQ(w.StringCount, kind == KindNote ? 1 : 0) << c.what;
        }
    }
    ReplayFixture r;
    r.Run(RawNote(34, {0, 0, 5, 5}) + "start 0x0509");
    // Kind 34 is not a note this text change accepts.
    EXPECT_EQ(r.Run("pick 0 0 0"), "warning: 対象外の注記です。\n");
}

// Covers the change from OLD to NEW with its undo and redo, then a cancelled box, then a string
// table too full for the new text. In the last two nothing changes, and the full table makes no
// undo group.
TEST(NoteCommands, TextChangeUndoRedoCancelAndFullTable)
{
    ReplayFixture r;
    DrawingWindow& w = r.W();
    r.Run("add note 0 0 0 3.2 OLD\nstart 0x0509\nbox-text NEW");
    EXPECT_EQ(r.Run("pick 0 0 0"), "prompt: 更新文字を入力してください。\ninput-box: OLD\n"
                                   "prompt: 文字変更注記を選択してください。\n");
    EXPECT_EQ(Text(w, 0, 16), "NEW");
    r.Run("undo");
    EXPECT_EQ(Text(w, 0, 16), "OLD");
    r.Run("redo");
    EXPECT_EQ(Text(w, 0, 16), "NEW");
    // Cancelled: nothing changes, step 1 stays.
    const std::int32_t strings = w.StringCount;
    // box-cancel, given before the pick, makes the box return cancelled.
    EXPECT_EQ(r.Run("start 0x0509\nbox-cancel\npick 0 0 0"),
              "prompt: 文字変更注記を選択してください。\nprompt: 更新文字を入力してください。\ninput-box: NEW\n");
    EXPECT_EQ(w.CommandStep, 1);
    EXPECT_EQ(w.StringCount, strings);
    EXPECT_EQ(Text(w, 0, 16), "NEW");

    // A full string table: the beep of AddString, nothing changes.
    ReplayFixture full(WithCapacity(7)); // one text at most
    full.Run("add note 0 0 0 3.2 A\nstart 0x0509\nbox-text B");
    const std::int32_t group = UndoJournal().UndoGroupNo;
    // A already holds the one text the table takes, so adding B beeps and the note keeps A.
    EXPECT_EQ(full.Run("pick 0 0 0"), "prompt: 更新文字を入力してください。\ninput-box: A\nbeep\n");
    EXPECT_EQ(Text(full.W(), 0, 16), "A");
    // The refused change makes no undo group.
    EXPECT_EQ(UndoJournal().UndoGroupNo, group);
}

} // namespace
