#pragma once
// The loops of a coreless cut round a closed outline, each taken from the offset of the region the
// outline bounds: where the offset of a narrow part vanishes or the offset falls apart, the pass
// keeps the one loop that faces the start point and never crosses itself.
//
// Every loop starts at its point nearest the start point P. Of the loops round P, the way in from P
// to the innermost, the moves from one loop's start to the next outer one's and the way back to P
// then lie in the circle about P through the outermost loop's start, which the outline's offset at
// the first pass holds: no move comes nearer the outline than the allowance. The loops of what is
// left of the offset once it has passed P by lie beside P: the coreless operation checks the ways
// to them.
#include "drafting/ContourList.h"
#include "drafting/OutlineRegion.h"
#include "view/Transforms.h"

#include <span>
#include <vector>

class CorelessOutline {
public:
    // The region bounded by the closed run of records (lines and arcs in travel order).
    explicit CorelessOutline(std::span<const ContourRecord> outline);
    ~CorelessOutline();
    CorelessOutline(const CorelessOutline&) = delete;
    CorelessOutline& operator=(const CorelessOutline&) = delete;

    // False when the records do not close into one region.
    bool Built() const { return outline_.Built(); }
    // Where P lies: 1 inside the outline, 0 outside, -1 on it (or no region built).
    int Side(WorldPoint p) const;

    enum class Pass { Loop, Beside, Nothing, Failed };
    // The pass at `distance` from the outline, inwards or outwards (to P's side): the loop of the
    // offset that faces P, as records from its point nearest P (of several equally near, the one
    // nearest `prefer`), travelled counter-clockwise or clockwise; `reach` is P's distance from it.
    // Inwards, Beside where the offset has passed P by: the loop of what is left of it nearest P.
    // Nothing when nothing is left of the offset, or outwards when the offset has passed P;
    // Failed when the offset fails or gives a curve other than a line or an arc.
    Pass Loop(double distance, bool inwards, WorldPoint p, WorldPoint prefer, bool counterClockwise,
              std::vector<ContourRecord>& loop, double& reach) const;

private:
    OutlineRegion outline_;
};
