#pragma once
// Region union, difference and intersection. Both regions are snapped together where they
// nearly touch, every edge is cut where it meets the other region, the pieces of the two that run
// along each other within the tolerance are paired as shared boundary (the same way round or the
// opposite), every other piece is classified by a test point as inside or outside the other
// region, and the pieces of the result are chained and nested into regions. A result whose
// pieces do not close, or whose area does not fit the inputs' areas, is tried again at a coarser
// tolerance. The two regions are edited in place (snapped, tiny edges removed), never consumed;
// the result regions are new.
//
// Each returns the output list (created when null) with the result's regions appended, an empty
// result being no region; null when the result could not be made: nothing is then appended (an
// output list the call created is freed). A region that bounds no area takes no part.
#include "kernel/region/RegionRecords.h"

struct KernelList;

KernelList* RegionUnion(RegionRecord* a, RegionRecord* b, KernelList* out);
KernelList* RegionDifference(RegionRecord* a, RegionRecord* b, KernelList* out);
KernelList* RegionIntersection(RegionRecord* a, RegionRecord* b, KernelList* out);
// The regions (consumed), overlapping ones replaced by their union (two whose union fails stay
// apart).
KernelList* MergeOverlappingRegions(KernelList* regions, KernelList* out);
// A minus every region of the list: B is merged (on copies, the caller's regions are untouched)
// and subtracted in turn from a copy of A. Null when a difference fails, nothing appended.
KernelList* SubtractRegions(const RegionRecord* a, const KernelList* b, KernelList* out);
KernelList* SubtractRegionList(const RegionRecord* a, const KernelList* b, KernelList* out);
// Regions of the closed loops of the list: counter-clockwise loops are outer boundaries, the
// clockwise loops inside them their holes. Loops taken leave the list; the others stay.
KernelList* NestLoopsIntoRegions(KernelList* loops, KernelList* out);
