#pragma once
// Bulge arcs: start point, bulge = tan(sweep / 4) (positive counter-clockwise), end point.
// An arc is evaluated as a rational quadratic curve with middle weight (1 - b²)/(1 + b²); its
// parameter t is 0 at P0, 1 at P1 and 0.5 at the arc's midpoint, and runs on around the rest of
// the circle outside [0, 1]. A bulge with |4b| <= KernelTol is the straight chord.
#include "kernel/curve/RationalDerivatives.h"
#include "kernel/curve/Vector2D.h"

struct AffineTransform2D;
struct BoundingBox;

struct BulgeArc {
    Point2D P0;
    double bulge;
    Point2D P1;
};

bool IsStraightBulge(double b);

// Evaluation.
bool BulgeArcPointAndDerivative(const BulgeArc& arc, double t, Point2D* point, Point2D* derivative);
// out[0..n]: point and derivatives with respect to t. Returns 1.
int EvaluateBulgeArc(const BulgeArc& arc, double t, int n, Point2D* out);
void BulgeArcHomogeneousControlPoints(const BulgeArc& arc, HomogeneousPoint out[3]);
void BulgeArcWeightedMiddlePoint(const BulgeArc& arc, HomogeneousPoint* out);
Point2D* BulgeArcStartTangent(const BulgeArc& arc, Point2D* out);
Point2D* BulgeArcEndTangent(const BulgeArc& arc, Point2D* out);

// Measures.
Point2D* BulgeArcCentre(const BulgeArc& arc, Point2D* out); // P1 for a straight arc
double BulgeArcRadius(const BulgeArc& arc);                 // -1 for a straight arc
double BulgeArcLength(const BulgeArc& arc);
double BulgeArcCurvature(const BulgeArc& arc);
int BulgeArcDirection(const BulgeArc& arc);
double GetBulge(const BulgeArc& arc);
// Absolute angle swept between parameters 0 <= u <= v <= 2 (beyond 1 on the complementary half).
double BulgeArcSweep(const BulgeArc& arc, double u, double v);
double BulgeArcAngleAtParam(const BulgeArc& arc, double t);
double BulgeArcParamAtAngle(const BulgeArc& arc, double theta);
bool GetBulgeArcGeometry(const BulgeArc& arc, Point2D* centre, Point2D* end, double* radius, double* startAngle, double* sweep,
                         int* direction);
void GetBulgeArcEnds(const BulgeArc& arc, Point2D* p0, Point2D* p1, double* bulge);

// Projection: t of the point of the arc's circle on the ray from the centre through q. t is
// written whenever it can be computed (also outside the arc); true only for t within the arc.
bool ProjectPointOnBulgeArc(const BulgeArc& arc, const Point2D& q, double* t, Point2D* foot);
bool ProjectPointOnBulgeArcWithin(const BulgeArc& arc, const Point2D& q, double limit, double* t, double* distance);

// Constructors.
BulgeArc* MakeBulgeArc(const Point2D& p0, const Point2D& p1, double b, BulgeArc* out);
BulgeArc* MakeStraightBulgeArc(const Point2D& p0, const Point2D& p1, BulgeArc* out);
BulgeArc* MakeCircleHalfArc(const Point2D& centre, double r, BulgeArc* out);
BulgeArc* MakeCircleHalfArcThroughPoint(const Point2D& centre, const Point2D& p, BulgeArc* out);
BulgeArc* MakeBulgeArcFromAngles(const Point2D& centre, double r, double startAngle, double sweep, int direction, BulgeArc* out);
BulgeArc* MakeBulgeArcThroughPoints(const Point2D& p0, const Point2D& m, const Point2D& p1, BulgeArc* out);
BulgeArc* MakeBulgeArcFromStartTangent(const Point2D& p0, const Point2D& tangent, const Point2D& p1, BulgeArc* out);
BulgeArc* MakeBulgeArcFromTangents(const Point2D& p0, const Point2D& t0, const Point2D& p1, const Point2D& t1, BulgeArc* out);
BulgeArc* MakeBulgeArcFromCentre(const Point2D& p0, const Point2D& p1, const Point2D& centre, int direction, BulgeArc* out);
BulgeArc* CornerArc(const Point2D& vertex, double d, const Point2D& t0, const Point2D& t1, BulgeArc* out);
BulgeArc* OffsetJoinArc(const Point2D& p, const Point2D& q, const Point2D& t0, const Point2D& t1, double d, BulgeArc* out);
bool CircleCentreFromPointTangentPoint(const Point2D& p, const Point2D& d, const Point2D& q, Point2D* centre);
BulgeArc* CopyBulgeArc(const BulgeArc* source, BulgeArc* destination);
// tan(θ/2) of the angle of (x, y) folded to the acute side.
double AcuteHalfAngleTangent(double x, double y);

// Sub-arcs and direction.
BulgeArc* BulgeSubArc(const BulgeArc& arc, double u, double v, BulgeArc* out);
bool BulgeSubArcParts(const BulgeArc& arc, double u, double v, Point2D* pu, Point2D* pv, double* bulge);
void SplitBulgeArcInHalf(const BulgeArc& arc, BulgeArc* first, BulgeArc* second);
BulgeArc* BulgeArcSuperArc(const BulgeArc& arc, double u, double v, BulgeArc* out);
BulgeArc* ReverseBulgeArc(const BulgeArc& arc, BulgeArc* out);
// The rest of the circle from P1 back to P0 (bulge 1/b); null (ends written) for a straight arc.
BulgeArc* ComplementBulgeArc(const BulgeArc& arc, BulgeArc* out);
void NegateBulge(BulgeArc* arc);

// Boxes and extremes.
int BulgeArcAxisExtremeParams(const BulgeArc& arc, int axis, double params[2]);
void BulgeArcSpanBox(const BulgeArc& arc, double u, double v, BoundingBox* box);
void GrowBoxByBulgeArcSpan(const BulgeArc& arc, double u, double v, BoundingBox* box);

// Offsets (d > 0 to the right of travel: outwards of a counter-clockwise arc).
bool OffsetBulgeArc(const BulgeArc& arc, double d, BulgeArc* out);
BulgeArc* ScaleBulgeArcAboutCentre(const BulgeArc& arc, double d, BulgeArc* out);
bool OffsetBulgeArcFromCentre(const BulgeArc& arc, double d, BulgeArc* out);

// Transforms (out may be the arc).
BulgeArc* TranslateBulgeArc(const BulgeArc& arc, const Point2D& v, BulgeArc* out);
BulgeArc* ScaleBulgeArc(const BulgeArc& arc, const Point2D& offset, double k, BulgeArc* out);
BulgeArc* RotateBulgeArc(const BulgeArc& arc, const Point2D& centre, double cosA, double sinA, BulgeArc* out);
BulgeArc* MirrorBulgeArc(const BulgeArc& arc, const Point2D& q, const Point2D& n, BulgeArc* out);
bool TransformBulgeArc(const BulgeArc& arc, const AffineTransform2D& t, BulgeArc* out);
