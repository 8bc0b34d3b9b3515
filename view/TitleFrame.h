#pragma once
// The paper frame and the title frame of a page as the screen shows them. The title-frame file
// itself (*.WK4, both layouts) is read through model/TitleFrameFile.h.
#include "model/DrawingModel.h"
#include "platform/base/Canvas.h"

class DrawingView;

// Paper width and height in millimetres of paper kind 0 (A0) .. 4 (A4); portrait exchanges them.
// Any other kind is taken as A4.
struct PaperExtent {
    double width = 0, height = 0;
};
PaperExtent PaperSizeOf(int paper, bool portrait);

// Draws the current page's paper frame (a dotted rectangle of the paper size divided by the
// drawing scale, from the page origin) and then its title frame, in copy mode and in colour. A
// figure at (x, y) of the file is drawn at (x, y) / drawing scale + page origin; a note's height
// is divided by both scales (the text drawer multiplies it by the dimension scale again). A
// missing or foreign file leaves the paper frame only.
void DrawTitleFrame(DrawingView& view, Rgb colour);
