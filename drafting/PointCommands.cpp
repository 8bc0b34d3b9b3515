/*
 * The point commands of tool group 0 as step handlers, driven by w.CommandStep, with one
 * PointCommandValues set that keeps reference point, picked elements and last division count
 * between events. A single point goes through StorePoint and RecordAdded. Commands that add or
 * delete several points push each one into one UndoStep as a "Many" record and close it with End,
 * so one undo takes back the whole pick. Each command ends with Restart, back to step 0. Delete
 * and highlight walk the current page's live points with ForEachPointOfPage.
 */
#include "drafting/PointCommands.h"

#include "engine/CommandSteps.h"
#include "core/CommandState.h"
#include "core/Messages.h"
#include "model/AddEntity.h"
#include "model/Geometry.h"
#include "view/Colours.h"
#include "view/DrawEntity.h"
#include "view/Redraw.h"
#include "view/RubberBands.h"

#include <cmath>

namespace {

// A point added with drawing, recorded alone (operation 0), and the command begins again.
void StorePoint(DrawingWindow& w, double x, double y)
{
    RecordAdded(w, AddPoint(w, true, x, y));
    Restart(w);
}

// The points of the current page that are not deleted, in slot order.
template <typename Fn>
void ForEachPointOfPage(DrawingWindow& w, Fn&& fn)
{
    // Slots are scanned from 0 to EntityCount; a point counts only on the current page and when
    // IsDeleted is false.
    for (EntitySlot s = 0; s < w.EntityCount; ++s) {
        const EntityHeader h = w.EntityHeaders[static_cast<std::size_t>(s)];
        if (HeaderKind(h) == KindPoint && HeaderPage(h) == w.CurrentPage && !IsDeleted(w, s)) fn(s);
    }
}

struct Circle {
    double cx, cy, r;
};
// Centre at body offsets 0 and 8 and radius at 16; for an arc the extent follows at 24 and 32, so
// an arc is read as its full circle here.
Circle CircleOf(const EntityBody& b) { return {BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16)}; }

} // namespace

// One set for the program: the values outlive each command, so divisionCount is offered again as
// the repeat value on the next division.
PointCommandValues& PointCommandState() { return CommandState<PointCommandValues>(); }

void PointCommand(DrawingWindow& w, int event)
{
    (void)event;
    if (w.CommandStep == 0) {
        AskFor(w, "点座標入力して下さい。", 0, InputPoint);
        NoRepeatValue(w);
        EndDrag(w);
        w.CommandStep = 1;
        return;
    }
    // Any event at step 1 stores the input point; the event itself is not checked.
    StorePoint(w, w.InputX, w.InputY);
}

void RelativePointCommand(DrawingWindow& w, int event)
{
    PointCommandValues& v = PointCommandState();
    switch (w.CommandStep) {
    case 0:
        // The reference point can be snapped from an element, or given by a right click or a ctrl
        // click.
        AskFor(w, "相対基準点を選択して下さい。", PickSnapElements, InputRightClick | InputCtrlClick);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    case 1:
        // EventStart (typed input) is refused at this step; TakePoint writes the reference point
        // only when it succeeds.
        if (event == EventStart || !TakePoint(w, event, v.referenceX, v.referenceY)) return Beep();
        AskFor(w, "相対座標を入力して下さい。", 0, InputPair);
        EndDrag(w);
        w.CommandStep = 2;
        return;
    default: break;
    }
    // At step 2 only EventStart, the typed pair, is accepted.
    if (event != EventStart) return Beep();
    // The input box added the local origin to the typed pair: take it off again, so that the pair
    // is the offset as typed. A zero offset would put the point onto the reference point.
    const double dx = w.InputX - w.LocalOriginX, dy = w.InputY - w.LocalOriginY;
    // Example: with local origin (100, 50) and typed 3,4 the input is (103, 54), so dx = 3 and dy
    // = 4 (distance 5), and the point goes 3 right and 4 up from the reference point.
    if (PointDistance(0.0, 0.0, dx, dy) <= GeometryTolerance) return Beep();
    StorePoint(w, v.referenceX + dx, v.referenceY + dy);
}

void IntersectionPointCommand(DrawingWindow& w, int event)
{
    PointCommandValues& v = PointCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "交差要素１を選択して下さい。", PickLineCircleOrArc, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    case 1:
        if (event != EventPicked) return Beep();
        // The first element is kept without checking; ValidSlot checks it only once the second
        // pick arrives.
        v.firstElement = w.PickedEntity;
        SetPrompt(w, "交差要素２を選択して下さい。");
        w.CommandStep = 2;
        return;
    default: break;
    }
    if (event != EventPicked || !ValidSlot(w, v.firstElement)) return Beep();
    const EntityBody& b1 = SlotBody(w, v.firstElement);
    const EntityBody& b2 = SlotBody(w, w.PickedEntity);
    // Only lines are told apart: any other kind is read through CircleOf as a full circle, so an
    // intersection with an arc may lie outside the arc's extent.
    const bool line1 = SlotKind(w, v.firstElement) == KindLine;
    const bool line2 = SlotKind(w, w.PickedEntity) == KindLine;
    double xa = 0, ya = 0, xb = 0, yb = 0;
    int n = 0;
    // The warning that matches the pair of kinds, shown only when no intersection is found.
    const char* none = nullptr;
    if (line1 && line2) {
        n = IntersectLineLine(BodyDouble(b1, 0), BodyDouble(b1, 8), BodyDouble(b1, 16), BodyDouble(b1, 24),
                              BodyDouble(b2, 0), BodyDouble(b2, 8), BodyDouble(b2, 16), BodyDouble(b2, 24), &xa, &ya);
        none = "２つの直線は 同じ か 平行です。";
    } else if (line1 || line2) {
        const EntityBody& l = line1 ? b1 : b2;
        const Circle c = CircleOf(line1 ? b2 : b1);
        n = IntersectLineCircle(BodyDouble(l, 0), BodyDouble(l, 8), BodyDouble(l, 16), BodyDouble(l, 24), c.cx, c.cy,
                                c.r, &xa, &ya, &xb, &yb);
        none = "直線と円 の 交点 接点 は 存在しません。";
    } else {
        const Circle c1 = CircleOf(b1), c2 = CircleOf(b2);
        n = IntersectCirclesMeeting(c1.cx, c1.cy, c1.r, c2.cx, c2.cy, c2.r, &xa, &ya, &xb, &yb);
        none = "円と円 の 交点 接点 は 存在しません。";
    }
    // With no intersection nothing is stored and the command begins again.
    if (n == 0) {
        ShowWarning(none);
        return Restart(w);
    }
    double x = xa, y = ya;
    // Of two intersections the one nearer the input position, where the second element was picked,
    // is kept; for example, picks near (9, 0) between points (10, 0) and (-10, 0) give (10, 0).
    if (n == 2) NearerPoint(xa, ya, xb, yb, w.InputX, w.InputY, &x, &y);
    StorePoint(w, x, y);
}

void DefinitionPointsCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) {
        AskFor(w, "定義点要素を選択して下さい。", PickLineCircleOrArc | PickCurve, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    }
    if (event != EventPicked) return Beep();
    const EntitySlot slot = w.PickedEntity;
    const EntityBody& b = SlotBody(w, slot);
    // All points of this pick go into one undo step, closed after the switch even when the kind
    // adds nothing.
    UndoStep undo(w);
    switch (SlotKind(w, slot)) {
    case KindLine:
        undo.Push(UndoAddedMany, AddPoint(w, true, BodyDouble(b, 0), BodyDouble(b, 8)));
        undo.Push(UndoAddedMany, AddPoint(w, true, BodyDouble(b, 16), BodyDouble(b, 24)));
        break;
    // A circle gives its centre only, so it is recorded as a single addition.
    case KindCircle: undo.Push(UndoAdded, AddPoint(w, true, BodyDouble(b, 0), BodyDouble(b, 8))); break;
    case KindArc: {
        const Circle c = CircleOf(b);
        const double start = BodyDouble(b, 24), end = BodyDouble(b, 32);
        double sx, sy, ex, ey;
        // The arc's start and end angles are turned into pseudo-angles to place the two end points
        // on the circle; the centre is added too.
        PointOnCircleAtPseudoAngle(c.cx, c.cy, c.r, AngleToPseudoAngle(start), &sx, &sy);
        PointOnCircleAtPseudoAngle(c.cx, c.cy, c.r, AngleToPseudoAngle(end), &ex, &ey);
        undo.Push(UndoAddedMany, AddPoint(w, true, c.cx, c.cy));
        undo.Push(UndoAddedMany, AddPoint(w, true, sx, sy));
        undo.Push(UndoAddedMany, AddPoint(w, true, ex, ey));
        break;
    }
    case KindCurve:
        // For a curve each slot of the chain adds its items: x values as floats from byte 0 and y
        // values from byte 32, four bytes each.
        ForEachChainSlot(w, slot, [&](EntitySlot s) {
            const EntityBody& cb = SlotBody(w, s);
            const int count = SlotItemCount(w.EntityHeaders[static_cast<std::size_t>(s)]);
            for (int i = 0; i < count; ++i)
                undo.Push(UndoAddedMany, AddPoint(w, true, BodyFloat(cb, 4 * i), BodyFloat(cb, 32 + 4 * i)));
        });
        break;
    default: break;
    }
    undo.End();
    Restart(w);
}

void DivisionPointsCommand(DrawingWindow& w, int event)
{
    PointCommandValues& v = PointCommandState();
    switch (w.CommandStep) {
    case 0:
        // Lines, circles and arcs: no division is defined for a curve.
        AskFor(w, "分割点要素を選択して下さい。", PickLineCircleOrArc, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    case 1:
        if (event != EventPicked) return Beep();
        v.divided = w.PickedEntity;
        AskFor(w, "分割個数を入力して下さい。", 0, InputNumber);
        // The count accepted last time is offered as the repeat value.
        SetRepeatValue(w, 1, v.divisionCount);
        w.CommandStep = 2;
        return;
    default: break;
    }
    // The repeat value is withdrawn before the count is read; if the count is out of range or the
    // event is not a number, the step stays at 2.
    NoRepeatValue(w);
    double value = 0;
    if (!TakeMagnitude(w, event, 2.0, 100.0, "分割個数の値が範囲外です。", value)) return;
    // The count is truncated: 3.7 divides into 3.
    const int n = static_cast<int>(value);
    v.divisionCount = n;
    // If the element is no longer valid, the command restarts without adding points.
    if (!ValidSlot(w, v.divided)) return Restart(w);
    const EntityBody& b = SlotBody(w, v.divided);
    UndoStep undo(w);
    switch (SlotKind(w, v.divided)) {
    case KindLine: {
        const double x1 = BodyDouble(b, 0), y1 = BodyDouble(b, 8);
        double ux, uy;
        // UnitDirection gives the line's length and its unit vector. Example: (0,0) to (10,0) with
        // n = 4 gives step 2.5 and points at 2.5, 5 and 7.5; neither end point is added.
        const double step = UnitDirection(x1, y1, BodyDouble(b, 16), BodyDouble(b, 24), &ux, &uy) / n;
        for (int i = 1; i < n; ++i) undo.Push(UndoAddedMany, AddPoint(w, true, x1 + i * step * ux, y1 + i * step * uy));
        break;
    }
    case KindCircle:
    case KindArc: {
        // A circle gets n points, the last at angle 2π; an arc its n - 1 inner points and its end.
        const Circle c = CircleOf(b);
        const bool arc = SlotKind(w, v.divided) == KindArc;
        const double start = arc ? BodyDouble(b, 24) : 0.0;
        // Example: a circle with n = 4 gets points at π/2, π, 3π/2 and 2π, the last on the angle-0
        // position; an arc from 0 to π with n = 2 gets π/2 and its end at π.
        const double step = ((arc ? BodyDouble(b, 32) : kTwoPi) - start) / n;
        for (int i = 1; i <= n; ++i) {
            const double a = start + i * step;
            undo.Push(UndoAddedMany, AddPoint(w, true, c.cx + c.r * std::cos(a), c.cy + c.r * std::sin(a)));
        }
        break;
    }
    default: break;
    }
    undo.End();
    Restart(w);
}

void DeleteAllPointsCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) return AskYesNo(w, "点をすべて削除しますか ｙ/ｎ");
    if (event == EventNo) return Restart(w);
    if (event != EventYes) return Beep();
    UndoStep undo(w);
    EraseBatch erased(w); // what the points covered is painted over once, when they are all deleted
    // Each point is marked deleted and erased, and the undo step records it as one of many
    // deletions.
    ForEachPointOfPage(w, [&](EntitySlot s) {
        SetDeleted(w, s);
        EraseElement(w, s);
        undo.Push(UndoDeletedMany, s);
    });
    undo.End();
    Restart(w);
}

void HighlightPointsCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) return AskYesNo(w, "点強調表示しますか ｙ/ｎ");
    if (event == EventNo) return Restart(w);
    if (event != EventYes) return Beep();
    // The red marks stay until the window is next redrawn; nothing is stored.
    ForEachPointOfPage(w, [&](EntitySlot s) { DrawEntity(w, s, Colour::Red); });
    // Restart asks the question again; the red marks stay until the next redraw.
    Restart(w);
}

void RegisterPointCommands()
{
    // The numbers match those next to the declarations in the header.
    RegisterCommand(0x0000, &PointCommand);
    RegisterCommand(0x0001, &RelativePointCommand);
    RegisterCommand(0x0002, &IntersectionPointCommand);
    RegisterCommand(0x0003, &DefinitionPointsCommand);
    RegisterCommand(0x0004, &DivisionPointsCommand);
    RegisterCommand(0x0005, &DeleteAllPointsCommand);
    RegisterCommand(0x0006, &HighlightPointsCommand);
}
