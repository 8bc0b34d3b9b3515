// Fuzz target of the NC import: any bytes are read as a program without fault; the current line
// type comes back and every element added holds finite numbers.
#include "core/Settings.h"
#include "exchange/NcImport.h"
#include "model/EntityStore.h"
#include "model/Pages.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DrawingModel m(400, 400);
    NewDrawingDefaults(m);
    InitPage(m, 0);
    Settings().CurrentLineType = 4;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    ImportNcStream(m, in);
    if (Settings().CurrentLineType != 4 || m.EntityCount > m.ElementLimit) std::abort();
    for (EntitySlot s = 0; s < m.EntityCount; ++s)
        for (int offset = 0; offset < 40; offset += 8)
            if (!std::isfinite(BodyDouble(m.EntityBodies[static_cast<std::size_t>(s)], offset))) std::abort();
    return 0;
}
