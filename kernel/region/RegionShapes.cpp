// Regions and loops of simple shapes: polygons, circles and boxes.
#include "kernel/region/RegionBuild.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveIntersect.h"
#include "kernel/curve/CurveOperations.h"
#include "kernel/curve/CurveSpanWorkers.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/KernelMemory.h"
#include "kernel/curve/LineGeometry.h"
#include "kernel/curve/PolylineCurve.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/BoxIndex.h"
#include "kernel/region/EdgeReadAhead.h"
#include "kernel/region/IndexedEdges.h"
#include "kernel/region/LoopEditing.h"
#include "kernel/region/PointLocation.h"

namespace {

// Builds one line curve for each pair of consecutive points and wraps from the last point back to
// the first, so n points give a closed polygon. A pair of equal points adds no side. On any
// allocation failure, every curve built so far and the list are freed and null is returned. Fewer
// than two points give an empty list, because a single point is paired with itself.
KernelList* CurvesFromPoints(const Point2D* points, int n)
{
    KernelList* curves = NewList();
    if (curves == nullptr)
        return nullptr;
    for (int i = 0; i < n; ++i) {
        const Point2D& p = points[i];
        const Point2D& q = points[(i + 1) % n];
        if (PointsEqual(p, q))
            continue;
        CurveRecord* line = NewLineCurve(p, q);
        if (line == nullptr || AppendItem(curves, line) == nullptr) {
            FreeCurve(line);
            FreeListAndItems(curves, FreeCurve);
            return nullptr;
        }
    }
    return curves;
}

// Corner 1 lies a along angle c, corner 3 lies b along the perpendicular at c plus a quarter turn,
// and corner 2 completes the parallelogram as corner1 + corner3 - p0. For example, p0 (0,0), a 2,
// b 1 and c 0 give (0,0), (2,0), (2,1), (0,1), which is counter-clockwise when a and b are
// positive.
void BoxCorners(const Point2D& p0, double a, double b, double c, Point2D corners[4])
{
    double cs = std::cos(c);
    double sn = std::sin(c);
    corners[0] = p0;
    corners[1] = Point2D{p0.x + a * cs, p0.y + a * sn};
    corners[3] = Point2D{p0.x - b * sn, p0.y + b * cs};
    corners[2] = Point2D{corners[1].x + corners[3].x - p0.x, corners[1].y + corners[3].y - p0.y};
}
// The region, or the loop, the curves bound; the curves are freed (null curves give null).
RegionRecord* RegionOfCurves(KernelList* curves)
{
    if (curves == nullptr)
        return nullptr;
    RegionRecord* region = BuildRegionFromCurves(curves, nullptr, KernelEps);
    FreeListAndItems(curves, FreeCurve);
    return region;
}

LoopRecord* LoopOfCurves(KernelList* curves)
{
    if (curves == nullptr)
        return nullptr;
    LoopRecord* loop = BuildLoopFromCurves(nullptr, curves, nullptr, KernelEps);
    FreeListAndItems(curves, FreeCurve);
    return loop;
}
} // namespace

// ---- Shapes -----------------------------------------------------------------------------

RegionRecord* NewPolygonRegion(const Point2D* points, int n)
{
    // The points are taken in order, with an implied side from the last point back to the first.
    return RegionOfCurves(CurvesFromPoints(points, n));
}

LoopRecord* NewPolygonLoop(const Point2D* points, int n)
{
    return LoopOfCurves(CurvesFromPoints(points, n));
}

namespace {

// A list holding the one circle curve (null when memory runs out).
KernelList* CircleCurves(const Point2D& centre, double radius)
{
    // Both the list and the circle are created before the check, so one cleanup path serves a
    // failure of either allocation or of the append. The circle is freed on its own because it
    // never got into the list.
    KernelList* curves = NewList();
    CurveRecord* circle = NewCircleCurve(centre, radius);
    if (curves == nullptr || circle == nullptr || AppendItem(curves, circle) == nullptr) {
        FreeCurve(circle);
        FreeList(curves);
        return nullptr;
    }
    return curves;
}

} // namespace

RegionRecord* NewCircleRegion(const Point2D& centre, double radius)
{
    return RegionOfCurves(CircleCurves(centre, radius));
}

LoopRecord* NewCircleLoop(const Point2D& centre, double radius)
{
    return LoopOfCurves(CircleCurves(centre, radius));
}

RegionRecord* NewBoxRegion(const Point2D* corner, double a, double b, double c)
{
    Point2D corners[4];
    // A null corner places the box at the origin.
    BoxCorners(corner != nullptr ? *corner : Point2D{0.0, 0.0}, a, b, c, corners);
    return NewPolygonRegion(corners, 4);
}

LoopRecord* NewBoxLoop(const Point2D& corner, double a, double b, double c)
{
    Point2D corners[4];
    BoxCorners(corner, a, b, c, corners);
    return NewPolygonLoop(corners, 4);
}
