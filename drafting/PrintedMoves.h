#pragma once
// The moves of a compensated program as the control reads them once their numbers are printed.
#include "cam/NcWords.h"
#include "drafting/ContourList.h"
#include "engine/DrawingWindow.h"

#include <span>
#include <vector>

// The first and last of a list of moves that are written with the tool beside them.
struct MoveSpan {
    int first = 0, last = -1;
};

// Where the control reads a point once it is printed.
WorldPoint PrintedPoint(DrawingWindow& w, WorldPoint p);

// The moves as the control reads them once printed, block by block as the NC words write them
// (ArcPrintedMotions): each from where the move before ended as printed (an arc whose joint was
// moved onto the element before starts off its circle there), every end at its printed place, an
// arc about the centre its printed words give (its pieces one after another where it is written in
// pieces; a line where it is too small for arc words). The moves of `withTool` are written with
// `tool` beside them, the others without. `of` gets the move each printed one belongs to;
// `interfering` the first move of `withTool` no printed form of which keeps the tool clear of the
// next element (CompensatedArcInterferes), or -1. The direction of a move a hair long may turn by
// far more than a corner as printed.
std::vector<ContourRecord> PrintedMoves(DrawingWindow& w, std::span<const ContourRecord> moves, MoveSpan withTool,
                                        CompensatedTool tool, std::vector<int>& of, int& interfering);
