#pragma once
// Points and vectors of the kernels. Inputs are passed by reference, outputs by pointer; an
// output may be the same record as an input. Functions that compute a point return it.

struct Point2D {
    double x;
    double y;
};

Point2D* MakePoint(double x, double y, Point2D* out);
Point2D* ClearPoint(Point2D* out);
Point2D* CopyPoint(const Point2D& p, Point2D* out);
Point2D* AddVectors(const Point2D& u, const Point2D& v, Point2D* out);
Point2D* SubtractVectors(const Point2D& u, const Point2D& v, Point2D* out);
Point2D* NegateVector(const Point2D& v, Point2D* out);
Point2D* ScaleVector(const Point2D& v, double s, Point2D* out);
Point2D* AddScaledVector(const Point2D& p, const Point2D& v, double s, Point2D* out);
Point2D* CombineVectors(const Point2D& u, double a, const Point2D& v, double b, Point2D* out);
Point2D* AddTwoScaledVectors(const Point2D& p, const Point2D& u, double a, const Point2D& w, double b, Point2D* out);
Point2D* InterpolatePoints(const Point2D& p, const Point2D& q, double t, Point2D* out);
Point2D* MidPoint(const Point2D& p, const Point2D& q, Point2D* out);
// (v.y, -v.x)
Point2D* RightPerpendicular(const Point2D& v, Point2D* out);
// p + s·(v.y, -v.x): to the right of direction v for s > 0.
Point2D* OffsetPointSideways(const Point2D& p, const Point2D& v, double s, Point2D* out);
double DotProduct(const Point2D& u, const Point2D& v);
double CrossProduct(const Point2D& u, const Point2D& v);
double VectorLength(const Point2D& v);
double VectorLengthSquared(const Point2D& v);
double VectorL1Length(const Point2D& v);
double Distance2D(const Point2D& p, const Point2D& q);
double DistanceSquared(const Point2D& p, const Point2D& q);
double ManhattanDistance(const Point2D& p, const Point2D& q);
double SineBetweenVectors(const Point2D& u, const Point2D& v);
double CosineBetweenVectors(const Point2D& u, const Point2D& v);

// Tolerance tests and normalisation.
bool IsZeroVector(const Point2D& v);
bool PointsEqual(const Point2D& p, const Point2D& q);
bool NormalizeVector(const Point2D& v, Point2D* out);
bool NormalizeVectorL1(const Point2D& v, Point2D* out);
bool AreVectorsParallel(const Point2D& u, const Point2D& v);
// 1 when p lies to the right of the line through q along dir, -1 left, 0 on it.
int SideOfLine(const Point2D& p, const Point2D& q, const Point2D& dir);

// Angles (radians, counter-clockwise positive) and rotations.
double VectorAngle(const Point2D& v);
double AngleBetweenVectors(const Point2D& u, const Point2D& v);
Point2D* RotateVector(const Point2D& v, double cosA, double sinA, Point2D* out);
Point2D* RotateVectorByAngle(const Point2D& v, double angle, Point2D* out);
Point2D* RotatePointAboutCosSin(const Point2D& p, const Point2D& centre, double cosA, double sinA, Point2D* out);
Point2D* RotatePointAbout(const Point2D& p, const Point2D& centre, double angle, Point2D* out);
// Reflection across the line through q with unit normal n.
Point2D* MirrorPointAcrossLine(const Point2D& p, const Point2D& q, const Point2D& n, Point2D* out);
// Parameter of the foot of p on the line a→b (a ≠ b); the foot goes to out when given.
double ProjectPointOnLine(const Point2D& a, const Point2D& b, const Point2D& p, Point2D* out);
// Coordinates of q - s in the frame whose first axis is p - s, scaled by |p - s|².
void ChordFrameCoordinates(const Point2D& s, const Point2D& p, const Point2D& q, double* u, double* v);

// A separately allocated pair of points (P then Q).
struct PointPair {
    Point2D p;
    Point2D q;
};
PointPair* NewPointPair(const Point2D& p, const Point2D& q);
void FreePointPair(PointPair* pair);
