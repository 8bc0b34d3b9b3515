/*
 * Clips one loop, open or closed, against other geometry and appends the resulting loops to `out`.
 * The loop's two ends and its crossings with the other loops become links on the loop. Each link
 * gets the side of the stretch before and after it, and links with one side on both hands are
 * killed. The stretches between surviving links on the wanted side are collected and chained into
 * loops. Links added to the other loops during the operation are removed by ForeignLinks when the
 * clip function returns.
 */
#include "kernel/region/LoopClipping.h"

#include <cmath>
#include <unordered_set>
#include <vector>

#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/LoopLinks.h"
#include "kernel/region/LoopPieces.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RayQueries.h"

namespace {

// Single links at the two ends of the loop, typed by where the ends lie.
template <class Locate>
void MarkLoopEnds(LoopRecord* loop, Locate locate)
{
    EdgeRecord* first = GetLoopFirstEdge(loop);
    EdgeRecord* last = GetLoopLastEdge(loop);
    Point2D s;
    Point2D e;
    if (!EdgeStartPoint(first, &s) || !EdgeEndPoint(last, &e))
        return;
    // The type codes record where each end lies: a start outside gets 16, otherwise 8; an end
    // outside gets 4, otherwise 2. A closed loop ends at its start, so the start's location is
    // reused. Without both end points no end links are made.
    int startCode = locate(s);
    int endCode = loop->closed ? startCode : locate(e);
    NewTypedLink(first, EdgeRunningStart(first), nullptr, nullptr, startCode == PointOutside ? 16 : 8, &s);
    NewTypedLink(last, EdgeRunningEnd(last), nullptr, nullptr, endCode == PointOutside ? 4 : 2, &e);
}

void CleanDuplicates(LoopRecord* loop)
{
    // Each call may leave more to drop, so each cleanup repeats until it returns true. Duplicate
    // links go before joined runs.
    while (!DropDuplicateLinks(loop)) {
    }
    while (!DropJoinedRuns(loop)) {
    }
}

bool SameEnds(const Point2D& p, const Point2D& q)
{
    return std::fabs(p.x - q.x) <= KernelEps && std::fabs(p.y - q.y) <= KernelEps;
}

// Decides whether the stretch from link a to the next link b is taken. The two must not sit on one
// place, and the sides after a and before b must both be outside; KeepInside is the same test for
// inside.
bool KeepOutside(const LinkRecord* a, const LinkRecord* b)
{
    return !LinksOnOnePlace(a, b) && (a->status & LinkAfterOutside) && (b->status & LinkBeforeOutside);
}

bool KeepInside(const LinkRecord* a, const LinkRecord* b)
{
    return !LinksOnOnePlace(a, b) && (a->status & LinkAfterInside) && (b->status & LinkBeforeInside);
}

// Boundary and undecided codes give no bit, so such a side is not recorded in the link's status.
uint32_t SideBit(int code, uint32_t inside, uint32_t outside)
{
    return code == PointInside ? inside : code == PointOutside ? outside : 0;
}

// The links of other loops before an operation; afterwards the links it added to them go again,
// so that the caller's loops come back as they were.
class ForeignLinks {
public:
    // Must be called before links are added. Records the loop, whether it had a link list, and
    // every link it holds now.
    void Watch(LoopRecord* loop)
    {
        loops_.push_back(loop);
        hadList_.push_back(loop->links != nullptr);
        if (loop->links != nullptr)
            for (KernelListNode* n = loop->links->first; n != nullptr; n = n->next)
                before_.insert(n->item);
    }
    // Runs when the clip function returns, after the pieces are assembled, so the added links
    // serve the whole operation. A removed link's partner that points back has that pointer
    // cleared first, so no kept link refers to a freed one. A list the loop did not have before is
    // freed once empty.
    ~ForeignLinks()
    {
        for (size_t i = 0; i < loops_.size(); ++i) {
            LoopRecord* loop = loops_[i];
            if (loop->links == nullptr)
                continue;
            KernelListNode* n = loop->links->first;
            while (n != nullptr) {
                KernelListNode* next = n->next;
                auto* link = static_cast<LinkRecord*>(n->item);
                if (before_.count(link) == 0) {
                    if (link->partner != nullptr && link->partner->partner == link)
                        link->partner->partner = nullptr;
                    RemoveNode(loop->links, n);
                    FreeLink(link);
                }
                n = next;
            }
            if (!hadList_[i] && loop->links->count == 0) {
                FreeList(loop->links);
                loop->links = nullptr;
            }
        }
    }

private:
    std::vector<LoopRecord*> loops_;
    std::vector<bool> hadList_;
    std::unordered_set<const void*> before_;
};

} // namespace

KernelList* ClipLoopOutsideRegions(LoopRecord* loop, const KernelList* regions, KernelList* out)
{
    // `out` is created when null and always returned; with an empty loop or failed list nothing is
    // added.
    if (out == nullptr)
        out = NewList();
    if (out == nullptr || loop == nullptr || loop->edges == nullptr || loop->edges->count == 0)
        return out;
    ClearLoopLinks(loop);
    ForeignLinks foreign;
    if (regions != nullptr)
        for (KernelListNode* n = regions->first; n != nullptr; n = n->next) {
            auto* region = static_cast<RegionRecord*>(n->item);
            if (region->loops != nullptr)
                for (KernelListNode* m = region->loops->first; m != nullptr; m = m->next)
                    foreign.Watch(static_cast<LoopRecord*>(m->item));
        }
    auto locate = [&](const Point2D& p) { return PointInRegionList(regions, p); };
    MarkLoopEnds(loop, locate);
    OwnedList scratch(NewList());
    if (regions != nullptr)
        for (KernelListNode* n = regions->first; n != nullptr; n = n->next)
            IntersectLoopWithLoops(loop, static_cast<RegionRecord*>(n->item)->loops, scratch.get());
    CleanDuplicates(loop);
    if (loop->links != nullptr) {
        for (KernelListNode* n = loop->links->first; n != nullptr; n = n->next) {
            auto* link = static_cast<LinkRecord*>(n->item);
            if (link->status & LinkDead)
                continue;
            // A link alone on the loop bounds no stretch, so it is killed.
            if (loop->links->count == 1) {
                MarkLinkDead(link, true);
                continue;
            }
            // A side already in the status is used as it is. Otherwise a test point before (or
            // after) the link is located, and the result is stored back as a status bit; if no
            // point can be made the side stays undecided.
            int a = (link->status & LinkBeforeInside) ? PointInside : (link->status & LinkBeforeOutside) ? PointOutside : PointUndecided;
            if (a == PointUndecided) {
                Point2D p;
                a = PointBeforeLink(link, &p) ? locate(p) : PointUndecided;
                link->status |= SideBit(a, LinkBeforeInside, LinkBeforeOutside);
            }
            int b = (link->status & LinkAfterInside) ? PointInside : (link->status & LinkAfterOutside) ? PointOutside : PointUndecided;
            if (b == PointUndecided) {
                Point2D p;
                b = PointAfterLink(link, &p) ? locate(p) : PointUndecided;
                link->status |= SideBit(b, LinkAfterInside, LinkAfterOutside);
            }
            if (link->status & LinkSideBits)
                link->status &= ~LinkPlain;
            // A link between two stretches on the same side cuts nothing; one with a side on the
            // boundary and the other decided is kept.
            if (a == b && (a == PointInside || a == PointOutside || a == PointOnBoundary))
                MarkLinkDead(link, true);
        }
    }
    OwnedList pieces(NewList());
    CollectLoopPieces(loop, KeepOutside, pieces.get());
    AssembleLoopPieces(pieces.get(), out);
    FreeListAndItems(pieces.release(), FreeLoopPiece);
    // Each merge changes the list, so merging repeats until none is left. Loops that the caller
    // already had in `out` are joined too.
    while (MergeTouchingLoops(out) == 0) {
    }
    return out;
}

KernelList* ClipLoopInsideLoop(LoopRecord* loop, LoopRecord* clip, KernelList* out)
{
    if (out == nullptr)
        out = NewList();
    if (out == nullptr || loop == nullptr || loop->edges == nullptr || loop->edges->count == 0 || clip == nullptr)
        return out;
    ClearLoopLinks(loop);
    ForeignLinks foreign;
    foreign.Watch(clip);
    auto locate = [&](const Point2D& p) { return PointInLoop(clip, p); };
    MarkLoopEnds(loop, locate);
    IntersectLoopPair(loop, clip, 0, false, nullptr);
    CleanDuplicates(loop);
    ClassifyLoopLinks(loop);
    OwnedList pieces(NewList());
    CollectLoopPieces(loop, KeepInside, pieces.get());
    // Unlike the region clip, loops meeting end to end are left apart.
    AssembleLoopPieces(pieces.get(), out);
    FreeListAndItems(pieces.release(), FreeLoopPiece);
    return out;
}

int MergeTouchingLoops(KernelList* loops)
{
    // Each pair is compared once, a before b in list order; loops whose ends cannot be read are
    // skipped. If a starts where b ends (within KernelEps per axis), a is joined onto b and freed;
    // if a ends where b starts, b goes onto a. The function returns 0 right after one merge,
    // because the nodes it walks have changed. Example: b from (0,0) to (5,0) and a from (5,0) to
    // (9,0) leave one loop in b's node.
    if (loops == nullptr)
        return 1;
    for (KernelListNode* na = loops->first; na != nullptr; na = na->next) {
        for (KernelListNode* nb = na->next; nb != nullptr; nb = nb->next) {
            auto* a = static_cast<LoopRecord*>(na->item);
            auto* b = static_cast<LoopRecord*>(nb->item);
            Point2D as;
            Point2D ae;
            Point2D bs;
            Point2D be;
            if (!LoopStartPoint(a, &as) || !LoopEndPoint(a, &ae) || !LoopStartPoint(b, &bs) || !LoopEndPoint(b, &be))
                continue;
            if (SameEnds(as, be)) {
                AppendLoopToLoop(b, a);
                RemoveNode(loops, na);
                FreeLoop(a);
                return 0;
            }
            if (SameEnds(ae, bs)) {
                AppendLoopToLoop(a, b);
                RemoveNode(loops, nb);
                FreeLoop(b);
                return 0;
            }
        }
    }
    return 1;
}
