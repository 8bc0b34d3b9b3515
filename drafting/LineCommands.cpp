/*
 * Runs the line commands registered below. Each is a step machine on w.CommandStep, called once
 * per event, and the shared LineCommandValues carry points, lengths and picks from one event to
 * the next. The construction-line commands (angle, relative angle, parallel, perpendicular and mid
 * line) first set w.ConstructionAngle. They then share TakeConstructionStart, AskConstructionEnd
 * and ConstructionEndStep, which place the end on the line through the start point in that
 * direction. Single lines go through StoreLine. The rectangle and the centre crosses push several
 * added lines into one UndoStep, so one undo removes them together.
 */
#include "drafting/LineCommands.h"

#include "engine/CommandSteps.h"
#include "core/CommandState.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "model/AddEntity.h"
#include "model/Geometry.h"
#include "view/RubberBands.h"

#include <cmath>

namespace {

// A line's ends as stored.
struct Segment {
    // x1, y1 are stored at body offsets 0 and 8, and x2, y2 at 16 and 24.
    double x1, y1, x2, y2;
};
Segment LineOf(const EntityBody& b) { return {BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16), BodyDouble(b, 24)}; }

// Lines shorter than this are refused with a beep (AddLine would refuse them silently).
constexpr double kShortestTwoPointLine = 0.0001;
bool TooShort(double x1, double y1, double x2, double y2) { return PointDistance(x1, y1, x2, y2) < kShortestTwoPointLine; }

// Ends the band, stores one line (operation 0) and starts the command again.
void StoreLine(DrawingWindow& w, double x1, double y1, double x2, double y2)
{
    EndDrag(w);
    RecordAdded(w, AddLine(w, true, x1, y1, x2, y2));
    Restart(w);
}

// Step 0 and step 1 of the two-point and the horizontal/vertical line: the start point.
bool TakeStartPoint(DrawingWindow& w, int event)
{
    // Returns true only after step 1 has taken a start point; the caller then starts its band and
    // moves to step 2. On step 0 the prompt is set and false is returned. A failed point beeps,
    // and the step stays 1.
    LineCommandValues& v = LineCommandState();
    if (w.CommandStep == 0) {
        AskFor(w, "始点を入力して下さい。", PickSnapElements, InputPoint);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return false;
    }
    if (!TakePoint(w, event, v.startX, v.startY)) {
        Beep();
        return false;
    }
    SetPrompt(w, "終点を入力して下さい。");
    return true;
}

// ---- construction lines ----------------------------------------------------------------------

// The start point of a construction line: a typed, free or intersection point, or the
// construction snap point of a picked element.
bool TakeConstructionStart(DrawingWindow& w, int event)
{
    LineCommandValues& v = LineCommandState();
    switch (event) {
    case EventStart:
    case EventFreePoint:
    case EventIntersection:
        v.startX = w.InputX;
        v.startY = w.InputY;
        return true;
    case EventPicked:
        // For a picked element the start becomes its snap point. If the slot is invalid, or the
        // kind has no snap point, v.startX and v.startY keep their earlier values.
        ConstructionSnapPoint(w, v.startX, v.startY);
        return true;
    default:
        Beep();
        return false;
    }
}

// After the start point: the end point is asked with the construction-line band from S.
void AskConstructionEnd(DrawingWindow& w, const char* prompt, int nextStep)
{
    const LineCommandValues& v = LineCommandState();
    SetPrompt(w, prompt);
    SetPickMask(w, PickSnapElements);
    DragConstructionLine(w, DragCapture | DragDraw, v.startX, v.startY);
    w.CommandStep = nextStep;
}

// The end point on the construction line L through S in the direction ConstructionAngle: the
// foot of a typed, free or intersection point; for a picked line or circle its crossing with L
// (of two, the one nearer the click); for a point, symbol or ellipse the foot of its position.
// A line parallel to L, a circle L misses, or too short a line: a beep, the step stays.
void ConstructionEndStep(DrawingWindow& w, int event)
{
    const LineCommandValues& v = LineCommandState();
    const double theta = w.ConstructionAngle;
    // A second point of L, 100 units along theta from S, because the intersection routines take a
    // line as two points.
    const double dx = std::cos(theta) * 100.0, dy = std::sin(theta) * 100.0;
    double ex = 0, ey = 0;
    switch (event) {
    case EventStart:
    case EventFreePoint:
    case EventIntersection:
        if (!ConstructionFoot(v.startX, v.startY, theta, w.InputX, w.InputY, &ex, &ey)) return Beep();
        break;
    case EventPicked: {
        const EntitySlot slot = w.PickedEntity;
        const EntityBody& b = SlotBody(w, slot);
        switch (SlotKind(w, slot)) {
        case KindLine: {
            const Segment l = LineOf(b);
            // Only the infinite lines are crossed. Unlike the hatch sweep, no FootOnSegment check
            // follows, so parallel lines are the only refusal here.
            if (!IntersectLineLine(v.startX, v.startY, v.startX + dx, v.startY + dy, l.x1, l.y1, l.x2, l.y2, &ex, &ey))
                return Beep();
            break;
        }
        case KindCircle:
        case KindArc: {
            double xa, ya, xb, yb;
            // Only the centre and radius are read, so an arc counts as its full circle. Example: S
            // (10, 5) with theta 0 and a circle at (20, 5) with r 3 give the crossings (17, 5) and
            // (23, 5). Of these, the one nearer the click is taken.
            const int n = IntersectLineCircle(v.startX, v.startY, v.startX + dx, v.startY + dy, BodyDouble(b, 0),
                                              BodyDouble(b, 8), BodyDouble(b, 16), &xa, &ya, &xb, &yb);
            if (n == 0) return Beep();
            if (n == 1) {
                ex = xa;
                ey = ya;
            } else {
                NearerPoint(xa, ya, xb, yb, w.InputX, w.InputY, &ex, &ey);
            }
            break;
        }
        case KindPoint:
        case KindSymbol:
        case KindEllipse:
            if (!ConstructionFoot(v.startX, v.startY, theta, BodyDouble(b, 0), BodyDouble(b, 8), &ex, &ey))
                return Beep();
            break;
        default: return Beep();
        }
        break;
    }
    default: return Beep();
    }
    // Every way of reaching the end point passes this length check, and a refusal leaves the step
    // unchanged for another try.
    if (TooShort(v.startX, v.startY, ex, ey)) return Beep();
    StoreLine(w, v.startX, v.startY, ex, ey);
}

// Step 1 of the parallel and perpendicular lines: the reference line, turned by `turn`.
void ReferenceLineStep(DrawingWindow& w, int event, double turn)
{
    if (event != EventPicked) return Beep();
    const Segment l = LineOf(SlotBody(w, w.PickedEntity));
    // The direction runs from the line's first stored end to its second, so swapping the ends
    // reverses it. Example: a line from (0, 0) to (10, 0) with turn π/2 gives a direction straight
    // up.
    w.ConstructionAngle = DirectionAngle(l.x1, l.y1, l.x2, l.y2) + turn;
    AskFor(w, "始点座標を入力して下さい。", PickSnapElements, InputPoint);
    w.CommandStep = 2;
}

void ReferenceLineCommand(DrawingWindow& w, int event, const char* prompt, double turn)
{
    switch (w.CommandStep) {
    case 0:
        // Step 0 allows only lines to be picked, because step 1 reads the pick as a line body.
        AskFor(w, prompt, PickLine, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        break;
    case 1: ReferenceLineStep(w, event, turn); break;
    case 2:
        if (TakeConstructionStart(w, event)) AskConstructionEnd(w, "終点座標を入力して下さい。", 3);
        break;
    case 3: ConstructionEndStep(w, event); break;
    default: break;
    }
}

} // namespace

LineCommandValues& LineCommandState() { return CommandState<LineCommandValues>(); }

void ConstructionSnapPoint(DrawingWindow& w, double& x, double& y)
{
    const EntitySlot slot = w.PickedEntity;
    if (!ValidSlot(w, slot)) return;
    const EntityBody& b = SlotBody(w, slot);
    switch (SlotKind(w, slot)) {
    case KindLine: {
        const Segment l = LineOf(b);
        // With Shift held, a line snaps to its midpoint. Otherwise it snaps to whichever end is
        // nearer the click.
        if (w.ShiftHeld) {
            x = (l.x1 + l.x2) / 2.0;
            y = (l.y1 + l.y2) / 2.0;
        } else {
            NearerPoint(l.x1, l.y1, l.x2, l.y2, w.InputX, w.InputY, &x, &y);
        }
        break;
    }
    case KindCircle:
    case KindArc: {
        const double cx = BodyDouble(b, 0), cy = BodyDouble(b, 8), r = BodyDouble(b, 16);
        if (w.ShiftHeld) {
            x = cx;
            y = cy;
        } else {
            const double s = std::sin(w.ConstructionAngle), c = std::cos(w.ConstructionAngle);
            // These are the centre offset by ±r along the normal (-sin, cos) of ConstructionAngle,
            // so a construction line through either point touches the circle. Example: angle 0
            // with a circle at (0, 0), r 2, gives (0, 2) and (0, -2).
            NearerPoint(cx - r * s, cy + r * c, cx + r * s, cy - r * c, w.InputX, w.InputY, &x, &y);
        }
        break;
    }
    case KindPoint:
    case KindSymbol:
    case KindEllipse:
        x = BodyDouble(b, 0);
        y = BodyDouble(b, 8);
        break;
    default: break;
    }
}

void TwoPointLineCommand(DrawingWindow& w, int event)
{
    const LineCommandValues& v = LineCommandState();
    if (w.CommandStep < 2) {
        if (!TakeStartPoint(w, event)) return;
        DragLine(w, DragCapture | DragDraw, v.startX, v.startY);
        w.CommandStep = 2;
        return;
    }
    double ex = 0, ey = 0;
    // A failed point or too short a line beeps, and step 2 stays for another end point.
    if (!TakePoint(w, event, ex, ey) || TooShort(v.startX, v.startY, ex, ey)) return Beep();
    StoreLine(w, v.startX, v.startY, ex, ey);
}

namespace {

// The end point made horizontal or vertical against the start: vertical unless |dx| > |dy|.
void Orthogonalise(double sx, double sy, double& ex, double& ey)
{
    // A tie goes to vertical. Example: start (0, 0) with end (3, 3) gives (0, 3).
    if (std::fabs(ex - sx) > std::fabs(ey - sy))
        ey = sy;
    else
        ex = sx;
}

// The end of a horizontal or vertical line on a picked element: a point itself, the crossing of
// a line (the start point when parallel), the crossing with the full circle nearer the click
// (its centre when there is none), a symbol's or ellipse's own point.
void EndOnPickedElement(DrawingWindow& w, double sx, double sy, double& ex, double& ey)
{
    // The incoming end is saved because ex and ey are overwritten as outputs. Together with S it
    // gives the horizontal or vertical ray to cross with.
    const double ox = ex, oy = ey;
    const EntityBody& b = SlotBody(w, w.PickedEntity);
    switch (SlotKind(w, w.PickedEntity)) {
    case KindLine: {
        const Segment l = LineOf(b);
        if (!IntersectLineLine(l.x1, l.y1, l.x2, l.y2, sx, sy, ox, oy, &ex, &ey)) {
            // Falling back to the start point makes the line zero length, so the caller's TooShort
            // check beeps.
            ex = sx;
            ey = sy;
        }
        break;
    }
    case KindCircle:
    case KindArc: {
        double xa, ya, xb, yb;
        const int n = IntersectLineCircle(sx, sy, ox, oy, BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16), &xa,
                                          &ya, &xb, &yb);
        if (n == 0) {
            // With no crossing, the circle's centre is used, and the caller's final Orthogonalise
            // brings it back onto the horizontal or vertical.
            ex = BodyDouble(b, 0);
            ey = BodyDouble(b, 8);
        } else if (n == 1) {
            ex = xa;
            ey = ya;
        } else {
            NearerPoint(xa, ya, xb, yb, ox, oy, &ex, &ey);
        }
        break;
    }
    case KindPoint:
    case KindSymbol:
    case KindEllipse:
        ex = BodyDouble(b, 0);
        ey = BodyDouble(b, 8);
        break;
    default: break;
    }
}

} // namespace

void HorizontalVerticalLineCommand(DrawingWindow& w, int event)
{
    const LineCommandValues& v = LineCommandState();
    if (w.CommandStep < 2) {
        if (!TakeStartPoint(w, event)) return;
        DragOrthoLine(w, DragCapture | DragDraw, v.startX, v.startY);
        w.CommandStep = 2;
        return;
    }
    // Every event code above EventIntersection is refused. For the accepted ones, the end starts
    // from InputX and InputY.
    if (event > EventIntersection) return Beep();
    double ex = w.InputX, ey = w.InputY;
    if (event == EventPicked) {
        // The picked point is snapped first, so EndOnPickedElement crosses the element with a
        // horizontal or vertical ray from the start.
        Orthogonalise(v.startX, v.startY, ex, ey);
        EndOnPickedElement(w, v.startX, v.startY, ex, ey);
    }
    if (TooShort(v.startX, v.startY, ex, ey)) return Beep();
    Orthogonalise(v.startX, v.startY, ex, ey);
    StoreLine(w, v.startX, v.startY, ex, ey);
}

void RectangleCommand(DrawingWindow& w, int event)
{
    LineCommandValues& v = LineCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "対角１を入力して下さい。", PickSnapElements, InputPoint);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    case 1:
        if (!TakePoint(w, event, v.startX, v.startY)) return Beep();
        SetPrompt(w, "対角２を入力して下さい。");
        DragBox(w, DragCapture | DragDraw, v.startX, v.startY);
        w.CommandStep = 2;
        return;
    default: break;
    }
    double x2 = 0, y2 = 0;
    // Only the diagonal's length is checked before the lines are added.
    if (!TakePoint(w, event, x2, y2) || TooShort(v.startX, v.startY, x2, y2)) return Beep();
    const double x1 = v.startX, y1 = v.startY;
    EndDrag(w);
    UndoStep undo(w);
    // The corners are visited in the order (x1, y1), (x2, y1), (x2, y2), (x1, y2) and back to the
    // start. All four lines go into one undo group.
    undo.Push(UndoAddedMany, AddLine(w, true, x1, y1, x2, y1));
    undo.Push(UndoAddedMany, AddLine(w, true, x2, y1, x2, y2));
    undo.Push(UndoAddedMany, AddLine(w, true, x2, y2, x1, y2));
    undo.Push(UndoAddedMany, AddLine(w, true, x1, y2, x1, y1));
    undo.End();
    Restart(w);
}

void CentreLineCommand(DrawingWindow& w, int event)
{
    LineCommandValues& v = LineCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "中心線の長さを入力して下さい。", 0, InputNumber);
        SetRepeatValue(w, 1, v.centreLineLength);
        w.CommandStep = 1;
        return;
    case 1:
        // Accepted lengths lie in 1 to 10000. When TakeMagnitude fails, the step stays 1.
        if (!TakeMagnitude(w, event, 1.0, 10000.0, "長さの値が範囲外です。", v.centreLineLength)) return;
        AskFor(w, "中心座標を入力して下さい。", PickSnapElements, InputPoint);
        NoRepeatValue(w);
        w.CommandStep = 2;
        return;
    default: break;
    }
    // Every further point adds another cross of the same length.
    double cx = 0, cy = 0;
    if (!TakePoint(w, event, cx, cy)) return Beep();
    // Each line of the cross is the full length, centred on the point. Example: length 20 at (5,
    // 5) gives (-5, 5)-(15, 5) and (5, 15)-(5, -5). The step stays 2, with no Restart.
    const double h = v.centreLineLength / 2.0;
    UndoStep undo(w);
    undo.Push(UndoAddedMany, AddLine(w, true, cx - h, cy, cx + h, cy));
    undo.Push(UndoAddedMany, AddLine(w, true, cx, cy + h, cx, cy - h));
    undo.End();
}

void CircleCentreLinesCommand(DrawingWindow& w, int event)
{
    LineCommandValues& v = LineCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "中心線の長さ係数（直径×）を入力して下さい。", 0, InputNumber);
        SetRepeatValue(w, 1, v.centreLineFactor);
        w.CommandStep = 1;
        return;
    case 1:
        if (!TakeMagnitude(w, event, 1.0, 10.0, "係数値が範囲外です。", v.centreLineFactor)) return;
        AskFor(w, "円または円弧を選択して下さい。", PickCircleOrArc, 0);
        NoRepeatValue(w);
        w.CommandStep = 2;
        return;
    default: break;
    }
    // Each further pick adds another pair with the same factor.
    if (event == EventStart || event == EventFreePoint || event == EventIntersection) return;
    if (event != EventPicked) return Beep();
    const EntityBody& b = SlotBody(w, w.PickedEntity);
    const double cx = BodyDouble(b, 0), cy = BodyDouble(b, 8);
    const double h = BodyDouble(b, 16) * v.centreLineFactor;
    std::int32_t& lineType = Settings().CurrentLineType;
    const std::int32_t before = lineType;
    // The chain line type holds only for these two AddLine calls. The user's type is put back
    // before the undo group ends, so later commands draw with it again.
    lineType = LineChain;
    UndoStep undo(w);
    undo.Push(UndoAddedMany, AddLine(w, true, cx - h, cy, cx + h, cy));
    undo.Push(UndoAddedMany, AddLine(w, true, cx, cy - h, cx, cy + h));
    lineType = before;
    undo.End();
}

void AngleLineCommand(DrawingWindow& w, int event)
{
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "角度を入力して下さい。", PickLine, InputNumber);
        // The current construction direction is offered again in degrees.
        SetRepeatValue(w, 1, RadiansToDegrees(w.ConstructionAngle));
        w.CommandStep = 1;
        break;
    case 1:
        if (event == EventStart) {
            w.ConstructionAngle = DegreesToRadians(w.InputValue);
        } else if (event == EventPicked) {
            const Segment l = LineOf(SlotBody(w, w.PickedEntity));
            w.ConstructionAngle = DirectionAngle(l.x1, l.y1, l.x2, l.y2);
        } else {
            return Beep();
        }
        AskFor(w, "始点を入力して下さい。", PickSnapElements, InputPoint);
        NoRepeatValue(w);
        w.CommandStep = 2;
        break;
    case 2:
        if (TakeConstructionStart(w, event)) AskConstructionEnd(w, "終点を入力して下さい。", 3);
        break;
    case 3: ConstructionEndStep(w, event); break;
    default: break;
    }
}

void RelativeAngleLineCommand(DrawingWindow& w, int event)
{
    LineCommandValues& v = LineCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "角度基準直線を選択して下さい。", PickLine, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        break;
    case 1: {
        if (event != EventPicked) return Beep();
        const Segment l = LineOf(SlotBody(w, w.PickedEntity));
        w.ConstructionAngle = DirectionAngle(l.x1, l.y1, l.x2, l.y2);
        AskFor(w, "相対角度を入力して下さい。", 0, InputNumber);
        SetRepeatValue(w, 1, v.relativeAngle);
        w.CommandStep = 2;
        break;
    }
    case 2:
        if (event != EventStart) return Beep();
        // The test is written so that a NaN also fails and is warned about. The step stays 2 after
        // the warning.
        if (!(std::fabs(w.InputValue) <= 90.0)) {
            ShowWarning("角度が範囲外です。");
            return;
        }
        v.relativeAngle = w.InputValue;
        // The relative angle is added to the reference line's direction, which step 1 set.
        w.ConstructionAngle += DegreesToRadians(w.InputValue);
        AskFor(w, "始点座標を入力して下さい。", PickSnapElements, InputPoint);
        NoRepeatValue(w);
        w.CommandStep = 3;
        break;
    case 3:
        if (TakeConstructionStart(w, event)) AskConstructionEnd(w, "終点座標を入力して下さい。", 4);
        break;
    case 4: ConstructionEndStep(w, event); break;
    default: break;
    }
}

void ParallelLineCommand(DrawingWindow& w, int event)
{
    ReferenceLineCommand(w, event, "平行基準直線を選択して下さい。", 0.0);
}

void PerpendicularLineCommand(DrawingWindow& w, int event)
{
    // The direction is not folded back into [0, 2π).
    ReferenceLineCommand(w, event, "直角基準直線を選択して下さい。", kHalfPi);
}

namespace {

// The foot of P on the line of a segment, from its normal form.
void FootOnLine(const Segment& l, double px, double py, double& fx, double& fy)
{
    // This relies on (a, b) being a unit normal, so that d is P's signed distance from the line
    // and P - d·(a, b) is its foot.
    double a, b, c;
    LineThroughPoints(l.x1, l.y1, l.x2, l.y2, &a, &b, &c);
    const double d = a * px + b * py + c;
    fx = px - d * a;
    fy = py - d * b;
}

} // namespace

void MidLineCommand(DrawingWindow& w, int event)
{
    LineCommandValues& v = LineCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "中線対象直線１を選択して下さい。", PickLine, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    case 1:
        // Typed and free points are ignored without a beep while a line is being picked.
        if (event == EventStart || event == EventFreePoint) return;
        if (event != EventPicked) return Beep();
        v.midFirstLine = w.PickedEntity;
        v.midFirstBody = SlotBody(w, w.PickedEntity);
        v.midClickX = w.InputX;
        v.midClickY = w.InputY;
        SetPrompt(w, "中線対象直線２を選択して下さい。");
        w.CommandStep = 2;
        return;
    case 2: {
        if (event == EventStart || event == EventFreePoint) return;
        if (event != EventPicked) return Beep();
        // Picking the same slot twice, or two lines that are the same or parallel, shows a warning
        // and keeps step 2.
        if (w.PickedEntity == v.midFirstLine) {
            ShowWarning("違う要素を選択して下さい。");
            return;
        }
        const Segment l1 = LineOf(v.midFirstBody);
        const Segment l2 = LineOf(SlotBody(w, w.PickedEntity));
        if (!IntersectLineLine(l1.x1, l1.y1, l1.x2, l1.y2, l2.x1, l2.y1, l2.x2, l2.y2, &v.midCrossX, &v.midCrossY)) {
            ShowWarning("直線１と直線２は同じか平行です。");
            return;
        }
        // The bisector of the angle between the two clicked rays from the crossing.
        double f1x, f1y, f2x, f2y;
        // The feet of the two clicks choose which ray of each line, seen from the crossing, the
        // bisector lies between.
        FootOnLine(l1, v.midClickX, v.midClickY, f1x, f1y);
        FootOnLine(l2, w.InputX, w.InputY, f2x, f2y);
        double a1 = DirectionAngle(v.midCrossX, v.midCrossY, f1x, f1y);
        const double a2 = DirectionAngle(v.midCrossX, v.midCrossY, f2x, f2y);
        // After this, a1 ≤ a2, so the midpoint is taken going counter-clockwise from a1 to a2.
        // Example: a1 = 350° and a2 = 10° become -10° and 10°, giving 0°.
        if (a1 > a2) a1 -= kTwoPi;
        w.ConstructionAngle = a1 + (a2 - a1) * 0.5;
        v.startX = v.midCrossX;
        v.startY = v.midCrossY;
        // AskConstructionEnd changes only the prompt and the pick mask, so point input is switched
        // on here.
        SetInputFlags(w, InputPoint);
        AskConstructionEnd(w, "終点座標を入力して下さい。", 3);
        return;
    }
    case 3: ConstructionEndStep(w, event); return;
    default: return;
    }
}

void MoveLineEndCommand(DrawingWindow& w, int event)
{
    LineCommandValues& v = LineCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "端点を移動する直線を選択して下さい。", PickLine | PickCurrentPageOnly, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    case 1: {
        if (event != EventPicked) return Beep();
        const EntitySlot slot = w.PickedEntity;
        const Segment l = LineOf(SlotBody(w, slot));
        // The line is hidden while its end moves; redraws and picks leave it out.
        v.movingLine = slot;
        w.EditedEntity = slot;
        EraseElement(w, slot);
        const double d1 = PointDistance(w.InputX, w.InputY, l.x1, l.y1);
        const double d2 = PointDistance(w.InputX, w.InputY, l.x2, l.y2);
        // movingEnd 0 means the first end stays and the second end, at offsets 16/24, moves. It is
        // chosen when the click is at least as near the second end. Example: a line from (0, 0) to
        // (10, 0) clicked at (9, 0) gives d1 9 and d2 1, so the band starts at (0, 0).
        v.movingEnd = d1 >= d2 ? 0 : 1;
        if (v.movingEnd == 0)
            DragLine(w, DragCapture | DragDraw, l.x1, l.y1);
        else
            DragLine(w, DragCapture | DragDraw, l.x2, l.y2);
        AskFor(w, "移動先の座標を入力して下さい。", PickSnapElements, InputPoint);
        w.CommandStep = 2;
        return;
    }
    default: break;
    }
    double qx = 0, qy = 0;
    if (!TakePoint(w, event, qx, qy)) return Beep();
    const EntitySlot slot = v.movingLine;
    // If the line's slot is no longer valid by the time the point arrives, the command starts over
    // without a change.
    if (!ValidSlot(w, slot)) return Restart(w);
    const Segment l = LineOf(SlotBody(w, slot));
    const double stayX = v.movingEnd == 0 ? l.x1 : l.x2, stayY = v.movingEnd == 0 ? l.y1 : l.y2;
    // A new end within GeometryTolerance of the staying end would leave a zero-length line, so it
    // beeps and the step stays.
    if (PointDistance(qx, qy, stayX, stayY) < GeometryTolerance) return Beep();
    // The undo record is pushed before the body is changed, so undo can bring back the old end.
    if (PushUndo(w, UndoChanged, slot)) NextUndoGroup(w);
    if (w.EditedEntity != slot) EraseElement(w, slot); // shown again by a pan meanwhile
    EntityBody& b = SlotBodyToChange(w, slot);
    // The offset of the end that moves: 16 (x2, y2) when movingEnd is 0, else 0 (x1, y1).
    const int at = v.movingEnd == 0 ? 16 : 0;
    SetBodyDouble(b, at, qx);
    SetBodyDouble(b, at + 8, qy);
    EndDrag(w);
    RedrawElement(w, slot);
    Restart(w);
}

void RegisterLineCommands()
{
    RegisterCommand(0x0100, &TwoPointLineCommand);
    RegisterCommand(0x0101, &HorizontalVerticalLineCommand);
    RegisterCommand(0x0102, &RectangleCommand);
    RegisterCommand(0x0103, &CentreLineCommand);
    RegisterCommand(0x0104, &CircleCentreLinesCommand);
    RegisterCommand(0x0105, &AngleLineCommand);
    RegisterCommand(0x0106, &RelativeAngleLineCommand);
    RegisterCommand(0x0107, &ParallelLineCommand);
    RegisterCommand(0x0108, &PerpendicularLineCommand);
    RegisterCommand(0x010a, &MidLineCommand);
    RegisterCommand(0x010d, &MoveLineEndCommand);
}
