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

// Which way a joint turns, told from its raw tangents where that is clear: the cross product of
// the raw tangents against the product of their sums of sides (which bounds the product of their
// lengths) tells the sign and size of the unit tangents' cross product well beyond any rounding,
// so that a joint turning right by more than a millionth is no convex one and one turning left by
// as much is (both past KernelTol: CornerClassOf's class 3 and 1). Else unclear.
enum class Turn { Right, Left, Unclear };

Turn TurnOf(const Point2D& r1, const Point2D& r2)
{
    double s1 = std::fabs(r1.x) + std::fabs(r1.y);
    double s2 = std::fabs(r2.x) + std::fabs(r2.y);
    double bound = 1e-6 * s1 * s2;
    if (!(s1 > KernelTol && s2 > KernelTol && KernelTol < 1e-8 && bound > 1e-290 && std::isfinite(bound)))
        return Turn::Unclear;
    double c = CrossProduct(r1, r2);
    if (c < -bound)
        return Turn::Right;
    return c > bound ? Turn::Left : Turn::Unclear;
}

bool AtCornerCurve(const EdgeRecord* p, const EdgeRecord* e)
{
    // A corner curve on either side is no joint of two edges (class 2).
    for (const EdgeRecord* edge : {p, e})
        if (edge->curve != nullptr && edge->curve->kind == CurveKindCorner)
            return true;
    return false;
}

// The unit tangents of a joint turning left, normalized as CornerClassOf normalizes them, to the bit.
void UnitTangents(const Point2D& r1, const Point2D& r2, Point2D* t1, Point2D* t2)
{
    *t1 = r1;
    *t2 = r2;
    NormalizeVector(*t1, t1);
    NormalizeVector(*t2, t2);
}

// CornerClassOf(p, e, t1, t2) == 1, with its unit tangents; joints whose turn is clear are classed
// from their raw tangents, only the others in full.
bool ConvexJoint(const EdgeRecord* p, const EdgeRecord* e, Point2D* t1, Point2D* t2)
{
    if (AtCornerCurve(p, e))
        return false;
    Point2D r1{0, 0};
    Point2D r2{0, 0};
    EdgeEndTangent(p, &r1);
    EdgeStartTangent(e, &r2);
    switch (TurnOf(r1, r2)) {
    case Turn::Right:
        return false;
    case Turn::Left:
        UnitTangents(r1, r2, t1, t2);
        return true;
    case Turn::Unclear:
        break;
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
    for (const Polygon& polygon : polygons_)
        boxes_.push_back(BoxOf(polygon));
}

bool OffsetCorners::Empty()
{
    Draw();
    if (empty_ < 0) {
        // Without drawn polygons, the first sketched corner that draws one answers.
        bool empty = polygons_.empty();
        for (size_t i = 0; empty && i < joints_.size(); ++i) {
            Polygon polygon{};
            empty = !DrawSketched(joints_[i], &polygon);
        }
        empty_ = empty ? 1 : 0;
    }
    return empty_ == 1;
}

BoundingBox OffsetCorners::BoxOf(const Polygon& polygon)
{
    BoundingBox box{polygon.points[0].x, polygon.points[0].y, polygon.points[0].x, polygon.points[0].y};
    for (int i = 0; i < polygon.count; ++i)
        GrowBoxByPoint(&box, polygon.points[i]);
    return box;
}

// The polygon of the corner at the vertex between the unit tangents, as the core draws it: the
// corner curve offset to an arc, the arc's control polygon; false when it has none.
bool OffsetCorners::DrawCorner(const Point2D& vertex, const Point2D& t1, const Point2D& t2, Polygon* polygon) const
{
    CornerGeometry corner{vertex, t1, t2};
    ArcGeometry arc{};
    if (!OffsetCornerGeometry(corner, distance_, &arc) || IsZeroRadiusArc(arc))
        return false;
    int count = ArcControlPolygon(arc.arc, options_->cornerStyle == 1 ? 3 : 4, polygon->points + 1);
    if (count < 2)
        return false;
    polygon->points[0] = vertex;
    polygon->count = count + 1;
    return true;
}

bool OffsetCorners::DrawSketched(const Sketch& joint, Polygon* polygon) const
{
    Point2D t1;
    Point2D t2;
    UnitTangents(joint.r1, joint.r2, &t1, &t2);
    return DrawCorner(joint.vertex, t1, t2, polygon);
}

// The corners the offset core puts at the loop's convex joints (a left turn between edges at one
// distance), offset and drawn as the core draws them. Turned round, the loop runs from its last
// edge to its first, each edge against its curve's running; the options' distances of single
// edges are not looked up then (those name the loop's own edges, and a turned-round copy has none
// of them).
//
// Without distances of single edges, a joint turning clearly left by less than about 114 degrees
// is only sketched (its vertex and raw tangents, all its polygon is drawn from): its polygon, the
// vertex with points on the lines at the distance beside it up to their meeting point, lies within
// the distance over the cosine of half the turn (under 2) of its vertex, and it is drawn only when
// a point asked lies that near. An offset asks its corners about a few points.
void OffsetCorners::Collect(const LoopRecord* loop, double d, bool turned)
{
    const KernelList* edges = loop->edges;
    KernelListNode* firstNode = turned ? edges->last : edges->first;
    auto step = [turned](KernelListNode* n) { return turned ? n->prev : n->next; };
    distance_ = d;
    bool sketch = options_->overrides == nullptr || options_->overrides->count == 0;
    EdgeRecord turnedP{};
    EdgeRecord turnedE{};
    if (sketch)
        joints_.reserve(static_cast<size_t>(edges->count));
    else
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
        if (sketch) {
            if (AtCornerCurve(p, e))
                continue;
            Sketch joint{};
            EdgeEndTangent(p, &joint.r1);
            EdgeStartTangent(e, &joint.r2);
            Turn turn = TurnOf(joint.r1, joint.r2);
            if (turn == Turn::Right)
                continue;
            double s1 = std::fabs(joint.r1.x) + std::fabs(joint.r1.y);
            double s2 = std::fabs(joint.r2.x) + std::fabs(joint.r2.y);
            // The dot product of the unit tangents is above -0.4 (a turn under 114 degrees):
            // s1 * s2 is at most twice the product of the lengths.
            if (turn == Turn::Left && DotProduct(joint.r1, joint.r2) > -0.2 * s1 * s2) {
                Point2D pe;
                Point2D es;
                if (!EdgeEndPoint(p, &pe) || !EdgeStartPoint(e, &es))
                    continue;
                MidPoint(pe, es, &joint.vertex);
                joints_.push_back(joint);
                continue;
            }
            if (turn == Turn::Left)
                UnitTangents(joint.r1, joint.r2, &t1, &t2);
            else if (CornerClassOf(p, e, &t1, &t2) != 1)
                continue;
        } else if (!ConvexJoint(p, e, &t1, &t2) || std::fabs(dp - de) > KernelEps) {
            continue;
        }
        Point2D pe;
        Point2D es;
        if (!EdgeEndPoint(p, &pe) || !EdgeStartPoint(e, &es))
            continue;
        Point2D vertex;
        MidPoint(pe, es, &vertex);
        distance_ = std::fabs(dp);
        Polygon polygon{};
        bool drawn = DrawCorner(vertex, t1, t2, &polygon);
        distance_ = d;
        if (drawn)
            polygons_.push_back(polygon);
    }
}

// Every sketched corner drawn, and the index of all the polygons made.
void OffsetCorners::DrawSketchedAndIndex()
{
    for (const Sketch& joint : joints_) {
        Polygon polygon{};
        if (DrawSketched(joint, &polygon)) {
            polygons_.push_back(polygon);
            boxes_.push_back(BoxOf(polygon));
        }
    }
    joints_.clear();
    joints_.shrink_to_fit();
    index_ = BoxIndex(boxes_);
    indexed_ = true;
}

bool OffsetCorners::StrictlyInside(const Point2D& p)
{
    Draw();
    if (polygons_.empty() && joints_.empty())
        return false;
    const double margin = 10.0 * KernelEps;
    // An offset asks few points as a rule: the first ones are answered by a walk of the boxes and
    // of the sketched corners, and everything is drawn and indexed only for an offset that asks
    // more. The walk passes over the boxes that do not reach the point within the margin: a point
    // farther than that outside a polygon lies beyond one of its sides by more than the margin
    // (less rounding), and InsideConvex rejects it.
    if (!indexed_ && ++asked_ <= ScannedQuestions) {
        auto near = [&](const BoundingBox& box) {
            return p.x >= box.xmin - margin && p.x <= box.xmax + margin && p.y >= box.ymin - margin && p.y <= box.ymax + margin;
        };
        for (size_t i = 0; i < boxes_.size(); ++i)
            if (near(boxes_[i]) && InsideConvex(polygons_[i].points, polygons_[i].count, p, margin))
                return true;
        // A sketched polygon lies within twice the distance of its vertex, and its points within
        // rounding of their place.
        for (const Sketch& joint : joints_) {
            double reach = 2.0 * distance_ + 1e-9 * (distance_ + std::fabs(joint.vertex.x) + std::fabs(joint.vertex.y));
            BoundingBox box{joint.vertex.x - reach, joint.vertex.y - reach, joint.vertex.x + reach, joint.vertex.y + reach};
            if (!near(box))
                continue;
            Polygon polygon{};
            if (DrawSketched(joint, &polygon) && InsideConvex(polygon.points, polygon.count, p, margin))
                return true;
        }
        return false;
    }
    if (!indexed_)
        DrawSketchedAndIndex();
    near_.clear();
    index_.Overlapping(BoundingBox{p.x, p.y, p.x, p.y}, 0.0, near_);
    for (int i : near_) {
        const Polygon& polygon = polygons_[static_cast<size_t>(i)];
        if (InsideConvex(polygon.points, polygon.count, p, margin))
            return true;
    }
    return false;
}
