/*
 * Implements the undo journal's file input and output with positional reads and writes. Open takes
 * a non-blocking exclusive lock and only then empties the file. Add encodes records into buffer_,
 * starting at record base_, and Flush writes them in one call once a full block is gathered. Read
 * serves a record from that buffer when it lies there and from the file otherwise. ReadBlock and
 * ReadBytes fill the mutable buffers that the header's WalkNewestGroup reads from, so const reads
 * reuse their storage. Close drops anything unwritten before releasing the file.
 */
#include "model/JournalFile.h"

#include "platform/base/OwnedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

static_assert(sizeof(off_t) >= 8, "journal offsets must be 64-bit");

namespace {

// Widened to off_t before multiplying, so a large record number times UndoRecordSize does not
// overflow 32 bits.
off_t OffsetOf(std::int32_t n) { return static_cast<off_t>(n) * static_cast<off_t>(UndoRecordSize); }

// Reads or writes all of bytes at offset, going on after short transfers and interruptions; false
// on an error or at the end of the file.
template <typename Transfer, typename Byte>
bool TransferAll(int fd, Byte* bytes, std::size_t size, off_t offset, Transfer transfer)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = transfer(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
        // An interrupted call is retried at the same position, since nothing was transferred.
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 (end of file, or no progress) counts as failure, so the loop cannot spin
        // forever.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, std::uint8_t* bytes, std::size_t size, off_t offset)
{
    // A closed journal (fd -1) fails without a system call.
    return fd >= 0 && TransferAll(fd, bytes, size, offset, ::pread);
}

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t size, off_t offset)
{
    return fd >= 0 && TransferAll(fd, bytes, size, offset, ::pwrite);
}

} // namespace

JournalFile::~JournalFile() { Close(); }

JournalOpen JournalFile::Open(const std::filesystem::path& path)
{
    Close();
    // The program's own file: never a link's target, never a FIFO or a device.
    const int fd = OpenOwnedFile(path, OwnedOpen::Keep).fd;
    if (fd < 0) return JournalOpen::Failed;
    // A file is emptied only once it is ours: it may be another process's journal.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        return JournalOpen::Locked;
    }
    if (::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return JournalOpen::Failed;
    }
    // fd_ is set only on success; Close at the top already left it -1 for every failure path.
    fd_ = fd;
    return JournalOpen::Opened;
}

void JournalFile::Close()
{
    // Gathered records are discarded, never written, when the file closes.
    Drop();
    if (fd_ >= 0) ::close(fd_); // releases the lock
    fd_ = -1;
}

bool JournalFile::Add(std::int32_t at, const UndoRecord& r)
{
    // An empty buffer means a new block, so `at` fixes base_. Later calls place records by buffer
    // order, and their `at` is not read.
    if (buffer_.empty()) {
        base_ = at;
        buffer_.reserve(static_cast<std::size_t>(JournalBlockRecords) * UndoRecordSize);
    }
    const std::size_t end = buffer_.size();
    buffer_.resize(end + UndoRecordSize);
    EncodeUndoRecordInto(r, buffer_.data() + end);
    // Below a full block this returns true without writing. If Flush fails the buffer stays full,
    // so each further Add grows it past the block and tries the write again.
    return buffer_.size() < static_cast<std::size_t>(JournalBlockRecords) * UndoRecordSize || Flush();
}

bool JournalFile::Flush()
{
    if (buffer_.empty()) return true;
    // The block lands at base_'s offset, so it overwrites whatever the file held from that record
    // on.
    if (!WriteAll(fd_, buffer_.data(), buffer_.size(), OffsetOf(base_))) return false;
    Drop();
    return true;
}

void JournalFile::Drop() { buffer_.clear(); }

bool JournalFile::Truncate(std::int32_t records)
{
    if (fd_ < 0) return false;
    while (::ftruncate(fd_, OffsetOf(records)) != 0)
        if (errno != EINTR) return false;
    return true;
}

bool JournalFile::Read(std::int32_t n, UndoRecord& out) const
{
    if (n < 0) return false;
    // Computed in 64 bits so a difference of two int32 values cannot overflow. For example, with
    // base_ 100 and 3 gathered records, n 101 is buffer record 1, while n 103 or n 99 is read from
    // the file.
    const std::int64_t inBuffer = static_cast<std::int64_t>(n) - base_;
    if (inBuffer >= 0 && static_cast<std::size_t>(inBuffer) < buffer_.size() / UndoRecordSize) {
        out = DecodeUndoRecord(buffer_.data() + static_cast<std::size_t>(inBuffer) * UndoRecordSize);
        return true;
    }
    std::uint8_t bytes[UndoRecordSize];
    if (!ReadAll(fd_, bytes, UndoRecordSize, OffsetOf(n))) return false;
    out = DecodeUndoRecord(bytes);
    return true;
}

const std::uint8_t* JournalFile::ReadBlock(std::int32_t lo, std::int32_t k) const
{
    const std::size_t size = static_cast<std::size_t>(k) * UndoRecordSize;
    // The reading buffer only grows and is reused; the returned pointer stays valid until the next
    // ReadBlock.
    if (readBuffer_.size() < size) readBuffer_.resize(size);
    return ReadAll(fd_, readBuffer_.data(), size, OffsetOf(lo)) ? readBuffer_.data() : nullptr;
}

const std::uint8_t* JournalFile::ReadBytes(std::int32_t n) const
{
    UndoRecord r;
    if (!Read(n, r)) return nullptr;
    // Re-encoding gives the same bytes whether the record came from the buffer or the file; the
    // pointer stays valid until the next ReadBytes.
    EncodeUndoRecordInto(r, oneRecord_.data());
    return oneRecord_.data();
}
