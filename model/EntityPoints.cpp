/*
 * Moves every point of a body by adding (dx, dy) through MapEntityPoints.
 */
#include "model/EntityPoints.h"

void TranslateEntityBody(EntityHeader header, EntityBody& body, double dx, double dy)
{
    MapEntityPoints(header, body, [&](double& x, double& y) {
        x += dx;
        y += dy;
    });
}
