#pragma once
// What a tool working along a traced outline must keep clear of besides the outline itself: the
// other edges drawn on its page.
#include "drafting/ContourList.h"
#include "engine/DrawingWindow.h"

#include <span>
#include <vector>

// The lines, arcs and circles drawn as edges (solid, dashed, dotted and thick lines; not centre,
// imaginary or construction lines) on the page of `slot`, as records (a circle in two halves), but
// for `slot` itself, the slots of `taken`, elements lying on `taken` (a duplicate of a traced
// element or a piece of one) and elements shorter than the tiny records an outline folds away: what
// a tool working along the traced outline must keep clear of besides it. Each record names its slot.
std::vector<ContourRecord> DrawnEdgesBeside(const DrawingWindow& window, EntitySlot slot,
                                            std::span<const ContourRecord> taken);
