/*
 * Tests whether a point can serve as the approach point on a line, circle or arc, reading the
 * geometry as doubles at offsets 0, 8 and 16 of the body (the arc's range bounds at 24 and 32). An
 * invalid slot or any other kind gives 0.
 */
#include "cam/ApproachPoints.h"

#include "engine/DrawingWindow.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"

#include <cmath>

namespace {

enum class Centre { Accepted, Refused };

// The two callers differ only in how a point at an arc's centre is treated. The centre check comes
// before the range test because the centre has no direction.
int Test(const DrawingWindow& w, EntitySlot entity, double x, double y, Centre centre)
{
    if (!ValidSlot(w, entity)) return 0;
    const EntityBody& b = w.EntityBodies[static_cast<std::size_t>(entity)];
    const double g1 = BodyDouble(b, 0), g2 = BodyDouble(b, 8), g3 = BodyDouble(b, 16);
    switch (HeaderKind(w.EntityHeaders[static_cast<std::size_t>(entity)])) {
    case KindLine: return FootInsideSegment(g1, g2, g3, BodyDouble(b, 24), x, y) == 1 ? 1 : 0;
    case KindCircle: return std::fabs(PointDistance(g1, g2, x, y) - g3) > GeometryTolerance ? 1 : 0;
    case KindArc:
        if (PointDistance(g1, g2, x, y) < GeometryTolerance) return centre == Centre::Accepted ? 1 : 0;
        return PseudoAngleInArc(g1, g2, BodyDouble(b, 24), BodyDouble(b, 32), x, y);
    default: return 0;
    }
}

} // namespace

int IsValidApproachPoint(DrawingWindow& w, EntitySlot entity, double x, double y)
{
    return Test(w, entity, x, y, Centre::Accepted);
}

int IsPointOnEntity(DrawingWindow& w, EntitySlot entity, double x, double y)
{
    return Test(w, entity, x, y, Centre::Refused);
}

int ResolveApproachPoint(DrawingWindow& w, EntitySlot entity, double x, double y, double& substituteX,
                         double& substituteY)
{
    if (Test(w, entity, x, y, Centre::Accepted) == 1) return 1;
    if (!ValidSlot(w, entity) || HeaderKind(w.EntityHeaders[static_cast<std::size_t>(entity)]) != KindArc) return 0;
    const EntityBody& b = w.EntityBodies[static_cast<std::size_t>(entity)];
    const double cx = BodyDouble(b, 0), cy = BodyDouble(b, 8), r = BodyDouble(b, 16);
    // Adding half a turn to both bounds tests the arc's opposite range. For example, centre (0,0),
    // radius 4 and point (-3,0) give the unit direction (1,0), so the substitute is (2,0), inside
    // the arc itself.
    if (PseudoAngleInArc(cx, cy, BodyDouble(b, 24) + kPi, BodyDouble(b, 32) + kPi, x, y) != 1) return 0;
    double ux = 0, uy = 0;
    UnitDirection(x, y, cx, cy, &ux, &uy);
    substituteX = cx + r / 2 * ux;
    substituteY = cy + r / 2 * uy;
    return -1;
}
