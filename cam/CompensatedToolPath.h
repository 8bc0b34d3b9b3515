#pragma once
// The tool-centre path a control's cutter compensation makes of a compensated program, worked out
// move by move as the control does it, so that a program can be judged before it is written: where
// the control would stop, and where its tool would go.
//
// The control holds back each compensated move until it has read the next one, then fixes the
// corner between them: round a convex corner on an arc about the programmed corner; into a concave
// one by moving the end of the held move back to where the two moves, each set off by the tool
// radius, meet. The move that switches the compensation on ends the tool radius aside of its
// programmed end, square to its own direction. Cancelling the compensation leaves the tool where
// the last move put it; the next move starts there.
#include "cam/ControlLimits.h"
#include "drafting/ContourList.h"

#include <span>
#include <vector>

// How much further (radians) than its programmed sweep the control lets a held arc turn, from
// where the tool started it to the end the next move gives it (a program in millimetres). The
// programmed sweep runs from the arc's programmed start; after a joint the control ran through, the
// tool starts the arc off its own radius, a little before or after that start, and so turns further
// or less far round to the same end: a concave corner after it, or a convex one that makes the
// control fix the arc's end where it stands, stops the control where the tool turns further.
inline constexpr double kControlSweepSlack = 0.0254;

// Why the control stops a compensated program.
enum class ControlFault {
    None,
    EntryTooShort,  // the move that switches the compensation on is not longer than the tool radius
    ArcInsideTool,  // the tool runs inside an arc whose radius is not larger than its own
    CornerUnreached, // the tool cannot reach a concave corner without running back over a move
    ArcEndsAsOne,   // a set-off arc whose ends the control may take for one point (a whole turn or
                    // none), not written as a whole circle; PrintedRun also gives it for an arc of the
                    // outline that the tool runs round further than written by more than a half turn
};

// How near (mm) the two ends of the tool's arc may come before the control may take them for one
// point and run the arc a whole turn (its path is read to four decimals of a millimetre: two points
// nearer than two of that may print alike).
inline constexpr double kControlOnePoint = 0.0002;

struct ControlRun {
    ControlFault fault = ControlFault::None;
    int faultMove = -1;              // the programmed move at which the control stops
    std::vector<ContourRecord> path; // the tool centre's moves, lines and arcs, up to the fault
    std::vector<int> moveOf;         // for each move of the path, the programmed move it belongs to
                                     // (moves.size() for the way back)
    // Where the tool centre stands as each programmed move starts and ends (a corner rounded before
    // the move aside), for the moves made.
    std::vector<WorldPoint> starts, ends;
};

// The tool-centre path of a program that stands at `from` with the compensation off, switches it
// on with moves[0] (a line) to the side given (left of the travel for G41) for a tool of radius r,
// runs the moves one after the other (each starting where the last ended; an arc that ends where it
// starts is a whole circle), cancels the compensation and goes straight to `back`.
ControlRun ControlToolPath(WorldPoint from, std::span<const ContourRecord> moves, bool toolLeft, double r,
                           WorldPoint back);

// How far within the tool radius r of the programmed moves the control's tool may come at a joint
// it runs through unrounded, whose turn is too small to count as a corner.
double ControlStraightJointCut(double r);
