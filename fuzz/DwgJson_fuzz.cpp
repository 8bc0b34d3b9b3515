// Fuzz target of the DWG helper's output reader: any bytes give a result without a crash or a
// sanitizer report; a result that is not ok says why, and a solid keeps at most its four corners.
#include "platform/QtDwgLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

void CheckDwgJsonEntities(const std::vector<DwgEntity>& entities)
{
    for (const DwgEntity& e : entities) {
        if (e.cornerCount < 0 || e.cornerCount > 4) std::abort();
        CheckDwgJsonEntities(e.attribs);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const DwgLoadResult r = ParseDwgJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!r.ok && r.error.empty()) std::abort();
    CheckDwgJsonEntities(r.drawing.entities);
    for (const auto& [name, block] : r.drawing.blocks) CheckDwgJsonEntities(block.entities);
    return 0;
}
