#include "kernel/region/LoopLinks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kernel/curve/CurveIntersect.h"
#include "kernel/curve/CurveOperations.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/BoxIndex.h"
#include "kernel/region/EdgeReadAhead.h"
#include "kernel/region/RecordLists.h"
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

// The number of consecutive edges of a loop that one box of its blocks holds.
constexpr size_t BlockEdges = 64;

// The edges of a loop in order with their curves' boxes (an edge without a curve has none), and
// an index over them made on first need.
struct EdgeBoxes {
    std::vector<EdgeRecord*> edges;
    std::vector<BoundingBox> boxes;
    std::vector<bool> present;
    std::unique_ptr<BoxIndex> index;

    explicit EdgeBoxes(const LoopRecord* loop)
    {
        if (loop->edges == nullptr)
            return;
        size_t count = static_cast<size_t>(std::max(loop->edges->count, 0));
        edges.reserve(count);
        boxes.reserve(count);
        present.reserve(count);
        // One walk over the list; the records lie wherever their pools put them, so those of the
        // nodes ahead are asked for as it goes.
        EdgeReadAhead ahead(loop->edges->first, false);
        for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
            ahead.Step();
            auto* edge = static_cast<EdgeRecord*>(n->item);
            const CurveRecord* curve = edge->curve;
            edges.push_back(edge);
            boxes.push_back(curve != nullptr ? curve->box : BoundingBox{0, 0, 0, 0});
            present.push_back(curve != nullptr);
        }
    }

    const BoxIndex& Index()
    {
        if (index == nullptr)
            index = std::make_unique<BoxIndex>(boxes, &present);
        return *index;
    }

    const BoxRuns& Runs()
    {
        if (runs == nullptr)
            runs = std::make_unique<BoxRuns>(boxes, &present);
        return *runs;
    }
    std::unique_ptr<BoxRuns> runs;

    // The edges cut into blocks of BlockEdges consecutive ones, each block with the box that holds
    // its edges' boxes, and an index over those: a long loop asked for the few boxes of a short one
    // answers through them without an index of every edge. False when an edge's box is not finite
    // (such a box is not held by its block's box).
    bool HasBlocks()
    {
        if (blocks == nullptr)
            blocks = std::make_unique<EdgeBlocks>(boxes, present);
        return blocks->finite;
    }

    // The edges whose boxes overlap the box grown by the margin, and a little more, in ascending
    // order: like BoxIndex::Overlapping, a superset of those BoxesOverlapMargin accepts (such an
    // edge's box lies within its block's, so the block is found, and the edge then passes the
    // index's own test). HasBlocks() first.
    void OverlappingInBlocks(const BoundingBox& box, double margin, std::vector<int>& out, std::vector<int>& found) const;

private:
    struct EdgeBlocks {
        std::vector<BoundingBox> boxes;
        std::vector<bool> present; // the block holds an edge with a box
        BoxIndex index;
        bool finite = true;
        EdgeBlocks(const std::vector<BoundingBox>& edgeBoxes, const std::vector<bool>& edgePresent);
    };
    std::unique_ptr<EdgeBlocks> blocks;

public:
    // Notes the place of an edge known to stand there (edges[place] == edge), so that a link on
    // it is put in order without a map of the whole loop.
    void Note(const EdgeRecord* edge, size_t place)
    {
        if (places.empty())
            noted.emplace(edge, place);
    }

    // The place of the edge in the loop: a noted one, else its entry in a map of all the edges
    // made on first need (the first place should one stand twice; an edge stands once in the
    // loop that holds it, so a noted place is that entry). False when the loop has no such edge.
    bool PlaceOf(const EdgeRecord* edge, size_t* place)
    {
        if (places.empty()) {
            auto it = noted.find(edge);
            if (it != noted.end()) {
                *place = it->second;
                return true;
            }
            for (size_t i = 0; i < edges.size(); ++i)
                places.emplace(edges[i], i);
        }
        auto it = places.find(edge);
        if (it == places.end())
            return false;
        *place = it->second;
        return true;
    }

    // Puts the link into the loop's list where InsertLinkSorted's walk would put it (see there),
    // through the blocks of the list kept here; false when the link's edge has no place here or a
    // node cannot be had, and the list is then as it was.
    bool InsertLink(KernelList* list, LinkRecord* link);

private:
    std::unordered_map<const EdgeRecord*, size_t> places;
    std::unordered_map<const EdgeRecord*, size_t> noted;

    // A link's place along the loop: its edge's place (past every edge for an edge the loop does
    // not hold) and its parameter as the edge runs (NaN read as -inf: such a link is after none).
    struct LinkKey {
        size_t place;
        double along;
    };
    struct LinkSlot {
        KernelListNode* node;
        LinkKey key;
    };
    struct LinkBlock {
        std::vector<LinkSlot> slots;
        LinkKey last; // the latest key of the block's links
    };
    // The loop's links in list order, cut into blocks, while the list is known to be that one.
    std::vector<LinkBlock> linkBlocks;
    const KernelList* linkList = nullptr;
    int32_t linkCount = 0;

    static bool After(const LinkKey& k, const LinkKey& x) { return k.place > x.place || (k.place == x.place && k.along > x.along); }
    LinkKey KeyOf(const LinkRecord* link);
    bool LinkBlocksCurrent(const KernelList* list) const;
    void MakeLinkBlocks(const KernelList* list);
    void AddSlot(size_t block, size_t at, const LinkSlot& slot);
};

EdgeBoxes::EdgeBlocks::EdgeBlocks(const std::vector<BoundingBox>& edgeBoxes, const std::vector<bool>& edgePresent)
{
    size_t count = (edgeBoxes.size() + BlockEdges - 1) / BlockEdges;
    boxes.assign(count, BoundingBox{0, 0, 0, 0});
    present.assign(count, false);
    for (size_t k = 0; k < count; ++k) {
        size_t end = std::min((k + 1) * BlockEdges, edgeBoxes.size());
        double xmin = HUGE_VAL;
        double ymin = HUGE_VAL;
        double xmax = -HUGE_VAL;
        double ymax = -HUGE_VAL;
        bool any = false;
        for (size_t i = k * BlockEdges; i < end; ++i) {
            if (!edgePresent[i])
                continue;
            const BoundingBox& b = edgeBoxes[i];
            if (!std::isfinite(b.xmin) || !std::isfinite(b.ymin) || !std::isfinite(b.xmax) || !std::isfinite(b.ymax)) {
                finite = false;
                return;
            }
            xmin = std::min(xmin, b.xmin);
            ymin = std::min(ymin, b.ymin);
            xmax = std::max(xmax, b.xmax);
            ymax = std::max(ymax, b.ymax);
            any = true;
        }
        if (any) {
            boxes[k] = BoundingBox{xmin, ymin, xmax, ymax};
            present[k] = true;
        }
    }
    index = BoxIndex(boxes, &present);
}

void EdgeBoxes::OverlappingInBlocks(const BoundingBox& box, double margin, std::vector<int>& out, std::vector<int>& found) const
{
    out.clear();
    blocks->index.Overlapping(box, margin, found);
    BoundingBox q = SearchBox(box, margin);
    for (int k : found) {
        size_t first = static_cast<size_t>(k) * BlockEdges;
        size_t end = std::min(first + BlockEdges, boxes.size());
        for (size_t i = first; i < end; ++i) {
            const BoundingBox& b = boxes[i];
            if (present[i] && !(b.xmin > q.xmax || q.xmin > b.xmax || b.ymin > q.ymax || q.ymin > b.ymax))
                out.push_back(static_cast<int>(i));
        }
    }
}

EdgeBoxes::LinkKey EdgeBoxes::KeyOf(const LinkRecord* link)
{
    LinkKey key{SIZE_MAX, link->param.t};
    if (link->edge != nullptr) {
        if (!PlaceOf(link->edge, &key.place))
            key.place = SIZE_MAX;
        if (link->edge->direction == -1)
            key.along = -key.along;
    }
    if (std::isnan(key.along))
        key.along = -HUGE_VAL;
    return key;
}

// The blocks hold the list when they were made from it and every change since went through them:
// the same count, first and last node.
bool EdgeBoxes::LinkBlocksCurrent(const KernelList* list) const
{
    if (list != linkList || list->count != linkCount)
        return false;
    if (list->count == 0)
        return true;
    return linkBlocks.front().slots.front().node == list->first && linkBlocks.back().slots.back().node == list->last;
}

constexpr size_t LinkBlockSize = 128;

void EdgeBoxes::MakeLinkBlocks(const KernelList* list)
{
    linkBlocks.clear();
    linkList = list;
    linkCount = list->count;
    for (KernelListNode* n = list->first; n != nullptr; n = n->next) {
        if (linkBlocks.empty() || linkBlocks.back().slots.size() >= LinkBlockSize)
            linkBlocks.push_back(LinkBlock{{}, LinkKey{0, -HUGE_VAL}});
        LinkBlock& block = linkBlocks.back();
        LinkSlot slot{n, KeyOf(static_cast<const LinkRecord*>(n->item))};
        block.slots.push_back(slot);
        if (After(slot.key, block.last))
            block.last = slot.key;
    }
}

void EdgeBoxes::AddSlot(size_t b, size_t at, const LinkSlot& slot)
{
    if (linkBlocks.empty())
        linkBlocks.push_back(LinkBlock{{}, LinkKey{0, -HUGE_VAL}});
    LinkBlock& block = linkBlocks[b];
    block.slots.insert(block.slots.begin() + static_cast<std::ptrdiff_t>(at), slot);
    if (After(slot.key, block.last))
        block.last = slot.key;
    ++linkCount;
    if (block.slots.size() < 2 * LinkBlockSize)
        return;
    LinkBlock second{{block.slots.begin() + LinkBlockSize, block.slots.end()}, LinkKey{0, -HUGE_VAL}};
    block.slots.resize(LinkBlockSize);
    for (LinkBlock* half : {&block, &second}) {
        half->last = LinkKey{0, -HUGE_VAL};
        for (const LinkSlot& s : half->slots)
            if (After(s.key, half->last))
                half->last = s.key;
    }
    linkBlocks.insert(linkBlocks.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(second));
}

bool EdgeBoxes::InsertLink(KernelList* list, LinkRecord* link)
{
    size_t place = 0;
    if (link->edge == nullptr || !PlaceOf(link->edge, &place))
        return false;
    if (!LinkBlocksCurrent(list))
        MakeLinkBlocks(list);
    LinkKey key = KeyOf(link);
    // CompareLinkOrder(link, other) is 1 only when the other's key is after the link's: on one
    // edge when the other runs later by more than the tolerance, else when the other's edge
    // stands later in the loop (or nowhere in it). So the walk of the list can pass over every
    // link whose key is not after the new one's, and over whole blocks whose latest key is not,
    // and stops where the walk over all of them would.
    for (size_t b = 0; b < linkBlocks.size(); ++b) {
        if (!After(linkBlocks[b].last, key))
            continue;
        std::vector<LinkSlot>& slots = linkBlocks[b].slots;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (!After(slots[i].key, key) || CompareLinkOrder(link, static_cast<LinkRecord*>(slots[i].node->item)) != 1)
                continue;
            KernelListNode* node = InsertItemBefore(list, slots[i].node, link);
            if (node == nullptr)
                return false;
            link->node = node;
            AddSlot(b, i, LinkSlot{node, key});
            return true;
        }
    }
    KernelListNode* node = AppendItem(list, link);
    if (node == nullptr)
        return false;
    link->node = node;
    size_t last = linkBlocks.empty() ? 0 : linkBlocks.size() - 1;
    AddSlot(last, linkBlocks.empty() ? 0 : linkBlocks.back().slots.size(), LinkSlot{node, key});
    return true;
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
    // With one loop: its edges in order and the places of a and b among them (order null when
    // the edges are not known so).
    const std::vector<EdgeRecord*>* order;
    size_t ia;
    size_t ib;
    // The edge boxes of the loops of a and b when a and b stand at places ia and ib there (else
    // null): the places are noted there for the links about to be made.
    EdgeBoxes* boxesA;
    EdgeBoxes* boxesB;
};

void NotePlaces(const PairState& st)
{
    if (st.boxesA != nullptr)
        st.boxesA->Note(st.a, st.ia);
    if (st.boxesB != nullptr)
        st.boxesB->Note(st.b, st.ib);
}

// NextEdge(a) == b and PrevEdge(a) == b, read off the loop's order where it is known; only the
// step round the start of the loop asks the loop itself.
bool BFollowsA(const PairState& st)
{
    if (st.order != nullptr && st.ia + 1 < st.order->size())
        return st.ib == st.ia + 1;
    return NextEdge(st.a) == st.b;
}

bool BPrecedesA(const PairState& st)
{
    if (st.order != nullptr && st.ia > 0)
        return st.ib + 1 == st.ia;
    return PrevEdge(st.a) == st.b;
}

bool UnitRunningTangent(const EdgeRecord* edge, const CurveParam& param, Point2D* t)
{
    return EdgeTangentAt(edge, param, t) && NormalizeVector(*t, t);
}

// A record at the joint of two consecutive edges of one loop (A's running end at B's running
// start, or the other way round): the loop running on, not a crossing.
bool RecordAtJoint(const PairState& st, double t1, double t2)
{
    if (!st.sameLoop)
        return false;
    const EdgeRecord* a = st.a;
    const EdgeRecord* b = st.b;
    bool endToStart = Near(t1, EdgeRunningEnd(a).t, KernelTol) && Near(t2, EdgeRunningStart(b).t, KernelTol) && BFollowsA(st);
    bool startToEnd = Near(t1, EdgeRunningStart(a).t, KernelTol) && Near(t2, EdgeRunningEnd(b).t, KernelTol) && BPrecedesA(st);
    return endToStart || startToEnd;
}

// Step 4: one intersection record becomes a link pair; false when the record is dropped.
bool LinkRecordOf(PairState& st, const IntersectionRecord& r)
{
    EdgeRecord* a = st.a;
    EdgeRecord* b = st.b;
    if (RecordAtJoint(st, r.param1.t, r.param2.t))
        return false;
    if (!st.raw && r.param2.t < -b->curve->start.t - KernelTol)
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
    NotePlaces(st);
    NewTypedLink(a, r.param1, b, &r.param2, type, &p);
    return true;
}

// A run of two consecutive edges of one loop that shrinks to their shared vertex: both ends lie
// there. Nearly collinear neighbours (the flat middle of an S bend) meet so; it is the joint, not
// a run, and gives no link, as a single record at the joint gives none.
bool RunAtJoint(const PairState& st, const IntersectionRecord& first, const IntersectionRecord& second)
{
    if (!st.sameLoop || st.a == st.b)
        return false;
    Point2D joint;
    if (BFollowsA(st) && EdgeEndPoint(st.a, &joint) && PointsEqual(first.pt, joint) && PointsEqual(second.pt, joint))
        return true;
    return BPrecedesA(st) && EdgeStartPoint(st.a, &joint) && PointsEqual(first.pt, joint) && PointsEqual(second.pt, joint);
}

// Step 5: the two ends of a common run; false when the run is dropped. A run the two loops travel
// the same way is typed as touching contacts the same way are (32 at its start, 64 at its end,
// alike on both loops), so that each loop meets the run's start before its end; a run they travel
// opposite ways gets 128 and 256, its partner the complement.
bool LinkCommonRun(PairState& st, const IntersectionRecord& first, const IntersectionRecord& second)
{
    if (RunAtJoint(st, first, second))
        return false;
    double p = first.param1.t;
    double q = second.param1.t;
    bool forward = st.a->direction != -1;
    bool firstIsA = (forward && p < q) || (!forward && p >= q);
    Point2D ta;
    Point2D tb;
    bool sameWay = UnitRunningTangent(st.a, first.param1, &ta) && UnitRunningTangent(st.b, first.param2, &tb) && DotProduct(ta, tb) > 0.0;
    int startType = sameWay ? 32 : 128;
    int endType = sameWay ? 64 : 256;
    NotePlaces(st);
    for (LinkRecord* end : {NewTypedLink(st.a, first.param1, st.b, &first.param2, firstIsA ? startType : endType, &first.pt),
                            NewTypedLink(st.a, second.param1, st.b, &second.param2, firstIsA ? endType : startType, &second.pt)})
        if (end != nullptr) {
            end->status |= LinkRunEnd;
            if (end->partner != nullptr)
                end->partner->status |= LinkRunEnd;
        }
    return true;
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
    // An edge paired with itself: only a polyline crosses itself; both intersection calls give a
    // line or an arc no record.
    if (ca == cb && !(ca->geometry != nullptr && ca->kind == CurveKindPolyline))
        return 0;
    int n;
    if (st.raw) {
        n = IntersectCurvesRaw(ca, cb, scratch);
    } else {
        if (!BoxesOverlapWithin(ca->box, cb->box, ChainGap()))
            return 0;
        if (ca != cb) {
            // Most pairs are neighbours that meet only at their joint. The records are first had
            // as IntersectCurvesWithOverlap would add them: none, or a single one (added to the
            // empty list as it is) that the first test of LinkRecordOf drops, makes no link and
            // leaves the list empty, so the pair ends here; any other outcome is computed again
            // through the list (the same inputs give the same records).
            CurveParam pa[4];
            CurveParam pb[4];
            Point2D points[4];
            int32_t types[4];
            int m = IntersectSpansWithOverlap(ca, cb, concave, pa, pb, points, types);
            if (m == 0 || (m == 1 && RecordAtJoint(st, pa[0].t, pb[0].t)))
                return 0;
        }
        n = IntersectCurvesWithOverlap(ca, cb, adjacent, concave, scratch);
    }
    int count = 0;
    st.s = 0;
    if (n > 0) {
        for (KernelListNode* node = scratch->first; node != nullptr; node = node->next) {
            auto* r = static_cast<IntersectionRecord*>(node->item);
            if (r->type == -2 && node->next != nullptr) {
                auto* r2 = static_cast<IntersectionRecord*>(node->next->item);
                if (LinkCommonRun(st, *r, *r2))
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

// Same place for the cleanup passes: one edge and points within eps, or points within eps and
// s on the edge after r's.
bool SamePlace(const LinkRecord* r, const LinkRecord* s)
{
    if (!PointsEqual(r->point, s->point))
        return false;
    return r->edge == s->edge || NextEdge(r->edge) == s->edge;
}

// The edge boxes of the loops one operation links, each loop's made once.
class EdgeBoxCache {
public:
    EdgeBoxes& Of(const LoopRecord* loop)
    {
        std::unique_ptr<EdgeBoxes>& entry = loops_[loop];
        if (entry == nullptr)
            entry = std::make_unique<EdgeBoxes>(loop);
        return *entry;
    }

    // The loop's entry when one was made and the loop still holds the same edges at its ends and
    // as many of them; else null.
    EdgeBoxes* Current(const LoopRecord* loop)
    {
        auto it = loops_.find(loop);
        if (it == loops_.end() || loop->edges == nullptr)
            return nullptr;
        EdgeBoxes* entry = it->second.get();
        const KernelList* list = loop->edges;
        if (static_cast<size_t>(list->count) != entry->edges.size())
            return nullptr;
        if (list->count > 0 && (list->first->item != entry->edges.front() || list->last->item != entry->edges.back()))
            return nullptr;
        return entry;
    }

private:
    std::unordered_map<const LoopRecord*, std::unique_ptr<EdgeBoxes>> loops_;
};

// The cache of the linking pass running now: the links it makes are put in order by the places of
// their edges in it rather than by a walk of the loop's edges.
thread_local EdgeBoxCache* LinkingCache = nullptr;

class LinkingScope {
public:
    explicit LinkingScope(EdgeBoxCache& cache) : saved_(LinkingCache) { LinkingCache = &cache; }
    ~LinkingScope() { LinkingCache = saved_; }
    LinkingScope(const LinkingScope&) = delete;
    LinkingScope& operator=(const LinkingScope&) = delete;

private:
    EdgeBoxCache* saved_;
};

// The asking loop has so few edges beside the indexed one that scanning the blocks its boxes meet
// costs less than an index of every edge of the other.
bool AsksFew(const EdgeBoxes& indexed, const EdgeBoxes& asking)
{
    return asking.boxes.size() * BlockEdges <= indexed.boxes.size();
}

// Visits the pairs (i, j) of items of two lists whose boxes overlap within the margin, in the order
// of the double loop over them (i ascending, then j; with one list, j from i on). The index of the
// larger list answers the boxes of the smaller one. When A asks, its items come in ascending
// order and the index answers each in ascending order, so the pairs are visited as they are found;
// else they are gathered and sorted first.
template <typename Visit>
void VisitNearPairs(EdgeBoxes& a, EdgeBoxes& b, bool same, double margin, Visit visit)
{
    bool indexA = !same && a.boxes.size() > b.boxes.size();
    EdgeBoxes& indexed = indexA ? a : b;
    const EdgeBoxes& asking = indexA ? b : a;
    bool blocks = !same && AsksFew(indexed, asking) && indexed.HasBlocks();
    const BoxIndex* index = blocks ? nullptr : &indexed.Index();
    std::vector<int> found;
    std::vector<int> foundBlocks;
    std::vector<std::pair<int, int>> pairs;
    for (size_t k = 0; k < asking.boxes.size(); ++k) {
        if (!asking.present[k])
            continue;
        if (blocks)
            indexed.OverlappingInBlocks(asking.boxes[k], margin, found, foundBlocks);
        else
            index->Overlapping(asking.boxes[k], margin, found);
        int ik = static_cast<int>(k);
        for (int m : found) {
            if (indexA)
                pairs.emplace_back(m, ik);
            else if (!same || m >= ik)
                visit(static_cast<size_t>(ik), static_cast<size_t>(m));
        }
    }
    if (!indexA)
        return;
    std::sort(pairs.begin(), pairs.end());
    for (const auto& [i, j] : pairs)
        visit(static_cast<size_t>(i), static_cast<size_t>(j));
}

// Asks the memory for the curve of an edge (step 1) or, once that has come, for the curve's
// geometry (step 2).
void PrefetchCurve(const EdgeRecord* e, int step)
{
    const CurveRecord* c = e->curve;
    if (c != nullptr)
        __builtin_prefetch(step == 1 ? static_cast<const void*>(c) : c->geometry);
}

// Below this many edge pairs the double loop itself is quicker than an index.
constexpr size_t IndexedPairs = 1024;

int IntersectLoopPairWith(LoopRecord* a, LoopRecord* b, int bits, bool raw, KernelList* scratch, EdgeBoxCache& cache)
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
    LinkingScope scope(cache);
    EdgeBoxes& boxesA = cache.Of(a);
    EdgeBoxes& boxesB = cache.Of(b);
    const std::vector<EdgeRecord*>& edgesA = boxesA.edges;
    const std::vector<EdgeRecord*>& edgesB = boxesB.edges;
    EdgeRecord* aFirstEdge = GetLoopFirstEdge(a);
    EdgeRecord* aLastEdge = GetLoopLastEdge(a);
    EdgeRecord* bFirstEdge = GetLoopFirstEdge(b);
    EdgeRecord* bLastEdge = GetLoopLastEdge(b);
    auto pair = [&](size_t i, size_t j) {
        // An edge paired with itself gives records only on a polyline (see IntersectEdgePair).
        if (same && i == j) {
            const CurveRecord* c = edgesA[i]->curve;
            if (c == nullptr || c->geometry == nullptr || c->kind != CurveKindPolyline)
                return;
        }
        PairState st{};
        st.a = edgesA[i];
        st.b = edgesB[j];
        st.sameLoop = same;
        st.aFirst = st.a == aFirstEdge;
        st.aLast = st.a == aLastEdge;
        st.bFirst = st.b == bFirstEdge;
        st.bLast = st.b == bLastEdge;
        st.bits = bits;
        st.raw = raw;
        st.order = same && st.a->loop == a ? &edgesA : nullptr;
        st.ia = i;
        st.ib = j;
        st.boxesA = st.a->loop == a ? &boxesA : nullptr;
        st.boxesB = st.b->loop == b ? &boxesB : nullptr;
        count += IntersectEdgePair(st, scratch);
    };
    // Without the raw switch, edges whose boxes stay farther apart than the gap give nothing: only
    // the pairs an index finds are intersected, in the order of the full double loop.
    if (!raw && edgesA.size() * edgesB.size() > IndexedPairs) {
        // A short loop beside a long one asks the long one's blocks (the pairs found are a
        // superset of the index's, visited in the same order; a pair whose boxes stay apart gives
        // nothing, so the links are the same).
        if (!same && (boxesA.edges.size() > boxesB.edges.size() ? AsksFew(boxesA, boxesB) && boxesA.HasBlocks()
                                                                 : AsksFew(boxesB, boxesA) && boxesB.HasBlocks())) {
            VisitNearPairs(boxesA, boxesB, same, ChainGap() + KernelEps, pair);
            return count;
        }
        // Loops whose edges fall into long runs (smooth stretches) give their pairs through the
        // runs, in the same order.
        const BoxRuns& runsA = boxesA.Runs();
        const BoxRuns& runsB = same ? runsA : boxesB.Runs();
        if (runsA.Pays() && runsB.Pays()) {
            std::vector<std::pair<int, int>> pairs;
            runsA.NearPairs(runsB, same, ChainGap() + KernelEps, pairs);
            for (size_t k = 0; k < pairs.size(); ++k) {
                // The curves and geometry of the pairs a few ahead are asked for, one step of
                // pointers at a time (the edges' records were read for their boxes).
                for (int step = 1; step <= 2; ++step) {
                    size_t ahead = k + static_cast<size_t>(12 - 4 * step);
                    if (ahead < pairs.size()) {
                        PrefetchCurve(edgesA[static_cast<size_t>(pairs[ahead].first)], step);
                        PrefetchCurve(edgesB[static_cast<size_t>(pairs[ahead].second)], step);
                    }
                }
                pair(static_cast<size_t>(pairs[k].first), static_cast<size_t>(pairs[k].second));
            }
            return count;
        }
        VisitNearPairs(boxesA, boxesB, same, ChainGap() + KernelEps, pair);
        return count;
    }
    for (size_t i = 0; i < edgesA.size(); ++i)
        for (size_t j = same ? i : 0; j < edgesB.size(); ++j)
            pair(i, j);
    return count;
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
    link->node = nullptr;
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
        // One place within the parameter tolerance, unless the points lie farther apart than the
        // point tolerance (on a long edge): then their parameters order them.
        if (std::fabs(ta - tb) <= KernelTol && Distance2D(a->point, b->point) <= KernelEps)
            return 0;
        bool before = ea->direction == -1 ? ta > tb : ta < tb;
        return before ? 1 : -1;
    }
    if (Near(ta, EdgeRunningEnd(ea).t, KernelEps) && Near(tb, EdgeRunningStart(eb).t, KernelEps) && NextEdge(ea) == eb)
        return 0;
    if (Near(tb, EdgeRunningEnd(eb).t, KernelEps) && Near(ta, EdgeRunningStart(ea).t, KernelEps) && NextEdge(eb) == ea)
        return 0;
    if (ea->loop != nullptr && ea->loop->edges != nullptr) {
        EdgeBoxes* order = LinkingCache != nullptr ? LinkingCache->Current(ea->loop) : nullptr;
        if (order != nullptr) {
            size_t pa = 0;
            size_t pb = 0;
            bool hasA = order->PlaceOf(ea, &pa);
            bool hasB = order->PlaceOf(eb, &pb);
            if (hasA && (!hasB || pa < pb))
                return 1;
            return hasB ? -1 : 1;
        }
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
    // Within a linking pass a loop's long list of links is kept in blocks that let the walk below
    // pass over most of it.
    if (LinkingCache != nullptr && static_cast<size_t>(loop->links->count) >= LinkBlockSize && link->edge != nullptr && link->edge->loop == loop) {
        EdgeBoxes* order = LinkingCache->Current(loop);
        if (order != nullptr && order->InsertLink(loop->links, link))
            return true;
    }
    for (KernelListNode* n = loop->links->first; n != nullptr; n = n->next)
        if (CompareLinkOrder(link, static_cast<LinkRecord*>(n->item)) == 1)
            return InsertItemBefore(loop->links, n, link) != nullptr;
    return AppendItem(loop->links, link) != nullptr;
}

KernelListNode* LinkNode(const LinkRecord* link)
{
    if (link == nullptr || link->edge == nullptr || link->edge->loop == nullptr || link->edge->loop->links == nullptr)
        return nullptr;
    return FindNodeByHint(link->edge->loop->links, link);
}

int IntersectLoopPair(LoopRecord* a, LoopRecord* b, int bits, bool raw, KernelList* scratch)
{
    EdgeBoxCache cache;
    return IntersectLoopPairWith(a, b, bits, raw, scratch, cache);
}

int IntersectLoopWithLoops(LoopRecord* loop, const KernelList* loops, KernelList* scratch)
{
    int count = 0;
    if (loops == nullptr)
        return 0;
    EdgeBoxCache cache;
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next)
        count += IntersectLoopPairWith(loop, static_cast<LoopRecord*>(n->item), 0, false, scratch, cache);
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
    std::vector<LoopRecord*> list = ItemsOf<LoopRecord>(loops);
    if (list.empty())
        return;
    size_t last = list.size() - 1;
    EdgeBoxCache cache;
    auto pair = [&](size_t i, size_t j) {
        LoopRecord* li = list[i];
        LoopRecord* lj = list[j];
        int bits = 0;
        // Neighbours in the list are pieces of one chain, the end of one running on into the start
        // of the next; two closed loops are no such pieces (each runs on into itself alone), and
        // where one meets the other at that one's start is a contact like any other.
        bool chained = !li->closed || !lj->closed;
        if (j == i + 1 && chained)
            bits |= 1;
        if (i == 0 && j == last && j != i && chained) {
            Point2D s;
            Point2D e;
            if (closed || (LoopStartPoint(li, &s) && LoopEndPoint(lj, &e) && PointsEqual(s, e)))
                bits |= 2;
        }
        IntersectLoopPairWith(li, lj, bits, false, scratch.get(), cache);
    };
    if (list.size() * list.size() <= IndexedPairs) {
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = self ? i : i + 1; j < list.size(); ++j)
                pair(i, j);
        return;
    }
    // Loops whose boxes stay apart by more than the gap give nothing: only the pairs an index of
    // the loops' boxes finds are linked, in the order of the full double loop.
    std::vector<BoundingBox> boxes(list.size(), BoundingBox{0, 0, 0, 0});
    std::vector<bool> present(list.size(), false);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->edges != nullptr && list[i]->edges->count > 0) {
            boxes[i] = list[i]->box;
            present[i] = true;
        }
    BoxIndex index(boxes, &present);
    std::vector<int> found;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!present[i])
            continue;
        index.Overlapping(boxes[i], ChainGap() + KernelEps, found);
        for (int j : found)
            if (static_cast<size_t>(j) > i || (self && static_cast<size_t>(j) == i))
                pair(i, static_cast<size_t>(j));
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
