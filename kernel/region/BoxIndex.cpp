#include "kernel/region/BoxIndex.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <queue>
#include <utility>

#include "kernel/curve/Vector2D.h"

// Two structures answer. A grid of square cells about twice the size of a typical box holds every
// box that covers few cells; a search for a small box looks into the cells it covers (and at the
// few boxes too big for the grid). A packed R-tree answers the other searches: the boxes are
// sorted along a Z-order curve through their centres and grouped eight to a node, level by level
// up to one root; a search descends into every node whose box meets its own. Each level keeps its
// boxes' four sides in four arrays, so that the children of a node are tested in one pass over
// consecutive numbers. The tree is made on the first search that needs it.

namespace {

constexpr int Fanout = 8;
constexpr int MaxLevels = 24; // room for 8^24 boxes

double Min(double a, double b)
{
    return b < a ? b : a;
}

double Max(double a, double b)
{
    return b > a ? b : a;
}

double NearDistanceSquared(double xmin, double ymin, double xmax, double ymax, const Point2D& p)
{
    double dx = p.x < xmin ? xmin - p.x : p.x > xmax ? p.x - xmax : 0.0;
    double dy = p.y < ymin ? ymin - p.y : p.y > ymax ? p.y - ymax : 0.0;
    return dx * dx + dy * dy;
}


// The place of a cell (x, y) of a 2^16 x 2^16 grid along the Z-order curve (the bits of x and y
// interleaved): boxes near each other along the curve lie near each other in the plane, so runs
// of them make tight nodes.
uint64_t ZOrder(uint32_t x, uint32_t y)
{
    auto spread = [](uint64_t v) {
        v = (v | (v << 16)) & 0x0000FFFF0000FFFFull;
        v = (v | (v << 8)) & 0x00FF00FF00FF00FFull;
        v = (v | (v << 4)) & 0x0F0F0F0F0F0F0F0Full;
        v = (v | (v << 2)) & 0x3333333333333333ull;
        v = (v | (v << 1)) & 0x5555555555555555ull;
        return v;
    };
    return spread(x) | (spread(y) << 1);
}

// Ascending, each number once; the few numbers of a small search are sorted in place.
void SortUnique(std::vector<int>& v)
{
    if (v.size() <= 32) {
        for (size_t i = 1; i < v.size(); ++i) {
            int x = v[i];
            size_t j = i;
            for (; j > 0 && v[j - 1] > x; --j)
                v[j] = v[j - 1];
            v[j] = x;
        }
    } else {
        std::sort(v.begin(), v.end());
    }
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// Ascending, each number once: many numbers of few are ordered through a bit each.
void SortItems(std::vector<int>& v)
{
    if (v.size() <= 32) {
        SortUnique(v);
        return;
    }
    size_t n = static_cast<size_t>(*std::max_element(v.begin(), v.end())) + 1;
    if (v.size() * 16 < n / 64) {
        SortUnique(v);
        return;
    }
    std::vector<uint64_t> bits((n + 63) / 64, 0);
    for (int i : v)
        bits[static_cast<size_t>(i) / 64] |= uint64_t{1} << (static_cast<unsigned>(i) % 64);
    v.clear();
    for (size_t w = 0; w < bits.size(); ++w)
        for (uint64_t b = bits[w]; b != 0; b &= b - 1)
            v.push_back(static_cast<int>(w * 64 + static_cast<size_t>(__builtin_ctzll(b))));
}

// A node or item of a best-first search (level 0: an item), ordered by its distance.
struct OpenNode {
    double distance;
    int level;
    int index;
    bool operator>(const OpenNode& o) const { return distance > o.distance; }
};

} // namespace

double BoxNearDistanceSquared(const BoundingBox& b, const Point2D& p)
{
    return NearDistanceSquared(b.xmin, b.ymin, b.xmax, b.ymax, p);
}

double BoxFarDistanceSquared(const BoundingBox& b, const Point2D& p)
{
    double a = p.x - b.xmin;
    double c = b.xmax - p.x;
    double dx = a > c ? a : c;
    a = p.y - b.ymin;
    c = b.ymax - p.y;
    double dy = a > c ? a : c;
    return dx * dx + dy * dy;
}

// The packed R-tree (a type of its own beside the index, which holds one).
struct BoxPackedTree {
    // One level: the boxes of its entries (the items on level 0, the nodes above), side by side.
    // The children of entry i of a level above 0 are the entries [i * Fanout, i * Fanout + Fanout)
    // of the level below (fewer for the last one).
    struct Level {
        std::vector<double> xmin, ymin, xmax, ymax;
        size_t Size() const { return xmin.size(); }
        void Add(const BoundingBox& b)
        {
            xmin.push_back(b.xmin);
            ymin.push_back(b.ymin);
            xmax.push_back(b.xmax);
            ymax.push_back(b.ymax);
        }
    };
    std::vector<Level> levels; // levels[0] the items, the last level one root
    std::vector<int> ids;      // the items' numbers in level 0's order
    // What bounds the farthest corners of a node's items from below (made on first need), by the
    // levels above 0: of the node's items the least right side (loXmax) and the greatest left
    // side (hiXmin), likewise in y, and somewhat under half the least width and height.
    struct FarLevel {
        std::vector<double> loXmax, hiXmin, loYmax, hiYmin, halfWidth, halfHeight;
    };
    mutable std::vector<FarLevel> farLevels;
    void MakeFarLevels() const;
    double FarLowerBoundSquared(int level, size_t c, const Point2D& p) const;

    BoxPackedTree(const std::vector<BoundingBox>& boxes, const std::vector<int>& given, const BoundingBox& all);
    void Overlapping(const BoundingBox& q, std::vector<int>& out) const;
    int NearestBox(const Point2D& p) const;
    bool NearFarCandidates(const Point2D& p, double margin, std::vector<int>& out, double* bound) const;
};

struct BoxIndex::Tree {
    std::vector<BoundingBox> boxes; // by item number
    std::vector<int> given;         // the numbers of the items given a box, ascending
    BoundingBox all{0, 0, 0, 0};    // the box of them all
    bool finite = true;             // every given box has finite sides
    mutable std::unique_ptr<BoxPackedTree> packed;
    // The grid (none when cells == 0): cell (i, j) holds cellItems[cellStarts[j * nx + i] ..
    // cellStarts[j * nx + i + 1]).
    double cell = 0.0;
    long nx = 0;
    long ny = 0;
    std::vector<int> cellStarts;
    std::vector<int> cellItems;
    std::vector<int> big; // the items too big for the grid
    // A sparse grid (for items spread thinly over their box, as along an outline) keeps only the
    // cells that hold items: the cell numbered key = j * nx + i holds cellItems[slotStart[s] ..
    // slotEnd[s]) where slotKeys[s] == key, s found by open addressing from the key's hash.
    bool sparse = false;
    std::vector<long> slotKeys; // -1 for a free slot
    std::vector<int> slotStart;
    std::vector<int> slotEnd;
    int slotShift = 64;
    size_t Slot(long key) const
    {
        size_t mask = slotKeys.size() - 1;
        size_t s = static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> slotShift) & mask;
        while (slotKeys[s] != key && slotKeys[s] != -1)
            s = (s + 1) & mask;
        return s;
    }
    bool MakeSparseGrid();
    // The cells the box covers (x0..x1 by y0..y1) and their number.
    long CellRange(const BoundingBox& b, long* x0, long* y0, long* x1, long* y1) const
    {
        *x0 = CellX(b.xmin);
        *y0 = CellY(b.ymin);
        *x1 = CellX(b.xmax);
        *y1 = CellY(b.ymax);
        return (*x1 - *x0 + 1) * (*y1 - *y0 + 1);
    }
    // put(cell key, item) for every cell of every item not too big for the grid, the items in
    // ascending order.
    template <class Put>
    void PutGridItems(Put put) const
    {
        long x0, y0, x1, y1;
        size_t next = 0;
        for (int i : given) {
            if (next < big.size() && big[next] == i) {
                ++next;
                continue;
            }
            CellRange(boxes[static_cast<size_t>(i)], &x0, &y0, &x1, &y1);
            for (long y = y0; y <= y1; ++y)
                for (long x = x0; x <= x1; ++x)
                    put(y * nx + x, i);
        }
    }

    const BoxPackedTree& Packed() const
    {
        if (packed == nullptr)
            packed = std::make_unique<BoxPackedTree>(boxes, given, all);
        return *packed;
    }
    double perCell = 0.0; // 1 / cell
    // The cell of a coordinate: rounding down, the same for every box and every search (so a box
    // that overlaps a search also shares a cell with it).
    static long Down(double v)
    {
        long i = static_cast<long>(v);
        return v < static_cast<double>(i) ? i - 1 : i;
    }
    long CellX(double x) const { return Down((x - all.xmin) * perCell); }
    long CellY(double y) const { return Down((y - all.ymin) * perCell); }
    void MakeGrid();
};

BoundingBox SearchBox(const BoundingBox& box, double margin)
{
    // A relative and an absolute allowance for the rounding of a grown coordinate.
    double reach = Max(Max(std::fabs(box.xmin), std::fabs(box.xmax)), Max(std::fabs(box.ymin), std::fabs(box.ymax)));
    double m = std::fabs(margin) + 1e-9 * (reach + std::fabs(margin)) + 1e-300;
    return BoundingBox{box.xmin - m, box.ymin - m, box.xmax + m, box.ymax + m};
}

BoxIndex::BoxIndex() = default;

BoxPackedTree::BoxPackedTree(const std::vector<BoundingBox>& boxes, const std::vector<int>& given, const BoundingBox& all)
{
    // The items in the Z-order of their centres.
    double sx = all.xmax > all.xmin ? 65535.0 / (all.xmax - all.xmin) : 0.0;
    double sy = all.ymax > all.ymin ? 65535.0 / (all.ymax - all.ymin) : 0.0;
    auto cell = [](double v) { return static_cast<uint32_t>(Min(Max(v, 0.0), 65535.0)); };
    std::vector<std::pair<uint64_t, int>> order;
    order.reserve(given.size());
    for (int i : given) {
        const BoundingBox& b = boxes[static_cast<size_t>(i)];
        uint32_t x = cell((0.5 * (b.xmin + b.xmax) - all.xmin) * sx);
        uint32_t y = cell((0.5 * (b.ymin + b.ymax) - all.ymin) * sy);
        order.emplace_back(ZOrder(x, y), i);
    }
    // By key, ties in the order given (ascending): four stable passes of a byte each, as the keys
    // of two 16-bit cells take 32 bits.
    std::vector<std::pair<uint64_t, int>> sorted(order.size());
    for (int shift = 0; shift < 32; shift += 8) {
        size_t start[257] = {};
        for (const auto& entry : order)
            ++start[((entry.first >> shift) & 0xff) + 1];
        for (size_t d = 1; d <= 256; ++d)
            start[d] += start[d - 1];
        for (const auto& entry : order)
            sorted[start[(entry.first >> shift) & 0xff]++] = entry;
        order.swap(sorted);
    }
    levels.emplace_back();
    for (const auto& [key, i] : order) {
        levels[0].Add(boxes[static_cast<size_t>(i)]);
        ids.push_back(i);
    }
    // Each level above holds the boxes of runs of Fanout entries of the one below.
    while (levels.back().Size() > 1) {
        Level above;
        const Level& below = levels.back();
        for (size_t first = 0; first < below.Size(); first += Fanout) {
            size_t last = std::min(below.Size(), first + Fanout);
            BoundingBox b{below.xmin[first], below.ymin[first], below.xmax[first], below.ymax[first]};
            for (size_t i = first + 1; i < last; ++i)
                b = BoundingBox{Min(b.xmin, below.xmin[i]), Min(b.ymin, below.ymin[i]), Max(b.xmax, below.xmax[i]), Max(b.ymax, below.ymax[i])};
            above.Add(b);
        }
        levels.push_back(std::move(above));
    }
}

// Grids pay for boxes of like sizes in numbers: at least this many, at most a few too big.
constexpr size_t GridItems = 256;
constexpr size_t GridBigItems = 64;
constexpr long GridCellsPerBox = 4;  // a box covering more cells is too big for the grid
constexpr long GridSearchCells = 16; // a search covering more cells asks the tree

void BoxIndex::Tree::MakeGrid()
{
    if (given.size() < GridItems)
        return;
    std::vector<double> sizes;
    sizes.reserve(given.size());
    for (int i : given) {
        const BoundingBox& b = boxes[static_cast<size_t>(i)];
        sizes.push_back(Max(b.xmax - b.xmin, b.ymax - b.ymin));
    }
    std::nth_element(sizes.begin(), sizes.begin() + static_cast<long>(sizes.size() / 2), sizes.end());
    double width = all.xmax - all.xmin;
    double height = all.ymax - all.ymin;
    cell = Max(2.0 * sizes[sizes.size() / 2], Max(width, height) / 4096.0);
    double cells = (width / cell + 1.0) * (height / cell + 1.0);
    double most = 4.0 * static_cast<double>(given.size());
    // Too many cells to hold them all: the occupied ones are kept where that is possible, else
    // the cells are made larger.
    if (cells > most && cell > 0.0 && std::isfinite(cell) && MakeSparseGrid())
        return;
    if (cells > most)
        cell *= std::sqrt(cells / most);
    if (!(cell > 0.0) || !std::isfinite(cell)) {
        cell = 0.0;
        return;
    }
    perCell = 1.0 / cell;
    nx = CellX(all.xmax) + 1;
    ny = CellY(all.ymax) + 1;
    std::vector<int> counts(static_cast<size_t>(nx * ny) + 1, 0);
    long x0, y0, x1, y1;
    for (int i : given) {
        if (CellRange(boxes[static_cast<size_t>(i)], &x0, &y0, &x1, &y1) > GridCellsPerBox) {
            big.push_back(i);
            continue;
        }
        for (long y = y0; y <= y1; ++y)
            for (long x = x0; x <= x1; ++x)
                ++counts[static_cast<size_t>(y * nx + x) + 1];
    }
    if (big.size() > GridBigItems) {
        big.clear();
        cell = 0.0;
        return;
    }
    cellStarts.assign(counts.size(), 0);
    for (size_t c = 1; c < counts.size(); ++c)
        cellStarts[c] = cellStarts[c - 1] + counts[c];
    cellItems.assign(static_cast<size_t>(cellStarts.back()), 0);
    std::vector<int> fill(cellStarts.begin(), cellStarts.end() - 1);
    PutGridItems([&](long key, int i) { cellItems[static_cast<size_t>(fill[static_cast<size_t>(key)]++)] = i; });
}

bool BoxIndex::Tree::MakeSparseGrid()
{
    perCell = 1.0 / cell;
    nx = CellX(all.xmax) + 1;
    ny = CellY(all.ymax) + 1;
    // Two passes over the items in ascending order: the first counts the items of each occupied
    // cell, the second puts them in their cells (ascending within a cell). Neighbouring items
    // mostly share cells, so the last cell's slot is kept at hand.
    std::vector<int> slotCount;
    size_t slots = 16;
    slotShift = 60;
    slotKeys.assign(slots, -1);
    slotCount.assign(slots, 0);
    size_t occupied = 0;
    long lastKey = -1;
    size_t lastSlot = 0;
    auto slotOf = [&](long key) {
        if (key == lastKey)
            return lastSlot;
        lastKey = key;
        lastSlot = Slot(key);
        return lastSlot;
    };
    auto grow = [&]() {
        std::vector<long> keys;
        std::vector<int> counts;
        keys.swap(slotKeys);
        counts.swap(slotCount);
        slots *= 2;
        --slotShift;
        slotKeys.assign(slots, -1);
        slotCount.assign(slots, 0);
        for (size_t k = 0; k < keys.size(); ++k)
            if (keys[k] != -1) {
                size_t s = Slot(keys[k]);
                slotKeys[s] = keys[k];
                slotCount[s] = counts[k];
            }
        lastKey = -1;
    };
    long x0, y0, x1, y1;
    size_t entries = 0;
    for (int i : given) {
        if (CellRange(boxes[static_cast<size_t>(i)], &x0, &y0, &x1, &y1) > GridCellsPerBox) {
            big.push_back(i);
            if (big.size() > GridBigItems) {
                big.clear();
                slotKeys.clear();
                return false;
            }
            continue;
        }
        for (long y = y0; y <= y1; ++y)
            for (long x = x0; x <= x1; ++x) {
                long key = y * nx + x;
                size_t s = slotOf(key);
                if (slotKeys[s] == -1) {
                    if (2 * (occupied + 1) > slots) {
                        grow();
                        s = slotOf(key);
                    }
                    slotKeys[s] = key;
                    ++occupied;
                }
                ++slotCount[s];
                ++entries;
            }
    }
    slotStart.assign(slots, 0);
    slotEnd.assign(slots, 0);
    int at = 0;
    for (size_t k = 0; k < slots; ++k) {
        slotStart[k] = at;
        slotEnd[k] = at;
        at += slotCount[k];
    }
    cellItems.assign(entries, 0);
    lastKey = -1;
    PutGridItems([&](long key, int i) { cellItems[static_cast<size_t>(slotEnd[slotOf(key)]++)] = i; });
    sparse = true;
    return true;
}

BoxIndex::BoxIndex(const std::vector<BoundingBox>& boxes, const std::vector<bool>* present)
{
    size_ = static_cast<int>(boxes.size());
    tree_ = std::make_unique<Tree>();
    Tree& t = *tree_;
    t.boxes = boxes;
    t.all = BoundingBox{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (present != nullptr && !(*present)[i])
            continue;
        t.given.push_back(static_cast<int>(i));
        const BoundingBox& b = boxes[i];
        t.all = BoundingBox{Min(t.all.xmin, b.xmin), Min(t.all.ymin, b.ymin), Max(t.all.xmax, b.xmax), Max(t.all.ymax, b.ymax)};
        t.finite = t.finite && std::isfinite(b.xmin) && std::isfinite(b.ymin) && std::isfinite(b.xmax) && std::isfinite(b.ymax);
    }
    t.MakeGrid();
}

BoxIndex::~BoxIndex() = default;
BoxIndex::BoxIndex(BoxIndex&&) noexcept = default;
BoxIndex& BoxIndex::operator=(BoxIndex&&) noexcept = default;

void BoxIndex::Overlapping(const BoundingBox& box, double margin, std::vector<int>& out) const
{
    out.clear();
    if (tree_ == nullptr || tree_->given.empty())
        return;
    const Tree& t = *tree_;
    BoundingBox q = SearchBox(box, margin);
    if (t.cell > 0.0) {
        bool outside = q.xmax < t.all.xmin || q.xmin > t.all.xmax || q.ymax < t.all.ymin || q.ymin > t.all.ymax;
        // Within the grid's box (a search reaching beyond it ends at its last cells).
        long x0 = std::max(t.CellX(Max(q.xmin, t.all.xmin)), 0L);
        long y0 = std::max(t.CellY(Max(q.ymin, t.all.ymin)), 0L);
        long x1 = std::min(t.CellX(Min(q.xmax, t.all.xmax)), t.nx - 1);
        long y1 = std::min(t.CellY(Min(q.ymax, t.all.ymax)), t.ny - 1);
        if (outside || (x1 - x0 + 1) * (y1 - y0 + 1) <= GridSearchCells) {
            auto take = [&](int i) {
                const BoundingBox& b = t.boxes[static_cast<size_t>(i)];
                if (!(b.xmin > q.xmax || q.xmin > b.xmax || b.ymin > q.ymax || q.ymin > b.ymax))
                    out.push_back(i);
            };
            if (!outside && t.sparse) {
                for (long y = y0; y <= y1; ++y)
                    for (long x = x0; x <= x1; ++x) {
                        size_t slot = t.Slot(y * t.nx + x);
                        if (t.slotKeys[slot] == -1)
                            continue;
                        for (int k = t.slotStart[slot]; k < t.slotEnd[slot]; ++k)
                            take(t.cellItems[static_cast<size_t>(k)]);
                    }
            } else if (!outside) {
                for (long y = y0; y <= y1; ++y)
                    for (long x = x0; x <= x1; ++x)
                        for (int k = t.cellStarts[static_cast<size_t>(y * t.nx + x)]; k < t.cellStarts[static_cast<size_t>(y * t.nx + x) + 1]; ++k)
                            take(t.cellItems[static_cast<size_t>(k)]);
            }
            for (int i : t.big)
                take(i);
            // One cell holds its items once each and in order.
            if (outside || x0 != x1 || y0 != y1 || !t.big.empty())
                SortItems(out);
            return;
        }
    }
    t.Packed().Overlapping(q, out);
    SortItems(out);
}

void BoxPackedTree::Overlapping(const BoundingBox& q, std::vector<int>& out) const
{
    // Nodes still to open, as (level, number): at most a node's children on each level.
    struct Open {
        int level;
        int node;
    };
    Open stack[Fanout * MaxLevels];
    int depth = 0;
    int top = static_cast<int>(levels.size()) - 1;
    const Level& root = levels[static_cast<size_t>(top)];
    if (root.xmin[0] > q.xmax || q.xmin > root.xmax[0] || root.ymin[0] > q.ymax || q.ymin > root.ymax[0])
        return;
    if (top == 0) {
        out.push_back(ids[0]);
        return;
    }
    stack[depth++] = Open{top, 0};
    while (depth > 0) {
        Open o = stack[--depth];
        const Level& below = levels[static_cast<size_t>(o.level - 1)];
        size_t first = static_cast<size_t>(o.node) * Fanout;
        size_t last = std::min(below.Size(), first + Fanout);
        const double* xmin = below.xmin.data();
        const double* ymin = below.ymin.data();
        const double* xmax = below.xmax.data();
        const double* ymax = below.ymax.data();
        for (size_t c = first; c < last; ++c) {
            if (xmin[c] > q.xmax || q.xmin > xmax[c] || ymin[c] > q.ymax || q.ymin > ymax[c])
                continue;
            if (o.level == 1)
                out.push_back(ids[c]);
            else
                stack[depth++] = Open{o.level - 1, static_cast<int>(c)};
        }
    }
}

void BoxIndex::RightOf(const Point2D& p, double margin, std::vector<int>& out) const
{
    out.clear();
    if (tree_ == nullptr || tree_->given.empty())
        return;
    BoundingBox strip = SearchBox(BoundingBox{p.x, p.y, p.x, p.y}, margin);
    strip.xmax = Max(strip.xmax, tree_->all.xmax + 1.0);
    Overlapping(strip, 0.0, out);
}

int BoxIndex::NearestBox(const Point2D& p) const
{
    if (tree_ == nullptr || tree_->given.empty())
        return -1;
    return tree_->Packed().NearestBox(p);
}

int BoxPackedTree::NearestBox(const Point2D& p) const
{
    // Best first: the nearest of the nodes and items met so far is opened next (level 0: an item).
    std::priority_queue<OpenNode, std::vector<OpenNode>, std::greater<OpenNode>> open;
    int top = static_cast<int>(levels.size()) - 1;
    const Level& root = levels[static_cast<size_t>(top)];
    open.push(OpenNode{NearDistanceSquared(root.xmin[0], root.ymin[0], root.xmax[0], root.ymax[0], p), top, 0});
    while (!open.empty()) {
        OpenNode o = open.top();
        open.pop();
        if (o.level == 0)
            return ids[static_cast<size_t>(o.index)];
        const Level& below = levels[static_cast<size_t>(o.level - 1)];
        size_t first = static_cast<size_t>(o.index) * Fanout;
        size_t last = std::min(below.Size(), first + Fanout);
        for (size_t c = first; c < last; ++c)
            open.push(OpenNode{NearDistanceSquared(below.xmin[c], below.ymin[c], below.xmax[c], below.ymax[c], p), o.level - 1, static_cast<int>(c)});
    }
    return -1;
}

bool BoxIndex::NearFarCandidates(const Point2D& p, double margin, std::vector<int>& out, double* bound) const
{
    out.clear();
    // Boxes with sides not finite are left to the caller's own search.
    if (tree_ == nullptr || tree_->given.empty() || !tree_->finite || !std::isfinite(p.x) || !std::isfinite(p.y))
        return false;
    return tree_->Packed().NearFarCandidates(p, margin, out, bound);
}

void BoxPackedTree::MakeFarLevels() const
{
    farLevels.assign(levels.size(), FarLevel{});
    for (size_t l = 1; l < levels.size(); ++l) {
        FarLevel& f = farLevels[l];
        size_t n = levels[l].Size();
        for (auto* v : {&f.loXmax, &f.hiXmin, &f.loYmax, &f.hiYmin, &f.halfWidth, &f.halfHeight})
            v->resize(n);
        const Level& below = levels[l - 1];
        const FarLevel& fb = farLevels[l - 1];
        for (size_t c = 0; c < n; ++c) {
            size_t first = c * Fanout;
            size_t last = std::min(below.Size(), first + Fanout);
            double loXmax = HUGE_VAL, hiXmin = -HUGE_VAL, loYmax = HUGE_VAL, hiYmin = -HUGE_VAL;
            double halfWidth = HUGE_VAL, halfHeight = HUGE_VAL;
            for (size_t k = first; k < last; ++k) {
                if (l == 1) {
                    // Under half the box's width by more than the roundings of the width and of
                    // the distances to its sides, so that it stays under the larger of those.
                    loXmax = Min(loXmax, below.xmax[k]);
                    hiXmin = Max(hiXmin, below.xmin[k]);
                    loYmax = Min(loYmax, below.ymax[k]);
                    hiYmin = Max(hiYmin, below.ymin[k]);
                    halfWidth = Min(halfWidth, (below.xmax[k] - below.xmin[k]) * (0.5 - 1e-12));
                    halfHeight = Min(halfHeight, (below.ymax[k] - below.ymin[k]) * (0.5 - 1e-12));
                } else {
                    loXmax = Min(loXmax, fb.loXmax[k]);
                    hiXmin = Max(hiXmin, fb.hiXmin[k]);
                    loYmax = Min(loYmax, fb.loYmax[k]);
                    hiYmin = Max(hiYmin, fb.hiYmin[k]);
                    halfWidth = Min(halfWidth, fb.halfWidth[k]);
                    halfHeight = Min(halfHeight, fb.halfHeight[k]);
                }
            }
            f.loXmax[c] = loXmax;
            f.hiXmin[c] = hiXmin;
            f.loYmax[c] = loYmax;
            f.hiYmin[c] = hiYmin;
            f.halfWidth[c] = Max(halfWidth, 0.0);
            f.halfHeight[c] = Max(halfHeight, 0.0);
        }
    }
}

// No more than FarDistanceSquared of any item of node c of the level (above 0): an item's
// distance to its farther side in x is at least its distance to its left side, so at least
// p.x - hiXmin, likewise at least loXmax - p.x, and at least half its width (the two distances
// add up to the width); each by the same rounded subtraction on larger or equal numbers.
double BoxPackedTree::FarLowerBoundSquared(int level, size_t c, const Point2D& p) const
{
    const FarLevel& f = farLevels[static_cast<size_t>(level)];
    double dx = Max(Max(p.x - f.hiXmin[c], f.loXmax[c] - p.x), f.halfWidth[c]);
    double dy = Max(Max(p.y - f.hiYmin[c], f.loYmax[c] - p.y), f.halfHeight[c]);
    return dx * dx + dy * dy;
}

bool BoxPackedTree::NearFarCandidates(const Point2D& p, double margin, std::vector<int>& out, double* bound) const
{
    // First the least farthest corner, best first by what bounds the farthest corners of a
    // node's items from below: the search ends at the first node whose bound is not below the
    // best item so far.
    if (farLevels.size() != levels.size())
        MakeFarLevels();
    std::priority_queue<OpenNode, std::vector<OpenNode>, std::greater<OpenNode>> open;
    double best = HUGE_VAL;
    auto far = [&](size_t c) {
        const Level& items = levels[0];
        double f = BoxFarDistanceSquared(BoundingBox{items.xmin[c], items.ymin[c], items.xmax[c], items.ymax[c]}, p);
        if (f < best)
            best = f;
    };
    int top = static_cast<int>(levels.size()) - 1;
    if (top == 0)
        far(0);
    else
        open.push(OpenNode{FarLowerBoundSquared(top, 0, p), top, 0});
    while (!open.empty()) {
        OpenNode o = open.top();
        open.pop();
        if (!(o.distance < best))
            break;
        size_t first = static_cast<size_t>(o.index) * Fanout;
        size_t last = std::min(levels[static_cast<size_t>(o.level - 1)].Size(), first + Fanout);
        for (size_t c = first; c < last; ++c) {
            if (o.level == 1)
                far(c);
            else
                open.push(OpenNode{FarLowerBoundSquared(o.level - 1, c, p), o.level - 1, static_cast<int>(c)});
        }
    }
    if (!std::isfinite(best))
        return false;
    *bound = std::sqrt(best);
    // Then the items within bound + margin: sqrt(near) <= reach, the root taken only where the
    // squares lie too close to tell (away from reach^2 by more than a few roundings the squares
    // compare alike). A node no nearer than reach holds no such item (a box within it lies no
    // nearer, by the same arithmetic on larger differences).
    double reach = *bound + margin;
    double reachSquared = reach * reach;
    auto within = [&](double near) {
        if (std::isnormal(reachSquared)) {
            if (near < reachSquared * (1.0 - 1e-14))
                return true;
            if (near > reachSquared * (1.0 + 1e-14))
                return false;
        }
        return std::sqrt(near) <= reach;
    };
    struct Node {
        int level;
        int node;
    };
    Node stack[Fanout * MaxLevels];
    int depth = 0;
    const Level& root = levels[static_cast<size_t>(top)];
    if (within(NearDistanceSquared(root.xmin[0], root.ymin[0], root.xmax[0], root.ymax[0], p)))
        stack[depth++] = Node{top, 0};
    while (depth > 0) {
        Node o = stack[--depth];
        if (o.level == 0) {
            out.push_back(ids[static_cast<size_t>(o.node)]);
            continue;
        }
        const Level& below = levels[static_cast<size_t>(o.level - 1)];
        size_t first = static_cast<size_t>(o.node) * Fanout;
        size_t last = std::min(below.Size(), first + Fanout);
        for (size_t c = first; c < last; ++c) {
            if (!within(NearDistanceSquared(below.xmin[c], below.ymin[c], below.xmax[c], below.ymax[c], p)))
                continue;
            if (o.level == 1)
                out.push_back(ids[c]);
            else
                stack[depth++] = Node{o.level - 1, static_cast<int>(c)};
        }
    }
    SortItems(out);
    return true;
}

namespace {

int SignOf(double d)
{
    return d > 0.0 ? 1 : d < 0.0 ? -1 : 0;
}

// The way a pair of sides steps from one box to the next (0 for neither), or 2 when they part.
int StepWay(double lowFrom, double lowTo, double highFrom, double highTo)
{
    int low = SignOf(lowTo - lowFrom);
    int high = SignOf(highTo - highFrom);
    if (low != 0 && high != 0 && low != high)
        return 2;
    return low != 0 ? low : high;
}

// Keeps a run going the way of a step: false when the step goes against it.
bool Follow(int step, int* way)
{
    if (step == 2 || (step != 0 && *way != 0 && step != *way))
        return false;
    if (step != 0)
        *way = step;
    return true;
}

bool Meet(const BoundingBox& b, const BoundingBox& q)
{
    return !(b.xmin > q.xmax || q.xmin > b.xmax || b.ymin > q.ymax || q.ymin > b.ymax);
}

// Runs pay for themselves when they are this long on average.
constexpr size_t RunItems = 8;
// Below this many pairs of runs they are tested one by one, else through an index of the runs.
constexpr size_t IndexedRunPairs = 4096;

} // namespace

BoxRuns::BoxRuns(const std::vector<BoundingBox>& boxes, const std::vector<bool>* present) : boxes_(boxes)
{
    size_t given = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (present != nullptr && !(*present)[i])
            continue;
        const BoundingBox& b = boxes[i];
        if (!std::isfinite(b.xmin) || !std::isfinite(b.ymin) || !std::isfinite(b.xmax) || !std::isfinite(b.ymax)) {
            runs_.clear();
            return;
        }
        ++given;
        if (!runs_.empty() && runs_.back().end == i) {
            Run& run = runs_.back();
            const BoundingBox& p = boxes[i - 1];
            int sx = run.sx;
            int sy = run.sy;
            if (Follow(StepWay(p.xmin, b.xmin, p.xmax, b.xmax), &sx) && Follow(StepWay(p.ymin, b.ymin, p.ymax, b.ymax), &sy)) {
                run.sx = sx;
                run.sy = sy;
                run.end = i + 1;
                run.box = BoundingBox{Min(run.box.xmin, b.xmin), Min(run.box.ymin, b.ymin), Max(run.box.xmax, b.xmax), Max(run.box.ymax, b.ymax)};
                continue;
            }
        }
        runs_.push_back(Run{i, i + 1, 0, 0, b});
    }
    // A run whose sides never moved either way may be read as rising.
    for (Run& run : runs_) {
        run.sx = run.sx == 0 ? 1 : run.sx;
        run.sy = run.sy == 0 ? 1 : run.sy;
    }
    pays_ = given > 0 && runs_.size() * RunItems <= given;
}

// Calls take(k) in ascending order for the items of the run from `from` on whose boxes meet q.
// Each side test holds on a head or on a tail of the run: with rising x the right sides reach q's
// left side from some item on (a tail) and the left sides stay left of q's right side up to some
// item (a head); with falling x the other way round; likewise in y. The items that pass all four
// tests are those from the first that passes both tail tests up to the first
// that fails a head test.
template <typename Take>
void BoxRuns::RunItemsMeeting(const Run& run, size_t from, const BoundingBox& q, Take take) const
{
    auto tail = [&](size_t k) {
        const BoundingBox& b = boxes_[k];
        bool x = run.sx > 0 ? !(q.xmin > b.xmax) : !(b.xmin > q.xmax);
        bool y = run.sy > 0 ? !(q.ymin > b.ymax) : !(b.ymin > q.ymax);
        return x && y;
    };
    auto head = [&](size_t k) {
        const BoundingBox& b = boxes_[k];
        bool x = run.sx > 0 ? !(b.xmin > q.xmax) : !(q.xmin > b.xmax);
        bool y = run.sy > 0 ? !(b.ymin > q.ymax) : !(q.ymin > b.ymax);
        return x && y;
    };
    // The first item that passes both tail tests: mostly at or near the start (the item itself
    // in its own run, the first few of the run after it), so it is galloped to and then halved.
    size_t lo = std::max(from, run.first);
    size_t hi = run.end;
    for (size_t step = 1; lo < hi; step *= 2) {
        if (tail(lo)) {
            hi = lo;
            break;
        }
        size_t probe = lo + step;
        if (probe >= hi || tail(probe)) {
            hi = std::min(probe, hi);
            ++lo;
            break;
        }
        lo = probe + 1;
    }
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (tail(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    for (size_t k = lo; k < run.end && head(k); ++k)
        take(k);
}

void BoxRuns::NearPairs(const BoxRuns& other, bool same, double margin, std::vector<std::pair<int, int>>& out) const
{
    out.clear();
    if (!pays_ || !other.pays_)
        return;
    const std::vector<Run>& theirs = other.runs_;
    // The runs of the other that meet each run (with one sequence, from the run itself on),
    // ascending: the others' items then come in ascending order for each item.
    std::vector<std::vector<int>> partners(runs_.size());
    if (runs_.size() * theirs.size() <= IndexedRunPairs) {
        for (size_t r = 0; r < runs_.size(); ++r) {
            BoundingBox q = SearchBox(runs_[r].box, margin);
            for (size_t p = same ? r : 0; p < theirs.size(); ++p)
                if (Meet(theirs[p].box, q))
                    partners[r].push_back(static_cast<int>(p));
        }
    } else {
        std::vector<BoundingBox> boxes;
        boxes.reserve(theirs.size());
        for (const Run& run : theirs)
            boxes.push_back(run.box);
        BoxIndex index(boxes);
        for (size_t r = 0; r < runs_.size(); ++r) {
            index.Overlapping(runs_[r].box, margin, partners[r]);
            if (same)
                partners[r].erase(partners[r].begin(), std::lower_bound(partners[r].begin(), partners[r].end(), static_cast<int>(r)));
        }
    }
    for (size_t r = 0; r < runs_.size(); ++r) {
        const Run& run = runs_[r];
        for (size_t i = run.first; i < run.end; ++i) {
            // The grown box of item i lies within its run's grown box (grown as much or more, the
            // growth rising with the box's reach), so a run that misses the latter misses it too.
            BoundingBox q = SearchBox(boxes_[i], margin);
            int ii = static_cast<int>(i);
            for (int p : partners[r]) {
                const Run& their = theirs[static_cast<size_t>(p)];
                if (Meet(their.box, q))
                    other.RunItemsMeeting(their, same ? i : 0, q, [&](size_t j) { out.emplace_back(ii, static_cast<int>(j)); });
            }
        }
    }
}
