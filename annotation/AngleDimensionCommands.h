#pragma once
// The angle between two picked lines and the length of a picked arc, both as a kind-20 dimension:
// a dimension arc about the vertex (or the arc's centre) through the placement point, with radial
// extension lines. The angle text ends in "ﾟ" and is never scaled by OutputScale; the arc length
// begins with "弧" and is scaled like every length.
#include "engine/DrawingWindow.h"

void AngleDimensionCommand(DrawingWindow& window, int event);     // 0x0408
void ArcLengthDimensionCommand(DrawingWindow& window, int event); // 0x040F
