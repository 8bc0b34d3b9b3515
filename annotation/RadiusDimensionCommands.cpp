#include "annotation/RadiusDimensionCommands.h"

#include "annotation/DimensionEntities.h"
#include "annotation/DimensionSteps.h"
#include "annotation/DimensionValues.h"
#include "engine/CommandSteps.h"
#include "core/Messages.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"

#include <cmath>
#include <string>

namespace {

// Step 1 of the commands that dimension one picked element: the pick is kept as element 1 of the
// DimensionPick (its body and entity), then the placement is asked. Events 0 and 1 are ignored.
void TakeSingleElement(DrawingWindow& w, int event)
{
    if (event == EventStart || event == EventFreePoint) return;
    if (event != EventPicked || !RecordDimensionPick(w, 1, event)) {
        Beep();
        return;
    }
    AskPlacement(w);
    w.CommandStep = 2;
}

// The radius (kind 18) or diameter (kind 19) dimension of the circle or arc kept in element 1,
// placed at q; a placement exactly on the centre moves 1 mm to the right.
void AddCircleDimension(DrawingWindow& w, std::uint8_t kind, WorldPoint q)
{
    const DimensionElement& e = DimensionPickState().element[0];
    const WorldPoint c = FirstPoint(e);
    const double r = ElementRadius(e);
    if (q.x == c.x && q.y == c.y) q.x += 1;
    const bool radius = kind == KindRadiusDim;
    const double value = radius ? r : 2 * r;
    const std::string text = (radius ? kRadiusPrefix : kDiameterPrefix) + FormatDimensionValue(value, true);
    AddDimensionEntity(w, kind, RadiusDimensionBody(q, c, r, 0, value), {text});
}

void CircleDimensionCommand(DrawingWindow& w, int event, std::uint8_t kind, const char* prompt)
{
    switch (w.CommandStep) {
    case 0:
        AskFor(w, prompt, PickCircleOrArc, 0);
        w.CommandStep = 1;
        return;
    case 1: TakeSingleElement(w, event); return;
    case 2: {
        WorldPoint q;
        if (!TakePlacement(w, event, q)) return;
        AddCircleDimension(w, kind, q);
        Restart(w);
        return;
    }
    }
    Beep();
}

// Step 0 of the commands that change a picked radius dimension.
void AskRadiusDimension(DrawingWindow& w, const char* prompt)
{
    AskFor(w, prompt, PickDimension, 0);
    NoRepeatValue(w);
    w.CommandStep = 1;
}

bool IsRadiusDimension(const DrawingWindow& w, EntitySlot slot) { return PickedKind(w, slot) == KindRadiusDim; }

} // namespace

void ChamferDimensionCommand(DrawingWindow& w, int event)
{
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "面取り寸法要素を選択してください。", PickLine, 0);
        w.CommandStep = 1;
        return;
    case 1: TakeSingleElement(w, event); return;
    case 2: {
        WorldPoint q;
        if (!TakePlacement(w, event, q)) return;
        const DimensionElement& e = DimensionPickState().element[0];
        const WorldPoint p1 = LineStart(e), p2 = LineEnd(e);
        // The leg of a 45° chamfer whose face is the line.
        const double value = PointDistance(p1.x, p1.y, p2.x, p2.y) * std::cos(kPi / 4);
        WorldPoint u;
        UnitDirection(p1.x, p1.y, p2.x, p2.y, &u.x, &u.y);
        AddDimensionEntity(w, KindChamferDim, LinearDimensionBody(q, p1, p2, u, value),
                           {kChamferPrefix + FormatDimensionValue(value, true)});
        Restart(w);
        return;
    }
    }
    Beep();
}

void RadiusDimensionCommand(DrawingWindow& w, int event)
{
    CircleDimensionCommand(w, event, KindRadiusDim, "半径寸法要素を 選択してください。");
}

void DiameterDimensionCommand(DrawingWindow& w, int event)
{
    CircleDimensionCommand(w, event, KindDiameterDim, "直径寸法要素を選択して下さい。");
}

void SmallRadiusDimensionCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) {
        AskRadiusDimension(w, "拡張する半径寸法を選択して下さい。");
        return;
    }
    if (event != EventPicked) {
        Beep();
        return;
    }
    // Each pick switches the picked radius dimension between its normal and extended form; the
    // command stays for the next one.
    const EntitySlot slot = w.PickedEntity;
    if (!IsRadiusDimension(w, slot)) {
        ShowWarning(kRadiusOnlyMessage);
        return;
    }
    BeginDimensionChange(w, slot);
    EntityHeader& h = w.EntityHeaders[static_cast<std::size_t>(slot)];
    SetHeaderSmallRadius(h, !HeaderSmallRadius(h));
    EndDimensionChange(w, slot);
}

void ShortenRadiusLeaderCommand(DrawingWindow& w, int event)
{
    DimensionPick& pick = DimensionPickState();
    switch (w.CommandStep) {
    case 0: AskRadiusDimension(w, "補助線短縮半径寸法を選択して下さい。"); return;
    case 1:
        if (event != EventPicked) break;
        if (!IsRadiusDimension(w, w.PickedEntity)) {
            ShowWarning(kRadiusOnlyMessage);
            return;
        }
        pick.entity1 = w.PickedEntity;
        AskFor(w, "短縮位置を入力して下さい。", PickSnapElements, InputPoint);
        w.CommandStep = 2;
        return;
    case 2: {
        WorldPoint s{w.InputX, w.InputY};
        if (!TakePoint(w, event, s.x, s.y)) break;
        const EntitySlot slot = pick.entity1;
        if (!IsRadiusDimension(w, slot)) break;
        const EntityBody& body = w.EntityBodies[static_cast<std::size_t>(slot)];
        const double g = PointDistance(BodyFloat(body, 8), BodyFloat(body, 12), s.x, s.y);
        if (g >= BodyFloat(body, 16)) {
            ShowWarning("位置が適切でありません。");
            return;
        }
        BeginDimensionChange(w, slot);
        SetBodyFloat(w.EntityBodies[static_cast<std::size_t>(slot)], 20, static_cast<float>(g));
        EndDimensionChange(w, slot);
        Restart(w);
        return;
    }
    }
    Beep();
}
