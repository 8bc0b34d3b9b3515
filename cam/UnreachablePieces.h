#pragma once
// The pieces of an outline beside which a compensated tool cannot stand, and the outline as a
// program writes it without them.
//
// At a joint that turns towards the tool the control stops the tool where its set-offs of the two
// elements meet. A short element between two such joints, or beside one, can have its set-off used
// up by them (a chamfer or a fillet smaller than the tool in a corner, the first pieces of a saw
// edge beside a side): the control cannot run it as written (it would move the tool back), and the
// tool never stands beside it anyway, so it leaves the same material whether it is written or not.
// Such a piece is left out and its neighbours are written meeting:
// - drawn out (or cut back) along their own lines or circles to where they cross, where the tool,
//   beside both, keeps its radius from the piece and touches both within their drawn lengths;
// - or, where the piece ends at a joint that turns away from the tool (so that the tool should swing
//   round that point, touching it), through a short line written from the neighbour on the other
//   side to that point: the tool comes along the neighbour to a place a hair farther from the point
//   than its radius, runs the line's short set-off up to beside the point and swings round it (where
//   that line does not reach the neighbour's line or circle, an arc leaving the point the line's way
//   and a little larger than the tool does the same);
// - or, where their lines or circles do not cross near the tool, joined by an arc touching both a
//   hair larger than the tool, which the tool runs round inside.
// A piece that is neither (a slot or notch narrower than the tool, whose walls do not meet beside
// it, or a piece with joints turning away from the tool at both ends) stays: the checks refuse it.
#include "cam/SetOffPath.h"
#include "drafting/ContourList.h"

#include <span>
#include <vector>

// The records a compensated program writes for the outline (lines and arcs, with `closed` the last
// and first neighbours too), with the tool of radius r on its left when toolLeft: the records whose
// set-offs are used up, or concave arcs no larger than the tool, left out where their neighbours can
// be written meeting as above, until none is left or one cannot be left out; a drawn record whose
// set-off keeps less than `least` (mm: kPrintedLeast of the post's last digit, 0 for no printed
// program) is left out too where it can be (the program's rounded numbers could use it up, or bring
// the ends of the control's set-off arc together; its neighbours may then meet where the tool comes
// within its radius of it by a tenth of the post's last digit), and an
// arc written between neighbours must hold as the control reads it printed. `fault` is then the
// trim's fault of that record (None when every set-off is whole). An open chain's first and last
// records are never left out; `firstLeftOut` tells that a closed outline's first record (the element
// picked, where the way in comes) was. `parts` holds, for each record written, the part of it that
// lies on the outline as drawn (a neighbour drawn out to a crossing without the length drawn out; a
// line written to a point the tool swings round whole): where the tool must find a place beside it.
struct PassedOver {
    std::vector<ContourRecord> records;
    std::vector<ContourRecord> parts;
    SetOffTrim::Fault fault = SetOffTrim::Fault::None;
    bool firstLeftOut = false;
};
PassedOver PassOverUnreachablePieces(std::span<const ContourRecord> outline, bool closed, bool toolLeft, double r,
                                      double least = 0);

// How many of the post's last digit a record's set-off keeps at least in a program: a shorter one may
// be used up by the ends of its neighbours as printed (a joint of pieces a few hundredths long turns
// by as much as a last digit over their length), and the control stop there.
inline constexpr double kPrintedLeast = 10;
