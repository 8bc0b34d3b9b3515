#pragma once
// One file of the undo journal: 80-byte records, record n at byte n x 80. The file is held under
// an exclusive lock from opening to closing, so that no other process on the same data root (a
// second workstation, a zrcmd run) writes into it. Records are gathered in a buffer and written
// with one call per block of about 1 MB; a group is read back the same way, block by block into
// one buffer kept for the next reading, newest first.
#include "model/UndoJournal.h"
#include "platform/base/LittleEndian.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Records per block of a write or a read: 1,048,560 bytes.
inline constexpr std::int32_t JournalBlockRecords = 13107;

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
    // file system without locks is used unlocked. The journal is a file the program owns
    // (OwnedFile.h): a link at its name is replaced, never followed, and anything but a regular
    // file is refused.
    JournalOpen Open(const std::filesystem::path& path);
    // Releases the lock and closes the file; what is gathered is dropped.
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    // Gathers record r as record `at`: the first record gathered after a write or a Drop sets
    // where the block begins, each next one follows the one before. A full block is written at
    // once; false when that write failed (what is gathered stays gathered until a Drop).
    bool Add(std::int32_t at, const UndoRecord& r);
    // Writes what is gathered in one call; false when the write failed (it then stays gathered
    // until a Drop).
    bool Flush();
    // Forgets what is gathered.
    void Drop();
    // The records gathered and not written (UndoRecordSize bytes each, oldest first), and the
    // record where they begin.
    const std::vector<std::uint8_t>& Gathered() const { return buffer_; }
    std::int32_t GatheredAt() const { return base_; }
    // Cuts the file to its first `records` records, giving the disk space after them back; false
    // when that failed.
    bool Truncate(std::int32_t records);

    // Record n, gathered or written; false when it cannot be read.
    bool Read(std::int32_t n, UndoRecord& out) const;
    // Walks the newest group: calls fn(bytes) for the records of `group` at the end of the first
    // `count` records (UndoRecordSize bytes each), newest first, until a record of another group,
    // reading backwards in blocks into one buffer (small blocks first, growing with the group).
    // `first` receives the index of the oldest record walked (count when none was). False when a
    // record the walk reaches cannot be read (a block that cannot be read whole is read again
    // record by record, so that exactly the records the walk reaches decide); the walk has then
    // stopped after record `first`. Gathered records must have been written.
    template <typename Fn>
    bool WalkNewestGroup(std::int32_t count, std::int32_t group, Fn&& fn, std::int32_t& first) const
    {
        first = count;
        std::int32_t blockRecords = 32;
        for (std::int32_t n = count - 1; n >= 0;) {
            const std::int32_t lo = n - std::min(n, blockRecords - 1);
            const std::uint8_t* block = ReadBlock(lo, n - lo + 1);
            for (std::int32_t i = n; i >= lo; --i) {
                const std::uint8_t* bytes = block ? block + static_cast<std::size_t>(i - lo) * UndoRecordSize : ReadBytes(i);
                if (!bytes) return false;
                if (LoadLittleEndian<std::int32_t>(bytes) != group) return true;
                fn(bytes);
                first = i;
            }
            n = lo - 1;
            blockRecords = std::min(blockRecords * 2, JournalBlockRecords);
        }
        return true;
    }

private:
    // Records lo .. lo + k - 1 read into the reading buffer; null when they cannot be read whole.
    const std::uint8_t* ReadBlock(std::int32_t lo, std::int32_t k) const;
    // Record n's bytes (gathered or written) in a buffer of their own; null when it cannot be read.
    const std::uint8_t* ReadBytes(std::int32_t n) const;

    int fd_ = -1;
    std::int32_t base_ = 0;            // the record where the gathered block begins
    std::vector<std::uint8_t> buffer_; // the gathered records' bytes
    mutable std::vector<std::uint8_t> readBuffer_; // the block being walked
    mutable std::array<std::uint8_t, UndoRecordSize> oneRecord_{};
};
