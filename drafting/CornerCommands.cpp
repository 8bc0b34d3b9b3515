#include "drafting/CornerCommands.h"

#include "engine/CommandSteps.h"
#include "core/CommandState.h"
#include "core/Messages.h"
#include "drafting/CandidateChoice.h"
#include "drafting/TrimCommands.h"
#include "view/Redraw.h"
#include "model/AddEntity.h"
#include "model/Geometry.h"
#include "model/UndoJournal.h"
#include "view/Colours.h"
#include "view/GeometryDrawers.h"
#include "view/Pens.h"
#include "view/Picking.h"

#include <cmath>

namespace {

constexpr std::int32_t PickEditable = PickLineCircleOrArc | PickCurrentPageOnly; // 0x100E
constexpr double kLargestSize = 1000.0; // chamfer size and fillet radius: GeometryTolerance .. 1000
constexpr const char* kCannotSplit = "切断不可能です。";

bool IsLine(std::uint8_t kind) { return kind == KindLine; }

// Steps 0 and 1 of the four commands: the first prompt, then the first element.
// True when the event was taken (the caller goes on with what follows the first pick).
bool FirstSteps(DrawingWindow& w, int event, const char* firstPrompt)
{
    if (w.CommandStep == 0) {
        AskFor(w, firstPrompt, PickEditable, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return false;
    }
    if (event != EventPicked) {
        Beep();
        return false;
    }
    TakePickedElement(w);
    CornerCommandState().firstHeader = w.EntityHeaders[static_cast<std::size_t>(w.PickedEntity)];
    w.CommandStep = 2;
    return true;
}

// The second element at step 2: false with a beep for any other event.
bool TakeSecond(DrawingWindow& w, int event)
{
    if (event != EventPicked) {
        Beep();
        return false;
    }
    TakePickedBoundary(w);
    CornerCommandValues& c = CornerCommandState();
    c.second = w.PickedEntity;
    c.secondHeader = w.EntityHeaders[static_cast<std::size_t>(w.PickedEntity)];
    return true;
}

PlaneLine FirstLine() { return LineOfBody(TrimCommandState().elementBody); }
PlaneCircle FirstCircle() { return CircleOfBody(TrimCommandState().elementBody); }
PlaneLine SecondLine() { return LineOfBody(TrimCommandState().boundaryBody); }
PlaneCircle SecondCircle() { return CircleOfBody(TrimCommandState().boundaryBody); }

// Trims or extends the slot so that it ends at target, keeping the part nearer keep; an arc or
// circle moves the end nearer endChoice when target lies beyond it.
void TrimTo(DrawingWindow& w, EntitySlot slot, PlanePoint keep, PlanePoint endChoice, PlanePoint target)
{
    if (!ValidSlot(w, slot)) return;
    if (SlotKind(w, slot) == KindLine)
        TrimOrExtendLine(w, slot, keep.x, keep.y, target.x, target.y, SlotBody(w, slot));
    else
        TrimOrExtendArc(w, slot, keep.x, keep.y, endChoice.x, endChoice.y, target.x, target.y, SlotBody(w, slot));
}

// The two elements trimmed to the chosen chamfer or fillet ends.
void TrimBoth(DrawingWindow& w, PlanePoint keep, PlanePoint firstEnd, PlanePoint secondEnd)
{
    const TrimCommandValues& v = TrimCommandState();
    EraseBatch erased(w); // what the cut pieces covered is painted again in one pass, from the drawing
    TrimTo(w, v.element, keep, {v.pickX, v.pickY}, firstEnd);
    TrimTo(w, CornerCommandState().second, keep, {v.boundaryX, v.boundaryY}, secondEnd);
}

// The undo records of a chamfer or fillet: the new line or arc and both elements as picked, one
// undo step with the trim.
void RecordJoin(DrawingWindow& w, EntitySlot added)
{
    const TrimCommandValues& v = TrimCommandState();
    const CornerCommandValues& c = CornerCommandState();
    RecordAdded(w, added);
    const bool first = PushUndoValues(w, UndoChangedMany, v.element, c.firstHeader, v.elementBody) != 0;
    const bool second = PushUndoValues(w, UndoChangedMany, c.second, c.secondHeader, v.boundaryBody) != 0;
    if (first || second) NextUndoGroup(w);
}

// Step 2 of the chamfer and fillet: the size is asked with the last one offered.
void AskSize(DrawingWindow& w, const char* prompt, double last)
{
    AskFor(w, prompt, 0, InputNumber);
    SetRepeatValue(w, 1, last);
    w.CommandStep = 3;
}

// A typed size at step 3: true with it when it lies within GeometryTolerance .. 1000; a warning
// otherwise (the step stays), a beep for any other event.
bool TakeSize(DrawingWindow& w, int event, const char* outOfRange, double& size)
{
    if (event != EventStart) {
        Beep();
        return false;
    }
    const double d = w.InputValue;
    if (!(d >= GeometryTolerance && d <= kLargestSize)) {
        ShowWarning(outOfRange);
        return false;
    }
    size = d;
    return true;
}

// Step 4 of the chamfer and fillet: the candidates leave the screen whatever the event; only a
// raw click chooses (any other event beeps, the solutions are kept).
bool TakeChoice(DrawingWindow& w, int event)
{
    DrawCandidates(w); // the inverting pen takes them off the screen
    ClearCandidates(w);
    if (event == EventRawPoint) return true;
    Beep();
    return false;
}

// The texts of the chamfer and the fillet; the fillet withdraws the repeat value at the choice.
struct JoinTexts {
    const char* first;
    const char* second;
    const char* size;
    const char* outOfRange;
    const char* none;
    const char* choose;
    bool withdrawRepeat;
};

// Steps 0 to 3 of the chamfer and the fillet: two elements, then the size (the last one offered);
// `offer`(size) builds the solutions, adds them as candidates and says how many there are. None:
// the warning and a restart. True when the event belongs to the choice (step 4).
template <class Offer>
bool JoinSteps(DrawingWindow& w, int event, const JoinTexts& t, double& last, Offer&& offer)
{
    CornerCommandValues& c = CornerCommandState();
    switch (w.CommandStep) {
    case 0:
    case 1:
        if (FirstSteps(w, event, t.first)) SetPrompt(w, t.second);
        return false;
    case 2:
        if (TakeSecond(w, event)) AskSize(w, t.size, last);
        return false;
    case 3:
        if (!TakeSize(w, event, t.outOfRange, c.size)) return false;
        last = c.size;
        ClearCandidates(w);
        if (offer(c.size) == 0) {
            ShowWarning(t.none);
            Restart(w);
            return false;
        }
        DrawCandidates(w);
        AskFor(w, t.choose, PickRawPoint, 0);
        if (t.withdrawRepeat) NoRepeatValue(w);
        w.CommandStep = 4;
        return false;
    default: return true;
    }
}

// ---- split --------------------------------------------------------------------------------------

// The cut point I on the element, from the cutter (a point P or the second element); false with
// the warning shown when there is none.
bool CutPoint(const TrimCommandValues& v, bool byPoint, PlanePoint p, PlanePoint& cut)
{
    const bool elementLine = IsLine(v.elementKind);
    // A point becomes a cutting line: across a line element, radial on a circle or arc.
    bool cutterLine = byPoint || IsLine(v.boundaryKind);
    PlaneLine l;
    PlaneCircle c;
    PlanePoint indicated{v.boundaryX, v.boundaryY};
    if (byPoint) {
        indicated = p;
        if (elementLine) {
            const PlaneLine e = LineOfBody(v.elementBody);
            double ux, uy;
            UnitDirection(e.x1, e.y1, e.x2, e.y2, &ux, &uy);
            l = {p.x, p.y, p.x + 10.0 * uy, p.y - 10.0 * ux};
        } else {
            const PlaneCircle e = CircleOfBody(v.elementBody);
            if (PointDistance(p.x, p.y, e.cx, e.cy) < GeometryTolerance) p.x += 10.0;
            l = {e.cx, e.cy, p.x, p.y};
        }
    } else if (cutterLine) {
        l = LineOfBody(v.boundaryBody);
    } else {
        c = CircleOfBody(v.boundaryBody);
    }
    double xa = 0, ya = 0, xb = 0, yb = 0;
    int n = 0;
    if (elementLine) {
        const PlaneLine e = LineOfBody(v.elementBody);
        if (cutterLine) {
            if (!IntersectLineLine(e.x1, e.y1, e.x2, e.y2, l.x1, l.y1, l.x2, l.y2, &xa, &ya)) {
                ShowWarning("この直線とは平行です。");
                return false;
            }
            n = 1;
        } else {
            n = IntersectLineCircle(e.x1, e.y1, e.x2, e.y2, c.cx, c.cy, c.r, &xa, &ya, &xb, &yb);
        }
    } else {
        const PlaneCircle e = CircleOfBody(v.elementBody);
        n = cutterLine ? IntersectLineCircle(l.x1, l.y1, l.x2, l.y2, e.cx, e.cy, e.r, &xa, &ya, &xb, &yb)
                       : IntersectCirclesMeeting(e.cx, e.cy, e.r, c.cx, c.cy, c.r, &xa, &ya, &xb, &yb);
    }
    if (n == 0) {
        ShowWarning(kCannotSplit);
        return false;
    }
    cut = {xa, ya};
    if (n == 2) NearerPoint(xa, ya, xb, yb, indicated.x, indicated.y, &cut.x, &cut.y);
    return true;
}

// The element's start and end angle (a circle: 0 .. 2π).
void ArcAngles(const TrimCommandValues& v, double& start, double& end)
{
    start = v.elementKind == KindCircle ? 0.0 : BodyDouble(v.elementBody, 24);
    end = v.elementKind == KindCircle ? kTwoPi : BodyDouble(v.elementBody, 32);
}

// I must lie strictly inside the element and more than GeometryTolerance from its ends.
bool CutsElement(const TrimCommandValues& v, PlanePoint cut)
{
    if (IsLine(v.elementKind)) {
        const PlaneLine e = LineOfBody(v.elementBody);
        return FootInsideSegment(e.x1, e.y1, e.x2, e.y2, cut.x, cut.y) &&
               PointDistance(cut.x, cut.y, e.x1, e.y1) > GeometryTolerance &&
               PointDistance(cut.x, cut.y, e.x2, e.y2) > GeometryTolerance;
    }
    const PlaneCircle e = CircleOfBody(v.elementBody);
    double start, end;
    ArcAngles(v, start, end);
    if (!PseudoAngleInArc(e.cx, e.cy, start, end, cut.x, cut.y)) return false;
    const double sx = e.cx + e.r * std::cos(start), sy = e.cy + e.r * std::sin(start);
    const double ex = e.cx + e.r * std::cos(end), ey = e.cy + e.r * std::sin(end);
    return PointDistance(cut.x, cut.y, sx, sy) > GeometryTolerance &&
           PointDistance(cut.x, cut.y, ex, ey) > GeometryTolerance;
}

void Split(DrawingWindow& w, bool byPoint, PlanePoint p)
{
    const TrimCommandValues& v = TrimCommandState();
    PlanePoint cut;
    if (!ValidSlot(w, v.element) || !CutPoint(v, byPoint, p, cut)) return;
    if (!CutsElement(v, cut)) {
        ShowWarning(kCannotSplit);
        return;
    }
    if (EntityTableFull(w)) {
        ShowWarning("要素量超過");
        return;
    }
    const auto at = static_cast<std::size_t>(v.element);
    EntityHeader header = w.EntityHeaders[at];
    SetHeaderKind(header, IsLine(v.elementKind) ? KindLine : KindArc); // a circle becomes two arcs
    EntityBody piece = w.EntityBodies[at], rest = w.EntityBodies[at];
    if (IsLine(v.elementKind)) {
        SetBodyDouble(piece, 16, cut.x);
        SetBodyDouble(piece, 24, cut.y);
        SetBodyDouble(rest, 0, cut.x);
        SetBodyDouble(rest, 8, cut.y);
    } else {
        const PlaneCircle e = CircleOfBody(v.elementBody);
        double start, end;
        ArcAngles(v, start, end);
        const double theta = AngleFromStart(DirectionAngle(e.cx, e.cy, cut.x, cut.y), start);
        double pieceStart = start, pieceEnd = theta, restStart = theta, restEnd = end;
        if (!StoredArcAngles(&pieceStart, &pieceEnd) || !StoredArcAngles(&restStart, &restEnd)) {
            ShowWarning(kCannotSplit);
            return;
        }
        SetBodyDouble(piece, 24, pieceStart);
        SetBodyDouble(piece, 32, pieceEnd);
        SetBodyDouble(rest, 24, restStart);
        SetBodyDouble(rest, 32, restEnd);
    }
    // The second piece first, so that nothing changes when the table cannot take it.
    const EntitySlot added = AppendSlot(w, header, rest, w.EntityStates[at]);
    if (added < 0) {
        ShowWarning("要素量超過");
        return;
    }
    if (PushUndo(w, UndoChanged, v.element)) NextUndoGroup(w);
    w.EntityHeaders[at] = header;
    w.EntityBodies[at] = piece;
    RecordAdded(w, added);
    SetLinePen(w, 0, BackgroundColour());
    DrawPoint(w, cut.x, cut.y);
    Restart(w);
}

// ---- corner, chamfer and fillet ---------------------------------------------------------------

void FindCrossings(CornerCommandValues& c)
{
    const TrimCommandValues& v = TrimCommandState();
    double xa = 0, ya = 0, xb = 0, yb = 0;
    const bool line1 = IsLine(v.elementKind), line2 = IsLine(v.boundaryKind);
    if (line1 && line2) {
        const PlaneLine a = FirstLine(), b = SecondLine();
        c.crossings = IntersectLineLine(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2, &xa, &ya);
    } else if (line1 || line2) {
        const PlaneLine l = line1 ? FirstLine() : SecondLine();
        const PlaneCircle k = line1 ? SecondCircle() : FirstCircle();
        c.crossings = IntersectLineCircle(l.x1, l.y1, l.x2, l.y2, k.cx, k.cy, k.r, &xa, &ya, &xb, &yb);
    } else {
        const PlaneCircle a = FirstCircle(), b = SecondCircle();
        c.crossings = IntersectCirclesMeeting(a.cx, a.cy, a.r, b.cx, b.cy, b.r, &xa, &ya, &xb, &yb);
    }
    c.crossing[0] = {xa, ya};
    c.crossing[1] = {xb, yb};
}

void BuildChamfers(double d, ChamferSolutionList& out)
{
    const TrimCommandValues& v = TrimCommandState();
    out.count = 0;
    const bool line1 = IsLine(v.elementKind), line2 = IsLine(v.boundaryKind);
    if (line1 && line2)
        ChamferSolutionsLineLine(FirstLine(), SecondLine(), d, out);
    else if (line1)
        ChamferSolutionsLineCircle(FirstLine(), SecondCircle(), d, out);
    else if (line2)
        ChamferSolutionsCircleLine(FirstCircle(), SecondLine(), d, out);
    else
        ChamferSolutionsCircleCircle(FirstCircle(), SecondCircle(), d, out);
}

void BuildFillets(double R, CentreList& out)
{
    const TrimCommandValues& v = TrimCommandState();
    out.count = 0;
    const bool line1 = IsLine(v.elementKind), line2 = IsLine(v.boundaryKind);
    if (line1 && line2)
        TangentCircleCentresLineLine(FirstLine(), SecondLine(), R, out);
    else if (line1)
        TangentCircleCentresLineCircle(FirstLine(), SecondCircle(), R, out);
    else if (line2)
        TangentCircleCentresLineCircle(SecondLine(), FirstCircle(), R, out);
    else
        TangentCircleCentresCircleCircle(FirstCircle(), SecondCircle(), R, out);
}

// The corner the fillet rounds, for the chosen centre C and the click Q.
PlanePoint FilletCorner(PlanePoint centre, PlanePoint click)
{
    const TrimCommandValues& v = TrimCommandState();
    const bool line1 = IsLine(v.elementKind), line2 = IsLine(v.boundaryKind);
    if (line1 && line2) {
        const PlaneLine a = FirstLine(), b = SecondLine();
        PlanePoint x = centre;
        IntersectLineLine(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2, &x.x, &x.y);
        return x;
    }
    if (line1) return CornerPointLineCircle(click, SecondCircle(), FirstLine());
    if (line2) return CornerPointLineCircle(click, FirstCircle(), SecondLine());
    return CornerPointCircleCircle(click, FirstCircle(), SecondCircle());
}

PlanePoint TouchingPoint(std::uint8_t kind, const EntityBody& body, PlanePoint centre, double R)
{
    return IsLine(kind) ? TouchingPointOnLine(centre, LineOfBody(body))
                        : TouchingPointOnCircle(centre, R, CircleOfBody(body));
}

} // namespace

CornerCommandValues& CornerCommandState() { return CommandState<CornerCommandValues>(); }

void SplitElementCommand(DrawingWindow& w, int event)
{
    switch (w.CommandStep) {
    case 0:
    case 1:
        if (FirstSteps(w, event, "切断する要素を選択して下さい。"))
            AskFor(w, "切断基準要素を選択して下さい。", PickPoint | PickLineCircleOrArc, InputRightClick);
        return;
    default: break;
    }
    if (event == EventFreePoint) return Split(w, true, {w.InputX, w.InputY});
    if (event != EventPicked) return Beep();
    if (SlotKind(w, w.PickedEntity) == KindPoint) return Split(w, true, PointOfBody(SlotBody(w, w.PickedEntity)));
    TakePickedBoundary(w);
    Split(w, false, {});
}

void CornerCommand(DrawingWindow& w, int event)
{
    CornerCommandValues& c = CornerCommandState();
    switch (w.CommandStep) {
    case 0:
    case 1:
        if (FirstSteps(w, event, "調整要素１を選択して下さい。")) SetPrompt(w, "調整要素２を選択して下さい。");
        return;
    case 2:
        if (!TakeSecond(w, event)) return;
        FindCrossings(c);
        AskFor(w, "調整方向を指示して下さい。", 0, InputRightClick);
        w.CommandStep = 3;
        return;
    default: break;
    }
    if (event != EventFreePoint) return Beep();
    const PlanePoint d{w.InputX, w.InputY};
    if (c.crossings > 0) {
        PlanePoint corner = c.crossing[0];
        if (c.crossings == 2)
            NearerPoint(c.crossing[0].x, c.crossing[0].y, c.crossing[1].x, c.crossing[1].y, d.x, d.y, &corner.x,
                        &corner.y);
        const TrimCommandValues& v = TrimCommandState();
        UndoStep undo(w);
        undo.Push(UndoChangedMany, v.element);
        undo.Push(UndoChangedMany, c.second);
        undo.End();
        EraseBatch erased(w);
        TrimTo(w, v.element, d, {v.pickX, v.pickY}, corner);
        TrimTo(w, c.second, d, {v.boundaryX, v.boundaryY}, corner);
    }
    Restart(w);
}

void ChamferCommand(DrawingWindow& w, int event)
{
    CornerCommandValues& c = CornerCommandState();
    static constexpr JoinTexts texts{"面取り要素１を選択して下さい。", "面取り要素２を選択して下さい。",
                                     "面取りの大きさを入力して下さい。", "面取り値が範囲外です。",
                                     "面取りは不可能です。", "面取り方向を選択して下さい。", false};
    const bool choosing = JoinSteps(w, event, texts, c.lastChamferSize, [&](double d) {
        BuildChamfers(d, c.chamfers);
        for (int i = 0; i < c.chamfers.count; ++i) {
            const ChamferSolution& s = c.chamfers.items[static_cast<std::size_t>(i)];
            AddCandidate(w, 1, s.x1, s.y1, s.x2, s.y2);
        }
        return c.chamfers.count;
    });
    if (!choosing || !TakeChoice(w, event)) return;
    const PlanePoint q{w.InputX, w.InputY};
    for (int i = 0; i < c.chamfers.count; ++i) {
        ChamferSolution& s = c.chamfers.items[static_cast<std::size_t>(i)];
        const double mx = (s.x1 + s.x2) / 2.0, my = (s.y1 + s.y2) / 2.0;
        s.distance = PointDistance(mx, my, q.x, q.y);
        // Three chamfer sizes from the midpoint, on the click's side of the chamfer.
        double ux, uy;
        UnitDirection(s.x1, s.y1, s.x2, s.y2, &ux, &uy);
        const double k = LinePointSignedDistance(s.x1, s.y1, s.x2, s.y2, q.x, q.y) >= 0 ? -3.0 * c.size : 3.0 * c.size;
        s.refX = mx + k * uy;
        s.refY = my - k * ux;
    }
    SortByDistance(c.chamfers.items.data(), c.chamfers.count);
    const ChamferSolution s = c.chamfers.items[0];
    TrimBoth(w, {s.refX, s.refY}, {s.x1, s.y1}, {s.x2, s.y2});
    RecordJoin(w, AddLine(w, true, s.x1, s.y1, s.x2, s.y2));
    Restart(w);
}

void FilletCommand(DrawingWindow& w, int event)
{
    CornerCommandValues& c = CornerCommandState();
    static constexpr JoinTexts texts{"Ｒ取り要素１を選択して下さい。", "Ｒ取り要素２を選択して下さい。",
                                     "Ｒ取りの大きさを入力して下さい。", "Ｒ取り値が範囲外です。",
                                     "Ｒ取りは不可能です。", "Ｒ取り方向を選択して下さい。", true};
    const bool choosing = JoinSteps(w, event, texts, c.lastFilletRadius, [&](double R) {
        BuildFillets(R, c.fillets);
        for (int i = 0; i < c.fillets.count; ++i) {
            const CentreRecord& f = c.fillets.items[static_cast<std::size_t>(i)];
            AddCandidate(w, 2, f.x, f.y, R, 0.0);
        }
        return c.fillets.count;
    });
    if (!choosing || !TakeChoice(w, event)) return;
    const double R = c.size;
    const PlanePoint q{w.InputX, w.InputY};
    for (int i = 0; i < c.fillets.count; ++i) {
        CentreRecord& f = c.fillets.items[static_cast<std::size_t>(i)];
        f.distance = ArcPointDistance(f.x, f.y, R, 0.0, kTwoPi, q.x, q.y);
    }
    SortByDistance(c.fillets.items.data(), c.fillets.count);
    const PlanePoint centre{c.fillets.items[0].x, c.fillets.items[0].y};
    const PlanePoint corner = FilletCorner(centre, q);
    const TrimCommandValues& v = TrimCommandState();
    const PlanePoint t1 = TouchingPoint(v.elementKind, v.elementBody, centre, R);
    const PlanePoint t2 = TouchingPoint(v.boundaryKind, v.boundaryBody, centre, R);
    // Each element keeps the side beyond its touching point: the part nearer the point of the
    // fillet circle opposite the corner.
    TrimBoth(w, PointTowardOnCircle(centre, -R, corner), t1, t2);
    double a1 = DirectionAngle(centre.x, centre.y, t1.x, t1.y), a2 = DirectionAngle(centre.x, centre.y, t2.x, t2.y);
    if (a1 > a2) std::swap(a1, a2);
    // Of the two arcs between the touching points, the one facing the corner (on a tie the other).
    const bool inner = ArcPointDistance(centre.x, centre.y, R, a1, a2, corner.x, corner.y) <
                       ArcPointDistance(centre.x, centre.y, R, a2 - kTwoPi, a1, corner.x, corner.y);
    const double start = inner ? a1 : a2 - kTwoPi, end = inner ? a2 : a1;
    RecordJoin(w, AddArc(w, true, centre.x, centre.y, R, start, end));
    Restart(w);
}

void RegisterCornerCommands()
{
    RegisterCommand(0x0602, &SplitElementCommand);
    RegisterCommand(0x0603, &CornerCommand);
    RegisterCommand(0x0604, &ChamferCommand);
    RegisterCommand(0x0605, &FilletCommand);
}
