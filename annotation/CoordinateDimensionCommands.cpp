/*
 * Dimensions a series of points against a reference that is set once and kept for every later
 * point: a coordinate origin, or a horizontal or vertical base line. Both commands set the
 * reference in step 1 and then loop. Step 2 takes the dimensioned point into
 * DimensionCommandState; step 3 takes the placement, adds the dimension and returns to step 2
 * through AskCoordinatePoint or AskBaselinePoint. The origin or base-line values in
 * DimensionCommandState are left untouched by those steps, so each new point is measured from the
 * same reference.
 */
#include "annotation/CoordinateDimensionCommands.h"

#include "annotation/DimensionCommands.h"
#include "annotation/DimensionEntities.h"
#include "annotation/DimensionSteps.h"
#include "annotation/DimensionValues.h"
#include "engine/CommandSteps.h"
#include "core/Messages.h"
#include "core/Texts.h"
#include "model/Geometry.h"

#include <cmath>
#include <string>

namespace {

// Points of the commands: snapped to a picked element, or where typed or clicked.
inline constexpr std::int32_t PickPointElements = PickPoint | PickCircle | PickArc | PickSymbol | PickEllipse; // 0x3d

void AskCoordinatePoint(DrawingWindow& w)
{
    AskFor(w, "座標寸法要素を選択して下さい。", PickPointElements, InputCtrlClick);
    // Setting step 2 here lets both the origin step and each finished dimension return to the
    // point step with the origin kept.
    w.CommandStep = 2;
}

void AskBaselinePoint(DrawingWindow& w)
{
    AskFor(w, "累進寸法要素を選択して下さい。", PickSnapElements, InputCtrlClick);
    w.CommandStep = 2;
}

// The dimensioned point of step 2: a picked element's snap point or a Ctrl+click; a typed or
// right-clicked point beeps.
bool TakeDimensionedPoint(DrawingWindow& w, int event)
{
    DimensionCommandValues& values = DimensionCommandState();
    // Only a pick or an intersection snap is accepted here, so a plain point input never reaches
    // the stored point.
    if (event != EventPicked && event != EventIntersection) {
        Beep();
        return false;
    }
    // The input point is stored first; TakePoint may then overwrite it with the snapped point.
    values.pointX = w.InputX;
    values.pointY = w.InputY;
    TakePoint(w, event, values.pointX, values.pointY);
    return true;
}

} // namespace

void CoordinateDimensionCommand(DrawingWindow& w, int event)
{
    DimensionCommandValues& values = DimensionCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "寸法原点を入力して下さい。", PickPointElements, InputPoint);
        w.CommandStep = 1;
        return;
    case 1: {
        double x = w.InputX, y = w.InputY;
        if (!TakePoint(w, event, x, y)) break;
        values.originX = x;
        values.originY = y;
        AskCoordinatePoint(w);
        return;
    }
    case 2:
        if (!TakeDimensionedPoint(w, event)) return;
        AskPlacement(w);
        w.CommandStep = 3;
        return;
    case 3: {
        WorldPoint q;
        if (!TakePlacement(w, event, q)) return;
        const WorldPoint p{values.pointX, values.pointY};
        std::string tx = FormatDimensionValue(p.x - values.originX, false);
        std::string ty = FormatDimensionValue(p.y - values.originY, false);
        // Both texts as wide as the wider one, the shorter padded in front.
        const std::int32_t pad = AbsInt(static_cast<std::int32_t>(tx.size()) - static_cast<std::int32_t>(ty.size()));
        if (tx.size() < ty.size())
            tx = Blanks(pad) + tx;
        else
            ty = Blanks(pad) + ty;
        // A placement on the point itself is nudged 0.01 along x so that the two never coincide.
        if (PointDistance(p.x, p.y, q.x, q.y) < GeometryTolerance) q.x += 0.01;
        AddDimensionEntity(w, KindCoordinateDim, CoordinateDimensionBody(q, p),
                           {kCoordinateXPrefix + tx, kCoordinateYPrefix + ty});
        AskCoordinatePoint(w);
        return;
    }
    }
    Beep();
}

void BaselineDimensionCommand(DrawingWindow& w, int event)
{
    DimensionCommandValues& values = DimensionCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "累進基準直線を選択して下さい。", PickLine, 0);
        w.CommandStep = 1;
        return;
    case 1: {
        // Anything other than a picked line breaks to the beep and keeps step 1.
        if (event != EventPicked || PickedKind(w, w.PickedEntity) != KindLine) break;
        const EntityBody& line = w.EntityBodies[static_cast<std::size_t>(w.PickedEntity)];
        const double x1 = BodyDouble(line, 0), y1 = BodyDouble(line, 8);
        const double x2 = BodyDouble(line, 16), y2 = BodyDouble(line, 24);
        // A line within tolerance in both x and y counts as vertical.
        const bool vertical = std::fabs(x1 - x2) < GeometryTolerance;
        if (!vertical && std::fabs(y1 - y2) >= GeometryTolerance) {
            ShowWarning("基準直線が水平か垂直でない。");
            return;
        }
        values.baseLineMode = vertical ? 1 : 0;
        // baseValue is the x of a vertical line or the y of a horizontal one; baseLineMode records
        // which.
        values.baseValue = vertical ? x1 : y1;
        AskBaselinePoint(w);
        return;
    }
    case 2:
        if (!TakeDimensionedPoint(w, event)) return;
        AskPlacement(w);
        w.CommandStep = 3;
        return;
    case 3: {
        WorldPoint q;
        if (!TakePlacement(w, event, q)) return;
        const WorldPoint p{values.pointX, values.pointY};
        const bool vertical = values.baseLineMode == 1;
        // For a vertical base line at x = 10 and a point (25, 4), d is 15.
        const double d = std::fabs(values.baseValue - (vertical ? p.x : p.y));
        // The anchor takes the point's coordinate across the base line and the placement's
        // coordinate along it.
        const WorldPoint anchor = vertical ? WorldPoint{p.x, q.y} : WorldPoint{q.x, p.y};
        AddDimensionEntity(w, vertical ? KindLegacyDim23 : KindLegacyDim24, BaselineDimensionBody(anchor, p, d),
                           {FormatDimensionValue(d, true)});
        // Back to step 2 with the same base line.
        AskBaselinePoint(w);
        return;
    }
    }
    Beep();
}
