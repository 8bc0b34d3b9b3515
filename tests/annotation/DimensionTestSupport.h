#pragma once
// Reading back what the dimension commands stored, for the command tests.
#include "engine/DrawingWindow.h"
#include "model/EntityStore.h"
#include "model/StringTable.h"
#include "platform/base/Sjis.h"
#include "tests/support/ReplayFixture.h"

#include <sstream>
#include <string>

// The line `dims` prints for slot ("" when the slot is no dimension).
inline std::string DimsLine(ReplayFixture& r, EntitySlot slot)
{
    std::istringstream lines(r.Run("dims"));
    const std::string prefix = std::to_string(slot) + " ";
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0) return line;
    return "";
}

// A replay whose drawing holds at most n elements (and 0.3 n texts).
inline ReplayOptions WithCapacity(std::int64_t n)
{
    ReplayOptions options;
    options.capacity = n;
    return options;
}

inline const EntityBody& Body(const DrawingWindow& w, EntitySlot slot)
{
    return w.EntityBodies.at(static_cast<std::size_t>(slot));
}
inline float Float(const DrawingWindow& w, EntitySlot slot, int offset) { return BodyFloat(Body(w, slot), offset); }
inline double Double(const DrawingWindow& w, EntitySlot slot, int offset) { return BodyDouble(Body(w, slot), offset); }
// The text of the string field at offset (Shift-JIS bytes).
inline std::string Text(const DrawingWindow& w, EntitySlot slot, int offset)
{
    return GetString(w, BodyInt32(Body(w, slot), offset));
}
