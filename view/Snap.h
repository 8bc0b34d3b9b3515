#pragma once
// The characteristic point of a picked element.
class DrawingView;

// For PickedEntity: a point itself; a line's end nearer (InputX, InputY) (a tie takes the end
// point), with Shift held its midpoint; a circle's centre; an arc's end nearer (InputX, InputY) (a
// tie takes the start point), with Shift held its centre; a symbol's insertion point; an
// ellipse's centre. Other kinds (and no valid pick) leave x and y unchanged. Shift is read at the
// moment of the call: the state carried by the click being delivered (DrawingView::ShiftHeld).
void EntitySnapPoint(DrawingView& view, double& x, double& y);
