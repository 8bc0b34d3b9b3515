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

// CornerClassOf(p, e, t1, t2) == 1, with its unit tangents. Most joints turn clearly one way: the
// cross product of the raw tangents against the product of their sums of sides (which bounds the
// product of their lengths) tells the sign and size of the unit tangents' cross product well
// beyond any rounding, so that a joint turning right by more than a millionth is no convex one
// and one turning left by as much is (both past KernelTol), and only the others are classed in
// full. The unit tangents are normalized as CornerClassOf normalizes them, to the bit.
bool ConvexJoint(const EdgeRecord* p, const EdgeRecord* e, Point2D* t1, Point2D* t2)
{
    // A corner curve on either side is no joint of two edges (class 2).
    for (const EdgeRecord* edge : {p, e})
        if (edge->curve != nullptr && edge->curve->kind == CurveKindCorner)
            return false;
    Point2D r1{0, 0};
    Point2D r2{0, 0};
    EdgeEndTangent(p, &r1);
    EdgeStartTangent(e, &r2);
    double s1 = std::fabs(r1.x) + std::fabs(r1.y);
    double s2 = std::fabs(r2.x) + std::fabs(r2.y);
    double bound = 1e-6 * s1 * s2;
    bool settled = s1 > KernelTol && s2 > KernelTol && KernelTol < 1e-8 && bound > 1e-290 && std::isfinite(bound);
    if (settled) {
        double c = CrossProduct(r1, r2);
        if (c < -bound)
            return false;
        if (c > bound) {
            *t1 = r1;
            *t2 = r2;
            NormalizeVector(*t1, t1);
            NormalizeVector(*t2, t2);
            return true;
        }
    }
    return CornerClassOf(p, e, t1, t2) == 1;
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
    boxes_.reserve(polygons_.size());
    for (const Polygon& polygon : polygons_) {
        BoundingBox box{polygon.points[0].x, polygon.points[0].y, polygon.points[0].x, polygon.points[0].y};
        for (int i = 0; i < polygon.count; ++i)
            GrowBoxByPoint(&box, polygon.points[i]);
        boxes_.push_back(box);
    }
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
        if (!ConvexJoint(p, e, &t1, &t2) || std::fabs(dp - de) > KernelEps)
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
    const double margin = 10.0 * KernelEps;
    // An offset asks few points as a rule: the first ones are answered by a walk of the boxes, and
    // the index is made only for an offset that asks more. The walk passes over the boxes that do
    // not reach the point within the margin: a point farther than that outside a polygon lies
    // beyond one of its sides by more than the margin (less rounding), and InsideConvex rejects it.
    if (++asked_ <= ScannedQuestions) {
        for (size_t i = 0; i < boxes_.size(); ++i) {
            const BoundingBox& box = boxes_[i];
            if (p.x < box.xmin - margin || p.x > box.xmax + margin || p.y < box.ymin - margin || p.y > box.ymax + margin)
                continue;
            if (InsideConvex(polygons_[i].points, polygons_[i].count, p, margin))
                return true;
        }
        return false;
    }
    if (index_.Size() == 0)
        index_ = BoxIndex(boxes_);
    near_.clear();
    index_.Overlapping(BoundingBox{p.x, p.y, p.x, p.y}, 0.0, near_);
    for (int i : near_) {
        const Polygon& polygon = polygons_[static_cast<size_t>(i)];
        if (InsideConvex(polygon.points, polygon.count, p, margin))
            return true;
    }
    return false;
}
