/*
 * Runs three step machines that are called once per (window, event) and keep their progress in
 * CommandStep. Each begins on step 0 by asking for a dimension of the current page, and on step 1
 * it refuses, with a beep, any event that is not a pick of a dimension. MoveDimensionTextCommand
 * keeps the picked slot in the shared DimensionPick record and shows a drag preview until a point
 * arrives. AlignDimensionsCommand keeps the reference line in DimensionCommandValues and stays on
 * step 2 for further targets. EditDimensionCommand passes the pick to the installed editor.
 */
#include "annotation/DimensionEditCommands.h"

#include "annotation/DimensionCommands.h"
#include "annotation/DimensionEntities.h"
#include "annotation/DimensionSteps.h"
#include "annotation/DimensionValues.h"
#include "engine/CommandButtons.h"
#include "engine/CommandSteps.h"
#include "core/Messages.h"
#include "model/Geometry.h"
#include "model/StringTable.h"
#include "view/Colours.h"
#include "view/RubberBands.h"


namespace {

// The first pick of each command is limited to the current page; AlignDimensionsCommand's targets
// use plain PickDimension, so they may lie on any page.
constexpr std::int32_t PickDimensionsOfPage = PickDimension | PickCurrentPageOnly; // 0x1100

// Step 1 of the three commands: only a pick of a dimension is taken.
bool TakeDimension(DrawingWindow& w, int event)
{
    // The picked kind is tested as well as the event, so a pick of a non-dimension beeps and
    // leaves the step unchanged.
    if (event == EventPicked && IsDimensionKind(PickedKind(w, w.PickedEntity))) return true;
    Beep();
    return false;
}

// The placement point is the pair of floats at body offsets 0 and 4.
WorldPoint Placement(const EntityBody& b) { return {BodyFloat(b, 0), BodyFloat(b, 4)}; }

void SetPlacement(EntityBody& b, WorldPoint p)
{
    // Adding 0.0f turns a negative zero into a positive one, so equal placements are stored as
    // equal bytes.
    SetBodyFloat(b, 0, static_cast<float>(p.x) + 0.0f);
    SetBodyFloat(b, 4, static_cast<float>(p.y) + 0.0f);
}

} // namespace

void MoveDimensionTextCommand(DrawingWindow& w, int event)
{
    // The slot is kept in DimensionPick because every event arrives in a separate call.
    DimensionPick& pick = DimensionPickState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "再配置寸法線を選択して下さい。", PickDimensionsOfPage, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    case 1:
        if (!TakeDimension(w, event)) return;
        pick.entity1 = w.PickedEntity;
        AskFor(w, "再配置座標を入力して下さい。", PickSnapElements, InputPoint);
        // The dimension is erased before the drag, so only the preview shows while the point is
        // chosen.
        EraseElement(w, pick.entity1);
        // A command change or an undo during the move draws it again where it was.
        w.EditedEntity = pick.entity1;
        DragDimension(w, DragCapture | DragDraw, pick.entity1, w.InputX, w.InputY);
        w.CommandStep = 2;
        return;
    default: {
        const EntitySlot slot = pick.entity1;
        double x = w.InputX, y = w.InputY;
        // When the slot is no longer valid or the event gives no point, the command beeps and
        // stays on step 2.
        if (!ValidSlot(w, slot) || !TakePoint(w, event, x, y)) return Beep();
        EndDrag(w);
        // The undo record is pushed before the body is changed, and NextUndoGroup runs only when
        // the push succeeds.
        if (PushUndo(w, UndoChanged, slot)) NextUndoGroup(w);
        if (w.EditedEntity != slot) EraseElement(w, slot); // shown again by a redraw meanwhile
        EntityBody& b = SlotBodyToChange(w, slot);
        const std::uint8_t kind = SlotKind(w, slot);
        const WorldPoint old = Placement(b);
        // For example, with the old placement (10, 5) and the input (30, 40), kind 23 gets (10,
        // 40), kind 24 gets (30, 5) and every other kind gets (30, 40).
        if (kind == KindLegacyDim23)
            SetPlacement(b, {old.x, y});
        else if (kind == KindLegacyDim24)
            SetPlacement(b, {x, old.y});
        else
            SetPlacement(b, {x, y});
        // Only a linear dimension is centred again, using the text whose string index is at offset
        // 40, its DimText field in DimEditSlotsOf.
        if (kind == KindLinearDim && DimSetCenterDown()) CentreDimensionText(w, b, GetString(w, BodyInt32(b, 40)));
        w.EditedEntity = -1;
        // The dimension is drawn in the colour of a newly added entity of its kind, not in its
        // stored colour.
        EndDimensionChange(w, slot, AddedEntityColor(kind, 0));
        Restart(w);
        return;
    }
    }
}

void AlignDimensionsCommand(DrawingWindow& w, int event)
{
    // The reference's line ends and unit direction stay in DimensionCommandValues, so every later
    // pick on step 2 can use them.
    DimensionCommandValues& v = DimensionCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "整列基準になる寸法線を選択して下さい。", PickDimensionsOfPage, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    case 1: {
        if (!TakeDimension(w, event)) return;
        // Only a linear dimension can be the reference; after the warning the command stays on
        // step 1.
        if (SlotKind(w, w.PickedEntity) != KindLinearDim) {
            ShowWarning(kAlignLinearOnlyMessage);
            return;
        }
        DimensionLineEnds(SlotBody(w, w.PickedEntity), v.alignX1, v.alignY1, v.alignX2, v.alignY2);
        UnitDirection(v.alignX1, v.alignY1, v.alignX2, v.alignY2, &v.alignUx, &v.alignUy);
        AskFor(w, "整列する寸法線を選択して下さい。", PickDimension, 0);
        NoRepeatValue(w);
        // Step 2 never advances, so after each target the command waits for the next one.
        w.CommandStep = 2;
        return;
    }
    default: {
        if (!TakeDimension(w, event)) return;
        const EntitySlot slot = w.PickedEntity;
        if (SlotKind(w, slot) != KindLinearDim) {
            ShowWarning(kAlignLinearOnlyMessage);
            return;
        }
        // The foot of the placement point on the reference's dimension line: the crossing with the
        // line through it at right angles, from T - 100 n to T + 100 n (n the line's left normal,
        // exact for horizontal and vertical references).
        const WorldPoint t = Placement(SlotBody(w, slot));
        // Example: for the reference (0, 0) to (10, 0), u = (1, 0); a target placed at (3, 7)
        // gives a = (3, -93) and b = (3, 107), which cross the reference at (3, 0).
        const double ax = t.x + 100.0 * v.alignUy, ay = t.y - 100.0 * v.alignUx;
        const double bx = t.x - 100.0 * v.alignUy, by = t.y + 100.0 * v.alignUx;
        double nx = 0, ny = 0;
        // A reference line without length gives no foot: the target stays as it is.
        if (!IntersectLineLine(v.alignX1, v.alignY1, v.alignX2, v.alignY2, ax, ay, bx, by, &nx, &ny)) return Beep();
        // BeginDimensionChange erases the target and pushes its undo record in a new group, so
        // each target is undone on its own.
        BeginDimensionChange(w, slot);
        SetPlacement(SlotBodyToChange(w, slot), {nx, ny});
        // With no colour argument the target is drawn again in its own entity colour.
        EndDimensionChange(w, slot);
        return;
    }
    }
}

void EditDimensionCommand(DrawingWindow& w, int event)
{
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "編集する寸法線を選択して下さい。", PickDimensionsOfPage, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    default: {
        if (!TakeDimension(w, event)) return;
        const EntitySlot slot = w.PickedEntity;
        // The hook is tested before the call because calling an empty std::function throws
        // std::bad_function_call.
        const DimensionEditor& editor = DimensionEditorHook();
        // The dimension is drawn again only after OK and only while its slot is still valid;
        // Restart runs on every path, Cancel included.
        if (editor && editor(w, slot) && ValidSlot(w, slot)) EndDimensionChange(w, slot);
        Restart(w);
        return;
    }
    }
}
