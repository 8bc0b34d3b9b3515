/*
 * Tests the element-adding functions. They cover the geometry these functions refuse without a
 * word, the warning on a full table, how arc angles are stored, the header bits taken from
 * settings and the current page, the body layouts, the draw flag and chains that span several
 * slots. DrawingProbe overrides the model's draw hook to record which slots were drawn and the
 * element count at that moment, and it answers with a chosen visibility. Each test gets a fresh
 * probe model, settings reset before and after, and a ScopedServices whose beeps and messages the
 * tests inspect.
 */
#include "model/AddEntity.h"

#include "core/Settings.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "model/StringTable.h"
#include "tests/support/ScriptedServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

// A model whose window "draws" every added element and answers with a chosen visibility.
class DrawingProbe : public DrawingModel {
public:
    using DrawingModel::DrawingModel;
    // Slots passed to the draw hook, in call order.
    std::vector<EntitySlot> drawn;
    // EntityCount at each draw call. A value of 1 when slot 0 is drawn shows the element was
    // stored before it was drawn.
    std::vector<std::int32_t> countWhenDrawn;
    // Returned from the hook and used as the drawn element's visibility.
    bool visible = true;
    bool DrawAddedEntity(EntitySlot slot) override
    {
        drawn.push_back(slot);
        countWhenDrawn.push_back(EntityCount);
        return visible;
    }
};

class AddEntityTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSettings(); }
    void TearDown() override { ResetSettings(); }
    ScopedServices s;
    // Room for 1000 element slots, with 299 as the string-table limit.
    DrawingProbe m{1000, 299};
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(AddEntityTest, GeometricRejectionsAreSilent)
{
    using Add = std::function<EntitySlot()>;
    struct Case {
        const char* name;
        Add add;
        bool accepted;
    };
    // The cases bracket each threshold. A line of length 0.00009 is refused but 0.0002 is kept.
    // Circle radius 0.0001 is kept, 0.00009 is refused. An arc needs start < end and a span of at
    // most 2π: exactly 0 to 2π passes, 2π + 0.001 fails. NaN, infinity and negative radii are
    // refused. Dimension kind 24 and note kind 37 are accepted; kinds 25 and 31 are not.
    const Case cases[] = {
        {"line 0.00009", [&] { return AddLine(m, false, 0, 0, 0.00009, 0); }, false},
        {"line 0.0002", [&] { return AddLine(m, false, 0, 0, 0.0002, 0); }, true},
        {"line of NaN", [&] { return AddLine(m, false, 0, 0, kNaN, 0); }, false},
        {"circle radius 0.0001", [&] { return AddCircle(m, false, 0, 0, 0.0001); }, true},
        {"circle radius 0.00009", [&] { return AddCircle(m, false, 0, 0, 0.00009); }, false},
        {"circle radius -1", [&] { return AddCircle(m, false, 0, 0, -1); }, false},
        {"arc start = end", [&] { return AddArc(m, false, 0, 0, 5, 1.0, 1.0); }, false},
        {"arc start > end", [&] { return AddArc(m, false, 0, 0, 5, 2.0, 1.0); }, false},
        {"arc 0 to 2pi", [&] { return AddArc(m, false, 0, 0, 5, 0, kTwoPi); }, true},
        {"arc span 2pi + 0.001", [&] { return AddArc(m, false, 0, 0, 5, 1.0, 1.0 + kTwoPi + 0.001); }, false},
        {"arc radius 0.00009", [&] { return AddArc(m, false, 0, 0, 0.00009, 0, 1); }, false},
        {"arc with NaN end", [&] { return AddArc(m, false, 0, 0, 5, 0, kNaN); }, false},
        {"arc with infinite end", [&] { return AddArc(m, false, 0, 0, 5, 0, HUGE_VAL); }, false},
        {"point", [&] { return AddPoint(m, false, 1, 2); }, true},
        {"ellipse", [&] { return AddEllipse(m, false, 0, 0, 0, 10, 5, 0, kTwoPi); }, true},
        {"symbol", [&] { return AddSymbol(m, "BOLT.ZRS", false, 0, 0, 0, 1); }, true},
        {"dimension kind 24", [&] { return AddDimension(m, 24, false, EntityBody{}); }, true},
        {"dimension kind 25", [&] { return AddDimension(m, 25, false, EntityBody{}); }, false},
        {"note kind 37", [&] { return AddNote(m, 37, false, EntityBody{}); }, true},
        {"note kind 31", [&] { return AddNote(m, 31, false, EntityBody{}); }, false},
    };
    // An accepted add lands in the slot equal to the previous count and raises the count by one. A
    // refused add returns -1 and leaves the count alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t before = m.EntityCount;
        const EntitySlot slot = c.add();
        if (c.accepted) {
            EXPECT_EQ(slot, before);
            EXPECT_EQ(m.EntityCount, before + 1);
        } else {
            EXPECT_EQ(slot, -1);
            EXPECT_EQ(m.EntityCount, before);
        }
    }
    // None of the refusals above beeps or shows a message.
    EXPECT_EQ(s.services.beeps, 0);
    EXPECT_TRUE(s.services.messages.empty());
}

TEST_F(AddEntityTest, AFullTableWarnsAtEveryAttempt)
{
    // Points fill slots 0 to 998. The 1000th element takes slot 999 without a warning.
    for (int i = 0; i < 999; ++i) ASSERT_EQ(AddPoint(m, false, i, 0), i);
    EXPECT_EQ(AddPoint(m, false, 0, 0), 999); // the 1000th element
    EXPECT_TRUE(s.services.messages.empty());
    // The 1001st, by every add function, even one whose geometry would be refused.
    EXPECT_EQ(AddLine(m, false, 0, 0, 10, 0), -1);
    EXPECT_EQ(AddLine(m, false, 0, 0, 0, 0), -1);
    EXPECT_EQ(AddArc(m, false, 0, 0, 5, 0, 1), -1);
    EXPECT_EQ(AddSymbol(m, "A.ZRS", false, 0, 0, 0, 1), -1);
    EXPECT_EQ(AddNote(m, KindNote, false, EntityBody{}), -1);
    EXPECT_EQ(m.EntityCount, 1000);
    // The symbol name never reaches the string table, so the name is stored only after the
    // capacity check passes.
    EXPECT_EQ(m.StringCount, 0); // the refused symbol stored no name
    // Five refused attempts give five messages and five beeps: the warning repeats on every
    // attempt.
    ASSERT_EQ(s.services.messages.size(), 5u);
    EXPECT_EQ(s.services.beeps, 5);
    for (const auto& msg : s.services.messages) {
        EXPECT_EQ(msg.text, "データ量が設定値を超えました");
        EXPECT_EQ(msg.caption, "_SystemMessage");
        EXPECT_EQ(msg.icon, MsgIcon::Warning);
        EXPECT_EQ(msg.buttons, MsgButtons::Ok);
    }
}

TEST_F(AddEntityTest, ArcsAreStoredWithTheEndAtMostTwoPi)
{
    struct Case {
        double start, end, storedStart, storedEnd;
    };
    // When the end exceeds 2π, both angles drop by 2π until it no longer does. For example, (5,
    // 7): 7 > 2π ≈ 6.283, so the stored values are about -1.283 and 0.717. (2π + 1, 4π) shifts
    // once to (1, 2π). A negative start such as (-1, 1) is left as it is.
    const Case cases[] = {
        {1.0, 2.0, 1.0, 2.0},
        {0.0, kTwoPi, 0.0, kTwoPi},
        {-1.0, 1.0, -1.0, 1.0},
        {5.0, 7.0, 5.0 - kTwoPi, 7.0 - kTwoPi},
        {7.0, 8.0, 7.0 - kTwoPi, 8.0 - kTwoPi},
        {kTwoPi + 1.0, 2 * kTwoPi, 1.0, kTwoPi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        const EntitySlot slot = AddArc(m, false, 1, 2, 3, c.start, c.end);
        ASSERT_GE(slot, 0);
        const EntityBody& b = m.EntityBodies[slot];
        // Arc body: radius at byte 16, start angle at 24, end angle at 32.
        EXPECT_NEAR(BodyDouble(b, 24), c.storedStart, 1e-12);
        EXPECT_NEAR(BodyDouble(b, 32), c.storedEnd, 1e-12);
        EXPECT_LE(BodyDouble(b, 32), kTwoPi);
        EXPECT_EQ(BodyDouble(b, 16), 3.0);
    }
    // Far-out angles come down in a bounded number of steps.
    const EntitySlot far = AddArc(m, false, 0, 0, 1, 1e6, 1e6 + 1.0);
    ASSERT_GE(far, 0);
    const double end = BodyDouble(m.EntityBodies[far], 32);
    EXPECT_LE(end, kTwoPi);
    EXPECT_GT(end, 0.0);
    EXPECT_NEAR(end - BodyDouble(m.EntityBodies[far], 24), 1.0, 1e-6);
}

TEST_F(AddEntityTest, HeaderTakesPageLineTypePenAndSlantByClass)
{
    Settings().CurrentLineType = 3;
    // 17 is binary 10001, so the pen reads back as 1.
    Settings().CurrentPen = 17; // only the low four bits are kept
    Settings().SlantSwitch = 1;
    m.CurrentPage = 12;
    struct Case {
        const char* name;
        EntitySlot slot;
        std::uint8_t kind, lineType;
        bool slant;
    };
    // Line, circle, symbol and leader note take the current line type 3. The radius dimension gets
    // line type 0. Only the dimension and the note carry the slant bit while SlantSwitch is on.
    const Case cases[] = {
        {"line", AddLine(m, false, 0, 0, 1, 1), KindLine, 3, false},
        {"circle", AddCircle(m, false, 0, 0, 1), KindCircle, 3, false},
        {"symbol", AddSymbol(m, "A.ZRS", false, 0, 0, 0, 1), KindSymbol, 3, false},
        {"dimension", AddDimension(m, KindRadiusDim, false, EntityBody{}), KindRadiusDim, 0, true},
        {"note", AddNote(m, KindLeaderNote, false, EntityBody{}), KindLeaderNote, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.slot, 0);
        const EntityHeader h = m.EntityHeaders[c.slot];
        EXPECT_EQ(HeaderKind(h), c.kind);
        EXPECT_EQ(HeaderPage(h), 12);
        EXPECT_EQ(HeaderLineType(h), c.lineType);
        EXPECT_EQ(HeaderPen(h), 1);
        EXPECT_EQ(HeaderSlant(h), c.slant);
        EXPECT_EQ(h >> 24, 0u); // count, chain and bits 30-31
        // An element added without the draw flag starts with state 0.
        EXPECT_EQ(m.EntityStates[c.slot], 0u);
    }
    // With SlantSwitch off, even a dimension gets no slant bit.
    Settings().SlantSwitch = 0;
    EXPECT_FALSE(HeaderSlant(m.EntityHeaders[AddDimension(m, KindLinearDim, false, EntityBody{})]));
}

TEST_F(AddEntityTest, BodiesFollowTheLayoutAndUnusedBytesAreZero)
{
    // Point body: x at byte 0, y at byte 8, and every byte from 16 to 63 zero.
    const EntitySlot p = AddPoint(m, false, 1.5, -2.5);
    EXPECT_EQ(BodyDouble(m.EntityBodies[p], 0), 1.5);
    EXPECT_EQ(BodyDouble(m.EntityBodies[p], 8), -2.5);
    for (int i = 16; i < 64; ++i) EXPECT_EQ(m.EntityBodies[p].bytes[i], 0) << i;

    // A circle is stored with angles 0 and 2π at bytes 24 and 32, as a full arc would be.
    const EntitySlot c = AddCircle(m, false, 1, 2, 3);
    EXPECT_EQ(BodyDouble(m.EntityBodies[c], 24), 0.0);
    EXPECT_EQ(BodyDouble(m.EntityBodies[c], 32), kTwoPi);
    for (int i = 40; i < 64; ++i) EXPECT_EQ(m.EntityBodies[c].bytes[i], 0) << i;

    // The seven ellipse arguments are stored as consecutive doubles, in call order.
    const EntitySlot e = AddEllipse(m, false, 1, 2, 0.5, 10, 4, 0.25, 3.0);
    const double expected[] = {1, 2, 0.5, 10, 4, 0.25, 3.0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(BodyDouble(m.EntityBodies[e], 8 * i), expected[i]);

    // The symbol stores 0.5 at byte 16 and 2 at 24. Its name goes into the string table, with the
    // index at byte 32. A symbol added with an empty name stores -1 there.
    const EntitySlot sym = AddSymbol(m, "BOLT.ZRS", false, 4, 5, 0.5, 2);
    EXPECT_EQ(BodyDouble(m.EntityBodies[sym], 16), 0.5);
    EXPECT_EQ(BodyDouble(m.EntityBodies[sym], 24), 2.0);
    EXPECT_EQ(GetString(m, BodyInt32(m.EntityBodies[sym], 32)), "BOLT.ZRS");
    const EntitySlot unnamed = AddSymbol(m, "", false, 4, 5, 0, 1);
    EXPECT_EQ(BodyInt32(m.EntityBodies[unnamed], 32), -1);

    // Dimension and note bodies are taken whole, as given.
    EntityBody dim;
    // Each byte gets a distinct value (0xA0 + i), so any reordering or zeroing would show in the
    // comparison.
    for (std::size_t i = 0; i < 64; ++i) dim.bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
    const EntitySlot d = AddDimension(m, KindLinearDim, false, dim);
    EXPECT_EQ(m.EntityBodies[d], dim);
}

TEST_F(AddEntityTest, TheDrawFlagDrawsTheStoredElementAndKeepsItsVisibility)
{
    const EntitySlot a = AddLine(m, true, 0, 0, 10, 0);
    m.visible = false;
    // Line a is drawn while the hook answers visible, so it is marked StateShown. Note b is drawn
    // while the hook answers not visible, so it stays 0. Point c is never drawn.
    const EntitySlot b = AddNote(m, KindNote, true, EntityBody{});
    const EntitySlot c = AddPoint(m, false, 0, 0);
    EXPECT_EQ(m.drawn, (std::vector<EntitySlot>{a, b}));
    EXPECT_EQ(m.countWhenDrawn, (std::vector<std::int32_t>{1, 2})); // drawn once stored
    EXPECT_EQ(m.EntityStates[a], StateShown);
    EXPECT_EQ(m.EntityStates[b], 0u);
    EXPECT_EQ(m.EntityStates[c], 0u);
}

TEST_F(AddEntityTest, ChainsFillTheirSlotsAndAreAddedWholeOrNotAtAll)
{
    Settings().CurrentLineType = 2;
    Settings().CurrentPen = 5;
    m.CurrentPage = 3;
    std::vector<double> x, y;
    for (int i = 0; i < 9; ++i) {
        x.push_back(i + 0.5);
        y.push_back(-i);
    }
    // Nine points need two slots. The first holds 8 with count 8 and the chain bit (1 << 28). The
    // second holds 1 with no chain bit. X floats fill bytes 0 to 31 and y floats 32 to 63, so
    // point 7 sits at 28 and 60, and point 8 starts the next slot at 0 and 32.
    const EntitySlot first = AddCurveChain(m, x, y); // 9 points: 8 + 1
    ASSERT_EQ(first, 0);
    ASSERT_EQ(m.EntityCount, 2);
    EXPECT_EQ(m.EntityHeaders[0], MakeHeader(KindCurve, 3, 2, 5, false) | 8u << 24 | 1u << 28);
    EXPECT_EQ(m.EntityHeaders[1], MakeHeader(KindCurve, 3, 2, 5, false) | 1u << 24);
    EXPECT_EQ(BodyFloat(m.EntityBodies[0], 28), 7.5f);
    EXPECT_EQ(BodyFloat(m.EntityBodies[0], 60), -7.0f);
    EXPECT_EQ(BodyFloat(m.EntityBodies[1], 0), 8.5f);
    EXPECT_EQ(BodyFloat(m.EntityBodies[1], 32), -8.0f);
    // Chain slots are marked shown without calling the draw hook.
    EXPECT_EQ(m.EntityStates[1], StateShown);
    EXPECT_TRUE(m.drawn.empty());

    // A hatch slot holds 4 segments, so 5 segments take slots 2 and 3 with counts 4 and 1. The
    // first segment's fourth value sits at byte 48 of slot 3, so each field has its own 16-byte
    // block.
    const std::vector<HatchSegment> segments(5, HatchSegment{1, 2, 3, 4});
    ASSERT_EQ(AddHatchChain(m, segments), 2);
    EXPECT_EQ(HeaderCount(m.EntityHeaders[2]), 4);
    EXPECT_TRUE(ChainContinues(m.EntityHeaders[2]));
    EXPECT_EQ(HeaderCount(m.EntityHeaders[3]), 1);
    EXPECT_FALSE(ChainContinues(m.EntityHeaders[3]));
    EXPECT_EQ(BodyFloat(m.EntityBodies[3], 48), 4.0f);

    // A chain that does not fit is taken back whole, with the data-limit message.
    DrawingProbe small{3, 0};
    EXPECT_EQ(AddCurveChain(small, x, y), 0);
    EXPECT_EQ(AddCurveChain(small, x, y), -1);
    EXPECT_EQ(small.EntityCount, 2);
    ASSERT_EQ(s.services.messages.size(), 1u);
    EXPECT_EQ(s.services.messages[0].text, "データ量が設定値を超えました");
    EXPECT_EQ(AddCurveChain(small, std::span<const double>{}, std::span<const double>{}), -1);
}

} // namespace
