// Fuzz target of the temporary store's reader: any bytes recall without a crash, a sanitizer
// report or a read outside the data; the last slot recalled ends any chain, and what was recalled
// stores and recalls again as the same elements.
#include "core/Settings.h"
#include "drafting/TempStoreFile.h"
#include "model/DrawingModel.h"
#include "model/EntityStore.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

namespace {

// Small enough that the fuzzer reaches the capacity stop of both tables.
constexpr std::int32_t kElements = 200;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DrawingModel first(kElements, StringLimitFor(kElements));
    const TempRecallResult got = RecallTempStoreRecords(first, std::span<const std::uint8_t>(data, size), 0, 0);
    if (got.first != 0 || got.end != first.EntityCount) std::abort();
    if (got.end > 0 && ChainContinues(first.EntityHeaders[static_cast<std::size_t>(got.end - 1)])) std::abort();

    std::string stored;
    for (EntitySlot s = 0; s < first.EntityCount; ++s) EncodeTempStoreRecord(first, s, 0, 0, stored);
    DrawingModel second(kElements, StringLimitFor(kElements));
    const std::span<const std::uint8_t> again(reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size());
    RecallTempStoreRecords(second, again, 0, 0);
    if (second.EntityCount != first.EntityCount) std::abort();
    for (EntitySlot s = 0; s < first.EntityCount; ++s)
        if (second.EntityHeaders[static_cast<std::size_t>(s)] != first.EntityHeaders[static_cast<std::size_t>(s)])
            std::abort();
    return 0;
}
