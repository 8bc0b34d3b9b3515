#pragma once
// Dimensions (kinds 16-24) and notes, leaders, arrows and balloons (kinds 32-37) in the plot
// file: the shared dimension geometry (view/DimensionDrawers.h) drawn through the plot
// primitives. Strokes take the DefPenDim pen and line type 0, texts the DefPenText pen (a note
// its own pen when it has one); no reference marks.
#include "model/DrawingModel.h"

class DrawingView;

void PlotDimensionOrNote(const DrawingView& window, EntityHeader header, const EntityBody& body);
