#pragma once
// The closed contour operation (command 0x0900, the first command of every wire-cut job): the user
// picks an element of a closed chain and enters the approach point P (the wire's start hole); the
// contour tracer collects the chain; the contour is rebuilt to start and end at the entry point F
// on the picked element, with an uncut stop piece of StopLength before F and an over-cut past it;
// then the NC text: positioning to P, block B, the compensated lead-in to F, block C, the contour
// (block D before its last piece), block E, the way back to P and block F. With ParmDivOut a
// cut-off program cuts the stop piece backwards (CutOffProgram.h); a job for whose stop length no
// cut-off program the control can follow is found is refused. A picked circle is cut as a circle
// (CircleOperations.h).
#include "cam/CamPrompts.h"

class DrawingWindow;

void WireClosedContourCommand(DrawingWindow& window, int event);

// Rebuilds the traced closed contour (record 0 the picked element) so that it starts at the entry
// point F, the foot of A on the picked line or the point of the picked arc in the direction of A
// (its middle when A is the centre), runs round and ends with the stop piece back to F and past it
// by the over-cut `overCut` (mm), which ends with the picked element at the latest. False, with the
// list as it was, when the one or two records it appends do not fit into the list.
// The command cuts the post's over-cut as far as the wire fits: where the wire at its end, or on its
// way back from there, would come nearer the outline than its offset (a die entered just before a
// corner), the over-cut is cut shorter, down to none; the approach point is refused only where the
// wire cannot come in and go back without an over-cut either.
bool PrepareClosedContour(DrawingWindow& window, double ax, double ay, double& fx, double& fy, double overCut);
// The operation into the main program; returns the length of the contour's records (lead-in and
// lead-out not counted). With ParmEsc the last record stays uncut.
double WriteClosedContourNc(DrawingWindow& window, double px, double py, double fx, double fy);
