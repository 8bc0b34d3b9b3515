/*
 * Declares the axis-aligned box and the helpers that build, grow, merge and test boxes.
 */
#pragma once
// Axis-aligned boxes of the kernels.

struct Point2D;

// Stores the min corner, then the max corner; the growing helpers expect xmin ≤ xmax and ymin ≤
// ymax.
struct BoundingBox {
    double xmin;
    double ymin;
    double xmax;
    double ymax;
};

BoundingBox* SetBoxToPoint(BoundingBox* box, const Point2D& point);
void GrowBoxByPoint(BoundingBox* box, const Point2D& point);
void GrowBoxByBox(BoundingBox* box, const BoundingBox& other);
BoundingBox* CopyBox(const BoundingBox& source, BoundingBox* destination);
void UnionBoxes(const BoundingBox& a, const BoundingBox& b, BoundingBox* result);
void EnlargeBox(BoundingBox* box, double d);
// Half sizes |width|/2 and |height|/2 about the centre (the origin when null).
void SetBoxFromCentre(BoundingBox* box, const Point2D* centre, double width, double height);
void BoxOfPoints(const Point2D* points, int n, BoundingBox* box);
void GetBoxCentre(const BoundingBox& box, Point2D* point);
// 0 for a null box.
double BoxWidthPlusHeight(const BoundingBox* box);
// A positive margin lets boxes that far apart count as overlapping; IsPointInBox widens the box by
// its margin in the same way.
bool BoxesOverlapMargin(const BoundingBox& a, const BoundingBox& b, double margin);
bool BoxesOverlap(const BoundingBox& a, const BoundingBox& b);
bool BoxesOverlapWithin(const BoundingBox& a, const BoundingBox& b, double d);
bool IsPointInBox(const BoundingBox& box, const Point2D& point, double margin);
