#pragma once
// Automatic dimensions: every point and symbol of the current page inside a window is dimensioned
// by its coordinates relative to an origin, with leader dimensions (kind 22) out to the window's
// edges. The points are handled per quadrant around the origin; each distinct |x| gets one
// dimension up or down, each distinct |y| one to the right or left; the value texts are the
// signed coordinates, right-aligned to one common width, stepped apart so that they never overlap.
// All the dimensions of one run are one undo group.
#include "engine/DrawingWindow.h"
#include "view/Transforms.h" // WorldPoint

#include <string>
#include <vector>

// 0x040B: the origin, then the two corners of the window (a rubber box follows the second).
void AutoDimensionCommand(DrawingWindow& window, int event);

// An origin-relative point of a quadrant list, as the lists keep it (floats).
struct AutoDimensionPoint {
    float x = 0, y = 0;
};
inline constexpr std::size_t kAutoDimensionListLimit = 100; // entries of one quadrant list

// Leader directions (the kind-22 header's line-type bits).
enum AutoDimensionDirection : int { LeaderRight = 0, LeaderUp = 1, LeaderLeft = 2, LeaderDown = 3 };

// From one quadrant list: the X list, one entry per distinct |x| (a difference of 0.00005 or more)
// in ascending order, carrying the smallest |y| of the points with that |x|; the Y list the same
// with x and y exchanged. Both lists hold magnitudes.
void SortAutoDimensionPoints(const std::vector<AutoDimensionPoint>& quadrant, std::vector<AutoDimensionPoint>& yList,
                             std::vector<AutoDimensionPoint>& xList);

// The value text of v without trimming, blanks in front up to the common width.
std::string PadAutoDimensionText(double value);
// The common width becomes the widest of itself and the untrimmed texts of x and y.
void WidenAutoDimensionText(double x, double y);

// Adds one kind-22 dimension (anchor, bend and point origin-relative; the origin is the command's):
// the text of length × 3.2, the value, the direction in the header; drawn at once. The new slot,
// or -1 (after the data-limit message) when the table is full. No undo record.
EntitySlot AddAutoDimension(DrawingWindow& window, int direction, const std::string& text, double value,
                            AutoDimensionPoint anchor, AutoDimensionPoint bend, AutoDimensionPoint point);
