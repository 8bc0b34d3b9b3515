#include "model/UndoJournal.h"

#include "core/Messages.h"
#include "model/EntityStore.h"
#include "model/JournalFile.h"
#include "platform/base/LittleEndian.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/UserServices.h"
#include "platform/base/WorkFiles.h"

#include <algorithm>
#include <climits>
#include <unistd.h>

namespace {

constexpr const char* kJournalWriteFailed =
    "作業ファイル（UNDO.DAT / REDO.DAT）に書き込めません。\n元に戻す記録を消去しました。";
constexpr const char* kChangeRefused =
    "作業ファイル（UNDO.DAT / REDO.DAT）に書き込めません。\n操作は取り消されました。";

struct JournalFiles {
    JournalFile undo, redo;
    std::filesystem::path undoPath, redoPath;
    bool own = false; // files of this process alone (another holds the shared ones): removed at the end
    UndoJournalState s;
    std::int32_t groupStart = 0; // UndoCount when the group being recorded began
    bool poisoned = false;       // a write of the group being recorded failed: it is taken back at its end
    bool warned = false;         // the failure was reported; quiet until a group is written again
    // The records of a failed group that the file does not hold (the block whose write failed and
    // every record after it, oldest first); the file holds its records groupStart .. writtenEnd - 1.
    std::vector<std::uint8_t> unwritten;
    std::int32_t writtenEnd = 0;
    bool closeAtStepEnd = false; // a command's step asked to close the group: done when the step ends
};

JournalFiles g_journal;
UndoHooks g_hooks;

bool ScriptRunning() { return g_hooks.ScriptRunning && g_hooks.ScriptRunning(); }
void SetUndoButton(bool on)
{
    if (g_hooks.SetUndoButton) g_hooks.SetUndoButton(on);
}
void SetRedoButton(bool on)
{
    if (g_hooks.SetRedoButton) g_hooks.SetRedoButton(on);
}

void Warn()
{
    if (g_journal.warned) return;
    g_journal.warned = true;
    ShowWarning(kJournalWriteFailed);
}

// A change that was not carried out is reported every time.
void WarnRefused()
{
    g_journal.warned = true;
    ShowWarning(kChangeRefused);
}

void EmptyRedo()
{
    g_journal.redo.Drop();
    g_journal.redo.Truncate(0);
    g_journal.s.RedoCount = 0;
    g_journal.s.RedoGroupNo = 0;
    SetRedoButton(false);
}

void ForgetFailedGroup()
{
    g_journal.unwritten.clear();
    g_journal.unwritten.shrink_to_fit();
    g_journal.writtenEnd = 0;
    g_journal.poisoned = false;
}

void EmptyJournal()
{
    g_journal.undo.Drop();
    g_journal.redo.Drop();
    g_journal.undo.Truncate(0);
    g_journal.redo.Truncate(0);
    g_journal.s = UndoJournalState{};
    g_journal.groupStart = 0;
    g_journal.closeAtStepEnd = false;
    ForgetFailedGroup();
    SetUndoButton(false);
    SetRedoButton(false);
}

// The group being recorded is dropped: the journal is as it was before the group, and the file
// gives back the space the group took.
void DropGroup()
{
    g_journal.undo.Drop();
    g_journal.s.UndoCount = g_journal.groupStart;
    g_journal.undo.Truncate(g_journal.groupStart);
    if (g_journal.s.UndoGroupNo == 0) SetUndoButton(false);
}


// A write of the group being recorded failed: what the file does not hold of it is kept (with
// `record` when it could not even be gathered), and every later record of the group is kept
// beside it, so that the group's end can take the whole change back.
void GroupFailed(const UndoRecord* record)
{
    JournalFiles& j = g_journal;
    const std::vector<std::uint8_t>& gathered = j.undo.Gathered();
    j.writtenEnd = gathered.empty() ? j.s.UndoCount : j.undo.GatheredAt();
    j.unwritten.assign(gathered.begin(), gathered.end());
    if (record) {
        const std::size_t end = j.unwritten.size();
        j.unwritten.resize(end + UndoRecordSize);
        EncodeUndoRecordInto(*record, j.unwritten.data() + end);
    }
    j.undo.Drop();
    j.s.UndoCount = j.groupStart;
    j.poisoned = true;
}

bool InStore(const DrawingModel& m, EntitySlot slot)
{
    return slot >= 0 && slot < m.EntityCount && static_cast<std::size_t>(slot) < m.EntityHeaders.size() &&
           static_cast<std::size_t>(slot) < m.EntityBodies.size() && static_cast<std::size_t>(slot) < m.EntityStates.size();
}

void Erase(DrawingModel& m, EntitySlot s)
{
    if (g_hooks.EraseEntity) g_hooks.EraseEntity(m, s);
}
void Draw(DrawingModel& m, EntitySlot s)
{
    if (g_hooks.DrawEntity) g_hooks.DrawEntity(m, s);
}

// Gathers a record of the group being recorded; false when the journal cannot take it.
bool AddToGroup(std::uint8_t code, EntitySlot slot, EntityHeader header, const EntityBody& body)
{
    JournalFiles& j = g_journal;
    if (j.s.UndoCount == INT32_MAX || !j.undo.Add(j.s.UndoCount, UndoRecord{j.s.UndoGroupNo, code, slot, header, body}))
        return false;
    ++j.s.UndoCount;
    return true;
}

// A command's record, taken before or as the command changes the element. When the journal
// cannot take it, the command goes on, but its whole group is taken back from the drawing at the
// group's end (TakeBackFailedGroup).
int PushCommandRecord(DrawingModel& m, int code, EntitySlot slot, EntityHeader header, const EntityBody& body,
                      bool enableButton)
{
    if (!InStore(m, slot)) return 0;
    JournalFiles& j = g_journal;
    const UndoRecord record{j.s.UndoGroupNo, static_cast<std::uint8_t>(code), slot, header, body};
    if (j.poisoned) {
        const std::size_t end = j.unwritten.size();
        j.unwritten.resize(end + UndoRecordSize);
        EncodeUndoRecordInto(record, j.unwritten.data() + end);
        return 1;
    }
    if (j.s.UndoCount == INT32_MAX) {
        GroupFailed(&record);
        return 1;
    }
    if (!AddToGroup(record.code, slot, header, body)) {
        GroupFailed(nullptr);
        return 1;
    }
    if (enableButton && !ScriptRunning()) SetUndoButton(true);
    return 1;
}

// Sets or clears the deleted bit of the element that starts at s: every slot of a curve's or
// hatching's chain, the one slot of any other kind (stray chain bits of a damaged file must not
// carry the change over to the elements after it).
void SetElementDeleted(DrawingModel& m, EntitySlot s, bool deleted)
{
    const std::uint8_t kind = HeaderKind(m.EntityHeaders[static_cast<std::size_t>(s)]);
    if (IsChainKind(kind))
        SetChainDeleted(m, s, deleted);
    else
        SetDeleted(m, s, deleted);
}

bool KnownCode(std::uint8_t c) { return c == 0 || c == 1 || c == 2 || c == 10 || c == 11 || c == 12; }

// Takes a failed group back from drawing m, newest record first (so that a slot changed twice ends
// in its oldest state), as an undo would; the slots it added at the end of the store go again.
// The group is dropped, so drawing and journal are as they were before it; the page is redrawn
// and the refusal reported.
void TakeBackFailedGroup(DrawingModel& m)
{
    JournalFiles& j = g_journal;
    std::vector<EntitySlot> added;
    const auto revert = [&](const std::uint8_t* bytes) {
        const UndoRecord r = DecodeUndoRecord(bytes);
        if (!InStore(m, r.slot) || !KnownCode(r.code)) return;
        const auto s = static_cast<std::size_t>(r.slot);
        switch (r.code % 10) {
        case 0:
            SetElementDeleted(m, r.slot, true);
            added.push_back(r.slot);
            break;
        case 1: SetElementDeleted(m, r.slot, false); break;
        default:
            m.EntityHeaders[s] = r.header;
            m.EntityBodies[s] = r.body;
            break;
        }
    };
    for (std::size_t end = j.unwritten.size(); end >= UndoRecordSize; end -= UndoRecordSize)
        revert(j.unwritten.data() + end - UndoRecordSize);
    if (j.writtenEnd > j.groupStart) {
        std::int32_t left = j.writtenEnd - j.groupStart, first = 0;
        j.undo.WalkNewestGroup(j.writtenEnd, j.s.UndoGroupNo, [&](const std::uint8_t* bytes) {
            if (left-- > 0) revert(bytes);
        }, first);
    }
    // The slots the group added, with the rest of their chains, are taken off the end of the store.
    if (!added.empty()) {
        const EntitySlot floor = *std::min_element(added.begin(), added.end());
        std::vector<bool> made(static_cast<std::size_t>(m.EntityCount - floor), false);
        for (const EntitySlot a : added) {
            const EntitySlot last =
                IsChainKind(HeaderKind(m.EntityHeaders[static_cast<std::size_t>(a)])) ? ChainLast(m, a) : a;
            for (EntitySlot t = a; t <= last && t < m.EntityCount; ++t) made[static_cast<std::size_t>(t - floor)] = true;
        }
        while (m.EntityCount > floor && made[static_cast<std::size_t>(m.EntityCount - 1 - floor)] &&
               IsDeleted(m, m.EntityCount - 1))
            --m.EntityCount;
    }
    ForgetFailedGroup();
    DropGroup();
    if (g_hooks.RedrawPage) g_hooks.RedrawPage(m);
    WarnRefused();
}

// Writes the group being recorded and closes it when it holds records, so that undo and redo act
// on whole groups; a group written after an undo starts a new branch of history, so the redo
// journal is emptied (redoing stale records over newer edits would destroy them). False when the
// group cannot be written whole: it waits to be taken back (SettleRefusedChange), with every record
// after it.
bool CommitGroup()
{
    JournalFiles& j = g_journal;
    if (j.poisoned) return false;
    if (!j.undo.Flush()) {
        GroupFailed(nullptr);
        return false;
    }
    if (j.s.UndoCount > j.groupStart) {
        ++j.s.UndoGroupNo;
        j.warned = false;
        if (j.s.RedoCount > 0 || j.s.RedoGroupNo > 0) EmptyRedo();
    }
    j.groupStart = j.s.UndoCount;
    return true;
}

// The newest complete group of the undo (redo = false) or redo journal.
struct NewestGroup {
    const JournalFile& file;
    std::int32_t count;  // the journal's records
    std::int32_t number; // the group's number
    std::int32_t first;  // the index of its first record (count: none)
};

// Finds the newest group and checks every record of it; false when a record cannot be read,
// names no slot of the store or carries an unknown code.
bool CheckNewestGroup(const DrawingModel& m, NewestGroup& g)
{
    bool valid = true;
    return g.file.WalkNewestGroup(g.count, g.number,
                                  [&](const std::uint8_t* bytes) {
                                      valid = valid && InStore(m, LoadLittleEndian<std::int32_t>(bytes + 8)) &&
                                              KnownCode(bytes[4]);
                                  },
                                  g.first) &&
           valid;
}

NewestGroup GroupOf(bool redo)
{
    const JournalFiles& j = g_journal;
    return NewestGroup{redo ? j.redo : j.undo, redo ? j.s.RedoCount : j.s.UndoCount,
                       (redo ? j.s.RedoGroupNo : j.s.UndoGroupNo) - 1, 0};
}

// The inverse records that an undo or redo writes to the other journal, after the records it
// holds, in blocks. A failed write empties the journal (reported) and nothing more is written.
class InverseRecords {
public:
    InverseRecords(JournalFile& file, std::int32_t count, std::int32_t group) : file_(file), count_(count), group_(group) {}

    // Adds one record; false when a write has failed.
    bool Add(std::uint8_t code, EntitySlot slot, EntityHeader header, const EntityBody& body)
    {
        if (failed_) return false;
        if (static_cast<std::int64_t>(count_) + added_ >= INT32_MAX ||
            !file_.Add(count_ + added_, UndoRecord{group_, code, slot, header, body}))
            return Fail();
        ++added_;
        return true;
    }
    // Writes the rest; the journal's new count, or -1 when a write has failed.
    std::int32_t Finish()
    {
        if (failed_ || !file_.Flush()) {
            Fail();
            return -1;
        }
        return count_ + added_;
    }

private:
    bool Fail()
    {
        if (!failed_) {
            failed_ = true;
            EmptyJournal();
            Warn();
        }
        return false;
    }

    JournalFile& file_;
    std::int32_t count_, group_;
    std::int32_t added_ = 0;
    bool failed_ = false;
};

// Applies the newest group's records to the drawing (newest first, so a slot changed twice ends
// in its oldest state) and records each inverse. Each record is taken by its own code, so that a
// group holding added and changed elements together gives every element back its own state. A
// group of many records is shown by one redraw of the page, the others by painting over what
// their elements covered once they are all applied. Returns whether any inverse was
// written; `applied` receives the index of the oldest record applied (g.first unless a read
// failed on the way).
bool ApplyGroup(DrawingModel& m, const NewestGroup& g, InverseRecords& inverse, std::int32_t& applied)
{
    const bool whole = RedrawsWholePage(m, static_cast<std::int64_t>(g.count) - g.first);
    const auto erase = [&](EntitySlot s) {
        if (!whole) Erase(m, s);
    };
    const auto draw = [&](EntitySlot s) {
        if (!whole) Draw(m, s);
    };
    bool written = false;
    if (!whole && g_hooks.BeginErasing) g_hooks.BeginErasing(m);
    g.file.WalkNewestGroup(g.count, g.number, [&](const std::uint8_t* bytes) {
        const UndoRecord r = DecodeUndoRecord(bytes);
        const EntitySlot s = r.slot;
        const bool many = r.code >= 10;
        const EntityHeader nowHeader = m.EntityHeaders[s];
        const EntityBody nowBody = m.EntityBodies[s];
        switch (r.code % 10) {
        case 0: // added: delete it again
            written |= inverse.Add(static_cast<std::uint8_t>(many ? 11 : 1), s, nowHeader, nowBody);
            SetElementDeleted(m, s, true);
            erase(s);
            break;
        case 1: // deleted: bring it back
            written |= inverse.Add(static_cast<std::uint8_t>(many ? 10 : 0), s, nowHeader, nowBody);
            SetElementDeleted(m, s, false);
            draw(s);
            break;
        default: // changed: swap in the recorded state
            written |= inverse.Add(r.code, s, nowHeader, nowBody);
            erase(s);
            m.EntityHeaders[s] = r.header;
            m.EntityBodies[s] = r.body;
            draw(s);
            break;
        }
    }, applied);
    if (!whole && g_hooks.EndErasing) g_hooks.EndErasing(m);
    if (whole && g_hooks.RedrawPage) g_hooks.RedrawPage(m);
    return written;
}

void AfterUndoOrRedo(DrawingModel& m)
{
    if (g_hooks.MarkModified) g_hooks.MarkModified(m);
    if (g_hooks.RestartCommand) g_hooks.RestartCommand(m);
}

JournalOpen OpenPair(const std::filesystem::path& undoPath, const std::filesystem::path& redoPath, bool own)
{
    CloseUndoJournal();
    JournalOpen result = g_journal.undo.Open(undoPath);
    if (result == JournalOpen::Opened) result = g_journal.redo.Open(redoPath);
    if (result == JournalOpen::Locked) {
        g_journal.undo.Close();
        g_journal.redo.Close();
        return result;
    }
    g_journal.undoPath = undoPath;
    g_journal.redoPath = redoPath;
    g_journal.own = own;
    return result;
}

} // namespace

void EncodeUndoRecordInto(const UndoRecord& r, std::uint8_t* b)
{
    StoreLittleEndian(&b[0], r.group);
    b[4] = r.code;
    b[5] = b[6] = b[7] = 0;
    StoreLittleEndian(&b[8], r.slot);
    StoreLittleEndian(&b[12], r.header);
    for (std::size_t i = 0; i < 64; ++i) b[16 + i] = r.body.bytes[i];
}

std::array<std::uint8_t, UndoRecordSize> EncodeUndoRecord(const UndoRecord& r)
{
    std::array<std::uint8_t, UndoRecordSize> b;
    EncodeUndoRecordInto(r, b.data());
    return b;
}

UndoRecord DecodeUndoRecord(const std::uint8_t* b)
{
    UndoRecord r;
    r.group = LoadLittleEndian<std::int32_t>(&b[0]);
    r.code = b[4];
    r.slot = LoadLittleEndian<std::int32_t>(&b[8]);
    r.header = LoadLittleEndian<std::uint32_t>(&b[12]);
    for (std::size_t i = 0; i < 64; ++i) r.body.bytes[i] = b[16 + i];
    return r;
}

const UndoJournalState& UndoJournal() { return g_journal.s; }
UndoHooks& UndoJournalHooks() { return g_hooks; }

bool OpenUndoJournal() { return OpenUndoJournal(ProgramFolder(Folder::Work)); }

bool OpenUndoJournal(const std::filesystem::path& workFolder)
{
    std::error_code ec;
    std::filesystem::create_directories(workFolder, ec);
    // The program's own journal: the shared names while it holds the folder's claim, else the
    // files of its number, which no other program uses while it runs.
    const std::filesystem::path undo = WorkFilePath(workFolder, "UNDO.DAT"), redo = WorkFilePath(workFolder, "REDO.DAT");
    if (undo.empty() || redo.empty()) {
        CloseUndoJournal(); // no journal at all, rather than the one of the folder used before
        return false;
    }
    return OpenPair(undo, redo, WorkFileNumber() > 0) == JournalOpen::Opened;
}

const std::filesystem::path& UndoJournalPath() { return g_journal.undoPath; }

void CloseUndoJournal()
{
    // The shared files stay, empty: they give their space back as the program ends.
    g_journal.undo.Truncate(0);
    g_journal.redo.Truncate(0);
    g_journal.undo.Close();
    g_journal.redo.Close();
    if (g_journal.own) {
        std::error_code ec;
        std::filesystem::remove(g_journal.undoPath, ec);
        std::filesystem::remove(g_journal.redoPath, ec);
    }
    g_journal.undoPath.clear();
    g_journal.redoPath.clear();
    g_journal.own = false;
    g_journal.s = UndoJournalState{};
    g_journal.groupStart = 0;
    ForgetFailedGroup();
    g_journal.warned = false;
}

void ResetUndo(DrawingModel&) { EmptyJournal(); }

int g_commandSteps = 0; // command steps running (CommandStepScope)

CommandStepScope::CommandStepScope() { ++g_commandSteps; }
CommandStepScope::~CommandStepScope() { --g_commandSteps; }
bool CommandStepScope::Active() { return g_commandSteps > 0; }

void NextUndoGroup(DrawingModel& window)
{
    if (CommandStepScope::Active()) {
        g_journal.closeAtStepEnd = true; // one event's changes are one undo step (EndCommandStep)
        return;
    }
    if (CommitGroup()) {
        if (g_hooks.MarkModified) g_hooks.MarkModified(window);
    } else if (!CommandStepScope::Active()) {
        SettleRefusedChange(window);
    }
}

void EndCommandStep(DrawingModel& window)
{
    if (CommandStepScope::Active()) return;
    if (g_journal.closeAtStepEnd) {
        g_journal.closeAtStepEnd = false;
        NextUndoGroup(window);
    }
    SettleRefusedChange(window);
}

void SettleRefusedChange(DrawingModel& window)
{
    if (!g_journal.poisoned) return;
    TakeBackFailedGroup(window);
    g_journal.groupStart = g_journal.s.UndoCount;
}

int PushUndo(DrawingModel& window, int code, EntitySlot slot)
{
    if (!InStore(window, slot)) return 0;
    return PushCommandRecord(window, code, slot, window.EntityHeaders[slot], window.EntityBodies[slot], true);
}

int PushUndoValues(DrawingModel& window, int code, EntitySlot slot, EntityHeader header, const EntityBody& body)
{
    return PushCommandRecord(window, code, slot, header, body, false);
}

int PushRedo(DrawingModel& window, int code, EntitySlot slot)
{
    if (!InStore(window, slot)) return 0;
    InverseRecords redo(g_journal.redo, g_journal.s.RedoCount, g_journal.s.RedoGroupNo);
    redo.Add(static_cast<std::uint8_t>(code), slot, window.EntityHeaders[slot], window.EntityBodies[slot]);
    const std::int32_t count = redo.Finish();
    if (count < 0) return 1;
    g_journal.s.RedoCount = count;
    if (!ScriptRunning()) SetRedoButton(true);
    return 1;
}

UndoGroupWriter::UndoGroupWriter(DrawingModel& window) : window_(window)
{
    // After a refused group nothing more of the command is recorded: this change is refused too.
    failed_ = !CommitGroup();
}

UndoGroupWriter::~UndoGroupWriter()
{
    if (!done_) DropGroup();
}

void UndoGroupWriter::Push(int code, EntitySlot slot)
{
    if (failed_ || !InStore(window_, slot)) return;
    failed_ = !AddToGroup(static_cast<std::uint8_t>(code), slot, window_.EntityHeaders[static_cast<std::size_t>(slot)],
                          window_.EntityBodies[static_cast<std::size_t>(slot)]);
    if (!failed_) ++records_;
}

bool UndoGroupWriter::Commit()
{
    done_ = true;
    if (failed_ || !g_journal.undo.Flush()) {
        DropGroup();
        WarnRefused(); // the command is not carried out
        return false;
    }
    if (records_ == 0) return true;
    if (g_journal.s.RedoCount > 0 || g_journal.s.RedoGroupNo > 0) EmptyRedo();
    if (!ScriptRunning()) SetUndoButton(true);
    NextUndoGroup(window_);
    return true;
}

namespace {

// Takes the newest group of one journal back (the undo journal's for an undo, the redo journal's
// for a redo) and records its inverse as the newest group of the other.
// The group is read twice, block by block: once to find and check it (a journal that cannot be
// read leaves the drawing as it is), once to apply it, so that no copy of a large group is held.
// Should the second reading fail half-way, the records applied count as one group taken back and
// the rest stays a group of its own journal.
void TakeBackNewestGroup(DrawingModel& window, bool redo)
{
    if (!CommitGroup()) {
        SettleRefusedChange(window); // the open group is taken back: that is the undo
        return;
    }
    UndoJournalState& s = g_journal.s;
    std::int32_t& fromGroups = redo ? s.RedoGroupNo : s.UndoGroupNo;
    std::int32_t& fromCount = redo ? s.RedoCount : s.UndoCount;
    std::int32_t& toGroups = redo ? s.UndoGroupNo : s.RedoGroupNo;
    std::int32_t& toCount = redo ? s.UndoCount : s.RedoCount;
    const auto fromButton = redo ? SetRedoButton : SetUndoButton;
    const auto toButton = redo ? SetUndoButton : SetRedoButton;
    if (fromGroups == 0) {
        Services().Beep();
        return;
    }
    NewestGroup group = GroupOf(redo);
    if (!CheckNewestGroup(window, group)) {
        Services().Beep(); // the journal cannot be read: the drawing stays as it is
        return;
    }
    if (group.first == group.count) return;

    InverseRecords inverse(redo ? g_journal.undo : g_journal.redo, toCount, toGroups);
    std::int32_t applied = group.count;
    const bool written = ApplyGroup(window, group, inverse, applied);
    const std::int32_t inverseCount = inverse.Finish();
    g_journal.poisoned = false;
    if (inverseCount >= 0) {
        toCount = inverseCount;
        fromCount = applied;
        if (applied == group.first)
            --fromGroups;
        else
            Services().Beep();
        if (written) {
            ++toGroups;
            if (!ScriptRunning()) toButton(true);
        }
        g_journal.groupStart = s.UndoCount;
        if (fromGroups == 0) fromButton(false);
    }
    AfterUndoOrRedo(window);
}

} // namespace

void UndoGroup(DrawingModel& window) { TakeBackNewestGroup(window, false); }

void RedoGroup(DrawingModel& window) { TakeBackNewestGroup(window, true); }

bool ReadJournalRecord(bool redo, std::int32_t n, UndoRecord& out)
{
    const std::int32_t count = redo ? g_journal.s.RedoCount : g_journal.s.UndoCount;
    if (n < 0 || n >= count) return false;
    return (redo ? g_journal.redo : g_journal.undo).Read(n, out);
}

bool RedrawsWholePage(const DrawingModel& window, std::int64_t elements)
{
    return elements >= 256 && elements >= static_cast<std::int64_t>(window.EntityCount) / 8;
}
