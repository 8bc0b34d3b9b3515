#pragma once
// The points of an element body, kind by kind: the one table that moving, rotating, mirroring and
// scaling an element and the temporary store's relative points all walk. A point of a double
// body (kinds 0-5) is changed in double precision; a point of a float body (curves, hatching,
// dimensions, notes) is read as a double and stored back rounded to single precision.
//
// Points by kind (body offsets): 0 point, 2 circle, 3 arc, 4 symbol, 5 ellipse: (0, 8); 1 line:
// (0, 8), (16, 24); 6 curve slot: as many as the header's count, x at 4i, y at 32 + 4i; 7 hatch
// slot: as many segments as the count, (4i, 16 + 4i) and (32 + 4i, 48 + 4i); 16, 17, 22, 23, 24:
// three float points (0, 4), (8, 12), (16, 20); 18-21, 33 and 37: two; 32 note: one; 34-36
// arrows: four. Angles, radii, lengths, measured values and texts are not points.
#include "model/DrawingModel.h"
#include "model/EntityStore.h"

namespace entity_points_detail {

template <typename Map>
void MapDouble(EntityBody& b, int at, Map& map)
{
    double x = BodyDouble(b, at), y = BodyDouble(b, at + 8);
    map(x, y);
    SetBodyDouble(b, at, x);
    SetBodyDouble(b, at + 8, y);
}

template <typename Map>
void MapFloat(EntityBody& b, int atX, int atY, Map& map)
{
    double x = BodyFloat(b, atX), y = BodyFloat(b, atY);
    map(x, y);
    SetBodyFloat(b, atX, static_cast<float>(x));
    SetBodyFloat(b, atY, static_cast<float>(y));
}

// Float points stored one after the other: x at 8i, y at 8i + 4.
template <typename Map>
void MapFloats(EntityBody& b, int count, Map& map)
{
    for (int i = 0; i < count; ++i) MapFloat(b, 8 * i, 8 * i + 4, map);
}

} // namespace entity_points_detail

// Calls map(x, y) (both double&, changed in place) for every point of the body, by the header's
// kind; kinds without points are left as they are.
template <typename Map>
void MapEntityPoints(EntityHeader header, EntityBody& b, Map&& map)
{
    using namespace entity_points_detail;
    switch (HeaderKind(header)) {
    case KindPoint:
    case KindCircle:
    case KindArc:
    case KindSymbol:
    case KindEllipse: MapDouble(b, 0, map); break;
    case KindLine:
        MapDouble(b, 0, map);
        MapDouble(b, 16, map);
        break;
    case KindCurve:
        for (int i = 0; i < SlotItemCount(header); ++i) MapFloat(b, 4 * i, 32 + 4 * i, map);
        break;
    case KindHatch:
        for (int i = 0; i < SlotItemCount(header); ++i) {
            MapFloat(b, 4 * i, 16 + 4 * i, map);
            MapFloat(b, 32 + 4 * i, 48 + 4 * i, map);
        }
        break;
    case KindLinearDim:
    case KindChamferDim:
    case KindLegacyDim22:
    case KindLegacyDim23:
    case KindLegacyDim24: MapFloats(b, 3, map); break;
    case KindRadiusDim:
    case KindDiameterDim:
    case KindAngleDim:
    case KindCoordinateDim:
    case KindLeaderNote:
    case KindBalloon: MapFloats(b, 2, map); break;
    case KindNote: MapFloats(b, 1, map); break;
    case KindArrow1:
    case KindArrow2:
    case KindArrow3: MapFloats(b, 4, map); break;
    default: break;
    }
}

// Moves the points of one slot's body by (dx, dy), by its kind.
void TranslateEntityBody(EntityHeader header, EntityBody& body, double dx, double dy);
