#pragma once
// A region whose loops meet: a hole that runs along the outer loop or along another hole (a wall
// of no width between them), touches it or crosses it. What such a region holds is what its outer
// loop bounds less what its holes bound; an operation that works loop by loop (an offset grows
// each loop on its own) needs that drawn again with no two loops meeting: the holes that meet
// something are taken away from the outer loop by the Boolean difference (those that meet each
// other united first), and the holes that meet nothing are nested into the pieces as they are.
#include "kernel/region/RegionRecords.h"

struct KernelList;

// Two loops meet when a point of one (an edge's start or quarter) lies within `within` of the
// other or on its far side; loops whose boxes lie farther apart are not asked (the holes near the
// outer loop are found through an index of its edges, the pairs of holes by a sweep over their
// boxes along x), so a plate of many holes that meet nothing is not asked pair by pair.
// The regions the region holds, no two loops meeting, appended to out (created when null) when
// some of its loops meet within `within`; the region's loops are only read. Null, nothing
// appended, when none meet (*resolved false) or when the regions could not be made (*resolved
// true).
KernelList* ResolveMeetingLoops(const RegionRecord* region, double within, KernelList* out, bool* resolved);
