// Fuzz target of the title-frame reader: any bytes are taken apart without a crash, a sanitizer
// report or a read outside the data; the records lie one after another from byte 11, the
// unread rest starts where the last complete record ends, and the dump is built as well.
#include "model/TitleFrameDump.h"
#include "model/TitleFrameFile.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const TitleFrameContents c = DecodeTitleFrame(bytes);
    if (c.status != TitleFrameStatus::Ok) return 0;
    (void)DumpTitleFrameJson(c);

    std::size_t at = size < 11 ? size : 11;
    for (const TitleFrameRecord& r : c.records) {
        if (r.offset != at) std::abort();
        at += 4 + r.bodySize;
        if (c.format == TitleFrameFormat::V4 && r.lengthByte) at += 1 + std::size_t{*r.lengthByte};
    }
    if (at + c.rest.size() != size) std::abort();
    return 0;
}
