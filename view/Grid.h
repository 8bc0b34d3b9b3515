#pragma once
// The grid of dots behind the drawing.
class DrawingView;

// Draws a one-pixel dot at every grid point in the view, in white on a dark screen and black on a
// light one; nothing when the dots would be less than 3 pixels apart.
void DrawGrid(DrawingView& view);
