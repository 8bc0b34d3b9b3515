#pragma once
// Dimensions of single elements: a line as a 45° chamfer (kind 17), a circle or arc by its radius
// (kind 18) or diameter (kind 19); and the two changes of radius dimensions: the extended form for
// small radii (header bit 30) and the shortened extension line.
#include "engine/DrawingWindow.h"

void ChamferDimensionCommand(DrawingWindow& window, int event);     // 0x0403
void RadiusDimensionCommand(DrawingWindow& window, int event);      // 0x0404
void SmallRadiusDimensionCommand(DrawingWindow& window, int event); // 0x0405
void ShortenRadiusLeaderCommand(DrawingWindow& window, int event);  // 0x0406
void DiameterDimensionCommand(DrawingWindow& window, int event);    // 0x0407
