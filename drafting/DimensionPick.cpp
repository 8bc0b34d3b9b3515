/*
 * Fills element 1 or 2 of the shared DimensionPick from a pick or Ctrl+click event.
 */
#include "drafting/DimensionPick.h"

#include "core/CommandState.h"
#include "model/EntityStore.h"

DimensionPick& DimensionPickState() { return CommandState<DimensionPick>(); }

bool RecordDimensionPick(DrawingWindow& w, int n, int event)
{
    if (n != 1 && n != 2) return false;
    DimensionPick& pick = DimensionPickState();
    DimensionElement& e = pick.element[static_cast<std::size_t>(n - 1)];
    if (event == EventPicked) {
        const EntitySlot slot = w.PickedEntity;
        if (!ValidSlot(w, slot)) return false;
        e.kind = HeaderKind(w.EntityHeaders[static_cast<std::size_t>(slot)]);
        e.body = w.EntityBodies[static_cast<std::size_t>(slot)];
        e.pickX = w.InputX;
        e.pickY = w.InputY;
        e.shift = w.ShiftHeld ? 1 : 0;
        // Only element 1's entity is kept, because entity1 is what refuses a second pick of it.
        if (n == 1) pick.entity1 = slot;
        return true;
    }
    if (event == EventIntersection) {
        e.pickX = w.InputX;
        e.pickY = w.InputY;
        e.shift = w.ShiftHeld ? 1 : 0;
        MakeBarePoint(e, w.InputX, w.InputY);
        // -1 marks element 1 as a bare point, so no entity is refused at the second pick.
        if (n == 1) pick.entity1 = -1;
        return true;
    }
    return false;
}

void MakeBarePoint(DimensionElement& e, double x, double y)
{
    e.kind = KindPoint;
    SetBodyDouble(e.body, 0, x);
    SetBodyDouble(e.body, 8, y);
}
