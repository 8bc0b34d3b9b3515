#pragma once
// The entity store: the header word's fields, the kind classes, the stored body size and text
// fields of each kind, little-endian typed access to the 64-byte body, appending slots, chains of
// curve and hatch slots, and deletion by the deleted bit.
//
// Header word (32 bits): bits 0-7 kind, 8-15 page, 16-18 line type, 19-22 pen, 23 slant,
// 24-27 count (curve points or hatch segments in the slot), 28-29 chain (not 0: the chain goes on
// in the next slot), 30 small-radius form of a radius dimension, 31 reserved (0).
#include "model/DrawingModel.h"
#include "platform/base/LittleEndian.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

// ---- header word --------------------------------------------------------------------------

constexpr std::uint8_t HeaderKind(EntityHeader h) { return static_cast<std::uint8_t>(h & 0xFFu); }
constexpr std::uint8_t HeaderPage(EntityHeader h) { return static_cast<std::uint8_t>((h >> 8) & 0xFFu); }
constexpr std::uint8_t HeaderLineType(EntityHeader h) { return static_cast<std::uint8_t>((h >> 16) & 0x7u); }
constexpr std::uint8_t HeaderPen(EntityHeader h) { return static_cast<std::uint8_t>((h >> 19) & 0xFu); }
constexpr bool HeaderSlant(EntityHeader h) { return ((h >> 23) & 1u) != 0; }
// The raw count field (0..15); use SlotItemCount for a count that the body can hold.
constexpr std::uint8_t HeaderCount(EntityHeader h) { return static_cast<std::uint8_t>((h >> 24) & 0xFu); }
constexpr std::uint8_t HeaderChain(EntityHeader h) { return static_cast<std::uint8_t>((h >> 28) & 0x3u); }
constexpr bool ChainContinues(EntityHeader h) { return HeaderChain(h) != 0; }
constexpr bool HeaderSmallRadius(EntityHeader h) { return ((h >> 30) & 1u) != 0; }

constexpr void SetHeaderKind(EntityHeader& h, std::uint8_t kind) { h = (h & ~0xFFu) | kind; }
constexpr void SetHeaderPage(EntityHeader& h, std::uint8_t page)
{
    h = (h & ~(0xFFu << 8)) | (static_cast<EntityHeader>(page) << 8);
}
// Values are masked to their field width (line type & 7, pen & 15, count & 15, chain & 3).
constexpr void SetHeaderLineType(EntityHeader& h, unsigned lineType)
{
    h = (h & ~(0x7u << 16)) | ((lineType & 0x7u) << 16);
}
constexpr void SetHeaderPen(EntityHeader& h, unsigned pen) { h = (h & ~(0xFu << 19)) | ((pen & 0xFu) << 19); }
constexpr void SetHeaderSlant(EntityHeader& h, bool on) { h = (h & ~(1u << 23)) | (on ? 1u << 23 : 0u); }
constexpr void SetHeaderCount(EntityHeader& h, unsigned count)
{
    h = (h & ~(0xFu << 24)) | ((count & 0xFu) << 24);
}
constexpr void SetHeaderChain(EntityHeader& h, unsigned chain)
{
    h = (h & ~(0x3u << 28)) | ((chain & 0x3u) << 28);
}
constexpr void SetHeaderSmallRadius(EntityHeader& h, bool on)
{
    h = (h & ~(1u << 30)) | (on ? 1u << 30 : 0u);
}

// A header with kind, page, line type, pen and slant; count, chain and bits 30-31 are 0.
constexpr EntityHeader MakeHeader(std::uint8_t kind, std::uint8_t page, unsigned lineType, unsigned pen,
                                  bool slant)
{
    EntityHeader h = 0;
    SetHeaderKind(h, kind);
    SetHeaderPage(h, page);
    SetHeaderLineType(h, lineType);
    SetHeaderPen(h, pen);
    SetHeaderSlant(h, slant);
    return h;
}

// ---- kinds ----------------------------------------------------------------------------------

constexpr bool IsGeometryKind(std::uint8_t kind) { return kind <= 15; }
constexpr bool IsDimensionKind(std::uint8_t kind) { return kind >= 16 && kind <= 31; }
constexpr bool IsAnnotationKind(std::uint8_t kind) { return kind >= 32 && kind <= 47; }
// The kinds stored as chains of slots, handled as one element from the chain's first slot.
constexpr bool IsChainKind(std::uint8_t kind) { return kind == KindCurve || kind == KindHatch; }

// The stored prefix of the body that files keep for a kind: 16 point, 32 line and arrows 34, 35,
// 36, 40 circle and arc, 36 symbol, 56 ellipse, 64 curve and hatch, 52 dimensions 16, 17, 20,
// 44 dimensions 18, 19, 24 coordinate dimension, 48 legacy 22-24, 20 notes 32, 33, 28 balloon,
// 44 page record (255); 0 for the kinds that are not used.
int StoredBodySize(std::uint8_t kind);

// The body offsets of the string-index (int32) fields of a kind, in the order in which files
// carry their texts; empty for kinds without texts. Kind 255 gives the page record's two names.
std::span<const int> StringFieldOffsets(std::uint8_t kind);

// ---- little-endian body access ----------------------------------------------------------------
// offset is a byte offset into the 64-byte body; a value must lie wholly inside it (offset + size
// <= 64). Reads outside give 0, writes outside do nothing.

inline double BodyDouble(const EntityBody& body, int offset)
{
    return offset >= 0 && offset <= 56 ? LoadLittleEndian<double>(body.bytes.data() + offset) : 0.0;
}
inline void SetBodyDouble(EntityBody& body, int offset, double value)
{
    if (offset >= 0 && offset <= 56) StoreLittleEndian(body.bytes.data() + offset, value);
}
inline float BodyFloat(const EntityBody& body, int offset)
{
    return offset >= 0 && offset <= 60 ? LoadLittleEndian<float>(body.bytes.data() + offset) : 0.0f;
}
inline void SetBodyFloat(EntityBody& body, int offset, float value)
{
    if (offset >= 0 && offset <= 60) StoreLittleEndian(body.bytes.data() + offset, value);
}
// Whether a value stays finite stored as a float word: a reader of another program's file skips
// an element that would hold infinity (1e300 is a double, but no float).
inline bool FiniteAsFloat(double value) { return std::fabs(value) <= std::numeric_limits<float>::max(); }
inline std::int32_t BodyInt32(const EntityBody& body, int offset)
{
    return offset >= 0 && offset <= 60 ? LoadLittleEndian<std::int32_t>(body.bytes.data() + offset) : 0;
}
inline void SetBodyInt32(EntityBody& body, int offset, std::int32_t value)
{
    if (offset >= 0 && offset <= 60) StoreLittleEndian(body.bytes.data() + offset, value);
}

// Curve slot (kind 6): point i (0..7) at float x[i] (offset 4i) and y[i] (offset 32 + 4i).
// Hatch slot (kind 7): segment i (0..3) from (x1[i], y1[i]) at 4i, 16 + 4i to (x2[i], y2[i]) at
// 32 + 4i, 48 + 4i.
inline constexpr int CurveSlotPoints = 8;
inline constexpr int HatchSlotSegments = 4;

// The points (kind 6) or segments (kind 7) that a slot holds: its count field clamped to what the
// body can carry (8 or 4); 0 for every other kind. A header read from outside may carry any count.
constexpr int SlotItemCount(EntityHeader h)
{
    const int count = HeaderCount(h);
    switch (HeaderKind(h)) {
    case KindCurve: return count < CurveSlotPoints ? count : CurveSlotPoints;
    case KindHatch: return count < HatchSlotSegments ? count : HatchSlotSegments;
    default: return 0;
    }
}

// ---- slots ----------------------------------------------------------------------------------

// Slots the arrays may ever hold: N + 10.
inline std::int64_t SlotCapacity(const DrawingModel& m) { return static_cast<std::int64_t>(m.ElementLimit) + 10; }

// True when the add functions refuse: EntityCount >= ElementLimit.
inline bool EntityTableFull(const DrawingModel& m) { return m.EntityCount >= m.ElementLimit; }

// Makes the three arrays hold at least `slots` slots (growing geometrically); false when that
// exceeds N + 10 or memory runs out. Slots gained are zero.
bool ReserveSlots(DrawingModel& m, std::int64_t slots);

// Makes an empty store (EntityCount 0) ready for exactly `slots` slots (at most N + 10), as a
// reader that knows what it will append does: arrays too small are given up before the new ones
// are made, so that old and new arrays are never held at once, and nothing is zeroed ahead.
// False (the store stays empty and grows on demand) when the store is not empty or memory runs
// out.
bool ReserveExactSlots(DrawingModel& m, std::int64_t slots);

// Appends one slot at EntityCount with exactly the given header, body and state word and raises
// EntityCount. -1 (nothing changed, no message) when the table is full (EntityTableFull) or the
// arrays cannot grow. The caller shows the message that fits its case.
EntitySlot AppendSlot(DrawingModel& m, EntityHeader header, const EntityBody& body, EntityState state = 0);

// True when slot lies in 0 .. EntityCount - 1.
inline bool ValidSlot(const DrawingModel& m, EntitySlot slot) { return slot >= 0 && slot < m.EntityCount; }

// ---- chains ---------------------------------------------------------------------------------
// A curve or hatching occupies consecutive slots: from its first slot on, every slot whose chain
// bits are set is followed by the next one. Every walk stops at the last slot in use, whatever
// the chain bits say.

// The last slot of the chain that starts at first (first itself when its chain bits are 0); -1
// for an invalid slot.
EntitySlot ChainLast(const DrawingModel& m, EntitySlot first);
// Number of slots of the chain that starts at first (0 for an invalid slot).
std::int32_t ChainLength(const DrawingModel& m, EntitySlot first);
// The first slot of the chain that slot belongs to: moves back while the slot before has its
// chain bits set. -1 for an invalid slot.
EntitySlot ChainFirst(const DrawingModel& m, EntitySlot slot);

// Calls fn(slot) for every slot of the chain that starts at first, in order.
template <typename Fn>
void ForEachChainSlot(const DrawingModel& m, EntitySlot first, Fn&& fn)
{
    const EntitySlot last = ChainLast(m, first);
    if (last < 0) return;
    for (EntitySlot s = first; s <= last; ++s) fn(s);
}

// ---- deletion -------------------------------------------------------------------------------

inline bool IsDeleted(const DrawingModel& m, EntitySlot slot)
{
    return ValidSlot(m, slot) && (m.EntityStates[static_cast<std::size_t>(slot)] & StateDeleted) != 0;
}
// Sets (or clears, for undo) the deleted bit of one slot; nothing for an invalid slot.
void SetDeleted(DrawingModel& m, EntitySlot slot, bool deleted = true);
// Sets (or clears) the deleted bit of every slot of the chain that starts at first.
void SetChainDeleted(DrawingModel& m, EntitySlot first, bool deleted = true);
