/*
 * Provides the byte streams the drawing reader and writer run on, plus the reading steps shared by
 * both formats. A ByteSource serves bytes from a current block between next_ and end_ and calls
 * Refill for the next one: FileSource reads its descriptor in 1 MiB blocks, MemorySource holds the
 * whole span as one block. ByteSink gathers writes in a buffer and hands full buffers to Flush,
 * keeping the first failure. The counting functions walk the records before reading so
 * PrepareForRead can size the tables, and the other helpers turn short reads, full tables and bad
 * values into the damaged and stoppedAtCapacity flags.
 */
#include "model/DrawingFileIo.h"

#include "core/Messages.h"
#include "model/EntityStore.h"
#include "model/StringTable.h"
#include "platform/base/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace {

// Blocks in which a file is read.
constexpr std::size_t kFileBlockBytes = std::size_t{1} << 20;

} // namespace

std::size_t ByteSource::ReadAcross(std::uint8_t* dst, std::size_t n)
{
    std::size_t done = 0;
    for (;;) {
        // Takes what the block still holds, up to what is missing, and refills only when that is
        // not enough: with 4 bytes left and n = 10 it copies 4, refills, then copies 6. It returns
        // less than n only when Refill finds nothing more.
        const std::size_t take = std::min(n - done, static_cast<std::size_t>(end_ - next_));
        if (take > 0) std::memcpy(dst + done, next_, take);
        next_ += take;
        done += take;
        if (done == n || !Refill()) return done;
    }
}

std::size_t ByteSource::Skip(std::size_t n)
{
    std::size_t done = 0;
    for (;;) {
        // The same walk as ReadAcross without copying; a result below n tells the caller the end
        // came first.
        const std::size_t take = std::min(n - done, static_cast<std::size_t>(end_ - next_));
        next_ += take;
        done += take;
        if (done == n || !Refill()) return done;
    }
}

bool MemorySource::Seek(std::uint64_t offset)
{
    // An offset equal to the size is allowed and leaves the source at its end; the block is reset
    // to the whole span at position 0 and then skipped forward.
    if (offset > bytes_.size()) return false;
    SetBlock(bytes_.data(), bytes_.size(), 0);
    Skip(static_cast<std::size_t>(offset));
    return true;
}

// Starts with an empty block at position 0, so the first read goes straight to Refill.
FileSource::FileSource(int fd) : fd_(fd), buffer_(kFileBlockBytes) { SetBlock(buffer_.data(), 0, 0); }

bool FileSource::Refill()
{
    // The new block begins where the old one ended, which keeps positions right. A read error
    // other than EINTR is treated like the end: an empty block at the same offset and false.
    const std::uint64_t start = BlockEnd();
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            SetBlock(buffer_.data(), 0, start);
            return false;
        }
        SetBlock(buffer_.data(), static_cast<std::size_t>(got), start);
        return true;
    }
}

bool FileSource::Seek(std::uint64_t offset)
{
    // Offsets beyond off_t are refused before the cast; after lseek the block is empty at the new
    // offset, so the next read refills from there.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
    SetBlock(buffer_.data(), 0, offset);
    return true;
}

void ByteSink::Put(const std::uint8_t* data, std::size_t n)
{
    // A full buffer is flushed and emptied even when the flush fails; from the first failure on,
    // further data is dropped.
    while (n > 0 && ok_) {
        if (used_ == buffer_.size()) {
            ok_ = Flush(buffer_.data(), used_);
            used_ = 0;
            continue;
        }
        const std::size_t take = std::min(n, buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, data, take);
        used_ += take;
        data += take;
        n -= take;
    }
}

void ByteSink::PutU32(std::uint32_t v)
{
    std::uint8_t b[4];
    StoreLittleEndian(b, v);
    Put(b, 4);
}

bool ByteSink::Finish()
{
    // Flushes what is left; false if any flush failed, an earlier one included.
    if (ok_ && used_ > 0) ok_ = Flush(buffer_.data(), used_);
    used_ = 0;
    return ok_;
}

// Appending to the string cannot report failure, so a StringSink always stays ok.
bool StringSink::Flush(const std::uint8_t* data, std::size_t n)
{
    bytes.append(reinterpret_cast<const char*>(data), n);
    return true;
}

DrawingFileCounts CountDg4Records(ByteSource& in)
{
    DrawingFileCounts counts;
    EntityBody body;
    // Walks records as the reader does: header, stored body, then for every text field that is not
    // -1 a length byte and that many skipped bytes. Page records add texts but no element.
    for (;;) {
        std::uint8_t hb[4];
        if (in.Read(hb, 4) < 4) return counts;
        const std::uint8_t kind = HeaderKind(LoadLittleEndian<std::uint32_t>(hb));
        const auto size = static_cast<std::size_t>(StoredBodySize(kind));
        body.bytes.fill(0);
        // The reader keeps an element whose body or texts the file cuts short: it counts too.
        const std::size_t got = in.Read(body.bytes.data(), size);
        if (kind != KindPageRecord) ++counts.elements;
        if (got < size) return counts;
        for (int off : StringFieldOffsets(kind)) {
            if (BodyInt32(body, off) == -1) continue;
            std::uint8_t n = 0;
            if (in.Read(&n, 1) < 1) return counts;
            // A text counts once its length byte is present, even when its bytes are cut short or
            // its length is 0, so the count is never below what the reader adds.
            ++counts.texts;
            if (in.Skip(n) < n) return counts;
        }
    }
}

std::int64_t CountDg1Records(ByteSource& in)
{
    std::uint64_t bytes = 0;
    // Skips in 1 GiB steps until nothing is left; a trailing partial record is dropped, so 140
    // bytes give 2 records.
    for (std::size_t got; (got = in.Skip(std::size_t{1} << 30)) > 0;) bytes += got;
    return static_cast<std::int64_t>(bytes / OldRecordBytes);
}

void PrepareForRead(DrawingModel& m, std::int64_t elements, std::int64_t texts)
{
    // Slots are reserved for at most ElementLimit; texts are clamped to 0..StringLimit, and a
    // failed reservation just leaves the vector to grow while reading.
    ReserveExactSlots(m, std::min<std::int64_t>(elements, m.ElementLimit));
    m.Strings.clear(); // the texts of the drawing read before
    try {
        m.Strings.reserve(static_cast<std::size_t>(std::clamp<std::int64_t>(texts, 0, m.StringLimit)));
    } catch (const std::exception&) {
        // grows on demand
    }
}

bool ReadOver(DrawingReadState& st, std::uint8_t* dst, std::size_t n)
{
    // On a short read the bytes that arrived are in dst and the rest keep what dst held, so a
    // caller that pre-fills dst with current values keeps them for the missing part.
    if (st.in.Read(dst, n) == n) return true;
    st.damaged = true;
    return false;
}

bool RoomForElement(DrawingReadState& st)
{
    // Checked before an element's body is read, so reading stops without consuming the record.
    if (!EntityTableFull(st.m)) return true;
    ShowWarning(kTooManyElementsMessage);
    st.stoppedAtCapacity = true;
    return false;
}

void StoreElement(DrawingReadState& st, EntityHeader header, const EntityBody& body)
{
    // A negative AppendSlot result means no room; the flag keeps the warning to a single showing.
    if (AppendSlot(st.m, header, body, StateShown) < 0 && !st.stoppedAtCapacity) {
        ShowWarning(kTooManyElementsMessage);
        st.stoppedAtCapacity = true;
    }
}

EntityHeader SanitizeHeader(DrawingReadState& st, EntityHeader header)
{
    const std::uint8_t kind = HeaderKind(header);
    if (IsChainKind(kind)) {
        // For chain kinds the count in the header is replaced by SlotItemCount of the header
        // whenever the two differ.
        const int usable = SlotItemCount(header);
        if (usable != HeaderCount(header)) {
            SetHeaderCount(header, static_cast<unsigned>(usable));
            st.damaged = true;
        }
    }
    return header;
}

void SanitizePageRecord(DrawingReadState& st, PageRecord& page)
{
    // Paper kinds above 4 become 4; a scale that is not finite or not positive becomes 1.0. Each
    // change marks the file damaged.
    if (page.paper > 4) {
        page.paper = 4;
        st.damaged = true;
    }
    for (double* scale : {&page.scale, &page.dimScale}) {
        if (!std::isfinite(*scale) || !(*scale > 0.0)) {
            *scale = 1.0;
            st.damaged = true;
        }
    }
}

std::int32_t AddFileText(DrawingModel& m, std::string_view text)
{
    // An empty text gives -1 and takes no string-table entry, matching the writer, which stores -1
    // for a field with an empty text.
    return text.empty() ? -1 : AddString(m, text);
}
