#pragma once
// Links record where loops meet: a link on an edge of one loop and a partner on an edge of the
// other, pointing at each other. Each loop keeps its links in one list ordered along the loop.
#include <cstdint>

#include "kernel/curve/CurveRecord.h"
#include "kernel/curve/ObjectPool.h"

struct EdgeRecord;
struct KernelList;
struct KernelListNode;
struct LoopRecord;

struct LinkRecord {
    Point2D point;
    LinkRecord* partner; // on the other loop; null for a single link or once the partner went
    EdgeRecord* edge;    // the loop is the edge's loop
    CurveParam param;    // on the edge's curve
    uint32_t status;     // LinkFlag bits
    mutable KernelListNode* node; // hint of the loop's node that holds the link (see LinkNode)
};

// Status bits.
enum : uint32_t {
    LinkPlain = 0x001,        // a crossing whose sides are not known yet
    LinkBeforeInside = 0x002, // the part before lies inside the other loop (offset: not at distance)
    LinkBeforeOutside = 0x004,
    LinkAfterInside = 0x008,
    LinkAfterOutside = 0x010,
    LinkTouchSameA = 0x020,   // touching, tangents the same way (alternating pair)
    LinkTouchSameB = 0x040,
    LinkTouchOppA = 0x080,    // touching, tangents opposite; also the ends of a common run
    LinkTouchOppB = 0x100,
    LinkDead = 0x200,
    LinkRunEnd = 0x400,    // with a touch bit: the start (A) or end (B) of a common run of the two loops
    LinkSideBits = LinkBeforeInside | LinkBeforeOutside | LinkAfterInside | LinkAfterOutside
};

extern ObjectPool LinkPool;

LinkRecord* NewLink(EdgeRecord* edge, const CurveParam& param, const Point2D& point, uint32_t status);
void FreeLink(LinkRecord* link);

// Creates the link on A (and its partner on B when B is given), flagged by the contact type, and
// inserts both into their loops' lists; returns the link on A (null when it cannot be made).
LinkRecord* NewTypedLink(EdgeRecord* a, const CurveParam& paramA, EdgeRecord* b, const CurveParam* paramB, int type,
                         const Point2D* point);
// 0 at the same place, 1 when the first lies before the other along their loop, -1 after it.
int CompareLinkOrder(const LinkRecord* a, const LinkRecord* b);
bool InsertLinkSorted(LoopRecord* loop, LinkRecord* link);
// The node of the link in its loop's list (null when the list does not hold it), through the
// link's hint; when the hint is stale, the links are walked once and every link's hint renewed.
KernelListNode* LinkNode(const LinkRecord* link);

// Adjacency bits of a loop pair: bit 0 A's last edge meets B's first, bit 1 A's first meets
// B's last.
int IntersectLoopPair(LoopRecord* a, LoopRecord* b, int bits, bool raw, KernelList* scratch);
int IntersectLoopWithLoops(LoopRecord* loop, const KernelList* loops, KernelList* scratch);
// The list as consecutive pieces of one chain (neighbours that are both closed loops are no pieces
// of one: they meet only where they touch or cross).
void IntersectLoopsAmong(const KernelList* loops, bool self, bool closed);

bool DropDuplicateLinks(LoopRecord* loop);
bool DropJoinedRuns(LoopRecord* loop);
void MarkLinkDead(LinkRecord* link, bool withPartner);
void PurgeDeadLinks(LoopRecord* loop, bool withPartners);
// Repeats the two cleanup passes until both find nothing.
void CleanLoopLinks(LoopRecord* loop);
