#pragma once
// The two elements picked by the linear dimension commands (horizontal, vertical, distance) and
// by the angle dimension; the distance measurement fills and reads the same record with the same
// meanings. There is one record for the program (DimensionPickState).
//
// An element is a picked entity (its kind and a copy of its body) or a bare point: kind 0 with
// the point in the body's first two doubles, as a Ctrl+click intersection gives it, or as a
// command reduces an element to one of its points.
#include "engine/DrawingWindow.h"
#include "model/DrawingModel.h"

#include <array>
#include <cstdint>

struct DimensionElement {
    std::uint8_t kind = 0;         // EntityKind of the picked entity; 0 for a bare point
    double pickX = 0, pickY = 0;   // InputX, InputY at the pick
    EntityBody body{};             // copy of the picked body; a bare point's x, y at 0 and 8
    std::uint8_t shift = 0;        // 1 when Shift was held at the pick
};

struct DimensionPick {
    std::array<DimensionElement, 2> element{}; // elements 1 and 2
    EntitySlot entity1 = -1;                    // entity of element 1 (-1: a bare point), refuses a second pick of it
};
DimensionPick& DimensionPickState();

// Records element n (1 or 2) from the event being delivered: event 2 (a pick) takes the picked
// entity's kind and body, the pick point and the window's Shift state; event 3 (Ctrl+click) makes
// a bare point at (InputX, InputY). For element 1 the entity index is kept as well (-1 for event
// 3). Any other event, or a pick without a valid entity, records nothing and gives false.
bool RecordDimensionPick(DrawingWindow& window, int n, int event);

// The element becomes the bare point (x, y); its pick point and Shift state stay.
void MakeBarePoint(DimensionElement& element, double x, double y);
