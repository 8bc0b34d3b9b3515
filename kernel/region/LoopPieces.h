#pragma once
// The sides of links, and the pieces of a loop between consecutive links: which side of each
// link lies inside or outside the other loop, the stretches an operation keeps, and their
// chaining back into loops.
#include <vector>

#include "kernel/region/RegionRecords.h"

class BoxIndex;
class LoopIndexCache;
struct KernelList;
struct KernelListNode;
struct LinkRecord;

// The part of a loop between two links; refers to the loop's edges and owns nothing.
struct LoopPiece {
    EdgeRecord* startEdge;
    CurveParam startParam;
    EdgeRecord* endEdge;
    CurveParam endParam;
    Point2D startPoint;
    Point2D endPoint;
};

// Side classes of a test point: 0 inside, 1 outside, 2 on the boundary, 3 undecided.
int ClassifyPointAgainstLoop(const LoopRecord* loop, const Point2D& p);
// The same with the loops asked about through the cache (the loops must not change meanwhile).
int ClassifyPointAgainstLoop(const LoopRecord* loop, const Point2D& p, LoopIndexCache& index);
// The point of an edge at the mean of two of its parameters.
bool MeanPoint(const EdgeRecord* e, double a, double b, Point2D* point);
// A point on the stretch of the loop just before (after) the link; false when there is none.
bool PointBeforeLink(const LinkRecord* link, Point2D* point);
bool PointAfterLink(const LinkRecord* link, Point2D* point);

void ClassifyLoopLinks(LoopRecord* loop);
void ClassifyLoopLinks(LoopRecord* loop, LoopIndexCache& index);
void ClassifyLinkSides(KernelListNode* node);
void ClassifyLinkSides(KernelListNode* node, LoopIndexCache& index);

using PiecePredicate = bool (*)(const LinkRecord* r, const LinkRecord* s);
// Purges the loop's dead links, then appends a piece for each consecutive pair of links that
// the predicate accepts.
void CollectLoopPieces(LoopRecord* loop, PiecePredicate accept, KernelList* pieces);
// Chains the pieces (freed as they are used) into loops appended to the result (new when null).
// With fromFreedLoops, the pieces' loops are freed right after and read no more: where the pieces
// of a loop run forwards along it one after the other, each takes the loop's edges that no other
// piece needs instead of copying them (TakeLoopSpan).
KernelList* AssembleLoopPieces(KernelList* pieces, KernelList* loops, bool fromFreedLoops = false);
// Whether a closed loop chained from pieces, of the signed area, whose pieces met within the widest
// step given (its closing step included), bounds area and is kept: it is no thinner than the
// tolerance, and when its area is below KernelEps its pieces met within KernelEps (a loop that
// small closed only within the chaining gap can be a stretch of a loop taken for a whole one).
bool ChainedLoopBoundsArea(const LoopRecord* loop, double area, double widestStep);
// One loop chained from the first piece on (copies of the pieces' edges).
LoopRecord* ChainLoopPieces(KernelList* pieces);
void FreeLoopPiece(LoopPiece* piece);
bool PieceMidpoint(const LoopPiece* piece, Point2D* point);
// True when the piece's midpoint lies in the area of no clockwise loop of the list other than
// the piece's own.
bool PieceOutsideHoles(const LoopPiece* piece, const KernelList* loops);
// The same with the clockwise loops of the list given, in list order, and asked through the cache.
bool PieceOutsideHoles(const LoopPiece* piece, const std::vector<const LoopRecord*>& holes, LoopIndexCache& index);
// The same, only the holes whose boxes come near the piece asked, found through an index of the
// holes' boxes (HoleBoxIndex of the same holes): for many pieces among many holes.
bool PieceOutsideHoles(const LoopPiece* piece, const std::vector<const LoopRecord*>& holes, const BoxIndex& boxes, LoopIndexCache& index);
BoxIndex HoleBoxIndex(const std::vector<const LoopRecord*>& holes);
// True when the piece's midpoint lies in or on one of the given counter-clockwise closed loops,
// asked through the cache.
bool PieceWithinOuters(const LoopPiece* piece, const std::vector<const LoopRecord*>& outers, LoopIndexCache& index);
// True when the two links lie on one edge within KernelTol in t.
bool LinksOnOnePlace(const LinkRecord* r, const LinkRecord* s);
