#include "model/EntityCopy.h"

#include "model/EntityStore.h"
#include "model/StringTable.h"
#include "tests/support/ScriptedServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The text fields of each kind, as the body layout of the drawing file places them: a symbol's
// file name; a dimension's value text and its two tolerance texts; a coordinate dimension's X and
// Y texts; a note's text; a balloon's two texts. Lines and curves hold none.
struct KindTexts {
    std::uint8_t kind;
    std::vector<int> offsets;
};
const KindTexts kKindTexts[] = {
    {KindSymbol, {32}},          {KindLinearDim, {40, 44, 48}},   {KindChamferDim, {40, 44, 48}},
    {KindRadiusDim, {32, 36, 40}}, {KindDiameterDim, {32, 36, 40}}, {KindAngleDim, {40, 44, 48}},
    {KindCoordinateDim, {16, 20}}, {KindLegacyDim22, {36, 40, 44}}, {KindLegacyDim23, {36, 40, 44}},
    {KindLegacyDim24, {36, 40, 44}}, {KindNote, {16}},              {KindLeaderNote, {16}},
    {KindBalloon, {20, 24}},      {KindLine, {}},                  {KindCurve, {}},
};

// A slot of the kind whose text fields hold new texts "k<kind>-<offset>", other bytes a pattern.
EntitySlot AddWithTexts(DrawingModel& m, const KindTexts& k)
{
    EntityBody body;
    for (std::size_t i = 0; i < 64; ++i) body.bytes[i] = static_cast<std::uint8_t>(i + k.kind);
    for (int offset : k.offsets)
        SetBodyInt32(body, offset, AddString(m, "k" + std::to_string(k.kind) + "-" + std::to_string(offset)));
    return AppendSlot(m, MakeHeader(k.kind, 0, 0, 0, false), body);
}

TEST(EntityCopy, EveryTextFieldGetsItsOwnEntryWithTheSameText)
{
    ScopedServices s;
    DrawingModel m(1000, 299);
    for (const KindTexts& k : kKindTexts) {
        SCOPED_TRACE(int(k.kind));
        const EntitySlot source = AddWithTexts(m, k);
        const EntityBody& original = m.EntityBodies[static_cast<std::size_t>(source)];
        EntityBody moved = original;
        moved.bytes[0] ^= 0xFF; // the body written is the one given, not the source's
        const std::int32_t before = m.StringCount;
        EntityBody copy;
        CopyEntityRecord(m, source, copy, moved);
        EXPECT_EQ(m.StringCount - before, static_cast<std::int32_t>(k.offsets.size()));
        EntityBody expected = moved;
        for (int offset : k.offsets) {
            const std::int32_t index = BodyInt32(copy, offset);
            EXPECT_NE(index, BodyInt32(original, offset));
            EXPECT_EQ(GetString(m, index), GetString(m, BodyInt32(original, offset)));
            SetBodyInt32(expected, offset, index);
        }
        EXPECT_EQ(copy, expected);
    }
    EXPECT_EQ(s.services.beeps, 0);
}

TEST(EntityCopy, EmptyFieldsStayEmptyAndAFullTableGivesMinusOneWithABeep)
{
    ScopedServices s;
    DrawingModel m(100, 29);
    EntityBody body;
    SetBodyInt32(body, 32, -1);
    SetBodyInt32(body, 36, AddString(m, "R5"));
    SetBodyInt32(body, 40, AddString(m, "+0.1"));
    const EntitySlot source = AppendSlot(m, MakeHeader(KindRadiusDim, 0, 0, 0, false), body);
    EntityBody copy;
    CopyEntityRecord(m, source, copy, body);
    EXPECT_EQ(BodyInt32(copy, 32), -1);
    EXPECT_EQ(GetString(m, BodyInt32(copy, 36)), "R5");
    EXPECT_EQ(s.services.beeps, 0);

    m.StringCount = m.StringLimit - 2; // room for one more text
    m.Strings.resize(static_cast<std::size_t>(m.StringCount));
    CopyEntityRecord(m, source, copy, body);
    EXPECT_EQ(GetString(m, BodyInt32(copy, 36)), "R5");
    EXPECT_EQ(BodyInt32(copy, 40), -1);
    EXPECT_EQ(BodyInt32(copy, 32), -1);
    EXPECT_EQ(s.services.beeps, 1);
}

} // namespace
