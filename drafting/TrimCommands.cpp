/*
 * Moves one end of a picked line, circle or arc onto a boundary, for the single and the continuous
 * trim commands. The pick steps store the element and the boundary in the shared
 * TrimCommandValues. Adjust then turns the boundary into a line or a circle (BoundaryOf) and
 * intersects it with the element. It chooses the end to move by asking which end of the element's
 * visible piece lies nearer the pick. The result is written through ChangeElement, which records
 * undo, erases, rewrites the slot and redraws. A failed check returns false before the slot is
 * touched.
 */
#include "drafting/TrimCommands.h"

#include "engine/CommandSteps.h"
#include "core/CommandState.h"
#include "core/Messages.h"
#include "drafting/CandidateChoice.h"
#include "drafting/PlaneElements.h"
#include "model/Geometry.h"
#include "model/UndoJournal.h"
#include "view/Transforms.h"

#include <cmath>
#include <utility>

namespace {

// The element to adjust is limited to the current page, which the boundary flags below do not ask
// for.
constexpr std::int32_t PickAdjustable = PickLineCircleOrArc | PickCurrentPageOnly; // 0x100E
constexpr std::int32_t PickBoundary = PickPoint | PickLineCircleOrArc;             // 0x000F
// One warning, shared by a missing crossing, a zero-length line and an arc that collapses or
// closes.
constexpr const char* kCannotAdjust = "調整不可能です。";

// The client rectangle in world coordinates.
struct WorldRect {
    double left = 0, top = 0, right = 0, bottom = 0;
};
// Both corners of ViewRect are truncated toward zero to whole pixels before ScreenToWorld, so the
// rectangle follows the pixel grid.
WorldRect ClientRect(const DrawingWindow& w)
{
    const auto pixel = [](double v) { return static_cast<std::int64_t>(std::trunc(v)); };
    const WorldPoint a = ScreenToWorld(w, pixel(w.ViewRect[0]), pixel(w.ViewRect[1]));
    const WorldPoint b = ScreenToWorld(w, pixel(w.ViewRect[2]), pixel(w.ViewRect[3]));
    return {a.x, a.y, b.x, b.y};
}

// Region code of a point against the client rectangle; 0 means inside. The clipping loop reads bit
// 1 as left, 2 as right, 4 as bottom, and any other bit as top.
int Outcode(const WorldRect& r, double x, double y) { return ClipOutcode(r.left, r.top, r.right, r.bottom, x, y); }

// The boundary as the adjustment sees it: a line (a point boundary becomes the auxiliary line
// through it) or a circle (an arc counts as its circle).
struct TrimBoundary {
    // True means l holds the boundary; false means c does.
    bool line = true;
    PlaneLine l;
    PlaneCircle c;
};

TrimBoundary BoundaryOf(const TrimCommandValues& v)
{
    TrimBoundary b;
    switch (v.boundaryKind) {
    // A point has no direction, so a line through it is built. For a line element it is the
    // perpendicular through P: an element along +x (ux 1, uy 0) gives the line from P to (P.x, P.y
    // - 100). For a circle or arc it is the line from P to the centre.
    case KindPoint: {
        PlanePoint p = PointOfBody(v.boundaryBody);
        if (v.elementKind == KindLine) { // the perpendicular to the element through P
            const PlaneLine e = LineOfBody(v.elementBody);
            double ux, uy;
            UnitDirection(e.x1, e.y1, e.x2, e.y2, &ux, &uy);
            b.l = {p.x, p.y, p.x + 100.0 * uy, p.y - 100.0 * ux};
        } else { // the radial line through P
            const PlaneCircle e = CircleOfBody(v.elementBody);
            // With P on the centre the radial line would have zero length, so P moves 100 along x
            // and the boundary becomes the horizontal line through the centre.
            if (PointDistance(p.x, p.y, e.cx, e.cy) < GeometryTolerance) p.x += 100.0;
            b.l = {p.x, p.y, e.cx, e.cy};
        }
        break;
    }
    case KindLine: b.l = LineOfBody(v.boundaryBody); break;
    // Using the full circle lets the element meet an arc boundary outside the arc's own span.
    default:
        b.line = false;
        b.c = CircleOfBody(v.boundaryBody);
        break;
    }
    return b;
}

// One point of an intersection call's answer: the only one, or of two the one nearer (x, y).
PlanePoint OneOf(int n, double xa, double ya, double xb, double yb, double x, double y)
{
    // With one crossing the first pair is returned as it is. With two, the point where the
    // boundary was indicated chooses: crossings (-5, 0) and (5, 0) with an indication at (4, 1)
    // give (5, 0).
    PlanePoint p{xa, ya};
    if (n == 2) NearerPoint(xa, ya, xb, yb, x, y, &p.x, &p.y);
    return p;
}

// Records the element for undo (its own group), erases it, lets `change` alter its slot and draws
// it again.
template <class Change>
void ChangeElement(DrawingWindow& w, EntitySlot slot, Change&& change)
{
    // NextUndoGroup runs only when PushUndo succeeds, so this change closes as its own group.
    if (PushUndo(w, UndoChanged, slot)) NextUndoGroup(w);
    // Erasing before the slot changes removes what the old geometry drew; RedrawElement then draws
    // the new geometry.
    EraseElement(w, slot);
    // The lambda writes the live header and body of the slot, not the copy kept in
    // TrimCommandValues.
    change(w.EntityHeaders[static_cast<std::size_t>(slot)], SlotBodyToChange(w, slot));
    RedrawElement(w, slot);
}

bool AdjustLine(DrawingWindow& w, const TrimCommandValues& v, const TrimBoundary& b)
{
    const PlaneLine e = LineOfBody(v.elementBody);
    PlanePoint t;
    if (b.line) {
        // When the two lines have no single crossing, the warning is shown and nothing changes.
        if (!IntersectLineLine(e.x1, e.y1, e.x2, e.y2, b.l.x1, b.l.y1, b.l.x2, b.l.y2, &t.x, &t.y)) {
            ShowWarning("この 直線 は 平行 で す。");
            return false;
        }
    } else {
        double xa = 0, ya = 0, xb = 0, yb = 0;
        const int n = IntersectLineCircle(e.x1, e.y1, e.x2, e.y2, b.c.cx, b.c.cy, b.c.r, &xa, &ya, &xb, &yb);
        if (n == 0) {
            ShowWarning(kCannotAdjust);
            return false;
        }
        t = OneOf(n, xa, ya, xb, yb, v.boundaryX, v.boundaryY);
    }
    PlaneLine now = e;
    // A 1 means the pick is at least as near the second end, so the second end moves, ties
    // included. Example: for (0,0)-(10,0) fully shown and picked at (8,0), a boundary at x = 12
    // gives (0,0)-(12,0), which is longer. A boundary at x = 5 gives (0,0)-(5,0), which is
    // shorter.
    if (NearerVisibleLineEnd(w, e.x1, e.y1, e.x2, e.y2, v.pickX, v.pickY)) {
        now.x2 = t.x;
        now.y2 = t.y;
    } else {
        now.x1 = t.x;
        now.y1 = t.y;
    }
    // A crossing at the fixed end would leave a zero-length line, so it is refused.
    if (PointDistance(now.x1, now.y1, now.x2, now.y2) < GeometryTolerance) {
        ShowWarning(kCannotAdjust);
        return false;
    }
    // The line's ends are stored as four doubles at body offsets 0, 8, 16 and 24.
    ChangeElement(w, v.element, [&](EntityHeader&, EntityBody& body) {
        SetBodyDouble(body, 0, now.x1);
        SetBodyDouble(body, 8, now.y1);
        SetBodyDouble(body, 16, now.x2);
        SetBodyDouble(body, 24, now.y2);
    });
    return true;
}

bool AdjustArc(DrawingWindow& w, const TrimCommandValues& v, const TrimBoundary& b)
{
    const PlaneCircle e = CircleOfBody(v.elementBody);
    // The arc's start and end angles are stored as doubles at body offsets 24 and 32.
    double start = BodyDouble(v.elementBody, 24), end = BodyDouble(v.elementBody, 32);
    // A circle has no ends, so it becomes an arc of a full turn with a GeometryTolerance gap at
    // angle 0. The gap is on the start side when the pick is at or above cy, and on the end side
    // otherwise.
    if (v.elementKind == KindCircle) { // opened at its rightmost point, on the side of the pick
        start = 0.0;
        end = kTwoPi;
        if (v.pickY >= e.cy)
            start = GeometryTolerance;
        else
            end = kTwoPi - GeometryTolerance;
    }
    double xa = 0, ya = 0, xb = 0, yb = 0;
    // The crossings come from the line-circle or circle-circle routine; n is how many there are.
    const int n = b.line ? IntersectLineCircle(b.l.x1, b.l.y1, b.l.x2, b.l.y2, e.cx, e.cy, e.r, &xa, &ya, &xb, &yb)
                         : IntersectCirclesMeeting(b.c.cx, b.c.cy, b.c.r, e.cx, e.cy, e.r, &xa, &ya, &xb, &yb);
    if (n == 0) {
        ShowWarning(kCannotAdjust);
        return false;
    }
    const PlanePoint p = OneOf(n, xa, ya, xb, yb, v.boundaryX, v.boundaryY);
    const double theta = DirectionAngle(e.cx, e.cy, p.x, p.y);
    // As with lines, a 1 moves the end angle. Example: for an arc from 0 to π/2 picked near its
    // end, a crossing at π/4 gives the arc 0..π/4.
    if (NearerVisibleArcEnd(w, e.cx, e.cy, e.r, start, end, v.pickX, v.pickY))
        end = theta;
    else
        start = theta;
    // The new arc runs from start counter-clockwise to end, whatever turns the angles are in: its
    // sweep is measured once they are brought within one turn of each other.
    NormalizeArcAngles(&start, &end);
    const double span = end - start;
    // A span near zero means the arc collapsed, and a span near a full turn means it closed on
    // itself. StoredArcAngles can also refuse the pair. All three show the same warning.
    if (span < GeometryTolerance || std::fabs(span - kTwoPi) < GeometryTolerance ||
        !StoredArcAngles(&start, &end)) {
        ShowWarning(kCannotAdjust);
        return false;
    }
    ChangeElement(w, v.element, [&](EntityHeader& header, EntityBody& body) {
        // A circle is rewritten as an arc; an arc keeps its kind and only its angles change.
        SetHeaderKind(header, KindArc);
        SetBodyDouble(body, 24, start);
        SetBodyDouble(body, 32, end);
    });
    return true;
}

// Moves the element's end onto the boundary; false (the warning shown, nothing changed) when it
// cannot.
bool Adjust(DrawingWindow& w)
{
    const TrimCommandValues& v = TrimCommandState();
    // A stored slot that ValidSlot rejects gives false with no warning.
    if (!ValidSlot(w, v.element)) return false;
    const TrimBoundary b = BoundaryOf(v);
    // Every kind other than a line goes to AdjustArc, so circles and arcs share one path.
    return v.elementKind == KindLine ? AdjustLine(w, v, b) : AdjustArc(w, v, b);
}

// The continuous command uses this to skip picked point elements.
bool Adjustable(std::uint8_t kind) { return kind == KindLine || kind == KindCircle || kind == KindArc; }

} // namespace

TrimCommandValues& TrimCommandState() { return CommandState<TrimCommandValues>(); }

void TakePickedElement(DrawingWindow& w)
{
    TrimCommandValues& v = TrimCommandState();
    v.element = w.PickedEntity;
    v.elementKind = SlotKind(w, w.PickedEntity);
    // The body is copied at pick time, and the adjustment computes from this copy.
    v.elementBody = SlotBody(w, w.PickedEntity);
    v.pickX = w.InputX;
    v.pickY = w.InputY;
}

void TakePickedBoundary(DrawingWindow& w)
{
    TrimCommandValues& v = TrimCommandState();
    v.boundaryKind = SlotKind(w, w.PickedEntity);
    v.boundaryBody = SlotBody(w, w.PickedEntity);
    // This indication point is what OneOf later uses to choose between two crossings.
    v.boundaryX = w.InputX;
    v.boundaryY = w.InputY;
}

int NearerVisibleLineEnd(const DrawingWindow& w, double x1, double y1, double x2, double y2, double px, double py)
{
    const WorldRect r = ClientRect(w);
    PlanePoint p{x1, y1}, q{x2, y2};
    // Records whether p and q are swapped an odd number of times, so the ends can return to first
    // and second before the comparison.
    bool exchanged = false;
    // Cohen-Sutherland: q is always the end moved onto the edge its code names.
    for (int pass = 0;; ++pass) {
        int cp = Outcode(r, p.x, p.y), cq = Outcode(r, q.x, q.y);
        if (cp == 0 && cq == 0) break;
        // Both ends outside on one side means nothing is visible, so the result is 0. The pass
        // counter also gives 0 after nine passes.
        if ((cp & cq) != 0 || pass > 8) return 0;
        // If q is already inside, the outside end must be p, so the two swap roles.
        if (cq == 0) {
            std::swap(p, q);
            std::swap(cp, cq);
            exchanged = !exchanged;
        }
        // Each branch slides q along the line onto one edge. The divisor is nonzero because p is
        // not on q's outer side. Example: for a box with x from 0 to 10, q (-5,5) and p (5,5), q
        // becomes (0,5).
        if (cq & 1) {
            q.y += (p.y - q.y) * (r.left - q.x) / (p.x - q.x);
            q.x = r.left;
        } else if (cq & 2) {
            q.y += (p.y - q.y) * (r.right - q.x) / (p.x - q.x);
            q.x = r.right;
        } else if (cq & 4) {
            q.x += (p.x - q.x) * (r.bottom - q.y) / (p.y - q.y);
            q.y = r.bottom;
        } else {
            q.x += (p.x - q.x) * (r.top - q.y) / (p.y - q.y);
            q.y = r.top;
        }
    }
    // Swapping back restores the first and second ends, and a tie gives 1.
    if (exchanged) std::swap(p, q);
    return PointDistance(p.x, p.y, px, py) >= PointDistance(q.x, q.y, px, py) ? 1 : 0;
}

// Splits the arc where the window edges cross it, takes the piece ranked first by
// ArcPointDistance, and compares the point's distances to that piece's two ends.
int NearerVisibleArcEnd(const DrawingWindow& w, double cx, double cy, double r, double start, double end, double px,
                        double py)
{
    const WorldRect box = ClientRect(w);
    const PlaneLine edges[4] = {{box.left, box.top, box.right, box.top},
                                {box.right, box.top, box.right, box.bottom},
                                {box.right, box.bottom, box.left, box.bottom},
                                {box.left, box.bottom, box.left, box.top}};
    // The angles where the window's border crosses the arc (at most two per edge), each taken
    // within start..end, and the end angle after them.
    double cuts[9];
    int count = 0;
    for (const PlaneLine& edge : edges) {
        double xs[2], ys[2];
        // Only edges that meet the whole circle twice add cuts; a tangent edge adds none.
        if (IntersectLineCircle(edge.x1, edge.y1, edge.x2, edge.y2, cx, cy, r, &xs[0], &ys[0], &xs[1], &ys[1]) != 2)
            continue;
        for (int i = 0; i < 2; ++i) {
            // A crossing counts only if it lies on the edge segment and inside the arc's angular
            // span.
            if (!FootInsideSegment(edge.x1, edge.y1, edge.x2, edge.y2, xs[i], ys[i]) ||
                !PseudoAngleInArc(cx, cy, start, end, xs[i], ys[i]))
                continue;
            // The angle is brought into start..end so the cuts can be sorted along the arc. With
            // start 5.5 and end 7.0, a crossing at 0.3 becomes about 6.58.
            double a = DirectionAngle(cx, cy, xs[i], ys[i]);
            while (a < start) a += kTwoPi;
            while (a > end) a -= kTwoPi;
            cuts[count++] = a;
        }
    }
    double pieceStart = start, pieceEnd = end;
    if (count > 0) {
        // End closes the last piece. At most eight crossings plus end gives nine cuts, the size of
        // both arrays.
        cuts[count++] = end;
        struct Piece {
            double start, end, distance;
        } pieces[9];
        for (bool swapped = true; swapped;) { // ascending; stops after a pass without exchange
            swapped = false;
            for (int i = 0; i + 1 < count; ++i)
                if (cuts[i] > cuts[i + 1]) {
                    std::swap(cuts[i], cuts[i + 1]);
                    swapped = true;
                }
        }
        for (int i = 0; i < count; ++i) {
            // Piece i runs from the previous cut (start for the first) to cut i.
            const double from = i == 0 ? start : cuts[i - 1];
            pieces[i] = {from, cuts[i], ArcPointDistance(cx, cy, r, from, cuts[i], px, py)};
        }
        // The piece placed first by SortByDistance supplies the ends that are compared.
        SortByDistance(pieces, count);
        pieceStart = pieces[0].start;
        pieceEnd = pieces[0].end;
    }
    // The piece's ends are points on the circle at its two angles; a tie gives 1, as in the line
    // test.
    const double sx = cx + r * std::cos(pieceStart), sy = cy + r * std::sin(pieceStart);
    const double ex = cx + r * std::cos(pieceEnd), ey = cy + r * std::sin(pieceEnd);
    return PointDistance(sx, sy, px, py) >= PointDistance(ex, ey, px, py) ? 1 : 0;
}

void TrimExtendCommand(DrawingWindow& w, int event)
{
    TrimCommandValues& v = TrimCommandState();
    // CommandStep carries progress between events, and each event runs one step.
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "調整要素を選択して下さい。", PickAdjustable, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    case 1:
        // Any event other than a pick beeps and keeps the step.
        if (event != EventPicked) return Beep();
        TakePickedElement(w);
        AskFor(w, "調整基準要素を選択して下さい。", PickBoundary, InputRightClick);
        w.CommandStep = 2;
        return;
    case 2:
        // A free click becomes a point boundary whose body holds only x and y at offsets 0 and 8,
        // so BoundaryOf builds a line through it.
        if (event == EventFreePoint) {
            v.boundaryKind = KindPoint;
            v.boundaryBody = EntityBody{};
            SetBodyDouble(v.boundaryBody, 0, w.InputX);
            SetBodyDouble(v.boundaryBody, 8, w.InputY);
        } else if (event == EventPicked) {
            TakePickedBoundary(w);
            // With Shift held a circle or arc boundary stands for its centre.
            if (w.ShiftHeld && (v.boundaryKind == KindCircle || v.boundaryKind == KindArc)) v.boundaryKind = KindPoint;
        } else {
            return Beep();
        }
        // Every boundary kind takes the input point as its indication, which OneOf uses to choose
        // between crossings.
        v.boundaryX = w.InputX;
        v.boundaryY = w.InputY;
        if (Adjust(w)) Restart(w); // after a warning another boundary may be indicated
        return;
    default: Restart(w); return;
    }
}

// Takes one boundary, then adjusts each element picked afterward against it. The boundary stays in
// TrimCommandValues across picks.
void MultiTrimExtendCommand(DrawingWindow& w, int event)
{
    TrimCommandValues& v = TrimCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "連続調整基準要素を選択して下さい。", PickLineCircleOrArc, 0);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    case 1:
        if (event != EventPicked) return Beep();
        TakePickedBoundary(w);
        AskFor(w, "調整要素を選択して下さい。", PickPoint | PickAdjustable, InputRightClick);
        w.CommandStep = 2;
        return;
    default:
        // Every element picked is adjusted; a free point or a point element changes nothing.
        if (event == EventFreePoint) {
            // Only elementKind changes; element and the pick point keep the previous pick.
            v.elementKind = KindPoint;
            return;
        }
        if (event != EventPicked) return Beep();
        TakePickedElement(w);
        // A point element fails Adjustable and is skipped. A failed Adjust shows its warning, and
        // the step stays for the next pick.
        if (Adjustable(v.elementKind)) Adjust(w);
        return;
    }
}

void RegisterTrimCommands()
{
    RegisterCommand(0x0600, &TrimExtendCommand);
    RegisterCommand(0x0601, &MultiTrimExtendCommand);
}
