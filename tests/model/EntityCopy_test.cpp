#include "model/EntityCopy.h"

#include "model/EntityStore.h"
#include "model/StringTable.h"
#include "tests/support/ScriptedServices.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A slot of the kind whose text fields hold new texts "k<kind>-<offset>", other bytes a pattern.
EntitySlot AddWithTexts(DrawingModel& m, std::uint8_t kind)
{
    EntityBody body;
    for (std::size_t i = 0; i < 64; ++i) body.bytes[i] = static_cast<std::uint8_t>(i + kind);
    for (int offset : StringFieldOffsets(kind))
        SetBodyInt32(body, offset, AddString(m, "k" + std::to_string(kind) + "-" + std::to_string(offset)));
    return AppendSlot(m, MakeHeader(kind, 0, 0, 0, false), body);
}

TEST(EntityCopy, EveryTextFieldGetsItsOwnEntryWithTheSameText)
{
    ScopedServices s;
    DrawingModel m(1000, 299);
    const std::vector<std::uint8_t> kinds{KindSymbol, KindLinearDim, KindChamferDim, KindRadiusDim, KindDiameterDim,
                                          KindAngleDim, KindCoordinateDim, KindLegacyDim22, KindLegacyDim23,
                                          KindLegacyDim24, KindNote, KindLeaderNote, KindBalloon, KindLine, KindCurve};
    for (std::uint8_t kind : kinds) {
        SCOPED_TRACE(int(kind));
        const EntitySlot source = AddWithTexts(m, kind);
        const EntityBody& original = m.EntityBodies[static_cast<std::size_t>(source)];
        EntityBody moved = original;
        moved.bytes[0] ^= 0xFF; // the body written is the one given, not the source's
        const std::int32_t before = m.StringCount;
        EntityBody copy;
        CopyEntityRecord(m, source, copy, moved);
        EXPECT_EQ(m.StringCount - before, static_cast<std::int32_t>(StringFieldOffsets(kind).size()));
        EntityBody expected = moved;
        for (int offset : StringFieldOffsets(kind)) {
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
