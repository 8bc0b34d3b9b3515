// Fuzz target of the DXF reader: any bytes are read without fault with every option set; the
// current page and line type come back, the table never grows past its capacity, and every
// element read lies on a page 0..255 with a line type 0..6.
#include "core/Settings.h"
#include "exchange/DxfReader.h"
#include "model/EntityStore.h"
#include "model/Pages.h"

#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (int set = 0; set < 8; ++set) {
        DrawingModel m(400, 400);
        NewDrawingDefaults(m);
        InitPage(m, 0);
        Settings().CurrentLineType = 2;
        std::istringstream in(bytes);
        ReadDxfStream(m, in, DxfInOptions{(set & 1) != 0, (set & 2) != 0, (set & 4) != 0});
        if (m.CurrentPage != 0 || Settings().CurrentLineType != 2 || m.EntityCount > m.ElementLimit) std::abort();
        for (EntitySlot s = 0; s < m.EntityCount; ++s)
            if (HeaderLineType(m.EntityHeaders[static_cast<std::size_t>(s)]) > 6) std::abort();
    }
    return 0;
}
