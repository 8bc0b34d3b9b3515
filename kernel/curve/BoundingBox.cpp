/*
 * Keeps axis-aligned boxes as min and max corners. Boxes are built from a point, grown by points
 * and boxes, widened, and tested for overlap or containment with a margin. The grow steps expect a
 * box that is already ordered (min not above max), as SetBoxToPoint leaves it.
 */
#include "kernel/curve/BoundingBox.h"

#include <cmath>

#include "kernel/curve/Tolerance.h"
#include "kernel/curve/Vector2D.h"

BoundingBox* SetBoxToPoint(BoundingBox* box, const Point2D& point)
{
    box->xmin = box->xmax = point.x;
    box->ymin = box->ymax = point.y;
    return box;
}

void GrowBoxByPoint(BoundingBox* box, const Point2D& point)
{
    // The else holds only for an ordered box, where a coordinate below xmin cannot also lie above
    // xmax.
    if (point.x < box->xmin)
        box->xmin = point.x;
    else if (point.x > box->xmax)
        box->xmax = point.x;
    if (point.y < box->ymin)
        box->ymin = point.y;
    else if (point.y > box->ymax)
        box->ymax = point.y;
}

void GrowBoxByBox(BoundingBox* box, const BoundingBox& other)
{
    if (other.xmin < box->xmin)
        box->xmin = other.xmin;
    if (other.ymin < box->ymin)
        box->ymin = other.ymin;
    if (other.xmax > box->xmax)
        box->xmax = other.xmax;
    if (other.ymax > box->ymax)
        box->ymax = other.ymax;
}

BoundingBox* CopyBox(const BoundingBox& source, BoundingBox* destination)
{
    *destination = source;
    return destination;
}

void UnionBoxes(const BoundingBox& a, const BoundingBox& b, BoundingBox* result)
{
    // Working on a copy lets result be a or b itself.
    BoundingBox r = a;
    GrowBoxByBox(&r, b);
    *result = r;
}

void EnlargeBox(BoundingBox* box, double d)
{
    box->xmin -= d;
    box->ymin -= d;
    box->xmax += d;
    box->ymax += d;
}

void SetBoxFromCentre(BoundingBox* box, const Point2D* centre, double width, double height)
{
    double cx = centre != nullptr ? centre->x : 0.0;
    double cy = centre != nullptr ? centre->y : 0.0;
    double hw = std::fabs(width) / 2.0;
    double hh = std::fabs(height) / 2.0;
    box->xmin = cx - hw;
    box->xmax = cx + hw;
    box->ymin = cy - hh;
    box->ymax = cy + hh;
}

void BoxOfPoints(const Point2D* points, int n, BoundingBox* box)
{
    // With no points, the box is left as it was.
    if (n <= 0)
        return;
    SetBoxToPoint(box, points[0]);
    for (int i = 1; i < n; ++i)
        GrowBoxByPoint(box, points[i]);
}

void GetBoxCentre(const BoundingBox& box, Point2D* point)
{
    point->x = (box.xmin + box.xmax) / 2.0;
    point->y = (box.ymin + box.ymax) / 2.0;
}

double BoxWidthPlusHeight(const BoundingBox* box)
{
    if (box == nullptr)
        return 0.0;
    return std::fabs(box->xmin - box->xmax) + std::fabs(box->ymin - box->ymax);
}

bool BoxesOverlapMargin(const BoundingBox& a, const BoundingBox& b, double m)
{
    // Boxes overlap unless one axis separates them by more than the margin. For example, a.xmax =
    // 1, b.xmin = 1.0005 and m = 0.001 give 0.9995, which is not above 1, so the boxes count as
    // overlapping.
    return !(b.xmin - m > a.xmax || a.xmin - m > b.xmax || b.ymin - m > a.ymax || a.ymin - m > b.ymax);
}

bool BoxesOverlap(const BoundingBox& a, const BoundingBox& b)
{
    return BoxesOverlapMargin(a, b, KernelEps);
}

bool BoxesOverlapWithin(const BoundingBox& a, const BoundingBox& b, double d)
{
    // The point tolerance is added on top of the requested distance.
    return BoxesOverlapMargin(a, b, d + KernelEps);
}

bool IsPointInBox(const BoundingBox& box, const Point2D& p, double m)
{
    return box.xmin - m <= p.x && p.x <= box.xmax + m && box.ymin - m <= p.y && p.y <= box.ymax + m;
}
