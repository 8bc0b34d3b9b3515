#include "kernel/region/IndexedEdges.h"

#include <algorithm>
#include <cmath>

#include "kernel/curve/CurveOperations.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/EdgeReadAhead.h"
#include "kernel/region/PointLocation.h"

IndexedEdges::IndexedEdges(const LoopRecord* loop) : loop_(loop), oriented_(false)
{
    if (loop != nullptr && loop->edges != nullptr) {
        Reserve(static_cast<size_t>(loop->edges->count));
        Add(loop->edges->first);
    }
}

IndexedEdges::IndexedEdges(const LoopRecord* loop, int orientation) : IndexedEdges(loop)
{
    oriented_ = true;
    inside_ = orientation == LoopCounterClockwise ? 1 : 0;
}

IndexedEdges::IndexedEdges(const RegionRecord* region) : region_(region)
{
    if (region != nullptr && region->loops != nullptr) {
        size_t count = 0;
        for (KernelListNode* l = region->loops->first; l != nullptr; l = l->next) {
            const auto* loop = static_cast<LoopRecord*>(l->item);
            count += loop->edges != nullptr ? static_cast<size_t>(loop->edges->count) : 0;
        }
        Reserve(count);
        for (KernelListNode* l = region->loops->first; l != nullptr; l = l->next) {
            const auto* loop = static_cast<LoopRecord*>(l->item);
            if (loop->edges != nullptr)
                Add(loop->edges->first);
        }
    }
}

void IndexedEdges::Reserve(size_t count)
{
    edges_.reserve(count);
    boxes_.reserve(count);
    present_.reserve(count);
}

// The edges of a list from the node on, with their curves' boxes.
void IndexedEdges::Add(const KernelListNode* first)
{
    EdgeReadAhead ahead(first, false);
    for (const KernelListNode* n = first; n != nullptr; n = n->next) {
        ahead.Step();
        auto* edge = static_cast<EdgeRecord*>(n->item);
        edges_.push_back(edge);
        if (edge->curve == nullptr) {
            boxes_.push_back(BoundingBox{0, 0, 0, 0});
            present_.push_back(false);
        } else {
            const BoundingBox& b = edge->curve->box;
            boxes_.push_back(b);
            present_.push_back(true);
            all_ = BoundingBox{std::fmin(all_.xmin, b.xmin), std::fmin(all_.ymin, b.ymin), std::fmax(all_.xmax, b.xmax), std::fmax(all_.ymax, b.ymax)};
            ++presentCount_;
        }
    }
}

void IndexedEdges::MakeIndex() const
{
    if (indexed_)
        return;
    indexed_ = true;
    index_ = BoxIndex(boxes_, &present_);
}

void IndexedEdges::MakeBands() const
{
    if (banded_)
        return;
    banded_ = true;
    int count = presentCount_;
    const BoundingBox& all = all_;
    if (count == 0)
        return;
    // Bands about four edges high on average; an edge is entered with one band of room above and
    // below, so that a ray within a band's height of its box finds it in the ray's own band.
    bandHeight_ = (all.ymax - all.ymin) * 4.0 / count;
    bandBottom_ = all.ymin - bandHeight_;
    double reach = std::fmax(std::fmax(std::fabs(all.xmin), std::fabs(all.xmax)), std::fmax(std::fabs(all.ymin), std::fabs(all.ymax)));
    if (!(bandHeight_ > 1e-9 * reach))
        return; // flat: the rays ask the index
    size_t bands = static_cast<size_t>((all.ymax - bandBottom_) / bandHeight_) + 3;
    constexpr int MostBands = 32;
    // floor, without its call for the boxes' heights (none lies below the bands' bottom).
    auto bandOf = [&](double y) {
        double v = (y - bandBottom_) / bandHeight_;
        return v >= 0.0 ? static_cast<long>(v) : static_cast<long>(std::floor(v));
    };
    // Each edge's bands, first to last (none for an edge without a curve or a tall one), taken in
    // the pass that counts them.
    std::vector<int> counts(bands + 1, 0);
    std::vector<int> firstBand(edges_.size(), 0);
    std::vector<int> lastBand(edges_.size(), -1);
    std::vector<BoundingBox> tallBoxes;
    for (size_t i = 0; i < edges_.size(); ++i) {
        if (!present_[i])
            continue;
        long lo = bandOf(boxes_[i].ymin) - 1;
        long hi = bandOf(boxes_[i].ymax) + 1;
        if (hi - lo + 1 > MostBands) {
            tallEdges_.push_back(static_cast<int>(i));
            tallBoxes.push_back(boxes_[i]);
            continue;
        }
        lo = std::max(lo, 0L);
        hi = std::min(hi, static_cast<long>(bands) - 1);
        if (lo > hi)
            continue; // a box not finite reaches no band
        firstBand[i] = static_cast<int>(lo);
        lastBand[i] = static_cast<int>(hi);
        for (long b = lo; b <= hi; ++b)
            ++counts[static_cast<size_t>(b) + 1];
    }
    bandStarts_.assign(bands + 1, 0);
    for (size_t b = 0; b < bands; ++b)
        bandStarts_[b + 1] = bandStarts_[b] + counts[b + 1];
    bandEdges_.assign(static_cast<size_t>(bandStarts_[bands]), 0);
    std::vector<int> fill(bandStarts_.begin(), bandStarts_.end() - 1);
    for (size_t i = 0; i < edges_.size(); ++i)
        for (int b = firstBand[i]; b <= lastBand[i]; ++b)
            bandEdges_[static_cast<size_t>(fill[static_cast<size_t>(b)]++)] = static_cast<int>(i);
    tallIndex_ = BoxIndex(tallBoxes);
}

namespace {

// A box a ray along +x from the middle of the search box q can meet.
bool BoxReachesRay(const BoundingBox& e, const BoundingBox& q)
{
    return e.xmax >= q.xmin && e.ymin <= q.ymax && e.ymax >= q.ymin;
}

} // namespace

// The band of a ray from p along +x, or -1 when its bands do not hold every edge near it (no
// bands, a margin as high as a band, a point beyond the bands).
long IndexedEdges::RayBand(const Point2D& p, double margin) const
{
    if (bandStarts_.empty() || !(margin < bandHeight_))
        return -1;
    long b = static_cast<long>(std::floor((p.y - bandBottom_) / bandHeight_));
    return b >= 0 && b + 1 < static_cast<long>(bandStarts_.size()) ? b : -1;
}

// The edges whose boxes a ray along +x from p can meet, within the margin (a superset of those
// CountRayCrossings does not pass over), in edge order.
void IndexedEdges::RayCandidates(const Point2D& p, double margin, std::vector<int>& out) const
{
    if (bandStarts_.empty() || !(margin < bandHeight_)) {
        MakeIndex();
        index_.RightOf(p, margin, out);
        return;
    }
    tallIndex_.RightOf(p, margin, out);
    for (int& i : out)
        i = tallEdges_[static_cast<size_t>(i)];
    long b = RayBand(p, margin);
    if (b >= 0) {
        BoundingBox q = SearchBox(BoundingBox{p.x, p.y, p.x, p.y}, margin);
        for (int k = bandStarts_[static_cast<size_t>(b)]; k < bandStarts_[static_cast<size_t>(b) + 1]; ++k) {
            int i = bandEdges_[static_cast<size_t>(k)];
            if (BoxReachesRay(boxes_[static_cast<size_t>(i)], q))
                out.push_back(i);
        }
    }
    std::sort(out.begin(), out.end());
}

// The crossings of the ray along +x, counted as the scan over every edge counts them: a curve
// whose box the ray misses adds nothing, and the first negative answer in edge order is the
// answer.
int IndexedEdges::StraightRayCrossings(const Point2D& p) const
{
    int sum = 0;
    auto count = [&](int i) {
        int k = CountRayCrossings(edges_[static_cast<size_t>(i)]->curve, p, true);
        sum = k < 0 ? k : sum + k;
        return k >= 0;
    };
    // Without tall edges the ray's band holds all its candidates, in edge order already.
    long b = tallEdges_.empty() ? RayBand(p, KernelEps) : -1;
    if (b >= 0) {
        BoundingBox q = SearchBox(BoundingBox{p.x, p.y, p.x, p.y}, KernelEps);
        for (int k = bandStarts_[static_cast<size_t>(b)]; k < bandStarts_[static_cast<size_t>(b) + 1]; ++k) {
            int i = bandEdges_[static_cast<size_t>(k)];
            if (BoxReachesRay(boxes_[static_cast<size_t>(i)], q) && !count(i))
                break;
        }
        return sum;
    }
    std::vector<int> candidates;
    RayCandidates(p, KernelEps, candidates);
    for (int i : candidates)
        if (!count(i))
            break;
    return sum;
}

int IndexedEdges::Locate(const Point2D& p) const
{
    if (!oriented_) {
        oriented_ = true;
        inside_ = LoopOrientation(loop_) == LoopCounterClockwise ? 1 : 0;
    }
    auto scan = [&]() {
        return loop_ != nullptr ? PointInLoopOfOrientation(loop_, inside_ == 1 ? LoopCounterClockwise : LoopClockwise, p) : PointInRegion(region_, p);
    };
    // A point not finite has no band, and the boxes cannot tell which edges its ray meets.
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return scan();
    MakeBands();
    int n = StraightRayCrossings(p);
    if (n == -1)
        return PointOnBoundary;
    if (n >= 0)
        return (n % 2) == inside_ ? PointInside : PointOutside;
    // A degenerate ray: the turned rays of the plain search decide.
    return scan();
}

bool IndexedEdges::Nearest(const Point2D& p, bool withEnds, LoopPosition* position, Point2D* point) const
{
    if (!withEnds || loop_ == nullptr)
        return NearestPointOnLoop(loop_, p, withEnds, position, point);
    MakeIndex();
    // Any edge's farthest corner bounds the search (an end of the edge lies no farther); the scan
    // takes the smallest such distance and passes over every edge whose box lies farther than it
    // (by eps). So the edges within that of the point, in their order, are all it needs.
    double bound = HUGE_VAL;
    std::vector<int> near;
    if (!index_.NearFarCandidates(p, KernelEps, near, &bound)) {
        // Boxes or a point not finite: the bound is had from the first nearest box's candidates.
        int first = index_.NearestBox(p);
        if (first < 0)
            return NearestPointOnLoop(loop_, p, withEnds, position, point);
        double limit = BoxFarDistance(edges_[static_cast<size_t>(first)]->curve->box, p);
        index_.Overlapping(BoundingBox{p.x, p.y, p.x, p.y}, limit + KernelEps, near);
        bound = limit;
        for (int i : near)
            bound = std::fmin(bound, BoxFarDistance(edges_[static_cast<size_t>(i)]->curve->box, p));
    }
    std::vector<EdgeRecord*> edges;
    edges.reserve(near.size());
    for (int i : near)
        edges.push_back(edges_[static_cast<size_t>(i)]);
    return NearestPointOnEdges(edges, p, withEnds, bound, position, point);
}

void IndexedEdges::Near(const BoundingBox& box, double margin, std::vector<int>& out) const
{
    MakeIndex();
    index_.Overlapping(box, margin, out);
}

LoopIndexCache::Entry* LoopIndexCache::Of(const LoopRecord* loop)
{
    if (loop == nullptr || loop->edges == nullptr || loop->edges->count < IndexedEdgesThreshold)
        return nullptr;
    return &entries_[loop];
}

void LoopIndexCache::Orient(const LoopRecord* loop, int orientation)
{
    Entry* entry = Of(loop);
    if (entry != nullptr && entry->index == nullptr)
        entry->orientation = orientation;
}

int LoopIndexCache::Locate(const LoopRecord* loop, const Point2D& p)
{
    Entry* entry = Of(loop);
    if (entry == nullptr)
        return PointInLoop(loop, p);
    if (entry->index == nullptr && ++entry->located <= IndexedEdgesScans)
        return entry->orientation >= 0 ? PointInLoopOfOrientation(loop, entry->orientation, p) : PointInLoop(loop, p);
    if (entry->index == nullptr)
        entry->index = entry->orientation >= 0 ? std::make_unique<IndexedEdges>(loop, entry->orientation) : std::make_unique<IndexedEdges>(loop);
    return entry->index->Locate(p);
}

bool LoopIndexCache::Nearest(const LoopRecord* loop, const Point2D& p, bool withEnds, LoopPosition* position, Point2D* point)
{
    // An index made for the other kind of question has not yet built what this kind needs.
    Entry* entry = Of(loop);
    if (entry == nullptr || ++entry->nearest <= IndexedEdgesNearestScans)
        return NearestPointOnLoop(loop, p, withEnds, position, point);
    if (entry->index == nullptr)
        entry->index = std::make_unique<IndexedEdges>(loop);
    return entry->index->Nearest(p, withEnds, position, point);
}
