// Fuzz target of the post-file reader: any bytes are either refused without touching the record
// or loaded so that saving them again gives the same 25132 bytes; the dump and the editor's text
// conversion of every slot never fail.
#include "platform/base/Sjis.h"
#include "wirecut/CutPostDump.h"
#include "wirecut/CutPostFile.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const CutPostRecord before = [] {
        CutPostRecord r;
        StoreSlotText(r.Name[0], "BEFORE");
        r.ParmStopLength = 2;
        return r;
    }();
    static const auto beforeBytes = EncodeCutPost(before);
    for (bool checkMagic : {false, true}) {
        CutPostRecord record = before;
        const CutPostLoad result = ReadCutPostBytes({data, size}, record, checkMagic);
        const auto bytes = EncodeCutPost(record);
        if (result != CutPostLoad::Loaded) {
            if (bytes != beforeBytes) std::abort();
            continue;
        }
        if (size < kCutPostSize || std::memcmp(bytes.data(), data, kCutPostSize) != 0) std::abort();
        NormaliseLoadedCutPost(record);
        const std::string json = DumpCutPostJson(record);
        if (json.empty() || json.back() != '\n') std::abort();
        for (int c = 0; c < kCutConditions; ++c) {
            (void)SjisToUtf8(SlotText(record.Name[c]));
            for (int b = 0; b < kCutBlocks; ++b)
                for (const CutSlot& line : record.Block(b)[c])
                    if (SlotText(line).size() > kCutSlotSize) std::abort();
        }
    }
    return 0;
}
