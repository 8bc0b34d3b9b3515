// Fuzz target of the milling post-file reader: any bytes are either refused without touching the
// record or loaded so that saving them again gives the same 111288 bytes; the dump, the tool
// labels and the tool and process lists of a loaded post never fail.
#include "milling/MillPostDump.h"
#include "milling/MillPostFile.h"
#include "milling/ProcessTable.h"
#include "milling/ToolTable.h"

#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto before = [] {
        auto r = std::make_unique<MillPostRecord>();
        StoreSlotText(r->Mat[0], "BEFORE");
        r->InitZ = 2;
        return r;
    }();
    static const auto beforeBytes = EncodeMillPost(*before);
    auto record = std::make_unique<MillPostRecord>(*before);
    const MillPostLoad result = ReadMillPostBytes({data, size}, *record);
    const auto bytes = EncodeMillPost(*record);
    if (result != MillPostLoad::Loaded) {
        if (bytes != beforeBytes) std::abort();
        return 0;
    }
    if (size < kMillPostSize || std::memcmp(bytes.data(), data, kMillPostSize) != 0) std::abort();
    NormaliseLoadedMillPost(*record);
    const std::string json = DumpMillPostJson(*record);
    if (json.empty() || json.back() != '\n') std::abort();
    for (int i = -1; i <= kMillTools; ++i)
        if (ToolDisplayName(i, *record).size() > 64) std::abort();
    if (MillToolListLines("F", *record).size() < 4 || MillProcessListLines("F", *record).size() < 4) std::abort();
    return 0;
}
