// The commands over many trapped elements (move, copying move, rotation, mirror, scaling, deletion,
// trapped line type): the undo records of the whole selection are written before anything
// changes, so a journal write that fails half-way (the disk full after the first block) leaves the
// drawing and the journal, redo journal included, as they were; and a command over many elements,
// its undo and its redo each show the change by one page redraw rather than element by element.
#include "model/AddEntity.h"
#include "model/JournalFile.h"
#include "model/UndoJournal.h"
#include "tests/support/CountingCanvas.h"
#include "tests/drafting/DraftingTestSupport.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Lines trapped: more than one block of the journal.
constexpr int kTrapped = JournalBlockRecords + 6000;

struct Command {
    const char* name;
    const char* script;
};
const Command kCommands[] = {
    {"parallel move", "start 0x0705\ntype 5,5"},
    {"copying move", "set CopyMode 1\nstart 0x0705\ntype 5,5\ntype 1"},
    {"rotation", "start 0x0707\nrclick 0 0\ntype 30"},
    {"mirror", "start 0x0708\npick 0 -50 0"},
    {"scaling", "start 0x0709\nrclick 0 0\ntype 2"},
    {"deletion", "start 0x0704\nkey y"},
    {"line type", "set CurrentLineType 2\npress TrapLineType"},
};

// Everything of the drawing a command may touch.
struct Snapshot {
    std::int32_t count, strings;
    std::vector<EntityHeader> headers;
    std::vector<EntityBody> bodies;
    std::vector<EntityState> states;
    explicit Snapshot(const DrawingWindow& w)
        : count(w.EntityCount), strings(w.StringCount), headers(w.EntityHeaders.begin(), w.EntityHeaders.begin() + w.EntityCount),
          bodies(w.EntityBodies.begin(), w.EntityBodies.begin() + w.EntityCount),
          states(w.EntityStates.begin(), w.EntityStates.begin() + w.EntityCount)
    {
    }
    bool operator==(const Snapshot&) const = default;
};

bool SameCounters(const UndoJournalState& a, const UndoJournalState& b)
{
    return a.UndoGroupNo == b.UndoGroupNo && a.UndoCount == b.UndoCount && a.RedoGroupNo == b.RedoGroupNo &&
           a.RedoCount == b.RedoCount;
}

ReplayOptions Capacity()
{
    ReplayOptions o;
    o.capacity = 3 * kTrapped;
    return o;
}

// A drawing with a history: the vertical line of slot 0 drawn by the line command (one undo
// group), a second line drawn and undone (one redo group), then kTrapped short lines, trapped.
struct ManyTrapped {
    ReplayFixture r{Capacity()};
    DrawingWindow& w = r.W();

    ManyTrapped()
    {
        r.Run("view 0 0 0.1\nstart 0x0100\nrclick -50 -10\nrclick -50 10\nrclick -60 -10\nrclick -60 10\nundo");
        for (int i = 0; i < kTrapped; ++i) {
            const double x = (i % 200) * 0.5, y = (i / 200) * 0.5;
            const EntitySlot s = AddLine(w, false, x, y, x + 0.3, y + 0.2);
            w.EntityStates[static_cast<std::size_t>(s)] |= StateTrapped;
        }
    }
};

TEST(ManyTrappedElements, AJournalThatFillsHalfWayLeavesDrawingAndJournalAsTheyWere)
{
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.name);
        ManyTrapped m;
        const Snapshot before(m.w);
        const UndoJournalState journal = UndoJournal();
        ASSERT_EQ(journal.UndoGroupNo, 1);
        ASSERT_EQ(journal.RedoGroupNo, 1);
        std::string out;
        {
            // The first block of the group fits, the second does not.
            FileSizeLimit full((journal.UndoCount + JournalBlockRecords) * UndoRecordSize + 40);
            out = m.r.Run(c.script);
        }
        EXPECT_NE(out.find("warning: 作業ファイル（UNDO.DAT / REDO.DAT）に書き込めません。"), std::string::npos) << out;
        EXPECT_TRUE(Snapshot(m.w) == before);
        EXPECT_TRUE(SameCounters(UndoJournal(), journal));

        // Both journals still hold their groups: redo brings back the second line, undo takes it
        // away again and then the first.
        m.r.Run("redo");
        EXPECT_FALSE(IsDeleted(m.w, 1));
        m.r.Run("undo\nundo");
        EXPECT_TRUE(IsDeleted(m.w, 1));
        EXPECT_TRUE(IsDeleted(m.w, 0));
    }
}

TEST(ManyTrappedElements, TheChangeItsUndoAndItsRedoAreEachOneRedraw)
{
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.name);
        ManyTrapped m;
        CountingCanvas canvas(1000, 700);
        m.w.canvas = &canvas;
        const Snapshot before(m.w);
        // One redraw: one background fill and a call or so for each element still there, where
        // erasing and drawing element by element would take one or two calls for each changed one.
        const auto oneRedraw = [&](const char* what) {
            EXPECT_EQ(canvas.fills, 1) << what;
            EXPECT_LT(canvas.calls, LiveCount(m.w) + 1000) << what;
            canvas.calls = canvas.fills = 0;
        };
        m.r.Run(c.script);
        oneRedraw("command");
        EXPECT_EQ(UndoJournal().UndoGroupNo, 2);
        EXPECT_EQ(UndoJournal().RedoGroupNo, 0); // a new change empties the redo journal
        const Snapshot after(m.w);
        EXPECT_FALSE(after.headers == before.headers && after.bodies == before.bodies && after.states == before.states);

        m.r.Run("undo");
        oneRedraw("undo");
        for (EntitySlot s = 0; s < before.count; ++s) {
            ASSERT_EQ(m.w.EntityHeaders[static_cast<std::size_t>(s)], before.headers[static_cast<std::size_t>(s)]) << s;
            ASSERT_EQ(m.w.EntityBodies[static_cast<std::size_t>(s)], before.bodies[static_cast<std::size_t>(s)]) << s;
            ASSERT_EQ(IsDeleted(m.w, s), s == 1) << s;
        }
        for (EntitySlot s = before.count; s < m.w.EntityCount; ++s) ASSERT_TRUE(IsDeleted(m.w, s)) << s;

        m.r.Run("redo");
        oneRedraw("redo");
        EXPECT_TRUE(Snapshot(m.w).headers == after.headers);
        EXPECT_TRUE(Snapshot(m.w).bodies == after.bodies);
        m.w.canvas = nullptr;
    }
}

} // namespace
