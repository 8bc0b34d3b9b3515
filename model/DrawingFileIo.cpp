#include "model/DrawingFileIo.h"

#include "core/Messages.h"
#include "model/EntityStore.h"
#include "model/StringTable.h"
#include "platform/base/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <cstring>

std::size_t MemorySource::Read(std::uint8_t* dst, std::size_t n)
{
    const std::size_t take = std::min(n, bytes_.size() - pos_);
    if (take > 0) std::memcpy(dst, bytes_.data() + pos_, take);
    pos_ += take;
    return take;
}

std::size_t FileSource::Read(std::uint8_t* dst, std::size_t n)
{
    return n == 0 ? 0 : std::fread(dst, 1, n, file_);
}

void ByteSink::Put(const std::uint8_t* data, std::size_t n)
{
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
    if (ok_ && used_ > 0) ok_ = Flush(buffer_.data(), used_);
    used_ = 0;
    return ok_;
}

bool StringSink::Flush(const std::uint8_t* data, std::size_t n)
{
    bytes.append(reinterpret_cast<const char*>(data), n);
    return true;
}

bool ReadOver(DrawingReadState& st, std::uint8_t* dst, std::size_t n)
{
    if (st.in.Read(dst, n) == n) return true;
    st.damaged = true;
    return false;
}

bool RoomForElement(DrawingReadState& st)
{
    if (!EntityTableFull(st.m)) return true;
    ShowWarning(kTooManyElementsMessage);
    st.stoppedAtCapacity = true;
    return false;
}

void StoreElement(DrawingReadState& st, EntityHeader header, const EntityBody& body)
{
    if (AppendSlot(st.m, header, body, StateShown) < 0 && !st.stoppedAtCapacity) {
        ShowWarning(kTooManyElementsMessage);
        st.stoppedAtCapacity = true;
    }
}

EntityHeader SanitizeHeader(DrawingReadState& st, EntityHeader header)
{
    const std::uint8_t kind = HeaderKind(header);
    if (kind == KindCurve || kind == KindHatch) {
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
    return text.empty() ? -1 : AddString(m, text);
}
