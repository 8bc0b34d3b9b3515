#include "kernel/region/LoopPieces.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kernel/curve/KernelList.h"
#include "kernel/curve/KernelMemory.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/BoxIndex.h"
#include "kernel/region/IndexedEdges.h"
#include "kernel/region/LoopEditing.h"
#include "kernel/region/LoopLinks.h"
#include "kernel/region/PointLocation.h"

bool MeanPoint(const EdgeRecord* e, double a, double b, Point2D* point)
{
    double t = 0.5 * (a + b);
    CurveParam u{t, static_cast<int32_t>(std::trunc(t))};
    FixEdgeParamSegment(e, &u);
    return EdgePointAt(e, u, point);
}

namespace {

LinkRecord* LinkOf(const KernelListNode* n)
{
    return static_cast<LinkRecord*>(n->item);
}

bool AtRunningStart(const EdgeRecord* e, double t, double tolerance)
{
    return std::fabs(t - EdgeRunningStart(e).t) <= tolerance;
}

bool AtRunningEnd(const EdgeRecord* e, double t, double tolerance)
{
    return std::fabs(t - EdgeRunningEnd(e).t) <= tolerance;
}

// The walk along a loop from a link towards its end (forwards) or its start (backwards): the
// edge and the edge end met next, and the end the walk comes from.
struct LoopWalk {
    bool forwards;
    EdgeRecord* Step(EdgeRecord* e) const { return forwards ? NextEdge(e) : PrevEdge(e); }
    EdgeRecord* StepBack(EdgeRecord* e) const { return forwards ? PrevEdge(e) : NextEdge(e); }
    KernelListNode* Step(KernelListNode* n) const { return forwards ? n->next : n->prev; }
    double HeadT(const EdgeRecord* e) const { return (forwards ? EdgeRunningEnd(e) : EdgeRunningStart(e)).t; }
    double TailT(const EdgeRecord* e) const { return (forwards ? EdgeRunningStart(e) : EdgeRunningEnd(e)).t; }
    bool AtHead(const EdgeRecord* e, double t, double tolerance) const
    {
        return forwards ? AtRunningEnd(e, t, tolerance) : AtRunningStart(e, t, tolerance);
    }
    bool AtTail(const EdgeRecord* e, double t, double tolerance) const
    {
        return forwards ? AtRunningStart(e, t, tolerance) : AtRunningEnd(e, t, tolerance);
    }
    bool HeadPoint(const EdgeRecord* e, Point2D* point) const
    {
        return forwards ? EdgeEndPoint(e, point) : EdgeStartPoint(e, point);
    }
    bool TailPoint(const EdgeRecord* e, Point2D* point) const
    {
        return forwards ? EdgeStartPoint(e, point) : EdgeEndPoint(e, point);
    }
    // A link at the head (tail) of its edge: within the parameter tolerance of that end, or within
    // the point tolerance of the end's point (on a long edge, a crossing a hair beside a joint lies
    // farther from the joint in parameter).
    bool LinkAtHead(const LinkRecord* q) const
    {
        Point2D end;
        return AtHead(q->edge, q->param.t, KernelTol) || (HeadPoint(q->edge, &end) && Distance2D(end, q->point) <= KernelEps);
    }
    bool LinkAtTail(const LinkRecord* q) const
    {
        Point2D end;
        return AtTail(q->edge, q->param.t, KernelTol) || (TailPoint(q->edge, &end) && Distance2D(end, q->point) <= KernelEps);
    }
    // The loop's edge the walk ends at, and the one it comes round to on a closed loop.
    EdgeRecord* LastEdge(const LoopRecord* loop) const
    {
        return forwards ? GetLoopLastEdge(loop) : GetLoopFirstEdge(loop);
    }
    EdgeRecord* WrapEdge(const LoopRecord* loop) const
    {
        return forwards ? GetLoopFirstEdge(loop) : GetLoopLastEdge(loop);
    }
    KernelListNode* FirstLink(const LoopRecord* loop) const { return forwards ? loop->links->first : loop->links->last; }
    // q, a link met on the walk from r, lies at the same place as r.
    bool SamePlace(const LinkRecord* q, const LinkRecord* r) const
    {
        if (q->edge == r->edge)
            return std::fabs(q->param.t - r->param.t) <= KernelEps;
        return Step(r->edge) == q->edge && AtTail(q->edge, q->param.t, KernelEps) &&
               AtHead(r->edge, r->param.t, KernelEps);
    }
};

// A point of the stretch of the link's loop beside the link in the walk's direction, up to the
// next link at another place.
bool PointBesideLink(const LinkRecord* link, const LoopWalk& walk, Point2D* point)
{
    KernelListNode* node = LinkNode(link);
    if (node == nullptr)
        return false;
    const LoopRecord* loop = link->edge->loop;
    const LinkRecord* other = nullptr;
    for (KernelListNode* n = walk.Step(node); n != nullptr; n = walk.Step(n))
        if (!walk.SamePlace(LinkOf(n), link)) {
            other = LinkOf(n);
            break;
        }
    EdgeRecord* e = link->edge;
    if (other != nullptr) {
        EdgeRecord* here = e;
        double hereT = link->param.t;
        if (walk.LinkAtHead(link)) {
            if (EdgeRecord* next = walk.Step(e); next != nullptr) {
                here = next;
                hereT = walk.TailT(next);
            }
        }
        EdgeRecord* there = other->edge;
        double thereT = other->param.t;
        if (walk.LinkAtTail(other)) {
            if (EdgeRecord* back = walk.StepBack(there); back != nullptr) {
                there = back;
                thereT = walk.HeadT(back);
            }
        }
        if (here != there)
            return walk.HeadPoint(here, point);
        return MeanPoint(here, hereT, thereT, point);
    }
    if (!walk.LinkAtHead(link))
        return MeanPoint(e, walk.HeadT(e), link->param.t, point);
    if (e != walk.LastEdge(loop)) {
        EdgeRecord* next = walk.Step(e);
        return next != nullptr && EdgeMidPoint(next, point);
    }
    if (!loop->closed)
        return false;
    // Round the end of a closed loop: the stretch goes on from the other end.
    EdgeRecord* wrap = walk.WrapEdge(loop);
    for (KernelListNode* n = walk.FirstLink(loop); n != node && n != nullptr; n = walk.Step(n)) {
        const LinkRecord* q = LinkOf(n);
        if (q->edge == wrap && walk.AtTail(wrap, q->param.t, KernelTol))
            continue; // at the loop's end, the same place as this link
        if (q->edge == wrap)
            return MeanPoint(wrap, q->param.t, walk.TailT(wrap), point);
        break;
    }
    return EdgeMidPoint(wrap, point);
}

// The side class of the stretch before (after) each link in turn, starting at the given node and
// going backwards (forwards) round the list, against the loop of the link's partner.
int SideSearch(KernelListNode* node, bool backwards, LoopIndexCache& index)
{
    const LinkRecord* link = LinkOf(node);
    if (link->partner == nullptr || link->partner->edge == nullptr)
        return 3;
    const LoopRecord* other = link->partner->edge->loop;
    const KernelList* links = link->edge->loop->links;
    KernelListNode* n = node;
    for (int i = 0; i < links->count; ++i) {
        Point2D p;
        bool have = backwards ? PointBeforeLink(LinkOf(n), &p) : PointAfterLink(LinkOf(n), &p);
        if (have) {
            int c = ClassifyPointAgainstLoop(other, p, index);
            if (c == 0 || c == 1)
                return c;
        }
        n = backwards ? (n->prev != nullptr ? n->prev : links->last) : (n->next != nullptr ? n->next : links->first);
    }
    return 3;
}

// Which of a piece's edges it may take instead of copying, when its loop is freed right after.
constexpr uint8_t TakeInner = 1; // the edges between its first and its last
constexpr uint8_t TakeFirst = 2;
constexpr uint8_t TakeLast = 4;
using TakePlan = std::unordered_map<const LoopPiece*, uint8_t>;

// The pieces of one loop, in the list's order, when they run forwards along the loop one after the
// other, each from an edge to a later one (or within one edge, forwards): then each edge between a
// piece's first and last belongs to that piece alone, and its first (last) edge too unless the
// piece before (after) it ends (starts) on that edge. Such pieces take their own edges; the
// pieces within one edge, and all pieces of a loop that do not run so, are copied.
void PlanLoopTakes(const std::vector<const LoopPiece*>& run, TakePlan& plan)
{
    const LoopRecord* loop = run.front()->startEdge->loop;
    if (loop == nullptr || loop->edges == nullptr)
        return;
    KernelListNode* n = loop->edges->first;
    for (const LoopPiece* piece : run) {
        if (piece->startEdge->loop != loop || piece->endEdge->loop != loop)
            return;
        while (n != nullptr && n->item != piece->startEdge)
            n = n->next;
        if (n == nullptr)
            return;
        if (piece->startEdge == piece->endEdge) {
            const EdgeRecord* e = piece->startEdge;
            double a = piece->startParam.t;
            double b = piece->endParam.t;
            if (e->direction == -1 ? a < b : a > b)
                return; // the span runs round the whole loop
            continue;
        }
        while (n != nullptr && n->item != piece->endEdge)
            n = n->next;
        if (n == nullptr)
            return;
    }
    for (size_t i = 0; i < run.size(); ++i) {
        const LoopPiece* piece = run[i];
        if (piece->startEdge == piece->endEdge)
            continue;
        uint8_t takes = TakeInner;
        if (i == 0 || run[i - 1]->endEdge != piece->startEdge)
            takes |= TakeFirst;
        if (i + 1 == run.size() || run[i + 1]->startEdge != piece->endEdge)
            takes |= TakeLast;
        plan[piece] = takes;
    }
}

// The takes of pieces from loops that are freed right after: the pieces of each loop must come
// one after the other in the list (as CollectLoopPieces appends them); else nothing is taken.
TakePlan PlanTakes(const KernelList* pieces)
{
    TakePlan plan;
    std::unordered_set<const LoopRecord*> seen;
    std::vector<const LoopPiece*> run;
    for (KernelListNode* n = pieces->first; n != nullptr; n = n->next) {
        const auto* piece = static_cast<const LoopPiece*>(n->item);
        const LoopRecord* loop = piece->startEdge->loop;
        if (!run.empty() && run.front()->startEdge->loop != loop) {
            PlanLoopTakes(run, plan);
            run.clear();
        }
        if (run.empty() && !seen.insert(loop).second)
            return TakePlan();
        run.push_back(piece);
    }
    if (!run.empty())
        PlanLoopTakes(run, plan);
    return plan;
}

// The start points of a list of pieces in a box index, numbered in the list's order, so that the
// chaining finds the pieces that start within the gap of a loop's end without a scan of every
// piece left (which made the assembly of many pieces take the square of their number). Pieces
// leave the list as they are taken, never changing its order: the untaken numbers, ascending,
// are the list's order still.
class PieceStarts {
public:
    explicit PieceStarts(const KernelList* pieces)
    {
        std::vector<BoundingBox> boxes;
        for (KernelListNode* n = pieces->first; n != nullptr; n = n->next) {
            const Point2D& p = static_cast<const LoopPiece*>(n->item)->startPoint;
            boxes.push_back(BoundingBox{p.x, p.y, p.x, p.y});
            nodes_.push_back(n);
        }
        taken_.assign(nodes_.size(), false);
        index_ = BoxIndex(boxes);
    }
    // The untaken pieces whose starts lie within the margin of p (and a little more), in the
    // list's order.
    void Near(const Point2D& p, double margin, std::vector<int>& out) const
    {
        out.clear();
        index_.Overlapping(BoundingBox{p.x, p.y, p.x, p.y}, margin, out);
        size_t kept = 0;
        for (int k : out)
            if (!taken_[static_cast<size_t>(k)])
                out[kept++] = k;
        out.resize(kept);
    }
    KernelListNode* Node(int k) const { return nodes_[static_cast<size_t>(k)]; }
    // The number of the list's first piece, which is the least untaken one.
    int First()
    {
        while (first_ < taken_.size() && taken_[first_])
            ++first_;
        return static_cast<int>(first_);
    }
    void Take(int k) { taken_[static_cast<size_t>(k)] = true; }

private:
    std::vector<KernelListNode*> nodes_;
    std::vector<bool> taken_;
    size_t first_ = 0;
    BoxIndex index_;
};

// Below this many pieces a scan finds the next piece as quickly as an index.
constexpr int PieceStartsThreshold = 64;

// Chains pieces (freed as they are used) into a loop; pieces in the plan take the edges it gives
// them. The loop is made first, so that each edge becomes its own as it comes (AdoptAppendedEdge)
// instead of in a walk of its own at the end. Given area, area->sum gathers the edges' signed
// areas about area->centre in the loop's order, each as it comes, while it is in the cache:
// LoopSignedArea's very sum when the loop's box has that centre. Given widestStep, it takes the
// widest step from a piece's end to the next piece's start, the closing step included.
LoopRecord* ChainPieces(KernelList* pieces, const TakePlan* plan, RunningArea* area = nullptr, double* widestStep = nullptr,
                        PieceStarts* starts = nullptr)
{
    if (pieces == nullptr || pieces->count == 0)
        return nullptr;
    double gap = ChainGap();
    double snap = 0.1 * KernelEps;
    LoopRecord* loop = NewLoop(nullptr, NewList());
    if (loop == nullptr)
        return nullptr;
    KernelList* edges = loop->edges;
    if (edges == nullptr) {
        FreeLoop(loop);
        return nullptr;
    }
    auto take = [&](KernelListNode* n, Point2D* end) {
        auto* piece = static_cast<LoopPiece*>(n->item);
        KernelListNode* before = edges->last;
        auto found = plan != nullptr ? plan->find(piece) : TakePlan::const_iterator();
        if (plan != nullptr && found != plan->end()) {
            TakeLoopSpan(piece->startEdge, &piece->startParam, piece->endEdge, &piece->endParam, (found->second & TakeFirst) != 0,
                         (found->second & TakeLast) != 0, loop, area);
        } else {
            CopyLoopSpan(piece->startEdge, &piece->startParam, piece->endEdge, &piece->endParam, 0, edges);
            for (KernelListNode* e = before != nullptr ? before->next : edges->first; e != nullptr; e = e->next) {
                AdoptAppendedEdge(loop, static_cast<EdgeRecord*>(e->item));
                if (area != nullptr)
                    area->sum += EdgeSignedArea(static_cast<EdgeRecord*>(e->item), &area->centre);
            }
        }
        *end = piece->endPoint;
        RemoveNode(pieces, n);
        FreeLoopPiece(piece);
    };
    Point2D start = static_cast<LoopPiece*>(pieces->first->item)->startPoint;
    Point2D end;
    if (starts != nullptr)
        starts->Take(starts->First());
    take(pieces->first, &end);
    std::vector<int> near;
    bool closed = false;
    double widest = 0.0;
    // The loop closes where its end meets its start within KernelEps; where they meet only
    // within the chaining gap, a piece that starts nearer the end goes on first (the sides of a
    // loop no longer than the gap are each closed within it).
    auto close = [&](double step) {
        closed = true;
        widest = std::fmax(widest, step);
    };
    while (true) {
        double closing = Distance2D(start, end);
        if (edges->count > 0 && closing <= KernelEps) {
            close(closing);
            break;
        }
        KernelListNode* best = nullptr;
        double bestDistance = 0.0;
        int bestNumber = -1;
        // The first piece in the list's order that starts within the snap of the end, else the
        // nearest. Only a piece within the gap is ever taken: the index is asked for those alone.
        bool indexed = starts != nullptr && std::isfinite(end.x) && std::isfinite(end.y);
        if (indexed) {
            starts->Near(end, gap, near);
            for (int k : near) {
                double d = Distance2D(static_cast<LoopPiece*>(starts->Node(k)->item)->startPoint, end);
                if (d < snap || best == nullptr || d < bestDistance) {
                    best = starts->Node(k);
                    bestDistance = d;
                    bestNumber = k;
                    if (d < snap)
                        break;
                }
            }
        } else {
            for (KernelListNode* n = pieces->first; n != nullptr; n = n->next) {
                double d = Distance2D(static_cast<LoopPiece*>(n->item)->startPoint, end);
                if (d < snap) {
                    best = n;
                    break;
                }
                if (best == nullptr || d < bestDistance) {
                    best = n;
                    bestDistance = d;
                }
            }
        }
        double step = best != nullptr ? Distance2D(static_cast<LoopPiece*>(best->item)->startPoint, end) : 0.0;
        if (edges->count > 0 && closing <= gap && (best == nullptr || step >= closing)) {
            close(closing);
            break;
        }
        if (best == nullptr || step > gap)
            break;
        widest = std::fmax(widest, step);
        if (indexed)
            starts->Take(bestNumber);
        take(best, &end);
    }
    if (widestStep != nullptr)
        *widestStep = widest;
    if (edges->count == 0) {
        FreeLoop(loop);
        return nullptr;
    }
    UpdateLoopClosed(loop);
    if (closed)
        loop->closed = 1;
    return loop;
}

bool SamePointBits(const Point2D& a, const Point2D& b)
{
    return std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0;
}

} // namespace

int ClassifyPointAgainstLoop(const LoopRecord* loop, const Point2D& p)
{
    LoopIndexCache index;
    return ClassifyPointAgainstLoop(loop, p, index);
}

int ClassifyPointAgainstLoop(const LoopRecord* loop, const Point2D& p, LoopIndexCache& index)
{
    if (loop == nullptr)
        return 3;
    if (loop->closed)
        return index.Locate(loop, p);
    Point2D n;
    double cross;
    if (!LoopSideAtNearestPoint(loop, p, &n, &cross, index))
        return 3;
    if (std::fabs(p.x - n.x) <= KernelEps && std::fabs(p.y - n.y) <= KernelEps)
        return 2;
    return cross > 0.0 ? 1 : 0;
}

bool PointBeforeLink(const LinkRecord* link, Point2D* point) { return PointBesideLink(link, LoopWalk{false}, point); }

bool PointAfterLink(const LinkRecord* link, Point2D* point) { return PointBesideLink(link, LoopWalk{true}, point); }

void ClassifyLinkSides(KernelListNode* node)
{
    LoopIndexCache index;
    ClassifyLinkSides(node, index);
}

void ClassifyLinkSides(KernelListNode* node, LoopIndexCache& index)
{
    LinkRecord* link = LinkOf(node);
    if (link->status & LinkDead)
        return;
    if (link->edge->loop->links->count == 1) {
        MarkLinkDead(link, true);
        return;
    }
    int a = (link->status & LinkBeforeInside) ? 0 : (link->status & LinkBeforeOutside) ? 1 : SideSearch(node, true, index);
    int b = (link->status & LinkAfterInside) ? 0 : (link->status & LinkAfterOutside) ? 1 : SideSearch(node, false, index);
    if (a == 0)
        link->status |= LinkBeforeInside;
    else if (a == 1)
        link->status |= LinkBeforeOutside;
    if (b == 0)
        link->status |= LinkAfterInside;
    else if (b == 1)
        link->status |= LinkAfterOutside;
    if (link->status & LinkSideBits)
        link->status &= ~LinkPlain;
    // Both sides alike: the link cuts nothing. Undecided sides keep it.
    if (a == b && (a == 0 || a == 1))
        MarkLinkDead(link, false);
}

void ClassifyLoopLinks(LoopRecord* loop)
{
    LoopIndexCache index;
    ClassifyLoopLinks(loop, index);
}

void ClassifyLoopLinks(LoopRecord* loop, LoopIndexCache& index)
{
    if (loop == nullptr || loop->links == nullptr)
        return;
    for (KernelListNode* n = loop->links->first; n != nullptr; n = n->next)
        ClassifyLinkSides(n, index);
}

bool LinksOnOnePlace(const LinkRecord* r, const LinkRecord* s)
{
    return r->edge == s->edge && std::fabs(r->param.t - s->param.t) <= KernelTol && Distance2D(r->point, s->point) <= KernelEps;
}

void CollectLoopPieces(LoopRecord* loop, PiecePredicate accept, KernelList* pieces)
{
    if (loop == nullptr || pieces == nullptr)
        return;
    PurgeDeadLinks(loop, false);
    if (loop->links == nullptr)
        return;
    for (KernelListNode* n = loop->links->first; n != nullptr && n->next != nullptr; n = n->next) {
        const LinkRecord* r = LinkOf(n);
        const LinkRecord* s = LinkOf(n->next);
        if (!accept(r, s))
            continue;
        auto* piece = static_cast<LoopPiece*>(KernelAlloc(sizeof(LoopPiece)));
        if (piece == nullptr)
            return;
        piece->startEdge = r->edge;
        piece->startParam = r->param;
        piece->endEdge = s->edge;
        piece->endParam = s->param;
        EdgePointAt(r->edge, r->param, &piece->startPoint);
        EdgePointAt(s->edge, s->param, &piece->endPoint);
        if (AppendItem(pieces, piece) == nullptr)
            KernelFree(piece);
    }
}

void FreeLoopPiece(LoopPiece* piece)
{
    KernelFree(piece);
}

LoopRecord* ChainLoopPieces(KernelList* pieces)
{
    return ChainPieces(pieces, nullptr);
}

KernelList* AssembleLoopPieces(KernelList* pieces, KernelList* loops, bool fromFreedLoops)
{
    if (loops == nullptr)
        loops = NewList();
    if (loops == nullptr || pieces == nullptr)
        return loops;
    TakePlan plan;
    if (fromFreedLoops)
        plan = PlanTakes(pieces);
    std::unique_ptr<PieceStarts> starts;
    if (pieces->count > PieceStartsThreshold)
        starts = std::make_unique<PieceStarts>(pieces);
    while (pieces->count > 0) {
        // The loop's area is summed as it is chained, about the centre of the box of the loop the
        // first piece comes from: a loop made of pieces of one loop mostly spans the same box
        // (what is cut away lies within it). Only when the new loop's box has another centre is
        // its area summed again.
        RunningArea area{{0.0, 0.0}, 0.0};
        const LoopRecord* from = static_cast<LoopPiece*>(pieces->first->item)->startEdge->loop;
        if (from != nullptr)
            GetBoxCentre(from->box, &area.centre);
        double widest = 0.0;
        LoopRecord* loop = ChainPieces(pieces, fromFreedLoops ? &plan : nullptr, from != nullptr ? &area : nullptr, &widest, starts.get());
        if (loop == nullptr)
            break;
        if (loop->closed) {
            Point2D centre;
            GetBoxCentre(loop->box, &centre);
            if (from == nullptr || !SamePointBits(centre, area.centre))
                area.sum = LoopSignedArea(loop);
        }
        if (!loop->closed || ChainedLoopBoundsArea(loop, area.sum, widest)) {
            if (AppendItem(loops, loop) == nullptr)
                FreeLoop(loop);
        } else {
            FreeLoop(loop);
        }
    }
    return loops;
}

bool ChainedLoopBoundsArea(const LoopRecord* loop, double area, double widestStep)
{
    return !LoopBoundsNoArea(loop, area) && (std::fabs(area) > KernelEps || widestStep <= KernelEps);
}

bool PieceMidpoint(const LoopPiece* piece, Point2D* point)
{
    const EdgeRecord* a = piece->startEdge;
    const EdgeRecord* b = piece->endEdge;
    if (a == b)
        return MeanPoint(a, piece->startParam.t, piece->endParam.t, point);
    double endPart = std::fabs(piece->endParam.t - EdgeRunningStart(b).t);
    double startPart = std::fabs(EdgeRunningEnd(a).t - piece->startParam.t);
    if (endPart < startPart)
        return MeanPoint(a, piece->startParam.t, EdgeRunningEnd(a).t, point);
    return MeanPoint(b, EdgeRunningStart(b).t, piece->endParam.t, point);
}

bool PieceOutsideHoles(const LoopPiece* piece, const KernelList* loops)
{
    if (loops == nullptr)
        return true;
    std::vector<const LoopRecord*> holes;
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next)
        if (LoopOrientation(static_cast<LoopRecord*>(n->item)) == LoopClockwise)
            holes.push_back(static_cast<LoopRecord*>(n->item));
    LoopIndexCache index;
    return PieceOutsideHoles(piece, holes, index);
}

bool PieceOutsideHoles(const LoopPiece* piece, const std::vector<const LoopRecord*>& holes, LoopIndexCache& index)
{
    Point2D mid;
    if (!PieceMidpoint(piece, &mid))
        return true;
    const LoopRecord* own = piece->startEdge->loop;
    // A point off a closed loop's box (the loops' boxes cover their edges, which the search for
    // crossings relies on as well) crosses it an even number of times and lies off it: a clockwise
    // loop, as every hole is, answers inside for it, so only the holes whose boxes hold the point
    // are asked.
    double margin = ChainGap();
    for (const LoopRecord* hole : holes)
        if (hole != own && IsPointInBox(hole->box, mid, margin) && index.Locate(hole, mid) == PointOutside)
            return false;
    return true;
}

BoxIndex HoleBoxIndex(const std::vector<const LoopRecord*>& holes)
{
    std::vector<BoundingBox> boxes;
    boxes.reserve(holes.size());
    for (const LoopRecord* hole : holes)
        boxes.push_back(hole->box);
    return BoxIndex(boxes);
}

bool PieceOutsideHoles(const LoopPiece* piece, const std::vector<const LoopRecord*>& holes, const BoxIndex& boxes, LoopIndexCache& index)
{
    Point2D mid;
    if (!PieceMidpoint(piece, &mid))
        return true;
    const LoopRecord* own = piece->startEdge->loop;
    double margin = ChainGap();
    std::vector<int> near;
    boxes.Overlapping(BoundingBox{mid.x, mid.y, mid.x, mid.y}, margin, near);
    for (int k : near) {
        const LoopRecord* hole = holes[static_cast<size_t>(k)];
        if (hole != own && IsPointInBox(hole->box, mid, margin) && index.Locate(hole, mid) == PointOutside)
            return false;
    }
    return true;
}

bool PieceWithinOuters(const LoopPiece* piece, const std::vector<const LoopRecord*>& outers, LoopIndexCache& index)
{
    Point2D mid;
    if (!PieceMidpoint(piece, &mid))
        return true;
    // Off a loop's box a point lies outside the loop.
    double margin = ChainGap();
    for (const LoopRecord* outer : outers)
        if (IsPointInBox(outer->box, mid, margin) && index.Locate(outer, mid) != PointOutside)
            return true;
    return false;
}
