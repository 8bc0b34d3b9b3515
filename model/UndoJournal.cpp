#include "model/UndoJournal.h"

#include "core/Messages.h"
#include "model/EntityStore.h"
#include "platform/base/LittleEndian.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/UserServices.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

static_assert(sizeof(off_t) >= 8, "journal offsets must be 64-bit");

namespace {

constexpr const char* kJournalWriteFailed =
    "作業ファイル（UNDO.DAT / REDO.DAT）に書き込めません。\n元に戻す記録を消去しました。";

struct JournalFiles {
    int undoFd = -1;
    int redoFd = -1;
    UndoJournalState s;
    std::int32_t groupStart = 0; // UndoCount when the group being recorded began
    bool poisoned = false;       // a write of the group being recorded failed: drop the rest of it
    bool warned = false;         // the failure was reported; quiet until a write succeeds again
};

JournalFiles g_journal;
UndoHooks g_hooks;

bool WriteAt(int fd, std::int32_t n, const UndoRecord& r)
{
    if (fd < 0 || n < 0) return false;
    auto bytes = EncodeUndoRecord(r);
    off_t offset = static_cast<off_t>(n) * static_cast<off_t>(UndoRecordSize);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t w = pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        done += static_cast<std::size_t>(w);
    }
    return true;
}

bool ReadAt(int fd, std::int32_t n, UndoRecord& out)
{
    if (fd < 0 || n < 0) return false;
    std::uint8_t bytes[UndoRecordSize];
    off_t offset = static_cast<off_t>(n) * static_cast<off_t>(UndoRecordSize);
    std::size_t done = 0;
    while (done < UndoRecordSize) {
        ssize_t r = pread(fd, bytes + done, UndoRecordSize - done, offset + static_cast<off_t>(done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false; // error or short file
        done += static_cast<std::size_t>(r);
    }
    out = DecodeUndoRecord(bytes);
    return true;
}

bool ScriptRunning() { return g_hooks.ScriptRunning && g_hooks.ScriptRunning(); }
void SetUndoButton(bool on)
{
    if (g_hooks.SetUndoButton) g_hooks.SetUndoButton(on);
}
void SetRedoButton(bool on)
{
    if (g_hooks.SetRedoButton) g_hooks.SetRedoButton(on);
}

void EmptyJournal()
{
    g_journal.s = UndoJournalState{};
    g_journal.groupStart = 0;
    SetUndoButton(false);
    SetRedoButton(false);
}

// A write failed: the journal can no longer be trusted, so it is emptied; the user hears of it
// once, and the rest of the group being recorded is dropped so that no half group remains.
void WriteFailed()
{
    EmptyJournal();
    g_journal.poisoned = true;
    if (!g_journal.warned) {
        g_journal.warned = true;
        ShowWarning(kJournalWriteFailed);
    }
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

// Appends a record to the undo journal in the group being recorded; false when the write failed
// (the journal is then empty).
bool AppendUndo(std::uint8_t code, EntitySlot slot, EntityHeader header, const EntityBody& body)
{
    if (g_journal.s.UndoCount == INT32_MAX || !WriteAt(g_journal.undoFd, g_journal.s.UndoCount,
                                                        UndoRecord{g_journal.s.UndoGroupNo, code, slot, header, body})) {
        WriteFailed();
        return false;
    }
    g_journal.warned = false;
    ++g_journal.s.UndoCount;
    return true;
}

bool AppendRedo(std::uint8_t code, EntitySlot slot, EntityHeader header, const EntityBody& body)
{
    if (g_journal.s.RedoCount == INT32_MAX || !WriteAt(g_journal.redoFd, g_journal.s.RedoCount,
                                                        UndoRecord{g_journal.s.RedoGroupNo, code, slot, header, body})) {
        WriteFailed();
        return false;
    }
    g_journal.warned = false;
    ++g_journal.s.RedoCount;
    return true;
}

// A command's record: the first one of a new group starts a new branch of history, so the
// redo journal is emptied (redoing stale records over newer edits would destroy them).
int PushCommandRecord(DrawingModel& m, int code, EntitySlot slot, EntityHeader header, const EntityBody& body,
                      bool enableButton)
{
    if (!InStore(m, slot)) return 0;
    if (g_journal.poisoned) return 1;
    if (g_journal.s.UndoCount == g_journal.groupStart && (g_journal.s.RedoCount > 0 || g_journal.s.RedoGroupNo > 0)) {
        g_journal.s.RedoCount = 0;
        g_journal.s.RedoGroupNo = 0;
        SetRedoButton(false);
    }
    if (!AppendUndo(static_cast<std::uint8_t>(code), slot, header, body)) return 1;
    if (enableButton && !ScriptRunning()) SetUndoButton(true);
    return 1;
}

// Closes a group that holds records but was never closed, so that undo and redo act on whole
// groups.
void CloseOpenGroup()
{
    if (g_journal.s.UndoCount > g_journal.groupStart) {
        ++g_journal.s.UndoGroupNo;
        g_journal.groupStart = g_journal.s.UndoCount;
    }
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

// Reads records lo .. lo + k - 1 in one call into block; false when not all of them could be read.
bool ReadBlockAt(int fd, std::int32_t lo, std::int32_t k, std::vector<std::uint8_t>& block)
{
    if (fd < 0 || lo < 0 || k <= 0) return false;
    block.resize(static_cast<std::size_t>(k) * UndoRecordSize);
    const off_t offset = static_cast<off_t>(lo) * static_cast<off_t>(UndoRecordSize);
    std::size_t done = 0;
    while (done < block.size()) {
        ssize_t r = pread(fd, block.data() + done, block.size() - done, offset + static_cast<off_t>(done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        done += static_cast<std::size_t>(r);
    }
    return true;
}

// Reads the newest group of a journal (records of group `group` at its end). False when a record
// cannot be read or names no slot of the store; records are in file order. The records are read
// backwards in blocks that grow with the group; a block that cannot be read whole is read again
// record by record, so that exactly the records the walk reaches decide.
bool ReadNewestGroup(const DrawingModel& m, bool redo, std::int32_t count, std::int32_t group,
                     std::vector<UndoRecord>& records, std::int32_t& first)
{
    const int fd = redo ? g_journal.redoFd : g_journal.undoFd;
    records.clear();
    std::vector<std::uint8_t> block;
    std::int32_t blockRecords = 32;
    std::int32_t n = count - 1;
    bool groupEnded = false;
    while (n >= 0 && !groupEnded) {
        const std::int32_t lo = n - std::min(n, blockRecords - 1);
        const bool whole = ReadBlockAt(fd, lo, n - lo + 1, block);
        for (; n >= lo; --n) {
            UndoRecord r;
            if (whole)
                r = DecodeUndoRecord(block.data() + static_cast<std::size_t>(n - lo) * UndoRecordSize);
            else if (!ReadAt(fd, n, r))
                return false;
            if (r.group != group) {
                groupEnded = true;
                break;
            }
            if (!InStore(m, r.slot) || !KnownCode(r.code)) return false;
            records.push_back(r);
        }
        blockRecords = std::min<std::int32_t>(blockRecords * 2, 4096);
    }
    first = n + 1;
    std::vector<UndoRecord>(records.rbegin(), records.rend()).swap(records);
    return true;
}

// The inverse records that an undo or redo writes, collected and written to the other journal in
// blocks (one write call for many records). Each block is written at the journal's count, which
// then grows by the block's records; a failed write empties the journal as a single record's
// failure does (WriteFailed), and nothing more is written.
class JournalBatch {
public:
    explicit JournalBatch(bool redo) : redo_(redo) {}

    // Adds one record; false when a write has failed (the journal is then empty).
    bool Add(const UndoRecord& r)
    {
        if (failed_) return false;
        const std::int32_t count = redo_ ? g_journal.s.RedoCount : g_journal.s.UndoCount;
        if (static_cast<std::int64_t>(count) + pending_ >= INT32_MAX) return Fail();
        const auto bytes = EncodeUndoRecord(r);
        buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
        ++pending_;
        return pending_ < kBlockRecords || Flush();
    }

    // Writes what is collected; false when a write has failed.
    bool Flush()
    {
        if (failed_) return false;
        if (pending_ == 0) return true;
        const int fd = redo_ ? g_journal.redoFd : g_journal.undoFd;
        std::int32_t& count = redo_ ? g_journal.s.RedoCount : g_journal.s.UndoCount;
        const off_t offset = static_cast<off_t>(count) * static_cast<off_t>(UndoRecordSize);
        std::size_t done = 0;
        while (fd >= 0 && done < buffer_.size()) {
            ssize_t w = pwrite(fd, buffer_.data() + done, buffer_.size() - done, offset + static_cast<off_t>(done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            done += static_cast<std::size_t>(w);
        }
        if (fd < 0 || done < buffer_.size()) return Fail();
        g_journal.warned = false;
        count += pending_;
        pending_ = 0;
        buffer_.clear();
        if (!ScriptRunning()) (redo_ ? SetRedoButton : SetUndoButton)(true);
        return true;
    }

    bool Failed() const { return failed_; }

private:
    static constexpr std::int32_t kBlockRecords = 1024; // 80 KB a write

    bool Fail()
    {
        failed_ = true;
        pending_ = 0;
        buffer_.clear();
        WriteFailed();
        return false;
    }

    bool redo_;
    bool failed_ = false;
    std::int32_t pending_ = 0;
    std::vector<std::uint8_t> buffer_;
};

// Applies one group's records to the drawing (newest first, so a slot changed twice ends in its
// oldest state) and records each inverse through `push`. Each record is taken by its own code, so
// that a group holding added and changed elements together gives every element back its own
// state. Returns whether any inverse was written.
template <typename Push>
bool ApplyGroup(DrawingModel& m, const std::vector<UndoRecord>& records, Push push)
{
    bool written = false;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        const EntitySlot s = it->slot;
        const std::uint8_t kind = it->code;
        const bool many = kind >= 10;
        const EntityHeader nowHeader = m.EntityHeaders[s];
        const EntityBody nowBody = m.EntityBodies[s];
        switch (kind % 10) {
        case 0: // added: delete it again
            written |= push(static_cast<std::uint8_t>(many ? 11 : 1), s, nowHeader, nowBody);
            SetElementDeleted(m, s, true);
            Erase(m, s);
            break;
        case 1: // deleted: bring it back
            written |= push(static_cast<std::uint8_t>(many ? 10 : 0), s, nowHeader, nowBody);
            SetElementDeleted(m, s, false);
            Draw(m, s);
            break;
        default: // changed: swap in the recorded state
            written |= push(kind, s, nowHeader, nowBody);
            Erase(m, s);
            m.EntityHeaders[s] = it->header;
            m.EntityBodies[s] = it->body;
            Draw(m, s);
            break;
        }
    }
    return written;
}

void AfterUndoOrRedo(DrawingModel& m)
{
    if (g_hooks.MarkModified) g_hooks.MarkModified(m);
    if (g_hooks.RestartCommand) g_hooks.RestartCommand(m);
}

} // namespace

std::array<std::uint8_t, UndoRecordSize> EncodeUndoRecord(const UndoRecord& r)
{
    std::array<std::uint8_t, UndoRecordSize> b{};
    StoreLittleEndian(&b[0], r.group);
    b[4] = r.code;
    StoreLittleEndian(&b[8], r.slot);
    StoreLittleEndian(&b[12], r.header);
    for (std::size_t i = 0; i < 64; ++i) b[16 + i] = r.body.bytes[i];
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
    return OpenUndoJournalFiles(workFolder / "UNDO.DAT", workFolder / "REDO.DAT");
}

bool OpenUndoJournalFiles(const std::filesystem::path& undoPath, const std::filesystem::path& redoPath)
{
    CloseUndoJournal();
    g_journal.undoFd = ::open(undoPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    g_journal.redoFd = ::open(redoPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    g_journal.s = UndoJournalState{};
    g_journal.groupStart = 0;
    g_journal.poisoned = false;
    g_journal.warned = false;
    return g_journal.undoFd >= 0 && g_journal.redoFd >= 0;
}

void CloseUndoJournal()
{
    if (g_journal.undoFd >= 0) ::close(g_journal.undoFd);
    if (g_journal.redoFd >= 0) ::close(g_journal.redoFd);
    g_journal.undoFd = g_journal.redoFd = -1;
    g_journal.s = UndoJournalState{};
    g_journal.groupStart = 0;
}

void ResetUndo(DrawingModel&)
{
    EmptyJournal();
    g_journal.poisoned = false;
}

void NextUndoGroup(DrawingModel& window)
{
    if (g_journal.poisoned) {
        g_journal.poisoned = false;
        g_journal.groupStart = g_journal.s.UndoCount;
    } else {
        CloseOpenGroup();
    }
    if (g_hooks.MarkModified) g_hooks.MarkModified(window);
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
    if (!AppendRedo(static_cast<std::uint8_t>(code), slot, window.EntityHeaders[slot], window.EntityBodies[slot]))
        return 1;
    if (!ScriptRunning()) SetRedoButton(true);
    return 1;
}

void UndoGroup(DrawingModel& window)
{
    CloseOpenGroup();
    if (g_journal.s.UndoGroupNo == 0) {
        Services().Beep();
        return;
    }
    std::vector<UndoRecord> records;
    std::int32_t first = 0;
    if (!ReadNewestGroup(window, false, g_journal.s.UndoCount, g_journal.s.UndoGroupNo - 1, records, first)) {
        Services().Beep(); // the journal cannot be read: the drawing stays as it is
        return;
    }
    if (records.empty()) return;

    JournalBatch redo(true);
    const std::int32_t redoGroup = g_journal.s.RedoGroupNo;
    bool written = ApplyGroup(window, records, [&](std::uint8_t code, EntitySlot s, EntityHeader h, const EntityBody& b) {
        return redo.Add(UndoRecord{redoGroup, code, s, h, b});
    });
    const bool failed = !redo.Flush();
    g_journal.poisoned = false;
    if (!failed) {
        g_journal.s.UndoCount = first;
        --g_journal.s.UndoGroupNo;
        g_journal.groupStart = first;
        if (written) ++g_journal.s.RedoGroupNo;
        if (g_journal.s.UndoGroupNo == 0) SetUndoButton(false);
    }
    AfterUndoOrRedo(window);
}

void RedoGroup(DrawingModel& window)
{
    if (g_journal.s.RedoGroupNo == 0) {
        Services().Beep();
        return;
    }
    std::vector<UndoRecord> records;
    std::int32_t first = 0;
    if (!ReadNewestGroup(window, true, g_journal.s.RedoCount, g_journal.s.RedoGroupNo - 1, records, first)) {
        Services().Beep();
        return;
    }
    if (records.empty()) return;

    CloseOpenGroup();
    JournalBatch undo(false);
    const std::int32_t undoGroup = g_journal.s.UndoGroupNo;
    bool written = ApplyGroup(window, records, [&](std::uint8_t code, EntitySlot s, EntityHeader h, const EntityBody& b) {
        return undo.Add(UndoRecord{undoGroup, code, s, h, b});
    });
    const bool failed = !undo.Flush();
    g_journal.poisoned = false;
    if (!failed) {
        g_journal.s.RedoCount = first;
        --g_journal.s.RedoGroupNo;
        if (written) ++g_journal.s.UndoGroupNo;
        g_journal.groupStart = g_journal.s.UndoCount;
        if (g_journal.s.RedoGroupNo == 0) SetRedoButton(false);
    }
    AfterUndoOrRedo(window);
}

bool ReadJournalRecord(bool redo, std::int32_t n, UndoRecord& out)
{
    const std::int32_t count = redo ? g_journal.s.RedoCount : g_journal.s.UndoCount;
    if (n < 0 || n >= count) return false;
    return ReadAt(redo ? g_journal.redoFd : g_journal.undoFd, n, out);
}
