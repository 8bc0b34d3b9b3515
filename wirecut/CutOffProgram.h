#pragma once
// The cut-off program of a closed outline or a circle: the stop piece, which the main program cuts
// last (or, with the ESC path, leaves standing), cut backwards from the entry point F to its start
// S with the compensation on the other side, so that the wire stays where the main program had it.
//
// Under compensation the control sets the end of the way in back along the first move to where the
// wire, beside both, meets it; a stop piece shorter than that setback the control cannot run. The
// cut-off program then comes in at a point Q ahead of F on what the main program has already cut
// and runs back from Q over F to S: in the cut already made up to F, then through the stop piece.
// Where P lies too near the outline for a straight way in to reach Q (a small punch, a corner just
// ahead), the way in turns at a corner about as far out as P and comes square onto Q.
// The main program's wire begins beside the outline a little past F where the entry lies on an arc
// (where its way in meets the wire's circle), and the cut-off program's, entering at F, as far
// before it: the cut-off program then comes in far enough ahead that its wire starts back from
// where the main program's began at least, so that the main program up to its stop piece (all of
// it with the ESC path) and the cut-off program together cut the whole outline.
#include "drafting/ContourList.h"
#include "view/Transforms.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

class DrawingWindow;

struct CutOffPlan {
    WorldPoint entry;                  // Q, where the way in from P meets the outline
    std::optional<WorldPoint> corner;  // where the way in turns to come square onto Q, if it does
    std::vector<ContourRecord> pieces; // from Q back to S, each from the end of the one before
};

// What the cut-off program is planned from.
struct CutOffJob {
    WorldPoint p; // the approach point
    // The outline as the wire runs it, from S on: first the stop piece S to F, then on from F round
    // the outline (as far as the program may come in ahead of F).
    std::span<const ContourRecord> fromStop;
    // The outline as drawn, which the wire keeps its offset from.
    std::span<const ContourRecord> outline;
    // The other drawn elements the ways in and back keep clear of (WireKeepClear).
    std::span<const ContourRecord> keepClear;
    // Where the main program's wire begins beside the outline at F.
    WorldPoint mainStart;
    // The arcs written with centre words whatever the post says (a circle).
    bool centreWords = false;
};

// The rebuilt closed contour (PrepareClosedContour: from F round to the stop piece and over-cut,
// its last record) as the cut-off program takes it: the last record up to F first, then the
// contour from F on.
std::vector<ContourRecord> ContourFromStop(std::span<const ContourRecord> contour, WorldPoint f);
// Where the compensated wire begins beside the last of the moves from P (the way in first) as the
// control runs them; beside that move's start where the control's model does not get there.
WorldPoint WireStartBeside(std::span<const ContourRecord> moves, WorldPoint p);

// The cut-off program that passes the gate (cam/ProgramGate.h: the control, reading it as printed,
// follows it, and its ways in and back keep clear of `keepClear`), whose wire keeps its offset from
// the outline and begins beside it no nearer S than the main program's: F itself where
// that is one, else the nearest Q ahead of F that is (straight in from P, then square from a
// corner); none where no Q up to ten wire offsets ahead is.
std::optional<CutOffPlan> PlanCutOff(DrawingWindow& window, const CutOffJob& job);

// The refusal where no cut-off program can be made for the stop length.
std::string CutOffRefusalText(double stopLength);

// Writes the planned cut-off program into the cut-off program's temporary file: its opening to P
// (OpenCutOffOperation, with `rapidTrack`), block B, the way in to Q with the opposite compensation,
// block C (and on from the corner to Q), the pieces, block E, the way back to P, block F.
void WriteCutOffProgram(DrawingWindow& window, WorldPoint p, const CutOffPlan& plan, bool rapidTrack, bool centreWords);
