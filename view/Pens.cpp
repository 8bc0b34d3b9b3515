/*
 * Maps line-type numbers to canvas pens: types 1 to 4 and 6 get broken styles, type 5 a two-pixel
 * width, and every other value a solid one-pixel pen.
 */
#include "view/Pens.h"

#include "view/DrawingView.h"

PenStyle LineTypePenStyle(int lineType)
{
    switch (lineType) {
    case 1: return PenStyle::Dash;
    case 2: return PenStyle::Dot;
    case 3: return PenStyle::DashDot;
    case 4: return PenStyle::DashDotDot;
    case 6: return PenStyle::Dot;
    default: return PenStyle::Solid;
    }
}

int LineTypePenWidth(int lineType) { return lineType == 5 ? 2 : 1; }

void SetLinePen(DrawingView& view, int lineType, Rgb colour)
{
    if (view.canvas) view.canvas->SetPen(colour, LineTypePenStyle(lineType), LineTypePenWidth(lineType));
}
