#pragma once
// The offset core: the loops that run at a distance to the right of one loop. Each step takes
// the previous step's result: copy the edges (end caps for an open loop), cut the copy into
// chains at concave corners and where the distance changes (corner edges at the convex ones;
// a concave corner of two lines whose offsets cross near it stays within its chain, the offsets
// cut back to that crossing), offset every edge, link and classify the self-intersections, and keep the stretches that lie
// at the offset distance from the source.
#include <cstdint>

#include "kernel/region/RegionRecords.h"

class LoopIndexCache;
class OffsetCorners;
struct KernelList;
struct OffsetOptions;

// Edge flag: an end cap of an open loop (and its offset).
constexpr uint32_t EdgeEndCap = 0x400;
// Edge flag of a raw chain: the offsets of the edge and the next one are cut back to their
// crossing at the joint between them.
constexpr uint32_t EdgeTrimmedJoint = 0x4000;

KernelList* CopyLoopForOffset(const LoopRecord* loop, double d, const KernelList* overrides, KernelList* working);
// 1 left turn, 3 right turn, 2 smooth or a corner curve; stored in a's cornerClass.
int ClassifyCorner(EdgeRecord* a, EdgeRecord* b, Point2D* t1, Point2D* t2);
// The same class without storing it.
int CornerClassOf(const EdgeRecord* a, const EdgeRecord* b, Point2D* t1, Point2D* t2);
// The unit tangent of an edge at its running start or end as CornerClassOf takes it ((0, 0), or the
// tangent as it is, where there is none or it is too short to scale). A line's is the same at both
// ends (its derivative does not depend on the parameter).
Point2D JointTangent(const EdgeRecord* e, bool atStart);
// The class of the joint from a to b (neither a corner curve) with their unit tangents there.
int CornerClassWith(const EdgeRecord* a, const EdgeRecord* b, const Point2D& t1, const Point2D& t2);
// The class of a joint beside an edge whose offset is lost (it shrinks to a point): a turn within
// the rounding of that edge's tangents is none, its neighbours' offsets meeting where it was lost.
// da and db are the signed distances the two edges are offset by.
int CornerClassBesideLost(const EdgeRecord* a, const EdgeRecord* b, const Point2D& t1, const Point2D& t2, int cls, double da,
                          double db);
KernelList* BuildRawOffsetChains(const LoopRecord* source, KernelList* edges, double d, const KernelList* workingIn,
                                 KernelList* workingOut);
KernelList* OffsetChainEdges(KernelList* chains, double d, const OffsetOptions* options, const KernelList* working);
// The offsets by |d| of a closed loop whose edges all take the one distance, in the chains that
// the three steps above make of it, in one walk over its edges: each joint classified once, and
// each edge's and corner's offsets made straight into their chain in walk order. The loop's
// edges are only read (no copies, no corner records); null when memory runs out.
KernelList* OffsetClosedLoopChains(const LoopRecord* loop, double d, const OffsetOptions* options);
// The first edge of the loop, as it runs, whose offset by |d| to the right is made (not an arc of
// all but the distance's radius, whose offset shrinks to a point and is lost), and so is the offset
// of the edge before it, so that no lost one ends the walk; else the first whose offset is made;
// null when none is.
EdgeRecord* FirstEdgeWithOffset(const LoopRecord* loop, double d);
// The corners are those of the source by d (OffsetCorners), drawn when a side test needs them.
void RemoveOffsetSelfIntersections(const LoopRecord* source, double d, const OffsetOptions* options, OffsetCorners& corners,
                                   KernelList* loops);
// 1 when p lies on the offset of the source by d: at the distance from the source's nearest point
// and, with corners drawn sharp or chamfered, inside none of the corners (those of the source by d).
int IsAtOffsetDistance(const LoopRecord* source, double d, const OffsetOptions* options, OffsetCorners& corners, const Point2D& p);
// The same, the source's nearest points and places asked of an index (the source must not change
// while the index lives): for many points of one source.
int IsAtOffsetDistance(const LoopRecord* source, double d, const OffsetOptions* options, OffsetCorners& corners, const Point2D& p,
                       LoopIndexCache& index);
// ReverseLoop(source) and then IsAtOffsetDistance, the loop turned in the walk that draws its
// nearest point's bound.
int IsAtOffsetDistanceTurningSourceBack(LoopRecord* source, double d, const OffsetOptions* options, OffsetCorners& corners,
                                        const Point2D& p);
// What RemoveOffsetSelfIntersections and AssembleOffsetLoops make of a raw offset that is one
// closed chain meeting itself only at its joints (the offset of a loop OffsetIsRawChain accepts):
// the chain itself moved to out when both of its ends lie at the distance, nothing otherwise.
// False, with nothing done, when the loops are not such a chain.
bool TakeRawOffsetChain(const LoopRecord* source, double d, const OffsetOptions* options, OffsetCorners& corners, KernelList* loops,
                        KernelList* out);
// NewLoop(nullptr, edges) that also sums the edges' signed areas about the given centre in the
// same walk, in the order LoopSignedArea sums them. The box is drawn as NewLoop draws it: from
// the first edge's start, grown by every curve's box in turn.
LoopRecord* NewLoopSummingArea(KernelList* edges, const Point2D& centre, double* area);
// The kept pieces of the loops chained into loops appended to out; the loops are read no more and
// must be freed next (their pieces take the edges no other piece needs).
KernelList* AssembleOffsetLoops(KernelList* loops, KernelList* out);
// Where the loops overlap, the pieces kept chained into loops appended to out; the loops are read
// no more and must be freed next, as above.
KernelList* ResolveLoopOverlaps(KernelList* loops, KernelList* out);
