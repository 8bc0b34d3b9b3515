/*
 * Builds the post's codec and layout tables from the field lists in MillPostFields.h. The same
 * visit calls drive FieldSizer at compile time, FieldDecoder and FieldEncoder for the bytes, and
 * FieldLister for the layout rows. The static_asserts tie each list's summed widths to the size
 * constants, so changing a field without adjusting a reserved block stops the build. TheMillPost
 * hands out the one shared record.
 */
#include "milling/MillPostRecord.h"

#include "milling/MillPostFields.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Visits a value-initialised record and sums the field widths; being constexpr, it is usable in
// static_assert.
template <typename Record, typename ForEach>
constexpr std::size_t WireSizeOf(ForEach forEach)
{
    Record r{};
    FieldSizer sizer;
    forEach(r, sizer);
    return sizer.size;
}

// The lambdas wrap the visitor templates so that one generic callable can be instantiated for each
// record type.
constexpr auto kHeader = [](auto& r, auto& v) { ForEachMillHeaderField(r, v); };
constexpr auto kTool = [](auto& t, auto& v) { ForEachToolField(t, v); };
constexpr auto kProcess = [](auto& p, auto& v) { ForEachProcessField(p, v); };

static_assert(WireSizeOf<MillPostRecord>(kHeader) == kMillHeaderSize, "the header fills its 1720 bytes");
static_assert(WireSizeOf<ToolRecord>(kTool) == kToolRecordSize, "a tool fills its 128 bytes");
static_assert(WireSizeOf<ProcessRecord>(kProcess) == kProcessRecordSize, "a process fills its 300 bytes");
// Tools start at 1720 and end at 1720 + 256 * 128 = 34488; processes add 256 * 300 = 76800, giving
// 111288.
static_assert(kMillProcessesOffset + kMillProcesses * kProcessRecordSize == kMillPostSize,
              "header, tools and processes fill the 111288 bytes of the post");

template <typename Record, typename ForEach>
std::vector<RecordField> LayoutOf(ForEach forEach)
{
    std::vector<RecordField> rows;
    Record r{};
    FieldLister<std::vector<RecordField>> lister{rows};
    forEach(r, lister);
    return rows;
}

} // namespace

MillLines& MillPostRecord::Block(int b)
{
    MillLines* blocks[kMillBlocks] = {&ParmA, &ParmB, &ParmC, &ParmD};
    // Out-of-range indices are clamped: -1 gives ParmA and 7 gives ParmD.
    return *blocks[std::clamp(b, 0, kMillBlocks - 1)];
}

// The non-const overload only picks a reference, so casting away const here modifies nothing.
const MillLines& MillPostRecord::Block(int b) const { return const_cast<MillPostRecord*>(this)->Block(b); }

MillPostRecord& TheMillPost()
{
    // Constructed on first call with every member default-initialised, which makes the post all
    // zero.
    static MillPostRecord record;
    return record;
}

void DecodeMillPost(std::span<const std::uint8_t, kMillPostSize> bytes, MillPostRecord& record)
{
    // The decoder moves forward field by field; the fixed extent guarantees all 111288 bytes are
    // there.
    FieldDecoder d{bytes.data()};
    ForEachMillPostField(record, d);
}

std::array<std::uint8_t, kMillPostSize> EncodeMillPost(const MillPostRecord& record)
{
    std::array<std::uint8_t, kMillPostSize> bytes{};
    FieldEncoder e{bytes.data()};
    ForEachMillPostField(record, e);
    return bytes;
}

bool HasMillPostMagic(const MillPostRecord& record)
{
    return std::memcmp(record.Magic.data(), kMillPostMagic.data(), kMillPostMagic.size()) == 0;
}

void SetMillPostMagic(MillPostRecord& record)
{
    std::memcpy(record.Magic.data(), kMillPostMagic.data(), kMillPostMagic.size());
}

std::span<const RecordField> MillHeaderLayout()
{
    // Built once on first call; the span refers to the static vector for the rest of the program.
    static const std::vector<RecordField> rows = LayoutOf<MillPostRecord>(kHeader);
    return rows;
}

std::span<const RecordField> ToolLayout()
{
    static const std::vector<RecordField> rows = LayoutOf<ToolRecord>(kTool);
    return rows;
}

std::span<const RecordField> ProcessLayout()
{
    static const std::vector<RecordField> rows = LayoutOf<ProcessRecord>(kProcess);
    return rows;
}
