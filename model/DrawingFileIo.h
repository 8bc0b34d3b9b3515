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
#include <span>
#include <string>
#include <string_view>

// ---- sources ----------------------------------------------------------------------------------

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to n bytes into dst and returns how many were read: fewer than n only at the end
    // of the data (a read error counts as the end).
    virtual std::size_t Read(std::uint8_t* dst, std::size_t n) = 0;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t Read(std::uint8_t* dst, std::size_t n) override;

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

class FileSource final : public ByteSource {
public:
    explicit FileSource(std::FILE* file) : file_(file) {}
    std::size_t Read(std::uint8_t* dst, std::size_t n) override;

private:
    std::FILE* file_;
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
