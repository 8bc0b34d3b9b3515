/*
 * Runs the tangent-line and tangent-circle commands as step machines driven by events. Steps 0 and
 * 1 prompt for and take the first element, and step 2 takes the second; the circle command then
 * uses step 3 for its radius. The elements, the radius and the solutions live in one shared
 * TangentCommandValues, so each step reads what the earlier ones left there. TangentCircleCentres
 * and TangentLinesOf pass the element pair to the geometric constructions. One solution is stored
 * at once; several are drawn as candidates, the next raw click takes the nearest, and Restart
 * follows.
 */
#include "drafting/TangentCommands.h"

#include "engine/CommandSteps.h"
#include "core/CommandState.h"
#include "core/Messages.h"
#include "drafting/CandidateChoice.h"
#include "drafting/CircleCommands.h"
#include "drafting/ThreeElementTangentCircle.h"
#include "model/AddEntity.h"
#include "model/Geometry.h"
#include "view/Picking.h"

namespace {

// Points, lines, circles, arcs and symbols (0x1f); the tangent lines leave lines out (0x1d).
constexpr std::int32_t PickTangentCircleElements = PickPoint | PickLine | PickCircle | PickArc | PickSymbol;
constexpr std::int32_t PickTangentLineElements = PickPoint | PickCircle | PickArc | PickSymbol;

// Steps 1 and 2 of both commands: an element picked or Ctrl+clicked; anything else beeps.
bool TakeElement(DrawingWindow& w, int event, TangentElement& element)
{
    // Only a pick or a Ctrl+click is accepted; the step is left unchanged, so the user can simply
    // try again after the beep.
    if (event != EventPicked && event != EventIntersection) {
        Beep();
        return false;
    }
    // A Ctrl+click (EventIntersection) always becomes a point at the input position; see
    // TangentElementOf.
    element = TangentElementOf(w, event);
    return true;
}

// Steps 0 and 1 of both commands: the first prompt, then the first element and the second prompt.
void TakeFirstElement(DrawingWindow& w, int event, const char* first, const char* second, std::int32_t mask)
{
    if (w.CommandStep == 0) {
        AskFor(w, first, mask, InputCtrlClick);
        // The element steps offer no repeat value; the circle command sets one again only when it
        // asks for the radius.
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    }
    // The first element goes into the shared state, where step 2 and the constructions read it; on
    // a refused event the command stays at step 1.
    if (!TakeElement(w, event, TangentCommandState().first)) return;
    SetPrompt(w, second);
    w.CommandStep = 2;
}

// Shows the candidates in `count` records and asks for the choice.
template <class Add>
void OfferCandidates(DrawingWindow& w, int count, const char* prompt, int nextStep, Add&& add)
{
    // Candidates left from an earlier choice are cleared first, so only this set is drawn and
    // later erased.
    ClearCandidates(w);
    for (int i = 0; i < count; ++i) add(i);
    DrawCandidates(w);
    // A raw point is asked for because the choice uses the exact click position, measured against
    // each candidate.
    AskFor(w, prompt, PickRawPoint, 0);
    w.CommandStep = nextStep;
}

// The raw click of the choice: the candidates leave the screen. False with a beep for any other
// event.
bool TakeTangentChoice(DrawingWindow& w, int event)
{
    // Any other event beeps and keeps the choice step, so the candidates stay on screen.
    if (event != EventRawPoint) {
        Beep();
        return false;
    }
    DrawCandidates(w); // the inverting pen takes them off the screen
    ClearCandidates(w);
    return true;
}

void StoreTangentCircle(DrawingWindow& w, const CentreRecord& c, double R)
{
    RecordAdded(w, AddCircle(w, true, c.x, c.y, R));
    Restart(w);
}

void StoreTangentLine(DrawingWindow& w, const TangentLineRecord& l)
{
    RecordAdded(w, AddLine(w, true, l.x1, l.y1, l.x2, l.y2));
    Restart(w);
}

} // namespace

TangentCommandValues& TangentCommandState() { return CommandState<TangentCommandValues>(); }

TangentElement TangentElementOf(const DrawingWindow& w, int event)
{
    TangentElement e;
    // A Ctrl+click, or a pick whose slot is not valid, falls back to the typed or clicked input
    // point.
    if (event != EventPicked || !ValidSlot(w, w.PickedEntity)) {
        e.point = {w.InputX, w.InputY};
        return e;
    }
    const EntityBody& b = SlotBody(w, w.PickedEntity);
    switch (SlotKind(w, w.PickedEntity)) {
    case KindLine:
        e.shape = TangentElement::Line;
        e.line = LineOfBody(b);
        break;
    case KindCircle:
    // An arc is treated as its full circle, so tangents may touch the part of the circle that the
    // arc does not cover.
    case KindArc:
        e.shape = TangentElement::Circle;
        e.circle = CircleOfBody(b);
        break;
    default: e.point = PointOfBody(b); break; // a point element or a symbol's insertion point
    }
    return e;
}

bool TangentCircleCentres(const TangentElement& first, const TangentElement& second, double R, CentreList& out)
{
    using S = TangentElement;
    // The constructions take a line before a point or circle and a circle before a point, so mixed
    // pairs are passed swapped. Only the circle-and-point case can return false.
    switch (first.shape) {
    case S::Point:
        if (second.shape == S::Point) TangentCircleCentresPointPoint(first.point, second.point, R, out);
        if (second.shape == S::Line) TangentCircleCentresLinePoint(second.line, first.point, R, out);
        if (second.shape == S::Circle) return TangentCircleCentresCirclePoint(second.circle, first.point, R, out);
        return true;
    case S::Line:
        if (second.shape == S::Point) TangentCircleCentresLinePoint(first.line, second.point, R, out);
        if (second.shape == S::Line) TangentCircleCentresLineLine(first.line, second.line, R, out);
        if (second.shape == S::Circle) TangentCircleCentresLineCircle(first.line, second.circle, R, out);
        return true;
    case S::Circle:
        if (second.shape == S::Point) return TangentCircleCentresCirclePoint(first.circle, second.point, R, out);
        if (second.shape == S::Line) TangentCircleCentresLineCircle(second.line, first.circle, R, out);
        if (second.shape == S::Circle) TangentCircleCentresCircleCircle(first.circle, second.circle, R, out);
        return true;
    }
    return true;
}

void TangentLinesOf(const TangentElement& first, const TangentElement& second, TangentLineList& out)
{
    using S = TangentElement;
    // Any pair with a line appends nothing; the pick mask of the tangent-line command keeps lines
    // out anyway.
    if (first.shape == S::Point && second.shape == S::Point) {
        // The line between the two points (coincident points make none).
        if (PointDistance(first.point.x, first.point.y, second.point.x, second.point.y) > 0.0)
            out.Append(first.point.x, first.point.y, second.point.x, second.point.y);
    } else if (first.shape == S::Point && second.shape == S::Circle) {
        TangentsPointCircle(first.point.x, first.point.y, second.circle.cx, second.circle.cy, second.circle.r, out);
    } else if (first.shape == S::Circle && second.shape == S::Point) {
        TangentsPointCircle(second.point.x, second.point.y, first.circle.cx, first.circle.cy, first.circle.r, out);
    } else if (first.shape == S::Circle && second.shape == S::Circle) {
        const PlaneCircle& a = first.circle;
        const PlaneCircle& b = second.circle;
        // The four sign pairs give the two outer tangents (equal signs) and the two crossing ones
        // (opposite signs), which is at most MaxTangentLines lines.
        CommonTangent(a.cx, a.cy, a.r, b.cx, b.cy, b.r, out);
        CommonTangent(a.cx, a.cy, -a.r, b.cx, b.cy, b.r, out);
        CommonTangent(a.cx, a.cy, a.r, b.cx, b.cy, -b.r, out);
        CommonTangent(a.cx, a.cy, -a.r, b.cx, b.cy, -b.r, out);
    }
}

void TangentLineCommand(DrawingWindow& w, int event)
{
    TangentCommandValues& v = TangentCommandState();
    switch (w.CommandStep) {
    case 0:
    case 1:
        TakeFirstElement(w, event, "接線対象要素１を選択して下さい。", "接線対象要素２を選択して下さい。",
                         PickTangentLineElements);
        return;
    case 2: {
        if (!TakeElement(w, event, v.second)) return;
        // The list lives in the shared state and Append only adds, so it must be emptied before
        // each new pair.
        v.lines.count = 0;
        TangentLinesOf(v.first, v.second, v.lines);
        if (v.lines.count == 0) {
            ShowWarning("接線 は 存在しません。");
            return Restart(w);
        }
        // A single tangent is stored without asking, and the choice step is skipped.
        if (v.lines.count == 1) return StoreTangentLine(w, v.lines.items[0]);
        OfferCandidates(w, v.lines.count, "接線を選択して下さい。", 3, [&](int i) {
            const TangentLineRecord& l = v.lines.items[static_cast<std::size_t>(i)];
            AddCandidate(w, 1, l.x1, l.y1, l.x2, l.y2);
        });
        return;
    }
    default: break;
    }
    if (!TakeTangentChoice(w, event)) return;
    // Each line's distance is measured from the click to the segment between its end points, so
    // the click should land near the drawn candidate.
    for (int i = 0; i < v.lines.count; ++i) {
        TangentLineRecord& l = v.lines.items[static_cast<std::size_t>(i)];
        l.distance = SegmentPointDistance(l.x1, l.y1, l.x2, l.y2, w.InputX, w.InputY);
    }
    SortByDistance(v.lines.items.data(), v.lines.count);
    StoreTangentLine(w, v.lines.items[0]);
}

void TangentCircleCommand(DrawingWindow& w, int event)
{
    TangentCommandValues& v = TangentCommandState();
    switch (w.CommandStep) {
    case 0:
    case 1:
        TakeFirstElement(w, event, "接円対象要素１を選択して下さい。", "接円対象要素２を選択して下さい。",
                         PickTangentCircleElements);
        return;
    case 2:
        if (!TakeElement(w, event, v.second)) return;
        // Step 3 waits for a typed number; the last radius of the circle commands is offered as
        // the repeat value.
        AskFor(w, "半径を入力して下さい。", 0, InputNumber);
        SetRepeatValue(w, 1, CircleCommandState().lastRadius);
        w.CommandStep = 3;
        return;
    case 3: {
        // Only EventStart carries the typed radius; anything else beeps and the command stays at
        // step 3.
        if (event != EventStart) return Beep();
        const double R = w.InputValue; // no range test: AddCircle refuses what it cannot store
        v.radius = R;
        // The radius is stored in the circle commands' state, so the next radius prompt offers it
        // as the repeat value.
        CircleCommandState().lastRadius = R;
        NoRepeatValue(w);
        v.centres.count = 0;
        // On false no centre has been appended, so the count check below also warns and restarts
        // the command.
        if (!TangentCircleCentres(v.first, v.second, R, v.centres)) ShowWarning("点 と 中心点 が 一致しています。");
        if (v.centres.count == 0) {
            ShowWarning("接円 は 存在しません。");
            return Restart(w);
        }
        if (v.centres.count == 1) return StoreTangentCircle(w, v.centres.items[0], R);
        OfferCandidates(w, v.centres.count, "接円を選択して下さい。", 4, [&](int i) {
            const CentreRecord& c = v.centres.items[static_cast<std::size_t>(i)];
            AddCandidate(w, 2, c.x, c.y, R, 0.0);
        });
        return;
    }
    default: break;
    }
    if (!TakeTangentChoice(w, event)) return;
    for (int i = 0; i < v.centres.count; ++i) {
        CentreRecord& c = v.centres.items[static_cast<std::size_t>(i)];
        // The distance is measured from the click to the whole circle, not to its centre, so
        // clicking on a candidate's rim selects it. The stored radius is used because InputValue
        // may have changed since step 3.
        c.distance = ArcPointDistance(c.x, c.y, v.radius, 0.0, kTwoPi, w.InputX, w.InputY);
    }
    SortByDistance(v.centres.items.data(), v.centres.count);
    StoreTangentCircle(w, v.centres.items[0], v.radius);
}

void RegisterTangentCommands()
{
    // The command codes are registered here with the handlers that serve them.
    RegisterCommand(0x0109, &TangentLineCommand);
    RegisterCommand(0x0201, &TangentCircleCommand);
    RegisterCommand(0x0202, &ThreeElementTangentCircleCommand);
}
