/*
 * Collects the intersections of a ray (a line curve) or another curve with edges, loops and
 * regions as RayHit records, filters them by where they lie on the edge and on the ray, and picks
 * the nearest hit ahead of an origin. Each query fills a temporary list with intersection records
 * from the curve layer, copies the ones it keeps into newly allocated RayHits appended to the
 * caller's list, and frees the records; each RayHit is later freed with FreeRayHit. The crossing
 * counts of point location add up per-edge counts and stop at the first negative code. The link
 * functions make a partnered pair of links on two edges, insert each into its own loop's link
 * list, remove them as a pair, and step along that list, wrapping round on closed loops.
 */
#include "kernel/region/RayQueries.h"

#include <cmath>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveOperations.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/KernelMemory.h"
#include "kernel/curve/LineGeometry.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/LoopLinks.h"

namespace {

// Frees every IntersectionRecord the list holds and then empties it. The list itself survives, so
// HitsWithLoopEdges can reuse one list for every edge.
void FreeRecords(KernelList* list)
{
    for (KernelListNode* n = list->first; n != nullptr; n = n->next)
        FreeIntersection(static_cast<IntersectionRecord*>(n->item));
    ClearList(list);
}

// When either allocation fails nothing is left in out and false comes back, so callers count only
// the hits that were really appended.
bool AppendHit(KernelList* out, const void* owner, EdgeRecord* edge, const IntersectionRecord& r)
{
    auto* hit = static_cast<RayHit*>(KernelAlloc(sizeof(RayHit)));
    if (hit == nullptr)
        return false;
    hit->owner = owner;
    hit->edge = edge;
    hit->hit = r;
    if (AppendItem(out, hit) == nullptr) {
        KernelFree(hit);
        return false;
    }
    return true;
}

// The edge's span taken half-open in its running direction: the running start belongs to the
// edge, the running end to the next one.
bool InRunningSpan(const EdgeRecord* edge, double t)
{
    const CurveRecord* c = edge->curve;
    // On a reversed edge the running start is the curve's end. For a span [0,1], a reversed edge
    // keeps t=1 and drops t=0, and a forward edge keeps t=0 and drops t=1. A vertex shared by two
    // consecutive edges is therefore counted on one edge only.
    if (edge->direction == -1)
        return t <= c->end.t + KernelTol && t > c->start.t + KernelTol;
    return t >= c->start.t - KernelTol && t < c->end.t - KernelTol;
}

bool InSpan(const EdgeRecord* edge, double t)
{
    // A closed span with KernelTol of slack at both ends, so a hit at a shared vertex can pass on
    // both neighbouring edges.
    const CurveRecord* c = edge->curve;
    return t >= c->start.t - KernelTol && t <= c->end.t + KernelTol;
}

double RayParam(const CurveRecord* ray, const Point2D& p)
{
    // Assumes the ray curve's geometry is a LineGeometry and returns the ray parameter of p's
    // projection onto it.
    const auto* line = static_cast<const LineGeometry*>(ray->geometry);
    return ProjectPointOnLineGeometry(*line, p, nullptr);
}

int CrossingsOver(const KernelList* edges, const Point2D& p, bool onCurve, bool turned, double cosA, double sinA)
{
    // Edges without a curve add nothing. The first negative count from any edge is returned
    // unchanged and no further edges are tried.
    if (edges == nullptr)
        return 0;
    int sum = 0;
    for (KernelListNode* n = edges->first; n != nullptr; n = n->next) {
        const CurveRecord* curve = static_cast<EdgeRecord*>(n->item)->curve;
        if (curve == nullptr)
            continue;
        int k = turned ? CountRayCrossingsAtAngle(curve, p, cosA, sinA, onCurve) : CountRayCrossings(curve, p, onCurve);
        if (k < 0)
            return k;
        sum += k;
    }
    return sum;
}

// Edge order within the loop: the index of the edge in its loop's list (-1 when absent).
int EdgeIndex(const EdgeRecord* edge)
{
    // A linear walk of the loop's edge list, so every LinkAfter comparison between links on
    // different edges costs two such walks.
    if (edge == nullptr || edge->loop == nullptr || edge->loop->edges == nullptr)
        return -1;
    int i = 0;
    for (KernelListNode* n = edge->loop->edges->first; n != nullptr; n = n->next, ++i)
        if (n->item == edge)
            return i;
    return -1;
}

// True when a lies strictly after b along the loop (edge order, then parameter).
bool LinkAfter(const LinkRecord* a, const LinkRecord* b)
{
    // Links on different edges compare by edge index. On the same edge, parameters within
    // KernelTol count as "not after", and on a reversed edge a smaller t lies later: with a at 0.2
    // and b at 0.7 on a direction -1 edge, a is after b.
    if (a->edge != b->edge)
        return EdgeIndex(a->edge) > EdgeIndex(b->edge);
    if (std::fabs(a->param.t - b->param.t) <= KernelTol)
        return false;
    return a->edge->direction == -1 ? a->param.t < b->param.t : a->param.t > b->param.t;
}

} // namespace

void FreeRayHit(RayHit* hit)
{
    KernelFree(hit);
}

void FreeRayHitList(KernelList* hits)
{
    // Frees each RayHit with FreeRayHit and then the list.
    FreeListAndItems(hits, FreeRayHit);
}

void SortRayHits(KernelList* hits)
{
    // Orders by param1.t, the parameter on the ray, so hits run outward from the origin.
    SortList(hits, [](void* a, void* b) {
        return static_cast<RayHit*>(a)->hit.param1.t <= static_cast<RayHit*>(b)->hit.param1.t;
    });
}

int HitsWithEdge(const CurveRecord* ray, EdgeRecord* edge, bool allTypes, bool originToo, bool exact, KernelList* out)
{
    if (ray == nullptr || edge == nullptr || edge->curve == nullptr || out == nullptr)
        return 0;
    OwnedList records(NewList());
    if (records == nullptr)
        return 0;
    // Raw intersection takes the curves' whole bodies, the spanned version only their spans; n ==
    // -1 signals that the ray runs along the edge.
    int n = exact ? IntersectCurvesRaw(ray, edge->curve, records.get()) : IntersectCurves(ray, edge->curve, records.get());
    int count = 0;
    const void* owner = edge->loop;
    if (n == -1) {
        // The ray runs along a line edge: its end points are the hits.
        FreeRecords(records.get());
        // Both curve ends are mapped onto the ray by projection. An end whose ray parameter is
        // below the cutoff is dropped, and the cutoff admits the origin itself only with
        // originToo.
        Point2D ends[2];
        CurveParam params[2] = {edge->curve->start, edge->curve->end};
        for (int i = 0; i < 2; ++i) {
            if (!CurvePointAt(edge->curve, params[i], &ends[i]))
                continue;
            double u = RayParam(ray, ends[i]);
            if (u < (originToo ? -KernelTol : KernelTol))
                continue;
            IntersectionRecord r{};
            r.pt = ends[i];
            r.param1 = CurveParam{u, 1};
            r.param2 = params[i];
            r.type = IntersectRunEnd;
            if (AppendHit(out, owner, edge, r))
                ++count;
        }
        return count;
    }
    for (KernelListNode* node = records->first; node != nullptr; node = node->next) {
        const auto& r = *static_cast<IntersectionRecord*>(node->item);
        // The half-open running span keeps a vertex hit on one of its two edges only, so crossing
        // at a joint is not counted twice.
        if (!InRunningSpan(edge, r.param2.t))
            continue;
        double u = r.param1.t;
        bool keep;
        // The end of a stretch along the edge is kept anywhere at or ahead of the origin, whatever
        // allTypes and originToo say. Other hits must lie strictly ahead (or at the origin with
        // originToo) and be transversal unless allTypes; a tangent touch at u=3 is kept only with
        // allTypes.
        if (r.type == IntersectRunEnd)
            keep = u >= -KernelTol;
        else
            keep = u > (originToo ? -KernelTol : KernelTol) && (r.type == IntersectTransversal || allTypes);
        if (keep && AppendHit(out, owner, edge, r))
            ++count;
    }
    FreeRecords(records.get());
    return count;
}

// Hits are appended edge by edge in list order, so they are not sorted along the ray; SortRayHits
// does that.
int HitsWithEdges(const CurveRecord* ray, const KernelList* edges, bool allTypes, bool originToo, bool exact, KernelList* out)
{
    int count = 0;
    if (edges == nullptr)
        return 0;
    for (KernelListNode* n = edges->first; n != nullptr; n = n->next)
        count += HitsWithEdge(ray, static_cast<EdgeRecord*>(n->item), allTypes, originToo, exact, out);
    return count;
}

int HitsWithLoop(const CurveRecord* ray, const LoopRecord* loop, bool allTypes, bool originToo, KernelList* out)
{
    if (loop == nullptr)
        return 0;
    // A loop is always intersected with exact, taking the edges' whole curve bodies.
    return HitsWithEdges(ray, loop->edges, allTypes, originToo, true, out);
}

int HitsWithRegion(const CurveRecord* ray, const RegionRecord* region, bool allTypes, bool originToo, KernelList* out)
{
    int count = 0;
    if (region == nullptr || region->loops == nullptr)
        return 0;
    // Adds the hits of every loop of the region in list order, with the same filters for each.
    for (KernelListNode* n = region->loops->first; n != nullptr; n = n->next)
        count += HitsWithLoop(ray, static_cast<LoopRecord*>(n->item), allTypes, originToo, out);
    return count;
}

int HitsWithLoopEdges(const LoopRecord* loop, const CurveRecord* curve, bool exact, KernelList* out)
{
    if (loop == nullptr || loop->edges == nullptr || curve == nullptr || out == nullptr)
        return 0;
    OwnedList records(NewList());
    if (records == nullptr)
        return 0;
    int count = 0;
    // Unlike HitsWithEdge, there is no running direction, no ray-side filter and no type filter:
    // every record within the closed span is kept. A hit at a shared vertex can therefore be
    // appended once for each of the two edges.
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
        auto* edge = static_cast<EdgeRecord*>(n->item);
        if (edge->curve == nullptr)
            continue;
        if (exact)
            IntersectCurvesRaw(curve, edge->curve, records.get());
        else
            IntersectCurves(curve, edge->curve, records.get());
        for (KernelListNode* r = records->first; r != nullptr; r = r->next) {
            const auto& record = *static_cast<IntersectionRecord*>(r->item);
            if (InSpan(edge, record.param2.t) && AppendHit(out, loop, edge, record))
                ++count;
        }
        // Clears the shared records list before the next edge, so each edge's pass sees only its
        // own intersections.
        FreeRecords(records.get());
    }
    return count;
}

int HitsWithLoops(const KernelList* loops, const CurveRecord* curve, bool exact, KernelList* out)
{
    int count = 0;
    if (loops == nullptr)
        return 0;
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next)
        count += HitsWithLoopEdges(static_cast<LoopRecord*>(n->item), curve, exact, out);
    return count;
}

int EdgePairHits(EdgeRecord* a, EdgeRecord* b, bool skipAEnd, bool skipBEnd, KernelList* out)
{
    if (a == nullptr || b == nullptr || a->curve == nullptr || b->curve == nullptr || out == nullptr)
        return 0;
    OwnedList records(NewList());
    if (records == nullptr)
        return 0;
    IntersectCurves(a->curve, b->curve, records.get());
    // The skip tests compare param1 with A's running end and param2 with B's, because
    // IntersectCurves gets A's curve first.
    double aEnd = EdgeRunningEnd(a).t;
    double bEnd = EdgeRunningEnd(b).t;
    int count = 0;
    for (KernelListNode* r = records->first; r != nullptr; r = r->next) {
        const auto& record = *static_cast<IntersectionRecord*>(r->item);
        if (skipAEnd && std::fabs(record.param1.t - aEnd) <= KernelTol)
            continue;
        if (skipBEnd && std::fabs(record.param2.t - bEnd) <= KernelTol)
            continue;
        // As a hit on A: the second parameter lies on the edge hit.
        IntersectionRecord onA = record;
        // The swap puts B's parameter in param1 and A's in param2, so the record reads as a hit
        // made on edge A.
        onA.param1 = record.param2;
        onA.param2 = record.param1;
        if (AppendHit(out, a->loop, a, onA))
            ++count;
    }
    FreeRecords(records.get());
    return count;
}

int LoopPairHits(const LoopRecord* a, const LoopRecord* b, KernelList* out)
{
    if (a == nullptr || b == nullptr || a->edges == nullptr || b->edges == nullptr)
        return 0;
    int count = 0;
    // Tries every pair of one edge of a with one edge of b. All hits are recorded on a's edges, so
    // hits on b appear only as param1.
    for (KernelListNode* na = a->edges->first; na != nullptr; na = na->next)
        for (KernelListNode* nb = b->edges->first; nb != nullptr; nb = nb->next)
            count += EdgePairHits(static_cast<EdgeRecord*>(na->item), static_cast<EdgeRecord*>(nb->item), false, false, out);
    return count;
}

int LoopSelfHits(const LoopRecord* loop, KernelList* out)
{
    if (loop == nullptr || loop->edges == nullptr)
        return 0;
    int count = 0;
    for (KernelListNode* na = loop->edges->first; na != nullptr; na = na->next) {
        // Each unordered pair is visited once because nb starts after na. A pair of consecutive
        // edges skips A's running end, where they join. The first and last edges of a closed loop
        // skip the last edge's running end, where the loop closes.
        for (KernelListNode* nb = na->next; nb != nullptr; nb = nb->next) {
            // The joints of consecutive edges (and the closing joint) are no hits.
            bool consecutive = nb == na->next;
            bool closing = na == loop->edges->first && nb == loop->edges->last && loop->closed;
            count += EdgePairHits(static_cast<EdgeRecord*>(na->item), static_cast<EdgeRecord*>(nb->item), consecutive, closing, out);
        }
    }
    return count;
}

int DropNeighbourEndHits(KernelList* hits, int count)
{
    if (hits == nullptr)
        return 0;
    int removed = 0;
    // The tolerance is ten times KernelTol, looser than the one used to find the hits.
    double limit = 10.0 * KernelTol;
    KernelListNode* n = hits->last;
    // Walks backwards over the last count nodes only, which are the hits appended by the latest
    // query.
    for (int i = 0; i < count && n != nullptr; ++i) {
        KernelListNode* prev = n->prev;
        auto* hit = static_cast<RayHit*>(n->item);
        // A hit on one edge at its running end that is the start of the next edge on the other.
        const EdgeRecord* e = hit->edge;
        bool atEnd = e != nullptr && e->curve != nullptr && std::fabs(hit->hit.param2.t - EdgeRunningEnd(e).t) <= limit;
        bool atStart = e != nullptr && e->curve != nullptr && std::fabs(hit->hit.param2.t - EdgeRunningStart(e).t) <= limit;
        // When a short edge has the hit near both ends, the running end wins and only the next
        // edge is checked. A hit is dropped only if the neighbour's touching end point lies within
        // the limit of the hit point.
        if (atEnd || atStart) {
            Point2D p = hit->hit.pt;
            EdgeRecord* neighbour = atEnd ? NextEdge(e) : PrevEdge(e);
            Point2D q;
            if (neighbour != nullptr && (atEnd ? EdgeStartPoint(neighbour, &q) : EdgeEndPoint(neighbour, &q)) &&
                Distance2D(p, q) <= limit) {
                RemoveNode(hits, n);
                FreeRayHit(hit);
                ++removed;
            }
        }
        n = prev;
    }
    return removed;
}

namespace {

int NearestHitIn(KernelList* hits, Point2D* point, LoopPosition* position)
{
    const RayHit* best = nullptr;
    for (KernelListNode* n = hits->first; n != nullptr; n = n->next) {
        const auto* h = static_cast<RayHit*>(n->item);
        double u = h->hit.param1.t;
        // An end of a stretch along an edge must lie strictly ahead of the origin, while other
        // hits may sit at it. The smallest ray parameter wins, and the first one found wins a tie.
        bool ahead = h->hit.type == IntersectRunEnd ? u > KernelTol : u >= -KernelTol;
        if (!ahead)
            continue;
        if (best == nullptr || u < best->hit.param1.t)
            best = h;
    }
    if (best == nullptr)
        return 0;
    if (point != nullptr)
        *point = best->hit.pt;
    if (position != nullptr) {
        position->edge = best->edge;
        position->param = best->hit.param2;
        // The parameter is passed through FixEdgeParamSegment before it is returned, so position
        // is not a bare copy of the intersection parameter.
        FixEdgeParamSegment(best->edge, &position->param);
    }
    return 1;
}

} // namespace

int NearestRegionHitOnRay(const RegionRecord* region, const Point2D& origin, double angle, Point2D* point, LoopPosition* position)
{
    // Builds a temporary line at the angle through the origin. Any contact counts, and the origin
    // itself is excluded by originToo false.
    CurveRecord* ray = NewLineCurveAtAngle(origin, angle);
    OwnedList hits(NewList());
    if (ray == nullptr || hits == nullptr) {
        FreeCurve(ray);
        return 0;
    }
    HitsWithRegion(ray, region, true, false, hits.get());
    int found = NearestHitIn(hits.get(), point, position);
    FreeCurve(ray);
    // The RayHits are freed here one by one after the nearest has been copied out; the ray is
    // already freed.
    for (KernelListNode* n = hits->first; n != nullptr; n = n->next)
        FreeRayHit(static_cast<RayHit*>(n->item));
    return found;
}

int NearestLoopHitOnRay(const LoopRecord* loop, const Point2D& origin, double angle, Point2D* point, LoopPosition* position)
{
    CurveRecord* ray = NewLineCurveAtAngle(origin, angle);
    OwnedList hits(NewList());
    if (ray == nullptr || hits == nullptr) {
        FreeCurve(ray);
        return 0;
    }
    HitsWithLoop(ray, loop, true, false, hits.get());
    int found = NearestHitIn(hits.get(), point, position);
    FreeCurve(ray);
    for (KernelListNode* n = hits->first; n != nullptr; n = n->next)
        FreeRayHit(static_cast<RayHit*>(n->item));
    return found;
}

int LoopRayCrossings(const LoopRecord* loop, const Point2D& p, bool onCurve)
{
    // The +x ray is the untilted case: cos 1, sin 0, taken by CountRayCrossings rather than the
    // angled count.
    return loop != nullptr ? CrossingsOver(loop->edges, p, onCurve, false, 1.0, 0.0) : 0;
}

int LoopRayCrossingsAtAngle(const LoopRecord* loop, const Point2D& p, double cosA, double sinA, bool onCurve)
{
    return loop != nullptr ? CrossingsOver(loop->edges, p, onCurve, true, cosA, sinA) : 0;
}

int RegionRayCrossings(const RegionRecord* region, const Point2D& p, bool onCurve)
{
    if (region == nullptr || region->loops == nullptr)
        return 0;
    int sum = 0;
    // Sums the loops' counts and returns the first negative code as soon as one appears.
    for (KernelListNode* n = region->loops->first; n != nullptr; n = n->next) {
        int k = LoopRayCrossings(static_cast<LoopRecord*>(n->item), p, onCurve);
        if (k < 0)
            return k;
        sum += k;
    }
    return sum;
}

int RegionRayCrossingsAtAngle(const RegionRecord* region, const Point2D& p, double cosA, double sinA, bool onCurve)
{
    if (region == nullptr || region->loops == nullptr)
        return 0;
    int sum = 0;
    for (KernelListNode* n = region->loops->first; n != nullptr; n = n->next) {
        int k = LoopRayCrossingsAtAngle(static_cast<LoopRecord*>(n->item), p, cosA, sinA, onCurve);
        if (k < 0)
            return k;
        sum += k;
    }
    return sum;
}

LinkRecord* NewLinkPairWithFlags(EdgeRecord* a, const CurveParam& paramA, uint32_t statusA, const Point2D* pointA, EdgeRecord* b,
                                 const CurveParam& paramB, uint32_t statusB, const Point2D* pointB, bool ordered, int placement)
{
    Point2D pa;
    Point2D pb;
    // A point that is not given is evaluated on its edge at the parameter, and a failed evaluation
    // returns nullptr before anything is allocated.
    if (pointA != nullptr)
        pa = *pointA;
    else if (!EdgePointAt(a, paramA, &pa))
        return nullptr;
    if (pointB != nullptr)
        pb = *pointB;
    else if (!EdgePointAt(b, paramB, &pb))
        return nullptr;
    LinkRecord* link = NewLink(a, paramA, pa, statusA);
    LinkRecord* partner = NewLink(b, paramB, pb, statusB);
    if (link == nullptr || partner == nullptr) {
        FreeLink(link);
        FreeLink(partner);
        return nullptr;
    }
    // The two links point to each other before either is inserted, so each list holds one half of
    // a partnered pair.
    link->partner = partner;
    partner->partner = link;
    if (!InsertLinkIntoLoop(a->loop, link, ordered, placement)) {
        FreeLink(link);
        FreeLink(partner);
        return nullptr;
    }
    // The partner goes last when A's link went first (placement 1); otherwise it goes to its
    // ordered place, or to the end when not ordered.
    if (!InsertLinkIntoLoop(b->loop, partner, ordered, placement == 1 ? 2 : 0)) {
        RemoveLinkPair(link);
        FreeLink(partner);
        return nullptr;
    }
    return link;
}

bool InsertLinkIntoLoop(LoopRecord* loop, LinkRecord* link, bool ordered, int placement)
{
    if (loop == nullptr || link == nullptr)
        return false;
    // The loop's link list is created on first use.
    if (loop->links == nullptr) {
        loop->links = NewList();
        if (loop->links == nullptr)
            return false;
    }
    if (placement == 1)
        return PushItem(loop->links, link, true) != nullptr;
    if (placement == 2 || !ordered)
        return AppendItem(loop->links, link) != nullptr;
    // Ordered insertion puts the link before the first one that lies strictly after it. Links at
    // the same place therefore keep their insertion order.
    for (KernelListNode* n = loop->links->first; n != nullptr; n = n->next)
        if (LinkAfter(static_cast<LinkRecord*>(n->item), link))
            return InsertItemBefore(loop->links, n, link) != nullptr;
    return AppendItem(loop->links, link) != nullptr;
}

void RemoveLinkPair(LinkRecord* link)
{
    if (link == nullptr)
        return;
    // Both links leave their own loops' lists, and the partner's back pointer is cleared before it
    // is freed.
    LinkRecord* partner = link->partner;
    KernelListNode* node = LinkNode(link);
    if (node != nullptr)
        RemoveNode(link->edge->loop->links, node);
    if (partner != nullptr) {
        partner->partner = nullptr;
        KernelListNode* pn = LinkNode(partner);
        if (pn != nullptr)
            RemoveNode(partner->edge->loop->links, pn);
        FreeLink(partner);
    }
    FreeLink(link);
}

LinkRecord* NextLinkOnLoop(const LinkRecord* link)
{
    KernelListNode* node = LinkNode(link);
    if (node == nullptr)
        return nullptr;
    if (node->next != nullptr)
        return static_cast<LinkRecord*>(node->next->item);
    // On a closed loop the last link's successor is the first one; on an open loop the last link
    // has none.
    if (link->edge->loop->closed)
        return static_cast<LinkRecord*>(link->edge->loop->links->first->item);
    return nullptr;
}

LinkRecord* PrevLinkOnLoop(const LinkRecord* link)
{
    KernelListNode* node = LinkNode(link);
    if (node == nullptr)
        return nullptr;
    if (node->prev != nullptr)
        return static_cast<LinkRecord*>(node->prev->item);
    // Mirrors NextLinkOnLoop: the first link of a closed loop wraps round to the last.
    if (link->edge->loop->closed)
        return static_cast<LinkRecord*>(link->edge->loop->links->last->item);
    return nullptr;
}

void ClearLoopLinks(LoopRecord* loop)
{
    if (loop == nullptr || loop->links == nullptr)
        return;
    for (KernelListNode* n = loop->links->first; n != nullptr; n = n->next) {
        auto* link = static_cast<LinkRecord*>(n->item);
        // A partner in another loop's list stays, but its back pointer is cleared so it no longer
        // refers to the freed link.
        if (link->partner != nullptr && link->partner->partner == link)
            link->partner->partner = nullptr;
        FreeLink(link);
    }
    // The list is freed and set to null, so InsertLinkIntoLoop will create a new one when it is
    // next used.
    FreeList(loop->links);
    loop->links = nullptr;
}

void ClearRegionLinks(RegionRecord* region)
{
    if (region == nullptr || region->loops == nullptr)
        return;
    // Clears the links of every loop of the region; partners in loops of other regions keep their
    // own list entries.
    for (KernelListNode* n = region->loops->first; n != nullptr; n = n->next)
        ClearLoopLinks(static_cast<LoopRecord*>(n->item));
}
