#pragma once
// The ends of an open chain that a compensated tool cannot reach. Past a concave joint the tool
// stops where it meets the set-off of the next element; an element at the chain's end shorter than
// that cut-back (or a record a hair long dropped from the end) lies wholly where the tool cannot
// go without biting into its neighbour. It is left uncut, and its neighbour is cut back to where
// the tool, beside it, keeps its radius from what is left.
#include "drafting/ContourList.h"

#include <span>
#include <vector>

// Takes from both ends of the open chain the elements the tool of radius r, held on one side (left
// of the travel when toolLeft), cannot stand beside without coming within its radius of their
// neighbour, and cuts back the element that then ends the chain (along its own line or circle) so
// that the tool beside it keeps r from them and from the records `dropped` from the chain's ends.
// Gives back the elements taken off: the tool keeps its radius from them as from edges drawn
// beside the chain. The chain keeps at least one element; where cutting back would leave less than
// a tiny record of it, nothing is cut back there (the checks then judge the chain as it is).
// With `least` (mm: kPrintedLeast of the post's last digit, 0 for no printed program) an end element
// beside which the tool finds no more than `least` past its joint's cut-back is taken off too: no
// straight entry comes onto so little of it, and the tool, stopping where it keeps its radius from
// it, leaves at most about least^2 / 2r of it.
std::vector<ContourRecord> CutBackUnreachableEnds(std::vector<ContourRecord>& chain,
                                                  std::span<const ContourRecord> dropped, bool toolLeft, double r,
                                                  double least = 0);
