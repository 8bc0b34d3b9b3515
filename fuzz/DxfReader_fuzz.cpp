// Fuzz target of the DXF reader: any bytes are read without fault with every option set; the
// current page and line type come back, the table never grows past its capacity, and every
// element read lies on a page 0..255 with a line type 0..6 and holds finite values.
#include "core/Settings.h"
#include "exchange/DxfReader.h"
#include "model/EntityStore.h"
#include "model/Pages.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// Whether the values the reader stores in the body of a kind are finite: doubles of points,
// lines, circles and arcs, floats (and the measured double) of notes and linear dimensions.
bool FiniteBody(std::uint8_t kind, const EntityBody& b)
{
    int doubles = 0, floats = 0;
    switch (kind) {
    case KindPoint: doubles = 2; break;
    case KindLine: doubles = 4; break;
    case KindCircle:
    case KindArc: doubles = 5; break;
    case KindNote: floats = 4; break;
    case KindLinearDim:
        floats = 8;
        if (!std::isfinite(BodyDouble(b, 32))) return false;
        break;
    default: break;
    }
    for (int i = 0; i < doubles; ++i)
        if (!std::isfinite(BodyDouble(b, 8 * i))) return false;
    for (int i = 0; i < floats; ++i)
        if (!std::isfinite(BodyFloat(b, 4 * i))) return false;
    return true;
}

} // namespace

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
        for (EntitySlot s = 0; s < m.EntityCount; ++s) {
            const EntityHeader h = m.EntityHeaders[static_cast<std::size_t>(s)];
            if (HeaderLineType(h) > 6 || !FiniteBody(HeaderKind(h), m.EntityBodies[static_cast<std::size_t>(s)]))
                std::abort();
        }
    }
    return 0;
}
