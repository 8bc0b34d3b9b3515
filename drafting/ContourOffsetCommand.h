#pragma once
// The contour offset command (tool group 7, button Move12): a traced closed contour is offset to
// the side on which its element was picked, and the offset outline is added as lines and arcs. The
// offset is that of the region the contour bounds (OutlineRegion.h): grown by the distance when
// the pick lay outside, shrunk when inside; every loop of it is added (an inward offset may fall
// apart into several, an outward one close round a hole).
#include "engine/DrawingWindow.h"

// The command's working values: one set for the program.
struct ContourOffsetValues {
    double lastDistance = 10.0; // offered as the repeat value
};
ContourOffsetValues& ContourOffsetState();

void ContourOffsetCommand(DrawingWindow& window, int event); // 0x070b

void RegisterContourOffsetCommands();
