/*
 * Holds the per-kind body sizes and text-field offsets, and manages the three parallel slot
 * arrays. LayoutOf is the single table behind StoredBodySize and StringFieldOffsets. ReserveSlots
 * grows the arrays on demand. ReserveExactSlots, which works only on an empty store, reserves
 * their storage ahead so that the later growth needs no reallocation. AppendSlot goes through
 * ReserveSlots before it writes a slot and raises EntityCount. A chain is a run of consecutive
 * slots in which each header that passes ChainContinues is followed by the next slot of the same
 * chain.
 */
#include "model/EntityStore.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace {

// Stored body size and text fields of one kind.
struct KindLayout {
    int bodySize;
    std::span<const int> strings;
};

constexpr int kSymbolStrings[] = {32};
constexpr int kLinearStrings[] = {40, 44, 48};    // kinds 16, 17, 20
constexpr int kRadiusStrings[] = {32, 36, 40};    // kinds 18, 19
constexpr int kCoordinateStrings[] = {16, 20};    // kind 21
constexpr int kLegacyStrings[] = {36, 40, 44};    // kinds 22-24
constexpr int kNoteStrings[] = {16};              // kinds 32, 33
constexpr int kBalloonStrings[] = {20, 24};       // kind 37
constexpr int kPageStrings[] = {36, 40};          // kind 255

KindLayout LayoutOf(std::uint8_t kind)
{
    switch (kind) {
    case KindPoint: return {16, {}};
    case KindLine: return {32, {}};
    case KindCircle:
    case KindArc: return {40, {}};
    case KindSymbol: return {36, kSymbolStrings};
    case KindEllipse: return {56, {}};
    case KindCurve:
    case KindHatch: return {64, {}};
    case KindLinearDim:
    case KindChamferDim:
    case KindAngleDim: return {52, kLinearStrings};
    case KindRadiusDim:
    case KindDiameterDim: return {44, kRadiusStrings};
    case KindCoordinateDim: return {24, kCoordinateStrings};
    case KindLegacyDim22:
    case KindLegacyDim23:
    case KindLegacyDim24: return {48, kLegacyStrings};
    case KindNote:
    case KindLeaderNote: return {20, kNoteStrings};
    case KindArrow1:
    case KindArrow2:
    case KindArrow3: return {32, {}};
    case KindBalloon: return {28, kBalloonStrings};
    case KindPageRecord: return {44, kPageStrings};
    // Any kind not listed gets a body size of 0 and no text fields.
    default: return {0, {}};
    }
}

} // namespace

int StoredBodySize(std::uint8_t kind) { return LayoutOf(kind).bodySize; }

std::span<const int> StringFieldOffsets(std::uint8_t kind) { return LayoutOf(kind).strings; }

bool ReserveSlots(DrawingModel& m, std::int64_t slots)
{
    // The shortest array counts, so a slot is present only when all three arrays have it.
    const std::int64_t have =
        static_cast<std::int64_t>(std::min({m.EntityHeaders.size(), m.EntityBodies.size(), m.EntityStates.size()}));
    // Asking for fewer slots never shrinks the arrays.
    if (slots <= have) return true;
    const std::int64_t capacity = SlotCapacity(m);
    if (slots > capacity) return false;
    const auto wanted = static_cast<std::size_t>(slots);
    // Within reserved storage the arrays are sized to exactly slots, one append at a time.
    if (m.EntityHeaders.capacity() >= wanted && m.EntityBodies.capacity() >= wanted &&
        m.EntityStates.capacity() >= wanted) {
        // Made ready ahead (ReserveExactSlots): no copy.
        m.EntityHeaders.resize(wanted);
        m.EntityBodies.resize(wanted);
        m.EntityStates.resize(wanted);
        return true;
    }
    // Grow geometrically so that appending stays amortised constant time, never past capacity.
    const std::int64_t grown = std::min(capacity, std::max<std::int64_t>(slots, std::max<std::int64_t>(have * 2, 1024)));
    const auto n = static_cast<std::size_t>(grown);
    try {
        m.EntityHeaders.resize(n);
        m.EntityBodies.resize(n);
        m.EntityStates.resize(n);
    } catch (const std::bad_alloc&) {
        const auto old = static_cast<std::size_t>(have);
        m.EntityHeaders.resize(std::min(m.EntityHeaders.size(), old));
        m.EntityBodies.resize(std::min(m.EntityBodies.size(), old));
        m.EntityStates.resize(std::min(m.EntityStates.size(), old));
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

namespace {

// Leaves v empty with room for n. When the room is short, the old storage is released before
// reserve runs, so the old and new blocks are never held at once. Room that is already enough is
// kept, even when it is larger.
template <typename T>
void MakeExactly(std::vector<T>& v, std::size_t n)
{
    if (v.capacity() < n) {
        std::vector<T>().swap(v);
        v.reserve(n);
    }
    v.clear();
}

} // namespace

bool ReserveExactSlots(DrawingModel& m, std::int64_t slots)
{
    // The arrays are cleared below, which would drop stored elements, so only an empty store is
    // accepted.
    if (m.EntityCount != 0 || slots < 0) return false;
    // A count above SlotCapacity reserves only the capacity.
    const auto n = static_cast<std::size_t>(std::min(slots, SlotCapacity(m)));
    // After a failure, an array may already be emptied and its storage released; ReserveSlots then
    // grows it on demand.
    try {
        MakeExactly(m.EntityHeaders, n);
        MakeExactly(m.EntityBodies, n);
        MakeExactly(m.EntityStates, n);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

// Returns the new slot, or -1 when EntityTableFull holds, when the count is negative, or when the
// arrays cannot grow. EntityCount rises only after all three entries are written.
EntitySlot AppendSlot(DrawingModel& m, EntityHeader header, const EntityBody& body, EntityState state)
{
    if (EntityTableFull(m) || m.EntityCount < 0) return -1;
    const EntitySlot slot = m.EntityCount;
    // With EntityCount at 5, six slots are needed and slot 5 is written.
    if (!ReserveSlots(m, static_cast<std::int64_t>(slot) + 1)) return -1;
    const auto i = static_cast<std::size_t>(slot);
    m.EntityHeaders[i] = header;
    m.EntityBodies[i] = body;
    m.EntityStates[i] = state;
    ++m.EntityCount;
    return slot;
}

// Walks forward while the current header continues the chain, stopping at the last stored slot. If
// 3 and 4 continue and 5 does not, ChainLast(3) is 5. An invalid first gives -1.
EntitySlot ChainLast(const DrawingModel& m, EntitySlot first)
{
    if (!ValidSlot(m, first)) return -1;
    EntitySlot s = first;
    while (s + 1 < m.EntityCount && ChainContinues(m.EntityHeaders[static_cast<std::size_t>(s)])) ++s;
    return s;
}

std::int32_t ChainLength(const DrawingModel& m, EntitySlot first)
{
    const EntitySlot last = ChainLast(m, first);
    // In that example the length is 3; an invalid slot gives 0.
    return last < 0 ? 0 : last - first + 1;
}

// Walks back while the previous slot's header continues the chain; slot 0 always ends the walk.
EntitySlot ChainFirst(const DrawingModel& m, EntitySlot slot)
{
    if (!ValidSlot(m, slot)) return -1;
    while (slot > 0 && ChainContinues(m.EntityHeaders[static_cast<std::size_t>(slot - 1)])) --slot;
    return slot;
}

void SetDeleted(DrawingModel& m, EntitySlot slot, bool deleted)
{
    if (!ValidSlot(m, slot)) return;
    EntityState& s = m.EntityStates[static_cast<std::size_t>(slot)];
    // Only the deleted bit changes; an invalid slot is ignored.
    s = deleted ? (s | StateDeleted) : (s & ~StateDeleted);
}

void SetChainDeleted(DrawingModel& m, EntitySlot first, bool deleted)
{
    ForEachChainSlot(m, first, [&](EntitySlot s) { SetDeleted(m, s, deleted); });
}
