/*
 * Finds drawing elements near a clicked world point and edits some of them. A square pick box of a
 * scale-dependent tolerance is laid round the click, and the entity slots are scanned with filters
 * by page, pick mask and redraw state. A distance is measured per kind, and hits within the
 * tolerance are gathered. A single hit is taken and flashed at once; several are sorted and
 * offered in turn, and after PickEntity starts such an offer, NextCandidate cycles it and
 * AcceptCandidate or EndCandidateOffer must end it to clear the highlight and cursor. Intersection
 * picking, trimming or extending lines and arcs, and a list of construction solutions drawn in an
 * inverting pen follow.
 */
#include "view/Picking.h"

#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "platform/base/UserServices.h"
#include "view/Colours.h"
#include "view/DrawEntity.h"
#include "view/DrawingView.h"
#include "view/GeometryDrawers.h"
#include "view/Pens.h"
#include "view/Redraw.h"
#include "view/Transforms.h"

#include <cmath>
#include <utility>

namespace {

// How long a pick's highlight is held.
constexpr int kFlashMilliseconds = 350;
// The distance of a chain none of whose points or segments lies in the pick box.
constexpr double kFarAway = 9999999.0;

// One hit: its distance from the click and its slot, which for a curve or hatch chain is the
// chain's first slot.
struct Candidate {
    double d;
    EntitySlot slot;
};

// A stable exchange sort by distance, ascending: equal distances keep slot order. At most 128
// entries, no allocation.
void SortByDistance(Candidate* c, int n)
{
    // Insertion by shifting: the strict > leaves equal distances in place, so distances 2, 1, 1
    // become 1, 1, 2 with the two ones in their slot order.
    for (int i = 1; i < n; ++i) {
        const Candidate key = c[i];
        int j = i - 1;
        while (j >= 0 && c[j].d > key.d) {
            c[j + 1] = c[j];
            --j;
        }
        c[j + 1] = key;
    }
}

// The click, the tolerance and the box round it; y grows upward, so top is y + t and bottom y - t.
struct PickArea {
    double x, y, t;
    WorldBox box; // left, top, right, bottom
    int Outcode(double px, double py) const { return ClipOutcode(box[0], box[1], box[2], box[3], px, py); }
};

PickArea MakePickArea(DrawingView& view, double x, double y)
{
    const double t = PickTolerance(view);
    // For example, a click at (10, 20) with t = 1.4 gives the box (8.6, 21.4, 11.4, 18.6). It is
    // also kept in view.PickBox, which PickOutcode tests against.
    PickArea a{x, y, t, {x - t, y + t, x + t, y - t}};
    view.PickBox[0] = a.box[0];
    view.PickBox[1] = a.box[1];
    view.PickBox[2] = a.box[2];
    view.PickBox[3] = a.box[3];
    return a;
}

void Flash(DrawingView& view, EntitySlot slot)
{
    // Highlight, an optional wait, then the element's own colour again; without a FlashWait
    // callback the highlight is overdrawn at once.
    DrawEntity(view, slot, HighlightColor(view, slot));
    if (view.FlashWait) view.FlashWait(kFlashMilliseconds);
    DrawEntity(view, slot, EntityColor(view, slot));
}

bool PagePickable(const DrawingView& view, EntityHeader h)
{
    // Only elements whose page is shown can be picked.
    return view.PageShown[HeaderPage(h)] != 0;
}

bool StatePickable(const DrawingView& view, EntitySlot slot)
{
    // The shown bit is the last redraw's answer, so an element that drew nothing visible cannot be
    // picked, nor can a deleted one.
    const EntityState s = view.EntityStates[static_cast<std::size_t>(slot)];
    return (s & StateShown) != 0 && (s & StateDeleted) == 0;
}

// The least of itemDistance(body, i) over every item of every slot of a chain; an item that
// does not count returns kFarAway.
template <class ItemDistance>
double NearestChainItem(const DrawingView& view, EntitySlot first, ItemDistance itemDistance)
{
    // A chain with no item that counts keeps this value, which the tolerance test then rejects
    // unless the tolerance exceeds it.
    double best = kFarAway;
    ForEachChainSlot(view, first, [&](EntitySlot s) {
        const EntityHeader h = view.EntityHeaders[static_cast<std::size_t>(s)];
        const EntityBody& b = view.EntityBodies[static_cast<std::size_t>(s)];
        const int count = SlotItemCount(h);
        for (int i = 0; i < count; ++i) {
            const double d = itemDistance(b, i);
            if (d < best) best = d;
        }
    });
    return best;
}

// Distance from the click to a curve chain's points that lie in the pick box.
double CurveChainDistance(const DrawingView& view, const PickArea& a, EntitySlot first)
{
    return NearestChainItem(view, first, [&](const EntityBody& b, int i) {
        // A curve slot holds up to eight points: x as floats from offset 0, y from offset 32.
        const double px = BodyFloat(b, 4 * i), py = BodyFloat(b, 32 + 4 * i);
        if (a.Outcode(px, py) != 0) return kFarAway;
        return PointDistance(a.x, a.y, px, py);
    });
}

// Distance from the click to those hatch segments whose ends' outcodes share no bit.
double HatchChainDistance(const DrawingView& view, const PickArea& a, EntitySlot first)
{
    return NearestChainItem(view, first, [&](const EntityBody& b, int i) {
        // A hatch slot holds four segments: x1 from offset 0, y1 from 16, x2 from 32, y2 from 48.
        const double x1 = BodyFloat(b, 4 * i), y1 = BodyFloat(b, 16 + 4 * i);
        const double x2 = BodyFloat(b, 32 + 4 * i), y2 = BodyFloat(b, 48 + 4 * i);
        // Ends beyond the same edge cannot reach the box; a segment whose ends lie outside
        // different edges still counts, even if it misses the box.
        if ((a.Outcode(x1, y1) & a.Outcode(x2, y2)) != 0) return kFarAway;
        return SegmentPointDistance(x1, y1, x2, y2, a.x, a.y);
    });
}

void Highlight(DrawingView& view, EntitySlot slot) { DrawEntity(view, slot, HighlightColor(view, slot)); }

void Unhighlight(DrawingView& view, EntitySlot slot) { DrawEntity(view, slot, EntityColor(view, slot)); }

EntitySlot HighlightedCandidate(const DrawingView& view)
{
    // Gives -1 for any index outside the list or the array, so callers skip the highlight.
    if (view.CurrentCandidate < 0 || view.CurrentCandidate > view.LastCandidate ||
        view.CurrentCandidate >= MaxCandidates)
        return -1;
    return view.Candidates[static_cast<std::size_t>(view.CurrentCandidate)];
}

} // namespace

// The tolerance shrinks as the view is enlarged: at ViewScale 2 it is 16 / 2 × 0.28 = 2.24 world
// units.
double PickTolerance(const DrawingView& view) { return 16.0 / view.ViewScale * 0.28; }

// Gives 1 only when exactly one element lies within the tolerance. With several it gives 0 and
// starts the candidate offer; with none it beeps and gives 0.
int PickEntity(DrawingView& view, double x, double y)
{
    const PickArea a = MakePickArea(view, x, y);
    view.LastCandidate = -1;
    Candidate found[MaxCandidates];
    int n = 0;
    const std::int32_t mask = view.PickMask;

    // The scan stops at MaxCandidates hits; later slots are not considered.
    for (EntitySlot slot = 0; slot < view.EntityCount && n < MaxCandidates; ++slot) {
        const EntityHeader h = view.EntityHeaders[static_cast<std::size_t>(slot)];
        const std::uint8_t kind = HeaderKind(h);
        const bool chain = kind == KindCurve || kind == KindHatch;
        const EntitySlot first = slot;
        // The loop's increment then resumes after the chain, while first keeps its start, whose
        // header and body stand for the whole chain.
        if (chain) slot = ChainLast(view, first); // the scan goes on after the chain
        if (!PagePickable(view, h)) continue;
        if ((mask & PickCurrentPageOnly) && HeaderPage(h) != view.CurrentPage) continue;
        // The element being edited cannot pick itself.
        if (!StatePickable(view, first) || first == view.EditedEntity) continue;

        const EntityBody& b = view.EntityBodies[static_cast<std::size_t>(first)];
        double d = 0.0;
        switch (kind) {
        case KindPoint:
        case KindSymbol:
        case KindEllipse: {
            const std::int32_t bit = kind == KindPoint ? PickPoint : kind == KindSymbol ? PickSymbol : PickEllipse;
            if (!(mask & bit)) continue;
            // Points, symbols and ellipses are tested by their anchor point, which must lie in the
            // box.
            const double px = BodyDouble(b, 0), py = BodyDouble(b, 8);
            if (a.Outcode(px, py) != 0) continue;
            d = PointDistance(x, y, px, py);
            break;
        }
        case KindLine: {
            if (!(mask & PickLine)) continue;
            const double x1 = BodyDouble(b, 0), y1 = BodyDouble(b, 8), x2 = BodyDouble(b, 16), y2 = BodyDouble(b, 24);
            if ((a.Outcode(x1, y1) & a.Outcode(x2, y2)) != 0) continue;
            d = SegmentPointDistance(x1, y1, x2, y2, x, y);
            break;
        }
        case KindCircle:
            if (!(mask & PickCircle)) continue;
            // Distance to the circumference: a click 5 from the centre of a circle of radius 4
            // gives 1. No box test applies.
            d = std::fabs(PointDistance(x, y, BodyDouble(b, 0), BodyDouble(b, 8)) - BodyDouble(b, 16));
            break;
        case KindArc: {
            if (!(mask & PickArc)) continue;
            const double cx = BodyDouble(b, 0), cy = BodyDouble(b, 8), r = BodyDouble(b, 16);
            // The whole circle must be near before the arc's own distance, which accounts for its
            // start and end, is measured.
            if (std::fabs(PointDistance(x, y, cx, cy) - r) > a.t) continue;
            d = ArcPointDistance(cx, cy, r, BodyDouble(b, 24), BodyDouble(b, 32), x, y);
            break;
        }
        case KindCurve:
            if (!(mask & PickCurve)) continue;
            d = CurveChainDistance(view, a, first);
            break;
        case KindHatch:
            if (!(mask & PickHatch)) continue;
            d = HatchChainDistance(view, a, first);
            break;
        default:
            // Dimension and annotation kinds are matched by range and measured to a float point at
            // offsets 0 and 4; any other kind is skipped.
            if (kind >= KindLinearDim && kind <= KindLegacyDim24) {
                if (!(mask & PickDimension)) continue;
            } else if (kind >= KindNote && kind <= KindBalloon) {
                if (!(mask & PickAnnotation)) continue;
            } else {
                continue;
            }
            d = PointDistance(x, y, BodyFloat(b, 0), BodyFloat(b, 4));
            break;
        }
        // A distance equal to the tolerance still counts.
        if (d <= a.t) found[n++] = {d, first};
    }

    if (n == 0) {
        Services().Beep();
        return 0;
    }
    // One hit needs no choice: it becomes PickedEntity and is flashed.
    if (n == 1) {
        view.PickedEntity = found[0].slot;
        Flash(view, found[0].slot);
        return 1;
    }
    // With several hits the nearest is highlighted first and the help cursor is shown. The 0 tells
    // the caller the choice is still open until AcceptCandidate.
    SortByDistance(found, n);
    for (int i = 0; i < n; ++i) view.Candidates[static_cast<std::size_t>(i)] = found[i].slot;
    view.LastCandidate = n - 1;
    view.CurrentCandidate = 0;
    view.CandidatesOffered = 1;
    Highlight(view, found[0].slot);
    SetScreenCursor(view, CursorHelp);
    return 0;
}

void NextCandidate(DrawingView& view)
{
    // Does nothing when no offer is open.
    if (!view.CandidatesOffered || view.LastCandidate < 0) return;
    const EntitySlot current = HighlightedCandidate(view);
    if (current >= 0) Unhighlight(view, current);
    ++view.CurrentCandidate;
    // After the last candidate the offer wraps round to the nearest one with a beep.
    if (view.CurrentCandidate > view.LastCandidate) {
        view.CurrentCandidate = 0;
        Services().Beep();
    }
    const EntitySlot next = HighlightedCandidate(view);
    if (next >= 0) Highlight(view, next);
}

void AcceptCandidate(DrawingView& view)
{
    if (!view.CandidatesOffered) return;
    const EntitySlot chosen = HighlightedCandidate(view);
    // The highlighted candidate becomes PickedEntity; an out-of-range index leaves PickedEntity as
    // it was.
    if (chosen >= 0) view.PickedEntity = chosen;
    EndCandidateOffer(view);
}

// Ends the offer the same way as AcceptCandidate, so the highlighted candidate also becomes
// PickedEntity.
void CancelCandidates(DrawingView& view) { AcceptCandidate(view); }

void EndCandidateOffer(DrawingView& view)
{
    // Does nothing when no offer is open. Otherwise it clears the highlight, the flag and the help
    // cursor.
    if (!view.CandidatesOffered) return;
    const EntitySlot current = HighlightedCandidate(view);
    if (current >= 0) Unhighlight(view, current);
    view.CandidatesOffered = 0;
    SetScreenCursor(view, CursorDefault);
}

namespace {

// A line, or a circle read from the first three doubles; arcs share that layout and so are treated
// as whole circles.
struct Figure {
    bool line = false;
    double a = 0, b = 0, c = 0, d = 0; // line x1, y1, x2, y2; circle cx, cy, r
};

Figure FigureOf(const DrawingView& view, EntitySlot slot)
{
    const EntityHeader h = view.EntityHeaders[static_cast<std::size_t>(slot)];
    const EntityBody& b = view.EntityBodies[static_cast<std::size_t>(slot)];
    Figure f;
    // Any kind other than a line is read as a circle, and d is left at 0.
    f.line = HeaderKind(h) == KindLine;
    f.a = BodyDouble(b, 0);
    f.b = BodyDouble(b, 8);
    f.c = BodyDouble(b, 16);
    f.d = f.line ? BodyDouble(b, 24) : 0.0;
    return f;
}

// The intersections of two figures (lines unbounded, arcs as whole circles): 0, 1 or 2 points.
int Intersect(const Figure& f, const Figure& g, double* xa, double* ya, double* xb, double* yb)
{
    // Parallel lines or circles that do not meet give 0 points.
    if (f.line && g.line) return IntersectLineLine(f.a, f.b, f.c, f.d, g.a, g.b, g.c, g.d, xa, ya);
    if (f.line) return IntersectLineCircle(f.a, f.b, f.c, f.d, g.a, g.b, g.c, xa, ya, xb, yb);
    if (g.line) return IntersectLineCircle(g.a, g.b, g.c, g.d, f.a, f.b, f.c, xa, ya, xb, yb);
    return IntersectCircleCircle(f.a, f.b, f.c, g.a, g.b, g.c, xa, ya, xb, yb);
}

} // namespace

// Gathers the lines, circles and arcs within the tolerance and needs at least two. The nearest is
// intersected with each of the others, nearest first, until one meets it; the point, or the nearer
// of two, goes to InputX and InputY, and the result is 1. Otherwise it beeps and gives 0.
int PickIntersection(DrawingView& view, double x, double y)
{
    const PickArea a = MakePickArea(view, x, y);
    Candidate found[MaxCandidates];
    int n = 0;
    for (EntitySlot slot = 0; slot < view.EntityCount && n < MaxCandidates; ++slot) {
        const EntityHeader h = view.EntityHeaders[static_cast<std::size_t>(slot)];
        const std::uint8_t kind = HeaderKind(h);
        // Chains are passed over whole. Unlike PickEntity, neither the pick mask, the current-page
        // filter nor the edited element applies here.
        if (kind == KindCurve || kind == KindHatch) {
            slot = ChainLast(view, slot);
            continue;
        }
        if (kind != KindLine && kind != KindCircle && kind != KindArc) continue;
        if (!PagePickable(view, h) || !StatePickable(view, slot)) continue;
        const EntityBody& b = view.EntityBodies[static_cast<std::size_t>(slot)];
        double d;
        if (kind == KindLine) {
            const double x1 = BodyDouble(b, 0), y1 = BodyDouble(b, 8), x2 = BodyDouble(b, 16), y2 = BodyDouble(b, 24);
            if ((a.Outcode(x1, y1) & a.Outcode(x2, y2)) != 0) continue;
            d = SegmentPointDistance(x1, y1, x2, y2, x, y);
        } else {
            const double cx = BodyDouble(b, 0), cy = BodyDouble(b, 8), r = BodyDouble(b, 16);
            d = std::fabs(PointDistance(x, y, cx, cy) - r);
            // An arc's exact distance is measured only once its circle is within the tolerance.
            if (kind == KindArc && d <= a.t) d = ArcPointDistance(cx, cy, r, BodyDouble(b, 24), BodyDouble(b, 32), x, y);
        }
        if (d <= a.t) found[n++] = {d, slot};
    }
    if (n < 2) {
        Services().Beep();
        return 0;
    }
    SortByDistance(found, n);
    const Figure first = FigureOf(view, found[0].slot);
    for (int i = 1; i < n; ++i) {
        const Figure second = FigureOf(view, found[i].slot);
        double xa = 0, ya = 0, xb = 0, yb = 0;
        const int k = Intersect(first, second, &xa, &ya, &xb, &yb);
        if (k == 0) continue;
        if (k == 1) {
            view.InputX = xa;
            view.InputY = ya;
        } else {
            // Of two points, the one nearer the click is taken.
            NearerPoint(xa, ya, xb, yb, x, y, &view.InputX, &view.InputY);
        }
        return 1;
    }
    Services().Beep();
    return 0;
}

int PickOutcode(const DrawingView& view, double x, double y)
{
    // Tests against the box of the latest PickEntity or PickIntersection call.
    return ClipOutcode(view.PickBox[0], view.PickBox[1], view.PickBox[2], view.PickBox[3], x, y);
}

int SegmentTouchesBox(double x1, double y1, double x2, double y2, const WorldBox& box)
{
    // Gives 1 when any part of the segment lies in the box, by clipping ends onto edges in the
    // Cohen–Sutherland manner. For example, in the box (0, 10, 10, 0) the segment (-5, 5) to (5,
    // 5) has its first end moved to (0, 5), after which both ends are inside.
    const double left = box[0], top = box[1], right = box[2], bottom = box[3];
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return 0;
    // Each pass puts one end onto an edge; four passes per end suffice.
    for (int pass = 0; pass < 8; ++pass) {
        const int c1 = ClipOutcode(left, top, right, bottom, x1, y1);
        const int c2 = ClipOutcode(left, top, right, bottom, x2, y2);
        if (c1 == 0 && c2 == 0) return 1;
        if ((c1 & c2) != 0) return 0;
        const bool moveFirst = c1 != 0;
        double& mx = moveFirst ? x1 : x2;
        double& my = moveFirst ? y1 : y2;
        const double ox = moveFirst ? x2 : x1, oy = moveFirst ? y2 : y1;
        const int c = moveFirst ? c1 : c2;
        // The end being moved is beyond this edge and the other end is not, since their codes
        // share no bit, so the divisor is never zero.
        if (c & 1) {
            my += (oy - my) * (left - mx) / (ox - mx);
            mx = left;
        } else if (c & 2) {
            my += (oy - my) * (right - mx) / (ox - mx);
            mx = right;
        } else if (c & 8) {
            mx += (ox - mx) * (top - my) / (oy - my);
            my = top;
        } else {
            mx += (ox - mx) * (bottom - my) / (oy - my);
            my = bottom;
        }
    }
    return 0;
}

void AddCandidate(DrawingView& view, int kind, double d1, double d2, double d3, double d4)
{
    // Kind 1 is a line by its two ends and kind 2 a circle by centre and radius, as DrawCandidates
    // reads them. A negative count restarts at 0, and solutions beyond MaxSolutions are dropped.
    if (view.SolutionCount < 0) view.SolutionCount = 0;
    if (view.SolutionCount >= MaxSolutions) return;
    view.Solutions[static_cast<std::size_t>(view.SolutionCount++)] = {static_cast<std::uint8_t>(kind), d1, d2, d3, d4};
}

void DrawCandidates(DrawingView& view)
{
    if (!view.canvas) return;
    // The inverting pen mode stays set after this returns, until ClearCandidates puts back copy
    // mode.
    view.canvas->SetPen(Colour::Red, PenStyle::Solid, 1);
    view.canvas->SetPenMode(InvertingPenMode());
    const int count = view.SolutionCount < MaxSolutions ? view.SolutionCount : MaxSolutions;
    for (int i = 0; i < count; ++i) {
        const CandidateSolution& s = view.Solutions[static_cast<std::size_t>(i)];
        if (s.kind == 1)
            DrawLine(view, s.d1, s.d2, s.d3, s.d4);
        else if (s.kind == 2)
            DrawCircle(view, s.d1, s.d2, s.d3);
    }
}

void ClearCandidates(DrawingView& view)
{
    view.SolutionCount = 0;
    if (view.canvas) view.canvas->SetPenMode(PenMode::Copy);
}

// body is the element's current contents, passed by value; the slot is written only if the result
// is kept. When p lies on the segment, the end on the side away from q moves to p. For example,
// the line (0, 0) to (10, 0) with p = (4, 0) and q = (7, 1) gives d1 ≈ 3.16 and d2 = 1, so it
// becomes (4, 0) to (10, 0). When p lies beyond the line, the nearer end moves there: p = (14, 0)
// gives (0, 0) to (14, 0).
int TrimOrExtendLine(DrawingView& view, EntitySlot slot, double qx, double qy, double px, double py, EntityBody body)
{
    if (!ValidSlot(view, slot)) return 0;
    const int lineType = HeaderLineType(view.EntityHeaders[static_cast<std::size_t>(slot)]);
    double x1 = BodyDouble(body, 0), y1 = BodyDouble(body, 8), x2 = BodyDouble(body, 16), y2 = BodyDouble(body, 24);

    EraseFromScreen(view, slot); // what lay beneath it (the paper frame, other elements) shows again

    if (FootInsideSegment(x1, y1, x2, y2, px, py)) {
        const double d1 = SegmentPointDistance(x1, y1, px, py, qx, qy);
        const double d2 = SegmentPointDistance(px, py, x2, y2, qx, qy);
        if (d1 >= d2) {
            x1 = px;
            y1 = py;
        } else {
            x2 = px;
            y2 = py;
        }
    } else if (PointDistance(x1, y1, px, py) >= PointDistance(x2, y2, px, py)) {
        x2 = px;
        y2 = py;
    } else {
        x1 = px;
        y1 = py;
    }
    // A result shorter than GeometryTolerance is not stored, and the old line is drawn again.
    if (PointDistance(x1, y1, x2, y2) >= GeometryTolerance) {
        SetBodyDouble(body, 0, x1);
        SetBodyDouble(body, 8, y1);
        SetBodyDouble(body, 16, x2);
        SetBodyDouble(body, 24, y2);
        view.EntityBodies[static_cast<std::size_t>(slot)] = body;
    }
    const EntityBody& now = view.EntityBodies[static_cast<std::size_t>(slot)];
    if (view.canvas) view.canvas->SetPenMode(PenMode::Copy);
    SetLinePen(view, lineType, EntityColor(view, slot));
    // The answer is the redraw's shown state, 1 when some of the line is visible.
    return DrawLine(view, BodyDouble(now, 0), BodyDouble(now, 8), BodyDouble(now, 16), BodyDouble(now, 24));
}

// A circle is treated as the arc 0 to 2π and becomes an arc. When p lies on the arc, the part on
// q's side is kept. Otherwise the end nearer to r moves to p's angle, and on a tie the end moves.
int TrimOrExtendArc(DrawingView& view, EntitySlot slot, double qx, double qy, double rx, double ry, double px,
                    double py, EntityBody body)
{
    if (!ValidSlot(view, slot)) return 0;
    EntityHeader& header = view.EntityHeaders[static_cast<std::size_t>(slot)];
    const int lineType = HeaderLineType(header);
    const double cx = BodyDouble(body, 0), cy = BodyDouble(body, 8), r = BodyDouble(body, 16);
    double start = BodyDouble(body, 24), end = BodyDouble(body, 32);
    if (HeaderKind(header) == KindCircle) {
        start = 0.0;
        end = kTwoPi;
    }

    EraseFromScreen(view, slot); // what lay beneath it (the paper frame, other elements) shows again

    // The angle of p seen from the centre.
    double a = PseudoAngleToAngle(PseudoAngleOfDirection(cx, cy, px, py));
    if (PseudoAngleInArc(cx, cy, start, end, px, py)) {
        a = AngleFromStart(a, start); // within the arc's own turn
        const double before = ArcPointDistance(cx, cy, r, start, a, qx, qy);
        const double after = ArcPointDistance(cx, cy, r, a, end, qx, qy);
        // The part from start to a is kept when q is nearer to it; otherwise the part from a to
        // end is kept.
        if (before < after)
            end = a;
        else
            start = a;
    } else {
        const double toStart = PointDistance(rx, ry, cx + r * std::cos(start), cy + r * std::sin(start));
        const double toEnd = PointDistance(rx, ry, cx + r * std::cos(end), cy + r * std::sin(end));
        if (toEnd <= toStart)
            end = a;
        else
            start = a;
    }
    // The arc runs from start counter-clockwise to end: both within one turn of each other.
    NormalizeArcAngles(&start, &end);
    // A sweep that is too small is widened to a hundredth of a degree: backwards from an end at or
    // past a full turn, otherwise forwards from start.
    if (std::fabs(start - end) < GeometryTolerance) {
        constexpr double hundredthDegree = 0.01 * kDegreesToRadians;
        if (end >= kTwoPi)
            start = end - hundredthDegree;
        else
            end = start + hundredthDegree;
    }
    // Nothing is written then, so a circle stays a circle.
    if (!StoredArcAngles(&start, &end)) return DrawEntity(view, slot, EntityColor(view, slot)); // the element stays
    // The kind changes only after the angles have been accepted.
    SetHeaderKind(header, KindArc);
    SetBodyDouble(body, 24, start);
    SetBodyDouble(body, 32, end);
    view.EntityBodies[static_cast<std::size_t>(slot)] = body;

    if (view.canvas) view.canvas->SetPenMode(PenMode::Copy);
    SetLinePen(view, lineType, EntityColor(view, slot));
    // Drawn in copy mode with its line pen; the answer is the arc's shown state.
    return DrawArc(view, cx, cy, r, start, end);
}
