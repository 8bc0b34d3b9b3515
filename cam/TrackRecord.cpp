/*
 * Writes a track record into its fixed 52-byte little-endian layout and reads it back, the encoder
 * and decoder using the same byte offsets.
 */
#include "cam/TrackRecord.h"

#include "platform/base/LittleEndian.h"

std::array<std::uint8_t, kTrackRecordSize> EncodeTrackRecord(const TrackRecord& r)
{
    // Value-initialised, so the padding bytes 1-3 and 10-11 stay zero.
    std::array<std::uint8_t, kTrackRecordSize> b{};
    b[0] = r.kind;
    StoreLittleEndian(b.data() + 4, r.colour);
    StoreLittleEndian(b.data() + 8, r.operation);
    // Eight bytes per double from byte 12: the fifth starts at 44 and ends at 52, the record size.
    for (std::size_t i = 0; i < r.w.size(); ++i) StoreLittleEndian(b.data() + 12 + 8 * i, r.w[i]);
    return b;
}

TrackRecord DecodeTrackRecord(std::span<const std::uint8_t, kTrackRecordSize> b)
{
    TrackRecord r;
    r.kind = b[0];
    r.colour = LoadLittleEndian<std::uint32_t>(b.data() + 4);
    r.operation = LoadLittleEndian<std::int16_t>(b.data() + 8);
    for (std::size_t i = 0; i < r.w.size(); ++i) r.w[i] = LoadLittleEndian<double>(b.data() + 12 + 8 * i);
    return r;
}
