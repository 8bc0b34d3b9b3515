#pragma once
// What the symbol command tests share: the symbol folder of the replayed session, symbol files
// written into it byte by byte, and the placed symbols and elements read back.
#include "core/Settings.h"
#include "model/EntityStore.h"
#include "model/StringTable.h"
#include "tests/annotation/DimensionTestSupport.h" // Body
#include "tests/support/ReplayFixture.h"
#include "tests/support/SymbolBytes.h"
#include "view/SymbolFile.h"

#include <filesystem>
#include <string>
#include <vector>

inline std::filesystem::path SymbolFolder() { return Settings().SymbolFolder; }

// A symbol file in the symbol folder.
inline void PutSymbol(const std::string& name, const Bytes& bytes) { StoreBytes(SymbolFolder() / name, bytes); }

// A V1 file of one line (0, 0)-(10, 0).
inline Bytes OneLine()
{
    Bytes b = V1Header();
    return b << Record(0x01, 0x00, {0, 0, 10, 0, 0});
}

struct PlacedSymbol {
    double x, y, angle, scale;
    std::string name;
};
inline PlacedSymbol Placed(const DrawingWindow& w, EntitySlot s)
{
    const EntityBody& b = Body(w, s);
    return {BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16), BodyDouble(b, 24), GetString(w, BodyInt32(b, 32))};
}

// The doubles of a slot's body (count of them from offset 0).
inline std::vector<double> Values(const DrawingWindow& w, EntitySlot s, int count)
{
    std::vector<double> v;
    for (int i = 0; i < count; ++i) v.push_back(BodyDouble(Body(w, s), 8 * i));
    return v;
}

inline int LiveSlots(const DrawingWindow& w)
{
    int n = 0;
    for (EntitySlot s = 0; s < w.EntityCount; ++s) n += IsDeleted(w, s) ? 0 : 1;
    return n;
}
