#pragma once
// One file of the undo journal: 80-byte records, record n at byte n x 80. The file is held under
// an exclusive lock from opening to closing, so that no other process on the same data root (a
// second workstation, a zrcmd run) writes into it. Records are gathered in a buffer and written
// with one call per block of about 1 MB; a group is read back once, block by block, and walked in
// memory.
#include "model/UndoJournal.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Records per block of a write or a read: 1,048,560 bytes.
inline constexpr std::int32_t JournalBlockRecords = 13107;

// The records of a journal's newest group, read into memory: whole records in blocks, each block
// in the order of the file, the newest block first. It holds one copy of the group.
struct JournalGroup {
    std::vector<std::vector<std::uint8_t>> blocks;
    std::int32_t first = 0; // the index of the group's oldest record (the journal's count: none)

    // Calls fn(bytes) for every record, newest first (UndoRecordSize bytes each).
    template <typename Fn>
    void ForEachNewestFirst(Fn&& fn) const
    {
        for (const std::vector<std::uint8_t>& block : blocks)
            for (std::size_t k = block.size() / UndoRecordSize; k-- > 0;) fn(block.data() + k * UndoRecordSize);
    }
};

enum class JournalOpen {
    Opened, // open, locked and empty
    Locked, // another process holds the file; nothing was changed
    Failed, // it cannot be opened
};

class JournalFile {
public:
    JournalFile() = default;
    ~JournalFile();
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    // Opens path (created when absent) for reading and writing, takes its lock and empties it. A
    // file system without locks is used unlocked; a device (such as /dev/full) is neither locked
    // nor emptied.
    JournalOpen Open(const std::filesystem::path& path);
    // Releases the lock and closes the file; what is gathered is dropped.
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    // Gathers record r as record `at`: the first record gathered after a write or a Drop sets
    // where the block begins, each next one follows the one before. A full block is written at
    // once; false when that write failed (everything gathered is then dropped).
    bool Add(std::int32_t at, const UndoRecord& r);
    // Writes what is gathered in one call; false when the write failed (it is then dropped).
    bool Flush();
    // Forgets what is gathered.
    void Drop();

    // Record n, gathered or written; false when it cannot be read.
    bool Read(std::int32_t n, UndoRecord& out) const;
    // Reads the newest group: the records of `group` at the end of the first `count` records, up to
    // a record of another group, backwards in blocks (small blocks first, growing with the group).
    // False when a record the reading reaches cannot be read (a block that cannot be read whole
    // is read again record by record, so that exactly the records of the group decide). Gathered
    // records must have been written.
    bool ReadNewestGroup(std::int32_t count, std::int32_t group, JournalGroup& out) const;

private:
    bool ReadBlock(std::int32_t lo, std::int32_t k, std::vector<std::uint8_t>& block) const;

    int fd_ = -1;
    std::int32_t base_ = 0;            // the record where the gathered block begins
    std::vector<std::uint8_t> buffer_; // the gathered records' bytes
};

// The name of a journal file of one process's own: "UNDO.<pid>.DAT" for the stem "UNDO".
std::string ProcessJournalName(std::string_view stem, long pid);
// Removes the journal files of processes' own ("UNDO.<pid>.DAT", "REDO.<pid>.DAT") in folder that
// no process holds any more (left behind by a process that was killed).
void RemoveAbandonedJournals(const std::filesystem::path& folder);
