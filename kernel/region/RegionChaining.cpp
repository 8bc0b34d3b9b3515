// Chaining curves end to end into loops and loops into regions' outlines.
#include "kernel/region/RegionBuild.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveIntersect.h"
#include "kernel/curve/CurveOperations.h"
#include "kernel/curve/CurveSpanWorkers.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/KernelMemory.h"
#include "kernel/curve/LineGeometry.h"
#include "kernel/curve/PolylineCurve.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/BoxIndex.h"
#include "kernel/region/EdgeReadAhead.h"
#include "kernel/region/IndexedEdges.h"
#include "kernel/region/LoopEditing.h"
#include "kernel/region/PointLocation.h"

namespace {


void GrowLoopBox(LoopRecord* loop, const CurveRecord* curve)
{
    if (curve == nullptr)
        return;
    if (loop->edges == nullptr || loop->edges->count == 0)
        CopyBox(curve->box, &loop->box);
    else
        GrowBoxByBox(&loop->box, curve->box);
}

bool EnsureEdgeList(LoopRecord* loop)
{
    if (loop->edges == nullptr)
        loop->edges = NewList();
    return loop->edges != nullptr;
}

// Frees the curves left in a list, and the list.
void FreeCurves(KernelList* curves)
{
    FreeListAndItems(curves, FreeCurve);
}
// The distance of two points: Distance2D's, to the bit, without its work for the same point.
double EndDistance(const Point2D& p, const Point2D& q)
{
    return p.x == q.x && p.y == q.y ? 0.0 : Distance2D(p, q);
}
} // namespace

int CompareDistance(const Point2D& p, const Point2D& q, double limit)
{
    if (!(limit >= 1e-100 && limit <= 1e100))
        return 0;
    double dx = p.x - q.x;
    double dy = p.y - q.y;
    double squared = dx * dx + dy * dy;
    double limitSquared = limit * limit;
    if (squared > limitSquared * (1.0 + 1e-6))
        return 1;
    if (squared < limitSquared * (1.0 - 1e-6))
        return -1;
    return 0;
}

namespace {

// Distance2D(p, q) > limit and Distance2D(p, q) <= limit, to the bit.
bool FartherThan(const Point2D& p, const Point2D& q, double limit)
{
    int c = CompareDistance(p, q, limit);
    return c != 0 ? c > 0 : Distance2D(p, q) > limit;
}

bool WithinDistance(const Point2D& p, const Point2D& q, double limit)
{
    int c = CompareDistance(p, q, limit);
    return c != 0 ? c < 0 : Distance2D(p, q) <= limit;
}

// The nearest of the four ways a curve from s to e can meet a chain running from head to tail,
// by the distance dist gives: its distance, and in *code which ends meet. A way at distance 0 is
// the nearest (no later one is nearer), so the rest are not measured.
template <class Distance>
double NearestEndPairing(const Point2D& tail, const Point2D& head, const Point2D& s, const Point2D& e,
                         const Distance& dist, int* code)
{
    double d = dist(tail, s);
    *code = CurveStartAtTail;
    if (d == 0.0)
        return d;
    double x = dist(tail, e);
    if (x < d) {
        d = x;
        *code = CurveEndAtTail;
        if (d == 0.0)
            return d;
    }
    x = dist(head, s);
    if (x < d) {
        d = x;
        *code = CurveStartAtHead;
        if (d == 0.0)
            return d;
    }
    x = dist(head, e);
    if (x < d) {
        d = x;
        *code = CurveEndAtHead;
    }
    return d;
}

// The first of NearestEndPairing's four ways whose two ends are the very same point, in *code;
// whether there is one.
bool ExactEndPairing(const Point2D& tail, const Point2D& head, const Point2D& s, const Point2D& e, int* code)
{
    auto same = [](const Point2D& p, const Point2D& q) { return p.x == q.x && p.y == q.y; };
    if (same(tail, s))
        *code = CurveStartAtTail;
    else if (same(tail, e))
        *code = CurveEndAtTail;
    else if (same(head, s))
        *code = CurveStartAtHead;
    else if (same(head, e))
        *code = CurveEndAtHead;
    else
        return false;
    return true;
}

bool IsFinitePoint(const Point2D& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

// ---- Chaining and loops -----------------------------------------------------------------

KernelListNode* FindNearestCurveEnd(const KernelList* curves, const Point2D& head, const Point2D& tail, Point2D* start,
                                    Point2D* end, double* distance, int* code)
{
    if (curves == nullptr)
        return nullptr;
    KernelListNode* best = nullptr;
    double bestDistance = 0.0;
    for (KernelListNode* n = curves->first; n != nullptr; n = n->next) {
        const auto* curve = static_cast<CurveRecord*>(n->item);
        // A curve whose box lies farther away than the best so far cannot win.
        if (best != nullptr) {
            const BoundingBox& b = curve->box;
            double dh = std::fmax(std::fmax(b.xmin - head.x, head.x - b.xmax), std::fmax(b.ymin - head.y, head.y - b.ymax));
            double dt = std::fmax(std::fmax(b.xmin - tail.x, tail.x - b.xmax), std::fmax(b.ymin - tail.y, tail.y - b.ymax));
            if (dh > bestDistance && dt > bestDistance)
                continue;
        }
        Point2D s;
        Point2D e;
        if (!CurveStartPoint(curve, &s) || !CurveEndPoint(curve, &e))
            continue;
        int c = 0;
        const double d = NearestEndPairing(tail, head, s, e, EndDistance, &c);
        if (best == nullptr || d < bestDistance) {
            best = n;
            bestDistance = d;
            if (start != nullptr)
                *start = s;
            if (end != nullptr)
                *end = e;
            if (code != nullptr)
                *code = c;
        }
    }
    if (best != nullptr && distance != nullptr)
        *distance = bestDistance;
    return best;
}

namespace {

// AddCurveAsEdge for a caller that sets whether the loop closes itself.
EdgeRecord* AddEdgeLeavingClosed(LoopRecord* loop, CurveRecord* curve, int32_t direction, uint8_t cornerClass, bool atEnd)
{
    if (loop == nullptr || !EnsureEdgeList(loop))
        return nullptr;
    EdgeRecord* edge = NewEdge(loop, curve, direction);
    if (edge == nullptr)
        return nullptr;
    edge->cornerClass = cornerClass;
    GrowLoopBox(loop, curve);
    if (PushItem(loop->edges, edge, !atEnd) == nullptr) {
        edge->curve = nullptr;
        FreeEdge(edge);
        return nullptr;
    }
    return edge;
}

} // namespace

EdgeRecord* AddCurveAsEdge(LoopRecord* loop, CurveRecord* curve, int32_t direction, uint8_t cornerClass, bool atEnd)
{
    EdgeRecord* edge = AddEdgeLeavingClosed(loop, curve, direction, cornerClass, atEnd);
    if (edge != nullptr)
        UpdateLoopClosed(loop);
    return edge;
}

KernelListNode* PushEdge(LoopRecord* loop, EdgeRecord* edge, bool atFront)
{
    if (loop == nullptr || edge == nullptr || !EnsureEdgeList(loop))
        return nullptr;
    GrowLoopBox(loop, edge->curve);
    edge->loop = loop;
    KernelListNode* node = PushItem(loop->edges, edge, atFront);
    if (node != nullptr)
        UpdateLoopClosed(loop);
    return node;
}

KernelListNode* AppendEdgeLeavingClosed(LoopRecord* loop, EdgeRecord* edge)
{
    if (loop == nullptr || edge == nullptr || !EnsureEdgeList(loop))
        return nullptr;
    GrowLoopBox(loop, edge->curve);
    edge->loop = loop;
    return AppendItem(loop->edges, edge);
}

KernelListNode* InsertEdgeAt(LoopRecord* loop, KernelListNode* node, EdgeRecord* edge, bool before)
{
    if (loop == nullptr || edge == nullptr || !EnsureEdgeList(loop))
        return nullptr;
    GrowLoopBox(loop, edge->curve);
    edge->loop = loop;
    KernelListNode* inserted;
    if (before)
        inserted = node != nullptr ? InsertItemBefore(loop->edges, node, edge) : AppendItem(loop->edges, edge);
    else
        inserted = node != nullptr ? InsertItemAfter(loop->edges, node, edge) : PushItem(loop->edges, edge, true);
    if (inserted != nullptr)
        UpdateLoopClosed(loop);
    return inserted;
}

EdgeRecord* AttachCurve(LoopRecord* loop, CurveRecord* curve, Point2D* head, Point2D* tail, const Point2D* start,
                        const Point2D* end, int code, double gap)
{
    if (gap < KernelEps)
        gap = KernelEps;
    Point2D s;
    Point2D e;
    if (start != nullptr)
        s = *start;
    else if (!CurveStartPoint(curve, &s))
        return nullptr;
    if (end != nullptr)
        e = *end;
    else if (!CurveEndPoint(curve, &e))
        return nullptr;
    EdgeRecord* edge = nullptr;
    if (loop->edges == nullptr || loop->edges->count == 0) {
        edge = AddEdgeLeavingClosed(loop, curve, 1, 0, true);
        if (edge != nullptr) {
            *head = s;
            *tail = e;
        }
    } else if (code == CurveStartAtTail || (code == CurveEndDecide && Distance2D(*tail, s) <= gap)) {
        edge = AddEdgeLeavingClosed(loop, curve, 1, 0, true);
        if (edge != nullptr)
            *tail = e;
    } else if (code == CurveEndAtTail || (code == CurveEndDecide && Distance2D(*tail, e) <= gap)) {
        edge = AddEdgeLeavingClosed(loop, curve, -1, 0, true);
        if (edge != nullptr)
            *tail = s;
    } else if (code == CurveStartAtHead || (code == CurveEndDecide && Distance2D(*head, s) <= gap)) {
        edge = AddEdgeLeavingClosed(loop, curve, -1, 0, false);
        if (edge != nullptr)
            *head = e;
    } else if (code == CurveEndAtHead || (code == CurveEndDecide && Distance2D(*head, e) <= gap)) {
        edge = AddEdgeLeavingClosed(loop, curve, 1, 0, false);
        if (edge != nullptr)
            *head = s;
    }
    // Whether the loop closes is the distance of the chain's ends alone.
    if (edge != nullptr)
        loop->closed = WithinDistance(*head, *tail, gap) ? 1 : 0;
    return edge;
}

EdgeRecord* AttachCurveToLoop(LoopRecord* loop, CurveRecord* curve, double gap)
{
    if (loop == nullptr || !EnsureEdgeList(loop))
        return nullptr;
    Point2D head{0.0, 0.0};
    Point2D tail{0.0, 0.0};
    if (loop->edges->count > 0 && (!LoopStartPoint(loop, &head) || !LoopEndPoint(loop, &tail)))
        return nullptr;
    return AttachCurve(loop, curve, &head, &tail, nullptr, nullptr, CurveEndDecide, gap);
}

namespace {

// The end points of the curves of a list in a grid of cells a few gaps wide, kept in a hash table
// of the cells that hold ends: the curves with an end within the gap of a point lie in the one to
// four cells that the point's neighbourhood covers. A curve leaves the grid when it leaves the
// list.
class CurveEnds {
public:
    // Oriented: every curve runs with its material on the left, and chains keep the curves'
    // directions.
    CurveEnds(const KernelList* curves, double gap, bool oriented = false) : gap_(gap), oriented_(oriented)
    {
        entries_.reserve(static_cast<size_t>(curves->count));
        double reach = 0.0;
        for (KernelListNode* n = curves->first; n != nullptr; n = n->next) {
            const auto* curve = static_cast<CurveRecord*>(n->item);
            Entry entry{n, curve, {0, 0}, {0, 0}, false, false};
            entry.ends = CurveStartPoint(curve, &entry.s) && CurveEndPoint(curve, &entry.e);
            if (entry.ends && !(std::isfinite(entry.s.x) && std::isfinite(entry.s.y) && std::isfinite(entry.e.x) && std::isfinite(entry.e.y)))
                finite_ = false;
            if (entry.ends)
                reach = std::fmax(reach, std::fmax(std::fmax(std::fabs(entry.s.x), std::fabs(entry.s.y)),
                                                   std::fmax(std::fabs(entry.e.x), std::fabs(entry.e.y))));
            entries_.push_back(entry);
        }
        // A little wider than the gap (never below a size the grid's cell numbers can hold), so
        // that rounding never puts a point within the gap outside the cells searched.
        near_ = std::fmax(std::fmax(gap, KernelEps), 1e-12 * reach) * 1.001;
        // Cells much wider than the neighbourhood, so that a point's neighbourhood mostly lies in
        // its own cell alone (ends are sparse at this scale: a cell holds little more than the
        // ends of one vertex): 16 times as wide.
        perCell_ = 1.0 / (16.0 * near_);
        // Every end in the chain of its cell; the cells in a hash table.
        size_t ends = 0;
        for (const Entry& entry : entries_)
            ends += entry.ends ? 2 : 0;
        size_t slots = 16;
        while (slots < ends + ends / 4 + 1)
            slots *= 2;
        slots_.assign(slots, Slot{0, -1});
        endId_.reserve(ends);
        nextEnd_.reserve(ends);
        PairCrowdedEnds();
    }

    // Whether some vertex holds more than two curve ends.
    bool Crowded() const { return !vertexEnds_.empty(); }

    // The number of the curve's entry (-1 when it is not in the grid).
    int EntryOf(const CurveRecord* curve) const
    {
        if (found_ >= 0 && entries_[static_cast<size_t>(found_)].curve == curve)
            return found_;
        for (size_t i = firstLeft_; i < entries_.size(); ++i)
            if (entries_[i].curve == curve)
                return static_cast<int>(i);
        return -1;
    }
    // The entry the last successful search found.
    int Found() const { return found_; }

    // The crowded vertex at which an edge of the curve starts running (direction 1 from the
    // curve's start, -1 from its end); -1 at an ordinary vertex.
    int StartVertex(const CurveRecord* curve, int direction) const
    {
        auto it = entryOfCurve_.find(curve);
        if (it == entryOfCurve_.end())
            return -1;
        return vertex_[static_cast<size_t>(2 * it->second + (direction == -1 ? 1 : 0))];
    }

    // The curve leaves: found by the last search, or looked for from the first curve still there.
    void Remove(const CurveRecord* curve)
    {
        if (found_ >= 0 && !entries_[static_cast<size_t>(found_)].gone && entries_[static_cast<size_t>(found_)].curve == curve) {
            entries_[static_cast<size_t>(found_)].gone = true;
        } else {
            for (size_t i = firstLeft_; i < entries_.size(); ++i)
                if (!entries_[i].gone && entries_[i].curve == curve) {
                    entries_[i].gone = true;
                    break;
                }
        }
        while (firstLeft_ < entries_.size() && entries_[firstLeft_].gone)
            ++firstLeft_;
    }

    // FindNearestCurveEnd's choice when it lies within the gap (the nearest, the first in the list
    // among equals); null when no end lies within the gap of the head or the tail. The chain's
    // head and tail are the ends numbered headEnd and tailEnd (2 * entry, + 1 for a curve's end;
    // -1 when not known): at a crowded vertex a chain end goes on only with its partner, and an
    // end paired there is taken by its partner only.
    KernelListNode* Nearest(const Point2D& head, const Point2D& tail, int headEnd, int tailEnd, Point2D* start, Point2D* end,
                            double* distance, int* code)
    {
        candidates_.clear();
        if (vertexEnds_.empty() && finite_ && headEnd >= 0 && tailEnd >= 0) {
            // No vertex is crowded: an end has at most one other end within the gap, its mate,
            // and the head and tail lie exactly at their ends. A curve that can win (one with an
            // end within the gap of the head or the tail) is a mate of one of them.
            for (int chainEnd : {tailEnd, headEnd}) {
                int mate = mate_[static_cast<size_t>(chainEnd)];
                if (mate >= 0 && !entries_[static_cast<size_t>(mate / 2)].gone)
                    candidates_.push_back(mate / 2);
            }
        } else {
            Gather(head);
            Gather(tail);
        }
        std::sort(candidates_.begin(), candidates_.end());
        int best = -1;
        double bestDistance = 0.0;
        int bestCode = CurveEndDecide;
        // Where every point is finite, only the same point lies at distance 0: the first curve with
        // an end exactly at the head or the tail wins, met in the first such way of the four, and
        // the distances of the others need not be measured.
        bool exact = false;
        if (vertexEnds_.empty() && !oriented_ && finite_ && IsFinitePoint(head) && IsFinitePoint(tail))
            for (size_t k = 0; k < candidates_.size() && !exact; ++k) {
                const Entry& c = entries_[static_cast<size_t>(candidates_[k])];
                exact = ExactEndPairing(tail, head, c.s, c.e, &bestCode);
                if (exact) {
                    best = candidates_[k];
                    bestDistance = 0.0;
                }
            }
        for (size_t k = 0; k < candidates_.size() && !exact; ++k) {
            if (k > 0 && candidates_[k] == candidates_[k - 1])
                continue;
            const Entry& c = entries_[static_cast<size_t>(candidates_[k])];
            int cc = 0;
            double d = 0.0;
            if (vertexEnds_.empty() && !oriented_) {
                d = NearestEndPairing(tail, head, c.s, c.e, EndDistance, &cc);
            } else {
                int first = 2 * candidates_[k];
                d = HUGE_VAL;
                const std::pair<int, int> pairings[4] = {{CurveStartAtTail, tailEnd}, {CurveEndAtTail, tailEnd},
                                                         {CurveStartAtHead, headEnd}, {CurveEndAtHead, headEnd}};
                for (int i = 0; i < 4; ++i) {
                    bool atStart = (i % 2) == 0;
                    int curveEnd = first + (atStart ? 0 : 1);
                    if ((oriented_ && (i == 1 || i == 2)) || !MayMeet(pairings[i].second, curveEnd))
                        continue;
                    double x = EndDistance(i < 2 ? tail : head, atStart ? c.s : c.e);
                    if (x < d) {
                        d = x;
                        cc = pairings[i].first;
                    }
                }
                if (!(d < HUGE_VAL))
                    continue;
            }
            if (best < 0 || d < bestDistance) {
                best = candidates_[k];
                bestDistance = d;
                bestCode = cc;
            }
        }
        found_ = -1;
        if (best < 0 || bestDistance > gap_)
            return nullptr;
        found_ = best;
        const Entry& b = entries_[static_cast<size_t>(best)];
        *start = b.s;
        *end = b.e;
        *distance = bestDistance;
        *code = bestCode;
        return b.node;
    }

private:
    struct Entry {
        KernelListNode* node;
        const CurveRecord* curve;
        Point2D s;
        Point2D e;
        bool ends; // both end points could be read
        bool gone; // left the list
    };
    struct CellKey {
        int64_t x;
        int64_t y;
    };
    // A cell of the table: the high half of its key's hash and its first end (-1: an empty
    // slot). The key itself is had from the point of that end: slots small enough for the table
    // to stay near the caches.
    struct Slot {
        uint32_t tag;
        int first;
    };

    // The cell of a point. Every end is put in and looked for through this one mapping, which only
    // has to keep the order of the coordinates (a point within the neighbourhood of another then
    // lies in a cell between those of the neighbourhood's corners): a product with the cells'
    // inverse width serves as well as a quotient, and costs less.
    CellKey Key(double x, double y) const { return CellKey{FloorCell(x * perCell_), FloorCell(y * perCell_)}; }

    // std::floor(v) as an integer; by the truncation where that is exact, which needs no call.
    static int64_t FloorCell(double v)
    {
        if (v > -4.0e15 && v < 4.0e15) {
            auto t = static_cast<int64_t>(v);
            return static_cast<double>(t) > v ? t - 1 : t;
        }
        return static_cast<int64_t>(std::floor(v));
    }

    static uint64_t Hash(const CellKey& k)
    {
        return static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full;
    }

    // Where the search for the cell's slot starts.
    size_t HomeSlot(const CellKey& k) const
    {
        uint64_t h = Hash(k);
        return static_cast<size_t>(h ^ (h >> 29)) & (slots_.size() - 1);
    }

    // The cell of an end in the table (2 * entry, + 1 for a curve's end).
    CellKey KeyOfEnd(int id) const
    {
        const Entry& entry = entries_[static_cast<size_t>(id / 2)];
        const Point2D& p = id % 2 == 0 ? entry.s : entry.e;
        return Key(p.x, p.y);
    }

    // The slot of the cell, or the empty slot where it would go.
    size_t SlotOf(const CellKey& k) const
    {
        size_t mask = slots_.size() - 1;
        uint32_t tag = static_cast<uint32_t>(Hash(k) >> 32);
        size_t i = HomeSlot(k);
        while (slots_[i].first >= 0) {
            const Slot& slot = slots_[i];
            if (slot.tag == tag) {
                CellKey held = KeyOfEnd(endId_[static_cast<size_t>(slot.first)]);
                if (held.x == k.x && held.y == k.y)
                    break;
            }
            i = (i + 1) & mask;
        }
        return i;
    }

    void AddEnd(const CellKey& k, int id)
    {
        Slot& slot = slots_[SlotOf(k)];
        if (slot.first < 0)
            slot.tag = static_cast<uint32_t>(Hash(k) >> 32);
        endId_.push_back(id);
        nextEnd_.push_back(slot.first);
        slot.first = static_cast<int>(endId_.size()) - 1;
    }

    // Whether the chain end may go on with the curve end.
    bool MayMeet(int chainEnd, int curveEnd) const
    {
        if (chainEnd < 0 || partner_.empty())
            return true;
        int partner = partner_[static_cast<size_t>(chainEnd)];
        return partner >= 0 ? partner == curveEnd : partner_[static_cast<size_t>(curveEnd)] < 0;
    }

    // The vertices where more than two curve ends meet within the gap. At a vertex of an even
    // number of ends, the ends are ordered by the direction in which their curves leave it (a
    // tangent leaving to the left of another after it on equal directions), and each is paired
    // with its neighbour in that order, the first with the second, the third with the fourth:
    // loops through the vertex then touch there and never cross, whatever the order of the
    // curves. A vertex of an odd number of ends pairs nothing.
    void PairCrowdedEnds()
    {
        size_t ends = 2 * entries_.size();
        std::vector<int> root(ends);
        for (size_t i = 0; i < ends; ++i)
            root[i] = static_cast<int>(i);
        auto find = [&](int i) {
            while (root[static_cast<size_t>(i)] != i) {
                root[static_cast<size_t>(i)] = root[static_cast<size_t>(root[static_cast<size_t>(i)])];
                i = root[static_cast<size_t>(i)];
            }
            return i;
        };
        bool joinedAny = false;
        std::vector<int> degree(ends, 1);
        mate_.assign(ends, -1);
        // Every end goes into the grid after it has met the ends before it there: each pair
        // within the gap meets once, when its later end comes. A curve's end and the next
        // curve's start mostly lie at the same point: the second finds what the first found, and
        // the first.
        const Point2D* last = nullptr;
        // The table is far larger than the caches and a new vertex's cell lies anywhere in it: the
        // home slot of the end of a curve a few ahead is fetched while this one is met (its start
        // mostly lies where the curve before it ends).
        constexpr size_t Ahead = 8;
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (i + Ahead < entries_.size() && entries_[i + Ahead].ends) {
                const Point2D& ahead = entries_[i + Ahead].e;
                __builtin_prefetch(&slots_[HomeSlot(Key(ahead.x, ahead.y))]);
            }
            if (!entries_[i].ends)
                continue;
            for (int side = 0; side < 2; ++side) {
                const Point2D& p = side == 0 ? entries_[i].s : entries_[i].e;
                int id = static_cast<int>(2 * i) + side;
                if (last != nullptr && p.x == last->x && p.y == last->y) {
                    candidates_.push_back(endId_.back() / 2);
                } else {
                    candidates_.clear();
                    Gather(p);
                }
                last = &p;
                AddEnd(Key(p.x, p.y), id);
                for (int k : candidates_) {
                    const Entry& c = entries_[static_cast<size_t>(k)];
                    for (int other = 0; other < 2; ++other) {
                        int oid = 2 * k + other;
                        if (oid >= id || FartherThan(p, other == 0 ? c.s : c.e, gap_))
                            continue;
                        mate_[static_cast<size_t>(id)] = oid;
                        mate_[static_cast<size_t>(oid)] = id;
                        int a = find(id);
                        int b = find(oid);
                        if (a != b) {
                            root[static_cast<size_t>(b)] = a;
                            degree[static_cast<size_t>(a)] += degree[static_cast<size_t>(b)];
                            joinedAny = joinedAny || degree[static_cast<size_t>(a)] > 2;
                        }
                    }
                }
            }
        }
        candidates_.clear();
        if (!joinedAny)
            return;
        // The ends of every crowded vertex.
        std::vector<std::vector<int>> members;
        std::vector<int> vertexOfRoot(ends, -1);
        for (size_t i = 0; i < ends; ++i) {
            if (!entries_[i / 2].ends)
                continue;
            int r = find(static_cast<int>(i));
            if (degree[static_cast<size_t>(r)] <= 2)
                continue;
            int& v = vertexOfRoot[static_cast<size_t>(r)];
            if (v < 0) {
                v = static_cast<int>(members.size());
                members.emplace_back();
            }
            members[static_cast<size_t>(v)].push_back(static_cast<int>(i));
        }
        partner_.assign(ends, -1);
        vertex_.assign(ends, -1);
        struct Leaving {
            int end;
            double angle;
            double curvature; // signed, along the leaving direction
        };
        for (size_t v = 0; v < members.size(); ++v) {
            std::vector<Leaving> around;
            for (int id : members[v]) {
                vertex_[static_cast<size_t>(id)] = static_cast<int>(v);
                const CurveRecord* curve = entries_[static_cast<size_t>(id / 2)].curve;
                bool atStart = id % 2 == 0;
                Point2D t{0, 0};
                double k = 0.0;
                CurveTangentAt(curve, atStart ? curve->start : curve->end, &t);
                GetCurveCurvature(curve, atStart ? curve->start : curve->end, &k);
                if (!atStart) {
                    t = Point2D{-t.x, -t.y};
                    k = -k;
                }
                around.push_back(Leaving{id, std::atan2(t.y, t.x), k});
            }
            std::stable_sort(around.begin(), around.end(), [](const Leaving& a, const Leaving& b) {
                if (std::fabs(a.angle - b.angle) > 1e-9)
                    return a.angle < b.angle;
                return a.curvature < b.curvature;
            });
            vertexEnds_.push_back(static_cast<int>(around.size()));
            if (oriented_) {
                // Every arriving curve goes on with the nearest leaving curve clockwise from it,
                // across the material between them: each loop then bounds one connected piece.
                size_t m = around.size();
                for (size_t i = 0; i < m; ++i) {
                    int in = around[i].end;
                    if (in % 2 == 0)
                        continue;
                    for (size_t k = 1; k < m; ++k) {
                        int out = around[(i + m - k) % m].end;
                        if (out % 2 == 0 && partner_[static_cast<size_t>(out)] < 0) {
                            partner_[static_cast<size_t>(in)] = out;
                            partner_[static_cast<size_t>(out)] = in;
                            break;
                        }
                    }
                }
                continue;
            }
            if (around.size() % 2 != 0)
                continue;
            for (size_t i = 0; i + 1 < around.size(); i += 2) {
                partner_[static_cast<size_t>(around[i].end)] = around[i + 1].end;
                partner_[static_cast<size_t>(around[i + 1].end)] = around[i].end;
            }
        }
        for (size_t i = 0; i < entries_.size(); ++i)
            entryOfCurve_[entries_[i].curve] = static_cast<int>(i);
    }

    void Gather(const Point2D& p)
    {
        CellKey low = Key(p.x - near_, p.y - near_);
        CellKey high = Key(p.x + near_, p.y + near_);
        for (int64_t x = low.x; x <= high.x; ++x)
            for (int64_t y = low.y; y <= high.y; ++y)
                for (int end = slots_[SlotOf(CellKey{x, y})].first; end >= 0; end = nextEnd_[static_cast<size_t>(end)]) {
                    int entry = endId_[static_cast<size_t>(end)] / 2;
                    if (!entries_[static_cast<size_t>(entry)].gone)
                        candidates_.push_back(entry);
                }
    }

    double gap_;
    bool oriented_;
    double near_ = 1.0; // the gap and a little more
    double perCell_ = 0.25; // 1 / the cells' width
    std::vector<Entry> entries_; // in list order
    std::vector<Slot> slots_;    // a power of two of them, at most half in use
    std::vector<int> endId_;     // each end in the table (2 * entry, + 1 for a curve's end)
    std::vector<int> nextEnd_;   // the next end of the same cell, -1 after the last
    std::vector<int> candidates_;
    std::vector<int> partner_;     // of every end at a crowded vertex, -1 elsewhere (empty: none crowded)
    std::vector<int> vertex_;      // the crowded vertex of every end, -1 elsewhere
    std::vector<int> vertexEnds_;  // the number of ends of each crowded vertex
    std::vector<int> mate_;        // of every end, another end within the gap (-1: none)
    std::unordered_map<const CurveRecord*, int> entryOfCurve_; // made when a vertex is crowded
    bool finite_ = true;    // every end point is finite
    int found_ = -1;        // the entry the last search found
    size_t firstLeft_ = 0;  // no entry before it is left in the list
};

// ChainCurves with the list's ends in a grid (every curve of the list is in it).
int ChainCurvesWith(LoopRecord* loop, KernelList* curves, CurveRecord* first, double gap, CurveEnds& ends)
{
    if (loop == nullptr || curves == nullptr || !EnsureEdgeList(loop))
        return 0;
    Point2D head{0.0, 0.0};
    Point2D tail{0.0, 0.0};
    // The curve ends at the chain's head and tail (-1 when not known).
    int headEnd = -1;
    int tailEnd = -1;
    if (loop->edges->count == 0) {
        CurveRecord* start = first != nullptr ? first : static_cast<CurveRecord*>(GetFirstItem(curves));
        if (start == nullptr)
            return 0;
        if (AttachCurve(loop, start, &head, &tail, nullptr, nullptr, CurveEndDecide, gap) == nullptr)
            return 0;
        int entry = ends.EntryOf(start);
        if (entry >= 0) {
            headEnd = 2 * entry;
            tailEnd = 2 * entry + 1;
        }
        RemoveItem(curves, start);
        ends.Remove(start);
    } else {
        if (!LoopStartPoint(loop, &head) || !LoopEndPoint(loop, &tail))
            return 0;
        if (first != nullptr && AttachCurve(loop, first, &head, &tail, nullptr, nullptr, CurveEndDecide, gap) != nullptr) {
            RemoveItem(curves, first);
            ends.Remove(first);
        }
    }
    while (FartherThan(head, tail, gap) && curves->count > 0) {
        Point2D s;
        Point2D e;
        double d = 0.0;
        int code = CurveEndDecide;
        KernelListNode* node = ends.Nearest(head, tail, headEnd, tailEnd, &s, &e, &d, &code);
        if (node == nullptr || d > gap)
            break;
        auto* curve = static_cast<CurveRecord*>(node->item);
        if (AttachCurve(loop, curve, &head, &tail, &s, &e, code, gap) == nullptr)
            break;
        // The end of the curve that did not meet the chain becomes the chain's end there.
        int entry = ends.Found();
        if (code == CurveStartAtTail || code == CurveEndAtTail)
            tailEnd = 2 * entry + (code == CurveStartAtTail ? 1 : 0);
        else
            headEnd = 2 * entry + (code == CurveStartAtHead ? 1 : 0);
        RemoveNode(curves, node);
        ends.Remove(curve);
    }
    return 1;
}

// A closed loop that passes a crowded vertex more than once is cut there into loops that each
// pass it once: every stretch between two passes closes on itself and goes to the parts.
void SplitAtCrowdedVertices(LoopRecord* loop, const CurveEnds& ends, std::vector<LoopRecord*>& parts)
{
    std::vector<KernelListNode*> nodes;
    std::vector<int> vertex;
    bool repeated = false;
    std::unordered_map<int, int> seen;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
        const auto* edge = static_cast<EdgeRecord*>(n->item);
        int v = ends.StartVertex(edge->curve, edge->direction);
        nodes.push_back(n);
        vertex.push_back(v);
        if (v >= 0 && ++seen[v] > 1)
            repeated = true;
    }
    if (!repeated)
        return;
    std::unordered_map<int, size_t> at; // the place on the stack where the pass through a vertex starts
    std::vector<size_t> stack;
    for (size_t k = 0; k < nodes.size(); ++k) {
        int v = vertex[k];
        if (v >= 0) {
            auto it = at.find(v);
            if (it == at.end()) {
                at[v] = stack.size();
            } else {
                size_t j = it->second;
                KernelList* edges = NewList();
                LoopRecord* part = edges != nullptr ? NewLoop(nullptr, edges) : nullptr;
                if (part == nullptr) {
                    FreeList(edges);
                    return;
                }
                for (size_t p = j; p < stack.size(); ++p) {
                    int w = vertex[stack[p]];
                    if (p > j && w >= 0 && at.count(w) != 0 && at[w] == p)
                        at.erase(w);
                }
                KernelListNode* stop = nodes[stack.back()]->next;
                MoveNodeRange(loop->edges, nodes[stack[j]], stop, edges);
                stack.resize(j);
                part->region = loop->region;
                for (KernelListNode* m = edges->first; m != nullptr; m = m->next)
                    static_cast<EdgeRecord*>(m->item)->loop = part;
                RefreshLoopBox(part);
                parts.push_back(part);
            }
        }
        stack.push_back(k);
    }
    RefreshLoopBox(loop);
}

LoopRecord* BuildLoopWith(RegionRecord* region, KernelList* curves, CurveRecord* first, double gap, CurveEnds& ends,
                          std::vector<LoopRecord*>* parts = nullptr)
{
    KernelList* edges = NewList();
    if (edges == nullptr)
        return nullptr;
    LoopRecord* loop = NewLoop(region, edges);
    if (loop == nullptr) {
        FreeList(edges);
        return nullptr;
    }
    ChainCurvesWith(loop, curves, first, gap, ends);
    if (loop->edges->count == 0) {
        FreeLoop(loop);
        return nullptr;
    }
    if (parts != nullptr && ends.Crowded() && loop->closed) {
        size_t before = parts->size();
        SplitAtCrowdedVertices(loop, ends, *parts);
        for (size_t i = before; i < parts->size(); ++i) {
            CloseLoopGaps((*parts)[i], gap);
            (*parts)[i]->closed = 1;
        }
    }
    CloseLoopGaps(loop, gap);
    return loop;
}

} // namespace

int ChainCurves(LoopRecord* loop, KernelList* curves, CurveRecord* first, double gap)
{
    if (curves == nullptr)
        return 0;
    CurveEnds ends(curves, gap);
    return ChainCurvesWith(loop, curves, first, gap, ends);
}

LoopRecord* BuildLoopFromCurves(RegionRecord* region, KernelList* curves, CurveRecord* first, double gap)
{
    if (curves == nullptr)
        return nullptr;
    CurveEnds ends(curves, gap);
    return BuildLoopWith(region, curves, first, gap, ends);
}

KernelList* ChainLoops(RegionRecord* region, KernelList* curves, CurveRecord* first, int openMode, double gap, bool oriented,
                       bool* crowded)
{
    if (curves == nullptr)
        return nullptr;
    NormalizeCurveList(curves);
    KernelList* closed = NewList();
    OwnedList open(NewList());
    if (closed == nullptr || open == nullptr) {
        FreeList(closed);
        return nullptr;
    }
    bool firstPass = true;
    CurveEnds ends(curves, gap, oriented);
    if (crowded != nullptr)
        *crowded = ends.Crowded();
    while (curves->count > 0) {
        std::vector<LoopRecord*> parts;
        LoopRecord* loop = BuildLoopWith(region, curves, firstPass ? first : nullptr, gap, ends, &parts);
        firstPass = false;
        for (LoopRecord* part : parts)
            if (AppendItem(closed, part) == nullptr)
                DissolveLoop(part, curves);
        if (loop == nullptr) {
            // Nothing could be chained: hand everything back.
            for (KernelListNode* n = closed->first; n != nullptr; n = n->next)
                DissolveLoop(static_cast<LoopRecord*>(n->item), curves);
            for (KernelListNode* n = open->first; n != nullptr; n = n->next)
                DissolveLoop(static_cast<LoopRecord*>(n->item), curves);
            FreeList(closed);
            return nullptr;
        }
        if (AppendItem(loop->closed ? closed : open.get(), loop) == nullptr) {
            DissolveLoop(loop, curves);
            break;
        }
    }
    for (KernelListNode* n = open->first; n != nullptr; n = n->next) {
        auto* loop = static_cast<LoopRecord*>(n->item);
        if (openMode == 0) {
            if (AppendItem(closed, loop) == nullptr)
                DissolveLoop(loop, curves);
        } else {
            DissolveLoop(loop, curves);
        }
    }
    return closed;
}

KernelList* ChainCurvesIntoLoops(RegionRecord* region, KernelList* curves, CurveRecord* first, int openMode, double gap)
{
    return ChainLoops(region, curves, first, openMode, gap, false, nullptr);
}

LoopRecord* BuildLoopFromPolyline(RegionRecord* region, const CurveRecord* polyline)
{
    KernelList* curves = ExplodeBulgePolylineCurve(polyline, nullptr);
    if (curves == nullptr)
        return nullptr;
    LoopRecord* loop = BuildLoopFromCurves(region, curves, nullptr, 10.0 * KernelEps);
    FreeCurves(curves);
    return loop;
}

void DissolveLoop(LoopRecord* loop, KernelList* curves)
{
    if (loop == nullptr)
        return;
    if (loop->edges != nullptr) {
        for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next) {
            auto* edge = static_cast<EdgeRecord*>(n->item);
            if (edge->curve != nullptr && curves != nullptr && AppendItem(curves, edge->curve) != nullptr)
                edge->curve = nullptr;
        }
    }
    FreeLoop(loop);
}

void DissolveRegion(RegionRecord* region, KernelList* curves)
{
    if (region == nullptr)
        return;
    if (region->loops != nullptr)
        for (KernelListNode* n = region->loops->first; n != nullptr; n = n->next)
            DissolveLoop(static_cast<LoopRecord*>(n->item), curves);
    FreeRegionShell(region);
}

bool ChainEdgesGreedy(KernelList* edges, double gap, KernelList* out, bool turnEdges)
{
    if (gap < KernelEps)
        gap = KernelEps;
    if (edges == nullptr || out == nullptr || edges->count == 0)
        return edges == nullptr || edges->count == 0;
    // The ends of every edge, read once (an edge turned round swaps them).
    struct Candidate {
        KernelListNode* node;
        Point2D s;
        Point2D e;
    };
    std::vector<Candidate> rest;
    for (KernelListNode* n = edges->first; n != nullptr; n = n->next) {
        Candidate c{n, {0, 0}, {0, 0}};
        auto* edge = static_cast<EdgeRecord*>(n->item);
        if (!EdgeStartPoint(edge, &c.s) || !EdgeEndPoint(edge, &c.e))
            return false;
        rest.push_back(c);
    }
    auto* first = static_cast<EdgeRecord*>(rest[0].node->item);
    Point2D head = rest[0].s;
    Point2D tail = rest[0].e;
    if (AppendItem(out, first) == nullptr)
        return false;
    RemoveNode(edges, rest[0].node);
    rest.erase(rest.begin());
    auto distance = [](const Point2D& p, const Point2D& q) {
        double dx = p.x - q.x;
        double dy = p.y - q.y;
        return std::sqrt(dx * dx + dy * dy);
    };
    while (!rest.empty()) {
        size_t best = 0;
        double bestDistance = 0.0;
        int bestCode = 0;
        for (size_t i = 0; i < rest.size(); ++i) {
            const Candidate& c = rest[i];
            int code = CurveStartAtTail;
            double d = 0.0;
            if (turnEdges) {
                d = NearestEndPairing(tail, head, c.s, c.e, distance, &code);
            } else {
                // Edges that keep their direction go on from the tail or lead to the head.
                d = distance(tail, c.s);
                double toHead = distance(head, c.e);
                if (toHead < d) {
                    d = toHead;
                    code = CurveEndAtHead;
                }
            }
            if (i == 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
                bestCode = code;
            }
        }
        if (bestDistance > gap)
            return false;
        const Candidate& c = rest[best];
        auto* edge = static_cast<EdgeRecord*>(c.node->item);
        bool ok = false;
        switch (bestCode) {
        case CurveStartAtTail:
            ok = AppendItem(out, edge) != nullptr;
            tail = c.e;
            break;
        case CurveEndAtHead:
            ok = PushItem(out, edge, true) != nullptr;
            head = c.s;
            break;
        case CurveEndAtTail:
            edge->direction = -edge->direction;
            ok = AppendItem(out, edge) != nullptr;
            tail = c.s;
            break;
        default:
            edge->direction = -edge->direction;
            ok = PushItem(out, edge, true) != nullptr;
            head = c.e;
            break;
        }
        if (!ok)
            return false;
        RemoveNode(edges, c.node);
        rest.erase(rest.begin() + static_cast<long>(best));
    }
    return true;
}

KernelList* ChainCurvesGreedy(KernelList* curves, double gap)
{
    if (curves == nullptr || curves->count == 0)
        return nullptr;
    NormalizeCurveList(curves);
    OwnedList edges(NewList());
    KernelList* chained = NewList();
    if (edges == nullptr || chained == nullptr) {
        FreeList(chained);
        return nullptr;
    }
    while (curves->count > 0) {
        auto* curve = static_cast<CurveRecord*>(curves->first->item);
        EdgeRecord* edge = NewEdge(nullptr, curve, 1);
        if (edge == nullptr || AppendItem(edges.get(), edge) == nullptr) {
            if (edge != nullptr)
                edge->curve = nullptr;
            FreeEdge(edge);
            break;
        }
        RemoveFirstNode(curves);
    }
    ChainEdgesGreedy(edges.get(), gap, chained);
    CloseEdgeListGaps(chained, gap);
    for (KernelListNode* n = edges->first; n != nullptr; n = n->next)
        FreeEdge(static_cast<EdgeRecord*>(n->item));
    return chained;
}
