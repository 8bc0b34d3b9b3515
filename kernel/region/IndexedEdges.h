#pragma once
// The edges of a loop or of a region, in their order, with a spatial index over their curves'
// boxes. Point location, ray crossings and nearest points asked of it answer exactly as the
// scans over every edge do (PointInLoop, PointInRegion, LoopRayCrossings, NearestPointOnLoop),
// but look only at the edges whose boxes can matter. The loop or region must not change while
// its index is in use. The box index and the bands of the rays are made when a question first
// needs them, so an index asked only for its edges and boxes costs a pass over the edges.
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "kernel/region/BoxIndex.h"
#include "kernel/region/RegionRecords.h"

struct LoopPosition;

class IndexedEdges {
public:
    explicit IndexedEdges(const LoopRecord* loop);
    // For a loop whose LoopOrientation is known.
    IndexedEdges(const LoopRecord* loop, int orientation);
    explicit IndexedEdges(const RegionRecord* region);

    // As PointInLoop (for a loop) or PointInRegion (for a region).
    int Locate(const Point2D& p) const;
    // As NearestPointOnLoop (a loop's index only).
    bool Nearest(const Point2D& p, bool withEnds, LoopPosition* position, Point2D* point) const;
    // The numbers of the edges whose curves' boxes overlap the box grown by the margin, ascending
    // (a superset of those BoxesOverlapMargin accepts).
    void Near(const BoundingBox& box, double margin, std::vector<int>& out) const;
    EdgeRecord* Edge(int i) const { return edges_[static_cast<size_t>(i)]; }
    int Count() const { return static_cast<int>(edges_.size()); }
    // The box of edge i's curve as the index holds it; whether the edge has a curve.
    const BoundingBox& Box(int i) const { return boxes_[static_cast<size_t>(i)]; }
    bool Present(int i) const { return present_[static_cast<size_t>(i)]; }

private:
    void Reserve(size_t count);
    void Add(const KernelListNode* first);
    void MakeIndex() const;
    void MakeBands() const;
    int StraightRayCrossings(const Point2D& p) const;
    long RayBand(const Point2D& p, double margin) const;
    void RayCandidates(const Point2D& p, double margin, std::vector<int>& out) const;

    const LoopRecord* loop_ = nullptr;
    const RegionRecord* region_ = nullptr;
    // The parity that means inside; for a loop, taken of its orientation when first asked (a
    // nearest-point index has no need of it).
    mutable int inside_ = 1;
    mutable bool oriented_ = true;
    std::vector<EdgeRecord*> edges_;
    std::vector<BoundingBox> boxes_; // of the edges' curves (unused for an edge without one)
    std::vector<bool> present_;      // the edge has a curve
    BoundingBox all_{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL}; // of every present box
    int presentCount_ = 0;
    // Made on first need (a question does not change what the index answers, only how fast).
    mutable bool indexed_ = false;
    mutable BoxIndex index_;
    mutable bool banded_ = false;
    // The edges by the horizontal bands their boxes reach (each band's edges one run of
    // bandEdges_), for the rays along +x; edges of many bands are in tallIndex_ instead.
    mutable double bandBottom_ = 0.0;
    mutable double bandHeight_ = 0.0;
    mutable std::vector<int> bandStarts_; // band b's edges are bandEdges_[bandStarts_[b] .. bandStarts_[b + 1])
    mutable std::vector<int> bandEdges_;
    mutable std::vector<int> tallEdges_; // the numbers of the edges of tallIndex_, in its own numbering
    mutable BoxIndex tallIndex_;
};

// Indexes of the loops an operation asks about again and again, each made once a loop has been
// asked about often enough for the index to pay: a scan for a point's place and the index's rays
// cost about alike, while the index of nearest points costs as much as some fourteen scans. A loop
// of few edges is always scanned. The loops must not change while the cache lives.
class LoopIndexCache {
public:
    int Locate(const LoopRecord* loop, const Point2D& p);
    bool Nearest(const LoopRecord* loop, const Point2D& p, bool withEnds, LoopPosition* position, Point2D* point);
    // Tells the cache a loop's LoopOrientation, known to the caller, so that its questions do not
    // take it again.
    void Orient(const LoopRecord* loop, int orientation);
    // Drops what the cache knows of a loop that is about to change.
    void Forget(const LoopRecord* loop) { entries_.erase(loop); }

private:
    struct Entry {
        int located = 0; // questions of each kind answered so far
        int nearest = 0;
        int orientation = -1; // LoopOrientation's code when told, else -1
        std::unique_ptr<IndexedEdges> index;
    };
    Entry* Of(const LoopRecord* loop);
    std::unordered_map<const LoopRecord*, Entry> entries_;
};

// Below this many edges a scan is as quick as an index; a loop is scanned for its first few
// questions of each kind before it is indexed for that kind.
constexpr int IndexedEdgesThreshold = 48;
constexpr int IndexedEdgesScans = 4;
constexpr int IndexedEdgesNearestScans = 14;
