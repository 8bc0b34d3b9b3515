/*
 * Moves (x, y) onto the characteristic point of the picked element, chosen by the element's kind,
 * reading its body as doubles. Other kinds and an invalid pick leave the point as it is.
 */
#include "view/Snap.h"

#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "view/DrawingView.h"

#include <cmath>

void EntitySnapPoint(DrawingView& view, double& x, double& y)
{
    const EntitySlot slot = view.PickedEntity;
    if (!ValidSlot(view, slot)) return;
    const EntityHeader h = view.EntityHeaders[static_cast<std::size_t>(slot)];
    const EntityBody& b = view.EntityBodies[static_cast<std::size_t>(slot)];
    const bool shift = view.ShiftHeld;
    switch (HeaderKind(h)) {
    case KindPoint:
    case KindCircle:
    case KindSymbol:
    case KindEllipse:
        // Point, circle, symbol and ellipse all keep their reference point as the first two
        // doubles of the body.
        x = BodyDouble(b, 0);
        y = BodyDouble(b, 8);
        break;
    case KindLine: {
        const double x1 = BodyDouble(b, 0), y1 = BodyDouble(b, 8), x2 = BodyDouble(b, 16), y2 = BodyDouble(b, 24);
        if (shift) {
            x = (x1 + x2) / 2.0;
            y = (y1 + y2) / 2.0;
        } else {
            // The start point is passed first, so a tie takes the end point.
            NearerPoint(x1, y1, x2, y2, view.InputX, view.InputY, &x, &y);
        }
        break;
    }
    case KindArc: {
        const double cx = BodyDouble(b, 0), cy = BodyDouble(b, 8), r = BodyDouble(b, 16);
        if (shift) {
            x = cx;
            y = cy;
        } else {
            // The angles are in radians for std::cos and std::sin: centre (0,0), radius 2 and
            // start 0 give the point (2,0).
            const double start = BodyDouble(b, 24), end = BodyDouble(b, 32);
            // The end point first, so that a tie takes the start point.
            NearerPoint(cx + r * std::cos(end), cy + r * std::sin(end), cx + r * std::cos(start),
                        cy + r * std::sin(start), view.InputX, view.InputY, &x, &y);
        }
        break;
    }
    default:
        break;
    }
}
