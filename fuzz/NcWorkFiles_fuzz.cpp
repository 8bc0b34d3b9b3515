// Fuzz target of the wire-cut job's work-file readers: any bytes copied as a temporary NC file
// give lines without line ends (backslashes split on character boundaries only), never more
// lines than the text has bytes plus lines; read as track records, every 52-byte record decodes
// and encodes back to its bytes with the padding cleared.
#include "cam/NcProgramText.h"
#include "cam/TrackRecord.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::array<std::uint8_t, 1000> active{};
    for (std::size_t i = 0; i < active.size(); ++i) active[i] = i % 3 == 0 ? 1 : (i % 3 == 1 ? 0 : 2);
    for (bool m01 : {false, true}) {
        const std::vector<std::string> lines = CopyActiveNcLines(text, active, m01);
        std::size_t total = 0;
        for (const std::string& line : lines) {
            if (line.find('\n') != std::string::npos) std::abort();
            total += line.size();
        }
        if (total > size || lines.size() > size + 1) std::abort();
    }
    for (std::size_t at = 0; at + kTrackRecordSize <= size; at += kTrackRecordSize) {
        std::array<std::uint8_t, kTrackRecordSize> bytes{};
        std::memcpy(bytes.data(), data + at, bytes.size());
        const auto again = EncodeTrackRecord(DecodeTrackRecord(bytes));
        for (std::size_t i : {1, 2, 3, 10, 11}) bytes[i] = 0;
        if (std::memcmp(again.data(), bytes.data(), bytes.size()) != 0) std::abort();
    }
    return 0;
}
