// Every command that records its changes element by element refuses the change whole when the
// journal cannot take its records (the undo file cannot grow): the drawing, the journal and the
// undo file are as they were, the user is told, and the history before stays usable.
#include "annotation/DimensionEntities.h"
#include "tests/drafting/DraftingTestSupport.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Everything of the drawing a command may touch but the string table (a refused text change, as an
// undone one, leaves its new text unused in the table).
struct ElementsOf {
    std::int32_t count;
    std::vector<EntityHeader> headers;
    std::vector<EntityBody> bodies;
    std::vector<EntityState> states;
    explicit ElementsOf(const DrawingWindow& w)
        : count(w.EntityCount), headers(w.EntityHeaders.begin(), w.EntityHeaders.begin() + w.EntityCount),
          bodies(w.EntityBodies.begin(), w.EntityBodies.begin() + w.EntityCount)
    {
        // The shown and highlighted bits follow the screen; the deleted bit is the drawing's.
        for (std::int32_t s = 0; s < w.EntityCount; ++s) states.push_back(w.EntityStates[static_cast<std::size_t>(s)] & StateDeleted);
    }
    bool operator==(const ElementsOf&) const = default;
};

bool SameJournalCounters(const UndoJournalState& a, const UndoJournalState& b)
{
    return a.UndoGroupNo == b.UndoGroupNo && a.UndoCount == b.UndoCount && a.RedoGroupNo == b.RedoGroupNo &&
           a.RedoCount == b.RedoCount;
}

constexpr const char* kTwoParallelLines = "add line 0 0 10 0\nadd line 0 5 10 5\n";
constexpr const char* kCrossedLines = "add line -10 0 10 0\nadd line 0 -10 0 10\n";

struct RefusedCase {
    const char* name;
    const char* setup;
    const char* script;
};
const RefusedCase kRefusedCases[] = {
    {"delete", kTwoParallelLines, "start 0x0607\npick 0 5 0"},
    {"range delete", kTwoParallelLines, "start 0x0608\nrclick -1 -1\nrclick 11 11\nkey y"},
    {"line type", kTwoParallelLines, "set CurrentLineType 2\nstart 0x0606\npick 0 5 0"},
    {"pen", kTwoParallelLines, "set CurrentPen 6\nstart 0x060c\npick 0 5 0"},
    {"trim", "add line 0 0 100 0\nadd line 30 -10 30 10\n", "start 0x0600\npick 0 20 0\npick 1 30 5"},
    {"corner", kCrossedLines, "start 0x0603\npick 0 1 0\npick 1 0 1\nrclick 3 4"},
    {"split", "add line 0 0 10 0\nadd line 5 -5 5 5\n", "start 0x0602\npick 0 2 0\npick 1 5 3"},
    {"dimension text move", "", "start 0x040c\npick 0 20 -10\nrclick 50 60"},
    {"note text", "add note 0 0 0 3.2 OLD\n", "start 0x0509\nbox-text NEW\npick 0 0 0"},
    {"note size", "add note 0 0 0 3.2 OLD\n", "set NoteTextSize 5\nstart 0x050a\npick 0 0 0"},
};

// The case's drawing (a dimension when none is given, its own undo group), and a line drawn by the
// line command after it (one undo group). The dimension editor's text edit is left out: it writes
// no undo record at all.
void PrepareRefusal(ReplayFixture& r, const RefusedCase& c)
{
    r.Run(std::string("view 0 0 1\n") + c.setup);
    if (std::string(c.setup).empty())
        AddDimensionEntity(r.W(), KindLinearDim, LinearDimensionBody({20, -10}, {0, 0}, {40, 0}, {0, 1}, 40), {"40"});
    r.Run("start 0x0100\nrclick -50 -50\nrclick -40 -50\nstart 0xFFFF");
}

TEST(RefusedChanges, EachCommandChangesNothingWhenItsRecordsCannotBeWritten)
{
    for (const RefusedCase& c : kRefusedCases) {
        SCOPED_TRACE(c.name);
        {
            // With a journal that takes the records, the script changes the drawing.
            ReplayFixture r;
            PrepareRefusal(r, c);
            const ElementsOf before(r.W());
            const std::int32_t groups = UndoJournal().UndoGroupNo;
            const std::string shown = r.Run(c.script);
            EXPECT_FALSE(ElementsOf(r.W()) == before) << "the script changes nothing: " << shown;
            EXPECT_GT(UndoJournal().UndoGroupNo, groups);
        }
        ReplayFixture r;
        PrepareRefusal(r, c);
        const EntitySlot line = r.W().EntityCount - 1;
        const ElementsOf before(r.W());
        const UndoJournalState journal = UndoJournal();
        ASSERT_GE(journal.UndoGroupNo, 1);
        const std::string undoBytes = ReadBytes(UndoJournalPath());
        std::string out;
        {
            FileSizeLimit full(static_cast<std::size_t>(journal.UndoCount) * UndoRecordSize + 40);
            out = r.Run(c.script);
        }
        EXPECT_NE(out.find("作業ファイル（UNDO.DAT / REDO.DAT）に書き込めません。"), std::string::npos) << out;
        EXPECT_NE(out.find("操作は取り消されました。"), std::string::npos) << out;
        const ElementsOf after(r.W());
        EXPECT_EQ(after.count, before.count);
        for (std::int32_t k = 0; k < std::min(after.count, before.count); ++k) {
            EXPECT_EQ(after.headers[k], before.headers[k]) << k;
            EXPECT_TRUE(after.bodies[k] == before.bodies[k]) << k;
            EXPECT_EQ(after.states[k], before.states[k]) << k;
        }
        EXPECT_TRUE(SameJournalCounters(UndoJournal(), journal));
        EXPECT_EQ(ReadBytes(UndoJournalPath()), undoBytes) << "the undo file gives the group's space back";

        // The history before is whole: undo takes the line away, redo brings it back.
        r.Run("undo");
        EXPECT_TRUE(IsDeleted(r.W(), line));
        r.Run("redo");
        EXPECT_FALSE(IsDeleted(r.W(), line));
    }
}

} // namespace
