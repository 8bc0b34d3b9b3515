#pragma once
// How the control runs a compensated program once its numbers are printed.
#include "cam/NcWords.h"
#include "cam/CompensatedToolPath.h"
#include "drafting/ContourList.h"
#include "engine/DrawingWindow.h"

#include <span>
#include <vector>

// The first and last of a list of moves that are written with the tool beside them (none by
// default).
struct MoveSpan {
    int first = 0, last = -1;
};

// The arc of an arc record travelled from `from` to its travel end, as the NC words take it.
NcArcMove RecordArcMove(const ContourRecord& record, WorldPoint from);
// The first arc of the moves (each from the end of the one before, the first from `from`) no printed
// form of which keeps `tool` out of the element after it (CompensatedArcInterferes), or -1.
int FirstInterferingArc(DrawingWindow& w, std::span<const ContourRecord> moves, WorldPoint from, CompensatedTool tool);

// The moves as the control reads them once printed without compensation, each from where the one
// before ended as printed: the tool centre's own path. `of` gets the move each printed one belongs
// to (an arc may print as several arcs, or as a line).
std::vector<ContourRecord> PrintedPath(DrawingWindow& w, std::span<const ContourRecord> moves, std::vector<int>& of);

// The control's run of the moves from A and back there, as printed; its fault and its path's moves
// are given by the programmed moves their printed blocks were written for (its starts and ends stay
// those of the printed blocks). An arc of `outline` no printed form of which keeps the tool out of
// the next element (CompensatedArcInterferes) stops it there, and sets `interferes`; one that the
// tool runs round further than written by more than a half turn (set onto it past its end at a joint
// the control runs straight through) stops it there too (ControlFault::ArcEndsAsOne).
ControlRun PrintedRun(DrawingWindow& w, WorldPoint a, std::span<const ContourRecord> moves, MoveSpan outline,
                      bool toolLeft, double r, bool& interferes);
