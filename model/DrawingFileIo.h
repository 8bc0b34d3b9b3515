#pragma once
// Byte-level plumbing of the drawing file: sources that the reader pulls bytes from (a file, a
// block of memory), sinks that the writer pushes bytes into (a file descriptor, a string), and
// the state that the *.DG4 and *.DG1 readers share. Internal to the drawing file.
#include "model/DrawingFile.h"
#include "platform/base/AtomicFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// ---- sources ----------------------------------------------------------------------------------

// Bytes pulled in order from a block that the source refills: reading a field is a copy out of
// the block, and the data underneath (a file) is read in large blocks.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to n bytes into dst and returns how many were read: fewer than n only at the end
    // of the data (a read error counts as the end).
    std::size_t Read(std::uint8_t* dst, std::size_t n)
    {
        if (static_cast<std::size_t>(end_ - next_) >= n) {
            std::memcpy(dst, next_, n);
            next_ += n;
            return n;
        }
        return ReadAcross(dst, n);
    }
    // Passes over up to n bytes; returns how many were passed over (fewer only at the end).
    std::size_t Skip(std::size_t n);
    // The offset of the next byte from the start of the data.
    std::uint64_t Position() const { return blockStart_ + static_cast<std::uint64_t>(next_ - block_); }
    // Goes back (or on) to an offset from the start; false when that is not possible.
    virtual bool Seek(std::uint64_t offset) = 0;

protected:
    // Makes the block that follows the current one available (SetBlock); false at the end of the
    // data or on a read error.
    virtual bool Refill() = 0;
    void SetBlock(const std::uint8_t* data, std::size_t size, std::uint64_t start)
    {
        block_ = next_ = data;
        end_ = data + size;
        blockStart_ = start;
    }
    std::uint64_t BlockEnd() const { return blockStart_ + static_cast<std::uint64_t>(end_ - block_); }

private:
    std::size_t ReadAcross(std::uint8_t* dst, std::size_t n);

    const std::uint8_t* block_ = nullptr;
    const std::uint8_t* next_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    std::uint64_t blockStart_ = 0;
};

// The whole data as one block.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) { SetBlock(bytes.data(), bytes.size(), 0); }
    bool Seek(std::uint64_t offset) override;

protected:
    bool Refill() override { return false; }

private:
    std::span<const std::uint8_t> bytes_;
};

// A file read block by block through its descriptor (not owned).
class FileSource final : public ByteSource {
public:
    explicit FileSource(int fd);
    bool Seek(std::uint64_t offset) override;

protected:
    bool Refill() override;

private:
    int fd_;
    std::vector<std::uint8_t> buffer_;
};

// ---- sinks ------------------------------------------------------------------------------------

// Collects bytes in a buffer and hands them on in blocks. Once a block fails, every later write
// is dropped and Ok() stays false.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    void Put(const std::uint8_t* data, std::size_t n);
    void Put(std::string_view bytes) { Put(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()); }
    void PutU8(std::uint8_t v) { Put(&v, 1); }
    void PutU32(std::uint32_t v);
    // Hands on what is buffered; false when any block failed.
    bool Finish();
    bool Ok() const { return ok_; }

protected:
    // Takes a block; false on failure.
    virtual bool Flush(const std::uint8_t* data, std::size_t n) = 0;

private:
    std::array<std::uint8_t, 64 * 1024> buffer_{};
    std::size_t used_ = 0;
    bool ok_ = true;
};

class StringSink final : public ByteSink {
public:
    std::string bytes;

protected:
    bool Flush(const std::uint8_t* data, std::size_t n) override;
};

// Writes to a file being saved (not owned); its writes are checked.
class AtomicFileSink final : public ByteSink {
public:
    explicit AtomicFileSink(AtomicFile& file) : file_(file) {}

protected:
    bool Flush(const std::uint8_t* data, std::size_t n) override { return file_.Write(data, n); }

private:
    AtomicFile& file_;
};

// ---- reading ----------------------------------------------------------------------------------

struct DrawingReadState {
    DrawingModel& m;
    ByteSource& in;
    bool damaged = false;           // something was cut, clamped or dropped
    bool stoppedAtCapacity = false; // ElementLimit reached, reading ended
};

// Counts the *.DG4 records from the source's position to its end (format left None) as the reader
// takes them: every record with a whole header, the last one also when the file cuts it short.
DrawingFileCounts CountDg4Records(ByteSource& in);
// Counts the *.DG1 records from the source's position to its end: an upper bound of the
// elements they convert to.
std::int64_t CountDg1Records(ByteSource& in);

// Makes the emptied drawing (ResetForRead) ready for the elements and texts a file holds, within
// its capacities: the slot arrays are made once at that size (ReserveExactSlots) and the text
// table's room reserved. When memory runs short the arrays grow on demand instead.
void PrepareForRead(DrawingModel& m, std::int64_t elements, std::int64_t texts);

// Reads exactly n bytes over the bytes already in dst (which keep their value where the data
// ends early). False, and the state marked damaged, when the data ended first.
bool ReadOver(DrawingReadState& st, std::uint8_t* dst, std::size_t n);

// The reader's capacity test before an element record: when EntityCount has reached
// ElementLimit, shows kTooManyElementsMessage, marks the state stopped and returns false.
bool RoomForElement(DrawingReadState& st);

// Appends a read element with the state word "shown"; when the arrays cannot grow, reading stops
// as at the capacity.
void StoreElement(DrawingReadState& st, EntityHeader header, const EntityBody& body);

// Clamps what the drawing cannot use: a curve or hatch slot's count to 8 or 4 points / segments.
// Marks the state damaged when it changed anything.
EntityHeader SanitizeHeader(DrawingReadState& st, EntityHeader header);

// Clamps a page record: paper kind above 4 to 4, a drawing or dimension scale that is zero,
// negative or not finite to 1.0. Marks the state damaged when it changed anything.
void SanitizePageRecord(DrawingReadState& st, PageRecord& page);

// Adds a text read from a file to the string table: -1 for an empty text (and for a full table,
// where AddString beeps).
std::int32_t AddFileText(DrawingModel& m, std::string_view text);

// The *.DG1 records after the view block (DrawingFileV1.cpp).
void ReadDg1Records(DrawingReadState& st);
