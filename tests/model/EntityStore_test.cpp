/*
 * Tests the entity store: a packed 32-bit header whose setters mask each value to its field width,
 * per-kind stored body sizes and text-field offsets, little-endian typed access into a 64-byte
 * body that ignores any access running past its ends, slot appends capped by the model's limit,
 * and walks over consecutive slots linked by each header's chain value. The chain fixture builds
 * seven slots, the last of which still claims to continue, so every walk must also stop at
 * EntityCount. Deleting only sets a state flag and removes no slot.
 */
#include "model/EntityStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(EntityHeaderTest, FieldsAreIndependentAndMasked)
{
    // Starting from all ones makes any setter that fails to clear its whole field leave stray
    // bits; bit 31 belongs to no setter and must still be 1 afterwards.
    EntityHeader h = 0xFFFFFFFFu;
    SetHeaderKind(h, KindCurve);
    SetHeaderPage(h, 200);
    SetHeaderLineType(h, 9); // masked to 3 bits: 1
    SetHeaderPen(h, 17);     // masked to 4 bits: 1
    SetHeaderSlant(h, false);
    SetHeaderCount(h, 8);
    SetHeaderChain(h, 1);
    SetHeaderSmallRadius(h, false);
    EXPECT_EQ(HeaderKind(h), KindCurve);
    EXPECT_EQ(HeaderPage(h), 200);
    EXPECT_EQ(HeaderLineType(h), 1);
    EXPECT_EQ(HeaderPen(h), 1);
    EXPECT_FALSE(HeaderSlant(h));
    EXPECT_EQ(HeaderCount(h), 8);
    EXPECT_EQ(HeaderChain(h), 1);
    EXPECT_FALSE(HeaderSmallRadius(h));
    EXPECT_EQ(h >> 31, 1u); // bit 31 untouched by the setters

    // The bit positions are the file's: kind 18, page 3, line type 6, pen 15, slant, bit 30.
    EntityHeader r = MakeHeader(KindRadiusDim, 3, 6, 15, true);
    SetHeaderSmallRadius(r, true);
    // The expected value spells out the layout: kind in the low byte, page from bit 8, line type
    // from bit 16, pen from bit 19, slant at bit 23, small radius at bit 30.
    EXPECT_EQ(r, 18u | (3u << 8) | (6u << 16) | (15u << 19) | (1u << 23) | (1u << 30));
}

TEST(EntityKindTest, ClassesAndStoredLayouts)
{
    // Kind classes by range: 0 to 15 geometry, 16 to 31 dimension, 32 to 47 annotation; 255 is in
    // none of them.
    EXPECT_TRUE(IsGeometryKind(0) && IsGeometryKind(7) && IsGeometryKind(15));
    EXPECT_FALSE(IsGeometryKind(16));
    EXPECT_TRUE(IsDimensionKind(16) && IsDimensionKind(31));
    EXPECT_FALSE(IsDimensionKind(15) || IsDimensionKind(32));
    EXPECT_TRUE(IsAnnotationKind(32) && IsAnnotationKind(47));
    EXPECT_FALSE(IsAnnotationKind(48) || IsAnnotationKind(255));

    struct Case {
        std::uint8_t kind;
        int size;
        std::vector<int> strings;
    };
    // Each case gives a kind, its stored body prefix in bytes and the offsets of its 32-bit
    // text-index fields; kinds 8, 25, 38 and 254 store nothing and have no texts.
    const Case cases[] = {
        {0, 16, {}},           {1, 32, {}},           {2, 40, {}},           {3, 40, {}},
        {4, 36, {32}},         {5, 56, {}},           {6, 64, {}},           {7, 64, {}},
        {16, 52, {40, 44, 48}}, {17, 52, {40, 44, 48}}, {18, 44, {32, 36, 40}}, {19, 44, {32, 36, 40}},
        {20, 52, {40, 44, 48}}, {21, 24, {16, 20}},    {22, 48, {36, 40, 44}}, {24, 48, {36, 40, 44}},
        {32, 20, {16}},        {33, 20, {16}},        {34, 32, {}},          {36, 32, {}},
        {37, 28, {20, 24}},    {255, 44, {36, 40}},   {8, 0, {}},            {25, 0, {}},
        {38, 0, {}},           {254, 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoredBodySize(c.kind), c.size) << "kind " << int(c.kind);
        const auto offsets = StringFieldOffsets(c.kind);
        // The offsets are copied into a vector so that whatever range StringFieldOffsets returns
        // compares element by element with the expected list.
        EXPECT_EQ(std::vector<int>(offsets.begin(), offsets.end()), c.strings) << "kind " << int(c.kind);
        // Every text field lies inside the stored prefix.
        for (int o : offsets) EXPECT_LE(o + 4, c.size);
    }
}

TEST(EntityBodyTest, TypedAccessIsLittleEndianAtTheGivenOffset)
{
    EntityBody b;
    SetBodyDouble(b, 8, 1.0);            // 0x3FF0000000000000
    SetBodyFloat(b, 20, -2.0f);          // 0xC0000000
    SetBodyInt32(b, 60, -1);
    // Little-endian order puts the most significant bytes 0xF0 0x3F of 1.0 last.
    const std::uint8_t dbl[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    EXPECT_EQ(std::memcmp(b.bytes.data() + 8, dbl, 8), 0);
    const std::uint8_t flt[4] = {0, 0, 0, 0xC0};
    EXPECT_EQ(std::memcmp(b.bytes.data() + 20, flt, 4), 0);
    // Byte 63 is the last byte of the int32 at 60; -1 sets all four bytes to 0xFF.
    EXPECT_EQ(b.bytes[63], 0xFF);
    EXPECT_EQ(BodyDouble(b, 8), 1.0);
    EXPECT_EQ(BodyFloat(b, 20), -2.0f);
    EXPECT_EQ(BodyInt32(b, 60), -1);

    // Access that would leave the 64 bytes reads 0 and writes nothing.
    const EntityBody before = b;
    // Each write would need a byte beyond 63 (57 + 8 and 61 + 4 both reach 65) or before 0, so
    // none of them stores even part of its value.
    SetBodyDouble(b, 57, 5.0);
    SetBodyFloat(b, 61, 5.0f);
    SetBodyInt32(b, -1, 5);
    EXPECT_EQ(b, before);
    // A double at 60 would need bytes 60 to 67, so the read yields 0 although bytes 60 to 63 are
    // set.
    EXPECT_EQ(BodyDouble(b, 60), 0.0);
    EXPECT_EQ(BodyInt32(b, 64), 0);
}

TEST(EntityStoreTest, AppendStopsAtTheLimitAndKeepsWhatItWasGiven)
{
    // A limit of three slots, so the fourth append must fail.
    DrawingModel m(3, 0);
    EntityBody body;
    // Bytes 1 to 64, all different, so a stored copy with any byte dropped or shifted fails the
    // comparison below.
    for (std::size_t i = 0; i < body.bytes.size(); ++i) body.bytes[i] = static_cast<std::uint8_t>(i + 1);
    // Each append returns the new slot's index, 0 then 1 then 2; the fourth argument becomes the
    // slot's state, as checked below.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(AppendSlot(m, MakeHeader(KindLine, 0, 0, 0, false), body, 0x02), i);
    // Once full, an append returns -1 and leaves the count at 3.
    EXPECT_EQ(AppendSlot(m, 0, body), -1);
    EXPECT_EQ(m.EntityCount, 3);
    EXPECT_EQ(m.EntityBodies[2], body);
    EXPECT_EQ(m.EntityStates[2], 0x02u);
    // The arrays never hold more than N + 10 slots.
    EXPECT_LE(m.EntityHeaders.size(), 13u);
    // Reserving allows up to the limit plus ten, 3 + 10 = 13, and refuses 14.
    EXPECT_FALSE(ReserveSlots(m, 14));
    EXPECT_TRUE(ReserveSlots(m, 13));
}

TEST(EntityStoreTest, SlotItemCountIsClampedToTheBody)
{
    // Counts above what the body holds are clamped by kind: a curve to 8 and a hatch to 4, while a
    // line carries no items at all and yields 0.
    EntityHeader curve = MakeHeader(KindCurve, 0, 0, 0, false);
    SetHeaderCount(curve, 15);
    EntityHeader hatch = MakeHeader(KindHatch, 0, 0, 0, false);
    SetHeaderCount(hatch, 9);
    EntityHeader line = MakeHeader(KindLine, 0, 0, 0, false);
    SetHeaderCount(line, 3);
    EXPECT_EQ(SlotItemCount(curve), 8);
    EXPECT_EQ(SlotItemCount(hatch), 4);
    EXPECT_EQ(SlotItemCount(line), 0);
    SetHeaderCount(curve, 5);
    EXPECT_EQ(SlotItemCount(curve), 5);
}

// Slots: 0 line; 1-3 a curve chain; 4 a single-slot hatch; 5-6 a curve whose last slot still
// says "continues" (as a damaged file may), the last slot in use.
class ChainTest : public ::testing::Test {
protected:
    DrawingModel m{100, 0};
    // An ASSERT failure inside this helper returns only from the helper, so SetUp goes on adding
    // the remaining slots.
    void Add(std::uint8_t kind, unsigned chain)
    {
        EntityHeader h = MakeHeader(kind, 0, 0, 0, false);
        SetHeaderChain(h, chain);
        ASSERT_GE(AppendSlot(m, h, EntityBody{}), 0);
    }
    void SetUp() override
    {
        // A chain value of 0 ends an entity; any other value means the next slot belongs to the
        // same entity.
        Add(KindLine, 0);
        Add(KindCurve, 1);
        Add(KindCurve, 1);
        Add(KindCurve, 0);
        Add(KindHatch, 0);
        Add(KindCurve, 1);
        Add(KindCurve, 3);
    }
};

TEST_F(ChainTest, WalksFollowTheChainBitsAndStopAtTheLastSlot)
{
    // From slot 1: slots 1 and 2 continue and slot 3 ends, so the last slot is 3 and the length is
    // 3.
    EXPECT_EQ(ChainLast(m, 1), 3);
    EXPECT_EQ(ChainLength(m, 1), 3);
    EXPECT_EQ(ChainLast(m, 4), 4);
    EXPECT_EQ(ChainLast(m, 5), 6); // bounded by EntityCount
    EXPECT_EQ(ChainLength(m, 5), 2);
    // ChainFirst walks backwards while the previous slot continues; slot 0 has chain 0, so the
    // walk stops at 1.
    EXPECT_EQ(ChainFirst(m, 3), 1);
    EXPECT_EQ(ChainFirst(m, 1), 1);
    EXPECT_EQ(ChainFirst(m, 6), 5);
    // Slot 7 equals EntityCount and lies outside the table, so it gives -1; a length asked for
    // slot -1 is 0.
    EXPECT_EQ(ChainLast(m, 7), -1);
    EXPECT_EQ(ChainLength(m, -1), 0);
    EXPECT_EQ(ChainFirst(m, 7), -1);

    std::vector<EntitySlot> seen;
    ForEachChainSlot(m, 1, [&](EntitySlot s) { seen.push_back(s); });
    EXPECT_EQ(seen, (std::vector<EntitySlot>{1, 2, 3}));
}

TEST_F(ChainTest, DeletingSetsOnlyTheFlag)
{
    // A flag set beforehand shows that deleting ORs StateDeleted in and undeleting clears only
    // that bit.
    m.EntityStates[2] = StateTrapped;
    SetChainDeleted(m, 1);
    for (EntitySlot s : {1, 2, 3}) EXPECT_TRUE(IsDeleted(m, s));
    EXPECT_FALSE(IsDeleted(m, 0));
    EXPECT_FALSE(IsDeleted(m, 4));
    EXPECT_EQ(m.EntityStates[2], StateTrapped | StateDeleted);
    EXPECT_EQ(m.EntityCount, 7); // nothing removed
    SetChainDeleted(m, 1, false);
    EXPECT_EQ(m.EntityStates[2], StateTrapped);
    SetDeleted(m, 99); // out of range: nothing
    EXPECT_FALSE(IsDeleted(m, 99));
}

} // namespace
