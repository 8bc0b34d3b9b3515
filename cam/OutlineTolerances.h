#pragma once
// The lengths below which the CAM operations take records of a traced outline as nothing.

// Records shorter than this (mm) are folded into a neighbour.
inline constexpr double kTinyRecordLength = 0.01;
// Records of an outline that come this close (mm) touch.
inline constexpr double kTouchDistance = 0.0005;
