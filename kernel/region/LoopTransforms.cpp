/*
 * Moves edges, loops and regions by translation, mirror, rotation or affine map, each time handing
 * every edge's curve to the matching curve-level transform. Loop-level calls walk the loop's edges
 * through ForEdges, which refreshes the loop's box once all of them have moved. Region-level calls
 * walk the region's loop list through ForLoops, so each loop refreshes its own box. Null records,
 * loops without an edge list and edges without a curve are skipped.
 */
#include "kernel/region/LoopTransforms.h"

#include <cmath>

#include "kernel/curve/CurveEdit.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Transform2D.h"

namespace {

// The box is refreshed after the last edge moves, so it is built from the final curves; a null
// loop or edge list returns first and leaves the box as it was.
template <class F>
void ForEdges(LoopRecord* loop, F f)
{
    if (loop == nullptr || loop->edges == nullptr)
        return;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next)
        f(static_cast<EdgeRecord*>(n->item));
    RefreshLoopBox(loop);
}

// No box work here: each loop's box is refreshed by the loop-level call that f makes.
template <class F>
void ForLoops(const KernelList* loops, F f)
{
    if (loops == nullptr)
        return;
    for (KernelListNode* n = loops->first; n != nullptr; n = n->next)
        f(static_cast<LoopRecord*>(n->item));
}

} // namespace

void TranslateEdge(EdgeRecord* edge, const Point2D& v)
{
    if (edge != nullptr && edge->curve != nullptr)
        TranslateCurve(edge->curve, v);
}

void TranslateLoop(LoopRecord* loop, const Point2D& v)
{
    ForEdges(loop, [&](EdgeRecord* e) { TranslateEdge(e, v); });
}

void TranslateRegion(RegionRecord* region, const Point2D& v)
{
    if (region != nullptr)
        ForLoops(region->loops, [&](LoopRecord* l) { TranslateLoop(l, v); });
}

void MirrorEdgeAcrossLine(EdgeRecord* edge, const Point2D& point, const Point2D& unitNormal)
{
    if (edge != nullptr && edge->curve != nullptr)
        MirrorCurve(edge->curve, point, unitNormal);
}

void MirrorLoopAcrossLine(LoopRecord* loop, const Point2D& point, const Point2D& unitNormal)
{
    ForEdges(loop, [&](EdgeRecord* e) { MirrorEdgeAcrossLine(e, point, unitNormal); });
}

void RotateEdge(EdgeRecord* edge, const Point2D& centre, double cosA, double sinA)
{
    if (edge != nullptr && edge->curve != nullptr)
        RotateCurve(edge->curve, centre, cosA, sinA);
}

void RotateLoopCosSin(LoopRecord* loop, const Point2D& centre, double cosA, double sinA)
{
    ForEdges(loop, [&](EdgeRecord* e) { RotateEdge(e, centre, cosA, sinA); });
}

void RotateRegionCosSin(RegionRecord* region, const Point2D& centre, double cosA, double sinA)
{
    if (region != nullptr)
        ForLoops(region->loops, [&](LoopRecord* l) { RotateLoopCosSin(l, centre, cosA, sinA); });
}

void RotateLoop(LoopRecord* loop, const Point2D& centre, double angle)
{
    RotateLoopCosSin(loop, centre, std::cos(angle), std::sin(angle));
}

// Cosine and sine are computed once and shared, so every loop in the list turns by exactly the
// same values.
void RotateLoopList(const KernelList* loops, const Point2D& centre, double angle)
{
    double c = std::cos(angle);
    double s = std::sin(angle);
    ForLoops(loops, [&](LoopRecord* l) { RotateLoopCosSin(l, centre, c, s); });
}

// Otherwise the same region is returned, rotated in place, so a caller can chain on it.
RegionRecord* RotateRegion(RegionRecord* region, const Point2D& centre, double angle)
{
    if (region == nullptr || region->loops == nullptr)
        return nullptr;
    RotateRegionCosSin(region, centre, std::cos(angle), std::sin(angle));
    return region;
}

void TransformEdge(EdgeRecord* edge, const AffineTransform2D& t)
{
    if (edge != nullptr && edge->curve != nullptr)
        TransformCurve(edge->curve, t);
}

void TransformLoop(LoopRecord* loop, const AffineTransform2D& t)
{
    ForEdges(loop, [&](EdgeRecord* e) { TransformEdge(e, t); });
}

void TransformRegion(RegionRecord* region, const AffineTransform2D& t)
{
    if (region != nullptr)
        ForLoops(region->loops, [&](LoopRecord* l) { TransformLoop(l, t); });
}
