#include "drafting/CircleCommands.h"

#include "engine/CommandSteps.h"
#include "core/CommandState.h"
#include "core/Messages.h"
#include "model/AddEntity.h"
#include "model/Geometry.h"
#include "view/Picking.h"
#include "view/RubberBands.h"

#include <cmath>

namespace {

// Points closer than this are one point.
constexpr double kSamePoint = GeometryTolerance;
// CircleCommand refuses a smaller radius with a beep.
constexpr double kSmallestCircle = 0.01;

void StoreCircle(DrawingWindow& w, double cx, double cy, double r)
{
    EndDrag(w);
    RecordAdded(w, AddCircle(w, true, cx, cy, r));
    Restart(w);
}

// The arc about C from the direction of S counter-clockwise to the direction of E.
void StoreArc(DrawingWindow& w, double cx, double cy, double r, double sx, double sy, double ex, double ey)
{
    double start = DirectionAngle(cx, cy, sx, sy);
    double end = DirectionAngle(cx, cy, ex, ey);
    NormalizeArcAngles(&start, &end);
    EndDrag(w);
    RecordAdded(w, AddArc(w, true, cx, cy, r, start, end));
    Restart(w);
}

// The radius of CircleCommand from a picked element, for the centre C and the click: the
// distance to a point, symbol or ellipse centre, or to a line taken as infinite; for a circle or
// arc the circle touching it from inside when C lies within it, else the touching or the
// enclosing one, whichever is nearer to the click (the touching one on a tie).
double RadiusToElement(const DrawingWindow& w, double cx, double cy, double fallback)
{
    const EntityBody& b = SlotBody(w, w.PickedEntity);
    switch (SlotKind(w, w.PickedEntity)) {
    case KindPoint:
    case KindSymbol:
    case KindEllipse: return PointDistance(cx, cy, BodyDouble(b, 0), BodyDouble(b, 8));
    case KindLine:
        return std::fabs(
            LinePointSignedDistance(BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16), BodyDouble(b, 24), cx, cy));
    case KindCircle:
    case KindArc: {
        const double rp = BodyDouble(b, 16);
        const double h = PointDistance(cx, cy, BodyDouble(b, 0), BodyDouble(b, 8));
        if (h <= rp) return rp - h;
        const double click = PointDistance(cx, cy, w.InputX, w.InputY);
        const double touching = h - rp, enclosing = h + rp;
        return std::fabs(enclosing - click) < std::fabs(touching - click) ? enclosing : touching;
    }
    default: return fallback;
    }
}

// Steps 0 to 2 of the three-point circle and arc: the first point, then the second, which must
// lie apart from the first. True when the third point is the one now delivered.
bool TakeThreePointsUpToThird(DrawingWindow& w, int event, const char* first, const char* second, const char* third)
{
    CircleCommandValues& v = CircleCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, first, PickSnapElements, InputPoint);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return false;
    case 1:
        if (!TakePoint(w, event, v.x1, v.y1)) {
            Beep();
            return false;
        }
        SetPrompt(w, second);
        DragThreePointArc(w, DragCapture, v.x1, v.y1);
        w.CommandStep = 2;
        return false;
    case 2: {
        double x = 0, y = 0;
        if (!TakePoint(w, event, x, y) || PointDistance(x, y, v.x1, v.y1) < kSamePoint) {
            Beep();
            return false;
        }
        v.x2 = x;
        v.y2 = y;
        SetPrompt(w, third);
        DragThreePointArc(w, DragSecondAnchor | DragDraw, x, y);
        w.CommandStep = 3;
        return false;
    }
    default: return true;
    }
}

// Gives a circle, arc or ellipse new angles in place (radians), recorded for undo before the
// change; a circle or arc becomes arcKind.
void ChangeInPlace(DrawingWindow& w, EntitySlot slot, double start, double end, std::uint8_t arcKind)
{
    if (PushUndo(w, UndoChanged, slot)) NextUndoGroup(w);
    EraseElement(w, slot);
    EntityBody& b = SlotBodyToChange(w, slot);
    if (SlotKind(w, slot) == KindEllipse) {
        SetBodyDouble(b, 40, start);
        SetBodyDouble(b, 48, end);
    } else {
        SetHeaderKind(w.EntityHeaders[static_cast<std::size_t>(slot)], arcKind);
        SetBodyDouble(b, 24, start);
        SetBodyDouble(b, 32, end);
    }
    RedrawElement(w, slot);
}

} // namespace

CircleCommandValues& CircleCommandState() { return CommandState<CircleCommandValues>(); }

void CircleCommand(DrawingWindow& w, int event)
{
    CircleCommandValues& v = CircleCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "中心点を入力して下さい。", PickSnapElements, InputPoint);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    case 1:
        if (!TakePoint(w, event, v.centreX, v.centreY)) return Beep();
        AskFor(w, "半径を入力して下さい。", PickSnapElements, InputNumber | InputRightClick | InputCtrlClick);
        SetRepeatValue(w, 1, v.lastRadius);
        DragCircle(w, DragCapture | DragDraw, v.centreX, v.centreY);
        w.CommandStep = 2;
        return;
    default: break;
    }
    double r = 0;
    switch (event) {
    case EventStart: r = w.InputValue; break; // a negative value stays negative (and is refused)
    case EventFreePoint:
    case EventIntersection: r = PointDistance(v.centreX, v.centreY, w.InputX, w.InputY); break;
    case EventPicked: r = RadiusToElement(w, v.centreX, v.centreY, v.lastRadius); break;
    default: return Beep();
    }
    v.lastRadius = r;
    if (!(r >= kSmallestCircle)) return Beep();
    StoreCircle(w, v.centreX, v.centreY, r);
}

void ThreePointCircleCommand(DrawingWindow& w, int event)
{
    if (!TakeThreePointsUpToThird(w, event, "通過点１を入力して下さい。", "通過点２を入力して下さい。",
                                  "通過点３を入力して下さい。"))
        return;
    const CircleCommandValues& v = CircleCommandState();
    double x3 = 0, y3 = 0, cx = 0, cy = 0, r = 0;
    if (!TakePoint(w, event, x3, y3)) return Beep();
    if (!CircleFrom3Points(v.x1, v.y1, v.x2, v.y2, x3, y3, &cx, &cy, &r)) {
        ShowWarning("三点を通過する円は成立しません。");
        return Restart(w);
    }
    StoreCircle(w, cx, cy, r);
}

void ThreePointArcCommand(DrawingWindow& w, int event)
{
    if (!TakeThreePointsUpToThird(w, event, "開始点を入力して下さい。", "通過点を入力して下さい。",
                                  "終了点を入力して下さい。"))
        return;
    const CircleCommandValues& v = CircleCommandState();
    double ex = 0, ey = 0, cx = 0, cy = 0, r = 0;
    if (!TakePoint(w, event, ex, ey)) return Beep();
    if (!CircleFrom3Points(v.x1, v.y1, v.x2, v.y2, ex, ey, &cx, &cy, &r)) {
        ShowWarning("三点を通過する円は成立しません。");
        return Restart(w);
    }
    // The passing point fixes the circle only: the arc runs counter-clockwise from S to E.
    StoreArc(w, cx, cy, r, v.x1, v.y1, ex, ey);
}

void TwoPointArcCommand(DrawingWindow& w, int event)
{
    CircleCommandValues& v = CircleCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "開始点を入力か選択して下さい。", PickSnapElements, InputPoint);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    case 1:
        if (!TakePoint(w, event, v.x1, v.y1)) return Beep();
        SetPrompt(w, "終了点を入力か選択して下さい。");
        w.CommandStep = 2;
        return;
    case 2: {
        double x = 0, y = 0;
        if (!TakePoint(w, event, x, y)) return Beep();
        if (PointDistance(x, y, v.x1, v.y1) < kSamePoint) {
            ShowWarning("座標値が不正です。");
            return;
        }
        v.x2 = x;
        v.y2 = y;
        AskFor(w, "半径を入力して下さい。", 0, InputNumber);
        SetRepeatValue(w, 1, v.lastRadius);
        w.CommandStep = 3;
        return;
    }
    case 3: {
        if (event != EventStart) return Beep();
        const double r = w.InputValue;
        v.lastRadius = r;
        NoRepeatValue(w);
        // Both circles of radius r about S and about E must cross in two points; a radius that
        // is not positive makes no arc.
        double ax, ay, bx, by;
        if (!(r > 0.0) || IntersectCircleCircle(v.x1, v.y1, r, v.x2, v.y2, r, &ax, &ay, &bx, &by) != 2) {
            ShowWarning("半径の値が不正です。");
            return;
        }
        v.radius = r;
        v.centre1X = ax;
        v.centre1Y = ay;
        v.centre2X = bx;
        v.centre2Y = by;
        ClearCandidates(w);
        AddCandidate(w, 2, ax, ay, r, 0.0);
        AddCandidate(w, 2, bx, by, r, 0.0);
        DrawCandidates(w);
        AskFor(w, "円を選択して下さい。", PickRawPoint, 0);
        w.CommandStep = 4;
        return;
    }
    default: break;
    }
    if (event != EventRawPoint) return Beep();
    DrawCandidates(w); // the inverting pen takes them off the screen
    ClearCandidates(w);
    const double d1 = std::fabs(PointDistance(w.InputX, w.InputY, v.centre1X, v.centre1Y) - v.radius);
    const double d2 = std::fabs(PointDistance(w.InputX, w.InputY, v.centre2X, v.centre2Y) - v.radius);
    const bool second = d1 >= d2;
    StoreArc(w, second ? v.centre2X : v.centre1X, second ? v.centre2Y : v.centre1Y, v.radius, v.x1, v.y1, v.x2, v.y2);
}

void ArcToCircleCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) {
        AskFor(w, "真円化円弧か楕円弧を選択して下さい。", PickArc | PickEllipse | PickCurrentPageOnly, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    }
    if (event != EventPicked) return Beep();
    ChangeInPlace(w, w.PickedEntity, 0.0, kTwoPi, KindCircle);
    Restart(w);
}

void CircleToArcCommand(DrawingWindow& w, int event)
{
    CircleCommandValues& v = CircleCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "円弧化する円か楕円を選択して下さい。", PickCircle | PickEllipse | PickCurrentPageOnly, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    case 1:
        if (event != EventPicked) return Beep();
        v.element = w.PickedEntity;
        AskFor(w, "円弧開始角度を入力して下さい。", 0, InputNumber);
        SetRepeatValue(w, 1, v.lastStartAngle);
        w.CommandStep = 2;
        return;
    case 2:
        if (event != EventStart) return Beep();
        if (!(std::fabs(w.InputValue) < 360.0)) {
            ShowWarning("開始角度の値がおかしい。");
            return;
        }
        v.lastStartAngle = v.startAngle = w.InputValue;
        SetPrompt(w, "円弧終了角度を入力して下さい。");
        SetRepeatValue(w, 1, v.lastEndAngle);
        w.CommandStep = 3;
        return;
    default: break;
    }
    if (event != EventStart) return Beep();
    if (!(std::fabs(w.InputValue) <= 360.0)) {
        ShowWarning("終了角度の値がおかしい。");
        return;
    }
    const double a = v.startAngle, b = w.InputValue;
    v.lastEndAngle = b;
    if (a > b)
        ShowWarning("開始角が終角より大きい。");
    else if (std::fabs(b - a) >= 360.0)
        ShowWarning("始角と終角の差が大きい。");
    else if (std::fabs(b - a) < 0.0001)
        ShowWarning("始角と終角の差が小さい。");
    else if (ValidSlot(w, v.element))
        ChangeInPlace(w, v.element, DegreesToRadians(a), DegreesToRadians(b), KindArc);
    Restart(w);
}

void RegisterCircleCommands()
{
    RegisterCommand(0x0200, &CircleCommand);
    RegisterCommand(0x0203, &ThreePointCircleCommand);
    RegisterCommand(0x0204, &TwoPointArcCommand);
    RegisterCommand(0x0205, &ThreePointArcCommand);
    RegisterCommand(0x0209, &ArcToCircleCommand);
    RegisterCommand(0x020a, &CircleToArcCommand);
}
