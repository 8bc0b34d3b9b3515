/*
 * Sizes, decodes, encodes and lists the fields of the post by handing the one field walk,
 * ForEachCutPostField, to a sizer, a decoder, an encoder and a lister in turn, and holds the
 * program's single post record.
 */
#include "wirecut/CutPostRecord.h"

#include "wirecut/CutPostFields.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Sums the wire sizes of all fields; with the static_assert below, a field added or dropped
// without matching bytes stops the build.
constexpr std::size_t WireSizeOfRecord()
{
    CutPostRecord r{};
    FieldSizer sizer;
    ForEachCutPostField(r, sizer);
    return sizer.size;
}
static_assert(WireSizeOfRecord() == kCutPostSize, "the fields of the post must fill its 25132 bytes");

} // namespace

CutBlock& CutPostRecord::Block(int b)
{
    CutBlock* blocks[kCutBlocks] = {&ParmA, &ParmB, &ParmC, &ParmD, &ParmE, &ParmF, &ParmG};
    // Out-of-range indexes are clamped, so -1 gives ParmA and 7 gives ParmG instead of reading
    // outside the table.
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
    FieldDecoder d{bytes.data()};
    ForEachCutPostField(r, d);
    return r;
}

std::array<std::uint8_t, kCutPostSize> EncodeCutPost(const CutPostRecord& record)
{
    // Starts from zeros, and the encoder then writes each field at its offset.
    std::array<std::uint8_t, kCutPostSize> bytes{};
    FieldEncoder e{bytes.data()};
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
    // Built once on the first call and kept; the returned span refers to this static vector.
    static const std::vector<CutPostField> layout = [] {
        std::vector<CutPostField> rows;
        CutPostRecord r;
        FieldLister<std::vector<CutPostField>> lister{rows};
        ForEachCutPostField(r, lister);
        return rows;
    }();
    return layout;
}
