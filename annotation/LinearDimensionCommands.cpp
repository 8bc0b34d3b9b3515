// The horizontal and vertical dimensions: one step machine that measures along x (horizontal)
// or along y (vertical). The vertical command runs it with x and y exchanged, so that "along"
// is always the first coordinate of the exchanged points.
#include "annotation/LinearDimensionCommands.h"

#include "annotation/DimensionEntities.h"
#include "annotation/DimensionSteps.h"
#include "annotation/DimensionValues.h"
#include "engine/CommandSteps.h"
#include "core/Messages.h"
#include "model/Geometry.h"

#include <cmath>

namespace {

// The exchange of x and y of the vertical command (a no-op for the horizontal one).
struct Axes {
    bool vertical;
    WorldPoint operator()(WorldPoint p) const { return vertical ? WorldPoint{p.y, p.x} : p; }
};

// The measured point of an element, in exchanged coordinates: a point-like element's point; on a
// line (across the measuring direction) the height of the placement point when that lies beside
// the line, else the line's end nearer in height; a circle's extreme nearer to where it was
// picked, at the height of its centre.
WorldPoint MeasuredPoint(const DimensionElement& e, WorldPoint q, Axes ax)
{
    if (e.kind == KindLine) {
        const WorldPoint a = ax(LineStart(e)), b = ax(LineEnd(e));
        const double y = FootInsideSegment(a.x, a.y, b.x, b.y, q.x, q.y) ? q.y : NearerValue(b.y, a.y, q.y);
        return {a.x, y};
    }
    if (IsCircleLike(e.kind)) {
        const WorldPoint c = ax(FirstPoint(e));
        const double r = ElementRadius(e);
        return {NearerValue(c.x + r, c.x - r, ax(PickedAt(e)).x), c.y};
    }
    return ax(FirstPoint(e));
}

void LinearDimensionStep(DrawingWindow& w, int event, Axes ax)
{
    DimensionPick& pick = DimensionPickState();
    DimensionElement& e1 = pick.element[0];
    DimensionElement& e2 = pick.element[1];
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "寸法要素１を選択して下さい。", PickSnapElements, InputCtrlClick);
        w.CommandStep = 1;
        return;
    case 1:
        if (!TakeDimensionElement(w, 1, event)) return;
        if (e1.kind == KindLine) {
            const WorldPoint a = ax(LineStart(e1)), b = ax(LineEnd(e1));
            if (std::fabs(a.y - b.y) < GeometryTolerance) {
                // A line along the measuring direction: its own length.
                const WorldPoint start = LineStart(e1), end = LineEnd(e1);
                e2 = e1;
                MakeBarePoint(e1, start.x, start.y);
                MakeBarePoint(e2, end.x, end.y);
                AskPlacement(w);
                w.CommandStep = 3;
                return;
            }
        }
        SetPrompt(w, "寸法要素２を選択して下さい。");
        w.CommandStep = 2;
        return;
    case 2:
        if (!TakeDimensionElement(w, 2, event)) return;
        AskPlacement(w);
        w.CommandStep = 3;
        return;
    case 3: {
        WorldPoint placement;
        if (!TakePlacement(w, event, placement)) return;
        const WorldPoint q = ax(placement);
        // Lines that do not stand across the measuring direction count by their end nearer to
        // the pick; circles and arcs picked with Shift by their centre.
        for (DimensionElement* e : {&e1, &e2}) {
            if (e->kind != KindLine) continue;
            const WorldPoint a = LineStart(*e), b = LineEnd(*e);
            if (std::fabs(ax(a).x - ax(b).x) > GeometryTolerance) {
                double x = 0, y = 0;
                NearerPoint(a.x, a.y, b.x, b.y, e->pickX, e->pickY, &x, &y);
                MakeBarePoint(*e, x, y);
            }
        }
        for (DimensionElement* e : {&e1, &e2}) {
            if (IsCircleLike(e->kind) && e->shift) {
                const WorldPoint c = FirstPoint(*e);
                MakeBarePoint(*e, c.x, c.y);
            }
        }
        WorldPoint p1 = MeasuredPoint(e1, q, ax), p2 = MeasuredPoint(e2, q, ax);
        if (e1.kind == KindLine && IsPointLike(e2.kind)) std::swap(p1, p2);
        if (std::fabs(p1.x - p2.x) > GeometryTolerance) {
            const double value = std::fabs(p2.x - p1.x);
            const EntityBody body = LinearDimensionBody(placement, ax(p1), ax(p2), ax(WorldPoint{0, 1}), value);
            AddDimensionEntity(w, KindLinearDim, body, {FormatDimensionValue(value, true)});
        } else {
            ShowWarning(kNoDistanceMessage);
        }
        Restart(w);
        return;
    }
    }
    Beep();
}

} // namespace

void HorizontalDimensionCommand(DrawingWindow& w, int event) { LinearDimensionStep(w, event, Axes{false}); }

void VerticalDimensionCommand(DrawingWindow& w, int event) { LinearDimensionStep(w, event, Axes{true}); }
