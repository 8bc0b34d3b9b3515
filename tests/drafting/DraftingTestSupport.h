#pragma once
// Reading back what the drafting commands stored, for the command tests.
#include "engine/DrawingWindow.h"
#include "model/EntityStore.h"
#include "model/UndoJournal.h"
#include "platform/ImageCanvas.h"
#include "tests/support/ReplayFixture.h"
#include "view/Transforms.h"

#include <array>
#include <cstddef>
#include <vector>

// The doubles of a slot's body (count of them from offset 0).
inline std::vector<double> Doubles(const DrawingWindow& w, EntitySlot slot, int count)
{
    std::vector<double> v;
    for (int i = 0; i < count; ++i) v.push_back(BodyDouble(w.EntityBodies.at(static_cast<std::size_t>(slot)), 8 * i));
    return v;
}

inline std::uint8_t Kind(const DrawingWindow& w, EntitySlot slot)
{
    return HeaderKind(w.EntityHeaders.at(static_cast<std::size_t>(slot)));
}

// Slots that are not deleted.
inline int LiveCount(const DrawingWindow& w)
{
    int n = 0;
    for (EntitySlot s = 0; s < w.EntityCount; ++s) n += IsDeleted(w, s) ? 0 : 1;
    return n;
}

// The colour of the window's picture at a world point.
inline Rgb PixelAt(DrawingWindow& w, double x, double y)
{
    const ScreenPoint p = WorldToScreen(w, x, y);
    return static_cast<ImageCanvas*>(w.canvas)->Pixel(ToPixel(p.x), ToPixel(p.y));
}

// The found whose state word has any of the bits.
inline std::vector<EntitySlot> SlotsWith(const DrawingWindow& w, EntityState bits)
{
    std::vector<EntitySlot> found;
    for (EntitySlot s = 0; s < w.EntityCount; ++s)
        if (w.EntityStates[static_cast<std::size_t>(s)] & bits) found.push_back(s);
    return found;
}

#define EXPECT_DOUBLES_NEAR(actual, ...)                                                                          \
    do {                                                                                                          \
        const std::vector<double> expected_{__VA_ARGS__};                                                          \
        const std::vector<double> actual_ = (actual);                                                              \
        ASSERT_EQ(actual_.size(), expected_.size());                                                               \
        for (std::size_t i_ = 0; i_ < expected_.size(); ++i_) EXPECT_NEAR(actual_[i_], expected_[i_], 1e-9) << i_; \
    } while (0)
