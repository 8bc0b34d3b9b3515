/*
 * Creates drawing elements. Each public function refuses when the table is full, rejects
 * degenerate geometry, packs its values into an EntityBody at fixed byte offsets, builds a header
 * from the current page, pen and line type, and appends the result through Store. The chain
 * functions spread a list over consecutive slots with AddChain and remove every slot written when
 * an append fails.
 */
#include "model/AddEntity.h"

#include "core/Messages.h"
#include "core/Settings.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "model/StringTable.h"
#include "platform/base/UserServices.h"

#include <algorithm>
#include <cmath>

namespace {

// Smallest line length and radius accepted by AddLine, AddCircle and AddArc.
constexpr double kMinimumLength = 0.0001;

enum class LineTypeRule { Current, Zero };

// Builds a header from the kind, the current page, the current or zero line type, the current pen
// and the slant flag.
EntityHeader NewHeader(const DrawingModel& m, std::uint8_t kind, LineTypeRule lineType, bool slant)
{
    const SettingsBlock& s = Settings();
    const unsigned type = lineType == LineTypeRule::Current ? static_cast<unsigned>(s.CurrentLineType) : 0u;
    // Only the low 4 bits of the pen are kept, so pen 18 is stored as 2.
    return MakeHeader(kind, static_cast<std::uint8_t>(m.CurrentPage), type, static_cast<unsigned>(s.CurrentPen) & 15u,
                      slant);
}

// Appends the slot, has it drawn when asked and keeps the visibility as the shown bit.
EntitySlot Store(DrawingModel& m, EntityHeader header, const EntityBody& body, bool draw)
{
    // Appended with state 0, so the shown bit is set only below, after drawing succeeds.
    const EntitySlot slot = AppendSlot(m, header, body, 0);
    if (slot < 0) {
        // The table had room, so the arrays could not grow.
        ShowWarning("メモリーの確保ができませんでした。");
        return -1;
    }
    // With draw false, or when DrawAddedEntity returns false, the element is stored without the
    // shown bit.
    if (draw && m.DrawAddedEntity(slot)) m.EntityStates[static_cast<std::size_t>(slot)] |= StateShown;
    return slot;
}

bool RefuseWhenFull(DrawingModel& m)
{
    // No flag limits the message, so each refused call beeps and shows it again.
    if (!EntityTableFull(m)) return false;
    WarnDataLimit(m);
    return true;
}

bool SlantOn() { return Settings().SlantSwitch != 0; }

} // namespace

void WarnDataLimit(DrawingModel&)
{
    Services().Beep();
    Services().MessageBox("データ量が設定値を超えました", MsgButtons::Ok, MsgIcon::Warning, "_SystemMessage");
}

namespace {
EntitySlot AddPointOfType(DrawingModel& m, bool draw, double x, double y, LineTypeRule lineType)
{
    if (RefuseWhenFull(m)) return -1;
    EntityBody body;
    SetBodyDouble(body, 0, x);
    SetBodyDouble(body, 8, y);
    return Store(m, NewHeader(m, KindPoint, lineType, false), body, draw);
}
} // namespace

EntitySlot AddPoint(DrawingModel& m, bool draw, double x, double y)
{
    return AddPointOfType(m, draw, x, y, LineTypeRule::Current);
}

EntitySlot AddSolidPoint(DrawingModel& m, bool draw, double x, double y)
{
    return AddPointOfType(m, draw, x, y, LineTypeRule::Zero);
}

EntitySlot AddLine(DrawingModel& m, bool draw, double x1, double y1, double x2, double y2)
{
    if (RefuseWhenFull(m)) return -1;
    // Written as a negated >= so that a NaN distance is refused too. A line from (0,0) to
    // (0,0.00005) measures 0.00005 and is refused.
    if (!(PointDistance(x1, y1, x2, y2) >= kMinimumLength)) return -1;
    EntityBody body;
    SetBodyDouble(body, 0, x1);
    SetBodyDouble(body, 8, y1);
    SetBodyDouble(body, 16, x2);
    SetBodyDouble(body, 24, y2);
    return Store(m, NewHeader(m, KindLine, LineTypeRule::Current, false), body, draw);
}

EntitySlot AddCircle(DrawingModel& m, bool draw, double cx, double cy, double radius)
{
    if (RefuseWhenFull(m)) return -1;
    if (!(radius >= kMinimumLength)) return -1;
    EntityBody body;
    SetBodyDouble(body, 0, cx);
    SetBodyDouble(body, 8, cy);
    SetBodyDouble(body, 16, radius);
    SetBodyDouble(body, 24, 0.0);
    SetBodyDouble(body, 32, kTwoPi);
    return Store(m, NewHeader(m, KindCircle, LineTypeRule::Current, false), body, draw);
}

EntitySlot AddArc(DrawingModel& m, bool draw, double cx, double cy, double radius, double start, double end)
{
    if (RefuseWhenFull(m)) return -1;
    if (!(radius >= kMinimumLength)) return -1;
    // Checked in order: start below end, a span of at most 2π, then StoredArcAngles. For example,
    // start 7 and end 8 pass the first two checks with a span of 1.
    if (!(start < end)) return -1;
    if (!(end - start <= kTwoPi)) return -1;
    if (!StoredArcAngles(&start, &end)) return -1; // the end lowered by whole turns to at most 2π
    EntityBody body;
    SetBodyDouble(body, 0, cx);
    SetBodyDouble(body, 8, cy);
    SetBodyDouble(body, 16, radius);
    SetBodyDouble(body, 24, start);
    SetBodyDouble(body, 32, end);
    return Store(m, NewHeader(m, KindArc, LineTypeRule::Current, false), body, draw);
}

EntitySlot AddSymbol(DrawingModel& m, std::string_view name, bool draw, double x, double y, double angle,
                     double scale)
{
    if (RefuseWhenFull(m)) return -1;
    EntityBody body;
    SetBodyDouble(body, 0, x);
    SetBodyDouble(body, 8, y);
    SetBodyDouble(body, 16, angle);
    SetBodyDouble(body, 24, scale);
    SetBodyInt32(body, 32, AddString(m, name));
    return Store(m, NewHeader(m, KindSymbol, LineTypeRule::Current, false), body, draw);
}

EntitySlot AddEllipse(DrawingModel& m, bool draw, double cx, double cy, double rotation, double firstSemiAxis,
                      double secondSemiAxis, double start, double end)
{
    if (RefuseWhenFull(m)) return -1;
    // The ellipse gets no geometric check; axes and angles are stored as given.
    EntityBody body;
    SetBodyDouble(body, 0, cx);
    SetBodyDouble(body, 8, cy);
    SetBodyDouble(body, 16, rotation);
    SetBodyDouble(body, 24, firstSemiAxis);
    SetBodyDouble(body, 32, secondSemiAxis);
    SetBodyDouble(body, 40, start);
    SetBodyDouble(body, 48, end);
    return Store(m, NewHeader(m, KindEllipse, LineTypeRule::Current, false), body, draw);
}

EntitySlot AddDimension(DrawingModel& m, std::uint8_t kind, bool draw, const EntityBody& body)
{
    if (RefuseWhenFull(m)) return -1;
    // The kind is checked after the table, so a full table warns even for a kind outside the
    // range.
    if (kind < KindLinearDim || kind > KindLegacyDim24) return -1;
    // Dimensions always get line type 0, whatever the current line type is.
    return Store(m, NewHeader(m, kind, LineTypeRule::Zero, SlantOn()), body, draw);
}

EntitySlot AddNote(DrawingModel& m, std::uint8_t kind, bool draw, const EntityBody& body)
{
    if (RefuseWhenFull(m)) return -1;
    if (kind < KindNote || kind > KindBalloon) return -1;
    return Store(m, NewHeader(m, kind, LineTypeRule::Current, SlantOn()), body, draw);
}

namespace {

// Writes `count` items, perSlot to a slot, fill(body, item, place) putting one item into a body.
template <typename Fill>
EntitySlot AddChain(DrawingModel& m, std::uint8_t kind, std::size_t count, int perSlot, Fill fill)
{
    if (count == 0) return -1;
    // The first chain slot lands at EntityCount. Resetting EntityCount to it later removes every
    // slot this call appended.
    const EntitySlot first = m.EntityCount;
    for (std::size_t done = 0; done < count;) {
        // With 8 points a slot, 19 points make slots of 8, 8 and 3. The first two get chain bit 1
        // and the last gets 0, because done reaches count there.
        const std::size_t inSlot = std::min<std::size_t>(static_cast<std::size_t>(perSlot), count - done);
        EntityBody body;
        // item indexes the whole list, and place is the position within the current slot.
        for (std::size_t i = 0; i < inSlot; ++i) fill(body, done + i, static_cast<int>(i));
        done += inSlot;
        EntityHeader header = NewHeader(m, kind, LineTypeRule::Current, false);
        SetHeaderCount(header, static_cast<unsigned>(inSlot));
        SetHeaderChain(header, done < count ? 1u : 0u);
        // Chain slots are appended already marked shown but are not drawn here.
        if (AppendSlot(m, header, body, StateShown) < 0) {
            // Read before EntityCount is reset, because the reset makes the table no longer full.
            const bool full = EntityTableFull(m);
            m.EntityCount = first;
            if (full)
                WarnDataLimit(m);
            else
                ShowWarning("メモリーの確保ができませんでした。");
            return -1;
        }
    }
    return first;
}

} // namespace

EntitySlot AddCurveChain(DrawingModel& m, std::span<const double> x, std::span<const double> y)
{
    // Only as many points as the shorter of x and y are stored; extra coordinates are ignored.
    return AddChain(m, KindCurve, std::min(x.size(), y.size()), CurveSlotPoints,
                    [&](EntityBody& body, std::size_t item, int place) {
                        // With 8 points a slot, the x values take bytes 0 to 31 and the y values
                        // bytes 32 to 63, each narrowed to float.
                        SetBodyFloat(body, 4 * place, static_cast<float>(x[item]));
                        SetBodyFloat(body, 32 + 4 * place, static_cast<float>(y[item]));
                    });
}

EntitySlot AddHatchChain(DrawingModel& m, std::span<const HatchSegment> segments)
{
    return AddChain(m, KindHatch, segments.size(), HatchSlotSegments,
                    [&](EntityBody& body, std::size_t item, int place) {
                        const HatchSegment& g = segments[item];
                        // Each coordinate has its own block of four floats: x1 at 0, y1 at 16, x2
                        // at 32 and y2 at 48, with place selecting the float within the block.
                        SetBodyFloat(body, 4 * place, static_cast<float>(g.x1));
                        SetBodyFloat(body, 16 + 4 * place, static_cast<float>(g.y1));
                        SetBodyFloat(body, 32 + 4 * place, static_cast<float>(g.x2));
                        SetBodyFloat(body, 48 + 4 * place, static_cast<float>(g.y2));
                    });
}
