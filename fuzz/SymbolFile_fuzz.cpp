// Fuzz target of the symbol-file reader: any bytes are read without fault in both modes; an Ok
// file's header, records and rest cover it exactly; every V1 record encodes back to its bytes
// (the pen's high nibble aside, which the writer never sets); the dump and the placement
// transform never fail.
#include "view/SymbolFile.h"
#include "view/SymbolFileDump.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    for (SymbolFormats formats : {SymbolFormats::V1Only, SymbolFormats::V1AndV2}) {
        const SymbolFileContents f = ParseSymbolFile(bytes, formats);
        if (f.header.size() != std::min<std::size_t>(size, SymbolHeaderBytes)) std::abort();
        if (f.status != SymbolFileStatus::Ok) {
            if (!f.records.empty() || !f.rest.empty()) std::abort();
            continue;
        }
        const bool v1 = f.format == SymbolFormat::V1;
        const std::size_t recordBytes = v1 ? SymbolRecordBytes : SymbolRecordBytesV2;
        if (f.stored.size() != f.records.size() || f.rest.size() >= recordBytes ||
            f.header.size() + f.records.size() * recordBytes + f.rest.size() != size)
            std::abort();
        for (std::size_t i = 0; i < f.records.size(); ++i) {
            const std::uint8_t* at = data + f.stored[i].offset;
            if (v1) {
                const auto encoded = EncodeSymbolRecord(f.records[i]);
                if (encoded[0] != at[0] || encoded[1] != (at[1] & 0x0F) ||
                    std::memcmp(encoded.data() + 2, at + 2, SymbolRecordBytes - 2) != 0)
                    std::abort();
            }
            (void)PlaceSymbolRecord(f.records[i], SymbolPlacement{1, 2, 0.5, 3});
        }
        const std::string json = DumpSymbolFileJson(f);
        if (json.empty() || json.back() != '\n') std::abort();
    }
    return 0;
}
