#include "kernel/region/LoopLinks.h"

#include <cmath>

#include "kernel/curve/CurveIntersect.h"
#include "kernel/curve/CurveOperations.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/RegionRecords.h"

ObjectPool LinkPool = {sizeof(LinkRecord), nullptr, 0, 0, nullptr, 0};

namespace {

void FlagsOfType(int type, uint32_t* link, uint32_t* partner)
{
    switch (type) {
    case 1:
        *link = LinkPlain;
        *partner = LinkPlain;
        break;
    case 2:
    case 16:
        *link = LinkBeforeInside | LinkAfterOutside;
        *partner = LinkBeforeOutside | LinkAfterInside;
        break;
    case 4:
    case 8:
        *link = LinkBeforeOutside | LinkAfterInside;
        *partner = LinkBeforeInside | LinkAfterOutside;
        break;
    case 32:
        *link = LinkTouchSameA;
        *partner = LinkTouchSameA;
        break;
    case 64:
        *link = LinkTouchSameB;
        *partner = LinkTouchSameB;
        break;
    case 128:
        *link = LinkTouchOppA;
        *partner = LinkTouchOppB;
        break;
    case 256:
        *link = LinkTouchOppB;
        *partner = LinkTouchOppA;
        break;
    default:
        *link = 0;
        *partner = 0;
        break;
    }
}

bool Near(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

// A point within eps of a point on the edge.
bool PointAtEdgeStart(const EdgeRecord* edge, const Point2D& p)
{
    Point2D q;
    return EdgeStartPoint(edge, &q) && PointsEqual(p, q);
}

bool PointAtEdgeEnd(const EdgeRecord* edge, const Point2D& p)
{
    Point2D q;
    return EdgeEndPoint(edge, &q) && PointsEqual(p, q);
}

// State of one edge pair while its records become links.
struct PairState {
    EdgeRecord* a;
    EdgeRecord* b;
    bool sameLoop;
    bool aFirst;
    bool aLast;
    bool bFirst;
    bool bLast;
    int bits;
    bool raw;
    int s; // alternation of touching contacts
};

bool UnitRunningTangent(const EdgeRecord* edge, const CurveParam& param, Point2D* t)
{
    return EdgeTangentAt(edge, param, t) && NormalizeVector(*t, t);
}

// Step 4: one intersection record becomes a link pair; false when the record is dropped.
bool LinkRecordOf(PairState& st, const IntersectionRecord& r)
{
    EdgeRecord* a = st.a;
    EdgeRecord* b = st.b;
    double t1 = r.param1.t;
    double t2 = r.param2.t;
    if (st.sameLoop) {
        bool endToStart = Near(t1, EdgeRunningEnd(a).t, KernelTol) && Near(t2, EdgeRunningStart(b).t, KernelTol) && NextEdge(a) == b;
        bool startToEnd = Near(t1, EdgeRunningStart(a).t, KernelTol) && Near(t2, EdgeRunningEnd(b).t, KernelTol) && PrevEdge(a) == b;
        if (endToStart || startToEnd)
            return false;
    }
    if (!st.raw && t2 < -b->curve->start.t - KernelTol)
        return false;
    int type = 1;
    const Point2D& p = r.pt;
    if (r.type == -1) {
        type = 1;
        st.s = 0;
    } else if (r.type < 1) {
        if ((st.bits & 1) && (PointAtEdgeEnd(a, p) || PointAtEdgeStart(b, p)) && st.aLast && st.bFirst) {
            type = 8;
        } else if ((st.bits & 2) && (PointAtEdgeStart(a, p) || PointAtEdgeEnd(b, p)) && st.aFirst && st.bLast) {
            type = 2;
        } else {
            Point2D ta{0, 0};
            Point2D tb{0, 0};
            UnitRunningTangent(a, r.param1, &ta);
            UnitRunningTangent(b, r.param2, &tb);
            bool firstValue = (st.s == 0) == (a->direction != -1);
            if (DotProduct(ta, tb) > 0.0)
                type = firstValue ? 32 : 64;
            else
                type = firstValue ? 128 : 256;
            st.s = 1 - st.s;
        }
    } else {
        bool nearEnds = PointAtEdgeStart(a, p) || PointAtEdgeEnd(a, p) || PointAtEdgeStart(b, p) || PointAtEdgeEnd(b, p);
        bool loopEnds = (st.aFirst || st.aLast) && (st.bFirst || st.bLast);
        bool decided = false;
        if (nearEnds && loopEnds) {
            if ((st.bits & 1) && (PointAtEdgeEnd(a, p) || PointAtEdgeStart(b, p)) && st.aLast && st.bFirst) {
                type = 4;
                decided = true;
            } else if ((st.bits & 2) && (PointAtEdgeStart(a, p) || PointAtEdgeEnd(b, p)) && st.aFirst && st.bLast) {
                type = 16;
                decided = true;
            }
        }
        if (!decided) {
            type = 1;
            Point2D ta;
            Point2D tb;
            // At a vertex of either loop the tangents of one edge pair do not tell whether the
            // loops cross or only touch there: such a link stays plain, for its sides to be tested.
            if (r.type == 1 && r.flag == 0 && !nearEnds && UnitRunningTangent(a, r.param1, &ta) && UnitRunningTangent(b, r.param2, &tb)) {
                double c = CrossProduct(ta, tb);
                if (c > KernelTol)
                    type = 16;
                else if (c < -KernelTol)
                    type = 8;
            }
        }
        st.s = 0;
    }
    NewTypedLink(a, r.param1, b, &r.param2, type, &p);
    return true;
}

// Step 5: the two ends of a common run.
void LinkCommonRun(PairState& st, const IntersectionRecord& first, const IntersectionRecord& second)
{
    double p = first.param1.t;
    double q = second.param1.t;
    bool forward = st.a->direction != -1;
    bool firstIsA = (forward && p < q) || (!forward && p >= q);
    NewTypedLink(st.a, first.param1, st.b, &first.param2, firstIsA ? 128 : 256, &first.pt);
    NewTypedLink(st.a, second.param1, st.b, &second.param2, firstIsA ? 256 : 128, &second.pt);
}

int IntersectEdgePair(PairState& st, KernelList* scratch)
{
    const CurveRecord* ca = st.a->curve;
    const CurveRecord* cb = st.b->curve;
    if (ca == nullptr || cb == nullptr)
        return 0;
    bool adjacent = false;
    bool concave = false;
    if ((st.bits & 1) && st.aLast && st.bFirst) {
        adjacent = true;
        concave = concave || st.a->cornerClass == 3;
    }
    if ((st.bits & 2) && st.aFirst && st.bLast) {
        adjacent = true;
        concave = concave || st.b->cornerClass == 3;
    }
    ClearList(scratch);
    int n;
    if (st.raw) {
        n = IntersectCurvesRaw(ca, cb, scratch);
    } else {
        if (!BoxesOverlapWithin(ca->box, cb->box, ChainGap()))
            return 0;
        n = IntersectCurvesWithOverlap(ca, cb, adjacent, concave, scratch);
    }
    int count = 0;
    st.s = 0;
    if (n > 0) {
        for (KernelListNode* node = scratch->first; node != nullptr; node = node->next) {
            auto* r = static_cast<IntersectionRecord*>(node->item);
            if (r->type == -2 && node->next != nullptr) {
                auto* r2 = static_cast<IntersectionRecord*>(node->next->item);
                LinkCommonRun(st, *r, *r2);
                count += 2;
                node = node->next;
                continue;
            }
            if (LinkRecordOf(st, *r))
                ++count;
        }
    }
    for (KernelListNode* node = scratch->first; node != nullptr; node = node->next)
        FreeIntersection(static_cast<IntersectionRecord*>(node->item));
    ClearList(scratch);
    return count;
}

KernelListNode* LinkNode(const LinkRecord* link)
{
    if (link == nullptr || link->edge == nullptr || link->edge->loop == nullptr || link->edge->loop->links == nullptr)
        return nullptr;
    return FindItemNode(link->edge->loop->links, link);
}

// Same place for the cleanup passes: one edge and points within eps, or points within eps and
// s on the edge after r's.
bool SamePlace(const LinkRecord* r, const LinkRecord* s)
{
    if (!PointsEqual(r->point, s->point))
        return false;
    return r->edge == s->edge || NextEdge(r->edge) == s->edge;
}

bool IsFirstEdge(const EdgeRecord* edge)
{
    return edge != nullptr && GetLoopFirstEdge(edge->loop) == edge;
}

bool IsLastEdge(const EdgeRecord* edge)
{
    return edge != nullptr && GetLoopLastEdge(edge->loop) == edge;
}

} // namespace

LinkRecord* NewLink(EdgeRecord* edge, const CurveParam& param, const Point2D& point, uint32_t status)
{
    auto* link = static_cast<LinkRecord*>(PoolAlloc(&LinkPool));
    if (link == nullptr)
        return nullptr;
    link->point = point;
    link->partner = nullptr;
    link->edge = edge;
    link->param = param;
    link->status = status;
    return link;
}

void FreeLink(LinkRecord* link)
{
    PoolFree(&LinkPool, link);
}

LinkRecord* NewTypedLink(EdgeRecord* a, const CurveParam& paramA, EdgeRecord* b, const CurveParam* paramB, int type,
                         const Point2D* point)
{
    uint32_t flagsA = 0;
    uint32_t flagsB = 0;
    FlagsOfType(type, &flagsA, &flagsB);
    Point2D pa;
    if (point != nullptr)
        pa = *point;
    else if (!EdgePointAt(a, paramA, &pa))
        return nullptr;
    LinkRecord* link = NewLink(a, paramA, pa, flagsA);
    if (link == nullptr)
        return nullptr;
    LinkRecord* partner = nullptr;
    if (b != nullptr && paramB != nullptr) {
        Point2D pb;
        if (point != nullptr)
            pb = *point;
        else if (!EdgePointAt(b, *paramB, &pb))
            pb = pa;
        partner = NewLink(b, *paramB, pb, flagsB);
        if (partner == nullptr) {
            FreeLink(link);
            return nullptr;
        }
        link->partner = partner;
        partner->partner = link;
    }
    if (!InsertLinkSorted(a->loop, link)) {
        FreeLink(link);
        FreeLink(partner);
        return nullptr;
    }
    if (partner != nullptr && !InsertLinkSorted(b->loop, partner)) {
        link->partner = nullptr;
        FreeLink(partner);
    }
    return link;
}

int CompareLinkOrder(const LinkRecord* a, const LinkRecord* b)
{
    const EdgeRecord* ea = a->edge;
    const EdgeRecord* eb = b->edge;
    double ta = a->param.t;
    double tb = b->param.t;
    if (ea == eb) {
        if (std::fabs(ta - tb) <= KernelTol)
            return 0;
        bool before = ea->direction == -1 ? ta > tb : ta < tb;
        return before ? 1 : -1;
    }
    if (Near(ta, EdgeRunningEnd(ea).t, KernelEps) && Near(tb, EdgeRunningStart(eb).t, KernelEps) && NextEdge(ea) == eb)
        return 0;
    if (Near(tb, EdgeRunningEnd(eb).t, KernelEps) && Near(ta, EdgeRunningStart(ea).t, KernelEps) && NextEdge(eb) == ea)
        return 0;
    if (ea->loop != nullptr && ea->loop->edges != nullptr) {
        for (KernelListNode* n = ea->loop->edges->first; n != nullptr; n = n->next) {
            if (n->item == ea)
                return 1;
            if (n->item == eb)
                return -1;
        }
    }
    return 1;
}

bool InsertLinkSorted(LoopRecord* loop, LinkRecord* link)
{
    if (loop == nullptr)
        return false;
    if (loop->links == nullptr) {
        loop->links = NewList();
        if (loop->links == nullptr)
            return false;
    }
    for (KernelListNode* n = loop->links->first; n != nullptr; n = n->next)
        if (CompareLinkOrder(link, static_cast<LinkRecord*>(n->item)) == 1)
            return InsertItemBefore(loop->links, n, link) != nullptr;
    return AppendItem(loop->links, link) != nullptr;
}

int IntersectLoopPair(LoopRecord* a, LoopRecord* b, int bits, bool raw, KernelList* scratch)
{
    if (a == nullptr || b == nullptr || a->edges == nullptr || b->edges == nullptr)
        return 0;
    if (!BoxesOverlapWithin(a->box, b->box, ChainGap()))
        return 0;
    OwnedList ownScratch;
    if (scratch == nullptr) {
        ownScratch.reset(NewList());
        scratch = ownScratch.get();
        if (scratch == nullptr)
            return 0;
    }
    int count = 0;
    bool same = a == b;
    EdgeRecord* aFirstEdge = GetLoopFirstEdge(a);
    EdgeRecord* aLastEdge = GetLoopLastEdge(a);
    EdgeRecord* bFirstEdge = GetLoopFirstEdge(b);
    EdgeRecord* bLastEdge = GetLoopLastEdge(b);
    for (KernelListNode* na = a->edges->first; na != nullptr; na = na->next) {
        for (KernelListNode* nb = same ? na : b->edges->first; nb != nullptr; nb = nb->next) {
            PairState st{};
            st.a = static_cast<EdgeRecord*>(na->item);
            st.b = static_cast<EdgeRecord*>(nb->item);
            st.sameLoop = same;
            st.aFirst = st.a == aFirstEdge;
            st.aLast = st.a == aLastEdge;
            st.bFirst = st.b == bFirstEdge;
            st.bLast = st.b == bLastEdge;
            st.bits = bits;
            st.raw = raw;
            count += IntersectEdgePair(st, scratch);
        }
    }
    return count;
}

int IntersectLoopWithLoops(LoopRecord* loop, const KernelList* loops, KernelList* scratch)
{
    int count = 0;
    if (loops == nullptr)
        return 0;
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next)
        count += IntersectLoopPair(loop, static_cast<LoopRecord*>(n->item), 0, false, scratch);
    if (scratch != nullptr) {
        for (KernelListNode* n = scratch->first; n != nullptr; n = n->next)
            FreeIntersection(static_cast<IntersectionRecord*>(n->item));
        ClearList(scratch);
    }
    return count;
}

void IntersectLoopsAmong(const KernelList* loops, bool self, bool closed)
{
    if (loops == nullptr)
        return;
    OwnedList scratch(NewList());
    if (scratch == nullptr)
        return;
    for (KernelListNode* ni = loops->first; ni != nullptr; ni = ni->next) {
        auto* li = static_cast<LoopRecord*>(ni->item);
        for (KernelListNode* nj = self ? ni : ni->next; nj != nullptr; nj = nj->next) {
            auto* lj = static_cast<LoopRecord*>(nj->item);
            int bits = 0;
            if (nj == ni->next)
                bits |= 1;
            if (ni == loops->first && nj == loops->last && nj != ni) {
                Point2D s;
                Point2D e;
                if (closed || (LoopStartPoint(li, &s) && LoopEndPoint(lj, &e) && PointsEqual(s, e)))
                    bits |= 2;
            }
            IntersectLoopPair(li, lj, bits, false, scratch.get());
        }
    }
}

void MarkLinkDead(LinkRecord* link, bool withPartner)
{
    if (link == nullptr)
        return;
    link->status = (link->status & ~LinkPlain) | LinkDead;
    if (withPartner && link->partner != nullptr)
        link->partner->status = (link->partner->status & ~LinkPlain) | LinkDead;
}

bool DropDuplicateLinks(LoopRecord* loop)
{
    if (loop == nullptr || loop->links == nullptr || loop->links->count < 2)
        return true;
    bool marked = false;
    KernelList* links = loop->links;
    auto consider = [&](LinkRecord* r, LinkRecord* s) {
        if (!SamePlace(r, s))
            return;
        if ((r->status & LinkDead) || (s->status & LinkDead))
            return;
        bool rPlain = (r->status & LinkPlain) != 0;
        bool sPlain = (s->status & LinkPlain) != 0;
        LinkRecord* drop = nullptr;
        if (rPlain && !sPlain) {
            drop = r;
        } else if (sPlain && !rPlain) {
            drop = s;
        } else if (rPlain && sPlain) {
            const LinkRecord* p = r->partner;
            bool firstToLast = IsFirstEdge(r->edge) && (p == nullptr || IsLastEdge(p->edge));
            bool lastToFirst = IsLastEdge(r->edge) && (p == nullptr || IsFirstEdge(p->edge));
            drop = (firstToLast || lastToFirst) ? r : s;
        }
        if (drop != nullptr) {
            MarkLinkDead(drop, false);
            marked = true;
        }
    };
    for (KernelListNode* n = links->first; n != nullptr && n->next != nullptr; n = n->next)
        consider(static_cast<LinkRecord*>(n->item), static_cast<LinkRecord*>(n->next->item));
    if (loop->closed && links->count > 2)
        consider(static_cast<LinkRecord*>(links->last->item), static_cast<LinkRecord*>(links->first->item));
    if (!marked)
        return true;
    PurgeDeadLinks(loop, false);
    return false;
}

bool DropJoinedRuns(LoopRecord* loop)
{
    if (loop == nullptr || loop->links == nullptr || loop->links->count < 2)
        return true;
    bool found = false;
    KernelList* links = loop->links;
    auto consider = [&](LinkRecord* r, LinkRecord* s) {
        if (!SamePlace(r, s))
            return;
        if (((r->status & LinkTouchSameB) && (s->status & LinkTouchSameA)) ||
            ((r->status & LinkTouchOppB) && (s->status & LinkTouchOppA))) {
            MarkLinkDead(r, true);
            MarkLinkDead(s, true);
            found = true;
        }
    };
    for (KernelListNode* n = links->first; n != nullptr && n->next != nullptr; n = n->next)
        consider(static_cast<LinkRecord*>(n->item), static_cast<LinkRecord*>(n->next->item));
    if (loop->closed && links->count > 2)
        consider(static_cast<LinkRecord*>(links->last->item), static_cast<LinkRecord*>(links->first->item));
    if (!found)
        return true;
    PurgeDeadLinks(loop, true);
    return false;
}

void PurgeDeadLinks(LoopRecord* loop, bool withPartners)
{
    if (loop == nullptr || loop->links == nullptr)
        return;
    KernelList* links = loop->links;
    if (withPartners) {
        for (KernelListNode* n = links->first; n != nullptr; n = n->next) {
            auto* link = static_cast<LinkRecord*>(n->item);
            if ((link->status & LinkDead) && link->partner != nullptr) {
                MarkLinkDead(link->partner, false);
                if (link->partner->partner != nullptr)
                    MarkLinkDead(link->partner->partner, false);
            }
        }
    }
    KernelListNode* n = links->first;
    while (n != nullptr) {
        KernelListNode* next = n->next;
        auto* link = static_cast<LinkRecord*>(n->item);
        if (!(link->status & LinkDead)) {
            n = next;
            continue;
        }
        LinkRecord* partner = link->partner;
        if (partner != nullptr) {
            partner->partner = nullptr;
            if (withPartners) {
                KernelListNode* pn = LinkNode(partner);
                if (pn != nullptr) {
                    if (pn == next)
                        next = next->next;
                    RemoveNode(partner->edge->loop->links, pn);
                }
                FreeLink(partner);
            }
        }
        RemoveNode(links, n);
        FreeLink(link);
        n = next;
    }
}

void CleanLoopLinks(LoopRecord* loop)
{
    for (int guard = 0; guard < 1000; ++guard) {
        bool quiet = DropDuplicateLinks(loop);
        quiet = DropJoinedRuns(loop) && quiet;
        if (quiet)
            return;
    }
}
