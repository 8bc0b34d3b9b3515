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

KernelList* CurvesFromPoints(const Point2D* points, int n)
{
    KernelList* curves = NewList();
    if (curves == nullptr)
        return nullptr;
    for (int i = 0; i < n; ++i) {
        const Point2D& p = points[i];
        const Point2D& q = points[(i + 1) % n];
        if (PointsEqual(p, q))
            continue;
        CurveRecord* line = NewLineCurve(p, q);
        if (line == nullptr || AppendItem(curves, line) == nullptr) {
            FreeCurve(line);
            FreeCurves(curves);
            return nullptr;
        }
    }
    return curves;
}

void BoxCorners(const Point2D& p0, double a, double b, double c, Point2D corners[4])
{
    double cs = std::cos(c);
    double sn = std::sin(c);
    corners[0] = p0;
    corners[1] = Point2D{p0.x + a * cs, p0.y + a * sn};
    corners[3] = Point2D{p0.x - b * sn, p0.y + b * cs};
    corners[2] = Point2D{corners[1].x + corners[3].x - p0.x, corners[1].y + corners[3].y - p0.y};
}

bool NestEntryBefore(void* pa, void* pb)
{
    const auto* a = static_cast<NestEntry*>(pa);
    const auto* b = static_cast<NestEntry*>(pb);
    if (std::fabs(a->x - b->x) > KernelEps)
        return a->x > b->x;
    double areaA = a->area;
    double areaB = b->area;
    if (std::fabs(std::fabs(areaA) - std::fabs(areaB)) > KernelEps)
        return areaA > areaB;
    // Counter-clockwise loops first; loops alike otherwise keep their order.
    return a->ccw != 0 || b->ccw == 0;
}

// Whether the box holds the other box (within KernelEps).
bool BoxHolds(const BoundingBox& outer, const BoundingBox& inner)
{
    return inner.xmin >= outer.xmin - KernelEps && inner.ymin >= outer.ymin - KernelEps && inner.xmax <= outer.xmax + KernelEps &&
           inner.ymax <= outer.ymax + KernelEps;
}

// Whether a loop lies inside another one (of the given orientation) that it does not cross: the
// middle of the first of its edges that does not lie on the other loop decides, so loops that
// touch at vertices are told apart. A loop lying wholly on the other counts as inside it when
// asked to (so that of two equal loops one holds the other).
bool LoopLiesInside(const LoopRecord* inner, const LoopRecord* outer, bool outerCcw, bool onMeansInside, LoopIndexCache& index)
{
    if (inner->edges == nullptr)
        return false;
    for (KernelListNode* n = inner->edges->first; n != nullptr; n = n->next) {
        Point2D p;
        if (!EdgeMidPoint(static_cast<EdgeRecord*>(n->item), &p))
            continue;
        int code = index.Locate(outer, p);
        if (code == PointInside || code == PointOutside)
            return outerCcw ? code == PointInside : code == PointOutside;
    }
    return onMeansInside;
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

namespace {

// ChainCurvesIntoLoops; oriented keeps the curves' directions (each runs with its material on its
// left). *crowded tells whether some vertex held more than two curve ends.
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

} // namespace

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

bool ChainEdgesGreedy(KernelList* edges, double gap, KernelList* out)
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
            int code = 0;
            const double d = NearestEndPairing(tail, head, c.s, c.e, distance, &code);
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

// ---- Gaps -------------------------------------------------------------------------------

namespace {

// IsCurveShorterThan, with a line whose ends lie apart by more than the limit in x or in y
// answered from its ends alone: LineSpanExtent is the hypot of the same two differences, never
// less than the larger of them but for hypot's rounding, which the margin covers (a line on the
// knife edge takes the exact test).
bool IsShortCurve(CurveRecord* curve, double length)
{
    if (curve->kind == CurveKindLine && curve->geometry != nullptr && length >= 0.0) {
        const auto& line = *static_cast<const LineGeometry*>(curve->geometry);
        Point2D a = LineSpanPoint(line, curve->start.t);
        Point2D b = LineSpanPoint(line, curve->end.t);
        double reach = std::fmax(std::fabs(a.x - b.x), std::fabs(a.y - b.y));
        if (reach > length * (1.0 + 0x1p-40))
            return false;
    }
    return IsCurveShorterThan(curve, length);
}

} // namespace

void RemoveShortEdges(KernelList* edges, double length)
{
    if (edges == nullptr)
        return;
    KernelListNode* n = edges->first;
    while (n != nullptr && edges->count > 1) {
        KernelListNode* next = n->next;
        auto* edge = static_cast<EdgeRecord*>(n->item);
        if (edge->curve != nullptr && IsShortCurve(edge->curve, length)) {
            RemoveNode(edges, n);
            FreeEdge(edge);
        }
        n = next;
    }
}

namespace {

// Whether A's running end and B's running start are the very same point.
bool EdgesMeetExactly(const EdgeRecord* a, const EdgeRecord* b)
{
    Point2D end;
    Point2D start;
    return EdgeEndPoint(a, &end) && EdgeStartPoint(b, &start) && end.x == start.x && end.y == start.y;
}

// The box RefreshLoopBox draws (the first curve's box grown by each later one in turn), gathered
// during a walk in which the first and the last edge may still move: the edges between them are
// grown into a box of their own that starts empty, and the three are put together at the end.
// Growing keeps on each side the first of the smallest (largest) values met, so the grouping
// gives the same bits, signed zeros included; a NaN never replaces a side, nor does any value
// replace an empty side wrongly, since the empty side is infinite and only the first edge's box
// is copied.
struct WalkBox {
    BoundingBox middle{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};

    void GrowMiddle(const EdgeRecord* edge)
    {
        if (edge->curve != nullptr)
            GrowBoxByBox(&middle, edge->curve->box);
    }

    // False when the first edge has no curve (RefreshLoopBox then starts at a later one).
    bool Make(const EdgeRecord* first, const EdgeRecord* last, BoundingBox* box) const
    {
        if (first->curve == nullptr)
            return false;
        CopyBox(first->curve->box, box);
        GrowBoxByBox(box, middle);
        if (last != first && last->curve != nullptr)
            GrowBoxByBox(box, last->curve->box);
        return true;
    }
};

// Turns a list's edges round as ReverseEdgeList does, one at a time as a walk in the list's order
// is done with them, the first edge last: an edge takes the joint (corner class with its sides
// swapped, joint parameter, excursion) of the edge finished before it, the first edge that of the
// last, and its node's links are swapped. An edge's joint is read before it is overwritten, and
// the first edge's is left for the second to take until the first is turned at the end. Swapping
// a finished node's links is safe: the walk changes only the nodes from its own on.
class WalkTurn {
public:
    // The edge of a node the walk has finished with; the list's first edge comes through Finish.
    void Turn(const KernelList* edges, KernelListNode* node)
    {
        auto* edge = static_cast<EdgeRecord*>(node->item);
        if (!carried_)
            Carry(static_cast<const EdgeRecord*>(edges->first->item));
        Joint own = JointOf(edge);
        Give(edge, joint_);
        joint_ = own;
        SwapLinks(node);
    }
    // After the walk: the last edge (when it is not the first), then the first, and the list.
    void Finish(KernelList* edges)
    {
        if (edges->first == nullptr)
            return;
        KernelListNode* first = edges->first;
        KernelListNode* last = edges->last;
        if (last != first)
            Turn(edges, last);
        else
            Carry(static_cast<const EdgeRecord*>(first->item));
        Give(static_cast<EdgeRecord*>(first->item), joint_);
        SwapLinks(first);
        edges->first = last;
        edges->last = first;
    }

private:
    struct Joint {
        uint8_t cornerClass;
        CurveParam param;
        Point2D excursion;
    };

    static Joint JointOf(const EdgeRecord* edge) { return Joint{edge->cornerClass, edge->jointParam, edge->excursion}; }

    static void Give(EdgeRecord* edge, const Joint& joint)
    {
        edge->direction = -edge->direction;
        edge->cornerClass = joint.cornerClass == 1 ? 3 : joint.cornerClass == 3 ? 1 : joint.cornerClass;
        edge->jointParam = joint.param;
        edge->excursion = joint.excursion;
    }

    static void SwapLinks(KernelListNode* node)
    {
        KernelListNode* next = node->next;
        node->next = node->prev;
        node->prev = next;
    }

    void Carry(const EdgeRecord* edge)
    {
        joint_ = JointOf(edge);
        carried_ = true;
    }

    Joint joint_{};
    bool carried_ = false;
};

// Takes out the short edges as RemoveShortEdges does and closes each joint in turn, in one walk.
// An edge is tested when the walk comes to it, before the joint to it is closed, and a join moves
// only the two edges of its joint, so every edge is tested as it was before any join and every
// joint is closed between the same two edges, in the same order, as when all short edges go
// first. A curve a join moved gets its box afresh (no join reads boxes) once no later join can
// move it: an edge between the first and the last after its joint with the next one, those two
// after the closing joint. With box given, the box RefreshLoopBox would draw of the edges left
// is made as well; *boxMade tells whether it was. Given turn, the edges are turned round as well,
// each once no later join reads it (joins read directions, never joints), the first and the last
// after the closing joint.
double CloseGaps(KernelList* edges, double gap, bool keepMeetingEnds, BoundingBox* box, bool* boxMade, WalkTurn* turn)
{
    if (boxMade != nullptr)
        *boxMade = false;
    if (edges == nullptr)
        return 0.0;
    double largest = 0.0;
    WalkBox walkBox;
    KernelListNode* before = nullptr; // the last edge kept so far
    bool beforeMoved = false;         // whether its joint with the one before it moved it
    bool firstMoved = false;
    EdgeReadAhead ahead(edges->first, true);
    KernelListNode* n = edges->first;
    while (n != nullptr) {
        ahead.Step();
        KernelListNode* next = n->next;
        auto* edge = static_cast<EdgeRecord*>(n->item);
        if (edges->count > 1 && edge->curve != nullptr && IsShortCurve(edge->curve, KernelEps)) {
            RemoveNode(edges, n);
            FreeEdge(edge);
            n = next;
            continue;
        }
        bool moved = false;
        if (before != nullptr) {
            auto* a = static_cast<EdgeRecord*>(before->item);
            if (!(keepMeetingEnds && EdgesMeetExactly(a, edge)))
                largest = std::fmax(largest, JoinEdgeEnds(a, edge, &moved));
            if (before == edges->first) {
                firstMoved = firstMoved || moved;
            } else {
                if (beforeMoved || moved)
                    RefreshCurveBox(a->curve);
                walkBox.GrowMiddle(a);
                if (turn != nullptr)
                    turn->Turn(edges, before);
            }
        }
        before = n;
        beforeMoved = moved;
        n = next;
    }
    if (edges->first == nullptr)
        return largest;
    auto* first = static_cast<EdgeRecord*>(edges->first->item);
    auto* last = static_cast<EdgeRecord*>(edges->last->item);
    if (first != last) {
        Point2D e;
        Point2D s;
        bool moved = false;
        if (EdgeEndPoint(last, &e) && EdgeStartPoint(first, &s) && !(keepMeetingEnds && e.x == s.x && e.y == s.y) &&
            Distance2D(e, s) <= gap)
            largest = std::fmax(largest, JoinEdgeEnds(last, first, &moved));
        firstMoved = firstMoved || moved;
        if (beforeMoved || moved)
            RefreshCurveBox(last->curve);
    }
    if (firstMoved)
        RefreshCurveBox(first->curve);
    if (box != nullptr && walkBox.Make(first, last, box) && boxMade != nullptr)
        *boxMade = true;
    if (turn != nullptr)
        turn->Finish(edges);
    return largest;
}

// CloseGaps of a loop's edges and, when reverse is set, ReverseLoop after it.
double CloseGapsOfLoop(LoopRecord* loop, double gap, bool keepMeetingEnds, bool reverse)
{
    if (loop == nullptr)
        return 0.0;
    if ((loop->flags & LoopGapsClosed) != 0) {
        if (reverse)
            ReverseLoop(loop);
        return 0.0;
    }
    BoundingBox box;
    bool boxMade = false;
    WalkTurn turn;
    double largest = CloseGaps(loop->edges, gap, keepMeetingEnds, &box, &boxMade, reverse ? &turn : nullptr);
    if (reverse)
        ReverseList(loop->links);
    loop->flags |= LoopGapsClosed;
    if (boxMade)
        loop->box = box;
    else
        RefreshLoopBox(loop);
    return largest;
}

} // namespace

double CloseEdgeListGaps(KernelList* edges, double gap)
{
    return CloseGaps(edges, gap, false, nullptr, nullptr, nullptr);
}

double CloseLoopGaps(LoopRecord* loop, double gap)
{
    return CloseGapsOfLoop(loop, gap, false, false);
}

double CloseOffsetLoopGaps(LoopRecord* loop, double gap)
{
    return CloseGapsOfLoop(loop, gap, true, false);
}

double CloseOffsetLoopGapsAndReverse(LoopRecord* loop, double gap)
{
    return CloseGapsOfLoop(loop, gap, true, true);
}

double CloseRegionGaps(RegionRecord* region, double gap)
{
    double largest = 0.0;
    if (region == nullptr || region->loops == nullptr)
        return 0.0;
    for (KernelListNode* n = region->loops->first; n != nullptr; n = n->next)
        largest = std::fmax(largest, CloseLoopGaps(static_cast<LoopRecord*>(n->item), gap));
    return largest;
}

int CloseLoopAtCrossing(LoopRecord* loop, double distance)
{
    if (loop == nullptr || loop->edges == nullptr || loop->edges->count == 0 || loop->closed)
        return 1;
    Point2D s;
    Point2D e;
    if (!LoopStartPoint(loop, &s) || !LoopEndPoint(loop, &e))
        return loop->closed;
    if (Distance2D(s, e) > distance) {
        loop->closed = 0;
        return 0;
    }
    EdgeRecord* first = GetLoopFirstEdge(loop);
    EdgeRecord* last = GetLoopLastEdge(loop);
    OwnedList records(NewList());
    if (records == nullptr)
        return loop->closed;
    IntersectCurvesRaw(last->curve, first->curve, records.get());
    const IntersectionRecord* best = nullptr;
    double bestSum = 0.0;
    double lastEnd = EdgeRunningEnd(last).t;
    double firstStart = EdgeRunningStart(first).t;
    for (KernelListNode* n = records->first; n != nullptr; n = n->next) {
        const auto* r = static_cast<IntersectionRecord*>(n->item);
        double sum = std::fabs(lastEnd - r->param1.t) + std::fabs(firstStart - r->param2.t);
        if (best == nullptr || sum < bestSum) {
            best = r;
            bestSum = sum;
        }
    }
    bool any = best != nullptr;
    if (best != nullptr && Distance2D(best->pt, s) <= distance && Distance2D(best->pt, e) <= distance) {
        CurveParam onLast = best->param1;
        CurveParam onFirst = best->param2;
        SetEdgeSpan(last, nullptr, &onLast);
        SetEdgeSpan(first, &onFirst, nullptr);
        RefreshLoopBox(loop);
    }
    for (KernelListNode* n = records->first; n != nullptr; n = n->next)
        FreeIntersection(static_cast<IntersectionRecord*>(n->item));
    loop->closed = any ? 1 : 0;
    return loop->closed;
}

// ---- Regions ----------------------------------------------------------------------------

void OrientOuterLoopFirst(KernelList* loops)
{
    if (loops == nullptr || loops->count == 0)
        return;
    KernelListNode* outer = nullptr;
    double best = 0.0;
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next) {
        double x = LoopRightmostPoint(static_cast<LoopRecord*>(n->item), nullptr);
        if (outer == nullptr || x > best) {
            outer = n;
            best = x;
        }
    }
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next)
        SetLoopOrientation(static_cast<LoopRecord*>(n->item), n == outer);
    MoveNodeToFront(loops, outer);
}

RegionRecord* BuildRegionFromCurves(KernelList* curves, CurveRecord* first, double gap)
{
    KernelList* loops = ChainCurvesIntoLoops(nullptr, curves, first, 0, gap);
    if (loops == nullptr)
        return nullptr;
    if (loops->count == 0) {
        FreeList(loops);
        return nullptr;
    }
    OrientOuterLoopFirst(loops);
    auto* outer = static_cast<LoopRecord*>(loops->first->item);
    LoopIndexCache located;
    KernelListNode* n = loops->first->next;
    while (n != nullptr) {
        KernelListNode* next = n->next;
        auto* loop = static_cast<LoopRecord*>(n->item);
        if (!LoopLiesInside(loop, outer, true, false, located)) {
            RemoveNode(loops, n);
            DissolveLoop(loop, curves);
        }
        n = next;
    }
    RegionRecord* region = NewRegion(loops);
    if (region == nullptr) {
        for (KernelListNode* m = loops->first; m != nullptr; m = m->next)
            DissolveLoop(static_cast<LoopRecord*>(m->item), curves);
        FreeList(loops);
    }
    return region;
}

namespace {

// A loop's signed area and rightmost place as LoopSignedAreaAndRightmost gives them; known when
// they were taken after the last change to the loop.
struct LoopMeasures {
    bool known = false;
    double area = 0.0;
    double x = -HUGE_VAL;
    LoopPosition position{nullptr, CurveParam{0.0, 0}};
};

// MakeNestEntries, with the measures of the loops in the list's order where a caller has them.
KernelList* MakeNestEntriesOf(const KernelList* loops, const std::vector<LoopMeasures>* measures)
{
    KernelList* entries = NewList();
    if (entries == nullptr || loops == nullptr)
        return entries;
    size_t index = 0;
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next, ++index) {
        auto* loop = static_cast<LoopRecord*>(n->item);
        // Open loops and loops thinner than the tolerance bound nothing.
        if (!UpdateLoopClosed(loop))
            continue;
        // One walk for both: a long loop's edges are read once.
        double x = -HUGE_VAL;
        LoopPosition position{nullptr, CurveParam{0.0, 0}};
        double area = 0.0;
        if (measures != nullptr && index < measures->size() && (*measures)[index].known) {
            const LoopMeasures& m = (*measures)[index];
            area = m.area;
            x = m.x;
            position = m.position;
        } else {
            area = LoopSignedAreaAndRightmost(loop, &x, &position);
        }
        int orientation = LoopOrientationOfArea(loop, area);
        if (orientation == LoopUnoriented)
            continue;
        auto* entry = static_cast<NestEntry*>(KernelAlloc(sizeof(NestEntry)));
        if (entry == nullptr)
            continue;
        entry->loop = loop;
        entry->x = x;
        entry->position = position;
        entry->ccw = orientation == LoopCounterClockwise ? 1 : 0;
        entry->topLevel = 0;
        entry->area = area;
        if (AppendItem(entries, entry) == nullptr)
            KernelFree(entry);
    }
    SortList(entries, NestEntryBefore);
    return entries;
}

KernelList* NestLoopsOf(KernelList* loops, KernelList* regions, const std::vector<LoopMeasures>* measures)
{
    if (regions == nullptr)
        regions = NewList();
    if (regions == nullptr || loops == nullptr)
        return regions;
    KernelList* entries = MakeNestEntriesOf(loops, measures);
    if (entries == nullptr)
        return regions;
    std::vector<NestEntry*> order;
    order.reserve(static_cast<size_t>(entries->count));
    for (KernelListNode* n = entries->first; n != nullptr; n = n->next)
        order.push_back(static_cast<NestEntry*>(n->item));
    // Every loop's depth (how many of the others hold it) and the deepest of those, its parent.
    std::vector<BoundingBox> boxes;
    boxes.reserve(order.size());
    for (const NestEntry* e : order)
        boxes.push_back(e->loop->box);
    BoxIndex index(boxes);
    // The entries' orientations are the loops' own (nothing changes a loop before they are all
    // placed), so the questions need not take them again.
    LoopIndexCache located;
    for (const NestEntry* e : order)
        located.Orient(e->loop, e->ccw ? LoopCounterClockwise : LoopClockwise);
    std::vector<int> depth(order.size(), 0);
    std::vector<std::vector<int>> holders(order.size());
    std::vector<int> near;
    for (size_t i = 0; i < order.size(); ++i) {
        index.Overlapping(boxes[i], KernelEps, near);
        for (int j : near) {
            size_t o = static_cast<size_t>(j);
            if (o == i || !BoxHolds(boxes[o], boxes[i]))
                continue;
            if (LoopLiesInside(order[i]->loop, order[o]->loop, order[o]->ccw != 0, i > o, located))
                holders[i].push_back(j);
        }
        depth[i] = static_cast<int>(holders[i].size());
    }
    // Loops at an even depth are outer boundaries, in the order of the entries; a loop at an odd
    // depth is a hole of the deepest loop that holds it.
    std::vector<KernelList*> members(order.size(), nullptr);
    std::unordered_map<const LoopRecord*, bool> taken;
    for (size_t i = 0; i < order.size(); ++i) {
        if (depth[i] % 2 != 0)
            continue;
        members[i] = NewList();
        if (members[i] == nullptr || AppendItem(members[i], order[i]->loop) == nullptr) {
            FreeList(members[i]);
            members[i] = nullptr;
            continue;
        }
        // The entry's orientation is the loop's (SetLoopOrientation's): nothing has changed the
        // loop since its entry was made.
        if (order[i]->ccw == 0)
            ReverseLoop(order[i]->loop);
        taken[order[i]->loop] = true;
    }
    for (size_t i = 0; i < order.size(); ++i) {
        if (depth[i] % 2 == 0)
            continue;
        int parent = -1;
        for (int j : holders[i])
            if (parent < 0 || depth[static_cast<size_t>(j)] > depth[static_cast<size_t>(parent)])
                parent = j;
        KernelList* region = parent >= 0 ? members[static_cast<size_t>(parent)] : nullptr;
        if (region == nullptr)
            continue;
        if (order[i]->ccw != 0)
            ReverseLoop(order[i]->loop);
        if (AppendItem(region, order[i]->loop) != nullptr)
            taken[order[i]->loop] = true;
    }
    for (KernelListNode* n = loops->first; n != nullptr;) {
        KernelListNode* next = n->next;
        if (taken.count(static_cast<const LoopRecord*>(n->item)) != 0)
            RemoveNode(loops, n);
        n = next;
    }
    for (size_t i = 0; i < order.size(); ++i) {
        if (members[i] == nullptr)
            continue;
        RegionRecord* region = NewRegion(members[i]);
        if (region == nullptr || AppendItem(regions, region) == nullptr) {
            if (region != nullptr)
                FreeRegion(region);
            else
                FreeListAndItems(members[i], FreeLoop);
        }
    }
    FreeListAndItems(entries, [](void* entry) { KernelFree(entry); });
    return regions;
}

} // namespace

KernelList* MakeNestEntries(const KernelList* loops)
{
    return MakeNestEntriesOf(loops, nullptr);
}

KernelList* NestLoops(KernelList* loops, KernelList* regions)
{
    return NestLoopsOf(loops, regions, nullptr);
}

KernelList* NestCurvesIntoRegions(KernelList* curves, CurveRecord* first, double gap, KernelList* regions)
{
    bool crowded = false;
    KernelList* loops = ChainLoops(nullptr, curves, first, 0, gap, false, &crowded);
    if (loops == nullptr)
        return nullptr;
    // Every closed loop turned to run counter-clockwise (as SetLoopOrientation does); the walk
    // that tells its orientation takes its rightmost place too, and a loop left as it was keeps
    // both for its nest entry.
    std::vector<LoopMeasures> measures(static_cast<size_t>(loops->count));
    size_t index = 0;
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next, ++index) {
        auto* loop = static_cast<LoopRecord*>(n->item);
        if (!loop->closed)
            continue;
        LoopMeasures& m = measures[index];
        m.area = LoopSignedAreaAndRightmost(loop, &m.x, &m.position);
        if (LoopOrientationOfArea(loop, m.area) == LoopCounterClockwise)
            m.known = true;
        else
            ReverseLoop(loop);
    }
    KernelList* result = nullptr;
    if (!crowded) {
        result = NestLoopsOf(loops, regions, &measures);
    } else {
        // Where curves meet more than two at a vertex, the nesting tells on which side of each
        // curve the material lies; chained again along it, every loop bounds one connected piece
        // (loops that touch a vertex twice come apart there) and the pieces nest anew.
        OwnedList nested(NestLoopsOf(loops, nullptr, &measures));
        OwnedList oriented(NewList());
        if (nested == nullptr || oriented == nullptr)
            return nullptr;
        for (KernelListNode* n = nested->first; n != nullptr; n = n->next) {
            auto* region = static_cast<RegionRecord*>(n->item);
            for (KernelListNode* m = region->loops->first; m != nullptr; m = m->next)
                for (KernelListNode* e = static_cast<LoopRecord*>(m->item)->edges->first; e != nullptr; e = e->next) {
                    auto* edge = static_cast<EdgeRecord*>(e->item);
                    if (edge->direction == -1)
                        ReverseCurve(edge->curve);
                    edge->direction = 1;
                }
            DissolveRegion(region, oriented.get());
        }
        ClearList(nested.get());
        result = regions;
        KernelList* again = ChainLoops(nullptr, oriented.get(), nullptr, 0, gap, true, nullptr);
        if (again != nullptr) {
            result = NestLoops(again, regions);
            for (KernelListNode* n = again->first; n != nullptr; n = n->next)
                DissolveLoop(static_cast<LoopRecord*>(n->item), curves);
            FreeList(again);
        }
        // Curves of loops that no longer closed go back too.
        AppendItemsFrom(curves, oriented.get());
        ClearList(oriented.get());
    }
    // The loops that did not close go back as curves.
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next)
        DissolveLoop(static_cast<LoopRecord*>(n->item), curves);
    FreeList(loops);
    return result;
}

KernelList* JoinLoopsIntoChains(KernelList* loops)
{
    KernelList* result = NewList();
    if (result == nullptr || loops == nullptr)
        return result;
    std::vector<std::vector<LoopRecord*>> groups;
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next) {
        auto* loop = static_cast<LoopRecord*>(n->item);
        Point2D s;
        Point2D e;
        if (!LoopStartPoint(loop, &s) || !LoopEndPoint(loop, &e)) {
            groups.push_back({loop});
            continue;
        }
        bool placed = false;
        for (auto& group : groups) {
            Point2D f;
            Point2D l;
            if (LoopStartPoint(group.front(), &f)) {
                if (PointsEqual(e, f)) {
                    group.insert(group.begin(), loop);
                    placed = true;
                } else if (PointsEqual(s, f)) {
                    ReverseLoop(loop);
                    group.insert(group.begin(), loop);
                    placed = true;
                }
            }
            if (!placed && LoopEndPoint(group.back(), &l)) {
                if (PointsEqual(s, l)) {
                    group.push_back(loop);
                    placed = true;
                } else if (PointsEqual(e, l)) {
                    ReverseLoop(loop);
                    group.push_back(loop);
                    placed = true;
                }
            }
            if (placed)
                break;
        }
        if (!placed)
            groups.push_back({loop});
    }
    for (auto& group : groups) {
        KernelList* edges = NewList();
        if (edges == nullptr)
            break;
        for (LoopRecord* loop : group) {
            if (loop->edges != nullptr)
                MoveNodeRange(loop->edges, nullptr, nullptr, edges);
            FreeLoop(loop);
        }
        LoopRecord* joined = NewLoop(nullptr, edges);
        if (joined == nullptr) {
            FreeListAndItems(edges, FreeEdge);
            continue;
        }
        if (AppendItem(result, joined) == nullptr)
            FreeLoop(joined);
    }
    return result;
}

namespace {

// Cuts the chain's first piece down to the base line y0 and closes it there.
LoopRecord* CutChainPiece(LoopRecord* chain, double y0)
{
    KernelList* edges = NewList();
    if (edges == nullptr)
        return nullptr;
    auto addLine = [&](const Point2D& p, const Point2D& q, uint32_t flags) {
        CurveRecord* line = NewLineCurve(p, q);
        EdgeRecord* edge = line != nullptr ? NewEdge(nullptr, line, 1) : nullptr;
        if (edge == nullptr) {
            FreeCurve(line);
            return;
        }
        edge->flags = flags;
        if (AppendItem(edges, edge) == nullptr)
            FreeEdge(edge);
    };
    Point2D p;
    EdgeStartPoint(GetLoopFirstEdge(chain), &p);
    Point2D base{p.x, y0};
    if (std::fabs(p.y - y0) > KernelEps)
        addLine(base, p, EdgeChainSide);
    Point2D q = p;
    while (chain->edges->count > 0) {
        auto* edge = static_cast<EdgeRecord*>(chain->edges->first->item);
        RemoveFirstNode(chain->edges);
        if (AppendItem(edges, edge) == nullptr) {
            FreeEdge(edge);
            continue;
        }
        EdgeEndPoint(edge, &q);
        if (std::fabs(q.y - y0) <= KernelEps)
            break;
    }
    Point2D qBase{q.x, y0};
    if (std::fabs(q.y - y0) > KernelEps)
        addLine(q, qBase, EdgeChainSide);
    if (std::fabs(qBase.x - base.x) > KernelEps)
        addLine(qBase, base, EdgeChainSide | EdgeClosingLine);
    LoopRecord* piece = NewLoop(nullptr, edges);
    if (piece == nullptr) {
        FreeListAndItems(edges, FreeEdge);
        return nullptr;
    }
    SetLoopOrientation(piece, true);
    return piece;
}

} // namespace

KernelList* OpenChainToRegions(const LoopRecord* loop, double* lowestY)
{
    if (loop == nullptr)
        return nullptr;
    LoopRecord* copy = CopyLoopRange(loop, nullptr, nullptr);
    if (copy == nullptr)
        return nullptr;
    KernelList* regions = NewList();
    if (regions == nullptr) {
        FreeLoop(copy);
        return nullptr;
    }
    copy->closed = static_cast<uint8_t>(UpdateLoopClosed(copy));
    if (copy->closed) {
        SetLoopOrientation(copy, true);
        RegionRecord* region = NewRegionFromLoop(copy);
        if (region == nullptr || AppendItem(regions, region) == nullptr) {
            if (region != nullptr)
                FreeRegion(region);
            else
                FreeLoop(copy);
        }
        return regions;
    }
    SplitLoopAtAxisExtrema(copy, 1);
    double y0 = HUGE_VAL;
    Point2D p;
    if (LoopStartPoint(copy, &p))
        y0 = p.y;
    for (KernelListNode* n = copy->edges->first; n != nullptr; n = n->next)
        if (EdgeEndPoint(static_cast<EdgeRecord*>(n->item), &p))
            y0 = std::fmin(y0, p.y);
    if (lowestY != nullptr)
        *lowestY = y0;
    while (copy->edges->count > 0) {
        LoopRecord* piece = CutChainPiece(copy, y0);
        if (piece == nullptr)
            break;
        RegionRecord* region = NewRegionFromLoop(piece);
        if (region == nullptr || AppendItem(regions, region) == nullptr) {
            if (region != nullptr)
                FreeRegion(region);
            else
                FreeLoop(piece);
        }
    }
    FreeLoop(copy);
    return regions;
}

LoopRecord* CopyLoopWithoutClosingLine(const LoopRecord* loop)
{
    if (loop == nullptr || loop->edges == nullptr)
        return nullptr;
    int index = 0;
    int found = -1;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next, ++index)
        if ((static_cast<EdgeRecord*>(n->item)->flags & EdgeClosingLine) != 0) {
            found = index;
            break;
        }
    if (found < 0)
        return nullptr;
    LoopRecord* copy = CopyLoopRange(loop, nullptr, nullptr);
    if (copy == nullptr)
        return nullptr;
    KernelListNode* flagged = copy->edges->first;
    for (int i = 0; i < found; ++i)
        flagged = flagged->next;
    KernelListNode* after = flagged->next != nullptr ? flagged->next : copy->edges->first;
    if (after != flagged)
        RotateListToNode(copy->edges, after);
    auto* edge = static_cast<EdgeRecord*>(flagged->item);
    RemoveNode(copy->edges, flagged);
    FreeEdge(edge);
    RefreshLoopBox(copy);
    UpdateLoopClosed(copy);
    return copy;
}

// ---- Shapes -----------------------------------------------------------------------------

RegionRecord* NewPolygonRegion(const Point2D* points, int n)
{
    KernelList* curves = CurvesFromPoints(points, n);
    if (curves == nullptr)
        return nullptr;
    RegionRecord* region = BuildRegionFromCurves(curves, nullptr, KernelEps);
    FreeCurves(curves);
    return region;
}

LoopRecord* NewPolygonLoop(const Point2D* points, int n)
{
    KernelList* curves = CurvesFromPoints(points, n);
    if (curves == nullptr)
        return nullptr;
    LoopRecord* loop = BuildLoopFromCurves(nullptr, curves, nullptr, KernelEps);
    FreeCurves(curves);
    return loop;
}

namespace {

// A list holding the one circle curve (null when memory runs out).
KernelList* CircleCurves(const Point2D& centre, double radius)
{
    KernelList* curves = NewList();
    CurveRecord* circle = NewCircleCurve(centre, radius);
    if (curves == nullptr || circle == nullptr || AppendItem(curves, circle) == nullptr) {
        FreeCurve(circle);
        FreeList(curves);
        return nullptr;
    }
    return curves;
}

} // namespace

RegionRecord* NewCircleRegion(const Point2D& centre, double radius)
{
    KernelList* curves = CircleCurves(centre, radius);
    if (curves == nullptr)
        return nullptr;
    RegionRecord* region = BuildRegionFromCurves(curves, nullptr, KernelEps);
    FreeCurves(curves);
    return region;
}

LoopRecord* NewCircleLoop(const Point2D& centre, double radius)
{
    KernelList* curves = CircleCurves(centre, radius);
    if (curves == nullptr)
        return nullptr;
    LoopRecord* loop = BuildLoopFromCurves(nullptr, curves, nullptr, KernelEps);
    FreeCurves(curves);
    return loop;
}

RegionRecord* NewBoxRegion(const Point2D* corner, double a, double b, double c)
{
    Point2D corners[4];
    BoxCorners(corner != nullptr ? *corner : Point2D{0.0, 0.0}, a, b, c, corners);
    return NewPolygonRegion(corners, 4);
}

LoopRecord* NewBoxLoop(const Point2D& corner, double a, double b, double c)
{
    Point2D corners[4];
    BoxCorners(corner, a, b, c, corners);
    return NewPolygonLoop(corners, 4);
}
