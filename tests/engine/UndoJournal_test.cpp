// The undo journal: records laid out byte by byte in WORK/UNDO.DAT, undo and redo of added,
// deleted and changed groups, chains, the redo journal emptied by a new change, and journal files
// that cannot be written or read leaving the drawing as it was.
#include "tests/support/EngineFixture.h"
#include "tests/support/FileSizeLimit.h"

#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/JournalFile.h"
#include "platform/base/FileLocks.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/WorkFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/file.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> FileBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Everything of the drawing that undo may touch.
struct Snapshot {
    std::int32_t count;
    std::vector<EntityHeader> headers;
    std::vector<EntityBody> bodies;
    std::vector<EntityState> states;
    explicit Snapshot(const DrawingModel& m)
        : count(m.EntityCount),
          headers(m.EntityHeaders.begin(), m.EntityHeaders.begin() + m.EntityCount),
          bodies(m.EntityBodies.begin(), m.EntityBodies.begin() + m.EntityCount),
          states(m.EntityStates.begin(), m.EntityStates.begin() + m.EntityCount)
    {
    }
    bool operator==(const Snapshot&) const = default;
};

// The command in force during these tests counts its starts, so a test sees the restart after
// undo and redo.
int g_starts = 0;
void CountingCommand(DrawingWindow&, int event)
{
    if (event == EventStart) ++g_starts;
}

struct UndoTest : ::testing::Test {
    EngineFixture f;
    DrawingWindow& w = f.W();
    fs::path undoFile = ProgramFolder(Folder::Work) / "UNDO.DAT";
    fs::path redoFile = ProgramFolder(Folder::Work) / "REDO.DAT";

    UndoTest()
    {
        g_starts = 0;
        f.registrations.Command(0x0100, &CountingCommand);
        StartCommand(w, 0x0100);
    }

    EntitySlot AddRecordedLine(double x)
    {
        EntitySlot s = AddLine(w, false, x, 0, x + 10, 5);
        EXPECT_EQ(PushUndo(w, UndoAdded, s), 1);
        NextUndoGroup(w);
        return s;
    }
};

TEST_F(UndoTest, AddedLineRecordLayoutUndoAndRedo)
{
    EntitySlot s = AddRecordedLine(1.0);
    ASSERT_EQ(s, 0);
    EXPECT_TRUE(f.screen.undoEnabled);
    EXPECT_EQ(w.Modified, 1);

    // The record: group, code, three unused bytes, slot, header, the 64-byte body.
    auto b = FileBytes(undoFile);
    ASSERT_EQ(b.size(), UndoRecordSize);
    EXPECT_EQ(Le32(b, 0), 0u);
    EXPECT_EQ(b[4], 0);
    EXPECT_EQ(b[5] | b[6] | b[7], 0);
    EXPECT_EQ(Le32(b, 8), 0u);
    EXPECT_EQ(Le32(b, 12), w.EntityHeaders[0]);
    EXPECT_TRUE(std::equal(w.EntityBodies[0].bytes.begin(), w.EntityBodies[0].bytes.end(), b.begin() + 16));
    EXPECT_EQ(BodyDouble(w.EntityBodies[0], 16), 11.0); // x2 of the line, as laid out in the body

    // A second group goes to record 1 with group number 1.
    AddRecordedLine(2.0);
    b = FileBytes(undoFile);
    ASSERT_EQ(b.size(), 2 * UndoRecordSize);
    EXPECT_EQ(Le32(b, 80), 1u);
    EXPECT_EQ(Le32(b, 88), 1u);

    UndoGroup(w);
    UndoGroup(w);
    EXPECT_TRUE(IsDeleted(w, 0));
    EXPECT_TRUE(IsDeleted(w, 1));
    EXPECT_FALSE(f.screen.undoEnabled);
    EXPECT_TRUE(f.screen.redoEnabled);
    EXPECT_EQ(g_starts, 3); // the command restarted after each undo
    UndoRecord r;
    ASSERT_TRUE(ReadJournalRecord(true, 0, r));
    EXPECT_EQ(r.code, UndoDeleted);
    EXPECT_EQ(r.slot, 1); // the newest group is undone first
    EXPECT_EQ(r.group, 0);

    RedoGroup(w);
    EXPECT_FALSE(IsDeleted(w, 0));
    EXPECT_TRUE(IsDeleted(w, 1));
    EXPECT_TRUE(f.screen.undoEnabled);
    RedoGroup(w);
    EXPECT_FALSE(IsDeleted(w, 1));
    EXPECT_FALSE(f.screen.redoEnabled);
    int beeps = f.user.services.beeps;
    RedoGroup(w);
    EXPECT_EQ(f.user.services.beeps, beeps + 1);
    EXPECT_EQ(UndoJournal().UndoGroupNo, 2);
}

TEST_F(UndoTest, GroupsOfSeveralElementsAndChains)
{
    // Three lines added in one group: one undo deletes all three and writes three code-11 redo
    // records in one redo group.
    for (int i = 0; i < 3; ++i) PushUndo(w, UndoAddedMany, AddLine(w, false, i, 0, i, 9));
    NextUndoGroup(w);
    UndoGroup(w);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(IsDeleted(w, i));
    EXPECT_EQ(UndoJournal().RedoCount, 3);
    EXPECT_EQ(UndoJournal().RedoGroupNo, 1);
    for (int i = 0; i < 3; ++i) {
        UndoRecord r;
        ASSERT_TRUE(ReadJournalRecord(true, i, r));
        EXPECT_EQ(r.code, UndoDeletedMany);
        EXPECT_EQ(r.group, 0);
    }
    RedoGroup(w);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(IsDeleted(w, i));

    // A curve in three chained slots: undo of its addition deletes every slot of the chain.
    EntityHeader h = MakeHeader(KindCurve, 0, 0, 0, false);
    SetHeaderCount(h, 8);
    SetHeaderChain(h, 1);
    EntitySlot first = AppendSlot(w, h, EntityBody{});
    AppendSlot(w, h, EntityBody{});
    SetHeaderChain(h, 0);
    AppendSlot(w, h, EntityBody{});
    EntitySlot after = AddLine(w, false, 0, 0, 1, 1);
    PushUndo(w, UndoAdded, first);
    NextUndoGroup(w);
    UndoGroup(w);
    for (int s = first; s < first + 3; ++s) EXPECT_TRUE(IsDeleted(w, s)) << s;
    EXPECT_FALSE(IsDeleted(w, after));
}

// Each deleting or restoring code: what undo does to the two recorded lines, the code of the redo
// records it writes, and the code of the undo records that redo writes back.
TEST_F(UndoTest, EachCodeIsUndoneAndRedoneWithItsInverse)
{
    struct Case {
        std::uint8_t code;
        bool deletedBefore, deletedAfterUndo;
        std::uint8_t redoCode, undoCodeAfterRedo;
    };
    const Case cases[] = {
        {UndoAdded, false, true, UndoDeleted, UndoAdded},
        {UndoDeleted, true, false, UndoAdded, UndoDeleted},
        {UndoAddedMany, false, true, UndoDeletedMany, UndoAddedMany},
        {UndoDeletedMany, true, false, UndoAddedMany, UndoDeletedMany},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        ResetUndo(w);
        const bool many = c.code >= 10;
        const EntitySlot a = AddLine(w, false, 0, 0, 10, 0);
        const EntitySlot b = AddLine(w, false, 0, 1, 10, 1);
        for (EntitySlot s : {a, b}) SetDeleted(w, s, c.deletedBefore);
        PushUndo(w, c.code, a);
        if (many) PushUndo(w, c.code, b);
        NextUndoGroup(w);

        UndoGroup(w);
        EXPECT_EQ(IsDeleted(w, a), c.deletedAfterUndo);
        EXPECT_EQ(IsDeleted(w, b), many ? c.deletedAfterUndo : c.deletedBefore);
        ASSERT_EQ(UndoJournal().RedoCount, many ? 2 : 1);
        UndoRecord r;
        ASSERT_TRUE(ReadJournalRecord(true, 0, r));
        EXPECT_EQ(r.code, c.redoCode);

        RedoGroup(w);
        EXPECT_EQ(IsDeleted(w, a), c.deletedBefore);
        EXPECT_EQ(IsDeleted(w, b), c.deletedBefore);
        ASSERT_EQ(UndoJournal().UndoCount, many ? 2 : 1);
        ASSERT_TRUE(ReadJournalRecord(false, 0, r));
        EXPECT_EQ(r.code, c.undoCodeAfterRedo);
        EXPECT_EQ(UndoJournal().UndoGroupNo, 1);
    }
}

// Only curves and hatchings are chains: a line whose header carries a stray chain bit (as a
// damaged file may) is restored alone, and the deleted element after it stays deleted.
TEST_F(UndoTest, UndoWalksChainsOfCurvesAndHatchingsOnly)
{
    const EntitySlot line = AddLine(w, false, 0, 0, 10, 0);
    SetHeaderChain(w.EntityHeaders[line], 1);
    const EntitySlot next = AddLine(w, false, 0, 5, 10, 5);
    SetDeleted(w, next);
    SetDeleted(w, line);
    PushUndo(w, UndoDeleted, line);
    NextUndoGroup(w);
    UndoGroup(w);
    EXPECT_FALSE(IsDeleted(w, line));
    EXPECT_TRUE(IsDeleted(w, next));
}

TEST_F(UndoTest, ChangedElementsGetTheirBodiesBackExactly)
{
    EntitySlot s = AddLine(w, false, 0, 0, 10, 0);
    const EntityBody original = w.EntityBodies[s];
    const EntityHeader originalHeader = w.EntityHeaders[s];

    // One change in place, recorded before the change.
    PushUndo(w, UndoChanged, s);
    EntityBody changed = original;
    SetBodyDouble(changed, 16, 25.0);
    changed.bytes[63] = 0xA5; // a byte past the line's stored size counts too
    w.EntityBodies[s] = changed;
    SetHeaderPen(w.EntityHeaders[s], 7);
    NextUndoGroup(w);

    UndoGroup(w);
    EXPECT_EQ(w.EntityBodies[s], original);
    EXPECT_EQ(w.EntityHeaders[s], originalHeader);
    RedoGroup(w);
    EXPECT_EQ(w.EntityBodies[s], changed);
    EXPECT_EQ(HeaderPen(w.EntityHeaders[s]), 7);

    // The same slot changed twice within one group: undo gives back the state before the group.
    const EntityBody beforeGroup = w.EntityBodies[s];
    PushUndo(w, UndoChangedMany, s);
    SetBodyDouble(w.EntityBodies[s], 0, 1.0);
    PushUndo(w, UndoChangedMany, s);
    SetBodyDouble(w.EntityBodies[s], 0, 2.0);
    const EntityBody afterGroup = w.EntityBodies[s];
    NextUndoGroup(w);
    UndoGroup(w);
    EXPECT_EQ(w.EntityBodies[s], beforeGroup);
    RedoGroup(w);
    EXPECT_EQ(w.EntityBodies[s], afterGroup);
}

// A command that records an added and a changed element (and deletes a third) in one group: undo
// takes each record by its own code, so the changed element gets its old state back instead of
// being deleted with the new one; redo brings the group back as it was.
TEST_F(UndoTest, AMixedGroupIsUndoneAndRedoneRecordByRecord)
{
    const EntitySlot changed = AddLine(w, false, 0, 0, 10, 0);
    const EntitySlot removed = AddLine(w, false, 0, 5, 10, 5);
    const EntityBody before = w.EntityBodies[changed];

    PushUndo(w, UndoChangedMany, changed); // recorded before the change
    SetBodyDouble(w.EntityBodies[changed], 16, 30.0);
    const EntityBody after = w.EntityBodies[changed];
    const EntitySlot added = AddLine(w, false, 0, 9, 10, 9);
    PushUndo(w, UndoAddedMany, added);
    SetDeleted(w, removed);
    PushUndo(w, UndoDeletedMany, removed);
    NextUndoGroup(w);

    UndoGroup(w);
    EXPECT_FALSE(IsDeleted(w, changed)) << "the changed element is not deleted";
    EXPECT_EQ(w.EntityBodies[changed], before);
    EXPECT_TRUE(IsDeleted(w, added));
    EXPECT_FALSE(IsDeleted(w, removed));
    EXPECT_EQ(UndoJournal().UndoGroupNo, 0);
    EXPECT_EQ(UndoJournal().RedoCount, 3);
    UndoRecord r;
    ASSERT_TRUE(ReadJournalRecord(true, 0, r)); // the newest record is undone first
    EXPECT_EQ(r.code, UndoAddedMany);
    EXPECT_EQ(r.slot, removed);

    RedoGroup(w);
    EXPECT_EQ(w.EntityBodies[changed], after);
    EXPECT_FALSE(IsDeleted(w, changed));
    EXPECT_FALSE(IsDeleted(w, added));
    EXPECT_TRUE(IsDeleted(w, removed));
    EXPECT_EQ(UndoJournal().UndoGroupNo, 1);

    UndoGroup(w); // and once more, from the records the redo wrote
    EXPECT_EQ(w.EntityBodies[changed], before);
    EXPECT_TRUE(IsDeleted(w, added));
    EXPECT_FALSE(IsDeleted(w, removed));
}

// A group far larger than one read or write of the journal: 3000 changes of ten lines, each
// recording a body marked with its number, after a group of one record that must stay untouched.
TEST_F(UndoTest, AGroupOfThousandsOfRecordsIsUndoneAndRedoneWhole)
{
    constexpr int kLines = 10, kRecords = 3000;
    for (int i = 0; i < kLines; ++i) AddLine(w, false, 0, i, 10, i);
    PushUndo(w, UndoChanged, 0);
    NextUndoGroup(w);
    auto marked = [](int i) {
        EntityBody b;
        SetBodyInt32(b, 60, i);
        return b;
    };
    for (int i = 0; i < kRecords; ++i)
        PushUndoValues(w, UndoChangedMany, i % kLines, w.EntityHeaders[i % kLines], marked(i));
    NextUndoGroup(w);
    const Snapshot before(w);

    UndoGroup(w);
    // Newest record first, so each line ends with the body of its oldest record.
    for (int s = 0; s < kLines; ++s) EXPECT_EQ(w.EntityBodies[s], marked(s)) << s;
    ASSERT_EQ(UndoJournal().UndoCount, 1);
    ASSERT_EQ(UndoJournal().RedoCount, kRecords);
    UndoRecord r;
    ASSERT_TRUE(ReadJournalRecord(true, kRecords - 1, r));
    EXPECT_EQ(r.slot, 0);
    EXPECT_EQ(r.body, marked(kLines)); // what line 0 held when its oldest record was applied

    RedoGroup(w);
    EXPECT_TRUE(Snapshot(w) == before);
    EXPECT_EQ(UndoJournal().UndoCount, 1 + kRecords);
    EXPECT_EQ(UndoJournal().RedoCount, 0);
    UndoGroup(w);
    UndoGroup(w);
    EXPECT_EQ(UndoJournal().UndoGroupNo, 0);
    EXPECT_EQ(w.EntityBodies[0], before.bodies[0]); // the first group's record held line 0 as it was
}

TEST_F(UndoTest, ANewChangeEmptiesTheRedoJournal)
{
    AddRecordedLine(0);
    UndoGroup(w);
    ASSERT_TRUE(f.screen.redoEnabled);
    AddRecordedLine(20); // a new change after the undo
    EXPECT_FALSE(f.screen.redoEnabled);
    int beeps = f.user.services.beeps;
    RedoGroup(w); // nothing to redo: the stale deletion is not replayed over the new line
    EXPECT_EQ(f.user.services.beeps, beeps + 1);
    EXPECT_TRUE(IsDeleted(w, 0));
    EXPECT_FALSE(IsDeleted(w, 1));

    // A group closed without records does not block older groups.
    NextUndoGroup(w);
    UndoGroup(w);
    EXPECT_TRUE(IsDeleted(w, 1));

    // ResetUndo (another window activated) empties both journals.
    AddRecordedLine(40);
    ResetUndo(w);
    EXPECT_FALSE(f.screen.undoEnabled);
    beeps = f.user.services.beeps;
    UndoGroup(w);
    EXPECT_EQ(f.user.services.beeps, beeps + 1);
    EXPECT_FALSE(IsDeleted(w, 2));
}

TEST_F(UndoTest, AJournalThatCannotBeWrittenLeavesTheDrawingAsItIs)
{
    // The WORK folder cannot hold files (its path runs through a plain file).
    fs::path blocker = f.home.Root() / "blocker";
    std::ofstream(blocker) << "x";
    EXPECT_FALSE(OpenUndoJournal(blocker / "WORK"));

    AddLine(w, false, -5, 0, 5, 0); // drawn before
    const Snapshot before(w);
    EntitySlot s = AddLine(w, false, 0, 0, 10, 0);
    AddLine(w, false, 5, 5, 10, 10);
    EXPECT_EQ(PushUndo(w, UndoAddedMany, s), 1);
    EXPECT_EQ(PushUndo(w, UndoAddedMany, s + 1), 1);
    NextUndoGroup(w);
    ASSERT_EQ(f.user.services.messages.size(), 1u); // warned once for the whole group
    EXPECT_EQ(f.user.services.messages[0].caption, Settings().MessageCaption);
    EXPECT_FALSE(f.screen.undoEnabled);
    EXPECT_TRUE(Snapshot(w) == before) << "the lines that could not be recorded are taken back";
    UndoGroup(w);
    EXPECT_TRUE(Snapshot(w) == before);
    EXPECT_EQ(UndoJournal().UndoCount, 0);
}

// A group whose records the undo file cannot take: a change, a deletion, an addition and the
// changed element changed again. The group's end takes it all back (the added line goes from the
// end of the store), reports it, and leaves both journals and the undo file as they were.
TEST_F(UndoTest, AGroupThatCannotBeWrittenIsTakenBackWhole)
{
    const EntitySlot a = AddRecordedLine(0), b = AddRecordedLine(20);
    AddRecordedLine(40);
    UndoGroup(w); // the redo journal holds a group
    const Snapshot before(w);
    const UndoJournalState journal = UndoJournal();
    auto undoBytes = FileBytes(undoFile);
    const auto redoBytes = FileBytes(redoFile);
    const int redraws = f.screen.redraws;
    {
        FileSizeLimit full(static_cast<std::size_t>(journal.UndoCount) * UndoRecordSize + 40);
        PushUndo(w, UndoChanged, a);
        SetBodyDouble(w.EntityBodies[static_cast<std::size_t>(a)], 0, 99);
        PushUndo(w, UndoDeleted, b);
        SetDeleted(w, b);
        PushUndo(w, UndoAdded, AddLine(w, false, 1, 1, 2, 2));
        PushUndo(w, UndoChanged, a);
        SetBodyDouble(w.EntityBodies[static_cast<std::size_t>(a)], 0, 77);
        NextUndoGroup(w);
    }
    EXPECT_TRUE(Snapshot(w) == before);
    ASSERT_EQ(f.user.services.messages.size(), 1u);
    EXPECT_NE(f.user.services.messages[0].text.find("操作は取り消されました。"), std::string::npos);
    EXPECT_GT(f.screen.redraws, redraws);
    EXPECT_EQ(UndoJournal().UndoGroupNo, journal.UndoGroupNo);
    EXPECT_EQ(UndoJournal().UndoCount, journal.UndoCount);
    EXPECT_EQ(UndoJournal().RedoGroupNo, journal.RedoGroupNo);
    // The undo file is cut to the records in force (the undone group's record went with the rest).
    undoBytes.resize(static_cast<std::size_t>(journal.UndoCount) * UndoRecordSize);
    EXPECT_EQ(FileBytes(undoFile), undoBytes);
    EXPECT_EQ(FileBytes(redoFile), redoBytes);
    RedoGroup(w);
    EXPECT_FALSE(IsDeleted(w, 2));
}

// A group of more than one block whose second block cannot be written: the first block is read
// back from the file to take the group back, and the file is cut to where the group began.
TEST_F(UndoTest, ALargeGroupThatFailsAfterItsFirstBlockIsTakenBackAndGivesItsSpaceBack)
{
    constexpr int kRecords = JournalBlockRecords + 500;
    for (int i = 0; i < 10; ++i) AddLine(w, false, i, 0, i, 5);
    AddRecordedLine(-10);
    const Snapshot before(w);
    {
        FileSizeLimit full((1 + JournalBlockRecords) * UndoRecordSize + 40);
        for (int i = 0; i < kRecords; ++i) {
            // Each line changed again and again, the last ones deleted too.
            PushUndo(w, UndoChangedMany, i % 10);
            SetBodyDouble(w.EntityBodies[static_cast<std::size_t>(i % 10)], 0, i);
            if (i >= kRecords - 3) {
                PushUndo(w, UndoDeletedMany, i % 10);
                SetDeleted(w, i % 10);
            }
        }
        NextUndoGroup(w);
    }
    EXPECT_TRUE(Snapshot(w) == before);
    EXPECT_EQ(f.user.services.messages.size(), 1u);
    EXPECT_EQ(UndoJournal().UndoCount, 1);
    EXPECT_EQ(fs::file_size(undoFile), UndoRecordSize);
    AddRecordedLine(30); // the next group is written where the dropped one began
    EXPECT_EQ(fs::file_size(undoFile), 2 * UndoRecordSize);
}

// The journal files are left empty when the journal closes (the program ends), and an emptied
// journal gives the space back at once.
TEST_F(UndoTest, TheFilesAreEmptiedWhenTheJournalClosesOrIsEmptied)
{
    AddRecordedLine(0);
    AddRecordedLine(20);
    UndoGroup(w);
    EXPECT_EQ(fs::file_size(undoFile), 2 * UndoRecordSize);
    EXPECT_EQ(fs::file_size(redoFile), UndoRecordSize);
    ResetUndo(w);
    EXPECT_EQ(fs::file_size(undoFile), 0u);
    EXPECT_EQ(fs::file_size(redoFile), 0u);
    AddRecordedLine(40);
    UndoGroup(w);
    CloseUndoJournal();
    EXPECT_EQ(fs::file_size(undoFile), 0u);
    EXPECT_EQ(fs::file_size(redoFile), 0u);
}

TEST_F(UndoTest, AShortReadAbandonsTheUndo)
{
    AddRecordedLine(0);
    PushUndo(w, UndoAddedMany, AddLine(w, false, 0, 1, 9, 1));
    PushUndo(w, UndoAddedMany, AddLine(w, false, 0, 2, 9, 2));
    NextUndoGroup(w);
    const Snapshot before(w);
    fs::resize_file(undoFile, UndoRecordSize + 40); // the last group's records are cut short
    int beeps = f.user.services.beeps;
    UndoGroup(w);
    EXPECT_EQ(f.user.services.beeps, beeps + 1);
    EXPECT_TRUE(Snapshot(w) == before);
    EXPECT_EQ(UndoJournal().UndoCount, 3);
    EXPECT_EQ(UndoJournal().RedoCount, 0);
}

TEST_F(UndoTest, ARedoJournalThatFailsEmptiesTheJournalButTheUndoIsDone)
{
    AddRecordedLine(0);
    AddRecordedLine(20);
    {
        // The redo journal takes no whole record (the disk is full).
        FileSizeLimit full(40);
        UndoGroup(w);
    }
    EXPECT_TRUE(IsDeleted(w, 1));
    EXPECT_EQ(f.user.services.messages.size(), 1u);
    EXPECT_EQ(UndoJournal().UndoGroupNo, 0);
    EXPECT_EQ(UndoJournal().UndoCount, 0);
    EXPECT_FALSE(f.screen.undoEnabled);
    EXPECT_FALSE(f.screen.redoEnabled);
    int beeps = f.user.services.beeps;
    UndoGroup(w); // the journal is empty now: the first line stays
    EXPECT_EQ(f.user.services.beeps, beeps + 1);
    EXPECT_FALSE(IsDeleted(w, 0));
}

// A group larger than one block, whose second block cannot be written (the disk is full after
// the first): the group is dropped whole with one warning, the groups before it stay, and the
// next group is recorded where the dropped one began.
TEST_F(UndoTest, AGroupWhoseWriteFailsHalfWayIsDroppedWhole)
{
    constexpr int kRecords = JournalBlockRecords + 500;
    const EntitySlot first = AddRecordedLine(0);
    for (int i = 0; i < 10; ++i) AddLine(w, false, i, 1, i, 9);
    const auto before = FileBytes(undoFile);
    {
        FileSizeLimit full((1 + JournalBlockRecords) * UndoRecordSize + 40);
        for (int i = 0; i < kRecords; ++i) PushUndoValues(w, UndoChangedMany, 1 + i % 10, 0, EntityBody{});
        NextUndoGroup(w);
    }
    EXPECT_EQ(f.user.services.messages.size(), 1u);
    EXPECT_EQ(UndoJournal().UndoGroupNo, 1);
    EXPECT_EQ(UndoJournal().UndoCount, 1);
    EXPECT_TRUE(f.screen.undoEnabled);
    const auto after = FileBytes(undoFile);
    ASSERT_GE(after.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())); // the first group's record is intact

    AddRecordedLine(20); // recorded as record 1
    EXPECT_EQ(UndoJournal().UndoCount, 2);
    UndoGroup(w);
    UndoGroup(w);
    EXPECT_TRUE(IsDeleted(w, first));
    EXPECT_TRUE(IsDeleted(w, w.EntityCount - 1));
    EXPECT_EQ(UndoJournal().UndoGroupNo, 0);
}

// Another program holds this data root's WORK folder (a second instance, a zrcmd run, a program in
// another container): this one takes the first free number and keeps its journal in files of that
// number, never touches the files of a number another program holds, and removes its own at the
// end. Files of a number nobody holds were left by a program that ended: removed as the number is
// taken.
TEST_F(UndoTest, AJournalHeldByAnotherProgramIsLeftAlone)
{
    const fs::path work = undoFile.parent_path();
    CloseUndoJournal();
    ReleaseWorkFolder();
    std::ofstream(undoFile, std::ios::binary) << std::string(UndoRecordSize, 'x');
    const fs::path abandoned = work / "REDO.1.DAT", held = work / "UNDO.2.DAT";
    std::ofstream(abandoned) << "y";
    std::ofstream(held) << "z";
    // The other program's claims: the folder's, and number 2's.
    const int otherClaim = ::open((work / "ZRCAD.LCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const int otherNumber = ::open((work / "ZRCAD.2.LCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(TryLockFile(otherClaim), FileLock::Taken);
    ASSERT_EQ(TryLockFile(otherNumber), FileLock::Taken);

    ASSERT_TRUE(OpenUndoJournal(work));
    EXPECT_EQ(UndoJournalPath(), work / "UNDO.1.DAT");
    EXPECT_EQ(fs::file_size(abandoned), 0u) << "left by a program that ended: taken over empty";
    EXPECT_TRUE(fs::exists(held));

    const EntitySlot s = AddRecordedLine(0);
    AddRecordedLine(20);
    UndoGroup(w);
    RedoGroup(w);
    RedoGroup(w);
    UndoGroup(w);
    UndoGroup(w);
    EXPECT_TRUE(IsDeleted(w, s));
    EXPECT_EQ(FileBytes(undoFile), std::vector<std::uint8_t>(UndoRecordSize, 'x'));

    CloseUndoJournal();
    ReleaseWorkFolder();
    EXPECT_FALSE(fs::exists(work / "UNDO.1.DAT"));
    EXPECT_FALSE(fs::exists(work / "REDO.1.DAT"));
    EXPECT_TRUE(fs::exists(undoFile));
    EXPECT_TRUE(fs::exists(held));
    ::close(otherClaim);
    ::close(otherNumber);

    // Released, the shared files are this program's again.
    ASSERT_TRUE(OpenUndoJournal(work));
    EXPECT_EQ(UndoJournalPath(), undoFile);
    EXPECT_EQ(fs::file_size(undoFile), 0u);
}

} // namespace
