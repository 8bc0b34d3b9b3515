#include "kernel/region/OffsetCorners.h"

#include <cmath>

#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/CornerGeometry.h"
#include "kernel/curve/CurveSpanWorkers.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/OffsetCore.h"
#include "kernel/region/OffsetOptions.h"

namespace {

// p strictly inside the convex polygon: on one side of every side, farther than the margin.
bool InsideConvex(const Point2D* polygon, int count, const Point2D& p, double margin)
{
    int sign = 0;
    for (int i = 0; i < count; ++i) {
        const Point2D& a = polygon[i];
        const Point2D& b = polygon[(i + 1) % count];
        double length = Distance2D(a, b);
        if (length <= 0.0)
            continue;
        double c = ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / length;
        int s = c > margin ? 1 : c < -margin ? -1 : 0;
        if (s == 0 || (sign != 0 && s != sign))
            return false;
        sign = s;
    }
    return sign != 0;
}

// The edge as the loop turned round runs it: the same curve the other way.
EdgeRecord Turned(const EdgeRecord* edge)
{
    EdgeRecord turned = *edge;
    turned.direction = -edge->direction;
    return turned;
}

} // namespace

OffsetCorners::OffsetCorners(const LoopRecord* loop, double d, const OffsetOptions* options) : loop_(loop), d_(d), options_(options)
{
}

void OffsetCorners::Draw()
{
    if (drawn_)
        return;
    drawn_ = true;
    const LoopRecord* loop = loop_;
    if (options_ == nullptr || options_->cornerStyle == 0 || loop == nullptr || loop->edges == nullptr || loop->edges->count == 0)
        return;
    // To the left: the corners of the loop turned round, offset to the right.
    Collect(loop, std::fabs(d_), d_ < 0.0);
    std::vector<BoundingBox> boxes;
    boxes.reserve(polygons_.size());
    for (const Polygon& polygon : polygons_) {
        BoundingBox box{polygon.points[0].x, polygon.points[0].y, polygon.points[0].x, polygon.points[0].y};
        for (int i = 0; i < polygon.count; ++i)
            GrowBoxByPoint(&box, polygon.points[i]);
        boxes.push_back(box);
    }
    index_ = BoxIndex(boxes);
}

// The corners the offset core puts at the loop's convex joints (a left turn between edges at one
// distance), offset and drawn as the core draws them: the corner curve at the joint's middle
// offset to an arc, the arc's control polygon. Turned round, the loop runs from its last edge to
// its first, each edge against its curve's running; the options' distances of single edges are
// not looked up then (those name the loop's own edges, and a turned-round copy has none of them).
void OffsetCorners::Collect(const LoopRecord* loop, double d, bool turned)
{
    const KernelList* edges = loop->edges;
    KernelListNode* firstNode = turned ? edges->last : edges->first;
    auto step = [turned](KernelListNode* n) { return turned ? n->prev : n->next; };
    int wanted = options_->cornerStyle == 1 ? 3 : 4;
    EdgeRecord turnedP{};
    EdgeRecord turnedE{};
    polygons_.reserve(static_cast<size_t>(edges->count));
    for (KernelListNode* n = firstNode; n != nullptr; n = step(n)) {
        KernelListNode* m = step(n);
        if (m == nullptr) {
            if (!loop->closed)
                break;
            m = firstNode;
        }
        const EdgeRecord* p = static_cast<const EdgeRecord*>(n->item);
        const EdgeRecord* e = static_cast<const EdgeRecord*>(m->item);
        double dp = d;
        double de = d;
        if (turned) {
            turnedP = Turned(p);
            turnedE = Turned(e);
            p = &turnedP;
            e = &turnedE;
        } else {
            FindOffsetOverride(options_->overrides, p, d, &dp);
            FindOffsetOverride(options_->overrides, e, d, &de);
        }
        Point2D t1;
        Point2D t2;
        if (CornerClassOf(p, e, &t1, &t2) != 1 || std::fabs(dp - de) > KernelEps)
            continue;
        Point2D pe;
        Point2D es;
        if (!EdgeEndPoint(p, &pe) || !EdgeStartPoint(e, &es))
            continue;
        Point2D vertex;
        MidPoint(pe, es, &vertex);
        CornerGeometry corner{vertex, t1, t2};
        ArcGeometry arc{};
        if (!OffsetCornerGeometry(corner, std::fabs(dp), &arc) || IsZeroRadiusArc(arc))
            continue;
        Polygon polygon{};
        int count = ArcControlPolygon(arc.arc, wanted, polygon.points + 1);
        if (count < 2)
            continue;
        polygon.points[0] = vertex;
        polygon.count = count + 1;
        polygons_.push_back(polygon);
    }
}

bool OffsetCorners::StrictlyInside(const Point2D& p)
{
    Draw();
    if (polygons_.empty())
        return false;
    near_.clear();
    index_.Overlapping(BoundingBox{p.x, p.y, p.x, p.y}, 0.0, near_);
    for (int i : near_) {
        const Polygon& polygon = polygons_[static_cast<size_t>(i)];
        if (InsideConvex(polygon.points, polygon.count, p, 10.0 * KernelEps))
            return true;
    }
    return false;
}
