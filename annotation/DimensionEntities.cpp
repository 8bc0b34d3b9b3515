#include "annotation/DimensionEntities.h"

#include "annotation/DimensionValues.h"
#include "engine/CommandButtons.h"
#include "engine/CommandSteps.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "model/StringTable.h"
#include "view/Colours.h"
#include "view/DimensionDrawers.h"
#include "view/Pens.h"

#include <cmath>
#include <span>

namespace {

// A float field; a negative zero (a direction's component computed as -0) is stored as 0, so that
// equal dimensions have equal bytes.
void SetFloat(EntityBody& b, int offset, double v) { SetBodyFloat(b, offset, static_cast<float>(v) + 0.0f); }

void SetPoint(EntityBody& b, int offset, WorldPoint p)
{
    SetFloat(b, offset, p.x);
    SetFloat(b, offset + 4, p.y);
}

// A zeroed body with -1 in every text field of the kind.
EntityBody EmptyBody(std::uint8_t kind)
{
    EntityBody b;
    for (int at : StringFieldOffsets(kind)) SetBodyInt32(b, at, -1);
    return b;
}

// Draws the slot's dimension in colour and keeps whether it was visible (the shown bit).
void DrawDimensionIn(DrawingWindow& w, EntitySlot slot, Rgb colour)
{
    if (w.canvas) w.canvas->SetPenMode(PenMode::Copy);
    SetLinePen(w, LineSolid, colour);
    DrawDimension(w, slot);
}

} // namespace

EntityBody LinearDimensionBody(WorldPoint placement, WorldPoint first, WorldPoint second, WorldPoint direction,
                               double value)
{
    EntityBody b = EmptyBody(KindLinearDim);
    SetPoint(b, 0, placement);
    SetPoint(b, 8, first);
    SetPoint(b, 16, second);
    SetPoint(b, 24, direction);
    SetBodyDouble(b, 32, value);
    return b;
}

EntityBody RadiusDimensionBody(WorldPoint placement, WorldPoint centre, double radius, double shortened, double value)
{
    EntityBody b = EmptyBody(KindRadiusDim);
    SetPoint(b, 0, placement);
    SetPoint(b, 8, centre);
    SetFloat(b, 16, radius);
    SetFloat(b, 20, shortened);
    SetBodyDouble(b, 24, value);
    return b;
}

EntityBody AngleDimensionBody(WorldPoint placement, WorldPoint centre, double startAngle, double endAngle,
                              double firstExtension, double secondExtension, double value)
{
    EntityBody b = EmptyBody(KindAngleDim);
    SetPoint(b, 0, placement);
    SetPoint(b, 8, centre);
    SetFloat(b, 16, startAngle);
    SetFloat(b, 20, endAngle);
    SetFloat(b, 24, firstExtension);
    SetFloat(b, 28, secondExtension);
    SetBodyDouble(b, 32, value);
    return b;
}

bool IsArcLengthBody(const EntityBody& b)
{
    const double a1 = BodyFloat(b, 16), a2 = BodyFloat(b, 20), r = BodyFloat(b, 24);
    const double value = BodyDouble(b, 32);
    if (BodyFloat(b, 28) != r) return false;
    // The angles and the radius are stored as floats: a few of their units in the last place.
    const double sweep = std::fabs(a2 - a1), sweepError = 1e-6 * (std::fabs(a1) + std::fabs(a2));
    const bool length = std::fabs(value - r * sweep) <= std::fabs(r) * sweepError + 1e-6 * std::fabs(value);
    const bool degrees = std::fabs(value - RadiansToDegrees(sweep)) <= RadiansToDegrees(sweepError) + 1e-9 * std::fabs(value);
    return length && !degrees;
}

EntityBody CoordinateDimensionBody(WorldPoint placement, WorldPoint point)
{
    EntityBody b = EmptyBody(KindCoordinateDim);
    SetPoint(b, 0, placement);
    SetPoint(b, 8, point);
    return b;
}

EntityBody LeaderDimensionBody(WorldPoint anchor, WorldPoint point, WorldPoint bend, double textLength, double value)
{
    EntityBody b = EmptyBody(KindLegacyDim22);
    SetPoint(b, 0, anchor);
    SetPoint(b, 8, point);
    SetPoint(b, 16, bend);
    SetFloat(b, 24, textLength);
    SetBodyDouble(b, 28, value);
    return b;
}

EntityBody BaselineDimensionBody(WorldPoint anchor, WorldPoint point, double distance)
{
    EntityBody b = EmptyBody(KindLegacyDim23);
    SetPoint(b, 0, anchor);
    SetPoint(b, 8, point);
    SetFloat(b, 24, distance);
    SetBodyDouble(b, 28, distance);
    return b;
}

namespace {

// The adding sequence up to the undo record: the table check, the texts, the centring of a
// kind-16 value, the entity appended and drawn with the line-type bits given.
EntitySlot StoreDimensionEntity(DrawingWindow& w, std::uint8_t kind, unsigned lineType, EntityBody body,
                                std::initializer_list<std::string> texts)
{
    if (EntityTableFull(w)) {
        WarnDataLimit(w);
        return -1;
    }
    const std::span<const int> fields = StringFieldOffsets(kind);
    std::size_t i = 0;
    for (const std::string& text : texts) {
        if (i >= fields.size()) break;
        SetBodyInt32(body, fields[i++], AddString(w, text));
    }
    for (; i < fields.size(); ++i) SetBodyInt32(body, fields[i], -1);
    if (kind == KindLinearDim && DimSetCenterDown() && texts.size() > 0) CentreDimensionText(w, body, *texts.begin());
    if (lineType == 0) return AddDimension(w, kind, true, body);
    // AddDimension gives every dimension line type 0: the bits are set before the first drawing.
    const EntitySlot slot = AddDimension(w, kind, false, body);
    if (slot < 0) return slot;
    SetHeaderLineType(w.EntityHeaders[static_cast<std::size_t>(slot)], lineType);
    DrawDimensionIn(w, slot, AddedEntityColor(kind, 0));
    return slot;
}

} // namespace

EntitySlot AddDimensionEntity(DrawingWindow& w, std::uint8_t kind, EntityBody body,
                              std::initializer_list<std::string> texts)
{
    const EntitySlot slot = StoreDimensionEntity(w, kind, 0, body, texts);
    RecordAdded(w, slot);
    return slot;
}

EntitySlot AddLeaderDimensionEntity(DrawingWindow& w, int direction, const EntityBody& body, const std::string& text)
{
    return StoreDimensionEntity(w, KindLegacyDim22, static_cast<unsigned>(direction) & 3u, body, {text});
}

void BeginDimensionChange(DrawingWindow& w, EntitySlot slot)
{
    EraseElement(w, slot);
    if (PushUndo(w, UndoChanged, slot)) NextUndoGroup(w);
}

void EndDimensionChange(DrawingWindow& w, EntitySlot slot) { DrawDimensionIn(w, slot, EntityColor(w, slot)); }

void EndDimensionChange(DrawingWindow& w, EntitySlot slot, Rgb colour) { DrawDimensionIn(w, slot, colour); }
