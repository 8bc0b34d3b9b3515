#include "wirecut/CutPostRecord.h"

#include "platform/base/LittleEndian.h"
#include "platform/base/Sjis.h"
#include "wirecut/CutPostFields.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Reads or writes one member at the cursor, element by element.
struct Encoder {
    std::uint8_t* out;
    std::size_t pos = 0;

    template <typename T>
    void operator()(const char*, CutFieldType, const T& m)
    {
        if constexpr (IsStdArray<T>::value) {
            for (const auto& e : m) (*this)(nullptr, CutFieldType::Reserved, e);
        } else if constexpr (std::is_same_v<T, double>) {
            StoreLittleEndian(out + pos, m);
            pos += 8;
        } else {
            out[pos++] = static_cast<std::uint8_t>(m);
        }
    }
};

struct Decoder {
    const std::uint8_t* in;
    std::size_t pos = 0;

    template <typename T>
    void operator()(const char*, CutFieldType, T& m)
    {
        if constexpr (IsStdArray<T>::value) {
            for (auto& e : m) (*this)(nullptr, CutFieldType::Reserved, e);
        } else if constexpr (std::is_same_v<T, double>) {
            m = LoadLittleEndian<double>(in + pos);
            pos += 8;
        } else {
            m = static_cast<T>(in[pos++]);
        }
    }
};

constexpr std::size_t WireSizeOfRecord()
{
    CutPostRecord r{};
    std::size_t n = 0;
    ForEachCutPostField(r, [&n](const char*, CutFieldType, const auto& m) {
        n += CutWireSize<std::remove_cvref_t<decltype(m)>>();
    });
    return n;
}
static_assert(WireSizeOfRecord() == kCutPostSize, "the fields of the post must fill its 25132 bytes");

} // namespace

CutBlock& CutPostRecord::Block(int b)
{
    CutBlock* blocks[kCutBlocks] = {&ParmA, &ParmB, &ParmC, &ParmD, &ParmE, &ParmF, &ParmG};
    return *blocks[std::clamp(b, 0, kCutBlocks - 1)];
}

const CutBlock& CutPostRecord::Block(int b) const { return const_cast<CutPostRecord*>(this)->Block(b); }

CutPostRecord& TheCutPost()
{
    static CutPostRecord record;
    return record;
}

CutPostRecord DecodeCutPost(std::span<const std::uint8_t, kCutPostSize> bytes)
{
    CutPostRecord r;
    Decoder d{bytes.data()};
    ForEachCutPostField(r, d);
    return r;
}

std::array<std::uint8_t, kCutPostSize> EncodeCutPost(const CutPostRecord& record)
{
    std::array<std::uint8_t, kCutPostSize> bytes{};
    Encoder e{bytes.data()};
    ForEachCutPostField(record, e);
    return bytes;
}

bool HasCutPostMagic(const CutPostRecord& record)
{
    return std::memcmp(record.Magic.data(), kCutPostMagic.data(), kCutPostMagic.size()) == 0;
}

void SetCutPostMagic(CutPostRecord& record)
{
    std::memcpy(record.Magic.data(), kCutPostMagic.data(), kCutPostMagic.size());
}

std::span<const CutPostField> CutPostLayout()
{
    static const std::vector<CutPostField> layout = [] {
        std::vector<CutPostField> rows;
        CutPostRecord r;
        std::size_t offset = 0;
        ForEachCutPostField(r, [&](const char* name, CutFieldType type, const auto& m) {
            const std::size_t size = CutWireSize<std::remove_cvref_t<decltype(m)>>();
            rows.push_back({name, offset, size, type});
            offset += size;
        });
        return rows;
    }();
    return layout;
}

std::string SlotText(const CutSlot& slot)
{
    const auto end = std::find(slot.begin(), slot.end(), '\0');
    return std::string(slot.begin(), end);
}

void StoreSlotText(CutSlot& slot, std::string_view sjis)
{
    const std::size_t n = SjisCutLength(sjis, kCutSlotText);
    std::fill(slot.begin(), slot.begin() + kCutSlotText, '\0');
    std::copy_n(sjis.begin(), n, slot.begin());
}
