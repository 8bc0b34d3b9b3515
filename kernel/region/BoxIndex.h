#pragma once
// A spatial index over the boxes of a fixed set of items (edges, curves, pieces), numbered 0 to
// n - 1 in the caller's order. It answers which items' boxes come near a box or a point; the
// numbers come back in ascending order, so that a caller visits the candidates in the very order
// a scan over all items would, and reaches the same result with the same ties. A box that is not
// given (an item without a curve) is never found.
#include <memory>
#include <utility>
#include <vector>

#include "kernel/curve/BoundingBox.h"

struct Point2D;

// The square of the distance from p to the nearest and to the farthest point of a box.
double BoxNearDistanceSquared(const BoundingBox& b, const Point2D& p);
double BoxFarDistanceSquared(const BoundingBox& b, const Point2D& p);

class BoxIndex {
public:
    BoxIndex();
    explicit BoxIndex(const std::vector<BoundingBox>& boxes, const std::vector<bool>* present = nullptr);
    ~BoxIndex();
    BoxIndex(BoxIndex&&) noexcept;
    BoxIndex& operator=(BoxIndex&&) noexcept;
    BoxIndex(const BoxIndex&) = delete;
    BoxIndex& operator=(const BoxIndex&) = delete;

    // The items whose boxes overlap the box grown by the margin, and a little more: a superset of
    // those that BoxesOverlapMargin(item, box, margin) accepts.
    void Overlapping(const BoundingBox& box, double margin, std::vector<int>& out) const;
    // The items whose boxes reach the strip from x - margin rightwards between y - margin and
    // y + margin: every box a ray cast from the point along +x can meet.
    void RightOf(const Point2D& p, double margin, std::vector<int>& out) const;
    // The item whose box lies nearest to the point (any of the nearest); -1 for an empty index.
    int NearestBox(const Point2D& p) const;
    // The candidates of a nearest point that any box's farthest corner bounds: `bound` the least
    // distance from the point to a box's farthest corner, `out` (ascending) the items whose boxes
    // lie no farther than bound + margin from it (as BoxFarDistance and BoxNearDistance measure,
    // to the bit). False, with nothing found, for an empty index or when no such distance is finite.
    bool NearFarCandidates(const Point2D& p, double margin, std::vector<int>& out, double* bound) const;
    int Size() const { return size_; }

private:
    struct Tree;
    std::unique_ptr<Tree> tree_;
    int size_ = 0;
};

// The box grown by the margin and by the rounding of the coordinates, so that a candidate search
// never misses an item that an exact test with that margin would take.
BoundingBox SearchBox(const BoundingBox& box, double margin);

// The boxes of a sequence of items (the edges of a loop, in order) cut into runs of consecutive
// items along which the boxes never turn back: their left and right sides both go one way in x,
// their lower and upper sides both one way in y. The boxes of a run that meet a given box are then
// one stretch of it, found by a search and a walk, so two sequences that fall into long runs give
// their meeting pairs without an index of every item.
class BoxRuns {
public:
    // The runs keep the boxes by reference: they must stay as they are while the runs are used.
    BoxRuns(const std::vector<BoundingBox>& boxes, const std::vector<bool>* present = nullptr);
    // The runs are long enough on average to pay, and every given box is finite.
    bool Pays() const { return pays_; }
    // The pairs (i, j), i of these items and j of the other's, whose boxes overlap within the
    // margin, and a little more (the superset that BoxIndex::Overlapping finds), in ascending
    // order of i and then j; with `same` (other is this), j from i on. Both must pay.
    void NearPairs(const BoxRuns& other, bool same, double margin, std::vector<std::pair<int, int>>& out) const;

private:
    struct Run {
        size_t first;
        size_t end;
        int sx; // +1 the sides rise along the run, -1 they fall
        int sy;
        BoundingBox box;
    };
    template <typename Take>
    void RunItemsMeeting(const Run& run, size_t from, const BoundingBox& q, Take take) const;
    const std::vector<BoundingBox>& boxes_;
    std::vector<Run> runs_;
    bool pays_ = false;
};
