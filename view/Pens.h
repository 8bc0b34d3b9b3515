#pragma once
// The canvas pen of each line type: solid, dashed, dotted, chain, double chain, thick and
// construction lines.
#include "platform/base/Canvas.h"

class DrawingView;

// The pen style and width of a line type (0..6; any other value draws as solid).
PenStyle LineTypePenStyle(int lineType);
int LineTypePenWidth(int lineType);

// Sets the canvas pen's style and width from the line type and its colour; the pen mode stays.
void SetLinePen(DrawingView& view, int lineType, Rgb colour);
