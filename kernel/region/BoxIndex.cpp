#include "kernel/region/BoxIndex.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <queue>
#include <utility>

#include "kernel/curve/Vector2D.h"

// A packed R-tree: the boxes are sorted along a Z-order curve through their centres and grouped
// eight to a node, level by level up to one root; a search descends into every node whose box
// meets its own. Each level keeps its boxes' four sides in four arrays, so that the children of a
// node are tested in one pass over consecutive numbers.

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

} // namespace

struct BoxIndex::Tree {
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
    double xmax = 0.0;
};

BoundingBox SearchBox(const BoundingBox& box, double margin)
{
    // A relative and an absolute allowance for the rounding of a grown coordinate.
    double reach = Max(Max(std::fabs(box.xmin), std::fabs(box.xmax)), Max(std::fabs(box.ymin), std::fabs(box.ymax)));
    double m = std::fabs(margin) + 1e-9 * (reach + std::fabs(margin)) + 1e-300;
    return BoundingBox{box.xmin - m, box.ymin - m, box.xmax + m, box.ymax + m};
}

BoxIndex::BoxIndex() = default;

BoxIndex::BoxIndex(const std::vector<BoundingBox>& boxes, const std::vector<bool>* present)
{
    size_ = static_cast<int>(boxes.size());
    tree_ = std::make_unique<Tree>();
    Tree& t = *tree_;
    std::vector<int> given;
    BoundingBox all{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (present != nullptr && !(*present)[i])
            continue;
        given.push_back(static_cast<int>(i));
        const BoundingBox& b = boxes[i];
        all = BoundingBox{Min(all.xmin, b.xmin), Min(all.ymin, b.ymin), Max(all.xmax, b.xmax), Max(all.ymax, b.ymax)};
    }
    t.xmax = all.xmax;
    if (given.empty())
        return;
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
    std::sort(order.begin(), order.end());
    t.levels.emplace_back();
    for (const auto& [key, i] : order) {
        t.levels[0].Add(boxes[static_cast<size_t>(i)]);
        t.ids.push_back(i);
    }
    // Each level above holds the boxes of runs of Fanout entries of the one below.
    while (t.levels.back().Size() > 1) {
        Tree::Level above;
        const Tree::Level& below = t.levels.back();
        for (size_t first = 0; first < below.Size(); first += Fanout) {
            size_t last = std::min(below.Size(), first + Fanout);
            BoundingBox b{below.xmin[first], below.ymin[first], below.xmax[first], below.ymax[first]};
            for (size_t i = first + 1; i < last; ++i)
                b = BoundingBox{Min(b.xmin, below.xmin[i]), Min(b.ymin, below.ymin[i]), Max(b.xmax, below.xmax[i]), Max(b.ymax, below.ymax[i])};
            above.Add(b);
        }
        t.levels.push_back(std::move(above));
    }
}

BoxIndex::~BoxIndex() = default;
BoxIndex::BoxIndex(BoxIndex&&) noexcept = default;
BoxIndex& BoxIndex::operator=(BoxIndex&&) noexcept = default;

void BoxIndex::Overlapping(const BoundingBox& box, double margin, std::vector<int>& out) const
{
    out.clear();
    if (tree_ == nullptr || tree_->levels.empty())
        return;
    const Tree& t = *tree_;
    BoundingBox q = SearchBox(box, margin);
    // Nodes still to open, as (level, number): at most a node's children on each level.
    struct Open {
        int level;
        int node;
    };
    Open stack[Fanout * MaxLevels];
    int depth = 0;
    int top = static_cast<int>(t.levels.size()) - 1;
    const Tree::Level& root = t.levels[static_cast<size_t>(top)];
    if (root.xmin[0] > q.xmax || q.xmin > root.xmax[0] || root.ymin[0] > q.ymax || q.ymin > root.ymax[0])
        return;
    if (top == 0) {
        if (t.ids.size() == 1)
            out.push_back(t.ids[0]);
        return;
    }
    stack[depth++] = Open{top, 0};
    while (depth > 0) {
        Open o = stack[--depth];
        const Tree::Level& below = t.levels[static_cast<size_t>(o.level - 1)];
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
                out.push_back(t.ids[c]);
            else
                stack[depth++] = Open{o.level - 1, static_cast<int>(c)};
        }
    }
    std::sort(out.begin(), out.end());
}

void BoxIndex::RightOf(const Point2D& p, double margin, std::vector<int>& out) const
{
    out.clear();
    if (tree_ == nullptr || tree_->levels.empty())
        return;
    BoundingBox strip = SearchBox(BoundingBox{p.x, p.y, p.x, p.y}, margin);
    strip.xmax = Max(strip.xmax, tree_->xmax + 1.0);
    Overlapping(strip, 0.0, out);
}

int BoxIndex::NearestBox(const Point2D& p) const
{
    if (tree_ == nullptr || tree_->levels.empty())
        return -1;
    const Tree& t = *tree_;
    // Best first: the nearest of the nodes and items met so far is opened next (level 0: an item).
    struct Open {
        double distance;
        int level;
        int index;
        bool operator>(const Open& o) const { return distance > o.distance; }
    };
    std::priority_queue<Open, std::vector<Open>, std::greater<Open>> open;
    int top = static_cast<int>(t.levels.size()) - 1;
    const Tree::Level& root = t.levels[static_cast<size_t>(top)];
    open.push(Open{NearDistanceSquared(root.xmin[0], root.ymin[0], root.xmax[0], root.ymax[0], p), top, 0});
    while (!open.empty()) {
        Open o = open.top();
        open.pop();
        if (o.level == 0)
            return t.ids[static_cast<size_t>(o.index)];
        const Tree::Level& below = t.levels[static_cast<size_t>(o.level - 1)];
        size_t first = static_cast<size_t>(o.index) * Fanout;
        size_t last = std::min(below.Size(), first + Fanout);
        for (size_t c = first; c < last; ++c)
            open.push(Open{NearDistanceSquared(below.xmin[c], below.ymin[c], below.xmax[c], below.ymax[c], p), o.level - 1, static_cast<int>(c)});
    }
    return -1;
}
