#pragma once
// The linear dimensions (kind 16): the horizontal and vertical distance between two picked
// elements or the length of one horizontal or vertical line, and the true distance between two
// elements. Elements are points, lines, circles, arcs, symbols and ellipses, or Ctrl+click
// intersections; a circle or arc picked with Shift held counts by its centre.
#include "engine/DrawingWindow.h"

void HorizontalDimensionCommand(DrawingWindow& window, int event); // 0x0400
void VerticalDimensionCommand(DrawingWindow& window, int event);   // 0x0401
void DistanceDimensionCommand(DrawingWindow& window, int event);   // 0x0402
