#include "kernel/region/OffsetCorners.h"

#include <cmath>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveEdit.h"
#include "kernel/curve/CurveOperations.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/OffsetCore.h"
#include "kernel/region/OffsetOptions.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RecordLists.h"

namespace {

double DistanceOf(const OffsetOptions* options, const EdgeRecord* edge, double d)
{
    double v = d;
    if (options != nullptr)
        FindOffsetOverride(options->overrides, edge, d, &v);
    return v;
}

// p strictly inside the convex polygon: on one side of every side, farther than the margin.
bool InsideConvex(const std::vector<Point2D>& polygon, const Point2D& p, double margin)
{
    int sign = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point2D& a = polygon[i];
        const Point2D& b = polygon[(i + 1) % polygon.size()];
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

} // namespace

OffsetCorners::OffsetCorners(const LoopRecord* loop, double d, const OffsetOptions* options)
{
    if (options == nullptr || options->cornerStyle == 0 || loop == nullptr || loop->edges == nullptr || loop->edges->count == 0)
        return;
    if (d >= 0.0) {
        Collect(loop, d, options);
    } else {
        // To the left: the corners of the loop turned round, offset to the right.
        LoopRecord* turned = CopyLoopRange(loop, nullptr, nullptr);
        if (turned == nullptr)
            return;
        turned->closed = loop->closed;
        ReverseLoop(turned);
        Collect(turned, -d, options);
        FreeLoop(turned);
    }
    std::vector<BoundingBox> boxes;
    for (const std::vector<Point2D>& polygon : polygons_) {
        BoundingBox box{polygon[0].x, polygon[0].y, polygon[0].x, polygon[0].y};
        for (const Point2D& q : polygon)
            GrowBoxByPoint(&box, q);
        boxes.push_back(box);
    }
    index_ = BoxIndex(boxes);
}

// The corners the offset core puts at the loop's convex joints (a left turn between edges at one
// distance), offset and drawn as the core draws them.
void OffsetCorners::Collect(const LoopRecord* loop, double d, const OffsetOptions* options)
{
    std::vector<EdgeRecord*> edges = EdgesOf(loop);
    size_t joints = loop->closed ? edges.size() : edges.size() - 1;
    for (size_t i = 0; i < joints; ++i) {
        const EdgeRecord* p = edges[i];
        const EdgeRecord* e = edges[(i + 1) % edges.size()];
        double dp = DistanceOf(options, p, d);
        double de = DistanceOf(options, e, d);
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
        CurveRecord* corner = NewCornerCurve(vertex, t1, t2);
        KernelList* arcs = NewList();
        if (corner != nullptr && arcs != nullptr && OffsetCurveToList(corner, std::fabs(dp), arcs) == 1) {
            Point2D points[4];
            int count = GetArcControlPolygon(static_cast<CurveRecord*>(arcs->first->item), options->cornerStyle == 1 ? 3 : 4, points);
            if (count >= 2) {
                std::vector<Point2D> polygon{vertex};
                polygon.insert(polygon.end(), points, points + count);
                polygons_.push_back(polygon);
            }
        }
        FreeListAndItems(arcs, FreeCurve);
        FreeCurve(corner);
    }
}

bool OffsetCorners::StrictlyInside(const Point2D& p) const
{
    if (polygons_.empty())
        return false;
    std::vector<int> near;
    index_.Overlapping(BoundingBox{p.x, p.y, p.x, p.y}, 0.0, near);
    for (int i : near)
        if (InsideConvex(polygons_[static_cast<size_t>(i)], p, 10.0 * KernelEps))
            return true;
    return false;
}
