#include "kernel/region/BoxIndex.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include "kernel/curve/Vector2D.h"

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

using TreePoint = bg::model::point<double, 2, bg::cs::cartesian>;
using TreeBox = bg::model::box<TreePoint>;
using TreeValue = std::pair<TreeBox, int>;

TreeBox ToTreeBox(const BoundingBox& b)
{
    return TreeBox(TreePoint(b.xmin, b.ymin), TreePoint(b.xmax, b.ymax));
}

// A relative and an absolute allowance for the rounding of a grown coordinate.
double Slack(const BoundingBox& b, double margin)
{
    double m = std::fmax(std::fmax(std::fabs(b.xmin), std::fabs(b.xmax)), std::fmax(std::fabs(b.ymin), std::fabs(b.ymax)));
    return 1e-9 * (m + std::fabs(margin)) + 1e-300;
}

} // namespace

struct BoxIndex::Tree {
    bgi::rtree<TreeValue, bgi::rstar<16>> rtree;
    double xmax = 0.0; // the largest x of any box
};

BoundingBox SearchBox(const BoundingBox& box, double margin)
{
    double m = std::fabs(margin) + Slack(box, margin);
    return BoundingBox{box.xmin - m, box.ymin - m, box.xmax + m, box.ymax + m};
}

BoxIndex::BoxIndex() = default;

BoxIndex::BoxIndex(const std::vector<BoundingBox>& boxes, const std::vector<bool>* present)
{
    std::vector<TreeValue> values;
    values.reserve(boxes.size());
    double xmax = -HUGE_VAL;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (present != nullptr && !(*present)[i])
            continue;
        values.emplace_back(ToTreeBox(boxes[i]), static_cast<int>(i));
        xmax = std::fmax(xmax, boxes[i].xmax);
    }
    tree_ = std::make_unique<Tree>();
    tree_->rtree = bgi::rtree<TreeValue, bgi::rstar<16>>(values.begin(), values.end()); // packed
    tree_->xmax = xmax;
    size_ = static_cast<int>(boxes.size());
}

BoxIndex::~BoxIndex() = default;
BoxIndex::BoxIndex(BoxIndex&&) noexcept = default;
BoxIndex& BoxIndex::operator=(BoxIndex&&) noexcept = default;

void BoxIndex::Overlapping(const BoundingBox& box, double margin, std::vector<int>& out) const
{
    out.clear();
    if (tree_ == nullptr)
        return;
    std::vector<TreeValue> found;
    tree_->rtree.query(bgi::intersects(ToTreeBox(SearchBox(box, margin))), std::back_inserter(found));
    for (const TreeValue& v : found)
        out.push_back(v.second);
    std::sort(out.begin(), out.end());
}

void BoxIndex::RightOf(const Point2D& p, double margin, std::vector<int>& out) const
{
    out.clear();
    if (tree_ == nullptr || tree_->rtree.empty())
        return;
    BoundingBox strip = SearchBox(BoundingBox{p.x, p.y, p.x, p.y}, margin);
    strip.xmax = std::fmax(strip.xmax, tree_->xmax + 1.0);
    Overlapping(strip, 0.0, out);
}

int BoxIndex::NearestBox(const Point2D& p) const
{
    if (tree_ == nullptr || tree_->rtree.empty())
        return -1;
    std::vector<TreeValue> found;
    tree_->rtree.query(bgi::nearest(TreePoint(p.x, p.y), 1), std::back_inserter(found));
    return found.empty() ? -1 : found.front().second;
}
