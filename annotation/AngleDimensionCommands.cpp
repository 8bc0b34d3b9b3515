#include "annotation/AngleDimensionCommands.h"

#include "annotation/DimensionCommands.h"
#include "annotation/DimensionEntities.h"
#include "annotation/DimensionSteps.h"
#include "annotation/DimensionValues.h"
#include "engine/CommandSteps.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"

#include <cmath>

namespace {

// The direction of the line's ray from the vertex v on the side where it was picked, in
// [0, 2π): the line's own direction, turned round when the pick lies behind the vertex. It is
// taken from the direction alone, so a line of any length gives its angle unsnapped.
double RayAngle(const DimensionElement& line, WorldPoint v)
{
    const WorldPoint a = LineStart(line), b = LineEnd(line);
    double dx = b.x - a.x, dy = b.y - a.y;
    if (dx * (line.pickX - v.x) + dy * (line.pickY - v.y) < 0) {
        dx = -dx;
        dy = -dy;
    }
    const double angle = std::atan2(dy, dx);
    return angle < 0 ? angle + kTwoPi : angle;
}

// Where the radial extension line along angle begins for a dimension arc of radius r: at the arc
// when the arc meets the line itself, else at the line's end nearer to the pick.
double ExtensionStart(const DimensionElement& line, WorldPoint v, double angle, double r)
{
    const WorldPoint a = LineStart(line), b = LineEnd(line);
    const double ex = v.x + r * std::cos(angle), ey = v.y + r * std::sin(angle);
    if (FootInsideSegment(a.x, a.y, b.x, b.y, ex, ey)) return r;
    WorldPoint end;
    NearerPoint(a.x, a.y, b.x, b.y, line.pickX, line.pickY, &end.x, &end.y);
    return PointDistance(v.x, v.y, end.x, end.y);
}

} // namespace

void AngleDimensionCommand(DrawingWindow& w, int event)
{
    DimensionPick& pick = DimensionPickState();
    DimensionCommandValues& values = DimensionCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "角度寸法直線１を選択して下さい。", PickLine, 0);
        w.CommandStep = 1;
        return;
    case 1:
        if (event == EventStart || event == EventFreePoint) return;
        if (event != EventPicked || !RecordDimensionPick(w, 1, event)) break;
        SetPrompt(w, "角度寸法直線２を選択して下さい。");
        w.CommandStep = 2;
        return;
    case 2: {
        if (event == EventStart || event == EventFreePoint) return;
        if (event != EventPicked || !ValidSlot(w, w.PickedEntity)) break;
        if (w.PickedEntity == pick.entity1) {
            ShowWarning(kOtherElementMessage);
            return;
        }
        RecordDimensionPick(w, 2, event);
        const WorldPoint a1 = LineStart(pick.element[0]), b1 = LineEnd(pick.element[0]);
        const WorldPoint a2 = LineStart(pick.element[1]), b2 = LineEnd(pick.element[1]);
        if (!IntersectLineLine(a1.x, a1.y, b1.x, b1.y, a2.x, a2.y, b2.x, b2.y, &values.vertexX, &values.vertexY)) {
            ShowWarning("直線１と直線２は同じか平行です。");
            return;
        }
        AskPlacement(w);
        w.CommandStep = 3;
        return;
    }
    case 3: {
        WorldPoint q;
        if (!TakePlacement(w, event, q)) return;
        const WorldPoint v{values.vertexX, values.vertexY};
        double t1 = RayAngle(pick.element[0], v);
        const double t2 = RayAngle(pick.element[1], v);
        // Counter-clockwise from ray 1 to ray 2.
        if (t1 > t2) t1 -= kTwoPi;
        const double value = std::fabs(RadiansToDegrees(t2 - t1));
        const double r = PointDistance(v.x, v.y, q.x, q.y);
        const double e1 = ExtensionStart(pick.element[0], v, t1, r);
        const double e2 = ExtensionStart(pick.element[1], v, t2, r);
        const std::string text = FormatDimensionValue(value / Settings().OutputScale, true) + kDegreeSuffix;
        AddDimensionEntity(w, KindAngleDim, AngleDimensionBody(q, v, t1, t2, e1, e2, value), {text});
        Restart(w);
        return;
    }
    }
    Beep();
}

void ArcLengthDimensionCommand(DrawingWindow& w, int event)
{
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "円弧を選択して下さい。", PickArc, 0);
        w.CommandStep = 1;
        return;
    case 1:
        if (event == EventStart || event == EventFreePoint) return;
        if (event != EventPicked || !RecordDimensionPick(w, 1, event)) break;
        AskPlacement(w);
        w.CommandStep = 2;
        return;
    case 2: {
        WorldPoint q;
        if (!TakePlacement(w, event, q)) return;
        const DimensionElement& arc = DimensionPickState().element[0];
        const WorldPoint c = FirstPoint(arc);
        const double r = ElementRadius(arc);
        const double s = BodyDouble(arc.body, 24), e = BodyDouble(arc.body, 32);
        const double value = RadiansToDegrees(std::fabs(e - s)) * (r * kPi * (1.0 / 180.0));
        const std::string text = kArcLengthPrefix + FormatDimensionValue(value, true);
        AddDimensionEntity(w, KindAngleDim, AngleDimensionBody(q, c, s, e, r, r, value), {text});
        Restart(w);
        return;
    }
    }
    Beep();
}
