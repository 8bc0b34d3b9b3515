#pragma once
// What a control's cutter compensation takes for a corner, shared by the NC words and the model of
// the control's tool-centre path.

// Joints whose direction changes by less than this (radians) the control passes straight through:
// it neither rounds them nor moves the held move's end, and the next move starts where that one
// ended (an arc so starts off its own radius and draws a spiral to its end).
inline constexpr double kControlCornerTolerance = 0.05;
