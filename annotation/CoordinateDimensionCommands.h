#pragma once
// Dimensions of a series of points against a reference kept until another command starts: the
// coordinates of each point from an origin (kind 21, the X and Y texts of equal width), or the
// distance of each point from a horizontal (kind 24) or vertical (kind 23) base line.
#include "engine/DrawingWindow.h"

void CoordinateDimensionCommand(DrawingWindow& window, int event); // 0x0409
void BaselineDimensionCommand(DrawingWindow& window, int event);   // 0x040A
