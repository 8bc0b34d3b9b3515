/*
 * Shared steps used by the dimension commands: prompting for a placement point and taking it,
 * recording a pick of element 1 or 2, reading a picked element's geometry, and sorting kinds.
 * Bodies hold doubles 8 bytes apart; the radius at offset 16 shares its place with a line's end x,
 * so kind must be checked first.
 */
#include "annotation/DimensionSteps.h"

#include "engine/CommandSteps.h"
#include "model/EntityStore.h"

void AskPlacement(DrawingWindow& w) { AskFor(w, kPlacementPrompt, 0, InputPair | InputRightClick); }

bool TakePlacement(DrawingWindow& w, int event, WorldPoint& placement)
{
    // Only a start or free-point event gives a placement; the caller leaves CommandStep unchanged
    // on false and waits.
    if (event != EventStart && event != EventFreePoint) {
        Beep();
        return false;
    }
    placement = {w.InputX, w.InputY};
    return true;
}

bool TakeDimensionElement(DrawingWindow& w, int n, int event)
{
    // No beep here, so the step keeps waiting quietly.
    if (event == EventStart || event == EventFreePoint) return false;
    // A pick that RecordDimensionPick refuses beeps like any other event.
    if ((event == EventPicked || event == EventIntersection) && RecordDimensionPick(w, n, event)) return true;
    Beep();
    return false;
}

WorldPoint FirstPoint(const DimensionElement& e) { return {BodyDouble(e.body, 0), BodyDouble(e.body, 8)}; }
WorldPoint LineStart(const DimensionElement& e) { return FirstPoint(e); }
WorldPoint LineEnd(const DimensionElement& e) { return {BodyDouble(e.body, 16), BodyDouble(e.body, 24)}; }
double ElementRadius(const DimensionElement& e) { return BodyDouble(e.body, 16); }
WorldPoint PickedAt(const DimensionElement& e) { return {e.pickX, e.pickY}; }

bool IsPointLike(std::uint8_t kind) { return kind == KindPoint || kind == KindSymbol || kind == KindEllipse; }
bool IsCircleLike(std::uint8_t kind) { return kind == KindCircle || kind == KindArc; }

std::uint8_t PickedKind(const DrawingWindow& w, EntitySlot slot)
{
    // 255 stands for a slot that is not valid.
    return ValidSlot(w, slot) ? HeaderKind(w.EntityHeaders[static_cast<std::size_t>(slot)]) : 255;
}
