#include "kernel/region/IndexedEdges.h"

#include <cmath>

#include "kernel/curve/CurveOperations.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/PointLocation.h"

IndexedEdges::IndexedEdges(const LoopRecord* loop) : loop_(loop)
{
    if (loop != nullptr && loop->edges != nullptr)
        for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next)
            edges_.push_back(static_cast<EdgeRecord*>(n->item));
    inside_ = LoopOrientation(loop) == LoopCounterClockwise ? 1 : 0;
    Index();
}

IndexedEdges::IndexedEdges(const RegionRecord* region) : region_(region)
{
    if (region != nullptr && region->loops != nullptr)
        for (KernelListNode* l = region->loops->first; l != nullptr; l = l->next) {
            const auto* loop = static_cast<LoopRecord*>(l->item);
            if (loop->edges != nullptr)
                for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next)
                    edges_.push_back(static_cast<EdgeRecord*>(n->item));
        }
    Index();
}

void IndexedEdges::Index()
{
    std::vector<BoundingBox> boxes(edges_.size(), BoundingBox{0, 0, 0, 0});
    std::vector<bool> present(edges_.size(), false);
    for (size_t i = 0; i < edges_.size(); ++i)
        if (edges_[i]->curve != nullptr) {
            boxes[i] = edges_[i]->curve->box;
            present[i] = true;
        }
    boxes_ = BoxIndex(boxes, &present);
}

// The crossings of the ray along +x, counted as the scan over every edge counts them: a curve
// whose box the ray misses adds nothing, and the first negative answer in edge order is the
// answer.
int IndexedEdges::StraightRayCrossings(const Point2D& p) const
{
    std::vector<int> candidates;
    boxes_.RightOf(p, KernelEps, candidates);
    int sum = 0;
    for (int i : candidates) {
        int k = CountRayCrossings(edges_[static_cast<size_t>(i)]->curve, p, true);
        if (k < 0)
            return k;
        sum += k;
    }
    return sum;
}

int IndexedEdges::Locate(const Point2D& p) const
{
    int n = StraightRayCrossings(p);
    if (n == -1)
        return PointOnBoundary;
    if (n >= 0)
        return (n % 2) == inside_ ? PointInside : PointOutside;
    // A degenerate ray: the turned rays of the plain search decide.
    return loop_ != nullptr ? PointInLoop(loop_, p) : PointInRegion(region_, p);
}

bool IndexedEdges::Nearest(const Point2D& p, bool withEnds, LoopPosition* position, Point2D* point) const
{
    if (!withEnds || loop_ == nullptr)
        return NearestPointOnLoop(loop_, p, withEnds, position, point);
    int first = boxes_.NearestBox(p);
    if (first < 0)
        return NearestPointOnLoop(loop_, p, withEnds, position, point);
    // Any edge's farthest corner bounds the search; the bound itself is the smallest such
    // distance, reached among the edges no farther than the first one's.
    double limit = BoxFarDistance(edges_[static_cast<size_t>(first)]->curve->box, p);
    std::vector<int> near;
    boxes_.Overlapping(BoundingBox{p.x, p.y, p.x, p.y}, limit + KernelEps, near);
    double bound = limit;
    for (int i : near)
        bound = std::fmin(bound, BoxFarDistance(edges_[static_cast<size_t>(i)]->curve->box, p));
    std::vector<EdgeRecord*> edges;
    edges.reserve(near.size());
    for (int i : near)
        edges.push_back(edges_[static_cast<size_t>(i)]);
    return NearestPointOnEdges(edges, p, withEnds, bound, position, point);
}

void IndexedEdges::Near(const BoundingBox& box, double margin, std::vector<int>& out) const
{
    boxes_.Overlapping(box, margin, out);
}

const IndexedEdges* LoopIndexCache::Of(const LoopRecord* loop)
{
    if (loop == nullptr || loop->edges == nullptr || loop->edges->count < IndexedEdgesThreshold)
        return nullptr;
    Entry& entry = entries_[loop];
    // The first few questions are answered by a scan: an index pays only for many.
    if (entry.index == nullptr && ++entry.asked > IndexedEdgesScans)
        entry.index = std::make_unique<IndexedEdges>(loop);
    return entry.index.get();
}

int LoopIndexCache::Locate(const LoopRecord* loop, const Point2D& p)
{
    const IndexedEdges* index = Of(loop);
    return index != nullptr ? index->Locate(p) : PointInLoop(loop, p);
}

bool LoopIndexCache::Nearest(const LoopRecord* loop, const Point2D& p, bool withEnds, LoopPosition* position, Point2D* point)
{
    const IndexedEdges* index = Of(loop);
    return index != nullptr ? index->Nearest(p, withEnds, position, point) : NearestPointOnLoop(loop, p, withEnds, position, point);
}
